// The corner layout: corner cells sized by their controls' minimums, edge strips between them, and
// the area inside the frame handed on; children placed by their "target".
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/settings/YXMLItem.h"
#include "core/system/YException.h"
#include "gui/controls/base/YControl.h"
#include "gui/controls/YControlTestSupport.h"
#include "gui/layout/YCornerLayout.h"
#include "gui/layout/YLayoutTestSupport.h"
#include "support/YTeardownLog.h"

namespace {

using gui_test::Plain;
using gui_test::YControlWorld;

// Builds a child whose position and size after Arrange can be read straight back as its cell,
// since placement 16 makes it fill the cell. Its ratio of 0 on both axes keeps it fixed, so an
// edge strip takes its thickness from size. Minimum stays separate because corner cells are sized
// by it, not by size.
YControl* Framed(YControl* parent, YSize size, YSize minimum = {}) {
  YControl* child = Plain(new YControl(parent, YString("Child")));
  child->SetFlag(YControlFlag::AutoMinimumWidth, false);
  child->SetFlag(YControlFlag::AutoMinimumHeight, false);
  child->SetLayoutPlacement(16);
  child->SetLayoutRatio({0, 0});
  child->SetSize(size);
  child->SetMinimumSize(minimum);
  return child;
}

using layout_test::CellOf;

// Places child through a description element with these "target" (none when null) and "space".
void ReadChild(YCornerLayout& frame, YControl& child, const char* target, const char* space = nullptr) {
  // A null argument leaves its attribute off the element altogether, which is how the missing
  // "target" error is reached. Values go in as text, so "3" for "space" has to be parsed by the
  // layout before it becomes a layout space of 3.
  YXMLItem element;
  if (target != nullptr) element.SetAttribute(YHashedName(YString("target")), YVariant(YString::FromUTF8(target)));
  if (space != nullptr) element.SetAttribute(YHashedName(YString("space")), YVariant(YString::FromUTF8(space)));
  frame.ReadChildProperties(child, element);
}

class YCornerLayoutTest : public ::testing::Test {
 protected:
  YControlWorld world;
  // Declared after world because members are destroyed in reverse order: owner is a child of the
  // world's root and has to go first.
  std::unique_ptr<YControl> owner{Plain(new YControl(&world.Root(), YString("Owner")))};
};

TEST_F(YCornerLayoutTest, FramesTheAreaWithCornersAndEdges) {
  // Rectangles are inclusive at both ends, so {0, 10, 19, 99} is 20 wide and 90 high.
  struct Case {
    const char* name;
    int32_t spacing;
    bool corner;  // a top-left corner of minimum 30 x 15
    YRect cornerCell;
    YRect left;
    YRect top;
    YRect rest;
  };
  // The left strip is 20 wide and the top one 10 high, and their crossing stays empty without a
  // corner control. A 30 x 15 corner wins over both: max(20, 30) = 30 columns and max(10, 15) = 15
  // rows. With spacing 4 the left strip starts at 15 + 4 = 19, the top one at 30 + 4 = 34, and the
  // remaining area at (34, 19).
  const Case cases[] = {
      {"edges only", 0, false, {}, {0, 10, 19, 99}, {20, 0, 99, 9}, {20, 10, 99, 99}},
      {"a corner widens its edges", 0, true, {0, 0, 29, 14}, {0, 15, 29, 99}, {30, 0, 99, 14}, {30, 15, 99, 99}},
      {"with a gap the strips clear the corner", 4, true, {0, 0, 29, 14}, {0, 19, 29, 99}, {34, 0, 99, 14},
       {34, 19, 99, 99}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    world.style.layoutSpacing = c.spacing;
    auto* frame = new YCornerLayout(*owner);
    YControl* left = Framed(owner.get(), {20, 5});
    YControl* top = Framed(owner.get(), {5, 10});
    frame->PlaceControl(*left, YCornerLayout::kLeft);
    frame->PlaceControl(*top, YCornerLayout::kTop);
    YControl* corner = nullptr;
    if (c.corner) {
      corner = Framed(owner.get(), {30, 15}, {30, 15});
      frame->PlaceControl(*corner, YCornerLayout::kTopLeft);
    }
    // A fresh rectangle for each case, as Arrange takes it by reference and may change it.
    YRect rect{0, 0, 99, 99};
    EXPECT_EQ(frame->Arrange(rect, *owner), c.rest);
    EXPECT_EQ(CellOf(*left), c.left);
    EXPECT_EQ(CellOf(*top), c.top);
    if (corner != nullptr) {
      EXPECT_EQ(CellOf(*corner), c.cornerCell);
    }
    // The layout is dropped before its children are deleted, and the next case then starts on an
    // owner that has no layout left.
    owner->DeleteLayouts();
    delete left;
    delete top;
    // Null in the case without a corner, where delete does nothing.
    delete corner;
  }
}

TEST_F(YCornerLayoutTest, PlacesChildrenByTheirTarget) {
  auto* frame = new YCornerLayout(*owner);
  YControl* a = Framed(owner.get(), {10, 10});
  a->SetLayoutPlacement(5);
  // Targets match in any letter case: "Corner2", "LEFT" and "corner3" are all accepted. The digit
  // selects the corner, 2 being bottom left and 3 bottom right.
  ReadChild(*frame, *a, "Corner2");
  EXPECT_EQ(frame->GetCorner(YCornerLayout::kBottomLeft), a);
  EXPECT_EQ(a->GetLayoutPlacement(), 0);  // centred whatever its element said
  EXPECT_EQ(a->GetLayout(), frame);

  YControl* edge = Framed(owner.get(), {10, 10});
  ReadChild(*frame, *edge, "LEFT", "3");
  // An edge child is listed by its edge and not by the frame, so the frame's own count of 1 below
  // is the corner child alone.
  EXPECT_EQ(frame->GetEdge(YCornerLayout::kLeft).GetControls().size(), 1u);
  EXPECT_EQ(edge->GetLayoutSpace(), 3);
  frame->AddControlNoSpace(*Framed(owner.get(), {1, 1}));  // only a target places a child
  EXPECT_EQ(frame->GetControls().size(), 1u);

  // A corner holds one control. Placing second where first already sits releases first completely,
  // with neither a layout nor the client flag left on it.
  YControl* first = Framed(owner.get(), {10, 10});
  YControl* second = Framed(owner.get(), {10, 10});
  ReadChild(*frame, *first, "corner3");
  ReadChild(*frame, *second, "corner3");
  EXPECT_EQ(frame->GetCorner(YCornerLayout::kBottomRight), second);
  EXPECT_EQ(first->GetLayout(), nullptr);
  EXPECT_FALSE(first->HasFlag(YControlFlag::IsClientControl));

  struct Bad {
    const char* target;
    const char* message;
  };
  const Bad bad[] = {{"middle", "Invalid target for corner layout."},
                     {nullptr, "Could not find required attribute (target)."}};
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.message);
    YControl* stray = Framed(owner.get(), {10, 10});
    try {
      ReadChild(*frame, *stray, b.target);
      // Reached only when ReadChild returns normally, so a target that is wrongly accepted fails
      // the test instead of passing unnoticed.
      ADD_FAILURE() << "no exception";
    } catch (const YException& e) {
      EXPECT_EQ(e.GetMessage(), YString(b.message));
      EXPECT_TRUE(e.GetContext().IsEmpty());
    }
    // A refused target must leave the child unattached; the error may not come after half of the
    // placement is done.
    EXPECT_EQ(stray->GetLayout(), nullptr);
  }
  // The two are a and second. The displaced first, the edge child and both strays are not in the
  // frame's list.
  EXPECT_EQ(frame->GetControls().size(), 2u);
}

