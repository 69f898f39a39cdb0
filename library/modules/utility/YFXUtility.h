// YFXUtility: the catalogue's utility module (category "Tools"): balance, volume, gain, panorama
// with a pan law, per-channel volume, polarity and swap, silence by transport and render state, a
// DC blocker, a delay (performed or reported as latency), RMS and envelope detection, sample
// arithmetic, a per-sample expression and a mid/side coder, in eight panels.
//
//   std::unique_ptr<YFXUtility> utility = YFXUtility::CreateModule(info);
//   utility->Initialize();
//   utility->Setup();                 // sizes the per-channel state; the first block updates
//   ... utility->ProcessBasicPlugin(inputs, outputs, n);
//
// No MultiParameters, no parameter lock, none of the core's oversampling parameters; one input
// bus ("In").
//
// Threads. Construction, CreateParameters and the set-up run on the thread that loads or sets up
// the plug-in. Blocks and UpdateProcessing run on the audio thread under the core's processing and
// plug-in locks and allocate nothing, with one exception: a delay longer than the lines ever held,
// which only host automation can reach there. Room for the delay and the expression's compiled form
// are made on the thread that changed the parameter, under ProcessingLock then PluginLock (a change
// the audio thread makes is handed to the deferred-call queue, whose flush compiles); UpdateProcessing
// only swaps the compiled expression in, and the one it replaces is freed by the next compile.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "core/text/YExpression.h"
#include "core/text/YExpressionProgram.h"
#include "dsp/filters/YDelayLine.h"
#include "dsp/memory/YAlignedArray.h"
#include "model/parameters/YPanSetting.h"
#include "model/parameters/YParameterKinds.h"
#include "plugin/core/YAudioPlugin.h"
#include "plugin/parameters/YPathParameter.h"

class YFXUtility : public YAudioPlugin {
 public:
  // A time in seconds shown in milliseconds whose knob maps a position p to p^2 of the range.
  class SquareTimeSetting : public YTimeSetting {
   public:
    SquareTimeSetting(double* bound, double minimum, double maximum) : YTimeSetting(bound, minimum, maximum) {}
    double Shape(double position) const override { return YSquareShape::Shape(position); }
    double InverseShape(double fraction) const override { return YSquareShape::Inverse(fraction); }
    void ShapeBlock(double* positions, int32_t n) const override { YSquareShape::Block(positions, n); }
    void ShapeBlockFloat(float* positions, int32_t n) const override { YSquareShape::BlockFloat(positions, n); }
  };

  // The DC blocker's cascade: up to six first-order stages per channel.
  static constexpr int32_t kDCStages = 6;
  // The expression's variables, in this order: "x", "x1" ... "x4", "y1" ... "y4", "p1", "p2", "SR", "N".
  static constexpr int32_t kExpressionVariables = 13;
  // The longest delay the parameters can ask for: 10 s and 10000 samples.
  static constexpr double kMaxDelaySeconds = 10.0;
  static constexpr int32_t kMaxDelaySamples = 10000;

  explicit YFXUtility(const YPluginCreateInfo& info);
  ~YFXUtility() override;

  // Builds a catalogue module: marked IsCatalogueModule. Throws what construction throws; nothing
  // is returned then.
  [[nodiscard]] static std::unique_ptr<YFXUtility> CreateModule(const YPluginCreateInfo& info);

