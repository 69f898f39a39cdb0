// The popup menu: its chain of open sub-menus beside their rows, the choice and the cancel with the
// owner's report, the keys, separators, the row height and columns, and menus read from descriptions.
#include "gui/controls/menus/YPopupMenu.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "gui/controls/buttons/YButton.h"
#include "gui/controls/YControlTestSupport.h"
#include "core/settings/YXMLItem.h"
#include "core/streams/YMemoryStream.h"
#include "core/threads/YDeferredCallQueue.h"
#include "gui/controls/lists/YScrollBar.h"
#include "gui/drawers/software/YDrawerToYBitmap.h"
#include "gui/kit/YControlTestWindow.h"
#include "gui/style/YStyle.h"
#include "gui/system/YWindowSystemNativeTestSupport.h"
#include "platform/gui/YPlatformEventSource.h"
#include "gui/text/YFormattedTextTestSupport.h"

namespace {

using gui_test::YRecordingOperations;
using Log = std::vector<std::string>;

// The menu is never laid out here: its rows get their height and a page that shows them all.
void ShowRows(YPopupMenu& menu, int32_t height) {
  menu.SetItemHeight(height);
  menu.GetScrollBar().SetRange(0, 9999, 0, 10000, false);
}

YMenuItem& AddRow(YPopupMenu& menu, const char* text, int64_t value, YPopupMenu* submenu = nullptr) {
  auto* row = new YMenuItem(menu, YString(text), YString(), YMenuItem::kNoIcon, value);
  if (submenu != nullptr) row->SetSubmenu(submenu, true);
  return *row;
}

YInputEvent Key(int32_t kind, int32_t key) {
  YInputEvent event;
  event.kind = kind;
  event.keyCode = key;
  return event;
}

// A control that notes the events it handles.
class YEventProbe : public YControl {
 public:
  using YControl::YControl;
  int32_t HandleEvent(YInputEvent& event) override {
    events.push_back(std::to_string(event.kind) + ":" + std::to_string(event.keyCode));
    if (event.kind == YPopupMenu::kMenuClosedEvent) closedBy = event.control;
    return 1;
  }
  std::vector<std::string> events;
  YControl* closedBy = nullptr;
};

// top: 0 "plain", 1 "A" -> a (whose row 0 opens a1), 2 "B" -> b, 3 "C" disabled, holding c.
// The top window is (100, 50) to (299, 249), rows 20 high.
class YPopupMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    top = std::make_unique<YPopupMenu>(ops);
    top->SetWindowRect({100, 50, 299, 249});
    ShowRows(*top, 20);
    a = new YPopupMenu(ops);
    a1 = new YPopupMenu(ops);
    b = new YPopupMenu(ops);
    c = new YPopupMenu(ops);
    a->SetWindowRect({0, 0, 79, 59});
    ShowRows(*a, 10);
    AddRow(*a, "A1", 11, a1);
    AddRow(*a1, "deep", 12);
    AddRow(*top, "plain", 1);
    AddRow(*top, "A", 2, a);
    AddRow(*top, "B", 3, b);
    AddRow(*top, "C", 4, c).SetEnabled(false);
    ops.Name(*top, "top");
    ops.Name(*a, "a");
    ops.Name(*a1, "a1");
    ops.Name(*b, "b");
    ops.Name(*c, "c");
  }
  void TearDown() override { GetDeferredCallQueue().Flush(); }

  // The window calls, without the repaint requests.
  Log Take() {
    Log out;
    for (std::string& line : ops.Take())
      if (line.rfind("Invalidate", 0) != 0) out.push_back(std::move(line));
    return out;
  }
  static Log Opening(const std::string& child, const std::string& parent, const std::string& at) {
    return {"AdoptStyleOf " + child + " " + parent, "UpdateLayoutTree " + child, "PlaceWindowAt " + child + " " + at,
            "Show " + child, "ActivateWindow " + parent};
  }

  YRecordingOperations ops;
  std::unique_ptr<YPopupMenu> top;
  YPopupMenu* a = nullptr;
  YPopupMenu* a1 = nullptr;
  YPopupMenu* b = nullptr;
  YPopupMenu* c = nullptr;
};

