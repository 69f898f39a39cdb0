// Turning a setting's value into its display text: the plain four-decimal form, a format pattern
// and the frequency text, as a host asks for them when it shows a parameter's value.
#include <benchmark/benchmark.h>

#include "model/parameters/YSetting.h"

namespace {

void BM_Setting_FormatValue(benchmark::State& state) {
  double value = 0.0;
  YValueSetting plain(&value, -24.0, 24.0);
  YValueSetting formatted(&value, -24.0, 24.0);
  formatted.SetFormat(YString("{+0.2} dB"));
  double hertz = 1000.0;
  YFrequencySetting frequency(&hertz, 20.0, 20000.0);
  const YValueSettingBase* settings[] = {&plain, &formatted, &frequency};
  const YValueSettingBase& setting = *settings[state.range(0)];
  double position = 0.0;
  for (auto _ : state) {
    position = position < 1.0 ? position + 0.001 : 0.0;
    benchmark::DoNotOptimize(setting.FormatNormalized(position));
  }
}
BENCHMARK(BM_Setting_FormatValue)->Arg(0)->Arg(1)->Arg(2)->ArgName("kind");

}  // namespace
