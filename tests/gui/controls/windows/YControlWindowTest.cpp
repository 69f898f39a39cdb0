// The window life of the control base on the headless window system: native windows and owners,
// showing, modal loops driven by the headless source's script, activation, placing, closing and
// detached pages.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/system/YPrompts.h"
#include "core/threads/YDeferredCallQueue.h"
#include "gui/controls/YControlTestSupport.h"
#include "gui/controls/windows/YDetachedControl.h"
#include "gui/layout/YLayout.h"
#include "gui/system/YWindowSystemNativeTestSupport.h"
#include "platform/gui/YPlatformEventSource.h"

namespace {

using gui_test::gNow;

// A window that notes the events it handles and what CloseOnDeactivate was when it was activated.
class LoggingWindow : public YControl {
 public:
  LoggingWindow(YControl* parent, const char* name) : YControl(parent, YString::FromUTF8(name)) {}
  // Notes a copy of each event and answers 0 without calling the base class, so the tests can
  // inspect the sequence later. For an activation it also samples CloseOnDeactivate at that very
  // moment, since the flag may differ once Open has returned.
  int32_t HandleEvent(YInputEvent& event) override {
    events.push_back(event);
    if (event.kind == YInputEvent::kActivated)
      closeOnDeactivateWhenActivated.push_back(HasFlag(YControlFlag::CloseOnDeactivate));
    return 0;
  }
  std::vector<YInputEvent> events;
  std::vector<bool> closeOnDeactivateWhenActivated;
};

class ClosedCounter : public YEventReceiver {
 public:
  // Keeps the bare pointer and does not look into the control, so the list can be compared even
  // after the window is gone.
  void OnClosed(const YControlArgs& args) { closed.push_back(args.control); }
  std::vector<YControl*> closed;
};

// The question box's script: the answer given, and what it was asked.
struct Question {
  bool answer = false;
  std::vector<std::string> asked;
  bool yesWasDefault = false;
};
// The prompt hook is a plain function, so its script lives at namespace scope. SetUp resets it,
// which keeps answers and recorded questions from leaking into the next test.
Question gQuestion;
// Joins text and title with " | " so that one string comparison checks both.
bool AnswerQuestion(void*, const YString& body, bool yesIsDefault, const YString& title) {
  gQuestion.asked.push_back(body.ToUTF8() + " | " + title.ToUTF8());
  gQuestion.yesWasDefault = yesIsDefault;
  return gQuestion.answer;
}

class YControlWindowTest : public gui_test::YGuiKitTest {
 protected:
  // The base fixture goes first because `module_` is used right after it. The previous prompt
  // hooks are kept for TearDown to put back.
  void SetUp() override {
    YGuiKitTest::SetUp();
    module_->SetGlobalStyle(&style_);
    queue_.SetEventSource(source_);
    gQuestion = {};
    hooks_.askQuestion = &AnswerQuestion;
    previousHooks_ = SetPromptHooks(&hooks_);
  }
  void TearDown() override {
    SetPromptHooks(previousHooks_);
    // Closed notifications are deferred calls. Those still waiting run here, before the base
    // fixture is torn down, and do not spill over into the next test.
    GetDeferredCallQueue().Flush();
    YGuiKitTest::TearDown();
    queue_.SetEventSource(nullptr);
  }

  // A window of the module made a native window at (100, 100), 200 x 100.
  std::unique_ptr<LoggingWindow> MakeWindow(const char* name, YControl* owner = nullptr) {
    // The window is given a native window but is not shown. Tests call Show, Open or ShowModal
    // themselves, depending on which kind of showing they examine.
    auto window = std::make_unique<LoggingWindow>(&Root(), name);
    window->InitWindow(owner, YString::FromUTF8(name), false, {100, 100}, {200, 100}, false);
    return window;
  }
  // Gives 0 for a control without a native window, which is how the tests recognise that the
  // native window is gone.
  YWindowHandle Handle(YControl& window) { return system_.GetNativeHandle(window); }
  bool NativeVisible(YControl& window) { return YMessageQueue::IsWindowVisible(Handle(window)); }

