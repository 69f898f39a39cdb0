/*
 * Maps a flat parameter index onto one component of one envelope point and converts between
 * positions from 0 to 1 and the envelope's own units. YShapePointParameter forwards its value and
 * text calls to the set, which works on two copies: the live points and the snapshot used for
 * processing. SetNormalized edits a live point and normally refreshes the snapshot, while
 * SetCurrentNormalized changes the snapshot alone, so the next refresh replaces that value.
 * Changes made in the envelope come back through OnEnvelopeChanged, which notifies the affected
 * parameters. Attach must run first, after the public settings are filled in.
 */
#include "model/parameters/YShapeParameterSet.h"

#include <algorithm>
#include <cmath>

#include "core/text/YFormat.h"
#include "core/text/YValueText.h"
#include "core/threads/YDeferredCallQueue.h"
#include "core/threads/YLock.h"
#include "model/base/YAudioPluginBase.h"

namespace {

constexpr int32_t kShared = 0;
// Smallest distance kept between neighbouring x values, so that an edit cannot make two points
// coincide or swap their order.
constexpr double kPointGap = 1e-10;

// A position of a degenerate range (minimum equal to maximum) is 0, not a division by zero.
double PositionIn(double value, double minimum, double maximum) noexcept {
  const double span = maximum - minimum;
  if (span == 0.0 || !std::isfinite(span)) return 0.0;
  const double position = (value - minimum) / span;
  // The negated comparison also catches NaN, which would pass a plain "position <= 0.0" test.
  if (!(position > 0.0)) return 0.0;
  return position < 1.0 ? position : 1.0;
}

// Inverse of SetPointComponent: a curvature of -0.5 gives -0.5 * 0.5 + 0.5 = 0.25, and writing
// 0.25 gives 2 * 0.25 - 1 = -0.5 again.
double ComponentPosition(const YEnvelope& envelope, const YEnvelopePoint& point, int32_t component) noexcept {
  switch (component) {
    case 0: return PositionIn(point.X, envelope.MinX, envelope.MaxX);
    case 1: return PositionIn(point.Y, envelope.MinY, envelope.MaxY);
    case 2: return point.Curvature * 0.5 + 0.5;
    default: return point.SmoothX1;
  }
}

}  // namespace

// ---- YShapePointParameter ----

int32_t YShapePointParameter::GetType() const { return set_->GetType(index_); }

bool YShapePointParameter::SetCurrentNormalized(double position) {
  if (std::isnan(position)) return false;
  set_->SetCurrentNormalized(index_, position);
  NotifyValueListeners();
  return true;
}

// Listeners are told even when the set returns false for a missing point; only NaN leaves without
// a notice.
bool YShapePointParameter::SetNormalized(double position) {
  if (std::isnan(position)) return false;
  const bool result = set_->SetNormalized(index_, position);
  NotifyEdited();
  return result;
}

double YShapePointParameter::GetCurrentNormalized() const { return set_->GetCurrentNormalized(index_); }
double YShapePointParameter::GetNormalized() const { return set_->GetNormalized(index_); }
void YShapePointParameter::CommitValue() { set_->CommitValue(index_); }
void YShapePointParameter::RememberValue() { set_->RememberValue(index_); }

YString YShapePointParameter::GetDisplayName(YNameForm form) const {
  (void)form;
  return set_->GetDisplayName(index_);
}

YString YShapePointParameter::GetValueText() const { return set_->GetValueText(index_); }
YString YShapePointParameter::ValueToText(double position) const { return set_->ValueToText(index_, position); }
double YShapePointParameter::TextToValue(const YString& text) const { return set_->TextToValue(index_, text); }

// ---- YShapeParameterSet ----

YShapeParameterSet::~YShapeParameterSet() {
  // An envelope event arriving between these two steps finds no parameters and only refreshes the
  // snapshot.
  DeleteParameters();
  DisconnectAll();
}

void YShapeParameterSet::Attach(YAudioPluginBase* owner, YEnvelope* envelope, const YString& name,
                                YProviderJoin join) {
  owner_ = owner;
  envelope_ = envelope;
  Name = name;
  if (envelope_ != nullptr) envelope_->PointsChanged.AddCallback(this, &YShapeParameterSet::OnEnvelopeChanged);
  if (join == YProviderJoin::Yes && owner_ != nullptr) owner_->AddParameterProvider(this);
  // Comes last because creation reads Version, Automatable, AutomatablePoints and the point limit
  // once; setting them later does not alter existing parameters.
  UpdatePointParameters();
}

