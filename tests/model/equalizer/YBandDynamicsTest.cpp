// The dynamics record's stored form inside a dynamic band's point: keys written only away from
// their stored defaults, codes by name, the gain shape and link grid groups, and bad numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "model/YModelTestSupport.h"
#include "model/equalizer/YEqualizerBand.h"

namespace {

using model_test::CompactText;
using model_test::kInf;
using model_test::kNaN;
using model_test::Loading;
using model_test::Parse;
using model_test::Saving;
using model_test::ThroughYBX;

// Passed as qDefault to each Store call in these tests. HighPassQ and LowPassQ are left out of a
// save when they match it and take it when a load finds no usable value for them.
constexpr double kDefaultBandQ = YEqualizerBand::kDefaultQ;

// Saves into a fresh item, so the returned text holds only what this one call wrote. Store handles
// both directions, the item wrapper deciding which, so the record is taken by non-const reference
// even for a save.
std::string SavedRecord(YBandDynamics& d) {
  YXMLItem point(YString("point"));
  d.Store(Saving(point), kDefaultBandQ);
  return CompactText(point, "point");
}

// The record loaded from a point's text and, the second time, from that text through YBX, each
// time into a freshly reset record that prepare may change first.
template <class Prepare, class Check>
void LoadRecordBoth(const std::string& xml, Prepare prepare, Check check) {
  // The YBX copy is made before either load runs, because loading can itself change an item: with
  // the gain shape on, it adds an absent DynamicGainShape child. Both passes therefore start from
  // the content as parsed.
  std::unique_ptr<YXMLItem> text = Parse(xml);
  // A fatal assertion leaves only this helper, not the calling test, so a test that makes several
  // calls goes on with its next one.
  ASSERT_NE(text, nullptr) << xml;
  std::unique_ptr<YXMLItem> binary = ThroughYBX(*text);
  ASSERT_NE(binary, nullptr) << xml;
  for (YXMLItem* item : {text.get(), binary.get()}) {
    // A new band for each pass keeps the YBX result from resting on values that the text pass has
    // already loaded.
    YEqualizerBand band(YBandKind::DynamicBand);
    prepare(band.Dynamics);
    band.Dynamics.Store(Loading(*item), kDefaultBandQ);
    check(band.Dynamics, *item);
  }
}
// For tests that need nothing changed beforehand: the record is loaded straight into its reset
// state.
template <class Check>
void LoadRecordBoth(const std::string& xml, Check check) {
  LoadRecordBoth(xml, [](YBandDynamics&) {}, check);
}

// Counts attributes by the space in front of their prefix. A DynamicGainShape child follows a "<"
// and lacks the dot, and the grid cells are named LinkGrid.., so neither is counted.
int32_t CountDynamicsKeys(const YXMLItem& item) {
  const std::string text = CompactText(item, "point");
  int32_t n = 0;
  for (size_t at = text.find(" Dynamics."); at != std::string::npos; at = text.find(" Dynamics.", at + 1)) ++n;
  return n;
}

}  // namespace

// Shape is the one key left because its reset value 1 ("Squared") differs from its stored default
// 0. Were it skipped, a later load would find no key and turn the shape into 0. The RMSLength set
// further down is 1e-13 away from 0.002, well inside the 1e-10 margin, so it adds no key.
TEST(YBandDynamicsTest, ResetRecordWritesOnlyItsShape) {
  YEqualizerBand band(YBandKind::DynamicBand);
  YXMLItem point(YString("point"));
  band.Dynamics.Store(Saving(point), kDefaultBandQ);
  EXPECT_EQ(CountDynamicsKeys(point), 1);
  EXPECT_EQ(CompactText(point, "point"), "<point Dynamics.Shape=\"Squared\"/>");
  EXPECT_EQ(point.GetSubitemCount(), 0);  // no "DynamicGainShape"

  // Values within 1e-10 of their stored defaults, qDefault included, are left out.
  band.Dynamics.RMSLength = 0.0020000000001;
  band.Dynamics.HighPassQ = kDefaultBandQ;
  band.Dynamics.LinkGridEnabled = false;
  band.Dynamics.LinkGrid.At(0, 1) = 0.5f;  // the grid is off: not written
  EXPECT_EQ(SavedRecord(band.Dynamics), "<point Dynamics.Shape=\"Squared\"/>");
}

