// The meter records: the "Maximum value" entry and command, the items' stored settings, the curve's
// colour text and its normalisation to the style, the curve appearance and the time-ordered copy of
// the analyser's ring.
#include "model/meters/YMeterItem.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/settings/YXMLItem.h"
#include "model/YModelTestSupport.h"
#include "model/parameters/YSetting.h"
#include "model/meters/YLevelHistory.h"
#include "model/meters/YMeterTestSupport.h"
#include "model/meters/YMeters.h"

using meter_test::FakeView;
using meter_test::Values;

namespace {

// An analyser without a maximum to offer.
class NoMaximumHistory : public YLevelHistory {
 public:
  // The meter asks its analyser before it offers the entry, so this answer alone has to keep the
  // menu empty.
  bool HasMaximumMenu() const override { return false; }
};

// Stores the item into a fresh element and returns its text. A bare element means that every
// setting was at its default, because defaults are not written.
std::string Saved(YMeterItem& item) {
  YXMLItem root(YString("I"));
  item.Store(model_test::Saving(root));
  return model_test::CompactText(root, "I");
}

// Goes through the same Store call as saving, only with a loading target. A failed assertion here
// leaves just this helper, and the calling test runs on.
void Load(YMeterItem& item, const std::string& xml) {
  auto root = model_test::Parse(xml);
  ASSERT_NE(root, nullptr) << xml;
  item.Store(model_test::Loading(*root));
}

}  // namespace

TEST(YMeterItemTest, TheMaximumValueCommandTogglesTheReadoutAndItsIcon) {
  // The meter only refers to the analyser and does not own it, so the analyser is declared first
  // and outlives the meter.
  YLevelHistory history;
  YLevelMeter meter(YString("Level"), &history);
  std::vector<YMeterMenuEntry> menu;
  meter.AddContextMenu(menu);
  ASSERT_EQ(menu.size(), 1u);
  EXPECT_EQ(menu[0].text.ToUTF8(), "Maximum value");
  EXPECT_EQ(menu[0].helpText.ToUTF8(), "Displays maximum value instead of current temporary maximum");
  EXPECT_EQ(menu[0].icon, 92);
  EXPECT_EQ(menu[0].commandId, 1000);
  // An unknown command is reported as not handled and must not flip the readout, which the next
  // line checks.
  EXPECT_FALSE(meter.HandleMenuCommand(999));
  EXPECT_FALSE(meter.GetDisplayMaximum());
  EXPECT_TRUE(meter.HandleMenuCommand(1000));
  EXPECT_TRUE(meter.GetDisplayMaximum());
  meter.AddContextMenu(menu);
  // AddContextMenu appends to the list it is given, so the second call's entry is at index 1. Icon
  // 92 stands for switched off and 93 for switched on.
  EXPECT_EQ(menu[1].icon, 93);
  EXPECT_TRUE(meter.HandleMenuCommand(1000));  // twice: back to the held peak
  EXPECT_FALSE(meter.GetDisplayMaximum());

  YLevelMeter orphan(YString("Level"));  // no analyser, no entry
  // Both meters add to the same list, so one check at the end covers the missing analyser and the
  // analyser without a maximum.
  std::vector<YMeterMenuEntry> none;
  orphan.AddContextMenu(none);
  NoMaximumHistory noMaximum;
  YLevelMeter plain(YString("Level"), &noMaximum);
  plain.AddContextMenu(none);
  EXPECT_TRUE(none.empty());
}

TEST(YMeterItemTest, DisplayMaximumIsStoredOnlyWhenItDiffers) {
  YLevelHistory history;
  YLevelMeter meter(YString("Level"), &history);
  EXPECT_EQ(Saved(meter), "<I/>");
  meter.SetDisplayMaximum(true);
  EXPECT_EQ(Saved(meter), "<I DisplayMaximum=\"1\"/>");
  // The setting is on before this load. A missing attribute therefore means the default, not
  // "leave as it is"; otherwise an old state would leak into a loaded one.
  Load(meter, "<I/>");
  EXPECT_FALSE(meter.GetDisplayMaximum());
  Load(meter, "<I DisplayMaximum=\"1\"/>");
  EXPECT_TRUE(meter.GetDisplayMaximum());
  EXPECT_EQ(meter.FormatValue(0.5, true).ToUTF8(), "-6.02 dB");
}

