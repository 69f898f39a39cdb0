// The meters panel beyond its set-up: the first displayed channel, pixel widths from odd
// SecondsPerPixel values, the period detector's frame, the views it repaints and refreshes, list
// growth, and its stored settings (panel keys, guides, the items' and curves' children).
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include "core/YCoreTestSupport.h"
#include "core/settings/YXMLItem.h"
#include "dsp/spectral/YSpectralFrameProcessor.h"
#include "model/YModelTestSupport.h"
#include "model/parameters/YSetting.h"
#include "model/meters/YLevelHistory.h"
#include "model/meters/YMeterItem.h"
#include "model/meters/YMeterSource.h"
#include "model/meters/YMeterTestSupport.h"
#include "model/meters/YMeters.h"

using core_test::ExpectThrows;
using meter_test::FakeView;

namespace {

// Counts the panel's refresh calls.
class ProbeMeter : public YLevelMeter {
 public:
  using YLevelMeter::YLevelMeter;
  // The base version is not called, so raising the count is all a refresh does here.
  void UpdateDisplay() override { ++updates; }
  int32_t updates = 0;
};

// A panel in use with one dynamics source named "Gain reduction".
struct SourcePanel {
  // The panel is declared before the source, so it is constructed first and destroyed last.
  YMeters panel;
  YDynamicsMeterSource source;
  SourcePanel() {
    // This name reappears in the stored text as the children reductionM for the meter and
    // reductionT for the curve.
    source.Create(YString("Gain reduction"), YString("Gain reduction"));
    source.Register(panel);
    // A panel that is not in use holds a loaded item instead of applying it, so the load tests
    // need this switched on.
    panel.SetInUse(true);
  }
};

// Stores into a fresh root element and returns its text, so a result of "<Meters/>" means that
// neither an attribute nor a child was written.
std::string Saved(YMeters& panel) {
  YXMLItem root(YString("Meters"));
  panel.Store(model_test::Saving(root));
  return model_test::CompactText(root, "Meters");
}

}  // namespace

TEST(YMetersTest, SetupMovesTheFirstDisplayedChannelSoThatTheChannelsFit) {
  struct Case {
    int32_t first, channels, displayed, expectedFirst;
  };
  // The first channel may be at most channels minus displayed. With 12 channels and 8 displayed
  // the limit is 12 - 8 = 4, so 7 moves to 4 while 3 stays. When all channels fit, as with 2 of 2
  // or 8 of 8, the limit is 0.
  const Case cases[] = {{7, 12, 8, 4}, {7, 2, 2, 0}, {3, 12, 8, 3}, {5, 8, 8, 0}};
  for (const Case& c : cases) {
    YMeters panel;
    // The request is made while the channel count is still unknown; Setup is the step that has to
    // pull it into range.
    panel.SetFirstDisplayedChannel(c.first);
    panel.Setup(c.channels, 48000.0);
    EXPECT_EQ(panel.GetDisplayedChannels(), c.displayed) << c.first << "/" << c.channels;
    EXPECT_EQ(panel.GetFirstDisplayedChannel(), c.expectedFirst) << c.first << "/" << c.channels;
  }
}

