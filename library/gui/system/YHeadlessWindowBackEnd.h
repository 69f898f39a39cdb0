// YHeadlessWindowBackEnd: a display server in memory, for tests, benchmarks and processes without a
// display. Screens, work areas and DPIs come from a table; windows are model windows with a recorded
// geometry; presented pixels land in one picture per window; the pointer, its shape, the capture,
// warps and drag frames are recorded; window creation and cursor creation fail on request. Input is
// injected and reaches the window system's sink at once (which queues it as window messages).
//
//   YHeadlessWindowBackEnd backEnd;
//   backEnd.SetScreens({{{0, 0, 1919, 1079}, {0, 0, 1919, 1039}, 96}});
//   YWindowSystemModel system(backEnd);
//   backEnd.InjectButton(handle, YMouseButton::Left, true, {10, 10});
//
// GUI thread only, like the window system it serves.
#pragma once

#include <map>
#include <vector>

#include "core/image/YBitmap.h"
#include "gui/system/YWindowBackEnd.h"

class YHeadlessWindowBackEnd : public YWindowBackEnd {
 public:
  struct Screen {
    YRect bounds;     // inclusive
    YRect workArea;   // inclusive
    int32_t dpi = 96;
  };
  struct Window {
    YString className;
    YString title;
    uint32_t flags = 0;
    YRect rect;
    uint64_t parent = 0;
    bool minimized = false;
    int32_t dpi = 0;  // 0: the DPI of the nearest screen
    YBitmap screen;   // what Present put on the screen, window-sized
    std::vector<YRect> presented;  // each presented area, in order
  };

  // One 1920 x 1080 screen at 96 DPI (work area without a 40-pixel task bar), an aware process with
  // per-window and monitor DPIs.
  YHeadlessWindowBackEnd();

  // ---- the table ----
  // The first screen is the primary one; an empty table keeps the current one.
  void SetScreens(std::vector<Screen> screens);
  // awareness below 0: the system cannot tell.
  void SetProcessDpiAwareness(int32_t awareness) noexcept { awareness_ = awareness; }
  void SetWindowDpiAvailable(bool available) noexcept { windowDpi_ = available; }
  void SetMonitorDpiAvailable(bool available) noexcept { monitorDpi_ = available; }
  void SetWindowDpi(YWindowHandle window, int32_t dpi);
  void SetCreationFails(bool fails) noexcept { creationFails_ = fails; }
  void SetCursorCreationFails(bool fails) noexcept { cursorCreationFails_ = fails; }
  void SetPointerPosition(YPoint screen) noexcept { pointer_ = screen; }
  // Warps are recorded but leave the pointer where it is, as a display server that ignores them.
  void SetWarpsIgnored(bool ignored) noexcept { warpsIgnored_ = ignored; }

  // ---- injection ----
  void InjectMove(YWindowHandle window, YPoint point);
  void InjectButton(YWindowHandle window, YMouseButton button, bool down, YPoint point);
  void InjectWheel(YWindowHandle window, int32_t notches, YPoint point);
  void InjectLeave();
  void InjectKey(YWindowHandle window, int32_t virtualKey, bool down);
  void InjectCharacter(YWindowHandle window, char16_t unit);
  void InjectTouch(YWindowHandle window, YNativeInput::Kind phase, int32_t pointerId, YPoint point);
  void InjectDroppedFiles(YWindowHandle window, YPoint point, std::vector<YString> files);
  void InjectClose(YWindowHandle window);
  void InjectFocus(YWindowHandle window);
  // What a display server reports about a window: the recorded geometry (and DPI) changes first.
  void InjectMoved(YWindowHandle window, YPoint screen);
  void InjectResized(YWindowHandle window, YSize size, bool maximised);
  void InjectSizing(YWindowHandle window, YRect& rect);
  void InjectDpiChanged(YWindowHandle window, int32_t dpi);

