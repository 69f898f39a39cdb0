// The element creators: descriptions in memory applied to a window's top control, the layouts and
// controls they build checked on the parent's layout lists and the children's owner layouts.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "core/settings/YXMLItem.h"
#include "core/streams/YMemoryStream.h"
#include "core/system/YException.h"
#include "gui/controls/buttons/YButton.h"
#include "gui/controls/buttons/YCheckBox.h"
#include "gui/controls/buttons/YRepeaterButton.h"
#include "gui/controls/buttons/YSwitcher.h"
#include "gui/controls/buttons/YColorSwatch.h"
#include "gui/controls/values/YDragControl.h"
#include "gui/controls/values/YTracker.h"
#include "gui/controls/windows/YEditorPanel.h"
#include "gui/controls/captions/YLabel.h"
#include "gui/controls/menus/YMenuBar.h"
#include "gui/controls/panels/YPanel.h"
#include "gui/controls/buttons/YProgressBar.h"
#include "gui/controls/captions/YStatic.h"
#include "gui/controls/YControlTestSupport.h"
#include "gui/layout/YBorderLayout.h"
#include "gui/layout/YCornerLayout.h"
#include "gui/layout/YGridLayout.h"
#include "gui/layout/YLinearLayout.h"
#include "gui/layout/YOverlayLayout.h"
#include "gui/layout/YSideLayout.h"
#include "gui/system/YControlTypeRegistry.h"
#include "gui/system/YDescriptionCreators.h"

namespace {

using gui_test::YControlWorld;

// Gives each test a window of its own under a test world's root, with a description parsed from
// text and applied to it. The members' order matters: `world_` is declared before `window_`, so
// the root exists when the window takes it as its parent and outlives the window at teardown.
// `element_` is kept in the fixture, so the parsed tree stays alive for the whole test rather than
// only during Apply.
class YDescriptionCreatorsTest : public ::testing::Test {
 protected:
  YDescriptionCreatorsTest() : window_(std::make_unique<YControl>(&world_.Root(), YString("Window"))) {}

  // The description's root element read into the window.
  void Apply(const char* xml) {
    // The text goes in without its terminating null, and the stream is rewound because the write
    // leaves its position at the end, where the parser would find nothing to read.
    YMemoryStream stream;
    stream.Write(xml, static_cast<int64_t>(std::strlen(xml)));
    stream.Seek(0, kSeekStart);
    // A fatal assertion in a helper returns from the helper only. After a failed parse the
    // properties are not read and the test body goes on with a window without layouts or children,
    // so the tests check counts with ASSERT before they index.
    ASSERT_TRUE(element_.ParseText(stream).IsComplete());
    window_->ReadProperties(element_);
  }
  YControl& Window() { return *window_; }
  YControl* Child(size_t i) { return Window().GetChildren().at(i); }
  // The checked `at()` throws `std::out_of_range` for a layout that was not built, which
  // GoogleTest reports as a failure of the test instead of reading past the list.
  YLayout* LayoutAt(size_t i) { return Window().GetLayouts().at(i); }

