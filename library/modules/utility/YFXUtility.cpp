#include "modules/utility/YFXUtility.h"

#include "model/parameters/YSignedValueSetting.h"
#include "plugin/modular/YModuleCatalogueIds.h"

namespace {

const char* const kAttenuationNames[] = {"6 dB/oct", "12 dB/oct", "18 dB/oct", "24 dB/oct"};
const char* const* const gAttenuationNames = kAttenuationNames;
const char* const kBaseNames[] = {"e", "2", "10"};
const char* const* const gBaseNames = kBaseNames;
const char* const kCoderModeNames[] = {"Encode", "Decode"};
const char* const* const gCoderModeNames = kCoderModeNames;

template <typename T, int N>
constexpr int32_t CountOf(const T (&)[N]) noexcept {
  return N;
}

// A volume of 0 ... 1 at full level.
void InitVolume(YLevelParameter& volume) {
  YValueSetting* setting = volume.GetSetting();
  setting->SetValue(1.0);
  setting->SetDefault(1.0);
}

}  // namespace

YFXUtility::YFXUtility(const YPluginCreateInfo& info)
    : YAudioPlugin(info),
      dcBlockerAttenuation(&gAttenuationNames, CountOf(kAttenuationNames)),
      mathBase(&gBaseNames, CountOf(kBaseNames)),
      coderMode(&gCoderModeNames, CountOf(kCoderModeNames)) {
  InitVolume(volume);
  inputGain.SetCentredRange(24.0);
  panLaw.SetCentredRange(24.0);
  InitVolume(volumeLeft);
  InitVolume(volumeRight);
  InitUnitRange(*mathAdd.GetSetting());
  SetModuleName(YString::FromStaticText(YModuleCatalogueIds::kUtility), YString::FromStaticText("Tools"));
  multiParameterCount = 0;
  Features.offerOversampling = false;
  Features.createParameterLock = false;
}

YFXUtility::~YFXUtility() = default;

std::unique_ptr<YFXUtility> YFXUtility::CreateModule(const YPluginCreateInfo& info) {
  auto module = std::make_unique<YFXUtility>(info);
  module->IsCatalogueModule = true;
  return module;
}
