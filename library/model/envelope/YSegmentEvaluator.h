// YSegmentEvaluator: one compiled stretch of an envelope, from one control point to the next, with
// its coefficients worked out once. A segment table keeps these records by value in one array and
// copies them as plain data; the kind picks the formula by a switch, never through a pointer.
//
//   YSegmentEvaluator s = YSegmentEvaluator::Quartic(0.0, 0.0, 1.0, 1.0, 1.0);   // type 1, c = 1
//   double y = s.Evaluate(0.5);                    // 1/16
//   s.RenderFloat(block, 0.0, 1.0 / 64, 64);        // the curve kernels of the processor's tier
//
// The coefficients come from the curve block builders (dsp/synthesis/YCurveBlocks.h) and the block operations
// run through the curve kernels, which compute the same formulas as Evaluate: map operations in
// double agree with Evaluate to the last bits the tier's fused multiply-adds and vector
// transcendental functions allow, float twins to float precision. Evaluation never checks x against
// the segment's own range; outside it the formula continues. Records are trivially copyable, all
// operations are const, allocate nothing and may run on the audio thread. The builders throw
// YException for end points closer than 1e-8 in x.
#pragma once

#include <cstdint>

#include "dsp/synthesis/YCurveBlocks.h"

enum class YSegmentKind : int32_t {
  Constant,
  Linear,
  Quadratic,     // type 0
  Quartic,       // type 1
  Power,         // type 2
  Bezier,        // type 3 and corner smoothing
  DoubleQuartic, // type 4
  DoublePower,   // type 5
  Cubic,         // types 6 and 7 and corner smoothing
  Stairs,        // types 8 to 12
  Pulses,
  Saw,
  Triangles,
  Sines,
};

class YSegmentEvaluator {
 public:
  static constexpr int32_t kParameterCount = 13;

  // A constant at value up to endX.
  YSegmentEvaluator() noexcept = default;

  // The kinds, each from its start point (x0, y0) to its end point (x1, y1); EndX = x1.
  [[nodiscard]] static YSegmentEvaluator Constant(double endX, double value) noexcept;
  [[nodiscard]] static YSegmentEvaluator Linear(double x0, double y0, double x1, double y1);
  [[nodiscard]] static YSegmentEvaluator Quadratic(double x0, double y0, double x1, double y1, double c);
  [[nodiscard]] static YSegmentEvaluator Quartic(double x0, double y0, double x1, double y1, double c);
  [[nodiscard]] static YSegmentEvaluator Power(double x0, double y0, double x1, double y1, double c);
  [[nodiscard]] static YSegmentEvaluator Bezier(double x0, double y0, double x1, double y1, double cx, double c);
  // The quadratic Bezier over an explicit control point (xc, yc) (corner smoothing).
  [[nodiscard]] static YSegmentEvaluator BezierThrough(double x0, double y0, double xc, double yc, double x1,
                                                       double y1);
  [[nodiscard]] static YSegmentEvaluator DoubleQuartic(double x0, double y0, double x1, double y1, double c);
  [[nodiscard]] static YSegmentEvaluator DoublePower(double x0, double y0, double x1, double y1, double c);
  // The Hermite cubic with slope s0 at the start and s1 at the end.
  [[nodiscard]] static YSegmentEvaluator Cubic(double x0, double y0, double s0, double x1, double y1, double s1);
  // Types 8 to 12 with repetition count n (EnvelopeRepetitionCount); stairs with n <= 1 are the
  // constant y0. Throws YException "Invalid control point type." for any other type.
  [[nodiscard]] static YSegmentEvaluator Pattern(int32_t type, double x0, double y0, double x1, double y1, double c,
                                                 bool wholeCounts);

  YSegmentKind GetKind() const noexcept { return kind_; }
  double GetEndX() const noexcept { return values_[0]; }
  void SetEndX(double endX) noexcept { values_[0] = endX; }
  // The split x of the two-piece kinds (the second half applies from it on).
  double GetMidX() const noexcept { return values_[13]; }

  // The value at x.
  double Evaluate(double x) const noexcept;
  // out[i] = value at x0 + i * dx for i below count (nothing for count <= 0).
  void RenderFloat(float* out, double x0, double dx, int32_t count) const noexcept;
  void RenderDouble(double* out, double x0, double dx, int32_t count) const noexcept;
  // out[i] = value at xs[i]; out may be xs.
  void MapFloat(float* out, const float* xs, int32_t count) const noexcept;
  void MapDouble(double* out, const double* xs, int32_t count) const noexcept;
  // The slope approaching x from below and leaving it upwards: exact for the constant, linear,
  // quadratic, quartic, cubic, stairs and pulses kinds, else (value(x) - value(x - 1e-10)) * 1e10
  // and (value(x + 1e-10) - value(x)) * 1e10.
  double SlopeBefore(double x) const noexcept;
  double SlopeAfter(double x) const noexcept;

 private:
  double ExactSlope(double x) const noexcept;
  bool HasExactSlope() const noexcept;
  // The kernel block: the linear and pattern blocks begin with their end x, the others after it.
  const void* Block() const noexcept;
  template <typename T>
  void Store(const T& block, int32_t at) noexcept;
  // A segment of the kind whose block follows EndX.
  template <typename T>
  static YSegmentEvaluator AfterEnd(YSegmentKind kind, const T& block, double endX) noexcept;
  // A Bezier block as itself, or as the quadratic it is when x runs linearly along the curve.
  static YSegmentEvaluator FromBezierBlock(const YBezierBlock& block, double endX) noexcept;

  // values_[0] is EndX; the kind's block follows (or, for the linear and pattern kinds, includes it).
  double values_[1 + kParameterCount] = {};
  YSegmentKind kind_ = YSegmentKind::Constant;
};

// The four cubic coefficients (A, B, C, D of ((A x + B) x + C) x + D) of the Hermite cubic.
void SegmentCubicCoefficients(double out[4], double x0, double y0, double s0, double x1, double y1, double s1);

// A point of a previewed segment, moved in place by the preview builders.
struct YSegmentPoint {
  double x = 0.0;
  double y = 0.0;
};

// The quartic of a preview drawing: block arrives with the normalised shape (c4 ... c1 for x and the
// rise both in 0 ... 1, c0 the constant as a fraction of the rise) and leaves with the coefficients
// between start and end, in the record BuildQuarticBlock fills. The points are moved so that start
// lies at x 0 (xoff is the old start's -x); a segment narrower than 1e-5 is scaled as one 1e-5 wide,
// so a zero-length one stays finite. Never throws.
void SegmentQuarticCoefficients(YQuarticBlock& block, YSegmentPoint& start, YSegmentPoint& end) noexcept;
