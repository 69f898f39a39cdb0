/*
 * Edits, copies, stores and loads a curve made of separately allocated point records, held through
 * an array of pointers. AddPoint and AppendPoint both go through InsertOwned, and neither moves
 * Stamp, so a caller can make several edits before signalling one change. Changed is the usual end
 * of such a batch: Normalize clamps and sorts, RefreshSnapshot copies the leading points, and
 * AdvanceStamp marks the result as new. Store picks the lock mode and hands over to Save or Load,
 * which use either a single preset number or one child item per point. The smoothing functions at
 * the end only compute, from a point and its neighbours.
 */
#include "model/envelope/YEnvelope.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <memory>

#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YException.h"
#include "core/system/YRandom.h"
#include "core/text/YKeywordSets.h"
#include "core/threads/YLock.h"
#include "model/envelope/YEnvelopeDetail.h"
#include "model/envelope/YEnvelopeSegmentTable.h"
#include "model/parameters/YSetting.h"

using yenvelope_detail::kTolerance;

namespace {

// The short preset form and the segment table treat x within this as the range's ends.
constexpr double kEndTolerance = 1e-8;

// Up to 8 the capacity equals the count, above that it is the next power of two: 5 gives 5, 9
// gives 16, 17 gives 32.
int32_t FittedCapacity(int32_t n) { return n <= 8 ? n : static_cast<int32_t>(std::bit_ceil(static_cast<uint32_t>(n))); }

// A NaN fails both comparisons and comes back unchanged.
double Clamp(double v, double lo, double hi) noexcept { return v < lo ? lo : (v > hi ? hi : v); }

}  // namespace

// ---- construction, stamp ----

YEnvelope::YEnvelope() noexcept : Stamp(DrawStamp()) {}

// The array holds bare pointers, so the records must be deleted before the array's own storage is
// given up.
YEnvelope::~YEnvelope() {
  FreePoints();
  points_.SetCapacity(0);
}

// The excluded draw is the bit pattern of -1, which becomes 0; other draws keep their bits, so a
// fresh stamp may well be negative.
int32_t YEnvelope::DrawStamp() noexcept {
  const uint32_t draw = YRandom::Draw();
  return draw == 0xFFFFFFFFu ? 0 : static_cast<int32_t>(draw);
}

int32_t YEnvelope::AdvanceStamp() noexcept {
  // Unsigned step: the largest stamp wraps to the most negative one instead of overflowing, and the
  // step after it (or from any negative stamp) restarts at 0.
  Stamp = Stamp <= -1 ? 0 : static_cast<int32_t>(static_cast<uint32_t>(Stamp) + 1u);
  return Stamp;
}

// ---- points ----

void YEnvelope::FreePoints() noexcept {
  // Only the records go; the array keeps its capacity, so refilling it to a similar size need not
  // allocate the pointer array again.
  for (int32_t i = 0; i < points_.Count(); ++i) delete points_[i];
  points_.SetCount(0);
}

void YEnvelope::SetPointCapacity(int32_t n) {
  if (n < 0) n = 0;
  // Records past the new end are deleted while their pointers can still be read; cutting the count
  // first would leak them.
  for (int32_t i = n; i < points_.Count(); ++i) delete points_[i];
  if (points_.Count() > n) points_.SetCount(n);
  points_.SetCapacity(n);
}

void YEnvelope::ShrinkToCount() {
  // With 17 points cut to 16, the capacity falls from 32 to 16; with 15 points it stays at 16 and
  // nothing is moved.
  const int32_t target = FittedCapacity(points_.Count());
  if (target != points_.Capacity()) SetPointCapacity(target);
}

YEnvelopePoint& YEnvelope::InsertOwned(YEnvelopePoint* point, int32_t at) {
  // Holds the record while the array may grow: if SetCapacity throws, the record is freed here and
  // the list is as it was.
  std::unique_ptr<YEnvelopePoint> owned(point);
  const int32_t count = points_.Count();
  // A full array grows to at least 8, then by powers of two: 3 becomes 8, 8 becomes 16, 16 becomes
  // 32.
  if (count == points_.Capacity()) points_.SetCapacity(FittedCapacity(count + 1) < 8 ? 8 : FittedCapacity(count + 1));
  // Moves the tail up by one, starting at the end so that no pointer is overwritten before it is
  // copied. The top slot lies past the count but within the capacity secured above.
  for (int32_t i = count; i > at; --i) points_[i] = points_[i - 1];
  points_[at] = owned.release();
  points_.SetCount(count + 1);
  return *points_[at];
}

YEnvelopePoint& YEnvelope::AddPoint(double x, double y) {
  auto point = std::make_unique<YEnvelopePoint>(x, y);
  // The search runs from the end and stops at the first point the new one does not strictly
  // precede, so adding points in ascending order takes one comparison each. The existing points
  // must already be in order.
  int32_t at = points_.Count();
  while (at > 0 && IsControlPointBefore(*point, *points_[at - 1])) --at;
  return InsertOwned(point.release(), at);
}

