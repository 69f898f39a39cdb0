/*
 * Builds the settings window of a tuner display and carries each edit on to the display's
 * analysers. The constructor binds the value controls straight to fields of the display's settings
 * record, so an edit is already in the record when a Changed handler runs; the handler then only
 * refreshes the analyser that depends on it. The accuracy box is the exception: it holds its own
 * state, which OnAccuracyChanged copies into the record and ReadRecord copies back. A preset
 * rewrites the record behind the controls, so OnPresetApplied runs all the reactions, syncs the
 * box and repaints.
 */
#include "gui/controls/tuner/YTunerSettingsWindow.h"

#include <memory>
#include <string>

#include "core/system/YTeardownTrace.h"
#include "gui/controls/buttons/YCheckBox.h"
#include "gui/controls/buttons/YSwitcher.h"
#include "gui/controls/captions/YCaptionRef.h"
#include "gui/controls/captions/YLabel.h"
#include "gui/controls/panels/YPanel.h"
#include "gui/controls/tuner/YTunerDisplay.h"
#include "gui/controls/values/YDragControl.h"
#include "gui/layout/YGridLayout.h"
#include "gui/layout/YSideLayout.h"
#include "gui/system/YWindowsModule.h"
#include "model/parameters/YEnumTypeSetting.h"
#include "model/parameters/YNoteSetting.h"
#include "model/parameters/YSetting.h"

namespace {

constexpr uint8_t kCaptionAlignment = 24;
constexpr int32_t kPanelCaptionType = 2;
constexpr YSize kInitialSize{320, 420};

// A display without a module yields a null parent; the constructor then still creates every
// control but skips InitWindow when the window has no module either.
YControl* SettingsWindowParent(YTunerDisplay& display) {
  if (display.GetModule() == nullptr) return nullptr;
  return &display.GetModule()->GetRootControl();
}

YCaptionRef Caption(const char* text) { return YCaptionRef(YString(text), kCaptionAlignment); }

// A framed group in its own top row, with an empty control ahead of its two-column grid.
YPanel* AddGroup(YControl& window, const char* caption) {
  auto* panel = new YPanel(&window, YString("Tuner"), true);
  panel->SetCaption(YString(caption), kPanelCaptionType);
  (new YSideLayout(window, YSideLayout::kTop))->AddControl(*panel);
  auto* spacer = new YControl(panel, YString());
  (new YSideLayout(*panel, YSideLayout::kTop))->AddControl(*spacer);
  new YGridLayout(*panel, 2);
  return panel;
}

}  // namespace

