// The skinned knob: the frame layout ReadLook derives from the element and its strip, the frame,
// fillers, arc, rotation, bars and value text Paint draws for a value, and the drag's end. Strips
// are drawn here with a distinct colour per frame; calls are read from a recording drawer, pixels
// from the test window.
#include "gui/skinned/YSkinnedKnob.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "core/image/YImageEntry.h"
#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YException.h"
#include "core/system/YImageRegistry.h"
#include "gui/drawers/YRecordingDrawer.h"
#include "gui/kit/YControlTestWindow.h"
#include "model/parameters/YSetting.h"
#include "support/YRobotoFontFolder.h"
#include "gui/skinned/YSkinnedTestSupport.h"

namespace {

using Attributes = std::vector<std::pair<const char*, const char*>>;
using drawer_test::Calls;

// Frame k of a test strip: its red channel 10 + 20 k (the low byte).
constexpr YColor FrameColor(int32_t k) {
  // Frame 4 has red 90, so it reads 0xFF5A4080. From frame 13 on the sum passes 255 and wraps (270
  // becomes 14), and a red value first comes back after 64 frames, so every frame of the strips
  // here has its own colour.
  return 0xFF000000u | ((static_cast<uint32_t>(10 + 20 * k) & 0xFFu) << 16) | 0x4080u;
}

// The recording drawer with the arc, rotation and text calls written down too (angles to four
// decimals).
class YKnobRecorder : public drawer_test::YRecordingDrawer {
 public:
  // The bitmap pointer is dropped from the record, so an expected string tells which part of a
  // picture is drawn but not which picture. The two angles are written in the order they are
  // passed, start and end unsorted.
  void StretchBltArc(const YRect& d, const YBitmap*, const YRect& sr, double a, double b, uint8_t alpha,
                     YDrawMode mode) override {
    calls.push_back("Arc " + drawer_test::Text(d) + " <- " + drawer_test::Text(sr) + " " + Angle(a) + " " + Angle(b) +
                    drawer_test::Tail(alpha, mode));
  }
  void RotatedBlt(const YRect& d, const YBitmap*, const YRect& sr, float angle, uint8_t alpha, YDrawMode mode) override {
    calls.push_back("Rotated " + drawer_test::Text(d) + " <- " + drawer_test::Text(sr) + " " + Angle(angle) +
                    drawer_test::Tail(alpha, mode));
  }
  void AlignedTextOut(const YFont*, const YRect& r, const YString& text, uint8_t flags, const YColor& colour,
                      YDrawMode mode) override {
    calls.push_back("Text " + drawer_test::Text(r) + " '" + text.ToUTF8() + "' f" + std::to_string(flags) +
                    drawer_test::Tail(colour, mode));
  }
  // Fixed decimals make the text comparable without a tolerance, and a negative zero keeps its
  // sign: a negative span times value 0 prints "-0.0000", which the needle test expects. It is
  // static and public so that tests can build expected strings with the same rounding.
  static std::string Angle(double a) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.4f", a);
    return buffer;
  }
};

// All knobs of a test are built on the one value, so moving it for one moves it for the others.
// The window is declared last and therefore destroyed first, while the registry, layout and value
// that its knobs were given still exist.
class YSkinnedKnobTest : public ::testing::Test {
 protected:
  // The reference is the point arcs and highlight bars start from. Zero is the common start, and
  // the arc test moves it to 0.5 for itself.
  YSkinnedKnobTest() { value.SetReferenceFraction(0.0); }
  // A width x height strip of frames frames (each its FrameColor), registered under name.
  void Strip(const char* name, int32_t width, int32_t height, int32_t frames) {
    // Integer division: 600 rows in 10 frames give 60 each, and row 245 falls in frame 4. Rows
    // left over by an uneven division go to the last frame through the std::min below. frames must
    // not exceed height, or rows would be 0 and the division by it undefined.
    const int32_t rows = height / frames;
    skinned_test::AddPicture(registry, name, width, height,
                             [&](int32_t, int32_t y) { return FrameColor(std::min(y / rows, frames - 1)); });
  }
  // Each call appends a new element to the shared layout, so reading a second look into the same
  // knob starts from fresh attributes and not from the earlier ones.
  YXMLItem& Element(const Attributes& attributes) {
    return skinned_test::AppendElement(layout, attributes);
  }
  YSkinnedKnob* Make(const Attributes& attributes, YPoint at = {0, 0}) {
    // The knob goes under the window's root. Tests that loop over cases delete it themselves, the
    // others leave it there for the rest of the test.
    auto* knob = new YSkinnedKnob(&window.Root(), YString("Knob"), &value);
    knob->ReadLook(Element(attributes), &registry);
    knob->SetPosition(at);
    return knob;
  }
  // What one paint of knob at position v draws.
  Calls PaintAt(YSkinnedKnob& knob, double v) {
    // This changes the shared value and leaves it changed. Paint is then called directly, without
    // layout or window, so the recorded rectangles are relative to the control: a knob placed at
    // (20, 20) still records 0,0,59,59.
    value.SetNormalized(v);
    YKnobRecorder recorder;
    knob.Paint(recorder);
    return recorder.calls;
  }
  std::string ReadError(const Attributes& attributes) {
    // The knob lives on the stack because ReadLook may throw halfway, and this way none stays
    // under the window's root. When nothing is thrown the result is "no error".
    YSkinnedKnob knob(&window.Root(), YString("Knob"), &value);
    return skinned_test::ReadErrorOf([&] { knob.ReadLook(Element(attributes), &registry); });
  }

