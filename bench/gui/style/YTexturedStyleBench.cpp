// The textured style finding its definition: ApplySettings naming "Neon" (the file found, read into
// a resource library and the settings put onto it) beside reading the same file into a resource
// library alone, both in microseconds; and building a scale variant of a style whose definition
// was supplied (shared, not read again: the variant's Load is the cost), in milliseconds.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/font/YFontEngine.h"
#include "core/settings/YResourceLibrary.h"
#include "core/settings/YXMLItem.h"
#include "gui/controls/base/YControl.h"
#include "gui/style/YTexturedStyle.h"
#include "gui/system/YWindowSystem.h"
#include "gui/system/YWindows.h"
#include "gui/system/YWindowsModule.h"

namespace {

// A folder with the build's test style (fonts embedded only) as "Neon.ystyle", for the program's life.
const std::string& StylesFolder() {
  static const std::string folder = [] {
    char pattern[] = "/tmp/corvane-bench-styles-XXXXXX";
    std::string made = mkdtemp(pattern) != nullptr ? pattern : "";
    if (!made.empty()) {
      std::error_code ignored;
      std::filesystem::copy_file(std::string(CORVANE_STYLE_DATA_DIR) + "/test.ystyle", made + "/Neon.ystyle", ignored);
    }
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(StylesFolder(), ignored);
    });
    return made;
  }();
  return folder;
}

void StartFonts() {
  // The fonts are faces of the font engine, which stays started for the program's life.
  static const bool engine = (YFontEngineStart(), true);
  (void)engine;
}

void BM_TexturedApplySettingsFromFile(benchmark::State& state) {
  StartFonts();
  YTexturedStyle style;
  style.SetStylesFolder(YString::FromUTF8(StylesFolder()));
  YXMLItem settings(YString("StyleConfiguration"));
  settings.SetAttribute(YHashedName(YString("Style")), YVariant(YString("Neon")));
  settings.SetAttribute(YHashedName(YString("Resize")), YVariant(YString("1.25")));
  for (auto _ : state) {
    style.ApplySettings(settings);
    benchmark::DoNotOptimize(style.GetDefinition());
  }
  if (style.GetName().ToUTF8() != "Neon") state.SkipWithError("Neon.ystyle was not found");
}
BENCHMARK(BM_TexturedApplySettingsFromFile)->Unit(benchmark::kMicrosecond);

// The reference: the same file into a resource library, nothing else.
void BM_TexturedReadFileIntoLibrary(benchmark::State& state) {
  const YString path = YString::FromUTF8(StylesFolder() + "/Neon.ystyle");
  for (auto _ : state) {
    YResourceLibrary library;
    library.LoadFromFile(path);
    benchmark::DoNotOptimize(library.GetDataSize());
  }
}
BENCHMARK(BM_TexturedReadFileIntoLibrary)->Unit(benchmark::kMicrosecond);

// Every window on a screen of scale 2, the process's screen at 1.
class DoubleScaleScreens : public YWindowSystem {
 public:
  double GetScaleFactor(YControl&) override { return 2.0; }
  double GetSystemScale() const noexcept override { return 1.0; }
};

void BM_TexturedBuildScaleVariant(benchmark::State& state) {
  StartFonts();
  DoubleScaleScreens screens;  // outlives the module, which keeps it attached
  YWindowsModule module;
  YWindows::Get()->SetWindowSystem(&screens);
  auto library = std::make_shared<YResourceLibrary>();
  library->LoadFromFile(YString::FromUTF8(StylesFolder() + "/Neon.ystyle"));
  YTexturedStyle style;
  style.AdoptResources(library);
  YControl window(nullptr, YString("Window"));
  for (auto _ : state) {
    state.PauseTiming();
    style.Load(&module);  // drops the variant of the round before
    state.ResumeTiming();
    benchmark::DoNotOptimize(style.GetStyleForWindow(window));
  }
  if (style.GetVariantCount() != 1) state.SkipWithError("no variant was built");
}
BENCHMARK(BM_TexturedBuildScaleVariant)->Unit(benchmark::kMillisecond);

}  // namespace
