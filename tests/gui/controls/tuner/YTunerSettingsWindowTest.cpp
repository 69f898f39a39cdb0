/*
 * Checks the settings window that a right click on the tuner display opens: its controls, its
 * preset bar and how a change reaches the running analysers. Controls and presets write to the
 * tuner's settings record, and a reaction such as ApplyDetection, ResetDetector or UpdatePolyTuner
 * then carries the record over to the detector or the poly tuner. Writing to the record alone
 * changes nothing that runs, so the tests call the analyser's own update after preparing it by
 * hand. Several tests plant a value in the detector and see whether it survives, which tells a
 * reset from a mere update.
 */
#include "gui/controls/tuner/YTunerSettingsWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "analysis/tuner/YTuner.h"
#include "core/settings/YStoreContext.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YInputEvent.h"
#include "gui/controls/buttons/YCheckBox.h"
#include "gui/controls/buttons/YSwitcher.h"
#include "gui/controls/panels/YPanel.h"
#include "gui/controls/tuner/YTunerDisplay.h"
#include "gui/controls/values/YDragControl.h"
#include "model/parameters/YNoteSetting.h"
#include "support/YTeardownLog.h"
#include "gui/kit/YControlTestWindow.h"

using gui_kit::YControlTestWindow;

namespace {

// A display over a tuner (or over the analysers the test gives) whose settings window a right
// click opened.
struct SettingsRig {
  // With both analysers the display takes the whole tuner, otherwise the single pointers with null
  // for the one left out. The tuner member still holds both, so a test can look at the analyser
  // the display was not given.
  explicit SettingsRig(bool withDetector = true, bool withPoly = true) {
    if (withDetector && withPoly) {
      display = new YTunerDisplay(&window.Root(), YString("Tuner"), &tuner);
    } else {
      display = new YTunerDisplay(&window.Root(), YString("Tuner"), withPoly ? &tuner.poly : nullptr,
                                  withDetector ? &tuner.detector : nullptr);
    }
    display->SetSize({300, 100});
    window.Layout();
    window.Tick();
    window.Click(150, 50, YMouseButton::Right);
    // Read after the click, since it is the right click that makes the window.
    settings = display->GetSettingsWindow();
  }

  // Outlives the window member below it, and with it the display, because members are destroyed in
  // reverse order.
  YTuner tuner;
  YControlTestWindow window{{320, 120}};
  YTunerDisplay* display = nullptr;
  YTunerSettingsWindow* settings = nullptr;
};

}  // namespace

TEST(YTunerSettingsWindowTest, ARightClickMakesTheWindowOnceWithItsControlsAndPresetBar) {
  SettingsRig rig;
  ASSERT_NE(rig.settings, nullptr);
  EXPECT_EQ(rig.settings->GetName().ToUTF8(), "TunerSettings");
  EXPECT_TRUE(rig.settings->IsVisible());
  // The second click must bring back the same object; a new one would leave the pointers tests
  // hold in the rig stale.
  rig.window.Click(150, 50, YMouseButton::Right);
  EXPECT_EQ(rig.display->GetSettingsWindow(), rig.settings) << "kept, shown again";
  EXPECT_TRUE(rig.tuner.settings.TunerEnabled) << "a right click does not toggle";

  EXPECT_EQ(rig.settings->GetBaseFrequencyKnob()->GetName().ToUTF8(), "BaseFrequency");
  EXPECT_EQ(rig.settings->GetModeSwitcher()->GetName().ToUTF8(), "PitchDetectionMode");
  EXPECT_EQ(rig.settings->GetAccuracyBox()->GetName().ToUTF8(), "HighAccuracy");
  // Buttons are indexed from 0 but named from 1: button 0 is "Note1".
  for (int32_t i = 0; i < YTunerSettingsWindow::kNoteButtons; ++i)
    EXPECT_EQ(rig.settings->GetNoteButton(i)->GetName().ToUTF8(), "Note" + std::to_string(i + 1));
  EXPECT_EQ(rig.settings->GetPresetManager().StoreName.ToUTF8(), "TunerSettings");
  // Presets load straight into the record the analysers read, with no copy between.
  EXPECT_EQ(rig.settings->GetPresetManager().Owner, &rig.tuner.settings);
  for (const char* name : {"Presets", "Previous", "Next", "Random"})
    EXPECT_NE(rig.settings->GetPresetButtons().Find(name), nullptr) << name;
  EXPECT_TRUE(rig.settings->GetPresetButtons().Find("Random")->EndsGroup());
}

