// The host interface against a recording adapter, with the millisecond clock and the GUI timers
// driven by hand: edit gestures and their expiry, the host's set-up calls, the latency report, the
// attached plug-in's life.
#include "plugin/core/YAudioPluginInterface.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/system/YException.h"
#include "core/system/YModule.h"
#include "gui/system/YBitwigHostFlag.h"
#include "gui/system/YInputEvent.h"
#include "model/base/YPluginCreateInfo.h"
#include "plugin/core/YAudioPlugin.h"
#include "plugin/YPluginTestSupport.h"

namespace {

// Milliseconds the code under test sees as the present. Only SetUp and RunFor write it, so time
// stands still between calls and each expected end time can be worked out exactly.
uint32_t gNow = 0;
uint32_t TestClock() noexcept { return gNow; }

// Collects the text of each warning box through the hook SetUp installs, so a failing Initialize
// can be checked without a window opening. SetUp empties it, since it outlives each test.
std::vector<std::string> gWarningBoxes;
void RecordWarningBox(const YString& text) { gWarningBoxes.push_back(text.ToUTF8()); }
using plugin_test::gReports;
using plugin_test::RecordReport;

// Logs the calls that would go to a host, in order and as text, so a test compares a whole
// sequence at once. endTimes gets one clock value for each EndEdit, in the same order.
class GestureRecordingAdapter : public YAudioPluginInterface {
 public:
  // The tick has to stop here: log and endTimes are destroyed before the base destructor runs, and
  // a later tick could still end a touch and write to them.
  ~GestureRecordingAdapter() override { StopInterfaceTick(); }
  void BeginEdit(int32_t index) override { log.push_back("BeginEdit " + std::to_string(index)); }
  void EndEdit(int32_t index) override {
    log.push_back("EndEdit " + std::to_string(index));
    endTimes.push_back(gNow);
  }
  void ReportLatency(int32_t latency) override {
    // The base version still runs, so logging adds to the report and does not replace it.
    YAudioPluginInterface::ReportLatency(latency);
    log.push_back("ReportLatency " + std::to_string(latency));
  }
  std::vector<std::string> log;
  std::vector<uint32_t> endTimes;
};

// A light plug-in that counts its set-ups and fails where asked.
class ProbePlugin : public YAudioPlugin {
 public:
  // The tests rely on these starting values: 48000 Hz is the rate that SetSampleRate is compared
  // with, and the two channels are what the adapter shows right after attaching.
  ProbePlugin(const YPluginCreateInfo& info, bool* deleted) : YAudioPlugin(info), deleted_(deleted) {
    multiParameterCount = 0;
    SetControllerCount(0);
    channelCount = 2;
    hostSampleRate = 48000.0;
  }
  ~ProbePlugin() override {
    // The flag belongs to the test and is written during destruction, so it must be declared
    // outside the scope that holds the adapter.
    if (deleted_ != nullptr) *deleted_ = true;
  }
  void Initialize() override {
    YAudioPlugin::Initialize();
    // Throws only after the base has finished its own work, so the plug-in is initialized as far
    // as the base goes when the adapter handles the failure.
    if (failInitialize) throw YException(YString("x"));
  }
  void Shutdown() override {
    YAudioPlugin::Shutdown();
    // A standard exception, not a YException, and again thrown after the base part is complete.
    if (failShutdown) throw std::runtime_error("shutdown");
  }
  bool Setup() override {
    ++setups;
    return YAudioPlugin::Setup();
  }
  int32_t GetPluginLatency() const override { return pluginLatency; }

  // Static because Initialize runs inside SetPlugin, before Attach returns a plug-in to set
  // anything on. It therefore carries over between tests until TearDown resets it. failShutdown
  // can be an ordinary member, as Shutdown comes later.
  static inline bool failInitialize = false;
  bool failShutdown = false;
  int32_t setups = 0;
  int32_t pluginLatency = 5;

