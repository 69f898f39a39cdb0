// What the VST2 chunk targets share: the adapter's own chunk copied out, and one chunk fed to the
// dispatcher as a host feeds it, held to the rule every chunk target checks: a refused chunk
// (answer 0) leaves the instance's own chunk as it was; an accepted one saves a chunk that loads
// back and saves to itself.
#pragma once

#include <cstdint>
#include <vector>

#include "YFuzzAdapterSupport.h"
#include "vst2/VST2Interface.h"

namespace yfuzz {

// The adapter's chunk for index (0 the bank, 1 the program).
inline std::vector<uint8_t> SaveChunk(vst2::Effect* effect, int32_t index) {
  void* data = nullptr;
  const intptr_t size = effect->dispatcher(effect, vst2::kEffectGetChunk, index, 0, &data, 0.0f);
  Check(size > 0 && data != nullptr);
  const auto* bytes = static_cast<const uint8_t*>(data);
  return std::vector<uint8_t>(bytes, bytes + size);
}

// The first byte of input picks the chunk, the rest is its bytes. afterLoad(accepted) runs right
// after the load, whatever its answer; afterReload() after an accepted chunk's own copy loaded.
template <class AfterLoad, class AfterReload>
void CheckChunkLoad(vst2::Effect* effect, Input& input, AfterLoad&& afterLoad, AfterReload&& afterReload) {
  const int32_t index = input.Byte() & 1;
  const std::vector<uint8_t> before = SaveChunk(effect, index);
  ExactCopy chunk(input.Rest(), input.RestSize());
  const intptr_t answer = effect->dispatcher(effect, vst2::kEffectSetChunk, index,
                                             static_cast<intptr_t>(chunk.Size()), chunk.Data(), 0.0f);
  afterLoad(answer != 0);
  std::vector<uint8_t> after = SaveChunk(effect, index);
  if (answer == 0) {
    Check(SameBytes(before, after));
    return;
  }
  Check(answer == 1);
  // The adapter's own chunk stays the host's until the next request: load a copy of it.
  std::vector<uint8_t> again = after;
  Check(effect->dispatcher(effect, vst2::kEffectSetChunk, index, static_cast<intptr_t>(again.size()), again.data(),
                           0.0f) == 1);
  afterReload();
  Check(SameBytes(SaveChunk(effect, index), after));
}

}  // namespace yfuzz