// Built in code, every part measures itself: the window and its groups take the room their
// controls need, none is left at no size.
TEST(YTunerSettingsWindowTest, TheWindowTakesTheSizeItsControlsNeed) {
  SettingsRig rig;
  ASSERT_NE(rig.settings, nullptr);
  rig.window.Tick(3);
  const YSize accuracy = rig.settings->GetAccuracyBox()->GetSize();
  EXPECT_GT(accuracy.width, 0);
  EXPECT_GT(accuracy.height, 0);
  for (int32_t i = 0; i < YTunerSettingsWindow::kNoteButtons; ++i)
    EXPECT_GT(rig.settings->GetNoteButton(i)->GetSize().height, 0) << i;
  // A lower bound and not an exact height, so the test holds whatever spacing the groups add.
  EXPECT_GE(rig.settings->GetSize().height,
            rig.settings->GetAccuracyBox()->GetSize().height + rig.settings->GetNoteButton(0)->GetSize().height);
}

// The pitch standard's help text stands on the knob that sets it.
TEST(YTunerSettingsWindowTest, TheBaseFrequencyHelpIsTheKnobs) {
  SettingsRig rig;
  const std::string help = rig.settings->GetBaseFrequencyKnob()->GetHelpText().ToUTF8();
  // rfind with position 0 can match at the start alone, so this is a prefix test that leaves the
  // rest of the wording free.
  EXPECT_EQ(help.rfind("<name>Base frequency</name> defines the pitch standard", 0), 0u) << help;
  // Makes sure the text did not land on the neighbouring control.
  EXPECT_TRUE(rig.settings->GetModeSwitcher()->GetHelpText().IsEmpty());
}

TEST(YTunerSettingsWindowTest, GroupsAreDisabledWithoutTheirAnalyser) {
  // The pair without either analyser is not covered.
  const struct {
    bool detector, poly;
  } cases[] = {{false, true}, {true, false}, {true, true}};
  for (const auto& c : cases) {
    SettingsRig rig(c.detector, c.poly);
    ASSERT_NE(rig.settings, nullptr);
    EXPECT_EQ(rig.settings->GetTunerPanel()->IsEnabled(), c.detector);
    EXPECT_EQ(rig.settings->GetPolyTunerPanel()->IsEnabled(), c.poly);
  }
}

TEST(YTunerSettingsWindowTest, CreatingTheControlsClampsTheRecordIntoTheirRanges) {
  YTuner tuner;
  // Set before the window exists: the clamping happens while the controls are made, without a
  // click or a change by the user.
  tuner.settings.BaseFrequency = 1000.0;
  tuner.settings.PitchDetectionMode = 9;
  tuner.settings.Notes[0] = 400;
  tuner.settings.Notes[1] = -20;
  YControlTestWindow window({320, 120});
  auto* display = new YTunerDisplay(&window.Root(), YString("Tuner"), &tuner);
  // Built directly and not by a right click. As the last local it is destroyed first, before the
  // window and the tuner it refers to.
  YTunerSettingsWindow settings(*display);
  EXPECT_DOUBLE_EQ(tuner.settings.BaseFrequency, 480.0);
  EXPECT_EQ(tuner.settings.PitchDetectionMode, 2);
  EXPECT_EQ(tuner.settings.Notes[0], 127);
  // -1 is the bottom of the range and means the string is off, so a lower number ends up as off
  // and not as note 0.
  EXPECT_EQ(tuner.settings.Notes[1], -1);
}

TEST(YTunerSettingsWindowTest, AccuracyModeAndNotesReapplyWhatTheyChange) {
  SettingsRig rig;
  YTuner& t = rig.tuner;
  t.settings.HighAccuracy = false;
  // The frame size is worked out here from HighAccuracy, so the switch has to be cleared first:
  // 16384 without it, 4096 with it.
  t.detector.SetSampleRate(44100.0);
  t.poly.SetSampleRate(44100.0);
  ASSERT_EQ(t.detector.GetGeometry().frameSize, 16384);
  // The record was changed behind the box's back; showing the window again is what makes the box
  // read it.
  rig.window.Click(150, 50, YMouseButton::Right);
  EXPECT_EQ(rig.settings->GetAccuracyBox()->GetState(), 0) << "shown again, the box reads the record";
  rig.settings->GetAccuracyBox()->Toggle();
  EXPECT_TRUE(t.settings.HighAccuracy);
  // The new frame size shows that toggling did more than write to the record: the detector was set
  // up again.
  EXPECT_EQ(t.detector.GetGeometry().frameSize, 4096);

  // The modes run from 0 to 2, so the normalized middle 0.5 is mode 1.
  rig.settings->GetModeSwitcher()->SetNormalized(0.5, false);
  EXPECT_EQ(t.settings.PitchDetectionMode, 1);
  EXPECT_EQ(t.detector.settings.peakMethod, 1) << "ApplySettings ran";

  YValueButton* first = rig.settings->GetNoteButton(0);
  // Note 0 is the lowest real note, so a single step down crosses into -1, off.
  t.settings.Notes[0] = 0;
  // Needed because the note was written directly, without the button's reaction.
  t.poly.UpdateFactors();
  ASSERT_GT(t.poly.GetStringFrequency(0), 0.0);
  first->StepBy(-1, false);
  EXPECT_EQ(t.settings.Notes[0], -1);
  EXPECT_EQ(YNoteSetting::NoteText(t.settings.Notes[0]).ToUTF8(), "Off");
  // An unused string has the frequency -1, which is how the poly tuner tells it from a tuned one.
  EXPECT_DOUBLE_EQ(t.poly.GetStringFrequency(0), -1.0);
}

