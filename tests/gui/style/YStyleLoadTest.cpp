// The style base reading a definition: metrics and their scaling on a 144-DPI screen, the size
// factor, the colour table, the state alphas and the frame geometry from the per-kind hooks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/YResourceLibraryTestSupport.h"
#include "core/containers/YStringArray.h"
#include "core/settings/YGlobalOptions.h"
#include "core/settings/YResourceLibrary.h"
#include "core/settings/YXMLItem.h"
#include "core/streams/YMemoryStream.h"
#include "core/system/YColorConversion.h"
#include "core/system/YException.h"
#include "gui/controls/base/YControl.h"
#include "gui/controls/values/YParameterControl.h"
#include "gui/controls/values/YSelector.h"
#include "gui/style/YStyle.h"
#include "gui/system/YHeadlessWindowBackEnd.h"
#include "gui/system/YWindowSystemModel.h"
#include "gui/system/YWindows.h"
#include "gui/system/YWindowsModule.h"
#include "gui/text/YFormattedTextSize.h"
#include "model/parameters/YSetting.h"
#include "gui/style/YStyleTestDefinition.h"
#include "support/YTempDataFolders.h"

namespace {

// A windows module on a headless screen of 144 DPI: the window system's screen scale is 1.5.
class ScaledScreen {
 public:
  explicit ScaledScreen(int32_t dpi = 144) {
    ResetGUIOptions();
    backEnd_.SetScreens({{{0, 0, 1919, 1079}, {0, 0, 1919, 1039}, dpi}});
    backEnd_.SetProcessDpiAwareness(2);
    system_ = std::make_unique<YWindowSystemModel>(backEnd_);
    system_->RegisterWindowClass(nullptr);
    module_ = std::make_unique<YWindowsModule>();
    YWindows::Get()->SetWindowSystem(system_.get());
  }
  ~ScaledScreen() {
    module_.reset();
    system_.reset();
    ResetGUIOptions();
  }
  YWindowsModule* Module() const noexcept { return module_.get(); }
  double Scale() const noexcept { return system_->GetSystemScale(); }

 private:
  test_support::YTempDataFolders folders_;
  YHeadlessWindowBackEnd backEnd_;
  std::unique_ptr<YWindowSystemModel> system_;
  std::unique_ptr<YWindowsModule> module_;
};

// The definition <ystyle rootAttributes>children</ystyle> with the test style's embedded fonts, so
// that Load finds its required fonts whatever the machine has installed. The tests hold the font
// engine (YFontEngineHold) before their styles: the fonts are faces of it.
void LoadInto(YStyle& style, const std::string& rootAttributes, const std::string& children = "",
              YWindowsModule* owner = nullptr) {
  style.AdoptResources(gui_test::StyleDefinition(rootAttributes, children));
  style.Load(owner);
}

std::string MessageOf(const std::function<void()>& run) {
  try {
    run();
  } catch (const YException& error) {
    return error.GetMessage().ToUTF8();
  }
  return "no exception";
}

TEST(YStyleTest, ADefinitionWithoutMetricsGivesTheDefaultsScaledByTheScreen) {
  const gui_test::YFontEngineHold engine;
  ScaledScreen screen;
  ASSERT_DOUBLE_EQ(screen.Scale(), 1.5);
  YStyle style;
  LoadInto(style, "", "", screen.Module());
  EXPECT_EQ(style.GetModule(), screen.Module());
  EXPECT_DOUBLE_EQ(style.GetScale(), 1.5);
  const struct {
    int32_t metric, value;
  } cases[] = {
      {0, 6},  {1, 2},  {2, 3},   {3, 0},   {4, 2},  // 4: 1 + ScaleX(2) - 2
      {5, 12}, {6, 2},  {7, 0},   {8, 14},  {18, 24}, {19, 24}, {20, 72}, {21, 72}, {22, 9},
      {23, 9}, {24, 4}, {25, 4},  {26, 255}, {27, 128}, {28, 255}, {33, 32}, {35, 200}, {36, 50},
      {49, 0},
      // Outside the table: 0, not whatever follows it in memory.
      {-1, 0}, {50, 0}, {150, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(style.GetMetric(c.metric), c.value) << c.metric;
}

// The reader takes its names from the style metric set: every name in a case of its own reads its
// metric; a name outside the set leaves the default.
TEST(YStyleTest, EveryMetricIsReadUnderItsSetNameInMixedCaseAndUnknownNamesLeaveTheDefault) {
  const gui_test::YFontEngineHold engine;
  const YKeywordSet<50>& names = YFormattedTextSize::StyleMetricNames();
  std::string attributes;
  for (int32_t i = 0; i < names.Count(); ++i) {
    std::string name(names.Key(i));
    for (size_t k = 0; k < name.size(); k += 2) name[k] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[k])));
    attributes += name + "=\"" + std::to_string(100 + i) + "\" ";
  }
  YStyle style;
  LoadInto(style, attributes);
  for (int32_t i = 0; i < names.Count(); ++i) EXPECT_EQ(style.GetMetric(i), 100 + i) << names.Key(i);

