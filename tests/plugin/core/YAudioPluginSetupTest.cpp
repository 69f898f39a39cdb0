// The plug-in's set-up: oversampling factor and oversampler, latency and tail, the automatic factor
// choice, the fields a set-up writes, the processed channel layout, the latency delay lines, the
// sleep hold, the analyzers and the entry points that report the latency to the host interface.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/system/YException.h"
#include "core/threads/YDeferredCallQueue.h"
#include "core/threads/YLock.h"
#include "model/base/YAnalyzerBlock.h"
#include "model/midi/YMIDIProcessor.h"
#include "plugin/core/YAudioPlugin.h"
#include "plugin/core/YAudioPluginInterface.h"
#include "plugin/YPluginTestSupport.h"

namespace {

// A plug-in whose latency, tail and processing update the test chooses, counting its set-ups.
class SetupPlugin : public YAudioPlugin {
 public:
  // A host rate of at least 1 is what lets Setup run at all, and with HQ off an oversampler adds
  // no latency, so each test starts from plain numbers and changes just what it is about.
  SetupPlugin() {
    hostSampleRate = 48000.0;
    GetHQOversampling().SetValue(false);
  }
  int32_t GetPluginLatency() const override { return pluginLatency; }
  int32_t GetPluginTail() const override { return pluginTail; }
  // Counts before the base runs. A set-up refused for its host rate does not get this far, so
  // setups tells a refusal from a set-up that failed midway.
  void Setup_Locked() override {
    ++setups;
    YAudioPlugin::Setup_Locked();
  }
  // The base is not called, so the update has no effect beyond the count. The count goes up before
  // the throw, which means a failing update is counted too.
  void UpdateProcessing() override {
    ++updates;
    if (failUpdate) throw std::runtime_error("update");
  }
  // Picks a list entry the way an edit in the editor does.
  static void Choose(YListParameter& list, int32_t index) {
    // The index is written before the notice goes out, so whoever handles the notice already reads
    // the new entry.
    list.GetSetting()->SetIndex(index);
    list.NotifyValueChanged(YValueNotice::ChangeEvent);
  }

  // In samples at the oversampled rate. The plug-in divides it by the factor and truncates, so 5
  // at factor 2 becomes 2 host samples.
  int32_t pluginLatency = 0;
  // Negative means no tail. Other negative values count the same: -7 also gives a tail length of
  // -1.
  int32_t pluginTail = -1;
  int32_t setups = 0;
  int32_t updates = 0;
  bool failUpdate = false;
};

class RecordingHost : public YAudioPluginInterface {
 public:
  // The tick stops in this destructor because the override below and the reports vector still
  // exist while its body runs. In the base destructor both would already be gone, and a late tick
  // would reach a half-destroyed object.
  ~RecordingHost() override { StopInterfaceTick(); }
  // Keeps the value, then lets the base do its own work, so the pending state that the tests read
  // from the host is the real one.
  void ReportLatency(int32_t value) override {
    reports.push_back(value);
    YAudioPluginInterface::ReportLatency(value);
  }
  std::vector<int32_t> reports;
};

using plugin_test::gReports;
using plugin_test::RecordReport;

// The array gets exactly as many entries as there are flags. Call it before Setup, which works
// from its own copy of the flags.
void SetEnableFlags(YAudioPlugin& plugin, const std::vector<uint8_t>& flags) {
  const int32_t n = static_cast<int32_t>(flags.size());
  plugin.Surround.enabled.SetLengthAndFit(n);
  for (int32_t i = 0; i < n; ++i) plugin.Surround.enabled[i] = flags[static_cast<size_t>(i)];
}

}  // namespace

// ---- oversampling factor ----

TEST(YAudioPluginSetupTest, SetOversamplingFactorPicksTheNormalEntry) {
  const struct {
    int32_t factor;
    const char* entry;
  } cases[] = {{1, "1x"},   {-3, "1x"},   {2, "2x"},    {3, "3x"},      {8, "8x"},     {9, "16x"},
               {17, "32x"}, {512, "512x"}, {513, "1024x"}, {1024, "1024x"}, {1025, "1x"}};
  // A factor between two entries takes the next higher one: 9 gives 16x, 17 gives 32x and 513
  // gives 1024x. Factors below 1 and above 1024 fall back to 1x.
  for (const auto& c : cases) {
    SetupPlugin plugin;
    plugin.hostSampleRate = 0.0;  // the pick alone, no set-up
    // Entry 5 is the result of none of the cases, so each call has to move the setting, 1x
    // included.
    plugin.GetOversamplingNormal().GetSetting()->SetIndex(5);
    // Without this, the change flag checked below could stem from the line above instead of from
    // the pick.
    plugin.GetOversamplingNormal().GetSetting()->ClearChanged();
    plugin.SetOversamplingFactor(c.factor);
    EXPECT_EQ(plugin.GetOversamplingNormal().GetValueText().ToUTF8(), c.entry) << c.factor;
    EXPECT_TRUE(plugin.GetOversamplingNormal().GetSetting()->WasChanged()) << c.factor;
  }
}

