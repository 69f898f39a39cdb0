#include "modules/dynamics/YFXSaturatorLimiter.h"

#include <initializer_list>

#include "plugin/modular/YModuleCatalogueIds.h"

namespace {

const char* const kSaturatorLimitingModes[] = {"Soft", "Hard", "Tube", "Tape"};
const char* const* const gSaturatorLimitingModes = kSaturatorLimitingModes;

}  // namespace

YFXSaturatorLimiter::YFXSaturatorLimiter(const YPluginCreateInfo& info)
    : YAudioPlugin(info),
      limitingMode(&gSaturatorLimitingModes, 4),
      shaper(std::make_unique<Shaper>()) {
  for (YGainParameter* gain : {&inputGain, &outputGain, &harmonicsGain, &companderOutputGain}) {
    gain->SetCentredRange(24.0);
  }
  moduleGraph.SetAlphaFactor(1.0f);
  const YString limiter = YString::FromStaticText(YModuleCatalogueIds::kLimiter);
  SetModuleName(YString::FromStaticText(YModuleCatalogueIds::kSaturator), YString::FromStaticText("Distortion"));
  SetPluginText(YPluginText::Name2, limiter);
  SetPluginText(YPluginText::Name3, limiter);
  HalfGainLegacy = info.creationId.FindNoCase(YString::FromStaticText(YModuleCatalogueIds::kSaturatorDrum)) >= 0;
  multiParameterCount = 0;
  blockConfiguration |= kBlockCaptureBits;
  Features.storeAuditionDifference = true;
  Features.createParameterLock = false;
  Features.captureInput = true;
}

YFXSaturatorLimiter::~YFXSaturatorLimiter() = default;

std::unique_ptr<YFXSaturatorLimiter> YFXSaturatorLimiter::CreateModule(const YPluginCreateInfo& info) {
  auto module = std::make_unique<YFXSaturatorLimiter>(info);
  module->IsCatalogueModule = true;
  return module;
}
