// The side-chain filter: its designs against directly designed sections, when the low and high pass
// run, the block path stage by stage (on every processor tier) and its bits however the blocks are
// cut, the equalizer stage with its channel memory and parallel sum, scratch memory, the stored
// form, and recovery from a NaN sample.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <vector>

#include "dsp/YTierTestSupport.h"
#include "support/YAllocationCounter.h"
#include "core/settings/YXMLItem.h"
#include "dsp/filters/YAllPassChainPair.h"
#include "dsp/memory/YTempBufferPool.h"
#include "dsp/runtime/YVectorKernelTable.h"
#include "model/YModelTestSupport.h"
#include "model/equalizer/YSideChainFilter.h"

namespace {

using model_test::CompactText;
using model_test::Loading;
using model_test::Parse;
using model_test::Saving;

// Compares exactly, without a tolerance. Both sides come from the same design code with the same
// arguments, so any difference means that an argument differed.
bool SameCoefficients(const YFilterSection& a, const YFilterSection& b) {
  return a.B0 == b.B0 && a.B1 == b.B1 && a.B2 == b.B2 && a.C1 == b.C1 && a.C2 == b.C2;
}

// With B0 = 1 and the other four coefficients 0, the output is the input sample itself and no
// history enters.
bool PassesThrough(const YFilterSection& s) {
  return s.B0 == 1.0 && s.B1 == 0.0 && s.B2 == 0.0 && s.C1 == 0.0 && s.C2 == 0.0;
}

std::vector<float> Sine(int32_t n, double frequency, double rate, float amplitude = 0.5f) {
  std::vector<float> v(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    // The phase is worked out in double from the sample index and not summed up, so long signals
    // do not drift.
    v[static_cast<size_t>(i)] = amplitude * static_cast<float>(std::sin(2.0 * std::numbers::pi * frequency * i / rate));
  }
  return v;
}

// Adds up the free blocks of all size classes. The loop starts at -1 because that is a class index
// too, below the numbered ones.
int32_t FreePoolBlocks() {
  int32_t total = 0;
  for (int32_t c = -1; c < kTempBufferClassCount; ++c) total += GetFreeTempBufferCount(c);
  return total;
}

}  // namespace

// ---- Designs ------------------------------------------------------------------------------------------

TEST(YSideChainFilterTest, PrefiltersAboveHalfTheRatePassUnchanged) {
  const struct {
    int32_t type;
    double frequency, gain, q;
  } rows[4] = {{5, 93.9989, 0.0, 0.273167}, {2, 22.2720, -17.494531, 0.457839}, {0, 1371.2859, -3.0, 2.248291},
               {3, 6396.5235, 13.152, 0.41}};
  // At 12 kHz half the rate is 6000 Hz, which only the last row, at about 6396 Hz, exceeds. At
  // 44.1 kHz all four rows are real filters.
  for (const double rate : {44100.0, 12000.0}) {
    SCOPED_TRACE(rate);
    YSideChainFilter filter;
    filter.SetSampleRate(rate);
    for (int32_t i = 0; i < 4; ++i) {
      // The exact frequency is rebuilt from its base-10 logarithm: exp(1.973123 * 2.302585) is
      // 93.9989. The rounded number in the table is only good for the near check, since the
      // coefficients below must agree to the last bit.
      const double f = std::exp([&] {
        const double logs[4] = {1.973123, 1.347759, 3.137128, 3.805944};
        return logs[i];
      }() * 2.302585092994046);
      EXPECT_NEAR(f, rows[i].frequency, 1e-3);
      if (rate == 12000.0 && i == 3) {
        EXPECT_TRUE(PassesThrough(filter.Prefilters[i]));
        continue;
      }
      YFilterSection direct;
      // Designed at the same rate and from the unrounded frequency, which is what allows the exact
      // comparison.
      direct.Design(rows[i].type, rows[i].gain, f, rate, rows[i].q);
      EXPECT_TRUE(SameCoefficients(filter.Prefilters[i], direct)) << "row " << i;
      EXPECT_FALSE(PassesThrough(filter.Prefilters[i])) << "row " << i;
    }
  }
}

