#include "modules/equalizer/YBandAutoEqualizer.h"

#include <algorithm>
#include <cmath>

#include "core/threads/YLock.h"
#include "model/equalizer/YDynamicBandEqualizer.h"
#include "model/equalizer/YEqualizerBand.h"

int32_t YBandAutoEqualizer::FittedBandCount() const noexcept {
  if (equalizer == nullptr) return 0;
  // A stored count outside the setting's range would fit nothing and switch every band off.
  return std::min(std::clamp(maxAdaptionBars, kMinimumAdaptionBars, kMaximumAdaptionBars), equalizer->bandCount);
}

void YBandAutoEqualizer::UpdateProcessingState() {
  if (equalizer != nullptr) equalizer->enabled = !analysisRunning.load(std::memory_order_relaxed);
}

void YBandAutoEqualizer::Equalize(float* curve) {
  PrepareCurve(curve, 0.0f);
  std::vector<YAdaptionBand> fitted;
  dictionary.FitBands(curve, sampleRate, fitted, FittedBandCount(), !excludePassNotch, adaptionAlgorithm, kMaximumQ);
  if (equalizer != nullptr) WriteBands(fitted);
}

void YBandAutoEqualizer::WriteBands(const std::vector<YAdaptionBand>& fitted) {
  YScopedLock hold = YScopedLock::AcquireOptional(processingLock);
  equalizer->SetBandCount(false);
  const int32_t count = equalizer->bands.Count();
  const int32_t written = std::min(static_cast<int32_t>(fitted.size()), count);
  for (int32_t i = 0; i < written; ++i) {
    const YAdaptionBand& result = fitted[static_cast<size_t>(i)];
    YEqualizerBand& band = equalizer->bands[i];
    // Every setting back to a fresh band's, as if the user had placed a new one.
    band.ResetForEditor();
    // Relaxed stores: the editor and the shape graph read the fields without this lock.
    StoreBandField(band.Enabled, true);
    StoreBandField(band.Type, result.bandType);
    StoreBandField(band.Y, result.gain);
    StoreBandField(band.X, std::log10(result.frequency));
    StoreBandField(band.Q, YAdaptionDictionary::BandNormalisedQ(result.q));
    StoreBandField(band.Order, 5);
    band.TakeOverSettings();
  }
  for (int32_t i = written; i < count; ++i) StoreBandField(equalizer->bands[i].Enabled, false);
  equalizer->updatePending.store(true);
}
