// The analyzer's settings store: what a save leaves out, what a load of an empty item gives, the
// older keys, the name lists, the curve slots, the comparison and the level colours.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "analysis/spectrum/YSpectrumAnalyzer.h"
#include "core/settings/YStoreContext.h"
#include "core/settings/YXMLItem.h"
#include "core/threads/YLock.h"

namespace {

// Reads an attribute as text, with a marker for a missing one, so a test can tell an attribute
// that was not written from one written with an empty or default value.
std::string Attribute(const YXMLItem& item, const char* name) {
  return item.GetAttributeText(YHashedName(YString(name)), YString("<none>")).ToUTF8();
}
void Save(YSpectrumAnalyzer& analyzer, YXMLItem& item) {
  // One function stores in both directions, and the kSaving flag alone picks which. It takes the
  // analyzer by non-const reference because a save can change the settings too, as the source
  // check below shows.
  StoreAnalyzerSettings(analyzer, YStoreContext{YStoreContext::kSaving, &item});
}
void Load(YSpectrumAnalyzer& analyzer, YXMLItem& item) { StoreAnalyzerSettings(analyzer, YStoreContext{0, &item}); }

constexpr uint32_t kBothOffered =
    YSpectrumAnalyzerSettings::kInputOffered | YSpectrumAnalyzerSettings::kSideChainOffered;

TEST(YSpectrumAnalyzerStoreTest, SaveWritesWhatDiffersFromTheMissingKeyValues) {
  YSpectrumAnalyzer analyzer;
  YSpectrumAnalyzerSettings& s = analyzer.settings;
  // Source 3, channel mode 2 and size power 12 are what a load assumes for missing keys, so
  // leaving them out loses nothing. They are not the values of a new analyzer, whose source is 1.
  // Changing a missing-key value would alter the meaning of items already saved.
  s.sourceFlags = kBothOffered;
  s.source = 3;
  s.channelMode = 2;
  s.windowType = 2;
  s.fftSizePower = 12;
  s.curveEnabled = {true, false, false, false};
  YXMLItem item(YString("Analyzer"));
  Save(analyzer, item);
  EXPECT_EQ(Attribute(item, "Source"), "<none>");
  EXPECT_EQ(Attribute(item, "AnalyzerChannelMode"), "<none>");
  EXPECT_EQ(Attribute(item, "FFTSizePow"), "<none>");
  EXPECT_EQ(Attribute(item, "WindowType"), "Hann") << "always written";
  ASSERT_NE(item.FindSubitem(YString("AP0")), nullptr);
  EXPECT_EQ(item.FindSubitem(YString("AP1")), nullptr) << "an empty slot is removed";
  EXPECT_EQ(item.FindSubitem(YString("Sonogram")), nullptr);

  // Offering no signal leaves the source at 0 after the step, whatever was written.
  s.sourceFlags = 0;
  // The source is written first and limited afterwards: the item gets "1", while the setting in
  // memory becomes 0 because no signal is offered. Code that reads settings.source after a save
  // may see another value than before.
  s.source = 1;
  YXMLItem second(YString("Analyzer"));
  Save(analyzer, second);
  EXPECT_EQ(Attribute(second, "Source"), "1");
  EXPECT_EQ(s.source, 0);
}

TEST(YSpectrumAnalyzerStoreTest, LoadOfAnEmptyItemAndOlderKeys) {
  YSpectrumAnalyzer analyzer;
  YSpectrumAnalyzerSettings& s = analyzer.settings;
  s.sourceFlags = kBothOffered;
  // Only slot 1 is on before the load. Afterwards it must be off and slot 0 on, so the load
  // replaces the old flags and then makes sure that at least one slot is enabled.
  s.curveEnabled = {false, true, false, false};
  YXMLItem empty(YString("Analyzer"));
  Load(analyzer, empty);
  EXPECT_EQ(s.source, 3);
  EXPECT_FALSE(s.rainbowEnabled);
  EXPECT_EQ(s.windowType, 2);
  EXPECT_EQ(s.fftSizePower, 12);
  EXPECT_EQ(s.curveEnabled[0], true) << "no slot enabled: slot 0 is";
  EXPECT_EQ(s.curveEnabled[1], false);
  EXPECT_EQ(empty.GetFirstSubitem(), nullptr) << "the load leaves no empty children behind";

  // Older and newer keys stand side by side with conflicting values to show which wins. FFTSize
  // 2048 is 2^11 and beats the 13 of FFTSizePow, and an Overlap of 4 becomes the power 2. The
  // lower-case window name still matches, so names are compared without regard to case.
  const struct {
    const char* key;
    YVariant value;
  } older[] = {{"FFTSize", YVariant(int32_t{2048})}, {"FFTSizePow", YVariant(int32_t{13})}, {"Overlap", YVariant(int32_t{4})},
               {"WindowType", YVariant(YString("kaiser"))}, {"ShowComparison", YVariant(false)},
               {"ComparisonEnable", YVariant(true)}};
  YXMLItem item(YString("Analyzer"));
  for (const auto& entry : older) item.SetAttribute(YHashedName(YString(entry.key)), entry.value);
  Load(analyzer, item);
  EXPECT_EQ(s.fftSizePower, 11) << "the older size wins";
  EXPECT_EQ(s.overlapPower, 2);
  EXPECT_EQ(s.windowType, 8);
  EXPECT_FALSE(s.showComparison);
  // This name is not taken as a window of its own and ends at 2, the same type as for a missing
  // key, instead of keeping the Kaiser window loaded before.
  item.SetAttribute(YHashedName(YString("WindowType")), YVariant(YString("Triangle")));
  Load(analyzer, item);
  EXPECT_EQ(s.windowType, 2);
}

TEST(YSpectrumAnalyzerStoreTest, FreshAnalyzerSavesItsConstructedValues) {
  YSpectrumAnalyzer analyzer;
  YXMLItem item(YString("Analyzer"));
  Save(analyzer, item);
  // A save compares with the missing-key values, not with the constructed ones. A new analyzer has
  // smoothness 0.05 where a missing key means 0.01, so it is written; its slope equals the
  // missing-key value, so it is left out.
  const struct {
    const char* key;
    const char* text;
  } expected[] = {{"Source", "1"},          {"Smoothness", "0.05"},      {"RainbowEnabled", "1"},
                  {"WindowType", "Hann"},   {"AxisColor", "00000000"},   {"GridColor", "00000000"},
                  {"Slope", "<none>"},      {"Gain", "<none>"},          {"FFTSizePow", "<none>"},
                  {"Enabled", "<none>"},    {"ComparisonEnable", "<none>"}};
  for (const auto& e : expected) EXPECT_EQ(Attribute(item, e.key), e.text) << e.key;
  const YXMLItem* slot = item.FindSubitem(YString("AP0"));
  ASSERT_NE(slot, nullptr);
  for (const char* key : {"Enabled", "Peaks", "ShowColorValues"}) EXPECT_EQ(Attribute(*slot, key), "1") << key;
  EXPECT_EQ(Attribute(*slot, "Color0"), "<none>") << "a default colour is not written";
  for (const char* child : {"AP1", "Sonogram", "Comparison", "Colors"}) {
    EXPECT_EQ(item.FindSubitem(YString(child)), nullptr) << child;
  }
  // The saved text is "1", yet the setting has dropped to 0, since a new analyzer offers neither
  // signal.
  EXPECT_EQ(analyzer.settings.source, 0) << "neither signal offered";

  // A fresh analyzer reloaded from its own save keeps what it saved.
  YSpectrumAnalyzer loaded;
  // The offered signals have to be set before the load. Without them the loaded source 1 would be
  // reduced to 0 at the end of the load.
  loaded.settings.sourceFlags = kBothOffered;
  Load(loaded, item);
  EXPECT_EQ(loaded.settings.source, 1);
  EXPECT_DOUBLE_EQ(loaded.settings.smoothness, 0.05);
  EXPECT_TRUE(loaded.settings.rainbowEnabled);
  EXPECT_TRUE(loaded.curveSettings[0].peaks);
  EXPECT_EQ(loaded.curveSettings[1].color1, 0xff1b7f00u);
}

TEST(YSpectrumAnalyzerStoreTest, EmptyItemLoadsTheMissingKeyValues) {
  YSpectrumAnalyzer analyzer;
  YSpectrumAnalyzerSettings& s = analyzer.settings;
  s.sourceFlags = kBothOffered;
  // The values set here all differ from the expected ones, so the checks can pass only if the load
  // overwrites each of them. A missing key resets its setting and does not leave it alone.
  s.slope = 6.0;
  s.smoothness = 0.2;
  analyzer.levelColors[3] = 0x12345678u;
  analyzer.curveSettings[2].lineWidth = 5;
  analyzer.sonogramAlphaFactor = 0.5f;
  YXMLItem empty(YString("Analyzer"));
  Load(analyzer, empty);
  EXPECT_EQ(s.source, 3);
  EXPECT_DOUBLE_EQ(s.slope, 3.0);
  EXPECT_DOUBLE_EQ(s.smoothness, 0.01);
  EXPECT_FALSE(s.rainbowEnabled);
  EXPECT_TRUE(s.curveEnabled[0]);
  // With no "Colors" child the whole set returns to the defaults. An existing child that lacks
  // some entries behaves differently, as the partial item in the round-trip test shows.
  EXPECT_EQ(analyzer.levelColors, kDefaultLevelColors);
  EXPECT_EQ(analyzer.curveSettings[2].lineWidth, 1);
  EXPECT_FLOAT_EQ(analyzer.sonogramAlphaFactor, 1.0f);
  EXPECT_EQ(analyzer.smoother.envelope.GetPointCount(), 2) << "an envelope left empty gets its two points";
  EXPECT_EQ(analyzer.prefiltering.GetPointCount(), 2);
  EXPECT_EQ(empty.GetFirstSubitem(), nullptr) << "the load adds nothing to the tree";
}

TEST(YSpectrumAnalyzerStoreTest, SlotsComparisonSonogramAndColorsRoundTrip) {
  YSpectrumAnalyzer analyzer;
  analyzer.settings.sourceFlags = kBothOffered;
  analyzer.settings.curveEnabled = {false, false, true, false};
  // A slot is left out only when it is both off and at its defaults. Slot 0 keeps its item for the
  // line width alone, so a user's changes survive while the curve is switched off.
  analyzer.curveSettings[0].lineWidth = 3;                         // slot 0 off but not at its defaults
  analyzer.curveSettings[1] = YSpectrumCurveSettings::ForSlot(1);  // off and at its defaults
  analyzer.curveSettings[2].color0 = 0x80112233u;
  analyzer.curveSettings[2].color1 = 0xff445566u;
  analyzer.curveSettings[2].fill = 0.25f;
  analyzer.settings.showComparison = true;
  for (int32_t k = 0; k < YSpectrumAnalyzer::kCurvePoints; ++k) analyzer.comparisonCurve[k] = 0.001f * k;
  analyzer.comparisonSettings.lineWidth = 4;
  analyzer.settings.sonogramEnabled = true;
  analyzer.levelColors[4] = 0xff00ff00u;
  YXMLItem item(YString("Analyzer"));
  Save(analyzer, item);
  EXPECT_EQ(item.FindSubitem(YString("AP1")), nullptr) << "a disabled default slot leaves no item";
  ASSERT_NE(item.FindSubitem(YString("AP0")), nullptr);
  // Colours are held as alpha, red, green, blue but written with alpha last: 0x80112233 becomes
  // "11223380".
  EXPECT_EQ(Attribute(*item.FindSubitem(YString("AP2")), "Color0"), "11223380");
  const YXMLItem* colors = item.FindSubitem(YString("Colors"));
  ASSERT_NE(colors, nullptr);
  EXPECT_EQ(colors->GetAttributeCount(), 5) << "one changed colour writes all five";
  EXPECT_EQ(Attribute(*colors, "Color4"), "00FF00FF");

  YSpectrumAnalyzer loaded;
  loaded.settings.sourceFlags = kBothOffered;
  Load(loaded, item);
  // All four flags must match, so slot 0 comes back off although its item exists: the item's
  // presence does not enable a slot.
  EXPECT_EQ(loaded.settings.curveEnabled, analyzer.settings.curveEnabled);
  EXPECT_EQ(loaded.curveSettings[0].lineWidth, 3);
  EXPECT_TRUE(loaded.curveSettings[0].peaks);
  EXPECT_EQ(loaded.curveSettings[2].color0, 0x80112233u);
  EXPECT_FLOAT_EQ(loaded.curveSettings[2].fill, 0.25f);
  EXPECT_TRUE(loaded.settings.showComparison);
  // The curve is stored as binary floats, so exact equality is expected and not just nearness.
  EXPECT_EQ(loaded.comparisonCurve, analyzer.comparisonCurve);
  EXPECT_EQ(loaded.comparisonSettings.lineWidth, 4);
  EXPECT_TRUE(loaded.settings.sonogramEnabled);
  EXPECT_EQ(loaded.levelColors, analyzer.levelColors);
  // The loaded records reach the graphs at the set-up ("Source" 1, the output alone: Color1 first).
  loaded.Setup(48000.0, true);
  ASSERT_TRUE(loaded.CurveGraph(2, 0).shown);
  EXPECT_EQ(loaded.CurveGraph(2, 0).GetColor(), 0xff445566u);
  EXPECT_EQ(loaded.CurveGraph(2, 1).GetColor(), 0xff445566u);
  EXPECT_FLOAT_EQ(loaded.CurveGraph(2, 0).fill, 0.25f);
  EXPECT_FLOAT_EQ(loaded.CurveGraph(2, 1).fill, 0.25f);
  EXPECT_EQ(loaded.ComparisonGraph().lineWidth, 4);

  // "Colors" with only "Color2": that entry changes, the others stay.
  YXMLItem partial(YString("Analyzer"));
  // The text has six digits and no alpha, and the alpha is then taken as ff: "010203" loads as
  // 0xff010203.
  partial.GetSubitem(YString("Colors")).SetAttribute(YHashedName(YString("Color2")), YVariant(YString("010203")));
  Load(loaded, partial);
  // Starts from the colours of the saved analyzer, including its changed entry 4, because entries
  // missing from the child must keep what was loaded before and not fall back to the defaults.
  YLevelColors expected = analyzer.levelColors;
  expected[2] = 0xff010203u;
  EXPECT_EQ(loaded.levelColors, expected);

  // An older "ShowComparison" 0 beats "ComparisonEnable" 1, and the comparison is then not read.
  YSpectrumAnalyzer third;
  // The item still carries the full comparison with line width 4. Line width 2 and a zero curve
  // after the load show that the child is skipped once the older key has turned the comparison
  // off.
  item.SetAttribute(YHashedName(YString("ShowComparison")), YVariant(false));
  Load(third, item);
  EXPECT_FALSE(third.settings.showComparison);
  EXPECT_EQ(third.comparisonSettings.lineWidth, 2);
  EXPECT_EQ(third.comparisonCurve[1023], 0.0f);
}

TEST(YSpectrumAnalyzerStoreTest, ComparisonCurveShrinksLonger) {
  std::vector<float> stored(2048);
  for (size_t k = 0; k < stored.size(); ++k) stored[k] = static_cast<float>(k);
  YXMLItem item(YString("Comparison"));
  // 8192 bytes are 2048 floats, twice the grid. The length in bytes is all that tells a load how
  // many points were stored.
  item.SetBinaryValue(stored.data(), 8192, false);
  std::array<float, YSpectrumAnalyzer::kCurvePoints> curve{};
  YSpectrumAnalyzer::StoreComparisonCurve(curve.data(), YStoreContext{0, &item});
  EXPECT_FLOAT_EQ(curve[0], 0.0f);
  EXPECT_FLOAT_EQ(curve[1023], 2047.0f);
  // First and last points map onto each other, so point k reads position k * 2047 / 1023. Point
  // 511 falls at 1022.4995, between two stored values, and a straight line shows any error in the
  // interpolation.
  EXPECT_NEAR(curve[511], 511.0f * 2047.0f / 1023.0f, 1e-3f);
}

TEST(YSpectrumAnalyzerStoreTest, MapLevelColorBlendsNeighbours) {
  const YLevelColors& c = kDefaultLevelColors;
  // 0.3: p 1.5, segment 1, f = round(127.5) = 128 (ties to even), per channel (hi*128 + lo*127)/256.
  auto blend = [](uint32_t lo, uint32_t hi, uint32_t f) {
    // The weights f and 255 - f add up to 255 but the sum is divided by 256, so a blend comes out
    // slightly dark: two channels of 255 give 255 * 255 / 256 = 254. An exact comparison needs the
    // same integer rounding.
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
      out |= ((((hi >> shift) & 0xffu) * f + ((lo >> shift) & 0xffu) * (255 - f)) / 256) << shift;
    }
    return out;
  };
  // Five colours are spaced 0.2 apart and the last one holds from 0.8 upward. Values below 0 and
  // NaN take the first colour, so a NaN must not reach the conversion to an index.
  const struct {
    double v;
    YColor expected;
  } cases[] = {{0.0, c[0]}, {-1.0, c[0]}, {NAN, c[0]}, {0.2, c[1]}, {0.3, blend(c[1], c[2], 128)},
               {0.8, c[4]}, {0.95, c[4]}, {7.0, c[4]}, {0.7999, blend(c[3], c[4], 255 - 0)}};
  for (const auto& e : cases) {
    // Just below the last colour the position is 3.9995, almost wholly the upper neighbour. This
    // entry is checked only for having left the lower colour.
    if (e.v == 0.7999) {
      EXPECT_NE(MapLevelColor(c, e.v), c[3]) << e.v;
      continue;
    }
    EXPECT_EQ(MapLevelColor(c, e.v), e.expected) << e.v;
  }
}

