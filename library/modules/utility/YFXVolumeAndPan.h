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
#include "plugin/core/YAudioPlugin.h"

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

  // An amplitude whose square is the gain (shown as the dB of that square).
  YLevelGainParameter volume;
  YGainParameter outputGain;
  YFloatTextRangeParameter panorama;
  YGainParameter panLaw;
  YGainParameter gainLeft;
  YGainParameter gainRight;
  YWideningParameter widening;
};
