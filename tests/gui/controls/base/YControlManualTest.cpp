// What the manual writer asks of a control: whether its subtree holds help, whether it is shown
// with a size, its window title, a bar button's manual bits, and the manual events of clickable
// controls and bar buttons.
#include <gtest/gtest.h>

#include <memory>

#include "gui/controls/YControlTestSupport.h"
#include "gui/controls/buttons/YClickableControl.h"
#include "gui/controls/captions/YBarButton.h"

namespace {

using gui_test::YControlWorld;

// The first row puts help on the window itself and still expects false, so a control's own text
// does not count towards its subtree. The third row leaves the direct child without help and sets
// it two levels down, so the search must go on below a child that has none.
TEST(YControl, HelpInSubtreeLooksAtDescendantsOnly) {
  YControlWorld world;
  struct Case {
    const char* own;
    const char* child;
    const char* grandchild;
    bool expected;
  };
  const Case cases[] = {{"Own help.", "", "", false}, {"", "Child.", "", true}, {"", "", "Deep.", true}, {"", "", "", false}};
  for (const Case& c : cases) {
    YControl window(&world.Root(), YString("Window"));
    window.SetHelp(YString::FromUTF8(c.own));
    auto* child = new YControl(&window, YString("Child"));
    child->SetHelp(YString::FromUTF8(c.child));
    auto* grandchild = new YControl(child, YString("Grandchild"));
    grandchild->SetHelp(YString::FromUTF8(c.grandchild));
    EXPECT_EQ(window.HasHelpInSubtree(), c.expected) << c.own << "|" << c.child << "|" << c.grandchild;
  }
  YControl alone(&world.Root(), YString("Alone"));
  EXPECT_FALSE(alone.HasHelpInSubtree());
}

// While a control is collapsed, its collapsed size decides in place of its normal one: 10 x 10
// collapsed to 0 x 0 is not shown, but 0 x 10 collapsed to 4 x 3 is.
TEST(YControl, ShownWithSizeNeedsBothSidesAndEveryAncestorVisible) {
  YControlWorld world;
  struct Case {
    YSize size;
    bool collapsed;
    YSize collapsedSize;
    bool parentVisible;
    bool ownVisible;
    bool expected;
  };
  const Case cases[] = {
      {{10, 10}, false, {}, true, true, true},     {{0, 10}, false, {}, true, true, false},
      {{10, 0}, false, {}, true, true, false},     {{10, 10}, false, {}, false, true, false},
      {{10, 10}, false, {}, true, false, false},   {{10, 10}, true, {0, 0}, true, true, false},
      {{10, 10}, true, {4, 3}, true, true, true},  {{0, 10}, true, {4, 3}, true, true, true},
  };
  for (const Case& c : cases) {
    YControl window(&world.Root(), YString("Window"));
    auto* panel = new YControl(&window, YString("Panel"));
    auto* control = new YControl(panel, YString("Control"));
    control->SetSize(c.size);
    control->SetCollapsedSize(c.collapsedSize);
    control->SetCollapsed(c.collapsed);
    // In the row with a hidden parent the control's own flag stays set, so the false result can
    // come from the panel alone.
    panel->SetVisible(c.parentVisible);
    control->SetVisible(c.ownVisible);
    EXPECT_EQ(control->IsShownWithSize(), c.expected) << c.size.width << "x" << c.size.height;
  }
}

TEST(YControl, WindowTitleIsACopyOfTheCaptionText) {
  YControlWorld world;
  const char* cases[] = {"", "Editor", "Gain & <Level>"};
  for (const char* text : cases) {
    YControl window(&world.Root(), YString("Window"));
    window.SetCaption(YString::FromUTF8(text), 0);
    YString title = window.GetWindowTitle();
    EXPECT_EQ(title.ToUTF8(), text);
    // Appending to the returned title must leave the control alone; if both shared one text, the
    // caption "Editor" would now read "Editorx".
    title.Append(YString("x"));
    EXPECT_EQ(window.GetTitle().ToUTF8(), text);
  }
}

TEST(YControl, ManualEventsOfClickableControlsAndBarButtons) {
  YControlWorld world;
  YControl window(&world.Root(), YString("Window"));
  auto* button = new YClickableControl(&window, YString("Open"), YCaptionRef(YString("Open"), 0));
  // The receiver is declared after the window and so is destroyed before it. Its destructor
  // disconnects first, otherwise the button's event would still hold a callback into a dead
  // object.
  struct Receiver : YEventReceiver {
    ~Receiver() override { DisconnectAll(); }
    void On(const YManualExportArgs& args) {
      control = args.control;
      writer = args.writer;
    }
    YControl* control = nullptr;
    YManualWriter* writer = nullptr;
  } receiver;
  button->ManualRequested.AddCallback(&receiver, &Receiver::On);
  // The address is compared and never dereferenced. It must not be null, because null is also what
  // the receiver holds before any event arrives.
  auto* writer = reinterpret_cast<YManualWriter*>(&receiver);  // only passed along
  button->ExportToManual(writer);
  EXPECT_EQ(receiver.control, button);
  EXPECT_EQ(receiver.writer, writer);

  // Bit 0x01 follows the visible state and bit 0x80 the documented state, each independent of the
  // other: a hidden but documented item gives 0x80, and both together give 0x81.
  const struct {
    bool visible;
    bool documented;
    uint8_t flags;
  } cases[] = {{true, true, 0x81}, {false, true, 0x80}, {true, false, 0x01}, {false, false, 0x00}};
  for (const auto& c : cases) {
    YBarButton item;
    // Documented is the state of a newly built item, so it is checked before the setters run.
    EXPECT_TRUE(item.IsDocumented());
    item.SetVisible(c.visible);
    item.SetDocumented(c.documented);
    EXPECT_EQ(item.GetManualFlags(), c.flags);
  }
}

}  // namespace
