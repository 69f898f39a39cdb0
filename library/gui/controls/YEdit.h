// YEdit: the text-entry control, here its text model: the text, the cursor, the selection, the
// text-changed flag and the line layout of a multi-line edit. Typing, painting, scrolling and the
// on-screen keyboard build on this model.
//
//   YEdit* field = new YEdit(dialog, YString("Editor"), YString("440"), false);
//   field->SetText(YString("880.0000"));   // changed flag set, cursor kept within the text
//   YString typed = field->GetText();
//
// GUI thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "gui/controls/YControl.h"

class YEdit : public YControl {
 public:
  static constexpr int32_t kControlType = 17;

  // One line of a multi-line edit: its first text index and its length without the newline.
  struct YLine {
    int32_t first = 0;
    int32_t length = 0;
  };

  // withKeyboardButton is kept for the on-screen keyboard's button.
  YEdit(YControl* parent, const YString& name, const YString& text, bool withKeyboardButton);

  // A copy of the text.
  YString GetText() const { return text_; }
  // Nothing when text equals the current text ignoring case. Otherwise the text is replaced and
  // marked changed, the cursor clamped to the new length, the lines laid out again and a selection
  // dropped; the edit repaints.
  void SetText(const YString& text);
  bool IsTextChanged() const noexcept { return textChanged_; }
  void SetTextChanged(bool changed) noexcept { textChanged_ = changed; }

  int32_t GetCursorPos() const noexcept { return cursor_; }
  // Clamped to 0 ... text length; repaints when the cursor moved. The selection stays.
  void SetCursorPos(int32_t position);
  // The selection runs from min(anchor, end) up to max(anchor, end), exclusive; end -1: none.
  int32_t GetSelectionAnchor() const noexcept { return selectionAnchor_; }
  int32_t GetSelectionEnd() const noexcept { return selectionEnd_; }
  bool HasSelection() const noexcept { return selectionEnd_ != -1; }
  // Repaints when either end changed.
  void SetSelection(int32_t anchor, int32_t end);

  bool IsMultiLine() const noexcept { return multiLine_; }
  void SetMultiLine(bool multiLine) noexcept { multiLine_ = multiLine; }
  // The lines of a multi-line edit, split at its newlines; a single-line edit keeps none.
  void LayoutLines();
  const std::vector<YLine>& GetLines() const noexcept { return lines_; }
  bool HasKeyboardButton() const noexcept { return withKeyboardButton_; }

 private:
  YString text_;
  std::vector<YLine> lines_;
  int32_t cursor_ = 0;
  int32_t selectionAnchor_ = 0;
  int32_t selectionEnd_ = -1;
  bool textChanged_ = false;
  bool multiLine_ = false;
  bool withKeyboardButton_;
};
