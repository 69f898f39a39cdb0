// YMIDIController: one MIDI source (a control change, aftertouch, pitch bend, a note's velocity,
// on/off or number, or one of the plug-in's 16 main assignments) bound to one target parameter of
// its plug-in. Each value of the source moves the target between bounds set on the controller:
// continuously, as a momentary trigger or as a toggle (the plug-in applies it,
// YAudioPlugin::ApplyControllerValue).
//
//   YMIDIController controller(&plugin, 0);      // parameters "1 Enabled" ... "1 Controller"
//   controller.GetSourceParameter().GetSetting()->SetValue(74);        // "Synth 074 Cut-off"
//   double v = controller.MapPosition(2.0 * x - 1.0);                  // target position for x
//
// Settings are kept in one item ("ParameterName", "Value", ...; StoreMIDIController); the name of
// the target is its automation-target name, looked up in the host table when loaded.
// Ownership: the plug-in owns its controllers; a controller keeps its owner (not owned).
// Threads: values arrive on the audio thread inside the plug-in's MIDI processing; stores run on
// the thread that loads or saves the state. Nothing here takes a lock.
#pragma once

#include <cstdint>

#include "core/text/YString.h"
#include "model/multiparameters/YLinkValueParameter.h"
#include "model/parameters/YParameterKinds.h"

class YAudioPluginBase;
struct YStoreContext;

class YMIDIController {
 public:
  // Sources 0 ... 127 are control changes; then the specials and the 16 main assignments.
  static constexpr int32_t kSourceCount = 151;
  static constexpr int32_t kAftertouch = 128;
  static constexpr int32_t kPitchBend = 129;
  static constexpr int32_t kVelocity = 130;
  static constexpr int32_t kVelocityOn = 131;
  static constexpr int32_t kNoteOnOff = 132;
  static constexpr int32_t kNoteIndex = 133;
  static constexpr int32_t kNoteIndexOn = 134;
  static constexpr int32_t kMainFirst = 135;
  static constexpr int32_t kMainCount = 16;
  static constexpr int32_t kDefaultRangeMode = 4;

  YMIDIController(YAudioPluginBase* owner, int32_t index);

  // Unassigned, every setting at its default; the toggle's pressed state stays.
  void Reset();

  // The target position for e in -1 ... 1 by the range mode, clamped to 0 ... 1 (a mode outside
  // 0 ... 4 gives Value). e already carries Invert.
  double MapPosition(double e) const noexcept;

  YAudioPluginBase* GetOwner() const noexcept { return owner_; }
  YBoolParameter& GetEnabledParameter() noexcept { return enabled_; }
  YBoolParameter& GetInvertParameter() noexcept { return invert_; }
  YLinkValueParameter& GetValueParameter() noexcept { return value_; }
  YLinkValueParameter& GetMaxValueParameter() noexcept { return maxValue_; }
  YPercentParameter& GetRangeParameter() noexcept { return range_; }
  YListParameter& GetSourceParameter() noexcept { return source_; }

  bool IsEnabled() const noexcept { return enabled_.GetValue(); }
  bool IsInverted() const noexcept { return invert_.GetValue(); }
  // The source number 0 ... 150 as set (a stored number outside it matches no event).
  int32_t GetSource() const noexcept { return source_.GetSetting()->GetValue(); }

  // The target's host-table row, -1 without one.
  int32_t targetIndex = -1;
  // The target's automation-target name ("ParameterName"); empty while unassigned.
  YString targetName;
  int32_t rangeMode = kDefaultRangeMode;
  bool interpolated = true;
  bool trigger = false;
  bool toggle = false;
  // The last edge a toggle saw; not stored, kept by Reset.
  bool pressed = false;
  // 0: any channel; 1 ... 16: that channel only.
  int32_t channel = 0;

  // The name of source number n (0 ... 150): "Global 000 Bank select" ... "Main 16"; empty outside.
  static const char* GetSourceName(int32_t source) noexcept;

 private:
  YAudioPluginBase* owner_;
  YBoolParameter enabled_;
  YBoolParameter invert_;
  YLinkValueParameter value_;
  YLinkValueParameter maxValue_;
  YPercentParameter range_;
  YListParameter source_;
};

// Loads or saves one controller on the context's item, by the context's direction.
void StoreMIDIController(YMIDIController& controller, const YStoreContext& context);
// The list as children base + (i + first) of the context's item: saving writes a child only for a
// controller with a target; loading resets a controller whose child is missing.
void StoreMIDIControllerList(const YStoreContext& context, YMIDIController* const* controllers, int32_t count,
                             const YString& base, int32_t first);
