// Menu rows: the two-cell row document, the row state, sub-menu ownership and the chosen event.
#include "gui/controls/menus/YMenuItem.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/threads/YDeferredCallQueue.h"
#include "gui/controls/menus/YPopupMenu.h"
#include "gui/text/YFormattedText.h"
#include "gui/text/YFormattedTextTestSupport.h"

namespace {

std::string RowTree(const YMenuItem& row) {
  const YFormattedText* document = row.GetOwnCaption().Get().GetRichText();
  return document != nullptr ? formatted_test::DumpChildren(*document) : std::string("none");
}

// A row that counts its destruction.
struct YCountedMenuRow : YMenuItem {
  explicit YCountedMenuRow(int* deaths) : YMenuItem(YString("x"), YString(), YMenuItem::kNoIcon, 0), deaths_(deaths) {}
  // Writes through the caller's pointer, so the counter has to outlive the row.
  ~YCountedMenuRow() override { ++*deaths_; }
  int* deaths_;
};

struct YChosenProbe : YEventReceiver {
  void OnChosen(const YMenuItemChosenArgs& args) {
    ++calls;
    last = args.item;
  }
  int calls = 0;
  YMenuItem* last = nullptr;
};

TEST(YMenuItemTest, ANewRowIsEnabledWithACheckBox) {
  YMenuItem full(YString("Open"), YString(), YMenuItem::kNoIcon, 7);
  YMenuItem empty;
  YTextMenuItem text(YString("Plain"), 3);
  // The casts give the list one element type; without them the three different pointer types could
  // not be deduced together.
  for (const YMenuItem* row : {static_cast<const YMenuItem*>(&full), static_cast<const YMenuItem*>(&empty), static_cast<const YMenuItem*>(&text)}) {
    // 36 is 4 + 32: the enabled bit and the check box bit that the assertion on full below takes
    // apart.
    EXPECT_EQ(row->GetRowState(), 36u);
    EXPECT_EQ(row->GetSubmenu(), nullptr);
  }
  EXPECT_EQ(full.GetValue(), 7);
  EXPECT_EQ(empty.GetValue(), 0);
  EXPECT_EQ(text.GetText().ToUTF8(), "Plain");
  EXPECT_EQ(text.GetOwnCaption().Get().GetText().ToUTF8(), "Plain");
  full.SetCheck(2);
  full.SetSelected(true);
  full.SetEnabled(false);
  // Disabling removed the 4, the check state set 2 and the selection 8, while 32 stayed: 42 in
  // all.
  EXPECT_EQ(full.GetRowState(), 2u | 8u | 32u);
}

TEST(YMenuItemTest, TheFullRowEscapesItsTitleAndParsesItsDescription) {
  const struct {
    const char* title;
    const char* description;
    int32_t icon;
    std::string tree;
  } cases[] = {
      // No icon: the cell stays, empty; the title's mark-up characters are text; without a
      // description no second paragraph, so the row is one line high.
      {"a<b>&c", "", YMenuItem::kNoIcon, "R(C(P1('')) C(P('a<b>&c'f1,'')))"},
      // Icon 30 ("help") centred in its cell; the description's own mark-up (italic) at half opacity.
      {"Help", "see <i>this</i>", 30, "R(C(P1(' 'Img1:30,'')) C(P('Help'f1,'') P('see 'a128,'this'f2a128,''a128)))"},
  };
  for (const auto& c : cases) {
    YMenuItem row(YString(c.title), YString(c.description), c.icon, 1);
    EXPECT_EQ(RowTree(row), c.tree) << c.title;
    formatted_test::YStyleDrawer drawer;  // its own border metrics are 12 and 13
    // Zero although the drawer's style offers borders, so the row sets its own instead of taking
    // the style's.
    EXPECT_EQ(row.GetOwnCaption().Get().GetBorderX(drawer), 0);
    EXPECT_EQ(row.GetOwnCaption().Get().GetBorderY(drawer), 0);
  }
}

TEST(YMenuItemTest, TheTextFormShowsItsTitleBoldWhenAsked) {
  for (bool bold : {false, true}) {
    YMenuItem row;
    // Icon 0 is a real icon and gets its picture in the cell, unlike kNoIcon; the negative value
    // must come back unchanged.
    row.InitFromText(YString("x<y"), 0, -5, bold);
    EXPECT_EQ(row.GetValue(), -5);
    EXPECT_EQ(RowTree(row), bold ? "R(C(P1(' 'Img1:0,'')) C(P('x<y'f1)))" : "R(C(P1(' 'Img1:0,'')) C(P('x<y')))")
        << bold;
  }
}

TEST(YMenuItemTest, TheTextRowMarkupEscapesTheTextAndNamesTheStandardIcon) {
  // The expected mark-up is put together from fixed pieces; only the icon cell's content and the
  // title differ between the cases.
  const std::string head = "<tr padding=0 cellspaces=0 height=100%><td valign=center width=MaxStdIconSizeX fillalpha=50 "
                           "padding=3><center>";
  const std::string middle = "</center></td><td valign=center><left>";
  const std::string tail = "</td></tr>";
  const struct {
    const char* text;
    int32_t icon;
    bool bold;
    const char* cell;
    const char* title;
  } cases[] = {
      {"a < b & c", YMenuItem::kNoIcon, false, "", "a &lt; b &amp; c"},
      {"C:", 44, false, "<img icon=drive align=center valign=center>", "C:"},
      {"Presets", 42, false, "<img icon=directory align=center valign=center>", "Presets"},
      {"Default", 42, true, "<img icon=directory align=center valign=center>", "<b>Default"},
      {"\"x\" 'y' >", 138, false, "", "&quot;x&quot; &apos;y&apos; &gt;"},  // past the last standard icon
      {"Low", -2, false, "", "Low"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MakeMenuItemRowMarkup(YString(c.text), c.icon, c.bold).ToUTF8(),
              head + c.cell + middle + c.title + tail)
        << c.text;
  }
}

TEST(YMenuItemTest, TextRowsShowTheirTextLiterallyAndOnlyABoldRowIsBold) {
  // Keeps the rows alive together, so they are compared only after all of them have been filled. A
  // bold row that changed something shared would then show up in the plain row built after it.
  std::vector<std::unique_ptr<YMenuItem>> menu;
  const struct {
    const char* text;
    int32_t icon;
    bool bold;
    const char* tree;
  } rows[] = {
      {"a < b & c", YMenuItem::kNoIcon, false, "R(C(P1('')) C(P('a < b & c')))"},
      {"Bold", 44, true, "R(C(P1(' 'Img1:44,'')) C(P('Bold'f1)))"},
      {"Plain", 42, false, "R(C(P1(' 'Img1:42,'')) C(P('Plain')))"},
  };
  for (const auto& r : rows) {
    menu.push_back(std::make_unique<YMenuItem>());
    menu.back()->InitFromText(YString(r.text), r.icon, 3, r.bold);
  }
  for (int32_t i = 0; i < 3; ++i) {
    const YMenuItem* row = menu[i].get();
    EXPECT_EQ(RowTree(*row), rows[i].tree) << rows[i].text;
    formatted_test::YStyleDrawer drawer;
    EXPECT_EQ(row->GetOwnCaption().Get().GetBorderX(drawer), 0);
    EXPECT_EQ(row->GetOwnCaption().Get().GetBorderY(drawer), 0);
  }
}

// A row copies its document from one read per icon and weight: whatever the title, the tree is the
// one its own mark-up reads to, with the icon cell and without it.
TEST(YMenuItemTest, TextRowsHoldTheTreeTheirMarkupReadsTo) {
  // The titles cover what a parser could alter: repeated, leading and trailing spaces, a tab,
  // multi-byte characters, an empty text, and "&amp;", which must appear literally and not as "&".
  const char* const titles[] = {"Library 12", "X", "a  b", " lead", "trail ", "x<y", "\xc3\x9c" "ber \xe2\x82\xac",
                                "tab\there", "", "&amp;"};
  // The reference path: it parses the mark-up directly, so a row's tree is compared with one that
  // did not come from the row's own code.
  const auto read = [](const std::string& markup) {
    YFormattedText document(false);
    document.SetMarkup(YString::FromUTF8(markup));
    return formatted_test::DumpChildren(document);
  };
  // The mark-up without its icon cell: the row's first cell taken out.
  const auto withoutCell = [](std::string markup) {
    const size_t from = markup.find("<td valign=center width=MaxStdIconSizeX");
    const size_t to = markup.find("</center></td>");
    // The end marker's length is added so that the closing tags go too; what remains is a row with
    // just the title cell.
    return markup.erase(from, to + std::string("</center></td>").size() - from);
  };
  for (const char* title : titles) {
    for (const int32_t icon : {YMenuItem::kNoIcon, 42, 138}) {
      for (const bool bold : {false, true}) {
        SCOPED_TRACE(std::string(title) + " icon " + std::to_string(icon) + (bold ? " bold" : ""));
        const std::string markup = MakeMenuItemRowMarkup(YString::FromUTF8(title), icon, bold).ToUTF8();
        YMenuItem row;
        row.InitFromText(YString::FromUTF8(title), icon, 1, bold);
        // 138 lies past the last standard icon and counts as no icon, like kNoIcon.
        EXPECT_EQ(row.HasIcon(), icon == 42);
        EXPECT_EQ(RowTree(row), read(markup));
        // Hiding the cell and showing it again must give back the same tree, so the row may not
        // lose its icon or weight on the way.
        row.SetIconCellShown(false);
        EXPECT_EQ(RowTree(row), read(withoutCell(markup)));
        row.SetIconCellShown(true);
        EXPECT_EQ(RowTree(row), read(markup));
      }
    }
  }
}

TEST(YMenuItemTest, AControlCaptionOwnsTheDocumentItIsGiven) {
  auto document = std::make_unique<YFormattedText>(false);
  document->SetMarkup(YString("<b>Help</b>"));
  const YFormattedText* given = document.get();
  YCaptionRef caption = MakeControlCaption(std::move(document));
  ASSERT_FALSE(caption.IsNull());
  // The same address proves that the document was taken over and not copied.
  EXPECT_EQ(caption.Get().GetRichText(), given);
  EXPECT_EQ(formatted_test::DumpChildren(*caption.Get().GetRichText()), "P('Help'f1,'')");
  // A null document still gives a caption that can be read; it just has no rich text.
  EXPECT_EQ(MakeControlCaption(nullptr).Get().GetRichText(), nullptr);
}

TEST(YMenuItemTest, AnOwningRowDeletesItsSubmenuWithItsRows) {
  int deaths = 0;
  auto* kept = new YPopupMenu();
  kept->AppendItem(new YCountedMenuRow(&deaths));
  {
    YMenuItem borrowing;
    borrowing.SetSubmenu(kept, false);
  }
  EXPECT_EQ(deaths, 0);
  EXPECT_EQ(kept->GetItemCount(), 1);
  {
    YMenuItem owning;
    kept->AppendItem(new YCountedMenuRow(&deaths));
    // From here the row owns the popup, so kept dangles after this block and must not be used
    // again. Its two rows dying shows that the popup went as well.
    owning.SetSubmenu(kept, true);
  }
  EXPECT_EQ(deaths, 2);
}

TEST(YMenuItemTest, DestroyingARowDropsItsPendingChosenCalls) {
  YChosenProbe probe;
  auto row = std::make_unique<YMenuItem>(YString("a"), YString(), YMenuItem::kNoIcon, 1);
  row->chosen.AddCallback(&probe, &YChosenProbe::OnChosen);
  ASSERT_TRUE(row->chosen.PostPendingEvent(&GetDeferredCallQueue(), {nullptr, row.get(), 0}));
  // The row dies between posting and running. Its queued call must go with it, or the receiver
  // would be handed a pointer to a destroyed row.
  row.reset();
  GetDeferredCallQueue().Flush();
  EXPECT_EQ(probe.calls, 0);

  YMenuItem alive(YString("b"), YString(), YMenuItem::kNoIcon, 1);
  alive.chosen.AddCallback(&probe, &YChosenProbe::OnChosen);
  // The counterpart with a living row: its call arrives, so the zero above comes from the
  // destruction and not from a connection that never worked.
  alive.chosen.PostPendingEvent(&GetDeferredCallQueue(), {nullptr, &alive, 0});
  GetDeferredCallQueue().Flush();
  EXPECT_EQ(probe.calls, 1);
  EXPECT_EQ(probe.last, &alive);
}

TEST(YMenuItemStoreTest, MovesClampAndLookUpsAnswerMinusOneForStrangers) {
  YMenuItemStore store(true);
  YMenuItem* rows[3];
  for (int64_t i = 0; i < 3; ++i) store.Add(rows[i] = new YMenuItem(YString("r"), YString(), YMenuItem::kNoIcon, i));
  // Out-of-range positions are clamped: -4 becomes 0 and 99 becomes 2. Rows 0, 1, 2 turn into 1,
  // 2, 0, so rows[0] is last and rows[1] first.
  EXPECT_TRUE(store.MoveItem(-4, 99));
  EXPECT_EQ(&store.GetMenuItem(2), rows[0]);
  EXPECT_EQ(store.IndexOf(*rows[1]), 0);
  YMenuItem stranger;
  EXPECT_EQ(store.IndexOf(stranger), -1);
  // Moving a row onto its own place counts as success.
  EXPECT_TRUE(store.MoveItem(1, 1));
  EXPECT_EQ(YMenuItemStore(false).GetCount(), 0);
}

// A row whose order is its value, as a bound flag row orders by its own key.
struct YValueOrderedRow : YTextMenuItem {
  YValueOrderedRow(const char* text, int64_t value) : YTextMenuItem(YString(text), value) {}
  int32_t CompareWithItem(const YMenuItem& other) const noexcept override {
    // Compares instead of subtracting, since a 64-bit difference may not fit the 32-bit result.
    return GetValue() < other.GetValue() ? -1 : GetValue() > other.GetValue() ? 1 : 0;
  }
};

TEST(YMenuItemTest, SortListItemsOrdersByEachRowsComparisonKeepingEqualRowsInOrder) {
  // The base compares the row texts folded and without regard to ASCII case.
  YTextMenuItem b(YString("b"), 0), upperB(YString("B"), 1), a(YString("a"), 2);
  YMenuItem titled(YString("C title"), YString(), YMenuItem::kNoIcon, 3);
  std::vector<YMenuItem*> rows = {&titled, &b, &upperB, &a};
  SortListItems(rows.data(), 4);
  // "b" and "B" compare equal and keep their input order. The titled row takes part by its text,
  // so "C title" comes last.
  EXPECT_EQ(rows, (std::vector<YMenuItem*>{&a, &b, &upperB, &titled}));

  YValueOrderedRow second("z", 2), first("y", 1), alsoFirst("x", 1);
  std::vector<YMenuItem*> bound = {&second, &first, &alsoFirst};
  SortListItems(bound.data(), 3);
  // The two rows of value 1 stay in input order although "x" sorts before "y": the override
  // decides, not the text.
  EXPECT_EQ(bound, (std::vector<YMenuItem*>{&first, &alsoFirst, &second}));
  SortListItems(bound.data(), 1);
  // An empty list may come with a null pointer.
  SortListItems(nullptr, 0);
}

}  // namespace

