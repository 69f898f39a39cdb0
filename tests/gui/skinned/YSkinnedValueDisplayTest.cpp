// The skinned value display: what ReadLook takes from the element (pairs, highlight colour, size),
// the background, highlight track and text Paint draws, call by call on a recording drawer, and one
// picture of the display with its rounded bar. Also the shared attribute readers.
#include "gui/skinned/YSkinnedValueDisplay.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/image/YImageEntry.h"
#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YImageRegistry.h"
#include "core/text/YFormat.h"
#include "gui/drawers/YRecordingDrawer.h"
#include "gui/kit/YControlTestWindow.h"
#include "gui/skinned/YSkinnedAttributes.h"
#include "model/parameters/YParameter.h"
#include "model/parameters/YSetting.h"
#include "support/YRobotoFontFolder.h"
#include "gui/skinned/YSkinnedTestSupport.h"

namespace {

using Attributes = std::vector<std::pair<const char*, const char*>>;
using drawer_test::Calls;

// A parameter whose value text the test sets, over a 0 ... 1 setting.
class YTestValue : public YParameterInterface {
 public:
  // The setting stays a member of this object, so the returned pointer is valid only as long as
  // the test value lives.
  YValueSetting* GetSetting() override { return &setting; }
  YString GetValueText() const override { return text; }
  YValueSetting setting{nullptr, 0.0, 1.0};
  YString text{"-3.5 dB"};
};

// Text is written down with its alignment flags, f9 being the centred default. The font is not
// recorded, so a change of face does not alter an expected call.
class YTextRecorder : public drawer_test::YRecordingDrawer {
 public:
  using YRecordingDrawer::YRecordingDrawer;
  void AlignedTextOut(const YFont*, const YRect& r, const YString& text, uint8_t flags, const YColor& colour,
                      YDrawMode mode) override {
    calls.push_back("Text " + drawer_test::Text(r) + " '" + text.ToUTF8() + "' f" + std::to_string(flags) +
                    drawer_test::Tail(colour, mode));
  }
};

class YSkinnedValueDisplayTest : public ::testing::Test {
 protected:

  // An opaque width x height picture of one colour with a one-pixel frame of another.
  void Picture(const char* name, int32_t width, int32_t height, YColor face, YColor frame) {
    // The callback picks the colour for each pixel. The picture must be registered before a
    // display reads its look, because ReadLook is handed the registry to find the name in "image".
    skinned_test::AddPicture(registry, name, width, height, [&](int32_t x, int32_t y) {
      return x == 0 || y == 0 || x == width - 1 || y == height - 1 ? frame : face;
    });
  }
  YXMLItem& Element(const Attributes& attributes) {
    return skinned_test::AppendElement(layout, attributes);
  }
  // Every display made here shares the one test value, so a change to its text, position or
  // reference shows in all of them at their next paint.
  YSkinnedValueDisplay* Make(const Attributes& attributes, YPoint at = {0, 0}) {
    auto* display = new YSkinnedValueDisplay(&window.Root(), YString("Units"), &value);
    display->ReadLook(Element(attributes), &registry);
    display->SetPosition(at);
    return display;
  }
  // The normalized value is set on the shared setting and stays there after the call. The recorder
  // is new each time, so index 0 is the first call of this paint alone.
  Calls PaintAt(YSkinnedValueDisplay& display, double v) {
    value.setting.SetNormalized(v);
    YTextRecorder recorder;
    display.Paint(recorder);
    return recorder.calls;
  }

  // The registry and the value are declared before the window and so destroyed after it. The
  // displays are given pointers to the value, and this order keeps those pointers valid while the
  // window is taken down.
  YImageRegistry registry;
  YXMLItem layout{YString("layout")};
  YTestValue value;
  gui_kit::YControlTestWindow window{{200, 80}};

