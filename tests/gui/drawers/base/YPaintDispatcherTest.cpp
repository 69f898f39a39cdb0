// The paint dispatcher of a window on the headless back end: dirty rectangles collected per control
// and per window, controls painted one by one through offset drawers, the look-up drawers it lends,
// and software painting through it equal to the same calls made on the back buffer directly.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/font/YFont.h"
#include "core/font/YFontEngine.h"
#include "core/streams/YMemoryStream.h"
#include "core/threads/YLock.h"
#include "gui/drawers/base/YEchoStyle.h"
#include "gui/drawers/base/YOffsetDrawer.h"
#include "gui/drawers/base/YPaintDispatcher.h"
#include "gui/drawers/YRecordingDrawer.h"
#include "gui/system/YWindowSystemNativeTestSupport.h"
#include "support/YRobotoTestFont.h"

namespace {

using gui_test::YPaintProbe;

// Both colours carry full alpha, so a pixel painted with one of them can be compared with the
// constant itself.
constexpr YColor kBackground = 0xFF202020;
constexpr YColor kProbeRed = 0xFFFF0000;

// Notes its frame and content paints with the drawer's extent and text-shadow alpha; its frame
// answers frameAnswer.
class FramedProbe : public YControl {
 public:
  // Position and size are set in the constructor, so a test can hand the probe to PaintControl as
  // soon as it is made.
  FramedProbe(YControl* parent, YPoint at, YSize size) : YControl(parent, YString("Framed")) {
    SetPosition(at);
    SetSize(size);
  }
  // Reads the drawer while it is lent, since the extent and shadow alpha belong to the drawer and
  // not to the control. The returned answer tells the dispatcher whether PaintContent is to
  // follow.
  bool PaintFrame(YDrawer& drawer) override {
    ++frames;
    extent = {drawer.GetWidth(), drawer.GetHeight()};
    shadowAlpha = drawer.GetTextShadowAlpha();
    return frameAnswer;
  }
  void PaintContent(YDrawer&) override { ++contents; }
  bool frameAnswer = true;
  int frames = 0;
  int contents = 0;
  YSize extent;
  uint8_t shadowAlpha = 0;
};


// A picture blitted and a label written, both through the drawer the dispatcher gives.
class PicturePainter : public YControl {
 public:
  // Picture and font are kept by reference, so both must outlive the last paint of this control.
  PicturePainter(YControl* parent, const YBitmap& picture, const YFont& font)
      : YControl(parent, YString("Picture")), picture_(picture), font_(font) {
    SetPosition({100, 50});
    SetSize({40, 30});
  }
  void PaintContent(YDrawer& drawer) override {
    // Rectangles include their right and bottom edges: 2 to 17 and 3 to 18 is 16 x 16, the
    // picture's own size. The next call stretches the same 16 x 16 to 20 x 10.
    drawer.BitBlt({2, 3, 17, 18}, &picture_, {0, 0}, 200, kDrawAlphaBlend);
    drawer.StretchBlt({20, 0, 39, 9}, &picture_, {0, 0, 15, 15}, 255, kDrawAlphaBlend);
    YRect label{0, 10, 39, 29};
    YDrawer::AlignedTextOut(drawer, &font_, label, YString("Gain"), 25, 0xFFF0E0D0u, kDrawAlphaBlend);
  }

 private:
  const YBitmap& picture_;
  const YFont& font_;
};

// A window 200 x 100 filled with its colour and a red probe at (100, 50), 40 x 30, opened and
// painted once; the paints of that first tick are forgotten.
class YPaintDispatcherTest : public gui_test::YGuiKitTest {
 protected:
  // The window is made without a size and gets its 200 x 100 from Open. The tick then paints
  // everything once, so a later test sees just the paints it causes itself.
  void SetUp() override {
    YGuiKitTest::SetUp();
    window_ = std::make_unique<YPaintProbe>(&Root(), kBackground, YPoint{}, YSize{});
    // In window coordinates the probe covers {100, 50, 139, 79}, the offset behind the expected
    // window rectangles below. The pointer does not own the probe, and TearDown destroys only the
    // window.
    red_ = new YPaintProbe(window_.get(), kProbeRed, {100, 50}, {40, 30});
    Open(*window_, {200, 100});
    TickAndPump();
    // Dispatcher() dereferences this pointer unchecked, so a missing dispatcher has to stop the
    // test here.
    ASSERT_NE(window_->GetPaintDispatcher(), nullptr);
    ASSERT_FALSE(red_->IsInvalid());
    window_->clips.clear();
    red_->clips.clear();
  }
  // The global style goes first because some tests install a YEchoStyle from their own stack,
  // which no longer exists at this point. The window is a child of Root(), so it is destroyed
  // before the base fixture is torn down.
  void TearDown() override {
    module_->SetGlobalStyle(nullptr);
    window_.reset();
    YGuiKitTest::TearDown();
  }
  YPaintDispatcher& Dispatcher() { return *window_->GetPaintDispatcher(); }
  // Looks the window's data up on each call and dereferences the result, so the window must be
  // open.
  YBitmap& BackBuffer() { return YWindowSystemModel::FindWindowData(*window_)->backBuffer; }

