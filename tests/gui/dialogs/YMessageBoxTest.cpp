// The message boxes run as a user answers them (the modal script): titles, bodies, buttons and
// results, Escape and Enter, the width rule, boxes that never get a window, the cursor override
// around nested boxes and failures, the viewer box, the prompt table's entries on and off the GUI
// thread; and pictures of three boxes.
#include "gui/dialogs/YMessageBox.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/system/YException.h"
#include "core/system/YPrompts.h"
#include "gui/controls/buttons/YButton.h"
#include "gui/controls/captions/YCaptionControl.h"
#include "gui/controls/captions/YStatic.h"
#include "gui/controls/windows/YInformationWindow.h"
#include "gui/kit/YControlTestWindow.h"
#include "gui/kit/YModalScript.h"
#include "gui/style/YStyleTestDefinition.h"
#include "gui/system/YWindowMessages.h"
#include "gui/system/YWindows.h"

namespace {

// A control without a caption, and a null pointer too, gives "?" instead of failing, so a wrong
// kind of control shows up as a text mismatch in the test's output.
std::string TextOf(const YControl* control) {
  const auto* captioned = dynamic_cast<const YCaptionControl*>(control);
  return captioned != nullptr ? captioned->GetCaptionRef().GetText().ToUTF8() : std::string("?");
}

// What a user sees of a box, read while it is shown.
struct YSeenBox {
  std::string title;
  std::string body;
  std::vector<std::string> buttons;  // "caption=value", "*" before the default button (bold)
  bool icon = false;
  bool escapeCloses = true;
  // This and savesState start as true because the tests expect false: a box that Look() never saw
  // then fails the check instead of passing by default.
  bool resizable = true;
  bool savesState = true;
  YSize size;
  int32_t bodyWidth = 0;
  int32_t bodyHeight = 0;
  uint8_t bodyAlignment = 0;
  bool bodyIsDocument = false;  // read as mark-up
};

// Goes through the direct children of the window. Buttons are recognised by their type and
// collected in child order; the body and the picture are recognised by the control names "Info"
// and "Icon". Renaming those controls would leave the fields at their defaults. The result holds
// copies, so it can be checked after the box is gone.
YSeenBox Look(YControl& window) {
  YSeenBox seen;
  seen.title = window.GetTitle().ToUTF8();
  seen.escapeCloses = window.HasFlag(YControlFlag::CloseOnEscape);
  seen.resizable = window.HasFlag(YControlFlag::ResizableX) || window.HasFlag(YControlFlag::ResizableY);
  seen.savesState = window.HasFlag(YControlFlag::AutoSaveState);
  seen.size = window.GetSize();
  for (YControl* child : window.GetChildren()) {
    if (auto* button = dynamic_cast<YButton*>(child)) {
      // Font number 1 is what marks the default button here. A button "No" with font 1 and modal
      // result 4 becomes "*No=4"; with another font it becomes "No=4".
      seen.buttons.push_back((button->GetFontNumber() == 1 ? "*" : "") + TextOf(button) + "=" +
                             std::to_string(button->GetModalResult()));
    } else if (child->GetName().ToUTF8() == "Info") {
      seen.body = TextOf(child);
      seen.bodyWidth = child->GetSize().width;
      seen.bodyHeight = child->GetSize().height;
      // This cast is unchecked, unlike the one in TextOf(), so it relies on "Info" being a caption
      // control.
      const YCaption& caption = static_cast<YCaptionControl*>(child)->GetCaptionRef().Get();
      seen.bodyAlignment = caption.GetAlignment();
      seen.bodyIsDocument = caption.GetRichText() != nullptr;
    } else if (child->GetName().ToUTF8() == "Icon") {
      seen.icon = true;
    }
  }
  return seen;
}

// The GUI's prompt table installed for a scope, taken out again however the scope ends.
class YInstalledBoxes {
 public:
  explicit YInstalledBoxes(YWindowsModule& module) : module_(module) { InstallMessageBoxPrompts(module_); }
  ~YInstalledBoxes() { UninstallMessageBoxPrompts(module_); }

