/*
 * Drives an X server as a host and its user would: it makes parent windows, injects pointer and
 * key input, and reads geometry and pixels back. All host objects share one process-wide
 * connection, and each destroys only the windows listed in its own windows_. Requests are followed
 * by a sync, so a call's effect is on the server before the next step. Apart from construction and
 * destruction nothing checks display_ for null, so IsOpen must hold before other calls.
 * RunFreeingHeldThread alone uses a second connection, from a helper thread.
 */
#include "hosts/X11TestHost.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// Opened once (a failed open is tried again by the next host), never closed: the process's end
// closes it.
Display* ProcessConnection() {
  static Display* connection = nullptr;
  if (connection == nullptr) connection = XOpenDisplay(nullptr);
  return connection;
}

// The second connection of RunFreeingHeldThread: its own, so that its input reaches the server
// while the first waits for nothing. Opened on the calling thread, used by one helper at a time.
Display* RescueConnection() {
  static Display* connection = nullptr;
  if (connection == nullptr) connection = XOpenDisplay(nullptr);
  return connection;
}

// The null test comes first because the query needs a connection; a failed open therefore also
// reads as no XTest. The four outputs are required by the call and then dropped.
bool OffersXTest(Display* display) {
  int event = 0, error = 0, major = 0, minor = 0;
  return display != nullptr && XTestQueryExtension(display, &event, &error, &major, &minor) != 0;
}

KeySym SymOf(X11TestHost::Key key) {
  switch (key) {
    case X11TestHost::Key::kControl:
      return XK_Control_L;
    case X11TestHost::Key::kShift:
      return XK_Shift_L;
    case X11TestHost::Key::kEscape:
      return XK_Escape;
  }
  // Reached only by a value without a case above: a Key added to the enum but not here would be
  // sent as Escape.
  return XK_Escape;
}

// The channel's value of pixel under mask, as eight bits.
uint8_t Channel(unsigned long pixel, unsigned long mask) {
  // Without this the loop below would find no set bit to stop at.
  if (mask == 0) return 0;
  int shift = 0;
  while (((mask >> shift) & 1u) == 0) ++shift;
  const unsigned long value = (pixel & mask) >> shift;
  const unsigned long top = mask >> shift;
  // Scales narrower channels to the full range. For mask 0xF800 the shift is 11 and top is 31, so
  // a value of 31 gives 255 and 16 gives 16 * 255 / 31 = 131. An eight-bit mask needs no scaling.
  return static_cast<uint8_t>(top == 255 ? value : value * 255 / top);
}

}  // namespace

// xtest_ is computed from display_, which works because display_ is declared first in the class
// and so is initialised first.
X11TestHost::X11TestHost() : display_(ProcessConnection()), xtest_(OffersXTest(display_)) {}

// The plug-in's windows inside ours go with them, as when a host closes its editor window.
X11TestHost::~X11TestHost() {
  if (display_ == nullptr) return;
  for (uint64_t window : windows_) XDestroyWindow(display_, window);
  // The connection stays open, so nothing else would push the queued destroy requests out at this
  // point; the sync makes sure the windows are gone before the next host starts.
  XSync(display_, False);
}

uint64_t X11TestHost::Root() const { return DefaultRootWindow(display_); }

void X11TestHost::ScreenSize(int32_t& width, int32_t& height) const {
  width = DisplayWidth(display_, DefaultScreen(display_));
  height = DisplayHeight(display_, DefaultScreen(display_));
}

uint64_t X11TestHost::MakeWindow(int width, int height) {
  const Window window = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, static_cast<unsigned>(width),
                                            static_cast<unsigned>(height), 0, 0, 0);
  XMapWindow(display_, window);
  // The plug-in uses the id from its own connection, so the window must exist on the server before
  // the id is returned.
  XSync(display_, False);
  windows_.push_back(window);
  return window;
}

std::vector<uint64_t> X11TestHost::Children(uint64_t window) {
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  std::vector<uint64_t> found;
  if (XQueryTree(display_, window, &root, &parent, &children, &count) != 0) {
    // A window without children gives a null list and a count of 0, which leaves found empty. The
    // ids are copied because Xlib owns the list until XFree.
    found.assign(children, children + count);
    if (children != nullptr) XFree(children);
  }
  return found;
}

