/*
 * Turns segment end points and curvatures into coefficient blocks, and renders two-piece curves
 * and constants. The builders get their width from SegmentWidth, which throws on unusable end
 * points, so later divisions by h have a positive, finite divisor. Linear, quadratic and cubic
 * blocks are expanded in absolute x, while quartic and power blocks carry an offset of -x0 that
 * moves x to the segment's start. The double forms build two blocks that meet at the midpoint, and
 * RenderHalves divides the samples between them. No state is kept between calls.
 */
#include "dsp/synthesis/YCurveBlocks.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/system/YException.h"
#include "dsp/kit/YSignalKit.h"

namespace {

// The width h = x1 - x0 of a segment; NaN ends fail the comparison as well.
double SegmentWidth(double x0, double x1) {
  const double h = x1 - x0;
  // Reversed points give a negative width and are rejected too. An infinite width passes the
  // comparison, hence the separate isfinite test.
  if (!(h >= kMinimumSegmentWidth) || !std::isfinite(h)) {
    throw YException(YString("Segment end points are too close or not finite."), kErrorInvalidArgument);
  }
  return h;
}

}  // namespace

YLinearBlock BuildLinearBlock(double x0, double y0, double x1, double y1) {
  const double slope = (y1 - y0) / SegmentWidth(x0, x1);
  return {x1, y0 - slope * x0, slope};
}

YQuadraticBlock BuildQuadraticBlock(double x0, double y0, double x1, double y1, double curvature) {
  // y = y0 + s * (x - x0) + a * (x - x0)^2, expanded around absolute x.
  const double h = SegmentWidth(x0, x1);
  const double dy = y1 - y0;
  const double s = (1.0 - curvature) * dy / h;
  // This equals curvature * dy / h^2, the part of the rise that the starting slope s leaves over.
  // From (1, 0) to (3, 4) with curvature 0.5, s is 1 and a is 0.5, which expands to y = 0.5 x^2 -
  // 0.5.
  const double a = (dy - s * h) / (h * h);
  return {a, s - 2.0 * a * x0, y0 - s * x0 + a * x0 * x0};
}

YBezierBlock BuildBezierBlock(double x0, double y0, double x1, double y1, double curvature, double xCurvature) {
  const double h = SegmentWidth(x0, x1);
  const double dy = y1 - y0;
  const double xc = x0 + (xCurvature / 2.0 + 0.5) * h;
  const double yc = y0 + (curvature + 1.0) * dy / 2.0;
  return BuildBezierBlockThrough(x0, y0, xc, yc, x1, y1);
}

YBezierBlock BuildBezierBlockThrough(double x0, double y0, double xc, double yc, double x1, double y1) {
  const double h = SegmentWidth(x0, x1);
  YBezierBlock block{};
  block.a = y0 - 2.0 * yc + y1;
  block.b = 2.0 * (yc - y0);
  block.c = y0;
  const double g = x0 - 2.0 * xc + x1;
  // g is 0 when xc lies midway between the ends; 1 / g would then be infinite, so x needs its own
  // linear form.
  if (std::fabs(g) >= 1e-10) {
    // s is the root of x0 + 2 (xc - x0) s + g s^2 = x that runs from 0 at x0 to 1 at x1.
    block.xIsLinear = 0;
    block.k1 = g;
    // This is (xc - x0)^2 - g * x0 simplified. With x0 = 0, xc = 0.25 and x1 = 1, k0 is 0.0625, k1
    // 0.5, k2 2 and k3 -0.5, so s is 0 at x = 0 and 1 at x = 1.
    block.k0 = xc * xc - x0 * x1;
    block.k2 = 1.0 / g;
    block.k3 = -(xc - x0) / g;
  } else {
    // x is linear in s = (x - x0) / h: the curve is a plain quadratic in x.
    const double r = 1.0 / h;
    // Substituting s = (x - x0) / h scales a by r^2 and b by r. Both scaled values are held in
    // locals because the block's own fields are overwritten below.
    const double a = r * r * block.a;
    const double b = r * block.b;
    block.xIsLinear = 1;
    block.a = a;
    block.b = b - 2.0 * x0 * a;
    block.c = y0 - b * x0 + a * x0 * x0;
  }
  return block;
}

