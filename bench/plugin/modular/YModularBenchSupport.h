// Shared by the modular host's benchmarks: the base of their slot modules, a catalogue module with
// no MultiParameters, controllers or parameter lock, so a slot costs what its block does.
#pragma once

#include "plugin/core/YAudioPlugin.h"

namespace bench_plugin {

class LeanSlotModule : public YAudioPlugin {
 public:
  LeanSlotModule() {
    multiParameterCount = 0;
    SetControllerCount(0);
    Features.createParameterLock = false;
    IsCatalogueModule = true;
  }
};

}  // namespace bench_plugin
