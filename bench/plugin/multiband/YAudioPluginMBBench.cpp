// The multiband layer's gain report: six bands of stereo curves combined and finished per block,
// beside a plain vector multiply of the same data.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "YBenchAllocations.h"
#include "plugin/multiband/YAudioPluginMB.h"

namespace {

constexpr int kFrames = 512;

class BenchBand : public YAudioPlugin {
 public:
  BenchBand() {
    multiParameterCount = 0;
    SetControllerCount(0);
    Features.createParameterLock = false;
  }
};

class BenchParent : public YAudioPlugin {
 public:
  BenchParent() {
    multiParameterCount = 0;
    SetControllerCount(0);
    Features.createParameterLock = false;
  }
  void CaptureInputBlock(YAudioPlugin* reporter, const float* const* channels, int32_t length) override {
    benchmark::DoNotOptimize(reporter);
    benchmark::DoNotOptimize(channels[0][length - 1]);
  }
};

class BenchLayer : public YAudioPluginMB {
 public:
  BenchLayer() {
    multiParameterCount = 0;
    SetControllerCount(0);
    Features.createParameterLock = false;
    DefaultBandCount = 6;
    for (int i = 0; i < 6; ++i) BandPlugins.push_back(std::make_unique<BenchBand>());
  }
};

void BM_MB_GainReport(benchmark::State& state) {
  BenchParent parent;
  BenchLayer layer;
  parent.AttachSubPlugin(layer, false);
  layer.blockConfiguration |= YAudioPlugin::kBlockCaptureBits;
  layer.processedChannelsPerBus = 2;
  layer.PrepareCaptureBlock(kFrames);
  layer.DryWet.WriteLoaded(0.7);
  std::vector<float> curves(2 * kFrames, 0.999f);
  const float* channels[2] = {curves.data(), curves.data() + kFrames};
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) {
    for (auto& band : layer.BandPlugins) layer.CaptureInputBlock(band.get(), channels, kFrames);
    layer.AfterAnalyzerFeed(2, kFrames);
    benchmark::DoNotOptimize(layer.GetCaptureBuffer(0).GetData());
  }
  ReportAllocations(state, before);
  state.counters["ns_per_frame"] =
      benchmark::Counter(static_cast<double>(kFrames), benchmark::Counter::kIsIterationInvariantRate |
                                                           benchmark::Counter::kInvert);
}
BENCHMARK(BM_MB_GainReport);

// The reference: six stereo multiplies of 512 samples into one buffer, as the report's arithmetic.
void BM_MB_GainReportVectorMultiply(benchmark::State& state) {
  std::vector<float> buffer(2 * kFrames, 1.0f);
  std::vector<float> curve(2 * kFrames, 0.999f);
  for (auto _ : state) {
    for (int band = 0; band < 6; ++band) {
      for (int s = 0; s < 2 * kFrames; ++s) buffer[s] *= curve[s];
    }
    benchmark::DoNotOptimize(buffer.data());
    benchmark::ClobberMemory();
  }
  state.counters["ns_per_frame"] =
      benchmark::Counter(static_cast<double>(kFrames), benchmark::Counter::kIsIterationInvariantRate |
                                                           benchmark::Counter::kInvert);
}
BENCHMARK(BM_MB_GainReportVectorMultiply);

}  // namespace