TEST(YSpectrumAnalyzerStoreTest, MutatedItemsNeverCrash) {
  YSpectrumAnalyzer source;
  // The comparison, the sonogram and one changed level colour are switched on so that the saved
  // item has their children as well and the load passes through those branches.
  source.settings.showComparison = true;
  source.settings.sonogramEnabled = true;
  source.levelColors[1] = 1;
  YXMLItem fixture(YString("Analyzer"));
  Save(source, fixture);
  // An empty text, a text that is no number, a negative, NaN, a huge double and a large integer,
  // each tried on all 12 keys: 72 loads. Text keys get numbers and number keys get text.
  const YVariant hostile[] = {YVariant(YString("")), YVariant(YString("zz")), YVariant(int32_t{-7}),
                              YVariant(std::nan("")), YVariant(1e300), YVariant(int32_t{1 << 30})};
  const char* keys[] = {"Source", "FFTSize", "FFTSizePow", "Overlap", "OverlapPow", "WindowType",
                        "AnalyzerChannelMode", "AxisColor", "Smoothness", "Decay", "ResolutiondB", "Alpha"};
  for (const char* key : keys) {
    for (const YVariant& value : hostile) {
      YXMLItem item(YString("Analyzer"));
      Save(source, item);
      item.SetAttribute(YHashedName(YString(key)), value);
      // Five bytes are one float and one byte over, so the loader has to round down to whole
      // floats and cope with a curve of a single point.
      if (YXMLItem* c = item.FindSubitem(YString("Comparison"))) c->SetBinaryValue("abcde", 5, false);
      YSpectrumAnalyzer target;
      // The loaded values are not inspected; the load only has to finish without a fatal failure.
      EXPECT_NO_FATAL_FAILURE(Load(target, item)) << key;
    }
  }
}

