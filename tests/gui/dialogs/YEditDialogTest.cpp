// The text-entry dialogs run as a user answers them (the modal script): accepting and cancelling,
// the selection, the mask, the title bar, the placement and the stored state, the viewer, the
// information form, the input filter, the modeless dialog's accepted event (its order, its
// failures, a callback deleting the dialog), dialogs without a window, the prompt table's entries;
// the value-entry form and the modal-marker guard; and pictures of a dialog and the viewer.
#include "gui/dialogs/YEditDialog.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/system/YException.h"
#include "core/system/YPrompts.h"
#include "core/text/YCharacterFilter.h"
#include "core/threads/YDeferredCallQueue.h"
#include "gui/controls/YControlTestSupport.h"
#include "gui/controls/buttons/YButton.h"
#include "gui/controls/captions/YCaptionRef.h"
#include "gui/controls/panels/YPanel.h"
#include "gui/controls/text/YEdit.h"
#include "gui/controls/text/YVirtualKeyboard.h"
#include "gui/controls/windows/YModalMarkerGuard.h"
#include "gui/dialogs/YMessageBox.h"
#include "gui/kit/YControlTestWindow.h"
#include "gui/kit/YModalScript.h"
#include "gui/style/YStyleTestDefinition.h"
#include "gui/system/YHeadlessWindowBackEnd.h"
#include "gui/system/YWindowMessages.h"
#include "gui/system/YWindows.h"

namespace {

using gui_kit::YModalScript;
using gui_test::YControlWorld;

// Records accepted texts and the dialogs that sent them, in call order. The dialog pointers are
// kept for comparison only: a callback may have deleted the dialog by the time a test looks, so
// they must not be dereferenced.
struct YTypedTexts : YEventReceiver {
  void OnTyped(const YEditResult& result) {
    texts.push_back(result.text.ToUTF8());
    dialogs.push_back(result.dialog);
  }
  std::vector<std::string> texts;
  std::vector<YEditDialog*> dialogs;
};

// Casting to a reference makes a wrong window throw std::bad_cast, where a pointer cast would hand
// the script steps a null.
YEditDialog& DialogOf(YControl& window) { return dynamic_cast<YEditDialog&>(window); }

// ---- the modal runners through the script ----

class YEditDialogRunTest : public ::testing::Test {
 protected:
  // One screen whose edges are inclusive: 0 to 1279 is 1280 pixels wide, the width that the viewer
  // test divides by four. Changing it here means changing that check too.
  void SetUp() override { window_.BackEnd().SetScreens({{{0, 0, 1279, 799}, {0, 0, 1279, 799}, 96}}); }
  YControl& Owner() { return window_.Root(); }
  // Where the back end shows the window, in screen coordinates.
  YRect ScreenRect(YControl& window) {
    // Goes from the control to its native handle and from there to the back end's own record, so
    // the tests compare where the window really was put. A window the back end does not know gives
    // a default rectangle.
    const auto* native = window_.BackEnd().FindWindow(window_.System().GetNativeHandle(window));
    return native != nullptr ? native->rect : YRect{};
  }

