/*
 * Turns played notes into positions of one plug-in parameter and stores the settings for it.
 * ComputeNoteValue is the general entry: it picks by mode, answers the on/off, switch and velocity
 * modes itself and hands note-ons of the pitch modes to MapNote. Both methods are const and report
 * through a bool whether the target should move, writing value only when they return true. Storing
 * settles the target first and then the remaining fields, with the mode kept as a name.
 */
#include "model/controllers/YNoteController.h"

#include <algorithm>
#include <cmath>

#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/text/YKeywordSets.h"
#include "model/base/YAudioPluginBase.h"
#include "model/parameters/YSetting.h"
#include "model/parameters/YValueStore.h"
#include "model/controllers/YControllerSupport.h"

using ycontroller_detail::Clamp01;
using ycontroller_detail::DefineBound;
using ycontroller_detail::NumberedName;

namespace {

// Frequency of a (fractional) key, key 69 at 440 Hz.
inline double KeyFrequency(double key) noexcept { return 440.0 * std::exp2(key / 12.0 - 5.75); }

// The % operator keeps the sign of its left side, so a negative key needs the extra 12: key -1
// gives 11, not -1.
inline int32_t PitchClass(int32_t key) noexcept { return ((key % 12) + 12) % 12; }

}  // namespace

YNoteController::YNoteController(YAudioPluginBase* owner, int32_t index) : owner_(owner) {
  DefineBoolParameter(enabled_, nullptr, NumberedName(index, "Enabled"), YString("~"), YTinyString(), false, 0, 0);
  DefineBound(value_, NumberedName(index, "Value"), 0.0);
  DefineBound(maxValue_, NumberedName(index, "MaxValue"), 1.0);
  value_.Watch(owner, &targetIndex);
  maxValue_.Watch(owner, &targetIndex);
  DefineIntParameter(shift_, nullptr, NumberedName(index, "Shift"), YString("~"), YTinyString(), 0);
  shift_.GetSetting()->SetRange(-48, 48);
}

void YNoteController::Reset() {
  targetIndex = -1;
  targetName = YString();
  enabled_.SetValue(enabled_.GetDefault());
  value_.WriteLoaded(value_.GetSetting()->GetDefault());
  maxValue_.WriteLoaded(maxValue_.GetSetting()->GetDefault());
  YIntSetting* shift = shift_.GetSetting();
  // The limits repeat the range set in the constructor; change both together.
  shift->WriteValue(std::clamp(shift->GetDefault(), -48, 48));
  mode = kLogarithmic;
  channel = 0;
  note = 48;
  noteMin = 0;
  noteMax = 127;
  outOfRangeNotes = false;
}

bool YNoteController::MapNote(int32_t key, double pitchOffset, double& value) const noexcept {
  // Tests the played key alone; shift and pitch offset do not count towards the range.
  if (!outOfRangeNotes && (key < noteMin || key > noteMax)) return false;
  double d = 0.0;
  // With a range of 36 ... 96, key 51 gives 15 / 60 = 0.25.
  if (mode == kKey) {
    const double width = static_cast<double>(noteMax) - noteMin;
    // Equal bounds leave no width to place a key in; every key then sits at the low end.
    d = width != 0.0 ? Clamp01((key - static_cast<double>(noteMin)) / width) : 0.0;
  } else if (mode == kKeyInOctave) {
    // Dividing by 11 rather than 12 lets the last key of the octave reach 1: key 60 gives 0 and
    // key 71 gives 1.
    d = Clamp01(PitchClass(key) / 11.0);
  } else {
    const double f = KeyFrequency(key + shift_.GetSetting()->GetValue() + pitchOffset);
    // A narrowed range is scaled between its own end keys, while the full 0 ... 127 uses the fixed
    // 20 Hz ... 20 kHz scale. For 48 ... 72, key 60 gives 0.5 logarithmic but 0.333 linear,
    // without shift or bend.
    if (noteMin != 0 || noteMax != 127) {
      const double fMin = KeyFrequency(noteMin);
      const double fMax = KeyFrequency(noteMax);
      double span;
      double offset;
      if (mode == kLogarithmic) {
        span = std::log10(fMax) - std::log10(fMin);
        offset = std::log10(f) - std::log10(fMin);
      } else {
        span = fMax - fMin;
        offset = f - fMin;
      }
      // Shift, bend or an allowed outside key can carry the pitch past the end keys, hence the
      // clamp.
      d = span != 0.0 ? Clamp01(offset / span) : 0.0;
    } else if (mode == kLogarithmic) {
      d = std::log10(f) / 3.0 - 0.4336766652213271;  // log10(f / 20) / 3: 20 Hz ... 20 kHz
    } else {
      // 440 Hz gives about 0.021 here, against 0.447 on the logarithmic scale.
      d = (f / 440.0) * 0.022022022022022022 - 0.001001001001001001;  // (f - 20) / 19980
    }
  }
  // MaxValue below Value reverses the direction: 0.8 and 0.2 with d = 0.25 give 0.65.
  const double low = value_.GetCurrentValue();
  value = Clamp01(low + (maxValue_.GetCurrentValue() - low) * d);
  return true;
}

