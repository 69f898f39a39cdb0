// YWindowSystem: the native window layer behind the controls (a headless one for tests, X11 for
// editors in a host window). Here only the part every implementation shares: the count of its running
// message loops, with the thread that entered the last one, which YMessageLoopCounterGuard keeps.
//
// The operations that may run a message loop (the pending-message pump among them) hold a counting
// guard while they run; the window procedure of the framework's windows holds a checking guard, so a
// call from another thread while a loop runs is refused instead of re-entering the loop's windows.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/image/YRect.h"
#include "core/threads/YLock.h"

class YBitmap;
class YControl;
class YDrawer;
class YStyleCursor;
class YString;
class YWindows;

class YWindowSystem {
 public:
  YWindowSystem() noexcept = default;
  YWindowSystem(const YWindowSystem&) = delete;
  YWindowSystem& operator=(const YWindowSystem&) = delete;
  virtual ~YWindowSystem() = default;

  // Called by owner when it takes this system into use: the calling thread becomes the GUI thread
  // (the native systems register their window class here). This base has nothing to register.
  virtual void RegisterWindowClass(YWindows* owner);

  // Observation for diagnostics and tests (the values may change as soon as they are read).
  int32_t GetMessageLoopCount() const;
  uint64_t GetMessageLoopThreadId() const;

 // ---- window operations ----
  // What the controls ask of the native window behind a window control. This base has no native
  // windows: every query gives the neutral answer for a window without one (nothing visible, no
  // rectangle, scale 1, no modifiers) and every command does nothing. The native window systems
  // override them; tests script them.
 public:
  // At the start of each window layout (a native system re-reads the monitor scale here).
  virtual void BeginWindowLayout(YControl& window);
  // The window's style is about to be replaced.
  virtual void StyleChanging(YControl& window);
  virtual void TrackMouseLeave(YControl& window, bool track);
  virtual void SetCapture(YControl& window, bool capture);
  // The work area of the monitor showing the window (inclusive bounds).
  virtual YRect GetMonitorRect(YControl& window);
  // The work area of the monitor at point, of the primary monitor for null.
  virtual YRect GetWorkArea(const YPoint* point);
  // The native window's screen rectangle (inclusive bounds).
  virtual YRect GetRect(YControl& window);
  // Gives the native window a screen rectangle; with sizeStep 2 or more its size is rounded up to a
  // multiple of it.
  virtual void SetRect(YControl& window, const YRect& rect, int32_t sizeStep);
  // Moves the native window's top-left corner to a screen point (size kept).
  virtual void SetPosition(YControl& window, YPoint point);
  virtual bool IsMaximized(YControl& window);
  // Fills the monitor's work area, remembering the rectangle; Restore goes back to it.
  virtual void Maximize(YControl& window);
  virtual void Restore(YControl& window);
  // The scale of the control's monitor (1 without high-DPI handling).
  virtual double GetScaleFactor(YControl& control);
  // The scale of the primary screen the process was started on (1 without high-DPI handling).
  virtual double GetSystemScale() const noexcept { return 1.0; }
  virtual bool IsVisible(YControl& window);
  // The mouse position in the window's client coordinates.
  virtual YPoint GetCursorPosInWindow(YControl& window);
  // 0x01 left, 0x02 middle, 0x04 right button, 0x10 Control, 0x20 Alt, 0x40 Shift.
  virtual uint8_t GetKeyModifiers();

 private:
  friend class YMessageLoopCounterGuard;

  int32_t messageLoopCount_ = 0;    // loops running now; under lock_
  uint64_t messageLoopThread_ = 0;  // thread id of the last counted entry; under lock_
  mutable YLock lock_;

  // ---- message loops ----
  // The pumps of the GUI thread (YWindowSystemModel runs them on the model's queues; this base has no
  // messages: the pump dispatches nothing and the loops return at once).
 public:
  // Dispatches the calling thread's pending messages, at most 1024, and stops after the 11th paint or
  // timer message in a row; nothing while PendingMessagesEnabled is 0. Answers how many ran.
  virtual int32_t ProcessPendingMessages();
  // Runs until the window's modal result is set, a kMessageUser carrying the window arrives, or a quit
  // request (consumed here, so no outer loop sees it).
  virtual void RunModalLoop(YControl& window);
  // Keeps the first result: a second call for a running loop does nothing.
  virtual void EndModalLoop(YControl& window, int32_t result);
  // Dispatches until a quit request.
  virtual void RunMessageLoop();
  // Asks the calling thread's innermost loop to end.
  virtual void Quit();
  // The model window behind a window control; 0 without one.
  virtual uint64_t GetNativeHandle(YControl& window);
  // The millisecond clock when the last modal loop started (the window procedure reads it).
  uint32_t GetModalLoopStart() const noexcept { return modalLoopStart_.load(std::memory_order_relaxed); }

