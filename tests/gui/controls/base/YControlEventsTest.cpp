// The controls' events: posting and flushing through the deferred-call queue, unique callbacks,
// shortcut matching and shortcuts that take down what they run through, failing callbacks,
// receivers that go early, and the change event's two roads (ExecuteOnChange and
// PostControlChangeEvent).
#include "gui/controls/base/YControlEvents.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/system/YException.h"
#include "core/threads/YDeferredCallQueue.h"
#include "gui/controls/base/YControl.h"
#include "gui/kit/YControlTestWindow.h"

namespace {

// The exception hook is installed as a plain function, which cannot reach the fixture, so the
// reported texts collect in this file-level list. It outlives each test; SetUp empties it, or a
// report from one test would be counted in the next.
std::vector<std::string> gReports;
void Record(const YString& text) { gReports.push_back(text.ToUTF8()); }

// Logs "name x" for each click and "name changed" for each change; may throw on a click.
class YEventLog : public YEventReceiver {
 public:
  YEventLog(std::vector<std::string>& log, const char* name) : log_(&log), name_(name) {}
  // Disconnecting here, in the derived destructor, happens while log_, name_ and onClick still
  // exist. No event can then call into a receiver whose members are already gone.
  ~YEventLog() override { DisconnectAll(); }

  // The line is logged before anything can throw, so a failing call still leaves its trace. A
  // throw skips onClick, and onClick sees a log that already holds the current click.
  void OnClick(const YControlClickArgs& args) {
    log_->push_back(name_ + " " + std::to_string(args.x));
    if (throws == 1) throw YException(YString("Quiet."));
    if (throws == 2) throw std::runtime_error("foreign");
    if (onClick) onClick();
  }
  void OnOtherClick(const YControlClickArgs&) { log_->push_back(name_ + " other"); }
  void OnChanged(const YControlArgs& args) {
    // A change run from a queue carries that queue in its arguments and an immediate one carries
    // null. The suffix therefore tells the two roads apart in the expected logs.
    log_->push_back(name_ + " changed" + (args.queue != nullptr ? " deferred" : " at once"));
    if (throws == 2) throw std::runtime_error("foreign");
  }

  int throws = 0;  // 1: a YException, 2: anything else
  std::function<void()> onClick;

 private:
  std::vector<std::string>* log_;
  std::string name_;
};

class YControlEventsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gReports.clear();
    previousHook_ = SetSystemExceptionHook(&Record);
  }
  void TearDown() override {
    // The queue is shared by all tests, so leftover posts are run here, while control_ still
    // exists and the recording hook is still installed. Only then is the earlier hook put back.
    GetDeferredCallQueue().Flush();
    SetSystemExceptionHook(previousHook_);
  }
  // Only x carries information, because it is the one field OnClick logs. The numbers passed to
  // Click and Post thus reappear in the log and identify the post.
  static YControlClickArgs Click(int32_t x) { return {nullptr, nullptr, x, 0, 0, 0}; }
  bool Post(int32_t x) { return control_.Clicked.PostPendingEvent(&GetDeferredCallQueue(), Click(x)); }

  YControl control_;
  std::vector<std::string> log_;
  YSystemExceptionHook previousHook_ = nullptr;
};

TEST_F(YControlEventsTest, APostWithoutCallbacksQueuesNothing) {
  // The count is compared with its value before the post, not with zero, since the queue does not
  // belong to this test alone.
  const int32_t queued = GetDeferredCallQueue().GetCount();
  EXPECT_FALSE(Post(1));
  EXPECT_EQ(GetDeferredCallQueue().GetCount(), queued);
  EXPECT_EQ(control_.Clicked.GetPendingCount(), 0);
  EXPECT_EQ(control_.Clicked.GetQueue(), nullptr);  // the event never joined a queue
}

