/*
 * Runs the life of a window's OpenGL drawer: contexts, the offscreen framebuffer, each frame's
 * start and end, and the state every primitive sets first. CreateContext makes the global context
 * on demand and then the window's own, after which AttachOpenGLDrawer reads the texture limits and
 * tries to build the framebuffer. In a frame, BeginFrame decides whether earlier pixels can be
 * kept and says so through the window's FullRepaint flag, the primitives draw, and Present brings
 * the result to the window. Clip changes only mark the scissor box stale until a primitive needs
 * it. Process-wide tables and limits sit in one YOpenGLProcess.
 */
#include "gui/drawers/opengl/YDrawerOpenGL.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "core/image/YAlphaMask.h"
#include "core/image/YBitmap.h"
#include "core/settings/YGlobalOptions.h"
#include "core/system/YException.h"
#include "core/system/YSystem.h"
#include "gui/controls/base/YControl.h"
#include "gui/drawers/opengl/YOpenGLTexture.h"
#include "gui/style/YStyle.h"
#include "platform/gui/YGLApi.h"
#include "platform/gui/YGLContextProvider.h"

namespace {

// The messages end with a space because ThrowStep appends the provider's own error text directly.
// The return after the switch serves a value outside the enumeration.
const char* StepMessage(YGLStep step) noexcept {
  switch (step) {
    case YGLStep::Ok: return "";
    case YGLStep::OpenLibrary: return "Error opening OpenGL library. ";
    case YGLStep::GlobalDevice: return "Error creating global device context. ";
    case YGLStep::PixelFormat: return "Error retrieving OpenGL pixel format. ";
    case YGLStep::GlobalPixelFormat: return "Error initializing global device context. ";
    case YGLStep::GlobalContext: return "Error creating global OpenGL context. ";
    case YGLStep::WindowPixelFormat: return "Error initializing OpenGL pixel format. ";
    case YGLStep::WindowContext: return "Error creating OpenGL context. ";
    case YGLStep::JoinContext: return "Error joining OpenGL context to global. ";
  }
  return "";
}

// Used only inside CreateContext's try block, which turns the exception into errorText_ and a
// false result.
[[noreturn]] void ThrowStep(YGLStep step, const YGLContextProvider& provider) {
  throw YException(YString(), YString(StepMessage(step)) + YString::FromUTF8(provider.LastError()), 0);
}

// Rounded to nearest, held inside int32.
int32_t RoundLength(double length) noexcept {
  // In the default rounding mode ties go to the even number, so 2.5 gives 2 and 3.5 gives 4. The
  // negated test also sends NaN to 0, which a plain r <= 0 would let through to the cast.
  const double r = std::nearbyint(length);
  if (!(r > 0)) return 0;
  return r >= 2147483647.0 ? 2147483647 : static_cast<int32_t>(r);
}

// The framebuffer texture's length without non-power-of-two textures: a power of two (1 and 2 kept),
// then at least 64.
int32_t FramebufferLength(int32_t length) noexcept {
  // Worked in 64 bits because the next power of two above 2^30 is 2^31, which does not fit int32;
  // the last line cuts it to 2147483647. Examples: 640 gives 1024, 480 gives 512, and 20 gives 32,
  // which is then raised to 64.
  int64_t l = length;
  if (l >= 3) {
    int64_t p = 1;
    while (p < l) p <<= 1;
    l = p;
  }
  return static_cast<int32_t>(std::min<int64_t>(std::max<int64_t>(l, 64), 2147483647));
}

}  // namespace

// ---- the process ----

YOpenGLProcess& GetOpenGLProcess() noexcept {
  // Built at the first call and shared by every drawer, so a limit changed at one window's attach
  // holds for all windows.
  static YOpenGLProcess process;
  return process;
}

bool IsSoftwareRenderer(std::string_view renderer) noexcept {
  // Only ASCII letters are lowered, so the result does not depend on the locale. The names are
  // searched as substrings because drivers add details: "llvmpipe (LLVM, 256 bits)" matches. An
  // empty string matches nothing.
  std::string lower(renderer);
  for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  for (const char* name : {"llvmpipe", "softpipe", "swrast", "software rasterizer", "gdi generic"}) {
    if (lower.find(name) != std::string::npos) return true;
  }
  return false;
}

