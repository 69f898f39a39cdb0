/*
 * Builds the coefficients of one envelope stretch and computes values and slopes from them. The
 * factories other than Constant run a curve block builder and lay its result over the doubles of
 * values_, where the formulas read it back by index, so the field order of those blocks must match
 * the indices used here. The kind then selects the formula in Evaluate and the matching kernel in
 * the four block operations. Evaluate does not read the end x in values_[0], so SetEndX leaves its
 * results as they were. Slopes come from a derivative where HasExactSlope says so, otherwise from
 * differences of Evaluate.
 */
#include "model/envelope/YSegmentEvaluator.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "core/system/YException.h"
#include "dsp/runtime/YVectorKernelTable.h"

namespace {

using K = YVectorKernelTable;

// Offsets into the record's values (0 is EndX).
constexpr int32_t kBlockStart = 1;
// A quartic half takes six doubles, the x offset and then c4 down to c0, so the first fills
// values_[1] to values_[6] and the second begins at 7.
constexpr int32_t kSecondQuartic = 1 + 6;
// PowerAt reads f[0] to f[5], so the second power half also starts six doubles on.
constexpr int32_t kSecondPower = 1 + 6;
// The two halves end at index 12 and the split takes the last element. GetMidX reads the same
// place by a literal 13, so the two must change together.
constexpr int32_t kSplit = 13;

// The slope methods multiply by a literal 1e10 instead of dividing by this step, so a different
// step needs a different factor there.
constexpr double kNumericStep = 1e-10;

// The formulas below are the kernels' own, in the same order of operations, written without fused
// multiply-adds (the project builds with -ffp-contract=off).
double QuarticAt(const double* f, double x) noexcept {
  // f[0] is added, so it holds the negated x of the curve's origin. With an origin at 2 it is -2,
  // and x = 2.5 gives u = 0.5; if c4 is 1 and the other coefficients are 0, the result is 0.0625.
  const double u = x + f[0];
  const double u2 = u * u;
  const double low = f[4] * u + f[5];
  // The grouping into u2 * high + low is c4 u^4 + c3 u^3 + c2 u^2 + c1 u + c0. Regrouping it would
  // be equal on paper but could change the last bits and so the match with the kernels.
  const double high = u2 * f[1] + (f[2] * u + f[3]);
  return u2 * high + low;
}

// The derivative of QuarticAt in nested form. The constant f[5] drops out, and because u is x plus
// a constant no further factor is needed.
double QuarticSlopeAt(const double* f, double x) noexcept {
  const double u = x + f[0];
  return ((4.0 * f[1] * u + 3.0 * f[2]) * u + 2.0 * f[3]) * u + f[4];
}

double PowerAt(const double* f, double x) noexcept {
  // u is the distance from the start, scaled by f[1]. With positive exponents u = 0 gives v = 1
  // and the value f[2], while v = 0 gives f[2] + f[3]. For exponents 2 and 1, u = 0.5 gives v =
  // 0.75 and so a quarter of the rise f[3].
  const double u = (x + f[0]) * f[1];
  double v = 1.0 - std::pow(u, f[4]);
  // Beyond the end (or before the start, where the power is NaN) the curve holds its end value.
  if (!(v > 0.0)) v = 0.0;
  return (1.0 - std::pow(v, f[5])) * f[3] + f[2];
}

}  // namespace

// Overlays the block's bytes on values_ from index at onwards, which makes the block's fields
// readable as f[0], f[1] and so on. T must be plain data for this raw copy.
template <typename T>
void YSegmentEvaluator::Store(const T& block, int32_t at) noexcept {
  static_assert(sizeof(T) <= sizeof(double) * (1 + kParameterCount));
  std::memcpy(&values_[at], &block, sizeof(T));
}

// The block goes in at index 1 and leaves values_[0] free for the end x. Elements the block does
// not reach keep the 0 they were constructed with.
template <typename T>
YSegmentEvaluator YSegmentEvaluator::AfterEnd(YSegmentKind kind, const T& block, double endX) noexcept {
  YSegmentEvaluator s;
  s.kind_ = kind;
  s.Store(block, kBlockStart);
  s.values_[0] = endX;
  return s;
}