TEST_F(YControlEventsTest, PostsRunAtTheNextFlushOldestFirstOnePerPost) {
  YEventLog a(log_, "a");
  control_.Clicked.AddCallback(&a, &YEventLog::OnClick);
  // Three posts on one callback must give three calls, each with its own x. If posts were merged
  // or shared their arguments, the log would not read 1, 2, 3.
  EXPECT_TRUE(Post(1));
  EXPECT_TRUE(Post(2));
  EXPECT_TRUE(Post(3));
  EXPECT_EQ(control_.Clicked.GetPendingCount(), 3);
  EXPECT_EQ(control_.Clicked.GetQueue(), &GetDeferredCallQueue());
  EXPECT_TRUE(log_.empty());
  GetDeferredCallQueue().Flush();
  EXPECT_EQ(log_, (std::vector<std::string>{"a 1", "a 2", "a 3"}));
  EXPECT_EQ(control_.Clicked.GetPendingCount(), 0);
}

TEST_F(YControlEventsTest, PostsMadeDuringAFlushWaitForTheNext) {
  YEventLog a(log_, "a");
  control_.Clicked.AddCallback(&a, &YEventLog::OnClick);
  a.onClick = [this] {
    // The first click is already logged when this runs, so the size is 1 and one more post is
    // made. At the second click the size is 2, which stops the chain; without the test each flush
    // would leave a new post behind.
    if (log_.size() == 1) Post(2);
  };
  Post(1);
  GetDeferredCallQueue().Flush();
  // A flush that ran until the queue was empty would already have logged "a 2" here.
  EXPECT_EQ(log_, (std::vector<std::string>{"a 1"}));
  GetDeferredCallQueue().Flush();
  EXPECT_EQ(log_, (std::vector<std::string>{"a 1", "a 2"}));
}

TEST_F(YControlEventsTest, AddUniqueKeepsAPresentCallbackAndAppendsAnotherMethod) {
  YEventLog a(log_, "a");
  control_.Clicked.AddUniqueCallback(&a, &YEventLog::OnClick);
  EXPECT_EQ(control_.Clicked.GetCallbackCount(), 1);
  EXPECT_EQ(a.GetSourceCount(), 1);
  // A callback counts as present when both receiver and method match, so this repeated call
  // changes neither the callbacks nor the receiver's list of sources.
  control_.Clicked.AddUniqueCallback(&a, &YEventLog::OnClick);
  EXPECT_EQ(control_.Clicked.GetCallbackCount(), 1);
  EXPECT_EQ(a.GetSourceCount(), 1);
  control_.Clicked.AddUniqueCallback(&a, &YEventLog::OnOtherClick);
  EXPECT_EQ(control_.Clicked.GetCallbackCount(), 2);
  EXPECT_EQ(a.GetSourceCount(), 1);  // the event is listed once however many callbacks it holds
  // Callbacks run in the order they were added, which also shows that the repeated add did not
  // move the first one to the end.
  control_.Clicked.ExecuteImmediately(Click(5));
  EXPECT_EQ(log_, (std::vector<std::string>{"a 5", "a other"}));
}

