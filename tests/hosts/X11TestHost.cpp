#include "hosts/X11TestHost.h"

#include <X11/Xlib.h>

namespace {

// Opened once (a failed open is tried again by the next host), never closed: the process's end
// closes it.
Display* ProcessConnection() {
  static Display* connection = nullptr;
  if (connection == nullptr) connection = XOpenDisplay(nullptr);
  return connection;
}

}  // namespace

X11TestHost::X11TestHost() : display_(ProcessConnection()) {}

// The plug-in's windows inside ours go with them, as when a host closes its editor window.
X11TestHost::~X11TestHost() {
  if (display_ == nullptr) return;
  for (uint64_t window : windows_) XDestroyWindow(display_, window);
  XSync(display_, False);
}

uint64_t X11TestHost::MakeWindow(int width, int height) {
  const Window window = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, static_cast<unsigned>(width),
                                            static_cast<unsigned>(height), 0, 0, 0);
  XMapWindow(display_, window);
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
    found.assign(children, children + count);
    if (children != nullptr) XFree(children);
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

void X11TestHost::PressLeft(uint64_t window, int x, int y) {
  XEvent event{};
  event.xbutton.type = ButtonPress;
  event.xbutton.window = window;
  event.xbutton.root = DefaultRootWindow(display_);
  event.xbutton.x = x;
  event.xbutton.y = y;
  event.xbutton.button = Button1;
  event.xbutton.same_screen = True;
  XSendEvent(display_, window, False, 0, &event);
  XSync(display_, False);
}
