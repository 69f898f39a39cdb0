#include "modules/utility/YFXVolumeAndPan.h"

#include "plugin/modular/YModuleCatalogueIds.h"

YFXVolumeAndPan::YFXVolumeAndPan(const YPluginCreateInfo& info) : YAudioPlugin(info) {
  volume.GetSetting()->SetValue(1.0);
  volume.GetSetting()->SetDefault(1.0);
  for (YGainParameter* gain : {&outputGain, &panLaw, &gainLeft, &gainRight}) gain->SetCentredRange(24.0);
  SetModuleName(YString::FromStaticText(YModuleCatalogueIds::kVolumeAndPan), YString::FromStaticText("Filter"));
}

YFXVolumeAndPan::~YFXVolumeAndPan() = default;

std::unique_ptr<YFXVolumeAndPan> YFXVolumeAndPan::CreateModule(const YPluginCreateInfo& info) {
  auto module = std::make_unique<YFXVolumeAndPan>(info);
  module->IsCatalogueModule = true;
  return module;
}