bool PrefersSoftwareDrawer() noexcept {
  const YOpenGLProcess& process = GetOpenGLProcess();
  // As long as no global context has been made and read, rendererKnown is false and the answer is
  // false, so the automatic choice does not avoid OpenGL on a guess.
  return GUIOptions::Enable.load(std::memory_order_relaxed) == 1 && process.rendererKnown &&
         IsSoftwareRenderer(process.renderer);
}

YGLApi& YOpenGLProcess::Api() const noexcept { return api != nullptr ? *api : YGLApi::GetSystem(); }

YGLContextProvider& YOpenGLProcess::Provider() const noexcept {
  // One shared stand-by object lets callers use the provider without a null test.
  static YNullGLProvider none;
  return provider != nullptr ? *provider : none;
}

// ---- context ----

YDrawerOpenGL::YDrawerOpenGL(YDrawer* styleDrawer) : YForwardingDrawer<YDrawer>(styleDrawer) {}

YDrawerOpenGL::~YDrawerOpenGL() { ReleaseContext(); }

bool YDrawerOpenGL::CreateContext(uint64_t window) {
  errorText_ = YString();
  YGLContextProvider& provider = GetOpenGLProcess().Provider();
  try {
    // The global context comes first because the window's context shares its textures. Later
    // windows find it there and skip the block.
    if (!provider.HasGlobal()) {
      if (const YGLStep step = provider.CreateGlobal(); step != YGLStep::Ok) ThrowStep(step, provider);
      YOpenGLProcess& process = GetOpenGLProcess();
      // Reading the renderer needs a current context. If the global one cannot be made current,
      // rendererKnown stays false and the start still goes on.
      if (!process.rendererKnown && provider.MakeCurrent(provider.GetGlobalContext())) {
        process.renderer = process.Api().GetRenderer();
        process.rendererKnown = true;
        provider.MakeCurrent(0);
      }
    }
    window_ = window;
    uint64_t context = 0;
    if (const YGLStep step = provider.CreateWindowContext(window, context); step != YGLStep::Ok) {
      // A failed step may already have filled in a context. It has not reached context_ yet, so
      // ReleaseContext would never see it and it must be destroyed here.
      if (context != 0) provider.Destroy(context);
      ThrowStep(step, provider);
    }
    context_ = context;
    return true;
  } catch (const YException& error) {
    errorText_ = error.GetMessage();
    return false;
  }
}

// Can be called repeatedly: names and context are zeroed once handled, so a second call finds
// nothing to queue or destroy. The destructor relies on this after an explicit release.
void YDrawerOpenGL::ReleaseContext() noexcept {
  physicalWidth_ = physicalHeight_ = 0;
  backBufferWhole_ = partial_ = false;
  openStripCount_ = 0;
  YGLContextProvider& provider = GetOpenGLProcess().Provider();
  // Textures are shared with the global context: the colour texture would outlive the window's
  // context, so its name goes to the queue of the next purge.
  if (framebufferTexture_ != 0) QueueTextureName(framebufferTexture_);
  // Framebuffer objects, unlike textures, are not shared between contexts, so this name needs no
  // queue and goes with the context.
  framebuffer_ = framebufferTexture_ = 0;
  framebufferWidth_ = framebufferHeight_ = 0;
  if (context_ != 0) {
    // The context is made not current before it is destroyed, since OpenGL window systems put off
    // deleting a context that is still current.
    provider.MakeCurrent(0);
    provider.Destroy(context_);
    context_ = 0;
  }
  window_ = 0;
}

// ---- framebuffer ----

