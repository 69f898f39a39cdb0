/*
 * Shows a row or column of cells whose order the user changes by dragging, and keeps that order as
 * a permutation encoded in one normalised parameter value. Positions are slots on the screen,
 * items are indices into cells_, and the permutation maps the first to the second; the selection
 * is a position. Painting decodes the parameter, lays out the cells and then draws them, so the
 * parameter decides the order whenever there is one. Presses, moves and double clicks find cells
 * through the rectangles of the latest layout, so a layout has to come before a hit test.
 */
#include "gui/controls/values/YOrderControl.h"

#include <algorithm>

#include "core/system/YInputEvent.h"
#include "gui/controls/base/YControlEvents.h"
#include "gui/drawers/base/YDrawer.h"
#include "gui/drawers/base/YMeasuringDrawer.h"
#include "gui/drawers/base/YStyleShape.h"
#include "gui/style/YStyle.h"
#include "model/base/YAudioPluginBase.h"
#include "model/multiparameters/YMultiParameter.h"

// The base gets no value object, because the order goes through orderParameter_. That may be null:
// the permutation then lives in the control alone.
YOrderControl::YOrderControl(YControl* parent, const YString& name, YParameterInterface* orderParameter)
    : YParameterControl(parent, name, nullptr, false), orderParameter_(orderParameter) {
  SetControlType(kControlType);
}

YOrderControl::~YOrderControl() = default;

void YOrderControl::AddCell(const YListCaptionRef& caption, uint32_t color) {
  AddCell(caption != nullptr ? MakeListEntryCaption(*caption) : YCaptionRef(), color);
}

// A cell's item number is its place in the sequence of AddCell calls. The permutation and the list
// of enable parameters use the same numbers, so cells must be added in that sequence.
void YOrderControl::AddCell(const YCaptionRef& caption, YColor colour) {
  auto cell = std::make_unique<YOrderCell>();
  // A null caption becomes an empty one, so that measuring and painting can use each cell's
  // caption without a null test.
  cell->caption = caption.IsNull() ? YCaptionRef(YString(), kValueCaptionAlignment) : caption;
  cell->colour = colour;
  cells_.push_back(std::move(cell));
}

// Replaces the current order with the one the parameter holds. A reordering not yet written to the
// parameter is lost here, which is why DragTo writes it at once.
void YOrderControl::SyncFromParameter() {
  if (orderParameter_ == nullptr) return;
  YPermutation& permutation = GetPermutation();
  permutation.SetIndex(YPermutation::IndexFromNormalized(orderParameter_->GetNormalized()));
  permutation.Decode();
}

void YOrderControl::Repaint() {
  if (IsShown()) InvalidateSelf();
}

// Keeps the selection inside 0 to count - 1, or at 0 when there are fewer than two positions. It
// is set only when the value really changes.
void YOrderControl::ClampSelection() noexcept {
  const int32_t count = GetPermutation().GetCount();
  const int32_t value = selection_.Get();
  const int32_t kept = count <= 1 ? 0 : std::clamp(value, 0, count - 1);
  if (kept != value) selection_.Set(kept);
}

// The received position may be out of range, as it is clamped before the repaint. With notify the
// change event is posted even if the selection ends up where it was.
void YOrderControl::SetSelection(const YValueLink<int32_t>& position, bool notify) {
  (void)selection_.Receive(position);
  ClampSelection();
  Repaint();
  if (notify) (void)PostControlChangeEvent(*this);
}

int32_t YOrderControl::Scaled(int32_t n) const {
  const YStyle* style = GetStyle();
  return style != nullptr ? style->ScaleX(n) : n;
}

// Checks both steps of the lookup: the position must be in the permutation, and its item must have
// a cell. The second fails while fewer cells have been added than the permutation has entries.
bool YOrderControl::IsValidPosition(int32_t position) const noexcept {
  const YPermutation& permutation = const_cast<YOrderControl*>(this)->GetPermutation();
  if (position < 0 || position >= permutation.GetCount()) return false;
  const int32_t item = permutation.GetItem(position);
  return item >= 0 && item < GetCellCount();
}

bool YOrderControl::InContent(YPoint point) const noexcept {
  const YRect& r = GetClientArea();
  return point.x >= r.left && point.x <= r.right && point.y >= r.top && point.y <= r.bottom;
}

