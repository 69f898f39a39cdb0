/*
 * Sets up the parameters of the modulator mode that is driven by the input level. The constructor
 * gives them a provisional state and ties two graph marks to the level settings. CreateParameters
 * later replaces ranges, defaults and values through DefineModeRange and adds the names and help
 * texts. The marks stay tied across that step because they point at the stored level values, not
 * at copies. No audio is processed here.
 */
#include "plugin/modulators/YLFOFollower.h"

#include <numbers>

namespace {

constexpr const char* kHelpFollowerLFOModulation =
    "<name>LFO modulation</name> defines the amount of LFO modulation to be applied in addition to the follower. "
    "With 0% the modulator uses only the follower; with 100% the modulator does the same job as if the modulator "
    "were in <value>Normal</value> mode. To set the LFO parameters switch to normal mode temporarily.";
constexpr const char* kHelpLevelMin =
    "<name>Level min</name> defines the minimum input level that is transformed into a modulator value of 0%. "
    "For example if you set the minimum / maximum levels to -50dB ... -20dB, then an input level of -50dB or lower "
    "results in a value of 0% and an input level at -20dB or above results in 100%.";
constexpr const char* kHelpLevelMax =
    "<name>Level max</name> defines the maximum input level that is transformed into a modulator value of 100%. "
    "For example if you set the minimum / maximum levels to -50dB ... -20dB, then an input level of -50dB or lower "
    "results in a value of 0% and an input level at -20dB or above results in 100%.";
constexpr const char* kHelpDelay =
    "<name>Delay</name> defines how much the follower output should be delayed. It is a powerful way to keep "
    "attacks intact for example.";
constexpr const char* kHelpFollowerThreshold =
    "<name>Maximize</name> enables threshold-based maximization. Normally the input signal is used to drive the "
    "level follower. In this mode however each input sample is treated as 0 or 1, depending on whether it is below "
    "or above the threshold. As a result you can get very fast and sharp transitions.";
constexpr const char* kHelpFollowerBandPassMin =
    "<name>Minimum</name> defines the high-pass filter cut-off frequency. The band-pass is disabled if both the "
    "minimum and maximum frequencies are set to their limits, thus from 20Hz to 20kHz.";
constexpr const char* kHelpFollowerBandPassMax =
    "<name>Maximum</name> defines the low-pass filter cut-off frequency. The band-pass is disabled if both the "
    "minimum and maximum frequencies are set to their limits, thus from 20Hz to 20kHz.";

// The lower mark takes the option byte 1, the upper one 255 (how the graph editor lets them move).
constexpr uint8_t kLowerMarkOptions = 1;
constexpr uint8_t kUpperMarkOptions = 255;

// Writes only the range, so default and value stay as the setting's own constructor left them. The
// span is provisional: CreateParameters replaces it with -120 ... 0 dB.
void InitLevel(YGainParameter& level) { level.GetSetting()->SetRange(-24.0, 24.0); }

}  // namespace

YLFOFollower::YLFOFollower() {
  InitLevel(LevelMin);
  InitLevel(LevelMax);
  // Each mark keeps the address of its level's value. The levels are declared before the marks, so
  // they are built first and destroyed last; moving a mark above its level in the class would
  // break that.
  InitLevelMarker(LevelMinMarker, "Level Min", LevelMin, kLowerMarkOptions);
  InitLevelMarker(LevelMaxMarker, "Level Max", LevelMax, kUpperMarkOptions);
  YValueSetting* threshold = Threshold.GetSetting();
  threshold->SetDefault(1.0);
  threshold->SetValue(1.0);
  InitBandPassLimit(*BandPassMin.GetSetting(), 20.0);
  InitBandPassLimit(*BandPassMax.GetSetting(), 20000.0);
}

YLFOFollower::~YLFOFollower() = default;

void YLFOFollower::CreateParameters(YAudioPlugin::YLFO& lfo, bool hasInputBus) {
  (void)lfo;
  // Without audio to follow the mode cannot run, so it takes no place in the host's list.
  if (!hasInputBus) return;

  DefineModeRange(LFOModulation, "LFO modulation", ModeHelp(kHelpFollowerLFOModulation), 0.0, 1.0, 0.0);
  DefineModeRange(LevelMin, "Level min", ModeHelp(kHelpLevelMin), -120.0, 0.0, -50.0);
  // The no-note and null arguments only serve to reach the last one. It puts the reference
  // position at the upper end of the range, where the default of 0 dB lies.
  DefineModeRange(LevelMax, "Level max", ModeHelp(kHelpLevelMax), -120.0, 0.0, 0.0, kModeNoNote, nullptr, 1.0);
  DefineModeRange(Attack, "Attack", MacroHelp("D_Attack"), 0.0, 1.0, 0.01);
  DefineModeRange(Release, "Release", MacroHelp("D_Release"), 0.0, 10.0, 0.1);
  DefineModeRange(Hold, "Hold", MacroHelp("D_PeakHold"), 0.0, 10.0, 0.0);
  DefineModeRange(RMSLength, "RMS length", MacroHelp("D_RMSLength"), 0.0, 1.0, 0.01, kModeDegree);
  // The two notes combine to 0x03, so DefineModeRange sets both the range option bit and the
  // Discrete flag.
  DefineModeRange(Delay, "Delay", ModeHelp(kHelpDelay), 0.0, 10.0, 0.0, kModeDegree | kModeImmediate);
  DefinePhaseParameters(PhaseShift, IntervalSize);
  DefineModeRange(Threshold, "Threshold", ModeHelp(kHelpFollowerThreshold), 0.0, 1.0, 0.025);
  DefineModeRange(BandPassMin, "Bandpass min", ModeHelp(kHelpFollowerBandPassMin), 20.0, 20000.0, 20.0, kModeDegree,
                  "Min");
  DefineModeRange(BandPassMax, "Bandpass max", ModeHelp(kHelpFollowerBandPassMax), 20.0, 20000.0, 20000.0, kModeDegree,
                  "Max", 1.0);
  // The default is 1 / sqrt(2), about 0.7071. The range replaces the 0 ... 1 the parameter was
  // constructed with.
  DefineModeRange(BandPassQ, "Bandpass Q", ModeHelp(kBandPassQHelp), 0.05, 10.0, 1.0 / std::numbers::sqrt2, kModeDegree,
                  "Q");

  // These are plain fields that DefineModeRange does not reach, so they are reset by hand. The
  // values repeat the initializers in the class; keep both in step, because the early return above
  // leaves the initializers in force.
  Maximize = false;
  FollowerMode = static_cast<int32_t>(YLFOFollowerMode::Logarithmic);
  ReleaseTimeMode = 0;
  Project = false;
}
