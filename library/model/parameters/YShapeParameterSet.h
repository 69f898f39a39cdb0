// YShapeParameterSet: the control points of one YEnvelope as parameters, four per point (x position,
// y value, curvature, smoothness), so that a host, a MultiParameter or a modulator can move single
// points of a custom shape. Parameter index i is point i / 4, component i mod 4.
//
//   YShapeParameterSet points;
//   points.Version = 90000;
//   points.SetMaxPoints(32);                       // clamped to 0 ... 32, the snapshot's size
//   points.AutomatablePoints = 5;
//   points.Attach(&plugin, &envelope, YString(), YProviderJoin::No);   // points exist while assignable (or "ACM")
//   points.GetParameter(4)->SetNormalized(0.9);    // point 1's x to 90 % of the x range
//
// The point parameters (YShapePointParameter) know only their set and index; every value, text and
// name operation goes through the set, which reads or writes the envelope. They are views: never
// stored by themselves, the envelope stores the points.
// Threads: writers of points and of the snapshot (both setters, the envelope's change event) take the
// envelope's OwnerLock exclusively and wait; GetNormalized and GetValueText take it shared;
// GetCurrentNormalized reads the snapshot without a lock, so the processing side never waits for it.
// Creating and deleting the point parameters (Attach, UpdatePointParameters) runs where the owner
// builds its parameters, while no value changes.
#pragma once

#include <cstdint>
#include <vector>

#include "core/containers/YPointerArray.h"
#include "core/text/YString.h"
#include "core/threads/YEvent.h"
#include "model/envelope/YEnvelope.h"
#include "model/parameters/YParameter.h"
#include "model/parameters/YParameterProvider.h"

class YAudioPluginBase;
class YShapeParameterSet;

// One component of one envelope point, as a continuous parameter without a setting of its own.
class YShapePointParameter final : public YParameterInterface {
 public:
  YShapePointParameter(YShapeParameterSet* set, int32_t index) noexcept : set_(set), index_(index) {}

  int32_t GetType() const override;
  // The snapshot (the processing copy); then the owner marked (MarksOwner) and ValueEvent at once.
  bool SetCurrentNormalized(double position) override;
  // The live point; EditedEvent posted. True when the point exists.
  bool SetNormalized(double position) override;
  double GetCurrentNormalized() const override;
  double GetNormalized() const override;
  void CommitValue() override;
  void RememberValue() override;
  YString GetDisplayName(YNameForm form) const override;
  YString GetValueText() const override;
  YString ValueToText(double position) const override;
  double TextToValue(const YString& text) const override;

  YShapeParameterSet* GetSet() const noexcept { return set_; }
  int32_t GetIndex() const noexcept { return index_; }

 private:
  YShapeParameterSet* set_;
  int32_t index_;
};

class YShapeParameterSet : public YEventReceiver, public YParameterProvider {
 public:
  static constexpr int32_t kComponents = 4;
  static constexpr int32_t kMaxPoints = YEnvelope::kSnapshotPoints;

  YShapeParameterSet() noexcept = default;
  YShapeParameterSet(const YShapeParameterSet&) = delete;
  YShapeParameterSet& operator=(const YShapeParameterSet&) = delete;
  // Deletes the point parameters, then leaves every event it listens to.
  ~YShapeParameterSet() override;

  // Binds the set: listens to the envelope's PointsChanged, joins providers when given, then
  // UpdatePointParameters.
  void Attach(YAudioPluginBase* owner, YEnvelope* envelope, const YString& name, YProviderJoin join);
  // Creates MaxPoints x 4 point parameters while the envelope is Assignable or "ACM" is on (true;
  // also when they exist already), otherwise deletes them (true) or finds none (false).
  bool UpdatePointParameters();
  // True when the envelope is Assignable and the plug-in says one point parameter is modulated
  // (asked in index order, stopping at the first).
  bool IsAnyParameterModulated(const YAudioPluginBase& plugin) const;
  // Sets Options bit 0 of the envelope, then adds every point parameter under Name.
  void RegisterParameters(YAudioPluginBase& plugin) override;

  // Writes component index % 4 of record from the position x (0 ... 1), under the envelope's range
  // and the point's flags; pointIndex is the live point the record stands for (its neighbours bound
  // the x position).
  void SetPointComponent(YEnvelopePoint& record, int32_t pointIndex, int32_t index, double x) const;

  // ---- the operations of the point parameters, by index ----
  int32_t GetType(int32_t index) const {
    (void)index;
    return YParameterInterface::kContinuous;
  }
  virtual void SetCurrentNormalized(int32_t index, double x);
  virtual bool SetNormalized(int32_t index, double x);
  virtual double GetCurrentNormalized(int32_t index) const;
  virtual double GetNormalized(int32_t index) const;
  // Copies the live points into the snapshot; the index is not used.
  virtual void CommitValue(int32_t index);
  virtual void RememberValue(int32_t index) { (void)index; }
  virtual YString GetDisplayName(int32_t index) const;
  virtual YString GetValueText(int32_t index) const;
  virtual YString ValueToText(int32_t index, double x) const;
  virtual double TextToValue(int32_t index, const YString& text) const;

  // ---- fields ----
  int32_t GetParameterCount() const noexcept { return parameters_.Count(); }
  YShapePointParameter* GetParameter(int32_t index) const noexcept { return parameters_[index]; }
  YAudioPluginBase* GetOwner() const noexcept { return owner_; }
  YEnvelope* GetEnvelope() const noexcept { return envelope_; }
  int32_t GetMaxPoints() const noexcept { return maxPoints_; }
  // Clamped to 0 ... 32: the snapshot holds 32 points, and the processing side reads the snapshot
  // record of every exposed point without a check.
  void SetMaxPoints(int32_t count) noexcept { maxPoints_ = count < 0 ? 0 : (count > kMaxPoints ? kMaxPoints : count); }

  int32_t Version = 0;
  uint8_t Automatable = 0;
  YString Name;
  int32_t AutomatablePoints = 5;

 protected:
  // Copies the first min(count, 32) live points into the snapshot and advances the stamp; the
  // caller holds OwnerLock.
  void RefreshSnapshotLocked() noexcept;

 private:
  void OnEnvelopeChanged(const YEnvelopePointsChangedArgs& args);
  void DeleteParameters() noexcept;

  YAudioPluginBase* owner_ = nullptr;
  YEnvelope* envelope_ = nullptr;
  YPointerArray<YShapePointParameter> parameters_;
  int32_t maxPoints_ = kMaxPoints;
};