// Each row: one shortcut entry (mask, subset, kind) and a posted record (key, modifiers, kind); the
// entry is called at the next flush exactly when the post was queued.
TEST_F(YControlEventsTest, ShortcutsMatchKindCodeAndModifiersWithoutTheButtons) {
  constexpr uint8_t kCtrl = 0x10, kAlt = 0x20, kShift = 0x40, kLeft = 0x01, kButtons = 0x07;
  // A row's key is written as code, mask, subset, kind. Take the mask kCtrl (0x10) against kCtrl |
  // kShift (0x50): with subset set, the Ctrl bit is contained in 0x50 and the entry matches;
  // without it, 0x10 would have to equal 0x50 and it would not.
  struct Case {
    YShortcutKey key;
    int32_t keyCode;
    uint8_t modifiers;
    uint8_t kind;
    bool called;
  } cases[] = {
      {{'A', kShift, false, 0}, 'A', kShift | kLeft, 0, true},          // buttons are ignored
      {{'A', kCtrl | kShift, false, 0}, 'A', kShift | kLeft, 0, false},  // Ctrl missing
      {{'A', kShift, false, 0}, 'A', kCtrl | kShift, 0, false},          // exact without subset
      {{'A', kCtrl, true, 0}, 'A', kCtrl | kShift, 0, true},             // subset: Ctrl held
      {{'A', kCtrl, true, 0}, 'A', kShift, 0, false},
      {{'A', 0, false, 0}, 'A', kButtons, 0, true},                      // only button bits: mask 0
      {{'A', 0, false, 0}, 'A', kCtrl, 0, false},
      {{'A', 0, true, 1}, 'A', kCtrl | kAlt | kShift | kLeft, 1, true},  // subset of nothing: any
      {{'A', 0, true, 1}, 'A', 0, 1, true},
      {{'A', 0, true, 1}, 'B', kCtrl, 1, false},                         // but only its key
      {{'A', kShift, false, 0}, 'A', kShift, 1, false},                  // the other kind: never
      {{'A', kShift, false, 1}, 'A', kShift, 0, false},
      {{'A', kShift, false, 0}, 'B', kShift, 0, false},
  };
  struct Keys : YEventReceiver {
    ~Keys() override { DisconnectAll(); }
    void OnKey(const YKeyRecord& record) { modifiers.push_back(record.modifiers); }
    std::vector<uint8_t> modifiers;
  };
  for (const Case& c : cases) {
    const YKeyRecord record = MakeKeyRecord(&control_, c.keyCode, c.modifiers, 0, 0, c.kind);
    // The bare predicate is checked first and the queued road after it against the same
    // expectation, so a failure shows whether the matching or the posting went wrong. The streamed
    // pointer difference is the row's index.
    EXPECT_EQ(YEvent<YKeyRecord>::KeyMatches(c.key, record), c.called) << &c - cases;
    // A fresh control and receiver for each row keep exactly one entry installed, so an entry from
    // an earlier row cannot answer the post.
    YControl control;
    Keys keys;
    control.KeyPressed.AddShortcut(c.key, &keys, &Keys::OnKey);
    const int32_t queued = GetDeferredCallQueue().GetCount();
    // With no matching entry the post is refused outright: it returns false and leaves the queue's
    // count alone, just as a post without callbacks does.
    EXPECT_EQ(control.KeyPressed.PostPendingEvent(&GetDeferredCallQueue(), record), c.called) << &c - cases;
    EXPECT_EQ(GetDeferredCallQueue().GetCount(), queued + (c.called ? 1 : 0)) << &c - cases;
    GetDeferredCallQueue().Flush();
    // The entry hears the modifiers without the buttons.
    const uint8_t held = static_cast<uint8_t>(c.modifiers & ~kButtons);
    // In the first row the record holds kShift | kLeft, 0x41; clearing the button bits 0x07 leaves
    // 0x40, which is what the entry must receive. Rows that do not match expect an empty list.
    EXPECT_EQ(keys.modifiers, c.called ? std::vector<uint8_t>{held} : std::vector<uint8_t>{}) << &c - cases;
  }
}

