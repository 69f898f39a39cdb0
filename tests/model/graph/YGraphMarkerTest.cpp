// The value marks: their kinds and transforms, the drag (tolerance, label, clamp, change event,
// pointers, fine drag), cursors, and drags over an empty range.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "core/system/YPrompts.h"
#include "model/graph/YClampedPositionMarker.h"
#include "model/graph/YFakeGraphSurface.h"
#include "model/graph/YFrequencyMarker.h"
#include "model/graph/YHorizontalValueMarker.h"
#include "model/graph/YLevelMarker.h"
#include "model/graph/YPositionMarker.h"

namespace {

using model_test::YFakeGraphSurface;

// Every record Changed fired.
class ChangeLog : public YEventReceiver {
 public:
  void OnChanged(const YGraphObjectArgs& args) { records.push_back(args); }
  std::vector<YGraphObjectArgs> records;
};

// The contact tells pointers apart; 0 is what a test gets when it names none.
YInputEvent Pointer(int32_t kind, YPoint p, uint8_t modifiers = 0, int32_t contact = 0) {
  YInputEvent event;
  event.kind = kind;
  event.x = p.x;
  event.y = p.y;
  event.modifiers = modifiers;
  event.contact = contact;
  return event;
}

TEST(YGraphMarkerTest, KindsDefaultsAndTransforms) {
  const YPositionMarker position{};
  const YClampedPositionMarker clamped{};
  const YLevelMarker level{};
  const YHorizontalValueMarker horizontal{};
  const YFrequencyMarker frequency{};
  EXPECT_TRUE(position.IsVertical());
  EXPECT_TRUE(clamped.IsVertical());
  EXPECT_TRUE(frequency.IsVertical());
  EXPECT_FALSE(level.IsVertical());
  EXPECT_FALSE(horizontal.IsVertical());
  EXPECT_EQ(position.GetColorIndex(), 2);
  EXPECT_EQ(level.GetColorIndex(), 2);
  EXPECT_EQ(level.GetColor() >> 24, 0u);
  // The casts give the list one element type, since the two marks are of different classes.
  for (const YGraphMarker* m : {static_cast<const YGraphMarker*>(&position), static_cast<const YGraphMarker*>(&level)}) {
    EXPECT_FLOAT_EQ(m->GetAlphaFactor(), 0.9f);
    EXPECT_EQ(m->GetFlags(), 0x73);
    EXPECT_TRUE(m->labelRect.IsEmpty());
    // Idle has to be -1, because 0 is a valid contact.
    EXPECT_EQ(m->GetDragPointer(), -1);
    EXPECT_TRUE(m->showReadout);
    EXPECT_EQ(m->labelPosition, 0.0);
    EXPECT_FALSE(m->thickLine);
  }

  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The last column differs from the value only where the mapping clamps: a frequency value of 5.0
  // goes to 1.0 on the axis and comes back as log10(20000), about 4.301.
  const struct {
    const YGraphMarker* mark;
    double value;
    double graph;     // ValueToGraph(value)
    double position;  // GraphToValue(graph) gives back
  } cases[] = {
      {&level, -80.0, 0.0, -80.0},
      {&level, 0.0, 1.0, 0.0},
      {&level, -40.0, 0.5, -40.0},
      {&frequency, std::log10(20.0), 0.0, std::log10(20.0)},
      {&frequency, std::log10(20000.0), 1.0, std::log10(20000.0)},
      {&frequency, 5.0, 1.0, std::log10(20000.0)},  // clamped
      {&frequency, 0.0, 0.0, std::log10(20.0)},
      {&clamped, 0.5, 0.5, 0.5},
      {&clamped, 0.0, 0.01, 0.01},
      {&clamped, 3.0, 1.0, 1.0},
      {&clamped, nan, 0.01, 0.01},
      {&position, 0.25, 0.25, 0.25},
      {&horizontal, -7.5, -7.5, -7.5},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(c.mark->ValueToGraph(c.value), c.graph, 1e-12) << c.value;
    EXPECT_NEAR(c.mark->GraphToValue(c.mark->ValueToGraph(c.value)), c.position, 1e-12) << c.value;
  }
  // The level axis is linear from -80 to 0: -80 + 0.25 x 80 = -60.
  EXPECT_NEAR(level.GraphToValue(0.25), -60.0, 1e-12);
  EXPECT_EQ(position.GetValueText(YFakeGraphSurface(), 0.5).ToUTF8(), FormatPercentText(0.5, nullptr).ToUTF8());
}

// One mark of each kind bound to a value at 0.5 of its axis, on a 1000 x 300 plot whose editor
// sits at (100, 50) in its window.
class YGraphMarkerDragTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    switch (GetParam()) {
      case 0: mark = std::make_unique<YPositionMarker>(); break;
      case 1: mark = std::make_unique<YHorizontalValueMarker>(); break;
      case 2: mark = std::make_unique<YLevelMarker>(); break;
      case 3: mark = std::make_unique<YClampedPositionMarker>(); break;
      default: mark = std::make_unique<YFrequencyMarker>(); break;
    }
    // The middle of the axis in the mark's own unit: -40 for the level mark, about 2.801 for the
    // frequency mark. This puts the line mid-plot for each kind, so one set of pixel distances
    // serves them all.
    value = mark->GraphToValue(0.5);
    surface.position = {100, 50};
    mark->BindValue(&value);
    mark->Changed.AddCallback(&log, &ChangeLog::OnChanged);
    // LinePosition is in pixels and depends on the mapping, so this has to come before it is read.
    ASSERT_TRUE(mark->UpdateMapping(surface));
    // The fraction is dropped, 499.5 to 499, because the tolerance is counted from the truncated
    // column or row.
    line = static_cast<int32_t>(mark->LinePosition());
  }
  bool Vertical() const { return mark->IsVertical(); }
  // The window point at distance d across the line (along the other axis at 100 pixels).
  YPoint Across(int32_t d) const { return Vertical() ? YPoint{line + d + 100, 150} : YPoint{200, line + d + 50}; }
  // The same point as Across without the editor's (100, 50) offset: GetCursorKind takes editor
  // coordinates, while HandleInput takes window coordinates.
  YPoint EditorAcross(int32_t d) const { return Vertical() ? YPoint{line + d, 100} : YPoint{100, line + d}; }
  int32_t Arrows() const {
    return Vertical() ? YGraphSurface::kCursorResizeHorizontal : YGraphSurface::kCursorResizeVertical;
  }

  std::unique_ptr<YGraphMarker> mark;
  double value = 0.0;
  ChangeLog log;
  YFakeGraphSurface surface;
  int32_t line = 0;
};

