// The caption strip of framed controls: its standard buttons, its double click, its absence.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/system/YPrompts.h"
#include "core/threads/YDeferredCallQueue.h"
#include "gui/controls/captions/YBarButton.h"
#include "gui/controls/captions/YCaptionPanel.h"
#include "gui/controls/YControlTestSupport.h"
#include "gui/layout/YLinearLayout.h"
#include "gui/style/YStyleFrame.h"
#include "gui/style/YTexturedStyle.h"

namespace {

using gui_test::YControlWorld;
using gui_test::YTestStyle;

// A caption record with the strip's font, height and content borders (top, bottom, left, right).
YStyleCaption PanelCaption(int32_t font, int32_t height, int32_t top, int32_t bottom, int32_t left, int32_t right) {
  // The fields are filled by name, so the argument order of this helper (top, bottom, left, right)
  // need not match the order in which the record declares them.
  return YStyleCaption{.captionFont = font,
                       .captionHeight = height,
                       .contentTopBorder = top,
                       .contentBottomBorder = bottom,
                       .contentLeftBorder = left,
                       .contentRightBorder = right};
}

// A style with one caption record, for caption type 1.
class YFramedStyle : public YTestStyle {
 public:
  // The control type is ignored and only caption type 1 has a record. Every other type returns
  // null, which is how the tests stand for a control without a caption frame.
  const YStyleCaption* GetCaptionRecord(int32_t, int32_t captionType) const override {
    return captionType == 1 ? &frame : nullptr;
  }
  // The four borders all differ, so a margin taken from the wrong side changes the strip's place
  // or size and shows up in the geometry test.
  YStyleCaption frame = PanelCaption(2, 20, 2, 3, 4, 5);
};

// Gives each test a fresh 200 by 100 window with caption type 1, so the style has a frame record
// for it from the start. No strip exists until a test calls AttachCaptionPanel, which the tests
// call again after each change because that call brings the row up to date.
struct YCaptionPanelTest : ::testing::Test {
  YCaptionPanelTest() {
    window->SetCaptionType(1);
    window->SetSize({200, 100});
  }
  // Destroys the window while the world, the style and the entries are all still there. A test may
  // already have reset it, and a second reset on the null pointer does nothing.
  ~YCaptionPanelTest() override { window.reset(); }

  // The names of the strip's shown buttons in row order, after the title area.
  std::vector<std::string> Row(const YCaptionPanelRecord& record) const {
    std::vector<std::string> names;
    // The panel's last layout is the button row. Its first control must be the title area, which
    // is why the loop starts at 1.
    const auto& controls = record.GetPanel().GetLayouts().back()->GetControls();
    EXPECT_EQ(controls.front(), &record.GetPanel().GetTitleArea());
    // Hidden buttons stay in the row and are skipped here. A shown separator would come out as an
    // empty name, so tests with group ends use Placed instead.
    for (size_t i = 1; i < controls.size(); ++i)
      if (controls[i]->IsVisible()) names.push_back(controls[i]->GetName().ToUTF8());
    return names;
  }

  // Every control of the row after the title area, hidden ones too, with "|" for a shown separator.
  std::vector<std::string> Placed(const YCaptionPanelRecord& record) const {
    std::vector<std::string> names;
    const auto& controls = record.GetPanel().GetLayouts().back()->GetControls();
    // A separator is recognised by its empty name. A hidden one gives "(|)", while a hidden button
    // gives its plain name and cannot be told from a shown one.
    for (size_t i = 1; i < controls.size(); ++i)
      names.push_back(controls[i]->GetName().IsEmpty() ? std::string(controls[i]->IsVisible() ? "|" : "(|)")
                                                       : controls[i]->GetName().ToUTF8());
    return names;
  }

  YControlWorld world;
  YFramedStyle style;
  // Declared before the window: entries outlive the control they are added to.
  std::vector<std::unique_ptr<YBarButton>> entries;
  // Declared last, so it would also be destroyed first: its style, its world and the entries
  // listening to it must not go before it.
  std::unique_ptr<YControl> window{new YControl(&world.Root(), YString("W"))};

