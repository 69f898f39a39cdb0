/*
 * Pins how a YCaption measures, paints, copies, clears and reads itself from a description
 * element. The paint tests run in a fixture that loads one real font and pass the caption to a
 * recording drawer with fixed metrics, so expected sizes and call strings can be worked out by
 * hand. Content a caption cannot measure itself is played by a painter with constant answers and
 * an optional log. Text sizes are taken from the same font at run time instead of being written as
 * numbers. Rectangles hold inclusive corners throughout: {0, 0, 99, 19} is 100 x 20.
 */
#include "gui/controls/captions/YCaption.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

#include "core/font/YFont.h"
#include "core/font/YFontEngine.h"
#include "core/font/YTextSource.h"
#include "core/image/YAlphaMask.h"
#include "core/image/YBitmap.h"
#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/streams/YMemoryStream.h"
#include "core/system/YException.h"
#include "gui/controls/captions/YCaptionRef.h"
#include "gui/drawers/software/YDrawerToYBitmap.h"
#include "gui/drawers/YRecordingDrawer.h"
#include "gui/text/YFormattedText.h"
#include "support/YImageTestSupport.h"

namespace {

using drawer_test::Calls;

// The style the captions see: Roboto at 13 px for every font number, metrics 3 and 2 (gaps side by
// side and stacked), 4 and 1 (borders x and y), lengths scaled by 3, colours by number, a 16 x 12
// icon mask and a 20 x 10 style picture. Text, mask and measuring calls are recorded; pixels go to
// an optional target drawer.
class CaptionDrawer : public drawer_test::YRecordingDrawer {
 public:
  // The huge clip keeps painting from being cut, and it is the rectangle the tests expect to see
  // restored after a paint. The font is kept by reference and the target by pointer, so both must
  // outlive the drawer.
  explicit CaptionDrawer(YFont& font, YDrawer* target = nullptr)
      : YRecordingDrawer({-1000000, -1000000, 1000000, 1000000}, target), font_(font), target_(target) {
    icon.Create({16, 12});
    icon.Fill(255);
    // Without this the mask would be subject to Scale, which triples lengths, and would no longer
    // measure 16 x 12.
    icon.SetFollowsInterfaceScale(false);
    record.SetSize({20, 10});
    record.Fill(0xFF00FF00u);
    record.SetFollowsInterfaceScale(false);
  }

  YFont* GetFont(int32_t) override { return &font_; }
  // Each number the tests use has its own value, so a recorded colour tells which number was asked
  // for. Colour 1 is half transparent, which makes a lost or doubly applied alpha visible.
  YColor& GetColor(YColor& out, int32_t number) override {
    out = number == 0 ? 0xFF112233u : number == 1 ? 0x80FFFFFFu : 0xFF445566u;
    return out;
  }
  int32_t GetMetric(int32_t number) override {
    static constexpr int32_t kMetrics[4] = {3, 2, 4, 1};
    return number >= 0 && number < 4 ? kMetrics[number] : 0;
  }
  // A factor other than 1 makes a scaled length differ from an unscaled one, so a missing or
  // repeated scaling shows up in the sizes.
  int32_t Scale(int32_t length) override { return 3 * length; }
  int32_t Scale2(int32_t length) override { return 3 * length; }
  // The number is ignored, so SetIcon(0), SetIcon(1) and SetIcon(3) all give the same mask in
  // these tests.
  const YAlphaMask* GetStyleIcon(int32_t) override { return &icon; }
  const YBitmap* GetStyleRecord(int32_t) override { return &record; }

  // The record holds rectangle, text, flags, colour and mode, but not the font. The expected
  // strings in the tests spell out this format exactly, so a change here must be made there too.
  void AlignedTextOut(const YFont* font, const YRect& r, const YString& text, uint8_t flags, const YColor& colour,
                      YDrawMode mode) override {
    calls.push_back("Text " + drawer_test::Text(r) + " '" + text.ToUTF8() + "' f" + std::to_string(flags) +
                    drawer_test::Tail(colour, mode));
    if (target_ != nullptr) target_->AlignedTextOut(font, r, text, flags, colour, mode);
  }
  void AlphaMask(const YRect& d, const YAlphaMask* mask, YPoint from, const YColor& colour, YDrawMode mode) override {
    calls.push_back("AlphaMask " + drawer_test::Text(d) + " <- " + drawer_test::Text(from) +
                    drawer_test::Tail(colour, mode));
    if (target_ != nullptr) target_->AlphaMask(d, mask, from, colour, mode);
  }
  // Used by the pixel test alone; the other tests leave the shadow as the base sets it and expect
  // a single text call.
  void SetShadowAlpha(uint8_t alpha) { textShadowAlpha_ = alpha; }

  YAlphaMask icon;
  YBitmap record;