YEnvelopePoint& YEnvelope::AppendPoint(const YEnvelopePoint& point) {
  // The copy is made before the array is touched, so point may be a record of this same envelope
  // even if the array then grows.
  return InsertOwned(new YEnvelopePoint(point), points_.Count());
}

void YEnvelope::CopyPoints(const YEnvelope& source) {
  // Without this test a self-copy would free the very records it is about to read.
  if (&source == this) return;
  FreePoints();
  const int32_t n = source.GetPointCount();
  const int32_t capacity = FittedCapacity(n);
  if (capacity != points_.Capacity()) points_.SetCapacity(capacity);
  for (int32_t i = 0; i < n; ++i) {
    points_[i] = new YEnvelopePoint(source.GetPoint(i));
    // The count follows each allocation, so if a later one throws, the array holds only finished
    // records and the destructor deletes exactly those.
    points_.SetCount(i + 1);
  }
}

void YEnvelope::Assign(const YEnvelope& source) {
  if (&source == this) return;
  CopyPoints(source);
  MinX = source.MinX;
  MaxX = source.MaxX;
  MinY = source.MinY;
  MaxY = source.MaxY;
  BaselineY = source.BaselineY;
  OverrideUnitsX = source.OverrideUnitsX;
  OverrideUnitsY = source.OverrideUnitsY;
  DrawingMode = source.DrawingMode;
  SnapToGridX = source.SnapToGridX;
  SnapToGridY = source.SnapToGridY;
  std::copy(std::begin(source.Snapshot), std::end(source.Snapshot), std::begin(Snapshot));
  // Bits 1 to 3 come from source, bit 0 is cleared and the upper four stay: own 0x11 with source
  // 0x05 gives 0x10 | 0x04 = 0x14.
  Options = static_cast<uint8_t>((Options & ~0x0F) | (source.Options & 0x0E));
  Assignable = 1;
  // A new draw instead of the source's stamp, since this is a separate envelope with its own
  // sequence of changes. OwnerLock and SpareByte are likewise left as they were.
  Stamp = DrawStamp();
}

void YEnvelope::CopyConstruct(const YEnvelope& source) {
  if (&source == this) return;
  CopyPoints(source);  // fits the capacity: the inline eight, else a power of two
  CopySettingsOf(source);
}

void YEnvelope::CopyReusingPoints(const YEnvelope& source) {
  if (&source == this) return;
  const int32_t n = source.GetPointCount();
  // Overwriting in place needs one existing record for each source point; any other count takes
  // the allocating path.
  if (n != points_.Count()) {
    CopyConstruct(source);
    return;
  }
  for (int32_t i = 0; i < n; ++i) *points_[i] = source.GetPoint(i);
  CopySettingsOf(source);
}

void YEnvelope::CopySettingsOf(const YEnvelope& source) noexcept {
  // Unlike Assign, this takes over the stamp itself, so source and copy carry equal stamps until
  // one of them is changed.
  Stamp = source.Stamp;
  OwnerLock = source.OwnerLock;
  std::copy(std::begin(source.Snapshot), std::end(source.Snapshot), std::begin(Snapshot));
  MinX = source.MinX;
  MaxX = source.MaxX;
  MinY = source.MinY;
  MaxY = source.MaxY;
  BaselineY = source.BaselineY;
  OverrideUnitsX = source.OverrideUnitsX;
  OverrideUnitsY = source.OverrideUnitsY;
  SpareByte = source.SpareByte;
  SnapToGridX = source.SnapToGridX;
  SnapToGridY = source.SnapToGridY;
  DrawingMode = source.DrawingMode;
  Assignable = source.Assignable;
  Options = source.Options;
}

void YEnvelope::ClearToPoint(double yStart, double yEnd) {
  AdvanceStamp();
  FreePoints();
  for (const double* p : {&MinX, &MaxX}) {
    // The test compares addresses, not values, so the second point still gets yEnd when MinX and
    // MaxX are equal.
    YEnvelopePoint& point = AppendPoint(YEnvelopePoint(*p, p == &MinX ? yStart : yEnd));
    point.Flags = YEnvelopePoint::kNewPointFlags | YEnvelopePoint::kFlagFixed;
  }
  RefreshSnapshot();
  AdvanceStamp();
}

void YEnvelope::DeletePoints() noexcept {
  FreePoints();
  // Heap storage for the pointers is released too, while an inline array is left as it is. The
  // snapshot is not touched.
  if (points_.Capacity() > kInlinePoints) points_.SetCapacity(0);
  AdvanceStamp();
}

