#include "model/parameters/YNoteSetting.h"

#include "core/text/YFormat.h"
#include "core/text/YValueText.h"

YNoteSetting::YNoteSetting(int32_t* bound) : YIntSetting(bound, kNone, kHighest) {
  // The integer setting's own step rule gives 1 and 10 over this range; they are the note steps
  // whatever that rule becomes.
  step_ = 1;
  bigStep_ = 10;
}

YString YNoteSetting::NoteText(int32_t note) {
  if (note < 0 || note > kHighest) return YString::FromStaticText("Off");
  YFormat format("{0} ({1})");
  format.AddInteger(note);
  format.AddString(FormatNoteNumber(note));
  return format.GetResult();
}

YShortString YNoteSetting::GetIndexText(int32_t index) const { return YShortString(NoteText(index)); }
