/*
 * Gives list controls their scroll bar and works out the row height and minimum size. Both
 * constructors attach the bar, so it exists before a subclass's constructor body runs.
 * ReadProperties only stores the requested height; UpdateItemHeight has to run afterwards to turn
 * it into the item height, which GetMinimumContentSize then multiplies by the minimum row count.
 */
#include "gui/controls/lists/YListControl.h"

#include <algorithm>
#include <climits>

#include "core/font/YFont.h"
#include "core/settings/YXMLItem.h"
#include "gui/controls/lists/YScrollBar.h"
#include "gui/layout/YSideLayout.h"
#include "gui/style/YStyle.h"

YListControl::YListControl(YControl* parent, const YString& name) : YControl(parent, name) { AttachScrollBar(); }

YListControl::YListControl(YControlOperations& operations) : YControl(operations) { AttachScrollBar(); }

void YListControl::AttachScrollBar() {
  // Children and layouts belong to the control part: a throw below leaves them to its destructor.
  scrollBar_ = new YScrollBar(this, YString("VScrollBar"), 2, 0, 100, 0, 10);
  auto* side = new YSideLayout(*this, YSideLayout::kRight);
  side->AddControlNoSpace(*scrollBar_);
}

YListControl::~YListControl() = default;

void YListControl::SetItemChecks(bool on) noexcept {
  listFlags_ = on ? static_cast<uint8_t>(listFlags_ | kItemChecks) : static_cast<uint8_t>(listFlags_ & ~kItemChecks);
}

void YListControl::UpdateItemHeight() {
  const YFont* font = GetFont();
  // Without a font or face the line height counts as 0, and the other two heights decide.
  const int32_t line = font != nullptr && font->GetFace() != nullptr ? font->GetFace()->lineHeight : 0;
  YStyle& style = GetLayoutStyle();
  const int32_t requested =
      (listFlags_ & kDevicePixelHeight) != 0 ? requestedItemHeight_ : style.ScaleY(requestedItemHeight_);
  // The largest wins: a line of 17, no requested height and a scaled metric of 20 give 20.
  itemHeight_ = std::max({line, requested, style.ScaleY(style.GetMetric(kMetricDefaultTreeItemHeight))});
  checkBoxSize_ = style.ScaleX(style.GetMetric(kMetricTreeItemCheckBoxSize));
}

void YListControl::GetMinimumContentSize(YSize& minimum, YSize& preferred) {
  const int64_t height = int64_t{minimumVisibleRows_} * std::max(itemHeight_, 0);
  minimum = {0, static_cast<int32_t>(std::min<int64_t>(height, INT32_MAX))};
  preferred = minimum;
}

void YListControl::ReadProperties(YXMLItem& element) {
  YControl::ReadProperties(element);
  static const YHashedName kItemChecksKey(YString::FromStaticText("itemchecks"));
  static const YHashedName kItemHeightKey(YString::FromStaticText("itemheight"));
  static const YHashedName kMinimumRowsKey(YString::FromStaticText("minvisiblerows"));
  // GetAttribute takes no key and reads what the HasAttribute before it found, so each pair must
  // stay together.
  if (element.HasAttribute(kItemChecksKey)) SetItemChecks(element.GetAttribute().ToBool());
  if (element.HasAttribute(kItemHeightKey)) requestedItemHeight_ = element.GetAttribute().ToInt32();
  // Clamped as the grid's column count is: fewer than no rows would give a negative minimum height.
  if (element.HasAttribute(kMinimumRowsKey)) SetMinimumVisibleRows(element.GetAttribute().ToInt32());
}
