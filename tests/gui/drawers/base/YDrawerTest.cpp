// The drawing interface's own bodies: the line and shape operations a drawer has not built yet say
// so with the not-implemented YException.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/system/YException.h"
#include "core/text/YString.h"
#include "gui/drawers/base/YDrawer.h"
#include "gui/drawers/base/YGraphColors.h"

namespace {

// Only the clip, which the interface leaves to every drawer.
class YBareDrawer : public YDrawer {
 public:
  // Hands back what SetClipRect stored, with no intersection against a surface size.
  YRect GetClipRect() const override { return clip_; }
  void SetClipRect(const YRect& clip) override { clip_ = clip; }

 private:
  YRect clip_;
};

}  // namespace

// Runs one table of calls against one bare drawer. A case passes when its call throws a YException
// whose code and message both match, so a body that throws a generic error fails too.
TEST(YDrawerTest, LinesAndShapesThrowNotImplementedUntilADrawerBuildsThem) {
  YBareDrawer drawer;
  // Not const, because the rounded shapes take their rectangle by non-const reference.
  YRect rect{0, 0, 9, 9};
  const YLineStyle style;
  YInlineAlignedArray<YPoint> points;
  // Both point arrays stay empty, so the exception has to come before a body decides that there is
  // nothing to draw.
  YPointArray pointsF;
  YPointArray secondF;
  const YGraphColors colours(0xFF000000u, 0xFF000000u);
  const YPoint origin;
  const struct {
    // Also the service name expected in the message, so overloads share one entry text: LineToF
    // stands three times and FillPolygon twice.
    const char* name;
    std::function<void()> call;
  } cases[] = {
      {"LineTo", [&] { drawer.LineTo({1, 1}, style); }},
      {"Line", [&] { drawer.Line({1, 1}, {2, 2}, style); }},
      {"LineToF", [&] { drawer.LineToF(YPointF{1, 1}, style); }},
      {"LineToF", [&] { drawer.LineToF(YPointF{1, 1}, YPointF{2, 2}, style); }},
      {"LineToF", [&] { drawer.LineToF(); }},
      {"Rectangle", [&] { drawer.Rectangle(rect, 0xFF000000u, kDrawAlphaBlend); }},
      {"FillRectangle", [&] { drawer.FillRectangle(rect, 0xFF000000u, kDrawAlphaBlend); }},
      {"FillRectangleGradient", [&] { drawer.FillRectangleGradient(rect, 0xFF000000u, 0xFFFFFFFFu, 1, kDrawAlphaBlend); }},
      {"RoundRectangle", [&] { drawer.RoundRectangle(rect, 3, 0xFF000000u, kDrawAlphaBlend); }},
      {"FillRoundRectangle", [&] { drawer.FillRoundRectangle(rect, 3, 0xFF000000u, kDrawAlphaBlend); }},
      {"Circle", [&] { drawer.Circle({5, 5}, 3, 0xFF000000u, kDrawAlphaBlend); }},
      {"FillCircle", [&] { drawer.FillCircle({5, 5}, 3, 0xFF000000u, kDrawAlphaBlend); }},
      {"FillTriangle", [&] { drawer.FillTriangle({0, 0}, {5, 0}, {0, 5}, 0xFF000000u, kDrawAlphaBlend); }},
      {"PolyLine", [&] { drawer.PolyLine(points, style, origin); }},
      {"PolyLineF", [&] { drawer.PolyLineF(pointsF, style, origin); }},
      {"FillPolygon", [&] { drawer.FillPolygon(points, 0xFF000000u, kDrawAlphaBlend, origin); }},
      {"FillPolygon", [&] { drawer.FillPolygon(pointsF, 0xFF000000u, kDrawAlphaBlend, origin); }},
      {"PaintHorizontalPolyLine", [&] { drawer.PaintHorizontalPolyLine(pointsF, style, origin); }},
      {"PaintHorizontalGraph", [&] { drawer.PaintHorizontalGraph(pointsF, 9, colours, kDrawAlphaBlend, origin); }},
      {"PaintHorizontalIntervalGraph",
       [&] { drawer.PaintHorizontalIntervalGraph(pointsF, secondF, 0xFF000000u, kDrawAlphaBlend, origin); }},
  };
  for (const auto& c : cases) {
    try {
      c.call();
      // Reached when the call did not throw. ADD_FAILURE is not fatal, so the remaining operations
      // are still tried; an exception of an unrelated type is not caught here and ends the test.
      ADD_FAILURE() << c.name << " returned";
    } catch (const YException& e) {
      EXPECT_EQ(e.GetCode(), kErrorNotImplemented) << c.name;
      // The message must name the operation itself: for the case "Line" it reads Service "Line" is
      // not implemented.
      EXPECT_EQ(e.GetMessage(), YString("Service \"") + YString(c.name) + YString("\" is not implemented."));
    }
  }
}
