// YControl: invalidation and the paint dispatch of a window. Rectangles of controls are inclusive;
// only a window's DirtyRect, handed to the native window, has exclusive right and bottom bounds.
#include "core/system/YClamp32.h"
#include "core/system/YException.h"
#include "gui/controls/base/YControl.h"
#include "gui/drawers/base/YPaintDispatcher.h"
#include "gui/style/YStyle.h"
#include "gui/system/YWindowSystem.h"

namespace {

constexpr YRect kEmptyRect{0, 0, -1, -1};

YRect BoundingBox(const YRect& a, const YRect& b) noexcept {
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
}

YRect Moved(const YRect& r, int64_t dx, int64_t dy) noexcept {
  return {Clamp32(r.left + dx), Clamp32(r.top + dy), Clamp32(r.right + dx), Clamp32(r.bottom + dy)};
}

bool IsContainerType(int32_t type) noexcept {
  return type == 2 || type == 3 || type == 4 || type == 5 || type == 17 || type == 23;
}

}  // namespace

YLock& YControl::InvalidationLock() noexcept {
  static YLock lock;
  return lock;
}

bool YControl::IsPaintable() const noexcept {
  const YSize extent = GetEffectiveExtent();
  if (extent.width <= 0 || extent.height <= 0) return false;
  for (const YControl* c = this; c != nullptr; c = c->parent_)
    if (!c->HasFlag(YControlFlag::Visible)) return false;
  return true;
}

YStyle* YControl::GetPaintingStyle() const noexcept {
  YStyle* style = GetStyle();
  return style != nullptr ? style->GetStyleForWindow(*window_) : nullptr;
}

void YControl::InvalidateRect(YRect& rect) {
  YControl& w = *window_;
  if (!w.HasFlag(YControlFlag::NativeWindow) || !w.HasFlag(YControlFlag::WindowShown) || !IsPaintable()) return;
  YLock& lock = InvalidationLock();
  if (w.HasFlag(YControlFlag::FullRepaint)) {
    YScopedLock hold(lock);
    w.paint_.MarkDirtyPending();
    return;
  }
  rect = Intersect(rect, visibleRect_);
  if (rect.IsEmpty() || w.paintDispatcher_ == nullptr) return;
  YScopedLock hold(lock);
  if (!w.paintDispatcher_->AddDirtyRect(*this, rect)) return;
  const YRect area{Clamp32(int64_t{rect.left} + windowOrigin_.x), Clamp32(int64_t{rect.top} + windowOrigin_.y),
                   Clamp32(int64_t{rect.right} + windowOrigin_.x + 1),
                   Clamp32(int64_t{rect.bottom} + windowOrigin_.y + 1)};
  w.paint_.AddDirtyArea(area);
}

void YControl::InvalidateVisibleRect() {
  YRect rect = visibleRect_;
  InvalidateRect(rect);
}

void YControl::InvalidateAndUpdate() {
  if (!window_->HasFlag(YControlFlag::WindowShown)) return;
  if (IsWindow()) {
    RecalculateWindowLayout();
  } else if (HasFlag(YControlFlag::Visible)) {
    InvalidateSelf();
    UpdateAppearanceTree();
  }
}

void YControl::InvalidateWhole() {
  const YSize extent = GetEffectiveExtent();
  if (extent.width <= 0 || extent.height <= 0 || window_->paintDispatcher_ == nullptr) return;
  YScopedLock hold(InvalidationLock());
  window_->paintDispatcher_->AddDirtyRect(*this, {0, 0, extent.width - 1, extent.height - 1});
}

void YControl::FlushInvalidation() {
  YRect area;
  {
    YScopedLock hold(InvalidationLock());
    if (!paint_.EndDirtyPending()) return;
    if (HasFlag(YControlFlag::FullRepaint)) {
      const YSize extent = GetEffectiveExtent();
      area = {0, 0, extent.width, extent.height};
    } else {
      area = paint_.TakeDirtyRect();
    }
  }
  if (YWindowSystem* system = GetWindowSystem()) system->InvalidateRect(*this, area);
}

void YControl::UpdateWindowNow() {
  YControl& w = *window_;
  YWindowSystem* system = GetWindowSystem();
  if (system == nullptr || !w.HasFlag(YControlFlag::NativeWindow) || !w.HasFlag(YControlFlag::WindowShown)) return;
  w.FlushInvalidation();
  system->Update(w);
}

void YControl::RepaintNow() {
  if (window_->HasFlag(YControlFlag::WindowShown)) InvalidateSelf();
  UpdateWindowNow();
}

void YControl::PerformPaintDispatch(YDrawer&) {
  YGuarded("YControl::PerformPaintDispatch", [this] {
    if (!HasFlag(YControlFlag::FullRepaint)) PreparePaintState(nullptr);
    DispatchPaint();
  });
}