  // Must stay declared before script_, which is constructed from this window's back end and has to
  // be destroyed before it.
  gui_kit::YControlTestWindow window_{{300, 200}};
  YModalScript script_{window_.BackEnd()};
};

TEST_F(YEditDialogRunTest, OkAndEnterAcceptTheTypedTextCancelAndEscapeKeepTheCallersText) {
  const struct Case {
    const char* how;
    const char* initial;
    const char* typed;  // null: nothing typed
    bool accepted;
    const char* result;
  } cases[] = {
      {"ok", "Preset 1", "Lead", true, "Lead"},  // the whole text was selected: typing replaces it
      {"enter", "Preset 1", "Pad", true, "Pad"},
      {"cancel", "Preset 1", "Lead", false, "Preset 1"},
      {"escape", "Preset 1", "Lead", false, "Preset 1"},
      {"ok", "", nullptr, true, ""},  // an empty text is accepted like any other
      {"ok", "Bass", nullptr, true, "Bass"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.how) + " " + c.initial);
    const std::string how = c.how;
    // Starts as false and is set inside the script step, so the check after the run also proves
    // that the step was reached.
    bool wholeSelected = false;
    std::string buttons;
    // The step has to be queued before the dialog is shown, because the modal call returns only
    // once the dialog has closed. The actions added to it further down run in the order they are
    // added: look first, then type, then close.
    auto& step = script_.When("EditDialog").Expect([&](YControl& window) {
      YEditDialog& dialog = DialogOf(window);
      const YEdit& editor = dialog.GetEditor();
      // An empty text has nothing to select and counts as wholly selected. Otherwise the selection
      // must start at 0 and reach at least the text's length.
      wholeSelected = editor.GetText().IsEmpty() ||
                      (editor.GetSelectionAnchor() == 0 && editor.GetSelectionEnd() >= editor.GetText().Length());
      buttons = dialog.GetOkButton().GetName().ToUTF8() + (dialog.GetCancelButton() != nullptr ? "+Cancel" : "");
      // These results tell the two ways of closing apart: 1 accepts and 2 cancels. The modeless
      // test passes the same 2 to EndWindow to stand for "Cancel".
      EXPECT_EQ(dialog.GetOkButton().GetModalResult(), 1);
      EXPECT_EQ(dialog.GetCancelButton()->GetModalResult(), 2);
      EXPECT_EQ(dialog.GetKeyboard() != nullptr, true);
      EXPECT_FALSE(dialog.HasFlag(YControlFlag::SaveWindowSize));
      EXPECT_FALSE(dialog.HasFlag(YControlFlag::SaveSubControlState));
    });
    // With nothing typed, accepting has to return the initial text unchanged, as in the "Bass"
    // row.
    if (c.typed != nullptr) step.Type("Editor", c.typed);
    if (how == "ok") step.Click("Ok");
    if (how == "cancel") step.Click("Cancel");
    if (how == "enter") step.Key(kVkReturn);
    if (how == "escape") step.Key(kVkEscape);
    YString text = YString::FromUTF8(c.initial);
    EXPECT_EQ(ShowEditDialog(Owner(), YString("Name"), text, true), c.accepted);
    EXPECT_EQ(text.ToUTF8(), c.result);
    EXPECT_TRUE(wholeSelected);
    EXPECT_EQ(buttons, "Ok+Cancel");
    // A step left over here would answer the next row's dialog and blur which row failed, so the
    // count is checked inside the loop.
    EXPECT_EQ(script_.GetPendingStepCount(), 0u);
  }
}

TEST_F(YEditDialogRunTest, TheMaskShowsHashesAndTheTypedTextIsReturned) {
  std::string shown;
  // This step does not close the dialog, so the next one meets the same open dialog and sees the
  // editor after the typing. The six characters of "s3cret" must show as six hashes, while the
  // caller still receives the real text.
  script_.When("EditDialog").Type("Editor", "s3cret");
  script_.When("EditDialog")
      .Expect([&](YControl& window) { shown = DialogOf(window).GetEditor().GetDisplayText().ToUTF8(); })
      .Click("Ok");
  YString text;
  EXPECT_TRUE(ShowEditDialog(Owner(), YString("Password"), text, true, nullptr, true));
  EXPECT_EQ(shown, "######");
  EXPECT_EQ(text.ToUTF8(), "s3cret");
}

TEST_F(YEditDialogRunTest, AnEmptyTitleGivesNoTitleBar) {
  // Neither expected caption type is -1, so a step that did not run cannot pass for a result. The
  // two steps are used up in order, the first by the dialog without a title.
  int32_t untitled = -1, titled = -1;
  script_.When("EditDialog").Expect([&](YControl& w) { untitled = w.GetCaptionType(); }).Key(kVkEscape);
  script_.When("EditDialog").Expect([&](YControl& w) { titled = w.GetCaptionType(); }).Key(kVkEscape);
  YString text("x");
  ShowEditDialog(Owner(), YString(), text, true);
  ShowEditDialog(Owner(), YString("Name"), text, true);
  EXPECT_EQ(untitled, 0);
  EXPECT_EQ(titled, 3);
}

