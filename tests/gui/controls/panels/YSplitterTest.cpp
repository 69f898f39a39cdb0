// The splitter: its description, the track distribution, the layout of the cells, divider drags,
// presses and cursors through the kit's window, the minimum sizes, the saved state (damaged values
// included) and its picture.
#include "gui/controls/panels/YSplitter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "core/settings/YXMLItem.h"
#include "core/system/YException.h"
#include "core/system/YInputEvent.h"
#include "gui/kit/YControlTestWindow.h"

namespace {

using gui_kit::YControlTestWindow;

// A 2 x 2 splitter of 200 x 100 at (10, 10) whose cells hold controls of minimum 20 x 10. Dividers
// are 10 pixels thick (the band 6, the margins 2), so the columns share 190 pixels and the rows 90;
// equal layout ratios give 95 and 45 each: the column divider spans x 95 to 104 and the row divider
// y 45 to 54 in the splitter's coordinates.
class YSplitterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window.Root().SetFlag(YControlFlag::AutoSize, false);
    split = new YSplitter(&window.Root(), YString("Split"), false);
    split->SetPosition({10, 10});
    split->SetSize({200, 100});
    split->SetGrid(2, 2);
    for (int32_t i = 0; i < 4; ++i) {
      cells[i] = new YControl(split, YString("Cell"));
      cells[i]->SetMinimumSize({20, 10});
      // Filling the cell rather than keeping the minimum size's aspect.
      cells[i]->SetFlag(YControlFlag::LayoutSaveRatioX, false);
      cells[i]->SetFlag(YControlFlag::LayoutSaveRatioY, false);
      split->SetCellControl(i % 2, i / 2, cells[i]);
    }
    window.Layout();
    window.Tick();
  }
  double Size(YSplitterAxis axis, int32_t index) const { return split->GetTrack(axis, index).size.Get(); }
  int32_t Send(int32_t kind, YPoint windowPoint) {
    YInputEvent event;
    event.kind = kind;
    event.x = windowPoint.x;
    event.y = windowPoint.y;
    return split->HandleEvent(event);
  }

  YControlTestWindow window{{220, 140}};
  YSplitter* split = nullptr;
  YControl* cells[4] = {};
};

std::vector<YSplitterTrack> Tracks(std::vector<double> sizes, std::vector<int32_t> minimums, std::vector<bool> flexible) {
  std::vector<YSplitterTrack> tracks(sizes.size());
  for (size_t i = 0; i < sizes.size(); ++i) {
    tracks[i].size.Set(sizes[i]);
    tracks[i].minimum = minimums[i];
    tracks[i].flexible = flexible[i];
  }
  return tracks;
}

TEST(YSplitterDistributionTest, SharesTheLengthAsTheRulesSay) {
  const struct {
    const char* what;
    std::vector<double> sizes;
    std::vector<int32_t> minimums;
    std::vector<bool> flexible;
    int32_t length;
    bool additive;
    std::vector<double> expected;
  } cases[] = {
      {"in proportion", {100, 300}, {1, 1}, {true, true}, 200, false, {50, 150}},
      {"no flexible track: equal parts, the last takes the rounding", {0, 0, 0}, {1, 1, 1}, {false, false, false}, 10, false,
       {3, 3, 4}},
      {"a fixed track keeps its minimum", {50, 0}, {20, 1}, {true, false}, 100, false, {99, 1}},
      {"unset sizes rise to their minimums first", {0, 0}, {10, 30}, {true, true}, 80, false, {20, 60}},
      {"a track left short is repaired by the next", {100, 1}, {1, 40}, {true, true}, 70, false, {30, 40}},
      {"additive: equal parts on top", {10, 30}, {1, 1}, {true, true}, 60, true, {20, 40}},
      {"a length below 1 changes nothing", {7, 9}, {1, 1}, {true, true}, 0, false, {7, 9}},
  };
  for (const auto& c : cases) {
    std::vector<YSplitterTrack> tracks = Tracks(c.sizes, c.minimums, c.flexible);
    YSplitter::DistributeTracks(tracks, c.length, c.additive);
    for (size_t i = 0; i < tracks.size(); ++i) {
      EXPECT_NEAR(tracks[i].size.Get(), c.expected[i], 1e-9) << c.what << ", track " << i;
      EXPECT_TRUE(tracks[i].size.IsSet()) << c.what;
    }
  }
}

