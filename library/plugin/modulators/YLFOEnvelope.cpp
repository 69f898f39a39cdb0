/*
 * Defines the parameters and defaults of a modulator's envelope, which notes or the level of the
 * audio input can start. The constructor sets ranges and level markers, CreateParameters gives the
 * definitions and reset values, and Attach binds the ADSR's own parameters to its edit record. The
 * audio thresholds, detector times and band-pass are defined only for a plug-in with an input bus;
 * without one, the envelope is left to MIDI.
 */
#include "plugin/modulators/YLFOEnvelope.h"

#include <numbers>

namespace {

constexpr const char* kHelpEnvelopeLFOModulation =
    "<name>LFO modulation</name> defines the amount of LFO modulation applied in addition to the envelope. With 0% "
    "the modulator uses only the envelope; with 100% the modulator does the same job as if the modulator were in "
    "<value>Normal</value> mode. To set the LFO parameters switch to normal mode temporarily.";
constexpr const char* kHelpTrigger =
    "<name>Trigger</name> button servers for manual triggering. It can be associated to other modulators as well for "
    "example, so it enables you to trigger the envelope pretty much any way.";
constexpr const char* kHelpThresholdOn =
    "<name>Threshold On</name> defines the note-on level. When the input level rises above it the envelope is "
    "started. Then it stays into the sustain stage until the level falls below <reference>Threshold Off</reference> "
    "and the release stage is initiated.";
constexpr const char* kHelpThresholdOff =
    "<name>Threshold Off</name> defines the note off level. When the input level rises above <reference>Threshold "
    "On</reference>, the envelope is started. Then it stays into the sustain stage until the level falls below this "
    "threshold off and the release stage is initiated.";
constexpr const char* kHelpRMSLength =
    "<name>RMS length</name> defines the window length used for smoothing the input. In most cases the input "
    "waveform contains lots of separate peaks and short transients. All of them would generate note-on events and "
    "the spaces between them would similarly cause note-offs. RMS is used to smooth the input. The longer the "
    "window, the longer interval it takes and the longer delay it exhibits. If it is too short, unpredictable "
    "behaviour can be expected.";
constexpr const char* kHelpEnvelopeBandPassMin =
    "<name>Minimum</name> defines the high-pass filter cut-off frequency. The bandpass is disabled if both "
    "frequencies are set to their limits, thus from 20Hz to 20kHz.";
constexpr const char* kHelpEnvelopeBandPassMax =
    "<name>Maximum</name> defines the low-pass filter cut-off frequency.The bandpass is disabled if both frequencies "
    "are set to their limits, thus from 20Hz to 20kHz.";

// The envelope a reset modulator starts from: a quick attack, a short release, full sustain, and a
// release that waits for the attack, hold and decay to finish.
constexpr double kDefaultAttack = 0.02;
constexpr double kDefaultRelease = 0.2;
constexpr double kDefaultSustain = 1.0;

}  // namespace

YLFOEnvelope::YLFOEnvelope() {
  // Starting ranges only: with an input bus, CreateParameters defines both thresholds from -80 to
  // 0.
  ThresholdOn.GetSetting()->SetRange(-24.0, 24.0);
  ThresholdOff.GetSetting()->SetRange(-24.0, 24.0);
  InitLevelMarker(OnMarker, "On", ThresholdOn, 1);
  InitLevelMarker(OffMarker, "Off", ThresholdOff, 255);
  // Both corners start at their outer limits, where the band-pass has no effect.
  InitBandPassLimit(*BandPassMin.GetSetting(), 20.0);
  InitBandPassLimit(*BandPassMax.GetSetting(), 20000.0);
}

YLFOEnvelope::~YLFOEnvelope() = default;