  // ---- YAudioPlugin ----
  void CreateParameters() override;
  // The core's set-up, then every per-channel state afresh for the channel count and rate (delay
  // contents, DC blocker, RMS, envelope and expression histories; "N" from 0, "SR" the rate), room
  // for the delay the parameters ask for and the expression compiled; the next block updates.
  void Setup_Locked() override;
  // The detectors' coefficients and the switches' states; the compiled expression swapped in.
  void UpdateProcessing() override;
  // The base's store, then (when loading) the room for the loaded delay and the loaded expression
  // compiled, under the store's locks: a load notifies nobody.
  void Store(const YStoreContext& context) override;
  void ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t sampleCount) override;
  // With Delay and Report as latency on: max(0, round(rate x Milliseconds) + Samples); else 0.
  int32_t GetPluginLatency() const override;
  // -1 while the expression runs; else the delay line's length, 1024 for the DC blocker and four
  // time constants of the RMS and envelope detectors, as their panels are on.
  int32_t GetPluginTail() const override;

  // The expression text and switch compiled now on this thread (never the audio thread) and handed
  // to the next update; a text that does not compile leaves the module without expression.
  void CompileExpressionNow();
  // Whether the last update left an expression running.
  bool IsExpressionActive() const noexcept { return expressionActive_; }
  // The delay line of a channel (tests and diagnostics).
  const YDelayLine& GetDelayLine(int32_t channel) const noexcept { return delays_[channel]; }

  // ---- the members, in the order their parameters are listed ----
  YSwitchParameter basicPanel;
  YLevelGainParameter volume;
  YGainParameter inputGain;
  YFloatTextRangeParameter panorama;
  YGainParameter panLaw;
  YFloatTextRangeParameter panoramaLeft;
  YFloatTextRangeParameter panoramaRight;
  YLevelGainParameter volumeLeft;
  YLevelGainParameter volumeRight;
  YBoolParameter invertLeft;
  YBoolParameter invertRight;
  YBoolParameter swapLeftRight;
  YBoolParameter silencePlaybackOn;
  YBoolParameter silencePlaybackOff;
  YBoolParameter silenceOnline;
  YBoolParameter silenceOffline;
  YSwitchParameter dcBlockerPanel;
  YPercentParameter dcBlockerQuality;
  YListParameter dcBlockerAttenuation;
  YSwitchParameter delayPanel;
  YIntParameterOf<> delaySamples;
  YTimeParameter delayMilliseconds;
  YBoolParameter delayReportLatency;
  YSwitchParameter rmsPanel;
  YRangeParameterOf<SquareTimeSetting> rmsLength;
  YTimeParameter rmsHold;
  YSwitchParameter envelopePanel;
  YTimeParameter envelopeAttack;
  YTimeParameter envelopeRelease;
  YSwitchParameter mathPanel;
  YRangeParameterOf<YValueSetting> mathAdd;
  YPercentParameter mathExp;
  YPercentParameter mathLog;
  YListParameter mathBase;
  YSwitchParameter expressionPanel;
  YPathParameter expression;
  YPercentParameter parameter1;
  YPercentParameter parameter2;
  YSwitchParameter coderPanel;
  YListParameter coderMode;

 private:
  struct DCStage {
    double previousInput = 0.0;
    double previousOutput = 0.0;
  };
  struct DCChannel {
    std::array<DCStage, kDCStages> stages{};
    double quality = 0.0;
    int32_t stageCount = 0;
  };
  using ExpressionValues = std::array<double, kExpressionVariables>;

  // The value listeners: an update request; room for the delay; a new compile of the expression.
  void OnUpdateParameter(const YParameterEventArgs& args);
  void OnDelayParameter(const YParameterEventArgs& args);
  void OnExpressionParameter(const YParameterEventArgs& args);
  // The deferred call posted by a change on the audio thread.
  void OnCompileRequest(const YPluginChangeArgs& args);
  // The longest delay line the parameters ask for now (capped), and room for it in every line.
  int32_t RequestedDelayLength() const noexcept;
  int32_t MaxDelayLength() const noexcept;
  void ReserveDelay();

  void ProcessDCBlocker(float* const* channels, int32_t channelCount, int32_t n);
  void ProcessDetectors(float* const* channels, int32_t channelCount, int32_t n);
  void ProcessMath(float* const* channels, int32_t channelCount, int32_t n);
  void ProcessExpression(float* const* channels, int32_t channelCount, int32_t n);

  YDelayLineArray delays_;
  std::vector<DCChannel> dcBlocker_;
  std::vector<double> rms_;
  std::vector<double> envelope_;
  // Per channel: the variables' values, which the compiled form reads by position.
  std::vector<ExpressionValues> expressionValues_;
  // The thirteen names the expression compiles against, with values of their own.
  YExpressionVariables compileNames_;
  // The running expression (audio thread), the one a compile handed over, and the one replaced by
  // the last swap, freed by the next compile. All three change only under both locks.
  std::unique_ptr<YExpressionProgram> expressionProgram_;
  std::unique_ptr<YExpressionProgram> pendingProgram_;
  std::unique_ptr<YExpressionProgram> retiredProgram_;
  bool programPending_ = false;
  YEvent<YPluginChangeArgs> compileRequest_;
  // A scratch block for the Exp and Log stages.
  YAlignedArray<float> work_;

  // What UpdateProcessing derived.
  bool rmsActive_ = false;
  double rmsNew_ = 1.0;
  double rmsKeep_ = 0.0;
  double rmsHoldCoefficient_ = 0.0;
  bool envelopeActive_ = false;
  double attackCoefficient_ = 0.0;
  double releaseCoefficient_ = 0.0;
  bool expressionActive_ = false;
};