 private:
  bool* deleted_;
};

// Puts the test clock and the two recording hooks in place around one running adapter. Tests that
// check destruction, or need a fresh state for each case, build further adapters of their own.
class YAudioPluginInterfaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gNow = 1000;
    gWarningBoxes.clear();
    gReports.clear();
    // Each setter returns what was installed before, and TearDown puts it back. They run before
    // the adapter is created, so the adapter never sees the real clock.
    previousClock_ = SetMillisecondTimerOverride(&TestClock);
    previousWarning_ = SetSystemWarningBoxHook(&RecordWarningBox);
    previousReport_ = SetSystemExceptionHook(&RecordReport);
    // A reference of the test's own, so the adapters' releases never reach the last one.
    YModuleIncRef(&module_);
    adapter_ = std::make_unique<GestureRecordingAdapter>();
    // No plug-in is attached here, which is what starts the tick in a real adapter.
    adapter_->Start(YAudioPluginInterface::kTimerPeriodMs);
  }
  void TearDown() override {
    // The adapter goes first, while the hooks, the clock and the module reference are still there
    // for its destructor to use.
    adapter_.reset();
    YModuleDecRef(&module_);
    ProbePlugin::failInitialize = false;
    SetSystemExceptionHook(previousReport_);
    SetSystemWarningBoxHook(previousWarning_);
    SetMillisecondTimerOverride(previousClock_);
  }

  // The adapter owns the new plug-in and deletes it in its destructor, so the returned reference
  // is valid only as long as the adapter lives.
  ProbePlugin& Attach(GestureRecordingAdapter& adapter, bool* deleted = nullptr) {
    auto* plugin = new ProbePlugin(YPluginCreateInfo{&module_, YString("Probe"), YString()}, deleted);
    adapter.SetPlugin(plugin, YString("VST3"));
    return *plugin;
  }
  // Advances the clock in steps of 10 ms, letting the GUI timers run at each.
  void RunFor(uint32_t ms) {
    // The time is rounded up to whole steps: RunFor(25) advances the clock by 30.
    for (uint32_t t = 0; t < ms; t += 10) {
      gNow += 10;
      YGUITimer::RunDueTimers();
    }
  }

  YModule module_;
  std::unique_ptr<GestureRecordingAdapter> adapter_;
  YMillisecondTimer previousClock_ = nullptr;
  YWarningBoxHook previousWarning_ = nullptr;
  YSystemExceptionHook previousReport_ = nullptr;
};

TEST_F(YAudioPluginInterfaceTest, ValuesWithinASecondMakeOneGestureThatTheTimerEndsASecondAfterTheLast) {
  GestureRecordingAdapter& adapter = *adapter_;
  EXPECT_TRUE(adapter.IsRunning());
  EXPECT_EQ(adapter.GetPeriod(), YAudioPluginInterface::kTimerPeriodMs);
  for (int i = 0; i < 4; ++i) {
    adapter.BeginTouch(7);
    RunFor(300);
  }
  // The touches come at 1000, 1300, 1600 and 1900, each 300 ms after the one before and so within
  // the second. The clock now reads 2200, which makes the last touch 1900.
  const uint32_t last = gNow - 300;
  EXPECT_EQ(adapter.log, (std::vector<std::string>{"BeginEdit 7"}));
  RunFor(1200);
  EXPECT_EQ(adapter.log, (std::vector<std::string>{"BeginEdit 7", "EndEdit 7"}));
  ASSERT_EQ(adapter.endTimes.size(), 1u);
  // The end must fall after 2900 and no later than 3000. The 100 ms of room is for the tick, which
  // notices the expiry only when it next runs.
  EXPECT_GT(adapter.endTimes[0] - last, 1000u);
  EXPECT_LE(adapter.endTimes[0] - last, 1100u);
  EXPECT_EQ(adapter.GetTouchCount(), 0);
}

