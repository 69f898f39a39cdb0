// YComplex: a complex value of two doubles, real part then imaginary part, with the one division
// every response evaluation and equalization goes through.
//
//   YComplex q{1.0, 0.0};
//   YComplex::Divide(q, YComplex{0.0, 1.0});   // q is now (0, -1)
//
// Threads: a plain value; Divide allocates nothing and takes no lock, so it may run on the audio
// thread (its exception is reachable only with a zero or non-finite divisor).
#pragma once

#include <cmath>

class YComplex {
 public:
  double Real = 0.0;
  double Imag = 0.0;

  // Replaces dividend by dividend / divisor and returns it. Scaled by the larger part of the
  // divisor, so that no intermediate overflows where the quotient itself does not. Throws
  // YException("Complex division by zero.", code 0, empty context) when the divisor is zero or has a
  // part that is not a number; the dividend is then left as it was.
  static YComplex& Divide(YComplex& dividend, const YComplex& divisor);

  YComplex operator*(const YComplex& other) const noexcept {
    return YComplex{Real * other.Real - Imag * other.Imag, Real * other.Imag + Imag * other.Real};
  }
  YComplex& operator*=(const YComplex& other) noexcept { return *this = *this * other; }
  double Abs() const noexcept { return std::sqrt(Real * Real + Imag * Imag); }
};
