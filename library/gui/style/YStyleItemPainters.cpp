// The textured style's scroll-bar lengths and its painters of list, menu and tree rows, control
// check box icons, tabs, menu bar titles and splitter bands, from the looks in YStyleItemLooks.
#include <algorithm>
#include <cstdint>

#include "core/image/YAlphaMask.h"
#include "gui/controls/base/YControl.h"
#include "gui/controls/lists/YListControl.h"
#include "gui/controls/lists/YListItem.h"
#include "gui/controls/lists/YScrollBar.h"
#include "gui/controls/menus/YMenuBar.h"
#include "gui/controls/menus/YMenuList.h"
#include "gui/controls/panels/YSplitter.h"
#include "gui/controls/panels/YTabSet.h"
#include "gui/drawers/base/YDrawer.h"
#include "gui/drawers/base/YLineStyle.h"
#include "gui/style/YStyleState.h"
#include "gui/style/YStyleStateSet.h"
#include "gui/style/YTexturedStyle.h"

namespace {

uint8_t ItemDrawerState(YDrawer& drawer) {
  uint8_t state = 0;
  return drawer.GetControlState(state);
}

// The weights add up to 65535, so the sum fits 32 bits and the result stays below 256: white gives
// 254, pure red 76. Alpha plays no part.
uint32_t TreeLineLuma(YColor colour) noexcept {
  const uint32_t red = (colour >> 16) & 255, green = (colour >> 8) & 255, blue = colour & 255;
  return (19595 * red + 38469 * green + 7471 * blue) >> 16;
}

// White below the middle luma, black from it on, with colour's alpha.
YColor TreeOpposite(YColor colour) noexcept { return (colour & 0xFF000000u) | (TreeLineLuma(colour) < 128 ? 0x00FFFFFFu : 0u); }

// The item's texts are drawn on what was just painted: the bright-background flag follows the
// painted state, except in mode 2, where the item keeps the control's own look.
void FollowPaintedState(const YStyleStateSet& set, uint8_t flags, YControl& control) {
  const YStyleState& state = set.states[set.Select(flags).state];
  // On result 1 the flag goes back to the saved one, the same value PaintListItem restores for a
  // row that has no look painted.
  if (UpdateBrightBackgroundFlag(state, control) == 1) {
    control.SetFlag(YControlFlag::BrightBackground, control.HasFlag(YControlFlag::SavedBrightBackground));
  }
}

// The same flags choose the state to paint and the state the text flag follows; passing different
// ones would let the text's brightness disagree with the picture under it.
void PaintBarItem(YStyleBar& look, YControl& control, YDrawer& drawer, const YRect& rectangle, bool selected,
                  uint8_t flags) {
  YStyleStateSet& set = selected ? look.selectedItem : look.item;
  set.Paint(control, drawer, rectangle, flags, YStyleImageFit::kResizable);
  FollowPaintedState(set, flags, control);
}

}  // namespace

// Each bar is measured along its own axis, widths for a horizontal one and heights for a vertical
// one; a type other than the horizontal counts as vertical.
void YTexturedStyle::GetScrollBarLengths(const YScrollBar& bar, int32_t& arrowLength, int32_t& minimumThumb) {
  if (bar.GetControlType() == YScrollBar::kHorizontalType) {
    arrowLength = itemLooks_.hScrollBar.arrowSizeX;
    minimumThumb = itemLooks_.hScrollBar.locatorMinimumWidth;
  } else {
    arrowLength = itemLooks_.vScrollBar.arrowSizeY;
    minimumThumb = itemLooks_.vScrollBar.locatorMinimumHeight;
  }
}

void YTexturedStyle::PaintControlCheckBoxIcon(YListControl& list, YDrawer& drawer, uint32_t rowState,
                                              const YRect& rectangle) {
  (void)list;
  const uint32_t check = rowState & YListItem::kCheckMask;
  // Check value 2 shows the grayed mask and 0 the empty one; whatever else the mask bits hold
  // shows the ticked one.
  const YAlphaMask& mask = check == 2 ? itemLooks_.iconGrayed : check == 0 ? itemLooks_.iconOff : itemLooks_.iconOn;
  const uint8_t state = ItemDrawerState(drawer);
  // The enabled factor works the other way round from the three below: it dims when its flag is
  // missing, they apply when theirs is set. A factor that does not apply is 1, so several can
  // combine by multiplication.
  const float disabled = (state & YStyleStateSet::kPaintEnabled) != 0 ? 1.0f : GetStateAlpha(0);
  const float focused = (state & YStyleStateSet::kPaintFocused) != 0 ? GetStateAlpha(1) : 1.0f;
  const float highlighted = (state & YStyleStateSet::kPaintHighlighted) != 0 ? GetStateAlpha(2) : 1.0f;
  const float clicked = (state & YStyleStateSet::kPaintClicked) != 0 ? GetStateAlpha(3) : 1.0f;
  const float product = static_cast<float>(itemLooks_.iconAlpha) * disabled * focused * highlighted * clicked;
  // The product is limited before the cast, since converting a float outside the integer's range
  // is undefined. The negated comparison also sends a NaN to 0. With an icon alpha of 200 and a
  // single factor of 0.5 the opacity is 100.
  const uint32_t opacity = !(product > 0.0f) ? 0u : product >= 255.0f ? 255u : static_cast<uint32_t>(product);
  YColor colour = 0;
  drawer.GetColor(colour, 1);
  // Adding 1 lets an opaque colour pass the opacity through whole: alpha 255 with opacity 100
  // gives 256 * 100 >> 8 = 100, while alpha 127 gives 50.
  const uint32_t alpha = (((colour >> 24) + 1) * opacity) >> 8;
  colour = (colour & 0x00FFFFFFu) | alpha << 24;
  (void)drawer.PaintImageAligned(rectangle, &mask, YRect{0, 0, mask.Width() - 1, mask.Height() - 1}, 0, colour,
                                 kDrawAlphaBlend, kNoImageSize);
}

