#include "vst3/base/BusList.h"

#include <algorithm>

namespace yvst3 {

Bus::Bus(std::u16string_view name, vst3::BusType busType, uint32_t flags)
    : name_(name), busType_(busType), flags_(flags), active_((flags & vst3::kDefaultActive) != 0) {}

void Bus::GetInfo(vst3::BusInfo& info) const {
  const size_t n = std::min<size_t>(name_.size(), 127);
  std::copy_n(name_.data(), n, info.name);
  std::fill(info.name + n, info.name + 128, u'\0');
  info.busType = busType_;
  info.flags = flags_;
}

bool Bus::isTypeOf(const char* name, bool askBaseClass) const noexcept {
  return SameName(name, "Vst::Bus") || (askBaseClass && FObject::isTypeOf(name, true));
}

AudioBus::AudioBus(std::u16string_view name, vst3::BusType busType, uint32_t flags,
                   vst3::SpeakerArrangement arrangement)
    : Bus(name, busType, flags), arrangement_(arrangement) {}

void AudioBus::GetInfo(vst3::BusInfo& info) const {
  Bus::GetInfo(info);
  info.channelCount = vst3::ChannelCount(arrangement_);
}

bool AudioBus::isTypeOf(const char* name, bool askBaseClass) const noexcept {
  return SameName(name, "Vst::AudioBus") || (askBaseClass && Bus::isTypeOf(name, true));
}

EventBus::EventBus(std::u16string_view name, vst3::BusType busType, uint32_t flags, int32_t channelCount)
    : Bus(name, busType, flags), channelCount_(channelCount) {}

void EventBus::GetInfo(vst3::BusInfo& info) const {
  Bus::GetInfo(info);
  info.channelCount = channelCount_;
}

bool EventBus::isTypeOf(const char* name, bool askBaseClass) const noexcept {
  return SameName(name, "Vst::EventBus") || (askBaseClass && Bus::isTypeOf(name, true));
}

Bus* BusList::At(int32_t index) const noexcept {
  return index >= 0 && index < Count() ? buses_[static_cast<size_t>(index)] : nullptr;
}

void BusList::Append(Bus* bus) {
  if (bus == nullptr) return;
  try {
    buses_.push_back(bus);
  } catch (...) {
    bus->release();
    throw;
  }
}

void BusList::Clear() noexcept {
  for (Bus* bus : buses_) bus->release();
  buses_.clear();
}

}  // namespace yvst3
