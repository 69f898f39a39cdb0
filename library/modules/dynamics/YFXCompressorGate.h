// YFXCompressorGate: the catalogue's compressor-gate module (category "Dynamics"): two processors
// (compressor or expander with threshold, ratio, knee and range), a gate, a level detector with
// side-chain conditioning, input, output and temporary gain, dry/wet and a custom transfer shape.
// The module owns parameters and settings and turns them into the set-up of its detector
// (YDynamicsDetector), which measures and applies the gain every block.
//
//   std::unique_ptr<YFXCompressorGate> module = YFXCompressorGate::CreateModule(info);
//   module->Initialize();            // no MultiParameters, no modulators (the slot controls it)
//   auto extended = YFXCompressorGate::Create(info);
//   extended->Initialize();          // 64 MultiParameters and 4 modulators of its own
//
// Two input buses ("In", "Sidechain"); reports its gain to its parent; stores "AuditionDifference".
// The band modules of the multiband form are objects of this class too. Threads: built on the
// thread that loads the signal chain, before the audio thread can reach it. UpdateProcessing,
// ProcessBasicPlugin, AdvanceAnalyzer and CanSleep run on the audio thread under the processing
// and plug-in locks; after the first update none of them allocates. Store runs under the core's
// store locks; the graph envelope carries the plug-in lock, so an editor's graph edit excludes the
// update that rewrites it. Parameter changes only mark the update pending.
#pragma once

#include <memory>
#include <vector>

#include "dsp/dynamics/YLevelFollowerState.h"
#include "gui/graph/YEnvelopeGraph.h"
#include "model/dynamics/YDynamicsDetector.h"
#include "model/dynamics/YTransferCurve.h"
#include "model/envelope/YEnvelope.h"
#include "model/envelope/YEnvelopeSegmentTable.h"
#include "model/equalizer/YSideChainBandProvider.h"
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

  // The attribute bit the "Processor 2" rows carry under the multiband and spectral-dynamics ids:
  // byte F bit 0 (the editors show those rows as the secondary processor of a band).
  static constexpr uint8_t kSecondaryProcessorAttribute = 0x01;

  // ---- YAudioPlugin ----
  void CreateParameters() override;
  void Setup_Locked() override;
  void UpdateProcessing() override;
  void Store(const YStoreContext& context) override;
  void ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t sampleCount) override;
  int32_t GetPluginLatency() const override;
  bool CanSleep() const override;
  // The detector runs over n silent samples (the analyzers advance while the module sleeps).
  void AdvanceAnalyzer(int32_t n);

  // The graph becomes the identity line (0, 0) - (1, 1) and its points read as FormatGraphPointText,
  // under the plug-in lock (whose failure "Could not acquire lock." passes through).
  void ResetGraph();
  // A graph point as the levels it stands for: "In : -12.0 dB\nOut : -24.1 dB" for (0.5, 0.25).
  [[nodiscard]] static YString FormatGraphPointText(const YEnvelopePoint& point);
  // The ratio a "Ratio" value r acts with: 20 (within 1e-10) is infinite (1.7e308), 1 and above
  // stay, below 1 it is 1 / (2 - r), so 0 gives 1:2 and -1 gives 1:3.
  [[nodiscard]] static double EffectiveRatio(double ratio) noexcept;
  // Sets the update-pending bit; the receiver of the graph envelope's edit events.
  void MarkUpdatePending(const YEnvelopePointsChangedArgs& args);
  void MarkUpdatePendingEdited(const YEnvelopePointEditedArgs& args);

  // 2 while the secondary (side-chain) input drives the detector, else 1.
  int32_t GetActiveInputBusCount() const noexcept { return activeInputBusCount_; }
  // Whether the detector reads the secondary input: the side-chain rows exist and "Use secondary
  // input channel" is on. Read from the current value, so a switch counts before the next update.
  bool UsesSecondaryInput() const noexcept {
    return GetInputBusCount() >= 2 && sideChainRegistered_ && useSideChainInput.GetValue();
  }
  // What UpdateProcessing derived last: the linear input and output gains handed to the detector.
  double GetAppliedInputGain() const noexcept { return settings_.DetectorGain; }
  double GetAppliedOutputGain() const noexcept { return settings_.MakeupGain; }
  // The record the last update handed the detector: its Threshold, make-up and invert, and its
  // curves, which the detector rewrote into the domain "Mode" chose (unchanged in "Linear").
  const YTransferSettings& GetAppliedSettings() const noexcept { return settings_; }
  int32_t GetFollowerStateCount() const noexcept { return static_cast<int32_t>(followerStates_.size()); }
  YLevelFollowerState* GetFollowerStates() noexcept { return followerStates_.data(); }
  // Incremented whenever the follower states were re-linked by an update (tests, diagnostics).
  int32_t GetRelinkCount() const noexcept { return relinkCount_; }
  bool IsGraphEditable() const noexcept { return customShapeGraph.IsEditable(); }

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
  // The detector's side-chain equalizer bands as host rows, when the creation information asks.
  YSideChainBandProvider sideChainEqualizerParameters;

  // ---- settings (stored under their names) ----
  bool Expander1 = false;
  bool Expander2 = false;
  bool EnabledCustomShape = false;
  bool TrueHold = true;
  int32_t AttackMode = 3;   // YDetectorCurve, "Fast"
  int32_t ReleaseMode = 3;  // YDetectorCurve, "Fast"
  bool DoNotLimitAbove0dB = false;
  // The graph view's range is customShapeGraph.ViewRange(), stored as "Zoom".

 private:
  // The update's body: settings rate and look-ahead rate.
  void ApplyParameters(double rate, double lookAheadRate);
  // The processor curve into settings_.Shape and the graph, or the custom shape into the curve.
  void BuildCurve();
  void BuildCustomCurve();
  void StoreCustomShapes(const YStoreContext& context);

  // The detector's per-channel follower records, sized by the set-up.
  std::vector<YLevelFollowerState> followerStates_;
  // The record every update fills: kept with its envelopes so that an update allocates nothing
  // once the curve's point count has been reached.
  YTransferSettings settings_;
  // The curve's workspace and the graph's points in the parameter scale, kept for the same reason.
  YTransferCurveWorkspace curveWork_;
  std::vector<YEnvelopePoint> graphPoints_;
  std::vector<YEnvelopePoint> secondPoints_;
  // Reads the graph's full-scale value for "Maximize".
  YEnvelopeSegmentTable graphTable_;
  int32_t activeInputBusCount_ = 1;
  int32_t relinkCount_ = 0;
  bool sideChainRegistered_ = true;
};
