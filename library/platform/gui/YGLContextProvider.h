// YGLContextProvider: the window system's part of OpenGL, in plain types: the pixel format chosen
// once, the hidden global context every window context shares its textures with, one context per
// native window, making contexts current and showing a frame. YGLXProvider does it on our X
// connection; YNullGLProvider has no OpenGL at all (an X server without GLX) and fails every start.
//
//   provider.ChooseVisual();                        // before the first window is made
//   if (provider.CreateGlobal() == YGLStep::Ok &&
//       provider.CreateWindowContext(xWindow, context) == YGLStep::Ok) {
//     provider.MakeCurrent(context);  ...  provider.Swap(context);  provider.MakeCurrent(0);
//   }
//
// Contexts are opaque numbers (0: none). A failing step answers which one failed; LastError says
// what the system reported for it. GUI thread only.
#pragma once

#include <cstdint>
#include <string>

// The steps of an OpenGL start, each with its own message in the drawer.
enum class YGLStep : uint8_t {
  Ok,                 // no failure
  OpenLibrary,        // the OpenGL library could not be loaded
  GlobalDevice,       // the display or the hidden window
  PixelFormat,        // no pixel format (frame-buffer configuration) fits
  GlobalPixelFormat,  // the hidden window does not take the pixel format
  GlobalContext,      // the global context could not be made
  WindowPixelFormat,  // the window is gone or was not made with the pixel format's visual
  WindowContext,      // the window's context could not be made
  JoinContext,        // the window's context could not share the global one's objects
};

class YGLContextProvider {
 public:
  YGLContextProvider() = default;
  YGLContextProvider(const YGLContextProvider&) = delete;
  YGLContextProvider& operator=(const YGLContextProvider&) = delete;
  virtual ~YGLContextProvider() = default;

  // Chooses the pixel format before any window exists, so windows can be made with its visual;
  // false when there is none. Choosing again keeps the first choice.
  virtual bool ChooseVisual() = 0;
  // The hidden window and the global context, made once; None when they exist.
  virtual YGLStep CreateGlobal() = 0;
  virtual bool HasGlobal() const = 0;
  // A context for the native window (an X window id), sharing the global context's objects.
  // The global objects must exist. On failure context stays 0 and nothing of the attempt is kept.
  virtual YGLStep CreateWindowContext(uint64_t window, uint64_t& context) = 0;
  // Makes context current on its window (the global one on the hidden window); 0 makes none current.
  virtual bool MakeCurrent(uint64_t context) = 0;
  virtual uint64_t GetGlobalContext() const = 0;
  // Shows the back buffer of context's window.
  virtual void Swap(uint64_t context) = 0;
  // Whether CopySubBuffer works: it shows a part of the back buffer and, unlike Swap, leaves the
  // back buffer as it is, so the next frame need only repaint what changed.
  virtual bool CanCopySubBuffer() const { return false; }
  // Shows width x height pixels of the back buffer from (x, y), counted from its bottom left.
  virtual void CopySubBuffer(uint64_t context, int32_t x, int32_t y, int32_t width, int32_t height) {
    (void)context, (void)x, (void)y, (void)width, (void)height;
  }
  // Deletes a window context (not current any more afterwards).
  virtual void Destroy(uint64_t context) = 0;
  // Deletes the global context and the hidden window; a later CreateGlobal makes them anew.
  virtual void DestroyGlobal() = 0;
  // What the system said about the last failure; "No error description available." when nothing.
  virtual std::string LastError() const = 0;
};

// No OpenGL: a visual is never found and every start fails at the pixel format.
class YNullGLProvider final : public YGLContextProvider {
 public:
  bool ChooseVisual() override { return false; }
  YGLStep CreateGlobal() override { return YGLStep::PixelFormat; }
  bool HasGlobal() const override { return false; }
  YGLStep CreateWindowContext(uint64_t, uint64_t& context) override {
    context = 0;
    return YGLStep::WindowPixelFormat;
  }
  bool MakeCurrent(uint64_t context) override { return context == 0; }
  uint64_t GetGlobalContext() const override { return 0; }
  void Swap(uint64_t) override {}
  void Destroy(uint64_t) override {}
  void DestroyGlobal() override {}
  std::string LastError() const override { return "No error description available."; }
};
