// What the host adapter targets share: the test product's plug-in built in this process the way a
// module builds it, with the system started once and the prompts quiet (a refused state block
// would otherwise fill the log with warning boxes).
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "CorvaneTestHooks.h"
#include "YFuzzSupport.h"

class YAudioPlugin;

namespace yfuzz {

// A new instance of the test product, stereo in and out; midi adds the MIDI input.
YAudioPlugin* NewTestPlugin(bool midi);

// Two saved states are the same bytes.
inline bool SameBytes(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size()) == 0);
}

}  // namespace yfuzz
