// The value curve's analyser and source: smoothing set-up, the signed min/max reduction, both rings
// moved together (a released ring waits for its next size), the copies of the second ring and the
// source that owns a single curve.
#include "model/modulators/YValueHistory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "model/meters/YMeterTestSupport.h"
#include "model/meters/YMeters.h"
#include "model/modulators/YValueHistorySource.h"
#include "support/YAllocationCounter.h"

using meter_test::ShowPanel;
using meter_test::Values;
using test_support::CountAllocations;

namespace {

using V = std::vector<float>;

// A registered value source on a panel that shows its curve, one sample per pixel (rate 100 Hz).
struct ShownSource {
  // Members are destroyed in reverse order of declaration, so the source goes before the panel it
  // is registered on. Keep the panel first.
  YMeters panel;
  YValueHistorySource source;
  YValueHistory* history = nullptr;
  explicit ShownSource(int32_t channels, double rate = 100.0) {
    // The order matters: Create makes the curve and its history, Register then hands them to the
    // panel, and ShowPanel gives the channel count and rate to a panel that already knows the
    // curve.
    source.Create(YString(), YString("Signal"));
    history = source.GetValueHistory();
    source.Register(panel);
    ShowPanel(panel, channels, rate);
  }
};

}  // namespace

// ---- The analyser ------------------------------------------------------------------------------------------

TEST(YValueHistoryTest, SetChannelsDerivesTheSmoothingAndTheWindow) {
  YValueHistory history;
  // Before any SetChannels call the two coefficients are stored literals that add up to 1, so they
  // compare exactly. B matches the exponential for a rate of 2560 only to within 1e-7.
  EXPECT_EQ(history.GetA(), 0.0038986);
  EXPECT_EQ(history.GetB(), 0.9961014);
  EXPECT_NEAR(history.GetB(), std::exp(-10.0 / 2560.0), 1e-7);

  struct Case {
    double rate, b;
    int32_t window;
  };
  // The window is two seconds of samples with the fraction dropped: 2 * 100.25 = 200.5 gives 200.
  // A rate of 0 or 5e-10 gives B = 0, hence A = 1, and an empty window.
  const Case cases[] = {{48000.0, std::exp(-10.0 / 48000.0), 96000}, {100.25, std::exp(-10.0 / 100.25), 200},
                        {0.0, 0.0, 0}, {5e-10, 0.0, 0}};
  // One history serves all cases, so the zero rates follow valid ones and a coefficient left over
  // from an earlier call would show up.
  for (const Case& c : cases) {
    history.SetChannels(1, c.rate);
    EXPECT_DOUBLE_EQ(history.GetB(), c.b) << c.rate;
    EXPECT_DOUBLE_EQ(history.GetA(), 1.0 - c.b) << c.rate;
    EXPECT_EQ(history.GetWindow(), c.window) << c.rate;
    EXPECT_DOUBLE_EQ(history.GetTotal().decay, c.b) << c.rate;  // the first ring's, from the base
  }
}

TEST(YValueHistoryTest, CombineKeepsTheSmallestAndTheLargestMagnitude) {
  struct Case {
    double low, high, level, peak;
  };
  const Case cases[] = {
      {-0.2, 0.5, 0.0, 0.5},   // changes sign: no smallest magnitude
      {0.1, 0.4, 0.1, 0.4},
      {-0.6, -0.2, 0.2, 0.6},  // all negative
      {-0.7, 0.3, 0.0, 0.7},   // the negative side is the larger
      {0.0, 0.0, 0.0, 0.0},
  };
  YValueHistory history;
  for (const Case& c : cases) {
    // Combine takes the signed minimum and maximum and reduces them to magnitudes. For -0.6 and
    // -0.2 the level is 0.2 and the peak 0.6; a range that crosses zero has level 0, whatever its
    // ends are.
    history.Combine(c.low, c.high);
    EXPECT_NEAR(history.GetTotal().level, c.level * c.level, 1e-15) << c.low << ".." << c.high;  // stored squared
    EXPECT_NEAR(history.GetLevel(), c.level, 1e-15);
    EXPECT_NEAR(history.GetPeak(), c.peak, 1e-15);
  }
}