// From a control inside a window the dialog drops down below it and keeps no position; from the
// window itself it keeps the window defaults and its stored position.
TEST_F(YEditDialogRunTest, AtAControlItIsPlacedBelowItAtAWindowItKeepsItsStoredPosition) {
  auto* knob = new YControl(&Owner(), YString("Knob"));
  knob->SetPosition({100, 60});
  knob->SetSize({40, 30});
  window_.Layout();
  window_.Tick();
  YRect atKnob, ownerRect = ScreenRect(Owner());
  // Both start as true, the opposite of what is expected, so an unreached step fails the test.
  bool knobSavesPos = true, knobCentres = true;
  script_.When("EditDialog")
      .Expect([&](YControl& w) {
        atKnob = ScreenRect(w);
        knobSavesPos = w.HasFlag(YControlFlag::SaveWindowPos);
        knobCentres = w.HasFlag(YControlFlag::MoveToScreenCenter);
      })
      .Key(kVkEscape);
  YString text("440");
  EXPECT_FALSE(ShowEditDialog(*knob, YString("Value"), text, true));
  EXPECT_FALSE(knobSavesPos);
  EXPECT_FALSE(knobCentres);
  // The knob starts 60 below the owner's top and is 30 high, so its lower edge lies at 90 and the
  // dialog may not begin above that.
  EXPECT_GE(atKnob.top, ownerRect.top + 60 + 30);
  const int64_t centre = (atKnob.left + atKnob.right) / 2;
  // The knob's middle is 100 + 40 / 2 = 120 from the owner's left edge. The dialog has to be
  // centred on it to within 40 pixels, which leaves room for rounding and borders.
  EXPECT_NEAR(static_cast<double>(centre), static_cast<double>(ownerRect.left + 120), 40.0);

  // From the window: the stored state is on; a moved dialog comes back where it was left.
  YRect second;
  bool savesPos = false, autoSave = false;
  // The back end reports a move to 333, 222 as if the user had dragged the window, then Escape
  // closes it. The position must be kept although the text was not accepted; the second dialog
  // shows whether it was.
  script_.When("EditDialog")
      .Expect([&](YControl& w) {
        savesPos = w.HasFlag(YControlFlag::SaveWindowPos);
        autoSave = w.HasFlag(YControlFlag::AutoSaveState);
        window_.BackEnd().InjectMoved(window_.System().GetNativeHandle(w), {333, 222});
      })
      .Key(kVkEscape);
  script_.When("EditDialog").Expect([&](YControl& w) { second = ScreenRect(w); }).Key(kVkEscape);
  ShowEditDialog(Owner(), YString("Name"), text, true);
  ShowEditDialog(Owner(), YString("Name"), text, true);
  EXPECT_TRUE(savesPos);
  EXPECT_TRUE(autoSave);
  EXPECT_EQ(second.left, 333);
  EXPECT_EQ(second.top, 222);
}

// Three steps serve the first two calls: the first step looks and resizes but leaves the viewer
// open, the second closes it, and the third meets the reopened viewer.
TEST_F(YEditDialogRunTest, TheViewerIsReadOnlyWideAndRemembersItsSize) {
  struct Seen {
    // Each default is the opposite of what the test expects of the first viewer, so a step that
    // did not run shows up as a failure.
    bool readOnly = false, keyboard = true, cancel = true, selection = true, savesSize = false;
    int32_t minimumWidth = 0;
    YSize size;
  } seen, again;
  // Builds a step that fills the given record. The inner lambda refers to the caller's record, not
  // to a copy, so seen and again have to outlive the steps that use them.
  const auto look = [](Seen& s) {
    return [&s](YControl& w) {
      YEditDialog& dialog = DialogOf(w);
      s.readOnly = dialog.GetEditor().IsReadOnly();
      s.keyboard = dialog.GetKeyboard() != nullptr;
      s.cancel = dialog.GetCancelButton() != nullptr;
      s.selection = dialog.GetEditor().HasSelection();
      s.savesSize = dialog.HasFlag(YControlFlag::SaveWindowSize);
      s.minimumWidth = dialog.GetMinimumClientSize().width;
      s.size = dialog.GetSize();
    };
  };
  script_.When("EditDialogMultiLine")
      .Expect(look(seen))
      .Expect([&](YControl& w) {
        window_.BackEnd().InjectResized(window_.System().GetNativeHandle(w), {700, 450}, false);
      });
  script_.When("EditDialogMultiLine").Click("Ok");
  script_.When("EditDialogMultiLine").Expect(look(again)).Click("Ok");
  ShowEditDialogMultiLine(Owner(), YString("Report"), YString("Line one\nLine two\nLine three"));
  ShowEditDialogMultiLine(Owner(), YString("Report"), YString("Another"));
  // Enter closes the viewer as its only button would; Escape too.
  for (const int32_t key : {kVkReturn, kVkEscape}) {
    // Queued and used up within one pass, so a key that failed to close the viewer could not be
    // hidden by the step for the other key.
    script_.When("EditDialogMultiLine").Key(key);
    ShowEditDialogMultiLine(Owner(), YString("Report"), YString("Line one\nLine two"));
    EXPECT_EQ(script_.GetPendingStepCount(), 0u);
  }
  EXPECT_TRUE(seen.readOnly);
  EXPECT_FALSE(seen.keyboard);
  EXPECT_FALSE(seen.cancel);
  EXPECT_FALSE(seen.selection);
  EXPECT_TRUE(seen.savesSize);
  // A quarter of the 1280 pixel screen is 320, which must hold both for the minimum width and for
  // the size the viewer opens with.
  EXPECT_GE(seen.minimumWidth, 1280 / 4);
  EXPECT_GE(seen.size.width, 1280 / 4);
  // The second viewer shows a much shorter text, so 700 by 450 can only come from the size stored
  // when the first one closed.
  EXPECT_EQ(again.size.width, 700);
  EXPECT_EQ(again.size.height, 450);

  // The editable multi-line form stores no size.
  bool editableSavesSize = true;
  // The editable form answers to the same control name as the viewer, so the step finds it by that
  // name and the flag is what tells the two apart.
  script_.When("EditDialogMultiLine")
      .Expect([&](YControl& w) { editableSavesSize = w.HasFlag(YControlFlag::SaveWindowSize); })
      .Click("Cancel");
  YString notes("a\nb");
  EXPECT_FALSE(EditTextMultiLine(Owner(), YString("Notes"), notes, true));
  EXPECT_FALSE(editableSavesSize);
  EXPECT_EQ(notes.ToUTF8(), "a\nb");
}