TEST_F(YPopupMenuTest, SelectingARowOpensItsSubmenuBesideIt) {
  top->Select(1);
  EXPECT_EQ(Take(), Opening("a", "top", "300,70"));
  EXPECT_EQ(top->GetOpenSubmenu(), a);
  EXPECT_EQ(a->GetParentMenu(), top.get());
  EXPECT_EQ(&a->GetRootMenu(), top.get());
  EXPECT_EQ(a->GetChosenItem(), nullptr);
  EXPECT_TRUE(a->IsVisible());
  EXPECT_EQ(a->GetWindowRect(), (YRect{300, 70, 379, 129}));
  a->Select(0);
  EXPECT_EQ(Take(), Opening("a1", "a", "380,70"));
  EXPECT_EQ(a1->GetParentMenu(), a);
  EXPECT_EQ(&a1->GetRootMenu(), top.get());
}

TEST_F(YPopupMenuTest, PlacementUsesTheOuterFrameAndTheScrolledRow) {
  top->SetOuterSize(260, 0);
  top->GetScrollBar().StoreFields(0, 9999, 30, 10000);
  top->Select(2);
  EXPECT_EQ(Take(), Opening("b", "top", "360,60"));  // x 100 + 260, y 50 + 40 - 30
}

TEST_F(YPopupMenuTest, TheSameRowAgainDoesNotReopenItsSubmenu) {
  top->Select(1);
  Take();
  top->OpenItemSubmenu(1);
  top->OnSelectionChanged({nullptr, top.get(), 0});
  EXPECT_TRUE(Take().empty());
  EXPECT_EQ(top->GetOpenSubmenu(), a);
}

TEST_F(YPopupMenuTest, AnotherRowClosesTheWholeChainFirst) {
  top->Select(1);
  a->Select(0);
  Take();
  top->Select(2);
  Log expected = {"OnClose a", "OnClose a1"};
  for (const std::string& line : Opening("b", "top", "300,90")) expected.push_back(line);
  EXPECT_EQ(Take(), expected);
  EXPECT_EQ(top->GetOpenSubmenu(), b);
  EXPECT_EQ(a->GetOpenSubmenu(), nullptr);
  EXPECT_EQ(a1->GetParentMenu(), nullptr);
  EXPECT_FALSE(a->IsVisible());
  EXPECT_FALSE(a1->IsVisible());
}

TEST_F(YPopupMenuTest, ARowWithoutAnOpenableSubmenuClosesTheChain) {
  for (int32_t index : {0, 3}) {  // no sub-menu; a disabled row's sub-menu
    top->Select(1);
    a->Select(0);
    Take();
    top->OpenItemSubmenu(index);
    EXPECT_EQ(Take(), (Log{"OnClose a", "OnClose a1"})) << index;
    EXPECT_EQ(top->GetOpenSubmenu(), nullptr);
    EXPECT_FALSE(c->IsVisible());
    top->Select(-1);
    a->Select(-1);
  }
}

TEST_F(YPopupMenuTest, AnIndexOutsideTheRowsChangesNothing) {
  top->Select(1);
  Take();
  for (int32_t index : {-1, 4, 100, INT32_MIN, INT32_MAX}) {
    top->OpenItemSubmenu(index);
    top->Select(index);
  }
  EXPECT_TRUE(Take().empty());
  EXPECT_EQ(top->GetOpenSubmenu(), a);
  EXPECT_EQ(top->GetSelectedIndex(), -1);  // Select(-1) left no current row, the chain untouched
  top->ChooseCurrent();
  EXPECT_EQ(top->GetChosenValue(), -1);
  YPopupMenu empty(ops);
  empty.OpenItemSubmenu(0);
  empty.ChooseCurrent();
  EXPECT_TRUE(Take().empty());
}

TEST_F(YPopupMenuTest, AMenuDoesNotOpenItselfOrAnOpenerBesideItself) {
  top->Select(1);
  a->Select(0);
  Take();
  a1->OpenSubmenu(top.get(), 0);
  a1->OpenSubmenu(a, 0);
  a->OpenSubmenu(a, 0);
  EXPECT_TRUE(Take().empty());
  EXPECT_EQ(a1->GetOpenSubmenu(), nullptr);
}

TEST_F(YPopupMenuTest, DestroyingPopupsKeepsTheChainLinksValid) {
  YPopupMenu external(ops);
  ops.Name(external, "external");
  top->OpenSubmenu(&external, 0);
  external.OpenSubmenu(b, 0);  // b belongs to top's row but hangs below external now
  Take();
  top.reset();  // destroys a, a1, b and c with their rows
  EXPECT_EQ(Take(), (Log{"OnClose external", "OnClose b"}));
  EXPECT_EQ(external.GetParentMenu(), nullptr);
  EXPECT_EQ(external.GetOpenSubmenu(), nullptr);

  auto parent = std::make_unique<YPopupMenu>(ops);
  auto child = std::make_unique<YPopupMenu>(ops);
  parent->OpenSubmenu(child.get(), 0);
  child.reset();
  EXPECT_EQ(parent->GetOpenSubmenu(), nullptr);
}