TEST_P(YGraphMarkerDragTest, APressWithinTheToleranceOrOnTheLabelTakesTheDrag) {
  const struct {
    int32_t distance;
    bool takes;
  } presses[] = {{0, true}, {7, true}, {-7, true}, {8, false}, {-8, false}, {40, false}};
  for (const auto& p : presses) {
    EXPECT_EQ(mark->GetCursorKind(surface, EditorAcross(p.distance)), p.takes ? Arrows() : YGraphSurface::kCursorNone)
        << p.distance;
    EXPECT_EQ(mark->HandleInput(surface, Pointer(YInputEvent::kLeftPress, Across(p.distance))), p.takes) << p.distance;
    if (p.takes) {
      EXPECT_EQ(mark->GetDragPointer(), 0);
      // The offset is taken from the rounded line, not the truncated one: with the line at 499.5
      // and a press at 506 it is 500 - 506 = -6.
      EXPECT_EQ(mark->GetGrabOffset(), static_cast<int32_t>(std::nearbyint(mark->LinePosition())) - (line + p.distance));
      // Each taken press is released before the next row, since a running drag would show the
      // arrows at any distance.
      EXPECT_TRUE(mark->HandleInput(surface, Pointer(YInputEvent::kLeftRelease, Across(p.distance))));
    }
    EXPECT_FALSE(mark->IsDragging());
  }
  // The scale of the axis' direction widens the tolerance.
  if (Vertical()) surface.scale = 2.0; else surface.scaleY = 2.0;
  // The reach of 8 doubles to 16, so 15 is now inside.
  EXPECT_TRUE(mark->HandleInput(surface, Pointer(YInputEvent::kLeftPress, Across(15))));
  EXPECT_TRUE(mark->HandleInput(surface, Pointer(YInputEvent::kLeftRelease, Across(15))));

  // The label, once painted, takes hold far from the line.
  const YPoint far = EditorAcross(200);
  // The rectangle is in editor coordinates. For a horizontal mark this point is at row 149 + 200 =
  // 349, below the plot and the hit rectangle, so the label takes hold even there.
  mark->labelRect = {far.x - 5, far.y - 5, far.x + 5, far.y + 5};
  EXPECT_EQ(mark->GetCursorKind(surface, far), Arrows());
  EXPECT_TRUE(mark->HandleInput(surface, Pointer(YInputEvent::kLeftPress, Across(200))));
  EXPECT_TRUE(log.records.empty());  // pressing moves nothing
}

