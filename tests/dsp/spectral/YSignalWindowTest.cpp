// The signal-window generator against the window formulas evaluated in double.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "core/system/YException.h"
#include "dsp/spectral/YSignalWindow.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

std::vector<float> Generate(int32_t length, int32_t type, bool complementary = false, double kaiser = 170.0) {
  YSignalWindow window;
  window.SetKaiserAttenuation(kaiser);
  GenerateSignalWindow(window, length, type, complementary);
  EXPECT_EQ(window.GetLength(), length);
  EXPECT_EQ(window.GetType(), type);
  return std::vector<float>(window.GetData(), window.GetData() + length);
}

std::string ErrorOf(int32_t length, int32_t type) {
  YSignalWindow window;
  try {
    GenerateSignalWindow(window, length, type, false);
  } catch (const YException& e) {
    EXPECT_EQ(window.GetSum(), 0.0f);
    return e.GetMessage().ToUTF8();
  }
  return "";
}

// Each type with its formula for n = 0 .. N - 1, D = N - 1.
struct Shape {
  int32_t type;
  const char* name;
  std::function<double(double n, double d)> formula;
};

const Shape kShapes[] = {
    {kWindowRectangular, "Rectangular", [](double, double) { return 1.0; }},
    {kWindowHamming, "Hamming", [](double n, double d) { return 0.53836 - 0.46164 * std::cos(2 * kPi * n / d); }},
    {kWindowHann, "Hann", [](double n, double d) { return 0.5 - 0.5 * std::cos(2 * kPi * n / d); }},
    {kWindowBlackman, "Blackman",
     [](double n, double d) { return 0.42 - 0.5 * std::cos(2 * kPi * n / d) + 0.08 * std::cos(4 * kPi * n / d); }},
    {kWindowCosine, "Cosine", [](double n, double d) { return std::sin(kPi * n / d); }},
    {kWindowLanczos, "Lanczos",
     [](double n, double d) {
       const double x = 2 * n / d - 1;
       return x == 0 ? 1.0 : std::sin(x) / x;
     }},
    {kWindowBartlett, "Bartlett", [](double n, double d) { return 1 - std::fabs(2 * n / d - 1); }},
    {kWindowGauss, "Gauss",
     [](double n, double d) {
       const double g = 5 * (n - d / 2) / d;
       return std::exp(-0.5 * g * g);
     }},
};

TEST(YSignalWindowTest, ShapesFollowTheirFormulas) {
  for (const Shape& shape : kShapes) {
    for (int32_t length : {4, 64, 101, 1000}) {
      const std::vector<float> w = Generate(length, shape.type);
      const double d = length - 1;
      for (int32_t i = 0; i < length; ++i) {
        // float storage of values up to 1, plus the rounding of the formula itself.
        ASSERT_NEAR(w[i], shape.formula(i, d), 1e-7) << shape.name << " N=" << length << " i=" << i;
        ASSERT_GE(w[i], 0.0f) << shape.name << " N=" << length << " i=" << i;
      }
    }
  }
}

TEST(YSignalWindowTest, NamedValues) {
  const std::vector<float> hann = Generate(4096, kWindowHann);
  EXPECT_EQ(hann[0], 0.0f);
  EXPECT_EQ(hann[4095], 0.0f);
  for (int32_t i : {2047, 2048}) {
    EXPECT_LT(hann[i], 1.0f);
    EXPECT_GT(hann[i], 0.9999995f);
  }
  YSignalWindow window;
  GenerateSignalWindow(window, 4096, kWindowHann, false);
  EXPECT_NEAR(window.GetSum(), 2047.5, 1e-3);
  EXPECT_NEAR(window.GetEnergy(), 4095 * 0.375, 1e-3);  // sum of sin^4 over a full period

  const std::vector<float> gauss = Generate(101, kWindowGauss);
  EXPECT_NEAR(gauss[0], std::exp(-3.125), 1e-7);
  EXPECT_NEAR(gauss[100], std::exp(-3.125), 1e-7);
  EXPECT_EQ(gauss[50], 1.0f);

  // The Lanczos window falls only to sin(1) at its ends (x in radians).
  const std::vector<float> lanczos = Generate(9, kWindowLanczos);
  EXPECT_NEAR(lanczos[0], std::sin(1.0), 1e-7);
  EXPECT_EQ(lanczos[4], 1.0f);
}

