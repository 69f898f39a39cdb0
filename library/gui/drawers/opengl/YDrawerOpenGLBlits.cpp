// The OpenGL drawer's image operations: every blit is one textured quad (a fan for the arc) over the
// image's cached texture, tinted by the current colour (GL_MODULATE) and blended by the mode.
#include <algorithm>
#include <cmath>

#include "core/image/YAlphaMask.h"
#include "core/image/YBitmap.h"
#include "core/system/YException.h"
#include "gui/drawers/opengl/YDrawerOpenGL.h"
#include "gui/drawers/opengl/YOpenGLTexture.h"
#include "platform/gui/YGLApi.h"

namespace {

// Texture coordinates of a rectangle in texels of the texture's image, computed in double: the far
// edges are the texel edges after right and bottom.
struct YGLTexCoords {
  double uL = 0.0;
  double vT = 0.0;
  double uR = 0.0;
  double vB = 0.0;
};

YGLTexCoords TexCoordsOf(const YOpenGLTexture& texture, const YRect& rect) noexcept {
  const YSize image = texture.GetImageSize();
  const double w = image.width > 0 ? image.width : 1;
  const double h = image.height > 0 ? image.height : 1;
  const double us = texture.GetUScale();
  const double vs = texture.GetVScale();
  return {rect.left * us / w, rect.top * vs / h, (int64_t{rect.right} + 1) * us / w,
          (int64_t{rect.bottom} + 1) * vs / h};
}

// Unfiltered pictures stay sharp only where they are enlarged in both axes.
void SetGLFilterFor(YGLApi& gl, const YOpenGLTexture& texture, bool enlarged) {
  gl.SetTextureFilter(texture.IsUnfilteredWhenEnlarged() && enlarged ? YGLFilter::Nearest : YGLFilter::Linear);
}

bool EnlargesInteger(const YRect& destination, const YRect& source) noexcept {
  return int64_t{source.right} - source.left < int64_t{destination.right} - destination.left &&
         int64_t{source.bottom} - source.top < int64_t{destination.bottom} - destination.top;
}

void GLTexVertex(YGLApi& gl, double u, double v, double x, double y) {
  gl.TexCoord2f(static_cast<float>(u), static_cast<float>(v));
  gl.Vertex2f(static_cast<float>(x), static_cast<float>(y));
}

// Binds the texture with the filter its scale wants; the coordinates of textureRect come back.
YGLTexCoords BindGLTexture(YGLApi& gl, const YOpenGLTexture& texture, const YRect& textureRect, bool enlarged) {
  gl.BindTexture(texture.GetName());
  SetGLFilterFor(gl, texture, enlarged);
  return TexCoordsOf(texture, textureRect);
}

// The quad covers whole pixels: its edges lie half a pixel outside the destination's centres.
void PaintGLTextureQuad(YGLApi& gl, const YOpenGLTexture& texture, const YRect& textureRect, bool enlarged,
                        double left, double top, double right, double bottom) {
  const YGLTexCoords t = BindGLTexture(gl, texture, textureRect, enlarged);
  gl.Begin(YGLPrimitive::Quads);
  GLTexVertex(gl, t.uL, t.vT, left - 0.5, top - 0.5);
  GLTexVertex(gl, t.uR, t.vT, right + 0.5, top - 0.5);
  GLTexVertex(gl, t.uR, t.vB, right + 0.5, bottom + 0.5);
  GLTexVertex(gl, t.uL, t.vB, left - 0.5, bottom + 0.5);
  gl.End();
  gl.BindTexture(0);
}

constexpr YColor WhiteWithAlpha(uint8_t alpha) noexcept { return (YColor{alpha} << 24) | 0xFFFFFFu; }

// The textures are a cache owned by the images: looking one up changes no picture.
YBitmap* Cached(const YBitmap* bitmap) noexcept { return const_cast<YBitmap*>(bitmap); }

// Cuts the destination to what the picture holds past the source point and gives the matching source rect.
// False when nothing is left: a reversed quad would cover pixels.
bool ClipToPicture(YRect& dest, YRect& rect, int64_t width, int64_t height, YPoint sourcePos) {
  dest.right = static_cast<int32_t>(std::min<int64_t>(dest.right, int64_t{dest.left} + width - sourcePos.x - 1));
  dest.bottom = static_cast<int32_t>(std::min<int64_t>(dest.bottom, int64_t{dest.top} + height - sourcePos.y - 1));
  if (dest.IsEmpty()) return false;
  rect = YRect{sourcePos.x, sourcePos.y, sourcePos.x + (dest.right - dest.left), sourcePos.y + (dest.bottom - dest.top)};
  return true;
}

// A blit's picture under white at its alpha: GL_MODULATE then keeps the pixels' own colours.
YOpenGLTexture* TintedGLTexture(YDrawerOpenGL& drawer, const YBitmap* source, YRect& rect, uint8_t alpha,
                                bool tiled) {
  drawer.SetColor(WhiteWithAlpha(alpha));
  return YOpenGLTexture::Get(Cached(source), rect, tiled);
}

// One pair of an arc's end point: the point on the destination's border at angle (0 at the bottom
// middle, clockwise on the screen) as fractions of the rectangle, and its octant.
struct YArcEnd {
  double fx = 0.0;
  double fy = 0.0;
  int32_t octant = 0;
};

YArcEnd ArcEndOf(double angle) noexcept {
  double n = std::sin(angle);
  double c = std::cos(angle);
  const double an = std::fabs(n);
  const double ac = std::fabs(c);
  if (std::fabs(an - ac) < 1e-8) {
    n = static_cast<double>((n > 0) - (n < 0));
    c = static_cast<double>((c > 0) - (c < 0));
  } else if (an >= ac) {
    c = c / std::max(an, 1e-10);
  } else {
    n = n / std::max(ac, 1e-10);
  }
  const double octant = std::floor(angle * 4.0 / 3.14159265358979323846);
  YArcEnd end;
  end.fx = 0.5 - n / 2.0;
  end.fy = 0.5 + c / 2.0;
  end.octant = octant >= 7.0 ? 7 : (octant > 0.0 ? static_cast<int32_t>(octant) : 0);
  return end;
}

// The eight border points the fan walks through, bottom-left corner first, clockwise on the screen.
struct YArcBorderPoint {
  double fx, fy, dx, dy;
};
constexpr YArcBorderPoint kArcBorder[8] = {
    {0.0, 1.0, -0.5, 0.5}, {0.0, 0.5, -0.5, 0.0}, {0.0, 0.0, -0.5, -0.5}, {0.5, 0.0, 0.0, -0.5},
    {1.0, 0.0, 0.5, -0.5}, {1.0, 0.5, 0.5, 0.0},  {1.0, 1.0, 0.5, 0.5},   {0.5, 1.0, 0.0, 0.5},
};

void ArcEndVertex(YGLApi& gl, const YArcEnd& end, const YRect& d, const YGLTexCoords& t) {
  const double du = t.uR - t.uL;
  const double dv = t.vB - t.vT;
  const double w = static_cast<double>(d.right) - d.left;
  const double h = static_cast<double>(d.bottom) - d.top;
  switch (end.octant) {
    case 7:
    case 0: GLTexVertex(gl, t.uL + end.fx * du, t.vB, d.left + end.fx * w + 0.5, d.bottom + 0.5); break;
    case 1:
    case 2: GLTexVertex(gl, t.uL, t.vT + end.fy * dv, d.left - 0.5, d.top + end.fy * h + 0.5); break;
    case 3:
    case 4: GLTexVertex(gl, t.uL + end.fx * du, t.vT, d.left + end.fx * w - 0.5, d.top - 0.5); break;
    default: GLTexVertex(gl, t.uR, t.vT + end.fy * dv, d.right + 0.5, d.top + end.fy * h - 0.5); break;
  }
}

}  // namespace