  YControlWorld world_;
  std::unique_ptr<YControl> window_;
  YXMLItem element_;
};

TEST_F(YDescriptionCreatorsTest, EachLayoutElementAppendsItsLayoutToTheParent) {
  Apply(
      "<window><grid columns=\"3\"/><top/><left/><right/><bottom/><corner/><vertical/><horizontal/>"
      "<overlay/><occupyborder/></window>");
  // The indices used below are the elements' places in the description: grid is 0, the four sides
  // are 1 to 4, corner is 5 and the border layout is 9.
  const std::vector<YLayout*>& layouts = Window().GetLayouts();
  ASSERT_EQ(layouts.size(), 10u);
  auto* grid = dynamic_cast<YGridLayout*>(layouts[0]);
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->GetColumnCount(), 3);  // the grid's own reader ran
  // In the order of the description's elements, not of the constants: entry i belongs to
  // `layouts[1 + i]`, so `left` is entry 1 and layout 2.
  const int32_t sides[] = {YSideLayout::kTop, YSideLayout::kLeft, YSideLayout::kRight, YSideLayout::kBottom};
  for (int i = 0; i < 4; ++i) {
    auto* side = dynamic_cast<YSideLayout*>(layouts[1 + i]);
    ASSERT_NE(side, nullptr) << i;
    EXPECT_EQ(side->GetDirection(), sides[i]);
  }
  EXPECT_NE(dynamic_cast<YCornerLayout*>(layouts[5]), nullptr);
  // A cast to a reference throws `std::bad_cast` when the class is wrong, so no null check is
  // needed. The direction tells the two keywords apart, as both build the same class.
  EXPECT_EQ(dynamic_cast<YLinearLayout&>(*layouts[6]).GetDirection(), YLinearLayout::kVertical);
  EXPECT_EQ(dynamic_cast<YLinearLayout&>(*layouts[7]).GetDirection(), YLinearLayout::kHorizontal);
  EXPECT_TRUE(dynamic_cast<YOverlayLayout&>(*layouts[8]).MeasuresHidden());
  EXPECT_NE(dynamic_cast<YBorderLayout*>(layouts[9]), nullptr);
  // Layout elements are not controls: ten layouts were added and no child.
  EXPECT_TRUE(Window().GetChildren().empty());
}

TEST_F(YDescriptionCreatorsTest, AVerticalElementStacksItsButtonsInDocumentOrder) {
  Apply("<window><vertical><button id=\"A\" space=\"7\"/><button id=\"B\"/><item/><value type=\"int\"/></vertical></window>");
  ASSERT_EQ(Window().GetLayouts().size(), 1u);
  YLayout* column = LayoutAt(0);
  ASSERT_EQ(column->GetControls().size(), 2u);  // "item" and "value" are skipped
  EXPECT_EQ(column->GetControls()[0]->GetName(), YString("A"));
  EXPECT_EQ(column->GetControls()[1]->GetName(), YString("B"));
  EXPECT_NE(dynamic_cast<YButton*>(Child(0)), nullptr);
  // AddControlNoSpace, then the linear layout's "space".
  EXPECT_EQ(Child(0)->GetLayoutSpace(), 7);
  EXPECT_EQ(Child(1)->GetLayoutSpace(), 0);
}

// Being in a layout depends on the element directly around a control. P stands in the vertical
// element and joins its column, while the buttons inside P belong to P, which has no layout
// element of its own.
TEST_F(YDescriptionCreatorsTest, ControlsInsideAControlElementJoinNoLayout) {
  Apply(
      "<window><vertical><panel id=\"P\"><button id=\"Free\" posx=\"5\"/><button id=\"Client\" clientlayout=\"1\"/>"
      "</panel><button id=\"Main\" clientlayout=\"1\"/></vertical></window>");
  YControl* panel = Child(0);
  ASSERT_EQ(panel->GetChildren().size(), 2u);
  YControl* free = panel->GetChildren()[0];
  // Without a layout the control's position comes from its own "posx".
  EXPECT_EQ(free->GetLayout(), nullptr);
  EXPECT_EQ(free->GetPosition().x, 5);
  EXPECT_EQ(panel->GetClientControl(), panel->GetChildren()[1]);
  EXPECT_EQ(panel->GetChildren()[1]->GetLayout(), nullptr);
  // A layout child with "clientlayout" is the owner's client control and in no layout.
  YControl* main = Child(1);
  EXPECT_EQ(Window().GetClientControl(), main);
  EXPECT_EQ(main->GetLayout(), nullptr);
  // Two controls were described directly in the vertical element, but the column holds one, since
  // the client control is not in its list.
  ASSERT_EQ(LayoutAt(0)->GetControls().size(), 1u);
  EXPECT_EQ(LayoutAt(0)->GetControls()[0], panel);
}

