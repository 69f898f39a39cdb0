/*
 * Provides what layouts have in common: the list of managed controls, the pointer from each
 * control back to its layout, and the arithmetic for stacking controls in a column or a row.
 * Adding and removing keep list and pointer in step, and derived layouts extend these steps by
 * calling the base versions. The stack measuring methods return sums of fixed lengths and ratios,
 * and the arranging methods take such totals and hand out rectangles in one walk over the list.
 * Arrange and Measure themselves do nothing here, so a plain layout leaves the area and the totals
 * as they are.
 */
#include "gui/layout/YLayout.h"

#include <algorithm>
#include <climits>

#include "core/settings/YXMLItem.h"
#include "gui/controls/base/YControl.h"
#include "gui/layout/YLayoutSupport.h"
#include "gui/layout/YSizeMeasure.h"
#include "gui/style/YStyle.h"

// The owner receives this object while only its base part exists; a virtual call made during the
// attachment would reach the YLayout versions.
YLayout::YLayout(YControl& owner) : owner_(&owner) { owner.AttachLayout(*this); }

// At this point RemoveControl resolves to the base version. A derived class whose override has
// more to undo must call Clear in its own destructor, as YGridLayout does.
YLayout::~YLayout() { Clear(); }

// Ends only because RemoveControl erases the control from the list, so an override has to call the
// base version.
void YLayout::Clear() noexcept {
  while (!controls_.empty()) RemoveControl(*controls_.front());
}

void YLayout::ReadProperties(const YXMLItem& element) {
  layout_detail::ReadLayoutInt(element, "layoutspace", space_);
  // The default border is applied once, when a control is added, so a value read here does not
  // reach controls already listed.
  layout_detail::ReadLayoutInt(element, "deflayoutborderx", defaultBorder_.width);
  layout_detail::ReadLayoutInt(element, "deflayoutbordery", defaultBorder_.height);
}

void YLayout::ReadChildProperties(YControl&, const YXMLItem&) {}

void YLayout::AddControl(YControl& control) {
  // Listed before the control points here: a refused allocation must not leave it pointing at a
  // layout that does not list it (the layout's destructor would miss it).
  controls_.push_back(&control);
  control.SetFlag(YControlFlag::IsClientControl, true);
  YSize border = control.GetLayoutBorder();
  // A negative default leaves that axis alone. A default of 4 by -1 turns a control's own border
  // of 2 by 3 into 4 by 3.
  if (defaultBorder_.width >= 0) border.width = defaultBorder_.width;
  if (defaultBorder_.height >= 0) border.height = defaultBorder_.height;
  control.SetLayoutBorder(border);
  control.SetLayout(this);
}

void YLayout::RemoveControl(YControl& control) noexcept {
  // Takes out the first entry only; a control that was added twice stays listed once more.
  const auto found = std::find(controls_.begin(), controls_.end(), &control);
  if (found != controls_.end()) controls_.erase(found);
  control.SetFlag(YControlFlag::IsClientControl, false);
  // A control that meanwhile belongs to another layout keeps its pointer to that one.
  if (control.GetLayout() == this) control.SetLayout(nullptr);
}

void YLayout::AddControlNoSpace(YControl& control) {
  // Goes through the virtual AddControl, so a derived layout's version runs before the space is
  // zeroed.
  AddControl(control);
  control.SetLayoutSpace(0);
}

void YLayout::OnControlDestroyed(YControl& control) noexcept { RemoveControl(control); }

void YLayout::SetSpan(YControl&, int32_t, bool) {}

// Moves one entry by shifting those between. In A, B, C, D, moving 3 to 1 gives A, D, B, C, and
// moving 0 to 2 gives B, C, A, D. The shift to the right copies from the back, because source and
// target overlap. An index outside the list changes nothing.
void YLayout::MoveControl(size_t from, size_t to) noexcept {
  if (from >= controls_.size() || to >= controls_.size() || from == to) return;
  YControl* moved = controls_[from];
  if (from > to)
    std::copy_backward(controls_.begin() + static_cast<std::ptrdiff_t>(to),
                       controls_.begin() + static_cast<std::ptrdiff_t>(from),
                       controls_.begin() + static_cast<std::ptrdiff_t>(from) + 1);
  else
    std::copy(controls_.begin() + static_cast<std::ptrdiff_t>(from) + 1,
              controls_.begin() + static_cast<std::ptrdiff_t>(to) + 1,
              controls_.begin() + static_cast<std::ptrdiff_t>(from));
  controls_[to] = moved;
}