TEST(YSideChainFilterTest, KWeightingAndPhaseSplitDesigns) {
  for (const double rate : {44100.0, 96000.0}) {
    YSideChainFilter filter;
    filter.SetSampleRate(rate);
    YFilterSection shelf, highPass;
    shelf.Design(YFilterType::HighShelf, 4.0, 1501.5, rate, 0.7072);
    highPass.Design(YFilterType::HighPass, 0.0, 38.05, rate, 0.5);
    EXPECT_TRUE(SameCoefficients(filter.KWeighting[0], shelf));
    // A fixed gain on the second section. It scales the three input coefficients and leaves the
    // feedback ones C1 and C2 alone; scaling those as well would move the poles and change the
    // shape of the filter.
    const double trim = 1.0049859725991726;
    EXPECT_EQ(filter.KWeighting[1].B0, highPass.B0 * trim);
    EXPECT_EQ(filter.KWeighting[1].B1, highPass.B1 * trim);
    EXPECT_EQ(filter.KWeighting[1].B2, highPass.B2 * trim);
    EXPECT_EQ(filter.KWeighting[1].C1, highPass.C1);
    EXPECT_EQ(filter.KWeighting[1].C2, highPass.C2);
    // The phase split is the 44100 Hz design of row 0 whatever the rate.
    YFilterSection split[8];
    DesignAllPassChainPair(split, 0);
    for (int32_t i = 0; i < 8; ++i) {
      EXPECT_TRUE(SameCoefficients(filter.PhaseSplit[i], split[i])) << i;
      // The sections keep the rate they were designed for, so this field does not tell the rate at
      // which the filter runs.
      EXPECT_EQ(filter.PhaseSplit[i].SampleRate, 44100.0);
    }
  }
}

TEST(YSideChainFilterTest, LowAndHighPassRunOnlyWhenMovedAndBelowTheLimit) {
  struct Case {
    bool enabled;
    double minF, maxF;
    bool highPass, lowPass;
  };
  // A pass runs when its frequency is at least 1 Hz away from the default: 19999.0 and 21.0 count
  // as moved, 19999.5 and 20.5 do not. The low pass must also lie below 0.499 * 44100 = 22005.9
  // Hz, so 22100 leaves it off. With the switch off neither runs.
  const Case cases[] = {
      {true, 20.0, 19999.5, false, false},  // within 1 Hz of the defaults
      {true, 20.0, 19999.0, false, true},
      {true, 20.0, 22100.0, false, false},  // above 0.499 x 44100
      {true, 20.5, 20000.0, false, false},
      {true, 21.0, 20000.0, true, false},
      {false, 80.0, 5000.0, false, false},
  };
  for (const Case& c : cases) {
    YSideChainFilter filter;
    filter.EnabledSideChain = c.enabled;
    filter.SideChainMinF = c.minF;
    filter.SideChainMaxF = c.maxF;
    filter.SetSampleRate(44100.0);
    EXPECT_EQ(filter.HighPassActive, c.highPass) << c.minF;
    EXPECT_EQ(filter.LowPassActive, c.lowPass) << c.maxF;
    if (c.lowPass) {
      YFilterSection direct;
      // The low pass takes its Q from SideChainResonance and the high pass from SideChainMaxQ, so
      // the two fields are not a pair of limits for one value.
      direct.Design(YFilterType::LowPass, 0.0, c.maxF, 44100.0, filter.SideChainResonance);
      EXPECT_TRUE(SameCoefficients(filter.LowPass, direct));
    }
    if (c.highPass) {
      YFilterSection direct;
      direct.Design(YFilterType::HighPass, 0.0, c.minF, 44100.0, filter.SideChainMaxQ);
      EXPECT_TRUE(SameCoefficients(filter.HighPass, direct));
    }
    // UpdateFilters alone follows a change; the rest of the design stays.
    filter.EnabledSideChain = true;
    filter.SideChainMinF = 100.0;
    filter.UpdateFilters(44100.0);
    // This holds for every case, also for those that started with the switch off or with the high
    // pass at rest.
    EXPECT_TRUE(filter.HighPassActive);
  }
}