int32_t YDrawerOpenGL::PrepareFramebuffer() {
  // Without a framebuffer the window is drawn directly into its back buffer, and BeginFrame judges
  // from partial_ instead of this result. Otherwise a context must be current here.
  if (framebuffer_ == 0) return 0;
  YOpenGLProcess& process = GetOpenGLProcess();
  YGLApi& gl = process.Api();
  gl.BindFramebuffer(YGLFramebufferTarget::Framebuffer, framebuffer_);
  // An empty frame (a collapsed or minimised window, or the attach before the first frame) keeps
  // the texture as it is: one of size 0 would be incomplete and cost the window its framebuffer for
  // good. Pixels kept from an earlier frame still count as kept.
  if (logicalWidth_ <= 0 || logicalHeight_ <= 0) return framebufferWidth_ > 0 ? 1 : 0;
  int32_t width = logicalWidth_;
  int32_t height = logicalHeight_;
  if (!process.nonPowerOfTwo) {
    width = FramebufferLength(width);
    height = FramebufferLength(height);
  }
  // Same size, same storage: the pixels of the last frame are still there, which is what lets
  // clean controls go unpainted.
  if (width == framebufferWidth_ && height == framebufferHeight_) return 1;
  framebufferWidth_ = width;
  framebufferHeight_ = height;
  gl.BindTexture(framebufferTexture_);
  // Null data allocates storage with undefined contents, hence the result 2, which makes
  // BeginFrame ask for a full repaint.
  gl.TexImage2D(YGLTexelFormat::Rgb, width, height, nullptr);
  gl.BindTexture(0);
  gl.FramebufferTexture(framebufferTexture_);
  gl.DrawColorAttachment0();
  if (gl.IsFramebufferComplete()) return 2;
  // An incomplete framebuffer is given up for good. With both names at 0, later frames take the
  // direct path, and binding 0 sends this frame's drawing to the window's back buffer.
  gl.DeleteFramebuffer(framebuffer_);
  const uint32_t texture = framebufferTexture_;
  gl.DeleteTextures(1, &texture);
  CountTextureName(-1);
  framebuffer_ = framebufferTexture_ = 0;
  framebufferWidth_ = framebufferHeight_ = 0;
  gl.BindFramebuffer(YGLFramebufferTarget::Framebuffer, 0);
  return 0;
}

void AttachOpenGLDrawer(YDrawerOpenGL& drawer, YControl& window) {
  YOpenGLProcess& process = GetOpenGLProcess();
  YGLApi& gl = process.Api();
  YGLContextProvider& provider = process.Provider();
  drawer.SetWindowControl(&window);
  // Set before anything can fail, so each early return below leaves the window repainting
  // everything.
  window.SetFlag(YControlFlag::FullRepaint, true);
  if (!provider.MakeCurrent(drawer.GetContext())) return;
  // Deleting texture names needs a current context, so the names queued since the last purge go
  // now.
  PurgeDeletedTextures();
  int32_t maximum = gl.GetMaxTextureSize();
  if (process.maxTextureSizeLimit > 0 && maximum > process.maxTextureSizeLimit) maximum = process.maxTextureSizeLimit;
  process.maxTextureSize = maximum;
  if (maximum <= 2048 || process.forceNoNonPowerOfTwo) process.nonPowerOfTwo = false;
  if (!gl.LoadExtensions()) {
    process.nonPowerOfTwo = !process.forceNoNonPowerOfTwo;
    provider.MakeCurrent(0);
    return;
  }
  gl.LoadWindowSystemExtensions();
  // PrepareFramebuffer and the frame code cope with a missing framebuffer, so failing any of these
  // conditions only costs the kept pixels, not the drawer.
  if (maximum >= 4097 && gl.HasFramebufferObject() && GUIOptions::Enable.load(std::memory_order_relaxed) != 2) {
    uint32_t framebuffer = gl.GenFramebuffer();
    if (gl.GetError() != 0) framebuffer = 0;
    uint32_t texture = 0;
    if (framebuffer != 0) {
      gl.BindFramebuffer(YGLFramebufferTarget::Framebuffer, framebuffer);
      texture = gl.GenTexture();
      if (texture != 0) CountTextureName(1);
      // Names are taken back in reverse order on an error: texture, binding, framebuffer. Each
      // successful GenTexture is matched by one CountTextureName(-1), which keeps the count of
      // live names right.
      if (gl.GetError() != 0) {
        if (texture != 0) {
          gl.DeleteTextures(1, &texture);
          CountTextureName(-1);
        }
        gl.BindFramebuffer(YGLFramebufferTarget::Framebuffer, 0);
        gl.DeleteFramebuffer(framebuffer);
        framebuffer = 0;
        texture = 0;
      }
    }
    drawer.SetFramebuffer(framebuffer, texture);
    if (framebuffer != 0) {
      gl.BindTexture(texture);
      // A drawer that has had no frame yet has logical size 0 by 0, so this returns 0 and
      // FullRepaint stays set for the first frame.
      const int32_t prepared = drawer.PrepareFramebuffer();
      window.SetFlag(YControlFlag::FullRepaint, prepared == 0);
    }
  }
  // The drawer is asked again instead of using the local name, because PrepareFramebuffer may have
  // dropped the framebuffer and already bound 0.
  if (drawer.GetFramebuffer() != 0) gl.BindFramebuffer(YGLFramebufferTarget::Framebuffer, 0);
  provider.MakeCurrent(0);
}