 private:
  // Held by reference and used again in the destructor, so the module must outlive this object.
  YWindowsModule& module_;
};

class YMessageBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The screen is set before a test builds its box, so expected sizes such as the width of 800
    // rest on known screen bounds.
    window_.BackEnd().SetScreens({{{0, 0, 1279, 799}, {0, 0, 1279, 799}, 96}});
    windows_ = YWindows::Get();
  }
  // Counts whatever is registered at the moment, the test's own window included if it is
  // registered, so tests compare the count before and after instead of expecting a fixed number.
  size_t WindowCount() const { return windows_->GetRegisteredWindows().size(); }
  // Bodies default to alignment 8 while Answer() makes button captions with 24. The width test
  // passes 24 here on purpose, as that is the value a box replaces.
  YCaptionRef Body(const char* text, uint8_t alignment = 8) { return YCaptionRef(YString::FromUTF8(text), alignment); }
  YCaptionRef Answer(const char* text) { return YCaptionRef(YString::FromUTF8(text), 24); }

  gui_kit::YControlTestWindow window_{{300, 200}};
  // Built from the back end of window_, so it must stay declared after it: members are constructed
  // in this order and destroyed in reverse.
  gui_kit::YModalScript script_{window_.BackEnd()};
  // Null until SetUp() has run, so a derived fixture that overrides SetUp() must call this one
  // before it uses WindowCount().
  YWindows* windows_ = nullptr;
  YControl& Owner() { return window_.Root(); }
};