TEST(YAudioPluginSetupTest, UpdateOversamplingFactorTakesTheOfflineEntryOnlyOffline) {
  const struct {
    bool offline;
    // Online the normal entry decides alone. Offline the larger of the two counts: indices 3 and 1
    // stand for 4x and 2x and give 4, and swapping them gives 4 again. The last entry, index 14,
    // is 1024x.
    int32_t normal, offlineIndex, factor;
  } cases[] = {{true, 3, 1, 4}, {true, 1, 3, 4}, {false, 3, 1, 4}, {false, 1, 3, 2}, {false, 0, 14, 1}, {true, 0, 14, 1024}};
  for (const auto& c : cases) {
    SetupPlugin plugin;
    plugin.offline = c.offline;
    plugin.GetOversamplingNormal().GetSetting()->SetIndex(c.normal);
    plugin.GetOversamplingOffline().GetSetting()->SetIndex(c.offlineIndex);
    plugin.UpdateOversamplingFactor();
    EXPECT_EQ(plugin.oversamplingFactor, c.factor) << c.normal << "/" << c.offlineIndex << (c.offline ? " offline" : "");
  }
}

// Online, the normal entry and the HQ switch each cause a set-up and the offline entry causes
// none. Offline it is the other way round, so the count goes 1, 2, 2 online and 0, 0, 1 offline.
TEST(YAudioPluginSetupTest, OversamplingChangesSetUpAgainOnlyInTheirMode) {
  for (const bool offline : {false, true}) {
    SetupPlugin plugin;
    plugin.offline = offline;
    SetupPlugin::Choose(plugin.GetOversamplingNormal(), 1);
    EXPECT_EQ(plugin.setups, offline ? 0 : 1);
    plugin.GetHQOversampling().SetNormalized(1.0);
    EXPECT_EQ(plugin.setups, offline ? 0 : 2);
    SetupPlugin::Choose(plugin.GetOversamplingOffline(), 2);
    EXPECT_EQ(plugin.setups, offline ? 1 : 2);
    // Offline the chosen index 2 means 3x, which beats the 2x of the normal entry. Online the 2x
    // stands.
    EXPECT_EQ(plugin.oversamplingFactor, offline ? 3 : 2);
    // The editor's settings menu: a new entry sets up, the same one does not.
    plugin.SetOversamplingFactor(4);
    plugin.SetOversamplingFactor(4);
    // SetOversamplingFactor writes the normal entry, so offline even the new value 4 sets nothing
    // up. Online the first call raises the count to 3 and the repeat leaves it there.
    EXPECT_EQ(plugin.setups, offline ? 1 : 3);
    // Calls that the edits have queued run now, while the plug-in they may refer to still exists.
    GetDeferredCallQueue().Flush();
  }
}

TEST(YAudioPluginSetupTest, TheFactorFollowsAHighRateOnceAndNeverAfterALoad) {
  const struct {
    double rateBefore;
    bool alreadyChosen;
    int32_t index;
  } cases[] = {{96000.0, false, 1}, {80000.0, false, 0}, {96000.0, true, 0}};
  for (const auto& c : cases) {
    SetupPlugin plugin;
    plugin.hostSampleRate = 96000.0;
    // The choice looks at the sample rate from before the set-up, not at the host's. With 80000
    // left here the entries stay at 1x although the host runs at 96000.
    plugin.SetSampleRate(c.rateBefore);
    plugin.SleepSetup.chooseOversampling = true;
    plugin.SleepSetup.oversamplingChosen = c.alreadyChosen;
    ASSERT_TRUE(plugin.Setup());
    EXPECT_EQ(plugin.setups, 1) << "the choice's notification sets nothing up again";
    EXPECT_EQ(plugin.GetOversamplingNormal().GetSetting()->GetValue(), c.index) << c.rateBefore;
    EXPECT_EQ(plugin.GetOversamplingOffline().GetSetting()->GetValue(), c.index) << c.rateBefore;
    // The mark is set in each case, also when the rate was too low to raise the factor, so one
    // set-up uses up the choice.
    EXPECT_TRUE(plugin.SleepSetup.oversamplingChosen);
    // The processing rate is the host rate times the factor: index 1 gives 96000 * 2 = 192000.
    EXPECT_EQ(plugin.GetSampleRate(), 96000.0 * (c.index + 1));
    // Once made (or skipped), the choice stays the user's.
    plugin.GetOversamplingNormal().GetSetting()->SetIndex(0);
    plugin.GetOversamplingOffline().GetSetting()->SetIndex(0);
    // In the first case this set-up starts from a rate of 192000, high enough to raise the factor
    // again. The mark alone keeps the entry at 0.
    ASSERT_TRUE(plugin.Setup());
    EXPECT_EQ(plugin.GetOversamplingNormal().GetSetting()->GetValue(), 0);
  }
}

