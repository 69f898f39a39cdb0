// The preset list's row: its text, its two objects and the order its destructor lets go of them.
#include "gui/controls/menus/YPresetListEntry.h"

#include <gtest/gtest.h>

#include <string>

#include "gui/controls/YReleaseProbe.h"

namespace {

using gui_test::CountedText;
using gui_test::TextHolders;
using gui_test::YLoggedObject;
using gui_test::YReleaseLog;

// Each logged object takes a snapshot of the row's text and caption holders as it goes, so a
// change to the teardown order shows up as a different log.
TEST(YPresetListEntryTest, ReleasesTextThenSecondAndFirstObjectThenCaption) {
  YReleaseLog log;
  const YString text = CountedText("Warm Pad");
  const YCaptionRef caption(YString("Warm Pad"), 24);
  auto* entry = new YPresetListEntry(caption, text);
  EXPECT_EQ(entry->GetText().ToUTF8(), text.ToUTF8());
  // One use is the local caption, the other is the row's own reference.
  EXPECT_EQ(caption.UseCount(), 2);
  // What each object sees of its row when it goes.
  const auto look = [&](const char* name) {
    return [&log, &text, &caption, name] {
      // The minus one takes out the test's own copy, so the number left is what the row still
      // holds: text 0 means already let go, caption 1 means still held.
      log.push_back(std::string(name) + ": text " + std::to_string(TextHolders(text) - 1) + ", caption " +
                    std::to_string(caption.UseCount() - 1));
    };
  };
  entry->SetObject(0, new YLoggedObject(log, "first", look("first")), YObjectKind::Owned);
  entry->SetObject(1, new YLoggedObject(log, "second", look("second")), YObjectKind::Owned);
  delete entry;
  EXPECT_EQ(log, (YReleaseLog{"second: text 0, caption 1", "second", "first: text 0, caption 1", "first"}));
  EXPECT_EQ(caption.UseCount(), 1);
}

TEST(YPresetListEntryTest, KeepsBorrowedObjectsAndIgnoresOtherIndices) {
  YReleaseLog log;
  YLoggedObject borrowed(log, "borrowed");
  YLoggedObject stray(log, "stray");
  {
    YPresetListEntry entry(YCaptionRef(), YString("Bass"));
    entry.SetObject(1, &borrowed, YObjectKind::Borrowed);
    // Index 2 is outside the row's two places. The object lives on the stack and is offered as
    // Owned, so a row that accepted it would end up deleting a stack object.
    entry.SetObject(2, &stray, YObjectKind::Owned);
    entry.SetObject(0, new YLoggedObject(log, "replaced"), YObjectKind::Owned);
    entry.SetObject(0, nullptr, YObjectKind::Borrowed);
    EXPECT_EQ(entry.GetObject(1), &borrowed);
    EXPECT_EQ(entry.GetObject(2), nullptr);
    EXPECT_EQ(entry.GetObjectKind(0), YObjectKind::Borrowed);
  }
  // Read while both stack objects are still alive, so an entry from either would mean the row had
  // released it.
  EXPECT_EQ(log, (YReleaseLog{"replaced"}));
}

}  // namespace
