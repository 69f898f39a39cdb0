// The plug-in window's two per-resize costs: the appearance update placing 70 controls ("allocations"
// must be 0 in the steady state) and the background's paint of a 1948 x 1250 picture into a
// 974 x 625 window beside one bare StretchBlt of the picture into the same rectangle (goal: within
// 1.1 times; "ratio" is the paint's time over the blit's, both timed in the same iterations).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "YBenchAllocations.h"
#include "core/image/YBitmap.h"
#include "core/image/YColorAdjustment.h"
#include "core/image/YImageEntry.h"
#include "core/system/YImageRegistry.h"
#include "editor/window/YPluginWindow.h"
#include "gui/drawers/software/YBlitOperators.h"
#include "gui/drawers/software/YDrawerToYBitmap.h"
#include "gui/system/YWindowsModule.h"

namespace {

using Clock = std::chrono::steady_clock;

// A window without a plug-in under a windows module, its background registered as "plugin".
class PluginWindowBenchWorld {
 public:
  PluginWindowBenchWorld(int32_t width, int32_t height) {
    auto* entry = new YImageEntry();
    entry->bitmap.SetSize(width, height);
    for (int64_t i = 0; i < int64_t{width} * height; ++i)
      entry->bitmap.Pixels()[i] = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u >> 8);
    entry->loaded = true;
    registry_.Add(YString("plugin"), entry);
    picture_ = &entry->bitmap;
    window_ = std::make_unique<YPluginWindow>(&module_.GetRootControl(), YString("Editor"), nullptr, false);
    window_->SetFlag(YControlFlag::AutoSaveState, false);
    LoadSkinImage(window_->background, YString("plugin"), &registry_, YColorAdjustment(), YString());
    window_->SetScale({0.5, 0.5});
  }

  YImageRegistry registry_;
  YWindowsModule module_;
  std::unique_ptr<YPluginWindow> window_;
  const YBitmap* picture_ = nullptr;
};

// A control with a look scale, as the skinned controls carry one.
class ScaledControl : public YControl {
 public:
  explicit ScaledControl(YControl* parent) : YControl(parent, YString("Control")) {}
  YPointF lookScale{1.0, 1.0};
};

void BM_PluginWindowUpdateAppearance70Placements(benchmark::State& state) {
  PluginWindowBenchWorld world(1948, 1250);
  for (int32_t i = 0; i < 70; ++i) {
    auto* control = new ScaledControl(world.window_.get());
    const int32_t x = (i % 10) * 190;
    const int32_t y = (i / 10) * 170;
    world.window_->AddPlacement(control, &control->lookScale, {x, y, x + 79, y + 79});
  }
  world.window_->SetSize({974, 625});
  world.window_->UpdateAppearance();
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) {
    world.window_->UpdateAppearance();
    benchmark::ClobberMemory();
  }
  ReportAllocations(state, before);
}
BENCHMARK(BM_PluginWindowUpdateAppearance70Placements)->Unit(benchmark::kMicrosecond);

void BM_PluginWindowPaintBesideStretchBlt(benchmark::State& state) {
  PluginWindowBenchWorld world(1948, 1250);
  world.window_->SetSize({974, 625});
  world.window_->UpdateAppearance();
  YBitmap target(YSize{974, 625});
  YDrawerToYBitmap drawer(target);
  const YRect content = world.window_->GetContentRect();
  const YRect whole{0, 0, world.picture_->Width() - 1, world.picture_->Height() - 1};
  world.window_->PaintContent(drawer);  // the half-size variant is made once
  double paintSeconds = 0.0, blitSeconds = 0.0;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    world.window_->PaintContent(drawer);
    const Clock::time_point middle = Clock::now();
    drawer.StretchBlt(content, world.picture_, whole, 255, kDrawCopy);
    const Clock::time_point end = Clock::now();
    paintSeconds += std::chrono::duration<double>(middle - start).count();
    blitSeconds += std::chrono::duration<double>(end - middle).count();
    benchmark::ClobberMemory();
  }
  const double iterations = static_cast<double>(state.iterations());
  state.counters["paint_ms"] = paintSeconds / iterations * 1e3;
  state.counters["stretchblt_ms"] = blitSeconds / iterations * 1e3;
  state.counters["ratio"] = paintSeconds / blitSeconds;
}
BENCHMARK(BM_PluginWindowPaintBesideStretchBlt)->Unit(benchmark::kMillisecond);

}  // namespace
