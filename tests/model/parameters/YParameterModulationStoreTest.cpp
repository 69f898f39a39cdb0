// The "MOD" settings of a modulation: golden text XML, the same trees through YBX, what a neutral
// modulation leaves behind, every missing, unknown and out-of-range value on loading, and a
// mutation loop over the golden trees.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YException.h"
#include "model/YModelTestSupport.h"
#include "model/parameters/YModulationTestSupport.h"

namespace {

using modulation_test::ConstantSource;
using modulation_test::ModulationFixture;
using model_test::CompactText;
using model_test::Parse;
using model_test::ParseThroughYBX;
using model_test::XMLMutator;

// Sources 0 "LFO 1", 1 "Env 1", 2 "Velocity".
struct StoreFixture : ModulationFixture {
  // The order of these calls sets the source indices that the tests expect when names are looked
  // up on loading.
  StoreFixture() {
    AddSource<ConstantSource>("LFO 1", 0.5);
    AddSource<ConstantSource>("Env 1", 0.5);
    AddSource<ConstantSource>("Velocity", 0.5);
  }
  YParameterModulation& M() { return Modulation(); }
  std::string Save() {
    YXMLItem item(YString("MOD"));
    M().Store(YStoreContext{YStoreContext::kSaving, &item});
    return CompactText(item, "MOD");
  }
  void Load(YXMLItem& item) { M().Store(YStoreContext{0, &item}); }
  // A failing ASSERT_NE leaves only this helper and not the calling test, which then goes on with
  // the modulation unchanged; the failure is still recorded.
  void LoadText(const std::string& xml) {
    std::unique_ptr<YXMLItem> root = Parse(xml);
    ASSERT_NE(root, nullptr) << xml;
    Load(*root);
  }
  // Sends the same text through the binary form first, so one XML string can check both readers.
  void LoadYBX(const std::string& xml) {
    std::unique_ptr<YXMLItem> loaded = ParseThroughYBX(xml);
    ASSERT_NE(loaded, nullptr) << xml;
    Load(*loaded);
  }
};

// Everything but the defaults: off, circular, frequency domain, depth, drift, two rows, slot
// transformations (both on), the output transformation.
void SetUpFull(StoreFixture& f) {
  YParameterModulation& m = f.M();
  m.SetEnabled(false);
  m.SetCircular(true);
  m.SetDomain(1);
  m.GetMatrix().Depth.WriteLoaded(0.5);
  m.GetMatrix().AnalogDrift.WriteLoaded(0.25);
  // Arguments are row, slot, source, amount and operator. Slot 1 has the default amount 1.0, which
  // is why the golden text has no x1, while its Add is not the default operator and appears as
  // op1.
  f.UseSlot(0, 0, 0, -0.5, YModulationOperator::Max);
  f.UseSlot(0, 1, 1, 1.0, YModulationOperator::Add);
  f.UseSlot(1, 0, 2, 0.75);
  m.GetMatrix().UpAndDown[0] = true;
  m.GetSlot(0, 0).SetInvert(true);
  for (int32_t k = 0; k < 2; ++k) {
    YModulationSourceSlot& slot = m.GetSlot(0, k);
    // A slot has no transformation until this call creates one; GetTransformation() would return
    // null on the next line.
    slot.EnsureTransformation();
    // The two arguments are the heights at the left and right end, stored as points at x = 0 with
    // y = 0.25 and at x = 1 with y = 0.75.
    slot.GetTransformation()->ClearToPoint(0.25, 0.75);
    slot.SetTransformationEnabled(true);
  }
  m.SetTransformationEnabled(true);
  m.GetTransformation().ClearToPoint(1.0, 0.0);
}

// The slot envelopes in their full stored form, the output line (1, 0) ... (0, 1) in its short form.
const char* const kGoldenFull =
    R"(<MOD Enabled="0" Circular="1" Domain="Linear frequency" Depth="0.5" Analog="0.25" Count="2" TransformationEnabled="1">)"
    R"(<R0 Count="2" UpAndDown="1" src0="LFO 1" Enabled="1" x0="-0.5" op0="Max" invert0="1" src1="Env 1" op1="Add">)"
    R"(<Transformation0><Point y="0.25" FlagsB="-115"/><Point x="1" y="0.75" FlagsB="-115"/></Transformation0>)"
    R"(<Transformation1><Point y="0.25" FlagsB="-115"/><Point x="1" y="0.75" FlagsB="-115"/></Transformation1>)"
    R"(</R0><R1 Count="1" src0="Velocity" x0="0.75"/>)"
    R"(<Transformation ENVPRESET="6"/></MOD>)";

TEST(YParameterModulationStoreTest, GoldenTextRoundTripsThroughTextAndYBX) {
  StoreFixture f;
  SetUpFull(f);
  EXPECT_EQ(f.Save(), kGoldenFull);
  for (const bool binary : {false, true}) {
    // A fresh fixture for each format, so everything compared below must come from the loaded
    // tree.
    StoreFixture g;
    if (binary) {
      g.LoadYBX(kGoldenFull);
    } else {
      g.LoadText(kGoldenFull);
    }
    EXPECT_EQ(g.Save(), kGoldenFull) << (binary ? "YBX" : "text");
    YParameterModulation& m = g.M();
    EXPECT_FALSE(m.IsEnabled());
    EXPECT_TRUE(m.IsCircular());
    EXPECT_EQ(m.GetDomain(), 1);
    EXPECT_EQ(m.GetRowCount(), 2);
    EXPECT_EQ(m.GetSourceCount(0), 2);
    EXPECT_EQ(m.GetSourceCount(1), 1);
    EXPECT_EQ(m.GetSlot(1, 0).GetSource(), 2);
    // Operator 3 is Max, as set for this slot by SetUpFull().
    EXPECT_EQ(m.GetSlot(0, 0).GetOperator(), 3);
    EXPECT_DOUBLE_EQ(m.GetSlot(0, 0).Amount.GetCurrentValue(), -0.5);
    EXPECT_DOUBLE_EQ(m.GetMatrix().Depth.GetCurrentValue(), 0.5);
    EXPECT_TRUE(m.GetSlot(0, 0).IsTransformationEnabled());
    // Loading creates the slot's transformation anew, and it has to be tied to the lock of the
    // slot that owns it.
    EXPECT_EQ(m.GetSlot(0, 0).GetTransformation()->OwnerLock, &m.GetSlot(0, 0).GetLock());
    EXPECT_EQ(m.GetSlot(0, 2).GetSource(), -1) << "slots beyond the count are reset";
  }
}

// The modulation alone writes a bare MOD item. Saved through its parameter, that empty item is
// dropped again, so a neutral modulation leaves no trace in the settings; a depth of 0.5 is enough
// to keep it.
TEST(YParameterModulationStoreTest, ANeutralModulationWritesNothingAndItsItemIsRemoved) {
  StoreFixture f;
  EXPECT_EQ(f.Save(), "<MOD/>");
  YXMLItem root(YString("Settings"));
  f.gain.Store(YStoreContext{YStoreContext::kSaving | YStoreContext::kCurrentKeyForm, &root}, YStoreForm::Values);
  EXPECT_EQ(root.GetSubitemCount(), 0);

  f.M().GetMatrix().Depth.WriteLoaded(0.5);
  f.gain.Store(YStoreContext{YStoreContext::kSaving | YStoreContext::kCurrentKeyForm, &root}, YStoreForm::Values);
  ASSERT_EQ(root.GetSubitemCount(), 1);
  // With kCurrentKeyForm the item carries the parameter's name after the hash sign, and the load
  // below needs the same flag to look for it under that key.
  EXPECT_EQ(root.GetFirstSubitem()->GetName().ToUTF8(), "MOD#Gain");

  StoreFixture g;
  // Differs from both the saved 0.5 and the default 0, so only a real load can give the expected
  // value.
  g.M().GetMatrix().Depth.WriteLoaded(-0.25);
  g.gain.Store(YStoreContext{YStoreContext::kCurrentKeyForm, &root}, YStoreForm::Values);
  EXPECT_DOUBLE_EQ(g.M().GetMatrix().Depth.GetCurrentValue(), 0.5) << "loaded through the parameter";
}

// The stored form has one Enabled flag for a row, not one for each slot. Only slot 1 is on when
// saving, but after loading the flag applies to both transformations of the row, so this state
// does not survive a round trip.
TEST(YParameterModulationStoreTest, OnlyTheEnabledSlotWritesTheRowFlagAndLoadingTurnsBothOn) {
  StoreFixture f;
  f.UseSlot(0, 0, 0);
  f.UseSlot(0, 1, 1);
  for (int32_t k = 0; k < 2; ++k) f.M().GetSlot(0, k).EnsureTransformation();
  f.M().GetSlot(0, 1).SetTransformationEnabled(true);
  const std::string saved = f.Save();
  // Enabled follows src1 because slot 1 is the one that writes it; in the full golden text slot 0
  // does, and it follows src0.
  EXPECT_NE(saved.find(R"(<R0 Count="2" src0="LFO 1" src1="Env 1" Enabled="1">)"), std::string::npos) << saved;

  StoreFixture g;
  g.LoadText(saved);
  EXPECT_TRUE(g.M().GetSlot(0, 0).IsTransformationEnabled());
  EXPECT_TRUE(g.M().GetSlot(0, 1).IsTransformationEnabled());

  StoreFixture h;
  h.LoadText(R"(<MOD Count="1"><R0 Count="1" src0="LFO 1"><Transformation0/></R0></MOD>)");
  EXPECT_NE(h.M().GetSlot(0, 0).GetTransformation(), nullptr);
  EXPECT_FALSE(h.M().GetSlot(0, 0).IsTransformationEnabled()) << "a transformation without the row's flag is off";
}

// Loads the empty item over a fully set modulation, since on a fresh one a value that loading
// skips would go unnoticed.
TEST(YParameterModulationStoreTest, AnEmptyItemLoadsEveryDefault) {
  StoreFixture f;
  SetUpFull(f);
  f.M().GetTransformation().ClearToPoint(0.3, 0.3);
  f.LoadText("<MOD/>");
  YParameterModulation& m = f.M();
  EXPECT_TRUE(m.IsEnabled());
  EXPECT_FALSE(m.IsCircular());
  EXPECT_EQ(m.GetDomain(), 0);
  EXPECT_EQ(m.GetRowCount(), 0);
  EXPECT_FALSE(m.IsTransformationEnabled());
  EXPECT_EQ(m.GetMatrix().Depth.GetCurrentValue(), 0.0);
  EXPECT_EQ(m.GetMatrix().AnalogDrift.GetCurrentValue(), 0.0);
  // Goes through all four rows and slots, including those SetUpFull() never used. Slot
  // transformations are removed altogether, not just switched off.
  for (int32_t r = 0; r < 4; ++r) {
    EXPECT_EQ(m.GetSourceCount(r), 0);
    for (int32_t k = 0; k < 4; ++k) {
      YModulationSourceSlot& slot = m.GetSlot(r, k);
      EXPECT_EQ(slot.GetSource(), -1);
      EXPECT_FALSE(slot.GetInvert());
      EXPECT_EQ(slot.GetOperator(), 0);
      EXPECT_EQ(slot.Amount.GetCurrentValue(), 1.0);
      EXPECT_FALSE(slot.IsTransformationEnabled());
      EXPECT_EQ(slot.GetTransformation(), nullptr);
    }
  }
  // The output transformation is never null, so its default is the rising line from 0 to 1
  // instead.
  ASSERT_EQ(m.GetTransformation().GetPointCount(), 2);
  EXPECT_EQ(m.GetTransformation().GetPoint(0).Y, 0.0);
  EXPECT_EQ(m.GetTransformation().GetPoint(1).Y, 1.0);
  EXPECT_EQ(f.Save(), "<MOD/>");
}

// One attribute or child of a loaded tree, read back from the model.
struct LoadCase {
  const char* xml;
  std::function<double(YParameterModulation&)> read;
  double expected;
};

double SlotSource(YParameterModulation& m, int32_t r, int32_t k) { return m.GetSlot(r, k).GetSource(); }

TEST(YParameterModulationStoreTest, MissingUnknownAndOutOfRangeValuesLoadSafely) {
  // Two amounts are read as a + 10 * b. 2.5 in both gives 1 + 10 * 1 = 11, the upper limit for
  // each; -0.5 in both gives -0.5 + 10 * 0 = -0.5, so slot 0 takes negative amounts while slot 1
  // stops at 0. An unknown source name loads as 0 but a missing one as 1. Names match in any case,
  // and "0.25e" is read up to its last valid digit. Row and source counts are held within 0 to 4.
  const LoadCase cases[] = {
      {R"(<MOD Count="1"><R0 Count="1" src0="Nothing"/></MOD>)", [](auto& m) { return SlotSource(m, 0, 0); }, 0},
      {R"(<MOD Count="1"><R0 Count="1"/></MOD>)", [](auto& m) { return SlotSource(m, 0, 0); }, 1},
      {R"(<MOD Count="1"><R0 Count="1" src0="Note velocity"/></MOD>)", [](auto& m) { return SlotSource(m, 0, 0); }, 2},
      {R"(<MOD Count="1"><R0 Count="1" src0="note VELOCITY"/></MOD>)", [](auto& m) { return SlotSource(m, 0, 0); }, 2},
      {R"(<MOD Count="1"><R0 Count="1" src0="ENV 1"/></MOD>)", [](auto& m) { return SlotSource(m, 0, 0); }, 1},
      {R"(<MOD Count="1"><R0 Count="1" op0="mAx"/></MOD>)", [](auto& m) { return m.GetSlot(0, 0).GetOperator(); }, 3},
      {R"(<MOD Count="1"><R0 Count="1" op0="Divide"/></MOD>)", [](auto& m) { return m.GetSlot(0, 0).GetOperator(); }, 0},
      {R"(<MOD Domain="LINEAR FREQUENCY"/>)", [](auto& m) { return m.GetDomain(); }, 1},
      {R"(<MOD Domain=""/>)", [](auto& m) { return m.GetDomain(); }, 0},
      {R"(<MOD Domain="Log"/>)", [](auto& m) { return m.GetDomain(); }, 0},
      {R"(<MOD Count="1"><R0 Count="2" x0="2.5" x1="2.5"/></MOD>)",
       [](auto& m) { return m.GetSlot(0, 0).Amount.GetCurrentValue() + 10 * m.GetSlot(0, 1).Amount.GetCurrentValue(); }, 11},
      {R"(<MOD Count="1"><R0 Count="2" x0="-0.5" x1="-0.5"/></MOD>)",
       [](auto& m) { return m.GetSlot(0, 0).Amount.GetCurrentValue() + 10 * m.GetSlot(0, 1).Amount.GetCurrentValue(); }, -0.5},
      {R"(<MOD Count="1"><R0 Count="1" x0="0.25e"/></MOD>)", [](auto& m) { return m.GetSlot(0, 0).Amount.GetCurrentValue(); }, 0.25},
      {R"(<MOD Depth="-3"/>)", [](auto& m) { return m.GetMatrix().Depth.GetCurrentValue(); }, -1},
      {R"(<MOD Analog="0.5"/>)", [](auto& m) { return m.GetMatrix().AnalogDrift.GetCurrentValue(); }, 0.5},
      {R"(<MOD Count="9"/>)", [](auto& m) { return m.GetRowCount(); }, 4},
      {R"(<MOD Count="-3"/>)", [](auto& m) { return m.GetRowCount(); }, 0},
      {R"(<MOD Count="1"><R0 Count="77"/></MOD>)", [](auto& m) { return m.GetSourceCount(0); }, 4},
      {R"(<MOD Count="2"><R1 Count="1" src0="Velocity"/></MOD>)",
       [](auto& m) { return m.GetSourceCount(0) * 10 + SlotSource(m, 1, 0); }, 2},
      {R"(<MOD Enabled="5" Circular="1"/>)", [](auto& m) { return m.IsEnabled() + 2 * m.IsCircular(); }, 3},
      {R"(<MOD Count="1"><R0 Count="1" UpAndDown="1" invert0="1"/></MOD>)",
       [](auto& m) { return m.GetMatrix().UpAndDown[0] + 2 * m.GetSlot(0, 0).GetInvert(); }, 3},
  };
  for (const LoadCase& c : cases) {
    for (const bool binary : {false, true}) {
      StoreFixture f;
      // Starting from the full setup makes a case fail if loading keeps an old value where the
      // tree has none or a bad one.
      SetUpFull(f);
      if (binary) {
        f.LoadYBX(c.xml);
      } else {
        f.LoadText(c.xml);
      }
      EXPECT_DOUBLE_EQ(c.read(f.M()), c.expected) << c.xml << (binary ? " (YBX)" : "");
    }
  }
}

// Loading may change the tree it reads: the row and the transformation that the attributes
// announce but the tree lacks are added as empty items. Callers must not expect the tree to stay
// as parsed.
TEST(YParameterModulationStoreTest, LoadingCreatesMissingRowsAndTheTransformationItem) {
  StoreFixture f;
  std::unique_ptr<YXMLItem> root = Parse(R"(<MOD Count="2" TransformationEnabled="1"><R1 Count="1"/></MOD>)");
  ASSERT_NE(root, nullptr);
  f.Load(*root);
  EXPECT_NE(root->FindSubitem(YString("R0")), nullptr) << "R0 is created empty";
  EXPECT_NE(root->FindSubitem(YString("Transformation")), nullptr);
  YParameterModulation& m = f.M();
  // The created R0 has no Count, so the row loads with no sources although the matrix has two
  // rows.
  EXPECT_EQ(m.GetSourceCount(0), 0);
  EXPECT_EQ(m.GetSlot(0, 0).GetSource(), -1);
  EXPECT_TRUE(m.IsTransformationEnabled());
  ASSERT_EQ(m.GetTransformation().GetPointCount(), 2) << "an empty transformation becomes the default line";
  EXPECT_EQ(m.GetTransformation().GetPoint(1).Y, 1.0);
}

// Saving is not purely a read: the item is written without points, and the model then gets its
// two-point default line back.
TEST(YParameterModulationStoreTest, SavingAnEmptyTransformationWritesItAndRestoresTheLine) {
  StoreFixture f;
  YParameterModulation& m = f.M();
  m.SetTransformationEnabled(true);
  m.GetTransformation().DeletePoints();
  EXPECT_EQ(f.Save(), R"(<MOD TransformationEnabled="1"><Transformation/></MOD>)");
  EXPECT_EQ(m.GetTransformation().GetPointCount(), 2);
}

// Only sources 0 to 2 exist, so 7 and -1 both save without a name. Loading turns such a name into
// source 0, so the original index is lost.
TEST(YParameterModulationStoreTest, ASlotWithoutAListedSourceSavesAnEmptyName) {
  StoreFixture f;
  f.UseSlot(0, 0, 7);
  f.UseSlot(0, 1, -1);
  EXPECT_EQ(f.Save(), R"(<MOD Count="1"><R0 Count="2" src0="" src1=""/></MOD>)");
  f.LoadText(f.Save());
  EXPECT_EQ(f.M().GetSlot(0, 0).GetSource(), 0);
}

TEST(YParameterModulationStoreTest, MutatedGoldenTreesLoadOrThrowButNeverCrash) {
  const std::string golden[] = {
      kGoldenFull,
      R"(<MOD Count="2" TransformationEnabled="1"><R1 Count="1"/></MOD>)",
      R"(<MOD Domain="Linear frequency" Count="1"><R0 Count="3" src0="Note velocity" op1="Min" x2="0.5"><Transformation2/></R0></MOD>)",
  };
  XMLMutator mutator(4242,
                     {"nan", "inf", "-inf", "1e999", "-1e999", "", "Max", "-", "7", "-2147483648", "1e-320", "Env 1"});
  int32_t loaded = 0;
  for (int32_t round = 0; round < 1500; ++round) {
    // round % 3 cycles through the golden trees, which gives each of them 500 of the 1500 rounds.
    const std::string xml = mutator.Mutate(golden[round % 3], round);
    std::unique_ptr<YXMLItem> root = XMLMutator::ParseOrNull(xml);
    // Text the mutation has made unparsable says nothing about loading, so it is skipped and not
    // counted.
    if (root == nullptr) continue;
    StoreFixture f;
    // A YException is an accepted answer to a broken tree; another exception type is not caught
    // here and fails the test.
    try {
      f.Load(*root);
      ++loaded;
      YParameterModulation& m = f.M();
      // Whatever count the tree asks for, it must stay within the four rows and four slots that
      // the matrix holds.
      ASSERT_GE(m.GetRowCount(), 0);
      ASSERT_LE(m.GetRowCount(), 4);
      for (int32_t r = 0; r < 4; ++r) ASSERT_LE(m.GetSourceCount(r), 4);
      f.context.SourceCache.BeginBlock();
      // Evaluates the loaded modulation, so a "nan" or "inf" that got into an amount, the depth or
      // a transformation shows up in the result.
      ASSERT_TRUE(std::isfinite(m.GetValue(f.context, 16)));
      (void)f.Save();
    } catch (const YException&) {
    }
  }
  // Guards against an empty pass: if nearly every tree were rejected, the checks inside the loop
  // would hardly run.
  EXPECT_GT(loaded, 100);
}

}  // namespace
