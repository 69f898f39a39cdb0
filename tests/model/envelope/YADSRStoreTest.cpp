// The envelope's settings store: what the defaults write, the flags with their odd defaults, the
// custom-shape branch, the tempo grid names, the state a load leaves, round trips, hostile values and
// a mutation loop over golden trees.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include "core/YCoreTestSupport.h"
#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/text/YKeywordSets.h"
#include "model/YModelTestSupport.h"
#include "model/parameters/YSetting.h"
#include "model/envelope/YADSR.h"
#include "model/generator/YSignalGenerator.h"

namespace {

using core_test::ExpectThrows;
using model_test::CompactText;
using model_test::Key;
using model_test::Parse;
using model_test::ThroughYBX;
using model_test::XMLMutator;
using P = YADSRParameter;

// The envelope is taken by non-const reference because saving changes it: Store copies the edited
// settings to the active ones and makes a missing tremolo generator. The caller owns the returned
// tree.
std::unique_ptr<YXMLItem> SaveTree(YADSR& adsr) {
  auto root = std::make_unique<YXMLItem>(YString("A"));
  adsr.Store(YStoreContext{YStoreContext::kSaving, root.get()});
  return root;
}

std::string Saved(YADSR& adsr) { return CompactText(*SaveTree(adsr), "A"); }

// Loading and saving share one Store method. Flags of 0, without kSaving, make it read from the
// item.
void Load(YADSR& adsr, YXMLItem& item) { adsr.Store(YStoreContext{0, &item}); }

// The fatal assertion leaves only this helper. After a parse failure the calling test goes on,
// with the envelope not loaded.
void LoadText(YADSR& adsr, const std::string& xml) {
  std::unique_ptr<YXMLItem> root = Parse(xml);
  ASSERT_NE(root, nullptr) << xml;
  Load(adsr, *root);
}

::testing::AssertionResult SamePoints(const YEnvelope& actual, const YEnvelope& expected) {
  // Equal counts are a precondition of the loop, which indexes both shapes by the count of the
  // first.
  if (actual.GetPointCount() != expected.GetPointCount()) {
    return ::testing::AssertionFailure() << actual.GetPointCount() << " points, expected " << expected.GetPointCount();
  }
  for (int32_t i = 0; i < actual.GetPointCount(); ++i) {
    const YEnvelopePoint& a = actual.GetPoint(i);
    const YEnvelopePoint& e = expected.GetPoint(i);
    // The comparison is exact and covers position and curvature only. Axis ranges are not part of
    // it, so a test that cares about them checks them itself.
    if (a.X != e.X || a.Y != e.Y || a.Curvature != e.Curvature) {
      return ::testing::AssertionFailure() << "point " << i << " is (" << a.X << ", " << a.Y << "), expected (" << e.X
                                           << ", " << e.Y << ")";
    }
  }
  return ::testing::AssertionSuccess();
}

// Compares the settings as a flat array with exact equality. A NaN on either side makes the result
// false, even when both sides hold one.
bool SameSettings(const YADSRSettings& a, const YADSRSettings& b) {
  for (int32_t i = 0; i < YADSRSettings::kCount; ++i) {
    if (a.Values[i] != b.Values[i]) return false;
  }
  return true;
}

class YADSRStoreTest : public model_test::YSystemTest {
 protected:
  void SetUp() override {
    YSystemTest::SetUp();
    adsr = MakeADSR();
  }
  // The envelope is destroyed while the base fixture is still up. The highlight flag is static and
  // outlives the test, so it is set back to true for whichever test runs next.
  void TearDown() override {
    adsr.reset();
    YSignalGenerator::ShowHighlightPosition.store(true);
    YSystemTest::TearDown();
  }

  // Envelopes that are compared with each other must share a sample rate, so every one in these
  // tests is made here with 48000.
  static std::unique_ptr<YADSR> MakeADSR() {
    auto made = std::make_unique<YADSR>();
    made->SampleRate = 48000.0;
    return made;
  }