// A control joins the layout that was appended last to its parent, not the one whose element
// encloses it. First goes to layout 0; the horizontal element then appends layout 1, which takes H
// and also After, although After is written back inside the vertical element. Closing an element
// does not return to the earlier layout.
TEST_F(YDescriptionCreatorsTest, ANestedLayoutElementTakesTheSiblingsThatFollowIt) {
  Apply(
      "<window><vertical><button id=\"First\"/><horizontal><knob id=\"H\"/></horizontal><button id=\"After\"/>"
      "</vertical><occupyborder><checkbox id=\"Unmanaged\"/></occupyborder></window>");
  ASSERT_EQ(Window().GetLayouts().size(), 3u);
  YLayout* vertical = LayoutAt(0);
  YLayout* horizontal = LayoutAt(1);
  ASSERT_EQ(vertical->GetControls().size(), 1u);
  EXPECT_EQ(vertical->GetControls()[0]->GetName(), YString("First"));
  ASSERT_EQ(horizontal->GetControls().size(), 2u);
  EXPECT_EQ(horizontal->GetControls()[1]->GetName(), YString("After"));
  // The border layout takes no controls: its children are the owner's, placed by nobody.
  YControl* unmanaged = Child(3);
  EXPECT_EQ(unmanaged->GetName(), YString("Unmanaged"));
  EXPECT_EQ(unmanaged->GetLayout(), nullptr);
  EXPECT_TRUE(LayoutAt(2)->GetControls().empty());
}

TEST_F(YDescriptionCreatorsTest, ControlCreatorsGiveTheirClassesSettings) {
  Apply(
      "<window><control/><display/><editor/><panel/><container/><button/><checkbox/><knob/><rotator/>"
      "<valuebutton/><menubar/><progressbar/></window>");
  ASSERT_EQ(Window().GetChildren().size(), 12u);
  struct Case {
    const char* what;
    int32_t controlType;
  };
  // Row i describes child i, so the rows must keep the order of the elements above. A type of -1
  // means that the type is not checked for that control; its class is checked by a cast further
  // down.
  const Case cases[] = {{"control", 4}, {"display", 5},  {"editor", 6},       {"panel", 3},
                        {"container", 0}, {"button", -1}, {"checkbox", -1},   {"knob", 14},
                        {"rotator", 13},  {"valuebutton", 19}, {"menubar", 24}, {"progressbar", 21}};
  for (size_t i = 0; i < std::size(cases); ++i) {
    YControl* c = Child(i);
    EXPECT_TRUE(c->GetName().IsEmpty()) << cases[i].what;  // not "IDNotDefined"
    if (cases[i].controlType >= 0) {
      EXPECT_EQ(c->GetControlType(), cases[i].controlType) << cases[i].what;
    }
  }
  EXPECT_NE(dynamic_cast<YEditorPanel*>(Child(2)), nullptr);
  auto* panel = dynamic_cast<YPanel*>(Child(3));
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->IsFramed());
  // The framed panel is passive and takes no tab stop, while the container below is the unframed
  // one and takes its help from the parent.
  EXPECT_FALSE(panel->HasFlag(YControlFlag::TabStop));
  EXPECT_TRUE(panel->HasFlag(YControlFlag::Passive));
  auto* container = dynamic_cast<YContainer*>(Child(4));
  ASSERT_NE(container, nullptr);
  EXPECT_FALSE(container->IsFramed());
  EXPECT_TRUE(container->HasFlag(YControlFlag::UseParentHelp));
  EXPECT_NE(dynamic_cast<YButton*>(Child(5)), nullptr);
  auto* box = dynamic_cast<YCheckBox*>(Child(6));
  ASSERT_NE(box, nullptr);
  EXPECT_FALSE(box->IsChecked());
  auto* knob = dynamic_cast<YKnob*>(Child(7));
  auto* rotator = dynamic_cast<YKnob*>(Child(8));
  ASSERT_NE(knob, nullptr);
  ASSERT_NE(rotator, nullptr);
  EXPECT_EQ(rotator->GetFontNumber(), 4);  // "large1"
  // An element that names no value leaves the knob without one.
  EXPECT_EQ(knob->GetValue(), nullptr);
  EXPECT_NE(dynamic_cast<YValueButton*>(Child(9)), nullptr);
  auto* bar = dynamic_cast<YMenuBar*>(Child(10));
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->GetHighlight(), -1);
  EXPECT_EQ(bar->GetLayoutRatio().height, 0);
  EXPECT_TRUE(bar->HasFlag(YControlFlag::ShowsPressed));
  auto* progress = dynamic_cast<YProgressBar*>(Child(11));
  ASSERT_NE(progress, nullptr);
  // These are the values of an element without attributes; the next test gives all three.
  EXPECT_EQ(progress->GetMinimum(), 0.0);
  EXPECT_EQ(progress->GetMaximum(), 100.0);
  EXPECT_EQ(progress->GetValue(), 0.0);
  EXPECT_FALSE(progress->HasFlag(YControlFlag::TabStop));
}

