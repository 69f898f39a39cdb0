// The analog crossover: band sums and limit levels from the sections' responses in double precision,
// the band run against a double-precision reference on every tier, and the state layout.
#include "dsp/filters/YIIRCrossover.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "core/system/YException.h"
#include "dsp/YAllocationProbe.h"
#include "dsp/YTierTestSupport.h"
#include "dsp/filters/YButterworth.h"

namespace {

using Complex = std::complex<double>;

// The response is read off the same five coefficients the recursion runs on. C1 and C2 are added
// in the recursion, so they enter the denominator with a minus sign. A design with the opposite
// feedback sign would give a wrong curve here.
Complex SectionAt(const YFilterSection& s, double frequency) {
  const Complex z1 = std::polar(1.0, -2.0 * std::numbers::pi * frequency / s.SampleRate);
  const Complex z2 = z1 * z1;
  return (s.B0 + s.B1 * z1 + s.B2 * z2) / (1.0 - s.C1 * z1 - s.C2 * z2);
}

// Sections in a chain run in series, so their responses multiply. An empty chain leaves h at 1,
// which is a plain pass-through.
Complex ChainAt(const YFilterChain& chain, double frequency) {
  Complex h = 1.0;
  for (int32_t k = 0; k < chain.SectionCount; ++k) h *= SectionAt(chain.Sections[k], frequency);
  return h;
}

// The band definition, written out from the chains: what each band's signal is.
Complex BandAt(const YIIRCrossover& x, int32_t b, double frequency, bool withAllPass = true) {
  const int32_t n = x.BandCount();
  Complex h = 1.0;
  // At slopes 0 and 1 the split is a cascade: each band takes what the high passes before it leave
  // over. With three bands that is L0, H0 L1 and H0 H1, which add up to 1 whenever each pair L + H
  // is 1.
  if (x.Slope() <= 1) {
    for (int32_t i = 0; i < b; ++i) h *= ChainAt(x.HighPass(i), frequency);
    if (b < n - 1) h *= ChainAt(x.LowPass(b), frequency);
    return h;
  }
  // From slope 3 on, each low and high pass is applied twice, so a Butterworth pass at 0.7071 on
  // its limit becomes 0.5. The all-pass stays outside this loop and is applied once.
  const int32_t passes = x.Slope() >= 3 ? 2 : 1;
  if (withAllPass) {
    // Band b gets the all-pass of every limit below its own high pass, to match the phase that L +
    // H gives the lower bands there. With three bands the sum is (L0 + H0) L1 + A0 H1, so only
    // band 2 needs A0.
    for (int32_t i = 0; i + 2 <= b; ++i) h *= ChainAt(x.AllPass(i), frequency);
  }
  for (int32_t p = 0; p < passes; ++p) {
    if (b >= 1) h *= ChainAt(x.HighPass(b - 1), frequency);
    // Each limit from b upwards also low-passes the band, not just its own upper limit. The last
    // band has b = n - 1, so the loop does not run.
    for (int32_t l = b; l <= n - 2; ++l) h *= ChainAt(x.LowPass(l), frequency);
  }
  // At slope 2 neighbouring bands are in opposite phase at their limit, each at half level.
  // Without the flip of bands 1, 3 and so on they would cancel there instead of adding to 1.
  if (x.Slope() == 2 && b % 2 == 1) h = -h;
  return h;
}

// The largest |20 log10 |sum of bands|| over 20 Hz - 20 kHz.
double WorstSumDb(const YIIRCrossover& x) {
  double worst = 0.0;
  for (int i = 0; i <= 600; ++i) {
    // The 601 points are spaced evenly in log frequency: i = 0 gives 20 Hz, 300 gives about 632 Hz
    // and 600 gives 20 kHz.
    const double f = 20.0 * std::pow(1000.0, i / 600.0);
    Complex sum = 0.0;
    for (int32_t b = 0; b < x.BandCount(); ++b) sum += BandAt(x, b, f);
    // Only the magnitude of the sum is judged, so a sum that is an all-pass still counts as flat.
    // The fabs makes dips count as much as peaks.
    worst = std::max(worst, std::fabs(20.0 * std::log10(std::abs(sum))));
  }
  return worst;
}

// The band count is one more than the number of limits, so {200, 2000} designs three bands.
YIIRCrossover Designed(const std::vector<double>& limits, int32_t slope, double rate = 48000.0) {
  YIIRCrossover x;
  x.Design(static_cast<int32_t>(limits.size()) + 1, limits.data(), rate, slope);
  return x;
}

// These give two, three and five bands, so the tests cover a lone split, one middle band and
// several of them.
const std::vector<std::vector<double>> kLimitSets = {{1000.0}, {200.0, 2000.0}, {100.0, 500.0, 2000.0, 8000.0}};

// The reference band run: the sections of the band in order, in double precision.
std::vector<double> ReferenceImpulse(const YIIRCrossover& x, int32_t b, int32_t length) {
  std::vector<const YFilterSection*> list;
  const int32_t passes = x.Slope() >= 3 ? 2 : 1;
  // The list holds pointers into the crossover's own sections, which stay valid because x is not
  // redesigned while the list is in use. A chain is repeated as a whole, not section by section.
  auto add = [&](const YFilterChain& chain) {
    for (int32_t p = 0; p < passes; ++p) {
      for (int32_t k = 0; k < chain.SectionCount; ++k) list.push_back(&chain.Sections[k]);
    }
  };
  if (x.Slope() <= 1) {
    for (int32_t i = 0; i < b; ++i) add(x.HighPass(i));
    if (b < x.BandCount() - 1) add(x.LowPass(b));
  } else {
    // The all-passes of BandAt are left out on purpose. RunBand is compared with this list, so the
    // band run is expected to leave them out as well.
    if (b >= 1) add(x.HighPass(b - 1));
    for (int32_t l = b; l <= x.BandCount() - 2; ++l) add(x.LowPass(l));
  }
  std::vector<double> signal(static_cast<size_t>(length), 0.0);
  signal[0] = 1.0;
  // Each section filters the whole signal in place and so feeds the next one. Its four memories
  // start at zero for every section.
  for (const YFilterSection* s : list) {
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (double& v : signal) {
      const double y = s->B0 * v + s->B1 * x1 + s->B2 * x2 + s->C1 * y1 + s->C2 * y2;
      x2 = x1;
      // The input must be saved before v is overwritten with y, otherwise the next sample would
      // see the output as its past input.
      x1 = v;
      y2 = y1;
      y1 = y;
      v = y;
    }
  }
  if (x.Slope() == 2 && b % 2 == 1) {
    for (double& v : signal) v = -v;
  }
  return signal;
}

}  // namespace

