// YFXUtility: the catalogue's utility module (category "Tools"): gain, panorama and pan law,
// per-channel volume, polarity and swap, silence by playback state, DC blocker, delay, RMS and
// envelope detection, sample arithmetic, an expression and a coder stage. Here: its members and
// their first values, construction and the catalogue factory; the parameter definitions,
// processing and store grow on these members.
//
//   std::unique_ptr<YFXUtility> utility = YFXUtility::CreateModule(info);
//   utility->Initialize();
//
// No MultiParameters, no parameter lock, none of the core's oversampling parameters; one input
// bus ("In"). Threads: built on the thread that loads the signal chain, before the audio thread can
// reach it; no lock is taken.
#pragma once

#include <memory>

#include "dsp/memory/YAlignedArray.h"
#include "model/parameters/YPanSetting.h"
#include "model/parameters/YParameterKinds.h"
#include "plugin/core/YAudioPlugin.h"
#include "plugin/parameters/YPathParameter.h"

class YFXUtility : public YAudioPlugin {
 public:
  explicit YFXUtility(const YPluginCreateInfo& info);
  ~YFXUtility() override;

  // Builds a catalogue module: marked IsCatalogueModule. Throws what construction throws; nothing
  // is returned then.
  [[nodiscard]] static std::unique_ptr<YFXUtility> CreateModule(const YPluginCreateInfo& info);

  // ---- the members, in the order their parameters are listed ----
  YSwitchParameter basicPanel;
  YLevelParameter volume;
  YGainParameter inputGain;
  YFloatTextRangeParameter panorama;
  YGainParameter panLaw;
  YFloatTextRangeParameter panoramaLeft;
  YFloatTextRangeParameter panoramaRight;
  YLevelParameter volumeLeft;
  YLevelParameter volumeRight;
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
  YTimeParameter rmsLength;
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
  // The processing's work arrays, sized by its set-up.
  YAlignedArray<float> work_[5];
};