// Points are neither moved nor clamped here; those outside the new range stay there until
// Normalize or Changed runs.
void YEnvelope::SetXRange(double minX, double maxX) noexcept {
  MinX = minX;
  MaxX = maxX;
  AdvanceStamp();
}

void YEnvelope::SetYRange(double minY, double maxY) noexcept {
  MinY = minY;
  MaxY = maxY;
  AdvanceStamp();
}

void YEnvelope::SortPoints() { SortEnvelopePoints(points_.Items(), points_.Count()); }

// Folds the exact bits of each x into one number, in list order, so Normalize can notice a moved
// or reordered x without keeping a copy of the list. Changes to y do not count.
uint64_t YEnvelope::XCheck() const noexcept {
  uint64_t check = 0;
  for (int32_t i = 0; i < points_.Count(); ++i) {
    check -= 0x123456789ull;
    check ^= std::bit_cast<uint64_t>(points_[i]->X);
  }
  return check;
}

void YEnvelope::Normalize() {
  const bool bound = (Options & kOptionBoundToParameters) != 0;
  const uint64_t before = bound ? XCheck() : 0;
  const int32_t n = points_.Count();
  bool unsorted = false;
  bool locked = false;
  // Starting at MinX lets the first point pass, since clamping has already raised it to at least
  // that.
  double previous = MinX;
  for (int32_t i = 0; i < n; ++i) {
    YEnvelopePoint& p = *points_[i];
    p.X = Clamp(p.X, MinX, MaxX);
    p.Y = Clamp(p.Y, MinY, MaxY);
    locked |= p.IsXLocked();
    if (p.X < previous) {
      unsorted = true;
      // Once one point is out of order the answer is settled. This value lies above any clamped x,
      // and previous is not updated again.
      previous = MaxX + 1.0;
    } else if (!unsorted) {
      previous = p.X;
    }
  }
  // Unlocked points keep clear of their locked neighbours: an edit may have pushed a point onto or
  // past a fixed one, and a segment of zero width there would be a jump the user did not draw.
  // Without a locked point nothing moves, and the walks over every record (tens of thousands after
  // an audio analysis) are left out.
  if (n >= 2 && locked) {
    // Both passes use the list order from before the sort, which still tells on which side of a
    // locked point its neighbour belongs. With a locked point at 0.5 followed by one dragged to
    // 0.3, the second goes to just above 0.5; sorting first would have put it on the other side.
    for (int32_t i = 1; i < n; ++i) {
      YEnvelopePoint& p = *points_[i];
      const YEnvelopePoint& q = *points_[i - 1];
      if (!p.IsXLocked() && q.IsXLocked() && p.X < q.X + kTolerance) p.X = q.X + kTolerance;
    }
    // The mirror pass handles a point whose right neighbour is locked, pushing it to just below
    // that neighbour.
    for (int32_t i = n - 2; i >= 0; --i) {
      YEnvelopePoint& p = *points_[i];
      const YEnvelopePoint& q = *points_[i + 1];
      if (!p.IsXLocked() && q.IsXLocked() && p.X > q.X - kTolerance) p.X = q.X - kTolerance;
    }
  }
  if (unsorted) SortPoints();
  // Taken after the pushes and the sort, so the second checksum covers every way an x can have
  // changed. A change of y alone does not refresh the snapshot here.
  if (bound && XCheck() != before) RefreshSnapshot();
}

void YEnvelope::RefreshSnapshot() noexcept {
  // Snapshot entries beyond the current count keep their earlier contents, so a reader must also
  // look at the point count.
  const int32_t n = std::min(points_.Count(), kSnapshotPoints);
  for (int32_t i = 0; i < n; ++i) Snapshot[i] = *points_[i];
}

void YEnvelope::Changed() {
  // Normalizing comes first so that the snapshot holds clamped, sorted points; the stamp moves
  // last, when both are ready.
  Normalize();
  RefreshSnapshot();
  AdvanceStamp();
}

void YEnvelope::RemovePoint(int32_t index, bool keepRecord, bool shrink) {
  const int32_t count = points_.Count();
  if (index < 0 || index >= count) throw YException(YString("Index out of range."), kErrorInvalidArgument);
  // With keepRecord the pointer is dropped from the list without being returned, so the caller
  // must have obtained the record beforehand.
  YEnvelopePoint* point = points_[index];
  for (int32_t i = index; i + 1 < count; ++i) points_[i] = points_[i + 1];
  points_.SetCount(count - 1);
  if (!keepRecord) delete point;
  if (shrink) ShrinkToCount();
}

void YEnvelope::RemoveDuplicatePoints() {
  for (int32_t i = 1; i < points_.Count();) {
    const YEnvelopePoint& a = *points_[i - 1];
    const YEnvelopePoint& b = *points_[i];
    if (std::fabs(b.X - a.X) <= kTolerance && std::fabs(b.Y - a.Y) <= kTolerance) {
      // The index stays put because the next point slides into slot i and must be compared with
      // the same predecessor. Three equal points thus shrink to one.
      RemovePoint(i);
    } else {
      ++i;
    }
  }
}

