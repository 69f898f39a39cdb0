// The plug-in's MIDI controllers and note controllers: their lists, their share of the host table,
// their store, what MIDI events and their values do to the targets.
#include <algorithm>
#include <cmath>

#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YException.h"
#include "model/controllers/YMIDIController.h"
#include "model/controllers/YNoteController.h"
#include "model/midi/YMIDIProcessor.h"
#include "plugin/core/YAudioPlugin.h"
#include "plugin/core/YPluginControllers.h"

namespace {

// The kKey constants below index this table, so both keep the same order, and which must be one of
// them. The strings are the names in stored settings: after a rename, a flag stored under the old
// name reads as absent and takes its default.
const YString& ControllerKey(int which) {
  static const YString keys[] = {YString("NoteControllersEnabled"), YString("ControllersEnabled"),
                                 YString("Controllers"),            YString("Controller"),
                                 YString("DoNotLoadFromPresets"),   YString("SingleChannel"),
                                 YString("NoteControllers"),        YString("NoteController")};
  return keys[which];
}
enum : int {
  kKeyNoteControllersEnabled, kKeyControllersEnabled, kKeyControllers, kKeyController, kKeyDoNotLoad,
  kKeySingleChannel, kKeyNoteControllers, kKeyNoteController
};

// The keys with their hashes, made once: every save and load asks for them.
const YHashedName& HashedControllerKey(int which) {
  // Same order as the enum again: a new key needs an entry in ControllerKey, in the enum and here.
  static const YHashedName keys[] = {
      YHashedName(ControllerKey(kKeyNoteControllersEnabled)), YHashedName(ControllerKey(kKeyControllersEnabled)),
      YHashedName(ControllerKey(kKeyControllers)),            YHashedName(ControllerKey(kKeyController)),
      YHashedName(ControllerKey(kKeyDoNotLoad)),              YHashedName(ControllerKey(kKeySingleChannel)),
      YHashedName(ControllerKey(kKeyNoteControllers)),        YHashedName(ControllerKey(kKeyNoteController))};
  return keys[which];
}

// Answers missing when the attribute is absent. StoreControllers writes a flag only when it
// differs from its default, so missing has to be the very value for which the save writes nothing;
// otherwise a saved default would load as its opposite.
bool LoadControllerFlag(const YXMLItem& item, int key, bool missing) {
  const YXMLAttribute* attribute = item.FindAttribute(HashedControllerKey(key));
  return attribute != nullptr ? attribute->GetValue().ToBool() : missing;
}


// The child is dropped again when the lists had nothing to put in it.
void RemoveControllerItemWhenEmpty(YXMLItem& parent, YXMLItem& child) noexcept {
  // The child may be destroyed here, so a caller reads what it needs from it first and does not
  // touch it afterwards.
  if (child.GetAttributeCount() == 0 && child.GetSubitemCount() == 0)
    parent.RemoveSubitem(&child, YSubitemRemoval::Destroy);
}

// Sets the target's stored value and, when that moved, its current value.
void SetTargetDirectly(YParameterInterface& target, double value) {
  if (target.SetNormalized(value)) target.SetCurrentNormalized(value);
}

}  // namespace


YPluginControllers::YPluginControllers() = default;
// The lists hold unique_ptr elements, and destroying those needs the complete controller types
// included above.
YPluginControllers::~YPluginControllers() = default;

// ---- lists ----

void YPluginControllers::CreateControllers(YAudioPlugin& plugin) {
  // One filled list is enough to count as made, so a repeated call neither duplicates controllers
  // nor invalidates pointers to them.
  if (!midiControllers_.empty() || !noteControllers_.empty()) return;
  // A nested plug-in hears MIDI through its parent's controllers only.
  const int32_t count = plugin.GetParentPlugin() != nullptr ? 0 : controllerCount_;
  midiControllers_.reserve(static_cast<size_t>(count));
  noteControllers_.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) midiControllers_.push_back(std::make_unique<YMIDIController>(&plugin, i));
  for (int32_t i = 0; i < count; ++i) noteControllers_.push_back(std::make_unique<YNoteController>(&plugin, i));
}

void YPluginControllers::AddMIDIControllers(YAudioPlugin& plugin, int32_t count) {
  // A negative count has to stop here: cast to size_t it would ask reserve for an enormous size.
  if (count <= 0) return;
  midiControllers_.reserve(midiControllers_.size() + static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    // The count is read before the new element goes in, so it is the index the element will have:
    // with 8 controllers present, adding 2 numbers them 8 and 9.
    midiControllers_.push_back(std::make_unique<YMIDIController>(&plugin, GetMIDIControllerCount()));
  }
}

