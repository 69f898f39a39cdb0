/*
 * Checks what the tuner display paints, how it answers clicks and when it accepts repaint
 * requests. A test puts a display over a real YTuner, plants a result in its detector or poly
 * tuner, and then either hands PaintContent a drawer that records texts and fills in call order,
 * or reads pixels back from the kit window. Display and tuner share one settings record, so tests
 * flip switches by writing to that record. Expected positions are written out as arithmetic on the
 * 300 x 100 size, which shows where each number comes from.
 */
#include "gui/controls/tuner/YTunerDisplay.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "analysis/tuner/YTuner.h"
#include "gui/controls/tuner/YTunerTestSupport.h"
#include "gui/kit/YControlTestWindow.h"
#include "support/YRobotoFontFolder.h"

using gui_kit::YControlTestWindow;
using gui_kit::YKitStyle;
using tuner_test::SetPitch;
using tuner_test::YTunerRecordingDrawer;

namespace {

// The recording drawer hands this out as colour number 1. Being opaque black, it leaves just an
// alpha in the top byte when the display pales it, which the expected values below rely on.
constexpr YColor kText = 0xFF000000u;

// A 300 x 100 display at the window's origin over a tuner, painted through the recording drawer or
// the kit window.
struct TunerRig {
  explicit TunerRig(YSize size = {300, 100}) {
    display = new YTunerDisplay(&window.Root(), YString("Tuner"), &tuner);
    display->SetPosition({0, 0});
    display->SetSize(size);
    // Layout and one tick get the first paint over with, so a test that reads the invalid
    // rectangle starts from an empty one.
    window.Layout();
    window.Tick();
  }
  // Bypasses the window: the drawer's Scale returns lengths unchanged, so the recorded rectangles
  // are in the display's own pixels and can be compared exactly.
  tuner_test::Recorded Paint() {
    YTunerRecordingDrawer drawer(window.Style().GetFont(0, display), kText);
    display->PaintContent(drawer);
    return drawer.record;
  }
  // Marks the display first, so the pixel comes from a paint of the current result and not from an
  // earlier tick.
  uint32_t Shown(int32_t x, int32_t y) {
    display->Invalidate();
    window.Tick();
    return window.Pixel(x, y);
  }

  // Declared before the window, so it is destroyed after it and the display never outlives its
  // analysers here.
  YTuner tuner;
  YControlTestWindow window{{320, 120}};
  YTunerDisplay* display = nullptr;
};

// Channels of a 0xAARRGGBB pixel: 0xFF7F4040 gives 127, 64 and 64.
int Red(uint32_t c) { return static_cast<int>((c >> 16) & 0xFF); }
int Green(uint32_t c) { return static_cast<int>((c >> 8) & 0xFF); }
int Blue(uint32_t c) { return static_cast<int>(c & 0xFF); }

}  // namespace

TEST(YTunerDisplayTest, ConstructionSetsTypesSizeAndTheColumnsAndAutomaticFlags) {
  TunerRig rig;
  EXPECT_EQ(rig.display->GetControlType(), 4);
  EXPECT_EQ(rig.display->GetStyleFrameType(), 5);
  EXPECT_EQ(rig.display->GetDefaultSize().width, 300);
  EXPECT_EQ(rig.display->GetDefaultSize().height, 100);
  EXPECT_EQ(rig.display->GetFlags(), YTunerDisplay::kColumns | YTunerDisplay::kAutomaticView);
  // Compares addresses: the display works on the tuner's own record and not on a copy, which is
  // why tests can write to rig.tuner.settings and see the display follow.
  EXPECT_EQ(&rig.display->GetSettings(), &rig.tuner.settings);
}

