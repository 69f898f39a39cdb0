// Help texts, the help page and the help window, and the default event handling of controls: the
// right-button "Help" menu run by the headless source's script, Tab, the arrows and Escape, and the
// end of a CloseOnDeactivate window. The help box is the prompts' information message.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/settings/YXMLItem.h"
#include "core/system/YPrompts.h"
#include "core/threads/YDeferredCallQueue.h"
#include "gui/controls/captions/YBarButton.h"
#include "gui/controls/YControlTestSupport.h"
#include "gui/controls/menus/YPopupMenu.h"
#include "gui/system/YWindowSystemNativeTestSupport.h"
#include "gui/system/YWindows.h"
#include "gui/text/YFormattedTextTestSupport.h"
#include "platform/gui/YPlatformEventSource.h"

namespace {

// Tag set definitions expected at the head of every box body below. The cases compare whole
// strings, so a changed tag in the help window's preamble has to be changed here too.
const std::string kPrefix =
    "<tagset name=\"name\"><l1><cred></tagset><tagset name=\"shortcut\"><p><cgreen></tagset>"
    "<tagset name=\"shortcutnop\"><cgreen></tagset><tagset name=\"control\"><cgreen></tagset>"
    "<tagset name=\"value\"><cgreen></tagset><tagset name=\"reference\"><cred><i></tagset>"
    "<tagset name=\"symbol\"><cgreen></tagset><tagset name=\"example\"><i></tagset>"
    "<tagset name=\"range\"><cgreen></tagset><tagset name=\"module\"><b><cred></tagset>";
// Closes the body in the cases that list a page of children. A body made of one control's own text
// ends without it.
const std::string kHint =
    "<p/><p><i><cgreen>Move mouse cursor on a control and press F1 to get detailed info about it. If the F1 "
    "key is captured by another application, try using Ctrl+F1 or Ctrl+H.</cgreen></i>";
// Opens each entry of a help page. A control's own text opens with "<p><s/>" instead, without
// <left>, which is how the expected bodies tell the two apart.
const std::string kItem = "<p><s/><left>";

// The information boxes shown, as "title|body", and their owners.
struct Shown {
  // Filled in step with owners, so the same index in both vectors belongs to the same box.
  std::vector<std::string> boxes;
  std::vector<void*> owners;
};
// A global because the prompt hook is a plain function that gets no fixture pointer. It outlives
// each test, so SetUp clears it, and tests showing several boxes clear it again in between.
Shown gShown;
// The hook passes the body before the title, while the record puts the title first: "Help|<body>".
void RecordInformation(void* owner, const YString& body, const YString& title) {
  gShown.boxes.push_back(title.ToUTF8() + "|" + body.ToUTF8());
  gShown.owners.push_back(owner);
}

// A control that notes how its drags ended.
class YDragProbe : public YControl {
 public:
  using YControl::YControl;
  // Records the ending as one string. "self" means the drag ended on its own source, and every
  // other target, null included, reads "other". A cancelled drag of "preset" gives "self preset
  // refused".
  void DragDropFinished(YControl* target, const YString& data, YPoint, bool accepted) override {
    finished.push_back((target == this ? "self " : "other ") + data.ToUTF8() + (accepted ? " accepted" : " refused"));
  }
  std::vector<std::string> finished;
};

class YControlHelpTest : public gui_test::YGuiKitTest {
 protected:
  // The base fixture goes first because module_ is used right after it. The thread's queue then
  // gets the headless source, whose scripted steps are what act on a menu while it runs modally.
  void SetUp() override {
    YGuiKitTest::SetUp();
    module_->SetGlobalStyle(&style_);
    queue_.SetEventSource(source_);
    gShown = {};
    hooks_.showInformationMessage = &RecordInformation;
    // hooks_ is a member of the fixture, so the installed pointer must not outlive it. The former
    // hooks are kept for TearDown to put back.
    previousHooks_ = SetPromptHooks(&hooks_);
  }
  // The order matters: the hooks go back before hooks_ dies, deferred calls are flushed while the
  // fixture's world still stands, and the queue lets go of the source last, after the base
  // teardown.
  void TearDown() override {
    SetPromptHooks(previousHooks_);
    GetDeferredCallQueue().Flush();
    YGuiKitTest::TearDown();
    queue_.SetEventSource(nullptr);
  }