void YEnvelope::RemoveSelected() {
  // Walking backwards means a removal shifts only points that were already checked.
  for (int32_t i = points_.Count() - 1; i >= 0; --i) {
    const uint32_t flags = points_[i]->Flags;
    if ((flags & YEnvelopePoint::kFlagSelected) != 0 && (flags & YEnvelopePoint::kLeadingPair) == 0) RemovePoint(i);
  }
}

int32_t YEnvelope::CountSelected() const noexcept {
  int32_t n = 0;
  for (int32_t i = 0; i < points_.Count(); ++i) n += (points_[i]->Flags & YEnvelopePoint::kFlagSelected) != 0;
  return n;
}

void YEnvelope::SelectAll() noexcept {
  for (int32_t i = 0; i < points_.Count(); ++i) points_[i]->Flags |= YEnvelopePoint::kFlagSelected;
}

void YEnvelope::DeselectAll() noexcept {
  for (int32_t i = 0; i < points_.Count(); ++i) points_[i]->Flags &= ~YEnvelopePoint::kFlagSelected;
}

bool YEnvelope::IsConstant(double y) const noexcept {
  for (int32_t i = 0; i < points_.Count(); ++i) {
    // Written as a negated test so that a NaN, which fails every comparison, makes the result
    // false.
    if (!(std::fabs(points_[i]->Y - y) <= kTolerance)) return false;
  }
  return true;
}

// Bisects, so the points must be sorted. With x at 0, 0.5 and 1, looking up 0.5 gives 1, 0.7 also
// gives 1, and 1 gives the count, 3. Of several points at the same x the last one is found.
int32_t YEnvelope::FindSegment(double x) const noexcept {
  const int32_t n = points_.Count();
  if (n == 0 || x < points_[0]->X) return -1;
  if (x >= points_[n - 1]->X) return n;
  int32_t lo = 0, hi = n - 1;  // points_[lo].X <= x < points_[hi].X
  while (hi - lo > 1) {
    const int32_t mid = lo + (hi - lo) / 2;
    if (points_[mid]->X <= x) lo = mid; else hi = mid;
  }
  return lo;
}

double YEnvelope::GetValueAt(double x) const {
  YEnvelopeSegmentTable table;
  (void)table.Build(*this, false, false);
  return table.ValueAt(x);
}

// Scales about x = 0, not about MinX. Points are not clamped or sorted, so without withRange they
// can end up outside the range.
void YEnvelope::ScaleX(double factor, bool withRange) {
  for (int32_t i = 0; i < points_.Count(); ++i) points_[i]->X *= factor;
  if (withRange) {
    MinX *= factor;
    MaxX *= factor;
  }
  RefreshSnapshot();
  AdvanceStamp();
}

void YEnvelope::ScaleY(double factor, bool withRange) {
  for (int32_t i = 0; i < points_.Count(); ++i) points_[i]->Y *= factor;
  if (withRange) {
    MinY *= factor;
    MaxY *= factor;
  }
  RefreshSnapshot();
  AdvanceStamp();
}

void YEnvelope::Offset(double dx, double dy, bool withRange) {
  for (int32_t i = 0; i < points_.Count(); ++i) {
    points_[i]->X += dx;
    points_[i]->Y += dy;
  }
  if (withRange) {
    MinX += dx;
    MaxX += dx;
    MinY += dy;
    MaxY += dy;
  }
  RefreshSnapshot();
  AdvanceStamp();
}

void YEnvelope::FitY(bool skipFirst) {
  const int32_t n = points_.Count();
  if (n < 2) return;
  // The first point counts towards the extremes even when skipFirst keeps it from being moved.
  double lowest = points_[0]->Y, highest = points_[0]->Y;
  for (int32_t i = 1; i < n; ++i) {
    lowest = std::min(lowest, points_[i]->Y);
    highest = std::max(highest, points_[i]->Y);
  }
  // A flat shape has no spread to divide by and is left alone.
  if (!(lowest < highest - kTolerance)) return;
  // With y from 0.2 to 0.6 in a range of 0 to 1, the scale is 1 / 0.4 = 2.5; without skipFirst 0.2
  // then lands on 0 and 0.6 on 1.
  const double scale = (MaxY - MinY) / (highest - lowest);
  for (int32_t i = skipFirst ? 1 : 0; i < n; ++i) {
    double& y = points_[i]->Y;
    y = skipFirst ? (y + (MinY - lowest)) * scale : (y - lowest) * scale + MinY;
  }
}

// ---- stored form ----

