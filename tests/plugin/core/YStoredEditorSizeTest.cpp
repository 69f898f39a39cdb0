// The stored editor size on the window: the style's display scale, the scales that are no scale,
// sizes past any integer, and when a size stays pending.
#include "plugin/core/YStoredEditorSize.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "gui/controls/windows/YPluginWindowBase.h"
#include "gui/style/YStyle.h"
#include "gui/system/YPrimaryWorkArea.h"

namespace {

// A style whose display scale the test chooses, broken ones included.
class ScaledStyle : public YStyle {
 public:
  double GetScale() const noexcept override { return scale; }
  double scale = 1.0;
};

class YStoredEditorSizeTest : public ::testing::Test {
 protected:
  static YRect FullHD() { return YRect{0, 0, 1919, 1079}; }
  // No screen to cut to.
  static YRect NoArea() { return YRect{0, 0, -1, -1}; }

  void SetUp() override {
    previous_ = SetPrimaryWorkAreaHook(FullHD);
    editor_.SetStyle(&style_);
  }
  void TearDown() override {
    editor_.SetStyle(nullptr);
    SetPrimaryWorkAreaHook(previous_);
  }

  ScaledStyle style_;
  YPluginWindowBase editor_{nullptr};
  YPrimaryWorkAreaHook previous_ = nullptr;
};

TEST_F(YStoredEditorSizeTest, WindowAsksForTheSizeTimesTheDisplayScale) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  const struct {
    double scale;
    int32_t width, height;
    YPrimaryWorkAreaHook area;
    bool growOnly;
    YSize now, requested;
  } cases[] = {
      {2.0, 400, 300, FullHD, false, {10, 10}, {800, 600}},
      // Halves round away from zero.
      {1.5, 333, 201, FullHD, false, {10, 10}, {500, 302}},
      {0.5, 3, 5, FullHD, false, {10, 10}, {2, 3}},
      // A scale that is no positive finite number is no scale.
      {kNaN, 400, 300, FullHD, false, {10, 10}, {400, 300}},
      {0.0, 400, 300, FullHD, false, {10, 10}, {400, 300}},
      {-2.0, 400, 300, FullHD, false, {10, 10}, {400, 300}},
      {kInfinity, 400, 300, FullHD, false, {10, 10}, {400, 300}},
      // Past any integer: the largest one, then the screen.
      {1e9, 4000, 3000, NoArea, false, {10, 10}, {INT32_MAX, INT32_MAX}},
      {1e9, 4000, 3000, FullHD, false, {10, 10}, {1920, 1080}},
      // Growing compares the scaled size with the window's.
      {2.0, 300, 200, FullHD, true, {700, 300}, {700, 400}},
  };
  for (const auto& c : cases) {
    style_.scale = c.scale;
    SetPrimaryWorkAreaHook(c.area);
    editor_.SetSize(c.now);
    editor_.SetRequestedSize(c.now);
    YStoredEditorSize size;
    size.Set(c.width, c.height);
    size.SetPending(true);
    size.ApplyTo(editor_, c.growOnly);
    EXPECT_EQ(editor_.GetRequestedSize(), c.requested) << c.scale << ": " << c.width << " x " << c.height;
    EXPECT_FALSE(size.IsPending()) << c.scale << ": " << c.width << " x " << c.height;
    EXPECT_EQ(size.GetWidth(), c.width) << "the stored size stays unscaled";
    EXPECT_EQ(size.GetHeight(), c.height);
  }
}

// A size without width or height is none: the window keeps what it asked for and the size still
// waits.
TEST_F(YStoredEditorSizeTest, SizeWithoutAreaLeavesTheWindowAndStaysPending) {
  const YSize cases[] = {{0, 0}, {0, 300}, {400, 0}, {-400, 300}, {400, INT32_MIN}};
  style_.scale = 2.0;
  for (const YSize& stored : cases) {
    editor_.SetRequestedSize(YSize{123, 45});
    YStoredEditorSize size;
    size.Set(stored.width, stored.height);
    size.SetPending(true);
    size.ApplyTo(editor_, false);
    EXPECT_EQ(editor_.GetRequestedSize(), (YSize{123, 45})) << stored.width << " x " << stored.height;
    EXPECT_TRUE(size.IsPending()) << stored.width << " x " << stored.height;
  }
}

}  // namespace