TEST(YValueHistoryTest, MinMaxSpansEveryChannelPresent) {
  YValueHistory history;
  // The tolerance of 1e-7 below allows for samples that are floats: 0.9f is not the double 0.9.
  const float a[3] = {0.2f, -0.1f, 0.4f};
  const float b[3] = {0.3f, 0.9f, 0.5f};
  const float* both[2] = {a, b};
  history.MinMax(both, 3, 2);
  EXPECT_NEAR(history.GetLevel(), 0.0, 1e-7);  // -0.1 .. 0.9 changes sign
  EXPECT_NEAR(history.GetPeak(), 0.9, 1e-7);
  // A null channel pointer is skipped and does not count as silence. With b alone the range is 0.3
  // to 0.9, so the level is 0.3; a zero from the absent channel would have pulled it to 0.
  const float* second[2] = {nullptr, b};
  history.MinMax(second, 3, 2);
  EXPECT_NEAR(history.GetLevel(), 0.3, 1e-7);
  EXPECT_NEAR(history.GetPeak(), 0.9, 1e-7);
  // Nothing to read: 0 and 0.
  history.MinMax(nullptr, 3, 2);
  EXPECT_EQ(history.GetLevel(), 0.0);
  EXPECT_EQ(history.GetPeak(), 0.0);
  // Leaves a nonzero peak behind, so the 0 read after the empty block must have been written by
  // MinMax itself.
  history.Combine(0.5, 0.5);
  history.MinMax(both, 0, 2);
  EXPECT_EQ(history.GetPeak(), 0.0);
}

TEST(YValueHistoryTest, SetWritePositionTurnsBothRingsOrFreesThem) {
  YValueHistory history;
  history.SetHistoryLength(8);
  // The second ring holds 1 .. 8 with the write position 5 (the base's ring is turned alike).
  for (int32_t i = 0; i < 8; ++i) {
    // The level stays 0, which fills the first ring with zeros; for that ring only position and
    // length can be checked below.
    history.SetLevel(0.0);
    history.SetPeak(i + 1.0);
    history.PushHistory();
  }
  // Five more pushes wrap round and overwrite slots 0 to 4 with the values they already hold. The
  // contents stay in order while the write position ends at 5, with 6 as the oldest value.
  for (int32_t i = 0; i < 5; ++i) {
    history.SetPeak(i + 1.0);
    history.PushHistory();
  }
  ASSERT_EQ(Values(history.GetPeakRing()), (V{1, 2, 3, 4, 5, 6, 7, 8}));
  ASSERT_EQ(history.GetPeakRing().writePosition, 5);

  // The contents turn together with the position: going from 5 to 3 shifts the values left by two
  // slots. The oldest value, 6, moves from index 5 to index 3 and is still the next to be
  // overwritten.
  history.MoveWritePosition(3);
  EXPECT_EQ(Values(history.GetPeakRing()), (V{3, 4, 5, 6, 7, 8, 1, 2}));
  EXPECT_EQ(history.GetPeakRing().writePosition, 3);
  EXPECT_EQ(history.GetPeakRing().GetLength(), 8);
  EXPECT_EQ(history.GetRing().writePosition, 3);

  // Position 8 equals the length, so it names no slot. Both rings are released instead of turned,
  // and the second one keeps 8 as its position although it is empty.
  history.MoveWritePosition(8);
  EXPECT_EQ(history.GetPeakRing().GetLength(), 0);
  EXPECT_EQ(history.GetPeakRing().writePosition, 8);
  EXPECT_EQ(history.GetRing().GetLength(), 0);
}

TEST(YValueHistoryTest, PushWaitsWhileARingIsFreedUntilTheGraphSizesItAgain) {
  YValueHistory history;
  history.SetHistoryLength(8);
  history.MoveWritePosition(8);  // frees both rings
  history.Combine(0.25, 0.5);
  history.PushHistory();  // nowhere to write: skipped instead of advancing modulo 0
  EXPECT_EQ(history.GetRing().GetLength(), 0);
  EXPECT_EQ(history.GetPeakRing().GetLength(), 0);

  // Sizing the rings again also brings the write position back from 8 to the start. The level and
  // peak set by Combine outlived the skipped push, so this push stores 0.25 and 0.5 in slot 0.
  history.SetHistoryLength(4);
  history.PushHistory();
  EXPECT_EQ(Values(history.GetRing()), (V{0.25f, 0, 0, 0}));
  EXPECT_EQ(Values(history.GetPeakRing()), (V{0.5f, 0, 0, 0}));
  EXPECT_EQ(history.GetRing().writePosition, 1);
  EXPECT_EQ(history.GetPeakRing().writePosition, 1);
}

TEST(YValueHistoryTest, SetChannelsFreesASecondRingThatWasWrittenInto) {
  YValueHistory history;
  history.SetHistoryLength(4);
  // Moves the write position to 1, so the 0 expected after SetChannels proves a reset.
  history.PushHistory();
  history.SetChannels(1, 48000.0);
  EXPECT_EQ(history.GetPeakRing().GetLength(), 0);
  EXPECT_EQ(history.GetPeakRing().writePosition, 0);
}

