// YBandAutoEqualizer: the automatic equalization that writes the bands of a dynamic-band equalizer
// engine: the correction is prepared (fill 0 outside the fitted range), up to maxAdaptionBars bands
// are fitted by the dictionary (never more than the engine has, only the types with a gain while
// excludePassNotch is set, Q at most 20), and the fitted bands replace the engine's bands under the
// processing lock: each a default band with the fitted type, gain, frequency (log10 Hz), normalised
// q and "Order" 5, enabled, its applied copies the same; the bands after them are disabled.
//
// Threads: Equalize runs on the command's thread; the fit takes no lock (it may take a large part
// of a second), the band write holds processingLock, so a block that arrives meanwhile passes
// through (the audio thread only tries it).
#pragma once

#include <cstdint>
#include <vector>

#include "modules/equalizer/YAdaptionDictionary.h"
#include "modules/equalizer/YAutoEqualizer.h"
#include "model/parameters/YSetting.h"

class YDynamicBandEqualizer;
class YLockable;

// "AdaptionAlgorithm": the enumerated setting over "Default" (0) and "Optimized" (1), whose text
// look-up gives "Default" for an empty or unknown name (the changed flag set either way).
class YAdaptionAlgorithmSetting final : public YEnumSetting {
 public:
  explicit YAdaptionAlgorithmSetting(int32_t* bound);
  bool ParseText(const YString& text) override;
  YAdaptionAlgorithm Algorithm() const noexcept {
    return GetValue() > 0 ? YAdaptionAlgorithm::Optimized : YAdaptionAlgorithm::Default;
  }
};

class YBandAutoEqualizer : public YAutoEqualizer {
 public:
  static constexpr int32_t kMinimumAdaptionBars = 1;
  static constexpr int32_t kMaximumAdaptionBars = 32;
  static constexpr double kMaximumQ = 20.0;

  void Equalize(float* curve) override;
  // The engine's band stage and its bands-shape graph off while an analysis runs, on otherwise.
  void UpdateProcessingState() override;
  // The band write alone (Equalize's last step). Throws as the engine's SetBandCount.
  void WriteBands(const std::vector<YAdaptionBand>& fitted);
  // The "AutoEqualizer" item (saving by the context's direction): "MaxAdaptionBars" (always; a
  // missing one loads 4, a stored one is brought into 1 .. 32), "ResonancePeakFilters" (when on),
  // "AdaptionAlgorithm" by name (an unknown name loads "Default", a missing one keeps it), then
  // YAutoEqualizer::Store.
  void Store(const YStoreContext& context) override;
  // The bands the next fit writes: maxAdaptionBars, at most the engine's band count.
  int32_t FittedBandCount() const noexcept;

  YAdaptionDictionary dictionary;
  int32_t maxAdaptionBars = 4;  // "MaxAdaptionBars", 1 .. 32
  // The setting's maximum: 32, lowered by the module to its engine's band count.
  int32_t maxAdaptionBarsMaximum = kMaximumAdaptionBars;
  int32_t adaptionAlgorithmIndex = 0;  // what adaptionAlgorithm is bound to
  YAdaptionAlgorithmSetting adaptionAlgorithm{&adaptionAlgorithmIndex};
  bool excludePassNotch = true;
  bool excludePassNotchFixed = true;
  bool resonancePeakFilters = false;  // "ResonancePeakFilters": stored only
  YDynamicBandEqualizer* equalizer = nullptr;  // not owned; null: Equalize fits and writes nothing
  YLockable* processingLock = nullptr;         // not owned; null: no locking
};
