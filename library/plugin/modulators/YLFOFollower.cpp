#include "plugin/modulators/YLFOFollower.h"

YLFOFollower::YLFOFollower() = default;
YLFOFollower::~YLFOFollower() = default;

void YLFOFollower::CreateParameters(YAudioPlugin::YLFO& lfo, bool hasInputBus) {
  (void)lfo;
  (void)hasInputBus;
}
