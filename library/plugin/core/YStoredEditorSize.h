// YStoredEditorSize: the editor size a state or the editor window stored (unscaled, in the style's
// units), whether it still waits for an open editor, and how it becomes the window's size: times the
// style's display scale, rounded, cut to the primary work area.
//
//   size.Set(640, 480);
//   size.SetPending(true);        // a load brought it; the editor is not open yet
//   size.ApplyTo(window, false);  // the window asks for 1280 x 960 at a scale of 2; no longer pending
//
// Owned by the plug-in (YAudioPlugin), which forwards its operations and decides when a pending
// size applies. Threads: the GUI thread, or the host thread that loads a state while no editor
// paints; no lock.
#pragma once

#include <cstdint>

class YPluginWindowBase;

class YStoredEditorSize {
 public:
  void Set(int32_t width, int32_t height) noexcept {
    width_ = width;
    height_ = height;
  }
  int32_t GetWidth() const noexcept { return width_; }
  int32_t GetHeight() const noexcept { return height_; }
  bool IsPending() const noexcept { return pending_; }
  void SetPending(bool pending) noexcept { pending_ = pending; }

  // The window asks for the stored size times its style's scale (rounded; a scale that is no
  // positive finite number counts as 1), with growOnly never smaller than the window is now, cut
  // to the primary work area; the size is no longer pending. Nothing with a stored width or height
  // of 0 or less.
  void ApplyTo(YPluginWindowBase& editor, bool growOnly);

 private:
  int32_t width_ = 0;
  int32_t height_ = 0;
  bool pending_ = false;
};
