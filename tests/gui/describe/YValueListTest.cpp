// Value lists: tick intervals, the scale builders, the label layout along an axis, the meter scales
// and the axis value texts.
#include "gui/describe/YValueList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/image/YBitmap.h"
#include "gui/drawers/software/YDrawerToYBitmap.h"
#include "support/YRobotoTestFont.h"

namespace {

// Both serve as range or zoom ends that must be refused with an empty list or a false return.
constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Custom caption content of a fixed size, so that extents are known to the pixel.
class YFixedSizePainter final : public YCaptionPainter {
 public:
  // On a horizontal axis the width is the label's extent, on a vertical one the height, so a 12 by
  // 8 caption takes 12 or 8 pixels depending on the axis.
  YFixedSizePainter(int32_t width, int32_t height) : width_(width), height_(height) {}
  // Returns a new heap object with both sizes copied, so a caption given the clone measures the
  // same as the first.
  YCaptionPainter* Clone() const override { return new YFixedSizePainter(*this); }
  void Paint(const YCaptionRef&, YDrawer&, const YRect&, uint8_t) override {}
  // Ignores the caption and the drawer, so tests with these captions need no font.
  void GetSize(const YCaptionRef&, YDrawer&, int32_t& width, int32_t& height) override {
    width = width_;
    height = height_;
  }
  // Width and height never trade against each other: the four queries below return the same two
  // constants, and the optional out parameter of GetHeightForWidth is left unwritten.
  bool CanWrap(const YCaptionRef&) override { return false; }
  int32_t GetWidthForHeight(const YCaptionRef&, YDrawer&, int32_t) override { return width_; }
  int32_t GetHeightForWidth(const YCaptionRef&, YDrawer&, int32_t, int32_t*) override { return height_; }
  int32_t GetMinimumWidth(const YCaptionRef&, YDrawer&) override { return width_; }
  int32_t GetMinimumHeight(const YCaptionRef&, YDrawer&) override { return height_; }

