// Tempo sync of a modulator: the rate of each note length and type, what the host transport writes
// into the caller's phase and increment (and when it writes nothing), the parameters each option
// set defines, and the stored "Sync" item (golden text, neutral values, clamping, damaged numbers).
#include "model/parameters/YNoteLengthSync.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "core/YSettingsTestSupport.h"
#include "core/settings/YXMLItem.h"
#include "model/YModelTestSupport.h"
#include "model/base/YPluginComponentHost.h"

using namespace settings_test;

namespace {

using model_test::kInf;
using model_test::kNaN;
using model_test::U;

// What the caller had in its phase and increment before the call.
constexpr double kPhaseBefore = 0.625;
// This differs from the 1/24000 a quarter note gives at 120 bpm and 48 kHz, so an untouched
// increment cannot be mistaken for a written one.
constexpr double kIncrementBefore = 1.0 / 1000.0;

// As a modulator builds it: the construction's options plus Count in its first version.
std::unique_ptr<YNoteLengthSync> ModulatorSync(uint8_t extraOptions = 0) {
  // The options have to be complete before CreateParameters, which reads them to decide what to
  // define. Update comes last because Rate stays at -1 until it has run. Enabled is still off in
  // the returned object, so a test that wants the transport to act switches it on itself.
  auto sync = std::make_unique<YNoteLengthSync>();
  sync->Options |= YNoteLengthSync::kCount110300 | extraOptions;
  sync->CreateParameters(nullptr);
  sync->Update();
  return sync;
}

// The cases below use -1 as "the host gives none" for both tempo and position, while 0 is a real
// value for either.
YPlaybackInfo Playing(double tempo, double position) {
  YPlaybackInfo info;
  info.Tempo = tempo;
  info.SongPosition = position;
  info.Flags = YPlaybackInfo::kPlaying;
  return info;
}

// Saving and loading go through the same Store call, and these helpers differ only in the flag of
// the context they hand it.
class YNoteLengthSyncTest : public model_test::YSystemTest {
 protected:
  // Returns the item as XML text including the declaration, so a test can compare the whole output
  // and notice an attribute that should have been left out.
  static std::string Text(const YXMLItem& item) {
    YMemoryStream stream;
    item.SaveAsText(stream, false, true);
    return ToText(Contents(stream));
  }
  static void Save(YNoteLengthSync& sync, YXMLItem& item) { sync.Store(YStoreContext{YStoreContext::kSaving, &item}); }
  static void Load(YNoteLengthSync& sync, YXMLItem& item) { sync.Store(YStoreContext{0, &item}); }
  // Loads the item after every setting was moved away from its neutral value, so that a setting
  // the load leaves alone shows.
  static void LoadOverChangedSettings(YNoteLengthSync& sync, YXMLItem& item) {
    // The values differ from what a missing attribute loads (off, index 7, type 0, phase 0.25,
    // count 1, modify 1.0). Phase and Modify are also committed, because they keep a current value
    // beside the stored one and a load has to replace both.
    sync.Enabled.SetValue(true);
    sync.Length.GetSetting()->SetIndex(3);
    sync.Type.GetSetting()->SetIndex(3);
    sync.Phase.GetSetting()->SetValue(0.9);
    sync.Phase.CommitValue();
    sync.Count.GetSetting()->SetValue(17);
    sync.Modify.GetSetting()->SetValue(0.7);
    sync.Modify.CommitValue();
    Load(sync, item);
  }
};

TEST_F(YNoteLengthSyncTest, PeriodsFollowNoteLengthTypeCountAndModify) {
  // One cycle lasts 240 / tempo / Rate seconds, 240 / tempo being a whole note. Rate is 2^(index -
  // 7) times the type's factor (1, 3/2, 4/3 or 5/4), divided by Count and by Modify.
  struct Case {
    int32_t length;
    int32_t type;
    int32_t count;
    double modify;
    double tempo;
    double seconds;  // one cycle
  };
  // Traced for the triplet row: index 9 gives 2^2 = 4, times 3/2 is 6 cycles per whole note. At
  // 160 bpm a whole note takes 1.5 s, so one cycle takes 0.25 s.
  const Case cases[] = {
      {9, 0, 1, 1.0, 120.0, 0.5},        // "1 / 4" Straight
      {9, 1, 1, 1.0, 160.0, 0.25},       // Triplets
      {9, 2, 1, 1.0, 160.0, 0.28125},    // Dotted: the factor 4/3
      {9, 3, 1, 1.0, 120.0, 0.4},        // Tuplets
      {9, 0, 3, 1.0, 120.0, 1.5},        // three quarter notes
      {9, 0, 1, 1.5, 120.0, 0.75},       // Modify stretches the period
      {7, 0, 1, 1.0, 120.0, 2.0},        // "1": a whole note
      {0, 0, 1, 1.0, 120.0, 256.0},      // "128" whole notes
      {14, 0, 64, 0.5, 90.0, 64.0 / 128.0 * (240.0 / 90.0) * 0.5},
  };
  // The kModify option is needed here, as Modify is not among the parameters a modulator defines
  // otherwise.
  auto sync = ModulatorSync(YNoteLengthSync::kModify);
  sync->Enabled.SetValue(true);
  for (const Case& c : cases) {
    sync->Length.GetSetting()->SetIndex(c.length);
    sync->Type.GetSetting()->SetIndex(c.type);
    sync->Count.GetSetting()->SetValue(c.count);
    sync->Modify.GetSetting()->SetValue(c.modify);
    // SetValue on the setting changes the stored value, and the commit carries it over to the
    // current one before Update works out the new Rate.
    sync->Modify.CommitValue();
    sync->Update();
    double phase = kPhaseBefore;
    double increment = kIncrementBefore;
    // Only the tempo is filled in. The increment must follow from that alone, and the check after
    // the call expects the phase to stay as it was.
    YPlaybackInfo stopped;
    stopped.Tempo = c.tempo;
    sync->ApplyTransport(stopped, phase, increment, 48000.0);
    // The increment is in cycles per sample, so multiplying by the sample rate gives cycles per
    // second and the reciprocal gives the period.
    const double period = 1.0 / (increment * 48000.0);
    // The tolerance is relative because the periods run from a quarter of a second to 256 seconds.
    EXPECT_NEAR(period, c.seconds, c.seconds * 1e-12) << c.length << " " << c.type << " " << c.count;
    EXPECT_EQ(phase, kPhaseBefore);
  }

  // The default quarter note at 120 bpm and 48 kHz: exactly 1/24000 cycles per sample.
  auto defaults = ModulatorSync();
  defaults->Enabled.SetValue(true);
  double phase = kPhaseBefore;
  double increment = 0.0;
  // Rate 4 at 2 seconds per whole note is 2 cycles per second, and 2 / 48000 is 1/24000. The
  // position of -1 keeps the phase out of this check.
  defaults->ApplyTransport(Playing(120.0, -1.0), phase, increment, 48000.0);
  EXPECT_EQ(defaults->Rate, 4.0);
  EXPECT_EQ(increment, 1.0 / 24000.0);
}

// An input that cannot give a finite increment must leave both of the caller's variables alone, so
// the modulator goes on with the free-running values it already had.
TEST_F(YNoteLengthSyncTest, WritesNothingWithoutSyncTempoOrUsableSampleRate) {
  struct Case {
    const char* what;
    bool enabled;
    double tempo;
    double sampleRate;
  };
  // Each row spoils one input of an otherwise working call, so a failure names the condition that
  // was missed.
  const Case cases[] = {
      {"sync off", false, 120.0, 48000.0},
      {"no tempo", true, -1.0, 48000.0},
      {"NaN tempo", true, kNaN, 48000.0},
      {"infinite tempo", true, kInf, 48000.0},
      {"sample rate 0", true, 120.0, 0.0},
      {"negative sample rate", true, 120.0, -44100.0},
      {"NaN sample rate", true, 120.0, kNaN},
      {"infinite sample rate", true, 120.0, kInf},
  };
  auto sync = ModulatorSync();
  for (const Case& c : cases) {
    // The object is shared by the rows, so the switch is set for each of them and the off state of
    // the first does not hide the rest.
    sync->Enabled.SetValue(c.enabled);
    double phase = kPhaseBefore;
    double increment = kIncrementBefore;
    // The host is playing at a usable position, which would put the phase at 2.25. A phase written
    // before the tempo or sample rate was checked would therefore show.
    sync->ApplyTransport(Playing(c.tempo, 2.0), phase, increment, c.sampleRate);
    EXPECT_EQ(phase, kPhaseBefore) << c.what;
    EXPECT_EQ(increment, kIncrementBefore) << c.what;
  }
}

// The phase is position / 4 * Rate plus the phase offset, and it is written only for a playing
// host with a known position. The increment does not depend on either condition.
TEST_F(YNoteLengthSyncTest, TheSongPositionSetsThePhaseOnlyWhilePlaying) {
  struct Case {
    const char* what;
    bool playing;
    double position;
    uint8_t options;
    double phase;  // expected; kPhaseBefore: untouched
  };
  // At 2 quarter notes with Rate 4 this is 2 / 4 * 4 + 0.25 = 2.25. The whole cycles are kept: the
  // result is not wrapped into 0 to 1. Without kPhase the offset is 0 and the result is 2.0.
  const Case cases[] = {
      {"playing at 2 quarter notes", true, 2.0, YNoteLengthSync::kPhase, 2.25},
      {"playing at the start", true, 0.0, YNoteLengthSync::kPhase, 0.25},
      {"without the Phase setting", true, 2.0, 0, 2.0},
      {"stopped", false, 2.0, YNoteLengthSync::kPhase, kPhaseBefore},
      {"no song position", true, -1.0, YNoteLengthSync::kPhase, kPhaseBefore},
      {"NaN song position", true, kNaN, YNoteLengthSync::kPhase, kPhaseBefore},
  };
  for (const Case& c : cases) {
    // A new object per row, since the options decide what CreateParameters defines. The assignment
    // replaces the constructed options, so Count is not defined here either.
    YNoteLengthSync sync;
    sync.Options = c.options;
    sync.CreateParameters(nullptr);
    sync.Update();
    sync.Enabled.SetValue(true);
    YPlaybackInfo info = Playing(120.0, c.position);
    if (!c.playing) info.Flags = 0;
    double phase = kPhaseBefore;
    double increment = kIncrementBefore;
    sync.ApplyTransport(info, phase, increment, 48000.0);
    EXPECT_EQ(phase, c.phase) << c.what;
    EXPECT_EQ(increment, 1.0 / 24000.0) << c.what;  // a known tempo always gives the increment
  }

  // A tempo of 0 is a tempo: the modulator stands still.
  auto sync = ModulatorSync();
  sync->Enabled.SetValue(true);
  double phase = kPhaseBefore;
  double increment = kIncrementBefore;
  // Unlike a negative tempo, 0 is accepted: it writes an increment of 0, and the position still
  // sets the phase to 4 / 4 * 4 + 0.25 = 4.25.
  sync->ApplyTransport(Playing(0.0, 4.0), phase, increment, 48000.0);
  EXPECT_EQ(increment, 0.0);
  EXPECT_EQ(phase, 4.25);
}

// The offset is read from the current value that processing uses, not from the stored setting.
// Setting the current value takes effect at once, while a stored change has to be committed first.
TEST_F(YNoteLengthSyncTest, PhaseOffsetIsTheCurrentPhase) {
  auto sync = ModulatorSync();
  EXPECT_EQ(sync->GetPhaseOffset(), 0.25);
  ASSERT_TRUE(sync->Phase.SetCurrentNormalized(0.75));
  EXPECT_EQ(sync->GetPhaseOffset(), 0.75);
  sync->Phase.SetNormalized(0.5);  // the stored value alone does not move the processing
  EXPECT_EQ(sync->GetPhaseOffset(), 0.75);
}

// Enabled, Length and Type are defined for any of these option sets, and Phase, Count and Modify
// are added by their bits. The half-cycle bit adds no parameter.
TEST_F(YNoteLengthSyncTest, CreateParametersDefinesWhatTheOptionsAsk) {
  struct Case {
    uint8_t options;
    uint8_t layout;
    int32_t listed;        // parameters in the owner's list
    int32_t countVersion;  // 0: no Count
  };
  using S = YNoteLengthSync;
  // In these rows the layout of Enabled goes with the number of parameters: 2 for an odd count and
  // 3 for an even one. kCount110300 defines Count on its own, and it decides the version when
  // kCount is set as well.
  const Case cases[] = {
      {0, 2, 3, 0},
      {S::kPhase, 3, 4, 0},
      {S::kPhase | S::kCount, 2, 5, 160900},                      // as constructed
      {S::kPhase | S::kCount | S::kCount110300, 2, 5, 110300},    // as a modulator has it
      {S::kCount110300, 3, 4, 110300},
      {S::kPhase | S::kCount | S::kModify, 3, 6, 160900},
      {S::kModify | S::kHalfCycleTexts, 3, 4, 0},
  };
  for (const Case& c : cases) {
    YPluginComponentHost owner;
    YNoteLengthSync sync;
    sync.Options = c.options;
    sync.CreateParameters(&owner);
    // Widened to int because a uint8_t would be printed as a character in the failure message.
    const int options = c.options;
    EXPECT_EQ(sync.Enabled.GetLayout(), c.layout) << options;
    EXPECT_EQ(owner.GetParameterCount(), c.listed) << options;
    EXPECT_EQ(owner.GetParameter(0), &sync.Enabled);
    EXPECT_EQ(owner.GetParameter(1), &sync.Length);
    EXPECT_EQ(owner.GetParameter(2), &sync.Type);
    if (c.countVersion != 0) {
      EXPECT_EQ(sync.Count.GetVersion(), c.countVersion) << options;
      EXPECT_EQ(sync.Count.GetSetting()->GetValue(), 1);
      EXPECT_EQ(sync.Count.GetSetting()->GetMinimum(), 1);
      EXPECT_EQ(sync.Count.GetSetting()->GetMaximum(), 64);
      // Only the low five bits are compared, so the upper option bits may change without failing
      // this test.
      EXPECT_EQ(sync.Count.GetOptions() & 0x1F, 0x01) << options;  // never randomized
    } else {
      EXPECT_TRUE(sync.Count.GetID().IsEmpty()) << options;  // a member, never defined
    }
    sync.Update();
    // Parameters that were not defined must act as neutral. With Count and Modify both counting as
    // 1, the default quarter note gives 4 for any option set.
    EXPECT_EQ(sync.Rate, 4.0) << options;
  }
}

TEST_F(YNoteLengthSyncTest, ParametersCarryTheirNamesIdsAndDefaults) {
  YNoteLengthSync sync;
  // The name has to be set before CreateParameters, which builds it into the ids and into the
  // display name of Enabled.
  sync.Name = YString("2");
  sync.Options |= YNoteLengthSync::kModify;
  EXPECT_EQ(sync.Rate, -1.0);  // until the first Update
  sync.CreateParameters(nullptr);

  struct Case {
    YParameter* parameter;
    std::u16string id;
    std::u16string name;
    const char* helpStart;
  };
  // The suffix "2" ends each id, but among the full display names only that of Enabled shows it.
  // The two underscores in the Length id are part of the id.
  const Case cases[] = {
      {&sync.Enabled, u"sync2", u"Synchronization 2", "<name>Synchronization panel</name> contains parameters"},
      {&sync.Length, u"synclength__2", u"Length", "<name>Length</name> defines the note length to be used."},
      {&sync.Type, u"synctype2", u"Type", "<name>Type</name> defines the note type"},
      {&sync.Phase, u"syncphase2", u"Phase", "<name>Phase</name> defines the phase offset"},
      {&sync.Count, u"synccount2", u"Count", "<name>Count</name> defines the number of the units"},
      {&sync.Modify, u"syncmodify2", u"Modify", "<name>Modify</name> lets you change the sync time"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(U(YString::FromTinyString(c.parameter->GetID())), c.id);
    EXPECT_EQ(U(c.parameter->GetDisplayName(YNameForm::Full)), c.name) << std::string(c.helpStart);
    // Searching backwards from position 0 can match only at the very start, so this tests for a
    // prefix without comparing the whole help text.
    EXPECT_EQ(U(c.parameter->GetHelp()).rfind(U(YString(c.helpStart)), 0), 0u) << c.helpStart;
  }
  EXPECT_EQ(U(sync.Enabled.GetDisplayName(YNameForm::Short)), u"Sync");
  EXPECT_EQ(sync.Enabled.GetControlColour(), 0xff4f6c7fu);
  EXPECT_FALSE(sync.Enabled.GetValue());
  EXPECT_FALSE(sync.Enabled.GetDefault());

  EXPECT_EQ(sync.Length.GetSetting()->GetValue(), 9);
  // The default of a new object is index 9, a quarter note. It is not the value a missing
  // attribute loads, which is index 7.
  EXPECT_EQ(sync.Length.GetSetting()->GetDefault(), 9);
  EXPECT_EQ(sync.Length.GetValueCount(), 15);
  EXPECT_EQ(U(sync.Length.GetValueText()), u"1 / 4");
  EXPECT_EQ(sync.Type.GetValueCount(), 4);
  EXPECT_EQ(U(sync.Type.GetValueText()), u"Straight");
  // Position 1.0 stands for the last index, here 3.
  EXPECT_EQ(U(sync.Type.ValueToText(1.0)), u"Tuplets");

  EXPECT_EQ(sync.Phase.GetSetting()->GetValue(), 0.25);
  EXPECT_EQ(sync.Phase.GetCurrentValue(), 0.25);
  EXPECT_EQ(sync.Phase.GetRangeOptions() & 0x07, 0x01);
  EXPECT_EQ(sync.Phase.GetSetting()->GetReferencePosition(), 0.0);
  // The range is symmetric around 1.0, so the neutral value sits at position 0.5, which is also
  // the reference position.
  EXPECT_EQ(sync.Modify.GetSetting()->GetMinimum(), 0.5);
  EXPECT_EQ(sync.Modify.GetSetting()->GetMaximum(), 1.5);
  EXPECT_EQ(sync.Modify.GetCurrentValue(), 1.0);
  EXPECT_EQ(sync.Modify.GetSetting()->GetReferencePosition(), 0.5);
  EXPECT_EQ(sync.Modify.GetVersion(), 110300);
  EXPECT_EQ(sync.Modify.GetRangeOptions() & 0x07, 0x01);
}

// The option changes only the texts: the same index is named by half its note length, and Rate
// stays equal.
TEST_F(YNoteLengthSyncTest, HalfCycleTextsNameHalfOfTheSameRate) {
  auto plain = ModulatorSync();
  auto half = ModulatorSync(YNoteLengthSync::kHalfCycleTexts);
  // There are 15 lengths, so index i sits at position i / 14.
  const double eighth = 8.0 / 14.0;  // the position of index 8
  EXPECT_EQ(U(plain->Length.ValueToText(eighth)), u"1 / 2");
  EXPECT_EQ(U(half->Length.ValueToText(eighth)), u"1 / 4");
  EXPECT_EQ(U(half->Length.GetValueText()), u"1 / 8");
  EXPECT_EQ(U(half->Length.ValueToText(0.0)), u"64");
  EXPECT_EQ(U(half->Length.ValueToText(1.0)), u"1 / 256");
  EXPECT_EQ(half->Rate, plain->Rate);
  for (int32_t i = 0; i < YNoteLengthSync::kLengthCount; ++i) {
    // Each step doubles the rate: index 0 gives 1/128, index 7 gives 1 and index 14 gives 128
    // cycles per whole note.
    EXPECT_EQ(YNoteLengthSync::GetLengthRate(i), std::ldexp(1.0, i - 7)) << i;
  }
}

// Length is stored as its distance from index 7, and a neutral value is left out. The default
// index 9 is not neutral, so it is written as 2, while the other defaults equal their neutral
// values and leave no attribute.
TEST_F(YNoteLengthSyncTest, SavingTheDefaultsWritesOnlyTheLength) {
  auto sync = ModulatorSync(YNoteLengthSync::kModify);
  YXMLItem item(YString("Sync"));
  Save(*sync, item);
  EXPECT_EQ(Text(item), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Sync Length=\"2\"/>\n");
}

TEST_F(YNoteLengthSyncTest, ChangedSettingsSaveTheGoldenItemAndLoadBack) {
  auto saved = ModulatorSync(YNoteLengthSync::kModify);
  saved->Enabled.SetValue(true);
  saved->Length.GetSetting()->SetIndex(14);
  saved->Type.GetSetting()->SetIndex(2);
  // SetNormalized changes the stored value only. Nothing commits it before the save, which is what
  // makes the check of the current value after saving meaningful.
  saved->Phase.SetNormalized(0.5);
  saved->Count.GetSetting()->SetValue(3);
  saved->Modify.GetSetting()->SetValue(1.25);
  YXMLItem item(YString("Sync"));
  Save(*saved, item);
  EXPECT_EQ(Text(item),
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
            "<Sync Enabled=\"1\" Length=\"7\" Type=\"2\" Phase=\"0.5\" Count=\"3\" Modify=\"1.25\"/>\n");
  // Saving commits too: the processing runs with what was saved.
  EXPECT_EQ(saved->Phase.GetCurrentValue(), 0.5);

  // The item goes once through XML text and once through the binary stream, and both must load to
  // the same settings.
  for (bool throughYBX : {false, true}) {
    YXMLItem reread;
    if (throughYBX) {
      YMemoryStream stream;
      item.SaveToStream(stream, YXMLCompression::None);
      // Writing left the stream at its end, so it is rewound before the item is read back.
      stream.Seek(0, 0);
      ASSERT_TRUE(reread.LoadFromStream(stream).IsComplete());
    } else {
      ParseInto(reread, Text(item));
    }
    auto loaded = ModulatorSync(YNoteLengthSync::kModify);
    Load(*loaded, reread);
    EXPECT_TRUE(loaded->Enabled.GetValue()) << throughYBX;
    EXPECT_EQ(loaded->Length.GetSetting()->GetValue(), 14);
    EXPECT_EQ(loaded->Type.GetSetting()->GetValue(), 2);
    EXPECT_EQ(loaded->Phase.GetSetting()->GetValue(), 0.5);
    EXPECT_EQ(loaded->Phase.GetCurrentValue(), 0.5);
    // The ramp value moves along with the current one, so the first block after a load does not
    // glide from the old phase.
    EXPECT_EQ(loaded->Phase.GetRampValue(), 0.5);
    EXPECT_EQ(loaded->Count.GetSetting()->GetValue(), 3);
    EXPECT_EQ(loaded->Modify.GetCurrentValue(), 1.25);
    // Updated after the load: 128 x 4/3 / 3 / 1.25.
    EXPECT_NEAR(loaded->Rate, 128.0 * (4.0 / 3.0) / 3.0 / 1.25, 1e-12);
  }
}

// A missing attribute means neutral, not "keep" and not "default". This matches the saving side,
// which omits neutral values, so leaving the old settings in place would bring back a wrong state.
TEST_F(YNoteLengthSyncTest, AnEmptyItemLoadsTheNeutralSettings) {
  auto sync = ModulatorSync(YNoteLengthSync::kModify);
  YXMLItem empty(YString("Sync"));
  LoadOverChangedSettings(*sync, empty);
  EXPECT_FALSE(sync->Enabled.GetValue());
  EXPECT_EQ(sync->Length.GetSetting()->GetValue(), 7);  // "1", not the default "1 / 4"
  EXPECT_EQ(U(sync->Length.GetValueText()), u"1");
  EXPECT_EQ(U(sync->Type.GetValueText()), u"Straight");
  EXPECT_EQ(sync->Phase.GetSetting()->GetValue(), 0.25);
  EXPECT_EQ(sync->Phase.GetCurrentValue(), 0.25);
  EXPECT_EQ(sync->Count.GetSetting()->GetValue(), 1);
  EXPECT_EQ(sync->Modify.GetSetting()->GetValue(), 1.0);
  EXPECT_EQ(sync->Modify.GetCurrentValue(), 1.0);
  // Index 7 with neutral type, count and modify gives 2^0 = 1, which also shows that the load ran
  // Update.
  EXPECT_EQ(sync->Rate, 1.0);

  // No item at all: nothing to load, nothing changes.
  sync->Length.GetSetting()->SetIndex(12);
  // A null item differs from an empty one: it leaves the settings alone, so Length stays at 12
  // instead of going to 7.
  sync->Store(YStoreContext{0, nullptr});
  EXPECT_EQ(sync->Length.GetSetting()->GetValue(), 12);
}

TEST_F(YNoteLengthSyncTest, LoadedValuesAreBroughtIntoRange) {
  struct Case {
    const char* key;
    YVariant stored;
    int32_t length;
    int32_t type;
    int32_t count;
    double phase;
    double modify;
  };
  // The stored Length has 7 added and is then limited to 0 through 14: 9 becomes 16 and loads as
  // 14, -8 becomes -1 and loads as 0. The two extreme integers must end at the matching limits
  // too, although 2147483647 + 7 does not fit in 32 bits.
  const Case cases[] = {
      {"Length", YVariant(int32_t{9}), 14, 0, 1, 0.25, 1.0},
      {"Length", YVariant(int32_t{-8}), 0, 0, 1, 0.25, 1.0},
      {"Length", YVariant(int32_t{2147483647}), 14, 0, 1, 0.25, 1.0},
      {"Length", YVariant(int32_t{-2147483647 - 1}), 0, 0, 1, 0.25, 1.0},
      {"Length", YVariant(YString("-3")), 4, 0, 1, 0.25, 1.0},  // a text XML attribute
      {"Type", YVariant(int32_t{7}), 7, 3, 1, 0.25, 1.0},
      {"Type", YVariant(int32_t{-2}), 7, 0, 1, 0.25, 1.0},
      {"Count", YVariant(int32_t{0}), 7, 0, 1, 0.25, 1.0},
      {"Count", YVariant(int32_t{100}), 7, 0, 64, 0.25, 1.0},
      {"Phase", YVariant(2.0), 7, 0, 1, 1.0, 1.0},
      {"Phase", YVariant(-0.5), 7, 0, 1, 0.0, 1.0},
      {"Modify", YVariant(3.0), 7, 0, 1, 0.25, 1.5},
      {"Modify", YVariant(0.1), 7, 0, 1, 0.25, 0.5},
      // A damaged number loads as if it were missing: the neutral value.
      {"Phase", YVariant(kNaN), 7, 0, 1, 0.25, 1.0},
      {"Phase", YVariant(-kInf), 7, 0, 1, 0.25, 1.0},
      {"Phase", YVariant(YString("nan")), 7, 0, 1, 0.25, 1.0},
      {"Modify", YVariant(kNaN), 7, 0, 1, 0.25, 1.0},
      {"Modify", YVariant(kInf), 7, 0, 1, 0.25, 1.0},
      {"Modify", YVariant(YString("inf")), 7, 0, 1, 0.25, 1.0},
      {"Phase", YVariant(YString(" -Infinity")), 7, 0, 1, 0.25, 1.0},
      {"Modify", YVariant(YString("NaN")), 7, 0, 1, 0.25, 1.0},
      {"Modify", YVariant(YString("1e999")), 7, 0, 1, 0.25, 1.0},
      {"Length", YVariant(kNaN), 7, 0, 1, 0.25, 1.0},
      {"Count", YVariant(kInf), 7, 0, 1, 0.25, 1.0},
  };
  for (const Case& c : cases) {
    auto sync = ModulatorSync(YNoteLengthSync::kModify);
    YXMLItem item(YString("Sync"));
    // The item holds this one attribute, so the other expected values in the row are the neutral
    // ones, and a bad value must not disturb them.
    item.SetAttribute(YHashedName(YString(c.key)), c.stored);
    LoadOverChangedSettings(*sync, item);
    const std::string what = std::string(c.key) + " " + c.stored.ToString().ToUTF8();
    EXPECT_EQ(sync->Length.GetSetting()->GetValue(), c.length) << what;
    EXPECT_EQ(sync->Type.GetSetting()->GetValue(), c.type) << what;
    EXPECT_EQ(sync->Count.GetSetting()->GetValue(), c.count) << what;
    EXPECT_EQ(sync->Phase.GetSetting()->GetValue(), c.phase) << what;
    EXPECT_EQ(sync->Phase.GetCurrentValue(), c.phase) << what;
    EXPECT_EQ(sync->Modify.GetSetting()->GetValue(), c.modify) << what;
    EXPECT_EQ(sync->Modify.GetCurrentValue(), c.modify) << what;
    // Rate is divided by Count and Modify, so a stored count of 0 or a NaN that got through would
    // show here as an infinite or NaN rate.
    EXPECT_TRUE(std::isfinite(sync->Rate) && sync->Rate > 0.0) << what;
  }
}

TEST_F(YNoteLengthSyncTest, UpdateAndApplyTransportAllocateNothing) {
  auto sync = ModulatorSync(YNoteLengthSync::kModify);
  sync->Enabled.SetValue(true);
  const YPlaybackInfo info = Playing(133.0, 17.5);
  double phase = 0.0;
  double increment = 0.0;
  // The object is built outside the counted function, because only the repeated calls have to do
  // without allocation.
  const int64_t allocations = model_test::CountAllocations([&] {
    for (int i = 0; i < 100; ++i) {
      sync->Update();
      sync->ApplyTransport(info, phase, increment, 44100.0);
    }
  });
  EXPECT_EQ(allocations, 0);
  // The phase is set from the position on each call and not added to. After 100 calls it is still
  // 17.5 / 4 * 4 + 0.25 = 17.75.
  EXPECT_NEAR(phase, 17.5 * 0.25 * 4.0 + 0.25, 1e-12);
}

TEST_F(YNoteLengthSyncTest, PhaseOffsetIsZeroWithoutThePhaseOption) {
  YNoteLengthSync sync;
  // The bit is removed before CreateParameters, so Phase stays an undefined member. The cast is
  // needed because the & works in int.
  sync.Options = static_cast<uint8_t>(sync.Options & ~YNoteLengthSync::kPhase);
  sync.CreateParameters(nullptr);
  for (double position : {0.0, 0.3, 1.0}) {
    sync.Phase.SetCurrentNormalized(position);  // whatever the undefined member holds
    EXPECT_EQ(sync.GetPhaseOffset(), 0.0) << position;
  }
  // GetPhaseOffset looks at the options when it is called, so turning the bit on afterwards makes
  // it return the member's current value.
  sync.Options |= YNoteLengthSync::kPhase;
  EXPECT_EQ(sync.GetPhaseOffset(), sync.Phase.GetCurrentValue());
}

}  // namespace
