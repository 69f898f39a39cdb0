// The knob look: loading a knob element (sets, switches, the value wiring, the image sizes, the
// value button's width) and painting a knob of the kit's window (box, value button, centre image,
// pointer, the texts and their colours).
#include "gui/style/YStyleKnob.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "core/font/YFont.h"
#include "core/image/YBitmap.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YException.h"
#include "core/text/YString.h"
#include "gui/controls/values/YDragControl.h"
#include "gui/kit/YControlTestWindow.h"
#include "gui/style/YStyle.h"
#include "gui/style/YStyleLookTestSupport.h"
#include "gui/style/YStyleStateSet.h"
#include "model/parameters/YSetting.h"
#include "../drawers/YRecordingDrawer.h"

namespace {

using style_look_test::Element;
using style_look_test::TGA;
using Set = YStyleStateSet;

// Pixels numbered row by row, so every picture is told apart by its height in the records.
std::vector<uint32_t> KnobPixels(int32_t width, int32_t height) {
  std::vector<uint32_t> pixels;
  // The index is OR-ed into the low 24 bits, so the alpha stays 255 as long as width x height is
  // at most 2^24; the largest picture here has 2000 pixels.
  for (int32_t i = 0; i < width * height; ++i) pixels.push_back(0xFF000000u | static_cast<uint32_t>(i));
  return pixels;
}

// Each blit as "h<source height> <destination>", each text as "Text <rect> <text> f<flags> <colour>".
class YKnobRecordingDrawer : public drawer_test::YRecordingDrawer {
 public:
  // Both lists keep the order of the calls, so an index such as texts[0] also checks what is
  // painted first.
  std::vector<std::string> blits;
  std::vector<std::string> texts;

  // The call is noted first and then handed on, so the base drawer still gets it. RotatedBlt and
  // StretchBltArc stop at the note.
  void StretchBlt(const YRect& d, const YBitmap* s, const YRect& sr, uint8_t alpha, YDrawMode mode) override {
    Blit(d, s);
    YRecordingDrawer::StretchBlt(d, s, sr, alpha, mode);
  }
  void BitBlt(const YRect& d, const YBitmap* s, YPoint from, uint8_t alpha, YDrawMode mode) override {
    Blit(d, s);
    YRecordingDrawer::BitBlt(d, s, from, alpha, mode);
  }
  void PatBlt(const YRect& d, const YBitmap* s, const YRect& sr, uint8_t alpha, YDrawMode mode) override {
    Blit(d, s);
    YRecordingDrawer::PatBlt(d, s, sr, alpha, mode);
  }
  // The angle and the source rectangle are dropped: a turned picture leaves the same record as an
  // unturned one with the same destination.
  void RotatedBlt(const YRect& d, const YBitmap* s, const YRect&, float, uint8_t, YDrawMode) override { Blit(d, s); }
  void StretchBltArc(const YRect& d, const YBitmap* s, const YRect&, double, double, uint8_t, YDrawMode) override {
    Blit(d, s);
  }
  // The flags are promoted to int by std::to_string, so they appear in decimal, while the colour
  // is hexadecimal.
  void AlignedTextOut(const YFont*, const YRect& r, const YString& text, uint8_t flags, const YColor& colour,
                      YDrawMode) override {
    texts.push_back("Text " + drawer_test::Text(r) + " " + text.ToUTF8() + " f" + std::to_string(flags) + " " +
                    drawer_test::Hex(colour));
  }
  bool Blitted(int32_t height, const std::string& destination) const {
    for (const std::string& b : blits)
      if (b == "h" + std::to_string(height) + " " + destination) return true;
    return false;
  }
  // The space after the number belongs to the prefix: without it a search for height 6 would also
  // find "h60 ...".
  bool BlittedHeight(int32_t height) const {
    for (const std::string& b : blits)
      if (b.rfind("h" + std::to_string(height) + " ", 0) == 0) return true;
    return false;
  }

