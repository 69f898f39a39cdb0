// A VST2 host's chunk against any bytes, through the adapter's dispatcher as a host calls it: the
// first byte picks a bank or a program chunk, the rest is the chunk. Nothing may crash or hang; a
// refused chunk (answer 0) leaves the instance exactly as it was (its own chunk before and after
// are the same bytes); whatever was accepted gives a chunk that loads back and saves to itself.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "YFuzzAdapterSupport.h"
#include "vst2/VST2Interface.h"
#include "vst2/YAudioPluginVSTAdapter.h"

namespace {

intptr_t ChunkHost(vst2::Effect*, int32_t opcode, int32_t, intptr_t, void*, float) {
  return opcode == vst2::kHostVersion ? 2400 : 0;
}

vst2::Effect* ChunkEffect() {
  static vst2::Effect* effect = [] {
    auto* adapter = new YAudioPluginVSTAdapter(&ChunkHost, yfuzz::NewTestPlugin(false), 0x43727654);
    adapter->StopInterfaceTick();
    vst2::Effect* made = adapter->GetEffect();
    made->dispatcher(made, vst2::kEffectSetSampleRate, 0, 0, nullptr, 48000.0f);
    made->dispatcher(made, vst2::kEffectMainsChanged, 0, 1, nullptr, 0.0f);
    return made;
  }();
  return effect;
}

std::vector<uint8_t> SaveChunk(vst2::Effect* effect, int32_t index) {
  void* data = nullptr;
  const intptr_t size = effect->dispatcher(effect, vst2::kEffectGetChunk, index, 0, &data, 0.0f);
  yfuzz::Check(size > 0 && data != nullptr);
  const auto* bytes = static_cast<const uint8_t*>(data);
  return std::vector<uint8_t>(bytes, bytes + size);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vst2::Effect* effect = ChunkEffect();
  yfuzz::Input input(data, size);
  const int32_t index = input.Byte() & 1;
  const std::vector<uint8_t> before = SaveChunk(effect, index);
  yfuzz::ExactCopy chunk(input.Rest(), input.RestSize());
  const intptr_t answer = effect->dispatcher(effect, vst2::kEffectSetChunk, index,
                                             static_cast<intptr_t>(chunk.Size()), chunk.Data(), 0.0f);
  std::vector<uint8_t> after = SaveChunk(effect, index);
  if (answer == 0) {
    yfuzz::Check(yfuzz::SameBytes(before, after));
    return 0;
  }
  yfuzz::Check(answer == 1);
  // The adapter's own chunk stays the host's until the next request: load a copy of it.
  std::vector<uint8_t> again = after;
  yfuzz::Check(effect->dispatcher(effect, vst2::kEffectSetChunk, index, static_cast<intptr_t>(again.size()),
                                  again.data(), 0.0f) == 1);
  yfuzz::Check(yfuzz::SameBytes(SaveChunk(effect, index), after));
  return 0;
}