  // A window of the module made a native window at (100, 100), 200 x 100.
  std::unique_ptr<YControl> MakeWindow(const char* name, YControl* owner = nullptr) {
    // The caller owns the window. Child controls, in contrast, are made with a bare new and handed
    // to their parent, and the tests do not delete them.
    auto window = std::make_unique<YControl>(&Root(), YString::FromUTF8(name));
    window->InitWindow(owner, YString::FromUTF8(name), false, {100, 100}, {200, 100}, false);
    return window;
  }
  static YControl* Child(YControl* parent, const char* name, const char* help = "") {
    auto* child = new YControl(parent, YString::FromUTF8(name));
    // Called even for the default "". That is harmless to the flags, since an empty text leaves
    // UseParentHelp and the title buttons as they were.
    child->SetHelp(YString::FromUTF8(help));
    return child;
  }
  // The open popup menu of the module, found among the registered windows.
  YPopupMenu* OpenMenu() {
    // A menu can still be registered after it has closed, so WindowOpen decides. A null result
    // therefore means that no menu is open, which the tests use to check that a choice closed it.
    for (YControl* window : windows_->GetRegisteredWindows())
      if (auto* menu = dynamic_cast<YPopupMenu*>(window); menu != nullptr && menu->HasFlag(YControlFlag::WindowOpen))
        return menu;
    return nullptr;
  }
  // Calls HandleEvent on the control directly, past the window's routing, so a test picks the
  // receiver itself. The event still names the control's window, not the control. The result is 1
  // for handled and 0 for not handled.
  static int32_t Send(YControl& control, int32_t kind, int32_t key = 0, uint8_t modifiers = 0) {
    YInputEvent event;
    event.kind = kind;
    event.keyCode = key;
    event.modifiers = modifiers;
    event.control = control.GetWindow();
    return control.HandleEvent(event);
  }

