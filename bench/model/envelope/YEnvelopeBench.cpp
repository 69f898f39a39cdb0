// Envelope segment tables: an unchanged Build (the owner-lock round trip and the stamp check), a
// rebuild of 32 smoothed points, a monotone ValueAt sweep, and RenderFloat of 512 samples per segment
// kind and processor tier. "allocations" reports operator new calls per iteration (0 expected for the
// unchanged build and the look-ups).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "YBenchAllocations.h"
#include "core/threads/YLock.h"
#include "dsp/runtime/YProcessorLevel.h"
#include "model/envelope/YEnvelopeSegmentTable.h"

namespace {

// 32 points with every segment type and a smoothed corner on every third point.
void FillSmoothed(YEnvelope& e) {
  for (int32_t i = 0; i < 32; ++i) {
    YEnvelopePoint& p = e.AppendPoint(YEnvelopePoint(i / 31.0, (i * 7 % 5) / 4.0, 0.4));
    p.Type = i % 13;
    p.CurvatureX = -0.3;
    if (i % 3 == 1) p.SmoothX1 = 0.6;
  }
  e.Stamp = 1;
  e.Changed();
}

void BM_Build_unchanged(benchmark::State& state) {
  YEnvelope e;
  YLock lock;
  e.OwnerLock = &lock;
  FillSmoothed(e);
  YEnvelopeSegmentTable t;
  (void)t.Build(e, false);
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) benchmark::DoNotOptimize(t.Build(e, false));
  ReportAllocations(state, before);
}
BENCHMARK(BM_Build_unchanged);

void BM_Build_32points_smoothed(benchmark::State& state) {
  YEnvelope e;
  FillSmoothed(e);
  YEnvelopeSegmentTable t;
  (void)t.Build(e, true);
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) benchmark::DoNotOptimize(t.Build(e, true, true));
  ReportAllocations(state, before);
}
BENCHMARK(BM_Build_32points_smoothed)->Unit(benchmark::kMicrosecond);

void BM_ValueAt_monotone(benchmark::State& state) {
  YEnvelope e;
  FillSmoothed(e);
  YEnvelopeSegmentTable t;
  (void)t.Build(e, true);
  constexpr int32_t kValues = 4096;
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) {
    double sum = 0.0;
    for (int32_t i = 0; i < kValues; ++i) sum += t.ValueAt(i * (1.0 / kValues));
    benchmark::DoNotOptimize(sum);
  }
  state.counters["per_value"] = benchmark::Counter(static_cast<double>(kValues),
                                                   benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  ReportAllocations(state, before);
}
BENCHMARK(BM_ValueAt_monotone);

// Arguments: segment type 0..12 (6 and 7 are the cubic), tier level 7 SSE, 8 AVX2, 9 AVX-512.
void BM_RenderFloat_512(benchmark::State& state) {
  const int32_t type = static_cast<int32_t>(state.range(0));
  const int32_t level = static_cast<int32_t>(state.range(1));
  ForceInstructionSetLevelForTesting(-1);
  if (GetInstructionSetLevel() < level) {
    state.SkipWithError("tier not supported by this processor");
    return;
  }
  ForceInstructionSetLevelForTesting(level);
  YSegmentEvaluator s;
  switch (type) {
    case 0: s = YSegmentEvaluator::Quadratic(0, 0, 1, 1, 0.6); break;
    case 1: s = YSegmentEvaluator::Quartic(0, 0, 1, 1, 0.6); break;
    case 2: s = YSegmentEvaluator::Power(0, 0, 1, 1, 0.6); break;
    case 3: s = YSegmentEvaluator::Bezier(0, 0, 1, 1, 0.4, 0.6); break;
    case 4: s = YSegmentEvaluator::DoubleQuartic(0, 0, 1, 1, 0.6); break;
    case 5: s = YSegmentEvaluator::DoublePower(0, 0, 1, 1, 0.6); break;
    case 6: case 7: s = YSegmentEvaluator::Cubic(0, 0, 0.5, 1, 1, -0.5); break;
    default: s = YSegmentEvaluator::Pattern(type, 0, 0, 1, 1, 0.5, true); break;
  }
  std::vector<float> out(512);
  for (auto _ : state) {
    s.RenderFloat(out.data(), 0.0, 1.0 / 512, 512);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["per_value"] = benchmark::Counter(512.0, benchmark::Counter::kIsIterationInvariantRate |
                                                              benchmark::Counter::kInvert);
  ForceInstructionSetLevelForTesting(-1);
}
BENCHMARK(BM_RenderFloat_512)->ArgsProduct({{0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12}, {7, 8, 9}});

}  // namespace
