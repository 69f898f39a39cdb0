#include "plugin/modulators/YLFO.h"

#include <cmath>

#include "core/containers/YInlineArray.h"
#include "core/threads/YLock.h"
#include "model/multiparameters/YParameterLink.h"

namespace {

const YString kViewID("~");

const YTinyString kFrequencyHelp("<name>Frequency</name> defines the modulation speed.");
const YTinyString kSideChainHelp(
    "<name>Side-chain input</name> makes the modulator analyze the side-chain input instead of the regular input.");
const YTinyString kPitchModulationHelp(
    "<name>Pitch modulation</name> lets you employ the pitch detector (configurable from the <reference>Pitch "
    "tab</reference>) in the detector. This may sound odd at first, but thinking of the input signal, you may "
    "measure its level, but you can also measure other properties, such as its pitch, and use them in exactly the "
    "same way. While an input level is usually understood as a value in decibels, pitch is a frequency in Hz, so "
    "the plugin smartly transforms the frequency to mimic the level axis. When you look at the detector graph "
    "afterwards, you can hardly tell the exact pitch in Hz, but that's not really relevant or necessary.<p>What is "
    "this for? Let's show it with an example. Let's say you have an instrument, say a bass, which is playing "
    "legato, and you want some kind of effect at the beginning of the note (in case of <reference>Follower"
    "</reference> mode) or you just want to restart some kind of filter at the beginning of each note (in case of "
    "<reference>Envelope</reference> mode). But since the performance is legato, meaning there are no gaps in "
    "between the notes, the level graph is just a steady horizontal line, which is pretty much useless for us. The "
    "pitch modulation lets you replace this horizontal line with something much more useful - the pitch. While the "
    "level isn't changing much at all, the pitch is changing. The plugin then takes the actual pitch as the input "
    "signal, so you can let the plugin follow it in some way, start envelopes when a certain pitch is exceeded, or "
    "using <reference>Transformation</reference> you can even let the plugin restart an envelope every time the "
    "pitch changes. By setting the pitch modulation half-way you can let the plugin react to both properties, the "
    "level and the pitch.");
const YTinyString kTransientModulationHelp(
    "<name>Transient modulation</name> lets you detect transients and blend that detection with the control "
    "signal. This way you may let the modulator be controlled not by level (alone or in combination with pitch for "
    "example), but also by transients detected in either of these properties - level or pitch.");

// The option bit some range parameters carry after their definition (the lowest range option).
constexpr uint8_t kRangeOptionMarked = 0x01;

// A range parameter's definition: range (steps follow), default, value at the default, then the
// registration, which also puts the current and the ramp value at the default.
void DefineRange(YRangeParameter& parameter, const char* name, const YTinyString& help, double minimum,
                 double maximum, double byDefault) {
  YValueSetting* setting = parameter.GetSetting();
  setting->SetRange(minimum, maximum);
  setting->SetDefault(byDefault);
  setting->SetValue(byDefault);
  DefineRangeParameter(parameter, nullptr, YString(name), kViewID, help);
}

}  // namespace

// ---- Enabled ----

bool YAudioPlugin::YLFO::EnabledParameter::SetNormalized(double position) {
  if (std::isnan(position)) return false;
  const bool on = position >= 0.5;
  bool expected = !on;
  if (!std::atomic_ref<bool>(state_).compare_exchange_strong(expected, on, std::memory_order_acq_rel)) return false;
  NotifyEdited();
  NotifyValueListeners();
  return true;
}

// ---- construction ----

YAudioPlugin::YLFO::YLFO(YAudioPlugin& owner) : YLFOComponentBase(&owner), owner_(owner) {
  PitchModulation.GetSetting()->SetRange(0.0, 1.0);
  TransientModulation.GetSetting()->SetRange(0.0, 1.0);
  CreateParameters();

  // The modulator's Count is the one first released (bit 1); Phase and the later Count come from
  // the sync's construction. Its parameters are listed by the naming step, not by an owner.
  Sync.Options |= YNoteLengthSync::kCount110300;
  Sync.CreateParameters(nullptr);
  Sync.Update();

  // Once, here rather than in CreateParameters, so each change reaches each receiver once however
  // often the modulator is reset.
  Enabled.ValueEvent().AddCallback(&owner_.modulatorActivity_, &YModulatorActivity::OnEnabledValue);
  Enabled.ValueEvent().AddCallback(this, &YLFO::OnEnabledChanged);

  // The block processing rebuilds the follower or the envelope's detector only after one of their
  // times changed.
  for (YTimeParameter* time : {&Follower.Attack, &Follower.Release, &Follower.Hold, &Follower.RMSLength,
                               &Follower.Delay}) {
    time->ValueEvent().AddCallback(this, &YLFO::OnFollowerSettingChanged);
  }
  for (YTimeParameter* time : {&Envelope.Attack, &Envelope.Release, &Envelope.Hold, &Envelope.RMSLength}) {
    time->ValueEvent().AddCallback(this, &YLFO::OnDetectorSettingChanged);
  }
}

