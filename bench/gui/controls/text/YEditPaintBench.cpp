// The edit's content paint: a 10,000-line multi-line edit showing 30 lines next to an edit of 30
// lines only (goal: within 1.3 times, the lines out of view cost nothing); and a single-line edit
// of 10,000 units with the cursor at the end, which scrolls to it while painting (linear in the
// text).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "core/font/YFont.h"
#include "core/image/YBitmap.h"
#include "gui/controls/text/YEdit.h"
#include "gui/drawers/software/YDrawerToYBitmap.h"
#include "gui/style/YStyle.h"
#include "gui/system/YWindowsModule.h"
#include "support/YRobotoTestFont.h"

namespace {

class EditPaintBenchStyle final : public YStyle {
 public:
  explicit EditPaintBenchStyle(YFont& font) : font_(font) {}
  YFont* GetFont(int32_t, const YControl*) override { return &font_; }
  YColor GetColor(int32_t number, const YControl*, uint8_t) override { return number == 1 ? 0xFF202020u : 0xFFE0E0E0u; }

 private:
  YFont& font_;
};

class EditPaintBenchWorld {
 public:
  // A multi-line edit of lines lines of one length, or a single-line edit of units digits.
  EditPaintBenchWorld(bool multiLine, int32_t count) : style_(roboto_.font), target_(YSize{300, 600}), drawer_(target_) {
    module_.SetGlobalStyle(&style_);
    window_ = std::make_unique<YControl>(&module_.GetRootControl(), YString("Window"));
    window_->SetFlag(YControlFlag::AutoSaveState, false);
    window_->SetSize({300, 600});
    std::string text;
    if (multiLine) {
      for (int32_t i = 0; i < count; ++i) text += (i == 0 ? "" : "\n") + std::string("Line of the same length");
    } else {
      for (int32_t i = 0; i < count; ++i) text += static_cast<char>('0' + i % 10);
    }
    edit_ = new YEdit(window_.get(), YString("Edit"), YString(text.c_str()), false);
    edit_->SetMultiLine(multiLine);
    edit_->SetWrapLines(false);
    edit_->SetTextColor(1);
    const int32_t height = roboto_.font.GetFace()->lineHeight;
    edit_->SetSize({280, multiLine ? 30 * height : height});
    window_->RecalculateWindowLayout();
    edit_->LayoutLines();
    drawer_.SetStyle(&style_);
    drawer_.SetPaintedControl(edit_);
  }
  ~EditPaintBenchWorld() {
    window_.reset();
    module_.SetGlobalStyle(nullptr);
  }

  YEdit& Edit() noexcept { return *edit_; }
  YDrawerToYBitmap& Drawer() noexcept { return drawer_; }

 private:
  YRobotoTestFont roboto_{-13.0};
  EditPaintBenchStyle style_;
  YWindowsModule module_;
  std::unique_ptr<YControl> window_;
  YEdit* edit_ = nullptr;
  YBitmap target_;
  YDrawerToYBitmap drawer_;
};

void PaintLines(benchmark::State& state, int32_t lines) {
  EditPaintBenchWorld world(true, lines);
  if (world.Edit().GetVisibleLines() < 30) state.SkipWithError("the edit shows fewer than 30 lines");
  for (auto _ : state) {
    world.Edit().PaintContent(world.Drawer());
    benchmark::ClobberMemory();
  }
}
void BM_EditPaint10000Lines(benchmark::State& state) { PaintLines(state, 10000); }
void BM_EditPaint30Lines(benchmark::State& state) { PaintLines(state, 30); }
BENCHMARK(BM_EditPaint10000Lines)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EditPaint30Lines)->Unit(benchmark::kMicrosecond);

// Each pass starts from offset 0 (the cursor moved home and painted once, untimed), so the scroll
// walks the whole text to the end.
void BM_EditPaintScrollToTheEnd(benchmark::State& state) {
  const int32_t units = static_cast<int32_t>(state.range(0));
  EditPaintBenchWorld world(false, units);
  YEdit& edit = world.Edit();
  for (auto _ : state) {
    state.PauseTiming();
    edit.SetCursorPos(0);
    edit.PaintContent(world.Drawer());
    edit.SetCursorPos(units);
    state.ResumeTiming();
    edit.PaintContent(world.Drawer());
    benchmark::DoNotOptimize(edit.GetHorizontalOffset());
  }
  state.SetComplexityN(units);
}
BENCHMARK(BM_EditPaintScrollToTheEnd)->Arg(2500)->Arg(5000)->Arg(10000)->Unit(benchmark::kMicrosecond)->Complexity();

}  // namespace
