// The meters panel's data side: set-up of the displayed channels and the pixel width, fanning out
// to the registered objects, the reset under the lock link and the two shown tests.
#include "model/meters/YMeters.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <limits>

#include "core/YCoreTestSupport.h"
#include "core/threads/YLock.h"
#include "model/meters/YLevelHistory.h"
#include "model/meters/YMeterItem.h"

using core_test::ExpectThrows;

namespace {

// An analyser that records what the panel told it.
class PanelProbeHistory : public YLevelHistory {
 public:
  // The base call keeps the analyser working, so the channel count checked later is the real one.
  void SetChannels(int32_t channels, double rate) override {
    YLevelHistory::SetChannels(channels, rate);
    ++setups;
  }
  void Reset() override {
    YLevelHistory::Reset();
    ++resets;
    // The lock state has to be sampled in here, because the panel has released the lock by the
    // time its own Reset returns. With no lock given the flag stays false.
    lockHeld = lock != nullptr && lock->IsHeldByCaller();
  }
  int32_t setups = 0;
  int32_t resets = 0;
  // Borrowed from the test, which sets it before the first reset; the probe never deletes it.
  YLock* lock = nullptr;
  bool lockHeld = false;
};

}  // namespace

TEST(YMetersTest, ANewPanelHasItsDefaults) {
  YMeters panel;
  EXPECT_STREQ(panel.GetName(), "Meters");
  EXPECT_EQ(panel.GetLevelFloor(), -40);
  EXPECT_EQ(panel.GetChannelMaximum(), 8);
  // Two channels are displayed even before Setup has told the panel how many there are.
  EXPECT_EQ(panel.GetDisplayedChannels(), 2);
  EXPECT_TRUE(panel.IsEnabled());
  EXPECT_FALSE(panel.IsInUse());
  EXPECT_TRUE(panel.IsTimeGraphStatic());
  EXPECT_EQ(panel.GetSecondsPerPixel(), 0.005);
  // Zero marks a panel that has had no Setup; afterwards the width is at least 1.
  EXPECT_EQ(panel.GetSamplesPerPixel(), 0);
}

TEST(YMetersTest, SetupFitsTheDisplayedChannelsAndThePixelWidth) {
  YMeters panel;
  panel.Setup(12, 44100.0);
  // Twelve channels are cut to the channel maximum of 8.
  EXPECT_EQ(panel.GetDisplayedChannels(), 8);
  EXPECT_EQ(panel.GetSamplesPerPixel(), 220);  // 220.5 rounds to even
  // A smaller set-up after a larger one must bring the displayed count down again, so the earlier
  // 8 may not stick.
  panel.Setup(2, 48000.0);
  EXPECT_EQ(panel.GetDisplayedChannels(), 2);
  EXPECT_EQ(panel.GetFirstDisplayedChannel(), 0);
  EXPECT_EQ(panel.GetSamplesPerPixel(), 240);
  panel.Setup(1, 100.0);  // 0.5 samples round to 0, which becomes 1
  EXPECT_EQ(panel.GetSamplesPerPixel(), 1);
}

TEST(YMetersTest, SetupReachesEveryRegisteredObjectFromARateOfOneHertz) {
  YMeters panel;
  // The same analyser is used by the meter and the curve and is also registered by itself, which
  // is the usual arrangement for one signal.
  auto* history = new PanelProbeHistory;
  auto* meter = new YLevelMeter(YString("Level"), history);
  auto* series = new YMeterGraphSeries(YString("Level"), history);
  panel.AddAnalyser(history);
  panel.AddMeterItem(meter);
  panel.AddGraphSeries(series);
  // Adding an object to the panel is what sets its owner; the constructors were not given the
  // panel.
  EXPECT_EQ(history->GetOwner(), &panel);
  EXPECT_EQ(meter->GetOwner(), &panel);
  EXPECT_EQ(series->GetOwner(), &panel);

  panel.Setup(3, 0.5);  // below 1 Hz: the objects keep their set-up
  EXPECT_EQ(history->setups, 0);
  panel.Setup(3, 48000.0);
  // The analyser is set up once, although the meter and the curve that read it are set up in the
  // same call.
  EXPECT_EQ(history->setups, 1);
  EXPECT_EQ(history->GetChannelCount(), 3);
  EXPECT_EQ(meter->GetChannelCount(), 3);
  EXPECT_EQ(series->GetChannelCount(), 3);
}