YAudioPlugin::YLFO::~YLFO() {
  // No callback may still run on another thread while the members it reads go away.
  DisconnectAll();
  owner_.RemoveChild(this);
}

// ---- definitions ----

void YAudioPlugin::YLFO::CreateParameters() {
  GetLinks().Clear();

  DefineBoolParameter(Enabled, nullptr, YString("Enabled"), kViewID, YTinyString(), false, 0, 0);
  EnabledSeen.store(false, std::memory_order_release);
  Signal.Assignable = 0;
  RestoreWhenDisabled = false;
  PhaseSyncGroup = 0;

  DefineRange(Frequency, "Frequency", kFrequencyHelp, 0.001, 100.0, 1.0);
  Phase = 1.0;
  SetBusy(false);
  FollowerLevel = 0.0;
  EnvelopeLevel = 0.0;

  DefineBoolParameter(SideChain, nullptr, YString("Side-chain"), kViewID, kSideChainHelp, false, 1, 0);
  FeedbackChannel = 0;
  DefineBoolParameter(MIDIResetParameter, nullptr, YString("MIDI reset parameter"), kViewID, YTinyString(), false,
                      0, 0);
  MIDIResetParameter.SetFlag(YParameterFlag::Automatable, false);
  MIDIResetParameterWasOn = false;
  ArpReset = false;
  Mode = YLFOMode::Normal;
  TransientMode = 0;

  // Without an input bus there is nothing to analyse: the follower's, the blends' and the audio
  // trigger's parameters keep no name and stay out of the host's list.
  const bool hasInputBus = HasInputBus();
  if (hasInputBus && Advanced != nullptr) Advanced->SetDefaults();
  Follower.CreateParameters(*this, hasInputBus);
  if (hasInputBus) {
    DefineRange(PitchModulation, "Pitch modulation", kPitchModulationHelp, 0.0, 1.0, 0.0);
    PitchModulation.SetRangeOptions(PitchModulation.GetRangeOptions() | kRangeOptionMarked);
    DefineRange(TransientModulation, "Transient modulation", kTransientModulationHelp, 0.0, 1.0, 0.0);
    TransientModulation.SetRangeOptions(TransientModulation.GetRangeOptions() | kRangeOptionMarked);
  }
  Envelope.CreateParameters(*this, hasInputBus);
  Randomizer.CreateParameters(*this, hasInputBus);
  Pitch.CreateParameters(*this, hasInputBus);

  FollowerSettingsChanged = false;
  DetectorSettingsChanged = false;

  // The links are gone and Enabled is off without a notification: the plug-in counts again.
  owner_.UpdateModulatorsActive();
}

void YAudioPlugin::YLFO::Attach() {
  SetSuspended(false);
  if (shapeAttached_) return;
  Shape.Version = OrderBase < 6 ? kLegacyShapeVersion : OrderBase;
  uint8_t groups = Shape.Groups & static_cast<uint8_t>(~(YShapeParameters::kGroupGenerator |
                                                         YShapeParameters::kGroupPointsAutomatable |
                                                         YShapeParameters::kGroupHarmonicsAutomatable |
                                                         YShapeParameters::kGroupPointsRegistered));
  if (owner_.GetAutomationTargetOption(YAutomationTarget::ModulatorShape) != 0) {
    groups |= YShapeParameters::kGroupPointsRegistered;
  }
  Shape.Groups = groups;
  Shape.Attach(&owner_, &Signal, YString(), YProviderJoin::No);
  Envelope.Attach();
  shapeAttached_ = true;
}

// ---- component operations ----

