#include "plugin/modulators/YLFORandomizer.h"

YLFORandomizer::YLFORandomizer() = default;
YLFORandomizer::~YLFORandomizer() = default;

void YLFORandomizer::CreateParameters(YAudioPlugin::YLFO& lfo, bool hasInputBus) {
  (void)lfo;
  (void)hasInputBus;
}