// ---- latency and tail ----

TEST(YAudioPluginSetupTest, LatencyIsThePluginsOverTheFactorPlusTheOversamplers) {
  const struct {
    int32_t normalIndex;
    bool hq;
    bool reporting;
  } cases[] = {{1, false, true}, {0, false, true}, {1, true, true}, {1, true, false}, {0, true, true}};
  for (const auto& c : cases) {
    SetupPlugin plugin;
    plugin.pluginLatency = 5;
    plugin.GetOversamplingNormal().GetSetting()->SetIndex(c.normalIndex);
    plugin.GetHQOversampling().SetValue(c.hq);
    plugin.PluginSwitches.EnableLatencyReporting = c.reporting;
    ASSERT_TRUE(plugin.Setup());
    // Index plus one equals the factor just for the first eight entries. From index 8 on the list
    // goes in powers of two, starting with 16x.
    const int32_t factor = c.normalIndex + 1;
    // The integer division comes first and the oversampler's own latency, already in host samples,
    // is added afterwards: 5 at factor 2 gives 2 + o.
    int32_t expected = 5 / factor;
    if (factor >= 2) {
      ASSERT_NE(plugin.GetOversampler(), nullptr);
      const int32_t o = plugin.GetOversampler()->GetLatency();
      // The oversampler has latency with HQ on and none with it off.
      EXPECT_EQ(o > 0, c.hq);
      // Multiplied before it is halved, so an odd latency loses nothing at factor 2: the delay is
      // then o itself.
      EXPECT_EQ(plugin.oversamplerDelay, factor * o / 2);
      expected += o;
    }
    EXPECT_EQ(plugin.GetLatency(), expected) << c.normalIndex << " hq " << c.hq;
    // Switching the reporting off affects just the reported value. GetLatency keeps the true one,
    // which the delay lines still need.
    EXPECT_EQ(plugin.GetReportedLatency(), c.reporting ? expected : 0);
    EXPECT_EQ(plugin.appliedOversamplingFactor, factor);
  }
  SetupPlugin plugin;
  plugin.pluginLatency = 5;
  plugin.GetOversamplingNormal().GetSetting()->SetIndex(1);
  // The factor is brought up to date without a set-up, and this alone already makes the
  // oversampler. GetLatency must cope with one in that state: it answers 5 / 2 = 2, with nothing
  // added.
  plugin.UpdateOversamplingFactor();
  EXPECT_EQ(plugin.GetLatency(), 2) << "truncated; the oversampler is made, not set up";
  EXPECT_NE(plugin.GetOversampler(), nullptr);
}

TEST(YAudioPluginSetupTest, TailLengthIsInHostSamplesAndMinusOneWithoutTail) {
  const struct {
    int32_t tail, normalIndex;
    bool hq;
    // With HQ off at factor 2 the sum is 100 / 2 plus the oversampler's tail of 1024, so an
    // oversampler without latency still has a tail. A plug-in without tail stays at -1 whatever
    // the oversampler adds.
    int32_t expected;  // -2: tail / factor plus the oversampler's
  } cases[] = {{-1, 0, false, -1}, {-1, 1, false, -1}, {-1, 8, true, -1}, {-7, 3, true, -1},
               {100, 0, false, 100}, {100, 1, false, 50 + 1024}, {100, 3, true, -2}};
  for (const auto& c : cases) {
    SetupPlugin plugin;
    plugin.pluginTail = c.tail;
    plugin.GetOversamplingNormal().GetSetting()->SetIndex(c.normalIndex);
    plugin.GetHQOversampling().SetValue(c.hq);
    ASSERT_TRUE(plugin.Setup());
    int32_t expected = c.expected;
    // Index 3 is factor 4, so the plug-in's own share is 100 / 4 = 25. The oversampler's share is
    // read from the object instead of being written down here.
    if (expected == -2) expected = c.tail / 4 + plugin.GetOversampler()->GetTailLength();
    EXPECT_EQ(plugin.GetTailLength(), expected) << c.tail << " at index " << c.normalIndex;
  }
}

// ---- the set-up ----