  YImageRegistry registry;
  YXMLItem layout{YString("layout")};
  YValueSetting value{nullptr, 0.0, 1.0};
  gui_kit::YControlTestWindow window{{240, 160}};
};

// Given neither count nor height, frames are taken as squares of the strip's width: 600 / 60 = 10
// for Dial. Either attribute overrides that and clears the from-variant flag, and values of zero
// or less end as a single frame. With an image, "size" sets only the width; without one, as in the
// last case, it also gives the frame height. Both ";" and "," separate the two numbers.
TEST_F(YSkinnedKnobTest, ReadLookLaysTheFramesOut) {
  Strip("Dial", 60, 600, 10);
  Strip("Needle", 100, 100, 1);
  const struct {
    Attributes attributes;
    int32_t count;
    int32_t frameHeight;
    YSize size;
    bool fromVariant;
  } cases[] = {
      {{{"image", "Dial"}}, 10, 60, {60, 60}, true},  // square frames
      {{{"image", "Dial"}, {"height", "60"}}, 10, 60, {60, 60}, false},
      {{{"image", "Dial"}, {"count", "7"}}, 7, 85, {60, 85}, false},  // 600 / 7, no check
      {{{"image", "Dial"}, {"count", "-3"}}, 1, 600, {60, 600}, false},
      {{{"image", "Dial"}, {"height", "0"}}, 1, 600, {60, 600}, false},  // one frame: the whole strip
      {{{"image", "Dial"}, {"height", "-5"}}, 1, 600, {60, 600}, false},
      {{{"image", "Dial"}, {"size", "80;30"}}, 10, 60, {80, 60}, true},  // the frame height stays
      {{{"imagerotated", "Needle"}}, 1, 100, {100, 100}, true},
      {{{"unitsinside", "1"}, {"size", "80,30"}}, 2, 30, {80, 30}, false},
  };
  for (const auto& c : cases) {
    YSkinnedKnob* knob = Make(c.attributes);
    // The first and last attributes are enough to tell the cases apart in a failure message.
    const std::string label = std::string(c.attributes[0].first) + " " + c.attributes.back().first + "=" +
                              c.attributes.back().second;
    EXPECT_EQ(knob->GetFrameCount(), c.count) << label;
    EXPECT_EQ(knob->GetFrameHeight(), c.frameHeight) << label;
    EXPECT_EQ(knob->GetSize(), c.size) << label;
    EXPECT_EQ(knob->HasFramesFromVariant(), c.fromVariant) << label;
    delete knob;
  }
}

// 600 leaves 24 over when divided by 64, so an explicit height is refused, while 60 divides evenly
// and passes. An unknown picture name ends in the same message as having no image at all, since
// neither gives a height.
TEST_F(YSkinnedKnobTest, ReadLookFailures) {
  Strip("Dial", 60, 600, 10);
  EXPECT_EQ(ReadError({{"image", "Dial"}, {"height", "64"}}),
            "Incorrect image size 60,600 not vertically divisible by ImageHeight 64.");
  EXPECT_EQ(ReadError({{"image", "Missing"}}), "Height not available.");
  EXPECT_EQ(ReadError({{"unitsinside", "1"}}), "Height not available.");
  EXPECT_EQ(ReadError({{"image", "Dial"}, {"height", "60"}}), "no error");
}

