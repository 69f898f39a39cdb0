#include "product/CustomPlugin.h"

#include <memory>

#include "plugin/core/YSettingsBlock.h"

CustomPlugin::CustomPlugin(const YPluginCreateInfo& info) : YQRS1Plugin(info) {
  CeilingParameter = nullptr;
  SetPluginName(YString("Corvane"), YString());
  // The block the core made belongs to no description; the product's starts clean.
  ReplaceSettingsBlock(std::make_unique<YSettingsBlock>());
  UpdateCompareSwitches();
}
