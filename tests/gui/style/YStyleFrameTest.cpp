// Frames with caption bands: loading a frame element and its caption metrics at the style's size,
// painting body and band, the caption look-up and the caption text painter.
#include "gui/style/YStyleFrame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/font/YFont.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YException.h"
#include "core/text/YString.h"
#include "gui/controls/YControlTestSupport.h"
#include "gui/controls/base/YControl.h"
#include "gui/controls/captions/YCaption.h"
#include "gui/controls/captions/YCaptionPanel.h"
#include "gui/controls/captions/YCaptionRef.h"
#include "gui/kit/YControlTestWindow.h"
#include "gui/style/YStyle.h"
#include "gui/style/YStyleLookTestSupport.h"
#include "gui/style/YStyleTestDefinition.h"
#include "gui/style/YTexturedStyle.h"
#include "../drawers/YRecordingDrawer.h"

namespace {

using style_look_test::Element;
using style_look_test::TGA;

// One flat colour is enough, because the tests using it look at picture counts and rectangles, not
// at pixels.
std::vector<uint32_t> Opaque(int32_t count) { return std::vector<uint32_t>(static_cast<size_t>(count), 0xFF336699u); }

// Kind 2 has a frame with caption records; kind 8 has none and serves as the counterexample.
constexpr int32_t kWindowKind = 2;
constexpr int32_t kButtonKind = 8;

// ---- loading ----

class YStyleFrameLoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    style_.AdoptResources(style_look_test::Library({{"img", TGA(4, 4, Opaque(16))}}));
  }
  // The factor is set before loading because the metrics are scaled while they are read. The reset
  // keeps values of an earlier load out of the next case when a test loads in a loop.
  void Load(const std::string& xml, double factor) {
    style_.SetResizeFactor(factor);
    element_ = Element(xml);
    ResetStyleFrame(frame_);
    LoadStyleFrame(frame_, *element_, style_);
  }
  // The captions are stored as small, normal, large at 0 to 2, which is caption type minus one.
  const YStyleCaption& Normal() const { return frame_.captions[1]; }

  YStyle style_;
  YStyleFrame frame_;
  std::unique_ptr<YXMLItem> element_;
};

TEST_F(YStyleFrameLoadTest, AFrameWithoutCaptionsLoadsThreeEmptyOnesWithTheDefaults) {
  Load("<window/>", 1.5);
  // Loading writes into the element: subitems the definition lacks are added to it, which is why
  // the fixture keeps the element after the load.
  for (const char* name : {"image", "smallcaption", "normalcaption", "largecaption"})
    EXPECT_NE(element_->FindSubitem(YString(name)), nullptr) << name;
  for (const YStyleCaption& caption : frame_.captions) {
    // The metrics are joined with a bitwise or, so a single nonzero one makes the check fail.
    EXPECT_EQ(caption.captionHeight | caption.captionImageHeight | caption.topBorder | caption.contentTopBorder |
                  caption.contentBottomBorder | caption.contentLeftBorder | caption.contentRightBorder |
                  caption.captionTextOffset | caption.captionFont,
              0);
    EXPECT_EQ(caption.captionTextColorBw, 1);
    EXPECT_EQ(caption.backgroundUnderCaption, 0);
    EXPECT_EQ(caption.paintHighCaption, 1);
    EXPECT_EQ(caption.centerText, 1);
    // An empty band still counts as loaded in its normal state; the flag tells that loading took
    // place, not that there are pictures.
    EXPECT_EQ(caption.band.states[YStyleStateSet::kNormal].loaded, 1);
  }
}

// The last line holds the expected metrics after scaling, in the order in which the test compares
// them.
struct MetricsCase {
  const char* what;
  std::string attributes;   // of "normalcaption"
  std::string bodyImage;    // the body's normal image element
  double factor;
  int32_t height, imageHeight, top, contentTop, contentBottom, contentLeft, contentRight;
};

