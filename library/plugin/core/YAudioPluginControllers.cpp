// The plug-in's MIDI controllers and note controllers: their lists, their share of the host table,
// their store and what their values do to the targets.
#include <algorithm>
#include <cmath>

#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YException.h"
#include "model/multiparameters/YParameterLink.h"
#include "model/parameters/YParameterLock.h"
#include "model/controllers/YMIDIController.h"
#include "model/controllers/YNoteController.h"
#include "plugin/core/YAudioPlugin.h"
#include "plugin/modulators/YLFO.h"

namespace {

// Hands out one name from a table built on the first call. The entries stand in the order of the
// enum below, and the index is not checked, so a new key goes into the enum, this table and the
// one in HashedKey at the same position.
const YString& Key(int which) {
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
const YHashedName& HashedKey(int which) {
  static const YHashedName keys[] = {
      YHashedName(Key(kKeyNoteControllersEnabled)), YHashedName(Key(kKeyControllersEnabled)),
      YHashedName(Key(kKeyControllers)),            YHashedName(Key(kKeyController)),
      YHashedName(Key(kKeyDoNotLoad)),              YHashedName(Key(kKeySingleChannel)),
      YHashedName(Key(kKeyNoteControllers)),        YHashedName(Key(kKeyNoteController))};
  return keys[which];
}

// Reads an optional flag. The caller's `missing` value stands in for an absent attribute, so it
// has to match the value that StoreControllers leaves unwritten when saving.
bool LoadFlag(const YXMLItem& item, int key, bool missing) {
  const YXMLAttribute* attribute = item.FindAttribute(HashedKey(key));
  return attribute != nullptr ? attribute->GetValue().ToBool() : missing;
}


// The child is dropped again when the lists had nothing to put in it.
void RemoveWhenEmpty(YXMLItem& parent, YXMLItem& child) noexcept {
  // Attributes count as content too: a child without a single controller entry stays when a flag
  // was written on it. After the removal the caller must not touch the child again.
  if (child.GetAttributeCount() == 0 && child.GetSubitemCount() == 0)
    parent.RemoveSubitem(&child, YSubitemRemoval::Destroy);
}

}  // namespace

// ---- lists ----

void YAudioPlugin::CreateControllers() {
  // One filled list is enough to make a repeated call do nothing, so existing controllers and
  // pointers to them survive. For a nested plug-in both lists stay empty, and the code that walks
  // them then has nothing to do.
  if (!midiControllers_.empty() || !noteControllers_.empty()) return;
  // A nested plug-in hears MIDI through its parent's controllers only.
  const int32_t count = GetParentPlugin() != nullptr ? 0 : controllerCount_;
  midiControllers_.reserve(static_cast<size_t>(count));
  noteControllers_.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) midiControllers_.push_back(std::make_unique<YMIDIController>(this, i));
  for (int32_t i = 0; i < count; ++i) noteControllers_.push_back(std::make_unique<YNoteController>(this, i));
}

// The pointer is borrowed, the list keeps ownership. An index outside the list gives null, which
// callers have to expect, above all in a nested plug-in.
YMIDIController* YAudioPlugin::GetMIDIController(int32_t index) const noexcept {
  return index >= 0 && index < GetMIDIControllerCount() ? midiControllers_[static_cast<size_t>(index)].get()
                                                        : nullptr;
}

YNoteController* YAudioPlugin::GetNoteController(int32_t index) const noexcept {
  return index >= 0 && index < GetNoteControllerCount() ? noteControllers_[static_cast<size_t>(index)].get()
                                                        : nullptr;
}

int32_t YAudioPlugin::GetMainControllerAssignment(int32_t k) const noexcept {
  return k >= 0 && k < kMainAssignmentCount ? mainAssignments_[static_cast<size_t>(k)] : YMIDIController::kMainFirst;
}

// An index outside the table is ignored without notice, while the source itself is stored
// unchecked.
void YAudioPlugin::SetMainControllerAssignment(int32_t k, int32_t source) noexcept {
  if (k >= 0 && k < kMainAssignmentCount) mainAssignments_[static_cast<size_t>(k)] = source;
}

// Turns a stored source into the one to compare with incoming MIDI. Numbers below kMainFirst pass
// through unchanged; kMainFirst + 2, for example, gives whatever mainAssignments_[2] holds. The
// lookup is a single step: the result is not resolved again.
int32_t YAudioPlugin::ResolveControllerSource(int32_t source) const noexcept {
  const int32_t k = source - YMIDIController::kMainFirst;
  // A stored number past "Main 16" names no assignment: it must match nothing rather than read
  // beyond the table.
  if (k >= kMainAssignmentCount) return -1;
  return k >= 0 ? mainAssignments_[static_cast<size_t>(k)] : source;
}