YSegmentEvaluator YSegmentEvaluator::FromBezierBlock(const YBezierBlock& block, double endX) noexcept {
  // The Bezier case of Evaluate does not look at the flag, so the choice has to be made here. When
  // x is linear along the curve, a, b and c are already the coefficients of a quadratic in x and
  // no square root is needed.
  if (block.xIsLinear != 0) return AfterEnd(YSegmentKind::Quadratic, YQuadraticBlock{block.a, block.b, block.c}, endX);
  return AfterEnd(YSegmentKind::Bezier, block, endX);
}

// The kind stays at its default, Constant, and the value sits at index 1, where Evaluate and the
// block operations look for it.
YSegmentEvaluator YSegmentEvaluator::Constant(double endX, double value) noexcept {
  YSegmentEvaluator s;
  s.values_[0] = endX;
  s.values_[1] = value;
  return s;
}

// The linear block brings its own end x as its first field, so it is stored at 0 and values_[0]
// needs no separate assignment.
YSegmentEvaluator YSegmentEvaluator::Linear(double x0, double y0, double x1, double y1) {
  YSegmentEvaluator s;
  s.kind_ = YSegmentKind::Linear;
  s.Store(BuildLinearBlock(x0, y0, x1, y1), 0);
  return s;
}

YSegmentEvaluator YSegmentEvaluator::Quadratic(double x0, double y0, double x1, double y1, double c) {
  return AfterEnd(YSegmentKind::Quadratic, BuildQuadraticBlock(x0, y0, x1, y1, c), x1);
}

YSegmentEvaluator YSegmentEvaluator::Quartic(double x0, double y0, double x1, double y1, double c) {
  return AfterEnd(YSegmentKind::Quartic, BuildQuarticBlock(x0, y0, x1, y1, c), x1);
}

YSegmentEvaluator YSegmentEvaluator::Power(double x0, double y0, double x1, double y1, double c) {
  return AfterEnd(YSegmentKind::Power, BuildPowerBlock(x0, y0, x1, y1, c), x1);
}

YSegmentEvaluator YSegmentEvaluator::Bezier(double x0, double y0, double x1, double y1, double cx, double c) {
  // The builder takes c before cx, the reverse of this method's parameters. Both are doubles, so a
  // mix-up would compile.
  return FromBezierBlock(BuildBezierBlock(x0, y0, x1, y1, c, cx), x1);
}

YSegmentEvaluator YSegmentEvaluator::BezierThrough(double x0, double y0, double xc, double yc, double x1, double y1) {
  // The comparison is negated so that a NaN width, for which >= is false, is rejected together
  // with one that is too small.
  if (!(x1 - x0 >= kMinimumSegmentWidth)) {
    throw YException(YString("Segment end points are too close or not finite."), kErrorInvalidArgument);
  }
  return FromBezierBlock(BuildBezierBlockThrough(x0, y0, xc, yc, x1, y1), x1);
}

YSegmentEvaluator YSegmentEvaluator::DoubleQuartic(double x0, double y0, double x1, double y1, double c) {
  // This block carries both halves and the split, thirteen doubles that fill the record to its
  // end.
  return AfterEnd(YSegmentKind::DoubleQuartic, BuildDoubleQuarticBlock(x0, y0, x1, y1, c), x1);
}

YSegmentEvaluator YSegmentEvaluator::DoublePower(double x0, double y0, double x1, double y1, double c) {
  return AfterEnd(YSegmentKind::DoublePower, BuildDoublePowerBlock(x0, y0, x1, y1, c), x1);
}

// Runs the same builder as Cubic but hands out the bare coefficients, highest power first; the
// caller has to remember the range they belong to.
void SegmentCubicCoefficients(double out[4], double x0, double y0, double s0, double x1, double y1, double s1) {
  const YCubicBlock block = BuildCubicBlock(x0, y0, s0, x1, y1, s1);
  out[0] = block.a;
  out[1] = block.b;
  out[2] = block.c;
  out[3] = block.d;
}

