// The developer tools on a live window: where the control-structure export writes, and the seam
// through which the GUI reaches the HTML manual writer. The manual writer lives in the plug-in
// editor library above the GUI; it installs its entry points here, and without them the gesture
// that would start it does nothing.
//
//   YString path = GetControlStructurePath(YString("ControlStructure_Main.xml"));
//   static const YManualWriterHooks hooks{&WriteMainManual, &WriteDialogManual};
//   SetManualWriterHooks(&hooks);          // the editor library, once
//
// GUI thread only; installing the hooks is atomic, and the table must stay alive while installed.
#pragma once

#include <cstdint>

#include "core/text/YString.h"

class YControl;
class YManualWriter;

// The name joined to the private temporary folder (special folder 21, created when missing).
// Throws YException when that folder cannot be made.
YString GetControlStructurePath(const YString& name);

struct YManualWriterHooks {
  // Writes the HTML manual with screenshots for window.
  void (*writeWindowManual)(YControl& window) = nullptr;
  // Documents a shown dialog window as a sub-window of the manual that writer is writing.
  void (*writeSubWindowManual)(YControl& window, YManualWriter* writer, const YString& text, int32_t number,
                               int32_t flags) = nullptr;
  // Adds delta to the nesting level of writer's pages (raised by one while a control documents its
  // sub-windows, lowered again after).
  void (*changeNestingLevel)(YManualWriter* writer, int32_t delta) = nullptr;
};

// Installs a table (null: none) and returns the previous one.
const YManualWriterHooks* SetManualWriterHooks(const YManualWriterHooks* hooks) noexcept;
// Through the installed table; nothing without one (or without the entry).
void WriteWindowManual(YControl& window);
void WriteSubWindowManual(YControl& window, YManualWriter* writer, const YString& text, int32_t number,
                          int32_t flags);
void ChangeManualNestingLevel(YManualWriter* writer, int32_t delta);