bool YShapeParameterSet::UpdatePointParameters() {
  const bool wanted = (envelope_ != nullptr && envelope_->Assignable != 0) || YAudioPluginBase::GetACMEnabled();
  if (!wanted) {
    if (parameters_.Count() == 0) return false;
    DeleteParameters();
    return true;
  }
  if (parameters_.Count() > 0) return true;
  const int32_t count = maxPoints_ * kComponents;
  // With 5 automatable points this is 20, so indices 0 to 19 get the flag and index 20, the x of
  // the sixth point, does not.
  const int32_t automatableCount = AutomatablePoints * kComponents;
  // All or nothing: a failed construction leaves the set without parameters, as before the call.
  try {
    for (int32_t i = 0; i < count; ++i) {
      auto* parameter = new YShapePointParameter(this, i);
      parameter->SetFlag(YParameterFlag::Automatable, Automatable != 0 && i < automatableCount);
      parameter->SetVersion(Version);
      try {
        // The array owns the parameter only once Add has returned; until then a failure has to
        // delete it here.
        parameters_.Add(parameter);
      } catch (...) {
        delete parameter;
        throw;
      }
    }
  } catch (...) {
    DeleteParameters();
    throw;
  }
  return true;
}

void YShapeParameterSet::DeleteParameters() noexcept { parameters_.Clear(YKeep::Destroy, YFreeStorage::Yes); }

bool YShapeParameterSet::IsAnyParameterModulated(const YAudioPluginBase& plugin) const {
  if (envelope_ == nullptr || envelope_->Assignable == 0) return false;
  for (int32_t i = 0; i < parameters_.Count(); ++i) {
    if (plugin.IsParameterModulated(parameters_[i])) return true;
  }
  return false;
}

void YShapeParameterSet::RegisterParameters(YAudioPluginBase& plugin) {
  // Set even when the set has no parameters at the moment.
  if (envelope_ != nullptr) envelope_->Options |= YEnvelope::kOptionBoundToParameters;
  for (int32_t i = 0; i < parameters_.Count(); ++i) {
    YString prefix = Name;
    plugin.AddParameter(parameters_[i], prefix);
  }
}

void YShapeParameterSet::SetPointComponent(YEnvelopePoint& record, int32_t pointIndex, int32_t index, double x) const {
  // NaN is refused before the clamp, because std::clamp would hand it through into the point.
  if (parameters_.Count() == 0 || index < 0 || envelope_ == nullptr || std::isnan(x)) return;
  x = std::clamp(x, 0.0, 1.0);
  const uint32_t flags = record.Flags;
  // The lock flag blocks all four components, whereas kFlagFixed blocks only x and kFlagProtected
  // only y.
  const bool locked = (flags & YEnvelopePoint::kFlagXLocked) != 0;
  switch (index % kComponents) {
    case 0: {
      if (locked || (flags & YEnvelopePoint::kFlagFixed) != 0) return;
      double value = envelope_->MinX + x * (envelope_->MaxX - envelope_->MinX);
      const int32_t count = envelope_->GetPointCount();
      // The bounds come from the live neighbours even when record is a snapshot entry. With an x
      // range of 0 to 2, position 0.9 asks for 1.8; a right neighbour at 1.0 reduces that to 1.0 -
      // 1e-10. The first and last points are bounded on one side only.
      if (pointIndex > 0) value = std::max(value, envelope_->GetPoint(pointIndex - 1).X + kPointGap);
      if (pointIndex < count - 1) value = std::min(value, envelope_->GetPoint(pointIndex + 1).X - kPointGap);
      record.X = value;
      return;
    }
    case 1:
      if (locked || (flags & YEnvelopePoint::kFlagProtected) != 0) return;
      record.Y = envelope_->MinY + x * (envelope_->MaxY - envelope_->MinY);
      return;
    case 2:
      if (locked) return;
      record.Curvature = 2.0 * x - 1.0;
      return;
    default:
      if (locked) return;
      record.SmoothX1 = x;
      // Both smoothness values move together, which is why reading SmoothX1 alone is enough in
      // ComponentPosition.
      record.SmoothX2 = x;
      return;
  }
}

void YShapeParameterSet::SetCurrentNormalized(int32_t index, double x) {
  if (parameters_.Count() == 0 || index < 0 || envelope_ == nullptr) return;
  YScopedLock hold = YScopedLock::AcquireOptional(envelope_->OwnerLock);
  const int32_t point = index / kComponents;
  // Two limits apply: the point must exist in the live list, and its record must lie inside the
  // fixed-size snapshot.
  if (point < envelope_->GetPointCount() && point < kMaxPoints) {
    SetPointComponent(envelope_->Snapshot[point], point, index, x);
    envelope_->AdvanceStamp();
  }
}

bool YShapeParameterSet::SetNormalized(int32_t index, double x) {
  if (parameters_.Count() == 0 || index < 0 || envelope_ == nullptr) return false;
  YScopedLock hold = YScopedLock::AcquireOptional(envelope_->OwnerLock);
  const int32_t point = index / kComponents;
  if (point >= envelope_->GetPointCount()) return false;
  SetPointComponent(envelope_->GetPoint(point), point, index, x);
  // With the quiet option the edit stays in the live point until something else refreshes the
  // snapshot, such as CommitValue.
  if ((envelope_->Options & YEnvelope::kOptionQuietPointEdits) == 0) RefreshSnapshotLocked();
  // Testing for a pending event and posting one happen under one lock, so a burst of edits leaves
  // a single event in the queue. OwnerLock is still held here; code taking the two locks in the
  // opposite order could deadlock.
  YGlobalLockGuard events;
  if (envelope_->PointEdited.GetCallbackCount() > 0 && envelope_->PointEdited.GetPendingCount() == 0) {
    envelope_->PointEdited.PostPendingEvent(&GetDeferredCallQueue(), YEnvelopePointEditedArgs{nullptr, envelope_, {0, 0}});
  }
  return true;
}

