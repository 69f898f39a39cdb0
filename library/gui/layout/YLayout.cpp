#include "gui/layout/YLayout.h"

#include <algorithm>

#include "gui/controls/YControl.h"

YLayout::YLayout(YControl& owner) : owner_(&owner) { owner.AttachLayout(*this); }

YLayout::~YLayout() { Clear(); }

void YLayout::Clear() noexcept {
  for (YControl* control : controls_) {
    if (control->GetLayout() != this) continue;
    control->SetLayout(nullptr);
    control->SetFlag(YControlFlag::IsClientControl, false);
  }
  controls_.clear();
}

void YLayout::AddControl(YControl& control) {
  controls_.push_back(&control);
  control.SetLayout(this);
  control.SetFlag(YControlFlag::IsClientControl, true);
}

void YLayout::AddControlNoSpace(YControl& control) { AddControl(control); }

void YLayout::ForgetControl(YControl& control) noexcept {
  const auto found = std::find(controls_.begin(), controls_.end(), &control);
  if (found != controls_.end()) controls_.erase(found);
  if (control.GetLayout() == this) control.SetLayout(nullptr);
  control.SetFlag(YControlFlag::IsClientControl, false);
}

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

void YLayout::Measure(YControl&, YLayoutMeasure&) {}
void YLayout::Arrange(YRect&, YControl&, YRect) {}
uint8_t YLayout::GetGrowthAxes() const { return 0; }
