// The skinned needle: what ReadLook takes from the element (positions made relative to the
// control), where the line of Paint ends for a value, its width and opacity, read from a recording
// drawer, and one picture of needles in the test window.
#include "gui/skinned/YSkinnedNeedle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "core/image/YBitmap.h"
#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YException.h"
#include "gui/drawers/YRecordingDrawer.h"
#include "gui/drawers/base/YLineStyle.h"
#include "gui/drawers/software/YDrawerToYBitmap.h"
#include "gui/kit/YControlTestWindow.h"
#include "model/parameters/YSetting.h"
#include "gui/skinned/YSkinnedTestSupport.h"

namespace {

using Attributes = std::vector<std::pair<const char*, const char*>>;

// The two-point lines drawn, with their pen.
class YLineRecorder : public drawer_test::YRecordingDrawer {
 public:
  // Holds copies of the points and the pen, so a line can still be read after the drawer call that
  // delivered it has returned.
  struct Line {
    YPointF from;
    YPointF to;
    YLineStyle pen;
  };
  // Takes the place of the base class's handling of this call, so the length of lines counts the
  // two-point lines and nothing else a needle might draw.
  void LineToF(const YPointF& from, const YPointF& to, const YLineStyle& style) override {
    lines.push_back({from, to, style});
  }
  std::vector<Line> lines;
};

// The helpers share one layout, one value and one window: a needle from Make follows value, so
// setting value moves all needles made that way in the test.
class YSkinnedNeedleTest : public ::testing::Test {
 protected:
  YXMLItem& Element(const Attributes& attributes) {
    return skinned_test::AppendElement(layout, attributes);
  }
  // As the builder makes it: the position from "pos" first, then the look.
  YSkinnedNeedle* Make(const Attributes& attributes, YPoint at = {0, 0}) {
    auto* needle = new YSkinnedNeedle(&window.Root(), YString("Needle"), &value);
    // The position must be set before the look is read, because ReadLook subtracts it from the
    // points. With the needle at 10,10 a center of "110,110" becomes 100,100; read first, it would
    // stay 110,110.
    needle->SetPosition(at);
    needle->ReadLook(Element(attributes));
    return needle;
  }
  // Sets the shared value before painting, so it suits needles bound to value. The checks here are
  // the non-fatal kind, since GoogleTest's fatal ones cannot be used in a function that returns a
  // value.
  YLineRecorder::Line PaintAt(YSkinnedNeedle& needle, double v) {
    value.SetNormalized(v);
    YLineRecorder recorder;
    EXPECT_FALSE(needle.Paint(recorder));
    EXPECT_EQ(recorder.lines.size(), 1u);
    // The empty line keeps a failed count from turning into a read past the end of the vector; the
    // caller's own checks then fail as well.
    return recorder.lines.empty() ? YLineRecorder::Line{} : recorder.lines[0];
  }

