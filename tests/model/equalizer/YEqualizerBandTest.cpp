// The band of both kinds: the side-chain band's stored form, its type names, the harmonic flag
// array and the band list; the dynamic band's defaults, dynamics record, resets, store and type keys.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "core/YCoreTestSupport.h"
#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YException.h"
#include "model/YModelTestSupport.h"
#include "model/equalizer/YEqualizerBand.h"

namespace {

using model_test::CompactText;
using model_test::Parse;
using model_test::ThroughYBX;

using model_test::Loading;
using model_test::Saving;

// Checks how an equalizer band and its list are stored, loaded, named and reset, for the
// side-chain and the dynamic-band kind. Saving writes what differs from the stored defaults into a
// point item; loading reads such an item, puts missing settings other than the harmonic flags back
// to their defaults and then takes the settings over into the applied copies. Several texts also
// go through YBX, so that the text and binary forms must agree. A list clamps what its bands have
// loaded. The dynamic-band tests share a helper that holds the reset values of the dynamics
// record.
std::string Saved(YEqualizerBand& band) {
  YXMLItem point(YString("point"));
  band.Store(Saving(point));
  return CompactText(point, "point");
}

// A band loaded from the text of its point and, the second time, from that text through YBX.
template <class Check>
void ForBothForms(const std::string& xml, Check check) {
  std::unique_ptr<YXMLItem> text = Parse(xml);
  ASSERT_NE(text, nullptr) << xml;
  std::unique_ptr<YXMLItem> binary = ThroughYBX(*text);
  ASSERT_NE(binary, nullptr) << xml;
  for (YXMLItem* item : {text.get(), binary.get()}) {
    // A fresh band for each form, so that nothing loaded from the text can hide a value missing
    // from the binary.
    YEqualizerBand band;
    band.Store(Loading(*item));
    check(band);
  }
}

TEST(YEqualizerBandTest, NewBandHasTheSideChainDefaults) {
  YEqualizerBand band;
  EXPECT_EQ(band.Order, 0);
  EXPECT_EQ(band.Type, 0);
  EXPECT_TRUE(band.Enabled && band.Left && band.Right);
  EXPECT_FALSE(band.Mute || band.HarmonicsLinear || band.Selected);
  EXPECT_NEAR(YEqualizerBand::QualityOf(band.Q), 0.7071067811865476, 1e-12);
  EXPECT_EQ(band.HarmonicsMaxCount, 16);
  EXPECT_EQ(band.HarmonicsSemitones, 12.0);
  for (bool on : band.HarmonicEnabled) EXPECT_TRUE(on);
  EXPECT_EQ(band.AppliedQ, band.Q);
  // Q is a position that runs against the quality: quality = 20 - 19.95 x position^(1/4), so 0 is
  // the sharpest, 20, and 1 the widest, 0.05. The default position 0.8746 gives 0.7071.
  EXPECT_DOUBLE_EQ(YEqualizerBand::QualityOf(0.0), 20.0);
  EXPECT_NEAR(YEqualizerBand::QualityOf(1.0), 0.05, 1e-14);
}

TEST(YEqualizerBandTest, DefaultBandWritesNothing) {
  YEqualizerBand band;
  YXMLItem point(YString("point"));
  band.Store(Saving(point));
  // "Harmonics" was made for the flags and removed again, empty.
  EXPECT_EQ(point.GetAttributeCount(), 0);
  EXPECT_EQ(point.GetSubitemCount(), 0);
}

TEST(YEqualizerBandTest, SavesOnlyWhatDiffersFromTheDefaults) {
  struct Case {
    const char* what;
    void (*change)(YEqualizerBand&);
    const char* golden;
  };
  // The attribute "q" holds the quality, not the position: 20 - 19.95 x 0.5^(1/4) = 3.2241. A
  // quality close enough to the default is left out. The item numbers count harmonics from zero,
  // so Item2 is the third.
  const Case cases[] = {
      {"Q 0.5", [](YEqualizerBand& b) { b.Q = 0.5; }, "<point q=\"3.22411651569\"/>"},  // text: 12 digits
      {"Q 0.7071 within 1e-5", [](YEqualizerBand& b) { b.Q = 0.87461685; }, "<point/>"},
      {"harmonics 3 and 16 off",
       [](YEqualizerBand& b) { b.HarmonicEnabled[2] = b.HarmonicEnabled[15] = false; },
       "<point><Harmonics Item2=\"0\" Item15=\"0\"/></point>"},
      {"Order 5", [](YEqualizerBand& b) { b.Order = 5; }, "<point Order=\"5\"/>"},
      {"every setting",
       [](YEqualizerBand& b) {
         b.X = 3.0;
         b.Y = -6.5;
         b.Enabled = false;
         // Types are written by name, and the number behind a name depends on the kind: BandPass
         // is 8 here and 10 for a dynamic band.
         b.Type = 8;
         b.HarmonicsDepth = 0.5;
         b.HarmonicsMaxCount = 4;
         b.HarmonicsSemitones = 7.0;
         b.HarmonicsLinear = true;
         b.Left = false;
         b.Right = false;
         b.Mute = true;
       },
       "<point X=\"3\" Y=\"-6.5\" Enabled=\"0\" type=\"BandPass\" Harmonics.Depth=\"0.5\" Harmonics.MaxCount=\"4\" "
       "Harmonics.Semitones=\"7\" Harmonics.Linear=\"1\" L=\"0\" R=\"0\" Mute=\"1\"/>"},
  };
  for (const Case& c : cases) {
    YEqualizerBand band;
    c.change(band);
    EXPECT_EQ(Saved(band), c.golden) << c.what;
  }
  // The attribute itself holds the whole double.
  YEqualizerBand band;
  band.Q = 0.5;
  YXMLItem point(YString("point"));
  band.Store(Saving(point));
  EXPECT_EQ(point.FindAttribute(YHashedName(YString("q")))->GetValue().ToDouble(), 3.2241165156883973);
  // YBX carries the unrounded double, hence the tolerance of 1e-15 where the text form needs
  // 1e-12.
  std::unique_ptr<YXMLItem> binary = ThroughYBX(point);
  ASSERT_NE(binary, nullptr);
  YEqualizerBand loaded;
  loaded.Store(Loading(*binary));
  EXPECT_NEAR(loaded.Q, 0.5, 1e-15);
}

TEST(YEqualizerBandTest, RoundTripsThroughTextAndYBX) {
  YEqualizerBand band;
  band.X = 2.5;
  band.Y = 4.25;
  band.Q = 0.5;
  band.Type = 9;
  band.Order = 5;
  band.HarmonicsDepth = -0.25;
  band.HarmonicEnabled[2] = false;
  band.Right = false;
  // The saved text itself serves as input, so what Store writes must be what Store reads.
  const std::string golden = Saved(band);
  ForBothForms(golden, [](const YEqualizerBand& loaded) {
    EXPECT_EQ(loaded.X, 2.5);
    EXPECT_EQ(loaded.AppliedX, 2.5);  // taken over after the load
    EXPECT_EQ(loaded.Y, 4.25);
    EXPECT_NEAR(loaded.Q, 0.5, 1e-12);  // the text form keeps 12 digits of "q"
    EXPECT_EQ(loaded.Type, 9);
    EXPECT_EQ(loaded.Order, 5);
    EXPECT_EQ(loaded.HarmonicsDepth, -0.25);
    EXPECT_FALSE(loaded.HarmonicEnabled[2]);
    EXPECT_TRUE(loaded.HarmonicEnabled[3]);
    EXPECT_TRUE(loaded.Left);
    EXPECT_FALSE(loaded.Right);
  });
}

TEST(YEqualizerBandTest, TypeNamesLoadWithoutRegardToCase) {
  const struct {
    const char* text;
    int32_t type;
  } cases[] = {{"bandpass", 8}, {"NOTCH", 9}, {"HighShelf", 3}, {"AllPass", 0},
               {"Peak Analog", 0}, {"PeakAnalogue", 0}, {"", 0}};
  // Names are matched without case but otherwise exactly; an unknown one, such as AllPass for this
  // kind or Peak Analog with its space, loads as 0.
  for (const auto& c : cases) {
    YXMLItem point(YString("point"));
    point.SetAttribute(YHashedName(YString("type")), YVariant(YString(c.text)));
    YEqualizerBand band;
    // A value other than 0, so that a result of 0 shows the load wrote it and did not just leave
    // the default.
    band.Type = 4;
    band.Store(Loading(point));
    EXPECT_EQ(band.Type, c.type) << c.text;
  }
  // The ten keys hash into one slot over one character; five characters part them.
  EXPECT_EQ(YEqualizerBand::TypeNames().PrefixLength(), 5);
}

TEST(YEqualizerBandTest, StoredQualityFoldsIntoTheRange) {
  // Above 20 a quality is mirrored at 20: 25 becomes 15, which lies at ((20 - 15) / 19.95)^4 =
  // 0.0039. 45 becomes -5 and, like 0.01, is held at 0.05, position 1.
  const struct {
    double q;
    double position;
  } cases[] = {{20.0, 0.0}, {0.05, 1.0}, {0.01, 1.0}, {25.0, std::pow(5.0 / 19.95, 4.0)}, {45.0, 1.0}};
  for (const auto& c : cases) {
    YXMLItem point(YString("point"));
    point.SetAttribute(YHashedName(YString("q")), YVariant(c.q));
    YEqualizerBand band;
    band.Store(Loading(point));
    EXPECT_NEAR(band.Q, c.position, 1e-12) << c.q;
  }
}

TEST(YEqualizerBandTest, NonFiniteValuesLoadAsTheirDefaults) {
  const char* keys[] = {"X", "Y", "q", "Harmonics.Depth", "Harmonics.Semitones"};
  const double bad[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                        -std::numeric_limits<double>::infinity()};
  for (const char* key : keys) {
    for (double value : bad) {
      // The item carries one key alone; the settings it lacks must come back as defaults too, so
      // the same checks fit each key.
      YXMLItem point(YString("point"));
      point.SetAttribute(YHashedName(YString(key)), YVariant(value));
      std::unique_ptr<YXMLItem> binary = ThroughYBX(point);
      ASSERT_NE(binary, nullptr);
      YEqualizerBand band;
      // Preset away from the defaults, so that a setting the load skipped would be noticed.
      band.X = band.Y = 1.0;
      band.Q = 0.3;
      band.HarmonicsDepth = 0.7;
      band.HarmonicsSemitones = 5.0;
      band.Store(Loading(*binary));
      EXPECT_EQ(band.X, 0.0) << key << " " << value;
      EXPECT_EQ(band.Y, 0.0) << key << " " << value;
      EXPECT_EQ(band.Q, YEqualizerBand::kDefaultQ) << key << " " << value;
      EXPECT_EQ(band.HarmonicsDepth, 0.0) << key << " " << value;
      EXPECT_EQ(band.HarmonicsSemitones, 12.0) << key << " " << value;
      // The applied copies are checked as well, since Store takes them over from the loaded
      // values.
      EXPECT_TRUE(std::isfinite(band.AppliedX) && std::isfinite(band.AppliedY) && std::isfinite(band.AppliedQ));
    }
  }
}

TEST(YEqualizerBandTest, HarmonicFlagTexts) {
  // The flag texts are read by value: 00, 0.0 and the empty text are off, while the word false is
  // no zero and counts as on.
  const struct {
    const char* xml;
    bool item0;
  } cases[] = {
      {"<point><Harmonics Item0=\"false\"/></point>", true},
      {"<point><Harmonics Item0=\"00\"/></point>", false},
      {"<point><Harmonics Item0=\"0.0\"/></point>", false},
      {"<point><Harmonics Item0=\"\"/></point>", false},
      {"<point><Harmonics Item0=\"1\"><Item0 value=\"0\"/></Harmonics></point>", false},  // the child wins
      {"<point><Harmonics/></point>", true},
  };
  for (const auto& c : cases) {
    std::unique_ptr<YXMLItem> tree = Parse(c.xml);
    ASSERT_NE(tree, nullptr) << c.xml;
    YEqualizerBand band;
    // The opposite of the expected flag, so the check passes only if the load wrote it.
    band.HarmonicEnabled[0] = !c.item0;
    band.HarmonicEnabled[5] = false;
    band.Store(Loading(*tree));
    EXPECT_EQ(band.HarmonicEnabled[0], c.item0) << c.xml;
    EXPECT_TRUE(band.HarmonicEnabled[5]) << c.xml;  // a present "Harmonics" loads every flag
  }
  // Without "Harmonics" the flags stay as they were.
  YXMLItem point(YString("point"));
  YEqualizerBand band;
  band.HarmonicEnabled[7] = false;
  band.Store(Loading(point));
  EXPECT_FALSE(band.HarmonicEnabled[7]);
}

TEST(YEqualizerBandTest, FlagChildWithoutValueThrowsAfterTheEarlierSettings) {
  std::unique_ptr<YXMLItem> tree = Parse("<point X=\"2\"><Harmonics Item0=\"0\"><Item1/></Harmonics></point>");
  ASSERT_NE(tree, nullptr);
  YEqualizerBand band;
  // A failed load is not rolled back: X and flag 0 were read before the exception and keep their
  // new values.
  core_test::ExpectThrows([&] { band.Store(Loading(*tree)); }, "Could not find required attribute (value).", 0);
  EXPECT_EQ(band.X, 2.0);
  EXPECT_FALSE(band.HarmonicEnabled[0]);
}

TEST(YEqualizerBandTest, ListStoreReplacesTheBandsAndClamps) {
  std::unique_ptr<YXMLItem> tree =
      Parse("<Graph><point X=\"5\" Y=\"-30\"/><other X=\"3\"/><point/><point Y=\"30\" type=\"Notch\"/></Graph>");
  ASSERT_NE(tree, nullptr);
  YEqualizerBandList list;
  // Loading drops this band first; kept, it would make the count 4.
  list.Add(new YEqualizerBand);
  list.Store(Loading(*tree));
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list[0].X, YEqualizerBandList::kMaximumX);
  EXPECT_EQ(list[0].Y, -24.0);
  // Each band takes its settings over in its own Store, before the list clamps, so the raw 5
  // survives there until the next take-over.
  EXPECT_EQ(list[0].AppliedX, 5.0);  // the clamp leaves the applied copies
  // The point has no X, so it loads as 0 and is raised to the lower limit, 1.301 or 20 Hz.
  EXPECT_EQ(list[1].X, YEqualizerBandList::kMinimumX);
  EXPECT_EQ(list[2].Y, 24.0);
  EXPECT_EQ(list[2].Type, 9);