YCubicBlock BuildCubicBlock(double x0, double y0, double slope0, double x1, double y1, double slope1) {
  const double h = SegmentWidth(x0, x1);
  const double dy = y1 - y0;
  // q and p are the square and cube coefficients in x - x0. A rise from 0 to 1 over unit width
  // with flat ends gives q = 3 and p = -2.
  const double q = (3.0 * dy - (2.0 * slope0 + slope1) * h) / (h * h);
  const double p = (dy - q * h * h - slope0 * h) / (h * h * h);
  return {p, q - 3.0 * p * x0, 3.0 * p * x0 * x0 - 2.0 * q * x0 + slope0,
          y0 - slope0 * x0 + q * x0 * x0 - p * x0 * x0 * x0};
}

YQuarticBlock BuildQuarticBlock(double x0, double y0, double x1, double y1, double curvature) {
  // q(v) = v + t (v^4 - v) for t > 0, v + t ((1 - v)^4 - (1 - v)) otherwise, over at least 1e-5 in x,
  // so that a very narrow segment keeps its coefficients finite (and ends short of y1).
  const double h = std::max(SegmentWidth(x0, x1), kQuarticMinimumWidth);
  const double dy = y1 - y0;
  const double t = curvature;
  // Zeroed first because the branch for positive t leaves c2 and c3 unset.
  YQuarticBlock block{};
  block.xoff = -x0;
  block.c0 = y0;
  block.c4 = t * dy / (h * h * h * h);
  if (t > 0.0) {
    block.c1 = (1.0 - t) * dy / h;
  } else {
    // Expanding (1 - v)^4 brings in the square and cube terms. At t = -1 the normalised
    // coefficients c1 to c4 are 4, -6, 4 and -1, which sum to 1 at v = 1.
    block.c3 = -4.0 * t * dy / (h * h * h);
    block.c2 = 6.0 * t * dy / (h * h);
    block.c1 = (1.0 - 3.0 * t) * dy / h;
  }
  return block;
}

YDoubleQuarticBlock BuildDoubleQuarticBlock(double x0, double y0, double x1, double y1, double curvature) {
  SegmentWidth(x0, x1);
  const double split = (x0 + x1) / 2.0;
  const double ym = (y0 + y1) / 2.0;
  // Negating the curvature makes the second half the first one turned about the midpoint. From (0,
  // 0) to (1, 1) with curvature 1, y is 0.03125 at x = 0.25 and 0.96875 at x = 0.75.
  return {BuildQuarticBlock(x0, y0, split, ym, curvature), BuildQuarticBlock(split, ym, x1, y1, -curvature), split};
}

YPowerBlock BuildPowerBlock(double x0, double y0, double x1, double y1, double curvature) {
  const double p = std::exp(3.0 * curvature);
  return {-x0, 1.0 / SegmentWidth(x0, x1), y0, y1 - y0, p, 1.0 / p};
}

namespace {

// One half of a two-piece power curve: its normalised arc passes (g, 1 - g).
YPowerBlock PowerHalf(double x0, double y0, double x1, double y1, double g) {
  // Solves g^p = 1/2, which makes the arc pass (g, 1 - g): g = 0.5 gives p = 1, a straight line,
  // and g = 0.75 gives about 2.41. The inner limit avoids dividing by zero at g = 0, the outer one
  // a zero divisor at g = 1.
  const double p = std::numbers::ln2 / std::max(std::log(1.0 / std::max(g, 1e-10)), 1e-10);
  return {-x0, 1.0 / SegmentWidth(x0, x1), y0, y1 - y0, p, 1.0 / p};
}

}  // namespace

YDoublePowerBlock BuildDoublePowerBlock(double x0, double y0, double x1, double y1, double curvature) {
  SegmentWidth(x0, x1);
  const double split = (x0 + x1) / 2.0;
  const double ym = (y0 + y1) / 2.0;
  return {PowerHalf(x0, y0, split, ym, curvature / 2.0 + 0.5), PowerHalf(split, ym, x1, y1, 0.5 - curvature / 2.0),
          split};
}