TEST(YMetersTest, OddPixelWidthsBecomeUsableSampleCounts) {
  struct Case {
    double seconds, rate;
    int32_t samples;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // The count is seconds times rate, rounded, and at least 1: 0.005 * 44100 = 220.5 gives 220, and
  // 0.005 * 100 = 0.5 gives 1. NaN and infinity act like the default of 0.005 s, hence 240. The
  // two huge cases agree with a ceiling of 10 s: 10 * 48000 = 480000 and 10 * 1.0e8 = 1000000000.
  const Case cases[] = {
      {0.005, 44100.0, 220}, {0.005, 48000.0, 240}, {0.005, 100.0, 1}, {0.0, 48000.0, 1},
      {-3.0, 48000.0, 1},    {nan, 48000.0, 240},   {inf, 48000.0, 240}, {1e300, 48000.0, 480000},
      {20.0, 1.0e8, 1000000000},
  };
  for (const Case& c : cases) {
    YMeters panel;
    panel.SetSecondsPerPixel(c.seconds);
    panel.Setup(2, c.rate);
    EXPECT_EQ(panel.GetSamplesPerPixel(), c.samples) << c.seconds << " s at " << c.rate;
  }
}

TEST(YMetersTest, ThePeriodDetectorGetsAFrameOfAboutEightyFiveMilliseconds) {
  struct Case {
    uint8_t options;
    double rate;
    int32_t frameSize;
  };
  // At 48000 Hz, 4096 samples last about 85.3 ms. The same time is 3763 samples at 44100 Hz and
  // 1882 at 22050 Hz, which go up to the next powers of two, 4096 and 2048.
  const Case cases[] = {
      {YMeters::kStoreDetectSecondsPerPixel, 44100.0, 4096},  // n = 3763
      {YMeters::kStoreDetectSecondsPerPixel, 22050.0, 2048},  // n = 1882
      {YMeters::kStoreDetectSecondsPerPixel, 48000.0, 4096},
      {YMeters::kStoreDetectSecondsPerPixel, 0.5, 0},         // no rate: only the settings
      {0, 44100.0, 0},                                       // detection not offered
  };
  for (const Case& c : cases) {
    YMeters panel;
    panel.SetStorageOptions(c.options);
    // Ownership of the detector moves to the panel, so the test reads it back through
    // GetPeriodDetector.
    panel.SetPeriodDetector(std::make_unique<YSpectralFrameProcessor>());
    panel.Setup(2, c.rate);
    const YSpectralFrameProcessor& detector = *panel.GetPeriodDetector();
    EXPECT_EQ(detector.GetGeometry().frameSize, c.frameSize) << c.rate;
    // The condition is the option and not the frame size, because at 0.5 Hz the frame stays 0
    // while the overlap and the smoothing settings are still applied.
    if (c.options != 0) {
      EXPECT_EQ(detector.GetGeometry().overlap, 0.8);
      EXPECT_EQ(panel.GetPeriodSettings().smoothingSpeed, 0.75);
      EXPECT_EQ(panel.GetPeriodSettings().averagingTime, 0.001);
    }
    // The stored rate is compared just for the rows that got a frame; the 0.5 Hz row makes no
    // statement about it.
    if (c.frameSize > 0) {
      EXPECT_EQ(panel.GetPeriodSettings().sampleRate, c.rate);
    }
  }
  YMeters panel;  // without a detector nothing is configured
  panel.SetStorageOptions(YMeters::kStoreDetectSecondsPerPixel);
  panel.Setup(2, 44100.0);
  EXPECT_EQ(panel.GetPeriodDetector(), nullptr);
}

TEST(YMetersTest, ResetAndRateChangesRepaintBothViews) {
  YMeters panel;
  FakeView meters;
  FakeView graph;
  panel.SetViews(&meters, &graph);
  // Reset repaints even before a first Setup has given the panel a rate.
  panel.Reset();
  EXPECT_EQ(meters.repaints, 1);
  EXPECT_EQ(graph.repaints, 1);
  // Going from no rate to 48000 Hz counts as a rate change, which adds one repaint to each view.
  panel.Setup(2, 48000.0);
  EXPECT_EQ(meters.repaints, 2);
  EXPECT_EQ(graph.repaints, 2);
  panel.SetViews(nullptr, nullptr);  // null views are skipped
  panel.Reset();
  EXPECT_EQ(meters.repaints, 2);
}

TEST(YMetersTest, UpdateRefreshesTheViewThePanelShows) {
  struct Case {
    const char* name;
    bool panelControl, controlShown, mode, detached;
    bool metersUpdated;
  };
  // Without a panel control the meters are refreshed whatever the mode says. With a visible
  // control the mode decides, and the time graph leaves the meters alone. With a hidden control
  // they are refreshed only if a detached view exists.
  const Case cases[] = {
      {"no panel control", false, true, false, false, true},
      {"meters view", true, true, false, false, true},
      {"time graph", true, true, true, false, false},
      {"panel control hidden", true, false, false, false, false},
      {"hidden with detached view", true, false, false, true, true},
  };
  for (const Case& c : cases) {
    YMeters panel;
    FakeView control;
    FakeView meters;
    control.shown = c.controlShown;
    // The pointer is kept to read the count later; the meter itself is handed to the panel and not
    // deleted here.
    auto* meter = new ProbeMeter(YString("m"));
    panel.AddMeterItem(meter);
    panel.SetViews(&meters, nullptr);
    panel.SetInUse(true);
    if (c.panelControl) panel.SetPanelControl(&control);
    if (c.detached) panel.SetDetachedView(std::make_unique<FakeView>());
    panel.SetMode(c.mode);
    panel.Update();  // no rate yet: nothing at all
    EXPECT_EQ(meter->updates, 0) << c.name;
    EXPECT_EQ(meters.repaints, 0) << c.name;
    panel.Setup(2, 48000.0);
    // Setup repaints the views because the rate changed, so the baseline is taken after it and the
    // next check measures Update alone.
    const int32_t repaints = meters.repaints;
    panel.Update();
    EXPECT_EQ(panel.IsShown(), c.controlShown) << c.name;
    EXPECT_EQ(meter->updates, c.metersUpdated ? 1 : 0) << c.name;
    // The meters view is repainted once in all five rows, even in those where the meter item
    // itself is not refreshed.
    EXPECT_EQ(meters.repaints, repaints + 1) << c.name;
  }
}

TEST(YMetersTest, ListsGrowByPowersOfTwo) {
  YMeters panel;
  // Capacity doubles when an item no longer fits: the third item takes it from 2 to 4, the fourth
  // still fits, and the fifth takes it to 8.
  const int32_t expected[] = {1, 2, 4, 4, 8};
  for (int32_t i = 0; i < 5; ++i) {
    // One analyser feeds both the meter and the curve, so the three lists grow in step.
    auto* history = new YLevelHistory;
    panel.AddAnalyser(history);
    panel.AddMeterItem(new YLevelMeter(YString("m"), history));
    panel.AddGraphSeries(new YMeterGraphSeries(YString("s"), history));
    EXPECT_EQ(panel.GetAnalysers().Capacity(), expected[i]) << i;
    EXPECT_EQ(panel.GetMeterItems().Capacity(), expected[i]) << i;
    EXPECT_EQ(panel.GetGraphSeriesList().Capacity(), expected[i]) << i;
  }
  EXPECT_EQ(panel.GetAnalyserCount(), 5);
}

TEST(YMetersTest, APanelAtItsDefaultsSavesNothing) {
  SourcePanel p;
  // The options and the panel control make the optional keys eligible for saving, so the empty
  // result shows that values at their defaults are left out.
  p.panel.SetStorageOptions(YMeters::kStoreDetectSecondsPerPixel | YMeters::kStoreTempoSync);
  FakeView control;
  p.panel.SetPanelControl(&control);
  EXPECT_EQ(Saved(p.panel), "<Meters/>");
}

TEST(YMetersTest, EverySettingSurvivesASaveAndALoad) {
  SourcePanel p;
  FakeView control;
  p.panel.SetStorageOptions(YMeters::kStoreDetectSecondsPerPixel | YMeters::kStoreTempoSync);
  p.panel.SetPanelControl(&control);
  // From here on, the values set all differ from the defaults, since a setting at its default
  // would leave no trace in the text.
  p.panel.SetSecondsPerPixel(0.02);
  p.panel.SetDetectSecondsPerPixel(true);
  p.panel.SetTempoSyncValue(3);
  p.panel.SetMode(true);
  p.panel.SetEnabled(false);
  p.panel.SetTimeGraphStatic(false);
  p.panel.SetProcessHiddenGraphs(true);
  p.panel.SetGuideLevel(3, 0.25);
  p.source.GetMeter()->SetDisplayMaximum(true);
  p.source.GetSeries()->SetUserVisible(false);
  YXMLItem root(YString("Meters"));
  p.panel.Store(model_test::Saving(root));
  // Guide3 is the one guide written because the others are still at 1.0. The meter and the curve
  // each get a child holding just the setting that was changed.
  EXPECT_EQ(model_test::CompactText(root, "Meters"),
            "<Meters SecondsPerPixel=\"0.02\" DetectSecondsPerPixel=\"1\" TempoSyncValue=\"3\" Mode=\"1\" "
            "Enabled=\"0\" TimeGraphStatic=\"0\" ProcessHiddenGraphs=\"1\" Guide3=\"0.25\">"
            "<reductionM DisplayMaximum=\"1\"/><reductionT Visible=\"0\"/></Meters>");

  // The second panel starts from defaults, so whatever it reports afterwards must come from the
  // load. Its options and panel control are set before loading, because keys outside the options
  // are skipped on load too.
  SourcePanel q;
  FakeView otherControl;
  q.panel.SetStorageOptions(YMeters::kStoreDetectSecondsPerPixel | YMeters::kStoreTempoSync);
  q.panel.SetPanelControl(&otherControl);
  q.panel.Store(model_test::Loading(root));
  EXPECT_EQ(q.panel.GetSecondsPerPixel(), 0.02);
  EXPECT_TRUE(q.panel.GetDetectSecondsPerPixel());
  EXPECT_EQ(q.panel.GetTempoSyncValue(), 3);
  EXPECT_TRUE(q.panel.GetMode());
  EXPECT_FALSE(q.panel.IsEnabled());
  EXPECT_FALSE(q.panel.IsTimeGraphStatic());
  EXPECT_TRUE(q.panel.GetProcessHiddenGraphs());
  EXPECT_EQ(q.panel.GetGuideLevel(3), 0.25);
  // Guide 0 is absent from the stored text and therefore reads as its default.
  EXPECT_EQ(q.panel.GetGuideLevel(0), 1.0);
  EXPECT_TRUE(q.source.GetMeter()->GetDisplayMaximum());
  EXPECT_FALSE(q.source.GetSeries()->IsVisible());
  // Saving the loaded panel again must give the same text, which also covers settings that have no
  // check of their own above.
  EXPECT_EQ(Saved(q.panel), model_test::CompactText(root, "Meters"));
}

TEST(YMetersTest, KeysOutsideTheOptionsAreNeitherSavedNorLoaded) {
  SourcePanel p;  // no storage options, no panel control, no static-graph option
  // Clearing these options takes TimeGraphStatic out of the stored keys, as the missing storage
  // options and panel control do for the other three.
  p.panel.SetTimeGraphOptions(0);
  p.panel.SetDetectSecondsPerPixel(true);
  p.panel.SetTempoSyncValue(3);
  p.panel.SetMode(true);
  p.panel.SetTimeGraphStatic(false);
  EXPECT_EQ(Saved(p.panel), "<Meters/>");
  // TempoSyncValue, Mode and TimeGraphStatic differ here from what the panel holds, so applying
  // one of them by mistake would show in the checks below.
  auto root = model_test::Parse("<Meters DetectSecondsPerPixel=\"1\" TempoSyncValue=\"5\" Mode=\"0\" TimeGraphStatic=\"1\"/>");
  ASSERT_NE(root, nullptr);
  p.panel.Store(model_test::Loading(*root));
  EXPECT_EQ(p.panel.GetTempoSyncValue(), 3);
  EXPECT_TRUE(p.panel.GetMode());
  EXPECT_FALSE(p.panel.IsTimeGraphStatic());
}

TEST(YMetersTest, ANonFiniteSecondsPerPixelLoadsAsTheDefault) {
  SourcePanel p;
  YXMLItem item(YString("Meters"));
  // The attribute is set as a double directly, so the load meets a real NaN without any text
  // conversion in between.
  item.SetAttribute(YHashedName(YString("SecondsPerPixel")), YVariant(std::numeric_limits<double>::quiet_NaN()));
  p.panel.Store(model_test::Loading(item));
  EXPECT_EQ(p.panel.GetSecondsPerPixel(), 0.005);
}

TEST(YMetersTest, APanelNotInUseKeepsTheLoadedItemVerbatim) {
  // The unknown attribute and the unknown child matter: a panel that wrote its own settings would
  // lose them, so equal text shows that the whole item was kept.
  const std::string xml =
      "<Meters2 SecondsPerPixel=\"0.01\" Unknown=\"x\"><GainM DisplayMaximum=\"1\"/><Other a=\"1\"/></Meters2>";
  auto root = model_test::Parse(xml);
  ASSERT_NE(root, nullptr);
  SourcePanel p;
  // The SourcePanel constructor switched the panel on, so it has to be switched off again before
  // the load.
  p.panel.SetInUse(false);
  p.panel.Store(model_test::Loading(*root));
  EXPECT_TRUE(p.panel.HoldsLoadedSettings());
  EXPECT_EQ(p.panel.GetSecondsPerPixel(), 0.005);  // nothing applied
  YXMLItem saved(YString("Meters2"));
  p.panel.Store(model_test::Saving(saved));
  EXPECT_EQ(model_test::CompactText(saved, "Meters2"), xml);
}

TEST(YMetersTest, GuidesAreReadFromAChildsValueOrFromAnAttribute) {
  struct Case {
    const char* xml;
    double guide2;
  };
  const Case cases[] = {
      {"<Meters><Guide2 value=\"0.5\"/></Meters>", 0.5},
      {"<Meters><Guide2 value=\"0,25\"/></Meters>", 0.25},  // a decimal comma
      {"<Meters Guide2=\"0.75\"/>", 0.75},
      {"<Meters Guide2=\"0.75\"><Guide2 value=\"0.5\"/></Meters>", 0.5},  // the child first
      {"<Meters/>", 1.0},
  };
  for (const Case& c : cases) {
    auto root = model_test::Parse(c.xml);
    ASSERT_NE(root, nullptr) << c.xml;
    SourcePanel p;
    // Starting from 0.1 lets the last row show that a guide missing from the item goes back to 1.0
    // instead of keeping its old level.
    p.panel.SetGuideLevel(2, 0.1);
    p.panel.Store(model_test::Loading(*root));
    EXPECT_EQ(p.panel.GetGuideLevel(2), c.guide2) << c.xml;
  }
  // A guide child without a value attribute is an error. The load neither falls back to the
  // default nor looks for another attribute.
  auto root = model_test::Parse("<Meters><Guide1 level=\"0.5\"/></Meters>");
  ASSERT_NE(root, nullptr);
  SourcePanel p;
  ExpectThrows([&] { p.panel.Store(model_test::Loading(*root)); },
               "Could not find required attribute (value).", kErrorGeneral);
}

TEST(YMetersTest, ItemsAndCurvesStoreInChildrenNamedAfterThem) {
  SourcePanel p;
  YMeterGraphSeries* series = p.source.GetSeries();
  series->SetColor(0xFF102030);
  series->SetUserColor(0x80405060);
  series->SetAlpha(0.25f);
  const std::string saved = Saved(p.panel);
  // The user colour is written with its alpha last, so 0x80405060 becomes 40506080. The colour
  // from SetColor is not stored, and the meter, still at its defaults, gets no child.
  EXPECT_EQ(saved, "<Meters><reductionT Alpha=\"0.250000\" Color=\"40506080\"/></Meters>");

  // A load without the curve's child puts its settings back to their defaults.
  series->SetUserVisible(false);
  auto root = model_test::Parse("<Meters><reductionM DisplayMaximum=\"1\"/></Meters>");
  ASSERT_NE(root, nullptr);
  p.panel.Store(model_test::Loading(*root));
  EXPECT_TRUE(series->IsVisible());
  EXPECT_EQ(series->GetAlpha(), 0.5f);
  // With the user colour dropped by the load, the curve shows the colour given to SetColor again.
  EXPECT_EQ(series->GetColor(), 0xFF102030u);
  EXPECT_TRUE(p.source.GetMeter()->GetDisplayMaximum());
}