TEST(YAudioPluginSetupTest, ASetupAt48000WritesTheProcessingFields) {
  SetupPlugin plugin;
  // With this off, ResetSleepState really starts afresh. Left at its default it would put the
  // plug-in to sleep, as the next test shows.
  plugin.SleepSetup.keepSleepState = false;
  plugin.PluginSwitches.Limiter = true;
  // The limiter gets a channel with values, a gain of 0.5 and a stale tail, so the zeros, the 1.0
  // and the -1 below can only come from the set-up.
  plugin.OutputLimiter().GetChannels().SetLengthAndFit(2);
  plugin.OutputLimiter().GetChannels()[1] = YOutputLimiter::Channel{3.0, 4.0};
  plugin.OutputLimiter().SetGain(0.5);
  plugin.tail = 3.0;
  // A held note under the sustain pedal: the MIDI controller state a set-up starts afresh.
  YMIDINoteEvent held;
  held.Channel = 0;
  held.Note = 60;
  held.Kind = YMIDINoteEvent::kNoteOn;
  held.Velocity = 0.5;
  plugin.ProcessNotePerformCore(held, false);
  plugin.ProcessSustainCore(0, 0.0, 0, true, 1.0);
  ASSERT_TRUE(plugin.IsSustainOn());
  ASSERT_EQ(plugin.GetSounding(0, 60), 1);

  // Called on its own first, because the set-up then writes other values to the same fields:
  // sleepHold goes from 96000 to a large negative number and tailPhase from false to true.
  plugin.ResetSleepState();
  EXPECT_EQ(plugin.sleepHold, 96000);
  EXPECT_FALSE(plugin.sleeping.load());
  EXPECT_TRUE(plugin.sleepStateReset);
  EXPECT_FALSE(plugin.tailPhase.load());

  ASSERT_TRUE(plugin.Setup());
  EXPECT_EQ(plugin.GetSampleRate(), 48000.0);
  EXPECT_EQ(plugin.SampleRate, 48000.0);
  // 960 samples at 48000 Hz are 20 ms.
  EXPECT_EQ(plugin.GetMIDISmoothingLength(), 960);
  EXPECT_EQ(plugin.sleepHold, -100000000);
  EXPECT_TRUE(plugin.tailPhase.load());
  EXPECT_TRUE(plugin.setUpOnce);
  EXPECT_EQ(plugin.tail, -1.0);
  EXPECT_FALSE(plugin.IsSustainOn());
  EXPECT_EQ(plugin.GetSounding(0, 60), 0);
  EXPECT_EQ(plugin.GetTotal(YMIDIProcessorBase::kTotalAll), 0);
  // After a set-up the Lock member points to the plug-in's own lock, the same one that the
  // analyzers are given.
  EXPECT_EQ(plugin.Lock, &plugin.GetPluginLock());
  EXPECT_FALSE(plugin.IsProcessingUpdatePending());
  EXPECT_EQ(plugin.updates, 2) << "once in its place, once for the base set-up's request";
  EXPECT_FALSE(plugin.settingUp.load());

  EXPECT_TRUE(plugin.OutputLimiter().IsInUse());
  // A per-sample factor of about 0.99792. The envelope falls to 1/e in 480 samples, which is 10 ms
  // at 48000 Hz.
  EXPECT_DOUBLE_EQ(plugin.OutputLimiter().GetRelease(), std::exp(-100.0 / 48000.0));
  EXPECT_EQ(plugin.OutputLimiter().GetGain(), 1.0);
  ASSERT_EQ(plugin.OutputLimiter().GetChannels().GetLength(), plugin.processedChannels);
  EXPECT_EQ(plugin.OutputLimiter().GetChannels().GetCapacity(), 2);
  for (int32_t i = 0; i < plugin.processedChannels; ++i) {
    EXPECT_EQ(plugin.OutputLimiter().GetChannels()[i].envelope, 0.0);
    EXPECT_EQ(plugin.OutputLimiter().GetChannels()[i].gain, 0.0);
  }
}

// A sleep state not yet marked as kept is kept by this call: the plug-in sleeps, the hold stays at
// 5, and sleepStateReset stays false because nothing was started afresh.
TEST(YAudioPluginSetupTest, ResetSleepStateKeepsASleepingPluginWhenAsked) {
  SetupPlugin plugin;
  plugin.sleepHold = 5;
  plugin.SleepSetup.sleepStateKept = false;
  plugin.ResetSleepState();
  EXPECT_TRUE(plugin.sleeping.load());
  EXPECT_EQ(plugin.sleepHold, 5);
  EXPECT_TRUE(plugin.SleepSetup.sleepStateKept);
  EXPECT_FALSE(plugin.sleepStateReset);
}

TEST(YAudioPluginSetupTest, SetupWithoutAHostRateDoesNothing) {
  // Rates below 1 count as no rate, hence 0.999. Setup returns false before Setup_Locked, so the
  // sample rate set earlier survives.
  for (const double rate : {0.0, 0.999, -48000.0}) {
    SetupPlugin plugin;
    plugin.hostSampleRate = rate;
    plugin.SetSampleRate(44100.0);
    EXPECT_FALSE(plugin.Setup());
    EXPECT_EQ(plugin.setups, 0);
    EXPECT_EQ(plugin.GetSampleRate(), 44100.0);
  }
}

