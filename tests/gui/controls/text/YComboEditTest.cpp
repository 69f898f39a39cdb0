// The combo edit through the kit's window: Up and Down open its list, a chosen row replaces the
// text, Esc keeps it; its rows from code and descriptions; its buttons; its help.
#include "gui/controls/text/YComboEdit.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/system/YException.h"
#include "core/settings/YXMLItem.h"
#include "gui/controls/buttons/YButton.h"
#include "gui/controls/YControlTestSupport.h"
#include "gui/controls/panels/YPanel.h"
#include "gui/kit/YControlTestWindow.h"
#include "gui/layout/YSideLayout.h"
#include "gui/style/YStyle.h"
#include "gui/controls/lists/YScrollBar.h"
#include "gui/system/YControlTypeRegistry.h"
#include "gui/system/YMessageQueue.h"
#include "platform/gui/YPlatformEventSource.h"

namespace {

using gui_kit::YChangeProbe;
using gui_kit::YControlTestWindow;

constexpr int32_t kComboUp = 38;
constexpr int32_t kComboDown = 40;
constexpr int32_t kComboEscape = 27;

// A focused combo edit "12" of rows "alpha", "beta", "alpha" at (10, 10).
struct YComboWindow {
  // A plain struct and not a gtest fixture, so that one test can build several, each with a fresh
  // window. The text "12" matches none of the rows, so a row's text can only come from a choice.
  // "alpha" appears twice, since equal rows are allowed.
  YComboWindow() : window({260, 60}) {
    combo = new YComboEdit(&window.Root(), YString("Combo"), YString("12"));
    combo->SetPosition({10, 10});
    combo->SetSize({200, 24});
    combo->SetItems({YString("alpha"), YString("beta"), YString("alpha")});
    window.Layout();
    combo->SetFocus();
    window.Tick();
  }
  std::string Text() const { return combo->GetText().ToUTF8(); }
  bool ListShown() const { return combo->GetPopupList().IsVisible(); }
  YControlTestWindow window;
  YComboEdit* combo = nullptr;
};

// Reads the rows from the popup list's own store, in order and with duplicates, so it shows what
// the list would display and not what was passed in.
std::vector<std::string> RowTexts(const YComboEdit& combo) {
  std::vector<std::string> texts;
  YMenuItemStore& rows = combo.GetPopupList().GetRows();
  for (int32_t i = 0; i < rows.GetCount(); ++i) texts.push_back(rows.GetMenuItem(i).GetText().ToUTF8());
  return texts;
}

TEST(YComboEditTest, UpAndDownOpenTheListAndSpaceTypesASpace) {
  for (const int32_t key : {kComboUp, kComboDown}) {
    YComboWindow fixture;
    EXPECT_FALSE(fixture.ListShown());
    fixture.window.Key(key);
    // The list opens on the key down, and letting the key go must not close it again.
    fixture.window.KeyUp(key);
    EXPECT_TRUE(fixture.ListShown()) << key;
    // The focus did not move on.
    EXPECT_EQ(fixture.window.Root().GetFocusedControl(), fixture.combo) << key;
  }
  YComboWindow fixture;
  // The cursor goes behind the "12" first, so the space is added at the end. Space is ordinary
  // text here and leaves the list closed.
  fixture.combo->SetCursorPos(2);
  fixture.window.Char(u' ');
  EXPECT_EQ(fixture.Text(), "12 ");
  EXPECT_FALSE(fixture.ListShown());
}

TEST(YComboEditTest, AChosenRowReplacesTheWholeTextWithoutAChangeEvent) {
  YComboWindow fixture;
  YComboEdit& combo = *fixture.combo;
  YChangeProbe changes(combo);
  // A partial selection, with the cursor elsewhere, shows that the choice replaces all of the text
  // and not just the selected character.
  combo.SetSelection(0, 1);
  combo.SetCursorPos(2);
  fixture.window.Key(kComboDown);
  YComboEdit::YPopupList& list = combo.GetPopupList();
  list.Select(1);
  list.ChooseCurrent();
  fixture.window.Tick(2);
  EXPECT_FALSE(fixture.ListShown());
  EXPECT_EQ(fixture.Text(), "beta");
  // "beta" has 4 characters, so a cursor beyond 4 would stand outside the new text.
  EXPECT_LE(combo.GetCursorPos(), 4);
  EXPECT_EQ(changes.Immediate() + changes.Deferred(), 0);
  // Esc closes the list with nothing chosen and the text kept.
  fixture.window.Key(kComboDown);
  ASSERT_TRUE(fixture.ListShown());
  YInputEvent escape;
  escape.kind = YInputEvent::kKeyDown;
  escape.keyCode = kComboEscape;
  // Esc is sent to the list itself and not through the window's keyboard.
  EXPECT_EQ(list.HandleEvent(escape), 1);
  fixture.window.Tick(2);
  EXPECT_FALSE(fixture.ListShown());
  // Row 1 was chosen the time before, so -1 also shows that an old choice does not survive the
  // next opening.
  EXPECT_EQ(list.GetChosenValue(), -1);
  EXPECT_EQ(fixture.Text(), "beta");
}

TEST(YComboEditTest, EnterOnADisabledRowChoosesNothing) {
  YComboWindow fixture;
  YComboEdit::YPopupList& list = fixture.combo->GetPopupList();
  fixture.window.Key(kComboDown);
  ASSERT_TRUE(fixture.ListShown());
  list.GetRows().GetMenuItem(1).SetEnabled(false);
  // Puts the selection on the disabled row through the link, without going through Select.
  list.GetSelectionLink().Set(1);
  YInputEvent enter;
  enter.kind = YInputEvent::kKeyDown;
  enter.keyCode = 13;
  EXPECT_EQ(list.HandleEvent(enter), 1);
  fixture.window.Tick(2);
  // Enter is taken, with the answer 1, but the list stays open for another choice.
  EXPECT_TRUE(fixture.ListShown());
  EXPECT_EQ(list.GetChosenValue(), -1);
  EXPECT_EQ(fixture.Text(), "12");
}

TEST(YComboEditTest, RowsComeFromItemsAndAMissingTextKeepsTheOldRows) {
  YControlTestWindow window({260, 100});
  YXMLItem bare(YString("comboedit"));
  // Creates the control through the registry, the way a description does, and finds it as the
  // newest child of the root.
  GetControlTypeRegistry().Find(bare)->Create(window.Root(), bare, false);
  auto* combo = dynamic_cast<YComboEdit*>(window.Root().GetChildren().back());
  ASSERT_NE(combo, nullptr);
  EXPECT_TRUE(RowTexts(*combo).empty());
  // Creating from an element without rows adds an "items" subitem to that element.
  EXPECT_NE(bare.FindSubitem(YString("items")), nullptr);

  YXMLItem element(YString("comboedit"));
  YXMLItem& items = element.AppendSubitem(YString("items"));
  for (const char* text : {"one", "one", "two"})
    items.AppendSubitem(YString("item")).SetAttribute(YHashedName(YString("text")), YVariant(YString(text)));
  combo->ReadProperties(element);
  EXPECT_EQ(RowTexts(*combo), (std::vector<std::string>{"one", "one", "two"}));

  // This item has no "text". The three before it are valid, yet none of them may be applied: the
  // new rows replace the old ones only once all have been read.
  items.AppendSubitem(YString("item"));
  EXPECT_THROW(combo->ReadProperties(element), YException);
  EXPECT_EQ(RowTexts(*combo), (std::vector<std::string>{"one", "one", "two"}));
  // No rows at all empties the list.
  YXMLItem none(YString("comboedit"));
  none.AppendSubitem(YString("items"));
  combo->ReadProperties(none);
  EXPECT_TRUE(RowTexts(*combo).empty());
}

TEST(YComboEditTest, TheKeyboardAndMenuButtonsSitAtTheRightEdge) {
  YComboWindow fixture;
  YButton* menu = fixture.combo->GetMenuButton();
  YButton* key = fixture.combo->GetKeyboardButton();
  ASSERT_TRUE(menu != nullptr && key != nullptr);
  EXPECT_EQ(menu->GetName().ToUTF8(), "Menu");
  // Each in a right side layout of its own, the keyboard button's first: both at the right edge.
  std::vector<YControl*> right;
  for (const auto& layout : fixture.combo->GetLayouts())
    if (const auto* side = dynamic_cast<const YSideLayout*>(&*layout); side != nullptr && side->GetDirection() == YSideLayout::kRight)
      for (YControl* control : side->GetControls()) right.push_back(control);
  EXPECT_EQ(right, (std::vector<YControl*>{&fixture.combo->GetVerticalScrollBar(), key, menu}));
  EXPECT_EQ(fixture.combo->GetPopupList().GetControlType(), 23);
}

// The list's geometry is the menu's: rows wrapped into columns that fit the work area, a row at
// least 1 pixel high under a style of zero metrics.
class YComboZeroStyle : public YStyle {
 public:
  int32_t GetMetric(int32_t) override { return 0; }
};

TEST(YComboEditTest, TheListWrapsItsRowsIntoColumnsThatFitTheWorkArea) {
  YComboWindow fixture;
  YComboEdit::YPopupList& list = fixture.combo->GetPopupList();
  // The screen's edges are inclusive, so the work area is 2000 x 500.
  fixture.window.BackEnd().SetScreens({{{0, 0, 1999, 499}, {0, 0, 1999, 499}, 96}});
  fixture.window.Style().SetMetric(YListBox::kMetricDefaultListBoxItemHeight, 20);
  YSize minimum, preferred;
  // This call does the wrapping; the sizes it returns are not looked at, only the column count and
  // row height it leaves in the list.
  list.GetMinimumContentSize(minimum, preferred);
  EXPECT_EQ(list.GetColumnCount(), 1);
  EXPECT_FALSE(list.GetScrollBar().IsVisible());
  fixture.combo->SetItems(std::vector<YString>(60, YString("row")));
  list.GetMinimumContentSize(minimum, preferred);
  ASSERT_EQ(list.GetItemHeight(), 20);
  // At 20 pixels a row, at most 500 / 20 = 25 rows fit in a column, so 60 rows need three.
  EXPECT_EQ(list.GetColumnCount(), 3);

  YComboZeroStyle zero;
  list.SetStyle(&zero);
  fixture.combo->SetItems(std::vector<YString>(3, YString()));
  list.GetMinimumContentSize(minimum, preferred);
  EXPECT_GE(list.GetItemHeight(), 1);
  // The style is a local declared after the window, so it is destroyed first. The list must drop
  // it before that.
  list.SetStyle(nullptr);
}

TEST(YComboEditTest, AListOpenedNearTheFarCornerMovesUpAndLeftIntoTheWorkArea) {
  YComboWindow fixture;
  fixture.window.BackEnd().SetScreens({{{0, 0, 999, 499}, {0, 0, 999, 499}, 96}});
  // A list of a fixed 120 x 80, so only the placing is under test.
  YComboEdit::YPopupList& list = fixture.combo->GetPopupList();
  list.SetFlag(YControlFlag::AutoMinimumWidth, false);
  list.SetFlag(YControlFlag::AutoMinimumHeight, false);
  list.SetMinimumSize({120, 80});
  list.SetSize({120, 80});
  // 10 pixels short of the corner: a list of 120 x 80 opened there would reach far beyond 999 and
  // 499.
  fixture.window.BackEnd().SetPointerPosition({990, 490});
  fixture.window.Key(kComboDown);
  ASSERT_TRUE(fixture.ListShown());
  const auto* native = fixture.window.BackEnd().FindWindow(fixture.window.System().GetNativeHandle(list));
  ASSERT_NE(native, nullptr);
  // The far edges are inclusive, so the area ends at 1000 and 500. The list is moved just enough
  // to touch them, to 880 and 420. The position is read from the native window, where it is really
  // placed.
  EXPECT_EQ((YPoint{native->rect.left, native->rect.top}), (YPoint{1000 - 120, 500 - 80}));
}

TEST(YComboEditTest, EscInTheModalListAnswersTwoAndKeepsTheText) {
  YComboWindow fixture;
  YComboEdit::YPopupList& list = fixture.combo->GetPopupList();
  // Shared with the queue, and kept here so that the steps left over can be counted after the
  // loop.
  auto source = std::make_shared<YPlatformHeadlessEventSource>();
  YMessageQueue& queue = YMessageQueue::ForCurrentThread();
  queue.SetEventSource(source);
  // ShowModal returns only when the list closes, so Esc has to come from inside its loop, as a
  // step of the event source.
  source->AddStep([&] {
    ASSERT_TRUE(fixture.ListShown());
    YInputEvent escape;
    escape.kind = YInputEvent::kKeyDown;
    escape.keyCode = kComboEscape;
    list.HandleEvent(escape);
  });
  const int32_t result = list.ShowModal();
  // The queue belongs to the thread and outlives this test, so the source is taken out again for
  // the tests that follow.
  queue.SetEventSource(nullptr);
  EXPECT_EQ(result, 2);
  // No step left means that Esc really was delivered, and that the loop did not end for another
  // reason.
  EXPECT_EQ(source->GetPendingStepCount(), 0u);
  fixture.window.Tick(2);
  EXPECT_FALSE(fixture.ListShown());
  EXPECT_EQ(list.GetChosenValue(), -1);
  EXPECT_EQ(fixture.Text(), "12");
}

// A work area lower than one row: still one row in each column, never none.
TEST(YComboEditTest, ARowTallerThanTheWorkAreaGivesOneRowPerColumn) {
  YComboWindow fixture;
  YComboEdit::YPopupList& list = fixture.combo->GetPopupList();
  fixture.window.BackEnd().SetScreens({{{0, 0, 1999, 9}, {0, 0, 1999, 9}, 96}});
  fixture.window.Style().SetMetric(YListBox::kMetricDefaultListBoxItemHeight, 20);
  fixture.combo->SetItems(std::vector<YString>(4, YString("row")));
  YSize minimum, preferred;
  list.GetMinimumContentSize(minimum, preferred);
  ASSERT_GT(list.GetItemHeight(), 10);
  // The area is 10 pixels high and a row more than that, so the division gives 0 rows to a column.
  // It is raised to 1, and 4 rows make 4 columns.
  EXPECT_EQ(list.GetColumnCount(), 4);
}

TEST(YComboEditTest, HelpAddsTheMenuLineAfterTheEditsKeys) {
  YComboWindow fixture;
  YXMLItem help(YString("help"));
  fixture.combo->GetHelp(help);
  EXPECT_EQ(help.GetAttributeText(YHashedName(YString("controlname")), YString()).ToUTF8(), "Combo-edit");
  std::vector<std::string> lines;
  for (YXMLItem* line = help.GetFirstSubitem(); line != nullptr; line = line->GetNext()) lines.push_back(line->GetValue().ToString().ToUTF8());
  // Five lines come from the edit itself, and the combo adds the sixth.
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[5], "<control>Up, Down or Space key</control> or a click on the button shows the menu.");
}

