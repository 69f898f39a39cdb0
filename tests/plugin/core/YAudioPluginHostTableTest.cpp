// The plug-in's share of the host table's paths: the row listeners and ParameterChanged allocate
// nothing once warm (they run on the audio thread for MIDI), the set-up runs the base set-up, and a
// program change reaches only the children that hear it.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "model/YModelTestSupport.h"
#include "model/midi/YMIDITestSupport.h"
#include "support/YAllocationCounter.h"
#include "core/threads/YDeferredCallQueue.h"
#include "model/parameters/YParameterKinds.h"
#include "plugin/core/YAudioPlugin.h"

namespace {

// Counts what reaches the host and the undo history in storage reserved up front.
class CountingHostPlugin : public YAudioPlugin {
 public:
  CountingHostPlugin() {
    sent.reserve(64);
    undo.reserve(64);
  }
  std::vector<std::pair<int32_t, double>> sent;
  std::vector<std::pair<int32_t, double>> undo;
  bool HasHostInterface() const override { return true; }

 protected:
  void SendParameterToHost(int32_t index, double value) override { sent.emplace_back(index, value); }
  void RecordParameterUndo(int32_t index, double previous) override { undo.emplace_back(index, previous); }
};

}  // namespace

class YAudioPluginHostTableTest : public model_test::YSystemTest {};

TEST_F(YAudioPluginHostTableTest, RowListenersAllocateNothingAfterWarmUp) {
  CountingHostPlugin plugin;
  YRangeParameterOf<YValueSetting> gain, mix;
  for (auto* p : {&gain, &mix}) p->GetSetting()->SetRange(0.0, 1.0);
  DefineRangeParameter(gain, nullptr, YString("Gain"), YString("gain"), YTinyString());
  DefineRangeParameter(mix, nullptr, YString("Mix"), YString("mix"), YTinyString());
  gain.SetFlag(YParameterFlag::Automatable, true);
  mix.SetFlag(YParameterFlag::Automatable, false);
  for (auto* p : {&gain, &mix}) {
    YString prefix("Band 1");
    plugin.AddParameter(p, prefix);
  }
  plugin.RebuildParameterTable();
  ASSERT_EQ(plugin.GetAutomatableParameterCount(), 1);

  double v = 0.1;
  const auto round = [&] {
    v = v > 0.8 ? 0.1 : v + 0.05;
    for (auto* p : {&gain, &mix}) {
      p->SetNormalized(v);
      p->ChangeEvent().ExecuteImmediately(YParameterEventArgs{nullptr, p, 0});
      p->AutomationEvent().ExecuteImmediately(YParameterEventArgs{nullptr, p, 0});
      p->TouchEvent().ExecuteImmediately(YParameterGestureArgs{nullptr, p, 0, YParameterGestureArgs::kBegin});
    }
    plugin.ParameterChanged(0, v + 0.01);
  };
  round();  // warm-up
  EXPECT_EQ(test_support::CountAllocations(round), 0);
  EXPECT_FALSE(plugin.sent.empty());
  EXPECT_FALSE(plugin.undo.empty());
  GetDeferredCallQueue().Flush();
}

TEST_F(YAudioPluginHostTableTest, SetupRunsTheBaseSetup) {
  YAudioPlugin plugin;
  plugin.playbackInfo.Tempo = 133.0;
  plugin.SetSampleRate(44100.0);
  {
    YScopedLock processing(plugin.GetProcessingLock());
    YScopedLock locked(plugin.GetPluginLock());
    plugin.Setup_Locked();
  }
  EXPECT_EQ(plugin.playbackInfo.Tempo, -1.0);
  // The update the base set-up asks for is carried out by the plug-in's set-up at once.
  EXPECT_FALSE(plugin.IsProcessingUpdatePending());
  EXPECT_EQ(plugin.GetLastNoteOnChannel(), -1);
  GetDeferredCallQueue().Flush();
}

TEST_F(YAudioPluginHostTableTest, ProgramChangeReachesOnlyChildrenThatHearIt) {
  constexpr int32_t kChannel = 3;
  struct Case {
    bool enabled;
    uint32_t mask;
    bool withFilter, filterRejects;
    bool reached;
  };
  const Case cases[] = {
      {true, 0xFFFFFFFFu, false, false, true},
      {false, 0xFFFFFFFFu, false, false, false},    // disabled
      {true, ~(1u << kChannel), false, false, false},  // channel bit clear
      {true, 1u << kChannel, true, false, true},    // the filter accepts
      {true, 0xFFFFFFFFu, true, true, false},       // the filter refuses
  };
  // The children outlive the plug-in that lists them.
  std::vector<std::unique_ptr<midi_test::Recorder>> children;
  std::vector<std::unique_ptr<midi_test::ScriptedFilter>> filters;
  YAudioPlugin plugin;
  for (const Case& c : cases) {
    children.push_back(std::make_unique<midi_test::Recorder>());
    midi_test::Recorder& child = *children.back();
    child.Enabled = c.enabled;
    child.ChannelMask = c.mask;
    if (c.withFilter) {
      filters.push_back(std::make_unique<midi_test::ScriptedFilter>());
      filters.back()->reject[midi_test::ScriptedFilter::kProgram] = c.filterRejects;
      child.Filter = filters.back().get();
    }
    plugin.AddChild(&child);
  }
  plugin.ProcessProgramChange(5, 0.0, kChannel, 9);
  for (size_t i = 0; i < children.size(); ++i) {
    const auto calls = children[i]->Of("ProgramChange");
    ASSERT_EQ(calls.size(), cases[i].reached ? 1u : 0u) << i;
    if (cases[i].reached) {
      EXPECT_EQ(calls[0].channel, kChannel);
      EXPECT_EQ(calls[0].number, 9);
    }
  }
}