TEST_F(YMessageBoxTest, EachBoxShowsItsTitleBodyAndButtons) {
  // The number after "=" is the modal result. Yes and No carry 3 and 4, whichever is the default,
  // while the three-way answers count from 1. The three-way call passes default index 1, which
  // counts from 0, so the star is on the second button, "Discard=2".
  const struct Case {
    const char* kind;
    const char* title;
    const char* shownTitle;
    std::vector<std::string> buttons;
  } cases[] = {
      {"error", "", "Error", {"*Close=1"}},
      {"error", "Preset", "Preset", {"*Close=1"}},
      {"information", "", "Information", {"*Close=1"}},
      {"question", "", "Question", {"Yes=3", "*No=4"}},
      {"question-yes", "Overwrite", "Overwrite", {"*Yes=3", "No=4"}},
      {"three-way", "", "Question", {"Save=1", "*Discard=2", "Cancel=3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    YSeenBox seen;
    // The step has to be queued before the call below, because the call does not return until the
    // box is answered. The box is matched by the title it should show, and "Button0" is the first
    // button whatever its caption: Close, Yes or Save.
    script_.When(c.shownTitle).Expect([&](YControl& box) { seen = Look(box); }).Click("Button0");
    const std::string kind = c.kind;
    const YString title = YString::FromUTF8(c.title);
    const size_t before = WindowCount();
    if (kind == "error") ShowErrorMessage(Owner(), Body("Could not read the preset."), title);
    if (kind == "information") ShowInformationMessage(Owner(), Body("Could not read the preset."), title);
    // Button0 is Yes here and in the case below, so both calls return true; the two differ in
    // which button has the star.
    if (kind == "question") {
      EXPECT_TRUE(AskQuestion(Owner(), Body("Could not read the preset."), false, title));
    }
    if (kind == "question-yes") {
      EXPECT_TRUE(AskQuestion(Owner(), Body("Could not read the preset."), true, title));
    }
    if (kind == "three-way") {
      EXPECT_EQ(AskThreeWayQuestion(Owner(), Body("Could not read the preset."), Answer("Save"), Answer("Discard"),
                                    Answer("Cancel"), 1, title),
                1);
    }
    EXPECT_EQ(WindowCount(), before);  // built, shown, destroyed
    EXPECT_EQ(seen.title, c.shownTitle);
    EXPECT_EQ(seen.body, "Could not read the preset.");
    EXPECT_EQ(seen.buttons, c.buttons);
    EXPECT_FALSE(seen.icon);  // the kit style has no message pictures (see the pictures below)
    EXPECT_FALSE(seen.resizable);
    EXPECT_FALSE(seen.savesState);
    // rfind with position 0 finds the word only at the very start, so this is a prefix test.
    // "question" and "question-yes" give 0 and must not close on Escape; the error, information
    // and three-way kinds give npos and must.
    EXPECT_EQ(seen.escapeCloses, kind.rfind("question", 0) != 0);
  }
}

TEST_F(YMessageBoxTest, TheErrorBoxCloseButtonShowsTheCloseIconLeftOfItsText) {
  // Kept outside the step because the box and its button are already gone when the checks run; the
  // reference keeps the caption readable.
  YCaptionRef close;
  script_.When("Error")
      .Expect([&](YControl& box) {
        YControl* button = gui_kit::YModalScript::FindControl(box, "Button0");
        close = static_cast<YCaptionControl*>(button)->GetCaptionRef();
      })
      .Key(kVkReturn);
  ShowErrorMessage(Owner(), Body("Lost."));
  // Fatal, since the checks below read through the reference. It is also null when the step never
  // ran.
  ASSERT_FALSE(close.IsNull());
  EXPECT_EQ(close.GetText().ToUTF8(), "Close");
  EXPECT_EQ(close.Get().GetPictureKind(), YCaptionPictureKind::kIcon);
  EXPECT_EQ(close.Get().GetPictureNumber(), 26);
  EXPECT_EQ(close.Get().GetPicturePosition(), kPictureLeft);
  EXPECT_EQ(close.Get().GetAlignment(), 8);
}

// Yes only from "Yes": Enter takes the default, Escape does nothing, the title bar's close is No.
TEST_F(YMessageBoxTest, AskQuestionIsTrueOnlyForYes) {
  // The default decides the answer only for Enter: the "close" row has Yes as its default and
  // still expects false.
  const struct Case {
    const char* how;
    bool yesIsDefault;
    bool answer;
  } cases[] = {{"yes", false, true},     {"no", true, false},        {"enter", true, true},
               {"enter", false, false}, {"escape-then-yes", false, true}, {"close", true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.how) + (c.yesIsDefault ? " (Yes default)" : ""));
    const std::string how = c.how;
    // Click() is given a caption here and a control name such as "Button0" elsewhere.
    if (how == "yes") script_.When("Question").Click("Yes");
    if (how == "no") script_.When("Question").Click("No");
    if (how == "enter") script_.When("Question").Key(kVkReturn);
    if (how == "escape-then-yes") {
      // Two steps for one box. If Escape ended it, the second step would stay queued and the
      // question would come back as false, so both checks below would fail.
      script_.When("Question").Key(kVkEscape);
      script_.When("Question").Click("Yes");  // still shown after Escape
    }
    if (how == "close") script_.When("Question").Close();
    EXPECT_EQ(AskQuestion(Owner(), Body("Replace the file?"), c.yesIsDefault), c.answer);
    // A leftover step would mean the box closed earlier than scripted, and it could also answer a
    // box of the next case.
    EXPECT_EQ(script_.GetPendingStepCount(), 0u);
  }
}

TEST_F(YMessageBoxTest, ThreeWayAnswersByButtonEnterAndEscape) {
  // The default index counts from 0 and the answer from 1, so Enter with default 2 gives 3. Escape
  // gives 2 even with default 0, the same value as the second button, so a caller cannot tell
  // these two apart.
  const struct Case {
    const char* how;
    int32_t defaultIndex;
    int32_t answer;
  } cases[] = {{"Button0", 2, 1}, {"Button1", 2, 2}, {"Button2", 0, 3},
               {"enter", 0, 1},   {"enter", 2, 3},   {"escape", 0, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.how) + " default " + std::to_string(c.defaultIndex));
    const std::string how = c.how;
    if (how == "enter") {
      script_.When("Question").Key(kVkReturn);
    } else if (how == "escape") {
      script_.When("Question").Key(kVkEscape);
    } else {
      // For the remaining rows the text in "how" is itself the name of the button to press.
      script_.When("Question").Click(how);
    }
    EXPECT_EQ(AskThreeWayQuestion(Owner(), Body("Save the changes?"), Answer("Save"), Answer("Discard"),
                                  Answer("Cancel"), c.defaultIndex),
              c.answer);
  }
}

