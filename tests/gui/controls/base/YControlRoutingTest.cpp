// The routing of input through a control tree: event scripts injected into the headless back end
// (or dispatched straight to the window) reach a tree of recording probes; what each probe handled,
// in order, and what it posted is compared.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/image/YBitmap.h"
#include "core/settings/YGlobalOptions.h"
#include "core/system/YPrompts.h"
#include "core/threads/YDeferredCallQueue.h"
#include "gui/controls/captions/YBarButton.h"
#include "gui/controls/base/YControl.h"
#include "gui/kit/YControlTestWindow.h"
#include "gui/style/YStyle.h"
#include "gui/style/YStyleCursor.h"
#include "gui/system/YWindowMessages.h"
#include "gui/system/YWindowSystemNativeTestSupport.h"
#include "gui/system/YWindows.h"
#include "support/YAllocationCounter.h"

namespace {

using Log = std::vector<std::string>;

// A control that logs "name kind" for every event it handles and "name clicked" (and the other
// posted events) when they run; it consumes the kinds in consumes.
class YRouteProbe : public YControl {
 public:
  YRouteProbe(YControl* parent, const char* name, Log& log, YPoint at = {}, YSize size = {})
      : YControl(parent, YString::FromUTF8(name)), name_(name), log_(&log) {
    SetPosition(at);
    SetSize(size);
    Clicked.AddCallback(this, &YRouteProbe::OnClicked);
    ContextMenuRequested.AddCallback(this, &YRouteProbe::OnContextMenu);
    Pressed.AddCallback(this, &YRouteProbe::OnPressed);
  }
  ~YRouteProbe() override { DisconnectAll(); }

  int32_t HandleEvent(YInputEvent& event) override {
    if (!quiet) {
      if (event.kind != YInputEvent::kActivation) log_->push_back(name_ + " " + std::to_string(event.kind));
      events.push_back(event);
    }
    return consumes.count(event.kind) != 0 ? 1 : 0;
  }
  int32_t HandleWindowEvent(YInputEvent& event) override {
    if (event.kind == YInputEvent::kKeyDown || event.kind == YInputEvent::kKeyUp)
      log_->push_back(name_ + " unconsumed " + std::to_string(event.kind) + " " + std::to_string(event.keyCode));
    return event.kind == YInputEvent::kKeyDown && event.keyCode == takesUnconsumedKey ? 1 : 0;
  }
  bool CanAcceptDrop(YControl* source, const YString& data, YPoint point) override {
    return acceptsDrops || YControl::CanAcceptDrop(source, data, point);
  }
  bool AcceptDrop(YControl* source, const YString& data, YPoint point) override {
    return acceptsDrops || YControl::AcceptDrop(source, data, point);
  }
  void DragDropFinished(YControl* target, const YString& data, YPoint, bool accepted) override {
    log_->push_back(name_ + " finished " + data.ToUTF8() + " " + static_cast<YRouteProbe*>(target)->name_ +
                    (accepted ? " accepted" : " refused"));
  }
  int32_t GetCursorKind(YPoint point, YStyleCursor*& cursor) override {
    return cursorKind >= 0 ? cursorKind : YControl::GetCursorKind(point, cursor);
  }
  bool AcceptFiles(const std::vector<YString>& names) override {
    log_->push_back(name_ + " dropped " + std::to_string(names.size()));
    return true;
  }
  void OnKey(const YKeyRecord& record) {
    log_->push_back(name_ + (record.kind == YKeyRecord::kFromDispatch ? " early " : " late ") + std::to_string(record.keyCode));
  }

  std::set<int32_t> consumes;
  int32_t takesUnconsumedKey = -1;
  bool acceptsDrops = false;
  bool quiet = false;  // handles without logging (which allocates)
  int32_t cursorKind = -1;  // -1: the base's answer
  std::vector<YInputEvent> events;

 private:
  void OnClicked(const YControlClickArgs&) { log_->push_back(name_ + " clicked"); }
  void OnContextMenu(const YControlClickArgs&) { log_->push_back(name_ + " context menu"); }
  void OnPressed(const YControlClickArgs&) { log_->push_back(name_ + " pressed"); }

