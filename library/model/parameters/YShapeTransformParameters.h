// The parameter classes that view a YSignalGenerator's settings, and YShapeTransformParameters, the
// large block of them (about 600 parameters with the point sets) that a modulator's
// YShapeParameters creates only while the generator is "Assignable" (or "ACM" is on).
//
//   YGeneratorValueParameter    a double setting; a current value marks the generator for regeneration
//   YGeneratorHarmonicsParameter the same, marking the harmonics for transformation too; a stored
//                               value transforms the generator's harmonics at once
//   YGeneratorListParameter     a step shape index
//   YGeneratorBoolParameter     the invert byte
//   YGeneratorFloatParameter    one entry of the single-precision harmonic tables, shown in percent
//   YGeneratorPointSet          the point parameters of one of the generator's envelopes
//
// Every one of them reads and writes the generator's edit copy as its stored value and its active
// copy as its current value; none is stored by itself (id "~"). Each is told of changes made by other
// means through the generator's change events and relays its own edits to a group edit event of the
// generator (queued edits posted, immediate ones executed at once).
// "Marking" the generator: EditPending set, HarmonicsDirty set or cleared as the class says, and the
// generator's EditedEvent posted when it has receivers and none is pending (YSignalGenerator::MarkEdited).
// Threads: as YParameter.h; current values may come from the audio thread and write only their own
// cell, the two flags and the posted event.
#pragma once

#include <cstdint>

#include "core/threads/YDeferredCallQueue.h"
#include "core/threads/YEvent.h"
#include "core/threads/YLock.h"
#include "model/parameters/YParameter.h"
#include "model/parameters/YParameterKinds.h"
#include "model/generator/YSignalGenerator.h"
#include "model/parameters/YShapeParameterSet.h"

// A value setting that can be pointed at a variable after construction: the generator's cell.
class YGeneratorCellSetting : public YValueSetting {
 public:
  YGeneratorCellSetting(double* bound, double minimum, double maximum) : YValueSetting(bound, minimum, maximum) {}
  void BindCell(double* cell) noexcept { value_ = cell != nullptr ? cell : &local_; }
};

// What every generator-bound parameter adds to its parameter kind: the generator, the listening to
// its setting's change event and the relay of its edits.
template <class Base>
class YGeneratorBound : public Base {
 public:
  using Base::Base;

  YSignalGenerator* GetGenerator() const noexcept { return generator_; }

  // Listens to change (may be null) and relays edits to the generator's edit event of group.
  void Connect(YSignalGenerator* generator, YEvent<YSignalGeneratorEventArgs>* change, YGeneratorEditGroup group) {
    generator_ = generator;
    group_ = group;
    if (change != nullptr) change->AddCallback(this, &YGeneratorBound::OnSettingChanged);
    this->EditedEvent().AddCallback(this, &YGeneratorBound::OnEdited);
  }

 protected:
  // Sets EditPending, sets or clears HarmonicsDirty and posts the generator's change event.
  void MarkGenerator(bool harmonics) {
    if (generator_ != nullptr) {
      generator_->MarkEdited(harmonics ? YGeneratorEdit::PresetLoaded : YGeneratorEdit::Settings);
    }
  }
  void CommitGenerator() {
    if (generator_ != nullptr) generator_->CommitSettings();
  }

 private:
  void OnSettingChanged(const YSignalGeneratorEventArgs& args) {
    (void)args;
    this->NotifyValueChanged(YValueNotice::ChangeEvent | YValueNotice::PostEdited);
  }
  void OnEdited(const YParameterEventArgs& args) {
    if (generator_ == nullptr) return;
    YEvent<YSignalGeneratorEventArgs>& target = generator_->GroupEdited[static_cast<int32_t>(group_)];
    const YSignalGeneratorEventArgs relayed{nullptr, generator_};
    if (args.queue != nullptr) {
      // One pending relay says all there is to say; a burst of edits must not grow the queue.
      YGlobalLockGuard hold;
      if (target.GetPendingCount() == 0) target.PostPendingEvent(&GetDeferredCallQueue(), relayed);
    } else {
      target.ExecuteImmediately(relayed);
    }
  }

  YSignalGenerator* generator_ = nullptr;
  YGeneratorEditGroup group_ = YGeneratorEditGroup::Base;
};

// A range parameter whose stored value is one generator cell and whose current value is another.
// The four base parameters of YShapeParameters are of this class.
class YGeneratorRangeParameter : public YGeneratorBound<YRangeParameterOf<YGeneratorCellSetting>> {
 public:
  // Stored value := *stored, current value := *current (marked changed).
  void BindCells(double* stored, double* current) noexcept;
};

class YGeneratorValueParameter : public YGeneratorRangeParameter {
 public:
  // current := the setting's value at the position; marked changed; value listeners; the generator
  // marked for regeneration.
  bool SetCurrentNormalized(double position) override;
  // current and ramp value := stored; YSignalGenerator::CommitSettings.
  void CommitValue() override;

