// The spectrum smoother: kernel widths from the set-up, the blend of several kernels by the
// "SmoothnessEnv" envelope, both smoothing kinds, and the analyzer's smoothing settings.
#include "analysis/spectrum/YSpectrumSmoother.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "analysis/spectrum/YSpectrumAnalyzer.h"

namespace {

constexpr int32_t kSmoothedPoints = 1024;

std::vector<double> KernelWidths(const YSpectrumSmoother& s) {
  std::vector<double> widths;
  for (int32_t i = 0; i < s.KernelCount(); ++i) widths.push_back(s.Kernel(i).GetWidth());
  return widths;
}

// Since 37 and 101 share no factor, the values step through all 101 levels from 0 to 100/101
// before repeating. Neighbours differ strongly, so smoothing has a visible effect, and the input
// is the same on each run.
std::vector<float> SawtoothInput() {
  std::vector<float> x(kSmoothedPoints);
  for (int32_t i = 0; i < kSmoothedPoints; ++i) x[i] = static_cast<float>((i * 37) % 101) / 101.0f;
  return x;
}

// Gives the envelope the same level everywhere, so that one kernel choice applies to all points.
// Changed follows the edit of the points.
void SetFlatSmoothness(YSpectrumSmoother& s, double y) {
  s.envelope.ClearToPoint(y, y);
  s.envelope.Changed();
}

}  // namespace

// With n = ceil(log2(widest / narrowest)) there are n + 1 kernels, and kernel i has the width
// narrowest + (widest - narrowest) * (i / n)^2. For 10 and 40, n is 2 and the widths are 10, 10 +
// 30 / 4 = 17.5 and 40. Equal widths need a single kernel, and a width of 1 for both needs none.
TEST(YSpectrumSmootherTest, SetupBuildsOneKernelPerOctaveOfWidthRatio) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double narrowest, widest;
    std::vector<double> widths;
  };
  const Case cases[] = {
      {51.2, 51.2, {51.2}},            // the defaults: "Smoothness" 0.05, "MinSmoothness" 1
      {10.0, 40.0, {10.0, 17.5, 40.0}},
      {1.0, 1.0, {}},
      {0.2, 0.5, {}},                  // raised to 1
      {20.0, 5.0, {20.0}},             // the widest raised to the narrowest
      // A NaN counts as 1: ceil(log2 40) = 6, seven kernels 1 + 39 i^2 / 36.
      {nan, 40.0, {1.0, 1.0 + 39.0 / 36.0, 1.0 + 39.0 * 4.0 / 36.0, 1.0 + 39.0 * 9.0 / 36.0,
                   1.0 + 39.0 * 16.0 / 36.0, 1.0 + 39.0 * 25.0 / 36.0, 40.0}},
      {nan, nan, {}},
      {inf, inf, {}},
  };
  for (const Case& c : cases) {
    YSpectrumSmoother s;
    s.Setup(c.narrowest, c.widest);
    const std::vector<double> widths = KernelWidths(s);
    // The sizes have to match before the loop, which indexes both vectors.
    ASSERT_EQ(widths.size(), c.widths.size()) << c.narrowest << " " << c.widest;
    for (size_t i = 0; i < widths.size(); ++i) EXPECT_NEAR(widths[i], c.widths[i], 1e-9) << i;
  }
  YSpectrumSmoother s;
  s.Setup(51.2, 51.2);
  // The half length is the width rounded up, 51.2 to 52. A width of 1.5 likewise reaches 2 points
  // to each side, which with the centre makes 5 taps.
  EXPECT_EQ(s.Kernel(0).GetHalfLength(), 52);
  s.Setup(1.5, 1.5);
  EXPECT_EQ(s.Kernel(0).GetTapCount(), 5);
  s.Setup(10.0, 40.0);
  // Going from three kernels to none must drop the old ones, or the calls below would still
  // smooth.
  s.Setup(1.0, 1.0);
  EXPECT_EQ(s.KernelCount(), 0);
  std::vector<float> x = SawtoothInput();
  const std::vector<float> before = x;
  // Input and output are the same buffer; without kernels the data has to come through bit for
  // bit.
  s.ApplyAverage(x.data(), x.data(), kSmoothedPoints, true);
  s.ApplyMaximum(x.data(), x.data(), kSmoothedPoints);
  EXPECT_EQ(x, before);
}

TEST(YSpectrumSmootherTest, FlatSpectrumStaysFlatUnderBothKinds) {
  for (const auto& [a, b] : {std::pair{51.2, 51.2}, std::pair{10.0, 40.0}, std::pair{2.0, 300.0}}) {
    YSpectrumSmoother s;
    s.Setup(a, b);
    // Kinds 0 and 1 are the average by the direct and the transform path, kind 2 is the maximum.
    // The check covers the ends too, where a kernel reaches past the data and a plain sum would
    // sag below 0.3.
    for (int32_t kind = 0; kind < 3; ++kind) {
      std::vector<float> x(kSmoothedPoints, 0.3f);
      if (kind == 2) {
        s.ApplyMaximum(x.data(), x.data(), kSmoothedPoints);
      } else {
        s.ApplyAverage(x.data(), x.data(), kSmoothedPoints, kind == 1);
      }
      for (int32_t j = 0; j < kSmoothedPoints; ++j) ASSERT_NEAR(x[j], 0.3f, 2e-6f) << a << " " << b << " " << kind << " " << j;
    }
  }
}