// ---- layout and painting ----

void YOrderControl::LayOutCells() {
  YPermutation& permutation = GetPermutation();
  const int32_t count = permutation.GetCount();
  if (count < 1) return;
  const YRect& content = GetClientArea();
  const int32_t gap = Scaled(gap_);
  const int32_t extent = IsVertical() ? content.bottom - content.top + 1 : content.right - content.left + 1;
  int32_t left = extent - (count - 1) * gap;
  int32_t start = IsVertical() ? content.top : content.left;
  for (int32_t k = 0; k < count; ++k) {
    // Dividing what is left by the cells still to place spreads the rounding, so the cells fill
    // the extent exactly. With 3 cells, a gap of 2 and an extent of 104, left starts at 100 and
    // the sizes are 33, 33 and 34.
    const int32_t t = left / (count - k);
    left -= t;
    const int32_t item = permutation.GetItem(k);
    if (item >= 0 && item < GetCellCount()) {
      YRect& r = cells_[static_cast<size_t>(item)]->rectangle;
      r = content;
      if (IsVertical()) {
        r.top = start;
        r.bottom = start + t - 1;
      } else {
        r.left = start;
        r.right = start + t - 1;
      }
    }
    // The slot advances even when its item has no cell, so the other cells keep their places.
    start += t + gap;
  }
}

void YOrderControl::PaintContent(YDrawer& drawer) {
  SyncFromParameter();
  const int32_t count = GetPermutation().GetCount();
  if (count < 1) return;
  LayOutCells();
  ClampSelection();
  const int32_t selected = GetSelection();
  for (int32_t k = 0; k < count; ++k) {
    // The selected cell is left for last, so that while dragged it lies on top of its neighbours.
    if (k == selected || !IsValidPosition(k)) continue;
    const int32_t item = GetPermutation().GetItem(k);
    const YRect r = cells_[static_cast<size_t>(item)]->rectangle;
    if (!r.IsEmpty()) PaintCell(drawer, k, item, r, false);
  }
  if (!IsValidPosition(selected)) return;
  const int32_t item = GetPermutation().GetItem(selected);
  YRect r = cells_[static_cast<size_t>(item)]->rectangle;
  if (r.IsEmpty()) return;
  if (dragPosition_ >= 0) {
    // At the drag position, one pixel longer than its slot, then back inside the content.
    const YRect& content = GetClientArea();
    int32_t& lead = IsVertical() ? r.top : r.left;
    int32_t& trail = IsVertical() ? r.bottom : r.right;
    const int32_t size = trail - lead + 1;
    lead = dragPosition_;
    trail = dragPosition_ + size;
    const int32_t last = Trailing(content);
    if (trail > last) {
      lead -= trail - last;
      trail = last;
    }
    const int32_t first = Leading(content);
    if (lead < first) {
      trail += first - lead;
      lead = first;
    }
  }
  PaintCell(drawer, selected, item, r, true);
}

void YOrderControl::PaintCell(YDrawer& drawer, int32_t position, int32_t item, const YRect& rectangle, bool selected) {
  if (item < 0 || item >= GetCellCount()) return;
  YOrderCell& cell = *cells_[static_cast<size_t>(item)];
  const bool enabled = IsCellEnabled(position);
  YColor colour = cell.colour;
  const uint32_t r = colour >> 16 & 0xFF, g = colour >> 8 & 0xFF, b = colour & 0xFF;
  if (r == g && g == b) drawer.GetColor(colour, 1);
  uint32_t alpha = colour >> 24;
  // Dims a disabled cell to a little under a third: an alpha of 255 becomes (255 * 80 + 80) / 256
  // = 80.
  if (!enabled) alpha = (alpha * 80 + 80) / 256;
  const uint32_t factor = selected ? selectedFactor_ : unselectedFactor_;
  drawer.FillRectangle(rectangle, (colour & 0x00FFFFFFu) | (((alpha + 1) * factor) / 256) << 24, kDrawAlphaBlend);
  if (selected && (orderFlags_ & kHighlight) != 0) {
    uint8_t h = 0, s = 0, v = 0;
    ConvertRGBToHSV(colour, h, s, v);
    // Moves the brightness away from the fill so the outline stands out. The split at 128 keeps
    // the result within a byte: 128 gives 68, 127 gives 187.
    v = static_cast<uint8_t>(v >= 128 ? v - 60 : v + 60);
    YColor outline = alpha << 24;
    ConvertHSVToRGB(outline, h, s, v);
    YStyleShape shape;
    shape.rectangle = rectangle;
    shape.borderWidth = Scaled(4);
    shape.borderColour = (outline & 0x00FFFFFFu) | alpha << 24;
    drawer.DrawStyleShape(shape);
  }
  YCaption& caption = cell.caption.Edit();
  // Set at each paint in both directions, since the enabled state is read from a parameter and the
  // caption keeps the alpha of the paint before.
  caption.SetTextAlpha(enabled ? 255 : 80);
  caption.SetPictureAlpha(enabled ? 255 : 80);
  cell.caption.Get().Paint(cell.caption, drawer, rectangle, nullptr, 255);
}

