// YDrawerOpenGL: the OpenGL drawer of one native window. It holds the window's context (shared with
// one hidden global context, so textures serve every window), the offscreen framebuffer the frame is
// drawn into (its pixels survive between frames, so only dirty controls repaint) and the frame state
// (sizes, scale, clip). A frame is BeginFrame, the paint of the controls, Present.
//
//   if (drawer.Initialize(xWindow)) AttachOpenGLDrawer(drawer, window);   // the window system
//   drawer.BeginFrame({640, 480}, 1.0, 1.0);
//   window.PerformPaintDispatch(drawer);
//   drawer.Present();
//
// Everything OpenGL goes through the process's YGLApi and YGLContextProvider (platform layer); tests
// replace both. A context is current only inside a frame, during attach and a read-back. GUI thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/image/YRect.h"
#include "core/text/YString.h"
#include "gui/drawers/base/YDrawer.h"
#include "gui/drawers/base/YForwardingDrawer.h"
#include "gui/drawers/opengl/YGLScratchArray.h"

class YAlphaMask;
class YBitmap;
class YControl;
class YGLApi;
class YGLContextProvider;
class YOpenGLTexture;

// What all windows share: the platform's tables, the limits read at the first attach.
struct YOpenGLProcess {
  YGLApi* api = nullptr;                    // null: the system's
  YGLContextProvider* provider = nullptr;   // null: none (every start fails)
  int32_t maxTextureSize = 2147483647;      // no limit until a drawer is attached
  bool nonPowerOfTwo = true;                // textures of any size may be uploaded
  // Test hooks, applied at attach: the flag cleared, the maximum held below a limit (0: none).
  bool forceNoNonPowerOfTwo = false;
  int32_t maxTextureSizeLimit = 0;

  // GL_RENDERER of the global context, read once when that context is first made (tests may set
  // it before the first window instead, and rendererKnown with it).
  std::string renderer;
  bool rendererKnown = false;

  YGLApi& Api() const noexcept;
  YGLContextProvider& Provider() const noexcept;
};
YOpenGLProcess& GetOpenGLProcess() noexcept;

// Whether a GL_RENDERER string names a rasterizer that runs on the processor (Mesa's llvmpipe,
// softpipe and swrast, Microsoft's GDI Generic): there the software drawer costs a fraction of
// OpenGL, which paints the same pixels on the same cores after a copy more.
bool IsSoftwareRenderer(std::string_view renderer) noexcept;
// The drawer choice of "Enable" 1, the automatic one: true once the process's renderer is known to
// be a software one. 0 (software) and 2 (OpenGL) are the user's choices and hold whatever the
// renderer is.
bool PrefersSoftwareDrawer() noexcept;

// Draws with OpenGL, but its style look-ups (icons, fonts, colours, metrics, scaling, the control
// state) go to the window's software drawer, so a control measures and colours itself the same
// whichever drawer paints it.
class YDrawerOpenGL final : public YForwardingDrawer<YDrawer> {
 public:
  explicit YDrawerOpenGL(YDrawer* styleDrawer = nullptr);
  ~YDrawerOpenGL() override;

  // The window system's entry for a new native window (an X window id): CreateContext.
  bool Initialize(uint64_t window) { return CreateContext(window); }
  // The global objects when missing, then the window's context sharing theirs. False with the
  // failing step's message and the system's text in GetErrorText; the window keeps no context.
  bool CreateContext(uint64_t window);
  // Sizes and the framebuffer forgotten, no context current, the window's context deleted.
  void ReleaseContext() noexcept;
  bool HasContext() const noexcept { return context_ != 0; }
  const YString& GetErrorText() const noexcept { return errorText_; }

