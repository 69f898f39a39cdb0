// The entry panels of the value entry dialog (YEditDialog): each writes its result as text into
// the dialog's edit field, where the user may still change it before confirming. All three are
// named "NoteToFrequency" and built into the dialog's panel area.
//
//   YNoteToFrequencyControl  a piano whose keys give their frequency at an adjustable tuning
//                            (A4, 400 ... 480 Hz), and buttons halving or doubling the field
//   YTempoSyncControl        a note length (39 values, "1/128 T" ... "32 D") in milliseconds at
//                            the host's tempo, and a "Tap" button that averages the user's taps
//   YNoteNumberControl       a piano whose keys give their note number and name, "60 (C4)"
//
//   InstallEntryPanels();                          // the value types' panels are these from now on
//   dialog.AddEntryPanelFor(cutoffSetting);        // a YNoteToFrequencyControl for 20 ... 20000 Hz
//
// GUI thread only. The host tempo is read from CurrentTempo, the clock is GetMillisecondTimer.
#pragma once

#include <cstdint>

#include "gui/controls/base/YControl.h"
#include "model/parameters/YParameter.h"
#include "model/parameters/YSetting.h"

class YEdit;
class YEditDialog;
class YPiano;

// Makes these panels the ones that the value types' CreateEntryPanel asks for (model/parameters/
// YEntryPanels.h). Idempotent.
void InstallEntryPanels() noexcept;

// The panel for a frequency value of range [minimum, maximum] Hz: made only when the range reaches
// into 20 Hz ... 20 kHz (maximum above 20, minimum below 20000); null otherwise.
YControl* MakeNoteToFrequencyPanel(YEditDialog& dialog, double minimum, double maximum);

class YNoteToFrequencyControl : public YControl {
 public:
  // lowest and highest are the value's range in Hz; the panel does not use them further.
  YNoteToFrequencyControl(YEditDialog& dialog, double lowest, double highest);

  YEditDialog& GetDialog() const noexcept { return *dialog_; }
  YPiano& GetPiano() const noexcept { return *piano_; }
  // The frequency of A4 (the "Tuning" value button's value).
  YRangeParameterOf<YFrequencySetting>& GetTuning() noexcept { return tuning_; }

  // The frequency the edit field holds: its leading number (a comma counts as the point), times
  // 1000 with "kHz" in any case, limited to 0.00001 ... 20000.
  double GetEditFrequency() const;
  // The piano's current key as its frequency at the tuning, four decimals.
  void OnPianoKey(const YControlArgs& args);
  // The field's frequency doubled by a button whose direction (tagged value 0) is above 0, else
  // halved; not limited.
  void OnOctaveButton(const YControlClickArgs& args);
  // The base state, then the key of the field's frequency marked.
  void LoadState(YXMLItem& item) override;

 private:
  void MarkEditKey();

  YEditDialog* dialog_;
  YRangeParameterOf<YFrequencySetting> tuning_;
  YPiano* piano_ = nullptr;
};

class YTempoSyncControl : public YControl {
 public:
  static constexpr int32_t kSyncValueCount = 39;
  static constexpr int32_t kDefaultSyncValue = 16;  // "1/4"
  // A new tap series starts after this pause.
  static constexpr uint64_t kTapSeriesPause = 2000;
  // Taps closer than this count as one.
  static constexpr uint64_t kTapBounce = 10;

  explicit YTempoSyncControl(YEditDialog& dialog);

  YEditDialog& GetDialog() const noexcept { return *dialog_; }
  YEnumSetting& GetSyncValue() noexcept { return syncValue_; }
  int32_t GetTapCount() const noexcept { return tapCount_; }
  // The duration in ms of note value index at tempo bpm: 240000 / (b x q x bpm).
  static double NoteDuration(int32_t index, double bpm) noexcept;

  // The selected note value's duration at the host tempo, four decimals. Nothing without a
  // selection, or for a tempo that is not above 0 (no duration would be finite).
  void OnSyncChanged(const YControlArgs& args);
  // One tap: after a pause of more than 2000 ms a new series starts; otherwise the average interval
  // of the series is written as whole milliseconds + " ms".
  void OnTap(const YControlClickArgs& args);

 private:
  YEditDialog* dialog_;
  int32_t syncIndex_ = kDefaultSyncValue;
  YEnumSetting syncValue_;
  uint64_t lastTapTime_ = 0;
  uint64_t firstTapTime_ = 0;
  int32_t tapCount_ = 0;
};

class YNoteNumberControl : public YControl {
 public:
  explicit YNoteNumberControl(YEditDialog& dialog);

  YEditDialog& GetDialog() const noexcept { return *dialog_; }
  YPiano& GetPiano() const noexcept { return *piano_; }

  // The piano's current key as "{number} ({name})", "60 (C4)".
  void OnPianoKey(const YControlArgs& args);
  // The user typed into the field: its key selected.
  void OnFieldTyped(const YControlArgs& args);
  // The base state, then the key the field names marked.
  void LoadState(YXMLItem& item) override;

 private:
  // The field read as an integer (an optional "-", then digits), limited to 0 ... 127, selected
  // through the piano's link and scrolled into view.
  void MarkEditKey();

  YEditDialog* dialog_;
  YPiano* piano_ = nullptr;
};
