// YGLXProvider: OpenGL contexts through GLX on our own X connection (YPlatformX11Display). One
// frame-buffer configuration, chosen once (RGBA 8/8/8, depth 16, double buffered, drawable to a
// window, on a depth-24 TrueColor visual), whose visual the display then gives the windows it makes
// for OpenGL; a global context, current on an unmapped 1 x 1 window of that visual, that every
// window context shares its objects with (direct rendering).
//
//   YGLXProvider provider(backEnd.GetDisplay());
//   provider.ChooseVisual();                 // before the windows are made
//
// The display must outlive the provider. X errors of every call are caught by the display's own
// handler around the call. GUI thread only.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/gui/YGLContextProvider.h"

class YPlatformX11Display;

class YGLXProvider final : public YGLContextProvider {
 public:
  explicit YGLXProvider(YPlatformX11Display& display);
  // Every context left, then the global objects.
  ~YGLXProvider() override;

  bool ChooseVisual() override;
  YGLStep CreateGlobal() override;
  bool HasGlobal() const override { return global_ != 0; }
  YGLStep CreateWindowContext(uint64_t window, uint64_t& context) override;
  bool MakeCurrent(uint64_t context) override;
  uint64_t GetGlobalContext() const override { return global_; }
  void Swap(uint64_t context) override;
  // Through GLX_MESA_copy_sub_buffer, when the server's GLX has it (known once the global exists).
  bool CanCopySubBuffer() const override { return copySubBuffer_ != nullptr; }
  void CopySubBuffer(uint64_t context, int32_t x, int32_t y, int32_t width, int32_t height) override;
  void Destroy(uint64_t context) override;
  void DestroyGlobal() override;
  std::string LastError() const override;

 private:
  // Keeps the X error text of a failing step (when the step met one).
  YGLStep Fail(YGLStep step, int32_t errorsBefore);

  YPlatformX11Display& display_;
  void* config_ = nullptr;     // the chosen GLXFBConfig
  uint64_t visual_ = 0;        // its visual id
  uint64_t global_ = 0;
  uint64_t hidden_ = 0;        // the hidden window the global context is current on
  std::map<uint64_t, uint64_t> drawables_;  // window context -> its X window
  std::string lastError_;
  void (*copySubBuffer_)(void*, unsigned long, int, int, int, int) = nullptr;
};
