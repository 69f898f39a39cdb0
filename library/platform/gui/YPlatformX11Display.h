// YPlatformX11Display: our own connection to an X server, in plain types, so nothing above the
// platform layer sees Xlib. It makes and shapes the windows of the window system, puts pixels on them
// (MIT-SHM when the server is local and has it), inverts frames on the screen, moves and shapes the
// pointer, reads the screens and turns the connection's events into plain records.
//
//   auto display = YPlatformX11Display::Open();          // null without a display
//   uint64_t window = display->CreateWindow(0, 10, 10, 640, 480);
//   display->PutImage(window, pixels, 640, 480, 0, 0, 640, 480);
//
// One connection per process, never the host's; every call runs on the GUI thread. X errors: the
// process-wide error handler belongs to the host. Ours is installed only around each batch of calls
// (closed by a synchronisation) and then the previous one is put back; it records the errors of this
// connection (the window concerned counts as gone from then on) and hands every other connection's
// errors to the handler it replaced.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

// One event of our connection, in plain terms. Positions are in the window's coordinates.
struct YPlatformX11Event {
  enum class Kind : uint8_t {
    ButtonDown,  // button 1..7, x, y, state
    ButtonUp,
    Motion,      // x, y, state: the last of a run of queued moves
    Enter,
    Leave,       // the pointer left the window for one that is not inside it
    KeyDown,     // virtualKey (0: not in the table), text (the characters the key types)
    KeyUp,
    Focused,
    Configure,   // the window's geometry may have changed
    Exposed,     // x, y, width, height: an area to paint again
    Close,       // the window manager's close request
    Destroyed,   // the window was destroyed, by us or from outside
    Selection,   // the clipboard served or read (handled inside the display)
    Drained,     // no window: the records queued so far have all been handed over
  };
  Kind kind = Kind::Motion;
  uint64_t window = 0;
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
  uint32_t button = 0;
  uint32_t state = 0;  // modifier and button bits (shift 0x1, control 0x4, buttons 0x100 << n)
  int32_t virtualKey = 0;
  std::string text;  // UTF-8
};

class YPlatformX11Display {
 public:
  // Our connection to name (null: DISPLAY); null when there is none or it does not open.
  static std::unique_ptr<YPlatformX11Display> Open(const char* name = nullptr);
  ~YPlatformX11Display();
  YPlatformX11Display(const YPlatformX11Display&) = delete;
  YPlatformX11Display& operator=(const YPlatformX11Display&) = delete;

  int GetDescriptor() const noexcept;
  uint64_t GetRootWindow() const noexcept { return root_; }

  // ---- screens ----
  void GetScreenSize(int32_t& width, int32_t& height) const noexcept;
  // _NET_WORKAREA of the current desktop, else the whole root window.
  void GetWorkArea(int32_t& x, int32_t& y, int32_t& width, int32_t& height);
  // "Xft.dpi" of the server's resource string, 96 without one.
  int32_t GetDpi() const noexcept { return dpi_; }

  // ---- windows ----
  // A depth-24 TrueColor window inside parent (0: the root), unmapped; 0 when it cannot be made.
  // With openGL, and an OpenGL visual chosen (SetOpenGLVisual), the window has that visual and its
  // colormap, so an OpenGL context can draw into it.
  uint64_t CreateWindow(uint64_t parent, int32_t x, int32_t y, int32_t width, int32_t height, bool openGL = false);
  // The visual (by id) of the OpenGL pixel format; false, and none kept, when the screen has no
  // depth-24 TrueColor visual of that id.
  bool SetOpenGLVisual(uint64_t visualId);
  bool HasOpenGLVisual() const noexcept { return glVisual_ != 0; }
  // The id of the window's visual; 0 when the window is gone.
  uint64_t GetWindowVisual(uint64_t window);
  void DestroyWindow(uint64_t window);
  // False when the server refused (a parent that is gone).
  bool Reparent(uint64_t window, uint64_t parent, int32_t x, int32_t y);
  void SetMapped(uint64_t window, bool mapped);
  void MoveResize(uint64_t window, int32_t x, int32_t y, int32_t width, int32_t height);
  void Resize(uint64_t window, int32_t width, int32_t height);
  // Asks for a window not ours (a host's) to report its geometry changes as Configure events; true
  // when the server took the request.
  bool WatchGeometry(uint64_t window);
  // The window's rectangle on the screen; false when it is gone.
  bool GetScreenRect(uint64_t window, int32_t& x, int32_t& y, int32_t& width, int32_t& height);
  // The window's parent (0 when gone) and the child of the root that holds it.
  uint64_t GetParent(uint64_t window);
  uint64_t GetTopLevel(uint64_t window);
  void SetTitle(uint64_t window, const std::string& utf8);
  // A free window: no decorations (we draw the frame), utility or dialog type, above the others on
  // request, transient for a top level (0: none), close requests delivered.
  void SetFreeWindowHints(uint64_t window, bool tool, bool topmost, uint64_t transientFor);
  // A popup menu (menu true): placed where we put it, never managed or decorated by the window
  // manager, typed as a popup menu. Set before the window is mapped.
  void SetPopupMenu(uint64_t window, bool menu);
  // The pointer and the keyboard for a mapped menu: events in our other windows still go to them,
  // everything else to the menu. False when the server refused the pointer (another client holds
  // it); the keyboard is taken when it can be.
  bool GrabForMenu(uint64_t window);
  void UngrabForMenu();
  // The window's size limits and its place on the screen (x, y), the place given as the user's, so a
  // window manager keeps it.
  void SetSizeHints(uint64_t window, int32_t minWidth, int32_t minHeight, int32_t maxWidth, int32_t maxHeight,
                    int32_t x, int32_t y);
  void Iconify(uint64_t window);
  void Raise(uint64_t window);
  void SetInputFocus(uint64_t window);
  bool IsGone(uint64_t window) const { return gone_.count(window) != 0; }
  // X errors met on our connection so far, and the text of the last one (empty before any).
  int32_t GetErrorCount() const noexcept { return errors_; }
  const std::string& GetLastErrorText() const noexcept { return lastError_; }