void YLFOEnvelope::CreateParameters(YAudioPlugin::YLFO& lfo, bool hasInputBus) {
  (void)lfo;
  DefineModeRange(LFOModulation, "LFO modulation", ModeHelp(kHelpEnvelopeLFOModulation), 0.0, 1.0, 0.0, kModeDegree);
  DefineBoolParameter(Trigger, nullptr, YString("Trigger"), YString("~"), ModeHelp(kHelpTrigger), false, 0, 0);

  // Stays in force only without an input bus; the branch below changes the source to Audio.
  TriggerSource = static_cast<int32_t>(YLFOTriggerSource::MIDI);
  // The single actions make overlapping notes share one envelope, started by the first and
  // released by the last, as counted in ProcessNote.
  ActionOn = static_cast<int32_t>(YLFOEnvelopeAction::StartSingle);
  ActionOff = static_cast<int32_t>(YLFOEnvelopeAction::StopSingle);
  // The edit record is what the ADSR parameters are bound to; the active record follows it at once,
  // so that a reset envelope sounds like its parameters read.
  ADSR.EditSettings[YADSRParameter::Attack] = kDefaultAttack;
  ADSR.EditSettings[YADSRParameter::Release] = kDefaultRelease;
  ADSR.EditSettings[YADSRParameter::Sustain] = kDefaultSustain;
  ADSR.ActiveSettings = ADSR.EditSettings;
  ADSR.ImmediateRelease = false;
  // The values above were written straight into the records, so this flag is what tells the ADSR
  // that they changed.
  ADSR.SettingsChanged.store(true, std::memory_order_relaxed);

  if (hasInputBus) {
    TriggerSource = static_cast<int32_t>(YLFOTriggerSource::Audio);
    // Off lies below On so that a level wavering around one value does not retrigger: with -40 and
    // -60, a sound that falls from -30 to -50 keeps its sustain and is released only below -60.
    DefineModeRange(ThresholdOn, "Threshold on", ModeHelp(kHelpThresholdOn), -80.0, 0.0, -40.0);
    DefineModeRange(ThresholdOff, "Threshold off", ModeHelp(kHelpThresholdOff), -80.0, 0.0, -60.0);
    // These times shape the measured input level and reach the follower through
    // UpdateAdvancedDetector; the attack and release of the envelope itself are the ADSR values
    // set above.
    DefineModeRange(Attack, "Detector Attack", MacroHelp("D_Attack"), 0.0, 1.0, 0.01, kModeNoNote, "Attack");
    DefineModeRange(Release, "Detector Release", MacroHelp("D_Release"), 0.0, 10.0, 0.01, kModeNoNote, "Release");
    ReleaseTimeMode = 0;
    DefineModeRange(Hold, "Detector Hold", MacroHelp("D_PeakHold"), 0.0, 10.0, 0.02);
    DefineModeRange(RMSLength, "RMS length", ModeHelp(kHelpRMSLength), 0.0, 1.0, 0.02);
    // With the defaults of 20 and 20000 the band-pass is inactive, and RunDetector reads the input
    // channels without filtering them.
    DefineModeRange(BandPassMin, "Bandpass min", ModeHelp(kHelpEnvelopeBandPassMin), 20.0, 20000.0, 20.0, kModeDegree,
                    "Min");
    DefineModeRange(BandPassMax, "Bandpass max", ModeHelp(kHelpEnvelopeBandPassMax), 20.0, 20000.0, 20000.0,
                    kModeDegree, "Max", 1.0);
    // The default of about 0.7071 is the Q at which a second-order low-pass or high-pass has no
    // resonance peak. One value serves both corners, as SetBandPass stores it for each.
    DefineModeRange(BandPassQ, "Bandpass Q", ModeHelp(kBandPassQHelp), 0.05, 10.0, 1.0 / std::numbers::sqrt2,
                    kModeDegree, "Q");
  }

  // From here on the definitions apply with or without an input bus.
  Project = false;
  DefinePhaseParameters(PhaseShift, IntervalSize);
}

// Separate from CreateParameters because binding is done once, while a reset can be repeated: a
// set that already has its ADSR is left as it is, and its parameters are not defined a second
// time.
void YLFOEnvelope::Attach() {
  if (ADSRParameters.ADSR != nullptr) return;
  // Both choices are stored before DefineParameters so that they are in place when the parameters
  // are made.
  ADSRParameters.Automatable = true;
  ADSRParameters.Options = YADSRParameterSet::kTremolo;
  ADSRParameters.DefineParameters(nullptr, ADSR, YString(), false, nullptr);
}