TEST(YSpectrumSmootherTest, EnvelopePicksBetweenTheNarrowestAndTheWidestKernel) {
  YSpectrumSmoother s;
  s.Setup(10.0, 40.0);
  ASSERT_EQ(s.KernelCount(), 3);
  const std::vector<float> in = SawtoothInput();
  // Builds the reference: a separate convolver with the width of kernel k, applied to the same
  // input without any blending.
  auto alone = [&](int32_t k, bool maximum) {
    YFFTConvolver kernel(1);
    kernel.SetGaussian(s.Kernel(k).GetWidth(), 0.0);
    std::vector<float> out(kSmoothedPoints);
    if (maximum) {
      kernel.ApplyMaximum(in.data(), out.data(), kSmoothedPoints);
    } else {
      kernel.Convolve(in.data(), out.data(), kSmoothedPoints, true);
    }
    return out;
  };
  for (const bool maximum : {false, true}) {
    // Envelope level 1 must give the widest kernel, index 2, and level 0 the narrowest, index 0.
    for (const auto& [level, kernel] : {std::pair{1.0, 2}, std::pair{0.0, 0}}) {
      SetFlatSmoothness(s, level);
      std::vector<float> out(kSmoothedPoints);
      if (maximum) {
        s.ApplyMaximum(in.data(), out.data(), kSmoothedPoints);
      } else {
        s.ApplyAverage(in.data(), out.data(), kSmoothedPoints, true);
      }
      const std::vector<float> want = alone(kernel, maximum);
      for (int32_t j = 0; j < kSmoothedPoints; ++j) ASSERT_NEAR(out[j], want[j], 1e-6f) << level << " " << j;
    }
  }
  // The default envelope: the widest kernel at the left end, the narrowest at the right.
  YSpectrumSmoother d;
  d.Setup(10.0, 40.0);
  std::vector<float> out(kSmoothedPoints);
  d.ApplyAverage(in.data(), out.data(), kSmoothedPoints, true);
  // Only the two end points are compared, because between them the default envelope mixes kernels
  // and no single one gives the expected value.
  EXPECT_NEAR(out[0], alone(2, false)[0], 1e-6f);
  EXPECT_NEAR(out[kSmoothedPoints - 1], alone(0, false)[kSmoothedPoints - 1], 1e-6f);
}

// The last argument of ApplyAverage only selects how the result is computed, so both paths must
// agree to within rounding. The second pair of widths also covers the blend of several kernels.
TEST(YSpectrumSmootherTest, TransformAndDirectPathsAgree) {
  for (const auto& [a, b] : {std::pair{51.2, 51.2}, std::pair{10.0, 300.0}}) {
    YSpectrumSmoother s;
    s.Setup(a, b);
    const std::vector<float> in = SawtoothInput();
    std::vector<float> direct(kSmoothedPoints), transform(kSmoothedPoints);
    s.ApplyAverage(in.data(), direct.data(), kSmoothedPoints, false);
    s.ApplyAverage(in.data(), transform.data(), kSmoothedPoints, true);
    for (int32_t j = 0; j < kSmoothedPoints; ++j) ASSERT_NEAR(direct[j], transform[j], 1e-5f) << a << " " << j;
  }
}

TEST(YSpectrumSmootherTest, AnalyzerSmoothingSettingsSetTheWidths) {
  YSpectrumAnalyzer analyzer;
  ASSERT_EQ(analyzer.smoother.KernelCount(), 1);  // built at construction
  EXPECT_DOUBLE_EQ(analyzer.smoother.WidestWidth(), 51.2);
  struct Case {
    double smoothness, minSmoothness, widest, narrowest;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The widest width is the smoothness times 1024, held to at most 1024: 0.05 gives 51.2, and 2.0
  // gives 1024 instead of 2048. The narrowest is the widest times the minimum smoothness, 51.2 *
  // 0.25 = 12.8. A NaN in either setting leads to a width of 1.
  for (const Case c : {Case{2.0, 1.0, 1024.0, 1024.0}, Case{0.05, 0.25, 51.2, 12.8}, Case{nan, 1.0, 1.0, 1.0},
                       Case{0.05, nan, 51.2, 1.0}}) {
    analyzer.settings.smoothness = c.smoothness;
    analyzer.settings.minSmoothness = c.minSmoothness;
    // The smoother is read only after this call, which carries the changed settings over to it.
    analyzer.ApplySmoothingSettings();
    EXPECT_DOUBLE_EQ(analyzer.smoother.WidestWidth(), c.widest) << c.smoothness << " " << c.minSmoothness;
    EXPECT_DOUBLE_EQ(analyzer.smoother.NarrowestWidth(), c.narrowest) << c.smoothness << " " << c.minSmoothness;
  }
}
