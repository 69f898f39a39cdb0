// The menu row whose flags are mirrored into a byte: the mirror, its caption, the text comparisons
// and what its destructor lets go of, in order.
#include "gui/controls/menus/YBoundFlagItem.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "gui/controls/YReleaseProbe.h"
#include "gui/controls/lists/YListBox.h"

namespace {

using gui_test::CountedText;
using gui_test::TextHolders;
using gui_test::YLoggedObject;
using gui_test::YReleaseLog;

TEST(YBoundFlagItemTest, FlagsAreMirroredIntoTheBoundByte) {
  // Starts at a value that none of the cases below expects, so a byte that SetFlags left untouched
  // would fail the first case.
  uint8_t outside = 7;
  YBoundFlagItem own(YString("Own"));
  YBoundFlagItem bound(YString("Bound"), &outside);
  EXPECT_NE(own.GetBound(), nullptr);
  EXPECT_EQ(bound.GetBound(), &outside);
  EXPECT_EQ(*own.GetBound(), 0);

  // The byte tells only whether some flag is set, it is no copy of the low bits: 0x100 cut to
  // eight bits would give 0, yet 1 is expected. The second 0 repeats the flags already set.
  const struct {
    uint32_t flags;
    bool result;
    uint8_t byte;
  } cases[] = {{4, true, 1}, {0x100, true, 1}, {0, false, 0}, {0, false, 0}, {1, true, 1}};
  for (const auto& c : cases) {
    for (YBoundFlagItem* item : {&own, &bound}) {
      // Cleared before each call, so the mark checked below comes from this SetFlags, even when
      // the flags stay at 0.
      item->ClearChanged();
      EXPECT_EQ(item->SetFlags(c.flags), c.result) << c.flags;
      EXPECT_EQ(item->GetFlags(), c.flags);
      EXPECT_EQ(*item->GetBound(), c.byte) << c.flags;
      EXPECT_TRUE(item->WasChanged());
    }
  }
  EXPECT_EQ(outside, 1);
}

TEST(YBoundFlagItemTest, ShowsAndComparesItsText) {
  YBoundFlagItem item(YString("Drums"));
  YListBox list;
  const YCaptionRef caption = item.GetCaption(list, 0);
  ASSERT_FALSE(caption.IsNull());
  EXPECT_EQ(caption.GetText().ToUTF8(), "Drums");
  EXPECT_EQ(caption.Get().GetAlignment(), 24);
  // A new caption each time: the row keeps none of its own.
  EXPECT_EQ(caption.UseCount(), 1);
  EXPECT_EQ(item.GetText().ToUTF8(), "Drums");

  // The sign places the row's "Drums" against the text, ignoring case: 1 when the row sorts after
  // it. A prefix sorts first, hence 1 for "Drum" and -1 for "Drumsets".
  const struct {
    const char* text;
    int sign;
  } cases[] = {{"drums", 0}, {"DRUMS", 0}, {"Bass", 1}, {"Drumsets", -1}, {"Drum", 1}, {"", 1}, {"Fx", -1}};
  for (const auto& c : cases) {
    const int32_t result = item.CompareWithText(YString::FromUTF8(c.text));
    // Only the sign counts: a result of 5 becomes 1 - 0 = 1, one of -5 becomes 0 - 1 = -1.
    EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.text;
    const YBoundFlagItem other(YString::FromUTF8(c.text));
    const int32_t withItem = item.CompareWithItem(other);
    EXPECT_EQ((withItem > 0) - (withItem < 0), c.sign) << c.text;
  }

  YBoundFlagItem pads(YString("pads")), bass(YString("Bass")), keys(YString("KEYS")), drums(YString("drums"));
  std::vector<YMenuItem*> rows = {&pads, &bass, &keys, &drums};
  // By plain character codes "KEYS" would come before "drums"; the expected order holds only when
  // case is ignored.
  SortListItems(rows.data(), static_cast<int32_t>(rows.size()));
  EXPECT_EQ(rows, (std::vector<YMenuItem*>{&bass, &drums, &keys, &pads}));
}

TEST(YBoundFlagItemTest, ReleasesItsOwnedObjectThenItsText) {
  YReleaseLog log;
  const YString text = CountedText("Folder");
  auto* item = new YBoundFlagItem(text);
  // One holder is the local variable, the other the row.
  ASSERT_EQ(TextHolders(text), 2);
  // The callback counts the holders while the object is being released: 2 means that the row still
  // has its text then.
  item->SetObject(new YLoggedObject(log, "object", [&] { log.push_back("text holders " + std::to_string(TextHolders(text))); }),
                  YObjectKind::Owned);
  EXPECT_EQ(item->GetObjectKind(), YObjectKind::Owned);
  delete item;
  EXPECT_EQ(log, (YReleaseLog{"text holders 2", "object"}));
  EXPECT_EQ(TextHolders(text), 1);

  // A borrowed object stays its owner's; a replaced owned one goes at once.
  YReleaseLog kept;
  // Declared outside the block so that it outlives the row, and after the log that it writes to.
  YLoggedObject borrowed(kept, "borrowed");
  {
    YBoundFlagItem row(YString("Row"));
    row.SetObject(new YLoggedObject(kept, "replaced"), YObjectKind::Owned);
    row.SetObject(&borrowed, YObjectKind::Borrowed);
    EXPECT_EQ(kept, (YReleaseLog{"replaced"}));
  }
  EXPECT_EQ(kept, (YReleaseLog{"replaced"}));
}

}  // namespace
