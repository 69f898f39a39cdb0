// The key-shortcut event: posting only a record some entry matches, one record per flush through
// the matching entries with their own values, failing entries, removal of receivers and shortcuts
// (also from inside a call), Detach, the pending array and the owned values' lifetime.
#include "core/threads/YKeyRecord.h"

#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <string>
#include <vector>

#include "core/YCoreTestSupport.h"
#include "core/threads/YEventTestSupport.h"

namespace event_test {

namespace {

using YKeyRecordTest = EventFixture;

// An owned shortcut value that counts its deletions.
struct YCountedValue {
  explicit YCountedValue(int* deletions, int payload = 0) : deletions(deletions), payload(payload) {}
  ~YCountedValue() { ++*deletions; }
  // Borrowed from the test, which declares its counter before the event so that the counter
  // outlives each value the event still holds when it is destroyed.
  int* deletions;
  int payload;
};

// One delivered shortcut call.
struct KeyCall {
  std::string who;
  int32_t x;
  // Both value fields come from the entry that matched, not from the posted record: a shortcut
  // added with 1, 10 arrives as valueKind 1 and value 10.
  int32_t valueKind;
  uint64_t value;
  uint8_t modifiers;
  bool operator==(const KeyCall&) const = default;
};

class YShortcutLog : public YEventReceiver {
 public:
  // Several receivers share one log, so its order shows the order of calls across receivers. The
  // log is borrowed and has to outlive them.
  YShortcutLog(std::string name, std::vector<KeyCall>& log) : name_(std::move(name)), log_(&log) {}
  // Disconnecting here, in the most derived destructor, takes the entries out while name_, log_
  // and then still exist.
  ~YShortcutLog() override { DisconnectAll(); }

  void OnKey(const YKeyRecord& record) {
    // Recorded before the hook runs, so a call whose hook throws or destroys the event still shows
    // up in the log.
    log_->push_back({name_, record.x, record.valueKind, record.value, record.modifiers});
    if (then) then(record);
  }

  std::function<void(const YKeyRecord&)> then;

