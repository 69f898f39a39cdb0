// YCurveBlocks: the parameter blocks of the envelope's curve segments and the pure functions that fill
// them from two control points, next to the kernels that read them (YVectorKernelTable slots 87-142).
// A segment object holds its right end x followed by its block and passes the block to its form's
// ramp and mapped kernels; everything that does not depend on x (slopes in absolute x, expanded
// polynomial coefficients, reciprocals) is worked out here once, so no kernel divides.
//
//   const YQuarticBlock q = BuildQuarticBlock(x0, y0, x1, y1, curvature);
//   YVectorKernelTable::RenderQuarticRamp(&q, out, start, step, count);
//
// The two-piece forms render a ramp as two one-piece ramps split at their midpoint
// (RenderTwoPieceRamp); a flat stretch is a constant fill (RenderConstant).
//
// The builders take points at least kMinimumSegmentWidth apart in x (closer pairs are constant
// segments) and throw YException (kErrorInvalidArgument) otherwise. All functions are pure and may
// run on any thread; the render helpers allocate nothing and may run on the audio thread.
#pragma once

#include <cstdint>

// Points closer than this in x make a constant segment, never a curve.
inline constexpr double kMinimumSegmentWidth = 1e-8;
// The quartic is scaled as if at least this wide, so a very narrow one keeps finite coefficients.
inline constexpr double kQuarticMinimumWidth = 1e-5;

// y = offset + slope * x. The kernels read offset and slope only.
struct YLinearBlock {
  double endX;
  double offset;
  double slope;
};

// y = (a * x + b) * x + c.
struct YQuadraticBlock {
  double a, b, c;
};

// The quadratic Bezier in its curve parameter s: y = (a * s + b) * s + c with
// s = sqrt(max(k1 * x + k0, 0)) * k2 + k3. When x is linear in s (xIsLinear = 1) a, b, c are the
// quadratic of y in x instead (a YQuadraticBlock prefix) and the k fields are not set.
struct YBezierBlock {
  double a, b, c;
  int32_t xIsLinear;
  double k3, k0, k1, k2;
};

// y = ((a * x + b) * x + c) * x + d.
struct YCubicBlock {
  double a, b, c, d;
};

// u = x + xoff, y = (c1 * u + c0) + u^2 * ((c3 * u + c2) + u^2 * c4).
struct YQuarticBlock {
  double xoff, c4, c3, c2, c1, c0;
};

// The first half below split, the second half from split on.
struct YDoubleQuarticBlock {
  YQuarticBlock first;
  YQuarticBlock second;
  double split;
};

// u = (x + xoff) * xscale, y = yoff + yscale * (1 - max(1 - u^p1, 0)^p2).
struct YPowerBlock {
  double xoff, xscale, yoff, yscale, p1, p2;
};

struct YDoublePowerBlock {
  YPowerBlock first;
  YPowerBlock second;
  double split;
};

// The multi-curvature forms: endX, startX, then four fields whose meaning depends on the form
// (see YPatternForm). Fields a form does not set keep what the block held before.
struct YPatternBlock {
  double endX;
  double startX;
  double field[4];
};

// The repeated-pattern point types, with the fields of YPatternBlock each one sets:
//   Stairs     baseLevel, stairWidth, stairsPerUnit, stairHeight
//   Pulses     firstLevel, secondLevel, halfPeriod, halfPeriodsPerUnit
//   Saw        startLevel, span, teethPerUnit, (not set)
//   Triangles  startLevel, span, (not set), trianglesPerUnit
//   Sines      midLevel, amplitude, (not set), phasePerUnit
enum class YPatternForm : int32_t { Stairs = 8, Pulses = 9, Saw = 10, Triangles = 11, Sines = 12 };

// Whether a point's curvature counts whole pattern items ("Integral curvature").
enum class YPatternCount { Fractional, Integral };

// Point type 0: the slope at x0 is (1 - t) times the mean slope; curvature 1 starts flat, -1 ends flat.
[[nodiscard]] YLinearBlock BuildLinearBlock(double x0, double y0, double x1, double y1);
[[nodiscard]] YQuadraticBlock BuildQuadraticBlock(double x0, double y0, double x1, double y1, double curvature);
// Point type 3: control point at x0 + (tx / 2 + 1 / 2) * h, y0 + (t + 1) * dy / 2.
[[nodiscard]] YBezierBlock BuildBezierBlock(double x0, double y0, double x1, double y1, double curvature,
                                            double xCurvature);
// The same curve through an explicit control point (xc, yc) (corner smoothing gives it directly).
[[nodiscard]] YBezierBlock BuildBezierBlockThrough(double x0, double y0, double xc, double yc, double x1,
                                                   double y1);
// The Hermite cubic from (x0, y0) with slope s0 to (x1, y1) with slope s1.
[[nodiscard]] YCubicBlock BuildCubicBlock(double x0, double y0, double slope0, double x1, double y1, double slope1);
// Point type 1: y0 + dy * q(u / hq) with hq = max(h, 1e-5).
[[nodiscard]] YQuarticBlock BuildQuarticBlock(double x0, double y0, double x1, double y1, double curvature);
// Point type 4: two quartics through the midpoint with curvatures t and -t.
[[nodiscard]] YDoubleQuarticBlock BuildDoubleQuarticBlock(double x0, double y0, double x1, double y1, double curvature);
// Point type 2: p1 = e^(3t), p2 = 1 / p1.
[[nodiscard]] YPowerBlock BuildPowerBlock(double x0, double y0, double x1, double y1, double curvature);
// Point type 5: each half's exponent makes its arc pass (g, 1 - g), g = t/2 + 1/2 and 1/2 - t/2.
[[nodiscard]] YDoublePowerBlock BuildDoublePowerBlock(double x0, double y0, double x1, double y1, double curvature);

// The number of pattern items N for a curvature c: 64 c^2, rounded half up and at least 1 when
// integral, at least 0.5 otherwise.
[[nodiscard]] double PatternItemCount(double curvature, YPatternCount counting);
// Fills block for the pattern form from point (x0, y0) with curvature c to (x1, y1). Returns false,
// leaving the block untouched, for Stairs with N <= 1: that segment is a constant at y0.
[[nodiscard]] bool BuildPatternBlock(YPatternBlock& block, YPatternForm form, double x0, double y0, double x1,
                                     double y1, double curvature, YPatternCount counting);

// A one-piece ramp kernel of either twin (the ramp slots' signature).
using YCurveRampKernel = void (*)(const void* block, float* out, double start, double step, int32_t count);
using YCurveRampKernelDouble = void (*)(const void* block, double* out, double start, double step, int32_t count);

// How many of count ramp samples from start fall below split: every sample while the positions
// stay below it, computed in double and clamped to 0..count (a zero or tiny step never overflows).
[[nodiscard]] int32_t CountBelowSplit(double split, double start, double step, int32_t count);

// The ramp of a two-piece form: the first half's kernel for the samples below split, the second
// half's (same kernel, second block) for the rest, from the position after them.
void RenderTwoPieceRamp(YCurveRampKernel kernel, const void* first, const void* second, double split, float* out,
                        double start, double step, int32_t count);
void RenderTwoPieceRamp(YCurveRampKernelDouble kernel, const void* first, const void* second, double split,
                        double* out, double start, double step, int32_t count);

// A flat stretch: value (rounded to float for the float twin) in every element.
void RenderConstant(float* out, double value, int32_t count);
void RenderConstant(double* out, double value, int32_t count);
