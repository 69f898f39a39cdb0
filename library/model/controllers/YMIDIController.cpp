/*
 * Places values of one MIDI source on one plug-in parameter and keeps that binding in the settings
 * tree. The constructor sets up the controller's own parameters, MapPosition reads three of them
 * to place an incoming value, and Reset returns to the unassigned state. Loading and saving share
 * one routine that takes its direction from the context and settles the target first, since
 * without a target it goes no further. The bounds are given the address of targetIndex, the field
 * that the lookup on load fills in.
 */
#include "model/controllers/YMIDIController.h"

#include <algorithm>

#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "model/base/YAudioPluginBase.h"
#include "model/parameters/YSetting.h"
#include "model/parameters/YValueStore.h"
#include "model/controllers/YControllerSupport.h"

using ycontroller_detail::Clamp01;
using ycontroller_detail::DefineBound;
using ycontroller_detail::NumberedName;

namespace {

// The list texts of the Controller parameter, one per source number.
constexpr const char* kSourceNames[YMIDIController::kSourceCount] = {
    "Global 000 Bank select",
    "Global 001 Modulation wheel",
    "Global 002 Breath controller",
    "Global 003",
    "Global 004 Foot controller",
    "Global 005 Glide time",
    "Global 006 Data entry",
    "Global 007 Volume",
    "Global 008 Balance",
    "Global 009",
    "Global 010 Panorama",
    "Global 011 Expression",
    "Global 012 Effect 1",
    "Global 013 Effect 2",
    "User 014",
    "User 015",
    "User 016 Knob 1",
    "User 017 Knob 2",
    "User 018 Knob 3",
    "User 019 Knob 4",
    "User 020 Knob 5",
    "User 021 Knob 6",
    "User 022 Ctrl 1",
    "User 023 Ctrl 2",
    "User 024 Ctrl 3",
    "User 025 Ctrl 4",
    "User 026 Ctrl 5",
    "User 027 Ctrl 6",
    "User 028 Ctrl 7",
    "User 029 Ctrl 8",
    "User 030 Ctrl 9",
    "User 031 Ctrl 10",
    "X 032",
    "X 033",
    "X 034",
    "X 035",
    "X 036",
    "X 037",
    "X 038",
    "X 039",
    "X 040",
    "X 041",
    "X 042",
    "X 043",
    "X 044",
    "X 045",
    "X 046",
    "X 047",
    "X 048",
    "X 049",
    "X 050",
    "X 051",
    "X 052",
    "X 053",
    "X 054",
    "X 055",
    "X 056",
    "X 057",
    "X 058",
    "X 059",
    "X 060",
    "X 061",
    "X 062",
    "X 063",
    "Pedals 064 Sustain",
    "Pedals 065 Portamento",
    "Pedals 066 Sostenuto",
    "Pedals 067 Soft pedal",
    "Pedals 068 Legato",
    "Pedals 069 Hold 2",
    "Synth 070 Sound variation",
    "Synth 071 Resonance",
    "Synth 072 Release time",
    "Synth 073 Attack time",
    "Synth 074 Cut-off",
    "Synth 075 Control 1",
    "Synth 076 Control 2",
    "Synth 077 Control 3",
    "Synth 078 Control 4",
    "Synth 079 Control 5",
    "Synth 080 Tone 1",
    "Synth 081 Tone 2",
    "Synth 082 Tone 3",
    "Synth 083 Tone 4",
    "Synth 084 Tone 5",
    "Synth 085 Tone 6",
    "Synth 086 Tone 7",
    "Synth 087 Tone 8",
    "Synth 088 Tone 9",
    "Synth 089 Tone 10",
    "Synth 090 Tone 11",
    "Effects 091 Reverb",
    "Effects 092 Tremolo",
    "Effects 093 Chorus",
    "Effects 094 Detune",
    "Effects 095 Phaser",
    "Utility 096",
    "Utility 097",
    "Utility 098",
    "Utility 099",
    "Utility 100",
    "Utility 101",
    "Utility 102",
    "Utility 103",
    "Utility 104",
    "Utility 105",
    "Utility 106",
    "Utility 107",
    "Utility 108",
    "Utility 109",
    "Utility 110",
    "Utility 111",
    "Utility 112",
    "Utility 113",
    "Utility 114",
    "Utility 115",
    "Utility 116",
    "Utility 117",
    "Utility 118",
    "Utility 119",
    "Action 120 All sound off",
    "Action 121 All controllers off",
    "Action 122 Local control",
    "Action 123 All notes off",
    "Action 124 off",
    "Action 125 on",
    "Action 126 Mono on",
    "Action 127 Poly on",
    "Special Aftertouch",
    "Special Pitch-bend",
    "Special Velocity (on & off)",
    "Special Velocity (on)",
    "Special Note on/off",
    "Special Note index",
    "Special Note index (on)",
    "Main 1",
    "Main 2",
    "Main 3",
    "Main 4",
    "Main 5",
    "Main 6",
    "Main 7",
    "Main 8",
    "Main 9",
    "Main 10",
    "Main 11",
    "Main 12",
    "Main 13",
    "Main 14",
    "Main 15",
    "Main 16",
};
// A row's place is the number that StoreMIDIController writes, and kAftertouch to kMainFirst point
// at rows too. Texts may be reworded, but a row inserted in the middle would shift the meaning of
// stored numbers after it.
constexpr YEnumSetting::NameTable kSourceTable = kSourceNames;

}  // namespace

const char* YMIDIController::GetSourceName(int32_t source) noexcept {
  return source >= 0 && source < kSourceCount ? kSourceNames[source] : "";
}

