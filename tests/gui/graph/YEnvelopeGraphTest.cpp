// The envelope graph: construction and ownership of its envelope, the grids it lends its editor and
// takes back, the mapping it refuses for damaged ranges, change notifications, the point set, help
// and the stored state.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "core/settings/YXMLItem.h"
#include "core/threads/YLock.h"
#include "gui/drawers/YRecordingDrawer.h"
#include "gui/graph/YEnvelopeGraph.h"
#include "gui/graph/YGraphEditor.h"
#include "gui/kit/YControlTestWindow.h"
#include "support/YAllocationCounter.h"

namespace envelope_graph_test {

using gui_kit::YControlTestWindow;
using Axis = YGraphEditor::YAxis;

// Every PointsChanged firing: sender and index.
struct YChangeLog : YEventReceiver {
  void On(const YEnvelopePointsChangedArgs& args) {
    senders.push_back(args.sender);
    indices.push_back(args.index);
  }
  // Runs parallel to indices: entry n of both belongs to the same event.
  std::vector<const void*> senders;
  std::vector<int32_t> indices;
};

// Each y is half its x, so 0.5 gets 0.25. Callers pass rising x values, which lets them address
// the points by their place in the list.
void AddPoints(YEnvelope& envelope, std::initializer_list<double> xs) {
  for (const double x : xs) envelope.AddPoint(x, x * 0.5);
}

// The indices must exist already. The bit is added with an or, so other flags of the point and
// earlier selections stay.
void Select(YEnvelope& envelope, std::initializer_list<int32_t> indices) {
  for (const int32_t i : indices) envelope.GetPoint(i).Flags |= YEnvelopePoint::kFlagSelected;
}

class YEnvelopeGraphTest : public ::testing::Test {
 protected:
  // Gives the editor a fixed size and runs layout, a tick and the appearance update before any
  // graph is added, so that a graph finds a finished graph area to map into. Auto sizing of the
  // root is turned off first, so that the size set here stands.
  YGraphEditor& MakeEditor() {
    window.Root().SetFlag(YControlFlag::AutoSize, false);
    editor = new YGraphEditor(&window.Root(), YString("Graph"));
    editor->SetPosition({0, 0});
    editor->SetSize({300, 200});
    editor->UpdateLayoutTree();
    window.Layout();
    window.Tick();
    editor->UpdateAppearance();
    return *editor;
  }

