#include <gtest/gtest.h>

#include "YVST3ProcessSupport.h"

namespace {

using vst3_test::ProcessFixture;
using Call = Vst3TestHost::ComponentHandler::Call;

class YAudioPluginVST3AdapterEditTest : public ProcessFixture {
 protected:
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
  ASSERT_EQ(calls.size(), 5u);
  const Call expected[] = {{'b', 1, 0.0}, {'p', 1, 0.25}, {'p', 0, 0.5}, {'e', 1, 0.0}, {'p', 32767, 1.0}};
  for (size_t i = 0; i < calls.size(); ++i) {
    EXPECT_EQ(calls[i].kind, expected[i].kind) << i;
    EXPECT_EQ(calls[i].id, expected[i].id) << i;
    if (calls[i].kind == 'p') {
      EXPECT_EQ(calls[i].value, expected[i].value) << i;
    }
  }
}

TEST_F(YAudioPluginVST3AdapterEditTest, BypassIsSentWithoutAGestureUnderARaisedCounter) {
  Plugin()->BeginRebuild();
  adapter_->SendBypassAutomation(false);
  EXPECT_EQ(Plugin()->GetRebuildCounter(), 1);
  Plugin()->EndRebuild();

  int32_t counterSeen = -1;
  struct Probe : Vst3TestHost::ComponentHandler {
    YAudioPlugin* plugin = nullptr;
    int32_t* seen = nullptr;
    vst3::tresult performEdit(vst3::ParamID id, vst3::ParamValue value) override {
      *seen = plugin->GetRebuildCounter();
      return ComponentHandler::performEdit(id, value);
    }
  } probe;
  probe.plugin = Plugin();
  probe.seen = &counterSeen;
  controller_->setComponentHandler(&probe);
  adapter_->SendBypassAutomation(true);
  EXPECT_EQ(counterSeen, 1);
  EXPECT_EQ(Plugin()->GetRebuildCounter(), 0);
  const auto calls = probe.Calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].kind, 'p');
  EXPECT_EQ(calls[0].id, 32767u);
  EXPECT_EQ(calls[0].value, 1.0);

  // Without a state: the plug-in's own.
  Plugin()->SetBypass(true);
  adapter_->SendBypassAutomation();
  ASSERT_EQ(probe.Calls().size(), 2u);
  EXPECT_EQ(probe.Calls()[1].value, 1.0);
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
