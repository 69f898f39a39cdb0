// The size pass of a control tree, the placement of one control into its layout rectangle, its
// geometry, and the plastic shape search.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "gui/controls/base/YControl.h"
#include "core/system/YClamp32.h"
#include "gui/layout/YLayout.h"
#include "gui/style/YStyle.h"
#include "gui/system/YWindowSystem.h"

namespace {

// Marks an axis of maximumSize_ as having no limit. It is compared before any scaling, so the
// marker itself is never scaled.
constexpr int32_t kUnlimited = 0x7FFFFFFF;

// Works per axis, so the result can mix both sizes: {10, 5} and {4, 8} give {10, 8}.
YSize Max(YSize a, YSize b) noexcept { return {std::max(a.width, b.width), std::max(a.height, b.height)}; }

}  // namespace

// Prefers the variant the style offers for the control's window and falls back to the style
// itself. Once a style exists window_ is dereferenced, so it must be set by then.
YStyle& YControl::GetLayoutStyle() const {
  // Controls outside a module (menus built without a GUI, tests) measure as frameless ones.
  static YStyle frameless;
  YStyle* style = GetStyle();
  if (style == nullptr) return frameless;
  YStyle* forWindow = style->GetStyleForWindow(*window_);
  return forWindow != nullptr ? *forWindow : *style;
}

// A collapsed control keeps the larger width but takes the collapsed height alone: size {100, 80}
// with collapsed size {60, 20} gives {100, 20}.
YSize YControl::GetEffectiveExtent() const noexcept {
  if (!IsCollapsed()) return size_;
  return {std::max(size_.width, collapsedSize_.width), collapsedSize_.height};
}

// The room the control asks for, its border on both sides included. Without a ratio the current
// size counts where it exceeds the minimum. With a ratio, or when plastic, the minimum alone
// counts, because ApplySizePolicy stretches that axis to the cell anyway. Minimum 40, size 60 and
// border 5 give 70 without a ratio and 50 with one.
YSize YControl::GetLayoutMeasureSize() const noexcept {
  const bool plastic = HasFlag(YControlFlag::Plastic);
  int32_t width;
  if (IsCollapsed())
    width = collapsedSize_.width;
  else if (layoutRatio_.width == 0 && !plastic)
    width = std::max(minimumSize_.width, size_.width);
  else
    width = minimumSize_.width;
  int32_t height;
  if (IsCollapsed())
    height = collapsedSize_.height;
  else if (layoutRatio_.height == 0 && !plastic)
    height = std::max(minimumSize_.height, size_.height);
  else
    height = minimumSize_.height;
  // Summed in 64 bits and then clamped, since twice a large border could overflow int32_t.
  return {Clamp32(int64_t{width} + 2 * int64_t{effectiveLayoutBorder_.width}),
          Clamp32(int64_t{height} + 2 * int64_t{effectiveLayoutBorder_.height})};
}

// The merged border has its own field, so layoutBorder_ keeps the control's own value and the
// merge can be repeated after a style change.
void YControl::UpdateLayoutBorder() {
  const YSize styleBorder = GetLayoutStyle().GetMinimumSize(*this);
  effectiveLayoutBorder_ = Max(layoutBorder_, styleBorder);
}

// The control owns its layouts. The list is emptied too, so no deleted layout can be reached
// through it.
void YControl::DeleteLayouts() noexcept {
  for (YLayout* layout : layouts_) delete layout;
  layouts_.clear();
}

