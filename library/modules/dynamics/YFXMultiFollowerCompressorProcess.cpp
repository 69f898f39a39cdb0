// The multi-follower compressor's block: input gain and meters, the equalizer before the input
// saturator or after the dynamics, the followers combined into one control level, the module-level
// detector that maps it to gain, the output saturator, the post-saturation and final gains, and the
// output meter, level and gain-reduction feeds. Audio thread, inside the core's processing and
// plug-in locks: nothing allocates once the set-up and one block have sized the states, the scratch
// sits on the stack for stereo blocks of up to 1024 samples (the temporary buffer pool above), and
// the meters only ever try the editor lock.
#include <algorithm>
#include <cmath>
#include <optional>

#include "core/threads/YLock.h"
#include "core/system/YDecibels.h"
#include "dsp/kit/YSignalKit.h"
#include "dsp/memory/YTempBufferPool.h"
#include "modules/dynamics/YFXMultiFollowerCompressor.h"

namespace {

constexpr double kProcTolerance = 1e-10;
// Lowest level an inverted or subtracted level may take: the detector reads levels as positive.
constexpr float kProcLevelFloor = 1e-15f;
// Smallest divisor of "Subtract (log)".
constexpr float kProcDivisorFloor = 1e-10f;
// Stereo scratch (A and B) for blocks of up to 1024 samples.
constexpr int32_t kProcStackFloats = 4 * 1024;

bool ProcMeterActive(const YMeterSource& source) noexcept {
  const YLevelMeter* meter = source.GetMeter();
  return meter != nullptr && meter->IsActive();
}

}  // namespace

void YFXMultiFollowerCompressor::CombineLevels(int32_t operation, float* acc, const float* x, double depth,
                                               int32_t n) noexcept {
  // Element by element, so a block gives the same levels however the host splits it.
  const float d = static_cast<float>(depth);
  const float keep = 1.0f - d;
  switch (operation) {
    case kCombineRatio:
      for (int32_t i = 0; i < n; ++i) acc[i] = acc[i] * keep + x[i] * d;
      break;
    case kCombineAdd:
      for (int32_t i = 0; i < n; ++i) acc[i] = acc[i] + x[i] * d;
      break;
    case kCombineAddLog:
      for (int32_t i = 0; i < n; ++i) acc[i] = acc[i] * (x[i] * d + keep);
      break;
    case kCombineSubtract:
      for (int32_t i = 0; i < n; ++i) acc[i] = std::max(acc[i] - x[i] * d, kProcLevelFloor);
      break;
    case kCombineSubtractLog:
      // An exact division: an estimate would make the level depend on where blocks split.
      for (int32_t i = 0; i < n; ++i) {
        const float q = std::clamp(acc[i] / std::max(x[i], kProcDivisorFloor), 0.0f, 1.0f);
        acc[i] = acc[i] + (q - acc[i]) * d;
      }
      break;
    case kCombineMaximize:
      for (int32_t i = 0; i < n; ++i) acc[i] = acc[i] + (std::max(x[i], acc[i]) - acc[i]) * d;
      break;
    case kCombineMinimize:
      for (int32_t i = 0; i < n; ++i) acc[i] = acc[i] + (std::min(x[i], acc[i]) - acc[i]) * d;
      break;
    default:
      break;
  }
}

