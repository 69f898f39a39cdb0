// The list box's row geometry and its selection event.
#include "gui/controls/YListBox.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "core/threads/YEventReceiver.h"

namespace {

TEST(YListBoxTest, ItemRectsFollowRowsColumnsAndScrolling) {
  YListBox list;
  list.SetItemCount(7);
  list.SetRowHeight(20);
  list.SetColumns(3, 50);
  struct Case {
    int32_t index;
    YPoint scroll;
    YRect rect;
  };
  const Case cases[] = {
      {0, {0, 0}, {0, 0, 49, 19}},       {2, {0, 0}, {100, 0, 149, 19}},   {4, {0, 0}, {50, 20, 99, 39}},
      {6, {0, 0}, {0, 40, 49, 59}},      {4, {10, 25}, {40, -5, 89, 14}},  {-1, {0, 0}, {0, 0, -1, -1}},
      {7, {0, 0}, {0, 0, -1, -1}},       {INT32_MIN, {0, 0}, {0, 0, -1, -1}},
  };
  for (const Case& c : cases) {
    list.SetScrollOffset(c.scroll);
    EXPECT_EQ(list.GetItemRect(c.index), c.rect) << c.index;
  }
  YListBox tall;
  tall.SetItemCount(INT32_MAX);
  tall.SetRowHeight(1000);
  EXPECT_EQ(tall.GetItemRect(INT32_MAX - 1).top, INT32_MAX);  // clamped, not wrapped
}

class SelectionLog : public YEventReceiver {
 public:
  ~SelectionLog() override { DisconnectAll(); }
  void OnSelection(const YListSelectionArgs& args) { seen.push_back(args.index); }
  std::vector<int32_t> seen;
};

TEST(YListBoxTest, OnlyAChangeOfSelectionWithinTheItemsIsReported) {
  YListBox list;
  SelectionLog log;
  list.selectionChanged.AddCallback(&log, &SelectionLog::OnSelection);
  list.SetItemCount(3);
  for (int32_t index : {1, 1, 3, -2, 2, -1, -1}) list.SetSelectedIndex(index);
  EXPECT_EQ(log.seen, (std::vector<int32_t>{1, 2, -1}));
  list.SetSelectedIndex(2);
  list.SetItemCount(2);  // the selected row went away
  EXPECT_EQ(list.GetSelectedIndex(), -1);
}

}  // namespace