// ---- the quad ----

void YDrawerOpenGL::PaintGLTexture(const YRect& destination, const YRect& textureRect, YOpenGLTexture* texture,
                                   YDrawMode mode) {
  if (texture == nullptr) return;
  YGuarded("YDrawerOpenGL::PaintGLTexture", [&] {
    YGLApi& gl = GetOpenGLProcess().Api();
    RefreshScissor();
    SetBlendForDrawMode(mode);
    PaintGLTextureQuad(gl, *texture, textureRect, EnlargesInteger(destination, textureRect), destination.left,
                       destination.top, destination.right, destination.bottom);
  });
}

void YDrawerOpenGL::PaintGLTexture(const YRectF& destination, const YRect& textureRect, YOpenGLTexture* texture,
                                   YDrawMode mode) {
  if (texture == nullptr) return;
  YGuarded("YDrawerOpenGL::PaintGLTexture", [&] {
    YGLApi& gl = GetOpenGLProcess().Api();
    RefreshScissor();
    SetBlendForDrawMode(mode);
    // No + 1 on the destination, and strictly larger: a quad of the source's own size stays filtered.
    const bool enlarged = destination.right - destination.left > static_cast<double>(textureRect.right) - textureRect.left + 1 &&
                          destination.bottom - destination.top > static_cast<double>(textureRect.bottom) - textureRect.top + 1;
    PaintGLTextureQuad(gl, *texture, textureRect, enlarged, destination.left, destination.top, destination.right,
                       destination.bottom);
  });
}

