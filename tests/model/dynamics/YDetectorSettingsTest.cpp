// The detector settings: the defaults and the two name tables of the modes.
#include "model/dynamics/YDetectorSettings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/text/YString.h"

// ---- Detector settings ------------------------------------------------------------------------------------

TEST(YDetectorSettingsTest, SetDefaultsWritesEveryFieldButTheSampleRate) {
  YDetectorSettings s;
  // A field that SetDefaults skipped would keep this byte pattern and fail its expectation below.
  // SampleRate gets a real value after the fill, because the call has to leave it as it was.
  std::memset(static_cast<void*>(&s), 0x5A, sizeof s);  // anything but the defaults
  s.SampleRate = 44100.0;
  s.SetDefaults();
  EXPECT_EQ(s.SampleRate, 44100.0);
  EXPECT_EQ(s.Attack, 0.001);
  EXPECT_EQ(s.LevelFloor, 0.0);
  EXPECT_EQ(s.Release, 0.01);
  EXPECT_EQ(s.ReleaseMin, 0.0);
  EXPECT_EQ(s.AutoReleaseSpeed, 0.1);
  EXPECT_EQ(s.Threshold, 0.3);
  EXPECT_EQ(s.RMSLength, 0.0);
  EXPECT_EQ(s.PeakHold, 0.0);
  EXPECT_TRUE(s.TrueRMS);
  EXPECT_TRUE(s.TrueHold);
  EXPECT_FALSE(s.LimitLevel);
  EXPECT_EQ(s.ReleaseTimeMode, 0);
  EXPECT_EQ(s.AttackMode, 3);
  EXPECT_EQ(s.ReleaseMode, 3);
  // The default indices are checked as texts too: 0 has to read "Manual" and 3 "Fast", so a
  // reordered table shows up here.
  EXPECT_STREQ(YDetectorSettings::ReleaseTimeModeNames().Key(s.ReleaseTimeMode), "Manual");
  EXPECT_STREQ(YDetectorSettings::CurveNames().Key(s.AttackMode), "Fast");
}

// The settings hold a mode as an index into its table, so the position of each text matters.
// Key(i) gives the text, and for the release time modes Find has to lead back from it to i.
TEST(YDetectorSettingsTest, NameTablesHoldTheStoredTexts) {
  const std::vector<std::string> releaseTimeModes{"Manual", "Automatic", "Automatic fast", "Linear 1", "Linear 2", "Opto"};
  const std::vector<std::string> curves{"Slowest", "Slow",    "Medium", "Fast",
                                        "Fastest", "Extreme", "Custom", "Custom (logarithmic)"};
  const auto& modes = YDetectorSettings::ReleaseTimeModeNames();
  ASSERT_EQ(modes.Count(), 6);
  for (int32_t i = 0; i < 6; ++i) {
    EXPECT_EQ(modes.Key(i), releaseTimeModes[static_cast<size_t>(i)]);
    EXPECT_EQ(modes.Find(YString(modes.Key(i))), i);
  }
  const auto& names = YDetectorSettings::CurveNames();
  ASSERT_EQ(names.Count(), 8);
  for (int32_t i = 0; i < 8; ++i) EXPECT_EQ(names.Key(i), curves[static_cast<size_t>(i)]);
  // The last enumerators have to match the last table positions: 7 of eight curve names, 5 of six
  // release time modes.
  EXPECT_EQ(static_cast<int32_t>(YDetectorCurve::CustomLogarithmic), 7);
  EXPECT_EQ(static_cast<int32_t>(YReleaseTimeMode::Opto), 5);
}
