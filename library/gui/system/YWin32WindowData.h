// YWin32WindowData: what the window system keeps for one native window, hung on the window control
// under "W3WD" (owned, deleted with the entry). The name is the framework's own and stays, whichever
// back end makes the window.
//
// The back buffer is where the software path paints; its drawer follows the buffer through resizes
// (it holds the bitmap, not its pixels). The window's messages arrive at the record's procedure,
// which hands them to the window system. GUI thread only.
#pragma once

#include <cstdint>

#include "core/containers/YTaggedEntries.h"
#include "core/image/YBitmap.h"
#include "gui/drawers/opengl/YDrawerOpenGL.h"
#include "gui/drawers/software/YDrawerToYBitmap.h"
#include "gui/system/YMessageQueue.h"

class YControl;
class YWindowSystemModel;

// "W3WD" in memory order; its search starts at entry 7.
inline constexpr int32_t kWindowDataTag = YTag("W3WD");
static_assert(kWindowDataTag == 0x44573357);

class YWin32WindowData final : public YTaggedObject {
 public:
  static constexpr int32_t kPointerCount = 15;

  YWin32WindowData(YWindowSystemModel& system, YControl& window, bool embedded, double scale) noexcept
      : procedure(system, window), scaleFactor(scale), embedded(embedded) {}
  // Gives the native window back to the window system (which clears the records of its open windows
  // before it goes).
  ~YWin32WindowData() override;

  class Procedure final : public YWindowProcedure {
   public:
    Procedure(YWindowSystemModel& system, YControl& window) noexcept : system_(system), window_(window) {}
    int64_t HandleMessage(const YMessage& message) override;
    YWindowSystemModel& GetSystem() const noexcept { return system_; }

   private:
    YWindowSystemModel& system_;
    YControl& window_;
  };

  Procedure procedure;
  YBitmap backBuffer;
  // Answers the style look-ups of the back-buffer drawer for the window being painted.
  YDrawerToYBitmap styleDrawer{backBuffer};
  YBackBufferDrawer drawer{styleDrawer, backBuffer};
  // The window's OpenGL drawer; the window is drawn with it while it holds a context.
  YDrawerOpenGL glDrawer{&styleDrawer};
  YWindowHandle nativeWindow = 0;
  uint64_t hostWindow = 0;
  double scaleFactor = 1.0;
  YRect restoreRect;  // before Maximize; 0, 0, -1, -1 until then
  bool maximized = false;
  bool embedded = false;
  int64_t pointerIds[kPointerCount] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  YControl* pointerTargets[kPointerCount] = {};
  YPoint lastTouchPosition;
  uint64_t lastTouchTime = 0;
  int64_t lastTouchPointer = -1;
  bool rightClickPending = false;
};
