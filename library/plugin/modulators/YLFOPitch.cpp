#include "plugin/modulators/YLFOPitch.h"

YLFOPitch::YLFOPitch() = default;
YLFOPitch::~YLFOPitch() = default;

void YLFOPitch::CreateParameters(YAudioPlugin::YLFO& lfo, bool hasInputBus) {
  (void)lfo;
  (void)hasInputBus;
}
