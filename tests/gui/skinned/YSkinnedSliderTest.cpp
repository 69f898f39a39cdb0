// The skinned slider: the natural size and orientation ReadLook derives from the element and its
// images, the thumb's straight and path geometry, and what Paint draws: track, fill, lit track
// through the clip, shadow and thumb (placed or rounded), disabled forms. Images are solid blocks
// drawn here; calls are read from a recording drawer, pixels from the test window.
#include "gui/skinned/YSkinnedSlider.h"

#include <gtest/gtest.h>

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
#include "gui/skinned/YSkinnedTestSupport.h"

namespace {

using Attributes = std::vector<std::pair<const char*, const char*>>;
using drawer_test::Calls;

// The colours differ clearly from one another, so a pixel of the window tells which picture it
// came from.
constexpr YColor kThumb = 0xFFE0E0E0u;
constexpr YColor kShadow = 0xFF000000u;
constexpr YColor kTrack = 0xFF303848u;
constexpr YColor kLit = 0xFF30C060u;
constexpr YColor kThumbOff = 0xFF806040u;

// Sliders made without a setting of their own follow the shared value, which runs from 0 to 1. As
// members die in reverse order, the window goes before the value, layout and registry.
class YSkinnedSliderTest : public ::testing::Test {
 protected:
  // Puts the origin of the fill at the minimum, so that by default fill and lit track grow from
  // the bottom. Tests that need another origin set it themselves.
  YSkinnedSliderTest() { value.SetReferenceFraction(0.0); }
  // A width x height block of colour with a one-pixel outline of edge, registered under name.
  void Image(const char* name, int32_t width, int32_t height, YColor colour, YColor edge) {
    skinned_test::AddPicture(registry, name, width, height, [&](int32_t x, int32_t y) {
      return x == 0 || y == 0 || x == width - 1 || y == height - 1 ? edge : colour;
    });
  }
  // Has to run before a look that names one of these pictures is read. The tracks are 40 wide
  // where several sliders are 30, so the recorded source and target rectangles differ and cannot
  // be mixed up.
  void Images() {
    Image("Thumb", 30, 20, kThumb, 0xFF101010u);
    Image("ThumbOff", 30, 20, kThumbOff, kThumbOff);
    Image("Shadow", 30, 20, kShadow, kShadow);
    Image("Track", 40, 300, kTrack, 0xFF8090A0u);
    Image("Lit", 40, 300, kLit, 0xFF80F0A0u);
    Image("Square", 20, 20, kThumb, kThumb);
  }
  YXMLItem& Element(const Attributes& attributes) {
    return skinned_test::AppendElement(layout, attributes);
  }
  // A null bound stands for the shared value, so a slider with no setting at all cannot be made
  // here; the test that needs one constructs it directly.
  YSkinnedSlider* Make(const Attributes& attributes, YPoint at = {0, 0}, YValueSettingBase* bound = nullptr) {
    auto* slider = new YSkinnedSlider(&window.Root(), YString("Slider"), bound != nullptr ? bound : &value);
    slider->ReadLook(Element(attributes), &registry);
    slider->SetPosition(at);
    return slider;
  }
  Calls PaintAt(YSkinnedSlider& slider, double v) {
    // Sets the shared value, so this must be given sliders that are bound to it; one with its own
    // setting would paint at that setting's value.
    value.SetNormalized(v);
    drawer_test::YRecordingDrawer recorder;
    slider.Paint(recorder);
    return recorder.calls;
  }
  static std::string Text(const YRectF& r) {
    char buffer[96];
    // Two decimals keep halves visible, such as 47.50, while hiding tiny floating-point
    // differences.
    std::snprintf(buffer, sizeof buffer, "%.2f,%.2f,%.2f,%.2f", r.left, r.top, r.right, r.bottom);
    return buffer;
  }
  std::string ReadError(const Attributes& attributes) {
    YSkinnedSlider slider(&window.Root(), YString("Slider"), &value);
    // The helper runs the reading and returns the message of its failure, or "no error" when it
    // succeeds.
    return skinned_test::ReadErrorOf([&] { slider.ReadLook(Element(attributes), &registry); });
  }

