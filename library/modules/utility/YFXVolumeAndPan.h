// YFXVolumeAndPan: the catalogue's volume-and-panorama module (category "Filter"): volume, output
// gain, panorama, pan law, left and right gain and stereo widening. Here: its members and their
// first values, construction and the catalogue factory.
//
//   std::unique_ptr<YFXVolumeAndPan> module = YFXVolumeAndPan::CreateModule(info);
//
// One input bus ("In"); every other core setting as the core makes it. Threads: as YFXUtility.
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

  YLevelParameter volume;
  YGainParameter outputGain;
  YFloatTextRangeParameter panorama;
  YGainParameter panLaw;
  YGainParameter gainLeft;
  YGainParameter gainRight;
  YWideningParameter widening;
};
