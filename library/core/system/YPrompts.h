// YPrompts: the message boxes and text-entry dialogs the framework's lower layers may ask for, the
// modifier keys and the forced busy cursor, all through one replaceable table of hooks beside the
// warning hook of YModule.h. Code below the GUI (preset stores, the model) asks through these entry
// points; the GUI installs the real boxes; tests install scripted answers.
//
//   YString name("Preset 1"), info;
//   if (!ShowEditDialogWithInfo(parent, YString("Enter the name of the new preset"), name,
//                               YString("Information"), info, true, nullptr, false)) return false;
//   if ((GetKeyModifiers() & kKeyModifierControl) != 0) ...
//
// Without an installed table the headless answers apply: every question is answered No, every
// dialog is cancelled, messages and read-only texts go to standard error, no key is held, and the
// cursor override is only remembered. An installed table may leave entries null; those entries
// keep the headless answer. The owner and parent arguments are opaque control pointers (null: no
// owner); this layer never looks at them.
//
// Threads: the entry points run on the calling thread (the GUI thread for real boxes); installing
// a table is atomic, and the table must stay alive while it is installed.
#pragma once

#include <cstdint>

#include "core/text/YString.h"

class YCharacterFilter;

// Bits of GetKeyModifiers; an input event's modifiers also carry the buttons held.
enum YKeyModifier : uint32_t {
  kKeyModifierLeftButton = 0x01,
  kKeyModifierMiddleButton = 0x02,
  kKeyModifierRightButton = 0x04,
  kKeyModifierControl = 0x10,
  kKeyModifierAlt = 0x20,
  kKeyModifierShift = 0x40,
};

// Values of the cursor override.
enum YCursorOverride : int32_t {
  kCursorOverrideNone = -1,
  kCursorOverrideBusy = 1,
};

// An extra button of ShowMessageDialog: its caption, icon number and the value it answers with.
struct YDialogButton {
  YString text;
  int32_t icon = 0;
  int32_t value = 0;
};

struct YPromptHooks {
  void (*showErrorMessage)(void* owner, const YString& body, const YString& title) = nullptr;
  void (*showInformationMessage)(void* owner, const YString& body, const YString& title) = nullptr;
  bool (*askQuestion)(void* owner, const YString& body, bool yesIsDefault, const YString& title) = nullptr;
  int32_t (*askChoice)(void* owner, const YString& body, const YString& first, const YString& second,
                       const YString& third, int32_t defaultIndex, const YString& title) = nullptr;
  bool (*showEditDialog)(void* owner, const YString& title, YString& text, bool withCancel,
                         const YCharacterFilter* filter, bool mask) = nullptr;
  bool (*editTextMultiLine)(void* owner, const YString& title, YString& text, bool withCancel,
                            const YCharacterFilter* filter, bool mask) = nullptr;
  bool (*showEditDialogWithInfo)(void* owner, const YString& title, YString& text, const YString& infoCaption,
                                 YString& info, bool withCancel, const YCharacterFilter* filter, bool mask) = nullptr;
  void (*showEditDialogMultiLine)(void* owner, const YString& title, const YString& text) = nullptr;
  uint32_t (*getKeyModifiers)() = nullptr;
  void (*setCursorOverride)(int32_t kind) = nullptr;
  // ---- warnings and the message dialog (entries appended here keep older tables valid) ----
  void (*showWarningMessage)(void* owner, const YString& body, const YString& title) = nullptr;
  bool (*showMessageDialog)(void* owner, const YString& message, const YString& title, bool flag,
                            const YDialogButton& extra, const YString& secondCaption) = nullptr;
};


// Installs a table (null: the headless answers again) and returns the previous one (null when the
// headless answers were in force).
const YPromptHooks* SetPromptHooks(const YPromptHooks* hooks) noexcept;

// An empty title becomes the box's own: "Error", "Information" or "Question".
void ShowErrorMessage(void* owner, const YString& body, const YString& title = YString());
void ShowInformationMessage(void* owner, const YString& body, const YString& title = YString());
// True when the user chose "Yes".
bool AskQuestion(void* owner, const YString& body, bool yesIsDefault, const YString& title = YString());
// 1, 2 or 3 for the button chosen; 0 when the box was closed without a choice.
int32_t AskChoice(void* owner, const YString& body, const YString& first, const YString& second,
                  const YString& third, int32_t defaultIndex, const YString& title = YString());
// True when accepted: text (and info) then hold what was entered; otherwise they are unchanged.
bool ShowEditDialog(void* owner, const YString& title, YString& text, bool withCancel,
                    const YCharacterFilter* filter = nullptr, bool mask = false);
bool EditTextMultiLine(void* owner, const YString& title, YString& text, bool withCancel,
                       const YCharacterFilter* filter = nullptr, bool mask = false);
bool ShowEditDialogWithInfo(void* owner, const YString& title, YString& text, const YString& infoCaption,
                            YString& info, bool withCancel, const YCharacterFilter* filter = nullptr,
                            bool mask = false);
// Shows a text read-only, with "Ok" only.
void ShowEditDialogMultiLine(void* owner, const YString& title, const YString& text);

// A warning the user should read, not answer; an empty title becomes "Warning".
void ShowWarningMessage(void* owner, const YString& body, const YString& title = YString());
// The modal message dialog with one extra button (extra.text empty: none) and an optional second
// caption; flag asks for the dialog's checkbox-free form and carries no meaning headless. True when
// it was closed with the first button; headless it writes the message and answers false.
bool ShowMessageDialog(void* owner, const YString& message, const YString& title, bool flag,
                       const YDialogButton& extra, const YString& secondCaption);

// The modifier keys held now (YKeyModifier bits).
uint32_t GetKeyModifiers();
// Forces the busy cursor until RestoreNormalCursor.
void SetBusyCursor();
void RestoreNormalCursor();
// The override last set (kCursorOverrideNone when none).
int32_t GetCursorOverride() noexcept;
