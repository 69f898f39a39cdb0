/*
 * Pins down what a bare analyzer offers its owner: the settings it starts with, when it counts as
 * active, and the owner's control over sources, opacity and lock. Settings are reached through the
 * public settings member, while the second switch and the lock go through setters. No test calls
 * Setup or feeds signal, so what is checked here holds straight after construction.
 */
#include "analysis/spectrum/YSpectrumAnalyzer.h"

#include <gtest/gtest.h>

#include "core/threads/YLock.h"

namespace {

using Settings = YSpectrumAnalyzerSettings;

TEST(YSpectrumAnalyzerTest, FreshAnalyzerHoldsTheDefaultsItsOwnersRelyOn) {
  const YSpectrumAnalyzer analyzer;
  const Settings& s = analyzer.settings;
  EXPECT_DOUBLE_EQ(s.maximumLevel, -40.0);
  EXPECT_DOUBLE_EQ(s.minimumLevel, -120.0);
  EXPECT_DOUBLE_EQ(s.windowParameter, 170.0);
  EXPECT_EQ(s.sourceFlags, 0xd9u);  // neither signal offered
  EXPECT_TRUE(s.normalize);
  EXPECT_EQ(s.alpha, s.defaultAlpha);
  EXPECT_FALSE(s.freeze);
  EXPECT_FALSE(s.enableWhenHidden);
  EXPECT_FALSE(s.sonogramEnabled);
  EXPECT_EQ(s.curveEnabled, (std::array<bool, Settings::kCurveCount>{true, false, false, false}));
  EXPECT_EQ(analyzer.GetLock(), nullptr);
  EXPECT_TRUE(analyzer.IsActive());
}

TEST(YSpectrumAnalyzerTest, CountsAsActiveOnlyWithBothSwitchesOn) {
  struct Case {
    bool enabled;
    bool switchedOn;
    bool active;
  };
  // Activity is the logical AND of both switches; this is the full truth table, with a new
  // analyzer for each row.
  for (const Case c : {Case{true, true, true}, Case{true, false, false}, Case{false, true, false},
                       Case{false, false, false}}) {
    YSpectrumAnalyzer analyzer;
    analyzer.settings.enabled = c.enabled;
    analyzer.SetSwitchedOn(c.switchedOn);
    EXPECT_EQ(analyzer.IsActive(), c.active) << c.enabled << " " << c.switchedOn;
  }
}

TEST(YSpectrumAnalyzerTest, OwnerSetsSourcesOpacityAndLock) {
  YLock lock;
  YSpectrumAnalyzer analyzer;
  // The default flags 0xd9 lack 0x26, the bits 0x02, 0x04 and 0x20; OR-ing in these three flags
  // fills them, giving 0xff.
  analyzer.settings.sourceFlags |= Settings::kInputOffered | Settings::kSideChainOffered | Settings::kSourceMenuFlag20;
  analyzer.settings.source = 3;
  // One call moves both alpha and defaultAlpha, so the two stay equal, as they are at
  // construction.
  analyzer.settings.SetAlpha(0.4f);
  analyzer.SetLock(&lock);
  EXPECT_EQ(analyzer.settings.sourceFlags, 0xffu);
  EXPECT_EQ(analyzer.settings.source, 3);
  EXPECT_FLOAT_EQ(analyzer.settings.alpha, 0.4f);
  EXPECT_FLOAT_EQ(analyzer.settings.defaultAlpha, 0.4f);
  EXPECT_EQ(analyzer.GetLock(), &lock);
}

}  // namespace