  std::unique_ptr<YPaintProbe> window_;
  YPaintProbe* red_ = nullptr;
};

}  // namespace

TEST_F(YPaintDispatcherTest, DirtyRectanglesMergeIntoTheControlAndItsWindow) {
  struct Case {
    // A rectangle whose right or bottom lies before its left or top is empty, such as {5, 5, 4,
    // 4}. The rows rely on this to tell adding an empty rectangle from adding one that is already
    // covered.
    YRect added;
    bool accepted;
    YRect pending;  // the control's
    YRect window;   // the window's, in its coordinates
  };
  // In order, each row on the state the rows before it left.
  const Case cases[] = {
      {{5, 5, 4, 4}, true, {5, 5, 4, 4}, {105, 55, 104, 54}},           // empty on empty: taken as it is
      {{0, 0, 9, 9}, true, {0, 0, 9, 9}, {100, 50, 109, 59}},           // replaces the empty one
      {{50, 50, 40, 40}, true, {0, 0, 9, 9}, {100, 50, 109, 59}},       // empty: widens nothing
      {{2, 2, 5, 5}, false, {0, 0, 9, 9}, {100, 50, 109, 59}},          // already pending
      {{20, 20, 29, 29}, true, {0, 0, 29, 29}, {100, 50, 129, 79}},     // the bounding box
      {{0, 0, 119, 59}, true, {0, 0, 119, 59}, {100, 50, 199, 99}},     // cut to the window's visible part
  };
  // Held across the whole loop, so that nothing else taking this lock can alter the pending
  // rectangles between an addition and its checks.
  YScopedLock hold(YControl::InvalidationLock());
  for (const Case& c : cases) {
    SCOPED_TRACE(drawer_test::Text(c.added));
    // Fifth row: {20, 20, 29, 29} joined to {0, 0, 9, 9} gives {0, 0, 29, 29}, and the origin
    // (100, 50) makes that {100, 50, 129, 79}. Last row: {100, 50, 219, 109} is cut to 199 and 99
    // for the window, while the control's own rectangle stays uncut, even beyond its 40 x 30.
    EXPECT_EQ(Dispatcher().AddDirtyRect(*red_, c.added), c.accepted);
    EXPECT_EQ(red_->GetInvalidRect(), c.pending);
    EXPECT_TRUE(red_->IsInvalid());
    EXPECT_EQ(window_->GetInvalidRect(), c.window);
    EXPECT_TRUE(window_->IsInvalid());
  }
}

TEST_F(YPaintDispatcherTest, ARectangleAlreadyPendingLeavesTheWindowAlone) {
  YScopedLock hold(YControl::InvalidationLock());
  // Marks the control directly and leaves the window clean. Had the dispatcher carried on after
  // finding the new rectangle covered, the window would show it.
  red_->AddInvalidRect({0, 0, 29, 29});
  EXPECT_FALSE(Dispatcher().AddDirtyRect(*red_, {5, 5, 9, 9}));
  EXPECT_FALSE(window_->IsInvalid());
  EXPECT_TRUE(window_->GetInvalidRect().IsEmpty());
}

TEST_F(YPaintDispatcherTest, TheWindowIsMarkedEvenWhenNothingOfTheRectangleIsLeftInIt) {
  YScopedLock hold(YControl::InvalidationLock());
  // Moved by (100, 50) this is {250, 50, 260, 60}, wholly right of the window's last column 199.
  // The intersection is empty, yet the call reports true and the window is flagged, so the flag
  // and the rectangle have to be read separately.
  EXPECT_TRUE(Dispatcher().AddDirtyRect(*red_, {150, 0, 160, 10}));
  EXPECT_TRUE(window_->IsInvalid());
  EXPECT_TRUE(window_->GetInvalidRect().IsEmpty());
}