TEST(YAudioPluginSetupTest, AForeignExceptionIsReportedAndBothLocksAreFreed) {
  gReports.clear();
  // The hook is shared by the whole process. The previous one goes back before the checks, so a
  // failing check cannot leave this test's recorder installed for later tests.
  const YSystemExceptionHook previous = SetSystemExceptionHook(&RecordReport);
  SetupPlugin plugin;
  plugin.failUpdate = true;
  // The exception leaves UpdateProcessing while both locks are held. Setup catches it, reports it
  // under its own name and answers false, and it must free the locks and clear settingUp on this
  // path as well.
  EXPECT_FALSE(plugin.Setup());
  SetSystemExceptionHook(previous);
  EXPECT_EQ(gReports, (std::vector<std::string>{"SYSTEM EXCEPTION! YAudioPlugin::Setup"}));
  EXPECT_FALSE(plugin.GetProcessingLock().IsHeldByCaller());
  EXPECT_FALSE(plugin.GetPluginLock().IsHeldByCaller());
  EXPECT_FALSE(plugin.settingUp.load());
  // The next set-up repeats it.
  plugin.failUpdate = false;
  EXPECT_TRUE(plugin.Setup());
}

TEST(YAudioPluginSetupTest, TheOversamplerStatesAreSizedForTheLargestBlock) {
  SetupPlugin plugin;
  plugin.GetOversamplingNormal().GetSetting()->SetIndex(3);
  plugin.GetHQOversampling().SetValue(true);
  // One oversampler state belongs to each channel of each input bus, so two buses double the
  // count.
  plugin.SetInputBusCount(2);
  plugin.blockSizes[0] = 512;
  ASSERT_TRUE(plugin.Setup());
  ASSERT_EQ(plugin.GetOversamplerStateCount(), 2 * plugin.processedChannels);
  for (int32_t i = 0; i < plugin.GetOversamplerStateCount(); ++i) {
    // Index 3 is factor 4, and a host block of 512 samples becomes 512 * 4 = 2048 oversampled
    // ones. Room for that has to exist before the first block, or processing would have to
    // allocate.
    EXPECT_GE(plugin.GetOversamplerState(i).upsampled.GetCapacity(), 512 * 4);
    EXPECT_GE(plugin.GetOversamplerState(i).output.GetCapacity(), 512 * 4);
  }
  // Back to one bus: the surplus states go.
  plugin.SetInputBusCount(1);
  ASSERT_TRUE(plugin.Setup());
  EXPECT_EQ(plugin.GetOversamplerStateCount(), plugin.processedChannels);
}

// ---- channel layout ----

TEST(YAudioPluginSetupTest, TheLayoutFollowsTheChannelMode) {
  const std::vector<uint8_t> allOn(64, 1);
  const std::vector<uint8_t> allOff(8, 0);
  const struct {
    const char* name;
    // custom takes part just at order 7. There it sets the channel count, limited to 1 ... 64, so
    // 1000 gives 64 and 0 gives 1.
    int32_t mode, channelCount, hostChannels, order, custom;
    std::vector<uint8_t> flags;
    // Order 2 stands for 16 channels, but a host with 6 cuts that to 6. In surround the groups
    // follow the flags: all off still leaves 1 group, while processed stays at the host's 6.
    // Pointers follow the host channels, yet a mono host still gets 2. Surround at two channels
    // and the unknown mode 40 both run as mode 0.
    int32_t effectiveMode, groups, processed, perBus, engineFlag, pointers;
  } cases[] = {
      {"surround at two channels", 11, 2, 2, 0, 10, allOn, 0, 2, 2, 2, 0, 2},
      {"mono host", 0, 2, 1, 0, 10, allOn, 0, 2, 1, 1, 0, 2},
      {"mode 3", 3, 2, 2, 0, 10, allOn, 3, 1, 2, 1, 1, 2},
      {"mode 5", 5, 2, 2, 0, 10, allOn, 5, 2, 2, 2, 1, 2},
      {"surround, all off", 11, 8, 6, 0, 10, allOff, 11, 1, 6, 1, 0, 6},
      {"surround, all on", 11, 8, 6, 0, 10, allOn, 11, 6, 6, 6, 0, 6},
      {"ambisonics order 2", 12, 64, 16, 2, 10, allOn, 12, 16, 16, 16, 0, 16},
      {"ambisonics order 2, narrow host", 12, 64, 6, 2, 10, allOn, 12, 6, 6, 6, 0, 6},
      {"ambisonics custom", 12, 64, 64, 7, 10, allOn, 12, 10, 10, 10, 0, 64},
      // Out-of-table orders read as the first one; custom counts stay within 1 ... 64.
      {"order -1", 12, 64, 64, -1, 10, allOn, 12, 4, 4, 4, 0, 64},
      {"order 9", 12, 64, 64, 9, 10, allOn, 12, 4, 4, 4, 0, 64},
      {"custom 0", 12, 64, 64, 7, 0, allOn, 12, 1, 1, 1, 0, 64},
      {"custom 1000", 12, 64, 64, 7, 1000, allOn, 12, 64, 64, 64, 0, 64},
      {"mode 40", 40, 8, 2, 0, 10, allOn, 0, 2, 2, 2, 0, 2},
  };
  for (const auto& c : cases) {
    SetupPlugin plugin;
    plugin.channelMode = c.mode;
    plugin.channelCount = c.channelCount;
    plugin.hostChannels = c.hostChannels;
    plugin.Surround.ambisonicsOrder = c.order;
    plugin.Surround.customChannels = c.custom;
    SetEnableFlags(plugin, c.flags);
    // The cases expect 0 or 1, so a 7 that survives shows that the set-up left the flag unwritten.
    plugin.GetEngineSettings().ChannelModeFlag = 7;
    ASSERT_TRUE(plugin.Setup()) << c.name;
    EXPECT_EQ(plugin.effectiveChannelMode, c.effectiveMode) << c.name;
    EXPECT_EQ(plugin.processedGroups, c.groups) << c.name;
    EXPECT_EQ(plugin.processedChannels, c.processed) << c.name;
    EXPECT_EQ(plugin.processedChannelsPerBus, c.perBus) << c.name;
    EXPECT_EQ(plugin.GetEngineSettings().ChannelModeFlag, c.engineFlag) << c.name;
    EXPECT_EQ(plugin.channelPointerCount, c.pointers) << c.name;
    // The user's choice stays; only the set-up's copy may gain a channel.
    for (size_t i = 0; i < c.flags.size(); ++i) ASSERT_EQ(plugin.Surround.enabled[static_cast<int32_t>(i)], c.flags[i]) << c.name;
  }
}