// Content borders at the top and bottom stay fixed by default, while those at the sides grow
// beyond the part covered by the band's rectangle. The four resize switches reverse these defaults
// one side at a time.
TEST_F(YStyleFrameLoadTest, CaptionMetricsGrowOnlyBeyondWhatTheBandDrawsItself) {
  const std::string band = "<normal rectangleborderx=\"2\" rectangleofsx=\"1\"/>";
  // In the first case the fixed content borders, 3 and 3, are taken out of the caption height
  // before scaling: 6 + (31 - 6) x 1.5 = 43.5, which ends as 44. In the third, the image height
  // grows from 29 to 58 and the 2 rows beyond it grow to 4, giving 62.
  const MetricsCase cases[] = {
      {"image height from captionheight", "captionheight=\"31\" contenttopborder=\"3\" contentbottomborder=\"3\"", "",
       1.5, 44, 44, 0, 3, 3, 0, 0},
      {"explicit image height at 1", "captionheight=\"31\" captionimageheight=\"29\"", "", 1.0, 31, 29, 0, 0, 0, 0, 0},
      {"strip beyond the image grows", "captionheight=\"31\" captionimageheight=\"29\" topborder=\"8\"", "", 2.0,
       58 + 4, 58, 16, 0, 0, 0, 0},
      // left: 3 fixed (border + offset) + 2 x 6; right: 1 fixed (border - offset) + 2 x 8
      {"side borders past the band's rectangle", "contentleftborder=\"9\" contentrightborder=\"9\"", "", 2.0, 0, 0, 0, 0,
       0, 15, 17},
      {"side switches off", "contentleftborder=\"9\" contentrightborder=\"9\" resizeleftborder=\"0\" resizerightborder=\"0\"",
       "", 2.0, 0, 0, 0, 0, 0, 9, 9},
      {"top and bottom switches on",
       "contenttopborder=\"5\" contentbottomborder=\"3\" resizetopborder=\"1\" resizebottomborder=\"1\"", "", 2.0, 0, 0, 0,
       10, 6, 0, 0},
      {"oversampled body, switches ignored",
       "captionheight=\"30\" topborder=\"4\" contentleftborder=\"9\" resizeleftborder=\"0\" contenttopborder=\"3\"",
       "<image id=\"img\" Oversampling=\"2\"/>", 1.0, 15, 15, 2, 1, 0, 4, 0},
  };
  // The last case divides the factor of 1 by the body picture's oversampling of 2, so all lengths
  // are halved and fractions dropped: 30 gives 15, 9 gives 4 and 3 gives 1. The left border
  // shrinks although its switch is 0, and the top one although its switch is not set.
  for (const MetricsCase& c : cases) {
    Load("<window><image><normal>" + c.bodyImage + "</normal></image><normalcaption " + c.attributes + ">" + band +
             "</normalcaption></window>",
         c.factor);
    const YStyleCaption& n = Normal();
    EXPECT_EQ(n.captionHeight, c.height) << c.what;
    EXPECT_EQ(n.captionImageHeight, c.imageHeight) << c.what;
    EXPECT_EQ(n.topBorder, c.top) << c.what;
    EXPECT_EQ(n.contentTopBorder, c.contentTop) << c.what;
    EXPECT_EQ(n.contentBottomBorder, c.contentBottom) << c.what;
    EXPECT_EQ(n.contentLeftBorder, c.contentLeft) << c.what;
    EXPECT_EQ(n.contentRightBorder, c.contentRight) << c.what;
  }
}

