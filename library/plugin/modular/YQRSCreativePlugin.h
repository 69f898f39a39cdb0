// YQRSCreativePlugin: the creative module engine: a modular network whose own 6-, 16- and 32-bus
// modular entries make creative engines again (the creative flag of the engine), with one input
// bus "Input", or with the side chain two: "Input" and "Side-chain". The catalogue's creative rows
// make the side-chain form, lean.
//
//   std::unique_ptr<YAudioPlugin> nested = YQRSCreativePlugin::Create16(info);   // 16 buses, lean
//
// It overrides nothing of YModuleEnginePlugin. Threads: as the modular layer.
#pragma once

#include <memory>

#include "plugin/modular/YModuleEnginePlugin.h"

class YQRSCreativePlugin : public YModuleEnginePlugin {
 public:
  // The engine named "YQRS", settings type "YQRSCreative", busCount internal buses, slot meters on;
  // withSideChain adds the second input bus.
  YQRSCreativePlugin(const YPluginCreateInfo& info, int32_t busCount, bool withSideChain = false);

  // The creative catalogue rows: 6, 16 or 32 buses, with the side chain, lean. Each throws what
  // construction throws, returning nothing and leaving nothing allocated.
  [[nodiscard]] static std::unique_ptr<YAudioPlugin> Create(const YPluginCreateInfo& info);
  [[nodiscard]] static std::unique_ptr<YAudioPlugin> Create16(const YPluginCreateInfo& info);
  [[nodiscard]] static std::unique_ptr<YAudioPlugin> Create32(const YPluginCreateInfo& info);
};
