/*
 * Lays out a frame of corner controls and edge strips and passes on the area inside it. Children
 * from a description are placed by a keyword whose index is the place number. Measuring and
 * arranging both start from the same computation of the frame's thicknesses, made anew each time,
 * so visibility changes count at the next pass. Corner controls are held twice, in the base's list
 * and in their corner slot, and the two must change together.
 */
#include "gui/layout/YCornerLayout.h"

#include <algorithm>

#include "core/settings/YXMLAttribute.h"
#include "core/settings/YXMLItem.h"
#include "core/text/YFormat.h"
#include "core/system/YException.h"
#include "core/system/YTeardownTrace.h"
#include "core/text/YKeywordSet.h"
#include "gui/controls/base/YControl.h"
#include "gui/layout/YLayoutSupport.h"
#include "gui/layout/YSizeMeasure.h"

namespace {

// The index found here is used directly as the place, so the order must match the place constants:
// "left" is at 4, kLeft.
constexpr const char* kCornerTargetKeys[8] = {"corner0", "corner1", "corner2", "corner3",
                                              "left",    "top",     "right",   "bottom"};
constinit YKeywordSet<8> gCornerTargets(kCornerTargetKeys);

}  // namespace

// Order matters: Edge() indexes by place - kLeft, so the vertical layouts must be first and third.
YCornerLayout::YCornerLayout(YControl& owner)
    : YLayout(owner),
      edges_{YLinearLayout(owner, YLinearLayout::kVertical, Unlisted{}),
             YLinearLayout(owner, YLinearLayout::kHorizontal, Unlisted{}),
             YLinearLayout(owner, YLinearLayout::kVertical, Unlisted{}),
             YLinearLayout(owner, YLinearLayout::kHorizontal, Unlisted{})} {}

void YCornerLayout::PlaceControl(YControl& control, int32_t place) {
  // Also the check for keywords that gave no valid place, made before anything is added.
  if (place < kTopLeft || place > kBottom) throw YException(YString("Invalid target for corner layout."), 0);
  if (place >= kLeft) {
    YLinearLayout& edge = Edge(place);
    edge.AddControl(control);
    control.SetLayoutSpace(0);
    return;
  }
  // Goes first because RemoveControl empties the slot, which is filled again only at the end.
  // Placing the same control in its corner again therefore works and lists it once.
  if (YControl* previous = corners_[static_cast<size_t>(place)]) RemoveControl(*previous);
  AddControl(control);
  control.SetLayoutPlacement(0);
  corners_[static_cast<size_t>(place)] = &control;
}

YCornerLayout::~YCornerLayout() { TraceTeardown("YCornerLayout"); }

void YCornerLayout::ReadChildProperties(YControl& child, const YXMLItem& element) {
  static const YHashedName kTarget(YString("target"));
  const YXMLAttribute* target = element.FindAttribute(kTarget);
  if (target == nullptr)
    throw YException::FromFormat(YString(), YFormat("Could not find required attribute ({0}).").AddString(YString("target")));
  const int32_t place = gCornerTargets.Find(target->GetValue().ToString());
  // Comes before the space is read, since placing on an edge sets the layout space to 0. A "space"
  // on a corner child is not read.
  PlaceControl(child, place);
  if (place >= kLeft) {
    int32_t space = 0;
    layout_detail::ReadLayoutInt(element, "space", space);
    child.SetLayoutSpace(space);
  }
}

void YCornerLayout::RemoveControl(YControl& control) noexcept {
  // The slots are plain pointers; one left behind would still be used by the next measure or
  // arrange.
  for (YControl*& corner : corners_)
    if (corner == &control) corner = nullptr;
  YLayout::RemoveControl(control);
}

// A hidden control counts as an empty corner: it takes neither size nor gap.
bool YCornerLayout::HasVisible(int32_t corner) const noexcept {
  const YControl* control = corners_[static_cast<size_t>(corner)];
  return control != nullptr && control->IsVisible();
}

// Each thickness is the largest of its edge strip and the two corners touching it. A left column
// 40 wide with a top-left control of minimum 60 by 30 makes the left side 60, and the top at least
// 30.
YCornerLayout::Frame YCornerLayout::MeasureFrame() {
  MeasureTotals left, right, top, bottom;
  Edge(kLeft).MeasureMinimum(GetOwner(), left);
  Edge(kRight).MeasureMinimum(GetOwner(), right);
  Edge(kTop).MeasureMinimum(GetOwner(), top);
  Edge(kBottom).MeasureMinimum(GetOwner(), bottom);
  Frame frame;
  frame.left = left.usedX;
  frame.right = right.usedX;
  frame.top = top.usedY;
  frame.bottom = bottom.usedY;
  frame.minWidth = std::max(top.needX, bottom.needX);
  frame.minHeight = std::max(left.needY, right.needY);
  for (int32_t corner = kTopLeft; corner <= kBottomRight; ++corner) {
    if (!HasVisible(corner)) continue;
    const YSize minimum = corners_[static_cast<size_t>(corner)]->GetMinimumSize();
    // References pick the two sides this corner widens; kBottomLeft, for example, takes left and
    // bottom.
    int32_t& x = corner == kTopLeft || corner == kBottomLeft ? frame.left : frame.right;
    int32_t& y = corner <= kTopRight ? frame.top : frame.bottom;
    x = std::max(x, minimum.width);
    y = std::max(y, minimum.height);
  }
  return frame;
}