TEST_F(YPaintDispatcherTest, WithoutPropagationOnlyTheControlCollects) {
  // The argument switches propagation to the window off. Dispatcher() asks the window anew on each
  // call, so the calls below reach this new dispatcher.
  window_->SetPaintDispatcher(new YPaintDispatcher(false));
  YScopedLock hold(YControl::InvalidationLock());
  EXPECT_TRUE(Dispatcher().AddDirtyRect(*red_, {0, 0, 9, 9}));
  EXPECT_EQ(red_->GetInvalidRect(), (YRect{0, 0, 9, 9}));
  EXPECT_FALSE(window_->IsInvalid());
}

TEST_F(YPaintDispatcherTest, ADirtyProbeRepaintsWithTheWindowUnderItAndNoOtherProbe) {
  // Blue covers {10, 10, 29, 29} in the window, clear of the red probe, so no dirty area of red
  // can touch it.
  auto* blue = new YPaintProbe(window_.get(), 0xFF0000FFu, {10, 10}, {20, 20});
  window_->RecalculateWindowLayout();
  TickAndPump();
  window_->clips.clear();
  red_->clips.clear();
  blue->clips.clear();
  YRect r{0, 0, 9, 9};
  red_->InvalidateRect(r);
  TickAndPump();
  // Each probe notes its clip in its own coordinates, so {0, 0, 9, 9} here and {100, 50, 109, 59}
  // in the window are the same pixels.
  EXPECT_EQ(red_->clips, (std::vector<YRect>{{0, 0, 9, 9}}));
  EXPECT_EQ(window_->clips, (std::vector<YRect>{{100, 50, 109, 59}}));
  EXPECT_TRUE(blue->clips.empty());
}

TEST_F(YPaintDispatcherTest, AControlOfPaintKindZeroIsSkippedButItsChildrenPaint) {
  auto* panel = new YPaintProbe(window_.get(), 0xFF0000FFu, {10, 10}, {50, 30});
  // The kind is set before the first tick that could paint the panel, so any clip it noted would
  // be an error.
  panel->SetPaintKind(0);
  auto* child = new YPaintProbe(panel, kProbeRed, {5, 5}, {10, 10});
  window_->RecalculateWindowLayout();
  YRect all{0, 0, 199, 99};
  window_->InvalidateRect(all);
  TickAndPump();
  EXPECT_TRUE(panel->clips.empty());
  EXPECT_EQ(child->clips, (std::vector<YRect>{{0, 0, 9, 9}}));
  // The child starts at (10 + 5, 10 + 5) and ends at (24, 24), so (15, 15) is its first pixel.
  // (40, 30) lies inside the panel but outside the child, and still shows the window's colour
  // because the panel painted nothing.
  EXPECT_EQ(BackBuffer().Pixel(15, 15), kProbeRed);
  EXPECT_EQ(BackBuffer().Pixel(40, 30), kBackground);
}

TEST_F(YPaintDispatcherTest, TheFrameDecidesTheContentAndACollapsedControlGetsOnlyItsFrame) {
  struct Case {
    bool collapsed;
    bool frameAnswer;
    int contents;
  };
  // In the collapsed row the frame answers true, so the missing content paint can only come from
  // the collapsed state.
  const Case cases[] = {{false, true, 1}, {false, false, 0}, {true, true, 0}};
  for (const Case& c : cases) {
    auto* framed = new FramedProbe(window_.get(), {10, 10}, {40, 20});
    framed->SetCollapsedState(YBoolRef::Assign(c.collapsed));
    framed->frameAnswer = c.frameAnswer;
    // Paints the control at once, without a tick, so exactly one frame paint is due per row.
    Dispatcher().PaintControl(*framed, {0, 0, 9, 9});
    EXPECT_EQ(framed->frames, 1) << c.collapsed << c.frameAnswer;
    EXPECT_EQ(framed->contents, c.contents) << c.collapsed << c.frameAnswer;
    delete framed;
  }
}

TEST_F(YPaintDispatcherTest, TheControlsDrawerHasItsExtentClipAndTextShadow) {
  YEchoStyle style;
  // The style lives on this test's stack, and TearDown takes it out of the module again.
  module_->SetGlobalStyle(&style);
  auto* framed = new FramedProbe(window_.get(), {100, 50}, {40, 20});
  window_->RecalculateWindowLayout();
  Dispatcher().PaintControl(*framed, {0, 0, 9, 9});
  EXPECT_EQ(framed->extent, (YSize{40, 20}));
  EXPECT_EQ(framed->shadowAlpha, 0);
  // The clip stays on the window's drawer for the next control to replace.
  EXPECT_EQ(YWindowSystemModel::FindWindowData(*window_)->drawer.GetClipRect(), (YRect{100, 50, 109, 59}));
  // The same control is painted twice with only this flag changed: the shadow alpha goes from 0 to
  // 77, so the flag decides whether a shadow is reported.
  framed->SetFlag(YControlFlag::TextShadow, true);
  Dispatcher().PaintControl(*framed, {0, 0, 9, 9});
  EXPECT_EQ(framed->shadowAlpha, 77);
  // A lent drawer must follow the flag just as a painting one does. Each CreateDrawer is paired
  // with a ReleaseDrawer for the same control.
  YOffsetDrawer* lent = Dispatcher().CreateDrawer(*framed);
  EXPECT_EQ(lent->GetTextShadowAlpha(), 77);
  Dispatcher().ReleaseDrawer(*framed, lent);
}

