// The edit's input: mouse, wheel, keys, typed characters, focus; the clipboard, the right-button
// menu and the caret.
#include <algorithm>
#include <cstring>
#include <string>

#include "core/containers/YBuffer.h"
#include "core/font/YFont.h"
#include "core/system/YClipboard.h"
#include "core/system/YException.h"
#include "core/system/YPrompts.h"
#include "core/text/YAccentFolding.h"
#include "core/text/YCharacterFilter.h"
#include "core/threads/YDeferredCallQueue.h"
#include "gui/controls/text/YEdit.h"
#include "gui/controls/menus/YMenuItem.h"
#include "gui/controls/menus/YPopupMenu.h"
#include "gui/controls/lists/YScrollBar.h"
#include "gui/controls/buttons/YButton.h"
#include "gui/controls/text/YVirtualKeyboard.h"
#include "gui/layout/YLayout.h"
#include "gui/system/YWindowsModule.h"

namespace {

// Virtual keys the edit handles.
constexpr int32_t kEditKeyBackspace = 8;
constexpr int32_t kEditKeyTab = 9;
constexpr int32_t kEditKeyEnter = 13;
constexpr int32_t kEditKeyEscape = 27;
constexpr int32_t kEditKeyPageUp = 33;
constexpr int32_t kEditKeyPageDown = 34;
constexpr int32_t kEditKeyEnd = 35;
constexpr int32_t kEditKeyHome = 36;
constexpr int32_t kEditKeyLeft = 37;
constexpr int32_t kEditKeyUp = 38;
constexpr int32_t kEditKeyRight = 39;
constexpr int32_t kEditKeyDown = 40;
constexpr int32_t kEditKeyDelete = 46;
constexpr int32_t kEditKeyA = 65;
constexpr int32_t kEditKeyC = 67;
constexpr int32_t kEditKeyV = 86;
constexpr int32_t kEditKeyF1 = 112;
// The keyboard popup's control type: a window's.
constexpr int32_t kWindowControlType = 2;

bool EditCtrl(const YInputEvent& event) noexcept { return (event.modifiers & kKeyModifierControl) != 0; }
bool EditShift(const YInputEvent& event) noexcept { return (event.modifiers & kKeyModifierShift) != 0; }

// Letters and digits after accent folding: what a double click selects.
bool IsEditWordUnit(char16_t unit) noexcept {
  // An accented letter counts through its base letter. Anything that folds outside the three
  // ranges ends a word, so in "file_name" the underscore separates two words.
  const char16_t c = FoldAccent(unit);
  return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

bool IsHighSurrogate(char16_t unit) noexcept { return unit >= 0xD800 && unit <= 0xDBFF; }

// Cuts text to at most count units, one less when the cut would keep the first half of a pair.
void CutAtCharacter(YString& text, int32_t count) {
  // A negative count is taken as 0 and empties the text.
  count = std::max(count, 0);
  if (text.Length() <= count) return;
  // With count 3 and a text of "ab" followed by a surrogate pair, text[2] is the pair's first
  // half, so count drops to 2 and "ab" remains.
  if (count > 0 && IsHighSurrogate(text[count - 1])) --count;
  text = text.Substring(0, count);
}

// What typing never enters: units below 32 other than tab, line feed and carriage return.
void DropControlUnits(YString& text) {
  YString kept;
  kept.Reserve(text.Length());
  bool dropped = false;
  for (int32_t i = 0; i < text.Length(); ++i) {
    const char16_t c = text[i];
    // Tab and line ends stay because the text area that calls this can hold several lines.
    if (c < 32 && c != u'\t' && c != u'\n' && c != u'\r') {
      dropped = true;
      continue;
    }
    kept.AppendChar(c);
  }
  if (dropped) text = std::move(kept);
}

}  // namespace

// Works unit for unit, so the length stays the same: "a\r\nb" becomes "a", two spaces and "b",
// still four units. The text is rebuilt only when something was replaced.
void ReplaceControlCharsBySpace(YString& text) {
  std::u16string units = text.ToU16();
  bool replaced = false;
  for (char16_t& c : units) {
    if (c >= 32) continue;
    c = u' ';
    replaced = true;
  }
  if (replaced) text = YString::FromUnits(units);
}

// ---- selection helpers ----

void YEdit::Collapse() {
  // Reads the cursor, so the cursor must already be at its new place. The anchor is left on it,
  // which is where a later Extend starts the selection.
  if (selectionEnd_ != -1) InvalidateSelf();
  selectionEnd_ = -1;
  selectionAnchor_ = cursor_;
}

// Only the end follows the cursor; the anchor stays where the last Collapse, insertion or
// selecting command put it. Like Collapse, it must run after the cursor has moved.
void YEdit::Extend() {
  if (selectionEnd_ == cursor_) return;
  selectionEnd_ = cursor_;
  InvalidateSelf();
}

int32_t YEdit::Moved(const YInputEvent& event) {
  if (EditShift(event))
    Extend();
  else
    Collapse();
  EnsureCursorVisible();
  return 1;
}

void YEdit::PostChange() { PostControlChangeEvent(*this); }

// Leaves the cursor, the selection and the line layout to the caller, and marks the text changed
// only when something was removed. The end is summed in 64 bits so that a large count cannot
// overflow: first 3 and count 10 in a text of 5 units removes units 3 and 4.
void YEdit::RemoveUnits(int32_t first, int32_t count) {
  const int32_t start = std::max(first, 0);
  const int32_t end = static_cast<int32_t>(std::min<int64_t>(int64_t{first} + count, text_.Length()));
  if (end <= start) return;
  text_.Remove(start, end - start);
  textChanged_ = true;
}

// ---- caret ----

void YEdit::RestartCaret() {
  // The caret shows at once, and stopping the timer before starting it gives it a full period
  // before the first toggle.
  caretShown_ = true;
  InvalidateSelf();
  Stop();
  Start(kCaretPeriodMs);
}

void YEdit::StopCaret() {
  caretShown_ = false;
  InvalidateSelf();
  Stop();
}

void YEdit::OnCaretTimer() {
  caretShown_ = !caretShown_;
  YRect area = GetChildArea();
  InvalidateRect(area);
  // The caret blinks also while nothing else repaints: the window paints it now.
  YControl* window = GetWindow();
  // Only a native window flagged as shown is told to paint at once; in other cases the tick just
  // marks the area as invalid.
  if (window->HasFlag(YControlFlag::NativeWindow) && window->HasFlag(YControlFlag::WindowShown)) window->UpdateWindowNow();
}

// ---- editing ----

void YEdit::InsertChar(char16_t unit) {
  // Takes unit as given: the filter and the maximum length are not consulted here. The selection
  // goes first, which puts the cursor at its start, where unit then goes in.
  DeleteSelection();
  // The cursor can lie beyond the text, since SetMaxLength cuts the text without moving it.
  const int32_t at = std::min(cursor_, text_.Length());
  if (at == text_.Length())
    text_.AppendChar(unit);
  else
    text_.Insert(at, YString::FromUnits(&unit, 1));
  textChanged_ = true;
  cursor_ = at + 1;
  selectionAnchor_ = cursor_;
  // The lines come before the scrolling, because the cursor's line is looked up in the layout that
  // the new unit has just made stale.
  LayoutLines();
  EnsureCursorVisible();
  InvalidateSelf();
  PostChange();
}

// Posts no change event; the callers do that once their whole edit is done. For anchor 2 and end 5
// the inclusive range is 2 to 4, so three units go and the cursor lands on 2. The cursor is set
// before Collapse, which copies it into the anchor.
void YEdit::DeleteSelection() {
  if (!HasSelection()) return;
  int32_t first = 0, last = 0;
  GetSelectionRange(first, last);
  RemoveUnits(first, last - first + 1);
  SetCursorPos(first);
  Collapse();
  LayoutLines();
}

void YEdit::CopyToClipboard() {
  // A masked text must not leave the edit in readable form, so a copy does nothing while the mask
  // shows.
  if (!HasSelection() || ShowsMask()) return;
  int32_t first = 0, last = 0;
  GetSelectionRange(first, last);
  const std::u16string units = text_.Substring(first, last - first + 1).ToU16();
  try {
    YBuffer block;
    // Room for the units and a terminating zero at two bytes each: three units take 8 bytes.
    // c_str() supplies that zero to the copy below.
    block.Resize(static_cast<int64_t>(units.size() + 1) * 2);
    std::memcpy(block.Data(), units.c_str(), (units.size() + 1) * 2);
    ClipboardSetText(kClipboardUnicodeText, std::move(block));
  } catch (const YException& e) {
    ShowErrorMessage(this, e.GetMessage());
  }
}

void YEdit::PasteFromClipboard() {
  YString pasted;
  try {
    YBuffer block;
    ClipboardGetText(kClipboardUnicodeText, block);
    // One unit beyond the most a paste takes tells whether the cut splits a pair.
    const size_t read = static_cast<size_t>(std::min<int64_t>(block.Size() / 2, kMaximumPaste + 1));
    std::u16string units(read, u'\0');
    if (read > 0) std::memcpy(units.data(), block.Data(), read * 2);
    // The text ends at the first zero unit. Without one, find answers npos and the minimum keeps
    // everything that was read.
    units.resize(std::min(units.find(u'\0'), read));
    pasted = YString::FromUnits(units);
  } catch (const YException& e) {
    ShowErrorMessage(this, e.GetMessage());
    // Leaving here, before the selection is deleted, keeps the text untouched when the clipboard
    // fails.
    return;
  }
  CutAtCharacter(pasted, kMaximumPaste);
  // Deleting before the room is measured lets the replaced units make space: with a maximum of 10,
  // a full text and 4 units selected, 4 units can be pasted.
  DeleteSelection();
  if (text_.Length() >= maxLength_) return;
  if (IsMultiLine())
    DropControlUnits(pasted);
  else
    ReplaceControlCharsBySpace(pasted);
  // The filter runs after the control units are dealt with, so it sees the spaces that replaced
  // them, and before the final cut, so units it rejects use up none of the remaining room.
  pasted.Filter(*filter_);
  CutAtCharacter(pasted, maxLength_ - text_.Length());
  const int32_t at = std::min(cursor_, text_.Length());
  text_.Insert(at, pasted);
  textChanged_ = true;
  // Must follow the insertion, because SetCursorPos clamps to the current text length.
  SetCursorPos(at + pasted.Length());
  selectionAnchor_ = cursor_;
  LayoutLines();
  EnsureCursorVisible();
  InvalidateSelf();
  PostChange();
}

// ---- context menu ----

void YEdit::OpenContextMenu() {
  const bool clipboard = IsClipboardAllowed();
  // Masked text cannot be copied, so a selection in it enables neither Copy nor Cut.
  const bool selectable = HasSelection() && !ShowsMask();
  const bool editable = !IsReadOnly();
  // present decides whether a row appears at all, enabled whether it can be chosen. A read-only
  // edit therefore gets just Copy and Select all.
  const struct {
    const char* text;
    int32_t icon;
    int32_t command;
    bool present, enabled;
  } rows[] = {{"Copy", 63, kCommandCopy, true, clipboard && selectable},
              {"Paste", 64, kCommandPaste, editable, clipboard},
              {"Cut", 13, kCommandCut, editable, selectable},
              {"Clear", 50, kCommandClear, editable, !text_.IsEmpty()},
              {"Select all", 49, kCommandSelectAll, true, true}};
  // The previous menu goes first: one menu of the edit's is open at a time.
  contextMenu_.reset();
  auto menu = std::make_unique<YPopupMenu>(*this, YString("EditMenu"));
  for (const auto& row : rows) {
    if (!row.present) continue;
    auto item = std::make_unique<YMenuItem>();
    item->InitFromText(YString::FromStaticText(row.text), row.icon, row.command, false);
    item->SetEnabled(row.enabled);
    menu->AppendItem(item.get());
    // Released only after AppendItem has returned, so an exception in it still frees the item;
    // from here on the menu is responsible for it.
    item.release();
  }
  menu->Closed.AddCallback(this, &YEdit::OnContextMenuCommand);
  // Stored before it opens, because the close handler reads the chosen value through this member.
  contextMenu_ = std::move(menu);
  contextMenu_->Open();
}

void YEdit::OnContextMenuCommand(const YControlArgs&) {
  if (contextMenu_ != nullptr) RunContextCommand(contextMenu_->GetChosenValue());
}

void YEdit::RunContextCommand(int64_t command) {
  switch (command) {
    case kCommandCopy:
      CopyToClipboard();
      return;
    case kCommandPaste:
      PasteFromClipboard();
      return;
    case kCommandCut:
      // The copy reads the selection, so it has to come before the deletion.
      CopyToClipboard();
      DeleteSelection();
      Collapse();
      InvalidateSelf();
      PostChange();
      return;
    case kCommandClear:
      // SetText fires no event, hence the explicit post below.
      SetText(YString());
      InvalidateSelf();
      PostChange();
      return;
    case kCommandSelectAll:
      // The end is stored as the largest index instead of the text length; GetSelectionRange
      // lowers it to the last unit when the selection is used. The cursor stays where it is,
      // whereas Ctrl+A moves it to the end of the text.
      if (selectionAnchor_ != 0 || selectionEnd_ != kNoMaximumLength) {
        selectionAnchor_ = 0;
        selectionEnd_ = kNoMaximumLength;
        InvalidateSelf();
      }
      InvalidateSelf();
      return;
    default:
      return;
  }
}

// ---- on-screen keyboard ----

void YEdit::OpenKeyboard(const YControlClickArgs&) {
  // The previous popup goes first: an edit has one keyboard at a time.
  popupEdit_ = nullptr;
  // popupEdit_ is a child of this popup and dies with it, so it is cleared first; a close event
  // arriving during the deletion then finds null and copies nothing back.
  keyboardPopup_.reset();
  YWindowsModule* module = GetModule();
  YControl* root = module != nullptr && module->HasRootControl() ? &module->GetRootControl() : nullptr;
  auto keyboard = std::make_unique<YVirtualKeyboard>(root, YString("Keyboard"), filter_, IsMultiLine());
  keyboard->SetControlType(kWindowControlType);
  // Owned by the keyboard as its child. The false gives the copy no "Key" button, so it cannot
  // open a further keyboard.
  auto* edit = new YEdit(keyboard.get(), YString("Edit"), text_, false);
  CopySettingsTo(*edit);
  // A multi-line copy takes the height the keys leave; a single line keeps its own.
  edit->SetLayoutRatio({edit->GetLayoutRatio().width, IsMultiLine() ? 100 : 0});
  keyboard->GetContentLayout()->AddControlNoSpace(*edit);
  keyboard->SetTargetEdit(edit);
  auto* close = new YButton(keyboard.get(), YString("Close"), YStandardButton::Close);
  close->SetFlag(YControlFlag::TabStop, false);
  keyboard->GetBottomLayout()->AddControl(*close);
  // Made in code, the popup's parts measure themselves only when asked: the keyboard's do.
  for (YControl* part : {static_cast<YControl*>(edit), static_cast<YControl*>(close)}) {
    part->SizeFromContent();
  }
  if (root != nullptr && keyboard->GetWindowSystem() != nullptr)
    keyboard->InitWindow(this, YString("Keyboard"), false, {}, {}, false);
  keyboard->SetCaptionType(0);
  keyboard->SetFlag(YControlFlag::AutoSaveState, false);
  // Clicking back into the edit's window ends the popup as its "Close" button does.
  keyboard->SetFlag(YControlFlag::CloseOnDeactivate, true);
  keyboard->InvalidateSelf();
  keyboard->ShowAsPopup(*this, true);
  keyboard->Closed.AddCallback(this, &YEdit::OnKeyboardClosed);
  // Until here the local pointer owns the popup, so an exception while building it deletes it and
  // leaves both members null. They are set before the popup gets the focus and opens, since
  // OnKeyboardClosed depends on popupEdit_.
  keyboardPopup_ = std::move(keyboard);
  popupEdit_ = edit;
  edit->SetFocus();
  keyboardPopup_->Open();
}

void YEdit::OnKeyboardClosed(const YControlArgs&) {
  if (popupEdit_ == nullptr) return;
  // The same copy as in OpenKeyboard, in the other direction. The popup is not deleted here,
  // inside its own close event; it stays until the next OpenKeyboard or the end of this edit.
  popupEdit_->CopySettingsTo(*this);
  PostChange();
  EnterPressed.PostPendingEvent(&GetDeferredCallQueue(), {nullptr, this, 0});
}

// Independent of the popup: keyboardPopup_ and popupEdit_ stay as they are, and no close handler
// is attached, because the keys type straight into this edit.
YVirtualKeyboard* YEdit::CreateKeyboard(YControl* parent) {
  auto* keyboard = new YVirtualKeyboard(parent, YString("Keyboard"), filter_, IsMultiLine());
  keyboard->SetTargetEdit(this);
  return keyboard;
}

// ---- input ----

void YEdit::SelectWordAt(YPoint point) {
  // The selection grows from the clicked index in both directions while the cursor stays there. In
  // "size 120px" a double click at index 6 gives anchor 5 and end 10, selecting "120px".
  SetCursorPos(PositionFromPoint(point));
  int32_t anchor = cursor_;
  int32_t end = cursor_;
  while (anchor > 0 && IsEditWordUnit(text_[anchor - 1])) --anchor;
  while (end < text_.Length() && IsEditWordUnit(text_[end])) ++end;
  selectionAnchor_ = anchor;
  selectionEnd_ = end;
  EnsureCursorVisible();
  InvalidateSelf();
}

int32_t YEdit::HandleEvent(YInputEvent& event) {
  const YPoint origin = GetWindowOrigin();
  // Events carry window coordinates; PositionFromPoint expects the control's own.
  const YPoint point{event.x - origin.x, event.y - origin.y};
  switch (event.kind) {
    case YInputEvent::kLeftPress:
      RestartCaret();
      SetCursorPos(PositionFromPoint(point));
      // The cursor is already at the click, so Shift stretches the selection from the old anchor
      // to it, and a plain press drops the selection and anchors there for a drag.
      return Moved(event);
    case YInputEvent::kRightPress:
      // Claimed without touching cursor or selection, so the menu that opens on release acts on
      // what was selected before.
      return 1;
    case YInputEvent::kRightRelease:
      OpenContextMenu();
      return 1;
    case YInputEvent::kLeftDoubleClick:
      SelectWordAt(point);
      return 1;
    case YInputEvent::kMove:
      // Only a move with the button held selects; the press left the anchor at its starting point.
      if (!HasFlag(YControlFlag::MousePressed)) return YControl::HandleEvent(event);
      SetCursorPos(PositionFromPoint(point));
      Extend();
      EnsureCursorVisible();
      return 1;
    case YInputEvent::kWheel:
      if (!IsMultiLine() || (event.modifiers & (kKeyModifierControl | kKeyModifierAlt | kKeyModifierShift)) != 0)
        return YControl::HandleEvent(event);
      // The bar scrolls itself, and its change event brings the top line along through
      // OnScrollBarChanged.
      return verticalBar_->HandleEvent(event);
    case YInputEvent::kFocusGained:
      RestartCaret();
      return YControl::HandleEvent(event);
    case YInputEvent::kFocusLost:
      StopCaret();
      return YControl::HandleEvent(event);
    case YInputEvent::kKeyDown:
      return HandleKeyDown(event);
    case YInputEvent::kKeyUp:
      return HandleKeyUp(event);
    case YInputEvent::kCharacter: {
      const char16_t c = event.character;
      // Units up to 31 are ignored here because tabs and line feeds enter through HandleKeyDown. A
      // refused character is still answered with 1, so it does not go on to the base.
      if (!IsReadOnly() && c > 31 && text_.Length() < maxLength_ && filter_->Accept(&c)) InsertChar(c);
      return 1;
    }
    default:
      return YControl::HandleEvent(event);
  }
}

int32_t YEdit::HandleDelete(YInputEvent& event, bool backwards) {
  if (IsReadOnly()) return YControl::HandleEvent(event);
  if (HasSelection()) {
    DeleteSelection();
  } else if (backwards && cursor_ > 0) {
    // The cursor steps back first and the unit now under it goes: in "abc" with the cursor at 2,
    // it becomes 1 and "b" is removed.
    cursor_ = std::min(cursor_, text_.Length()) - 1;
    RemoveUnits(cursor_, 1);
  } else if (!backwards && cursor_ < text_.Length()) {
    RemoveUnits(cursor_, 1);
  }
  Collapse();
  LayoutLines();
  EnsureCursorVisible();
  InvalidateSelf();
  // Runs on every path that gets here, also for Backspace at index 0, where nothing was removed.
  PostChange();
  return 1;
}

int32_t YEdit::MoveHorizontally(YInputEvent& event, bool left) {
  const int32_t length = text_.Length();
  int64_t target = 0;
  if (!EditCtrl(event)) {
    target = int64_t{cursor_} + (left ? -1 : 1);
  } else if (left) {
    // Looks two units back, so that from a word's start the separator before it is stepped over.
    // In "one two", 7 leads to 4, the start of "two", and 4 leads to 0.
    int32_t i = cursor_;
    while (i >= 2 && text_[i - 2] > 32) --i;
    target = i < 2 ? 0 : i - 1;
  } else {
    // Stops on the separator after a word, not on the next word's start: in "one two", 0 leads to
    // 3 and 3 leads to 7.
    int32_t i = cursor_ + 1;
    while (i < length && text_[i] > 32) ++i;
    target = std::max(i, cursor_ + 1);
  }
  // A step from either end gives -1 or length + 1, which is brought back into the text here.
  SetCursorPos(static_cast<int32_t>(std::clamp<int64_t>(target, 0, length)));
  if (EditShift(event)) {
    Extend();
  } else if (HasSelection()) {
    // Without Shift, an arrow leaves a selection at its edge instead of taking a step: for 2 to 5,
    // Left goes to 2 and Right to 5. After the menu's Select all the larger end is far beyond the
    // text, and SetCursorPos clamps it. Collapse has to wait, as it overwrites both ends.
    SetCursorPos(left ? std::min(selectionAnchor_, selectionEnd_) : std::max(selectionAnchor_, selectionEnd_));
    Collapse();
  }
  EnsureCursorVisible();
  return 1;
}

void YEdit::MoveToLine(int32_t line, int32_t target) {
  const YFont* font = GetFont();
  const YLine& from = lines_[line];
  const YLine& to = lines_[target];
  // The column is a pixel distance from the line's start, so it holds up in proportional fonts. It
  // is measured anew from the cursor on each move: after passing through a short line, the cursor
  // continues from that line's column. Both line indexes must be valid.
  const int32_t x = RangeWidth(font, text_, from.first, cursor_ - from.first);
  int32_t width = 0;
  const int32_t k = font != nullptr ? font->FitCharacters(text_.Substring(to.first, to.length), x, width) : 0;
  SetCursorPos(to.first + k);
}

int32_t YEdit::HandleKeyDown(YInputEvent& event) {
  const int32_t count = static_cast<int32_t>(lines_.size());
  // This is -1 when there are no lines, so each use of it as an index below is guarded.
  const int32_t line = GetCursorLine();
  switch (event.keyCode) {
    case kEditKeyBackspace:
      return HandleDelete(event, true);
    case kEditKeyDelete:
      return HandleDelete(event, false);
    case kEditKeyTab:
      // A plain Tab is left to the base; Ctrl+Tab enters a tab character.
      if (IsReadOnly() || !EditCtrl(event)) return YControl::HandleEvent(event);
      InsertChar(u'\t');
      return 1;
    case kEditKeyEnter:
      if (IsReadOnly()) return YControl::HandleEvent(event);
      if (IsMultiLine()) {
        InsertChar(u'\n');
        return 1;
      }
      if (EnterPressed.PostPendingEvent(&GetDeferredCallQueue(), {nullptr, this, 0})) return 1;
      return YControl::HandleEvent(event);
    case kEditKeyEscape:
      return YControl::HandleEvent(event);
    case kEditKeyPageUp:
    case kEditKeyPageDown:
    case kEditKeyUp:
    case kEditKeyDown: {
      if (!IsMultiLine() || line < 0) return YControl::HandleEvent(event);
      const bool up = event.keyCode == kEditKeyPageUp || event.keyCode == kEditKeyUp;
      // On the first or last line the key is claimed but changes nothing, not even the selection.
      if (up ? line == 0 : line == count - 1) return 1;
      const bool page = event.keyCode == kEditKeyPageUp || event.keyCode == kEditKeyPageDown;
      const int32_t step = page ? visibleLines_ : 1;
      const int32_t target = up ? std::max(0, line - step) : static_cast<int32_t>(std::min<int64_t>(count - 1, int64_t{line} + step));
      MoveToLine(line, target);
      return Moved(event);
    }
    case kEditKeyEnd:
      // A line's length leaves out its newline, so End stops in front of it: first 4 and length 3
      // give 7.
      SetCursorPos(IsMultiLine() && line >= 0 ? lines_[line].first + lines_[line].length : text_.Length());
      return Moved(event);
    case kEditKeyHome:
      SetCursorPos(IsMultiLine() && line >= 0 ? lines_[line].first : 0);
      return Moved(event);
    case kEditKeyLeft:
      return MoveHorizontally(event, true);
    case kEditKeyRight:
      return MoveHorizontally(event, false);
    case kEditKeyA:
      if (EditCtrl(event)) {
        selectionAnchor_ = 0;
        SetCursorPos(text_.Length());
        Extend();
        // Extend does not repaint when the end is already at the text length, yet the anchor may
        // have moved, as when 3 to 10 grows to 0 to 10.
        InvalidateSelf();
      }
      return 1;
    case kEditKeyC:
      if (EditCtrl(event) && IsClipboardAllowed()) CopyToClipboard();
      return 1;
    case kEditKeyV:
      if (!IsReadOnly() && IsClipboardAllowed() && EditCtrl(event)) PasteFromClipboard();
      return 1;
    default:
      // An editable edit claims the remaining keys, since what they type arrives separately as a
      // character event; a read-only one passes them on.
      return IsReadOnly() ? YControl::HandleEvent(event) : 1;
  }
}

int32_t YEdit::HandleKeyUp(YInputEvent& event) {
  if (IsReadOnly()) return YControl::HandleEvent(event);
  switch (event.keyCode) {
    case kEditKeyEnter:
      // Claimed when a listener may exist, so the release of an Enter this edit acted on does not
      // reach the base as well.
      return IsMultiLine() || !EnterPressed.IsCertainlyUnheard() ? 1 : YControl::HandleEvent(event);
    case kEditKeyEscape:
      return YControl::HandleEvent(event);
    case kEditKeyUp:
    case kEditKeyDown:
      return IsMultiLine() ? 1 : YControl::HandleEvent(event);
    case kEditKeyF1:
      ShowHelpOf(*this, this);
      return 1;
    default:
      return 1;
  }
}
