// MultiParameter value texts: GetValueText in every value mode (the expression template included)
// and ParseValueText in the rows that search: the first target's text inverted by bisection, the
// bank pairs of the first link's shaped bank values, and the interpolated bank names.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

#include "model/YModelBenchSupport.h"
#include "core/text/YNumberText.h"
#include "model/base/YAudioPluginBase.h"
#include "model/multiparameters/YMultiParameter.h"
#include "model/multiparameters/YParameterLink.h"

namespace {

// A target whose texts are plain numbers ("45.0 u").
class UnitTarget : public YRangeParameterOf<> {
 public:
  YString ValueToText(double position) const override { return DoubleToString(position * 100.0, 1) + YString(" u"); }
  double TextToValue(const YString& text) const override { return text.ToDouble() / 100.0; }
};

class BenchValueTexts {
 public:
  BenchValueTexts() {
    target_.Register(nullptr, YString("T0"), YString(), YTinyString());
    YString prefix;
    plugin.AddParameter(&target_, prefix);
    plugin.RebuildParameterTable();
    plugin.SetSampleRate(48000.0);
  }
  YMultiParameter* Make(YMultiParameterMode mode, int32_t valueMode, const char* const* banks, int32_t bankCount) {
    YMultiParameter* mp = plugin.AddMultiParameter();
    mp->mode = mode;
    mp->valueMode = valueMode;
    mp->vmExpression = YString("Gain {x*24-12;1} dB");
    mp->vmExpressionToValue = YString("(x+12)/24");
    mp->SetBankCount(bankCount);
    mp->ResizeBankNames();
    for (int32_t k = 0; k < bankCount; ++k) mp->GetBankNames().Items()[k] = YString::FromUTF8(banks[k]);
    auto* link = new YParameterLink(&plugin);
    link->SetParameterName(YString("T0"));
    link->ResolveTarget();
    link->SetRangeMode(2);
    link->SetBaseValue(0.2);
    link->SetRange(0.5);
    const double bankValues[] = {0.1, 0.3, 0.7, 0.9};
    for (int32_t k = 0; k < 4; ++k) link->GetBankValues()[k] = bankValues[k];
    link->SetInterpolate(true);
    link->GetShape().AddPoint(0.5, 0.8);
    link->GetShape().Changed();
    link->UpdateShape();
    link->SetShapeEnabled(true);
    mp->GetLinks().Append(link);
    mp->AttachLinks();
    return mp;
  }

  YAudioPluginBase plugin;

 private:
  UnitTarget target_;
};

const char* const kNames[] = {"A", "B", "C", "D"};
const char* const kHertz[] = {"250 Hz", "1000 Hz", "4000 Hz", "16000 Hz"};

const char* ModeLabel(int64_t valueMode) {
  static const char* const labels[] = {"percent",      "signed",       "first-parameter", "bank-name",  "bank-names-percent",
                                       "interpolated", "interpolated-log", "bank-number",  "number-and-name", "expression"};
  return labels[valueMode];
}

// Banks for the bank rows (names or hertz as the row needs), Normal for the others.
void BM_GetValueText(benchmark::State& state) {
  bench_model::SystemRunning system;
  BenchValueTexts fixture;
  const auto valueMode = static_cast<int32_t>(state.range(0));
  const bool banks = valueMode >= 3 && valueMode <= 8;
  const bool hertz = valueMode == 5 || valueMode == 6;
  YMultiParameter* mp = fixture.Make(banks ? YMultiParameterMode::Banks : YMultiParameterMode::Normal, valueMode,
                                     hertz ? kHertz : kNames, 4);
  double x = 0.0;
  for (auto _ : state) {
    YString text = mp->GetValueText(x);
    benchmark::DoNotOptimize(text);
    x = x >= 0.99 ? 0.0 : x + 0.0137;
  }
  state.SetLabel(ModeLabel(valueMode));
}
BENCHMARK(BM_GetValueText)->DenseRange(0, 9);

// 0: the first target's text, Normal (bisection over the shaped mapping); 1: the same over Banks
// (shape inverted by bisection, then the bank pairs); 2 and 3: interpolated bank names, linear and
// logarithmic.
void BM_ParseValueText(benchmark::State& state) {
  bench_model::SystemRunning system;
  BenchValueTexts fixture;
  const int64_t row = state.range(0);
  YMultiParameter* mp = nullptr;
  YString text;
  switch (row) {
    case 0: mp = fixture.Make(YMultiParameterMode::Normal, 2, kNames, 4), text = YString("45.0 u"); break;
    case 1: mp = fixture.Make(YMultiParameterMode::Banks, 2, kNames, 4), text = YString("80.0 u"); break;
    case 2: mp = fixture.Make(YMultiParameterMode::Banks, 5, kHertz, 4), text = YString("6000 Hz"); break;
    default: mp = fixture.Make(YMultiParameterMode::Banks, 6, kHertz, 4), text = YString("6000 Hz"); break;
  }
  for (auto _ : state) benchmark::DoNotOptimize(mp->ParseValueText(text));
  static const char* const labels[] = {"first-parameter", "first-parameter-banks", "interpolated", "interpolated-log"};
  state.SetLabel(labels[row]);
}
BENCHMARK(BM_ParseValueText)->DenseRange(0, 3);

}  // namespace
