// The oscillator's waveform viewer: what a small viewer still draws, the position mark (wrapped,
// negative, not finite), the custom sample text, the phase drag, double click and wheel, and the
// cursor with and without a bound phase.
#include "gui/editors/YOscillatorViewer.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "core/system/YInputEvent.h"
#include "core/system/YPrompts.h"
#include "gui/drawers/YShapeReference.h"
#include "gui/kit/YControlTestWindow.h"
#include "model/generator/YGeneratorTestSupport.h"

namespace {

using gui_kit::YControlTestWindow;
using gui_kit::YKitStyle;

// For phases reached by adding steps. Phases that are clamped, reset or left alone are compared
// exactly.
constexpr double kPhaseTolerance = 1e-12;

class YPhaseChanges : public YEventReceiver {
 public:
  // The fixture declares its receiver last, so it is destroyed first, while the window still
  // stands. Disconnecting here keeps Changed from calling a receiver that is gone.
  ~YPhaseChanges() override { DisconnectAll(); }
  void OnChange(const YControlArgs&) { ++count; }
  int32_t count = 0;
};

struct ViewerFixture {
  // The window is 20 pixels larger than the viewer each way, which leaves room around it. With
  // bindPhase false the viewer is given no phase to edit.
  explicit ViewerFixture(YSize size, bool bindPhase = true) : window({size.width + 20, size.height + 20}) {
    generator = generator_test::MakeGenerator();
    viewer = new YOscillatorViewer(&window.Root(), YString("Viewer"));
    viewer->SetGenerator(generator.get());
    // The viewer gets the address of the generator's own field, so tests set and read the phase
    // there directly.
    if (bindPhase) viewer->SetPhase(&generator->EditSettings.Phase);
    viewer->SetPosition({0, 0});
    viewer->SetSize(size);
    window.Layout();
    window.Tick();
    // Connected after layout and the first tick, so the count covers only what a test does itself.
    viewer->Changed.AddCallback(&changes, &YPhaseChanges::OnChange);
  }
  // Window coordinates of a point in the viewer are this origin plus the client area's corner plus
  // the offset inside it.
  YPoint Origin() const { return viewer->GetWindowOrigin(); }
  const YRect& Area() const { return viewer->GetClientArea(); }

