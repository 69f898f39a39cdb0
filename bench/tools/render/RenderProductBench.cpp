// BM_RenderProduct: the Corvane product through the render tool's offline host, one stereo block
// of 512 frames at 48 kHz per iteration (pink-ish noise at about -20 dBFS, the default preset),
// ns per frame; beside it BM_RenderProductVst2, the same product and block through the in-process
// VST2 adapter's processReplacing with a host that renders offline too, for what the render host
// adds. Both report operator new calls per block after eight warm-up blocks ("allocations") and
// carry the processor tier as their label. BM_MeasureRender: the render report's measures of the
// built-in test signal (48 kHz, no plots), ns per frame of the signal, for their share of the render.
// BM_RenderProductSlot/<slot>: the strip as the peer comparison engages it (bench/product/YPeerChainWork.h:
// the American equalizer's four bands at +-6 dB, the British compressor at -20 dB, 4:1, the drift
// modulator on) with every slot of the chain bypassed but one, by its index in the chain (the
// label names it); -1 leaves every slot as the strip has it, 99 bypasses them all. A slot's cost is
// its row less the row of 99.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "YBenchAllocations.h"
#include "core/system/YModule.h"
#include "dsp/runtime/YProcessorLevel.h"
#include "model/base/YPluginCreateInfo.h"
#include "plugin/YRoadBenchSupport.h"
#include "plugin/core/YAudioPlugin.h"
#include "modules/catalogue/ModuleRegistration.h"
#include "plugin/modular/YAudioPluginModular.h"
#include "plugin/modulators/YLFO.h"
#include "product/CustomPlugin.h"
#include "product/YPeerChainWork.h"
#include "render/YRenderHost.h"
#include "render/YRenderParameters.h"
#include "render/YRenderReport.h"
#include "render/YTestSignal.h"
#include "vst2/VST2Interface.h"
#include "vst2/YAudioPluginVSTAdapter.h"