TEST(YMetersTest, ResetRunsUnderTheLockLink) {
  YMeters panel;
  YLock lock;
  auto* history = new PanelProbeHistory;
  history->lock = &lock;
  panel.AddAnalyser(history);
  panel.AddMeterItem(new YLevelMeter(YString("Level"), history));  // resets its analyser too
  panel.Reset();  // no lock link: no locking
  // One reset comes from the panel's analyser list and one through the meter, so a reset of an
  // analyser must be harmless when repeated.
  EXPECT_EQ(history->resets, 2);
  EXPECT_FALSE(history->lockHeld);
  panel.SetLock(&lock);
  panel.Reset();
  // The probe saw the lock held by this thread during the reset, and the next line checks that the
  // panel let go of it afterwards.
  EXPECT_TRUE(history->lockHeld);
  EXPECT_FALSE(lock.IsHeldByCaller());
}

TEST(YMetersTest, TheShownTestsFollowThePanelAndTheObjectFlags) {
  struct Case {
    const char* name;
    bool inUse, paused, enabled, shown, detached, panelControl, mode, processHidden;
    bool meterShown, seriesShown;
  };
  // Nothing is shown unless the panel is in use, not paused, enabled, and either shown or backed
  // by a detached view. Then, without a panel control, both kinds count as shown; with one, the
  // mode picks the meters or the graph. Processing hidden graphs brings back the kind that the
  // mode left out, but it does not override a disabled panel.
  const Case cases[] = {
      {"not in use", false, false, true, true, false, false, false, false, false, false},
      {"paused", true, true, true, true, false, false, false, false, false, false},
      {"disabled", true, false, false, true, false, false, false, false, false, false},
      {"hidden", true, false, true, false, false, false, false, false, false, false},
      {"hidden with detached view", true, false, true, false, true, false, false, false, true, true},
      {"no panel control", true, false, true, true, false, false, false, false, true, true},
      {"panel control, meters view", true, false, true, true, false, true, false, false, true, false},
      {"panel control, time graph", true, false, true, true, false, true, true, false, false, true},
      {"hidden graphs processed", true, false, true, true, false, true, false, true, true, true},
      {"hidden graphs but disabled", true, false, false, true, false, true, false, true, false, false},
  };
  for (const Case& c : cases) {
    YMeters panel;
    // The meter and the curve are never added to the panel: the two tests combine the panel's
    // flags with those of the object passed in.
    YLevelMeter meter(YString("m"));
    YMeterGraphSeries series(YString("s"));
    panel.SetInUse(c.inUse);
    panel.SetPaused(c.paused);
    panel.SetEnabled(c.enabled);
    // The view conditions are set as plain flags, so no view objects are needed for this table.
    panel.SetShown(c.shown);
    panel.SetHasDetachedView(c.detached);
    panel.SetHasPanelControl(c.panelControl);
    panel.SetMode(c.mode);
    panel.SetProcessHiddenGraphs(c.processHidden);
    EXPECT_EQ(panel.IsMeterShown(meter), c.meterShown) << c.name;
    EXPECT_EQ(panel.IsSeriesShown(series), c.seriesShown) << c.name;
  }
  // The objects' own flags.
  YMeters panel;
  panel.SetInUse(true);
  YLevelMeter meter(YString("m"));
  YMeterGraphSeries series(YString("s"));
  meter.SetActive(false);
  series.SetVisible(false);
  EXPECT_FALSE(panel.IsMeterShown(meter));
  EXPECT_FALSE(panel.IsSeriesShown(series));
  // Processing hidden graphs also overrides the curve's own visible flag.
  panel.SetProcessHiddenGraphs(true);
  EXPECT_TRUE(panel.IsSeriesShown(series));
}

TEST(YMetersTest, TheModeCanBeReadThroughTheOwnersFlag) {
  YMeters panel;
  bool ownerMode = true;
  // While linked, the panel reads and writes the mode in the owner's variable, so that variable
  // must live as long as the link. The SetMode call below therefore changes ownerMode.
  panel.SetModeLink(&ownerMode);
  EXPECT_TRUE(panel.GetMode());
  panel.SetMode(false);
  EXPECT_FALSE(ownerMode);
  panel.SetModeLink(nullptr);  // back to the panel's own flag
  EXPECT_FALSE(panel.GetMode());
}