  std::unique_ptr<YADSR> adsr;
};

TEST_F(YADSRStoreTest, DefaultsWriteOnlyTheTremoloGeneratorsStepPreset) {
  EXPECT_EQ(Saved(*adsr), R"(<A><TremoloShape STEPPRESET="0"/></A>)");
  ASSERT_NE(adsr->TremoloGenerator, nullptr);  // made by the store when missing
  adsr->GetPresetManager().CurrentPreset.ID = YString("User~Pluck");
  EXPECT_EQ(Saved(*adsr), R"(<A CurrentPresetID="User~Pluck"><TremoloShape STEPPRESET="0"/></A>)");
}

// This flag is on by default, so off is the state that has to be written. The empty element then
// turns it on again, which shows that a load resets a missing flag instead of keeping the old
// value.
TEST_F(YADSRStoreTest, ImmediateReleaseIsWrittenAsZeroAndLoadsOnWhenMissing) {
  adsr->ImmediateRelease = false;
  EXPECT_EQ(Saved(*adsr), R"(<A ImmediateRelease="0"><TremoloShape STEPPRESET="0"/></A>)");
  LoadText(*adsr, R"(<A/>)");
  EXPECT_TRUE(adsr->ImmediateRelease);
  LoadText(*adsr, R"(<A ImmediateRelease="0" TremoloBySustain="1"/>)");
  EXPECT_FALSE(adsr->ImmediateRelease);
  EXPECT_TRUE(adsr->TremoloBySustain);
}

TEST_F(YADSRStoreTest, CustomShapeStoresTheEnvelopesInsteadOfTheStandardStages) {
  // The 0.25 differs from the 2 in the XML, so the check below can tell a skipped attribute from
  // one that was read. Attack is still read in this branch.
  adsr->EditSettings[P::Delay] = 0.25;
  LoadText(*adsr, R"(<A CustomShape="1" Delay="2" Attack="0.5"/>)");
  EXPECT_TRUE(adsr->CustomShape);
  EXPECT_EQ(adsr->EditSettings[P::Delay], 0.25);  // not read with a custom shape
  EXPECT_EQ(adsr->ActiveSettings[P::Attack], 0.5);

  adsr->EditSettings[P::Decay] = 3.0;
  adsr->AttackEnvelope.AddPoint(0.25, 0.75);
  adsr->AttackEnvelope.Changed();
  std::unique_ptr<YXMLItem> tree = SaveTree(*adsr);
  const std::string text = CompactText(*tree, "A");
  // The closing bracket in the first search demands an element without attributes. The release
  // search leaves it out and so accepts attributes too.
  EXPECT_NE(text.find("<EnvelopeAttack>"), std::string::npos) << text;
  EXPECT_NE(text.find("<EnvelopeRelease"), std::string::npos) << text;
  EXPECT_EQ(text.find("Delay"), std::string::npos) << text;
  // The search is for a bare substring, so it would also catch longer names such as DecayShape.
  EXPECT_EQ(text.find("Decay"), std::string::npos) << text;

  auto loaded = MakeADSR();
  Load(*loaded, *tree);
  EXPECT_TRUE(SamePoints(loaded->AttackEnvelope, adsr->AttackEnvelope));
  EXPECT_TRUE(SamePoints(loaded->ReleaseEnvelope, adsr->ReleaseEnvelope));

  // Without "CustomShape" both envelopes go back to their first shapes.
  loaded->ReleaseEnvelope.SetXRange(0.0, 2.0);
  loaded->ReleaseEnvelope.AddPoint(0.5, 0.5);
  LoadText(*loaded, R"(<A/>)");
  auto fresh = MakeADSR();
  EXPECT_TRUE(SamePoints(loaded->AttackEnvelope, fresh->AttackEnvelope));
  EXPECT_TRUE(SamePoints(loaded->ReleaseEnvelope, fresh->ReleaseEnvelope));
  // SamePoints ignores the axis range, so the widening to 2 above needs its own check that it went
  // back to 1.
  EXPECT_EQ(loaded->ReleaseEnvelope.MaxX, 1.0);
}

TEST_F(YADSRStoreTest, TempoGridsByName) {
  struct Case {
    const char* xml;
    int32_t tempoSync;
    int32_t adsrTempoSync;
  };
  // Case does not matter but the whole name must match: "straight" gives 1, while "Straighter"
  // gives 0 like any unknown, empty or missing name. The second case needs the x delimiter because
  // its text contains a parenthesis followed by a quote, which would end a plain raw string.
  for (const Case& c : {Case{R"(<A ADSRTempoSync="straight" TempoSync="1/4 T"/>)", 16, 1},
                        Case{R"x(<A ADSRTempoSync="STRAIGHT &amp; TRIPLETS (8)" TempoSync="32"/>)x", 1, 3},
                        Case{R"(<A ADSRTempoSync="Straighter" TempoSync="1/3"/>)", 0, 0},
                        Case{R"(<A ADSRTempoSync="" TempoSync="Off"/>)", 0, 0}, Case{R"(<A/>)", 0, 0}}) {
    // Both start at 5, a value no case expects, so a result of 0 must have been written by the
    // load.
    adsr->TempoSync = 5;
    adsr->ADSRTempoSync = 5;
    LoadText(*adsr, c.xml);
    EXPECT_EQ(adsr->TempoSync, c.tempoSync) << c.xml;
    EXPECT_EQ(adsr->ADSRTempoSync, c.adsrTempoSync) << c.xml;
  }
  // Every name saves as its text and loads back.
  for (int32_t i = 0; i < YADSR::kTempoSyncCount; ++i) {
    auto source = MakeADSR();
    source->TempoSync = i;
    // The remainder keeps the index inside the second list of names, which has its own length.
    source->ADSRTempoSync = i % YADSR::kADSRTempoSyncCount;
    std::unique_ptr<YXMLItem> tree = SaveTree(*source);
    // Index 0 is left out of the tree, and a missing attribute loads as 0, so the round trip holds
    // for it as well.
    EXPECT_EQ(tree->FindAttribute(Key("TempoSync")) != nullptr, i != 0);
    auto loaded = MakeADSR();
    Load(*loaded, *tree);
    EXPECT_EQ(loaded->TempoSync, i);
    EXPECT_EQ(loaded->ADSRTempoSync, i % YADSR::kADSRTempoSyncCount);
  }
}

// The set the store reads the tremolo names with holds the envelope's own names, in its order.
TEST_F(YADSRStoreTest, TremoloNameSetMatchesTheEnvelopesNames) {
  for (int32_t i = 0; i < YADSR::kTempoSyncCount; ++i) {
    // The order matters as much as the text, because the position of a name is the value that
    // TempoSync holds.
    EXPECT_STREQ(gTremoloSyncKeywords.Key(i), YADSR::kTempoSyncNames[i]);
    std::string upper(YADSR::kTempoSyncNames[i]);
    // The cast to unsigned char is needed because toupper is undefined for negative values other
    // than EOF.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(gTremoloSyncKeywords.Find(YString::FromUTF8(upper)), i) << upper;
  }
  // Apart from case the match is exact: a doubled space is not collapsed.
  EXPECT_EQ(gTremoloSyncKeywords.Find(YString("1/4  T")), -1);
}

TEST_F(YADSRStoreTest, ALoadLeavesActiveEqualToEditAndTheEnvelopeRebuilt) {
  adsr->Update();
  adsr->ActiveSettings[P::Sustain] = 0.9;  // automation moved the active copy
  // The flag is cleared so that finding it set afterwards proves the load raised it.
  adsr->SettingsChanged.store(false);
  LoadText(*adsr, R"(<A Attack="0.5" Decay="0.25" Sustain="0.25" Hold="0.125" AttackShape="0.5"/>)");
  EXPECT_TRUE(SameSettings(adsr->ActiveSettings, adsr->EditSettings));
  EXPECT_TRUE(adsr->SettingsChanged.load());

  auto expected = MakeADSR();
  expected->EditSettings[P::Attack] = 0.5;
  expected->EditSettings[P::Decay] = 0.25;
  expected->EditSettings[P::Sustain] = 0.25;
  expected->EditSettings[P::Hold] = 0.125;
  expected->EditSettings[P::AttackShape] = 0.5;
  // The reference goes by hand through the steps a load must do itself: fill the edited settings,
  // copy them to the active ones, then rebuild. The loaded envelope gets no Update call after its
  // load.
  expected->ActiveSettings = expected->EditSettings;
  expected->Update();
  EXPECT_TRUE(SameSettings(adsr->ActiveSettings, expected->ActiveSettings));
  EXPECT_TRUE(SamePoints(adsr->BuiltEnvelope, expected->BuiltEnvelope));
  EXPECT_EQ(adsr->DefaultState.AttackEnd, expected->DefaultState.AttackEnd);

  // Saving copies too.
  adsr->EditSettings[P::Release] = 2.0;
  (void)Saved(*adsr);
  EXPECT_EQ(adsr->ActiveSettings[P::Release], 2.0);
}

TEST_F(YADSRStoreTest, RoundTripOfEverySetting) {
  YADSR& a = *adsr;
  // Each setting gets its own multiple of 1/32, such as 0.03125 for index 0 and 0.125 for index 3.
  // Distinct values reveal swapped settings, and such fractions are exact in binary, so exact
  // comparison is fair.
  for (int32_t i = 0; i < YADSRSettings::kCount; ++i) a.EditSettings.Values[i] = 0.03125 * (i + 1);
  a.TremoloInDecayStage = true;
  a.TremoloInReleaseStage = true;
  a.TremoloRandomPhase = true;
  a.TremoloBySustain = true;
  a.ImmediateRelease = false;
  a.TempoSync = 24;
  a.ADSRTempoSync = 7;
  a.Update();
  a.TremoloGenerator->EditSettings.Shape = 13.0;
  std::unique_ptr<YXMLItem> tree = SaveTree(a);
  const std::string text = CompactText(*tree, "A");
  EXPECT_NE(text.find(R"(TempoSync="1/64 T")"), std::string::npos) << text;
  EXPECT_NE(text.find(R"(<TremoloShape value="13" STEPPRESET="0"/>)"), std::string::npos) << text;
  std::unique_ptr<YXMLItem> binary = ThroughYBX(*tree);
  ASSERT_NE(binary, nullptr);
  // The same checks run on the tree as saved and on its copy that went through the binary form.
  // The pointers only borrow; both trees stay owned above.
  for (YXMLItem* source : {tree.get(), binary.get()}) {
    auto loaded = MakeADSR();
    Load(*loaded, *source);
    EXPECT_TRUE(SameSettings(loaded->EditSettings, a.EditSettings));
    EXPECT_EQ(loaded->TremoloGenerator->ActiveSettings.Shape, 13.0);
    // Saving again must give the same text, which also covers the flags and grids that are not
    // compared one by one.
    EXPECT_EQ(Saved(*loaded), text);
  }
}

TEST_F(YADSRStoreTest, NumbersThatAreNotFiniteLoadAsDefaults) {
  const YADSRSettings defaults;
  static constexpr const char* kKeys[] = {"Attack", "Release", "Delay", "Hold", "HoldLevel", "Decay", "AttackShape",
                                          "DecayShape", "ReleaseShape", "Sustain", "Smoothing", "Tremolo",
                                          "TremoloRate", "TremoloFadeIn"};
  for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                     -std::numeric_limits<double>::infinity()}) {
    YXMLItem root(YString("A"));
    // The values go in as numbers, not text, so the non-finite double itself reaches the store.
    for (const char* key : kKeys) root.SetAttribute(Key(key), YVariant(bad));
    // Every setting starts at 9, so equality with the defaults shows that the load replaced each
    // one.
    for (int32_t i = 0; i < YADSRSettings::kCount; ++i) adsr->EditSettings.Values[i] = 9.0;
    Load(*adsr, root);
    EXPECT_TRUE(SameSettings(adsr->EditSettings, defaults));
    EXPECT_TRUE(SameSettings(adsr->ActiveSettings, defaults));
  }
}