// ---- frame ----

void YDrawerOpenGL::BeginFrame(YSize size, double scaleX, double scaleY) {
  YOpenGLProcess& process = GetOpenGLProcess();
  YGLApi& gl = process.Api();
  process.Provider().MakeCurrent(context_);
  // Runs once the window's context is current and before drawing, so texture names released
  // between frames do not pile up.
  PurgeDeletedTextures();
  logicalWidth_ = std::max(size.width, 0);
  logicalHeight_ = std::max(size.height, 0);
  scaleX_ = scaleX;
  scaleY_ = scaleY;
  // Must be known before KeepsBackBuffer is asked below, since that reads scaled_. The small
  // tolerance keeps a computed factor such as 0.9999999999999 from counting as scaling.
  scaled_ = std::fabs(scaleX - 1.0) >= 1e-10 || std::fabs(scaleY - 1.0) >= 1e-10;
  const int32_t oldWidth = physicalWidth_, oldHeight = physicalHeight_;
  // At scale 1.5 a logical 640 by 480 becomes 960 by 720 window pixels.
  physicalWidth_ = RoundLength(logicalWidth_ * scaleX);
  physicalHeight_ = RoundLength(logicalHeight_ * scaleY);
  // A kept back buffer counts only at the same size and while keeping is still possible. Once
  // false, the flag returns only through a Present that copies instead of swapping.
  if (physicalWidth_ != oldWidth || physicalHeight_ != oldHeight || !KeepsBackBuffer()) backBufferWhole_ = false;
  partial_ = backBufferWhole_;
  const int32_t prepared = PrepareFramebuffer();
  // With a framebuffer only the result 1 means old pixels are present; 2 is fresh storage and 0 is
  // none. Without one, the back buffer decides through partial_.
  if (windowControl_ != nullptr)
    windowControl_->SetFlag(YControlFlag::FullRepaint, framebuffer_ != 0 ? prepared != 1 : !partial_);
  // Corners are inclusive, so 640 by 480 gives {0, 0, 639, 479}. The scissor box is set directly a
  // few lines below, so it does not count as stale.
  clip_ = YRect{0, 0, logicalWidth_ - 1, logicalHeight_ - 1};
  scissorStale_ = false;
  // The offscreen texture is drawn in logical pixels and stretched later by Present; direct
  // drawing goes to window pixels at once.
  const int32_t targetWidth = framebuffer_ != 0 ? logicalWidth_ : physicalWidth_;
  const int32_t targetHeight = framebuffer_ != 0 ? logicalHeight_ : physicalHeight_;
  gl.Viewport(0, 0, targetWidth, targetHeight);
  gl.Scissor(0, 0, targetWidth, targetHeight);
  // A partial frame must not be cleared, or the controls that are not repainted would turn black.
  if (framebuffer_ == 0 && !partial_) {
    gl.ClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    gl.ClearColorBuffer();
  }
  gl.MatrixMode(YGLMatrix::Projection);
  gl.LoadIdentity();
  // Puts the origin at the top left with y growing downwards, as the controls count.
  gl.Ortho(0.0, logicalWidth_, logicalHeight_, 0.0, 0.0, 1.0);
  gl.MatrixMode(YGLMatrix::Modelview);
  gl.LoadIdentity();
  // Half a pixel moves integer coordinates onto pixel centres, so lines and points hit whole
  // pixels.
  gl.Translate(0.5f, 0.5f, 0.0f);
  gl.Disable(YGLCapability::DepthTest);
  gl.Disable(YGLCapability::StencilTest);
  // Present switches the scissor test and blending off for its copy, so they have to be switched
  // on again for every frame.
  gl.Enable(YGLCapability::ScissorTest);
  gl.Enable(YGLCapability::Blend);
  gl.Enable(YGLCapability::PointSmooth);
  gl.Enable(YGLCapability::LineSmooth);
  gl.Disable(YGLCapability::PolygonSmooth);
  gl.SetSmoothingHintsNicest();
  gl.Enable(YGLCapability::Texture2D);
  gl.SetTextureEnvModulate();
  gl.EnableClientArray(YGLClientArray::Vertex);
  gl.DisableClientArray(YGLClientArray::Color);
}