  // Makes an entry and registers it with the window; the strip's button for it is read through
  // GetControl after the next AttachCaptionPanel. The returned reference stays valid when more
  // entries are added, because the vector moves only the owning pointers and not the entries
  // themselves.
  YBarButton& AddEntry(const char* name, uint8_t order, bool endsGroup = false) {
    entries.push_back(std::make_unique<YBarButton>(YString::FromUTF8(name), YCaptionRef(YString::FromUTF8(name), 24), false));
    YBarButton& entry = *entries.back();
    entry.SetOrder(order);
    entry.SetEndsGroup(endsGroup);
    window->AddAppearanceListener(entry);
    return entry;
  }
};

// Records the clicks of title-bar entries.
class YEntryProbe : public YEventReceiver {
 public:
  // A probe is a local of its test and dies before the fixture's entries, whose Clicked events
  // still refer to it, so it must disconnect itself first.
  ~YEntryProbe() override { DisconnectAll(); }
  void OnClick(const YBarButtonArgs& args) { clicks.push_back(args.button->GetName().ToUTF8()); }
  std::vector<std::string> clicks;
};

// Each bit stands for one button: 0x01 close, 0x02 maximize, 0x04 minimize, 0x10 collapse. So 0x17
// asks for all four, and the row order is fixed whatever the bit order.
TEST_F(YCaptionPanelTest, TitleButtonBitsChooseTheStandardButtons) {
  window->SetFlag(YControlFlag::Collapsable, true);
  window->SetFlag(YControlFlag::ResizableX, true);
  struct Case {
    uint8_t bits;
    std::vector<std::string> row;
  };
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
    record = AttachCaptionPanel(style, *window);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(Row(*record), c.row);
    // The count covers shown buttons only, so it falls to 0 for the last case although the button
    // objects still exist.
    EXPECT_EQ(record->GetCount(), static_cast<int32_t>(c.row.size()));
    // Taken in the first case, the only one before the later rows drop the close button. The last
    // case has no bits, so this button must be hidden after the loop.
    if (close == nullptr) close = record->GetButton(YCaptionPanelRecord::kClose);
  }
  // Hidden, not deleted: the same objects come back.
  EXPECT_FALSE(close->IsVisible());
  window->SetTitleButtons(0x01);
  EXPECT_EQ(AttachCaptionPanel(style, *window), record);
  EXPECT_EQ(record->GetButton(YCaptionPanelRecord::kClose), close);
  EXPECT_TRUE(close->IsVisible());
  EXPECT_EQ(close->GetStyleFrameType(), 9);
  EXPECT_EQ(close->GetControlType(), 9);  // painted and measured as a caption button
  EXPECT_EQ(close->GetCaptionRef().Get().GetPictureNumber(), 26);
  // The reserved slot has no button behind it, so code that walks the slots must expect null.
  EXPECT_EQ(record->GetButton(YCaptionPanelRecord::kReserved), nullptr);
}

TEST_F(YCaptionPanelTest, StripLiesInsideTheCaptionMargins) {
  YCaptionPanelRecord* record = AttachCaptionPanel(style, *window);
  ASSERT_NE(record, nullptr);
  const YCaptionPanel& strip = record->GetPanel();
  EXPECT_EQ(strip.GetName(), YString("CaptionPanel"));
  EXPECT_EQ(strip.GetParent(), window.get());
  // The strip starts at the left border 4 and the top border 2. Its width is 200 - 4 - 5 = 191 and
  // its height 20 - 2 - 3 = 15; the height comes from the caption record, not from the window's
  // 100.
  EXPECT_EQ(strip.GetPosition(), (YPoint{4, 2}));
  EXPECT_EQ(strip.GetSize(), (YSize{200 - 4 - 5, 20 - 2 - 3}));
  EXPECT_EQ(window->GetTaggedValue(kCaptionPanelTag), record);

  // What the strip needs is its row and the two side margins.
  YCaptionPanel& panel = record->GetPanel();
  // The layout pass has to run before the panel's minimum size is read below.
  panel.UpdateLayoutTree();
  auto& row = dynamic_cast<YLinearLayout&>(*panel.GetLayouts().back());
  MeasureTotals totals;
  row.MeasureMinimum(panel, totals);
  // The row is measured on its own and the side borders 4 and 5 are added, so the panel's minimum
  // width must be the row's total plus 9.
  EXPECT_EQ(panel.GetMinimumSize().width, totals.usedX + totals.needX + 4 + 5);
  // Without this check the sum above would also hold for a row that asks for nothing.
  EXPECT_GT(totals.needX, 0);
}