  // Saving appends: two points already there and three bands give five.
  std::unique_ptr<YXMLItem> two = Parse("<Graph><point/><point/></Graph>");
  ASSERT_NE(two, nullptr);
  list.Store(Saving(*two));
  YEqualizerBandList again;
  again.Store(Loading(*two));
  EXPECT_EQ(again.Count(), 5);
}

TEST(YEqualizerBandTest, ListLoadKeepsTheBandsBeforeAFailingOne) {
  std::unique_ptr<YXMLItem> tree = Parse("<G><point X=\"2\"/><point><Harmonics><Item3/></Harmonics></point></G>");
  ASSERT_NE(tree, nullptr);
  YEqualizerBandList list;
  core_test::ExpectThrows([&] { list.Store(Loading(*tree)); }, "Could not find required attribute (value).", 0);
  // The first point is complete and stays; the band whose flag failed does not join the list.
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list[0].X, 2.0);
}

class YEqualizerBandPointsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Six bands at X 2.0, 2.25 and so on to 3.25, the steps the golden text below repeats. The
    // list takes them over; the fixture deletes none itself.
    for (int32_t i = 0; i < 6; ++i) {
      auto* band = new YEqualizerBand;
      band->X = 2.0 + 0.25 * i;
      list.Add(band);
    }
  }
  YEqualizerBandList list;
};

