// YModuleCatalogueEntry: one kind of module a modular plug-in can place in a slot: the texts it is
// found and shown by, its bus counts, whether it hears MIDI, and the factory that makes one.
//
//   YModuleCatalogueEntry entry(YString("Utility"), YString(), YString(), YString("Utility"),
//                               &CreateUtility, 1, 1, false);
//   entry.Name;          // "Utility": an empty name takes the id
//   entry.DisplayName;   // "Utility": an empty display name takes the name
//
// The catalogue is filled once when its plug-in is built and only read afterwards, without a lock.
#pragma once

#include <cstdint>
#include <memory>

#include "core/text/YString.h"
#include "model/base/YPluginCreateInfo.h"

class YAudioPlugin;

// Makes a new module of one kind for the plug-in described by info; the caller owns it. Never
// returns null: a failure is an exception (allocation or the module's constructor).
using YCatalogueModuleFactory = std::unique_ptr<YAudioPlugin> (*)(const YPluginCreateInfo& info);

struct YModuleCatalogueEntry {
  YModuleCatalogueEntry(const YString& id, const YString& name, const YString& displayName, const YString& category,
                        YCatalogueModuleFactory factory, int32_t inputCount, int32_t outputCount, bool enableMIDIInput)
      : Id(id),
        Name(name.IsEmpty() ? id : name),
        DisplayName(displayName.IsEmpty() ? Name : displayName),
        Category(category),
        InputCount(inputCount),
        OutputCount(outputCount),
        EnableMIDIInput(enableMIDIInput),
        Factory(factory) {}

  // A new slot copies the id into its ModuleId.
  YString Id;
  // Stored under "Name" with a slot made from this entry.
  YString Name;
  // The base of a new slot's full name ("Display name 1").
  YString DisplayName;
  // "Dynamics", "EQ & filters", "Distortion", "Building blocks", "Modular" or "Utility".
  YString Category;
  // Module input buses: 2 (main and side chain), 1, 0 (none), negative (as many as the routing
  // connects).
  int32_t InputCount;
  // Module output buses; negative: the count is stored with the slot.
  int32_t OutputCount;
  bool EnableMIDIInput;
  YCatalogueModuleFactory Factory;
};