  YStyle defaults;
  LoadInto(defaults, "");
  YStyle unknown;
  LoadInto(unknown, "XSpaceInYContents=\"77\" HSplitter=\"77\" Metric0=\"77\"");
  for (int32_t i = 0; i < names.Count(); ++i) EXPECT_EQ(unknown.GetMetric(i), defaults.GetMetric(i)) << names.Key(i);
}

TEST(YStyleTest, MetricsAndSwitchesComeFromTheRootAndAnInvertLimitOfZeroReads128) {
  const gui_test::YFontEngineHold engine;
  YStyle style;
  LoadInto(style,
           "AutoColorInvertLimit=\"0\" xspaceinycontent=\"7\" HSplitterSize=\"11\" EnableUpperCase=\"256\" "
           "InvertColors=\"1\" MainColor0=\"204080FF\" MainColor1=\"000000FF\" Resize=\"2\"",
           "<contentrendering><button textshadowalpha=\"300\"/><menubar textshadowalpha=\"90\"/></contentrendering>");
  EXPECT_EQ(style.GetMetric(27), 128);
  EXPECT_EQ(style.GetMetric(0), 14);   // names match without regard to case, scaled across
  EXPECT_EQ(style.GetMetric(22), 22);  // scaled down
  LoadInto(style, "DefLayoutSpace=\"2147483647\" XBorderInYContent=\"2147483647\" Resize=\"2\"");
  EXPECT_EQ(style.GetMetric(4), 2147483647);  // saturated, not wrapped round
  EXPECT_EQ(style.GetMetric(2), 2147483647);
  LoadInto(style,
           "AutoColorInvertLimit=\"0\" xspaceinycontent=\"7\" HSplitterSize=\"11\" EnableUpperCase=\"256\" "
           "InvertColors=\"1\" MainColor0=\"204080FF\" MainColor1=\"000000FF\" Resize=\"2\"",
           "<contentrendering><button textshadowalpha=\"300\"/><menubar textshadowalpha=\"90\"/></contentrendering>");
  EXPECT_FALSE(style.GetEnableUpperCase());  // the low byte of 256
  EXPECT_TRUE(style.GetInvertColors());
  // Brightness inverted: each channel c x (255 - L) / L, all 255 for black; the configured kept.
  EXPECT_EQ(style.GetMainColor(0), 0xFF1F3F7Fu);
  EXPECT_EQ(style.GetMainColor(1), 0xFFFFFFFFu);
  EXPECT_EQ(style.GetConfiguredMainColor(0), 0xFF204080u);
  YControl control;
  control.SetControlType(8);
  EXPECT_EQ(style.GetTextShadowAlpha(control), 44);  // the low byte of 300
  control.SetControlType(24);
  EXPECT_EQ(style.GetTextShadowAlpha(control), 90);
  control.SetControlType(7);
  EXPECT_EQ(style.GetTextShadowAlpha(control), 0);
  control.SetControlType(30);
  EXPECT_EQ(style.GetTextShadowAlpha(control), 0);
  // The children read are made in the definition when missing.
  EXPECT_NE(style.GetResources().FindSubitem(YString("colors")), nullptr);
  EXPECT_NE(style.GetResources().GetSubitem(YString("contentrendering")).FindSubitem(YString("tabset")), nullptr);
}

