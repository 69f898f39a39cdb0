/*
 * Sets and copies the shape of envelope points, describes it as a short text and puts points in
 * order. The repeating shapes derive their count from the curvature, and the text uses that same
 * count. Both sorts, of pointers and of whole records, share one comparison, so the two kinds of
 * list follow the same order.
 */
#include "core/containers/YEnvelopePoint.h"

#include <algorithm>
#include <cmath>

#include "core/containers/YMergeSort.h"
#include "core/text/YNumberText.h"

namespace {

// Positions closer than this are the same place on the envelope: edits that land a point "on" its
// neighbour leave rounding noise far below it.
constexpr double kSamePosition = 1e-10;

// The flag bits that belong to the shape: ResetShape turns them all on and CopyShapeFlags
// transfers them, leaving the point's other bits alone.
constexpr uint32_t kShapeFlags = YEnvelopePoint::kFlagLinkedSmoothing | YEnvelopePoint::kFlagSymmetricSmoothing |
                                 YEnvelopePoint::kFlagWholeRepetitions;

// Rounds to the nearest whole percent, halves away from zero: 0.125 gives 13 and -0.125 gives -13.
int64_t Percent(double v) { return static_cast<int64_t>(std::lround(v * 100.0)); }

}  // namespace

void YEnvelopePoint::ResetShape() noexcept {
  CurvatureX = 0.0;
  Curvature = 0.0;
  SmoothX1 = 0.0;
  SmoothX2 = 0.0;
  Type = 1;
  SmoothingType = 0;
  Flags = (Flags | kShapeFlags) & ~kFlagXLocked;
}

// Takes the types and shape flags only; the curvature and smoothing positions remain the point's
// own.
void YEnvelopePoint::CopyShapeFlags(const YEnvelopePoint& other) noexcept {
  Type = other.Type;
  SmoothingType = other.SmoothingType;
  Flags = (Flags & ~kShapeFlags) | (other.Flags & kShapeFlags);
}

double EnvelopeRepetitionCount(const YEnvelopePoint& point) noexcept {
  // Squaring drops the sign, so 0.5 and -0.5 both give 16. A curvature of 0.1 gives 0.64, which
  // becomes 1 with whole repetitions and stays 0.64 without them. The lower limits keep a
  // curvature of 0 from giving no repetition at all.
  const double t = point.Curvature * point.Curvature * 64.0;
  if ((point.Flags & YEnvelopePoint::kFlagWholeRepetitions) != 0) return std::max(std::floor(t + 0.5), 1.0);
  return std::max(t, 0.5);
}

YString YEnvelopePoint::GetShapeText() const {
  switch (Type) {
    case 0: case 1: case 2: case 4: case 5: {
      YString text = IntegerToString(Percent(Curvature));
      text += YString::FromStaticText("%");
      return text;
    }
    case 3: {
      YString text = IntegerToString(Percent(CurvatureX));
      text += YString::FromStaticText("% x ");
      text += IntegerToString(Percent(Curvature));
      text += YString::FromStaticText("%");
      return text;
    }
    case 8: case 9: case 10: case 11: case 12: {
      static constexpr const char* kOne[5] = {"1 stair", "1 pulse", "1 tooth", "1 triangle", "1 wave"};
      static constexpr const char* kMany[5] = {" stairs", " pulses", " teeth", " triangles", " waves"};
      // Without bit 7 the count may be fractional; the text shows the nearest whole number.
      const int64_t n = static_cast<int64_t>(std::lround(EnvelopeRepetitionCount(*this)));
      // Both tables are indexed by Type - 8, so their entries must stay in the order of types 8 to
      // 12. The count is at least 1 here, since the smallest value, 0.5, rounds up.
      if (n < 2) return YString::FromStaticText(kOne[Type - 8]);
      YString text = IntegerToString(n);
      text += YString::FromStaticText(kMany[Type - 8]);
      return text;
    }
    default:
      return YString();
  }
}

bool IsControlPointBefore(const YEnvelopePoint& a, const YEnvelopePoint& b) noexcept {
  // Positions 1e-11 apart count as equal, and then a point with a leading pair goes first. If both
  // or neither have one, neither point is before the other.
  if (b.X - a.X > kSamePosition) return true;
  if (a.X - b.X > kSamePosition) return false;
  return a.HasLeadingPair() && !b.HasLeadingPair();
}

// Reorders the pointers only; the points stay where they are in memory.
void SortEnvelopePoints(YEnvelopePoint** points, int32_t count) {
  MergeSortArray(points, count, [](const YEnvelopePoint* a, const YEnvelopePoint* b) { return IsControlPointBefore(*a, *b); });
}

void SortPointCopies(YEnvelopePoint* points, int32_t count) { MergeSortArray(points, count, IsControlPointBefore); }

void YEnvelopePointList::Sort() { SortEnvelopePoints(Items(), Count()); }

// Moves the records themselves, so a pointer or index into the copies may refer to a different
// point afterwards.
void YEnvelopePointCopies::Sort() { SortPointCopies(Items(), Count()); }