// Measures bottom-up: the children run first, so their minimum sizes, borders and collapsed sizes
// are current when this control adds them up. The result goes into minimumSize_ and, with
// AutoSize, into the size as well.
void YControl::UpdateLayoutTreePass() {
  YStyle& style = GetLayoutStyle();
  UpdateLayoutBorder();
  style.AttachCaptionPanel(*this);
  for (YControl* child : children_) child->UpdateLayoutTreePass();

  MeasureTotals measure;
  const bool usesLayouts = HasFlag(YControlFlag::UsesLayouts);
  if (usesLayouts)
    for (YLayout* layout : layouts_) layout->MeasureMinimum(*this, measure);
  // Two sums are kept apart from here on: reserved is the room beside the contents and is added
  // back for the inner size, while content is a lower bound that the steps below only raise.
  int64_t reservedX = measure.usedX;
  int64_t reservedY = measure.usedY;
  YSize content{measure.needX, measure.needY};

  // The minimum client size includes what the layouts reserve, so only the rest is asked of the
  // contents: 200 after scaling with 50 reserved asks for 150. Zero sets no demand on that axis.
  if (minimumClientSize_.width != 0)
    content.width = Clamp32(std::max<int64_t>({0, content.width, style.ScaleX(minimumClientSize_.width) - reservedX}));
  if (minimumClientSize_.height != 0)
    content.height =
        Clamp32(std::max<int64_t>({0, content.height, style.ScaleY(minimumClientSize_.height) - reservedY}));

  bool contentsPresent = false;
  YControl* client = clientControl_;
  if (usesLayouts && client != nullptr && client->HasFlag(YControlFlag::Visible)) {
    YSize k;
    if (!client->HasFlag(YControlFlag::Plastic)) {
      k = Max(client->IsCollapsed() ? client->collapsedSize_ : client->minimumSize_, content);
    } else {
      // Two shapes: from the height the contents need, and from the width; the one wasting less
      // space beyond the contents wins, the width-first one on a tie.
      const int32_t h1 = std::max(client->minimumSize_.height, content.height);
      // First shape: the height h1 is turned into an inner height, the client names the inner
      // width that suits it, and that is turned back into an outer width. The second shape does
      // the same with the axes swapped.
      const int32_t innerA = client->ComputePlasticSize(style.GetInnerLength(*client, 1, h1), YPlasticAxis::Y);
      const YSize a{std::max(style.GetOuterLength(*client, 0, innerA), content.width), h1};
      const int32_t w2 = std::max(client->minimumSize_.width, content.width);
      const int32_t innerB = client->ComputePlasticSize(style.GetInnerLength(*client, 0, w2), YPlasticAxis::X);
      const YSize b{w2, std::max(style.GetOuterLength(*client, 1, innerB), content.height)};
      // Adds the surplus of both axes: contents {50, 40} in a shape {70, 45} waste 20 + 5 = 25.
      auto waste = [&content](YSize s) {
        return std::max<int64_t>(0, int64_t{s.width} - content.width) +
               std::max<int64_t>(0, int64_t{s.height} - content.height);
      };
      k = waste(a) < waste(b) ? a : b;
    }
    // Replacing content loses nothing, as k is at least content on both axes in either branch.
    // With a border of {2, 3}, k {100, 50} becomes {104, 56}.
    const YSize border = client->effectiveLayoutBorder_;
    content = {Clamp32(int64_t{k.width} + 2 * int64_t{border.width}),
               Clamp32(int64_t{k.height} + 2 * int64_t{border.height})};
    contentsPresent = true;
  }

  // Assigned rather than merged: among several such children the last visible one in children_
  // decides. It becomes a floor for the outer size further down.
  YSize partOfParent;
  for (const YControl* child : children_)
    if (child->HasFlag(YControlFlag::Visible) && child->HasFlag(YControlFlag::PartOfParent))
      partOfParent = child->minimumSize_;

  if (HasFlag(YControlFlag::SizeToChildren)) {
    for (const YControl* child : children_) {
      // What the layouts place they measured already: only the children placed by their own
      // position count here.
      if (!child->HasFlag(YControlFlag::Visible) || child->IsPlacedByParent() ||
          child->HasFlag(YControlFlag::OverlayControl))
        continue;
      // The far edge of the child counts, not its size alone: position (10, 5) with extent {40,
      // 20} needs {50, 25}.
      const YSize extent = child->GetEffectiveExtent();
      content.width = std::max(content.width, Clamp32(int64_t{child->position_.x} + extent.width));
      content.height = std::max(content.height, Clamp32(int64_t{child->position_.y} + extent.height));
      contentsPresent = true;
    }
  }

  YSize contentSize;
  // On the plastic path contentSize stays zero, so whether the margins are kept then depends on
  // contentsPresent alone.
  if (HasFlag(YControlFlag::PlasticAdaptSize)) {
    int32_t width = content.width;
    int32_t height = content.height;
    PlasticAdaptSize(width, height);
    content = Max(content, {width, height});
  } else {
    YSize preferred;
    GetMinimumContentSize(contentSize, preferred);
    content = Max(content, contentSize);
  }

  // Margins only separate contents from the frame; an empty control does not keep them.
  if (!contentsPresent && !(contentSize.width != 0 && contentSize.height != 0)) {
    reservedX -= int64_t{measure.gapLeft} + measure.gapRight;
    reservedY -= int64_t{measure.gapTop} + measure.gapBottom;
  }

  const YSize frameMinimum = style.GetFrameOverhang(*this);
  const YSize inner{std::max(Clamp32(reservedX + content.width), frameMinimum.width),
                    std::max(Clamp32(reservedY + content.height), frameMinimum.height)};
  YSize outer = style.GetSizeForContent(*this, inner, 0);

  // Measured anew on each pass while collapsed, so a style change reaches the collapsed size too.
  if (IsCollapsed()) {
    collapsedSize_ = style.GetFrameExtent(*this);
    outer = Max(outer, collapsedSize_);
  }

  outer = Max(outer, partOfParent);
  // The order decides who wins: the maximum is applied last and so overrides the contents, the
  // PartOfParent child and the adjusted minimum. Maximum sizes are stored unscaled and scaled only
  // here.
  AdjustMinimumSize(outer);
  if (maximumSize_.width != kUnlimited) outer.width = std::min(outer.width, style.ScaleX(maximumSize_.width));
  if (maximumSize_.height != kUnlimited) outer.height = std::min(outer.height, style.ScaleY(maximumSize_.height));

  // An axis without its automatic flag, or with the minimum fixed, keeps the stored minimum. outer
  // takes that value over, so the AutoSize step below works from it as well.
  const bool fixed = HasFlag(YControlFlag::MinimumSizeFixed);
  if (HasFlag(YControlFlag::AutoMinimumWidth) && !fixed)
    minimumSize_.width = outer.width;
  else
    outer.width = minimumSize_.width;
  if (HasFlag(YControlFlag::AutoMinimumHeight) && !fixed)
    minimumSize_.height = outer.height;
  else
    outer.height = minimumSize_.height;
  // A minimum of 0 also gives a ratio of 0, which leaves that axis unstretched unless the control
  // is plastic.
  if (HasFlag(YControlFlag::RatioFromMinimumSize)) layoutRatio_ = minimumSize_;

  if (!HasFlag(YControlFlag::AutoSize)) return;
  // Without the exact flag AutoSize only grows an axis: a width of 120 stays when 100 is needed,
  // but falls to 100 with ExactWidth.
  YSize size{HasFlag(YControlFlag::ExactWidth) ? outer.width : std::max(size_.width, outer.width),
             HasFlag(YControlFlag::ExactHeight) ? outer.height : std::max(size_.height, outer.height)};
  // An axis on which nothing inside can resize follows the contents exactly, so the window can
  // shrink there too.
  if (IsWindow() && HasFlag(YControlFlag::ResizableFromContent)) {
    const uint8_t axes = GetResizableAxes();
    if ((axes & 1) == 0) size.width = outer.width;
    if ((axes & 2) == 0) size.height = outer.height;
  }
  SetSize(size);
}

