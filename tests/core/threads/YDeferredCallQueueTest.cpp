#include "core/threads/YDeferredCallQueue.h"

#include <gtest/gtest.h>

#include "core/YCoreTestSupport.h"
#include "core/threads/YEventTestSupport.h"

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

}  // namespace
}  // namespace event_test
