// The effect-chain layer over tag modules: the core's operations forwarded to every module, the
// guarded periodic update, the slot rows of the host table, the slot meters and the modules' meter
// reports, the slot's module settings, unique full names and the load report.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <limits>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "core/settings/YStoreContext.h"
#include "core/settings/YXMLItem.h"
#include "dsp/kit/YSignalKit.h"
#include "dsp/runtime/YProcessorLevel.h"
#include "plugin/modular/YModularTestSupport.h"
#include "support/YAllocationCounter.h"
#include "support/YLockHolder.h"

namespace {

using modular_test::gCalls;
using modular_test::TagModule;
using modular_test::TagSpec;
using FXSlot = YAudioPluginWithFX::FXSlot;

class RecordingHost : public YAudioPluginWithFX {
 public:
  RecordingHost() { modular_test::PrepareHost(*this); }
  void AfterModulesSetUp() override { gCalls.push_back("host AfterModulesSetUp"); }
};

class YAudioPluginWithFXTest : public modular_test::ModularTest {
 protected:
  // The calls of the log that contain what.
  static std::vector<std::string> CallsWith(const std::string& what) {
    std::vector<std::string> found;
    for (const std::string& call : gCalls) {
      if (call.find(what) != std::string::npos) found.push_back(call);
    }
    return found;
  }
  static std::vector<std::string> Each(int count, const std::string& what) {
    std::vector<std::string> expected;
    for (int i = 0; i < count; ++i) expected.push_back("t" + std::to_string(i) + " " + what);
    return expected;
  }
};

// Every forwarding override over no slot, one and two tag modules: with no slot each equals the
// plug-in core alone.
TEST_F(YAudioPluginWithFXTest, ForwardingOverridesCoverEveryModuleInListOrder) {
  for (int count = 0; count <= 2; ++count) {
    SCOPED_TRACE("modules: " + std::to_string(count));
    RecordingHost host;
    std::vector<TagModule*> tags;
    for (int i = 0; i < count; ++i) {
      TagSpec spec;
      spec.tail = 100 * (i + 1);
      spec.blockLimit = 300 + 100 * i;
      tags.push_back(&AddTag(host, "t" + std::to_string(i), spec));
    }
    gCalls.clear();
    ASSERT_TRUE(host.Setup());
    std::vector<std::string> setups;
    for (int i = 0; i < count; ++i) setups.push_back("t" + std::to_string(i) + " Setup index " + std::to_string(i));
    setups.push_back("host AfterModulesSetUp");
    EXPECT_EQ(CallsWith("Setup index").size(), static_cast<size_t>(count));
    std::vector<std::string> order = CallsWith("Setup index");
    std::vector<std::string> after = CallsWith("AfterModulesSetUp");
    order.insert(order.end(), after.begin(), after.end());
    EXPECT_EQ(order, setups);
    EXPECT_EQ(gCalls.back(), "host AfterModulesSetUp");

    gCalls.clear();
    host.AfterSettingsLoaded();
    EXPECT_EQ(CallsWith("AfterSettingsLoaded"), Each(count, "AfterSettingsLoaded"));
    gCalls.clear();
    host.ApplyPendingEditorSize();
    EXPECT_EQ(CallsWith("ApplyPendingEditorSize"), Each(count, "ApplyPendingEditorSize"));

    std::vector<YAudioPlugin*> plugins;
    host.CollectPlugins(plugins);
    std::vector<YAudioPlugin*> expectedPlugins{&host};
    expectedPlugins.insert(expectedPlugins.end(), tags.begin(), tags.end());
    EXPECT_EQ(plugins, expectedPlugins);

    host.SetLatencyCheckCountdown(5);
    for (TagModule* tag : tags) tag->SetLatencyCheckCountdown(7);
    gCalls.clear();
    host.CancelLatencyCheck();
    EXPECT_EQ(host.GetLatencyCheckCountdown(), -1);
    for (TagModule* tag : tags) EXPECT_EQ(tag->GetLatencyCheckCountdown(), -1);
    EXPECT_EQ(gCalls, Each(count, "CancelLatencyCheck"));

    host.blockSizes[0] = 1024;
    host.UpdateMaxBlockSize();
    EXPECT_EQ(host.GetEffectiveMaxBlockSize(), count == 0 ? 1024 : 300);
    EXPECT_EQ(host.GetSleepTailLength(), 100 * count);
    EXPECT_TRUE(host.CanSleep());
  }
}

TEST_F(YAudioPluginWithFXTest, BlockLimitsTailAndSleepFollowTheModules) {
  RecordingHost host;
  TagSpec zero;
  zero.blockLimit = 0;
  zero.canSleep = false;
  TagModule& a = AddTag(host, "t0", zero);
  host.UpdateMaxBlockSize();
  EXPECT_EQ(host.GetEffectiveMaxBlockSize(), 1);  // never below one sample

  EXPECT_FALSE(host.CanSleep());
  a.GetBypassParameter().SetValue(true);  // a bypassed module does not hold the host awake
  EXPECT_TRUE(host.CanSleep());
  a.GetBypassParameter().SetValue(false);
  host.GetSlot(0)->Enabled.SetValue(false);  // nor does a disabled slot's
  EXPECT_TRUE(host.CanSleep());
}

TEST_F(YAudioPluginWithFXTest, ResetSleepStateStopsAtTheFirstModuleThatKeepsNoSleepState) {
  RecordingHost host;
  AddTag(host, "t0");
  TagSpec forgetting;
  forgetting.keepsSleepState = false;
  AddTag(host, "t1", forgetting);
  AddTag(host, "t2");
  gCalls.clear();
  host.ResetSleepState();
  EXPECT_EQ(gCalls, (std::vector<std::string>{"t0 ResetSleepState", "t1 ResetSleepState"}));
  EXPECT_FALSE(host.SleepSetup.sleepStateKept);
}

TEST_F(YAudioPluginWithFXTest, ProcessUpdateReportsAForeignFailureAndSkipsTheLaterModules) {
  struct Case {
    TagSpec::Throw kind;
    std::vector<std::string> reports;
  };
  const Case cases[] = {
      {TagSpec::Throw::Foreign, {"SYSTEM EXCEPTION! YAudioPluginWithFX::ProcessUpdate"}},
      {TagSpec::Throw::Framework, {}},  // a framework failure is silent
  };
  for (const Case& c : cases) {
    RecordingHost host;
    TagSpec failing;
    failing.throwInUpdate = c.kind;
    AddTag(host, "t0", failing);
    AddTag(host, "t1");
    plugin_test::gReports.clear();
    const YSystemExceptionHook previous = SetSystemExceptionHook(&plugin_test::RecordReport);
    gCalls.clear();
    const int32_t result = host.ProcessUpdate();
    SetSystemExceptionHook(previous);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"t0 ProcessUpdate"}));
    EXPECT_EQ(plugin_test::gReports, c.reports);
  }
  RecordingHost healthy;
  AddTag(healthy, "t0");
  EXPECT_EQ(healthy.ProcessUpdate(), 1);
}