TEST_F(YEqualizerBandPointsTest, SavingReplacesEveryChild) {
  YXMLItem graph(YString("Graph"));
  graph.AppendSubitem(YString("stale"));
  list[1].Mute = true;
  // Unlike the list's Store, which appends, StorePoints clears the item first, so the stale child
  // goes; the result is the number of points written.
  EXPECT_EQ(list.StorePoints(Saving(graph)), 6);
  const std::string golden =
      "<Graph><point X=\"2\"/><point X=\"2.25\" Mute=\"1\"/><point X=\"2.5\"/><point X=\"2.75\"/>"
      "<point X=\"3\"/><point X=\"3.25\"/></Graph>";
  EXPECT_EQ(CompactText(graph, "Graph"), golden);
  std::unique_ptr<YXMLItem> binary = ThroughYBX(graph);
  ASSERT_NE(binary, nullptr);
  EXPECT_EQ(CompactText(*binary, "Graph"), golden);
}

TEST_F(YEqualizerBandPointsTest, LoadingFillsTheBandsInOrder) {
  // Loading here creates and deletes no band: it stops at the shorter of points and bands. Two
  // points fill bands 0 and 1 and switch the other four off; of eight points six are read, and the
  // last one, with X 4, is ignored.
  const struct {
    const char* xml;
    int32_t read;
  } cases[] = {
      {"<Graph><point X=\"5\" Y=\"-30\"/><point Y=\"3\"/></Graph>", 2},
      {"<Graph><point/><point/><point/><point/><point/><point/><point/><point X=\"4\"/></Graph>", 6},
  };
  for (const auto& c : cases) {
    std::unique_ptr<YXMLItem> tree = Parse(c.xml);
    ASSERT_NE(tree, nullptr);
    // Switched on beforehand, because a band without a point is recognised below by being off.
    for (int32_t i = 0; i < list.Count(); ++i) list[i].Enabled = true;
    EXPECT_EQ(list.StorePoints(Loading(*tree)), c.read) << c.xml;
    for (int32_t i = 0; i < list.Count(); ++i) EXPECT_EQ(list[i].Enabled, i < c.read) << c.xml << " band " << i;
  }
  // The first case's point is clamped: 5 becomes 20 kHz, -30 dB becomes -24 dB.
  std::unique_ptr<YXMLItem> tree = Parse(cases[0].xml);
  // The second case has overwritten the bands, so the first is loaded once more before its values
  // are checked.
  list.StorePoints(Loading(*tree));
  EXPECT_EQ(list[0].X, 4.301029995663981);
  EXPECT_EQ(list[0].Y, -24.0);
  EXPECT_EQ(list[1].Y, 3.0);
}