TEST(YTunerSettingsWindowTest, APresetAppliedReappliesModeAndFrameAtOnce) {
  SettingsRig rig;
  YTuner& t = rig.tuner;
  YPresetManager& store = rig.settings->GetPresetManager();
  t.settings.PitchDetectionMode = 1;  // "Spectrum"
  t.settings.HighAccuracy = false;
  t.settings.Notes[0] = 52;
  store.CreatePreset(nullptr, YString("Spectrum"));

  // Moves every stored value away from the preset, and the three calls below bring the analysers
  // along. Otherwise the checks after loading would pass even if nothing had been reapplied.
  t.settings.PitchDetectionMode = 0;
  t.settings.HighAccuracy = true;
  t.settings.Notes[0] = -1;
  t.detector.ApplySettings();
  t.detector.SetSampleRate(44100.0);
  t.poly.UpdateFactors();
  ASSERT_EQ(t.detector.GetGeometry().frameSize, 4096);

  ASSERT_TRUE(store.LoadAdjacentPreset(nullptr, +1));
  EXPECT_EQ(t.settings.PitchDetectionMode, 1);
  EXPECT_FALSE(t.settings.HighAccuracy);
  EXPECT_EQ(t.detector.settings.peakMethod, 1);
  EXPECT_EQ(t.detector.GetGeometry().frameSize, 16384);
  // The string was off before loading, with a frequency of -1; a positive one means the factors
  // were computed again for note 52.
  EXPECT_GT(t.poly.GetStringFrequency(0), 0.0);
  EXPECT_EQ(rig.settings->GetAccuracyBox()->GetState(), 0) << "the box shows the loaded switch";
}

// A stabilisation time that moved is stored and the averaging frames follow it; one within 1e-10 s
// of the detector's is not stored, so neither a preset nor the mode control changes what runs.
TEST(YTunerSettingsWindowTest, OnlyAMovedStabilizationReachesTheAveragingFrames) {
  SettingsRig rig;
  YTuner& t = rig.tuner;
  YPresetManager& store = rig.settings->GetPresetManager();
  // A time whose tenth significant digit lies below 1e-10 s, so the stored form carries 5e-11.
  t.settings.Stabilization = 0.0125;
  t.detector.SetSampleRate(48000.0);
  t.detector.ApplySettings();
  // Taken from the detector after ApplySettings, so it is the time that runs. Later checks compare
  // against it exactly.
  const double kept = t.detector.settings.averagingTime;
  ASSERT_EQ(kept, 0.0125);
  const int32_t keptFrames = t.detector.settings.averagingFrames;
  ASSERT_GT(keptFrames, 0);

  // A preset of the record with another stabilisation time.
  const auto presetWith = [&](double stabilization, YXMLItem& element) {
    // Borrows the live record to write the preset and puts the time back afterwards, so that
    // loading it later is the first the detector could hear of the other time.
    t.settings.Stabilization = stabilization;
    StorePitchDetectorSettings(t.settings, YStoreContext{YStoreContext::kSaving, &element});
    t.settings.Stabilization = kept;
  };
  YXMLItem nearly(YString("preset")), slow(YString("preset"));
  // Half the tolerance away, so it must be ignored; the next one, 0.05 s against 0.0125 s, must
  // get through.
  presetWith(kept + 5e-11, nearly);
  presetWith(4 * kept, slow);

  ASSERT_TRUE(store.LoadPresetElement(nearly, nullptr));
  // Guards the checks after it: had the difference been lost when stored as text, they would pass
  // without testing the tolerance.
  ASSERT_NE(t.settings.Stabilization, kept) << "the preset carries the other time";
  ASSERT_NEAR(t.settings.Stabilization, kept, 1e-10);
  EXPECT_EQ(t.detector.settings.averagingTime, kept) << "within 1e-10: not stored";
  EXPECT_EQ(t.detector.settings.averagingFrames, keptFrames);

  ASSERT_TRUE(store.LoadPresetElement(slow, nullptr));
  EXPECT_EQ(t.detector.settings.averagingTime, 4 * kept);
  // Four times the time gives about four times the frames; the margin of 2 allows for rounding in
  // both counts.
  EXPECT_NEAR(t.detector.settings.averagingFrames, 4 * keptFrames, 2) << "recomputed for the longer time";
  EXPECT_GT(t.detector.settings.averagingFrames, keptFrames);
  EXPECT_EQ(t.detector.settings.sampleRate, 48000.0) << "reset at its own rate";

  // The mode control's reaction recomputes the frames only for a moved time, and never resets.
  t.detector.settings.averagingFrames = 1;
  // A marker, like the frame count of 1: a reset would turn it into -1, and recomputed frames
  // would replace the 1.
  t.detector.settings.detectedFrequency = 440.0;
  // Measured against the 4 x kept now stored in the detector, this is again 5e-11 away and so
  // counts as not moved.
  t.settings.Stabilization = 4 * kept + 5e-11;
  rig.settings->ApplyDetection();
  EXPECT_EQ(t.detector.settings.averagingFrames, 1);
  EXPECT_EQ(t.detector.settings.detectedFrequency, 440.0);
  t.settings.Stabilization = kept;
  t.settings.MinFrequency = 50.0;
  rig.settings->ApplyDetection();
  // Back at the first time and sample rate, the count must be the first one again, replacing the
  // planted 1.
  EXPECT_EQ(t.detector.settings.averagingFrames, keptFrames);
  EXPECT_EQ(t.detector.settings.minFrequency, 50.0);
}

