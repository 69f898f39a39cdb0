#include "model/equalizer/YSideChainFilter.h"

#include <algorithm>
#include <cmath>

#include "dsp/YVectorKernelTable.h"

YSideChainFilter::YSideChainFilter() { SetDefaults(); }

YSideChainFilter::YSideChainFilter(YPluginComponentHost* owner) {
  SetDefaults();
  Initialize(owner);
}

YSideChainFilter::~YSideChainFilter() = default;

void YSideChainFilter::SetDefaults() {
  EnabledSideChain = false;
  SideChainMinF = 20.0;
  SideChainMaxF = 20000.0;
  SideChainResonance = 0.7071067811865476;
  SideChainMaxQ = 0.5;
  SideChainGain = 1.0;
  DynamicsPsychoAcousticPrefiltering = false;
  DynamicsPsychoAcousticPrefilteringITU1770 = false;
  ThreePhaseFiltering = false;
  SideChainEqEnabled = false;
}

void YSideChainFilter::Initialize(YPluginComponentHost* owner) {
  SetDefaults();
  Equalizer.bandParameters.Owner = owner;
  Equalizer.bandCount = 6;
  Equalizer.bandParameters.Build(Equalizer, YString());
  Equalizer.ResetBands(false);
  SampleRate = 0.0;
}

void YSideChainFilter::Store(const YStoreContext&, bool) {}

void YSideChainFilter::SetSampleRate(double sampleRate) { UpdateFilters(sampleRate); }

void YSideChainFilter::UpdateFilters(double sampleRate) {
  SampleRate = sampleRate;
  LowPassActive = false;
  HighPassActive = false;
  if (!EnabledSideChain) return;
  // A corner within 1 Hz of its limit leaves its filter out, as does one the rate cannot carry.
  const double highest = 0.499 * sampleRate;
  if (std::fabs(SideChainMaxF - 20000.0) >= 1.0) {
    LowPassActive = SideChainMaxF <= highest;
    if (LowPassActive) LowPass.Design(YFilterType::LowPass, 0.0, SideChainMaxF, sampleRate, SideChainResonance);
  }
  if (std::fabs(20.0 - SideChainMinF) >= 1.0) {
    HighPassActive = SideChainMinF <= highest;
    if (HighPassActive) HighPass.Design(YFilterType::HighPass, 0.0, SideChainMinF, sampleRate, SideChainMaxQ);
  }
}

void YSideChainFilter::ClearState(YSideChainChannelState& state) const {
  state.LowPassState = YFilterState();
  state.HighPassState = YFilterState();
  for (YFilterState& s : state.PrefilterStates) s = YFilterState();
  for (YFilterState& s : state.KWeightingStates) s = YFilterState();
  for (YFilterState& s : state.PhaseSplitStates) s = YFilterState();
  if (state.EqualizerState != nullptr) Equalizer.ClearState(*state.EqualizerState);
}

void YSideChainFilter::ResetEqualizer() { Equalizer.Update(); }

bool YSideChainFilter::IsActive() const {
  return DynamicsPsychoAcousticPrefiltering || DynamicsPsychoAcousticPrefilteringITU1770 || ThreePhaseFiltering ||
         LowPassActive || HighPassActive || SideChainEqEnabled || std::fabs(SideChainGain - 1.0) >= 1e-10;
}

void YSideChainFilter::Process(YSideChainChannelState& state, const float* input, float* output, int32_t count,
                               bool) {
  if (count <= 0) return;
  const float* current = input;
  if (LowPassActive) {
    YVectorKernelTable::ProcessFilterSection(&LowPass, &state.LowPassState, current, output, count);
    current = output;
  }
  if (HighPassActive) {
    YVectorKernelTable::ProcessFilterSection(&HighPass, &state.HighPassState, current, output, count);
    current = output;
  }
  if (current != output) std::copy(current, current + count, output);
}