TEST(YAudioPluginSetupTest, SurroundWithEveryChannelOffProcessesTheFirstOnly) {
  SetupPlugin plugin;
  plugin.channelMode = 11;
  plugin.channelCount = 8;
  plugin.hostChannels = 8;
  SetEnableFlags(plugin, std::vector<uint8_t>(8, 0));
  ASSERT_TRUE(plugin.Setup());
  // The set-up works on enabledInUse, a copy of the user's flags. With all of them off it turns on
  // entry 0 there, so there is one channel to process and enabledCount is 1 rather than 0.
  EXPECT_EQ(plugin.Surround.enabledInUse[0], 1);
  for (int32_t i = 1; i < 8; ++i) EXPECT_EQ(plugin.Surround.enabledInUse[i], 0);
  EXPECT_EQ(plugin.Surround.enabledCount, 1);
}

TEST(YAudioPluginSetupTest, ANestedPluginInSurroundProcessesEveryHostChannel) {
  SetupPlugin child;
  child.nested = true;
  child.channelMode = 11;
  child.channelCount = 8;
  child.hostChannels = 12;
  // An arbitrary value that the set-up must leave alone, unlike that of a plug-in that is not
  // nested, where the count follows the host channels.
  child.channelPointerCount = 5;
  SetEnableFlags(child, std::vector<uint8_t>(12, 1));
  ASSERT_TRUE(child.Setup());
  // The host's 12 channels win over the channelCount of 8.
  EXPECT_EQ(child.processedChannels, 12);
  EXPECT_EQ(child.processedChannelsPerBus, 12);
  EXPECT_EQ(child.channelPointerCount, 5) << "the parent gives it";
  EXPECT_EQ(child.GetEngineSettings().ChannelModeFlag, 0);
}

// ---- delay lines ----

