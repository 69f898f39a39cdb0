// The exported VST3 entries of a plug-in module. Compiled into each module target itself (never into
// the static adapter library), so the linker keeps them.
#include "plugin/core/YProductIdentity.h"
#include "vst3/VST3Interface.h"
#include "vst3/YVST3Entry.h"

#define Y_VST3_EXPORT extern "C" __attribute__((visibility("default")))

Y_VST3_EXPORT vst3::IPluginFactory* GetPluginFactory() { return YVST3GetPluginFactory(GetProductIdentity()); }

Y_VST3_EXPORT bool ModuleEntry(void* dlopenHandle) {
  (void)dlopenHandle;
  return YVST3ModuleEntered();
}

Y_VST3_EXPORT bool ModuleExit() { return YVST3ModuleExited(); }

// The Windows names, exported for hosts that look for them; both are one routine that does nothing.
Y_VST3_EXPORT bool InitDll() { return true; }

asm(".globl ExitDll\n"
    ".type ExitDll, @function\n"
    ".set ExitDll, InitDll\n");