TEST_F(YSplitterTest, StartsAsANoBackgroundPanelThatTakesItsParentsCursorAndHelp) {
  EXPECT_EQ(split->GetControlType(), YSplitter::kNoBackgroundControlType);
  EXPECT_FALSE(split->HasFlag(YControlFlag::TabStop));
  EXPECT_TRUE(split->HasFlag(YControlFlag::Passive));
  EXPECT_TRUE(split->HasFlag(YControlFlag::ShowsHover));
  EXPECT_TRUE(split->HasFlag(YControlFlag::UseParentHelp));
  EXPECT_TRUE(split->IsInteractive());
  YSplitter framed(&window.Root(), YString("Framed"), true);
  EXPECT_EQ(framed.GetControlType(), YSplitter::kBackgroundControlType);
  EXPECT_FALSE(framed.HasFlag(YControlFlag::UseParentHelp));
  EXPECT_EQ(framed.GetDraggedColumnDivider(), -1);
  EXPECT_EQ(framed.GetDraggedRowDivider(), -1);
}

TEST_F(YSplitterTest, TheLayoutSharesTheAreaLessTheDividersAndPlacesEveryCell) {
  EXPECT_EQ(split->GetColumnDividerWidth(), 10);
  EXPECT_EQ(split->GetRowDividerHeight(), 10);
  EXPECT_DOUBLE_EQ(Size(YSplitterAxis::Column, 0), 95);
  EXPECT_DOUBLE_EQ(Size(YSplitterAxis::Column, 1), 95);
  EXPECT_DOUBLE_EQ(Size(YSplitterAxis::Row, 0), 45);
  EXPECT_EQ(split->GetColumnDividerStart(0), 95);
  EXPECT_EQ(split->GetRowDividerStart(0), 45);
  EXPECT_EQ(split->GetColumnDividerBand(0), (YRect{97, 0, 102, 99}));
  EXPECT_EQ(split->GetRowDividerBand(0), (YRect{0, 47, 199, 52}));
  const YPoint origins[] = {{10, 10}, {115, 10}, {10, 65}, {115, 65}};
  for (int32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(cells[i]->GetWindowOrigin(), origins[i]) << i;
    EXPECT_EQ(cells[i]->GetSize(), (YSize{95, 45})) << i;
  }
  EXPECT_EQ(split->GetResizableAxes(), 3);
  cells[0]->SetLayoutRatio({0, 0});
  for (int32_t i = 1; i < 4; ++i) cells[i]->SetVisible(false);
  EXPECT_EQ(split->GetResizableAxes(), 0);
}

TEST_F(YSplitterTest, MinimumsComeFromTheCellsAndAnEmptyRowIsTwoPixelsHigh) {
  split->SetGrid(2, 3);  // the new row's cells are empty
  split->ComputeTrackMinimums();
  EXPECT_EQ(split->GetTrack(YSplitterAxis::Column, 0).minimum, 21);
  EXPECT_EQ(split->GetTrack(YSplitterAxis::Row, 0).minimum, 11);
  EXPECT_EQ(split->GetTrack(YSplitterAxis::Row, 2).minimum, 2);
  EXPECT_EQ(split->GetCell(0, 2).needed, (YSize{1, 1}));
  YSize minimum, preferred;
  split->GetMinimumContentSize(minimum, preferred);
  EXPECT_EQ(minimum, (YSize{21 + 10 + 21, 11 + 11 + 2 + 2 * 10}));
  EXPECT_THROW(split->GetCell(2, 0), YException);
  EXPECT_THROW(split->SetCellControl(0, 3, cells[0]), YException);
}