  // The queue belongs to the thread and is shared by the tests run on it, hence the detaching of
  // source_ in TearDown.
  YMessageQueue& queue_ = YMessageQueue::ForCurrentThread();
  std::shared_ptr<YPlatformHeadlessEventSource> source_ = std::make_shared<YPlatformHeadlessEventSource>();
  YPromptHooks hooks_;
  const YPromptHooks* previousHooks_ = nullptr;
  YStyle style_;
};

TEST_F(YControlHelpTest, SettingAHelpTextEndsParentHelpAndShowsTheHelpButton) {
  YControl window(&Root(), YString("W"));
  YControl* knob = Child(&window, "knob");
  // Both values are set away from what a help text brings, so that the empty text can be seen to
  // change nothing and "Gain" to change both: the flag goes off and the buttons go from 0 to 8.
  knob->SetFlag(YControlFlag::UseParentHelp, true);
  knob->SetTitleButtons(0);
  knob->SetHelp(YString());
  EXPECT_TRUE(knob->HasFlag(YControlFlag::UseParentHelp));
  EXPECT_EQ(knob->GetTitleButtons(), 0);
  knob->SetHelp(YString("Gain"));
  EXPECT_FALSE(knob->HasFlag(YControlFlag::UseParentHelp));
  EXPECT_EQ(knob->GetTitleButtons(), 8);
  // Nothing here set these two, so a control lists its children and appears on its parent's page
  // unless told otherwise. The page cases below switch each of them off.
  EXPECT_TRUE(knob->HasFlag(YControlFlag::InParentHelpPage));
  EXPECT_TRUE(knob->HasFlag(YControlFlag::ShowSubControlHelp));

  // The text travels as the attribute "info". A control without help adds no attribute at all, not
  // an empty one.
  YXMLItem item(YString("help"));
  knob->GetHelp(item);
  EXPECT_EQ(item.GetAttributeText(YHashedName(YString("info")), YString()).ToUTF8(), "Gain");
  YXMLItem none(YString("help"));
  window.GetHelp(none);
  EXPECT_EQ(none.GetAttributeCount(), 0);
}

// The box for each tree: its whole body, or nothing shown.
TEST_F(YControlHelpTest, TheHelpWindowShowsTheTextThePageAndTheHint) {
  struct Case {
    const char* name;
    // Builds the tree under the window and returns the control whose help is asked for, which need
    // not be the one that answers.
    std::function<YControl*(YControl& window)> build;
    std::string body;  // empty: no box
  };
  const Case cases[] = {
      {"a knob with help", [](YControl& w) { return Child(&w, "knob", "Gain"); }, kPrefix + "<p><s/>Gain"},
      {"a panel listing its children",
       [](YControl& w) {
         YControl* panel = Child(&w, "panel");
         Child(panel, "a", "A");
         Child(panel, "b", "B");
         // Has no text and so gets no entry: the expected page goes from B straight to the hint.
         Child(panel, "silent");
         return panel;
       },
       kPrefix + kItem + "A" + kItem + "B" + kHint},
      {"its own text before the page",
       [](YControl& w) {
         YControl* panel = Child(&w, "panel", "P");
         Child(panel, "a", "A");
         return panel;
       },
       kPrefix + "<p><s/>P" + kItem + "A" + kHint},
      {"hidden children are left out, a HelpRoot too",
       [](YControl& w) {
         YControl* panel = Child(&w, "panel");
         Child(panel, "a", "A");
         Child(panel, "hidden", "H")->SetVisible(false);
         YControl* root = Child(panel, "root", "R");
         // A HelpRoot stands on the page through its children: its own "R" is missing from the
         // expected body while "I" from inside it follows "A".
         root->SetFlag(YControlFlag::HelpRoot, true);
         Child(root, "inner", "I");
         YControl* hiddenRoot = Child(panel, "hiddenRoot");
         hiddenRoot->SetFlag(YControlFlag::HelpRoot, true);
         Child(hiddenRoot, "x", "X");
         // x is visible itself, but hiding the root above it takes it off the page as well.
         hiddenRoot->SetVisible(false);
         return panel;
       },
       kPrefix + kItem + "A" + kItem + "I" + kHint},
      {"a child off the parent's page",
       [](YControl& w) {
         YControl* panel = Child(&w, "panel");
         Child(panel, "a", "A")->SetFlag(YControlFlag::InParentHelpPage, false);
         Child(panel, "b", "B");
         return panel;
       },
       kPrefix + kItem + "B" + kHint},
      {"a control that does not list its children",
       [](YControl& w) {
         YControl* panel = Child(&w, "panel", "P");
         Child(panel, "a", "A");
         // Without the list of children there is no page, so the hint goes too and P's own text is
         // all that is left.
         panel->SetFlag(YControlFlag::ShowSubControlHelp, false);
         return panel;
       },
       kPrefix + "<p><s/>P"},
      {"the parent's help",
       [](YControl& w) {
         YControl* panel = Child(&w, "panel", "P");
         YControl* knob = Child(panel, "knob");
         // The knob has no text, so the panel answers. Its page would be empty, since its one
         // child is silent, and the body carries no hint.
         knob->SetFlag(YControlFlag::UseParentHelp, true);
         return knob;
       },
       kPrefix + "<p><s/>P"},
      {"the outermost answer wins",
       [](YControl& w) {
         w.SetHelp(YString("W"));
         YControl* panel = Child(&w, "panel", "P");
         // Set after Child has given the text, because a non-empty help text clears UseParentHelp.
         // With the order turned round, the request would stop at this control. As it is, it
         // climbs from knob to panel to window, passing over "K" and "P".
         panel->SetFlag(YControlFlag::UseParentHelp, true);
         YControl* knob = Child(panel, "knob", "K");
         knob->SetFlag(YControlFlag::UseParentHelp, true);
         return knob;
       },
       kPrefix + "<p><s/>W"},
      {"no help at all", [](YControl& w) { return Child(&w, "knob"); }, ""},
  };
  for (const Case& c : cases) {
    // Cleared for each case, so that exactly one box is expected, or none.
    gShown = {};
    YControl window(&Root(), YString("W"));
    YControl* target = c.build(window);
    module_->ShowHelpWindow(target);
    if (c.body.empty()) {
      EXPECT_TRUE(gShown.boxes.empty()) << c.name;
      continue;
    }
    EXPECT_EQ(gShown.boxes, std::vector<std::string>{"Help|" + c.body}) << c.name;
    // The box is owned by the window even though the help was asked for a control inside it.
    EXPECT_EQ(gShown.owners, std::vector<void*>{&window}) << c.name;
  }
  // Neither call may add a box. The count of 0 below also relies on the last case being the one
  // that shows nothing, so a case with a body has to go before it.
  module_->ShowHelpWindow(nullptr);
  YControl orphan;
  YControl::ShowHelpOf(orphan, &orphan);  // in no module: nothing
  EXPECT_EQ(gShown.boxes.size(), 0u);
}

TEST_F(YControlHelpTest, VisibleBarButtonsWithHelpComeFirstOnThePage) {
  YControl window(&Root(), YString("W"));
  YControl* bar = Child(&window, "bar");
  // Declared after the window, so the listeners are destroyed before the control they are attached
  // to. The mute button has no text and, like the hidden one, yields no entry.
  YBarButton shown, hidden, mute;
  shown.SetHelpText(YString("Collapse"));
  hidden.SetHelpText(YString("Hidden"));
  hidden.SetVisible(false);
  bar->AddAppearanceListener(shown);
  bar->AddAppearanceListener(hidden);
  bar->AddAppearanceListener(mute);
  Child(bar, "a", "A");
  // The page by itself carries neither the tag sets nor the hint; those belong to the help window.
  EXPECT_EQ(bar->BuildHelpPage().ToUTF8(), kItem + "Collapse" + kItem + "A");
}

// Right button released over a control with help: the "Help" menu, run modally.
TEST_F(YControlHelpTest, TheRightButtonMenuOffersHelp) {
  auto dialog = MakeWindow("Dialog");
  dialog->Open();
  YControl* knob = Child(dialog.get(), "knob", "Gain");
  std::vector<std::string> rows;

  // Queued before the click, because Send does not return until the menu has closed. The step runs
  // inside that modal run, and an ASSERT failing in it leaves the lambda, not the test.
  source_->AddStep([&] {
    YPopupMenu* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->GetItemCount(), 1);
    const YMenuItem& row = menu->GetMenuItem(0);
    rows.push_back(formatted_test::DumpChildren(*row.GetOwnCaption().Get().GetRichText()) + "|" +
                   std::to_string(row.GetValue()));
    // Choosing needs a selected row first. ChooseCurrent then ends the modal run, and the help box
    // is shown before Send returns.
    menu->Select(0);
    menu->ChooseCurrent();
  });
  EXPECT_EQ(Send(*knob, YInputEvent::kRightRelease), 1);
  EXPECT_EQ(rows, std::vector<std::string>{
                      "R(C(P1(' 'Img1:30,'')) C(P('Help'f1,'') P('Displays information about the control.'a128)))|2"});
  EXPECT_EQ(gShown.boxes, std::vector<std::string>{"Help|" + kPrefix + "<p><s/>Gain"});
  EXPECT_EQ(OpenMenu(), nullptr);