// The text has the alpha last, while the value in memory has it in the top byte: 11223344 becomes
// 0x44112233.
TEST(YMeterGraphSeriesTest, TheColourIsStoredAsRedGreenBlueAlpha) {
  struct Case {
    const char* xml;
    uint32_t color;
  };
  // Bad text is a character that is no hex digit, or a length other than six or eight. It is
  // treated like a missing attribute.
  const Case cases[] = {
      {"<I Color=\"11223344\"/>", 0x44112233u},  // alpha from the last two digits
      {"<I Color=\"aabbcc\"/>", 0xFFAABBCCu},    // six digits: opaque
      {"<I Color=\"11223G44\"/>", 0xFF102030u},  // no colour: the default
      {"<I Color=\"1122334\"/>", 0xFF102030u},
      {"<I/>", 0xFF102030u},
  };
  for (const Case& c : cases) {
    YMeterGraphSeries series(YString("s"));
    series.SetColor(0xFF102030u);
    // A user colour different from the default is set first, so the fallback cases show that
    // loading returns to the default instead of keeping the previous colour.
    series.SetUserColor(0x01020304u);
    Load(series, c.xml);
    EXPECT_EQ(series.GetColor(), c.color) << c.xml;
  }
  YMeterGraphSeries series(YString("s"));
  // SetColor sets the default and the current colour together, so nothing differs and nothing is
  // written. SetUserColor changes only the current one.
  series.SetColor(0xFF102030u);
  EXPECT_EQ(Saved(series), "<I/>");
  series.SetUserColor(0x44112233u);
  EXPECT_EQ(Saved(series), "<I Color=\"11223344\"/>");
  series.SetColorEditable(false);  // a fixed colour is neither saved nor loaded
  EXPECT_EQ(Saved(series), "<I/>");
  // The attribute is skipped in both directions, and the user colour set before the lock stays in
  // use.
  Load(series, "<I Color=\"AABBCCDD\"/>");
  EXPECT_EQ(series.GetColor(), 0x44112233u);
}

TEST(YMeterGraphSeriesTest, VisibleAndAlphaFallBackToTheirDefaults) {
  YMeterGraphSeries series(YString("s"));
  series.SetUserVisible(false);
  series.SetAlpha(0.75f);
  // The alpha is written with six decimals. 0.75 is exact in binary, so the value read back can be
  // compared without a tolerance.
  EXPECT_EQ(Saved(series), "<I Visible=\"0\" Alpha=\"0.750000\"/>");
  Load(series, "<I/>");
  EXPECT_TRUE(series.IsVisible());
  EXPECT_EQ(series.GetAlpha(), 0.5f);
  Load(series, "<I Visible=\"0\" Alpha=\"0.75\"/>");
  EXPECT_FALSE(series.IsVisible());
  EXPECT_EQ(series.GetAlpha(), 0.75f);
}

TEST(YMeterGraphSeriesTest, TheColourIsScaledToTheStylesBrightness) {
  struct Case {
    const char* name;
    uint32_t color, style, expected;
  };
  // The largest of red, green and blue is brought to the scale and the others keep their
  // proportion. In the first case 128, 64, 32 times 200 / 128 give 200, 100, 50. A dark style does
  // not set the scale itself: it is the colour's own largest part, at most 128. The alpha is the
  // colour's own throughout.
  const Case cases[] = {
      {"bright style", 0x80804020u, 0xFF00C800u, 0x80C86432u},    // scale 200 over 128
      {"bright style, full colour", 0x40FF8000u, 0xFF808080u, 0x40804000u},
      {"dark style, bright colour", 0xFFFF8000u, 0xFF404040u, 0xFF804000u},  // min(255, 128)
      {"dark style, dim colour", 0xFF402010u, 0xFF101010u, 0xFF402010u},     // min(64, 128) keeps it
      {"black colour, bright style", 0xFF000000u, 0xFFC0C0C0u, 0xFFC0C0C0u},  // grey at the scale
      {"black colour, dark style", 0xFF000000u, 0xFF202020u, 0xFF000000u},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(YMeterGraphSeries::NormaliseToStyle(c.color, c.style), c.expected) << c.name;
  }
}

