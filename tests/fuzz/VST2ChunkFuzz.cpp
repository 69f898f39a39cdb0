// A VST2 host's chunk against any bytes, through the adapter's dispatcher as a host calls it: the
// first byte picks a bank or a program chunk, the rest is the chunk. Nothing may crash or hang; a
// refused chunk (answer 0) leaves the instance exactly as it was (its own chunk before and after
// are the same bytes); whatever was accepted gives a chunk that loads back and saves to itself.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "YFuzzAdapterSupport.h"
#include "YFuzzVST2Support.h"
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  yfuzz::Input input(data, size);
  yfuzz::CheckChunkLoad(ChunkEffect(), input, [](bool) {}, [] {});
  return 0;
}