TEST(YSideChainFilterTest, ARateBelowOneHertzChangesOnlyTheRate) {
  YSideChainFilter filter;
  filter.EnabledSideChain = true;
  filter.SideChainMinF = 100.0;
  filter.SetSampleRate(44100.0);
  // Copies and not references, because the second SetSampleRate works on the same sections.
  const YFilterSection prefilter = filter.Prefilters[0];
  const YFilterSection highPass = filter.HighPass;
  filter.SetSampleRate(0.5);
  // The rate is recorded even though nothing is designed for it, so the sections still belong to
  // the earlier 44.1 kHz.
  EXPECT_EQ(filter.SampleRate, 0.5);
  EXPECT_TRUE(filter.HighPassActive);
  EXPECT_TRUE(SameCoefficients(filter.Prefilters[0], prefilter));
  EXPECT_TRUE(SameCoefficients(filter.HighPass, highPass));
}

// ---- Processing, on every tier ------------------------------------------------------------------------

class YSideChainFilterTierTest : public YTierTest {};

TEST_P(YSideChainFilterTierTest, DefaultCopiesAndGainScales) {
  YSideChainFilter filter;
  filter.SetSampleRate(48000.0);
  YSideChainChannelState state;
  // Every stage is off at the start, and the filter says so. Process must still deliver the input,
  // since a caller with separate buffers reads the output either way.
  EXPECT_FALSE(filter.IsActive());
  const std::vector<float> in = Sine(100, 440.0, 48000.0);
  // Filled with a value that does not occur in the input, so a sample that was not written would
  // show.
  std::vector<float> out(100, 9.0f);
  filter.Process(state, in.data(), out.data(), 100, true);
  EXPECT_EQ(out, in);
  std::vector<float> same = in;
  filter.Process(state, same.data(), same.data(), 100, true);
  EXPECT_EQ(same, in);

  // A gain other than 1 is enough to make the filter active. Multiplying by 0.5 is exact in float,
  // so the results can be compared for equality.
  filter.SideChainGain = 0.5;
  EXPECT_TRUE(filter.IsActive());
  filter.Process(state, in.data(), out.data(), 100, true);
  for (size_t i = 0; i < in.size(); ++i) EXPECT_EQ(out[i], in[i] * 0.5f) << i;
}

TEST_P(YSideChainFilterTierTest, StagesRunInOrderAgainstTheirSections) {
  // Prefilter, K-weighting, low and high pass in a row equal the same sections run one by one.
  YSideChainFilter filter;
  filter.DynamicsPsychoAcousticPrefiltering = true;
  filter.DynamicsPsychoAcousticPrefilteringITU1770 = true;
  filter.EnabledSideChain = true;
  filter.SideChainMinF = 150.0;
  filter.SideChainMaxF = 5000.0;
  filter.SetSampleRate(48000.0);
  YSideChainChannelState state;
  const std::vector<float> in = Sine(512, 700.0, 48000.0);
  std::vector<float> out(512);
  filter.Process(state, in.data(), out.data(), 512, true);

  // The reference runs in double, one whole section after the other, each starting from an empty
  // history.
  std::vector<double> x(in.begin(), in.end());
  auto run = [&](const YFilterSection& s) {
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (double& v : x) {
      // The feedback terms are added, so C1 and C2 are stored with their sign already turned. Code
      // that takes coefficients from elsewhere must follow this convention.
      const double y = s.B0 * v + s.B1 * x1 + s.B2 * x2 + s.C1 * y1 + s.C2 * y2;
      // The order matters: the older values move on before the newer ones are overwritten, and v
      // is replaced last so that it becomes the input of the next section.
      x2 = x1, x1 = v, y2 = y1, y1 = y, v = y;
    }
  };
  for (const YFilterSection& s : filter.Prefilters) run(s);
  for (const YFilterSection& s : filter.KWeighting) run(s);
  // The low pass comes before the high pass, the reverse of the order in which their limits are
  // set.
  run(filter.LowPass);
  run(filter.HighPass);
  // The tolerance grows with the size of the sample, since the filter hands back floats while the
  // reference stays in double.
  for (size_t i = 0; i < x.size(); ++i) ASSERT_NEAR(out[i], x[i], 2e-5 * (1.0 + std::fabs(x[i]))) << i;
}