TEST_F(YDescriptionCreatorsTest, TheProgressBarReadsItsRange) {
  Apply("<window><progressbar min=\"-5\" max=\"5.5\" value=\"2.25\"/></window>");
  auto& progress = dynamic_cast<YProgressBar&>(*Child(0));
  // The limits and the value can be compared exactly because -5, 5.5 and 2.25 have exact binary
  // forms. A value such as 0.1 would depend on how the text is rounded. The three also show that a
  // sign and a fraction are read.
  EXPECT_EQ(progress.GetMinimum(), -5.0);
  EXPECT_EQ(progress.GetMaximum(), 5.5);
  EXPECT_EQ(progress.GetValue(), 2.25);
}

// The passive controls' construction settings, row by row: the keywords' controls and the swatch
// and plain panel made in code.
TEST_F(YDescriptionCreatorsTest, PassiveControlsTakeTheirConstructionSettings) {
  Apply("<window><vertical><static/><multilinestatic/><label/><panel/></vertical></window>");
  ASSERT_EQ(Window().GetChildren().size(), 4u);
  // These two are made after the count above, which therefore covers the description's four
  // controls only.
  auto* swatch = new YColorSwatch(&Window(), YString("Swatch"));
  auto* plain = new YPanel(&Window(), YString("Plain"), false);
  // It differs from the -1 that the other columns use for "none", so the two meanings cannot be
  // confused in a row.
  constexpr int kSame = -2;  // left as YControl sets it
  // One row per control with all its expected settings. The opacity column has a second use: a row
  // with -1 there must not be a caption control at all, and its alignment is then not looked at.
  const struct {
    const char* name;
    YControl* control;
    int32_t type;
    int32_t opacity;  // -1: not a caption control
    YSize ratio;
    int32_t placement;
    int32_t alignment;  // of the caption; -1: none
  } rows[] = {
      {"static", Child(0), 7, 180, {0, 100}, kSame, 24},
      {"multilinestatic", Child(1), 7, 180, {100, 100}, kSame, 8},
      {"label", Child(2), 7, 180, {0, 0}, 1, 24},
      {"swatch", swatch, 1, 255, {100, 100}, kSame, 24},
      {"framed panel", Child(3), 3, -1, {100, 100}, kSame, -1},
      {"plain panel", plain, 0, -1, {100, 100}, kSame, -1},
  };
  // A plain control supplies the placement that rows marked `kSame` must have, so the table does
  // not repeat the base class's default. As a local it is gone before the fixture destroys the
  // window that is its parent.
  const YControl reference(&Window(), YString("Reference"));
  for (const auto& row : rows) {
    YControl& c = *row.control;
    EXPECT_EQ(c.GetControlType(), row.type) << row.name;
    EXPECT_FALSE(c.HasFlag(YControlFlag::TabStop)) << row.name;
    EXPECT_TRUE(c.HasFlag(YControlFlag::Passive)) << row.name;
    EXPECT_EQ(c.GetLayoutRatio(), row.ratio) << row.name;
    EXPECT_EQ(c.GetLayoutPlacement(), row.placement == kSame ? reference.GetLayoutPlacement() : row.placement) << row.name;
    // Compares two truth values, so it checks both ways: the plain panel must have the flag and
    // the other five rows must not.
    EXPECT_EQ(c.HasFlag(YControlFlag::UseParentHelp), row.control == plain) << row.name;
    auto* captioned = dynamic_cast<YCaptionControl*>(&c);
    // Also checked both ways: the cast must succeed for the rows with an opacity, such as "label"
    // with 180, and must fail for the two panels with -1. It is fatal because the checks after it
    // rely on it.
    ASSERT_EQ(captioned != nullptr, row.opacity >= 0) << row.name;
    if (captioned != nullptr) {
      EXPECT_EQ(captioned->GetOpacity(), row.opacity) << row.name;
      EXPECT_EQ(captioned->GetCaptionRef().Get().GetAlignment(), row.alignment) << row.name;
    }
  }
  EXPECT_NE(dynamic_cast<YStatic*>(Child(0)), nullptr);
  EXPECT_EQ(dynamic_cast<YStatic*>(Child(1)), nullptr);  // a plain caption control with the settings
  EXPECT_NE(dynamic_cast<YLabel*>(Child(2)), nullptr);
  EXPECT_TRUE(dynamic_cast<YPanel&>(*Child(3)).IsFramed());
}

