// YFXSaturatorLimiter: the catalogue's saturator-limiter module (category "Distortion"):
// waveshaping with input gain, threshold, even harmonics, a limiting shape, clipping and
// antialiasing, a harmonics generator for the 2nd to 5th harmonic and a compander. One class serves
// the saturator, the limiter and the drum variant, which the parameter creation tells apart by the
// creation id. Here: its members and their first values, construction and the catalogue factory;
// the shaper and the module graph are the holders the processing and the editor grow into.
//
//   YPluginCreateInfo info{owner, YString("Saturator"), YString()};
//   info.creationId = YString("SaturatorDrum");
//   auto module = YFXSaturatorLimiter::CreateModule(info);   // HalfGainLegacy set
//
// No MultiParameters, no parameter lock, one input bus ("In"); reports its gain, also while passed
// through. Threads: built on the thread that loads the signal chain, before the audio thread can
// reach it; no lock is taken.
#pragma once

#include <memory>

#include "dsp/memory/YAlignedArray.h"
#include "dsp/synthesis/YWaveshaper.h"
#include "model/dynamics/YDynamicsDetector.h"
#include "model/graph/YEnvelopeGraph.h"
#include "model/parameters/YParameterKinds.h"
#include "plugin/core/YAudioPlugin.h"
#include "plugin/core/YDisposable.h"

class YFXSaturatorLimiter : public YAudioPlugin {
 public:
  explicit YFXSaturatorLimiter(const YPluginCreateInfo& info);
  ~YFXSaturatorLimiter() override;

  // The catalogue entry: marked IsCatalogueModule. Throws what construction throws, returning nothing.
  [[nodiscard]] static std::unique_ptr<YFXSaturatorLimiter> CreateModule(const YPluginCreateInfo& info);

  // The shaping stage's state: the waveshaper (type 0, amount 0), a work buffer and per-channel
  // records, sized by the set-up.
  class Shaper : public YDisposable {
   public:
    YWaveshaper waveshaper;
    YAlignedArray<float> work;
    YAlignedArray<double> channels;
  };

  // ---- the members, in the order their parameters are listed ----
  YGainParameter inputGain;
  YGainParameter outputGain;  // "Ceiling" in the limiting variants
  YPercentParameter dryWet;
  YLevelParameter threshold;
  YPercentParameter evenHarmonics;
  YListParameter limitingMode;
  YBoolParameter clipping;
  YBoolParameter clippingAtTheEnd;
  YBoolParameter antialiasing;
  YSwitchParameter harmonicsPanel;
  YGainParameter harmonicsGain;
  YPercentParameter harmonics[4];  // 2nd to 5th
  YSwitchParameter companderPanel;
  YPercentParameter companderDryWet;
  YGainParameter companderOutputGain;
  YLevelParameter companderThreshold;
  YRatioParameter companderRatio;
  YTimeParameter companderAttack;
  YTimeParameter companderRelease;

  YEnvelopeShapeEditorGraph shapeEditorGraph{0xffffff, 0.5f};
  YDynamicsDetector detector;
  std::unique_ptr<Shaper> shaper;
  // The module's own graph of the transfer shape.
  YGraphObject moduleGraph;

  // Created under an id that contains the drum variant's (any letter case): the older half-gain
  // behaviour the drum presets were made with.
  bool HalfGainLegacy = false;

 private:
  // The processing's work arrays, sized by its set-up.
  YAlignedArray<float> work_[2];
};