// ---- the dynamic-band kind ----

// The dynamics defaults of a reset record; the gain shape's end points and the 2 x 2 link grid.
void ExpectResetDynamics(const YBandDynamics& d) {
  EXPECT_TRUE(d.Enabled);
  EXPECT_EQ(d.Band, nullptr);
  EXPECT_EQ(d.Depth, 0.0);
  EXPECT_EQ(d.Attack, 0.0);
  EXPECT_EQ(d.Release, 0.0);
  EXPECT_EQ(d.RMSLength, 0.002);
  EXPECT_EQ(d.PeakHold, 0.002);
  EXPECT_EQ(d.Threshold, 0.0);
  EXPECT_EQ(d.LevelGain, 0.0);
  EXPECT_EQ(d.LinkChannels, 1.0);
  EXPECT_EQ(d.DetectorDelay, 0.0);
  EXPECT_EQ(d.Transient, 0.0);
  EXPECT_FALSE(d.LinkGridEnabled);
  EXPECT_EQ(d.Mode, 0);
  EXPECT_EQ(d.Shape, 1);
  EXPECT_FALSE(d.InputMeasurement || d.SideChain || d.BandPassEnabled || d.GainShapeEnabled);
  // Both corner defaults are log10 of a frequency: 1.30103 is 20 Hz and 4.30103 is 20 kHz, the
  // ends of the band list's range. The quality beside them is a position like the band's Q.
  EXPECT_EQ(d.HighPass, 1.3010299956639813);
  EXPECT_EQ(d.HighPassQ, 0.8746168546108438);
  EXPECT_EQ(d.LowPass, 4.301029995663981);
  EXPECT_EQ(d.LowPassQ, 0.8746168546108438);
  EXPECT_EQ(d.GainShapeShift, 0.0);
  EXPECT_EQ(d.GainShapeScale, 1.0);
  EXPECT_FALSE(d.HarmonicsByFundamental);
  // A failing ASSERT ends this helper alone, not the calling test; it keeps the indexing below
  // within bounds.
  ASSERT_EQ(d.GainShape.GetPointCount(), 2);
  EXPECT_EQ(d.GainShape.GetPoint(0).Y, 0.0);
  EXPECT_EQ(d.GainShape.GetPoint(1).Y, 1.0);
  ASSERT_EQ(d.LinkGrid.RowCount(), 2);
  for (int32_t r = 0; r < 2; ++r) {
    ASSERT_EQ(d.LinkGrid.Row(r).Count(), 2);
    for (int32_t c = 0; c < 2; ++c) EXPECT_EQ(d.LinkGrid.At(r, c), 1.0f);
  }
}

