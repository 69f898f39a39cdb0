// YNoteSetting: a MIDI note number from -1 to 127 on an integer setting, -1 meaning no note (the
// tuner's string notes). Steps of 1 and 10; stored and typed as the plain number, shown with the
// note's name.
//
//   int32_t note = 60;
//   YNoteSetting setting(&note);
//   setting.FormatValue();        // "60 (C4)"
//   setting.GetIndexText(128);    // "Off"
#pragma once

#include <cstdint>

#include "core/text/YShortString.h"
#include "core/text/YString.h"
#include "model/parameters/YSetting.h"

class YNoteSetting final : public YIntSetting {
 public:
  static constexpr int32_t kNone = -1;
  static constexpr int32_t kHighest = 127;

  // Bound to *bound (own storage for null), clamped into -1 .. 127, which becomes the default.
  explicit YNoteSetting(int32_t* bound);

  // "Off" below 0, else the number and the note: "69 (A4)".
  YString FormatValue() const override { return NoteText(GetValue()); }
  // The text of note index for 0 .. 127; "Off" for every other index, -1 among them.
  YShortString GetIndexText(int32_t index) const override;

  // "Off" below 0 (and above 127), else "{0} ({1})" with the number and FormatNoteNumber of it.
  static YString NoteText(int32_t note);
};