// The single sections (low and high pass, the phase split) give the bits of one long block however
// the host cuts its blocks.
TEST_P(YSideChainFilterTierTest, SingleSectionsGiveTheBitsOfOneLongBlock) {
  const struct {
    const char* name;
    bool passes, threePhase;
  } stages[] = {{"low and high pass", true, false}, {"three-phase", false, true}, {"all", true, true}};
  // The sizes of a row are used in turn until 2000 samples are done. {3, 5} gives blocks of 3, 5,
  // 3, 5 and so on, and {511} gives three full blocks and a rest of 467.
  const std::vector<std::vector<int32_t>> cuts = {{1}, {7}, {3, 5}, {511}, {1, 300, 17, 64, 2, 1000}};
  for (const auto& stage : stages) {
    YSideChainFilter filter;
    filter.EnabledSideChain = stage.passes;
    filter.SideChainMinF = 150.0;
    filter.SideChainMaxF = 5000.0;
    filter.ThreePhaseFiltering = stage.threePhase;
    filter.SetSampleRate(48000.0);
    std::vector<float> want = Sine(2000, 700.0, 48000.0);
    const std::vector<float> in = want;
    YSideChainChannelState whole;
    filter.Process(whole, want.data(), want.data(), 2000, true);
    for (const auto& sizes : cuts) {
      // Each way of cutting starts from an empty state, as the long block did. Within one run the
      // state carries over, and that carry is what the test is about.
      YSideChainChannelState state;
      std::vector<float> got = in;
      for (int32_t done = 0, k = 0; done < 2000; ++k) {
        const int32_t n = std::min(sizes[static_cast<size_t>(k) % sizes.size()], 2000 - done);
        filter.Process(state, got.data() + done, got.data() + done, n, true);
        done += n;
      }
      for (size_t i = 0; i < got.size(); ++i) {
        // Equality and not nearness: how the signal is cut must not change a single bit.
        ASSERT_EQ(got[i], want[i]) << stage.name << ", blocks from " << sizes[0] << ", sample " << i;
      }
    }
  }
}

// The single sections keep the block matrix their set-up built; a section without one has its
// matrix computed by the kernel for every group. Both give the same bits at rest, after a move and
// after a move back, in blocks of 1 and of 64 frames.
TEST_P(YSideChainFilterTierTest, PreparedSectionsGiveTheBitsOfSectionsWithoutTheirMatrix) {
  const struct {
    const char* name;
    double minF;
  } designs[] = {{"at rest", 150.0}, {"moved", 90.0}, {"moved back", 150.0}};
  // Both filters get the same settings and the same input throughout. They differ only in whether
  // their sections carry a block matrix.
  YSideChainFilter prepared;
  YSideChainFilter unprepared;
  for (YSideChainFilter* f : {&prepared, &unprepared}) {
    f->EnabledSideChain = true;
    f->SideChainMinF = 150.0;
    f->SideChainMaxF = 5000.0;
    f->ThreePhaseFiltering = true;
    f->SetSampleRate(48000.0);
  }
  // The two states live through all three designs, so the coefficients change while the histories
  // are full.
  YSideChainChannelState kept;
  YSideChainChannelState fresh;
  const std::vector<float> in = Sine(4096, 700.0, 48000.0);
  int32_t done = 0;
  for (const auto& design : designs) {
    for (YSideChainFilter* f : {&prepared, &unprepared}) {
      f->SideChainMinF = design.minF;
      f->UpdateFilters(48000.0);
    }
    // This must follow UpdateFilters, since setting a section up builds its matrix again. Cleared
    // any earlier, both filters would run with a matrix and the comparison would show nothing.
    unprepared.LowPass.HasBlockMatrix = 0;
    unprepared.HighPass.HasBlockMatrix = 0;
    for (YFilterSection& s : unprepared.PhaseSplit) s.HasBlockMatrix = 0;
    // Makes sure that the first filter really has its matrices; without them both sides would take
    // the same way.
    ASSERT_NE(prepared.LowPass.BlockMatrix(), nullptr) << design.name;
    ASSERT_NE(prepared.HighPass.BlockMatrix(), nullptr) << design.name;
    for (const YFilterSection& s : prepared.PhaseSplit) ASSERT_NE(s.BlockMatrix(), nullptr) << design.name;
    // Single frames first, then blocks of 64, then a short rest. One design uses 136 samples, so
    // all three stay well within the 4096 of the input.
    for (const int32_t n : {1, 1, 1, 64, 64, 5}) {
      std::vector<float> want(static_cast<size_t>(n));
      std::vector<float> got(static_cast<size_t>(n));
      unprepared.Process(fresh, in.data() + done, want.data(), n, true);
      prepared.Process(kept, in.data() + done, got.data(), n, true);
      for (int32_t i = 0; i < n; ++i) {
        ASSERT_EQ(got[static_cast<size_t>(i)], want[static_cast<size_t>(i)])
            << design.name << ", block of " << n << ", sample " << done + i;
      }
      done += n;
    }
  }
}

