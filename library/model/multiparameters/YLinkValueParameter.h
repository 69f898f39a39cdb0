// YLinkValueParameter: a bound (0 ... 1) of a parameter link or a MIDI controller, shown and typed in
// the units of the parameter it moves. While the watched host-table row holds a parameter other
// than this one, every text goes through that target; otherwise the bound shows as a percentage.
//
//   YLinkValueParameter maxValue;
//   maxValue.Watch(&plugin, &link.targetIndex);     // the row number the link follows
//   maxValue.GetSetting()->ParseText(YString("2 kHz"));  // the target's position of 2 kHz
//   maxValue.GetValueText();                         // "2000 Hz"
//
// A text request holds the lock the parameter was given (none by default) while it asks the
// target, but only tries it: the target may be another component's link proxy, whose lock the
// audio thread can hold while it waits for this one. When the try fails the bound answers with its
// own percentage. Two bounds that watch each other cannot recurse: each setting refuses re-entry
// through an atomic flag, and a refused request gives an empty text or position 0. Block values
// (ValuesAt) pass through to the target's setting the same way; refused, they are the bound's own.
// Threads: texts are asked on the editor thread and by host display requests; the given lock
// serialises them against changes of the host table.
#pragma once

#include <atomic>
#include <cstdint>

#include "model/parameters/YParameter.h"

class YAudioPluginBase;
class YLockable;
class YLinkValueParameter;

class YLinkValueSetting : public YValueSetting {
 public:
  YLinkValueSetting(double* bound, double minimum, double maximum) : YValueSetting(bound, minimum, maximum) {}

  // The target's text at the position, else FormatPercent of the value there.
  YString FormatNormalized(double position) const override;
  // The target's reading of the text, else the position of the number x 0.01.
  double ParseNormalized(const YString& text) const override;
  // The text of the value's position (0 when the range is empty).
  YString FormatValue() const override;
  // SetNormalized(ParseNormalized(text)).
  bool ParseText(const YString& text) override;
  // The target setting's values at the positions, reached as the texts reach it (re-entry refused,
  // the lock only tried); without a target, or when either refuses, the bound's own mapping. Audio
  // thread: neither allocates nor waits.
  void ValuesAt(double* values, int32_t n) const override;
  void ValuesAtFloat(float* values, int32_t n) const override;

  // The parameter whose target and lock the texts use; none: the own percentages.
  void SetParameter(const YLinkValueParameter* parameter) noexcept { parameter_ = parameter; }
  // The delegate the texts go through, or null.
  virtual YParameterInterface* GetDelegate() const;
  // The lock tried, and held while the delegate is asked, or null.
  virtual YLockable* GetDelegateLock() const;

 private:
  const YValueSettingBase* BlockDelegate() const;

  mutable std::atomic<int32_t> busy_{0};
  const YLinkValueParameter* parameter_ = nullptr;
};

class YLinkValueParameter : public YRangeParameterOf<YLinkValueSetting> {
 public:
  YLinkValueParameter() noexcept { GetSetting()->SetParameter(this); }

  // The parameter of the owner's host-table row whose number the watched index holds, when both
  // are set and the number lies inside the table; null otherwise and when that is this parameter.
  virtual YParameterInterface* GetTarget() const;
  virtual YLockable* GetLock() const { return lock_; }

  void Watch(YAudioPluginBase* owner, const int32_t* watchedIndex) noexcept {
    owner_ = owner;
    watchedIndex_ = watchedIndex;
  }
  void SetLock(YLockable* lock) noexcept { lock_ = lock; }

 private:
  YLockable* lock_ = nullptr;
  YAudioPluginBase* owner_ = nullptr;
  const int32_t* watchedIndex_ = nullptr;
};