TEST(YMeterGraphSeriesTest, TheCurveTakesTheSeriesAppearance) {
  YMeters panel;
  auto* history = new YGainReductionHistory;
  // The panel takes over both objects, so the test deletes neither.
  auto* series = new YMeterGraphSeries(YString("s"), history);
  panel.AddAnalyser(history);
  panel.AddGraphSeries(series);
  series->SetColor(0xFF804020u);
  series->SetDisplayValues(0.5f, 0.75f);
  // The setters change only the series. The curve takes the values over in this call, so it has to
  // follow every change.
  series->ApplyAppearance();
  EXPECT_TRUE(series->GetCurve().shown);
  EXPECT_EQ(series->GetCurve().color, 0xFF804020u);  // no style control: unchanged
  EXPECT_EQ(series->GetCurve().fillAlpha, 0.5f);
  EXPECT_EQ(series->GetCurve().lineAlpha, 0.75f);
  EXPECT_EQ(series->GetCurve().lineWidth, 1);
  EXPECT_EQ(series->GetCurve().markerAlpha, 0.0f);
  EXPECT_EQ(series->GetCurve().baseline, 1.0);  // the analyser's reset value

  FakeView style;
  style.styleColor = 0xFF00FF00u;
  panel.SetStyleControl(&style);
  series->SetUserVisible(false);
  series->ApplyAppearance();
  EXPECT_FALSE(series->GetCurve().shown);
  // The style's largest part is 255 and the colour's is 128, so 128, 64, 32 become 255, 127.5 and
  // 63.75, cut to FF, 7F and 3F. The colour is updated although the user has hidden the series.
  EXPECT_EQ(series->GetCurve().color, 0xFFFF7F3Fu);

  series->SetUserVisible(true);
  panel.SetEnabled(false);  // hidden; nothing else changes
  // Black would turn to a bright grey under this style. The unchanged colour shows that a disabled
  // panel ends the update right after hiding the curve.
  series->SetUserColor(0xFF000000u);
  series->ApplyAppearance();
  EXPECT_FALSE(series->GetCurve().shown);
  EXPECT_EQ(series->GetCurve().color, 0xFFFF7F3Fu);
}

TEST(YMeterGraphSeriesTest, PrepareCopiesTheHistoryInTimeOrder) {
  for (const bool isStatic : {false, true}) {
    YMeters panel;
    panel.SetTimeGraphStatic(isStatic);
    auto* history = new YLevelHistory;
    auto* series = new YMeterGraphSeries(YString("s"), history);
    panel.AddAnalyser(history);
    panel.AddGraphSeries(series);
    panel.Setup(1, 1000.0);  // 5 samples per pixel
    // This first call gives the ring its four places. Without it the blocks below would have no
    // ring to leave their pixels in.
    series->Prepare(4);
    for (int32_t i = 1; i <= 6; ++i) {
      // Each block is exactly one pixel of a constant value. Pixels 5 and 6 overwrite 1 and 2, so
      // the ring holds 5 6 3 4 with the write position at 2.
      const std::vector<float> pixel(5, 0.1f * static_cast<float>(i));
      const float* channels[] = {pixel.data()};
      history->ProcessBlock(channels, 5, 1);
    }
    series->Prepare(4);
    // The copy is in storage order in both modes. Only the curve values differ: scrolling reads
    // from position 2 onwards, oldest first, and static mode leaves each value at its place.
    EXPECT_EQ(Values(series->GetHistoryCopy()), (std::vector<float>{0.5f, 0.6f, 0.3f, 0.4f})) << isStatic;
    if (isStatic) {
      EXPECT_EQ(series->GetHistoryPosition(), 0);  // the position went to the panel
      EXPECT_EQ(panel.GetStaticWritePosition(), 2);
      EXPECT_EQ(Values(series->GetCurveValues()), (std::vector<float>{0.5f, 0.6f, 0.3f, 0.4f}));
    } else {
      EXPECT_EQ(series->GetHistoryPosition(), 2);
      EXPECT_EQ(Values(series->GetCurveValues()), (std::vector<float>{0.3f, 0.4f, 0.5f, 0.6f}));
    }
  }
}
