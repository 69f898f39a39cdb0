// The selector driven through the kit's window: cells from an enumerated setting or a description,
// clicks, hover, arrows and the right-click reset, accordion groups, its saved state, the columns
// of its grid and the selected and hovered cells' paint.
#include "gui/controls/values/YSelector.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/settings/YXMLItem.h"
#include "core/system/YException.h"
#include "core/system/YInputEvent.h"
#include "gui/controls/YReleaseProbe.h"
#include "gui/kit/YControlTestWindow.h"
#include "model/parameters/YSetting.h"
#include "support/YTeardownLog.h"

namespace {

using gui_kit::YChangeProbe;
using gui_kit::YControlTestWindow;

const char* const kNames[] = {"A", "B", "C", "D", "E", "F", "G"};
const YEnumSetting::NameTable kTable = kNames;

// An enumerated setting that writes its name into a log when deleted.
class YLoggedSetting : public YEnumSetting {
 public:
  YLoggedSetting(gui_test::YReleaseLog& log, std::string name, int32_t count)
      : YEnumSetting(nullptr, &kTable, count), log_(log), name_(std::move(name)) {}
  ~YLoggedSetting() override { log_.push_back(name_); }

 private:
  gui_test::YReleaseLog& log_;
  std::string name_;
};

// A caption whose owned object logs its release: the release of the last holder of the caption.
YCaptionRef LoggedCaption(gui_test::YReleaseLog& log, const char* name) {
  YCaptionRef caption(YString::FromUTF8(name), 24);
  caption.Edit().SetOwnedObject(std::make_shared<gui_test::YLoggedObject>(log, name));
  return caption;
}

// A selector of count names at (10, 10), 200 x 30, over the kit's window.
class YSelectorTest : public ::testing::Test {
 protected:
  YSelector& Make(int32_t count, int32_t selected, bool vertical = false) {
    index = selected;
    setting = std::make_unique<YEnumSetting>(&index, &kTable, count);
    selector = new YSelector(&window.Root(), YString("Sync"), setting.get(), false, true);
    selector->SetVerticalMode(vertical);
    selector->SetPosition({10, 10});
    selector->SetSize({200, vertical ? 90 : 30});
    window.Layout();
    window.Tick();
    return *selector;
  }
  // A cell's centre in window coordinates.
  YPoint Centre(int32_t item) const {
    const YRect& r = selector->GetItem(item).rectangle;
    return {10 + (r.left + r.right) / 2, 10 + (r.top + r.bottom) / 2};
  }
  int32_t Send(int32_t kind, int32_t key) {
    YInputEvent event;
    event.kind = kind;
    event.keyCode = key;
    return selector->HandleEvent(event);
  }

