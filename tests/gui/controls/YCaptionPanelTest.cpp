// The caption strip of framed controls: its standard buttons, its double click, its absence.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gui/controls/YCaptionPanel.h"
#include "gui/controls/YControlTestSupport.h"
#include "gui/style/YStyleFrame.h"

namespace {

using gui_test::YControlWorld;
using gui_test::YTestStyle;

// A style with one caption frame, for frame kind 1.
class YFramedStyle : public YTestStyle {
 public:
  // Null stands for a frame kind without a caption frame. Only kind 1 has one, whatever the first
  // argument is.
  const YStyleFrame* GetFrameRecord(int32_t, int32_t frameKind) const override {
    return frameKind == 1 ? &frame : nullptr;
  }
  // As the strip test shows, 20 is the caption height, followed by the margins 2 at the top, 3 at
  // the bottom, 4 on the left and 5 on the right.
  YStyleFrame frame{2, 20, 2, 3, 4, 5};
};

struct YCaptionPanelTest : ::testing::Test {
  YCaptionPanelTest() {
    // Kind 1 is the one with a frame record, so each test starts with a window that can have a
    // strip.
    window->SetFrameKind(1);
    window->SetSize({200, 100});
  }
  // The window goes first, while the style and the world with its root control are still there.
  ~YCaptionPanelTest() override { window.reset(); }

  // The names of the strip's shown buttons in row order, after the title area.
  std::vector<std::string> Row(const YCaptionPanelRecord& record) const {
    std::vector<std::string> names;
    // The strip's last layout holds the button row. Its first control must be the title area,
    // which is why the loop below starts at 1.
    const auto& controls = record.GetPanel().GetLayouts().back()->GetControls();
    EXPECT_EQ(controls.front(), &record.GetPanel().GetTitleArea());
    for (size_t i = 1; i < controls.size(); ++i)
      if (controls[i]->IsVisible()) names.push_back(controls[i]->GetName().ToUTF8());
    return names;
  }

