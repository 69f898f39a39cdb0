/*
 * Evaluates second-order sections from their coefficients at one frequency: one pair of delays
 * serves every section, the section quotients multiply into the cascade's response, and its
 * magnitude becomes a level in decibels.
 */
#include "dsp/filters/YSectionResponse.h"

#include <cmath>

#include "core/system/YDecibels.h"

namespace {

constexpr double kMagnitudeFloor = 1e-10;

}  // namespace

YUnitDelays YUnitDelays::At(double omega) {
  const double c = std::cos(omega);
  const double s = std::sin(omega);
  YUnitDelays z;
  z.Z1 = YComplex{1.0, 0.0};
  // Divide leaves the quotient in its first argument, hence the start at 1. At omega = pi / 2, (c,
  // s) is (0, 1), so Z1 becomes (0, -1) and Z2 (-1, 0).
  YComplex::Divide(z.Z1, YComplex{c, s});
  // z^2 from the double-angle forms, so both delays rest on one sine and one cosine.
  z.Z2 = YComplex{1.0, 0.0};
  YComplex::Divide(z.Z2, YComplex{c * c - s * s, 2.0 * s * c});
  return z;
}

YComplex SectionResponse(const YFilterSection& section, const YUnitDelays& z) {
  YComplex numerator{section.B0 + section.B1 * z.Z1.Real + section.B2 * z.Z2.Real,
                     section.B1 * z.Z1.Imag + section.B2 * z.Z2.Imag};
  const YComplex denominator{1.0 - section.C1 * z.Z1.Real - section.C2 * z.Z2.Real,
                             -(section.C1 * z.Z1.Imag + section.C2 * z.Z2.Imag)};
  return YComplex::Divide(numerator, denominator);
}

YComplex CascadeResponse(const YFilterSection* sections, int32_t count, const YUnitDelays& z) {
  YComplex h{1.0, 0.0};
  for (int32_t i = 0; i < count; ++i) h *= SectionResponse(sections[i], z);
  return h;
}

double CascadeLevelDb(const YFilterSection* sections, int32_t count, const YUnitDelays& z) {
  const double magnitude = CascadeResponse(sections, count, z).Abs();
  // A response of exactly 0 has no finite logarithm, so the floor replaces it; a NaN magnitude
  // fails the comparison and also reads as the floor.
  return YDecibels::FromGain(magnitude > kMagnitudeFloor ? magnitude : kMagnitudeFloor);
}
