// The transfer function of filter sections at one frequency, evaluated from their stored
// coefficients: H(z) = (B0 + B1 z^-1 + B2 z^-2) / (1 - C1 z^-1 - C2 z^-2), the feedback
// coefficients carrying the sign with which the difference equation adds them.
//
//   const YUnitDelays z = YUnitDelays::At(2.0 * std::numbers::pi * 1000.0 / 48000.0);
//   const double db = CascadeLevelDb(sections, count, z);   // the cascade's level at 1 kHz
//
// Every quotient goes through YComplex::Divide, so a section with non-finite coefficients throws
// "Complex division by zero." instead of yielding NaN. Nothing allocates or locks.
#pragma once

#include <cstdint>

#include "dsp/filters/YComplex.h"
#include "dsp/filters/YFilterSection.h"

// z^-1 and z^-2 on the unit circle at one angular frequency.
class YUnitDelays {
 public:
  YComplex Z1;
  YComplex Z2;

  // omega in radians per sample (2 pi f / rate).
  static YUnitDelays At(double omega);
};

// H of one section.
YComplex SectionResponse(const YFilterSection& section, const YUnitDelays& z);

// The product of H over sections 0 .. count - 1; (1, 0) for count 0 or below.
YComplex CascadeResponse(const YFilterSection* sections, int32_t count, const YUnitDelays& z);

// 20 log10 |H| of the cascade, the magnitude floored at 1e-10 (-200 dB).
double CascadeLevelDb(const YFilterSection* sections, int32_t count, const YUnitDelays& z);
