#include "gui/controls/text/YEdit.h"

#include <algorithm>

#include "core/font/YFont.h"
#include "core/image/YAlphaMask.h"
#include "core/settings/YXMLItem.h"
#include "core/text/YCharacterFilter.h"
#include "gui/controls/buttons/YButton.h"
#include "gui/controls/captions/YCaptionRef.h"
#include "gui/controls/menus/YPopupMenu.h"
#include "gui/controls/lists/YScrollBar.h"
#include "gui/controls/text/YVirtualKeyboard.h"
#include "gui/layout/YSideLayout.h"

namespace {

// The "Key" button's picture: a 16 x 11 keyboard (three rows of keys and a space bar in a frame),
// a zlib-compressed mask stream.
constexpr uint8_t kKeyboardMask[] = {
    0x78, 0xDA, 0xF3, 0x75, 0x0C, 0xF6, 0x16, 0x60, 0x60, 0x60, 0xE0, 0x66, 0x40, 0x80, 0xFF, 0xE8, 0x80, 0x01, 0x05, 0x00, 0xF9,
    0xC8, 0x88, 0x01, 0x8B, 0x3C, 0x86, 0x1A, 0x52, 0xF5, 0x33, 0x20, 0x59, 0x8D, 0x29, 0x8F, 0x06, 0x00, 0x3B, 0x16, 0x52, 0xF6};
// The keyboard button's look: nothing behind its picture.
constexpr int32_t kNoBackgroundType = 1;
// The caption colour of the picture and its alignment (centred).
constexpr int32_t kKeyPictureColor = 1;
constexpr uint8_t kKeyPictureAlignment = 0;
// FitLine measures whole texts: lines are searched in growing chunks of the rest, so laying out a
// long text costs its length, not its length times its lines.
constexpr int32_t kFirstWrapChunk = 256;

bool EqualsIgnoringCase(const YString& a, const char* b) {
  const YString other = YString::FromStaticText(b);
  return a.Length() == other.Length() && a.CompareRangeNoCase(0, other, 0, a.Length()) == 0;
}

// The units of one line fitting width at p, as FitLine counts them on the whole rest.
int32_t WrapLengthAt(const YFont& font, const YString& text, int32_t p, int32_t width) {
  const int32_t rest = text.Length() - p;
  int32_t chunk = std::min(rest, kFirstWrapChunk);
  for (;;) {
    int32_t lineWidth = 0;
    const int32_t n = font.FitLine(text.Substring(p, chunk), width, lineWidth);
    // Stopped inside the chunk: the rest beyond it cannot change the answer.
    if (n < chunk || chunk == rest) return n;
    chunk = chunk > rest / 2 ? rest : chunk * 2;
  }
}

}  // namespace

YEdit::YEdit(YControl* parent, const YString& name, const YString& text, bool withKeyboardButton)
    : YControl(parent, name), text_(text), filter_(&YAnyCharacterFilter::Instance()) {
  SetControlType(kControlType);
  // Children and layouts belong to the control part: a throw below leaves them to its destructor.
  verticalBar_ = new YScrollBar(this, YString("VScrollBar"), 2, 0, 100, 0, 10);
  verticalBar_->Changed.AddCallback(this, &YEdit::OnScrollBarChanged);
  verticalBar_->SetVisible(false);
  (new YSideLayout(*this, YSideLayout::kRight))->AddControlNoSpace(*verticalBar_);
  horizontalBar_ = new YScrollBar(this, YString("HScrollBar"), YScrollBar::kHorizontal, 0, 100, 0, 10);
  horizontalBar_->Changed.AddCallback(this, &YEdit::OnScrollBarChanged);
  horizontalBar_->SetVisible(false);
  (new YSideLayout(*this, YSideLayout::kBottom))->AddControlNoSpace(*horizontalBar_);
  SetLayoutRatio({GetLayoutRatio().width, 0});
  if (!withKeyboardButton) return;
  keyboardIcon_ = std::make_shared<YAlphaMask>();
  keyboardIcon_->LoadFromMemory(kKeyboardMask, static_cast<int32_t>(sizeof(kKeyboardMask)), true);
  YCaptionRef picture = YCaptionRef::FromMask(keyboardIcon_.get(), kKeyPictureColor, kKeyPictureAlignment);
  picture.Edit().SetOwnedObject(keyboardIcon_);
  keyboardButton_ = new YButton(this, YString("Key"), picture, this, &YEdit::OpenKeyboard);
  keyboardButton_->SetControlType(kNoBackgroundType);
  keyboardButton_->SetFlag(YControlFlag::TabStop, false);
  (new YSideLayout(*this, YSideLayout::kRight))->AddControlNoSpace(*keyboardButton_);
}