YRect YLayout::Arrange(YRect& rect, YControl&) { return rect; }
void YLayout::Measure(YControl&, MeasureTotals&, const YSizeMeasure&) {}
// Minimum and natural size run through the same virtual Measure and differ only in the measure
// object, so a derived layout implements a single method for both.
void YLayout::MeasureMinimum(YControl& owner, MeasureTotals& totals) { Measure(owner, totals, gRatioSizeMeasure); }
void YLayout::MeasureNatural(YControl& owner, MeasureTotals& totals) { Measure(owner, totals, gNaturalSizeMeasure); }
uint8_t YLayout::GetResizableFlags() const { return 0; }

int32_t YLayout::GetGap() const {
  // The style comes from the first listed control, visible or not. A metric of 4 with a space of
  // -6 gives 0.
  if (controls_.empty()) return 0;
  return std::max(0, controls_.front()->GetLayoutStyle().GetMetric(YStyle::kMetricLayoutSpacing) + space_);
}

// The arithmetic below is the layouts' documented 32-bit integer arithmetic: sums, products and
// truncating divisions exactly as written, so that every description lays out to the same pixel.
YLayout::StackSums YLayout::StackMeasureColumn(int32_t width, const YSizeMeasure& measure) const {
  // Each visible child adds a gap after itself, the last one too, and the users of the sum
  // subtract one gap again. Heights 20 and 30 with a gap of 5 and no layout space give a fixedSum
  // of 60.
  StackSums sums;
  if (controls_.empty()) return sums;
  const int32_t gap = GetGap();
  for (YControl* child : controls_) {
    if (!child->IsVisible()) continue;
    ++sums.visible;
    const int32_t ratio = child->GetLayoutRatio().height;
    if (child->HasFlag(YControlFlag::Plastic)) {
      const YStyle& style = child->GetLayoutStyle();
      const int32_t inner = style.GetInnerLength(*child, 0, width - 2 * child->GetEffectiveLayoutBorder().width);
      const int32_t h = style.GetOuterLength(*child, 1, child->ComputePlasticSize(inner, YPlasticAxis::X));
      // Measuring changes the child: its new height is stored as its size, where
      // StackArrangeColumn reads it if the child has no ratio.
      child->SetSize({child->GetSize().width, h});
      (ratio != 0 ? sums.plasticFlexibleSum : sums.plasticFixedSum) += h;
      sums.ratioSum += ratio;
    } else if (ratio != 0 && !child->IsCollapsed()) {
      sums.ratioSum += ratio;
    } else {
      // A collapsed child lands here even if it has a ratio, which matches StackArrangeColumn,
      // where it gets its collapsed height and no share.
      sums.fixedSum += measure.GetHeight(*child);
    }
    sums.fixedSum += gap + child->GetLayoutSpace();
  }
  return sums;
}

YLayout::StackSums YLayout::StackMeasureRow(int32_t height, const YSizeMeasure& measure) const {
  StackSums sums;
  if (controls_.empty()) return sums;
  const int32_t gap = GetGap();
  for (YControl* child : controls_) {
    if (!child->IsVisible()) continue;
    ++sums.visible;
    // Unlike in a column, a collapsed child with a ratio still counts as flexible in a row, and
    // StackArrangeRow treats it the same way.
    const int32_t ratio = child->GetLayoutRatio().width;
    if (child->HasFlag(YControlFlag::Plastic)) {
      const YStyle& style = child->GetLayoutStyle();
      const int32_t inner = style.GetInnerLength(*child, 1, height - 2 * child->GetEffectiveLayoutBorder().height);
      const int32_t w = style.GetOuterLength(*child, 0, child->ComputePlasticSize(inner, YPlasticAxis::Y));
      // Only the width is replaced; the height given to the child earlier stays.
      child->SetSize({w, child->GetSize().height});
      (ratio != 0 ? sums.plasticFlexibleSum : sums.plasticFixedSum) += w;
      sums.ratioSum += ratio;
    } else if (ratio != 0) {
      sums.ratioSum += ratio;
    } else {
      sums.fixedSum += measure.GetWidth(*child);
    }
    sums.fixedSum += gap + child->GetLayoutSpace();
  }
  return sums;
}

