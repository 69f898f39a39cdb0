// YModuleCatalogueHost: the effect-chain layer with a module catalogue: the entries a slot can be
// made from, and the two maps older settings are read through (former ids to current ones, and the
// names of stand-alone plug-ins whose settings a module takes). The module-engine plug-in fills
// them in its constructor; here they start empty.
//
//   const YModuleCatalogueEntry* entry = host.FindCatalogueEntryWithAliases(YString("OldEQ"));
//   if (entry == nullptr) { /* the loader reports "Module not found: " */ }
//
// Filled once while the plug-in is built and only read afterwards: look-ups take no lock.
#pragma once

#include <memory>
#include <vector>

#include "core/containers/YStringMap.h"
#include "plugin/modular/YAudioPluginWithFX.h"
#include "plugin/modular/YModuleCatalogueEntry.h"

class YModuleCatalogueHost : public YAudioPluginWithFX {
 public:
  YModuleCatalogueHost() = default;
  explicit YModuleCatalogueHost(const YPluginCreateInfo& info) : YAudioPluginWithFX(info) {}

  // The entries in registration order.
  std::vector<std::unique_ptr<YModuleCatalogueEntry>> Catalogue;
  // A former catalogue id to the id (or display name) that replaced it.
  YStringMap<YString> AliasMap;
  // A stand-alone plug-in's name to the id of the module that takes its settings.
  YStringMap<YString> ImportNameMap;

  // The first entry whose Name equals text; else the first whose Id or DisplayName does; else null.
  // Case and accents are ignored.
  const YModuleCatalogueEntry* FindCatalogueEntry(const YString& text) const noexcept;
  // FindCatalogueEntry, then the alias chain from text: at most as many steps as there are entries,
  // each a look-up of the current text in AliasMap; no alias, or one that leads back to text (case
  // ignored), ends with null; the first alias an entry answers to gives that entry.
  const YModuleCatalogueEntry* FindCatalogueEntryWithAliases(const YString& text) const noexcept;

  // The modules a host runs for a modulation context, in processing order (none here), and whether
  // module index takes part for a context's note (not here).
  virtual int32_t GetModuleCount() const { return 0; }
  virtual YAudioPluginWithFX::FXSlot* GetModule(int32_t index) const {
    (void)index;
    return nullptr;
  }
  virtual bool AcceptsNote(int32_t index, const YModulationNote& note, YModulationContext& context) {
    (void)index;
    (void)note;
    (void)context;
    return false;
  }
};
