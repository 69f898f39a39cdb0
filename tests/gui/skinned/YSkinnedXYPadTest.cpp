// The skinned XY pad: what ReadLook takes from the element, the margins each paint sets (border
// plus half the handle, at the look's scale and "resize"), the handle centred on the pad's point,
// the background stretched or kept at its borders, the round form and its lines, the disabled
// handle, and dragging through the base's input. Images are solid blocks drawn here; calls come
// from a recording drawer, pixels from the test window.
#include "gui/skinned/YSkinnedXYPad.h"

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

constexpr YColor kHandle = 0xFFF0C020u;
constexpr YColor kPad = 0xFF203040u;

// The recording drawer with the lines, circles and text of the pad's round form written down.
class YPadRecorder : public drawer_test::YRecordingDrawer {
 public:
  void Line(const YPoint& from, const YPoint& to, const YLineStyle& style) override {
    calls.push_back("Line " + drawer_test::Text(from) + " " + drawer_test::Text(to) +
                    drawer_test::Tail(style.colour, style.mode));
  }
  void Circle(YPoint centre, int32_t radius, const YColor& colour, YDrawMode mode) override {
    calls.push_back("Circle " + drawer_test::Text(centre) + " r" + std::to_string(radius) +
                    drawer_test::Tail(colour, mode));
  }
  void AlignedTextOut(const YFont*, const YRect& r, const YString& text, uint8_t, const YColor&, YDrawMode) override {
    calls.push_back("Text " + drawer_test::Text(r) + " '" + text.ToUTF8() + "'");
  }
  int32_t Count(const char* kind) const {
    int32_t n = 0;
    for (const std::string& call : calls) n += call.rfind(kind, 0) == 0 ? 1 : 0;
    return n;
  }
};

class YSkinnedXYPadTest : public ::testing::Test {
 protected:
  void Image(const char* name, int32_t width, int32_t height, YColor colour, YColor edge) {
    skinned_test::AddPicture(registry, name, width, height, [&](int32_t x, int32_t y) {
      return x < 4 || y < 4 || x >= width - 4 || y >= height - 4 ? edge : colour;
    });
  }
  void SetUp() override {
    Image("Handle", 40, 40, kHandle, kHandle);
    Image("Background", 50, 50, kPad, 0xFF8090A0u);
  }
  YXMLItem& Element(const Attributes& attributes) {
    return skinned_test::AppendElement(layout, attributes);
  }
  YSkinnedXYPad* Make(const Attributes& attributes, int32_t sources = 4, YPoint at = {0, 0}) {
    auto* pad = new YSkinnedXYPad(&window.Root(), YString("Pad"), &xValue, &yValue);
    pad->SetSourceCount(sources);
    pad->ReadLook(Element(attributes), &registry);
    pad->SetPosition(at);
    window.Layout();
    return pad;
  }
  // One paint at the normalized position (x, y); y 1 is the top.
  Calls PaintAt(YSkinnedXYPad& pad, double vx, double vy, YPadRecorder* out = nullptr) {
    xValue.SetNormalized(vx);
    yValue.SetNormalized(vy);
    YPadRecorder own;
    YPadRecorder& recorder = out != nullptr ? *out : own;
    pad.PaintContent(recorder);
    return recorder.calls;
  }
  std::string ReadError(const Attributes& attributes) {
    YSkinnedXYPad pad(&window.Root(), YString("Pad"), &xValue, &yValue);
    return skinned_test::ReadErrorOf([&] { pad.ReadLook(Element(attributes), &registry); });
  }

  double x = 0.5, y = 0.5;
  YValueSetting xValue{&x, 0.0, 1.0};
  YValueSetting yValue{&y, 0.0, 1.0};
  YImageRegistry registry;
  YXMLItem layout{YString("layout")};
  gui_kit::YControlTestWindow window{{320, 240}};
};

TEST_F(YSkinnedXYPadTest, ReadLookAndItsFailures) {
  EXPECT_EQ(ReadError({{"size", "100,100"}}), "No images are available for an XY pad.");
  EXPECT_EQ(ReadError({{"image", "Missing"}, {"size", "100,100"}}), "No images are available for an XY pad.");
  EXPECT_EQ(ReadError({{"image", "Handle"}}), "Could not find required attribute (size).");
  YSkinnedXYPad* pad = Make({{"image", "Handle"}, {"size", "120;100"}});
  EXPECT_EQ(pad->GetSize(), (YSize{120, 100}));
  EXPECT_EQ(pad->GetHandleSize(), (YPoint{40, 40}));  // the handle image's
  EXPECT_EQ(pad->GetDisabledAlpha(), 30);
  EXPECT_EQ(pad->GetLineColor(), 0xFF000000u);
  EXPECT_FALSE(pad->PaintsLines());
  YSkinnedXYPad* set = Make({{"image", "Handle"}, {"size", "120,100"}, {"handlesize", "20"}, {"border", "5,6"},
                             {"corner", "7"}, {"resize", "0.5"}, {"colorlines", "FF000080"}, {"paintlines", "1"}});
  EXPECT_EQ(set->GetHandleSize(), (YPoint{20, 20}));
  EXPECT_EQ(set->GetBorder(), (YPoint{5, 6}));
  EXPECT_EQ(set->GetCorner(), (YPoint{7, 0}));
  EXPECT_EQ(set->GetResize(), 0.5);
  EXPECT_EQ(set->GetLineColor(), 0x80FF0000u);
  EXPECT_TRUE(set->PaintsLines());
}