// ---- Design ------------------------------------------------------------------------------------

struct SumCase {
  int32_t slope;
  double tolerance;  // dB, for every limit set
};

TEST(YIIRCrossoverTest, BandsSumToTheInputForEverySlope) {
  // Slope 2 is missing because its sum is not flat to this degree with more than two bands; the
  // next test gives it its own bounds.
  const SumCase cases[] = {{0, 1e-12}, {1, 1e-12}, {3, 1e-9}, {4, 1e-9}, {5, 1e-9}, {6, 1e-9}, {7, 1e-9}};
  for (const SumCase& c : cases) {
    for (const std::vector<double>& limits : kLimitSets) {
      EXPECT_LT(WorstSumDb(Designed(limits, c.slope)), c.tolerance) << "slope " << c.slope << ", " << limits.size() + 1
                                                                    << " bands";
    }
  }
}

TEST(YIIRCrossoverTest, SecondOrderSlopeSumsFlatOnlyForTwoBands) {
  EXPECT_LT(WorstSumDb(Designed({1000.0}, 2)), 1e-12);
  EXPECT_LT(WorstSumDb(Designed({100.0, 500.0, 2000.0, 8000.0}, 2)), 6e-5);
  // Limits close together show that the first-order all-pass is not the phase of L - H.
  EXPECT_NEAR(WorstSumDb(Designed({1000.0, 5000.0, 10000.0, 15000.0}, 2, 44100.0)), 0.0973, 0.001);
}