// Bit 0 stands for the width and bit 1 for the height, collected from the client control, the
// other children and the layouts. It is more than a query: each control visited gets its layout
// border refreshed.
uint8_t YControl::GetResizableAxes() {
  UpdateLayoutBorder();
  uint8_t axes = 0;
  if (clientControl_ != nullptr && clientControl_->HasFlag(YControlFlag::Visible)) {
    axes = clientControl_->GetResizableAxes();
    // With both bits set nothing can be added, so the other children are not visited and their
    // borders are not refreshed by this call.
    if (axes == 3) return axes;
  }
  // The client control counts only while visible (above).
  for (YControl* child : children_)
    if (child != clientControl_) axes |= child->GetResizableAxes();
  for (const YLayout* layout : layouts_) axes |= layout->GetResizableFlags();
  return axes;
}

YPoint YControl::GetOriginInParent() const noexcept {
  if (parent_ == nullptr) return {};
  // An overlay counts from the parent's own origin: neither the displacement nor the parent's
  // child area shifts it.
  if (HasFlag(YControlFlag::OverlayControl)) return position_;
  // Placed by the parent (its client control, or a layout's): the position is in the parent's
  // coordinates already, taken from the inner rectangle the layouts arranged in.
  if (IsPlacedByParent()) {
    if (HasFlag(YControlFlag::NoDisplacement)) return position_;
    return {Clamp32(int64_t{position_.x} + displacement_.x), Clamp32(int64_t{position_.y} + displacement_.y)};
  }
  // A freely positioned child counts from the parent's child area: position 10, displacement 2 and
  // a childArea_.left of 8 give x = 20.
  return {Clamp32(int64_t{position_.x} + displacement_.x + parent_->childArea_.left),
          Clamp32(int64_t{position_.y} + displacement_.y + parent_->childArea_.top)};
}

