/*
 * Routes prompts to a table of hooks that a GUI installs, and answers by itself when the table or
 * the wanted entry is null. Messages and questions then go to standard error, while edit dialogs
 * simply report false. Callers therefore get an answer without waiting even when no user is
 * present. The cursor override is kept here as well, so it can be read back with no hooks
 * installed.
 */
#include "core/system/YPrompts.h"

#include <atomic>

#include "platform/YPlatformModule.h"

namespace {

std::atomic<const YPromptHooks*> gHooks{nullptr};
std::atomic<int32_t> gCursorOverride{kCursorOverrideNone};

// Callers load the pointer once and use that copy for both the test and the call, so a swap in
// between cannot mix two tables.
const YPromptHooks* Hooks() noexcept { return gHooks.load(std::memory_order_acquire); }

// Headless: one line on standard error, never a wait for a user who is not there. The title is the
// line's prefix, so the line goes out as it is: the warning writer's own prefix would repeat it.
void WriteMessage(const YString& title, const YString& body) {
  // The title "Error" with the body "Disk full" gives "Error: Disk full"; an empty title gives the
  // body alone, without a stray colon.
  YString line = title;
  if (!line.IsEmpty()) line += YString(": ");
  line += body;
  yplatform::WriteErrorLine(line.ToUTF8().c_str());
}

YString TitleOr(const YString& title, const char* fallback) {
  return title.IsEmpty() ? YString::FromStaticText(fallback) : title;
}

}  // namespace

// Only the pointer is stored, so the table must outlive its installation and any prompt still
// running through it. Null returns to the headless answers.
const YPromptHooks* SetPromptHooks(const YPromptHooks* hooks) noexcept {
  return gHooks.exchange(hooks, std::memory_order_acq_rel);
}

void ShowErrorMessage(void* owner, const YString& body, const YString& title) {
  const YString shown = TitleOr(title, "Error");
  // Entries are tested one by one, so a table may fill in just some of them and leave the rest to
  // the fallback.
  if (const YPromptHooks* h = Hooks(); h != nullptr && h->showErrorMessage != nullptr) {
    h->showErrorMessage(owner, body, shown);
    return;
  }
  WriteMessage(shown, body);
}

void ShowWarningMessage(void* owner, const YString& body, const YString& title) {
  const YString shown = TitleOr(title, "Warning");
  if (const YPromptHooks* h = Hooks(); h != nullptr && h->showWarningMessage != nullptr) {
    h->showWarningMessage(owner, body, shown);
    return;
  }
  WriteMessage(shown, body);
}

// The title is passed on as it came, with no default put in for an empty one. Without a hook the
// extra button and second caption are not shown anywhere, and the result is false.
bool ShowMessageDialog(void* owner, const YString& message, const YString& title, bool flag,
                       const YDialogButton& extra, const YString& secondCaption) {
  if (const YPromptHooks* h = Hooks(); h != nullptr && h->showMessageDialog != nullptr) {
    return h->showMessageDialog(owner, message, title, flag, extra, secondCaption);
  }
  WriteMessage(title, message);
  return false;
}

void ShowInformationMessage(void* owner, const YString& body, const YString& title) {
  const YString shown = TitleOr(title, "Information");
  if (const YPromptHooks* h = Hooks(); h != nullptr && h->showInformationMessage != nullptr) {
    h->showInformationMessage(owner, body, shown);
    return;
  }
  WriteMessage(shown, body);
}

bool AskQuestion(void* owner, const YString& body, bool yesIsDefault, const YString& title) {
  const YString shown = TitleOr(title, "Question");
  if (const YPromptHooks* h = Hooks(); h != nullptr && h->askQuestion != nullptr) {
    return h->askQuestion(owner, body, yesIsDefault, shown);
  }
  // Nobody can answer: No is the answer that changes nothing.
  WriteMessage(shown, body);
  // This holds even when yesIsDefault is true; that preference reaches only the hook.
  return false;
}

int32_t AskChoice(void* owner, const YString& body, const YString& first, const YString& second,
                  const YString& third, int32_t defaultIndex, const YString& title) {
  const YString shown = TitleOr(title, "Question");
  if (const YPromptHooks* h = Hooks(); h != nullptr && h->askChoice != nullptr) {
    return h->askChoice(owner, body, first, second, third, defaultIndex, shown);
  }
  WriteMessage(shown, body);
  // The result is 0 whatever defaultIndex says: a default of 2 still gives 0 here.
  return 0;
}

// Without a hook, text is left unchanged and nothing is written, so a caller must look at the
// result before treating text as entered.
bool ShowEditDialog(void* owner, const YString& title, YString& text, bool withCancel,
                    const YCharacterFilter* filter, bool mask) {
  if (const YPromptHooks* h = Hooks(); h != nullptr && h->showEditDialog != nullptr) {
    return h->showEditDialog(owner, title, text, withCancel, filter, mask);
  }
  return false;
}

bool EditTextMultiLine(void* owner, const YString& title, YString& text, bool withCancel,
                       const YCharacterFilter* filter, bool mask) {
  if (const YPromptHooks* h = Hooks(); h != nullptr && h->editTextMultiLine != nullptr) {
    return h->editTextMultiLine(owner, title, text, withCancel, filter, mask);
  }
  return false;
}

// Text and info are both handed to the hook by reference; with no hook, both keep the values the
// caller put in.
bool ShowEditDialogWithInfo(void* owner, const YString& title, YString& text, const YString& infoCaption,
                            YString& info, bool withCancel, const YCharacterFilter* filter, bool mask) {
  if (const YPromptHooks* h = Hooks(); h != nullptr && h->showEditDialogWithInfo != nullptr) {
    return h->showEditDialogWithInfo(owner, title, text, infoCaption, info, withCancel, filter, mask);
  }
  return false;
}

void ShowEditDialogMultiLine(void* owner, const YString& title, const YString& text) {
  if (const YPromptHooks* h = Hooks(); h != nullptr && h->showEditDialogMultiLine != nullptr) {
    h->showEditDialogMultiLine(owner, title, text);
    return;
  }
  // This dialog only shows text and returns nothing, so its content can go to standard error. The
  // default title is used just here; the hook receives the caller's title, even an empty one.
  WriteMessage(TitleOr(title, "Information"), text);
}

uint32_t GetKeyModifiers() {
  if (const YPromptHooks* h = Hooks(); h != nullptr && h->getKeyModifiers != nullptr) return h->getKeyModifiers();
  // With no window system to ask, no key counts as held.
  return 0;
}

namespace {
void SetCursorOverride(int32_t kind) {
  // Stored before the hook is called, so a hook that reads GetCursorOverride already sees the new
  // kind.
  gCursorOverride.store(kind, std::memory_order_release);
  if (const YPromptHooks* h = Hooks(); h != nullptr && h->setCursorOverride != nullptr) h->setCursorOverride(kind);
}
}  // namespace

// Calls do not nest: the override is one value, not a count, so a single RestoreNormalCursor ends
// any number of SetBusyCursor calls.
void SetBusyCursor() { SetCursorOverride(kCursorOverrideBusy); }
void RestoreNormalCursor() { SetCursorOverride(kCursorOverrideNone); }
int32_t GetCursorOverride() noexcept { return gCursorOverride.load(std::memory_order_acquire); }