TEST(YIIRCrossoverTest, TwoBandsMeetAtTheLimit) {
  for (int32_t slope = 0; slope < YIIRCrossover::kSlopeCount; ++slope) {
    if (slope == 1) continue;  // the pole-zero pair is not symmetric about its limit
    const YIIRCrossover x = Designed({1000.0}, slope);
    // First-order bands meet at 0.7071, which is -3.01 dB. The others meet at 0.5, which is -6.02
    // dB: from slope 3 on through the squared pass, at slope 2 in a single pass.
    const double expected = slope == 0 ? -3.0103 : -6.0206;
    for (int32_t b = 0; b < 2; ++b) {
      EXPECT_NEAR(20.0 * std::log10(std::abs(BandAt(x, b, 1000.0))), expected, 1e-4) << slope << " band " << b;
    }
  }
}

TEST(YIIRCrossoverTest, ChainsFollowTheSlope) {
  const YIIRCrossover x3 = Designed({1000.0}, 3);
  EXPECT_EQ(x3.HighPass(0).SectionCount, 1);
  EXPECT_NEAR(x3.HighPass(0).Sections[0].Q, 0.707107, 1e-6);
  EXPECT_EQ(x3.HighPass(0).Sections[0].Type, static_cast<int32_t>(YFilterType::HighPass));
  EXPECT_EQ(x3.AllPass(0).Sections[0].Type, static_cast<int32_t>(YFilterType::AllPass));

  const YIIRCrossover x7 = Designed({200.0, 2000.0}, 7);
  for (int32_t i = 0; i < 2; ++i) {
    EXPECT_EQ(x7.LowPass(i).SectionCount, YFilterChain::kMaxSections);
    EXPECT_EQ(x7.AllPass(i).SectionCount, YFilterChain::kMaxSections);
    for (int32_t k = 0; k < YFilterChain::kMaxSections; ++k) {
      // Exact equality holds the chain to the Q values of ButterworthSections themselves, in the
      // same order, with no rounding in between.
      EXPECT_EQ(x7.LowPass(i).Sections[k].Q, ButterworthSections(4).Q[k]);
    }
  }

  const YIIRCrossover x0 = Designed({1000.0}, 0);
  // Slopes 0 and 1 need no phase matching, and BandAt never reads the all-pass for them.
  EXPECT_EQ(x0.AllPass(0).SectionCount, 0);
  EXPECT_EQ(x0.LowPass(0).Sections[0].Type, static_cast<int32_t>(YFilterType::FirstOrderLowPass));
  const YIIRCrossover x1 = Designed({1000.0}, 1);
  EXPECT_EQ(x1.HighPass(0).Sections[0].Type, static_cast<int32_t>(YFilterType::OnePoleZeroHighPass));
  const YIIRCrossover x2 = Designed({1000.0}, 2);
  EXPECT_EQ(x2.AllPass(0).Sections[0].Type, static_cast<int32_t>(YFilterType::OnePoleAllPass));
}

TEST(YIIRCrossoverTest, RedesignResizesAndClearLeavesNoBands) {
  YIIRCrossover x;
  const double limits[] = {100.0, 500.0, 2000.0, 8000.0, 12000.0};
  x.Design(6, limits, 48000.0, 4);
  EXPECT_EQ(x.BandCount(), 6);
  EXPECT_EQ(x.HighPass(4).Sections[0].Frequency, 12000.0);
  // Going from six bands to two reads only the first entry of the same array, 100 Hz. The flat sum
  // below would fail if chains of the larger design still took part.
  x.Design(2, limits, 48000.0, 2);
  EXPECT_EQ(x.BandCount(), 2);
  EXPECT_EQ(x.Slope(), 2);
  EXPECT_LT(WorstSumDb(x), 1e-10);  // 100 Hz: the low limit costs a few digits
  x.Clear(true);
  EXPECT_EQ(x.BandCount(), 0);
}

TEST(YIIRCrossoverTest, BadArgumentsThrowAndKeepTheDesign) {
  YIIRCrossover x;
  const double limits[] = {1000.0, std::nan("")};
  // Two bands read a single limit, so the NaN in second place does no harm here. It is reached
  // only by the three-band call below.
  x.Design(2, limits, 48000.0, 3);
  const double bad[] = {-1.0};
  EXPECT_THROW(x.Design(2, bad, 48000.0, 3), YException);
  EXPECT_THROW(x.Design(3, limits, 48000.0, 3), YException);  // a NaN limit
  EXPECT_THROW(x.Design(2, limits, 48000.0, 8), YException);
  EXPECT_THROW(x.Design(0, limits, 48000.0, 3), YException);
  EXPECT_THROW(x.Design(YIIRCrossover::kMaxBands + 1, limits, 48000.0, 3), YException);
  EXPECT_THROW(x.Design(2, limits, 0.0, 3), YException);
  // Every rejected call must leave the earlier design as it was, both the band count and the
  // coefficients.
  EXPECT_EQ(x.BandCount(), 2);
  EXPECT_EQ(x.LowPass(0).Sections[0].Frequency, 1000.0);
}