  // 0 no framebuffer (or it just proved incomplete), 1 unchanged, 2 colour texture allocated anew.
  int32_t PrepareFramebuffer();
  void BeginFrame(YSize size, double scaleX, double scaleY);
  // Shows the frame. With area (window pixels, right and bottom exclusive) and a provider that can
  // show a part of the back buffer, only that part goes out and the back buffer is never swapped:
  // it keeps the earlier frames, so a window without the off-screen frame buffer also repaints only
  // its dirty controls (the next BeginFrame clears FullRepaint). A shaded or scaled window, a new
  // size and the first frame show everything.
  void Present(const YRect* area = nullptr);
  // The picture now shown, top row first, alpha 255. A YException ends it quietly.
  void GetScreenShot(YBitmap& bitmap);

  int32_t GetWidth() const override { return physicalWidth_; }
  int32_t GetHeight() const override { return physicalHeight_; }
  YRect GetClipRect() const override { return clip_; }
  // A different rectangle is stored and marks the scissor box stale; an equal one changes nothing.
  void SetClipRect(const YRect& clip) override;
  void FillRectangle(YRect rectangle, YColor colour, YDrawMode mode) override;

  // ---- images and text (YDrawerOpenGLBlits.cpp, YDrawerOpenGLText.cpp) ----
  // Each is textured geometry through the images' textures, blended by the mode's factors (see
  // SetBlendForDrawMode); a missing texture draws nothing.
  void PatBlt(const YRect& destination, const YBitmap* source, const YRect& sourceRect, uint8_t alpha,
              YDrawMode mode) override;
  void BitBlt(const YRect& destination, const YBitmap* source, YPoint sourcePos, uint8_t alpha,
              YDrawMode mode) override;
  void AlphaMask(const YRect& destination, const YAlphaMask* mask, YPoint maskPos, const YColor& colour,
                 YDrawMode mode) override;
  void StretchBlt(const YRect& destination, const YBitmap* source, const YRect& sourceRect, uint8_t alpha,
                  YDrawMode mode) override;
  // The destination is not rounded: the quad lands between pixels.
  void StretchBltF(double left, double top, double right, double bottom, const YBitmap* source,
                   const YRect& sourceRect, uint8_t alpha, YDrawMode mode) override;
  void StretchBltH(const YRect& destination, const YBitmap* source, const YRect& sourceRect, uint8_t alpha,
                   YDrawMode mode) override;
  void StretchBltV(const YRect& destination, const YBitmap* source, const YRect& sourceRect, uint8_t alpha,
                   YDrawMode mode) override;
  void RotatedBlt(const YRect& destination, const YBitmap* source, const YRect& sourceRect, float angle,
                  uint8_t alpha, YDrawMode mode) override;
  // Angle 0 at the bottom middle, growing clockwise on the screen.
  void StretchBltArc(const YRect& destination, const YBitmap* source, const YRect& sourceRect, double a, double b,
                     uint8_t alpha, YDrawMode mode) override;
  // Every glyph's mask through AlphaMask (virtual), so each gets its clip test and cached texture.
  void AlignedTextOut(const YFont* font, const YRect& rectangle, const YString& text, uint8_t flags,
                      const YColor& colour, YDrawMode mode) override;
  // Always alpha-blended, whatever mode the last primitive used.
  void SetPixel(YPoint point, const YColor& colour) override;

  // One textured quad covering destination (left - 0.5 to right + 0.5), showing textureRect (in
  // texels of the texture's image); the colour is the caller's. No texture: nothing.
  void PaintGLTexture(const YRect& destination, const YRect& textureRect, YOpenGLTexture* texture, YDrawMode mode);
  void PaintGLTexture(const YRectF& destination, const YRect& textureRect, YOpenGLTexture* texture, YDrawMode mode);

