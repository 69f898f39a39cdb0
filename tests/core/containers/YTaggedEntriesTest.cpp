/*
 * Checks a fixed-size table of tagged entries: who deletes an entry's object on release, how a
 * plain number is kept, and what the searches by tag and for a free slot return.
 * CountedTaggedObject adds one to a local counter when it dies, and Peeker searches the table from
 * inside its own destructor. The counters and flags are declared before the tables and objects
 * that write to them, so they are still alive when the last destructor runs.
 */
#include "core/containers/YTaggedEntries.h"

#include <gtest/gtest.h>

namespace {

struct CountedTaggedObject : YTaggedObject {
  explicit CountedTaggedObject(int* deaths) : deaths_(deaths) {}
  ~CountedTaggedObject() override { ++*deaths_; }
  int* deaths_;
};

// An object whose destructor looks back at the table it hangs on.
struct Peeker : YTaggedObject {
  Peeker(YTaggedEntries<4>* table, int32_t tag, bool* sawFree) : table_(table), tag_(tag), sawFree_(sawFree) {}
  // Find has to miss here, so Release must mark the entry free before it deletes the object. With
  // the opposite order the tag would still be found and the flag would stay false.
  ~Peeker() override { *sawFree_ = table_->Find(tag_) < 0; }
  YTaggedEntries<4>* table_;
  int32_t tag_;
  bool* sawFree_;
};

TEST(YTaggedEntriesTest, OwnedObjectsDieOnceAndBorrowedOnesLive) {
  int deaths = 0;
  // Lives on the stack, so deleting it through the table would be an error; its own destructor
  // raises the counter only after the last check.
  CountedTaggedObject borrowed(&deaths);
  {
    YTaggedEntries<8> entries;
    entries.Set(2, YTag("ownd"), new CountedTaggedObject(&deaths), YObjectKind::Owned);
    entries.Set(5, YTag("borr"), &borrowed, YObjectKind::Borrowed);
    EXPECT_EQ(entries.Find(YTag("ownd")), 2);
    entries.ReleaseAll();
    EXPECT_EQ(deaths, 1);
    EXPECT_TRUE(entries[2].IsFree());
    EXPECT_EQ(entries[2].object, nullptr);
    EXPECT_EQ(entries[2].kind, YObjectKind::Borrowed);
  }  // the destructor releases again: nothing left to delete
  EXPECT_EQ(deaths, 1);
}

// A value lives in the entry itself: releasing it deletes nothing and forgets the number.
TEST(YTaggedEntriesTest, AValueIsKeptInTheEntryAndForgottenOnRelease) {
  int deaths = 0;
  YTaggedEntries<8> entries;
  entries.SetValue(3, YTag("Scri"), -5);
  entries.Set(4, YTag("ownd"), new CountedTaggedObject(&deaths), YObjectKind::Owned);
  ASSERT_EQ(entries.Find(YTag("Scri")), 3);
  EXPECT_EQ(entries[3].kind, YObjectKind::Value);
  EXPECT_EQ(entries[3].value, -5);
  EXPECT_EQ(entries[3].object, nullptr);
  entries.ReleaseAll();
  EXPECT_EQ(deaths, 1);
  EXPECT_TRUE(entries[3].IsFree());
  EXPECT_EQ(entries[3].value, 0);
  EXPECT_EQ(entries[3].kind, YObjectKind::Borrowed);
}

TEST(YTaggedEntriesTest, FindFreeWrapsAroundFromItsStart) {
  YTaggedEntries<16> entries;
  // Entries 5 to 15 become occupied although their object is null: the tag takes the slot, not the
  // pointer. A search from 5 therefore runs past 15 and wraps to 0.
  for (int32_t i = 5; i < 16; ++i) entries.Set(i, YTag("full"), nullptr, YObjectKind::Borrowed);
  EXPECT_EQ(entries.FindFree(5), 0);
  EXPECT_EQ(entries.FindFree(), 0);
  for (int32_t i = 0; i < 5; ++i) entries.Set(i, YTag("full"), nullptr, YObjectKind::Borrowed);
  EXPECT_EQ(entries.FindFree(5), -1);
  EXPECT_EQ(entries.Find(YTag("none")), -1);
}

TEST(YTaggedEntriesTest, AnOwnedObjectsDestructorSeesItsEntryFree) {
  bool sawFree = false;
  YTaggedEntries<4> entries;
  entries.Set(1, YTag("peek"), new Peeker(&entries, YTag("peek"), &sawFree), YObjectKind::Owned);
  entries[1].Release();
  EXPECT_TRUE(sawFree);
}

}  // namespace