  YControlTestWindow window{{320, 220}};
  // Null until MakeEditor has run. The fixture holds only the pointer and never deletes the
  // editor, which is created with the window's root as its parent.
  YGraphEditor* editor = nullptr;
};

TEST_F(YEnvelopeGraphTest, NewGraphShowsAnEmptyEnvelopeOfItsOwn) {
  YEnvelopeGraph graph;
  ASSERT_NE(graph.GetEnvelope(), nullptr);
  EXPECT_TRUE(graph.OwnsEnvelope());
  EXPECT_EQ(graph.GetEnvelope()->GetPointCount(), 0);
  // Filled with -1 so that an output GetRange failed to write would show against the expected 0
  // and 1.
  double range[4] = {-1, -1, -1, -1};
  graph.GetRange(range[0], range[1], range[2], range[3]);
  EXPECT_EQ(std::vector<double>(range, range + 4), (std::vector<double>{0.0, 1.0, 0.0, 1.0}));
  EXPECT_EQ(graph.GetEnvelopeLock(), nullptr);

  EXPECT_FLOAT_EQ(graph.GetAlphaFactor(), 1.0f);
  EXPECT_EQ(graph.GetColorIndex(), 1);
  EXPECT_EQ(graph.GetColor() >> 24, 0u);
  EXPECT_TRUE(graph.HasLiveChangeEvents());
  EXPECT_TRUE(graph.FillsArea());
  EXPECT_TRUE(graph.NeedsPresetContent());
  EXPECT_EQ(graph.GetMinimumPointCount(), 0);
  // The largest int32_t, which in effect means no upper limit on the number of points.
  EXPECT_EQ(graph.GetMaximumPointCount(), 2147483647);
  EXPECT_EQ(graph.GetStepCount(), -1);
  // Target -1 means that the pointer holds no point. Slots 0 and 15 are both read to show that the
  // state is set up beyond the first pointer.
  EXPECT_EQ(graph.GetPointer(0).target, -1);
  EXPECT_EQ(graph.GetPointer(15).kind, YEnvelopeDragKind::MovePoint);
  EXPECT_EQ(graph.GetGridX().Count(), 11);
  EXPECT_EQ(graph.GetGridY().Count(), 11);
}

TEST_F(YEnvelopeGraphTest, FailedConstructionGivesBackWhatItMade) {
  int failures = 0;
  // Each round lets one more allocation through, so construction fails at a later place every time
  // until it succeeds. If it needed three, the rounds with 0, 1 and 2 would throw and the round
  // with 3 would leave the loop, with failures at 3.
  for (int64_t allowed = 0;; ++allowed) {
    // Bounds the loop in case construction never succeeds.
    ASSERT_LT(allowed, 10000);
    test_support::FailAllocationAfter(allowed);
    try {
      YEnvelopeGraph graph;
      // Turned off before the expectation, because the test framework may allocate while it
      // reports.
      test_support::FailAllocationAfter(-1);
      EXPECT_TRUE(graph.OwnsEnvelope());
      break;
    } catch (const std::bad_alloc&) {
      ++failures;  // whatever was made is freed again: the leak checker of the sanitizer build tells
    }
  }
  test_support::FailAllocationAfter(-1);
  // Without at least one failure the injection would have had no effect and the loop would have
  // tested nothing.
  EXPECT_GT(failures, 0);
}

TEST_F(YEnvelopeGraphTest, OnlyAnOwnedEnvelopeGoesWithTheGraph) {
  YEnvelope external;
  {
    YEnvelopeGraph graph;
    // The second argument tells whether the graph takes ownership. With false, the graph drops its
    // own envelope but must leave this one alive when it goes out of scope.
    graph.SetEnvelope(&external, false);
    EXPECT_EQ(graph.GetEnvelope(), &external);
    EXPECT_FALSE(graph.OwnsEnvelope());
  }
  external.AddPoint(0.5, 0.5);  // alive: the sanitizer build reads freed memory otherwise
  EXPECT_EQ(external.GetPointCount(), 1);
  {
    // Built on a module's envelope, as the dynamics modules build theirs.
    YEnvelopeGraph graph(&external);
    EXPECT_EQ(graph.GetEnvelope(), &external);
    EXPECT_FALSE(graph.OwnsEnvelope());
    // Swaps the borrowed envelope for a new one owned by the graph. The borrowed one is only let
    // go, and its point is still counted below.
    graph.CreateOwnEnvelope();
    EXPECT_NE(graph.GetEnvelope(), &external);
    EXPECT_TRUE(graph.OwnsEnvelope());
  }
  EXPECT_EQ(external.GetPointCount(), 1);
  {
    YEnvelopeGraph graph;
    graph.SetEnvelope(new YEnvelope, true);  // freed with the graph, or the leak checker tells
    EXPECT_TRUE(graph.OwnsEnvelope());
    graph.SetEnvelope(new YEnvelope, true);  // and the one before it at once
  }
}

TEST_F(YEnvelopeGraphTest, UnitCountsFrom3To100BecomeTheEditorsScaleOverride) {
  struct Case {
    int32_t units;
    int32_t lines;  // 0: no override
  };
  // The values 2 and 101 lie just outside the accepted counts, 3 and 100 just inside; zero and
  // negative counts give no override either.
  const Case cases[] = {{2, 0}, {101, 0}, {0, 0}, {-5, 0}, {3, 3}, {100, 100}, {10, 10}};
  YGraphEditor& e = MakeEditor();
  YEnvelopeGraph graph;
  e.AddGraphObject(graph, YGraphRangeSource::Object);
  // Adding the graph also lends the editor the lock that guards its grid lists, as the editor had
  // none before.
  EXPECT_EQ(e.GetGridLock(), &graph.GetGridLock());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.units);
    // From an override in place, so that clearing shows.
    graph.GetEnvelope()->OverrideUnitsX = 5;
    graph.GetEnvelope()->OverrideUnitsY = 5;
    // A changed unit count reaches the editor through ViewChanged, so it follows each change of
    // the envelope's fields.
    graph.ViewChanged(e);
    graph.GetEnvelope()->OverrideUnitsX = c.units;
    graph.GetEnvelope()->OverrideUnitsY = c.units;
    graph.ViewChanged(e);
    for (const Axis axis : {Axis::X, Axis::Y}) {
      const YValueList* scale = e.GetEffectiveScale(axis);
      if (c.lines == 0) {
        EXPECT_EQ(scale, nullptr);
        // A null scale is the expected result here, and going on would dereference it below.
        continue;
      }
      ASSERT_NE(scale, nullptr);
      ASSERT_EQ(scale->Count(), c.lines);
      // The count is of lines, not of gaps: the first lies at 0 and the last at 1. Three lines
      // therefore stand at 0, 0.5 and 1, as checked after the loop.
      EXPECT_EQ((*scale)[0].Position, 0.0);
      EXPECT_EQ((*scale)[c.lines - 1].Position, 1.0);
    }
  }
  graph.GetEnvelope()->OverrideUnitsX = 3;
  graph.ViewChanged(e);
  const YValueList& three = *e.GetEffectiveScale(Axis::X);
  EXPECT_EQ(three[1].Position, 0.5);
}

