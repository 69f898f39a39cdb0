// What the host adapter targets share: the test product's plug-in, or the Corvane product itself,
// built in this process the way a module builds it, with the system started once and the prompts
// quiet (a refused state block would otherwise fill the log with warning boxes).
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "CorvaneTestHooks.h"
#include "YFuzzSupport.h"

class YAudioPlugin;
class YModule;

namespace yfuzz {

// The module every instance belongs to; the first call starts the system and quiets the prompts.
YModule& FuzzModule();

// A new instance of the test product, stereo in and out; midi adds the MIDI input.
YAudioPlugin* NewTestPlugin(bool midi);

// ---- the Corvane product (YFuzzCorvane.cpp, linked only by the Corvane targets) ----

// A new instance of the product, its own description and signal chain.
YAudioPlugin* NewCorvane();

// What no state may change, since the network comes from the signal chain alone: the chain's
// slots, the MultiParameters, the modulators and the host's rows.
struct CorvaneShape {
  int32_t slots;
  int32_t multiParameters;
  int32_t modulators;
  int32_t rows;

  bool operator==(const CorvaneShape&) const = default;
};
CorvaneShape ShapeOf(YAudioPlugin& plugin);

// Every MultiParameter and every host row holds a normalised value within 0 .. 1.
void CheckCorvaneValues(YAudioPlugin& plugin);

// Two saved states are the same bytes.
inline bool SameBytes(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size()) == 0);
}

}  // namespace yfuzz
