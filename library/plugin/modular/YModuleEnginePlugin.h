// YModuleEnginePlugin: the modular layer with its module catalogue filled: the 20 entries in
// registration order (YModuleCatalogue.h), each with the factory the registry holds for its row,
// and the alias and import maps older settings are read through. Every engine holds its own
// catalogue, a nested one too.
//
//   YModuleEnginePlugin engine(info);
//   const YModuleCatalogueEntry* entry = engine.FindCatalogueEntryWithAliases(YString("DynamicEQ2"));
//   engine.CreateModuleAt(0, 0, *entry, false);   // "Dynamic EQ 1"
//
// Threads: the catalogue and both maps are filled by the constructor and never change afterwards,
// so look-ups read them without a lock. A factory is read from the registry once, here: a module
// registered after an engine was built reaches the engines built after it.
//
// The creative flag gives this engine's 6-, 16- and 32-bus modular entries the creative engine's
// factories (YQRSCreativePlugin, with a side chain); the registry and the extended entry keep the
// plain engine's. The synthesis-entry flag is only kept: no synthesis module exists yet, so both
// flags on add no entry.
#pragma once

#include "plugin/modular/YAudioPluginModular.h"
#include "plugin/modular/YModuleCatalogue.h"

class YModuleEnginePlugin : public YAudioPluginModular {
 public:
  // The modular layer, then the 9 alias pairs and the 2 import pairs, then the 20 entries.
  explicit YModuleEnginePlugin(const YPluginCreateInfo& info, bool synthesisEntry = false, bool creative = false);
  // The slots go first (the modular layer's destructor), then the maps and the entries they were
  // made from.
  ~YModuleEnginePlugin() override;

  // The entry of kind in this engine's catalogue.
  const YModuleCatalogueEntry& GetCatalogueEntry(YModuleKind kind) const noexcept {
    return *Catalogue[static_cast<size_t>(kind)];
  }

  // The flags the engine was built with.
  bool HasSynthesisEntry() const noexcept { return synthesisEntry_; }
  bool IsCreative() const noexcept { return creative_; }

  // The identifier the product's engine is known by ("YQRS1"), and the type name its settings are
  // filed under ("YQRSCreative"); empty for the other engines.
  YString ModuleIdentifierName;
  YString SettingsTypeName;

 private:
  bool synthesisEntry_;
  bool creative_;
};
