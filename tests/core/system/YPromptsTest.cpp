// The prompt table: headless answers, an installed table, and entries it leaves out.
#include "core/system/YPrompts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The recording hooks below keep no state of their own, so what they saw goes through these two
// variables. SetUp empties calls before each test but leaves lastCursor alone.
std::vector<std::string> calls;
int32_t lastCursor = 0;

void RecordError(void*, const YString& body, const YString& title) {
  calls.push_back("error " + title.ToUTF8() + ": " + body.ToUTF8());
}
bool AnswerYes(void*, const YString&, bool, const YString& title) {
  calls.push_back("question " + title.ToUTF8());
  return true;
}
// Records the three texts as they arrived before overwriting text and info, so one call shows both
// that the caller's strings reach the hook and that its changes travel back.
bool AcceptWithInfo(void*, const YString&, YString& text, const YString& caption, YString& info, bool,
                    const YCharacterFilter*, bool) {
  calls.push_back("edit " + text.ToUTF8() + " " + caption.ToUTF8() + " " + info.ToUTF8());
  text = YString("entered");
  info = YString("more");
  return true;
}
uint32_t CtrlHeld() { return kKeyModifierControl; }
void RecordCursor(int32_t kind) { lastCursor = kind; }

class YPromptsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    calls.clear();
    // A null table means headless answers. The call hands back the table that was in force, which
    // TearDown reinstalls so that this test leaves no trace.
    previous_ = SetPromptHooks(nullptr);
  }
  void TearDown() override {
    SetPromptHooks(previous_);
    // Clears a busy cursor left behind by a test that stopped between setting and restoring it.
    RestoreNormalCursor();
  }
  const YPromptHooks* previous_ = nullptr;
};

TEST_F(YPromptsTest, HeadlessAnswersNoAndCancelsLeavingTheTextsAlone) {
  YString text("kept");
  YString info("also kept");
  EXPECT_FALSE(AskQuestion(nullptr, YString("Overwrite?"), true));
  // The last argument is 1 and the answer is still 0, so a headless choice does not echo that
  // argument.
  EXPECT_EQ(AskChoice(nullptr, YString("Which?"), YString("A"), YString("B"), YString("C"), 1), 0);
  EXPECT_FALSE(ShowEditDialog(nullptr, YString("Name"), text, true));
  EXPECT_FALSE(EditTextMultiLine(nullptr, YString("Name"), text, true));
  EXPECT_FALSE(ShowEditDialogWithInfo(nullptr, YString("Name"), text, YString("Information"), info, true));
  EXPECT_EQ(text.ToUTF8(), "kept");
  EXPECT_EQ(info.ToUTF8(), "also kept");
  EXPECT_EQ(GetKeyModifiers(), 0u);
  // These three calls give no result to check; they only have to return without waiting for
  // anyone.
  ShowErrorMessage(nullptr, YString("to standard error"));
  ShowInformationMessage(nullptr, YString("to standard error"));
  ShowEditDialogMultiLine(nullptr, YString(), YString("read-only text"));

  SetBusyCursor();
  EXPECT_EQ(GetCursorOverride(), kCursorOverrideBusy);
  RestoreNormalCursor();
  EXPECT_EQ(GetCursorOverride(), kCursorOverrideNone);
}

// Headless, each message is one line on standard error led by the box's title, once.
TEST_F(YPromptsTest, HeadlessMessagesAreOneLineLedByTheirTitle) {
  // The three functions share one signature, so a single loop covers them. An empty title selects
  // the function's own word, such as "Warning", and a given title such as "Careful" replaces it.
  const struct {
    void (*show)(void*, const YString&, const YString&);
    const char* title;
    const char* line;
  } cases[] = {
      {&ShowWarningMessage, "", "Warning: Disk full.\n\nTry again.\n"},
      {&ShowWarningMessage, "Careful", "Careful: Disk full.\n\nTry again.\n"},
      {&ShowErrorMessage, "", "Error: Disk full.\n\nTry again.\n"},
      {&ShowInformationMessage, "", "Information: Disk full.\n\nTry again.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    ::testing::internal::CaptureStderr();
    c.show(nullptr, YString("Disk full.\n\nTry again."), YString(c.title));
    // The exact comparison shows that the blank line inside the message passes through unchanged,
    // that one line break is added at the end, and that nothing is printed twice.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.line);
  }
  // The message dialog has no title of its own: without one the text stands alone.
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(ShowMessageDialog(nullptr, YString("Disk full."), YString(), false, YDialogButton{}, YString()));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Disk full.\n");
}

// Fills five entries and leaves the rest at their defaults. The table is a local whose address is
// installed, so it has to be uninstalled before the test body returns.
TEST_F(YPromptsTest, AnInstalledTableAnswersAndItsMissingEntriesStayHeadless) {
  YPromptHooks hooks;
  hooks.showErrorMessage = &RecordError;
  hooks.askQuestion = &AnswerYes;
  hooks.showEditDialogWithInfo = &AcceptWithInfo;
  hooks.getKeyModifiers = &CtrlHeld;
  hooks.setCursorOverride = &RecordCursor;
  // Null comes back because SetUp had removed any earlier table.
  EXPECT_EQ(SetPromptHooks(&hooks), nullptr);

  ShowErrorMessage(nullptr, YString("Broken"));
  ShowErrorMessage(nullptr, YString("Broken"), YString("Own title"));
  EXPECT_TRUE(AskQuestion(nullptr, YString("Sure?"), false));
  YString text("Preset 1");
  YString info;
  EXPECT_TRUE(ShowEditDialogWithInfo(nullptr, YString("Title"), text, YString("Information"), info, true));
  EXPECT_EQ(text.ToUTF8(), "entered");
  EXPECT_EQ(info.ToUTF8(), "more");
  // The first call had no title, so the hook received "Error"; the question likewise received
  // "Question". The last entry ends in a blank because info was still empty when the hook recorded
  // it.
  EXPECT_EQ(calls, (std::vector<std::string>{"error Error: Broken", "error Own title: Broken", "question Question",
                                             "edit Preset 1 Information "}));
  EXPECT_EQ(GetKeyModifiers(), static_cast<uint32_t>(kKeyModifierControl));
  SetBusyCursor();
  EXPECT_EQ(lastCursor, kCursorOverrideBusy);
  RestoreNormalCursor();
  EXPECT_EQ(lastCursor, kCursorOverrideNone);

  // Left out: headless.
  YString untouched("same");
  EXPECT_FALSE(ShowEditDialog(nullptr, YString("Name"), untouched, true));
  EXPECT_EQ(untouched.ToUTF8(), "same");
  EXPECT_EQ(AskChoice(nullptr, YString("Which?"), YString("A"), YString("B"), YString("C"), 1), 0);

  // Getting the same address back shows that the table is referred to and not copied. From here on
  // the question is answered headlessly again.
  EXPECT_EQ(SetPromptHooks(nullptr), &hooks);
  EXPECT_FALSE(AskQuestion(nullptr, YString("Sure?"), false));
}

}  // namespace