TEST_F(YDescriptionCreatorsTest, ACornerChildWithABadTargetStaysAttachedAndTheErrorReachesTheCaller) {
  // Caught by hand rather than with EXPECT_THROW because the message is checked too. FAIL is
  // reached only when Apply returns normally.
  try {
    Apply("<window><corner><button id=\"Bad\" target=\"middle\"/><button id=\"Never\"/></corner></window>");
    FAIL() << "no exception";
  } catch (const YException& e) {
    EXPECT_EQ(e.GetMessage(), YString("Invalid target for corner layout."));
  }
  // The button is created and attached to its parent before its target is read, so it is still
  // there after the throw. The exception also ends the reading of the corner element, so the
  // second button is never made: one child, not two and not none.
  ASSERT_EQ(Window().GetChildren().size(), 1u);
  EXPECT_EQ(Child(0)->GetName(), YString("Bad"));
}

// A control class of a test, installed under a fixture name.
class YFixtureElementCreator final : public YControlTypeCreator {
 public:
  using YControlTypeCreator::YControlTypeCreator;
  void Create(YControl& parent, YXMLItem& element, bool addToLayout) override {
    ++created;
    auto* control = new YControl(&parent, YString("Fixture"));
    control->ReadProperties(element);
    // Calling `back()` on an empty list is undefined, so `addToLayout` may be true only when the
    // parent already has a layout. Taking the last one is what sends a control to the most
    // recently opened layout element.
    if (addToLayout) parent.GetLayouts().back()->AddControlNoSpace(*control);
  }
  // Static because the creator object is handed over to the registry and the test keeps no pointer
  // to it. The count therefore carries over between runs in one process and must be reset before
  // use.
  static inline int created = 0;
};