  YMessageQueue& queue_ = YMessageQueue::ForCurrentThread();
  // Steps added to this source are run by a message loop while it waits, one after another. That
  // lets a test act on a modal window although ShowModal has not returned.
  std::shared_ptr<YPlatformHeadlessEventSource> source_ = std::make_shared<YPlatformHeadlessEventSource>();
  YPromptHooks hooks_;
  const YPromptHooks* previousHooks_ = nullptr;
  YStyle style_;
};

TEST_F(YControlWindowTest, AWindowGoesThroughItsStates) {
  LoggingWindow window(&Root(), "W");
  EXPECT_FALSE(window.HasFlag(YControlFlag::NativeWindow));
  EXPECT_EQ(window.ShowModal(), 2);  // no native window: cancelled, nothing shown
  EXPECT_FALSE(window.HasFlag(YControlFlag::Showing));
  EXPECT_FALSE(window.HasFlag(YControlFlag::WindowOpen));
  EXPECT_TRUE(window.events.empty());

  window.InitWindow(nullptr, YString("W"), false, {100, 100}, {200, 100}, false);
  EXPECT_TRUE(window.HasFlag(YControlFlag::NativeWindow));
  EXPECT_FALSE(window.IsVisible());
  EXPECT_TRUE(windows_->IsRegisteredWindow(&window));
  const YWindowHandle handle = Handle(window);
  ASSERT_NE(handle, 0u);
  EXPECT_FALSE(NativeVisible(window));

  window.Show();
  EXPECT_TRUE(window.IsVisible());
  EXPECT_TRUE(window.HasFlag(YControlFlag::Showing));
  EXPECT_TRUE(NativeVisible(window));
  EXPECT_TRUE(window.HasFlag(YControlFlag::WindowActive));

  // The window is already visible, so this call shows the difference between the two: Open adds
  // WindowOpen and Modeless to what Show has set.
  window.Open();
  EXPECT_TRUE(window.HasFlag(YControlFlag::WindowOpen));
  EXPECT_TRUE(window.HasFlag(YControlFlag::Modeless));
  window.EndWindow(1);
  EXPECT_EQ(window.GetModalResult(), 1);
  EXPECT_FALSE(window.IsVisible());
  EXPECT_FALSE(window.HasFlag(YControlFlag::Showing));
  EXPECT_FALSE(window.HasFlag(YControlFlag::WindowOpen));
  EXPECT_FALSE(NativeVisible(window));
  EXPECT_EQ(Handle(window), handle);  // closed: the native window is kept

  window.Show();
  EXPECT_TRUE(NativeVisible(window));
  window.OnClose();
  // Closing alone keeps the native window for the next showing. Unregistering destroys it: the
  // control reports handle 0, and the handle noted earlier no longer names a window.
  window.UnregisterWindow();
  EXPECT_FALSE(window.HasFlag(YControlFlag::NativeWindow));
  EXPECT_FALSE(windows_->IsRegisteredWindow(&window));
  EXPECT_EQ(Handle(window), 0u);
  EXPECT_FALSE(YMessageQueue::IsWindow(handle));
}

TEST_F(YControlWindowTest, InitWindowTakesOwnersTypesPositionsAndSizes) {
  auto native = MakeWindow("Native");
  // Serves as an owner that cannot be accepted: like the root, it has no native window, so
  // GetOwnerWindow must stay null for both.
  LoggingWindow plain(&Root(), "Plain");  // a window without a native window
  struct Case {
    YControl* owner;
    bool owned;
    int32_t controlType, expectedControlType;
    int32_t captionType, expectedCaptionType;
    YPoint position;
    YSize size;
    double factor;
    int32_t step;
    YPoint expectedPosition;
    YSize expectedSize, nativeSize;
  };
  const Case cases[] = {
      {native.get(), true, 4, 2, 0, 3, {0, 0}, {200, 100}, 1.0, 1, {7, 8}, {40, 30}, {40, 30}},
      {&plain, false, 0, 0, 1, 1, {10, 10}, {1, 50}, 1.0, 1, {10, 10}, {40, 30}, {40, 30}},
      {&Root(), false, 1, 1, 2, 2, {10, 10}, {200, 100}, 1.5, 1, {10, 10}, {300, 150}, {300, 150}},
      {nullptr, false, 23, 23, 0, 3, {10, 0}, {200, 100}, 1.0, 8, {10, 0}, {200, 100}, {200, 104}},
      {nullptr, false, 17, 2, 0, 3, {5, 5}, {3, 2}, 1.0, 1, {5, 5}, {3, 2}, {16, 16}},
  };
  // Position (0, 0) means that neither position nor size is taken, so (7, 8) and 40 x 30 stay.
  // With another position, a width of 1 is refused while 3 x 2 is accepted. An accepted size is
  // scaled by the style: 200 x 100 at factor 1.5 becomes 300 x 150.
  for (const Case& c : cases) {
    style_.SetResizeFactor(c.factor);
    windows_->SetSizeStep(c.step);
    LoggingWindow w(&Root(), "W");
    // An owned window of type 4 becomes type 2, as does type 17 without an owner, while 0, 1 and
    // 23 stay. Caption type 0 is replaced by 3; other values are kept.
    w.SetControlType(c.controlType);
    w.SetCaptionType(c.captionType);
    // Values unlike those in the table, so that a kept position or size can be told from one taken
    // from the arguments.
    w.SetPosition({7, 8});
    w.SetSize({40, 30});
    w.InitWindow(c.owner, YString("W"), false, c.position, c.size, false);
    const int line = static_cast<int>(&c - cases);
    EXPECT_EQ(w.GetOwnerWindow(), c.owned ? c.owner : nullptr) << line;
    EXPECT_EQ(w.GetControlType(), c.expectedControlType) << line;
    EXPECT_EQ(w.GetCaptionType(), c.expectedCaptionType) << line;
    EXPECT_EQ(w.GetPosition(), c.expectedPosition) << line;
    EXPECT_EQ(w.GetSize(), c.expectedSize) << line;
    // Read from the back end because it may differ from the control's own size. With step 8 the
    // control keeps height 100 while the native window gets 104, and a 3 x 2 control gets a native
    // window of 16 x 16.
    const YRect rect = backEnd_.FindWindow(Handle(w))->rect;
    EXPECT_EQ((YSize{static_cast<int32_t>(rect.Width()), static_cast<int32_t>(rect.Height())}), c.nativeSize) << line;
    EXPECT_FALSE(w.HasFlag(YControlFlag::TabStop)) << line;
    EXPECT_TRUE(w.HasFlag(YControlFlag::Movable)) << line;
  }
  // Both settings are shared by the windows of this test, so they go back to neutral before
  // another one is made.
  style_.SetResizeFactor(1.0);
  windows_->SetSizeStep(1);
  // Only a registered owner lists its owned windows.
  auto owned = MakeWindow("Owned", native.get());
  // An owned window that has not been shown is not reported; it is found only once it has been
  // opened.
  EXPECT_EQ(native->FindVisibleOwnedWindow(), nullptr);
  owned->Open();
  EXPECT_EQ(native->FindVisibleOwnedWindow(), owned.get());
}

TEST_F(YControlWindowTest, TheEditorPathEmbedsAWindowBuiltWithoutANativeOne) {
  windows_->SetSizeStep(8);
  LoggingWindow editor(&Root(), "Editor");
  // Both sides are rounded up to the step of 8: 10 becomes 16 and 100 becomes 104. On this path
  // the control's own size changes too, whereas InitWindow adjusts the native rectangle alone.
  editor.SetSize({10, 100});
  ASSERT_TRUE(editor.EnsureNativeWindow(false, true));
  // The answer is true for the call that makes the native window. The second call finds it in
  // place and answers false.
  EXPECT_FALSE(editor.EnsureNativeWindow(false, true));
  EXPECT_EQ(editor.GetSize(), (YSize{16, 104}));
  EXPECT_TRUE(editor.HasFlag(YControlFlag::ForHostEmbedding));
  EXPECT_TRUE(windows_->IsRegisteredWindow(&editor));
  // The host's handle becomes the parent of the native window. From then on the window cannot be
  // moved by the user interface, and neither can a window it owns; passing 0 below lifts both
  // restrictions.
  editor.SetHostWindow(0x4242);
  EXPECT_TRUE(editor.HasFlag(YControlFlag::EmbeddedInHost));
  EXPECT_EQ(backEnd_.FindWindow(Handle(editor))->parent, 0x4242u);
  EXPECT_FALSE(editor.CanMoveWindow());
  auto owned = MakeWindow("Owned", &editor);
  EXPECT_FALSE(owned->CanMoveWindow());  // owned by an embedded window
  editor.Show();
  EXPECT_TRUE(NativeVisible(editor));
  editor.OnClose();
  editor.SetHostWindow(0);
  EXPECT_FALSE(editor.HasFlag(YControlFlag::EmbeddedInHost));
  EXPECT_TRUE(owned->CanMoveWindow());
  editor.UnregisterWindow();
  EXPECT_FALSE(windows_->IsRegisteredWindow(&editor));
  windows_->SetSizeStep(1);
}

// How a modal window is ended while its loop runs, and what ShowModal answers.
TEST_F(YControlWindowTest, ModalResultsFollowHowTheWindowEnded) {
  struct Case {
    const char* how;
    int32_t expected;
  };
  // The first result given wins, so 3 followed by 4 answers 3. Closing by the button or natively
  // counts as cancelling and answers 2, while a quit leaves the loop with 0.
  const Case cases[] = {{"end 1", 1}, {"end 2", 2}, {"end 5", 5}, {"end 3 then 4", 3},
                        {"close button", 2}, {"native close", 2}, {"quit", 0}};
  for (const Case& c : cases) {
    auto owner = MakeWindow("Owner");
    owner->Open();
    auto dialog = MakeWindow("Dialog", owner.get());
    const std::string how = c.how;
    // Captures locals by reference, which works because the step runs inside the ShowModal call of
    // the same pass, while they are still alive.
    source_->AddStep([&] {
      EXPECT_TRUE(dialog->IsVisible());
      EXPECT_TRUE(dialog->HasFlag(YControlFlag::WindowOpen));
      EXPECT_FALSE(dialog->HasFlag(YControlFlag::Modeless));
      owner->SetModalResult(9);  // discarded when the dialog returns
      if (how == "end 1") dialog->EndWindow(1);
      if (how == "end 2") dialog->EndWindow(2);
      if (how == "end 5") dialog->EndWindow(5);
      if (how == "end 3 then 4") {
        dialog->EndWindow(3);
        dialog->EndWindow(4);
      }
      if (how == "close button") dialog->OnCloseButton();
      if (how == "native close") backEnd_.InjectClose(Handle(*dialog));
      if (how == "quit") system_.Quit();
    });
    EXPECT_EQ(dialog->ShowModal(), c.expected) << how;
    EXPECT_FALSE(dialog->IsVisible()) << how;
    EXPECT_FALSE(dialog->HasFlag(YControlFlag::WindowOpen)) << how;
    EXPECT_FALSE(dialog->HasFlag(YControlFlag::Showing)) << how;
    // The 9 set during the loop has been reset to 0. A result given to the owner while its dialog
    // runs does not survive the dialog's return.
    EXPECT_EQ(owner->GetModalResult(), 0) << how;
    // Works off what the ended loop may have left queued, so that it cannot reach the next case.
    Pump();
  }
}

TEST_F(YControlWindowTest, NestedModalWindowsEndInnermostFirst) {
  auto outer = MakeWindow("Outer");
  auto inner = MakeWindow("Inner", outer.get());
  std::vector<std::string> order;
  // No ending in these tests answers -1, so it shows whether the inner call returned at all.
  int32_t innerResult = -1;
  // The outer loop runs this step, and the step itself starts the inner loop. The next step is
  // therefore run by the inner loop, and the last one by the outer loop after the inner call has
  // returned.
  source_->AddStep([&] {
    innerResult = inner->ShowModal();
    order.push_back("inner returned");
  });
  source_->AddStep([&] { inner->EndWindow(4); });
  source_->AddStep([&] { outer->EndWindow(1); });
  EXPECT_EQ(outer->ShowModal(), 1);
  order.push_back("outer returned");
  EXPECT_EQ(innerResult, 4);
  EXPECT_EQ(order, (std::vector<std::string>{"inner returned", "outer returned"}));
}

// The owner ended while its owned window runs leaves its loop on its end message with 0; a quit
// ends only the innermost loop.
TEST_F(YControlWindowTest, AnOwnerEndedMeanwhileLeavesItsLoopWithZero) {
  for (const bool quit : {false, true}) {
    auto outer = MakeWindow("Outer");
    auto inner = MakeWindow("Inner", outer.get());
    int32_t innerResult = -1;
    source_->AddStep([&] { innerResult = inner->ShowModal(); });
    if (quit) {
      // The quit is used up by the inner loop, which answers 0. The outer loop keeps waiting, and
      // so the next step can still end it with 6.
      source_->AddStep([&] { system_.Quit(); });
      source_->AddStep([&] { outer->EndWindow(6); });
      EXPECT_EQ(outer->ShowModal(), 6);
      EXPECT_EQ(innerResult, 0);
    } else {
      source_->AddStep([&] {
        // The result 5 can be read at first but is discarded when the inner window returns. The
        // outer loop then leaves on its end message with nothing left to report, hence 0 and not
        // 5.
        outer->EndWindow(5);
        EXPECT_EQ(outer->GetModalResult(), 5);
        inner->EndWindow(1);
      });
      EXPECT_EQ(outer->ShowModal(), 0);
      EXPECT_EQ(innerResult, 1);
      // A second run of the same window must wait for its own ending. A leftover end message would
      // make it return before this step gives 3.
      source_->AddStep([&] { outer->EndWindow(3); });
      EXPECT_EQ(outer->ShowModal(), 3);
    }
    // Every scripted step was consumed, so no loop returned earlier than the script intended.
    EXPECT_EQ(source_->GetPendingStepCount(), 0u) << quit;
    Pump();
  }
}

TEST_F(YControlWindowTest, CloseWindowTreeEndsTheRunningOwnedModalWindowFirst) {
  auto outer = MakeWindow("Outer");
  auto inner = MakeWindow("Inner", outer.get());
  auto modeless = MakeWindow("Modeless", outer.get());
  int32_t innerResult = -1;
  // When the tree is closed, the outer window owns one modeless window that is open and one modal
  // window whose loop is running. Both kinds have to be ended by the single call in the next step.
  source_->AddStep([&] {
    modeless->Open();
    innerResult = inner->ShowModal();
    EXPECT_FALSE(inner->IsVisible());
  });
  source_->AddStep([&] { outer->CloseWindowTree(); });
  EXPECT_EQ(outer->ShowModal(), 0);
  // Windows closed along with the tree are treated as cancelled and get 2. The outer window's own
  // loop answers 0, as no result was given to it.
  EXPECT_EQ(innerResult, 2);
  EXPECT_EQ(modeless->GetModalResult(), 2);
  EXPECT_FALSE(modeless->IsVisible());
  EXPECT_FALSE(outer->IsVisible());
  // No end message is left over to end the next loop early.
  source_->AddStep([&] { outer->EndWindow(3); });
  EXPECT_EQ(outer->ShowModal(), 3);
}

TEST_F(YControlWindowTest, AnOpenWindowClosesAtOnceAndPostsClosed) {
  auto window = MakeWindow("W");
  window->SetFlag(YControlFlag::CloseOnDeactivate, true);
  ClosedCounter counter;
  window->Closed.AddCallback(&counter, &ClosedCounter::OnClosed);
  window->Open();
  // Off while it shows: the activations of its own showing cannot close it.
  ASSERT_FALSE(window->closeOnDeactivateWhenActivated.empty());
  for (const bool on : window->closeOnDeactivateWhenActivated) EXPECT_FALSE(on);
  // Open switches the flag off only for the showing itself; afterwards the caller's setting is
  // back in force.
  EXPECT_TRUE(window->HasFlag(YControlFlag::CloseOnDeactivate));
  window->EndWindow(1);
  EXPECT_FALSE(window->IsVisible());
  EXPECT_TRUE(counter.closed.empty());  // not inside the close
  // Closed is delivered from the deferred queue, after EndWindow has returned. This is what allows
  // a callback to delete the window.
  GetDeferredCallQueue().Flush();
  EXPECT_EQ(counter.closed, (std::vector<YControl*>{window.get()}));
}

// A listener of Closed deletes the window it hears closing: the other listeners are not called and
// nothing touches the window or its event afterwards.
TEST_F(YControlWindowTest, AClosedCallbackMayDeleteItsWindow) {
  // Released from its unique_ptr because the callback deletes it; keeping the owner would delete
  // the window twice.
  LoggingWindow* window = MakeWindow("W").release();
  struct Deleter : YEventReceiver {
    // Disconnects while `closed` still exists. Members are destroyed after this body, so a call
    // arriving later would write into a dead vector.
    ~Deleter() override { DisconnectAll(); }
    void OnClosed(const YControlArgs& args) {
      closed.push_back(args.control);
      delete args.control;
    }
    std::vector<YControl*> closed;
  } deleter;
  ClosedCounter after;
  window->Closed.AddCallback(&deleter, &Deleter::OnClosed);
  window->Closed.AddCallback(&after, &ClosedCounter::OnClosed);
  window->Open();
  window->EndWindow(1);
  GetDeferredCallQueue().Flush();
  EXPECT_EQ(deleter.closed, (std::vector<YControl*>{window}));
  EXPECT_TRUE(after.closed.empty());
  // The pointer is dangling by now and serves as a mere address to look up in the registry and
  // compare; it must not be dereferenced.
  EXPECT_FALSE(windows_->IsRegisteredWindow(window));
}

// The module's input window: while it is set, the module's other windows refuse input; a modal loop
// clears it while it runs, and a deleted window stops being it.
TEST_F(YControlWindowTest, OnlyTheInputWindowAcceptsInputOutsideModalLoops) {
  auto first = MakeWindow("First");
  auto second = MakeWindow("Second");
  auto* child = new YControl(second.get(), YString("Child"));
  first->Show();
  second->Show();
  // With no input window set, every shown window accepts input. Setting one restricts the others
  // together with their child controls.
  EXPECT_TRUE(second->IsInputAllowed());
  module_->SetInputWindow(first.get());
  EXPECT_EQ(module_->GetInputWindow(), first.get());
  EXPECT_TRUE(first->IsInputAllowed());
  EXPECT_FALSE(second->IsInputAllowed());
  EXPECT_FALSE(child->IsInputAllowed());

  auto dialog = MakeWindow("Dialog");
  // Starts as the value that would be wrong, so the null checked later can only come from the step
  // having run and read it inside the loop.
  YControl* inputWindowInLoop = first.get();
  bool dialogAllowedInLoop = false;
  source_->AddStep([&] {
    inputWindowInLoop = module_->GetInputWindow();
    dialogAllowedInLoop = dialog->IsInputAllowed();
    dialog->EndWindow(1);
  });
  EXPECT_EQ(dialog->ShowModal(), 1);
  EXPECT_EQ(inputWindowInLoop, nullptr);
  EXPECT_TRUE(dialogAllowedInLoop);
  // The modal loop puts the earlier input window back when it returns, and the restriction on
  // `second` applies again.
  EXPECT_EQ(module_->GetInputWindow(), first.get());
  EXPECT_FALSE(second->IsInputAllowed());

  // Deleting the input window lifts the restriction. Otherwise the module would go on refusing
  // input in favour of a window that no longer exists.
  first.reset();
  EXPECT_EQ(module_->GetInputWindow(), nullptr);
  EXPECT_TRUE(second->IsInputAllowed());
}

TEST_F(YControlWindowTest, ConfirmCloseAsksBeforeTheCloseButtonCloses) {
  auto window = MakeWindow("W");
  window->Open();
  window->SetFlag(YControlFlag::ConfirmClose, true);
  gQuestion.answer = false;
  window->OnCloseButton();
  EXPECT_TRUE(window->IsVisible());
  ASSERT_EQ(gQuestion.asked, (std::vector<std::string>{"Are you sure you want to close the application? | Question"}));
  EXPECT_TRUE(gQuestion.yesWasDefault);
  gQuestion.answer = true;
  // After a refusal the window stays open and the next click asks afresh, so two questions have
  // been recorded by the end. The third closing, with the flag off, adds none.
  window->OnCloseButton();
  EXPECT_FALSE(window->IsVisible());
  EXPECT_EQ(window->GetModalResult(), 2);
  window->SetFlag(YControlFlag::ConfirmClose, false);
  window->Open();
  window->OnCloseButton();  // no question without the flag
  EXPECT_EQ(gQuestion.asked.size(), 2u);
  EXPECT_FALSE(window->IsVisible());
}

TEST_F(YControlWindowTest, ClosingTheLastVisibleWindowQuitsWhenAsked) {
  auto window = MakeWindow("W");
  window->Open();
  windows_->SetQuitWithLastWindow(true);
  // The window is ended from within the loop, so the quit caused by its closing is what makes
  // RunMessageLoop return.
  source_->AddStep([&] { window->EndWindow(1); });
  system_.RunMessageLoop();  // returns on the quit; it would throw if it waited for nothing
  windows_->SetQuitWithLastWindow(false);
  EXPECT_FALSE(window->IsVisible());
}

TEST_F(YControlWindowTest, ActivationBringsTheInnermostOwnedWindowForward) {
  auto owner = MakeWindow("Owner");
  owner->Open();
  auto dialog = MakeWindow("Dialog", owner.get());
  // Owned by the dialog, which is itself owned by `owner`. The chain of three shows that
  // activation goes to the innermost open window and not just one level down.
  auto box = MakeWindow("Box", dialog.get());
  dialog->Open();
  EXPECT_EQ(backEnd_.GetForeground(), Handle(*dialog));
  EXPECT_TRUE(dialog->HasFlag(YControlFlag::WindowActive));
  // The owner heard of the change with the window that took it.
  bool heard = false;
  for (const YInputEvent& e : owner->events)
    if (e.kind == YInputEvent::kActivation && !e.active && e.otherWindow == dialog.get()) heard = true;
  EXPECT_TRUE(heard);
  EXPECT_FALSE(owner->HasFlag(YControlFlag::WindowActive));

  box->Open();
  EXPECT_EQ(backEnd_.GetForeground(), Handle(*box));
  // Earlier activations are dropped, so that the check after the click sees just what the click
  // caused.
  owner->events.clear();
  dialog->events.clear();
  backEnd_.InjectButton(Handle(*owner), YMouseButton::Left, true, {5, 5});  // a click on the owner
  Pump();
  EXPECT_EQ(backEnd_.GetForeground(), Handle(*box));
  // The click is redirected to the box without activating the owner on the way, not even briefly.
  for (const YInputEvent& e : owner->events) EXPECT_NE(e.kind, YInputEvent::kActivated);
  box->EndWindow(1);
  EXPECT_EQ(backEnd_.GetForeground(), Handle(*dialog));  // the owner of a closed window activates
}

TEST_F(YControlWindowTest, PlaceWindowAtKeepsTheWindowInsideTheWorkArea) {
  // The work area is (0, 0) to (1919, 1039).
  struct Case {
    YSize size;
    YPoint at, expected;
  };
  // The work area is 1920 x 1040, so a 200 x 100 window can start at 1920 - 200 = 1720 and 1040 -
  // 100 = 940 at most. A window larger than the area keeps its top left corner visible at (0, 0).
  const Case cases[] = {{{200, 100}, {50, 60}, {50, 60}},
                        {{200, 100}, {1800, 1000}, {1720, 940}},
                        {{200, 100}, {-30, -5}, {0, 0}},
                        {{2500, 1200}, {300, 200}, {0, 0}}};
  for (const Case& c : cases) {
    auto window = MakeWindow("W");
    window->SetSize(c.size);
    window->PlaceWindowAt(c.at);
    const YRect rect = backEnd_.FindWindow(Handle(*window))->rect;
    EXPECT_EQ((YPoint{rect.left, rect.top}), c.expected) << c.at.x << "," << c.at.y;
  }
}

// The anchor is a window of its own (window origin 0, 0); the work area is (0, 0) to (1919, 1039).
TEST_F(YControlWindowTest, ShowAsPopupShiftsIntoTheMonitorWithoutFlipping) {
  struct Case {
    YPoint anchorAt;
    YSize anchorSize;
    bool below;
    YSize popup;
    YPoint expected;
  };
  // Horizontally the popup is centred on the anchor: 100 + 200 / 2 - 100 / 2 = 150. Vertically it
  // starts at the anchor's bottom edge, 100 + 100 = 200, or at its top edge when `below` is false.
  // Row three would start at 1000 and is moved to 1040 - 80 = 960; row four would start at 1850
  // and is moved to 1920 - 100 = 1820.
  const Case cases[] = {
      {{100, 100}, {200, 100}, true, {100, 80}, {150, 200}},
      {{100, 100}, {200, 100}, false, {100, 80}, {150, 100}},
      {{100, 900}, {200, 100}, true, {100, 80}, {150, 960}},  // shifted up over the anchor, not flipped
      {{1800, 100}, {200, 100}, true, {100, 80}, {1820, 200}},
      {{100, 100}, {200, 100}, true, {2000, 80}, {0, 200}},  // wider than the monitor: its left edge
      {{100, 100}, {201, 100}, true, {100, 80}, {150, 200}},  // 100 + 201 / 2 - 100 / 2, truncated
  };
  for (const Case& c : cases) {
    auto anchor = std::make_unique<LoggingWindow>(&Root(), "Anchor");
    anchor->InitWindow(nullptr, YString("Anchor"), false, c.anchorAt, c.anchorSize, false);
    backEnd_.SetPointerPosition({c.anchorAt.x + 5, c.anchorAt.y + 7});
    auto popup = MakeWindow("Popup");
    gui_test::Plain(popup.get());
    // The automatic minimum is off in both directions, so the popup keeps exactly the size from
    // the table and the expected positions can be calculated from it.
    popup->SetFlag(YControlFlag::AutoMinimumWidth, false);
    popup->SetFlag(YControlFlag::AutoMinimumHeight, false);
    popup->SetMinimumSize(c.popup);
    popup->SetSize(c.popup);
    // Set on purpose: ShowAsPopup has to clear it, or a later layout could centre the window and
    // lose the place beside the anchor.
    popup->SetFlag(YControlFlag::MoveToScreenCenter, true);
    popup->ShowAsPopup(*anchor, c.below);
    const int line = static_cast<int>(&c - cases);
    EXPECT_EQ(popup->GetPosition(), c.expected) << line;
    // The native rectangle keeps the window on its monitor.
    EXPECT_EQ(popup->GetSize(), (YSize{std::min(c.popup.width, 1920), c.popup.height})) << line;
    EXPECT_TRUE(popup->HasFlag(YControlFlag::SizesDetected)) << line;
    EXPECT_FALSE(popup->HasFlag(YControlFlag::MoveToScreenCenter)) << line;
    EXPECT_FALSE(popup->IsVisible()) << line;  // placed, not shown
  }
}

TEST_F(YControlWindowTest, DestroyingAWindowClosesAndUnregistersItsOwnedWindows) {
  auto owner = MakeWindow("Owner");
  owner->Open();
  // Held by its own pointer, so it outlives the owner. Destroying the owner closes it and takes
  // away its native window, but does not delete the control.
  auto owned = MakeWindow("Owned", owner.get());
  owned->Open();
  // Fetched beforehand, because the control can no longer be asked once it is destroyed.
  const YWindowHandle ownerHandle = Handle(*owner);
  owner.reset();
  EXPECT_FALSE(YMessageQueue::IsWindow(ownerHandle));
  EXPECT_EQ(owned->GetOwnerWindow(), nullptr);
  EXPECT_FALSE(owned->IsVisible());
  EXPECT_FALSE(owned->HasFlag(YControlFlag::NativeWindow));
  EXPECT_EQ(Handle(*owned), 0u);
  EXPECT_EQ(windows_->GetRegisteredWindows().size(), 0u);
  // Messages and Closed calls queued by the closings are delivered now, with the owner already
  // gone. They must not reach the destroyed window.
  Pump();
  GetDeferredCallQueue().Flush();
}

class YDetachedControlTest : public YControlWindowTest {
 protected:
  void SetUp() override {
    YControlWindowTest::SetUp();
    parent_ = MakeWindow("Parent");
    parent_->Open();
    layout_ = new YLayout(*parent_);
    for (const char* name : {"A", "B", "Page"}) {
      YControl* c = new YControl(parent_.get(), YString::FromUTF8(name));
      c->SetSize({60, 40});
      layout_->AddControl(*c);
    }
    // The third child, "Page", also has index 2 in the layout, and that index is what the record
    // must remember.
    page_ = parent_->GetChildren()[2];
  }
  void TearDown() override {
    parent_.reset();  // windows go before their module
    YControlWindowTest::TearDown();
  }
  std::vector<YControl*> Listed() const { return layout_->GetControls(); }

