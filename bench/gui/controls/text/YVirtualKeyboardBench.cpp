// The on-screen keyboard and the selector: building the full keyboard (every panel, 52 keys, the
// masks of its two pictures decompressed); a key's press and release routed through a shown native
// window of the headless system until the deferred click has typed its character, beside the
// edit's InsertChar alone (what the click ends in); and the content paint of a selector of 64
// cells in rows of eight with one selected and one hovered.
#include <benchmark/benchmark.h>

#include <string>

#include "gui/controls/YControlInputBenchSupport.h"
#include "core/font/YFont.h"
#include "core/image/YBitmap.h"
#include "gui/controls/text/YEdit.h"
#include "gui/controls/text/YVirtualKeyboard.h"
#include "gui/controls/values/YSelector.h"
#include "gui/drawers/software/YDrawerToYBitmap.h"
#include "gui/style/YStyle.h"
#include "support/YRobotoTestFont.h"

namespace {

// Roboto for every font; the selector colour's alpha and the gradient step of a full style.
class KeyboardBenchStyle final : public YStyle {
 public:
  explicit KeyboardBenchStyle(YFont& font) : font_(font) {}
  YFont* GetFont(int32_t, const YControl*) override { return &font_; }
  YColor GetColor(int32_t number, const YControl*, uint8_t) override { return number == 1 ? 0xFF202020u : 0xFFE0E0E0u; }
  int32_t GetMetric(int32_t number) override {
    if (number == kMetricValueButtonAlpha) return 200;
    if (number == YSelector::kMetricSelectorGradient) return 40;
    return YStyle::GetMetric(number);
  }

 private:
  YFont& font_;
};

// The typing resets the text before it grows long: every loop inserts at the end of a short text.
constexpr int32_t kMaxTypedLength = 256;

void BM_VirtualKeyboardBuildFull(benchmark::State& state) {
  YRobotoTestFont roboto(-13.0);
  KeyboardBenchStyle style(roboto.font);
  bench_gui::YShownBenchWindow bench("Keys", {480, 240});
  bench.module.SetGlobalStyle(&style);
  for (auto _ : state) {
    auto* keyboard = new YVirtualKeyboard(bench.window.get(), YString("Keyboard"), nullptr, true);
    benchmark::DoNotOptimize(keyboard);
    delete keyboard;
  }
  state.SetItemsProcessed(state.iterations());
  bench.Close();
  bench.module.SetGlobalStyle(nullptr);
}
BENCHMARK(BM_VirtualKeyboardBuildFull);

struct YKeyboardTypingBench {
  YKeyboardTypingBench() : style(roboto.font) {
    bench.module.SetGlobalStyle(&style);
    edit = new YEdit(bench.window.get(), YString("Field"), YString(), false);
    edit->SetPosition({0, 0});
    edit->SetSize({480, 20});
    keyboard = edit->CreateKeyboard(bench.window.get());
    keyboard->SetPosition({0, 30});
    keyboard->SetSize({480, 200});
    bench.Show();
  }
  ~YKeyboardTypingBench() {
    bench.Close();
    bench.module.SetGlobalStyle(nullptr);
  }
  // The centre of the key of ch in window coordinates (0, 0 when there is none).
  YPoint KeyCentre(char16_t ch) const { return Find(*keyboard, ch); }
  static YPoint Find(YControl& root, char16_t ch) {
    const auto* code = dynamic_cast<const YTaggedNumber*>(root.GetTaggedValue(YVirtualKeyboard::kCodeTag));
    if (code != nullptr && code->GetValue() == ch && root.GetSize().width > 0) {
      const YPoint origin = root.GetWindowOrigin();
      return {origin.x + root.GetSize().width / 2, origin.y + root.GetSize().height / 2};
    }
    for (YControl* child : root.GetChildren())
      if (const YPoint found = Find(*child, ch); found.x != 0 || found.y != 0) return found;
    return {};
  }
  void KeepShort() {
    if (edit->GetText().Length() >= kMaxTypedLength) edit->SetText(YString());
  }

  YRobotoTestFont roboto{-13.0};
  KeyboardBenchStyle style;
  bench_gui::YShownBenchWindow bench{"Typing", {480, 240}};
  YEdit* edit = nullptr;
  YVirtualKeyboard* keyboard = nullptr;
};

void BM_VirtualKeyboardKeyClickUntilTyped(benchmark::State& state) {
  YKeyboardTypingBench typing;
  const YPoint q = typing.KeyCentre(u'Q');
  typing.bench.Hover(q);
  int64_t typed = 0;
  for (auto _ : state) {
    const int32_t before = typing.edit->GetText().Length();
    typing.bench.PressAndRelease(q);
    GetDeferredCallQueue().Flush();  // the click, then the change it posts (the window manager's tick)
    GetDeferredCallQueue().Flush();
    typed += typing.edit->GetText().Length() - before;
    typing.KeepShort();
    typing.bench.PumpNowAndThen();
  }
  if (typed < state.iterations() - state.iterations() / kMaxTypedLength - 1)
    state.SkipWithError("not every click typed its key");
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_VirtualKeyboardKeyClickUntilTyped);

void BM_VirtualKeyboardInsertCharAlone(benchmark::State& state) {
  YKeyboardTypingBench typing;
  for (auto _ : state) {
    typing.edit->InsertChar(u'q');
    GetDeferredCallQueue().Flush();  // the change event it posts, as the click's loop runs it
    typing.KeepShort();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_VirtualKeyboardInsertCharAlone);

void BM_SelectorPaintContent64(benchmark::State& state) {
  YRobotoTestFont roboto(-13.0);
  KeyboardBenchStyle style(roboto.font);
  bench_gui::YShownBenchWindow bench("Selector", {480, 240});
  bench.module.SetGlobalStyle(&style);
  auto* selector = new YSelector(bench.window.get(), YString("Cells"), nullptr, false, false);
  for (int32_t i = 0; i < 64; ++i) selector->AddItem(YCaptionRef(YString(std::to_string(i).c_str()), 24));
  selector->SetVerticalMode(true);
  selector->SetColumns(8);
  selector->SetSelected(9, false);
  selector->SetSelectionFrameKind(1);
  selector->SetPosition({0, 0});
  selector->SetSize({480, 240});
  bench.Show();
  // The pointer over a cell, told to the selector's own handler.
  YInputEvent move = bench.At(YInputEvent::kMove, {100, 100});
  selector->HandleEvent(move);
  YBitmap target(YSize{480, 240});
  YDrawerToYBitmap drawer(target);
  drawer.SetStyle(&style);
  drawer.SetPaintedControl(selector);
  if (selector->GetItem(63).rectangle.IsEmpty() || selector->GetHoverItem() < 0)
    state.SkipWithError("the cells are not laid out or none is hovered");
  for (auto _ : state) {
    selector->PaintContent(drawer);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 64);
  bench.Close();
  bench.module.SetGlobalStyle(nullptr);
}
BENCHMARK(BM_SelectorPaintContent64);

}  // namespace