TEST(YTunerDisplayTest, OffShowsOnlyAPaleNameByTheAnalysersAndALeftClickTogglesTheSwitch) {
  // The text colour at alpha 80: (255 x 80 + 80) / 256 = 20480 / 256 = 80, so the result is
  // 0x50000000.
  const uint32_t paleText = ((255u * 80u + 80u) / 256u) << 24;
  {
    TunerRig rig;
    rig.tuner.settings.TunerEnabled = false;
    const auto drawn = rig.Paint();
    ASSERT_EQ(drawn.texts.size(), 1u);
    EXPECT_TRUE(drawn.fills.empty());
    EXPECT_EQ(drawn.texts[0].text, "Disabled");
    EXPECT_EQ(drawn.texts[0].flags, 25);
    EXPECT_EQ(drawn.texts[0].colour, paleText);
    rig.window.Click(150, 50);
    EXPECT_TRUE(rig.tuner.settings.TunerEnabled);
    EXPECT_TRUE(rig.tuner.settings.PolyTunerEnabled) << "the other switch is left alone";
  }
  // With a single analyser the text names the one that is there, while the rig above, which has
  // both, shows the bare "Disabled".
  const struct {
    bool poly, detector;
    const char* text;
  } cases[] = {{true, false, "PolyTuner Disabled"}, {false, true, "Tuner Disabled"}};
  for (const auto& c : cases) {
    YTuner tuner;
    YControlTestWindow window({320, 120});
    auto* display = new YTunerDisplay(&window.Root(), YString("Tuner"), c.poly ? &tuner.poly : nullptr,
                                      c.detector ? &tuner.detector : nullptr);
    display->SetSize({300, 100});
    window.Layout();
    window.Tick();
    // A reference to the switch of the analyser in use. It stays bound to the record, so the
    // clicks below are seen through it.
    bool& shown = c.detector ? display->GetSettings().TunerEnabled : display->GetSettings().PolyTunerEnabled;
    shown = false;
    YTunerRecordingDrawer drawer(window.Style().GetFont(0, display), kText);
    display->PaintContent(drawer);
    EXPECT_EQ(drawer.record.Texts(), std::vector<std::string>{c.text});
    // Two clicks, because one alone could not tell a toggle from a click that just switches on.
    window.Click(100, 50);
    EXPECT_TRUE(shown) << c.text;
    window.Click(100, 50);
    EXPECT_FALSE(shown) << c.text;
  }
}

TEST(YTunerDisplayTest, RepaintRequestsMarkTheDisplayOnlyWhileItsSwitchIsOn) {
  TunerRig rig;
  SetPitch(rig.tuner, 0.0);
  rig.tuner.settings.TunerEnabled = false;
  // The request comes through the tuner, as opposed to a direct call on the display, so this also
  // covers the path from RefreshViews to its views.
  rig.tuner.RefreshViews();
  EXPECT_TRUE(rig.display->GetInvalidRect().IsEmpty());
  rig.tuner.settings.TunerEnabled = true;
  // Writing the switch is a plain assignment that marks nothing by itself; it takes this new
  // request to make the rectangle non-empty.
  rig.tuner.RefreshViews();
  EXPECT_FALSE(rig.display->GetInvalidRect().IsEmpty());
}