bool YDrawerOpenGL::ShadesWindow() const noexcept {
  // An inactive window, or one under a window it owns, is shaded; a host's window keeps its look
  // while we are not allowed its keyboard.
  YControl* window = windowControl_;
  if (window == nullptr) return false;
  // The exception covers only the missing activation: an embedded window that owns a visible
  // window is still shaded.
  const bool keptUnfocused = window->HasFlag(YControlFlag::EmbeddedInHost) &&
                             !GUIOptions::EnablePluginKeyboardInput.load(std::memory_order_relaxed);
  const bool inactive = !window->HasFlag(YControlFlag::WindowActive) && !keptUnfocused;
  return inactive || window->FindVisibleOwnedWindow() != nullptr;
}

// A shade drawn over the back buffer would pile up in a kept one.
bool YDrawerOpenGL::KeepsBackBuffer() const noexcept {
  // Asked at the start and again at the end of a frame. If the window becomes shaded in between,
  // Present shows the whole window with a swap and the next frame repaints in full.
  return GetOpenGLProcess().Provider().CanCopySubBuffer() && !scaled_ && !ShadesWindow();
}

void YDrawerOpenGL::Present(const YRect* area) {
  YOpenGLProcess& process = GetOpenGLProcess();
  YGLApi& gl = process.Api();
  const bool empty = logicalWidth_ <= 0 || logicalHeight_ <= 0;
  // The part that goes out, in the back buffer's bottom-up rows; the whole window unless a kept
  // back buffer lets a part do.
  int32_t x = 0, y = 0, width = physicalWidth_, height = physicalHeight_;
  const bool keeps = !empty && KeepsBackBuffer();
  if (keeps && partial_ && area != nullptr) {
    // Right and bottom are exclusive, so they are clamped to the full width and height, not to one
    // less.
    const int32_t left = std::clamp(area->left, 0, physicalWidth_), right = std::clamp(area->right, 0, physicalWidth_);
    const int32_t top = std::clamp(area->top, 0, physicalHeight_), bottom = std::clamp(area->bottom, 0, physicalHeight_);
    x = left;
    // OpenGL counts rows from the bottom. In a window 480 high, an area from top 20 to bottom 70
    // gives y = 410 and height 50.
    y = physicalHeight_ - bottom;
    width = std::max(right - left, 0);
    height = std::max(bottom - top, 0);
  }
  const bool whole = x == 0 && y == 0 && width == physicalWidth_ && height == physicalHeight_;
  if (framebuffer_ != 0 && !empty) {
    gl.BindFramebuffer(YGLFramebufferTarget::Framebuffer, 0);
    gl.Viewport(0, 0, physicalWidth_, physicalHeight_);
    gl.MatrixMode(YGLMatrix::Modelview);
    // Drops BeginFrame's half-pixel shift, which would move the quad off the window's edges. The
    // projection stays logical while the viewport is physical, and that does the scaling.
    gl.LoadIdentity();
    gl.BlendFunc(YGLBlendFactor::One, YGLBlendFactor::Zero);
    if (whole) {
      gl.Disable(YGLCapability::ScissorTest);
    } else {
      gl.Enable(YGLCapability::ScissorTest);
      gl.Scissor(x, y, width, height);
    }
    gl.Disable(YGLCapability::Blend);
    gl.Color4ub(255, 255, 255, 255);
    gl.BindTexture(framebufferTexture_);
    // Unscaled, each texel meets exactly one pixel and nearest copies it unchanged; scaled, linear
    // smooths the stretch.
    gl.SetTextureFilter(scaled_ ? YGLFilter::Linear : YGLFilter::Nearest);
    // The framebuffer's rows are bottom-up: its top row meets the window's top edge.
    const double u = static_cast<double>(logicalWidth_) / framebufferWidth_;
    // A texture rounded up to a power of two is only partly used: 640 of 1024 gives u = 0.625 and
    // 480 of 512 gives v = 0.9375. Both divisors are above 0, because a non-empty frame with a
    // framebuffer has been through PrepareFramebuffer.
    const double v = static_cast<double>(logicalHeight_) / framebufferHeight_;
    gl.Begin(YGLPrimitive::Quads);
    gl.TexCoord2d(0.0, v);
    gl.Vertex2i(0, 0);
    gl.TexCoord2d(u, v);
    gl.Vertex2i(logicalWidth_, 0);
    gl.TexCoord2d(u, 0.0);
    gl.Vertex2i(logicalWidth_, logicalHeight_);
    gl.TexCoord2d(0.0, 0.0);
    gl.Vertex2i(0, logicalHeight_);
    gl.End();
    gl.BindTexture(0);
  } else if (framebuffer_ != 0) {
    gl.BindFramebuffer(YGLFramebufferTarget::Framebuffer, 0);
  }
  YControl* window = windowControl_;
  if (window != nullptr && !empty) {
    // The shade lies on the window's back buffer, not in the offscreen texture, so it vanishes
    // with the next frame and never darkens kept pixels.
    if (ShadesWindow()) {
      gl.Enable(YGLCapability::ScissorTest);
      gl.Enable(YGLCapability::Blend);
      clip_ = YRect{0, 0, physicalWidth_ - 1, physicalHeight_ - 1};
      scissorStale_ = false;
      gl.Scissor(0, 0, physicalWidth_, physicalHeight_);
      YStyle* style = window->GetStyle();
      if (style != nullptr) style = style->GetStyleForWindow(*window);
      const YColor shade = style != nullptr ? style->GetSelectionColor() : 0;
      // A shade with alpha 0 would change nothing and is skipped, as is a missing style.
      if ((shade >> 24) != 0) FillRectangle(clip_, shade, kDrawAlphaBlend);
    }
  }
  gl.Flush();
  if (keeps) {
    if (width > 0 && height > 0) process.Provider().CopySubBuffer(context_, x, y, width, height);
    // Copying leaves the back buffer intact, so it still holds the whole picture even when the
    // area was empty and nothing went out.
    backBufferWhole_ = true;
  } else {
    process.Provider().Swap(context_);
    // After a swap the contents of the back buffer are undefined, so the next frame cannot build
    // on them.
    backBufferWhole_ = false;
  }
  process.Provider().MakeCurrent(0);
}