// Edges are inclusive, hence the - 1 and + 1. With x from 0 to 199, left 40, right 30, gap 4 and
// both top corners visible, the top row spans 44 to 165 and the right column 170 to 199. The given
// rect is left unchanged.
YRect YCornerLayout::Arrange(YRect& rect, YControl&) {
  const Frame f = MeasureFrame();
  const int32_t g = GetGap();
  const int32_t x0 = rect.left, y0 = rect.top, x1 = rect.right, y1 = rect.bottom;
  const bool tl = HasVisible(kTopLeft), tr = HasVisible(kTopRight);
  const bool bl = HasVisible(kBottomLeft), br = HasVisible(kBottomRight);
  if (tl) corners_[0]->ApplySizePolicy({x0, y0, x0 + f.left - 1, y0 + f.top - 1});
  if (tr) corners_[1]->ApplySizePolicy({x1 - f.right + 1, y0, x1, y0 + f.top - 1});
  if (bl) corners_[2]->ApplySizePolicy({x0, y1 - f.bottom + 1, x0 + f.left - 1, y1});
  if (br) corners_[3]->ApplySizePolicy({x1 - f.right + 1, y1 - f.bottom + 1, x1, y1});
  // An edge strip keeps the gap only towards a visible corner. Each strip gets its own local
  // rectangle because Arrange takes it by reference and may alter it.
  YRect left{x0, y0 + f.top + (tl ? g : 0), x0 + f.left - 1, y1 - f.bottom - (bl ? g : 0)};
  Edge(kLeft).Arrange(left, GetOwner());
  YRect top{x0 + f.left + (tl ? g : 0), y0, x1 - f.right - (tr ? g : 0), y0 + f.top - 1};
  Edge(kTop).Arrange(top, GetOwner());
  YRect right{x1 - f.right + 1, y0 + f.top + (tr ? g : 0), x1, y1 - f.bottom - (br ? g : 0)};
  Edge(kRight).Arrange(right, GetOwner());
  YRect bottom{x0 + f.left + (bl ? g : 0), y1 - f.bottom + 1, x1 - f.right - (br ? g : 0), y1};
  Edge(kBottom).Arrange(bottom, GetOwner());
  // Inside the frame the gap depends on the side's thickness instead, so a side of 0 costs
  // nothing.
  return {x0 + f.left + (f.left > 0 ? g : 0), y0 + f.top + (f.top > 0 ? g : 0),
          x1 - f.right - (f.right > 0 ? g : 0), y1 - f.bottom - (f.bottom > 0 ? g : 0)};
}

void YCornerLayout::Measure(YControl&, MeasureTotals& totals, const YSizeMeasure&) {
  const Frame f = MeasureFrame();
  // Only corner controls are in this list; with edge children alone the gap counts as 0 here.
  const int32_t g = GetControls().empty() ? 0 : GetGap();
  const int32_t tl = HasVisible(kTopLeft), tr = HasVisible(kTopRight);
  const int32_t bl = HasVisible(kBottomLeft), br = HasVisible(kBottomRight);
  const int32_t nx = std::max(tl + bl, tr + br);
  const int32_t ny = std::max(tl + tr, bl + br);
  // Summed in 64 bits and then limited, so huge minimum sizes cannot wrap to negative totals.
  const int32_t wx = layout_detail::SaturateToInt32(int64_t{f.left} + f.right + int64_t{nx} * g);
  const int32_t hy = layout_detail::SaturateToInt32(int64_t{f.top} + f.bottom + int64_t{ny} * g);
  totals.usedX = layout_detail::SaturateToInt32(int64_t{totals.usedX} + wx);
  totals.usedY = layout_detail::SaturateToInt32(int64_t{totals.usedY} + hy);
  // What the frame uses is taken off the need, but never below the edge strips' own length: need
  // 300, frame 80, minWidth 120 leaves 220; need 100 leaves 120.
  totals.needX = std::max({0, layout_detail::SaturateToInt32(int64_t{totals.needX} - wx), f.minWidth});
  totals.needY = std::max({0, layout_detail::SaturateToInt32(int64_t{totals.needY} - hy), f.minHeight});
  totals.gapLeft = totals.gapTop = totals.gapRight = totals.gapBottom = 0;
}

uint8_t YCornerLayout::GetResizableFlags() const {
  uint8_t flags = 0;
  // A flag set by one edge is enough to appear in the result.
  for (const YLinearLayout& edge : edges_) flags |= edge.GetResizableFlags();
  return flags;
}
