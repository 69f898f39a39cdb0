// Menu bar items: the caption taken over, the link on the popup that clears the item's pointer, a
// full tagged table, ownership of the popup and the user data; the bar's items and clicks.
#include "gui/controls/menus/YMenuBarItem.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "gui/controls/YControlTestSupport.h"
#include "core/system/YException.h"
#include "core/threads/YDeferredCallQueue.h"
#include "gui/controls/menus/YMenuBar.h"
#include "gui/controls/menus/YPopupMenu.h"
#include "gui/style/YStyle.h"
#include "core/image/YAlphaMask.h"
#include "core/image/YBitmap.h"
#include "core/settings/YXMLItem.h"
#include "core/streams/YMemoryStream.h"
#include <cstring>
#include "gui/drawers/software/YDrawerToYBitmap.h"
#include <string>

namespace {

using gui_test::Caption;
using gui_test::YCountedObject;

// Takes the tagged entries at the given indexes with borrowed placeholders.
void Occupy(YPopupMenu& popup, const std::vector<int32_t>& indexes) {
  // Static, so the borrowed pointer stays valid for popups that outlive this call.
  static YCountedObject placeholder(nullptr);
  // One object fills several entries, which works only because they are Borrowed: Owned entries
  // would each delete it.
  for (int32_t i : indexes) popup.GetTaggedEntries().Set(i, YTag("busy"), &placeholder, YObjectKind::Borrowed);
}

// Every test must leave no caption behind.
class YMenuBarItemTest : public ::testing::Test {
 protected:
  // The baseline is read before each test body rather than assumed to be zero, so captions held
  // elsewhere in the process do not disturb the comparison.
  void SetUp() override { live_ = YCaptionRef::LiveCaptions(); }
  // Runs after the test body has returned and its locals are gone, so a caption still counted here
  // was really left behind.
  void TearDown() override { EXPECT_EQ(YCaptionRef::LiveCaptions(), live_); }

