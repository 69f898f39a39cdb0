#include "gui/controls/windows/YDetachedControl.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "core/system/YException.h"
#include "gui/controls/base/YControl.h"
#include "gui/layout/YLayout.h"

namespace {

// The page's window is laid out again once it has been shown.
void RelayoutIfShown(YControl* window) {
  if (window != nullptr && window->HasFlag(YControlFlag::WindowShown)) window->RecalculateWindowLayout();
}

}  // namespace

void YDetachedControl::Detach(YDetachedControl& record, YControl& control, YControl* owner, const YString& title) {
  YControl* parent = control.GetParent();
  record.formerParent = parent;
  record.savedCaptionType = control.GetCaptionType();
  record.savedControlType = control.GetControlType();
  record.formerLayout = control.GetLayout();
  record.wasVisible = control.IsVisible();
  record.index = -1;
  if (record.formerLayout != nullptr) {
    const std::vector<YControl*>& list = record.formerLayout->GetControls();
    const auto found = std::find(list.begin(), list.end(), &control);
    if (found != list.end()) record.index = static_cast<int32_t>(found - list.begin());
  }
  record.wasClientControl = false;
  if (parent != nullptr && parent->GetClientControl() == &control) {
    record.wasClientControl = true;
    parent->SetClientControl(nullptr);
  }

  try {
    control.SetParent(nullptr);
    control.SetFlag(YControlFlag::Visible, true);
    YControl* ownerWindow = owner != nullptr ? owner->GetWindow() : nullptr;
    if (ownerWindow != nullptr && ownerWindow->HasFlag(YControlFlag::ModuleRoot)) ownerWindow = nullptr;
    control.InitWindow(ownerWindow, title.IsEmpty() ? control.GetTitle() : title, true, {0, 0}, {1, 1}, false);
    if (parent != nullptr) parent->GetWindow()->ResetInputState();
    control.ResetInputState();
    if (record.hasRectangle) {
      const YRect& r = record.rectangle;
      control.SetPosition({r.left, r.top});
      control.SetWindowSize({static_cast<int32_t>(r.Width()), static_cast<int32_t>(r.Height())});
      control.SyncNativeWindowRect();
    }
    RelayoutIfShown(&control);
    control.SetFlag(YControlFlag::HelpRoot, true);
    control.SetFlag(YControlFlag::SaveSubControlState, false);
    control.Show();
  } catch (const YException&) {
  }
  record.control = &control;
  if (parent != nullptr) RelayoutIfShown(parent->GetWindow());
}

void YDetachedControl::Redock(YDetachedControl& record) {
  YControl* control = record.control;
  if (control == nullptr) return;
  const YPoint at = control->GetPosition();
  const YSize size = control->GetSize();
  record.rectangle = {at.x, at.y, static_cast<int32_t>(int64_t{at.x} + size.width - 1),
                      static_cast<int32_t>(int64_t{at.y} + size.height - 1)};
  record.hasRectangle = true;

  YControl* parent = record.formerParent;
  try {
    control->OnClose();
    control->UnregisterWindow();
    if (parent != nullptr) parent->GetWindow()->ResetInputState();
    control->ResetInputState();
    control->SetParent(parent);
    control->SetCaptionType(record.savedCaptionType);
    control->SetControlType(record.savedControlType);
    if (control->GetWindow()->HasFlag(YControlFlag::WindowShown) && control->IsVisible()) {
      control->InvalidateSelf();
      control->UpdateAppearanceTree();
    }
    if (YLayout* layout = record.formerLayout) {
      layout->AddControlNoSpace(*control);
      const size_t count = layout->GetControls().size();
      if (record.index < static_cast<int64_t>(count) && record.index != static_cast<int32_t>(count - 1)) {
        const size_t to = static_cast<size_t>(std::clamp<int64_t>(record.index, 0, static_cast<int64_t>(count) - 1));
        layout->MoveControl(count - 1, to);
      }
    } else if (record.wasClientControl && parent != nullptr) {
      parent->SetClientControl(control);
    }
    control->SetFlag(YControlFlag::Visible, record.wasVisible);
    YControl* window = control->GetWindow();
    window->SetFlag(YControlFlag::SizesDetected, false);
    if (window->HasFlag(YControlFlag::WindowShown))
      window->RecalculateWindowLayout();
    else
      window->UpdateLayoutTree();
  } catch (const YException&) {
  }
  record.control = nullptr;
  record.formerParent = nullptr;
}