// Font names match without regard to case and become the style's font numbers; an empty or unknown
// name falls back to 0, the normal font.
TEST_F(YStyleFrameLoadTest, FontNamesAndSwitchesAreReadUnscaled) {
  const struct {
    const char* font;
    int32_t number;
  } fonts[] = {{"LARGE1", 4}, {"Bold", 1}, {"", 0}, {"huge", 0}};
  for (const auto& f : fonts) {
    Load(std::string("<window><largecaption captionfont=\"") + f.font + "\"/></window>", 1.0);
    EXPECT_EQ(frame_.captions[2].captionFont, f.number) << f.font;
  }
  // The factor of 2 would turn the text offset into 6 if it were scaled like the borders; it has
  // to stay 3. The switches are given the opposite of their defaults, so a value that was not read
  // would show.
  Load("<window><smallcaption captiontextoffset=\"3\" captiontextcolorbw=\"0\" backgroundundercaption=\"1\" "
       "painthighcaption=\"0\" centertext=\"0\"/></window>",
       2.0);
  const YStyleCaption& small = frame_.captions[0];
  EXPECT_EQ(small.captionTextOffset, 3);
  EXPECT_EQ(small.captionTextColorBw | small.paintHighCaption | small.centerText, 0);
  EXPECT_EQ(small.backgroundUnderCaption, 1);
}

TEST_F(YStyleFrameLoadTest, AMissingPictureThrowsAndTheResetClearsTheBands) {
  Load("<window><normalcaption><normal><image id=\"img\"/></normal></normalcaption></window>", 1.0);
  // Confirms that the first load really put a picture into the band, so that the cleared state
  // further down means something.
  ASSERT_EQ(Normal().band.states[YStyleStateSet::kNormal].images.Count(), 1);
  // The image has no id, so there is no picture to find. This load goes straight into the used
  // frame, without the fixture's reset, which leaves the clearing to the explicit reset after the
  // throw.
  const std::unique_ptr<YXMLItem> bad = Element("<window><image><normal><image/></normal></image></window>");
  EXPECT_THROW(LoadStyleFrame(frame_, *bad, style_), YException);
  ResetStyleFrame(frame_);
  for (const YStyleCaption& caption : frame_.captions)
    EXPECT_EQ(caption.band.states[YStyleStateSet::kNormal].loaded, 0);
  EXPECT_EQ(frame_.body.states[YStyleStateSet::kNormal].images.Count(), 0);
}

// ---- painting body and band ----

// Counts the text painter's calls instead of painting.
class YCountingStyle : public YStyle {
 public:
  // Replacing the text painter also means these tests need no fonts, so the style is given its
  // pictures but is not loaded.
  void PaintCaption(YControl&, YDrawer&) override { ++captionPaints; }
  int captionPaints = 0;
};

class YStyleFramePaintTest : public ::testing::Test {
 protected:
  // The two pictures differ in height, 4 rows against 2, so the source rectangle in a recorded
  // call tells the body (0,0,3,3) from the band (0,0,3,1).
  void SetUp() override {
    style_.AdoptResources(style_look_test::Library(
        {{"body", TGA(4, 4, Opaque(16))}, {"band", TGA(4, 2, Opaque(8))}}));
    control_.SetSize({100, 80});
  }
  // The frame is not reset between cases, so a reload has to replace the earlier pictures; one
  // left over would show as an additional StretchBlt.
  void Load(const std::string& captionAttributes) {
    element_ = Element("<window><image><normal><image id=\"body\"/></normal></image><normalcaption captionheight=\"20\" " +
                       captionAttributes + "><normal><image id=\"band\"/></normal></normalcaption></window>");
    LoadStyleFrame(frame_, *element_, style_);
  }
  // The blits of one paint of the frame into (0, 0, 99, 79), with the clip each was drawn under.
  std::vector<std::string> Paint() {
    drawer_test::YRecordingDrawer drawer({0, 0, 99, 79});
    PaintStyleFrame(frame_, control_, drawer, style_, {0, 0, 99, 79}, control_.GetPaintState());
    std::vector<std::string> blits;
    // Other recorded calls are dropped, so the expected lists hold the drawing order and the clip
    // changes alone.
    for (const std::string& call : drawer.calls)
      if (call.rfind("StretchBlt", 0) == 0 || call.rfind("SetClip", 0) == 0) blits.push_back(call);
    // The band may narrow the clip while it is drawn, but the painter has to hand the drawer back
    // with the clip it came with.
    EXPECT_EQ(drawer.GetClipRect(), (YRect{0, 0, 99, 79}));
    return blits;
  }

