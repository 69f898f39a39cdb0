// The controls' events: posting and flushing through the deferred-call queue, unique callbacks,
// key-binding matching, failing callbacks, receivers that go early, and the change event's two
// roads (ExecuteOnChange and PostControlChangeEvent).
#include "gui/controls/base/YControlEvents.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/system/YException.h"
#include "core/threads/YDeferredCallQueue.h"
#include "gui/controls/base/YControl.h"
#include "gui/controls/base/YKeyEvent.h"

namespace {

std::vector<std::string> gReports;
void Record(const YString& text) { gReports.push_back(text.ToUTF8()); }

// Logs "name x" for each click and "name changed" for each change; may throw on a click.
class YEventLog : public YEventReceiver {
 public:
  YEventLog(std::vector<std::string>& log, const char* name) : log_(&log), name_(name) {}
  ~YEventLog() override { DisconnectAll(); }

  void OnClick(const YControlClickArgs& args) {
    log_->push_back(name_ + " " + std::to_string(args.x));
    if (throws == 1) throw YException(YString("Quiet."));
    if (throws == 2) throw std::runtime_error("foreign");
    if (onClick) onClick();
  }
  void OnOtherClick(const YControlClickArgs&) { log_->push_back(name_ + " other"); }
  void OnChanged(const YControlArgs& args) {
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
    GetDeferredCallQueue().Flush();
    SetSystemExceptionHook(previousHook_);
  }
  static YControlClickArgs Click(int32_t x) { return {nullptr, nullptr, x, 0, 0, 0}; }
  bool Post(int32_t x) { return control_.Clicked.PostPendingEvent(&GetDeferredCallQueue(), Click(x)); }

  YControl control_;
  std::vector<std::string> log_;
  YSystemExceptionHook previousHook_ = nullptr;
};

TEST_F(YControlEventsTest, APostWithoutCallbacksQueuesNothing) {
  const int32_t queued = GetDeferredCallQueue().GetCount();
  EXPECT_FALSE(Post(1));
  EXPECT_EQ(GetDeferredCallQueue().GetCount(), queued);
  EXPECT_EQ(control_.Clicked.GetPendingCount(), 0);
  EXPECT_EQ(control_.Clicked.GetQueue(), nullptr);  // the event never joined a queue
}

TEST_F(YControlEventsTest, PostsRunAtTheNextFlushOldestFirstOnePerPost) {
  YEventLog a(log_, "a");
  control_.Clicked.AddCallback(&a, &YEventLog::OnClick);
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
    if (log_.size() == 1) Post(2);
  };
  Post(1);
  GetDeferredCallQueue().Flush();
  EXPECT_EQ(log_, (std::vector<std::string>{"a 1"}));
  GetDeferredCallQueue().Flush();
  EXPECT_EQ(log_, (std::vector<std::string>{"a 1", "a 2"}));
}

TEST_F(YControlEventsTest, AddUniqueKeepsAPresentCallbackAndAppendsAnotherMethod) {
  YEventLog a(log_, "a");
  control_.Clicked.AddUniqueCallback(&a, &YEventLog::OnClick);
  EXPECT_EQ(control_.Clicked.GetCallbackCount(), 1);
  EXPECT_EQ(a.GetSourceCount(), 1);
  control_.Clicked.AddUniqueCallback(&a, &YEventLog::OnClick);
  EXPECT_EQ(control_.Clicked.GetCallbackCount(), 1);
  EXPECT_EQ(a.GetSourceCount(), 1);
  control_.Clicked.AddUniqueCallback(&a, &YEventLog::OnOtherClick);
  EXPECT_EQ(control_.Clicked.GetCallbackCount(), 2);
  EXPECT_EQ(a.GetSourceCount(), 1);  // the event is listed once however many callbacks it holds
  control_.Clicked.ExecuteImmediately(Click(5));
  EXPECT_EQ(log_, (std::vector<std::string>{"a 5", "a other"}));
}