  // Process-wide: the pump runs only while this is not 0 (1 at start). A style change lowers it by
  // one for its duration and raises it again afterwards.
  static std::atomic<int32_t>& PendingMessagesEnabled() noexcept;

 protected:
  void SetModalLoopStart(uint32_t now) noexcept { modalLoopStart_.store(now, std::memory_order_relaxed); }

 private:
  std::atomic<uint32_t> modalLoopStart_{0};

  // ---- native windows ----
  // The life cycle, showing, scale and painting of the native window behind a window control, its
  // pointer and its focus. This base has no native windows: queries give the neutral answer (false,
  // 0, null, 0, 0, -1, -1) and commands do nothing; YWindowSystemModel keeps them for real.
 public:
  // Bit 1: the system reports the pointer leaving a window by itself; bit 2: windows are resized
  // live while their border is dragged.
  virtual int32_t GetKind();
  // The back end's name.
  virtual YString GetDescription();
  virtual void SetInputEnabled(bool mouse, bool keyboard);
  // Makes the native window (at 0, 0 when embedded) and hangs its record on window. A window that
  // cannot be made is reported to the user and left without a native window.
  virtual void CreateNativeWindow(YControl& window, const YString& title, bool applicationWindow, YPoint position,
                                  YSize size, bool embedded);
  // Destroys the native window and empties the record's entry.
  virtual void DestroyNativeWindow(YControl& window);
  virtual void RefreshScaleFactor(YControl& window);
  virtual double GetUnitScale();
  // Re-reads the window's DPI; a changed scale goes to YControl::ApplyScaleFactorChange.
  virtual void UpdateScaleFactor(YControl& window);
  // Nothing unless reparent: then the native window becomes a child of parent's (none for null).
  virtual void SetParentWindow(YControl& window, YControl* parent, bool reparent);
  // Embeds the native window in a host's window (0: free-standing again).
  virtual void AttachToHostWindow(YControl& window, uint64_t hostWindow);
  // Gives the native window's parent (the host's container of an embedded window) the client
  // size, for a host that does not resize it when asked; false without a native window or parent.
  virtual bool ResizeHostWindow(YControl& window, YSize size);
  virtual void SetTitle(YControl& window);
  virtual void Minimize(YControl& window);
  virtual bool IsMinimized(YControl& window);
  // Any thread: shows the window, from another thread through its queue.
  virtual void ShowFromAnyThread(YControl& window);
  // The native connection's descriptor, readable when its events wait; -1 without one.
  virtual int GetEventDescriptor() const { return -1; }
  // The calling thread becomes the GUI thread (a host opens its editors there), native events
  // included. Windows made before stay with their threads' queues.
  virtual void AdoptGuiThread() {}
  // The thread that owns the windows (0: none known). Controls and windows may be made only there.
  virtual uint64_t GetGuiThreadId() const noexcept { return 0; }
  // Hides the window and suppresses pointer input for 100 ms.
  virtual void Hide(YControl& window);
  // Releases the capture, brings the window forward and gives it the keyboard focus.
  virtual void Activate(YControl& window);
  virtual YControl* GetForegroundWindow();
  // Four nested focus rectangles on the screen; the same call again removes them.
  virtual void DrawDragFrame(YControl& window, int32_t x, int32_t y, int32_t width, int32_t height);
  // Marks area (right and bottom exclusive) of the control's native window for painting.
  virtual void InvalidateRect(YControl& control, const YRect& area);
  // Paints the pending area of the control's native window now.
  virtual void Update(YControl& control);
  // The drawer the window paints into, its clip reset to the whole drawer; null without a record.
  virtual YDrawer* GetDrawer(YControl& window);
  // The window's pixels, painted at once, with alpha 255; false without a record.
  virtual bool GetScreenShot(YControl& window, YBitmap& bitmap);
  // Kinds 0 to 15 are system shapes; other kinds show cursor's image.
  virtual void SetCursor(YControl& window, YStyleCursor* cursor, int32_t kind);
  virtual YPoint GetCursorPosOnScreen();
  // Moves the pointer to a point of the window; false while pointer moves are not allowed.
  virtual bool SetCursorPos(YControl& window, YPoint point);
  // Paints the update area (right and bottom exclusive, from the paint message) and puts it on the
  // screen.
  virtual void PaintWindow(YControl& window, const YRect& update);

  // Process-wide: an empty paint repaints the whole window while this is set (the manual export
  // reads it too).
  static std::atomic<bool>& FullRepaint() noexcept;
};