TEST_F(YEditDialogRunTest, WithInfoReturnsBothTextsOnOkAndNeitherOnCancel) {
  // Both passes make identical edits and differ only in the button, so the cancelled pass proves
  // that changes to either text are dropped.
  for (const bool ok : {true, false}) {
    SCOPED_TRACE(ok ? "Ok" : "Cancel");
    std::string caption;
    script_.When("EditDialogWithInfo")
        .Expect([&](YControl& w) {
          YEditDialog& dialog = DialogOf(w);
          // A fatal assertion leaves just this lambda, not the test: the remaining actions of the
          // step are still there to close the dialog.
          ASSERT_NE(dialog.GetInfoEditor(), nullptr);
          caption = dialog.GetInfoEditor()->GetTitle().ToUTF8();
          EXPECT_EQ(dialog.GetInfoEditor()->GetCaptionType(), 1);
          EXPECT_EQ(dialog.GetInfoEditor()->GetText().ToUTF8(), "Warm and wide");
          EXPECT_TRUE(dialog.GetInfoEditor()->IsMultiLine());
          // Set directly on the control, while the main text below goes in as typed input. The
          // caller's strings may change only when the dialog is accepted.
          dialog.GetInfoEditor()->SetText(YString("Bright"));

        })
        .Type("Editor", "Lead 2")
        .Click(ok ? "Ok" : "Cancel");
    YString name("Lead"), info("Warm and wide");
    EXPECT_EQ(ShowEditDialogWithInfo(Owner(), YString("Save preset"), name, YString("Comment"), info, true), ok);
    EXPECT_EQ(caption, "Comment");
    EXPECT_EQ(name.ToUTF8(), ok ? "Lead 2" : "Lead");
    EXPECT_EQ(info.ToUTF8(), ok ? "Bright" : "Warm and wide");
  }
}

// The filter works character by character: "12ab-3" loses a and b and becomes "12-3", although
// that is not a whole number. The initial "0" is replaced because the text starts out selected.
TEST_F(YEditDialogRunTest, AnIntegerFilterRefusesLettersAndTheKeyboardOffersDigits) {
  bool digit = false, letter = true;
  script_.When("EditDialog")
      .Expect([&](YControl& w) {
        YVirtualKeyboard* keys = DialogOf(w).GetKeyboard();
        ASSERT_NE(keys, nullptr);
        YControl* five = YModalScript::FindControl(*keys, "5");
        YControl* q = YModalScript::FindControl(*keys, "q");
        // The key may be labelled in either case, so both are tried. A keyboard without such a key
        // counts as not offering the letter.
        if (q == nullptr) q = YModalScript::FindControl(*keys, "Q");
        digit = five != nullptr && five->IsEnabled();
        letter = q != nullptr && q->IsEnabled();
      })
      .Type("Editor", "12ab-3")
      .Click("Ok");
  YString text("0");
  EXPECT_TRUE(ShowEditDialog(Owner(), YString("Count"), text, true, &YIntegerFilter::Instance()));
  EXPECT_EQ(text.ToUTF8(), "12-3");
  EXPECT_TRUE(digit);
  EXPECT_FALSE(letter);
}