// The tapered windows need three samples; shorter windows stay flat.
TEST(YSignalWindowTest, ShortWindows) {
  for (int32_t type : {kWindowRectangular, kWindowHann, kWindowBlackman, kWindowBartlett}) {
    EXPECT_EQ(Generate(1, type), std::vector<float>({1.0f})) << type;
    EXPECT_EQ(Generate(2, type), std::vector<float>({1.0f, 1.0f})) << type;
  }
  for (int32_t type : {kWindowHann, kWindowBlackman, kWindowBartlett}) {
    const std::vector<float> w = Generate(3, type);
    EXPECT_EQ(w[0], 0.0f) << type;
    EXPECT_NEAR(w[1], 1.0f, 1e-7f) << type;
    EXPECT_EQ(w[2], 0.0f) << type;
  }
  // A single sample of the shapes that divide by N - 1 is left flat too.
  for (int32_t type : {kWindowHamming, kWindowCosine, kWindowLanczos, kWindowGauss}) {
    EXPECT_EQ(Generate(1, type), std::vector<float>({1.0f})) << type;
  }
}

TEST(YSignalWindowTest, BesselI0MatchesTheLibraryFunction) {
  EXPECT_EQ(BesselI0(0.0), 1.0);
  // The series stops when the last squared term is below 1e-8 of the total, or after 25 terms,
  // which starts to cut the sum short above x = 20 (beta of about 190 dB).
  const std::pair<double, double> cases[] = {{0.001, 2e-8}, {0.5, 2e-8},      {1.0, 2e-8},
                                             {3.0, 2e-8},   {8.0, 2e-8},      {12.5, 2e-8},
                                             {17.77526, 2e-8}, {22.0, 1e-7}};
  for (const auto& [x, tolerance] : cases) {
    EXPECT_NEAR(BesselI0(x) / std::cyl_bessel_i(0.0, x), 1.0, tolerance) << x;
  }
}

TEST(YSignalWindowTest, KaiserWindow) {
  const double beta = 17.77526;  // 0.1102 * 170 - 0.95874
  const double i0 = std::cyl_bessel_i(0.0, beta);
  const std::vector<float> w = Generate(8, kWindowKaiser);
  // Centred on N / 2 and scaled by N: w[n] = I0(beta sqrt(1 - ((n - 4) / 4)^2)) / I0(beta).
  EXPECT_EQ(w[4], 1.0f);
  for (int32_t n = 0; n < 8; ++n) {
    const double r = (n - 4) / 4.0;
    const double expected = std::cyl_bessel_i(0.0, beta * std::sqrt(1 - r * r)) / i0;
    EXPECT_NEAR(w[n] / expected, 1.0, 1e-6) << n;
  }
  EXPECT_NEAR(w[0] * i0, 1.0, 1e-6);

  const std::vector<float> wide = Generate(1024, kWindowKaiser);
  for (int32_t k = 1; k < 512; ++k) ASSERT_EQ(wide[512 - k], wide[512 + k]) << k;

  EXPECT_NEAR(Generate(1, kWindowKaiser)[0] * i0, 1.0, 1e-6);
  // Below 20 dB beta is 0: a rectangular window.
  EXPECT_EQ(Generate(5, kWindowKaiser, false, 15.0), std::vector<float>(5, 1.0f));
}

TEST(YSignalWindowTest, ComplementaryHalf) {
  for (int32_t length : {8, 9, 1024}) {
    const std::vector<float> plain = Generate(length, kWindowHann);
    const std::vector<float> w = Generate(length, kWindowHann, true);
    const int32_t half = length / 2;
    for (int32_t i = 0; i < half; ++i) EXPECT_FLOAT_EQ(w[i], 1.0f - w[i + half]) << length << " " << i;
    for (int32_t i = half; i < length; ++i) EXPECT_EQ(w[i], plain[i]) << length << " " << i;
  }
}

TEST(YSignalWindowTest, SumAndEnergyOfTheStoredSamples) {
  for (int32_t type = 0; type < kWindowTypeCount; ++type) {
    for (bool complementary : {false, true}) {
      YSignalWindow window;
      GenerateSignalWindow(window, 777, type, complementary);
      double sum = 0, energy = 0;
      for (int32_t i = 0; i < 777; ++i) {
        sum += window[i];
        energy += static_cast<double>(window[i]) * window[i];
      }
      EXPECT_NEAR(window.GetSum(), sum, 1e-7 * sum) << type;
      EXPECT_NEAR(window.GetEnergy(), energy, 1e-7 * energy) << type;
    }
  }
}