TEST_P(YSideChainFilterTierTest, ThreePhaseNeedsPermissionAndWorksInPlace) {
  YSideChainFilter filter;
  filter.ThreePhaseFiltering = true;
  filter.SetSampleRate(48000.0);
  EXPECT_TRUE(filter.IsActive());
  const std::vector<float> in = Sine(2000, 100.0, 48000.0);
  YSideChainChannelState skipped;
  std::vector<float> out(2000);
  // The last argument forbids the three-phase stage. IsActive does not know of it and still says
  // true, although the block comes out as it went in.
  filter.Process(skipped, in.data(), out.data(), 2000, false);
  EXPECT_EQ(out, in);

  YSideChainChannelState a, b;
  filter.Process(a, in.data(), out.data(), 2000, true);
  std::vector<float> inPlace = in;
  // A second state is needed here, because the first already holds the history of the run before.
  filter.Process(b, inPlace.data(), inPlace.data(), 2000, true);
  EXPECT_EQ(inPlace, out);
  // A smooth envelope input: once settled it stays near the amplitude, rippling little.
  float low = 1.0f, high = 0.0f;
  // The first 1000 samples are left out while the stage settles. The rest covers about two periods
  // of the 100 Hz sine, so an output that still followed the wave would fall to -0.5 and miss the
  // lower bound.
  for (size_t i = 1000; i < out.size(); ++i) low = std::min(low, out[i]), high = std::max(high, out[i]);
  EXPECT_GT(low, 0.3f);
  EXPECT_LT(high, 0.7f);
}

TEST_P(YSideChainFilterTierTest, ThreePhaseScratchComesFromTheStackUpTo1024Samples) {
  YSideChainFilter filter;
  filter.ThreePhaseFiltering = true;
  filter.SetSampleRate(48000.0);
  YSideChainChannelState state;
  // One sample more than the stack limit, so the same buffer serves both sides of it.
  std::vector<float> block = Sine(1025, 300.0, 48000.0);
  const int32_t free = FreePoolBlocks();
  EXPECT_EQ(test_support::CountAllocations([&] { filter.Process(state, block.data(), block.data(), 1024, true); }), 0);
  EXPECT_EQ(FreePoolBlocks(), free);
  // This first longer block may allocate, as the pool may have nothing to offer yet. It is left
  // out of the count; the repeat below must then manage with the blocks that were handed back.
  filter.Process(state, block.data(), block.data(), 1025, true);
  const int32_t after = FreePoolBlocks();
  EXPECT_GE(after, 3);  // three blocks, all back
  EXPECT_EQ(test_support::CountAllocations([&] { filter.Process(state, block.data(), block.data(), 1025, true); }), 0);
  EXPECT_EQ(FreePoolBlocks(), after);
}

TEST_P(YSideChainFilterTierTest, ANaNSampleIsForgottenByTheNextBlock) {
  YSideChainFilter filter;
  filter.DynamicsPsychoAcousticPrefiltering = true;
  filter.DynamicsPsychoAcousticPrefilteringITU1770 = true;
  filter.ThreePhaseFiltering = true;
  filter.EnabledSideChain = true;
  filter.SideChainMinF = 100.0;
  filter.SideChainMaxF = 8000.0;
  filter.SetSampleRate(48000.0);
  YSideChainChannelState state;
  std::vector<float> block = Sine(256, 500.0, 48000.0);
  // All stages are on and the sample lies early in the block, so the NaN passes through the whole
  // chain and into the feedback histories.
  block[10] = std::nanf("");
  filter.Process(state, block.data(), block.data(), 256, true);
  for (int32_t k = 0; k < 3; ++k) {
    block = Sine(256, 500.0, 48000.0);
    // The same state goes on without being cleared. A NaN left in any history would feed itself
    // and spoil every later sample, so finite output means that the filter cleaned the state on
    // its own.
    filter.Process(state, block.data(), block.data(), 256, true);
    for (const float v : block) ASSERT_TRUE(std::isfinite(v)) << "block " << k;
  }
}