  YControlTestWindow window{{240, 120}};
  int32_t index = 0;
  std::unique_ptr<YEnumSetting> setting;
  YSelector* selector = nullptr;
};

TEST_F(YSelectorTest, ShowsOneCellPerStepWithTheValuesStepSelected) {
  const struct {
    int32_t count, index;
    int32_t selected;
  } cases[] = {{4, 2, 2},   // 2/3 of three intervals
               {1, 5, 0}};  // one step: the first, whatever the value says
  for (const auto& c : cases) {
    YSelector& s = Make(c.count, c.index);
    ASSERT_EQ(s.GetItemCount(), c.count);
    EXPECT_EQ(s.GetSelected(), c.selected);
    EXPECT_EQ(s.GetControlType(), YSelector::kControlType);
    EXPECT_EQ(s.GetItem(0).caption.GetText().ToUTF8(), "A");
    // One row across the control, the cells side by side without a gap.
    int32_t left = 0;
    for (int32_t i = 0; i < c.count; ++i) {
      const YRect& r = s.GetItem(i).rectangle;
      EXPECT_EQ(r.left, left) << i;
      EXPECT_EQ(r.top, 0);
      EXPECT_EQ(r.bottom, 29);
      left = r.right + 1;
    }
    EXPECT_EQ(left, 200);
    EXPECT_THROW(s.GetItem(c.count), YException);
    delete selector;
  }
}

TEST_F(YSelectorTest, AClickSelectsItsCellAndPostsOneChange) {
  YSelector& s = Make(4, 0);
  YChangeProbe changes(s);
  const YPoint third = Centre(2);
  window.Click(third.x, third.y);
  EXPECT_EQ(s.GetSelected(), 2);
  EXPECT_EQ(index, 2);  // the step goes to the value
  EXPECT_EQ(s.GetHoverItem(), 2);
  window.Tick();
  EXPECT_EQ(changes.Deferred(), 1);
  EXPECT_EQ(changes.Immediate(), 0);
  // Leaving the control ends the hover.
  EXPECT_EQ(Send(YInputEvent::kLeave, 0), 1);
  EXPECT_EQ(s.GetHoverItem(), -1);
}

// Five cells in rows of three leave the sixth place of the grid empty.
TEST_F(YSelectorTest, AClickBetweenCellsSelectsNothingAndEndsTheHover) {
  YSelector& s = Make(5, 1, true);
  s.SetColumns(3);
  window.Layout();
  YChangeProbe changes(s);
  const YPoint first = Centre(0);
  window.Move(first.x, first.y);
  EXPECT_EQ(s.GetHoverItem(), 0);
  const YPoint empty{Centre(2).x, Centre(4).y};
  window.Click(empty.x, empty.y);
  EXPECT_EQ(s.GetSelected(), 1);
  EXPECT_EQ(s.GetHoverItem(), -1);
  window.Tick();
  EXPECT_EQ(changes.Deferred(), 0);
}

TEST_F(YSelectorTest, ArrowsStepTheSelectionAndAreConsumedAtEitherEnd) {
  YSelector& s = Make(3, 0);
  YChangeProbe changes(s);
  const struct {
    int32_t key;
    int32_t selected;
    int32_t posted;
  } steps[] = {{37, 0, 0}, {39, 1, 1}, {39, 2, 2}, {39, 2, 2}, {37, 1, 3}};
  for (const auto& step : steps) {
    EXPECT_EQ(Send(YInputEvent::kKeyDown, step.key), 1) << step.key;
    EXPECT_EQ(Send(YInputEvent::kKeyUp, step.key), 1) << step.key;
    window.Tick();
    EXPECT_EQ(s.GetSelected(), step.selected) << step.key;
    EXPECT_EQ(changes.Deferred(), step.posted) << step.key;
  }
  EXPECT_EQ(index, 1);
}

TEST_F(YSelectorTest, ARightClickResetWithCtrlMakesTheSelectionFollowTheValue) {
  YSelector& s = Make(4, 1);
  setting->SetDefault(3);
  YChangeProbe changes(s);
  const YPoint first = Centre(0);
  window.Click(first.x, first.y, YMouseButton::Right, 0x10);
  EXPECT_EQ(index, 3);
  EXPECT_EQ(s.GetSelected(), 3);
  window.Tick();
  // The reset's change, at once; the selection had followed the value already, so nothing is posted.
  EXPECT_EQ(changes.Immediate(), 1);
  EXPECT_EQ(changes.Deferred(), 0);
}

// Groups starting at 0, 3 and 5 with item 4 selected: the second group is current.
TEST_F(YSelectorTest, GroupsShowTheCurrentGroupsCellsBetweenTheHeaders) {
  for (const bool vertical : {false, true}) {
    YSelector& s = Make(7, 4, vertical);
    for (const int32_t first : {5, 0, 3}) {  // kept in ascending order whatever the order of adding
      const char* names[] = {"One", "", "", "Two", "", "Three"};
      s.AddGroup(YCaptionRef(YString(names[first]), 24), first);
    }
    window.Layout();
    ASSERT_EQ(s.GetGroupCount(), 3);
    EXPECT_EQ(s.GetGroup(1).firstItem, 3);
    EXPECT_EQ(s.GetCurrentGroup(), 1);
    // The lead coordinate of a rectangle along the selector's axis, and its trail.
    const auto lead = [vertical](const YRect& r) { return vertical ? r.top : r.left; };
    const auto trail = [vertical](const YRect& r) { return vertical ? r.bottom : r.right; };
    const YRect h0 = s.GetGroup(0).header, h1 = s.GetGroup(1).header, h2 = s.GetGroup(2).header;
    EXPECT_EQ(lead(h0), 0) << vertical;
    EXPECT_EQ(lead(h1), trail(h0) + 1) << vertical;
    EXPECT_EQ(trail(h2), vertical ? 89 : 199) << vertical;
    EXPECT_EQ(lead(s.GetItem(3).rectangle), trail(h1) + 1) << vertical;
    EXPECT_EQ(trail(s.GetItem(4).rectangle), lead(h2) - 1) << vertical;
    for (const int32_t hidden : {0, 1, 2, 5, 6}) EXPECT_TRUE(s.GetItem(hidden).rectangle.IsEmpty()) << hidden;
    // A click on the last header opens its group; the selection stays.
    window.Click(10 + (h2.left + h2.right) / 2, 10 + (h2.top + h2.bottom) / 2);
    EXPECT_EQ(s.GetCurrentGroup(), 2);
    EXPECT_EQ(s.GetSelected(), 4);
    EXPECT_FALSE(s.GetItem(5).rectangle.IsEmpty());
    EXPECT_TRUE(s.GetItem(4).rectangle.IsEmpty());
    delete selector;
  }
}

TEST_F(YSelectorTest, TheDescriptionsItemsBecomeCellsTheFirstSelected) {
  const char* xml = "<selector><item>A</item><value type=\"int\"/><item>B</item></selector>";
  auto* s = dynamic_cast<YSelector*>(window.CreateDescribed(xml));
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->GetValueObject(), nullptr);  // a "value" child gives a selector none
  ASSERT_EQ(s->GetItemCount(), 2);
  EXPECT_EQ(s->GetItem(0).caption.GetText().ToUTF8(), "A");
  EXPECT_EQ(s->GetItem(1).caption.GetText().ToUTF8(), "B");
  EXPECT_EQ(s->GetItem(1).caption.Get().GetAlignment(), 24);
  EXPECT_EQ(s->GetSelected(), 0);
}