 private:
  void Blit(const YRect& d, const YBitmap* s) {
    // A null bitmap is recorded with height -1 instead of being dereferenced.
    blits.push_back("h" + std::to_string(s != nullptr ? s->Height() : -1) + " " + drawer_test::Text(d));
  }
};

// Pictures: "strip" four frames of 20 x 20, "centre" three of them, "sel" a 4 x 6 pointer, "vb" a
// 40 x 10 value button, "arc" a strip of 20 x 60.
class YStyleKnobTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The heights 80, 60, 6, 10 and 100 must stay pairwise different, because Blitted and
    // BlittedHeight know a picture by its height alone.
    style_.AdoptResources(style_look_test::Library({{"strip", TGA(20, 80, KnobPixels(20, 80))},
                                                    {"centre", TGA(20, 60, KnobPixels(20, 60))},
                                                    {"sel", TGA(4, 6, KnobPixels(4, 6))},
                                                    {"vb", TGA(40, 10, KnobPixels(40, 10))},
                                                    {"arc", TGA(20, 100, KnobPixels(20, 100))}}));
  }
  void Load(const std::string& xml, double factor = 1.0, bool rotator = false) {
    // The factor has to be set before LoadStyleKnob, which sizes images and the value button's
    // minimum width by it.
    style_.SetResizeFactor(factor);
    element_ = Element(xml);
    // One test loads several elements into the same look; the reset keeps sets and switches of an
    // earlier element from showing up in the next one.
    ResetStyleKnob(look_);
    LoadStyleKnob(look_, *element_, style_, rotator);
  }
  // A knob of size on the kit's window, its value at position, its origin at origin.
  YKnob& MakeKnob(YSize size, double position, double origin = 0.0) {
    value_.SetReferenceFraction(origin);
    // value_ reads this number through its pointer, and its range is 0 to 1, so the position is
    // also the fraction the knob shows.
    number_ = position;
    auto* knob = new YKnob(&window_.Root(), YString("Gain"), &value_, false);
    knob->SetPosition({0, 0});
    knob->SetSize(size);
    window_.Layout();
    return *knob;
  }
  void Paint(YKnob& knob) {
    // A new drawer for each painting, so the records hold the last one only.
    drawer_ = std::make_unique<YKnobRecordingDrawer>();
    // The look was loaded with style_, but it is painted with the style the knob itself returns,
    // so metrics, fonts and the name's colour are the kit's.
    PaintStyleKnob(look_, *knob.GetStyle(), *drawer_, knob, YStyleStateSet::kPaintEnabled);
  }

  YStyle style_;
  YStyleKnob look_;
  std::unique_ptr<YXMLItem> element_;
  gui_kit::YControlTestWindow window_{{200, 100}};
  // Declared before value_, which is constructed with its address.
  double number_ = 0.0;
  YValueSetting value_{&number_, 0.0, 1.0};
  std::unique_ptr<YKnobRecordingDrawer> drawer_;
};

const char kKnobImage[] = "<image><normal><image id=\"strip\"/></normal></image>";

