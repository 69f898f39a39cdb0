// Menu bar items: the caption taken over, the link on the popup that clears the item's pointer, a
// full tagged table, ownership of the popup and the user data; the bar's items and clicks.
#include "gui/controls/YMenuBarItem.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "YControlTestSupport.h"
#include "core/system/YException.h"
#include "core/threads/YDeferredCallQueue.h"
#include "gui/controls/YMenuBar.h"
#include "gui/controls/YPopupMenu.h"

namespace {

using gui_test::Caption;
using gui_test::YCountedObject;

// Takes the tagged entries at the given indexes with borrowed placeholders.
void Occupy(YPopupMenu& popup, const std::vector<int32_t>& indexes) {
  // The placeholder is static because the tables keep only a borrowed pointer to it, and the
  // popups are destroyed after this function has returned.
  static YCountedObject placeholder(nullptr);
  for (int32_t i : indexes) popup.GetTaggedEntries().Set(i, YTag("busy"), &placeholder, YObjectKind::Borrowed);
}

// Every test must leave no caption behind.
class YMenuBarItemTest : public ::testing::Test {
 protected:
  // The count is compared with its value before the test and not with zero, so captions held
  // elsewhere in the process do not disturb the check.
  void SetUp() override { live_ = YCaptionRef::LiveCaptions(); }
  void TearDown() override { EXPECT_EQ(YCaptionRef::LiveCaptions(), live_); }