namespace {

YHashedName Key(const char* name) { return YHashedName(YString::FromStaticText(name)); }

// Null means the attribute is absent, which lets callers tell a missing key from a stored zero.
const YVariant* Find(const YXMLItem& item, const char* name) {
  const YXMLAttribute* a = item.FindAttribute(Key(name));
  return a != nullptr ? &a->GetValue() : nullptr;
}

// A number of any kind (text parsed); a non-finite one counts as missing, so no NaN or infinity
// ever reaches a point's order or a segment's coefficients.
bool ReadFinite(const YXMLItem& item, const char* name, double& value) {
  const YVariant* v = Find(item, name);
  if (v == nullptr) return false;
  const double d = v->ToDouble();
  if (!std::isfinite(d)) return false;
  value = d;
  return true;
}

double ReadDouble(const YXMLItem& item, const char* name, double missing) {
  double value = missing;
  // The result can be ignored because a failed read leaves value alone, so the default survives.
  ReadFinite(item, name, value);
  return value;
}

int32_t ReadInt(const YXMLItem& item, const char* name, int32_t missing) {
  const YVariant* v = Find(item, name);
  return v != nullptr ? v->ToInt32() : missing;
}

void WriteDouble(YXMLItem& item, const char* name, double value) { item.SetAttribute(Key(name), YVariant(value)); }
void WriteByte(YXMLItem& item, const char* name, uint32_t value) {
  // Stored as a signed byte: flags of 0x8D (141) are written as -115, and the reader's mask with
  // 0xFF turns that back into 0x8D.
  item.SetAttribute(Key(name), YVariant(static_cast<int8_t>(static_cast<uint8_t>(value))));
}
void WriteInt(YXMLItem& item, const char* name, int32_t value) { item.SetAttribute(Key(name), YVariant(value)); }

const YXMLItem& RootOf(const YXMLItem& item) {
  const YXMLItem* root = &item;
  while (root->GetParent() != nullptr) root = root->GetParent();
  return *root;
}

// The short preset form's code of a level: 0 bottom, 1 middle, 2 top (times 4 for the end); -1
// when y is none of them.
int32_t LevelCode(double y, double minY, double maxY) {
  // The ends are tested before the middle, so a range of zero height reports bottom.
  if (std::fabs(y - minY) <= kEndTolerance) return 0;
  if (std::fabs(y - maxY) <= kEndTolerance) return 2;
  if (std::fabs(y - (minY + maxY) / 2.0) <= kEndTolerance) return 1;
  return -1;
}

bool Small(double v) { return std::fabs(v) < kTolerance; }

}  // namespace

void StoreEnvelopePoint(YEnvelopePoint& point, const YStoreContext& context) {
  if (context.item == nullptr) return;
  YXMLItem& item = *context.item;
  const bool linked = (point.Flags & YEnvelopePoint::kFlagLinkedSmoothing) != 0;
  if (context.IsSaving()) {
    // Values close to zero are left out and read back as exactly 0, the default for a missing key.
    if (!Small(point.X)) WriteDouble(item, "x", point.X);
    if (!Small(point.Y)) WriteDouble(item, "y", point.Y);
    if (!Small(point.Curvature)) WriteDouble(item, "c", point.Curvature);
    if (!Small(point.CurvatureX)) WriteDouble(item, "cx", point.CurvatureX);
    // The type is written only when it differs from what loading would infer from the curvature: 1
    // for a straight segment, 2 for a bent one. This rule and the one used for a missing type on
    // loading must stay the same.
    const int32_t defaultType = Small(point.Curvature) ? 1 : 2;
    if (point.Type != defaultType && point.Type >= 0 && point.Type < gEnvelopeTypeKeywords.Count()) {
      item.SetAttribute(Key("Type"), YVariant(YString::FromStaticText(gEnvelopeTypeKeywords.Key(point.Type))));
    }
    // Written even when zero, because a missing key would send loading to the older flag forms,
    // which switch extra bits on.
    WriteByte(item, "FlagsB", point.Flags);
    if (point.SmoothingType == 1) {
      item.SetAttribute(Key("SmoothingType"), YVariant(YString::FromStaticText(gEnvelopeSmoothingTypeKeywords.Key(1))));
    }
    if (!Small(point.SmoothX1)) WriteDouble(item, "SmoothX1", point.SmoothX1);
    if (!linked && !Small(point.SmoothX2)) WriteDouble(item, "SmoothX2", point.SmoothX2);
    return;
  }
  point.X = ReadDouble(item, "x", 0.0);
  point.Y = ReadDouble(item, "y", 0.0);
  point.Curvature = std::clamp(ReadDouble(item, "c", 0.0), -1.0, 1.0);
  point.CurvatureX = std::clamp(ReadDouble(item, "cx", 0.0), -1.0, 1.0);
  if (const YVariant* type = Find(item, "Type")) {
    const YString text = type->ToString();
    const int32_t index = text.IsEmpty() ? -1 : gEnvelopeTypeKeywords.Find(text);
    // An empty or unknown keyword falls back to type 1, whatever the curvature is.
    point.Type = index >= 0 ? index : 1;
  } else {
    point.Type = Small(point.Curvature) ? 1 : 2;
  }
  // Three stored forms are tried, newest first. The two older ones get bits added that their files
  // do not carry: whole repetitions for one, linked and symmetric smoothing for the other.
  if (const YVariant* flags = Find(item, "FlagsB")) {
    point.Flags = static_cast<uint32_t>(flags->ToInt32()) & 0xFF;
  } else if (const YVariant* older = Find(item, "Flags")) {
    point.Flags = (static_cast<uint32_t>(older->ToInt32()) & 0xFF) | YEnvelopePoint::kFlagWholeRepetitions;
  } else {
    point.Flags = (static_cast<uint32_t>(ReadInt(item, "fixed", 0)) & 0xFF) | YEnvelopePoint::kFlagLinkedSmoothing |
                  YEnvelopePoint::kFlagSymmetricSmoothing;
  }
  point.SmoothingType = 0;
  if (const YVariant* smoothing = Find(item, "SmoothingType")) {
    const YString text = smoothing->ToString();
    if (!text.IsEmpty()) point.SmoothingType = std::max(gEnvelopeSmoothingTypeKeywords.Find(text), 0);
  }
  point.SmoothX1 = ReadDouble(item, "SmoothX1", 0.0);
  // Depends on the flags and SmoothX1 read above: saving omits SmoothX2 for a linked point, so it
  // is restored from its partner.
  point.SmoothX2 = (point.Flags & YEnvelopePoint::kFlagLinkedSmoothing) != 0 ? point.SmoothX1
                                                                           : ReadDouble(item, "SmoothX2", 0.0);
}

