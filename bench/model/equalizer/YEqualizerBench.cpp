// The equalizer core's own update, as the audio thread runs it after a cascade change: high pass
// and low pass both at ten second-order sections (type 11) at 48 kHz, so twenty section designs,
// and the changed post's test under the global lock, in us per update. Beside it the look-up of a
// stored band type name in the fifteen-key set of the dynamic band, like the landed 33-key case.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "YBenchAllocations.h"
#include "model/YModelBenchSupport.h"
#include "model/equalizer/YEqualizer.h"
#include "model/parameters/YParameterKinds.h"

namespace {

using bench_model::SystemRunning;

class EqualizerChangeSink : public YEventReceiver {
 public:
  void OnChanged(const YEqualizerChangeArgs&) {}
};

std::unique_ptr<YRangeParameter> CascadeFrequencyAt(double hz) {
  auto p = std::make_unique<YRangeParameterOf<YValueSetting>>();
  p->GetSetting()->SetRange(1.3010299956639813, 4.301029995663981);
  p->WriteLoaded(std::log10(hz));
  return p;
}

void BM_Equalizer_UpdateCascades(benchmark::State& state) {
  SystemRunning system;
  const char* const* highNames = YEqualizer::HighPassTypeTable();
  const char* const* lowNames = YEqualizer::LowPassTypeTable();
  YEqualizer eq;
  EqualizerChangeSink sink;
  eq.changedEvent.AddCallback(&sink, &EqualizerChangeSink::OnChanged);
  eq.highPassFrequencyParameter = CascadeFrequencyAt(80.0);
  eq.lowPassFrequencyParameter = CascadeFrequencyAt(12000.0);
  eq.highPassTypeParameter = std::make_unique<YListParameter>(&highNames, YEqualizer::kPassTypeCount);
  eq.lowPassTypeParameter = std::make_unique<YListParameter>(&lowNames, YEqualizer::kPassTypeCount);
  eq.highPassTypeParameter->GetSetting()->SetIndex(11);
  eq.lowPassTypeParameter->GetSetting()->SetIndex(11);
  eq.SetSampleRate(2, 48000.0);
  eq.Update();  // the first post; it stays pending, as between two GUI refreshes
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) {
    eq.updatePending.store(true);
    if (eq.updatePending.exchange(false)) eq.Update();
    benchmark::DoNotOptimize(eq.highPassSections[9].B0);
  }
  const int64_t allocations = BenchAllocationCount() - before;  // before the counters map allocates
  state.counters["allocations"] = static_cast<double>(allocations);
  state.counters["sections"] = eq.highPassSectionCount + eq.lowPassSectionCount;
}
BENCHMARK(BM_Equalizer_UpdateCascades)->Unit(benchmark::kMicrosecond);

// The stored texts a band load meets, as read from a file (16-bit copies): each key in lower case
// (hits), or with its last character changed (misses that share all but one character with a key).
std::vector<YString> DynamicTypeProbes(bool hit) {
  const YKeywordSet<YEqualizerBand::kDynamicTypeCount>& keys = YEqualizerBand::DynamicTypeNames();
  std::vector<YString> probes;
  for (int32_t i = 0; i < keys.Count(); ++i) {
    std::string text = keys.Key(i);
    for (char& c : text)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    if (!hit) text.back() = '~';
    probes.push_back(YString::FromBytes(text.data(), static_cast<int32_t>(text.size())));
  }
  return probes;
}

void BM_KeywordSetFind15(benchmark::State& state) {
  const std::vector<YString> probes = DynamicTypeProbes(state.range(0) != 0);
  const YKeywordSet<YEqualizerBand::kDynamicTypeCount>& keys = YEqualizerBand::DynamicTypeNames();
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(keys.Find(probes[i]));
    if (++i == probes.size()) i = 0;
  }
  state.SetLabel(state.range(0) != 0 ? "hit" : "miss");
}
BENCHMARK(BM_KeywordSetFind15)->Arg(1)->Arg(0);

}  // namespace