// ---- The equalizer stage ---------------------------------------------------------------------------------

class YSideChainFilterEqualizerTest : public model_test::YSystemTest {
 protected:
  void SetUp() override {
    YSystemTest::SetUp();
    filter.Initialize(nullptr);
    filter.SetSampleRate(48000.0);
  }
  YSideChainFilter filter;
};

TEST_F(YSideChainFilterEqualizerTest, TheChannelMemoryComesWithTheFirstEqualizedBlockAndStays) {
  YSideChainChannelState state;
  std::vector<float> block = Sine(128, 1000.0, 48000.0);
  filter.Process(state, block.data(), block.data(), 128, true);
  // With the equalizer switched off, a channel never gets equalizer memory, so code reading the
  // state must expect null here.
  EXPECT_EQ(state.EqualizerState, nullptr);
  filter.SideChainEqEnabled = true;
  filter.Equalizer.bands[3].Y = 12.0;
  // The gain was written straight into the band, past its parameter, so the applied copy still
  // holds the old value until this call.
  filter.Equalizer.TakeOverBandSettings();
  // Process designs the equalizer itself when it finds this flag set, and clears it. No direct
  // call of Update is needed before the block.
  filter.Equalizer.updatePending = true;
  filter.Process(state, block.data(), block.data(), 128, true);
  ASSERT_NE(state.EqualizerState, nullptr);
  EXPECT_FALSE(filter.Equalizer.updatePending.load());
  ASSERT_GE(filter.Equalizer.sectionCount, 1);
  // The state has one history per designed section, so its size has to follow the equalizer before
  // the sections run.
  ASSERT_EQ(state.EqualizerState->Sections.Count(), filter.Equalizer.sectionCount);
  EXPECT_NE(state.EqualizerState->Sections[0].History.Y1, 0.0);
  YEqualizerChannelState* memory = state.EqualizerState;
  filter.ClearState(state);
  // ClearState empties the memory but does not release it, so the pointer stays the same and the
  // next block needs no new one.
  EXPECT_EQ(state.EqualizerState, memory);
  EXPECT_EQ(state.EqualizerState->Sections[0].History.Y1, 0.0);
  EXPECT_EQ(state.EqualizerState->Sections[0].History.X1, 0.0);
}

TEST_F(YSideChainFilterEqualizerTest, AParallelEqualizerSumsItsSections) {
  for (const int32_t mode : {1, 2}) {
    SCOPED_TRACE(mode);
    YSideChainEqualizer& eq = filter.Equalizer;
    // The equalizer is shared by both rounds, so the sections of the first must go before the
    // second adds its own.
    eq.sections.Clear();
    YEqualizerSection& a = eq.sections.Append();
    a.Filter.Design(YFilterType::LowPass, 0.0, 500.0, 48000.0, 0.7);
    a.Channels[0] = a.Channels[1] = true;
    YEqualizerSection& b = eq.sections.Append();
    b.Filter.Design(YFilterType::HighPass, 0.0, 3000.0, 48000.0, 0.7);
    b.Channels[0] = b.Channels[1] = true;
    eq.sectionCount = 2;
    // The sections are placed by hand. A pending update would make Process design them anew from
    // the bands and throw these away.
    eq.updatePending = false;
    eq.parallel = true;
    eq.parallelMode = mode;
    filter.SideChainEqEnabled = true;

    const std::vector<float> in = Sine(300, 1500.0, 48000.0);
    std::vector<float> ra(300), rb(300);
    YFilterState sa, sb;
    // The reference runs each section alone on the untouched input with a state of its own, which
    // is what parallel means here.
    YVectorKernelTable::ProcessFilterSection(&a.Filter, &sa, in.data(), ra.data(), 300);
    YVectorKernelTable::ProcessFilterSection(&b.Filter, &sb, in.data(), rb.data(), 300);
    // In place is the harder case: the second section needs the original input after the first one
    // has already produced its result, so the input must not be overwritten too soon.
    for (const bool inPlace : {false, true}) {
      YSideChainChannelState state;
      std::vector<float> out(300);
      if (inPlace) {
        out = in;
        filter.Process(state, out.data(), out.data(), 300, true);
      } else {
        filter.Process(state, in.data(), out.data(), 300, true);
      }
      for (size_t i = 0; i < in.size(); ++i) {
        const float sum = ra[i] + rb[i];
        // Mode 2 gives the plain sum, mode 1 half of it for these two sections.
        const float expected = mode == 2 ? sum : sum * 0.5f;
        ASSERT_NEAR(out[i], expected, 1e-6f) << "in place " << inPlace << " sample " << i;
      }
    }
  }
}