TEST_F(YDescriptionCreatorsTest, OnePassBuildsATreeOfNestedLayoutsAndControls) {
  // The registry is shared by the whole process and this test does not take the creator out again.
  // The name must begin with "test", since the coverage test below skips such names and would
  // otherwise count one more.
  GetControlTypeRegistry().RegisterControlType(std::make_unique<YFixtureElementCreator>(YString("testfixture")));
  YFixtureElementCreator::created = 0;
  Apply(
      "<window><top><button id=\"Title\"/></top>"
      "<vertical><knob id=\"K1\"/><grid columns=\"2\"><knob id=\"K2\"/><checkbox id=\"C\"/><testfixture/></grid>"
      "</vertical>"
      "<panel id=\"Inner\"><left><button id=\"IL\"/></left><horizontal><knob id=\"IH\"/></horizontal></panel>"
      "</window>");
  EXPECT_EQ(YFixtureElementCreator::created, 1);
  ASSERT_EQ(Window().GetLayouts().size(), 3u);
  // Looks at direct children only and gives the first match, or null if there is none. Controls
  // inside Inner must therefore be looked up with Inner as the parent.
  auto named = [](YControl& parent, const char* name) -> YControl* {
    for (YControl* c : parent.GetChildren())
      if (c->GetName() == YString(name)) return c;
    return nullptr;
  };
  // The window's layouts in order of appearance are top (0), vertical (1) and grid (2). K1 comes
  // before the grid element and so joins the vertical layout.
  EXPECT_EQ(named(Window(), "Title")->GetLayout(), LayoutAt(0));
  EXPECT_EQ(named(Window(), "K1")->GetLayout(), LayoutAt(1));
  auto* grid = dynamic_cast<YGridLayout*>(LayoutAt(2));
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(named(Window(), "K2")->GetLayout(), grid);
  // With two columns the cells fill row by row: K2 takes {0, 0}, C takes {0, 1} and the fixture
  // control wraps to {1, 0}.
  EXPECT_EQ(grid->FindControl(*named(Window(), "C")), (YPoint{0, 1}));  // {row, column}
  EXPECT_EQ(grid->FindControl(*named(Window(), "Fixture")), (YPoint{1, 0}));
  YControl* inner = named(Window(), "Inner");
  EXPECT_EQ(inner->GetLayout(), nullptr);  // read by the window itself, not by a layout element
  // Inner's layout elements append to Inner itself, which is why the window still has three
  // layouts and each control is compared with a layout of its own parent.
  ASSERT_EQ(inner->GetLayouts().size(), 2u);
  EXPECT_EQ(named(*inner, "IL")->GetLayout(), inner->GetLayouts()[0]);
  EXPECT_EQ(named(*inner, "IH")->GetLayout(), inner->GetLayouts()[1]);
  EXPECT_NE(dynamic_cast<YKnob*>(named(*inner, "IH")), nullptr);
}

TEST_F(YDescriptionCreatorsTest, ValueControlCreatorsBuildTrackersSlidersAndLabelledKnobs) {
  Apply("<window><tracker/><vtracker/><knob label=\"Drive\"/><rotator label=\"Tone\"/></window>");
  ASSERT_EQ(Window().GetChildren().size(), 4u);
  auto* tracker = dynamic_cast<YTracker*>(Child(0));
  ASSERT_NE(tracker, nullptr);
  EXPECT_EQ(tracker->GetControlType(), 11);
  EXPECT_EQ(tracker->GetValueObject(), nullptr);
  auto* slider = dynamic_cast<YVerticalSlider*>(Child(1));
  ASSERT_NE(slider, nullptr);
  EXPECT_EQ(slider->GetControlType(), 12);
  for (size_t i = 2; i < 4; ++i) {
    auto* knob = dynamic_cast<YKnob*>(Child(i));
    ASSERT_NE(knob, nullptr);
    // Child 2 is the knob and child 3 the rotator. Both have the same class, so one loop can check
    // their labels, and only the control type after it tells them apart.
    EXPECT_EQ(knob->GetLabelRef().GetText().ToUTF8(), i == 2 ? "Drive" : "Tone");
    EXPECT_EQ(knob->GetLabelRef().Get().GetAlignment(), 25);
  }
  EXPECT_EQ(Child(3)->GetControlType(), 13);
}