// A missing item returns before any lock is requested. Save and Load take no lock of their own and
// rely on being called from here.
void YEnvelope::Store(const YStoreContext& context, bool normalizeAfterLoad) {
  if (context.item == nullptr) return;
  if (context.IsSaving()) {
    YScopedLock lock = YScopedLock::AcquireOptional(OwnerLock, true, 0);
    Save(context);
  } else {
    YScopedLock lock = YScopedLock::AcquireOptional(OwnerLock, true, 1);
    Load(context, normalizeAfterLoad);
  }
}

// Returns true once the preset number is written, or false with nothing written, in which case the
// caller goes on with the full form. The tests reject settings that loading a preset would reset,
// such as snapping or unit overrides.
bool YEnvelope::SaveShortForm(YXMLItem& item) {
  if ((Options & kOptionStoresRange) != 0 || points_.Count() != 2) return false;
  if (DrawingMode != 0 || SnapToGridX != 0 || SnapToGridY != 0 || OverrideUnitsX != 0 || OverrideUnitsY != 0) {
    return false;
  }
  const YEnvelopePoint& a = *points_[0];
  const YEnvelopePoint& b = *points_[1];
  const uint32_t startFlags = YEnvelopePoint::kFlagSymmetricSmoothing | YEnvelopePoint::kFlagWholeRepetitions;
  if (!(std::fabs(a.X - MinX) <= kEndTolerance) || !Small(a.CurvatureX) || !Small(a.Curvature) ||
      !Small(a.SmoothX1) || !Small(a.SmoothX2) || a.Type != 1 || a.SmoothingType != 0 ||
      (a.Flags & startFlags) != startFlags) {
    return false;
  }
  // Curvature and type are not compared for the end point, since no segment starts there.
  if (!(std::fabs(b.X - MaxX) <= kEndTolerance) || !Small(b.SmoothX1) || !Small(b.SmoothX2) || b.SmoothingType != 0 ||
      (b.Flags & YEnvelopePoint::kFlagSymmetricSmoothing) == 0) {
    return false;
  }
  const int32_t start = LevelCode(a.Y, MinY, MaxY);
  const int32_t end = LevelCode(b.Y, MinY, MaxY);
  if (start < 0 || end < 0) return false;
  // The start level takes the low two bits and the end level the next two: bottom to top is 0 | 8
  // = 8, middle to middle is 1 | 4 = 5.
  WriteInt(item, "ENVPRESET", start | (end << 2));
  return true;
}

