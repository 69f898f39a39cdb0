// The one-line text-entry dialog on the headless window system: built (window, editor, on-screen
// keyboard, panel, "Ok" and "Cancel") and destroyed; next to the on-screen keyboard alone built
// into a plain registered window and destroyed, the reference of the ratio (goal: within 1.5x).
#include <benchmark/benchmark.h>

#include <memory>

#include "core/font/YFont.h"
#include "core/threads/YDeferredCallQueue.h"
#include "gui/controls/text/YVirtualKeyboard.h"
#include "gui/dialogs/YEditDialog.h"
#include "gui/style/YStyle.h"
#include "gui/system/YHeadlessWindowBackEnd.h"
#include "gui/system/YWindowSystemModel.h"
#include "gui/system/YWindows.h"
#include "gui/system/YWindowsModule.h"
#include "support/YRobotoTestFont.h"

namespace {

class EditDialogBenchStyle final : public YStyle {
 public:
  explicit EditDialogBenchStyle(YFont& font) : font_(font) {}
  YFont* GetFont(int32_t, const YControl*) override { return &font_; }

 private:
  YFont& font_;
};

class EditDialogBenchWorld {
 public:
  EditDialogBenchWorld() : style_(roboto_.font) {
    system_.RegisterWindowClass(nullptr);
    YWindows::Get()->SetWindowSystem(&system_);
    module_.SetGlobalStyle(&style_);
  }
  ~EditDialogBenchWorld() {
    GetDeferredCallQueue().Flush();
    module_.SetGlobalStyle(nullptr);
  }
  YControl& Root() noexcept { return module_.GetRootControl(); }

 private:
  YRobotoTestFont roboto_{-13.0};
  EditDialogBenchStyle style_;
  YHeadlessWindowBackEnd backEnd_;
  YWindowSystemModel system_{backEnd_};
  YWindowsModule module_;
};

void BM_EditDialogBuildAndDestroy(benchmark::State& state) {
  EditDialogBenchWorld world;
  const YString title("Enter the name of the new preset");
  const YString text("Warm Vocal");
  for (auto _ : state) {
    YEditDialog dialog(&world.Root(), YString("EditDialog"), title, text, true, nullptr, false,
                       YEditDialog::kFormOneLine, false);
    benchmark::DoNotOptimize(dialog.GetKeyboard());
  }
}
BENCHMARK(BM_EditDialogBuildAndDestroy)->Unit(benchmark::kMicrosecond);

// The reference: a plain window holding only the keyboard.
void BM_KeyboardInPlainWindowBuildAndDestroy(benchmark::State& state) {
  EditDialogBenchWorld world;
  const YString title("Enter the name of the new preset");
  for (auto _ : state) {
    YControl window(&world.Root(), YString("Plain"));
    window.InitWindow(nullptr, title, true, {}, {}, false);
    auto* keys = new YVirtualKeyboard(&window, YString("Keyboard"), nullptr, false);
    window.SetClientControl(keys);
    benchmark::DoNotOptimize(keys);
  }
}
BENCHMARK(BM_KeyboardInPlainWindowBuildAndDestroy)->Unit(benchmark::kMicrosecond);

}  // namespace