TEST_F(YDescriptionCreatorsTest, SteppingControlCreatorsBuildRepeatersSwitchersAndCheckBoxes) {
  Apply(
      "<window><repeaterbutton text=\"+\"/><switcher/><checkbox threestate=\"1\" check=\"2\" default=\"1\" "
      "radiobutton=\"1\"/></window>");
  // The switcher's arrows are its own children, not the window's.
  ASSERT_EQ(Window().GetChildren().size(), 3u);
  auto* repeater = dynamic_cast<YRepeaterButton*>(Child(0));
  ASSERT_NE(repeater, nullptr);
  EXPECT_EQ(repeater->GetCaptionRef().GetText(), YString("+"));
  EXPECT_EQ(repeater->GetCaptionRef().Get().GetAlignment(), 24);
  auto* switcher = dynamic_cast<YSwitcher*>(Child(1));
  ASSERT_NE(switcher, nullptr);
  EXPECT_EQ(switcher->GetValueObject(), nullptr);
  EXPECT_NE(switcher->GetRightButton(), nullptr);
  EXPECT_NE(switcher->GetLeftButton(), nullptr);
  auto* box = dynamic_cast<YCheckBox*>(Child(2));
  ASSERT_NE(box, nullptr);
  // The state and its default are kept apart: "check" gives 2, the value beyond plain on and off
  // that "threestate" allows, and "default" gives 1 without changing the current state.
  EXPECT_EQ(box->GetState(), 2);
  EXPECT_EQ(box->GetDefaultState(), 1);
  // An equality rather than a bit test, so an option that was not asked for would fail here as
  // well.
  EXPECT_EQ(box->GetOptions(), YCheckBox::kThreeState | YCheckBox::kRadioLook);
  EXPECT_EQ(box->GetCaptionRef().Get().GetAlignment(), 24);
}

// Every control class has landed: no element name is left building nothing.
TEST(YDescriptionCreatorsCoverageTest, EveryElementNameHasARealCreator) {
  const YControlTypeRegistry::ElementTable& table = GetControlTypeRegistry().Elements();
  int32_t names = 0;
  for (const auto& bucket : table.arrays) {
    for (int32_t i = 0; i < bucket.Count(); ++i) {
      if (bucket[i]->GetName().ToUTF8().rfind("test", 0) == 0) continue;  // installed by other tests
      ++names;
      // A pending creator stands for a name that has no control class behind it, so finding one
      // under any counted name is a failure that prints the name.
      EXPECT_EQ(dynamic_cast<const YPendingElementCreator*>(bucket[i]), nullptr) << bucket[i]->GetName().ToUTF8();
    }
  }
  // The exact count catches a name that disappears, which the loop alone would not notice.
  // Registering a new element name means raising this number.
  EXPECT_EQ(names, 47);
}

// Laid out by the window's own passes: the minimum-size pass over the tree, then the arrange of a
// window of a given size. The controls detect their minimum sizes and keep no aspect, as
// descriptions ask for with "autodetectminimalsize" and "layoutsaveratiox/y".
class YDescriptionLayoutPassTest : public YDescriptionCreatorsTest {
 protected:
  // The order matters: minimum sizes are measured first, then the window gets its size, and the
  // arrange comes last so that it can divide that size using the measured minimums.
  void LayOut(YSize size) {
    Window().SetFlag(YControlFlag::WindowShown, true);
    Window().UpdateLayoutTreePass();
    Window().SetSize(size);
    Window().UpdateAppearanceTree();
  }
  // Gives a rectangle whose right and bottom edges are inclusive: a control at x 0 with width 200
  // ends at 199. An unknown name records a failure and gives a default rectangle, so the test goes
  // on to its other checks.
  YRect RectOf(const char* name) {
    for (YControl* c : Window().GetChildren()) {
      if (c->GetName() == YString(name)) {
        const YPoint p = c->GetPosition();
        const YSize s = c->GetSize();
        return {p.x, p.y, p.x + s.width - 1, p.y + s.height - 1};
      }
    }
    ADD_FAILURE() << name;
    return {};
  }
};

