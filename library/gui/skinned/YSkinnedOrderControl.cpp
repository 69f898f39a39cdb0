/*
 * Reads a look from a layout element and paints the cells of a reorderable row or column. Whether
 * images_ holds anything after ReadLook decides the mode for everything that follows: gap, source
 * of the cells, and which of the two painters PaintCell picks. Painting gets both a position and
 * an item: the item selects colour, caption or frame, while the position is what the enabled state
 * is asked for.
 */
#include "gui/skinned/YSkinnedOrderControl.h"

#include <algorithm>
#include <vector>

#include "core/containers/YStringArray.h"
#include "core/image/YBitmap.h"
#include "core/image/YColorAdjustment.h"
#include "core/image/YImageEntry.h"
#include "core/settings/YStoreContext.h"
#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YException.h"
#include "core/text/YFormat.h"
#include "gui/drawers/base/YDrawer.h"
#include "gui/skinned/YSkinnedAttributes.h"
#include "model/multiparameters/YPermutation.h"

namespace {

// The cells' captions: one line, vertically centred (the text style places the text itself).
constexpr uint8_t kCellCaptionAlignment = 24;
// With fewer than two cells there is nothing to reorder.
constexpr int32_t kMinimumOrderItems = 2;

// A number of cells the permutation can order, else the reading's failure.
void CheckOrderItemCount(int32_t count) {
  if (count < kMinimumOrderItems || count > YPermutation::kMaxCount)
    throw YException(YString("Unusable number of items for order control."));
}

}  // namespace

YSkinnedOrderControl::YSkinnedOrderControl(YControl* parent, const YString& name, YParameterInterface* orderParameter)
    : YOrderControl(parent, name, orderParameter) {}

void YSkinnedOrderControl::ReadLook(const YXMLItem& element, YImageRegistry* registry) {
  const YString vertical = ReadTextAttribute(element, "vertical");
  // Only the first character counts: a missing value or one starting with 0 gives a row, other
  // text a column. The other order flags are carried over unchanged.
  const bool column = !vertical.IsEmpty() && vertical.At(0) != u'0';
  SetOrderFlags(column ? static_cast<uint8_t>(GetOrderFlags() | kVertical)
                       : static_cast<uint8_t>(GetOrderFlags() & ~kVertical));

  // Reading never writes the item.
  YXMLItem& item = const_cast<YXMLItem&>(element);
  const YPoint size = ScanIntPair(item.GetRequiredAttribute(YHashedName(YString("size"))).ToString());
  SetSize({size.x, size.y});

  disabledAlpha_ = ReadDisabledAlpha(element);
  backgroundAlpha_ = static_cast<uint8_t>(ReadIntAttribute(element, "bgalpha", kDefaultBackgroundAlpha));
  selectedBackgroundAlpha_ = static_cast<uint8_t>(ReadIntAttribute(element, "bgalphaselected", kDefaultBackgroundAlpha));
  // The base gets the opacities, and the fields keep a copy that PaintBox reads.
  SetBackgroundFactors(backgroundAlpha_, selectedBackgroundAlpha_);

  YColorAdjustment adjustment;
  // The adjustment has to be filled before the two loads below, which take it as an argument.
  adjustment.Store(YStoreContext{0, &item});
  const YString noFolder;
  LoadSkinImage(images_, ReadTextAttribute(element, "image"), registry, adjustment, noFolder);
  LoadSkinImage(disabledImages_, ReadTextAttribute(element, "imagedisabled"), registry, adjustment, noFolder);

  if (images_.Count() > 0) {
    // The frames meet edge to edge, as the strip draws them.
    SetGap(0);
  } else {
    SetGap(2);
    textStyle_.Load(element);
    cornerRadius_ = ReadIntAttribute(element, "round", 0);
  }

  // Cells that already exist end the reading here, so neither the permutation nor the order is
  // touched.
  if (GetCellCount() > 0) return;
  CreateCells(element);
  // The count is set after the cells exist and before the order is read back, so that the
  // parameter's order is applied to a permutation of the right size.
  GetPermutation().SetCount(GetCellCount());
  SyncFromParameter();
}