namespace {

constexpr int32_t kBlock = 512;

void IgnoreWarning(const YString&) {}

// The product as CreateProductInstance makes it; this program's own creation entry is a test
// product's (the AAX benchmarks'), so the product class is built directly.
YAudioPlugin* MakeProduct() {
  RegisterCatalogueModules();
  return new CustomPlugin(YPluginCreateInfo{nullptr, YString("Corvane"), YString()});
}

// A fixed noise block, the same for both hosts.
std::vector<float> NoiseBlock() {
  std::vector<float> block(kBlock);
  uint32_t state = 12345;
  for (float& v : block) {
    state = state * 1664525u + 1013904223u;
    v = (static_cast<float>(state >> 8) * (1.0f / 16777216.0f) - 0.5f) * 0.35f;
  }
  return block;
}

void ReportPerFrame(benchmark::State& state, int64_t allocationsBefore) {
  state.counters["allocations"] = benchmark::Counter(static_cast<double>(BenchAllocationCount() - allocationsBefore),
                                                     benchmark::Counter::kAvgIterations);
  state.counters["ns_per_frame"] = benchmark::Counter(static_cast<double>(state.iterations()) * kBlock,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.SetLabel(GetTierName(GetInstructionSetLevel()));
}

// Noise blocks through a prepared host: a few to settle, then the measured ones.
void RenderNoiseBlocks(benchmark::State& state, YRenderHost& host) {
  const std::vector<float> noise = NoiseBlock();
  std::vector<float> left(kBlock), right(kBlock);
  const float* inputs[2] = {noise.data(), noise.data()};
  float* outputs[2] = {left.data(), right.data()};
  const YRenderHost::Progress none;
  for (int32_t warm = 0; warm < 8; ++warm) host.Render(inputs, 2, kBlock, outputs, none);
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) {
    host.Render(inputs, 2, kBlock, outputs, none);
    benchmark::DoNotOptimize(left[0]);
  }
  ReportPerFrame(state, before);
}

void BM_RenderProduct(benchmark::State& state) {
  const YWarningBoxHook previous = SetSystemWarningBoxHook(&IgnoreWarning);
  {
    YRenderHost host;
    host.Attach(MakeProduct());
    host.Prepare({48000.0, kBlock, 1});
    RenderNoiseBlocks(state, host);
  }
  SetSystemWarningBoxHook(previous);
}
BENCHMARK(BM_RenderProduct);

constexpr int32_t kAllSlots = -1;
constexpr int32_t kNoSlot = 99;

void BM_RenderProductSlot(benchmark::State& state) {
  const YWarningBoxHook previous = SetSystemWarningBoxHook(&IgnoreWarning);
  {
    YRenderHost host;
    auto* product = static_cast<CustomPlugin*>(MakeProduct());
    host.Attach(product);
    for (const std::string& assignment : PeerChainWork()) SetRenderParameter(*product, assignment);
    product->GetModulator(0)->Enabled.SetValue(true);
    const auto kept = static_cast<int32_t>(state.range(0));
    std::string label = kept == kAllSlots ? "strip" : kept == kNoSlot ? "none" : "";
    if (kept != kAllSlots) {
      for (int32_t i = 0; i < product->GetSlotCount(); ++i) {
        auto* slot = static_cast<YAudioPluginModular::Slot*>(product->GetSlot(i));
        slot->Module->GetBypassParameter().SetValue(i != kept);
        if (i == kept) label = slot->FullName.ToUTF8();
      }
    }
    host.Prepare({48000.0, kBlock, 1});
    RenderNoiseBlocks(state, host);
    state.SetLabel(label + " " + GetTierName(GetInstructionSetLevel()));
  }
  SetSystemWarningBoxHook(previous);
}
BENCHMARK(BM_RenderProductSlot)->Arg(kAllSlots)->DenseRange(0, 16)->Arg(kNoSlot);

vst2::TimeInfo gStoppedTime{};

intptr_t StoppedHost(vst2::Effect*, int32_t opcode, int32_t, intptr_t, void*, float) {
  switch (opcode) {
    case vst2::kHostVersion:
      return 2400;
    case vst2::kHostGetTime:
      return reinterpret_cast<intptr_t>(&gStoppedTime);
    case vst2::kHostGetCurrentProcessLevel:
      return vst2::kProcessLevelOffline;  // the product runs as it does in the render host
    default:
      return 0;
  }
}

void BM_RenderProductVst2(benchmark::State& state) {
  const YWarningBoxHook previous = SetSystemWarningBoxHook(&IgnoreWarning);
  gStoppedTime.flags = vst2::kTimeTempoValid;
  gStoppedTime.tempo = 120.0;
  gStoppedTime.sampleRate = 48000.0;
  auto* adapter = new YAudioPluginVSTAdapter(&StoppedHost, MakeProduct(), 0x43727643);
  vst2::Effect* effect = adapter->GetEffect();
  effect->dispatcher(effect, vst2::kEffectSetSampleRate, 0, 0, nullptr, 48000.0f);
  effect->dispatcher(effect, vst2::kEffectSetBlockSize, 0, kBlock, nullptr, 0.0f);
  effect->dispatcher(effect, vst2::kEffectMainsChanged, 0, 1, nullptr, 0.0f);
  std::vector<float> noise = NoiseBlock();
  std::vector<float> noiseRight = noise;
  std::vector<float> left(kBlock), right(kBlock);
  float* inputs[2] = {noise.data(), noiseRight.data()};
  float* outputs[2] = {left.data(), right.data()};
  for (int32_t warm = 0; warm < 8; ++warm) effect->processReplacing(effect, inputs, outputs, kBlock);
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) {
    effect->processReplacing(effect, inputs, outputs, kBlock);
    benchmark::DoNotOptimize(left[0]);
  }
  ReportPerFrame(state, before);
  effect->dispatcher(effect, vst2::kEffectClose, 0, 0, nullptr, 0.0f);
  SetSystemWarningBoxHook(previous);
}
BENCHMARK(BM_RenderProductVst2);

void BM_MeasureRender(benchmark::State& state) {
  const YTestSignal signal = MakeTestSignal(48000.0);
  // A stereo output a little quieter than the input, as a render writes it (two arrays): every
  // measure runs, none finds compression.
  std::vector<float> left(signal.samples);
  for (float& v : left) v *= 0.9f;
  const std::vector<float> right(left);
  const std::vector<const float*> inputs = {signal.samples.data(), signal.samples.data()};
  const std::vector<const float*> outputs = {left.data(), right.data()};
  for (auto _ : state) {
    const YRenderReport report = MeasureRender(&signal, inputs, outputs, signal.Length(), 48000.0, false);
    benchmark::DoNotOptimize(report.loudnessOut);
  }
  state.counters["ns_per_frame"] = benchmark::Counter(static_cast<double>(state.iterations()) * static_cast<double>(signal.Length()),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.SetLabel(GetTierName(GetInstructionSetLevel()));
}
BENCHMARK(BM_MeasureRender)->Unit(benchmark::kMillisecond);

}  // namespace