  gui_test::YControlWorld world_;
  YCountingStyle style_;
  YStyleFrame frame_;
  // Declared after the world, so the control is destroyed before the root it hangs on.
  YControl control_{&world_.Root(), YString("W")};
  std::unique_ptr<YXMLItem> element_;
};

// Rectangles include their last row and column, so a caption height of 20 covers rows 0 to 19. A
// high caption stretches the band over rows 0 to 256 and shows the top 20 of them, hence the clip.
// With backgroundundercaption the body starts at row 20 below the band, and neither piece needs a
// clip.
TEST_F(YStyleFramePaintTest, TheBandIsDrawnByCaptionTypeOverOrAboveTheBody) {
  using Calls = std::vector<std::string>;
  const struct {
    const char* what;
    const char* attributes;
    int32_t captionType;
    bool collapsed;
    Calls calls;
    int captionPaints;
  } cases[] = {
      {"no caption type: the body alone, no text", "", 0, false, {"StretchBlt 0,0,99,79 <- 0,0,3,3 a255 m1"}, 0},
      {"another caption type", "", 7, false, {"StretchBlt 0,0,99,79 <- 0,0,3,3 a255 m1"}, 0},
      {"high caption: 257 rows, clipped to the band",
       "",
       2,
       false,
       {"StretchBlt 0,0,99,79 <- 0,0,3,3 a255 m1", "SetClip 0,0,99,19", "StretchBlt 0,0,99,256 <- 0,0,3,1 a255 m1",
        "SetClip 0,0,99,79"},
       1},
      {"band down to its last row",
       "painthighcaption=\"0\"",
       2,
       false,
       {"StretchBlt 0,0,99,79 <- 0,0,3,3 a255 m1", "SetClip 0,0,99,19", "StretchBlt 0,0,99,19 <- 0,0,3,1 a255 m1",
        "SetClip 0,0,99,79"},
       1},
      {"body under the band",
       "backgroundundercaption=\"1\"",
       2,
       false,
       {"StretchBlt 0,0,99,19 <- 0,0,3,1 a255 m1", "StretchBlt 0,20,99,79 <- 0,0,3,3 a255 m1"},
       1},
      {"collapsed: the band alone", "backgroundundercaption=\"1\"", 2, true, {"StretchBlt 0,0,99,19 <- 0,0,3,1 a255 m1"}, 1},
  };
  for (const auto& c : cases) {
    Load(c.attributes);
    control_.SetCaptionType(c.captionType);
    control_.SetCollapsed(c.collapsed);
    // The counter belongs to the fixture's style and would otherwise add up over the cases.
    style_.captionPaints = 0;
    EXPECT_EQ(Paint(), c.calls) << c.what;
    EXPECT_EQ(style_.captionPaints, c.captionPaints) << c.what;
  }
}

// ---- the caption record ----