TEST_F(YCornerLayoutTest, MeasureCountsTheGapsBetweenVisibleCorners) {
  world.style.layoutSpacing = 4;
  auto* frame = new YCornerLayout(*owner);
  // The heights differ from the minimums on purpose: the top row counts max(6, 8) = 8 from the
  // minimums, where the current sizes would give 10.
  frame->PlaceControl(*Framed(owner.get(), {10, 10}, {10, 6}), YCornerLayout::kTopLeft);
  frame->PlaceControl(*Framed(owner.get(), {10, 10}, {12, 8}), YCornerLayout::kTopRight);
  MeasureTotals totals;
  totals.needX = 100;
  totals.gapTop = 3;
  frame->MeasureMinimum(*owner, totals);
  EXPECT_EQ(totals.usedX, 10 + 12 + 4);     // nx 1
  EXPECT_EQ(totals.usedY, 8 + 0 + 2 * 4);   // ny 2
  // Width taken by the corners comes off what the area inside still needs: 100 - (10 + 12 + 4) =
  // 74.
  EXPECT_EQ(totals.needX, 100 - 26);
  EXPECT_EQ(totals.gapTop, 0);
}

// A corner control that is destroyed leaves its corner: the next passes never reach it.
TEST_F(YCornerLayoutTest, ADestroyedCornerControlLeavesItsCorner) {
  auto* frame = new YCornerLayout(*owner);
  YControl* corner = Framed(owner.get(), {10, 10}, {10, 10});
  frame->PlaceControl(*corner, YCornerLayout::kTopRight);
  YControl* edge = Framed(owner.get(), {10, 10});
  frame->PlaceControl(*edge, YCornerLayout::kBottom);
  // Nothing is removed from the frame by hand here. Destroying the controls must clear both the
  // corner slot and the edge's list, or the passes below would follow dangling pointers.
  delete corner;
  delete edge;
  EXPECT_EQ(frame->GetCorner(YCornerLayout::kTopRight), nullptr);
  EXPECT_TRUE(frame->GetEdge(YCornerLayout::kBottom).GetControls().empty());
  YRect rect{0, 0, 99, 99};
  EXPECT_EQ(frame->Arrange(rect, *owner), rect);
  MeasureTotals totals;
  frame->MeasureMinimum(*owner, totals);
  EXPECT_EQ(totals.usedX, 0);
  EXPECT_EQ(totals.usedY, 0);
}

