// The host table's look-ups over 500 rows: GetParameterIndex hits (ns per key), and
// FindParameterByTarget of an old name that only the similarity search places, on the first call
// after a rebuild (the name index and the rows' words are made then) and with both cached (µs).
// The failed key look-ups on the way write their warnings to standard error: run with 2>/dev/null.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/base/YAudioPluginBase.h"

namespace {

constexpr int kLookupRows = 500;

class PlainParameter : public YParameter {
 public:
  double GetNormalized() const override { return 0.0; }
};

std::string RowKey(int i) {
  std::string key = "Band ";
  key += std::to_string(i / 10 + 1);
  key += " - Gain ";
  key += std::to_string(i % 10 + 1);
  key += " Level";
  return key;
}

// 500 rows "Band b - Gain g Level", b 1 ... 50, g 1 ... 10.
class LookupPlugin : public YAudioPluginBase {
 public:
  LookupPlugin() : parameters_(kLookupRows) {
    nested = true;
    RebuildParameterTable();
  }
  ~LookupPlugin() override { ClearParameters(); }
  void EmptyLog() { GetEngineSettings().Texts[kReplacementLogText] = YString(); }
  void CollectParameters() override {
    for (int i = 0; i < kLookupRows; ++i) {
      YString prefix = YString::FromUTF8(RowKey(i));
      AddParameter(&parameters_[static_cast<size_t>(i)], prefix);
    }
  }

 private:
  std::vector<PlainParameter> parameters_;
};

void BM_GetParameterIndexHit(benchmark::State& state) {
  LookupPlugin plugin;
  std::vector<YString> keys;
  for (int i = 0; i < kLookupRows; ++i) keys.push_back(YString::FromUTF8(RowKey(i)));
  size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(plugin.GetParameterIndex(keys[next]));
    if (++next == keys.size()) next = 0;
  }
}
BENCHMARK(BM_GetParameterIndexHit);

// Shares "Gain 7" and "Level" with the rows of gain 7; no key contains it.
constexpr char kOldName[] = "Gain 7 Level (Old)";

void BM_FindParameterByTargetSimilarityFirst(benchmark::State& state) {
  LookupPlugin plugin;
  for (auto _ : state) {
    state.PauseTiming();
    plugin.ClearParameters();
    plugin.RebuildParameterTable();
    state.ResumeTiming();
    benchmark::DoNotOptimize(plugin.FindParameterByTarget(YString(kOldName)));
  }
  state.SetLabel(plugin.GetParameterKey(plugin.FindParameterByTarget(YString(kOldName))).ToUTF8());
}
BENCHMARK(BM_FindParameterByTargetSimilarityFirst)->Unit(benchmark::kMicrosecond);

void BM_FindParameterByTargetSimilarityCached(benchmark::State& state) {
  LookupPlugin plugin;
  plugin.FindParameterByTarget(YString(kOldName));
  int calls = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(plugin.FindParameterByTarget(YString(kOldName)));
    // The replacement log grows by a line per call.
    if (++calls % 256 == 0) plugin.EmptyLog();
  }
}
BENCHMARK(BM_FindParameterByTargetSimilarityCached)->Unit(benchmark::kMicrosecond);

}  // namespace