TEST_F(YSelectorTest, AStoredSelectionIsClampedToTheItemsAndPostsNothing) {
  YSelector& s = Make(3, 0);
  YChangeProbe changes(s);
  YXMLItem state;
  state.SetAttribute(YHashedName(YString("selected")), YVariant(int32_t{9}));
  s.LoadState(state);
  EXPECT_EQ(s.GetSelected(), 2);
  EXPECT_EQ(index, 2);
  window.Tick();
  EXPECT_EQ(changes.Deferred() + changes.Immediate(), 0);
  YXMLItem saved;
  EXPECT_TRUE(s.SaveState(saved));
  EXPECT_EQ(saved.FindAttribute(YHashedName(YString("selected")))->GetValue().ToInt32(), 2);
}

// The vertical layout and the minimum size divide by the column count: a count below 1 is 1.
TEST_F(YSelectorTest, AColumnCountBelowOneGivesOneColumnInVerticalMode) {
  YSelector& s = Make(3, 0, true);
  for (const int32_t columns : {0, -3}) {
    s.SetColumns(columns);
    window.Layout();
    EXPECT_EQ(s.GetColumns(), 1) << columns;
    EXPECT_EQ(s.GetResizableAxes(), 3);
    for (int32_t i = 0; i < 3; ++i) {
      EXPECT_EQ(s.GetItem(i).rectangle.left, 0) << columns;
      EXPECT_EQ(s.GetItem(i).rectangle.top, i * 30) << columns;
    }
    YSize minimum, preferred;
    s.GetMinimumContentSize(minimum, preferred);
    EXPECT_GT(minimum.width, 0);
    EXPECT_GT(minimum.height, 2 * minimum.width / 3);
  }
}