// ---- The stored form ------------------------------------------------------------------------------------

TEST_F(YSideChainFilterEqualizerTest, SavesOnlyWhatDiffersFromTheDefaults) {
  filter.EnabledSideChain = true;
  filter.SideChainMinF = 80.0;
  std::unique_ptr<YXMLItem> tree = Parse("<F/>");
  filter.Store(Saving(*tree), true);
  EXPECT_EQ(CompactText(*tree, "F"), "<F EnabledSideChain=\"1\" SideChainMinF=\"80\"/>");

  // Without the frequencies the five numbers are neither written nor read.
  filter.SideChainGain = 2.0;
  std::unique_ptr<YXMLItem> bare = Parse("<F/>");
  filter.Store(Saving(*bare), false);
  EXPECT_EQ(CompactText(*bare, "F"), "<F EnabledSideChain=\"1\"/>");
  std::unique_ptr<YXMLItem> numbers = Parse("<F SideChainMinF=\"300\" SideChainGain=\"4\"/>");
  // The tree does contain two of the numbers, so the values 80 and 2 below show that they were
  // passed over and not that they were missing.
  filter.Store(Loading(*numbers), false);
  EXPECT_EQ(filter.SideChainMinF, 80.0);
  EXPECT_EQ(filter.SideChainGain, 2.0);
  EXPECT_FALSE(filter.EnabledSideChain);  // missing means off
  filter.Store(Loading(*numbers), true);
  EXPECT_EQ(filter.SideChainMinF, 300.0);
  // The tree has no upper limit, and with the frequencies included a missing number is read as its
  // default.
  EXPECT_EQ(filter.SideChainMaxF, 20000.0);
  EXPECT_EQ(filter.SideChainGain, 4.0);
}

TEST_F(YSideChainFilterEqualizerTest, TheEqualizerTravelsOnlyWithItsSwitch) {
  // Values that differ from the defaults in the second band, so that both keeping and restoring
  // them can be seen.
  filter.Equalizer.bands[1].Y = 7.0;
  filter.Equalizer.bands[1].Enabled = true;
  // A load without the switch turns the stage off and leaves the bands alone.
  filter.SideChainEqEnabled = true;
  std::unique_ptr<YXMLItem> without = Parse("<F ThreePhaseFiltering=\"1\"><SideChainEq/></F>");
  filter.Store(Loading(*without), true);
  EXPECT_FALSE(filter.SideChainEqEnabled);
  EXPECT_TRUE(filter.ThreePhaseFiltering);
  // The tree even has an empty equalizer item, but without the switch it is not read; reading it
  // would have reset the bands.
  EXPECT_EQ(filter.Equalizer.bands[1].Y, 7.0);
  EXPECT_TRUE(filter.Equalizer.bands[1].Enabled);

  // With it, "SideChainEq" holds the graph, and loading it back restores the band.
  filter.SideChainEqEnabled = true;
  std::unique_ptr<YXMLItem> saved = Parse("<F/>");
  filter.Store(Saving(*saved), true);
  const YXMLItem* eq = saved->FindSubitem(YString::FromStaticText("SideChainEq"));
  ASSERT_NE(eq, nullptr);
  EXPECT_NE(eq->FindSubitem(YString::FromStaticText("Graph")), nullptr);
  // A second filter that never saw the edits, so its band can only get them from the tree. It is
  // initialized first, as the fixture does with its own filter.
  YSideChainFilter other;
  other.Initialize(nullptr);
  other.Store(Loading(*saved), true);
  EXPECT_TRUE(other.SideChainEqEnabled);
  EXPECT_EQ(other.Equalizer.bands[1].Y, 7.0);
  EXPECT_TRUE(other.Equalizer.bands[1].Enabled);
}

// Runs each test of the tier fixture once for every entry of kTierLevels, with TierName supplying
// the suffix of the test's name.
INSTANTIATE_TEST_SUITE_P(Tiers, YSideChainFilterTierTest, ::testing::ValuesIn(kTierLevels), TierName);
