#include "modules/equalizer/YBandAutoEqualizer.h"

#include <algorithm>
#include <cmath>

#include "core/threads/YLock.h"
#include "core/settings/YStoreContext.h"
#include "core/settings/YXMLItem.h"
#include "model/parameters/YValueStore.h"
#include "model/equalizer/YDynamicBandEqualizer.h"
#include "model/equalizer/YEqualizerBand.h"

int32_t YBandAutoEqualizer::FittedBandCount() const noexcept {
  if (equalizer == nullptr) return 0;
  // A stored count outside the setting's range would fit nothing and switch every band off.
  return std::min(std::clamp(maxAdaptionBars, kMinimumAdaptionBars, kMaximumAdaptionBars), equalizer->bandCount);
}

void YBandAutoEqualizer::UpdateProcessingState() {
  if (equalizer == nullptr) return;
  const bool idle = !analysisRunning.load(std::memory_order_relaxed);
  equalizer->enabled = idle;
  equalizer->bandsShapeGraphEnabled = idle;
}

void YBandAutoEqualizer::Equalize(float* curve) {
  PrepareCurve(curve, 0.0f);
  std::vector<YAdaptionBand> fitted;
  dictionary.FitBands(curve, sampleRate, fitted, FittedBandCount(), !excludePassNotch, adaptionAlgorithm.Algorithm(),
                      kMaximumQ);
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

namespace {

constexpr const char* kAlgorithmNames[2] = {"Default", "Optimized"};
const char* const* const gAlgorithmNames = kAlgorithmNames;

}  // namespace

YAdaptionAlgorithmSetting::YAdaptionAlgorithmSetting(int32_t* bound) : YEnumSetting(bound, &gAlgorithmNames, 2) {}

bool YAdaptionAlgorithmSetting::ParseText(const YString& text) {
  if (YEnumSetting::ParseText(text)) return true;
  const int32_t old = GetValue();
  // An empty or unknown name is the first entry; ParseText of the base left the value alone.
  SetIndex(0);
  MarkChanged();
  return old != 0;
}

void YBandAutoEqualizer::Store(const YStoreContext& context) {
  const YHashedName barsKey{YString("MaxAdaptionBars")};
  const YHashedName algorithmKey{YString("AdaptionAlgorithm")};
  if (context.IsSaving()) {
    context.item->SetAttribute(barsKey, YVariant(maxAdaptionBars));
  } else {
    const YXMLAttribute* stored = context.item->FindAttribute(barsKey);
    // A count below 1 would fit nothing and switch every band off: the setting's range holds.
    maxAdaptionBars = stored != nullptr
                          ? std::clamp(stored->GetValue().ToInt32(), kMinimumAdaptionBars, kMaximumAdaptionBars)
                          : 4;
  }
  StoreFlag(context, "ResonancePeakFilters", resonancePeakFilters, false);
  if (context.IsSaving()) {
    context.item->SetAttribute(algorithmKey, YVariant(kAlgorithmNames[adaptionAlgorithm.GetValue() > 0 ? 1 : 0]));
  } else if (const YXMLAttribute* stored = context.item->FindAttribute(algorithmKey)) {
    adaptionAlgorithm.ParseText(stored->GetValue().ToString());
    adaptionAlgorithm.Clamp();
  }
  YAutoEqualizer::Store(context);
}
