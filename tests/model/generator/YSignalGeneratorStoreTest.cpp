// The generator's settings store: what a default and an edited generator write, the keys read back
// (case, missing keys, limits), the Harmonics-mode tables in both forms, the operations section with
// the custom sample, hostile values and a mutation loop over golden trees.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/YCoreTestSupport.h"
#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "model/YModelTestSupport.h"
#include "core/streams/YMemoryStream.h"
#include "model/parameters/YSetting.h"
#include "model/audiofile/YFLACFile.h"
#include "model/audiofile/YSampleBuffer.h"
#include "model/generator/YGeneratorTestSupport.h"
#include "model/generator/YSignalGenerator.h"

namespace {

using generator_test::AllFinite;
using generator_test::TableOf;
using core_test::ExpectThrows;
using model_test::CompactText;
using model_test::kInf;
using model_test::Key;
using model_test::kNaN;
using model_test::Parse;
using model_test::ThroughYBX;
using model_test::XMLMutator;

// Store is one method for both directions and the kSaving flag selects writing into the item. The
// caller owns the returned tree.
std::unique_ptr<YXMLItem> SaveTree(YSignalGenerator& generator) {
  auto root = std::make_unique<YXMLItem>(YString("G"));
  generator.Store(YStoreContext{YStoreContext::kSaving, root.get()});
  return root;
}

std::string Saved(YSignalGenerator& generator) { return CompactText(*SaveTree(generator), "G"); }

// Without the kSaving flag the same Store call reads the item into the generator.
void Load(YSignalGenerator& generator, YXMLItem& item) { generator.Store(YStoreContext{0, &item}); }

void LoadText(YSignalGenerator& generator, const std::string& xml) {
  std::unique_ptr<YXMLItem> root = Parse(xml);
  // ASSERT_NE only returns from this helper, which must therefore return void. The calling test
  // goes on after the failure is recorded.
  ASSERT_NE(root, nullptr) << xml;
  Load(generator, *root);
}

// The generator is created after the base SetUp and destroyed before the base TearDown, so it
// lives entirely within what the base fixture sets up.
class YSignalGeneratorStoreTest : public model_test::YSystemTest {
 protected:
  void SetUp() override {
    YSystemTest::SetUp();
    generator = std::make_unique<YSignalGenerator>();
  }
  void TearDown() override {
    generator.reset();
    // The flag is static and outlives the generator. A test that loads it as 0 would otherwise
    // change what the following tests save.
    YSignalGenerator::ShowHighlightPosition.store(true);
    YSystemTest::TearDown();
  }