// The control has neither a parent nor a window. No script step is queued because no dialog may
// open; the runners must return at once and leave the caller's strings as they were.
TEST_F(YEditDialogRunTest, WithoutARegisteredWindowEveryRunnerAnswersFalse) {
  YControl loose(nullptr, YString("Loose"));
  YString text("kept"), info("info");
  EXPECT_FALSE(ShowEditDialog(loose, YString("t"), text, true));
  EXPECT_FALSE(EditTextMultiLine(loose, YString("t"), text, true));
  EXPECT_FALSE(ShowEditDialogWithInfo(loose, YString("t"), text, YString("c"), info, true));
  ShowEditDialogMultiLine(loose, YString("t"), text);
  EXPECT_EQ(text.ToUTF8(), "kept");
  EXPECT_EQ(info.ToUTF8(), "info");
  // The form number 3 is not one the constructor accepts, and it refuses with an exception before
  // any dialog exists.
  EXPECT_THROW(YEditDialog(&Owner(), YString("EditDialog"), YString(), YString(), true, nullptr, false, 3, false),
               YException);
}

TEST_F(YEditDialogRunTest, ThePromptTableRunsTheDialogsOnTheGuiThreadOnly) {
  // Fills the prompt table for the owner's module; the matching call at the end empties it again
  // so that later tests do not find these entries.
  InstallMessageBoxPrompts(*Owner().GetModule());
  script_.When("EditDialog").Type("Editor", "Typed").Key(kVkReturn);
  YString text("old");
  // The cast to void* selects the global prompt function that goes through the table, not the
  // overload taking a control that the other tests call.
  EXPECT_TRUE(::ShowEditDialog(static_cast<void*>(&Owner()), YString("Name"), text, true));
  EXPECT_EQ(text.ToUTF8(), "Typed");
  bool elsewhere = true;
  // From another thread the prompt must answer false without opening anything, as no step is
  // queued to close a dialog. The join comes before elsewhere is read, so the two threads do not
  // race on it.
  std::thread([&] {
    YString other("kept");
    elsewhere = ::ShowEditDialog(static_cast<void*>(&Owner()), YString("Name"), other, true);
    EXPECT_EQ(other.ToUTF8(), "kept");
  }).join();
  EXPECT_FALSE(elsewhere);
  UninstallMessageBoxPrompts(*Owner().GetModule());
}

// ---- the modeless dialog ----

class YEditDialogModelessTest : public YEditDialogRunTest {
 protected:
  YEditDialog* OpenFor(YTypedTexts& typed) {
    return OpenEditDialog(&Owner(), YString("Rename"), YString("Bass"), &typed, &YTypedTexts::OnTyped, 0, nullptr);
  }
};

