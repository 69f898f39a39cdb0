// Numeric value types: making each of the 15 from a "value" element with five attributes (type,
// id, min, max, value) through the registry, and one SetNormalized + FormatValue of an "int64" and a
// "frequency" value.
#include <benchmark/benchmark.h>

#include <memory>

#include "core/settings/YXMLItem.h"
#include "gui/system/YControlTypeRegistry.h"
#include "model/parameters/YSetting.h"

namespace {

// Two benchmarks share one pattern: an element is filled once, outside the timed loop, and the
// registry turns it into a setting. The first repeats the creation, so each pass also pays for
// destroying the value; the second creates one value and times only its use. The order here
// decides which type a benchmark argument selects.
const char* const kTypes[] = {"int",      "int64",     "int16",           "float",  "double",
                              "stepdouble", "percents", "signalgeneratorshape", "frequency", "frequencylog",
                              "frequencylinear", "volume", "panorama",     "pitch",  "timems"};

void SetText(YXMLItem& element, const char* key, const char* text) {
  element.SetAttribute(YHashedName(YString::FromStaticText(key)), YVariant(YString::FromStaticText(text)));
}

// Fills the caller's element and returns that same element, not a copy; the value 2 lies inside
// the range 1 to 3.
YXMLItem& Element(YXMLItem& element, const char* type) {
  SetText(element, "type", type);
  SetText(element, "id", "Gain");
  SetText(element, "min", "1");
  SetText(element, "max", "3");
  SetText(element, "value", "2");
  return element;
}

void BM_CreateValueType(benchmark::State& state) {
  const char* type = kTypes[state.range(0)];
  state.SetLabel(type);
  YXMLItem element(YString("value"));
  Element(element, type);
  YControlTypeRegistry& registry = GetControlTypeRegistry();
  for (auto _ : state) {
    std::unique_ptr<YSetting> value = registry.CreateValue(element);
    benchmark::DoNotOptimize(value.get());
  }
}
// Both ends are inclusive, so 0 to 14 covers the 15 names; a longer or shorter list needs a new
// upper bound.
BENCHMARK(BM_CreateValueType)->DenseRange(0, 14)->Unit(benchmark::kMicrosecond);

void BM_SetNormalizedAndFormat(benchmark::State& state) {
  const char* type = state.range(0) == 0 ? "int64" : "frequency";
  state.SetLabel(type);
  YXMLItem element(YString("value"));
  SetText(element, "type", type);
  SetText(element, "max", state.range(0) == 0 ? "1000000" : "20000");
  std::unique_ptr<YSetting> made = GetControlTypeRegistry().CreateValue(element);
  // The reference cast throws std::bad_cast if the setting is of another kind; made keeps
  // ownership and must outlive the loop.
  auto& value = dynamic_cast<YValueSettingBase&>(*made);
  double position = 0.0;
  for (auto _ : state) {
    // Changes the position on every pass and keeps it within 0 to 1: 0.5 becomes 0.51, while 0.99
    // or more restarts at 0.
    position = position < 0.99 ? position + 0.01 : 0.0;
    value.SetNormalized(position);
    YString text = value.FormatValue();
    benchmark::DoNotOptimize(text.Length());
  }
}
BENCHMARK(BM_SetNormalizedAndFormat)->Arg(0)->Arg(1);

}  // namespace