TEST_F(YSplitterTest, ADragKeepsBothNeighboursAtTheirMinimumsAndTheirSum) {
  window.Press(105, 30);  // the column divider's first pixel, in the first row
  EXPECT_EQ(split->GetDraggedColumnDivider(), 0);
  EXPECT_EQ(split->GetDraggedRowDivider(), -1);
  EXPECT_EQ(split->GetGrabOffset().x, 0);
  for (const int32_t x : {60, 0, -500, 150, 400, 130}) {
    window.Move(x, 30);
    const double first = Size(YSplitterAxis::Column, 0);
    const double second = Size(YSplitterAxis::Column, 1);
    EXPECT_GE(first, 21) << x;
    EXPECT_GE(second, 21) << x;
    EXPECT_DOUBLE_EQ(first + second, 190) << x;
  }
  EXPECT_DOUBLE_EQ(Size(YSplitterAxis::Column, 0), 120);  // the pointer at 130, 10 inside the splitter
  EXPECT_EQ(cells[1]->GetWindowOrigin().x, 10 + 120 + 10);  // laid out again
  window.Release(130, 30);
  EXPECT_EQ(split->GetDraggedColumnDivider(), -1);
  window.Move(60, 30);
  EXPECT_DOUBLE_EQ(Size(YSplitterAxis::Column, 0), 120);  // no button held: nothing moves
  EXPECT_DOUBLE_EQ(Size(YSplitterAxis::Row, 0), 45);
}

TEST_F(YSplitterTest, TheCrossingDragsBothDividers) {
  window.Press(110, 60);  // 5 pixels into both dividers
  EXPECT_EQ(split->GetDraggedColumnDivider(), 0);
  EXPECT_EQ(split->GetDraggedRowDivider(), 0);
  EXPECT_EQ(split->GetGrabOffset(), (YPoint{5, 5}));
  window.Move(130, 70);
  EXPECT_DOUBLE_EQ(Size(YSplitterAxis::Column, 0), 115);
  EXPECT_DOUBLE_EQ(Size(YSplitterAxis::Row, 0), 55);
  EXPECT_DOUBLE_EQ(Size(YSplitterAxis::Row, 1), 35);
  window.Release(130, 70);
}

TEST_F(YSplitterTest, APressBesideTheDividersIsConsumedAndChangesNothing) {
  split->SetCellControl(1, 1, nullptr);  // an empty cell the press reaches the splitter in
  cells[3]->SetVisible(false);
  EXPECT_EQ(Send(YInputEvent::kLeftPress, {160, 90}), 1);
  EXPECT_EQ(Send(YInputEvent::kLeftPress, {5, 5}), 1);  // outside the splitter
  EXPECT_EQ(split->GetDraggedColumnDivider(), -1);
  EXPECT_EQ(split->GetDraggedRowDivider(), -1);
  window.Press(160, 90);
  window.Move(60, 20);
  window.Release(60, 20);
  EXPECT_DOUBLE_EQ(Size(YSplitterAxis::Column, 0), 95);
  EXPECT_DOUBLE_EQ(Size(YSplitterAxis::Row, 0), 45);
}

TEST_F(YSplitterTest, CursorsShowWhichDividersAPressWouldTake) {
  YStyleCursor* cursor = nullptr;
  const struct {
    YPoint point;
    int32_t kind;
  } cases[] = {{{97, 20}, YSplitter::kCursorColumnDivider},
               {{20, 50}, YSplitter::kCursorRowDivider},
               {{100, 50}, YSplitter::kCursorSize},
               {{150, 80}, 0}};
  for (const auto& c : cases) EXPECT_EQ(split->GetCursorKind(c.point, cursor), c.kind) << c.point.x << "," << c.point.y;
  window.Press(20 + 10, 50 + 10);  // the row divider
  EXPECT_EQ(split->GetCursorKind({150, 80}, cursor), YSplitter::kCursorRowDivider);  // wherever the pointer is
  window.Release(30, 60);
}

