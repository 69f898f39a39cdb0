// The edit's painting (text, selection and caret; a single-line edit scrolls to the cursor here),
// its help and its saved state.
#include <algorithm>

#include "core/font/YFont.h"
#include "core/settings/YXMLItem.h"
#include "gui/controls/text/YEdit.h"
#include "gui/drawers/base/YDrawer.h"
#include "gui/drawers/base/YLineStyle.h"

namespace {

// Text layout bits: centred horizontally, centred vertically, one line.
constexpr uint8_t kEditAlignCenter = 0x01;
constexpr uint8_t kEditAlignVCenter = 0x08;
constexpr uint8_t kEditAlignSingleLine = 0x10;
// Inverting keeps the selection and the caret visible on any background, and on each other.
constexpr YColor kEditInvertColour = 0xFFFFFFFF;

void InvertCaret(YDrawer& drawer, int32_t x, int32_t top, int32_t bottom) {
  drawer.Line({x, top}, {x, bottom}, YLineStyle{kEditInvertColour, 1, kDrawInvert});
}

}  // namespace

void YEdit::ScrollToCursor(const YFont* font, const YString& shown, const YRect& area) {
  const int32_t length = shown.Length();
  const int64_t room = int64_t{area.right} - area.left;
  const int32_t cursor = std::clamp(cursor_, 0, length);
  int32_t offset = horizontalOffset_;
  if (RangeWidth(font, shown, 0, length) < room) {
    offset = 0;
  } else if (cursor < offset) {
    offset = cursor;
  } else if (offset < length) {
    // Each step drops one unit's advance: the whole scroll stays linear in the text.
    int64_t width = RangeWidth(font, shown, offset, cursor - offset);
    while (width > room && offset < length) {
      width = offset < cursor && font != nullptr ? width - font->GetAdvance(shown[offset]) : 0;
      ++offset;
    }
  }
  if (offset == horizontalOffset_) return;
  horizontalOffset_ = offset;
  UpdateScrollBars();
}

void YEdit::PaintContent(YDrawer& drawer) {
  const YString shown = GetDisplayText();
  if (shown.IsEmpty() && selectionEnd_ != -1) {
    selectionEnd_ = -1;
    selectionAnchor_ = cursor_;
    InvalidateSelf();
  }
  const YFont* font = drawer.GetFont(GetFontNumber());
  YColor colour = 0;
  drawer.GetColor(colour, textColor_);
  const YRect area = TextRect();
  int32_t first = 0, last = 0;
  GetSelectionRange(first, last);
  const YRect saved = drawer.GetClipRect();
  const YRect visible = Intersect(saved, area);
  if (visible.IsEmpty()) return;
  drawer.SetClipRect(visible);
  const bool caret = caretShown_ && !IsReadOnly();
  const uint8_t centre = CentersText() ? kEditAlignCenter : 0;
  if (!IsMultiLine()) {
    ScrollToCursor(font, shown, area);
    const int32_t o = horizontalOffset_;
    YRect box = area;
    YDrawer::AlignedTextOut(drawer, font, box, shown.Substring(o, shown.Length() - o),
                            static_cast<uint8_t>(centre | kEditAlignVCenter | kEditAlignSingleLine), colour, kDrawAlphaBlend);
    if (selectionEnd_ >= 0) {
      const int32_t s = std::max(0, first - o), e = std::max(0, last - o);
      const int32_t left = area.left + RangeWidth(font, shown, o, s);
      drawer.FillRectangle({left, area.top, left + RangeWidth(font, shown, o + s, e - s + 1) - 1, area.bottom},
                           kEditInvertColour, kDrawInvert);
    }
    if (caret) InvertCaret(drawer, area.left + RangeWidth(font, shown, o, cursor_ - o), area.top, area.bottom);
  } else {
    const int32_t height = LineHeight(font);
    const int32_t x0 = area.left - horizontalOffset_;
    const int32_t cursorLine = caret ? GetCursorLine() : -1;
    const int32_t count = static_cast<int32_t>(lines_.size());
    // Lines below the rectangle would only be cut by the clip.
    int64_t y = area.top;
    for (int32_t i = std::max(topLine_, 0); i < count && y <= area.bottom; ++i, y += height) {
      const YLine& line = lines_[static_cast<size_t>(i)];
      const int32_t top = static_cast<int32_t>(y);
      YRect box{x0, top, area.right, area.bottom};
      YDrawer::AlignedTextOut(drawer, font, box, shown.Substring(line.first, line.length),
                              static_cast<uint8_t>(centre | kEditAlignSingleLine), colour, kDrawAlphaBlend);
      if (selectionEnd_ >= 0) {
        const int32_t a = std::max(0, first - line.first), b = std::min(last - line.first, line.length - 1);
        if (a <= b) {
          const int32_t left = x0 + RangeWidth(font, shown, line.first, a);
          drawer.FillRectangle({left, top, left + RangeWidth(font, shown, line.first + a, b - a + 1) - 1, top + height - 1},
                               kEditInvertColour, kDrawInvert);
        }
      }
      if (i == cursorLine)
        InvertCaret(drawer, x0 + RangeWidth(font, shown, line.first, cursor_ - line.first), top, top + height - 1);
    }
  }
  drawer.SetClipRect(saved);
}

void YEdit::GetHelp(YXMLItem& item) {
  YControl::GetHelp(item);
  item.SetAttribute(YHashedName(YString("controlname")), YVariant(YString("Edit")));
  item.SetAttribute(YHashedName(YString("control")),
                    YVariant(YString("Edit control provides a standard way to specify any kind of text or numeric "
                                     "string. It can have a limited length or a limited set of allowed characters.")));
  AppendEditHelpLines(item);
}

void YEdit::AppendEditHelpLines(YXMLItem& item) {
  const auto line = [&item](const char* text) { item.AppendSubitem(YString("controlitem")).SetValue(YVariant(YString(text))); };
  line("<control>Shift+arrows/Home/End</control> modifies selection.");
  line("<control>Ctrl+C</control> copies the selected text to the system clipboard.");
  line("<control>Ctrl+V</control> pastes text from the system clipboard replacing the selected text or inserting it "
       "at the current cursor position.");
  line("<control>Ctrl+A</control> selects the whole text.");
  line("<control>Ctrl+Tab</control> inserts a tabulation character. This combination is provided because the Tab key "
       "alone moves the keyboard focus to the next control.");
}

bool YEdit::SaveState(YXMLItem& item) {
  YControl::SaveState(item);
  // A password stays out of the settings.
  if (!ShowsMask()) item.SetAttribute(YHashedName(YString("text")), YVariant(text_));
  return true;
}

void YEdit::LoadState(YXMLItem& item) {
  YControl::LoadState(item);
  text_ = item.GetAttributeText(YHashedName(YString("text")), text_);
  Restored.ExecuteImmediately({nullptr, this, 0});
}