void YEnvelope::Save(const YStoreContext& context) {
  YXMLItem& item = *context.item;
  // Comes before the short form because that returns early; a missing key loads as 1, so only 0
  // needs writing.
  if (Assignable == 0) WriteByte(item, "Assignable", 0);
  if (SaveShortForm(item)) return;
  if (DrawingMode != 0) WriteByte(item, "DrawingMode", DrawingMode);
  if (SnapToGridX != 0) WriteByte(item, "SnapToGridX", SnapToGridX);
  if (SnapToGridY != 0) WriteByte(item, "SnapToGridY", SnapToGridY);
  if (OverrideUnitsX != 0) WriteInt(item, "OverrideUnitsX", OverrideUnitsX);
  if (OverrideUnitsY != 0) WriteInt(item, "OverrideUnitsY", OverrideUnitsY);
  if ((Options & kOptionStoresRange) != 0) {
    // Each limit is omitted when it equals the default Load uses, 0 for the minima and 1 for the
    // maxima. A range of 0 to 4 in y therefore stores only MaxY.
    if (!Small(MinX)) WriteDouble(item, "MinX", MinX);
    if (!Small(MinY)) WriteDouble(item, "MinY", MinY);
    if (!Small(MaxX - 1.0)) WriteDouble(item, "MaxX", MaxX);
    if (!Small(MaxY - 1.0)) WriteDouble(item, "MaxY", MaxY);
  }
  StorePoints(context, YString::FromStaticText("Point"), true);
}

void YEnvelope::StorePoints(const YStoreContext& context, const YString& key, bool clearFirst) {
  if (context.item == nullptr) return;
  YXMLItem& item = *context.item;
  if (context.IsSaving()) {
    for (int32_t i = 0; i < points_.Count(); ++i) {
      // One child is appended per point in list order, and children already in the item stay.
      // clearFirst has no effect when saving.
      StoreEnvelopePoint(*points_[i], context.NestedFor(&item.AppendSubitem(key)));
    }
    return;
  }
  if (clearFirst) FreePoints();
  YXMLSubitemIterator it(item, key);
  while (it.Next()) {
    YEnvelopePoint point;
    StoreEnvelopePoint(point, context.NestedFor(it.GetCurrent()));
    // Points keep the order of the stored children; sorting is left to Normalize.
    AppendPoint(point);
  }
}

void YEnvelope::Load(const YStoreContext& context, bool normalizeAfterLoad) {
  YXMLItem& item = *context.item;
  Assignable = Find(item, "Assignable") != nullptr ? (Find(item, "Assignable")->ToBool() ? 1 : 0) : 1;
  if (const YVariant* preset = Find(item, "ENVPRESET")) {
    const int32_t code = preset->ToInt32();
    const double middle = (MinY + MaxY) / 2.0;
    // The end code stays in its shifted position, so top is 8 and bottom 0. Code 8 gives a start
    // at MinY and an end at MaxY; codes that are neither top nor bottom give the middle.
    const int32_t s = code & 3, e = code & 12;
    const double start = s == 2 ? MaxY : (s == 0 ? MinY : middle);
    const double end = e == 8 ? MaxY : (e == 0 ? MinY : middle);
    FreePoints();
    AdvanceStamp();
    // The preset number carries no range, so the two points are placed by the range this envelope
    // has at this moment.
    ClearToPoint(start, end);
    SpareByte = 0;
    DrawingMode = 0;
    SnapToGridX = 0;
    SnapToGridY = 0;
    OverrideUnitsX = 0;
    OverrideUnitsY = 0;
  } else {
    auto flag = [&](const char* name) -> uint8_t {
      const YVariant* v = Find(item, name);
      return v != nullptr && v->ToBool() ? 1 : 0;
    };
    DrawingMode = flag("DrawingMode");
    SnapToGridX = flag("SnapToGridX");
    SnapToGridY = flag("SnapToGridY");
    OverrideUnitsX = ReadInt(item, "OverrideUnitsX", 0);
    OverrideUnitsY = ReadInt(item, "OverrideUnitsY", 0);
    if ((Options & kOptionStoresRange) != 0) {
      MinX = ReadDouble(item, "MinX", 0.0);
      MinY = ReadDouble(item, "MinY", 0.0);
      MaxX = ReadDouble(item, "MaxX", 1.0);
      MaxY = ReadDouble(item, "MaxY", 1.0);
    }
    StorePoints(context, YString::FromStaticText("Point"), true);
    if ((Options & kOptionStoresRange) == 0 && (RootOf(item).GetFlags() & YXMLItem::kFlagPresetTree) != 0) {
      // A preset was drawn in the range it was saved with; map it into ours. An axis whose stored
      // range is empty (or not finite) cannot be mapped and keeps its values.
      const double storedMinX = ReadDouble(item, "MinX", MinX), storedMaxX = ReadDouble(item, "MaxX", MaxX);
      const double storedMinY = ReadDouble(item, "MinY", MinY), storedMaxY = ReadDouble(item, "MaxY", MaxY);
      const bool mapX = storedMaxX != storedMinX;
      const bool mapY = storedMaxY != storedMinY;
      for (int32_t i = 0; i < points_.Count(); ++i) {
        YEnvelopePoint& p = *points_[i];
        if (mapX) p.X = (p.X - storedMinX) * (MaxX - MinX) / (storedMaxX - storedMinX) + MinX;
        // With a stored range of 0 to 4 and a range here of 0 to 1, a y of 3 becomes 3 * 1 / 4 =
        // 0.75.
        if (mapY) p.Y = (p.Y - storedMinY) * (MaxY - MinY) / (storedMaxY - storedMinY) + MinY;
      }
    }
  }
  if (normalizeAfterLoad) {
    Normalize();
    // Needed after Normalize, which refreshes the snapshot only for a bound envelope whose x
    // values changed.
    RefreshSnapshot();
    AdvanceStamp();
  }
  if ((Options & kOptionBoundToParameters) == 0) {
    // A point may be stored twice (old editors duplicated points on paste); one of them is enough
    // unless parameters are bound to the points by index.
    for (int32_t i = 0; i + 1 < points_.Count(); ++i) {
      // This reference survives the removals below: RemovePoint shifts pointers and may move their
      // array, but the record itself stays where it is.
      const YEnvelopePoint& p = *points_[i];
      // Repeats for the same i, since after each removal another copy may have moved into the next
      // slot. Copies that differ in the kLeadingPair bits are both kept.
      while (i + 1 < points_.Count()) {
        const YEnvelopePoint& q = *points_[i + 1];
        if (std::fabs(q.X - p.X) <= kTolerance && std::fabs(q.Y - p.Y) <= kTolerance &&
            (q.Flags & YEnvelopePoint::kLeadingPair) == (p.Flags & YEnvelopePoint::kLeadingPair)) {
          RemovePoint(i + 1);
        } else {
          break;
        }
      }
    }
  }
  // Runs for both stored forms and also without normalizing, so a load leaves the stamp advanced.
  AdvanceStamp();
}

