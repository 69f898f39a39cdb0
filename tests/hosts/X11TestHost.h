// The host's side of an editor test on a real X server: a connection of its own (as a host has),
// its top-level windows, and pointer presses sent to a window of the plug-in. Xlib stays in the
// source, so its macros (None, Status ...) never meet the framework's headers.
//
// The connection is the process's, opened with the first host and kept to the end, as a host keeps
// its own while it loads and unloads plug-ins: each object destroys only the windows it made. A
// server left without clients resets, and a connection that comes while it does is dropped, so a
// host that closed its connection after every editor would lose the next one now and then.
#pragma once

#include <cstdint>
#include <vector>

struct _XDisplay;

class X11TestHost {
 public:
  X11TestHost();  // on DISPLAY
  ~X11TestHost();  // its windows destroyed on the server
  X11TestHost(const X11TestHost&) = delete;
  X11TestHost& operator=(const X11TestHost&) = delete;

  bool IsOpen() const noexcept { return display_ != nullptr; }
  // A mapped top level of the host, the editor's parent.
  uint64_t MakeWindow(int width, int height);
  // The windows the server holds as children of window now.
  std::vector<uint64_t> Children(uint64_t window);
  // A left press at (x, y) of window, on the server when this returns.
  void PressLeft(uint64_t window, int x, int y);
  // The window's size as the server has it now; false when it is gone.
  bool GetSize(uint64_t window, int& width, int& height);

 private:
  _XDisplay* display_;
  std::vector<uint64_t> windows_;
};