 private:
  std::string name_;
  std::vector<KeyCall>* log_;
};

// Both constants lie outside 0x01 and 0x04, the bits the tests set for held buttons, which
// matching leaves out.
constexpr uint8_t kCtrl = 0x10;
constexpr uint8_t kShift = 0x40;

// The tests use x as a serial number that tells one posted record from another in the log.
YKeyRecord Key(int32_t keyCode, uint8_t modifiers, int32_t x = 0, uint8_t kind = YKeyRecord::kFromDispatch) {
  return MakeKeyRecord(nullptr, keyCode, modifiers, x, 0, kind);
}

TEST_F(YKeyRecordTest, OnlyAMatchingRecordIsQueuedAndAnEmptyEventRunsNothing) {
  YDeferredCallQueue queue;
  YEvent<YKeyRecord> event;
  event.ExecutePendingEvent();  // nothing pending: returns at once
  EXPECT_FALSE(event.PostPendingEvent(&queue, Key('S', kCtrl)));  // no entries at all
  std::vector<KeyCall> log;
  YShortcutLog a("a", log);
  event.AddShortcut({'S', kCtrl, false, YKeyRecord::kFromDispatch}, &a, &YShortcutLog::OnKey);
  // Each miss differs from the entry in one respect: an extra modifier, another key code, another
  // kind.
  for (const YKeyRecord& miss : {Key('S', kCtrl | kShift), Key('T', kCtrl), Key('S', kCtrl, 0, YKeyRecord::kFromDefault)}) {
    EXPECT_FALSE(event.PostPendingEvent(&queue, miss));
    EXPECT_FALSE(event.HasMatch(miss));
  }
  EXPECT_EQ(queue.GetCount(), 0);
  EXPECT_EQ(event.GetPendingCount(), 0);
  // A refused post does not even remember the queue it was offered.
  EXPECT_EQ(event.GetQueue(), nullptr);
  // 0x10 | 0x01 is 0x11; without the button bit it is 0x10 again, which equals the entry's
  // modifiers.
  EXPECT_TRUE(event.HasMatch(Key('S', kCtrl | 0x01)));  // a held button does not count
  event.ExecutePendingEvent();
  EXPECT_TRUE(log.empty());
}

TEST_F(YKeyRecordTest, EachFlushRunsTheOldestRecordThroughEveryMatchingEntryWithItsOwnValue) {
  YDeferredCallQueue queue;
  std::vector<KeyCall> log;
  YShortcutLog a("a", log), b("b", log), other("other", log);
  YEvent<YKeyRecord> event;
  event.AddShortcut({'K', kCtrl, false, 0}, &a, &YShortcutLog::OnKey, 1, 10);
  // With the third field true the entry takes the key whatever the modifiers are, so its 0 is not
  // compared; the entry for a needs exactly kCtrl.
  event.AddShortcut({'K', 0, true, 0}, &b, &YShortcutLog::OnKey, 3, 20);
  event.AddShortcut({'L', kCtrl, false, 0}, &other, &YShortcutLog::OnKey);
  // Each accepted post adds one pending record and one queue entry. The modifiers are 0x10 | 0x04
  // = 0x14, yet the log below shows 0x10.
  for (int32_t x : {1, 2, 3}) EXPECT_TRUE(event.PostPendingEvent(&queue, Key('K', kCtrl | 0x04, x)));
  EXPECT_EQ(event.GetPendingCount(), 3);
  EXPECT_EQ(event.GetQueue(), &queue);
  for (int32_t x : {1, 2, 3}) {
    // Called directly, this takes the oldest record but leaves the queue's own entries in place,
    // which is why the later Flush still has calls to make and they must cope with an empty
    // pending array.
    event.ExecutePendingEvent();  // what each of the queue's three calls does
    // The button bits are cleared before the entries see the record.
    EXPECT_EQ(log, (std::vector<KeyCall>{{"a", x, 1, 10, kCtrl}, {"b", x, 3, 20, kCtrl}})) << x;
    log.clear();
  }
  EXPECT_EQ(event.GetPendingCount(), 0);
  queue.Flush();  // its calls find nothing left
  EXPECT_TRUE(log.empty());
  // At once, through the same matching.
  EXPECT_TRUE(event.ExecuteImmediately(Key('K', kCtrl | kShift, 4)));
  // The modifiers are now 0x50, not the exact 0x10 that a asks for, so b alone is called.
  EXPECT_EQ(log, (std::vector<KeyCall>{{"b", 4, 3, 20, kCtrl | kShift}}));
  // No entry has this key, and the result is false just as for an event without callbacks.
  EXPECT_FALSE(event.ExecuteImmediately(Key('M', 0)));
}

TEST_F(YKeyRecordTest, AnEntryAddedDuringACallWaitsAndAFailingEntryDoesNotStopTheNext) {
  YDeferredCallQueue queue;
  std::vector<KeyCall> log;
  YShortcutLog first("first", log), quiet("quiet", log), foreign("foreign", log), late("late", log);
  YEvent<YKeyRecord> event;
  const YShortcutKey key{'A', 0, false, 0};
  first.then = [&](const YKeyRecord&) {
    // The count is 3 only during the first record, so late is added once. It misses record 1,
    // whose run had already begun, and is called for record 2, after the entries listed before it.
    if (event.GetShortcutCount() == 3) event.AddShortcut(key, &late, &YShortcutLog::OnKey);
  };
  quiet.then = [](const YKeyRecord&) { throw YException(YString("refused")); };
  foreign.then = [](const YKeyRecord&) { throw std::runtime_error("foreign"); };
  event.AddShortcut(key, &first, &YShortcutLog::OnKey);
  event.AddShortcut(key, &quiet, &YShortcutLog::OnKey);
  event.AddShortcut(key, &foreign, &YShortcutLog::OnKey);
  event.PostPendingEvent(&queue, Key('A', 0, 1));
  event.PostPendingEvent(&queue, Key('A', 0, 2));
  queue.Flush();
  const std::vector<KeyCall> expected = {{"first", 1, 0, 0, 0},   {"quiet", 1, 0, 0, 0}, {"foreign", 1, 0, 0, 0},
                                         {"first", 2, 0, 0, 0},   {"quiet", 2, 0, 0, 0}, {"foreign", 2, 0, 0, 0},
                                         {"late", 2, 0, 0, 0}};
  EXPECT_EQ(log, expected);
  // One report per record, both from the foreign exception: 2 records give 2 reports. The
  // YException thrown by quiet ends its own call without a report.
  EXPECT_EQ(TakeReports(), (std::vector<std::string>{"SYSTEM EXCEPTION! YEvent::ExecutePendingEvent",
                                                     "SYSTEM EXCEPTION! YEvent::ExecutePendingEvent"}));
}

TEST_F(YKeyRecordTest, RemovingAReceiverDeletesItsOwnedValuesAndTellsItOnce) {
  int deletions = 0;
  std::vector<KeyCall> log;
  YShortcutLog goes("goes", log), stays("stays", log);
  YEvent<YKeyRecord> event, elsewhere;
  event.AddShortcut({'A', 0, false, 0}, &goes, &YShortcutLog::OnKey, std::make_unique<YCountedValue>(&deletions));
  event.AddShortcut({'B', 0, false, 0}, &stays, &YShortcutLog::OnKey, std::make_unique<YCountedValue>(&deletions));
  event.AddShortcut({'C', 0, false, 0}, &goes, &YShortcutLog::OnKey, std::make_unique<YCountedValue>(&deletions));
  elsewhere.AddShortcut({'A', 0, false, 0}, &goes, &YShortcutLog::OnKey);
  EXPECT_EQ(event.GetShortcutValue(0).kind, YShortcutValue::kOwned);
  // Two shortcuts in one event count as one source; the second source is elsewhere.
  ASSERT_EQ(goes.GetSourceCount(), 2);
  event.RemoveReceiver(&goes);
  // The values under 'A' and 'C' went with their entries. The one under 'B' belongs to stays and
  // lives on until the event is destroyed.
  EXPECT_EQ(deletions, 2);
  EXPECT_EQ(event.GetShortcutCount(), 1);
  EXPECT_EQ(event.GetShortcutKey(0).keyCode, 'B');
  EXPECT_EQ(goes.GetSourceCount(), 1);  // still listed by the other event
  EXPECT_EQ(goes.GetSource(0), &elsewhere);
  event.RemoveReceiver(&goes);  // nothing left of it: nothing happens
  EXPECT_EQ(deletions, 2);
  // One entry is left, so 0 is the last valid index and an index equal to the count already
  // throws.
  core_test::ExpectThrows([&] { (void)event.GetShortcutKey(1); }, "Index out of range.", 0);
}

TEST_F(YKeyRecordTest, DetachDropsThePendingRecordsAndKeepsTheStorage) {
  YDeferredCallQueue queue;
  std::vector<KeyCall> log;
  YShortcutLog a("a", log);
  YEvent<YKeyRecord> event;
  event.AddShortcut({'A', 0, false, 0}, &a, &YShortcutLog::OnKey);
  for (int32_t x : {1, 2, 3}) event.PostPendingEvent(&queue, Key('A', 0, x));
  EXPECT_EQ(event.GetPendingCapacity(), 4);
  EXPECT_EQ(queue.GetCount(), 3);
  event.Detach();
  EXPECT_EQ(event.GetPendingCount(), 0);
  // Detach empties the array without giving back its storage, so the capacity reached by the three
  // posts remains.
  EXPECT_EQ(event.GetPendingCapacity(), 4);
  EXPECT_EQ(queue.GetCount(), 0);
  queue.Flush();
  event.ExecutePendingEvent();
  EXPECT_TRUE(log.empty());
}

// The pending array follows the inline-array rules: room for one record inside the event.
TEST_F(YKeyRecordTest, PendingRecordsMoveBetweenTheInlineRoomAndTheHeap) {
  YDeferredCallQueue queue;
  std::vector<KeyCall> log;
  YShortcutLog a("a", log);
  YEvent<YKeyRecord> event;
  event.AddShortcut({'A', 0, false, 0}, &a, &YShortcutLog::OnKey);
  event.PostPendingEvent(&queue, Key('A', 0, 1));
  EXPECT_EQ(event.GetPendingCapacity(), 1);
  event.PostPendingEvent(&queue, Key('A', 0, 2));
  event.PostPendingEvent(&queue, Key('A', 0, 3));
  EXPECT_EQ(event.GetPendingCapacity(), 4);
  // With three records pending, -1 and 3 are the nearest indexes outside the range on either side.
  // The check comes before any change, as the unchanged count shows.
  for (int32_t index : {-1, 3})
    core_test::ExpectThrows([&] { event.RemovePendingAt(index, YKeep::Destroy, YShrink::Yes); }, "Index out of range.", 0);
  EXPECT_EQ(event.GetPendingCount(), 3);
  // Takes out record 2, leaving 1 and 3 in order; the next removal drops record 1, so record 3 is
  // what the flush delivers.
  event.RemovePendingAt(1, YKeep::Destroy, YShrink::Yes);  // 2 left: capacity 2
  EXPECT_EQ(event.GetPendingCapacity(), 2);
  event.RemovePendingAt(0, YKeep::Destroy, YShrink::Yes);  // 1 left: back inside the event
  EXPECT_EQ(event.GetPendingCapacity(), 1);
  // One record is still pending, so a capacity of 0 could not hold it and the request is refused.
  core_test::ExpectThrows([&] { event.SetPendingCapacity(0); }, "The capacity is below the count.", 0);
  event.SetPendingCapacity(8);
  EXPECT_EQ(event.GetPendingCapacity(), 8);
  queue.Flush();
  EXPECT_EQ(log, (std::vector<KeyCall>{{"a", 3, 0, 0, 0}}));
  event.PostPendingEvent(&queue, Key('A', 0, 4));
  event.RemovePendingAt(0, YKeep::Keep, YShrink::No);  // the last one: out of the queue too
  EXPECT_EQ(queue.GetCount(), 0);
}

TEST_F(YKeyRecordTest, AFailedAddLeavesTheOwnedValueWithTheCallerAndAPlainKindTwoIsRefused) {
  int deletions = 0;
  std::vector<KeyCall> log;
  YShortcutLog a("a", log);
  YEvent<YKeyRecord> event;
  auto value = std::make_unique<YCountedValue>(&deletions, 7);
  // Makes the next allocation fail, so AddShortcut throws partway; -1 below switches the failure
  // off again before anything else allocates.
  test_support::FailAllocationAfter(0);
  EXPECT_THROW(event.AddShortcut({'A', 0, false, 0}, &a, &YShortcutLog::OnKey, std::move(value)), std::bad_alloc);
  test_support::FailAllocationAfter(-1);
  // std::move only offers the pointer. AddShortcut takes it over once nothing can fail any more,
  // so after the exception the caller still owns the object and can add it again below.
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(deletions, 0);
  EXPECT_EQ(event.GetShortcutCount(), 0);
  EXPECT_EQ(a.GetSourceCount(), 0);
  // A plain number cannot be passed under the owned kind, because the event would then have no
  // object to delete.
  core_test::ExpectThrows([&] { event.AddShortcut({'A', 0, false, 0}, &a, &YShortcutLog::OnKey, YShortcutValue::kOwned, 1); },
                          "An owned shortcut value needs its object.", 0);
  event.AddShortcut({'A', 0, false, 0}, &a, &YShortcutLog::OnKey, std::move(value));
  EXPECT_EQ(value, nullptr);
  EXPECT_EQ(deletions, 0);
}

// A callback may destroy the receiver of a later entry, clear the shortcuts or destroy the event:
// the removed entries are passed by, and an owned value stays readable until the call returns.
TEST_F(YKeyRecordTest, ACallbackMayRemoveEntriesOrDestroyTheEventItRunsThrough) {
  YDeferredCallQueue queue;
  std::vector<KeyCall> log;
  int deletions = 0;
  const YShortcutKey key{'Q', 0, false, 0};
  // For an owned value the record carries the object's address as an integer. Use this only on
  // records delivered through an entry that owns a YCountedValue; for a plain value the cast would
  // yield a wild pointer.
  const auto payloadOf = [](const YKeyRecord& record) {
    return reinterpret_cast<const YCountedValue*>(static_cast<uintptr_t>(record.value))->payload;
  };

  {  // The next entry's receiver destroyed.
    auto event = std::make_unique<YEvent<YKeyRecord>>();
    YShortcutLog first("first", log), last("last", log);
    auto next = std::make_unique<YShortcutLog>("next", log);
    // Runs while the dispatch stands on the first entry: the receiver's destructor removes the
    // second entry, and the run must go on to last without calling it.
    first.then = [&](const YKeyRecord&) { next.reset(); };
    event->AddShortcut(key, &first, &YShortcutLog::OnKey);
    event->AddShortcut(key, next.get(), &YShortcutLog::OnKey, std::make_unique<YCountedValue>(&deletions));
    event->AddShortcut(key, &last, &YShortcutLog::OnKey);
    event->PostPendingEvent(&queue, Key('Q', 0, 1));
    queue.Flush();
    EXPECT_EQ(log, (std::vector<KeyCall>{{"first", 1, 0, 0, 0}, {"last", 1, 0, 0, 0}}));
    EXPECT_EQ(event->GetShortcutCount(), 2);
    event.reset();
    EXPECT_EQ(deletions, 1);
    log.clear();
  }
  {  // The shortcuts cleared by the first of them: its own value is read after the clear.
    YEvent<YKeyRecord> event;
    YShortcutLog first("first", log), second("second", log);
    int payload = 0;
    first.then = [&](const YKeyRecord& record) {
      event.Clear();
      payload = payloadOf(record);
    };
    event.AddShortcut(key, &first, &YShortcutLog::OnKey, std::make_unique<YCountedValue>(&deletions, 5));
    event.AddShortcut(key, &second, &YShortcutLog::OnKey, std::make_unique<YCountedValue>(&deletions));
    event.PostPendingEvent(&queue, Key('Q', 0, 2));
    // A second pending record makes the test show that Clear drops waiting records too: the log
    // stays at one call although two were posted.
    event.PostPendingEvent(&queue, Key('Q', 0, 3));
    queue.Flush();
    EXPECT_EQ(payload, 5);
    EXPECT_EQ(log.size(), 1u);
    EXPECT_EQ(event.GetShortcutCount(), 0);
    EXPECT_EQ(event.GetPendingCount(), 0);
    EXPECT_EQ(first.GetSourceCount(), 0);
    EXPECT_EQ(second.GetSourceCount(), 0);
    log.clear();
  }
  // The count runs on through all blocks: 1 from the first, 2 from the second.
  EXPECT_EQ(deletions, 3);
  {  // The event destroyed by its first entry, which reads its value afterwards.
    auto event = std::make_unique<YEvent<YKeyRecord>>();
    YShortcutLog first("first", log), second("second", log);
    int payload = 0;
    first.then = [&](const YKeyRecord& record) {
      // The closure belongs to first, not to the event, so its captures stay valid after the event
      // is gone and payload can still be written.
      event.reset();
      payload = payloadOf(record);
    };
    event->AddShortcut(key, &first, &YShortcutLog::OnKey, std::make_unique<YCountedValue>(&deletions, 9));
    event->AddShortcut(key, &second, &YShortcutLog::OnKey, std::make_unique<YCountedValue>(&deletions));
    event->PostPendingEvent(&queue, Key('Q', 0, 4));
    // Still waiting when the event dies, so its queue entry has to go as well, or the running
    // Flush would call a destroyed event.
    event->PostPendingEvent(&queue, Key('Q', 0, 5));
    queue.Flush();
    EXPECT_EQ(payload, 9);
    EXPECT_EQ(log.size(), 1u);
    // 3 from the earlier blocks plus both values here: the one kept readable for the call is also
    // deleted by the time Flush returns.
    EXPECT_EQ(deletions, 5);
    EXPECT_EQ(first.GetSourceCount(), 0);
  }
}

TEST_F(YKeyRecordTest, PostingAndRunningAShortcutAllocateNothingAfterWarmUp) {
  YDeferredCallQueue queue;
  std::vector<KeyCall> log;
  // Without the reserve, growth of the log itself would be counted as an allocation of the event.
  log.reserve(64);
  YShortcutLog a("a", log), b("b", log);
  YEvent<YKeyRecord> event;
  event.AddShortcut({'A', 0, false, 0}, &a, &YShortcutLog::OnKey);
  event.AddShortcut({'A', 0, false, 0}, &b, &YShortcutLog::OnKey);
  // The warm-up round lets storage created on first use come into being before counting starts.
  event.PostPendingEvent(&queue, Key('A', 0));
  queue.Flush();
  const int64_t allocations = CountAllocations([&] {
    for (int round = 0; round < 3; ++round) {
      event.PostPendingEvent(&queue, Key('A', 0, round));
      queue.Flush();
    }
  });
  EXPECT_EQ(allocations, 0);
  // Four rounds, warm-up included, times two receivers.
  EXPECT_EQ(log.size(), 8u);
}

}  // namespace
}  // namespace event_test
