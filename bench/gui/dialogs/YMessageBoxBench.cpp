// The error box on the headless window system: built, shown modally, answered by the event
// source's script (Enter on the box, through the back end's input) and destroyed; next to the same
// cycle for a plain window with one static and one default button, the reference of the ratio.
#include <benchmark/benchmark.h>

#include <memory>

#include "core/font/YFont.h"
#include "core/threads/YDeferredCallQueue.h"
#include "gui/controls/buttons/YButton.h"
#include "gui/controls/captions/YStatic.h"
#include "gui/dialogs/YMessageBox.h"
#include "gui/layout/YSideLayout.h"
#include "gui/style/YStyle.h"
#include "gui/system/YHeadlessWindowBackEnd.h"
#include "gui/system/YMessageQueue.h"
#include "gui/system/YWindowMessages.h"
#include "gui/system/YWindowSystemModel.h"
#include "gui/system/YWindows.h"
#include "gui/system/YWindowsModule.h"
#include "platform/gui/YPlatformEventSource.h"
#include "support/YRobotoTestFont.h"

namespace {

// One Roboto font for every number, the base's metrics and no pictures.
class MessageBoxBenchStyle final : public YStyle {
 public:
  explicit MessageBoxBenchStyle(YFont& font) : font_(font) {}
  YFont* GetFont(int32_t, const YControl*) override { return &font_; }

 private:
  YFont& font_;
};

class MessageBoxBenchWorld {
 public:
  MessageBoxBenchWorld() : style_(roboto_.font) {
    system_.RegisterWindowClass(nullptr);
    YWindows::Get()->SetWindowSystem(&system_);
    module_.SetGlobalStyle(&style_);
    YMessageQueue::ForCurrentThread().SetEventSource(source_);
  }
  ~MessageBoxBenchWorld() {
    YMessageQueue::ForCurrentThread().SetEventSource(nullptr);
    GetDeferredCallQueue().Flush();
    module_.SetGlobalStyle(nullptr);
  }
  YControl& Root() noexcept { return module_.GetRootControl(); }

  // The next wait of a modal loop presses and releases Enter in the newest window.
  void AnswerWithEnter() {
    source_->AddStep([this] {
      YControl* window = YWindows::Get()->GetRegisteredWindows().back();
      const YWindowHandle handle = system_.GetNativeHandle(*window);
      backEnd_.InjectKey(handle, kVkReturn, true);
      backEnd_.InjectKey(handle, kVkReturn, false);
    });
  }

 private:
  YRobotoTestFont roboto_{-13.0};
  MessageBoxBenchStyle style_;
  YHeadlessWindowBackEnd backEnd_;
  YWindowSystemModel system_{backEnd_};
  YWindowsModule module_;
  std::shared_ptr<YPlatformHeadlessEventSource> source_ = std::make_shared<YPlatformHeadlessEventSource>();
};

const YString& Body() {
  static const YString text("The preset file could not be read: it is damaged or was written by a newer version.");
  return text;
}

void BM_MessageBoxErrorCycle(benchmark::State& state) {
  MessageBoxBenchWorld world;
  for (auto _ : state) {
    world.AnswerWithEnter();
    ShowErrorMessage(world.Root(), YCaptionRef(Body(), 8));
  }
  state.SetLabel("build, show, answer, destroy");
}
BENCHMARK(BM_MessageBoxErrorCycle)->Unit(benchmark::kMicrosecond);

// The reference: a window with the same static and button made by hand, without the box's
// measuring, cursor guard and icon.
constexpr int32_t kBoxWidth = 560;  // about the box's: the body's natural width
void BM_MessageBoxPlainWindowCycle(benchmark::State& state) {
  MessageBoxBenchWorld world;
  for (auto _ : state) {
    auto window = std::make_unique<YControl>(&world.Root(), YString());
    window->InitWindow(nullptr, YString("Error"), true, {}, {}, false);
    window->SetFlag(YControlFlag::AutoSaveState, false);
    window->SetFlag(YControlFlag::AutoMinimumWidth, true);
    window->SetFlag(YControlFlag::AutoMinimumHeight, true);
    auto* row = new YSideLayout(*window, YSideLayout::kBottom);
    auto* button = new YButton(window.get(), YString("Button0"), YCaptionRef(YString("Close"), 24));
    button->SetModalValue(1);
    row->AddControlNoSpace(*button);
    // The same paragraph in a static that wraps it, in a window of the box's width.
    auto* body = new YStatic(window.get(), YString("Info"), YCaptionRef(Body(), 8), true);
    body->SetFlag(YControlFlag::SingleLineCaption, false);
    body->SetFlag(YControlFlag::PlasticAdaptSize, true);
    body->SetFlag(YControlFlag::AutoMinimumWidth, true);
    body->SetFlag(YControlFlag::AutoMinimumHeight, true);
    body->SetFlag(YControlFlag::LayoutSaveRatioX, false);
    body->SetFlag(YControlFlag::LayoutSaveRatioY, false);
    body->SetLayoutBorder({10, 10});
    window->SetClientControl(body);
    window->SetSize({kBoxWidth, window->GetSize().height});
    button->MakeDefaultButton();
    button->SetFocus();
    window->SetFlag(YControlFlag::SizesDetected, false);
    world.AnswerWithEnter();
    benchmark::DoNotOptimize(window->ShowModal());
  }
  state.SetLabel("build, show, answer, destroy");
}
BENCHMARK(BM_MessageBoxPlainWindowCycle)->Unit(benchmark::kMicrosecond);

}  // namespace
