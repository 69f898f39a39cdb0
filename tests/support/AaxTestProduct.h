// The product linked into the AAX test program: the CorvaneTest plug-in under the identity
// "CorvaneTest" / "CrvT", version "1.9", with the shape of the next instances settable and every
// plug-in's life counted, so tests can see what the description and the entries built and undid.
#pragma once

#include <cstdint>

#include "CorvaneTestHooks.h"

struct AaxTestProductCounters {
  int32_t created = 0;
  int32_t initialized = 0;
  int32_t shutDown = 0;
  int32_t deleted = 0;
};

// The shape of the next instances (the default shape after ResetAaxTestProduct).
void SetAaxTestShape(const CorvaneTestShape& shape);
// The next product creation throws std::runtime_error instead of creating (a foreign failure).
void SetAaxTestForeignFailure(bool on);
AaxTestProductCounters GetAaxTestCounters();
void ResetAaxTestProduct();