// A choice deep in the chain is the root's: item, value, the row's event once, the chain closed,
// and the owner told with result 1.
TEST_F(YPopupMenuTest, ChoosingARowRecordsItOnTheRootAndTellsTheOwner) {
  YEventProbe owner(ops);
  top->SetOwner(&owner);
  int chosen = 0;
  struct Receiver : YEventReceiver {
    int* count;
    void On(const YMenuItemChosenArgs&) { ++*count; }
  } receiver;
  receiver.count = &chosen;
  a1->GetMenuItem(0).chosen.AddCallback(&receiver, &Receiver::On);
  top->Select(1);
  a->Select(0);
  a1->Select(0);
  Take();
  a1->ChooseCurrent();
  EXPECT_EQ(top->GetChosenItem(), &a1->GetMenuItem(0));
  EXPECT_EQ(top->GetChosenValue(), 12);
  EXPECT_EQ(a1->GetChosenValue(), -1);
  EXPECT_EQ(Take(), (Log{"OnClose a", "OnClose a1"}));
  EXPECT_EQ(owner.events, (std::vector<std::string>{"21:1"}));
  EXPECT_EQ(owner.closedBy, top.get());
  EXPECT_EQ(chosen, 0);  // posted, not called
  GetDeferredCallQueue().Flush();
  EXPECT_EQ(chosen, 1);

  // A row with a sub-menu opens it instead; a disabled row does nothing.
  owner.events.clear();
  top->Select(1);
  top->ChooseCurrent();
  EXPECT_EQ(top->GetOpenSubmenu(), a);
  top->GetMenuItem(0).SetEnabled(false);
  top->Select(0);
  top->ChooseCurrent();
  EXPECT_TRUE(owner.events.empty());

  // Esc from the sub-menu: nothing chosen there, the chain closed, the owner told 2.
  top->Select(1);
  a->HandleEvent(*std::make_unique<YInputEvent>(Key(YInputEvent::kKeyDown, 27)));
  EXPECT_EQ(owner.events, (std::vector<std::string>{"21:2"}));
  EXPECT_EQ(top->GetOpenSubmenu(), nullptr);
}

TEST_F(YPopupMenuTest, LeftAndRightMoveBetweenTheMenusOfAChain) {
  top->Select(1);
  Take();
  YInputEvent right = Key(YInputEvent::kKeyDown, 39);
  EXPECT_EQ(top->HandleEvent(right), 1);
  EXPECT_EQ(Take(), (Log{"ActivateWindow a"}));  // open already: only the keyboard moves
  YInputEvent left = Key(YInputEvent::kKeyDown, 37);
  EXPECT_EQ(a->HandleEvent(left), 1);
  EXPECT_EQ(Take(), (Log{"ActivateWindow top", "OnClose a"}));
  EXPECT_EQ(top->GetOpenSubmenu(), nullptr);
  EXPECT_EQ(a->GetParentMenu(), nullptr);
  // Left in a root without owner, Right on a row without sub-menu: nothing.
  top->Select(0);
  Take();
  for (int32_t key : {37, 39}) {
    YInputEvent event = Key(YInputEvent::kKeyDown, key);
    EXPECT_EQ(top->HandleEvent(event), 1);
    YInputEvent up = Key(YInputEvent::kKeyUp, key);
    EXPECT_EQ(top->HandleEvent(up), 1);
  }
  EXPECT_TRUE(Take().empty());
}

// The activation moving between the menus of one chain keeps them open; anywhere else the root
// ends with nothing chosen, unless an owner (the menu bar) closes its menus itself.
TEST_F(YPopupMenuTest, LosingTheActivationOutsideTheChainCloses) {
  top->Select(1);
  a->Select(0);
  Take();
  a->CloseIfFocusLeft(a1);
  a->CloseIfFocusLeft(top.get());
  a1->CloseIfFocusLeft(a);
  EXPECT_TRUE(Take().empty());
  EXPECT_EQ(a->GetOpenSubmenu(), a1);
  YEventProbe owner(ops);
  top->SetOwner(&owner);
  a->CloseIfFocusLeft(b);
  EXPECT_TRUE(Take().empty());
  top->SetOwner(nullptr);
  a->CloseIfFocusLeft(b);
  EXPECT_EQ(Take(), (Log{"OnClose a", "OnClose a1"}));
  EXPECT_EQ(a->GetChosenValue(), -1);
  EXPECT_EQ(top->GetOpenSubmenu(), nullptr);
}