std::vector<X11TestHost::WindowInfo> X11TestHost::Tree(uint64_t window) {
  XSync(display_, False);
  std::vector<WindowInfo> found;
  for (uint64_t child : Children(window)) {
    XWindowAttributes attributes{};
    // Children and this query are separate requests, so a child whose attributes cannot be read is
    // left out instead of listed with zeros.
    if (XGetWindowAttributes(display_, child, &attributes) == 0) continue;
    WindowInfo info;
    info.id = child;
    info.x = attributes.x;
    info.y = attributes.y;
    info.width = attributes.width;
    info.height = attributes.height;
    info.mapped = attributes.map_state == IsViewable;
    info.overrideRedirect = attributes.override_redirect != 0;
    found.push_back(info);
  }
  return found;
}

bool X11TestHost::GetSize(uint64_t window, int& width, int& height) {
  XSync(display_, False);
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display_, window, &attributes) == 0) return false;
  width = attributes.width;
  height = attributes.height;
  return true;
}

void X11TestHost::Resize(uint64_t window, int width, int height) {
  XResizeWindow(display_, window, static_cast<unsigned>(width), static_cast<unsigned>(height));
  XSync(display_, False);
}

void X11TestHost::PressLeft(uint64_t window, int x, int y) {
  XEvent event{};
  event.xbutton.type = ButtonPress;
  event.xbutton.window = window;
  event.xbutton.root = DefaultRootWindow(display_);
  event.xbutton.x = x;
  event.xbutton.y = y;
  event.xbutton.button = Button1;
  event.xbutton.same_screen = True;
  // With an event mask of 0 the server delivers the event to the client that created the window,
  // whatever input that client selected. No release follows, and the server's own button state
  // does not change, unlike with Press.
  XSendEvent(display_, window, False, 0, &event);
  XSync(display_, False);
}

void X11TestHost::MoveTo(uint64_t window, int32_t x, int32_t y) {
  int rootX = 0, rootY = 0;
  Window child = 0;
  // XTest places the pointer in root coordinates, so the window's position is asked for on each
  // call and a moved window is still hit.
  XTranslateCoordinates(display_, window, DefaultRootWindow(display_), x, y, &rootX, &rootY, &child);
  XTestFakeMotionEvent(display_, DefaultScreen(display_), rootX, rootY, CurrentTime);
  Sync();
}

void X11TestHost::MoveBy(int32_t dx, int32_t dy) {
  XTestFakeRelativeMotionEvent(display_, dx, dy, CurrentTime);
  Sync();
}

void X11TestHost::Press(int32_t button) {
  XTestFakeButtonEvent(display_, static_cast<unsigned>(button), True, CurrentTime);
  Sync();
}

void X11TestHost::Release(int32_t button) {
  XTestFakeButtonEvent(display_, static_cast<unsigned>(button), False, CurrentTime);
  Sync();
}

void X11TestHost::Click(uint64_t window, int32_t x, int32_t y, int32_t button) {
  MoveTo(window, x, y);
  Press(button);
  Release(button);
}

void X11TestHost::Wheel(uint64_t window, int32_t x, int32_t y, int32_t notches) {
  MoveTo(window, x, y);
  // X reports a wheel notch as a press and release of a button, so -3 notches become three clicks
  // of button 5. With 0 notches only the pointer moves.
  const int32_t button = notches > 0 ? 4 : 5;
  for (int32_t i = 0; i < std::abs(notches); ++i) {
    Press(button);
    Release(button);
  }
}

void X11TestHost::Drag(uint64_t window, int32_t x, int32_t y, int32_t dx, int32_t dy, int32_t steps, int32_t button,
                       const std::function<void()>& between) {
  MoveTo(window, x, y);
  Press(button);
  // Also runs once between the press and the first move, so the plug-in can take the press on its
  // own; 10 steps make 11 calls.
  if (between) between();
  steps = std::max(steps, 1);
  int32_t doneX = 0, doneY = 0;
  for (int32_t i = 1; i <= steps; ++i) {
    // Each target is computed from the whole distance, so rounding never adds up and the last step
    // lands exactly on (dx, dy). For dx 10 in 4 steps the targets are 2, 5, 7 and 10, giving moves
    // of 2, 3, 2 and 3.
    const int32_t toX = dx * i / steps, toY = dy * i / steps;
    MoveBy(toX - doneX, toY - doneY);
    doneX = toX;
    doneY = toY;
    if (between) between();
  }
  Release(button);
}

void X11TestHost::KeyDown(Key key) {
  // XTest takes keycodes, which depend on the server's keyboard map, hence the lookup. The key
  // stays down on the server until KeyUp, so later clicks and drags carry it as a modifier.
  XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, SymOf(key)), True, CurrentTime);
  Sync();
}

void X11TestHost::KeyUp(Key key) {
  XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, SymOf(key)), False, CurrentTime);
  Sync();
}

void X11TestHost::Tap(Key key) {
  KeyDown(key);
  KeyUp(key);
}