// "Ok" fires the accepted event once, from the close, after the close event was posted; Escape and
// "Cancel" fire nothing.
TEST_F(YEditDialogModelessTest, OkFiresTheAcceptedEventOnceAfterTheCloseEventCancelFiresNothing) {
  for (const char* how : {"ok", "cancel", "escape"}) {
    SCOPED_TRACE(how);
    // Puts both events into one list, so that their order relative to each other can be checked
    // and not merely that both arrived.
    struct Order : YEventReceiver {
      void OnClosed(const YControlArgs&) { seen.push_back("closed"); }
      void OnTyped(const YEditResult& result) {
        seen.push_back("accepted " + result.text.ToUTF8());
        // Read while the accepted callback runs: a count of 1 shows that the close event was
        // already queued at that moment, though its own callback had not yet run.
        closedPending = result.dialog->Closed.GetPendingCount();
      }
      std::vector<std::string> seen;
      int32_t closedPending = -1;
    } order;
    // The caller owns a modeless dialog. Declared after order, it is destroyed first, while its
    // receiver still exists.
    std::unique_ptr<YEditDialog> dialog(OpenEditDialog(&Owner(), YString("Rename"), YString("Bass"), &order,
                                                       &Order::OnTyped, 0, nullptr));
    dialog->Closed.AddCallback(&order, &Order::OnClosed);
    EXPECT_TRUE(dialog->HasFlag(YControlFlag::Modeless));  // OpenEditDialog returned at once
    dialog->GetEditor().SetText(YString("Bass 2"));
    const std::string h = how;
    if (h == "ok") dialog->Confirm();
    if (h == "cancel") dialog->EndWindow(2);
    if (h == "escape") dialog->CloseWindowTree();
    // Delivers the queued close event. The accepted event does not need this, as it is fired
    // directly during Confirm.
    window_.Tick();
    if (h == "ok") {
      // Posting and delivery differ in order: the close event is posted first but delivered last,
      // so "accepted" heads the list.
      EXPECT_EQ(order.seen, (std::vector<std::string>{"accepted Bass 2", "closed"}));
      EXPECT_EQ(order.closedPending, 1);
    } else {
      EXPECT_EQ(order.seen, std::vector<std::string>{"closed"});
    }
  }
}

namespace {
// The exception hook is a plain function and cannot capture anything, so the reports are collected
// in a global that the test empties before use.
std::vector<std::string> gReports;
void RecordReport(const YString& text) { gReports.push_back(text.ToUTF8()); }
}  // namespace

TEST_F(YEditDialogModelessTest, CallbacksRunInOrderAndAFailureStopsOnlyItself) {
  // Two callbacks fail with different exception types and a third succeeds, which shows both that
  // the event goes on after a failure and which failures are reported.
  struct Calls : YEventReceiver {
    void First(const YEditResult&) {
      seen.push_back("first");
      throw YException(YString("quiet"));
    }
    void Second(const YEditResult&) {
      seen.push_back("second");
      throw std::runtime_error("loud");
    }
    void Third(const YEditResult& r) { seen.push_back("third " + r.text.ToUTF8()); }
    std::vector<std::string> seen;
  } calls;
  std::unique_ptr<YEditDialog> dialog(OpenEditDialog(&Owner(), YString("Rename"), YString("Bass"), &calls,
                                                     &Calls::First, 0, nullptr));
  dialog->Confirmed.AddCallback(&calls, &Calls::Second);
  dialog->Confirmed.AddCallback(&calls, &Calls::Third);
  gReports.clear();
  // Replaced only around Confirm and put back right after it, so that failures elsewhere still
  // reach the previous hook.
  const YSystemExceptionHook previous = SetSystemExceptionHook(&RecordReport);
  dialog->Confirm();
  SetSystemExceptionHook(previous);
  EXPECT_EQ(calls.seen, (std::vector<std::string>{"first", "second", "third Bass"}));
  // Two callbacks threw but there is one report: the YException is swallowed silently, whereas the
  // std::runtime_error reaches the hook.
  EXPECT_EQ(gReports, std::vector<std::string>{"SYSTEM EXCEPTION! YEvent::ExecuteImmediately"});
}

// The usual receiver owns the dialog and deletes it as soon as it has the text, inside the window's
// closing: the deletion waits for the next flush, the close finishes on a live dialog, the other
// callbacks still run (run under the address sanitizer).
TEST_F(YEditDialogModelessTest, ACallbackMayDeleteTheDialogWhileItCloses) {
  for (const bool shown : {true, false}) {
    SCOPED_TRACE(shown ? "open window" : "not shown");
    struct Keeper : YEventReceiver {
      // Disconnects in the destructor body, which runs before the members are destroyed, so no
      // event can reach a receiver that is already partly gone.
      ~Keeper() override { DisconnectAll(); }
      void OnTyped(const YEditResult& result) {
        texts.push_back(result.text.ToUTF8());
        // The pointer becomes null at once, which the test checks straight after Confirm, while
        // the dialog itself lives on until the queue is flushed.
        entry.reset();
      }
      std::unique_ptr<YEditDialog> entry;
      std::vector<std::string> texts;
    } keeper;
    YTypedTexts after;
    keeper.entry.reset(OpenEditDialog(&Owner(), YString("Rename"), YString("Bass"), &keeper, &Keeper::OnTyped, 0,
                                     nullptr));
    keeper.entry->Confirmed.AddCallback(&after, &YTypedTexts::OnTyped);
    // Closing first covers a confirmation without an open window; the text must be reported just
    // the same.
    if (!shown) keeper.entry->CloseWindowTree();
    // The callback empties entry in the middle of Confirm, so the call goes through a plain
    // pointer. It must not be used once the queue has been flushed.
    YEditDialog* dialog = keeper.entry.get();
    dialog->Confirm();
    EXPECT_EQ(keeper.entry, nullptr);
    EXPECT_EQ(keeper.texts, std::vector<std::string>{"Bass"});
    EXPECT_EQ(after.texts, std::vector<std::string>{"Bass"});
    window_.Tick();
    GetDeferredCallQueue().Flush();
    // The receiver still counts the dialog's event as a source until the dialog is really
    // destroyed, so zero proves that the postponed deletion took place.
    EXPECT_EQ(keeper.GetSourceCount(), 0);  // the dialog and its event are gone
  }
}

