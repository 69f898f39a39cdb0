// The dynamic equalizer engine's bands: the default band sets by count, the refused counts, and the
// band parameters kept off deleted bands.
#include <gtest/gtest.h>

#include <cmath>

#include "core/system/YException.h"
#include "model/YModelTestSupport.h"
#include "model/equalizer/YDynamicBandEqualizer.h"

namespace {

class YDynamicBandEqualizerBandsTest : public model_test::YSystemTest {
 protected:
  // SetBandCount reads the wanted number from bandCount, so the field is written first. Without
  // force, an unchanged count keeps the bands as they are.
  void Count(int32_t n, bool force = false) {
    eq.bandCount = n;
    eq.SetBandCount(force);
  }
  // X holds the base-10 logarithm of the frequency: 4.0 is 10000 Hz.
  double Hz(int32_t i) const { return std::pow(10.0, eq.bands[i].X); }

  YDynamicBandEqualizer eq;
};

TEST_F(YDynamicBandEqualizerBandsTest, ThreeBandsGetTheHandSetAndKeepTheirOtherFields) {
  Count(3);
  const struct {
    double x, y;
    int32_t type;
  } cases[] = {{2.3010299956639813, -3.0, 4}, {3.1505149978319906, 3.0, 0}, {4.0, -3.0, 5}};
  // The three positions are 200 Hz, 1414.21 Hz and 10000 Hz; the middle one lies halfway between
  // the others on the logarithmic scale.
  for (int32_t i = 0; i < 3; ++i) {
    const YEqualizerBand& b = eq.bands[i];
    EXPECT_DOUBLE_EQ(b.X, cases[i].x) << i;
    EXPECT_EQ(b.Y, cases[i].y) << i;
    EXPECT_EQ(b.Type, cases[i].type) << i;
    EXPECT_EQ(b.Q, 0.9) << i;
    EXPECT_FALSE(b.Enabled) << i;
    EXPECT_EQ(b.Order, 5) << i;
    EXPECT_EQ(b.AppliedX, b.X) << i;
    EXPECT_EQ(b.AppliedQ, 0.9) << i;
  }
  EXPECT_NEAR(Hz(1), 1414.21, 0.01);
  // A forced set-up of three changes only the named fields.
  eq.bands[1].Order = 7;
  eq.bands[1].HarmonicsDepth = 0.5;
  eq.bands[1].Enabled = true;
  // The count is already 3, so only force makes the set-up run again. It switches the band off but
  // leaves order and harmonics depth alone.
  Count(3, true);
  EXPECT_EQ(eq.bands[1].Order, 7);
  EXPECT_EQ(eq.bands[1].HarmonicsDepth, 0.5);
  EXPECT_FALSE(eq.bands[1].Enabled);
}

TEST_F(YDynamicBandEqualizerBandsTest, OtherCountsSpreadOverTheAudibleRange) {
  // Band j sits at 20 Hz times 10 to the power 3 (j + 1) / (n + 1). Two bands split the three
  // decades into thirds, giving 200 and 2000 Hz; a single one lands in the middle at 632.456 Hz.
  // The enabled band has index n / 2, rounded down.
  const struct {
    int32_t n;
    double hz[5];
    int32_t on;
  } cases[] = {
      {1, {632.456}, 0},
      {2, {200.0, 2000.0}, 1},
      {5, {63.2456, 200.0, 632.456, 2000.0, 6324.56}, 2},
  };
  for (const auto& c : cases) {
    YDynamicBandEqualizer engine;
    engine.bandCount = c.n;
    engine.SetBandCount(false);
    ASSERT_EQ(engine.bands.Count(), c.n);
    for (int32_t j = 0; j < c.n; ++j) {
      const YEqualizerBand& b = engine.bands[j];
      EXPECT_NEAR(std::pow(10.0, b.X), c.hz[j], c.hz[j] * 1e-5) << c.n << " " << j;
      EXPECT_EQ(b.Y, 0.0);
      EXPECT_EQ(b.Enabled, j == c.on) << c.n << " " << j;
      EXPECT_EQ(b.Q, YEqualizerBand::kDefaultQ);
      // The last band is tested before the first, so a single band gets type 5 and not 4.
      const int32_t type = j == c.n - 1 ? 5 : j == 0 ? 4 : 0;
      EXPECT_EQ(b.Type, type) << c.n << " " << j;
      EXPECT_EQ(b.AppliedX, b.X);
    }
  }
}

TEST_F(YDynamicBandEqualizerBandsTest, CountChangesResetAndAnUnchangedCountKeepsEverything) {
  Count(4);
  eq.bands[3].Y = 5.0;
  Count(3);
  ASSERT_EQ(eq.bands.Count(), 3);
  EXPECT_EQ(eq.bands[2].X, 4.0);
  Count(4);
  ASSERT_EQ(eq.bands.Count(), 4);
  EXPECT_EQ(eq.bands[0].Q, YEqualizerBand::kDefaultQ);  // the hand set's 0.9 reset
  EXPECT_TRUE(eq.bands[2].Enabled);

  eq.bands[1].Y = 6.0;
  eq.bands[1].Order = 2;
  eq.bands[1].Dynamics.Depth = -4.0;
  // Same count and no force: the edited settings survive, and the call still takes them over into
  // the Applied fields.
  Count(4);
  EXPECT_EQ(eq.bands[1].Y, 6.0);
  EXPECT_EQ(eq.bands[1].Order, 2);
  EXPECT_EQ(eq.bands[1].AppliedY, 6.0);
  EXPECT_EQ(eq.bands[1].AppliedDepth, -4.0);
}

TEST_F(YDynamicBandEqualizerBandsTest, CountsOutsideTheRangeAreRefused) {
  Count(2);
  eq.bands[0].Y = 1.0;
  // The accepted range is 1 to 32. Force does not get around it, and a refused count leaves the
  // existing bands untouched.
  for (int32_t n : {0, -1, 33}) {
    eq.bandCount = n;
    try {
      eq.SetBandCount(true);
      ADD_FAILURE() << n;
    } catch (const YException& e) {
      EXPECT_EQ(e.GetMessage(), YString("Invalid band count.")) << n;
      EXPECT_EQ(e.GetCode(), 0);
    }
    EXPECT_EQ(eq.bands.Count(), 2);
    EXPECT_EQ(eq.bands[0].Y, 1.0);
  }
  Count(32);
  EXPECT_EQ(eq.bands.Count(), 32);
}

TEST_F(YDynamicBandEqualizerBandsTest, ParametersOfDeletedBandsWriteNowhere) {
  Count(5);
  eq.bandParameters.CreateBandParameters(eq, YString());
  eq.bandParameters.BindBands();
  ASSERT_EQ(eq.bandParameters.Set(4).GetBand(), &eq.bands[4]);
  // Deleting bands must clear the pointers of parameter sets 3 and 4, or the gain change below
  // would write into a deleted band.
  Count(3);
  EXPECT_EQ(eq.bandParameters.Set(3).GetBand(), nullptr);
  EXPECT_EQ(eq.bandParameters.Set(4).GetBand(), nullptr);
  eq.bandParameters.Set(3).Gain.SetNormalized(1.0);  // a host change: no band hears it
  for (int32_t i = 0; i < 3; ++i) EXPECT_NE(eq.bands[i].Y, 24.0) << i;
  EXPECT_EQ(eq.bandParameters.Set(0).GetBand(), &eq.bands[0]);

  Count(7);
  // Growing again binds all five sets to the new bands without another call to BindBands.
  for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(eq.bandParameters.Set(i).GetBand(), &eq.bands[i]) << i;
  EXPECT_EQ(eq.bandParameters.Count(), 5);  // bands 6 and 7 have no parameters
}

}  // namespace
