/*
 * Lends a drawer another clip and hands the old one back: an empty result never replaces the
 * drawer's clip, and changed_ notes a replacement so that Restore knows whether to act.
 */
#include "gui/drawers/base/YDrawerClipGuard.h"

YDrawerClipGuard::YDrawerClipGuard(YDrawer& drawer, const YRect& area, bool intersect)
    : drawer_(&drawer), saved_(drawer.GetClipRect()) {
  const YRect narrowed = intersect ? Intersect(area, saved_) : area;
  if (narrowed.IsEmpty()) {
    empty_ = true;
    return;
  }
  // Raised before the call, since Restore in the handler does nothing without it.
  changed_ = true;
  try {
    drawer_->SetClipRect(narrowed);
  } catch (...) {
    // A throwing constructor runs no destructor: a drawer that failed halfway gets its clip back here.
    Restore();
    throw;
  }
}

void YDrawerClipGuard::Restore() noexcept {
  if (!changed_) return;
  changed_ = false;
  drawer_->SetClipRect(saved_);
}

void YDrawerClipGuard::SetClip(const YRect& area, bool intersect) {
  const YRect clip = intersect ? Intersect(area, saved_) : area;
  if (clip.IsEmpty()) {
    empty_ = true;
    return;
  }
  empty_ = false;
  changed_ = true;
  drawer_->SetClipRect(clip);
}
