// Contexts are made here with <GL/glx.h> itself: GLEW's GLX header would make these calls null
// pointers until its loader runs.
#include "platform/gui/YGLXProvider.h"
#include "platform/gui/YPlatformX11Display.h"

#include <cstring>

// Xlib last: its macros (None, Status, True ...) must not meet our headers.
#include <GL/glx.h>
#include <X11/Xlib.h>

namespace {

// The display hands out its connection as void*; the cast back to an Xlib type stays within this
// namespace.
Display* NativeOf(void* display) noexcept { return static_cast<Display*>(display); }
// A GLXContext is a pointer. These two casts carry it as the interface's opaque number and back,
// so a null context and 0 stand for each other.
GLXContext ContextOf(uint64_t context) noexcept { return reinterpret_cast<GLXContext>(context); }
uint64_t HandleOf(GLXContext context) noexcept { return reinterpret_cast<uint64_t>(context); }

}  // namespace

YGLXProvider::YGLXProvider(YPlatformX11Display& display) : display_(display) {}

YGLXProvider::~YGLXProvider() {
  // Nothing may stay current while the contexts go. Destroy erases the entry it is given, which is
  // what ends the loop below.
  MakeCurrent(0);
  while (!drawables_.empty()) Destroy(drawables_.begin()->first);
  DestroyGlobal();
}

// Callers read errorsBefore from GetErrorCount ahead of their X calls. A count that differs now
// means an X error came in during the step, so its text is kept; an equal count empties
// lastError_, and LastError then answers its stock sentence.
YGLStep YGLXProvider::Fail(YGLStep step, int32_t errorsBefore) {
  lastError_ = display_.GetErrorCount() != errorsBefore ? display_.GetLastErrorText() : std::string();
  return step;
}

std::string YGLXProvider::LastError() const {
  return lastError_.empty() ? std::string("No error description available.") : lastError_;
}

bool YGLXProvider::ChooseVisual() {
  if (config_ != nullptr) return true;
  Display* x = NativeOf(display_.GetNativeDisplay());
  const int32_t before = display_.GetErrorCount();
  YPlatformX11Display::Batch batch(display_);
  int errorBase = 0, eventBase = 0, major = 0, minor = 0;
  // Frame-buffer configurations and glXCreateNewContext came with GLX 1.3, so a server answering
  // 1.2 is refused while 1.3 and 1.4 go on.
  if (!glXQueryExtension(x, &errorBase, &eventBase) || !glXQueryVersion(x, &major, &minor) ||
      (major == 1 && minor < 3)) {
    Fail(YGLStep::PixelFormat, before);
    return false;
  }
  // Name and value pairs, closed by None. The sizes are minimums, so a configuration with deeper
  // colours can match as well; the depth test in the loop sorts those out.
  const int attributes[] = {GLX_X_RENDERABLE, True, GLX_DRAWABLE_TYPE, GLX_WINDOW_BIT, GLX_RENDER_TYPE,
                            GLX_RGBA_BIT, GLX_X_VISUAL_TYPE, GLX_TRUE_COLOR, GLX_RED_SIZE, 8, GLX_GREEN_SIZE, 8,
                            GLX_BLUE_SIZE, 8, GLX_DEPTH_SIZE, 16, GLX_DOUBLEBUFFER, True, None};
  int count = 0;
  GLXFBConfig* configs = glXChooseFBConfig(x, DefaultScreen(x), attributes, &count);
  if (configs == nullptr) {
    Fail(YGLStep::PixelFormat, before);
    return false;
  }
  // The best match whose visual the windows of the software path can take as well.
  for (int i = 0; i < count && config_ == nullptr; ++i) {
    XVisualInfo* info = glXGetVisualFromFBConfig(x, configs[i]);
    if (info == nullptr) continue;
    // The id is copied out because info is freed before the id is used.
    const uint64_t id = info->visualid;
    const bool fits = info->depth == 24;
    XFree(info);
    // The display is asked only about a depth-24 visual, and it may refuse; config_ then stays
    // null and the loop tries the next configuration.
    if (fits && display_.SetOpenGLVisual(id)) {
      config_ = configs[i];
      visual_ = id;
    }
  }
  // Frees the array alone. The configuration handle kept in config_ belongs to the connection and
  // stays usable.
  XFree(configs);
  if (config_ == nullptr) Fail(YGLStep::PixelFormat, before);
  return config_ != nullptr;
}

