#include "core/threads/YDeferredCallQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "core/YCoreTestSupport.h"
#include "core/threads/YEventTestSupport.h"
#include "platform/YPlatformThread.h"
#include "support/YProgressWatchdog.h"

namespace event_test {
namespace {

using YDeferredCallQueueTest = EventFixture;

TEST_F(YDeferredCallQueueTest, RunsFirstInFirstOutOncePerPost) {
  YDeferredCallQueue queue;
  std::vector<Call> log;
  Recorder recorder("r", log);
  YEvent<Args> thrice;
  YEvent<Args> once;
  thrice.AddCallback(&recorder, &Recorder::OnEvent);
  once.AddCallback(&recorder, &Recorder::OnEvent);
  thrice.PostPendingEvent(&queue, MakeArgs(1));
  once.PostPendingEvent(&queue, MakeArgs(2));
  thrice.PostPendingEvent(&queue, MakeArgs(3));
  thrice.PostPendingEvent(&queue, MakeArgs(4));
  ASSERT_EQ(queue.GetCount(), 4);
  for (int32_t index : {0, 2, 3}) EXPECT_EQ(queue.GetAt(index), static_cast<YEventSource*>(&thrice));

  queue.Flush();
  EXPECT_EQ(log, (std::vector<Call>{{"r", 1, &queue}, {"r", 2, &queue}, {"r", 3, &queue}, {"r", 4, &queue}}));
  EXPECT_EQ(queue.GetCount(), 0);
}

TEST_F(YDeferredCallQueueTest, CallPostedDuringAFlushWaitsForTheNextFlush) {
  YDeferredCallQueue queue;
  std::vector<Call> log;
  Recorder recorder("r", log);
  YEvent<Args> event;
  event.AddCallback(&recorder, &Recorder::OnEvent);
  recorder.then = [&](const Args& args) {
    if (args.value < 3) event.PostPendingEvent(&queue, MakeArgs(args.value + 1));
  };
  event.PostPendingEvent(&queue, MakeArgs(1));
  for (int64_t expected = 1; expected <= 3; ++expected) {
    log.clear();
    queue.Flush();
    EXPECT_EQ(log, (std::vector<Call>{{"r", expected, &queue}}));
  }
  EXPECT_EQ(queue.GetCount(), 0);
}

TEST_F(YDeferredCallQueueTest, EntriesRemovedDuringAFlushAreSkipped) {
  YDeferredCallQueue queue;
  std::vector<Call> log;
  Recorder first("first", log);
  Recorder second("second", log);
  YEvent<Args> a;
  YEvent<Args> b;
  a.AddCallback(&first, &Recorder::OnEvent);
  b.AddCallback(&second, &Recorder::OnEvent);
  a.PostPendingEvent(&queue, MakeArgs(1));
  b.PostPendingEvent(&queue, MakeArgs(2));
  a.PostPendingEvent(&queue, MakeArgs(3));
  b.PostPendingEvent(&queue, MakeArgs(4));

  // The first call cancels b: its entries go, a's stay.
  first.then = [&](const Args& args) {
    if (args.value == 1) b.Detach();
  };
  queue.Flush();
  EXPECT_EQ(log, (std::vector<Call>{{"first", 1, &queue}, {"first", 3, &queue}}));

  // The first call empties the queue: the flush ends there.
  log.clear();
  for (int64_t value : {5, 6, 7}) a.PostPendingEvent(&queue, MakeArgs(value));
  first.then = [&](const Args&) { queue.Remove(&a); };
  queue.Flush();
  EXPECT_EQ(log, (std::vector<Call>{{"first", 5, &queue}}));
  EXPECT_EQ(queue.GetCount(), 0);
}

TEST_F(YDeferredCallQueueTest, MoreThanThirtyTwoEntriesStayInOrder) {
  YDeferredCallQueue queue;
  std::vector<Call> log;
  Recorder recorder("r", log);
  YEvent<Args> even;
  YEvent<Args> odd;
  even.AddCallback(&recorder, &Recorder::OnEvent);
  odd.AddCallback(&recorder, &Recorder::OnEvent);
  std::vector<Call> expected;
  for (int64_t value = 0; value < 40; ++value) {
    (value % 2 == 0 ? even : odd).PostPendingEvent(&queue, MakeArgs(value));
    expected.push_back({"r", value, &queue});
    // One more at a time inside the 32 inline entries, then powers of two.
    EXPECT_EQ(queue.GetCapacity(), value < 32 ? value + 1 : 64);
  }
  queue.Flush();
  EXPECT_EQ(log, expected);
  EXPECT_EQ(queue.GetCapacity(), 64);  // a flush keeps the storage
}

TEST_F(YDeferredCallQueueTest, RemoveAtChecksTheRangeAndShrinks) {
  YDeferredCallQueue queue;
  std::vector<Call> log;
  Recorder recorder("r", log);
  YEvent<Args> event;
  event.AddCallback(&recorder, &Recorder::OnEvent);
  for (int value = 0; value < 40; ++value) event.PostPendingEvent(&queue, MakeArgs(value));
  for (int32_t index : {-1, 40}) core_test::ExpectThrows([&] { queue.RemoveAt(index, YShrink::Yes); }, "Index out of range.", 0);
  queue.RemoveAt(0, YShrink::No);
  EXPECT_EQ(queue.GetCapacity(), 64);
  queue.RemoveAt(0, YShrink::Yes);
  EXPECT_EQ(queue.GetCapacity(), 64);  // 38 entries: the next power of two
  for (int i = 0; i < 8; ++i) queue.RemoveAt(0, YShrink::Yes);
  EXPECT_EQ(queue.GetCapacity(), 30);  // inside the inline room: exactly the count
  event.Detach();
}

// 31 calls pending at once, one argument per event: all of it inside the objects.
TEST_F(YDeferredCallQueueTest, PostingAndFlushingBelowThirtyTwoEntriesAllocateNothing) {
  YDeferredCallQueue queue;
  std::vector<Call> log;
  log.reserve(64);
  Recorder recorder("r", log);
  std::vector<std::unique_ptr<YEvent<Args>>> events;
  for (int i = 0; i < 31; ++i) {
    events.push_back(std::make_unique<YEvent<Args>>());
    events.back()->AddCallback(&recorder, &Recorder::OnEvent);
  }
  const int64_t allocations = CountAllocations([&] {
    for (int i = 0; i < 31; ++i) events[i]->PostPendingEvent(&queue, MakeArgs(i));
    queue.Flush();
  });
  EXPECT_EQ(allocations, 0);
  EXPECT_EQ(log.size(), 31u);
  // The arrays' heap goes through the aligned allocator, which the probe does not see: check
  // that nothing left the inline room instead.
  EXPECT_EQ(queue.GetCapacity(), 31);
}

// Its callback holds the flushing thread inside the call until the test releases it.
class HeldReceiver : public YEventReceiver {
 public:
  ~HeldReceiver() override {
    DisconnectAll();
    EXPECT_TRUE(left_.load());  // the call that was running has ended
  }
  void OnEvent(const Args&) {
    entered = true;
    WaitUntil(release);
    left_ = true;
  }
  std::atomic<bool> entered{false};
  std::atomic<bool> release{false};

