/*
 * Builds creative engines through three static factories that differ in bus count and share one
 * helper. The constructor passes the creative flag to the base, whose catalogue then points back
 * at these factories, so creative engines can nest to further levels, each made when its factory
 * is called.
 */
#include "plugin/modular/YQRSCreativePlugin.h"

namespace {

std::unique_ptr<YAudioPlugin> MakeCreativeEngine(const YPluginCreateInfo& info, int32_t buses) {
  return MakeCatalogueModule<YQRSCreativePlugin>(info, buses, /*withSideChain=*/true);
}

}  // namespace

YQRSCreativePlugin::YQRSCreativePlugin(const YPluginCreateInfo& info, int32_t busCount, bool withSideChain)
    : YModuleEnginePlugin(info, /*synthesisEntry=*/true, /*creative=*/true) {
  SetPluginName(YString("YQRS"), YString());
  BusCount = busCount;
  SettingsTypeName = YString("YQRSCreative");
  FXFlags |= kFXSlotMeters;
  InputNames.Add(YString("Input"));
  SetInputBusCount(1);
  // The side chain is added second, which keeps "Input" first in both forms. The two buses match
  // the input count of 2 in the modular catalogue rows.
  if (withSideChain) {
    InputNames.Add(YString("Side-chain"));
    SetInputBusCount(2);
  }
}

std::unique_ptr<YAudioPlugin> YQRSCreativePlugin::Create(const YPluginCreateInfo& info) {
  return MakeCreativeEngine(info, 6);
}
std::unique_ptr<YAudioPlugin> YQRSCreativePlugin::Create16(const YPluginCreateInfo& info) {
  return MakeCreativeEngine(info, 16);
}
std::unique_ptr<YAudioPlugin> YQRSCreativePlugin::Create32(const YPluginCreateInfo& info) {
  return MakeCreativeEngine(info, 32);
}
