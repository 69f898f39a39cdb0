// The list box: rows and sources, the current row and the selection rules, columns and the scroll
// range, geometry and painting, mouse and keys, saved state and rows from a description.
#include "gui/controls/lists/YListBox.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "core/image/YAlphaMask.h"
#include "core/settings/YXMLItem.h"
#include "core/threads/YEventReceiver.h"
#include "gui/controls/lists/YScrollBar.h"
#include "gui/drawers/base/YDrawer.h"
#include "gui/drawers/base/YMeasuringDrawer.h"
#include "gui/kit/YControlTestWindow.h"
#include "gui/system/YControlTypeRegistry.h"

namespace {

using gui_kit::YControlTestWindow;
using gui_kit::YKitStyle;

constexpr uint8_t kListShift = 0x40;
constexpr uint8_t kListCtrl = 0x10;

// A plain row that records its own painting and may paint itself, measure 0 or give colours.
class YListProbeRow : public YPlainListItem {
 public:
  using YPlainListItem::YPlainListItem;
  // Records each call before it answers, together with the clip in force at that moment, so the
  // tests can compare where a row was placed with what could be seen of it.
  bool Paint(YListBox&, YDrawer& drawer, const YRect& rectangle, uint8_t, int32_t index) override {
    painted.push_back({index, rectangle, drawer.GetClipRect()});
    return paintsItself;
  }
  int32_t Measure(YListBox& list, int32_t width, uint32_t state) override {
    // A height of 0 from the row is half of what a list without row height needs; the test also
    // sets the default height metric to 0.
    return measuresNothing ? 0 : YPlainListItem::Measure(list, width, state);
  }
  bool GetColors(YListBox& list, uint32_t state, const YRect& rectangle, YColor& fill, YColor& frame) override {
    // Returns true with both colours 0, which has no opacity: the row does give colours, but they
    // must leave the list's background as it is.
    if (!transparentColours) return YPlainListItem::GetColors(list, state, rectangle, fill, frame);
    fill = frame = 0;
    return true;
  }
  struct Painted {
    int32_t index;
    YRect rectangle, clip;
  };
  std::vector<Painted> painted;
  bool paintsItself = false;
  bool measuresNothing = false;
  bool transparentColours = false;
};

// A row without ids.
class YListAnonymousRow : public YPlainListItem {
 public:
  using YPlainListItem::YPlainListItem;
  bool HasIds() const override { return false; }
};

// Counts the list's events apart: run at once or from the deferred queue.
class YListEventLog : public YEventReceiver {
 public:
  explicit YListEventLog(YListBox& list) {
    list.ListChanged.AddCallback(this, &YListEventLog::OnChanged);
    list.CheckChanged.AddCallback(this, &YListEventLog::OnChecked);
    list.ItemMoved.AddCallback(this, &YListEventLog::OnMoved);
    list.MoveFinished.AddCallback(this, &YListEventLog::OnFinished);
  }
  // The log is declared after the list in the tests and goes first, so it has to leave the events
  // before the list could call it again.
  ~YListEventLog() override { DisconnectAll(); }
  // An event run from the deferred queue carries that queue in its arguments and one run at once
  // carries null; the conditional picks the counter to raise.
  void OnChanged(const YControlArgs& args) { ++(args.queue != nullptr ? changedLater : changedNow); }
  void OnChecked(const YListCheckArgs& args) { checked.push_back(args.row); }
  void OnMoved(const YListMoveArgs& args) {
    ++(args.queue != nullptr ? movedLater : movedNow);
    lastMove = {args.dragStart, args.dragCurrent};
  }
  void OnFinished(const YListMoveArgs& args) { finished.push_back({args.dragStart, args.dragCurrent}); }
  int32_t changedNow = 0, changedLater = 0, movedNow = 0, movedLater = 0;
  std::vector<YListItem*> checked;
  std::pair<int32_t, int32_t> lastMove{-1, -1};
  std::vector<std::pair<int32_t, int32_t>> finished;
};

// A list box of rows "Row i" with ids "id<i>" at (0, 0) of a window, laid out and painted once.
struct YListWindow {
  explicit YListWindow(int32_t rows, YSize size = {200, 200}, uint8_t flags = 0)
      : window({size.width + 40, size.height + 40}) {
    list = new YListBox(&window.Root(), YString("List"));
    // Adds to the flags a new list box already has, so its default behaviour stays on in every
    // test.
    list->SetBoxFlags(static_cast<uint8_t>(list->GetBoxFlags() | flags));
    auto* store = new YListItemStore(true);
    for (int32_t i = 0; i < rows; ++i) {
      auto* row = new YListProbeRow(YCaptionRef(YString(("Row " + std::to_string(i)).c_str()), kTextAlignVCenter),
                                    YString(("id" + std::to_string(i)).c_str()));
      store->Add(row);
    }
    list->SetSource(store, true);
    list->SetPosition(YPoint{0, 0});
    list->SetSize(size);
    window.Layout();
    window.Tick();
  }
  // The cast holds for the rows made in the constructor. A test that adds plain rows may not use
  // this for them, nor Selected(), which goes through it.
  YListProbeRow& Row(int32_t i) { return static_cast<YListProbeRow&>(list->GetSource()->GetItem(i)); }
  std::vector<int32_t> Selected() {
    std::vector<int32_t> selected;
    for (int32_t i = 0; i < list->GetCount(); ++i)
      if (Row(i).IsSelected()) selected.push_back(i);
    return selected;
  }
  // The centre of row index's cell, in window coordinates (the list sits at the window's origin).
  YPoint At(int32_t index) {
    // The cell depends on the layout and the scroll position, so a point must be asked for after
    // these have settled.
    const YRect cell = list->GetItemRect(index);
    return {(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2};
  }
  // Apart in time, so that no two clicks make a double click.
  void Click(int32_t index, uint8_t mods = 0) {
    YControlTestWindow::Advance(1000);
    const YPoint p = At(index);
    window.Click(p.x, p.y, YMouseButton::Left, mods);
  }
  // Fixed cells without a new layout: C columns of W, rows H high, scrolled by P.
  void Cells(int32_t columns, int32_t width, int32_t height, int32_t position) {
    list->SetColumnCount(columns);
    list->SetColumnWidth(width);
    list->SetItemHeight(height);
    // The range is far larger than the tests need, so that a position is not cut back. These
    // values last until the next UpdateItems, which works out the cells and the range anew.
    list->GetScrollBar().StoreFields(0, 100000, position, 1000);
  }

  YControlTestWindow window;
  YListBox* list = nullptr;
};

// ---- rows and selection ----

TEST(YListBoxTest, UpdateItemsMakesTheCurrentRowARowAndSkipsDisabledOnes) {
  const struct Case {
    // Without skipping, the row is simply brought into range: 9 of 5 rows becomes 4, -3 becomes 0,
    // and an empty list gives 0. With skipping, the search runs forward to the first enabled row,
    // and if there is none the last row stays current although it is disabled.
    int32_t rows, current;
    bool skip;
    uint32_t disabled;  // bit per row
    int32_t expected;
  } cases[] = {
      {5, 9, false, 0, 4}, {5, -3, false, 0, 0}, {0, 2, false, 0, 0},
      {5, 0, true, 0b00111, 3},  // rows 0 to 2 disabled
      {4, 0, true, 0b1111, 3},   // all disabled: past the end, then the last row
      {5, 0, false, 0b00111, 0},
  };
  for (const Case& c : cases) {
    YListWindow w(c.rows, {200, 200}, c.skip ? YListBox::kSkipDisabled : 0);
    for (int32_t i = 0; i < c.rows; ++i) w.Row(i).SetEnabled((c.disabled >> i & 1) == 0);
    // Writes the row past Select, which ignores rows that do not exist. The link starts as not
    // set, so the check below can tell that UpdateItems stored a corrected row.
    w.list->GetSelectionLink() = YValueLink<int32_t>(c.current, false);
    w.list->UpdateItems();
    EXPECT_EQ(w.list->GetSelectedIndex(), c.expected) << c.rows << " " << c.current;
    EXPECT_TRUE(c.expected == c.current || w.list->GetSelectionLink().IsSet());
  }
}

TEST(YListBoxTest, ColumnsComeFromTheWidestCaptionAndTheScrollRangeFromTheCells) {
  // The captions are given pointers to these masks, so the array lives outside the loop and
  // outlasts the lists that show them.
  YAlphaMask masks[3];
  const int32_t widths[3] = {50, 80, 30};
  for (int32_t i = 0; i < 3; ++i) masks[i].Create({widths[i], 8});
  for (const int32_t rows : {3, 2}) {
    YListWindow w(0, {340, 100}, YListBox::kComputeColumnCount);
    // The frame around the rows depends on the style; measuring it lets the next size give a
    // content width of exactly 300.
    const int32_t inset = 340 - static_cast<int32_t>(w.list->GetChildArea().Width());
    w.list->SetSize({300 + inset, 100});  // a content width of 300
    w.window.Layout();
    ASSERT_EQ(w.list->GetChildArea().Width(), 300);
    auto* store = static_cast<YListItemStore*>(w.list->GetSource());
    for (int32_t i = 0; i < rows; ++i)
      store->Add(new YPlainListItem(YCaptionRef::FromMask(&masks[i], 1, 0), YString("m")));
    YMeasuringDrawer measuring(*w.list);
    int32_t widest = 0, width = 0, height = 0;
    for (int32_t i = 0; i < rows; ++i) {
      const YCaptionRef caption = store->GetItem(i).GetCaption(*w.list, 0);
      caption.Get().GetSize(caption, measuring.Get(), width, height);
      widest = std::max(widest, width);
    }
    // The expected column count rests on this width, so the test stops here if the captions
    // measure differently.
    ASSERT_EQ(widest, 80);
    w.list->UpdateItems();
    EXPECT_EQ(w.list->GetColumnCount(), rows == 3 ? 3 : 2);  // 300 / (80 + 20), at most the rows
    // The columns share the content width evenly: 100 each for three, 150 each for two.
    EXPECT_EQ(w.list->GetColumnWidth(), 300 / w.list->GetColumnCount());
  }

  YListWindow w(7, {200, 30});
  w.list->SetColumnCount(3);
  w.list->SetListFlags(YListControl::kDevicePixelHeight);
  w.list->SetRequestedItemHeight(20);
  w.list->UpdateItems();
  ASSERT_EQ(w.list->GetItemHeight(), 20);
  // Seven rows in three columns fill three grid rows of 20, so 60 pixels. The maximum is the last
  // pixel, 59.
  EXPECT_EQ(w.list->GetScrollBar().GetMaximum(), 59);  // 3 rows of cells
  EXPECT_EQ(w.list->GetScrollBar().GetPage(), w.list->GetChildArea().Height());
  EXPECT_TRUE(w.list->GetScrollBar().IsEnabled());
}

TEST(YListBoxTest, AScrollBeforeTheFirstLayoutWaitsForTheRowHeight) {
  YControlTestWindow window({200, 100});
  auto* list = new YListBox(&window.Root(), YString("List"));
  auto* store = new YListItemStore(true);
  for (int32_t i = 0; i < 30; ++i) store->Add(new YPlainListItem(YCaptionRef(YString("Row"), kTextAlignVCenter)));
  list->SetSource(store, true);
  list->SetSize({150, 80});
  // No row height is known before the first layout, so the row cannot be turned into pixels yet.
  // The list keeps the row number as pending, and -1 means that none is waiting.
  list->ScrollToItem(25);
  EXPECT_EQ(list->GetPendingScroll(), 25);
  EXPECT_EQ(list->GetScrollBar().GetScrollPosition(), 0);
  window.Layout();  // the appearance update runs UpdateItems
  EXPECT_GT(list->GetItemHeight(), 0);
  EXPECT_EQ(list->GetPendingScroll(), -1);
  const YRect row = list->GetItemRect(25);
  EXPECT_GE(row.top, list->GetChildArea().top);
  EXPECT_LE(row.bottom, list->GetChildArea().bottom + 1);
}

TEST(YListBoxTest, SelectionsPostOnlyRealChangesAndMayLiveInTheOwnersVariable) {
  YListWindow w(6);
  YListEventLog log(*w.list);
  w.list->Select(0, true);  // already current
  w.list->Select(9, true);  // no such row
  // The tick runs whatever was posted, so a count of 0 after it shows that neither call posted
  // anything.
  w.window.Tick();
  EXPECT_EQ(log.changedLater, 0);
  w.list->Select(3, true);
  EXPECT_EQ(log.changedLater, 0);  // posted, not run
  w.window.Tick();
  EXPECT_EQ(log.changedLater, 1);
  EXPECT_EQ(log.changedNow, 0);
  // A plain selection also moves the anchor, from which a later Shift click spans its range.
  EXPECT_EQ(w.list->GetAnchor(), 3);

  int32_t shared = 1;
  // The list now reads its row through the variable, so changing shared is enough to change the
  // current row, with no call to the list in between.
  w.list->Select(YValueLink<int32_t>::Bind(shared), false);  // the row is the owner's variable now
  EXPECT_EQ(w.list->GetSelectedIndex(), 1);
  shared = 4;
  EXPECT_EQ(w.list->GetSelectedIndex(), 4);
}

TEST(YListBoxTest, KeepOneSelectedReselectsTheCurrentRow) {
  YListWindow multi(4, {200, 200}, YListBox::kMultiSelect);
  multi.list->SelectAll(true, false);
  EXPECT_TRUE(multi.list->AreAllSelected());
  // Clearing the selection may leave no row selected for the moment; the rule that one stays
  // selected takes effect in UpdateItems.
  multi.list->SelectAll(false, false);
  EXPECT_TRUE(multi.Selected().empty());
  multi.list->UpdateItems();
  EXPECT_EQ(multi.Selected(), (std::vector<int32_t>{0}));  // the current row again
  // Making a row current this way also makes it the one selected row: 2 takes the place of 0.
  multi.list->SetSelected(2, false);
  EXPECT_EQ(multi.Selected(), (std::vector<int32_t>{2}));
  EXPECT_EQ(multi.list->GetSelectedIndex(), 2);
}

TEST(YListBoxTest, ChecksTogglePostTheRowAndSkipDisabledRows) {
  YListWindow w(4, {200, 200}, YListBox::kMultiSelect);
  YListEventLog log(*w.list);
  w.list->SetItemCheck(1, 2, true);
  w.list->SetItemCheck(1, 2, true);  // unchanged: nothing
  w.list->ToggleItemCheck(1, true);  // 2 becomes 0
  w.window.Tick();
  // Two entries for three calls: setting the check to 2 and toggling it to 0 each post the row,
  // while setting 2 a second time changes nothing.
  EXPECT_EQ(log.checked, (std::vector<YListItem*>{&w.Row(1), &w.Row(1)}));
  EXPECT_EQ(w.list->GetItemState(1) & YListItem::kCheckMask, 0u);

  w.list->SetItemSelected(0, true, false);
  w.list->SetItemSelected(2, true, false);
  w.list->SetItemSelected(3, true, false);
  // Disabled after it was selected, so it belongs to the selection and nothing but its disabled
  // state keeps it from being checked.
  w.Row(3).SetEnabled(false);
  w.list->ToggleItemCheck(2, false);  // a selected row takes the selected enabled rows along
  EXPECT_EQ(w.Row(0).GetCheck(), 1);
  EXPECT_EQ(w.Row(2).GetCheck(), 1);
  EXPECT_EQ(w.Row(3).GetCheck(), 0);
  // A row that does not exist counts as enabled, unselected and unchecked.
  EXPECT_EQ(w.list->GetItemState(99), YListItem::kEnabled);
  // Ids are compared without regard to case, and an empty id finds no row.
  EXPECT_EQ(w.list->FindItemById(YString("ID2")), 2);
  EXPECT_EQ(w.list->FindItemById(YString()), -1);
}

TEST(YListBoxTest, RowsWithoutIdsSaveOnlyTheControlState) {
  YControlTestWindow window({100, 100});
  auto* anonymous = new YListBox(&window.Root(), YString("Plain"));
  auto* rows = new YListItemStore(true);
  rows->Add(new YListAnonymousRow(YCaptionRef(YString("a"), 0)));
  rows->Add(new YListAnonymousRow(YCaptionRef(YString("b"), 0)));
  anonymous->SetSource(rows, true);
  anonymous->SetBoxFlags(anonymous->GetBoxFlags() | YListBox::kMultiSelect);
  // There is a current row that could be saved, but without ids no name to save it under.
  anonymous->Select(1, false);
  YXMLItem bare(YString("Plain"));
  anonymous->SaveState(bare);  // the control's own state only (its scroll bar's)
  EXPECT_EQ(bare.FindAttribute(YHashedName(YString("selected"))), nullptr);
  EXPECT_EQ(bare.FindSubitem(YString("item")), nullptr);
}

TEST(YListBoxTest, SavedStateNamesRowsByIdAndRoundTrips) {
  // Outlives the first list, so the second one can get its rows' states from nowhere else.
  YXMLItem state(YString("List"));
  {
    YListWindow w(5, {200, 200}, YListBox::kMultiSelect);
    w.list->SetItemChecks(true);
    w.list->SetItemSelected(0, false, false);  // the one kept selected at the layout
    w.list->Select(2, false);
    w.list->SetItemCheck(1, 1, false);
    w.list->SetItemCheck(3, 2, false);
    w.list->SetItemSelected(2, true, false);
    w.list->SetItemSelected(4, true, false);
    EXPECT_TRUE(w.list->SaveState(state));
  }
  EXPECT_EQ(state.GetAttributeText(YHashedName(YString("selected")), YString()).ToUTF8(), "id2");
  int32_t items = 0;
  // An item element is written for a row that is checked or selected: 1 and 3 for their checks, 2
  // and 4 for their selection. Row 0 is neither and is left out.
  for (YXMLItem* child = state.GetFirstSubitem(); child != nullptr; child = child->GetNext())
    items += child->GetName().ToUTF8() == "item" ? 1 : 0;
  EXPECT_EQ(items, 4);  // rows 1 to 4

  YListWindow w(5, {200, 200}, YListBox::kMultiSelect);
  w.list->SetItemChecks(true);
  w.list->SetItemSelected(0, true, false);  // cleared by the load
  w.list->LoadState(state);
  EXPECT_EQ(w.list->GetSelectedIndex(), 2);
  EXPECT_EQ(w.Row(1).GetCheck(), 1);
  EXPECT_EQ(w.Row(3).GetCheck(), 2);
  EXPECT_EQ(w.Row(0).GetCheck(), 0);
  EXPECT_EQ(w.Selected(), (std::vector<int32_t>{2, 4}));
}

// ---- geometry and painting ----

TEST(YListBoxTest, CellsAndHitsFollowColumnsRowsAndScrolling) {
  YListWindow w(7);
  w.Cells(3, 100, 20, 0);
  const YRect& content = w.list->GetChildArea();
  const YPoint o{content.left, content.top};
  // Row 4 in three columns is column 1 of grid row 1, so its cell starts at 100, 20. The right and
  // bottom edges belong to the cell, hence 199 and 39.
  EXPECT_EQ(w.list->GetItemRect(4), (YRect{o.x + 100, o.y + 20, o.x + 199, o.y + 39}));
  EXPECT_EQ(w.list->GetItemRect(7), YRect{});
  EXPECT_EQ(w.list->GetItemRect(-1), YRect{});
  const struct Case {
    YPoint point;
    int32_t position, index;
  } hits[] = {
      {{5, 5}, 0, 0},     {{150, 25}, 0, 4},  {{1000, 5}, 0, 2},  // right of the last column: its row
      {{5, 45}, 0, 6},    {{150, 45}, 0, -1}, {{5, 65}, 0, -1},   // below the last row
      {{150, 15}, 15, 4}, {{-30, 5}, 0, 0},
  };
  // Points beside the columns count for the nearest column: x = -30 for the first, 1000 for the
  // last. With a scroll of 15, y = 15 is pixel 30 of the content, so grid row 1 and row 4. At 150,
  // 45 the cell would be row 7, which does not exist.
  for (const Case& c : hits) {
    w.list->GetScrollBar().StoreFields(0, 100000, c.position, 1000);
    EXPECT_EQ(w.list->ItemAtPoint({o.x + c.point.x, o.y + c.point.y}), c.index) << c.point.x << "," << c.point.y;
  }
  w.list->GetScrollBar().StoreFields(0, 100000, 0, 1000);
  w.list->SetCheckBoxSize(8);
  w.list->SetCheckBoxMargin(4);
  // The box stands one margin in from the cell's left edge, 100 + 4, and in the middle of its
  // height: 20 + (20 - 8) / 2 = 26. Being 8 wide, it ends at 111 and 33.
  EXPECT_EQ(w.list->GetCheckBoxRect(4), (YRect{o.x + 104, o.y + 26, o.x + 111, o.y + 33}));
  // Finding the column divides by its width, so a width of 0 must be answered before that, with no
  // row.
  w.list->SetColumnWidth(0);
  EXPECT_EQ(w.list->ItemAtPoint({o.x + 5, o.y + 5}), -1);

  // A list far longer than the 32-bit range of pixels clamps its cells.
  w.Cells(1, 100, 1000000, 0);
  auto* store = static_cast<YListItemStore*>(w.list->GetSource());
  for (int32_t i = 0; i < 3000; ++i) store->Add(new YPlainListItem());
  // The true top would be 2999 * 1000000, above the largest 32-bit value of 2147483647; without
  // the clamp it could turn negative.
  EXPECT_EQ(w.list->GetItemRect(2999).top, INT32_MAX);
}

TEST(YListBoxTest, PaintingStartsAtTheFirstVisibleGridRowUnderAClipOfItsOwn) {
  YListWindow w(40, {200, 100});
  for (int32_t i = 0; i < 40; ++i) w.Row(i).paintsItself = true;
  w.list->UpdateItems();
  const int32_t height = w.list->GetItemHeight();
  // Row 0 must be higher than the scroll of 15, or it would be out of sight and not painted.
  ASSERT_GT(height, 15);
  w.list->GetScrollBar().SetPosition(15, true);  // the scroll repaints the rows
  // Drops what earlier ticks recorded, so the counts below belong to the one tick that follows.
  for (int32_t i = 0; i < 40; ++i) w.Row(i).painted.clear();
  w.window.Tick();
  const YRect& content = w.list->GetChildArea();
  ASSERT_EQ(w.Row(0).painted.size(), 1u);
  EXPECT_EQ(w.Row(0).painted[0].rectangle.top, content.top - 15);
  // The row is placed 15 pixels above the content but clipped at its top edge, so the hidden part
  // does not paint over the list's frame.
  EXPECT_EQ(w.Row(0).painted[0].clip.top, content.top);
  // The last visible pixel is 15 + height of the content - 1. With a content of 96 and rows of 20
  // that is 110, which lies in row 5; the row after it must not be painted.
  const int32_t lastShown = (15 + static_cast<int32_t>(content.Height()) - 1) / height;
  EXPECT_EQ(w.Row(lastShown).painted.size(), 1u);
  EXPECT_TRUE(w.Row(lastShown + 1).painted.empty());
}

TEST(YListBoxTest, RowsPaintTheirBackgroundUnlessTheyGiveTransparentColours) {
  YListWindow w(3, {200, 100});
  w.list->UpdateItems();
  w.Row(1).transparentColours = true;
  const YRect first = w.list->GetItemRect(0);
  const YRect second = w.list->GetItemRect(1);
  w.list->Select(1, false);
  w.window.Tick();
  // Taken near the right end, away from the short caption. The row is selected and would be
  // filled, so the face colour shows that the transparent colours were followed.
  EXPECT_EQ(w.window.Pixel(second.right - 3, (second.top + second.bottom) / 2), YKitStyle::kColorFace);
  w.Row(1).transparentColours = false;
  // The probe's field is unknown to the list, so the repaint has to be asked for.
  w.list->InvalidateSelf();
  w.window.Tick();
  EXPECT_EQ(w.window.Pixel(second.right - 3, (second.top + second.bottom) / 2), 0xFF3060C0u);  // selected
  EXPECT_EQ(w.window.Pixel(first.right - 3, (first.top + first.bottom) / 2), YKitStyle::kColorFace);

  w.window.Style().SetMetric(YListBox::kMetricListBoxItemCheckBoxSize, 8);
  w.list->SetItemChecks(true);
  w.list->UpdateItems();
  w.window.Tick();
  YStyleCursor* cursor = nullptr;
  const YRect box = w.list->GetCheckBoxRect(0);
  // The cursor over a check box depends on its row: 4 while the row is enabled, 5 when it is
  // disabled. Beside the box the list asks for no special cursor, 0.
  EXPECT_EQ(w.list->GetCursorKind({box.left, box.top}, cursor), 4);
  w.Row(0).SetEnabled(false);
  EXPECT_EQ(w.list->GetCursorKind({box.left, box.top}, cursor), 5);
  EXPECT_EQ(w.list->GetCursorKind({box.right + 20, box.top}, cursor), 0);
}

TEST(YListBoxTest, RowsOfNoHeightPaintNothingAndPageByOneRow) {
  YListWindow w(5, {200, 100});
  // The row height can come from this metric or from the rows' own measuring, so both must give 0
  // for the list to end up without a height.
  w.window.Style().SetMetric(YListBox::kMetricDefaultListBoxItemHeight, 0);
  for (int32_t i = 0; i < 5; ++i) w.Row(i).measuresNothing = w.Row(i).paintsItself = true;
  w.list->UpdateItems();
  ASSERT_EQ(w.list->GetItemHeight(), 0);
  for (int32_t i = 0; i < 5; ++i) w.Row(i).painted.clear();
  w.list->InvalidateSelf();
  w.window.Tick();
  for (int32_t i = 0; i < 5; ++i) EXPECT_TRUE(w.Row(i).painted.empty());
  w.list->SetFocus();
  // Keys 34 and 33 are Page Down and Page Up. The rows in a page cannot be found by dividing by a
  // height of 0, so a page counts as one row.
  w.window.Key(34);
  EXPECT_EQ(w.list->GetSelectedIndex(), 1);
  w.window.Key(33);
  EXPECT_EQ(w.list->GetSelectedIndex(), 0);
  // Without a row height no point can belong to a row.
  EXPECT_EQ(w.list->ItemAtPoint({5, 5}), -1);
}

// ---- input ----

TEST(YListBoxTest, ShiftAndCtrlClicksBuildTheMultipleSelection) {
  YListWindow w(6, {200, 200}, YListBox::kMultiSelect);
  w.list->UpdateItems();
  w.Click(2);
  EXPECT_EQ(w.Selected(), (std::vector<int32_t>{2}));
  // Shift selects from the anchor to the clicked row and leaves the anchor where it was, at 2. The
  // next Shift click on 0 therefore gives 0 to 2 and drops 3 to 5.
  w.Click(5, kListShift);
  EXPECT_EQ(w.Selected(), (std::vector<int32_t>{2, 3, 4, 5}));
  EXPECT_EQ(w.list->GetSelectedIndex(), 5);
  EXPECT_EQ(w.list->GetAnchor(), 2);
  w.Click(0, kListShift);
  EXPECT_EQ(w.Selected(), (std::vector<int32_t>{0, 1, 2}));

  w.Click(1, kListCtrl);  // selected: deselected, and current
  EXPECT_EQ(w.Selected(), (std::vector<int32_t>{0, 2}));
  EXPECT_EQ(w.list->GetSelectedIndex(), 1);

  w.list->SelectAll(true, false);
  w.Click(1);  // the current row with every row selected
  EXPECT_TRUE(w.Selected().empty());
}

TEST(YListBoxTest, AClickMakesTheRowCurrentAndPostsTheChange) {
  YListWindow single(4);
  single.list->UpdateItems();
  YListEventLog log(*single.list);
  single.Click(3);
  EXPECT_EQ(single.list->GetSelectedIndex(), 3);
  // The row is current as soon as the click returns, while listeners hear of it at the next tick.
  EXPECT_EQ(log.changedLater, 0);
  single.window.Tick();
  EXPECT_EQ(log.changedLater, 1);
}

TEST(YListBoxTest, DraggingMovesTheSelectedBlockAndTellsTheMovesAtOnce) {
  YListWindow w(6, {200, 200}, YListBox::kMultiSelect | YListBox::kItemsMovable);
  w.list->UpdateItems();
  // Keeps the rows themselves, because their numbers change with the move.
  YListItem* one = &w.Row(1);
  YListItem* three = &w.Row(3);
  w.Click(3);
  w.Click(1, kListCtrl);
  ASSERT_EQ(w.Selected(), (std::vector<int32_t>{1, 3}));
  // Attached after the two clicks that build the selection, so that their changes are not counted.
  YListEventLog log(*w.list);
  const YPoint from = w.At(1);
  const YPoint to = w.At(5);
  YControlTestWindow::Advance(1000);
  w.window.Press(from.x, from.y);
  w.window.Move(to.x, to.y);
  // The move is told from inside the mouse event, so a listener can follow the drag step by step;
  // the end of the drag goes through the queue.
  EXPECT_EQ(log.movedNow, 1);
  EXPECT_EQ(log.lastMove, (std::pair<int32_t, int32_t>{1, 5}));
  w.window.Release(to.x, to.y);
  EXPECT_TRUE(log.finished.empty());  // posted
  w.window.Tick();
  EXPECT_EQ(log.finished, (std::vector<std::pair<int32_t, int32_t>>{{1, 5}}));
  EXPECT_GE(log.changedLater, 1);
  // The selected rows were apart and now stand next to each other in their old order, at 4 and 5.
  // The current index is the target row of the drag, 5.
  EXPECT_EQ(w.list->GetSource()->IndexOf(*one), 4);
  EXPECT_EQ(w.list->GetSource()->IndexOf(*three), 5);
  EXPECT_EQ(w.list->GetSelectedIndex(), 5);
}

TEST(YListBoxTest, ADoubleClickThenADragMovesNothing) {
  YListWindow single(4, {200, 200}, YListBox::kItemsMovable);
  single.list->UpdateItems();
  YListItem* first = &single.Row(0);
  const YPoint a = single.At(0);
  const YPoint b = single.At(2);
  // Separates the first press from earlier input. No time passes between the two presses below,
  // which is what makes the second a double click.
  YControlTestWindow::Advance(1000);
  single.window.Press(a.x, a.y);
  single.window.Release(a.x, a.y);
  single.window.Press(a.x, a.y);  // a double click's press ...
  single.window.Move(b.x, b.y);
  single.window.Release(b.x, b.y);
  EXPECT_EQ(single.list->GetSource()->IndexOf(*first), 0);  // ... drags nothing
}

// Rows of their own heights: a grid row as high as its tallest cell, cells stacked without gaps,
// the row under a point found in its band, pages of whole rows and the scroll range their sum.
TEST(YListBoxTest, RowsOfTheirOwnHeightsStackPageAndScroll) {
  YListWindow w(5, {200, 100});
  w.list->SetItemHeights({10, 30, 10, 10, 30});
  w.list->UpdateItems();
  w.Cells(1, 180, 10, 0);
  const int32_t top = w.list->GetChildArea().top;
  // Each top is the sum of the heights before it: 10, 10 + 30, then 10 more twice. The 10 given to
  // Cells does not matter while rows have their own heights.
  const int32_t tops[] = {0, 10, 40, 50, 60};
  for (int32_t i = 0; i < 5; ++i) {
    const YRect cell = w.list->GetItemRect(i);
    EXPECT_EQ(cell.top, top + tops[i]) << i;
    // The bottom edge is the last pixel of its own row, so asking there catches a hit test that is
    // off by one.
    EXPECT_EQ(w.list->ItemAtPoint({5, cell.bottom}), i) << i;
  }
  EXPECT_EQ(w.list->ItemAtPoint({5, top + 90}), -1);

  // Pages of 40 pixels: the whole rows that fit from the current one on.
  w.list->GetScrollBar().StoreFields(0, 89, 0, 40);
  w.list->SetFocus();
  // Page Down from 0 passes 10 + 30 = 40 and lands on 2; from 2 it passes 10 + 10, as another 30
  // would not fit, and lands on 4. Page Up sums the rows above in the same way: from 4 back to 2,
  // from 2 back to 0, and there it stays.
  const struct Step {
    int32_t key, current;
  } steps[] = {{34, 2}, {34, 4}, {33, 2}, {33, 0}, {33, 0}};
  for (const Step& s : steps) {
    w.window.Key(s.key);
    EXPECT_EQ(w.list->GetSelectedIndex(), s.current) << s.key;
  }
  w.list->ScrollToItem(4);
  EXPECT_GE(w.list->GetItemRect(4).top, top);
  EXPECT_LT(w.list->GetItemRect(4).top, top + 40);

  // Two columns: the grid rows are 30 (rows 0 and 1) and 10 high (rows 2 and 3) and 30 (row 4).
  w.Cells(2, 90, 10, 0);
  EXPECT_EQ(w.list->GetItemRect(2).top, top + 30);
  // Row 0 asks for 10 pixels but shares its grid row with a cell of 30, so its own cell is 30 high
  // as well.
  EXPECT_EQ(w.list->GetItemRect(0).bottom, top + 29);
  EXPECT_EQ(w.list->ItemAtPoint({95, top + 35}), 3);
  EXPECT_EQ(w.list->GetItemRect(4).top, top + 40);
  w.list->UpdateItems();
  // The grid rows add up to 30 + 10 + 30 = 70 pixels, so the last one is 69.
  EXPECT_EQ(w.list->GetScrollBar().GetMaximum(), 69);
}

TEST(YListBoxTest, KeysMoveByRowsColumnsAndPagesAndTheWheelScrolls) {
  YListWindow w(40, {200, 100});
  w.list->UpdateItems();
  w.Cells(2, 90, 20, 0);
  w.list->GetScrollBar().StoreFields(0, 399, 0, 100);
  w.list->SetFocus();
  // A page of 100 holds five grid rows of two cells, so Page Down goes from 0 to 10. Down and Up
  // (40, 38) move by a grid row, which is two rows; Right and Left (39, 37) by one; End and Home
  // (35, 36) to the last and the first row.
  const struct Step {
    int32_t key, current;
  } steps[] = {{34, 10}, {40, 12}, {39, 13}, {37, 12}, {38, 10}, {33, 0}, {35, 39}, {36, 0}};
  for (const Step& s : steps) {
    w.window.Key(s.key);
    EXPECT_EQ(w.list->GetSelectedIndex(), s.current) << s.key;
  }

  w.list->SetColumnCount(1);
  w.list->Select(5, false);
  YInputEvent key;
  key.kind = YInputEvent::kKeyDown;
  key.control = w.list;
  // With one column there is nothing to the left or right: the list still reports the key as
  // handled, but the row stays.
  for (const int32_t code : {37, 39}) {
    key.keyCode = code;
    EXPECT_EQ(w.list->HandleEvent(key), 1);
    EXPECT_EQ(w.list->GetSelectedIndex(), 5);
  }
  // Enter is reported as unhandled as long as it would have no effect here. With a listener
  // attached the same key is handled, and its event is posted for the next tick.
  key.keyCode = 13;  // no check box, nobody listening to the activation
  EXPECT_EQ(w.list->HandleEvent(key), 0);
  struct Listener : YEventReceiver {
    ~Listener() override { DisconnectAll(); }
    void OnActivated(const YControlArgs&) { ++count; }
    int32_t count = 0;
  } listener;
  w.list->Activated.AddCallback(&listener, &Listener::OnActivated);
  EXPECT_EQ(w.list->HandleEvent(key), 1);
  EXPECT_EQ(listener.count, 0);
  w.window.Tick();
  EXPECT_EQ(listener.count, 1);

  // Replaces the scroll range stored by hand above with the one of the real rows, so the wheel has
  // a true distance to scroll.
  w.list->UpdateItems();
  w.window.Move(50, 50);
  const int32_t before = w.list->GetScrollBar().GetScrollPosition();
  // A turn of -120 is one notch downwards. With Ctrl held the list must not scroll, so the
  // position has to stay the same.
  w.window.Wheel(-120, kListCtrl);
  EXPECT_EQ(w.list->GetScrollBar().GetScrollPosition(), before);
  w.window.Wheel(-120);
  EXPECT_GT(w.list->GetScrollBar().GetScrollPosition(), before);
}

TEST(YListBoxTest, HelpNamesTheListAndItsGestures) {
  for (const uint8_t flags : {uint8_t{0}, uint8_t{YListBox::kMultiSelect | YListBox::kItemsMovable}}) {
    YListWindow w(2, {100, 100}, flags);
    YXMLItem help(YString("help"));
    w.list->GetHelp(help);
    EXPECT_EQ(help.GetAttributeText(YHashedName(YString("controlname")), YString()).ToUTF8(),
              flags == 0 ? "Listbox" : "Multi-selection listbox");
    // Multiple selection and movable rows together add three entries to the five of the plain
    // list; the first entry is the same for both.
    EXPECT_EQ(help.GetSubitemCount(), flags == 0 ? 5 : 8);
    EXPECT_EQ(help.GetFirstSubitem()->GetValue().ToString().ToUTF8(),
              "<control>Left mouse button</control> selects an item. If you click on a check-box, the item will be "
              "checked/unchecked.");
  }
}

// ---- description ----

TEST(YListBoxTest, ADescriptionListsItsRowsAndChoosesTheCurrentOne) {
  // The three rows are numbered from 0, so 3 is just past the end. A number outside the list makes
  // row 0 current rather than none.
  const struct Case {
    const char* selected;
    int32_t current;
  } cases[] = {{"1", 1}, {"3", 0}, {"-1", 0}};
  for (const Case& c : cases) {
    YControlTestWindow window({100, 100});
    YXMLItem element(YString("listbox"));
    element.SetAttribute(YHashedName(YString("selected")), YVariant(YString(c.selected)));
    element.SetAttribute(YHashedName(YString("checkboxes")), YVariant(int32_t{3}));
    for (const char* text : {"One", "Two", "Three"}) {
      YXMLItem& item = element.AppendSubitem(YString("item"));
      item.SetAttribute(YHashedName(YString("text")), YVariant(YString(text)));
    }
    // A single row may go without its check box although the list shows them for the others.
    element.GetFirstSubitem()->SetAttribute(YHashedName(YString("hascheckbox")), YVariant(int32_t{0}));
    element.GetLastSubitem()->SetAttribute(YHashedName(YString("check")), YVariant(int32_t{2}));
    // The registry finds the control type by the element and builds the list under the root, so
    // the test gets hold of it through the root's children.
    GetControlTypeRegistry().Find(element)->Create(window.Root(), element, true);
    ASSERT_EQ(window.Root().GetChildren().size(), 1u);
    auto* list = dynamic_cast<YListBox*>(window.Root().GetChildren()[0]);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetCount(), 3);
    EXPECT_EQ(list->GetSelectedIndex(), c.current) << c.selected;
    EXPECT_TRUE(list->HasItemChecks());
    // The rows were made from the description and nobody else holds them, so the list itself must
    // own its source.
    EXPECT_NE(list->GetBoxFlags() & YListBox::kOwnsSource, 0);
    EXPECT_FALSE(list->GetItem(0)->HasCheckBox());
    EXPECT_TRUE(list->GetItem(1)->HasCheckBox());
    EXPECT_EQ(list->GetItemState(2) & YListItem::kCheckMask, 2u);
    EXPECT_EQ(list->GetItem(1)->GetCaption(*list, 0).GetText().ToUTF8(), "Two");
  }
}

// The minimum height is the rows asked for times the row height; a negative count from a
// description asks for no rows, never for a negative height.
TEST(YListBoxTest, TheMinimumHeightCountsTheVisibleRowsAndNeverGoesBelowZero) {
  // A negative count becomes 0 when it is read, before it is multiplied by the row height; for
  // INT_MIN that product would not fit 32 bits.
  const struct Case {
    int32_t rows;
    int32_t kept;
  } cases[] = {{3, 3}, {0, 0}, {-3, 0}, {INT_MIN, 0}};
  for (const Case& c : cases) {
    YListWindow w(4);
    YXMLItem element(YString("listbox"));
    element.SetAttribute(YHashedName(YString("minvisiblerows")), YVariant(c.rows));
    w.list->ReadProperties(element);
    EXPECT_EQ(w.list->GetMinimumVisibleRows(), c.kept) << c.rows;
    YSize minimum, preferred;
    w.list->GetMinimumContentSize(minimum, preferred);
    // With a row height of 0 the product below would be 0 for whatever count was kept, and the
    // check would prove nothing.
    ASSERT_GT(w.list->GetItemHeight(), 0);
    EXPECT_EQ(minimum.height, c.kept * w.list->GetItemHeight()) << c.rows;
    EXPECT_EQ(preferred.height, minimum.height) << c.rows;
  }
}

}  // namespace