// A default outside the range leaves no default button.
TEST_F(YMessageBoxTest, ADefaultOutsideTheRangeMarksNoButton) {
  std::vector<std::string> buttons;
  script_.When("Question").Expect([&](YControl& box) { buttons = Look(box).buttons; }).Click("No way");
  // The valid indexes for three buttons are 0 to 2, so 3 is the first one outside. The box still
  // works: the second button returns 2, and no caption below carries a star.
  EXPECT_EQ(AskThreeWayQuestion(Owner(), Body("Go on?"), Answer("Yes"), Answer("No way"), Answer("Later"), 3), 2);
  EXPECT_EQ(buttons, (std::vector<std::string>{"Yes=1", "No way=2", "Later=3"}));
}

TEST_F(YMessageBoxTest, EscapeEndsErrorAndInformationBoxesWithTwo) {
  for (const int32_t icon : {4, 2}) {
    YMessageBox box;
    // Built directly instead of through ShowErrorMessage(), which returns nothing, so that the
    // modal result can be read.
    BuildMessageBox(box, Owner(), YString("Box"), Body("Done."), YSharedCaption::WithStyleBitmap(icon, 0), 1, 0);
    script_.When("Box").Key(kVkEscape);
    // The single button gives 1, so 2 can be told apart from a press of that button.
    EXPECT_EQ(box.window->ShowModal(), 2);
  }
  script_.When("Error").Key(kVkEscape);
  ShowErrorMessage(Owner(), Body("Lost."));  // returns: nothing else to answer
  script_.When("Information").Key(kVkEscape);
  ShowInformationMessage(Owner(), Body("Saved."));
}

// The box is as wide as its body up to the scaled 800 (the text wraps beyond), never narrower than
// the body's 150; a body aligned 24 is shown with 8, other alignments as given.
TEST_F(YMessageBoxTest, TheWidthFollowsTheBodyUpToEightHundred) {
  std::string longText;
  // Forty copies of a 32-character sentence make 1280 characters, far more than fits on one line
  // of a box 800 wide.
  for (int i = 0; i < 40; ++i) longText += "The preset could not be loaded. ";
  const struct Case {
    std::string text;
    uint8_t alignment;
    uint8_t shown;
  } cases[] = {{longText, 8, 8}, {"Ok?", 24, 8}, {"Short.", 9, 9}};
  YSeenBox seen[3];
  for (int i = 0; i < 3; ++i) {
    YMessageBox box;
    // Kept in a variable so that its alignment can be read again after the box has been shown. In
    // the second case the box shows 8 while this caption must still say 24.
    const YCaptionRef body = Body(cases[i].text.c_str(), cases[i].alignment);
    BuildMessageBox(box, Owner(), YString("Box"), body, YCaptionRef(), 1, 0);
    // The index is captured by value and the array by reference, so the step fills the entry of
    // its own case.
    script_.When("Box").Expect([&seen, i](YControl& w) { seen[i] = Look(w); }).Key(kVkEscape);
    box.window->ShowModal();
    EXPECT_EQ(body.Get().GetAlignment(), cases[i].alignment);  // the caller's caption is untouched
    EXPECT_EQ(seen[i].bodyAlignment, cases[i].shown) << i;
  }
  EXPECT_EQ(seen[0].size.width, 800);
  EXPECT_GT(seen[0].bodyHeight, 3 * static_cast<int32_t>(gui_kit::YKitStyle::kFontPixels));  // wrapped
  // Together with the first case this shows that 800 is an upper limit and not a fixed width.
  EXPECT_LT(seen[1].size.width, 300);
  EXPECT_GE(seen[1].bodyWidth, 150);
  EXPECT_GE(seen[2].bodyWidth, 150);
}