// A test style whose standard icons are all one 9 x 5 triangle.
class YComboIconStyle : public gui_test::YTestStyle {
 public:
  YComboIconStyle() {
    icon_.Create(YSize{9, 5});
    for (int32_t y = 0; y < 5; ++y)
      for (int32_t x = 0; x < 9; ++x) icon_.Mask()[y * 9 + x] = x >= y && x <= 8 - y ? 255 : 0;
  }
  // Returns the same mask for any icon number. The style owns it, so it must outlive the controls
  // that hold the pointer.
  const YAlphaMask* GetStandardIcon(int32_t) override { return &icon_; }

 private:
  YAlphaMask icon_;
};

// The layout pass of a shown window measuring its controls: the keyboard button takes its glyph's
// 16 x 11 at the right end, the "Menu" button its icon's size just left of it, both centred.
TEST(YComboEditTest, TheWindowLayoutSizesTheButtonsAndPutsThemAtTheRightEnd) {
  YComboIconStyle style;  // outlives the world that uses it
  gui_test::YControlWorld world;
  world.module.SetGlobalStyle(&style);
  std::unique_ptr<YPanel> window(new YPanel(&world.Root(), YString("W"), false));
  window->SetSize({300, 60});
  auto* combo = new YComboEdit(window.get(), YString("Combo"), YString("12"));
  combo->SetPosition({10, 10});
  combo->SetSize({200, 24});
  YButton* key = combo->GetKeyboardButton();
  YButton* menu = combo->GetMenuButton();
  // Controls made in code measure themselves only when asked to, as a description's
  // "autodetectminimalsize" asks.
  for (YControl* c : std::vector<YControl*>{window.get(), combo, key, menu}) {
    c->SetFlag(YControlFlag::AutoMinimumWidth, true);
    c->SetFlag(YControlFlag::AutoMinimumHeight, true);
  }
  window->RecalculateWindowLayout();
  ASSERT_TRUE(window->HasFlag(YControlFlag::WindowShown));
  EXPECT_EQ(key->GetSize(), (YSize{16, 11}));
  // Positions are relative to the combo, which is 200 wide: 200 - 16 = 184 for the keyboard button
  // and 184 - 9 = 175 for the menu button. Both share one centre line, as 5 + 11 / 2 and 8 + 5 / 2
  // are each 10.5 before rounding.
  EXPECT_EQ(key->GetPosition(), (YPoint{184, 5}));
  EXPECT_EQ(menu->GetSize(), (YSize{9, 5}));
  EXPECT_EQ(menu->GetPosition(), (YPoint{175, 8}));
}

}  // namespace