// Adds a single step to the parent's stored windowOrigin_, so the parent has to be placed first;
// origins must be refreshed from the top down.
YPoint YControl::ComputeWindowOrigin() const noexcept {
  if (parent_ == nullptr) return {};
  const YPoint inParent = GetOriginInParent();
  return {Clamp32(int64_t{inParent.x} + parent_->windowOrigin_.x),
          Clamp32(int64_t{inParent.y} + parent_->windowOrigin_.y)};
}

// Places the control in a cell with inclusive bounds. It either keeps the aspect of the minimum
// size, fills the cell, or decides each axis separately between stretching and aligning.
void YControl::ApplySizePolicy(const YRect& rect) {
  const int64_t l = rect.left;
  const int64_t t = rect.top;
  const int64_t r = rect.right;
  const int64_t b = rect.bottom;
  const int64_t bx = effectiveLayoutBorder_.width;
  const int64_t by = effectiveLayoutBorder_.height;
  // An inverted or too small cell (a strip thicker than its area, negative margins) gives no room,
  // never a negative size for painting and the back buffer.
  const int64_t fillWidth = std::max<int64_t>(0, r - l - 2 * bx + 1);
  // The + 1 comes from the inclusive bounds: a cell from 0 to 99 with a border of 5 leaves 90.
  const int64_t fillHeight = std::max<int64_t>(0, b - t - 2 * by + 1);
  const bool ratioX = HasFlag(YControlFlag::LayoutSaveRatioX);
  const bool ratioY = HasFlag(YControlFlag::LayoutSaveRatioY);
  const int64_t mw = minimumSize_.width;
  const int64_t mh = minimumSize_.height;

  if (ratioX && ratioY && mw > 0 && mh > 0) {
    // Keeps the aspect of the minimum size. The cross products reach 10^9 and beyond on large
    // screens, so they are 64-bit.
    const int64_t v = std::min(fillWidth * mh, fillHeight * mw);
    // The smaller cross product belongs to the axis that limits the box: 200 x 100 of room and a
    // minimum of 40 x 40 give v = min(8000, 4000) = 4000, hence 100 x 100.
    const int64_t width = v / mh;
    const int64_t height = v / mw;
    // Centred in the cell, but never before the border: left 0, right 199 and width 100 give 99 -
    // 50 = 49.
    position_ = {Clamp32(std::max(l + bx, (l + r) / 2 - (width + 1) / 2)),
                 Clamp32(std::max(t + by, (t + b) / 2 - (height + 1) / 2))};
    size_ = {Clamp32(width), Clamp32(height)};
  } else if (ratioX || ratioY || layoutPlacement_ == 16) {
    // Both ratio flags with a zero minimum on either axis end up here as well, which keeps the
    // divisions above away from zero.
    position_ = {Clamp32(l + bx), Clamp32(t + by)};
    size_ = {Clamp32(fillWidth), Clamp32(fillHeight)};
  } else {
    const bool plastic = HasFlag(YControlFlag::Plastic);
    const YSize extent = GetEffectiveExtent();
    int64_t x;
    int64_t width;
    if (layoutRatio_.width != 0 || plastic) {
      x = l + bx;
      width = fillWidth;
    } else {
      width = extent.width;
      // The low two bits align horizontally. In a cell from 0 to 99 with border 5 and width 30,
      // the value 1 gives x = 5, 2 gives 65, and the others centre at 35 without regard to the
      // border.
      switch (layoutPlacement_ & 0x03) {
        case 1: x = l + bx; break;
        case 2: x = r + 1 - bx - width; break;
        default: x = l + (r + 1 - l - width) / 2; break;
      }
    }
    int64_t y;
    int64_t height;
    if (layoutRatio_.height != 0 || plastic) {
      y = t + by;
      height = fillHeight;
    } else {
      height = extent.height;
      // The next two bits do the same vertically, so both axes fit in one value: 9 is 1 + 8, left
      // and bottom.
      switch (layoutPlacement_ & 0x0C) {
        case 4: y = t + by; break;
        case 8: y = b + 1 - by - height; break;
        default: y = t + (b + 1 - t - height) / 2; break;
      }
    }
    position_ = {Clamp32(x), Clamp32(y)};
    size_.width = Clamp32(width);
    // A collapsed control's stored height is the one it gets back when it expands.
    if (!IsCollapsed()) size_.height = Clamp32(height);
  }
  // Has to follow the new position_, from which it is computed. The stored origins of the children
  // are not touched here.
  windowOrigin_ = ComputeWindowOrigin();
}