 private:
  std::atomic<bool> left_{false};
};

// A flush on another thread took the event's call and runs it while the owner destroys the event
// (and another thread the receiver being called). Both destructions wait for the call; the
// callbacks the call has not reached yet are skipped, and nothing touches the event once it is gone.
TEST_F(YDeferredCallQueueTest, DestroyingAnEventWaitsForTheCallAFlushOnAnotherThreadRunsThreads) {
  YDeferredCallQueue queue;
  std::vector<Call> log;
  auto event = std::make_unique<YEvent<Args>>();
  auto* held = new HeldReceiver;
  Recorder after("after", log);
  event->AddCallback(held, &HeldReceiver::OnEvent);
  event->AddCallback(&after, &Recorder::OnEvent);
  ASSERT_TRUE(event->PostPendingEvent(&queue, MakeArgs(1)));

  YProgressWatchdog watchdog("destructions against a flush's running call", {"test thread"});
  std::thread flusher([&] { queue.Flush(); });
  WaitUntil(held->entered);
  std::atomic<bool> eventGone{false};
  std::atomic<bool> receiverGone{false};
  std::thread owner([&] {
    event.reset();
    eventGone = true;
  });
  // Once the event has let go of its receivers, the receiver's own destruction starts.
  const auto listed = [&] {
    YGlobalLockGuard hold;
    return held->GetSourceCount();
  };
  while (listed() != 0) YPlatformYield();
  std::thread other([&] {
    delete held;
    receiverGone = true;
  });
  watchdog.Advance(0);
  for (int i = 0; i < 1000; ++i) YPlatformYield();
  EXPECT_FALSE(eventGone.load());  // the call has not been released yet
  EXPECT_FALSE(receiverGone.load());
  held->release = true;
  owner.join();
  other.join();
  flusher.join();
  watchdog.Done(0);
  EXPECT_TRUE(eventGone.load());
  EXPECT_TRUE(receiverGone.load());
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(after.GetSourceCount(), 0);
  EXPECT_EQ(queue.GetCount(), 0);
}

}  // namespace
}  // namespace event_test