YTunerSettingsWindow::YTunerSettingsWindow(YTunerDisplay& display)
    : YControl(SettingsWindowParent(display), YString("TunerSettings")), display_(display) {
  // The window takes the size its groups ask for, from a start that holds them.
  SizeFromContent();
  SetSize(kInitialSize);
  if (GetModule() != nullptr) InitWindow(display.GetWindow(), YString("Tuner settings"), false, {}, {}, false);
  YPitchDetectorSettings& settings = display.GetSettings();

  presets_.SetTarget(&settings, YString("TunerSettings"), nullptr, YString());
  presets_.PresetChangedEvent.AddCallback(this, &YTunerSettingsWindow::OnPresetApplied);
  presetBar_.Add(presets_, *this, 1, false, true, true);

  AddCloseButton(Caption("Close"));

  auto frequency = std::make_unique<YValueSetting>(&settings.BaseFrequency, 400.0, 480.0);
  frequency->SetDefault(440.0);
  frequency->SetSteps(0.02, 0.2);
  frequency->SetFormat(YString("{0.2} Hz"));
  // The final true makes the knob own the setting that release() hands over. The setting itself
  // only points into the display's record, so that record has to stay in place while the knob
  // exists.
  baseFrequency_ = new YKnob(this, YString("BaseFrequency"), frequency.release(), true);
  baseFrequency_->SetCaption(Caption("Base frequency"));
  // The pitch standard is what the knob sets: its help belongs there.
  baseFrequency_->SetHelp(YString(
      "<name>Base frequency</name> defines the pitch standard, the predefined middle A frequency, which is "
      "normally 440Hz, but you may want to define it differently for specific musical purposes."));
  (new YSideLayout(*this, YSideLayout::kTop))->AddControl(*baseFrequency_);

  tunerPanel_ = AddGroup(*this, "Tuner settings");
  auto mode = std::make_unique<YPitchDetectionModeSetting>();
  settings.BindDetectionMode(*mode);
  mode_ = new YSwitcher(tunerPanel_, YString("PitchDetectionMode"), mode.release(), true, false);
  AddControlWithLabel(*tunerPanel_, Caption("Pitch detection mode"), *mode_);
  mode_->Changed.AddCallback(this, &YTunerSettingsWindow::OnModeChanged);
  // Assign passes the flag's present value as 1 or 0 instead of a pointer to it, so later changes
  // of the record do not reach the box by themselves.
  accuracy_ = new YCheckBox(tunerPanel_, YString("HighAccuracy"), Caption("High accuracy detector"),
                            YCheckBox::StateLink::Assign(settings.HighAccuracy ? 1 : 0));
  (new YSideLayout(*tunerPanel_, YSideLayout::kTop))->AddControl(*accuracy_);
  accuracy_->Changed.AddCallback(this, &YTunerSettingsWindow::OnAccuracyChanged);
  // The group is disabled, not left out, so accuracy_ and mode_ are set even without a detector
  // and ReadRecord can use the box unconditionally.
  if (display.GetDetector() == nullptr) tunerPanel_->SetEnabled(false);

  polyPanel_ = AddGroup(*this, "PolyTuner settings");
  // Names count from 1 and the record from 0: i = 0 makes "Note1" over Notes[0], i = 7 makes
  // "Note8" over Notes[7].
  for (int32_t i = 0; i < kNoteButtons; ++i) {
    const std::string number = std::to_string(i + 1);
    auto note = std::make_unique<YNoteSetting>(&settings.Notes[i]);
    notes_[i] = new YValueButton(polyPanel_, YString::FromUTF8("Note" + number), note.release(), true);
    AddControlWithLabel(*polyPanel_, YCaptionRef(YString::FromUTF8("Note " + number), kCaptionAlignment), *notes_[i]);
    notes_[i]->Changed.AddCallback(this, &YTunerSettingsWindow::OnNoteChanged);
  }
  if (display.GetPolyAnalyzer() == nullptr) polyPanel_->SetEnabled(false);
  // Every part measures itself, so the window takes the size its groups need.
  SizeTreeFromContent();
  // The sizes measured when the native window was made knew no children.
  SetFlag(YControlFlag::SizesDetected, false);
}

YTunerSettingsWindow::~YTunerSettingsWindow() {
  TraceTeardown("YTunerSettingsWindow");
  // Runs in the destructor's body, while presets_ and presetBar_ still exist; members are
  // destroyed only afterwards.
  DisconnectAll();
}

void YTunerSettingsWindow::ApplyAll() {
  ApplyDetection();
  ResetDetector();
  UpdatePolyTuner();
}

void YTunerSettingsWindow::ApplyDetection() {
  if (YPitchDetector* detector = display_.GetDetector()) detector->ApplySettings();
}

void YTunerSettingsWindow::ResetDetector() {
  // The rate passed is the one the detector already has; the call is made for the rebuild, not for
  // a new rate.
  if (YPitchDetector* detector = display_.GetDetector()) detector->SetSampleRate(detector->settings.sampleRate);
}

void YTunerSettingsWindow::UpdatePolyTuner() {
  if (YPolyTunerAnalyzer* poly = display_.GetPolyAnalyzer()) poly->UpdateFactors();
}

void YTunerSettingsWindow::OnPresetApplied(const YPresetChangedArgs& args) {
  (void)args;
  ApplyAll();
  ReadRecord();
  Invalidate();
}

void YTunerSettingsWindow::ReadRecord() {
  const int8_t state = display_.GetSettings().HighAccuracy ? 1 : 0;
  // With HighAccuracy true and the box at 0, state is 1 and the box is set; when both agree it is
  // left alone.
  if (accuracy_->GetState() != state) accuracy_->SetState(state);
}

void YTunerSettingsWindow::OnModeChanged(const YControlArgs& args) {
  (void)args;
  ApplyDetection();
}

void YTunerSettingsWindow::OnAccuracyChanged(const YControlArgs& args) {
  (void)args;
  // The record must be written before ResetDetector, or the detector would be rebuilt while the
  // record still held the old choice.
  display_.GetSettings().HighAccuracy = accuracy_->GetState() != 0;
  ResetDetector();
}

void YTunerSettingsWindow::OnNoteChanged(const YControlArgs& args) {
  (void)args;
  // One handler serves all the note buttons: it needs no index, because the changed note is
  // already in the record.
  UpdatePolyTuner();
}