TEST(YTexturedStyleCaptionTest, FramedKindsAndCaptionTypesHaveRecordsAndHeights) {
  YTexturedStyle style;
  // The records are compared by address: the look-up hands out the frame's own record, so a change
  // made through the frame shows in the heights at once.
  YStyleCaption& normal = style.GetStyleFrame(kWindowKind)->captions[1];
  normal.captionHeight = 20;
  normal.topBorder = 3;
  EXPECT_EQ(style.GetCaptionRecord(kWindowKind, 2), &normal);
  // The height is the caption height plus the top border, 20 + 3 = 23; passing true leaves the top
  // border out.
  EXPECT_EQ(style.GetCaptionHeight(kWindowKind, 2, false), 23);
  EXPECT_EQ(style.GetCaptionHeight(kWindowKind, 2, true), 20);
  for (int32_t kind : {2, 3, 4, 5, 6, 17, 23})
    for (int32_t type = 1; type <= 3; ++type)
      EXPECT_EQ(style.GetCaptionRecord(kind, type), &style.GetStyleFrame(kind)->captions[type - 1]) << kind;
  EXPECT_EQ(style.GetStyleFrame(kButtonKind), nullptr);
  // Types outside 1 to 3 must be refused before they are turned into an index, since type 0 would
  // give -1 and type 4 would give 3. A missing record counts as height 0.
  for (int32_t type : {0, 4, -1}) EXPECT_EQ(style.GetCaptionRecord(kWindowKind, type), nullptr) << type;
  EXPECT_EQ(style.GetCaptionRecord(kButtonKind, 2), nullptr);
  EXPECT_EQ(style.GetCaptionHeight(kButtonKind, 2, false), 0);
  EXPECT_EQ(style.GetCaptionHeight(kWindowKind, 0, false), 0);
}

// ---- the caption text ----

// Records each text operation's rectangle (target coordinates) and colour, and the clip under it.
class YTextRecordingDrawer : public drawer_test::YRecordingDrawer {
 public:
  using YRecordingDrawer::YRecordingDrawer;
  struct Text {
    YRect rectangle;
    YColor colour;
    YRect clip;
  };
  // The clip is taken at the moment of the call, because the painter puts the old one back before
  // it returns.
  void AlignedTextOut(const YFont*, const YRect& rectangle, const YString&, uint8_t, const YColor& colour,
                      YDrawMode) override {
    texts.push_back({rectangle, colour, GetClipRect()});
  }
  // A caption object measures and draws with the drawer's font.
  YFont* GetFont(int32_t) override { return font; }
  // Together with the two scale functions this fixes the drawer's size factor at 1, so measured
  // text stays in plain pixels.
  int32_t GetMetric(int32_t) override { return 1; }
  int32_t Scale(int32_t length) override { return length; }
  int32_t Scale2(int32_t length) override { return length; }
  std::vector<Text> texts;
  // Borrowed, not owned; it has to be set before a caption object is painted.
  YFont* font = nullptr;
};

// A style with fonts whose window kind has one caption record (normal).
class YCaptionTextStyle : public YStyle {
 public:
  // The record belongs to the style itself, so a test can change a field and paint again without
  // loading a frame.
  const YStyleCaption* GetCaptionRecord(int32_t kind, int32_t captionType) const override {
    return kind == kWindowKind && captionType == 2 ? &caption : nullptr;
  }
  // The switch picks what the font look-up throws: 1 for the library's own exception, 2 for a
  // standard one, 0 for none.
  YFont* GetFont(int32_t number, const YControl* control) override {
    if (throwing == 1) throw YException(YString("no font"));
    if (throwing == 2) throw std::runtime_error("broken font");
    return YStyle::GetFont(number, control);
  }
  YStyleCaption caption;
  int throwing = 0;
};

// Kept outside the fixture because the hook is a plain function without access to a test object.
int gReports = 0;
void CountReport(const YString&) { ++gReports; }

class YStyleCaptionTextTest : public ::testing::Test {
 protected:
  // The style is loaded first, since the painter needs its fonts. Caption font 1 is the bold one,
  // and the drawer's font and the width measured in the centring test use the same number.
  void SetUp() override {
    style_.AdoptResources(gui_test::StyleDefinition(""));
    style_.Load(nullptr);
    style_.caption.captionFont = 1;
    style_.caption.captionHeight = 20;
    style_.caption.captionTextOffset = 2;
    style_.caption.captionTextColorBw = 1;
    window_->SetControlType(kWindowKind);
    window_->SetCaptionType(2);
    window_->SetSize({200, 100});
    window_->SetCaption(YString("Gain"), 2);
    record_ = AttachCaptionPanel(style_, *window_);
    ASSERT_NE(record_, nullptr);
    // The strip at (4, 3); its title area 60 x 14 at (10, 0) inside it.
    record_->GetPanel().SetPosition({4, 3});
    record_->GetPanel().GetTitleArea().SetPosition({10, 0});
    record_->GetPanel().GetTitleArea().SetSize({60, 14});
  }
  // Takes the window down while the style, the world and the font engine it uses still exist. The
  // panel record is a borrowed pointer and is not used after this.
  ~YStyleCaptionTextTest() override { window_.reset(); }

