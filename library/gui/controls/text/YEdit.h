// YEdit: the text-entry control: a single-line field or, multi-line, a text area of wrapped or
// unwrapped lines with a vertical and a horizontal scroll bar; with a cursor, a selection, a
// maximum length, a character filter, an optional mask character (password fields), the clipboard,
// a right-button menu, a blinking caret and an optional "Key" button for an on-screen keyboard.
//
//   auto* field = new YEdit(dialog, YString("Editor"), YString("440"), false);
//   field->SetFilter(YDecimalFilter::Instance());
//   field->EnterPressed.AddCallback(dialog, &YMyDialog::OnEntered);   // posted: runs at the next tick
//   field->Changed.AddCallback(dialog, &YMyDialog::OnTyped);          // the same for every edit
//   YString typed = field->GetText();
//
// Text indexes are UTF-16 units. The selection runs from min(anchor, end) up to max(anchor, end),
// exclusive; end -1: none. The line layout (multi-line only) is rebuilt by whatever changes the
// text, by UpdateAppearance and by a change of the wrap flag; a single-line edit's horizontal
// offset is the index of its first visible unit, a multi-line edit's a pixel count. Typing, pasting
// and the menu post the change event; setters fire none. GUI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "gui/controls/base/YControl.h"
#include "gui/system/YGUITimer.h"

class YAlphaMask;
class YButton;
class YCharacterFilter;
class YPopupMenu;
class YScrollBar;
class YVirtualKeyboard;

// Every unit of 32 or less becomes a space: pasted line ends join a single line.
void ReplaceControlCharsBySpace(YString& text);

class YEdit : public YControl, public YGUITimer {
 public:
  static constexpr int32_t kControlType = 17;
  // Flags.
  static constexpr uint8_t kWrapLines = 0x01;  // set by default
  static constexpr uint8_t kReadOnly = 0x02;
  static constexpr uint8_t kMultiLine = 0x04;
  static constexpr uint8_t kCenterText = 0x08;
  static constexpr uint8_t kClipboardAllowed = 0x10;  // set by default
  static constexpr int32_t kNoMaximumLength = 2147483647;
  // Most units one paste takes from the clipboard.
  static constexpr int32_t kMaximumPaste = 65536;
  // The caret's phase lasts this long.
  static constexpr uint32_t kCaretPeriodMs = 200;
  // The rows of the right-button menu answer these values.
  enum YContextCommand : int32_t { kCommandCopy = 0, kCommandPaste = 1, kCommandCut = 2, kCommandClear = 3, kCommandSelectAll = 4 };

  // One line of a multi-line edit: its first text index and its length without the newline.
  struct YLine {
    int32_t first = 0;
    int32_t length = 0;
  };

  // The scroll bars hidden in right and bottom side layouts; with withKeyboardButton the "Key"
  // button in a right side layout. Throws what building throws; what was built goes with the edit.
  YEdit(YControl* parent, const YString& name, const YString& text, bool withKeyboardButton);
  ~YEdit() override;

  // ---- text ----
  // A copy of the text.
  YString GetText() const { return text_; }
  // Replaces the text when it differs unit by unit (marking it changed); then the cursor is
  // clamped, the lines laid out again and a selection dropped; the edit repaints. No event.
  void SetText(const YString& text);
  bool IsTextChanged() const noexcept { return textChanged_; }
  void SetTextChanged(bool changed) noexcept { textChanged_ = changed; }
  // The text as shown: every unit replaced by the mask character in a single-line edit that has one.
  YString GetDisplayText() const;
  int32_t GetMaxLength() const noexcept { return maxLength_; }
  // A text longer than the new maximum is cut to it (the cursor and selection stay as they are).
  void SetMaxLength(int32_t length);
  const YCharacterFilter& GetFilter() const noexcept { return *filter_; }
  void SetFilter(const YCharacterFilter& filter);
  char16_t GetMaskChar() const noexcept { return maskChar_; }
  void SetMaskChar(char16_t mask) noexcept { maskChar_ = mask; }
  bool ShowsMask() const noexcept { return maskChar_ != 0 && !IsMultiLine(); }

  // ---- cursor and selection ----
  int32_t GetCursorPos() const noexcept { return cursor_; }
  // Clamped to 0 ... text length; repaints when the cursor moved. The selection stays.
  void SetCursorPos(int32_t position);
  int32_t GetSelectionAnchor() const noexcept { return selectionAnchor_; }
  int32_t GetSelectionEnd() const noexcept { return selectionEnd_; }
  bool HasSelection() const noexcept { return selectionEnd_ != -1; }
  // Stored as given; repaints when either end changed.
  void SetSelection(int32_t anchor, int32_t end);
  // The selection's first and last index, inclusive, each lowered to text length - 1.
  void GetSelectionRange(int32_t& first, int32_t& last) const noexcept;