  std::string name_;
  Log* log_;
};

// Window W (200 x 100) holding panel P with a and b overlapping, the transparent t and the disabled
// d, and beside P the edit-like e.
class YControlRoutingTest : public gui_test::YGuiKitTest {
 protected:
  void SetUp() override {
    YGuiKitTest::SetUp();
    window_ = std::make_unique<YRouteProbe>(&Root(), "W", log_);
    panel_ = new YRouteProbe(window_.get(), "P", log_, {10, 10}, {150, 80});
    a_ = new YRouteProbe(panel_, "a", log_, {0, 0}, {20, 20});
    b_ = new YRouteProbe(panel_, "b", log_, {10, 10}, {20, 20});
    t_ = new YRouteProbe(panel_, "t", log_, {40, 0}, {20, 20});
    d_ = new YRouteProbe(panel_, "d", log_, {70, 0}, {20, 20});
    e_ = new YRouteProbe(window_.get(), "e", log_, {170, 10}, {20, 20});
    t_->SetFlag(YControlFlag::MouseTransparent, true);
    handle_ = Open(*window_, {200, 100});
    d_->SetEnabled(false);
    system_.Activate(*window_);
    TickAndPump();
    Settle();
  }
  void TearDown() override {
    window_.reset();
    windows_->SetDragSource(nullptr);
    windows_->ResetForcedCursor();
    YGuiKitTest::TearDown();
  }
  // Runs what is queued and posted, then forgets the log and the events.
  void Settle() {
    Pump();
    GetDeferredCallQueue().Flush();
    log_.clear();
    for (YRouteProbe* p : {window_.get(), panel_, a_, b_, t_, d_, e_}) p->events.clear();
  }
  // The log without the hover notifications (enter and leave).
  Log TakeWithoutHover() {
    Log got = Take();
    std::erase_if(got, [](const std::string& line) { return line.ends_with(" 11") || line.ends_with(" 12"); });
    return got;
  }
  // Where a window point lies on the screen.
  YPoint OnScreen(YPoint at) const {
    const YRect rect = NativeRect(handle_);
    return {rect.left + at.x, rect.top + at.y};
  }
  Log Take() {
    Pump();
    GetDeferredCallQueue().Flush();
    Log taken;
    taken.swap(log_);
    return taken;
  }
  static YPoint At(const YControl* control, int32_t dx, int32_t dy) {
    const YPoint o = control->GetWindowOrigin();
    return {o.x + dx, o.y + dy};
  }
  // Each injection is handled at once: the pointer and the keys held are read while it is.
  void Move(YPoint at) {
    backEnd_.InjectMove(handle_, at);
    Pump();
  }
  void Button(YMouseButton button, bool down, YPoint at) {
    backEnd_.InjectButton(handle_, button, down, at);
    Pump();
  }
  void Key(int32_t key, bool down) {
    backEnd_.InjectKey(handle_, key, down);
    Pump();
  }
  // An event dispatched straight to the window.
  int32_t Dispatch(int32_t kind, YPoint at, int32_t contact = 0) {
    YInputEvent event;
    event.kind = kind;
    event.control = window_.get();
    event.x = at.x;
    event.y = at.y;
    event.contact = contact;
    return window_->DispatchInputEvent(event);
  }

