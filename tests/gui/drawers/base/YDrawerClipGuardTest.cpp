/*
 * Checks that a YDrawerClipGuard narrows a drawer's clip for one scope and puts the old clip back
 * at the end. Every test but the nesting one runs the guard on a RecordingDrawer, whose log shows
 * which clips were set and in what order. The nesting test reads the clip from a real bitmap
 * instead. The inner braces end the guard's life, so checks after them see the state its
 * destructor left.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "core/image/YBitmap.h"
#include "gui/drawers/software/YDrawerToYBitmap.h"
#include "gui/drawers/base/YDrawerClipGuard.h"

namespace {

// Keeps a clip without clamping and records every call.
class RecordingDrawer : public YDrawer {
 public:
  // Stores the starting clip directly, so sets holds only what came through SetClipRect.
  explicit RecordingDrawer(const YRect& clip) : clip_(clip) {}
  YRect GetClipRect() const override {
    ++gets;
    return clip_;
  }
  void SetClipRect(const YRect& clip) override {
    sets.push_back(clip);
    clip_ = clip;
  }

  mutable int gets = 0;
  std::vector<YRect> sets;

 private:
  YRect clip_;
};

// Corners are inclusive: 40 by 20 pixels, with column 50 the first one outside.
const YRect kClip{10, 10, 49, 29};

}  // namespace

TEST(YDrawerClipGuardTest, AreaOutsideTheClipIsEmptyAndTouchesNothing) {
  RecordingDrawer drawer(kClip);
  {
    YDrawerClipGuard guard(drawer, {50, 10, 60, 20});  // just right of the clip
    EXPECT_TRUE(guard.IsEmpty());
  }
  // Checked before the test reads the clip itself, because that read would count too.
  EXPECT_EQ(drawer.gets, 1);
  EXPECT_TRUE(drawer.sets.empty());
}

TEST(YDrawerClipGuardTest, OverlapIsSetAndTheOldClipRestored) {
  const struct {
    YRect area;
    YRect narrowed;
  } cases[] = {
      {{20, 15, 20, 15}, {20, 15, 20, 15}},  // one pixel is not empty
      {{0, 0, 15, 100}, {10, 10, 15, 29}},   // overlapping an edge
      {{0, 0, 99, 99}, kClip},               // covering the clip
  };
  for (const auto& c : cases) {
    RecordingDrawer drawer(kClip);
    {
      YDrawerClipGuard guard(drawer, c.area);
      EXPECT_FALSE(guard.IsEmpty());
      EXPECT_EQ(guard.GetSavedClip(), kClip);
      EXPECT_EQ(drawer.GetClipRect(), c.narrowed);
    }
    // Exactly one narrowing and one restore, even when the area covers the clip and both entries
    // are kClip.
    EXPECT_EQ(drawer.sets, (std::vector<YRect>{c.narrowed, kClip}));
  }
}

TEST(YDrawerClipGuardTest, ExceptionWhilePaintingRestores) {
  RecordingDrawer drawer(kClip);
  // The guard lives inside the statement's own braces, so unwinding destroys it before the macro
  // catches the exception.
  EXPECT_THROW(
      {
        YDrawerClipGuard guard(drawer, {12, 12, 14, 14});
        throw std::runtime_error("paint failed");
      },
      std::runtime_error);
  EXPECT_EQ(drawer.GetClipRect(), kClip);
  EXPECT_EQ(drawer.sets.size(), 2u);
}

TEST(YDrawerClipGuardTest, ManualRestoreThenScopeEndRestoresOnce) {
  RecordingDrawer drawer(kClip);
  {
    YDrawerClipGuard guard(drawer, {12, 12, 14, 14});
    guard.Restore();
    EXPECT_EQ(drawer.GetClipRect(), kClip);
    // Neither this second call nor the destructor may set the clip again, or the log below would
    // hold a third entry.
    guard.Restore();
  }
  EXPECT_EQ(drawer.sets, (std::vector<YRect>{YRect{12, 12, 14, 14}, kClip}));
}

TEST(YDrawerClipGuardTest, NestedGuardsOnABitmapDrawerUnwindInOrder) {
  YBitmap bitmap;
  bitmap.SetSize(40, 20);
  YDrawerToYBitmap drawer(bitmap);
  drawer.SetClipRect({5, 5, 34, 14});
  {
    YDrawerClipGuard outer(drawer, {-10, 0, 20, 100});
    EXPECT_EQ(bitmap.GetClipRect(), (YRect{5, 5, 20, 14}));
    {
      YDrawerClipGuard inner(drawer, {18, 12, 60, 60});
      EXPECT_EQ(bitmap.GetClipRect(), (YRect{18, 12, 20, 14}));
      // The inner clip ends at column 20, so an area starting at column 30 misses it, although it
      // lies within the 40-pixel-wide bitmap.
      YDrawerClipGuard beside(drawer, {30, 0, 39, 19});  // outside the inner clip
      EXPECT_TRUE(beside.IsEmpty());
    }
    EXPECT_EQ(bitmap.GetClipRect(), (YRect{5, 5, 20, 14}));
  }
  EXPECT_EQ(bitmap.GetClipRect(), (YRect{5, 5, 34, 14}));
}

TEST(YDrawerClipGuardTest, SetClipMovesWithinTheSavedClip) {
  const struct {
    YRect area;
    bool intersect;
    bool empty;
    YRect clip;  // the drawer's clip afterwards
  } cases[] = {
      {{60, 10, 70, 20}, true, true, {12, 12, 14, 14}},    // outside the saved clip: drawer unchanged
      {{40, 20, 60, 40}, true, false, {40, 20, 49, 29}},   // against the saved clip, not the guard's area
      {{60, 10, 70, 20}, false, false, {60, 10, 70, 20}},  // without intersect: the area itself
  };
  for (const auto& c : cases) {
    RecordingDrawer drawer(kClip);
    {
      YDrawerClipGuard guard(drawer, {12, 12, 14, 14});
      guard.SetClip(c.area, c.intersect);
      EXPECT_EQ(guard.IsEmpty(), c.empty);
      EXPECT_EQ(drawer.GetClipRect(), c.clip);
    }
    // Holds for the empty case too: the constructor had already narrowed the drawer, so the old
    // clip is still owed.
    EXPECT_EQ(drawer.GetClipRect(), kClip);
  }
}

TEST(YDrawerClipGuardTest, SetClipOnAnEmptyGuardClearsItAndRestores) {
  RecordingDrawer drawer(kClip);
  {
    YDrawerClipGuard guard(drawer, {0, 0, 5, 5});
    ASSERT_TRUE(guard.IsEmpty());
    guard.SetClip({20, 20, 25, 25}, true);
    EXPECT_FALSE(guard.IsEmpty());
    EXPECT_EQ(drawer.GetClipRect(), (YRect{20, 20, 25, 25}));
  }
  // The empty guard set nothing when built, so the first entry comes from SetClip.
  EXPECT_EQ(drawer.sets, (std::vector<YRect>{{20, 20, 25, 25}, kClip}));
}

TEST(YDrawerClipGuardTest, WithoutIntersectTheAreaItselfBecomesTheClip) {
  RecordingDrawer drawer(kClip);
  {
    YDrawerClipGuard guard(drawer, {0, 0, 100, 100}, false);  // wider than the clip
    EXPECT_FALSE(guard.IsEmpty());
    EXPECT_EQ(drawer.GetClipRect(), (YRect{0, 0, 100, 100}));
  }
  EXPECT_EQ(drawer.GetClipRect(), kClip);
  {
    YDrawerClipGuard guard(drawer, {5, 5, 4, 9}, false);  // inverted: empty, drawer untouched
    EXPECT_TRUE(guard.IsEmpty());
  }
  // Only the first guard's two calls appear; the inverted one (right 4 below left 5) added none.
  EXPECT_EQ(drawer.sets, (std::vector<YRect>{YRect{0, 0, 100, 100}, kClip}));
}