  // ---- lines and shapes (YDrawerOpenGLLines.cpp, YDrawerOpenGLRound.cpp, YDrawerOpenGLPolygons.cpp) ----
  // Outlines put their vertices on pixel centres, fills their edges half a pixel outside. The
  // running line keeps the width, mode and scissor of its first point; each point brings its colour.
  void LineTo(const YPoint& point, const YLineStyle& style) override;
  void Line(const YPoint& from, const YPoint& to, const YLineStyle& style) override;
  void LineToF(const YPointF& point, const YLineStyle& style) override;
  void LineToF(const YPointF& from, const YPointF& to, const YLineStyle& style) override;
  void LineToF() override;
  void Rectangle(YRect rectangle, YColor colour, YDrawMode mode) override;
  void FillRectangleGradient(YRect rectangle, YColor from, YColor to, int32_t direction, YDrawMode mode) override;
  void RoundRectangle(YRect& rectangle, int32_t radius, const YColor& colour, YDrawMode mode) override;
  // Radii 1 to 64 from the drawer's cached corner masks, larger ones as a hard-edged strip.
  void FillRoundRectangle(YRect& rectangle, int32_t radius, const YColor& colour, YDrawMode mode) override;
  // Radius 0: the centre pixel. A negative radius, one above 46,340, or a centre whose bounding
  // square leaves int32 draws nothing, as in the software drawer.
  void Circle(YPoint centre, int32_t radius, const YColor& colour, YDrawMode mode) override;
  // Radii 1 to 64 from the drawer's cached disc masks, larger ones a polygon with a one-pixel fading
  // rim; radius 0 and the radii that draw nothing as for Circle.
  void FillCircle(YPoint centre, int32_t radius, const YColor& colour, YDrawMode mode) override;
  void FillTriangle(YPoint p1, YPoint p2, YPoint p3, YColor colour, YDrawMode mode) override;
  void PolyLine(const YInlineAlignedArray<YPoint>& points, const YLineStyle& style, const YPoint& offset) override;
  // Wider than 1: a solid core with two one-pixel fringes fading to transparent.
  void PolyLineF(const YPointArray& points, const YLineStyle& style, const YPoint& offset) override;
  // Convex outlines, as the callers draw them.
  void FillPolygon(const YInlineAlignedArray<YPoint>& points, YColor colour, YDrawMode mode,
                   const YPoint& offset) override;
  void FillPolygon(const YPointArray& points, YColor colour, YDrawMode mode, const YPoint& offset) override;
  void PaintHorizontalPolyLine(const YPointArray& points, const YLineStyle& style, const YPoint& offset) override;
  // A colour source that is not single-colour gives the base-line vertices its second colour.
  void PaintHorizontalGraph(YPointArray& points, int32_t baseLine, const YGraphColors& colours, YDrawMode mode,
                            const YPoint& offset) override;
  // As many columns as both arrays hold.
  void PaintHorizontalIntervalGraph(YPointArray& first, const YPointArray& second, YColor colour, YDrawMode mode,
                                    const YPoint& offset) override;

  // The n inner points of a quarter circle of radius x in arc tables P and Q: the circle form
  // (x sin, x cos), or the corner form (x (1 - cos), x (1 - sin)), at angles k (pi / 2) / (n + 1).
  enum class YArcForm : uint8_t { Circle, Corner };
  void PrepareArcTable(double x, int32_t n, YArcForm form);
  // One normal per point in the normals array: unit, turned a quarter to the right of the travel,
  // inner points the bisector of their segments, then scaled by scale.
  void ComputeNormals(const YPointArray& points, double scale);

  // Vertices of the GL arrays and their colours (bytes R, G, B, A).
  struct YGLVertex {
    float x, y;
  };
  struct YGLNormal {
    double x, y;
  };
  const YGLScratchArray<double>& GetArcP() const noexcept { return arcP_; }
  const YGLScratchArray<double>& GetArcQ() const noexcept { return arcQ_; }
  const YGLScratchArray<YGLNormal>& GetNormals() const noexcept { return normals_; }
  const YGLScratchArray<YGLVertex>& GetVertices() const noexcept { return vertices_; }
  // The cached masks of radius r (1 to 64), or null before the first fill of that radius.
  const YAlphaMask* GetCornerMask(int32_t radius) const noexcept;
  const YAlphaMask* GetDiscMask(int32_t radius) const noexcept;