// ---- host table ----

std::vector<std::string> RowsStartingWith(YAudioPlugin& host, const std::string& prefix) {
  std::vector<std::string> rows;
  for (int32_t i = 0; i < host.GetHostParameterCount(); ++i) {
    const std::string name = host.GetParameterName(i, YParameterNameForm::Plain).ToUTF8();
    if (name.rfind(prefix, 0) == 0) rows.push_back(name);
  }
  return rows;
}

int32_t RowOf(YAudioPlugin& host, const std::string& name) {
  for (int32_t i = 0; i < host.GetHostParameterCount(); ++i) {
    if (host.GetParameterName(i, YParameterNameForm::Plain).ToUTF8() == name) return i;
  }
  return -1;
}

TEST_F(YAudioPluginWithFXTest, SlotRowsNeedTheMetersFlagAndModuleRowsLoseAutomation) {
  struct Case {
    uint8_t flags;
    bool gain;
    bool level;
    std::vector<std::string> meters;
  };
  const std::string in = "Tag 1 - Meters - In", out = "Tag 1 - Meters - Out";
  const Case cases[] = {
      {YAudioPluginWithFX::kFXHideModuleAutomation, true, true, {}},
      {YAudioPluginWithFX::kFXSlotMeters, false, false, {in, in + " dB", out, out + " dB"}},
      {YAudioPluginWithFX::kFXSlotMeters, true, false,
       {in, in + " dB", out, out + " dB", "Tag 1 - Meters - Gain reduction"}},
      {YAudioPluginWithFX::kFXSlotMeters | YAudioPluginWithFX::kFXHideModuleAutomation, true, true,
       {in, in + " dB", out, out + " dB", "Tag 1 - Meters - Gain reduction", "Tag 1 - Meters - Level detector"}},
  };
  for (const Case& c : cases) {
    RecordingHost host;
    host.FXFlags = c.flags;
    TagSpec spec;
    spec.reportsGain = c.gain;
    spec.reportsLevel = c.level;
    AddTag(host, "t0", spec);
    host.ClearParameters();
    host.RebuildParameterTable();
    EXPECT_EQ(RowsStartingWith(host, "Tag 1 - Meters"), c.meters);
    const int32_t gain = RowOf(host, "Tag 1 - Gain");
    ASSERT_GE(gain, 0);
    const bool hidden = (c.flags & YAudioPluginWithFX::kFXHideModuleAutomation) != 0;
    EXPECT_EQ(host.GetRow(gain).GetParameter()->HasFlag(YParameterFlag::Automatable), !hidden);
  }
}

// A host value for a module's row goes to the module's own queue while blocks run; a host read of
// the row answers it, the host's list of values a save writes in their place has it, with the
// module's parameter, and nothing changes until it is applied.
TEST_F(YAudioPluginWithFXTest, AModulesWaitingHostValueIsAmongTheHostsWaitingValuesThreads) {
  RecordingHost host;
  TagModule& tag = AddTag(host, "t0");
  host.ClearParameters();
  host.RebuildParameterTable();
  const int32_t gain = RowOf(host, "Tag 1 - Gain");
  ASSERT_GE(gain, 0);
  host.OpenHostSetQueue();
  tag.OpenHostSetQueue();
  const double before = tag.gain.GetNormalized();
  std::vector<YPendingStoreValues::Value> waiting;
  {
    // A block runs.
    const YLockHolder block(host.GetProcessingLock());
    host.HostSetParameter(YAudioPluginBase::kEndOfBlock, gain, 0.8);
    EXPECT_EQ(tag.GetPendingHostSetCount(), 1);
    host.CollectWaitingHostSets(waiting);
    // A host read answers it meanwhile.
    double read = -1.0;
    EXPECT_TRUE(host.PeekHostSet(gain, read));
    EXPECT_EQ(read, 0.8);
  }
  ASSERT_EQ(waiting.size(), 1u);
  EXPECT_EQ(waiting[0].parameter, &tag.gain);
  EXPECT_EQ(waiting[0].position, 0.8);
  EXPECT_EQ(tag.gain.GetNormalized(), before);
  // Applied, it waits no more.
  tag.SettleHostSets(YHostSetSettle::Now);
  EXPECT_EQ(tag.gain.GetNormalized(), 0.8);
  waiting.clear();
  host.CollectWaitingHostSets(waiting);
  EXPECT_TRUE(waiting.empty());
}

TEST_F(YAudioPluginWithFXTest, MeterRangesDefaultsAndIds) {
  RecordingHost host;
  AddTag(host, "t0");
  FXSlot& slot = *host.GetSlot(0);
  struct Case {
    YRangeParameterOf<YValueSetting>* meter;
    double minimum;
    double value;
  };
  const Case cases[] = {{&slot.MeterIn, 0.0, 0.0},           {&slot.MeterOut, 0.0, 0.0},
                        {&slot.MeterLevelDetector, 0.0, 0.0}, {&slot.MeterInDb, -80.0, -80.0},
                        {&slot.MeterOutDb, -80.0, -80.0},     {&slot.MeterGainReduction, -40.0, 0.0}};
  for (const Case& c : cases) {
    EXPECT_EQ(c.meter->GetSetting()->GetMinimum(), c.minimum);
    EXPECT_EQ(c.meter->GetSetting()->GetMaximum(), c.minimum < 0.0 ? 0.0 : 1.0);
    EXPECT_EQ(c.meter->GetSetting()->GetValue(), c.value);
    EXPECT_EQ(c.meter->GetSetting()->GetDefault(), c.value);
    EXPECT_EQ(c.meter->GetCurrentValue(), c.value);
    EXPECT_FALSE(c.meter->HasFlag(YParameterFlag::Storable));
  }
  EXPECT_FALSE(slot.Enabled.HasFlag(YParameterFlag::Storable));  // registered as "~"
  EXPECT_FALSE(slot.Enabled.HasFlag(YParameterFlag::Automatable));
  EXPECT_TRUE(slot.Enabled.GetValue());
}