// ---- State -------------------------------------------------------------------------------------

TEST(YIIRCrossoverStateTest, PrepareLaysOutZeroedRecordsOnlyForANewCount) {
  YIIRCrossoverState state;
  state.Prepare(3);
  // The counts checked in this test are four times the square of the band count: 4 x 9 = 36, 4 x
  // 36 = 144 and 4 x 49 = 196.
  EXPECT_EQ(state.RecordCount(), 36);
  // Marks the last of the 36 records, so that a later clearing or keeping of the memories can be
  // seen.
  state.Record(35).Sections[4].Y1 = 1.5;
  state.Prepare(3);
  EXPECT_EQ(state.Record(35).Sections[4].Y1, 1.5);  // the same count keeps the memories
  state.Prepare(6);
  EXPECT_EQ(state.RecordCount(), 144);
  EXPECT_FALSE(state.UsesHeap());
  // Record 35 is still within the 144 records, so this loop would find the 1.5 if the new layout
  // had kept old memories.
  for (int32_t i = 0; i < state.RecordCount(); ++i) ASSERT_EQ(state.Record(i).Sections[4].Y1, 0.0) << i;
  state.Prepare(7);
  EXPECT_EQ(state.RecordCount(), 196);
  // Six bands still fit in the state's own storage and seven do not. Going back to two must leave
  // the heap again.
  EXPECT_TRUE(state.UsesHeap());
  state.Record(195).Sections[0].X2 = 2.0;
  state.Prepare(2);
  EXPECT_FALSE(state.UsesHeap());
  EXPECT_EQ(state.PreparedBandCount(), 2);
  state.Prepare(0);
  EXPECT_EQ(state.PreparedBandCount(), 0);
}

TEST(YIIRCrossoverStateTest, RunAndRedesignAtAnUnchangedCountAllocateNothing) {
  YIIRCrossover x = Designed({200.0, 2000.0, 8000.0}, 7);
  YIIRCrossoverState state;
  std::vector<float> block(512, 0.25f);
  x.RunBand(state, 1, block.data(), block.data(), 512);  // lays the records out
  const double moved[] = {250.0, 2500.0, 9000.0};
  // The probe is made after the vectors, the design and the first run, so their allocations are
  // not counted.
  YAllocationProbe probe;
  for (int32_t b = 0; b < 4; ++b) x.RunBand(state, b, block.data(), block.data(), 512);
  state.Prepare(4);
  x.Design(4, moved, 48000.0, 7);  // the rebuild of a moved limit, on the audio thread
  x.RunBand(state, 2, block.data(), block.data(), 512);
  EXPECT_EQ(probe.Allocations(), 0);
  EXPECT_EQ(state.PreparedBandCount(), 4);
}

// ---- Band run on every tier ----------------------------------------------------------------------

class YIIRCrossoverTierTest : public YTierTest {};

TEST_P(YIIRCrossoverTierTest, RunBandMatchesTheBandDefinition) {
  constexpr int32_t kLength = 700;  // odd tails past every vector body
  for (int32_t slope = 0; slope < YIIRCrossover::kSlopeCount; ++slope) {
    for (const std::vector<double>& limits : kLimitSets) {
      YIIRCrossover x = Designed(limits, slope);
      // One state serves all the bands, yet each band is compared with a response from silence.
      // This holds only if running one band leaves the memories of the others untouched.
      YIIRCrossoverState state;
      for (int32_t b = 0; b < x.BandCount(); ++b) {
        std::vector<float> impulse(kLength, 0.0f);
        impulse[0] = 1.0f;
        x.RunBand(state, b, impulse.data(), impulse.data(), kLength);
        const std::vector<double> expected = ReferenceImpulse(x, b, kLength);
        double peak = 0.0;
        for (double v : expected) peak = std::max(peak, std::fabs(v));
        for (int32_t i = 0; i < kLength; ++i) {
          // The tolerance scales with the band's peak, because a low band spreads its impulse
          // thinly. A peak of 0.01 allows an error of only 1e-8, where a fixed 1e-6 would hide a
          // lot.
          ASSERT_NEAR(impulse[i], expected[i], 1e-6 * peak)
              << "slope " << slope << ", band " << b << " of " << x.BandCount() << ", sample " << i;
        }
      }
    }
  }
}