void YDrawerOpenGL::GetScreenShot(YBitmap& bitmap) {
  YGuarded("YDrawerOpenGL::GetScreenShot", [&] {
    YOpenGLProcess& process = GetOpenGLProcess();
    YGLApi& gl = process.Api();
    bitmap.SetSize(YSize{physicalWidth_, physicalHeight_});
    if (context_ != 0) process.Provider().MakeCurrent(context_);
    PurgeDeletedTextures();
    if (physicalWidth_ > 0 && physicalHeight_ > 0 && bitmap.Pixels() != nullptr) {
      // Rows are written without padding, whatever alignment an earlier user had set.
      gl.SetPackAlignment(1);
      gl.ReadPixelsBgra(0, 0, physicalWidth_, physicalHeight_, bitmap.Pixels());
    }
    if (framebuffer_ != 0) gl.BindFramebuffer(YGLFramebufferTarget::Framebuffer, 0);
    process.Provider().MakeCurrent(0);
    bitmap.SetAlpha(255);
    // ReadPixels delivers the bottom row first, while the bitmap is wanted with the top row first.
    bitmap.FlipVertical();
  });
}

// ---- clip and the shared steps of the primitives ----

void YDrawerOpenGL::SetClipRect(const YRect& clip) {
  if (clip.left == clip_.left && clip.top == clip_.top && clip.right == clip_.right && clip.bottom == clip_.bottom)
    return;
  clip_ = clip;
  // No OpenGL call is made here, so a clip may be set several times between primitives and only
  // the last one reaches the scissor box.
  scissorStale_ = true;
}

void YDrawerOpenGL::RefreshScissor() {
  if (!scissorStale_) return;
  scissorStale_ = false;
  int64_t left = clip_.left, top = clip_.top, right = clip_.right, bottom = clip_.bottom;
  // With a framebuffer the box stays in logical pixels, because scaling happens later in Present.
  if (framebuffer_ == 0 && scaled_) {
    left = std::llround(left * scaleX_);
    right = std::llround(right * scaleX_);
    top = std::llround(top * scaleY_);
    bottom = std::llround(bottom * scaleY_);
  }
  // The box is placed from the bottom of whichever target is drawn into. With height 480, a clip
  // from top 10 to bottom 19 gives y = 460 and height 10. The 64-bit values keep the sums from
  // overflowing on extreme clips.
  const int64_t height = framebuffer_ != 0 ? logicalHeight_ : physicalHeight_;
  const auto narrow = [](int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
  };
  // An empty clip gives an empty box, never a negative size.
  GetOpenGLProcess().Api().Scissor(narrow(left), narrow(height - 1 - bottom), narrow(std::max<int64_t>(right - left + 1, 0)),
                                   narrow(std::max<int64_t>(bottom - top + 1, 0)));
}

