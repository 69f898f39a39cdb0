// The gain computer and its transfer curve. BM_GainComputer_ProcessLinked: stereo 512-sample blocks
// of noise under a moving level, linked, independent and at 0.5, with the curve in each domain, in ns
// per stereo frame including the follower (default detector: fast attack and release, no RMS).
// BM_BuildTransferCurve: 1 to 4 compressor segments with and without a gate, in ns per build.
// BM_BuildTransferCurve/CompressorGate: the compressor-gate's curve (a compressor and an expander
// with knees and a range, and its gate) into a kept workspace, without and with the extension
// above 0 dB, in ns per build. The "allocs" counters of the block benchmark and of the
// compressor-gate build must read 0: nothing allocates per block or per update after set-up.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "YBenchAllocations.h"
#include "model/YModelBenchSupport.h"
#include "model/dynamics/YGainComputer.h"
#include "model/dynamics/YTransferCurve.h"

namespace {

using bench_model::kBlock;
constexpr int32_t kBlocks = 32;

std::vector<float> Noise(int32_t n, uint32_t seed) {
  std::vector<float> v(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    seed = seed * 1664525u + 1013904223u;
    const float s = static_cast<float>(static_cast<int32_t>(seed) / 2147483648.0);
    v[static_cast<size_t>(i)] = static_cast<float>(0.6 + 0.5 * std::sin(i * 0.002)) * s;
  }
  return v;
}

const YTransferSegment kSegments[4] = {
    {0.01, 4.0, 0.2, 12.0}, {0.1, 8.0, 0.0, 6.0}, {0.001, 1.0, 0.0, 3.0, YTransferSegmentKind::Plain}, {0.3, 20.0, 0.0, 96.0}};

void GainComputerProcessLinked(benchmark::State& state) {
  const double links[3] = {1.0, 0.0, 0.5};
  const double link = links[state.range(0)];
  YTransferSettings s;
  s.SetDefaults();
  s.SampleRate = 48000.0;
  s.TransferMode = static_cast<int32_t>(state.range(1));
  s.Shape.SetXRange(0.0, 2000.0);
  s.Shape.SetYRange(0.0, 2000.0);
  BuildTransferCurve(kSegments, 2, nullptr, s.Shape, 0.0, YTransferExtrapolation::On);
  YGainComputer computer;
  computer.SetupWithTransfer(s);
  YLevelFollowerState channels[2];
  for (YLevelFollowerState& c : channels) {
    c.Prepare();
    computer.InitFollowerState(c);
  }
  const std::vector<float> left = Noise(kBlock * kBlocks, 3), right = Noise(kBlock * kBlocks, 4);
  std::vector<float> outLeft(kBlock, 1.0f), outRight(kBlock, 1.0f);
  float* outputs[2] = {outLeft.data(), outRight.data()};
  int32_t next = 0;
  auto block = [&] {
    const float* detection[2] = {left.data() + next * kBlock, right.data() + next * kBlock};
    computer.ProcessLinked(detection, outputs, kBlock, 2, channels, link, YGainOutput::Replace);
    next = next + 1 == kBlocks ? 0 : next + 1;
  };
  block();  // warm-up: kernel slots resolved
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) {
    block();
    benchmark::DoNotOptimize(outLeft.data());
  }
  state.counters["allocs"] = static_cast<double>(BenchAllocationCount() - before);
  const double frames = static_cast<double>(state.iterations()) * kBlock;
  state.counters["ns/frame"] = benchmark::Counter(frames / 1e9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BuildTransferCurveBench(benchmark::State& state) {
  const int32_t count = static_cast<int32_t>(state.range(0));
  const YTransferGate gate{0.0003, 0.1, 24.0, 0.00001};
  YEnvelope shape;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        BuildTransferCurve(kSegments, count, state.range(1) != 0 ? &gate : nullptr, shape, 0.0, YTransferExtrapolation::On));
  }
}

// As the compressor-gate's update builds it: processor 1 compressing 4:1 above -12 dB with a knee,
// processor 2 expanding 2:1 below -24 dB over 12 dB, the gate at -28 dB, 6 dB down to silence.
void BuildCompressorGateCurveBench(benchmark::State& state) {
  const YTransferSegment segments[2] = {{0.25, 4.0, 0.25, 96.0, YTransferSegmentKind::Compressor},
                                        {0.0625, 2.0, 0.25, 12.0, YTransferSegmentKind::Expander}};
  const YTransferGate gate{0.04, 0.25, 6.0, 0.0};
  const YTransferExtrapolation extrapolate = state.range(0) != 0 ? YTransferExtrapolation::On : YTransferExtrapolation::Off;
  YTransferCurveWorkspace work;
  work.Reserve(2);
  YEnvelope shape;
  shape.SetPointCapacity(32);
  BuildTransferCurve(segments, 2, &gate, shape, 0.0, extrapolate, work);
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) {
    benchmark::DoNotOptimize(BuildTransferCurve(segments, 2, &gate, shape, 0.0, extrapolate, work));
  }
  state.counters["allocs"] = static_cast<double>(BenchAllocationCount() - before);
  state.counters["points"] = shape.GetPointCount();
}

}  // namespace

BENCHMARK(GainComputerProcessLinked)
    ->Name("BM_GainComputer_ProcessLinked")
    ->ArgNames({"link", "mode"})
    ->ArgsProduct({{0, 1, 2}, {0, 1, 2}});
BENCHMARK(BuildTransferCurveBench)->Name("BM_BuildTransferCurve")->ArgNames({"segments", "gate"})->ArgsProduct({{1, 2, 3, 4}, {0, 1}});
BENCHMARK(BuildCompressorGateCurveBench)
    ->Name("BM_BuildTransferCurve/CompressorGate")
    ->ArgNames({"extension"})
    ->Arg(0)
    ->Arg(1);