TEST_F(YDescriptionLayoutPassTest, TopLeftAndVerticalElementsShareTheWindow) {
  Apply(
      "<window>"
      "<top><control autodetectminimalsize=\"1\" layoutsaveratiox=\"0\" layoutsaveratioy=\"0\" id=\"T\" minclientsizey=\"20\" layoutratiox=\"100\" layoutratioy=\"0\"/></top>"
      "<left><control autodetectminimalsize=\"1\" layoutsaveratiox=\"0\" layoutsaveratioy=\"0\" id=\"L\" minclientsizex=\"30\" layoutratiox=\"0\" layoutratioy=\"100\"/></left>"
      "<vertical><control autodetectminimalsize=\"1\" layoutsaveratiox=\"0\" layoutsaveratioy=\"0\" id=\"V1\" minclientsizey=\"10\" layoutratioy=\"0\"/>"
      "<control autodetectminimalsize=\"1\" layoutsaveratiox=\"0\" layoutsaveratioy=\"0\" id=\"V2\" layoutratioy=\"100\"/></vertical>"
      "</window>");
  // Each layout takes its part of what the earlier ones left. T takes 20 rows across the full
  // width, leaving rows 20 to 99. L takes 30 columns of those, leaving columns 30 to 199. In that
  // rest V1 has its minimum of 10 rows, 20 to 29, and V2 with ratio 100 gets the other 70, 30 to
  // 99.
  LayOut({200, 100});
  EXPECT_EQ(RectOf("T"), (YRect{0, 0, 199, 19}));
  EXPECT_EQ(RectOf("L"), (YRect{0, 20, 29, 99}));
  EXPECT_EQ(RectOf("V1"), (YRect{30, 20, 199, 29}));
  EXPECT_EQ(RectOf("V2"), (YRect{30, 30, 199, 99}));
}

TEST_F(YDescriptionLayoutPassTest, GridChildrenSpanColumnsAndRows) {
  Apply(
      "<window><grid columns=\"2\">"
      "<control autodetectminimalsize=\"1\" layoutsaveratiox=\"0\" layoutsaveratioy=\"0\" id=\"Wide\" hspan=\"2\" minclientsizex=\"60\" minclientsizey=\"10\" layoutratiox=\"0\" layoutratioy=\"0\"/>"
      "<control autodetectminimalsize=\"1\" layoutsaveratiox=\"0\" layoutsaveratioy=\"0\" id=\"A\" minclientsizex=\"20\" minclientsizey=\"15\" layoutratiox=\"0\" layoutratioy=\"0\"/>"
      "<control autodetectminimalsize=\"1\" layoutsaveratiox=\"0\" layoutsaveratioy=\"0\" id=\"Tall\" vspan=\"2\" minclientsizex=\"20\" minclientsizey=\"10\" layoutratiox=\"0\" layoutratioy=\"0\"/>"
      "<control autodetectminimalsize=\"1\" layoutsaveratiox=\"0\" layoutsaveratioy=\"0\" id=\"B\" minclientsizex=\"20\" minclientsizey=\"15\" layoutratiox=\"0\" layoutratioy=\"0\"/>"
      "</grid></window>");
  auto* grid = dynamic_cast<YGridLayout*>(LayoutAt(0));
  ASSERT_NE(grid, nullptr);
  // {row, column}: Wide takes row 0, Tall the second column of rows 1 and 2.
  EXPECT_EQ(grid->FindControl(*Child(1)), (YPoint{1, 0}));
  EXPECT_EQ(grid->FindControl(*Child(2)), (YPoint{1, 1}));
  EXPECT_EQ(grid->FindControl(*Child(3)), (YPoint{2, 0}));
  LayOut({100, 100});
  const YRect wide = RectOf("Wide");
  const YRect a = RectOf("A");
  const YRect tall = RectOf("Tall");
  const YRect b = RectOf("B");
  // Wide needs 60, more than the 20 + 20 that the single-column controls ask for, and its ratio of
  // 0 keeps it from growing to the window's 100.
  EXPECT_EQ(wide.Width(), 60);
  EXPECT_EQ(a.top, wide.bottom + 1);
  EXPECT_EQ(b.top, a.bottom + 1);
  // Only the order and the outer limit of the columns are checked, not how the 60 is divided
  // between them.
  EXPECT_GT(tall.left, a.right);
  EXPECT_LE(tall.right, wide.right);
  // Its cell is both rows high; the control keeps its own 10 and is centred in it.
  EXPECT_EQ(tall.Height(), 10);
  // With A and B each at their 15, the cell is 30 high, and a control 10 high leaves 20 to share:
  // Tall begins 10 below the top of A.
  EXPECT_EQ(tall.top, a.top + (a.Height() + b.Height() - 10) / 2);
}

}  // namespace