  std::vector<YTextRecordingDrawer::Text> Paint(YRect clip = {0, 0, 199, 99}) {
    YTextRecordingDrawer drawer(clip);
    // The qualified call goes round the throwing override, so an exception arises inside
    // PaintCaption and not in the preparation here.
    drawer.font = style_.YStyle::GetFont(1, nullptr);
    style_.PaintCaption(*window_, drawer);
    // This also runs in the throwing cases, so the clip has to come back on that path too.
    EXPECT_EQ(drawer.GetClipRect(), clip);
    return drawer.texts;
  }

  const gui_test::YFontEngineHold engine_;
  gui_test::YControlWorld world_;
  YCaptionTextStyle style_;
  std::unique_ptr<YControl> window_{new YControl(&world_.Root(), YString("W"))};
  YCaptionPanelRecord* record_ = nullptr;
};

// The text area: the title area (14, 3, 73, 16) moved down by the offset.
constexpr YRect kTextArea{14, 5, 73, 18};

TEST_F(YStyleCaptionTextTest, TheTitleGoesIntoTheTitleAreaClippedToIt) {
  // Without centring the rectangle does not depend on the text's width, which lets the test name
  // it exactly.
  style_.caption.centerText = 0;
  const auto texts = Paint();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].rectangle, kTextArea);
  EXPECT_EQ(texts[0].clip, kTextArea);
  // The clip begins at column 100 and the area ends at 73; with nothing left to draw on, no text
  // call may be made at all.
  EXPECT_TRUE(Paint({100, 0, 199, 99}).empty());  // the clip misses the area
  record_->GetPanel().GetTitleArea().SetSize({0, 14});
  EXPECT_TRUE(Paint().empty());  // an empty area
}

// An inverted panel gets black text, any other white. The first state factor applies to the
// disabled window: 0.1 x 255 = 25.5 is cut to 25, so the colour becomes 0x19FFFFFF.
TEST_F(YStyleCaptionTextTest, BlackOrWhiteByTheInversionOfThePanelAndFadedByTheStateAlphas) {
  style_.SetStateFactors(0.1f, 1.0f, 1.0f, 1.0f);
  const struct {
    bool inverted;
    bool enabled;
    YColor colour;
  } cases[] = {
      {true, true, 0xFF000000u},
      {false, true, 0xFFFFFFFFu},
      {false, false, (static_cast<YColor>(std::trunc(0.1f * 255.0f)) << 24) | 0xFFFFFFu},
  };
  for (const auto& c : cases) {
    record_->GetPanel().SetFlag(YControlFlag::Inverted, c.inverted);
    window_->SetEnabled(c.enabled);
    const auto texts = Paint();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].colour, c.colour) << c.inverted << c.enabled;
  }
}