TEST_F(YPaintDispatcherTest, ALentDrawerAnswersTheLookUpsForItsControlAndState) {
  YEchoStyle style;
  style.SetResizeFactor(2.0);
  module_->SetGlobalStyle(&style);
  // Type 14 and font 5 differ on purpose, so the number that reaches the style shows which of the
  // two was asked for.
  red_->SetControlType(14);
  red_->SetFont(5);
  YOffsetDrawer* drawer = Dispatcher().CreateDrawer(*red_);
  ASSERT_NE(drawer, nullptr);
  // With no inner drawer, origin or size, this drawer serves look-ups alone.
  EXPECT_EQ(drawer->GetInnerDrawer(), nullptr);
  EXPECT_EQ(drawer->GetOrigin(), (YPoint{}));
  EXPECT_EQ(drawer->GetForwardedSize(), (YSize{}));
  EXPECT_EQ(drawer->GetTextShadowAlpha(), 0);
  const uint8_t state = red_->GetPaintState();
  uint8_t held = 0;
  EXPECT_EQ(drawer->GetControlState(held), state);

  EXPECT_EQ(drawer->GetFont(-1), &style.font);
  EXPECT_EQ(style.asked.number, 5);  // the control's font number, not its type
  EXPECT_EQ(style.asked.control, red_);
  drawer->GetFont(3);
  EXPECT_EQ(style.asked.number, 3);

  // The state set here replaces the control's own for the look-ups that follow. Colour 9 in state
  // 6 comes back as 0xFF000906, and adjusting 0xFF000000 as 0xFF000006, so both show that the 6
  // arrived.
  drawer->SetControlState(6);
  YColor colour = 0;
  EXPECT_EQ(drawer->GetColor(colour, 9), 0xFF000906u);
  EXPECT_EQ(style.asked.control, red_);
  EXPECT_EQ(drawer->AdjustColor(colour, 0xFF000000u), 0xFF000006u);
  drawer->GetStyleIcon(4);
  EXPECT_EQ(style.asked.what, "icon");
  EXPECT_EQ(style.asked.number, 4);
  drawer->GetStyleRecord(5);
  EXPECT_EQ(style.asked.what, "record");
  EXPECT_EQ(style.asked.number, 5);
  EXPECT_EQ(drawer->GetMetric(21), 210);
  // Both scalings use the style's factor 2.0: 17 becomes 34 and 9 becomes 18.
  EXPECT_EQ(drawer->Scale(17), 34);
  EXPECT_EQ(drawer->Scale2(9), 18);
  // It draws nothing and says so by nothing failing.
  EXPECT_NO_THROW(drawer->FillRectangle({0, 0, 1, 1}, kProbeRed, kDrawCopy));
  Dispatcher().ReleaseDrawer(*red_, drawer);

  // Without a control the own font is font 0.
  YOffsetDrawer loose(nullptr, {}, {}, nullptr, 1, &style);
  loose.GetFont(-1);
  EXPECT_EQ(style.asked.number, 0);
  EXPECT_EQ(style.asked.control, nullptr);
}

