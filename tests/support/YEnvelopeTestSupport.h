// DescribeEnvelope: an envelope's points as one line of "(x y)" pairs (printf %g), so that a test
// compares a whole point set in one expectation and a failure shows all of it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "model/envelope/YEnvelope.h"

namespace test_support {

inline std::string DescribeEnvelope(const YEnvelope& envelope) {
  std::string out;
  for (int32_t i = 0; i < envelope.GetPointCount(); ++i) {
    char text[64];
    std::snprintf(text, sizeof text, "(%g %g)", envelope.GetPoint(i).X, envelope.GetPoint(i).Y);
    out += text;
  }
  return out;
}

}  // namespace test_support
