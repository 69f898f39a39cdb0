// YWindowBackEnd: the native half of YWindowSystemModel. The model keeps every rule the controls
// rely on (records, DPI, double clicks, capture routing, focus order, painting); a back end only does
// what a display server does: it owns native windows and their geometry, reports screens and DPIs,
// shows pixels, shapes and moves the pointer, and feeds raw input to the model's sink.
//
//   YHeadlessWindowBackEnd backEnd;               // tests and benchmarks
//   YWindowSystemModel system(backEnd);           // the back end must outlive the system
//
// Native windows are model windows (YMessageQueue handles): the back end makes them with the
// procedure the model hands it, so messages reach the model's record whichever back end runs.
// Rectangles are inclusive and in screen coordinates. GUI thread only, like the window system.
#pragma once

#include <cstdint>
#include <vector>

#include "core/image/YRect.h"
#include "core/text/YString.h"
#include "gui/system/YMessageQueue.h"

class YBitmap;

// What the native styles of a window become: a free window is a popup, an embedded one a child.
enum YNativeWindowFlag : uint32_t {
  kNativePopup = 0x01,
  kNativeChild = 0x02,
  kNativeToolWindow = 0x04,  // kept off the task bar
  kNativeTopmost = 0x08,
  kNativeAcceptsFiles = 0x10,
  // A popup (a menu, a value chooser): where we put it, above everything, with the pointer and the
  // keys while it shows; a press outside every window of ours is a close request for it.
  kNativeMenu = 0x20,
};

// The pointer shapes behind cursor kinds 0 to 15.
enum class YSystemCursor : uint8_t { Arrow, Wait, Cross, Text, Hand, Forbidden, Move, Diagonal, Vertical,
                                     Horizontal, None, Pin };

enum class YMouseButton : uint8_t { Left, Right, Middle };

// Raw input as a back end reports it; the model turns it into the window messages.
struct YNativeInput {
  enum class Kind : uint8_t {
    Move,        // point: where the pointer is now
    ButtonDown,  // button, point
    ButtonUp,    // button, point
    Wheel,       // value: notches, positive away from the user
    Leave,       // the pointer left every window of the system
    KeyDown,     // value: virtual-key number
    KeyUp,       // value: virtual-key number
    Character,   // value: one UTF-16 unit
    TouchDown,   // value: pointer id, point
    TouchMove,
    TouchUp,
    DropFiles,   // files dropped at point
    Close,       // the user asked to close the window
    Focus,       // the window got the keyboard focus from the display server
    Moved,       // point: the window's new screen position
    Resized,     // point: the new client width and height; value 1: maximised by the display server
    Sizing,      // rect: the rectangle the user drags to (inclusive), answered in place
    DpiChanged,  // the window's DPI changed
  };
  Kind kind = Kind::Move;
  YWindowHandle window = 0;  // the window under the pointer (or with the focus, or addressed)
  YPoint point;              // in the window's client coordinates
  YMouseButton button = YMouseButton::Left;
  int32_t value = 0;
  std::vector<YString> files;
  YRect* rect = nullptr;
};

class YWindowInputSink {
 public:
  virtual void OnNativeInput(const YNativeInput& input) = 0;

 protected:
  ~YWindowInputSink() = default;
};

class YWindowBackEnd {
 public:
  YWindowBackEnd() = default;
  YWindowBackEnd(const YWindowBackEnd&) = delete;
  YWindowBackEnd& operator=(const YWindowBackEnd&) = delete;
  virtual ~YWindowBackEnd() = default;

  virtual YString GetName() const = 0;
  // The descriptor that is readable when native events wait (a host's loop watches it); -1 for none.
  virtual int GetEventDescriptor() const { return -1; }
  // The calling thread becomes the one that reads native events (its queue's event source); the
  // previous thread's queue hears nothing more. Nothing to do for a back end without events.
  virtual void AdoptCurrentThread() {}
  // Where raw input goes (the model sets itself; null stops delivery).
  void SetInputSink(YWindowInputSink* sink) noexcept { sink_ = sink; }
  YWindowInputSink* GetInputSink() const noexcept { return sink_; }