// A shortcut may destroy the receiver of the next entry, clear the control's shortcuts or close its
// window and delete the control: the removed entries are not called, owned values go once (ASan).
TEST_F(YControlEventsTest, AShortcutMayTakeDownReceiversShortcutsAndTheWindow) {
  // The count lives outside the object so it can be read after the object is gone. A value deleted
  // twice or never would show as a wrong total at the end.
  struct Counted {
    explicit Counted(int* deletions) : deletions(deletions) {}
    ~Counted() { ++*deletions; }
    int* deletions;
  };
  struct Keys : YEventReceiver {
    ~Keys() override { DisconnectAll(); }
    void OnKey(const YKeyRecord& record) {
      // The key code is written as a decimal number, so 'A', 'B' and 'C' appear as 65, 66 and 67.
      // The line goes in before the follow-up action, which picks its case from the last line.
      log.push_back(name + " " + std::to_string(record.keyCode));
      if (then) then();
    }
    std::string name;
    std::vector<std::string>& log;
    std::function<void()> then;
    Keys(const char* name, std::vector<std::string>& log) : name(name), log(log) {}
  };
  gui_kit::YControlTestWindow window({100, 60});
  auto* panel = new YControl(&window.Root(), YString("Panel"));
  panel->SetPosition({10, 10});
  panel->SetSize({40, 20});
  window.Layout();
  window.Tick();
  panel->SetFocus();
  // Everything below depends on the keys reaching the panel, so the test stops here if the panel
  // did not get the focus.
  ASSERT_TRUE(panel->HasFocus());
  std::vector<std::string> log;
  int deletions = 0;
  const YShortcutKey keyA{'A', 0, false, YKeyRecord::kFromDefault};
  const YShortcutKey keyB{'B', 0, false, YKeyRecord::kFromDefault};
  const YShortcutKey keyC{'C', 0, false, YKeyRecord::kFromDefault};

  Keys first("first", log), last("last", log);
  auto next = std::make_unique<Keys>("next", log);
  // All three cases run inside first's own callback, with the dispatch still under way and last's
  // entry still to come. They change what that dispatch is working through.
  first.then = [&] {
    // The middle receiver goes while its entry is waiting. Its line must be absent, but last,
    // behind it, must still be called, so the removal may not end the dispatch or skip an entry
    // too many.
    if (log.back() == "first 65") next.reset();
    // Clearing also removes the entry that is running at this moment, together with the entries
    // left over from key A. That is why last has no source afterwards.
    if (log.back() == "first 66") panel->KeyPressed.Clear();
    if (log.back() == "first 67") {
      window.Root().CloseWindowTree();
      // The panel is deleted from within a shortcut of its own KeyPressed event. From here on the
      // pointer dangles, so the checks after this key use the root, the receivers and the counter
      // instead.
      delete panel;
    }
  };
  panel->KeyPressed.AddShortcut(keyA, &first, &Keys::OnKey);
  panel->KeyPressed.AddShortcut(keyA, next.get(), &Keys::OnKey, std::make_unique<Counted>(&deletions));
  panel->KeyPressed.AddShortcut(keyA, &last, &Keys::OnKey);
  window.Key('A');
  window.Tick();
  EXPECT_EQ(log, (std::vector<std::string>{"first 65", "last 65"}));

  panel->KeyPressed.AddShortcut(keyB, &first, &Keys::OnKey, std::make_unique<Counted>(&deletions));
  panel->KeyPressed.AddShortcut(keyB, &last, &Keys::OnKey, std::make_unique<Counted>(&deletions));
  window.Key('B');
  window.Tick();
  EXPECT_EQ(log.back(), "first 66");
  EXPECT_EQ(panel->KeyPressed.GetShortcutCount(), 0);
  EXPECT_EQ(last.GetSourceCount(), 0);

  // The Clear under key B took every entry away, so this case needs new ones.
  panel->KeyPressed.AddShortcut(keyC, &first, &Keys::OnKey, std::make_unique<Counted>(&deletions));
  panel->KeyPressed.AddShortcut(keyC, &last, &Keys::OnKey, std::make_unique<Counted>(&deletions));
  window.Key('C');
  window.Tick();
  EXPECT_EQ(log.back(), "first 67");
  EXPECT_EQ(std::count(log.begin(), log.end(), "last 67"), 0);
  EXPECT_TRUE(window.Root().GetChildren().empty());
  // One value came with next's entry for key A, two with the entries for B and two with those for
  // C: 1 + 2 + 2 = 5, each deleted once.
  EXPECT_EQ(deletions, 5);
  EXPECT_EQ(first.GetSourceCount(), 0);
}