// ---- the blits ----

void YDrawerOpenGL::PatBlt(const YRect& destination, const YBitmap* source, const YRect& sourceRect, uint8_t alpha,
                           YDrawMode mode) {
  YGuarded("YDrawerOpenGL::PatBlt", [&] {
    YRect rect = sourceRect;
    YOpenGLTexture* texture = TintedGLTexture(*this, source, rect, alpha, true);
    // The tiled texture repeats from the destination's corner.
    const YRect repeat{0, 0, destination.right - destination.left, destination.bottom - destination.top};
    PaintGLTexture(destination, repeat, texture, mode);
  });
}

void YDrawerOpenGL::BitBlt(const YRect& destination, const YBitmap* source, YPoint sourcePos, uint8_t alpha,
                           YDrawMode mode) {
  YGuarded("YDrawerOpenGL::BitBlt", [&] {
    SetColor(WhiteWithAlpha(alpha));
    if (source == nullptr) return;
    YRect dest = destination;
    YRect rect;
    if (!ClipToPicture(dest, rect, source->Width(), source->Height(), sourcePos)) return;
    YOpenGLTexture* texture = YOpenGLTexture::Get(Cached(source), rect, false);
    PaintGLTexture(dest, rect, texture, mode);
  });
}

void YDrawerOpenGL::AlphaMask(const YRect& destination, const YAlphaMask* mask, YPoint maskPos, const YColor& colour,
                              YDrawMode mode) {
  YGuarded("YDrawerOpenGL::AlphaMask", [&] {
    SetColor(colour);
    if (mask == nullptr) return;
    // A glyph or icon outside the clip costs no texture.
    if (std::min(destination.right, clip_.right) < std::max(destination.left, clip_.left) ||
        std::min(destination.bottom, clip_.bottom) < std::max(destination.top, clip_.top))
      return;
    YRect dest = destination;
    YRect rect;
    if (!ClipToPicture(dest, rect, mask->Width(), mask->Height(), maskPos)) return;
    YOpenGLTexture* texture = YOpenGLTexture::GetForAlphaMask(const_cast<YAlphaMask*>(mask));
    PaintGLTexture(dest, rect, texture, mode);
  });
}

void YDrawerOpenGL::StretchBlt(const YRect& destination, const YBitmap* source, const YRect& sourceRect,
                               uint8_t alpha, YDrawMode mode) {
  YGuarded("YDrawerOpenGL::StretchBlt", [&] {
    YRect rect = sourceRect;
    YOpenGLTexture* texture = TintedGLTexture(*this, source, rect, alpha, false);
    PaintGLTexture(destination, rect, texture, mode);
  });
}

void YDrawerOpenGL::StretchBltF(double left, double top, double right, double bottom, const YBitmap* source,
                                const YRect& sourceRect, uint8_t alpha, YDrawMode mode) {
  YGuarded("YDrawerOpenGL::StretchBlt", [&] {
    YRect rect = sourceRect;
    YOpenGLTexture* texture = TintedGLTexture(*this, source, rect, alpha, false);
    PaintGLTexture(YRectF{left, top, right, bottom}, rect, texture, mode);
  });
}

void YDrawerOpenGL::StretchBltH(const YRect& destination, const YBitmap* source, const YRect& sourceRect,
                                uint8_t alpha, YDrawMode mode) {
  YGuarded("YDrawerOpenGL::StretchBltH", [&] {
    YRect rect = sourceRect;
    YOpenGLTexture* texture = TintedGLTexture(*this, source, rect, alpha, true);
    // The width stretched across, the rows repeating downwards.
    const YRect repeat{0, 0, sourceRect.right - sourceRect.left, destination.bottom - destination.top};
    PaintGLTexture(destination, repeat, texture, mode);
  });
}

