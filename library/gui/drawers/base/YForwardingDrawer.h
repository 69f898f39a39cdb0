// YForwardingDrawer: a drawer of kind Base whose ten style look-ups (GetStyleIcon to
// SetControlState) go unchanged to another drawer, the one it wraps, while every drawing operation
// is Base's own. The window's back-buffer drawer is one (its look-ups answered by the window's style
// drawer), so is a GPU drawer that paints itself but asks its software twin about the style.
//
//   YForwardingDrawer<YDrawerToYBitmap> drawer(styleDrawer, backBuffer);
//   drawer.GetColor(colour, 1);            // styleDrawer.GetColor(colour, 1)
//   drawer.FillRectangle(r, colour, kDrawCopy);  // into backBuffer
//
// The wrapped drawer is borrowed and must outlive this one; without one (null) the look-ups are
// Base's own. GUI thread only.
#pragma once

#include <utility>

#include "gui/drawers/base/YDrawer.h"

template <class Base>
class YForwardingDrawer : public Base {
 public:
  // The arguments after wrapped construct Base.
  template <class... Args>
  explicit YForwardingDrawer(YDrawer* wrapped, Args&&... args) : Base(std::forward<Args>(args)...), forward_(wrapped) {}
  template <class... Args>
  explicit YForwardingDrawer(YDrawer& wrapped, Args&&... args) : YForwardingDrawer(&wrapped, std::forward<Args>(args)...) {}

  // The wrapped drawer, or null.
  YDrawer* Forward() const noexcept { return forward_; }
  void SetForward(YDrawer* wrapped) noexcept { forward_ = wrapped; }

  const YAlphaMask* GetStyleIcon(int32_t number) override {
    return forward_ != nullptr ? forward_->GetStyleIcon(number) : Base::GetStyleIcon(number);
  }
  const YBitmap* GetStyleRecord(int32_t number) override {
    return forward_ != nullptr ? forward_->GetStyleRecord(number) : Base::GetStyleRecord(number);
  }
  YFont* GetFont(int32_t number) override { return forward_ != nullptr ? forward_->GetFont(number) : Base::GetFont(number); }
  YColor& GetColor(YColor& out, int32_t number) override {
    return forward_ != nullptr ? forward_->GetColor(out, number) : Base::GetColor(out, number);
  }
  YColor& AdjustColor(YColor& out, YColor colour) override {
    return forward_ != nullptr ? forward_->AdjustColor(out, colour) : Base::AdjustColor(out, colour);
  }
  int32_t GetMetric(int32_t number) override {
    return forward_ != nullptr ? forward_->GetMetric(number) : Base::GetMetric(number);
  }
  int32_t Scale(int32_t length) override { return forward_ != nullptr ? forward_->Scale(length) : Base::Scale(length); }
  int32_t Scale2(int32_t length) override {
    return forward_ != nullptr ? forward_->Scale2(length) : Base::Scale2(length);
  }
  uint8_t& GetControlState(uint8_t& out) override {
    return forward_ != nullptr ? forward_->GetControlState(out) : Base::GetControlState(out);
  }
  void SetControlState(uint8_t state) override {
    if (forward_ != nullptr)
      forward_->SetControlState(state);
    else
      Base::SetControlState(state);
  }

 private:
  YDrawer* forward_;
};
