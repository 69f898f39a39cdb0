#include "plugin/YAudioPlugin.h"

#include "model/controllers/YMIDIController.h"
#include "model/controllers/YNoteController.h"

YAudioPlugin::YAudioPlugin() noexcept = default;

YAudioPlugin::~YAudioPlugin() = default;