// Asks the base class, the modulators, the parameter lock's links and both controller lists in
// turn, and stops at the first hit. The controllers are compared by targetIndex, so the answer is
// only as current as the last ResolveParameterTargets or load.
bool YAudioPlugin::IsParameterModulated(const YParameterInterface* parameter) const {
  if (YAudioPluginBase::IsParameterModulated(parameter)) return true;
  if (parameter == nullptr) return false;
  if (IsParameterModulatedByModulators(parameter)) return true;
  if (parameterLock_ != nullptr) {
    // Held while the links are walked and released by scope, also on the early return, so the
    // controller loops below run without it.
    YScopedLock lock(parameterLock_->GetComponentLock());
    const YParameterLinkList& links = parameterLock_->GetLinks();
    for (int32_t i = 0; i < links.Count(); ++i) {
      const YParameterLink* link = links[i];
      // Unlike a controller, a link has to be enabled to count.
      if (link != nullptr && link->IsEnabled() && TargetOf(link->GetTargetIndex()) == parameter) return true;
    }
  }
  // A controller counts by its target index alone, enabled or not.
  for (const auto& controller : midiControllers_) {
    if (controller->targetIndex >= 0 && TargetOf(controller->targetIndex) == parameter) return true;
  }
  for (const auto& controller : noteControllers_) {
    if (controller->targetIndex >= 0 && TargetOf(controller->targetIndex) == parameter) return true;
  }
  return false;
}

// ---- load and save ----

void YAudioPlugin::ResetControllersBeforeLoad(const YXMLItem& root) {
  // The same condition as keepControllers in StoreControllers, and the two must stay alike:
  // resetting here what the load then skips would lose the user's MIDI controllers. Note
  // controllers have no such exception and are reset for a preset too.
  if (!(root.IsInPresetTree() && doNotLoadFromPresets_)) {
    for (auto& controller : midiControllers_) controller->Reset();
  }
  for (auto& controller : noteControllers_) controller->Reset();
}

void YAudioPlugin::ResolveParameterTargets() {
  // MultiParameters (and registered components), modulators, the parameter lock, then controllers.
  YAudioPluginBase::ResolveParameterTargets();
  for (const auto& modulator : modulators_) UpdateLinkTargets(*modulator);
  if (parameterLock_ != nullptr) UpdateLinkTargets(*parameterLock_);
  // An empty name means no target and gives -1 without a search. The names are what lasts; the
  // indexes are derived from them and have to be looked up again when the parameter table changes.
  const auto find = [this](const YString& name) { return name.IsEmpty() ? -1 : FindParameterByTarget(name); };
  for (auto& controller : midiControllers_) controller->targetIndex = find(controller->targetName);
  for (auto& controller : noteControllers_) controller->targetIndex = find(controller->targetName);
}

void YAudioPlugin::StoreControllers(const YStoreContext& context) {
  if (context.item == nullptr) return;
  StoreGuarded("YAudioPlugin::StoreControllers", [&] {
    YXMLItem& item = *context.item;
    const bool saving = context.IsSaving();
    if (saving) {
      // Only a value that differs from the load default is written: true here, where a missing
      // attribute loads as false, and false for ControllersEnabled, where it loads as true.
      if (noteControllersEnabled_) item.SetAttribute(HashedKey(kKeyNoteControllersEnabled), YVariant(true));
    } else {
      noteControllersEnabled_ = LoadFlag(item, kKeyNoteControllersEnabled, false);
    }

    // A preset must not take the user's controller set-up away when asked to keep it; the
    // targets are only looked up again.
    const bool keepControllers = !saving && doNotLoadFromPresets_ && item.IsInPresetTree();
    if (keepControllers) {
      for (auto& controller : midiControllers_) {
        controller->targetIndex = FindParameterByTarget(controller->targetName);
      }
    } else {
      if (saving) {
        if (!controllersEnabled_) item.SetAttribute(HashedKey(kKeyControllersEnabled), YVariant(false));
      } else {
        controllersEnabled_ = LoadFlag(item, kKeyControllersEnabled, true);
      }
      if (!midiControllers_.empty()) {
        YXMLItem& child = item.GetSubitem(Key(kKeyControllers));
        const YStoreContext childContext = context.NestedFor(&child);
        // Plain pointers made for this one call; the controllers stay owned by midiControllers_.
        std::vector<YMIDIController*> list;
        list.reserve(midiControllers_.size());
        for (auto& controller : midiControllers_) list.push_back(controller.get());
        StoreMIDIControllerList(childContext, list.data(), static_cast<int32_t>(list.size()), Key(kKeyController), 0);
        if (saving) {
          if (doNotLoadFromPresets_) child.SetAttribute(HashedKey(kKeyDoNotLoad), YVariant(true));
          if (!singleChannel_) child.SetAttribute(HashedKey(kKeySingleChannel), YVariant(false));
        } else {
          // Read after keepControllers was decided, so a flag that arrives with this item first
          // matters at the next load. When the controllers are kept, this branch is skipped and
          // the present flag stays as well.
          doNotLoadFromPresets_ = LoadFlag(child, kKeyDoNotLoad, false);
          singleChannel_ = LoadFlag(child, kKeySingleChannel, true);
        }
        // Has to come after the flags: with no controller entries but singleChannel_ off, the
        // child still carries an attribute and must not be dropped.
        RemoveWhenEmpty(item, child);
      }
    }

    // Outside the keepControllers branch, so a preset replaces the note controllers even when the
    // MIDI controllers are kept.
    if (!noteControllers_.empty()) {
      YXMLItem& child = item.GetSubitem(Key(kKeyNoteControllers));
      std::vector<YNoteController*> list;
      list.reserve(noteControllers_.size());
      for (auto& controller : noteControllers_) list.push_back(controller.get());
      StoreNoteControllerList(context.NestedFor(&child), list.data(), static_cast<int32_t>(list.size()),
                              Key(kKeyNoteController), 0);
      RemoveWhenEmpty(item, child);
    }
  });
}