TEST_F(YSkinnedKnobTest, ReadLookAttributes) {
  Strip("Dial", 60, 600, 10);
  YSkinnedKnob* plain = Make({{"image", "Dial"}});
  // The attribute is in degrees and the getter in radians; 40 degrees is the default.
  EXPECT_NEAR(plain->GetBaseAngle(), 40.0 * std::numbers::pi / 180.0, 1e-12);
  EXPECT_EQ(plain->GetDragFlags() & YDragControl::kHorizontalDrag, 0);
  EXPECT_EQ(plain->GetCorner(), (YPoint{0, 0}));
  // The drag attribute is the inverse of the flag: "0" for vertical sets the horizontal bit. A
  // corner given as one number leaves y at 0.
  YSkinnedKnob* set = Make({{"image", "Dial"}, {"baseangle", "90"}, {"verticaldragging", "0"}, {"corner", "5"}});
  EXPECT_NEAR(set->GetBaseAngle(), std::numbers::pi / 2.0, 1e-12);
  EXPECT_NE(set->GetDragFlags() & YDragControl::kHorizontalDrag, 0);
  EXPECT_EQ(set->GetCorner(), (YPoint{5, 0}));
  // The bit is set by hand first, so the last check can pass only if ReadLook clears it and not
  // because it was never set.
  set->SetDragFlags(set->GetDragFlags() | YDragControl::kHorizontalDrag);
  set->ReadLook(Element({{"image", "Dial"}, {"verticaldragging", "1"}}), &registry);
  EXPECT_EQ(set->GetDragFlags() & YDragControl::kHorizontalDrag, 0);
}

// The frame is v x (count - 1), rounded: 0.5 x 9 = 4.5 goes to the even 4, where rounding halves
// up would give 5, and 0.55 x 9 = 4.95 gives 5.
TEST_F(YSkinnedKnobTest, TheValuePicksTheNearestFrameTiesToEven) {
  Strip("Dial", 60, 600, 10);
  YSkinnedKnob* knob = Make({{"image", "Dial"}}, {20, 20});
  const struct {
    double v;
    int32_t frame;
  } cases[] = {{0.0, 0}, {0.5, 4}, {0.55, 5}, {1.0, 9}};
  window.Layout();
  for (const auto& c : cases) {
    value.SetNormalized(c.v);
    // The value is moved behind the window's back, so the repaint is asked for explicitly before
    // Tick. The pixels read are the centre and two opposite corners of the 60 x 60 knob at (20,
    // 20), which shows that one frame fills it entirely.
    knob->Invalidate();
    window.Tick();
    EXPECT_EQ(window.Pixel(50, 50), FrameColor(c.frame)) << c.v;
    EXPECT_EQ(window.Pixel(20, 20), FrameColor(c.frame)) << c.v;
    EXPECT_EQ(window.Pixel(79, 79), FrameColor(c.frame)) << c.v;
  }
  // Source row 240 is 4 x 60, the top of frame 4.
  EXPECT_EQ(PaintAt(*knob, 0.5), (Calls{"BitBlt 0,0,59,59 <- 0,240 a255 m1"}));
}

// 0.6 x 4 = 2.4, so frame 2 is drawn in full and frame 3 over it with the fraction 0.4 as its
// alpha.
TEST_F(YSkinnedKnobTest, BlendCrossFadesNeighbouringFrames) {
  Strip("Dial", 60, 300, 5);
  YSkinnedKnob* knob = Make({{"image", "Dial"}, {"blend", "1"}});
  EXPECT_EQ(PaintAt(*knob, 0.6),
            (Calls{"BitBlt 0,0,59,59 <- 0,120 a255 m1", "BitBlt 0,0,59,59 <- 0,180 a102 m1"}));  // round(0.4 x 255)
  // At the end of the range the pair stays at frames 3 and 4 with the upper one opaque. Starting
  // from frame 4 would need a sixth frame that the strip does not have.
  EXPECT_EQ(PaintAt(*knob, 1.0),
            (Calls{"BitBlt 0,0,59,59 <- 0,180 a255 m1", "BitBlt 0,0,59,59 <- 0,240 a255 m1"}));
  YSkinnedKnob* faded = Make({{"image", "Dial"}, {"blend", "1"}, {"bitmapalpha", "128"}});
  // 255 x 129 >> 8 = 128 under, then (129 x ((102 x 256) >> 8)) >> 8 = 51 over.
  EXPECT_EQ(PaintAt(*faded, 0.6), (Calls{"BitBlt 0,0,59,59 <- 0,120 a128 m1", "BitBlt 0,0,59,59 <- 0,180 a51 m1"}));
}

