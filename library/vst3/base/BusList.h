// BusList and its buses: the audio and event buses a VST3 component declares. A bus is a counted
// object with a name, a bus type (main or auxiliary), flags and an active state; an audio bus adds
// its speaker arrangement, an event bus its channel count. A list owns one reference of each bus.
//
//   yvst3::BusList inputs(vst3::kAudio, vst3::kInput);
//   inputs.Append(new yvst3::AudioBus(u"In", vst3::kMain, vst3::kDefaultActive, vst3::kStereo));
//   vst3::BusInfo info{};
//   inputs.At(0)->GetInfo(info);       // name, channel count, bus type, flags
//   inputs.Clear();                    // every bus released
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vst3/base/FObject.h"

namespace yvst3 {

class Bus : public FObject {
 public:
  Bus(std::u16string_view name, vst3::BusType busType, uint32_t flags);

  const std::u16string& GetName() const noexcept { return name_; }
  void SetName(std::u16string_view name) { name_.assign(name); }
  vst3::BusType GetBusType() const noexcept { return busType_; }
  uint32_t GetFlags() const noexcept { return flags_; }
  bool IsActive() const noexcept { return active_; }
  void SetActive(bool state) noexcept { active_ = state; }

  // Name (cut to 127 units, zero after it), bus type and flags; the list's owner fills media type
  // and direction. Derived buses add the channel count.
  virtual void GetInfo(vst3::BusInfo& info) const;

  const char* isA() const noexcept override { return "Vst::Bus"; }
  bool isTypeOf(const char* name, bool askBaseClass = true) const noexcept override;

 private:
  std::u16string name_;
  vst3::BusType busType_;
  uint32_t flags_;
  bool active_ = false;
};

class AudioBus : public Bus {
 public:
  AudioBus(std::u16string_view name, vst3::BusType busType, uint32_t flags, vst3::SpeakerArrangement arrangement);

  vst3::SpeakerArrangement GetArrangement() const noexcept { return arrangement_; }
  void SetArrangement(vst3::SpeakerArrangement arrangement) noexcept { arrangement_ = arrangement; }

  void GetInfo(vst3::BusInfo& info) const override;
  const char* isA() const noexcept override { return "Vst::AudioBus"; }
  bool isTypeOf(const char* name, bool askBaseClass = true) const noexcept override;

 private:
  vst3::SpeakerArrangement arrangement_;
};

class EventBus : public Bus {
 public:
  EventBus(std::u16string_view name, vst3::BusType busType, uint32_t flags, int32_t channelCount);

  int32_t GetChannelCount() const noexcept { return channelCount_; }

  void GetInfo(vst3::BusInfo& info) const override;
  const char* isA() const noexcept override { return "Vst::EventBus"; }
  bool isTypeOf(const char* name, bool askBaseClass = true) const noexcept override;

 private:
  int32_t channelCount_;
};

class BusList {
 public:
  BusList(vst3::MediaType type, vst3::BusDirection direction) noexcept : type_(type), direction_(direction) {}
  BusList(const BusList&) = delete;
  BusList& operator=(const BusList&) = delete;
  ~BusList() { Clear(); }

  vst3::MediaType GetType() const noexcept { return type_; }
  vst3::BusDirection GetDirection() const noexcept { return direction_; }
  int32_t Count() const noexcept { return static_cast<int32_t>(buses_.size()); }
  // Null for an index outside the list (negative included).
  Bus* At(int32_t index) const noexcept;
  // Takes over the creator's reference (a failing append releases it).
  void Append(Bus* bus);
  // Every bus released, the list empty.
  void Clear() noexcept;

 private:
  vst3::MediaType type_;
  vst3::BusDirection direction_;
  std::vector<Bus*> buses_;
};

}  // namespace yvst3