// Sizes all slots for the widest and the highest caption, so any order fits. Unscaled, three cells
// in a row with captions up to 50 by 20 need 3 * 62 + 2 * 8 = 202 by 20 + 12 + 8 = 40.
void YOrderControl::GetMinimumContentSize(YSize& minimum, YSize& preferred) {
  YMeasuringDrawer measuring(*this);
  int32_t wMax = 0, hMax = 0;
  for (const auto& cell : cells_) {
    int32_t w = 0, h = 0;
    cell->caption.Get().GetSize(cell->caption, measuring.Get(), w, h);
    wMax = std::max(wMax, w);
    hMax = std::max(hMax, h);
  }
  const int32_t count = GetPermutation().GetCount();
  const int32_t p = 3 * Scaled(4);
  const int32_t s = Scaled(8);
  if (IsVertical()) {
    minimum = {wMax + p + s, count * (hMax + p) + std::max(count - 1, 0) * s};
  } else {
    minimum = {count * (wMax + p) + std::max(count - 1, 0) * s, hMax + p + s};
  }
  preferred = minimum;
}

void YOrderControl::UpdateAppearance() {
  YControl::UpdateAppearance();
  Actualise();
}

// ---- cells' state ----

bool YOrderControl::IsCellEnabled(int32_t position) {
  YPermutation& permutation = GetPermutation();
  if (position < 0 || position >= permutation.GetCount()) return true;
  const int32_t item = permutation.GetItem(position);
  // Looked up by item, not by position, so the enabled state travels with a cell when it is moved.
  // A cell without a parameter counts as enabled.
  const std::vector<YParameterInterface*>& parameters = GetEnableParameters();
  if (item < 0 || item >= static_cast<int32_t>(parameters.size())) return true;
  const YParameterInterface* parameter = parameters[static_cast<size_t>(item)];
  return parameter == nullptr || parameter->GetNormalized() >= 0.5;
}

bool YOrderControl::SetCellEnabled(int32_t position, bool enabled) {
  YPermutation& permutation = GetPermutation();
  if (position < 0 || position >= permutation.GetCount()) return false;
  const int32_t item = permutation.GetItem(position);
  const std::vector<YParameterInterface*>& parameters = GetEnableParameters();
  if (item < 0 || item >= static_cast<int32_t>(parameters.size())) return false;
  YParameterInterface* parameter = parameters[static_cast<size_t>(item)];
  if (parameter == nullptr) return true;
  // Already in the wanted state: false tells the caller that nothing was switched, and no notice
  // goes out.
  if ((parameter->GetNormalized() >= 0.5) == enabled) return false;
  (void)parameter->SetNormalized(enabled ? 1.0 : 0.0);
  parameter->NotifyValueChanged(YValueNotice::ChangeEvent | YValueNotice::PostEdited);
  if (updateTarget_ != nullptr) {
    for (int32_t i = 0; i < updateTarget_->GetMultiParameterCount(); ++i) {
      if (YMultiParameter* mp = updateTarget_->GetMultiParameter(i)) mp->UpdateControls();
    }
    updateTarget_->InvalidateEditor();
  }
  return true;
}

// ---- input ----