 private:
  int32_t width_;
  int32_t height_;
};

// The borders are set to 0 because they would otherwise add to the painter's size, and the pixel
// ranges the layout tests expect rest on exact extents.
YCaptionRef FixedCaption(int32_t width, int32_t height) {
  YCaptionRef caption;
  YCaption& c = caption.Edit();
  c.SetPainter(new YFixedSizePainter(width, height), true);
  c.SetBorders(0, 0);
  return caption;
}

// Does no range check of its own, which is why the tests assert the entry count before they read
// captions by index.
std::string Caption(const YValueList& list, int32_t i) { return list[i].Caption.GetText().ToUTF8(); }

// Gives the positions as stored in the list, before zoom, in the order of the result. A test that
// needs the place within the zoomed view reads ZoomedPosition instead.
std::vector<double> LabelPositions(const YScaleLabels& result) {
  std::vector<double> positions;
  for (const YScaleLabel& label : result.Labels) positions.push_back(label.Position);
  return positions;
}

std::vector<double> TickPositions(const YScaleLabels& result) {
  std::vector<double> positions;
  for (const YScaleTick& tick : result.Ticks) positions.push_back(tick.Position);
  return positions;
}

// Every pair of neighbouring labels keeps the gap, and the labels come in pixel order.
::testing::AssertionResult LabelsKeepTheGap(const YScaleLabels& result, int32_t gap) {
  // Starts at the second label, so a result with no label or just one passes.
  for (size_t i = 1; i < result.Labels.size(); ++i) {
    const YRect& a = result.Labels[i - 1].Rectangle;
    const YRect& b = result.Labels[i].Rectangle;
    // Order is checked first because the gap test below assumes that a lies left of b. Only left
    // and right are compared, so the helper suits horizontal axes.
    if (result.Labels[i].PixelPosition < result.Labels[i - 1].PixelPosition)
      return ::testing::AssertionFailure() << "label " << i << " out of order";
    // With a = [35, 44] and b = [46, 55], a gap of 2 passes (46 is not below 46) and a gap of 3
    // fails (46 is below 47), the same limit the layout itself is held to.
    if (b.left < a.right + gap)
      return ::testing::AssertionFailure() << "labels " << i - 1 << " [" << a.left << ", " << a.right << "] and " << i
                                           << " [" << b.left << ", " << b.right << "] closer than " << gap;
  }
  return ::testing::AssertionSuccess();
}

// The software drawer over an empty bitmap, measuring with a given font when it has one.
class YFontDrawer final : public YDrawerToYBitmap {
 public:
  explicit YFontDrawer(YBitmap& bitmap) : YDrawerToYBitmap(bitmap) {}
  // Without a set font the lookup goes to the base drawer, so tests that measure no text can leave
  // it null. A set font answers for any number.
  YFont* GetFont(int32_t number) override { return font != nullptr ? font : YDrawerToYBitmap::GetFont(number); }
  void SetFont(YFont* f) noexcept { font = f; }
  // Not owned. The tests point it at a font local to the test body, which is destroyed before the
  // fixture, so nothing may measure through the drawer after the body ends.
  YFont* font = nullptr;
};

// The bitmap must be declared before the drawer, since members are built in order and the drawer
// takes a reference to it. GoogleTest builds a new fixture for each test, so a result starts out
// empty in each of them.
struct YValueListTest : ::testing::Test {
  YBitmap empty;
  YFontDrawer drawer{empty};
  YScaleLabels result;
  const YScaleLabelOptions noCaptions{0, false};
};

// ---- tick intervals ----

TEST_F(YValueListTest, SplitTickIntervalByTableAndDivisionRule) {
  // n is the distance between major values; l1 and l2 are the intervals of the next two levels and
  // step is the distance between entries.
  struct Case {
    int32_t n, l1, l2, step;
  };
  // In these cases an interval divides the one above it: 180 gives 60, 10 and 2. 11 stays whole,
  // so nothing lies between its majors, while 14 still halves to 7. 0 and negative distances give
  // 1 throughout, which keeps the step positive.
  const Case cases[] = {{100, 20, 5, 1}, {180, 60, 10, 2},  {7, 1, 1, 1},    {11, 11, 11, 11}, {24, 4, 1, 1},
                        {36, 6, 1, 1},   {360, 72, 12, 2},  {500, 100, 20, 4}, {10, 2, 1, 1},  {12, 2, 1, 1},
                        {25, 5, 1, 1},   {50, 10, 2, 1},    {60, 20, 5, 1},  {14, 7, 7, 7},    {5000, 1000, 200, 40},
                        {0, 1, 1, 1},    {-40, 1, 1, 1},    {1, 1, 1, 1}};
  for (const Case& c : cases) {
    const YTickIntervals t = SplitTickInterval(c.n);
    EXPECT_EQ((std::vector<int32_t>{t.Level1, t.Level2, t.Step}), (std::vector<int32_t>{c.l1, c.l2, c.step})) << c.n;
  }
}

// A value takes the first level whose interval divides it: the major, then Level1, then Level2,
// else level 3. With (20, 5, 1) under 100, -40 is a multiple of 20 and so level 1, while -15 is
// only a multiple of 5 and so level 2.
TEST_F(YValueListTest, TickLevelsTakeNegativeValuesAlikeAndAZeroMajorAsOne) {
  const YTickIntervals t = SplitTickInterval(100);  // (20, 5, 1)
  EXPECT_EQ(TickLevelOf(-200, 100, t), 0);
  EXPECT_EQ(TickLevelOf(-40, 100, t), 1);
  EXPECT_EQ(TickLevelOf(-15, 100, t), 2);
  // 7 is no multiple of the step 3 either: level 3 is what remains and needs no match.
  EXPECT_EQ(TickLevelOf(7, 100, {20, 5, 3}), 3);
  // The quotient of the smallest int32 and -1 does not fit an int32, so a plain 32-bit remainder
  // would be undefined here. The value is still a multiple of the major.
  EXPECT_EQ(TickLevelOf(std::numeric_limits<int32_t>::min(), -1, t), 0);
  for (int64_t v : {-3, 0, 7}) EXPECT_EQ(TickLevelOf(v, 0, SplitTickInterval(0)), 0) << v;
}

// ---- builders ----

TEST_F(YValueListTest, PercentScaleLabelsEveryValueWithThreeLevels) {
  YValueList list;
  list.BuildPercentScale(0, 100, 20);
  ASSERT_EQ(list.Count(), 101);
  for (int32_t v = 0; v <= 100; ++v) {
    EXPECT_EQ(Caption(list, v), std::to_string(v) + "%");
    EXPECT_DOUBLE_EQ(list[v].Position, v / 100.0);
    // A major of 20 splits at 5 and then at 1: 40 is level 0, 35 is level 1 and 7 is level 2.
    EXPECT_EQ(list[v].TickLevel, v % 20 == 0 ? 0 : v % 5 == 0 ? 1 : 2) << v;
    EXPECT_EQ(list[v].Caption.Get().GetAlignment(), 24);
  }
  EXPECT_EQ(list[0].Rectangle.right, -1);  // (0, 0, -1, -1) until laid out
}

TEST_F(YValueListTest, IntegerAndStepScales) {
  YValueList list;
  list.BuildStepScale(1, 5, 1);
  ASSERT_EQ(list.Count(), 5);
  // Four steps carry captions; the fifth entry is blank and only marks where the last step ends,
  // at position 1.0.
  const char* captions[] = {"1", "2", "3", "4", ""};
  for (int32_t i = 0; i < 5; ++i) {
    EXPECT_EQ(Caption(list, i), captions[i]);
    EXPECT_DOUBLE_EQ(list[i].Position, i * 0.25);
    EXPECT_EQ(list[i].TickLevel, 0);
  }
  // Building again replaces the five entries of the step scale, so the count below is that of this
  // scale alone.
  list.BuildIntegerScale(-10, 10, 10);  // (2, 1, 1): -10, ..., 10
  ASSERT_EQ(list.Count(), 21);
  EXPECT_EQ(Caption(list, 0), "-10");
  EXPECT_EQ(list[0].TickLevel, 0);
  EXPECT_EQ(list[1].TickLevel, 2);   // -9
  EXPECT_EQ(list[2].TickLevel, 1);   // -8
  EXPECT_EQ(list[10].TickLevel, 0);  // 0
  // Index 15 is the value 5, and (5 + 10) / 20 = 0.75.
  EXPECT_DOUBLE_EQ(list[15].Position, 0.75);

  // A range that ends before it starts yields no entries.
  list.BuildIntegerScale(5, 4, 1);
  EXPECT_EQ(list.Count(), 0);
  // A range of one value still gives its entry, but the position is 0 / 0. The NaN stays in the
  // list, and the layout has to skip it.
  list.BuildPercentScale(3, 3, 1);
  ASSERT_EQ(list.Count(), 1);
  EXPECT_TRUE(std::isnan(list[0].Position));
  // A 32-bit loop counter would overflow when it steps past the last value, so the loop has to end
  // without that step.
  list.BuildIntegerScale(std::numeric_limits<int32_t>::max() - 2, std::numeric_limits<int32_t>::max(), 1);
  EXPECT_EQ(list.Count(), 3);  // ends at the largest int32
}

TEST_F(YValueListTest, LinearScaleStartsAtAMultipleOfTheMajorTowardZero) {
  const YValueList list(-7.3, 12.0, 5, YString("dB"));
  // Cutting -7.3 down to a multiple of 5 toward zero gives -5, so -7 and -6 get no entry.
  ASSERT_EQ(list.Count(), 18);  // -5 ... 12
  for (int32_t i = 0; i < list.Count(); ++i) {
    const int32_t v = i - 5;
    EXPECT_EQ(Caption(list, i), std::to_string(v) + " dB");
    // Positions refer to the exact range and not to the first entry: -5 lies at 2.3 / 19.3, about
    // 0.12, so the axis starts with an unmarked stretch.
    EXPECT_DOUBLE_EQ(list[i].Position, (v + 7.3) / 19.3);
    EXPECT_EQ(list[i].TickLevel, v % 5 == 0 ? 0 : 1) << v;
  }
  YValueList plain;
  plain.BuildLinearScale(2.5, 6.5, 2, YString());  // ties to even: 2 ... 6, no move above zero
  ASSERT_EQ(plain.Count(), 5);
  EXPECT_EQ(Caption(plain, 0), "2");
  // (2 - 2.5) / 4 = -0.125. Rounding the start down puts the first entry before the axis, and the
  // builder keeps that position instead of clamping it.
  EXPECT_DOUBLE_EQ(plain[0].Position, -0.125);
  EXPECT_EQ(Caption(plain, 4), "6");
  plain.BuildLinearScale(-3.0, 3.0, 0, YString("x"));  // a major of 0 counts as 1
  EXPECT_EQ(plain.Count(), 7);
  EXPECT_EQ(plain[0].TickLevel, 0);
  // Empty, reversed, unbounded and NaN ranges have no usable span. The list holds seven entries at
  // this point, so the count of 0 also shows that a refused build drops the old ones.
  for (const auto& range : {std::pair{1.0, 1.0}, std::pair{2.0, 1.0}, std::pair{-kInfinity, 1.0},
                            std::pair{0.0, kNaN}}) {
    plain.BuildLinearScale(range.first, range.second, 1, YString());
    EXPECT_EQ(plain.Count(), 0) << range.first << " " << range.second;
  }
}

TEST_F(YValueListTest, TimeScaleInMillisecondSteps) {
  YValueList list;
  // 2000 ms in steps of 4 ms make 500 steps and 501 entries.
  list.BuildTimeScale(0.0, 2.0, 0.5);  // SplitTickInterval(500) steps by 4 ms
  ASSERT_EQ(list.Count(), 501);
  std::vector<std::string> majors;
  for (int32_t i = 0; i < list.Count(); ++i) {
    EXPECT_DOUBLE_EQ(list[i].Position, i * 4 / 2000.0);
    // Majors fall on multiples of 500 ms, here indices 0, 125, 250, 375 and 500. Whole seconds are
    // written in seconds, those between in milliseconds.
    if (list[i].TickLevel == 0) majors.push_back(Caption(list, i));
  }
  EXPECT_EQ(majors, (std::vector<std::string>{"0 s", "500ms", "1 s", "1500ms", "2 s"}));
  EXPECT_EQ(list[25].TickLevel, 1);  // 100 ms
  EXPECT_EQ(list[5].TickLevel, 2);   // 20 ms
  EXPECT_EQ(list[1].TickLevel, 3);   // 4 ms

  // Above 10 s only second labels, which the time-axis label gives without unit between whole ones.
  list.BuildTimeScale(0.0, 20.0, 5.0);
  // A major of 5000 ms splits into 1000, 200 and 40, so entries lie 40 ms apart: 20000 / 40 + 1 =
  // 501, and index 125 is 5 s.
  ASSERT_EQ(list.Count(), 501);
  // The fraction is written with a decimal comma, and without a unit because it lies between whole
  // seconds.
  EXPECT_EQ(Caption(list, 1), "0,04");
  EXPECT_EQ(Caption(list, 125), "5 s");
  EXPECT_EQ(list[125].TickLevel, 0);

  // The major of 500 ms still gives 4 ms steps, now up to 2000 ms. Index 250 is 1 s and lies at
  // 0.5, because positions are divided by the overridden end.
  list.BuildTimeScale(0.0, 1.0, 0.5, 2.0);  // the end override stretches the entries to 2 s
  ASSERT_EQ(list.Count(), 501);
  EXPECT_DOUBLE_EQ(list[250].Position, 0.5);
  EXPECT_EQ(Caption(list, 500), "2 s");
}

TEST_F(YValueListTest, TimeScaleInSecondStepsAndRefusedSteps) {
  YValueList list;
  list.BuildTimeScale(0.0, 0.01, 0.0024);  // 2.4 ms is no whole millisecond
  ASSERT_EQ(list.Count(), 5);
  // The steps fall at 0, 2.4, 4.8, 7.2 and 9.6 ms. Only the captions are rounded: the last reads
  // 10ms, yet its position is 0.96 and not 1.0.
  const char* captions[] = {"0 s", "2ms", "5ms", "7ms", "10ms"};  // rounded milliseconds
  for (int32_t i = 0; i < 5; ++i) {
    EXPECT_EQ(Caption(list, i), captions[i]);
    EXPECT_NEAR(list[i].Position, i * 0.24, 1e-12);
    EXPECT_EQ(list[i].TickLevel, 0);
  }
  // Each returns at once with no entries (a step of 0 or below would never reach the end).
  const double refused[][3] = {{0.0, 2.0, 0.0},      {0.0, 2.0, -0.5},   {0.0, 0.011, 0.0},    {0.0, 2.0, NAN},
                               {0.0, 2.0, INFINITY}, {0.0, INFINITY, 1}, {NAN, 2.0, 0.5},      {2.0, 2.0, 0.5},
                               {3.0, 2.0, 0.5},      {0.0, 1e300, 1.0}};
  // The list still holds the five entries from above when the first case runs, so a refusal must
  // also empty it. An end of 1e300 s is finite but has no integer count of milliseconds.
  for (const auto& r : refused) {
    list.BuildTimeScale(r[0], r[1], r[2]);
    EXPECT_EQ(list.Count(), 0) << r[0] << " " << r[1] << " " << r[2];
  }
  // The override is checked like the regular end, even though the range itself is valid.
  list.BuildTimeScale(0.0, 1.0, 0.5, NAN);
  EXPECT_EQ(list.Count(), 0);
}

TEST_F(YValueListTest, DecibelScaleFromMinus90ToTop) {
  const YValueList list = YValueList::BuildDecibelScale(0);
  // One entry for silence plus the 91 whole decibels from -90 to 0, so a level of d dB stands at
  // index d + 91.
  ASSERT_EQ(list.Count(), 92);
  EXPECT_EQ(Caption(list, 0), "silence");
  EXPECT_EQ(list[0].Position, 0.0);
  EXPECT_EQ(list[0].TickLevel, 0);
  // The position is the amplitude 10^(dB / 20), so -24 dB lies at 10^-1.2. The tick level is the
  // whole number of 24 dB steps below the top: -23 gives 0, -24 gives 1 and -90 gives 3.
  struct Case {
    int32_t index;
    const char* caption;
    double position;
    int32_t tick;
  };
  const Case cases[] = {
      {1, "-90 dB", std::pow(10.0, -4.5), 3}, {67, "-24 dB", std::pow(10.0, -1.2), 1},
      {68, "-23 dB", std::pow(10.0, -1.15), 0}, {66, "-25 dB", std::pow(10.0, -1.25), 1},
      {91, "0 dB", 1.0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Caption(list, c.index), c.caption);
    // The tolerance scales with the position, because the values go down to about 0.00003, where a
    // fixed one would be too loose.
    EXPECT_NEAR(list[c.index].Position, c.position, 1e-15 * c.position + 1e-300) << c.caption;
    EXPECT_EQ(list[c.index].TickLevel, c.tick) << c.caption;
  }
}

TEST_F(YValueListTest, TopShiftsPositionsAndAFloorBelowLeavesSilence) {
  const YValueList list = YValueList::BuildDecibelScale(6);
  // Silence plus -90 to 6 dB. Positions are taken relative to the top, so 6 dB takes the 1.0 that
  // 0 dB had before.
  ASSERT_EQ(list.Count(), 98);
  EXPECT_EQ(Caption(list, 97), "6 dB");
  EXPECT_DOUBLE_EQ(list[97].Position, 1.0);
  EXPECT_DOUBLE_EQ(list[91].Position, std::pow(10.0, -0.3));  // 0 dB, 6 dB below the top
  EXPECT_EQ(list[1].TickLevel, 4);                              // 96 / 24
  // -90 dB lies 2490 dB below this top, which would make 103 steps of 24; the level stops at 100.
  EXPECT_EQ(YValueList::BuildDecibelScale(2400)[1].TickLevel, 100);

  // The top lies below the -90 dB floor, so no decibel entry fits and only the silence entry is
  // left.
  const YValueList low = YValueList::BuildDecibelScale(-100);
  ASSERT_EQ(low.Count(), 1);
  EXPECT_EQ(Caption(low, 0), "silence");
}

TEST_F(YValueListTest, MeterDecibelScaleTakesTheSquareRootOfTheLevel) {
  const YValueList list = YValueList::BuildMeterDecibelScale(0);
  ASSERT_EQ(list.Count(), 122);
  EXPECT_EQ(Caption(list, 0), "silence");
  EXPECT_EQ(Caption(list, 1), "-120 dB");
  EXPECT_EQ(Caption(list, 121), "0 dB");
  // The square root halves the exponent to dB / 40, so -40 dB lies at 0.1 instead of 0.01 and
  // quiet levels get more room. The tick level is 0 at -6, 1 at -3 and 2 at -1. An entry's index
  // is its level plus 121.
  struct Case {
    int32_t dB;
    double position;
    int32_t tick;
  };
  const Case cases[] = {{-120, 1e-3, 0}, {-40, 0.1, 2}, {-3, std::pow(10.0, -3.0 / 40), 1}, {-1, std::pow(10.0, -1.0 / 40), 2},
                        {0, 1.0, 0},     {-6, std::pow(10.0, -6.0 / 40), 0}};
  for (const Case& c : cases) {
    EXPECT_NEAR(list[c.dB + 121].Position, c.position, 1e-15) << c.dB;
    EXPECT_EQ(list[c.dB + 121].TickLevel, c.tick) << c.dB;
  }
}

TEST_F(YValueListTest, FrequencyScaleFromTheTable) {
  const YValueList audio = YValueList::BuildFrequencyScale(20, 20000);
  ASSERT_EQ(audio.Count(), 57);
  EXPECT_EQ(Caption(audio, 0), "20");
  EXPECT_EQ(Caption(audio, 56), "20k");
  EXPECT_DOUBLE_EQ(audio[0].Position, 0.0);
  EXPECT_DOUBLE_EQ(audio[56].Position, 1.0);
  // Positions are logarithmic: 100 Hz lies at ln(5) / ln(1000), about 0.23. The steps widen with
  // the frequency, from 5 Hz near 20 to 500 Hz above 1k, and captions change to k from 1000 on.
  struct Case {
    int32_t index;
    const char* caption;
    int32_t tick;
    double hertz;
  };
  const Case cases[] = {{1, "25", 2, 25},        {2, "30", 1, 30},      {6, "50", 0, 50},       {15, "95", 2, 95},
                        {16, "100", 0, 100},     {33, "950", 2, 950},   {34, "1k", 0, 1000},    {35, "1.5k", 2, 1500},
                        {37, "2.5k", 2, 2500},   {38, "3k", 1, 3000},   {51, "9.5k", 2, 9500},  {52, "10k", 0, 10000},
                        {53, "12k", 2, 12000},   {54, "15k", 2, 15000}, {55, "18k", 2, 18000}};
  for (const Case& c : cases) {
    EXPECT_EQ(Caption(audio, c.index), c.caption);
    EXPECT_EQ(audio[c.index].TickLevel, c.tick) << c.caption;
    EXPECT_NEAR(audio[c.index].Position, std::log(c.hertz / 20.0) / std::log(1000.0), 1e-12) << c.caption;
  }
  // Starting at 1 Hz puts 20 more entries in front of the 57, so 20 Hz moves to index 20.
  const YValueList all = YValueList::BuildFrequencyScale(1, 20000);
  ASSERT_EQ(all.Count(), 77);
  EXPECT_EQ(Caption(all, 1), "1.5");
  EXPECT_EQ(all[1].TickLevel, 2);
  EXPECT_EQ(Caption(all, 18), "10");
  // Rounded to even: 2.5 Hz counts as 2, so a scale from 3 Hz starts at 3.
  EXPECT_EQ(Caption(YValueList::BuildFrequencyScale(3, 100), 0), "3");
}

TEST_F(YValueListTest, BeatScaleIsOneBarInSixteenths) {
  const YValueList list = YValueList::BuildBeatScale();
  ASSERT_EQ(list.Count(), 17);
  for (int32_t i = 0; i < 16; ++i) {
    // Entry 4 is beat 2 and reads 2; entry 5 is its second sixteenth and reads 2.2. The first
    // sixteenth of a beat drops the suffix and is the major.
    const int32_t beat = i / 4 + 1, sixteenth = i % 4 + 1;
    EXPECT_EQ(Caption(list, i), sixteenth == 1 ? std::to_string(beat) : std::to_string(beat) + "." + std::to_string(sixteenth));
    EXPECT_DOUBLE_EQ(list[i].Position, i / 16.0);
    EXPECT_EQ(list[i].TickLevel, sixteenth == 1 ? 0 : 1);
  }
  // The 17th entry closes the bar: a major without a caption, because the next beat belongs to the
  // following bar.
  EXPECT_EQ(Caption(list, 16), "");
  EXPECT_DOUBLE_EQ(list[16].Position, 1.0);
  EXPECT_EQ(list[16].TickLevel, 0);
}

// ---- layout ----

TEST_F(YValueListTest, WithoutZoomOnlyMajorLabelsAndTheNextLevelAsTicks) {
  YValueList list;
  list.BuildPercentScale(0, 100, 20);
  EXPECT_TRUE(list.LayoutLabels(drawer, {0, 0, 1000, 15}, YScaleAxis::Horizontal, result, noCaptions, 0.0, 1.0, -1));
  EXPECT_EQ(LabelPositions(result), (std::vector<double>{0.0, 0.2, 0.4, 0.6, 0.8, 1.0}));
  // Sorted here so that the test does not depend on the order in which the layout appends ticks.
  std::vector<double> ticks = TickPositions(result);
  std::sort(ticks.begin(), ticks.end());
  // 0 to 100 holds 21 multiples of 5, and the 6 majors among them are already labels.
  ASSERT_EQ(ticks.size(), 15u);  // the other multiples of 5; level 2 gets nothing
  EXPECT_DOUBLE_EQ(ticks[0], 0.05);
  EXPECT_DOUBLE_EQ(ticks[14], 0.95);
  for (const YScaleTick& tick : result.Ticks) EXPECT_DOUBLE_EQ(tick.PixelPosition, tick.Position * 1000.0);
  for (const YScaleLabel& label : result.Labels) {
    EXPECT_EQ(label.Rectangle.top, 0);
    EXPECT_EQ(label.Rectangle.bottom, 15);
    EXPECT_DOUBLE_EQ(label.PixelPosition, label.Position * 1000.0);
  }
  // Appended to: a second layout without emptying adds a second set.
  list.LayoutLabels(drawer, {0, 0, 1000, 15}, YScaleAxis::Horizontal, result, noCaptions, 0.0, 1.0, -1);
  // Six labels from each call. A caller that lays out again has to clear the result first.
  EXPECT_EQ(result.Labels.size(), 12u);
}

// Two labels 10 pixels wide whose ranges are 2 pixels apart ([35, 44] and [46, 55]) on an axis 256
// pixels long, between the first and last entries: which one stays a label.
TEST_F(YValueListTest, TheLabelConsideredLaterBecomesATick) {
  struct Case {
    const char* name;
    int8_t levelA, levelB;
    // The cases with level 1 entries zoom to half the range, since without zoom such entries only
    // become ticks and would not compete for a label.
    double zoomEnd;
    int32_t gap;
    std::vector<double> labels;  // zoomed positions
    std::vector<double> ticks;
  };
  // Pixels 40 and 51 of 256. The divisor is a power of two, so scaling by the zoom end and back is
  // exact and the positions can be compared with plain equality.
  const double a = 40.0 / 256, b = 51.0 / 256;
  const Case cases[] = {
      {"gap 3", 0, 0, 1.0, 3, {0.0, a, 1.0}, {b}},
      {"gap 2", 0, 0, 1.0, 2, {0.0, a, b, 1.0}, {}},
      {"lower level first", 1, 0, 0.5, 3, {0.0, b, 2.0}, {a}},
      {"then list order", 1, 1, 0.5, 3, {0.0, a, 2.0}, {b}},
  };
  for (const Case& c : cases) {
    // With a zoom end of 0.5 the entry for a is stored at 20 / 256 and appears at pixel 40 again.
    // The last entry keeps position 1.0 and so lies at 2.0 in the zoomed view, where it remains a
    // label.
    const double scale = c.zoomEnd;  // position = zoomed position * zoom end
    YValueList list;
    list.AddItem(FixedCaption(10, 8), 0.0, 0);
    list.AddItem(FixedCaption(10, 8), a * scale, c.levelA);
    list.AddItem(FixedCaption(10, 8), b * scale, c.levelB);
    list.AddItem(FixedCaption(10, 8), 1.0, 0);
    result.Clear();
    EXPECT_TRUE(list.LayoutLabels(drawer, {0, 0, 256, 9}, YScaleAxis::Horizontal, result, {c.gap, true}, 0.0,
                                  c.zoomEnd, -1))
        << c.name;
    std::vector<double> labels;
    for (const YScaleLabel& label : result.Labels) labels.push_back(label.ZoomedPosition);
    EXPECT_EQ(labels, c.labels) << c.name;
    std::vector<double> ticks;
    // The tick's unzoomed position is divided by the zoom end to compare it in the same terms as
    // the labels.
    for (const YScaleTick& tick : result.Ticks) ticks.push_back(tick.Position / scale);
    EXPECT_EQ(ticks, c.ticks) << c.name;
    // The measured width is also written back into the list's own entry, not just into the result.
    EXPECT_EQ(list[1].Extent, 10) << c.name;
  }
}

TEST_F(YValueListTest, AVerticalAxisRunsUpFromTheBottom) {
  YValueList list;
  list.AddItem(FixedCaption(12, 8), 0.0, 0);
  // A level 1 entry in free space: without zoom it becomes a tick although its label would fit.
  list.AddItem(FixedCaption(12, 8), 0.25, 1);
  list.AddItem(FixedCaption(12, 8), 0.5, 0);
  list.AddItem(FixedCaption(12, 8), 1.0, 0);
  const YRect area{5, 10, 30, 110};  // 100 pixels up from 110
  EXPECT_TRUE(list.LayoutLabels(drawer, area, YScaleAxis::Vertical, result, {2, true}, 0.0, 1.0, -1));
  ASSERT_EQ(result.Labels.size(), 3u);
  struct Expected {
    double pixel;
    YRect rectangle;
  };
  // A label is centred on its pixel, so 60 gives rows 57 to 64, both ends included. The first and
  // last are pushed inwards to stay within 10 to 110. Across the axis they take the full width of
  // the area.
  const Expected expected[] = {{110.0, {5, 103, 30, 110}}, {60.0, {5, 57, 30, 64}}, {10.0, {5, 10, 30, 17}}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_DOUBLE_EQ(result.Labels[i].PixelPosition, expected[i].pixel) << i;
    const YRect& r = result.Labels[i].Rectangle;
    EXPECT_EQ((std::vector<int32_t>{r.left, r.top, r.right, r.bottom}),
              (std::vector<int32_t>{expected[i].rectangle.left, expected[i].rectangle.top, expected[i].rectangle.right,
                                    expected[i].rectangle.bottom}))
        << i;
    EXPECT_EQ(result.Labels[i].Extent, 8);  // the height on a vertical axis
  }
  ASSERT_EQ(result.Ticks.size(), 1u);
  EXPECT_DOUBLE_EQ(result.Ticks[0].PixelPosition, 85.0);
  // The list entry receives its pixel position even when it ends up as a tick.
  EXPECT_DOUBLE_EQ(list[1].PixelPosition, 85.0);
}

TEST_F(YValueListTest, NothingToLayOutLeavesTheResultUntouched) {
  // One label and one tick are put in beforehand, so that the counts at the end catch both a
  // cleared result and an appended one.
  result.Labels.push_back({});
  result.Ticks.push_back({1.0, 2.0});
  YValueList list;
  EXPECT_FALSE(list.LayoutLabels(drawer, {0, 0, 99, 9}, YScaleAxis::Horizontal, result, noCaptions, 0.0, 1.0, -1));
  list.BuildPercentScale(0, 100, 20);
  // A zoom without a span: every position would divide by (almost) zero.
  for (const auto& zoom : {std::pair{0.3, 0.3}, std::pair{0.5, 0.5 + 1e-12}, std::pair{0.6, 0.2}, std::pair{kNaN, 1.0}})
    EXPECT_FALSE(list.LayoutLabels(drawer, {0, 0, 99, 9}, YScaleAxis::Horizontal, result, noCaptions, zoom.first,
                                   zoom.second, -1))
        << zoom.first << " " << zoom.second;
  EXPECT_EQ(result.Labels.size(), 1u);
  EXPECT_EQ(result.Ticks.size(), 1u);
}

TEST_F(YValueListTest, PositionsWithoutAPixelAreNeitherLabelledNorTicked) {
  YValueList equal;
  equal.BuildIntegerScale(4, 4, 1);  // one entry at 0 / 0
  // True although nothing is placed: the list has an entry and the zoom has a span, and only the
  // NaN position keeps the entry out.
  EXPECT_TRUE(equal.LayoutLabels(drawer, {0, 0, 99, 9}, YScaleAxis::Horizontal, result, noCaptions, 0.0, 1.0, -1));
  EXPECT_TRUE(result.Labels.empty());

  const YScaleLabelOptions captions{2, true};
  // Frequency captions are real text and measuring is on, so the drawer needs an actual font.
  YRobotoTestFont roboto(-12.0);
  drawer.SetFont(&roboto.font);
  // A lower end of 0 or below has no usable logarithm, and equal ends divide by ln(1) = 0, so none
  // of these lists holds a finite position.
  for (const auto& range : {std::pair{0, 20000}, std::pair{100, 100}, std::pair{-5, 100}}) {
    YValueList frequencies = YValueList::BuildFrequencyScale(range.first, range.second);
    for (const auto& zoom : {std::pair{0.0, 1.0}, std::pair{0.2, 0.3}}) {
      result.Clear();
      frequencies.LayoutLabels(drawer, {0, 0, 799, 15}, YScaleAxis::Horizontal, result, captions, zoom.first,
                               zoom.second, -1);
      EXPECT_TRUE(result.Labels.empty()) << range.first;
      EXPECT_TRUE(result.Ticks.empty()) << range.first;
    }
  }
  // A finite position far beyond the int32 pixels is skipped too; the entries in view stay.
  YValueList far;
  far.AddItem(FixedCaption(4, 4), 0.0, 0);
  far.AddItem(FixedCaption(4, 4), 0.5, 0);
  // 1e300 times the axis length is still a finite double, but converting it to int32 is undefined,
  // so the range check must come before the conversion.
  far.AddItem(FixedCaption(4, 4), 1e300, 0);
  result.Clear();
  far.LayoutLabels(drawer, {0, 0, 99, 9}, YScaleAxis::Horizontal, result, captions, 0.0, 1.0, -1);
  EXPECT_EQ(LabelPositions(result), (std::vector<double>{0.0, 0.5}));
}

TEST_F(YValueListTest, FrequencyLabelsInRobotoKeepTheGapAndColourTheirOwnCaptions) {
  YRobotoTestFont roboto(-12.0);
  drawer.SetFont(&roboto.font);
  YValueList list = YValueList::BuildFrequencyScale(20, 20000);
  // This second reference makes the caption data shared while the layout sets a colour. Without a
  // private copy, colouring the entry would recolour this one too.
  const YCaptionRef kept = list[16].Caption;  // "100", shared with the test
  const YScaleLabelOptions options{4, true};
  EXPECT_TRUE(list.LayoutLabels(drawer, {0, 0, 799, 15}, YScaleAxis::Horizontal, result, options, 0.0, 1.0, 5));
  EXPECT_TRUE(LabelsKeepTheGap(result, options.Gap));
  EXPECT_EQ(result.Labels.front().Caption.GetText().ToUTF8(), "20");
  EXPECT_EQ(result.Labels.back().Caption.GetText().ToUTF8(), "20k");
  // Centred on pixel 799 the caption would stick out, so it is moved left until its edge meets the
  // end.
  EXPECT_EQ(result.Labels.back().Rectangle.right, 799);  // the last label ends at the axis's end
  for (const YScaleLabel& label : result.Labels) {
    EXPECT_EQ(label.Caption.Get().GetColorIndex(), 5);
    EXPECT_GT(label.Extent, 0);
  }
  EXPECT_EQ(kept.Get().GetColorIndex(), kCaptionColorNormal);  // the item got a copy of its own
  EXPECT_EQ(list[16].Caption.Get().GetColorIndex(), 5);

  // Zoomed to a quarter, level 1 entries are measured and the labels gain; ticks stay in view.
  const size_t unzoomed = result.Labels.size();
  // Layouts append, so the labels from the unzoomed pass would otherwise be counted again below.
  result.Clear();
  EXPECT_TRUE(list.LayoutLabels(drawer, {0, 0, 799, 15}, YScaleAxis::Horizontal, result, options, 0.25, 0.5, -1));
  EXPECT_TRUE(LabelsKeepTheGap(result, options.Gap));
  std::vector<std::string> captions;
  for (const YScaleLabel& label : result.Labels) captions.push_back(label.Caption.GetText().ToUTF8());
  // In this view 20 Hz lies at (0 - 0.25) / 0.25 = -1 and 20 kHz at 3, both far outside 0 to 1,
  // yet both remain labels.
  EXPECT_EQ(captions.front(), "20");  // the ends stay anchored, out of view
  EXPECT_EQ(captions.back(), "20k");
  // 300 Hz lies at ln(15) / ln(1000), about 0.39, and so inside the zoomed quarter.
  EXPECT_NE(std::find(captions.begin(), captions.end(), "300"), captions.end());  // level 1 in view
  EXPECT_GT(result.Labels.size(), unzoomed);
  for (const YScaleTick& tick : result.Ticks) {
    // Unlike the anchored end labels, ticks are limited to the visible pixels, from 0 up to but
    // not including 799.
    EXPECT_GE(tick.PixelPosition, 0.0);
    EXPECT_LT(tick.PixelPosition, 799.0);
  }
}

// ---- meter scales and value texts ----

TEST(YMeterScaleTest, EachTypeBuildsItsListOnceAndTypeZeroShowsNothing) {
  struct Case {
    int32_t type;
    const char* first;
    const char* last;
  };
  const Case cases[] = {{1, "0%", "100%"},      {2, "-100%", "100%"},   {3, "silence", "0 dB"},
                        {4, "-48 dB", "48 dB"}, {5, "-80 dB", "0 dB"},  {6, "-40 dB", "0 dB"},
                        {7, "-18 LU", "9 LU"},  {8, "-36 LU", "18 LU"}, {9, "-54 LU", "27 LU"}};
  // One scale serves the whole loop, so that repeated requests meet the lists it already holds.
  YMeterScale scale;
  for (const Case& c : cases) {
    YValueList* list = scale.GetList(c.type);
    ASSERT_NE(list, nullptr);
    // The same pointer comes back for the same type, so the list is kept and not built anew on
    // each request.
    EXPECT_EQ(scale.GetList(c.type), list);
    EXPECT_EQ(Caption(*list, 0), c.first) << c.type;
    EXPECT_EQ(Caption(*list, list->Count() - 1), c.last) << c.type;
  }
  YBitmap empty;
  YDrawerToYBitmap drawer(empty);
  YScaleLabels result;
  // 0 and the numbers on either side of 1 to 9 have no list, so the layout returns false and adds
  // nothing.
  for (int32_t type : {0, 10, -1}) {
    scale.SetType(type);
    EXPECT_FALSE(scale.LayoutLabels(drawer, {0, 0, 99, 9}, YScaleAxis::Horizontal, result, {0, false}, 0.0, 1.0, -1));
    EXPECT_TRUE(result.Labels.empty());
    EXPECT_TRUE(result.Ticks.empty());
  }
  scale.SetType(5);
  // Calling through the base reference checks that the layout is dispatched virtually: it must
  // still use the list of the chosen type.
  YValueList& asList = scale;
  EXPECT_TRUE(asList.LayoutLabels(drawer, {0, 0, 799, 9}, YScaleAxis::Horizontal, result, {0, false}, 0.0, 1.0, -1));
  EXPECT_EQ(LabelPositions(result).size(), 9u);  // -80, -70, ... 0 dB
  // The entries live in the list kept for the type; the scale's own inherited list stays empty.
  EXPECT_EQ(scale.Count(), 0);
}

TEST(YValueListTextTest, PercentAndDecibelValues) {
  // 50.0 is shown with one decimal, a value below one percent with two.
  EXPECT_EQ(FormatPercentValue(0.5).ToUTF8(), "50.0%");
  EXPECT_EQ(FormatPercentValue(0.005).ToUTF8(), "0.50%");
  // Positive values get a plus sign. 1e-11 is positive too, but counts as zero and so gets none.
  const std::pair<double, const char*> decibels[] = {
      {1.5, "+1.50 dB"}, {0.0, "0.00 dB"}, {-6.0, "-6.00 dB"}, {1e-11, "0.00 dB"}, {12.345, "+12.35 dB"}};
  for (const auto& [value, text] : decibels) EXPECT_EQ(FormatDecibelValue(value).ToUTF8(), text) << value;
}

}  // namespace

