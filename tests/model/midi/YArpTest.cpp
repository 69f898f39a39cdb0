// The arpeggiator's banks and the tests that tell whether a matrix is at its default.
#include "model/midi/YArp.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <utility>

#include "core/YCoreTestSupport.h"

TEST(YArpTest, TheFirstBankExistsAtItsDefaultsAndOthersComeOnFirstUse) {
  // A null owner is allowed; the tests that do not need a plug-in use it.
  YArp arp(nullptr);
  ASSERT_NE(arp.FindBank(1), nullptr);
  // Looking up a bank does not create it.
  EXPECT_EQ(arp.FindBank(2), nullptr);
  const YArpMatrix& first = *arp.FindBank(1);
  EXPECT_TRUE(YArp::IsNoteMatrixDefault(first));
  EXPECT_TRUE(YArp::IsOctaveMatrixDefault(first));
  EXPECT_TRUE(YArp::IsStepMatrixDefault(first.velocities));
  EXPECT_TRUE(YArp::IsStepMatrixDefault(first.lengths));
  EXPECT_TRUE(YArp::IsStepMatrixDefault(first.probabilities));
  // The stored record: the note rows' "up" row, the octave row of no shift at bytes 864 ... 895,
  // the first row of each factor matrix.
  const auto* bytes = reinterpret_cast<const uint8_t*>(&first);
  // Walking the whole record byte by byte pins the layout as well as the values: 25 note rows of
  // 32 steps fill bytes 0 to 799, 5 octave rows end at 959, and three factor matrices of 4 rows
  // follow, starting at 960, 1088 and 1216.
  for (int32_t b = 0; b < static_cast<int32_t>(sizeof(YArpMatrix)); ++b) {
    // Note row 18 starts at 18 * 32 = 576, and octave row 2 at 800 + 2 * 32 = 864.
    const bool set = (b >= 18 * 32 && b < 19 * 32) || (b >= 864 && b < 896) || (b >= 960 && b < 992) ||
                     (b >= 1088 && b < 1120) || (b >= 1216 && b < 1248);
    ASSERT_EQ(bytes[b], set ? 1 : 0) << "byte " << b;
  }

  // GetBank creates the bank on first use, at its defaults, and a later lookup finds that same
  // object.
  YArpMatrix& later = arp.GetBank(64);
  EXPECT_EQ(arp.FindBank(64), &later);
  EXPECT_TRUE(YArp::IsNoteMatrixDefault(later));
  core_test::ExpectThrows([&] { arp.GetBank(0); }, "Index out of range.", 0);
  core_test::ExpectThrows([&] { arp.GetBank(65); }, "Index out of range.", 0);
  // For numbers outside 1 to 64 FindBank answers null, where GetBank throws.
  EXPECT_EQ(arp.FindBank(0), nullptr);
  EXPECT_EQ(arp.FindBank(65), nullptr);
}