// Rescales the unit shape to the segment. From (2, 1) to (6, 9) the width is 4, k is 0.25 and the
// rise 8, so c4 = 1 becomes 8 / 256 = 0.03125 and c0 = 0 becomes 1. At x = 6, u is 4 and the value
// 256 * 0.03125 + 1 = 9, the end point.
void SegmentQuarticCoefficients(YQuarticBlock& block, YSegmentPoint& start, YSegmentPoint& end) noexcept {
  // Taken before start.x is cleared, since the end point and xoff both need the old start.
  const double shift = -start.x;
  start.x = 0.0;
  end.x += shift;
  // end.x is already relative to the start here and therefore equals the width. The lower bound
  // keeps the division finite at width 0.
  const double k = 1.0 / std::max(end.x, kQuarticMinimumWidth);
  const double rise = end.y - start.y;
  block.xoff = shift;
  // The coefficient of u^n needs k to the n-th power, because the unit shape is evaluated at u *
  // k.
  block.c4 *= rise * k * k * k * k;
  block.c3 *= rise * k * k * k;
  block.c2 *= rise * k * k;
  block.c1 *= rise * k;
  block.c0 = block.c0 * rise + start.y;
}

YSegmentEvaluator YSegmentEvaluator::Cubic(double x0, double y0, double s0, double x1, double y1, double s1) {
  return AfterEnd(YSegmentKind::Cubic, BuildCubicBlock(x0, y0, s0, x1, y1, s1), x1);
}

YSegmentEvaluator YSegmentEvaluator::Pattern(int32_t type, double x0, double y0, double x1, double y1, double c,
                                             bool wholeCounts) {
  // The range check also protects the lookup below, where type - 8 must lie between 0 and 4.
  if (type < 8 || type > 12) throw YException(YString("Invalid control point type."), kErrorInvalidArgument);
  YPatternBlock block{};
  if (!BuildPatternBlock(block, static_cast<YPatternForm>(type), x0, y0, x1, y1, c,
                         wholeCounts ? YPatternCount::Integral : YPatternCount::Fractional)) {
    // When the builder reports that there is no pattern to draw, the segment holds its start value
    // up to x1.
    return Constant(x1, y0);
  }
  // In the order of types 8 to 12; type 10, for example, picks index 2, Saw.
  static constexpr YSegmentKind kKinds[5] = {YSegmentKind::Stairs, YSegmentKind::Pulses, YSegmentKind::Saw,
                                             YSegmentKind::Triangles, YSegmentKind::Sines};
  YSegmentEvaluator s;
  s.kind_ = kKinds[type - 8];
  s.Store(block, 0);
  return s;
}

// Gives the kernels the address where the factory stored the block. A kind stored at index 0 must
// be listed here, or its kernel would read each field one double too late.
const void* YSegmentEvaluator::Block() const noexcept {
  switch (kind_) {
    case YSegmentKind::Linear:
    case YSegmentKind::Stairs:
    case YSegmentKind::Pulses:
    case YSegmentKind::Saw:
    case YSegmentKind::Triangles:
    case YSegmentKind::Sines:
      return values_;
    default:
      return values_ + kBlockStart;
  }
}