TEST_F(YSplitterTest, StateKeepsTheSizesAndIgnoresMissingOrDamagedOnes) {
  YXMLItem saved;
  EXPECT_TRUE(split->SaveState(saved));
  for (const char* name : {"row0", "row1", "columns0", "columns1"})
    EXPECT_NE(saved.FindAttribute(YHashedName(YString(name))), nullptr) << name;
  EXPECT_DOUBLE_EQ(saved.FindAttribute(YHashedName(YString("columns1")))->GetValue().ToDouble(), 95);

  YXMLItem state;
  state.SetAttribute(YHashedName(YString("columns0")), YVariant(60.0));
  state.SetAttribute(YHashedName(YString("row1")), YVariant(30.5));
  // Damaged values from a window state file: ignored, the sizes stay.
  state.SetAttribute(YHashedName(YString("row0")), YVariant(YString("nan")));
  state.SetAttribute(YHashedName(YString("columns1")), YVariant(YString("-5")));
  split->LoadState(state);
  EXPECT_DOUBLE_EQ(Size(YSplitterAxis::Column, 0), 60);
  EXPECT_DOUBLE_EQ(Size(YSplitterAxis::Column, 1), 95);
  EXPECT_DOUBLE_EQ(Size(YSplitterAxis::Row, 0), 45);
  EXPECT_DOUBLE_EQ(Size(YSplitterAxis::Row, 1), 30.5);  // nothing clamped before the next layout
  YXMLItem infinite;
  infinite.SetAttribute(YHashedName(YString("row0")), YVariant(std::numeric_limits<double>::infinity()));
  split->LoadState(infinite);
  EXPECT_DOUBLE_EQ(Size(YSplitterAxis::Row, 0), 45);
  EXPECT_THROW(split->SetTrackSize(YSplitterAxis::Row, 0, std::nan("")), YException);
  // A size far beyond any screen is a number: taken, and its pixels saturate until the layout
  // shares the height again.
  YXMLItem huge;
  huge.SetAttribute(YHashedName(YString("columns0")), YVariant(1e300));
  split->LoadState(huge);
  EXPECT_EQ(split->GetColumnDividerStart(0), std::numeric_limits<int32_t>::max());
  window.Layout();
  window.Tick();
  EXPECT_LE(Size(YSplitterAxis::Column, 0), 190);
  EXPECT_GE(Size(YSplitterAxis::Column, 1), 21);
  EXPECT_NEAR(Size(YSplitterAxis::Row, 0) + Size(YSplitterAxis::Row, 1), 90, 1e-9);
}

TEST_F(YSplitterTest, ADestroyedCellControlLeavesItsCellEmpty) {
  delete cells[3];
  EXPECT_EQ(split->GetCell(1, 1).control, nullptr);
  EXPECT_EQ(split->GetCell(0, 1).control, cells[2]);
  window.Layout();
  window.Tick();
  split->SetGrid(1, 1);  // the cells that go lose their controls
  EXPECT_EQ(split->GetColumnCount(), 1);
  EXPECT_EQ(split->GetCell(0, 0).control, cells[0]);
  split->SetGrid(-3, 2);
  EXPECT_EQ(split->GetColumnCount(), 0);
  EXPECT_EQ(split->GetRowCount(), 2);
}

TEST(YSplitterDescriptionTest, TheChildrenFillTheCellsRowByRow) {
  YControlTestWindow window({200, 100});
  const struct {
    const char* xml;
    int32_t type;
  } cases[] = {{"<splitter columns=\"2\" rows=\"1\"><control/><control/><control/></splitter>",
                YSplitter::kNoBackgroundControlType},
               {"<splitter columns=\"2\" background=\"1\"><control/><control/><control/></splitter>",
                YSplitter::kControlControlType}};
  for (const auto& c : cases) {
    auto* split = dynamic_cast<YSplitter*>(window.CreateDescribed(c.xml));
    ASSERT_NE(split, nullptr) << c.xml;
    EXPECT_EQ(split->GetControlType(), c.type);
    ASSERT_EQ(split->GetChildren().size(), 3u);
    ASSERT_EQ(split->GetColumnCount(), 2);
    ASSERT_EQ(split->GetRowCount(), 1);
    EXPECT_EQ(split->GetCell(0, 0).control, split->GetChildren()[0]);
    EXPECT_EQ(split->GetCell(1, 0).control, split->GetChildren()[1]);  // the third is in no cell
    // Sizes not given take the children's layout ratios.
    EXPECT_DOUBLE_EQ(split->GetTrack(YSplitterAxis::Column, 0).size.Get(), 100);
    EXPECT_DOUBLE_EQ(split->GetTrack(YSplitterAxis::Row, 0).size.Get(), 100);
  }
}

// Two rows of two cells with the column divider held: the bands in the frame colour, the dragged
// one in the selection colour.
TEST_F(YSplitterTest, TheGridWithAHeldDividerMatchesItsReference) {
  window.Style().SetReadableLook(true);
  window.Press(110, 30);
  ASSERT_EQ(split->GetDraggedColumnDivider(), 0);
  window.Tick();
  window.ExpectMatchesReference("splitter-grid");
  window.Release(110, 30);
}

}  // namespace