TEST_F(YStyleCaptionTextTest, CentredTextIsNarrowedOnlyWhenNarrowerThanTheArea) {
  style_.caption.centerText = 1;
  const int32_t width = style_.GetFont(1, nullptr)->GetTextWidth(YString("Gain"));
  // The narrowing below holds for a text smaller than the 60 pixel area, so a font that makes it
  // wider must stop the test here.
  ASSERT_LT(width, 60);
  auto texts = Paint();
  ASSERT_EQ(texts.size(), 1u);
  // Both sides lose the same whole number of pixels. If the text were 25 wide, 35 / 2 gives 17 on
  // each side and leaves 26 columns, so an odd rest stays in the rectangle.
  const int32_t spare = (60 - width) / 2;
  EXPECT_EQ(texts[0].rectangle, (YRect{kTextArea.left + spare, 5, kTextArea.right - spare, 18}));
  // Here the spare room would be negative; the rectangle must keep the full area and not widen
  // beyond it.
  window_->SetCaption(YString("A title far wider than its sixty pixels"), 2);
  texts = Paint();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].rectangle, kTextArea);
}

TEST_F(YStyleCaptionTextTest, ACaptionTallerThanTheAreaIsCentredOnIt) {
  style_.caption.centerText = 0;
  record_->GetPanel().GetTitleArea().SetSize({60, 4});  // rows 5 to 8
  // A title set as a caption object brings its own measured height, unlike the plain string of the
  // other tests.
  window_->SetTitleCaption(YCaptionRef(YString("Gain"), 0));
  const auto texts = Paint();
  ASSERT_EQ(texts.size(), 1u);
  const YRect& r = texts[0].rectangle;
  EXPECT_GT(r.bottom - r.top + 1, 4);
  // The centre of rows 5 to 8 is 6.5; the tolerance of one row leaves room for rounding when the
  // heights differ by an odd number.
  EXPECT_NEAR((r.top + r.bottom) / 2.0, 6.5, 1.0);
  EXPECT_EQ(texts[0].colour, 0xFFFFFFFFu);
  // Only the private copy took the caption's look.
  EXPECT_NE(window_->GetTitleCaption().Get().GetColorIndex(), kCaptionColorExplicit);
}

// Painting borrows the window's font number and upper-case flag for the caption. Both are set here
// to differ from the caption's own, 3 against 1 and true against false, so a value that was not
// put back would be noticed.
TEST_F(YStyleCaptionTextTest, FontNumberAndUpperCaseComeBackAlsoAfterAThrow) {
  window_->SetFont(3);
  window_->SetFlag(YControlFlag::UpperCaseText, true);
  window_->SetFlag(YControlFlag::UpperCaseCaption, false);
  // The hook is shared by the whole process, so the old one is kept and put back after the loop.
  const YSystemExceptionHook old = SetSystemExceptionHook(CountReport);
  gReports = 0;
  for (int throwing : {0, 1, 2}) {
    style_.throwing = throwing;
    (void)Paint();
    EXPECT_EQ(window_->GetFontNumber(), 3) << throwing;
    EXPECT_TRUE(window_->HasFlag(YControlFlag::UpperCaseText)) << throwing;
  }
  SetSystemExceptionHook(old);
  // Neither exception leaves PaintCaption, but just one of the two kinds is passed on to the hook.
  EXPECT_EQ(gReports, 1);
}

}  // namespace

// ---- a look at it ----

// A window-kind control framed by a frame of its own style, instead of the kit's flat face.
class YFramedProbe : public YControl {
 public:
  // The frame and the style are held by reference and must outlive the probe; the test declares
  // both before the window that holds the probes.
  YFramedProbe(YControl* parent, YStyleFrame& frame, YStyle& style)
      : YControl(parent, YString("Framed")), frame_(frame), style_(style) {}
  bool PaintFrame(YDrawer& drawer) override {
    // Rectangles include their last pixel, hence the size minus one on both axes.
    const YSize size = GetSize();
    PaintStyleFrame(frame_, *this, drawer, style_, {0, 0, size.width - 1, size.height - 1}, GetPaintState());
    return false;
  }

 private:
  YStyleFrame& frame_;
  YStyle& style_;
};