// "Resize" is the user's: too small, too large or no number at all is the normal size, so the size
// factor is the screen scale.
TEST(YStyleTest, AResizeNoScreenCanShowCountsAsOne) {
  const gui_test::YFontEngineHold engine;
  ScaledScreen screen;
  const struct {
    const char* resize;
    double stored;
  } cases[] = {{"0.05", 1.0}, {"inf", 1.0}, {"nan", 1.0}, {"1e9", 1.0}, {"-2", 1.0}, {"10.5", 1.0},
               {"1", 1.0},    {"0.1", 0.1}, {"1.25", 1.25}, {"10", 10.0}};
  for (const auto& c : cases) {
    YStyle style;
    LoadInto(style, std::string("Resize=\"") + c.resize + "\"");
    EXPECT_DOUBLE_EQ(style.GetResizeFactor(), c.stored) << c.resize;
    EXPECT_DOUBLE_EQ(style.GetScale(), c.stored * 1.5) << c.resize;
  }
  YStyle style;
  LoadInto(style, "Resize=\"1\"");
  EXPECT_EQ(style.ScaleX(10), 15);
  EXPECT_EQ(style.ScaleY(10), 15);
}

TEST(YStyleTest, WithoutResourcesEveryLookUpThrowsAndAFailedLoadLeavesNone) {
  const gui_test::YFontEngineHold engine;
  const std::string missing = "Style resources have not been loaded.";
  YStyle style;
  EXPECT_FALSE(style.HasResources());
  EXPECT_EQ(MessageOf([&] { style.GetResources(); }), missing);
  YMemoryStream out;
  EXPECT_EQ(MessageOf([&] { style.WriteResources(out); }), missing);
  // No "ystyle" in the system's library either: Load has nothing to read.
  EXPECT_EQ(MessageOf([&] { style.Load(nullptr); }), missing);

  LoadInto(style, "XSpaceInYContent=\"9\"");
  ASSERT_TRUE(style.HasResources());
  EXPECT_TRUE(style.AreResourcesSupplied());
  const std::vector<uint8_t> truncated = {0, 0, 0, 0, 100, 0, 0, 0, 0, 0, 0, 0, '<', 'y'};
  YMemoryStream stream;
  stream.AttachMemory(const_cast<uint8_t*>(truncated.data()), static_cast<int64_t>(truncated.size()));
  EXPECT_THROW(style.LoadResources(stream), YException);
  EXPECT_FALSE(style.HasResources());
  EXPECT_FALSE(style.AreResourcesSupplied());
  EXPECT_EQ(MessageOf([&] { style.GetResources(); }), missing);
  EXPECT_EQ(style.GetMetric(0), 9);  // what the earlier Load read stays
}

TEST(YStyleTest, ResourcesWrittenOutReadBackAsTheSameDefinition) {
  const gui_test::YFontEngineHold engine;
  YStyle style;
  LoadInto(style, "XSpaceInYContent=\"9\"");
  YMemoryStream stored;
  style.WriteResources(stored);
  stored.Seek(0, 0);
  YStyle again;
  again.LoadResources(stored);
  EXPECT_FALSE(again.AreResourcesSupplied());
  again.Load(nullptr);
  EXPECT_EQ(again.GetMetric(0), 9);
}

TEST(YStyleTest, FontsCarryTheUpperCaseSwitchOnceLoaded) {
  const gui_test::YFontEngineHold engine;
  YStyle style;
  YControl plain, capitals;
  capitals.SetFlag(YControlFlag::UpperCaseText, true);
  EXPECT_EQ(style.GetFont(0, nullptr), nullptr);  // no faces before a definition
  LoadInto(style, "EnableUpperCase=\"1\"");
  ASSERT_NE(style.GetFont(3, nullptr), nullptr);
  EXPECT_TRUE(style.GetFont(3, nullptr)->upperCase);
  EXPECT_FALSE(style.GetFont(3, &plain)->upperCase);
  EXPECT_TRUE(style.GetFont(3, &capitals)->upperCase);
  EXPECT_EQ(style.GetFont(8, nullptr), nullptr);
  LoadInto(style, "EnableUpperCase=\"0\"");
  EXPECT_FALSE(style.GetFont(3, &capitals)->upperCase);
}

// ---- colours ----

// colour at hue and saturation kept (the saturation at most saturationLimit) and the given value.
YColor HSVOf(YColor colour, uint32_t saturationLimit, uint32_t value) {
  uint8_t h, s, v;
  ConvertRGBToHSV(colour, h, s, v);
  ConvertHSVToRGB(colour, h, static_cast<uint8_t>(std::min<uint32_t>(s, saturationLimit)), static_cast<uint8_t>(value));
  return colour;
}