TEST(YEqualizerBandTest, NewDynamicBandHasItsDefaults) {
  YEqualizerBand band(YBandKind::DynamicBand);
  EXPECT_EQ(band.Kind(), YBandKind::DynamicBand);
  EXPECT_EQ(band.Order, 5);
  EXPECT_EQ(band.Type, 0);
  EXPECT_NEAR(YEqualizerBand::QualityOf(band.Q), 0.7071067811865476, 1e-12);
  for (bool on : band.HarmonicEnabled) EXPECT_TRUE(on);
  EXPECT_EQ(band.HarmonicsMaxCount, 16);
  EXPECT_EQ(band.HarmonicsSemitones, 12.0);
  EXPECT_TRUE(band.Enabled && band.Left && band.Right);
  EXPECT_FALSE(band.Mute || band.HarmonicsLinear || band.Selected);
  ExpectResetDynamics(band.Dynamics);
  EXPECT_EQ(band.AppliedX, band.X);
  EXPECT_EQ(band.AppliedY, band.Y);
  EXPECT_EQ(band.AppliedQ, band.Q);
  EXPECT_EQ(band.AppliedDepth, band.Dynamics.Depth);

  // The side-chain band leaves its record unreset: nothing allocated for it.
  YEqualizerBand sideChain;
  EXPECT_EQ(sideChain.Order, 0);
  EXPECT_EQ(sideChain.Dynamics.GainShape.GetPointCount(), 0);
  EXPECT_EQ(sideChain.Dynamics.LinkGrid.RowCount(), 0);
}

