// Parameter values on their way to the host, against a recording adapter: single edits inside a
// gesture with the host's echo kept out, the whole table after a load, nested plug-ins sending
// through the outer rows, and what a row does with the gestures its parameter's control reports.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/YModelTestSupport.h"
#include "support/YAllocationCounter.h"
#include "core/system/YException.h"
#include "core/system/YInputEvent.h"
#include "core/system/YModule.h"
#include "core/system/YPrompts.h"
#include "model/parameters/YParameterKinds.h"
#include "model/base/YPluginCreateInfo.h"
#include "plugin/core/YAudioPlugin.h"
#include "plugin/core/YAudioPluginInterface.h"
#include "plugin/YPluginTestSupport.h"

namespace {

using plugin_test::gReports;
using plugin_test::RecordReport;

class RecordingAdapter : public YAudioPluginInterface {
 public:
  RecordingAdapter() { log.reserve(64); }
  ~RecordingAdapter() override { StopInterfaceTick(); }
  void BeginEdit(int32_t index) override { log.push_back("BeginEdit " + std::to_string(index)); }
  void PerformEdit(int32_t index, double value) override {
    ++edits;
    if (!record) return;
    log.push_back("PerformEdit " + std::to_string(index) + " " + std::to_string(value));
    counterSeen = GetPlugin()->GetRebuildCounter();
    if (failure == 1) throw YException(YString("host"));
    if (failure == 2) throw std::runtime_error("host");
    // The host echoes the value back, as hosts do.
    if (echo) GetPlugin()->ParameterChanged(index, value + 0.25);
  }
  void PerformEditDirect(int32_t index, double value) override {
    log.push_back("PerformEditDirect " + std::to_string(index) + " " + std::to_string(value));
  }
  void EndEdit(int32_t index) override { log.push_back("EndEdit " + std::to_string(index)); }

  std::vector<std::string> log;
  int32_t counterSeen = -1;
  int32_t failure = 0;  // 1: a YException, 2: a foreign exception
  bool echo = false;
  bool record = true;  // off: only count the edits (the log's texts would allocate)
  int32_t edits = 0;
};

// A light plug-in that records its gesture hooks.
class GesturePlugin : public YAudioPlugin {
 public:
  explicit GesturePlugin(const YPluginCreateInfo& info) : YAudioPlugin(info) {
    multiParameterCount = 0;
    SetControllerCount(0);
    channelCount = 2;
    hostSampleRate = 48000.0;
  }
  void FireParameterChanged(int32_t index, double value) override {
    log.push_back("Fire " + std::to_string(index) + " " + std::to_string(value));
  }
  bool ShowParameterMenu(int32_t index, YControl*) override {
    log.push_back("Menu " + std::to_string(index));
    return menuAnswer;
  }
  std::vector<std::string> log;
  bool menuAnswer = true;
};

class YAudioPluginAutomationTest : public model_test::YSystemTest {
 protected:
  void SetUp() override {
    model_test::YSystemTest::SetUp();
    gReports.clear();
    previousReport_ = SetSystemExceptionHook(&RecordReport);
    YModuleIncRef(&module_);
    for (auto* p : {&a_, &b_, &c_}) p->GetSetting()->SetRange(0.0, 1.0);
    DefineRangeParameter(a_, nullptr, YString("A"), YString("a"), YTinyString());
    DefineRangeParameter(b_, nullptr, YString("B"), YString("b"), YTinyString());
    DefineRangeParameter(c_, nullptr, YString("C"), YString("c"), YTinyString());
    for (auto* p : {&a_, &b_, &c_}) p->SetFlag(YParameterFlag::Automatable, true);
  }
  void TearDown() override {
    adapter_.reset();
    YModuleDecRef(&module_);
    SetSystemExceptionHook(previousReport_);
    model_test::YSystemTest::TearDown();
  }

  // A plug-in showing the three parameters (all automatable), attached to a fresh adapter.
  GesturePlugin& Attach() {
    adapter_ = std::make_unique<RecordingAdapter>();
    auto* plugin = new GesturePlugin(YPluginCreateInfo{&module_, YString("Probe"), YString()});
    for (auto* p : {&a_, &b_, &c_}) {
      YString prefix;
      plugin->AddParameter(p, prefix);
    }
    adapter_->SetPlugin(plugin, YString("VST3"));
    return *plugin;
  }