// Without a registered window nothing is shown and nothing waits.
TEST_F(YMessageBoxTest, ABoxWithoutAWindowAnswersTwoAtOnce) {
  YControl loose;  // in no module: no window system to register the box with
  // Yes is the default and the answer is still false: the box ends with 2, which is not the 3 of
  // Yes. The three-way question below hands the same 2 to its caller, where it equals the second
  // button's answer.
  EXPECT_FALSE(AskQuestion(loose, Body("Delete?"), true));
  EXPECT_EQ(AskThreeWayQuestion(loose, Body("Save?"), Answer("a"), Answer("b"), Answer("c"), 0), 2);
  ShowErrorMessage(loose, Body("Lost."));
  ShowInformationMessage(loose, Body("Saved."));
  YMessageBox box;
  BuildMessageBox(box, loose, YString(), Body("Done."), YCaptionRef(), 1, 0);
  EXPECT_EQ(box.window->ShowModal(), 2);
  EXPECT_EQ(script_.GetPendingStepCount(), 0u);
}

// Each box clears the busy cursor it finds and puts back exactly that, also when it fails.
class YMessageBoxCursorTest : public YMessageBoxTest, public YEventReceiver {
 protected:
  // The fixture is itself the receiver of the outer button's callback, so it disconnects before
  // its members are destroyed.
  ~YMessageBoxCursorTest() override { DisconnectAll(); }
  // The base goes first because it sets windows_, which Forced() reads. The table is installed
  // here and stays in force for the whole test, since SetBusyCursor() works through it.
  void SetUp() override {
    YMessageBoxTest::SetUp();
    boxes_ = std::make_unique<YInstalledBoxes>(*Owner().GetModule());
  }
  void TearDown() override {
    // Must come before the table is removed. The tests leave the busy cursor set, and clearing it
    // has to reach the windows module through that table.
    RestoreNormalCursor();
    boxes_.reset();
  }
  std::unique_ptr<YInstalledBoxes> boxes_;
  int32_t Forced() const { return windows_->GetForcedCursorKind(); }

 public:
  // Public because the test body, a class derived from this one, names it as
  // &YMessageBoxCursorTest::OnOuterClick, which C++ does not allow for a protected member of a
  // base.
  void OnOuterClick(const YControlClickArgs&) {
    // A kind other than the busy cursor's 1 and the -1 seen inside a box. Reading 7 afterwards
    // proves that the inner box restored what it found, not a fixed value.
    YControl::ForceCursorKind(7);
    ShowInformationMessage(Owner(), Body("Inner."));
    afterInner_ = Forced();
  }

 protected:
  // Matches none of the values the test expects (-1, 1 and 7), so a handler that never ran cannot
  // pass.
  int32_t afterInner_ = -2;
};

TEST_F(YMessageBoxCursorTest, BoxesShowTheNormalPointerAndRestoreWhatTheyFound) {
  SetBusyCursor();
  ASSERT_EQ(Forced(), 1);  // the prompt table reaches the windows module
  int32_t inBox = -2, inInner = -2;
  script_.When("Question").Expect([&](YControl&) { inBox = Forced(); }).Click("No");
  AskQuestion(Owner(), Body("Stop?"), false);
  // While the box is up the forced kind reads -1, although the busy cursor was set before it and
  // is back as 1 once the question has returned.
  EXPECT_EQ(inBox, -1);
  EXPECT_EQ(Forced(), 1);

  YMessageBox outer;
  BuildMessageBox(outer, Owner(), YString("Outer"), Body("Outer."), YCaptionRef(), 1, 0);
  outer.buttons[0]->SetCaption(Answer("Go"));
  // The cast gives the receiver the same class as the method pointer; in a test body "this" is the
  // derived test class.
  outer.buttons[0]->ButtonClicked.AddCallback(static_cast<YMessageBoxCursorTest*>(this),
                                              &YMessageBoxCursorTest::OnOuterClick);
  // The second box opens from the click handler of the first, so its step is answered while the
  // outer modal loop is still running.
  script_.When("Outer").Click("Go");
  script_.When("Information").Expect([&](YControl&) { inInner = Forced(); }).Click("Button0");
  {
    // This box is shown with ShowModal() directly, so the test places the guard itself. The forced
    // kind goes from 1 to -1 here, to 7 in the handler, to -1 in the inner box, back to 7 and,
    // when this scope ends, to 1. The checks must therefore stay outside the scope.
    const YCursorOverrideGuard guard(outer.window);
    EXPECT_EQ(outer.window->ShowModal(), 1);
  }
  EXPECT_EQ(inInner, -1);
  EXPECT_EQ(afterInner_, 7);  // the inner box put back what it found
  EXPECT_EQ(Forced(), 1);     // the outer one too
  EXPECT_EQ(GetCursorOverride(), 1);
}