TEST_P(YGraphMarkerDragTest, MovesClampFireOncePerStepAndOnlyTheDraggingPointerCounts) {
  // Contact 2 starts the drag, so that the default contact 0 can play the stranger below.
  ASSERT_TRUE(mark->HandleInput(surface, Pointer(YInputEvent::kLeftPress, Across(3), 0, 2)));
  EXPECT_EQ(mark->GetDragPointer(), 2);
  // During a drag the cursor no longer depends on the distance to the line, hence the far corner.
  EXPECT_EQ(mark->GetCursorKind(surface, {0, 0}), Arrows());
  // GetCursorKind receives no event, so it asks the surface for the keys; HandleInput takes them
  // from its event.
  surface.keyModifiers = kKeyModifierControl;
  EXPECT_EQ(mark->GetCursorKind(surface, {0, 0}), YGraphSurface::kCursorHidden);
  surface.keyModifiers = 0;

  // Another pointer's moves and release are not the drag's.
  EXPECT_FALSE(mark->HandleInput(surface, Pointer(YInputEvent::kMove, Across(50), 0, 0)));
  EXPECT_FALSE(mark->HandleInput(surface, Pointer(YInputEvent::kLeftRelease, Across(50), 0, 1)));
  EXPECT_TRUE(mark->IsDragging());
  EXPECT_TRUE(log.records.empty());

  // Back to the press point: the line comes back to its pixel, whatever the distance of the press.
  ASSERT_TRUE(mark->HandleInput(surface, Pointer(YInputEvent::kMove, Across(3), 0, 2)));
  // The offset is a whole number of pixels, so a line that began at 499.5 comes back to 500. The
  // test therefore asks for a whole pixel and not for the starting value.
  EXPECT_NEAR(mark->LinePosition(), std::nearbyint(mark->LinePosition()), 1e-6);
  ASSERT_EQ(log.records.size(), 1u);
  EXPECT_EQ(log.records[0].queue, nullptr);
  EXPECT_EQ(log.records[0].object, mark.get());
  // The record does not carry the new value; a receiver has to read it from the object.
  EXPECT_EQ(log.records[0].value, 0);
  EXPECT_EQ(surface.readout.ToUTF8(), mark->GetValueText(surface, value).ToUTF8());

  // Far beyond either end: the clamp range's ends (narrowed here), one record per step.
  mark->SetClampRanges({0.2, 0.7}, {0.2, 0.7});
  // The clamp ranges are graph coordinates, so their ends are converted for the comparison: for
  // the level mark 0.2 is -64 and 0.7 is -24. They take effect in the middle of the drag, at the
  // next move.
  const double lowest = mark->GraphToValue(0.2);
  const double highest = mark->GraphToValue(0.7);
  ASSERT_TRUE(mark->HandleInput(surface, Pointer(YInputEvent::kMove, Across(5000), 0, 2)));
  // A positive distance is to the right for a vertical mark but downwards for a horizontal one,
  // where it lowers the value.
  EXPECT_NEAR(value, Vertical() ? highest : lowest, 1e-12);
  ASSERT_TRUE(mark->HandleInput(surface, Pointer(YInputEvent::kMove, Across(-5000), 0, 2)));
  EXPECT_NEAR(value, Vertical() ? lowest : highest, 1e-12);
  // One from the return to the press point and one from each far move.
  EXPECT_EQ(log.records.size(), 3u);

  ASSERT_TRUE(mark->HandleInput(surface, Pointer(YInputEvent::kLeftRelease, Across(0), 0, 2)));
  EXPECT_FALSE(mark->IsDragging());
  EXPECT_FALSE(mark->HandleInput(surface, Pointer(YInputEvent::kMove, Across(10), 0, 2)));
  EXPECT_EQ(log.records.size(), 3u);
}