// ---- the value-entry form ----

class YEditDialogTest : public ::testing::Test {
 protected:
  // The owner is turned into a window of its own, and the child below it is not one. Dialogs
  // opened from the child therefore have to search upwards to find their owner window.
  YEditDialogTest() : owner_(std::make_unique<YControl>(&world_.Root(), YString("Owner"))) {
    owner_->InitWindow(nullptr, YString("Owner"), false, {}, {}, false);
    child_ = new YControl(owner_.get(), YString("Knob"));
  }

  // Declared before owner_, whose parent is this world's root, so the owner is destroyed while the
  // root still exists.
  YControlWorld world_;
  std::unique_ptr<YControl> owner_;
  YControl* child_ = nullptr;
};

TEST_F(YEditDialogTest, TheStandardFormOpensAnEditDialogThatReportsTheTypedText) {
  YTypedTexts typed;
  std::unique_ptr<YEditDialog> dialog(
      OpenEditDialog(child_, YString("Rename"), YString("Bass"), &typed, &YTypedTexts::OnTyped, 0, nullptr));
  EXPECT_EQ(dialog->GetName().ToUTF8(), "EditDialog");
  EXPECT_EQ(dialog->GetTitle().ToUTF8(), "Rename");
  // The dialog was opened from the child, yet it must belong to the window that contains the
  // child.
  EXPECT_EQ(dialog->GetOwnerWindow(), owner_.get());
  EXPECT_TRUE(dialog->IsOneLine());
  EXPECT_FALSE(dialog->GetEditor().IsMultiLine());
  EXPECT_TRUE(dialog->HasFlag(YControlFlag::Modeless));
  dialog->GetEditor().SetText(YString("Bass 2"));
  dialog->Confirm();
  // Checked without a tick in between: Confirm calls the receivers before it returns.
  EXPECT_EQ(typed.texts, std::vector<std::string>{"Bass 2"});
  EXPECT_EQ(typed.dialogs, std::vector<YEditDialog*>{dialog.get()});

  // The flag in the sixth argument switches to the multi-line form; the 0 passed above gives the
  // one-line form.
  std::unique_ptr<YEditDialog> lines(OpenEditDialog(child_, YString("Notes"), YString(), &typed, &YTypedTexts::OnTyped,
                                                    YEditDialog::kMultiLine, nullptr));
  EXPECT_FALSE(lines->IsOneLine());
  EXPECT_TRUE(lines->GetEditor().IsMultiLine());
}

// The owner that keeps the dialog deletes it from inside the confirmation, as soon as it has the
// text: the deletion waits for the next flush, so the later callbacks still hear the text.
TEST_F(YEditDialogTest, AConfirmationMayDeleteTheDialog) {
  struct Closer : YEventReceiver {
    ~Closer() override { DisconnectAll(); }
    void OnTyped(const YEditResult& result) {
      texts.push_back(result.text.ToUTF8());
      // Deletes through the pointer in the event, with no owner involved. That is why the test
      // holds the dialog in a plain pointer: a unique_ptr would delete it a second time.
      delete result.dialog;
    }
    std::vector<std::string> texts;
  } closer;
  YTypedTexts after;
  YEditDialog* dialog = OpenEditDialog(child_, YString("Rename"), YString("Bass"), &closer, &Closer::OnTyped, 0, nullptr);
  dialog->Confirmed.AddCallback(&after, &YTypedTexts::OnTyped);
  dialog->Confirm();
  EXPECT_EQ(closer.texts, std::vector<std::string>{"Bass"});
  EXPECT_EQ(after.texts, std::vector<std::string>{"Bass"});
  // Runs the postponed deletion; before this the dialog and its event still exist, and the source
  // count below would not be zero.
  GetDeferredCallQueue().Flush();
  EXPECT_EQ(closer.GetSourceCount(), 0);
}