void YPluginControllers::AddNoteControllers(YAudioPlugin& plugin, int32_t count) {
  if (count <= 0) return;
  noteControllers_.reserve(noteControllers_.size() + static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    noteControllers_.push_back(std::make_unique<YNoteController>(&plugin, GetNoteControllerCount()));
  }
}

int32_t YPluginControllers::GetMainControllerAssignment(int32_t k) const noexcept {
  // A k outside the table answers kMainFirst, the source number that itself refers to assignment
  // 0.
  return k >= 0 && k < kMainAssignmentCount ? mainAssignments_[static_cast<size_t>(k)] : YMIDIController::kMainFirst;
}

void YPluginControllers::SetMainControllerAssignment(int32_t k, int32_t source) noexcept {
  if (k >= 0 && k < kMainAssignmentCount) mainAssignments_[static_cast<size_t>(k)] = source;
}

int32_t YPluginControllers::ResolveControllerSource(int32_t source) const noexcept {
  const int32_t k = source - YMIDIController::kMainFirst;
  // A stored number past "Main 16" names no assignment: it must match nothing rather than read
  // beyond the table.
  if (k >= kMainAssignmentCount) return -1;
  // Sources from kMainFirst up are references into the table: kMainFirst + 2 answers
  // mainAssignments_[2]. A smaller source gives a negative k and passes through unchanged. The
  // lookup is a single step, so an assignment that holds another main number is not followed
  // further.
  return k >= 0 ? mainAssignments_[static_cast<size_t>(k)] : source;
}

// ---- targets, loads and saves ----

bool YPluginControllers::TargetsParameter(const YAudioPlugin& plugin, const YParameterInterface* parameter) const {
  // A controller counts by its target index alone, enabled or not.
  for (const auto& controller : midiControllers_) {
    // An unresolved target has index -1 and is skipped before the lookup; otherwise it could match
    // a null parameter.
    if (controller->targetIndex >= 0 && plugin.GetHostParameter(controller->targetIndex) == parameter) return true;
  }
  for (const auto& controller : noteControllers_) {
    if (controller->targetIndex >= 0 && plugin.GetHostParameter(controller->targetIndex) == parameter) return true;
  }
  return false;
}

void YPluginControllers::ResolveParameterTargets(YAudioPlugin& plugin) {
  // An empty name gives -1, the mark for no target, without a search. The index is derived from
  // the name, so once rows of the host table move it may point at another parameter until this
  // runs again.
  const auto find = [&plugin](const YString& name) { return name.IsEmpty() ? -1 : plugin.FindParameterByTarget(name); };
  for (auto& controller : midiControllers_) controller->targetIndex = find(controller->targetName);
  for (auto& controller : noteControllers_) controller->targetIndex = find(controller->targetName);
}

void YPluginControllers::ResetControllersBeforeLoad(const YXMLItem& root) {
  // The same condition as keepControllers in StoreControllers: a load that will not read the MIDI
  // controllers must not reset them first, or the set-up it means to keep would be lost. Note
  // controllers have no such protection and are reset for every load.
  if (!(root.IsInPresetTree() && doNotLoadFromPresets_)) {
    for (auto& controller : midiControllers_) controller->Reset();
  }
  for (auto& controller : noteControllers_) controller->Reset();
}

