#include "model/dynamics/YDynamicsDetector.h"

#include <algorithm>
#include <cmath>

#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "dsp/memory/YAlignedArray.h"
#include "dsp/kit/YSignalKit.h"
#include "model/dynamics/YDynamicsDetail.h"
#include "model/parameters/YSetting.h"
#include "model/parameters/YValueStore.h"

using ydynamics_detail::Key;
using ydynamics_detail::kTolerance;

namespace {

// A flag written in either state; a missing one leaves the field as it was.
void StoreKeptFlag(const YStoreContext& context, const char* key, bool& field) {
  if (context.IsSaving()) {
    context.item->SetAttribute(Key(key), YVariant(static_cast<int8_t>(field ? 1 : 0)));
    return;
  }
  if (const YVariant* stored = FindStoredValue(*context.item, key); stored != nullptr) field = stored->ToBool();
}

// The channel's work buffer follows the block length and never shrinks while processing.
float* FitWork(YLevelFollowerState& state, int32_t n) {
  YAlignedArray<float>& work = state.Work[0];
  const int32_t capacity = FittedArrayCapacity(n, 2);
  if (work.GetCapacity() < capacity) work.Resize(capacity);
  work.SetLength(n);
  return work.GetData();
}

void ZeroStates(YFilterState* states, int32_t n) {
  for (int32_t i = 0; i < n; ++i) states[i] = YFilterState();
}

void SkipSilence(YAlignedSectionState* states, int32_t n, int32_t samples) {
  for (int32_t i = 0; i < n; ++i) states[i].SkipSilence(samples);
}

}  // namespace

void YDynamicsDetector::Initialize(YPluginComponentHost* owner) { SideChain.Initialize(owner); }

void YDynamicsDetector::Store(const YStoreContext& context, bool withFrequencies) {
  if (context.item == nullptr) return;
  StoreMeasuredDouble(context, "LinkChannels", LinkChannels);
  StoreKeptFlag(context, "SideChainPlay", SideChainPlay);
  StoreKeptFlag(context, "SideChainSecondaryChannel", SideChainSecondaryChannel);
  if (context.IsSaving()) {
    context.item->SetAttribute(Key("LookAheadDelay"), YVariant(LookAheadDelay));
  } else if (const YVariant* stored = FindStoredValue(*context.item, "LookAheadDelay"); stored != nullptr) {
    LookAheadDelay = stored->ToInt32();
  }
  StoreFlag(context, "TrueRMS", TrueRMS, true);
  StoreFlag(context, "SuperFastAttack", SuperFastAttack, false);
  SideChain.Store(context, withFrequencies);
}

void YDynamicsDetector::SetSampleRate(double rate) { SideChain.SetSampleRate(rate); }

int32_t YDynamicsDetector::EffectiveLookAhead() const noexcept {
  // A stored value is taken as it comes; 2^31 - 1 samples would allocate gigabytes in set-up.
  const double limit = std::floor(kMaxLookAheadSeconds * (std::isfinite(SampleRate) ? SampleRate : 0.0));
  return static_cast<int32_t>(std::clamp(static_cast<double>(LookAheadDelay), 0.0, std::max(limit, 0.0)));
}

void YDynamicsDetector::Setup(YTransferSettings& s) {
  s.TrueRMS = TrueRMS;
  s.LevelFloor = SuperFastAttack ? s.Threshold : 0.0;
  SetupWithTransfer(s);
  if (DetectorOff) {
    LookAheadActive = false;
    return;
  }
  SideChain.UpdateFilters(s.SampleRate);
  LookAheadActive = EffectiveLookAhead() > 0;
  SecondaryChannelActive = SideChainSecondaryChannel;
}

void YDynamicsDetector::ResetChannel(YLevelFollowerState& state) {
  state.Prepare();
  SideChain.ClearState(state.SideChain);
  state.LookAhead = YDelayLine();
}

void YDynamicsDetector::InitChannel(YLevelFollowerState& state) {
  InitFollowerState(state);
  if (!DetectorOff) {
    const int32_t delay = EffectiveLookAhead();
    if (delay > 0) {
      state.LookAhead.SetLength(delay);
    } else {
      state.LookAhead = YDelayLine();
    }
  }
  // Sized here for the host's largest block, so that blocks never grow them on the audio thread.
  if (MaxBlock > 0) {
    FitWork(state, MaxBlock);
    PrepareStores(state, MaxBlock);
  }
}

void YDynamicsDetector::LinkStates(YLevelFollowerState* states, int32_t count) {
  if (std::fabs(LinkChannels - 1.0) >= kTolerance) {
    for (int32_t i = 1; i < count; ++i) {
      states[i].Envelope = states[0].Envelope;
      states[i].AutoReleaseSamples = states[0].AutoReleaseSamples;
    }
  } else {
    for (int32_t i = 1; i < count; ++i) ResetChannel(states[i]);
  }
}

