// YDetachedControl: a control (a tab page) taken out of its parent into a window of its own, and
// docked back where it was: the record keeps the former parent, the layout and position in it, the
// client role, visibility and types, and the window's rectangle at the last re-dock, so a page
// detached again reopens there.
//
//   YDetachedControl record;                            // one per detachable page, docked
//   YDetachedControl::Detach(record, page, tabSet, YString("EQ"));
//   YDetachedControl::Redock(record);                   // back into its layout, at its index
//
// GUI thread only. The former parent and layout must outlive the detached state (the tab set that
// owns the record owns them).
#pragma once

#include <cstdint>

#include "core/image/YRect.h"

class YControl;
class YLayout;
class YString;

struct YDetachedControl {
  YControl* control = nullptr;        // the detached control; null while it is docked
  YControl* formerParent = nullptr;
  YLayout* formerLayout = nullptr;    // the layout that placed it, or null
  int32_t index = -1;                 // its place in that layout's list; -1 when it was not found
  bool wasClientControl = false;
  bool wasVisible = false;
  int32_t savedCaptionType = 0;
  int32_t savedControlType = 0;
  bool hasRectangle = false;          // rectangle holds the window's place at the last re-dock
  YRect rectangle;                    // inclusive bounds

  // Moves control out of its parent into a window owned by owner's window (none for a module
  // root), titled title (the control's own title when empty), and shows it. A YException of a step
  // skips the remaining ones and is swallowed; the record is filled all the same.
  static void Detach(YDetachedControl& record, YControl& control, YControl* owner, const YString& title);
  // Closes the window and puts the control back: into its layout at its index (last when the layout
  // has fewer controls now, first for -1) or as the client control it was. Nothing while docked. A
  // YException of a step skips the remaining ones and is swallowed.
  static void Redock(YDetachedControl& record);
};
