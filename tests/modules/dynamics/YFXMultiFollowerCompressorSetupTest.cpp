// The multi-follower compressor's processing set-up: the per-channel stores by the two-record rule,
// a repeated set-up clearing every history, the shapes' real-time tables, the DC blocker design,
// the rate and locks handed to the members, allocation-free mono and stereo set-ups and a failed
// growth that leaves nothing half sized.
#include "modules/dynamics/YFXMultiFollowerCompressor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <new>
#include <numbers>
#include <string>

#include "dsp/filters/YSectionResponse.h"
#include "model/meters/YLevelHistory.h"
#include "modules/YModuleTestSupport.h"

namespace {

using module_test::Info;
using Module = YFXMultiFollowerCompressor;

// Each test drives one initialized module through SetUpFor() and then reads its members directly.
// ForEachStore() walks the per-channel stores, and ExpectStores() uses it to hold them all to one
// count and one capacity, so a store that was sized differently is reported by name.
class YFXMultiFollowerCompressorSetupTest : public testing::Test {
 protected:
  YFXMultiFollowerCompressorSetupTest() : module(Module::Create(Info())) { module->Initialize(); }

  // The channel count is written straight into the module, so a test can ask for counts such as 0
  // or -3 without host settings. The count has to be in place before the two calls that follow,
  // since they take no channel argument.
  void SetUpFor(int32_t channels, double rate = 48000.0) {
    module->processedChannels = channels;
    module->SetSampleRate(rate);
    module->ResetPlayState();
  }

  // Calls check(name, count, capacity, inline) for every per-channel store.
  template <typename Check>
  void ForEachStore(Check check) {
    // The callback runs once for the detector store, three times per follower and twice per
    // saturator. The index in the name tells a failure message which store was wrong.
    Module& m = *module;
    check("detector", m.detectorStates.Count(), m.detectorStates.Capacity(), m.detectorStates.IsInline());
    for (int32_t i = 0; i < Module::kFollowerCount; ++i) {
      const std::string n = std::to_string(i);
      check("follower " + n, m.followerStates[i].Count(), m.followerStates[i].Capacity(), m.followerStates[i].IsInline());
      check("preprocessor " + n, m.preprocessorStates[i].Count(), m.preprocessorStates[i].Capacity(),
            m.preprocessorStates[i].IsInline());
      check("delay " + n, m.followerDelays[i].Count(), m.followerDelays[i].Capacity(), m.followerDelays[i].IsInline());
    }
    for (int32_t s = 0; s < Module::kSaturatorCount; ++s) {
      const std::string n = std::to_string(s);
      check("shaper " + n, m.saturatorShaperStates[s].Count(), m.saturatorShaperStates[s].Capacity(),
            m.saturatorShaperStates[s].IsInline());
      check("dc blocker " + n, m.dcBlockerStates[s].Count(), m.dcBlockerStates[s].Capacity(),
            m.dcBlockerStates[s].IsInline());
    }
  }

  // One count and one capacity are enough for all stores because each holds one record per
  // channel.
  void ExpectStores(int32_t count, int32_t capacity) {
    ForEachStore([&](const std::string& name, int32_t n, int32_t c, bool inside) {
      EXPECT_EQ(n, count) << name;
      EXPECT_EQ(c, capacity) << name;
      // Inline storage is expected for capacities 1 and 2. Capacity 0 counts as not inline because
      // there is no record, and 4 or more lives outside the store.
      EXPECT_EQ(inside, capacity >= 1 && capacity <= 2) << name;
    });
  }

  // Every follower and detector record's RMS ring lies inside the record itself (a moved record
  // re-aimed it at its own inline storage).
  void ExpectRingsInsideTheirRecords() {
    // The ring pointer is compared with the record's own byte range, from its start up to but not
    // including start plus sizeof(state). A ring still aimed at the place a record was moved from
    // falls outside that range, even if the record claims inline storage.
    auto inside = [](const YLevelFollowerState& state) {
      const auto* begin = reinterpret_cast<const unsigned char*>(&state);
      const auto* ring = reinterpret_cast<const unsigned char*>(state.RMS.GetRing());
      return state.RMS.UsesInlineStorage() && ring >= begin && ring < begin + sizeof(state);
    };
    for (int32_t k = 0; k < module->detectorStates.Count(); ++k) EXPECT_TRUE(inside(module->detectorStates[k])) << k;
    for (const YLevelFollowerStateArray& states : module->followerStates) {
      for (int32_t k = 0; k < states.Count(); ++k) EXPECT_TRUE(inside(states[k])) << k;
    }
  }

