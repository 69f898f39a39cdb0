// YTunerSettingsWindow: the small window a right click on the tuner display opens. It edits the
// display's settings record (base frequency, pitch detection mode, high-accuracy switch, the notes
// of the eight strings), keeps the record as presets under "TunerSettings" and re-applies to the
// display's analysers what each change needs.
//
//   YTunerSettingsWindow window(display);   // the display owns it and shows it
//   window.Show();
//
// The value controls write the record at once; the reactions (ApplyAll, ApplyDetection,
// ResetDetector, UpdatePolyTuner) run on the GUI thread right after. GUI thread only; the display
// outlives the window.
#pragma once

#include <cstdint>

#include "gui/controls/base/YControl.h"
#include "gui/presets/YPresetButtons.h"
#include "model/presets/YPresetManager.h"

class YCheckBox;
class YKnob;
class YPanel;
class YSwitcher;
class YTunerDisplay;
class YValueButton;
struct YControlArgs;
struct YPresetChangedArgs;

class YTunerSettingsWindow : public YControl {
 public:
  static constexpr int32_t kNoteButtons = 8;

  explicit YTunerSettingsWindow(YTunerDisplay& display);
  ~YTunerSettingsWindow() override;

  // The record's switch into the check box, the one control that keeps a copy of its value (the
  // others read the record when painted); the display runs it before every Show.
  void ReadRecord();

  YPresetManager& GetPresetManager() noexcept { return presets_; }
  const YPresetButtons& GetPresetButtons() const noexcept { return presetBar_; }
  YKnob* GetBaseFrequencyKnob() const noexcept { return baseFrequency_; }
  YSwitcher* GetModeSwitcher() const noexcept { return mode_; }
  YCheckBox* GetAccuracyBox() const noexcept { return accuracy_; }
  YPanel* GetTunerPanel() const noexcept { return tunerPanel_; }
  YPanel* GetPolyTunerPanel() const noexcept { return polyPanel_; }
  // Button i of 0 .. 7 ("Note1" .. "Note8").
  YValueButton* GetNoteButton(int32_t i) const noexcept { return notes_[i]; }

  // ---- the reactions; each does nothing for an analyser the display lacks ----
  // After a preset was applied: ApplyDetection and ResetDetector, then UpdatePolyTuner.
  void ApplyAll();
  // The mode control's: the record's range, stabilisation time and mode into the detector's frame
  // settings (YPitchDetector::ApplySettings: bin range recomputed, averaging frames only when the
  // time moved by 1e-10 s or more).
  void ApplyDetection();
  // The "High accuracy detector" box's: the detector's frame made again at its current rate.
  void ResetDetector();
  // A note control's: the poly-tuner's string frequencies from the record's notes.
  void UpdatePolyTuner();

 private:
  void OnPresetApplied(const YPresetChangedArgs& args);
  void OnModeChanged(const YControlArgs& args);
  void OnAccuracyChanged(const YControlArgs& args);
  void OnNoteChanged(const YControlArgs& args);

  YTunerDisplay& display_;
  YPresetManager presets_;
  YPresetButtons presetBar_;
  YKnob* baseFrequency_ = nullptr;
  YSwitcher* mode_ = nullptr;
  YCheckBox* accuracy_ = nullptr;
  YPanel* tunerPanel_ = nullptr;
  YPanel* polyPanel_ = nullptr;
  YValueButton* notes_[kNoteButtons] = {};
};
