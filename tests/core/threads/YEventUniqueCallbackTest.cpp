// AddUniqueCallback: a receiver and member function already listed are not added again (nor is the
// event listed twice among the receiver's sources); another member function or receiver is.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/threads/YEvent.h"
#include "core/threads/YEventTestSupport.h"

namespace event_test {

namespace {

using YEventTest = EventFixture;

class TwoHandlers : public YEventReceiver {
 public:
  ~TwoHandlers() override { DisconnectAll(); }
  void OnFirst(const Args& args) { calls.push_back("first " + std::to_string(args.value)); }
  void OnSecond(const Args& args) { calls.push_back("second " + std::to_string(args.value)); }
  std::vector<std::string> calls;
};

TEST_F(YEventTest, AddUniqueCallbackSkipsAListedPairOnly) {
  YEvent<Args> event;
  TwoHandlers a;
  TwoHandlers b;
  event.AddUniqueCallback(&a, &TwoHandlers::OnFirst);
  event.AddUniqueCallback(&a, &TwoHandlers::OnFirst);
  EXPECT_EQ(event.GetCallbackCount(), 1);
  EXPECT_EQ(a.GetSourceCount(), 1);

  event.AddCallback(&a, &TwoHandlers::OnSecond);          // same receiver, other function
  event.AddUniqueCallback(&a, &TwoHandlers::OnSecond);    // now listed: skipped
  event.AddUniqueCallback(&b, &TwoHandlers::OnFirst);     // other receiver, same function
  EXPECT_EQ(event.GetCallbackCount(), 3);
  EXPECT_EQ(a.GetSourceCount(), 1);

  event.ExecuteImmediately(MakeArgs(7));
  EXPECT_EQ(a.calls, (std::vector<std::string>{"first 7", "second 7"}));
  EXPECT_EQ(b.calls, (std::vector<std::string>{"first 7"}));
}

TEST_F(YEventTest, AddUniqueCallbackAddsAgainAfterTheReceiverLeft) {
  YEvent<Args> event;
  TwoHandlers a;
  event.AddUniqueCallback(&a, &TwoHandlers::OnFirst);
  event.RemoveReceiver(&a);
  EXPECT_EQ(a.GetSourceCount(), 0);
  event.AddUniqueCallback(&a, &TwoHandlers::OnFirst);
  EXPECT_EQ(event.GetCallbackCount(), 1);
  EXPECT_EQ(a.GetSourceCount(), 1);
  {
    TwoHandlers gone;
    event.AddUniqueCallback(&gone, &TwoHandlers::OnFirst);
    EXPECT_EQ(event.GetCallbackCount(), 2);
  }
  // The destroyed receiver took its entry with it.
  EXPECT_EQ(event.GetCallbackCount(), 1);
}

}  // namespace

}  // namespace event_test