// Positions within 1e-10 are one place: in a short list the new entry goes before such an entry; in
// a long one a position close to the last is appended and others are found by halving.
TEST_F(YValueListTest, InsertSortedPlacesByPositionWithinTheTolerance) {
  YValueList list;
  const struct {
    double position;
    // 0.5 + 5e-11 is within the tolerance of 0.5 and goes in front of it at index 1, though it is
    // larger. 0.5 + 5e-10 is beyond the tolerance and goes behind, at index 3.
    int32_t index;
  } inserts[] = {{0.5, 0}, {0.0, 0}, {1.0, 2}, {0.5 + 5e-11, 1}, {0.5 + 5e-10, 3}, {0.25, 1}};
  for (const auto& insert : inserts) {
    EXPECT_EQ(list.InsertSorted(FixedCaption(4, 4), insert.position, 0), insert.index) << insert.position;
  }
  // The third position is slightly above the fourth, so sorted here means sorted up to the
  // tolerance.
  const double expected[] = {0.0, 0.25, 0.5 + 5e-11, 0.5, 0.5 + 5e-10, 1.0};
  ASSERT_EQ(list.Count(), 6);
  for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(list[i].Position, expected[i]) << i;

  YValueList ten;
  for (int32_t i = 0; i < 10; ++i) ten.AddItem(FixedCaption(4, 4), i * 0.1, 0);
  // Slightly smaller than the last entry but within the tolerance, so it is appended at index 10
  // instead of going in front as in a short list.
  EXPECT_EQ(ten.InsertSorted(FixedCaption(4, 4), 0.9 - 5e-11, 1), 10);  // equal to the last
  EXPECT_EQ(ten.InsertSorted(FixedCaption(4, 4), 0.35, 1), 4);
  EXPECT_EQ(ten.InsertSorted(FixedCaption(4, 4), -1.0, 1), 0);
  // The insertion at -1.0 moved all entries up by one: 0.35 went from 4 to 5. The appended one was
  // moved twice, from 10 to 12.
  EXPECT_EQ(ten[5].Position, 0.35);
  EXPECT_EQ(ten[12].Position, 0.9 - 5e-11);
  EXPECT_EQ(ten[0].TickLevel, 1);
}