double YSegmentEvaluator::Evaluate(double x) const noexcept {
  // f suits the kinds stored behind the end x. The linear and pattern cases index values_
  // directly, because their block includes it.
  const double* f = values_ + kBlockStart;
  switch (kind_) {
    case YSegmentKind::Constant:
      return f[0];
    case YSegmentKind::Linear:
      return x * values_[2] + values_[1];
    case YSegmentKind::Quadratic:
      return (f[0] * x + f[1]) * x + f[2];
    case YSegmentKind::Quartic:
      return QuarticAt(f, x);
    case YSegmentKind::Power:
      return PowerAt(f, x);
    // Solves for the curve parameter s belonging to x, then evaluates y as a quadratic in s.
    case YSegmentKind::Bezier: {
      // f[3] holds the direct flag; the k fields follow. Rounding at the segment's ends can leave
      // the radicand a hair below 0, so it is clamped as the kernels clamp it.
      double v = f[6] * x + f[5];
      v = v > 0.0 ? v : 0.0;
      const double s = std::sqrt(v) * f[7] + f[4];
      return (f[0] * s + f[1]) * s + f[2];
    }
    // The split itself belongs to the second half. Each half has its own x offset, so x is passed
    // on unchanged.
    case YSegmentKind::DoubleQuartic:
      return QuarticAt(x >= values_[kSplit] ? values_ + kSecondQuartic : f, x);
    case YSegmentKind::DoublePower:
      return PowerAt(x >= values_[kSplit] ? values_ + kSecondPower : f, x);
    case YSegmentKind::Cubic:
      return ((f[0] * x + f[1]) * x + f[2]) * x + f[3];
    case YSegmentKind::Stairs: {
      // Counts completed steps: at 4 steps per unit, 0.6 past the start gives 2.4, truncated to 2,
      // so the value is two step heights above values_[2].
      const double u = (x - values_[1]) * values_[4];
      return std::trunc(u) * values_[5] + values_[2];
    }
    case YSegmentKind::Pulses: {
      // An odd count selects values_[3], an even one values_[2]. At a rate of 4, a distance of 0.3
      // gives 1.2, hence 1, hence values_[3].
      const double u = std::trunc((x - values_[1]) * values_[5]);
      return std::fmod(u, 2.0) != 0.0 ? values_[3] : values_[2];
    }
    case YSegmentKind::Saw: {
      // The fraction of u climbs from 0 towards 1 and drops back to the base at each whole u.
      // Using floor keeps it non-negative for x before the start too.
      const double u = (x - values_[1]) * values_[4];
      return (u - std::floor(u)) * values_[3] + values_[2];
    }
    case YSegmentKind::Triangles: {
      const double u = (x - values_[1]) * values_[5];
      // Maps the fraction to -1 ... 1, so that 1 - |w| is 0 at both ends of a period and 1 in the
      // middle; a fraction of 0.25 gives w = -0.5 and half the height.
      const double w = (u - std::floor(u)) * 2.0 + -1.0;
      return (1.0 - std::fabs(w)) * values_[3] + values_[2];
    }
    case YSegmentKind::Sines: {
      // The quarter-period shift starts the sine at -1, so values_[2] is the middle of the wave
      // and values_[3] its amplitude. values_[5] is in radians per unit of x.
      const double a = (x - values_[1]) * values_[5] + -std::numbers::pi / 2.0;
      return values_[3] * std::sin(a) + values_[2];
    }
  }
  // Every enumerator returns above; this is reached only if kind_ holds some other number.
  return 0.0;
}

// The switch has no default, so a kind without a case would leave out unwritten. A new kind needs
// a case in all four block operations and in Evaluate.
void YSegmentEvaluator::RenderFloat(float* out, double x0, double dx, int32_t count) const noexcept {
  if (count <= 0) return;
  const void* b = Block();
  switch (kind_) {
    case YSegmentKind::Constant: RenderConstant(out, values_[1], count); return;
    case YSegmentKind::Linear: K::RenderLinearRamp(b, out, x0, dx, count); return;
    case YSegmentKind::Quadratic: K::RenderQuadraticRamp(b, out, x0, dx, count); return;
    case YSegmentKind::Quartic: K::RenderQuarticRamp(b, out, x0, dx, count); return;
    case YSegmentKind::Power: K::RenderPowerRamp(b, out, x0, dx, count); return;
    case YSegmentKind::Bezier: K::RenderBezierRamp(b, out, x0, dx, count); return;
    // Ramps of the two-piece kinds reuse the single-curve kernel, given both halves and the split
    // x.
    case YSegmentKind::DoubleQuartic:
      RenderTwoPieceRamp(&K::RenderQuarticRamp, values_ + kBlockStart, values_ + kSecondQuartic, values_[kSplit], out,
                         x0, dx, count);
      return;
    case YSegmentKind::DoublePower:
      RenderTwoPieceRamp(&K::RenderPowerRamp, values_ + kBlockStart, values_ + kSecondPower, values_[kSplit], out, x0,
                         dx, count);
      return;
    case YSegmentKind::Cubic: K::RenderCubicRamp(b, out, x0, dx, count); return;
    case YSegmentKind::Stairs: K::RenderStairsRamp(b, out, x0, dx, count); return;
    case YSegmentKind::Pulses: K::RenderPulsesRamp(b, out, x0, dx, count); return;
    case YSegmentKind::Saw: K::RenderSawRamp(b, out, x0, dx, count); return;
    case YSegmentKind::Triangles: K::RenderTrianglesRamp(b, out, x0, dx, count); return;
    case YSegmentKind::Sines: K::RenderSinesRamp(b, out, x0, dx, count); return;
  }
}

