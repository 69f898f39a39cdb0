/*
 * Follows piecewise-linear value paths as samples pass and keeps their records in doubly linked
 * lists. CurrentValue reads just points 0 and 1, so Advance and TakeJump have to shift the running
 * segment to the front as positions fall to 0 and below. At a jump the order matters: Advance
 * leaves both halves in place, CurrentValue then still gives the old value, and TakeJump moves on
 * to the new one. The lists link records through the records' own pointers, so linking and moving
 * them allocates nothing.
 */
#include "model/base/YScheduledAutomation.h"

#include <algorithm>

double YScheduledAutomation::CurrentValue() const noexcept {
  const Point& first = points[0];
  const Point& second = points[1];
  if (first.position > 0) return first.value;
  const int64_t span = static_cast<int64_t>(second.position) - first.position;
  // Two reached points at one position leave no line to interpolate; returning here also keeps the
  // division below from dividing by zero.
  if (span <= 0) return second.value;
  // The progress stops at point 1, so a reached point gives its value exactly.
  const int64_t done = std::min<int64_t>(span, -static_cast<int64_t>(first.position));
  if (done == span) return second.value;
  const double value = first.value + (second.value - first.value) * static_cast<double>(done) / static_cast<double>(span);
  return std::clamp(value, 0.0, 1.0);
}

int32_t YScheduledAutomation::DistanceToNextPoint() const noexcept {
  for (int32_t i = 0; i < count; ++i) {
    if (points[i].position > 0) return points[i].position;
  }
  return INT32_MAX;
}

void YScheduledAutomation::Advance(int32_t length) noexcept {
  for (int32_t i = 0; i < count; ++i) {
    // Positions far behind stay far behind instead of wrapping round to ahead.
    const int64_t moved = static_cast<int64_t>(points[i].position) - length;
    points[i].position = static_cast<int32_t>(std::max<int64_t>(moved, INT32_MIN));
  }
  int32_t reached = 0;
  // Stops at two points, the least CurrentValue needs. Positions 0, 10, 30 advanced by 12 become
  // -12, -2, 18; the first is dropped, and the ramp stands 2 samples into its 20.
  while (count - reached >= 3 && points[reached + 1].position <= 0) {
    // A jump reached just now: the sub-block that ends here ends on its first value; the next
    // one takes it (TakeJump).
    if (points[reached + 1].position == 0 && points[reached + 2].position == 0) break;
    ++reached;
  }
  if (reached == 0) return;
  std::copy(points + reached, points + count, points);
  count = static_cast<int8_t>(count - reached);
}

bool YScheduledAutomation::TakeJump() noexcept {
  // With points at -10, 0, 0, 10 the jump is taken and the path becomes 0, 10.
  if (count < 3 || points[1].position > 0 || points[2].position != points[1].position) return false;
  std::copy(points + 2, points + count, points);
  count = static_cast<int8_t>(count - 2);
  // A path has two points at least: a jump to its end leaves it flat there.
  if (count < 2) {
    points[1] = points[0];
    count = 2;
  }
  return true;
}

double YScheduledAutomation::ValueBefore(int32_t position) const noexcept {
  if (count <= 0) return 0.0;
  for (int32_t i = 0; i < count; ++i) {
    const Point& b = points[i];
    if (b.position < position) continue;
    // The first point at or after position decides, so a jump yields its earlier half, and a
    // position ahead of the whole path yields point 0's value.
    if (i == 0 || b.position == position) return b.value;
    const Point& a = points[i - 1];
    // Here a lies before position and b after it, so span is above 0. From 0.2 at 0 to 0.6 at 10,
    // position 5 gives 0.4.
    const double span = static_cast<double>(b.position) - a.position;
    const double done = static_cast<double>(position) - a.position;
    return a.value + (b.value - a.value) * done / span;
  }
  return points[count - 1].value;
}

YScheduledAutomationList::~YScheduledAutomationList() {
  YScheduledAutomation* record = head_;
  while (record != nullptr) {
    // Read before the delete, which takes the link with it.
    YScheduledAutomation* next = record->next;
    delete record;
    record = next;
  }
}

void YScheduledAutomationList::Append(YScheduledAutomation* record) noexcept {
  record->previous = tail_;
  record->next = nullptr;
  if (tail_ != nullptr) {
    tail_->next = record;
  } else {
    head_ = record;
  }
  tail_ = record;
  record->list = this;
  ++count_;
}

void YScheduledAutomationList::PushFront(YScheduledAutomation* record) noexcept {
  record->previous = nullptr;
  record->next = head_;
  if (head_ != nullptr) {
    head_->previous = record;
  } else {
    tail_ = record;
  }
  head_ = record;
  record->list = this;
  ++count_;
}

YScheduledAutomation* YScheduledAutomationList::Remove(YScheduledAutomation* record) noexcept {
  if (record->previous != nullptr) {
    record->previous->next = record->next;
  } else {
    head_ = record->next;
  }
  if (record->next != nullptr) {
    record->next->previous = record->previous;
  } else {
    tail_ = record->previous;
  }
  record->previous = nullptr;
  record->next = nullptr;
  // A null list marks the record as linked nowhere, which Append and PushFront require.
  record->list = nullptr;
  --count_;
  return record;
}

void YScheduledAutomationList::TakeAll(YScheduledAutomationList& other) noexcept {
  // Splicing a list onto itself would tie its tail to its own head and then empty it.
  if (&other == this || other.head_ == nullptr) return;
  for (YScheduledAutomation* record = other.head_; record != nullptr; record = record->next) record->list = this;
  // One splice keeps the order.
  other.head_->previous = tail_;
  if (tail_ != nullptr) {
    tail_->next = other.head_;
  } else {
    head_ = other.head_;
  }
  tail_ = other.tail_;
  count_ += other.count_;
  // The records now belong to this list; other must forget them or its destructor would delete
  // them too.
  other.head_ = nullptr;
  other.tail_ = nullptr;
  other.count_ = 0;
}