// Finds the flexible length at which each child's share reaches its measured height. Heights 30
// and 40 at ratios 1 and 2 ask for 90 and 60, so 90 counts. A fixed total of 60 with a gap of 5
// then gives 60 - 5 + 90 = 145.
int32_t YLayout::StackMinColumnLength(int32_t fixedTotal, int32_t ratioSum, const YSizeMeasure& measure) const {
  int32_t extra = 0;
  if (ratioSum > 0)
    for (const YControl* child : controls_) {
      const int32_t ratio = child->GetLayoutRatio().height;
      // Plastic and collapsed children are skipped, since StackMeasureColumn already sums their
      // heights.
      if (!child->IsVisible() || child->HasFlag(YControlFlag::Plastic) || child->IsCollapsed() || ratio <= 0) continue;
      extra = std::max(extra, layout_detail::MulDivSaturated(measure.GetHeight(*child), ratioSum, ratio));
    }
  return std::max(0, layout_detail::SaturateToInt32(static_cast<int64_t>(fixedTotal) - GetGap() + extra));
}

namespace {

// The cap of a flexible child's length: its maximum when it may grow on that axis, else its minimum.
int32_t CapLength(int32_t length, int32_t cap, const YStyle& style, bool vertical) {
  // INT32_MAX means no limit and is tested before scaling, which is meant for real lengths only.
  if (cap == INT32_MAX) return length;
  return std::min(length, vertical ? style.ScaleY(cap) : style.ScaleX(cap));
}

bool ResizableOn(const YControl& child, bool vertical) {
  return child.HasFlag(vertical ? YControlFlag::ResizableY : YControlFlag::ResizableX);
}

// The start both stacks share: nothing to do without a visible child, and a lone visible child
// simply takes the whole rectangle. True when that settled it; otherwise keepRatio says whether any
// visible child keeps its aspect ratio.
bool ArrangeUnlessSeveralVisible(const std::vector<YControl*>& controls, const YRect& rect, bool& keepRatio) {
  int32_t visible = 0;
  YControl* only = nullptr;
  for (YControl* child : controls) {
    if (!child->IsVisible()) continue;
    ++visible;
    only = child;
    keepRatio = keepRatio || child->HasFlag(YControlFlag::LayoutSaveRatioX) ||
                child->HasFlag(YControlFlag::LayoutSaveRatioY);
  }
  if (visible == 0) return true;
  if (visible == 1) {
    // The lone child's ratio, size and limits are not consulted on this way.
    only->ApplySizePolicy(rect);
    return true;
  }
  return false;
}

}  // namespace

void YLayout::StackArrangeColumn(const YRect& rect, int32_t fixedTotal, int32_t ratioSum) const {
  bool keepRatio = false;
  if (ArrangeUnlessSeveralVisible(controls_, rect, keepRatio)) return;
  const int32_t gap = GetGap();
  // fixedTotal is taken to include the gap after the last child, which is given back here. A
  // height of 200 with a total of 60 and a gap of 5 leaves 145. If a child keeps its aspect ratio,
  // only one gap comes off.
  int32_t spare = std::max(0, (rect.bottom - rect.top + 1) - (keepRatio ? gap : fixedTotal - gap));
  const int32_t count = static_cast<int32_t>(controls_.size());
  int32_t pos = reversed_ ? rect.bottom : rect.top;
  for (int32_t k = 0; k < count; ++k) {
    // Reversed stacks are filled from the bottom with the last child first, so the children still
    // read in list order from top to bottom.
    YControl* child = controls_[static_cast<size_t>(reversed_ ? count - 1 - k : k)];
    if (!child->IsVisible()) continue;
    const int32_t ratio = child->GetLayoutRatio().height;
    const int32_t border = child->GetEffectiveLayoutBorder().height;
    int32_t h;
    if (ratio == 0 || child->IsCollapsed()) {
      h = (child->IsCollapsed() ? child->GetCollapsedSize().height : child->GetSize().height) + 2 * border;
    } else {
      // spare and ratioSum shrink with each flexible child. 145 at ratios 2 and 3 gives 58 and
      // then 87; if the first were capped at 40, the second would get 105.
      h = layout_detail::MulDivSaturated(spare, ratio, ratioSum);
      const bool resizable = ResizableOn(*child, true);
      h = CapLength(h, resizable ? child->GetMaximumSize().height : child->GetMinimumSize().height,
                    child->GetLayoutStyle(), true);
      spare -= h;
      ratioSum -= ratio;
    }
    if (reversed_)
      child->ApplySizePolicy({rect.left, pos - h + 1, rect.right, pos});
    else
      child->ApplySizePolicy({rect.left, pos, rect.right, pos + h - 1});
    // The step is the child's own layout space on top of the gap, the same amounts the measuring
    // methods add up.
    const int32_t step = h + gap + child->GetLayoutSpace();
    pos += reversed_ ? -step : step;
  }
}

