#include "dsp/spectral/YSpectralPeaks.h"

#include <algorithm>

int32_t FindSpectralPeaks(const float* magnitudes, int32_t n, int32_t* peaks, int32_t* bounds, int32_t limit) noexcept {
  const float* x = magnitudes;
  limit = std::min(limit, n);
  if (n < 5 || limit <= 0) {
    if (bounds != nullptr) bounds[0] = n;
    return 0;
  }
  int32_t found = 0;
  for (int32_t j = 2; j <= n - 3 && found < limit; ++j) {
    if (x[j - 1] < x[j] && x[j] > x[j + 1] && x[j] > x[j - 2] && x[j] > x[j + 2]) peaks[found++] = j;
  }
  if (bounds != nullptr) {
    bounds[0] = 1;
    for (int32_t k = 1; k < found; ++k) {
      int32_t lowest = peaks[k - 1] + 1;
      for (int32_t i = lowest + 1; i < peaks[k]; ++i) {
        if (x[i] < x[lowest]) lowest = i;
      }
      bounds[k] = lowest;
    }
    bounds[found] = n;
  }
  return found;
}