// A null result means that no strip was ever made, not that none is shown. Type 2 has no record,
// so nothing is created and the window gets no child. Once a strip exists, losing the frame record
// only hides it, and the same record is returned, so callers must look at the panel's visibility.
TEST_F(YCaptionPanelTest, WithoutFrameRecordTheStripHidesOrIsNeverMade) {
  window->SetCaptionType(2);
  EXPECT_EQ(AttachCaptionPanel(style, *window), nullptr);
  EXPECT_TRUE(window->GetChildren().empty());
  window->SetCaptionType(1);
  YCaptionPanelRecord* record = AttachCaptionPanel(style, *window);
  EXPECT_TRUE(record->GetPanel().IsVisible());
  window->SetCaptionType(0);
  EXPECT_EQ(AttachCaptionPanel(style, *window), record);
  EXPECT_FALSE(record->GetPanel().IsVisible());
}

TEST_F(YCaptionPanelTest, DoubleClickOnACollapsibleControlToggles) {
  window->SetFlag(YControlFlag::Collapsable, true);
  // 0x03 is close and maximize. The maximize bit is set, yet the double click collapses and
  // expands, and the count of maximize calls stays 0.
  window->SetTitleButtons(0x03);
  YCaptionPanelRecord* record = AttachCaptionPanel(style, *window);
  YInputEvent click;
  click.kind = YInputEvent::kLeftDoubleClick;
  // 1 means that the strip has handled the event.
  EXPECT_EQ(record->GetPanel().HandleEvent(click), 1);
  EXPECT_TRUE(window->IsCollapsed());
  record->GetPanel().HandleEvent(click);
  EXPECT_FALSE(window->IsCollapsed());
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
  // The maximize button's switched state is brought up to date by attaching again, so this call
  // must stand between the double click and the check.
  AttachCaptionPanel(style, *window);
  EXPECT_TRUE(record->GetButton(YCaptionPanelRecord::kMaximize)->IsSwitched());
  record->GetPanel().HandleEvent(click);
  EXPECT_FALSE(world.system.maximized);

  // With Ctrl held, the double click must neither maximize nor count as a maximize call. The count
  // of 1 below is the very first double click; the restore did not add to it.
  world.system.modifiers = kKeyModifierControl;
  record->GetPanel().HandleEvent(click);
  EXPECT_FALSE(world.system.maximized);
  EXPECT_EQ(world.system.maximizes, 1);
  // Only the flag was set, without InitWindow, so it is taken off again before the fixture
  // destroys the window.
  window->SetFlag(YControlFlag::NativeWindow, false);
}

TEST_F(YCaptionPanelTest, ButtonsRunTheirWindowOperations) {
  window->SetFlag(YControlFlag::Collapsable, true);
  window->SetTitleButtons(0x15);
  YCaptionPanelRecord* record = AttachCaptionPanel(style, *window);
  record->GetButton(YCaptionPanelRecord::kCollapse)->ClickWithModifiers(0);
  // A click does not act at once but queues its operation. Without the flush the window would
  // still be in its old state at the check.
  GetDeferredCallQueue().Flush();
  EXPECT_TRUE(window->IsCollapsed());
  // Shown explicitly, so that the hidden state checked below can only come from the close button.
  window->SetVisible(true);
  record->GetButton(YCaptionPanelRecord::kClose)->ClickWithModifiers(0);
  GetDeferredCallQueue().Flush();
  EXPECT_FALSE(window->IsVisible());  // closed through QueryClose and the window tree
}