// Damaged golden trees load or throw a YException; what loaded is finite where it counts and
// saves again.
TEST_F(YADSRStoreTest, MutatedTreesLoadOrThrow) {
  // The two trees take different branches: standard stages with a stepped tremolo, and custom
  // envelopes with a harmonic one.
  const std::string golden[] = {
      R"(<A Attack="0.5" Release="1" Delay="0.25" Hold="0.125" HoldLevel="0.5" Decay="0.25" Sustain="0.75")"
      R"( Tremolo="0.5" TremoloRate="1" TempoSync="1/8 T" ADSRTempoSync="1/16" TremoloRandomPhase="1")"
      R"( CurrentPresetID="Factory~Soft"><TremoloShape value="11" Smoothness="0.5"><Step StepItemCount="4" Item1="0.5"/>)"
      R"(</TremoloShape></A>)",
      R"(<A CustomShape="1" ImmediateRelease="0"><EnvelopeAttack><Point x="0" y="0"/><Point x="0.5" y="1"/>)"
      R"(<Point x="1" y="0.5"/></EnvelopeAttack><EnvelopeRelease ENVPRESET="2"/>)"
      R"(<TremoloShape Mode="Harmonics"><Harmonics Count="2" X0="1" X1="0.5"/></TremoloShape></A>)",
  };
  // The strings mix non-finite spellings, a number beyond the range of double (1e999), empty text,
  // grid names and plain numbers.
  XMLMutator mutator(4121, {"nan", "inf", "-inf", "1e999", "", "1", "0", "Straight", "1/4 T", "-3", "x", "300"});
  int32_t loaded = 0;
  for (int32_t round = 0; round < 1000; ++round) {
    const std::string xml = mutator.Mutate(golden[round % 2], round);
    std::unique_ptr<YXMLItem> root = XMLMutator::ParseOrNull(xml);
    // Text that no longer parses never reaches the store, so the round is skipped and not counted.
    if (root == nullptr) continue;
    // A new envelope each round keeps a load that threw halfway from affecting the next one.
    auto a = MakeADSR();
    try {
      Load(*a, *root);
      // Reached only when Load returns. An exception of a type other than YException is not caught
      // below and fails the test.
      ++loaded;
    } catch (const YException&) {
      continue;
    }
    for (double v : a->ActiveSettings.Values) ASSERT_TRUE(std::isfinite(v)) << xml;
    ASSERT_TRUE(a->TempoSync >= 0 && a->TempoSync < YADSR::kTempoSyncCount) << xml;
    ASSERT_TRUE(a->ADSRTempoSync >= 0 && a->ADSRTempoSync < YADSR::kADSRTempoSyncCount) << xml;
    ASSERT_NE(a->TremoloGenerator, nullptr);
    // The table is readable beyond its nominal size, so the check includes one entry before it and
    // two after it.
    for (int32_t i = -1; i < YSignalGenerator::kTableSize + 2; ++i) {
      ASSERT_TRUE(std::isfinite(a->TremoloGenerator->Wavetable[i])) << xml;
    }
    (void)Saved(*a);
  }
  // Without a lower bound the test could pass with nearly every tree rejected and the checks above
  // hardly run. At least 401 of the 1000 rounds must load.
  EXPECT_GT(loaded, 400);
}

}  // namespace