TEST_F(YPopupMenuTest, SeparatorsFollowRowsOnly) {
  YPopupMenu menu(ops);
  menu.AddSeparator();
  EXPECT_EQ(menu.GetItemCount(), 0);
  AddRow(menu, "x", 5);
  menu.AddSeparator();
  menu.AddSeparator();
  ASSERT_EQ(menu.GetItemCount(), 3);
  for (int32_t i : {1, 2}) {
    const YMenuItem& separator = menu.GetMenuItem(i);
    EXPECT_FALSE(separator.IsEnabled());
    EXPECT_EQ(separator.GetValue(), 0);
    EXPECT_EQ(formatted_test::DumpChildren(*separator.GetOwnCaption().Get().GetRichText()), "H");
  }
  menu.Select(2);
  menu.ChooseCurrent();
  EXPECT_EQ(menu.GetChosenValue(), -1);
}

// A style whose metrics are all 0.
class YZeroStyle : public YStyle {
 public:
  int32_t GetMetric(int32_t) override { return 0; }
};

TEST_F(YPopupMenuTest, EmptyRowsUnderAZeroMetricStyleStillGetAHeight) {
  YZeroStyle style;
  YPopupMenu menu(ops);
  menu.SetStyle(&style);
  for (int i = 0; i < 3; ++i) {
    auto* row = new YMenuItem();
    menu.AppendItem(row);
  }
  YSize minimum, preferred;
  menu.GetMinimumContentSize(minimum, preferred);
  EXPECT_EQ(menu.GetItemHeight(), 1);
  EXPECT_EQ(menu.GetColumnCount(), 1);
  EXPECT_EQ(minimum.height, 3);
}

TEST_F(YPopupMenuTest, ADescriptionGivesRowsWithOwnedSubmenus) {
  const char* xml =
      "<menu><item text=\"Open\" icon=\"Load\" id=\"-3\"/><item text=\"NoId\"/><item text=\"Empty\" icon=\"\"/>"
      "<item text=\"Odd\" icon=\"nosuchicon\"/><item text=\"More\"><item text=\"Deep\" id=\"9\"/></item></menu>";
  YMemoryStream stream;
  stream.Write(xml, static_cast<int64_t>(std::strlen(xml)));
  stream.Seek(0, kSeekStart);
  YXMLItem root;
  ASSERT_TRUE(root.ParseText(stream).IsComplete());
  YPopupMenu menu(ops);
  AddRow(menu, "kept", 1);
  menu.ReadProperties(root);
  ASSERT_EQ(menu.GetItemCount(), 6);
  EXPECT_EQ(menu.GetMenuItem(1).GetValue(), -3);
  EXPECT_EQ(menu.GetMenuItem(2).GetValue(), 0);
  // "Load" is icon 35; an empty or unknown name gives icon 0; no attribute, no icon.
  const std::string trees[] = {"R(C(P1(' 'Img1:35,'')) C(P('Open')))", "R(C(P1('')) C(P('NoId')))",
                               "R(C(P1(' 'Img1:0,'')) C(P('Empty')))", "R(C(P1(' 'Img1:0,'')) C(P('Odd')))",
                               "R(C(P1('')) C(P('More')))"};
  for (int32_t i = 1; i < 6; ++i)
    EXPECT_EQ(formatted_test::DumpChildren(*menu.GetMenuItem(i).GetOwnCaption().Get().GetRichText()), trees[i - 1]) << i;
  YMenuItem& more = menu.GetMenuItem(5);
  ASSERT_NE(more.GetSubmenu(), nullptr);
  EXPECT_TRUE(more.OwnsSubmenu());
  ASSERT_EQ(more.GetSubmenu()->GetItemCount(), 1);
  EXPECT_EQ(more.GetSubmenu()->GetMenuItem(0).GetValue(), 9);
  EXPECT_EQ(more.GetSubmenu()->GetArrowGap(), menu.GetArrowGap());
}

TEST_F(YPopupMenuTest, TheCursorIsAHandOverRowsOnly) {
  YStyleCursor* cursor = nullptr;
  EXPECT_EQ(top->GetCursorKind({5, 5}, cursor), 4);
  EXPECT_EQ(top->GetCursorKind({5, 150}, cursor), 5);
}

