/*
 * Fills a new engine's two text maps and its catalogue from the constant tables. Each entry
 * receives a factory pointer chosen by kind and by the creative flag; no module is made here, so
 * an engine can list its own type without endless construction.
 */
#include "plugin/modular/YModuleEnginePlugin.h"

#include "plugin/modular/YModuleFactoryRegistry.h"
#include "plugin/modular/YQRSCreativePlugin.h"

namespace {

// The factory a row gets in an engine: the creative engine's for the three nesting rows of a
// creative engine, the registry's otherwise.
YCatalogueModuleFactory EngineRowFactory(YModuleKind kind, bool creative) noexcept {
  if (creative) {
    switch (kind) {
      case YModuleKind::Modular6:
        return &YQRSCreativePlugin::Create;
      case YModuleKind::Modular16:
        return &YQRSCreativePlugin::Create16;
      case YModuleKind::Modular32:
        return &YQRSCreativePlugin::Create32;
      default:
        break;
    }
  }
  // Also serves the extended modular row of a creative engine. An unregistered kind yields the
  // throwing factory rather than null.
  return YModuleFactoryRegistry::Get(kind);
}

}  // namespace

YModuleEnginePlugin::YModuleEnginePlugin(const YPluginCreateInfo& info, bool synthesisEntry, bool creative)
    : YAudioPluginModular(info), synthesisEntry_(synthesisEntry), creative_(creative) {
  for (const YModuleTextPair& pair : kModuleAliasPairs) {
    AliasMap.Insert(YString::FromStaticText(pair.from), YString::FromStaticText(pair.to));
  }
  for (const YModuleTextPair& pair : kModuleImportPairs) {
    ImportNameMap.Insert(YString::FromStaticText(pair.from), YString::FromStaticText(pair.to));
  }
  Catalogue.reserve(kModuleCatalogueRows.size());
  // Entries must be added in enum order, because GetCatalogueEntry uses the kind as an index into
  // Catalogue.
  for (const YModuleCatalogueRow& row : kModuleCatalogueRows) {
    // The entry's constructor fills empty texts: the "VolPan" row has no name, so Name becomes
    // "VolPan" while DisplayName stays "Volume & Pan".
    Catalogue.push_back(std::make_unique<YModuleCatalogueEntry>(
        YString::FromStaticText(row.id), YString::FromStaticText(row.name), YString::FromStaticText(row.displayName),
        YString::FromStaticText(row.category), EngineRowFactory(row.kind, creative), row.inputCount, row.outputCount,
        row.enableMIDIInput));
  }
}

YModuleEnginePlugin::~YModuleEnginePlugin() = default;