  YModule module_;
  std::unique_ptr<RecordingAdapter> adapter_;
  YSystemExceptionHook previousReport_ = nullptr;
  YRangeParameterOf<YValueSetting> a_, b_, c_;
};

TEST_F(YAudioPluginAutomationTest, SendAutomationSendsInsideAGestureAndKeepsTheHostsEchoOut) {
  GesturePlugin& plugin = Attach();
  ASSERT_EQ(plugin.GetAutomatableParameterCount(), 3);
  RecordingAdapter& adapter = *adapter_;

  adapter.SendAutomation(3, 0.5);
  adapter.SendAutomation(-1, 0.5);
  EXPECT_TRUE(adapter.log.empty());

  adapter.echo = true;
  const double last = plugin.GetRow(1).GetLastValue();
  adapter.SendAutomation(1, 0.5);
  adapter.SendAutomation(1, 0.75);
  // One gesture; the echo reached ParameterChanged while the counter was up and went nowhere.
  EXPECT_EQ(adapter.log, (std::vector<std::string>{"BeginEdit 1", "PerformEdit 1 0.500000", "PerformEdit 1 0.750000"}));
  EXPECT_EQ(adapter.counterSeen, 1);
  EXPECT_EQ(plugin.GetRow(1).GetLastValue(), last);
  EXPECT_EQ(plugin.GetRebuildCounter(), 0);
  EXPECT_EQ(adapter.GetTouchCount(), 1);
}

TEST_F(YAudioPluginAutomationTest, SendAutomationRestoresTheCounterAfterFailures) {
  GesturePlugin& plugin = Attach();
  RecordingAdapter& adapter = *adapter_;
  struct Case {
    int32_t failure;
    std::vector<std::string> reports;
  };
  const Case cases[] = {
      {1, {}},
      {2, {"SYSTEM EXCEPTION! YAudioPluginInterface::SendAutomation"}},
  };
  for (const Case& c : cases) {
    gReports.clear();
    adapter.failure = c.failure;
    adapter.SendAutomation(0, 0.3);
    EXPECT_EQ(gReports, c.reports) << c.failure;
    EXPECT_EQ(plugin.GetRebuildCounter(), 0) << c.failure;
  }
}

TEST_F(YAudioPluginAutomationTest, SendAutomationAllocatesNothingOnceWarm) {
  Attach();
  RecordingAdapter& adapter = *adapter_;
  adapter.record = false;
  double v = 0.1;
  const auto send = [&] {
    v = v > 0.8 ? 0.1 : v + 0.05;
    for (int32_t i = 0; i < 3; ++i) adapter.SendAutomation(i, v);
  };
  send();
  EXPECT_EQ(test_support::CountAllocations(send), 0);
  EXPECT_EQ(adapter.edits, 6);
}

TEST_F(YAudioPluginAutomationTest, SendAllAutomationSendsMovedHostUpdateRowsThenEndsEveryGesture) {
  GesturePlugin& plugin = Attach();
  RecordingAdapter& adapter = *adapter_;
  adapter.BeginTouch(2);
  adapter.BeginTouch(0);
  // Moved from the last value sent: a by 0.5, b by less than 1e-8, c by 0.5 but without HostUpdate.
  plugin.GetRow(0).SetLastValue(a_.GetNormalized() - 0.5);
  plugin.GetRow(1).SetLastValue(b_.GetNormalized() - 5e-9);
  plugin.GetRow(2).SetLastValue(c_.GetNormalized() - 0.5);
  c_.SetFlag(YParameterFlag::HostUpdate, false);
  adapter.log.clear();

  adapter.SendAllAutomation(plugin);
  EXPECT_EQ(adapter.log, (std::vector<std::string>{"PerformEditDirect 0 " + std::to_string(a_.GetNormalized()),
                                                   "EndEdit 2", "EndEdit 0"}));
  EXPECT_EQ(plugin.GetRow(0).GetLastValue(), a_.GetNormalized());
  EXPECT_EQ(adapter.GetTouchCount(), 0);
  EXPECT_EQ(plugin.GetRebuildCounter(), 0);
}

TEST_F(YAudioPluginAutomationTest, ANestedPluginSendsThroughTheOuterRows) {
  // The inner plug-in owns b and shows it in its own table; the outer one borrows it as its row 1.
  YAudioPlugin inner;
  YString prefix;
  inner.AddParameter(&b_, prefix);
  GesturePlugin& outer = Attach();
  inner.SetParentPlugin(&outer);
  outer.GetRow(1).SetBorrowed(true);
  inner.RebuildParameterTable();
  ASSERT_EQ(inner.GetAutomatableParameterCount(), 1);
  RecordingAdapter& adapter = *adapter_;
  outer.GetRow(1).SetLastValue(b_.GetNormalized() - 0.5);

  adapter.SendAllAutomation(inner);
  EXPECT_EQ(adapter.log, (std::vector<std::string>{"BeginEdit 1", "PerformEdit 1 " + std::to_string(b_.GetNormalized())}));
  EXPECT_EQ(inner.GetRebuildCounter(), 0);
  outer.ClearParameters();
}

TEST_F(YAudioPluginAutomationTest, ARowsGestureReachesTheHostThenTheRowsHooks) {
  GesturePlugin& plugin = Attach();
  RecordingAdapter& adapter = *adapter_;
  const std::string fire = "Fire 1 " + std::to_string(b_.GetNormalized());
  struct Case {
    int32_t kind;
    uint8_t modifiers;
    bool menuAnswer;
    std::vector<std::string> pluginLog;
    std::vector<std::string> hostLog;
    int32_t kindAfter;
  };
  const Case cases[] = {
      {YInputEvent::kLeftPress, 0, true, {fire}, {"BeginEdit 1"}, YInputEvent::kLeftPress},
      {YInputEvent::kLeftRelease, 0, true, {}, {"EndEdit 1"}, YInputEvent::kLeftRelease},
      {YInputEvent::kRightRelease, 0, true, {"Menu 1"}, {}, YInputEvent::kConsumed},
      {YInputEvent::kRightRelease, 0, false, {"Menu 1"}, {}, YInputEvent::kRightRelease},
      {YInputEvent::kRightRelease, kKeyModifierShift, true, {}, {}, YInputEvent::kRightRelease},
      {YInputEvent::kRightRelease, kKeyModifierControl, true, {}, {}, YInputEvent::kRightRelease},
      {YInputEvent::kRightRelease, kKeyModifierAlt, true, {}, {}, YInputEvent::kRightRelease},
      {YInputEvent::kRightPress, 0, true, {}, {}, YInputEvent::kRightPress},
      {YInputEvent::kMove, 0, true, {}, {}, YInputEvent::kMove},
  };
  for (const Case& c : cases) {
    plugin.log.clear();
    adapter.log.clear();
    plugin.menuAnswer = c.menuAnswer;
    YInputEvent event;
    event.kind = c.kind;
    event.modifiers = c.modifiers;
    // As a control reports it: through the parameter's TouchEvent to the row.
    b_.TouchEvent().ExecuteImmediately(YParameterGestureArgs{nullptr, &b_, 0, YParameterGestureArgs::kBegin, &event});
    EXPECT_EQ(plugin.log, c.pluginLog) << c.kind << " " << int(c.modifiers);
    EXPECT_EQ(adapter.log, c.hostLog) << c.kind << " " << int(c.modifiers);
    EXPECT_EQ(event.kind, c.kindAfter) << c.kind << " " << int(c.modifiers);
  }
}

TEST_F(YAudioPluginAutomationTest, AGestureOutsideTheTableFiresZero) {
  GesturePlugin& plugin = Attach();
  YInputEvent event;
  event.kind = YInputEvent::kLeftPress;
  plugin.GetRow(0).TouchAutomation(7, event);
  EXPECT_EQ(plugin.log, (std::vector<std::string>{"Fire 7 0.000000"}));
}

// A row past the automatable ones has no entry at the host: its control's gesture reaches the
// row's own hooks but names nothing at the host, neither a touch nor a value.
TEST_F(YAudioPluginAutomationTest, ARowTheHostDoesNotHaveMakesNoGestureThere) {
  c_.SetFlag(YParameterFlag::Automatable, false);
  GesturePlugin& plugin = Attach();
  ASSERT_EQ(plugin.GetAutomatableParameterCount(), 2);
  ASSERT_EQ(plugin.FindParameterIndexFast(&c_), 2);
  RecordingAdapter& adapter = *adapter_;
  for (const int32_t kind : {YInputEvent::kLeftPress, YInputEvent::kLeftRelease}) {
    YInputEvent event;
    event.kind = kind;
    c_.TouchEvent().ExecuteImmediately(YParameterGestureArgs{nullptr, &c_, 0, YParameterGestureArgs::kBegin, &event});
  }
  plugin.ParameterChanged(2, 0.5);
  EXPECT_EQ(plugin.log, (std::vector<std::string>{"Fire 2 " + std::to_string(c_.GetNormalized()), "Fire 2 0.500000"}));
  EXPECT_TRUE(adapter.log.empty());
  EXPECT_EQ(adapter.GetTouchCount(), 0);
  EXPECT_FALSE(adapter.IsHostRow(2));
  EXPECT_TRUE(adapter.IsHostRow(1));
}

// A left release ends the undo step: the next change opens its own step even at once.
TEST_F(YAudioPluginAutomationTest, ALeftReleaseClosesTheUndoStep) {
  for (const bool release : {false, true}) {
    SCOPED_TRACE(release);
    GesturePlugin& plugin = Attach();
    plugin.ParameterChanged(0, 0.2);
    if (release) {
      YInputEvent event;
      event.kind = YInputEvent::kLeftRelease;
      b_.TouchEvent().ExecuteImmediately(YParameterGestureArgs{nullptr, &b_, 0, YParameterGestureArgs::kBegin, &event});
    }
    plugin.ParameterChanged(0, 0.4);
    EXPECT_EQ(plugin.GetUndoBuffer().GetCount(), release ? 2 : 1);
  }
}

}  // namespace