TEST(YAudioPluginSetupTest, TheLatencyLinesFollowTheLayoutAndTheLatency) {
  struct Lines {
    int32_t count, length;
  };
  const struct {
    const char* name;
    int32_t latency, normalIndex, mode, hostChannels, enabledOn;
    bool audition;
    // Six host channels with two processed leave 4 outside lines and 2 for the bypass. Surround
    // with half the channels on has 8 channel mode lines, and none once every channel is on.
    // Bypass lines run in host samples and audition lines at the processing rate: a latency of 5
    // at factor 2 gives lengths 2 and 5. At factor 8 it truncates to 0, so no bypass line exists.
    Lines outside, bypass, channelMode, audition_;
  } cases[] = {
      {"no latency", 0, 0, 0, 6, 8, true, {0, 0}, {0, 0}, {0, 0}, {0, 0}},
      {"stereo of six", 100, 0, 0, 6, 8, false, {4, 100}, {2, 100}, {0, 0}, {0, 0}},
      {"one group", 100, 0, 1, 2, 8, false, {0, 0}, {2, 100}, {1, 100}, {0, 0}},
      {"audition", 100, 0, 0, 2, 8, true, {0, 0}, {2, 100}, {0, 0}, {2, 100}},
      {"surround, half on", 100, 0, 11, 8, 4, false, {0, 0}, {8, 100}, {8, 100}, {0, 0}},
      {"surround, all on", 100, 0, 11, 8, 8, false, {0, 0}, {8, 100}, {0, 0}, {0, 0}},
      {"factor 2", 5, 1, 0, 2, 8, true, {0, 0}, {2, 2}, {0, 0}, {2, 5}},
      {"factor 8", 5, 7, 0, 2, 8, false, {0, 0}, {0, 0}, {0, 0}, {0, 0}},
  };
  // A failed ASSERT leaves just this lambda. It guards the loop below it, and the caller goes on
  // to the other three arrays.
  const auto expectLines = [](YDelayLineArray& lines, Lines expected, const std::string& what) {
    ASSERT_EQ(lines.Count(), expected.count) << what;
    for (int32_t i = 0; i < lines.Count(); ++i) EXPECT_EQ(lines[i].GetLength(), expected.length) << what;
  };
  for (const auto& c : cases) {
    SetupPlugin plugin;
    plugin.pluginLatency = c.latency;
    plugin.GetOversamplingNormal().GetSetting()->SetIndex(c.normalIndex);
    plugin.channelMode = c.mode;
    plugin.hostChannels = c.hostChannels;
    std::vector<uint8_t> flags(8, 0);
    for (int32_t i = 0; i < c.enabledOn; ++i) flags[static_cast<size_t>(i)] = 1;
    SetEnableFlags(plugin, flags);
    plugin.PluginSwitches.AuditionDifference = c.audition;
    ASSERT_TRUE(plugin.Setup());
    const std::string name = c.name;
    // The copy keeps the latency before the division by the factor.
    EXPECT_EQ(plugin.pluginLatencyCopy, c.latency) << name;
    expectLines(plugin.GetOutsideDelays(), c.outside, name + ": outside");
    expectLines(plugin.GetBypassDelays(), c.bypass, name + ": bypass");
    expectLines(plugin.GetChannelModeDelays(), c.channelMode, name + ": channel mode");
    expectLines(plugin.GetAuditionDelays(), c.audition_, name + ": audition");
    // Without latency every line goes again.
    plugin.pluginLatency = 0;
    ASSERT_TRUE(plugin.Setup());
    EXPECT_EQ(plugin.GetOutsideDelays().Count() + plugin.GetBypassDelays().Count() +
                  plugin.GetChannelModeDelays().Count() + plugin.GetAuditionDelays().Count(),
              0)
        << name;
  }
}

TEST(YAudioPluginSetupTest, TheAutomaticGainIsSetUpForTheLatency) {
  SetupPlugin plugin;
  plugin.pluginLatency = 300;
  plugin.PluginSwitches.AGC = true;
  ASSERT_TRUE(plugin.Setup());
  EXPECT_TRUE(plugin.OutputLimiter().IsAutomaticGainInUse());
  // At factor 1 the delay is the plug-in's latency unchanged, and the rate is the host's.
  EXPECT_EQ(plugin.GetAutomaticGain().GetDelay(), 300);
  EXPECT_EQ(plugin.GetAutomaticGain().GetChannelCount(), 2);
  EXPECT_EQ(plugin.GetAutomaticGain().GetSampleRate(), 48000.0);
}

// ---- analyzers ----

namespace {

class FakeAnalyzer : public YAnalyzerSlot {
 public:
  explicit FakeAnalyzer(YLock& blockLock) : blockLock_(blockLock) {}
  // Keeps what the call was given and whether the caller held the block's lock at that moment,
  // which cannot be seen any more once the set-up has returned.
  void Setup(YLockable& analysisLock, double sampleRate) override {
    lock = &analysisLock;
    rates.push_back(sampleRate);
    underBlockLock = blockLock_.IsHeldByCaller();
  }
  void Feed(const float* const*, int32_t, int32_t, int32_t) override {}
  void RefreshViews() override {}

  YLockable* lock = nullptr;
  std::vector<double> rates;
  bool underBlockLock = false;

 private:
  YLock& blockLock_;
};

// Slot 0 has both analyzers, slot 3 a tuner only, slot 15 a spectrum analyzer only.
class SparseAnalyzerBlock : public YAnalyzerBlock {
 public:
  YLockable& GetLock() override { return lock; }
  bool IsActive() const override { return active; }
  // Null stands for a slot without that kind of analyzer, so whoever walks the slots must check
  // each result. Slots 0 and 15 are the two ends of the range.
  YAnalyzerSlot* GetAnalyzer(int32_t index, YAnalyzerKind kind) override {
    const bool spectrum = kind == YAnalyzerKind::Spectrum;
    if (index == 0) return spectrum ? &spectrum0 : &tuner0;
    if (index == 3 && !spectrum) return &tuner3;
    if (index == 15 && spectrum) return &spectrum15;
    return nullptr;
  }
  std::vector<FakeAnalyzer*> All() { return {&spectrum0, &tuner0, &tuner3, &spectrum15}; }

