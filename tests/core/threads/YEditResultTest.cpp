// The text dialog's result event: queued records carry their own text, released whichever way the
// record leaves (run, removed, Detach, destruction).
#include "core/threads/YEditResult.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/YCoreTestSupport.h"
#include "core/threads/YEventTestSupport.h"

namespace event_test {

namespace {

using YEditResultTest = EventFixture;

class YResultLog : public YEventReceiver {
 public:
  ~YResultLog() override { DisconnectAll(); }
  void OnResult(const YEditResult& result) {
    texts.push_back(result.text.ToUTF8());
    queues.push_back(result.dispatcher);
  }
  std::vector<std::string> texts;
  std::vector<YDeferredCallQueue*> queues;
};

// Longer than the inline room of a YString: the text lives in a shared heap block.
const std::string kLong(200, 'x');

TEST_F(YEditResultTest, PostedAndImmediateRecordsDeliverTheSameText) {
  YDeferredCallQueue queue;
  YResultLog log;
  YEvent<YEditResult> event;
  EXPECT_FALSE(event.PostPendingEvent(&queue, {nullptr, nullptr, 0, YString("none")}));  // nobody listens
  event.AddCallback(&log, &YResultLog::OnResult);
  for (const std::string& typed : {std::string("12.5 dB"), kLong}) {
    {
      // The record outlives the text it was made from.
      YEditResult result{nullptr, nullptr, 0, YString::FromUTF8(typed)};
      EXPECT_TRUE(event.PostPendingEvent(&queue, result));
      EXPECT_TRUE(event.PostPendingEvent(&queue, result));
      EXPECT_TRUE(event.ExecuteImmediately(result));
    }
    EXPECT_EQ(event.GetPendingCount(), 2);
    queue.Flush();
    EXPECT_EQ(log.texts, (std::vector<std::string>{typed, typed, typed}));
    EXPECT_EQ(log.queues, (std::vector<YDeferredCallQueue*>{nullptr, &queue, &queue}));
    log.texts.clear();
    log.queues.clear();
  }
}

// Under ASan: every pending text is released, none twice.
TEST_F(YEditResultTest, EveryWayOutReleasesThePendingTexts) {
  YDeferredCallQueue queue;
  YResultLog log;
  const YEditResult result{nullptr, nullptr, 0, YString::FromUTF8(kLong)};
  {
    YEvent<YEditResult> event;
    event.AddCallback(&log, &YResultLog::OnResult);
    for (int i = 0; i < 3; ++i) event.PostPendingEvent(&queue, result);
    EXPECT_EQ(event.GetPendingCapacity(), 4);
    event.Detach();
    EXPECT_EQ(event.GetPendingCount(), 0);
    EXPECT_EQ(event.GetPendingCapacity(), 4);
    for (int i = 0; i < 5; ++i) event.PostPendingEvent(&queue, result);
  }  // destroyed with five pending
  EXPECT_EQ(queue.GetCount(), 0);
  queue.Flush();
  EXPECT_TRUE(log.texts.empty());
}

TEST_F(YEditResultTest, RemovingAPendingRecordChecksTheIndexFirst) {
  YDeferredCallQueue queue;
  YResultLog log;
  YEvent<YEditResult> event;
  event.AddCallback(&log, &YResultLog::OnResult);
  event.PostPendingEvent(&queue, {nullptr, nullptr, 0, YString("first")});
  EXPECT_EQ(event.GetPendingCapacity(), 1);
  for (int32_t index : {1, -1})
    core_test::ExpectThrows([&] { event.RemovePendingAt(index, YKeep::Destroy, YShrink::Yes); }, "Index out of range.", 0);
  EXPECT_EQ(event.GetPendingCount(), 1);
  core_test::ExpectThrows([&] { event.SetPendingCapacity(0); }, "The capacity is below the count.", 0);
  event.PostPendingEvent(&queue, {nullptr, nullptr, 0, YString::FromUTF8(kLong)});
  event.PostPendingEvent(&queue, {nullptr, nullptr, 0, YString("third")});
  event.RemovePendingAt(1, YKeep::Destroy, YShrink::Yes);
  EXPECT_EQ(event.GetPendingCapacity(), 2);
  queue.Flush();
  EXPECT_EQ(log.texts, (std::vector<std::string>{"first", "third"}));
}

}  // namespace
}  // namespace event_test