TEST(YEqualizerBandTest, DynamicsResetBringsBackTheGridAndTheShape) {
  YEqualizerBand band(YBandKind::DynamicBand);
  YBandDynamics& d = band.Dynamics;
  // Grown to 5 x 5 so that Reset has to shrink the grid and return to the inline rows checked
  // below.
  d.LinkGrid.Resize(5, 5);
  for (int32_t r = 0; r < 5; ++r)
    for (int32_t c = 0; c < 5; ++c) d.LinkGrid.At(r, c) = 0.25f;
  d.GainShape.DeletePoints();
  for (double x : {0.0, 0.25, 0.5, 0.75, 1.0}) d.GainShape.AddPoint(x, 0.5);
  d.Depth = 6.0;
  d.Mode = 3;
  d.HighPassQ = 0.1;
  d.HarmonicsByFundamental = true;
  d.Reset(YEqualizerBand::kDefaultQ);
  ExpectResetDynamics(d);
  EXPECT_TRUE(d.LinkGrid.UsesInlineRows());

  d.FitLinkGrid(3);  // n x n with new cells at 1
  EXPECT_EQ(d.LinkGrid.RowCount(), 3);
  EXPECT_EQ(d.LinkGrid.At(2, 2), 1.0f);
  d.LinkGrid.At(0, 0) = 0.5f;
  // One channel still gives a 2 x 2 grid. The 0.5 written before shows that the overlap is kept
  // and not filled with 1 again.
  d.FitLinkGrid(1);  // at least 2 x 2, the kept cells as they were
  EXPECT_EQ(d.LinkGrid.RowCount(), 2);
  EXPECT_EQ(d.LinkGrid.Row(0).Count(), 2);
  EXPECT_EQ(d.LinkGrid.At(0, 0), 0.5f);
}

