// The skinned menu: what ReadLook takes from the element, the background, entry text and arrows
// Paint draws (call by call on a recording drawer), the click zones, clickswitch, the wheel and the
// keys through the kit's window, the hand over the zones, and one picture.
#include "gui/skinned/YSkinnedMenu.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/font/YFontEngine.h"
#include "core/font/YFontTestSupport.h"
#include "core/image/YImageEntry.h"
#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YException.h"
#include "core/system/YImageRegistry.h"
#include "core/system/YInputEvent.h"
#include "gui/drawers/YRecordingDrawer.h"
#include "gui/kit/YControlTestWindow.h"
#include "model/parameters/YCaptionListSetting.h"
#include "support/YTempDataFolders.h"
#include "gui/skinned/YSkinnedTestSupport.h"

namespace {

using MenuAttributes = std::vector<std::pair<const char*, const char*>>;
using drawer_test::Calls;
using gui_kit::YChangeProbe;

// Text, triangles and lines go into the same list as the base recorder's calls, so a test can
// check the drawing order across all kinds. The font is left out of the record.
class YMenuRecorder : public drawer_test::YRecordingDrawer {
 public:
  void AlignedTextOut(const YFont*, const YRect& r, const YString& text, uint8_t flags, const YColor& colour,
                      YDrawMode mode) override {
    calls.push_back("Text " + drawer_test::Text(r) + " '" + text.ToUTF8() + "' f" + std::to_string(flags) +
                    drawer_test::Tail(colour, mode));
  }
  void FillTriangle(YPoint a, YPoint b, YPoint c, YColor colour, YDrawMode mode) override {
    calls.push_back("Triangle " + drawer_test::Text(a) + " " + drawer_test::Text(b) + " " + drawer_test::Text(c) +
                    drawer_test::Tail(colour, mode));
  }
  // Both end points are written as given, which lets the arrow test follow the outline corner by
  // corner and see that it closes.
  void Line(const YPoint& from, const YPoint& to, const YLineStyle& style) override {
    calls.push_back("Line " + drawer_test::Text(from) + " " + drawer_test::Text(to) + " w" +
                    std::to_string(style.width) + drawer_test::Tail(style.colour, style.mode));
  }
};

// The menus share one list setting unless a test binds another. Selecting an entry through it
// affects each of them, which the picture test uses to give three menus the same entry.
class YSkinnedMenuTest : public ::testing::Test {
 protected:
  // The font file must be in place before the engine starts. SetUp runs after all members are
  // constructed, so the temporary folders already exist here.
  void SetUp() override {
    const std::filesystem::path fonts = std::filesystem::path(folders_.dir) / "common" / "Fonts";
    std::filesystem::create_directories(fonts);
    std::filesystem::copy_file(core_test::RobotoFile("Regular"), fonts / "Roboto-Regular.ttf");
    YFontEngineStart();
  }
  // Five entries, one with a category, one empty.
  static YListCaptionArray Entries() {
    // Index 1 carries the category "Leads" before the " # ", and index 4 is the empty entry. Tests
    // rely on these positions: 2 has a neighbour on both sides, and 0 and 4 are the ends for
    // clamping and wrapping.
    YListCaptionArray entries;
    for (const char* text : {"Clean", "Leads # Warm", "Crunch", "Lead", ""})
      entries.push_back(YListCaption::MakeText(YString::FromUTF8(text), 24));
    return entries;
  }
  // The release pairs with the start in SetUp and comes before the members are destroyed, so the
  // temporary font folder still exists at that point.
  void TearDown() override { YFontEngineRelease(); }

