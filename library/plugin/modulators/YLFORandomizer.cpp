#include "plugin/modulators/YLFORandomizer.h"

namespace {

constexpr const char* kHelpRandomizerLFOModulation =
    "<name>LFO modulation</name> defines the amount of LFO modulation applied in addition to the random generator. "
    "With 0% the modulator uses only the randomizer; with 100% the modulator does the same job as if the modulator "
    "were in <value>Normal</value> mode. To set the LFO parameters switch to normal mode temporarily.";
constexpr const char* kHelpRandomizerSpeed =
    "<name>Speed</name> defines the speed of the random changes proportional to the current tempo. 0% means that "
    "the speed is the same as your song's tempo.";
constexpr const char* kHelpSmoothness =
    "<name>Smoothness</name> defines the amount of smoothing of the randomizer curve in order to minimize abrupt "
    "edges.";

}  // namespace

YLFORandomizer::YLFORandomizer() = default;
YLFORandomizer::~YLFORandomizer() = default;

void YLFORandomizer::CreateParameters(YAudioPlugin::YLFO& lfo, bool hasInputBus) {
  (void)lfo;
  (void)hasInputBus;
  DefineModeRange(LFOModulation, "LFO modulation", ModeHelp(kHelpRandomizerLFOModulation), 0.0, 1.0, 0.0);
  DefineModeRange(Speed, "Speed", ModeHelp(kHelpRandomizerSpeed), -10.0, 10.0, 0.0, kModeNoNote, nullptr, 0.5);
  DefineModeRange(Smoothness, "Smoothness", ModeHelp(kHelpSmoothness), 0.0, 1.0, 1.0);
  DefinePhaseParameters(PhaseShift, IntervalSize);

  RandomMode = static_cast<int32_t>(YLFORandomMode::Smooth);
  EachTargetDifferent = false;
  SyncToLFO = false;
  Project = false;
  TrueRandom = false;
  RandomSeeds.Index = 0;
}
