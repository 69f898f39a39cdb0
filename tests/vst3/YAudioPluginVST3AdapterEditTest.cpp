/*
 * Checks how the adapter's edit calls arrive at the host's component handler: in what order, with
 * which ids and values, and at what level of the plug-in's rebuild counter. The fixture's handler
 * records each call as a kind letter, an id and a value. One test swaps in a probe that also
 * samples the counter, and another takes the handler away.
 */
#include <gtest/gtest.h>

#include <vector>

#include "YVST3ProcessSupport.h"

namespace {

using vst3_test::ProcessFixture;
using Call = Vst3TestHost::ComponentHandler::Call;

class YAudioPluginVST3AdapterEditTest : public ProcessFixture {
 protected:
  // Five adapter calls that make seven handler calls, since the bypass unfolds into begin, perform
  // and end on id 32767.
  void Forward() {
    adapter_->BeginEdit(1);
    adapter_->PerformEdit(1, 0.25);
    adapter_->PerformEditDirect(0, 0.5);
    adapter_->EndEdit(1);
    adapter_->SendBypassAutomation(true);
  }
};

TEST_F(YAudioPluginVST3AdapterEditTest, EditsReachTheHandler) {
  Forward();
  const auto calls = handler_.Calls();
  ASSERT_EQ(calls.size(), 7u);
  const Call expected[] = {{'b', 1, 0.0},     {'p', 1, 0.25},        {'p', 0, 0.5},    {'e', 1, 0.0},
                           {'b', 32767, 0.0}, {'p', 32767, 1.0}, {'e', 32767, 0.0}};
  for (size_t i = 0; i < calls.size(); ++i) {
    EXPECT_EQ(calls[i].kind, expected[i].kind) << i;
    EXPECT_EQ(calls[i].id, expected[i].id) << i;
    if (calls[i].kind == 'p') {
      EXPECT_EQ(calls[i].value, expected[i].value) << i;
    }
  }
}

// The bypass goes to the host's bypass parameter as one whole gesture, the counter raised all along.
TEST_F(YAudioPluginVST3AdapterEditTest, BypassIsSentAsOneGestureUnderARaisedCounter) {
  // With the counter already at 1, the send must leave it at 1: it takes back just its own step
  // and does not reset to zero.
  Plugin()->BeginRebuild();
  adapter_->SendBypassAutomation(false);
  EXPECT_EQ(Plugin()->GetRebuildCounter(), 1);
  Plugin()->EndRebuild();

  std::vector<int32_t> countersSeen;
  struct Probe : Vst3TestHost::ComponentHandler {
    YAudioPlugin* plugin = nullptr;
    std::vector<int32_t>* seen = nullptr;
    vst3::tresult beginEdit(vst3::ParamID id) override {
      // Sampled before the base records the call, so this is the level in force when the host is
      // called.
      seen->push_back(plugin->GetRebuildCounter());
      return ComponentHandler::beginEdit(id);
    }
    vst3::tresult performEdit(vst3::ParamID id, vst3::ParamValue value) override {
      seen->push_back(plugin->GetRebuildCounter());
      return ComponentHandler::performEdit(id, value);
    }
    vst3::tresult endEdit(vst3::ParamID id) override {
      seen->push_back(plugin->GetRebuildCounter());
      return ComponentHandler::endEdit(id);
    }
  } probe;
  probe.plugin = Plugin();
  probe.seen = &countersSeen;
  controller_->setComponentHandler(&probe);
  adapter_->SendBypassAutomation(true);
  EXPECT_EQ(countersSeen, (std::vector<int32_t>{1, 1, 1}));
  EXPECT_EQ(Plugin()->GetRebuildCounter(), 0);
  const auto calls = probe.Calls();
  ASSERT_EQ(calls.size(), 3u);
  const char kinds[] = {'b', 'p', 'e'};
  for (size_t i = 0; i < calls.size(); ++i) {
    EXPECT_EQ(calls[i].kind, kinds[i]) << i;
    EXPECT_EQ(calls[i].id, 32767u) << i;
  }
  EXPECT_EQ(calls[1].value, 1.0);

  // Without a state: the plug-in's own.
  Plugin()->SetBypass(true);
  adapter_->SendBypassAutomation();
  // Calls 3 to 5 are the second gesture, so index 4 is its perform. A total of six also shows that
  // SetBypass alone sent nothing.
  ASSERT_EQ(probe.Calls().size(), 6u);
  EXPECT_EQ(probe.Calls()[4].value, 1.0);
  // The probe is a local, so the adapter must let go of it before the test returns.
  controller_->setComponentHandler(nullptr);
}

TEST_F(YAudioPluginVST3AdapterEditTest, WithoutAHandlerNothingIsSent) {
  controller_->setComponentHandler(nullptr);
  Forward();
  adapter_->SendBypassAutomation();
  EXPECT_TRUE(handler_.Calls().empty());
  EXPECT_EQ(Plugin()->GetRebuildCounter(), 0);
}

}  // namespace
