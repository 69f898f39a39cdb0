// The definition steps the modulator's mode objects (YLFOFollower, YLFOEnvelope, YLFORandomizer,
// YLFOPitch) share: every parameter of a mode is named with the id "~" (the modulator's store keeps
// it under a key of its own) and no owner list (the naming step adds it to the host list later).
//
//   DefineModeRange(Delay, "Delay", help, 0.0, 10.0, 0.0, kModeDegree | kModeImmediate);
//   DefineModeRange(BandPassMax, "Bandpass max", help, 20.0, 20000.0, 20000.0, kModeDegree, "Max", 1.0);
//
// Threads: the set-up thread, like the modulator's CreateParameters.
#pragma once

#include <cstdint>

#include "core/text/YShortString.h"
#include "core/text/YString.h"
#include "model/parameters/YParameter.h"
#include "model/parameters/YSettingKinds.h"

class YLevelMarker;
class YGainParameter;

// The option notes of a range definition.
enum YModeRangeNote : uint8_t {
  kModeNoNote = 0,
  kModeDegree = 0x01,     // the lowest option bit of the range parameter ("°")
  kModeImmediate = 0x02,  // a host change applies at once instead of as a scheduled event
};

// Range, default and value (the setting marked changed), then DefineRangeParameter under the
// display name with the id "~" and no owner; then the notes, the caption (when given) and the
// reference position (when not negative).
void DefineModeRange(YRangeParameter& parameter, const char* displayName, const YTinyString& help, double minimum,
                     double maximum, double byDefault, uint8_t notes = kModeNoNote, const char* caption = nullptr,
                     double reference = -1.0);

// A literal help text (borrowed, not copied).
inline YTinyString ModeHelp(const char* text) { return YTinyString::FromStaticText(text); }

// "Phase" (0 ... 1 cycle, 0.75) and "Interval size" (0 ... 2 cycles, 0.5), both with the option
// bit; their reference position is -0, written before the definitions, as the follower, envelope
// and randomizer share them.
void DefinePhaseParameters(YRangeParameter& phase, YRangeParameter& interval);

// The help text of "Bandpass Q", the same for the follower and the envelope.
extern const char* const kBandPassQHelp;

// The help text of a system text macro ("D_Attack" ...): what YSystem::ExpandTextMacros gives,
// which is the empty text for a macro the product does not define.
YTinyString MacroHelp(const char* macro);

// The band-pass quality: a plain four-decimal value whose positions map through p^4, so that the
// musically useful low qualities get most of a control's travel.
using YQuarticValueSetting = YShapedSetting<YValueSetting, YFourthPowerShape>;
class YBandPassQParameter : public YRangeParameterOf<YQuarticValueSetting> {
 public:
  // 0 ... 1 at 0, texts with four decimals.
  YBandPassQParameter();
};

// Gives a modulator's band-pass limits their construction state: 20 ... 20000 Hz at value, which
// is also the default.
void InitBandPassLimit(YValueSetting& setting, double value);

// Binds a level marker of the follower or the envelope to its level under the caption, in graph
// mode 2 with the option byte, which is also the label's side (1 above the line, 255 below).
void InitLevelMarker(YLevelMarker& mark, const char* caption, const YGainParameter& level, uint8_t options);
