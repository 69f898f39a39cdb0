#include "dsp/filters/YComplex.h"

#include "core/system/YException.h"

namespace {

// Zero, or not a number: an unordered comparison counts as equal, so a NaN part never gets through
// to a quotient of NaNs.
bool IsZeroOrNaN(double x) noexcept { return !(x < 0.0 || x > 0.0); }

[[noreturn]] void ThrowDivisionByZero() {
  throw YException(YString("Complex division by zero."), kErrorGeneral);
}

}  // namespace

YComplex& YComplex::Divide(YComplex& dividend, const YComplex& divisor) {
  const double a = dividend.Real;
  const double b = dividend.Imag;
  const double c = divisor.Real;
  const double d = divisor.Imag;
  if (std::fabs(d) < std::fabs(c)) {
    const double r = d / c;
    const double den = c + d * r;
    if (IsZeroOrNaN(den)) ThrowDivisionByZero();
    const double inverse = 1.0 / den;
    dividend.Real = (a + b * r) * inverse;
    dividend.Imag = (b - a * r) * inverse;
  } else {
    // Also every divisor with a NaN part: |d| < |c| is false for them, and d or den is NaN here.
    if (IsZeroOrNaN(d)) ThrowDivisionByZero();
    const double r = c / d;
    const double den = c * r + d;
    if (IsZeroOrNaN(den)) ThrowDivisionByZero();
    const double inverse = 1.0 / den;
    dividend.Real = (a * r + b) * inverse;
    dividend.Imag = (b * r - a) * inverse;
  }
  return dividend;
}
