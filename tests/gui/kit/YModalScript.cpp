#include "gui/kit/YModalScript.h"

#include <gtest/gtest.h>

#include "gui/controls/base/YControl.h"
#include "gui/controls/captions/YCaptionControl.h"
#include "gui/system/YMessageQueue.h"
#include "gui/system/YSteppedClock.h"
#include "gui/system/YWindowSystem.h"
#include "gui/system/YWindows.h"

namespace gui_kit {

namespace {
// Longer than the double-click time, so that clicks of two steps stay two single clicks, and many
// GUI timer periods, so that the window is laid out and painted.
constexpr uint32_t kUserPause = 600;
}  // namespace

YModalScript::Step& YModalScript::Step::Type(const std::string& control, const std::string& text) {
  actions_.push_back({Action::kType, control, text});
  return *this;
}

YModalScript::Step& YModalScript::Step::Click(const std::string& control) {
  actions_.push_back({Action::kClick, control, {}});
  return *this;
}

YModalScript::Step& YModalScript::Step::Key(int32_t virtualKey) {
  actions_.push_back({Action::kKey, {}, {}, virtualKey});
  return *this;
}

YModalScript::Step& YModalScript::Step::Close() {
  actions_.push_back({Action::kClose, {}, {}});
  return *this;
}

YModalScript::Step& YModalScript::Step::Expect(std::function<void(YControl& window)> check) {
  checks_.push_back(std::move(check));
  return *this;
}

YModalScript::YModalScript(YHeadlessWindowBackEnd& backEnd) : backEnd_(backEnd) {
  YMessageQueue::ForCurrentThread().SetEventSource(source_);
}

YModalScript::~YModalScript() {
  EXPECT_EQ(GetPendingStepCount(), 0u) << "steps of the modal script were never run";
  YMessageQueue::ForCurrentThread().SetEventSource(nullptr);
}

YModalScript::Step& YModalScript::When(const std::string& window) {
  Step& step = steps_.emplace_back();
  step.window_ = window;
  source_->AddStep([this] { RunNext(); });
  return step;
}

void YModalScript::RunNext() {
  if (next_ >= steps_.size()) return;
  Step& step = steps_[next_];
  if (!step.ticked_) {
    step.ticked_ = true;
    gui_test::gNow += kUserPause;
    source_->AddStep([this] { RunNext(); });  // the second half
    return;
  }
  ++next_;
  Run(step);
  if (next_ == steps_.size()) {
    // The user's pause after the last input: a click delivered at the next tick runs in it.
    ++pauses_;
    source_->AddStep([this] {
      --pauses_;
      gui_test::gNow += kUserPause;
    });
  }
}

YControl* YModalScript::FindShownWindow(const std::string& window) {
  YWindows* windows = YWindows::Get();
  if (windows == nullptr) return nullptr;
  const std::vector<YControl*>& all = windows->GetRegisteredWindows();
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    YControl* w = *it;
    if (!w->HasFlag(YControlFlag::WindowOpen) || !w->IsNativeWindowVisible()) continue;
    if (w->GetName().ToUTF8() == window || w->GetTitle().ToUTF8() == window) return w;
  }
  return nullptr;
}

YControl* YModalScript::FindControl(YControl& window, const std::string& name) {
  for (YControl* child : window.GetChildren()) {
    if (child->GetName().ToUTF8() == name) return child;
    if (const auto* captioned = dynamic_cast<const YCaptionControl*>(child);
        captioned != nullptr && captioned->GetCaptionRef().GetText().ToUTF8() == name)
      return child;
    if (YControl* below = FindControl(*child, name)) return below;
  }
  return nullptr;
}

void YModalScript::Run(const Step& step) {
  YControl* window = FindShownWindow(step.window_);
  if (window == nullptr) {
    ADD_FAILURE() << "the modal script waited for window \"" << step.window_ << "\", which is not shown";
    return;
  }
  for (const auto& check : step.checks_) check(*window);
  const YWindowHandle handle = window->GetWindowSystem()->GetNativeHandle(*window);
  for (const Step::Action& action : step.actions_) {
    switch (action.kind) {
      case Step::Action::kType: {
        YControl* control = FindControl(*window, action.control);
        if (control == nullptr) {
          ADD_FAILURE() << "no control \"" << action.control << "\" to type into in \"" << step.window_ << "\"";
          break;
        }
        control->SetFocus();
        const YString text = YString::FromUTF8(action.text.c_str());
        for (int32_t i = 0; i < text.Length(); ++i) backEnd_.InjectCharacter(handle, text[i]);
        break;
      }
      case Step::Action::kClick: {
        YControl* control = FindControl(*window, action.control);
        if (control == nullptr) {
          ADD_FAILURE() << "no control \"" << action.control << "\" to click in \"" << step.window_ << "\"";
          break;
        }
        const YPoint origin = control->GetWindowOrigin();
        const YSize size = control->GetSize();
        const YPoint middle{origin.x + size.width / 2, origin.y + size.height / 2};
        backEnd_.InjectMove(handle, middle);
        backEnd_.InjectButton(handle, YMouseButton::Left, true, middle);
        backEnd_.InjectButton(handle, YMouseButton::Left, false, middle);
        break;
      }
      case Step::Action::kKey:
        backEnd_.InjectKey(handle, action.key, true);
        backEnd_.InjectKey(handle, action.key, false);
        break;
      case Step::Action::kClose: backEnd_.InjectClose(handle); break;
    }
  }
}

}  // namespace gui_kit
