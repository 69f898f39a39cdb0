// YEnvelope: a user-drawn shape, a sorted list of control points within an x and a y range. The
// compiled form that evaluates it is YEnvelopeSegmentTable; the table rebuilds when the envelope's
// change counter moves, so every change of the points or the ranges advances the counter.
//
//   YEnvelope shape;                  // no points, x and y range 0 to 1
//   shape.SetYRange(0.0, 4.0);
//   shape.ClearToPoint(1.0, 1.0);     // the flat line (MinX, 1) - (MaxX, 1)
//
// The envelope owns its points. The point array keeps eight entries inside the envelope and moves to
// the heap beyond eight. Not copied, not moved; one thread at a time.
#pragma once

#include <cstdint>

#include "core/containers/YEnvelopePoint.h"
#include "core/containers/YInlineArray.h"

class YEnvelope {
 public:
  static constexpr int32_t kInlinePoints = 8;

  // No points, x and y range 0 to 1, change counter 0.
  YEnvelope() noexcept = default;
  YEnvelope(const YEnvelope&) = delete;
  YEnvelope& operator=(const YEnvelope&) = delete;
  ~YEnvelope();

  int32_t GetPointCount() const noexcept { return points_.Count(); }
  const YEnvelopePoint& GetPoint(int32_t i) const noexcept { return *points_[i]; }
  // Whether the point array is inside the envelope (or there is none): it has not grown past eight.
  bool UsesInlinePoints() const noexcept { return points_.Capacity() <= kInlinePoints; }

  // "MinX", "MaxX", "MinY", "MaxY".
  double GetMinX() const noexcept { return minX_; }
  double GetMaxX() const noexcept { return maxX_; }
  double GetMinY() const noexcept { return minY_; }
  double GetMaxY() const noexcept { return maxY_; }
  // Each advances the change counter.
  void SetXRange(double minX, double maxX) noexcept;
  void SetYRange(double minY, double maxY) noexcept;

  // Signed; every change adds one, and a value below -1 (after wrapping) starts again at 0.
  int32_t GetChangeCount() const noexcept { return changeCount_; }
  // Advances the change counter and returns the new value.
  int32_t AdvanceChangeCount() noexcept;

  // Inserts the point (x, y) in control-point order, after the points at the same place, and advances
  // the counter. Throws std::bad_alloc with the envelope unchanged.
  void AddPoint(double x, double y);
  // Deletes every point, gives a heap point array back and advances the counter.
  void DeletePoints() noexcept;
  // Deletes every point, then adds (MinX, a) and (MaxX, b); the counter advances before and after.
  // Returns the counter's value before the last advance. Throws std::bad_alloc when a point cannot
  // be allocated, leaving the points added so far.
  int32_t ClearToPoint(double a, double b);

 private:
  void InsertPoint(double x, double y);
  void RemovePoints() noexcept;

  YInlineArray<YEnvelopePoint*, kInlinePoints> points_;
  int32_t changeCount_ = 0;
  double minX_ = 0.0;
  double maxX_ = 1.0;
  double minY_ = 0.0;
  double maxY_ = 1.0;
};