  // ---- flags and looks ----
  uint8_t GetEditFlags() const noexcept { return editFlags_; }
  bool IsMultiLine() const noexcept { return (editFlags_ & kMultiLine) != 0; }
  // No new layout: the next UpdateAppearance lays the lines out.
  void SetMultiLine(bool multiLine) noexcept { SetEditFlag(kMultiLine, multiLine); }
  bool WrapsLines() const noexcept { return (editFlags_ & kWrapLines) != 0; }
  // A change lays the lines out again and repaints while the window is shown.
  void SetWrapLines(bool wrap);
  bool IsReadOnly() const noexcept { return (editFlags_ & kReadOnly) != 0; }
  // The "Key" button is shown exactly while the edit is editable.
  void SetReadOnly(bool readOnly);
  bool CentersText() const noexcept { return (editFlags_ & kCenterText) != 0; }
  void SetCenterText(bool center) noexcept { SetEditFlag(kCenterText, center); }
  bool IsClipboardAllowed() const noexcept { return (editFlags_ & kClipboardAllowed) != 0; }
  void SetClipboardAllowed(bool allowed) noexcept { SetEditFlag(kClipboardAllowed, allowed); }
  // The text lines the edit asks room for.
  int32_t GetRows() const noexcept { return rows_; }
  void SetRows(int32_t rows) noexcept { rows_ = rows; }
  // The style colour number of the text.
  int32_t GetTextColor() const noexcept { return textColor_; }
  void SetTextColor(int32_t color) noexcept { textColor_ = color; }

  // ---- line layout and scrolling ----
  // The lines of a multi-line edit at the text rectangle's width (none while it is narrower than
  // a pixel); then the scroll bars.
  void LayoutLines();
  const std::vector<YLine>& GetLines() const noexcept { return lines_; }
  // Writes the bars' ranges from the lines (no event); a single-line edit hides both.
  void UpdateScrollBars();
  // The line holding the cursor (the upper one at a soft wrap); -1 without lines.
  int32_t GetCursorLine() const noexcept;
  // Scrolls a multi-line edit so the cursor's line and column are in view.
  void EnsureCursorVisible();
  // The text index under point (control coordinates); the cursor itself in centred text.
  int32_t PositionFromPoint(YPoint point);
  int32_t GetHorizontalOffset() const noexcept { return horizontalOffset_; }
  int32_t GetTopLine() const noexcept { return topLine_; }
  int32_t GetVisibleLines() const noexcept { return visibleLines_; }
  int32_t GetWidestLine() const noexcept { return widestLine_; }
  YScrollBar& GetVerticalScrollBar() const noexcept { return *verticalBar_; }
  YScrollBar& GetHorizontalScrollBar() const noexcept { return *horizontalBar_; }
  // Both bars' change event: the top line and horizontal offset follow them.
  void OnScrollBarChanged(const YControlArgs& args);
  // The text's rectangle inside content (control coordinates); the edit's own is content itself.
  virtual YRect GetTextRect(const YRect& content) { return content; }

  // ---- editing ----
  // Replaces a selection by unit, or inserts it at the cursor; posts the change event.
  void InsertChar(char16_t unit);
  void DeleteSelection();
  // The selected units to the system clipboard; nothing without a selection or while a mask shows.
  // A clipboard failure is shown to the user.
  void CopyToClipboard();
  // The clipboard's text replaces the selection or goes in at the cursor, as far as the maximum
  // length leaves room: cut at whole characters, control units dropped (a single-line edit turns
  // them into spaces), filtered. A clipboard failure is shown to the user.
  void PasteFromClipboard();

  // ---- context menu and caret ----
  // The right-button menu, modeless at the pointer: Copy, Paste, Cut, Clear and Select all as far
  // as the edit allows them; it replaces the previous one.
  void OpenContextMenu();
  YPopupMenu* GetContextMenu() const noexcept { return contextMenu_.get(); }
  // The menu's close event: runs the chosen row's command.
  void OnContextMenuCommand(const YControlArgs& args);
  void RunContextCommand(int64_t command);
  bool IsCaretShown() const noexcept { return caretShown_; }
  // The caret timer's tick: toggles the caret and repaints the text at once.
  void OnCaretTimer();

  // ---- keyboard button ----
  YButton* GetKeyboardButton() const noexcept { return keyboardButton_; }
  bool HasKeyboardButton() const noexcept { return keyboardButton_ != nullptr; }
  // The "Key" button's click: a popup window "Keyboard" owned by this edit, replacing (and
  // deleting) the previous one, with a copy of this edit ("Edit", the focus in it) above the keys
  // and a "Close" button below; it closes with that button or when it loses the activation.
  void OpenKeyboard(const YControlClickArgs& args);
  // The popup's close event: the popup edit's text, cursor, selection and settings come back into
  // this edit, then the change and the enter event are posted (also when nothing changed).
  void OnKeyboardClosed(const YControlArgs& args);
  // The popup of the last OpenKeyboard and the copy of this edit it holds; null before.
  YVirtualKeyboard* GetKeyboardPopup() const noexcept { return keyboardPopup_.get(); }
  YEdit* GetPopupEdit() const noexcept { return popupEdit_; }
  // A keyboard "Keyboard" in parent typing into this edit (its filter and multi-line flag); the
  // caller places it, and this edit must outlive its use.
  YVirtualKeyboard* CreateKeyboard(YControl* parent);

