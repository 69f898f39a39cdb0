/*
 * Appends modulators, each constructed with this plug-in, to a list that owns them, and hands them
 * out by index as raw pointers, null outside the list.
 */
#include "plugin/YAudioPlugin.h"
#include "plugin/modulators/YLFO.h"

YAudioPlugin::YLFO* YAudioPlugin::GetModulator(int32_t index) const noexcept {
  if (index < 0 || index >= GetModulatorListCount()) return nullptr;
  return modulators_[static_cast<size_t>(index)].get();
}

void YAudioPlugin::CreateModulators(int32_t count) {
  for (int32_t i = 0; i < count; ++i) modulators_.push_back(std::make_unique<YLFO>(*this));
}

void YAudioPlugin::UpdateModulatorsActive() { anyModulatorActive_.store(false, std::memory_order_relaxed); }