YMIDIController::YMIDIController(YAudioPluginBase* owner, int32_t index)
    : owner_(owner), source_(&kSourceTable, kSourceCount) {
  DefineBoolParameter(enabled_, nullptr, NumberedName(index, "Enabled"), YString("~"), YTinyString(), false, 0, 0);
  DefineBoolParameter(invert_, nullptr, NumberedName(index, "Invert"), YString("~"), YTinyString(), false, 0, 0);
  DefineBound(value_, NumberedName(index, "Value"), 0.0);
  DefineBound(maxValue_, NumberedName(index, "MaxValue"), 1.0);
  // The address of targetIndex is passed, not its value, which is still -1 here; the lookup on
  // load changes that same field later.
  value_.Watch(owner, &targetIndex);
  maxValue_.Watch(owner, &targetIndex);
  {
    // Range is a width, not a position of the target, so unlike the two bounds it is not given
    // targetIndex.
    YValueSetting* setting = range_.GetSetting();
    setting->SetRange(0.0, 1.0);
    setting->SetDefault(1.0);
    DefineRangeParameter(range_, nullptr, NumberedName(index, "Range"), YString("~"), YTinyString());
    range_.WriteLoaded(1.0);
  }
  // Row 1 is "Global 001 Modulation wheel", the same number StoreMIDIController uses as its
  // default for "Controller".
  DefineListParameter(source_, nullptr, NumberedName(index, "Controller"), YString("~"), YTinyString(), 1);
  source_.SetFlag(YParameterFlag::Automatable, false);
}

// Also runs during loading, when a list child is missing or holds no target name. In the second
// case "Enabled" has already been read, and this puts it back to its default.
void YMIDIController::Reset() {
  targetIndex = -1;
  targetName = YString();
  enabled_.SetValue(enabled_.GetDefault());
  invert_.SetValue(invert_.GetDefault());
  value_.WriteLoaded(value_.GetSetting()->GetDefault());
  maxValue_.WriteLoaded(maxValue_.GetSetting()->GetDefault());
  range_.WriteLoaded(range_.GetSetting()->GetDefault());
  source_.GetSetting()->ResetToDefault();
  channel = 0;
  rangeMode = kDefaultRangeMode;
  interpolated = true;
  trigger = false;
  toggle = false;
}

double YMIDIController::MapPosition(double e) const noexcept {
  const double b = value_.GetCurrentValue();
  const double t = maxValue_.GetCurrentValue();
  const double r = range_.GetCurrentValue();
  // Rescales e from -1 ... 1 to 0 ... 1 for the one-sided modes 2, 3 and 4; modes 0 and 1 swing
  // around a centre and use e itself.
  const double u = (e + 1.0) * 0.5;
  double v = b;
  switch (rangeMode) {
    // The swing shrinks to the nearer end so that it stays symmetric: b = 0.3 and r = 1 give
    // min(0.3, 0.5), so v runs 0 ... 0.6.
    case 0: v = b + e * std::min(std::min(b, 1.0 - b), r * 0.5); break;
    // Here the width is kept and the centre moves instead: b = 0.1 and r = 0.5 shift the centre to
    // 0.25, so v runs 0 ... 0.5.
    case 1: v = std::max(std::min(b, 1.0 - r * 0.5), r * 0.5) + e * r * 0.5; break;
    // Upwards from b, cut at the top: b = 0.8 and r = 0.5 leave 0.2, so v runs 0.8 ... 1. Mode 3
    // mirrors this downwards.
    case 2: v = b + u * std::min(r, 1.0 - b); break;
    case 3: v = b - u * std::min(r, b); break;
    // The only mode that uses MaxValue, and it ignores Range. MaxValue may lie below Value, which
    // reverses the travel: b = 0.8, t = 0.2 and e = 0 give 0.5.
    case 4: v = b + u * (t - b); break;
    default: break;
  }
  return Clamp01(v);
}

void StoreMIDIController(YMIDIController& controller, const YStoreContext& context) {
  // A controller without a target has nothing else worth keeping.
  if (!ycontroller_detail::StoreEnabledAndTarget(controller, context)) return;
  // Keep the bounds after the target: targetIndex, which both watch, has been resolved by now.
  YRangeParameter::StoreConverted(controller.GetValueParameter(), context, YString("Value"), 0.0);
  YRangeParameter::StoreConverted(controller.GetMaxValueParameter(), context, YString("MaxValue"), 1.0);
  YRangeParameter::StoreValue(controller.GetRangeParameter(), context, YString("Range"), 1.0);
  YBoolParameter::StoreValue(controller.GetInvertParameter(), context, YString("Invert"), false);
  StoreInt(context, "Channel", controller.channel, 0);
  // The source number is taken as read: one outside the table matches no event.
  int32_t source = controller.GetSource();
  // The number lives inside the list setting, so it passes through a local copy that a load has to
  // write back.
  StoreInt(context, "Controller", source, 1);
  if (!context.IsSaving()) controller.GetSourceParameter().GetSetting()->SetIndex(source);
  // A loaded mode is not checked here; MapPosition answers an unknown one, such as 7, with Value.
  StoreInt(context, "FullRange", controller.rangeMode, YMIDIController::kDefaultRangeMode);
  StoreFlag(context, "Interpolated", controller.interpolated, true);
  StoreFlag(context, "Trigger", controller.trigger, false);
  StoreFlag(context, "Toggle", controller.toggle, false);
}

void StoreMIDIControllerList(const YStoreContext& context, YMIDIController* const* controllers, int32_t count,
                             const YString& base, int32_t first) {
  // Child numbers follow the place in the list, not a running count. With targets only in
  // controllers 0 and 2 and first = 1, children 1 and 3 are written, and a load resets controller
  // 1.
  ycontroller_detail::StoreList(context, controllers, count, base, first, &StoreMIDIController);
}