struct ColorCase {
  const char* attributes;
  YColor text, inverted;
};

TEST(YStyleTest, TheTextColourIsTheLightFormOfMainColourTwoAndTheInvertedOneTheDark) {
  const gui_test::YFontEngineHold engine;
  const ColorCase cases[] = {
      {"MainColor2=\"FFFFFF80\" NoColor2ForTextAndShapes=\"0\"", 0x80FFFFFF, 0x80000000},
      {"MainColor2=\"202020FF\" NoColor2ForTextAndShapes=\"0\"", 0xFFFFFFFF, 0xFF202020},
      {"MainColor2=\"000000FF\" NoColor2ForTextAndShapes=\"0\"", 0xFFFFFFFF, 0xFF000000},
      {"MainColor2=\"FF800040\" NoColor2ForTextAndShapes=\"0\"", 0x40FF8000, 0x40000000},
      {"MainColor2=\"202020FF\"", 0xFFFFFFFF, 0xFF000000},  // metric 26 at its default
      {"MainColor2=\"FFFFFF80\" NoColor2ForTextAndShapes=\"7\"", 0xFFFFFFFF, 0xFF000000},
  };
  for (const ColorCase& c : cases) {
    SCOPED_TRACE(c.attributes);
    YStyle style;
    LoadInto(style, c.attributes);
    EXPECT_EQ(style.GetColor(0, nullptr, 0), c.text);  // without a control: the entry itself
    EXPECT_EQ(style.GetColor(1, nullptr, 3), c.text);
    EXPECT_EQ(style.GetColor(5, nullptr, 0), c.inverted);
    EXPECT_EQ(style.GetColor(6, nullptr, 8), c.inverted);
  }
}

// The signal colours keep their hue and saturation at the text colour's brightness, and at 128 for
// bright backgrounds; a missing one is black, which has no saturation: grey.
TEST(YStyleTest, SignalColoursTakeTheTextBrightness) {
  const gui_test::YFontEngineHold engine;
  YStyle style;
  LoadInto(style, "MainColor2=\"C0C0C0FF\" NoColor2ForTextAndShapes=\"0\"",
           "<colors red=\"FF000080\" green=\"00FF00\"/>");
  EXPECT_EQ(style.GetColor(2, nullptr, 0), 0x80C00000u);
  EXPECT_EQ(style.GetColor(7, nullptr, 0), 0x80800000u);
  EXPECT_EQ(style.GetColor(3, nullptr, 0), HSVOf(0xFF00FF00, 255, 192));
  EXPECT_EQ(style.GetColor(8, nullptr, 0), HSVOf(0xFF00FF00, 255, 128));
  EXPECT_EQ(style.GetColor(4, nullptr, 0), 0xFFC0C0C0u);
  EXPECT_EQ(style.GetColor(9, nullptr, 0), 0xFF808080u);
}

TEST(YStyleTest, TheStateAlphasMultiplyAsGroupedAndAnInvertedControlTakesTheSecondHalf) {
  const gui_test::YFontEngineHold engine;
  YStyle style;
  LoadInto(style, "",
           "<colors disabledalpha=\"0.1\" focusedalpha=\"0.5\" highlightedalpha=\"0.8\" clickedalpha=\"2\"/>");
  YControl control;
  const struct {
    uint8_t state;
    YColor colour;
  } cases[] = {{0, 0x19FFFFFF},  // 25.5 truncated
               {1, 0xFFFFFFFF}, {3, 0x7FFFFFFF}, {5, 0xCCFFFFFF}, {7, 0x66FFFFFF},
               {9, 0xFFFFFFFF},  // clamped at 255
               {15, 0xCCFFFFFF}, {14, 0x14FFFFFF}};
  for (const auto& c : cases) EXPECT_EQ(style.GetColor(0, &control, c.state), c.colour) << int(c.state);
  control.SetFlag(YControlFlag::Inverted, true);
  EXPECT_EQ(style.GetColor(0, &control, 1), 0xFF000000u);
  EXPECT_TRUE(style.IsInverted(control, 1));
  control.SetFlag(YControlFlag::InvertColors, true);  // the switch turns it back
  EXPECT_FALSE(style.IsInverted(control, 1));
  EXPECT_EQ(style.GetColor(0, &control, 1), 0xFFFFFFFFu);
  // Outside the table: 0, also where an inverted control would reach past its end.
  control.SetFlag(YControlFlag::InvertColors, false);
  EXPECT_EQ(style.GetColor(7, &control, 1), 0u);
  EXPECT_EQ(style.GetColor(-1, nullptr, 1), 0u);
  EXPECT_EQ(style.GetColor(10, nullptr, 1), 0u);
}

