#include "plugin/modular/YModuleEnginePlugin.h"

#include "plugin/modular/YModuleFactoryRegistry.h"

YModuleEnginePlugin::YModuleEnginePlugin(const YPluginCreateInfo& info) : YAudioPluginModular(info) {
  for (const YModuleTextPair& pair : kModuleAliasPairs) {
    AliasMap.Insert(YString::FromStaticText(pair.from), YString::FromStaticText(pair.to));
  }
  for (const YModuleTextPair& pair : kModuleImportPairs) {
    ImportNameMap.Insert(YString::FromStaticText(pair.from), YString::FromStaticText(pair.to));
  }
  Catalogue.reserve(kModuleCatalogueRows.size());
  for (const YModuleCatalogueRow& row : kModuleCatalogueRows) {
    Catalogue.push_back(std::make_unique<YModuleCatalogueEntry>(
        YString::FromStaticText(row.id), YString::FromStaticText(row.name), YString::FromStaticText(row.displayName),
        YString::FromStaticText(row.category), YModuleFactoryRegistry::Get(row.kind), row.inputCount, row.outputCount,
        row.enableMIDIInput));
  }
}

YModuleEnginePlugin::~YModuleEnginePlugin() = default;
