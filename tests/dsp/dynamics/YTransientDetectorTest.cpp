// The transient detector: its preparation for a rate, and its changes and rises on a level step
// compared sample by sample with a reference written out from the detector's definition.
#include "dsp/dynamics/YTransientDetector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// The definition, plainly: two rings with running double sums, the RMS stored as a float.
class Reference {
 public:
  // Both rings start full of zeros, as if silence had gone before. Their lengths are whole sample
  // counts: 0.05 s at 48000 gives 2400 slots each. Only the first window is held to at least 0.01
  // s.
  Reference(double sampleRate, double window)
      : power_(static_cast<size_t>(std::max(window, 0.01) * sampleRate), 0.0f),
        rms_(static_cast<size_t>(window * sampleRate), 0.0f),
        sensitivity_(sampleRate / 44100.0),
        normalizer_(YTransientDetector::NormalizerFor(window)) {}

  // Returns the output for one sample and advances both rings, so samples must come in order, once
  // each.
  float Next(float x, bool rises, bool timesInput) {
    powerSum_ += static_cast<double>(x) - power_[powerAt_];
    power_[powerAt_] = x;
    // The index now points at the oldest entry, the one the next call takes out of the sum.
    powerAt_ = (powerAt_ + 1) % power_.size();
    // The max keeps a sum that has dipped below zero from reaching the root as a NaN.
    const float rms = static_cast<float>(std::sqrt(std::max(0.0, powerSum_ / static_cast<double>(power_.size()))));
    // The old mean has to be read before the new RMS enters the ring, or the ratio below would
    // compare the mean with itself.
    const double before = rmsSum_ / static_cast<double>(rms_.size());
    rmsSum_ += static_cast<double>(rms) - rms_[rmsAt_];
    rms_[rmsAt_] = rms;
    rmsAt_ = (rmsAt_ + 1) % rms_.size();
    // Flooring both terms makes silence give 1e-8 / 1e-8 = 1, which is no deviation, instead of 0
    // / 0.
    const double ratio = std::max(rmsSum_ / static_cast<double>(rms_.size()), 1e-8) / std::max(before, 1e-8);
    double out;
    if (rises) {
      out = ratio > 1.0 ? std::min((ratio - 1.0) * sensitivity_, normalizer_) / normalizer_ : 0.0;
    } else {
      // Inverting a falling ratio puts it on the scale of a rise: 0.5 counts as 2.
      const double deviation = ratio > 1.0 ? ratio : 1.0 / ratio;
      out = std::min((deviation - 1.0) * sensitivity_, normalizer_) / normalizer_;
    }
    if (timesInput) out *= x;
    return static_cast<float>(out);
  }

 private:
  std::vector<float> power_;
  std::vector<float> rms_;
  size_t powerAt_ = 0;
  size_t rmsAt_ = 0;
  double powerSum_ = 0.0;
  double rmsSum_ = 0.0;
  double sensitivity_;
  double normalizer_;
};

}  // namespace

TEST(YTransientDetectorTest, PrepareSetsTheWindowAndItsValues) {
  YTransientDetector detector;
  EXPECT_EQ(detector.Window, 0.01);
  EXPECT_EQ(detector.PowerMean.GetLength(), 1);
  EXPECT_NEAR(YTransientDetector::NormalizerFor(0.05), 0.00391488406886956, 1e-15);

  const struct {
    double rate;
    // The lengths are 0.05 s of each rate, as in 0.05 * 48000 = 2400.
    int32_t length;
  } cases[] = {{44100.0, 2205}, {48000.0, 2400}, {96000.0, 4800}};
  for (const auto& c : cases) {
    detector.Prepare(c.rate);
    EXPECT_EQ(detector.Window, 0.05);
    EXPECT_EQ(detector.SampleRate, c.rate);
    EXPECT_DOUBLE_EQ(detector.Sensitivity, c.rate / 44100.0);
    // The normalizer depends on the window alone, so it stays the same for each rate; the rate
    // acts through Sensitivity.
    EXPECT_NEAR(detector.Normalizer, 0.00391488406886956, 1e-15);
    EXPECT_EQ(detector.PowerMean.GetLength(), c.length) << c.rate;
    EXPECT_EQ(detector.RmsMean.GetLength(), c.length) << c.rate;
  }
  // A second Prepare clears what the means held.
  const std::vector<float> ones(100, 1.0f);
  std::vector<float> out(100);
  detector.DetectChanges(ones.data(), out.data(), 100, false);
  EXPECT_GT(detector.PowerMean.GetSum(), 0.0);
  // The rate is the one already set by the last case, so the clearing cannot hinge on a change of
  // rate.
  detector.Prepare(96000.0);
  EXPECT_EQ(detector.PowerMean.GetSum(), 0.0);
  EXPECT_EQ(detector.RmsMean.GetSum(), 0.0);
}

// Silence, a step up to 1 and a step down to 0.25, fed in uneven blocks: every output matches the
// reference for the four ways of detecting, and the step itself reads as a full transient.
TEST(YTransientDetectorTest, StepFollowsTheDefinition) {
  constexpr double kRate = 48000.0;
  std::vector<float> input(12000, 0.0f);
  // The plateau of 6000 samples outlasts both 2400-sample windows in succession, so the means have
  // settled before it ends.
  std::fill(input.begin() + 1000, input.begin() + 7000, 1.0f);
  std::fill(input.begin() + 7000, input.end(), 0.25f);

  for (const bool rises : {false, true}) {
    for (const bool timesInput : {false, true}) {
      YTransientDetector detector;
      detector.Prepare(kRate);
      Reference reference(kRate, 0.05);
      // With this non-negative input no output is negative, so a -1 left behind marks a sample
      // that was not written.
      std::vector<float> out(input.size(), -1.0f);
      for (size_t at = 0; at < input.size();) {
        // The sizes begin 333, 666, 632, so the step at 1000 falls on the second sample of the
        // third block, not on a block's edge.
        const int32_t block = static_cast<int32_t>(std::min<size_t>(333 + at % 700, input.size() - at));
        if (rises) {
          detector.DetectRises(input.data() + at, out.data() + at, block, timesInput);
        } else {
          detector.DetectChanges(input.data() + at, out.data() + at, block, timesInput);
        }
        at += static_cast<size_t>(block);
      }
      int32_t mismatches = 0;
      for (size_t i = 0; i < input.size(); ++i) {
        const float want = reference.Next(input[i], rises, timesInput);
        // The count goes up for each mismatch, but only the first four are printed.
        if (std::fabs(out[i] - want) > 1e-5f && ++mismatches < 5) {
          ADD_FAILURE() << "sample " << i << " rises " << rises << " times " << timesInput << ": " << out[i]
                        << " want " << want;
        }
      }
      EXPECT_EQ(out[999], 0.0f) << "silence is no transient (both ratio terms floored)";
      // The RMS mean jumps from the floor to about 8.5e-6, a ratio near 850, so the clip at the
      // normalizer gives exactly 1.
      EXPECT_EQ(out[1000], 1.0f) << "the step is a full transient";
      EXPECT_NEAR(out[6999], 0.0f, 1e-6f) << "a steady level is none";
      if (rises) {
        // 100 samples after the fall the windows still hold the louder level, so the mean is still
        // sinking and the ratio is below 1.
        EXPECT_EQ(out[7100], 0.0f) << "a fall is no rise";
      } else {
        EXPECT_GT(out[7100], 0.0f) << "a fall is a change";
      }
    }
  }
}
