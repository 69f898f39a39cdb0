// YEnvelope: an editable shape, a list of control points kept in x order inside an x and a y range,
// where every point also carries the curve of the segment that starts at it. Modulator shapes, step
// sequences, link curves, level-follower shapes, dynamics curves and the graph editors share it. The
// compiled form is YEnvelopeSegmentTable, which rebuilds when the envelope's Stamp moves; so every
// change that must reach a compiled form ends with Changed() (or an operation that advances the stamp).
//
//   YEnvelope shape;                     // no points, x and y 0..1, a fresh random stamp
//   shape.MaxY = 4.0;
//   shape.ClearToPoint(1.0, 1.0);        // the flat line (MinX, 1) - (MaxX, 1), both points fixed
//   shape.AddPoint(0.5, 3.0).Type = 2;   // then Changed() to sort, clamp and advance the stamp
//   shape.Changed();
//   double y = shape.GetValueAt(0.25);
//
// The envelope owns its point records (eight pointers inline, heap storage beyond). Not copied or
// moved (Assign copies deeply). No operation here takes OwnerLock except Store; callers that share
// an envelope with other threads hold it while they edit. Store throws YException "Could not acquire
// lock." when the owner lock refuses, reading and writing nothing.
#pragma once

#include <cstdint>
#include <utility>

#include "core/containers/YEnvelopePoint.h"
#include "core/containers/YInlineArray.h"
#include "core/text/YString.h"
#include "core/threads/YEvent.h"

class YLockable;
class YXMLItem;
struct YStoreContext;

class YEnvelope;

// The argument of YEnvelope::PointsChanged: who changed the points (the envelope graph that edited
// them, null for other callers) and the changed point's index, negative for all points.
struct YEnvelopePointsChangedArgs {
  void* queue;  // reserved by YEvent
  const void* sender;
  int32_t index;
  int32_t spare;
};

// The argument of YEnvelope::PointEdited, posted by the point parameters after an edit.
struct YEnvelopePointEditedArgs {
  void* queue;  // reserved by YEvent
  YEnvelope* envelope;
  int64_t reserved[2];
};

class YEnvelope {
 public:
  static constexpr int32_t kInlinePoints = 8;
  static constexpr int32_t kSnapshotPoints = 32;

  // Bits of Options.
  static constexpr uint8_t kOptionBoundToParameters = 0x01;  // renderers read the snapshot; loading keeps duplicates
  static constexpr uint8_t kOptionCopiedByAssign = 0x02;
  static constexpr uint8_t kOptionStoresRange = 0x04;       // the range is stored; no short preset form
  static constexpr uint8_t kOptionQuietPointEdits = 0x08;   // point-parameter edits leave snapshot and stamp
  static constexpr uint8_t kDefaultOptions = kOptionCopiedByAssign | kOptionQuietPointEdits;

  // No points, x and y range 0..1, a stamp drawn from the program's random state.
  YEnvelope() noexcept;
  YEnvelope(const YEnvelope&) = delete;
  YEnvelope& operator=(const YEnvelope&) = delete;
  ~YEnvelope();

  // ---- points ----
  int32_t GetPointCount() const noexcept { return points_.Count(); }
  const YEnvelopePoint& GetPoint(int32_t i) const noexcept { return *points_[i]; }
  YEnvelopePoint& GetPoint(int32_t i) noexcept { return *points_[i]; }
  // Whether the point array is inside the envelope (or there is none): it has not grown past eight.
  bool UsesInlinePoints() const noexcept { return points_.Capacity() <= kInlinePoints; }
  int32_t GetPointCapacity() const noexcept { return points_.Capacity(); }

  // Inserts a new point (x, y) in control-point order, after the points at the same place; the
  // stamp is not advanced. Throws std::bad_alloc with the envelope unchanged.
  YEnvelopePoint& AddPoint(double x, double y);
  // Appends a copy of point at the end, unsorted (loading, tests); the stamp is not advanced.
  YEnvelopePoint& AppendPoint(const YEnvelopePoint& point);
  // Appends a record the caller allocated with new; the envelope owns it from here (also when
  // growing the pointer array throws std::bad_alloc, which frees it). Unsorted, stamp unchanged;
  // allocates nothing while the pointer capacity suffices (callers that recycle records).
  YEnvelopePoint& AdoptPoint(YEnvelopePoint* record) { return InsertOwned(record, points_.Count()); }