void YPluginControllers::StoreControllers(YAudioPlugin& plugin, const YStoreContext& context) {
  if (context.item == nullptr) return;
  plugin.StoreGuarded("YAudioPlugin::StoreControllers", [&] {
    YXMLItem& item = *context.item;
    const bool saving = context.IsSaving();
    if (saving) {
      if (noteControllersEnabled_) item.SetAttribute(HashedControllerKey(kKeyNoteControllersEnabled), YVariant(true));
    } else {
      // A load assigns the flag in any case, so an item without it switches the note controllers
      // off instead of keeping the earlier state. This comes before the keep test: a preset
      // decides this switch even when the MIDI controllers are kept.
      noteControllersEnabled_ = LoadControllerFlag(item, kKeyNoteControllersEnabled, false);
    }

    // A preset must not take the user's controller set-up away when asked to keep it; the
    // targets are only looked up again.
    const bool keepControllers = !saving && doNotLoadFromPresets_ && item.IsInPresetTree();
    // This branch also leaves controllersEnabled_, doNotLoadFromPresets_ and singleChannel_ as
    // they are, so a preset cannot switch off the very flag that keeps it out.
    if (keepControllers) {
      for (auto& controller : midiControllers_) {
        controller->targetIndex = plugin.FindParameterByTarget(controller->targetName);
      }
    } else {
      if (saving) {
        if (!controllersEnabled_) item.SetAttribute(HashedControllerKey(kKeyControllersEnabled), YVariant(false));
      } else {
        controllersEnabled_ = LoadControllerFlag(item, kKeyControllersEnabled, true);
      }
      if (!midiControllers_.empty()) {
        YXMLItem& child = item.GetSubitem(ControllerKey(kKeyControllers));
        const YStoreContext childContext = context.NestedFor(&child);
        // The list function takes plain pointers; ownership stays with midiControllers_, and the
        // list lives only for this call.
        std::vector<YMIDIController*> list;
        list.reserve(midiControllers_.size());
        for (auto& controller : midiControllers_) list.push_back(controller.get());
        StoreMIDIControllerList(childContext, list.data(), static_cast<int32_t>(list.size()),
                                ControllerKey(kKeyController), 0);
        if (saving) {
          if (doNotLoadFromPresets_) child.SetAttribute(HashedControllerKey(kKeyDoNotLoad), YVariant(true));
          if (!singleChannel_) child.SetAttribute(HashedControllerKey(kKeySingleChannel), YVariant(false));
        } else {
          // keepControllers was worked out from the old value, so the flag loaded here takes
          // effect with the next load. Both flags sit on the child and have to be read before it
          // may be dropped below.
          doNotLoadFromPresets_ = LoadControllerFlag(child, kKeyDoNotLoad, false);
          singleChannel_ = LoadControllerFlag(child, kKeySingleChannel, true);
        }
        RemoveControllerItemWhenEmpty(item, child);
      }
    }

    // keepControllers does not apply here: note controllers are read from a preset even when the
    // MIDI controllers are kept.
    if (!noteControllers_.empty()) {
      YXMLItem& child = item.GetSubitem(ControllerKey(kKeyNoteControllers));
      std::vector<YNoteController*> list;
      list.reserve(noteControllers_.size());
      for (auto& controller : noteControllers_) list.push_back(controller.get());
      StoreNoteControllerList(context.NestedFor(&child), list.data(), static_cast<int32_t>(list.size()),
                              ControllerKey(kKeyNoteController), 0);
      RemoveControllerItemWhenEmpty(item, child);
    }
  });
}

void YPluginControllers::RegisterControllerParameters(YAudioPlugin& plugin) {
  const auto add = [&plugin](YParameterInterface& parameter, const char* prefix, int32_t version) {
    YString name(prefix);
    plugin.SetParameterAutomatable(&parameter, name, version, YAutomatable::No, YVersionRule::KeepLarger);
  };
  // Only the first kHostControllerCount controllers of each kind are registered. Later ones still
  // respond to MIDI, since the event loops below run over the whole lists.
  const size_t midiCount = std::min(midiControllers_.size(), static_cast<size_t>(kHostControllerCount));
  for (size_t i = 0; i < midiCount; ++i) {
    YMIDIController& c = *midiControllers_[i];
    add(c.GetEnabledParameter(), "MIDI controllers", 73);
    add(c.GetValueParameter(), "MIDI controllers", 73);
    add(c.GetMaxValueParameter(), "MIDI controllers", 73);
    add(c.GetRangeParameter(), "MIDI controllers", 73);
    add(c.GetInvertParameter(), "MIDI controllers", 73);
    add(c.GetSourceParameter(), "MIDI controllers", 121100);
  }
  const size_t noteCount = std::min(noteControllers_.size(), static_cast<size_t>(kHostControllerCount));
  for (size_t i = 0; i < noteCount; ++i) {
    YNoteController& c = *noteControllers_[i];
    add(c.GetEnabledParameter(), "MIDI note controllers", 73);
    add(c.GetValueParameter(), "MIDI note controllers", 73);
    add(c.GetMaxValueParameter(), "MIDI note controllers", 73);
    add(c.GetShiftParameter(), "MIDI note controllers", 110000);
  }
}

// ---- values ----

