// YFXCompressorGate: the catalogue's compressor-gate module (category "Dynamics"): two processors
// (compressor or expander with threshold, ratio, knee and range), a gate, a level detector with
// side-chain conditioning, input, output and temporary gain, dry/wet and a custom transfer shape.
// Here: its members and their first values, construction and the two catalogue factories; the
// parameter definitions, graphs, processing and store grow on these members.
//
//   std::unique_ptr<YFXCompressorGate> module = YFXCompressorGate::CreateModule(info);
//   module->Initialize();            // no MultiParameters, no modulators (the slot controls it)
//   auto extended = YFXCompressorGate::Create(info);
//   extended->Initialize();          // 64 MultiParameters and 4 modulators of its own
//
// Two input buses ("In", "Sidechain"); reports its gain to its parent; stores "AuditionDifference".
// The band modules of the multiband form are objects of this class too. Threads: built on the
// thread that loads the signal chain, before the audio thread can reach it; no lock is taken.
#pragma once

#include <memory>
#include <vector>

#include "dsp/dynamics/YLevelFollowerState.h"
#include "model/dynamics/YDynamicsDetector.h"
#include "model/envelope/YEnvelope.h"
#include "model/graph/YEnvelopeGraph.h"
#include "model/parameters/YParameterKinds.h"
#include "model/parameters/YShapeParameterSet.h"
#include "plugin/core/YAudioPlugin.h"

class YFXCompressorGate : public YAudioPlugin {
 public:
  static constexpr int32_t kModuleMultiParameterCount = 64;
  static constexpr int32_t kModulatorCount = 4;

  explicit YFXCompressorGate(const YPluginCreateInfo& info);
  ~YFXCompressorGate() override;

  // The extended-dynamics entry: a plug-in with MultiParameters and modulators of its own.
  [[nodiscard]] static std::unique_ptr<YFXCompressorGate> Create(const YPluginCreateInfo& info);
  // The catalogue entry: marked IsCatalogueModule. Both throw what construction throws, returning nothing.
  [[nodiscard]] static std::unique_ptr<YFXCompressorGate> CreateModule(const YPluginCreateInfo& info);

  // ---- the members, in the order their parameters are listed ----
  YSwitchParameter generalPanel;
  YGainParameter inputGain;
  YGainParameter outputGain;
  YGainParameter temporaryGain;
  YPercentParameter dryWet;
  YListParameter shapeMode;
  YBoolParameter invert;
  YPercentParameter linkChannels;
  YPercentParameter maximize;
  YSwitchParameter detectorPanel;
  YTimeParameter attack;
  YTimeParameter release;
  YListParameter releaseMode;
  YTimeParameter autoReleaseSpeed;
  YTimeParameter peakHold;
  YTimeParameterWithZeroTextB rmsLength;
  YTimeParameterWithZeroText lookAhead;
  YSwitchParameter sideChainPanel;
  YFrequencyParameterWithZeroText sideChainHighPass;
  YFrequencyParameterWithMaxText sideChainLowPass;
  YPercentParameter sideChainResonance;
  YGainParameter sideChainGain;
  YBoolParameter useSideChainInput;
  YSwitchParameter gatePanel;
  YLevelParameter gateThreshold;
  YGainParameter gateSize;
  YPercentParameter gateKnee;
  YLevelParameter gateBottom;
  struct Processor {
    YSwitchParameter panel;
    YLevelParameter threshold;
    YRatioParameter ratio;
    YPercentParameter kneeSize;
    YValueParameterWithMaxText range;
  };
  Processor processors[2];

  // The custom transfer shape, its graph and the parameter group that CreateParameters binds to it.
  YEnvelope customShape;
  YEnvelopeGraph customShapeGraph{&customShape};
  YShapeParameterSet customShapeParameters;
  YDynamicsDetector detector;

 private:
  // The detector's per-channel follower records, sized by the set-up.
  std::vector<YLevelFollowerState> followerStates_;
};