// Menus as windows of a module, run by the headless source's script.
class YPopupMenuWindowTest : public gui_test::YGuiKitTest {
 protected:
  void SetUp() override {
    YGuiKitTest::SetUp();
    module_->SetGlobalStyle(&style_);
    queue_.SetEventSource(source_);
    owner_ = std::make_unique<YControl>(&Root(), YString("Owner"));
    owner_->InitWindow(nullptr, YString("Owner"), false, {100, 100}, {200, 100}, false);
    owner_->Open();
  }
  void TearDown() override {
    owner_.reset();
    GetDeferredCallQueue().Flush();
    YGuiKitTest::TearDown();
    queue_.SetEventSource(nullptr);
  }
  static YButton* CloseButton(YPopupMenu& menu) {
    for (YControl* child : menu.GetChildren())
      if (auto* button = dynamic_cast<YButton*>(child); button != nullptr && button->GetName().ToUTF8() == "Close")
        return button;
    return nullptr;
  }

  YMessageQueue& queue_ = YMessageQueue::ForCurrentThread();
  std::shared_ptr<YPlatformHeadlessEventSource> source_ = std::make_shared<YPlatformHeadlessEventSource>();
  YStyle style_;
  std::unique_ptr<YControl> owner_;
};

TEST_F(YPopupMenuWindowTest, ShowModalAnswersTheChoiceOrTwo) {
  struct Receiver : YEventReceiver {
    int calls = 0;
    void On(const YMenuItemChosenArgs&) { ++calls; }
  };
  const struct {
    const char* how;
    int32_t result;
    int64_t value;
  } cases[] = {{"escape", 2, -1}, {"outside", 2, -1}, {"close", 2, -1}, {"release", 1, 7}};
  for (const auto& c : cases) {
    YPopupMenu menu(*owner_, YString("M"));
    Receiver receiver;
    AddRow(menu, "first", 0);
    AddRow(menu, "second", 7).chosen.AddCallback(&receiver, &Receiver::On);
    const std::string how = c.how;
    source_->AddStep([&] {
      ASSERT_TRUE(menu.HasFlag(YControlFlag::WindowOpen));
      if (how == "escape") {
        YInputEvent event = Key(YInputEvent::kKeyDown, 27);
        menu.HandleEvent(event);
      } else if (how == "outside") {
        YInputEvent event;
        event.kind = YInputEvent::kActivation;
        event.active = false;
        event.otherWindow = owner_.get();
        menu.HandleEvent(event);
      } else if (how == "close") {
        ASSERT_NE(CloseButton(menu), nullptr);
        CloseButton(menu)->Click({});
      } else {
        menu.Select(1);
        YInputEvent event;
        event.kind = YInputEvent::kLeftRelease;
        menu.ActivateItem(event, 1);
      }
    });
    EXPECT_EQ(menu.ShowModal(), c.result) << c.how;
    EXPECT_EQ(menu.GetChosenValue(), c.value) << c.how;
    EXPECT_EQ(source_->GetPendingStepCount(), 0u);
    GetDeferredCallQueue().Flush();
    EXPECT_EQ(receiver.calls, c.result == 1 ? 1 : 0) << c.how;
  }
}

TEST_F(YPopupMenuWindowTest, TheMenuIsAPopupWindowOfItsOwner) {
  YPopupMenu menu(*owner_, YString("M"));
  EXPECT_EQ(menu.GetControlType(), YPopupMenu::kControlType);
  EXPECT_TRUE(menu.HasFlag(YControlFlag::CloseOnDeactivate));
  EXPECT_FALSE(menu.HasFlag(YControlFlag::AutoSaveState));
  EXPECT_EQ(menu.GetMinimumClientSize().width, YPopupMenu::kMinimumClientWidth);
  ASSERT_NE(CloseButton(menu), nullptr);
  EXPECT_EQ(menu.GetMinimumVisibleRows(), 0);
  EXPECT_FALSE(menu.GetScrollBar().HasFlag(YControlFlag::Visible));
}

TEST_F(YPopupMenuWindowTest, MoreRowsThanTheScreenHoldsGiveColumns) {
  backEnd_.SetScreens({{{0, 0, 999, 199}, {0, 0, 999, 199}, 96}});
  YPopupMenu menu(*owner_, YString("M"));
  for (int i = 0; i < 30; ++i) AddRow(menu, "row", i);
  YSize minimum, preferred;
  menu.GetMinimumContentSize(minimum, preferred);
  const int32_t rowHeight = menu.GetItemHeight();
  ASSERT_GT(rowHeight, 0);
  const int32_t fit = 200 / rowHeight;
  EXPECT_EQ(menu.GetColumnCount(), (29 + fit) / fit);
  EXPECT_LE(minimum.height, 200);
}