 private:
  int32_t live_ = 0;
};

TEST_F(YMenuBarItemTest, ConstructionTakesTheCaptionAndSetsTheFlags) {
  struct Case {
    bool owns, second;
    uint8_t flags;
  };
  // Ownership sets bit 0 of the flags and the second argument sets bit 1, so both together give 1
  // + 2 = 3.
  for (const Case& c : {Case{false, false, 0}, Case{true, false, 1}, Case{false, true, 2}, Case{true, true, 3}}) {
    YCaptionRef caption = Caption("File");
    // This second reference makes the hand-over measurable. After the move the count is 2, watcher
    // plus item; a copy left in the caller's variable would make it 3.
    const YCaptionRef watcher = caption;
    auto* popup = new YPopupMenu;
    {
      YMenuBarItem item(std::move(caption), popup, c.owns, c.second);
      EXPECT_EQ(watcher.UseCount(), 2);  // the caller's reference went to the item
      EXPECT_EQ(item.GetCaption().Get().GetText().ToUTF8(), "File");
      EXPECT_EQ(item.GetFlags(), c.flags);
      EXPECT_EQ(item.GetPopup(), popup);
      EXPECT_EQ(item.GetState(), 0u);
      EXPECT_EQ(item.GetUserDataKind(), 1);
      EXPECT_EQ(item.GetUserData(), nullptr);
      if (!c.owns) {
        // Only a popup the item does not own may be deleted here. An owned one is deleted by the
        // item itself at the end of the block.
        delete popup;  // the item learns of it through its link
        EXPECT_EQ(item.GetPopup(), nullptr);
      }
    }
    EXPECT_EQ(watcher.UseCount(), 1);
  }
}

TEST_F(YMenuBarItemTest, TheLinkTakesTheFirstFreeEntryFromFiveWrappingAround) {
  struct Case {
    std::vector<int32_t> taken;
    int32_t expected;
  };
  // The search runs from 5 up to 15 and then goes on at 0. In the last case 5 to 15 are taken,
  // then 0, 1 and 2, so the link lands in entry 3.
  const Case cases[] = {
      {{}, 5},
      {{5, 6}, 7},
      {{5, 6, 7, 8, 9, 10, 11, 12, 13, 14}, 15},
      {{5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, 0},
      {{0, 1, 2, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, 3},
  };
  for (const Case& c : cases) {
    YPopupMenu popup;
    Occupy(popup, c.taken);
    // The item is declared after the popup and so is destroyed first, while the table that holds
    // its link still exists.
    YMenuBarItem item(Caption("Edit"), &popup, false, true);
    const YTaggedEntry& entry = popup.GetTaggedEntries()[c.expected];
    EXPECT_EQ(entry.tag, YMenuBarItem::kLinkTag) << c.expected;
    // The table owns the link, so the link goes with the popup; that is how an item hears that a
    // popup it does not own is gone.
    EXPECT_EQ(entry.kind, YObjectKind::Owned);
    EXPECT_EQ(popup.GetTaggedEntries().Find(YMenuBarItem::kLinkTag), c.expected);
  }
}

TEST_F(YMenuBarItemTest, APopupWithoutAFreeEntryIsRefusedAndNothingIsLost) {
  YPopupMenu popup;
  std::vector<int32_t> all;
  for (int32_t i = 0; i < 16; ++i) all.push_back(i);
  Occupy(popup, all);
  YCaptionRef caption = Caption("View");
  const YCaptionRef watcher = caption;
  try {
    // The popup is on the stack although ownership is passed as true, so a constructor that fails
    // must not delete it.
    YMenuBarItem item(std::move(caption), &popup, true, true);
    ADD_FAILURE() << "no exception";
  } catch (const YException& e) {
    EXPECT_EQ(e.GetMessage().ToUTF8(), "The popup menu has no free tagged entry for the menu item's link.");
    EXPECT_EQ(e.GetCode(), kErrorGeneral);
  }
  EXPECT_EQ(watcher.UseCount(), 1);  // the item released the caption it took
  for (int32_t i = 0; i < 16; ++i) EXPECT_EQ(popup.GetTaggedEntries()[i].tag, YTag("busy")) << i;
}

TEST_F(YMenuBarItemTest, AnOwnedPopupDiesWithTheItemAnOtherOneOutlivesIt) {
  int destroyed = 0;
  auto* owned = new YPopupMenu;
  // The counted object belongs to the popup's table, so its destruction shows that the popup
  // itself was deleted.
  owned->GetTaggedEntries().Set(0, YTag("mark"), new YCountedObject(&destroyed), YObjectKind::Owned);
  delete new YMenuBarItem(Caption("Owned"), owned, true, false);
  EXPECT_EQ(destroyed, 1);

  YPopupMenu shared;
  Occupy(shared, {3});
  {
    // Two items may share a popup as long as neither owns it: the first link takes entry 5 and the
    // second entry 6.
    YMenuBarItem first(Caption("First"), &shared, false, false);
    YMenuBarItem second(Caption("Second"), &shared, false, false);
    EXPECT_EQ(shared.GetTaggedEntries()[5].tag, YMenuBarItem::kLinkTag);
    EXPECT_EQ(shared.GetTaggedEntries()[6].tag, YMenuBarItem::kLinkTag);
  }
  // Both links were taken back; the other entries are as they were.
  for (int32_t i = 0; i < 16; ++i) EXPECT_EQ(shared.GetTaggedEntries()[i].IsFree(), i != 3) << i;
}

TEST_F(YMenuBarItemTest, OwnedUserDataIsDeletedWithTheItem) {
  int destroyed = 0;
  YCountedObject borrowed(&destroyed);
  {
    YMenuBarItem item(Caption("Data"), nullptr, false, false);
    // Kind 2 hands the object over to the item, while kind 0 below only lends it.
    item.SetUserData(2, new YCountedObject(&destroyed));
    item.SetUserData(2, new YCountedObject(&destroyed));  // the first one goes now
    EXPECT_EQ(destroyed, 1);
  }
  EXPECT_EQ(destroyed, 2);
  {
    YMenuBarItem item(Caption("Data"), nullptr, false, false);
    // The object on the stack must survive the item, so the count stays at 2. Its own destruction
    // comes after the last check, while the counter still exists.
    item.SetUserData(0, &borrowed);
  }
  EXPECT_EQ(destroyed, 2);
}

class YMenuBarTest : public YMenuBarItemTest {};

class ActivationLog : public YEventReceiver {
 public:
  ~ActivationLog() override { DisconnectAll(); }
  void OnActivated(const YMenuItemActivatedArgs& args) { items.push_back(args.item); }
  std::vector<YMenuBarItem*> items;
};

TEST_F(YMenuBarTest, ItemsOwnTheirPopupsAndAClickPostsTheActivatedEvent) {
  ActivationLog log;
  int destroyed = 0;
  {
    YMenuBar bar;
    auto popup = std::make_unique<YPopupMenu>();
    YPopupMenu* popupAddress = popup.get();
    popup->GetTaggedEntries().Set(0, YTag("mark"), new YCountedObject(&destroyed), YObjectKind::Owned);
    YMenuBarItem& file = bar.AddItem(Caption("File"), std::move(popup));
    YMenuBarItem& help = bar.AddItem(Caption("Help"), nullptr);
    EXPECT_EQ(file.GetFlags(), YMenuBarItem::kOwnsPopup | YMenuBarItem::kEnabled);
    EXPECT_EQ(file.GetPopup(), popupAddress);
    EXPECT_EQ(help.GetPopup(), nullptr);
    file.activated.AddCallback(&log, &ActivationLog::OnActivated);
    help.activated.AddCallback(&log, &ActivationLog::OnActivated);
    // The clicks come in reverse order so that the log shows the order of posting. The indexes 2
    // and -1 lie outside the two items and post nothing.
    bar.ClickItem(1);
    bar.ClickItem(0);
    bar.ClickItem(2);
    bar.ClickItem(-1);
    EXPECT_TRUE(log.items.empty());  // queued, not run
    GetDeferredCallQueue().Flush();
    EXPECT_EQ(log.items, (std::vector<YMenuBarItem*>{&help, &file}));

    // A popup the bar cannot link to is refused, and destroyed with the argument.
    auto full = std::make_unique<YPopupMenu>();
    std::vector<int32_t> all;
    for (int32_t i = 0; i < 16; ++i) all.push_back(i);
    Occupy(*full, all);
    // Entry 0 is freed and filled again at once. The table stays full, so linking still fails, but
    // the popup now carries an object that counts its destruction.
    full->GetTaggedEntries()[0].Release();
    full->GetTaggedEntries().Set(0, YTag("mark"), new YCountedObject(&destroyed), YObjectKind::Owned);
    EXPECT_THROW(bar.AddItem(Caption("Full"), std::move(full)), YException);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(bar.GetItemCount(), 2);
  }
  // The second count comes from the popup of the "File" item, which went with the bar.
  EXPECT_EQ(destroyed, 2);
}

}  // namespace