// The modal prompt and the modeless dialog each take only their own arguments: a call meant for
// the other one does not compile.
template <class R>
concept PromptTakesDialogArguments = requires(YControl* owner, YString text, R* receiver) {
  // The receiver type is a template parameter, so a call that does not fit makes the concept false
  // instead of stopping the build. Pointers convert implicitly to void* and bool, so a wrong call
  // could otherwise slip through unnoticed.
  ShowEditDialog(owner, YString(), text, receiver, &R::OnTyped, 0u, nullptr);
};
template <class R>
concept DialogTakesPromptArguments = requires(YControl* owner, YString text) {
  OpenEditDialog<R>(owner, YString(), text, true);
};
static_assert(!PromptTakesDialogArguments<YTypedTexts>);
static_assert(!DialogTakesPromptArguments<YTypedTexts>);

TEST_F(YEditDialogTest, TheGuardClearsTheModalMarkerAndRestoresItWhateverHappens) {
  YWindows* windows = YWindows::Get();
  ASSERT_NE(windows, nullptr);
  // Any value other than the cleared -1 will do; it lets the test tell a restored marker from one
  // that was left cleared.
  windows->SetModalMarker(7);
  {
    YModalMarkerGuard guard(*child_);
    EXPECT_EQ(windows->GetModalMarker(), -1);
  }
  EXPECT_EQ(windows->GetModalMarker(), 7);
  try {
    // Leaving the block by an exception runs the guard's destructor during unwinding, which has to
    // restore the marker just as the normal exit does.
    YModalMarkerGuard guard(*child_);
    throw 1;
  } catch (int) {
  }
  EXPECT_EQ(windows->GetModalMarker(), 7);
  // The window list is reached through a global accessor, so the marker is cleared again here and
  // not left at 7 for whatever runs next.
  windows->SetModalMarker(-1);
}

// ---- pictures ----

class YEditDialogPictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_.BackEnd().SetScreens({{{0, 0, 1279, 799}, {0, 0, 1279, 799}, 96}});
    window_.Style().SetReadableLook(true);
  }
  // Opens the dialog, gives it a few ticks to be drawn, compares the back end's picture with the
  // named reference and closes it. The last tick completes the closing before the next dialog is
  // opened.
  void Expect(YEditDialog& dialog, const std::string& name) {
    dialog.Open();
    window_.Tick(3);
    const auto* native = window_.BackEnd().FindWindow(window_.System().GetNativeHandle(dialog));
    ASSERT_NE(native, nullptr);
    gui_kit::YControlTestWindow::ExpectBitmapMatchesReference(native->screen, name);
    dialog.CloseWindowTree();
    window_.Tick();
  }

  // Declared before the window, so the font engine is held before the window is created and until
  // after it is destroyed.
  const gui_test::YFontEngineHold engine_;
  gui_kit::YControlTestWindow window_{{300, 200}};
};

TEST_F(YEditDialogPictureTest, TheOneLineDialogAndTheViewerMatchTheirReferences) {
  {
    // Built directly and not through a runner, because a modal call would return only after the
    // window to be pictured had closed. The block destroys this dialog before the viewer is built.
    YEditDialog dialog(&window_.Root(), YString("EditDialog"), YString("Enter the name of the new preset"),
                       YString("Warm Vocal"), true, nullptr, false, YEditDialog::kFormOneLine, false);
    Expect(dialog, "edit-dialog-one-line");
  }
  {
    YEditDialog dialog(&window_.Root(), YString("EditDialogMultiLine"), YString("Report"),
                       YString("Loaded 12 presets.\nSkipped \"Old Pad.cvp\": written by a newer version.\n"
                               "Converted 3 presets from the previous format."),
                       false, nullptr, false, YEditDialog::kFormMultiLine, true);
    Expect(dialog, "edit-dialog-viewer");
  }
}

}  // namespace