// A provider that fills two rows (or none) and notes how its menus closed.
class YTestMenuProvider : public YMenuProvider {
 public:
  void FillMenu(YPopupMenu& menu) override {
    for (int32_t i = 0; i < rows; ++i) AddRow(menu, "row", 40 + i);
  }
  void MenuClosed(YPopupMenu& menu, int32_t chosenValue, YControl* control) override {
    closed.push_back(std::to_string(chosenValue) + (control == expected ? " control" : " other") +
                     (&menu == GetMenu() ? " own" : " foreign"));
  }
  int32_t rows = 2;
  YControl* expected = nullptr;
  std::vector<std::string> closed;
};

TEST_F(YPopupMenuWindowTest, AProviderMenuOpensModelesslyAndReportsItsClose) {
  YTestMenuProvider provider;
  provider.expected = owner_.get();
  YPopupMenu::ShowProviderMenu(provider, *owner_);
  YPopupMenu* menu = provider.GetMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(menu->HasFlag(YControlFlag::Modeless));
  EXPECT_EQ(provider.GetControl(), owner_.get());
  menu->Select(1);
  menu->ChooseCurrent();
  GetDeferredCallQueue().Flush();
  EXPECT_EQ(provider.closed, (std::vector<std::string>{"41 control own"}));
  EXPECT_EQ(provider.GetMenu(), nullptr);

  // A provider that fills nothing keeps its menu, unopened.
  provider.rows = 0;
  YPopupMenu::ShowProviderMenu(provider, *owner_);
  ASSERT_NE(provider.GetMenu(), nullptr);
  EXPECT_FALSE(provider.GetMenu()->HasFlag(YControlFlag::WindowOpen));
  GetDeferredCallQueue().Flush();
  EXPECT_EQ(provider.closed.size(), 1u);
}

// The kit's look with standard icons: each a 12 x 12 mask, icon 1 (the sub-menu arrow) a
// triangle, the others a square frame.
class YIconKitStyle : public gui_kit::YKitStyle {
 public:
  YIconKitStyle() {
    // "MaxStdIconSizeX" and "MaxStdIconSizeY": the icon cell's width.
    SetMetric(18, 12);
    SetMetric(19, 12);
    arrow_.Create(YSize{12, 12});
    frame_.Create(YSize{12, 12});
    for (int32_t y = 0; y < 12; ++y)
      for (int32_t x = 0; x < 12; ++x) {
        arrow_.Mask()[y * 12 + x] = x <= 6 - std::abs(y - 6) + 3 && x >= 3 ? 255 : 0;
        frame_.Mask()[y * 12 + x] = x == 1 || x == 10 || y == 1 || y == 10 ? 255 : 0;
      }
  }
  const YAlphaMask* GetStandardIcon(int32_t number) override { return number == 1 ? &arrow_ : &frame_; }
  // Formatted text and its pictures draw in colour 0: the kit's text colour here.
  YColor GetColor(int32_t number, const YControl* control, uint8_t state) override {
    return number == 0 ? kColorText : YKitStyle::GetColor(number, control, state);
  }

 private:
  YAlphaMask arrow_;
  YAlphaMask frame_;
};

// The menu's rows painted on the kit's face colour into a picture of size, as the list paints them.
YBitmap PaintMenuPicture(YPopupMenu& menu, YStyle& style, YSize size) {
  YBitmap picture(size);
  picture.Fill(gui_kit::YKitStyle::kColorFace);
  YDrawerToYBitmap drawer(picture);
  drawer.SetStyle(&style);
  drawer.SetPaintedControl(&menu);
  drawer.SetClipRect({0, 0, size.width - 1, size.height - 1});
  menu.PaintContent(drawer);
  return picture;
}

// Three rows with an icon, a bold title and a half-opacity description, a separator and a row that
// opens a sub-menu, painted as the list paints them.
TEST(YPopupMenuPictureTest, RowsSeparatorAndArrowMatchTheReference) {
  gui_kit::YControlTestWindow window({200, 100});
  YIconKitStyle style;
  YPopupMenu menu(window.Root(), YString("Menu"));
  menu.SetStyle(&style);
  new YMenuItem(menu, YString("Open"), YString("Loads a preset."), 35, 1);
  new YMenuItem(menu, YString("Save & close"), YString("Stores <b>it</b>."), 36, 2);
  new YMenuItem(menu, YString("Help"), YString(), 30, 3);
  menu.AddSeparator();
  YMenuItem& more = *new YMenuItem(menu, YString("More"), YString(), YMenuItem::kNoIcon, 4);
  auto* submenu = new YPopupMenu(window.Root(), YString("More"));
  new YMenuItem(*submenu, YString("Deep"), YString(), YMenuItem::kNoIcon, 5);
  more.SetSubmenu(submenu, true);
  YSize minimum, preferred;
  menu.GetMinimumContentSize(minimum, preferred);
  ASSERT_TRUE(menu.HasSubmenus());
  menu.SetFlag(YControlFlag::Visible, true);
  menu.SetSize(preferred);
  menu.UpdateGeometry();
  menu.UpdateItems();
  menu.Select(2);  // the pointer over "Help"
  const YBitmap picture = PaintMenuPicture(menu, style, preferred);
  gui_kit::YControlTestWindow::ExpectBitmapMatchesReference(picture, "popup-menu");
}

