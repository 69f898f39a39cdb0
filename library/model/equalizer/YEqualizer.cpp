#include "model/equalizer/YEqualizer.h"

#include <cmath>

#include "core/threads/YDeferredCallQueue.h"
#include "model/parameters/YParameterKinds.h"

namespace {

constexpr const char* kHighPassTypes[YEqualizer::kPassTypeCount] = {
    "Off", "HP 6", "HP 12", "HP 24", "HP 36", "HP 48", "HP 60", "HP 72", "HP 84", "HP 96", "HP 108", "HP 120"};
constexpr const char* kLowPassTypes[YEqualizer::kPassTypeCount] = {
    "Off", "LP 6", "LP 12", "LP 24", "LP 36", "LP 48", "LP 60", "LP 72", "LP 84", "LP 96", "LP 108", "LP 120"};
constinit YKeywordSet<YEqualizer::kPassTypeCount> gHighPassTypeKeywords(kHighPassTypes);
constinit YKeywordSet<YEqualizer::kPassTypeCount> gLowPassTypeKeywords(kLowPassTypes);

constexpr double kButterworthQ = 0.7071067811865476;

// Q of the i-th (0-based, largest first) of k second-order sections of a Butterworth filter of order
// 2k: 1 / (2 sin((2i + 1) pi / 4k)), rounded to ten decimals as the cascades have always used them
// (k = 10 runs from 6.3727474216 down to 0.5015460992).
double ButterworthQ(int32_t i, int32_t k) noexcept {
  const double q = 1.0 / (2.0 * std::sin((2.0 * i + 1.0) * 3.141592653589793 / (4.0 * k)));
  return std::round(q * 1e10) / 1e10;
}

// One cascade from its frequency and type parameters; secondOrder and firstOrder are the filter
// types of its sections. Returns whether the cascade is active.
bool DesignCascade(const YRangeParameter& frequencyParameter, const YListParameter* typeParameter, double rate,
                   bool isLowPass, YFilterSection* sections, int32_t& count) {
  const double f = std::pow(10.0, frequencyParameter.GetCurrentValue());
  if (isLowPass ? !(f <= 19999.0) : !(f >= 21.0)) return false;
  if (!(0.499 * rate >= f)) return false;
  const int32_t n = typeParameter != nullptr ? typeParameter->GetSetting()->GetValue() : 0;
  if (n <= 0 || n >= YEqualizer::kPassTypeCount) {
    count = 0;
  } else if (n == 1) {
    sections[0].Design(isLowPass ? YFilterType::OnePoleLowPass : YFilterType::OnePoleHighPass, 0.0, f, rate,
                       kButterworthQ);
    count = 1;
  } else {
    const int32_t k = n - 1;
    for (int32_t i = 0; i < k; ++i) {
      sections[i].Design(isLowPass ? YFilterType::LowPass : YFilterType::HighPass, 0.0, f, rate, ButterworthQ(i, k));
    }
    count = k;
  }
  return true;
}

}  // namespace

YEqualizer::YEqualizer() = default;

YEqualizer::~YEqualizer() = default;

const YKeywordSet<YEqualizer::kPassTypeCount>& YEqualizer::HighPassTypeNames() noexcept { return gHighPassTypeKeywords; }
const YKeywordSet<YEqualizer::kPassTypeCount>& YEqualizer::LowPassTypeNames() noexcept { return gLowPassTypeKeywords; }
const char* const* YEqualizer::HighPassTypeTable() noexcept { return kHighPassTypes; }
const char* const* YEqualizer::LowPassTypeTable() noexcept { return kLowPassTypes; }

void YEqualizer::SetSampleRate(int32_t channels, double rate) {
  channelCount = channels;
  sampleRate = rate;
  TakeOverBandSettings();
  updatePending.store(true);
}

void YEqualizer::TakeOverBandSettings() noexcept {
  for (int32_t i = 0; i < bands.Count(); ++i) bands[i].TakeOverSettings();
}

void YEqualizer::Update() {
  highPassActive = false;
  lowPassActive = false;
  const bool bandListened = (autoListenEnabled || widthDragging) && currentBand >= 0;
  if (!bandListened && !listening) {
    if (highPassFrequencyParameter != nullptr) {
      highPassActive = DesignCascade(*highPassFrequencyParameter, highPassTypeParameter.get(), sampleRate, false,
                                     highPassSections, highPassSectionCount);
    }
    if (lowPassFrequencyParameter != nullptr) {
      lowPassActive = DesignCascade(*lowPassFrequencyParameter, lowPassTypeParameter.get(), sampleRate, true,
                                    lowPassSections, lowPassSectionCount);
    }
  }
  PostChanged(nullptr);
}

void YEqualizer::PostChanged(YParameterInterface* parameter) {
  // The test and the post under one hold: a burst of changes leaves one record for the GUI.
  YGlobalLockGuard hold;
  if (changedEvent.GetCallbackCount() > 0 && changedEvent.GetPendingCount() == 0) {
    changedEvent.PostPendingEvent(&GetDeferredCallQueue(), YEqualizerChangeArgs{nullptr, this, parameter});
  }
}

void YEqualizer::ClearState(YEqualizerChannelState& state) const {
  for (int32_t i = 0; i < state.Sections.Count(); ++i) state.Sections[i] = YFilterState{};
  for (YFilterState& s : state.HighPassStates) s = YFilterState{};
  for (YFilterState& s : state.LowPassStates) s = YFilterState{};
}