TEST_F(YMessageBoxCursorTest, AFailingBoxRestoresTheCursorAndLeavesNoWindow) {
  SetBusyCursor();
  // Taken once and compared after each of the two failures, so a window left over from the first
  // is noticed before the second starts.
  const size_t before = WindowCount();
  // Nobody answers: the loop would block, which throws out of the box.
  EXPECT_THROW(AskQuestion(Owner(), Body("Anyone?"), true), YException);
  // The question left by an exception, so the cursor has to be put back during unwinding and not
  // by code that follows a normal return.
  EXPECT_EQ(Forced(), 1);
  EXPECT_EQ(WindowCount(), before);
  // The native window cannot be made: the box is not left behind.
  window_.BackEnd().SetCreationFails(true);
  EXPECT_THROW(ShowErrorMessage(Owner(), Body("Lost.")), YException);
  window_.BackEnd().SetCreationFails(false);
  EXPECT_EQ(Forced(), 1);
  EXPECT_EQ(WindowCount(), before);
}

TEST_F(YMessageBoxTest, TheViewerBoxIsTheHelpWindowAndTrueOnlyForOk) {
  // The answer is true when the first button, result 1, ends the box, whatever its caption. That
  // is why the single "Close" of the form without Cancel also counts as true, while "Skip" gives 2
  // and false.
  const struct Case {
    bool okCancel;
    const char* ok;
    const char* cancel;
    const char* click;
    std::vector<std::string> buttons;
    bool answer;
  } cases[] = {{true, "", "", "Ok", {"Ok=1", "Cancel=2"}, true},
               {true, "Import", "Skip", "Skip", {"Import=1", "Skip=2"}, false},
               {false, "", "", "Close", {"Close=1"}, true},
               {false, "Done", "", "Done", {"Done=1"}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.click);
    YSeenBox seen;
    YSize minimum;
    // The step finds the window by "help" although its title, checked below, reads "Information".
    script_.When("help")
        .Expect([&](YControl& w) {
          seen = Look(w);
          minimum = w.GetSize();
        })
        .Click(c.click);
    const auto caption = [this](const char* text) { return *text != 0 ? Answer(text) : YCaptionRef(); };
    EXPECT_EQ(ShowViewerBox(Owner(), Body("Imported 3 presets."), YString(), c.okCancel, caption(c.ok),
                            caption(c.cancel)),
              c.answer);
    EXPECT_EQ(seen.title, "Information");
    // Strips the default mark in place, because this test compares captions and results and leaves
    // open which button is the default.
    for (std::string& b : seen.buttons)
      if (!b.empty() && b[0] == '*') b.erase(0, 1);
    EXPECT_EQ(seen.buttons, c.buttons);
    EXPECT_GE(minimum.width, 500);
    EXPECT_GE(minimum.height, 250);
    EXPECT_FALSE(seen.savesState);
  }
  // Escape counts as not accepted in the form with both buttons.
  script_.When("help").Key(kVkEscape);
  EXPECT_FALSE(ShowViewerBox(Owner(), Body("x"), YString("Missing files"), true, YCaptionRef(), YCaptionRef()));
}