// A row wider than the screen is wrapped to the screen's width: taller rows, one narrow column.
TEST(YPopupMenuPictureTest, ARowWiderThanTheScreenWraps) {
  gui_kit::YControlTestWindow window({200, 100});
  const auto measure = [&](int32_t screenWidth, int32_t& rowHeight) {
    window.BackEnd().SetScreens({{{0, 0, screenWidth - 1, 999}, {0, 0, screenWidth - 1, 999}, 96}});
    YPopupMenu menu(window.Root(), YString("Menu"));
    auto* row = new YMenuItem();
    row->InitFromCaption(YCaptionRef(YString("A title long enough to need several lines on a narrow screen"), 0), 1);
    menu.AppendItem(row);
    YSize minimum, preferred;
    menu.GetMinimumContentSize(minimum, preferred);
    rowHeight = menu.GetItemHeight();
    return minimum.width;
  };
  int32_t wideRow = 0, narrowRow = 0;
  const int32_t wide = measure(1920, wideRow);
  const int32_t narrow = measure(160, narrowRow);
  EXPECT_GT(wide, 160);
  EXPECT_LE(narrow, 160 + 4);
  EXPECT_GT(narrowRow, wideRow);
}

}  // namespace

// Rows made without icons and without descriptions: no icon column and one line a row; the menu
// window's border on all four sides, in the style's colour 1 (the kit's text colour).
TEST(YPopupMenuPictureTest, AMenuWithoutIconsHasNoIconColumnOneLineRowsAndABorder) {
  gui_kit::YControlTestWindow window({200, 100});
  YIconKitStyle style;
  YPopupMenu menu(window.Root(), YString("Menu"));
  menu.SetStyle(&style);
  new YMenuItem(menu, YString("Open"), YString(), YMenuItem::kNoIcon, 1);
  new YMenuItem(menu, YString("Close"), YString(), YMenuItem::kNoIcon, 2);
  YSize minimum, preferred;
  menu.GetMinimumContentSize(minimum, preferred);
  EXPECT_EQ(formatted_test::DumpChildren(*menu.GetMenuItem(0).GetOwnCaption().Get().GetRichText()),
            "R(C(P('Open'f1,'')))");
  const int32_t line = style.GetFont(0, &menu)->GetFace()->lineHeight;
  EXPECT_LT(menu.GetItemHeight(), 2 * line);

  // One row with an icon brings the column back for every row.
  YPopupMenu mixed(window.Root(), YString("Mixed"));
  mixed.SetStyle(&style);
  new YMenuItem(mixed, YString("Open"), YString(), 35, 1);
  new YMenuItem(mixed, YString("Close"), YString(), YMenuItem::kNoIcon, 2);
  mixed.GetMinimumContentSize(minimum, preferred);
  EXPECT_EQ(formatted_test::DumpChildren(*mixed.GetMenuItem(1).GetOwnCaption().Get().GetRichText()),
            "R(C(P1('')) C(P('Close'f1,'')))");

  menu.GetMinimumContentSize(minimum, preferred);
  menu.SetFlag(YControlFlag::Visible, true);
  menu.SetSize(preferred);
  menu.UpdateGeometry();
  menu.UpdateItems();
  const YBitmap picture = PaintMenuPicture(menu, style, preferred);
  const YSize extent = menu.GetEffectiveExtent();
  ASSERT_GT(extent.width, 2);
  for (int32_t x = 0; x < extent.width; ++x) {
    EXPECT_EQ(picture.Pixel(x, 0), gui_kit::YKitStyle::kColorText) << x;
    EXPECT_EQ(picture.Pixel(x, extent.height - 1), gui_kit::YKitStyle::kColorText) << x;
  }
  for (int32_t y = 0; y < extent.height; ++y) {
    EXPECT_EQ(picture.Pixel(0, y), gui_kit::YKitStyle::kColorText) << y;
    EXPECT_EQ(picture.Pixel(extent.width - 1, y), gui_kit::YKitStyle::kColorText) << y;
  }
}

