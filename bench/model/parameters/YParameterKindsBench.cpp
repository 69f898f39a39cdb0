// The per-block work of the parameter kinds and the store of a whole state: the gain ramp a module
// asks for every block (unmoved and after a move), the block conversion of 512 positions into
// values for the linear, square, fourth-power and exponential (frequency) shapes, and the save and
// load of 1000 parameters into one settings tree.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/settings/YXMLItem.h"
#include "core/system/YSystem.h"
#include "core/threads/YDeferredCallQueue.h"
#include "model/parameters/YParameterKinds.h"
#include "model/base/YPluginComponentHost.h"
#include "model/YModelBenchSupport.h"

namespace {

using bench_model::SystemRunning;

// Arg 0: the current value did not move (constant gain); 1: it moved before each block (a ramp).
void BM_GetBlockRamp_gain(benchmark::State& state) {
  SystemRunning system;
  YGainParameter gain;
  gain.GetSetting()->SetRange(-24.0, 24.0);
  DefineRangeParameter(gain, nullptr, YString("Gain"), YString("gain"), YTinyString());
  const bool moving = state.range(0) != 0;
  double position = 0.25;
  double start = 0.0;
  double step = 0.0;
  for (auto _ : state) {
    if (moving) {
      position = 1.0 - position;
      gain.SetCurrentNormalized(position);
    }
    benchmark::DoNotOptimize(gain.GetBlockRamp(512, start, step, 0.5));
    benchmark::DoNotOptimize(start);
    benchmark::DoNotOptimize(step);
  }
}
BENCHMARK(BM_GetBlockRamp_gain)->Arg(0)->Arg(1)->ArgName("moved");

// Arg: 0 p (linear), 1 p^2 (ratio), 2 p^4 (time), 3 exponential (frequency).
void BM_ValuesAtFloat_512(benchmark::State& state) {
  constexpr int32_t n = 512;
  YRangeParameterOf<> linear;
  YRatioParameter square;
  YTimeParameter fourth;
  YRangeParameterOf<YFrequencySetting> frequency;
  linear.GetSetting()->SetRange(-24.0, 24.0);
  square.GetSetting()->SetRange(0.0, 20.0);
  fourth.GetSetting()->SetRange(0.0, 2.0);
  frequency.GetSetting()->SetRange(20.0, 20000.0);
  const YValueSetting* settings[] = {linear.GetSetting(), square.GetSetting(), fourth.GetSetting(),
                                     frequency.GetSetting()};
  const YValueSetting& setting = *settings[state.range(0)];
  std::vector<float> positions(n);
  for (int32_t i = 0; i < n; ++i) positions[i] = static_cast<float>(i) / (n - 1);
  std::vector<float> values(n);
  for (auto _ : state) {
    values = positions;  // the conversion works in place
    setting.ValuesAtFloat(values.data(), n);
    benchmark::DoNotOptimize(values.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ValuesAtFloat_512)->DenseRange(0, 3)->ArgName("shape");

void BM_StoreLoad_1000_parameters(benchmark::State& state) {
  SystemRunning system;
  constexpr int kCount = 1000;
  YPluginComponentHost owner;
  std::vector<std::unique_ptr<YGainParameter>> parameters;
  for (int i = 0; i < kCount; ++i) {
    auto p = std::make_unique<YGainParameter>();
    p->GetSetting()->SetRange(-24.0, 24.0);
    DefineRangeParameter(*p, &owner, YString(("Gain " + std::to_string(i)).c_str()), YString(), YTinyString());
    p->GetSetting()->SetValue((i % 48) - 23.5);
    parameters.push_back(std::move(p));
  }
  for (auto _ : state) {
    YXMLItem root(YString("state"));
    YStoreContext saving{YStoreContext::kSaving, &root};
    owner.StoreComponents(saving);
    YStoreContext loading{0, &root};
    owner.StoreComponents(loading);
    benchmark::DoNotOptimize(root.GetAttributeCount());
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_StoreLoad_1000_parameters)->Unit(benchmark::kMicrosecond);

}  // namespace