  // ---- editing ----
  // Deep copy of source's points, range, BaselineY, unit overrides, DrawingMode, snap settings and
  // snapshot; Options bits 1 to 3 copied and bit 0 cleared; Assignable 1; a fresh stamp.
  void Assign(const YEnvelope& source);
  // The copy a copy constructor would make, into this (new) envelope: every point record duplicated
  // (capacity a power of two from eight up), Stamp, ranges, units, options, snapshot, the owner
  // lock and every other field as in source; the event lists stay this envelope's own, empty ones.
  void CopyConstruct(const YEnvelope& source);
  // CopyConstruct for an envelope kept as a scratch copy: with as many points as source the point
  // records are overwritten in place, so a copy of a shape of unchanged size allocates nothing;
  // otherwise CopyConstruct itself.
  void CopyReusingPoints(const YEnvelope& source);
  // Frees the own points and copies every point record of source.
  void CopyPoints(const YEnvelope& source);
  // 0 frees heap storage and empties the array; up to eight moves the pointers inside; more
  // (re)allocates heap storage of n pointers. The count is cut to n.
  void SetPointCapacity(int32_t n);
  // Frees all points, then (MinX, yStart) and (MaxX, yEnd), both fixed (flags 0x8D), curvature 0,
  // type 1; refreshes the snapshot; advances the stamp before and after.
  void ClearToPoint(double yStart, double yEnd);
  // Frees all points and advances the stamp.
  void DeletePoints() noexcept;
  void SortPoints();
  // Clamps every point into the range, keeps unlocked points 1e-10 clear of x-locked neighbours
  // and sorts; with Options bit 0 refreshes the snapshot when an x changed. The stamp stays.
  void Normalize();
  // Normalize, snapshot refresh, stamp advance: what editors call after moving points.
  void Changed();
  // Removes the point at index and closes the gap; frees it unless keepRecord (the caller then owns
  // it); with shrink fits the capacity. Throws YException "Index out of range." for an index
  // outside 0..count-1, changing nothing.
  void RemovePoint(int32_t index, bool keepRecord = false, bool shrink = true);
  // Removes every point within 1e-10 in x and y of its predecessor.
  void RemoveDuplicatePoints();
  // Removes every selected point that is neither fixed nor protected.
  void RemoveSelected();
  int32_t CountSelected() const noexcept;
  void SelectAll() noexcept;
  void DeselectAll() noexcept;
  // Every y within 1e-10 of y (true without points).
  bool IsConstant(double y) const noexcept;
  // The last point whose x is at most x; -1 before the first point, the count at or beyond the last.
  int32_t FindSegment(double x) const noexcept;
  // The envelope's value at x through a temporary segment table (allocates; not for the audio thread).
  double GetValueAt(double x) const;
  void ScaleX(double factor, bool withRange);
  void ScaleY(double factor, bool withRange);
  void Offset(double dx, double dy, bool withRange);
  // Stretches y to span MinY..MaxY (with skipFirst the first y stays); needs two points and a
  // spread above 1e-10. The stamp stays.
  void FitY(bool skipFirst);
  // The x interval a corner smoothing of point i may take at most: for a proportional point
  // (kFlagSymmetricSmoothing) the smaller half-distance to a neighbour on both sides, else half way
  // to each neighbour, the first and last point mirroring their one side. Meant for two or more
  // points; a lone point gets (x, x).
  std::pair<double, double> GetSmoothingLimits(int32_t i) const noexcept;
  // Where the smoothing of point i reaches: the limits scaled by SmoothX1 on the left and SmoothX2
  // (SmoothX1 with kFlagLinkedSmoothing) on the right.
  std::pair<double, double> GetSmoothingSpan(int32_t i) const noexcept;
  // The same rules for a point between optional neighbours, for callers that keep point copies of
  // their own (the segment table).
  static std::pair<double, double> SmoothingLimitsOf(const YEnvelopePoint* previous, const YEnvelopePoint& point,
                                                     const YEnvelopePoint* next) noexcept;
  static std::pair<double, double> SmoothingSpanOf(const YEnvelopePoint* previous, const YEnvelopePoint& point,
                                                   const YEnvelopePoint* next) noexcept;
  // Copies the first 32 points into Snapshot.
  void RefreshSnapshot() noexcept;

  // Each advances the stamp.
  void SetXRange(double minX, double maxX) noexcept;
  void SetYRange(double minY, double maxY) noexcept;

  // ---- stamp ----
  // -1 or below becomes 0, anything else counts up by one (wrapping to negative, then 0).
  int32_t AdvanceStamp() noexcept;
  // A fresh stamp from the program-wide random state; never 0xFFFFFFFF.
  static int32_t DrawStamp() noexcept;

  // ---- stored form ----
  // Saves into the context's item (saving) or loads from it. OwnerLock is taken shared to save and
  // exclusively to load. normalizeAfterLoad: Normalize and refresh the snapshot after loading.
  void Store(const YStoreContext& context, bool normalizeAfterLoad = true);
  // Saves every point as a child item named key, or loads the child items named key (after freeing
  // the points when clearFirst).
  void StorePoints(const YStoreContext& context, const YString& key, bool clearFirst);

  int32_t Stamp;
  YLockable* OwnerLock = nullptr;  // set by the owner
  // Raised by the editors and owners (no operation here raises them); the point parameters listen.
  YEvent<YEnvelopePointsChangedArgs> PointsChanged;
  YEvent<YEnvelopePointEditedArgs> PointEdited;
  YEnvelopePoint Snapshot[kSnapshotPoints];
  double MinX = 0.0;
  double MaxX = 1.0;
  double MinY = 0.0;
  double MaxY = 1.0;
  double BaselineY = 0.0;
  int32_t OverrideUnitsX = 0;
  int32_t OverrideUnitsY = 0;
  uint8_t SpareByte = 0;
  uint8_t SnapToGridX = 0;
  uint8_t SnapToGridY = 0;
  uint8_t DrawingMode = 0;
  uint8_t Assignable = 1;
  uint8_t Options = kDefaultOptions;

 private:
  // Every field of CopyConstruct but the points.
  void CopySettingsOf(const YEnvelope& source) noexcept;
  YEnvelopePoint& InsertOwned(YEnvelopePoint* point, int32_t at);
  void FreePoints() noexcept;
  void ShrinkToCount();
  uint64_t XCheck() const noexcept;
  void Load(const YStoreContext& context, bool normalizeAfterLoad);
  void Save(const YStoreContext& context);
  bool SaveShortForm(YXMLItem& item);

  YInlineArray<YEnvelopePoint*, kInlinePoints> points_;
};

// Saves or loads one point item ("x", "y", "c", "cx", "Type", "FlagsB", "SmoothingType", "SmoothX1",
// "SmoothX2"; older "Flags" and "fixed" read). A non-finite number loads as a missing key.
void StoreEnvelopePoint(YEnvelopePoint& point, const YStoreContext& context);
