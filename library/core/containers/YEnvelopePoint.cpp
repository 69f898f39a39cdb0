#include "core/containers/YEnvelopePoint.h"

#include "core/containers/YMergeSort.h"

namespace {

// Positions closer than this are the same place on the envelope: edits that land a point "on" its
// neighbour leave rounding noise far below it.
constexpr double kSamePosition = 1e-10;

}  // namespace

bool IsControlPointBefore(const YEnvelopePoint& a, const YEnvelopePoint& b) noexcept {
  if (b.x - a.x > kSamePosition) return true;
  if (a.x - b.x > kSamePosition) return false;
  return a.HasLeadingPair() && !b.HasLeadingPair();
}

void YEnvelopePointList::Sort() {
  MergeSortArray(Items(), Count(), [](const YEnvelopePoint* a, const YEnvelopePoint* b) { return IsControlPointBefore(*a, *b); });
}

void YEnvelopePointCopies::Sort() { MergeSortArray(Items(), Count(), IsControlPointBefore); }
