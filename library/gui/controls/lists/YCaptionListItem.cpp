/*
 * Measures a list row by its caption and compares caption rows by their text. The row overload
 * fetches the caption for the row's present state and hands it to the caption overload, which
 * Measure also uses. The sign of the width argument decides whether a caller gets a height or a
 * width.
 */
#include "gui/controls/lists/YCaptionListItem.h"

#include <algorithm>
#include <utility>

#include "gui/controls/captions/YCaption.h"
#include "gui/controls/lists/YListBox.h"
#include "gui/drawers/base/YMeasuringDrawer.h"

int32_t MeasureItemCaption(const YCaptionRef& caption, YControl& control, int32_t width) {
  if (caption.IsNull()) return 0;
  YMeasuringDrawer measuring(control);
  if (width > 0) return caption.Get().GetHeightForWidth(caption, measuring.Get(), width, nullptr);
  int32_t w = 0, h = 0;
  caption.Get().GetSize(caption, measuring.Get(), w, h);
  return w;
}

int32_t MeasureItemCaption(YListItem& row, YListBox& list, int32_t width) {
  return MeasureItemCaption(row.GetCaption(list, row.GetRowState()), list, width);
}

// ---- YCaptionListItem ----

int32_t YCaptionListItem::Measure(YListBox& list, int32_t width, uint32_t) {
  return MeasureItemCaption(caption_, list, width);
}

YCaptionRef YCaptionListItem::GetCaption(YListBox&, uint32_t) { return caption_; }

YString YCaptionListItem::GetText() const { return caption_.IsNull() ? YString() : caption_.GetText(); }

int32_t YCaptionListItem::Compare(const YCaptionListItem& other) const { return CompareText(other.GetText()); }

int32_t YCaptionListItem::CompareText(const YString& text) const {
  const YString own = GetText();
  // The longer length is the limit, so "Bass" against "Bass 2" is compared over 6 characters, not
  // only the shared 4.
  return own.CompareRangeNoCase(0, text, 0, std::max(own.Length(), text.Length()));
}