// Only the edges' flexible children let the frame grow; the corner controls are not asked.
TEST_F(YCornerLayoutTest, GrowsThroughItsEdgesOnly) {
  auto* frame = new YCornerLayout(*owner);
  // The stub can grow on both axes and has a ratio on both, yet as a corner control it adds
  // nothing. In the edges, ratio {0, 1} then adds bit 1 (value 2) and ratio {1, 0} adds bit 0,
  // giving 3.
  frame->PlaceControl(*new layout_test::YAxesStub(owner.get(), 3, {1, 1}), YCornerLayout::kTopLeft);
  EXPECT_EQ(frame->GetResizableFlags(), 0);
  frame->PlaceControl(*new layout_test::YAxesStub(owner.get(), 3, {0, 1}), YCornerLayout::kLeft);
  EXPECT_EQ(frame->GetResizableFlags(), 2);
  frame->PlaceControl(*new layout_test::YAxesStub(owner.get(), 3, {1, 0}), YCornerLayout::kBottom);
  EXPECT_EQ(frame->GetResizableFlags(), 3);
}

// The frame goes with its owner's layouts, once, leaving the controls it placed to their parent.
TEST_F(YCornerLayoutTest, TeardownReleasesTheFrameOnceAndKeepsItsControls) {
  auto* frame = new YCornerLayout(*owner);
  YControl* corner = Framed(owner.get(), {10, 10});
  frame->PlaceControl(*corner, YCornerLayout::kTopLeft);
  // Started only after the setup, so the log covers just the teardown. A second "YCornerLayout"
  // entry would mean a double release, and a "YControl" entry a child destroyed along with the
  // frame.
  test_support::YTeardownLog trace;
  owner->DeleteLayouts();
  EXPECT_EQ(trace.Only({"YCornerLayout", "YControl"}), (std::vector<std::string>{"YCornerLayout"}));
  EXPECT_EQ(corner->GetParent(), owner.get());
}

}  // namespace