  YControlWorld world;
  YFramedStyle style;
  std::unique_ptr<YControl> window{new YControl(&world.Root(), YString("W"))};
};

TEST_F(YCaptionPanelTest, TitleButtonBitsChooseTheStandardButtons) {
  window->SetFlag(YControlFlag::Collapsable, true);
  window->SetFlag(YControlFlag::ResizableX, true);
  struct Case {
    uint8_t bits;
    std::vector<std::string> row;
  };
  // Bit 0x01 stands for Close, 0x06 for Minimize and Maximize together, and 0x10 for Collapse:
  // 0x17 = 0x10 + 0x06 + 0x01 gives all four. The row order is fixed and does not follow the bit
  // values.
  const Case cases[] = {
      {0x01, {"Close"}},
      {0x17, {"Collapse", "Minimize", "Maximize", "Close"}},
      {0x06, {"Minimize", "Maximize"}},
      {0x00, {}},
  };
  YCaptionPanelRecord* record = nullptr;
  YButton* close = nullptr;
  for (const Case& c : cases) {
    window->SetTitleButtons(c.bits);
    // New bits are applied by attaching again, which updates the existing strip.
    record = AttachCaptionPanel(style, *window);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(Row(*record), c.row);
    // Counts the shown buttons only; hidden ones stay in the strip and must not be included.
    EXPECT_EQ(record->GetCount(), static_cast<int32_t>(c.row.size()));
    // Remembered from the first case, so the checks after the loop can tell whether the object
    // survived being hidden.
    if (close == nullptr) close = record->GetButton(YCaptionPanelRecord::kClose);
  }
  // Hidden, not deleted: the same objects come back.
  EXPECT_FALSE(close->IsVisible());
  window->SetTitleButtons(0x01);
  EXPECT_EQ(AttachCaptionPanel(style, *window), record);
  EXPECT_EQ(record->GetButton(YCaptionPanelRecord::kClose), close);
  EXPECT_TRUE(close->IsVisible());
  EXPECT_EQ(close->GetStyleFrameType(), 9);
  EXPECT_EQ(close->GetCaptionRef().Get().GetPictureNumber(), 26);
  // This slot has no button, so callers must be ready for null.
  EXPECT_EQ(record->GetButton(YCaptionPanelRecord::kReserved), nullptr);
}

TEST_F(YCaptionPanelTest, StripLiesInsideTheCaptionMargins) {
  YCaptionPanelRecord* record = AttachCaptionPanel(style, *window);
  ASSERT_NE(record, nullptr);
  const YCaptionPanel& strip = record->GetPanel();
  EXPECT_EQ(strip.GetName(), YString("CaptionPanel"));
  EXPECT_EQ(strip.GetParent(), window.get());
  EXPECT_EQ(strip.GetPosition(), (YPoint{4, 2}));
  // 200 - 4 - 5 = 191 wide and 20 - 2 - 3 = 15 high. The height comes from the caption frame and
  // not from the window's 100.
  EXPECT_EQ(strip.GetSize(), (YSize{200 - 4 - 5, 20 - 2 - 3}));
  // The window itself leads to the record through this tag.
  EXPECT_EQ(window->GetTaggedValue(kCaptionPanelTag), record);
}

TEST_F(YCaptionPanelTest, WithoutFrameRecordTheStripHidesOrIsNeverMade) {
  window->SetFrameKind(2);
  // Without a frame record and without an earlier strip, attaching makes nothing: no record and no
  // child control.
  EXPECT_EQ(AttachCaptionPanel(style, *window), nullptr);
  EXPECT_TRUE(window->GetChildren().empty());
  window->SetFrameKind(1);
  YCaptionPanelRecord* record = AttachCaptionPanel(style, *window);
  EXPECT_TRUE(record->GetPanel().IsVisible());
  window->SetFrameKind(0);
  // Once made, the record is returned even without a frame; only the strip's visibility changes,
  // so callers cannot take a non-null result as a shown strip.
  EXPECT_EQ(AttachCaptionPanel(style, *window), record);
  EXPECT_FALSE(record->GetPanel().IsVisible());
}

TEST_F(YCaptionPanelTest, DoubleClickOnACollapsibleControlToggles) {
  window->SetFlag(YControlFlag::Collapsable, true);
  window->SetTitleButtons(0x03);
  YCaptionPanelRecord* record = AttachCaptionPanel(style, *window);
  YInputEvent click;
  click.kind = YInputEvent::kLeftDoubleClick;
  EXPECT_EQ(record->GetPanel().HandleEvent(click), 1);
  EXPECT_TRUE(window->IsCollapsed());
  record->GetPanel().HandleEvent(click);
  EXPECT_FALSE(window->IsCollapsed());
  // Collapsing takes the double click for itself: the window system was not asked to maximize.
  EXPECT_EQ(world.system.maximizes, 0);
}

TEST_F(YCaptionPanelTest, DoubleClickMaximizesRestoresOrWithCtrlRecomputes) {
  window->SetFlag(YControlFlag::NativeWindow, true);
  window->SetFlag(YControlFlag::ResizableX, true);
  window->SetTitleButtons(0x03);
  YCaptionPanelRecord* record = AttachCaptionPanel(style, *window);
  YInputEvent click;
  click.kind = YInputEvent::kLeftDoubleClick;
  record->GetPanel().HandleEvent(click);
  EXPECT_TRUE(world.system.maximized);
  // Attaching again brings the strip up to date with the window, after which the maximize button
  // shows its switched state.
  AttachCaptionPanel(style, *window);
  EXPECT_TRUE(record->GetButton(YCaptionPanelRecord::kMaximize)->IsSwitched());
  record->GetPanel().HandleEvent(click);
  EXPECT_FALSE(world.system.maximized);

  // The fake window system reports Ctrl as held, and the panel takes it from there, since the
  // event itself is unchanged.
  world.system.modifiers = kKeyModifierControl;
  record->GetPanel().HandleEvent(click);
  EXPECT_FALSE(world.system.maximized);
  // Still the one call from the first double click, so the click with Ctrl did not maximize and
  // restore behind the scenes.
  EXPECT_EQ(world.system.maximizes, 1);
  window->SetFlag(YControlFlag::NativeWindow, false);
}

TEST_F(YCaptionPanelTest, ButtonsRunTheirWindowOperations) {
  window->SetFlag(YControlFlag::Collapsable, true);
  // 0x15 contains 0x10 for Collapse and 0x01 for Close, the two buttons fetched below.
  window->SetTitleButtons(0x15);
  YCaptionPanelRecord* record = AttachCaptionPanel(style, *window);
  record->GetButton(YCaptionPanelRecord::kCollapse)->Click(0);
  EXPECT_TRUE(window->IsCollapsed());
  // Sets a known visible state, so that the hidden window at the end can only come from the Close
  // button.
  window->SetVisible(true);
  record->GetButton(YCaptionPanelRecord::kClose)->Click(0);
  EXPECT_FALSE(window->IsVisible());  // closed through QueryClose and the window tree
}

}  // namespace
