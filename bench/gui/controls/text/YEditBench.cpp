// The edit: the line layout of 100 KB of prose wrapped at 300 pixels and cut at its newlines only,
// and typing one character at the end of a 10,000-unit multi-line text (the insert, the new layout
// and scrolling the cursor into view).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "core/font/YFont.h"
#include "gui/controls/text/YEdit.h"
#include "gui/style/YStyle.h"
#include "gui/system/YWindowsModule.h"
#include "support/YRobotoTestFont.h"

namespace {

class EditBenchStyle final : public YStyle {
 public:
  explicit EditBenchStyle(YFont& font) : font_(font) {}
  YFont* GetFont(int32_t, const YControl*) override { return &font_; }

 private:
  YFont& font_;
};

// An edit whose text rectangle is 300 pixels wide and 400 high, whatever the layout gave it.
class BenchEdit final : public YEdit {
 public:
  using YEdit::YEdit;
  YRect GetTextRect(const YRect&) override { return {0, 0, 299, 399}; }
};

// Prose of words from 1 to 9 letters, a paragraph break about every 600 units.
std::string Prose(size_t length) {
  std::string text;
  text.reserve(length);
  uint32_t seed = 12345;
  while (text.size() < length) {
    seed = seed * 1664525u + 1013904223u;
    text.append(1 + (seed >> 28) % 9, static_cast<char>('a' + (seed >> 8) % 26));
    text += (seed >> 16) % 100 == 0 ? '\n' : ' ';
  }
  text.resize(length);
  return text;
}

class EditBenchWorld {
 public:
  explicit EditBenchWorld(size_t length) : style_(roboto_.font) {
    module_.SetGlobalStyle(&style_);
    window_ = std::make_unique<YControl>(&module_.GetRootControl(), YString("Window"));
    window_->SetFlag(YControlFlag::AutoSaveState, false);
    text_ = YString(Prose(length).c_str());
    edit_ = new BenchEdit(window_.get(), YString("Edit"), text_, false);
    edit_->SetMultiLine(true);
  }
  ~EditBenchWorld() {
    window_.reset();
    module_.SetGlobalStyle(nullptr);
  }
  YEdit& Edit() noexcept { return *edit_; }
  const YString& Text() const noexcept { return text_; }

 private:
  YRobotoTestFont roboto_{-13.0};
  EditBenchStyle style_;
  YWindowsModule module_;
  std::unique_ptr<YControl> window_;
  YString text_;
  YEdit* edit_ = nullptr;
};

void BM_EditLayoutLines100K(benchmark::State& state) {
  EditBenchWorld world(100000);
  YEdit& edit = world.Edit();
  edit.SetWrapLines(state.range(0) != 0);
  for (auto _ : state) {
    edit.LayoutLines();
    benchmark::DoNotOptimize(edit.GetLines().data());
  }
  state.counters["lines"] = static_cast<double>(edit.GetLines().size());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 100000 * 2);
}
BENCHMARK(BM_EditLayoutLines100K)->ArgName("wrapped")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_EditTypeAtTheEnd10000(benchmark::State& state) {
  EditBenchWorld world(10000);
  YEdit& edit = world.Edit();
  edit.SetWrapLines(state.range(0) != 0);
  edit.LayoutLines();
  edit.SetCursorPos(world.Text().Length());
  int32_t typed = 0;
  for (auto _ : state) {
    edit.InsertChar(u'x');
    // The text stays near 10,000 units: every 100 characters it is set back.
    if (++typed == 100) {
      state.PauseTiming();
      edit.SetText(world.Text());
      edit.SetCursorPos(world.Text().Length());
      typed = 0;
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_EditTypeAtTheEnd10000)->ArgName("wrapped")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace
