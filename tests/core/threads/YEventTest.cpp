#include "core/threads/YEvent.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "core/YCoreTestSupport.h"
#include "core/threads/YEventTestSupport.h"

namespace event_test {

namespace {

using YEventTest = EventFixture;

TEST_F(YEventTest, PostWithoutCallbacksQueuesNothingAndKeepsTheQueue) {
  YDeferredCallQueue first;
  YDeferredCallQueue second;
  YEvent<Args> event;
  EXPECT_FALSE(event.PostPendingEvent(&first, MakeArgs(1)));
  EXPECT_EQ(event.GetQueue(), nullptr);
  EXPECT_EQ(first.GetCount(), 0);

  // Once posted and emptied again, a refused post leaves the last queue in place.
  std::vector<Call> log;
  Recorder recorder("r", log);
  event.AddCallback(&recorder, &Recorder::OnEvent);
  EXPECT_TRUE(event.PostPendingEvent(&first, MakeArgs(2)));
  first.Flush();
  event.RemoveReceiver(&recorder);
  EXPECT_FALSE(event.PostPendingEvent(&second, MakeArgs(3)));
  EXPECT_EQ(event.GetQueue(), &first);
  EXPECT_EQ(event.GetPendingCount(), 0);
  EXPECT_EQ(second.GetCount(), 0);
  EXPECT_EQ(log, (std::vector<Call>{{"r", 2, &first}}));
}

TEST_F(YEventTest, PostsDeliverInOrderWithTheQueueInTheReservedSlot) {
  YDeferredCallQueue queue;
  std::vector<Call> log;
  Recorder a("a", log);
  Recorder b("b", log);
  YEvent<Args> event;
  event.AddCallback(&a, &Recorder::OnEvent);
  event.AddCallback(&b, &Recorder::OnEvent);

  Args stale{&log, 1, 0};  // whatever the slot held is replaced
  EXPECT_TRUE(event.PostPendingEvent(&queue, stale));
  EXPECT_TRUE(event.PostPendingEvent(&queue, MakeArgs(2)));
  EXPECT_EQ(event.GetPendingCount(), 2);
  queue.Flush();
  EXPECT_TRUE(event.ExecuteImmediately(MakeArgs(3)));

  const std::vector<Call> expected = {{"a", 1, &queue}, {"b", 1, &queue}, {"a", 2, &queue},
                                      {"b", 2, &queue}, {"a", 3, nullptr}, {"b", 3, nullptr}};
  EXPECT_EQ(log, expected);
  EXPECT_EQ(event.GetPendingCount(), 0);
}

// What ExecuteImmediately returns, and what reaches the report hook, for each mix of callbacks.
TEST_F(YEventTest, ExecuteImmediatelyResultAndReports) {
  struct Case {
    const char* name;
    std::vector<YReaction> reactions;
    bool result;
    int reports;
  };
  const Case cases[] = {
      {"no callbacks", {}, false, 0},
      {"every callback throws", {YReaction::ThrowYException, YReaction::ThrowForeign}, false, 1},
      {"one returns", {YReaction::ThrowForeign, YReaction::Record}, true, 1},
      {"all return", {YReaction::Record, YReaction::Record}, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Call> log;
    std::vector<std::unique_ptr<Recorder>> recorders;
    YEvent<Args> event;
    for (YReaction reaction : c.reactions) {
      recorders.push_back(std::make_unique<Recorder>("r", log, reaction));
      event.AddCallback(recorders.back().get(), &Recorder::OnEvent);
    }
    EXPECT_EQ(event.ExecuteImmediately(MakeArgs(7)), c.result);
    EXPECT_EQ(log.size(), c.reactions.size());  // a throwing callback never stops the others
    const std::vector<std::string> reports = TakeReports();
    EXPECT_EQ(static_cast<int>(reports.size()), c.reports);
    for (const std::string& report : reports) EXPECT_EQ(report, "SYSTEM EXCEPTION! YEvent::ExecuteImmediately");
  }
}

TEST_F(YEventTest, ForeignExceptionInDeferredCallIsReportedAndTheNextCallbackRuns) {
  YDeferredCallQueue queue;
  std::vector<Call> log;
  Recorder thrower("thrower", log, YReaction::ThrowForeign);
  Recorder after("after", log);
  YEvent<Args> event;
  event.AddCallback(&thrower, &Recorder::OnEvent);
  event.AddCallback(&after, &Recorder::OnEvent);
  ASSERT_TRUE(event.PostPendingEvent(&queue, MakeArgs(5)));
  queue.Flush();
  EXPECT_EQ(log, (std::vector<Call>{{"thrower", 5, &queue}, {"after", 5, &queue}}));
  EXPECT_EQ(TakeReports(), std::vector<std::string>{"SYSTEM EXCEPTION! YEvent::ExecutePendingEvent"});
}

TEST_F(YEventTest, DetachRemovesEveryQueueEntryOfTheEvent) {
  YDeferredCallQueue queue;
  std::vector<Call> log;
  Recorder recorder("r", log);
  YEvent<Args> detached;
  YEvent<Args> other;
  detached.AddCallback(&recorder, &Recorder::OnEvent);
  other.AddCallback(&recorder, &Recorder::OnEvent);
  detached.PostPendingEvent(&queue, MakeArgs(1));
  other.PostPendingEvent(&queue, MakeArgs(2));
  detached.PostPendingEvent(&queue, MakeArgs(3));
  detached.PostPendingEvent(&queue, MakeArgs(4));
  ASSERT_EQ(queue.GetCount(), 4);

  detached.Detach();
  EXPECT_EQ(detached.GetPendingCount(), 0);
  ASSERT_EQ(queue.GetCount(), 1);
  EXPECT_EQ(queue.GetAt(0), static_cast<YEventSource*>(&other));
  queue.Flush();
  EXPECT_EQ(log, (std::vector<Call>{{"r", 2, &queue}}));
}

TEST_F(YEventTest, ReceiverRegisteredTwiceIsCalledTwiceAndRemovedInOneStep) {
  YDeferredCallQueue queue;
  std::vector<Call> log;
  Recorder twice("twice", log);
  Recorder once("once", log);
  YEvent<Args> event;
  event.AddCallback(&twice, &Recorder::OnEvent);
  event.AddCallback(&once, &Recorder::OnEvent);
  event.AddCallback(&twice, &Recorder::OnEvent);
  EXPECT_EQ(twice.GetSourceCount(), 1);
  event.PostPendingEvent(&queue, MakeArgs(1));
  queue.Flush();
  EXPECT_EQ(log, (std::vector<Call>{{"twice", 1, &queue}, {"once", 1, &queue}, {"twice", 1, &queue}}));

  event.RemoveReceiver(&twice);
  EXPECT_EQ(event.GetCallbackCount(), 1);
  EXPECT_EQ(twice.GetSourceCount(), 0);
  EXPECT_EQ(once.GetSourceCount(), 1);
  log.clear();
  event.ExecuteImmediately(MakeArgs(2));
  EXPECT_EQ(log, (std::vector<Call>{{"once", 2, nullptr}}));
}

TEST_F(YEventTest, DestroyedEventWithPendingArgumentsIsNotCalledByALaterFlush) {
  YDeferredCallQueue queue;
  std::vector<Call> log;
  Recorder recorder("r", log);
  auto doomed = std::make_unique<YEvent<Args>>();
  YEvent<Args> survivor;
  doomed->AddCallback(&recorder, &Recorder::OnEvent);
  survivor.AddCallback(&recorder, &Recorder::OnEvent);
  doomed->PostPendingEvent(&queue, MakeArgs(1));
  survivor.PostPendingEvent(&queue, MakeArgs(2));
  doomed->PostPendingEvent(&queue, MakeArgs(3));
  EXPECT_EQ(recorder.GetSourceCount(), 2);

  doomed.reset();
  EXPECT_EQ(queue.GetCount(), 1);
  EXPECT_EQ(recorder.GetSourceCount(), 1);
  queue.Flush();
  EXPECT_EQ(log, (std::vector<Call>{{"r", 2, &queue}}));
}

// The callback list changing under a running dispatch: the entries removed meanwhile are skipped,
// the others keep their order, and entries added meanwhile wait for the next dispatch.
TEST_F(YEventTest, CallbacksChangingTheListMidDispatch) {
  std::vector<Call> log;
  YEvent<Args> event;
  Recorder a("a", log);
  Recorder b("b", log);
  auto c = std::make_unique<Recorder>("c", log);
  Recorder late("late", log);
  auto self = new Recorder("self", log);
  event.AddCallback(&a, &Recorder::OnEvent);
  event.AddCallback(self, &Recorder::OnEvent);
  event.AddCallback(&b, &Recorder::OnEvent);
  event.AddCallback(c.get(), &Recorder::OnEvent);
  a.then = [&](const Args&) {
    event.RemoveReceiver(&a);  // itself
    event.RemoveReceiver(&b);  // one further on
    event.AddCallback(&late, &Recorder::OnEvent);
  };
  self->then = [&](const Args&) {
    c.reset();  // another receiver, destroyed from inside a callback
    // Destroyed inside its own callback: nothing to wait for. This closure goes with it, so it is
    // the last thing the callback does.
    delete self;
  };

  EXPECT_TRUE(event.ExecuteImmediately(MakeArgs(1)));
  EXPECT_EQ(log, (std::vector<Call>{{"a", 1, nullptr}, {"self", 1, nullptr}}));
  log.clear();
  EXPECT_TRUE(event.ExecuteImmediately(MakeArgs(2)));
  EXPECT_EQ(log, (std::vector<Call>{{"late", 2, nullptr}}));
  EXPECT_EQ(event.GetCallbackCount(), 1);
  EXPECT_EQ(a.GetSourceCount(), 0);
  EXPECT_EQ(b.GetSourceCount(), 0);
}

// The "close this window" button: a callback deletes the object that owns the event. The dispatch
// ends with that callback, touching neither the event nor the callbacks after it, whether the call
// came at once, from the queue, or from a dispatch of the same event nested inside an earlier call.
TEST_F(YEventTest, ACallbackThatDestroysTheEventEndsItsDispatch) {
  for (const char* how : {"at once", "from the queue", "nested"}) {
    SCOPED_TRACE(how);
    YDeferredCallQueue queue;
    std::vector<Call> log;
    auto owned = std::make_unique<YEvent<Args>>();
    YEvent<Args>* event = owned.get();
    Recorder before("before", log);
    Recorder closer("closer", log);
    Recorder after("after", log);
    event->AddCallback(&before, &Recorder::OnEvent);
    event->AddCallback(&closer, &Recorder::OnEvent);
    event->AddCallback(&after, &Recorder::OnEvent);
    closer.then = [&](const Args& args) {
      if (args.value == 1 && std::string(how) == "nested") {
        event->ExecuteImmediately(MakeArgs(2));
        return;
      }
      owned.reset();
    };
    if (std::string(how) == "from the queue") {
      ASSERT_TRUE(event->PostPendingEvent(&queue, MakeArgs(1)));
      queue.Flush();
    } else {
      EXPECT_TRUE(event->ExecuteImmediately(MakeArgs(1)));
    }
    EXPECT_EQ(owned, nullptr);
    void* const slot = std::string(how) == "from the queue" ? &queue : nullptr;
    std::vector<Call> expected = {{"before", 1, slot}, {"closer", 1, slot}};
    if (std::string(how) == "nested") expected = {{"before", 1, nullptr}, {"closer", 1, nullptr}, {"before", 2, nullptr}, {"closer", 2, nullptr}};
    EXPECT_EQ(log, expected);
    // The receivers were let go: none is listed anywhere, and each goes without waiting for a call.
    EXPECT_EQ(before.GetSourceCount(), 0);
    EXPECT_EQ(closer.GetSourceCount(), 0);
    EXPECT_EQ(after.GetSourceCount(), 0);
  }
}

// A receiver that deletes the event and then itself in one call: both lists let go of the call.
TEST_F(YEventTest, ACallbackMayDestroyItsEventAndItsReceiver) {
  std::vector<Call> log;
  auto event = std::make_unique<YEvent<Args>>();
  auto* self = new Recorder("self", log);
  Recorder survivor("survivor", log);
  event->AddCallback(self, &Recorder::OnEvent);
  event->AddCallback(&survivor, &Recorder::OnEvent);
  YEvent<Args> other;
  other.AddCallback(self, &Recorder::OnEvent);
  self->then = [&](const Args&) {
    event.reset();
    delete self;  // the closure goes with it: the last thing the call does
  };
  EXPECT_TRUE(event->ExecuteImmediately(MakeArgs(1)));
  EXPECT_EQ(log, (std::vector<Call>{{"self", 1, nullptr}}));
  EXPECT_EQ(other.GetCallbackCount(), 0);
  EXPECT_EQ(survivor.GetSourceCount(), 0);
}

TEST_F(YEventTest, PostingAndDeliveringAllocateNothing) {
  YDeferredCallQueue queue;
  std::vector<Call> log;
  log.reserve(64);
  Recorder a("a", log);
  Recorder b("b", log);
  YEvent<Args> event;
  event.AddCallback(&a, &Recorder::OnEvent);
  event.AddCallback(&b, &Recorder::OnEvent);
  const int64_t allocations = CountAllocations([&] {
    for (int round = 0; round < 3; ++round) {
      event.PostPendingEvent(&queue, MakeArgs(round));
      queue.Flush();
      event.ExecuteImmediately(MakeArgs(round));
    }
  });
  EXPECT_EQ(allocations, 0);
  EXPECT_EQ(log.size(), 12u);
  // The probe does see the heap: a new callback snapshot is allocated.
  EXPECT_GT(CountAllocations([&] { event.AddCallback(&a, &Recorder::OnEvent); }), 0);
}

// A callback list as the low-level array: removal by index keeps the order and checks the range.
TEST_F(YEventTest, CallbackListRemoveAt) {
  std::vector<Call> log;
  Recorder r0("0", log);
  Recorder r1("1", log);
  Recorder r2("2", log);
  YCallbackList list;
  const YCallbackThunk thunk = [](YEventReceiver* receiver, const YCallbackMethod&, const void* argument) {
    static_cast<Recorder*>(receiver)->OnEvent(*static_cast<const Args*>(argument));
  };
  {
    YGlobalLockGuard hold;
    for (Recorder* r : {&r0, &r1, &r2}) list.Add(r, YCallbackMethod{}, thunk);
    for (int32_t index : {-1, 3}) core_test::ExpectThrows([&] { list.RemoveAt(index, YShrink::Yes); }, "Index out of range.", 0);
    list.RemoveAt(1, YShrink::Yes);
  }
  const Args args = MakeArgs(4);
  EXPECT_TRUE(list.Dispatch(&args, "test"));
  EXPECT_EQ(log, (std::vector<Call>{{"0", 4, nullptr}, {"2", 4, nullptr}}));
  EXPECT_EQ(list.Count(), 2);
}

}  // namespace
}  // namespace event_test

namespace event_test {
namespace {

using YEventForwardingTest = EventFixture;

// Forwarding: an immediate record re-fires the target at once, a queued one at the next flush, and
// a chain passes a record on in order.
TEST_F(YEventForwardingTest, ARecordGoesOnAtOnceOrThroughItsQueue) {
  YDeferredCallQueue queue;
  std::vector<Call> log;
  Recorder atSource("source", log), atMiddle("middle", log), atEnd("end", log);
  YEvent<Args> source, middle, end;
  source.AddCallback(&atSource, &Recorder::OnEvent);
  source.ForwardTo(middle);
  middle.AddCallback(&atMiddle, &Recorder::OnEvent);
  middle.ForwardTo(end);
  end.AddCallback(&atEnd, &Recorder::OnEvent);

  bool endRanInside = false;
  atSource.then = [&](const Args&) { endRanInside = false; };
  atEnd.then = [&](const Args&) { endRanInside = true; };
  EXPECT_TRUE(source.ExecuteImmediately(MakeArgs(1)));
  EXPECT_TRUE(endRanInside);  // before ExecuteImmediately returned
  EXPECT_EQ(log, (std::vector<Call>{{"source", 1, nullptr}, {"middle", 1, nullptr}, {"end", 1, nullptr}}));
  log.clear();

  source.PostPendingEvent(&queue, MakeArgs(2));
  queue.Flush();
  EXPECT_EQ(log, (std::vector<Call>{{"source", 2, &queue}}));
  queue.Flush();
  EXPECT_EQ(log, (std::vector<Call>{{"source", 2, &queue}, {"middle", 2, &queue}}));
  queue.Flush();
  EXPECT_EQ(log.back(), (Call{"end", 2, &queue}));
  EXPECT_EQ(queue.GetCount(), 0);
}

TEST_F(YEventForwardingTest, AForwardEndsWithEitherEvent) {
  std::vector<Call> log;
  Recorder atTarget("target", log);
  YEvent<Args> source;
  {
    YEvent<Args> target;
    target.AddCallback(&atTarget, &Recorder::OnEvent);
    source.ForwardTo(target);
    EXPECT_EQ(source.GetCallbackCount(), 1);
  }
  EXPECT_EQ(source.GetCallbackCount(), 0);
  EXPECT_FALSE(source.ExecuteImmediately(MakeArgs(1)));
  auto target = std::make_unique<YEvent<Args>>();
  {
    YEvent<Args> gone;
    gone.ForwardTo(*target);
    EXPECT_EQ(target->GetSourceCount(), 1);
  }
  EXPECT_EQ(target->GetSourceCount(), 0);
  EXPECT_TRUE(log.empty());
}

}  // namespace
}  // namespace event_test
