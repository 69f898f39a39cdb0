#include "model/envelope/YEnvelopeSegmentTable.h"

#include <emmintrin.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "core/system/YException.h"
#include "core/threads/YLock.h"
#include "model/envelope/YEnvelopeDetail.h"

using yenvelope_detail::kTolerance;

namespace {

constexpr double kPlaceholderEndX = -1.7e308;
// Smoothing widths below this leave the corner alone.
constexpr double kSmoothingThreshold = 1e-5;

// Flags of the segment types: 1 uses CurvatureX, 2 uses Curvature, 4 handle on the curve's middle.
constexpr int32_t kTypeFlags[13] = {6, 6, 6, 3, 6, 6, 4, 4, 2, 2, 2, 2, 2};

[[noreturn]] void ThrowInvalidType() {
  throw YException(YString("Invalid control point type."), kErrorInvalidArgument);
}

// The smallest float at or above x (+inf above the float range); NaN stays NaN. A float rounded
// below x is never +inf or -0 (x above +0 rounds to +0 at least), so the next float up is one step
// of its bits: up for +0 and the positives, down for the negatives and -inf.
float RoundedUpToFloat(double x) {
  const auto f = static_cast<float>(x);
  if (!(static_cast<double>(f) < x)) return f;
  const uint32_t bits = std::bit_cast<uint32_t>(f);
  return std::bit_cast<float>(f >= 0.0f ? bits + 1u : bits - 1u);
}

// A bound whose float comparisons match the double ones for every float x, denormals taken as 0
// or not: 0, an infinity or a normal float (a NaN bound fails every comparison in both forms).
bool ComparesAsFloat(float bound) {
  const float a = std::fabs(bound);
  return bound == 0.0f || a >= std::numeric_limits<float>::min() || bound != bound;
}

int32_t Fitted(int32_t n) { return n <= 8 ? n : static_cast<int32_t>(std::bit_ceil(static_cast<uint32_t>(n))); }

template <typename T>
void Reserve(YAlignedArray<T>& array, int32_t n) {
  const int32_t capacity = Fitted(n);
  if (array.GetCapacity() < capacity) array.Resize(capacity);
}

}  // namespace

bool YEnvelopeSegmentTable::Build(const YEnvelope& envelope, bool live, bool force) {
  YScopedLock lock = YScopedLock::AcquireOptional(envelope.OwnerLock, true, 0);
  cursor_ = 0;
  lastX_ = envelope.MinX;
  minX_ = envelope.MinX;
  maxX_ = envelope.MaxX;
  if (!force && envelope.Stamp != 0 && envelope.Stamp == cachedStamp_ && &envelope == cachedEnvelope_) return false;
  try {
    Compile(envelope, live);
  } catch (...) {
    // Whatever was half built goes: the table stays usable as the envelope's neutral value, and the
    // next build is not fooled into taking it as current.
    segments_.SetLength(0);
    pending_.SetLength(0);
    cachedStamp_ = kNeverBuilt;
    cachedEnvelope_ = nullptr;
    if (segments_.GetCapacity() >= 1) AppendSegment() = YSegmentEvaluator::Constant(kFarX, (envelope.MinY + envelope.MaxY) / 2.0);
    throw;
  }
  return true;
}