  // Closed without a choice: nothing shown.
  gShown = {};
  source_->AddStep([&] { OpenMenu()->Cancel(); });
  EXPECT_EQ(Send(*knob, YInputEvent::kRightRelease), 1);
  EXPECT_TRUE(gShown.boxes.empty());
  // Shows that the cancelling step was used, so the menu did open. Without this check a click that
  // opened nothing would look the same as a cancelled one up to here.
  EXPECT_EQ(source_->GetPendingStepCount(), 0u);

  // No menu: the owner listens to the right click, no help text, or a window.
  struct Listener : YEventReceiver {
    void OnMenu(const YControlClickArgs&) {}
  } listener;
  // A subscriber to the right click takes over from the default menu. No step is queued for this
  // and the next clicks, as none of them may start a modal run.
  knob->ContextMenuRequested.AddCallback(&listener, &Listener::OnMenu);
  EXPECT_EQ(Send(*knob, YInputEvent::kRightRelease), 0);
  YControl* silent = Child(dialog.get(), "silent");
  EXPECT_EQ(Send(*silent, YInputEvent::kRightRelease), 0);
  dialog->SetHelp(YString("D"));
  EXPECT_EQ(Send(*dialog, YInputEvent::kRightRelease), 0);
  EXPECT_TRUE(gShown.boxes.empty());
  Pump();
}