TEST_P(YIIRCrossoverTierTest, FirstOrderBandsAddUpToTheInput) {
  YIIRCrossover x = Designed({1000.0}, 0);
  YIIRCrossoverState state;
  const int32_t n = 300;
  std::vector<float> in(n), low(n), high(n);
  // Two sines at about 2.8 kHz and 22.2 kHz for a 48 kHz rate.
  for (int32_t i = 0; i < n; ++i) in[i] = static_cast<float>(std::sin(0.37 * i) + 0.25 * std::cos(2.9 * i));
  x.RunBand(state, 0, in.data(), low.data(), n);
  x.RunBand(state, 1, in.data(), high.data(), n);
  // This compares samples, not magnitudes, so the two bands must add up with no delay and no phase
  // shift.
  for (int32_t i = 0; i < n; ++i) ASSERT_NEAR(low[i] + high[i], in[i], 1e-6) << i;
}

TEST_P(YIIRCrossoverTierTest, RunBandNegatesOddBandsAtTheSecondOrderSlope) {
  YIIRCrossover x = Designed({1000.0}, 2);
  YIIRCrossoverState state;
  std::vector<float> in(64, 0.0f), out(64);
  in[0] = 1.0f;
  x.RunBand(state, 1, in.data(), out.data(), 64);
  const std::vector<double> expected = ReferenceImpulse(x, 1, 64);
  // The sign is checked by itself as well, since a flip missing from both the run and the
  // reference would pass the comparison below.
  EXPECT_LT(out[0], 0.0f);  // the high pass starts positive
  EXPECT_NEAR(out[0], expected[0], 1e-6);
}

TEST_P(YIIRCrossoverTierTest, MiddleOfThreeBandsIsHighThenLowSquared) {
  YIIRCrossover x = Designed({200.0, 2000.0}, 3);
  YIIRCrossoverState state;
  constexpr int32_t kLength = 512;
  std::vector<float> signal(kLength, 0.0f);
  signal[0] = 1.0f;
  x.RunBand(state, 1, signal.data(), signal.data(), kLength);
  // H(0)^2 L(1)^2 written out: one section each, each twice.
  std::vector<double> expected(kLength, 0.0);
  expected[0] = 1.0;
  // The order is spelled out by hand, so this test does not lean on the loops of ReferenceImpulse.
  // Band 1 has no all-pass in the band definition either, so this is its full response.
  const YFilterSection* order[] = {&x.HighPass(0).Sections[0], &x.HighPass(0).Sections[0], &x.LowPass(1).Sections[0],
                                   &x.LowPass(1).Sections[0]};
  for (const YFilterSection* s : order) {
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (double& v : expected) {
      const double y = s->B0 * v + s->B1 * x1 + s->B2 * x2 + s->C1 * y1 + s->C2 * y2;
      x2 = x1, x1 = v, y2 = y1, y1 = y, v = y;
    }
  }
  for (int32_t i = 0; i < kLength; ++i) ASSERT_NEAR(signal[i], expected[i], 1e-6) << i;
  // The run carried the memories: the same state continues the response, not a new impulse.
  std::vector<float> silence(kLength, 0.0f);
  x.RunBand(state, 1, silence.data(), silence.data(), kLength);
  // With silence going in, a nonzero first sample can come only from the memories left by the
  // first 512 samples.
  EXPECT_NE(silence[0], 0.0f);
}

// Runs each TEST_P above once per entry of kTierLevels. The plain TEST cases are not repeated.
INSTANTIATE_TEST_SUITE_P(Tiers, YIIRCrossoverTierTest, testing::ValuesIn(kTierLevels), TierName);