void YEnvelopeSegmentTable::Compile(const YEnvelope& envelope, bool live) {
  cachedStamp_ = envelope.Stamp;
  cachedEnvelope_ = &envelope;
  segments_.SetLength(0);
  pending_.SetLength(0);
  const int32_t n = envelope.GetPointCount();
  Reserve(pending_, 2 * n);
  Reserve(segments_, 1);
  if (n == 0) {
    AppendSegment() = YSegmentEvaluator::Constant(kFarX, (envelope.MinY + envelope.MaxY) / 2.0);
    return;
  }
  if (n == 1) {
    AppendSegment() = YSegmentEvaluator::Constant(kFarX, envelope.GetPoint(0).Y);
    return;
  }

  Reserve(pointCopy_, n);
  pointCopy_.SetLength(n);
  for (int32_t i = 0; i < n; ++i) pointCopy_[i] = envelope.GetPoint(i);
  if (!live && (envelope.Options & YEnvelope::kOptionBoundToParameters) != 0) {
    const int32_t m = std::min(n, YEnvelope::kSnapshotPoints);
    bool unsorted = false;
    for (int32_t i = 0; i < m; ++i) {
      const YEnvelopePoint& s = envelope.Snapshot[i];
      YEnvelopePoint& p = pointCopy_[i];
      p.X = s.X;
      p.Y = s.Y;
      p.Curvature = s.Curvature;
      p.SmoothX1 = s.SmoothX1;
      p.SmoothX2 = s.SmoothX2;
      if (i > 0 && p.X < pointCopy_[i - 1].X) unsorted = true;
    }
    if (n > m && pointCopy_[m].X < pointCopy_[m - 1].X) unsorted = true;
    if (unsorted) SortPointCopies(pointCopy_.GetData(), n);
  } else {
    // Points edited or loaded without Normalize may be out of order; a segment must never run
    // backwards, so the copies are put in order first.
    for (int32_t i = 1; i < n; ++i) {
      if (pointCopy_[i].X < pointCopy_[i - 1].X) {
        SortPointCopies(pointCopy_.GetData(), n);
        break;
      }
    }
  }

  Reserve(segments_, n + 1);
  const YEnvelopePoint* pts = pointCopy_.GetData();
  AppendSegment() = YSegmentEvaluator::Constant(pts[0].X, pts[0].Y);
  for (int32_t i = 1; i < n; ++i) {
    const YEnvelopePoint& p = pts[i - 1];
    const YEnvelopePoint& q = pts[i];
    const double dy = q.Y - p.Y;
    if (std::fabs(q.X - p.X) <= kMinimumSegmentWidth) {
      AppendSegment() = YSegmentEvaluator::Constant(q.X, p.Y);
      continue;
    }
    if (p.Type >= 8 && p.Type <= 12) {
      const bool whole = (p.Flags & YEnvelopePoint::kFlagWholeRepetitions) != 0;
      AppendSegment() = YSegmentEvaluator::Pattern(p.Type, p.X, p.Y, q.X, q.Y, p.Curvature, whole);
      continue;
    }
    if (p.Type < 0 || p.Type > 12) ThrowInvalidType();
    const int32_t flags = kTypeFlags[p.Type];
    if ((flags & 3) == 0) {
      const YEnvelopePoint& b = pts[i >= 2 ? i - 2 : 0];
      const YEnvelopePoint& a = pts[i + 1 < n ? i + 1 : n - 1];
      const int32_t index = segments_.GetLength();
      Reserve(pending_, pending_.GetLength() + 1);
      pending_.SetLength(pending_.GetLength() + 1);
      pending_[pending_.GetLength() - 1] = Pending{index, p.Type, b.X, b.Y, p.X, p.Y, q.X, q.Y, a.X, a.Y};
      AppendSegment() = YSegmentEvaluator::Constant(kPlaceholderEndX, p.Y);
      continue;
    }
    const bool curved = ((flags & 1) != 0 && std::fabs(p.CurvatureX) >= kTolerance) ||
                        ((flags & 2) != 0 && std::fabs(p.Curvature) >= kTolerance);
    if (std::fabs(dy) >= kTolerance && curved) {
      YSegmentEvaluator& s = AppendSegment();
      switch (p.Type) {
        case 0: s = YSegmentEvaluator::Quadratic(p.X, p.Y, q.X, q.Y, p.Curvature); break;
        case 1: s = YSegmentEvaluator::Quartic(p.X, p.Y, q.X, q.Y, p.Curvature); break;
        case 2: s = YSegmentEvaluator::Power(p.X, p.Y, q.X, q.Y, p.Curvature); break;
        case 3: s = YSegmentEvaluator::Bezier(p.X, p.Y, q.X, q.Y, p.CurvatureX, p.Curvature); break;
        case 4: s = YSegmentEvaluator::DoubleQuartic(p.X, p.Y, q.X, q.Y, p.Curvature); break;
        default: s = YSegmentEvaluator::DoublePower(p.X, p.Y, q.X, q.Y, p.Curvature); break;
      }
    } else if (std::fabs(dy) >= kTolerance) {
      AppendSegment() = YSegmentEvaluator::Linear(p.X, p.Y, q.X, q.Y);
    } else {
      AppendSegment() = YSegmentEvaluator::Constant(q.X, p.Y);
    }
  }
  AppendSegment() = YSegmentEvaluator::Constant(kFarX, pts[n - 1].Y);
  ResolvePending();
  SmoothCorners();
}