TEST(YSignalWindowTest, UnknownTypes) {
  for (int32_t type : {9, -1, 100, INT32_MIN}) EXPECT_EQ(ErrorOf(16, type), "Unknown signal window type.") << type;
  EXPECT_EQ(ErrorOf(0, 9), "");  // an empty window does not look at the type
  EXPECT_EQ(ErrorOf(-5, -1), "");

  // The failed table is resized and zeroed, and the same request fails again through Update.
  YSignalWindow window;
  GenerateSignalWindow(window, 4, kWindowHann, false);
  EXPECT_THROW(window.Update(32, 9, false), YException);
  EXPECT_EQ(window.GetLength(), 32);
  for (int32_t i = 0; i < 32; ++i) EXPECT_EQ(window[i], 0.0f);
  EXPECT_THROW(window.Update(32, 9, false), YException);
}

TEST(YSignalWindowTest, EmptyWindowKeepsItsEnergy) {
  YSignalWindow window;
  EXPECT_EQ(window.GetType(), kWindowHann);
  EXPECT_EQ(window.GetLength(), 0);
  EXPECT_EQ(window.GetKaiserAttenuation(), 170.0);
  GenerateSignalWindow(window, 4, kWindowRectangular, false);
  GenerateSignalWindow(window, 0, kWindowHann, false);
  EXPECT_EQ(window.GetLength(), 0);
  EXPECT_EQ(window.GetCapacity(), 0);
  EXPECT_EQ(window.GetSum(), 0.0f);
  EXPECT_EQ(window.GetEnergy(), 4.0f);
}

TEST(YSignalWindowTest, CapacityRule) {
  struct Step {
    int32_t length, capacity;
  };
  // Exact below 3, the next power of two from 3 up; growing keeps a large enough capacity, shrinking
  // fits it.
  const Step steps[] = {{1, 1}, {2, 2}, {3, 4}, {4, 4}, {5, 8}, {4096, 4096}, {4097, 8192}, {4100, 8192},
                        {100, 128}, {2, 2}, {0, 0}};
  YSignalWindow window;
  for (const Step& step : steps) {
    GenerateSignalWindow(window, step.length, kWindowHann, false);
    EXPECT_EQ(window.GetCapacity(), step.capacity) << step.length;
  }
}

TEST(YSignalWindowTest, LengthBeyondTheLargestTableThrowsAndKeepsTheWindow) {
  // Above 2^30 samples the power-of-two capacity would be 2^31, past the 32-bit capacity.
  const int32_t lengths[] = {(1 << 30) + 1, (1 << 30) + 12345, INT32_MAX - 1, INT32_MAX};
  for (int32_t length : lengths) {
    YSignalWindow window;
    window.Update(64, kWindowBlackman, false);
    const float* const data = window.GetData();
    const std::vector<float> samples(data, data + 64);
    const float sum = window.GetSum();
    const float energy = window.GetEnergy();

    EXPECT_THROW(window.Update(length, kWindowHann, false), std::bad_alloc) << length;
    EXPECT_THROW(window.Update(length, 99, false), std::bad_alloc) << length;  // before the type is looked at
    EXPECT_THROW(GenerateSignalWindow(window, length, kWindowKaiser, true), std::bad_alloc) << length;
    EXPECT_EQ(window.GetLength(), 64) << length;
    EXPECT_EQ(window.GetType(), kWindowBlackman) << length;
    EXPECT_EQ(window.GetCapacity(), 64) << length;
    EXPECT_EQ(window.GetData(), data) << length;
    EXPECT_EQ(std::vector<float>(window.GetData(), window.GetData() + 64), samples) << length;
    EXPECT_EQ(window.GetSum(), sum) << length;
    EXPECT_EQ(window.GetEnergy(), energy) << length;

    // The untouched window still serves: the same request is a no-op, a new one regenerates.
    window.Update(64, kWindowBlackman, false);
    EXPECT_EQ(window.GetData(), data) << length;
    window.Update(16, kWindowRectangular, false);
    EXPECT_EQ(window.GetSum(), 16.0f) << length;
  }
}

TEST(YSignalWindowTest, UpdateRegeneratesOnlyOnChange) {
  YSignalWindow window;
  window.Update(16, kWindowKaiser, false);
  const float edge = window[0];
  window.SetKaiserAttenuation(60.0);
  window.Update(16, kWindowKaiser, true);  // same length and type: kept, the flag is not compared
  EXPECT_EQ(window[0], edge);
  window.Update(32, kWindowKaiser, false);  // new length: regenerated with the new attenuation
  EXPECT_GT(window[0], edge);
  window.Update(32, kWindowHann, false);
  EXPECT_EQ(window[0], 0.0f);
  EXPECT_EQ(window.GetType(), kWindowHann);
}

}  // namespace