// On a style with a white shape colour a normal control's colours must stay light: one 140 or more
// below 255 is recoloured at value 255 (96 towards a dark reference), its hue kept.
TEST(YStyleTest, AdjustColorRecoloursWhatIsTooFarFromTheBackground) {
  const gui_test::YFontEngineHold engine;
  YStyle style;
  LoadInto(style, "", "<colors disabledalpha=\"0.5\"/>");
  ASSERT_EQ(style.GetColor(1, nullptr, 0), 0xFFFFFFFFu);
  YControl control;
  const struct {
    YColor colour;
    YColor adjusted;
  } cases[] = {
      {0xFF282828, 0xFFFFFFFF},                      // grey 40: difference 215
      {0xFF280A0A, HSVOf(0xFF280A0A, 128, 255)},     // dark red: still red
      {0xFF740000, 0xFF740000},                      // 116: difference 139, kept
      {0xFF730000, HSVOf(0xFF730000, 128, 255)},     // 115: difference 140
  };
  for (const auto& c : cases) EXPECT_EQ(style.AdjustColor(c.colour, &control, 1), c.adjusted) << std::hex << c.colour;
  EXPECT_EQ(style.AdjustColor(0xFF282828, &control, 0), 0x7FFFFFFFu);  // the state alpha first
  EXPECT_EQ(style.AdjustColor(0xFF282828, nullptr, 0), 0xFFFFFFFFu);   // no state without a control
  control.SetFlag(YControlFlag::Inverted, true);  // on a bright background the reference is 0
  EXPECT_EQ(style.AdjustColor(0xFF282828, &control, 1), 0xFF282828u);
  EXPECT_EQ(style.AdjustColor(0xFFA00000, &control, 1), HSVOf(0xFFA00000, 128, 96));
}

TEST(YStyleTest, MainColoursAreHexTextOrGreyAndTheFifthFollowsTheFourth) {
  const gui_test::YFontEngineHold engine;
  const struct {
    const char* attributes;
    YColor colours[5];
  } cases[] = {
      {"MainColor0=\"FF0000\" MainColor1=\"FF000080\" MainColor2=\"F00\" MainColor3=\"12zz\" MainColor4=\"\"",
       {0xFFFF0000, 0x80FF0000, 0xFF000F00, 0xFF000012, 0xFF000000}},
      {"", {0xFF7F7F7F, 0xFF7F7F7F, 0xFF7F7F7F, 0xFF7F7F7F, 0x007F7F7F}},
      {"MainColor3=\"10203040\"", {0xFF7F7F7F, 0xFF7F7F7F, 0xFF7F7F7F, 0x40102030, 0x00102030}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.attributes);
    YStyle style;
    LoadInto(style, c.attributes);
    for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(style.GetMainColor(i), c.colours[i]) << i;
  }
}