YEdit::~YEdit() {
  // The caret's tick reads the edit: no tick may start once the edit begins to go.
  Stop();
  // The popup's close event reaches this edit: the popup goes while the edit is whole.
  popupEdit_ = nullptr;
  keyboardPopup_.reset();
  contextMenu_.reset();
}

bool YEdit::IsWindowShown() const noexcept { return GetWindow()->HasFlag(YControlFlag::WindowShown); }

// ---- text ----

void YEdit::SetText(const YString& text) {
  if (!text.Equals(text_)) {
    text_ = text;
    textChanged_ = true;
  }
  SetCursorPos(cursor_);
  LayoutLines();
  if (HasSelection()) InvalidateSelf();
  selectionEnd_ = -1;
  selectionAnchor_ = cursor_;
  InvalidateSelf();
}

YString YEdit::GetDisplayText() const {
  if (!ShowsMask()) return text_;
  YString shown;
  shown.Reserve(text_.Length());
  for (int32_t i = 0; i < text_.Length(); ++i) shown.AppendChar(maskChar_);
  return shown;
}

void YEdit::SetMaxLength(int32_t length) {
  if (length == maxLength_) return;
  maxLength_ = length;
  if (text_.Length() <= std::max(length, 0)) return;
  text_ = text_.Substring(0, std::max(length, 0));
  textChanged_ = true;
  // The lines must not point past the shortened text.
  LayoutLines();
  InvalidateSelf();
}

void YEdit::SetFilter(const YCharacterFilter& filter) {
  if (&filter == filter_) return;
  filter_ = &filter;
  Invalidate();
}

// ---- cursor and selection ----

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

void YEdit::GetSelectionRange(int32_t& first, int32_t& last) const noexcept {
  const int32_t lastIndex = text_.Length() - 1;
  first = std::min(std::min(selectionAnchor_, selectionEnd_), lastIndex);
  last = std::min(static_cast<int32_t>(std::max<int64_t>(selectionAnchor_, selectionEnd_) - 1), lastIndex);
}

// ---- flags ----

void YEdit::SetWrapLines(bool wrap) {
  if (wrap == WrapsLines()) return;
  SetEditFlag(kWrapLines, wrap);
  if (!IsWindowShown()) return;
  LayoutLines();
  InvalidateSelf();
}

void YEdit::SetReadOnly(bool readOnly) {
  SetEditFlag(kReadOnly, readOnly);
  if (keyboardButton_ != nullptr) keyboardButton_->SetVisible(!readOnly);
}

// ---- line layout ----

int32_t YEdit::LineHeight(const YFont* font) const noexcept {
  const int32_t height = font != nullptr && font->GetFace() != nullptr ? font->GetFace()->lineHeight : 0;
  return std::max(height, 1);
}

int32_t YEdit::RangeWidth(const YFont* font, const YString& text, int32_t first, int32_t count) {
  if (font == nullptr || count <= 0) return 0;
  return font->GetTextWidth(text.Substring(first, count));
}

void YEdit::LayoutLines() {
  lines_.clear();
  if (IsMultiLine()) {
    const YRect area = TextRect();
    const int64_t width = int64_t{area.right} - area.left + 1;
    if (width < 1) return;
    const YFont* font = GetFont();
    const int32_t height = LineHeight(font);
    if (WrapsLines() && font != nullptr)
      LayoutWrapped(*font, static_cast<int32_t>(width - 1));
    else
      LayoutUnwrapped(font);
    if (lines_.empty()) lines_.push_back({0, 0});
    topLine_ = std::max(std::min(topLine_, static_cast<int32_t>(lines_.size()) - 1), 0);
    visibleLines_ = static_cast<int32_t>(std::max<int64_t>(int64_t{area.bottom} - area.top + 1, 0) / height);
  }
  UpdateScrollBars();
}

void YEdit::LayoutWrapped(const YFont& font, int32_t width) {
  const int32_t length = text_.Length();
  int32_t p = 0;
  while (p < length) {
    // A unit wider than the line still takes a line of its own: the layout must advance.
    const int32_t n = std::max(WrapLengthAt(font, text_, p, width), 1);
    const bool newline = text_[p + n - 1] == u'\n';
    lines_.push_back({p, newline ? n - 1 : n});
    p += n;
    if (p >= length && newline) lines_.push_back({p, 0});
  }
}

void YEdit::LayoutUnwrapped(const YFont* font) {
  widestLine_ = 0;
  const int32_t length = text_.Length();
  int32_t first = 0;
  for (int32_t i = 0; i <= length; ++i) {
    if (i < length && text_[i] != u'\n') continue;
    lines_.push_back({first, i - first});
    widestLine_ = std::max(widestLine_, RangeWidth(font, text_, first, i - first));
    first = i + 1;
  }
}