void YLayout::StackArrangeRow(const YRect& rect, int32_t fixedTotal, int32_t ratioSum) const {
  bool keepRatio = false;
  if (ArrangeUnlessSeveralVisible(controls_, rect, keepRatio)) return;
  const int32_t gap = GetGap();
  int32_t spare = std::max(0, (rect.right - rect.left + 1) - (keepRatio ? gap : fixedTotal - gap));
  const int32_t count = static_cast<int32_t>(controls_.size());
  int32_t pos = reversed_ ? rect.right : rect.left;
  for (int32_t k = 0; k < count; ++k) {
    // The index follows the list whatever the direction, so the window frame case below means the
    // first listed control, which a reversed row places last.
    const int32_t index = reversed_ ? count - 1 - k : k;
    YControl* child = controls_[static_cast<size_t>(index)];
    if (!child->IsVisible()) continue;
    const int32_t ratio = child->GetLayoutRatio().width;
    const YSize border = child->GetEffectiveLayoutBorder();
    const YSize minimum = child->GetMinimumSize();
    // Both minimum lengths have to be positive: they form the proportion, and the height is a
    // divisor.
    const bool aspect = (child->HasFlag(YControlFlag::LayoutSaveRatioX) ||
                         child->HasFlag(YControlFlag::LayoutSaveRatioY)) &&
                        minimum.width > 0 && minimum.height > 0;
    int32_t w;
    if (aspect) {
      // The minimum widths of the controls listed after this one are held back from what it may
      // take.
      int32_t rest = spare;
      for (int32_t after = index + 1; after < count; ++after)
        rest -= controls_[static_cast<size_t>(after)]->GetMinimumSize().width;
      const int32_t innerH = rect.bottom - rect.top - 2 * border.height + 1;
      // The smaller of the remaining width and the width that fits the height. With rest 300, an
      // inner height of 100 and a minimum of 40 by 20, that is min(6000, 4000) / 20 = 200.
      // Multiplying first, in 64 bits, leaves a single truncation.
      w = layout_detail::SaturateToInt32(std::min(static_cast<int64_t>(rest) * minimum.height,
                                                   static_cast<int64_t>(innerH) * minimum.width) /
                                          minimum.height);
      spare -= w;
      ratioSum -= ratio;
    } else if (index == 0 && child->HasFlag(YControlFlag::WindowFramePart)) {
      // The caption panel of a window takes the room up to the controls placed before it.
      w = pos - rect.left + 1;
      // The width came from the position, not from a share, but a child with a ratio is still part
      // of the sums and has to be taken out of them.
      if (ratio != 0) {
        spare -= w;
        ratioSum -= ratio;
      }
    } else if (ratio == 0) {
      const YSize size = child->GetSize();
      // In a row a collapsed child takes the larger of its current and collapsed widths, whereas a
      // column uses the collapsed height alone.
      w = (child->IsCollapsed() ? std::max(size.width, child->GetCollapsedSize().width) : size.width) + 2 * border.width;
    } else {
      w = layout_detail::MulDivSaturated(spare, ratio, ratioSum);
      const bool resizable = ResizableOn(*child, false);
      // A child that may not grow is held at its minimum width, and what it leaves of its share
      // goes to the flexible children still to come.
      w = CapLength(w, resizable ? child->GetMaximumSize().width : minimum.width, child->GetLayoutStyle(), false);
      spare -= w;
      ratioSum -= ratio;
    }
    if (reversed_)
      child->ApplySizePolicy({pos - w + 1, rect.top, pos, rect.bottom});
    else
      child->ApplySizePolicy({pos, rect.top, pos + w - 1, rect.bottom});
    const int32_t step = w + gap + child->GetLayoutSpace();
    pos += reversed_ ? -step : step;
  }
}
