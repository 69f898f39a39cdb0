#include "plugin/YAudioPlugin.h"

#include "model/controllers/YMIDIController.h"
#include "model/controllers/YNoteController.h"

YAudioPlugin::YAudioPlugin() noexcept = default;

YAudioPlugin::~YAudioPlugin() = default;

// ---- Deferred latency check ----

void YAudioPlugin::CancelLatencyCheck() noexcept { SetLatencyCheckCountdown(-1); }

bool YAudioPlugin::CheckLatencyChange() {
  CancelLatencyCheck();
  return true;
}

void YAudioPlugin::CountDownLatencyCheck(int32_t sampleCount) {
  int32_t countdown = latencyCheckCountdown_.load(std::memory_order_relaxed);
  if (countdown < 0 || sampleCount < 0) return;
  const int32_t left = sampleCount > countdown ? -1 : countdown - sampleCount;
  // A parameter change on another thread may re-arm the countdown between the load and the store;
  // its value wins, and the next block counts it down.
  if (!latencyCheckCountdown_.compare_exchange_strong(countdown, left, std::memory_order_relaxed)) return;
  if (left >= 0) return;
  if (!CheckLatencyChange()) {
    int32_t expected = left;
    latencyCheckCountdown_.compare_exchange_strong(expected, 0, std::memory_order_relaxed);
  }
}

void YAudioPlugin::OnLatencyParameterChanged(const YParameterEventArgs& args) {
  (void)args;
  latencyChangeEvent_.ExecuteImmediately(YLatencyChangeArgs{nullptr, 0, 1});
}

void YAudioPlugin::ConnectLatencyParameter(YParameterInterface& parameter) {
  parameter.ValueEvent().AddCallback(&latencyParameterReceiver_, &LatencyParameterReceiver::OnValue);
}