// The count of cells per row never switches the mode, and the mode never changes the count.
TEST_F(YSelectorTest, TheColumnCountAndTheVerticalModeAreSetApart) {
  YSelector& s = Make(6, 0);
  const struct Step {
    bool setsColumns;  // else the mode
    int32_t value;
    int32_t columns;
    bool vertical;
  } steps[] = {
      {true, 3, 3, false}, {false, 1, 3, true}, {true, 2, 2, true}, {false, 0, 2, false},
  };
  for (const Step& step : steps) {
    if (step.setsColumns)
      s.SetColumns(step.value);
    else
      s.SetVerticalMode(step.value != 0);
    EXPECT_EQ(s.GetColumns(), step.columns) << step.setsColumns << " " << step.value;
    EXPECT_EQ(s.IsVerticalMode(), step.vertical) << step.setsColumns << " " << step.value;
    EXPECT_EQ(s.GetOptions() & ~YSelector::kVerticalMode, 0);
  }
}

// The kit's colour 1 is opaque black over the face 0xC0C0C0; the selector colour takes alpha
// (256 x 200) >> 8 = 200 from "ValueButtonAlpha" 200, the gradient's middle is black raised by 40.
TEST_F(YSelectorTest, TheSelectedCellIsAMirroredGradientAndTheHoveredOneATint) {
  window.Style().SetMetric(36, 200);
  window.Style().SetMetric(YSelector::kMetricSelectorGradient, 40);
  YSelector& s = Make(4, 1);
  const YPoint hovered = Centre(3);
  window.Move(hovered.x, hovered.y);
  window.Tick();
  const auto blend = [](uint32_t colour, uint32_t alpha) { return (colour * alpha + 0xC0 * (255 - alpha)) / 255; };
  const auto grey = [this](int32_t x, int32_t y) { return static_cast<int32_t>(window.Pixel(x, y) & 0xFF); };
  const YRect& cell = s.GetItem(1).rectangle;
  const int32_t x = 10 + cell.left + 1;
  const int32_t middle = 10 + (cell.top + cell.bottom) / 2;
  EXPECT_NEAR(grey(x, 10 + cell.top), static_cast<int32_t>(blend(0, 200)), 2);
  EXPECT_NEAR(grey(x, middle), static_cast<int32_t>(blend(40, 200)), 2);
  EXPECT_NEAR(grey(x, 10 + cell.bottom), static_cast<int32_t>(blend(0, 200)), 2);
  // (200 x 30 + 30) / 256 = 23
  EXPECT_NEAR(grey(10 + s.GetItem(3).rectangle.left + 1, middle), static_cast<int32_t>(blend(0, 23)), 2);
  EXPECT_EQ(grey(10 + s.GetItem(0).rectangle.left + 1, middle), 0xC0);
}

// Groups as an accordion in a grid of two columns, the selected cell framed, another hovered.
TEST_F(YSelectorTest, GroupsAndCellsPaintAsAnAccordion) {
  window.Style().SetReadableLook(true);
  window.Style().SetMetric(36, 200);
  window.Style().SetMetric(YSelector::kMetricSelectorGradient, 40);
  YSelector& s = Make(7, 4, true);
  s.SetSize({220, 100});
  s.SetColumns(2);
  s.SetSelectionFrameKind(1);
  s.AddGroup(YCaptionRef(YString("Straight"), 24 | 1), 0);
  s.AddGroup(YCaptionRef(YString("Dotted"), 24 | 1), 3);
  s.AddGroup(YCaptionRef(YString("Triplets"), 24 | 1), 5);
  window.Layout();
  const YPoint hovered = Centre(3);
  window.Move(hovered.x, hovered.y);
  window.Tick();
  window.ExpectMatchesReference("selector-accordion");
}