// Derives the control's rectangles, then lets the layouts and the client role place the children.
// An invisible control keeps its former geometry. The pass does not descend: the children's own
// UpdateGeometry is not called here.
void YControl::UpdateGeometry() {
  if (!HasFlag(YControlFlag::Visible)) return;
  YStyle& style = GetLayoutStyle();
  YRect frame;
  YRect inner;
  style.GetClientRects(*this, frame, inner);
  // Set ahead of the layouts, so origins asked for while they arrange already see this pass's
  // inner rectangle. Afterwards childArea_ shrinks to the remainder while clientArea_ keeps the
  // whole.
  childArea_ = inner;
  clientArea_ = inner;
  windowOrigin_ = ComputeWindowOrigin();
  // Must precede the placement, because ApplySizePolicy reads the collapsed size through
  // GetEffectiveExtent.
  for (YControl* child : children_)
    if (child->IsCollapsed()) child->collapsedSize_ = style.GetFrameExtent(*child);

  // Each layout receives what the one before it left over, so the order of layouts_ matters; the
  // client control gets the final remainder.
  YRect area = inner;
  for (YLayout* layout : layouts_) area = layout->Arrange(area, *this);
  // What the layouts took from the inner rectangle is taken from the frame too.
  frame.left = Clamp32(int64_t{frame.left} + (int64_t{area.left} - inner.left));
  frame.top = Clamp32(int64_t{frame.top} + (int64_t{area.top} - inner.top));
  // Right and bottom move inwards by subtraction: inner.right 99 and area.right 79 pull the frame
  // in by 20.
  frame.right = Clamp32(int64_t{frame.right} - (int64_t{inner.right} - area.right));
  frame.bottom = Clamp32(int64_t{frame.bottom} - (int64_t{inner.bottom} - area.bottom));
  childArea_ = area;
  frameArea_ = frame;
  if (clientControl_ != nullptr) clientControl_->ApplySizePolicy(childArea_);
}

