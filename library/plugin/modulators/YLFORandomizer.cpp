/*
 * Sets up the random mode's parameters and keeps the frame count that stands in for a song
 * position. ProcessRandom asks AdvanceFreeRun for a position in blocks that have no usable
 * transport position and do not follow the LFO phase, then scales it by 2^Speed into a step index.
 * Count and position are a pair: each call checks that they still agree before it uses the count.
 */
#include "plugin/modulators/YLFORandomizer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr int64_t kMostFrames = std::numeric_limits<int64_t>::max();
// 2^63 as a double: the first frame count beyond int64_t.
constexpr double kFrameCountLimit = 9223372036854775808.0;

// The frame nearest to x, saturated at both ends; NaN is frame 0.
int64_t NearestFrame(double x) noexcept {
  // The negated test also catches NaN, and it keeps llround away from values that int64_t cannot
  // hold.
  if (!(std::fabs(x) < kFrameCountLimit)) return x > 0.0 ? kMostFrames : (x < 0.0 ? -kMostFrames : 0);
  return std::llround(x);
}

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
  // The value is an exponent: 0 gives one step a quarter note, 3 gives eight, -1 one every two.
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

double YLFORandomizer::AdvanceFreeRun(int32_t count, double sampleRate) noexcept {
  if (!(sampleRate >= 1.0 && std::isfinite(sampleRate))) return std::max(0.0, FreeRunPosition);
  const double framesPerPosition = sampleRate * 0.5;
  // Exact equality works because the position was stored by this same division. At 48000 Hz a
  // position of 1.5 written from outside moves the count to frame 36000.
  if (!(FreeRunPosition == static_cast<double>(FreeRunFrames) / framesPerPosition)) {
    FreeRunFrames = NearestFrame(FreeRunPosition * framesPerPosition);
  }
  const double position = std::max(0.0, static_cast<double>(FreeRunFrames) / framesPerPosition);
  const int64_t step = std::max(count, 0);
  // The room left is compared before adding, since signed overflow is undefined; step is never
  // negative, so the subtraction cannot overflow either.
  FreeRunFrames = FreeRunFrames > kMostFrames - step ? kMostFrames : FreeRunFrames + step;
  FreeRunPosition = static_cast<double>(FreeRunFrames) / framesPerPosition;
  return position;
}