// Window W (200 x 100, no tab stop itself) with a, b (no tab stop) and c, shown natively.
TEST_F(YControlHelpTest, TabAndTheArrowsWalkTheTabRing) {
  auto window = std::make_unique<YControl>(&Root(), YString("W"));
  window->SetFlag(YControlFlag::TabStop, false);
  YControl* controls[3];
  for (int i = 0; i < 3; ++i) {
    controls[i] = new YControl(window.get(), YString::FromUTF8(std::string(1, static_cast<char>('a' + i))));
    controls[i]->SetPosition({30 * i, 0});
    controls[i]->SetSize({20, 20});
  }
  YControl* a = controls[0];
  YControl* b = controls[1];
  YControl* c = controls[2];
  // Leaves a and c in the ring, so every key in the table, forward or back, has to land on the
  // other of the two, and landing on b would show a stop that was not skipped.
  b->SetFlag(YControlFlag::TabStop, false);
  Open(*window, {200, 100});
  TickAndPump();
  a->SetFocus();
  ASSERT_EQ(window->GetFocusedControl(), a);

  struct Step {
    int32_t key;
    uint8_t modifiers;
    YControl* expected;
  };
  // Starting on a: 39 goes to c, Tab wraps round to a, Tab with modifier 0x40 goes to c, and so
  // on, ending on a. Each step starts where the one before it ended, so the order of the rows
  // counts.
  const Step steps[] = {{39, 0, c},    {9, 0, a},  {9, 0x40, c}, {37, 0, a}, {38, 0, c},
                        {40, 0, a},    {9, 0, c},  {9, 0, a}};
  for (const Step& step : steps) {
    YControl* from = window->GetFocusedControl();
    EXPECT_EQ(Send(*from, YInputEvent::kKeyDown, step.key, step.modifiers), 1) << step.key;
    EXPECT_EQ(window->GetFocusedControl(), step.expected) << step.key;
    // The release is handled too but must not move the focus: if it did, the next step would start
    // from the wrong control and miss its expected one.
    EXPECT_EQ(Send(*step.expected, YInputEvent::kKeyUp, step.key, step.modifiers), 1) << step.key;
  }
  // Along the window's routing too.
  YInputEvent tab;
  tab.kind = YInputEvent::kKeyDown;
  tab.keyCode = 9;
  // The event names the window, and the focused control a gets it through the routing, so the
  // focus moves on to c.
  tab.control = window.get();
  EXPECT_EQ(window->DispatchInputEvent(tab), 1);
  EXPECT_EQ(window->GetFocusedControl(), c);
  // Other keys, and Escape without a drag or CloseOnEscape (set by default), are not handled.
  window->SetFlag(YControlFlag::CloseOnEscape, false);
  EXPECT_EQ(Send(*c, YInputEvent::kKeyDown, 65), 0);
  EXPECT_EQ(Send(*c, YInputEvent::kKeyUp, 65), 0);
  EXPECT_EQ(Send(*c, YInputEvent::kKeyDown, 27), 0);
  EXPECT_EQ(Send(*c, YInputEvent::kKeyUp, 27), 0);
  // Tab acts on the key press. The same code arriving as a character is left unhandled.
  EXPECT_EQ(Send(*c, YInputEvent::kCharacter, 9), 0);
  EXPECT_TRUE(window->IsVisible());
}

TEST_F(YControlHelpTest, EscapeCancelsADragOrClosesACloseOnEscapeWindow) {
  auto dialog = MakeWindow("Dialog");
  dialog->Open();
  auto* source = new YDragProbe(dialog.get(), YString("source"));
  YControl* other = Child(dialog.get(), "other");

  source->StartDragDrop(YString("preset"));
  ASSERT_EQ(windows_->GetDragSource(), source);
  // Sent to a control that is not the drag's source: the drag is looked up in the window system,
  // so Escape cancels it wherever the focus is.
  EXPECT_EQ(Send(*other, YInputEvent::kKeyDown, 27), 1);
  EXPECT_EQ(windows_->GetDragSource(), nullptr);
  EXPECT_EQ(source->finished, std::vector<std::string>{"self preset refused"});
  // One Escape does one thing: the press that ended the drag does not close the dialog as well.
  EXPECT_TRUE(dialog->IsVisible());

  dialog->SetFlag(YControlFlag::CloseOnEscape, true);
  // With the flag on, the release of Escape counts as handled too, against 0 in the ring test,
  // where the flag is off. Closing by Escape leaves the modal result 2.
  EXPECT_EQ(Send(*other, YInputEvent::kKeyUp, 27), 1);
  EXPECT_EQ(Send(*other, YInputEvent::kKeyDown, 27), 1);
  EXPECT_FALSE(dialog->IsVisible());
  EXPECT_EQ(dialog->GetModalResult(), 2);
  Pump();
}

TEST_F(YControlHelpTest, ACloseOnDeactivateWindowEndsWhenItLosesTheActivation) {
  for (const bool withOwnedWindow : {false, true}) {
    auto popup = MakeWindow("Popup");
    popup->SetFlag(YControlFlag::CloseOnDeactivate, true);
    popup->Open();
    ASSERT_TRUE(popup->HasFlag(YControlFlag::CloseOnDeactivate));
    // Declared after popup, so the owned window is destroyed before its owner.
    std::unique_ptr<YControl> owned;
    if (withOwnedWindow) {
      owned = MakeWindow("Owned", popup.get());
      owned->Open();
    }
    YInputEvent lost;
    lost.kind = YInputEvent::kActivation;
    lost.active = false;
    lost.control = popup.get();
    // The event is reported as not handled even when it closes the popup. An open window owned by
    // the popup keeps it visible with result 0, since the activation may have gone there; without
    // one it ends with result 2.
    EXPECT_EQ(popup->HandleEvent(lost), 0) << withOwnedWindow;
    EXPECT_EQ(popup->IsVisible(), withOwnedWindow);
    EXPECT_EQ(popup->GetModalResult(), withOwnedWindow ? 0 : 2);
    Pump();
  }
}

}  // namespace