  Log log_;
  std::unique_ptr<YRouteProbe> window_;
  YRouteProbe* panel_ = nullptr;
  YRouteProbe* a_ = nullptr;
  YRouteProbe* b_ = nullptr;
  YRouteProbe* t_ = nullptr;
  YRouteProbe* d_ = nullptr;
  YRouteProbe* e_ = nullptr;
  YWindowHandle handle_ = 0;
};

TEST_F(YControlRoutingTest, APressGoesToTheFirstChildInOrderThatTakesInputUnderThePoint) {
  for (YRouteProbe* p : {window_.get(), panel_, a_, b_, t_, d_}) p->consumes = {YInputEvent::kLeftPress};
  struct Case {
    YPoint at;
    std::string receiver;
  };
  const Case cases[] = {
      {At(a_, 15, 15), "a 0"},  // a and b overlap: a comes first
      {At(b_, 15, 15), "b 0"},
      {At(t_, 2, 2), "P 0"},  // transparent
      {At(d_, 2, 2), "P 0"},  // disabled
      {{195, 95}, "W 0"},
  };
  for (const Case& c : cases) {
    Dispatch(YInputEvent::kLeftPress, c.at);
    Dispatch(YInputEvent::kLeftRelease, c.at);
    Log got = Take();
    std::erase_if(got, [](const std::string& line) { return line.back() != '0' || line.size() != 3; });
    EXPECT_EQ(got, Log{c.receiver}) << c.at.x << "," << c.at.y;
  }
}

TEST_F(YControlRoutingTest, ALeftPressCapturesAndTheReleaseClicksOnlyBackOverTheFrame) {
  a_->consumes = {YInputEvent::kLeftPress, YInputEvent::kLeftRelease, YInputEvent::kMove};
  Button(YMouseButton::Left, true, At(a_, 5, 5));
  EXPECT_EQ(TakeWithoutHover(), (Log{"a 16", "a 0"}));  // the focus first
  EXPECT_TRUE(a_->HasFlag(YControlFlag::MousePressed));
  EXPECT_EQ(window_->GetCapturePathChild(), panel_);
  EXPECT_EQ(panel_->GetCapturePathChild(), a_);
  Move({195, 95});  // outside a: still a's
  Button(YMouseButton::Left, false, {195, 95});
  EXPECT_EQ(TakeWithoutHover(), (Log{"a 9", "a 3"}));  // no click out there
  EXPECT_FALSE(a_->HasFlag(YControlFlag::MousePressed));
  EXPECT_EQ(window_->GetCapturePathChild(), nullptr);
  EXPECT_EQ(panel_->GetCapturePathChild(), nullptr);

  gui_test::gNow += 1000;  // not a double click
  Button(YMouseButton::Left, true, At(a_, 5, 5));
  Move({195, 95});
  Move(At(a_, 6, 6));
  Button(YMouseButton::Left, false, At(a_, 6, 6));
  EXPECT_EQ(TakeWithoutHover(), (Log{"a 0", "a 9", "a 9", "a 3", "a clicked"}));
  EXPECT_TRUE(a_->HasFlag(YControlFlag::MouseInside));  // letting go of the capture is no leave
  // A release that did not start with a press on a is not a's.
  Dispatch(YInputEvent::kLeftRelease, At(a_, 6, 6));
  EXPECT_EQ(TakeWithoutHover(), Log{});
}

TEST_F(YControlRoutingTest, HandCursorControlsPostPressedAndRightReleasesAskForTheMenu) {
  b_->SetFlag(YControlFlag::HandCursor, true);
  b_->consumes = {YInputEvent::kLeftPress, YInputEvent::kRightPress, YInputEvent::kRightRelease};
  Dispatch(YInputEvent::kLeftPress, At(b_, 15, 15));
  Dispatch(YInputEvent::kRightRelease, At(b_, 15, 15));  // no right press: not b's
  Dispatch(YInputEvent::kRightPress, At(b_, 15, 15));
  Dispatch(YInputEvent::kRightRelease, At(b_, 15, 15));
  EXPECT_EQ(TakeWithoutHover(), (Log{"b 16", "b 0", "b 1", "b 4", "b pressed", "b context menu"}));
}

TEST_F(YControlRoutingTest, ARightPressIsConsumedByItsControlUnlessPartOfTheParent) {
  struct Case {
    int32_t kind;
    bool partOfParent;
    int32_t result;
  };
  const Case cases[] = {
      {YInputEvent::kRightPress, false, 1}, {YInputEvent::kMiddlePress, false, 1},
      {YInputEvent::kRightPress, true, 0},  {YInputEvent::kLeftPress, false, 0},
  };
  window_->SetFlag(YControlFlag::DragAreasOnly, false);
  for (const Case& c : cases) {
    a_->SetFlag(YControlFlag::PartOfParent, c.partOfParent);
    YInputEvent event;
    event.kind = c.kind;
    event.control = window_.get();
    const YPoint at = At(a_, 2, 2);
    event.x = at.x;
    event.y = at.y;
    EXPECT_EQ(a_->DispatchInputEvent(event), c.result) << c.kind << c.partOfParent;
    a_->ReleaseCapture();
  }
  window_->SetFlag(YControlFlag::DragAreasOnly, true);  // a window of drag areas keeps every press
  EXPECT_EQ(Dispatch(YInputEvent::kLeftPress, {195, 95}), 1);
}

TEST_F(YControlRoutingTest, ATouchPressNeitherFocusesNorCapturesNorHovers) {
  YControl* hover = window_->GetHoverPathChild();
  Dispatch(YInputEvent::kLeftPress, At(a_, 2, 2), 1);
  EXPECT_EQ(Take(), Log{"a 0"});  // consumed: the window takes its presses only by drag areas
  EXPECT_NE(window_->GetFocusedControl(), a_);
  EXPECT_EQ(window_->GetCapturePathChild(), nullptr);
  EXPECT_EQ(window_->GetHoverPathChild(), hover);
  EXPECT_TRUE(a_->HasFlag(YControlFlag::MousePressed));
}

TEST_F(YControlRoutingTest, KeysMeetEarlyBindingsTheFocusedControlLateBindingsHooksAndTheHelpKey) {
  constexpr int32_t kS = 'S';
  constexpr int32_t kA = 'A';
  constexpr int32_t kL = 'L';
  e_->SetFocus();
  e_->consumes = {YInputEvent::kKeyDown};  // an edit takes every key down it sees
  YRouteProbe* button = new YRouteProbe(window_.get(), "ok", log_, {0, 0}, {0, 0});
  button->takesUnconsumedKey = kVkReturn;
  window_->AddHookControl(button);
  window_->KeyPressed.AddShortcut({kS, 0x10, false, YKeyRecord::kFromDispatch}, window_.get(), &YRouteProbe::OnKey);
  window_->KeyPressed.AddShortcut({kL, 0, false, YKeyRecord::kFromDefault}, window_.get(), &YRouteProbe::OnKey);
  Settle();

  Key(kVkControl, true);
  Key(kS, true);
  Key(kS, false);
  Key(kVkControl, false);
  Log got = Take();
  EXPECT_EQ(got.front(), "e 13");  // Control reaches e, S does not
  EXPECT_EQ(std::count(got.begin(), got.end(), "e 13"), 1);
  EXPECT_NE(std::find(got.begin(), got.end(), "W early 83"), got.end());

  e_->consumes.clear();
  Key(kA, true);  // nobody binds it: the hooks and the window see it unconsumed
  Key(kL, true);  // late binding
  Key(kL, false);  // its key-up is swallowed before the hooks
  Key(kVkReturn, true);  // the default button takes it
  EXPECT_EQ(Take(), (Log{"e 13", "ok unconsumed 13 65", "W unconsumed 13 65", "e 13", "e 14", "e 13", "ok unconsumed 13 13",
                         "W late 76"}));

  // Help: F1 over the disabled d, and Ctrl+H; H alone is an ordinary key. The help box shows d's
  // text over d's window.
  static std::vector<std::pair<void*, std::string>> help;
  help.clear();
  YPromptHooks hooks;
  hooks.showInformationMessage = [](void* owner, const YString& body, const YString& title) {
    const std::string text = body.ToUTF8();
    help.emplace_back(owner, title.ToUTF8() + " " + text.substr(text.rfind('>') + 1));
  };
  const YPromptHooks* previous = SetPromptHooks(&hooks);
  d_->SetHelp(YString("Help of d"));
  backEnd_.SetPointerPosition(OnScreen(At(d_, 2, 2)));
  Key(kVkF1, true);
  Key('H', true);
  Key(kVkControl, true);
  Key('H', true);
  Settle();
  SetPromptHooks(previous);
  using Shown = std::vector<std::pair<void*, std::string>>;
  EXPECT_EQ(help, (Shown{{window_.get(), "Help Help of d"}, {window_.get(), "Help Help of d"}}));
}

TEST_F(YControlRoutingTest, HoverEntersOnceAndLeavesOncePerExit) {
  Move(At(a_, 2, 2));
  Move(At(a_, 3, 3));
  Move({195, 95});
  Move(At(a_, 2, 2));
  const Log got = Take();
  EXPECT_EQ(std::count(got.begin(), got.end(), "a 11"), 2);
  EXPECT_EQ(std::count(got.begin(), got.end(), "a 12"), 1);
  const auto leave = std::find_if(a_->events.begin(), a_->events.end(),
                                  [](const YInputEvent& e) { return e.kind == YInputEvent::kLeave; });
  ASSERT_NE(leave, a_->events.end());
  EXPECT_EQ((YPoint{leave->x, leave->y}), (YPoint{195, 95}));
  EXPECT_EQ(panel_->GetHoverPathChild(), a_);

  // Another control's capture resets a's hover.
  b_->CaptureMouse();
  EXPECT_EQ(Take(), Log{"a 12"});
  EXPECT_EQ(panel_->GetHoverPathChild(), b_);
  b_->ReleaseCapture();
  Settle();

  // The capture taken away: the whole chain is cleared and the window hears one leave.
  Move(At(a_, 2, 2));
  a_->CaptureMouse();
  Settle();
  backEnd_.SetPointerPosition({300, 300});
  window_->OnCaptureLost();
  const Log lost = Take();
  EXPECT_EQ(std::count(lost.begin(), lost.end(), "W 12"), 1);
  EXPECT_EQ(window_->GetCapturePathChild(), nullptr);
  EXPECT_EQ(panel_->GetCapturePathChild(), nullptr);
  EXPECT_EQ(panel_->GetHoverPathChild(), nullptr);
  EXPECT_FALSE(a_->HasFlag(YControlFlag::MouseInside));
}

TEST_F(YControlRoutingTest, AWindowBehindAModalWindowGetsNoPointerInputAndRefusesFiles) {
  window_->SetFlag(YControlFlag::DropTarget, true);
  Log other;
  YRouteProbe modal(&Root(), "M", other);
  modal.SetSize({50, 50});
  modal.SetOwnerWindow(window_.get());
  modal.SetFlag(YControlFlag::WindowOpen, true);
  Settle();
  Button(YMouseButton::Left, true, At(a_, 2, 2));
  Button(YMouseButton::Left, false, At(a_, 2, 2));
  EXPECT_EQ(Take(), Log{});
  EXPECT_FALSE(window_->DropFiles({YString("x.wav")}));
  modal.SetFlag(YControlFlag::WindowOpen, false);
  backEnd_.SetPointerPosition(OnScreen(At(a_, 2, 2)));
  EXPECT_TRUE(window_->DropFiles({YString("x.wav")}));
  EXPECT_EQ(Take(), Log{"W dropped 1"});
}

TEST_F(YControlRoutingTest, DragAndDropAsksTheAncestorsAndTellsTheSource) {
  window_->SetFlag(YControlFlag::WindowActive, true);
  a_->StartDragDrop(YString("gain"));
  Move(At(b_, 15, 15));
  EXPECT_EQ(backEnd_.GetSystemCursor(), YSystemCursor::Hand);  // 15: nobody accepts
  Button(YMouseButton::Left, false, At(b_, 15, 15));
  EXPECT_EQ(Take().back(), "a finished gain b refused");
  EXPECT_EQ(windows_->GetDragSource(), nullptr);

  panel_->acceptsDrops = true;  // accepts for its children
  a_->StartDragDrop(YString("gain"));
  Move(At(b_, 15, 15));
  EXPECT_EQ(backEnd_.GetSystemCursor(), YSystemCursor::Pin);  // 14
  Button(YMouseButton::Left, false, At(b_, 15, 15));
  EXPECT_EQ(Take().back(), "a finished gain b accepted");

  a_->StartDragDrop(YString("gain"));
  Button(YMouseButton::Right, true, At(b_, 15, 15));  // any press cancels, telling nobody
  Button(YMouseButton::Right, false, At(b_, 15, 15));
  Button(YMouseButton::Left, false, At(b_, 15, 15));
  const Log cancelled = Take();
  EXPECT_EQ(windows_->GetDragSource(), nullptr);
  for (const std::string& line : cancelled) EXPECT_EQ(line.find("finished"), std::string::npos) << line;
}

TEST_F(YControlRoutingTest, TheForcedKindShowsEverywhereAndTabletModeKeepsThePointer) {
  window_->SetFlag(YControlFlag::WindowActive, true);
  backEnd_.SetPointerPosition(OnScreen(At(a_, 2, 2)));
  YControl::ForceCursorKind(1);
  window_->UpdateCursor();
  EXPECT_EQ(backEnd_.GetSystemCursor(), YSystemCursor::Wait);
  YControl::ForceCursorKind(-1);
  window_->UpdateCursor();
  EXPECT_EQ(backEnd_.GetSystemCursor(), YSystemCursor::Arrow);

  const size_t warps = backEnd_.GetWarps().size();
  GUIOptions::TabletMode.store(true);
  EXPECT_EQ(a_->SetCursorPos({5, 5}, {1, 1}), (YPoint{1, 1}));
  GUIOptions::TabletMode.store(false);
  EXPECT_EQ(backEnd_.GetWarps().size(), warps);
  EXPECT_EQ(a_->SetCursorPos({5, 5}, {1, 1}, true), (YPoint{1, 1}));
  EXPECT_EQ(a_->SetCursorPos({5, 5}, {1, 1}), (YPoint{5, 5}));
  EXPECT_EQ(a_->GetCursorPos(), (YPoint{5, 5}));
}

// A style that takes the middle presses for itself and draws its own cursor of kind 20.
class YHandStyle : public YStyle {
 public:
  YHandStyle() {
    hand_.image = std::make_unique<YBitmap>(YSize{16, 16});
    hand_.image->Fill(0xFF000000);
  }
  int32_t HandleControlEvent(YControl&, YInputEvent& event) override { return event.kind == YInputEvent::kMiddlePress ? 1 : 0; }
  YStyleCursor* GetCursor(int32_t kind, const YControl&, uint8_t) override { return kind == 20 ? &hand_ : nullptr; }