// ---- meters ----

class YAudioPluginWithFXMeterTest : public YAudioPluginWithFXTest {
 protected:
  void SetUp() override {
    YAudioPluginWithFXTest::SetUp();
    host.FXFlags |= YAudioPluginWithFX::kFXSlotMeters;
    TagSpec spec;
    spec.reportsGain = true;
    spec.reportsLevel = true;
    tag = &AddTag(host, "t0", spec);
    ASSERT_TRUE(host.Setup());
    slot = host.GetSlot(0);
  }
  RecordingHost host;
  TagModule* tag = nullptr;
  FXSlot* slot = nullptr;
};

// A block shorter than a register is measured by PeakOf itself: its peak is, bit for bit, the
// largest of the kit's peaks of its channels, on the SSE and AVX2 tiers, with denormals read as they
// come and as zero: one to seven frames of one to three channels, a null channel, NaN, infinity,
// denormals alone and beside a normal value, zeros of both signs.
TEST_F(YAudioPluginWithFXMeterTest, AShortBlocksPeakIsTheKitsPeakOfItsChannels) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const float tiny = std::numeric_limits<float>::denorm_min() * 5.0f;
  const std::vector<std::vector<float>> contents = {
      {0.25f, -0.5f, 0.125f}, {-0.0f, 0.0f, -0.0f}, {nan, 0.3f, nan}, {nan, nan, nan}, {-inf, 0.5f, 1.0f},
      {tiny, -tiny, tiny * 2.0f}, {tiny, -0.75f, tiny}, {1e-30f, -2e-30f, nan},
  };
  const auto bits = [](float v) { return std::bit_cast<uint32_t>(v); };
  for (const int32_t level : {7, 8}) {
    ForceInstructionSetLevelForTesting(-1);
    if (level > GetInstructionSetLevel()) continue;
    ForceInstructionSetLevelForTesting(level);
    YSignalKit::ResetKernelChoiceForTesting();
    for (const bool denormalsAreZero : {false, true}) {
      const uint32_t saved = denormalsAreZero ? YSignalKit::EnableFlushToZero() : 0;
      for (size_t a = 0; a < contents.size(); ++a) {
        for (int32_t frames = 1; frames < FXSlot::kShortPeakFrames; ++frames) {
          std::vector<std::vector<float>> buffers(3, std::vector<float>(static_cast<size_t>(frames)));
          for (size_t c = 0; c < 3; ++c) {
            for (int32_t i = 0; i < frames; ++i) {
              buffers[c][static_cast<size_t>(i)] = contents[(a + c) % contents.size()][static_cast<size_t>(i) % 3];
            }
          }
          for (const int32_t channels : {1, 2, 3}) {
            for (const bool nullSecond : {false, true}) {
              const float* pointers[3] = {buffers[0].data(), nullSecond ? nullptr : buffers[1].data(), buffers[2].data()};
              float want = 0.0f;
              for (int32_t c = 0; c < channels; ++c) {
                if (pointers[c] != nullptr) want = std::max(want, YSignalKit::MaximumAbsolute(pointers[c], frames));
              }
              EXPECT_EQ(bits(FXSlot::PeakOf(pointers, frames, channels)), bits(want))
                  << "level " << level << " contents " << a << " frames " << frames << " channels " << channels
                  << " zero denormals " << denormalsAreZero;
            }
          }
        }
      }
      if (denormalsAreZero) YSignalKit::RestoreFloatingPointControl(saved);
    }
  }
  ForceInstructionSetLevelForTesting(-1);
  YSignalKit::ResetKernelChoiceForTesting();
}

TEST_F(YAudioPluginWithFXMeterTest, InputMeterJumpsToThePeakAndFallsAtTheModulesConstants) {
  std::vector<float> left(512, 0.1f), right(512, 0.0f), silence(480, 0.0f);
  right[300] = -0.25f;
  const float* block[2] = {left.data(), right.data()};
  slot->MeterInput(block, 512, 2);
  EXPECT_DOUBLE_EQ(slot->MeterIn.GetCurrentValue(), 0.5);
  EXPECT_NEAR(slot->MeterInDb.GetCurrentValue(), -12.0411998, 1e-6);

  const float* quiet[2] = {silence.data(), silence.data()};
  slot->MeterInput(quiet, 0, 2);  // no frames: nothing moves
  EXPECT_DOUBLE_EQ(slot->MeterIn.GetCurrentValue(), 0.5);
  EXPECT_NEAR(slot->MeterInDb.GetCurrentValue(), -12.0411998, 1e-6);

  slot->MeterInput(quiet, 480, 2);
  EXPECT_NEAR(tag->meterFallFactor, std::exp(-1.0 / 48000.0), 1e-15);
  EXPECT_NEAR(slot->MeterIn.GetCurrentValue(), 0.5 * std::exp(-480.0 / 48000.0), 1e-12);
  EXPECT_NEAR(slot->MeterInDb.GetCurrentValue(), -12.0411998 - 480.0 * 40.0 / 48000.0, 1e-6);
  EXPECT_EQ(slot->MeterOut.GetCurrentValue(), 0.0);  // the other pair is untouched

  slot->MeterOutput(block, 512, 2);
  EXPECT_DOUBLE_EQ(slot->MeterOut.GetCurrentValue(), 0.5);
  host.FXFlags &= static_cast<uint8_t>(~YAudioPluginWithFX::kFXSlotMeters);
  const float* loud[2] = {left.data(), nullptr};
  std::fill(left.begin(), left.end(), 1.0f);
  slot->MeterOutput(loud, 512, 2);  // meters off: nothing
  EXPECT_DOUBLE_EQ(slot->MeterOut.GetCurrentValue(), 0.5);
  host.FXFlags |= YAudioPluginWithFX::kFXSlotMeters;
  const float* noFirst[2] = {nullptr, left.data()};
  slot->MeterOutput(noFirst, 512, 2);  // no first buffer: nothing
  slot->MeterOutput(nullptr, 512, 2);
  EXPECT_DOUBLE_EQ(slot->MeterOut.GetCurrentValue(), 0.5);
}