// Twice: the server sends the events that a request made to other clients when it has no more
// requests to read, so after the second reply the plug-in's connection has them.
void X11TestHost::Sync() {
  XSync(display_, False);
  XSync(display_, False);
}

bool X11TestHost::Capture(uint64_t window, Image& out, int32_t x, int32_t y, int32_t width, int32_t height) {
  XSync(display_, False);
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display_, window, &attributes) == 0 || attributes.map_state != IsViewable) return false;
  // Either size at zero or below selects the whole window and overrides x and y as well.
  if (width <= 0 || height <= 0) {
    x = 0;
    y = 0;
    width = attributes.width;
    height = attributes.height;
  }
  // The server answers a rectangle off the screen or outside the window with an error, which
  // would end the process through the default handler: such a rectangle is refused here.
  int rootX = 0, rootY = 0;
  Window child = 0;
  XTranslateCoordinates(display_, window, DefaultRootWindow(display_), x, y, &rootX, &rootY, &child);
  int32_t screenWidth = 0, screenHeight = 0;
  ScreenSize(screenWidth, screenHeight);
  // Two limits apply: the rectangle must fit the window in its own coordinates and the screen in
  // root coordinates. A window partly off the screen can still be read where it is visible.
  if (x < 0 || y < 0 || x + width > attributes.width || y + height > attributes.height || rootX < 0 || rootY < 0 ||
      rootX + width > screenWidth || rootY + height > screenHeight) {
    return false;
  }
  XImage* image = XGetImage(display_, window, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height),
                            AllPlanes, ZPixmap);
  if (image == nullptr) return false;
  const Visual* visual = attributes.visual;
  // The output is first touched here, so a refused or failed capture leaves the caller's image as
  // it was.
  out.width = width;
  out.height = height;
  // The cast makes the product size_t from the start; a 974 x 625 window needs 1826250 bytes.
  out.rgb.resize(static_cast<size_t>(width) * height * 3);
  uint8_t* to = out.rgb.data();
  for (int32_t row = 0; row < height; ++row) {
    for (int32_t column = 0; column < width; ++column) {
      const unsigned long pixel = XGetPixel(image, column, row);
      *to++ = Channel(pixel, visual->red_mask);
      *to++ = Channel(pixel, visual->green_mask);
      *to++ = Channel(pixel, visual->blue_mask);
    }
  }
  XDestroyImage(image);
  return true;
}

// Runs call on the calling thread while a helper waits for it to return. The click position is
// translated before the helper starts, because display_ belongs to the calling thread and the
// helper may use only rescue; a window that moves during call is not followed.
bool X11TestHost::RunFreeingHeldThread(const std::function<void()>& call, uint64_t window, int32_t x, int32_t y) {
  Display* rescue = RescueConnection();
  int rootX = 0, rootY = 0;
  Window child = 0;
  XTranslateCoordinates(display_, window, DefaultRootWindow(display_), x, y, &rootX, &rootY, &child);
  std::mutex lock;
  std::condition_variable changed;
  bool returned = false;
  bool helped = false;
  // The helper waits on the call's return, never on time alone: a call that comes back at once
  // ends it at once.
  std::thread helper([&] {
    std::unique_lock<std::mutex> hold(lock);
    // The first wait lasts 3 seconds and the other 59 last 1 second each, so help stops after
    // about a minute. The wait releases the lock while it sleeps; input is sent with the lock
    // held, so the return is recorded between rounds, not within one.
    for (int32_t tries = 0; tries < 60 && !returned; ++tries) {
      if (changed.wait_for(hold, std::chrono::seconds(tries == 0 ? 3 : 1), [&] { return returned; })) return;
      // Without a second connection the helper can only wait, and helped stays false however long
      // the call takes.
      if (rescue == nullptr) continue;
      helped = true;
      XTestFakeMotionEvent(rescue, DefaultScreen(rescue), rootX, rootY, CurrentTime);
      XTestFakeButtonEvent(rescue, Button1, True, CurrentTime);
      XTestFakeButtonEvent(rescue, Button1, False, CurrentTime);
      const KeyCode escape = XKeysymToKeycode(rescue, XK_Escape);
      XTestFakeKeyEvent(rescue, escape, True, CurrentTime);
      XTestFakeKeyEvent(rescue, escape, False, CurrentTime);
      XSync(rescue, False);
    }
  });
  call();
  {
    // Set under the lock so that the helper cannot miss it between testing returned and going to
    // sleep.
    std::lock_guard<std::mutex> hold(lock);
    returned = true;
  }
  changed.notify_all();
  helper.join();
  // Read after the join, so the helper's write to helped is finished and needs no lock.
  return !helped;
}