namespace {

// Enabled, or shown for a bar that hides itself, exactly while there is something to scroll.
void ShowScrollActivity(YScrollBar& bar, bool active) {
  if ((bar.GetFlags() & YScrollBar::kHideWhenIdle) != 0)
    bar.SetVisible(active);
  else
    bar.SetEnabled(active);
}

}  // namespace

void YEdit::UpdateScrollBars() {
  if (!IsMultiLine()) {
    verticalBar_->SetVisible(false);
    horizontalBar_->SetVisible(false);
    return;
  }
  const YRect area = TextRect();
  horizontalBar_->SetVisible(!WrapsLines());
  if (!WrapsLines()) {
    const int32_t page = std::max(std::min<int64_t>(int64_t{widestLine_} + 1, int64_t{area.right} - area.left), int64_t{1});
    const int32_t position = std::max(std::min<int64_t>(horizontalOffset_, int64_t{widestLine_} + 1 - page), int64_t{0});
    horizontalBar_->StoreFields(0, widestLine_, position, page);
    ShowScrollActivity(*horizontalBar_, widestLine_ >= page);
    horizontalBar_->InvalidateSelf();
    horizontalOffset_ = position;
  }
  verticalBar_->SetVisible(true);
  const int32_t count = static_cast<int32_t>(lines_.size());
  const int32_t page = std::max(std::min(visibleLines_, count), 1);
  const int32_t position = std::max(std::min(topLine_, count - page), 0);
  verticalBar_->StoreFields(0, count - 1, position, page);
  ShowScrollActivity(*verticalBar_, page < count);
  verticalBar_->InvalidateSelf();
  topLine_ = position;
}

int32_t YEdit::GetCursorLine() const noexcept {
  // Lines start in rising text order: the last one starting at or before the cursor holds it,
  // unless the line above ends there too (a soft wrap), which then does.
  const auto after = std::upper_bound(lines_.begin(), lines_.end(), cursor_,
                                      [](int32_t cursor, const YLine& line) { return cursor < line.first; });
  int32_t i = static_cast<int32_t>(after - lines_.begin()) - 1;
  if (i < 0) return -1;
  if (i > 0 && int64_t{lines_[i - 1].first} + lines_[i - 1].length >= cursor_) return i - 1;
  const bool last = i == static_cast<int32_t>(lines_.size()) - 1;
  return last || cursor_ - lines_[i].first <= lines_[i].length ? i : -1;
}

void YEdit::EnsureCursorVisible() {
  if (!IsMultiLine()) return;
  const int32_t line = GetCursorLine();
  if (line < 0) return;
  if (line < topLine_ || line >= int64_t{topLine_} + visibleLines_) {
    topLine_ = line < topLine_ ? line : line - visibleLines_ + 1;
    UpdateScrollBars();
    InvalidateSelf();
  }
  if (WrapsLines()) return;
  const int32_t x = RangeWidth(GetFont(), text_, lines_[line].first, cursor_ - lines_[line].first);
  const YRect area = TextRect();
  const int64_t width = int64_t{area.right} - area.left + 1;
  int64_t offset = horizontalOffset_;
  if (x < offset)
    offset = std::max(x, 0);
  else if (x >= offset + width)
    offset = std::max<int64_t>(x - width + 1, 0);
  if (offset == horizontalOffset_) return;
  horizontalOffset_ = static_cast<int32_t>(offset);
  UpdateScrollBars();
}

int32_t YEdit::PositionFromPoint(YPoint point) {
  if (CentersText()) return cursor_;
  const YString shown = GetDisplayText();
  const YFont* font = GetFont();
  const YRect area = TextRect();
  int32_t width = 0;
  if (IsMultiLine()) {
    if (lines_.empty()) return 0;
    const int64_t height = LineHeight(font);
    const int64_t row = (int64_t{point.y} + height * topLine_ - area.top) / height;
    const YLine& line = lines_[static_cast<size_t>(std::clamp<int64_t>(row, 0, static_cast<int64_t>(lines_.size()) - 1))];
    const int64_t room = int64_t{point.x} + horizontalOffset_ - area.left;
    if (font == nullptr || room < 0) return line.first;
    const int32_t k = font->FitCharacters(shown.Substring(line.first, line.length),
                                          static_cast<int32_t>(std::min<int64_t>(room, INT32_MAX)), width);
    return line.first + std::max(k, 0);
  }
  int32_t first = horizontalOffset_;
  int64_t d = int64_t{point.x} - area.left;
  if (d >= 0) {
    if (font == nullptr) return first;
    return first + font->FitCharacters(shown.Substring(first, shown.Length() - first), static_cast<int32_t>(std::min<int64_t>(d, INT32_MAX)), width);
  }
  // Left of the text: step back over the units scrolled out until the point is reached.
  int32_t i = first - 1;
  for (;;) {
    i = first - 1;
    if (first <= 1) break;
    d += RangeWidth(font, shown, i, 1);
    if (d >= 0) break;
    first = i;
  }
  return i;
}

