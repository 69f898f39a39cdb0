/*
 * Works in two passes: the factor that brings the noise to rms is known only once all samples are
 * made and their squares summed.
 */
#include "measure/YPinkNoise.h"

#include <cmath>

void AppendPinkNoise(std::vector<float>& out, double rms, int64_t n) {
  uint64_t state = 0x9E3779B97F4A7C15ULL;
  double b0 = 0, b1 = 0, b2 = 0, b3 = 0, b4 = 0, b5 = 0, b6 = 0;
  std::vector<double> noise(static_cast<size_t>(n));
  double sum = 0.0;
  for (int64_t i = 0; i < n; ++i) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    // The upper 53 bits fit a double exactly and map to [-1, 1).
    const double white = static_cast<double>(state >> 11) * 0x1.0p-53 * 2.0 - 1.0;
    b0 = 0.99886 * b0 + white * 0.0555179;
    b1 = 0.99332 * b1 + white * 0.0750759;
    b2 = 0.96900 * b2 + white * 0.1538520;
    b3 = 0.86650 * b3 + white * 0.3104856;
    b4 = 0.55000 * b4 + white * 0.5329522;
    b5 = -0.7616 * b5 - white * 0.0168980;
    const double pink = b0 + b1 + b2 + b3 + b4 + b5 + b6 + white * 0.5362;
    // Set after pink is summed, so this term reaches the next sample.
    b6 = white * 0.115926;
    noise[static_cast<size_t>(i)] = pink;
    sum += pink * pink;
  }
  const double scale = sum > 0.0 ? rms / std::sqrt(sum / static_cast<double>(n)) : 0.0;
  for (double v : noise) out.push_back(static_cast<float>(v * scale));
}