  YImageRegistry registry;
  YXMLItem layout{YString("layout")};
  YValueSetting value{nullptr, 0.0, 1.0};
  gui_kit::YControlTestWindow window{{320, 240}};
};

TEST_F(YSkinnedSliderTest, ReadLookSizeAndOrientation) {
  Images();
  // Without a "size" the thumb or track picture supplies what is missing: a thumb 30 wide with
  // "height" 900 gives 30 x 900, and a track gives its own 40 x 300. With "size" alone the longer
  // side sets the direction, and "vertical" overrides that. A path needs both "size" and "pos0".
  const struct {
    Attributes attributes;
    YSize size;
    bool vertical;
    bool path;
  } cases[] = {
      {{{"image", "Thumb"}, {"height", "900"}}, {30, 900}, true, false},  // the product's fader
      {{{"size", "40,200"}}, {40, 200}, true, false},
      {{{"size", "200;40"}}, {200, 40}, false, false},
      {{{"size", "40,200"}, {"vertical", "0"}}, {40, 200}, false, false},
      {{{"size", "200,40"}, {"vertical", "1"}}, {200, 40}, true, false},
      {{{"image", "Thumb"}, {"vertical", "0"}}, {0, 20}, false, false},  // no "width": nothing to paint
      {{{"image", "Thumb"}, {"vertical", "0"}, {"width", "120px"}}, {120, 20}, false, false},
      {{{"image", "Thumb"}, {"imagebg", "Track"}}, {40, 300}, true, false},  // the track's size
      {{{"image", "Thumb"}, {"height", "900"}, {"pos0", "10,100"}}, {30, 900}, true, false},  // no "size": no path
      {{{"image", "Square"}, {"size", "100,120"}, {"pos0", "10,100"}}, {100, 120}, true, true},
  };
  for (const auto& c : cases) {
    YSkinnedSlider* slider = Make(c.attributes);
    // The first attribute and the last one are enough to tell a failing row from the others.
    const std::string label = std::string(c.attributes[0].first) + " " + c.attributes.back().first + "=" +
                              c.attributes.back().second;
    EXPECT_EQ(slider->GetSize(), c.size) << label;
    EXPECT_EQ(slider->IsVertical(), c.vertical) << label;
    EXPECT_EQ(slider->UsesPath(), c.path) << label;
    delete slider;
  }
  YSkinnedSlider* flat = Make({{"image", "Thumb"}, {"vertical", "0"}});
  // The width is 0, so Paint must return without a single drawing call.
  EXPECT_EQ(PaintAt(*flat, 0.5), Calls{});

  // Defaults, and the track's geometry read only with a track.
  YSkinnedSlider* plain = Make({{"size", "40,200"}, {"border", "7"}, {"start", "3"}, {"bgcorner", "4,4"}});
  EXPECT_EQ(plain->GetBorder(), 0);
  EXPECT_EQ(plain->GetStart(), 0);
  EXPECT_EQ(plain->GetBgCorner(), (YPoint{0, 0}));
  EXPECT_EQ(plain->GetDisabledAlpha(), 30);
  EXPECT_EQ(plain->GetShadowAlpha(), 128);
  EXPECT_TRUE(plain->IsSubpixel());
  // A lit track without a plain one already counts as a track, and the same three attributes now
  // take effect.
  YSkinnedSlider* tracked = Make({{"size", "40,200"}, {"imagehighlight", "Lit"}, {"border", "7"}, {"start", "3"},
                                  {"bgcorner", "4;4"}, {"highlightalpha", "100"}, {"color", "FF0000"}});
  EXPECT_EQ(tracked->GetBorder(), 7);
  EXPECT_EQ(tracked->GetStart(), 3);
  EXPECT_EQ(tracked->GetBgCorner(), (YPoint{4, 4}));
  EXPECT_EQ(tracked->GetHighlightAlpha(), 100);
  EXPECT_EQ(tracked->GetColor(), 0xFFFF0000u);
}

TEST_F(YSkinnedSliderTest, ReadLookFailures) {
  Images();
  // For an upright slider the thumb supplies the width but not the travel, so the height has to be
  // stated.
  EXPECT_EQ(ReadError({{"image", "Thumb"}}), "Could not find required attribute (height).");
  EXPECT_EQ(ReadError({{"vertical", "1"}}), "Slider requires size if there are no images.");
  // A name the registry does not know counts as no image, so the message is about the size, even
  // though "height" is there.
  EXPECT_EQ(ReadError({{"image", "Missing"}, {"height", "900"}}), "Slider requires size if there are no images.");
  // A horizontal slider without "width" is accepted and merely gets the width 0, as the size table
  // shows.
  EXPECT_EQ(ReadError({{"image", "Thumb"}, {"vertical", "0"}}), "no error");
}

TEST_F(YSkinnedSliderTest, TheThumbTravelsStraightOrAlongThePath) {
  Images();
  // The thumb is 20 high, so its top travels over 900 - 20 = 880 pixels, downward as the value
  // falls. Right and bottom are the last pixels covered, hence 29 and 899.
  YSkinnedSlider* fader = Make({{"image", "Thumb"}, {"height", "900"}});
  value.SetNormalized(0.0);
  EXPECT_EQ(Text(fader->GetThumbRect()), "0.00,880.00,29.00,899.00");  // at the bottom
  value.SetNormalized(1.0);
  EXPECT_EQ(Text(fader->GetThumbRect()), "0.00,0.00,29.00,19.00");  // at the top

  Image("Wide", 20, 40, kThumb, kThumb);
  Image("Bar", 200, 40, kTrack, kTrack);
  // The control takes 200 x 40 from the bar, and the thumb is fitted to that height. The border
  // keeps it 5 pixels away from both ends.
  YSkinnedSlider* across = Make({{"image", "Wide"}, {"imagebg", "Bar"}, {"vertical", "0"}, {"border", "5"}});
  value.SetNormalized(0.25);
  // d = 40 x 20 / 40 = 20; left = 5 + 0.25 x (200 - 20 - 10).
  EXPECT_EQ(Text(across->GetThumbRect()), "47.50,0.00,66.50,39.00");
  // The scale widens the border but not the control, which is still 200 wide: left = 10 + 0.25 x
  // (200 - 20 - 20) = 50.
  across->SetLookScale({2.0, 1.0});
  EXPECT_EQ(Text(across->GetThumbRect()), "50.00,0.00,69.00,39.00");  // the border at scale: 10

  // The three points are centres of the thumb, joined by two straight legs that each take half of
  // the value range. At 0.25 the centre is midway between 10,100 and 50,50, at 30,75, and the
  // rectangle reaches 10 to each side.
  YSkinnedSlider* path = Make({{"image", "Square"}, {"size", "100,120"}, {"pos0", "10,100"}, {"pos1", "50,50"},
                               {"pos2", "90,100"}});
  EXPECT_EQ(path->GetThumbHalfSize().x, 10.0);
  const struct {
    double v;
    const char* rect;
  } cases[] = {{0.0, "0.00,90.00,20.00,110.00"},
               {0.25, "20.00,65.00,40.00,85.00"},
               {0.5, "40.00,40.00,60.00,60.00"},
               {0.75, "60.00,65.00,80.00,85.00"},
               {1.0, "80.00,90.00,100.00,110.00"}};
  for (const auto& c : cases) {
    value.SetNormalized(c.v);
    EXPECT_EQ(Text(path->GetThumbRect()), c.rect) << c.v;
  }
  // Points and half size are both scaled, each axis by its own factor: the centre 10,100 becomes
  // 20,50 and the half size 20 x 5, so the top is 50 - 5 = 45.
  path->SetLookScale({2.0, 0.5});
  value.SetNormalized(0.0);
  EXPECT_EQ(Text(path->GetThumbRect()), "0.00,45.00,40.00,55.00");
  // Points that are not given stay at 0,0, so the path ends in the control's corner and the thumb
  // reaches out of it by its half size.
  YSkinnedSlider* open = Make({{"image", "Square"}, {"size", "100,120"}, {"pos0", "10,100"}});  // pos1, pos2 (0, 0)
  value.SetNormalized(1.0);
  EXPECT_EQ(Text(open->GetThumbRect()), "-10.00,-10.00,10.00,10.00");
}

TEST_F(YSkinnedSliderTest, PaintDrawsTrackFillLitTrackShadowAndThumb) {
  Images();
  // Each layer has its own picture, colour or alpha, so that it can be recognised in the list of
  // calls. The fill "FF000080" is half-transparent red, and "0000FF" without alpha is opaque blue.
  const Attributes look{{"image", "Thumb"},        {"imageshadow", "Shadow"}, {"imagebg", "Track"},
                        {"imagehighlight", "Lit"}, {"size", "30,300"},        {"color", "FF000080"},
                        {"colorbg", "0000FF"},     {"shadowalpha", "100"}};
  // The lit track is drawn at the full size of the plain one and cut by the clip, so the two
  // pictures stay aligned at any value. The clip must be opened again before the shadow and thumb,
  // or their part above row 149 would be lost.
  YSkinnedSlider* slider = Make(look);
  // v 0.5 over origin 0: the fill and the lit track from the bottom to the middle (299 - round(149.5),
  // ties to even); the thumb's height at the control's width is 30 x 20 / 30 = 20.
  EXPECT_EQ(PaintAt(*slider, 0.5),
            (Calls{"FillRectangle 0,0,29,299 FF0000FF m1", "StretchBlt 0,0,29,299 <- 0,0,39,299 a255 m1",
                   "FillRectangle 0,149,29,299 80FF0000 m1", "SetClip 0,149,29,299",
                   "StretchBlt 0,0,29,299 <- 0,0,39,299 a255 m1", "SetClip -1000000,-1000000,1000000,1000000",
                   "StretchBltF 0.00,140.00,29.00,159.00 <- 0,0,29,19 a100 m1",
                   "StretchBltF 0.00,140.00,29.00,159.00 <- 0,0,29,19 a255 m1"}));
  // Value on its origin: no lit track, the fill one pixel thick.
  value.SetReferenceFraction(0.5);
  // With an empty span the three calls of the lit track (clip, picture, clip opened again)
  // disappear, and 8 calls become 5.
  const Calls still = PaintAt(*slider, 0.5);
  ASSERT_EQ(still.size(), 5u);
  EXPECT_EQ(still[2], "FillRectangle 0,149,29,149 80FF0000 m1");
  // The call right after the fill is already a placed picture, the shadow, with no clip in
  // between.
  EXPECT_EQ(still[3].rfind("StretchBltF", 0), 0u);

  // No bound value: the fill from the minimum to the middle, the thumb at the minimum.
  auto* unbound = new YSkinnedSlider(&window.Root(), YString("Unbound"), nullptr);
  // Uses the same look as above, so the calls can be compared index by index.
  unbound->ReadLook(Element(look), &registry);
  drawer_test::YRecordingDrawer recorder;
  unbound->Paint(recorder);
  ASSERT_EQ(recorder.calls.size(), 8u);
  // The same span as at 0.5 with the origin at the minimum, although there is no setting to ask.
  EXPECT_EQ(recorder.calls[2], "FillRectangle 0,149,29,299 80FF0000 m1");
  // Fill and thumb do not agree here: the thumb rests at the bottom, 300 - 20 = 280, while the
  // fill reaches the middle.
  EXPECT_EQ(recorder.calls[7], "StretchBltF 0.00,280.00,29.00,299.00 <- 0,0,29,19 a255 m1");
}

TEST_F(YSkinnedSliderTest, StartIsInTrackPixelsAtTheReportedBorderScale) {
  Images();
  YSkinnedSlider* slider = Make({{"imagebg", "Track"}, {"size", "40,300"}, {"bgcorner", "4,4"}, {"start", "10"},
                                 {"color", "FF0000"}, {"bgsmaller", "4,0"}, {"bgshift", "2,0"}});
  // The reported scale changes the insets but not the control's size, so the rectangles below
  // still refer to 40 x 300.
  slider->SetLookScale({0.5, 0.5});
  // Border scale 0.5: the fill inset by round(10 x 0.5) = 5 at both ends; the track 2 in from each
  // side (bgsmaller 4 x 0.5) and 1 right (bgshift 2 x 0.5): x 3 ... 38.
  const auto fill = [&](double v) {
    // Returns the first filled rectangle. The look has no "colorbg", so that is the value's fill
    // and not a background.
    for (const std::string& call : PaintAt(*slider, v))
      if (call.rfind("FillRectangle", 0) == 0) return call;
    return std::string("none");
  };
  // At the minimum the fill is still one pixel thick, at row 299 - 5 = 294.
  EXPECT_EQ(fill(0.0), "FillRectangle 3,294,38,294 FFFF0000 m1");
  EXPECT_EQ(fill(1.0), "FillRectangle 3,5,38,294 FFFF0000 m1");
  slider->SetLookScale({1.0, 1.0});
  // The insets double with the scale: x runs from 4 + 2 = 6 to 39 - 4 + 2 = 37, and the rows from
  // 10 to 299 - 10 = 289.
  EXPECT_EQ(fill(1.0), "FillRectangle 6,10,37,289 FFFF0000 m1");  // at scale 1 the whole start
}

TEST_F(YSkinnedSliderTest, DisabledFormsAndRoundedThumbs) {
  Images();
  // There is no picture for the disabled look, so the normal thumb is drawn fainter; "bitmapalpha"
  // weakens shadow and thumb further.
  YSkinnedSlider* fading = Make({{"image", "Thumb"}, {"imageshadow", "Shadow"}, {"size", "30,200"},
                                 {"bitmapalpha", "128"}});
  YSkinnedSlider* own = Make({{"image", "Thumb"}, {"imagedisabled", "ThumbOff"}, {"size", "30,200"}});
  // The height of 201 leaves a travel of 181, so the value 0.5 puts the thumb on a half pixel, at
  // 90.5.
  YSkinnedSlider* rounded = Make({{"image", "Thumb"}, {"size", "30,201"}, {"subpixel", "0"}});
  fading->SetEnabled(false);
  own->SetEnabled(false);
  // Shadow: (129 x (((30 + 1) x 128) >> 8)) >> 8 = 7; thumb: (30 x 129) >> 8 = 15.
  EXPECT_EQ(PaintAt(*fading, 0.0), (Calls{"StretchBltF 0.00,180.00,29.00,199.00 <- 0,0,29,19 a7 m1",
                                          "StretchBltF 0.00,180.00,29.00,199.00 <- 0,0,29,19 a15 m1"}));
  // A picture made for the disabled state replaces the thumb and is drawn at 255 instead of the
  // disabled alpha.
  EXPECT_EQ(PaintAt(*own, 0.0), (Calls{"StretchBltF 0.00,180.00,29.00,199.00 <- 0,0,29,19 a255 m1"}));
  // The thumb 90.5 ... 109.5: placed, or each corner rounded half to even.
  EXPECT_EQ(PaintAt(*rounded, 0.5), (Calls{"StretchBlt 0,90,29,110 <- 0,0,29,19 a255 m1"}));
  YSkinnedSlider* placed = Make({{"image", "Thumb"}, {"size", "30,201"}});
  EXPECT_EQ(PaintAt(*placed, 0.5), (Calls{"StretchBltF 0.00,90.50,29.00,109.50 <- 0,0,29,19 a255 m1"}));
}

TEST_F(YSkinnedSliderTest, VerticalDraggingZeroFollowsHorizontalMovement) {
  Images();
  // The three sliders share one value but stand apart in the window, so the point of the press
  // decides which of them reacts.
  YSkinnedSlider* upright = Make({{"image", "Thumb"}, {"height", "200"}}, {10, 10});
  YSkinnedSlider* sideways = Make({{"image", "Thumb"}, {"height", "200"}, {"verticaldragging", "0"}}, {60, 10});
  YSkinnedSlider* flat = Make({{"size", "200,40"}}, {100, 10});
  EXPECT_EQ(upright->GetDragFlags() & YDragControl::kHorizontalDrag, 0);
  EXPECT_NE(sideways->GetDragFlags() & YDragControl::kHorizontalDrag, 0);
  EXPECT_EQ(flat->GetDragFlags() & YDragControl::kHorizontalDrag, 0);  // horizontal, still dragged upward
  window.Layout();
  window.Tick();
  // Starts from 0.5 each time, so that one drag does not influence the next, and returns the value
  // after the release.
  const auto drag = [&](YPoint at, YPoint by) {
    value.SetNormalized(0.5);
    // Moves the test clock on, so that this press does not follow directly on the one before.
    gui_kit::YControlTestWindow::Advance(1000);
    window.Press(at.x, at.y);
    window.Move(at.x + by.x, at.y + by.y);
    window.Release(at.x + by.x, at.y + by.y);
    return value.GetNormalized();
  };
  // The point 70,100 lies in the slider with "verticaldragging" 0: moving right raises the value,
  // and the next line shows that moving up leaves it exactly where it was.
  EXPECT_GT(drag({70, 100}, {20, 0}), 0.5);
  EXPECT_EQ(drag({70, 100}, {0, -20}), 0.5);
  // For the ordinary fader it is the other way round. Window rows count downward, so -20 is a
  // movement up.
  EXPECT_GT(drag({20, 100}, {0, -20}), 0.5);
  EXPECT_EQ(drag({20, 100}, {20, 0}), 0.5);
  // The horizontal slider spans x 100 to 299, so this press lands on it; an upward drag raises its
  // value too.
  EXPECT_GT(drag({150, 30}, {0, -20}), 0.5);
}

TEST_F(YSkinnedSliderTest, FadersSideBySide) {
  Images();
  const Attributes vertical{{"image", "Thumb"},  {"imageshadow", "Shadow"}, {"imagebg", "Track"},
                            {"imagehighlight", "Lit"}, {"size", "30,200"}, {"bgcorner", "3,3"}};
  // Tracks and thumb for the lying sliders. The bars are 200 long and get squeezed to 150, while
  // the corners are given as 3 x 3.
  Image("Bar", 200, 30, kTrack, 0xFF8090A0u);
  Image("BarLit", 200, 30, kLit, 0xFF80F0A0u);
  Image("Knob", 20, 30, kThumb, 0xFF101010u);
  const Attributes horizontal{{"image", "Knob"}, {"imagebg", "Bar"}, {"imagehighlight", "BarLit"},
                              {"size", "150,30"}, {"bgcorner", "3,3"}, {"border", "4"}};
  YValueSetting low{nullptr, 0.0, 1.0}, high{nullptr, 0.0, 1.0}, across{nullptr, 0.0, 1.0};
  low.SetNormalized(0.2);
  high.SetNormalized(0.9);
  across.SetNormalized(0.3);
  value.SetNormalized(0.5);
  // The origin in the middle makes the lit part run between 0.5 and the value 0.3, not from the
  // left end.
  across.SetReferenceFraction(0.5);
  Make(vertical, {10, 10}, &low);
  Make(vertical, {50, 10}, &value);
  Make(vertical, {90, 10}, &high);
  // Same setting and look as the fader beside it, so the two differ in the picture by the disabled
  // form alone.
  Make(vertical, {130, 10}, &high)->SetEnabled(false);
  Make(horizontal, {160, 20}, &across);
  Make(horizontal, {160, 70}, &high);
  window.Layout();
  window.Tick();
  // The fader at 10,10 holds 0.2, so its thumb covers about rows 154 to 173: row 200 is below it
  // and lit, row 30 above it and plain. The tolerance of 6 for each channel allows for the
  // stretching of the track.
  EXPECT_TRUE(skinned_test::ChannelsNear(window.Pixel(25, 200), kLit, 6));   // lit below the value
  EXPECT_TRUE(skinned_test::ChannelsNear(window.Pixel(25, 30), kTrack, 6));  // plain above it
  window.ExpectMatchesReference("skinned-slider-states");
}

}  // namespace
