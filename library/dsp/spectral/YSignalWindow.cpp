#include "dsp/spectral/YSignalWindow.h"

#include <algorithm>
#include <cmath>

#include "core/system/YException.h"
#include "dsp/spectral/YSpectralDetail.h"

using yspectral_detail::kTwoPi;

namespace {

constexpr double kPi = 3.14159265358979323846;

// The Kaiser window's beta for a side-lobe attenuation in dB. The high-attenuation formula serves
// every attenuation from 20 dB up; below that the window is rectangular.
double KaiserBeta(double attenuation) { return attenuation < 20.0 ? 0.0 : 0.1102 * attenuation - 0.95874; }

// One sample of the windows that divide by D = N - 1 (N >= 2 here).
double WindowSample(int32_t type, double n, double d) {
  switch (type) {
    case kWindowHamming:
      return 0.53836 - 0.46164 * std::cos(kTwoPi * n / d);
    case kWindowHann:
      return 0.5 - 0.5 * std::cos(kTwoPi * n / d);
    case kWindowBlackman:
      return 0.42 - 0.5 * std::cos(kTwoPi * n / d) + 0.08 * std::cos(2.0 * kTwoPi * n / d);
    case kWindowCosine:
      return std::sin(kPi * n / d);
    case kWindowLanczos: {
      // x in radians: the window falls only to sin(1) at its ends.
      const double x = 2.0 * n / d - 1.0;
      return std::fabs(x) < 1e-10 ? 1.0 : std::sin(x) / x;
    }
    case kWindowBartlett:
      return 1.0 - std::fabs(2.0 * n / d - 1.0);
    case kWindowGauss: {
      const double g = 5.0 * (n - 0.5 * d) / d;  // -2.5 .. 2.5
      return std::exp(-0.5 * g * g);
    }
    default:
      return 1.0;
  }
}

}  // namespace

double BesselI0(double x) {
  const double y = 0.5 * x;
  double term = y;
  double sum = 1.0 + term * term;
  if (term * term < 1e-8 * sum) return sum;
  for (int k = 2; k <= 24; ++k) {
    term = term * y / k;
    sum += term * term;
    if (term * term < 1e-8 * sum) return sum;
  }
  term = term * y / 25.0;
  return sum + term * term;
}

void GenerateSignalWindow(YSignalWindow& window, int32_t length, int32_t type, bool complementaryHalf) {
  // The table first: when it cannot be had, the window keeps its samples, length and type.
  FitArrayLength(window.samples_, std::max(length, 0));
  window.sum_ = 0.0f;
  window.type_ = type;
  window.length_ = std::max(length, 0);
  if (length < 1) return;

  float* const w = window.samples_.GetData();
  if (static_cast<uint32_t>(type) >= static_cast<uint32_t>(kWindowTypeCount)) {
    // Leave defined (zero) samples behind: the owner may still read the table after the error.
    std::fill(w, w + length, 0.0f);
    throw YException("Unknown signal window type.", kErrorInvalidArgument);
  }

  if (type == kWindowKaiser) {
    // Centred on N / 2 and scaled by N, so that an even length has its peak at index N / 2. An odd
    // length from 3 up centres on the integer N / 2 and reaches both ends: linear-phase filters need
    // a window symmetric about their centre tap. A single sample keeps the even rule's edge value.
    const double beta = KaiserBeta(window.kaiserAttenuation_);
    const double scale = 1.0 / BesselI0(beta);
    const double half = (length % 2 == 1 && length > 1) ? static_cast<double>(length / 2) : 0.5 * static_cast<double>(length);
    for (int32_t i = 0; i < length; ++i) {
      const double r = (static_cast<double>(i) - half) / half;
      w[i] = static_cast<float>(BesselI0(beta * std::sqrt(std::max(0.0, 1.0 - r * r))) * scale);
    }
  } else if (type == kWindowRectangular || length == 1 ||
             (length < 3 && (type == kWindowHann || type == kWindowBlackman || type == kWindowBartlett))) {
    // The tapered windows need three samples to taper; below that (and for a single sample of any
    // shape, where D = 0) the window stays flat.
    std::fill(w, w + length, 1.0f);
  } else {
    const double d = static_cast<double>(length - 1);
    for (int32_t i = 0; i < length; ++i) w[i] = static_cast<float>(WindowSample(type, i, d));
    if (type == kWindowHann || type == kWindowBlackman || type == kWindowBartlett) {
      // These windows are exactly zero at both ends; Blackman's rounded coefficients would leave a
      // tiny negative value there.
      w[0] = 0.0f;
      w[length - 1] = 0.0f;
    }
  }

  if (complementaryHalf) {
    const int32_t half = length / 2;
    for (int32_t i = 0; i < half; ++i) w[i] = 1.0f - w[i + half];
  }

  double sum = 0.0, energy = 0.0;
  for (int32_t i = 0; i < length; ++i) {
    sum += w[i];
    energy += static_cast<double>(w[i]) * w[i];
  }
  window.sum_ = static_cast<float>(sum);
  window.energy_ = static_cast<float>(energy);
}

void YSignalWindow::Update(int32_t length, int32_t type, bool complementaryHalf) {
  // A type that failed before is tried again, so the same bad request keeps reporting its error.
  const bool valid = static_cast<uint32_t>(type_) < static_cast<uint32_t>(kWindowTypeCount);
  if (valid && length == length_ && type == type_) return;
  GenerateSignalWindow(*this, length, type, complementaryHalf);
}