TEST_F(YStyleKnobTest, AnElementReadsItsDefaultsAndWiresTheValueIntoTheFrameStates) {
  Load(std::string("<knob enablerotation=\"1\" hasarc=\"1\">") + kKnobImage + "</knob>");
  EXPECT_DOUBLE_EQ(look_.baseAngle, std::numbers::pi / 4);
  EXPECT_DOUBLE_EQ(look_.selectorRatio, 0.5);
  EXPECT_EQ(look_.centerText, 1);
  EXPECT_EQ(look_.upperCaseName, 1);
  EXPECT_EQ(look_.fontLabel, 1);
  EXPECT_EQ(look_.fontUnits, 0);
  EXPECT_EQ(look_.valueAlpha, 255);
  EXPECT_EQ(look_.valueLightness, 0);
  EXPECT_EQ(look_.label.mainSaturation, 1);
  EXPECT_EQ(look_.units.brightness, 1);
  // The states point at fields of the look itself. Painting writes the knob's value and origin
  // there, so each state sees them without being updated one by one.
  for (const YStyleState& state : look_.image.states) {
    EXPECT_EQ(state.valueSource, &look_.value);
    EXPECT_EQ(state.arcStartSource, &look_.arcOrigin);
    // The element has hasarc="1", yet the main image's states get no arc: the switch concerns the
    // separate arc set checked below.
    EXPECT_EQ(state.hasArc, 0);
    EXPECT_EQ(state.rotation, 1);
  }
  // An arc made empty when its child is missing, drawn from the origin and never turned.
  EXPECT_NE(element_->FindSubitem(YString("imagearc")), nullptr);
  for (const YStyleState& state : look_.arc.states) {
    EXPECT_EQ(state.hasArc, 1);
    EXPECT_EQ(state.rotation, 0);
  }
  // The pointer is not tied to the value through its state; its position on the orbit shows the
  // value instead.
  EXPECT_EQ(look_.selector.states[Set::kNormal].valueSource, nullptr);

  struct Case {
    const char* fontLabel;
    bool rotator;
    int32_t expected;
  };
  // A missing attribute gives 4 for a rotator, where the plain knob above got 1. Names match
  // without regard to case, and an empty or unknown name gives 0, not the default of a missing
  // one.
  for (const Case& c : {Case{nullptr, true, 4}, Case{"italic", false, 2}, Case{"LARGE3", true, 6},
                        Case{"", true, 0}, Case{"huge", false, 0}}) {
    const std::string attribute = c.fontLabel != nullptr ? std::string(" fontlabel=\"") + c.fontLabel + "\"" : "";
    Load("<knob" + attribute + "/>", 1.0, c.rotator);
    EXPECT_EQ(look_.fontLabel, c.expected) << (c.fontLabel != nullptr ? c.fontLabel : "missing");
  }
}

TEST_F(YStyleKnobTest, OptionalSetsAreLoadedOnlyWithTheirSwitch) {
  Load(std::string("<knob hascenterimage=\"1\">") + kKnobImage + "<selector><normal><image id=\"sel\"/></normal></selector>"
       "<imagearc><normal><image id=\"arc\"/></normal></imagearc></knob>");
  // The switch is on but there is no imagecenter child, so the load turns it off again.
  EXPECT_EQ(look_.hasCenterImage, 0);
  EXPECT_EQ(look_.centerImage.states[Set::kNormal].loaded, 0);
  // The reverse case: the imagearc child is there, but without hasarc it is not read.
  EXPECT_EQ(look_.hasArc, 0);
  EXPECT_EQ(look_.arc.states[Set::kNormal].loaded, 0);
  // The selector is read even without enablepointer; that switch decides only whether it is drawn.
  EXPECT_EQ(look_.selector.states[Set::kNormal].images.Count(), 1);
  // Neither the arc nor the selector without enablepointer is drawn.
  YKnob& knob = MakeKnob({60, 40}, 0.5);
  Paint(knob);
  EXPECT_TRUE(drawer_->BlittedHeight(80));
  EXPECT_FALSE(drawer_->BlittedHeight(100));
  EXPECT_FALSE(drawer_->BlittedHeight(6));

  Load(std::string("<knob hascenterimage=\"1\">") + kKnobImage + "<imagecenter><normal><image id=\"centre\"/></normal></imagecenter></knob>");
  EXPECT_EQ(look_.hasCenterImage, 1);
  // A picture without its id fails the load; the set it was meant for keeps what it had.
  element_ = Element("<knob><image><normal><image/></normal></image></knob>");
  // LoadStyleKnob is called directly because Load would reset the look first, and the counts below
  // could not show that the earlier sets survive the exception.
  EXPECT_THROW(LoadStyleKnob(look_, *element_, style_, false), YException);
  EXPECT_EQ(look_.image.states[Set::kNormal].images.Count(), 1);
  EXPECT_EQ(look_.centerImage.states[Set::kNormal].images.Count(), 1);
  // The clicked state has no picture in the element, but it is wired to the value all the same.
  EXPECT_EQ(look_.centerImage.states[Set::kClicked].valueSource, &look_.value);
}