TEST_F(YControlEventsTest, AForeignFailureIsReportedUnderTheDispatchAndTheNextCallbackRuns) {
  YEventLog quiet(log_, "quiet"), foreign(log_, "foreign"), next(log_, "next");
  quiet.throws = 1;
  foreign.throws = 2;
  control_.Clicked.AddCallback(&quiet, &YEventLog::OnClick);
  control_.Clicked.AddCallback(&foreign, &YEventLog::OnClick);
  control_.Clicked.AddCallback(&next, &YEventLog::OnClick);
  Post(1);
  GetDeferredCallQueue().Flush();
  // The result is true although two of the three callbacks threw, as the last one completed.
  EXPECT_TRUE(control_.Clicked.ExecuteImmediately(Click(2)));
  EXPECT_EQ(log_, (std::vector<std::string>{"quiet 1", "foreign 1", "next 1", "quiet 2", "foreign 2", "next 2"}));
  // Four calls threw, but only the two foreign exceptions are reported, one for each dispatch. A
  // YException passes without a report, and the text names the dispatch that caught the failure.
  EXPECT_EQ(gReports, (std::vector<std::string>{"SYSTEM EXCEPTION! YEvent::ExecutePendingEvent",
                                                "SYSTEM EXCEPTION! YEvent::ExecuteImmediately"}));
}

TEST_F(YControlEventsTest, AReceiverDestroyedBeforeTheFlushIsNotCalled) {
  YEventLog stays(log_, "stays");
  auto goes = std::make_unique<YEventLog>(log_, "goes");
  control_.Clicked.AddCallback(goes.get(), &YEventLog::OnClick);
  control_.Clicked.AddCallback(&stays, &YEventLog::OnClick);
  Post(1);
  // The receiver goes after the post was queued, so the queued call must not hold on to it. It was
  // added first, which also shows that its removal does not cost the receiver behind it its call.
  goes.reset();
  GetDeferredCallQueue().Flush();
  EXPECT_EQ(log_, (std::vector<std::string>{"stays 1"}));
}

// The immediate change of a control whose one callback refuses quietly: false, and no report.
TEST_F(YControlEventsTest, ALoneQuietFailureOfAnImmediateChangeGivesFalseAndNoReport) {
  struct Refusing : YEventReceiver {
    ~Refusing() override { DisconnectAll(); }
    void OnChanged(const YControlArgs&) {
      // Counting before the throw proves that the callback was really reached, so the false result
      // comes from its failure and not from an empty event.
      ++calls;
      throw YException(YString("Refused."));
    }
    int calls = 0;
  } refusing;
  control_.Changed.AddCallback(&refusing, &Refusing::OnChanged);
  EXPECT_FALSE(ExecuteOnChange(control_));
  EXPECT_EQ(refusing.calls, 1);
  EXPECT_TRUE(gReports.empty());
}

TEST_F(YControlEventsTest, ChangesRunAtOnceOrAtTheNextFlush) {
  EXPECT_FALSE(ExecuteOnChange(control_));  // nobody listens
  EXPECT_FALSE(PostControlChangeEvent(control_));
  YEventLog a(log_, "a"), failing(log_, "failing");
  failing.throws = 2;
  control_.Changed.AddCallback(&failing, &YEventLog::OnChanged);
  control_.Changed.AddCallback(&a, &YEventLog::OnChanged);
  // One callback fails and the other completes, which is enough for true, unlike the lone failure
  // in the test above.
  EXPECT_TRUE(ExecuteOnChange(control_));
  EXPECT_EQ(gReports, (std::vector<std::string>{"SYSTEM EXCEPTION! ExecuteOnChange"}));
  EXPECT_TRUE(PostControlChangeEvent(control_));
  // Still the two lines of the immediate change: posting alone has called nobody.
  EXPECT_EQ(log_.size(), 2u);
  GetDeferredCallQueue().Flush();
  EXPECT_EQ(log_, (std::vector<std::string>{"failing changed at once", "a changed at once", "failing changed deferred",
                                            "a changed deferred"}));
}

}  // namespace
