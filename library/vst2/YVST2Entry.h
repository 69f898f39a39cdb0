// The VST2 entry: what the module's exported VSTPluginMain (and its aliases main and MAIN) does,
// kept apart from the export itself so tests and other modules can build an instance for any
// product identity.
//
//   vst2::Effect* effect = YVST2PluginMain(GetProductIdentity(), host);  // null: no instance
//
// Errors never leave these functions: a YException gives null (the product creation has shown its
// own message); anything else is reported as "SYSTEM EXCEPTION! VST Plugin main" and gives null.
#pragma once

#include <cstdint>

#include "plugin/core/YProductIdentity.h"
#include "vst2/VST2Interface.h"

class YAudioPluginVSTAdapter;

// Asks the host its VST version first: a host that answers 0 (or no callback) is not a VST2 host and
// gets null with nothing created. Otherwise YVST2DispatchCreateInstance with the identity's name, an
// empty vendor text and its unique id; the new instance's record, or null.
vst2::Effect* YVST2PluginMain(const YProductIdentity& identity, vst2::HostCallback host);

// Opens (or finds) the product's module by name, creates the product plug-in (CreateProductInstance),
// keeps it to two channels unless the configuration allows more, and wraps it in a new adapter.
extern "C" __attribute__((visibility("default"))) YAudioPluginVSTAdapter* YVST2DispatchCreateInstance(
    const char* productName, const char* vendor, int32_t uniqueId, vst2::HostCallback host);
