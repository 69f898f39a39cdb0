/*
 * Keeps an envelope's points in the order given by IsControlPointBefore and owns them through raw
 * pointers. InsertPoint and RemovePoints leave the change count alone, so the methods that call
 * them for an edit advance it themselves.
 */
#include "model/YEnvelope.h"

#include <memory>

YEnvelope::~YEnvelope() { RemovePoints(); }

int32_t YEnvelope::AdvanceChangeCount() noexcept {
  // Unsigned step: the counter wraps instead of overflowing, and the wrapped value restarts at 0.
  int32_t next = static_cast<int32_t>(static_cast<uint32_t>(changeCount_) + 1u);
  if (next < -1) next = 0;
  changeCount_ = next;
  return next;
}

void YEnvelope::SetXRange(double minX, double maxX) noexcept {
  minX_ = minX;
  maxX_ = maxX;
  AdvanceChangeCount();
}

void YEnvelope::SetYRange(double minY, double maxY) noexcept {
  minY_ = minY;
  maxY_ = maxY;
  AdvanceChangeCount();
}

void YEnvelope::AddPoint(double x, double y) {
  InsertPoint(x, y);
  AdvanceChangeCount();
}

void YEnvelope::InsertPoint(double x, double y) {
  // Held by the unique_ptr until the list has grown, so a failed allocation there does not leak
  // the point.
  auto point = std::make_unique<YEnvelopePoint>();
  point->x = x;
  point->y = y;
  const int32_t count = points_.Count();
  if (count == points_.Capacity()) points_.SetCapacity(count < kInlinePoints ? kInlinePoints : 2 * count);
  int32_t at = count;
  while (at > 0 && IsControlPointBefore(*point, *points_[at - 1])) --at;
  for (int32_t i = count; i > at; --i) points_[i] = points_[i - 1];
  points_[at] = point.release();
  points_.SetCount(count + 1);
}

void YEnvelope::DeletePoints() noexcept {
  RemovePoints();
  AdvanceChangeCount();
}

void YEnvelope::RemovePoints() noexcept {
  for (int32_t i = 0; i < points_.Count(); ++i) delete points_[i];
  points_.SetCount(0);
  if (points_.Capacity() > kInlinePoints) points_.SetCapacity(0);
}

// Returns the count after the first step, one behind the final one: from 4 it returns 5 and leaves
// 6.
int32_t YEnvelope::ClearToPoint(double a, double b) {
  AdvanceChangeCount();
  RemovePoints();
  InsertPoint(minX_, a);
  InsertPoint(maxX_, b);
  const int32_t before = changeCount_;
  AdvanceChangeCount();
  return before;
}