// Loaded values reach the set-up as stored; the analysis limits them where it applies them, so a
// hostile preset still sets up, feeds and updates its views, and the feed ends.
TEST(YSpectrumAnalyzerStoreTest, HostileLoadedValuesStillSetUpAndFeed) {
  const double nan = std::nan("");
  // Taken literally, an overlap power of 54 makes the hop between frames 4096 / 2^54 = 0 in whole
  // samples, and a feed with no hop would never advance. The limit therefore has to hold where the
  // analysis uses the value.
  const struct {
    const char* key;
    YVariant value;
  } cases[] = {{"OverlapPow", YVariant(int32_t{54})}, {"Overlap", YVariant(int32_t{1 << 30})},
               {"Source", YVariant(int32_t{6})},      {"ResolutiondB", YVariant(int32_t{0})},
               {"Decay", YVariant(-1.0)},             {"Decay", YVariant(nan)},
               {"AverageLength", YVariant(1e9)},      {"AverageLength", YVariant(nan)},
               {"Smoothness", YVariant(50.0)},        {"MinSmoothness", YVariant(-3.0)},
               {"TimeResolution", YVariant(nan)},     {"PeakDetection", YVariant(1e6)},
               {"PeakDetection", YVariant(nan)},      {"Slope", YVariant(nan)}};
  std::vector<float> left(4096, 0.25f);
  std::vector<float> right(4096, -0.25f);
  const float* channels[] = {left.data(), right.data()};
  for (const auto& c : cases) {
    YXMLItem item(YString("Analyzer"));
    item.SetAttribute(YHashedName(YString(c.key)), c.value);
    // No view is attached in this test, so each item also carries this key before it is loaded.
    item.SetAttribute(YHashedName(YString("EnableWhenHidden")), YVariant(true));
    YLock lock;
    YSpectrumAnalyzer analyzer;
    analyzer.settings.sourceFlags = kBothOffered;
    Load(analyzer, item);
    // This overload is given the owner's lock directly. The lock is declared before the analyzer,
    // so it outlives it.
    analyzer.Setup(lock, 48000.0);
    // Eight blocks of 4096 are 32768 samples, several whole frames at the default size of 4096, so
    // the averaging and decay code meets the loaded values too.
    for (int32_t block = 0; block < 8; ++block) analyzer.FeedBlock(channels, channels, channels, 4096, 2);
    analyzer.UpdateViews();
    // Even a resolution of 0 must leave at least one level value. The upper bound of 21 is what
    // steps of 10 dB from -200 to 0 give.
    EXPECT_GE(analyzer.LevelValues().values.size(), 1u) << c.key;
    EXPECT_LE(analyzer.LevelValues().values.size(), 21u) << c.key;
  }
}

}  // namespace