TEST(YMetersTest, SetupRefusesBadArgumentsBeforeChangingAnything) {
  YMeters panel;
  // A valid set-up comes first, so that the refused calls have a state they could damage.
  panel.Setup(4, 48000.0);
  ExpectThrows([&] { panel.Setup(-1, 48000.0); }, "Invalid channel count.", kErrorInvalidArgument);
  // The range has an upper end as well as a lower one, and NaN, which fails ordinary comparisons,
  // must be refused too.
  for (double rate : {-1.0, 1.0e12, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    ExpectThrows([&] { panel.Setup(2, rate); }, "Invalid sample rate.", kErrorInvalidArgument);
  }
  // The refused calls asked for 2 channels. Still reading 4 shows that the rate is checked before
  // the channel count is stored.
  EXPECT_EQ(panel.GetDisplayedChannels(), 4);
  EXPECT_EQ(panel.GetSampleRate(), 48000.0);
}

// A guide starts as every horizontal mark does; the panel then gives it its level and colour 2.
TEST(YMetersTest, GuidesStartFromTheMarkDefaults) {
  const YHorizontalValueMarker fresh;
  // The colour index and the presence of a value are where a guide differs from a fresh mark, so
  // they are checked outside the shared loop.
  EXPECT_EQ(fresh.GetColorIndex(), 1);
  EXPECT_FALSE(fresh.HasValue());
  YMeters panel;
  for (int32_t i = 0; i < YMeters::kGuideCount; ++i) {
    // The cast gives both list elements the same pointer type, which the compiler needs to deduce
    // the type of the braced list.
    for (const YHorizontalValueMarker* mark : {&fresh, static_cast<const YHorizontalValueMarker*>(&panel.GetGuide(i))}) {
      EXPECT_EQ(mark->GetColor(), 0x00FFFFFFu) << i;
      EXPECT_FLOAT_EQ(mark->GetAlphaFactor(), 0.9f) << i;
      EXPECT_TRUE(mark->GetName().IsEmpty()) << i;
      EXPECT_EQ(mark->GetFlags(), 0x73) << i;
      EXPECT_FALSE(mark->IsVertical()) << i;
      EXPECT_EQ(mark->GetXRange().min, 0.0) << i;
      EXPECT_EQ(mark->GetXRange().max, 1.0) << i;
      EXPECT_EQ(mark->GetYRange().min, 0.0) << i;
      EXPECT_EQ(mark->GetYRange().max, 1.0) << i;
      EXPECT_TRUE(mark->Changed.IsCertainlyUnheard()) << i;
    }
    panel.SetGuideLevel(i, 0.125);
    EXPECT_EQ(panel.GetGuide(i).GetValue(), 0.125) << i;
  }
}

// The guide lines follow their levels (a load or the user changes the level, the line moves with
// it) in style colour 2; the pause is the time-graph cursor's, which Update moves to the static
// write position.
TEST(YMetersTest, GuidesAreBoundToTheirLevelsAndTheCursorCarriesThePause) {
  YMeters panel;
  for (int32_t i = 0; i < YMeters::kGuideCount; ++i) {
    EXPECT_EQ(panel.GetGuide(i).GetColorIndex(), 2) << i;
    EXPECT_EQ(panel.GetGuide(i).GetValue(), 1.0) << i;
  }
  panel.SetGuideLevel(2, 0.25);
  EXPECT_EQ(panel.GetGuide(2).GetValue(), 0.25);
  // The binding works in both directions: moving the line writes the new value back into the
  // panel's level.
  EXPECT_TRUE(panel.GetGuide(2).MoveTo(0.5));
  EXPECT_EQ(panel.GetGuideLevel(2), 0.5);

  panel.SetPaused(true);
  EXPECT_TRUE(panel.GetTimeGraphCursor().IsPaused());
  // Update does nothing until the panel has a rate, so Setup has to come before it.
  panel.Setup(2, 48000.0);
  panel.SetStaticWritePosition(37);
  panel.Update();
  // The cursor is moved although the panel is still paused.
  EXPECT_EQ(panel.GetTimeGraphCursor().GetPosition(), 37);
}