// Every test answers false for a default row missing one step, for a cell set elsewhere, and for
// a default row moved to another row; any non-zero cell counts as set.
TEST(YArpTest, EachDefaultTestSeesOneCellOff) {
  using Rows = std::function<YArpMatrix::Row*(YArpMatrix&, int32_t)>;
  // The row accessor returns a pointer so that the loop can change cells of any of the five
  // matrices in the same way.
  struct Case {
    const char* what;
    Rows row;
    int32_t defaultRow;
    int32_t rowCount;
    std::function<bool(const YArpMatrix&)> test;
  };
  // The default row differs by matrix: 18 of 25 for the notes, 2 of 5 for the octaves and the
  // first of 4 for the factors.
  const Case cases[] = {
      {"notes", [](YArpMatrix& m, int32_t r) { return &m.notes[static_cast<size_t>(r)]; }, 18, 25,
       [](const YArpMatrix& m) { return YArp::IsNoteMatrixDefault(m); }},
      {"octaves", [](YArpMatrix& m, int32_t r) { return &m.octaves[static_cast<size_t>(r)]; }, 2, 5,
       [](const YArpMatrix& m) { return YArp::IsOctaveMatrixDefault(m); }},
      {"velocities", [](YArpMatrix& m, int32_t r) { return &m.velocities[static_cast<size_t>(r)]; }, 0, 4,
       [](const YArpMatrix& m) { return YArp::IsStepMatrixDefault(m.velocities); }},
      {"lengths", [](YArpMatrix& m, int32_t r) { return &m.lengths[static_cast<size_t>(r)]; }, 0, 4,
       [](const YArpMatrix& m) { return YArp::IsStepMatrixDefault(m.lengths); }},
      {"probabilities", [](YArpMatrix& m, int32_t r) { return &m.probabilities[static_cast<size_t>(r)]; }, 0, 4,
       [](const YArpMatrix& m) { return YArp::IsStepMatrixDefault(m.probabilities); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    YArpMatrix m;
    m.SetDefaults();
    ASSERT_TRUE(c.test(m));
    // The first, a middle and the last step are cleared in turn, so a test that stops short of the
    // full row is caught. Each cell is restored before the next one.
    for (int32_t step : {0, 17, 31}) {
      (*c.row(m, c.defaultRow))[static_cast<size_t>(step)] = 0;
      EXPECT_FALSE(c.test(m)) << "default row misses step " << step;
      (*c.row(m, c.defaultRow))[static_cast<size_t>(step)] = 1;
    }
    // Picks the last row, or the first if the last is the default one, so the other row is never
    // the default row. For the notes this is row 24.
    const int32_t other = c.defaultRow == c.rowCount - 1 ? 0 : c.rowCount - 1;
    (*c.row(m, other))[5] = 1;
    EXPECT_FALSE(c.test(m)) << "a cell of row " << other << " set";
    (*c.row(m, other))[5] = 0;

    (*c.row(m, c.defaultRow))[9] = 0xFF;
    EXPECT_TRUE(c.test(m)) << "a non-zero cell is set";
    (*c.row(m, c.defaultRow))[9] = 1;

    // The swap keeps the number of set cells the same, so a test that merely counted them would
    // fail here.
    std::swap(*c.row(m, c.defaultRow), *c.row(m, other));
    EXPECT_FALSE(c.test(m)) << "the full row elsewhere";
    // Swapping back checks that the loop left the matrix as it found it.
    std::swap(*c.row(m, c.defaultRow), *c.row(m, other));
    EXPECT_TRUE(c.test(m));
  }
}

// Each test reads its own matrix only: a change to the others leaves it at its default.
TEST(YArpTest, TheTestsLookAtTheirOwnMatrixOnly) {
  YArpMatrix m;
  m.SetDefaults();
  // One cell is taken out of a default row and one is added to another row, in two different
  // matrices. The remaining three must not notice.
  m.notes[18][3] = 0;
  m.velocities[1][0] = 1;
  EXPECT_FALSE(YArp::IsNoteMatrixDefault(m));
  EXPECT_TRUE(YArp::IsOctaveMatrixDefault(m));
  EXPECT_FALSE(YArp::IsStepMatrixDefault(m.velocities));
  EXPECT_TRUE(YArp::IsStepMatrixDefault(m.lengths));
  EXPECT_TRUE(YArp::IsStepMatrixDefault(m.probabilities));
}

// ---- parameters, registration, Enabled, store ----

#include <string>
#include <vector>

#include "core/settings/YXMLItem.h"
#include "core/text/YFormat.h"
#include "model/base/YAudioPluginBase.h"
#include "model/YModelTestSupport.h"

namespace {

// A processor that counts the resets the arpeggiator asks for.
class CountingProcessor : public YMIDIProcessor {
 public:
  int32_t resets = 0;
  // The base call keeps the real reset in place behind the count.
  void ProcessResetAll() override {
    ++resets;
    YMIDIProcessor::ProcessResetAll();
  }
};

class ArpOwner : public YAudioPluginBase {
 public:
  // The arpeggiator reaches the counting processor through its owner, so the tests can see the
  // resets it asks for.
  YMIDIProcessor* GetArpMIDIProcessor() noexcept override { return &midi; }
  CountingProcessor midi;
};

class YArpStoreTest : public model_test::YSystemTest {};

std::string Text(const YString& text) { return text.ToUTF8(); }

// The bytes of the matrix item key, or empty when the item is missing.
std::vector<uint8_t> ItemBytes(YXMLItem& item, const char* key) {
  // A missing item gives an empty vector, which the tests use to show that nothing was saved under
  // that key.
  YXMLItem* child = item.FindSubitem(YString(key));
  if (child == nullptr) return {};
  std::vector<uint8_t> bytes(2000);
  // The buffer of 2000 bytes is larger than the biggest matrix, the notes with 25 * 32 = 800, and
  // is then cut to the size the item reports.
  bytes.resize(static_cast<size_t>(child->GetBinaryValue(bytes.data(), 2000, false, YXMLItem::kBinaryKeepRest)));
  return bytes;
}

TEST(YArpTest, ANewArpeggiatorHasTheDocumentedParameters) {
  YArp arp(nullptr);
  EXPECT_EQ(Text(arp.Rate.GetValueText()), "1/8x");
  // Index 2 is the rate shown as "1/8x" on the line above.
  EXPECT_EQ(arp.GetRateIndex(), 2);
  EXPECT_EQ(arp.Steps.GetSetting()->GetValue(), 8);
  EXPECT_EQ(arp.Octaves.GetSetting()->GetValue(), 1);
  EXPECT_EQ(arp.NoteLength.GetSetting()->GetValue(), 1.0);
  EXPECT_EQ(arp.Shuffle.GetSetting()->GetValue(), 0.0);
  EXPECT_EQ(arp.SequenceLength.GetSetting()->GetValue(), 32);
  EXPECT_EQ(Text(arp.Channel.GetValueText()), "Off");
  EXPECT_EQ(arp.Bank.GetSetting()->GetValue(), 1);
  EXPECT_EQ(Text(arp.Tempo.GetValueText()), "Off");
  EXPECT_FALSE(arp.Hold.GetValue());
  EXPECT_FALSE(arp.Enabled.GetValue());
  EXPECT_TRUE(arp.IgnoreVelocity);
  EXPECT_TRUE(arp.AutoReset);
  EXPECT_FALSE(arp.Monophonic);
  EXPECT_FALSE(arp.NoteLength8);
  // The random state starts from a fixed number, so new arpeggiators begin with the same one.
  EXPECT_EQ(arp.GetRandomState(), 235342u);
  EXPECT_EQ(arp.GetPendingNoteOffs().GetCapacity(), YArp::kPendingReserve);
  EXPECT_EQ(Text(arp.Midi.Name), "ARP");
  EXPECT_EQ(arp.Channel.GetVersion(), 140000);
  EXPECT_EQ(arp.Bank.GetVersion(), 140300);
  // Searching backwards from position 0 can match only at the start, so a result of 0 means that
  // the help text begins with this passage.
  EXPECT_EQ(Text(arp.Channel.GetHelp()).rfind("<name>Channel</name> controls the MIDI channel the arpeggiator produces "
                                             "notes on. Of the value is not 'off', being the minimum,",
                                             0),
            0u);
  EXPECT_EQ(Text(arp.Hold.GetHelp()),
            "<name>Hold</name> switch makes the arp listen only to note-on messages - pressing a key once enables "
            "it and pressing it second time disables it.");

  // Even indices double the rate, 1, 2, 4, 8, 16, and each odd index is one and a half times the
  // one before it: index 7 is 8 * 1.5 = 12.
  const std::pair<int32_t, double> rates[] = {{0, 1.0}, {1, 1.5}, {2, 2.0}, {3, 3.0}, {4, 4.0},
                                              {5, 6.0}, {6, 8.0}, {7, 12.0}, {8, 16.0}, {9, 24.0}};
  for (const auto& [index, perBeat] : rates) EXPECT_EQ(YArp::StepsPerBeat(index), perBeat) << index;
}

TEST(YArpTest, TempoShowsOffOnlyAtItsMinimum) {
  YTempoParameter tempo;
  // Above the minimum the text is the value through the format "{0} bpm".
  auto bpm = [](double value) {
    // The expected text comes from the same formatter, so the test does not depend on how many
    // decimals it prints.
    YFormat format("{0} bpm");
    format.AddDouble(value);
    return Text(format.GetResult());
  };
  struct Case {
    double value;
    std::string text;
  };
  // The minimum is 10, compared with a small tolerance: 5e-11 above it still reads "Off", while
  // 1e-9 above it is shown as a number. The value 5000 is pulled down to the maximum of 3200.
  const Case cases[] = {{10.0, "Off"},          {10.0 + 5e-11, "Off"},       {10.0 + 1e-9, bpm(10.0 + 1e-9)},
                        {120.0, bpm(120.0)},    {3200.0, bpm(3200.0)},       {5000.0, bpm(3200.0)}};
  for (const Case& c : cases) {
    tempo.GetSetting()->SetValue(c.value);
    EXPECT_EQ(Text(tempo.GetValueText()), c.text) << c.value;
  }
  // Guards the helper itself: the formatted text must really start with the number.
  EXPECT_EQ(bpm(120.0).rfind("120", 0), 0u);
  // ValueToText takes a normalized value, where 0 stands for 10 and 1 for 3200. The span is 3190,
  // so 1e-9 means about 3.2e-6 above the minimum, which is past the tolerance.
  EXPECT_EQ(Text(tempo.ValueToText(0.0)), "Off");
  EXPECT_EQ(Text(tempo.ValueToText(1e-9)), bpm(10.0 + 1e-9 * 3190.0));
  EXPECT_EQ(Text(tempo.ValueToText(1.0)), bpm(3200.0));
  EXPECT_TRUE(tempo.GetSetting()->SetFromSeconds(0.5));  // below a second counts as one
  EXPECT_EQ(tempo.GetSetting()->GetValue(), 60.0);
  // The tempo is 60 divided by the seconds, so 2 seconds give 30.
  tempo.GetSetting()->SetFromSeconds(2.0);
  EXPECT_EQ(tempo.GetSetting()->GetValue(), 30.0);
  EXPECT_TRUE(tempo.GetSetting()->WasChanged());
}

TEST(YArpTest, EnabledChangesResetTheOwnersMIDIStateOncePerChange) {
  ArpOwner owner;
  YArp arp(&owner);
  // Switching on asks the owner's processor for one reset, and so does switching off below.
  arp.Enabled.SetNormalized(1.0);
  arp.Enabled.SetNormalized(1.0);  // no change
  EXPECT_EQ(owner.midi.resets, 1);
  arp.Enabled.SetNormalized(0.0);
  EXPECT_EQ(owner.midi.resets, 2);
  // The handler compares with the state it last acted on, so calling it directly without a change
  // asks for no reset.
  arp.OnEnabledChanged();  // the same state again
  EXPECT_EQ(owner.midi.resets, 2);
}

TEST(YArpTest, RegistrationNamesTheRowsAndKeepsLargerOrderValues) {
  ArpOwner owner;
  YArp arp(&owner);
  // With 0 as the order value, Channel and Bank keep their own larger numbers and Steps takes 0.
  // Further down, 141000 is larger than both 140000 and 140300, so it replaces them.
  arp.RegisterParameters(0);
  const char* const names[] = {"Enabled", "Steps",   "Rate", "Octaves", "Note length", "Shuffle",
                               "Sequence length", "Channel", "Bank", "Tempo", "Hold"};
  // An assertion that stops the test, because the loop below indexes rows up to 10.
  ASSERT_EQ(owner.GetRowCount(), 11);
  for (int32_t i = 0; i < 11; ++i) {
    EXPECT_EQ(std::string(owner.GetRow(i).GetKey()), std::string("Arpeggiator - ") + names[i]);
  }
  EXPECT_EQ(arp.Channel.GetVersion(), 140000);
  EXPECT_EQ(arp.Bank.GetVersion(), 140300);
  EXPECT_EQ(arp.Steps.GetVersion(), 0);

  // A second owner keeps the new rows apart from the 11 already registered with the first one.
  ArpOwner legacy;
  YArp other(&legacy);
  other.RegisterParameters(141000);
  EXPECT_EQ(other.Channel.GetVersion(), 141000);
  EXPECT_EQ(other.Bank.GetVersion(), 141000);
  EXPECT_EQ(other.Hold.GetVersion(), 141000);
}

TEST_F(YArpStoreTest, ANewArpeggiatorWritesRateOnlyAndLoadsItBack) {
  YArp arp(nullptr);
  YXMLItem item(YString("Arp"));
  StoreArpSettings(arp, model_test::Saving(item), true);
  // Rate is written even for a new arpeggiator because its starting index, 2, is not what a
  // missing key loads as, which is 4.
  EXPECT_EQ(item.GetAttributeCount(), 1);
  ASSERT_NE(item.FindAttribute(YHashedName(YString("Rate"))), nullptr);
  EXPECT_EQ(item.FindAttribute(YHashedName(YString("Rate")))->GetValue().ToInt32(), 2);
  EXPECT_EQ(item.GetSubitemCount(), 0);

  arp.Enabled.SetValue(true);
  arp.Tempo.GetSetting()->SetValue(140.0);
  arp.IgnoreVelocity = false;
  // Index 4 is the value a missing Rate stands for, so it is left out of the item and still comes
  // back as 4 in the load below.
  arp.Rate.GetSetting()->SetIndex(4);
  YXMLItem changed(YString("Arp"));
  StoreArpSettings(arp, model_test::Saving(changed), true);
  EXPECT_NE(changed.FindAttribute(YHashedName(YString("Enabled"))), nullptr);
  EXPECT_EQ(changed.FindAttribute(YHashedName(YString("Rate"))), nullptr);

  YArp loaded(nullptr);
  StoreArpSettings(loaded, model_test::Loading(changed), true);
  EXPECT_TRUE(loaded.Enabled.GetValue());
  // This flag is set after loading an item that contains Enabled.
  EXPECT_TRUE(loaded.EnabledSeen);
  EXPECT_EQ(loaded.GetRateIndex(), 4);
  EXPECT_EQ(loaded.Tempo.GetSetting()->GetValue(), 140.0);
  EXPECT_FALSE(loaded.IgnoreVelocity);
}

// Missing "Rate" loads "1/16x"; stored values of every integer are pulled into their ranges.
TEST_F(YArpStoreTest, LoadedIntegersAreClampedToTheirRanges) {
  struct Case {
    const char* xml;
    int32_t rate, steps, octaves, bank, channel, sequence;
  };
  // The first row shows what missing keys load as. The next two push the values beyond both ends
  // of the ranges: rate 0 to 9, steps 1 to 32, octaves 1 to 5, bank 1 to 64, channel 0 to 16 and
  // sequence length 1 to 32. The last row lies inside the ranges and must pass unchanged.
  const Case cases[] = {
      {"<Arp/>", 4, 8, 1, 1, 0, 32},
      {"<Arp Rate=\"42\" Steps=\"0\" Octaves=\"0\" Bank=\"999\" Channel=\"40\" SequenceLength=\"-3\"/>", 9, 1, 1, 64, 16,
       1},
      {"<Arp Rate=\"-3\" Steps=\"99\" Octaves=\"9\" Bank=\"-1\" Channel=\"-5\" SequenceLength=\"33\"/>", 0, 32, 5, 1, 0,
       32},
      {"<Arp Rate=\"7\" Steps=\"12\" Octaves=\"3\" Bank=\"5\" Channel=\"2\" SequenceLength=\"6\"/>", 7, 12, 3, 5, 2, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xml);
    std::unique_ptr<YXMLItem> root = model_test::Parse(c.xml);
    ASSERT_NE(root, nullptr);
    YArp arp(nullptr);
    StoreArpSettings(arp, model_test::Loading(*root), true);
    EXPECT_EQ(arp.Rate.GetSetting()->GetValue(), c.rate);
    EXPECT_EQ(arp.Steps.GetSetting()->GetValue(), c.steps);
    EXPECT_EQ(arp.Octaves.GetSetting()->GetValue(), c.octaves);
    EXPECT_EQ(arp.Bank.GetSetting()->GetValue(), c.bank);
    EXPECT_EQ(arp.Channel.GetSetting()->GetValue(), c.channel);
    EXPECT_EQ(arp.SequenceLength.GetSetting()->GetValue(), c.sequence);
  }
}

TEST_F(YArpStoreTest, EmptyOctaveColumnsAreSavedWithTheNoShiftRow) {
  YArp arp(nullptr);
  YArpMatrix& bank = arp.GetBank(1);
  bank.octaves[2][3] = 0;  // step 3: no octave row at all
  bank.octaves[0][5] = 1;  // step 5: +2 as well
  YXMLItem item(YString("Arp"));
  // Saving repairs the bank before writing it: a step without any octave row gets row 2, the row
  // of no shift.
  StoreArpSettings(arp, model_test::Saving(item), false);
  EXPECT_EQ(bank.octaves[2][3], 1);  // memory changes too
  const std::vector<uint8_t> bytes = ItemBytes(item, "OctaveMatrix");
  // Five octave rows of 32 steps make 160 bytes.
  ASSERT_EQ(bytes.size(), 160u);
  EXPECT_EQ(bytes[2 * 32 + 3], 1);
  // Step 5 already had the no-shift row beside the extra one, so both cells are saved as they
  // were.
  EXPECT_EQ(bytes[0 * 32 + 5], 1);
  EXPECT_EQ(bytes[2 * 32 + 5], 1);
  // Matrices still at their defaults get no item.
  EXPECT_TRUE(ItemBytes(item, "Matrix").empty());
  EXPECT_TRUE(ItemBytes(item, "VelocityMatrix").empty());
}

// Each item loads a value of its exact size; a wrong size gives that part's defaults; "Matrix"
// takes any non-empty value over its defaults.
TEST_F(YArpStoreTest, MatrixValuesOfTheWrongSizeLoadDefaults) {
  struct Case {
    const char* key;
    int32_t size;
    bool loads;
  };
  // The exact sizes are 160 bytes for the octaves and 128 for each factor matrix, so one byte more
  // or less must be refused. The full note matrix has 800 bytes, and 10 bytes test a partial one.
  const Case cases[] = {{"OctaveMatrix", 159, false}, {"OctaveMatrix", 161, false}, {"OctaveMatrix", 160, true},
                        {"VelocityMatrix", 127, false}, {"VelocityMatrix", 128, true}, {"LengthMatrix", 128, true},
                        {"ProbabilityMatrix", 100, false}, {"Matrix", 800, true}, {"Matrix", 10, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.size));
    YXMLItem item(YString("Arp"));
    // All ones: differs from every default.
    const std::vector<uint8_t> ones(static_cast<size_t>(c.size), 1);
    item.GetSubitem(YString(c.key)).SetBinaryValue(ones.data(), c.size, false);
    YArp arp(nullptr);
    // Set before the load, so the zero expected further down for items other than "Matrix" proves
    // that the notes were reset although the item has no value for them.
    arp.GetBank(1).notes[0][0] = 1;  // a load replaces what was there
    StoreArpSettings(arp, model_test::Loading(item), false);
    const YArpMatrix& m = *arp.FindBank(1);
    const std::string key = c.key;
    if (key == "Matrix") {
      EXPECT_EQ(m.notes[0][0], 1);
      // Ten bytes cover steps 0 to 9 of the first row, so step 31 keeps its default of 0; 800
      // bytes reach it.
      EXPECT_EQ(m.notes[0][31], c.size >= 32 ? 1 : 0);  // beyond a short value: the defaults
      EXPECT_EQ(m.notes[18][31], 1);
      // Row 1 starts at byte 32, so its first cell is set only by a value longer than 32 bytes.
      EXPECT_EQ(m.notes[1][0], c.size > 32 ? 1 : 0);
    } else {
      EXPECT_EQ(m.notes[0][0], 0);
      // The probed row is the last of its matrix and empty by default, so a 1 found there can come
      // from nothing but the loaded value.
      const YArpMatrix::Row& probe = key == "OctaveMatrix"     ? m.octaves[4]
                                     : key == "VelocityMatrix" ? m.velocities[3]
                                     : key == "LengthMatrix"   ? m.lengths[3]
                                                               : m.probabilities[3];
      EXPECT_EQ(probe[7], c.loads ? 1 : 0);
    }
  }
}

TEST_F(YArpStoreTest, BanksRoundTripAndALoadReplacesAllButTheFirst) {
  YArp arp(nullptr);
  arp.GetBank(1).velocities[1][4] = 1;
  arp.GetBank(5).notes[3][2] = 1;
  // Bank 64 is created and left at its defaults, yet it must still be saved, because existing
  // banks are kept whatever they contain.
  arp.GetBank(64);
  YXMLItem item(YString("Arp"));
  StoreArpSettings(arp, model_test::Saving(item), true);
  EXPECT_NE(item.FindSubitem(YString("Bank5")), nullptr);
  EXPECT_NE(item.FindSubitem(YString("Bank64")), nullptr);
  // A bank that was never used leaves no item, and bank 1 has none under its number although its
  // contents do come back below.
  EXPECT_EQ(item.FindSubitem(YString("Bank3")), nullptr);
  EXPECT_EQ(item.FindSubitem(YString("Bank1")), nullptr);

  YArp loaded(nullptr);
  loaded.GetBank(3).notes[0][0] = 1;  // not in the state: dropped
  StoreArpSettings(loaded, model_test::Loading(item), true);
  ASSERT_NE(loaded.FindBank(1), nullptr);
  EXPECT_EQ(loaded.FindBank(1)->velocities[1][4], 1);
  ASSERT_NE(loaded.FindBank(5), nullptr);
  EXPECT_EQ(loaded.FindBank(5)->notes[3][2], 1);
  EXPECT_NE(loaded.FindBank(64), nullptr);
  EXPECT_EQ(loaded.FindBank(3), nullptr);
  // GetBank creates bank 3 afresh, so the note set before the load must not reappear.
  EXPECT_TRUE(YArp::IsNoteMatrixDefault(loaded.GetBank(3)));  // selected later: defaults

  // An empty state keeps bank 1, at its defaults.
  YXMLItem empty(YString("Arp"));
  // Bank 1 still holds the velocity cell from the previous load, which this one has to clear.
  StoreArpSettings(loaded, model_test::Loading(empty), true);
  ASSERT_NE(loaded.FindBank(1), nullptr);
  EXPECT_TRUE(YArp::IsStepMatrixDefault(loaded.FindBank(1)->velocities));
  EXPECT_EQ(loaded.FindBank(5), nullptr);
}

TEST(YArpTest, TheNoteQueueRemovesInOrderAndRejectsBadIndices) {
  YMIDINoteEventArray queue;
  // The offsets run 10, 9, 8, 7, 6 for notes 60 to 64, the reverse of the sorted order, and the
  // channels alternate between 0 and 1.
  for (int32_t i = 0; i < 5; ++i) {
    YMIDINoteEvent event;
    event.Offset = 10 - i;
    event.Channel = static_cast<uint8_t>(i % 2);
    event.Note = static_cast<uint8_t>(60 + i);
    queue.Append(event);
  }
  // Capacity grows by doubling, so five events need room for 8.
  EXPECT_EQ(queue.GetCapacity(), 8);
  queue[4].Offset = 7;  // ties with note 63 on offset 7, lower channel: sorts first
  queue.SortByOffset();
  const int32_t expected[] = {64, 63, 62, 61, 60};
  for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(queue[i].Note, expected[i]) << i;
  // Removal closes the gap and keeps the order, so note 62 moves to index 1. With false the
  // capacity stays at 8.
  queue.RemoveAt(1, false);
  EXPECT_EQ(queue.GetCount(), 4);
  EXPECT_EQ(queue[1].Note, 62);
  EXPECT_EQ(queue.GetCapacity(), 8);
  // With true the storage may shrink: the three remaining events fit into 4.
  queue.RemoveAt(0, true);
  EXPECT_EQ(queue.GetCapacity(), 4);
  // Three events are left, so index 3 is the first one past the end.
  core_test::ExpectThrows([&] { queue.RemoveAt(3, false); }, "Index out of range.", 0);
  core_test::ExpectThrows([&] { queue.RemoveAt(-1, false); }, "Index out of range.", 0);
  while (queue.GetCount() > 0) queue.RemoveAt(0, true);
  // Removing the last event with shrinking allowed gives up the storage altogether.
  EXPECT_EQ(queue.GetCapacity(), 0);
}

}  // namespace