TEST(YBandDynamicsTest, GoldenTextRoundTripsThroughTextAndYBX) {
  YEqualizerBand band(YBandKind::DynamicBand);
  YBandDynamics& d = band.Dynamics;
  // Enabled has true as its stored default, so it is the false value that gets written, as "0".
  d.Enabled = false;
  d.Depth = -6.0;
  d.Attack = 0.01;
  d.Threshold = 0.5;
  d.Mode = 2;
  // Zero is the stored default of Shape, so the golden text has no Shape key, and the load has to
  // bring back 0 over the reset value 1.
  d.Shape = 0;
  d.SideChain = true;
  d.HighPass = 2.0;
  d.LowPassQ = 0.25;
  d.HarmonicsByFundamental = true;
  const std::string golden =
      "<point Dynamics.Enabled=\"0\" Dynamics.Depth=\"-6\" Dynamics.Attack=\"0.01\" Dynamics.Threshold=\"0.5\" "
      "Dynamics.Mode=\"Entire spectrum\" Dynamics.SideChain=\"1\" Dynamics.HighPass=\"2\" "
      "Dynamics.LowPassQ=\"0.25\" Dynamics.HarmonicsByFundamental=\"1\"/>";
  // The whole text is compared, so the order in which Store writes its keys counts as well as
  // their values.
  EXPECT_EQ(SavedRecord(d), golden);
  LoadRecordBoth(golden, [&](YBandDynamics& loaded, const YXMLItem&) {
    EXPECT_FALSE(loaded.Enabled);
    EXPECT_EQ(loaded.Depth, -6.0);
    EXPECT_EQ(loaded.Mode, 2);
    EXPECT_EQ(loaded.Shape, 0);
    EXPECT_TRUE(loaded.SideChain && loaded.HarmonicsByFundamental);
    EXPECT_EQ(loaded.HighPassQ, kDefaultBandQ);  // absent: qDefault
    EXPECT_EQ(loaded.LowPassQ, 0.25);
    // Saving the loaded record again also covers the fields not checked by name: one that came
    // back away from its stored default would add a key to the text.
    EXPECT_EQ(SavedRecord(loaded), golden);
  });
}

TEST(YBandDynamicsTest, AbsentKeysLoadTheStoredDefaults) {
  LoadRecordBoth(
      "<point/>",
      [](YBandDynamics& d) {
        // Each field starts away from the value expected after the load, so a Store that merely
        // skipped absent keys would leave these values behind and fail the checks.
        d.Enabled = false;
        d.Depth = 3.0;
        d.Shape = 2;
        d.Mode = 1;
        d.HighPassQ = 0.1;
        d.RMSLength = 0.5;
      },
      [](const YBandDynamics& d, const YXMLItem&) {
        EXPECT_TRUE(d.Enabled);  // a load without the key switches them on
        EXPECT_EQ(d.Depth, 0.0);
        EXPECT_EQ(d.Shape, 0);  // the stored default, not the reset value 1
        EXPECT_EQ(d.Mode, 0);
        EXPECT_EQ(d.HighPassQ, kDefaultBandQ);
        EXPECT_EQ(d.RMSLength, 0.002);
      });
}