TEST_F(YSkinnedKnobTest, DisabledListsAndOpacity) {
  Strip("Dial", 60, 120, 2);
  Strip("DialOff", 60, 120, 2);
  Strip("Needle", 60, 60, 1);
  // The knob without a disabled picture shows its normal strip at disabledalpha. The other has its
  // own disabled strip; as the record does not name bitmaps, the use of that strip shows only in
  // the alpha staying 255.
  YSkinnedKnob* fading = Make({{"image", "Dial"}, {"count", "2"}, {"disabledalpha", "100"}});
  YSkinnedKnob* own = Make({{"image", "Dial"}, {"count", "2"}, {"imagedisabled", "DialOff"},
                            {"imagerotated", "Needle"}});
  fading->SetEnabled(false);
  own->SetEnabled(false);
  EXPECT_EQ(PaintAt(*fading, 1.0), (Calls{"BitBlt 0,0,59,59 <- 0,60 a100 m1"}));
  // The strip from its disabled list at full opacity, the needle (no disabled form) at the default 30.
  EXPECT_EQ(PaintAt(*own, 0.0), (Calls{"BitBlt 0,0,59,59 <- 0,0 a255 m1", "Rotated 0,0,59,59 <- 0,0,59,59 -0.0000 a30 m1"}));
  own->SetEnabled(true);
  // The needle turns by (2 x 40 degrees - 2 pi) x v; of two frames 0.5 still shows the first.
  EXPECT_EQ(PaintAt(*own, 0.5), (Calls{"BitBlt 0,0,59,59 <- 0,0 a255 m1", "Rotated 0,0,59,59 <- 0,0,59,59 -2.4435 a255 m1"}));
  EXPECT_EQ(PaintAt(*own, 1.0), (Calls{"BitBlt 0,0,59,59 <- 0,60 a255 m1", "Rotated 0,0,59,59 <- 0,0,59,59 -4.8869 a255 m1"}));
}

TEST_F(YSkinnedKnobTest, FillersRevealPartOfTheStrip) {
  Strip("Meter", 20, 1000, 25);
  Strip("Bar", 20, 100, 1);
  // With a filler, count no longer means frames but steps: the whole 1000-row strip becomes one
  // frame and 25 steps of 40 rows give 26 positions, from 1000 at value 0 down to 0 at value 1.
  YSkinnedKnob* meter = Make({{"image", "Meter"}, {"count", "25"}, {"autofillery", "1"}});
  std::vector<int32_t> positions;
  for (int32_t i = 25; i >= 0; --i) positions.push_back(40 * i);
  EXPECT_EQ(meter->GetFillerY(), positions);
  EXPECT_EQ(meter->GetFrameCount(), 1);
  EXPECT_EQ(meter->GetSize(), (YSize{20, 1000}));
  EXPECT_EQ(PaintAt(*meter, 0.0), Calls{});  // the reveal starts below the control
  // The clip must be set before the blit and opened again after it, otherwise later drawing would
  // be cut to the filler's rectangle. The picture itself is always drawn whole.
  EXPECT_EQ(PaintAt(*meter, 1.0),
            (Calls{"SetClip 0,0,19,999", "BitBlt 0,0,19,999 <- 0,0 a255 m1", "SetClip -1000000,-1000000,1000000,1000000"}));
  EXPECT_EQ(PaintAt(*meter, 0.5)[0], "SetClip 0,520,19,999");  // index round(12.5) = 12: 40 x 13
  // The look scale applies to the filler position only, 520 x 0.5 = 260; the clip's lower edge
  // stays at 999 because the control keeps its size.
  meter->SetLookScale({1.0, 0.5});
  EXPECT_EQ(PaintAt(*meter, 0.5)[0], "SetClip 0,260,19,999");

  const struct {
    Attributes attributes;
    double v;
    const char* clip;
  } cases[] = {
      {{{"image", "Bar"}, {"autofillery", "2"}}, 0.25, "SetClip 0,74,19,99"},  // round(99 x 0.75)
      {{{"image", "Bar"}, {"autofillery", "2"}}, 0.7, "SetClip 0,30,19,99"},
      {{{"image", "Bar"}, {"autofillery", "2"}, {"fillerinverted", "1"}}, 0.25, "SetClip 0,0,19,74"},
      {{{"image", "Bar"}, {"count", "4"}, {"autofillery", "1"}}, 0.25, "SetClip 0,75,19,99"},
      {{{"image", "Bar"}, {"count", "4"}, {"autofillery", "1"}, {"fillerinverted", "1"}}, 0.25, "SetClip 0,0,19,75"},
      {{{"image", "Bar"}, {"fillery", "90,-5,x,10"}}, 2.0 / 3.0, "SetClip 0,0,19,99"},   // "x" reads 0
      {{{"image", "Bar"}, {"count", "4"}, {"autofillerx", "1"}}, 0.5, "SetClip 0,0,10,99"},  // 0, 5, 10, 15, 20
      {{{"image", "Bar"}, {"fillerx", "4,12"}, {"fillerinverted", "1"}}, 1.0, "SetClip 12,0,19,99"},
  };
  // Vertically the clip runs from the position to the bottom, and inverted from the top to the
  // position. Horizontally it runs from the left edge to the position, and inverted from there to
  // the right. In the list case 2/3 x 3 picks index 2, the "x" read as 0, which reveals
  // everything.
  for (const auto& c : cases) {
    YSkinnedKnob* knob = Make(c.attributes);
    EXPECT_EQ(knob->GetFrameCount(), 1);
    const Calls calls = PaintAt(*knob, c.v);
    // The assertion stops the test before calls[0] would index an empty list.
    ASSERT_FALSE(calls.empty()) << c.clip;
    EXPECT_EQ(calls[0], c.clip) << c.attributes.back().first << " " << c.v;
    delete knob;
  }
}

