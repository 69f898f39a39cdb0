#include "plugin/modulators/YLFO.h"

YAudioPlugin::YLFO::YLFO(YAudioPlugin& owner) : owner_(owner) {}
YAudioPlugin::YLFO::~YLFO() = default;