TEST_P(YGraphMarkerDragTest, AControlDragStepsFinelyAndPutsThePointerBack) {
  ASSERT_TRUE(mark->HandleInput(surface, Pointer(YInputEvent::kLeftPress, Across(0))));
  // Pointer requests and the drag anchor are in editor coordinates, so the window point is
  // converted before comparing.
  const YPoint anchor = surface.ToEditor(Across(0));
  const double before = mark->ValueToGraph(value);
  // 10 pixels right (vertical) or up (horizontal) raise the graph coordinate by 10 x 0.0002.
  ASSERT_TRUE(mark->HandleInput(surface, Pointer(YInputEvent::kMove, Across(Vertical() ? 10 : -10), kKeyModifierControl)));
  EXPECT_NEAR(mark->ValueToGraph(value), before + 0.002, 1e-9);
  ASSERT_EQ(surface.cursorMoves.size(), 1u);
  EXPECT_EQ(surface.cursorMoves[0].x, anchor.x);
  EXPECT_EQ(surface.cursorMoves[0].y, anchor.y);
  // The surface grants the request, so the anchor stays at the press point and the next fine step
  // is counted from there, not from where the event was.
  EXPECT_EQ(mark->GetDragAnchor().x, anchor.x);
  EXPECT_EQ(mark->GetDragAnchor().y, anchor.y);
  // A step that does not move the pointer asks nothing of it.
  ASSERT_TRUE(mark->HandleInput(surface, Pointer(YInputEvent::kMove, Across(0), kKeyModifierControl)));
  EXPECT_EQ(surface.cursorMoves.size(), 1u);
  // The second step covers no distance and still fires Changed.
  EXPECT_EQ(log.records.size(), 2u);
}

TEST_P(YGraphMarkerDragTest, ADragOverAnEmptyRangeWritesNothing) {
  ASSERT_TRUE(mark->HandleInput(surface, Pointer(YInputEvent::kLeftPress, Across(0))));
  const double before = value;
  // The range is emptied after the press, so the drag is already running when its axis loses its
  // width.
  mark->SetRanges({0.4, 0.4}, {0.4, 0.4});
  EXPECT_FALSE(mark->UpdateMapping(surface));  // the previous mapping stays
  for (uint8_t modifiers : {uint8_t{0}, uint8_t{kKeyModifierControl}}) {
    // The drag still uses up the event, although it writes nothing; the plain and the fine drag
    // both have to hold back.
    EXPECT_TRUE(mark->HandleInput(surface, Pointer(YInputEvent::kMove, Across(30), modifiers)));
    EXPECT_EQ(value, before);
  }
  EXPECT_TRUE(log.records.empty());
}

TEST_P(YGraphMarkerDragTest, AnUnboundMarkTakesNothingAndWantsNoCursor) {
  // Binding null unbinds the mark while its mapping stays, so the refusals below come from the
  // missing value and not from a missing line.
  mark->BindValue(nullptr);
  EXPECT_FALSE(mark->HandleInput(surface, Pointer(YInputEvent::kLeftPress, Across(0))));
  EXPECT_EQ(mark->GetCursorKind(surface, EditorAcross(0)), YGraphSurface::kCursorNone);
  EXPECT_FALSE(mark->MoveTo(0.5));
  // Bound again, so that infinity alone is the reason for the next refusal.
  double bound = 0.5;
  mark->BindValue(&bound);
  EXPECT_FALSE(mark->MoveTo(std::numeric_limits<double>::infinity()));
  EXPECT_TRUE(log.records.empty());
}

// The number selects the case in SetUp, where anything but 0 to 3 becomes the frequency mark. A
// new kind therefore needs its own case there as well as a number here.
INSTANTIATE_TEST_SUITE_P(Kinds, YGraphMarkerDragTest, ::testing::Values(0, 1, 2, 3, 4));

TEST(YGraphMarkerTest, AControlDragOfAFrequencyMark100PixelsRightRaisesItsPositionBy0_02) {
  YFrequencyMarker mark;
  double log10Hertz = 3.0;
  mark.BindValue(&log10Hertz);
  YFakeGraphSurface surface;
  ASSERT_TRUE(mark.UpdateMapping(surface));
  const int32_t x = static_cast<int32_t>(mark.LineX());
  const double before = mark.ValueToGraph(log10Hertz);
  // The editor has no offset in this test, so the same x serves as window and editor column.
  ASSERT_TRUE(mark.HandleInput(surface, Pointer(YInputEvent::kLeftPress, {x, 100})));
  ASSERT_TRUE(mark.HandleInput(surface, Pointer(YInputEvent::kMove, {x + 100, 100}, kKeyModifierControl)));
  // 100 x 0.0002 = 0.02 of the axis; a plain drag over the same distance would cover about 100 /
  // 999, or 0.1.
  EXPECT_NEAR(mark.ValueToGraph(log10Hertz), before + 0.02, 1e-12);
  ASSERT_EQ(surface.cursorMoves.size(), 1u);
  // The pointer is sent back to the press column, not left at x + 100.
  EXPECT_EQ(surface.cursorMoves[0].x, x);
  EXPECT_EQ(surface.readout.ToUTF8(), YFrequencyMarker::ValueText(log10Hertz).ToUTF8());
}

}  // namespace