// The selector always takes its alpha (0: transparent), a value control only one other than 0; a
// colourise amount tints colour 1 towards main colour 3, and a visible background colour pulls it
// towards that.
TEST(YStyleTest, ValueAndSelectorColoursAreTintedByTheirAmounts) {
  const gui_test::YFontEngineHold engine;
  YStyle style;
  LoadInto(style, "MainColor2=\"808080FF\" MainColor3=\"0000FFFF\" NoColor2ForTextAndShapes=\"0\"");
  ASSERT_EQ(style.GetColor(1, nullptr, 0), 0xFF808080u);
  YControl window;
  YSelector selector(&window, YString("S"), nullptr, false, false);
  double low = 0.5;
  YValueSetting value(&low, 0.0, 1.0);
  YParameterControl control(&window, YString("P"), &value, false);
  const uint8_t state = control.GetPaintState();
  ASSERT_EQ(state, selector.GetPaintState());
  const YColor shape = style.GetColor(1, &control, state);
  const struct {
    int16_t colorize, alpha;
    YColor selector, valueBar;
  } cases[] = {
      {0, 0, shape & 0x00FFFFFF, shape},
      {0, -1, 0x32000000 | (shape & 0x00FFFFFF), 0x32000000 | (shape & 0x00FFFFFF)},  // metric 36: 50
      // Fully main colour 3, at the shape's value.
      {255, 255, HSVOf(0xFF0000FF, 255, 128), HSVOf(0xFF0000FF, 255, 128)},
      {255, 128, HSVOf(0x800000FF, 255, 128), HSVOf(0x800000FF, 255, 128)},
  };
  for (const auto& c : cases) {
    selector.SetSelectionColorize(c.colorize);
    selector.SetSelectionAlpha(c.alpha);
    control.SetValueBarColorize(c.colorize);
    control.SetValueBarAlpha(c.alpha);
    EXPECT_EQ(style.GetSelectorColor(selector), c.selector) << c.colorize << "/" << c.alpha;
    EXPECT_EQ(style.GetValueControlColor(control), c.valueBar) << c.colorize << "/" << c.alpha;
  }
  // A red background at full alpha takes the colour's saturation (0 for grey): grey stays grey.
  control.SetValueBarColorize(0);
  control.SetValueBarAlpha(0);
  control.SetBackgroundColor(0xFFFF0000);
  EXPECT_EQ(style.GetValueControlColor(control), 0xFF808080u);
}

TEST(YStyleTest, TheBarMeterColourIsTintedOnlyWithItsColorizeMetric) {
  const gui_test::YFontEngineHold engine;
  YStyle style;
  LoadInto(style, "MainColor0=\"00FF00FF\" MainColor2=\"404040FF\" NoColor2ForTextAndShapes=\"0\"");
  YControl control;
  const YColor shape = style.GetColor(1, &control, control.GetPaintState());
  EXPECT_EQ(style.GetBarMeterColor(control), shape);
  LoadInto(style, "MainColor0=\"00FF00FF\" MainColor2=\"404040FF\" NoColor2ForTextAndShapes=\"0\" "
                  "BarMeterColorize=\"255\" BarMeterMinLightness=\"200\"");
  EXPECT_EQ(style.GetBarMeterColor(control), HSVOf(0xFF00FF00, 255, 255));  // main colour 0 over it
}

// ---- frame geometry ----

// Borders of 3 x 4 for the frame and 2 x 7 for the content, a caption 20 high (18 without its top
// border); negative frame borders for kind 5.
class YBorderStyle : public YStyle {
 public:
  YSize GetKindBorders(int32_t kind, int32_t variant) const override {
    if (kind == 5) return {-2, -3};
    return variant == 0 ? YSize{3, 4} : YSize{2, 7};
  }
  int32_t GetCaptionHeight(int32_t, int32_t captionType, bool withoutTopBorder) const override {
    return captionType * 10 - (withoutTopBorder ? 2 : 0);
  }
};

