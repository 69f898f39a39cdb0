// The entry panels that the value entry dialog shows below its edit field: a piano that turns a
// note into a frequency, a note-number piano, a tempo-synced note-length chooser. The dialog and
// its panels are the GUI's, above this layer; a value type only says which panel fits it, through
// these entry points, which the GUI installs. Without an installed table no panel is made.
//
//   void YFrequencySetting::CreateEntryPanel(YEditDialog& dialog) const {
//     CreateNoteToFrequencyPanel(dialog, minimum_, maximum_);
//   }
//
// GUI thread only; installing the table is atomic, and the table must stay alive while installed.
#pragma once

class YEditDialog;

struct YEntryPanelHooks {
  // A frequency in Hz within [minimum, maximum].
  void (*createNoteToFrequencyPanel)(YEditDialog& dialog, double minimum, double maximum) = nullptr;
  // A frequency stored as its decimal logarithm: the range is [10^minimum, 10^maximum].
  void (*createNoteToFrequencyPanelLog)(YEditDialog& dialog, double minimum, double maximum) = nullptr;
  void (*createNoteNumberPanel)(YEditDialog& dialog) = nullptr;
  // A time, chosen as a note length at the host's tempo or tapped.
  void (*createTempoSyncPanel)(YEditDialog& dialog) = nullptr;
};

// Installs a table (null: none) and returns the previous one.
const YEntryPanelHooks* SetEntryPanelHooks(const YEntryPanelHooks* hooks) noexcept;

// Through the installed table; nothing without one.
void CreateNoteToFrequencyPanel(YEditDialog& dialog, double minimum, double maximum);
void CreateNoteToFrequencyPanelLog(YEditDialog& dialog, double minimum, double maximum);
void CreateNoteNumberPanel(YEditDialog& dialog);
void CreateTempoSyncPanel(YEditDialog& dialog);
