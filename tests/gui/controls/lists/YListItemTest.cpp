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

// A tagged object that says when it goes.
class YCountedValue : public YTaggedObject {
 public:
  explicit YCountedValue(int32_t& gone) : gone_(gone) {}
  ~YCountedValue() override { ++gone_; }

 private:
  int32_t& gone_;
};

TEST(YListItemTest, ANewRowHasItsOwnSingleLineCaptionLeftAndCentred) {
  YPlainListItem row;
  EXPECT_TRUE(row.IsEnabled());
  EXPECT_FALSE(row.IsSelected());
  EXPECT_EQ(row.GetCheck(), 0);
  EXPECT_TRUE(row.HasCheckBox());
  const YCaptionRef& caption = row.GetOwnCaption();
  ASSERT_FALSE(caption.IsNull());
  EXPECT_EQ(caption.UseCount(), 1);
  EXPECT_EQ(caption.Get().GetAlignment(), kTextAlignVCenter | kTextAlignSingleLine);  // added to the default
  EXPECT_EQ(caption.Get().GetBoxAlignment(), 1);  // "left,center"
  EXPECT_TRUE(caption.GetText().IsEmpty());
  EXPECT_TRUE(row.GetId().IsEmpty());
  EXPECT_EQ(row.GetSecondUserValue(), nullptr);
  EXPECT_EQ(row.GetUserNumber(0), 0);
  EXPECT_EQ(row.GetUserNumber(1), 0);

  // Reading an item keeps the row's layout: the caption is still its own, in place.
  YXMLItem element(YString("item"));
  element.SetAttribute(YHashedName(YString("text")), YVariant(YString("Bass")));
  row.ReadProperties(element);
  EXPECT_EQ(row.GetOwnCaption().GetText().ToUTF8(), "Bass");
  EXPECT_EQ(row.GetOwnCaption().Get().GetAlignment() & kTextAlignSingleLine, kTextAlignSingleLine);

  // A caption handed in is shared, as it was given; both attachments own what they are told to.
  const YCaptionRef given(YString("Mid"), kTextAlignCenter);
  int32_t gone = 0;
  {
    YPlainListItem shared(given);
    EXPECT_EQ(given.UseCount(), 2);
    EXPECT_EQ(shared.GetOwnCaption().Get().GetBoxAlignment(), kCaptionBoxWhole);
    shared.SetUserValue(new YCountedValue(gone), YObjectKind::Owned);
    shared.SetSecondUserValue(new YCountedValue(gone), YObjectKind::Owned);
    shared.SetSecondUserValue(new YCountedValue(gone), YObjectKind::Owned);  // replaces: the first goes
    EXPECT_EQ(gone, 1);
  }
  EXPECT_EQ(gone, 3);
  EXPECT_EQ(given.UseCount(), 1);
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