TEST_F(YControlEventsTest, KeyBindingsMatchKindCodeAndModifiersWithoutTheButtons) {
  constexpr uint8_t kCtrl = 0x10, kShift = 0x40, kLeft = 0x01;
  struct Case {
    YKeyBinding binding;
    int32_t key;
    uint8_t modifiers;
    bool early;
    bool matches;
  } cases[] = {
      {{'A', kShift, false, true}, 'A', kShift | kLeft, true, true},          // buttons are ignored
      {{'A', kCtrl | kShift, false, true}, 'A', kShift | kLeft, true, false},  // Ctrl missing
      {{'A', kShift, false, true}, 'A', kCtrl | kShift, true, false},          // exact without subset
      {{'A', kCtrl, true, true}, 'A', kCtrl | kShift, true, true},             // subset: Ctrl held
      {{'A', kCtrl, true, true}, 'A', kShift, true, false},
      {{'A', kShift, false, true}, 'A', kShift, false, false},                 // kind 0 misses kind 1
      {{'A', kShift, false, true}, 'B', kShift, true, false},
  };
  for (const Case& c : cases) EXPECT_EQ(YKeyEvent::KeyMatches(c.binding, c.key, c.modifiers, c.early), c.matches) << c.key << " " << int{c.modifiers};

  // Posting goes through the same test, queues only a match and hands on the modifiers without buttons.
  struct Keys : YEventReceiver {
    ~Keys() override { DisconnectAll(); }
    void OnKey(const YControlKeyArgs& args) { modifiers.push_back(args.modifiers); }
    std::vector<uint8_t> modifiers;
  } keys;
  control_.KeyPressed.AddBinding({'A', kShift, false, true}, &keys, &Keys::OnKey);
  EXPECT_FALSE(control_.KeyPressed.Post(&control_, 'A', kCtrl | kShift, {}, true));
  EXPECT_TRUE(control_.KeyPressed.Post(&control_, 'A', kShift | kLeft, {}, true));
  GetDeferredCallQueue().Flush();
  EXPECT_EQ(keys.modifiers, (std::vector<uint8_t>{kShift}));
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
  EXPECT_TRUE(control_.Clicked.ExecuteImmediately(Click(2)));
  EXPECT_EQ(log_, (std::vector<std::string>{"quiet 1", "foreign 1", "next 1", "quiet 2", "foreign 2", "next 2"}));
  EXPECT_EQ(gReports, (std::vector<std::string>{"SYSTEM EXCEPTION! YEvent::ExecutePendingEvent",
                                                "SYSTEM EXCEPTION! YEvent::ExecuteImmediately"}));
}

TEST_F(YControlEventsTest, AReceiverDestroyedBeforeTheFlushIsNotCalled) {
  YEventLog stays(log_, "stays");
  auto goes = std::make_unique<YEventLog>(log_, "goes");
  control_.Clicked.AddCallback(goes.get(), &YEventLog::OnClick);
  control_.Clicked.AddCallback(&stays, &YEventLog::OnClick);
  Post(1);
  goes.reset();
  GetDeferredCallQueue().Flush();
  EXPECT_EQ(log_, (std::vector<std::string>{"stays 1"}));
}

TEST_F(YControlEventsTest, ChangesRunAtOnceOrAtTheNextFlush) {
  EXPECT_FALSE(ExecuteOnChange(control_));  // nobody listens
  EXPECT_FALSE(PostControlChangeEvent(control_));
  YEventLog a(log_, "a"), failing(log_, "failing");
  failing.throws = 2;
  control_.Changed.AddCallback(&failing, &YEventLog::OnChanged);
  control_.Changed.AddCallback(&a, &YEventLog::OnChanged);
  EXPECT_TRUE(ExecuteOnChange(control_));
  EXPECT_EQ(gReports, (std::vector<std::string>{"SYSTEM EXCEPTION! ExecuteOnChange"}));
  EXPECT_TRUE(PostControlChangeEvent(control_));
  EXPECT_EQ(log_.size(), 2u);
  GetDeferredCallQueue().Flush();
  EXPECT_EQ(log_, (std::vector<std::string>{"failing changed at once", "a changed at once", "failing changed deferred",
                                            "a changed deferred"}));
}

}  // namespace
