// YQRSPlugin: the product's module engine: a modular network of BusCount internal buses with a
// main input and a side chain, slot meters on, 32 MultiParameters and 4 modulators of its own. The
// catalogue's four modular entries make one of these, so a network can hold a network; the
// product's own plug-in class derives from it.
//
//   std::unique_ptr<YAudioPlugin> nested = YQRSPlugin::Create16(info);   // 16 buses, lean
//
// A nested engine (attached to a parent) takes its modulator and MultiParameter counts from its
// creation info instead (a lean one makes neither). Its MultiParameters share one editor row by
// default. Threads: as the modular layer.
#pragma once

#include <memory>

#include "plugin/modular/YModuleEnginePlugin.h"

class YQRSPlugin : public YModuleEnginePlugin {
 public:
  // The engine named "YQRS" with busCount internal buses (checked when the parameters are made),
  // its catalogue with the plain modular factories.
  YQRSPlugin(const YPluginCreateInfo& info, int32_t busCount);
  // Releases SideChainName, then the engine.
  ~YQRSPlugin() override;

  // The catalogue's factories: 6, 16 or 32 buses and lean (no MultiParameters or modulators of
  // their own: the slot controls them), or 6 buses with both (extended). Each throws what
  // construction throws, returning nothing and leaving nothing allocated.
  [[nodiscard]] static std::unique_ptr<YAudioPlugin> Create(const YPluginCreateInfo& info);
  [[nodiscard]] static std::unique_ptr<YAudioPlugin> Create16(const YPluginCreateInfo& info);
  [[nodiscard]] static std::unique_ptr<YAudioPlugin> Create32(const YPluginCreateInfo& info);
  [[nodiscard]] static std::unique_ptr<YAudioPlugin> CreateExtended(const YPluginCreateInfo& info);

  // A nested engine first takes the creation info's modulator and MultiParameter counts; then the
  // modular layer's creation.
  void CreateParameters() override;
  // "Input" into InputNames, then SideChainName with more than one input bus; then the core's.
  void SetupChannels() override;

  // The name of the second input bus.
  YString SideChainName{"Sidechain"};

  static constexpr int32_t kMultiParameterCount = 32;
  static constexpr int32_t kModulatorCount = 4;
};