void YDrawerOpenGL::StretchBltV(const YRect& destination, const YBitmap* source, const YRect& sourceRect,
                                uint8_t alpha, YDrawMode mode) {
  YGuarded("YDrawerOpenGL::StretchBltV", [&] {
    YRect rect = sourceRect;
    YOpenGLTexture* texture = TintedGLTexture(*this, source, rect, alpha, true);
    const YRect repeat{0, 0, destination.right - destination.left, sourceRect.bottom - sourceRect.top};
    PaintGLTexture(destination, repeat, texture, mode);
  });
}

void YDrawerOpenGL::RotatedBlt(const YRect& destination, const YBitmap* source, const YRect& sourceRect, float angle,
                               uint8_t alpha, YDrawMode mode) {
  YGuarded("YDrawerOpenGL::RotatedBlt", [&] {
    YRect rect = sourceRect;
    YOpenGLTexture* texture = TintedGLTexture(*this, source, rect, alpha, false);
    if (texture == nullptr) return;
    YGLApi& gl = GetOpenGLProcess().Api();
    RefreshScissor();
    SetBlendForDrawMode(mode);
    const YGLTexCoords t = BindGLTexture(gl, *texture, rect, EnlargesInteger(destination, rect));
    const double c = std::cos(static_cast<double>(angle));
    const double n = std::sin(static_cast<double>(angle));
    const double cx = (static_cast<double>(destination.left) + destination.right) / 2.0;
    const double cy = (static_cast<double>(destination.top) + destination.bottom) / 2.0;
    const double hw = (static_cast<double>(destination.right) - destination.left + 1.0) / 2.0;
    const double hh = (static_cast<double>(destination.bottom) - destination.top + 1.0) / 2.0;
    // y runs downwards: turning by +angle on the screen is counter-clockwise.
    const auto corner = [&](double u, double v, double px, double py) {
      GLTexVertex(gl, u, v, cx + px * c + py * n, cy - px * n + py * c);
    };
    gl.Begin(YGLPrimitive::Quads);
    corner(t.uL, t.vT, -hw, -hh);
    corner(t.uR, t.vT, hw, -hh);
    corner(t.uR, t.vB, hw, hh);
    corner(t.uL, t.vB, -hw, hh);
    gl.End();
    gl.BindTexture(0);
  });
}

void YDrawerOpenGL::StretchBltArc(const YRect& destination, const YBitmap* source, const YRect& sourceRect, double a,
                                  double b, uint8_t alpha, YDrawMode mode) {
  YGuarded("YDrawerOpenGL::StretchBltArc", [&] {
    YRect rect = sourceRect;
    YOpenGLTexture* texture = TintedGLTexture(*this, source, rect, alpha, false);
    if (texture == nullptr) return;
    YGLApi& gl = GetOpenGLProcess().Api();
    RefreshScissor();
    SetBlendForDrawMode(mode);
    const double lo = std::min(a, b);
    const double hi = std::max(a, b);
    if (!(std::fabs(lo - hi) >= 1e-10)) return;
    const YArcEnd first = ArcEndOf(lo);
    const YArcEnd last = ArcEndOf(hi);
    const YGLTexCoords t = BindGLTexture(gl, *texture, rect, EnlargesInteger(destination, rect));
    const double du = t.uR - t.uL;
    const double dv = t.vB - t.vT;
    const double w = static_cast<double>(destination.right) - destination.left;
    const double h = static_cast<double>(destination.bottom) - destination.top;
    gl.Begin(YGLPrimitive::TriangleFan);
    GLTexVertex(gl, t.uL + du / 2.0, t.vT + dv / 2.0, destination.left + w / 2.0, destination.top + h / 2.0);
    ArcEndVertex(gl, first, destination, t);
    for (int32_t i = first.octant; i < last.octant; ++i) {
      const YArcBorderPoint& p = kArcBorder[i];
      GLTexVertex(gl, t.uL + p.fx * du, t.vT + p.fy * dv, destination.left + p.fx * w + p.dx,
                  destination.top + p.fy * h + p.dy);
    }
    ArcEndVertex(gl, last, destination, t);
    gl.End();
    gl.BindTexture(0);
  });
}

// ---- the single pixel ----

void YDrawerOpenGL::SetPixel(YPoint point, const YColor& colour) {
  YGuarded("YDrawerOpenGL::SetPixel", [&] {
    YGLApi& gl = GetOpenGLProcess().Api();
    RefreshScissor();
    SetColor(colour);
    gl.BlendFunc(YGLBlendFactor::SrcAlpha, YGLBlendFactor::OneMinusSrcAlpha);
    gl.Begin(YGLPrimitive::Points);
    gl.Vertex2i(point.x, point.y);
    gl.End();
  });
}