double PatternItemCount(double curvature, YPatternCount counting) {
  const double n = 64.0 * curvature * curvature;
  if (counting == YPatternCount::Integral) return std::max(std::floor(n + 0.5), 1.0);
  // At the minimum of 0.5 the rates of Triangles and Sines are exactly 0; a smaller n would turn
  // them negative, and n = 0 would make the half period of Pulses infinite.
  return std::max(n, 0.5);
}

bool BuildPatternBlock(YPatternBlock& block, YPatternForm form, double x0, double y0, double x1, double y1,
                       double curvature, YPatternCount counting) {
  const double h = SegmentWidth(x0, x1);
  const double n = PatternItemCount(curvature, counting);
  // Saw, Triangles and Sines run from the far level when the curvature is negative.
  const bool reversed = curvature < -1e-10;
  const double from = reversed ? y1 : y0;
  const double to = reversed ? y0 : y1;
  double* f = block.field;
  switch (form) {
    case YPatternForm::Stairs: {
      if (!(n > 1.0)) return false;
      const double width = h * (1.0 / n);
      f[0] = y0;
      f[1] = width;
      f[2] = 1.0 / width;
      f[3] = (y1 - y0) * (1.0 / n);
      break;
    }
    case YPatternForm::Pulses: {
      const double half = h / (2.0 * n);
      f[0] = curvature > 1e-10 ? y1 : y0;
      f[1] = curvature > 1e-10 ? y0 : y1;
      f[2] = half;
      f[3] = 1.0 / half;
      break;
    }
    case YPatternForm::Saw:
      f[0] = from;
      f[1] = to - from;
      f[2] = n / h;
      break;
    case YPatternForm::Triangles:
      f[0] = from;
      f[1] = to - from;
      f[3] = (n - 0.5) / h;
      break;
    case YPatternForm::Sines: {
      const double amplitude = (to - from) * 0.5;
      f[0] = from + amplitude;
      f[1] = amplitude;
      // The phase covers n - 0.5 cycles over the segment, as in Triangles: n = 3 gives 5 pi, an
      // odd multiple of pi.
      f[3] = (n * 6.283185307179586 - 3.141592653589793) / h;
      break;
    }
    default:
      throw YException(YString("Invalid control point type."), kErrorInvalidArgument);
  }
  // Written after the switch, so neither the early return nor the exception changes the block.
  block.endX = x1;
  block.startX = x0;
  return true;
}

int32_t CountBelowSplit(double split, double start, double step, int32_t count) {
  if (count <= 0 || !(start < split)) return 0;
  // A step that is zero, negative or NaN never carries a position past split.
  if (!(step > 0.0)) return count;
  const double n = std::trunc((split - start) / step) + 1.0;
  // Compared as doubles before the cast, since a tiny step can give a quotient beyond int32_t,
  // whose conversion is undefined.
  return n >= static_cast<double>(count) ? count : static_cast<int32_t>(n);
}

namespace {

template <typename T, typename Kernel>
void RenderHalves(Kernel kernel, const void* first, const void* second, double split, T* out, double start,
                  double step, int32_t count) {
  if (count <= 0) return;
  const int32_t below = CountBelowSplit(split, start, step, count);
  if (below > 0) kernel(first, out, start, step, below);
  // The start is computed from the sample index, not accumulated, and stays in absolute x, which
  // both blocks expect. A half with no samples gets no kernel call.
  if (below < count) kernel(second, out + below, start + below * step, step, count - below);
}

}  // namespace

void RenderTwoPieceRamp(YCurveRampKernel kernel, const void* first, const void* second, double split, float* out,
                        double start, double step, int32_t count) {
  RenderHalves(kernel, first, second, split, out, start, step, count);
}

void RenderTwoPieceRamp(YCurveRampKernelDouble kernel, const void* first, const void* second, double split,
                        double* out, double start, double step, int32_t count) {
  RenderHalves(kernel, first, second, split, out, start, step, count);
}

void RenderConstant(float* out, double value, int32_t count) {
  YSignalKit::Set(out, static_cast<float>(value), count);
}

void RenderConstant(double* out, double value, int32_t count) { YSignalKit::Set(out, value, count); }