  // Members are destroyed in reverse order, so the window goes first, while the value its needles
  // are bound to still exists.
  YXMLItem layout{YString("layout")};
  YValueSetting value{nullptr, 0.0, 1.0};
  gui_kit::YControlTestWindow window{{240, 160}};
};

TEST_F(YSkinnedNeedleTest, ReadLookMakesThePointsRelativeAndTakesTheDefaults) {
  // The size is written with a semicolon and the points with commas; both separators are accepted.
  YSkinnedNeedle* needle = Make({{"size", "200;120"}, {"center", "110,110"}, {"min", "70,110"}, {"max", "110,70"}},
                                {10, 10});
  EXPECT_TRUE(needle->HasFlag(YControlFlag::MouseTransparent));
  EXPECT_EQ(needle->GetSize(), (YSize{200, 120}));
  EXPECT_EQ(needle->GetCenter(), (YPoint{100, 100}));
  EXPECT_EQ(needle->GetMinPoint(), (YPoint{60, 100}));
  EXPECT_EQ(needle->GetMaxPoint(), (YPoint{100, 60}));
  EXPECT_EQ(needle->GetColor(), 0xFF000000u);
  EXPECT_EQ(needle->GetLineWidth(), 4);
  EXPECT_EQ(needle->GetDisabledAlpha(), 30);

  // This needle sits at 0,0, so its points come out as written. The min "3" supplies x alone and
  // the max "x" supplies neither number.
  YSkinnedNeedle* set = Make({{"size", "10,10"}, {"center", "1,2"}, {"min", "3"}, {"max", "x"}, {"color", "FF8000"},
                              {"linewidth", "2"}, {"disabledalpha", "64"}});
  EXPECT_EQ(set->GetMinPoint(), (YPoint{3, 0}));  // unscanned fields are 0
  EXPECT_EQ(set->GetMaxPoint(), (YPoint{0, 0}));
  // Six colour digits carry no alpha, and the result is opaque.
  EXPECT_EQ(set->GetColor(), 0xFFFF8000u);
  EXPECT_EQ(set->GetLineWidth(), 2);
  EXPECT_EQ(set->GetDisabledAlpha(), 64);
}

TEST_F(YSkinnedNeedleTest, AMissingRequiredAttributeIsNamed) {
  // A complete set of the four required attributes; each pass of the loop leaves out one, so the
  // message can be tied to that name.
  const Attributes full{{"size", "10,10"}, {"center", "1,1"}, {"min", "0,1"}, {"max", "2,1"}};
  for (const char* missing : {"size", "center", "min", "max"}) {
    Attributes attributes;
    for (const auto& a : full)
      if (std::string(a.first) != missing) attributes.push_back(a);
    YSkinnedNeedle needle(&window.Root(), YString("Needle"), &value);
    try {
      // In the passes without "size", "min" or "max" the element still has a usable center of 1,1.
      // The check after the catch therefore shows that no point is stored before all four
      // attributes have been found.
      needle.ReadLook(Element(attributes));
      ADD_FAILURE() << "no error without " << missing;
    } catch (const YException& e) {
      EXPECT_EQ(e.GetMessage().ToUTF8(), std::string("Could not find required attribute (") + missing + ").");
    }
    EXPECT_EQ(needle.GetCenter(), (YPoint{0, 0})) << missing;  // nothing half-read
  }
}

TEST_F(YSkinnedNeedleTest, TheEndPointFollowsTheBlendedDirectionAtTheMinimumsLength) {
  // The two sides of a 45 degree step of length 40, about 28.28. Halfway between left (60,100) and
  // up (100,60) the blended direction is (-0.5, -0.5); stretched to length 40 it ends at about
  // 71.72, 71.72.
  const double r = 40.0 / std::sqrt(2.0);
  const struct {
    const char* max;
    double v;
    YPointF end;
  } cases[] = {
      {"140,100", 0.5, {100.0, 100.0}},          // opposite directions cancel: the guard keeps the centre
      {"100,60", 0.5, {100.0 - r, 100.0 - r}},   // up and to the left, length 40
      {"100,60", 0.0, {60.0, 100.0}},            // exactly at min
      {"140,60", 1.0, {100.0 + r, 100.0 - r}},   // toward max, at the length of center-to-min
      {"100,20", 1.0, {100.0, 60.0}},            // a longer max is shortened to 40
  };
  for (const auto& c : cases) {
    YSkinnedNeedle* needle = Make({{"size", "200,200"}, {"center", "100,100"}, {"min", "60,100"}, {"max", c.max}});
    // The start must be the centre whatever the value; the end is compared with a small tolerance
    // because its length goes through a square root.
    const YLineRecorder::Line line = PaintAt(*needle, c.v);
    EXPECT_DOUBLE_EQ(line.from.x, 100.0);
    EXPECT_DOUBLE_EQ(line.from.y, 100.0);
    EXPECT_NEAR(line.to.x, c.end.x, 1e-9) << c.max << " at " << c.v;
    EXPECT_NEAR(line.to.y, c.end.y, 1e-9) << c.max << " at " << c.v;
    EXPECT_EQ(line.pen.mode, kDrawAlphaBlend);
    // Deleted at the end of the pass, so that needles of earlier cases do not pile up under the
    // window's root.
    delete needle;
  }
  // Without a value the needle rests at min.
  YSkinnedNeedle unbound(&window.Root(), YString("Needle"), nullptr);
  // The max lies opposite min here, so an end at x 60 can come from min but not from max (140) or
  // from a cancelled direction (100).
  unbound.ReadLook(Element({{"size", "200,200"}, {"center", "100,100"}, {"min", "60,100"}, {"max", "140,100"}}));
  YLineRecorder recorder;
  unbound.Paint(recorder);
  ASSERT_EQ(recorder.lines.size(), 1u);
  EXPECT_DOUBLE_EQ(recorder.lines[0].to.x, 60.0);
}

TEST_F(YSkinnedNeedleTest, WidthAndPointsScaleAndTheDisabledAlphaWeighs) {
  const struct {
    const char* width;
    double scale;
    int32_t pixels;
  } widths[] = {{"1", 0.4, 1}, {"4", 1.5, 6}, {"0", 1.0, 1}, {"3", 0.5, 2}};  // 1.5 rounds to even
  // Width times scale is rounded and then raised to at least one pixel: 1 x 0.4 gives 0 and
  // becomes 1, 4 x 1.5 gives 6, and a width of 0 also becomes 1.
  for (const auto& w : widths) {
    YSkinnedNeedle* needle =
        Make({{"size", "100,100"}, {"center", "50,50"}, {"min", "10,50"}, {"max", "90,50"}, {"linewidth", w.width}});
    // The scale is applied when painting, not to the stored points: at 0.4 the line runs from x 20
    // to x 4 although center and min were read as 50 and 10.
    needle->SetLookScale({w.scale, w.scale});
    const YLineRecorder::Line line = PaintAt(*needle, 0.0);
    EXPECT_EQ(line.pen.width, w.pixels) << w.width << " at " << w.scale;
    EXPECT_DOUBLE_EQ(line.from.x, 50.0 * w.scale);
    EXPECT_DOUBLE_EQ(line.to.x, 10.0 * w.scale);
    delete needle;
  }

  // Extreme numbers of a layout saturate and draw (clipped to the target) without failing.
  YSkinnedNeedle* extreme = Make({{"size", "100,100"}, {"center", "-2147483648,50"}, {"min", "2147483647,50"},
                                  {"max", "90,50"}, {"linewidth", "2000000000"}},
                                 {10, 10});
  // Making the point relative would subtract 10 from the smallest int32_t; the result is held at
  // the limit instead of wrapping round to a large positive number.
  EXPECT_EQ(extreme->GetCenter().x, INT32_MIN);
  // A real bitmap drawer is used here because a recorder would merely store the huge coordinates,
  // without clipping or filling anything.
  YBitmap target(YSize{50, 50});
  YDrawerToYBitmap pixels(target);
  EXPECT_FALSE(extreme->Paint(pixels));

  YSkinnedNeedle* needle = Make({{"size", "100,100"}, {"center", "50,50"}, {"min", "10,50"}, {"max", "90,50"},
                                 {"color", "FF0000FF"}, {"disabledalpha", "30"}});
  // The layout writes red, green, blue, alpha, while the pen's colour has alpha in the top byte:
  // "FF0000FF" is opaque red, 0xFFFF0000.
  EXPECT_EQ(PaintAt(*needle, 0.0).pen.colour, 0xFFFF0000u);
  needle->SetEnabled(false);
  EXPECT_EQ(PaintAt(*needle, 0.0).pen.colour, 0x1EFF0000u);  // (255 + 1) x 30 >> 8 = 30
}

TEST_F(YSkinnedNeedleTest, NeedlesInTheWindow) {
  // Each needle on a setting of its own: at 0 and 0.25 over one centre, at 1, and 0.25 disabled.
  YValueSetting quarter{nullptr, 0.0, 1.0}, full{nullptr, 0.0, 1.0};
  value.SetNormalized(0.0);
  quarter.SetNormalized(0.25);
  full.SetNormalized(1.0);
  // Make binds to the shared value; this variant takes the setting as an argument, so that needles
  // at different values can stand in one picture.
  const auto add = [&](YValueSettingBase* setting, YPoint at, const Attributes& attributes) {
    auto* needle = new YSkinnedNeedle(&window.Root(), YString("Needle"), setting);
    needle->SetPosition(at);
    needle->ReadLook(Element(attributes));
    return needle;
  };
  add(&value, {10, 10}, {{"size", "100,70"}, {"center", "60,70"}, {"min", "20,70"}, {"max", "100,70"},
                         {"color", "202020FF"}, {"linewidth", "3"}});
  add(&quarter, {10, 10}, {{"size", "100,70"}, {"center", "60,70"}, {"min", "20,70"}, {"max", "60,30"},
                           {"color", "C02020FF"}, {"linewidth", "3"}});
  add(&full, {120, 10}, {{"size", "100,70"}, {"center", "170,70"}, {"min", "130,70"}, {"max", "170,30"},
                         {"color", "2040C0FF"}, {"linewidth", "5"}});
  add(&quarter, {120, 85}, {{"size", "100,70"}, {"center", "170,140"}, {"min", "130,140"}, {"max", "210,140"},
                            {"color", "2040C0FF"}, {"linewidth", "5"}})
      ->SetEnabled(false);
  // Layout and Tick come before the pixels are read, so that the needles are in the picture.
  window.Layout();
  window.Tick();
  // The nearest controls begin at 10,10, so this pixel is plain background and serves as the
  // reference for the checks below.
  const uint32_t face = window.Pixel(5, 5);
  // End pixels: the first needle at min (20, 70), the third straight up at (170, 30).
  EXPECT_NE(window.Pixel(22, 70), face);
  // This pixel lies between the two needles over the first centre: the one at 0 runs along row 70,
  // the one at 0.25 ends near 22,57.
  EXPECT_EQ(window.Pixel(22, 60), face);
  EXPECT_NE(window.Pixel(170, 32), face);
  // Six pixels beyond the tip at row 30, so a needle drawn longer than its 40 pixels would show
  // here.
  EXPECT_EQ(window.Pixel(170, 24), face);
  window.ExpectMatchesReference("skinned-needles");
}

}  // namespace