TEST_F(YStyleKnobTest, WithoutAnImageTheBoxIsEmptyAndTheValueButtonStartsLeftOfIt) {
  Load("<knob enablevaluebutton=\"1\" valuebuttonoffsetx=\"3\"><valuebutton><normal><image id=\"vb\"/></normal>"
       "</valuebutton></knob>");
  // In a knob 40 high the button's rows run from 19 - 5 = 14 to 14 + 10 - 1 = 23. Its right edge
  // is the last column, 99, so the offset of 3 shows in the left edge only.
  YKnob& knob = MakeKnob({100, 40}, 0.5);
  Paint(knob);
  // b 0, so the centre row is 19 and the button (10 high) spans -1 + 3 .. 99.
  EXPECT_TRUE(drawer_->Blitted(10, "2,14,99,23")) << ::testing::PrintToString(drawer_->blits);
}

TEST_F(YStyleKnobTest, ABipolarValueShowsTheCentreImageOnlyAtTheExactMiddle) {
  Load(std::string("<knob hascenterimage=\"1\">") + kKnobImage + "<imagecenter><normal><image id=\"centre\"/></normal></imagecenter></knob>");
  struct Case {
    double origin;
    bool centre;
  };
  // The value stays 0.7 throughout, so the origin alone picks the picture. Being 0.00002 away from
  // 0.5 is already enough to get the ordinary frames.
  for (const Case& c : {Case{0.5, true}, Case{0.50002, false}, Case{0.0, false}}) {
    YKnob& knob = MakeKnob({60, 40}, 0.7, c.origin);
    Paint(knob);
    EXPECT_DOUBLE_EQ(look_.arcOrigin, c.origin);
    EXPECT_DOUBLE_EQ(look_.value, 0.7);
    EXPECT_EQ(drawer_->BlittedHeight(60), c.centre) << c.origin;
    // The centre image replaces the main one; the two are not painted over each other.
    EXPECT_EQ(drawer_->BlittedHeight(80), !c.centre) << c.origin;
    // Each round makes another child of the same window on the same value_, so the old knob goes
    // before the next one changes the origin.
    delete &knob;
  }
}

TEST_F(YStyleKnobTest, ThePointerOrbitsTheCentreFromLowerLeftOverTheTop) {
  Load(std::string("<knob enablepointer=\"1\">") + kKnobImage + "<selector><normal><image id=\"sel\"/></normal></selector></knob>");
  // A 60 x 40 knob: the 20-pixel box at 20 .. 39, rows 10 .. 29, its centre (29, 19).
  struct Case {
    double position;
    const char* pointer;
  };
  // The pointer's middle lies 5 pixels from (29, 19). At 0.5 that is (29, 14), and half of 4 x 6
  // taken off gives 27,11. At 0.0 both offsets are 5 x sin(pi / 4) = 3.54, so the middle is about
  // (25, 23) and the corner 23,20. At 1.0 it is about (33, 23), giving 31,20.
  for (const Case& c : {Case{0.5, "27,11,30,16"},    // straight above: 0.5 x 10 up
                        Case{0.0, "23,20,26,25"},    // pi / 4 left of straight down
                        Case{1.0, "31,20,34,25"}}) {  // and right of it
    YKnob& knob = MakeKnob({60, 40}, c.position);
    Paint(knob);
    EXPECT_TRUE(drawer_->Blitted(80, "20,10,39,29"));
    EXPECT_TRUE(drawer_->Blitted(6, c.pointer)) << c.position << " " << ::testing::PrintToString(drawer_->blits);
    delete &knob;
  }
}