void YAudioPlugin::RegisterControllerParameters() {
  const auto add = [this](YParameterInterface& parameter, const char* prefix, int32_t version) {
    YString name(prefix);
    SetParameterAutomatable(&parameter, name, version, YAutomatable::No, YVersionRule::KeepLarger);
  };
  // Controllers beyond kHostControllerCount still work and are stored, but their parameters are
  // not registered here.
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

void YAudioPlugin::SetTargetDirectly(YParameterInterface& target, double value) {
  // The current value follows only when SetNormalized returns true.
  if (target.SetNormalized(value)) target.SetCurrentNormalized(value);
}

// The flags choose one of three ways: toggle flips the target, trigger sends it to one of two
// mapped positions, and otherwise the target follows x. Toggle is tested first, so with both flags
// set the target flips on every call, whatever x is.
void YAudioPlugin::ApplyControllerValue(YMIDIController& controller, double x, int32_t channel, int32_t source) {
  const int32_t index = controller.targetIndex;
  YParameterInterface* target = TargetOf(index);
  if (controller.toggle) {
    if (!controller.trigger) {
      // Rising edges only: a held or released key changes nothing.
      const bool wasPressed = controller.pressed;
      // Updated before the target is checked, so the edge state stays right without one. The
      // values 0.2, 0.7, 0.9, 0.1 flip the target once, at 0.7.
      controller.pressed = x >= 0.5;
      if (wasPressed || x < 0.5) return;
    }
    if (target == nullptr) return;
    // Decided by where the target stands now, not by the last flip: 0.3 goes to 1.0, while 0.5
    // goes to 0.0.
    const double v = target->GetNormalized() < 0.5 ? 1.0 : 0.0;
    SetTargetDirectly(*target, v);
    ParameterChanged(index, v);
    return;
  }
  if (controller.trigger) {
    double e = x >= 0.5 ? 1.0 : -1.0;
    if (controller.IsInverted()) e = -e;
    const double v = controller.MapPosition(e);
    if (x >= 0.5) {
      // The release comes back through the MIDI processing as a control change of value 0.
      const uint8_t release[4] = {static_cast<uint8_t>(0xB0 | (channel & 0x0F)), static_cast<uint8_t>(source & 0xFF), 0,
                                  1};
      ScheduleMIDIEvent(1024, release);
    }
    // Checked only after the release is scheduled, so a press without a target still gets its
    // release.
    if (target == nullptr) return;
    SetTargetDirectly(*target, v);
    ParameterChanged(index, v);
    return;
  }
  // Stretches 0..1 to -1..1 so that inverting is a change of sign: x = 0.75 gives 0.5, or -0.5
  // inverted, and MapPosition turns that into the target's value.
  double e = 2.0 * x - 1.0;
  if (controller.IsInverted()) e = -e;
  const double v = controller.MapPosition(e);
  if (target == nullptr) return;
  if (controller.interpolated) {
    // The interpolated way hands the value to SetParameterFromMIDI and sets only the normalized
    // value; SetCurrentNormalized is not called here, unlike in SetTargetDirectly.
    SetParameterFromMIDI(index, v);
    target->SetNormalized(v);
  } else {
    SetTargetDirectly(*target, v);
  }
  ParameterChanged(index, v);
}

void YAudioPlugin::ApplyNoteController(YNoteController& controller, int32_t key, bool on, double velocity,
                                       double pitchBend) {
  const int32_t index = controller.targetIndex;
  YParameterInterface* target = TargetOf(index);
  // Noted before the target is looked at, so lastNote_ follows the keys even for a controller
  // without a target.
  if (on && controller.FollowsPitch()) lastNote_ = key;
  double value = 0.0;
  // -1 lies outside the normalized range and tells ComputeNoteValue that there is no target
  // position. The call is made even then; a false answer means there is no value to apply.
  const double position = target != nullptr ? target->GetNormalized() : -1.0;
  if (!controller.ComputeNoteValue(key, on, velocity, pitchBend, position, value)) return;
  if (target == nullptr) return;
  SetParameterFromMIDI(index, value);
  target->SetNormalized(value);
  ParameterChanged(index, value);
}
