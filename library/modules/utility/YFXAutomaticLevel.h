// YFXAutomaticLevel: the catalogue's automatic level (category "Tools"): one output gain, Output,
// that the analysis lowers by itself so that peaks never pass the requested level.
//
//   std::unique_ptr<YFXAutomaticLevel> level = YFXAutomaticLevel::Create(info);
//   level->Initialize();
//   ... level->ProcessBasicPlugin(inputs, outputs, n);
//
// While Enable analysis is on, a block whose peak times the gain would pass Requested level drops
// Output at once to the gain that maps the peak onto it (written back, so the learned level is saved
// with the settings); the analysis never raises the gain. Reset raises Output to 48 dB and turns the
// analysis on, so that a loud passage played next sets the level.
//
// Threads: blocks run on the audio thread under the core's locks, allocate nothing and write Output
// there; its edited notice never waits for the global lock (a taken lock leaves it to the next
// block). Reset's listener runs on the thread that pressed it and takes the processing lock, then
// the plug-in lock, so its two writes never fall inside a block.
#pragma once

#include <memory>

#include "model/parameters/YModulatorParameter.h"
#include "model/parameters/YParameterKinds.h"
#include "plugin/core/YAudioPlugin.h"

// A linear amplitude shown and typed in dB, ramped linearly in the amplitude.
using YAmplitudeParameter = YLinearGainRampParameter;

class YFXAutomaticLevel : public YAudioPlugin {
 public:
  static constexpr double kMinimumGainDb = -48.0;
  static constexpr double kMaximumGainDb = 48.0;

  explicit YFXAutomaticLevel(const YPluginCreateInfo& info);
  ~YFXAutomaticLevel() override;

  // The catalogue factory: marked IsCatalogueModule.
  [[nodiscard]] static std::unique_ptr<YFXAutomaticLevel> Create(const YPluginCreateInfo& info);
  [[nodiscard]] static std::unique_ptr<YFXAutomaticLevel> CreateModule(const YPluginCreateInfo& info) {
    return Create(info);
  }

  void CreateParameters() override;
  void ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t sampleCount) override;
  int32_t GetPluginTail() const override { return 0; }

  YGainParameter output;
  YAmplitudeParameter requestedLevel;
  YBoolParameter enableAnalysis;
  YBoolParameter reset;
  YBoolParameter silenceDuringAnalysis;

 private:
  // A rising edge of Reset: analysis on and Output at its top, under the processing locks.
  void OnReset(const YParameterEventArgs& args);
  bool lastReset_ = false;
  // Output's edited notice found the global lock taken: the next block posts it.
  bool outputPostLeft_ = false;
};
