// List rows and their store: the composed state bits, moves clamped at both ends, ownership.
#include "gui/controls/lists/YListItem.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/settings/YXMLItem.h"

namespace {

// A row that says when it goes.
class YCountedRow : public YListItem {
 public:
  YCountedRow(std::vector<std::string>& gone, std::string name) : gone_(gone), name_(std::move(name)) {}
  ~YCountedRow() override { gone_.push_back(name_); }

 private:
  std::vector<std::string>& gone_;
  std::string name_;
};

TEST(YListItemTest, TheRowStateComposesCheckEnabledSelectedAndTheBox) {
  YPlainListItem row;
  EXPECT_EQ(row.GetRowState(), YListItem::kEnabled | YListItem::kHasCheckBox);
  row.SetCheck(2);
  row.SetSelected(true);
  row.SetEnabled(false);
  row.SetHasCheckBox(false);
  EXPECT_EQ(row.GetRowState(), 2u | YListItem::kSelected);
  EXPECT_EQ(row.GetEnabledState(), 0);  // the shared row state holds it

  YXMLItem element(YString("item"));
  element.SetAttribute(YHashedName(YString("check")), YVariant(int32_t{1}));
  element.SetAttribute(YHashedName(YString("hascheckbox")), YVariant(int32_t{1}));
  element.SetAttribute(YHashedName(YString("enabled")), YVariant(YString("1")));
  element.SetAttribute(YHashedName(YString("id")), YVariant(YString("bass")));
  row.ReadProperties(element);  // "selected" absent: stays
  EXPECT_EQ(row.GetRowState(), 1u | YListItem::kEnabled | YListItem::kSelected | YListItem::kHasCheckBox);
  EXPECT_EQ(row.GetId().ToUTF8(), "bass");
}

TEST(YListItemStoreTest, MovesClampBothIndexesAndOwnedRowsGoFirstToLast) {
  std::vector<std::string> gone;
  {
    YListItemStore store(true);
    std::vector<YListItem*> rows;
    for (const char* name : {"a", "b", "c", "d"}) {
      rows.push_back(new YCountedRow(gone, name));
      store.Add(rows.back());
    }
    const struct Case {
      int32_t from, to;
      std::vector<int32_t> order;  // indexes into rows, as stored after the move
    } moves[] = {
        {0, 2, {1, 2, 0, 3}}, {-5, 99, {2, 0, 3, 1}}, {1, 1, {2, 0, 3, 1}}, {3, -1, {1, 2, 0, 3}},
    };
    for (const Case& c : moves) {
      EXPECT_TRUE(store.MoveItem(c.from, c.to));
      for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(&store.GetItem(i), rows[c.order[i]]) << c.from << " " << c.to;
    }
    YPlainListItem stranger;
    EXPECT_EQ(store.IndexOf(stranger), -1);
    EXPECT_EQ(store.IndexOf(*rows[3]), 3);
  }
  EXPECT_EQ(gone, (std::vector<std::string>{"b", "c", "a", "d"}));

  YListItemStore borrowed(false);
  YCountedRow kept(gone, "kept");
  borrowed.Add(&kept);
  EXPECT_TRUE(YListItemStore(false).MoveItem(0, 1));  // no rows: nothing to move
}

TEST(YListItemStoreTest, IndexOfFindsTheFirstEqualRowOrAnswersMinusOne) {
  YPlainListItem a, b, stranger;
  YListItemStore store(false);  // borrowed rows: listing one twice frees nothing twice
  for (YListItem* row : {&a, &b, &a}) store.Add(row);
  EXPECT_EQ(store.IndexOf(a), 0);
  EXPECT_EQ(store.IndexOf(b), 1);
  EXPECT_EQ(store.IndexOf(stranger), -1);
  EXPECT_EQ(YListItemStore(false).IndexOf(a), -1);
}

}  // namespace