  // An opaque width x height picture of one colour with a one-pixel frame of another.
  void Picture(const char* name, int32_t width, int32_t height, YColor face, YColor frame) {
    skinned_test::AddPicture(registry, name, width, height, [&](int32_t x, int32_t y) {
      return x == 0 || y == 0 || x == width - 1 || y == height - 1 ? frame : face;
    });
  }
  YXMLItem& Element(const MenuAttributes& attributes) {
    return skinned_test::AppendElement(layout, attributes);
  }
  YSkinnedMenu* Make(const MenuAttributes& attributes, YPoint at = {0, 0}, YCaptionListSetting* bound = nullptr) {
    // With no bound setting the menu uses the fixture's list. The look is read before the position
    // is set.
    auto* menu = new YSkinnedMenu(&window.Root(), YString("Menu"), bound != nullptr ? bound : &list, false);
    menu->ReadLook(Element(attributes), &registry);
    menu->SetPosition(at);
    return menu;
  }
  // A menu placed at (10, 10), laid out, with a probe on its change notifications.
  YSkinnedMenu* Place(const MenuAttributes& attributes, YCaptionListSetting* bound = nullptr) {
    YSkinnedMenu* menu = Make(attributes, {10, 10}, bound);
    // The popup as the modeless chooser menu (a list with categories would get the modal panel).
    menu->SetParameterFlags(menu->GetParameterFlags() & ~YParameterControl::kChooserPanel);
    // The flags are changed before the first layout and paint, and the probe is attached after
    // them, so its count starts with what the test itself does.
    window.Layout();
    window.Tick();
    // There is one probe, so placing a second menu replaces it and the counts then belong to that
    // menu.
    probe = std::make_unique<YChangeProbe>(*menu);
    return menu;
  }
  Calls PaintAt(YSkinnedMenu& menu, int32_t index) {
    (void)list.SetIndex(index);
    // The index is set on the fixture's list even if the menu is bound to another setting, so for
    // such a menu the argument has no effect. Paint is also expected to return false each time.
    YMenuRecorder recorder;
    EXPECT_FALSE(menu.Paint(recorder));
    return recorder.Drawn();
  }
  // What a left press at (x, y) of the control placed at (10, 10) does: "-1" or "+1" for a step of
  // the entry, "popup" for the chooser, "none".
  std::string PressAt(YSkinnedMenu& menu, int32_t x, int32_t y) {
    (void)list.SetIndex(2);
    // Starting at entry 2 leaves room for a step either way. A chooser left from an earlier press
    // is cleared first, or it would be taken for this press's popup.
    menu.SetValueChooserMenu(nullptr);
    window.Press(10 + x, 10 + y);
    window.Release(10 + x, 10 + y);
    // The chooser is looked at before it is cleared, and it takes precedence: a press that opened
    // it reports "popup" even if the entry had moved too.
    const bool popup = menu.GetValueChooserMenu() != nullptr;
    menu.SetValueChooserMenu(nullptr);
    if (popup) return "popup";
    return list.GetValue() == 1 ? "-1" : list.GetValue() == 3 ? "+1" : "none";
  }
  // The event goes straight to the root, so the caller sees the dispatch result, nonzero when a
  // control took it. The fixed point (20, 20) lies inside a menu placed at (10, 10).
  int32_t SendWheel(int32_t delta, uint8_t mods = 0) {
    YInputEvent event;
    event.kind = YInputEvent::kWheel;
    event.x = 20;
    event.y = 20;
    event.modifiers = mods;
    event.wheelDelta = delta;
    return window.Root().DispatchInputEvent(event);
  }

  YImageRegistry registry;
  YXMLItem layout{YString("layout")};
  // The setting below is given this array's address, so the array must be declared before it and
  // outlive it.
  YListCaptionArray captions = Entries();
  YCaptionListSetting list{&captions, 0, 0};
  gui_kit::YControlTestWindow window{{260, 120}};
  // Declared after the window, the probe is destroyed before the window and the menu it watches.
  std::unique_ptr<YChangeProbe> probe;