void YEnvelopeSegmentTable::ResolvePending() {
  for (int32_t k = 0; k < pending_.GetLength(); ++k) {
    const Pending& e = pending_[k];
    double s0 = 0.0, s1 = 0.0;
    if (e.type == 7) {
      // A point at or below the lower of its neighbours gets a flat tangent, so valleys stay valleys
      // and the first and last segments start and end flat.
      if (std::fabs(e.bx - e.px) >= 1e-6 && std::fabs(e.px - e.qx) >= 1e-6 && e.py - kTolerance > std::min(e.by, e.qy)) {
        s0 = ((e.py - e.by) / (e.px - e.bx) + (e.qy - e.py) / (e.qx - e.px)) / 2.0;
      }
      if (std::fabs(e.px - e.qx) >= 1e-6 && std::fabs(e.qx - e.ax) >= 1e-6 && e.qy - kTolerance > std::min(e.py, e.ay)) {
        s1 = ((e.qy - e.py) / (e.qx - e.px) + (e.ay - e.qy) / (e.ax - e.qx)) / 2.0;
      }
    } else if (e.type == 6) {
      s0 = segments_[e.index - 1].SlopeBefore(e.px);
      const YSegmentEvaluator& next = segments_[e.index + 1];
      s1 = next.GetEndX() == kPlaceholderEndX ? 0.0 : next.SlopeAfter(e.qx);
    } else {
      ThrowInvalidType();
    }
    segments_[e.index] = YSegmentEvaluator::Cubic(e.px, e.py, s0, e.qx, e.qy, s1);
  }
}

std::pair<double, double> YEnvelopeSegmentTable::GetSmoothingInterval(int32_t i) const noexcept {
  const int32_t n = pointCopy_.GetLength();
  return YEnvelope::SmoothingSpanOf(i > 0 ? &pointCopy_[i - 1] : nullptr, pointCopy_[i],
                                    i + 1 < n ? &pointCopy_[i + 1] : nullptr);
}

void YEnvelopeSegmentTable::SmoothCorners() {
  const int32_t n = pointCopy_.GetLength();
  bool nonZero = false;
  zeroFromX_ = kFarX;
  for (int32_t f = n - 1; f >= 0; --f) {
    const YEnvelopePoint& p = pointCopy_[f];
    const bool apartBefore = f == 0 || std::fabs(p.X - pointCopy_[f - 1].X) > kMinimumSegmentWidth;
    const bool apartAfter = f == n - 1 || std::fabs(pointCopy_[f + 1].X - p.X) > kMinimumSegmentWidth;
    if (!apartBefore || !apartAfter) continue;
    if (!nonZero && std::fabs(p.Y) < kTolerance) {
      zeroFromX_ = p.X;
    } else {
      nonZero = true;
    }
    if (!(std::fabs(p.SmoothX1) >= kSmoothingThreshold || std::fabs(p.SmoothX2) >= kSmoothingThreshold)) continue;
    const auto [xa, xb] = GetSmoothingInterval(f);
    // A smoothing interval too narrow to hold a segment leaves the corner as it is.
    if (!(xb - xa >= kMinimumSegmentWidth)) continue;
    const YSegmentEvaluator& l = segments_[f];
    const YSegmentEvaluator& r = segments_[f + 1];
    const double from = l.Evaluate(xa);
    const double to = r.Evaluate(xb);
    if (!(std::fabs(from - to) >= kTolerance || std::fabs(from - p.Y) >= kTolerance)) continue;
    const double t = l.SlopeBefore(xa);
    const double u = r.SlopeAfter(xb);
    YSegmentEvaluator corner = YSegmentEvaluator::Cubic(xa, from, t, xb, to, u);
    if (p.SmoothingType == 0 && std::fabs(t - u) >= kTolerance) {
      // Where the two tangents meet, measured from xa: the Bezier's control point.
      const double k = (from - to + (xb - xa) * u) / (u - t);
      if (k >= kTolerance && k <= (xb - xa) - kTolerance) {
        corner = YSegmentEvaluator::BezierThrough(xa, from, xa + k, from + t * k, xb, to);
      }
    }
    segments_[f].SetEndX(xa);
    InsertSegment(f + 1, corner);
    if (!nonZero && std::fabs(to) < kTolerance) zeroFromX_ = xb;
    if (std::fabs(to) >= kTolerance) nonZero = true;
  }
}

YSegmentEvaluator& YEnvelopeSegmentTable::AppendSegment() {
  const int32_t n = segments_.GetLength();
  if (n == segments_.GetCapacity()) segments_.Resize(n < 1 ? 1 : static_cast<int32_t>(std::bit_ceil(static_cast<uint32_t>(n + 1))));
  segments_.SetLength(n + 1);
  segments_[n] = YSegmentEvaluator();
  return segments_[n];
}

void YEnvelopeSegmentTable::InsertSegment(int32_t at, const YSegmentEvaluator& segment) {
  AppendSegment();
  const int32_t n = segments_.GetLength();
  for (int32_t i = n - 1; i > at; --i) segments_[i] = segments_[i - 1];
  segments_[at] = segment;
}

void YEnvelopeSegmentTable::Clear() noexcept {
  pointCopy_.Resize(0);
  pointCopy_.SetLength(0);
  pending_.Resize(0);
  pending_.SetLength(0);
  segments_.Resize(0);
  segments_.SetLength(0);
  cachedEnvelope_ = nullptr;
  cachedStamp_ = kNeverBuilt;
}

