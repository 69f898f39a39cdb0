#include "plugin/YAudioPlugin.h"

YAudioPlugin::YAudioPlugin() noexcept = default;

YAudioPlugin::~YAudioPlugin() = default;
