// YEnvelopePoint: one control point of an envelope, carrying the curve of the segment that starts at
// it, and the sorts that keep points in control-point order.
//
//   YEnvelopePoint p(0.25, 1.0, 0.5);   // x, y, curvature; flags 0x8C, type 1 ("Mode 2")
//   p.Type = 8;                         // stairs; the curvature sets how many
//   YString text = p.GetShapeText();    // "16 stairs"
//
// Points are plain records (copied as bytes by the segment tables). The two lowest flag bits both
// set put a point first among points at the same place (positions within 1e-10 count as equal).
#pragma once

#include <cstdint>

#include "core/containers/YInlineArray.h"
#include "core/containers/YPointerArray.h"
#include "core/text/YString.h"

struct YEnvelopePoint {
  // Bits of Flags.
  static constexpr uint32_t kFlagFixed = 0x01;             // Normalize never moves x; never removed by RemoveSelected
  static constexpr uint32_t kFlagProtected = 0x02;         // never removed by RemoveSelected
  static constexpr uint32_t kLeadingPair = 0x03;           // both: first among points at the same x
  static constexpr uint32_t kFlagLinkedSmoothing = 0x04;   // SmoothX2 follows SmoothX1
  static constexpr uint32_t kFlagSymmetricSmoothing = 0x08;
  static constexpr uint32_t kFlagSelected = 0x10;
  static constexpr uint32_t kFlagXLocked = 0x40;           // Normalize treats it like kFlagFixed
  static constexpr uint32_t kFlagWholeRepetitions = 0x80;  // whole repetition counts for types 8 to 12
  // The flags of a new point: linked, symmetric smoothing and whole repetition counts.
  static constexpr uint32_t kNewPointFlags = 0x8C;

  YEnvelopePoint() noexcept = default;
  YEnvelopePoint(double x, double y, double curvature = 0.0) noexcept : X(x), Y(y), Curvature(curvature) {}

  double X = 0.0;
  double Y = 0.0;
  uint32_t Flags = kNewPointFlags;  // only the low byte is used
  double CurvatureX = 0.0;          // horizontal curvature, -1..1 (type 3 only)
  double Curvature = 0.0;           // -1..1; for types 8 to 12 the repetition count
  double SmoothX1 = 0.0;            // corner smoothing width left of the point, 0..1 of the half-interval
  double SmoothX2 = 0.0;            // the same on the right
  int32_t Type = 1;                 // segment type 0..12 of the segment that starts here
  int32_t SmoothingType = 0;        // corner-smoothing curve, 0 or 1

  uint8_t FlagByte() const noexcept { return static_cast<uint8_t>(Flags & 0xFF); }
  bool HasLeadingPair() const noexcept { return (Flags & kLeadingPair) == kLeadingPair; }
  // Fixed or x-locked: Normalize keeps its x and holds unlocked neighbours 1e-10 away.
  bool IsXLocked() const noexcept { return (Flags & (kFlagFixed | kFlagXLocked)) != 0; }

  // Curvatures, smoothing widths 0, type 1, smoothing type 0; sets flag bits 2, 3 and 7, clears bit
  // 6 and keeps bits 0, 1, 4 and 5.
  void ResetShape() noexcept;
  // Type, SmoothingType and flag bits 2, 3 and 7 of other.
  void CopyShapeFlags(const YEnvelopePoint& other) noexcept;
  // What the curvature handle of the segment starting here shows: "35%", "50% x -25%", "4 stairs",
  // "1 wave"; empty for the smooth types and unknown types.
  YString GetShapeText() const;
};

// The repetition count N of segment types 8 to 12 for a point: 64 c^2, rounded half up and at least
// 1 with flag bit 7, at least 0.5 (fractional) without.
double EnvelopeRepetitionCount(const YEnvelopePoint& point) noexcept;

// Control-point order: a before b when a lies more than 1e-10 below b; positions within 1e-10 count
// as equal, and among those a point with the leading pair of flag bits goes before one without.
bool IsControlPointBefore(const YEnvelopePoint& a, const YEnvelopePoint& b) noexcept;

// Stable sorts into control-point order: of an envelope's owned point pointers (moves only the
// pointers), and of point records held by value. A NaN position is not ordered; callers keep them out.
void SortEnvelopePoints(YEnvelopePoint** points, int32_t count);
void SortPointCopies(YEnvelopePoint* points, int32_t count);

// The owned control points of an envelope. Sort needs every slot to hold a point.
class YEnvelopePointList : public YPointerArray<YEnvelopePoint> {
 public:
  // Stable sort into control-point order; moves only the pointers.
  void Sort();
};

// Copies of control points, inline up to 8.
class YEnvelopePointCopies : public YInlineArray<YEnvelopePoint, 8> {
 public:
  // Stable sort of the count elements into control-point order.
  void Sort();
};