// ---- corner smoothing ----

std::pair<double, double> YEnvelope::SmoothingLimitsOf(const YEnvelopePoint* previous, const YEnvelopePoint& point,
                                                       const YEnvelopePoint* next) noexcept {
  const double x = point.X;
  if ((point.Flags & YEnvelopePoint::kFlagSymmetricSmoothing) != 0) {
    constexpr double kFar = 1.7e308;
    double half = kFar;
    // The nearer neighbour sets both sides: with neighbours at 0 and 1 and the point at 0.4, half
    // is min(0.2, 0.3) = 0.2 and the limits are 0.2 and 0.6.
    if (previous != nullptr) half = std::min(half, (x - previous->X) / 2.0);
    if (next != nullptr) half = std::min(half, (next->X - x) / 2.0);
    // A lone point has no room to smooth into.
    if (half == kFar) half = 0.0;
    return {x - half, x + half};
  }
  // Here each side stands alone: the same three points give 0.2 and 0.7.
  double left = previous != nullptr ? (previous->X + x) / 2.0 : x;
  double right = next != nullptr ? (next->X + x) / 2.0 : x;
  // An end point copies the width of its one real side, so a first point at 0 with its neighbour
  // at 0.4 gets -0.2 and 0.2; a limit may thus lie outside the envelope's range.
  if (previous == nullptr) left = 2.0 * x - right;
  if (next == nullptr) right = 2.0 * x - left;
  return {left, right};
}

std::pair<double, double> YEnvelope::SmoothingSpanOf(const YEnvelopePoint* previous, const YEnvelopePoint& point,
                                                     const YEnvelopePoint* next) noexcept {
  const auto [left, right] = SmoothingLimitsOf(previous, point, next);
  const double x = point.X;
  const double w2 = (point.Flags & YEnvelopePoint::kFlagLinkedSmoothing) != 0 ? point.SmoothX1 : point.SmoothX2;
  // The widths are fractions of the way to each limit: limits of 0.2 and 0.6 around 0.4 with 0.5
  // on both sides give 0.3 and 0.5, and a width of 0 leaves that side at x.
  return {x + (left - x) * point.SmoothX1, x + (right - x) * w2};
}

std::pair<double, double> YEnvelope::GetSmoothingLimits(int32_t i) const noexcept {
  const int32_t n = GetPointCount();
  // The index itself is not checked and must name an existing point; only the neighbours may be
  // absent, passed as null at the two ends.
  return SmoothingLimitsOf(i > 0 ? &GetPoint(i - 1) : nullptr, GetPoint(i), i + 1 < n ? &GetPoint(i + 1) : nullptr);
}

std::pair<double, double> YEnvelope::GetSmoothingSpan(int32_t i) const noexcept {
  const int32_t n = GetPointCount();
  return SmoothingSpanOf(i > 0 ? &GetPoint(i - 1) : nullptr, GetPoint(i), i + 1 < n ? &GetPoint(i + 1) : nullptr);
}