TEST_F(YCaptionPanelTest, MinimizeTakesTheOpenOwnersAlongAndAnEmbeddedOneBlocksIt) {
  std::unique_ptr<YControl> owner(new YControl(&world.Root(), YString("Owner")));
  owner->SetFlag(YControlFlag::NativeWindow, true);
  window->SetFlag(YControlFlag::NativeWindow, true);
  window->SetFlag(YControlFlag::WindowOpen, true);
  window->SetOwnerWindow(owner.get());
  window->SetTitleButtons(0x04);
  YCaptionPanelRecord* record = AttachCaptionPanel(style, *window);
  EXPECT_EQ(Row(*record), std::vector<std::string>{"Minimize"});
  record->GetButton(YCaptionPanelRecord::kMinimize)->ClickWithModifiers(0);
  GetDeferredCallQueue().Flush();
  // The order matters: the clicked window comes first, then its owner.
  EXPECT_EQ(world.system.minimized, (std::vector<YControl*>{window.get(), owner.get()}));

  // The minimize bit 0x04 is still set, but the next attach takes the button out of the shown row
  // because the owner is now embedded.
  owner->SetFlag(YControlFlag::EmbeddedInHost, true);  // the host minimizes its own window
  AttachCaptionPanel(style, *window);
  EXPECT_TRUE(Row(*record).empty());
  // The owner is a local and dies before the fixture's window, so the link to it must be cut here.
  window->SetOwnerWindow(nullptr);
  window->SetFlag(YControlFlag::NativeWindow, false);
  owner->SetFlag(YControlFlag::NativeWindow, false);
}

// Entries are sorted by key, and one that ends a group gets a separator behind it unless it stands
// first in the row. Keys 5, 1, 5 sort to Second, First, Third: Second ends a group but is in
// front, so only First's separator appears. The standard buttons follow after all entries.
TEST_F(YCaptionPanelTest, EntriesComeFirstByOrderKeyWithSeparatorsAfterGroupEnds) {
  window->SetTitleButtons(0x01);
  AddEntry("First", 5, true);  // ends a group, but nothing is before it
  AddEntry("Second", 1, true);
  AddEntry("Third", 5);        // same key as First: stays after it
  YCaptionPanelRecord* record = AttachCaptionPanel(style, *window);
  EXPECT_EQ(Placed(*record), (std::vector<std::string>{"Second", "First", "|", "Third", "Close"}));
  // Separators are not counted: three entries and the close button make 4.
  EXPECT_EQ(record->GetCount(), 4);

  // Second now stands first: its separator goes and First keeps its own.
  YCaptionButton* second = static_cast<YCaptionButton*>(entries[1]->GetControl());
  // Keys are now 5, 5, 9, which gives First, Third, Second. First stands in front and loses its
  // separator, while Second gets one before the close button.
  entries[1]->SetOrder(9);
  AttachCaptionPanel(style, *window);
  EXPECT_EQ(Placed(*record), (std::vector<std::string>{"First", "Third", "Second", "|", "Close"}));
  entries[1]->SetOrder(0);
  AttachCaptionPanel(style, *window);
  EXPECT_EQ(Placed(*record), (std::vector<std::string>{"Second", "First", "|", "Third", "Close"}));
  EXPECT_EQ(entries[1]->GetControl(), second);  // made once
  ASSERT_NE(second->GetSeparator(), nullptr);
  // The separator was made while Second had key 9 and is kept when Second moves to the front
  // again.
  EXPECT_FALSE(second->GetSeparator()->IsVisible());  // left out of the row, so not shown
  EXPECT_EQ(second->GetSeparator()->GetDefaultSize(), YCaptionButton::kSeparatorSize);
}

// The key is a signed byte: 200 stands for -56 and comes first; equal keys keep their order.
TEST_F(YCaptionPanelTest, EntriesSortByTheirKeyAsASignedByte) {
  window->SetTitleButtons(0x01);
  AddEntry("Five", 5);
  // Compared as an unsigned value, 200 would land behind AlsoFive instead of in front of Zero.
  AddEntry("TwoHundred", 200);
  AddEntry("Zero", 0);
  AddEntry("AlsoFive", 5);
  const YCaptionPanelRecord* record = AttachCaptionPanel(style, *window);
  EXPECT_EQ(Row(*record), (std::vector<std::string>{"TwoHundred", "Zero", "Five", "AlsoFive", "Close"}));
}