TEST(YBandDynamicsTest, CodesLoadByNameIgnoringCase) {
  // An unknown name and an absent key are different cases for Shape: "cubic" or an empty string
  // gives 1, while no key at all gives 0. For Mode both give 0. The last row shows that names are
  // not matched by their beginning: "FILTERED" gives 1, but "filtered compensated" gives 0.
  const struct {
    const char* xml;
    int32_t mode, shape;
  } cases[] = {
      {"<point Dynamics.Shape=\"logarithmic\"/>", 0, 2},
      {"<point Dynamics.Shape=\"cubic\"/>", 0, 1},
      {"<point Dynamics.Shape=\"\"/>", 0, 1},
      {"<point Dynamics.Mode=\"cubic\"/>", 0, 0},
      {"<point Dynamics.Mode=\"\"/>", 0, 0},
      {"<point Dynamics.Mode=\"FILTERED\" Dynamics.Shape=\"Linear\"/>", 1, 0},
      {"<point Dynamics.Mode=\"filtered compensated\"/>", 0, 0},
  };
  for (const auto& c : cases) {
    // Mode starts at 2, which no row expects, so both 0 and 1 must come from the load.
    LoadRecordBoth(
        c.xml, [](YBandDynamics& d) { d.Mode = 2; },
        [&](const YBandDynamics& d, const YXMLItem&) {
          EXPECT_EQ(d.Mode, c.mode) << c.xml;
          EXPECT_EQ(d.Shape, c.shape) << c.xml;
        });
  }
}

TEST(YBandDynamicsTest, GainShapeGroupRunsOnlyWhileOn) {
  // On, with the child missing or empty: the line from 0 to 1, and a missing child is added.
  for (const char* xml : {"<point Dynamics.GainShapeEnabled=\"1\"/>",
                          "<point Dynamics.GainShapeEnabled=\"1\"><DynamicGainShape/></point>"}) {
    // The points are deleted first, so the two found afterwards can only have been made by the
    // load.
    LoadRecordBoth(
        xml, [](YBandDynamics& d) { d.GainShape.DeletePoints(); },
        [&](const YBandDynamics& d, const YXMLItem& item) {
          EXPECT_TRUE(d.GainShapeEnabled);
          // Fatal, so that GetPoint(0) and GetPoint(1) are not reached when the points are not
          // there.
          ASSERT_EQ(d.GainShape.GetPointCount(), 2) << xml;
          EXPECT_EQ(d.GainShape.GetPoint(0).Y, 0.0);
          EXPECT_EQ(d.GainShape.GetPoint(1).Y, 1.0);
          // The child is looked up in the very item that was loaded from, since Store adds it
          // there and not just to the record.
          EXPECT_NE(item.FindSubitem(YString("DynamicGainShape")), nullptr);
        });
  }
  // Off: shift, scale and shape stay as they were, whatever the item holds.
  LoadRecordBoth(
      "<point Dynamics.GainShapeShift=\"0.5\" Dynamics.GainShapeScale=\"2\"><DynamicGainShape/></point>",
      [](YBandDynamics& d) {
        // 0.25 and 3 differ both from the item's 0.5 and 2 and from the stored defaults 0 and 1,
        // so reading the keys or resetting the fields would each show up.
        d.GainShapeShift = 0.25;
        d.GainShapeScale = 3.0;
        d.GainShape.DeletePoints();
      },
      [](const YBandDynamics& d, const YXMLItem&) {
        EXPECT_FALSE(d.GainShapeEnabled);
        EXPECT_EQ(d.GainShapeShift, 0.25);
        EXPECT_EQ(d.GainShapeScale, 3.0);
        EXPECT_EQ(d.GainShape.GetPointCount(), 0);
      });

  // Saved on: the keys and the shape's child; loaded back the same.
  YEqualizerBand band(YBandKind::DynamicBand);
  band.Dynamics.GainShapeEnabled = true;
  band.Dynamics.GainShapeShift = 0.5;
  YXMLItem point(YString("point"));
  band.Dynamics.Store(Saving(point), kDefaultBandQ);
  ASSERT_NE(point.FindSubitem(YString("DynamicGainShape")), nullptr);
  YEqualizerBand loaded(YBandKind::DynamicBand);
  // Loads from the item just saved, with neither text nor YBX in between, so this checks that the
  // two directions of Store agree on keys and child.
  loaded.Dynamics.Store(Loading(point), kDefaultBandQ);
  EXPECT_EQ(loaded.Dynamics.GainShapeShift, 0.5);
  EXPECT_EQ(loaded.Dynamics.GainShape.GetPointCount(), band.Dynamics.GainShape.GetPointCount());
}