TEST(YStyleTest, FrameGeometryFollowsTheKindBordersAndTheCaption) {
  const gui_test::YFontEngineHold engine;
  YBorderStyle style;
  LoadInto(style, "WindowBorderSizeX=\"5\" WindowBorderSizeY=\"6\"");
  YControl control;
  control.SetControlType(4);
  control.SetSize({100, 50});
  YRect frame, content;
  style.GetClientRects(control, frame, content);
  EXPECT_EQ(frame, (YRect{3, 4, 96, 45}));
  EXPECT_EQ(content, (YRect{2, 7, 97, 42}));
  EXPECT_EQ(style.GetOuterLength(control, 0, 10), 16);
  EXPECT_EQ(style.GetOuterLength(control, 1, 10), 18);
  EXPECT_EQ(style.GetInnerLength(control, 1, 18), 10);
  EXPECT_EQ(style.GetSizeForContent(control, {10, 10}, 0), (YSize{16, 18}));
  EXPECT_EQ(style.GetSizeForContent(control, {10, 10}, 1), (YSize{14, 24}));
  EXPECT_EQ(style.GetFrameExtent(control), (YSize{0, 14}));
  EXPECT_EQ(style.GetFrameOverhang(control), (YSize{}));
  // Without a caption type the caption is the vertical content border.
  EXPECT_TRUE(style.IsInCaption(control, {50, 6}));
  EXPECT_FALSE(style.IsInCaption(control, {50, 7}));

  control.SetCaptionType(2);
  style.GetClientRects(control, frame, content);
  EXPECT_EQ(frame, (YRect{3, 20, 96, 45}));
  EXPECT_EQ(content, (YRect{2, 20, 97, 42}));
  EXPECT_EQ(style.GetSizeForContent(control, {10, 10}, 0), (YSize{16, 34}));
  EXPECT_EQ(style.GetFrameExtent(control), (YSize{0, 20}));
  EXPECT_TRUE(style.IsInCaption(control, {50, 19}));
  EXPECT_FALSE(style.IsInCaption(control, {50, 20}));

  // A native window takes the window borders for both rectangles, and its caption without the top
  // border.
  control.SetFlag(YControlFlag::NativeWindow, true);
  style.GetClientRects(control, frame, content);
  EXPECT_EQ(frame, (YRect{5, 18, 94, 43}));
  EXPECT_EQ(content, frame);
  EXPECT_EQ(style.GetOuterLength(control, 1, 10), 22);
  EXPECT_EQ(style.GetFrameExtent(control), (YSize{0, 18}));
  EXPECT_TRUE(style.IsInCaption(control, {50, 19}));  // the caption test keeps the full height

  control.SetFlag(YControlFlag::NativeWindow, false);
  control.SetCaptionType(0);
  control.SetControlType(5);
  EXPECT_EQ(style.GetFrameOverhang(control), (YSize{4, 6}));
  control.SetControlType(30);
  EXPECT_EQ(style.GetFrameOverhang(control), (YSize{}));
  EXPECT_EQ(style.GetMinimumSize(control), (YSize{}));
  style.SetKindMinimumSize(8, {40, 12});
  style.SetKindMinimumSize(30, {1, 1});  // outside the kinds: nothing
  control.SetControlType(8);
  EXPECT_EQ(style.GetMinimumSize(control), (YSize{40, 12}));
}

}  // namespace

namespace {

TEST(YStyleTest, StyleNamesAreTheStyleFilesOfTheStylesFolderSorted) {
  test_support::YTempDataFolders folders;
  const std::string dir = folders.dir + "/styles";
  std::filesystem::create_directories(dir + "/sub.ystyle");
  for (const char* name : {"Neon.ystyle", "dark.ystyle", "Amber.YSTYLE", "other.yrf", "notes.txt"})
    std::ofstream(dir + "/" + name) << "x";
  YStyle style;
  EXPECT_EQ(style.GetStylesFolder().ToUTF8(), folders.dir + "/common/YStyles");  // no folder set and no owner
  style.SetStylesFolder(YString::FromUTF8(dir));
  EXPECT_EQ(style.GetStylesFolder().ToUTF8(), dir);
  YStringArray names;
  style.ListStyleNames(names);
  std::vector<std::string> listed;
  for (int32_t i = 0; i < names.Count(); ++i) listed.push_back(names[i].ToUTF8());
  EXPECT_EQ(listed, (std::vector<std::string>{"Amber", "dark", "Neon"}));
}

}  // namespace

namespace {

// Window borders come from the user's file: lengths around them saturate instead of wrapping.
TEST(YStyleTest, HugeWindowBordersSaturateTheFrameGeometry) {
  const gui_test::YFontEngineHold engine;
  YStyle style;
  LoadInto(style, "WindowBorderSizeX=\"2147483647\" WindowBorderSizeY=\"-2147483648\"");
  YControl window;
  window.SetFlag(YControlFlag::NativeWindow, true);
  window.SetSize({100, 50});
  EXPECT_EQ(style.GetOuterLength(window, 0, 10), 2147483647);
  EXPECT_EQ(style.GetOuterLength(window, 1, 10), -2147483647 - 1);
  EXPECT_EQ(style.GetSizeForContent(window, {10, 10}, 0), (YSize{2147483647, -2147483647 - 1}));
  EXPECT_EQ(style.GetFrameOverhang(window), (YSize{0, 2147483647}));
  YRect frame, content;
  style.GetClientRects(window, frame, content);
  EXPECT_EQ(frame.right, 100 - 1 - 2147483647);
  EXPECT_EQ(frame.bottom, 2147483647);
}

}  // namespace