// The core's callers (preset stores, the model) get the real boxes through the table, its bodies
// read as mark-up.
TEST_F(YMessageBoxTest, ThePromptTableShowsRealBoxesToTheCoresCallers) {
  const YInstalledBoxes boxes(*Owner().GetModule());
  YSeenBox seen;
  script_.When("Question").Expect([&](YControl& w) { seen = Look(w); }).Click("Yes");
  // No owner is given, and a real box must still appear. The tags in the text make the body a
  // document, which a plain caption would not be.
  EXPECT_TRUE(AskQuestion(nullptr, YString("Overwrite <b>User 1</b>?"), false));
  EXPECT_TRUE(seen.bodyIsDocument);
  EXPECT_EQ(seen.buttons, (std::vector<std::string>{"Yes=3", "*No=4"}));
  script_.When("Question").Key(kVkEscape);
  // Escape gives 2 although the default index is 0, as with AskThreeWayQuestion().
  EXPECT_EQ(AskChoice(&Owner(), YString("Keep?"), YString("Keep"), YString("Drop"), YString("Ask"), 0), 2);
  script_.When("Help").Click("Button0");
  ShowInformationMessage(&Owner(), YString("<p>Gain of the input stage.</p>"), YString("Help"));
}

// A worker's prompts while the GUI thread runs a box: headless answers at once, no window made.
class YMessageBoxThreadsTest : public YMessageBoxTest {};

TEST_F(YMessageBoxThreadsTest, AWorkerGetsTheHeadlessAnswersWhileTheGuiThreadRunsABox) {
  const YInstalledBoxes boxes(*Owner().GetModule());
  // Both results start at values other than the expected false and 0, so a worker that never asked
  // cannot pass.
  bool workerAnswer = true;
  int32_t workerChoice = -1;
  size_t windowsSeen = 0, windowsAfter = 0;
  script_.When("Error")
      .Expect([&](YControl&) {
        windowsSeen = WindowCount();
        // The worker is started and joined inside the step, so the GUI thread is blocked while the
        // box is up. A prompt that waited for the GUI thread would hang here for good.
        std::thread worker([&] {
          ShowErrorMessage(nullptr, YString("From the worker."));
          // Yes is passed as the default and the headless answer is still false. The choice below
          // gives 0, which no button of a real three-way box returns, as those start at 1.
          workerAnswer = AskQuestion(nullptr, YString("From the worker?"), true);
          workerChoice = AskChoice(nullptr, YString("Which?"), YString("a"), YString("b"), YString("c"), 0);
        });
        worker.join();
        windowsAfter = WindowCount();
      })
      .Click("Button0");
  // The same call as the worker's, also without an owner, but on the GUI thread it shows a real
  // box, which the step above answers.
  ShowErrorMessage(nullptr, YString("On the GUI thread."));
  EXPECT_FALSE(workerAnswer);
  EXPECT_EQ(workerChoice, 0);
  EXPECT_EQ(windowsAfter, windowsSeen);
}

TEST_F(YMessageBoxTest, ATableOfSomeoneElseStaysInForce) {
  // Declared before the boxes so that its table is already in force when they try to install
  // theirs, and is still there when they uninstall.
  gui_kit::YScriptedPrompts prompts;
  prompts.Answer({"yes"});
  const YInstalledBoxes boxes(*Owner().GetModule());
  // No step is queued in script_, so a real box would find nobody to answer it. The scripted "yes"
  // also beats the default of No.
  EXPECT_TRUE(AskQuestion(nullptr, YString("Scripted?"), false));
  EXPECT_EQ(prompts.Log(), (std::vector<std::string>{"question: Scripted?"}));
}