// Looks for a shape whose proportions come near a target taken from the screen. It holds two
// candidates, p and q, and replaces the worse one in each round. The incoming width and height are
// lower bounds and can only grow.
void YControl::PlasticAdaptSize(int32_t& width, int32_t& height) {
  // The destructor clears the flag on every way out, an exception from a measuring call included.
  struct PlasticScope {
    YControl& control;
    ~PlasticScope() { control.SetFlag(YControlFlag::Plastic, false); }
  } scope{*this};
  SetFlag(YControlFlag::Plastic, true);

  auto heightAt = [this](int32_t w) { return ComputePlasticSize(w, YPlasticAxis::X); };
  auto widthAt = [this](int32_t h) { return ComputePlasticSize(h, YPlasticAxis::Y); };

  YSize p{width, 0};
  YSize preferred;
  GetMinimumContentSize(p, preferred);
  p.height = heightAt(p.width);

  YRect area;
  double scale = 1.0;
  if (YWindowSystem* system = GetWindowSystem()) {
    area = window_->HasFlag(YControlFlag::NativeWindow) ? system->GetMonitorRect(*window_) : system->GetWorkArea(nullptr);
    scale = system->GetScaleFactor(*this);
  }
  // Written as a negation so that NaN fails it too; the divisions below need a finite positive
  // factor.
  if (!(scale > 0.0) || !std::isfinite(scale)) scale = 1.0;
  const int32_t aw = Clamp32(std::round(static_cast<double>(area.Width()) / scale));
  const int32_t ah = Clamp32(std::round(static_cast<double>(area.Height()) / scale));
  // On a landscape screen k equals ah and the target is the plain factor. A portrait one of 1080 x
  // 1920 gives 1080 / 1920 = 0.5625 times the factor.
  const int32_t k = std::min(aw, ah);
  // Without a known screen (no work area) the factor alone is the target, as on a landscape screen.
  const double target = ah > 0 ? static_cast<double>(k) * plasticAspectFactor_ / ah : plasticAspectFactor_;

  YSize q;
  q.height = heightAt(GetLayoutStyle().GetInnerLength(*this, 0, k));
  q.width = widthAt(q.height);

  // 1 is a perfect fit, and too wide and too narrow both count upwards: with target 1.5, the shape
  // {300, 100} gives 150 / 300 = 0.5, folded to 2.
  auto deviation = [target](YSize s) {
    const double d = (static_cast<double>(s.height) * target) / std::max(s.width, 1);
    return d < 1.0 ? 1.0 / d : d;
  };
  // The width is asked for again from the height found, so n.width is what that height needs and
  // may differ from x.
  auto shapeAt = [&](int32_t x) {
    YSize n;
    n.height = heightAt(x);
    n.width = widthAt(n.height);
    return n;
  };
  for (int32_t round = 0; round < 4; ++round) {
    // The target width for the mean of both heights: 100 and 200 with target 1.5 give 450 / 2 =
    // 225.
    int32_t x = Clamp32(std::round((static_cast<double>(p.height) + q.height) * target)) / 2;
    YSize n = shapeAt(x);
    // A width one candidate already has would bring the search no further, so the middle between
    // the two is tried instead.
    if (n.width == p.width || n.width == q.width) {
      x = Clamp32((int64_t{p.width} + q.width) / 2);
      n = shapeAt(x);
    }
    if (deviation(p) > deviation(q))
      p = n;
    else
      q = n;
  }
  width = std::max(width, q.width);
  height = std::max(height, q.height);
}
