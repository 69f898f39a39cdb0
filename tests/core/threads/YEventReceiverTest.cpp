#include "core/threads/YEventReceiver.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "core/threads/YEventTestSupport.h"
#include "core/threads/YLock.h"
#include "platform/YPlatformThread.h"
#include "support/YProgressWatchdog.h"

namespace event_test {
namespace {

using YEventReceiverTest = EventFixture;

TEST_F(YEventReceiverTest, TwoCallbacksOnOneEventListItOnceAndDisconnectAllRemovesBoth) {
  std::vector<Call> log;
  Recorder recorder("r", log);
  Recorder other("other", log);
  YEvent<Args> first;
  YEvent<Args> second;
  first.AddCallback(&recorder, &Recorder::OnEvent);
  first.AddCallback(&other, &Recorder::OnEvent);
  first.AddCallback(&recorder, &Recorder::OnEvent);
  second.AddCallback(&recorder, &Recorder::OnEvent);
  ASSERT_EQ(recorder.GetSourceCount(), 2);
  EXPECT_EQ(recorder.GetSource(0), static_cast<YEventSource*>(&first));
  EXPECT_EQ(recorder.GetSource(1), static_cast<YEventSource*>(&second));

  recorder.DisconnectAll();
  EXPECT_EQ(recorder.GetSourceCount(), 0);
  EXPECT_EQ(first.GetCallbackCount(), 1);
  EXPECT_EQ(second.GetCallbackCount(), 0);
  first.ExecuteImmediately(MakeArgs(1));
  second.ExecuteImmediately(MakeArgs(2));
  EXPECT_EQ(log, (std::vector<Call>{{"other", 1, nullptr}}));
}

// Capacities: one more at a time inside the 5 inline sources, then powers of two; a removal gives
// back down to the count inside the room, else to its next power of two.
TEST_F(YEventReceiverTest, SourcesGrowAndShrink) {
  YEventReceiver receiver;
  std::vector<std::unique_ptr<YEvent<Args>>> events;
  const int32_t grown[] = {1, 2, 3, 4, 5, 8, 8, 8, 16};
  for (int32_t capacity : grown) {
    events.push_back(std::make_unique<YEvent<Args>>());
    receiver.AddSource(events.back().get());
    receiver.AddSource(events.back().get());  // listed once
    EXPECT_EQ(receiver.GetSourceCapacity(), capacity);
  }
  EXPECT_EQ(receiver.GetSourceCount(), 9);
  YEvent<Args> stranger;
  receiver.RemoveSource(&stranger);
  EXPECT_EQ(receiver.GetSourceCount(), 9);
  const int32_t shrunk[] = {8, 8, 8, 5, 4, 3, 2, 1, 0};
  for (int32_t i = 0; i < 9; ++i) {
    receiver.RemoveSource(events[i].get());
    EXPECT_EQ(receiver.GetSourceCapacity(), shrunk[i]);
    if (i < 8) {
      EXPECT_EQ(receiver.GetSource(0), static_cast<YEventSource*>(events[i + 1].get()));
    }
  }
}

TEST_F(YEventReceiverTest, FiveSourcesAllocateNothing) {
  YEventReceiver receiver;
  YEvent<Args> events[5];
  int32_t capacity = 0;
  const int64_t allocations = CountAllocations([&] {
    for (YEvent<Args>& event : events) receiver.AddSource(&event);
    capacity = receiver.GetSourceCapacity();
    for (YEvent<Args>& event : events) receiver.RemoveSource(&event);
  });
  EXPECT_EQ(allocations, 0);
  EXPECT_EQ(capacity, YEventReceiver::kInlineSources);
}

// Another thread holds the global lock throughout: a destruction that took it would never end.
TEST_F(YEventReceiverTest, DestroyingWithNoSourcesTakesNoLockWhileOtherThreadsHoldIt) {
  std::atomic<bool> holding{false};
  std::atomic<bool> done{false};
  YProgressWatchdog watchdog("a destruction beside a held global lock", {"test thread"});
  std::thread holder([&] {
    YGlobalLockGuard hold;
    holding = true;
    WaitUntil(done);
  });
  WaitUntil(holding);
  watchdog.Advance(0);
  {
    std::vector<Call> log;
    Recorder recorder("r", log);
  }
  done = true;
  holder.join();
  watchdog.Done(0);
}

// A receiver whose callback blocks on another thread until released.
class BlockingReceiver : public YEventReceiver {
 public:
  ~BlockingReceiver() override {
    DisconnectAll();
    EXPECT_TRUE(exited_);  // the callback that was running has ended
  }
  void OnEvent(const Args&) {
    entered = true;
    WaitUntil(release);
    exited_ = true;
  }
  std::atomic<bool> entered{false};
  std::atomic<bool> release{false};