TEST_F(YSkinnedKnobTest, ArcsAndHighlightBars) {
  Strip("Ring", 60, 60, 1);
  Strip("Wide", 60, 10, 1);
  Strip("Tall", 10, 60, 1);
  // The dial spans 280 degrees, from 40 to 320. With the reference at 0.5 the arc starts at 180
  // degrees, and value 0.25 ends it at 110.
  const double base = 40.0 * std::numbers::pi / 180.0, span = 2.0 * std::numbers::pi - 2.0 * base;
  const auto angle = [](double a) { return YKnobRecorder::Angle(a); };
  YSkinnedKnob* arc = Make({{"imagearc", "Ring"}});
  EXPECT_EQ(arc->GetFrameCount(), 1);
  value.SetReferenceFraction(0.5);
  EXPECT_EQ(PaintAt(*arc, 0.25),
            (Calls{"Arc 0,0,59,59 <- 0,0,59,59 " + angle(span * 0.5 + base) + " " + angle(span * 0.25 + base) + " a255 m1"}));
  YSkinnedKnob* always = Make({{"imagearc", "Ring"}, {"alwaysshowarc", "1"}});
  // d is 1.5 degrees. When value and reference meet, alwaysshowarc still draws a sliver from 178.5
  // to 181.5 degrees instead of an empty arc.
  const double d = (std::numbers::pi / 2.0) / 60.0;
  EXPECT_EQ(PaintAt(*always, 0.5), (Calls{"Arc 0,0,59,59 <- 0,0,59,59 " + angle(span * 0.5 + base - d) + " " +
                                          angle(span * 0.5 + base + d) + " a255 m1"}));

  YSkinnedKnob* wide = Make({{"imagehighlight", "Wide"}});
  // The count of 1 fixes the 10 x 60 picture as a single frame, so the bar can run over its full
  // height.
  YSkinnedKnob* tall = Make({{"imagehighlight", "Tall"}, {"count", "1"}});
  EXPECT_EQ(PaintAt(*wide, 0.5), Calls{});  // origin and value meet: no bar
  // Source and destination rectangles are equal, so the bar uncovers part of the picture without
  // stretching it. It lies between the reference and the value whichever is larger, with the
  // smaller one on the left.
  EXPECT_EQ(PaintAt(*wide, 0.8), (Calls{"BitBlt 30,0,47,9 <- 30,0 a255 m1"}));
  EXPECT_EQ(PaintAt(*wide, 0.2), (Calls{"BitBlt 12,0,30,9 <- 12,0 a255 m1"}));
  // Upward: from the origin's row (half way) to the value's.
  EXPECT_EQ(PaintAt(*tall, 1.0), (Calls{"BitBlt 0,0,9,29 <- 0,0 a255 m1"}));
}

