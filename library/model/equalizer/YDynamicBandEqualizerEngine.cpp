// The dynamic equalizer engine: its parameters, channel states and the update that feeds the core.
#include <cmath>
#include <cstring>

#include "model/base/YAudioPluginBase.h"
#include "model/equalizer/YDynamicBandEqualizer.h"

namespace engine_setup {

constexpr double kGainRange = 24.0;
constexpr double kMiddle = 0.5;
// ln 2 / 12: exp(semitones x this) is the frequency ratio of a shift.
constexpr double kSemitoneLog = 0.057762265046662105;

void InitGain(YGainParameter& parameter) {
  YValueSetting& s = *parameter.GetSetting();
  s.SetRange(-kGainRange, kGainRange);
  s.SetValue(0.0);
  s.SetDefault(0.0);
  s.SetReferenceFraction(kMiddle);
}

void InitPercent(YPercentParameter& parameter) { InitUnitRange(*parameter.GetSetting()); }

}  // namespace engine_setup

YDynamicBandEqualizer::YDynamicBandEqualizer() {
  using namespace engine_setup;
  InitGain(inputGain);
  InitGain(outputGain);
  for (YPercentParameter* p : {&dryWet, &softSaturation, &analog, &nonlinearGain}) InitPercent(*p);
  YSignedValueSetting& s = *shift.GetSetting();
  s.SetRange(-kShiftRange, kShiftRange);
  s.SetValue(0.0);
  s.SetDefault(0.0);
  saturator.Setup(0, 0.0, true, false);
  externalSaturator.Setup(0, 0.0, true, false);
}

YDynamicBandEqualizer::~YDynamicBandEqualizer() = default;

void YDynamicBandEqualizer::SetSampleRate(int32_t channels, double rate) {
  YDynamicBandEqualizerCore::SetSampleRate(channels, rate);
  SetChannelCount(channels);
}

void YDynamicBandEqualizer::SetChannelCount(int32_t channels) {
  const int32_t n = channels > 0 ? channels : 0;
  channelStates.Resize(n);
  for (int32_t c = 0; c < n; ++c) PrepareState(*channelStates[c]);
  const int32_t capacity = yarray_detail::ShrunkCapacity(n);
  if (capacity != saturatorStates.Capacity()) saturatorStates.SetCapacity(capacity);
  saturatorStates.SetCount(n);
  for (int32_t c = 0; c < n; ++c) saturatorStates[c] = YWaveshaper::ChannelState{};
}

void YDynamicBandEqualizer::UpdateChannelStates(int32_t channels) {
  const int32_t n = channels > 0 ? channels : 0;
  channelStates.Resize(n);
  for (int32_t c = 0; c < n; ++c) SyncState(*channelStates[c]);
}

void YDynamicBandEqualizer::Update() {
  using namespace engine_setup;
  if (owner != nullptr) lock = &owner->GetPluginLock();
  if (channelCount <= 0) return;
  double amount = bandGainBase;
  if (IsRegistered(dryWet)) amount *= dryWet.GetCurrentValue();
  gainAmount = static_cast<float>(amount);
  // Through single precision, so that +-12 semitones give exactly 2 and 0.5.
  frequencyFactor = IsRegistered(shift)
                        ? static_cast<double>(static_cast<float>(std::exp(shift.GetCurrentValue() * kSemitoneLog)))
                        : 1.0;
  gainCurve = IsRegistered(nonlinearGain) ? static_cast<float>(nonlinearGain.GetCurrentValue()) : 0.0f;
  YDynamicBandEqualizerCore::Update();
  UpdateChannelStates(channelCount);
  ++updateCount;
}