TEST_F(YSelectorTest, SetSettingMakesOneCellPerNameSelectedByTheSettingsPosition) {
  YSelector& s = Make(2, 1);
  const struct {
    int32_t count, index;
    int32_t selected;
  } cases[] = {{1, 0, 0}, {3, 2, 2}, {5, 1, 1}, {3, 7, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    int32_t bound = c.index;
    YEnumSetting next(&bound, &kTable, c.count);
    s.SetSetting(&next, false);
    EXPECT_EQ(s.GetValueObject(), &next);
    ASSERT_EQ(s.GetItemCount(), c.count);
    for (int32_t i = 0; i < c.count; ++i) EXPECT_EQ(s.GetItem(i).caption.GetText().ToUTF8(), kNames[i]) << i;
    EXPECT_EQ(s.GetItem(0).caption.Get().GetAlignment(), 24);
    EXPECT_EQ(s.GetSelected(), c.selected);
    EXPECT_EQ(bound, c.index) << "the setting is read, not clamped by the selector";
    s.SetSetting(nullptr, false);
  }
  EXPECT_EQ(s.GetValueObject(), nullptr);
  EXPECT_EQ(s.GetItemCount(), 0);
  EXPECT_EQ(s.GetSelected(), 0);
  EXPECT_FALSE(s.GetInvalidRect().IsEmpty()) << "repainted";
}

// Groups are the owner's: a new setting replaces the cells only.
TEST_F(YSelectorTest, SetSettingKeepsTheGroupsAndEndsTheHover) {
  YSelector& s = Make(4, 0);
  s.AddGroup(YCaptionRef(YString("First"), 24), 0);
  window.Layout();
  const YPoint over = Centre(3);
  window.Move(over.x, over.y);
  ASSERT_EQ(s.GetHoverItem(), 3);
  int32_t bound = 0;
  YEnumSetting two(&bound, &kTable, 2);
  s.SetSetting(&two, false);
  EXPECT_EQ(s.GetGroupCount(), 1);
  EXPECT_EQ(s.GetHoverItem(), -1);
}

TEST_F(YSelectorTest, AnOwnedSettingIsDeletedOnceWhenReplacedAndABorrowedOneNever) {
  gui_test::YReleaseLog log;
  YLoggedSetting borrowed(log, "borrowed", 3);
  auto* s = new YSelector(&window.Root(), YString("Sync"), new YLoggedSetting(log, "first", 2), true, true);
  s->SetSetting(&borrowed, false);
  EXPECT_EQ(log, (gui_test::YReleaseLog{"first"}));
  s->SetSetting(new YLoggedSetting(log, "second", 3), true);
  EXPECT_EQ(log, (gui_test::YReleaseLog{"first"})) << "the borrowed one stays";
  YValueSettingBase* second = s->GetValueObject();
  s->SetSetting(second, true);
  EXPECT_EQ(log, (gui_test::YReleaseLog{"first"})) << "the same setting again is kept";
  s->SetSetting(nullptr, false);
  EXPECT_EQ(log, (gui_test::YReleaseLog{"first", "second"}));
  delete s;
  EXPECT_EQ(log, (gui_test::YReleaseLog{"first", "second"}));
}

// The cells and the groups go before the value control's part deletes the owned setting.
TEST_F(YSelectorTest, TeardownReleasesTheItemListsBeforeTheOwnedSetting) {
  gui_test::YReleaseLog log;
  auto* s = new YSelector(&window.Root(), YString("Sync"), new YLoggedSetting(log, "setting", 2), true, false);
  s->AddItem(LoggedCaption(log, "item"));
  s->AddGroup(LoggedCaption(log, "group"), 0);
  ASSERT_TRUE(log.empty());
  test_support::YTeardownLog trace;
  delete s;
  EXPECT_EQ(trace.Only({"YSelector", "YParameterControl", "YControl"}),
            (std::vector<std::string>{"YSelector", "YParameterControl", "YControl"}));
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log.back(), "setting");
  EXPECT_TRUE((log[0] == "group" && log[1] == "item") || (log[0] == "item" && log[1] == "group"));
}

}  // namespace