TEST_F(YEnvelopeGraphTest, GridLockOfAnotherIsKept) {
  YGraphEditor& e = MakeEditor();
  YLock other;
  // The foreign lock has to be in place before the graph is added. The graph lends its own lock
  // only to an editor without one, so this one must not be replaced.
  e.SetGridLock(&other, nullptr);
  YEnvelopeGraph graph;
  e.AddGraphObject(graph, YGraphRangeSource::Object);
  EXPECT_EQ(e.GetGridLock(), &other);
}

// The editor paints through the lists and the lock the graph lent it; they must go with the graph.
TEST_F(YEnvelopeGraphTest, GraphGoneOrReplacedTakesItsGridsAlong) {
  YGraphEditor& e = MakeEditor();
  drawer_test::YRecordingDrawer drawer;
  {
    YEnvelopeGraph graph;
    graph.GetEnvelope()->OverrideUnitsX = 4;
    graph.GetEnvelope()->OverrideUnitsY = 6;
    e.AddGraphObject(graph, YGraphRangeSource::Object);
    // Addresses are compared, not contents: the editor refers to the graph's own list without a
    // copy, which is why the list has to be withdrawn before the graph is gone.
    ASSERT_EQ(e.GetEffectiveScale(Axis::X), &graph.GetGridX());
    ASSERT_EQ(e.GetGridLock(), &graph.GetGridLock());
    // Painted once while the list and lock are alive, then again after the scope, where the same
    // path must do without them.
    e.PaintContent(drawer);
  }
  EXPECT_EQ(e.GetEffectiveScale(Axis::X), nullptr);
  EXPECT_EQ(e.GetEffectiveScale(Axis::Y), nullptr);
  EXPECT_EQ(e.GetGridLock(), nullptr);
  e.PaintContent(drawer);  // reads no freed list or lock (sanitizer build)

  YEnvelope plain;  // outlives the graph that shows it
  YEnvelopeGraph graph;
  graph.GetEnvelope()->OverrideUnitsX = 4;
  e.AddGraphObject(graph, YGraphRangeSource::Object);
  ASSERT_EQ(e.GetEffectiveScale(Axis::X), &graph.GetGridX());
  // The new envelope sets no unit counts, so the exchange itself must withdraw the lent scale; no
  // ViewChanged is called in between.
  graph.SetEnvelope(&plain, false);
  EXPECT_EQ(e.GetEffectiveScale(Axis::X), nullptr);
  e.PaintContent(drawer);
}

