// YNoteController: played notes drive one target parameter of the plug-in: the key's position in a
// range or in its octave, its pitch (linear or logarithmic in frequency, following pitch bend), its
// velocity, or a switch between Value and MaxValue on one key.
//
//   YNoteController nc(&plugin, 0);                 // parameters "1 Enabled" ... "1 Shift"
//   nc.mode = YNoteController::kLogarithmic;
//   double v;
//   if (nc.MapNote(69, 0.0, v)) ...                 // v == 0.4474: 440 Hz on 20 Hz ... 20 kHz
//
// The plug-in feeds it performed notes (YAudioPlugin::ApplyNoteController). Settings are kept in
// one item (StoreNoteController), "Mode" as the mode's name.
// Ownership and threads: as YMIDIController.
#pragma once

#include <cstdint>

#include "core/text/YString.h"
#include "model/multiparameters/YLinkValueParameter.h"
#include "model/parameters/YParameterKinds.h"

class YAudioPluginBase;
struct YStoreContext;

class YNoteController {
 public:
  enum Mode : int32_t {
    kKey = 0,
    kKeyInOctave = 1,
    kLinear = 2,
    kLogarithmic = 3,
    kOnOff = 4,
    kOnOffAllOctaves = 5,
    kSwitch = 6,
    kSwitchAllOctaves = 7,
    kVelocity = 8,
    kVelocityOn = 9,
    kVelocityOff = 10,
  };
  static constexpr int32_t kModeCount = 11;

  YNoteController(YAudioPluginBase* owner, int32_t index);

  // Unassigned, every setting at its default.
  void Reset();

  // The pitch-following modes (0 ... 3): the target position for key (a signed 8-bit key) with a
  // pitch offset in semitones; false when the note lies outside the note range and out-of-range
  // notes are off. A range whose bounds coincide maps every key to d = 0.
  bool MapNote(int32_t key, double pitchOffset, double& value) const noexcept;
  // What a performed note asks of the target in the current mode: false when it leaves the target
  // alone. targetPosition is the target's position now (< 0 without a valid target), read by the
  // switch modes.
  bool ComputeNoteValue(int32_t key, bool on, double velocity, double pitchBend, double targetPosition,
                        double& value) const noexcept;
  // Modes 0 ... 3 follow pitch (and pitch bend).
  bool FollowsPitch() const noexcept { return mode >= kKey && mode <= kLogarithmic; }

  YAudioPluginBase* GetOwner() const noexcept { return owner_; }
  YBoolParameter& GetEnabledParameter() noexcept { return enabled_; }
  YLinkValueParameter& GetValueParameter() noexcept { return value_; }
  YLinkValueParameter& GetMaxValueParameter() noexcept { return maxValue_; }
  YIntParameterOf<YIntSetting>& GetShiftParameter() noexcept { return shift_; }
  bool IsEnabled() const noexcept { return enabled_.GetValue(); }

  int32_t targetIndex = -1;
  YString targetName;
  int32_t mode = kLogarithmic;
  // 0: any channel; 1 ... 16: that channel only.
  int32_t channel = 0;
  // The key of the on/off and switch modes.
  int32_t note = 48;
  int32_t noteMin = 0;
  int32_t noteMax = 127;
  // On: the key and frequency modes map notes outside the range (clamped) instead of ignoring them.
  bool outOfRangeNotes = false;

 private:
  YAudioPluginBase* owner_;
  YBoolParameter enabled_;
  YLinkValueParameter value_;
  YLinkValueParameter maxValue_;
  YIntParameterOf<YIntSetting> shift_;
};

void StoreNoteController(YNoteController& controller, const YStoreContext& context);
// As StoreMIDIControllerList, for note controllers.
void StoreNoteControllerList(const YStoreContext& context, YNoteController* const* controllers, int32_t count,
                             const YString& base, int32_t first);
