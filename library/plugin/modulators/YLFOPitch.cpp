/*
 * Sets up the parameters of the pitch-driven modulator mode. Frequencies are stored as log10 of Hz
 * and the FFT size as a power-of-two exponent, so the definitions here convert or count in those
 * units. The constructor leaves a provisional state; CreateParameters then sets ranges, defaults,
 * names and help texts, and finishes with option bits for the integer parameters. The list of
 * detection modes reads its names through a member variable, which ties the member order and the
 * order of steps together. On destruction the detector is released first.
 */
#include "plugin/modulators/YLFOPitch.h"

#include <cmath>

namespace {

// Must equal the number of entries in kLFOPitchDetectionModeNames, because the list gets only a
// pointer to the names and this count.
constexpr int32_t kPitchModeCount = 3;
// The host-list order of "Pitch detection mode", which came after the first parameters of the mode.
constexpr int32_t kPitchModeListOrder = 160500;
// The parameter holds the exponent, not the sample count: the default 12 stands for 2^12 = 4096.
// One step up or down doubles or halves the size.
constexpr int32_t kFFTExponentMinimum = 8;   // 256 samples
constexpr int32_t kFFTExponentMaximum = 14;  // 16384 samples
constexpr int32_t kFFTExponentDefault = 12;  // 4096 samples

constexpr const char* kHelpPitchLFOModulation =
    "<name>LFO modulation</name> defines the amount of LFO modulation applied in addition to the pitch detector. "
    "With 0% the modulator uses only the pitch detector; with 100% the modulator does the same job as if the "
    "modulator were in <value>Normal</value> mode. To set the LFO parameters switch to normal mode temporarily.";
constexpr const char* kHelpOctaves =
    "<name>Octaves</name> shifts the detected pitch by the specified number of octaves.";
constexpr const char* kHelpSemitones =
    "<name>Semitones</name> shifts the detected pitch by the specified number of semitones.";
constexpr const char* kHelpCents =
    "<name>Cents</name> shifts the detected pitch by the specified number of cents of a semitone. The actual pitch "
    "change is the sum of these 3 control values.";
constexpr const char* kHelpMinFrequency =
    "<name>Min frequency</name> defines the frequency, which will cause the modulated parameters to have their "
    "minimum values. This basically manipulates the range of the parameters, but it is based on the frequency "
    "rather than on parameter values.";
constexpr const char* kHelpMaxFrequency =
    "<name>Max frequency</name> defines the frequency, which will cause the modulated parameters to have their "
    "maximum values. This basically manipulates the range of the parameters, but it is based on the frequency "
    "rather than on parameter values.";
constexpr const char* kHelpMinRecognized =
    "<name>Min frequency</name> defines the minimum recognizable frequency. Any frequency below this value will be "
    "considered an error and ignored. For example the fundamental frequency of female vocals rarely goes below 100 "
    "Hz, so it may be useful to set this value to this limit to ensure that the detector won't pick up hum or vocal "
    "tract noises.";
constexpr const char* kHelpMaxRecognized =
    "<name>Max frequency</name> defines the maximum recognizable frequency. Any frequency above this value will be "
    "considered an error and ignored. For example the fundamental frequency of any vocal rarely goes above 1000 Hz, "
    "so it may be useful to set this value to this limit to ensure the detector won't pick harmonics as "
    "fundamental. <p>The pitch detector uses a smart search for fundamentals and avoids harmonics. However if you "
    "set this value higher than 2200Hz, it's technically impossible to avoid picking harmonics, so this smart "
    "search is disabled. This may be useful for scientific audio analysis, but is not desired for common audio "
    "processing.";
constexpr const char* kHelpPitchDetectionMode =
    "<name>Pitch detection mode</name> controls the way the pitch is detected. By default the <value>Robust</value> "
    "algorithm is used, which takes into account both spectrum and time properties of the audio signal. In most "
    "signals the fundamental frequency is related to the loudest harmonics as well, so normally the engine analyses "
    "these relations to find the most probable fundamental. However in some instruments such as bells, there may be "
    "lots of inharmonic content available and not so many harmonics, which may confuse the engine. In that case try "
    "some of the other modes to see which works the best.";
constexpr const char* kHelpStabilization =
    "<name>Stabilization</name> specifies how quickly can the pitch make bigger changes. This can be useful for "
    "more complicated material, such as voice, which often contains short pieces of inharmonic material, which "
    "would normally make the detector jump too quickly.";
constexpr const char* kHelpSpeed =
    "<name>Speed</name> specifies how quickly the pitch can change. By lowering this value the pitch won't be able "
    "to change so quickly, which can improve audio quality when modulating parameters, which are not handling "
    "abrupt changes well. It can also be used creatively.";
constexpr const char* kHelpThreshold =
    "<name>Threshold</name> controls the minimum input level for the pitch to change. This is provided to minimize "
    "artifacts caused by the beginning and ending sections of vocals for example, where the pitch usually "
    "fluctuates a lot. It also makes the detector ignore noise in-between actual performances.";
constexpr const char* kHelpAccuracy =
    "<name>Accuracy</name> defines how quickly and accurately the detector will work at the expense of higher CPU "
    "usage.";
constexpr const char* kHelpFFTSize =
    "<name>FFT size</name> defines the resolution of the pitch detector (for 44/48kHz sampling rates, automatically "
    "converted when needed). The higher it is, the more accurate the pitch will be, but its response will also be "
    "slower.";
constexpr const char* kHelpAutoTuneSpeed =
    "<name>Speed</name> defines how quickly the plugin adjusts, when a note has been changed. Higher speed makes the "
    "results immediately in tune, but can cause less natural results.";
constexpr const char* kHelpAutoTuneDepth =
    "<name>Depth</name> defines how accurate the output should be. With 100% depth the output of the detector shall "
    "be exactly in tune. With a lower depth the plugin tolerates more deviation.";

constexpr double kLogConstruction = 2.6434526764861874;  // log10 440

// Takes the default in Hz and stores its logarithm, so hertz must be above zero. The range runs
// from log10 20 to log10 20000, exactly three decades. A default of 1000 Hz is stored as 3.0,
// which lies (3 - 1.301) / 3 = 0.566 of the way up. The reference is a fraction of the range, not
// a frequency, and a negative one leaves the position untouched.
void DefineFrequency(YRangeParameter& parameter, const char* name, const char* help, double hertz, uint8_t notes,
                     const char* caption, double reference) {
  DefineModeRange(parameter, name, ModeHelp(help), YLFOLogFrequencyParameter::kLogLowest,
                  YLFOLogFrequencyParameter::kLogHighest, std::log10(hertz), notes, caption, reference);
}

// The shift integers: the three lowest option bits cleared (not randomizable) and the reference
// position in the middle, where the shift is 0.
void FinishShift(YIntParameter& parameter) {
  // The mask keeps the upper five bits: 0x0F would become 0x08.
  parameter.SetOptions(static_cast<uint8_t>(parameter.GetOptions() & ~0x07));
  // One half fits both callers because their ranges are symmetric: -10 ... 10 and -24 ... 24 each
  // have 0 in the middle. An asymmetric range would need another fraction.
  parameter.GetSetting()->SetReferenceFraction(0.5);
}

}  // namespace

