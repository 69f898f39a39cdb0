// Caption control costs: the minimum content size and the content paint of a control showing a
// 20-character caption, next to the caption's own GetSize and Paint through the same kind of drawer
// (goal: within 1.2 times); and one frame of a value control's content (the bar and the value
// text rebuilt from its setting), with its allocations per frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "YBenchAllocations.h"
#include "core/font/YFont.h"
#include "core/image/YBitmap.h"
#include "gui/controls/captions/YCaptionControl.h"
#include "gui/controls/values/YParameterControl.h"
#include "gui/drawers/software/YDrawerToYBitmap.h"
#include "gui/style/YStyle.h"
#include "gui/system/YWindowsModule.h"
#include "model/parameters/YSetting.h"
#include "support/YRobotoTestFont.h"

namespace {

// One Roboto font for every number, fixed colours, the base's metrics.
class CaptionControlBenchStyle final : public YStyle {
 public:
  // Only a reference is kept, so the font must outlive the style. The world below ensures it by
  // declaring roboto_ ahead of style_.
  explicit CaptionControlBenchStyle(YFont& font) : font_(font) {}
  YFont* GetFont(int32_t, const YControl*) override { return &font_; }
  YColor GetColor(int32_t number, const YControl*, uint8_t) override { return number == 1 ? 0xFF3060C0u : 0xFFE0E0E0u; }

 private:
  YFont& font_;
};

// Member order matters here. The font comes before the style, each bitmap before the drawer built
// on it, and the style before the module that is handed its address, so on destruction the module
// goes while the style still exists.
class CaptionControlBenchWorld {
 public:
  static constexpr const char* kText = "Output gain (dB) 12x";  // 20 characters

  CaptionControlBenchWorld() : style_(roboto_.font), target_(YSize{200, 40}), drawer_(target_), measuring_(empty_) {
    module_.SetGlobalStyle(&style_);
    window_ = std::make_unique<YControl>(&module_.GetRootControl(), YString("Window"));
    window_->SetFlag(YControlFlag::AutoSaveState, false);
    window_->SetSize({200, 80});
    caption_ = new YCaptionControl(window_.get(), YString("Caption"), YCaptionRef(YString(kText), kTextAlignVCenter));
    caption_->SetControlType(0);
    caption_->SetSize({200, 40});
    // The setting works on gain_ through its address, so gain_ is declared before it. On a linear
    // scale fraction 0.5 of -24 to 24 is 0, while the gain of 6 sits at 30 / 48 = 0.625, so value
    // and reference differ.
    value_ = std::make_unique<YValueSetting>(&gain_, -24.0, 24.0);
    value_->SetReferenceFraction(0.5);
    parameter_ = new YParameterControl(window_.get(), YString("Gain"), value_.get(), false);
    parameter_->SetControlType(0);
    parameter_->SetValueBarAlpha(255);
    // The two controls fill the 200 x 80 window without overlapping: the caption takes rows 0 to
    // 39, this one rows 40 to 79.
    parameter_->SetPosition({0, 40});
    parameter_->SetSize({200, 40});
    window_->RecalculateWindowLayout();
    // The benchmarks call PaintContent and GetSize directly, outside any window paint, so the
    // drawers must be told their style and painted control by hand.
    for (YDrawerToYBitmap* drawer : {&drawer_, &measuring_}) drawer->SetStyle(&style_);
    drawer_.SetPaintedControl(caption_);
    measuring_.SetPaintedControl(caption_);
  }
  ~CaptionControlBenchWorld() {
    // The window has to go first, since its parameter control was given a bare pointer to the
    // setting. Left to member order, value_ would be destroyed before window_, being declared
    // after it.
    window_.reset();
    value_.reset();
  }

  YRobotoTestFont roboto_{13.0};
  CaptionControlBenchStyle style_;
  YWindowsModule module_;
  YBitmap target_;
  // Never given a size: the drawer on it is used for measuring, not for painting.
  YBitmap empty_;
  YDrawerToYBitmap drawer_;
  YDrawerToYBitmap measuring_;
  std::unique_ptr<YControl> window_;
  YCaptionControl* caption_ = nullptr;
  double gain_ = 6.0;
  std::unique_ptr<YValueSetting> value_;
  YParameterControl* parameter_ = nullptr;
};

void BM_CaptionControlMinimumContentSize(benchmark::State& state) {
  CaptionControlBenchWorld world;
  YSize minimum, preferred;
  // One call ahead of the count keeps allocations made only on first use out of the reported
  // figure.
  world.caption_->GetMinimumContentSize(minimum, preferred);
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) {
    world.caption_->GetMinimumContentSize(minimum, preferred);
    benchmark::DoNotOptimize(minimum);
  }
  ReportAllocations(state, before);
}
BENCHMARK(BM_CaptionControlMinimumContentSize)->Unit(benchmark::kMicrosecond);

void BM_CaptionGetSizeAlone(benchmark::State& state) {
  CaptionControlBenchWorld world;
  // The handle is fetched once, before the count starts, so the loop holds GetSize and not the
  // control's accessor.
  const YCaptionRef caption = world.caption_->GetCaption();
  int32_t w = 0, h = 0;
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) {
    caption.Get().GetSize(caption, world.measuring_, w, h);
    benchmark::DoNotOptimize(w);
    benchmark::DoNotOptimize(h);
  }
  ReportAllocations(state, before);
}
BENCHMARK(BM_CaptionGetSizeAlone)->Unit(benchmark::kMicrosecond);

void BM_CaptionControlPaintContent(benchmark::State& state) {
  CaptionControlBenchWorld world;
  world.caption_->PaintContent(world.drawer_);
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) world.caption_->PaintContent(world.drawer_);
  ReportAllocations(state, before);
}
BENCHMARK(BM_CaptionControlPaintContent)->Unit(benchmark::kMicrosecond);

void BM_CaptionPaintAlone(benchmark::State& state) {
  CaptionControlBenchWorld world;
  const YCaptionRef caption = world.caption_->GetCaption();
  // The corners are inclusive, so 0 to 199 by 0 to 39 is 200 x 40, the size of the caption control
  // whose paint this is compared with.
  const YRect rect{0, 0, 199, 39};
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) caption.Get().Paint(caption, world.drawer_, rect, nullptr, 255);
  ReportAllocations(state, before);
}
BENCHMARK(BM_CaptionPaintAlone)->Unit(benchmark::kMicrosecond);

// One frame of a value control: the caption rebuilt from the setting, the bar, the value text.
void BM_ParameterControlPaintContent(benchmark::State& state) {
  CaptionControlBenchWorld world;
  // The world's constructor left the caption as the painted control. It must be switched before
  // the first paint, or the drawer would still name the caption while the parameter paints.
  world.drawer_.SetPaintedControl(world.parameter_);
  world.parameter_->PaintContent(world.drawer_);
  const int64_t before = BenchAllocationCount();
  // gain_ stays at 6 throughout, so each frame does the work for the same value.
  for (auto _ : state) world.parameter_->PaintContent(world.drawer_);
  ReportAllocations(state, before);
}
BENCHMARK(BM_ParameterControlPaintContent)->Unit(benchmark::kMicrosecond);

}  // namespace
