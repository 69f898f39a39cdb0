// YQRS1Plugin: the product's six-bus module engine as the host sees it: module identifier "YQRS1",
// 100 MultiParameters (128 for an instance the host loads), 16 modulators and 128 MIDI
// controllers; only MultiParameters stay automatable, every MultiParameter index leads its value's
// registration, and the engine store writes "Sinc" and leaves "SynchronizePhase" out.
//
//   YQRS1Plugin engine(info);
//   engine.ModuleIdentifierName;   // "YQRS1"
//
// It overrides nothing of YQRSPlugin: everything here is configuration. Threads: as the modular layer.
#pragma once

#include "plugin/modular/YQRSPlugin.h"

class YQRS1Plugin : public YQRSPlugin {
 public:
  explicit YQRS1Plugin(const YPluginCreateInfo& info);

  static constexpr int32_t kBusCount = 6;
  static constexpr int32_t kMultiParameterCount = 100;
  static constexpr int32_t kHostMultiParameterCount = 128;
  static constexpr int32_t kModulatorCount = 16;
  static constexpr int32_t kControllerCount = 128;
};