// The switch that counts is the one of the mode shown: the tuner's with a detector, the poly
// tuner's without one. Requests while it is off leave nothing to repaint, however many come.
TEST(YTunerDisplayTest, RepaintRequestsFollowTheSwitchOfTheModeShown) {
  // In every row the two switches are opposite, so a display that followed the wrong one would
  // fail all four.
  const struct {
    const char* name;
    bool withDetector, tunerOn, polyOn, repaints;
  } cases[] = {
      {"detector, tuner off", true, false, true, false},
      {"detector, tuner on", true, true, false, true},
      {"poly alone, poly off", false, true, false, false},
      {"poly alone, poly on", false, false, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    YTuner tuner;
    YControlTestWindow window({320, 120});
    auto* display = new YTunerDisplay(&window.Root(), YString("Tuner"), &tuner.poly,
                                      c.withDetector ? &tuner.detector : nullptr);
    display->SetSize({300, 100});
    window.Layout();
    window.Tick();
    // Without an empty rectangle to start from, the rows that expect no repaint could not be told
    // from a leftover first paint.
    ASSERT_TRUE(display->GetInvalidRect().IsEmpty());
    display->GetSettings().TunerEnabled = c.tunerOn;
    display->GetSettings().PolyTunerEnabled = c.polyOn;
    for (int i = 0; i < 50; ++i) display->RequestRepaint();
    EXPECT_EQ(!display->GetInvalidRect().IsEmpty(), c.repaints);
    EXPECT_EQ(display->IsSwitchOn(), c.repaints);
    // The rows that were off go on: their switch is turned on and one more request must get
    // through, so the dropped ones left nothing blocked.
    if (c.repaints) continue;
    (c.withDetector ? display->GetSettings().TunerEnabled : display->GetSettings().PolyTunerEnabled) = true;
    display->RequestRepaint();
    EXPECT_FALSE(display->GetInvalidRect().IsEmpty()) << "switched on, the next request repaints";
  }
}

TEST(YTunerDisplayTest, InTuneShowsTheGreenNoteOkTheFrequencyAndTheCentreLineWithoutNeedle) {
  TunerRig rig;
  SetPitch(rig.tuner, 0.0);
  const auto drawn = rig.Paint();
  EXPECT_EQ(drawn.Texts(), (std::vector<std::string>{"A4"})) << "no box and no cents text at 0 cents";
  const auto* note = drawn.FindText("A4");
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(note->colour, 0xFF3F7F4Bu);
  // The note takes the upper half, rows 0 to 49 of 100; the outlined scale has the lower half.
  EXPECT_EQ(note->rect.bottom, 49);
  // The outline of the lower half, then the centre line; no needle.
  ASSERT_EQ(drawn.fills.size(), 2u);
  EXPECT_TRUE(drawn.fills[0].outline);
  EXPECT_EQ(drawn.fills[0].colour, 0x64000000u);
  // The centre is (300 - 1) / 2 = 149 and the needle's half width 5, so the line runs from 145 to
  // 153, one pixel inside on both sides.
  EXPECT_EQ(drawn.fills[1].rect.left, 149 - 5 + 1);
  EXPECT_EQ(drawn.fills[1].rect.right, 149 + 5 - 1);
  EXPECT_EQ(drawn.fills[1].colour, 0xFF000000u);
  EXPECT_EQ(rig.Shown(149, 80), 0xFF000000u);
  EXPECT_EQ(rig.Shown(200, 80), YKitStyle::kColorFace);

  // Sharp: the frequency over the blue box at the right third.
  SetPitch(rig.tuner, 0.3);
  // 0.3 semitones above A4 is 440 x 2^(0.3 / 12) = 447.69, shown with one decimal.
  const auto sharp = rig.Paint();
  const auto* frequency = sharp.FindText("447.7 Hz");
  ASSERT_NE(frequency, nullptr) << ::testing::PrintToString(sharp.Texts());
  EXPECT_EQ(frequency->flags, 9);
  EXPECT_EQ(frequency->rect.left, 299 - 100);
}

TEST(YTunerDisplayTest, FlatShowsTheCentsOverARedBoxARedNeedleLeftOfTheCentreAndARedNote) {
  TunerRig rig;
  SetPitch(rig.tuner, -0.3);
  const auto drawn = rig.Paint();
  const auto* cents = drawn.FindText("-30");
  ASSERT_NE(cents, nullptr);
  EXPECT_EQ(cents->rect.left, 0);
  EXPECT_EQ(cents->rect.right, 100);
  EXPECT_EQ(drawn.FindText("A4")->colour, 0xFF7F4040u);
  EXPECT_EQ(drawn.FindText("440.0 Hz"), nullptr);
  // Outline, needle, centre line, box.
  ASSERT_EQ(drawn.fills.size(), 4u);
  // 290 x -0.3 = -87: the needle spans 57 to 144, so the pixel read at x = 100 below lies inside
  // it.
  const int32_t o = static_cast<int32_t>(std::round((300 - 10) * -0.3));
  EXPECT_EQ(drawn.fills[1].rect.left, 149 - 5 + o);
  EXPECT_EQ(drawn.fills[1].rect.right, 149 - 5);
  EXPECT_EQ(drawn.fills[1].colour, 0xF07F4040u);
  EXPECT_EQ(drawn.fills[3].colour, 0xFF7F4040u);

  EXPECT_EQ(rig.Shown(2, 2), 0xFF7F4040u) << "the box is opaque at 300 mils";
  // The needle's alpha is 0xF0, so the face shows through a little. The test asks for a clear lead
  // of red over the other channels instead of an exact colour.
  const uint32_t needle = rig.Shown(100, 80);
  EXPECT_GT(Red(needle), Green(needle) + 40);
  EXPECT_GT(Red(needle), Blue(needle) + 40);
  EXPECT_EQ(rig.Shown(200, 80), YKitStyle::kColorFace) << "nothing right of the centre";
}

TEST(YTunerDisplayTest, TheNoteColourTurnsFromGreenByTheDeviation) {
  // At -0.125 and 0.2 the colour has turned completely; -0.0627 is caught half way. Its red is
  // (127 x 63 + 128 x 127) / 256 = 94 = 0x5E, and since the weights add up to 255 and not 256, the
  // alpha falls to 254.
  const struct {
    double deviation;
    YColor colour;
  } cases[] = {{0.0, 0xFF3F7F4Bu}, {-0.125, 0xFF7F4040u}, {0.2, 0xFF3F647Fu},
               // w = 128: each channel ((127 x green) + 128 x base) / 256, alpha 254.
               {-0.0627, 0xFE5E5F45u}};
  for (const auto& c : cases) {
    TunerRig rig;
    SetPitch(rig.tuner, c.deviation);
    const auto drawn = rig.Paint();
    ASSERT_FALSE(drawn.texts.empty());
    EXPECT_EQ(drawn.texts[0].colour, c.colour) << c.deviation;
  }
}

TEST(YTunerDisplayTest, ANarrowDisplayFallsBackToTheCompactLayoutWithoutFrequency) {
  TunerRig rig({60, 100});
  SetPitch(rig.tuner, 0.1);
  const auto drawn = rig.Paint();
  EXPECT_EQ(drawn.Texts(), (std::vector<std::string>{"A4", "+10"}));
  // Half of the 60 pixels: (60 - 1) / 2 = 29, where the name ends and the cents begin.
  EXPECT_EQ(drawn.texts[0].rect.right, 29);
  EXPECT_EQ(drawn.texts[1].rect.left, 29);
  EXPECT_EQ(drawn.texts[1].colour, drawn.texts[0].colour) << "the cents in the note's colour";
}

TEST(YTunerDisplayTest, PolyRowsStackFromTheBottomAndTheLastTakesWhatIsLeft) {
  TunerRig rig;
  // SetFlags sets its first argument and clears its second. Without kColumns the strings become
  // rows, and without kAutomaticView one detected string is enough for this view.
  rig.display->SetFlags(0, YTunerDisplay::kColumns | YTunerDisplay::kAutomaticView);
  rig.tuner.poly.SetResult(1, true, 0.1);
  const auto drawn = rig.Paint();
  ASSERT_EQ(drawn.Texts(), (std::vector<std::string>{"E2", "A2", "D3", "G3", "B3", "E4"}));
  // E = 100 over 6 strings: 16, 16, 17, 17, 17, 17 pixels from the bottom, 2 pixels of padding.
  const int32_t tops[] = {99 - 16 + 2, 83 - 16 + 2, 67 - 17 + 2, 50 - 17 + 2, 33 - 17 + 2, 16 - 17 + 2};
  for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(drawn.texts[i].rect.top, tops[i]) << drawn.texts[i].text;
  EXPECT_EQ(drawn.texts[0].rect.bottom, 97);
  // Detected: the hue of string 1 (208) at 128, 128; the others pale.
  YColor detected = 0;
  ColorFromIndex(detected, 1, 128, 128);
  EXPECT_EQ(drawn.texts[0].colour, detected);
  // Alpha 30 this time: (255 x 30 + 30) / 256 = 30, paler than the 80 of the disabled text.
  EXPECT_EQ(drawn.texts[1].colour, ((255u * 30u + 30u) / 256u) << 24);
  // Its bar: from the label's right edge, 0.4 of the room to the right.
  ASSERT_EQ(drawn.fills.size(), 1u);
  EXPECT_EQ(drawn.fills[0].colour, detected);
  EXPECT_EQ(drawn.fills[0].rect.top, drawn.texts[0].rect.top);
  EXPECT_GT(drawn.fills[0].rect.left, 150);
}

TEST(YTunerDisplayTest, AutomaticViewNeedsFiveDetectedStringsForThePolyView) {
  const struct {
    uint8_t clearFlags;
    int32_t detected;
    bool poly;
  } cases[] = {{0, 4, false}, {0, 5, true}, {YTunerDisplay::kAutomaticView, 0, true}};
  // "E2" stands for the string view, because strings are drawn even when not detected, and "A4"
  // for the single pitch. Exactly one of them must appear.
  for (const auto& c : cases) {
    TunerRig rig;
    rig.display->SetFlags(0, c.clearFlags);
    SetPitch(rig.tuner, 0.0);
    // Strings are counted from 1: entry 0 of the notes is unused by default.
    for (int32_t i = 1; i <= c.detected; ++i) rig.tuner.poly.SetResult(i, true, 0.0);
    const auto drawn = rig.Paint();
    EXPECT_EQ(drawn.FindText("E2") != nullptr, c.poly) << c.detected;
    EXPECT_EQ(drawn.FindText("A4") != nullptr, !c.poly) << c.detected;
  }
  TunerRig only;
  // Clearing kAutomaticView alone brought up the strings in the last row above, so here it is
  // kSinglePitchOnly that keeps them away.
  only.display->SetFlags(YTunerDisplay::kSinglePitchOnly, YTunerDisplay::kAutomaticView);
  SetPitch(only.tuner, 0.0);
  EXPECT_NE(only.Paint().FindText("A4"), nullptr) << "single-pitch only never shows the strings";
}

TEST(YTunerDisplayTest, PolyColumnsRunFromTheLeftAndUnusedNotesAreSkipped) {
  TunerRig rig;
  rig.display->SetFlags(0, YTunerDisplay::kAutomaticView);
  // Entries 300 and -7 are no notes and are skipped like -1. The two that remain share the width,
  // 150 pixels each, less 2 pixels of padding at either side.
  int32_t notes[8] = {-1, 40, 300, -7, 45, -1, -1, -1};
  std::copy(std::begin(notes), std::end(notes), rig.tuner.settings.Notes);
  const auto drawn = rig.Paint();
  ASSERT_EQ(drawn.Texts(), (std::vector<std::string>{"E2", "A2"}));
  EXPECT_EQ(drawn.texts[0].rect.left, 2);
  EXPECT_EQ(drawn.texts[0].rect.right, 148);
  EXPECT_EQ(drawn.texts[1].rect.left, 152);
  // With no note in use there is no count to divide the width by; painting must still come through
  // and draw no text.
  for (int32_t& note : rig.tuner.settings.Notes) note = -1;
  EXPECT_TRUE(rig.Paint().texts.empty());
}

TEST(YTunerDisplayTest, ColorFromIndexStepsTheHueDownBy47) {
  // 255 - 47 x index, wrapped to a byte: index 6 gives 255 - 282 = -27, which becomes 229.
  const int32_t hues[] = {255, 208, 161, 114, 67, 20, 229, 182};
  for (int32_t i = 0; i < 8; ++i) {
    YColor expected = 0xFF000000u, got = 0;
    ConvertHSVToRGB(expected, static_cast<uint8_t>(hues[i]), 128, 128);
    ColorFromIndex(got, i, 128, 128);
    EXPECT_EQ(got, expected) << i;
  }
  // A negative index is treated as 0 and does not wrap around to another hue.
  YColor negative = 0, zero = 0;
  ColorFromIndex(negative, -3, 200, 100);
  ColorFromIndex(zero, 0, 200, 100);
  EXPECT_EQ(negative, zero);
}

TEST(YTunerDisplayTest, ATunerDeletedFirstLeavesADisplayThatDrawsNothing) {
  YControlTestWindow window({320, 120});
  // Held by pointer so that it can go before the display, the reverse of the order in the rig.
  auto tuner = std::make_unique<YTuner>();
  auto* display = new YTunerDisplay(&window.Root(), YString("Tuner"), tuner.get());
  display->SetSize({300, 100});
  tuner.reset();
  // The display has dropped its pointer by now, so the paint below does not reach into the deleted
  // tuner.
  EXPECT_EQ(display->GetDetector(), nullptr);
  YTunerRecordingDrawer drawer(window.Style().GetFont(0, display), kText);
  display->PaintContent(drawer);
  EXPECT_TRUE(drawer.record.texts.empty());
  EXPECT_TRUE(drawer.record.fills.empty());
}

// The editor's displays size "Roboto" to themselves: a quarter and an eighth of the width for the
// single pitch, the row's share for the strings.
TEST(YTunerDisplayTest, OwnFontsAreRobotoSizedToTheControl) {
  TunerRig rig;
  // Stays in scope to the end of the test, so both paints below find the font.
  test_support::YRobotoFontFolder fonts;
  rig.display->SetFlags(YTunerDisplay::kOwnFonts, 0);
  SetPitch(rig.tuner, -0.3);
  const auto single = rig.Paint();
  ASSERT_NE(single.FindText("A4"), nullptr);
  EXPECT_EQ(single.FindText("A4")->font.family.ToUTF8(), "Roboto");
  // A quarter of 300 is 75; the own font is selected by a negative width here and by a negative
  // height for the rows below.
  EXPECT_DOUBLE_EQ(single.FindText("A4")->font.width, -75.0);
  // The frequency at an eighth of the width is wider than two fifths of it: the compact layout, the
  // cents in the note's font.
  ASSERT_NE(single.FindText("-30"), nullptr);
  EXPECT_EQ(single.FindText("-30")->rect.left, 149);
  EXPECT_DOUBLE_EQ(single.FindText("-30")->font.width, -75.0);

  // Clears two flags and leaves kOwnFonts set from above, so the rows also use the own font.
  rig.display->SetFlags(0, YTunerDisplay::kColumns | YTunerDisplay::kAutomaticView);
  const auto rows = rig.Paint();
  ASSERT_EQ(rows.texts.size(), 6u);
  EXPECT_DOUBLE_EQ(rows.texts[0].font.height, -13.0) << "round(100 / 6 x 0.8)";
  EXPECT_DOUBLE_EQ(rows.texts[0].font.width, 0.0);
}