// All four frequencies start alike at 440 Hz; their individual defaults arrive with
// CreateParameters.
YLFOLogFrequencyParameter::YLFOLogFrequencyParameter() {
  YValueSetting* setting = GetSetting();
  setting->SetRange(kLogLowest, kLogHighest);
  setting->SetDefault(kLogConstruction);
  setting->SetValue(kLogConstruction);
}

// The list keeps the address of pitchModeNames_, not its content. The variable is declared before
// the list, so it is already null when the list is built. The count is 3 from the start although
// there are no names until CreateParameters fills the variable in.
YLFOPitch::YLFOPitch() : PitchDetectionMode(&pitchModeNames_, kPitchModeCount) {
  // Stabilization and Threshold start at 1.0 here, but CreateParameters lowers them to 0.01 and
  // 0.1.
  YValueSetting* stabilization = Stabilization.GetSetting();
  stabilization->SetDefault(1.0);
  stabilization->SetValue(1.0);
  // This position stays in force: the later definition of Speed passes no reference, so its
  // default of 0.75 does not move it.
  Speed.GetSetting()->SetReferenceFraction(0.5);
  YValueSetting* threshold = Threshold.GetSetting();
  threshold->SetDefault(1.0);
  threshold->SetValue(1.0);
}

YLFOPitch::~YLFOPitch() {
  // The detector reads the settings above while it runs; it goes before anything it might read.
  Analyzer.reset();
}