 private:
  test_support::YRobotoFontFolder fonts_;  // after the window's: these folders are the ones looked in
};

TEST(YSkinnedAttributesTest, PairsColoursAndTheFormattedPair) {
  YXMLItem element(YString("control"));
  const Attributes attributes{{"a", "3,4"}, {"b", "3;4"}, {"c", "5"}, {"d", "x"}, {"e", "FF8000"}, {"f", "00FF0080"}};
  for (const auto& [key, text] : attributes) element.SetAttribute(YHashedName(YString(key)), YVariant(YString(text)));
  EXPECT_EQ(ReadPointAttribute(element, "a", {}), (YPoint{3, 4}));
  EXPECT_EQ(ReadPointAttribute(element, "b", {}), (YPoint{3, 4}));
  // A single number fills x and leaves y at 0; it is not used for both.
  EXPECT_EQ(ReadPointAttribute(element, "c", {}), (YPoint{5, 0}));
  EXPECT_EQ(ReadPointAttribute(element, "d", {7, 7}), (YPoint{0, 0}));  // present: read, not defaulted
  EXPECT_EQ(ReadPointAttribute(element, "none", {7, 8}), (YPoint{7, 8}));
  // Six digits are red, green and blue, and the colour becomes opaque.
  EXPECT_EQ(ReadColorAttribute(element, "e", 0), 0xFFFF8000u);
  // With eight digits the alpha stands last in the text but first in the colour: 00FF00 with 80
  // becomes 80 00FF00.
  EXPECT_EQ(ReadColorAttribute(element, "f", 0), 0x8000FF00u);
  EXPECT_EQ(ReadColorAttribute(element, "none", 0x12345678u), 0x12345678u);
  EXPECT_EQ(YFormat("size {0}!").AddPoint({-60, 600}).GetResult().ToUTF8(), "size -60,600!");
}

TEST_F(YSkinnedValueDisplayTest, ReadLookTakesPairsHighlightAndSize) {
  Picture("Box", 60, 20, 0xFF303030, 0xFF909090);
  YSkinnedValueDisplay* plain = Make({{"image", "Box"}, {"corner", "3;4"}});
  // Without "size" the display takes the picture's own size.
  EXPECT_EQ(plain->GetSize(), (YSize{60, 20}));
  EXPECT_EQ(plain->GetCorner(), (YPoint{3, 4}));
  EXPECT_EQ(plain->GetHighlightCorner(), (YPoint{3, 4}));  // the corner's by default
  // Without "hl" the colour's alpha is 0, which stands for no highlight.
  EXPECT_EQ(plain->GetHighlightColor() >> 24, 0u);
  EXPECT_EQ(plain->GetResize(), 1.0);
  EXPECT_EQ(plain->GetBitmapAlpha(), 255);

  YSkinnedValueDisplay* set = Make({{"corner", "3,4"}, {"hlcorner", "5"}, {"hloffset", "1,-1"}, {"hlborder", "2;2"},
                                    {"resize", "1.5"}, {"bitmapalpha", "384"}, {"size", "90,30"}, {"hl", "1"},
                                    {"hlround", "6"}});
  EXPECT_EQ(set->GetSize(), (YSize{90, 30}));
  EXPECT_EQ(set->GetHighlightCorner(), (YPoint{5, 0}));
  EXPECT_EQ(set->GetHighlightOffset(), (YPoint{1, -1}));
  EXPECT_EQ(set->GetHighlightBorder(), (YPoint{2, 2}));
  EXPECT_EQ(set->GetResize(), 1.5);
  // Only the low byte is kept: 384 - 256 = 128.
  EXPECT_EQ(set->GetBitmapAlpha(), 128);
  EXPECT_EQ(set->GetHighlightColor(), 0x34000000u);  // black text: alpha ((255 + 1) x 52) >> 8 = 52
  EXPECT_EQ(set->GetHighlightRound(), 6);

  // An explicit "hlcolor" is taken as it is, with its own alpha. Without one, the text colour is
  // used and its alpha weighted by "hlalpha": 80 hex is 128, and (129 x 128) >> 8 = 64, or 40 hex.
  // When "hl" is 0 or absent the result is 0, even if "hlcolor" is given.
  const struct {
    Attributes attributes;
    YColor colour;
  } highlights[] = {
      {{{"hl", "1"}, {"hlcolor", "FF800080"}}, 0x80FF8000u},
      {{{"hl", "1"}, {"color", "FFFFFF80"}, {"hlalpha", "128"}}, 0x40FFFFFFu},  // (129 x 128) >> 8
      {{{"hl", "0"}, {"hlcolor", "FF8000"}}, 0x00000000u},
      {{{"size", "5"}}, 0x00000000u},
  };
  for (const auto& c : highlights) EXPECT_EQ(Make(c.attributes)->GetHighlightColor(), c.colour) << c.attributes[0].second;
  EXPECT_EQ(Make({{"size", "5"}})->GetSize(), (YSize{5, 0}));
  // An unknown picture is no error here: the display just ends up with an empty size.
  EXPECT_EQ(Make({{"image", "Missing"}})->GetSize(), (YSize{0, 0}));
}

TEST_F(YSkinnedValueDisplayTest, TheHighlightTrackBetweenOriginAndValue) {
  // Track: x0 = 0 + 2 + 4 = 6, x1 = 60 - 4 - 1 - 2 = 53; top = 3, bottom = 19 - 3 = 16.
  const Attributes track{{"size", "60,20"}, {"hl", "1"}, {"hlcorner", "4,3"}, {"hlborder", "2,0"}};
  YSkinnedValueDisplay* plain = Make(track);
  // The reference fraction is where the bar starts. At 0 it starts at the left end, so a value of
  // 1 fills the whole track.
  value.setting.SetReferenceFraction(0.0);
  const Calls full = PaintAt(*plain, 1.0);
  ASSERT_EQ(full.size(), 2u);
  EXPECT_EQ(full[0], "FillRectangle 6,3,53,16 34000000 m1");
  // The text box is the whole display; the highlight's corner and border do not narrow it.
  EXPECT_EQ(full[1], "Text 0,0,59,19 '-3.5 dB' f9 FF000000 m1");

  Attributes rounded = track;
  rounded.push_back({"hlround", "4"});
  YSkinnedValueDisplay* round = Make(rounded);
  value.setting.SetReferenceFraction(0.5);
  // v = o: a one-pixel slice of the whole rounded track (x0 + round(0.5 x 47) = 30).
  const Calls slice = PaintAt(*round, 0.5);
  ASSERT_EQ(slice.size(), 4u);
  EXPECT_EQ(slice[0], "SetClip 30,3,30,16");
  // The full track is drawn and the clip cuts out the part from origin to value. That keeps the
  // rounding at the track's own ends; a shorter rectangle would be rounded at the value as well.
  EXPECT_EQ(slice[1], "FillRoundRectangle 6,3,53,16 r4 34000000 m1");
  // The clip is opened wide again before the text, which would otherwise be cut to the bar's
  // slice.
  EXPECT_EQ(slice[2], "SetClip -1000000,-1000000,1000000,1000000");
  // A value below the origin swaps the ends, so the clip still runs from left to right: 6 to 30.
  EXPECT_EQ(PaintAt(*round, 0.0)[0], "SetClip 6,3,30,16");

  // Scaled by the look: offsets and borders by the scale, corner and radius by resize x scale.
  round->SetLookScale({2.0, 2.0});
  // The display stays 60 x 20 while the insets double: x0 = 4 + 8 = 12, x1 = 60 - 8 - 1 - 4 = 47,
  // top 6 and bottom 19 - 6 = 13. The origin is 12 + round(0.5 x 35) = 30.
  EXPECT_EQ(PaintAt(*round, 0.0)[0], "SetClip 12,6,30,13");
  EXPECT_EQ(PaintAt(*round, 0.0)[1], "FillRoundRectangle 12,6,47,13 r8 34000000 m1");
}

TEST_F(YSkinnedValueDisplayTest, BackgroundDisabledAndEmptyText) {
  Picture("Box", 60, 20, 0xFF303030, 0xFF909090);
  Picture("BoxOff", 60, 20, 0xFF101010, 0xFF505050);
  YSkinnedValueDisplay* display = Make({{"image", "Box"}, {"hl", "1"}, {"disabledalpha", "64"}});
  value.setting.SetReferenceFraction(0.0);
  const Calls enabled = PaintAt(*display, 1.0);
  ASSERT_EQ(enabled.size(), 3u);
  EXPECT_EQ(enabled[0], "BitBlt 0,0,59,19 <- 0,0 a255 m1");
  // With no corner or border set, the track is the whole display.
  EXPECT_EQ(enabled[1], "FillRectangle 0,0,59,19 34000000 m1");

  // Disabled without its own picture: the background at the disabled alpha, the bar (53 + 1) x 64 >> 8
  // and the text (255 + 1) x 64 >> 8.
  display->SetEnabled(false);
  EXPECT_EQ(PaintAt(*display, 1.0), (Calls{"BitBlt 0,0,59,19 <- 0,0 a64 m1", "FillRectangle 0,0,59,19 0D000000 m1",
                                           "Text 0,0,59,19 '-3.5 dB' f9 40000000 m1"}));
  YSkinnedValueDisplay* own = Make({{"image", "Box"}, {"imagedisabled", "BoxOff"}});
  own->SetEnabled(false);
  // A display with its own disabled picture draws it at full alpha. The record does not name the
  // picture, so a255 instead of a faded alpha is what tells the two cases apart.
  EXPECT_EQ(PaintAt(*own, 1.0)[0], "BitBlt 0,0,59,19 <- 0,0 a255 m1");

  value.text = YString();
  // An empty text suppresses the whole paint, background and bar included. The display is still
  // disabled here; the next lines check the same for an enabled one.
  EXPECT_EQ(PaintAt(*display, 1.0), Calls{});
  display->SetEnabled(true);
  EXPECT_EQ(PaintAt(*display, 1.0), Calls{});
}

TEST_F(YSkinnedValueDisplayTest, ADisplayWithItsRoundedBar) {
  Picture("Box", 90, 24, 0xFF202428, 0xFF707880);
  value.setting.SetReferenceFraction(0.5);
  value.setting.SetNormalized(1.0);  // the bar's right end is the track's: rounded
  value.text = YString("+4.2 dB");
  Make({{"image", "Box"}, {"corner", "3,3"}, {"hl", "1"}, {"hlcolor", "40C0FF60"}, {"hlround", "5"},
        {"color", "E0F0FFFF"}, {"fontheight", "14"}},
       {10, 10});
  // The box given to ApplySizePolicy is inclusive, so it is 189 - 105 + 1 = 85 wide and 24 high,
  // against a picture 90 wide. No "hlcolor" is set, so this bar takes its colour from the white
  // text.
  Make({{"image", "Box"}, {"corner", "3,3"}, {"hl", "1"}, {"hlround", "5"}, {"color", "FFFFFFFF"},
        {"fontheight", "14"}, {"fontlayout", "Right"}, {"fontshift", "-4,0"}},
       {105, 10})
      ->ApplySizePolicy({105, 10, 189, 33});
  // These are the first display's attributes again, placed below it, so the two differ only by the
  // disabled fade.
  YSkinnedValueDisplay* off = Make({{"image", "Box"}, {"corner", "3,3"}, {"hl", "1"}, {"hlcolor", "40C0FF60"},
                                    {"hlround", "5"}, {"color", "E0F0FFFF"}, {"fontheight", "14"}},
                                   {10, 44});
  off->SetEnabled(false);
  window.Layout();
  window.Tick();
  window.ExpectMatchesReference("skinned-value-display");
}

}  // namespace
