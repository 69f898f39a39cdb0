/*
 * Keeps cursor, selection and line table consistent with the text. SetText drives the other
 * methods, and each change of state asks for a repaint.
 */
#include "gui/controls/YEdit.h"

#include <algorithm>

YEdit::YEdit(YControl* parent, const YString& name, const YString& text, bool withKeyboardButton)
    : YControl(parent, name), text_(text), withKeyboardButton_(withKeyboardButton) {
  SetControlType(kControlType);
  SetLayoutRatio({GetLayoutRatio().width, 0});
}

void YEdit::SetText(const YString& text) {
  const int32_t length = std::max(text.Length(), text_.Length());
  if (text.Length() == text_.Length() && text.CompareRangeNoCase(0, text_, 0, length) == 0) return;
  text_ = text;
  textChanged_ = true;
  // Clamping needs the new text in place, and the anchor below needs the clamped cursor: going
  // from "880.0000" with the cursor at 8 to "440" leaves both at 3.
  SetCursorPos(cursor_);
  LayoutLines();
  if (HasSelection()) {
    selectionEnd_ = -1;
    selectionAnchor_ = cursor_;
    InvalidateSelf();
  } else {
    selectionAnchor_ = cursor_;
  }
  InvalidateSelf();
}

void YEdit::SetCursorPos(int32_t position) {
  const int32_t clamped = std::clamp(position, 0, text_.Length());
  if (clamped == cursor_) return;
  cursor_ = clamped;
  InvalidateSelf();
}

void YEdit::SetSelection(int32_t anchor, int32_t end) {
  if (anchor == selectionAnchor_ && end == selectionEnd_) return;
  selectionAnchor_ = anchor;
  selectionEnd_ = end;
  InvalidateSelf();
}

void YEdit::LayoutLines() {
  lines_.clear();
  if (!multiLine_) return;
  int32_t first = 0;
  const int32_t length = text_.Length();
  for (int32_t i = 0; i <= length; ++i) {
    // The end of the text closes the last line and is tested before text_[i] is read. "ab\ncd"
    // gives {0, 2} and {3, 2}; an empty text gives one empty line.
    if (i == length || text_[i] == u'\n') {
      lines_.push_back({first, i - first});
      first = i + 1;
    }
  }
}