// A range the mapping cannot divide by keeps the last mapping and marks it invalid.
TEST_F(YEnvelopeGraphTest, DamagedRangeLeavesTheMappingAsItWas) {
  struct Case {
    const char* name;
    double minX, maxX, minY, maxY;
    bool valid;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {"equal x", 0.5, 0.5, 0.0, 1.0, false}, {"equal y", 0.0, 1.0, 2.0, 2.0, false},
      {"inverted", 1.0, 0.0, 0.0, 1.0, false}, {"NaN", nan, 1.0, 0.0, 1.0, false},
      {"NaN y", 0.0, 1.0, 0.0, nan, false},    {"infinity", 0.0, inf, 0.0, 1.0, false},
      {"-infinity", 0.0, 1.0, -inf, 1.0, false}, {"sound", -2.0, 2.0, -60.0, 0.0, true},
  };
  YGraphEditor& e = MakeEditor();
  YEnvelopeGraph graph;
  e.AddGraphObject(graph, YGraphRangeSource::Object);
  ASSERT_TRUE(graph.IsMappingValid());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    YEnvelope& envelope = *graph.GetEnvelope();
    // Every case starts from the unit range, so that a valid mapping is in place and one damaged
    // case cannot hide behind the leftovers of the one before.
    envelope.MinX = 0.0, envelope.MaxX = 1.0, envelope.MinY = 0.0, envelope.MaxY = 1.0;
    graph.ViewChanged(e);
    // A copy, not a reference, since the next ViewChanged may write to the mapping this is
    // compared with.
    const YGraphMapping before = graph.GetMapping();
    envelope.MinX = c.minX, envelope.MaxX = c.maxX, envelope.MinY = c.minY, envelope.MaxY = c.maxY;
    graph.ViewChanged(e);
    EXPECT_EQ(graph.IsMappingValid(), c.valid);
    if (c.valid) {
      const YRect& g = e.GetGraphArea();
      // For the sound case, x from -2 to 2 spans the graph area from left to right, and the
      // largest y, 0, lies at the top because pixel rows count downwards.
      EXPECT_DOUBLE_EQ(graph.GetMapping().XToPixel(c.minX), g.left);
      EXPECT_DOUBLE_EQ(graph.GetMapping().XToPixel(c.maxX), g.right);
      EXPECT_DOUBLE_EQ(graph.GetMapping().YToPixel(c.maxY), g.top);
      continue;
    }
    // Compared exactly, without tolerance: a refused range must leave all four numbers untouched,
    // not recompute them to something close.
    EXPECT_EQ(graph.GetMapping().xScale, before.xScale);
    EXPECT_EQ(graph.GetMapping().xOffset, before.xOffset);
    EXPECT_EQ(graph.GetMapping().yScale, before.yScale);
    EXPECT_EQ(graph.GetMapping().yOffset, before.yOffset);
  }
}