// Rows with and without descriptions in one menu: each row as high as its own lines, the rows
// stacked without gaps, the row under the pointer found in its own band, the keys going down and
// up in row order, and a scroll that brings the last, taller row whole into view.
TEST(YPopupMenuPictureTest, RowsWithAndWithoutDescriptionsTakeTheirOwnHeights) {
  gui_kit::YControlTestWindow window({200, 200});
  YIconKitStyle style;
  YPopupMenu menu(window.Root(), YString("Menu"));
  menu.SetStyle(&style);
  new YMenuItem(menu, YString("Open"), YString(), 35, 1);
  new YMenuItem(menu, YString("Save"), YString("Stores the preset."), 36, 2);
  new YMenuItem(menu, YString("Help"), YString(), 30, 3);
  new YMenuItem(menu, YString("Close"), YString("Ends the session."), 30, 4);
  YSize minimum, preferred;
  menu.GetMinimumContentSize(minimum, preferred);
  // A second measure (a later layout) keeps the heights.
  menu.GetMinimumContentSize(minimum, preferred);
  menu.SetFlag(YControlFlag::Visible, true);
  menu.SetSize(preferred);
  menu.UpdateGeometry();
  // The window's margins below the rows come on top of the rows' height.
  const YRect inner = menu.GetChildArea();
  const YSize size{preferred.width, preferred.height + (preferred.height - (inner.bottom - inner.top + 1))};
  menu.SetSize(size);
  menu.UpdateGeometry();
  menu.UpdateItems();
  const int32_t line = style.GetFont(0, &menu)->GetFace()->lineHeight;
  std::vector<YRect> rows;
  for (int32_t i = 0; i < 4; ++i) rows.push_back(menu.GetItemRect(i));
  const auto height = [](const YRect& r) { return r.bottom - r.top + 1; };
  EXPECT_LT(height(rows[0]), 2 * line);
  EXPECT_EQ(height(rows[2]), height(rows[0]));
  EXPECT_GE(height(rows[1]), 2 * line);
  EXPECT_EQ(height(rows[3]), height(rows[1]));
  for (int32_t i = 1; i < 4; ++i) EXPECT_EQ(rows[i].top, rows[i - 1].bottom + 1) << i;
  EXPECT_EQ(minimum.height, rows[3].bottom - rows[0].top + 1);

  // The pointer: each row's first, middle and last pixel lines.
  for (int32_t i = 0; i < 4; ++i)
    for (const int32_t y : {rows[i].top, (rows[i].top + rows[i].bottom) / 2, rows[i].bottom})
      EXPECT_EQ(menu.ItemAtPoint({rows[i].left + 5, y}), i) << i << " at " << y;
  EXPECT_EQ(menu.ItemAtPoint({rows[0].left + 5, rows[3].bottom + 1}), -1);

  // Down from the first row walks the rows in order and stops at the last; Up walks back.
  std::vector<int32_t> visited;
  const auto press = [&](int32_t key) {
    YInputEvent event = Key(YInputEvent::kKeyDown, key);
    menu.HandleEvent(event);
    visited.push_back(menu.GetSelectedIndex());
  };
  ASSERT_EQ(menu.GetSelectedIndex(), 0);
  for (int i = 0; i < 4; ++i) press(40);
  for (int i = 0; i < 4; ++i) press(38);
  EXPECT_EQ(visited, (std::vector<int32_t>{1, 2, 3, 3, 2, 1, 0, 0}));

  // A page a row and a half high: scrolling to the last row shows it whole.
  const int32_t page = height(rows[0]) + height(rows[1]) / 2;
  menu.GetScrollBar().SetRange(0, minimum.height - 1, 0, page, false);
  menu.ScrollToItem(3);
  const YRect last = menu.GetItemRect(3);
  const YRect& content = menu.GetChildArea();
  EXPECT_GE(last.top, content.top);
  EXPECT_LE(last.bottom, content.top + page);
  EXPECT_EQ(menu.ItemAtPoint({last.left + 5, last.top}), 3);

  menu.GetScrollBar().SetRange(0, minimum.height - 1, 0, 10000, false);
  menu.ScrollToItem(0);
  menu.Select(1);
  const YBitmap picture = PaintMenuPicture(menu, style, size);
  gui_kit::YControlTestWindow::ExpectBitmapMatchesReference(picture, "popup-menu-mixed-rows");
}