  // ---- the record ----
  // The window's record, or null when it does not exist.
  const Window* FindWindow(YWindowHandle window) const;
  YWindowHandle GetCapture() const noexcept { return capture_; }
  YSystemCursor GetSystemCursor() const noexcept { return cursor_; }
  // The image cursor shown now, 0 while a system cursor is.
  uint64_t GetImageCursor() const noexcept { return imageCursor_; }
  // The image a cursor was made from (alpha 0 or 255), or null.
  const YBitmap* GetCursorImage(uint64_t cursor) const;
  int32_t GetLiveCursorCount() const noexcept { return static_cast<int32_t>(cursors_.size()); }
  const std::vector<YPoint>& GetWarps() const noexcept { return warps_; }
  const std::vector<YRect>& GetFocusRects() const noexcept { return focusRects_; }
  // The size ResizeParent last gave a host's window (one not made here); 0 x 0 before any.
  YSize GetHostWindowSize(uint64_t host) const;

  // ---- YWindowBackEnd ----
  YString GetName() const override;
  YRect GetWorkArea(const YPoint* point) override;
  bool GetProcessDpiAwareness(int32_t& awareness) override;
  bool GetWindowDpi(YWindowHandle window, int32_t& dpi) override;
  bool GetMonitorDpi(const YPoint* point, int32_t& dpi) override;
  YWindowHandle CreateNativeWindow(YWindowProcedure& procedure, const YString& className, const YString& title,
                                   uint32_t flags, const YRect& rect) override;
  void DestroyNativeWindow(YWindowHandle window) override;
  bool SetParent(YWindowHandle window, uint64_t parent) override;
  bool ResizeParent(YWindowHandle window, YSize size) override;
  uint32_t GetFlags(YWindowHandle window) override;
  void SetFlags(YWindowHandle window, uint32_t flags) override;
  void SetTitle(YWindowHandle window, const YString& title) override;
  YRect GetWindowRect(YWindowHandle window) override;
  void SetWindowRect(YWindowHandle window, const YRect& rect) override;
  void SetVisible(YWindowHandle window, bool visible) override;
  void SetMinimized(YWindowHandle window, bool minimized) override;
  bool IsMinimized(YWindowHandle window) override;
  void SetForeground(YWindowHandle window) override;
  uint64_t GetForeground() override { return foreground_; }
  void Present(YWindowHandle window, const YBitmap& buffer, const YRect& area) override;
  YPoint GetPointerPosition() override { return pointer_; }
  void WarpPointer(YPoint screen) override;
  void SetCapture(YWindowHandle window) override { capture_ = window; }
  void SetSystemCursor(YSystemCursor cursor) override;
  uint64_t CreateImageCursor(const YBitmap& image, YPoint hotSpot) override;
  void SetImageCursor(uint64_t cursor) override;
  void DestroyImageCursor(uint64_t cursor) override;
  void DrawFocusRect(const YRect& rect) override { focusRects_.push_back(rect); }

 private:
  const Screen& NearestScreen(YPoint point) const;
  // The pointer follows injected pointer input, as it does on a real screen.
  void TrackPointer(YWindowHandle window, YPoint point);

  std::vector<Screen> screens_;
  int32_t awareness_ = 2;
  bool windowDpi_ = true;
  bool monitorDpi_ = true;
  bool creationFails_ = false;
  bool cursorCreationFails_ = false;
  bool warpsIgnored_ = false;
  std::map<YWindowHandle, Window> windows_;
  YWindowHandle foreground_ = 0;
  YWindowHandle capture_ = 0;
  YPoint pointer_;
  YSystemCursor cursor_ = YSystemCursor::Arrow;
  uint64_t imageCursor_ = 0;
  uint64_t nextCursor_ = 1;
  std::map<uint64_t, YBitmap> cursors_;
  std::vector<YPoint> warps_;
  std::vector<YRect> focusRects_;
  std::map<uint64_t, YSize> hostSizes_;
};