void YPluginControllers::ApplyControllerValue(YAudioPlugin& plugin, YMIDIController& controller, double x,
                                              int32_t channel, int32_t source) {
  // x is taken as 0 ... 1, with 0.5 and above counting as pressed. A toggle flips the target
  // between 0 and 1, a trigger sends one end of the controller's range, and any other controller
  // maps x continuously. Toggle is tested first, so it wins when both flags are set.
  const int32_t index = controller.targetIndex;
  YParameterInterface* target = plugin.GetHostParameter(index);
  if (controller.toggle) {
    // With trigger set as well, the edge test is skipped and each event flips the target.
    if (!controller.trigger) {
      // Rising edges only: a held or released key changes nothing.
      const bool wasPressed = controller.pressed;
      // The new state is stored before the return, so that a release is remembered and the next
      // press counts again. From the released state, x = 1, 1, 0, 1 flips the target at the first
      // and the last event.
      controller.pressed = x >= 0.5;
      if (wasPressed || x < 0.5) return;
    }
    // Tested only now, so that the pressed state stays right while the controller has no target.
    if (target == nullptr) return;
    // A target at 0.3 goes to 1, one at 0.5 or above goes to 0.
    const double v = target->GetNormalized() < 0.5 ? 1.0 : 0.0;
    SetTargetDirectly(*target, v);
    plugin.ParameterChanged(index, v);
    return;
  }
  if (controller.trigger) {
    // MapPosition takes a position from -1 to 1, so inverting is a change of sign: an inverted
    // trigger sends the low end on a press and the high end on the release.
    double e = x >= 0.5 ? 1.0 : -1.0;
    if (controller.IsInverted()) e = -e;
    const double v = controller.MapPosition(e);
    // Only a press schedules a release. The returning 0 lies below 0.5 and schedules nothing,
    // which ends the exchange after one round. The status byte carries the channel in its low four
    // bits: channel 2 gives 0xB2.
    if (x >= 0.5) {
      // The release comes back through the MIDI processing as a control change of value 0.
      const uint8_t release[4] = {static_cast<uint8_t>(0xB0 | (channel & 0x0F)), static_cast<uint8_t>(source & 0xFF), 0,
                                  1};
      plugin.ScheduleMIDIEvent(1024, release);
    }
    // The release is already scheduled at this point, with or without a target.
    if (target == nullptr) return;
    SetTargetDirectly(*target, v);
    plugin.ParameterChanged(index, v);
    return;
  }
  // Stretches 0 ... 1 to -1 ... 1. x = 0.25 gives -0.5, and inverted 0.5, the same position as x =
  // 0.75 without inversion.
  double e = 2.0 * x - 1.0;
  if (controller.IsInverted()) e = -e;
  const double v = controller.MapPosition(e);
  if (target == nullptr) return;
  // An interpolated controller hands v to SetParameterFromMIDI and sets only the stored value
  // here; setting the current value too would make it jump straight to v.
  if (controller.interpolated) {
    plugin.SetParameterFromMIDI(index, v);
    target->SetNormalized(v);
  } else {
    SetTargetDirectly(*target, v);
  }
  // Reached even when the stored value did not move, so the plug-in hears of each value applied to
  // a target.
  plugin.ParameterChanged(index, v);
}

void YPluginControllers::ApplyNoteController(YAudioPlugin& plugin, YNoteController& controller, int32_t key, bool on,
                                             double velocity, double pitchBend) {
  const int32_t index = controller.targetIndex;
  YParameterInterface* target = plugin.GetHostParameter(index);
  // Remembered before any early return, even without a target, because ProcessPitchBend maps later
  // bends from this key. A note-off leaves it in place.
  if (on && controller.FollowsPitch()) lastNote_ = key;
  double value = 0.0;
  // -1 lies outside the normalized range and stands for no target. ComputeNoteValue is still
  // called then, so the controller sees the note either way.
  const double position = target != nullptr ? target->GetNormalized() : -1.0;
  if (!controller.ComputeNoteValue(key, on, velocity, pitchBend, position, value)) return;
  if (target == nullptr) return;
  // Note values take the same way as an interpolated MIDI controller: the current value is not set
  // here.
  plugin.SetParameterFromMIDI(index, value);
  target->SetNormalized(value);
  plugin.ParameterChanged(index, value);
}

// ---- MIDI events ----