// Each reaction touches only what it names: the accuracy box resets the detector at the rate it
// runs at, a note reaches the poly tuner alone, and both do nothing for an analyser not shown.
TEST(YTunerSettingsWindowTest, EachReactionTouchesOnlyItsAnalyser) {
  SettingsRig rig;
  YTuner& t = rig.tuner;
  t.detector.SetSampleRate(44100.0);
  t.poly.UpdateFactors();
  // Planted so that the reset can be seen: it puts the frequency back to -1.
  t.detector.settings.detectedFrequency = 440.0;
  rig.settings->ResetDetector();
  EXPECT_EQ(t.detector.settings.sampleRate, 44100.0);
  EXPECT_EQ(t.detector.settings.detectedFrequency, -1.0) << "the frames were reset";

  // Planted again, since the reset has just cleared it; this time it must stay.
  t.detector.settings.detectedFrequency = 440.0;
  const double before = t.poly.GetStringFrequency(1);
  // Twelve semitones are an octave, so the frequency doubles.
  t.settings.Notes[1] = t.settings.Notes[1] + 12;
  rig.settings->UpdatePolyTuner();
  EXPECT_DOUBLE_EQ(t.poly.GetStringFrequency(1), 2 * before);
  EXPECT_EQ(t.detector.settings.detectedFrequency, 440.0) << "the detector is left alone";

  // No values are compared for this rig; the calls just have to return with no detector to work
  // on.
  SettingsRig polyAlone(false, true);
  polyAlone.settings->ResetDetector();
  polyAlone.settings->ApplyAll();
  SettingsRig detectorAlone(true, false);
  // The rig's poly tuner exists but was not given to the display, so its frequency must stay as it
  // is even though the note in the record changes.
  const double untouched = detectorAlone.tuner.poly.GetStringFrequency(1);
  detectorAlone.tuner.settings.Notes[1] = 0;
  detectorAlone.settings->UpdatePolyTuner();
  EXPECT_EQ(detectorAlone.tuner.poly.GetStringFrequency(1), untouched);
}

// The window goes with the display that made it: its own part, then its preset manager, then the
// control base.
TEST(YTunerSettingsWindowTest, TeardownReleasesThePresetManagerBeforeTheControlBase) {
  SettingsRig rig;
  ASSERT_NE(rig.settings, nullptr);
  // Made after the rig, so the log starts with the deletion below and holds no steps from setting
  // up.
  test_support::YTeardownLog trace;
  delete rig.display;
  const std::vector<std::string>& steps = trace.Steps();
  const auto window = std::find(steps.begin(), steps.end(), "YTunerSettingsWindow");
  ASSERT_NE(window, steps.end());
  EXPECT_EQ(std::count(steps.begin(), steps.end(), "YTunerSettingsWindow"), 1);
  // Keeps the next line from reading past the end when the window is the last step logged.
  ASSERT_LT(window + 1, steps.end());
  EXPECT_EQ(*(window + 1), "YPresetManager") << "the store before anything of the control base";
  ASSERT_LT(window + 2, steps.end());
  EXPECT_EQ(*(window + 2), "YControl");
}