TEST_F(YAudioPluginInterfaceTest, TouchesOpenOnceAndEndOnlyWhenOpen) {
  GestureRecordingAdapter& adapter = *adapter_;
  YInputEvent press{YInputEvent::kLeftPress};
  YInputEvent release{YInputEvent::kLeftRelease};
  YInputEvent rightPress{YInputEvent::kRightPress};
  // Only the left press opens touch 3. The BeginTouch finds it open, the right press is ignored, 4
  // was never opened, and the left release closes 3, so the final EndTouch has nothing to end.
  adapter.TouchAutomation(3, press);
  adapter.BeginTouch(3);
  adapter.TouchAutomation(3, rightPress);
  adapter.EndTouch(4);
  adapter.TouchAutomation(3, release);
  adapter.EndTouch(3);
  EXPECT_EQ(adapter.log, (std::vector<std::string>{"BeginEdit 3", "EndEdit 3"}));

  // Past the sixteen records kept inside the object and back.
  for (int32_t i = 0; i < 40; ++i) adapter.BeginTouch(i);
  // Ends the even indices, which takes records out from between others. The 20 odd ones must
  // survive that and then expire by time.
  for (int32_t i = 0; i < 40; i += 2) adapter.EndTouch(i);
  EXPECT_EQ(adapter.GetTouchCount(), 20);
  RunFor(1200);
  EXPECT_EQ(adapter.GetTouchCount(), 0);
  // Two entries from the first part, then 40 begins and 40 ends: 20 ended by hand and 20 by the
  // timer.
  EXPECT_EQ(adapter.log.size(), 2u + 40u + 40u);
}

TEST_F(YAudioPluginInterfaceTest, SampleRateAndOfflineCallsTakeOnlyChanges) {
  GestureRecordingAdapter& adapter = *adapter_;
  ProbePlugin& plugin = Attach(adapter);
  // Doubles near 48000 lie about 7.3e-12 apart, so this sum really differs from 48000. The refusal
  // shows that the comparison has a tolerance, and the stored rate stays exactly as it was.
  EXPECT_FALSE(adapter.SetSampleRate(48000.0 + 5e-11));
  EXPECT_EQ(plugin.hostSampleRate, 48000.0);
  EXPECT_TRUE(adapter.SetSampleRate(44100.0));
  EXPECT_EQ(plugin.hostSampleRate, 44100.0);

  EXPECT_TRUE(adapter.SetOfflineMode(true));
  EXPECT_TRUE(plugin.offline);
  EXPECT_FALSE(adapter.SetOfflineMode(true));
  EXPECT_EQ(plugin.setups, 0) << "the caller sets up after SetOfflineMode";

  // Offline is already on, so this changes nothing and runs no set-up. Switching it off below is a
  // change, and SetOfflineRendering then runs the set-up itself, unlike SetOfflineMode.
  adapter.SetOfflineRendering(true);
  EXPECT_EQ(plugin.setups, 0);
  adapter.SetOfflineRendering(false);
  EXPECT_FALSE(plugin.offline);
  EXPECT_EQ(plugin.setups, 1);
}

TEST_F(YAudioPluginInterfaceTest, ChannelCountsGiveTheLargerCountRaisedToTheMinimum) {
  struct Case {
    int32_t minimum, expected;
  };
  // With 2 inputs and 6 outputs the larger count is 6. A minimum of 1 leaves it at 6, a minimum of
  // 8 raises it to 8.
  for (const Case c : {Case{1, 6}, Case{8, 8}}) {
    SCOPED_TRACE(c.minimum);
    GestureRecordingAdapter adapter;
    ProbePlugin& plugin = Attach(adapter);
    plugin.minimumChannels = c.minimum;
    EXPECT_TRUE(adapter.SetChannelCounts(2, 6));
    EXPECT_FALSE(adapter.SetChannelCounts(2, 6));
    // With true, the set-up runs only if the channel count has changed. With false it runs
    // regardless, which is why the last call brings the count to 2.
    adapter.UpdateChannelsAndLatency(true);
    EXPECT_EQ(plugin.hostChannels, c.expected);
    EXPECT_EQ(plugin.setups, 1);
    adapter.UpdateChannelsAndLatency(true);
    EXPECT_EQ(plugin.setups, 1) << "same counts: no second set-up";
    adapter.UpdateChannelsAndLatency(false);
    EXPECT_EQ(plugin.setups, 2);
  }
}