TEST_F(YStyleKnobTest, NormalImagesAreBroughtToTheSizeFactorOnceUnlessSeveralSizesAreKept) {
  struct Case {
    double factor;
    bool multi;
    int32_t oversampling;
    YSize normal;
    int32_t oversamplingAfter;
  };
  // A single size is scaled by factor / oversampling: 20 x 1.25 / 2 = 12.5 is cut to 12, and 80
  // becomes 50. With several sizes kept, factor 1.25 leaves the picture at 20 x 80, while factor
  // 1.0 brings it to 10 x 40 and its oversampling to 1.
  for (const Case& c : {Case{1.0, false, 1, {20, 80}, 1}, Case{1.25, false, 1, {25, 100}, 1},
                        Case{1.25, false, 2, {12, 50}, 2}, Case{1.25, true, 2, {20, 80}, 2},
                        Case{1.0, true, 2, {10, 40}, 1}}) {
    Load(std::string("<knob enablemultiimage=\"") + (c.multi ? "1" : "0") + "\"><image><normal><image id=\"strip\" " +
             "Oversampling=\"" + std::to_string(c.oversampling) +
             "\"/></normal><clicked><image id=\"strip\"/></clicked></image></knob>",
         c.factor);
    const YStyleImageEntry& normal = *look_.image.states[Set::kNormal].images[0];
    const std::string where = std::to_string(c.factor) + " " + std::to_string(c.multi) + " " + std::to_string(c.oversampling);
    EXPECT_EQ(normal.bitmap.Width(), c.normal.width) << where;
    EXPECT_EQ(normal.bitmap.Height(), c.normal.height) << where;
    EXPECT_EQ(normal.settings.oversampling, c.oversamplingAfter) << where;
    // Only the normal state is sized.
    EXPECT_EQ(look_.image.states[Set::kClicked].images[0]->bitmap.Width(), 20) << where;
  }
}

TEST_F(YStyleKnobTest, TheValueButtonIsAtLeastSixtyWideScaled) {
  struct Case {
    double factor;
    int32_t minw;
    int32_t expected;
  };
  // The floor is applied before the scaling: at 1.5 a minw of 40 is raised to 60 and becomes 90,
  // and 80 becomes 120.
  for (const Case& c : {Case{1.0, 40, 60}, Case{1.0, 80, 80}, Case{1.5, 40, 90}, Case{1.5, 80, 120}}) {
    Load("<knob enablevaluebutton=\"1\"><valuebutton><normal><image id=\"vb\" minw=\"" + std::to_string(c.minw) +
             "\"/></normal></valuebutton></knob>",
         c.factor);
    const YStyleState& normal = look_.valueButton.states[Set::kNormal];
    EXPECT_EQ(normal.images[0]->settings.minw, c.expected) << c.factor << " " << c.minw;
    // The shape takes the scaled floor whatever the picture asks for: with minw 80 at 1.5 the
    // width is still 90, not 120.
    EXPECT_EQ(normal.shape.width, c.factor == 1.0 ? 60 : 90) << c.factor;
  }
  // Without the switch the child is not read.
  Load("<knob><valuebutton><normal><image id=\"vb\"/></normal></valuebutton></knob>");
  EXPECT_EQ(look_.valueButton.states[Set::kNormal].images.Count(), 0);
}

