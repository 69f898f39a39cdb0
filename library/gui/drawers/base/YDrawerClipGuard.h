// YDrawerClipGuard: narrows a drawer's clip rectangle to one area (a graph, a list row, an editor's
// band) for the length of a scope, and gives the old clip back when the scope ends, on the normal
// path and on unwinding alike.
//
//   {
//     YDrawerClipGuard clip(drawer, rowRect);
//     if (!clip.IsEmpty()) PaintRow(drawer);   // painting outside rowRect is cut off
//   }                                          // the drawer's clip is what it was before
//
// The drawer is borrowed and must outlive the guard. A guard whose area misses the clip leaves the
// drawer untouched and reports IsEmpty; nothing may be painted then.
#pragma once

#include "gui/drawers/base/YDrawer.h"
#include "core/image/YRect.h"

class YDrawerClipGuard {
 public:
  // Saves the drawer's clip and sets its overlap with area (unless they do not meet).
  YDrawerClipGuard(YDrawer& drawer, const YRect& area) : YDrawerClipGuard(drawer, area, true) {}
  // Without intersect the new clip is area itself, whatever the saved clip is.
  YDrawerClipGuard(YDrawer& drawer, const YRect& area, bool intersect);
  YDrawerClipGuard(const YDrawerClipGuard&) = delete;
  YDrawerClipGuard& operator=(const YDrawerClipGuard&) = delete;
  ~YDrawerClipGuard() { Restore(); }

  // Puts the saved clip back when this guard changed it; a second call does nothing. It also runs
  // during unwinding, so a drawer that throws here ends the process.
  void Restore() noexcept;

  // The area and the saved clip do not overlap: the painter skips its painting.
  [[nodiscard]] bool IsEmpty() const noexcept { return empty_; }
  const YRect& GetSavedClip() const noexcept { return saved_; }

 private:
  YDrawer* drawer_;
  YRect saved_;
  bool empty_ = false;
  bool changed_ = false;

  // ---- moving the clip ----
 public:
  // Gives the drawer a new clip: with intersect the overlap of area and the clip saved when this
  // guard was built (never the drawer's current one), otherwise area itself. An empty result marks
  // the guard empty and leaves the drawer alone; Restore still brings back the saved clip.
  void SetClip(const YRect& area, bool intersect);
};