double YShapeParameterSet::GetCurrentNormalized(int32_t index) const {
  if (parameters_.Count() == 0 || index < 0 || envelope_ == nullptr) return 0.0;
  // No point-count check: the processing side never waits, and every exposed point has a record.
  const int32_t point = std::min(index / kComponents, kMaxPoints - 1);
  return ComponentPosition(*envelope_, envelope_->Snapshot[point], index % kComponents);
}

double YShapeParameterSet::GetNormalized(int32_t index) const {
  if (parameters_.Count() == 0 || index < 0 || envelope_ == nullptr) return 0.0;
  YScopedLock hold = YScopedLock::AcquireOptional(envelope_->OwnerLock, true, kShared);
  const int32_t point = index / kComponents;
  if (point >= envelope_->GetPointCount()) return 0.0;
  return ComponentPosition(*envelope_, envelope_->GetPoint(point), index % kComponents);
}

void YShapeParameterSet::CommitValue(int32_t index) {
  (void)index;
  // Copies the whole envelope, so uncommitted edits to other points take effect too.
  if (envelope_ != nullptr) envelope_->RefreshSnapshot();
}

YString YShapeParameterSet::GetDisplayName(int32_t index) const {
  if (parameters_.Count() == 0 || index < 0) return YString();
  static const char* const kNames[kComponents] = {"Point {0} X", "Point {0} Y", "Point {0} curvature",
                                                  "Point {0} smoothness"};
  YFormat format{YString(kNames[index % kComponents])};
  // Index 5 is component 1 of point 1, counted from zero, and reads "Point 2 Y".
  format.AddInteger(index / kComponents + 1);
  return format.GetResult();
}

YString YShapeParameterSet::GetValueText(int32_t index) const {
  if (parameters_.Count() == 0 || index < 0 || envelope_ == nullptr) return YString();
  YScopedLock hold = YScopedLock::AcquireOptional(envelope_->OwnerLock, true, kShared);
  const int32_t point = index / kComponents;
  if (point >= envelope_->GetPointCount()) return YString();
  const YEnvelopePoint& live = envelope_->GetPoint(point);
  // Curvature and smoothness are shown as stored; x and y are shown as a share of their range, not
  // in envelope units.
  switch (index % kComponents) {
    case 2: return FormatPercent(live.Curvature);
    case 3: return FormatPercent(live.SmoothX1);
    default: return FormatPercent(ComponentPosition(*envelope_, live, index % kComponents));
  }
}

YString YShapeParameterSet::ValueToText(int32_t index, double x) const {
  if (index >= 0 && index % kComponents == 2) return FormatPercent(2.0 * x - 1.0);
  return FormatPercent(x);
}

double YShapeParameterSet::TextToValue(int32_t index, const YString& text) const {
  if (parameters_.Count() == 0 || index < 0) return 0.0;
  const double number = text.ToDouble();
  if (!std::isfinite(number)) return 0.0;
  // Undoes ValueToText: "-50" for a curvature becomes -50 * 0.005 + 0.5 = 0.25, and "90" for
  // another component becomes 0.9. The result is not limited here; SetPointComponent clamps it
  // when it is written.
  return index % kComponents == 2 ? number * 0.005 + 0.5 : number * 0.01;
}

void YShapeParameterSet::RefreshSnapshotLocked() noexcept {
  envelope_->RefreshSnapshot();
  envelope_->AdvanceStamp();
}

void YShapeParameterSet::OnEnvelopeChanged(const YEnvelopePointsChangedArgs& args) {
  if (envelope_ == nullptr) return;
  if (parameters_.Count() > 0) {
    const YValueNotice notices = YValueNotice::ChangeEvent | YValueNotice::PostEdited;
    if (args.index < 0) {
      // A negative index stands for the whole list. With 3 live points, only the first 12
      // parameters are notified.
      const int32_t points = std::min(maxPoints_, envelope_->GetPointCount());
      const int32_t count = std::min(points * kComponents, parameters_.Count());
      for (int32_t i = 0; i < count; ++i) parameters_[i]->NotifyValueChanged(notices);
    } else if (static_cast<int64_t>(args.index) * kComponents < parameters_.Count()) {
      // Index 2 notifies parameters 8 to 11. The 64-bit product in the test keeps a huge index
      // from overflowing, and the group fits whole because parameters are created four per point.
      for (int32_t i = args.index * kComponents; i < (args.index + 1) * kComponents; ++i) {
        parameters_[i]->NotifyValueChanged(notices);
      }
    }
    if ((envelope_->Options & YEnvelope::kOptionQuietPointEdits) != 0) return;
  }
  // Taken only after the notifications, so this method does not hold the lock while listeners read
  // values back.
  YScopedLock hold = YScopedLock::AcquireOptional(envelope_->OwnerLock);
  RefreshSnapshotLocked();
}
