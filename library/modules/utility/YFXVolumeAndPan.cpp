#include "modules/utility/YFXVolumeAndPan.h"

#include "plugin/modular/YModuleCatalogueIds.h"

namespace {

void InitPanGain(YGainParameter& gain) {
  YValueSetting* setting = gain.GetSetting();
  setting->SetRange(-24.0, 24.0);
  setting->SetValue(0.0);
  setting->SetDefault(0.0);
  setting->SetReferenceFraction(0.5);
}

}  // namespace

YFXVolumeAndPan::YFXVolumeAndPan(const YPluginCreateInfo& info) : YAudioPlugin(info) {
  volume.GetSetting()->SetValue(1.0);
  volume.GetSetting()->SetDefault(1.0);
  for (YGainParameter* gain : {&outputGain, &panLaw, &gainLeft, &gainRight}) InitPanGain(*gain);
  SetModuleName(YString::FromStaticText(YModuleCatalogueIds::kVolumeAndPan), YString::FromStaticText("Filter"));
}

YFXVolumeAndPan::~YFXVolumeAndPan() = default;

std::unique_ptr<YFXVolumeAndPan> YFXVolumeAndPan::CreateModule(const YPluginCreateInfo& info) {
  auto module = std::make_unique<YFXVolumeAndPan>(info);
  module->IsCatalogueModule = true;
  return module;
}