YGLStep YGLXProvider::CreateGlobal() {
  if (global_ != 0) return YGLStep::Ok;
  lastError_.clear();
  // Returns at once when a visual was chosen before, and chooses one now for a caller that did
  // not.
  if (!ChooseVisual()) return YGLStep::PixelFormat;
  const int32_t before = display_.GetErrorCount();
  // A hidden window left by an attempt that failed further down is used again, not made twice.
  if (hidden_ == 0) {
    hidden_ = display_.CreateWindow(0, 0, 0, 1, 1, true);
    if (hidden_ == 0) return Fail(YGLStep::GlobalDevice, before);
  }
  if (display_.GetWindowVisual(hidden_) != visual_) return Fail(YGLStep::GlobalPixelFormat, before);
  Display* x = NativeOf(display_.GetNativeDisplay());
  GLXContext context = nullptr;
  {
    YPlatformX11Display::Batch batch(display_);
    // The null share argument makes this the first context of the sharing group; True asks for
    // direct rendering.
    context = glXCreateNewContext(x, static_cast<GLXFBConfig>(config_), GLX_RGBA_TYPE, nullptr, True);
  }
  // A non-null handle alone does not prove success, since the server's refusal arrives as an X
  // error. Both are checked, and a handle that came with an error is destroyed again.
  if (context == nullptr || display_.GetErrorCount() != before) {
    if (context != nullptr) {
      YPlatformX11Display::Batch batch(display_);
      glXDestroyContext(x, context);
    }
    return Fail(YGLStep::GlobalContext, before);
  }
  global_ = HandleOf(context);
  const char* extensions = glXQueryExtensionsString(x, DefaultScreen(x));
  // glXGetProcAddressARB can answer a pointer even for a function the server does not support, so
  // the extension string decides whether it is asked.
  if (extensions != nullptr && std::strstr(extensions, "GLX_MESA_copy_sub_buffer") != nullptr) {
    copySubBuffer_ = reinterpret_cast<void (*)(void*, unsigned long, int, int, int, int)>(
        glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXCopySubBufferMESA")));
  }
  return YGLStep::Ok;
}

YGLStep YGLXProvider::CreateWindowContext(uint64_t window, uint64_t& context) {
  // Cleared ahead of the checks, so every failing return leaves 0.
  context = 0;
  lastError_.clear();
  const int32_t before = display_.GetErrorCount();
  if (global_ == 0) return Fail(YGLStep::GlobalContext, before);
  // A window without its drawable (gone, or never made) or made with another visual takes no context.
  if (window == 0 || display_.GetWindowVisual(window) != visual_) return Fail(YGLStep::WindowPixelFormat, before);
  Display* x = NativeOf(display_.GetNativeDisplay());
  GLXContext made = nullptr;
  {
    YPlatformX11Display::Batch batch(display_);
    // Same configuration as the global context, whose textures and other objects the new one
    // shares.
    made = glXCreateNewContext(x, static_cast<GLXFBConfig>(config_), GLX_RGBA_TYPE, ContextOf(global_), True);
  }
  if (made == nullptr || display_.GetErrorCount() != before) {
    if (made != nullptr) {
      YPlatformX11Display::Batch batch(display_);
      glXDestroyContext(x, made);
    }
    return Fail(YGLStep::WindowContext, before);
  }
  context = HandleOf(made);
  // MakeCurrent, Swap, CopySubBuffer and Destroy find the window here; a number that is not in the
  // map is refused or ignored.
  drawables_[context] = window;
  return YGLStep::Ok;
}

bool YGLXProvider::MakeCurrent(uint64_t context) {
  Display* x = NativeOf(display_.GetNativeDisplay());
  const int32_t before = display_.GetErrorCount();
  uint64_t drawable = 0;
  if (context != 0) {
    // The global context is not in drawables_, so its window is looked up apart. Context 0 skips
    // this block and releases the current context with drawable 0.
    if (context == global_) {
      drawable = hidden_;
    } else if (auto it = drawables_.find(context); it != drawables_.end()) {
      drawable = it->second;
    }
    if (drawable == 0 || display_.IsGone(drawable)) return false;
  }
  Bool made = False;
  {
    YPlatformX11Display::Batch batch(display_);
    made = glXMakeContextCurrent(x, drawable, drawable, ContextOf(context));
  }
  return made == True && display_.GetErrorCount() == before;
}

void YGLXProvider::Swap(uint64_t context) {
  auto it = drawables_.find(context);
  // The global context has no entry either, so swapping it does nothing.
  if (it == drawables_.end() || display_.IsGone(it->second)) return;
  YPlatformX11Display::Batch batch(display_);
  glXSwapBuffers(NativeOf(display_.GetNativeDisplay()), it->second);
}

void YGLXProvider::CopySubBuffer(uint64_t context, int32_t x, int32_t y, int32_t width, int32_t height) {
  auto it = drawables_.find(context);
  if (copySubBuffer_ == nullptr || it == drawables_.end() || display_.IsGone(it->second)) return;
  YPlatformX11Display::Batch batch(display_);
  copySubBuffer_(display_.GetNativeDisplay(), static_cast<unsigned long>(it->second), x, y, width, height);
}

void YGLXProvider::Destroy(uint64_t context) {
  auto it = drawables_.find(context);
  if (it == drawables_.end()) return;
  // Only the context goes; the X window stays with whoever made it.
  drawables_.erase(it);
  Display* x = NativeOf(display_.GetNativeDisplay());
  YPlatformX11Display::Batch batch(display_);
  // GLX puts off deleting a context that is still current, so it is released first.
  if (glXGetCurrentContext() == ContextOf(context)) glXMakeContextCurrent(x, None, None, nullptr);
  glXDestroyContext(x, ContextOf(context));
}

void YGLXProvider::DestroyGlobal() {
  Display* x = NativeOf(display_.GetNativeDisplay());
  if (global_ != 0) {
    YPlatformX11Display::Batch batch(display_);
    if (glXGetCurrentContext() == ContextOf(global_)) glXMakeContextCurrent(x, None, None, nullptr);
    glXDestroyContext(x, ContextOf(global_));
    global_ = 0;
  }
  // The window goes after the context that was current on it. config_ and visual_ stay, so a later
  // CreateGlobal uses the same pixel format.
  if (hidden_ != 0) {
    display_.DestroyWindow(hidden_);
    hidden_ = 0;
  }
}
