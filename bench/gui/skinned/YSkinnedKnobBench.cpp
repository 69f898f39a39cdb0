// Skinned knob and value display paints into a software drawer: the knob's Paint of a 51-frame
// 100 x 100 strip beside a bare DrawResizableBitmap of the frame it shows (goal: within 1.2 times;
// "ratio" is the paint's time over the bare draw's, both timed in the same iterations), the knob
// cross-fading two frames, and a value display with its rounded highlight bar and text. The
// "allocations" counter must be 0: after the first paint nothing is allocated.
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
#include "gui/skinned/YSkinnedKnob.h"
#include "gui/skinned/YSkinnedValueDisplay.h"
#include "gui/system/YWindowsModule.h"
#include "model/parameters/YParameter.h"
#include "model/parameters/YSetting.h"
#include "support/YTempDataFolders.h"

namespace {

using Clock = std::chrono::steady_clock;

// A parameter with a fixed value text over a 0 ... 1 setting.
class SkinnedBenchValue : public YParameterInterface {
 public:
  YValueSetting* GetSetting() override { return &setting; }
  YString GetValueText() const override { return text; }
  YValueSetting setting{nullptr, 0.0, 1.0};
  YString text{"-3.5 dB"};
};

// A window of 200 x 120 under a windows module, a 51-frame strip of 100 x 100 frames, a target bitmap
// and Roboto in the data folders' font folder.
class SkinnedKnobBenchWorld {
 public:
  SkinnedKnobBenchWorld() : target_(YSize{200, 120}), drawer_(target_) {
    const std::filesystem::path fonts = std::filesystem::path(folders_.dir) / "common" / "Fonts";
    std::filesystem::create_directories(fonts);
    std::filesystem::copy_file(std::string(CORVANE_ROBOTO_DIR) + "/Roboto-Regular.ttf", fonts / "Roboto-Regular.ttf");
    YFontEngineStart();
    auto* entry = new YImageEntry();
    entry->bitmap.SetSize(100, 5100);
    for (int32_t i = 0; i < 100 * 5100; ++i) entry->bitmap.Pixels()[i] = 0xC0000000u | static_cast<uint32_t>(i * 2654435761u >> 8);
    entry->loaded = true;
    registry_.Add(YString("Dial"), entry);
    strip_ = &entry->bitmap;
    auto* box = new YImageEntry();
    box->bitmap.SetSize(120, 30);
    box->bitmap.Fill(0xFF202428);
    box->loaded = true;
    registry_.Add(YString("Box"), box);
    window_ = std::make_unique<YControl>(&module_.GetRootControl(), YString("Window"));
    window_->SetFlag(YControlFlag::AutoSaveState, false);
    window_->SetSize({200, 120});
  }
  ~SkinnedKnobBenchWorld() {
    window_.reset();
    YFontEngineRelease();
  }
  YSkinnedKnob* Knob(bool blend) {
    YXMLItem element(YString("control"));
    element.SetAttribute(YHashedName(YString("image")), YVariant(YString("Dial")));
    if (blend) element.SetAttribute(YHashedName(YString("blend")), YVariant(YString("1")));
    auto* knob = new YSkinnedKnob(window_.get(), YString("Knob"), &value_.setting);
    knob->ReadLook(element, &registry_);
    return knob;
  }
  YSkinnedValueDisplay* Display() {
    YXMLItem element(YString("control"));
    const char* attributes[][2] = {{"image", "Box"}, {"corner", "3,3"}, {"hl", "1"}, {"hlcolor", "40C0FF60"},
                                   {"hlround", "5"}, {"color", "E0F0FFFF"}, {"fontheight", "14"}};
    for (const auto& a : attributes) element.SetAttribute(YHashedName(YString(a[0])), YVariant(YString(a[1])));
    auto* display = new YSkinnedValueDisplay(window_.get(), YString("Units"), &value_);
    display->ReadLook(element, &registry_);
    return display;
  }

  test_support::YTempDataFolders folders_;
  YImageRegistry registry_;
  YWindowsModule module_;
  YBitmap target_;
  YDrawerToYBitmap drawer_;
  std::unique_ptr<YControl> window_;
  SkinnedBenchValue value_;
  const YBitmap* strip_ = nullptr;
};

void BM_SkinnedKnobPaintBesideResizableBitmap(benchmark::State& state) {
  SkinnedKnobBenchWorld world;
  YSkinnedKnob* knob = world.Knob(false);
  world.value_.setting.SetNormalized(0.5);  // frame 25
  if (knob->GetFrameCount() != 51 || !knob->IsShown()) state.SkipWithError("the knob is not a shown 51-frame strip");
  const YRect whole{0, 0, 99, 99};
  const YRect frame{0, 2500, 99, 2599};
  knob->Paint(world.drawer_);
  double paintSeconds = 0.0, drawSeconds = 0.0;
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    benchmark::DoNotOptimize(knob->Paint(world.drawer_));
    const Clock::time_point middle = Clock::now();
    benchmark::DoNotOptimize(
        world.drawer_.DrawResizableBitmap(whole, world.strip_, frame, 0, 0, 0, 0, 0, 255, kDrawAlphaBlend, 1.0));
    const Clock::time_point end = Clock::now();
    paintSeconds += std::chrono::duration<double>(middle - start).count();
    drawSeconds += std::chrono::duration<double>(end - middle).count();
    benchmark::ClobberMemory();
  }
  ReportAllocations(state, before);
  const double iterations = static_cast<double>(state.iterations());
  state.counters["paint_us"] = paintSeconds / iterations * 1e6;
  state.counters["draw_us"] = drawSeconds / iterations * 1e6;
  state.counters["ratio"] = paintSeconds / drawSeconds;
}
BENCHMARK(BM_SkinnedKnobPaintBesideResizableBitmap);

void BM_SkinnedKnobBlendPaint(benchmark::State& state) {
  SkinnedKnobBenchWorld world;
  YSkinnedKnob* knob = world.Knob(true);
  world.value_.setting.SetNormalized(0.513);  // position 25.65: frames 25 and 26
  knob->Paint(world.drawer_);
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) benchmark::DoNotOptimize(knob->Paint(world.drawer_));
  ReportAllocations(state, before);
}
BENCHMARK(BM_SkinnedKnobBlendPaint);

void BM_SkinnedValueDisplayPaint(benchmark::State& state) {
  SkinnedKnobBenchWorld world;
  YSkinnedValueDisplay* display = world.Display();
  world.value_.setting.SetReferenceFraction(0.5);
  world.value_.setting.SetNormalized(0.85);
  display->Paint(world.drawer_);
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) benchmark::DoNotOptimize(display->Paint(world.drawer_));
  ReportAllocations(state, before);
}
BENCHMARK(BM_SkinnedValueDisplayPaint);

}  // namespace