TEST_F(YSkinnedXYPadTest, MarginsKeepTheHandleInsideOrLetItOverhang) {
  const struct {
    Attributes attributes;
    YPointF scale;
    YPoint margins;
    const char* atTopLeft;  // the handle at x 0, y 1
  } cases[] = {
      // "handlesize" 20 with the border 5: margins 15, the 40-wide handle 5 over the edge.
      {{{"image", "Handle"}, {"size", "120,100"}, {"handlesize", "20"}, {"border", "5,5"}}, {1.0, 1.0}, {15, 15},
       "StretchBlt -5,-5,34,34 <- 0,0,39,39 a255 m1"},
      // Half the handle: it stays inside.
      {{{"image", "Handle"}, {"size", "120,100"}}, {1.0, 1.0}, {20, 20}, "StretchBlt 0,0,39,39 <- 0,0,39,39 a255 m1"},
      // "resize" 0.5 halves the drawn handle (from the half-size variant made for it) and its margins.
      {{{"image", "Handle"}, {"size", "120,100"}, {"resize", "0.5"}}, {1.0, 1.0}, {10, 10},
       "StretchBlt 0,0,19,19 <- 0,0,19,19 a255 m1"},
      {{{"image", "Handle"}, {"size", "120,100"}, {"border", "2,4"}}, {2.0, 0.5}, {44, 12},
       "StretchBlt 4,2,83,21 <- 0,0,39,39 a255 m1"},
  };
  for (const auto& c : cases) {
    YSkinnedXYPad* pad = Make(c.attributes);
    pad->SetLookScale(c.scale);
    EXPECT_EQ(PaintAt(*pad, 0.0, 1.0), Calls{c.atTopLeft}) << c.atTopLeft;
    EXPECT_EQ(pad->GetMargins(), c.margins) << c.atTopLeft;
    EXPECT_EQ(pad->GetPadRect(), (YRect{c.margins.x, c.margins.y, 119 - c.margins.x, 99 - c.margins.y}));
    delete pad;
  }
  YSkinnedXYPad* pad = Make({{"image", "Handle"}, {"size", "120,100"}});
  (void)PaintAt(*pad, 0.0, 0.0);
  // The far corner: x 20 + trunc(1 x 80) = 100, the handle 80 ... 119, still inside.
  EXPECT_EQ(PaintAt(*pad, 1.0, 0.0), Calls{"StretchBlt 80,60,119,99 <- 0,0,39,39 a255 m1"});
  EXPECT_EQ(pad->ScaleLength(6), 6);
  pad->SetLookScale({1.5, 1.0});
  EXPECT_EQ(pad->ScaleLength(5), 8);  // round(7.5), ties to even
}

TEST_F(YSkinnedXYPadTest, TheRoundFormAndItsLines) {
  EXPECT_FALSE(Make({{"image", "Handle"}, {"size", "100,100"}})->IsCircular());
  EXPECT_TRUE(Make({{"image", "Handle"}, {"size", "100,100"}}, 3)->IsCircular());
  EXPECT_TRUE(Make({{"image", "Handle"}, {"size", "100,100"}}, 5)->IsCircular());
  EXPECT_FALSE(Make({{"image", "Handle"}, {"size", "100,100"}, {"circle", "0"}}, 5)->IsCircular());
  EXPECT_TRUE(Make({{"image", "Handle"}, {"size", "100,100"}, {"circle", "1"}})->IsCircular());

  // "paintlines" without the round form: only the handle.
  YSkinnedXYPad* square = Make({{"image", "Handle"}, {"size", "100,100"}, {"paintlines", "1"}});
  YPadRecorder squareCalls;
  (void)PaintAt(*square, 0.5, 0.5, &squareCalls);
  EXPECT_EQ(squareCalls.Count("Line"), 0);
  EXPECT_EQ(squareCalls.calls.size(), 1u);

  // The round form with lines: the circle, the sources' discs and lines, and the handle on the
  // point the painter answers.
  YSkinnedXYPad* round = Make({{"image", "Handle"}, {"size", "100,100"}, {"paintlines", "1"}, {"coloredlines", "0"},
                               {"colorlines", "FF0000"}}, 5);
  YPadRecorder roundCalls;
  (void)PaintAt(*round, 0.5, 0.5, &roundCalls);
  EXPECT_EQ(roundCalls.Count("Circle"), 1);
  EXPECT_EQ(roundCalls.Count("FillCircle"), 5);
  EXPECT_GE(roundCalls.Count("Line"), 1);
  for (const std::string& call : roundCalls.calls) {
    if (call.rfind("Line", 0) == 0) {
      EXPECT_NE(call.find("FF0000 m1"), std::string::npos) << call;  // one colour, weighted
    }
  }
  EXPECT_EQ(roundCalls.calls.back(), "StretchBlt 30,30,69,69 <- 0,0,39,39 a255 m1");
  // Without "paintlines" the round form draws only the handle.
  YSkinnedXYPad* quiet = Make({{"image", "Handle"}, {"size", "100,100"}}, 5);
  EXPECT_EQ(PaintAt(*quiet, 0.5, 0.5), Calls{"StretchBlt 30,30,69,69 <- 0,0,39,39 a255 m1"});
}