// Both arguments are ignored, so unlike the follower this mode defines its parameters even without
// an input bus. A repeated call puts the values back to their defaults.
void YLFOPitch::CreateParameters(YAudioPlugin::YLFO& lfo, bool hasInputBus) {
  (void)lfo;
  (void)hasInputBus;
  DefineModeRange(LFOModulation, "LFO modulation", ModeHelp(kHelpPitchLFOModulation), 0.0, 1.0, 0.0);

  // DefineIntParameter takes a default but no range, so the range has to be written separately,
  // before the default of 0 is applied.
  Shift.Octaves.GetSetting()->SetRange(-10, 10);
  DefineIntParameter(Shift.Octaves, nullptr, YString("Shift octaves"), YString("~"), ModeHelp(kHelpOctaves), 0);
  Shift.Semitones.GetSetting()->SetRange(-24, 24);
  DefineIntParameter(Shift.Semitones, nullptr, YString("Shift semitones"), YString("~"), ModeHelp(kHelpSemitones), 0);
  // The text format is not among the things DefineModeRange sets, so it is given to the setting
  // directly. Cents add to the two integer shifts: +1 octave, -2 semitones and +50 cents make 12 -
  // 2 + 0.5 = 10.5 semitones.
  Shift.Cents.GetSetting()->SetFormat(YString("{+0.1}"));
  DefineModeRange(Shift.Cents, "Shift cents", ModeHelp(kHelpCents), -100.0, 100.0, 0.0);

  DefineFrequency(MinFrequency, "Min frequency", kHelpMinFrequency, 20.0, kModeNoNote, nullptr, -1.0);
  DefineFrequency(MaxFrequency, "Max frequency", kHelpMaxFrequency, 20000.0, kModeNoNote, nullptr, 1.0);
  // The recognized pair limits which pitches the detector accepts, while the pair above maps the
  // result onto the modulator's range. Both hold the same kind of value, so they are easy to mix
  // up.
  DefineFrequency(MinFrequencyRec, "Min recognized frequency", kHelpMinRecognized, 50.0, kModeDegree,
                  "Min recognized", -1.0);
  DefineFrequency(MaxFrequencyRec, "Max recognized frequency", kHelpMaxRecognized, 1000.0, kModeDegree,
                  "Max recognized", 1.0);

  // The names go in before the list is defined, so the definition already finds them through the
  // stored address.
  pitchModeNames_ = kLFOPitchDetectionModeNames;
  // This parameter has an id of its own instead of the "~" that DefineModeRange gives. The default
  // is the list index of Robust, which is 0, so the enum and the name table must keep the same
  // order.
  DefineListParameter(PitchDetectionMode, nullptr, YString("Pitch detection mode"), YString("PitchDetectionMode"),
                      ModeHelp(kHelpPitchDetectionMode), static_cast<int32_t>(YLFOPitchDetectionMode::Robust));
  PitchDetectionMode.SetVersion(kPitchModeListOrder);
  PitchDetectionMode.SetListOptions(static_cast<uint8_t>(PitchDetectionMode.GetListOptions() | 0x02));

  DefineModeRange(Stabilization, "Stabilization", ModeHelp(kHelpStabilization), 0.0, 1.0, 0.01, kModeDegree);
  DefineModeRange(Speed, "Speed", ModeHelp(kHelpSpeed), 0.0, 1.0, 0.75, kModeDegree);
  DefineModeRange(Threshold, "Threshold", ModeHelp(kHelpThreshold), 0.0, 1.0, 0.1, kModeDegree);
  DefineModeRange(Accuracy, "Detection accuracy", ModeHelp(kHelpAccuracy), 0.0, 1.0, 0.8, kModeDegree);
  // Range and default are exponents, giving 2^8 = 256 up to 2^14 = 16384 samples.
  FFTSize.GetSetting()->SetRange(kFFTExponentMinimum, kFFTExponentMaximum);
  DefineIntParameter(FFTSize, nullptr, YString("FFT size"), YString("~"), ModeHelp(kHelpFFTSize),
                     kFFTExponentDefault);

  // A plain flag outside the parameter definitions, so a repeated call has to switch it off
  // explicitly.
  AutoTuneEnable = false;
  DefineModeRange(AutoTuneSpeed, "Auto-tune speed", ModeHelp(kHelpAutoTuneSpeed), 0.0, 1.0, 0.5);
  DefineModeRange(AutoTuneDepth, "Auto-tune depth", ModeHelp(kHelpAutoTuneDepth), 0.0, 1.0, 0.5);

  // Runs after both shifts are defined, so the cleared bits and the reference position are the
  // last things written to them. Cents is a range parameter, not an integer one, and is left out.
  FinishShift(Shift.Octaves);
  FinishShift(Shift.Semitones);
  // Clears the same three bits as FinishShift but then sets 0x02 again: low bits of 0x05 or 0x07
  // both end as 0x02, and the upper five stay.
  FFTSize.SetOptions(static_cast<uint8_t>((FFTSize.GetOptions() & ~0x07) | 0x02));
}