  // ---- screens ----
  // The work area of the screen nearest to point, of the primary screen for null.
  virtual YRect GetWorkArea(const YPoint* point) = 0;
  // The process DPI awareness (0 unaware); false when the system cannot tell.
  virtual bool GetProcessDpiAwareness(int32_t& awareness) = 0;
  // The DPI of one window; false when the system has no per-window DPI.
  virtual bool GetWindowDpi(YWindowHandle window, int32_t& dpi) = 0;
  // The effective DPI of the screen nearest to point (the primary screen for null); false when the
  // system has no monitor DPI or the query failed.
  virtual bool GetMonitorDpi(const YPoint* point, int32_t& dpi) = 0;

  // ---- windows ----
  // A window of the class with flags, title and rectangle, hidden; 0 when it cannot be made.
  virtual YWindowHandle CreateNativeWindow(YWindowProcedure& procedure, const YString& className,
                                           const YString& title, uint32_t flags, const YRect& rect) = 0;
  virtual void DestroyNativeWindow(YWindowHandle window) = 0;
  // Reparents the window into parent (0: top level); false when the system refuses.
  virtual bool SetParent(YWindowHandle window, uint64_t parent) = 0;
  // Gives the window's parent (for an embedded window the host's container, a window of another
  // program) the client size, its position kept; false when the window has no parent.
  virtual bool ResizeParent(YWindowHandle window, YSize size) {
    (void)window;
    (void)size;
    return false;
  }
  virtual uint32_t GetFlags(YWindowHandle window) = 0;
  virtual void SetFlags(YWindowHandle window, uint32_t flags) = 0;
  virtual void SetTitle(YWindowHandle window, const YString& title) = 0;
  virtual YRect GetWindowRect(YWindowHandle window) = 0;
  virtual void SetWindowRect(YWindowHandle window, const YRect& rect) = 0;
  virtual void SetVisible(YWindowHandle window, bool visible) = 0;
  virtual void SetMinimized(YWindowHandle window, bool minimized) = 0;
  virtual bool IsMinimized(YWindowHandle window) = 0;
  virtual void SetForeground(YWindowHandle window) = 0;
  virtual uint64_t GetForeground() = 0;
  // Puts area (inclusive, inside the buffer) of the window's back buffer on the screen.
  virtual void Present(YWindowHandle window, const YBitmap& buffer, const YRect& area) = 0;
  // The system's own window an OpenGL context draws into (an X window id); 0 when there is none.
  virtual uint64_t GetNativeDrawable(YWindowHandle window) {
    (void)window;
    return 0;
  }

  // ---- pointer ----
  virtual YPoint GetPointerPosition() = 0;
  virtual void WarpPointer(YPoint screen) = 0;
  virtual void SetCapture(YWindowHandle window) = 0;  // 0 releases it
  virtual void SetSystemCursor(YSystemCursor cursor) = 0;
  // A cursor from image (alpha 0 transparent, 255 opaque) with its hot spot; 0 when it cannot be made.
  virtual uint64_t CreateImageCursor(const YBitmap& image, YPoint hotSpot) = 0;
  virtual void SetImageCursor(uint64_t cursor) = 0;
  virtual void DestroyImageCursor(uint64_t cursor) = 0;
  // One focus rectangle (inclusive) drawn by inversion on the screen: the same one again removes it.
  virtual void DrawFocusRect(const YRect& rect) = 0;

 protected:
  // Hands raw input to the sink, if any.
  void Deliver(const YNativeInput& input) {
    if (sink_ != nullptr) sink_->OnNativeInput(input);
  }

 private:
  YWindowInputSink* sink_ = nullptr;
};
