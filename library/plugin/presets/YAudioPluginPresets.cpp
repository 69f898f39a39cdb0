// The plug-in's own part of its preset sections: the settings block it owns, the module look-up the
// preset groups use and the oversampling exponent the settings block holds.
#include <cstdint>
#include <memory>
#include <utility>

#include "core/system/YException.h"
#include "core/text/YFormat.h"
#include "plugin/core/YAudioPlugin.h"
#include "plugin/core/YSettingsBlock.h"

void YAudioPlugin::ReplaceSettingsBlock(std::unique_ptr<YSettingsBlock> block) {
  if (block == nullptr) block = std::make_unique<YSettingsBlock>();
  settingsBlock_ = std::move(block);
}

YAudioPlugin* YAudioPlugin::GetModuleById(const YString& id) {
  YFormat message("Module with id {0} has not been found.");
  message.AddString(id);
  throw YException::FromFormat(YString(), message);
}

void YAudioPlugin::ApplyOversampling(bool updateLatency) {
  const uint32_t shift = static_cast<uint32_t>(settingsBlock_->Oversampling.GetValue()) & 31u;
  SetOversamplingFactor(static_cast<int32_t>(1u << shift));
  if (updateLatency) UpdateLatency();
}