void YTexturedStyle::PaintListItem(YListControl& list, YDrawer& drawer, const YRect& rectangle, uint32_t rowState,
                                   bool current) {
  uint8_t flags = ItemDrawerState(drawer);
  // The row can only take the enabled flag away, so a row marked enabled still looks disabled when
  // the drawer's state says so.
  if ((rowState & YListItem::kEnabled) == 0) flags &= static_cast<uint8_t>(~YStyleStateSet::kPaintEnabled);
  const bool menu = list.GetControlType() == YMenuList::kControlType;
  YStyleStateSet& selectedItem = menu ? itemLooks_.menuSelectedItem : itemLooks_.listSelectedItem;
  YStyleStateSet& selector = menu ? itemLooks_.menuSelector : itemLooks_.listSelector;
  const bool selected = (rowState & YListItem::kSelected) != 0;
  // A row can be selected and current at once; the selector is painted second so that it lies over
  // the selection.
  if (selected) selectedItem.Paint(list, drawer, rectangle, flags, YStyleImageFit::kResizable);
  if (current) selector.Paint(list, drawer, rectangle, flags, YStyleImageFit::kResizable);
  // Nothing was painted under this row, so the text goes back to the control's saved brightness;
  // otherwise it would keep the flag left by a row painted before it.
  if (!selected && !current) {
    list.SetFlag(YControlFlag::BrightBackground, list.HasFlag(YControlFlag::SavedBrightBackground));
    return;
  }
  FollowPaintedState(selectedItem, list.GetPaintState(), list);
}

void YTexturedStyle::PaintTreeExpander(YListControl& control, YDrawer& drawer, const YRect& rectangle, YPoint centre,
                                       bool open) {
  YColor line = GetColor(1, &control, control.GetPaintState());
  if (itemLooks_.invertLineColor != 0) line = TreeOpposite(line);
  // Taken after the optional inversion, so the cross and the open disc stand out against the line
  // colour really used. It is black or white with the line's alpha.
  const YColor contrast = TreeOpposite(line);
  const YPoint middle{(rectangle.left + rectangle.right) / 2, (rectangle.top + rectangle.bottom) / 2};
  // A box 13 pixels wide gives radius 4. One of 5 pixels gives 0 and so no disc, but a closed node
  // still gets its cross below.
  const int32_t radius = (rectangle.right - rectangle.left + 1) / 2 - 2;
  // Too small a box has no disc: an outline alone (a negative radius draws one at its size, its
  // fill nothing) would read as an open node whatever the node is.
  if (radius >= 1) {
    drawer.FillCircle(middle, radius, open ? contrast : line, kDrawAlphaBlend);
    drawer.Circle(middle, radius, line, kDrawAlphaBlend);
  }
  if (open) return;
  const int32_t inset = itemLooks_.parentCrossOffset;
  const YLineStyle cross{contrast, 1, kDrawAlphaBlend};
  // Both strokes stop the same inset short of the box's edges and cross at centre, which the
  // caller passes separately from the disc's middle.
  drawer.Line({rectangle.left + inset, centre.y}, {rectangle.right - inset, centre.y}, cross);
  drawer.Line({centre.x, rectangle.top + inset}, {centre.x, rectangle.bottom - inset}, cross);
}

// The line colour is found exactly as in PaintTreeExpander; change both together, or the
// connecting lines no longer match the outlines of the discs.
void YTexturedStyle::PaintTreeLine(YListControl& control, YDrawer& drawer, YPoint from, YPoint to) {
  YColor line = GetColor(1, &control, control.GetPaintState());
  if (itemLooks_.invertLineColor != 0) line = TreeOpposite(line);
  drawer.Line(from, to, YLineStyle{line, 1, kDrawAlphaBlend});
}

void YTexturedStyle::PaintTab(YTabSet& tabSet, YDrawer& drawer, const YRect& rectangle, bool selected) {
  PaintBarItem(itemLooks_.tabSet, tabSet, drawer, rectangle, selected, ItemDrawerState(drawer));
}

// A highlighted title is painted from the selected item's set, not through a highlighted flag, and
// enabled can only remove the enabled flag, as for list rows.
void YTexturedStyle::PaintMenuBarItem(YMenuBar& bar, YDrawer& drawer, const YRect& cell, bool highlighted,
                                      bool enabled) {
  uint8_t flags = ItemDrawerState(drawer);
  if (!enabled) flags &= static_cast<uint8_t>(~YStyleStateSet::kPaintEnabled);
  PaintBarItem(itemLooks_.menuBar, bar, drawer, cell, highlighted, flags);
}

void YTexturedStyle::PaintSplitter(YSplitter& splitter, YDrawer& drawer, const YRect& band, int32_t kind, bool active) {
  YStyleStateSet& set =
      kind == YSplitter::kDividerBetweenColumns ? itemLooks_.splitterVImage : itemLooks_.splitterHImage;
  // The clicked flag is dropped first and given back to the active band alone; otherwise a press
  // anywhere in the splitter would make every band look pressed.
  uint8_t flags = ItemDrawerState(drawer) & static_cast<uint8_t>(~YStyleStateSet::kPaintClicked);
  if (active) flags |= YStyleStateSet::kPaintClicked;
  set.Paint(splitter, drawer, band, flags, YStyleImageFit::kResizable);
}