TEST_F(YAudioPluginWithFXMeterTest, GainReportTakesTheSmallestSampleOfThePresentBuffers) {
  std::vector<float> high(64, 1.5f), low(64, 0.9f);
  high[10] = 1.2f;
  low[20] = 0.5f;
  struct Case {
    const char* name;
    const float* first;
    const float* second;
    double decibels;
  };
  const Case cases[] = {
      {"first above unity, later smaller", high.data(), low.data(), 20.0 * std::log10(0.5)},
      {"first above unity alone", high.data(), nullptr, 0.0},
      {"first missing", nullptr, low.data(), 20.0 * std::log10(0.5)},
      {"all missing", nullptr, nullptr, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    slot->MeterGainReduction.WriteLoaded(0.0);
    const float* gains[2] = {c.first, c.second};
    tag->CaptureInputBlock(gains, 64);
    EXPECT_NEAR(slot->MeterGainReduction.GetCurrentValue(), c.decibels, 1e-5);
  }
  // Missing buffers move a deep meter back toward 0 dB at the module's fall.
  slot->MeterGainReduction.WriteLoaded(-6.0);
  tag->CaptureInputBlock(nullptr, 480);
  const double reduction = std::exp(-480.0 / 48000.0) * (1.0 - std::pow(10.0, -6.0 / 20.0));
  EXPECT_NEAR(slot->MeterGainReduction.GetCurrentValue(), 20.0 * std::log10(1.0 - reduction), 1e-9);
}

TEST_F(YAudioPluginWithFXMeterTest, LevelReportTakesTheLargestAbsoluteSample) {
  std::vector<float> a(64, 0.1f), b(64, 0.2f);
  a[5] = -0.7f;
  const float* levels[2] = {a.data(), b.data()};
  tag->ForwardToParentLocked(nullptr, reinterpret_cast<intptr_t>(levels), 64, 2);
  EXPECT_NEAR(slot->MeterLevelDetector.GetCurrentValue(), 0.7, 1e-7);
  const float* none[2] = {nullptr, nullptr};
  tag->ForwardToParentLocked(nullptr, reinterpret_cast<intptr_t>(none), 480, 2);
  EXPECT_NEAR(slot->MeterLevelDetector.GetCurrentValue(), 0.7 * std::exp(-480.0 / 48000.0), 1e-7);
}

// A report that names one buffer for two channels (a linked detector's one record) moves the meters
// bit for bit as the same samples in two buffers do: ordinary gains and levels, NaN, infinity,
// denormals and zeros of both signs, in the first or the second place, over 1 to 512 frames.
TEST_F(YAudioPluginWithFXMeterTest, AReportOfOneBufferTwiceMovesTheMetersAsTwoCopiesDo) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const float tiny = std::numeric_limits<float>::denorm_min() * 3.0f;
  const std::vector<std::vector<float>> contents = {
      {0.5f, 0.9f, 0.7f}, {1.5f, 1.2f, 1.1f}, {nan, 0.3f, 0.8f}, {0.6f, nan, nan},
      {inf, 0.5f, -inf}, {tiny, -tiny, 0.0f}, {-0.0f, 0.0f, -0.0f}, {0.25f, -0.75f, 1e-30f},
  };
  const auto bits = [](double v) { return std::bit_cast<uint64_t>(v); };
  for (size_t a = 0; a < contents.size(); ++a) {
    for (const int32_t frames : {1, 7, 8, 9, 64, 512}) {
      std::vector<float> shared(static_cast<size_t>(frames)), copy(static_cast<size_t>(frames)),
          third(static_cast<size_t>(frames), 0.8f);
      for (int32_t i = 0; i < frames; ++i) shared[static_cast<size_t>(i)] = contents[a][static_cast<size_t>(i) % 3];
      copy = shared;
      struct Layout {
        const char* name;
        std::vector<const float*> once;
        std::vector<const float*> twice;
      };
      const Layout layouts[] = {
          {"both", {shared.data(), copy.data()}, {shared.data(), shared.data()}},
          {"after another", {third.data(), shared.data(), copy.data()}, {third.data(), shared.data(), shared.data()}},
          {"after a missing one", {nullptr, shared.data(), copy.data()}, {nullptr, shared.data(), shared.data()}},
      };
      for (const Layout& layout : layouts) {
        SCOPED_TRACE(std::string(layout.name) + ", contents " + std::to_string(a) + ", frames " +
                     std::to_string(frames));
        tag->processedChannelsPerBus = static_cast<int32_t>(layout.once.size());
        double reduction[2];
        double level[2];
        for (int32_t form = 0; form < 2; ++form) {
          const std::vector<const float*>& buffers = form == 0 ? layout.once : layout.twice;
          slot->MeterGainReduction.WriteLoaded(-3.0);
          slot->MeterLevelDetector.WriteLoaded(0.4);
          tag->CaptureInputBlock(buffers.data(), frames);
          tag->ForwardToParentLocked(nullptr, reinterpret_cast<intptr_t>(buffers.data()), frames,
                                     static_cast<intptr_t>(buffers.size()));
          reduction[form] = slot->MeterGainReduction.GetCurrentValue();
          level[form] = slot->MeterLevelDetector.GetCurrentValue();
        }
        EXPECT_EQ(bits(reduction[1]), bits(reduction[0])) << reduction[0] << " " << reduction[1];
        EXPECT_EQ(bits(level[1]), bits(level[0])) << level[0] << " " << level[1];
      }
    }
  }
}

