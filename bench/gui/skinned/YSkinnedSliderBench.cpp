// Skinned slider and XY pad paints into a software drawer: the slider's Paint of a 40 x 300 fader
// (track and lit track with fixed borders, shadow and thumb placed between pixels) beside the four
// blits alone with the same pictures and rectangles ("ratio" is the paint's time over the blits',
// both timed in the same iterations), and the XY pad's PaintContent (background with fixed
// borders, handle). The "allocations" counter must be 0: after the first paint nothing is
// allocated.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "YBenchAllocations.h"
#include "core/image/YBitmap.h"
#include "core/image/YImageEntry.h"
#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YImageRegistry.h"
#include "gui/drawers/base/YDrawerClipGuard.h"
#include "gui/drawers/software/YDrawerToYBitmap.h"
#include "gui/skinned/YSkinnedSlider.h"
#include "gui/skinned/YSkinnedXYPad.h"
#include "gui/system/YWindowsModule.h"
#include "model/parameters/YSetting.h"

namespace {

using Clock = std::chrono::steady_clock;

// A window under a windows module, the fader's and the pad's pictures and a target bitmap.
class SkinnedSliderBenchWorld {
 public:
  SkinnedSliderBenchWorld() : target_(YSize{200, 320}), drawer_(target_) {
    track_ = Picture("Track", 40, 300, 0xFF303848u);
    lit_ = Picture("Lit", 40, 300, 0xFF30C060u);
    thumb_ = Picture("Thumb", 40, 24, 0xFFE0E0E0u);
    shadow_ = Picture("Shadow", 40, 24, 0x80000000u);
    Picture("Handle", 24, 24, 0xFFF0C020u);
    Picture("Pad", 100, 100, 0xFF203040u);
    window_ = std::make_unique<YControl>(&module_.GetRootControl(), YString("Window"));
    window_->SetFlag(YControlFlag::AutoSaveState, false);
    window_->SetSize({200, 320});
    x_.SetNormalized(0.3);
    y_.SetNormalized(0.6);
  }
  const YBitmap* Picture(const char* name, int32_t width, int32_t height, YColor colour) {
    auto* entry = new YImageEntry();
    entry->bitmap.SetSize(width, height);
    // A mottled picture, so the blits do real blending work.
    for (int32_t i = 0; i < width * height; ++i)
      entry->bitmap.Pixels()[i] = (colour & 0xFFF0F0F0u) | ((static_cast<uint32_t>(i) * 2654435761u >> 28) * 0x010101u);
    entry->loaded = true;
    registry_.Add(YString(name), entry);
    return &entry->bitmap;
  }
  static void Set(YXMLItem& element, const char* (*attributes)[2], int count) {
    for (int i = 0; i < count; ++i)
      element.SetAttribute(YHashedName(YString(attributes[i][0])), YVariant(YString(attributes[i][1])));
  }
  YSkinnedSlider* Fader() {
    YXMLItem element(YString("control"));
    const char* attributes[][2] = {{"image", "Thumb"},        {"imageshadow", "Shadow"}, {"imagebg", "Track"},
                                   {"imagehighlight", "Lit"}, {"size", "40,300"},        {"bgcorner", "4,4"}};
    Set(element, attributes, 6);
    auto* fader = new YSkinnedSlider(window_.get(), YString("Fader"), &x_);
    fader->ReadLook(element, &registry_);
    return fader;
  }
  YSkinnedXYPad* Pad() {
    YXMLItem element(YString("control"));
    const char* attributes[][2] = {{"image", "Handle"}, {"imagebg", "Pad"}, {"corner", "6,6"}, {"size", "160,160"}};
    Set(element, attributes, 4);
    auto* pad = new YSkinnedXYPad(window_.get(), YString("Pad"), &x_, &y_);
    pad->ReadLook(element, &registry_);
    return pad;
  }

  YImageRegistry registry_;
  YWindowsModule module_;
  YBitmap target_;
  YDrawerToYBitmap drawer_;
  std::unique_ptr<YControl> window_;
  YValueSetting x_{nullptr, 0.0, 1.0};
  YValueSetting y_{nullptr, 0.0, 1.0};
  const YBitmap* track_ = nullptr;
  const YBitmap* lit_ = nullptr;
  const YBitmap* thumb_ = nullptr;
  const YBitmap* shadow_ = nullptr;
};

void BM_SkinnedSliderPaintBesideItsBlits(benchmark::State& state) {
  SkinnedSliderBenchWorld world;
  YSkinnedSlider* fader = world.Fader();
  world.x_.SetReferenceFraction(0.0);
  world.x_.SetNormalized(0.37);
  if (!fader->IsShown()) state.SkipWithError("the fader is not shown");
  const YRect whole{0, 0, 39, 299};
  const YRectF thumb = fader->GetThumbRect();
  const YRect lit{0, 188, 39, 299};  // the fill from the origin to the value
  fader->Paint(world.drawer_);
  double paintSeconds = 0.0, blitSeconds = 0.0;
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    benchmark::DoNotOptimize(fader->Paint(world.drawer_));
    const Clock::time_point middle = Clock::now();
    YDrawer& d = world.drawer_;
    benchmark::DoNotOptimize(
        d.DrawResizableBitmap(whole, world.track_, {0, 0, 39, 299}, 4, 4, 0, 0, 0, 255, kDrawAlphaBlend, 1.0));
    {
      YDrawerClipGuard clip(d, lit);
      benchmark::DoNotOptimize(
          d.DrawResizableBitmap(whole, world.lit_, {0, 0, 39, 299}, 4, 4, 0, 0, 0, 255, kDrawAlphaBlend, 1.0));
    }
    d.StretchBltF(thumb.left, thumb.top, thumb.right, thumb.bottom, world.shadow_, {0, 0, 39, 23}, 128,
                  kDrawAlphaBlend);
    d.StretchBltF(thumb.left, thumb.top, thumb.right, thumb.bottom, world.thumb_, {0, 0, 39, 23}, 255,
                  kDrawAlphaBlend);
    const Clock::time_point end = Clock::now();
    paintSeconds += std::chrono::duration<double>(middle - start).count();
    blitSeconds += std::chrono::duration<double>(end - middle).count();
    benchmark::ClobberMemory();
  }
  ReportAllocations(state, before);
  const double iterations = static_cast<double>(state.iterations());
  state.counters["paint_us"] = paintSeconds / iterations * 1e6;
  state.counters["blits_us"] = blitSeconds / iterations * 1e6;
  state.counters["ratio"] = paintSeconds / blitSeconds;
}
BENCHMARK(BM_SkinnedSliderPaintBesideItsBlits);

void BM_SkinnedXYPadPaintContent(benchmark::State& state) {
  SkinnedSliderBenchWorld world;
  YSkinnedXYPad* pad = world.Pad();
  pad->PaintContent(world.drawer_);
  const int64_t before = BenchAllocationCount();
  double seconds = 0.0;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    pad->PaintContent(world.drawer_);
    seconds += std::chrono::duration<double>(Clock::now() - start).count();
    benchmark::ClobberMemory();
  }
  ReportAllocations(state, before);
  state.counters["paint_us"] = seconds / static_cast<double>(state.iterations()) * 1e6;
}
BENCHMARK(BM_SkinnedXYPadPaintContent);

}  // namespace