TEST_F(YSkinnedXYPadTest, BackgroundStretchedOrKeptAtItsBorders) {
  YSkinnedXYPad* stretched = Make({{"image", "Handle"}, {"imagebg", "Background"}, {"size", "120,100"}});
  const Calls plain = PaintAt(*stretched, 0.5, 0.5);
  ASSERT_EQ(plain.size(), 2u);
  EXPECT_EQ(plain[0], "StretchBlt 0,0,119,99 <- 0,0,49,49 a255 m1");
  YSkinnedXYPad* framed = Make({{"image", "Handle"}, {"imagebg", "Background"}, {"size", "120,100"},
                                {"corner", "4,4"}, {"bitmapalphabg", "128"}, {"colorbg", "00FF0080"}});
  const Calls nine = PaintAt(*framed, 0.5, 0.5);
  // The colour first, then nine parts: corners 4 x 4 kept, at ((128 + 1) x 255) >> 8 = 128.
  ASSERT_EQ(nine.size(), 11u);
  EXPECT_EQ(nine[0], "FillRectangle 0,0,119,99 8000FF00 m1");
  int32_t corners = 0;
  for (const std::string& call : nine) {
    if (call.find("0,0,3,3 <- 0,0") != std::string::npos || call.find("116,96,119,99 <- 46,46") != std::string::npos)
      ++corners;
    if (call.rfind("StretchBlt ", 0) == 0 && call.find("<- 0,0,39,39") == std::string::npos) {
      EXPECT_NE(call.find(" a128 m1"), std::string::npos) << call;
    }
  }
  EXPECT_EQ(corners, 2);
}

TEST_F(YSkinnedXYPadTest, ADisabledHandleFades) {
  Image("HandleOff", 40, 40, 0xFF606060u, 0xFF606060u);
  YSkinnedXYPad* faded = Make({{"image", "Handle"}, {"size", "100,100"}, {"bitmapalpha", "128"}});
  YSkinnedXYPad* plain = Make({{"image", "Handle"}, {"size", "100,100"}});
  YSkinnedXYPad* own = Make({{"image", "Handle"}, {"imagedisabled", "HandleOff"}, {"size", "100,100"}});
  for (YSkinnedXYPad* pad : {faded, plain, own}) pad->SetEnabled(false);
  EXPECT_EQ(PaintAt(*faded, 0.5, 0.5), Calls{"StretchBlt 30,30,69,69 <- 0,0,39,39 a15 m1"});  // (129 x 30) >> 8
  EXPECT_EQ(PaintAt(*plain, 0.5, 0.5), Calls{"StretchBlt 30,30,69,69 <- 0,0,39,39 a30 m1"});
  EXPECT_EQ(PaintAt(*own, 0.5, 0.5), Calls{"StretchBlt 30,30,69,69 <- 0,0,39,39 a255 m1"});
}

TEST_F(YSkinnedXYPadTest, DraggingInsideThePadSetsBothValues) {
  YSkinnedXYPad* pad = Make({{"image", "Handle"}, {"imagebg", "Background"}, {"size", "160,160"},
                             {"corner", "4,4"}}, 4, {20, 20});
  window.Tick();
  EXPECT_TRUE(skinned_test::ChannelsNear(window.Pixel(20 + 80, 20 + 80), kHandle, 6));  // the handle on the middle
  EXPECT_TRUE(skinned_test::ChannelsNear(window.Pixel(20 + 40, 20 + 40), kPad, 6));
  gui_kit::YControlTestWindow::Advance(1000);
  window.Press(100, 100);
  window.Move(140, 60);
  window.Release(140, 60);
  // 40 pixels of max(pad width, 200) to the right and upward.
  EXPECT_DOUBLE_EQ(xValue.GetNormalized(), 0.7);
  EXPECT_DOUBLE_EQ(yValue.GetNormalized(), 0.7);
  // Beside it the round form of five sources with its lines, in the sources' colours.
  Image("Dot", 16, 16, 0xFFFFFFFFu, 0xFF000000u);
  Make({{"image", "Dot"}, {"imagebg", "Background"}, {"size", "120,120"}, {"corner", "4,4"}, {"paintlines", "1"},
        {"border", "4,4"}}, 5, {190, 20});
  pad->Invalidate();
  window.Tick();
  window.ExpectMatchesReference("skinned-xy-pad");
}

}  // namespace