 private:
  YFont& font_;
  // May be null, in which case calls are recorded and nothing is drawn.
  YDrawer* target_;
};

// A painter with fixed answers that counts the measures it was asked for.
class FixedPainter : public YCaptionPainter {
 public:
  // Either pointer may be null. The constructor and destructor keep the live count balanced, and
  // since Clone goes through this constructor, clones are counted as well.
  FixedPainter(int32_t* alive, Calls* log) : alive_(alive), log_(log) {
    if (alive_ != nullptr) ++*alive_;
  }
  ~FixedPainter() override {
    if (alive_ != nullptr) --*alive_;
  }
  // The clone shares the counter and the log with its source, so both must outlive every copy. The
  // caller owns the result.
  YCaptionPainter* Clone() const override { return new FixedPainter(alive_, log_); }
  void Paint(const YCaptionRef&, YDrawer&, const YRect& r, uint8_t alpha) override {
    Log("Paint " + drawer_test::Text(r) + " a" + std::to_string(alpha));
  }
  // Not logged, unlike the two measures that depend on a given side.
  void GetSize(const YCaptionRef&, YDrawer&, int32_t& w, int32_t& h) override {
    w = 7;
    h = 5;
  }
  bool CanWrap(const YCaptionRef&) override { return true; }
  // The answer ignores the height asked for. With the x borders of 4 on both sides it makes a box
  // 97 wide.
  int32_t GetWidthForHeight(const YCaptionRef&, YDrawer&, int32_t height) override {
    Log("WidthForHeight " + std::to_string(height));
    return 89;
  }
  // Width used and height differ from the other answers, so a mixed-up result cannot pass. With
  // borders they become 19 and 22.
  int32_t GetHeightForWidth(const YCaptionRef&, YDrawer&, int32_t width, int32_t* used) override {
    Log("HeightForWidth " + std::to_string(width));
    if (used != nullptr) *used = 11;
    return 20;
  }
  int32_t GetMinimumWidth(const YCaptionRef&, YDrawer&) override { return 6; }
  int32_t GetMinimumHeight(const YCaptionRef&, YDrawer&) override { return 4; }

 private:
  void Log(const std::string& line) {
    if (log_ != nullptr) log_->push_back(line);
  }
  int32_t* alive_;
  Calls* log_;
};

// Stands for a provider that is set but has nothing to show; such a caption must measure as if it
// had no picture.
const YBitmap* NoPicture(const YCaptionRef&) { return nullptr; }

class YCaptionPaintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The engine must be running before a font is selected, and TearDown undoes the two steps in
    // reverse.
    YFontEngineStart();
    std::ifstream in(std::string(CORVANE_ROBOTO_DIR) + "/Roboto-Regular.ttf", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    YMemoryStream stream;
    stream.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
    // Writing leaves the position behind the last byte, so the stream is rewound before the font
    // is read from it.
    stream.Seek(0, kSeekStart);
    font.SelectFromStream(stream, false, false, 13.0, 0.0);
    // A missing font file ends up here as a font without a face. The fatal assertion stops before
    // the next line would dereference it, and the test body is then skipped.
    ASSERT_NE(font.GetFace(), nullptr);
    lineHeight = font.GetFace()->lineHeight;
  }
  void TearDown() override {
    font.Clear();
    YFontEngineRelease();
  }
  YSize Measure(const char* text) const { return font.MeasureText(YString(text)); }

  YFont font;
  int32_t lineHeight = 0;
  // The measuring and paint calls take a reference beside the caption they are called on. The
  // captions here are plain objects held by no reference, so an empty one is passed.
  const YCaptionRef none;
};

}  // namespace

TEST(YCaptionTest, TheColourIndexIsNormalUntilSetAndTravelsWithCopies) {
  YCaption caption(YString("Compressor"));
  EXPECT_TRUE(caption.HasText());
  EXPECT_EQ(caption.GetText().ToUTF8(), "Compressor");
  EXPECT_EQ(caption.GetAlignment(), kTextAlignVCenter);
  EXPECT_EQ(caption.GetColorIndex(), kCaptionColorNormal);

  caption.SetColorIndex(kCaptionColorHighlight);
  const YCaption copy(caption);
  caption.SetColorIndex(kCaptionColorNormal);
  // The literals 2 and 0 pin the values behind the two names as well as the independence of the
  // copy.
  EXPECT_EQ(copy.GetColorIndex(), 2);
  EXPECT_EQ(caption.GetColorIndex(), 0);

  // A shared caption written through Edit keeps the other holders' colour.
  YCaptionRef shared(YString("Bypassed"), kTextAlignVCenter);
  YCaptionRef other = shared;
  // Edit gives this holder a caption of its own before the write, so the shared one that other
  // still holds is not touched.
  shared.Edit().SetColorIndex(kCaptionColorHighlight);
  EXPECT_EQ(shared.Get().GetColorIndex(), kCaptionColorHighlight);
  EXPECT_EQ(other.Get().GetColorIndex(), kCaptionColorNormal);
}