void YEnvelopeSegmentTable::CopyFrom(const YEnvelopeSegmentTable& other) {
  if (&other == this) return;
  const int32_t n = other.segments_.GetLength();
  Reserve(segments_, n);
  segments_.SetLength(n);
  for (int32_t i = 0; i < n; ++i) segments_[i] = other.segments_[i];
  lastX_ = other.lastX_;
  cursor_ = other.cursor_;
  minX_ = other.minX_;
  maxX_ = other.maxX_;
  zeroFromX_ = other.zeroFromX_;
  cachedStamp_ = kNeverBuilt;
  cachedEnvelope_ = nullptr;
}

int32_t YEnvelopeSegmentTable::Locate(double x) noexcept {
  const YSegmentEvaluator* s = segments_.GetData();
  const int32_t last = segments_.GetLength() - 1;
  int32_t c = cursor_;
  // Backwards also after a NaN look-up, which no comparison can place.
  if (!(x >= lastX_)) {
    while (c >= 1 && x < s[c - 1].GetEndX()) --c;
  }
  while (c < last && x >= s[c].GetEndX()) ++c;
  cursor_ = c;
  lastX_ = x;
  return c;
}

double YEnvelopeSegmentTable::ValueAt(double x) noexcept {
  if (segments_.GetLength() == 0) return 0.0;
  return segments_[Locate(x)].Evaluate(x);
}

double YEnvelopeSegmentTable::ValueAtNoCursor(double x) const noexcept {
  const int32_t n = segments_.GetLength();
  if (n == 0) return 0.0;
  // The first segment whose EndX lies above x (the last one when none does).
  int32_t lo = 0, hi = n - 1;
  while (lo < hi) {
    const int32_t mid = lo + (hi - lo) / 2;
    if (x < segments_[mid].GetEndX()) hi = mid; else lo = mid + 1;
  }
  return segments_[lo].Evaluate(x);
}

void YEnvelopeSegmentTable::Evaluate(float* out, const float* xs, int32_t count) noexcept {
  if (count <= 0) return;
  if (segments_.GetLength() == 0) {
    for (int32_t i = 0; i < count; ++i) out[i] = 0.0f;
    return;
  }
  const YSegmentEvaluator* s = segments_.GetData();
  const int32_t last = segments_.GetLength() - 1;
  int32_t i = 0;
  while (i < count) {
    const int32_t c = Locate(xs[i]);
    const double low = c >= 1 ? s[c - 1].GetEndX() : -kFarX;
    const double high = c < last ? s[c].GetEndX() : kFarX;
    // The run always takes xs[i] itself, so an x the comparisons cannot place (NaN) still advances.
    int32_t j = i + 1;
    // Eight xs at a time, compared as floats with the bounds rounded up to floats: for a float x,
    // x < high exactly when x < that of high, and x >= low exactly when x >= that of low (no float
    // lies between a bound and its rounding up), a NaN failing both. So the run ends where the
    // sample-by-sample scan ends it; that scan's compare and branch per sample was most of the
    // table's time on the long runs a smooth level makes. Bounds near or in the float denormals
    // keep the scan: with denormals taken as 0 the two comparisons could part there.
    bool found = false;
    if (j + 8 <= count) {
      const float highF = RoundedUpToFloat(high);
      const float lowF = RoundedUpToFloat(low);
      if ((c == last || ComparesAsFloat(highF)) && (c == 0 || ComparesAsFloat(lowF))) {
        const __m128 below = _mm_set1_ps(highF);
        const __m128 from = _mm_set1_ps(lowF);
        const __m128 anyHigh = c == last ? _mm_castsi128_ps(_mm_set1_epi32(-1)) : _mm_setzero_ps();
        const __m128 anyLow = c == 0 ? _mm_castsi128_ps(_mm_set1_epi32(-1)) : _mm_setzero_ps();
        const auto inside = [&](const float* p) {
          const __m128 x = _mm_loadu_ps(p);
          return _mm_movemask_ps(_mm_and_ps(_mm_or_ps(anyHigh, _mm_cmplt_ps(x, below)),
                                            _mm_or_ps(anyLow, _mm_cmpge_ps(x, from))));
        };
        for (; j + 8 <= count; j += 8) {
          const int32_t in = inside(xs + j) | (inside(xs + j + 4) << 4);
          if (in != 255) {
            j += std::countr_zero(static_cast<uint32_t>(~in & 255));
            found = true;
            break;
          }
        }
      }
    }
    while (!found && j < count && (c == last || xs[j] < high) && (c == 0 || xs[j] >= low)) ++j;
    s[c].MapFloat(out + i, xs + i, j - i);
    lastX_ = xs[j - 1];
    i = j;
  }
}
