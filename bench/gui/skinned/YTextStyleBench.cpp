// Skinned text and picture costs: the text style's UpdateFont at an unchanged scale (it runs in every
// paint of every skinned text; it must allocate nothing), TransformText of "1.50 dB" with every
// transform on, and a skinned image's paint of a 200 x 100 picture beside a bare StretchBlt of the
// same picture into the same drawer (goal: within 1.1 times; "ratio" is the paint's time over the
// blit's, both timed in the same iterations).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "YBenchAllocations.h"
#include "core/font/YFontEngine.h"
#include "core/image/YBitmap.h"
#include "core/image/YImageEntry.h"
#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YImageRegistry.h"
#include "gui/drawers/software/YDrawerToYBitmap.h"
#include "gui/skinned/YSkinnedImage.h"
#include "gui/skinned/YTextStyle.h"
#include "gui/system/YWindowsModule.h"
#include "support/YTempDataFolders.h"

namespace {

// Data folders whose global font folder holds Roboto Regular, and the font engine started.
class TextStyleBenchFonts {
 public:
  TextStyleBenchFonts() {
    const std::filesystem::path fonts = std::filesystem::path(folders_.dir) / "common" / "Fonts";
    std::filesystem::create_directories(fonts);
    std::filesystem::copy_file(std::string(CORVANE_ROBOTO_DIR) + "/Roboto-Regular.ttf", fonts / "Roboto-Regular.ttf");
    YFontEngineStart();
  }
  ~TextStyleBenchFonts() { YFontEngineRelease(); }

 private:
  test_support::YTempDataFolders folders_;
};

void BM_TextStyleUpdateFontUnchanged(benchmark::State& state) {
  TextStyleBenchFonts fonts;
  {
    YTextStyle style;
    style.letterSpacing = 0.5;
    style.verticalShift = 1;
    style.verticalSpace = 2;
    const YPointF scale{1.25, 1.25};
    style.UpdateFont(scale);
    const int64_t before = BenchAllocationCount();
    for (auto _ : state) {
      style.UpdateFont(scale);
      benchmark::DoNotOptimize(style.font.letterSpacing);
    }
    ReportAllocations(state, before);
    if (style.GetSelectCount() != 1) state.SkipWithError("the font was selected again");
  }
}
BENCHMARK(BM_TextStyleUpdateFontUnchanged);

void BM_TextStyleTransformText(benchmark::State& state) {
  YTextStyle style;
  style.upperCase = 1;
  style.spaceIsNewline = 1;
  style.removeUnits = 1;
  style.removeDecimals = 1;
  const YString value("1.50 dB");
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) {
    YString text = value;
    benchmark::DoNotOptimize(style.TransformText(text).Length());
  }
  ReportAllocations(state, before);
}
BENCHMARK(BM_TextStyleTransformText);

// A window holding one skinned image of a 200 x 100 picture, painted into a bitmap of its size.
class SkinnedImageBenchWorld {
 public:
  SkinnedImageBenchWorld() : target_(YSize{200, 100}), drawer_(target_) {
    auto* entry = new YImageEntry();
    entry->bitmap.SetSize(200, 100);
    for (int32_t i = 0; i < 200 * 100; ++i) entry->bitmap.Pixels()[i] = 0x80000000u | static_cast<uint32_t>(i * 2654435761u >> 8);
    entry->loaded = true;
    registry_.Add(YString("Meter"), entry);
    picture_ = &entry->bitmap;
    window_ = std::make_unique<YControl>(&module_.GetRootControl(), YString("Window"));
    window_->SetFlag(YControlFlag::AutoSaveState, false);
    window_->SetSize({200, 100});
    YXMLItem element(YString("control"));
    element.SetAttribute(YHashedName(YString("image")), YVariant(YString("Meter")));
    element.SetAttribute(YHashedName(YString("alpha")), YVariant(YString("200")));
    image_ = new YSkinnedImage(window_.get(), YString("Picture"));
    image_->ReadLook(element, &registry_);
  }
  ~SkinnedImageBenchWorld() { window_.reset(); }

  YImageRegistry registry_;
  YWindowsModule module_;
  YBitmap target_;
  YDrawerToYBitmap drawer_;
  std::unique_ptr<YControl> window_;
  YSkinnedImage* image_ = nullptr;
  const YBitmap* picture_ = nullptr;
};

void BM_SkinnedImagePaintBesideStretchBlt(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  SkinnedImageBenchWorld world;
  const YRect whole{0, 0, 199, 99};
  const auto alpha = static_cast<uint8_t>(((200 + 1) * 255) >> 8);
  world.image_->PaintFrame(world.drawer_);
  double paintSeconds = 0.0;
  double blitSeconds = 0.0;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    benchmark::DoNotOptimize(world.image_->PaintFrame(world.drawer_));
    const Clock::time_point middle = Clock::now();
    world.drawer_.StretchBlt(whole, world.picture_, whole, alpha, kDrawAlphaBlend);
    const Clock::time_point end = Clock::now();
    paintSeconds += std::chrono::duration<double>(middle - start).count();
    blitSeconds += std::chrono::duration<double>(end - middle).count();
    benchmark::ClobberMemory();
  }
  const double iterations = static_cast<double>(state.iterations());
  state.counters["paint_us"] = paintSeconds / iterations * 1e6;
  state.counters["blit_us"] = blitSeconds / iterations * 1e6;
  state.counters["ratio"] = paintSeconds / blitSeconds;
}
BENCHMARK(BM_SkinnedImagePaintBesideStretchBlt);

}  // namespace