TEST_F(YCaptionPanelTest, EntryButtonsFollowTheirEntriesAndRunThem) {
  // No standard buttons, so the strip shows nothing but the entries.
  window->SetTitleButtons(0x00);
  YBarButton& help = AddEntry("Help", 0);
  help.SetHelpText(YString("Opens the manual"));
  help.SetColor(0xFF00FF00u);
  YBarButton& solo = AddEntry("Solo", 1);
  bool soloed = false;
  solo.SetToggle(true);
  // The toggle entry works on this local boolean. A click writes it, and the button reads it each
  // time it is asked, so no state is kept twice.
  solo.SetValue(YBoolRef::Bind(soloed));
  solo.SetSwitchedCaption(YCaptionRef(YString("SOLO"), 24));
  solo.SetPlainFrame(true);
  solo.SetCaptionOpacity(255);
  YBarButton& locked = AddEntry("Locked", 2);
  locked.SetFollowsOwnerEnabled(true);
  YEntryProbe probe;
  help.Clicked.AddCallback(&probe, &YEntryProbe::OnClick);
  solo.Clicked.AddCallback(&probe, &YEntryProbe::OnClick);
  AttachCaptionPanel(style, *window);

  auto* helpButton = static_cast<YCaptionButton*>(help.GetControl());
  auto* soloButton = static_cast<YCaptionButton*>(solo.GetControl());
  auto* lockedButton = static_cast<YCaptionButton*>(locked.GetControl());
  ASSERT_NE(helpButton, nullptr);
  EXPECT_EQ(helpButton->GetTaggedValue(YBarButton::kCaptionButtonTag), &help);
  EXPECT_EQ(helpButton->FindTaggedValue(YBarButton::kCaptionButtonTag), 11);
  EXPECT_EQ(helpButton->GetHelpText(), YString("Opens the manual"));
  EXPECT_EQ(helpButton->GetBackgroundColor(), 0xFF00FF00u);
  EXPECT_EQ(helpButton->GetStyleFrameType(), YCaptionButton::kFrameType);
  EXPECT_EQ(helpButton->GetCaptionOpacity(), YBarButton::kDefaultCaptionOpacity);
  EXPECT_EQ(soloButton->GetStyleFrameType(), YCaptionButton::kPlainFrameType);
  EXPECT_EQ(soloButton->GetControlType(), 1);  // no background of its own
  EXPECT_EQ(soloButton->GetCaptionOpacity(), 255);

  helpButton->ClickWithModifiers(0);
  // Each click is flushed before the next, so the probe's list also shows the order in which the
  // entries ran.
  GetDeferredCallQueue().Flush();
  soloButton->ClickWithModifiers(0);
  GetDeferredCallQueue().Flush();
  EXPECT_EQ(probe.clicks, (std::vector<std::string>{"Help", "Solo"}));
  EXPECT_TRUE(soloed);
  EXPECT_TRUE(soloButton->IsSwitched());  // shows the entry's boolean
  EXPECT_EQ(soloButton->GetShownCaption().Get().GetText(), YString("SOLO"));
  // Changing the bound boolean directly is seen by the button at once, without another attach.
  // Visibility and enabling below do need one.
  soloed = false;
  EXPECT_FALSE(soloButton->IsSwitched());

  // Hidden, disabled and the owner's enabled state, all at the next layout.
  help.SetVisible(false);
  solo.SetEnabled(false);
  EXPECT_TRUE(lockedButton->HasFlag(YControlFlag::Enabled));
  // Locked is not disabled itself but follows its window, so it goes off and on with it. Solo is
  // disabled by its own setting.
  window->SetEnabled(false);
  AttachCaptionPanel(style, *window);
  EXPECT_FALSE(helpButton->IsVisible());
  EXPECT_FALSE(soloButton->HasFlag(YControlFlag::Enabled));
  EXPECT_FALSE(lockedButton->HasFlag(YControlFlag::Enabled));
  window->SetEnabled(true);
  AttachCaptionPanel(style, *window);
  EXPECT_TRUE(lockedButton->HasFlag(YControlFlag::Enabled));
}