// Must keep the same case for each kind as RenderFloat, paired with the double kernel.
void YSegmentEvaluator::RenderDouble(double* out, double x0, double dx, int32_t count) const noexcept {
  if (count <= 0) return;
  const void* b = Block();
  switch (kind_) {
    case YSegmentKind::Constant: RenderConstant(out, values_[1], count); return;
    case YSegmentKind::Linear: K::RenderLinearRampDouble(b, out, x0, dx, count); return;
    case YSegmentKind::Quadratic: K::RenderQuadraticRampDouble(b, out, x0, dx, count); return;
    case YSegmentKind::Quartic: K::RenderQuarticRampDouble(b, out, x0, dx, count); return;
    case YSegmentKind::Power: K::RenderPowerRampDouble(b, out, x0, dx, count); return;
    case YSegmentKind::Bezier: K::RenderBezierRampDouble(b, out, x0, dx, count); return;
    case YSegmentKind::DoubleQuartic:
      RenderTwoPieceRamp(&K::RenderQuarticRampDouble, values_ + kBlockStart, values_ + kSecondQuartic,
                         values_[kSplit], out, x0, dx, count);
      return;
    case YSegmentKind::DoublePower:
      RenderTwoPieceRamp(&K::RenderPowerRampDouble, values_ + kBlockStart, values_ + kSecondPower, values_[kSplit],
                         out, x0, dx, count);
      return;
    case YSegmentKind::Cubic: K::RenderCubicRampDouble(b, out, x0, dx, count); return;
    case YSegmentKind::Stairs: K::RenderStairsRampDouble(b, out, x0, dx, count); return;
    case YSegmentKind::Pulses: K::RenderPulsesRampDouble(b, out, x0, dx, count); return;
    case YSegmentKind::Saw: K::RenderSawRampDouble(b, out, x0, dx, count); return;
    case YSegmentKind::Triangles: K::RenderTrianglesRampDouble(b, out, x0, dx, count); return;
    case YSegmentKind::Sines: K::RenderSinesRampDouble(b, out, x0, dx, count); return;
  }
}

// The positions are floats here, unlike the double x0 and dx of RenderFloat, so they carry float
// precision before the formula starts.
void YSegmentEvaluator::MapFloat(float* out, const float* xs, int32_t count) const noexcept {
  if (count <= 0) return;
  const void* b = Block();
  switch (kind_) {
    case YSegmentKind::Constant: RenderConstant(out, values_[1], count); return;
    case YSegmentKind::Linear: K::RenderLinearMapped(b, out, xs, count); return;
    case YSegmentKind::Quadratic: K::RenderQuadraticMapped(b, out, xs, count); return;
    case YSegmentKind::Quartic: K::RenderQuarticMapped(b, out, xs, count); return;
    case YSegmentKind::Power: K::RenderPowerMapped(b, out, xs, count); return;
    case YSegmentKind::Bezier: K::RenderBezierMapped(b, out, xs, count); return;
    // Mapped positions need not be in order, so the kernel receives the whole block, split
    // included, instead of two separate pieces.
    case YSegmentKind::DoubleQuartic: K::RenderDoubleQuarticMapped(b, out, xs, count); return;
    case YSegmentKind::DoublePower: K::RenderDoublePowerMapped(b, out, xs, count); return;
    case YSegmentKind::Cubic: K::RenderCubicMapped(b, out, xs, count); return;
    case YSegmentKind::Stairs: K::RenderStairsMapped(b, out, xs, count); return;
    case YSegmentKind::Pulses: K::RenderPulsesMapped(b, out, xs, count); return;
    case YSegmentKind::Saw: K::RenderSawMapped(b, out, xs, count); return;
    case YSegmentKind::Triangles: K::RenderTrianglesMapped(b, out, xs, count); return;
    case YSegmentKind::Sines: K::RenderSinesMapped(b, out, xs, count); return;
  }
}