TEST_F(YPaintDispatcherTest, PaintingThroughTheDispatcherEqualsTheSameCallsOnTheBackBuffer) {
  YRobotoTestFont roboto(-14.0);
  ASSERT_NE(roboto.font.GetFace(), nullptr);
  YBitmap picture(YSize{16, 16});
  // Alpha runs from 40 to 40 + 15 * 13 = 235 and so stays within its byte, while red grows with x
  // and green with y. A shifted or swapped sample therefore changes the pixel.
  for (int32_t y = 0; y < 16; ++y)
    for (int32_t x = 0; x < 16; ++x)
      picture.Pixels()[y * 16 + x] = (static_cast<uint32_t>(40 + x * 13) << 24) | (x * 16u << 16) | (y * 16u << 8) | 0x40u;
  auto* painter = new PicturePainter(window_.get(), picture, roboto.font);
  window_->RecalculateWindowLayout();
  // A copy taken before painting. It is both the ground for the reference and the measure of what
  // changed.
  const YBitmap before = BackBuffer();

  // The clip is smaller than the control's {0, 0, 39, 29}, so drawing past it would show in the
  // comparison.
  Dispatcher().PaintControl(*painter, {1, 1, 38, 27});

  YBitmap reference = before;
  YDrawerToYBitmap direct(reference);
  // Clip and destinations are the painter's own moved by (100, 50), for instance {2, 3, 17, 18} to
  // {102, 53, 117, 68}. A change in PicturePainter has to be repeated here.
  direct.SetClipRect({101, 51, 138, 77});
  direct.BitBlt({102, 53, 117, 68}, &picture, {0, 0}, 200, kDrawAlphaBlend);
  direct.StretchBlt({120, 50, 139, 59}, &picture, {0, 0, 15, 15}, 255, kDrawAlphaBlend);
  YRect label{100, 60, 139, 79};
  EXPECT_EQ(YDrawer::AlignedTextOut(direct, &roboto.font, label, YString("Gain"), 25, 0xFFF0E0D0u, kDrawAlphaBlend), 1);

  int changed = 0;
  for (int32_t y = 0; y < 100; ++y) {
    for (int32_t x = 0; x < 200; ++x) {
      // ASSERT ends the test at the first differing pixel instead of reporting up to 20,000 of
      // them.
      ASSERT_EQ(BackBuffer().Pixel(x, y), reference.Pixel(x, y)) << x << "," << y;
      if (reference.Pixel(x, y) != before.Pixel(x, y)) ++changed;
    }
  }
  // Two untouched bitmaps would also be equal, so the count proves that something was painted.
  EXPECT_GT(changed, 300);  // the picture, its stretched copy and the label all drew
}

namespace {

// Writes one word in the control's middle, blended as labels and statics write theirs.
class WordPainter : public YControl {
 public:
  WordPainter(YControl* parent, const YFont& font) : YControl(parent, YString("Word")), font_(font) {
    // Covers columns 20 to 99 and rows 10 to 49 of the window, the same bounds as inWord in the
    // test below.
    SetPosition({20, 10});
    SetSize({80, 40});
  }
  void PaintContent(YDrawer& drawer) override {
    YRect area{0, 0, 79, 39};
    YDrawer::AlignedTextOut(drawer, &font_, area, YString("Gain"), 5, 0xFFF0E0D0u, kDrawAlphaBlend);
  }

 private:
  const YFont& font_;
};

class YPaintDispatcherBackgroundTest : public gui_test::YGuiKitTest {};

}  // namespace

TEST_F(YPaintDispatcherBackgroundTest, AWindowPaintsItsOpaqueBackgroundUnderItsControlsAndText) {
  YRobotoTestFont roboto(-14.0);
  ASSERT_NE(roboto.font.GetFace(), nullptr);
  YStyle& style = module_->GetGlobalStyle();
  style.SetMainColor(0, 0x00304050);  // a background main colour that came without alpha
  struct Case {
    YColor own;       // the window's own background colour
    YColor expected;  // what lies where nothing else paints
  };
  // The first own colour has alpha 0 and gives way to the main colour, which is painted with its
  // alpha raised to 255. The second is opaque and is used as it stands.
  for (const Case& c : {Case{0x00808080, 0xFF304050}, Case{0xFF608040, 0xFF608040}}) {
    SCOPED_TRACE(c.own);
    auto window = std::make_unique<YControl>(&Root(), YString("Plain"));
    window->SetBackgroundColor(c.own);
    new WordPainter(window.get(), roboto.font);
    Open(*window, {120, 60});
    TickAndPump();
    const YBitmap& pixels = YWindowSystemModel::FindWindowData(*window)->backBuffer;
    ASSERT_EQ(pixels.Width(), 120);
    bool wrote = false;
    for (int32_t y = 0; y < 60; ++y) {
      for (int32_t x = 0; x < 120; ++x) {
        const uint32_t pixel = pixels.Pixel(x, y);
        // Checked under the word as well, because blending the glyphs must not lower the alpha of
        // the background.
        ASSERT_EQ(pixel >> 24, 255u) << x << "," << y;
        const bool inWord = x >= 20 && x < 100 && y >= 10 && y < 50;
        if (!inWord) {
          ASSERT_EQ(pixel, c.expected) << x << "," << y;
        }
        // Text pixels depend on the glyph shapes, so inside the word's area it is enough that one
        // differs from the background.
        if (inWord && pixel != c.expected) wrote = true;
      }
    }
    EXPECT_TRUE(wrote);
  }
  style.SetMainColor(0, 0);
}