  // ---- what the primitives share ----
  // The scissor box from the clip rectangle when it is stale.
  void RefreshScissor();
  void SetBlendForDrawMode(YDrawMode mode);
  // The colour as R, G, B, A bytes.
  void SetColor(YColor colour);
  // What every flat primitive does first: the scissor, its colour and its blend, in that order.
  YGLApi& BeginGLPaint(YColor colour, YDrawMode mode);
  // The running line's strip, begun in the style's pen when none is open; its colour follows the style.
  YGLApi& OpenGLStripFor(const YLineStyle& style);

  // ---- state, for the window system and tests ----
  uint64_t GetWindow() const noexcept { return window_; }
  uint64_t GetContext() const noexcept { return context_; }
  YControl* GetWindowControl() const noexcept { return windowControl_; }
  void SetWindowControl(YControl* window) noexcept { windowControl_ = window; }
  YSize GetLogicalSize() const noexcept { return {logicalWidth_, logicalHeight_}; }
  bool IsScaled() const noexcept { return scaled_; }
  bool IsScissorStale() const noexcept { return scissorStale_; }
  int32_t GetOpenStripCount() const noexcept { return openStripCount_; }
  uint32_t GetFramebuffer() const noexcept { return framebuffer_; }
  uint32_t GetFramebufferTexture() const noexcept { return framebufferTexture_; }
  YSize GetFramebufferTextureSize() const noexcept { return {framebufferWidth_, framebufferHeight_}; }
  // Attach's framebuffer set-up (AttachOpenGLDrawer); names 0 leave none.
  void SetFramebuffer(uint32_t framebuffer, uint32_t texture) noexcept {
    framebuffer_ = framebuffer;
    framebufferTexture_ = texture;
  }

 private:
  uint64_t window_ = 0;
  uint64_t context_ = 0;
  int32_t physicalWidth_ = 0;
  int32_t physicalHeight_ = 0;
  int32_t logicalWidth_ = 0;
  int32_t logicalHeight_ = 0;
  double scaleX_ = 1.0;
  double scaleY_ = 1.0;
  bool scaled_ = false;
  YControl* windowControl_ = nullptr;
  YRect clip_{0, 0, -1, -1};
  bool scissorStale_ = false;
  int32_t openStripCount_ = 0;
  YGLScratchArray<double> arcP_;
  YGLScratchArray<double> arcQ_;
  YGLScratchArray<YGLNormal> normals_;
  YGLScratchArray<YGLVertex> vertices_;
  YGLScratchArray<YGLVertex> secondVertices_;
  YGLScratchArray<uint32_t> colours_;
  std::unique_ptr<YAlphaMask[]> cornerMasks_;  // 64, made at the first rounded fill
  std::unique_ptr<YAlphaMask[]> discMasks_;    // 64, made at the first disc
  uint32_t framebuffer_ = 0;
  uint32_t framebufferTexture_ = 0;
  int32_t framebufferWidth_ = 0;
  int32_t framebufferHeight_ = 0;
  YString errorText_;
  bool ShadesWindow() const noexcept;
  bool KeepsBackBuffer() const noexcept;
  bool backBufferWhole_ = false;  // the back buffer holds a whole frame of the current size
  bool partial_ = false;          // this frame may go out in part
};

// The width a pen draws with: GL refuses widths of 0 and below and would keep the previous pen's,
// so anything below 1 draws 1 wide.
inline float GLPenWidth(const YLineStyle& style) noexcept {
  return style.width < 1 ? 1.0f : static_cast<float>(style.width);
}

// Records window in drawer, reads the texture limits and makes the framebuffer (only with a maximum
// texture size of 4097 or more, the framebuffer extension and GPU drawing not 2); the window's
// repaint-all flag stays set unless the framebuffer's pixels are there to keep. Ends with no context
// current.
void AttachOpenGLDrawer(YDrawerOpenGL& drawer, YControl& window);
// Every texture destroyed, their names and the global context deleted, the hidden window gone.
// Called by the window manager's destructor while the display is still open.
void ShutdownOpenGL();
