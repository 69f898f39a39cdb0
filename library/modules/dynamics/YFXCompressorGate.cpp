#include "modules/dynamics/YFXCompressorGate.h"

#include <initializer_list>

#include "plugin/modular/YModuleCatalogueIds.h"

namespace {

const char* const kCompGateShapeModes[] = {"Processors", "Custom"};
const char* const* const gCompGateShapeModes = kCompGateShapeModes;
const char* const kCompGateReleaseModes[] = {"Manual", "Auto"};
const char* const* const gCompGateReleaseModes = kCompGateReleaseModes;

template <class Parameter>
void InitFrequencyRange(Parameter& parameter) {
  auto* setting = parameter.GetSetting();
  setting->SetRange(20.0, 20000.0);
  setting->SetSpecialText(YString::FromStaticText("Off"));
}

}  // namespace

YFXCompressorGate::YFXCompressorGate(const YPluginCreateInfo& info)
    : YAudioPlugin(info),
      shapeMode(&gCompGateShapeModes, 2),
      releaseMode(&gCompGateReleaseModes, 2) {
  for (YGainParameter* gain : {&inputGain, &outputGain, &temporaryGain, &sideChainGain, &gateSize}) {
    gain->SetCentredRange(24.0);
  }
  lookAhead.GetSetting()->SetSpecialText(YString::FromStaticText("Off"));
  InitFrequencyRange(sideChainHighPass);
  InitFrequencyRange(sideChainLowPass);
  for (Processor& processor : processors) {
    processor.range.GetSetting()->SetSpecialText(YString::FromStaticText("Off"));
  }
  SetModuleName(YString::FromStaticText(YModuleCatalogueIds::kCompressorGate), YString::FromStaticText("Dynamics"));
  SetInputBusCount(2);
  SetModulatorCount(kModulatorCount);
  SetLegacyModulatorCount(0);
  multiParameterCountOverride = kModuleMultiParameterCount;
  blockConfiguration |= kBlockCaptureBits;
  Features.storeAuditionDifference = true;
}

YFXCompressorGate::~YFXCompressorGate() = default;

std::unique_ptr<YFXCompressorGate> YFXCompressorGate::Create(const YPluginCreateInfo& info) {
  return std::make_unique<YFXCompressorGate>(info);
}

std::unique_ptr<YFXCompressorGate> YFXCompressorGate::CreateModule(const YPluginCreateInfo& info) {
  auto module = std::make_unique<YFXCompressorGate>(info);
  module->IsCatalogueModule = true;
  return module;
}