bool YNoteController::ComputeNoteValue(int32_t key, bool on, double velocity, double pitchBend,
                                       double targetPosition, double& value) const noexcept {
  const double low = value_.GetCurrentValue();
  const double high = maxValue_.GetCurrentValue();
  switch (mode) {
    case kOnOff:
    case kOnOffAllOctaves:
      // With note = 48, key 60 is ignored by kOnOff but accepted by kOnOffAllOctaves, as both are
      // pitch class 0.
      if (mode == kOnOff ? key != note : PitchClass(key) != PitchClass(note)) return false;
      value = on ? high : low;
      return true;
    case kSwitch:
    case kSwitchAllOctaves:
      // Releases are ignored, so one press and release switches once.
      if (!on || (mode == kSwitch ? key != note : PitchClass(key) != PitchClass(note))) return false;
      // The state is the target's own position, not a flag kept here. A missing target's negative
      // position selects high.
      value = targetPosition >= 0.5 ? low : high;
      return true;
    case kVelocity:
    case kVelocityOn:
    case kVelocityOff:
      // The velocity modes keep to the note range even when outOfRangeNotes is on.
      if (key < noteMin || key > noteMax) return false;
      if ((mode == kVelocityOn && !on) || (mode == kVelocityOff && on)) return false;
      value = low + (high - low) * velocity;
      return true;
    case kKey:
    case kKeyInOctave:
    case kLinear:
    case kLogarithmic:
      // A release leaves the target where the last note put it.
      return on && MapNote(key, pitchBend, value);
    default:
      return false;
  }
}

void StoreNoteController(YNoteController& controller, const YStoreContext& context) {
  // A controller without a target has nothing else worth keeping.
  if (!ycontroller_detail::StoreEnabledAndTarget(controller, context)) return;
  // The item is known to be non-null here, since StoreEnabledAndTarget returns false without one.
  YXMLItem& item = *context.item;
  YRangeParameter::StoreConverted(controller.GetValueParameter(), context, YString("Value"), 0.0);
  YRangeParameter::StoreConverted(controller.GetMaxValueParameter(), context, YString("MaxValue"), 1.0);
  YIntParameter::StoreValue(controller.GetShiftParameter(), context, YString("Shift"), 0);
  if (context.IsSaving()) {
    const int32_t mode = controller.mode;
    // A mode outside the table is saved as an empty name, which loads as kKey; a missing "Mode"
    // loads as kLogarithmic instead.
    const YString modeName = mode >= 0 && mode < YNoteController::kModeCount
                                 ? YString(gMIDINoteControllerModeKeywords.Key(mode))
                                 : YString();
    item.SetAttribute(YHashedName(YString("Mode")), YVariant(modeName));
  } else {
    if (const YVariant* mode = FindStoredValue(item, "Mode")) {
      // An unknown or empty name falls back to "Key".
      const int32_t found = gMIDINoteControllerModeKeywords.Find(mode->ToString());
      controller.mode = found >= 0 ? found : YNoteController::kKey;
    } else {
      controller.mode = YNoteController::kLogarithmic;
    }
    // Older settings said only whether the pitch mapping was logarithmic.
    if (const YVariant* logarithmic = FindStoredValue(item, "Logarithmic")) {
      // Read after "Mode", so where this key exists it wins. Saving does not write it.
      controller.mode = logarithmic->ToBool() ? YNoteController::kLogarithmic : YNoteController::kLinear;
    }
  }
  // These defaults match the ones in Reset, so an item without the keys loads the same values as a
  // reset controller.
  StoreInt(context, "Channel", controller.channel, 0);
  StoreInt(context, "Note", controller.note, 48);
  StoreInt(context, "NoteMin", controller.noteMin, 0);
  StoreInt(context, "NoteMax", controller.noteMax, 127);
  StoreFlag(context, "FONR", controller.outOfRangeNotes, false);
}

void StoreNoteControllerList(const YStoreContext& context, YNoteController* const* controllers, int32_t count,
                             const YString& base, int32_t first) {
  ycontroller_detail::StoreList(context, controllers, count, base, first, &StoreNoteController);
}