TEST_F(YAudioPluginWithFXMeterTest, ReportsWithoutASlotOfThisHostDoNothing) {
  RecordingHost empty;
  TagModule stranger(TagSpec{});
  std::vector<float> low(64, 0.25f);
  const float* gains[1] = {low.data()};
  empty.CaptureInputBlock(&stranger, gains, 64);  // no slots at all
  host.CaptureInputBlock(&stranger, gains, 64);   // not one of this host's modules
  host.ForwardToParentLocked(&stranger, reinterpret_cast<intptr_t>(gains), 64, 1);
  EXPECT_EQ(slot->MeterGainReduction.GetCurrentValue(), 0.0);
  EXPECT_EQ(slot->MeterLevelDetector.GetCurrentValue(), 0.0);
}

TEST_F(YAudioPluginWithFXMeterTest, MetersAndReportsAllocateNothing) {
  std::vector<float> left(512, 0.3f), right(512, -0.2f);
  const float* block[2] = {left.data(), right.data()};
  const auto all = [&] {
    slot->MeterInput(block, 512, 2);
    slot->MeterOutput(block, 512, 2);
    tag->CaptureInputBlock(block, 512);
    tag->ForwardToParentLocked(nullptr, reinterpret_cast<intptr_t>(block), 512, 2);
  };
  all();  // warm-up
  EXPECT_EQ(test_support::CountAllocations(all), 0);
}

// A block the modules did not make (a settled bypass's dry signal): the slot's level pairs read
// the host's input and output, the reduction and the detector fall as from a silent module; the
// rest call, null arrays and a long span, leaves every meter at its rest; neither allocates.
// Meanwhile the modules' own reports are left out.
TEST_F(YAudioPluginWithFXMeterTest, APassedBlockMetersTheHostsInputAndOutputInItsSlots) {
  ASSERT_TRUE(host.meterPassedBlocks);
  std::vector<float> inLeft(480, 0.0f), inRight(480, 0.0f), outLeft(480, 0.0f), outRight(480, 0.0f);
  inRight[100] = -0.25f;
  outLeft[7] = 0.0625f;
  float* inputs[2] = {inLeft.data(), inRight.data()};
  float* outputs[2] = {outLeft.data(), outRight.data()};
  slot->MeterGainReduction.WriteLoaded(-6.0);
  slot->MeterLevelDetector.WriteLoaded(0.7);
  const double fall = std::exp(-480.0 / 48000.0);
  const double reduction = (1.0 - std::pow(10.0, -6.0 / 20.0)) * fall;
  host.MeterPassedBlock(inputs, outputs, 480);
  struct Reading {
    const char* name;
    YRangeParameterOf<YValueSetting>* meter;
    double passed;  // after the block
    double rest;    // after the rest call
  };
  const Reading readings[] = {
      {"In", &slot->MeterIn, 0.5, 0.0},
      {"In dB", &slot->MeterInDb, 20.0 * std::log10(0.25), -80.0},
      {"Out", &slot->MeterOut, 0.25, 0.0},
      {"Out dB", &slot->MeterOutDb, 20.0 * std::log10(0.0625), -80.0},
      {"Gain reduction", &slot->MeterGainReduction, 20.0 * std::log10(1.0 - reduction), 0.0},
      {"Level detector", &slot->MeterLevelDetector, 0.7 * fall, 0.0},
  };
  for (const Reading& r : readings) EXPECT_NEAR(r.meter->GetCurrentValue(), r.passed, 1e-6) << r.name;

  // The bypass settled: a module's report is not what passes.
  host.bypassApplied = true;
  host.bypassCrossfade = 1.0;
  std::vector<float> low(64, 0.25f);
  const float* gains[1] = {low.data()};
  tag->CaptureInputBlock(gains, 64);
  tag->ForwardToParentLocked(nullptr, reinterpret_cast<intptr_t>(gains), 64, 1);
  EXPECT_NEAR(slot->MeterGainReduction.GetCurrentValue(), readings[4].passed, 1e-6);
  EXPECT_NEAR(slot->MeterLevelDetector.GetCurrentValue(), readings[5].passed, 1e-6);

  EXPECT_EQ(test_support::CountAllocations([&] {
              host.MeterPassedBlock(inputs, outputs, 480);
              host.MeterPassedBlock(nullptr, nullptr, YAudioPlugin::kMeterRestFrames);
            }),
            0);
  for (const Reading& r : readings) EXPECT_NEAR(r.meter->GetCurrentValue(), r.rest, 1e-9) << r.name;
}