TEST_F(YAudioPluginInterfaceTest, TheLatencyIsReportedAfterASetUpAndByTheTimerWhenPending) {
  GestureRecordingAdapter& adapter = *adapter_;
  ProbePlugin& plugin = Attach(adapter);
  adapter.SetChannelCounts(2, 2);
  adapter.UpdateChannelsAndLatency(false);
  EXPECT_EQ(adapter.log, (std::vector<std::string>{"ReportLatency 5"}));
  EXPECT_EQ(plugin.latency, 5);
  EXPECT_EQ(adapter.GetHostLatency(), 5);
  EXPECT_EQ(plugin.GetLatencyCheckCountdown(), -1);
  // The direct report leaves one pending for the timer. The timer compares with the value it last
  // reported itself, so the first step below sends 5 again although the host has already heard it.
  EXPECT_EQ(adapter.GetLatencyReportPending(), 1);

  struct Step {
    uint8_t pending;
    bool reporting;
    std::vector<std::string> reported;
  };
  // The steps share one adapter and depend on their order: the timer's last value goes from
  // nothing to 5, stays 5 through the forced report, then becomes 0.
  const Step steps[] = {
      {1, true, {"ReportLatency 5"}},  // differs from what the timer reported last (nothing yet)
      {1, true, {}},                   // unchanged
      {2, true, {"ReportLatency 5"}},  // forced, as after a state load
      {1, false, {"ReportLatency 0"}}, // reporting off: the host hears 0
      {1, false, {}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(testing::Message() << int(step.pending) << " " << step.reporting);
    adapter.log.clear();
    plugin.PluginSwitches.EnableLatencyReporting = step.reporting;
    plugin.SetLatencyCheckCountdown(100);
    adapter.SetLatencyReportPending(step.pending);
    RunFor(100);
    EXPECT_EQ(adapter.log, step.reported);
    // The request is used up even when nothing is sent. The countdown, in contrast, goes to -1
    // only with a report and otherwise keeps its 100.
    EXPECT_EQ(adapter.GetLatencyReportPending(), 0);
    EXPECT_EQ(plugin.GetLatencyCheckCountdown(), step.reported.empty() ? 100 : -1);
  }
}

TEST_F(YAudioPluginInterfaceTest, OnlyAHostNameBeginningWithBitwigSetsTheFlag) {
  struct Case {
    const char* name;
    bool sets;
  };
  // The match ignores case and needs the whole word at the start: "Bitwi" is one letter short, and
  // "My Bitwig" has it in the wrong place.
  const Case cases[] = {{"bitwig studio", true}, {"BITWIG", true}, {"Bitwi", false}, {"My Bitwig", false}, {"", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The flag is global and detection only ever sets it, so without this reset a matching case
    // would make the next one appear to match. The store at the end does the same for later tests.
    BitwigHostFlag.store(false);
    adapter_->SetHostName(YString::FromUTF8(c.name));
    adapter_->DetectBitwig();
    EXPECT_EQ(BitwigHostFlag.load(), c.sets);
  }
  adapter_->SetHostName(YString("Bitwig Studio"));
  adapter_->DetectBitwig();
  adapter_->SetHostName(YString("Other"));
  adapter_->DetectBitwig();
  EXPECT_TRUE(BitwigHostFlag.load()) << "never cleared";
  BitwigHostFlag.store(false);
}

TEST_F(YAudioPluginInterfaceTest, SetPluginHoldsOneModuleReferenceAndSurvivesAFailingInitialize) {
  // Taken after SetUp, so it includes the test's own reference. The adapter must add exactly one
  // while a plug-in is attached and give it back on destruction.
  const int32_t before = module_.GetReferenceCount();
  bool deleted = false;
  {
    GestureRecordingAdapter adapter;
    ProbePlugin::failInitialize = true;
    ProbePlugin& plugin = Attach(adapter, &deleted);
    EXPECT_EQ(module_.GetReferenceCount(), before + 1);
    EXPECT_EQ(gWarningBoxes, (std::vector<std::string>{"x"}));
    EXPECT_EQ(adapter.GetPlugin(), &plugin);
    EXPECT_EQ(plugin.GetHostInterface(), &adapter);
    ASSERT_NE(plugin.GetFormatName(), nullptr);
    // The addresses are compared, not the text: the plug-in points at the adapter's own string and
    // must not use it after the adapter is gone.
    EXPECT_EQ(plugin.GetFormatName(), &adapter.GetFormatName());
    EXPECT_EQ(plugin.GetFormatName()->ToUTF8(), "VST3");
    EXPECT_EQ(adapter.GetInputChannels(), 2);
    EXPECT_EQ(adapter.GetOutputChannels(), 2);
    EXPECT_EQ(plugin.hostChannels, 2);
    // Still usable.
    EXPECT_TRUE(adapter.SetSampleRate(96000.0));
    adapter.UpdateChannelsAndLatency(false);
    EXPECT_EQ(plugin.setups, 1);
  }
  EXPECT_TRUE(deleted);
  EXPECT_EQ(module_.GetReferenceCount(), before);
}

TEST_F(YAudioPluginInterfaceTest, AThrowingShutdownStillDeletesThePluginAndReleasesTheModule) {
  const int32_t before = module_.GetReferenceCount();
  bool deleted = false;
  {
    GestureRecordingAdapter adapter;
    // Set once attaching is done, so the failure comes up only when the adapter is destroyed at
    // the end of this block.
    Attach(adapter, &deleted).failShutdown = true;
  }
  EXPECT_TRUE(deleted);
  EXPECT_EQ(module_.GetReferenceCount(), before);
  // The destructor catches the exception and reports it once. If it escaped, the program would
  // terminate, as destructors are noexcept by default.
  EXPECT_EQ(gReports, (std::vector<std::string>{"SYSTEM EXCEPTION! YAudioPluginInterface::~YAudioPluginInterface"}));
}

TEST_F(YAudioPluginInterfaceTest, ScratchChannelsGrowByTheirRuleAndStartZeroed) {
  struct Case {
    int32_t samples, capacity;
  };
  // Capacity is the request rounded up to a power of two: 3 gives 4 and 100 gives 128. Each case
  // has a new adapter, so no earlier buffer hides the growth.
  for (const Case c : {Case{1, 1}, Case{2, 2}, Case{3, 4}, Case{100, 128}}) {
    SCOPED_TRACE(c.samples);
    GestureRecordingAdapter adapter;
    float* input = adapter.GetInputScratchChannel(c.samples);
    ASSERT_NE(input, nullptr);
    // Reads up to the capacity, past the samples asked for, so the spare part must be allocated
    // and zeroed as well.
    for (int32_t i = 0; i < c.capacity; ++i) EXPECT_EQ(input[i], 0.0f);
    EXPECT_NE(adapter.GetOutputScratchChannel(c.samples), nullptr);
  }
}

TEST_F(YAudioPluginInterfaceTest, TheTimerTickMovesTheAudioThreadsUndoRecordsIntoTheHistory) {
  ProbePlugin& plugin = Attach(*adapter_);
  plugin.ExchangeUndoGroupDepth(0);
  {
    // While this scope lives, the thread counts as the audio thread, and UndoStore leaves its
    // record pending instead of adding it to the history.
    YAudioPluginBase::AudioThreadScope audio;
    plugin.UndoStore(0, 0.5);
  }
  EXPECT_EQ(plugin.GetPendingUndoRecords(), 1);
  // Called directly, with the clock unmoved: the same call that ends old touches also moves the
  // pending records.
  adapter_->ExpireTouches();
  EXPECT_EQ(plugin.GetPendingUndoRecords(), 0);
  EXPECT_EQ(plugin.GetUndoBuffer().GetCount(), 1);
}

TEST_F(YAudioPluginInterfaceTest, PassChannelThroughCopiesClearsOrLeavesAnInPlaceChannel) {
  const std::vector<float> input = {0.25f, -0.5f, 0.75f, 1.0f};
  std::vector<float> output(4, 7.0f);
  YAudioPluginInterface::PassChannelThrough(output.data(), input.data(), 4);
  EXPECT_EQ(output, input);

  YAudioPluginInterface::PassChannelThrough(output.data(), nullptr, 3);
  // Without an input, only the three frames asked for are cleared. The fourth keeps the 1.0 from
  // the copy above.
  EXPECT_EQ(output, (std::vector<float>{0.0f, 0.0f, 0.0f, 1.0f}));

  std::vector<float> inPlace = input;
  // Input and output are the same buffer, so the samples are already where they belong and must
  // come through unchanged.
  YAudioPluginInterface::PassChannelThrough(inPlace.data(), inPlace.data(), 4);
  EXPECT_EQ(inPlace, input);

  // No frames, or no output channel: nothing is touched.
  std::vector<float> untouched(4, 7.0f);
  YAudioPluginInterface::PassChannelThrough(untouched.data(), nullptr, 0);
  YAudioPluginInterface::PassChannelThrough(nullptr, input.data(), 4);
  EXPECT_EQ(untouched, std::vector<float>(4, 7.0f));
}

}  // namespace
