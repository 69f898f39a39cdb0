/*
 * Creates the plug-in's modulators, owns them in one list and answers questions about what they
 * drive. CreateModulators has to fill the list before SetupModulators can prepare its entries and
 * place their targets. VisitModulatorTargets and SetupModulators pass over modulators that are
 * disabled, suspended or busy, while UpdateModulatorsActive condenses the list into one atomic
 * flag.
 */
#include "core/threads/YLock.h"
#include "model/multiparameters/YParameterLink.h"
#include "model/multiparameters/YParameterLinkList.h"
#include "platform/YBlockPath.h"
#include "plugin/core/YAudioPlugin.h"
#include "plugin/modulators/YLFO.h"

YAudioPlugin::YLFO* YAudioPlugin::GetModulator(int32_t index) const noexcept {
  if (index < 0 || index >= GetModulatorListCount()) return nullptr;
  return modulators_[static_cast<size_t>(index)].get();
}

// False means either that visit refused a target or that a running modulator is in follower,
// envelope or pitch mode; targets of earlier modulators may have been visited by then. With
// modulators switched off the result is true without a single visit.
Y_BLOCK_PATH
bool YAudioPlugin::VisitModulatorTargets(bool (*visit)(void* context, const YParameterInterface* target),
                                         void* context) const {
  if (!GetModulatorsEnabled()) return true;
  for (const auto& modulator : modulators_) {
    if (!modulator->Enabled.GetValue() || modulator->IsSuspended() || modulator->IsBusy()) continue;
    const YLFOMode mode = modulator->Mode;
    if (mode == YLFOMode::Follower || mode == YLFOMode::Envelope || mode == YLFOMode::Pitch) return false;
    // The lock WriteTargets takes around the same list.
    YScopedLock lock(modulator->GetComponentLock());
    const YParameterLinkList& links = modulator->GetLinks();
    for (int32_t i = 0; i < links.Count(); ++i) {
      const YParameterLink* link = links[i];
      if (link == nullptr || !link->IsEnabled()) continue;
      const YParameterInterface* target = GetHostParameter(link->GetTargetIndex());
      if (target != nullptr && !visit(context, target)) return false;
    }
  }
  return true;
}

void YAudioPlugin::CreateModulators(int32_t count) {
  if (count <= 0) return;
  // Room first, so a modulator once made is always kept in the list that owns it.
  modulators_.reserve(modulators_.size() + static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    // Taken before the append, so it equals the new entry's position, and a second call numbers on
    // from the existing entries.
    const int32_t index = GetModulatorListCount();
    modulators_.push_back(std::make_unique<YLFO>(*this));
    YLFO& modulator = *modulators_.back();
    AddChild(&modulator);
    modulator.Index = index;
    // With a legacy count of 4, indices 0 to 3 keep their constructed order base and 4 onwards get
    // the late one.
    if (index >= legacyModulatorCount_) modulator.OrderBase = YLFO::kLateOrderBase;
    modulator.Attach();
  }
}

void YAudioPlugin::SetupModulators() {
  for (const auto& modulator : modulators_) modulator->Setup();
  // Every target is placed at its modulator's current value before audio runs.
  for (const auto& modulator : modulators_) {
    if (!modulator->Enabled.GetValue() || modulator->IsSuspended() || modulator->IsBusy()) continue;
    // Zero frames and no input.
    modulator->ProcessBlock(nullptr, 0, processedChannels);
  }
}

void YAudioPlugin::UpdateModulatorsActive() {
  modulatorActivity_.Recount([this] {
    bool active = false;
    for (const auto& modulator : modulators_) {
      if (modulator->IsActive()) {
        active = true;
        break;
      }
    }
    // Relaxed order publishes the flag alone; a reader cannot infer from it that other modulator
    // changes are visible.
    anyModulatorActive_.store(active, std::memory_order_relaxed);
  });
}

bool YAudioPlugin::IsParameterModulatedByModulators(const YParameterInterface* parameter) const {
  if (parameter == nullptr) return false;
  for (const auto& modulator : modulators_) {
    if (modulator->Drives(parameter)) return true;
  }
  return false;
}