// Vertical ramps, so the stretched band and body show where they lie.
std::vector<uint32_t> Ramp(int32_t width, int32_t height, uint32_t from, uint32_t step) {
  std::vector<uint32_t> pixels;
  // The step is added to the packed colour, so no channel may pass 0xFF or it would carry into its
  // neighbour. The body's last row is 0x304050 + 7 x 0x060606 = 0x5A6A7A.
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) pixels.push_back(0xFF000000u | (from + step * static_cast<uint32_t>(y)));
  return pixels;
}

TEST(YStyleFrameLookTest, AWindowFrameWithANormalCaptionFocusedAndDisabled) {
  const gui_test::YFontEngineHold engine;
  YCaptionTextStyle style;
  style.AdoptResources(gui_test::StyleDefinition("", "",
                                                 {{"body", TGA(8, 8, Ramp(8, 8, 0x304050, 0x060606))},
                                                  {"band", TGA(8, 8, Ramp(8, 8, 0x2060C0, 0x040404))},
                                                  {"bandfocused", TGA(8, 8, Ramp(8, 8, 0xC06020, 0x040404))}}));
  style.Load(nullptr);
  style.SetStateFactors(0.4f, 1.0f, 1.0f, 1.0f);
  const std::unique_ptr<YXMLItem> element = Element(
      "<window><image><normal><image id=\"body\"/></normal></image>"
      "<normalcaption captionheight=\"22\" captionfont=\"bold\" painthighcaption=\"0\"><normal><image id=\"band\"/>"
      "</normal><focused><image id=\"bandfocused\"/></focused></normalcaption></window>");
  YStyleFrame frame;
  // The band is painted from this frame, but the text painter asks the style for its caption
  // record. The two are separate here, so the metrics the text needs are copied over below.
  LoadStyleFrame(frame, *element, style);
  style.caption.band.Reset();
  style.caption.captionFont = frame.captions[1].captionFont;
  style.caption.captionHeight = frame.captions[1].captionHeight;
  style.caption.centerText = 1;
  style.caption.captionTextColorBw = 1;

  gui_kit::YControlTestWindow window({240, 80});
  YFramedProbe* probes[2] = {};
  for (int32_t i = 0; i < 2; ++i) {
    YFramedProbe* probe = probes[i] = new YFramedProbe(&window.Root(), frame, style);
    probe->SetControlType(kWindowKind);
    probe->SetCaption(YString(i == 0 ? "Focused" : "Disabled"), 2);
    // Without the automatic minimum sizes the probe keeps the 110 x 70 given here, whatever its
    // caption would ask for.
    probe->SetFlag(YControlFlag::AutoMinimumWidth, false);
    probe->SetFlag(YControlFlag::AutoMinimumHeight, false);
    probe->SetMinimumSize({110, 70});
  }
  window.Layout();
  for (int32_t i = 0; i < 2; ++i) {
    YFramedProbe* probe = probes[i];
    // Placed by hand after the layout pass, so that the pass does not move them. The probes cover
    // columns 5 to 114 and 125 to 234 of the 240.
    probe->SetPosition({5 + 120 * i, 5});
    probe->SetSize({110, 70});
    YCaptionPanelRecord* record = AttachCaptionPanel(style, *probe);
    ASSERT_NE(record, nullptr);
    record->GetPanel().SetVisible(false);  // the strip's own face would cover the band
    record->GetPanel().SetPosition({0, 0});
    record->GetPanel().GetTitleArea().SetPosition({4, 2});
    // Rows 2 to 19 lie inside the 22-row band, and the width leaves 4 columns free on both sides
    // of the 110.
    record->GetPanel().GetTitleArea().SetSize({102, 18});
  }
  // Focus selects the band's focused picture for the first probe, while the second, disabled,
  // shows its title faded by the factor 0.4. Both states must be set before the tick that paints.
  window.Root().SetFocusedControl(probes[0]);
  probes[1]->SetEnabled(false);
  window.Root().Invalidate();
  window.Tick();
  window.ExpectMatchesReference("style-frame-window-caption");
}