  // Stands before the analyzers that bind to it: members are constructed in the order of their
  // declaration and destroyed in reverse, so the lock outlives them.
  YLock lock;
  bool active = false;
  FakeAnalyzer spectrum0{lock}, tuner0{lock}, tuner3{lock}, spectrum15{lock};
};

}  // namespace

TEST(YAudioPluginSetupTest, SetupAnalyzersGivesEveryAnalyzerTheProcessingRate) {
  const struct {
    bool active, force;
    // Setup reaches an active block once and skips an inactive one. The direct call adds another
    // time if the block is active or force is set: active gives 1 + 1 = 2, inactive with force 0 +
    // 1 = 1.
    size_t setups;  // per analyzer, the set-up's own included
  } cases[] = {{false, false, 0}, {false, true, 1}, {true, false, 2}, {true, true, 2}};
  for (const auto& c : cases) {
    SetupPlugin plugin;
    plugin.GetOversamplingNormal().GetSetting()->SetIndex(1);
    auto owned = std::make_unique<SparseAnalyzerBlock>();
    // The reference is taken before the ownership moves to the plug-in. The block itself stays
    // where it is, so the reference holds for as long as the plug-in keeps the block.
    SparseAnalyzerBlock& block = *owned;
    block.active = c.active;
    plugin.SetAnalyzerBlock(std::move(owned));
    ASSERT_TRUE(plugin.Setup());
    plugin.SetupAnalyzers(c.force);
    for (FakeAnalyzer* analyzer : block.All()) {
      ASSERT_EQ(analyzer->rates.size(), c.setups) << c.active << c.force;
      if (c.setups == 0) continue;
      // Factor 2 at a host rate of 48000: the analyzers run at the oversampled rate.
      EXPECT_EQ(analyzer->rates.back(), 96000.0);
      EXPECT_EQ(analyzer->lock, &plugin.GetPluginLock());
      EXPECT_TRUE(analyzer->underBlockLock);
    }
    EXPECT_FALSE(block.lock.IsHeldByCaller());
  }
  SetupPlugin plugin;
  plugin.SetupAnalyzers(true);  // no block: nothing
  EXPECT_EQ(plugin.GetAnalyzerBlock(), nullptr);
}

// ---- latency reports ----

TEST(YAudioPluginSetupTest, ResetProcessingAndUpdateLatencyReportTheLatency) {
  for (const bool reporting : {true, false}) {
    // Declared before the plug-in, which keeps a pointer to it, and therefore destroyed after it.
    RecordingHost host;
    SetupPlugin plugin;
    plugin.SetHostInterface(&host);
    plugin.pluginLatency = 64;
    plugin.PluginSwitches.EnableLatencyReporting = reporting;
    // Any running countdown would do. It makes the -1 below proof that the report switched the
    // check off.
    plugin.SetLatencyCheckCountdown(100);
    plugin.ResetProcessing();
    EXPECT_EQ(plugin.setups, 1);
    EXPECT_EQ(plugin.latency, 64);
    // With reporting off the host still gets one report, with the value 0, while the latency field
    // keeps 64.
    EXPECT_EQ(host.reports, (std::vector<int32_t>{reporting ? 64 : 0}));
    EXPECT_EQ(plugin.GetLatencyCheckCountdown(), -1);
    EXPECT_TRUE(plugin.applyPendingAutomation.load());
    EXPECT_FALSE(plugin.GetPluginLock().IsHeldByCaller());
    EXPECT_EQ(host.GetLatencyReportPending(), 0);

    // ResetProcessing has set this flag. It is cleared here to show that UpdateLatency, which sets
    // up and reports too, does not ask for the automation again.
    plugin.applyPendingAutomation.store(false);
    plugin.pluginLatency = 32;
    plugin.SetLatencyCheckCountdown(100);
    plugin.UpdateLatency();
    EXPECT_EQ(plugin.setups, 2);
    EXPECT_EQ(plugin.latency, 32);
    EXPECT_EQ(host.reports.back(), reporting ? 32 : 0);
    // This is where the two entry points differ for the host: ResetProcessing leaves no report
    // pending, UpdateLatency leaves one.
    EXPECT_EQ(host.GetLatencyReportPending(), 1);
    EXPECT_EQ(plugin.GetLatencyCheckCountdown(), -1);
    EXPECT_FALSE(plugin.applyPendingAutomation.load());
  }
}

TEST(YAudioPluginSetupTest, ANestedPluginsLatencyUpdateArmsItsParentsCheck) {
  YAudioPlugin parent;
  SetupPlugin child;
  parent.hostSampleRate = 48000.0;
  parent.AttachSubPlugin(child, true);
  child.hostSampleRate = 48000.0;
  // -1 means that no check is due. The child's update must turn it into 0, which lets the parent
  // look at the latency of the whole chain.
  parent.SetLatencyCheckCountdown(-1);
  child.UpdateLatency();
  EXPECT_EQ(parent.GetLatencyCheckCountdown(), 0);
}
