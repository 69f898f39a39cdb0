// The tuner settings store, the detector's frame rule and its note naming.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "analysis/tuner/YPitchDetector.h"
#include "core/settings/YStoreContext.h"
#include "core/settings/YXMLItem.h"
#include "model/parameters/YEnumTypeSetting.h"
#include "model/parameters/YNoteSetting.h"
#include "support/YLockHolder.h"

namespace {

// Drives the tuner's settings record and its pitch detector directly, with no audio beyond one
// block of silence. Settings go through one store function into an item and back, through presets,
// and through bound setting objects that write to the record. The detector tests edit the record,
// then call SetSampleRate or ApplySettings to bring the change into the running analysis. Pitches
// are planted with SetResult and read back with GetNote, so note naming is tested apart from
// detection.
std::string Attribute(const YXMLItem& item, const char* name) {
  return item.GetAttributeText(YHashedName(YString(name)), YString("<none>")).ToUTF8();
}
// Saving and loading share one function, and only the kSaving flag in the context selects the
// direction. Load passes 0 and so reads from the item.
void Save(YPitchDetectorSettings& s, YXMLItem& item) { StorePitchDetectorSettings(s, YStoreContext{YStoreContext::kSaving, &item}); }
void Load(YPitchDetectorSettings& s, YXMLItem& item) { StorePitchDetectorSettings(s, YStoreContext{0, &item}); }

TEST(YPitchDetectorSettingsTest, SaveWritesOnlyWhatDiffersAndTheModeByName) {
  YPitchDetectorSettings fresh;
  YXMLItem item(YString("Tuner"));
  Save(fresh, item);
  // A fresh record has accuracy on, while the store compares it with a default of off, so
  // "HighAccuracy" is written even though nobody changed it. The mode is written whatever its
  // value.
  EXPECT_EQ(item.GetAttributeCount(), 2);
  EXPECT_EQ(Attribute(item, "HighAccuracy"), "1");
  EXPECT_EQ(Attribute(item, "PitchDetectionMode"), "Robust");

  YPitchDetectorSettings off;
  // With accuracy off the value equals the store's default, which leaves the mode as the only
  // attribute.
  off.HighAccuracy = false;
  YXMLItem plain(YString("Tuner"));
  Save(off, plain);
  EXPECT_EQ(plain.GetAttributeCount(), 1);
  EXPECT_EQ(Attribute(plain, "PitchDetectionMode"), "Robust");

  YPitchDetectorSettings changed;
  changed.Notes[0] = 28;
  changed.TunerEnabled = false;
  changed.PitchDetectionMode = 2;
  changed.BaseFrequency = 442.0;
  YXMLItem more(YString("Tuner"));
  Save(changed, more);
  EXPECT_EQ(Attribute(more, "Note0"), "28");
  // The fallback text of Attribute tells a missing attribute from one that was written.
  EXPECT_EQ(Attribute(more, "Note1"), "<none>");
  EXPECT_EQ(Attribute(more, "TunerEnabled"), "0");
  EXPECT_EQ(Attribute(more, "PolyTunerEnabled"), "<none>");
  EXPECT_EQ(Attribute(more, "PitchDetectionMode"), "Loudest frequency");
  YPitchDetectorSettings back;
  Load(back, more);
  EXPECT_EQ(back.Notes[0], 28);
  EXPECT_FALSE(back.TunerEnabled);
  // Accuracy loads as off when its attribute is absent, so true here shows that the saved "1" was
  // read.
  EXPECT_TRUE(back.HighAccuracy);
  EXPECT_EQ(back.PitchDetectionMode, 2);
  EXPECT_DOUBLE_EQ(back.BaseFrequency, 442.0);
}

TEST(YPitchDetectorSettingsTest, LoadGivesDefaultsWithAccuracyOffAndModesByNameIgnoringCase) {
  YPitchDetectorSettings s;
  // These values differ from the defaults, so the checks below fail if loading leaves a field
  // alone when its attribute is missing.
  s.BaseFrequency = 415.0;
  s.Notes[3] = 1;
  s.PitchDetectionMode = 2;
  YXMLItem empty(YString("Tuner"));
  Load(s, empty);
  EXPECT_DOUBLE_EQ(s.BaseFrequency, 440.0);
  // This is where a loaded record and a new one part: loading from an item without the attribute
  // turns accuracy off, though a new record has it on.
  EXPECT_FALSE(s.HighAccuracy);
  EXPECT_EQ(s.Notes[3], 50);
  EXPECT_EQ(s.PitchDetectionMode, 0);
  EXPECT_TRUE(s.TunerEnabled);
  EXPECT_TRUE(s.PolyTunerEnabled);
  EXPECT_EQ(s.HarmonicCount, 4);

  const struct {
    const char* text;
    int32_t mode;
  } cases[] = {{"sPeCtRuM", 1}, {"loudest FREQUENCY", 2}, {"", 0}, {"Fast", 0}, {"Robust", 0}};
  for (const auto& c : cases) {
    YXMLItem item(YString("Tuner"));
    item.SetAttribute(YHashedName(YString("PitchDetectionMode")), YVariant(YString(c.text)));
    // The record is reused between cases. Starting from 2 shows that an unknown name such as
    // "Fast" sets the mode to 0 and does not just keep the former one.
    s.PitchDetectionMode = 2;
    Load(s, item);
    EXPECT_EQ(s.PitchDetectionMode, c.mode) << c.text;
  }
}

TEST(YPitchDetectorSettingsTest, PresetsSaveAndLoadTheSettings) {
  YPitchDetectorSettings s;
  // Six differs from the default of 4; an unchanged count would not be written and the attribute
  // check would fail.
  s.HarmonicCount = 6;
  YXMLItem preset(YString("preset"));
  ASSERT_TRUE(s.SavePreset(preset, 0, nullptr, true, YString("Drop D")));
  EXPECT_EQ(Attribute(preset, "HarmonicCount"), "6");
  YPitchDetectorSettings other;
  EXPECT_TRUE(other.LoadPreset(preset, nullptr));
  EXPECT_EQ(other.HarmonicCount, 6);
}

TEST(YPitchDetectorSettingsTest, TheModeAndNoteSettingsWriteTheRecord) {
  // Binding limits the stored mode to 0 .. 2 and writes the result back to the record: 7 becomes
  // 2, -3 becomes 0 and 1 stays.
  for (const auto& [stored, bound] : {std::pair{7, 2}, std::pair{-3, 0}, std::pair{1, 1}}) {
    YPitchDetectorSettings s;
    s.PitchDetectionMode = stored;
    YPitchDetectionModeSetting mode;
    s.BindDetectionMode(mode);
    EXPECT_EQ(s.PitchDetectionMode, bound) << stored;
    EXPECT_EQ(mode.GetValue(), bound) << stored;
  }
  YPitchDetectorSettings s;
  YPitchDetectionModeSetting mode;
  s.BindDetectionMode(mode);
  // Text is matched without regard to case, yet the save below writes the mode's own spelling,
  // "Spectrum".
  mode.SetValueText(YString("spectrum"));
  // The setting works on the record's element through the pointer, so the record must outlive it.
  // Note 40 reads as E2: 40 / 12 - 1 gives octave 2, and the remainder 4 counts up from C to E.
  YNoteSetting low(&s.Notes[1]);
  EXPECT_EQ(low.FormatValue().ToUTF8(), "40 (E2)");
  EXPECT_EQ(YNoteSetting(&s.Notes[0]).FormatValue().ToUTF8(), "Off");
  // The step goes straight into the record, 40 + 2 = 42, which the save then finds without any
  // further call.
  low.Step(2, 0);
  YXMLItem item(YString("Tuner"));
  Save(s, item);
  EXPECT_EQ(Attribute(item, "PitchDetectionMode"), "Spectrum");
  EXPECT_EQ(Attribute(item, "Note1"), "42");
}

TEST(YPitchDetectorTest, FrameSizeFollowsRateAndAccuracy) {
  // Frames are powers of two that grow with the rate, and high accuracy uses a quarter of the
  // normal length: 4096 instead of 16384 at 44100 Hz.
  const struct {
    double rate;
    bool accurate;
    int32_t frame;
  } cases[] = {{44100.0, false, 16384}, {44100.0, true, 4096}, {22050.0, false, 8192},
               {22050.0, true, 2048},   {96000.0, false, 32768}, {96000.0, true, 8192}};
  for (const auto& c : cases) {
    YPitchDetector detector;
    // Accuracy is set before the rate because the frame is sized during SetSampleRate.
    detector.pitchSettings->HighAccuracy = c.accurate;
    detector.SetSampleRate(c.rate);
    EXPECT_EQ(detector.GetGeometry().frameSize, c.frame) << c.rate << " " << c.accurate;
    EXPECT_DOUBLE_EQ(detector.settings.sampleRate, c.rate);
    EXPECT_NEAR(detector.GetGeometry().overlap, 0.8, 1e-12);
  }
  YPitchDetector detector;
  detector.SetSampleRate(48000.0);
  // A refused rate leaves the former set-up whole: the frame stays at 4096, the accurate size for
  // 48000 Hz, and the stored rate stays too. NaN has a case of its own since every ordered
  // comparison with it is false.
  for (const double bad : {0.5, 0.0, -48000.0, std::numeric_limits<double>::quiet_NaN()}) {
    detector.SetSampleRate(bad);
    EXPECT_EQ(detector.GetGeometry().frameSize, 4096);
    EXPECT_DOUBLE_EQ(detector.settings.sampleRate, 48000.0);
  }
  // Without an earlier valid rate there is no set-up to keep, so the frame size remains 0.
  YPitchDetector never;
  never.SetSampleRate(0.5);
  EXPECT_EQ(never.GetGeometry().frameSize, 0);
}

TEST(YPitchDetectorTest, ApplySettingsCopiesRangeStabilisationAndMode) {
  YPitchDetector detector;
  EXPECT_DOUBLE_EQ(detector.settings.minLevel, 0.001);
  // This is the analysis's own harmonic count, separate from HarmonicCount in the tuner settings,
  // which defaults to 4.
  EXPECT_EQ(detector.settings.harmonicCount, 8);
  EXPECT_DOUBLE_EQ(detector.settings.smoothingSpeed, 0.75);
  detector.SetSampleRate(48000.0);
  detector.pitchSettings->MinFrequency = 50.0;
  detector.pitchSettings->MaxFrequency = 2000.0;
  detector.pitchSettings->Stabilization = 0.5;
  detector.pitchSettings->PitchDetectionMode = 1;
  detector.ApplySettings();
  EXPECT_DOUBLE_EQ(detector.settings.minFrequency, 50.0);
  EXPECT_DOUBLE_EQ(detector.settings.maxFrequency, 2000.0);
  // Two fields change name on the way: Stabilization arrives as averagingTime and
  // PitchDetectionMode as peakMethod.
  EXPECT_DOUBLE_EQ(detector.settings.averagingTime, 0.5);
  EXPECT_EQ(detector.settings.peakMethod, 1);
  // The lower limit is rounded down to a bin, so the search starts at or just below 50 Hz, not
  // above it.
  EXPECT_EQ(detector.settings.firstBin, static_cast<int32_t>(std::floor(50.0 / detector.settings.binWidth)));
}

TEST(YPitchDetectorTest, GetNoteNamesTheNearestNoteAndItsDeviation) {
  YPitchDetector detector;
  double f = 0.0, d = 7.0;
  YString text;
  // Before any result GetNote returns false and sets the frequency to -1.
  EXPECT_FALSE(detector.GetNote(f, d, text));
  EXPECT_DOUBLE_EQ(f, -1.0);
  // The deviation is in semitones from the nearest note, and the name changes halfway. 452 Hz lies
  // 12 * log2(452 / 440) = 0.466 above A4; 453 Hz lies 0.504 above it, so it is named A#4 with
  // 0.504 - 1 = -0.496.
  const struct {
    double frequency;
    const char* note;
    double deviation;
  } cases[] = {{466.16, "A#4", 0.0}, {452.0, "A4", 0.466}, {453.0, "A#4", -0.496}, {440.0, "A4", 0.0},
               {261.63, "C4", 0.0},  {27.5, "A0", 0.0},    {16.35, "C0", 0.0}};
  for (const auto& c : cases) {
    detector.SetResult(c.frequency);
    ASSERT_TRUE(detector.GetNote(f, d, text));
    EXPECT_EQ(text.ToUTF8(), c.note) << c.frequency;
    // The table's frequencies are rounded to two decimals, so the match is close but not exact.
    EXPECT_NEAR(d, c.deviation, 0.01) << c.frequency;
    EXPECT_DOUBLE_EQ(f, c.frequency);
  }
}

// A base frequency that names no note (zero, negative, NaN, absurd) names it from 440 Hz and stays
// stored; a harmonic count outside 1 .. 12 is used within that range.
TEST(YPitchDetectorTest, UnusableSettingsFallBackWhereTheyAreUsed) {
  const struct {
    double base;
    double used;
  } bases[] = {{0.0, 440.0}, {-10.0, 440.0}, {std::numeric_limits<double>::quiet_NaN(), 440.0}, {1e9, 440.0}, {415.0, 415.0}};
  for (const auto& c : bases) {
    YPitchDetector detector;
    detector.pitchSettings->BaseFrequency = c.base;
    EXPECT_DOUBLE_EQ(UsableBaseFrequency(*detector.pitchSettings), c.used);
    // The result is set to the base expected in use, so a deviation of 0 shows that GetNote
    // applies the same fallback as UsableBaseFrequency.
    detector.SetResult(c.used);
    double f = 0.0, d = 1.0;
    YString text;
    ASSERT_TRUE(detector.GetNote(f, d, text));
    EXPECT_NEAR(d, 0.0, 1e-9);
    // NaN never equals itself and needs the separate isnan test.
    EXPECT_EQ(detector.pitchSettings->BaseFrequency == c.base || std::isnan(c.base), true);
  }
  const struct {
    int32_t count;
    int32_t used;
  } counts[] = {{0, 1}, {-5, 1}, {1, 1}, {12, 12}, {13, 12}, {1000, 12}};
  for (const auto& c : counts) {
    YPitchDetectorSettings s;
    s.HarmonicCount = c.count;
    EXPECT_EQ(UsableHarmonicCount(s), c.used) << c.count;
  }
}

// A block that holds the feed lock without end (another thread holds it) keeps none of the GUI's
// frequent calls waiting: the settings wait for the next block, the note is the one last published,
// and a result set meanwhile is not half taken over.
TEST(YPitchDetectorThreadsTest, SettingsAndNotesNeverWaitForABlockInProgress) {
  YPitchDetector detector;
  detector.SetSampleRate(48000.0);
  detector.SetResult(440.0);
  const std::vector<float> silence(512, 0.0f);
  {
    // The holder's watchdog fails the test if a call below waits for the lock.
    YLockHolder block(detector.GetLock());
    // These writes reach only the shared record. ApplySettings finds the lock taken, so it leaves
    // them pending and returns.
    detector.pitchSettings->MinFrequency = 80.0;
    detector.pitchSettings->MaxFrequency = 900.0;
    detector.pitchSettings->Stabilization = 0.25;
    detector.pitchSettings->PitchDetectionMode = 2;
    detector.ApplySettings();
    double f = 0.0, d = 0.0;
    YString text;
    ASSERT_TRUE(detector.GetNote(f, d, text));
    EXPECT_EQ(text.ToUTF8(), "A4");
    EXPECT_FALSE(detector.TryProcess(silence.data(), 512)) << "the block is skipped, not waited for";
    // Left for the block: what runs is still what ran.
    EXPECT_DOUBLE_EQ(detector.settings.minFrequency, 20.0);
    EXPECT_EQ(detector.settings.peakMethod, 0);
  }
  // The first block that gets the lock takes over all the pending settings, with no second call of
  // ApplySettings.
  ASSERT_TRUE(detector.TryProcess(silence.data(), 512));
  EXPECT_DOUBLE_EQ(detector.settings.minFrequency, 80.0);
  EXPECT_DOUBLE_EQ(detector.settings.maxFrequency, 900.0);
  EXPECT_DOUBLE_EQ(detector.settings.averagingTime, 0.25);
  EXPECT_EQ(detector.settings.peakMethod, 2);
  EXPECT_DOUBLE_EQ(detector.GetFrequency(), 440.0) << "silence keeps the last pitch";
}

}  // namespace
