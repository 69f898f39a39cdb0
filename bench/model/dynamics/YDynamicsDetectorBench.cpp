// The dynamics detector on stereo 512-sample blocks at 48 kHz, linked, in ns per stereo frame:
// look-ahead 0 or 64 samples, side chain off or on (a high pass at 120 Hz and the K-weighting).
// The "allocs" counter must read 0: nothing allocates per block after set-up.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "YBenchAllocations.h"
#include "model/dynamics/YDynamicsDetector.h"
#include "model/YModelBenchSupport.h"
#include "model/dynamics/YTransferCurve.h"

namespace {

using bench_model::SystemRunning;

using bench_model::kBlock;

// The first argument is the look-ahead in samples, the second switches the side chain's filter and
// weighting on together.
void DynamicsDetectorProcess(benchmark::State& state) {
  SystemRunning system;
  YDynamicsDetector detector;
  detector.Initialize(nullptr);
  detector.LookAheadDelay = static_cast<int32_t>(state.range(0));
  const bool sideChain = state.range(1) != 0;
  detector.SideChain.EnabledSideChain = sideChain;
  detector.SideChain.SideChainMinF = 120.0;
  detector.SideChain.DynamicsPsychoAcousticPrefilteringITU1770 = sideChain;
  detector.MaxBlock = kBlock;
  YTransferSettings s;
  s.SetDefaults();
  s.SampleRate = 48000.0;
  s.Shape.SetXRange(0.0, 2000.0);
  s.Shape.SetYRange(0.0, 2000.0);
  const YTransferSegment segment{0.1, 4.0, 0.0, 6.0};
  // The curve is written into s.Shape, so it has to be built before Setup receives s.
  BuildTransferCurve(&segment, 1, nullptr, s.Shape, 0.0, YTransferExtrapolation::On);
  detector.SetSampleRate(48000.0);
  detector.Setup(s);
  YLevelFollowerState channels[2];
  for (YLevelFollowerState& c : channels) {
    detector.ResetChannel(c);
    detector.InitChannel(c);
  }
  std::vector<float> left(kBlock), right(kBlock);
  // At 48 kHz these sines lie near 229 and 382 Hz, above the 120 Hz side-chain limit, and their
  // peaks of 0.7 and 0.5 exceed the segment's 0.1.
  for (int32_t i = 0; i < kBlock; ++i) {
    left[static_cast<size_t>(i)] = static_cast<float>(0.7 * std::sin(i * 0.03));
    right[static_cast<size_t>(i)] = static_cast<float>(0.5 * std::sin(i * 0.05));
  }
  std::vector<float> outLeft(kBlock), outRight(kBlock);
  // Outputs have buffers of their own, so every pass reads the same unchanged input, while the
  // channel states carry on from block to block.
  const float* inputs[2] = {left.data(), right.data()};
  float* outputs[2] = {outLeft.data(), outRight.data()};
  detector.Process(inputs, outputs, nullptr, kBlock, 2, channels, YGainOutput::Multiply);  // warm-up
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) {
    detector.Process(inputs, outputs, nullptr, kBlock, 2, channels, YGainOutput::Multiply);
    benchmark::DoNotOptimize(outLeft.data());
  }
  // This is a total over the whole run, not an average, so even a single allocation shows.
  state.counters["allocs"] = static_cast<double>(BenchAllocationCount() - before);
  const double frames = static_cast<double>(state.iterations()) * kBlock;
  // Dividing by 1e9 before the inverted rate turns seconds into nanoseconds: 512000 frames in 5.12
  // ms read as 10.
  state.counters["ns/frame"] = benchmark::Counter(frames / 1e9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

// The product gives four runs, each look-ahead with the side chain off and on.
BENCHMARK(DynamicsDetectorProcess)
    ->Name("BM_DynamicsDetector_Process")
    ->ArgNames({"lookahead", "sidechain"})
    ->ArgsProduct({{0, 64}, {0, 1}});
