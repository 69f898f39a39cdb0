// The style settings window: one Apply (the settings built, the style file read again and the style
// rebuilt by Refresh) beside the style's own ApplySettings and Load of the same file, its reference;
// and building the window over a styles folder of 20 style files. Milliseconds.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "core/font/YFontEngine.h"
#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "gui/style/YStyleSettingsWindow.h"
#include "gui/style/YTexturedStyle.h"

namespace style_settings_window_bench {

// A styles folder of count copies of the build's test style ("Style00.ystyle" ... and "Neon"),
// removed when the process ends.
class StylesFolder {
 public:
  explicit StylesFolder(int32_t count) {
    char pattern[] = "/tmp/corvane-styles-XXXXXX";
    if (mkdtemp(pattern) == nullptr) std::abort();
    folder_ = pattern;
    const std::string source = std::string(CORVANE_STYLE_DATA_DIR) + "/test.ystyle";
    std::filesystem::copy_file(source, folder_ + "/Neon.ystyle");
    for (int32_t i = 1; i < count; ++i)
      std::filesystem::copy_file(source, folder_ + "/Style" + std::to_string(100 + i).substr(1) + ".ystyle");
  }
  ~StylesFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  // A style loaded from "Neon" here.
  void LoadStyle(YTexturedStyle& style) const {
    style.SetStylesFolder(YString::FromUTF8(folder_));
    YXMLItem settings;
    NeonSettings(settings);
    style.ApplySettings(settings);
    style.Load(nullptr);
  }
  static void NeonSettings(YXMLItem& settings) {
    settings.SetName(YString("StyleConfiguration"));
    settings.SetAttribute(YHashedName(YString("Style")), YVariant(YString("Neon")));
  }

 private:
  std::string folder_;
};

void StartFonts() {
  static const bool engine = (YFontEngineStart(), true);
  (void)engine;
}

void BM_StyleFileReload(benchmark::State& state) {
  StartFonts();
  const StylesFolder folder(20);
  YTexturedStyle style;
  folder.LoadStyle(style);
  YXMLItem settings;
  StylesFolder::NeonSettings(settings);
  for (auto _ : state) {
    style.ApplySettings(settings);
    style.Load(nullptr);
    benchmark::DoNotOptimize(style.GetResizeFactor());
  }
  state.SetLabel("reference: ApplySettings and Load");
}
BENCHMARK(BM_StyleFileReload)->Unit(benchmark::kMillisecond);

void BM_StyleSettingsWindowApply(benchmark::State& state) {
  StartFonts();
  const StylesFolder folder(20);
  YTexturedStyle style;
  folder.LoadStyle(style);
  YStyleSettingsWindow window(nullptr, style);
  for (auto _ : state) {
    window.Apply(false, false);
    benchmark::DoNotOptimize(style.GetResizeFactor());
  }
  state.SetLabel("Apply with Refresh");
}
BENCHMARK(BM_StyleSettingsWindowApply)->Unit(benchmark::kMillisecond);

void BM_StyleSettingsWindowBuild(benchmark::State& state) {
  StartFonts();
  const StylesFolder folder(20);
  YTexturedStyle style;
  folder.LoadStyle(style);
  for (auto _ : state) {
    auto window = std::make_unique<YStyleSettingsWindow>(nullptr, style);
    benchmark::DoNotOptimize(window->GetStyleNames().Count());
  }
  state.SetLabel("20 style names");
}
BENCHMARK(BM_StyleSettingsWindowBuild)->Unit(benchmark::kMillisecond);

}  // namespace style_settings_window_bench