// Live events fire per point; deferred ones only advance the stamp and leave the firing to the release.
TEST_F(YEnvelopeGraphTest, NotifyEditFiresByTheDragAndTheSelection) {
  struct Case {
    const char* name;
    bool live;
    YEnvelopeDragKind kind;
    std::vector<int32_t> selected;
    std::vector<int32_t> fired;
  };
  // Several selected points fire one event each. With one or none selected, the dragged point 1 is
  // reported, even where the selected one is 2. A dragged line reports its two ends, 1 and 2,
  // whatever is selected.
  const Case cases[] = {
      {"three selected", true, YEnvelopeDragKind::MoveSelection, {0, 2, 3}, {0, 2, 3}},
      {"one selected", true, YEnvelopeDragKind::MovePoint, {2}, {1}},
      {"none selected", true, YEnvelopeDragKind::MovePoint, {}, {1}},
      {"line", true, YEnvelopeDragKind::DragLine, {0, 2, 3}, {1, 2}},
      {"deferred", false, YEnvelopeDragKind::MoveSelection, {0, 2, 3}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    YEnvelopeGraph graph;
    YEnvelope& envelope = *graph.GetEnvelope();
    AddPoints(envelope, {0.0, 0.25, 0.5, 1.0});
    for (const int32_t i : c.selected) envelope.GetPoint(i).Flags |= YEnvelopePoint::kFlagSelected;
    graph.SetLiveChangeEvents(c.live);
    YChangeLog log;
    envelope.PointsChanged.AddCallback(&log, &YChangeLog::On);
    YEnvelopeGraphPointer& pointer = graph.GetPointer(0);
    pointer.target = 1;
    pointer.kind = c.kind;
    // Set right before the call, so that steps from building the points and the selection do not
    // count.
    envelope.Stamp = 100;
    graph.NotifyEdit(pointer);
    EXPECT_EQ(log.indices, c.fired);
    for (const void* sender : log.senders) EXPECT_EQ(sender, &graph);
    // Live events step the stamp once per event, so three selected points give 103. The deferred
    // drag fires nothing but still steps it once, to 101.
    const int32_t bumps = c.live ? static_cast<int32_t>(c.fired.size()) : 1;
    EXPECT_EQ(envelope.Stamp, 100 + bumps);
    // Set only for a deferred drag, where it records that a change is still to be reported.
    EXPECT_EQ(pointer.modified, !c.live);
  }
}

TEST_F(YEnvelopeGraphTest, NotificationsCarryTheGraphAndTheIndex) {
  YEnvelopeGraph graph;
  YChangeLog log;
  graph.GetEnvelope()->PointsChanged.AddCallback(&log, &YChangeLog::On);
  graph.GetEnvelope()->Stamp = 100;
  graph.NotifyAllChanged();
  // The envelope has no points, yet index 4 is passed on as given: the notification does not check
  // it against the point count.
  graph.NotifyPointChanged(4);
  graph.NotifyEnvelopeChanged();
  EXPECT_EQ(log.indices, (std::vector<int32_t>{-1, 4, -1}));
  EXPECT_EQ(log.senders, (std::vector<const void*>(3, &graph)));
  // One step for each of the three notifications, from 100 to 103.
  EXPECT_EQ(graph.GetEnvelope()->Stamp, 103);
}

// The change reported through the envelope access: the stamp steps (a negative one restarts at 0)
// before the event fires, once, with the graph as sender and every point as the index.
TEST_F(YEnvelopeGraphTest, NotifyEnvelopeChangedStepsTheStampThenFiresOnce) {
  const struct {
    int32_t before, after;
  } cases[] = {{-5, 0}, {-1, 0}, {7, 8}, {2147483647, -2147483647 - 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.before);
    YEnvelope envelope;
    YEnvelopeGraph graph(&envelope);
    std::vector<YEnvelopePointsChangedArgs> fired;
    std::vector<int32_t> stampsSeen;
    struct Receiver : YEventReceiver {
      void On(const YEnvelopePointsChangedArgs& args) {
        // The arguments are copied, as the reference is only sure to hold during the call. The
        // stamp is read inside the callback too, since a later look could not tell whether it
        // stepped before or after the event.
        fired->push_back(args);
        stamps->push_back(envelope->Stamp);
      }
      std::vector<YEnvelopePointsChangedArgs>* fired;
      std::vector<int32_t>* stamps;
      YEnvelope* envelope;
    } receiver;
    receiver.fired = &fired;
    receiver.stamps = &stampsSeen;
    receiver.envelope = &envelope;
    envelope.PointsChanged.AddCallback(&receiver, &Receiver::On);
    envelope.Stamp = c.before;
    // Called through the base interface, to check that the graph's own behaviour is reached from
    // there.
    YEnvelopeAccess& access = graph;
    access.NotifyEnvelopeChanged();
    EXPECT_EQ(envelope.Stamp, c.after);
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(stampsSeen[0], c.after) << "stepped before the event";
    EXPECT_EQ(fired[0].queue, nullptr) << "fired at once, not posted";
    EXPECT_EQ(fired[0].sender, &graph);
    EXPECT_EQ(fired[0].index, -1);
    EXPECT_EQ(fired[0].spare, 0);
  }
}

TEST_F(YEnvelopeGraphTest, WithoutAnEnvelopeTheAccessGivesNothingAndNothingFires) {
  YEnvelope envelope;
  YLock lock;
  envelope.OwnerLock = &lock;
  YEnvelopeGraph graph(&envelope);
  EXPECT_EQ(graph.GetEnvelope(), &envelope);
  // The graph hands on the lock the envelope names as its owner's; it does not make one of its own
  // for this.
  EXPECT_EQ(graph.GetEnvelopeLock(), &lock);
  YChangeLog log;
  envelope.PointsChanged.AddCallback(&log, &YChangeLog::On);
  // The callback stays registered on the envelope, so an event fired on it by mistake would still
  // be logged. The stamp must stay at 7 as well, because a detached envelope is no longer the
  // graph's to change.
  graph.SetEnvelope(nullptr, false);
  envelope.Stamp = 7;
  graph.NotifyEnvelopeChanged();
  EXPECT_EQ(graph.GetEnvelope(), nullptr);
  EXPECT_EQ(graph.GetEnvelopeLock(), nullptr);
  EXPECT_TRUE(log.indices.empty());
  EXPECT_EQ(envelope.Stamp, 7);
}

TEST_F(YEnvelopeGraphTest, PointSetIsTheSelectionOrEveryPoint) {
  YEnvelopeGraph graph;
  YEnvelope& envelope = *graph.GetEnvelope();
  AddPoints(envelope, {0.0, 0.25, 0.5, 1.0});
  // Starts with a null entry to show that the call replaces the content of the vector instead of
  // appending to it.
  std::vector<YEnvelopePoint*> points{nullptr};
  graph.CollectPointSet(points);
  EXPECT_EQ(points, (std::vector<YEnvelopePoint*>{&envelope.GetPoint(0), &envelope.GetPoint(1),
                                                  &envelope.GetPoint(2), &envelope.GetPoint(3)}));
  // Selected as 3 then 1, but collected as 1 then 3: the order is that of the envelope, not of the
  // selection.
  Select(envelope, {3, 1});
  graph.CollectPointSet(points);
  EXPECT_EQ(points, (std::vector<YEnvelopePoint*>{&envelope.GetPoint(1), &envelope.GetPoint(3)}));
}

TEST_F(YEnvelopeGraphTest, HelpOnlyWhileEditable) {
  YEnvelopeGraph graph;
  YXMLItem help(YString("help"));
  graph.GetHelp(help);
  EXPECT_EQ(help.GetAttributeText(YHashedName(YString("controlname")), YString()).ToUTF8(), "Envelope graph");
  EXPECT_FALSE(help.GetAttributeText(YHashedName(YString("control")), YString()).IsEmpty());
  std::vector<std::string> inputs;
  for (const YXMLItem* child = help.GetFirstSubitem(); child != nullptr; child = child->GetNext()) {
    ASSERT_EQ(child->GetName().ToUTF8(), "controlitem");
    const std::string text = child->GetValue().ToString().ToUTF8();
    ASSERT_EQ(text.rfind("<control>", 0), 0u) << text;
    // The opening tag is 9 characters long, so the name starts at 9. With "Ctrl+A" the closing tag
    // is found at 15, and 15 - 9 = 6 characters are taken.
    inputs.push_back(text.substr(9, text.find("</control>") - 9));
  }
  EXPECT_EQ(inputs, (std::vector<std::string>{"Left mouse button", "Left mouse button double click",
                                              "Right mouse button", "Middle mouse button", "Mouse wheel",
                                              "Ctrl+A"}));

  graph.SetEditable(false);
  // A new element, as the first is already filled; a graph that is not editable must leave it
  // without attributes or children.
  YXMLItem none(YString("help"));
  graph.GetHelp(none);
  EXPECT_EQ(none.GetFirstSubitem(), nullptr);
  EXPECT_EQ(none.FindAttribute(YHashedName(YString("controlname"))), nullptr);
}

TEST_F(YEnvelopeGraphTest, SavedStateLoadsIntoAFreshGraph) {
  YEnvelopeGraph graph;
  YEnvelope& envelope = *graph.GetEnvelope();
  // Leaves a point at each end, so the one added next is the third and has index 1.
  envelope.ClearToPoint(0.0, 1.0);
  // The reference is used again after loading, so no further point may be added to this envelope
  // that could move it.
  YEnvelopePoint& middle = envelope.AddPoint(0.3, 0.8);
  middle.Type = 5;
  middle.Curvature = -0.25;
  middle.SmoothX1 = 0.125;
  middle.Flags |= YEnvelopePoint::kFlagSelected | YEnvelopePoint::kFlagProtected;
  envelope.OverrideUnitsX = 8;
  envelope.Changed();
  YXMLItem saved(YString("graph0"));
  ASSERT_TRUE(graph.SaveState(saved));

  YEnvelopeGraph fresh;
  YChangeLog log;
  // Registered on the envelope the fresh graph was made with, so the load has to fill and notify
  // that same object.
  fresh.GetEnvelope()->PointsChanged.AddCallback(&log, &YChangeLog::On);
  fresh.LoadState(saved);
  EXPECT_EQ(log.indices, std::vector<int32_t>{-1});
  ASSERT_EQ(fresh.GetEnvelope()->GetPointCount(), 3);
  EXPECT_EQ(fresh.GetEnvelope()->GetPoint(1).Flags, middle.Flags);
  EXPECT_EQ(fresh.GetEnvelope()->OverrideUnitsX, 8);
  // Saving a second time compares everything that is stored, beyond the few fields checked one by
  // one. The element needs the same name as the first, since the name is part of the text.
  YXMLItem again(YString("graph0"));
  ASSERT_TRUE(fresh.SaveState(again));
  EXPECT_EQ(again.SaveToEncodedText().ToUTF8(), saved.SaveToEncodedText().ToUTF8());
}

TEST_F(YEnvelopeGraphTest, EditableFlagPointTextAndViewRange) {
  YEnvelope shape;
  YEnvelopeGraph graph(&shape);
  // A new graph object is shown, editable and follows the zoom (flags 0x73).
  EXPECT_TRUE(graph.IsEditable());
  EXPECT_EQ(graph.GetFlags(), YGraphObject::kDefaultFlags);
  // Replaces the whole flag set and so clears the editable bit; SetEditable then changes that bit
  // alone and leaves the zoom bits as they are.
  graph.SetFlags(YGraphObject::kFollowsZoomX | YGraphObject::kFollowsZoomY);
  graph.SetEditable(true);
  EXPECT_TRUE(graph.IsEditable());
  EXPECT_EQ(graph.GetFlags(), YGraphObject::kEditable | YGraphObject::kFollowsZoomX | YGraphObject::kFollowsZoomY);
  graph.SetEditable(false);
  EXPECT_EQ(graph.GetFlags(), YGraphObject::kFollowsZoomX | YGraphObject::kFollowsZoomY);

  const YEnvelopePoint point(0.25, 0.5);
  // Without a text function the result is empty. With the one set next, 0.25 is below 0.5 and the
  // point reads "rising".
  EXPECT_TRUE(graph.FormatPoint(point).IsEmpty());
  graph.SetPointText([](const YEnvelopePoint& p) { return YString(p.X < p.Y ? "rising" : "falling"); });
  EXPECT_EQ(graph.FormatPoint(point).ToUTF8(), "rising");

  // No editor is attached here, so the view range comes from the envelope's default limits.
  const YGraphRange& range = graph.ViewRange();
  EXPECT_EQ(range.MinX, 0.0);
  EXPECT_EQ(range.MaxX, 1.0);
  EXPECT_EQ(range.MinY, 0.0);
  EXPECT_EQ(range.MaxY, 1.0);
}

}  // namespace envelope_graph_test
