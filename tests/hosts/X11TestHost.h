// The host's side of an editor test on a real X server: a connection of its own (as a host has),
// its top-level windows, and input as a user's hand gives it. Xlib stays in the source, so its
// macros (None, Status ...) never meet the framework's headers.
//
// The connection is the process's, opened with the first host and kept to the end, as a host keeps
// its own while it loads and unloads plug-ins: each object destroys only the windows it made. A
// server left without clients resets, and a connection that comes while it does is dropped, so a
// host that closed its connection after every editor would lose the next one now and then.
//
// Input goes through the XTest extension, so the server treats it as its own devices' (the pointer
// moves, the window under it gets the press, grabs and focus hold as for a real mouse):
//
//   X11TestHost x11;
//   const uint64_t parent = x11.MakeWindow(974, 625);
//   ... the plug-in opens its editor into parent ...
//   x11.Click(parent, 468, 79);                  // press and release of button 1 there
//   x11.Drag(parent, 250, 211, 0, -100, 10, 1, [&] { host.IdleEditor(); });
//   X11TestHost::Image picture;
//   x11.Capture(parent, picture);                // the window's pixels, children included
//
// Each input call is on the server (XSync) when it returns; what the plug-in makes of it shows only
// after its own connection has read it (the host's idle).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

struct _XDisplay;

class X11TestHost {
 public:
  enum class Key { kControl, kShift, kEscape };

  // A window as the server has it now; x and y relative to the window it was listed under.
  struct WindowInfo {
    uint64_t id = 0;
    int32_t x = 0, y = 0, width = 0, height = 0;
    bool mapped = false;  // viewable: mapped, and so are its ancestors
    bool overrideRedirect = false;
  };

  // Pixels read back from the server, rows top down, three bytes (red, green, blue) each.
  struct Image {
    int32_t width = 0, height = 0;
    std::vector<uint8_t> rgb;
    const uint8_t* At(int32_t x, int32_t y) const { return rgb.data() + (static_cast<size_t>(y) * width + x) * 3; }
  };

  X11TestHost();  // on DISPLAY
  ~X11TestHost();  // its windows destroyed on the server
  X11TestHost(const X11TestHost&) = delete;
  X11TestHost& operator=(const X11TestHost&) = delete;

  bool IsOpen() const noexcept { return display_ != nullptr; }
  // Whether the server offers XTest (every input call below needs it).
  bool HasXTest() const noexcept { return xtest_; }
  uint64_t Root() const;
  void ScreenSize(int32_t& width, int32_t& height) const;

  // A mapped top level of the host, the editor's parent.
  uint64_t MakeWindow(int width, int height);
  // The windows the server holds as children of window now.
  std::vector<uint64_t> Children(uint64_t window);
  // The children with their geometry and state, bottom to top.
  std::vector<WindowInfo> Tree(uint64_t window);
  // The window's size as the server has it now; false when it is gone.
  bool GetSize(uint64_t window, int& width, int& height);
  // The host resizing one of the windows (its own, or the plug-in's inside it).
  void Resize(uint64_t window, int width, int height);
  // A left press at (x, y) of window sent as an event to that window only (no pointer moves).
  void PressLeft(uint64_t window, int x, int y);

  // ---- Input through XTest ----
  // The pointer to (x, y) of window.
  void MoveTo(uint64_t window, int32_t x, int32_t y);
  // The pointer moved by (dx, dy) from wherever it is, as a mouse reports motion.
  void MoveBy(int32_t dx, int32_t dy);
  // Buttons 1 (left), 2 (middle), 3 (right).
  void Press(int32_t button);
  void Release(int32_t button);
  // A press and release of button at (x, y) of window.
  void Click(uint64_t window, int32_t x, int32_t y, int32_t button = 1);
  // Wheel notches at (x, y) of window: positive away from the user (button 4), negative toward (5).
  void Wheel(uint64_t window, int32_t x, int32_t y, int32_t notches);
  // Press button at (x, y) of window, move by (dx, dy) in steps equal moves (the remainder in the
  // last), calling between after each move, release.
  void Drag(uint64_t window, int32_t x, int32_t y, int32_t dx, int32_t dy, int32_t steps, int32_t button,
            const std::function<void()>& between);
  void KeyDown(Key key);
  void KeyUp(Key key);
  void Tap(Key key);
  // Everything sent so far processed by the server.
  void Sync();

  // ---- Read back ----
  // The rectangle (x, y, width, height) of window, its children's pixels included; the whole window
  // when width is 0. False when the window is not viewable or the rectangle is not wholly on the
  // screen (the server keeps no pixels there).
  bool Capture(uint64_t window, Image& out, int32_t x = 0, int32_t y = 0, int32_t width = 0, int32_t height = 0);

  // While call runs (a host call that a plug-in might hold in a modal loop of its own): once it has
  // taken longer than a generous bound, a click at (x, y) of window and Esc are sent from a second
  // connection, again and again until call returns, as the user of a frozen host does. True when
  // call returned without that help.
  bool RunFreeingHeldThread(const std::function<void()>& call, uint64_t window, int32_t x, int32_t y);

 private:
  _XDisplay* display_;
  bool xtest_ = false;
  std::vector<uint64_t> windows_;
};
