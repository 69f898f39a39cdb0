// YEnvelopePoint: one control point of an envelope, and the two arrays the segment tables keep
// control points in, with their sort into control-point order.
//
// Only what ordering needs is here: position x, value y and the type-and-flags word, whose low byte
// is the flag byte. A point whose flag byte has both of its two lowest bits set wins ties of
// position (it comes before a point at the same place that lacks them).
#pragma once

#include <cstdint>

#include "core/containers/YInlineArray.h"
#include "core/containers/YPointerArray.h"

struct YEnvelopePoint {
  // The type-and-flags word of a new point: flag byte 140, both low bits clear.
  static constexpr uint32_t kNewPointFlags = 140;
  // The pair of low flag bits that puts a point first among points at the same position.
  static constexpr uint32_t kLeadingPair = 3;

  double x = 0.0;
  double y = 0.0;
  uint32_t typeAndFlags = kNewPointFlags;

  uint8_t FlagByte() const noexcept { return static_cast<uint8_t>(typeAndFlags & 0xFF); }
  bool HasLeadingPair() const noexcept { return (typeAndFlags & kLeadingPair) == kLeadingPair; }
};

// Control-point order: a before b when a lies more than 1e-10 below b; positions within 1e-10 count
// as equal, and among those a point with the leading pair of flag bits goes before one without.
bool IsControlPointBefore(const YEnvelopePoint& a, const YEnvelopePoint& b) noexcept;

// The owned control points of an envelope. Sort needs every slot to hold a point.
class YEnvelopePointList : public YPointerArray<YEnvelopePoint> {
 public:
  // Stable sort into control-point order; moves only the pointers.
  void Sort();
};

// Copies of control points kept by an envelope segment table, inline up to 8.
class YEnvelopePointCopies : public YInlineArray<YEnvelopePoint, 8> {
 public:
  // Stable sort of the count elements into control-point order.
  void Sort();
};