void YSkinnedOrderControl::CreateCells(const YXMLItem& element) {
  if (images_.Count() > 0) {
    // A count the permutation cannot hold would leave cells no position ever shows.
    const int32_t count = const_cast<YXMLItem&>(element).GetRequiredAttribute(YHashedName(YString("count"))).ToInt32();
    CheckOrderItemCount(count);
    // Captions "0", "1" and so on with colour 0 are placeholders: painting from the strip uses
    // neither, just the item's index.
    for (int32_t i = 0; i < count; ++i)
      AddCell(YCaptionRef(YFormat("{0}").AddInteger(i).GetResult(), kCellCaptionAlignment), YColor{0});
    return;
  }

  YString items = ReadTextAttribute(element, "items");
  // Line breaks are put in before the split, so "Low^Cut;EQ" makes two captions, the first on two
  // lines. Spaces break lines only on request, the caret does so regardless.
  if (ReadIntAttribute(element, "spaceisnewline", 0) != 0) items.ReplaceCharByText(u' ', YString("\n"));
  items.ReplaceCharByText(u'^', YString("\n"));
  YStringArray captions;
  items.Split(u';', captions, YString());
  CheckOrderItemCount(captions.Count());

  YStringArray colorTexts;
  ReadTextAttribute(element, "itemcolors").Split(u';', colorTexts, YString());
  if (colorTexts.Count() > 0 && colorTexts.Count() != captions.Count())
    throw YException(YString("Incorrect number of item colors for order control."));

  // Every check is behind us: the cells go in together.
  for (int32_t i = 0; i < captions.Count(); ++i) {
    // Without a colour list the hue byte steps down and wraps: items 0, 1 and 2 get 255, 208 and
    // 161, and item 6 gets 255 - 282 % 256 = 229.
    YColor colour = 0xFF000000u;
    if (colorTexts.Count() > 0) {
      colour = ParseColorHex(colorTexts[i]);
    } else {
      // Neighbours 47 hue steps apart, so any few items differ clearly.
      ConvertHSVToRGB(colour, static_cast<uint8_t>(255 - (47 * i) % 256), 128, 128);
    }
    AddCell(YCaptionRef(captions[i], kCellCaptionAlignment), colour);
  }
}

bool YSkinnedOrderControl::PaintFrame(YDrawer& drawer) {
  (void)drawer;
  // The font must match the scale before any caption is drawn; a strip has no captions and skips
  // this.
  if (images_.Count() == 0) textStyle_.UpdateFont(lookScale_, StyleFallbackFont(*this));
  return true;
}

void YSkinnedOrderControl::PaintCell(YDrawer& drawer, int32_t position, int32_t item, const YRect& rectangle,
                                     bool selected) {
  // GetCell and the frame arithmetic below rely on an index within the cells.
  if (item < 0 || item >= GetCellCount()) return;
  if (images_.Count() > 0) {
    PaintFrameOfStrip(drawer, position, item, rectangle);
  } else {
    PaintBox(drawer, position, item, rectangle, selected);
  }
}

void YSkinnedOrderControl::PaintBox(YDrawer& drawer, int32_t position, int32_t item, const YRect& rectangle,
                                    bool selected) {
  const YOrderCell& cell = GetCell(item);
  const bool enabled = IsCellEnabled(position);
  const uint32_t a = cell.colour >> 24;
  // The two weights multiply: an opaque colour on a disabled cell drops to about 80, and the
  // default background opacity of 160 then brings the box to about 50.
  const uint32_t shown = enabled ? a : WeightAlpha(a, kDisabledItemWeight);
  const uint8_t boxAlpha = WeightAlpha(shown, selected ? selectedBackgroundAlpha_ : backgroundAlpha_);
  YRect box = rectangle;
  drawer.FillRoundRectangle(box, cornerRadius_, (cell.colour & 0x00FFFFFFu) | (uint32_t{boxAlpha} << 24),
                            kDrawAlphaBlend);

  paintText_ = cell.caption.GetText();
  textStyle_.TransformText(paintText_);
  // The shift is rounded once and added to opposite edges alike, so the text area moves without
  // changing size.
  const int32_t dx = SkinRound(textStyle_.shift.x * lookScale_.x), dy = SkinRound(textStyle_.shift.y * lookScale_.y);
  YRect area{rectangle.left + dx, rectangle.top + dy, rectangle.right + dx, rectangle.bottom + dy};
  // The caption starts from the text style's own alpha, so the background opacities fade the box
  // and not the text.
  const uint32_t textAlpha = textStyle_.color >> 24;
  const uint32_t alpha = enabled ? textAlpha : WeightAlpha(textAlpha, kDisabledItemWeight);
  YDrawer::AlignedTextOut(drawer, &textStyle_.font, area, paintText_, textStyle_.alignment,
                          (textStyle_.color & 0x00FFFFFFu) | (alpha << 24), kDrawAlphaBlend);
}

void YSkinnedOrderControl::PaintFrameOfStrip(YDrawer& drawer, int32_t position, int32_t item, const YRect& rectangle) {
  YImageVariantList* list = &images_;
  uint8_t opacity = 255;
  if (!IsEnabled() || !IsCellEnabled(position)) {
    // A disabled strip is drawn at full opacity because its pictures already show the state; only
    // without one is the normal strip faded.
    if (disabledImages_.Count() > 0) {
      list = &disabledImages_;
    } else {
      opacity = disabledAlpha_;
    }
  }
  // The width comes from the normal strip even when the disabled one is drawn, so both pick their
  // variant for the same target width.
  const int32_t W = LastVariantSize(images_).width;
  const YBitmap* picture = SelectImageVariant(*list, SkinRound(W * lookScale_.x), YHalfVariant::Allow);
  if (picture == nullptr) return;
  const int32_t vw = picture->Width(), vh = picture->Height();
  // Frames are stacked vertically and the source rectangle is inclusive: a strip 300 high with 3
  // cells has frames of 100, and item 2 takes rows 200 to 299. Rows left over by the division are
  // not drawn.
  const int32_t fh = vh / std::max(1, GetCellCount());
  drawer.StretchBlt(rectangle, picture, {0, item * fh, vw - 1, (item + 1) * fh - 1}, opacity, kDrawAlphaBlend);
}