 private:
  int32_t live_ = 0;
};

TEST_F(YMenuBarItemTest, ConstructionTakesTheCaptionAndSetsTheFlags) {
  struct Case {
    bool owns, second;
    uint8_t flags;
  };
  // The flag values follow from the two booleans: owns contributes 1 and second contributes 2, so
  // {true, true} gives 3.
  for (const Case& c : {Case{false, false, 0}, Case{true, false, 1}, Case{false, true, 2}, Case{true, true, 3}}) {
    YCaptionRef caption = Caption("File");
    // A second reference to the same caption, so the count can still be read once caption has been
    // moved from. A copy into the item instead of a move would show 3 below, not 2.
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
      // Only the non-owning cases may delete the popup here. In the owning ones the item's
      // destructor does it, and a second delete would free it twice.
      if (!c.owns) {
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
  // The search runs upward from 5 to 15, then from 0. With 5 to 15 taken it lands on 0; with 0, 1
  // and 2 taken too it lands on 3, although 4 is also free.
  const Case cases[] = {
      {{}, 5},
      {{5, 6}, 7},
      {{5, 6, 7, 8, 9, 10, 11, 12, 13, 14}, 15},
      {{5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, 0},
      {{0, 1, 2, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, 3},
  };
  for (const Case& c : cases) {
    // Declared before the item, so the item goes first and takes its link back from a popup that
    // still exists.
    YPopupMenu popup;
    Occupy(popup, c.taken);
    YMenuBarItem item(Caption("Edit"), &popup, false, true);
    const YTaggedEntry& entry = popup.GetTaggedEntries()[c.expected];
    EXPECT_EQ(entry.tag, YMenuBarItem::kLinkTag) << c.expected;
    // An Owned entry is deleted with the popup's table, and the link's end is what tells the item
    // that its popup is gone.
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
    // Ownership is requested although the popup lives on the stack. That works only because the
    // constructor throws without deleting the popup, which would otherwise be destroyed twice.
    YMenuBarItem item(std::move(caption), &popup, true, true);
    ADD_FAILURE() << "no exception";
  } catch (const YException& e) {
    EXPECT_EQ(e.GetMessage().ToUTF8(), "The popup menu has no free tagged entry for the menu item's link.");
    EXPECT_EQ(e.GetCode(), kErrorGeneral);
  }
  EXPECT_EQ(watcher.UseCount(), 1);  // the item released the caption it took
  // The refused link must not have displaced an entry, so all 16 still carry their tag.
  for (int32_t i = 0; i < 16; ++i) EXPECT_EQ(popup.GetTaggedEntries()[i].tag, YTag("busy")) << i;
}

TEST_F(YMenuBarItemTest, AnOwnedPopupDiesWithTheItemAnOtherOneOutlivesIt) {
  int destroyed = 0;
  auto* owned = new YPopupMenu;
  // The counted object serves as a death probe: the popup's table owns it, so the counter rises
  // exactly when the popup is destroyed.
  owned->GetTaggedEntries().Set(0, YTag("mark"), new YCountedObject(&destroyed), YObjectKind::Owned);
  delete new YMenuBarItem(Caption("Owned"), owned, true, false);
  EXPECT_EQ(destroyed, 1);

  YPopupMenu shared;
  // Entry 3 lies outside the links' first choices and acts as a control: taking the links back
  // must leave it occupied.
  Occupy(shared, {3});
  {
    // Two items can share a popup because each puts its own link there, the first in entry 5 and
    // the second in 6.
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
    // Kind 2 hands the object over to the item, while kind 0 further down leaves it with the
    // caller.
    item.SetUserData(2, new YCountedObject(&destroyed));
    item.SetUserData(2, new YCountedObject(&destroyed));  // the first one goes now
    EXPECT_EQ(destroyed, 1);
  }
  EXPECT_EQ(destroyed, 2);
  {
    YMenuBarItem item(Caption("Data"), nullptr, false, false);
    // The borrowed object lives on the stack, so the count must stay at 2 when the item goes.
    item.SetUserData(0, &borrowed);
  }
  EXPECT_EQ(destroyed, 2);
}


class ActivationLog : public YEventReceiver {
 public:
  // Disconnects while items still exists, so a later event cannot write into a destroyed vector.
  ~ActivationLog() override { DisconnectAll(); }
  void OnActivated(const YMenuItemActivatedArgs& args) { items.push_back(args.item); }
  std::vector<YMenuBarItem*> items;
};

// Title metrics L, R and O as the test sets them.
class YBarStyle : public YStyle {
 public:
  int32_t GetMetric(int32_t number) override {
    // Left and right margins are 4 and unlisted metrics 0, so a title is its mask plus 8 wide: 38,
    // 48 and 58 for the fixture's masks.
    return number == YMenuBar::kMetricLeftSize || number == YMenuBar::kMetricRightSize ? 4
           : number == YMenuBar::kMetricOverlapSize                                    ? overlap
                                                                                       : 0;
  }
  // Draws nothing and notes the cell's left edge instead, with a star when highlighted, so tests
  // can compare the order of painting as strings.
  void PaintMenuBarItem(YMenuBar&, YDrawer&, const YRect& cell, bool highlighted, bool) override {
    painted.push_back(std::to_string(cell.left) + (highlighted ? "*" : ""));
  }
  int32_t overlap = 0;
  std::vector<std::string> painted;
};

class YChoiceLog : public YEventReceiver {
 public:
  ~YChoiceLog() override { DisconnectAll(); }
  void OnChoice(const YMenuChoiceArgs& args) { choices.push_back({args.popup, args.chosen}); }
  // The second pointer has the common base type because the chosen object is either a popup's row
  // or, for a title without a popup, the bar item itself.
  std::vector<std::pair<YPopupMenu*, YEventReceiver*>> choices;
};

// Whatever a test leaves, no caption outlives it: checked when the fixture's last member goes.
struct YLiveCaptionCheck {
  int32_t live = YCaptionRef::LiveCaptions();
  ~YLiveCaptionCheck() { EXPECT_EQ(YCaptionRef::LiveCaptions(), live); }
};

// Titles 30, 40 and 50 wide (masks, borders 0) on a bar 300 x 20; the last one is plain.
class YMenuBarTest : public ::testing::Test {
 protected:
  YMenuBarTest() {
    bar.SetStyle(&style);
    for (int32_t i = 0; i < 3; ++i) {
      masks[i].Create(YSize{30 + 10 * i, 10});
      YCaptionRef caption = YCaptionRef::FromMask(&masks[i], 1, 0);
      caption.Edit().SetBorders(0, 0);
      std::unique_ptr<YPopupMenu> popup;
      if (i < 2) {
        popup = std::make_unique<YPopupMenu>();
        // The row is not leaked: constructed with the popup, it becomes that popup's row 0, which
        // the click test selects and chooses.
        new YMenuItem(*popup, YString("row"), YString(), YMenuItem::kNoIcon, 5);
        // The raw pointer is noted before the move below; it stays valid while the bar's item owns
        // the popup.
        popups[i] = popup.get();
      }
      bar.AddItem(std::move(caption), std::move(popup));
    }
    bar.SetFlag(YControlFlag::Visible, true);
    bar.SetSize({300, 20});
    bar.UpdateGeometry();
    bar.MenuChoice.AddCallback(&log, &YChoiceLog::OnChoice);
  }
  // Runs the queued calls while bar and log still exist; the members are destroyed only after
  // TearDown.
  void TearDown() override { GetDeferredCallQueue().Flush(); }
  int32_t Send(int32_t kind, int32_t key = 0, int32_t x = 0) {
    YInputEvent event;
    event.kind = kind;
    event.keyCode = key;
    event.x = x;
    // Goes straight to the bar's handler without a window. The result tells whether the event was
    // handled: 1 for the arrow keys, 0 for gaining the focus.
    return bar.HandleEvent(event);
  }
  std::string Spans() {
    std::string out;
    for (int32_t i = 0; i < bar.GetItemCount(); ++i) {
      const YRect r = bar.GetTitleRect(i);
      out += (i ? " " : "") + std::to_string(r.left) + "-" + std::to_string(r.right);
    }
    return out;
  }

  // Must stay the first member: it is then built before the bar and destroyed after it. Placed
  // lower, it would count while the bar still holds its captions.
  YLiveCaptionCheck check_;
  YBarStyle style;
  YAlphaMask masks[3];
  // Comes after style and masks, whose addresses it and its captions were given, so it is
  // destroyed before them.
  YMenuBar bar;
  YPopupMenu* popups[2] = {nullptr, nullptr};
  YChoiceLog log;
};

TEST_F(YMenuBarTest, ItemsOwnTheirPopupsAndAClickPostsTheActivatedEvent) {
  ActivationLog log;
  int destroyed = 0;
  {
    // Hides the fixture's bar on purpose: this one dies at the end of the block, so the deaths of
    // its popups can be counted.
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
    bar.ClickItem(1);
    bar.ClickItem(0);
    // With two items, 2 is just past the end and -1 just before the start; both clicks are ignored
    // and post nothing.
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
    // Entry 0 is freed only to be refilled with the death probe, so the table stays full and the
    // link is still refused.
    full->GetTaggedEntries()[0].Release();
    full->GetTaggedEntries().Set(0, YTag("mark"), new YCountedObject(&destroyed), YObjectKind::Owned);
    EXPECT_THROW(bar.AddItem(Caption("Full"), std::move(full)), YException);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(bar.GetItemCount(), 2);
  }
  // The refused popup accounts for the first death, and the popup of "File", destroyed with the
  // bar, for the second.
  EXPECT_EQ(destroyed, 2);
}

TEST_F(YMenuBarTest, TitlesLieSideBySideByTheStyleMetrics) {
  const struct {
    int32_t overlap;
    const char* spans;
    int32_t width;
  } cases[] = {{0, "0-37 38-85 86-143", 144}, {2, "0-37 36-83 82-139", 140}};
  for (const auto& c : cases) {
    style.overlap = c.overlap;
    YSize minimum{0, 0}, preferred;
    // This call also lays out the titles, so it has to come again after each change of the
    // overlap. With overlap 2, title 1 starts at 38 - 2 = 36 and title 2 at 84 - 2 = 82.
    bar.GetMinimumContentSize(minimum, preferred);
    EXPECT_EQ(minimum.width, c.width) << c.overlap;
    EXPECT_EQ(minimum.height, 10);
    EXPECT_EQ(Spans(), c.spans) << c.overlap;
    // With overlap 2, x 37 lies in both title 0 (0-37) and title 1 (36-83); the lower index wins.
    EXPECT_EQ(bar.ItemAtPoint({37, 5}), 0);
    EXPECT_EQ(bar.ItemAtPoint({139, 5}), 2);
    EXPECT_EQ(bar.ItemAtPoint({200, 5}), -1);
  }
  EXPECT_EQ(bar.GetCaptionRect(1).left, 36 + 4);
  YMenuBar empty;
  // Starts at 5 x 5 to show that an empty bar writes zeros and does not just leave the caller's
  // values.
  YSize minimum{5, 5}, preferred;
  empty.GetMinimumContentSize(minimum, preferred);
  EXPECT_EQ(minimum, (YSize{0, 0}));
}

TEST_F(YMenuBarTest, TheHighlightedTitleIsPaintedLast) {
  style.overlap = 2;
  YSize minimum{0, 0}, preferred;
  bar.GetMinimumContentSize(minimum, preferred);
  bar.SetHighlight(1);
  YBitmap bitmap(YSize{300, 20});
  YDrawerToYBitmap drawer(bitmap);
  bar.PaintContent(drawer);
  // Title 1 shares columns 36-37 with title 0 and 82-83 with title 2, so painting it last keeps
  // both of its edges on top.
  EXPECT_EQ(style.painted, (std::vector<std::string>{"0", "82", "36*"}));
}

TEST_F(YMenuBarTest, KeysAndFocusMoveTheHighlightWithinTheTitles) {
  YSize minimum{0, 0}, preferred;
  bar.GetMinimumContentSize(minimum, preferred);
  EXPECT_EQ(Send(YInputEvent::kFocusGained), 0);
  EXPECT_EQ(bar.GetHighlight(), 0);
  // Keys 37 and 39 are Left and Right. Left at title 0 and Right at title 2 leave the highlight
  // where it is; it does not wrap around.
  const struct {
    int32_t key;
    int32_t highlight;
  } steps[] = {{37, 0}, {39, 1}, {39, 2}, {39, 2}, {37, 1}};
  for (const auto& step : steps) {
    EXPECT_EQ(Send(YInputEvent::kKeyDown, step.key), 1);
    EXPECT_EQ(Send(YInputEvent::kKeyUp, step.key), 1);
    EXPECT_EQ(bar.GetHighlight(), step.highlight) << step.key;
  }
  EXPECT_FALSE(bar.IsMenuMode());
  Send(YInputEvent::kFocusLost);
  EXPECT_EQ(bar.GetHighlight(), -1);
}

TEST_F(YMenuBarTest, ClicksOpenMenusAndPostTheChoices) {
  YSize minimum{0, 0}, preferred;
  // Needed before the clicks, which are matched against the laid-out titles: 0-37, 38-85 and
  // 86-143. So x 10, 50 and 120 hit titles 0, 1 and 2, and 250 hits none.
  bar.GetMinimumContentSize(minimum, preferred);
  // A click on the empty bar: nothing highlighted, menu mode toggled.
  Send(YInputEvent::kLeftPress, 0, 250);
  EXPECT_EQ(bar.GetHighlight(), -1);
  EXPECT_TRUE(bar.IsMenuMode());
  Send(YInputEvent::kLeftPress, 0, 250);
  EXPECT_FALSE(bar.IsMenuMode());

  // A click on title 0 opens its popup with the bar as owner; moving along switches menus.
  Send(YInputEvent::kLeftPress, 0, 10);
  EXPECT_EQ(bar.GetHighlight(), 0);
  EXPECT_TRUE(popups[0]->IsVisible());
  EXPECT_EQ(popups[0]->GetOwner(), &bar);
  Send(YInputEvent::kMove, 0, 50);
  EXPECT_FALSE(popups[0]->IsVisible());
  EXPECT_TRUE(popups[1]->IsVisible());

  // Escape in the popup: the title stays highlighted, no choice posted; Left reaches the bar.
  YInputEvent left;
  left.kind = YInputEvent::kKeyDown;
  left.keyCode = 37;
  popups[1]->HandleEvent(left);
  EXPECT_EQ(bar.GetHighlight(), 0);
  EXPECT_TRUE(popups[0]->IsVisible());
  YInputEvent escape;
  escape.kind = YInputEvent::kKeyDown;
  escape.keyCode = 27;
  popups[0]->HandleEvent(escape);
  EXPECT_FALSE(bar.IsMenuMode());
  EXPECT_EQ(bar.GetHighlight(), 0);
  // Choices are posted, not called, so the log proves nothing until the queue has run.
  GetDeferredCallQueue().Flush();
  EXPECT_TRUE(log.choices.empty());

  // A row chosen: the choice with the popup and its row, nothing highlighted.
  Send(YInputEvent::kLeftPress, 0, 10);
  popups[0]->Select(0);
  popups[0]->ChooseCurrent();
  // Unlike Escape, which leaves the title highlighted, a choice clears the highlight.
  EXPECT_EQ(bar.GetHighlight(), -1);
  GetDeferredCallQueue().Flush();
  ASSERT_EQ(log.choices.size(), 1u);
  EXPECT_EQ(log.choices[0].first, popups[0]);
  EXPECT_EQ(log.choices[0].second, &popups[0]->GetMenuItem(0));

  // A plain title posts its clicked event and the choice with no popup.
  ActivationLog clicks;
  bar.GetItem(2).activated.AddCallback(&clicks, &ActivationLog::OnActivated);
  Send(YInputEvent::kLeftPress, 0, 120);
  EXPECT_FALSE(bar.IsMenuMode());
  EXPECT_EQ(bar.GetHighlight(), -1);
  GetDeferredCallQueue().Flush();
  EXPECT_EQ(clicks.items, (std::vector<YMenuBarItem*>{&bar.GetItem(2)}));
  ASSERT_EQ(log.choices.size(), 2u);
  EXPECT_EQ(log.choices[1].first, nullptr);
  EXPECT_EQ(log.choices[1].second, &bar.GetItem(2));
}

TEST_F(YMenuBarTest, ADescriptionBuildsTitlesWithOwnedPopups) {
  const char* xml =
      "<menubar><item text=\"File\"><item text=\"Open\" id=\"1\"/><item text=\"Recent\"><item text=\"a\"/></item>"
      "</item><item text=\"About\"/></menubar>";
  YMemoryStream stream;
  stream.Write(xml, static_cast<int64_t>(std::strlen(xml)));
  // Writing left the position at the end; the parser has to start from the first byte.
  stream.Seek(0, kSeekStart);
  YXMLItem element;
  ASSERT_TRUE(element.ParseText(stream).IsComplete());
  YMenuBar described;
  described.ReadProperties(element);
  ASSERT_EQ(described.GetItemCount(), 2);
  EXPECT_EQ(described.GetItem(0).GetCaption().Get().GetText().ToUTF8(), "File");
  EXPECT_EQ(described.GetItem(1).GetCaption().Get().GetText().ToUTF8(), "About");
  EXPECT_EQ(described.GetItem(0).GetFlags(), YMenuBarItem::kOwnsPopup | YMenuBarItem::kEnabled);
  YPopupMenu* file = described.GetItem(0).GetPopup();
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(described.GetItem(1).GetPopup(), nullptr);
  ASSERT_EQ(file->GetItemCount(), 2);
  // The id attribute becomes the row's value.
  EXPECT_EQ(file->GetMenuItem(0).GetValue(), 1);
  ASSERT_NE(file->GetMenuItem(1).GetSubmenu(), nullptr);
  EXPECT_EQ(file->GetMenuItem(1).GetSubmenu()->GetItemCount(), 1);
}

}  // namespace
