// The stored form of envelopes: golden text XML for the short and the full form, the same trees
// through YBX, the point keys and their older forms, duplicates, the preset-tree range mapping,
// the owner lock, non-finite numbers and a mutation loop over the golden trees.
#include "model/envelope/YEnvelope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/YCoreTestSupport.h"
#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YException.h"
#include "core/threads/YLock.h"
#include "model/YModelTestSupport.h"
#include "model/parameters/YSetting.h"

namespace {

using core_test::ExpectThrows;
using model_test::CompactText;
using model_test::kInf;
using model_test::Key;
using model_test::kNaN;
using model_test::Parse;
using model_test::ParseThroughYBX;
using model_test::XMLMutator;

// The compact text of the envelope saved into an item named "Env".
std::string Saved(YEnvelope& e) {
  // The item is new on each call, so the compact text shows exactly what this one Store wrote,
  // with nothing left over from an earlier save.
  YXMLItem root(YString("Env"));
  e.Store(YStoreContext{YStoreContext::kSaving, &root});
  return CompactText(root, "Env");
}

// Flags of 0 mean loading. With normalize false the points stay exactly as stored, so a test can
// check raw values before clamping or sorting touches them.
void Load(YEnvelope& e, YXMLItem& item, bool normalize = true) { e.Store(YStoreContext{0, &item}, normalize); }

void LoadText(YEnvelope& e, const std::string& xml, bool normalize = true) {
  std::unique_ptr<YXMLItem> root = Parse(xml);
  // ASSERT_NE works only in a function returning void, and it leaves this helper, not the calling
  // test. After a failed parse the caller goes on with its envelope unloaded.
  ASSERT_NE(root, nullptr) << xml;
  Load(e, *root, normalize);
}

// The same tree through the binary form.
void LoadYBX(YEnvelope& e, const std::string& xml) {
  // Load runs here with its default, so this path normalizes, while LoadText lets the caller
  // switch that off.
  std::unique_ptr<YXMLItem> loaded = ParseThroughYBX(xml);
  ASSERT_NE(loaded, nullptr) << xml;
  Load(e, *loaded);
}

// The fields that SamePoints compares. CurvatureX, SmoothingType and the smoothing widths are not
// among them; a test that cares about those checks them on the point itself.
struct PointFields {
  double x, y;
  uint32_t flags;
  int32_t type;
  double c;
};

std::vector<PointFields> Points(const YEnvelope& e) {
  std::vector<PointFields> out;
  for (int32_t i = 0; i < e.GetPointCount(); ++i) {
    const YEnvelopePoint& p = e.GetPoint(i);
    out.push_back({p.X, p.Y, p.Flags, p.Type, p.Curvature});
  }
  return out;
}

::testing::AssertionResult SamePoints(const std::vector<PointFields>& a, const std::vector<PointFields>& b) {
  // The sizes are compared first because the loop indexes both vectors. Numbers are compared
  // exactly, so a double must survive the round trip bit for bit, and a NaN on either side counts
  // as a difference.
  if (a.size() != b.size()) return ::testing::AssertionFailure() << a.size() << " vs " << b.size() << " points";
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].x != b[i].x || a[i].y != b[i].y || a[i].flags != b[i].flags || a[i].type != b[i].type || a[i].c != b[i].c) {
      return ::testing::AssertionFailure() << "point " << i << ": (" << a[i].x << ", " << a[i].y << ", 0x" << std::hex
                                           << a[i].flags << std::dec << ", " << a[i].type << ", " << a[i].c << ") vs ("
                                           << b[i].x << ", " << b[i].y << ", 0x" << std::hex << b[i].flags << std::dec
                                           << ", " << b[i].type << ", " << b[i].c << ")";
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace

// ---- Golden text -----------------------------------------------------------------------------------------

TEST(YEnvelopeStoreTest, GoldenTextOfTheShortAndTheFullForm) {
  struct Case {
    std::string name;
    std::function<void(YEnvelope&)> setUp;
    std::string text;
  };
  // FlagsB is a signed byte: 0x8D is 141, written as 141 - 256 = -115, and 0x8C becomes -116. Keys
  // holding their default are left out, which is why a first point at (0, 0) shows neither x nor
  // y.
  const Case cases[] = {
      {"rising line", [](YEnvelope& e) { e.ClearToPoint(0.0, 1.0); }, R"(<Env ENVPRESET="8"/>)"},
      {"falling from the middle", [](YEnvelope& e) { e.ClearToPoint(0.5, 0.0); }, R"(<Env ENVPRESET="1"/>)"},
      {"not assignable",
       [](YEnvelope& e) {
         e.ClearToPoint(0.0, 1.0);
         e.Assignable = 0;
       },
       R"(<Env Assignable="0" ENVPRESET="8"/>)"},
      {"curved start",
       [](YEnvelope& e) {
         // One curvature is enough to leave the short form. The type has to be written as well: a
         // loaded point with c but no Type becomes type 2, and this one is type 1, named "Mode 2".
         e.ClearToPoint(0.0, 1.0);
         e.GetPoint(0).Curvature = 0.5;
       },
       R"(<Env><Point c="0.5" Type="Mode 2" FlagsB="-115"/><Point x="1" y="1" FlagsB="-115"/></Env>)"},
      {"type 2 by its curvature, Mode 3 without",
       [](YEnvelope& e) {
         // A non-zero c already implies type 2 on loading, so the first point needs no Type key.
         // The second has no curvature and would come back as type 1, hence its explicit "Mode 3".
         e.AppendPoint(YEnvelopePoint(0.0, 0.0, 0.3)).Type = 2;
         e.AppendPoint(YEnvelopePoint(0.5, 0.2)).Type = 2;
         e.AppendPoint(YEnvelopePoint(1.0, 1.0)).Type = 11;
       },
       R"(<Env><Point c="0.3" FlagsB="-116"/><Point x="0.5" y="0.2" Type="Mode 3" FlagsB="-116"/>)"
       R"(<Point x="1" y="1" Type="Triangles" FlagsB="-116"/></Env>)"},
      {"smoothing, linked widths",
       [](YEnvelope& e) {
         YEnvelopePoint& p = e.AppendPoint(YEnvelopePoint(0.25, 0.75));
         p.CurvatureX = -0.5;
         p.Type = 3;
         p.SmoothingType = 1;
         p.SmoothX1 = 0.25;
         p.SmoothX2 = 0.5;  // not written: bit 2 links it to SmoothX1
         YEnvelopePoint& q = e.AppendPoint(YEnvelopePoint(0.75, 0.5));
         // Without bit 2 the two widths are independent, so SmoothX2 is written on its own and the
         // zero SmoothX1 is left out.
         q.Flags = 0x08;
         q.SmoothX2 = 0.5;
       },
       R"(<Env><Point x="0.25" y="0.75" cx="-0.5" Type="Free 1" FlagsB="-116" SmoothingType="Mode 2" SmoothX1="0.25"/>)"
       R"(<Point x="0.75" y="0.5" FlagsB="8" SmoothX2="0.5"/></Env>)"},
      {"editor settings and a stored range",
       [](YEnvelope& e) {
         // The range must be set before ClearToPoint, which places the last point at MaxX, here 2.
         // Of the four bounds only MinY and MaxX differ from the unit range, and only they are
         // written.
         e.Options |= YEnvelope::kOptionStoresRange;
         e.MaxX = 2.0;
         e.MinY = -1.0;
         e.DrawingMode = 1;
         e.SnapToGridY = 1;
         e.OverrideUnitsX = 12;
         e.ClearToPoint(0.0, 1.0);
       },
       R"(<Env DrawingMode="1" SnapToGridY="1" OverrideUnitsX="12" MinY="-1" MaxX="2">)"
       R"(<Point FlagsB="-115"/><Point x="2" y="1" FlagsB="-115"/></Env>)"},
  };
  for (const Case& c : cases) {
    YEnvelope e;
    c.setUp(e);
    const std::string text = Saved(e);
    EXPECT_EQ(text, c.text) << c.name;
    // Text and YBX give back the same points.
    YEnvelope fromText, fromYBX;
    // None of the golden texts carries the options, so both copies take them by hand before
    // loading.
    fromText.Options = fromYBX.Options = e.Options;
    LoadText(fromText, text, false);
    LoadYBX(fromYBX, text);
    if ((e.Options & YEnvelope::kOptionStoresRange) != 0) {
      fromText.MaxX = e.MaxX;  // the short form maps into the loader's range; the full form carries it
    }
    EXPECT_TRUE(SamePoints(Points(fromText), Points(e))) << c.name;
    // The text copy was loaded as stored and the YBX copy was normalized, so this also shows that
    // Normalize leaves the golden points where they are.
    EXPECT_TRUE(SamePoints(Points(fromYBX), Points(fromText))) << c.name;
    EXPECT_EQ(fromText.Assignable, e.Assignable) << c.name;
    EXPECT_EQ(fromText.DrawingMode, e.DrawingMode) << c.name;
    EXPECT_EQ(fromText.OverrideUnitsX, e.OverrideUnitsX) << c.name;
    EXPECT_EQ(fromText.MinY, e.MinY) << c.name;
  }
}

TEST(YEnvelopeStoreTest, TheShortFormLoadsIntoTheCurrentRange) {
  // The codes fit two bits per level, the first point's in bits 0 and 1 and the last point's in
  // bits 2 and 3: 0 is MinY, 2 is MaxY, 1 and 3 are the middle. Code 8 is 2 << 2, so the line
  // rises from 0 to 10; code 5 has 1 in both places, so both ends sit at 5.
  const std::pair<int32_t, std::pair<double, double>> cases[] = {
      {8, {0.0, 10.0}}, {2, {10.0, 0.0}}, {5, {5.0, 5.0}}, {15, {5.0, 5.0}}, {0, {0.0, 0.0}}};
  for (const auto& [code, levels] : cases) {
    YEnvelope e;
    e.MinX = -1.0;
    e.MaxY = 10.0;
    // DrawingMode starts off its default to show that a missing key resets the field instead of
    // keeping the old value.
    e.DrawingMode = 1;
    // A fixed small stamp makes the greater-than check below meaningful; a random one could be at
    // the point where it wraps to a negative number.
    e.Stamp = 40;
    LoadText(e, "<Env ENVPRESET=\"" + std::to_string(code) + "\"/>");
    EXPECT_TRUE(SamePoints(Points(e), {{-1.0, levels.first, 0x8D, 1, 0.0}, {1.0, levels.second, 0x8D, 1, 0.0}})) << code;
    EXPECT_EQ(e.DrawingMode, 0);
    EXPECT_GT(e.Stamp, 40);
  }
}

// ---- Point keys ---------------------------------------------------------------------------------------------

TEST(YEnvelopeStoreTest, PointKeysAndTheirOlderForms) {
  struct Case {
    std::string point;
    PointFields expected;
    double smoothX1, smoothX2;
  };
  // A loaded point starts with flags 0x0C, unlike the 0x8C of a new one. The key fixed adds bit 0,
  // giving 0x0D; the older Flags="4" gives 0x84; FlagsB replaces both the default and Flags.
  // Curvature is clamped to -1..1, so 3 becomes 1. A Type key, even an unknown name, switches off
  // the rule that c implies type 2: "Zigzag" with c 0.5 ends as type 1.
  const Case cases[] = {
      {R"(x="0.5" y="0.25" fixed="1")", {0.5, 0.25, 0x0D, 1, 0.0}, 0, 0},
      {R"(x="0.5" Flags="4")", {0.5, 0.0, 0x84, 1, 0.0}, 0, 0},
      {R"(x="0.5" Flags="4" FlagsB="1")", {0.5, 0.0, 0x01, 1, 0.0}, 0, 0},
      {R"(c="3")", {0.0, 0.0, 0x0C, 2, 1.0}, 0, 0},
      {R"(c="-2" cx="5" Type="Free 1")", {0.0, 0.0, 0x0C, 3, -1.0}, 0, 0},
      {R"(Type="Triangles")", {0.0, 0.0, 0x0C, 11, 0.0}, 0, 0},
      {R"(Type="triangles")", {0.0, 0.0, 0x0C, 11, 0.0}, 0, 0},
      {R"(Type="Zigzag" c="0.5")", {0.0, 0.0, 0x0C, 1, 0.5}, 0, 0},
      {R"(Type="")", {0.0, 0.0, 0x0C, 1, 0.0}, 0, 0},
      {R"(FlagsB="4" SmoothX1="0.3" SmoothX2="0.9")", {0.0, 0.0, 0x04, 1, 0.0}, 0.3, 0.3},
      {R"(FlagsB="8" SmoothX1="0.3" SmoothX2="0.9")", {0.0, 0.0, 0x08, 1, 0.0}, 0.3, 0.9},
  };
  for (const Case& c : cases) {
    YEnvelope e;
    LoadText(e, "<Env><Point " + c.point + "/></Env>", false);
    ASSERT_EQ(e.GetPointCount(), 1) << c.point;
    EXPECT_TRUE(SamePoints(Points(e), {c.expected})) << c.point;
    EXPECT_EQ(e.GetPoint(0).SmoothX1, c.smoothX1) << c.point;
    // With bit 2 set in FlagsB the stored 0.9 is ignored and SmoothX2 follows SmoothX1 at 0.3;
    // with FlagsB 8 it keeps 0.9.
    EXPECT_EQ(e.GetPoint(0).SmoothX2, c.smoothX2) << c.point;
  }
  // An unknown smoothing name falls back to type 0 without failing the load.
  YEnvelope smooth;
  LoadText(smooth, R"(<Env><Point SmoothingType="Mode 2"/><Point x="0.5" SmoothingType="Other"/></Env>)", false);
  ASSERT_EQ(smooth.GetPointCount(), 2);
  EXPECT_EQ(smooth.GetPoint(0).SmoothingType, 1);
  EXPECT_EQ(smooth.GetPoint(1).SmoothingType, 0);
}

TEST(YEnvelopeStoreTest, IdenticalPointsLoadOnceUnlessBoundToParameters) {
  // The flags are 0x0C, 0x1C and 0x0D. The second point differs from the first only in bit 4, the
  // selection, which does not count, so it is dropped. The third differs in bit 0 and stays.
  const std::string xml =
      R"(<Env><Point x="0.5" y="0.5" FlagsB="12"/><Point x="0.5" y="0.5" FlagsB="28"/><Point x="0.5" y="0.5" FlagsB="13"/>)"
      R"(<Point x="0.7" y="0.5"/></Env>)";
  YEnvelope e;
  LoadText(e, xml, false);
  EXPECT_EQ(e.GetPointCount(), 3);  // the fixed one differs in the low flag bits
  YEnvelope bound;
  // A bound envelope keeps its duplicates, so every point has the same index as in the file. The
  // option must be set before loading.
  bound.Options |= YEnvelope::kOptionBoundToParameters;
  LoadText(bound, xml, false);
  EXPECT_EQ(bound.GetPointCount(), 4);
}

TEST(YEnvelopeStoreTest, APresetTreeMapsTheStoredRangeIntoTheCurrentOne) {
  const std::string xml = R"(<Env MinX="0" MaxX="2" MinY="3" MaxY="3"><Point x="1" y="2"/><Point x="2" y="1"/></Env>)";
  for (bool preset : {false, true}) {
    std::unique_ptr<YXMLItem> root = Parse(xml);
    ASSERT_NE(root, nullptr);
    // The flag sits on the item, not on the envelope, and is the only difference between the two
    // passes.
    if (preset) root->SetFlags(root->GetFlags() | YXMLItem::kFlagPresetTree);
    YEnvelope e;
    e.MaxX = 10.0;
    // These bounds are the target of the mapping: a stored x of 1 is half way through 0..2 and
    // lands at 5. The stored y range of 3..3 has no width to divide by.
    e.MaxY = 4.0;
    Load(e, *root, false);
    // x maps from 0..2 onto 0..10; the stored y range is empty, so y stays as stored.
    const std::vector<PointFields> expected =
        preset ? std::vector<PointFields>{{5.0, 2.0, 0x0C, 1, 0.0}, {10.0, 1.0, 0x0C, 1, 0.0}}
               : std::vector<PointFields>{{1.0, 2.0, 0x0C, 1, 0.0}, {2.0, 1.0, 0x0C, 1, 0.0}};
    EXPECT_TRUE(SamePoints(Points(e), expected)) << preset;
  }
}

// ---- Locking and bad input -------------------------------------------------------------------------------

namespace {

// A lock that records the mode it is taken in and can refuse.
class ModeRecordingLock final : public YLockable {
 public:
  bool Lock(bool, int32_t mode, bool) override {
    // The mode is noted before the refusal is decided, so a refused attempt is recorded too.
    lastMode = mode;
    return !refuse;
  }
  void Unlock(int32_t) override {}
  bool refuse = false;
  // Neither mode the test expects is -1, so a Store that took no lock would fail the checks.
  int32_t lastMode = -1;
};

}  // namespace

TEST(YEnvelopeStoreTest, StoreTakesTheOwnerLockAndARefusalTouchesNothing) {
  // Declared before the envelope, so it is destroyed after it and OwnerLock never dangles.
  ModeRecordingLock lock;
  YEnvelope e;
  e.OwnerLock = &lock;
  e.ClearToPoint(0.0, 1.0);
  YXMLItem saved(YString("Env"));
  e.Store(YStoreContext{YStoreContext::kSaving, &saved});
  // Saving only reads the envelope and takes mode 0; loading changes it and takes mode 1.
  EXPECT_EQ(lock.lastMode, 0);
  std::unique_ptr<YXMLItem> tree = Parse(R"(<Env><Point x="0.3"/></Env>)");
  Load(e, *tree);
  EXPECT_EQ(lock.lastMode, 1);
  EXPECT_EQ(e.GetPointCount(), 1);

  lock.refuse = true;
  YXMLItem refused(YString("Env"));
  ExpectThrows([&] { e.Store(YStoreContext{YStoreContext::kSaving, &refused}); }, "Could not acquire lock.", kErrorGeneral);
  EXPECT_EQ(refused.GetAttributeCount() + refused.GetSubitemCount(), 0);
  const int32_t stamp = e.Stamp;
  // The saved item holds a valid two-point envelope. A load that slipped past the refusal would
  // change the count of 1 or move the stamp.
  ExpectThrows([&] { Load(e, saved); }, "Could not acquire lock.", kErrorGeneral);
  EXPECT_EQ(e.GetPointCount(), 1);
  EXPECT_EQ(e.Stamp, stamp);
}

TEST(YEnvelopeStoreTest, NonFiniteNumbersLoadAsMissingKeys) {
  const char* keys[] = {"x", "y", "c", "cx", "SmoothX1", "SmoothX2"};
  for (const char* key : keys) {
    for (double bad : {kNaN, kInf, -kInf}) {
      YXMLItem root(YString("Env"));
      YXMLItem& point = root.AppendSubitem(YString("Point"));
      point.SetAttribute(Key("FlagsB"), YVariant(int8_t{8}));  // SmoothX2 read on its own
      // The value goes in as a double, so it reaches Store without passing through number parsing.
      point.SetAttribute(Key(key), YVariant(bad));
      YEnvelope e;
      // Without normalizing, clamping cannot hide a bad value that got through.
      Load(e, root, false);
      ASSERT_EQ(e.GetPointCount(), 1);
      const YEnvelopePoint& p = e.GetPoint(0);
      for (double v : {p.X, p.Y, p.Curvature, p.CurvatureX, p.SmoothX1, p.SmoothX2}) EXPECT_EQ(v, 0.0) << key;
      // A non-finite c must not count as a curvature either, or the point would become type 2.
      EXPECT_EQ(p.Type, 1) << key;
    }
  }
}

TEST(YEnvelopeStoreTest, MutatedGoldenTreesLoadOrThrowButNeverCrash) {
  const std::string golden[] = {
      R"(<Env ENVPRESET="8"/>)",
      R"(<Env Assignable="0"><Point c="0.5" Type="Mode 2" FlagsB="-115"/><Point x="1" y="1" FlagsB="-115"/></Env>)",
      R"(<Env DrawingMode="1" MinY="-1" MaxX="2"><Point x="0.25" y="0.75" cx="-0.5" Type="Free 1" FlagsB="-116")"
      R"( SmoothingType="Mode 2" SmoothX1="0.25"/><Point x="0.75" y="0.5" FlagsB="8" SmoothX2="0.5"/></Env>)",
  };
  // The fixed seed keeps the rounds repeatable. Among the texts, 1e999 overflows a double and
  // 1e-320 is a denormal.
  XMLMutator mutator(12345, {"nan", "inf", "-inf", "1e999", "-1e999", "", "Sines", "-", "7", "255", "1e-320", "x"});
  int32_t loaded = 0;
  for (int32_t round = 0; round < 3000; ++round) {
    const std::string xml = mutator.Mutate(golden[round % 3], round);
    std::unique_ptr<YXMLItem> root = XMLMutator::ParseOrNull(xml);
    if (root == nullptr) continue;
    for (bool preset : {false, true}) {
      // The flag is set on the shared root and not taken off again, so the plain pass has to come
      // first.
      if (preset) root->SetFlags(root->GetFlags() | YXMLItem::kFlagPresetTree);
      YEnvelope e;
      e.Options = static_cast<uint8_t>(mutator.Next() % 16);
      try {
        // Odd rounds normalize and even ones do not. As the golden text changes with round % 3,
        // each of the three meets both settings within six rounds.
        Load(e, *root, (round & 1) != 0);
        ++loaded;
      } catch (const YException&) {
        continue;
      }
      for (int32_t i = 0; i < e.GetPointCount(); ++i) {
        const YEnvelopePoint& p = e.GetPoint(i);
        ASSERT_TRUE(std::isfinite(p.X) && std::isfinite(p.Y) && std::isfinite(p.Curvature) &&
                    std::isfinite(p.CurvatureX) && std::isfinite(p.SmoothX1) && std::isfinite(p.SmoothX2))
            << xml;
        ASSERT_TRUE(p.Curvature >= -1.0 && p.Curvature <= 1.0) << xml;
      }
      // Building a table throws on an unknown point type, so this also checks that loading lets no
      // such type into a point.
      try {
        (void)e.GetValueAt(0.5);  // a table builds from whatever loaded
      } catch (const YException& x) {
        ADD_FAILURE() << x.GetMessage().ToUTF8() << " " << xml;
      }
    }
  }
  // Without this the test could pass with nearly every tree rejected and the checks above hardly
  // run.
  EXPECT_GT(loaded, 1000);
}