bool YDynamicsDetector::IsSettled(int32_t channelCount, YLevelFollowerState* states) {
  return DetectorOff || YLevelFollower::IsSettled(channelCount, states);
}

void YDynamicsDetector::Process(const float* const* main, float* const* outputs, const float* const* secondary,
                                int32_t n, int32_t channelCount, YLevelFollowerState* states, YGainOutput output) {
  if (n <= 0 || channelCount <= 0) return;
  const int32_t count = std::min(channelCount, kMaxChannels);
  const bool gainsOnly = output == YGainOutput::Replace;
  if (DetectorOff) {
    const float k = static_cast<float>((1.0 - Mix) + MixedGain);
    for (int32_t c = 0; c < count; ++c) {
      if (gainsOnly) {
        YSignalKit::Set(outputs[c], k, n);
      } else {
        YSignalKit::MultiplyByConstant(outputs[c], main[c], k, n);
      }
    }
    LookAheadActive = false;
    PrepareStores(states[0], n);
    return;
  }

  const float* const* source = SecondaryChannelActive && secondary != nullptr ? secondary : main;
  const float* detection[kMaxChannels];
  const bool filtered = SideChain.IsActive() || SideChainPlay;
  for (int32_t c = 0; c < count; ++c) {
    if (filtered) {
      float* work = FitWork(states[c], n);
      SideChain.Process(states[c].SideChain, source[c], work, n, true);
      detection[c] = work;
    } else {
      detection[c] = source[c];
    }
  }

  // Without the look-ahead a stereo block's gains may multiply the main inputs straight into the
  // outputs: the products of a copy of them first, without the copy. It is the same block as long as
  // neither copy would have written the other channel's main input or the other output; a detection
  // signal lying in an output that a copy would write (an unfiltered side chain in the output
  // buffers) then reads the main input the copy would have put there.
  bool fromMain = false;
  if (!LookAheadActive && !gainsOnly && count == 2 && outputs[0] != outputs[1]) {
    const bool copy0 = main[0] != outputs[0];
    const bool copy1 = main[1] != outputs[1];
    fromMain = !(copy0 && outputs[0] == main[1]) && !(copy1 && outputs[1] == main[0]);
    if (fromMain) {
      for (int32_t c = 0; c < 2; ++c) {
        if (copy0 && detection[c] == outputs[0]) {
          detection[c] = main[0];
        } else if (copy1 && detection[c] == outputs[1]) {
          detection[c] = main[1];
        }
      }
    }
  }
  for (int32_t c = 0; c < count && !fromMain; ++c) {
    if (LookAheadActive) {
      // In place the delay would overwrite what detection has to hear first.
      if (detection[c] == outputs[c]) {
        float* work = FitWork(states[c], n);
        YSignalKit::Copy(work, outputs[c], n);
        detection[c] = work;
      }
      if (!gainsOnly) states[c].LookAhead.Process(main[c], outputs[c], n);
    } else if (!gainsOnly && main[c] != outputs[c]) {
      YSignalKit::Copy(outputs[c], main[c], n);
    }
  }

  ProcessLinkedFrom(detection, fromMain ? main : outputs, outputs, n, count, states, LinkChannels, output);

  if (!gainsOnly && SideChain.EnabledSideChain && SideChainPlay) {
    for (int32_t c = 0; c < count; ++c) YSignalKit::Copy(outputs[c], detection[c], n);
  }
}

void YDynamicsDetector::ProcessSilence(int32_t n, int32_t channelCount, YLevelFollowerState* states) {
  if (DetectorOff || n <= 0 || channelCount <= 0) return;
  const int32_t count = std::min(channelCount, kMaxChannels);
  if (SideChain.IsActive()) {
    for (int32_t c = 0; c < count; ++c) {
      YSideChainChannelState& s = states[c].SideChain;
      if (SideChain.DynamicsPsychoAcousticPrefiltering) ZeroStates(s.PrefilterStates, 4);
      if (SideChain.DynamicsPsychoAcousticPrefilteringITU1770) ZeroStates(s.KWeightingStates, 2);
      if (SideChain.ThreePhaseFiltering) SkipSilence(s.PhaseSplitStates, 8, n);
      if (SideChain.LowPassActive) s.LowPassState.SkipSilence(n);
      if (SideChain.HighPassActive) s.HighPassState.SkipSilence(n);
    }
  }
  if (std::fabs(LinkChannels - 1.0) < kTolerance) {
    ProcessedChannels = 1;
    YGainComputer::ProcessSilence(states[0], n);
  } else {
    ProcessedChannels = count;
    for (int32_t c = 0; c < count; ++c) YGainComputer::ProcessSilence(states[c], n);
  }
}
