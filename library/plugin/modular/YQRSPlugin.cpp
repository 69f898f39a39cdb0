/*
 * Sets up the modular engine in two stages: the constructor fixes the bus count and default
 * control counts, then the CreateParameters and SetupChannels overrides do their own part before
 * handing over to the base class.
 */
#include "plugin/modular/YQRSPlugin.h"

#include <algorithm>

namespace {

std::unique_ptr<YAudioPlugin> MakeEngine(const YPluginCreateInfo& info, int32_t buses, bool lean) {
  auto engine = std::make_unique<YQRSPlugin>(info, buses);
  // Assigned once the constructor has returned, so code run during construction can't see the
  // caller's choice.
  engine->IsCatalogueModule = lean;
  return engine;
}

}  // namespace

YQRSPlugin::YQRSPlugin(const YPluginCreateInfo& info, int32_t busCount)
    : YModuleEnginePlugin(info, /*synthesisEntry=*/true, /*creative=*/false) {
  SetPluginName(YString("YQRS"), YString());
  BusCount = busCount;
  SetInputBusCount(2);
  multiParameterCount = kMultiParameterCount;
  SetModulatorCount(kModulatorCount);
  FXFlags |= kFXSlotMeters;
  SetMultiParametersSameRow(true);
}

YQRSPlugin::~YQRSPlugin() { SideChainName = YString(); }

std::unique_ptr<YAudioPlugin> YQRSPlugin::Create(const YPluginCreateInfo& info) { return MakeEngine(info, 6, true); }
std::unique_ptr<YAudioPlugin> YQRSPlugin::Create16(const YPluginCreateInfo& info) { return MakeEngine(info, 16, true); }
std::unique_ptr<YAudioPlugin> YQRSPlugin::Create32(const YPluginCreateInfo& info) { return MakeEngine(info, 32, true); }
std::unique_ptr<YAudioPlugin> YQRSPlugin::CreateExtended(const YPluginCreateInfo& info) {
  return MakeEngine(info, 6, false);
}

void YQRSPlugin::CreateParameters() {
  if (nested) {
    const YPluginCreateInfo& info = GetCreateInfo();
    SetModulatorCount(info.nestedModulatorCount);
    // A negative count becomes 0: -1 gives 0, while 8 stays 8. The modulator count above is passed
    // on unclamped.
    multiParameterCount = std::max(info.nestedMultiParameterCount, 0);
  }
  YModuleEnginePlugin::CreateParameters();
}

void YQRSPlugin::SetupChannels() {
  InputNames.Add(YString("Input"));
  // Added after "Input" so that list order follows bus order; with one input bus the side-chain
  // name is left out.
  if (GetInputBusCount() > 1) InputNames.Add(SideChainName);
  YModuleEnginePlugin::SetupChannels();
}
