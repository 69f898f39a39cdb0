// YFXVolumeAndPan: the catalogue's volume-and-panorama module (category "Filter"): volume, output
// gain, panorama, pan law, left and right gain and stereo widening.
//
//   std::unique_ptr<YFXVolumeAndPan> module = YFXVolumeAndPan::CreateModule(info);
//   module->Initialize();
//   ... module->ProcessBasicPlugin(inputs, outputs, n);   // through the core's block road
//
// One block runs gain, volume and left gain over every channel, then, for a pair, right gain,
// panorama with its law and the power-normalized widening, all in place on the outputs. A value
// that moved since the previous block is ramped across the block, a neutral one costs at most a
// copy. No parameter asks for a processing update: each block reads them all.
//
// One input bus ("In"); every other core setting as the core makes it. Threads: built on the thread
// that loads the signal chain; blocks run on the audio thread under the core's locks and allocate
// nothing.
#pragma once

#include <memory>

#include "model/parameters/YPanSetting.h"
#include "model/parameters/YParameterKinds.h"
#include "model/parameters/YWideningParameter.h"
#include "model/parameters/YProcessContext.h"
#include "plugin/core/YAudioPlugin.h"
#include "plugin/core/YModulationContext.h"

class YFXVolumeAndPan : public YAudioPlugin {
 public:
  explicit YFXVolumeAndPan(const YPluginCreateInfo& info);
  ~YFXVolumeAndPan() override;

  // Builds a catalogue module: marked IsCatalogueModule. Throws what construction throws; nothing
  // is returned then.
  [[nodiscard]] static std::unique_ptr<YFXVolumeAndPan> CreateModule(const YPluginCreateInfo& info);

  // ---- YAudioPlugin ----
  void CreateParameters() override;
  void ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t sampleCount) override;
  // No tail: the module keeps no signal.
  int32_t GetPluginTail() const override { return 0; }

  // ---- modulation contexts (plugin/core/YModulationContext.h) ----
  // A voice's context: the modulation state its parameters render with.
  class VoiceContext : public YModulationContext {
   public:
    explicit VoiceContext(YAudioPlugin* module) : YModulationContext(module) {}
    YProcessContext Process;
  };
  int32_t CreateModulationContext(void* memory) override;
  // The voice path: gain, volume, panorama with its law, left and right gain and the widening with
  // its level correction, each at the voice's value for the whole block (no ramps, nothing the
  // ordinary path's ramps keep is touched, so voices may run side by side), in place on the outputs
  // (inputs null: the outputs are the input). Returns 0.
  int32_t ProcessModulatedBlock(const YModulationNote& note, YModulationContext& context, float* const* inputs,
                                float* const* outputs, int32_t frames, bool ownBuffers) override;

 private:
  // For a context that is not one of ours (never written while no parameter is modulated).
  YProcessContext plainContext_;

 public:

  // An amplitude whose square is the gain (shown as the dB of that square).
  YLevelGainParameter volume;
  YGainParameter outputGain;
  YFloatTextRangeParameter panorama;
  YGainParameter panLaw;
  YGainParameter gainLeft;
  YGainParameter gainRight;
  YWideningParameter widening;
};
