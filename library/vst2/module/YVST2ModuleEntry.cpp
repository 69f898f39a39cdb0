// The exported VST2 entry of a plug-in module. Compiled into each module target itself (never into
// the static adapter library), so the linker keeps it and no program that links the adapters gets
// a second definition of main.
#include "plugin/core/YProductIdentity.h"
#include "vst2/VST2Interface.h"
#include "vst2/YVST2Entry.h"

extern "C" __attribute__((visibility("default"))) vst2::Effect* VSTPluginMain(vst2::HostCallback host) {
  return YVST2PluginMain(GetProductIdentity(), host);
}

// Older hosts look for "main" (and some for "MAIN"). C++ cannot define a function named main in a
// library, so both are extra global labels on the same code.
asm(".globl main\n"
    ".type main, @function\n"
    ".set main, VSTPluginMain\n"
    ".globl MAIN\n"
    ".type MAIN, @function\n"
    ".set MAIN, VSTPluginMain\n");