TEST(YEqualizerBandTest, EditorResetKeepsThePositionAndTheSwitches) {
  for (YBandKind kind : {YBandKind::SideChain, YBandKind::DynamicBand}) {
    YEqualizerBand band(kind);
    band.X = 3.5;
    band.Y = -6.0;
    band.Enabled = false;
    band.Selected = true;
    band.Q = 0.2;
    band.Type = 7;
    band.Order = 2;
    band.HarmonicsDepth = 0.5;
    band.HarmonicsMaxCount = 4;
    band.HarmonicsSemitones = 7.0;
    band.HarmonicEnabled[5] = false;
    band.HarmonicsLinear = true;
    band.Left = false;
    band.Mute = true;
    band.Dynamics.Depth = -9.0;
    band.ResetForEditor();
    EXPECT_EQ(band.X, 3.5);
    EXPECT_EQ(band.Y, -6.0);
    EXPECT_FALSE(band.Enabled);
    EXPECT_TRUE(band.Selected);
    EXPECT_EQ(band.Q, YEqualizerBand::kDefaultQ);
    EXPECT_EQ(band.Type, 0);
    // The default order belongs to the kind, so a reset may not use one value for both.
    EXPECT_EQ(band.Order, kind == YBandKind::DynamicBand ? 5 : 0);
    EXPECT_EQ(band.HarmonicsDepth, 0.0);
    EXPECT_EQ(band.HarmonicsMaxCount, 16);
    EXPECT_EQ(band.HarmonicsSemitones, 12.0);
    EXPECT_TRUE(band.HarmonicEnabled[5]);
    EXPECT_FALSE(band.HarmonicsLinear || band.Mute);
    EXPECT_TRUE(band.Left && band.Right);
    // The reset takes its result over at once: the test itself never gave AppliedX the 3.5.
    EXPECT_EQ(band.AppliedX, 3.5);
    EXPECT_EQ(band.AppliedY, -6.0);
    EXPECT_EQ(band.AppliedQ, YEqualizerBand::kDefaultQ);
    if (kind == YBandKind::DynamicBand) {
      ExpectResetDynamics(band.Dynamics);
      EXPECT_EQ(band.AppliedDepth, 0.0);
    } else {
      EXPECT_EQ(band.Dynamics.Depth, -9.0);  // the side chain never touches its record
    }
  }
}

// Same steps as Saved; which names and defaults are used follows from the band's own kind.
std::string SavedDynamic(YEqualizerBand& band) {
  YXMLItem point(YString("point"));
  band.Store(Saving(point));
  return CompactText(point, "point");
}

TEST(YEqualizerBandTest, DynamicBandStoreGolden) {
  YEqualizerBand band(YBandKind::DynamicBand);
  // Order 5 is the default here; the reset level shape (1) differs from its stored default (0).
  EXPECT_EQ(SavedDynamic(band), "<point Dynamics.Shape=\"Squared\"/>");
  band.Type = 10;
  // 0 is the side chain's default order but not this kind's, so it is written here; below, the
  // side chain in turn writes 5.
  band.Order = 0;
  band.X = 3.0;
  const std::string golden = "<point X=\"3\" type=\"BandPass\" Order=\"0\" Dynamics.Shape=\"Squared\"/>";
  EXPECT_EQ(SavedDynamic(band), golden);
  YEqualizerBand sideChain;
  sideChain.Order = 5;
  EXPECT_EQ(Saved(sideChain), "<point Order=\"5\"/>");

  std::unique_ptr<YXMLItem> text = Parse(golden);
  ASSERT_NE(text, nullptr);
  std::unique_ptr<YXMLItem> binary = ThroughYBX(*text);
  ASSERT_NE(binary, nullptr);
  // Saving the loaded band has to give the same text again, which would show a setting lost or
  // added in either form.
  for (YXMLItem* item : {text.get(), binary.get()}) {
    YEqualizerBand loaded(YBandKind::DynamicBand);
    loaded.Store(Loading(*item));
    EXPECT_EQ(loaded.Type, 10);
    EXPECT_EQ(loaded.Order, 0);
    EXPECT_EQ(loaded.AppliedX, 3.0);
    EXPECT_EQ(SavedDynamic(loaded), golden);
  }
  // A missing "Order" loads as the kind's default.
  YXMLItem empty(YString("point"));
  YEqualizerBand loaded(YBandKind::DynamicBand);
  // Preset to 1, which neither kind has as default.
  loaded.Order = 1;
  loaded.Store(Loading(empty));
  EXPECT_EQ(loaded.Order, 5);
}

