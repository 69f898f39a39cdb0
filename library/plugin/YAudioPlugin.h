// YAudioPlugin: the plug-in itself, above the model and GUI layers. It grows the model layer's
// YAudioPluginBase (host parameter table, components, MultiParameters) by what needs the layers
// above the model: stores of the plug-in's state, presets, the editor and the host adapters'
// interface.
//
//   YAudioPlugin plugin;
//   plugin.AddMultiParameter();
//
// Threads: as YAudioPluginBase; what each later member adds is said where it is declared.
#pragma once

#include "model/YAudioPluginBase.h"

class YAudioPlugin : public YAudioPluginBase {
 public:
  YAudioPlugin() noexcept;
  ~YAudioPlugin() override;
};
