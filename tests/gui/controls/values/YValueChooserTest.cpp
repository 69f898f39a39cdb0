// The value chooser of the value control: the grid of buttons, the panel of grouped buttons and the
// menu, read back through the buttons' names and modal values and the menu's rows; the choice
// carried back by scripted modal loops and the menu's close.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/threads/YDeferredCallQueue.h"
#include "gui/controls/buttons/YButton.h"
#include "gui/controls/YControlTestSupport.h"
#include "gui/controls/windows/YEditorPanel.h"
#include "gui/controls/values/YParameterControl.h"
#include "gui/controls/menus/YPopupMenu.h"
#include "gui/controls/captions/YStatic.h"
#include "gui/kit/YControlTestWindow.h"
#include "gui/layout/YSideLayout.h"
#include "model/parameters/YCaptionListSetting.h"

namespace {

using gui_kit::YChangeProbe;
using gui_test::YControlWorld;

// A caption list whose chooser asks for a number of grid columns.
class YGridListSetting : public YCaptionListSetting {
 public:
  YGridListSetting(const YListCaptionArray* captions, int32_t current, int32_t columns)
      : YCaptionListSetting(captions, 0, current), columns_(columns) {}
  // A column count from the setting leads to the grid of buttons. The plain caption lists in the
  // later tests get the grouped panel or the menu instead.
  int32_t GetChooserColumns() const override { return columns_; }

 private:
  int32_t columns_;
};

// Empty texts get an entry too, so an item's index is its position in texts. Leaving them out is
// the chooser's work, and the tests rely on the indexes not closing up.
YListCaptionArray Captions(const std::vector<std::string>& texts) {
  YListCaptionArray captions;
  for (const std::string& text : texts) captions.push_back(YListCaption::MakeText(YString::FromUTF8(text), 24));
  return captions;
}
// The prefix decides how the chooser sees the list: "Word" makes different first words, Word0,
// Word1 and so on, while "Drums " with its space makes one family.
std::vector<std::string> Numbered(const char* prefix, int count) {
  std::vector<std::string> texts;
  for (int i = 0; i < count; ++i) texts.push_back(prefix + std::to_string(i));
  return texts;
}

// What a modal chooser panel showed: per side layout, its controls as "label:<text>", "gap" or
// "<name>=<caption>/<modal value>".
using YShownPanel = std::vector<std::vector<std::string>>;

// Follows the panel's layouts in their order, so a strip is a row of the grid or a column of the
// grouped panel. A control that is neither a button nor a static text is recorded as a gap.
YShownPanel ReadPanel(const YControl& panel) {
  YShownPanel strips;
  for (const YLayout* layout : panel.GetLayouts()) {
    std::vector<std::string> strip;
    for (const YControl* control : layout->GetControls()) {
      if (auto* button = dynamic_cast<const YButton*>(control)) {
        strip.push_back(button->GetName().ToUTF8() + "=" + button->GetCaptionRef().GetText().ToUTF8() + "/" +
                        std::to_string(button->GetModalValue()));
      } else if (auto* label = dynamic_cast<const YStatic*>(control)) {
        strip.push_back("label:" + label->GetCaptionRef().GetText().ToUTF8());
      } else {
        strip.push_back("gap");
      }
    }
    strips.push_back(strip);
  }
  return strips;
}

// A world with an editor window in which one value control at a time is bound. A panel is modal
// and has to be answered by a script set beforehand, whereas a menu stays open after
// ShowValueChooser and is read through Menu.
class YChooserWorld {
 public:
  YChooserWorld() : window_(std::make_unique<YControl>(&world.Root(), YString("Editor"))) {
    window_->InitWindow(nullptr, YString("Editor"), false, {}, {}, false);
  }
  // Runs the calls still queued while the window and its control exist; the members are destroyed
  // after this body, window_ before world.
  ~YChooserWorld() { GetDeferredCallQueue().Flush(); }
  // The value is handed over with true, as owned by the control, so callers pass a new object or
  // null. The pointer in control is the one Menu and the tests use afterwards.
  YParameterControl& Bind(YValueSettingBase* value) {
    control = new YParameterControl(window_.get(), YString("Kit"), value, true);
    return *control;
  }
  // The next modal panel is read and answers result.
  void AnswerPanel(int32_t result) {
    // Runs while the panel is shown, which is when its buttons can be read. The result is captured
    // by value, since the script runs after AnswerPanel has returned. If the window is no editor
    // panel, the assertion leaves the script before a result is set.
    world.system.onModalLoop = [this, result](YControl& window) {
      auto* panel = dynamic_cast<YEditorPanel*>(&window);
      ASSERT_NE(panel, nullptr);
      panelName = panel->GetName().ToUTF8();
      shown = ReadPanel(*panel);
      window.SetModalResult(result);
    };
  }
  // Null when the control has no menu, as after a panel or a refused chooser. MenuRows does not
  // check for that and needs an open menu.
  YPopupMenu* Menu() const { return dynamic_cast<YPopupMenu*>(control->GetValueChooserMenu()); }
  std::vector<std::string> MenuRows() const {
    std::vector<std::string> rows;
    for (int32_t i = 0; i < Menu()->GetItemCount(); ++i) {
      const YMenuItem& item = Menu()->GetMenuItem(i);
      rows.push_back(std::to_string(item.GetValue()) + "=" + item.GetOwnCaption().GetText().ToUTF8());
    }
    return rows;
  }