TEST_F(YSkinnedKnobTest, WithoutImagesOrTextItPaintsAsTheDragControl) {
  YSkinnedKnob* knob = Make({{"size", "30,20"}}, {10, 10});
  EXPECT_EQ(knob->GetSize(), (YSize{30, 20}));
  // The count is compared with an earlier reading, since the style's counter may already hold
  // paints. A rise shows that the base control's frame was drawn.
  const int32_t before = window.Style().GetFramePaintCount(knob->GetControlType());
  window.Layout();
  window.Tick();
  EXPECT_GT(window.Style().GetFramePaintCount(knob->GetControlType()), before);
  EXPECT_EQ(window.Pixel(11, 11), gui_kit::YKitStyle::kColorFace);
}

// The value text inside needs a face: the data folders of the test with Roboto in their font folder
// (made after the window's, so these are the ones looked in).
class YSkinnedKnobTextTest : public YSkinnedKnobTest {
 protected:

 private:
  // A member of the derived fixture is built after every base member, the window included,
  // whatever the order of lines in either class.
  test_support::YRobotoFontFolder fonts_;
};

TEST_F(YSkinnedKnobTextTest, TheValueTextShowsWhileItOrItsLeaderDrags) {
  // Colours are written RRGGBBAA in the attributes and recorded as AARRGGBB, so FF000080 comes
  // back as 80FF0000. The 4,2 border shrinks the 60 x 60 frame to 4,2,55,57.
  Strip("Dial", 60, 600, 10);
  const Attributes look{{"image", "Dial"},
                        {"unitsinside", "1"},
                        {"unitsinsidewhendragging", "1"},
                        {"unitsinsidecolor", "FF000080"},
                        {"unitsinsidebgcolor", "00000040"},
                        {"unitsinsideborder", "4,2"},
                        {"fontheight", "12"}};
  YSkinnedKnob* leader = Make(look, {0, 0});
  YSkinnedKnob* follower = Make(look, {100, 0});
  follower->Follow(leader);
  EXPECT_EQ(leader->GetLinkedNext(), follower);
  window.Layout();
  window.Tick();
  const Calls idle = PaintAt(*follower, 0.5);
  EXPECT_EQ(idle, (Calls{"BitBlt 0,0,59,59 <- 0,240 a255 m1"}));

  // The press lands in the middle of the leader only, as the follower starts at x 100. The
  // follower's text therefore appears through the link.
  window.Press(30, 30);
  ASSERT_TRUE(leader->IsDragging());
  const std::string text = "'" + value.GetText().ToUTF8() + "'";
  const Calls box{"FillRectangle 4,2,55,57 40000000 m1", "Text 4,2,55,57 " + text + " f9 80FF0000 m1"};
  // Painting here skips PaintAt, which would set the value in the middle of the drag and could
  // leave it different from the text read above.
  for (YSkinnedKnob* knob : {leader, follower}) {
    YKnobRecorder recorder;
    knob->Paint(recorder);
    ASSERT_EQ(recorder.calls.size(), 3u);
    EXPECT_EQ(recorder.calls[1], box[0]);
    EXPECT_EQ(recorder.calls[2], box[1]);
  }
  // This paint uses up any pending invalidation, so the invalid root found after the release comes
  // from the end of the drag.
  window.Tick();
  window.Release(30, 30);
  EXPECT_FALSE(leader->IsDragging());
  EXPECT_TRUE(window.Root().IsInvalid());  // the whole window repaints when the drag ends
  EXPECT_EQ(PaintAt(*follower, 0.5), idle);

  // Shown always, faded while not dragged, and by the disabled alpha when disabled.
  YSkinnedKnob* always = Make({{"image", "Dial"}, {"unitsinside", "1"}, {"unitsinsidedepthwhennotdragging", "127"},
                               {"disabledalpha", "64"}});
  always->SetEnabled(false);
  const Calls calls = PaintAt(*always, 0.0);
  // Text alpha (256 x 127) >> 8 = 127, then (128 x 64) >> 8 = 32; no box for a transparent colour.
  EXPECT_EQ(calls, (Calls{"BitBlt 0,0,59,59 <- 0,0 a64 m1", "Text 0,0,59,59 '0.0000' f9 20FFFFFF m1"}));
  // Deleting the follower first must also take it out of the chain, or the leader would keep a
  // pointer to a dead knob.
  delete follower;
  EXPECT_EQ(leader->GetLinkedNext(), nullptr);
}

}  // namespace