  YControlTestWindow window;
  std::unique_ptr<YSignalGenerator> generator;
  YOscillatorViewer* viewer = nullptr;
  YPhaseChanges changes;
};

TEST(YOscillatorViewerTest, IsADisplayOfTheStylesHeight) {
  ViewerFixture f({200, 100});
  EXPECT_EQ(f.viewer->GetControlType(), YOscillatorViewer::kControlType);
  EXPECT_FALSE(f.viewer->HasFlag(YControlFlag::TabStop));
  YSize minimum{}, preferred{};
  f.viewer->GetMinimumContentSize(minimum, preferred);
  EXPECT_EQ(minimum.width, 1);
  // The height is a design value passed through the style's scaling, so it is compared in scaled
  // pixels.
  EXPECT_EQ(minimum.height, f.viewer->GetStyle()->ScaleY(92));
}

TEST(YOscillatorViewerTest, TheCurveNeedsTenByElevenPixels) {
  // The limits themselves are still too small: 10 wide or 11 high gives no curve, while 11 x 12 is
  // the smallest case here that draws one.
  const struct {
    YSize size;
    bool curve;
  } cases[] = {{{10, 100}, false}, {{100, 11}, false}, {{11, 12}, true}, {{409, 100}, true}};
  for (const auto& c : cases) {
    ViewerFixture f(c.size);
    f.window.Tick();
    const YRect& a = f.Area();
    const int32_t points = f.viewer->GetCurvePoints().Count();
    if (c.curve) {
      // The client area's right edge is inclusive, so a width of w pixels gives w - 10 points. A
      // client area 11 pixels wide has one point, and one of 409 has 399.
      EXPECT_EQ(points, a.right - a.left - 9) << c.size.width << "x" << c.size.height;
    } else {
      EXPECT_EQ(points, 0) << c.size.width << "x" << c.size.height;
    }
  }
  // The centre line is there either way, at alpha ((255 + 1) x 5) / 16 = 80 of colour 1.
  ViewerFixture narrow({10, 100});
  // A negative position hides the mark, which could otherwise paint over the pixel read below.
  narrow.generator->HighlightPosition = -1.0;
  narrow.window.Tick();
  const YPoint o = narrow.Origin();
  const int32_t mid = (narrow.Area().top + narrow.Area().bottom) / 2;
  EXPECT_EQ(narrow.window.Pixel(o.x + narrow.Area().left + 5, o.y + mid),
            shape_test::RefPaint(kDrawAlphaBlend, 0x50000000u, YKitStyle::kColorFace, 255));
}

TEST(YOscillatorViewerTest, ThePositionMarkWrapsAndSkipsNegativeOrNonFinitePositions) {
  // Only the fraction counts: 409 - 9 leaves a span of 400, and 0.25 of it is 100, after a left
  // margin of 5. Exactly 1.0 is not wrapped to the start but lands on the last column, 5 + 400 =
  // 405.
  EXPECT_EQ(YOscillatorViewer::PositionColumn(0, 409, 2.25), 5 + 100);
  EXPECT_EQ(YOscillatorViewer::PositionColumn(0, 409, 0.0), 5);
  EXPECT_EQ(YOscillatorViewer::PositionColumn(0, 409, 1.0), 405);
  // The result -1 means that there is no column to draw, so a position that is not finite never
  // reaches the conversion to a pixel.
  for (const double none : {-0.5, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity()}) {
    EXPECT_EQ(YOscillatorViewer::PositionColumn(0, 409, none), -1) << none;
  }
  // On screen: row t + 1 is above the curve (+1 reaches about t + 4), so only the mark paints there.
  ViewerFixture f({410, 100});
  const YRect a = f.Area();
  const YPoint o = f.Origin();
  // The same column as PositionColumn gives for a fraction of 0.25, moved into window coordinates.
  const int32_t x = o.x + a.left + 5 + (a.right - a.left - 9) / 4;
  const int32_t y = o.y + a.top + 1;
  // D = (256 x 200) / 256 = 200, alpha (201 x 100) / 256 = 78.
  const uint32_t mark = shape_test::RefPaint(kDrawAlphaBlend, 0x4E000000u, YKitStyle::kColorFace, 255);
  const double positions[] = {2.25, -0.25, std::numeric_limits<double>::quiet_NaN(),
                              std::numeric_limits<double>::infinity()};
  for (const double p : positions) {
    f.generator->HighlightPosition = p;
    // The position is a plain field, so writing it repaints nothing; the viewer has to be
    // invalidated before the tick.
    f.viewer->InvalidateSelf();
    f.window.Tick();
    EXPECT_EQ(f.window.Pixel(x, y), p == 2.25 ? mark : YKitStyle::kColorFace) << p;
  }
  f.generator->HighlightPosition = 2.25;
  // This switch is static and so shared by all generators. A valid position must stay unpainted
  // while it is off.
  YSignalGenerator::ShowHighlightPosition = false;
  f.viewer->InvalidateSelf();
  f.window.Tick();
  EXPECT_EQ(f.window.Pixel(x, y), YKitStyle::kColorFace);
  // Turned on again for the tests that follow in the same process. The checks above don't leave
  // the test early, so this line is reached.
  YSignalGenerator::ShowHighlightPosition = true;
}

TEST(YOscillatorViewerTest, TheCustomSampleDepthIsNamedAboveTheThreshold) {
  // The depth is a fraction shown in percent, with one decimal for 50.0 and two for the small
  // value 0.50.
  EXPECT_EQ(YOscillatorViewer::DepthText(0.5).ToUTF8(), "Custom sample depth: 50.0%");
  EXPECT_EQ(YOscillatorViewer::DepthText(0.005).ToUTF8(), "Custom sample depth: 0.50%");
  // Tiny, zero, negative and NaN depths all give an empty text, so there is nothing to draw.
  for (const double none : {1e-8, 0.0, -0.5, std::numeric_limits<double>::quiet_NaN()}) {
    EXPECT_TRUE(YOscillatorViewer::DepthText(none).IsEmpty()) << none;
  }
}

TEST(YOscillatorViewerTest, DraggingMovesThePhaseByTheWidthWithinOneAndADoubleClickResetsIt) {
  ViewerFixture f({200, 100});
  const YRect a = f.Area();
  const YPoint o = f.Origin();
  // Both edges are inclusive, hence the 1. Dragging across this whole width moves the phase by one
  // full cycle.
  const int32_t width = a.right - a.left + 1;
  const int32_t x0 = o.x + a.left + 20, y0 = o.y + a.top + 30;
  f.generator->EditSettings.Phase = 0.25;
  f.window.Press(x0, y0);
  EXPECT_TRUE(f.viewer->IsDragging());
  YStyleCursor* cursor = nullptr;
  // The cursor kind is 13 during a drag and goes back to 12 once the button is released.
  EXPECT_EQ(f.viewer->GetCursorKind({20, 30}, cursor), 13);
  f.window.Move(x0 + width / 2, y0);
  // With a width of 200, half of it moves the phase by 100 / 200, from 0.25 to 0.75.
  EXPECT_NEAR(f.generator->EditSettings.Phase, 0.25 + static_cast<double>(width / 2) / width, kPhaseTolerance);
  f.window.Move(x0 + width, y0);  // whatever reference the pointer went back to, the phase stops at 1
  f.window.Move(x0 + width + 60, y0);
  // The pointer is now more than a full width from where it was pressed, so the sum would exceed
  // 1. The clamp gives exactly 1, so no tolerance is needed.
  EXPECT_EQ(f.generator->EditSettings.Phase, 1.0);
  EXPECT_GE(f.changes.count, 2);
  f.window.Release(x0 + width, y0);
  EXPECT_FALSE(f.viewer->IsDragging());
  EXPECT_EQ(f.viewer->GetCursorKind({20, 30}, cursor), 12);

  // Any value other than zero would do; it makes the reset visible.
  f.generator->EditSettings.Phase = 0.37;
  f.window.DoubleClick(x0, y0);
  EXPECT_EQ(f.generator->EditSettings.Phase, 0.0);
}

TEST(YOscillatorViewerTest, TheWheelNudgesByHundredthsUnlessAModifierIsHeld) {
  ViewerFixture f({200, 100});
  const YPoint o = f.Origin();
  // Puts the pointer over the viewer, where the wheel turns sent through the window at the end
  // should arrive.
  f.window.Move(o.x + f.Area().left + 50, o.y + f.Area().top + 50);
  const struct {
    int32_t delta;
    uint8_t mods;
    double change;
  } cases[] = {{240, 0, 0.02},
               {60, 0, 0.01},
               {-30, 0, -0.01},
               {120, kKeyModifierShift, 0.0},
               {120, kKeyModifierControl, 0.0},
               {120, kKeyModifierAlt, 0.0}};
  // The kit injects whole notches only: the finer deltas of a precise wheel go to the viewer directly.
  for (const auto& c : cases) {
    f.generator->EditSettings.Phase = 0.5;
    YInputEvent wheel;
    wheel.kind = YInputEvent::kWheel;
    wheel.x = o.x + f.Area().left + 50;
    wheel.y = o.y + f.Area().top + 50;
    wheel.wheelDelta = c.delta;
    wheel.modifiers = c.mods;
    const int32_t handled = f.viewer->HandleEvent(wheel);
    // With a modifier held only the unchanged phase is checked; whether the viewer reports the
    // event as handled is left open.
    if (c.mods == 0) {
      EXPECT_EQ(handled, 1);
    }
    EXPECT_NEAR(f.generator->EditSettings.Phase, 0.5 + c.change, kPhaseTolerance) << c.delta << " " << int(c.mods);
  }
  f.generator->EditSettings.Phase = 0.5;
  f.window.Wheel(240);  // through the window: two notches
  EXPECT_NEAR(f.generator->EditSettings.Phase, 0.52, kPhaseTolerance);
  // Two notches would lead to 1.015, so the phase must stop at exactly 1.
  f.generator->EditSettings.Phase = 0.995;
  f.window.Wheel(240);
  EXPECT_EQ(f.generator->EditSettings.Phase, 1.0);
}

TEST(YOscillatorViewerTest, WithoutAPhaseNothingDragsAndTheCursorIsTheBases) {
  ViewerFixture f({200, 100}, false);
  const YPoint o = f.Origin();
  const int32_t x0 = o.x + f.Area().left + 20, y0 = o.y + f.Area().top + 30;
  // The viewer was not given this field, so the value only serves to show that no input reaches
  // it.
  f.generator->EditSettings.Phase = 0.25;
  f.window.Press(x0, y0);
  EXPECT_FALSE(f.viewer->IsDragging());
  f.window.Move(x0 + 100, y0);
  f.window.Release(x0 + 100, y0);
  f.window.DoubleClick(x0, y0);
  f.window.Wheel(120);
  EXPECT_EQ(f.generator->EditSettings.Phase, 0.25);
  EXPECT_EQ(f.changes.count, 0);
  YStyleCursor* cursor = nullptr;
  YStyleCursor* baseCursor = nullptr;
  // The qualified call runs the base class's version on the same viewer, so the two results can be
  // compared directly.
  EXPECT_EQ(f.viewer->GetCursorKind({20, 30}, cursor), f.viewer->YControl::GetCursorKind({20, 30}, baseCursor));
}

}  // namespace
