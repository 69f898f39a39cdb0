/*
 * Fills a menu entry array, reads the fields back and then empties it in two ways, once keeping
 * the storage and once giving it up.
 */
#include "gui/controls/menus/YMenuEntryArray.h"

#include <gtest/gtest.h>

#include <memory>

TEST(YMenuEntryArrayTest, EntriesKeepTheirFieldsAndClearingForgetsOrDeletesThem) {
  YMenuEntryArray entries;
  entries.Add(YString("Default value"), YString("Resets."), 116, 1);
  entries.AddSeparator();
  ASSERT_EQ(entries.Count(), 2);
  EXPECT_EQ(entries[0]->text.ToUTF8(), "Default value");
  EXPECT_EQ(entries[0]->helpText.ToUTF8(), "Resets.");
  EXPECT_EQ(entries[0]->icon, 116);
  EXPECT_FALSE(entries[0]->IsSeparator());
  EXPECT_TRUE(entries[1]->IsSeparator());

  // Taken over by the caller, then only forgotten; the storage stays for the next fill.
  std::unique_ptr<const YMenuEntry> first(entries[0]), second(entries[1]);
  // Keep is essential: first and second already own the entries, and deleting them here too would
  // free them twice.
  entries.Clear(YKeep::Keep, YFreeStorage::No);
  EXPECT_EQ(entries.Count(), 0);
  EXPECT_GT(entries.Capacity(), 0);

  entries.Add(YString("Help"), YString(), 30, 4);
  entries.Free();
  EXPECT_EQ(entries.Count(), 0);
  EXPECT_EQ(entries.Capacity(), 0);
}