void YEdit::OnScrollBarChanged(const YControlArgs&) {
  topLine_ = verticalBar_->GetScrollPosition();
  horizontalOffset_ = horizontalBar_->GetScrollPosition();
  InvalidateSelf();
}

// ---- settings ----

void YEdit::CopySettingsTo(YEdit& other) {
  other.SetText(text_);
  other.SetFont(GetFontNumber());
  other.cursor_ = cursor_;
  other.selectionAnchor_ = selectionAnchor_;
  other.selectionEnd_ = selectionEnd_;
  other.maxLength_ = maxLength_;
  other.filter_ = filter_;
  other.maskChar_ = maskChar_;
  other.rows_ = rows_;
  other.SetMultiLine(IsMultiLine());
  other.SetWrapLines(WrapsLines());
  other.SetCenterText(CentersText());
  other.SetClipboardAllowed(IsClipboardAllowed());
  other.SetMinimumClientSize(GetMinimumClientSize());
}

void YEdit::ReadProperties(YXMLItem& element) {
  YControl::ReadProperties(element);
  static const YHashedName kWrapKey(YString::FromStaticText("wraplines"));
  static const YHashedName kReadOnlyKey(YString::FromStaticText("readonly"));
  static const YHashedName kMultiLineKey(YString::FromStaticText("multiline"));
  static const YHashedName kCenterKey(YString::FromStaticText("centertext"));
  static const YHashedName kMaxLengthKey(YString::FromStaticText("maxlength"));
  static const YHashedName kTextKey(YString::FromStaticText("text"));
  static const YHashedName kCursorKey(YString::FromStaticText("cursorpos"));
  static const YHashedName kMaskKey(YString::FromStaticText("showchar"));
  static const YHashedName kSelectionStartKey(YString::FromStaticText("selectionstart"));
  static const YHashedName kSelectionEndKey(YString::FromStaticText("selectionend"));
  static const YHashedName kFilterKey(YString::FromStaticText("filter"));
  if (element.HasAttribute(kWrapKey)) SetWrapLines(element.GetAttribute().ToBool());
  if (element.HasAttribute(kReadOnlyKey)) SetReadOnly(element.GetAttribute().ToBool());
  if (element.HasAttribute(kMultiLineKey)) SetMultiLine(element.GetAttribute().ToBool());
  if (element.HasAttribute(kCenterKey)) SetCenterText(element.GetAttribute().ToBool());
  if (element.HasAttribute(kMaxLengthKey)) SetMaxLength(element.GetAttribute().ToInt32());
  if (element.HasAttribute(kTextKey)) SetText(element.GetAttribute().ToString());
  if (element.HasAttribute(kCursorKey)) SetCursorPos(element.GetAttribute().ToInt32());
  if (element.HasAttribute(kMaskKey)) {
    const YString mask = element.GetAttribute().ToString();
    if (!mask.IsEmpty()) maskChar_ = mask[0];
  }
  int32_t anchor = selectionAnchor_;
  int32_t end = selectionEnd_;
  if (element.HasAttribute(kSelectionStartKey)) anchor = element.GetAttribute().ToInt32();
  if (element.HasAttribute(kSelectionEndKey)) end = element.GetAttribute().ToInt32();
  SetSelection(anchor, end);
  if (element.HasAttribute(kFilterKey)) {
    const YString name = element.GetAttribute().ToString();
    if (EqualsIgnoringCase(name, "int"))
      SetFilter(YIntegerFilter::Instance());
    else if (EqualsIgnoringCase(name, "float"))
      SetFilter(YDecimalFilter::Instance());
    else
      SetFilter(YAnyCharacterFilter::Instance());
  }
}

void YEdit::GetMinimumContentSize(YSize& minimum, YSize& preferred) {
  const YFont* font = GetFont();
  const int32_t line = font != nullptr && font->GetFace() != nullptr ? font->GetFace()->lineHeight : 0;
  const int32_t height = static_cast<int32_t>(std::clamp<int64_t>(int64_t{rows_} * line, 0, INT32_MAX));
  minimum.height = height;
  preferred.height = height;
}

void YEdit::UpdateAppearance() {
  YControl::UpdateAppearance();
  LayoutLines();
}

int32_t YEdit::GetCursorKind(YPoint, YStyleCursor*& cursor) {
  cursor = nullptr;
  return 3;
}