TEST(YValueHistoryTest, ResetAndClearReturnToTheFloorValue) {
  YValueHistory history;
  history.SetHistoryLength(3);
  history.Combine(0.5, 0.75);
  history.SetValue(0.3);
  // Puts 0.5 and 0.75 into the rings, so that ClearHistory has something to erase. It zeroes the
  // slots but keeps the length of 3.
  history.PushHistory();
  history.Reset();
  EXPECT_EQ(history.GetLevel(), 0.0);
  EXPECT_EQ(history.GetPeak(), 0.0);
  EXPECT_EQ(history.GetValue(), history.GetFloorValue());
  history.ClearHistory();
  EXPECT_EQ(Values(history.GetRing()), (V{0, 0, 0}));
  EXPECT_EQ(Values(history.GetPeakRing()), (V{0, 0, 0}));
  EXPECT_EQ(history.GetPeakRing().writePosition, 0);
}

TEST(YValueHistoryTest, TheSecondRingsCopyHandsItsPositionToAStaticPanel) {
  for (bool isStatic : {false, true}) {
    ShownSource s(1);
    s.panel.SetTimeGraphStatic(isStatic);
    YValueHistorySeries* series = s.source.GetValueSeries();
    // The first Refresh sizes the rings, without which the feed would have nowhere to write; the
    // second one, after the feed, copies them.
    series->Refresh(4);
    const float samples[2] = {-0.25f, 0.5f};
    // Each pixel holds a single sample, so its minimum and maximum coincide: -0.25 yields 0.25 for
    // both level and peak, not a zero level.
    s.source.ProcessChannel(0, samples, 2);  // one sample per pixel: two pixels
    series->Refresh(4);
    EXPECT_EQ(Values(series->GetLevels()), (V{0.25f, 0.5f, 0, 0})) << isStatic;
    EXPECT_EQ(Values(series->GetPeaks()), (V{0.25f, 0.5f, 0, 0}));
    // On a static panel the position 2 goes to the panel and the series' copies report 0.
    // Otherwise the series carries it and the panel stays at 0.
    EXPECT_EQ(series->GetPeakPosition(), isStatic ? 0 : 2);
    EXPECT_EQ(series->GetLevelPosition(), isStatic ? 0 : 2);
    EXPECT_EQ(s.panel.GetStaticWritePosition(), isStatic ? 2 : 0);
    EXPECT_EQ(series->GetHistoryCopy().GetLength(), 4);  // the series' own history copy ran too
  }
}

// ---- The source ---------------------------------------------------------------------------------------------

TEST(YValueHistorySourceTest, CreateMakesOneCurveAndNoMeter) {
  YMeters panel;
  YValueHistorySource source;
  source.Create(YString("ignored"), YString("Signal"));
  YValueHistorySeries* series = source.GetValueSeries();
  ASSERT_NE(series, nullptr);
  EXPECT_EQ(series->GetName().ToUTF8(), "Signal");
  EXPECT_EQ(series->GetSource(), source.GetValueHistory());
  EXPECT_EQ(series->GetFillAlpha(), 0.8f);
  EXPECT_EQ(series->GetLineAlpha(), 1.0f);
  source.Register(panel);
  EXPECT_EQ(panel.GetAnalyserCount(), 1);
  // The source adds an analyser and a graph series but no meter item, which fits the empty context
  // menu and the unhandled maximum value command below.
  EXPECT_EQ(panel.GetMeterItemCount(), 0);
  EXPECT_EQ(panel.GetGraphSeriesCount(), 1);
  EXPECT_EQ(panel.GetGraphSeries(0), series);

  std::vector<YMeterMenuEntry> menu;
  source.AddContextMenu(menu);
  EXPECT_TRUE(menu.empty());
  EXPECT_FALSE(source.HandleMenuCommand(YMeterItem::kMaximumValueCommand));
}

TEST(YValueHistorySourceTest, TheSettersReachTheCurveOnceRegistered) {
  YMeters panel;
  YValueHistorySource source;
  source.Create(YString(), YString("Signal"));
  YValueHistorySeries* series = source.GetValueSeries();
  // Setters called before Register are dropped, not queued: colour and options are still 0
  // afterwards, so callers have to repeat them once the source is registered.
  source.SetColor(0xFF00FF00);
  source.SetSeriesOption(1);
  EXPECT_EQ(series->GetColor(), 0u);
  EXPECT_EQ(series->GetOptions(), 0);
  source.Register(panel);
  source.SetColor(0xFF00FF00);
  source.SetColorEditable(false);
  source.SetVisible(false);
  source.SetTitle(YString("First"));
  source.SetSecondText(YString("Second"));
  source.SetSeriesOption(1);
  EXPECT_EQ(series->GetColor(), 0xFF00FF00u);
  // SetColor and SetVisible on the source set the default along with the current value.
  EXPECT_EQ(series->GetDefaultColor(), 0xFF00FF00u);
  EXPECT_FALSE(series->IsColorEditable());
  EXPECT_FALSE(series->IsVisible());
  EXPECT_FALSE(series->IsVisibleByDefault());
  EXPECT_EQ(series->GetTitle().ToUTF8(), "First");
  EXPECT_EQ(series->GetSecondText().ToUTF8(), "Second");
  EXPECT_EQ(series->GetOptions(), 1);
}