// A bypassed host whose slots meter the blocks it passes, run as a module: its own pass of a settled
// bypass leaves the outputs' bits and every slot meter where the dispatch leaves them, block after
// block: a tone, far beyond the output limit, with the input known to be limited (no limit then)
// and with a second channel the block has not.
TEST_F(YAudioPluginWithFXMeterTest, APassedBlockOfABypassedHostIsTheDispatchsBlockMetersIncluded) {
  RecordingHost other;
  other.FXFlags |= YAudioPluginWithFX::kFXSlotMeters;
  TagSpec spec;
  spec.reportsGain = true;
  spec.reportsLevel = true;
  AddTag(other, "t0", spec);
  ASSERT_TRUE(other.Setup());
  YAudioPluginWithFX* hosts[2] = {&host, &other};  // the dispatch's, the pass's
  constexpr int32_t kFrames = 96;
  std::vector<float> left(kFrames), right(kFrames);
  std::vector<std::vector<float>> out(4, std::vector<float>(kFrames));
  const auto meters = [](YAudioPluginWithFX& h) {
    const FXSlot& s = *h.GetSlot(0);
    return std::vector<double>{s.MeterIn.GetCurrentValue(), s.MeterInDb.GetCurrentValue(), s.MeterOut.GetCurrentValue(),
                               s.MeterOutDb.GetCurrentValue(), s.MeterGainReduction.GetCurrentValue(),
                               s.MeterLevelDetector.GetCurrentValue()};
  };
  YAudioPluginBase::AudioThreadScope audio;
  for (YAudioPluginWithFX* h : hosts) {
    h->GetBypassParameter().SetValue(true);
    // The first bypassed block applies the bypass; its crossfade is settled at once. A module's
    // blocks do not sleep.
    h->PluginSwitches.SmartBypass = false;
    h->PluginSwitches.SleepOnSilence = false;
    float* inputs[2] = {left.data(), right.data()};
    float* outputs[2] = {out[0].data(), out[1].data()};
    h->ProcessDispatch(inputs, outputs, kFrames, YPlaybackInfo{});
  }
  struct Block {
    const char* name;
    float scale;
    bool knownLimited;
    bool secondChannel;
  };
  const Block blocks[] = {{"a tone", 0.5f, false, true}, {"beyond the limit", 4.0e5f, false, true},
                          {"known limited", 0.25f, true, true}, {"quiet, one channel", 0.001f, false, false},
                          {"beyond the limit again", -3.0e5f, false, true}};
  int32_t position = 0;
  for (const Block& block : blocks) {
    SCOPED_TRACE(block.name);
    for (int32_t i = 0; i < kFrames; ++i) {
      const float x = static_cast<float>(std::sin(0.07 * (position + i)));
      left[static_cast<size_t>(i)] = block.scale * x;
      right[static_cast<size_t>(i)] = -0.5f * block.scale * x;
    }
    position += kFrames;
    float* inputs[2] = {left.data(), block.secondChannel ? right.data() : nullptr};
    for (std::vector<float>& channel : out) std::fill(channel.begin(), channel.end(), 7.0f);
    float* dispatched[2] = {out[0].data(), out[1].data()};
    float* passed[2] = {out[2].data(), out[3].data()};
    host.ProcessDispatch(inputs, dispatched, kFrames, YPlaybackInfo{});
    YLimitedBuffers limited;
    if (block.knownLimited) limited.Add(left.data());
    ASSERT_TRUE(other.PassBypassedBlock(inputs, passed, kFrames, limited));
    EXPECT_EQ(out[0], out[2]);
    EXPECT_EQ(out[1], out[3]);
    if (std::abs(block.scale) > 1.0e5f) {
      EXPECT_EQ(*std::max_element(out[2].begin(), out[2].end()), 100000.0f);
    }
    EXPECT_EQ(meters(host), meters(other));
  }
  // The pass fed them: the last block is as loud as the meters show.
  EXPECT_GT(meters(other)[0], 0.5);
}

// A slot's two level pairs leave their rows, step after step, exactly as the module's own single
// forms leave a pair of reference rows of the same ranges: a peak, falls over 1, 64 and 512
// frames, silence down to the floor, NaN and infinity (a NaN keeps the fallen value), one peak on
// both pairs, a new fall factor, and the same steps as passed blocks of the host's input and
// output. Every row read after the step: current value, stored value, both changed marks. The
// steps run twice: first through the slot's single calls, then through a processing step's call
// for both pairs.
TEST_F(YAudioPluginWithFXMeterTest, SlotPairsEqualTheModulesSingleFormsBlockAfterBlock) {
  struct Reference {
    YRangeParameterOf<YValueSetting> linear;
    YRangeParameterOf<YValueSetting> decibel;
  };
  Reference references[2];  // In, Out
  for (Reference& r : references) {
    r.decibel.GetSetting()->SetRange(-80.0, 0.0);
    r.decibel.WriteLoaded(-80.0);
  }
  const float nan = std::nanf("");
  const float inf = INFINITY;
  const double unchecked = std::nan("");
  struct Step {
    const char* what;
    float in;
    float out;
    int32_t frames;
    double rate;          // the module's meter rate from this step on; 0 keeps it
    bool passed;          // as a passed block of the host's buffers (finite peaks only)
    double inLinear;      // the anchors: "In" and "Out dB" as they must read after it
    double outDecibels;
  };
  const double rootOfHalf = std::sqrt(0.5);
  const Step steps[] = {
      {"a peak", 0.5f, 0.25f, 64, 0.0, false, rootOfHalf, std::log(0.25) * 8.685889638065037},
      {"one frame of silence", 0.0f, 0.0f, 1, 0.0, false, rootOfHalf * std::exp(-1.0 / 48000.0), unchecked},
      {"64 frames", 0.0f, 0.0f, 64, 0.0, false, unchecked, unchecked},
      {"512 frames", 0.0f, 0.0f, 512, 0.0, false, unchecked, unchecked},
      {"again 512: the kept fall", 0.0f, 0.0f, 512, 0.0, false, unchecked, unchecked},
      {"a NaN keeps the fallen value", nan, nan, 64, 0.0, false, unchecked, unchecked},
      {"infinity reads the top", inf, nan, 64, 0.0, false, 1.0, unchecked},
      {"and falls from it", 0.0f, inf, 64, 0.0, false, std::exp(-64.0 / 48000.0), 0.0},
      {"one peak on both pairs", 0.125f, 0.125f, 512, 0.0, false, unchecked, unchecked},
      {"a tiny one", 1e-12f, 1e-12f, 1, 0.0, false, unchecked, unchecked},
      {"a new fall factor", 0.0f, 0.0f, 64, 96000.0, false, unchecked, unchecked},
      {"silence down to the floor", 0.0f, 0.0f, 48000 * 4, 0.0, false, unchecked, -80.0},
      {"no frames", 0.75f, 0.0f, 0, 0.0, false, std::sqrt(0.75), -80.0},
      {"a passed block", 1.0f, 0.0625f, 480, 48000.0, true, 1.0, std::log(0.0625) * 8.685889638065037},
      {"a passed block of one frame", 0.0f, 0.0f, 1, 0.0, true, unchecked, unchecked},
      {"a passed block of 512", 0.25f, 0.25f, 512, 0.0, true, unchecked, unchecked},
  };
  std::vector<float> in(48000 * 4, 0.0f), out(48000 * 4, 0.0f);
  for (const bool together : {false, true}) {
    for (const Step& step : steps) {
      SCOPED_TRACE(together ? "both pairs at once" : "one pair at a time");
      SCOPED_TRACE(step.what);
      if (step.rate > 0.0) {
        tag->meterFallFactor = std::exp(-1.0 / step.rate);
        tag->meterFallStep = 40.0 / step.rate;
      }
      YRangeParameterOf<YValueSetting>* rows[2][2] = {{&slot->MeterIn, &slot->MeterInDb},
                                                      {&slot->MeterOut, &slot->MeterOutDb}};
      for (auto& pair : rows) {
        for (YRangeParameterOf<YValueSetting>* row : pair) {
          row->ClearCurrentChanged();
          row->GetSetting()->ClearChanged();
        }
      }
      if (step.passed) {
        std::fill(in.begin(), in.end(), 0.0f);
        std::fill(out.begin(), out.end(), 0.0f);
        in[static_cast<size_t>(step.frames / 2)] = -step.in;
        out[static_cast<size_t>(step.frames - 1)] = step.out;
        float* inputs[2] = {in.data(), in.data()};
        float* outputs[2] = {out.data(), out.data()};
        host.MeterPassedBlock(inputs, outputs, step.frames);
      } else if (together) {
        slot->MeterPeaks(step.in, step.out, step.frames);
      } else {
        slot->MeterInputPeak(step.in, step.frames);
        slot->MeterOutputPeak(step.out, step.frames);
      }
      const float peaks[2] = {step.in, step.out};
      for (int k = 0; k < 2; ++k) {
        const double peak = static_cast<double>(peaks[k]);
        tag->SetParameterFalling(references[k].linear, std::sqrt(peak), step.frames);
        tag->SetParameterFallingLinear(references[k].decibel, std::log(std::max(peak, 1e-10)) * 8.685889638065037,
                                       step.frames);
        const YRangeParameterOf<YValueSetting>* expected[2] = {&references[k].linear, &references[k].decibel};
        for (int m = 0; m < 2; ++m) {
          const YRangeParameterOf<YValueSetting>& row = *rows[k][m];
          EXPECT_EQ(row.GetCurrentValue(), expected[m]->GetCurrentValue()) << k << m;
          EXPECT_EQ(row.GetSetting()->GetValue(), expected[m]->GetSetting()->GetValue()) << k << m;
          EXPECT_TRUE(row.WasCurrentChanged()) << k << m;
          EXPECT_TRUE(row.GetSetting()->WasChanged()) << k << m;
        }
      }
      // The anchors count from the rows' first values.
      if (together) continue;
      if (!std::isnan(step.inLinear)) {
        EXPECT_NEAR(slot->MeterIn.GetCurrentValue(), step.inLinear, 1e-12);
      }
      if (!std::isnan(step.outDecibels)) {
        EXPECT_NEAR(slot->MeterOutDb.GetCurrentValue(), step.outDecibels, 1e-12);
      }
    }
  }
}

