// The Expression value mode: the text of a value under a template that was parsed already (literal
// text only, one placeholder, three placeholders with format words), and a typed text through the
// to-value expression. Each iteration asks a new position, as a moving display does.
// "allocations" reports operator new calls per iteration; "parses" the template parses in the run
// (1: the template is parsed once, on the first call, and never again).
#include <benchmark/benchmark.h>

#include <cstdint>

#include "YBenchAllocations.h"
#include "model/YModelBenchSupport.h"
#include "model/base/YAudioPluginBase.h"
#include "model/multiparameters/YMultiParameter.h"
#include "model/multiparameters/YValueModeExpression.h"

namespace {

const char* const kTemplates[] = {
    "Bypass",
    "Gain {x*24-12;1} dB",
    "{x*20000;frequency} = {x*20000;noteandcents}, {x;percents}",
};
const char* const kTemplateLabels[] = {"literal", "one placeholder", "three with format words"};

void BM_GetValueText_Expression(benchmark::State& state) {
  bench_model::SystemRunning system;
  YAudioPluginBase plugin;
  plugin.SetSampleRate(48000.0);
  YMultiParameter mp(&plugin);
  mp.vmExpression = YString::FromStaticText(kTemplates[state.range(0)]);
  YValueModeExpression& expression = mp.valueModeExpression.Get();
  YString text;
  double x = 0.0;
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) {
    x = x > 0.99 ? 0.0 : x + 0.0137;
    benchmark::DoNotOptimize(expression.FormatValue(text, mp, x).Length());
  }
  state.counters["allocations"] = benchmark::Counter(static_cast<double>(BenchAllocationCount() - before),
                                                     benchmark::Counter::kAvgIterations);
  state.counters["parses"] = expression.GetTemplateParseCount();
  state.SetLabel(kTemplateLabels[state.range(0)]);
}
// Listed as BM_GetValueText, the name the value-mode texts of YMultiParameterValueBench also use.
BENCHMARK(BM_GetValueText_Expression)->Name("BM_GetValueText")->DenseRange(0, 2);

void BM_ParseValueText_Expression(benchmark::State& state) {
  bench_model::SystemRunning system;
  YAudioPluginBase plugin;
  YMultiParameter mp(&plugin);
  mp.vmExpressionToValue = YString("(x+12)/24");
  YValueModeExpression& expression = mp.valueModeExpression.Get();
  const YString typed("6.5 dB");
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) benchmark::DoNotOptimize(expression.ParseValue(mp, typed));
  state.counters["allocations"] = benchmark::Counter(static_cast<double>(BenchAllocationCount() - before),
                                                     benchmark::Counter::kAvgIterations);
  state.counters["compiles"] = expression.GetToValueCompileCount();
}
BENCHMARK(BM_ParseValueText_Expression);

}  // namespace