  std::unique_ptr<YSignalGenerator> generator;
};

TEST_F(YSignalGeneratorStoreTest, DefaultGeneratorSavesOnlyTheStepPreset) {
  EXPECT_EQ(Saved(*generator), R"(<G STEPPRESET="0"/>)");
  // Measured values are written always, so the Harmonics mode writes them even at their defaults.
  generator->Mode = YGeneratorMode::Harmonics;
  const std::string harmonics = Saved(*generator);
  EXPECT_NE(harmonics.find(R"(<G Mode="Harmonics">)"), std::string::npos) << harmonics;
  EXPECT_NE(harmonics.find(R"(Count="32")"), std::string::npos) << harmonics;
  EXPECT_EQ(harmonics.find("STEPPRESET"), std::string::npos) << harmonics;
  EXPECT_EQ(harmonics.find("DetectionMode"), std::string::npos) << harmonics;
}

TEST_F(YSignalGeneratorStoreTest, StepValuesAwayFromTheAlternatingDefaultAreWrittenAndReadBack) {
  // Only the first eight entries are replaced, matching the default step count; the steps beyond
  // them keep their alternating values.
  const double steps[8] = {1, 1, 1, 1, -1, -1, -1, -1};
  std::memcpy(generator->EditSettings.StepValues, steps, sizeof steps);
  // Each "Item" is compared with 1, not with the alternating pattern. Items 4 to 7 are therefore
  // written, while Item1 is left out although its value of 1 differs from the pattern's -1. The
  // missing "STEPPRESET" tells the loader that absent items mean 1.
  EXPECT_EQ(Saved(*generator), R"(<G><Step Item4="-1" Item5="-1" Item6="-1" Item7="-1"/></G>)");

  auto loaded = std::make_unique<YSignalGenerator>();
  std::unique_ptr<YXMLItem> tree = SaveTree(*generator);
  Load(*loaded, *tree);
  for (int32_t k = 0; k < YSignalGenerator::kMaxSteps; ++k) {
    // Steps from the count upwards are not touched by the items and hold the alternating pattern:
    // step 8 is 1 and step 9 is -1.
    const double expected = k < 8 ? steps[k] : ((k & 1) == 0 ? 1.0 : -1.0);
    EXPECT_EQ(loaded->EditSettings.StepValues[k], expected) << k;
    EXPECT_EQ(loaded->ActiveSettings.StepValues[k], expected) << k;
  }

  // "STEPPRESET" keeps the defaults whatever "Item" attributes come with it.
  LoadText(*loaded, R"(<G STEPPRESET="0"><Step Item0="0.5"/></G>)");
  EXPECT_EQ(loaded->EditSettings.StepValues[0], 1.0);
}

// One key at a time, each from a generator whose field was moved away from what the key loads.
TEST_F(YSignalGeneratorStoreTest, LoadedKeysAndTheirDefaults) {
  // Spoil runs before the load and check after it. Where the expected result equals the
  // constructor's value, the spoiled field proves that the load put it there.
  struct Case {
    const char* xml;
    std::function<void(YSignalGenerator&)> spoil;
    std::function<bool(const YSignalGenerator&)> check;
  };
  const Case cases[] = {
      {R"(<G Mode="harmonics"/>)", [](YSignalGenerator&) {},
       [](const YSignalGenerator& g) { return g.Mode == YGeneratorMode::Harmonics; }},
      {R"(<G Mode="Sideways"/>)", [](YSignalGenerator& g) { g.Mode = YGeneratorMode::Harmonics; },
       [](const YSignalGenerator& g) { return g.Mode == YGeneratorMode::Normal; }},
      {R"(<G/>)", [](YSignalGenerator& g) { g.Normalize = 0; }, [](const YSignalGenerator& g) { return g.Normalize == 1; }},
      {R"(<G Normalize="0" Invert="1"/>)", [](YSignalGenerator&) {},
       [](const YSignalGenerator& g) { return g.Normalize == 0 && g.Invert == 1; }},
      {R"(<G Smoothness="3"/>)", [](YSignalGenerator&) {},
       [](const YSignalGenerator& g) { return g.EditSettings.Smoothness == 1.0 && g.ActiveSettings.Smoothness == 1.0; }},
      {R"(<G Smoothness="-2"/>)", [](YSignalGenerator&) {},
       [](const YSignalGenerator& g) { return g.EditSettings.Smoothness == 0.0; }},
      {R"(<G><Operations Harmonic4="0.5" HarmonicPhase8="0.25"/></G>)", [](YSignalGenerator&) {},
       [](const YSignalGenerator& g) {
         // The number in the key is the harmonic itself and the arrays start at harmonic 2, so
         // Harmonic4 lands at index 2 and HarmonicPhase8 at index 6.
         return g.EditSettings.HarmonicAmount[2] == 0.5 && g.ActiveSettings.HarmonicAmount[2] == 0.5 &&
                g.EditSettings.HarmonicPhase[6] == 0.25 && g.EditSettings.HarmonicAmount[0] == 0.0;
       }},
      {R"(<G value="13" EnvelopeDepth="0.5"/>)", [](YSignalGenerator&) {},
       [](const YSignalGenerator& g) { return g.ActiveSettings.Shape == 13.0 && g.ActiveSettings.EnvelopeDepth == 0.5; }},
      {R"(<G/>)", [](YSignalGenerator& g) { g.EditSettings.Shape = 2.0; },
       [](const YSignalGenerator& g) { return g.EditSettings.Shape == 5.0; }},
      {R"(<G><Step StepItemCount="4" StepBaseLowest="0" StepQuantization="3" StepDepth="0.5" Types2="7"/></G>)",
       [](YSignalGenerator&) {},
       [](const YSignalGenerator& g) {
         // Unlike the harmonic keys, "Types" keys count from 0, so Types2 is index 2. The
         // neighbour at index 1 must stay 0.
         return g.StepItemCount == 4 && g.StepBaseLowest == 0 && g.StepQuantization == 3 &&
                g.ActiveSettings.StepDepth == 0.5 && g.StepTypes[2] == 7 && g.StepTypes[1] == 0;
       }},
      {R"(<G><Step><Types1 value="9"/></Step></G>)", [](YSignalGenerator&) {},
       [](const YSignalGenerator& g) { return g.StepTypes[1] == 9; }},
      {R"(<G><Operations PostEnable="1" PostScale="2" Fundamental="3" Phase="0.25"/></G>)", [](YSignalGenerator&) {},
       [](const YSignalGenerator& g) {
         // Fundamental is a field of the generator, while the other keys of this section end up in
         // its settings.
         return g.ActiveSettings.PostEnable == 1 && g.ActiveSettings.PostScale == 2.0 && g.Fundamental == 3.0 &&
                g.ActiveSettings.Phase == 0.25;
       }},
      {R"(<G/>)", [](YSignalGenerator& g) { g.CustomSampleLoaded = 1; g.EditSettings.CustomSampleDepth = 0.5; },
       [](const YSignalGenerator& g) { return g.CustomSampleLoaded == 0 && g.EditSettings.CustomSampleDepth == 0.0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xml);
    // Each case gets a new generator so that nothing loaded by one case reaches the next.
    auto g = std::make_unique<YSignalGenerator>();
    c.spoil(*g);
    LoadText(*g, c.xml);
    EXPECT_TRUE(c.check(*g));
    // A load commits and renders its values itself, so no edit may be left waiting afterwards.
    EXPECT_FALSE(g->EditPending.load());
  }
}

TEST_F(YSignalGeneratorStoreTest, ALoadEndsRendered) {
  // Set beforehand so that the final check shows the load clearing the flag, not merely finding it
  // clear.
  generator->EditPending.store(true);
  LoadText(*generator, R"(<G value="13" Invert="1"><Operations Phase="0.25"/></G>)");
  auto expected = std::make_unique<YSignalGenerator>();
  expected->EditSettings.Shape = 13.0;
  expected->EditSettings.Phase = 0.25;
  expected->Invert = 1;
  // The reference takes the route of an ordinary edit: edit fields first, then the commit, then
  // the update. The load has to arrive at the same table.
  expected->CommitSettings();
  expected->Update();
  EXPECT_EQ(TableOf(*generator), TableOf(*expected));
  // Without this line the comparison above would also pass if neither generator had applied its
  // settings and both held the default table.
  EXPECT_NE(TableOf(*generator), TableOf(*std::make_unique<YSignalGenerator>()));
  EXPECT_FALSE(generator->EditPending.load());
}

// Everything away from its default survives a save and load, in text and through YBX, and saving
// the loaded generator writes the same tree again.
TEST_F(YSignalGeneratorStoreTest, NormalModeRoundTrip) {
  YSignalGenerator& g = *generator;
  // Normalize loads as 1 when its key is missing, so 0 is the value that has to be written to
  // survive.
  g.Normalize = 0;
  g.Invert = 1;
  g.InterpolateShapeChanges = 0;
  g.Interpolate10 = 0;
  g.Assignable = 0;
  g.EditSettings.Shape = 7.25;
  g.EditSettings.Smoothness = 0.125;
  g.EditSettings.EnvelopeDepth = 0.5;
  // Adds a fifth point to the four of the default shape, which is the count expected after
  // loading. The transform likewise goes from two points to three.
  g.CustomShape.AddPoint(0.5, 0.25);
  g.CustomShape.Changed();
  g.StepItemCount = 12;
  g.EditSettings.StepDepth = 0.75;
  // Index 11 is the last step within the count of 12, so it is still stored.
  g.EditSettings.StepValues[11] = 0.125;
  g.StepTypes[3] = 36;
  g.StepBaseLowest = 0;
  g.StepQuantization = 4;
  g.EditSettings.Skew = -0.5;
  g.EditSettings.FullSkew = 0.25;
  g.EditSettings.Halve = 0.5;
  g.EditSettings.PostEnable = 1;
  g.EditSettings.PostWrap = 1;
  g.EditSettings.PostAdd = 0.125;
  g.EditSettings.HarmonicAmount[6] = 0.5;
  g.TransformEnable = 1;
  g.Transform.AddPoint(0.5, 0.75);
  g.Transform.Changed();
  g.AmplitudeTransformEnable = 1;
  // The preset's name is not set here. The load derives it from the part of the ID after the
  // tilde, giving "Wobble".
  g.GetPresetManager().CurrentPreset.ID = YString("Factory~Wobble");

  std::unique_ptr<YXMLItem> tree = SaveTree(g);
  const std::string text = CompactText(*tree, "G");
  for (const char* present : {"Envelope", "Operations", "Transform", "AmplitudeTransform", R"(CurrentPresetID="Factory~Wobble")",
                              R"(Types3="36")", R"(Item11="0.125")", R"(Interpolate10="0")"}) {
    EXPECT_NE(text.find(present), std::string::npos) << present << " in " << text;
  }
  std::unique_ptr<YXMLItem> binary = ThroughYBX(*tree);
  ASSERT_NE(binary, nullptr);
  // Brings the original's own table up to date, because the loaded generators are compared with it
  // point by point below.
  g.CommitSettings();
  g.Update();
  // The same checks run on the tree as saved and on its copy through YBX, so a value that only the
  // binary form changed would show.
  for (YXMLItem* source : {tree.get(), binary.get()}) {
    auto loaded = std::make_unique<YSignalGenerator>();
    Load(*loaded, *source);
    EXPECT_EQ(Saved(*loaded), text);
    EXPECT_EQ(loaded->EditSettings.Shape, 7.25);
    EXPECT_EQ(loaded->CustomShape.GetPointCount(), 5);
    EXPECT_EQ(loaded->Transform.GetPointCount(), 3);
    EXPECT_EQ(loaded->StepTypes[3], 36);
    EXPECT_EQ(loaded->GetPresetManager().CurrentPreset.Name, YString("Wobble"));
    EXPECT_EQ(TableOf(*loaded), TableOf(g));
  }

  // A missing "Envelope" child brings the default custom shape back. Without "STEPPRESET" the
  // steps below the count read as 1, which saves as nothing at all.
  LoadText(g, "<G/>");
  // The load removes the point added above instead of keeping the previous curve.
  EXPECT_EQ(g.CustomShape.GetPointCount(), 4);
  EXPECT_EQ(g.EditSettings.StepValues[1], 1.0);
  // Step 9 lies beyond the default count of 8 that this load restores, so it returns to the
  // alternating pattern, while step 1 below the count reads as 1.
  EXPECT_EQ(g.EditSettings.StepValues[9], -1.0);
  EXPECT_EQ(Saved(g), "<G/>");
}

TEST_F(YSignalGeneratorStoreTest, HarmonicsModeRoundTripUsesTheStoredTables) {
  YSignalGenerator& g = *generator;
  g.Mode = YGeneratorMode::Harmonics;
  // Above the default of 32 and below the limit of 256, so both the stored count and the cut after
  // it can be seen.
  g.HarmonicCount = 40;
  g.Seed = 123456789;
  g.EditHarmonics.Harmonicity = -0.25;
  g.EditHarmonics.Sharpen = 0.5;
  g.EditHarmonics.Harmonize = 0.25;
  g.DetectionMode = 0;
  g.SampleAveraging = 3.0;
  g.SamplePosition = 0.5;
  g.SampleFilePath = YString("/samples/Bell.wav");
  g.SampleAvailable = 1;
  for (int32_t k = 0; k < 40; ++k) {
    // The tables are filled by hand with values that do not come from the seed. Equal tables after
    // loading therefore show that the stored data was used.
    g.EditHarmonics.Magnitudes[k] = 1.0f / static_cast<float>(k + 1);
    g.EditHarmonics.Phases[k] = 0.01f * static_cast<float>(k);
    g.SampleMagnitudes[k] = 0.5f;
    g.SamplePhases[k] = 0.25f;
  }
  g.EditHarmonics.Magnitudes[45] = 0.75f;  // beyond the count: not stored
  g.CommitSettings();
  g.Update();

  std::unique_ptr<YXMLItem> tree = SaveTree(g);
  const std::string text = CompactText(*tree, "G");
  EXPECT_NE(text.find(R"(DetectionMode="Quick")"), std::string::npos) << text;
  // The operations belong to the Normal mode and are not written here.
  EXPECT_EQ(text.find("Operations"), std::string::npos) << text;
  auto loaded = std::make_unique<YSignalGenerator>();
  std::unique_ptr<YXMLItem> binary = ThroughYBX(*tree);
  ASSERT_NE(binary, nullptr);
  Load(*loaded, *binary);
  EXPECT_EQ(loaded->Mode, YGeneratorMode::Harmonics);
  EXPECT_EQ(loaded->HarmonicCount, 40);
  EXPECT_EQ(loaded->Seed, 123456789u);
  EXPECT_EQ(loaded->DetectionMode, 0);
  EXPECT_EQ(loaded->SampleFilePath, YString("/samples/Bell.wav"));
  EXPECT_EQ(loaded->SampleAveraging, 3.0);
  EXPECT_EQ(loaded->ActiveHarmonics.Sharpen, 0.5);
  EXPECT_EQ(loaded->ActiveHarmonics.Harmonicity, -0.25);
  // Compared byte by byte: the tables are stored as binary floats, so the trip must not round them
  // as text would.
  EXPECT_EQ(std::memcmp(loaded->ActiveHarmonics.Magnitudes, g.EditHarmonics.Magnitudes, 40 * sizeof(float)), 0);
  EXPECT_EQ(std::memcmp(loaded->ActiveHarmonics.Phases, g.EditHarmonics.Phases, 40 * sizeof(float)), 0);
  // The new generator has 0 at this index, and the entry set to 0.75 before saving lay past the
  // count of 40.
  EXPECT_EQ(loaded->ActiveHarmonics.Magnitudes[45], 0.0f);
  EXPECT_EQ(loaded->SampleMagnitudes[39], 0.5f);
  EXPECT_EQ(loaded->SamplePhases[39], 0.25f);
  // A dirty flag left set would ask for the harmonics to be generated again, replacing the tables
  // just loaded.
  EXPECT_FALSE(loaded->HarmonicsDirty.load());
  // The stored tables, not ones generated again from the seed, make the table.
  EXPECT_EQ(TableOf(*loaded), TableOf(g));
  EXPECT_EQ(Saved(*loaded), text);
}

TEST_F(YSignalGeneratorStoreTest, HarmonicGeneratorSection) {
  YSignalGenerator& g = *generator;
  // Calls the section's method directly, without the surrounding Store, so the values that keep
  // their old content can be told apart from those that are reset.
  auto load = [&](const std::string& xml) {
    std::unique_ptr<YXMLItem> root = Parse(xml);
    ASSERT_NE(root, nullptr);
    g.StoreHarmonicGenerator(YStoreContext{0, root.get()});
  };
  g.Seed = 77;
  g.DetectionMode = 1;
  g.EditHarmonics.Slope = 0.125;
  // Mode names are matched without regard to case. A missing number keeps its present value in
  // this section, whereas a missing mode does not, as the loop below shows.
  load(R"(<H DetectionMode="quick" Harmonicity="0.25"/>)");
  EXPECT_EQ(g.DetectionMode, 0);
  EXPECT_EQ(g.Seed, 77u);                        // missing "Seed": kept
  EXPECT_EQ(g.EditHarmonics.Slope, 0.125);       // missing "Slope": kept
  EXPECT_EQ(g.ActiveHarmonics.Harmonicity, 0.25);  // the section commits its own copy
  for (const char* xml : {R"(<H/>)", R"(<H DetectionMode=""/>)", R"(<H DetectionMode="Accurate"/>)"}) {
    // Moved away from 2 before each load, so that the result is seen to come from the text. A
    // missing, an empty and a shortened name all lead to 2.
    g.DetectionMode = 0;
    load(xml);
    EXPECT_EQ(g.DetectionMode, 2) << xml;
  }
  load(R"(<H DetectionMode="ACCURATE BY DETECTION" Seed="-1"/>)");
  EXPECT_EQ(g.DetectionMode, 1);
  // The text -1 wraps around to the largest unsigned 64-bit value; it is neither rejected nor
  // limited to 0.
  EXPECT_EQ(g.Seed, UINT64_MAX);
}

TEST_F(YSignalGeneratorStoreTest, HarmonicTablesOlderForm) {
  YSignalGenerator& g = *generator;
  // X holds the magnitude and Y the phase of the harmonic with that index. Each may be an
  // attribute or a child element with a "value" attribute, and this text mixes both.
  LoadText(g, R"(<G Mode="Harmonics"><Harmonics Count="2" X0="0.25" X1="0.5" Y1="0.125"><Y0 value="0.5"/></Harmonics></G>)");
  EXPECT_EQ(g.HarmonicCount, 2);
  EXPECT_EQ(g.ActiveHarmonics.Magnitudes[0], 0.25f);
  EXPECT_EQ(g.ActiveHarmonics.Phases[0], 0.5f);
  EXPECT_EQ(g.ActiveHarmonics.Magnitudes[1], 0.5f);
  EXPECT_EQ(g.ActiveHarmonics.Phases[1], 0.125f);

  // The child exists but has "text" where "value" is required. That throws, while an entry that is
  // missing altogether would not reach this check.
  std::unique_ptr<YXMLItem> root = Parse(R"(<H Count="1" X0="0.25"><Y0 text="0.5"/></H>)");
  ASSERT_NE(root, nullptr);
  ExpectThrows([&] { g.StoreHarmonicTables(YStoreContext{0, root.get()}); },
               "Could not find required attribute (value).", 0);
}

TEST_F(YSignalGeneratorStoreTest, HarmonicTablesCurrentFormSkipsUnreadableBlocks) {
  YSignalGenerator& g = *generator;
  const float stored[4] = {0.5f, 0.25f, 0.125f, 0.0625f};
  YXMLItem h(YString("H"));
  // The count decides how many bytes a block must hold: 4 floats are 16 bytes. The 8 bytes of
  // phases cover only two entries, so the block is ignored as a whole and not read in part.
  h.SetAttribute(Key("Count"), YVariant(int32_t{4}));
  h.GetSubitem(YString("Magnitudes")).SetBinaryValue(stored, sizeof stored, true);
  h.GetSubitem(YString("Phases")).SetBinaryValue(stored, 8, true);  // two entries: too short
  // A marker that no stored value equals. It must survive the skipped block and still reach the
  // active copy, because the section commits whatever the edit tables hold.
  g.EditHarmonics.Phases[0] = 0.75f;
  g.StoreHarmonicTables(YStoreContext{0, &h});
  EXPECT_EQ(std::memcmp(g.ActiveHarmonics.Magnitudes, stored, sizeof stored), 0);
  EXPECT_EQ(g.ActiveHarmonics.Phases[0], 0.75f);

  // A count of 0 clears the blocks when saving.
  g.HarmonicCount = 0;
  g.StoreHarmonicTables(YStoreContext{YStoreContext::kSaving, &h});
  EXPECT_TRUE(h.GetSubitem(YString("Magnitudes")).GetValue().IsEmpty());
}

TEST_F(YSignalGeneratorStoreTest, RawCustomSampleLoadsAsFloats) {
  std::vector<float> wave(YSignalGenerator::kTableSize);
  for (int32_t i = 0; i < YSignalGenerator::kTableSize; ++i) wave[i] = std::sin(i * 0.01f) * 0.5f;
  YXMLItem root(YString("G"));
  YXMLItem& sample = root.GetSubitem(YString("CustomSample"));
  sample.SetAttribute(Key("Depth"), YVariant(0.75));
  // 8192 floats of 4 bytes make 32768 bytes. Without a "flac" attribute the block is taken as raw
  // floats.
  sample.SetBinaryValue(wave.data(), 32768, false);
  Load(*generator, root);
  EXPECT_EQ(generator->CustomSampleLoaded, 1);
  EXPECT_EQ(generator->ActiveSettings.CustomSampleDepth, 0.75);
  EXPECT_EQ(std::memcmp(generator->CustomSampleWave, wave.data(), 32768), 0);

  // A block of the wrong length leaves the wave silent, and NaN samples load as 0.
  sample.SetBinaryValue(wave.data(), 1000, false);
  Load(*generator, root);
  EXPECT_EQ(generator->CustomSampleLoaded, 1);
  EXPECT_EQ(generator->CustomSampleWave[100], 0.0f);
  wave[5] = std::numeric_limits<float>::quiet_NaN();
  sample.SetBinaryValue(wave.data(), 32768, false);
  Load(*generator, root);
  EXPECT_EQ(generator->CustomSampleWave[5], 0.0f);
  // Only the NaN itself is replaced; the sample next to it keeps its exact value.
  EXPECT_EQ(generator->CustomSampleWave[6], wave[6]);
  EXPECT_TRUE(AllFinite(generator->Wavetable, YSignalGenerator::kTableSize));
}

// The FLAC bytes of a one-channel buffer of n frames (48000 Hz, 32 bits: the 24-bit path), or
// nothing where the codec is not built in.
std::vector<uint8_t> EncodedFLAC(const float* samples, int32_t n) {
  YSampleBuffer buffer;
  // AttachChannels takes pointers to non-const floats, so the const is cast away. The buffer
  // refers to the caller's samples, which must outlive the encoding.
  float* channel = const_cast<float*>(samples);
  buffer.AttachChannels(&channel, 1, n, 0);
  YMemoryStream stream;
  SaveFLAC(buffer, stream);
  // Copies the bytes out, since the stream that holds them ends with this function.
  return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.Size());
}

TEST_F(YSignalGeneratorStoreTest, CustomSampleRoundTripIsTheTwentyFourBitQuantisation) {
  std::vector<float> wave(YSignalGenerator::kTableSize);
  for (int32_t i = 0; i < YSignalGenerator::kTableSize; ++i) {
    wave[i] = static_cast<float>(0.45 * std::sin(2.0 * generator_test::kPi * 3.0 * i / YSignalGenerator::kTableSize));
  }
  // A trial of 16 frames tells whether the codec is there: an empty result means that it is not,
  // and the test has nothing to check.
  if (EncodedFLAC(wave.data(), 16).empty()) GTEST_SKIP() << "FLAC writing is not built in";
  std::memcpy(generator->CustomSampleWave, wave.data(), sizeof(generator->CustomSampleWave));
  generator->CustomSampleLoaded = 1;
  generator->EditSettings.CustomSampleDepth = 0.0;
  std::unique_ptr<YXMLItem> tree = SaveTree(*generator);
  YXMLItem* sample = tree->FindSubitem(YString("CustomSample"));
  ASSERT_NE(sample, nullptr);
  EXPECT_NE(sample->FindAttribute(Key("Depth")), nullptr);  // written at 0 too
  ASSERT_NE(sample->FindAttribute(Key("flac")), nullptr);
  EXPECT_EQ(sample->FindAttribute(Key("flac"))->GetValue().ToInt32(), 1);
  // The bytes are already FLAC, so they are kept as a plain buffer and not compressed a second
  // time.
  EXPECT_TRUE(sample->GetValue().IsBuffer());
  EXPECT_FALSE(sample->GetValue().IsCompressed());

  auto loaded = std::make_unique<YSignalGenerator>();
  std::unique_ptr<YXMLItem> binary = ThroughYBX(*tree);
  ASSERT_NE(binary, nullptr);
  Load(*loaded, *binary);
  EXPECT_EQ(loaded->CustomSampleLoaded, 1);
  // Written as trunc(x * 8388605) in 24 bits, read back scaled by 2^8 / 2147483647. The tolerance
  // is below half a step of 24 bits, so a rounding writer would fail.
  for (int32_t i = 0; i < YSignalGenerator::kTableSize; ++i) {
    // For x = 0.45 the product 3774872.25 is cut to 3774872, which reads back as about 0.4499998.
    // One step of 24 bits is about 1.19e-7, so the tolerance of 5e-8 lies just under half a step.
    const double expected = std::trunc(static_cast<double>(wave[i]) * 8388605.0) * 256.0 / 2147483647.0;
    ASSERT_NEAR(loaded->CustomSampleWave[i], expected, 5e-8) << i;
  }
}

TEST_F(YSignalGeneratorStoreTest, FLACCustomSampleOfAnotherLengthLeavesASilentWave) {
  // Half the table's length. The stream itself is valid, so what is tested is the length check
  // after decoding, not the reader.
  std::vector<float> wave(4096, 0.25f);
  const std::vector<uint8_t> flac = EncodedFLAC(wave.data(), 4096);
  if (flac.empty()) GTEST_SKIP() << "FLAC writing is not built in";
  YXMLItem root(YString("G"));
  YXMLItem& sample = root.GetSubitem(YString("CustomSample"));
  sample.SetBinaryValue(flac.data(), static_cast<int64_t>(flac.size()), false);
  sample.SetAttribute(Key("flac"), YVariant(int8_t{1}));
  // A value other than zero, so that the silence found afterwards must come from the load.
  generator->CustomSampleWave[10] = 0.5f;
  Load(*generator, root);
  EXPECT_EQ(generator->CustomSampleLoaded, 1);
  for (float v : generator->CustomSampleWave) ASSERT_EQ(v, 0.0f);
}

TEST_F(YSignalGeneratorStoreTest, RejectedFLACCustomSampleThrowsTheReadersMessage) {
  YXMLItem root(YString("G"));
  YXMLItem& sample = root.GetSubitem(YString("CustomSample"));
  const char garbage[] = "this is not FLAC data at all";
  // The size includes the terminating zero byte, which makes no difference to data that is no FLAC
  // stream anyway.
  sample.SetBinaryValue(garbage, sizeof garbage, false);
  sample.SetAttribute(Key("flac"), YVariant(int8_t{1}));
  // The reader's exception passes through Store to the caller, unlike a wrong length, which only
  // silences the wave.
  ExpectThrows([&] { Load(*generator, root); }, "Could not load FLAC file.", 0);
}

// The generator's own preset slots go through the store.
TEST_F(YSignalGeneratorStoreTest, PresetsAreTheStoredSettings) {
  generator->EditSettings.Shape = 11.0;
  YXMLItem preset(YString("preset"));
  // Saving a preset fills the given element itself, so the attributes below sit directly on it,
  // just as Store writes them on its root.
  ASSERT_TRUE(generator->SavePreset(preset, 0, nullptr, true, YString()));
  EXPECT_EQ(CompactText(preset, "preset"), R"(<preset value="11" STEPPRESET="0"/>)");
  auto loaded = std::make_unique<YSignalGenerator>();
  EXPECT_TRUE(loaded->LoadPreset(preset, nullptr));
  // Read from the active settings, so loading a preset must commit and not only fill the edit
  // copy.
  EXPECT_EQ(loaded->ActiveSettings.Shape, 11.0);
}

TEST_F(YSignalGeneratorStoreTest, ShowHighlightPositionIsOneFlagSetByTheLastLoad) {
  auto other = std::make_unique<YSignalGenerator>();
  LoadText(*generator, R"(<G ShowHighlightPosition="0"/>)");
  EXPECT_FALSE(YSignalGenerator::ShowHighlightPosition.load());
  // This generator has loaded nothing, yet it saves the 0 that the other one read, because both
  // share the static flag. A later load without the key sets it back to true for both.
  EXPECT_EQ(Saved(*other), R"(<G ShowHighlightPosition="0" STEPPRESET="0"/>)");
  LoadText(*other, R"(<G/>)");
  EXPECT_TRUE(YSignalGenerator::ShowHighlightPosition.load());
}

// Counts outside the arrays and numbers that are not finite, in typed (binary-form) values.
TEST_F(YSignalGeneratorStoreTest, HostileValuesLoadInRangeOrAsDefaults) {
  struct Case {
    int32_t items;
    int32_t type;
    int32_t count;
    int32_t expectedItems;
    int32_t expectedType;
    int32_t expectedCount;
  };
  // Step counts are limited to 1 to 32, step types to 0 to 36 and harmonic counts to 0 to 256. In
  // the first row 0 becomes 1, 37 becomes 36 and 257 becomes 256. The last row sits on the upper
  // limits and must pass unchanged.
  for (const Case c : {Case{0, 37, 257, 1, 36, 256}, Case{-5, -1, -3, 1, 0, 0}, Case{99, INT32_MAX, INT32_MIN, 32, 36, 0},
                       Case{32, 36, 256, 32, 36, 256}}) {
    YXMLItem root(YString("G"));
    YXMLItem& step = root.GetSubitem(YString("Step"));
    step.SetAttribute(Key("StepItemCount"), YVariant(c.items));
    step.SetAttribute(Key("Types0"), YVariant(c.type));
    Load(*generator, root);
    EXPECT_EQ(generator->StepItemCount, c.expectedItems);
    EXPECT_EQ(generator->StepTypes[0], c.expectedType);

    YXMLItem h(YString("G"));
    h.SetAttribute(Key("Mode"), YVariant("Harmonics"));
    YXMLItem& harmonics = h.GetSubitem(YString("Harmonics"));
    harmonics.SetAttribute(Key("Count"), YVariant(c.count));
    // 300 floats, more than the largest allowed count needs. A count of 257 must therefore be
    // limited before the copy, as the block alone would not stop it.
    std::vector<float> table(300, 0.5f);
    harmonics.GetSubitem(YString("Magnitudes")).SetBinaryValue(table.data(), 1200, true);
    Load(*generator, h);
    EXPECT_EQ(generator->HarmonicCount, c.expectedCount);
    EXPECT_TRUE(AllFinite(generator->Wavetable, YSignalGenerator::kTableSize));
  }

  // Non-finite numbers are treated as missing, not limited: an infinite Smoothness loads as 0,
  // whereas the finite 3 loads as 1.
  for (double bad : {kNaN, kInf, -kInf}) {
    YXMLItem root(YString("G"));
    for (const char* key : {"value", "Smoothness", "EnvelopeDepth"}) root.SetAttribute(Key(key), YVariant(bad));
    root.GetSubitem(YString("Step")).SetAttribute(Key("Item0"), YVariant(bad));
    YXMLItem& operations = root.GetSubitem(YString("Operations"));
    for (const char* key : {"Phase", "PostScale", "Fundamental", "Harmonic2"}) operations.SetAttribute(Key(key), YVariant(bad));
    YXMLItem& sample = root.GetSubitem(YString("CustomSample"));
    sample.SetAttribute(Key("Depth"), YVariant(bad));
    // Moved away from 0, because the check below must see the load reset it.
    generator->EditSettings.CustomSampleDepth = 0.25;
    Load(*generator, root);
    const YSignalGeneratorSettings& s = generator->ActiveSettings;
    EXPECT_EQ(s.Shape, 5.0);
    EXPECT_EQ(s.Smoothness, 0.0);
    EXPECT_EQ(s.EnvelopeDepth, 0.0);
    EXPECT_EQ(s.StepValues[0], 1.0);
    EXPECT_EQ(s.Phase, 0.0);
    EXPECT_EQ(s.PostScale, 1.0);
    EXPECT_EQ(generator->Fundamental, 1.0);
    EXPECT_EQ(s.HarmonicAmount[0], 0.0);
    EXPECT_EQ(s.CustomSampleDepth, 0.0);  // reset by the load, and a non-finite "Depth" is no value

    YXMLItem h(YString("G"));
    h.SetAttribute(Key("Mode"), YVariant("Harmonics"));
    YXMLItem& harmonics = h.GetSubitem(YString("Harmonics"));
    for (const char* key : {"Harmonicity", "SampleAveraging", "PostProcess.Noise"}) harmonics.SetAttribute(Key(key), YVariant(bad));
    harmonics.SetAttribute(Key("X0"), YVariant(bad));
    Load(*generator, h);
    // Compared with a newly built settings object, so the test follows the type's own default.
    EXPECT_EQ(generator->ActiveHarmonics.Harmonicity, YHarmonicSettings().Harmonicity);
    EXPECT_EQ(generator->SampleAveraging, 1.0);
    EXPECT_EQ(generator->ActiveHarmonics.Noise, 0.0);
    EXPECT_EQ(generator->ActiveHarmonics.Magnitudes[0], 1.0f);
    EXPECT_TRUE(AllFinite(generator->Wavetable, YSignalGenerator::kTableSize));
  }
}

// Damaged golden trees load or throw a YException, and whatever loaded renders a finite table with
// every count inside its array.
TEST_F(YSignalGeneratorStoreTest, MutatedTreesLoadOrThrow) {
  const std::string golden[] = {
      R"(<G Normalize="0" value="7.5" Smoothness="0.25" EnvelopeDepth="0.5" STEPPRESET="0">)"
      R"(<Envelope><Point x="0" y="0" FlagsB="8"/><Point x="0.5" y="1" c="0.5"/><Point x="1" y="0" FlagsB="8"/></Envelope>)"
      R"(<Step StepItemCount="12" StepDepth="0.5" Types3="36" Item2="0.25"/>)"
      R"(<Operations Phase="0.25" PostEnable="1" PostScale="2" Harmonic3="0.5" TransformEnable="1">)"
      R"(<Transform><Point x="0" y="1"/><Point x="1" y="0"/></Transform></Operations></G>)",
      R"(<G Mode="Harmonics" Invert="1"><Harmonics Count="4" X0="0.25" X1="0.5" X2="1" X3="0.125" Y1="0.5">)"
      R"(<Y0 value="0.25"/></Harmonics></G>)",
      R"(<G Mode="Harmonics"><Harmonics Count="3" Seed="99" DetectionMode="Quick" Harmonicity="0.5" Slope="-1")"
      R"( SampleAvailable="1" PostProcess.Sharpen="0.5" PostProcess.Clean="0.25" SampleFilePath="a.wav"/></G>)",
  };
  // The extra tokens aim at number parsing and names: 1e999 overflows double, 1e-320 is subnormal
  // and 2147483648 is one more than an int32_t can hold.
  XMLMutator mutator(4049, {"nan", "inf", "-inf", "1e999", "-1e999", "", "Harmonics", "-", "300", "-7", "2147483648",
                            "1e-320", "x", "Quick"});
  int32_t loaded = 0;
  for (int32_t round = 0; round < 1500; ++round) {
    const std::string xml = mutator.Mutate(golden[round % 3], round);
    std::unique_ptr<YXMLItem> root = XMLMutator::ParseOrNull(xml);
    // A text that no longer parses tells nothing about the store, so it is left out and not
    // counted as loaded.
    if (root == nullptr) continue;
    // A new generator for each round: a load that throws half way leaves its state behind only in
    // an object that is about to be destroyed.
    auto g = std::make_unique<YSignalGenerator>();
    try {
      Load(*g, *root);
      ++loaded;
    } catch (const YException&) {
      continue;
    }
    // Starts one point before the table and ends two points after it, covering indices -1 to 8193,
    // so the neighbouring points outside the cycle must be finite too.
    ASSERT_TRUE(AllFinite(g->Wavetable - 1, YSignalGenerator::kTableSize + 3)) << xml;
    ASSERT_TRUE(g->StepItemCount >= 1 && g->StepItemCount <= 32) << xml;
    ASSERT_TRUE(g->HarmonicCount >= 0 && g->HarmonicCount <= 256) << xml;
    for (int32_t type : g->StepTypes) ASSERT_TRUE(type >= 0 && type <= 36) << xml;
    ASSERT_TRUE(std::isfinite(g->ActiveSettings.Shape) && std::isfinite(g->ActiveSettings.Smoothness)) << xml;
    (void)Saved(*g);  // and saves again
  }
  // Guards the loop itself: if nearly every tree were refused, the checks above would hardly run
  // and the test would pass without showing anything.
  EXPECT_GT(loaded, 500);
}

}  // namespace