TEST(YEqualizerBandTest, TypeNamesLoadByTheBandsKind) {
  // One text, two tables: BandPass exists in both under different numbers, AllPass only for
  // dynamic bands, where it is 14. Unknown texts load as 0 for either kind.
  const struct {
    const char* text;
    int32_t dynamic, sideChain;
  } cases[] = {
      {"BandPass", 10, 8}, {"bandpass", 10, 8}, {"Band Pass", 0, 0}, {"AllPass", 14, 0},
      {"BandShelfOrderHO", 3, 0}, {"LowSlope", 8, 0}, {"highpass", 13, 5}, {"", 0, 0},
  };
  for (const auto& c : cases) {
    YXMLItem point(YString("point"));
    point.SetAttribute(YHashedName(YString("type")), YVariant(YString(c.text)));
    YEqualizerBand dynamic(YBandKind::DynamicBand);
    dynamic.Type = 4;
    dynamic.Store(Loading(point));
    EXPECT_EQ(dynamic.Type, c.dynamic) << c.text;
    YEqualizerBand sideChain;
    sideChain.Type = 4;
    sideChain.Store(Loading(point));
    EXPECT_EQ(sideChain.Type, c.sideChain) << c.text;
  }
}

TEST(YEqualizerBandTest, DynamicTypeKeysFindEveryKeyInAnyCase) {
  const YKeywordSet<15>& keys = YEqualizerBand::DynamicTypeNames();
  for (int32_t i = 0; i < 15; ++i) {
    std::string text = keys.Key(i);
    EXPECT_EQ(keys.Find(YString::FromBytes(text.data(), static_cast<int32_t>(text.size()))), i) << text;
    std::string lower = text;
    std::string upper = text;
    // The cast to unsigned char matters: tolower and toupper are undefined for negative char
    // values.
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    EXPECT_EQ(keys.Find(YString::FromBytes(lower.data(), static_cast<int32_t>(lower.size()))), i) << lower;
    EXPECT_EQ(keys.Find(YString::FromBytes(upper.data(), static_cast<int32_t>(upper.size()))), i) << upper;
    // Number to name and name to number must agree, or a saved type would load as another one.
    EXPECT_EQ(YEqualizerBand::TypeNameOf(YBandKind::DynamicBand, i), keys.Key(i));
  }
  EXPECT_EQ(keys.Find(YString("PeakAnalogX")), -1);  // the whole text must match
  EXPECT_EQ(keys.Find(YString()), -1);
  // Valid numbers run from 0 to 14 for dynamic bands and from 0 to 9 for the side chain; past the
  // end there is no name.
  EXPECT_EQ(YEqualizerBand::TypeNameOf(YBandKind::DynamicBand, 15), nullptr);
  EXPECT_EQ(YEqualizerBand::TypeNameOf(YBandKind::SideChain, 10), nullptr);
  // No length parts the fifteen keys into chains of two; six characters score best.
  EXPECT_EQ(keys.PrefixLength(), 6);
  EXPECT_EQ(YEqualizerBand::TypeNames().PrefixLength(), 5);
}

TEST(YEqualizerBandTest, ListsMakeAndHoldBandsOfTheirKind) {
  std::unique_ptr<YXMLItem> tree = Parse("<Graph><point type=\"AllPass\"/><point X=\"2\"/></Graph>");
  ASSERT_NE(tree, nullptr);
  YEqualizerBandList list(YBandKind::DynamicBand);
  list.Store(Loading(*tree));
  ASSERT_EQ(list.Count(), 2);
  for (int32_t i = 0; i < 2; ++i) {
    EXPECT_EQ(list[i].Kind(), YBandKind::DynamicBand);
    // The list builds its bands with its own kind, so both show the dynamic defaults; AllPass,
    // checked below, would load as 0 in a side-chain list.
    EXPECT_EQ(list[i].Order, 5);
    EXPECT_EQ(list[i].Dynamics.GainShape.GetPointCount(), 2);
  }
  EXPECT_EQ(list[0].Type, 14);
  // A side-chain band in a dynamic list would be numbered by another type table; Add rejects it
  // and the list keeps its two bands.
  core_test::ExpectThrows([&] { list.Add(new YEqualizerBand); }, "The band belongs to another kind of equalizer.",
                          kErrorInvalidArgument);
  EXPECT_EQ(list.Count(), 2);
}

}  // namespace