// The module's reports and the passed blocks leave "Gain reduction" and "Level detector" exactly as
// the module's own single forms leave reference rows of the same ranges, block after block: a
// reduction and a level, their falls over 1, 64 and 512 frames, the reduction back to its rest at
// 0 dB, a NaN sample passed over, a new fall factor and passed blocks between the reports.
TEST_F(YAudioPluginWithFXMeterTest, SlotReportsEqualTheModulesSingleFormsBlockAfterBlock) {
  YRangeParameterOf<YValueSetting> reduction;
  YRangeParameterOf<YValueSetting> detector;
  reduction.GetSetting()->SetRange(-40.0, 0.0);
  reduction.WriteLoaded(0.0);
  struct Step {
    const char* what;
    float gain;   // every sample of the gain signal
    float level;  // every sample of the detector's levels
    int32_t frames;
    double rate;  // the module's meter rate from this step on; 0 keeps it
    bool passed;  // a passed block instead of the reports
  };
  const float nan = std::nanf("");
  const Step steps[] = {
      {"a reduction and a level", 0.5f, 0.75f, 64, 0.0, false},
      {"one frame at rest", 1.0f, 0.0f, 1, 0.0, false},
      {"64 frames", 1.0f, 0.0f, 64, 0.0, false},
      {"512 frames", 1.0f, 0.0f, 512, 0.0, false},
      {"a lighter reduction holds the deeper one", 0.9f, 0.25f, 512, 0.0, false},
      {"a passed block", 0.0f, 0.0f, 480, 0.0, true},
      {"NaN samples are passed over", nan, nan, 64, 0.0, false},
      {"a new fall factor", 0.25f, 1.0f, 64, 96000.0, false},
      {"a passed block at it", 0.0f, 0.0f, 64, 0.0, true},
      {"back to rest at a slow rate", 1.0f, 0.0f, 40000, 1000.0, false},
      {"rest holds", 1.0f, 0.0f, 64, 0.0, false},
  };
  std::vector<float> gains(40000), levels(40000), silence(40000, 0.0f);
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    if (step.rate > 0.0) {
      tag->meterFallFactor = std::exp(-1.0 / step.rate);
      tag->meterFallStep = 40.0 / step.rate;
    }
    for (YRangeParameterOf<YValueSetting>* row : {&slot->MeterGainReduction, &slot->MeterLevelDetector}) {
      row->ClearCurrentChanged();
      row->GetSetting()->ClearChanged();
    }
    if (step.passed) {
      float* quiet[2] = {silence.data(), silence.data()};
      host.MeterPassedBlock(quiet, quiet, step.frames);
      tag->SetParameterFallingDecibel(reduction, 1.0, step.frames);
      tag->SetParameterFalling(detector, 0.0, step.frames);
    } else {
      std::fill(gains.begin(), gains.begin() + step.frames, 1.0f);
      std::fill(levels.begin(), levels.begin() + step.frames, 0.0f);
      // The step's value at one sample; a NaN beside a plain sample is passed over.
      gains[static_cast<size_t>(step.frames / 2)] = step.gain;
      levels[static_cast<size_t>(step.frames / 2)] = step.level;
      const float* gainSignal[2] = {gains.data(), gains.data()};
      const float* levelSignal[2] = {levels.data(), levels.data()};
      tag->CaptureInputBlock(gainSignal, step.frames);
      tag->ForwardToParentLocked(nullptr, reinterpret_cast<intptr_t>(levelSignal), step.frames, 2);
      const float gain = std::isnan(step.gain) ? 1.0f : std::min(step.gain, 1.0f);
      const float level = std::isnan(step.level) ? 0.0f : std::fabs(step.level);
      tag->SetParameterFallingDecibel(reduction, gain, step.frames);
      tag->SetParameterFalling(detector, level, step.frames);
    }
    const std::pair<const YRangeParameterOf<YValueSetting>*, const YRangeParameterOf<YValueSetting>*> rows[] = {
        {&slot->MeterGainReduction, &reduction}, {&slot->MeterLevelDetector, &detector}};
    for (const auto& [row, expected] : rows) {
      EXPECT_EQ(row->GetCurrentValue(), expected->GetCurrentValue()) << row->GetDisplayName(YNameForm::Full).ToUTF8();
      EXPECT_EQ(row->GetSetting()->GetValue(), expected->GetSetting()->GetValue());
      EXPECT_TRUE(row->WasCurrentChanged());
      EXPECT_TRUE(row->GetSetting()->WasChanged());
    }
  }
  EXPECT_EQ(slot->MeterGainReduction.GetCurrentValue(), 0.0) << "the reduction ends at its rest";
}

