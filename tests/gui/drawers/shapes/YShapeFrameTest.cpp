// The shape primitives' shared frame: which modes and targets reach the body, the guard's report
// text, corner ordering.
#include "gui/drawers/shapes/YShapeFrame.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "core/image/YBitmap.h"
#include "core/system/YException.h"

namespace {

// The recorder assigns instead of appending, so this holds only the latest report.
YString gFrameReport;
void RecordFrameReport(const YString& text) { gFrameReport = text; }

}  // namespace

TEST(YShapeFrameTest, ModesAndTargetsThatReachTheBody) {
  YBitmap plain(YSize{4, 4});
  YBitmap paletted;
  paletted.SetSizePaletted(YSize{4, 4});
  YBitmap empty;
  const struct {
    YBitmap* target;
    YDrawMode mode;
    bool runs;
  } cases[] = {{&plain, 1, true},   {&plain, 26, true},    {&plain, 12, true},  {&plain, 0, false},
               {&plain, 27, false}, {&plain, -1, false},   {&paletted, 1, false}, {&empty, 1, false}};
  for (const auto& c : cases) {
    // -100 is not a mode in the table, so finding it afterwards means the body was not called,
    // even for the refused modes 0 and -1.
    YDrawMode seen = -100;
    // The mode reaches the body as a type with a constant value, not as a run-time number, hence
    // decltype.
    PaintShape(*c.target, kShapeFillRectangle, c.mode, [&](auto m) { seen = decltype(m)::value; });
    EXPECT_EQ(seen, c.runs ? c.mode : -100) << "mode " << c.mode;
  }
}

TEST(YShapeFrameTest, GuardEndsYExceptionsQuietlyAndReportsOthers) {
  YBitmap target(YSize{2, 2});
  // The previous hook is kept so the last line can put it back; otherwise later tests would report
  // into this recorder.
  const YSystemExceptionHook old = SetSystemExceptionHook(RecordFrameReport);
  gFrameReport = YString();
  EXPECT_NO_THROW(PaintShape(target, kShapeFillRectangle, 1, [](auto) { throw YException("", "no", 0); }));
  EXPECT_EQ(gFrameReport, YString());
  EXPECT_NO_THROW(PaintShape(target, kShapeFillRectangle, 1, [](auto) { throw std::runtime_error("x"); }));
  EXPECT_EQ(gFrameReport, YString("SYSTEM EXCEPTION! YDrawerToYBitmap::FillRectangle"));
  // An int has no std::exception base, so the guard must catch it without relying on that type.
  PaintShape(target, kShapeLine, 3, [](auto) { throw 5; });
  EXPECT_EQ(gFrameReport, YString("SYSTEM EXCEPTION! YDrawerToYBitmap::Line"));
  SetSystemExceptionHook(old);
}

TEST(YShapeFrameTest, OrderCorners) {
  const struct {
    YRect given, ordered;
  } cases[] = {{{1, 2, 3, 4}, {1, 2, 3, 4}}, {{3, 4, 1, 2}, {1, 2, 3, 4}}, {{3, 2, 1, 4}, {1, 2, 3, 4}},
               {{1, 4, 3, 2}, {1, 2, 3, 4}}, {{5, 5, 5, 5}, {5, 5, 5, 5}}};
  for (const auto& c : cases) {
    YRect r = c.given;
    // Each axis is ordered by itself: {3, 2, 1, 4} swaps only the first and third values.
    OrderCorners(r);
    EXPECT_EQ(r, c.ordered);
  }
}
