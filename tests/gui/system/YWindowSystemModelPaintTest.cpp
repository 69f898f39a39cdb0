// Painting through the back buffer on the headless back end, screenshots, the drag frame and the
// pointer's shapes.
#include <gtest/gtest.h>

#include <memory>

#include "core/system/YException.h"
#include "gui/style/YStyle.h"
#include "gui/style/YStyleCursor.h"
#include "YWindowSystemNativeTestSupport.h"

namespace {

using gui_test::YPaintedWindow;

// Paints a 100 by 50 window and reads back what reached the headless screen. The window counts its
// paints and how often all of it was invalidated, and Presented lists the areas copied out;
// together they show whether an update was widened, merged or dropped. A full copy names its last
// pixel, so it reads 0,0,99,49. The cursor fixture further down builds on this one and adds an
// image to make native cursors from.
class YWindowSystemModelPaintTest : public gui_test::YWindowSystemNativeTest {
 protected:
  void SetUp() override {
    YWindowSystemNativeTest::SetUp();
    window_.SetSize({100, 50});
    handle_ = Create(window_, {0, 0}, {100, 50});
  }
  // Looked up by handle on each call; the list keeps growing, so tests that want the latest copy
  // read its back.
  const std::vector<YRect>& Presented() const { return backEnd_.FindWindow(handle_)->presented; }

