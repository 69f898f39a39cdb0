// The skinned switch: the look ReadLook takes from the element, the states presses select (by
// stepping, by position, by arrows, by items), presses passed through transparent parts of the strip
// to the control beneath, and the rectangles of the rectangle mode. Presses go through the test
// window's procedure and routing; paints are read from a recording drawer, pixels from the window.
#include "gui/skinned/YSkinnedSwitch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/image/YImageEntry.h"
#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YException.h"
#include "core/system/YImageRegistry.h"
#include "core/system/YPrompts.h"
#include "gui/drawers/YRecordingDrawer.h"
#include "gui/kit/YControlTestWindow.h"
#include "model/parameters/YSetting.h"
#include "gui/skinned/YSkinnedTestSupport.h"
#include "gui/system/YGUITimer.h"
#include "support/YTeardownLog.h"

namespace {

using Attributes = std::vector<std::pair<const char*, const char*>>;
using drawer_test::Calls;

// Frame k of a test strip: its red channel 10 + 20 k.
constexpr YColor FrameColor(int32_t k) { return 0xFF000000u | (static_cast<uint32_t>(10 + 20 * k) << 16) | 0x4080u; }

// Counts the onEvent calls of one switch and keeps the control named by the latest one. Tests
// compare the count with the number of presses that should have fired, which is often smaller than
// the number of presses made.
class YSwitchEventCounter : public YEventReceiver {
 public:
  explicit YSwitchEventCounter(YSkinnedSwitch& control) { control.onEvent.AddCallback(this, &YSwitchEventCounter::On); }
  // Unhooks while On can still be called on a whole object. The position test deletes its switch
  // before the counter goes, so this also runs with the sender already gone.
  ~YSwitchEventCounter() override { DisconnectAll(); }
  void On(const YControlArgs& args) {
    ++count;
    source = args.control;
  }
  int32_t count = 0;
  YControl* source = nullptr;
};

// Shares one picture registry, one layout and one bound value among the switches of a test.
// Switches made without their own setting all follow value, so a press on one or a PaintAt call
// changes what the others would show.
class YSkinnedSwitchTest : public ::testing::Test {
 protected:
  // A width x height strip of frames frames, each its FrameColor; with transparentLeft the left
  // half of every frame has alpha 0x40.
  void Strip(const char* name, int32_t width, int32_t height, int32_t frames, bool transparentLeft = false) {
    // Integer division, so frames must be between 1 and height. 90 rows in 3 frames give 30 rows
    // each; rows left over by an uneven division fall to the last frame through the min below.
    const int32_t rows = height / frames;
    skinned_test::AddPicture(registry, name, width, height, [&](int32_t x, int32_t y) {
      const YColor c = FrameColor(std::min(y / rows, frames - 1));
      // Only the alpha byte is replaced; the colour bits stay. Alpha 0x40 is 64, which lies below
      // a minclickalpha of 128 but above one of 1, so the same strip can miss or hit depending on
      // the look.
      return transparentLeft && x < width / 2 ? (c & 0x00FFFFFFu) | 0x40000000u : c;
    });
  }
  // The element belongs to layout, so the reference stays usable through the whole test; items may
  // be added to it until the switch reads it.
  YXMLItem& Element(const Attributes& attributes) {
    return skinned_test::AppendElement(layout, attributes);
  }
  static void AddItem(YXMLItem& element, const Attributes& attributes) {
    YXMLItem& item = element.AppendSubitem(YString("item"));
    for (const auto& [key, text] : attributes) item.SetAttribute(YHashedName(YString(key)), YVariant(YString(text)));
  }
  // Shorthand for looks without items. A look with items needs the other overload, since the items
  // must be in the element before ReadLook runs.
  YSkinnedSwitch* Make(const Attributes& attributes, YPoint at = {10, 10}, YValueSettingBase* bound = nullptr) {
    return Make(Element(attributes), at, bound);
  }
  // A null bound means the fixture's value, so this cannot make a switch without a setting. The
  // look is read before the layout pass because the control takes its size from it: the picture's
  // frame or the size attribute.
  YSkinnedSwitch* Make(YXMLItem& element, YPoint at = {10, 10}, YValueSettingBase* bound = nullptr) {
    auto* control = new YSkinnedSwitch(&window.Root(), YString("Switch"), bound != nullptr ? bound : &value);
    control->ReadLook(element, &registry);
    control->SetPosition(at);
    window.Layout();
    return control;
  }
  // A left (or right) click at (x, y) of the window, apart from the previous one in time.
  void ClickAt(int32_t x, int32_t y, YMouseButton button = YMouseButton::Left, uint8_t mods = 0) {
    gui_kit::YControlTestWindow::Advance(1000);
    window.Click(x, y, button, mods);
  }
  // Clicks the points in turn and returns the value after each one. Nothing is reset in between,
  // so every result depends on the state the previous press left. It reads the fixture's value, so
  // it only tells something about switches bound to that.
  std::vector<double> ClicksAt(const std::vector<YPoint>& points, YMouseButton button = YMouseButton::Left) {
    std::vector<double> positions;
    for (const YPoint p : points) {
      ClickAt(p.x, p.y, button);
      positions.push_back(value.GetNormalized());
    }
    return positions;
  }
  // Sets the value directly rather than by a press, so no click handling takes part, and leaves it
  // set afterwards. The recorder is new for each call, so the list holds this paint alone.
  Calls PaintAt(YSkinnedSwitch& control, double v) {
    value.SetNormalized(v);
    drawer_test::YRecordingDrawer recorder;
    EXPECT_FALSE(control.Paint(recorder));
    return recorder.calls;
  }

