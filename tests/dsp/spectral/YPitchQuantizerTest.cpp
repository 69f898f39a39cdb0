// The pitch quantiser: the search order of ScaleQuantize, what it answers for pitches that are no
// note, and the glide and smoothing of Process.
#include "dsp/spectral/YPitchQuantizer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

YPitchQuantizer OnlyClasses(std::initializer_list<int32_t> classes) {
  YPitchQuantizer q;
  q.NoteMask.fill(false);
  for (int32_t c : classes) q.NoteMask[static_cast<size_t>(c)] = true;
  return q;
}

}  // namespace

TEST(YPitchQuantizerTest, ScaleQuantizeTriesNotesAtGrowingDistanceStartingOnPsSide) {
  // Only C: 5.4 (n = 5, p above) tries 6, 4, 7, 3, 8, 2, 9, 1, 10, 0 and answers 0; 6.6 (n = 7,
  // p below) tries 6, 8, 5, 9, 4, 10, 3, 11, 2, 12 and answers 12.
  EXPECT_EQ(ScaleQuantize(OnlyClasses({0}), 5.4), 0);
  EXPECT_EQ(ScaleQuantize(OnlyClasses({0}), 6.6), 12);
  struct Case {
    double p;
    std::vector<int32_t> order;  // every candidate, n first, then distance 6 on p's side last
  };
  const Case cases[] = {
      {5.4, {5, 6, 4, 7, 3, 8, 2, 9, 1, 10, 0, 11}},
      {6.6, {7, 6, 8, 5, 9, 4, 10, 3, 11, 2, 12, 1}},
      {30.0, {30, 29, 31, 28, 32, 27, 33, 26, 34, 25, 35, 24}},  // p = n counts as below
  };
  for (const Case& c : cases) {
    // The twelve candidates fall in twelve different classes: with two classes on, the one tried
    // first answers.
    for (size_t j = 0; j < c.order.size(); ++j) {
      for (size_t k = j; k < c.order.size(); ++k) {
        const YPitchQuantizer q = OnlyClasses({c.order[j] % 12, c.order[k] % 12});
        ASSERT_EQ(ScaleQuantize(q, c.p), c.order[j]) << "p " << c.p << ", candidates " << c.order[j] << " and "
                                                     << c.order[k];
      }
    }
  }
}

TEST(YPitchQuantizerTest, PitchesThatAreNoNoteAnswerMinusOne) {
  const YPitchQuantizer all;
  for (double p : {-3.0, -0.6, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                   -std::numeric_limits<double>::infinity(), 1e300}) {
    EXPECT_EQ(ScaleQuantize(all, p), -1) << p;
  }
  EXPECT_EQ(ScaleQuantize(all, -0.4), 0);  // rounds to note 0
  EXPECT_EQ(ScaleQuantize(OnlyClasses({}), 60.0), -1);
  EXPECT_EQ(ScaleQuantize(OnlyClasses({11}), 2.0), -1);  // 11 lies 9 away; the negative candidates are no notes
}

TEST(YPitchQuantizerTest, ProcessGlidesOntoTheNoteAndStartsAgainOnANoteChange) {
  YPitchQuantizer q;
  q.TimeScale = 1000.0;
  q.Update();
  EXPECT_DOUBLE_EQ(q.GlideStep, 1.0 / 63.5);  // 1 / (0.5^4 x 1000 + 1)
  EXPECT_DOUBLE_EQ(q.SmoothingTime, 62.5);    // 0.5^4 x 1000

  q.Process(60.2, 32);
  EXPECT_EQ(q.CurrentNote, 60);
  EXPECT_EQ(q.Output, 60.2);  // no glide yet
  const double e = std::exp(-32.0 / 62.5);
  EXPECT_NEAR(q.Deviation, 0.2 * (1.0 - e), 1e-12);
  EXPECT_DOUBLE_EQ(q.GlideProgress, 32.0 / 63.5);
  q.Process(60.2, 32);
  EXPECT_NEAR(q.Output, 60.2 - 0.2 * (1.0 - e * e) * (32.0 / 63.5), 1e-12);
  EXPECT_EQ(q.GlideProgress, 1.0);  // limited

  q.Process(62.1, 32);  // a new note: the output is the input again
  EXPECT_EQ(q.CurrentNote, 62);
  EXPECT_EQ(q.Output, 62.1);
  EXPECT_EQ(q.LastInput, 62.1);

  q.NoteMask.fill(false);
  q.Process(64.7, 32);  // no note: the pitch passes through
  EXPECT_EQ(q.Output, 64.7);
  EXPECT_EQ(q.CurrentNote, -1);
}