void YPluginControllers::ApplyToControllers(YAudioPlugin& plugin, int32_t source, double x, int32_t channel) {
  const int32_t count = GetMIDIControllerCount();
  for (int32_t i = 0; i < count; ++i) {
    YMIDIController& controller = *midiControllers_[static_cast<size_t>(i)];
    // Comparing after resolving lets a controller set to a main source react to whatever source is
    // assigned to it at the moment. An unknown main number resolves to -1 and so matches no source
    // of 0 or more.
    if (!controller.IsEnabled() || ResolveControllerSource(controller.GetSource()) != source) continue;
    if (!PassesChannelTestA(controller.channel, channel)) continue;
    ApplyControllerValue(plugin, controller, x, channel, source);
  }
}

void YPluginControllers::ProcessPitchBend(YAudioPlugin& plugin, int32_t channel, double value) {
  // Maps a bend of -1 ... 1 to the controllers' 0 ... 1: the centre 0 gives 0.5, full down gives
  // 0.
  ProcessControllerValue(plugin, YMIDIController::kPitchBend, value * 0.5 + 0.5, channel);
  // A bend moves the pitch of what is held; with nothing held there is nothing to follow.
  if (!noteControllersEnabled_ || heldNotes_ <= 0) return;
  const int32_t count = GetNoteControllerCount();
  for (int32_t i = 0; i < count; ++i) {
    YNoteController& controller = *noteControllers_[static_cast<size_t>(i)];
    if (!controller.IsEnabled() || !PassesChannelTestB(controller.channel, channel)) continue;
    if (!controller.FollowsPitch()) continue;
    double target = 0.0;
    // The bend comes from plugin.PitchBend, not from value, so that field must hold the new bend
    // before this method is called. The note is the last one struck for an enabled controller that
    // follows pitch; when MapNote answers false, the target keeps its value.
    if (!controller.MapNote(lastNote_, plugin.PitchBend, target)) continue;
    const int32_t index = controller.targetIndex;
    YParameterInterface* parameter = plugin.GetHostParameter(index);
    if (parameter == nullptr) continue;
    plugin.SetParameterFromMIDI(index, target);
    parameter->SetNormalized(target);
    plugin.ParameterChanged(index, target);
  }
}

void YPluginControllers::ProcessNote(YAudioPlugin& plugin, const YMIDINoteEvent& event) {
  const bool on = event.IsNoteOn();
  const int32_t channel = event.Channel;
  // Kept up to date even while both kinds of controllers are switched off.
  if (on) lastNoteOnChannel_ = channel;
  if (controllersEnabled_) {
    const int32_t count = GetMIDIControllerCount();
    for (int32_t i = 0; i < count; ++i) {
      YMIDIController& controller = *midiControllers_[static_cast<size_t>(i)];
      if (!controller.IsEnabled() || !PassesChannelTestB(controller.channel, channel)) continue;
      const int32_t source = ResolveControllerSource(controller.GetSource());
      double x = 0.0;
      // A continue inside the switch belongs to the for loop and moves on to the next controller,
      // so ApplyControllerValue runs only when x was set from this event. Sources that have
      // nothing to do with notes leave through default.
      switch (source) {
        case YMIDIController::kVelocity: x = event.Velocity; break;
        case YMIDIController::kVelocityOn:
          // Ignoring the note-off keeps the target at the velocity of the last note struck;
          // kVelocity takes the note-off's velocity as well.
          if (!on) continue;
          x = event.Velocity;
          break;
        case YMIDIController::kNoteOnOff: x = on ? 1.0 : 0.0; break;
        // Note 127 gives 1, note 60 about 0.472.
        case YMIDIController::kNoteIndex: x = event.Note / 127.0; break;
        case YMIDIController::kNoteIndexOn:
          if (!on) continue;
          x = event.Note / 127.0;
          break;
        default: continue;
      }
      ApplyControllerValue(plugin, controller, x, channel, source);
    }
  }
  if (noteControllersEnabled_) {
    // Counted for every channel, before any controller's own tests. ProcessPitchBend needs a count
    // above 0: after two note-ons and one note-off a bend still moves the targets, after the
    // second note-off it no longer does.
    heldNotes_ += on ? 1 : -1;
    const int32_t count = GetNoteControllerCount();
    for (int32_t i = 0; i < count; ++i) {
      YNoteController& controller = *noteControllers_[static_cast<size_t>(i)];
      if (!controller.IsEnabled() || !PassesChannelTestB(controller.channel, channel)) continue;
      // Note-offs are passed on too; ComputeNoteValue decides whether one changes the value.
      ApplyNoteController(plugin, controller, event.Note, on, event.Velocity, plugin.PitchBend);
    }
  }
}