TEST(YBandDynamicsTest, StereoGridWritesOnlyTheCellsAwayFromOne) {
  YEqualizerBand band(YBandKind::DynamicBand);
  band.Dynamics.LinkGridEnabled = true;
  // The key is the prefix, then the row, then the column: cell (0, 1) becomes LinkGrid01. 0.5 is
  // exact in six decimals, so the text pass can be compared for equality.
  band.Dynamics.LinkGrid.At(0, 1) = 0.5f;
  // Cells are float variants, whose text has six decimals.
  const std::string golden =
      "<point Dynamics.Shape=\"Squared\" Dynamics.LinkGridEnabled=\"1\" LinkGrid01=\"0.500000\"/>";
  EXPECT_EQ(SavedRecord(band.Dynamics), golden);
  LoadRecordBoth(
      golden,
      [](YBandDynamics& d) {
        // With all cells at 0.25, the three that have no key must be set to 1 by the load, not
        // just left alone.
        for (int32_t r = 0; r < 2; ++r)
          for (int32_t c = 0; c < 2; ++c) d.LinkGrid.At(r, c) = 0.25f;
      },
      [](const YBandDynamics& d, const YXMLItem&) {
        EXPECT_EQ(d.LinkGrid.At(0, 1), 0.5f);
        EXPECT_EQ(d.LinkGrid.At(0, 0), 1.0f);
        EXPECT_EQ(d.LinkGrid.At(1, 0), 1.0f);
        EXPECT_EQ(d.LinkGrid.At(1, 1), 1.0f);
      });
}

TEST(YBandDynamicsTest, LargeGridsKeepEveryCellApart) {
  // From 12 channels row 1 column 11 and row 11 column 1 would share "LinkGrid111".
  YEqualizerBand band(YBandKind::DynamicBand);
  YBandDynamics& d = band.Dynamics;
  d.LinkGridEnabled = true;
  d.FitLinkGrid(12);
  // Gives every cell its own value, exact in a float and below 1, so each is written and a mix-up
  // shows: (1, 11) holds 23/256 and (11, 1) holds 133/256. Six-decimal text would cut 1/256 =
  // 0.00390625, which is why this grid goes through YBX only.
  for (int32_t r = 0; r < 12; ++r)
    for (int32_t c = 0; c < 12; ++c) d.LinkGrid.At(r, c) = static_cast<float>(r * 12 + c) / 256.0f;
  YXMLItem point(YString("point"));
  d.Store(Saving(point), kDefaultBandQ);
  // At 12 channels the row and column are parted by an underscore, and the ambiguous plain key
  // must not appear beside it.
  EXPECT_NE(point.FindAttribute(YHashedName(YString("LinkGrid1_11"))), nullptr);
  EXPECT_EQ(point.FindAttribute(YHashedName(YString("LinkGrid111"))), nullptr);
  std::unique_ptr<YXMLItem> binary = ThroughYBX(point);
  ASSERT_NE(binary, nullptr);
  YEqualizerBand loaded(YBandKind::DynamicBand);
  // The receiving grid is brought to 12 channels before the load, since the cells up to (11, 11)
  // are compared below.
  loaded.Dynamics.FitLinkGrid(12);
  loaded.Dynamics.Store(Loading(*binary), kDefaultBandQ);
  for (int32_t r = 0; r < 12; ++r)
    for (int32_t c = 0; c < 12; ++c) EXPECT_EQ(loaded.Dynamics.LinkGrid.At(r, c), d.LinkGrid.At(r, c)) << r << c;
  // Eleven channels keep the plain keys.
  YEqualizerBand eleven(YBandKind::DynamicBand);
  eleven.Dynamics.LinkGridEnabled = true;
  // The highest index is now 10, and no two cells share a plain key: (10, 9) gives 109, (1, 10)
  // gives 110 and (10, 1) gives 101. Keeping the plain form here keeps such stored keys readable.
  eleven.Dynamics.FitLinkGrid(11);
  eleven.Dynamics.LinkGrid.At(10, 9) = 0.5f;
  YXMLItem elevenPoint(YString("point"));
  eleven.Dynamics.Store(Saving(elevenPoint), kDefaultBandQ);
  EXPECT_NE(elevenPoint.FindAttribute(YHashedName(YString("LinkGrid109"))), nullptr);
}