  // The other edit takes this one's text, font, cursor, selection, limits, mask, rows, flags and
  // minimum client size.
  void CopySettingsTo(YEdit& other);

  // ---- YControl ----
  // The base's attributes, then "wraplines", "readonly", "multiline", "centertext", "maxlength",
  // "text", "cursorpos", "showchar", "selectionstart", "selectionend", "filter".
  void ReadProperties(YXMLItem& element) override;
  // Height: rows times the font's line height; the width stays as given.
  void GetMinimumContentSize(YSize& minimum, YSize& preferred) override;
  uint8_t GetResizableAxes() override { return IsMultiLine() ? 3 : 1; }
  void UpdateAppearance() override;
  int32_t HandleEvent(YInputEvent& event) override;
  int32_t GetCursorKind(YPoint point, YStyleCursor*& cursor) override;
  bool IsInteractive() const override { return true; }
  // The text, the selection inverted and the caret inverted; a single-line edit first scrolls so
  // the cursor is in view.
  void PaintContent(YDrawer& drawer) override;
  // The base's help, the edit's name and description and its keys.
  void GetHelp(YXMLItem& item) override;
  // The base's state and the text, unless a mask hides it; answers true.
  bool SaveState(YXMLItem& item) override;
  // The saved text, when there is one, replaces the text as it is (no layout, clamp or repaint);
  // then the restore event runs at once.
  void LoadState(YXMLItem& item) override;

  // (queue, edit, 0): Enter in a single-line edit.
  YEvent<YControlArgs> EnterPressed;

 protected:
  void OnTimerTick() override { OnCaretTimer(); }
  // The edit's key lines of help, for controls that build on it.
  static void AppendEditHelpLines(YXMLItem& item);

 private:
  void SetEditFlag(uint8_t flag, bool on) noexcept {
    editFlags_ = on ? static_cast<uint8_t>(editFlags_ | flag) : static_cast<uint8_t>(editFlags_ & ~flag);
  }
  bool IsWindowShown() const noexcept;
  YRect TextRect() { return GetTextRect(GetChildArea()); }
  // The font's line height, at least 1.
  int32_t LineHeight(const YFont* font) const noexcept;
  // Width of count units of text from first (0 without a font).
  static int32_t RangeWidth(const YFont* font, const YString& text, int32_t first, int32_t count);
  void LayoutWrapped(const YFont& font, int32_t width);
  void LayoutUnwrapped(const YFont* font);
  // A single-line edit's offset raised or lowered until the cursor is in area (painting).
  void ScrollToCursor(const YFont* font, const YString& shown, const YRect& area);

  // Input (YEditInput.cpp).
  void Collapse();
  void Extend();
  void RestartCaret();
  void StopCaret();
  // Shift extends, otherwise the selection collapses; then the cursor is scrolled into view.
  int32_t Moved(const YInputEvent& event);
  int32_t HandleKeyDown(YInputEvent& event);
  int32_t HandleKeyUp(YInputEvent& event);
  int32_t HandleDelete(YInputEvent& event, bool backwards);
  int32_t MoveHorizontally(YInputEvent& event, bool left);
  // The same column on line target (multi-line).
  void MoveToLine(int32_t line, int32_t target);
  void SelectWordAt(YPoint point);
  void PostChange();
  // Removes count units at first, clipped to the text.
  void RemoveUnits(int32_t first, int32_t count);

  std::vector<YLine> lines_;
  int32_t cursor_ = 0;
  int32_t horizontalOffset_ = 0;
  int32_t topLine_ = 0;
  int32_t visibleLines_ = 1;
  int32_t widestLine_ = 0;
  bool caretShown_ = false;
  YString text_;
  int32_t selectionAnchor_ = 0;
  int32_t selectionEnd_ = -1;
  YScrollBar* verticalBar_ = nullptr;    // children: the control tree owns them
  YScrollBar* horizontalBar_ = nullptr;
  int32_t maxLength_ = kNoMaximumLength;
  const YCharacterFilter* filter_;
  char16_t maskChar_ = 0;
  std::shared_ptr<YAlphaMask> keyboardIcon_;  // shared with the button's caption
  int32_t rows_ = 1;
  YButton* keyboardButton_ = nullptr;  // a child
  int32_t textColor_ = 0;
  uint8_t editFlags_ = kWrapLines | kClipboardAllowed;
  std::unique_ptr<YPopupMenu> contextMenu_;
  std::unique_ptr<YVirtualKeyboard> keyboardPopup_;
  YEdit* popupEdit_ = nullptr;  // a child of the popup
  bool textChanged_ = false;
};
