// The host table's set-up work: one RebuildParameterTable + ClearParameters cycle over 500 collected
// rows in groups (a switch opening a group before every 9 parameters; "allocations" per cycle), and
// the parameter-name signature over 500 automatable names (MD5 of their plain keys).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

#include "YBenchAllocations.h"
#include "model/base/YAudioPluginBase.h"
#include "model/parameters/YParameterKinds.h"

namespace {

constexpr int kRows = 500;
constexpr int kGroupSize = 10;  // one switch and nine parameters

YString Numbered(const char* stem, int n) {
  std::string name = stem;
  name += std::to_string(n);
  return YString::FromUTF8(name);
}

// A plug-in whose registered list holds 50 top-level group switches with 9 parameters each; every
// other parameter is automatable.
class TablePlugin : public YAudioPluginBase {
 public:
  TablePlugin()
      : switches_(std::make_unique<YSwitchParameter[]>(kRows / kGroupSize)),
        parameters_(std::make_unique<YRangeParameterOf<>[]>(kRows)) {
    for (int i = 0; i < kRows; ++i) {
      if (i % kGroupSize == 0) {
        YSwitchParameter& s = switches_[static_cast<size_t>(i / kGroupSize)];
        DefineSwitchParameterOff(s, this, Numbered("Band ", i / kGroupSize), Numbered("b", i), YTinyString(), 0);
        s.SetFlagByte(YFlagByte::A, YParameterInterface::kDefaultFlags[0]);
        s.SetLayout(0x08);  // top-level: opens a group of its own
        continue;
      }
      YRangeParameterOf<>& p = parameters_[static_cast<size_t>(i)];
      p.Register(this, Numbered("Gain ", i), YString(), YTinyString());
      p.SetFlag(YParameterFlag::Automatable, i % 2 == 0);
    }
  }
  bool HasHostInterface() const override { return true; }

 private:
  std::unique_ptr<YSwitchParameter[]> switches_;
  std::unique_ptr<YRangeParameterOf<>[]> parameters_;
};

void BM_HostTableRebuildAndClear(benchmark::State& state) {
  TablePlugin plugin;
  plugin.RebuildParameterTable();
  plugin.ClearParameters();
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) {
    plugin.RebuildParameterTable();
    plugin.ClearParameters();
  }
  state.counters["allocations"] = benchmark::Counter(static_cast<double>(BenchAllocationCount() - before),
                                                     benchmark::Counter::kAvgIterations);
  state.counters["rows"] = kRows;
}
BENCHMARK(BM_HostTableRebuildAndClear)->Unit(benchmark::kMicrosecond);

// 500 automatable rows under group prefixes, with a host interface (the signature needs one).
class SignaturePlugin : public YAudioPluginBase {
 public:
  SignaturePlugin() : parameters_(std::make_unique<YRangeParameterOf<>[]>(kRows)) {
    for (int i = 0; i < kRows; ++i) {
      YRangeParameterOf<>& p = parameters_[static_cast<size_t>(i)];
      p.Register(nullptr, Numbered("Gain ", i), YString(), YTinyString());
      p.SetFlag(YParameterFlag::Automatable, true);
      YString prefix = Numbered("Band ", i / kGroupSize);
      AddParameter(&p, prefix);
    }
    RebuildParameterTable();
  }
  bool HasHostInterface() const override { return true; }

 private:
  std::unique_ptr<YRangeParameterOf<>[]> parameters_;
};

void BM_HostTableNameSignature(benchmark::State& state) {
  SignaturePlugin plugin;
  for (auto _ : state) benchmark::DoNotOptimize(plugin.ComputeParameterNameSignature());
  state.counters["names"] = plugin.GetAutomatableParameterCount();
}
BENCHMARK(BM_HostTableNameSignature)->Unit(benchmark::kMicrosecond);

}  // namespace
