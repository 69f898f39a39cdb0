#include "plugin/modulators/YLFOEnvelope.h"

YLFOEnvelope::YLFOEnvelope() = default;
YLFOEnvelope::~YLFOEnvelope() = default;

void YLFOEnvelope::CreateParameters(YAudioPlugin::YLFO& lfo, bool hasInputBus) {
  (void)lfo;
  (void)hasInputBus;
}