  // ---- painting ----
  // Puts area (x, y, width, height, inside the buffer) of pixels (width x height, 32-bit B, G, R, A)
  // at the same place in window. False when nothing could be shown.
  bool PutImage(uint64_t window, const uint32_t* pixels, int32_t bufferWidth, int32_t bufferHeight, int32_t x,
                int32_t y, int32_t width, int32_t height);
  bool HasSharedMemory() const noexcept { return shmAvailable_ && shmAllowed_; }
  // Inverts the one-pixel frame of the inclusive screen rectangle over whatever shows there (every
  // window included), each pixel once, so the same frame again restores the screen. The parts off
  // the screen are left out; a reversed rectangle draws nothing.
  void InvertFrame(int32_t left, int32_t top, int32_t right, int32_t bottom);
  // Forces the plain path (tests and benchmarks compare both).
  void SetSharedMemoryAllowed(bool allowed) noexcept { shmAllowed_ = allowed; }

  // ---- pointer ----
  void QueryPointer(int32_t& x, int32_t& y);
  void WarpPointer(int32_t x, int32_t y);
  bool GrabPointer(uint64_t window);
  void UngrabPointer();
  // A cursor of the cursor font by its name ("left_ptr", "watch", "xterm" ...); 0 for an unknown one.
  uint64_t CreateNamedCursor(const char* name);
  uint64_t CreateBlankCursor();
  // A two-colour cursor: mask holds width x height bytes, nonzero where the cursor shows colour
  // (0xRRGGBB).
  uint64_t CreateMaskCursor(int32_t width, int32_t height, const std::vector<uint8_t>& mask, uint32_t colour,
                            int32_t hotX, int32_t hotY);
  void DefineCursor(uint64_t window, uint64_t cursor);
  void FreeCursor(uint64_t cursor);

  // ---- clipboard ----
  // Owns the CLIPBOARD selection with text (UTF-8) until another client takes it.
  void SetClipboardText(const std::string& utf8);
  // The CLIPBOARD's text: ours while we own it, else asked from the owner, waiting at most timeoutMs.
  // False when there is none, or the owner sends it in pieces (the incremental transfer, which we do
  // not speak; a text of ours too large for one request is refused to the asker the same way).
  bool GetClipboardText(std::string& utf8, int32_t timeoutMs);

  // ---- events ----
  // The next event of the connection without blocking; false when none waits.
  bool NextEvent(YPlatformX11Event& event);
  // True when events are already read and waiting in the connection's buffer.
  bool HasQueuedEvents();
  void Flush();

 private:
  friend class YGLXProvider;
  struct Native;
  // Our error handler for the calls of one batch (see the .cpp).
  class Batch {
   public:
    explicit Batch(YPlatformX11Display& owner, bool sync = true);
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

   private:
    YPlatformX11Display& owner_;
    bool sync_;
  };
  YPlatformX11Display() = default;
  // The Xlib display, for the OpenGL provider.
  void* GetNativeDisplay() const noexcept;
  void ServeSelection(const void* request);
  // The largest property one request can set.
  size_t MaxPropertyBytes() const noexcept;

  std::unique_ptr<Native> native_;
  uint64_t root_ = 0;
  int32_t dpi_ = 96;
  bool shmAvailable_ = false;
  bool shmAllowed_ = true;
  int32_t errors_ = 0;
  std::string lastError_;
  uint64_t glVisual_ = 0;
  int32_t batchDepth_ = 0;
  std::set<uint64_t> gone_;
  std::string clipboard_;
  bool ownsClipboard_ = false;
  uint64_t selectionWindow_ = 0;
};