  // The fixture owns the module, so references taken from its stores must not outlive a set-up
  // that resizes them.
  std::unique_ptr<Module> module;
};

// The capacity is the count for one or two channels and the next power of two above that: 3
// channels give 4, 5 give 8 and 16 stay at 16. Shrinking follows the new count as well, so going
// from 5 to 3 ends at 4 and not at the earlier 8. A negative count is treated as 0.
TEST_F(YFXMultiFollowerCompressorSetupTest, StoresFollowTheChannelCountByTheTwoRecordRule) {
  struct Case {
    int32_t from;
    int32_t to;
    int32_t count;
    int32_t capacity;
  };
  const Case cases[] = {
      {0, 1, 1, 1}, {0, 2, 2, 2}, {2, 1, 1, 1}, {2, 3, 3, 4}, {3, 5, 5, 8},
      {5, 3, 3, 4}, {5, 2, 2, 2}, {2, 0, 0, 0}, {5, -3, 0, 0}, {9, 16, 16, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
    // The module is shared by all rows, so reaching the starting count is itself a change from
    // where the row before ended.
    SetUpFor(c.from);
    SetUpFor(c.to);
    ExpectStores(c.count, c.capacity);
    ExpectRingsInsideTheirRecords();
    // Nothing further is sized for a channel that does not exist.
    EXPECT_EQ(module->equalizer.channelStates.Count(), c.count);
    // The meters cap the channels they display, so for large counts such as 16 the expected value
    // is the smaller of the count and that cap.
    EXPECT_EQ(module->meters.GetDisplayedChannels(), std::min(c.count, YMeters::kMaximumChannels));
  }
}

TEST_F(YFXMultiFollowerCompressorSetupTest, ADroppedChannelIsReleasedAndComesBackFresh) {
  SetUpFor(2);
  // This reference is good until the next set-up. Dropping to one channel ends the record it
  // names, which is why the record is fetched again afterwards under another name.
  YLevelFollowerState& second = module->followerStates[0][1];
  second.LowestEnvelope = 0.5;
  second.Envelope = 0.3;
  // The arrays are given storage so that the dropped record has something to release. Without them
  // the test would cover plain values and not ownership.
  second.Samples[0].Resize(64);
  second.Work[1].Resize(64);
  module->preprocessorStates[0][1].LowPassState.History.Y1 = 1.0;

  SetUpFor(1);  // the dropped record frees its arrays (the sanitized build reports a leak otherwise)
  EXPECT_TRUE(module->followerStates[0].IsInline());
  SetUpFor(2);
  const YLevelFollowerState& again = module->followerStates[0][1];
  // A fresh LowestEnvelope is -1.0 and not 0.0, so a reset that merely zeroes the record would
  // fail here.
  EXPECT_EQ(again.LowestEnvelope, -1.0);
  EXPECT_EQ(again.Envelope, 0.0);
  // Capacity 0 shows that the array is new. One that was just emptied could still hold its room
  // for 64 elements.
  EXPECT_EQ(again.Samples[0].GetCapacity(), 0);
  EXPECT_EQ(again.Work[1].GetCapacity(), 0);
  EXPECT_EQ(module->preprocessorStates[0][1].LowPassState.History.Y1, 0.0);
}

TEST_F(YFXMultiFollowerCompressorSetupTest, ASecondSetUpKeepsTheSizesAndClearsEveryHistory) {
  auto* analyser = new YLevelHistory;
  module->meters.AddAnalyser(analyser);  // the panel owns it
  SetUpFor(3);
  Module& m = *module;
  const float ones[16] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  float out[16];
  for (int32_t k = 0; k < 3; ++k) {
    // The values written in this loop all differ from their reset values, so each check after the
    // second set-up can fail if its field is skipped.
    m.detectorStates[k].Envelope = 0.7;
    m.detectorStates[k].SideChain.HighPassState.History.X2 = 0.25;
    for (int32_t i = 0; i < Module::kFollowerCount; ++i) {
      YLevelFollowerState& state = m.followerStates[i][k];
      state.Envelope = 0.5;
      state.Average = 0.25;
      state.LowestEnvelope = 0.1;
      m.preprocessorStates[i][k].PrefilterStates[3].Y2 = 0.5;
    }
    // Follower 0's lines carry a signal; the other followers' lines never got a length.
    YDelayLine& line = m.followerDelays[0][k];
    // Sixteen samples of 1 are twice the line's length of 8, so the whole line has been written
    // before it is expected to be clear.
    line.SetLength(8);
    line.Process(ones, out, 16);
    for (int32_t s = 0; s < Module::kSaturatorCount; ++s) {
      m.saturatorShaperStates[s][k].values[2] = 1.0;
      m.dcBlockerStates[s][k].History.X1 = -1.0;
      m.dcBlockerStates[s][k].OpenCount = 3;
    }
  }
  const float* channel[1] = {ones};
  analyser->ProcessBlock(channel, 16, 1);
  // This proves that the history took in the signal. Otherwise the comparison with the reset value
  // at the end would pass without anything having been cleared.
  ASSERT_GT(analyser->GetMaximum(), 0.5);

  // The channel count is unchanged, so no store has to be resized and the clearing must come from
  // the set-up itself, not from newly made records.
  SetUpFor(3);
  ExpectStores(3, 4);
  for (int32_t k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(m.detectorStates[k].Envelope, 0.0);
    EXPECT_EQ(m.detectorStates[k].SideChain.HighPassState.History.X2, 0.0);
    for (int32_t i = 0; i < Module::kFollowerCount; ++i) {
      const YLevelFollowerState& state = m.followerStates[i][k];
      EXPECT_EQ(state.Envelope, 0.0);
      EXPECT_EQ(state.Average, 0.0);
      EXPECT_EQ(state.LowestEnvelope, -1.0);
      EXPECT_EQ(m.preprocessorStates[i][k].PrefilterStates[3].Y2, 0.0);
    }
    const YDelayLine& line = m.followerDelays[0][k];
    EXPECT_EQ(line.GetLength(), 8);  // the update owns the lengths
    for (int32_t j = 0; j < line.GetLength(); ++j) EXPECT_EQ(line.GetData()[j], 0.0f) << j;
    // A line of length 0 has nothing to clear and is left without storage.
    EXPECT_EQ(m.followerDelays[1][k].GetLength(), 0);
    // A null pointer here means that clearing did not create storage for lines that have no
    // length.
    EXPECT_EQ(m.followerDelays[1][k].GetData(), nullptr);
    for (int32_t s = 0; s < Module::kSaturatorCount; ++s) {
      EXPECT_EQ(m.saturatorShaperStates[s][k].values[2], 0.0);
      EXPECT_EQ(m.dcBlockerStates[s][k].History.X1, 0.0);
      EXPECT_EQ(m.dcBlockerStates[s][k].OpenCount, 0);
    }
  }
  EXPECT_EQ(analyser->GetMaximum(), analyser->GetResetValue());
}

TEST_F(YFXMultiFollowerCompressorSetupTest, AFortyPointShapeFillsTheThirtyTwoPointTable) {
  // Both shape families are filled at the same index, so a set-up that refreshes one of them and
  // forgets the other is caught.
  for (YEnvelope* shape : {&module->transformationShapes[2], &module->transformationInShapes[2]}) {
    shape->DeletePoints();
    for (int32_t p = 0; p < 40; ++p) {
      // The points run down a straight line from (0, 1) to (1, 0) and no two are alike. Point 13,
      // for example, lies at x = 13/39 = 0.333 and y = 0.667 with type 13 % 3 = 1, so a shifted or
      // repeated entry shows up.
      YEnvelopePoint& point = shape->AddPoint(p / 39.0, 1.0 - p / 39.0);
      point.Type = p % 3;
    }
    // All points have x between 0 and 1, so -1 marks an entry that the set-up did not write.
    for (YEnvelopePoint& entry : shape->Snapshot) entry.X = -1.0;
  }
  SetUpFor(2);
  for (const YEnvelope* shape : {&module->transformationShapes[2], &module->transformationInShapes[2]}) {
    ASSERT_EQ(shape->GetPointCount(), 40);
    // The loop runs over the table's size and not the shape's, so the table must hold the first
    // points in order. The count of 40 checked before it shows that the shape itself is not cut
    // down to fit.
    for (int32_t p = 0; p < YEnvelope::kSnapshotPoints; ++p) {
      EXPECT_EQ(shape->Snapshot[p].X, shape->GetPoint(p).X) << p;
      EXPECT_EQ(shape->Snapshot[p].Y, shape->GetPoint(p).Y) << p;
      EXPECT_EQ(shape->Snapshot[p].Type, shape->GetPoint(p).Type) << p;
    }
  }
}

TEST_F(YFXMultiFollowerCompressorSetupTest, TheDCBlockerIsATenHertzSecondOrderHighPass) {
  // Two rates far apart show that the design follows the rate, as the corner must stay at 10 Hz in
  // both.
  for (const double rate : {44100.0, 192000.0}) {
    SCOPED_TRACE(rate);
    SetUpFor(2, rate);
    const YFilterSection& section = module->dcBlocker;
    EXPECT_EQ(section.Type, 5);
    EXPECT_EQ(section.Frequency, 10.0);
    EXPECT_EQ(section.Q, 0.7071067811865476);
    EXPECT_EQ(section.SampleRate, rate);
    // The frequency is turned into radians per sample before the response is taken: 10 Hz at 44100
    // gives 2 * pi * 10 / 44100, about 0.00142.
    auto levelAt = [&](double f) {
      return CascadeLevelDb(&section, 1, YUnitDelays::At(2.0 * std::numbers::pi * f / rate));
    };
    // A Butterworth high pass is exactly 3.0103 dB down at its corner, open above, closed at DC.
    EXPECT_NEAR(levelAt(10.0), 10.0 * std::log10(0.5), 1e-7);
    EXPECT_NEAR(levelAt(1000.0), 0.0, 1e-6);
    // A second-order high pass falls by 40 dB per decade. 0.1 Hz is two decades below the corner,
    // so the level is about -80 dB and the limit leaves 1 dB of room.
    EXPECT_LT(levelAt(0.1), -79.0);
  }
}

TEST_F(YFXMultiFollowerCompressorSetupTest, HandsTheRateTheModeFlagAndTheLocksToTheMembers) {
  Module& m = *module;
  m.GetEngineSettings().ChannelModeFlag = 3;
  // Both low bits are set beforehand, and the set-up is expected to clear bit 0 and keep bit 1,
  // which gives 0x02.
  m.detectorShapeGraph.SetState(0x03);
  // The flag is cleared first, so finding it true later shows that the set-up raised it.
  m.equalizer.viewDirty.store(false);
  SetUpFor(2, 96000.0);

  YLockable* const pluginLock = &m.GetPluginLock();
  EXPECT_EQ(m.detector.Lock, pluginLock);
  EXPECT_EQ(m.detector.CustomAttackShape.OwnerLock, pluginLock);
  EXPECT_EQ(m.detectorShape.OwnerLock, pluginLock);
  EXPECT_EQ(m.detectorShapeGraph.GetState(), 0x02);
  EXPECT_EQ(m.detector.SideChain.SampleRate, 96000.0);
  for (int32_t i = 0; i < Module::kFollowerCount; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(m.followers[i].Lock, pluginLock);
    EXPECT_EQ(m.followers[i].CustomReleaseShape.OwnerLock, pluginLock);
    EXPECT_EQ(m.transformationShapes[i].OwnerLock, pluginLock);
    EXPECT_EQ(m.transformationInShapes[i].OwnerLock, pluginLock);
    EXPECT_EQ(m.preprocessors[i].SampleRate, 96000.0);
  }
  EXPECT_EQ(m.analyzer.GetLock(), pluginLock);
  EXPECT_EQ(m.analyzer.SampleRate(), 96000.0);
  EXPECT_GT(m.analyzer.FFTSize(), 0);
  // The meters are the exception here: they share the editor's lock, while the analyzer, the
  // detectors and the shapes take the plugin's lock.
  EXPECT_EQ(m.meters.GetLock(), &m.GetEditorLock());
  EXPECT_EQ(m.meters.GetSampleRate(), 96000.0);
  EXPECT_EQ(m.meters.GetDisplayedChannels(), 2);

  EXPECT_EQ(m.equalizer.channelModeFlag, 3);
  EXPECT_TRUE(m.equalizer.viewDirty.load());
  EXPECT_EQ(m.equalizer.sampleRate, 96000.0);
  EXPECT_EQ(m.equalizer.channelCount, 2);
  EXPECT_EQ(m.equalizer.channelStates.Count(), 2);
  EXPECT_EQ(m.equalizer.saturatorStates.Count(), 2);
}

TEST_F(YFXMultiFollowerCompressorSetupTest, ARateBelowOneLeavesTheAnalyzerAsItWas) {
  SetUpFor(2, 48000.0);
  Module& m = *module;
  // The size and the coefficient are noted after a valid set-up, so the second one can be compared
  // with a known good design.
  const int32_t fftSize = m.analyzer.FFTSize();
  const double b0 = m.dcBlocker.B0;
  SetUpFor(2, 0.5);
  EXPECT_EQ(m.analyzer.SampleRate(), 48000.0);
  EXPECT_EQ(m.analyzer.FFTSize(), fftSize);
  // The equalizer, the meters and the side-chain filters still receive 0.5 as it is. The analyzer
  // and the DC blocker are the ones that hold on to 48000.
  EXPECT_EQ(m.equalizer.sampleRate, 0.5);
  EXPECT_EQ(m.meters.GetSampleRate(), 0.5);
  EXPECT_EQ(m.detector.SideChain.SampleRate, 0.5);
  for (const YSideChainFilter& preprocessor : m.preprocessors) EXPECT_EQ(preprocessor.SampleRate, 0.5);
  // No design at a rate below 1: the last good one stays, as the side-chain filters keep theirs.
  EXPECT_EQ(m.dcBlocker.SampleRate, 48000.0);
  EXPECT_EQ(m.dcBlocker.B0, b0);
  ExpectStores(2, 2);
}

TEST_F(YFXMultiFollowerCompressorSetupTest, MonoAndStereoSetUpsAllocateNothingForTheStores) {
  for (const int32_t channels : {1, 2}) {
    SCOPED_TRACE(channels);
    SetUpFor(channels);
    // The first call is left out of the count, as it may change sizes. The count spans the
    // complete second set-up, so an allocation in any member would fail this, not just one in the
    // stores.
    EXPECT_EQ(test_support::CountAllocations([&] { SetUpFor(channels); }), 0);
    ExpectStores(channels, channels);
  }
}

TEST_F(YFXMultiFollowerCompressorSetupTest, AFailedGrowthLeavesNoStoreHalfSized) {
  SetUpFor(2);
  bool done = false;
  // Each round lets the failure come one allocation later, until a set-up runs to its end. A round
  // starts from whatever the one before left behind, so retries after a failure are covered too.
  for (int64_t n = 0; !done; ++n) {
    ASSERT_LT(n, 100000);
    test_support::FailAllocationAfter(n);
    try {
      SetUpFor(5);
      done = true;
    } catch (const std::bad_alloc&) {
    }
    // The failure is switched off before anything is checked, because building the store names and
    // messages may itself allocate.
    test_support::FailAllocationAfter(-1);
    // Either every store has all five records or none has any.
    const int32_t expected = module->detectorStates.Count();
    // Five is possible after a failure too, when the allocation that failed came after the stores
    // had grown.
    EXPECT_TRUE(expected == 0 || expected == 5) << n;
    ForEachStore([&](const std::string& name, int32_t count, int32_t capacity, bool) {
      EXPECT_EQ(count, expected) << name << " after " << n;
      EXPECT_EQ(capacity, expected == 0 ? 0 : 8) << name << " after " << n;
    });
  }
  ExpectStores(5, 8);
}

TEST_F(YFXMultiFollowerCompressorSetupTest, TheCoreSetUpRunsIt) {
  // The host's values are set here and Setup() does the rest, so this covers the path that
  // SetUpFor() bypasses.
  module->hostSampleRate = 44100.0;
  module->hostChannels = 1;
  ASSERT_TRUE(module->Setup());
  // Passing the count as the capacity fits here because one channel has capacity 1. With three
  // channels it would not, as the capacity would be 4.
  ExpectStores(module->processedChannels, module->processedChannels);
  EXPECT_EQ(module->processedChannels, 1);
  EXPECT_EQ(module->dcBlocker.SampleRate, 44100.0);
  EXPECT_EQ(module->analyzer.SampleRate(), 44100.0);
}

}  // namespace
