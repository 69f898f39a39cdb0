// The OpenGL drawer's lines and rectangles: immediate mode, GL's line smoothing on for the frame.
#include <utility>

#include "core/system/YException.h"
#include "gui/drawers/opengl/YDrawerOpenGL.h"
#include "platform/gui/YGLApi.h"

namespace {

// Corners in order, each pair swapped when reversed.
void OrderCorners(YRect& rectangle) noexcept {
  if (rectangle.right < rectangle.left) std::swap(rectangle.left, rectangle.right);
  if (rectangle.bottom < rectangle.top) std::swap(rectangle.top, rectangle.bottom);
}

}  // namespace

// ---- the running line ----

YGLApi& YDrawerOpenGL::OpenGLStripFor(const YLineStyle& style) {
  // A count above zero means a line strip is open between Begin and End, where GL accepts vertex
  // attributes but no state changes. A later point can therefore change only the colour; its
  // style's width and mode are ignored, and those of the strip's first point hold to the end.
  if (openStripCount_ != 0) {
    YGLApi& gl = GetOpenGLProcess().Api();
    SetColor(style.colour);
    return gl;
  }
  YGLApi& gl = BeginGLPaint(style.colour, style.mode);
  // The width has to be set before Begin, since GL rejects LineWidth inside a primitive.
  gl.LineWidth(GLPenWidth(style));
  gl.Begin(YGLPrimitive::LineStrip);
  return gl;
}

// Adds a point to the running line, opening the strip on the first call. The strip stays open
// across calls until the LineToF without arguments ends it, so no other drawing may come between.
void YDrawerOpenGL::LineTo(const YPoint& point, const YLineStyle& style) {
  YGuarded("YDrawerOpenGL::LineTo", [&] {
    YGLApi& gl = OpenGLStripFor(style);
    gl.Vertex2i(point.x, point.y);
    // Counted after the strip is fetched: the first point must still find zero there, or Begin
    // would never be issued.
    ++openStripCount_;
  });
}

// Shares the count and the strip with LineTo, so whole and fractional points can follow each other
// in one line.
void YDrawerOpenGL::LineToF(const YPointF& point, const YLineStyle& style) {
  YGuarded("YDrawerOpenGL::LineToF", [&] {
    YGLApi& gl = OpenGLStripFor(style);
    gl.Vertex2f(static_cast<float>(point.x), static_cast<float>(point.y));
    ++openStripCount_;
  });
}

// Ends the running line and must follow its last point, because End is issued without looking at
// the count. Clearing the count makes the next LineTo open a new strip.
void YDrawerOpenGL::LineToF() {
  YGuarded("YDrawerOpenGL::LineToF", [&] {
    openStripCount_ = 0;
    GetOpenGLProcess().Api().End();
  });
}

// ---- single lines ----

void YDrawerOpenGL::Line(const YPoint& from, const YPoint& to, const YLineStyle& style) {
  // A complete Begin and End pair of its own, so it must not be called while a running line is
  // open: GL does not allow primitives to nest.
  YGuarded("YDrawerOpenGL::Line", [&] {
    YGLApi& gl = BeginGLPaint(style.colour, style.mode);
    gl.LineWidth(GLPenWidth(style));
    gl.Begin(YGLPrimitive::Lines);
    gl.Vertex2i(from.x, from.y);
    gl.Vertex2i(to.x, to.y);
    gl.End();
  });
}

void YDrawerOpenGL::LineToF(const YPointF& from, const YPointF& to, const YLineStyle& style) {
  YGuarded("YDrawerOpenGL::LineToF", [&] {
    YGLApi& gl = BeginGLPaint(style.colour, style.mode);
    gl.LineWidth(GLPenWidth(style));
    gl.Begin(YGLPrimitive::Lines);
    gl.Vertex2f(static_cast<float>(from.x), static_cast<float>(from.y));
    gl.Vertex2f(static_cast<float>(to.x), static_cast<float>(to.y));
    gl.End();
  });
}

// ---- rectangles ----

void YDrawerOpenGL::Rectangle(YRect rectangle, YColor colour, YDrawMode mode) {
  YGuarded("YDrawerOpenGL::Rectangle", [&] {
    YGLApi& gl = BeginGLPaint(colour, mode);
    OrderCorners(rectangle);
    // Line width is GL state that stays from the last line drawn, so the outline sets its own.
    gl.LineWidth(1.0f);
    // The loop joins the last corner to the first, so four vertices give four sides.
    gl.Begin(YGLPrimitive::LineLoop);
    gl.Vertex2i(rectangle.left, rectangle.top);
    gl.Vertex2i(rectangle.right, rectangle.top);
    gl.Vertex2i(rectangle.right, rectangle.bottom);
    gl.Vertex2i(rectangle.left, rectangle.bottom);
    gl.End();
  });
}

void YDrawerOpenGL::FillRectangle(YRect rectangle, YColor colour, YDrawMode mode) {
  YGuarded("YDrawerOpenGL::FillRectangle", [&] {
    YGLApi& gl = BeginGLPaint(colour, mode);
    OrderCorners(rectangle);
    // Right and bottom belong to the rectangle, and whole coordinates are pixel centres. Left 2
    // and right 5 become 1.5 and 5.5, which covers four full columns.
    const float left = static_cast<float>(rectangle.left) - 0.5f;
    const float top = static_cast<float>(rectangle.top) - 0.5f;
    const float right = static_cast<float>(rectangle.right) + 0.5f;
    const float bottom = static_cast<float>(rectangle.bottom) + 0.5f;
    gl.Begin(YGLPrimitive::Quads);
    gl.Vertex2f(left, top);
    gl.Vertex2f(right, top);
    gl.Vertex2f(right, bottom);
    gl.Vertex2f(left, bottom);
    gl.End();
  });
}

void YDrawerOpenGL::FillRectangleGradient(YRect rectangle, YColor from, YColor to, int32_t direction,
                                          YDrawMode mode) {
  // Reversed corners draw nothing here, whereas FillRectangle swaps them; a swap would also turn
  // the gradient round. Equal edges pass and fill one column or row.
  if (rectangle.right < rectangle.left || rectangle.bottom < rectangle.top) return;
  YGuarded("YDrawerOpenGL::FillRectangleGradient", [&] {
    YGLApi& gl = GetOpenGLProcess().Api();
    RefreshScissor();
    SetBlendForDrawMode(mode);
    const float left = static_cast<float>(rectangle.left) - 0.5f;
    const float top = static_cast<float>(rectangle.top) - 0.5f;
    const float right = static_cast<float>(rectangle.right) + 0.5f;
    const float bottom = static_cast<float>(rectangle.bottom) + 0.5f;
    // Both vertices of each edge share a colour, so the split of the quad does not show.
    gl.Begin(YGLPrimitive::Quads);
    // Direction 1 runs from left to right; any other value runs from top to bottom. SetColor
    // applies to the vertices after it, so the vertex order differs between the branches to keep
    // each colour's two vertices together.
    if (direction == 1) {
      SetColor(from);
      gl.Vertex2f(left, top);
      gl.Vertex2f(left, bottom);
      SetColor(to);
      gl.Vertex2f(right, bottom);
      gl.Vertex2f(right, top);
    } else {
      SetColor(from);
      gl.Vertex2f(left, top);
      gl.Vertex2f(right, top);
      SetColor(to);
      gl.Vertex2f(right, bottom);
      gl.Vertex2f(left, bottom);
    }
    gl.End();
  });
}