 protected:
  // The part of SetCurrentNormalized before the generator is marked.
  bool WriteCurrentPosition(double position);
};

class YGeneratorHarmonicsParameter : public YGeneratorValueParameter {
 public:
  // As the value parameter, the harmonics marked for transformation as well.
  bool SetCurrentNormalized(double position) override;
  // The stored value, then the generator's edited harmonics transformed at once.
  bool SetNormalized(double position) override;
};

// One entry of the generator's step shape list (0 ... 36).
class YGeneratorListParameter : public YGeneratorBound<YListParameter> {
 public:
  YGeneratorListParameter();

  void BindCell(int32_t* cell) noexcept { cell_ = cell; }
  // The index, then the generator marked; true when the index changed.
  bool SetNormalized(double position) override;
  double GetNormalized() const override;
  YString GetValueText() const override;
  void CommitValue() override { CommitGenerator(); }

 private:
  int32_t* cell_ = nullptr;
};

// The generator's invert byte.
class YGeneratorBoolParameter : public YGeneratorBound<YBoolParameter> {
 public:
  void BindCell(uint8_t* cell) noexcept { cell_ = cell; }
  // Value listeners (the owner marked with MarksOwner), then the generator marked.
  bool SetCurrentNormalized(double position) override;
  bool SetNormalized(double position) override;
  double GetNormalized() const override;
  YString GetValueText() const override { return ValueToText(GetNormalized()); }
  void CommitValue() override { CommitGenerator(); }

 private:
  uint8_t* cell_ = nullptr;
};

// One entry of the generator's harmonic tables (single precision), shown and typed in percent.
class YGeneratorFloatParameter : public YGeneratorRangeParameter {
 public:
  void BindFloatCells(float* stored, float* current) noexcept;
  bool SetCurrentNormalized(double position) override;
  bool SetNormalized(double position) override;
  double GetCurrentNormalized() const override;
  double GetNormalized() const override;
  void CommitValue() override;
  YString GetValueText() const override;
  YString ValueToText(double position) const override;
  double TextToValue(const YString& text) const override;

 private:
  float local_[2] = {0.0f, 0.0f};
  float* stored_ = &local_[0];
  float* current_ = &local_[1];
};

// The point set of one of the generator's envelopes: a current value also marks the generator, in
// every case (even for a point the envelope does not have).
class YGeneratorPointSet final : public YShapeParameterSet {
 public:
  void SetCurrentNormalized(int32_t index, double x) override;

  YSignalGenerator* Generator = nullptr;
};

// The block. Members are constructed in this order and destroyed in the reverse order; a member
// that fails to construct takes the ones made before it down with it.
class YShapeTransformParameters {
 public:
  static constexpr int32_t kSteps = YSignalGenerator::kMaxSteps;
  static constexpr int32_t kShapeHarmonics = YSignalGeneratorSettings::kAddedHarmonics;
  static constexpr int32_t kHarmonics = 64;

  // Every member unbound and unregistered.
  YShapeTransformParameters() = default;
  YShapeTransformParameters(const YShapeTransformParameters&) = delete;
  YShapeTransformParameters& operator=(const YShapeTransformParameters&) = delete;

  YGeneratorValueParameter StepValues[kSteps];
  YGeneratorListParameter StepShapes[kSteps];
  YGeneratorValueParameter Phase;
  YGeneratorValueParameter Skew;
  YGeneratorValueParameter FullSkew;
  YGeneratorValueParameter Halve;
  YGeneratorValueParameter CustomSample;
  YGeneratorBoolParameter Invert;
  YGeneratorPointSet CustomShapePoints;
  YGeneratorPointSet ShapeTransformationPoints;
  YGeneratorPointSet AmplitudeTransformationPoints;
  YGeneratorValueParameter ShapeHarmonicLevels[kShapeHarmonics];
  YGeneratorValueParameter ShapeHarmonicPhases[kShapeHarmonics];
  YGeneratorValueParameter Scale;
  YGeneratorValueParameter Offset;
  YGeneratorHarmonicsParameter Harmonicity;
  YGeneratorHarmonicsParameter Slope;
  YGeneratorHarmonicsParameter Fullness;
  YGeneratorHarmonicsParameter FundamentalMinimum;
  YGeneratorHarmonicsParameter SampleRatio;
  YGeneratorHarmonicsParameter Sharpen;
  YGeneratorHarmonicsParameter Noise;
  YGeneratorHarmonicsParameter Clean;
  YGeneratorHarmonicsParameter Compress;
  YGeneratorHarmonicsParameter Harmonize;
  YGeneratorFloatParameter HarmonicLevels[kHarmonics];
  YGeneratorFloatParameter HarmonicPhases[kHarmonics];
};