  YControlWorld world;
  YParameterControl* control = nullptr;
  std::string panelName;
  YShownPanel shown;

 private:
  std::unique_ptr<YControl> window_;
};

// A button's name is its item's index and its modal value is 100 plus that index. In the second
// case the empty item 1 takes no place, so items 0, 2 and 3 fill the first row and item 4 starts
// the next, with the indexes unchanged. An empty list still shows a panel, one without rows.
TEST(YParameterControlTest, TheGridStartsARowEveryColumnsPlacedItemsAndSkipsEmptyCaptions) {
  struct Case {
    std::vector<std::string> texts;
    YShownPanel rows;
  };
  const Case cases[] = {
      {{"a", "b", "c", "d", "e", "f", "g"}, {{"0=a/100", "1=b/101", "2=c/102"}, {"3=d/103", "4=e/104", "5=f/105"},
                                             {"6=g/106"}}},
      {{"a", "", "c", "d", "e"}, {{"0=a/100", "2=c/102", "3=d/103"}, {"4=e/104"}}},
      {{}, {}},
  };
  for (const Case& c : cases) {
    YChooserWorld w;
    const YListCaptionArray captions = Captions(c.texts);
    w.Bind(new YGridListSetting(&captions, 0, 3));
    w.AnswerPanel(2);
    w.control->ShowValueChooser();
    // The panel's name is the control's name, "Kit", followed by "Menu".
    EXPECT_EQ(w.panelName, "KitMenu");
    EXPECT_EQ(w.shown, c.rows);
  }
}

TEST(YParameterControlTest, AChosenButtonSelectsItsItemAndNoChoiceLeavesTheValue) {
  const YListCaptionArray captions = Captions({"a", "b", "c", "d", "e", "f", "g"});
  struct Case {
    int32_t result;
    int32_t index;
    int32_t changes;
  };
  // 105 is 100 + 5 and selects item 5. 99, just below the first button's value, and 2 select
  // nothing. The value starts at 1, so a result wrongly taken as item 0 would show as well.
  for (const Case& c : {Case{105, 5, 1}, Case{99, 1, 0}, Case{2, 1, 0}}) {
    YChooserWorld w;
    auto* value = new YGridListSetting(&captions, 1, 3);
    YChangeProbe changes(w.Bind(value));
    w.AnswerPanel(c.result);
    w.control->ShowValueChooser();
    EXPECT_EQ(value->GetValue(), c.index) << c.result;
    EXPECT_EQ(changes.Immediate(), c.changes) << c.result;
  }
}

TEST(YParameterControlTest, LongListsOfFamiliesOpenTheGroupedPanel) {
  // 40 items: five drums, then single words.
  std::vector<std::string> texts = {"Drums Kick", "Drums Snare", "drums hat", "Drums Tom", "Drums 808"};
  // Five drums and 35 singles make the 40 items.
  for (int i = 0; i < 35; ++i) texts.push_back("Solo" + std::to_string(i));
  const YListCaptionArray captions = Captions(texts);
  YChooserWorld w;
  w.Bind(new YCaptionListSetting(&captions, 0, 0));
  w.AnswerPanel(2);
  w.control->ShowValueChooser();
  ASSERT_EQ(w.panelName, "KitMenu");
  // Stops the test before the strips 0 to 2 are read from a panel that is too short.
  ASSERT_GE(w.shown.size(), 3u);

  // The first column: "Drums" cut before upper-case letters and digits only; the key is compared
  // without regard to case. A single joins the column before it when that holds one item, so the
  // singles go in unlabelled pairs: 19 columns with a gap between each two.
  EXPECT_EQ(w.shown[0], (std::vector<std::string>{"label:Drums", "gap", "0=Kick/100", "1=Snare/101",
                                                  "2=drums hat/102", "3=Tom/103", "4=808/104"}));
  EXPECT_EQ(w.shown[1], std::vector<std::string>{"gap"});
  EXPECT_EQ(w.shown[2], (std::vector<std::string>{"label:", "gap", "5=Solo0/105", "6=Solo1/106"}));
  // The 35 singles make 17 pairs and one left over, 18 columns; with the drums that is 19, and the
  // 18 gaps between them bring the strips to 37.
  EXPECT_EQ(w.shown.size(), 37u);
  EXPECT_EQ(w.shown.back(), (std::vector<std::string>{"label:", "gap", "39=Solo34/139"}));
  EXPECT_EQ(w.control->GetValueChooserMenu(), nullptr);
}

// The text before "#" labels the column and the text after it becomes the button's caption. The
// marker brings up the panel even for five items. The empty item 3 is left out, yet "Plain" keeps
// index 4 and stands in a column without a label.
TEST(YParameterControlTest, AGroupMarkerMakesColumnsUnderTheirGroups) {
  const YListCaptionArray captions =
      Captions({"Filters # Low cut", "Filters # High cut", "Dynamics # Gate", "", "Plain"});
  YChooserWorld w;
  w.Bind(new YCaptionListSetting(&captions, 0, 2));
  // The answer picks item 1 while item 2 is current, so the choice has to cause a change.
  w.AnswerPanel(100 + 1);
  YChangeProbe changes(*w.control);
  w.control->ShowValueChooser();
  const YShownPanel expected = {{"label:Filters", "gap", "0=Low cut/100", "1=High cut/101"},
                                {"gap"},
                                {"label:Dynamics", "gap", "2=Gate/102"},
                                {"gap"},
                                {"label:", "gap", "4=Plain/104"}};
  EXPECT_EQ(w.shown, expected);
  EXPECT_EQ(dynamic_cast<YCaptionListSetting*>(w.control->GetValueObject())->GetValue(), 1);
  EXPECT_EQ(changes.Immediate(), 1);
}

// The column counts fit the rows divided by 32, rounded down and at least 1: 64 gives 2, while 63,
// 40, 19 and 0 give 1. An empty list still gets a menu, with no rows.
TEST(YParameterControlTest, OtherListsOpenAMenuSpreadOverColumnsOf32Rows) {
  struct Case {
    const char* what;
    std::vector<std::string> texts;
    uint8_t flags;
    int32_t rows;
    int32_t columns;
  };
  // One family of 40, the same length as the list that opens the grouped panel above, so here the
  // missing flag is what leads to the menu.
  std::vector<std::string> drums = Numbered("Drums ", 40);
  const Case cases[] = {
      {"40 different first words", Numbered("Word", 40), YParameterControl::kDefaultFlags, 40, 1},
      {"64 items", Numbered("Word", 64), YParameterControl::kDefaultFlags, 64, 2},
      {"63 items", Numbered("Word", 63), YParameterControl::kDefaultFlags, 63, 1},
      {"families without the panel flag", drums, YParameterControl::kChooseFromList, 40, 1},
      {"a short family", Numbered("Drums ", 19), YParameterControl::kDefaultFlags, 19, 1},
      {"an empty list", {}, YParameterControl::kDefaultFlags, 0, 1},
  };
  for (const Case& c : cases) {
    YChooserWorld w;
    const YListCaptionArray captions = Captions(c.texts);
    w.Bind(new YCaptionListSetting(&captions, 0, 0)).SetParameterFlags(c.flags);
    // Built, before the screen may ask for more columns.
    YValueChooser chooser = w.control->BuildValueChooser();
    ASSERT_NE(chooser.menu, nullptr) << c.what;
    EXPECT_EQ(chooser.panel, nullptr) << c.what;
    EXPECT_EQ(chooser.menu->GetItemCount(), c.rows) << c.what;
    EXPECT_EQ(chooser.menu->GetColumnCount(), c.columns) << c.what;
  }
}

TEST(YParameterControlTest, TheMenuMarksTheCurrentItemAndItsCloseSelectsTheChosenOne) {
  const YListCaptionArray captions = Captions({"Sine", "", "Saw", "Square"});
  YChooserWorld w;
  auto* value = new YCaptionListSetting(&captions, 0, 2);
  YChangeProbe changes(w.Bind(value));
  w.control->ShowValueChooser();
  EXPECT_EQ(w.MenuRows(), (std::vector<std::string>{"0=Sine", "2=Saw", "3=Square"}));
  // Row 1, not 2: the empty item has no row, so the current item 2, "Saw", is the second one. Font
  // 1 and colour 2 mark it.
  const YCaption& current = w.Menu()->GetMenuItem(1).GetOwnCaption().Get();
  EXPECT_EQ(current.GetFontNumber(), 1);
  EXPECT_EQ(current.GetColorIndex(), 2);
  EXPECT_NE(w.Menu()->GetMenuItem(0).GetOwnCaption().Get().GetFontNumber(), 1);
  EXPECT_TRUE(w.Menu()->HasFlag(YControlFlag::Modeless));

  // Select takes a row, and row 2 carries the value 3, "Square". A row number taken for the value
  // would select "Saw".
  w.Menu()->Select(2);
  w.Menu()->ChooseCurrent();
  // The choice reaches the value through the deferred queue, so the value is read after the flush.
  GetDeferredCallQueue().Flush();
  EXPECT_EQ(value->GetValue(), 3);
  EXPECT_EQ(changes.Immediate(), 1);

  // A second chooser replaces the menu; closing without a choice leaves the value.
  YPopupMenu* first = w.Menu();
  w.control->ShowValueChooser();
  EXPECT_NE(w.Menu(), first);
  w.Menu()->Cancel();
  GetDeferredCallQueue().Flush();
  EXPECT_EQ(value->GetValue(), 3);
  // The count covers both choosers: the cancelled one has added no change to the first one's.
  EXPECT_EQ(changes.Immediate(), 1);
}

// The range starts at 0 and includes its maximum, so a maximum of 4095 means 4,096 steps, the
// largest count here that still opens, with one row per step. At 4096 the chooser stays away.
TEST(YParameterControlTest, NoChooserOpensForHugeValuesOrWithoutTheFlag) {
  struct Case {
    const char* what;
    int32_t maximum;
    uint8_t flags;
    bool opens;
  };
  const Case cases[] = {
      {"a million steps", 999999, YParameterControl::kDefaultFlags, false},
      {"4,096 steps", 4095, YParameterControl::kDefaultFlags, true},
      {"4,097 steps", 4096, YParameterControl::kDefaultFlags, false},
      {"without the chooser flag", 10, YParameterControl::kDefaultFlags & ~YParameterControl::kChooseFromList, false},
  };
  for (const Case& c : cases) {
    YChooserWorld w;
    int32_t bound = 0;
    w.Bind(new YIntSetting(&bound, 0, c.maximum)).SetParameterFlags(c.flags);
    w.control->ShowValueChooser();
    EXPECT_EQ(w.Menu() != nullptr, c.opens) << c.what;
    if (c.opens) {
      EXPECT_EQ(w.Menu()->GetItemCount(), c.maximum + 1) << c.what;
    }
    // Holds for the cases that open as well: the menu is shown without a modal loop.
    EXPECT_EQ(w.world.system.modalLoops, 0) << c.what;
  }
  YChooserWorld w;
  // A control without a value takes the request and opens nothing.
  w.Bind(nullptr);
  w.control->ShowValueChooser();
  EXPECT_EQ(w.Menu(), nullptr);
}

// With keep the emptied array retains its storage for refilling; without it the storage goes too.
// Reserving 16 places for three captions makes the two outcomes distinguishable by capacity.
TEST(YParameterControlTest, ClearSharedCaptionArrayReleasesTheCaptions) {
  YCaptionRef kept(YString("Kick"), 24);
  for (bool keep : {true, false}) {
    std::vector<YCaptionRef> array(3, kept);
    array.reserve(16);
    ClearSharedCaptionArray(array, keep);
    EXPECT_TRUE(array.empty());
    EXPECT_EQ(array.capacity() >= 16, keep);
  }
}

}  // namespace
