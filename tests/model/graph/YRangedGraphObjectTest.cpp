// The graph object base (defaults, the editor's slots' base answers, detaching, the attached
// object) and the ranged object's transform over an editor's view.
#include <gtest/gtest.h>

#include <vector>

#include "model/graph/YFakeGraphSurface.h"
#include "model/graph/YRangedGraphObject.h"

namespace {

using model_test::YFakeGraphSurface;

// A fake editor that records which objects detached from it.
class YDetachingSurface final : public YGraphSurface {
 public:
  YGraphView GetView() const override { return {}; }
  YRect GetGraphRect() const override { return {}; }
  YRect GetHitRect() const override { return {}; }
  YPoint GetPosition() const override { return {}; }
  void SetReadout(const YString&, double) override {}
  YString FormatReadout(double, double) const override { return YString(); }
  void Invalidate() override {}
  int32_t ScaleLength(int32_t length) const override { return length; }
  int32_t GetGrabDistance() const override { return 0; }
  YPoint SetCursorPos(YPoint, YPoint current, bool) override { return current; }
  // Called from the destructor of an object that still has an owner, hence noexcept. Only the
  // address is kept, and the tests count the entries without following them, as the objects are
  // gone by then.
  void DetachObject(YGraphObject& object) noexcept override {
    detached.push_back(&object);
    object.SetOwner(nullptr);
  }
  std::vector<YGraphObject*> detached;
};

TEST(YRangedGraphObjectTest, DefaultsAndBaseAnswers) {
  YRangedGraphObject object;
  EXPECT_EQ(object.GetFlags(), 0x73);
  EXPECT_TRUE(object.IsVisible());
  EXPECT_TRUE(object.TakesInput());
  EXPECT_EQ(object.GetColorIndex(), 1);
  EXPECT_EQ(object.GetColor(), 0x00FFFFFFu);
  EXPECT_FLOAT_EQ(object.GetAlphaFactor(), 1.0f);  // markers start at 0.9
  EXPECT_EQ(object.GetOwner(), nullptr);
  EXPECT_EQ(object.GetPanel(), nullptr);

  object.SetRanges({-2.0, 3.0}, {10.0, 20.0});
  double r[4] = {};
  object.GetRange(r[0], r[1], r[2], r[3]);
  EXPECT_EQ((std::vector<double>(r, r + 4)), (std::vector<double>{-2.0, 3.0, 10.0, 20.0}));
  YGraphObject& base = object;
  YFakeGraphSurface surface;
  YStyleCursor* cursor = nullptr;
  // Starts at a non-zero size so that the 0 below proves the base answer wrote it.
  YSize size{5, 5};
  base.GetMinimumSize(size, surface);
  EXPECT_EQ(size.width, 0);
  EXPECT_EQ(base.GetCursorKind(surface, {0, 0}, cursor), -1);

  // Visible without editable: shown, never asked for input.
  object.SetFlags(YGraphObject::kVisible);
  EXPECT_TRUE(object.IsVisible());
  EXPECT_FALSE(object.TakesInput());
  // Editable alone is not enough either: an object takes input only while it is visible as well.
  object.SetFlags(YGraphObject::kEditable);
  EXPECT_FALSE(object.TakesInput());
}

TEST(YRangedGraphObjectTest, ViewChangedFollowsThePixelRule) {
  // Graph area 10 .. 410 by 20 .. 220; view (0.25, 0.75, 0.1, 0.6).
  YFakeGraphSurface surface({10, 20, 410, 220});
  surface.view.zoomXMin = 0.25;
  surface.view.zoomXMax = 0.75;
  surface.view.zoomYMin = 0.1;
  surface.view.zoomYMax = 0.6;
  const double minX = 100.0, maxX = 300.0, minY = -10.0, maxY = 10.0;
  // The two flag values differ only in the bits 0x60. With them set the transform follows the
  // view's zoom on both axes; without them it shows the whole range whatever the view says.
  for (const bool follow : {false, true}) {
    YRangedGraphObject object;
    object.SetRanges({minX, maxX}, {minY, maxY});
    object.SetFlags(follow ? 0x73 : 0x13);
    object.ViewChanged(surface);
    const YGraphMapping& m = object.mapping;
    // The rule: visible minimum, visible span, offset, pixels per unit, origin.
    const double spanX = maxX - minX, spanY = maxY - minY;
    // When following, X starts at 100 + 0.25 x 200 = 150 and Y at -10 + 0.1 x 20 = -8.
    const double lowX = follow ? minX + 0.25 * spanX : minX;
    const double lowY = follow ? minY + 0.1 * spanY : minY;
    // The visible span is 0.75 x 200 + (100 - 150) = 100, or 4 pixels per unit over 400 pixels.
    // The checks below compare doubles exactly, so shortening this to (0.75 - 0.25) x span could
    // change the last bit and fail them.
    const double visibleX = (follow ? 0.75 : 1.0) * spanX + (minX - lowX);
    const double visibleY = (follow ? 0.6 : 1.0) * spanY + (minY - lowY);
    EXPECT_EQ(m.xOffset, -lowX) << follow;
    EXPECT_EQ(m.xOrigin, 10.0);
    EXPECT_EQ(m.xScale, 400.0 / visibleX);
    EXPECT_EQ(m.xInverseScale, visibleX / 400.0);
    EXPECT_EQ(m.yOffset, -lowY) << follow;
    EXPECT_EQ(m.yOrigin, 220.0);
    // The scale is negative because Y starts at the bottom edge, 220, while pixel rows count
    // downwards. Following the view gives -200 / 10 = -20 pixels per unit, the whole range -200 /
    // 20 = -10.
    EXPECT_EQ(m.yScale, -200.0 / visibleY);
    EXPECT_EQ(m.yInverseScale, visibleY / -200.0);
    // The range inverses use the full span, not the visible one, so they are the same whether the
    // object follows the view or not.
    EXPECT_EQ(m.xRangeInverse, 1.0 / spanX);
    EXPECT_EQ(m.yRangeInverse, 1.0 / spanY);
    // The visible minimum lands on the left and bottom edges; Y grows upwards.
    EXPECT_DOUBLE_EQ(m.XToPixel(lowX), 10.0);
    EXPECT_DOUBLE_EQ(m.YToPixel(lowY), 220.0);
    EXPECT_LT(m.YToPixel(lowY + 1.0), m.YToPixel(lowY));
    // The visible maximum lands on the right edge: (250 - 150) x 4 + 10 = 410 when following, (300
    // - 100) x 2 + 10 = 410 otherwise.
    EXPECT_DOUBLE_EQ(m.XToPixel(follow ? 250.0 : 300.0), 410.0);
    EXPECT_DOUBLE_EQ(m.YToPixel(follow ? 2.0 : 10.0), 20.0);
  }
}

TEST(YRangedGraphObjectTest, DegenerateRangesKeepTheTransform) {
  YFakeGraphSurface surface;
  YRangedGraphObject object;
  object.ViewChanged(surface);
  // The scale from the default ranges is the reference value. The next range has an X span of 0,
  // which offers nothing to divide by, so the transform has to stay as it was.
  const double scale = object.mapping.xScale;
  object.SetRanges({2.0, 2.0}, {0.0, 1.0});
  object.ViewChanged(surface);
  EXPECT_EQ(object.mapping.xScale, scale);
}

TEST(YRangedGraphObjectTest, DestroyingDetachesFromTheOwnerAndDeletesAnOwnedAttachment) {
  // Static, because the deleters are lambdas without captures and can reach only a static local.
  // It is set to 0 on the next line so that a repeated run in the same process starts afresh.
  static int destroyed = 0;
  destroyed = 0;
  // Declared outside the inner block so that it outlives the objects, whose destructors call back
  // into it.
  YDetachingSurface editor;
  int kept = 0;
  {
    YRangedGraphObject owned;
    owned.SetOwner(&editor);
    owned.SetAttached(new int(5), YGraphObject::kAttachedOwned, [](void* p) noexcept {
      delete static_cast<int*>(p);
      ++destroyed;
    });
    YRangedGraphObject borrowed;
    // This attachment is not owned: kept lives on the stack and its deleter must not run. The
    // object has no owner either, so it adds nothing to the detached list.
    borrowed.SetAttached(&kept, 1, [](void*) noexcept { ++destroyed; });
  }
  EXPECT_EQ(editor.detached.size(), 1u);
  EXPECT_EQ(destroyed, 1);
}

TEST(YRangedGraphObjectTest, SnapToGridTakesTheNearerNeighbour) {
  std::vector<double> none;
  bool sorted = false;
  // An empty grid returns the value unchanged and is neither sorted nor given end points.
  EXPECT_EQ(SnapToGrid(none, sorted, 0.3), 0.3);
  EXPECT_FALSE(sorted);
  std::vector<double> grid{0.6, 0.2};
  // The ends 0 and 1 count as grid points, so values outside them land on the nearer end. A value
  // halfway between two points goes up: 0.1 between 0 and 0.2 gives 0.2, and 0.4 between 0.2 and
  // 0.6 gives 0.6.
  const struct {
    double n, snapped;
  } cases[] = {{0.05, 0.0}, {0.1, 0.2}, {0.39, 0.2}, {0.4, 0.6}, {0.8, 1.0}, {2.0, 1.0}, {-1.0, 0.0}};
  // All cases share one grid and one flag. The first call sorts the grid, adds the ends and sets
  // the flag; the exact list checked below shows that later calls do not add the ends again.
  for (const auto& c : cases) EXPECT_EQ(SnapToGrid(grid, sorted, c.n), c.snapped) << c.n;
  EXPECT_TRUE(sorted);
  EXPECT_EQ(grid, (std::vector<double>{0.0, 0.2, 0.6, 1.0}));
}

}  // namespace
