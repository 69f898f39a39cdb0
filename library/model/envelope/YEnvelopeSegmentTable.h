// YEnvelopeSegmentTable: the compiled form of a YEnvelope, an ordered list of segment evaluators
// covering the whole x axis with corner smoothing applied. Owners call Build before each use; it
// rebuilds only when the envelope (or its Stamp) differs from the last build, so an unchanged build
// costs the owner-lock round trip and two comparisons.
//
//   YEnvelopeSegmentTable table;
//   table.Build(envelope, false, false);      // audio renderers: live false (the snapshot when bound)
//   double y = table.ValueAt(x);              // moves a cursor: monotone sweeps are O(1) per value
//   table.Evaluate(out, xs, n);               // runs of xs within one segment through its kernels
//
// Segment i applies below its EndX and at or above the EndX of segment i - 1: a constant before the
// first point, one segment per pair of neighbours (plus one per smoothed corner), a constant from
// the last point on. A never-built table has CachedStamp -1 and no segments (ValueAt gives 0).
// A Build that throws (an unknown segment type: YException "Invalid control point type.") leaves
// one constant segment at the middle of the y range and a table that the next Build rebuilds.
//
// A table belongs to one user and has no lock; Build takes the envelope's OwnerLock shared. Build
// allocates only when the point count outgrows the arrays; ValueAt, ValueAtNoCursor and Evaluate
// never allocate and may run on the audio thread.
#pragma once

#include <cstdint>
#include <utility>

#include "dsp/memory/YAlignedArray.h"
#include "model/envelope/YEnvelope.h"
#include "model/envelope/YSegmentEvaluator.h"

class YEnvelopeSegmentTable {
 public:
  // The cached stamp of a table never built (or whose build failed).
  static constexpr int32_t kNeverBuilt = -1;
  // The EndX of the last segment, and of ZeroFromX when the envelope never stays 0.
  static constexpr double kFarX = 1.7e308;

  YEnvelopeSegmentTable() noexcept = default;
  YEnvelopeSegmentTable(const YEnvelopeSegmentTable&) = delete;
  YEnvelopeSegmentTable& operator=(const YEnvelopeSegmentTable&) = delete;

  // Rebuilds when force is set, when the envelope differs from the last build, or when its stamp
  // differs or is 0; returns whether it rebuilt. live false with the envelope's Options bit 0 takes
  // x, y, curvature and smoothing widths of the first 32 points from its Snapshot.
  bool Build(const YEnvelope& envelope, bool live, bool force = false);
  // Frees the arrays; the next Build rebuilds.
  void Clear() noexcept;
  // The segments and the look-up state of other; PointCopy is not copied and the copy is bound to no
  // envelope.
  void CopyFrom(const YEnvelopeSegmentTable& other);

  // The value at x, moving the cursor from the last look-up.
  double ValueAt(double x) noexcept;
  // The value at x by binary search on EndX; reads the table only (for callers that may not move
  // the cursor, e.g. value texts on another thread).
  double ValueAtNoCursor(double x) const noexcept;
  // out[i] = value at xs[i], each run of consecutive xs within one segment through its MapFloat.
  void Evaluate(float* out, const float* xs, int32_t count) noexcept;

  // A new segment record at the end (capacity doubling when full).
  YSegmentEvaluator& AppendSegment();
  // (left x, right x) of the corner smoothing around point i of PointCopy.
  std::pair<double, double> GetSmoothingInterval(int32_t i) const noexcept;

  int32_t GetSegmentCount() const noexcept { return segments_.GetLength(); }
  const YSegmentEvaluator& GetSegment(int32_t i) const noexcept { return segments_[i]; }
  int32_t GetSegmentCapacity() const noexcept { return segments_.GetCapacity(); }
  const YEnvelope* GetCachedEnvelope() const noexcept { return cachedEnvelope_; }
  int32_t GetCachedStamp() const noexcept { return cachedStamp_; }
  double GetZeroFromX() const noexcept { return zeroFromX_; }
  double GetMinX() const noexcept { return minX_; }
  double GetMaxX() const noexcept { return maxX_; }
  int32_t GetCursor() const noexcept { return cursor_; }

 private:
  struct Pending {
    int32_t index;  // the placeholder in the segments
    int32_t type;   // 6 or 7
    double bx, by, px, py, qx, qy, ax, ay;  // before, start, end, after
  };

  void Compile(const YEnvelope& envelope, bool live);
  void ResolvePending();
  void SmoothCorners();
  void InsertSegment(int32_t at, const YSegmentEvaluator& segment);
  int32_t Locate(double x) noexcept;

  YAlignedArray<YEnvelopePoint> pointCopy_;
  YAlignedArray<Pending> pending_;
  YAlignedArray<YSegmentEvaluator> segments_;
  int32_t cachedStamp_ = kNeverBuilt;
  const YEnvelope* cachedEnvelope_ = nullptr;
  double lastX_ = 0.0;
  int32_t cursor_ = 0;
  double minX_ = 0.0;
  double maxX_ = 0.0;
  double zeroFromX_ = 0.0;
};