 private:
  test_support::YTempDataFolders folders_;  // after the window's: these folders are the ones looked in
};

TEST_F(YSkinnedMenuTest, ReadLookSizeFlagsAndArrows) {
  Picture("Box", 120, 24, 0xFF202428, 0xFF707880);
  // The picture's own 120 x 24 wins over the attribute.
  YSkinnedMenu* imaged = Make({{"image", "Box"}, {"size", "50,10"}});
  EXPECT_EQ(imaged->GetSize(), (YSize{120, 24})) << "with an image \"size\" is ignored";
  // Apart from the arrow colour this look sets only a size, so the checks after it also pin the
  // defaults: full picture alpha, disabled alpha 30, scale 1 and a transparent background.
  YSkinnedMenu* sized = Make({{"size", "100;21"}, {"arrowcolor", "FF0000"}, {"arrowx", "4"}});
  EXPECT_EQ(sized->GetSize(), (YSize{100, 21}));
  EXPECT_EQ(sized->GetArrowColor(), 0u) << "arrows are read only with showarrows";
  EXPECT_EQ(sized->GetBitmapAlpha(), 255);
  EXPECT_EQ(sized->GetDisabledAlpha(), 30);
  EXPECT_EQ(sized->GetResize(), 1.0);
  EXPECT_EQ(sized->GetBackgroundColor() >> 24, 0u);
  EXPECT_FALSE(sized->ShowsArrows() || sized->SwitchesOnClick() || sized->HidesCategory());

  // A six-digit colour becomes opaque, while eight digits end with the alpha. Numbers accept a
  // decimal comma, so "1,5" for resize is 1.5, whereas in corner the comma separates x from y and
  // a missing y reads 0.
  YSkinnedMenu* set = Make({{"size", "100,21"}, {"showarrows", "1"}, {"arrowcolor", "FF000080"}, {"clickswitch", "257"},
                            {"hidecategory", "1"}, {"colorbg", "102030"}, {"corner", "3,4"}, {"contentcorner", "6"},
                            {"bitmapalpha", "128"}, {"disabledalpha", "77"}, {"resize", "1,5"}, {"arrowwidth", "12"},
                            {"arrowheight", "7"}});
  EXPECT_EQ(set->GetArrowColor(), 0x80FF0000u);
  EXPECT_EQ(set->GetArrowFillColor(), 0u);
  EXPECT_TRUE(set->ShowsArrows() && set->SwitchesOnClick() && set->HidesCategory());  // 257: low byte 1
  EXPECT_EQ(set->GetBackgroundColor(), 0xFF102030u);
  EXPECT_EQ(set->GetCorner(), (YPoint{3, 4}));
  EXPECT_EQ(set->GetContentCorner(), (YPoint{6, 0}));
  EXPECT_EQ(set->GetBitmapAlpha(), 128);
  EXPECT_EQ(set->GetDisabledAlpha(), 77);
  EXPECT_EQ(set->GetResize(), 1.5);
  EXPECT_EQ(set->GetArrowZoneWidth(), 12);
  EXPECT_EQ(set->GetArrowZoneHeight(), 7);

  // An image that cannot be found counts as no image, so the size becomes required and the message
  // names it and not the picture. The menu is on the stack because reading its look fails.
  YSkinnedMenu failing(&window.Root(), YString("Menu"), &list, false);
  try {
    failing.ReadLook(Element({{"image", "Missing"}}), &registry);
    ADD_FAILURE() << "no error";
  } catch (const YException& e) {
    EXPECT_EQ(e.GetMessage().ToUTF8(), "Could not find required attribute (size).");
  }
}

TEST_F(YSkinnedMenuTest, TheEntryTextWithOrWithoutItsCategory) {
  // Only the x of contentcorner insets the text: left 0 + 3 + 1 = 4 and right 99 - 3 + 1 = 97. The
  // 9 has no effect, since y 0 to 20 just moves down by the shift of 2, to 2 and 22.
  YSkinnedMenu* hiding = Make({{"size", "100,21"}, {"hidecategory", "1"}, {"contentcorner", "3,9"}, {"fontshift", "1,2"}});
  YSkinnedMenu* whole = Make({{"size", "100,21"}});
  const struct {
    YSkinnedMenu* menu;
    int32_t index;
    const char* text;
  } cases[] = {
      {hiding, 1, "Warm"},
      {hiding, 0, "Clean"},
      {whole, 1, "Leads Warm"},  // the text style's own transform makes " # " one blank
  };
  for (const auto& c : cases) {
    // One call is expected: these looks have no picture, background colour or arrows, so nothing
    // but the text is drawn.
    const Calls calls = PaintAt(*c.menu, c.index);
    ASSERT_EQ(calls.size(), 1u) << c.text;
    const std::string box = c.menu == hiding ? "4,2,97,22" : "0,0,99,20";  // inset 3, shifted (1, 2)
    EXPECT_EQ(calls[0], "Text " + box + " '" + c.text + "' f9 FF000000 m1");
  }
  // The scale doubles inset and shift but not the control: left 6 + 2 = 8, right 99 - 6 + 2 = 95,
  // and the rows move by 4.
  hiding->SetLookScale({2.0, 2.0});
  EXPECT_EQ(PaintAt(*hiding, 1)[0], "Text 8,4,95,24 'Warm' f9 FF000000 m1");
}

TEST_F(YSkinnedMenuTest, BackgroundsAndAnEmptyEntry) {
  Picture("Box", 100, 21, 0xFF202428, 0xFF707880);
  Picture("BoxOff", 100, 21, 0xFF101010, 0xFF505050);
  YSkinnedMenu* menu = Make({{"image", "Box"}, {"colorbg", "10203080"}, {"bitmapalpha", "128"}, {"showarrows", "1"},
                             {"arrowfillcolor", "FFFFFF"}, {"arrowx", "4"}, {"arroww", "6"}, {"arrowh", "5"},
                             {"color", "E0E0E0"}, {"disabledalpha", "64"}});
  // The five calls are background colour, picture, text and two filled arrows. Without an
  // arrowcolor there are no outline lines. This list is also the pattern for the empty entry
  // below, which loses its arrows along with the text.
  const Calls full = PaintAt(*menu, 0);
  ASSERT_EQ(full.size(), 5u);
  EXPECT_EQ(full[0], "FillRectangle 0,0,99,20 80102030 m1");
  EXPECT_EQ(full[1], "BitBlt 0,0,99,20 <- 0,0 a128 m1");
  EXPECT_EQ(full[2], "Text 0,0,99,20 'Clean' f9 FFE0E0E0 m1");
  // An empty entry: the backgrounds only.
  EXPECT_EQ(PaintAt(*menu, 4), (Calls{full[0], full[1]}));

  // Disabled: everything at the disabled alpha, the background picture too without its own list.
  menu->SetEnabled(false);
  // The disabled alpha multiplies what each part already has. The opaque text and arrows become
  // (255 + 1) x 64 >> 8 = 64, or 0x40, while the half transparent parts drop to 32, or 0x20.
  const Calls faded = PaintAt(*menu, 0);
  ASSERT_EQ(faded.size(), 5u);
  EXPECT_EQ(faded[0], "FillRectangle 0,0,99,20 20102030 m1");  // (128 + 1) x 64 >> 8
  EXPECT_EQ(faded[1], "BitBlt 0,0,99,20 <- 0,0 a32 m1");       // (128 + 1) x 64 >> 8
  EXPECT_EQ(faded[2], "Text 0,0,99,20 'Clean' f9 40E0E0E0 m1");
  EXPECT_EQ(faded[3], "Triangle 4,10 10,5 10,15 40FFFFFF m1");
  // A menu with its own disabled picture shows it at full alpha, as fading it as well would dim it
  // twice.
  YSkinnedMenu* own = Make({{"image", "Box"}, {"imagedisabled", "BoxOff"}});
  own->SetEnabled(false);
  EXPECT_EQ(PaintAt(*own, 0)[0], "BitBlt 0,0,99,20 <- 0,0 a255 m1");
}

TEST_F(YSkinnedMenuTest, TheArrowsLeftFirst) {
  // The left tip is at arrowx 4, its base 6 further in at 10, and the rows are 5 above and below
  // the middle row 10. The right arrow mirrors this from the last column: 99 - 4 = 95 and 95 - 6 =
  // 89. In each arrow the fill comes before the outline, so the outline stays visible on top.
  YSkinnedMenu* both = Make({{"size", "100,21"}, {"showarrows", "1"}, {"arrowx", "4"}, {"arroww", "6"}, {"arrowh", "5"},
                             {"arrowcolor", "FF000080"}, {"arrowfillcolor", "00FF00"}});
  EXPECT_EQ(PaintAt(*both, 0), (Calls{"Text 0,0,99,20 'Clean' f9 FF000000 m1",
                                      "Triangle 4,10 10,5 10,15 FF00FF00 m1",
                                      "Line 4,10 10,5 w1 80FF0000 m1",
                                      "Line 10,5 10,15 w1 80FF0000 m1",
                                      "Line 10,15 4,10 w1 80FF0000 m1",
                                      "Triangle 95,10 89,5 89,15 FF00FF00 m1",
                                      "Line 95,10 89,5 w1 80FF0000 m1",
                                      "Line 89,5 89,15 w1 80FF0000 m1",
                                      "Line 89,15 95,10 w1 80FF0000 m1"}));
  YSkinnedMenu* bare = Make({{"size", "100,21"}, {"showarrows", "1"}, {"arrowx", "4"}, {"arroww", "6"}, {"arrowh", "5"}});
  EXPECT_EQ(PaintAt(*bare, 0), (Calls{"Text 0,0,99,20 'Clean' f9 FF000000 m1"})) << "transparent arrows draw nothing";
}

TEST_F(YSkinnedMenuTest, WidthZonesStepAndTheMiddleOpensThePopup) {
  // Columns below 20 step back and columns above 180, which is 200 - 20, step forward. The
  // boundary columns 20 and 180 themselves still open the popup.
  YSkinnedMenu* menu = Place({{"size", "200,30"}, {"arrowwidth", "20"}});
  const struct {
    int32_t x;
    const char* result;
    int32_t cursor;
  } cases[] = {{0, "-1", 4},      {19, "-1", 4},     {20, "popup", 0}, {100, "popup", 0},
               {180, "popup", 0}, {181, "+1", 4},    {199, "+1", 4}};
  for (const auto& c : cases) {
    EXPECT_EQ(PressAt(*menu, c.x, 15), c.result) << c.x;
    YStyleCursor* cursor = nullptr;
    // The cursor must agree with the click: 4 over a zone that steps, 0 where the popup opens.
    EXPECT_EQ(menu->GetCursorKind({c.x, 15}, cursor), c.cursor) << c.x;
  }
  // The four zone presses are counted. Opening the popup does not notify, and neither does the
  // SetIndex with which PressAt resets the entry.
  EXPECT_EQ(probe->Immediate(), 4) << "one notification per step";
  // With Ctrl the press is the control's standard handling: no step, no popup.
  (void)list.SetIndex(2);
  // Column 5 is inside the back zone, so without the modifier this press would step to entry 1.
  window.Press(10 + 5, 25, YMouseButton::Left, kKeyModifierControl);
  window.Release(10 + 5, 25, YMouseButton::Left, kKeyModifierControl);
  EXPECT_EQ(list.GetValue(), 2);
  EXPECT_EQ(menu->GetValueChooserMenu(), nullptr);

  // Placed below the first menu so the two do not overlap. Without an arrow width even column 0 is
  // no zone.
  YSkinnedMenu* plain = Make({{"size", "200,30"}}, {10, 50});
  YStyleCursor* cursor = nullptr;
  EXPECT_EQ(plain->GetCursorKind({0, 10}, cursor), 0);
}

TEST_F(YSkinnedMenuTest, HeightZonesBottomBackTopForward) {
  // Rows below 10 step forward and rows above 50, which is 60 - 10, step back; rows 10 and 50 open
  // the popup. Up means forward here, the same sense as the wheel.
  YSkinnedMenu* menu = Place({{"size", "80,60"}, {"arrowheight", "10"}, {"arrowwidth", "30"}});
  const struct {
    int32_t y;
    const char* result;
  } cases[] = {{0, "+1"}, {9, "+1"}, {10, "popup"}, {50, "popup"}, {51, "-1"}, {59, "-1"}};
  for (const auto& c : cases) {
    EXPECT_EQ(PressAt(*menu, 3, c.y), c.result) << c.y;  // x 3 would be a width zone: height wins
    YStyleCursor* cursor = nullptr;
    // Wrapping the result in std::string compares the characters; comparing the two char pointers
    // would compare addresses.
    EXPECT_EQ(menu->GetCursorKind({3, c.y}, cursor), std::string(c.result) == "popup" ? 0 : 4) << c.y;
  }
}

TEST_F(YSkinnedMenuTest, ClickSwitchWrapsBothWays) {
  // The left button steps forward and the right one back, and both wrap, unlike the wheel, which
  // stops at the ends.
  YSkinnedMenu* menu = Place({{"size", "100,21"}, {"clickswitch", "1"}, {"arrowwidth", "20"}});
  (void)list.SetIndex(4);
  window.Press(60, 20);
  window.Release(60, 20);
  EXPECT_EQ(list.GetValue(), 0) << "last to first";
  window.Press(60, 20, YMouseButton::Right);
  window.Release(60, 20, YMouseButton::Right);
  EXPECT_EQ(list.GetValue(), 4) << "first to last";
  // Window column 12 is column 2 of the menu, inside its 20 wide back zone. Stepping back from
  // entry 4 would give 3, so ending at 0 shows that the press went forward and wrapped.
  window.Press(12, 20);  // a zone: clickswitch ignores it
  window.Release(12, 20);
  EXPECT_EQ(list.GetValue(), 0);
  EXPECT_EQ(menu->GetValueChooserMenu(), nullptr);
  EXPECT_EQ(probe->Immediate(), 3);
}

TEST_F(YSkinnedMenuTest, ClickSwitchOnAnEmptyListChangesNothing) {
  // With no entries there is nothing to wrap to, so both directions must leave the index at 0 and
  // send no notification.
  const YListCaptionArray none;
  YCaptionListSetting empty(&none, 0, 0);
  YSkinnedMenu* menu = Place({{"size", "100,21"}, {"clickswitch", "1"}}, &empty);
  for (YMouseButton button : {YMouseButton::Right, YMouseButton::Left}) {
    window.Press(60, 20, button);
    window.Release(60, 20, button);
  }
  EXPECT_EQ(empty.GetValue(), 0);
  EXPECT_EQ(probe->Immediate(), 0);
  EXPECT_EQ(menu->GetValueChooserMenu(), nullptr);
  EXPECT_EQ(PaintAt(*menu, 0), Calls{});  // nothing to show either
}

TEST_F(YSkinnedMenuTest, TheWheelStepsWholeNotchesAndTheKeysStepOne) {
  YSkinnedMenu* menu = Place({{"size", "100,21"}});
  // The pointer is moved over the menu first, since this wheel call carries no position of its
  // own.
  window.Move(20, 20);
  window.Wheel(240);
  EXPECT_EQ(list.GetValue(), 2) << "two notches";
  EXPECT_NE(SendWheel(60), 0);
  EXPECT_EQ(list.GetValue(), 3) << "less than a notch counts as one";
  // Four notches back from entry 3 stop at entry 0 without wrapping.
  EXPECT_NE(SendWheel(-480), 0);
  EXPECT_EQ(list.GetValue(), 0);
  EXPECT_NE(SendWheel(-120), 0);  // at the first entry: no move, no notification
  EXPECT_EQ(list.GetValue(), 0);
  // A turn notifies once however many entries it crosses: 240, 60 and -480 make three, and the
  // turn that moved nothing adds none.
  EXPECT_EQ(probe->Immediate(), 3);
  (void)SendWheel(120, kKeyModifierControl);
  EXPECT_EQ(list.GetValue(), 0) << "with a modifier the wheel is not the menu's";

  // The keys go to the focused control, so focus has to be taken before the first one.
  menu->SetFocus();
  window.Key(38);
  window.KeyUp(38);
  window.Key(38);
  EXPECT_EQ(list.GetValue(), 2);
  window.Key(40);
  EXPECT_EQ(list.GetValue(), 1);
  // Three key presses that each moved the entry are added to the three wheel turns.
  EXPECT_EQ(probe->Immediate(), 6);
  EXPECT_EQ(menu->GetValueChooserMenu(), nullptr);
  window.Key(13);
  EXPECT_NE(menu->GetValueChooserMenu(), nullptr) << "Enter opens the popup of a list value";
}

TEST_F(YSkinnedMenuTest, MenusWithImagesAndArrows) {
  // The picture is only 40 wide, while two of the menus are sized to 150 below, so the reference
  // image also covers a background drawn wider than its source.
  Picture("Box", 40, 24, 0xFF2A3038, 0xFF8090A0);
  (void)list.SetIndex(1);
  // Entry 1 is selected for all three menus: this one hides the category, the other two show it
  // with the name. The rectangle given to ApplySizePolicy has inclusive edges, so 10 to 159 is 150
  // columns and 10 to 33 the picture's own 24 rows.
  Make({{"image", "Box"}, {"corner", "4,4"}, {"hidecategory", "1"}, {"color", "F0F0F0"}, {"fontheight", "14"},
        {"showarrows", "1"}, {"arrowx", "5"}, {"arroww", "6"}, {"arrowh", "5"}, {"arrowfillcolor", "F0C040"},
        {"arrowcolor", "000000"}},
       {10, 10})
      ->ApplySizePolicy({10, 10, 159, 33});
  // This menu has no picture and takes its size from the attribute, matching the other two in
  // width. It adds left aligned text over a half transparent colour.
  Make({{"size", "150,24"}, {"colorbg", "40506080"}, {"fontheight", "14"}, {"fontlayout", "Left"},
        {"contentcorner", "8,0"}},
       {10, 44});
  // The same picture and arrow geometry as the first menu, disabled and without an arrow outline,
  // so the faded drawing can be compared with the normal one in a single image.
  YSkinnedMenu* off = Make({{"image", "Box"}, {"corner", "4,4"}, {"color", "F0F0F0"}, {"fontheight", "14"},
                            {"showarrows", "1"}, {"arrowx", "5"}, {"arroww", "6"}, {"arrowh", "5"},
                            {"arrowfillcolor", "F0C040"}},
                           {10, 78});
  off->ApplySizePolicy({10, 78, 159, 101});
  off->SetEnabled(false);
  // Layout and one painted tick come after the last change to the menus, so the picture compared
  // is their final state.
  window.Layout();
  window.Tick();
  window.ExpectMatchesReference("skinned-menu");
}

}  // namespace