TEST(YSharedCaptionTest, WithStyleBitmapAndWithBitmapSetThePictureAndItsAlignment) {
  const YCaptionRef style = YSharedCaption::WithStyleBitmap(3, 9);
  EXPECT_EQ(style.Get().GetPictureKind(), YCaptionPictureKind::kStylePicture);
  EXPECT_EQ(style.Get().GetPictureNumber(), 3);
  EXPECT_EQ(style.Get().GetPictureAlignment(), 9);
  EXPECT_EQ(style.UseCount(), 1);
  // Handed over by address, so it is declared before the caption that refers to it and is
  // destroyed after it.
  YBitmap bitmap(YSize{4, 4});
  const YCaptionRef picture = YSharedCaption::WithBitmap(&bitmap, 1);
  EXPECT_EQ(picture.Get().GetPictureKind(), YCaptionPictureKind::kBitmap);
  EXPECT_EQ(picture.Get().GetPictureAlignment(), 1);
  EXPECT_TRUE((picture.Get().GetFlags() & kCaptionHasPicture) != 0);
}

// Two boxes in the kit's readable look with the test style's message pictures, opened over the
// kit's window.
class YMessageBoxPictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_.BackEnd().SetScreens({{{0, 0, 1279, 799}, {0, 0, 1279, 799}, 96}});
    // The kit's readable look with the message pictures of the build's test style.
    window_.Style().AdoptResources(gui_test::TestStyleLibrary());
    window_.Style().Load(nullptr);
    window_.Style().SetReadableLook(true);
  }
  // Opens the box without a modal loop, so the test drives the ticks itself and can read the
  // native window's pixels while the box is up. The box is closed, and one more tick run, before
  // the caller destroys it.
  void Expect(YMessageBox& box, const std::string& name) {
    box.window->Open();
    window_.Tick(3);
    const auto* native = window_.BackEnd().FindWindow(window_.System().GetNativeHandle(*box.window));
    // A fatal failure leaves this helper only; the caller carries on with its next box.
    ASSERT_NE(native, nullptr);
    gui_kit::YControlTestWindow::ExpectBitmapMatchesReference(native->screen, name);
    box.window->CloseWindowTree();
    window_.Tick();
  }

  // Declared before window_, so the hold exists before the window is made and is released after it
  // is gone.
  const gui_test::YFontEngineHold engine_;
  gui_kit::YControlTestWindow window_{{300, 200}};
};

TEST_F(YMessageBoxPictureTest, AnErrorAndTwoQuestionsMatchTheirReferences) {
  {
    YMessageBox box;
    BuildMessageBox(box, window_.Root(), YString("Error"),
                    YCaptionRef(YString("The preset file \"Warm Vocal.cvp\" could not be read: it is damaged or "
                                        "was written by a newer version of the plug-in."),
                                8),
                    YSharedCaption::WithStyleBitmap(4, 0), 1, 0);
    YCaptionRef close(YString("Close"), 8);
    // Repeats by hand the picture that ShowErrorMessage() gives its button, icon 26 left of the
    // text, because BuildMessageBox() is used directly here.
    close.Edit().SetIcon(26);
    close.Edit().SetPicturePosition(kPictureLeft);
    box.buttons[0]->SetCaption(close);
    Expect(box, "message-box-error");
  }
  {
    YMessageBox box;
    BuildMessageBox(box, window_.Root(), YString("Question"),
                    YCaptionRef(YString("Overwrite the preset \"Warm Vocal\"?"), 8),
                    YSharedCaption::WithStyleBitmap(3, 0), 2, 0);
    box.buttons[0]->SetCaption(YCaptionRef(YString("Yes"), 24));
    box.buttons[1]->SetCaption(YCaptionRef(YString("No"), 24));
    Expect(box, "message-box-question");
  }
  {
    YMessageBox box;
    BuildMessageBox(box, window_.Root(), YString("Question"),
                    YCaptionRef(YString("Save the changes to \"Warm Vocal\" before loading another preset?"), 8),
                    YSharedCaption::WithStyleBitmap(3, 0), 3, 0);
    const char* answers[] = {"Save", "Discard", "Cancel"};
    // The loop bound must match the 3 buttons asked for in BuildMessageBox().
    for (int32_t i = 0; i < 3; ++i) box.buttons[i]->SetCaption(YCaptionRef(YString(answers[i]), 24));
    Expect(box, "message-box-three-way");
  }
}

}  // namespace