TEST_F(YCaptionPaintTest, NaturalSizeOfEveryKindOfContent) {
  CaptionDrawer drawer(font);
  const YSize gain = Measure("Gain");
  // Twenty pixels at a resolution factor of 2 count as 10 units, which the scale of 3 turns into
  // 30; the height of 10 becomes 15 in the same way.
  YBitmap scalable(YSize{20, 10});
  scalable.SetFollowsInterfaceScale(true);
  scalable.SetResolutionFactor(2);
  struct Case {
    const char* name;
    std::function<void(YCaption&)> setup;
    YSize expected;
  };
  // The constant additions are the borders on both sides, 2 x 4 = 8 across and 2 x 1 = 2 down.
  // Content of width 0 gets no x borders but keeps the y borders, hence {0, 2} for a caption with
  // nothing in it. An empty text still counts as one line high.
  const Case cases[] = {
      {"nothing", [](YCaption&) {}, {0, 2}},
      {"empty text", [](YCaption& c) { c.SetText(YString()); }, {0, lineHeight + 2}},
      {"text", [](YCaption& c) { c.SetText(YString("Gain")); }, {gain.width + 8, gain.height + 2}},
      {"icon", [](YCaption& c) { c.SetIcon(3); }, {16 + 8, 12 + 2}},
      {"text, icon left",
       [](YCaption& c) {
         c.SetText(YString("Gain"));
         c.SetIcon(3);
       },
       {gain.width + 3 + 16 + 8, std::max(gain.height, 12) + 2}},
      {"text, icon right with a wider spacing",
       [](YCaption& c) {
         c.SetText(YString("Gain"));
         c.SetIcon(3);
         c.SetPicturePosition(kPictureRight);
         // An explicit spacing replaces the style's gap of 3 and is taken as it is, not multiplied
         // by the scale.
         c.SetTextPictureSpacing(6);
       },
       {gain.width + 6 + 16 + 8, std::max(gain.height, 12) + 2}},
      {"text, icon below",
       [](YCaption& c) {
         // Stacked content swaps the roles of the sides: the wider of text and icon sets the
         // width, while the heights are added with the stacked gap of 2.
         c.SetText(YString("Gain"));
         c.SetIcon(3);
         c.SetPicturePosition(kPictureBelow);
       },
       {std::max(gain.width, 16) + 8, gain.height + 2 + 12 + 2}},
      {"text, icon above",
       [](YCaption& c) {
         c.SetText(YString("Gain"));
         c.SetIcon(3);
         c.SetPicturePosition(kPictureAbove);
       },
       {std::max(gain.width, 16) + 8, gain.height + 2 + 12 + 2}},
      // 3 x 20 / 2 and 3 x 10 / 2.
      {"scalable bitmap", [&](YCaption& c) { c.SetBitmap(&scalable); }, {30 + 8, 15 + 2}},
      {"style picture", [](YCaption& c) { c.SetStylePicture(2); }, {20 + 8, 10 + 2}},
      {"painter", [](YCaption& c) { c.SetPainter(new FixedPainter(nullptr, nullptr), true); }, {7 + 8, 5 + 2}},
      {"paint hook", [](YCaption& c) { c.SetPaintHook([](const YCaptionRef&, YDrawer&, const YRect&, uint8_t) {}); },
       {0, 2}},
      {"rich content", [](YCaption& c) { c.SetMarkup(YString("Gain <b>up</b>")); },
       {Measure("Gain up").width + 8, Measure("Gain up").height + 2}},
      {"null picture provider", [](YCaption& c) { c.SetPictureProvider(&NoPicture); }, {0, 2}},
      {"text with a null picture provider",
       [](YCaption& c) {
         c.SetText(YString("Gain"));
         c.SetPictureProvider(&NoPicture);
       },
       {gain.width + 8, gain.height + 2}},
      {"explicit borders",
       [](YCaption& c) {
         // Explicit borders replace the style's 4 and 1 on both sides, so they add 2 x 2 = 4 to
         // the width and 2 x 5 = 10 to the height.
         c.SetText(YString("Gain"));
         c.SetBorders(0x10002, 5);  // truncated to 16 bits: 2
       },
       {gain.width + 4, gain.height + 10}},
      {"markers", [](YCaption& c) { c.SetText(YString("Gain # up")); },
       {Measure("Gain up").width + 8, Measure("Gain up").height + 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    YCaption caption;
    c.setup(caption);
    // No expected size is negative, so an output that GetSize leaves unwritten fails the
    // comparison.
    int32_t w = -1, h = -1;
    caption.GetSize(none, drawer, w, h);
    EXPECT_EQ((YSize{w, h}), c.expected);
  }
}

TEST_F(YCaptionPaintTest, OtherMeasuresCountTheGapOnceAndAddTheBorders) {
  CaptionDrawer drawer(font);
  const YString text("Input gain and output");
  // Builds a fresh source for each measure, so no result can depend on an earlier one.
  const auto source = [&] { return YPlainTextSource(text, &font); };
  struct Case {
    const char* name;
    int32_t position;
    uint8_t alignment;
  };
  // Alignment 8 is the vertical centring a caption starts with. 0x18 adds the single-line bit,
  // which the checks below use to choose their branch.
  const Case cases[] = {
      {"side by side", kPictureLeft, 8}, {"stacked", kPictureBelow, 8}, {"single line", kPictureLeft, 0x18}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    YCaption caption;
    caption.SetText(text);
    caption.SetIcon(0);
    caption.SetPicturePosition(c.position);
    caption.SetAlignment(c.alignment);
    const bool side = c.position == kPictureLeft;
    const int32_t sp = side ? 3 : 2;

    int32_t used = 0;
    int32_t widest = 0;
    // The text gets what borders and icon leave of the 80: side by side 80 - 8 - 16 - 3 = 53,
    // stacked 80 - 8 = 72 since the icon takes no width from it.
    const int32_t textHeight = source().GetHeightForWidth(side ? 80 - 8 - 16 - sp : 80 - 8, &widest, c.alignment);
    EXPECT_EQ(caption.GetHeightForWidth(none, drawer, 80, &used),
              (side ? std::max(12, textHeight) : textHeight + sp + 12) + 2);
    // The width reported is that of the widest wrapped line, not the 80 on offer, so it can be
    // smaller than the width passed in.
    EXPECT_EQ(used, (side ? 16 + sp + widest : std::max(16, widest)) + 8);

    // Here the height is shared out: side by side the text has 40 - 2 = 38, stacked 40 - 2 - 12 -
    // 2 = 24. The icon's width is then added beside the text or compared with it.
    const int32_t forHeight = source().GetWidthForHeight(side ? 40 - 2 : 40 - 2 - 12 - sp, c.alignment);
    EXPECT_EQ(caption.GetWidthForHeight(none, drawer, 40), (side ? 16 + sp + forHeight : std::max(16, forHeight)) + 8);

    const int32_t tm = source().GetMinimumWidth(c.alignment);
    EXPECT_EQ(caption.GetMinimumWidth(none, drawer), (side ? tm + 16 + sp : std::max(tm, 16)) + 8);
    if ((c.alignment & kTextAlignSingleLine) != 0) {
      EXPECT_EQ(tm, font.MeasureText(text).width);  // the whole line
    }

    // The minimum height counts the text as one unwrapped line, whatever its alignment.
    const int32_t th = font.MeasureText(text).height;
    EXPECT_EQ(caption.GetMinimumHeight(none, drawer), (side ? std::max(th, 12) : th + sp + 12) + 2);
    EXPECT_EQ(caption.CanWrap(none), (c.alignment & kTextAlignSingleLine) == 0);
  }

  // Painters and hooks; an empty text measures as no text.
  YCaption painted;
  painted.SetPainter(new FixedPainter(nullptr, nullptr), true);
  int32_t used = 0;
  // The painter's 20 and 11 come back with the borders added, 20 + 2 and 11 + 8. The minimum sizes
  // below follow the same way from 6 and 4.
  EXPECT_EQ(painted.GetHeightForWidth(none, drawer, 50, &used), 22);
  EXPECT_EQ(used, 19);
  EXPECT_EQ(painted.GetMinimumWidth(none, drawer), 14);
  EXPECT_EQ(painted.GetMinimumHeight(none, drawer), 6);
  EXPECT_TRUE(painted.CanWrap(none));
  // A paint hook takes precedence over the painter that is still set: the caption then has no
  // height for a width, not even its borders, and cannot wrap. The used width is written as 0, so
  // the 19 from before does not survive.
  painted.SetPaintHook([](const YCaptionRef&, YDrawer&, const YRect&, uint8_t) {});
  EXPECT_EQ(painted.GetHeightForWidth(none, drawer, 50, &used), 0);
  EXPECT_EQ(used, 0);
  EXPECT_FALSE(painted.CanWrap(none));
  YCaption empty;
  empty.SetText(YString());
  // Only the x borders are left, 2 x 4. These measures skip an empty text altogether, while
  // GetSize gives it a line's height. The next call also shows that a null pointer for the used
  // width is accepted.
  EXPECT_EQ(empty.GetMinimumWidth(none, drawer), 8);
  EXPECT_EQ(empty.GetHeightForWidth(none, drawer, 50, nullptr), 2);
  EXPECT_FALSE(YCaption().CanWrap(none));
}

TEST_F(YCaptionPaintTest, BoxAlignmentPlacesThePaintersRectangle) {
  struct Case {
    const char* name;
    uint8_t box;
    Calls log;
  };
  // Rectangle 100 x 30; the painter's box is 97 x 22 with the borders: 3 narrower starts 1 in.
  const Case cases[] = {
      {"whole rectangle, not measured", kCaptionBoxWhole, {"Paint 14,21,105,48 a255"}},
      {"centred", kCaptionBoxCenter, {"HeightForWidth 92", "WidthForHeight 20", "Paint 15,25,103,44 a255"}},
      {"bottom right", kCaptionBoxRightBottom, {"HeightForWidth 92", "WidthForHeight 20", "Paint 17,29,105,48 a255"}},
      {"left, bottom", 9, {"HeightForWidth 92", "WidthForHeight 20", "Paint 14,29,105,48 a255"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CaptionDrawer drawer(font);
    Calls log;
    YCaption caption;
    caption.SetPainter(new FixedPainter(nullptr, &log), true);
    caption.SetBoxAlignment(c.box);
    caption.Paint(none, drawer, {10, 20, 109, 49}, nullptr, 255);
    EXPECT_EQ(log, c.log);
    // The clip is the painted rectangle for the paint and comes back after it.
    EXPECT_EQ(drawer.calls.front(), "SetClip 10,20,109,49");
    EXPECT_EQ(drawer.calls.back(), "SetClip -1000000,-1000000,1000000,1000000");
  }
  // The override byte wins over the caption's own box alignment.
  CaptionDrawer drawer(font);
  Calls log;
  YCaption caption;
  caption.SetPainter(new FixedPainter(nullptr, &log), true);
  // The override is passed by address because null means that the caption's own box alignment
  // applies.
  const uint8_t whole = kCaptionBoxWhole;
  caption.SetBoxAlignment(kCaptionBoxCenter);
  caption.Paint(none, drawer, {10, 20, 109, 49}, &whole, 128);
  // No measure is logged, so the override is settled before the painter is asked for sizes. The
  // alpha of 128 reaches the painter unchanged.
  EXPECT_EQ(log, (Calls{"Paint 14,21,105,48 a128"}));
}

TEST_F(YCaptionPaintTest, TextColourAlphaAndFallbacks) {
  struct Case {
    const char* name;
    int32_t colorIndex;
    YColor colour;
    uint8_t textAlpha;
    uint8_t alpha;
    const char* expected;  // the recorded text colour; empty: no text drawn
  };
  // The text alpha and the alpha of the call both scale the alpha of the chosen colour: 255 with
  // 128 gives 0x80, and 0x80 with two full alphas stays 0x80. The explicit colour is read only for
  // the explicit index, so its 0 does no harm in the first three rows.
  const Case cases[] = {
      {"opaque stays opaque", kCaptionColorNormal, 0, 255, 255, "FF112233"},
      {"text alpha halves", kCaptionColorNormal, 0, 128, 255, "80112233"},
      {"call alpha halves", 2, 0, 255, 128, "80445566"},
      {"explicit colour", kCaptionColorExplicit, 0x80ABCDEFu, 255, 255, "80ABCDEF"},
      {"explicit colour of alpha 0", kCaptionColorExplicit, 0x00FFFFFFu, 255, 255, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CaptionDrawer drawer(font);
    YCaption caption;
    caption.SetText(YString("Gain"));
    caption.SetColorIndex(c.colorIndex);
    caption.SetTextColor(c.colour);
    caption.SetTextAlpha(c.textAlpha);
    caption.Paint(none, drawer, {0, 0, 99, 19}, nullptr, c.alpha);
    const Calls expected = std::string(c.expected).empty()
                               ? Calls{}
                               : Calls{"Text 4,1,95,18 'Gain' f8 " + std::string(c.expected) + " m1"};
    // Drawn leaves out the clip calls that the full record keeps, so an empty list here means that
    // no text was drawn, not that nothing was recorded.
    EXPECT_EQ(drawer.Drawn(), expected);
  }
  // Rich content in a colour of alpha 0 falls back to the style's colour 0.
  CaptionDrawer drawer(font);
  YCaption rich;
  rich.SetMarkup(YString("Gain"));
  rich.SetColorIndex(kCaptionColorExplicit);
  rich.SetTextColor(0x00FFFFFFu);
  rich.Paint(none, drawer, {0, 0, 99, 19}, nullptr, 255);
  // One glyph mask per letter, each in the style's colour.
  const Calls drawn = drawer.Drawn();
  ASSERT_EQ(drawn.size(), 4u);
  for (const std::string& call : drawn) {
    // A search from the back limited to position 0 is a test for the start of the string.
    EXPECT_EQ(call.rfind("AlphaMask ", 0), 0u) << call;
    EXPECT_NE(call.find(" FF112233 m1"), std::string::npos) << call;
  }
}

TEST_F(YCaptionPaintTest, TextAndPictureSplitTheRectangleAndMissedClipsPaintNothing) {
  struct Case {
    int32_t position;
    Calls calls;
  };
  // Inner rectangle (4, 1, 95, 38); icon 16 x 12 (spans 15, 11), gap 3 side by side, 2 stacked;
  // the icon's colour is style colour 1 (alpha 0x80) with its alpha scaled by the picture alpha.
  const Case cases[] = {
      {kPictureRight, {"Text 4,1,76,38 'Gain' f8 FF112233 m1", "AlphaMask 80,14,95,25 <- 0,0 80FFFFFF m1"}},
      {kPictureLeft, {"Text 23,1,95,38 'Gain' f8 FF112233 m1", "AlphaMask 4,14,19,25 <- 0,0 80FFFFFF m1"}},
      {kPictureBelow, {"Text 4,1,95,24 'Gain' f8 FF112233 m1", "AlphaMask 42,27,57,38 <- 0,0 80FFFFFF m1"}},
      {kPictureAbove, {"Text 4,15,95,38 'Gain' f8 FF112233 m1", "AlphaMask 42,1,57,12 <- 0,0 80FFFFFF m1"}},
      {7, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    CaptionDrawer drawer(font);
    YCaption caption;
    caption.SetText(YString("Gain"));
    caption.SetIcon(1);
    caption.SetPicturePosition(c.position);
    caption.Paint(none, drawer, {0, 0, 99, 39}, nullptr, 255);
    EXPECT_EQ(drawer.Drawn(), c.calls);
  }
  CaptionDrawer drawer(font);
  drawer.SetClipRect({0, 0, 50, 50});
  // Setting the clip is itself recorded, so the record is emptied before the paint under test.
  drawer.calls.clear();
  YCaption caption;
  caption.SetText(YString("Gain"));
  caption.Paint(none, drawer, {100, 100, 150, 120}, nullptr, 255);
  // The rectangle starts at 100 and the clip ends at 50. The paint returns before it touches the
  // clip, so even the full record stays empty.
  EXPECT_TRUE(drawer.calls.empty());
  EXPECT_EQ(drawer.GetClipRect(), (YRect{0, 0, 50, 50}));
}

// Only a text that wraps to more lines than its room holds is drawn as whole lines from the top; a
// single line a pixel taller than its room keeps its own vertical alignment in the room.
TEST_F(YCaptionPaintTest, OnlyWrappedTextTooTallForItsRoomIsDrawnAsWholeLinesFromTheTop) {
  struct Case {
    const char* name;
    const char* text;
    int32_t width;       // of the rectangle
    int32_t roomHeight;  // inside the borders
    uint8_t alignment;
    int32_t drawnBottom;  // of the text's rectangle, inside the borders' top at 1
    uint8_t drawnFlags;
  };
  const int32_t line = lineHeight;
  // Heights are given relative to the font's line height. The last row leaves 50 - 8 = 42 pixels
  // of width, so its text wraps. One and a half lines of room hold one whole line, so the
  // rectangle ends at that line and the flags drop to 0, which is top alignment.
  const Case cases[] = {
      {"one line, a pixel too tall, centred", "Gain", 100, line - 1, kTextAlignVCenter, line - 1, kTextAlignVCenter},
      {"one line, a pixel too tall, at the bottom", "Gain", 100, line - 1, kTextAlignBottom, line - 1, kTextAlignBottom},
      {"one line that fits", "Gain", 100, line + 3, kTextAlignVCenter, line + 3, kTextAlignVCenter},
      {"three lines in the room of one and a half", "Input gain and output level", 50, line + line / 2,
       kTextAlignVCenter, line, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CaptionDrawer drawer(font);
    YCaption caption;
    caption.SetText(YString(c.text));
    caption.SetAlignment(c.alignment);
    // The rectangle is the room plus one border row above and below, so its last row is roomHeight
    // + 2 - 1.
    caption.Paint(none, drawer, {0, 0, c.width - 1, c.roomHeight + 1}, nullptr, 255);
    ASSERT_EQ(drawer.Drawn().size(), 1u);
    // The right edge is the last column, width - 1, less the border of 4. The text is recorded in
    // full even when only its first line has room, so the cut comes from the rectangle and not
    // from shortening the string.
    EXPECT_EQ(drawer.Drawn()[0], "Text 4,1," + std::to_string(c.width - 5) + "," + std::to_string(c.drawnBottom) + " '" +
                                     c.text + "' f" + std::to_string(c.drawnFlags) + " FF112233 m1");
  }
}

TEST_F(YCaptionPaintTest, PixelsMatchTheTextAndMaskDrawnByHand) {
  YBitmap actual(YSize{100, 40});
  actual.Fill(0xFF000000u);
  YDrawerToYBitmap target(actual);
  CaptionDrawer drawer(font, &target);
  // A shadow alpha above 0 makes the caption draw its text twice, and the order of the two shows
  // only in the pixels.
  drawer.SetShadowAlpha(200);
  YCaption caption;
  caption.SetText(YString("Gain # up"));
  caption.SetIcon(1);
  caption.SetPictureColorIndex(2);
  caption.Paint(none, drawer, {0, 0, 99, 39}, nullptr, 255);

  YBitmap expected(YSize{100, 40});
  expected.Fill(0xFF000000u);
  YDrawerToYBitmap reference(expected);
  ASSERT_GE(lineHeight, 11);
  // Shadow first (t = 256 x 200: alpha 200 in the inverted colour), then the text, then the icon.
  reference.AlignedTextOut(&font, {24, 2, 96, 39}, YString("Gain up"), 8, 0xC8EEDDCCu, kDrawAlphaBlend);
  // The text starts after border, icon and gap, 4 + 16 + 3 = 23. The shadow above has the same
  // rectangle moved by 1 in both directions, so drawing it second would darken the letters. The
  // marker in the caption's text is gone by the time it is painted.
  reference.AlignedTextOut(&font, {23, 1, 95, 38}, YString("Gain up"), 8, 0xFF112233u, kDrawAlphaBlend);
  reference.AlphaMask({4, 14, 19, 25}, &drawer.icon, {0, 0}, 0xFF445566u, kDrawAlphaBlend);
  ExpectSameImage(actual, expected, 0);
}

TEST_F(YCaptionPaintTest, RichContentFindsTheNarrowestWidthForAHeight) {
  CaptionDrawer drawer(font);
  YCaption caption;
  caption.SetMarkup(YString("Input <b>gain</b> and output level"));
  // The plain source can serve as the measure for the rich text because this drawer returns the
  // same font for the bold run.
  YPlainTextSource source(YString("Input gain and output level"), &font);
  // With unlimited width nothing wraps, so this is the height of a single line.
  const int32_t oneLine = source.GetHeightForWidth(INT32_MAX, nullptr, 0);
  // Two lines of room (plus the borders): the narrowest width that keeps the text in two lines.
  const int32_t width = caption.GetWidthForHeight(none, drawer, 2 * oneLine + 2) - 8;
  // Two bounds pin the result from both sides: at this width the text fits in two lines, and one
  // pixel less needs a third.
  EXPECT_LE(source.GetHeightForWidth(width, nullptr, 0), 2 * oneLine);
  EXPECT_GT(source.GetHeightForWidth(width - 1, nullptr, 0), 2 * oneLine);
  EXPECT_TRUE(caption.CanWrap(none));
  EXPECT_EQ(caption.GetMinimumWidth(none, drawer), source.GetMinimumWidth(0) + 8);

  // A single-line alignment carries over to the document, which then cannot wrap.
  YCaption single;
  single.SetAlignment(kTextAlignSingleLine);
  single.SetMarkup(YString("Input <b>gain</b>"));
  ASSERT_NE(single.GetRichText(), nullptr);
  EXPECT_TRUE(single.GetRichText()->IsSingleLine());
  EXPECT_FALSE(single.CanWrap(none));
}

// Rich text whose runs change font is measured and painted in each run's font: here the bold font
// number 1 is the same face at twice the size.
TEST_F(YCaptionPaintTest, RunsAreMeasuredAndPaintedInTheirOwnFonts) {
  // The fixture keeps only the font and not the bytes of its file, so they are read again for the
  // second size.
  std::ifstream in(std::string(CORVANE_ROBOTO_DIR) + "/Roboto-Regular.ttf", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  YMemoryStream stream;
  stream.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
  stream.Seek(0, kSeekStart);
  YFont large;
  large.SelectFromStream(stream, false, false, 26.0, 0.0);
  class YMixedDrawer : public CaptionDrawer {
   public:
    YMixedDrawer(YFont& normal, YFont& bold) : CaptionDrawer(normal), bold_(bold) {}
    // Number 1 is what the mark-up's bold run asks for; other numbers fall through to the
    // fixture's font.
    YFont* GetFont(int32_t number) override { return number == 1 ? &bold_ : CaptionDrawer::GetFont(number); }

   private:
    YFont& bold_;
  } drawer(font, large);

  YFormattedText document(false);
  document.SetMarkup(YString("a<b>b</b>"));
  const YFormattedTextPaintContext context{&document, &drawer, 0, 0xFF112233u};
  int32_t widest = 0;
  document.Measure(context, INT32_MAX, &widest);
  // The runs are measured one by one and added, each in its own font. Measuring "ab" in either
  // font alone would give a different sum.
  EXPECT_EQ(widest, Measure("a").width + large.MeasureText(YString("b")).width);
  // The tallest run sets the height of a line it shares with smaller ones.
  EXPECT_EQ(document.Measure(context, INT32_MAX, nullptr), large.GetFace()->lineHeight);

  // Both runs hang below the first child, so painting this one child draws both letters.
  document.GetChild(0).Paint(context, {0, 0, 199, 49}, 0);
  const Calls drawn = drawer.Drawn();
  ASSERT_EQ(drawn.size(), 2u);  // one mask per glyph, no text call
  EXPECT_EQ(drawn[0].rfind("AlphaMask ", 0), 0u);
  EXPECT_EQ(drawn[1].rfind("AlphaMask ", 0), 0u);
  // TearDown clears only the fixture's font, so this one is released here while the engine is
  // still running.
  large.Clear();
}

TEST(YCaptionTest, MarkersShowAsOneBlank) {
  // A marker is a # with a blank on both sides, and the three characters become one blank. The
  // scan goes on behind the blanks it has used: in "a # # b" the first marker takes the blank
  // between the two signs, so the second has none before it and stays. A # at either end of the
  // text, or next to a letter, is kept.
  const std::pair<const char*, const char*> cases[] = {
      {"a # b", "a b"}, {"a # # b", "a # b"}, {" # # # ", " # "}, {"#a# b", "#a# b"}, {"", ""}, {"a #", "a #"}};
  for (const auto& [text, shown] : cases) {
    YString s(text);
    StripCaptionMarkers(s);
    EXPECT_EQ(s.ToUTF8(), shown) << text;
  }
}

TEST(YCaptionTest, ClearKeepsColourBordersValuesAndBox) {
  YCaption caption;
  caption.SetText(YString("Gain"));
  caption.SetIcon(4);
  caption.SetTextColor(0x12345678u);
  caption.SetBorders(3, 4);
  caption.SetBoxAlignment(kCaptionBoxCenter);
  caption.SetFontNumber(2);
  caption.SetPicturePosition(kPictureAbove);
  caption.Clear();
  // The flags say which content and which explicit borders apply, so 0 means that all of them are
  // off, whatever values are still stored.
  EXPECT_EQ(caption.GetFlags(), 0);
  EXPECT_TRUE(caption.GetText().IsEmpty());
  // The font number goes back to -1, the value for a font that was not set, which differs from the
  // 0 that an unknown font name gives.
  EXPECT_EQ(caption.GetFontNumber(), -1);
  EXPECT_EQ(caption.GetPicturePosition(), kPictureLeft);
  EXPECT_EQ(caption.GetPictureColorIndex(), 1);
  EXPECT_EQ(caption.GetTextColor(), 0x12345678u);
  EXPECT_EQ(caption.GetBoxAlignment(), kCaptionBoxCenter);
}

TEST(YCaptionTest, CopiesCloneOwnedPaintersAndShareTheOwnedObject) {
  int32_t painters = 0;
  int32_t objects = 0;
  struct Counted {
    // Counts through a reference, so the counter must outlive each object. Only make_shared
    // creates one here, so no uncounted copy arises.
    explicit Counted(int32_t& n) : count(n) { ++count; }
    ~Counted() { --count; }
    int32_t& count;
  };
  {
    // Held by pointer so that the original can be destroyed before its copy.
    auto first = std::make_unique<YCaption>();
    first->SetPainter(new FixedPainter(&painters, nullptr), true);
    first->SetOwnedObject(std::make_shared<Counted>(objects));
    YCaption copy(*first);
    EXPECT_EQ(painters, 2);
    EXPECT_NE(copy.GetPainter(), first->GetPainter());
    first.reset();
    // The clone has to survive the original's painter; a copy holding the same owned pointer would
    // now dangle.
    EXPECT_EQ(painters, 1);
    EXPECT_EQ(objects, 1);  // still held by the copy
    YCaption assigned;
    assigned = copy;
    // Assignment clones just as copy construction does.
    EXPECT_EQ(painters, 2);
  }
  EXPECT_EQ(painters, 0);
  EXPECT_EQ(objects, 0);

  // An unowned painter is shared by the copy and deleted by neither.
  FixedPainter shared(&painters, nullptr);
  YCaption a;
  // The false leaves ownership with the test. It is essential, since the painter lives on the
  // stack and must not be deleted by a caption.
  a.SetPainter(&shared, false);
  const YCaption b(a);
  EXPECT_EQ(b.GetPainter(), &shared);
  EXPECT_EQ(painters, 1);

  // Rich text is copied deeply.
  YCaption rich;
  rich.SetMarkup(YString("a <i>b</i>"));
  const YCaption richCopy(rich);
  ASSERT_NE(richCopy.GetRichText(), nullptr);
  // Different addresses prove that there are two documents. The single child holds both the plain
  // and the italic run.
  EXPECT_NE(richCopy.GetRichText(), rich.GetRichText());
  EXPECT_EQ(richCopy.GetRichText()->GetChildCount(), 1);
}

TEST(YCaptionTest, ReadPropertiesOfADescriptionElement) {
  using Attributes = std::vector<std::pair<const char*, const char*>>;
  struct Case {
    const char* name;
    Attributes attributes;
    std::function<void(const YCaption&)> check;
  };
  // Formatted text, when present, makes the reader skip text and icon, while font, borders and
  // spacing are still read. Below it, text and picture can be combined, and an icon is taken
  // before a bitmap. Names match regardless of case, as "HELP" and "Question" show, and an unknown
  // one gives 0, not an error.
  const Case cases[] = {
      {"formatted text wins over text and icon",
       {{"stml", "Gain <b>up</b>"}, {"text", "x"}, {"icon", "help"}, {"font", "bold"}, {"borderx", "4"},
        {"spacebetweentextandbitmap", "9"}},
       [](const YCaption& c) {
         EXPECT_EQ(c.GetFlags(), kCaptionHasRichText | kCaptionExplicitBorderX);
         EXPECT_EQ(c.GetFontNumber(), 1);
         EXPECT_EQ(c.GetTextPictureSpacing(), 9);
       }},
      {"text with an icon",
       {{"text", "Gain"}, {"icon", "HELP"}, {"bitmap", "no"}},
       [](const YCaption& c) {
         EXPECT_EQ(c.GetFlags(), kCaptionHasText | kCaptionHasPicture);
         EXPECT_EQ(c.GetPictureKind(), YCaptionPictureKind::kIcon);
         EXPECT_EQ(c.GetPictureNumber(), 30);
       }},
      {"unknown icon", {{"icon", "nosuchicon"}}, [](const YCaption& c) { EXPECT_EQ(c.GetPictureNumber(), 0); }},
      {"empty icon", {{"icon", ""}}, [](const YCaption& c) { EXPECT_EQ(c.GetPictureNumber(), 0); }},
      {"style picture",
       {{"bitmap", "Question"}},
       [](const YCaption& c) {
         EXPECT_EQ(c.GetPictureKind(), YCaptionPictureKind::kStylePicture);
         EXPECT_EQ(c.GetPictureNumber(), 3);
       }},
      {"unknown font", {{"font", "heavy"}}, [](const YCaption& c) { EXPECT_EQ(c.GetFontNumber(), 0); }},
      {"right, bottom", {{"alignment", "right,bottom"}}, [](const YCaption& c) { EXPECT_EQ(c.GetBoxAlignment(), 10); }},
      {"yyy", {{"alignment", "yyy"}}, [](const YCaption& c) { EXPECT_EQ(c.GetBoxAlignment(), 3); }},
      {"unknown alignment", {{"alignment", "middle"}}, [](const YCaption& c) { EXPECT_EQ(c.GetBoxAlignment(), 0); }},
      {"border x alone",
       {{"borderx", "4"}},
       [](const YCaption& c) { EXPECT_EQ(c.GetFlags(), kCaptionExplicitBorderX); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    YXMLItem element(YString("control"));
    // Numbers are handed over as strings too, so the reader has to convert "4" and "9" itself.
    for (const auto& [name, value] : c.attributes) element.SetAttribute(YHashedName(YString(name)), YVariant(YString(value)));
    YCaption caption;
    caption.ReadProperties(element);
    c.check(caption);
  }

  // A second read with only a font changes only the font.
  YXMLItem first(YString("control"));
  first.SetAttribute(YHashedName(YString("text")), YVariant(YString("Gain")));
  first.SetAttribute(YHashedName(YString("alignment")), YVariant(YString("left,top")));
  YCaption caption;
  caption.ReadProperties(first);
  YXMLItem second(YString("control"));
  second.SetAttribute(YHashedName(YString("font")), YVariant(YString("small")));
  // Attributes that the element lacks leave the caption as it is, so descriptions can be applied
  // one over another. Text and box alignment come from the first read, the font from the second.
  caption.ReadProperties(second);
  EXPECT_EQ(caption.GetText().ToUTF8(), "Gain");
  EXPECT_EQ(caption.GetBoxAlignment(), 5);
  EXPECT_EQ(caption.GetFontNumber(), 3);

  // Broken mark-up throws the parser's error and the attributes after it are not read.
  YXMLItem broken(YString("control"));
  broken.SetAttribute(YHashedName(YString("stml")), YVariant(YString("a <b>b</i")));
  broken.SetAttribute(YHashedName(YString("font")), YVariant(YString("bold")));
  YCaption failed;
  EXPECT_THROW(failed.ReadProperties(broken), YException);
  // The rich text flag is set before the parser runs and is not taken back when it throws, so a
  // failed read leaves the caption partly changed. The font still at -1 shows where reading
  // stopped.
  EXPECT_EQ(failed.GetFlags(), kCaptionHasRichText);
  EXPECT_EQ(failed.GetFontNumber(), -1);
}