TEST_F(YStyleKnobTest, TheNameAndTheValueTextShareTheClientAreaAtTheirColours) {
  Load(std::string("<knob>") + kKnobImage + "</knob>");
  EXPECT_EQ(StyleKnobValueColor(look_, 0xFF000000, 0, style_) >> 24, 180u);
  look_.valueAlpha = 128;
  // (128 x 180 + 180) >> 8 is 23220 >> 8 = 90. The added 180 makes a valueAlpha of 255 give
  // exactly 180, as checked above, instead of 179.
  EXPECT_EQ(StyleKnobValueColor(look_, 0xFF000000, 0, style_) >> 24, (128u * 180 + 180) >> 8);
  look_.valueAlpha = 255;
  look_.valueLightness = 40;
  // A lightness of 40 lifts each channel of black to 0x28; 0xB4 is the alpha of 180.
  EXPECT_EQ(StyleKnobValueColor(look_, 0xFF000000, 0, style_), 0xB4282828u);
  // Painting reads the same look, so both changed fields must be back at their defaults before the
  // texts are checked.
  look_.valueLightness = 0;

  YKnob& knob = MakeKnob({60, 40}, 0.5);
  knob.SetLabel(YCaptionRef(YString("Gain"), 0));
  Paint(knob);
  const YRect client = knob.GetClientArea();
  const int32_t g = knob.GetStyle()->GetMetric(2);
  // The name's rectangle ends on this row and the value text's starts on it, so the two share it.
  const int32_t middle = (client.top + client.bottom) / 2;
  ASSERT_EQ(drawer_->texts.size(), 2u);
  EXPECT_EQ(drawer_->texts[0], "Text " + drawer_test::Text({client.left + g, client.top, client.right - g, middle}) +
                                   " Gain f25 " + drawer_test::Hex(gui_kit::YKitStyle::kColorText));
  // Only the start of the record is compared, which leaves the wording of the value text open.
  EXPECT_EQ(drawer_->texts[1].rfind("Text " + drawer_test::Text({client.left + g, middle, client.right - g, client.bottom}), 0), 0u)
      << drawer_->texts[1];
  // B4 is the alpha of 180 again, this time reached through the painting.
  EXPECT_NE(drawer_->texts[1].find(" f25 B4"), std::string::npos) << drawer_->texts[1];

  Load("<knob centertext=\"0\"/>");
  Paint(knob);
  ASSERT_EQ(drawer_->texts.size(), 2u);
  // Without centertext the flags drop from 25 to 24, so only the lowest bit depends on it. The
  // knob is the same one, now painted with a look that has no image.
  EXPECT_NE(drawer_->texts[0].find(" f24 "), std::string::npos);
}

TEST_F(YStyleKnobTest, MeasuringRaisesTheSizeToTheNameAndTheValueText) {
  // The expected sizes are measured with font 0, so the element has to ask for it; a missing
  // fontlabel would select font 1.
  Load("<knob fontlabel=\"normal\"/>");
  YKnob& knob = MakeKnob({60, 40}, 0.5);
  knob.SetLabel(YCaptionRef(YString("Gain and more"), 0));
  YFont* font = knob.GetStyle()->GetFont(0, &knob);
  ASSERT_NE(font, nullptr);
  const YSize name = font->MeasureText(YString("Gain and more"));
  // Both are read as well as written: measuring raises them from what the caller passes in.
  int32_t width = 0, height = 0;
  MeasureStyleKnobText(look_, knob, width, height);
  EXPECT_EQ(width, name.width);
  EXPECT_EQ(height, name.height);
  // Raised only: a larger pair stays.
  width = 500;
  height = 300;
  MeasureStyleKnobText(look_, knob, width, height);
  EXPECT_EQ(width, 500);
  EXPECT_EQ(height, 300);
  // The value text counts too when it is the wider.
  knob.SetLabel(YCaptionRef(YString("G"), 0));
  // The name is now a single letter, so the width has to come from the value text.
  knob.UpdateFromValue();
  // Back to 0, or the 500 and 300 from above would stay and hide the measured width.
  width = height = 0;
  MeasureStyleKnobText(look_, knob, width, height);
  EXPECT_EQ(width, font->MeasureText(knob.GetCaptionRef().Get().GetText()).width);
}

}  // namespace