TEST(YValueHistorySourceTest, FeedsWaitForTheCurveToBeShown) {
  ShownSource s(1);
  s.source.GetValueSeries()->Refresh(8);
  // Three conditions gate a feed in turn: the panel is enabled, the curve is visible and the
  // source is registered. At one sample per pixel the write position counts what got through; the
  // two feeds below would have moved it to 4.
  s.panel.SetEnabled(false);
  const float sample = 0.5f;
  s.source.ProcessChannel(0, &sample, 1);
  s.source.ProcessConstant(0, 0.5, 3);
  EXPECT_EQ(s.history->GetRing().writePosition, 0);
  s.panel.SetEnabled(true);
  s.source.GetValueSeries()->SetVisible(false);
  s.source.ProcessChannel(0, &sample, 1);
  EXPECT_EQ(s.history->GetRing().writePosition, 0);
  s.source.GetValueSeries()->SetVisible(true);
  s.source.ProcessChannel(0, &sample, 1);
  EXPECT_EQ(s.history->GetRing().writePosition, 1);
  // After Forget the feed is ignored, yet the history remains readable through the source's
  // pointer, with its position still at 1.
  s.source.Forget();
  s.source.ProcessChannel(0, &sample, 1);
  EXPECT_EQ(s.history->GetRing().writePosition, 1);
}

TEST(YValueHistorySourceTest, AConstantIsDeliveredWhole) {
  ShownSource s(1, 9600.0);  // 48 samples per pixel
  // The expected counts rest on this value: 150 = 3 * 48 + 6.
  ASSERT_EQ(s.panel.GetSamplesPerPixel(), 48);
  s.source.GetValueSeries()->Refresh(8);
  s.source.ProcessConstant(0, -0.3, 150);  // three pixels and 6 samples of the fourth
  EXPECT_EQ(s.history->GetRing().writePosition, 3);
  EXPECT_EQ(s.history->GetFillPosition(), 6);
  // The constant is negative, but the rings store magnitudes, so level and peak are both 0.3.
  EXPECT_FLOAT_EQ(s.history->GetRing().values[2], 0.3f);
  EXPECT_FLOAT_EQ(s.history->GetPeakRing().values[2], 0.3f);
}

TEST(YValueHistorySourceTest, AWholeBlockReadsNoMoreThanThePanelsChannels) {
  // The panel is asked for 12 channels, but the block is read from the first eight. If one of the
  // others were included, the range would be -0.9 to 0.2, giving a peak of 0.9 and a level of 0.
  ShownSource s(12);
  const float inside[1] = {0.2f};
  const float beyond[1] = {-0.9f};
  const float* channels[12];
  for (int32_t i = 0; i < 12; ++i) channels[i] = i < 8 ? inside : beyond;
  s.source.ProcessBlock(channels, 1, 12);
  EXPECT_NEAR(s.history->GetPeak(), 0.2, 1e-7);
  EXPECT_NEAR(s.history->GetLevel(), 0.2, 1e-7);
}

TEST(YValueHistorySourceTest, FeedsAllocateNothingOnceAttached) {
  ShownSource s(2, 48000.0);
  // Sizing the rings allocates, so it has to happen before the counted section, as do the sample
  // vectors.
  s.source.GetValueSeries()->Refresh(200);
  std::vector<float> a(512, 0.25f), b(512, -0.5f);
  const float* channels[2] = {a.data(), b.data()};
  const int64_t count = CountAllocations([&] {
    for (int32_t block = 0; block < 8; ++block) {
      s.source.ProcessBlock(channels, 512, 2);
      s.source.ProcessChannel(0, a.data(), 256);
      s.source.ProcessChannel(1, b.data(), 256);
      s.source.ProcessConstant(0, 0.1, 700);
      s.source.ProcessConstant(1, 0.1, 700);
    }
  });
  EXPECT_EQ(count, 0);
  // A count of 0 would also result if the feeds were gated off or the rings had no slots; a moved
  // write position rules that out.
  EXPECT_GT(s.history->GetRing().writePosition, 0);
}