  YPaintedWindow window_;
  YWindowHandle handle_ = 0;
};

TEST_F(YWindowSystemModelPaintTest, TheFirstPaintAndEachGrowthRepaintAndPresentEverything) {
  // The whole-window update goes out with its right and bottom edges, one past the buffer: the
  // copy stays inside it.
  system_.PaintWindow(window_, {0, 0, 100, 50});
  EXPECT_EQ(window_.wholeInvalidations, 1);
  system_.PaintWindow(window_, {10, 10, 20, 20});
  EXPECT_EQ(window_.wholeInvalidations, 1);
  // Only the control's size changes here, and that is enough: the next small update must repaint
  // and present all 120 by 60.
  window_.SetSize({120, 60});
  system_.PaintWindow(window_, {10, 10, 20, 20});
  EXPECT_EQ(window_.wholeInvalidations, 2);
  EXPECT_EQ(Presented(), (std::vector<YRect>{{0, 0, 99, 49}, {10, 10, 20, 20}, {0, 0, 119, 59}}));
  EXPECT_EQ(window_.paints, 3);
  EXPECT_EQ(backEnd_.FindWindow(handle_)->screen.Pixel(119, 59), 0x00123456u);
}

TEST_F(YWindowSystemModelPaintTest, AnEmptyUpdatePaintsOnlyUnderTheFullRepaintFlag) {
  system_.PaintWindow(window_, {0, 0, 100, 50});
  // Empty means equal edges or edges in reverse order.
  const YRect empties[] = {{5, 5, 5, 5}, {10, 10, 4, 4}};
  for (const YRect& empty : empties) system_.PaintWindow(window_, empty);
  EXPECT_EQ(window_.paints, 1);
  YWindowSystem::FullRepaint().store(true);
  system_.PaintWindow(window_, {5, 5, 5, 5});
  EXPECT_EQ(window_.paints, 2);
  EXPECT_EQ(Presented().back(), (YRect{0, 0, 99, 49}));
}

TEST_F(YWindowSystemModelPaintTest, ACollapsedWindowPaintsItsCollapsedExtent) {
  window_.SetCollapsedSize({140, 20});
  window_.SetCollapsed(true);
  // A first paint covers everything, which is 140 by 20 here: the collapsed extent is not cut to
  // the open width of 100.
  system_.PaintWindow(window_, {0, 0, 1, 1});
  EXPECT_EQ(Presented().back(), (YRect{0, 0, 139, 19}));
}

TEST_F(YWindowSystemModelPaintTest, InvalidatedAreasPaintThroughTheQueueOrAtOnce) {
  system_.PaintWindow(window_, {0, 0, 100, 50});
  // Two waiting areas join into their bounding box: left 10 and bottom 20 from the first, top 5
  // and right 40 from the second. They cost one paint, which Update makes without a pump.
  system_.InvalidateRect(window_, {10, 10, 20, 20});
  system_.InvalidateRect(window_, {30, 5, 40, 15});
  system_.Update(window_);
  EXPECT_EQ(Presented().back(), (YRect{10, 5, 40, 20}));
  system_.InvalidateRect(window_, {0, 0, 5, 5});
  Pump();
  EXPECT_EQ(Presented().back(), (YRect{0, 0, 5, 5}));
  EXPECT_EQ(window_.paints, 3);
}

TEST_F(YWindowSystemModelPaintTest, ScreenshotsArePaintedTwiceAndOpaque) {
  YBitmap shot;
  ASSERT_TRUE(system_.GetScreenShot(window_, shot));
  EXPECT_EQ(window_.paints, 2);
  ASSERT_EQ(shot.Width(), 100);
  ASSERT_EQ(shot.Height(), 50);
  // On the screen the same colour is 0x00123456; a screenshot must have full alpha in every pixel.
  for (int32_t y = 0; y < 50; ++y)
    for (int32_t x = 0; x < 100; ++x) ASSERT_EQ(shot.Pixel(x, y), 0xFF123456u) << x << "," << y;
}

TEST_F(YWindowSystemModelPaintTest, TheDrawerComesWithItsClipReset) {
  system_.PaintWindow(window_, {0, 0, 100, 50});
  YDrawer* drawer = system_.GetDrawer(window_);
  ASSERT_NE(drawer, nullptr);
  // The narrow clip must not outlive this use: the next GetDrawer covers the whole window again.
  drawer->SetClipRect({5, 5, 10, 10});
  EXPECT_EQ(system_.GetDrawer(window_)->GetClipRect(), (YRect{0, 0, 99, 49}));
}

TEST_F(YWindowSystemModelPaintTest, TheDragFrameIsFourNestedFocusRectangles) {
  // Takes a position and a size: the outer frame ends at 10 + 100 and 20 + 50, and each further
  // one is a pixel smaller on every side.
  system_.DrawDragFrame(window_, 10, 20, 100, 50);
  EXPECT_EQ(backEnd_.GetFocusRects(),
            (std::vector<YRect>{{10, 20, 110, 70}, {11, 21, 109, 69}, {12, 22, 108, 68}, {13, 23, 107, 67}}));
}

TEST_F(YWindowSystemModelPaintTest, CursorKindsMapToSystemShapes) {
  // These kinds are shown without a style cursor, hence the null below. Kind 7 shares the arrow
  // with kind 0.
  const struct {
    int32_t kind;
    YSystemCursor shape;
  } cases[] = {{0, YSystemCursor::Arrow},      {1, YSystemCursor::Wait},    {3, YSystemCursor::Text},
               {5, YSystemCursor::Forbidden},  {7, YSystemCursor::Arrow},   {9, YSystemCursor::Move},
               {10, YSystemCursor::Diagonal},  {11, YSystemCursor::Vertical}, {12, YSystemCursor::Horizontal},
               {13, YSystemCursor::None},      {14, YSystemCursor::Pin},    {15, YSystemCursor::Hand}};
  for (const auto& c : cases) {
    system_.SetCursor(window_, nullptr, c.kind);
    EXPECT_EQ(backEnd_.GetSystemCursor(), c.shape) << c.kind;
  }
}

// Adds an image cursor of three pixels with alpha just below, at and above the threshold, so one
// picture covers both outcomes of the comparison.
class YWindowSystemModelCursorTest : public YWindowSystemModelPaintTest {
 protected:
  void SetUp() override {
    YWindowSystemModelPaintTest::SetUp();
    cursor_.image = std::make_unique<YBitmap>(YSize{3, 1});
    YBitmap& image = *cursor_.image;
    image.Pixels()[0] = 0x7F112233;  // below the threshold
    image.Pixels()[1] = 0x80445566;  // at it
    image.Pixels()[2] = 0xFF778899;
    cursor_.alphaThreshold = 0x80;
    cursor_.hotSpot = {1, 0};
  }
  YStyleCursor cursor_;  // its cached native cursor goes before the back end
};

TEST_F(YWindowSystemModelCursorTest, AnImageCursorIsMadeOnceWithTheThresholdOpaque) {
  system_.SetCursor(window_, &cursor_, 16);
  const uint64_t made = backEnd_.GetImageCursor();
  ASSERT_NE(made, 0u);
  EXPECT_EQ(cursor_.entries.Find(0x44433357), 3);
  const YBitmap* shape = backEnd_.GetCursorImage(made);
  ASSERT_NE(shape, nullptr);
  // 0x7F is below 0x80, so the pixel turns fully transparent and loses its colour too; from 0x80
  // on, alpha becomes 0xFF.
  EXPECT_EQ(shape->Pixel(0, 0), 0u);
  EXPECT_EQ(shape->Pixel(1, 0), 0xFF445566u);
  EXPECT_EQ(shape->Pixel(2, 0), 0xFF778899u);

  system_.SetCursor(window_, nullptr, 0);
  // Another image kind, after a system shape in between: the cached native cursor is found again,
  // so the handle stays and only one is alive.
  system_.SetCursor(window_, &cursor_, 20);
  EXPECT_EQ(backEnd_.GetImageCursor(), made);
  EXPECT_EQ(backEnd_.GetLiveCursorCount(), 1);
}

// A style's cursor owns its decoded image; the native cursor made from it is cached in its entries
// beside the style's own record, so showing it again makes none.
TEST_F(YWindowSystemModelCursorTest, AStyleCursorBecomesOneNativeCursorHoweverOftenShown) {
  YStyle style;
  YStyleCursor* move = style.GetCursor(9, window_, 0);
  ASSERT_NE(move->image, nullptr);
  system_.SetCursor(window_, move, 20);
  const uint64_t made = backEnd_.GetImageCursor();
  ASSERT_NE(made, 0u);
  system_.SetCursor(window_, move, 20);
  EXPECT_EQ(backEnd_.GetImageCursor(), made);
  EXPECT_EQ(backEnd_.GetLiveCursorCount(), 1);
  EXPECT_GE(move->entries.Find(YTag("Scri")), 0);
  system_.SetCursor(window_, move, 9);  // a system kind: the system's own shape
  EXPECT_EQ(backEnd_.GetSystemCursor(), YSystemCursor::Move);
  move->Clear();  // the cached native cursor goes with the entries
  EXPECT_EQ(backEnd_.GetLiveCursorCount(), 0);
}

TEST_F(YWindowSystemModelCursorTest, AFailedCursorThrowsAndCachesNothing) {
  backEnd_.SetCursorCreationFails(true);
  try {
    system_.SetCursor(window_, &cursor_, 16);
    FAIL() << "no exception";
  } catch (const YException& error) {
    EXPECT_EQ(error.GetMessage().ToUTF8(), "Could not create system cursor.");
  }
  // Find gives -1 for a missing tag: the failed attempt left no entry behind.
  EXPECT_EQ(cursor_.entries.Find(0x44433357), -1);
  // The loop count must be back at 0 although the exception cut SetCursor short.
  EXPECT_EQ(system_.GetMessageLoopCount(), 0);
}

TEST_F(YWindowSystemModelCursorTest, AnImageKindWithoutAnImageChangesNothing) {
  // Sets a known shape first; neither a null cursor nor one without an image may replace it.
  system_.SetCursor(window_, nullptr, 13);
  system_.SetCursor(window_, nullptr, 16);
  YStyleCursor empty;
  system_.SetCursor(window_, &empty, 17);
  EXPECT_EQ(backEnd_.GetSystemCursor(), YSystemCursor::None);
  EXPECT_EQ(backEnd_.GetImageCursor(), 0u);
}

}  // namespace