  YImageRegistry registry;
  YXMLItem layout{YString("layout")};
  YValueSetting value{nullptr, 0.0, 1.0};
  // Declared last and so destroyed first: the registry, the layout and the value handed to the
  // switches outlive the window.
  gui_kit::YControlTestWindow window{{240, 160}};
};

TEST_F(YSkinnedSwitchTest, ReadLookLaysTheStatesOut) {
  Strip("Toggle", 40, 40, 2);
  Strip("Three", 90, 90, 3);
  // A missing count comes out as 2 when no height is given, and as picture height / height when
  // one is: 40 / 10 = 4. Height 0 makes the whole picture one frame. With both given, both are
  // taken as they are, even 3 x 45 = 135 rows from a picture of 90. A size attribute changes the
  // control's size but not the frame height.
  const struct {
    Attributes attributes;
    int32_t count;
    int32_t frameHeight;
    YSize size;
  } cases[] = {
      {{{"image", "Toggle"}}, 2, 20, {40, 20}},  // two frames, not square ones
      {{{"image", "Three"}, {"count", "3"}}, 3, 30, {90, 30}},
      {{{"image", "Toggle"}, {"height", "10"}}, 4, 10, {40, 10}},
      {{{"image", "Three"}, {"count", "3"}, {"height", "45"}}, 3, 45, {90, 45}},
      {{{"image", "Toggle"}, {"height", "0"}}, 1, 40, {40, 40}},
      {{{"image", "Three"}, {"count", "3"}, {"size", "103;12"}}, 3, 30, {103, 12}},
      {{{"rectenable", "1"}, {"count", "4"}, {"size", "103,20"}}, 4, 0, {103, 20}},
  };
  for (const auto& c : cases) {
    YSkinnedSwitch* control = Make(c.attributes);
    // Names the case by its last attribute, so every case needs at least one.
    const std::string label = std::string(c.attributes.back().first) + "=" + c.attributes.back().second;
    EXPECT_EQ(control->GetFrameCount(), c.count) << label;
    EXPECT_EQ(control->GetFrameHeight(), c.frameHeight) << label;
    EXPECT_EQ(control->GetSize(), c.size) << label;
    delete control;
  }

  YSkinnedSwitch* plain = Make({{"image", "Toggle"}, {"rectcolor1", "FF0000"}});
  EXPECT_FALSE(plain->IsRectMode());
  EXPECT_EQ(plain->GetRectColor(true), 0xFF000000u);  // not read without "rectenable"
  EXPECT_TRUE(plain->IsClickSwitch());
  EXPECT_EQ(plain->GetAlpha(true), 255);
  EXPECT_EQ(plain->GetMinClickAlpha(), 0);
  YSkinnedSwitch* rect = Make({{"rectenable", "1"}, {"size", "50,10"}, {"rectcolor1", "FF000080"},
                               {"rectfilled0", "0"}, {"rectround", "3"}, {"spacing", "2"}, {"alpha0", "300"},
                               {"clickswitch", "0"}, {"arrows", "1"}, {"vertical", "1"}, {"minclickalpha", "128"}});
  EXPECT_TRUE(rect->IsRectMode());
  EXPECT_EQ(rect->GetRectColor(false), 0xFF000000u);  // absent: the empty text, opaque black
  // The text is read as RRGGBBAA while YColor holds the alpha in its top byte, so FF000080 becomes
  // 0x80FF0000.
  EXPECT_EQ(rect->GetRectColor(true), 0x80FF0000u);
  EXPECT_EQ(rect->GetRectFill(false), 0);
  // rectfilled1 is absent here, so a missing fill means a full one.
  EXPECT_EQ(rect->GetRectFill(true), 255);
  EXPECT_EQ(rect->GetRectRadius(), 3);
  EXPECT_EQ(rect->GetSpacing(), 2);
  // 300 is 256 + 44, so 44 remains; the value wraps and is not clamped to 255.
  EXPECT_EQ(rect->GetAlpha(false), 300 & 255);  // the low byte
  EXPECT_FALSE(rect->IsClickSwitch());
  EXPECT_TRUE(rect->HasArrows());
  EXPECT_TRUE(rect->IsVertical());
  EXPECT_EQ(rect->GetMinClickAlpha(), 128);
}

TEST_F(YSkinnedSwitchTest, ItemsAndTheirFailures) {
  Strip("Four", 50, 80, 4);
  YXMLItem& element = Element({{"image", "Four"}, {"count", "4"}});
  // Items may come in any order of value; the list keeps the order of the element. The next item
  // separates its position with a semicolon, which is read like the comma.
  AddItem(element, {{"value", "2"}, {"pos", "0,0"}, {"size", "20,20"}});
  AddItem(element, {{"value", "0"}, {"pos", "30;0"}, {"size", "20,20"}});
  YSkinnedSwitch* control = Make(element);
  ASSERT_EQ(control->GetItems().size(), 2u);
  const YSwitchItem& second = control->GetItems()[1];
  EXPECT_EQ(second.value, 0.0);
  // The edges are inclusive: left 30 with width 20 ends at 30 + 20 - 1 = 49.
  EXPECT_EQ((std::vector<int32_t>{second.left, second.top, second.right, second.bottom}),
            (std::vector<int32_t>{30, 0, 49, 19}));

  // Leaves out one attribute at a time, so the error must name exactly that one.
  for (const char* missing : {"value", "pos", "size"}) {
    YXMLItem& bad = Element({{"image", "Four"}, {"count", "4"}});
    Attributes attributes{{"value", "1"}, {"pos", "0,0"}, {"size", "5,5"}};
    // The keys are const char pointers; without the conversion to std::string the comparison would
    // be of addresses, not of text.
    std::erase_if(attributes, [&](const auto& a) { return std::string(a.first) == missing; });
    AddItem(bad, attributes);
    try {
      control->ReadLook(bad, &registry);
      ADD_FAILURE() << missing;
    } catch (const YException& e) {
      EXPECT_EQ(e.GetMessage().ToUTF8(), std::string("Could not find required attribute (") + missing + ").");
    }
    // The bad element holds a single item, so a list cleared or replaced before the failure would
    // show 0 or 1 here.
    EXPECT_EQ(control->GetItems().size(), 2u) << "the items read before stay";
  }
}

TEST_F(YSkinnedSwitchTest, WithoutClickSwitchAPressSelectsTheStateUnderIt) {
  Strip("Three", 90, 90, 3);
  YSkinnedSwitch* across = Make({{"image", "Three"}, {"count", "3"}, {"clickswitch", "0"}});
  YSwitchEventCounter events(*across);
  // The control starts at x = 10 and each of its three states covers 90 / 3 = 30 pixels. Offset 29
  // is the last pixel of state 0, 30 the first of state 1 and 89 the last of state 2; state k sets
  // the value k / 2.
  EXPECT_EQ(ClicksAt({{10 + 29, 20}, {10 + 30, 20}, {10 + 89, 20}, {10, 20}}),
            (std::vector<double>{0.0, 0.5, 1.0, 0.0}));
  EXPECT_EQ(events.count, 1);  // only the press that set 1 (0.5 is not above it)
  EXPECT_EQ(events.source, across);
  delete across;

  YSkinnedSwitch* down = Make({{"image", "Three"}, {"count", "3"}, {"clickswitch", "0"}, {"vertical", "1"},
                               {"size", "20,90"}});
  // The same cells run downwards, with state 0 at the top. The bottom is pressed first because the
  // value is already 0 and a press on the top would show no change.
  EXPECT_EQ(ClicksAt({{15, 10 + 89}, {15, 10 + 29}, {15, 10 + 30}}), (std::vector<double>{1.0, 0.0, 0.5}));
  delete down;
}

TEST_F(YSkinnedSwitchTest, ClickSwitchStepsForwardAndTheRightReleaseBack) {
  Strip("Three", 90, 90, 3);
  YSkinnedSwitch* control = Make({{"image", "Three"}, {"count", "3"}});
  YSwitchEventCounter events(*control);
  gui_kit::YChangeProbe changes(*control);
  // Each press goes one state on, and from the last one it wraps to the first: 0, 0.5, 1, 0.
  EXPECT_EQ(ClicksAt({{20, 20}, {20, 20}, {20, 20}}), (std::vector<double>{0.5, 1.0, 0.0}));
  EXPECT_EQ(events.count, 1);
  // Every step reports a change, while onEvent above fired only for the step to 1.
  EXPECT_EQ(changes.Immediate(), 3);
  // Starts from the 0 left by the left clicks, so the first step back wraps to the last state.
  EXPECT_EQ(ClicksAt({{20, 20}, {20, 20}, {20, 20}, {20, 20}}, YMouseButton::Right),
            (std::vector<double>{1.0, 0.5, 0.0, 1.0}));
  EXPECT_EQ(events.count, 1) << "stepping back fires no onEvent";
  EXPECT_EQ(changes.Immediate(), 7);
}

TEST_F(YSkinnedSwitchTest, ArrowsStepByTheHalfPressed) {
  Strip("Three", 90, 90, 3);
  Make({{"image", "Three"}, {"count", "3"}, {"arrows", "1"}});
  // The middle is x = 45 of the control: 44 steps back, 45 forward.
  EXPECT_EQ(ClicksAt({{10 + 44, 20}, {10 + 44, 20}, {10 + 45, 20}, {10 + 89, 20}, {10 + 45, 20}}),
            (std::vector<double>{1.0, 0.5, 1.0, 0.0, 0.5}));
}

TEST_F(YSkinnedSwitchTest, TwoStatesToggleAndFireOnSwitchingOn) {
  Strip("Toggle", 40, 40, 2);
  YSkinnedSwitch* control = Make({{"image", "Toggle"}});
  YSwitchEventCounter events(*control);
  EXPECT_EQ(ClicksAt({{15, 15}, {15, 15}, {15, 15}, {15, 15}}), (std::vector<double>{1.0, 0.0, 1.0, 0.0}));
  // The two presses that set 1 fire; the two that return to 0 do not.
  EXPECT_EQ(events.count, 2);
  // The frame shown follows the value: the second frame for on.
  value.SetNormalized(1.0);
  control->Invalidate();
  window.Tick();
  // The control covers 40 x 20 pixels from (10, 10), so (49, 29) is its last pixel. Checking both
  // ends shows that the second frame fills the whole control.
  EXPECT_EQ(window.Pixel(12, 12), FrameColor(1));
  EXPECT_EQ(window.Pixel(49, 29), FrameColor(1));
}

TEST_F(YSkinnedSwitchTest, TransparentPartsPassPressesToTheControlBeneath) {
  Strip("Lamp", 40, 40, 2, true);
  YSkinnedSwitch* control = Make({{"image", "Lamp"}, {"minclickalpha", "128"}});
  // Covers the same area as the switch and is added after it, yet lies beneath: the press on the
  // opaque half at the end reaches the switch and not the probe.
  auto* below = new gui_kit::YInputProbe(&window.Root(), {10, 10}, {40, 20});
  below->SetFlag(YControlFlag::AcceptsInput, true);
  window.Layout();
  ClickAt(15, 15);  // left half: alpha 0x40
  EXPECT_EQ(value.GetNormalized(), 0.0);
  // Counts left presses alone, as the probe records events of other kinds too.
  const auto presses = [below] {
    const std::vector<int32_t> kinds = below->Kinds();
    return std::count(kinds.begin(), kinds.end(), int32_t{YInputEvent::kLeftPress});
  };
  EXPECT_EQ(presses(), 1);
  YStyleCursor* cursor = nullptr;
  // The cursor query takes points relative to the control, unlike ClickAt, which takes window
  // points. It follows the same transparency rule: -1 on the left half, which the switch does not
  // claim, and the hand on the opaque one.
  EXPECT_EQ(control->GetCursorKind({5, 5}, cursor), -1);
  EXPECT_EQ(control->GetCursorKind({35, 5}, cursor), YSkinnedSwitch::kHandCursor);
  ClickAt(45, 15);  // right half: opaque
  EXPECT_EQ(value.GetNormalized(), 1.0);
  EXPECT_EQ(presses(), 1);
}

TEST_F(YSkinnedSwitchTest, ItemsSelectTheirStateAtTheLookScale) {
  Strip("Four", 100, 160, 4);
  YXMLItem& element = Element({{"image", "Four"}, {"count", "4"}});
  AddItem(element, {{"value", "2"}, {"pos", "0,0"}, {"size", "20,20"}});
  AddItem(element, {{"value", "0"}, {"pos", "30,0"}, {"size", "20,20"}});
  // Placed at the window's origin, so window points and control points are the same and one helper
  // serves both the clicks and the cursor queries.
  YSkinnedSwitch* control = Make(element, {0, 0});
  YStyleCursor* cursor = nullptr;
  for (const double scale : {1.0, 2.0}) {
    control->SetLookScale({scale, scale});
    const auto at = [scale](int32_t x, int32_t y) { return YPoint{static_cast<int32_t>(x * scale), static_cast<int32_t>(y * scale)}; };
    // Starts each round away from 0, so the first press, which must give 0, is seen to change the
    // value.
    value.SetNormalized(1.0);
    // An item's value is a state index: 2 of 4 states gives 2 / 3. The point x = 25 lies between
    // the items, which end at 19 and begin at 30, and sets 0; a step forward from 2 / 3 would have
    // given 1. At scale 2 the same items are hit at doubled points, x = 35 becoming 70.
    EXPECT_EQ(ClicksAt({at(35, 5), at(10, 5), at(25, 5)}), (std::vector<double>{0.0, 2.0 / 3.0, 0.0})) << scale;
    EXPECT_EQ(control->GetCursorKind(at(10, 5), cursor), YSkinnedSwitch::kHandCursor);
    EXPECT_EQ(control->GetCursorKind(at(25, 5), cursor), 0);  // the base's
  }
}

TEST_F(YSkinnedSwitchTest, RectanglesShareTheLengthWithSpacing) {
  YSkinnedSwitch* control = Make({{"rectenable", "1"}, {"count", "4"}, {"size", "103,20"}, {"spacing", "1"},
                                  {"rectcolor0", "102030FF"}, {"rectcolor1", "C0FFEE80"}, {"rectfilled0", "0"},
                                  {"rectfilled1", "255"}, {"rectround", "2"}, {"alpha0", "128"}});
  // On: 0x80 at alpha 255 gives (129 x 255) >> 8 = 128, filled at (129 x 255) >> 8 = 128. Off:
  // (256 x 128) >> 8 = 128, outline only.
  EXPECT_EQ(PaintAt(*control, 1.0 / 3.0),
            (Calls{"RoundRectangle 0,0,24,19 r2 80102030 m1", "FillRoundRectangle 26,0,50,19 r2 80C0FFEE m1",
                   "RoundRectangle 52,0,76,19 r2 80102030 m1", "RoundRectangle 78,0,102,19 r2 80102030 m1"}));
  // A half fill draws both: the fill at ((128 + 1) x 128) >> 8 = 64, then the outline.
  YSkinnedSwitch* both = Make({{"rectenable", "1"}, {"count", "1"}, {"size", "30,10"}, {"rectfilled1", "128"},
                               {"rectcolor1", "FFFFFF"}});
  // FFFFFF has no alpha digits and is opaque, so the half fill comes out at (256 x 128) >> 8 =
  // 128, the 80 in the first call, and the outline keeps FF. A switch with a count of 1 shows its
  // only cell as on or off by the value.
  EXPECT_EQ(PaintAt(*both, 1.0), (Calls{"FillRoundRectangle 0,0,29,9 r0 80FFFFFF m1", "RoundRectangle 0,0,29,9 r0 FFFFFFFF m1"}));
  // Off uses the defaults, opaque black and a full fill, and a full fill draws no outline.
  EXPECT_EQ(PaintAt(*both, 0.0), (Calls{"FillRoundRectangle 0,0,29,9 r0 FF000000 m1"}));
  // Vertical, at look scale 2: spacing and radius scale.
  YSkinnedSwitch* column = Make({{"rectenable", "1"}, {"count", "2"}, {"size", "10,40"}, {"spacing", "1"},
                                 {"vertical", "1"}, {"rectround", "1"}});
  column->SetLookScale({2.0, 2.0});
  // The look scale does not resize the control, which stays 10 x 40. Spacing 1 becomes 2, leaving
  // (40 - 2) / 2 = 19 pixels per cell: 0 to 18 and 21 to 39. Radius 1 becomes 2. Both cells are
  // black because neither colour is given.
  EXPECT_EQ(PaintAt(*column, 0.0), (Calls{"FillRoundRectangle 0,0,9,18 r2 FF000000 m1", "FillRoundRectangle 0,21,9,39 r2 FF000000 m1"}));
  delete control;
  delete both;
  delete column;
}

// What a person sees: four-state rectangle switches in each state (rounded, the off cells as
// outlines), a vertical one, and two-state strips off and on.
TEST_F(YSkinnedSwitchTest, PictureOfTheStates) {
  // A lamp strip: a dark frame (off) over a red one (on), each a disc on a transparent ground.
  skinned_test::AddPicture(registry, "Toggle", 40, 40, [](int32_t x, int32_t y) {
    // Doubled coordinates keep the disc's centre, (19.5, 9.5) in each frame, in whole numbers; the
    // radius is 19 / 2. In row 9, x = 11 gives 17² + 1² = 290, inside 361, while x = 10 gives 19²
    // + 1² = 362 and stays transparent.
    const int32_t dx = 2 * x - 39, dy = 2 * (y % 20) - 19;
    const bool inside = dx * dx + dy * dy <= 19 * 19;
    return !inside ? 0u : (y < 20 ? 0xFF303030u : 0xFFE02020u);
  });
  // Held by pointer so that each setting keeps its address when the vector grows; the switches are
  // given that address.
  std::vector<std::unique_ptr<YValueSetting>> values;
  const Attributes look{{"rectenable", "1"}, {"count", "4"}, {"size", "103,20"}, {"spacing", "3"},
                        {"rectcolor0", "4060A0FF"}, {"rectcolor1", "F0A020FF"}, {"rectfilled0", "96"},
                        {"rectround", "4"}};
  for (int32_t i = 0; i < 4; ++i) {
    values.push_back(std::make_unique<YValueSetting>(nullptr, 0.0, 1.0));
    values.back()->SetNormalized(i / 3.0);
    Make(look, {10, 10 + 26 * i}, values.back().get());
  }
  values.push_back(std::make_unique<YValueSetting>(nullptr, 0.0, 1.0));
  values.back()->SetNormalized(0.5);
  Make({{"rectenable", "1"}, {"count", "3"}, {"size", "24,100"}, {"spacing", "2"}, {"vertical", "1"},
        {"rectcolor1", "20C040FF"}, {"rectfilled0", "0"}, {"rectround", "3"}},
       {130, 10}, values.back().get());
  for (int32_t i = 0; i < 2; ++i) {
    values.push_back(std::make_unique<YValueSetting>(nullptr, 0.0, 1.0));
    values.back()->SetNormalized(i);
    Make({{"image", "Toggle"}}, {170, 10 + 30 * i}, values.back().get());
  }
  window.Tick();
  window.ExpectMatchesReference("skinned-switch-states");
  // The settings are local and would go before the fixture's window, so the switches bound to them
  // are deleted here first. The loop runs over a copy of the child list, which deleting a child
  // cannot disturb.
  std::vector<YControl*> children = window.Root().GetChildren();
  for (YControl* child : children) delete child;
}

TEST_F(YSkinnedSwitchTest, OneStateButtonTogglesAndCtrlRightResets) {
  Strip("Button", 40, 20, 1, true);
  YSkinnedSwitch* control = Make({{"image", "Button"}, {"count", "1"}, {"minclickalpha", "1"}});
  YSwitchEventCounter events(*control);
  // With a single state there is no other frame to step to, so a press toggles the value between 0
  // and 1. The third click leaves it at 1, which the right clicks below need to show whether they
  // change anything.
  EXPECT_EQ(ClicksAt({{45, 15}, {45, 15}, {45, 15}}), (std::vector<double>{1.0, 0.0, 1.0}));
  EXPECT_EQ(events.count, 2);
  ClickAt(45, 15, YMouseButton::Right);
  EXPECT_EQ(value.GetNormalized(), 1.0) << "a plain right press is eaten";
  ClickAt(45, 15, YMouseButton::Right, kKeyModifierControl);
  EXPECT_EQ(value.GetNormalized(), 0.0);
}

TEST_F(YSkinnedSwitchTest, WithoutABoundValuePressesDoNothing) {
  Strip("Toggle", 40, 40, 2);
  // Built by hand because Make would replace the null setting with the fixture's value.
  auto* control = new YSkinnedSwitch(&window.Root(), YString("Switch"), nullptr);
  control->ReadLook(Element({{"image", "Toggle"}}), &registry);
  YSwitchEventCounter events(*control);
  gui_kit::YChangeProbe changes(*control);
  window.Layout();
  ClickAt(10, 10);
  ClickAt(10, 10, YMouseButton::Right, kKeyModifierControl);
  EXPECT_EQ(events.count, 0);
  EXPECT_EQ(changes.Immediate(), 0);
}

// A switch collapsed to no width (a hidden cell) has nothing to sample: it never hits, and asks
// nothing of its extent (no division by zero).
TEST_F(YSkinnedSwitchTest, ACollapsedSwitchNeverHits) {
  Strip("Lamp", 40, 40, 2);
  // With a minclickalpha above 0 a hit depends on the picture's alpha at the point, so the lookup
  // that scales by the control's extent is in play. The strip is opaque, so only the size can
  // cause a miss.
  YSkinnedSwitch* control = Make({{"image", "Lamp"}, {"minclickalpha", "1"}});
  for (const YSize size : {YSize{0, 20}, YSize{40, 0}, YSize{0, 0}}) {
    control->SetSize(size);
    EXPECT_FALSE(control->HitTest({0, 0}));
    EXPECT_FALSE(control->HitTest({5, 5}));
    YStyleCursor* cursor = nullptr;
    EXPECT_EQ(control->GetCursorKind({0, 0}, cursor), -1);
  }
  // Given its extent back, the same switch hits again: the collapse leaves no lasting state
  // behind.
  control->SetSize({40, 20});
  EXPECT_TRUE(control->HitTest({5, 5}));
}

// A blending switch cross-fades to the clicked state on its animation timer; the timer is killed
// with the switch, so no tick reaches it afterwards.
TEST_F(YSkinnedSwitchTest, ABlendingSwitchCrossFadesOnItsTimerWhichGoesWithIt) {
  Strip("Fade", 20, 40, 2);
  YSkinnedSwitch* fading = Make({{"image", "Fade"}, {"blend", "1"}});
  // Paints without setting the value, unlike PaintAt, so the fade is seen as the click left it.
  const auto paint = [&] {
    drawer_test::YRecordingDrawer recorder;
    fading->Paint(recorder);
    return recorder.calls;
  };
  const Calls off = paint();
  EXPECT_FALSE(fading->IsAnimating());
  ClickAt(15, 15);
  // The value takes the new state at once; only the picture lags behind, as the next paint shows.
  ASSERT_DOUBLE_EQ(value.GetNormalized(), 1.0);
  ASSERT_TRUE(fading->IsAnimating());
  EXPECT_EQ(paint(), off) << "the fade starts from the state shown";
  gui_kit::YControlTestWindow::Advance(YSkinnedSwitch::kAnimationPeriodMs);
  // Moving the clock alone runs no timer. Each tick needs the advance and then this call.
  YGUITimer::RunDueTimers();
  ASSERT_TRUE(fading->IsAnimating());
  const Calls between = paint();
  EXPECT_NE(between, off);
  // One tick has already run. The bound makes a fade that never ends fail the check below instead
  // of looping forever.
  for (int32_t i = 0; i < YSkinnedSwitch::kAnimationSteps && fading->IsAnimating(); ++i) {
    gui_kit::YControlTestWindow::Advance(YSkinnedSwitch::kAnimationPeriodMs);
    YGUITimer::RunDueTimers();
  }
  EXPECT_FALSE(fading->IsAnimating());
  const Calls on = paint();
  EXPECT_NE(on, between);
  EXPECT_EQ(on, PaintAt(*fading, 1.0)) << "settled on the new state";

  // Starts a fade back to off, so that the switch is deleted with its timer still running.
  ClickAt(15, 15);
  ASSERT_TRUE(fading->IsAnimating());
  // Must exist before the delete, so that it records the teardown.
  test_support::YTeardownLog log;
  delete fading;
  // The switch's own destructor comes first, then the animation it holds, then the base class, so
  // the animation ends while the base part of the switch is still whole.
  EXPECT_EQ(log.Only({"YSkinnedSwitch", "YSwitchAnimation", "YSkinnedKnob"}),
            (std::vector<std::string>{"YSkinnedSwitch", "YSwitchAnimation", "YSkinnedKnob"}));
  // Two periods pass, so a timer left behind would be due now and would call into the deleted
  // switch. There is nothing to compare; the test passes by getting through this call.
  gui_kit::YControlTestWindow::Advance(YSkinnedSwitch::kAnimationPeriodMs * 2);
  YGUITimer::RunDueTimers();
}

}  // namespace