int32_t YOrderControl::HitTest(int32_t c) const {
  const int32_t count = const_cast<YOrderControl*>(this)->GetPermutation().GetCount();
  for (int32_t j = 0; j < count; ++j) {
    if (!IsValidPosition(j)) continue;
    const YRect& r = cells_[static_cast<size_t>(const_cast<YOrderControl*>(this)->GetPermutation().GetItem(j))]->rectangle;
    if (r.IsEmpty()) continue;
    if (Leading(r) <= c && c <= Trailing(r)) return j;
  }
  return -1;
}

// The position must come from a successful HitTest, as it is used here unchecked.
void YOrderControl::Press(int32_t position, YPoint point) {
  SetSelection(YValueLink<int32_t>::Assign(position), true);
  if (dragPosition_ >= 0) return;
  const YRect& r = cells_[static_cast<size_t>(GetPermutation().GetItem(position))]->rectangle;
  dragPosition_ = Leading(r);
  // The distance from the pointer to the cell's leading edge, kept so the cell doesn't jump to the
  // pointer. A cell starting at 40 and pressed at 55 gives -15; with the pointer at 70 it is drawn
  // from 55.
  dragOffset_ = Leading(r) - Along(point);
}

void YOrderControl::DragTo(YPoint point) {
  dragPosition_ = Along(point) + dragOffset_;
  // The pointer, not the edge of the dragged cell, decides which slot is entered.
  const int32_t p = HitTest(Along(point));
  const int32_t s = GetSelection();
  if (p >= 0 && p != s) {
    YPermutation& permutation = GetPermutation();
    permutation.Move(s, p);
    // The selection follows the moved cell, so the next move starts from its new position.
    SetSelection(YValueLink<int32_t>::Assign(p), false);
    if (orderParameter_ != nullptr)
      (void)orderParameter_->SetNormalized(std::clamp(permutation.GetNormalized(), 0.0, 1.0));
    // The rectangles must match the new order before the next move is hit tested.
    LayOutCells();
    (void)orderChanged_.ExecuteImmediately({nullptr, this, 0}, "YOrderControl::OrderChanged");
  }
  Repaint();
}

int32_t YOrderControl::HandleEvent(YInputEvent& event) {
  constexpr int32_t kLeft = 37, kRight = 39;
  const YPoint origin = GetWindowOrigin();
  const YPoint point{event.x - origin.x, event.y - origin.y};
  switch (event.kind) {
    case YInputEvent::kLeftPress: {
      LayOutCells();
      const int32_t j = InContent(point) ? HitTest(Along(point)) : -1;
      if (j < 0) break;
      Press(j, point);
      return 1;
    }
    case YInputEvent::kMove:
      if (HasFlag(YControlFlag::MousePressed) && dragPosition_ >= 0) DragTo(point);
      return 1;
    case YInputEvent::kLeftRelease:
      dragPosition_ = -1;
      dragOffset_ = 0;
      Repaint();
      break;
    case YInputEvent::kLeftDoubleClick: {
      LayOutCells();
      const int32_t j = InContent(point) ? HitTest(Along(point)) : -1;
      if (j < 0) break;
      // A successful switch also ends the drag a press may have begun. If nothing was switched,
      // the double click acts as a plain press, and a drag can start from it.
      if (SetCellEnabled(j, !IsCellEnabled(j))) {
        dragPosition_ = -1;
        dragOffset_ = 0;
        (void)PostControlChangeEvent(*this);
        Repaint();
      } else {
        Press(j, point);
      }
      return 1;
    }
    case YInputEvent::kKeyDown: {
      const int32_t s = GetSelection();
      const int32_t count = GetPermutation().GetCount();
      // The arrow keys move the selection, not the cell, and stop at the ends: with 4 positions, 3
      // stays 3.
      if (event.keyCode == kRight) {
        SetSelection(YValueLink<int32_t>::Assign(std::min(s + 1, std::max(count - 1, 0))), true);
        return 1;
      }
      if (event.keyCode == kLeft) {
        SetSelection(YValueLink<int32_t>::Assign(std::max(s - 1, 0)), true);
        return 1;
      }
      break;
    }
    case YInputEvent::kKeyUp:
      if (event.keyCode == kLeft || event.keyCode == kRight) return 1;
      break;
    default:
      break;
  }
  return YControl::HandleEvent(event);
}

int32_t YOrderControl::GetCursorKind(YPoint point, YStyleCursor*& cursor) {
  (void)point;
  (void)cursor;
  return 0;
}