void YControl::PreparePaintState(const YRect* extra) {
  YScopedLock hold(InvalidationLock());
  paint_.TakeInvalidArea(extra);
  const std::span<const YRect> pieces = paint_.GetPaintPieces();
  const YRect& paintRect = paint_.GetPaintRect();
  for (YControl* child : children_) {
    if (!child->IsPaintable()) {
      child->paint_.DropInvalidArea();
      continue;
    }
    const YPoint o = child->GetOriginInParent();
    const YSize extent = child->GetEffectiveExtent();
    const YRect own{o.x, o.y, Clamp32(int64_t{o.x} + extent.width - 1), Clamp32(int64_t{o.y} + extent.height - 1)};
    YRect part = kEmptyRect;
    if (pieces.size() > 1) {
      for (const YRect& painted : pieces) {
        const YRect piece = Intersect(own, painted);
        if (!piece.IsEmpty()) part = part.IsEmpty() ? piece : BoundingBox(part, piece);
      }
    } else {
      part = Intersect(own, paintRect);
    }
    if (part.IsEmpty()) {
      child->PreparePaintState(nullptr);
    } else {
      const YRect inChild = Moved(part, -int64_t{o.x}, -int64_t{o.y});
      child->PreparePaintState(&inChild);
    }
  }
}

void YControl::DispatchPaint() {
  if (!IsPaintable()) return;
  if (YStyle* style = GetPaintingStyle()) style->UpdateInversion(*this);
  SetFlag(YControlFlag::PaintTogglePending, HasFlag(YControlFlag::PaintToggle));
  YRect area = kEmptyRect;
  if (window_->HasFlag(YControlFlag::FullRepaint)) {
    area = visibleRect_;
  } else if (paint_.IsPaintNow()) {
    area = Intersect(visibleRect_, paint_.GetPaintRect());
  }
  if (!area.IsEmpty() && window_->paintDispatcher_ != nullptr) {
    // One control's failure must not cost the rest of the window its paint.
    const std::span<const YRect> pieces = paint_.GetPaintPieces();
    if (pieces.size() > 1 && !window_->HasFlag(YControlFlag::FullRepaint)) {
      for (const YRect& painted : pieces) {
        const YRect piece = Intersect(area, painted);
        if (!piece.IsEmpty())
          YGuarded("YControl::PerformPaintDispatch", [&] { window_->paintDispatcher_->PaintControl(*this, piece); });
      }
    } else {
      YGuarded("YControl::PerformPaintDispatch", [&] { window_->paintDispatcher_->PaintControl(*this, area); });
    }
  }
  paint_.EndPaint();
  SetFlag(YControlFlag::PaintToggle, HasFlag(YControlFlag::PaintTogglePending));
  for (YControl* child : children_) child->DispatchPaint();
}

uint8_t YControl::GetPaintState() const noexcept {
  bool enabled = true;
  for (const YControl* c = this; c != nullptr && enabled; c = c->parent_) enabled = c->HasFlag(YControlFlag::Enabled);
  uint8_t state = enabled ? 1 : 0;
  if (HasFlag(YControlFlag::MouseInside) && HasFlag(YControlFlag::ShowsHover)) state |= 4;
  if (window_->inputPaths_.GetFocusedControl() == this) state |= 2;
  if (HasFlag(YControlFlag::ShowsPressed) && HasFlag(YControlFlag::MousePressed)) state |= 8;
  return state;
}

bool YControl::PaintFrame(YDrawer& drawer) {
  YStyle* style = GetPaintingStyle();
  return style == nullptr || style->PaintFrame(*this, drawer);
}

YFont* YControl::GetFont() {
  YStyle* style = GetPaintingStyle();
  return style != nullptr ? style->GetFont(font_, this) : nullptr;
}

YColor YControl::GetStyleColor(int32_t index) {
  YStyle* style = GetPaintingStyle();
  return style != nullptr ? style->GetColor(index, this, GetPaintState()) : 0;
}

int32_t YControl::GetContainerType() const noexcept {
  for (const YControl* c = parent_; c != nullptr; c = c->parent_)
    if (IsContainerType(c->controlType_)) return c->controlType_;
  return 2;
}

void YControl::CreatePaintDispatcher(YDrawer&) {
  // The OpenGL set-up (context, texture limits, frame buffer probe) belongs to windows whose drawer
  // has a context; the back buffer's drawer has none and repaints partially.
  window_->SetPaintDispatcher(new YPaintDispatcher(true));
}

void YControl::PaintAtOnce(YWindowSystem& system) {
  InvalidateWhole();
  const YSize extent = GetEffectiveExtent();
  system.PaintWindow(*this, {0, 0, extent.width, extent.height});
}