void YFXMultiFollowerCompressor::ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t sampleCount) {
  const int32_t n = sampleCount;
  int32_t channels = std::min({processedChannels, detectorStates.Count(), YDynamicsDetector::kMaxChannels});
  if (n <= 0 || channels <= 0 || inputs == nullptr || outputs == nullptr) return;
  const bool hasSideChain = GetInputBusCount() >= 2 && inputs[GetFirstSideChainChannel()] != nullptr;
  const float* const* sideChain = hasSideChain ? inputs + GetFirstSideChainChannel() : inputs;
  const bool equalizerOn = equalizerEnabled.GetValue();
  const bool equalizerFirst = equalizerPre.GetValue();
  // The equalizer's pending update is taken before the block writes anything, so that what it
  // hears is known before the output is written over the input.
  if (equalizerOn && equalizer.updatePending.exchange(false)) equalizer.Update();

  // 1. Input meters (they read the input as it came), skipped for the block while the editor
  // holds its lock.
  {
    const std::optional<YScopedLock> hold = YScopedLock::TryAcquireOptional(&GetEditorLock());
    if (hold) {
      const int32_t m = std::min(channels, meters.GetChannelMaximum());
      if (ProcMeterActive(inputMeter)) inputMeter.ProcessBlock(inputs, n, m);
      if (hasSideChain && ProcMeterActive(sideChainMeter)) sideChainMeter.ProcessBlock(sideChain, n, m);
    }
  }
  // Written in place, a side chain on the output's buffers (the main input, or a side-chain bus
  // routed onto the same bus) is read after the output is written: a follower or the equalizer
  // that hears it reads a copy.
  std::optional<YScopedTempBuffer> kept;
  if (sideChain[0] == outputs[0]) {
    bool heard = equalizerOn && equalizer.HearsSideChain();
    for (int32_t i = 0; i < kFollowerCount && !heard; ++i) {
      heard = followerActive[i] && followerParameters[i].sideChain.GetValue();
    }
    sideChain = KeepInPlaceInput(const_cast<float* const*>(sideChain), outputs, n, channels, heard, 1, kept);
  }

  // 2. Input gain; the side chain takes its current value only.
  ApplyGainRampTo(gains[kInputGain], inputs, outputs, n, 1.0, YChannelWrite::Replace);
  const double sideChainGain = sideChainInputGain.Of(gains[kInputGain].GetCurrentValue());

  // 3. Scratch: A the combined level, B the current follower's work.
  YBlockScratch<kProcStackFloats> scratch(2 * channels * n);
  float* a[YDynamicsDetector::kMaxChannels];
  float* b[YDynamicsDetector::kMaxChannels];
  for (int32_t c = 0; c < channels; ++c) {
    a[c] = scratch.Get() + static_cast<size_t>(c) * n;
    b[c] = scratch.Get() + static_cast<size_t>(channels + c) * n;
  }

  const auto runEqualizer = [&] { equalizer.Process(outputs, sideChain, outputs, n, channels); };

  // 4-5. Equalizer before the saturator, input saturator.
  if (equalizerOn && equalizerFirst) runEqualizer();
  // Switched off, the input saturator does nothing at all (the output one clears the clip ceiling
  // then): the test here spares a block the call's set-up.
  if (saturatorParameters[0].enabled.GetValue()) ProcessSaturator(0, outputs, n, channels);

  // 6. Followers.
  int32_t k = 0;
  for (int32_t i = 0; i < kFollowerCount; ++i) {
    if (!followerActive[i]) continue;
    const FollowerParameters& f = followerParameters[i];
    const bool fromSideChain = f.sideChain.GetValue();
    const float* const* source = fromSideChain ? sideChain : outputs;
    const float gain = static_cast<float>(driveFactor * (fromSideChain ? sideChainGain : 1.0));
    YInlineObjectArray<YSideChainChannelState>& filterStates = preprocessorStates[i];
    for (int32_t c = 0; c < channels; ++c) {
      YSignalKit::MultiplyByConstant(b[c], source[c], gain, n);
      preprocessors[i].Process(filterStates[c], b[c], b[c], n, true);
    }
    if (transformationInEnabled[i]) {
      YEnvelopeSegmentTable& curve = transformationInCurves[i];
      curve.Build(transformationInShapes[i], false);
      for (int32_t c = 0; c < channels; ++c) {
        for (int32_t s = 0; s < n; ++s) b[c][s] = std::fabs(b[c][s]);
        curve.Evaluate(b[c], b[c], n);
      }
    }
    float* const* level = k == 0 ? a : b;
    followers[i].ProcessChannels(b, level, n, channels, &followerStates[i][0], f.linkChannels.GetCurrentValue());
    if (transformationEnabled[i]) {
      YEnvelopeSegmentTable& curve = transformationCurves[i];
      curve.Build(transformationShapes[i], false);
      for (int32_t c = 0; c < channels; ++c) curve.Evaluate(level[c], level[c], n);
    }
    if (f.invert.GetValue()) {
      for (int32_t c = 0; c < channels; ++c) {
        float* x = level[c];
        for (int32_t s = 0; s < n; ++s) x[s] = std::max(1.0f - x[s], kProcLevelFloor);
      }
    }
    // A line never given a delay passes its samples as they are: no call for it.
    for (int32_t c = 0; c < channels; ++c) {
      YDelayLine& line = followerDelays[i][c];
      if (line.GetRequestedLength() > 0) line.ProcessInPlace(level[c], n);
    }
    if (k >= 1) {
      const int32_t operation = f.operation.GetSetting()->GetValue();
      const double depth = f.depth.GetCurrentValue();
      for (int32_t c = 0; c < channels; ++c) CombineLevels(operation, a[c], b[c], depth, n);
    }
    ++k;
  }
  // 7. Without a follower the detector hears silence.
  if (k == 0) {
    for (int32_t c = 0; c < channels; ++c) YSignalKit::Zero(a[c], n);
  }

  // 8. Dynamics: the combined level is the detection signal, the audio is delayed and gained in place.
  detector.Process(outputs, outputs, a, n, channels, &detectorStates[0], YGainOutput::Multiply);

  // 9-12. Equalizer after the dynamics, output saturator, post-saturation gain (raised to the
  // dry/wet share, so at 0 % it does nothing) and final gain.
  if (equalizerOn && !equalizerFirst) runEqualizer();
  ProcessSaturator(1, outputs, n, channels);
  ApplyGainRampPower(gains[kPostSatGain], outputs, n, 1.0, equalizer.bandGainBase);
  ApplyGainRamp(gains[kFinalGain], outputs, n, 1.0);

  // 13. Output meter.
  {
    const std::optional<YScopedLock> hold = YScopedLock::TryAcquireOptional(&GetEditorLock());
    if (hold && ProcMeterActive(outputMeter)) {
      outputMeter.ProcessBlock(outputs, n, std::min(channels, meters.GetChannelMaximum()));
    }
  }

  // 14-17. Levels and gains of the detector's channel records: channel c reports record c mod s.
  const int32_t used = detector.DetectorOff ? 1 : std::clamp(detector.ProcessedChannels, 1, channels);
  const float* signals[YDynamicsDetector::kMaxChannels];
  if (ReportsDetectorLevel) {
    // A record that holds the first record's envelopes reports the first's buffer: the same samples,
    // which the parent then reads once.
    YDynamicsDetector::RepeatChannels(signals, channels, used, [this](int32_t r) {
      return detectorStates[detector.EnvelopeRecordOf(r)].EnvelopeStore().GetData();
    });
    ForwardToParentLocked(this, reinterpret_cast<intptr_t>(signals), n, channels);
  }
  const double offset = gainReductionOffset.Of(grOffset.GetCurrentValue());
  if (std::fabs(offset - 1.0) >= kProcTolerance) {
    for (int32_t c = 0; c < used; ++c) {
      YSignalKit::MultiplyByConstantInPlace(detectorStates[c].GainStore().GetData(), static_cast<float>(offset), n);
    }
  }
  // As the envelopes: the offset above scaled a copied record's gains as it scaled the first's.
  YDynamicsDetector::RepeatChannels(signals, channels, used, [this](int32_t r) {
    return detectorStates[detector.GainRecordOf(r)].GainStore().GetData();
  });
  {
    const std::optional<YScopedLock> hold = YScopedLock::TryAcquireOptional(&GetEditorLock());
    if (hold && ProcMeterActive(gainReductionMeter)) {
      gainReductionMeter.ProcessBlock(signals, n, std::min(channels, meters.GetChannelMaximum()));
    }
  }
  if (ReportsGainReduction) CaptureInputBlock(signals, n);
}

int32_t YFXMultiFollowerCompressor::GetPluginLatency() const {
  return detector.DetectorOff ? 0 : detector.EffectiveLookAhead();
}

int32_t YFXMultiFollowerCompressor::GetPluginTail() const { return 1024 * (equalizer.bandCount + 1); }

void YFXMultiFollowerCompressor::ResetDetector(int32_t blockSize) {
  detector.MaxBlock = std::max(blockSize, 1);
  for (int32_t c = 0; c < detectorStates.Count(); ++c) {
    detector.ResetChannel(detectorStates[c]);
    detector.InitChannel(detectorStates[c]);
  }
}
