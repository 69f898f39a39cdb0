// MeasureItemCaption: the measure that list rows (and the preset tree's items) take from their
// caption alone. YCaptionListItem: a row showing a caption shared with whoever made it, found and
// ordered by the caption's text (accents folded, ASCII case ignored).
//
//   auto* row = new YCaptionListItem(YCaptionRef(YString("Warm Bass"), 24));
//   rows->Add(row);                                    // the list box keeps its selection by the text
//   const int32_t height = MeasureItemCaption(caption, *list, 120);   // height at 120 pixels
//
// GUI thread only.
#pragma once

#include <cstdint>
#include <utility>

#include "core/text/YString.h"
#include "gui/controls/captions/YCaptionRef.h"
#include "gui/controls/lists/YListItem.h"

class YControl;

// With a width above 0 the caption's height at that width, else its natural width; 0 for a null
// caption. Measured with control's measuring drawer (its window's, else one bound to its style).
int32_t MeasureItemCaption(const YCaptionRef& caption, YControl& control, int32_t width);
// The same for the caption row shows in list.
int32_t MeasureItemCaption(YListItem& row, YListBox& list, int32_t width);

class YCaptionListItem : public YListItem {
 public:
  // A row of caption (shared: a new reference, no copy).
  explicit YCaptionListItem(YCaptionRef caption) noexcept : caption_(std::move(caption)) {}

  // Measured at width by MeasureItemCaption.
  int32_t Measure(YListBox& list, int32_t width, uint32_t state) override;
  // A new reference to the shared caption.
  YCaptionRef GetCaption(YListBox& list, uint32_t state) override;
  // The list box stores and finds the row by its text.
  bool HasIds() const override { return true; }
  YString GetId() const override { return GetText(); }

  // The caption's text (empty for a null caption).
  YString GetText() const;
  // The texts compared over their whole length, accents folded and ASCII case ignored: 0 when
  // equal, negative when this row's text sorts first.
  int32_t Compare(const YCaptionListItem& other) const;
  int32_t CompareText(const YString& text) const;

  const YCaptionRef& GetSharedCaption() const noexcept { return caption_; }
  void SetSharedCaption(YCaptionRef caption) noexcept { caption_ = std::move(caption); }

 private:
  YCaptionRef caption_;
};
