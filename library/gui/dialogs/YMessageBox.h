// The message boxes: small modal windows of our own toolkit (never the system's boxes) showing an
// error, an information or a question, built on the call's stack, run with ShowModal, answered and
// destroyed before the call returns. They suspend the busy cursor while they are open.
//
//   ShowErrorMessage(*editor, YCaptionRef(YString("The preset file is damaged."), 8));
//   if (AskQuestion(*editor, YCaptionRef(YString("Overwrite the preset?"), 8), false)) Save();
//   switch (AskThreeWayQuestion(*editor, body, save, discard, cancel, 0)) { case 1: ... }
//
// Modal results: 1 the first button ("Close", "Ok", the first answer), 2 Escape, "Cancel", the
// second answer or a box that never became a registered window, 3 "Yes" or the third answer, 4 "No".
//
// GUI thread only: a box built on another thread would corrupt the window list, so the prompt
// table's entries (InstallMessageBoxPrompts) answer as headless there.
#pragma once

#include <cstdint>

#include "gui/controls/captions/YCaptionRef.h"

class YButton;
class YControl;
class YStatic;
class YWindowsModule;

// Takes the window module's cursor override away for the guard's life: the user sees the normal
// pointers in a box even while a long operation keeps the busy one on. Guards nest; each restores
// exactly the value it found, refreshing the cursor both times.
class YCursorOverrideGuard {
 public:
  explicit YCursorOverrideGuard(YControl* control) { SuspendCursorOverride(control); }
  ~YCursorOverrideGuard() { RestoreCursorOverride(); }
  YCursorOverrideGuard(const YCursorOverrideGuard&) = delete;
  YCursorOverrideGuard& operator=(const YCursorOverrideGuard&) = delete;

  YControl* GetControl() const noexcept { return control_; }
  int32_t GetSavedOverride() const noexcept { return saved_; }

 private:
  // Remembers control and the override, then sets the override to -1 and refreshes the cursor.
  void SuspendCursorOverride(YControl* control) noexcept;
  // Puts the remembered override back and refreshes the cursor.
  void RestoreCursorOverride() noexcept;

  YControl* control_ = nullptr;
  int32_t saved_ = -1;
};

// A box's parts: the window (a plain control made a top-level window), its body static "Info", the
// optional icon static "Icon" and the button slots, filled from the first in creation order.
// Destroying the window destroys the box.
struct YMessageBox {
  static constexpr int32_t kMaximumButtons = 3;

  YMessageBox() = default;
  ~YMessageBox();
  YMessageBox(const YMessageBox&) = delete;
  YMessageBox& operator=(const YMessageBox&) = delete;

  YControl* window = nullptr;
  YStatic* body = nullptr;
  YStatic* icon = nullptr;
  YButton* buttons[kMaximumButtons] = {};
  int32_t buttonCount = 0;
};

// Builds a box into box (which must be empty): a window of owner's module owned by owner's window
// (unowned, in the module's global style, when owner has no registered window), titled title, as
// wide as the body's natural width but at most the scaled 800, not resizable, not saving its state,
// not closing on deactivation; the body caption (made the box's own, centred, alignment 24 shown as
// 8) in a plastic static "Info" of at least 150 that wraps it; icon's style picture left of it when
// the style has one; buttonCount (1 to 3) buttons "Button0".. with empty captions of alignment 24,
// modal value 1 and height 24 along the bottom. The button at defaultIndex, when inside the range,
// is the default button and takes the focus. A failure destroys what was built and passes.
void BuildMessageBox(YMessageBox& box, YControl& owner, const YString& title, YCaptionRef body,
                     const YCaptionRef& icon, int32_t buttonCount, int32_t defaultIndex);

// An error box: the exclamation picture, one "Close" button (the standard close icon left of the
// text). An empty title is "Error".
void ShowErrorMessage(YControl& owner, YCaptionRef body, const YString& title = YString());
// An information box: the notice picture and one "Close" button. An empty title is "Information".
void ShowInformationMessage(YControl& owner, YCaptionRef body, const YString& title = YString());
// "Yes" and "No" (the default "Yes" when yesIsDefault, else "No"); Escape does nothing. True only
// for "Yes". An empty title is "Question".
bool AskQuestion(YControl& owner, YCaptionRef body, bool yesIsDefault, const YString& title = YString());
// Three answers with the given captions (results 1, 2, 3), the default at defaultIndex (0 to 2, any
// other: none). Escape answers 2. An empty title is "Question".
int32_t AskThreeWayQuestion(YControl& owner, YCaptionRef body, YCaptionRef first, YCaptionRef second,
                            YCaptionRef third, int32_t defaultIndex, const YString& title = YString());
// The text in the information window "help" (at least 500 x 250, its state not saved) with "Ok" and
// "Cancel" when withOkCancel, else one "Close"; a caption that shows a text or a picture replaces
// the standard one. True only for result 1. An empty title is the window's "Information".
bool ShowViewerBox(YControl& owner, YCaptionRef body, const YString& title, bool withOkCancel,
                   const YCaptionRef& okCaption, const YCaptionRef& cancelCaption);

// Installs the boxes as the prompt table's message entries (errors, information, questions,
// choices, the message dialog, the four text entries of gui/dialogs/YEditDialog.h) and its cursor
// override; the core's callers then get real boxes. A null owner there means module's placeholder
// control: the box is unowned. Off the GUI thread, or while the module has no window system, the
// entries give the headless answers (a text entry: cancelled) and build nothing.
// A table installed by someone else (a test's script) stays in force. Uninstall takes the table
// out again when it is still ours.
void InstallMessageBoxPrompts(YWindowsModule& module);
void UninstallMessageBoxPrompts(YWindowsModule& module) noexcept;