// The editor reads the meters while the audio thread writes them.
TEST_F(YAudioPluginWithFXMeterTest, AnEditorThreadReadsMetersWhileBlocksRunThreads) {
  std::atomic<bool> done{false};
  std::atomic<int> outOfRange{0};
  std::thread editor([&] {
    while (!done.load()) {
      const double in = slot->MeterIn.GetCurrentValue();
      const double db = slot->MeterInDb.GetSetting()->GetValue();
      if (in < 0.0 || in > 1.0 || db < -80.0 || db > 0.0) outOfRange.fetch_add(1);
    }
  });
  std::vector<float> left(256, 0.0f);
  const float* block[1] = {left.data()};
  for (int i = 0; i < 2000; ++i) {
    left[0] = static_cast<float>(i % 10) * 0.1f;
    slot->MeterInput(block, 256, 1);
  }
  done.store(true);
  editor.join();
  EXPECT_EQ(outOfRange.load(), 0);
}

// ---- module settings ----

TEST_F(YAudioPluginWithFXTest, ModuleSettingsKeepRenamedOnlyWhenSetAndDropAnEmptyChild) {
  RecordingHost host;
  TagModule& tag = AddTag(host, "t0");
  FXSlot& slot = *host.GetSlot(0);
  tag.gain.WriteLoaded(2.5);

  YXMLItem saved(YString("Plugin"));
  slot.StorePluginSettings(YStoreContext{YStoreContext::kSaving | YStoreContext::kCurrentKeyForm, &saved});
  EXPECT_FALSE(saved.HasAttribute(YHashedName(YString("Renamed"))));
  ASSERT_NE(saved.FindSubitem(YString("PluginSettings")), nullptr);

  slot.Renamed = true;
  YXMLItem renamed(YString("Plugin"));
  slot.StorePluginSettings(YStoreContext{YStoreContext::kSaving | YStoreContext::kCurrentKeyForm, &renamed});
  ASSERT_TRUE(renamed.HasAttribute(YHashedName(YString("Renamed"))));
  EXPECT_TRUE(renamed.GetAttribute().ToBool());

  RecordingHost other;
  TagModule& copy = AddTag(other, "t1");
  FXSlot& copySlot = *other.GetSlot(0);
  copySlot.StorePluginSettings(YStoreContext{YStoreContext::kCurrentKeyForm, &renamed});
  EXPECT_TRUE(copySlot.Renamed);
  EXPECT_DOUBLE_EQ(copy.gain.GetSetting()->GetValue(), 2.5);
  copySlot.StorePluginSettings(YStoreContext{YStoreContext::kCurrentKeyForm, &saved});  // no "Renamed"
  EXPECT_FALSE(copySlot.Renamed);

  TagSpec silent;
  silent.silentStore = true;
  RecordingHost quiet;
  AddTag(quiet, "t2", silent);
  YXMLItem empty(YString("Plugin"));
  quiet.GetSlot(0)->StorePluginSettings(YStoreContext{YStoreContext::kSaving, &empty});
  EXPECT_EQ(empty.FindSubitem(YString("PluginSettings")), nullptr);
  EXPECT_EQ(empty.GetAttributeCount(), 0);
}

// ---- names and the load report ----

TEST_F(YAudioPluginWithFXTest, UniqueFullNamesFillGapsIgnoringCase) {
  struct Case {
    std::vector<const char*> taken;
    const char* expected;
  };
  const Case cases[] = {{{}, "D 1"}, {{"D 1", "D 3"}, "D 2"}, {{"d 1"}, "D 2"}, {{"D 2", "d 1", "D 3"}, "D 4"}};
  for (const Case& c : cases) {
    RecordingHost host;
    for (const char* name : c.taken) {
      host.AddSlot(std::make_unique<FXSlot>(host, YString("Tag"), YString(name), YString("Tag"), &modular_test::MakeTag));
    }
    EXPECT_EQ(host.MakeUniqueFullName(YString("D")).ToUTF8(), c.expected);
  }
}

TEST_F(YAudioPluginWithFXTest, AFactoryThatThrowsLeavesNoSlot) {
  RecordingHost host;
  EXPECT_THROW(host.AddSlot(std::make_unique<FXSlot>(host, YString("Tag"), YString("Tag 1"), YString("Tag"),
                                                     &modular_test::MakeBrokenTag)),
               YException);
  EXPECT_EQ(host.GetSlotCount(), 0);
}

TEST_F(YAudioPluginWithFXTest, LoadReportSeparatesMessagesAndKeepsTheFirstCaption) {
  RecordingHost host;
  host.AddLoadReport(YString("Module not found: A"), YString("Loading"));
  host.AddLoadReport(YString("Modular with incorrect settings."), YString("Other"));
  EXPECT_EQ(host.GetLoadReport().ToUTF8(), "Module not found: A\n\nModular with incorrect settings.");
  EXPECT_EQ(host.GetLoadReportCaption().ToUTF8(), "Loading");
}

}  // namespace
