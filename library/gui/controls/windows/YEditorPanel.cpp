/*
 * Makes a popup panel as a top window under its module's root and later runs it modally at the
 * mouse, with creation and showing kept apart so that one panel can be shown many times.
 */
#include "gui/controls/windows/YEditorPanel.h"

#include <memory>

#include "core/system/YException.h"
#include "gui/system/YWindowSystem.h"
#include "gui/system/YWindowsModule.h"

YEditorPanel* YEditorPanel::CreatePopup(YControl& owner, const YString& name) {
  YWindowsModule* module = owner.GetModule();
  if (module == nullptr)
    throw YException(YString("The control has no window system to open its window with."), kErrorNotImplemented);
  // The module root owns the panel once it is made; until it is a window, a failure takes it back.
  std::unique_ptr<YEditorPanel> panel(new YEditorPanel(&module->GetRootControl(), name));
  panel->InitWindow(&owner, YString(), true, {}, {}, false);
  panel->SetFlag(YControlFlag::MoveToScreenCenter, false);
  panel->SetFlag(YControlFlag::AutoSaveState, false);
  panel->SetPopupWindowFlags();
  panel->SetCaptionType(0);
  // Replaces the type 6 that the constructor set.
  panel->SetControlType(kPopupControlType);
  return panel.release();
}

int32_t YEditorPanel::ShowFitted() {
  // Layout comes first, because keeping the panel inside the work area depends on its final size.
  UpdateLayoutTree();
  if (HasFlag(YControlFlag::NativeWindow)) {
    if (YWindowSystem* system = GetWindowSystem()) PlaceNativeWindowAt(system->GetCursorPosOnScreen());
  }
  return ShowModal();
}
