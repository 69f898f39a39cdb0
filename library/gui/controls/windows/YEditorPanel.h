// YEditorPanel: the panel of an "editor" element, and the popup panel a control fills with its own
// controls and opens under the mouse, as a menu that holds knobs and buttons.
//
//   popup_.reset(YEditorPanel::CreatePopup(*graph));   // a top window: graph keeps and deletes it
//   new YButton(popup_.get(), YString("Reset"), YCaptionRef(YString("Reset"), 8));
//   if (popup_->ShowFitted() == 1) Apply();            // modal; shown again next time
//
// GUI thread only.
#pragma once

#include <cstdint>

#include "gui/controls/base/YControl.h"

class YEditorPanel : public YControl {
 public:
  // The control type of an "editor" element; a popup is drawn as a menu.
  static constexpr int32_t kControlType = 6;
  static constexpr int32_t kPopupControlType = 23;

  YEditorPanel(YControl* parent, const YString& name) : YControl(parent, name) { SetControlType(kControlType); }

  // A popup window owned by owner's window (none when owner is its module's root), made under the
  // module's root control so that it belongs to no control of that window (the caller deletes it):
  // named name, no title, no state saved, not centred, the popup window flags, no caption strip,
  // drawn as a menu. Throws YException when owner is in no windows module.
  static YEditorPanel* CreatePopup(YControl& owner, const YString& name = YString());

  // Lays the panel out, puts its top-left corner at the mouse, moved left and up just enough to
  // keep it in the work area there (never left of or above the area), and runs it modally. Without
  // a native window it is not placed and the modal result is ShowModal's. The panel stays alive.
  int32_t ShowFitted();
};