bool YAudioPlugin::YLFO::UpdateLinkParameters() {
  const bool links = YPluginComponent::UpdateLinkParameters();
  const bool shape = Shape.UpdateTransformParameters();
  return links || shape;
}

void YAudioPlugin::YLFO::SyncLinkParameters() {
  YPluginComponent::SyncLinkParameters();
  Shape.ReleaseUnusedTransformParameters(*owner_.GetRootPlugin());
}

// ---- MIDI ----

void YAudioPlugin::YLFO::Trigger() {
  if (Enabled.GetValue() && !IsSuspended()) Phase = YMIDITrigger::Phase;
}

// ---- state ----

bool YAudioPlugin::YLFO::IsActive() {
  if (!Enabled.GetValue() || IsSuspended()) return false;
  YScopedLock lock(GetComponentLock());
  return GetLinks().Count() > 0;
}

bool YAudioPlugin::YLFO::Drives(const YParameterInterface* parameter) {
  if (parameter == nullptr) return false;
  YScopedLock lock(GetComponentLock());
  const YParameterLinkList& links = GetLinks();
  for (int32_t i = 0; i < links.Count(); ++i) {
    const YParameterLink* link = links[i];
    if (link != nullptr && link->IsEnabled() && owner_.GetHostParameter(link->GetTargetIndex()) == parameter) {
      return true;
    }
  }
  return false;
}

// A modulator has few links: a switch-off, which the host may automate on the audio thread,
// allocates nothing for them.
struct YAudioPlugin::YLFO::TargetRestores {
  struct Entry {
    YParameterInterface* target;
    double value;  // the stored position it goes back to
  };
  YInlineArray<Entry, 8, false> items;
};

void YAudioPlugin::YLFO::OnEnabledChanged(const YParameterEventArgs& args) {
  (void)args;
  if (!RestoreWhenDisabled) {
    // Only the state is noted. The compare-and-store is one atomic exchange, and a thread that
    // stored a state read before another thread's change reads again, so the last state stays.
    bool on = Enabled.GetValue();
    while (EnabledSeen.exchange(on, std::memory_order_acq_rel) != on) on = Enabled.GetValue();
    return;
  }
  TargetRestores restores;
  {
    YScopedLock lock(GetComponentLock());
    // Read, compared and handled under the lock: the states handled follow the real changes in
    // order, so no change is handled twice, and the thread that made the last change finds it here
    // after every earlier one.
    const bool on = Enabled.GetValue();
    if (EnabledSeen.exchange(on, std::memory_order_acq_rel) == on) return;
    ApplyEnabledToTargets(on, restores);
  }
  // Put back after the lock: a target's listeners may wait for the PluginLock or the
  // ProcessingLock (a MultiParameter's Value pushes to its links), which the audio thread holds
  // while it waits for this lock to write the targets. A switch-on handled by another thread
  // before these land remembers the positions they replace.
  for (int32_t i = 0; i < restores.items.Count(); ++i) {
    const TargetRestores::Entry& restore = restores.items[i];
    if (restore.target->SetNormalized(restore.value)) restore.target->SetCurrentNormalized(restore.value);
  }
}

void YAudioPlugin::YLFO::ApplyEnabledToTargets(bool on, TargetRestores& restores) {
  const int32_t targetCount = owner_.GetHostParameterCount();
  YParameterLinkList& links = GetLinks();
  for (int32_t i = 0; i < links.Count(); ++i) {
    YParameterLink* link = links[i];
    if (link == nullptr) continue;
    const int32_t index = link->GetTargetIndex();
    YParameterInterface* target = index >= 0 && index < targetCount ? owner_.GetHostParameter(index) : nullptr;
    if (on) {
      link->SetBackupValue(target != nullptr ? target->GetNormalized() : 0.0);
      continue;
    }
    // A link made while the modulator was on still holds -1: it has nothing to go back to.
    const double value = link->GetBackupValue();
    if (target == nullptr || !link->IsEnabled() || !(value >= 0.0)) continue;
    restores.items.Add(TargetRestores::Entry{target, value});
  }
}

void YAudioPlugin::YLFO::OnFollowerSettingChanged(const YParameterEventArgs& args) {
  (void)args;
  FollowerSettingsChanged = true;
}

void YAudioPlugin::YLFO::OnDetectorSettingChanged(const YParameterEventArgs& args) {
  (void)args;
  DetectorSettingsChanged = true;
}
