// The style settings: MatchesSettings of settings without a scheme request (five colours, both
// switches and the size), which the window manager runs under its global lock for every
// registered style, in nanoseconds; and ApplyDefaultColors resolving a scheme request from a
// store of 8 schemes on disk (the store read each time, as every request makes its own), in
// microseconds.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YColorConversion.h"
#include "gui/style/YStyle.h"
#include "gui/style/YStyleSettingsPresets.h"
#include "model/presets/YPresetManager.h"
#include "model/presets/YPresetableObject.h"
#include "support/YTempDataFolders.h"

namespace style_settings_bench {

YHashedName SettingKey(const std::string& name) { return YHashedName(YString::FromUTF8(name)); }

// Settings as a saved file gives them: the five colours, both switches and "Resize".
void FillSettings(YXMLItem& settings, const YStyle& style) {
  for (int32_t i = 0; i < YStyle::kMainColorCount; ++i)
    settings.SetAttribute(SettingKey("MainColor" + std::to_string(i)), YVariant(FormatColorHex(style.GetConfiguredMainColor(i))));
  settings.SetAttribute(SettingKey("InvertColors"), YVariant(false));
  settings.SetAttribute(SettingKey("EnableUpperCase"), YVariant(true));
  settings.SetAttribute(SettingKey("Resize"), YVariant(1.0));
}

void PrepareStyle(YStyle& style) {
  for (int32_t i = 0; i < YStyle::kMainColorCount; ++i) style.SetConfiguredMainColor(i, 0xFF102030u + 0x00111111u * i);
  style.SetEnableUpperCase(true);
}

void BM_MatchesSettings(benchmark::State& state) {
  YStyle style;
  PrepareStyle(style);
  YXMLItem settings(YString("StyleConfiguration"));
  FillSettings(settings, style);
  for (auto _ : state) benchmark::DoNotOptimize(style.MatchesSettings(settings));
  if (!style.MatchesSettings(settings)) state.SkipWithError("the settings do not match");
}
BENCHMARK(BM_MatchesSettings)->Unit(benchmark::kNanosecond);

// Writes a scheme's colours as the settings window's store would.
class SchemeSource : public YPresetableObject {
 public:
  bool SavePreset(YXMLItem& element, int32_t, void*, bool, const YString&) override {
    for (int32_t i = 0; i < YStyle::kMainColorCount; ++i)
      element.SetAttribute(SettingKey("MainColor" + std::to_string(i)),
                           YVariant(FormatColorHex(0xFF000000u + static_cast<uint32_t>(scheme * 0x010203 + i * 0x101010))));
    element.SetAttribute(SettingKey("InvertColors"), YVariant(scheme % 2 == 1));
    element.SetAttribute(SettingKey("EnableUpperCase"), YVariant(true));
    return true;
  }
  int32_t scheme = 0;
};

void BM_ApplyDefaultColors(benchmark::State& state) {
  test_support::YTempDataFolders folders;
  {
    SchemeSource source;
    YPresetManager store;
    store.SetTarget(&source, YString("StyleSettings_Neon"), nullptr, YString());
    for (source.scheme = 0; source.scheme < 8; ++source.scheme)
      store.CreatePreset(nullptr, YString::FromUTF8("Scheme " + std::to_string(source.scheme)));
  }
  YStyle style;
  PrepareStyle(style);
  YXMLItem settings(YString("StyleConfiguration"));
  FillSettings(settings, style);
  settings.SetAttribute(SettingKey("Style"), YVariant(YString("Neon")));
  settings.SetAttribute(SettingKey("SetDefaultColors"), YVariant(true));
  settings.SetAttribute(SettingKey("ColorScheme"), YVariant(int32_t{5}));
  // The same element each round: the merge sets the same attributes again.
  for (auto _ : state) {
    ApplyDefaultColors(style, settings);
    benchmark::ClobberMemory();
  }
  if (settings.FindAttribute(SettingKey("MainColor0")) == nullptr) state.SkipWithError("the scheme was not found");
}
BENCHMARK(BM_ApplyDefaultColors)->Unit(benchmark::kMicrosecond);

}  // namespace style_settings_bench