void YSegmentEvaluator::MapDouble(double* out, const double* xs, int32_t count) const noexcept {
  if (count <= 0) return;
  const void* b = Block();
  switch (kind_) {
    case YSegmentKind::Constant: RenderConstant(out, values_[1], count); return;
    case YSegmentKind::Linear: K::RenderLinearMappedDouble(b, out, xs, count); return;
    case YSegmentKind::Quadratic: K::RenderQuadraticMappedDouble(b, out, xs, count); return;
    case YSegmentKind::Quartic: K::RenderQuarticMappedDouble(b, out, xs, count); return;
    case YSegmentKind::Power: K::RenderPowerMappedDouble(b, out, xs, count); return;
    case YSegmentKind::Bezier: K::RenderBezierMappedDouble(b, out, xs, count); return;
    case YSegmentKind::DoubleQuartic: K::RenderDoubleQuarticMappedDouble(b, out, xs, count); return;
    case YSegmentKind::DoublePower: K::RenderDoublePowerMappedDouble(b, out, xs, count); return;
    case YSegmentKind::Cubic: K::RenderCubicMappedDouble(b, out, xs, count); return;
    case YSegmentKind::Stairs: K::RenderStairsMappedDouble(b, out, xs, count); return;
    case YSegmentKind::Pulses: K::RenderPulsesMappedDouble(b, out, xs, count); return;
    case YSegmentKind::Saw: K::RenderSawMappedDouble(b, out, xs, count); return;
    case YSegmentKind::Triangles: K::RenderTrianglesMappedDouble(b, out, xs, count); return;
    case YSegmentKind::Sines: K::RenderSinesMappedDouble(b, out, xs, count); return;
  }
}

// Kinds listed here must be handled correctly by ExactSlope, whose default of 0 would otherwise
// make a curved kind look flat.
bool YSegmentEvaluator::HasExactSlope() const noexcept {
  switch (kind_) {
    case YSegmentKind::Constant:
    case YSegmentKind::Linear:
    case YSegmentKind::Quadratic:
    case YSegmentKind::Quartic:
    case YSegmentKind::Cubic:
    case YSegmentKind::Stairs:
    case YSegmentKind::Pulses:
      return true;
    default:
      return false;
  }
}

double YSegmentEvaluator::ExactSlope(double x) const noexcept {
  const double* f = values_ + kBlockStart;
  switch (kind_) {
    // Index 2 is the factor of x, as in Evaluate. For the quadratic below, coefficients 1, 2, 3 at
    // x = 2 give a slope of 6.
    case YSegmentKind::Linear: return values_[2];
    case YSegmentKind::Quadratic: return 2.0 * f[0] * x + f[1];
    case YSegmentKind::Quartic: return QuarticSlopeAt(f, x);
    case YSegmentKind::Cubic: return (3.0 * f[0] * x + 2.0 * f[1]) * x + f[2];
    // Constant, stairs and pulses end up here: they are level between jumps, and a jump itself is
    // also reported as 0.
    default: return 0.0;
  }
}

// The difference looks only to the left, so at a corner such as a triangle's peak it gives the
// rising side while SlopeAfter gives the falling one.
double YSegmentEvaluator::SlopeBefore(double x) const noexcept {
  if (HasExactSlope()) return ExactSlope(x);
  return (Evaluate(x) - Evaluate(x - kNumericStep)) * 1e10;
}

double YSegmentEvaluator::SlopeAfter(double x) const noexcept {
  if (HasExactSlope()) return ExactSlope(x);
  return (Evaluate(x + kNumericStep) - Evaluate(x)) * 1e10;
}
