// The Corvane product's VST2 chunk against any bytes, through the adapter's dispatcher as a host
// calls it: the product itself, with its chain of modules, its MultiParameters and their links,
// rather than the test plug-in, so a chunk reaches the comparison slots' values as they move the
// modules, and the product's own keys. The first byte picks a bank or a program chunk, the rest is
// the chunk. Nothing may crash or hang; a refused chunk (answer 0) leaves the instance exactly as it
// was (its own chunk before and after are the same bytes); whatever was accepted gives a chunk that
// loads back and saves to itself, and plays a block whose output stays finite (a state switches
// the oversampling, so the next block runs through buffers set up again). Either way the network
// stays as the chain made it (slots, MultiParameters, modulators and host rows), and every
// MultiParameter, host row and parameter the host reads keeps a normalised value within 0 .. 1.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "YFuzzAdapterSupport.h"
#include "YFuzzVST2Support.h"
#include "vst2/VST2Interface.h"
#include "vst2/YAudioPluginVSTAdapter.h"

namespace {

constexpr int32_t kFrames = 64;

intptr_t ProductHost(vst2::Effect*, int32_t opcode, int32_t, intptr_t, void*, float) {
  return opcode == vst2::kHostVersion ? 2400 : 0;
}

// One instance for the whole run, closed at exit as a host closes it. It must go before the
// framework frees its settings pools at the very end: the instance's settings items live in their
// records, and the texts those hold would be left behind as leaks.
struct Instance {
  Instance() {
    adapter = new YAudioPluginVSTAdapter(&ProductHost, yfuzz::NewCorvane(), 0x43727643);
    adapter->StopInterfaceTick();
    effect = adapter->GetEffect();
    effect->dispatcher(effect, vst2::kEffectSetSampleRate, 0, 0, nullptr, 48000.0f);
    effect->dispatcher(effect, vst2::kEffectSetBlockSize, 0, kFrames, nullptr, 0.0f);
    effect->dispatcher(effect, vst2::kEffectMainsChanged, 0, 1, nullptr, 0.0f);
    shape = yfuzz::ShapeOf(*adapter->GetPlugin());
    // A product whose chain did not load would have nothing to fuzz.
    yfuzz::Check(shape.slots > 1 && shape.multiParameters > 1);
    yfuzz::CheckCorvaneValues(*adapter->GetPlugin());
  }
  ~Instance() { effect->dispatcher(effect, vst2::kEffectClose, 0, 0, nullptr, 0.0f); }
  Instance(const Instance&) = delete;
  Instance& operator=(const Instance&) = delete;

  YAudioPluginVSTAdapter* adapter;
  vst2::Effect* effect;
  yfuzz::CorvaneShape shape;
};

const Instance& ProductInstance() {
  static const Instance instance;
  return instance;
}

void PlayBlock(vst2::Effect* effect) {
  static float in[2][kFrames];
  static float out[2][kFrames];
  for (int32_t i = 0; i < kFrames; ++i) in[0][i] = in[1][i] = 0.25f * std::sin(0.05f * static_cast<float>(i));
  float* inputs[2] = {in[0], in[1]};
  float* outputs[2] = {out[0], out[1]};
  effect->processReplacing(effect, inputs, outputs, kFrames);
  for (int32_t c = 0; c < 2; ++c) {
    for (int32_t i = 0; i < kFrames; ++i) yfuzz::Check(std::isfinite(out[c][i]));
  }
}

void CheckProduct(const Instance& instance) {
  yfuzz::Check(yfuzz::ShapeOf(*instance.adapter->GetPlugin()) == instance.shape);
  yfuzz::CheckCorvaneValues(*instance.adapter->GetPlugin());
  vst2::Effect* effect = instance.effect;
  for (int32_t i = 0; i < effect->numParams; ++i) {
    const float value = effect->getParameter(effect, i);
    yfuzz::Check(std::isfinite(value) && value >= 0.0f && value <= 1.0f);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Instance& instance = ProductInstance();
  vst2::Effect* effect = instance.effect;
  yfuzz::Input input(data, size);
  yfuzz::CheckChunkLoad(
      effect, input,
      [&](bool accepted) {
        if (accepted) PlayBlock(effect);
        CheckProduct(instance);
      },
      [&] { yfuzz::Check(yfuzz::ShapeOf(*instance.adapter->GetPlugin()) == instance.shape); });
  return 0;
}