TEST_F(YCaptionPanelTest, AnEntryForgetsItsButtonWithTheControl) {
  YBarButton& entry = AddEntry("Entry", 0);
  AttachCaptionPanel(style, *window);
  EXPECT_NE(entry.GetControl(), nullptr);
  // Destroying the window takes the strip and its buttons along. The entry must then report null
  // rather than a dangling button, since entries may outlive the window.
  window.reset();
  EXPECT_EQ(entry.GetControl(), nullptr);
}

TEST_F(YCaptionPanelTest, TheRecordTakesTheFirstFreeEntryFromOne) {
  YCaptionPanelRecord* record = AttachCaptionPanel(style, *window);
  // The search returns the index of the tagged entry: index 0 is passed over and the record lies
  // at 1.
  EXPECT_EQ(window->FindTaggedValue(kCaptionPanelTag), 1);
  // Owned means that the window deletes the record, so tests hold it as a plain pointer and must
  // not use it after the window is gone.
  EXPECT_EQ(window->GetTaggedEntries()[1].kind, YObjectKind::Owned);
  EXPECT_EQ(window->GetTaggedValue(kCaptionPanelTag), record);
}

TEST_F(YCaptionPanelTest, CollapseCarriesTheModifiedClickAndTheTitleAreaItsClick) {
  window->SetFlag(YControlFlag::Collapsable, true);
  window->SetTitleButtons(0x10);
  YCaptionPanelRecord* record = AttachCaptionPanel(style, *window);
  YCaptionButton* collapse = record->GetButton(YCaptionPanelRecord::kCollapse);
  // The modifiers travel with the queued click, as the test system's own modifier state is not set
  // here. Ctrl with Shift leaves the window expanded, and the plain click that follows collapses
  // it.
  collapse->ClickWithModifiers(kKeyModifierControl | kKeyModifierShift);  // the export's keys: no toggle
  GetDeferredCallQueue().Flush();
  EXPECT_FALSE(window->IsCollapsed());
  collapse->ClickWithModifiers(0);
  GetDeferredCallQueue().Flush();
  EXPECT_TRUE(window->IsCollapsed());
  // The title area's click event has a listener as soon as the strip is attached.
  EXPECT_FALSE(record->GetPanel().GetTitleArea().Clicked.IsCertainlyUnheard());
}

// The textured style's layout hook: every layout pass attaches and re-places the strip.
class YFramedTexturedStyle : public YTexturedStyle {
 public:
  const YStyleCaption* GetCaptionRecord(int32_t, int32_t captionType) const override {
    return captionType == 1 ? &frame : nullptr;
  }
  YStyleCaption frame = PanelCaption(0, 18, 1, 1, 2, 2);
};

TEST(YTexturedStyleTest, LayoutPassesAttachTheCaptionStrip) {
  YControlWorld world;
  YFramedTexturedStyle style;
  // The module now points to a local style, which dies before the world does. The pointer must
  // therefore be put back at the end.
  world.module.SetGlobalStyle(&style);
  std::unique_ptr<YControl> window(new YControl(&world.Root(), YString("W")));
  window->SetTitleButtons(0x01);
  window->UpdateLayoutTreePass();
  EXPECT_EQ(window->GetTaggedValue(kCaptionPanelTag), nullptr);  // no caption type: no strip
  window->SetCaptionType(1);
  window->UpdateLayoutTreePass();
  auto* record = dynamic_cast<YCaptionPanelRecord*>(window->GetTaggedValue(kCaptionPanelTag));
  ASSERT_NE(record, nullptr);
  EXPECT_TRUE(record->GetPanel().IsVisible());
  YCaptionButton* close = record->GetButton(YCaptionPanelRecord::kClose);
  // A further pass must find the existing record and close button again instead of building a
  // second strip.
  window->UpdateLayoutTreePass();
  EXPECT_EQ(window->GetTaggedValue(kCaptionPanelTag), record);
  EXPECT_EQ(record->GetButton(YCaptionPanelRecord::kClose), close);
  window->SetCaptionType(0);
  window->UpdateLayoutTreePass();
  EXPECT_FALSE(record->GetPanel().IsVisible());
  // The window goes while its style is still the global one; only then is the world's own style
  // restored.
  window.reset();
  world.module.SetGlobalStyle(&world.style);
}

}  // namespace