  std::unique_ptr<LoggingWindow> parent_;
  YLayout* layout_ = nullptr;
  YControl* page_ = nullptr;
  YDetachedControl record_;
};

TEST_F(YDetachedControlTest, APageDetachesIntoAnOwnedWindowAndDocksBackAtItsIndex) {
  YControl* a = parent_->GetChildren()[0];
  YControl* b = parent_->GetChildren()[1];
  // Takes the page out of its parent and layout and makes it a native window owned by `parent_`.
  // The record keeps what Redock needs to undo this.
  YDetachedControl::Detach(record_, *page_, parent_.get(), YString("EQ"));
  EXPECT_EQ(record_.control, page_);
  EXPECT_EQ(record_.index, 2);
  EXPECT_TRUE(page_->IsWindow());
  EXPECT_TRUE(page_->HasFlag(YControlFlag::NativeWindow));
  EXPECT_TRUE(page_->IsVisible());
  EXPECT_TRUE(page_->HasFlag(YControlFlag::HelpRoot));
  EXPECT_FALSE(page_->HasFlag(YControlFlag::SaveSubControlState));
  EXPECT_EQ(page_->GetTitle().ToUTF8(), "EQ");
  EXPECT_EQ(page_->GetOwnerWindow(), parent_.get());
  EXPECT_TRUE(NativeVisible(*page_));
  EXPECT_EQ(Listed(), (std::vector<YControl*>{a, b}));

  // Moved while detached. Redock stores the window's rectangle in the record before the native
  // window goes, and the next Detach uses it to reopen the page there.
  page_->SetPosition({300, 200});
  YDetachedControl::Redock(record_);
  EXPECT_EQ(record_.control, nullptr);
  EXPECT_EQ(page_->GetParent(), parent_.get());
  EXPECT_FALSE(page_->HasFlag(YControlFlag::NativeWindow));
  EXPECT_FALSE(windows_->IsRegisteredWindow(page_));
  EXPECT_EQ(Listed(), (std::vector<YControl*>{a, b, page_}));
  EXPECT_TRUE(record_.hasRectangle);
  EXPECT_EQ(record_.rectangle.left, 300);
  EXPECT_EQ(record_.rectangle.top, 200);

  // Detached again, it reopens where it was; the layout has fewer controls meanwhile: last.
  YDetachedControl::Detach(record_, *page_, parent_.get(), YString());
  EXPECT_EQ(page_->GetPosition(), (YPoint{300, 200}));
  const YRect rect = backEnd_.FindWindow(Handle(*page_))->rect;
  EXPECT_EQ((YPoint{rect.left, rect.top}), (YPoint{300, 200}));
  // One control is left in the layout, so the remembered index 2 lies beyond its end. The page is
  // then appended.
  layout_->RemoveControl(*b);
  YDetachedControl::Redock(record_);
  EXPECT_EQ(Listed(), (std::vector<YControl*>{a, page_}));

  // An index that was not found puts the page first.
  YDetachedControl::Detach(record_, *page_, parent_.get(), YString());
  record_.index = -1;
  YDetachedControl::Redock(record_);
  EXPECT_EQ(Listed(), (std::vector<YControl*>{page_, a}));
  YDetachedControl::Redock(record_);  // docked: nothing happens
  EXPECT_EQ(Listed(), (std::vector<YControl*>{page_, a}));
}

TEST_F(YDetachedControlTest, AClientControlRegainsItsRole) {
  YControl* client = parent_->GetChildren()[0];
  // Taken out of the layout first, as the control is to be the parent's client control in this
  // test and not one of the laid-out controls.
  layout_->RemoveControl(*client);
  parent_->SetClientControl(client);
  client->SetVisible(false);
  YDetachedControl::Detach(record_, *client, parent_.get(), YString("Client"));
  EXPECT_TRUE(record_.wasClientControl);
  EXPECT_FALSE(record_.wasVisible);
  // Detaching clears the role on both sides, the parent's pointer and the control's flag.
  // Redocking must set both again.
  EXPECT_EQ(parent_->GetClientControl(), nullptr);
  EXPECT_FALSE(client->HasFlag(YControlFlag::IsClientControl));
  YDetachedControl::Redock(record_);
  EXPECT_EQ(parent_->GetClientControl(), client);
  EXPECT_TRUE(client->HasFlag(YControlFlag::IsClientControl));
  // Visibility before detaching is recorded separately, so a control that was hidden returns
  // hidden.
  EXPECT_FALSE(client->IsVisible());
}

TEST_F(YDetachedControlTest, AFailingStepIsSwallowedAndTheRecordStillKept) {
  // A control outside any windows module has no window system: its window cannot be made.
  YControl lone(nullptr, YString("Lone"));
  YControl* child = new YControl(&lone, YString("Child"));
  YDetachedControl::Detach(record_, *child, nullptr, YString());
  EXPECT_EQ(record_.control, child);
  EXPECT_EQ(record_.formerParent, &lone);
  // The control has left its parent although its native window could not be made. The record is
  // complete even so, which is why Redock can put it back under `lone`.
  EXPECT_TRUE(child->IsWindow());
  EXPECT_FALSE(child->HasFlag(YControlFlag::NativeWindow));
  YDetachedControl::Redock(record_);
  EXPECT_EQ(child->GetParent(), &lone);
  EXPECT_EQ(record_.control, nullptr);
}

}  // namespace
