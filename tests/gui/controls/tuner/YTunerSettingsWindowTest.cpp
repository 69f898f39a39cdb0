#include "gui/controls/tuner/YTunerSettingsWindow.h"

#include <gtest/gtest.h>

#include <string>

#include "analysis/tuner/YTuner.h"
#include "core/system/YInputEvent.h"
#include "gui/controls/buttons/YCheckBox.h"
#include "gui/controls/buttons/YSwitcher.h"
#include "gui/controls/panels/YPanel.h"
#include "gui/controls/tuner/YTunerDisplay.h"
#include "gui/controls/values/YDragControl.h"
#include "model/parameters/YNoteSetting.h"
#include "gui/kit/YControlTestWindow.h"

using gui_kit::YControlTestWindow;

namespace {

// A display over a tuner (or over the analysers the test gives) whose settings window a right
// click opened.
struct SettingsRig {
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
    settings = display->GetSettingsWindow();
  }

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
  rig.window.Click(150, 50, YMouseButton::Right);
  EXPECT_EQ(rig.display->GetSettingsWindow(), rig.settings) << "kept, shown again";
  EXPECT_TRUE(rig.tuner.settings.TunerEnabled) << "a right click does not toggle";

  EXPECT_EQ(rig.settings->GetBaseFrequencyKnob()->GetName().ToUTF8(), "BaseFrequency");
  EXPECT_EQ(rig.settings->GetModeSwitcher()->GetName().ToUTF8(), "PitchDetectionMode");
  EXPECT_EQ(rig.settings->GetAccuracyBox()->GetName().ToUTF8(), "HighAccuracy");
  for (int32_t i = 0; i < YTunerSettingsWindow::kNoteButtons; ++i)
    EXPECT_EQ(rig.settings->GetNoteButton(i)->GetName().ToUTF8(), "Note" + std::to_string(i + 1));
  EXPECT_EQ(rig.settings->GetPresetManager().StoreName.ToUTF8(), "TunerSettings");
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
  EXPECT_GE(rig.settings->GetSize().height,
            rig.settings->GetAccuracyBox()->GetSize().height + rig.settings->GetNoteButton(0)->GetSize().height);
}

// The pitch standard's help text stands on the knob that sets it.
TEST(YTunerSettingsWindowTest, TheBaseFrequencyHelpIsTheKnobs) {
  SettingsRig rig;
  const std::string help = rig.settings->GetBaseFrequencyKnob()->GetHelpText().ToUTF8();
  EXPECT_EQ(help.rfind("<name>Base frequency</name> defines the pitch standard", 0), 0u) << help;
  EXPECT_TRUE(rig.settings->GetModeSwitcher()->GetHelpText().IsEmpty());
}

TEST(YTunerSettingsWindowTest, GroupsAreDisabledWithoutTheirAnalyser) {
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
  tuner.settings.BaseFrequency = 1000.0;
  tuner.settings.PitchDetectionMode = 9;
  tuner.settings.Notes[0] = 400;
  tuner.settings.Notes[1] = -20;
  YControlTestWindow window({320, 120});
  auto* display = new YTunerDisplay(&window.Root(), YString("Tuner"), &tuner);
  YTunerSettingsWindow settings(*display);
  EXPECT_DOUBLE_EQ(tuner.settings.BaseFrequency, 480.0);
  EXPECT_EQ(tuner.settings.PitchDetectionMode, 2);
  EXPECT_EQ(tuner.settings.Notes[0], 127);
  EXPECT_EQ(tuner.settings.Notes[1], -1);
}

TEST(YTunerSettingsWindowTest, AccuracyModeAndNotesReapplyWhatTheyChange) {
  SettingsRig rig;
  YTuner& t = rig.tuner;
  t.settings.HighAccuracy = false;
  t.detector.SetSampleRate(44100.0);
  t.poly.SetSampleRate(44100.0);
  ASSERT_EQ(t.detector.GetGeometry().frameSize, 16384);
  rig.window.Click(150, 50, YMouseButton::Right);
  EXPECT_EQ(rig.settings->GetAccuracyBox()->GetState(), 0) << "shown again, the box reads the record";
  rig.settings->GetAccuracyBox()->Toggle();
  EXPECT_TRUE(t.settings.HighAccuracy);
  EXPECT_EQ(t.detector.GetGeometry().frameSize, 4096);

  rig.settings->GetModeSwitcher()->SetNormalized(0.5, false);
  EXPECT_EQ(t.settings.PitchDetectionMode, 1);
  EXPECT_EQ(t.detector.settings.peakMethod, 1) << "ApplySettings ran";

  YValueButton* first = rig.settings->GetNoteButton(0);
  t.settings.Notes[0] = 0;
  t.poly.UpdateFactors();
  ASSERT_GT(t.poly.GetStringFrequency(0), 0.0);
  first->StepBy(-1, false);
  EXPECT_EQ(t.settings.Notes[0], -1);
  EXPECT_EQ(YNoteSetting::NoteText(t.settings.Notes[0]).ToUTF8(), "Off");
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
  EXPECT_GT(t.poly.GetStringFrequency(0), 0.0);
  EXPECT_EQ(rig.settings->GetAccuracyBox()->GetState(), 0) << "the box shows the loaded switch";
}