 private:
  bool exited_ = false;
};

TEST_F(YEventReceiverTest, DestructionWaitsForACallbackRunningOnOtherThreads) {
  YEvent<Args> event;
  auto* receiver = new BlockingReceiver;
  event.AddCallback(receiver, &BlockingReceiver::OnEvent);
  YProgressWatchdog watchdog("a destruction against a running callback", {"test thread"});
  std::thread caller([&] { EXPECT_TRUE(event.ExecuteImmediately(MakeArgs(1))); });
  WaitUntil(receiver->entered);

  std::atomic<bool> destroying{false};
  std::atomic<bool> destroyed{false};
  std::thread destroyer([&] {
    destroying = true;
    delete receiver;
    destroyed = true;
  });
  WaitUntil(destroying);
  // The receiver leaves the event first, then waits for the running callback: once it is off
  // the event, the destructor must still be held until the callback is released.
  while (event.GetCallbackCount() != 0) YPlatformYield();
  watchdog.Advance(0);
  for (int i = 0; i < 1000; ++i) YPlatformYield();
  EXPECT_FALSE(destroyed.load());  // the callback has not been released yet
  receiver->release = true;
  destroyer.join();
  caller.join();
  watchdog.Done(0);
  EXPECT_TRUE(destroyed.load());
}

// Receivers come and go while other threads post, flush and call at once. A destroyed receiver
// must never be called again: its callback checks its own state, written by its destructor after
// DisconnectAll returned (ThreadSanitizer sees any call that overlaps it).
std::atomic<int> gDestroyedUpTo{0};
std::atomic<int> gLateCalls{0};

class Victim : public YEventReceiver {
 public:
  explicit Victim(int generation) : generation_(generation) {}
  ~Victim() override {
    DisconnectAll();
    alive_ = false;
  }
  void OnEvent(const Args&) {
    if (!alive_ || generation_ <= gDestroyedUpTo.load()) gLateCalls.fetch_add(1);
    calls.fetch_add(1);
  }
  std::atomic<int> calls{0};

 private:
  int generation_;
  bool alive_ = true;
};

class Bystander : public YEventReceiver {
 public:
  // Its callback reads its own member: disconnected before that member goes (the receiver rule).
  ~Bystander() override { DisconnectAll(); }
  void OnEvent(const Args&) { calls.fetch_add(1); }
  std::atomic<int64_t> calls{0};
};

TEST_F(YEventReceiverTest, DestroyedWhileThreadsPostAndFlushIsNeverCalledAgain) {
  YDeferredCallQueue queue;
  YEvent<Args> event;
  Bystander bystander;
  event.AddCallback(&bystander, &Bystander::OnEvent);
  gDestroyedUpTo = 0;
  gLateCalls = 0;

  std::atomic<bool> stop{false};
  YProgressWatchdog watchdog("receivers destroyed against posts, flushes and calls",
                             {"poster 1", "poster 2", "flusher", "caller", "test thread"});
  constexpr size_t kFlusher = 2, kCaller = 3, kTestThread = 4;
  std::vector<std::thread> threads;
  for (size_t i = 0; i < 2; ++i) {
    threads.emplace_back([&, i] {
      while (!stop.load()) {
        if (queue.GetCount() < 64) event.PostPendingEvent(&queue, MakeArgs(1));
        else YPlatformYield();
        watchdog.Advance(i);
      }
      watchdog.Done(i);
    });
  }
  threads.emplace_back([&] {
    while (!stop.load()) {
      queue.Flush();
      watchdog.Advance(kFlusher);
    }
    watchdog.Done(kFlusher);
  });
  threads.emplace_back([&] {
    while (!stop.load()) {
      event.ExecuteImmediately(MakeArgs(2));
      watchdog.Advance(kCaller);
    }
    watchdog.Done(kCaller);
  });

  constexpr int kGenerations = 200;
  for (int generation = 1; generation <= kGenerations; ++generation) {
    auto* victim = new Victim(generation);
    event.AddCallback(victim, &Victim::OnEvent);
    while (victim->calls.load() < 2) YPlatformYield();
    // Churn the list, so that the victim's entry also sits in retired snapshots.
    Bystander passer;
    event.AddCallback(&passer, &Bystander::OnEvent);
    delete victim;
    gDestroyedUpTo = generation;
    watchdog.Advance(kTestThread);
  }
  stop = true;
  for (std::thread& thread : threads) thread.join();
  watchdog.Done(kTestThread);
  queue.Flush();

  EXPECT_EQ(gLateCalls.load(), 0);
  EXPECT_EQ(event.GetCallbackCount(), 1);
  EXPECT_GT(bystander.calls.load(), 2 * kGenerations);
}

}  // namespace
}  // namespace event_test