TEST(YBandDynamicsTest, NonFiniteNumbersLoadAsTheirStoredDefaults) {
  // Member pointers let one loop preset, load and check each field. A new numeric field needs a
  // row with its key and its stored default.
  const struct {
    const char* key;
    double YBandDynamics::*field;
    double byDefault;
  } keys[] = {
      {"Dynamics.Depth", &YBandDynamics::Depth, 0.0},
      {"Dynamics.Attack", &YBandDynamics::Attack, 0.0},
      {"Dynamics.Release", &YBandDynamics::Release, 0.0},
      {"Dynamics.RMSLength", &YBandDynamics::RMSLength, 0.002},
      {"Dynamics.PeakHold", &YBandDynamics::PeakHold, 0.002},
      {"Dynamics.Threshold", &YBandDynamics::Threshold, 0.0},
      {"Dynamics.LevelGain", &YBandDynamics::LevelGain, 0.0},
      {"Dynamics.LinkChannels", &YBandDynamics::LinkChannels, 1.0},
      {"Dynamics.DetectorDelay", &YBandDynamics::DetectorDelay, 0.0},
      {"Dynamics.Transient", &YBandDynamics::Transient, 0.0},
      {"Dynamics.HighPass", &YBandDynamics::HighPass, 1.3010299956639813},
      {"Dynamics.HighPassQ", &YBandDynamics::HighPassQ, kDefaultBandQ},
      {"Dynamics.LowPass", &YBandDynamics::LowPass, 4.301029995663981},
      {"Dynamics.LowPassQ", &YBandDynamics::LowPassQ, kDefaultBandQ},
      {"Dynamics.GainShapeShift", &YBandDynamics::GainShapeShift, 0.0},
      {"Dynamics.GainShapeScale", &YBandDynamics::GainShapeScale, 1.0},
  };
  for (double bad : {kNaN, kInf, -kInf}) {
    for (const auto& k : keys) {
      YXMLItem point(YString("point"));
      // Shift and scale are loaded only while the gain shape is on. Without this flag their two
      // rows would keep the preset 0.75.
      point.SetAttribute(YHashedName(YString("Dynamics.GainShapeEnabled")), YVariant(static_cast<int8_t>(1)));
      // The number is set as a double variant, so NaN and the infinities reach Store directly and
      // don't depend on how text is parsed.
      point.SetAttribute(YHashedName(YString(k.key)), YVariant(bad));
      YEqualizerBand band(YBandKind::DynamicBand);
      band.Dynamics.*k.field = 0.75;
      band.Dynamics.Store(Loading(point), kDefaultBandQ);
      // NaN compares unequal to everything, itself included, so a NaN that slipped through fails
      // here too.
      EXPECT_EQ(band.Dynamics.*k.field, k.byDefault) << k.key << " " << bad;
    }
    YXMLItem point(YString("point"));
    point.SetAttribute(YHashedName(YString("Dynamics.LinkGridEnabled")), YVariant(static_cast<int8_t>(1)));
    // One cell is stored as a float and the next as a double, so the fallback to 1 is checked for
    // both variant types.
    point.SetAttribute(YHashedName(YString("LinkGrid10")), YVariant(static_cast<float>(bad)));
    point.SetAttribute(YHashedName(YString("LinkGrid11")), YVariant(bad));
    YEqualizerBand band(YBandKind::DynamicBand);
    band.Dynamics.Store(Loading(point), kDefaultBandQ);
    EXPECT_EQ(band.Dynamics.LinkGrid.At(1, 0), 1.0f) << bad;
    EXPECT_EQ(band.Dynamics.LinkGrid.At(1, 1), 1.0f) << bad;
  }
}