// Call it before a glBegin: OpenGL refuses scissor and blend changes between glBegin and glEnd.
YGLApi& YDrawerOpenGL::BeginGLPaint(YColor colour, YDrawMode mode) {
  YGLApi& gl = GetOpenGLProcess().Api();
  RefreshScissor();
  SetColor(colour);
  SetBlendForDrawMode(mode);
  return gl;
}

void YDrawerOpenGL::SetBlendForDrawMode(YDrawMode mode) {
  // The defaults are plain alpha blending, used for every mode not listed: source times alpha plus
  // destination times (1 - alpha). Add keeps this source factor, so its colour is still weighted
  // by alpha.
  YGLBlendFactor source = YGLBlendFactor::SrcAlpha;
  YGLBlendFactor destination = YGLBlendFactor::OneMinusSrcAlpha;
  switch (mode) {
    case kDrawModulate:
      source = YGLBlendFactor::Zero;
      destination = YGLBlendFactor::SrcColor;
      break;
    case kDrawCopy:
      source = YGLBlendFactor::One;
      destination = YGLBlendFactor::Zero;
      break;
    case kDrawInvert:
      // The result is source times (1 - destination): with white over a channel of 200 it gives
      // 55, while black gives 0.
      source = YGLBlendFactor::OneMinusDstColor;
      destination = YGLBlendFactor::Zero;
      break;
    case kDrawAdd:
      destination = YGLBlendFactor::One;
      break;
    case kDrawSubtract:
      // The destination is scaled by (1 - source), not reduced by a difference: 200 under a source
      // channel of 51 becomes 160. The source's alpha does not weaken the colour's effect.
      source = YGLBlendFactor::Zero;
      destination = YGLBlendFactor::OneMinusSrcColor;
      break;
    default:
      break;
  }
  GetOpenGLProcess().Api().BlendFunc(source, destination);
}

void YDrawerOpenGL::SetColor(YColor colour) {
  // A YColor holds alpha in its top byte, then red, green and blue: 0xFF204060 is sent as 32, 64,
  // 96, 255.
  GetOpenGLProcess().Api().Color4ub(static_cast<uint8_t>(colour >> 16), static_cast<uint8_t>(colour >> 8),
                                    static_cast<uint8_t>(colour), static_cast<uint8_t>(colour >> 24));
}

// ---- teardown ----

void ShutdownOpenGL() {
  YImageRegistry& images = GetSystem().GetImageRegistry();
  for (int32_t b = 0; b < images.BucketCount(); ++b) {
    const YImageRegistry::Bucket& bucket = images.GetBucket(b);
    for (int32_t i = 0; i < bucket.Count(); ++i) {
      YImageEntry* entry = bucket[i].value;
      // Only loaded entries are looked at, and the cast leaves derived objects of other kinds
      // attached.
      if (entry == nullptr || !entry->loaded) continue;
      if (dynamic_cast<YOpenGLTexture*>(entry->bitmap.GetDerivedObject()) != nullptr)
        entry->bitmap.SetDerivedObject(nullptr);
    }
  }
  // Catches the textures the image registry did not lead to. The last one is asked for anew each
  // round, so either branch must take the texture off the register, or the loop would not end.
  while (YOpenGLTexture* texture = YOpenGLTexture::LastRegistered()) {
    YImageBase* owner = texture->GetSourceBitmap() != nullptr ? static_cast<YImageBase*>(texture->GetSourceBitmap())
                                                              : static_cast<YImageBase*>(texture->GetSourceMask());
    // A texture still held by its bitmap or mask is released through that owner, so no pointer to
    // it stays behind; one without such an owner is deleted directly.
    if (owner != nullptr && dynamic_cast<YOpenGLTexture*>(owner->GetDerivedObject()) != nullptr) {
      owner->SetDerivedObject(nullptr);
    } else {
      delete texture;
    }
  }
  YOpenGLProcess& process = GetOpenGLProcess();
  YGLContextProvider& provider = process.Provider();
  if (provider.HasGlobal()) {
    // This purge comes after the textures are gone and before the global context is, since queued
    // names can only be deleted while a context is current.
    if (provider.MakeCurrent(provider.GetGlobalContext())) PurgeDeletedTextures();
    provider.MakeCurrent(0);
  }
  provider.DestroyGlobal();
}