 private:
  YStyleCursor hand_;
};

TEST_F(YControlRoutingTest, TheStyleSeesEventsFirstAndGivesItsCursors) {
  YHandStyle style;
  module_->SetGlobalStyle(&style);
  window_->SetFlag(YControlFlag::WindowActive, true);
  b_->cursorKind = 20;
  Settle();
  EXPECT_EQ(Dispatch(YInputEvent::kMiddlePress, At(b_, 15, 15)), 1);
  EXPECT_EQ(TakeWithoutHover(), Log{});  // nobody else saw it
  Move(At(b_, 15, 15));
  EXPECT_NE(backEnd_.GetImageCursor(), 0u);
  Move(At(a_, 2, 2));  // kind 0: the system's arrow
  EXPECT_EQ(backEnd_.GetImageCursor(), 0u);
  EXPECT_EQ(backEnd_.GetSystemCursor(), YSystemCursor::Arrow);
  module_->SetGlobalStyle(nullptr);
}

TEST_F(YControlRoutingTest, ForwardingMovesThePointByBothWindowsAndOrigins) {
  Log other;
  YRouteProbe popup(&Root(), "Q", other);
  YRouteProbe* row = new YRouteProbe(&popup, "row", other, {4, 6}, {40, 10});
  Open(popup, {60, 60});
  popup.SetPosition({300, 200});
  window_->SetPosition({100, 50});
  Settle();
  YInputEvent event;
  event.kind = YInputEvent::kMove;
  event.control = window_.get();
  event.x = 3;
  event.y = 4;
  a_->ForwardInputEvent(*row, event);
  // a lies at (10, 10) in W: screen (113, 64); the row's origin on the screen is (304, 206).
  EXPECT_EQ((YPoint{event.x, event.y}), (YPoint{113 - 304, 64 - 206}));
  EXPECT_EQ(event.control, &popup);
}

TEST_F(YControlRoutingTest, InputFiltersConsumeBeforeTheHandlingAndSeeTheReleaseAfterIt) {
  struct Filter : YEventReceiver {
    void OnInput(const YControlInputArgs& args) {
      kinds.push_back(args.event->kind);
      if (args.event->kind == consume) args.event->kind = YInputEvent::kConsumed;
    }
    int32_t consume = YInputEvent::kMove;
    std::vector<int32_t> kinds;
  } filter;
  a_->InputFilter.AddCallback(&filter, &Filter::OnInput);
  a_->consumes = {YInputEvent::kLeftPress};
  EXPECT_EQ(Dispatch(YInputEvent::kMove, At(a_, 2, 2)), 1);
  Dispatch(YInputEvent::kLeftPress, At(a_, 2, 2));
  filter.consume = YInputEvent::kLeftRelease;
  EXPECT_EQ(Dispatch(YInputEvent::kLeftRelease, At(a_, 2, 2)), 1);
  const Log got = Take();
  EXPECT_EQ(std::count(got.begin(), got.end(), "a 9"), 0);
  EXPECT_NE(std::find(got.begin(), got.end(), "a 3"), got.end());  // handled, then filtered
  a_->InputFilter.RemoveReceiver(&filter);
}

TEST_F(YControlRoutingTest, MovesAndPressesThroughTheTreeAllocateNothing) {
  a_->consumes = {YInputEvent::kLeftPress, YInputEvent::kLeftRelease};
  a_->Clicked.RemoveReceiver(a_);  // clicks nobody listens to queue nothing
  for (YRouteProbe* p : {window_.get(), panel_, a_, b_, t_, d_, e_}) p->quiet = true;
  Dispatch(YInputEvent::kMove, At(a_, 2, 2));  // first hover and focus outside the count
  Dispatch(YInputEvent::kLeftPress, At(a_, 2, 2));
  Dispatch(YInputEvent::kLeftRelease, At(a_, 2, 2));
  Settle();
  system_.log.reserve(256);  // the test's own message log
  int64_t count = 0;
  for (int i = 0; i < 10; ++i) {
    system_.log.clear();
    count += test_support::CountAllocations([&] {
      Dispatch(YInputEvent::kMove, At(a_, 2 + i, 2));
      Dispatch(YInputEvent::kLeftPress, At(a_, 2 + i, 2));
      Dispatch(YInputEvent::kMove, At(b_, 15, 15));
      Dispatch(YInputEvent::kLeftRelease, At(a_, 2 + i, 2));
    });
    Settle();  // the window system's messages, outside the routing
  }
  EXPECT_EQ(count, 0);
}

TEST(YBarButtonTest, TheCheckButtonWritesTheBoundBooleanAndRunsTheClickAtOnce) {
  struct Listener : YEventReceiver {
    void OnClick(const YBarButtonArgs& args) { seen.push_back(args.button->GetValue().Get()); }
    std::vector<bool> seen;
  } listener;
  bool soloed = false;
  YBarButton solo;
  solo.SetToggle(true);
  solo.SetValue(YBoolRef::Bind(soloed));
  solo.Clicked.AddCallback(&listener, &Listener::OnClick);
  YControl window;
  window.OnBarCheckButton(solo, true);
  EXPECT_TRUE(soloed);
  window.OnBarCheckButton(solo, false);
  EXPECT_FALSE(soloed);
  EXPECT_EQ(listener.seen, (std::vector<bool>{true, false}));
  solo.Clicked.RemoveReceiver(&listener);
}

// A shortcut whose callback deletes the control that binds it (a "close" key): the dispatch ends
// with that callback, and the control's other pending shortcut goes with it.
TEST(YKeyRecordTest, AShortcutMayDeleteTheControlThatBindsIt) {
  gui_kit::YControlTestWindow window({100, 60});
  auto* panel = new YControl(&window.Root(), YString("Panel"));
  panel->SetPosition({10, 10});
  panel->SetSize({40, 20});
  window.Layout();
  window.Tick();
  panel->SetFocus();
  ASSERT_TRUE(panel->HasFocus());
  struct Keys : YEventReceiver {
    ~Keys() override { DisconnectAll(); }
    void OnKey(const YKeyRecord& record) {
      keys.push_back(record.keyCode);
      delete owner;
    }
    void OnOtherKey(const YKeyRecord& record) { keys.push_back(-record.keyCode); }
    YControl* owner = nullptr;
    std::vector<int32_t> keys;
  } keys;
  keys.owner = panel;
  panel->KeyPressed.AddShortcut({'W', kKeyModifierControl, false, YKeyRecord::kFromDefault}, &keys, &Keys::OnKey);
  panel->KeyPressed.AddShortcut({'W', kKeyModifierControl, false, YKeyRecord::kFromDefault}, &keys, &Keys::OnOtherKey);
  window.Key('W', kKeyModifierControl);
  window.Tick();
  EXPECT_EQ(keys.keys, std::vector<int32_t>{'W'});
  EXPECT_TRUE(window.Root().GetChildren().empty());
  EXPECT_EQ(keys.GetSourceCount(), 0);
}

TEST(YKeyRecordTest, ShortcutsMatchTheKeyTheKindAndTheModifiersWithoutButtons) {
  struct Case {
    YShortcutKey key;
    int32_t keyCode;
    uint8_t modifiers;
    uint8_t kind;
    bool matches;
  };
  const Case cases[] = {
      {{'S', 0x10, false, 0}, 'S', 0x10, 0, true},
      {{'S', 0x10, false, 0}, 'S', 0x11, 0, true},   // a button held does not count
      {{'S', 0x10, false, 0}, 'S', 0x50, 0, false},  // Shift too: not equal
      {{'S', 0x10, true, 0}, 'S', 0x50, 0, true},    // subset: others may be held
      {{'S', 0x30, true, 0}, 'S', 0x10, 0, false},   // Alt missing
      {{'S', 0x10, false, 0}, 'S', 0x10, 1, false},  // the default handling's post
      {{'S', 0x10, false, 0}, 'T', 0x10, 0, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(YEvent<YKeyRecord>::KeyMatches(c.key, MakeKeyRecord(nullptr, c.keyCode, c.modifiers, 0, 0, c.kind)), c.matches)
        << &c - cases;
}

}  // namespace
