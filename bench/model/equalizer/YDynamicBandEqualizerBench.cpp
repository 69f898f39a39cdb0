// Band response design at update time: every dynamic band type at the default normalized Q and
// Order 5, +6 dB at 1 kHz and 48 kHz, re-designed into one record (its arrays already grown, as in
// every update after the first), in ns per design and per designed section; beside it one bare
// section design, the floor any cascade pays per section, and the complex division that the slopes
// and the response graphs evaluate with.
#include <benchmark/benchmark.h>

#include "YBenchAllocations.h"
#include "dsp/filters/YComplex.h"
#include "dsp/filters/YFilterSection.h"
#include "model/equalizer/YDynamicBandEqualizer.h"
#include "model/equalizer/YEqualizerBand.h"

namespace {

constexpr double kBenchRate = 48000.0;
constexpr double kBenchW = YEqualizerBand::kDefaultQ;

void BM_DesignBandResponse(benchmark::State& state) {
  const int32_t bandType = static_cast<int32_t>(state.range(0));
  const int32_t code = YDynamicBandEqualizer::BandDesignCodes[bandType];
  const double q = YEqualizerBand::QualityOf(kBenchW);
  YBandResponse response;
  YDynamicBandEqualizer::DesignBandResponse(response, code, 6.0, 1000.0, kBenchRate, q, kBenchW, 5.0);
  const int64_t before = BenchAllocationCount();
  double gain = 6.0;
  for (auto _ : state) {
    gain = -gain;  // a real change each time, as automation makes
    YDynamicBandEqualizer::DesignBandResponse(response, code, gain, 1000.0, kBenchRate, q, kBenchW, 5.0);
    benchmark::DoNotOptimize(response.Sections()[0].B0);
  }
  const int64_t allocations = BenchAllocationCount() - before;
  const int32_t sections = response.SectionCount();
  state.counters["allocations"] = static_cast<double>(allocations);
  state.counters["sections"] = sections;
  state.counters["ns_per_section"] = benchmark::Counter(static_cast<double>(state.iterations()) * sections,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.SetLabel(YEqualizerBand::TypeNameOf(YBandKind::DynamicBand, bandType));
}
BENCHMARK(BM_DesignBandResponse)->DenseRange(0, YEqualizerBand::kDynamicTypeCount - 1);

void BM_FilterSectionDesign(benchmark::State& state) {
  YFilterSection section;
  double gain = 6.0;
  for (auto _ : state) {
    gain = -gain;
    section.Design(YFilterType::Peak, gain, 1000.0, kBenchRate, 0.7071067811865476);
    benchmark::DoNotOptimize(section.B0);
  }
}
BENCHMARK(BM_FilterSectionDesign);

void BM_ComplexDivide(benchmark::State& state) {
  const YComplex divisors[4] = {{0.3, 1.7}, {-2.5, 0.4}, {1.0, -1.0}, {0.02, -3.0}};
  YComplex value{1.0, 0.5};
  int32_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(divisors);
    YComplex p = value;
    YComplex::Divide(p, divisors[i & 3]);
    benchmark::DoNotOptimize(p);
    ++i;
  }
}
BENCHMARK(BM_ComplexDivide);

}  // namespace
