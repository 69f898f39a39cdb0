/*
 * Answers the host's questions about buses from four lists, split by audio or event and by input
 * or output. RebuildAudioBuses fills the two audio lists from the plug-in's bus counts and names
 * and gives each bus the arrangement stored for its direction. setBusArrangements checks a whole
 * proposal before it changes anything, then stores the first arrangement of each direction,
 * rebuilds, and lays the host's own arrangements over the new buses.
 */
#include <algorithm>
#include <climits>
#include <string_view>

#include "core/containers/YBuffer.h"
#include "core/system/YException.h"
#include "plugin/core/YAudioPlugin.h"
#include "vst3/YAudioPluginVST3Adapter.h"

namespace {

// The bus name as the host reads it; the buffer lends a 16-bit string's own units.
std::u16string_view WideName(const YString& name, YByteBuffer& buffer) {
  // The view points into the buffer, so it holds only until the buffer is filled again or
  // destroyed. Size counts bytes: 10 bytes make a view of 5 units.
  name.ToWideBuffer(buffer, false);
  return std::u16string_view(reinterpret_cast<const char16_t*>(buffer.Data()),
                             static_cast<size_t>(buffer.Size()) / sizeof(char16_t));
}

// The starting values are what an empty list leaves: 0 passes an upper limit and INT32_MAX passes
// a lower one.
struct ChannelRange {
  int32_t largest = 0;
  int32_t smallest = INT32_MAX;
};

// Stereo and mono together give largest 2 and smallest 1. With a count of 0 the array is not read,
// so it may be null.
ChannelRange RangeOf(const vst3::SpeakerArrangement* arrangements, int32_t count) {
  ChannelRange range;
  for (int32_t i = 0; i < count; ++i) {
    const int32_t channels = vst3::ChannelCount(arrangements[i]);
    range.largest = std::max(range.largest, channels);
    range.smallest = std::min(range.smallest, channels);
  }
  return range;
}

}  // namespace

// Null stands for a media type that is neither audio nor event. A direction other than kInput
// selects the outputs.
yvst3::BusList* YAudioPluginVST3Adapter::SelectList(vst3::MediaType type, vst3::BusDirection dir) noexcept {
  if (type == vst3::kAudio) return dir == vst3::kInput ? &audioInputs_ : &audioOutputs_;
  if (type == vst3::kEvent) return dir == vst3::kInput ? &eventInputs_ : &eventOutputs_;
  return nullptr;
}

// The cast only borrows SelectList's choice; nothing is changed through it. A reference cannot be
// null, so an unknown media type falls back to the audio inputs.
const yvst3::BusList& YAudioPluginVST3Adapter::GetBusList(vst3::MediaType type, vst3::BusDirection dir) const noexcept {
  const yvst3::BusList* list = const_cast<YAudioPluginVST3Adapter*>(this)->SelectList(type, dir);
  return list != nullptr ? *list : audioInputs_;
}

// The lists are emptied before the plug-in is looked up, so without one the host sees no audio
// buses. The event lists are left alone.
void YAudioPluginVST3Adapter::RebuildAudioBuses() {
  audioInputs_.Clear();
  audioOutputs_.Clear();
  const YAudioPlugin* plugin = GetPlugin();
  if (plugin == nullptr) return;
  YByteBuffer buffer;
  for (int32_t i = 0; i < plugin->GetInputBusCount(); ++i) {
    const YString name = plugin->GetInputName(i);
    audioInputs_.Append(new yvst3::AudioBus(WideName(name, buffer), i == 1 ? vst3::kAux : vst3::kMain,
                                            vst3::kDefaultActive, inputArrangement_));
  }
  for (int32_t j = 0; j < plugin->GetOutputBusCount(); ++j) {
    const YString name = plugin->GetOutputName(j);
    audioOutputs_.Append(
        new yvst3::AudioBus(WideName(name, buffer), vst3::kMain, vst3::kDefaultActive, outputArrangement_));
  }
}

int32_t YAudioPluginVST3Adapter::getBusCount(vst3::MediaType type, vst3::BusDirection dir) {
  const yvst3::BusList* list = SelectList(type, dir);
  return list != nullptr ? list->Count() : 0;
}

vst3::tresult YAudioPluginVST3Adapter::getBusInfo(vst3::MediaType type, vst3::BusDirection dir, int32_t index,
                                                  vst3::BusInfo& bus) {
  const yvst3::BusList* list = SelectList(type, dir);
  const yvst3::Bus* found = list != nullptr ? list->At(index) : nullptr;
  if (found == nullptr) return vst3::kResultFalse;
  bus.mediaType = type;
  bus.direction = dir;
  found->GetInfo(bus);
  return vst3::kResultOk;
}

vst3::tresult YAudioPluginVST3Adapter::activateBus(vst3::MediaType type, vst3::BusDirection dir, int32_t index,
                                                   vst3::TBool state) {
  const yvst3::BusList* list = SelectList(type, dir);
  yvst3::Bus* found = list != nullptr ? list->At(index) : nullptr;
  if (found == nullptr) return vst3::kResultFalse;
  found->SetActive(state != 0);
  return vst3::kResultOk;
}

vst3::tresult YAudioPluginVST3Adapter::setBusArrangements(vst3::SpeakerArrangement* inputs, int32_t numIns,
                                                          vst3::SpeakerArrangement* outputs, int32_t numOuts) {
  // A negative count, or a positive one without its array, is no arrangement at all.
  if (numIns < 0 || numOuts < 0 || (numIns > 0 && inputs == nullptr) || (numOuts > 0 && outputs == nullptr)) {
    return vst3::kResultFalse;
  }
  const YAudioPlugin* plugin = GetPlugin();
  if (plugin == nullptr) return vst3::kResultFalse;
  const ChannelRange in = RangeOf(inputs, numIns);
  const ChannelRange out = RangeOf(outputs, numOuts);
  const int32_t channels = plugin->channelCount;
  // With a channelCount of 2, stereo plus mono fits, while a six-channel bus is refused. A bus
  // without channels is refused too, except among the inputs of a plug-in that has no input bus.
  const bool fits = in.largest <= channels && (plugin->GetInputBusCount() == 0 || in.smallest >= 1) &&
                    out.largest <= channels && out.smallest >= 1;
  if (!fits) return vst3::kResultFalse;
  vst3::tresult answer = vst3::kResultFalse;
  YGuarded("YAudioPluginVST3Adapter::setBusArrangements", [&] {
    // Stored before the rebuild, which reads both members. A direction with no entries keeps its
    // earlier arrangement.
    if (numIns > 0) inputArrangement_ = inputs[0];
    if (numOuts > 0) outputArrangement_ = outputs[0];
    RebuildAudioBuses();
    // The widest bus counts, not the sum: two stereo buses give 2.
    SetChannelCounts(in.largest, out.largest);
    // Buses past the host's list keep the first arrangement RebuildAudioBuses gave them.
    int32_t next = 0;
    // For three input buses and the list stereo, mono, the first becomes stereo, the second mono,
    // and the third keeps stereo from entry 0.
    for (int32_t i = 0; i < audioInputs_.Count() && next < numIns; ++i) {
      yvst3::Bus* bus = audioInputs_.At(i);
      if (bus->isTypeOf("Vst::AudioBus")) static_cast<yvst3::AudioBus*>(bus)->SetArrangement(inputs[next++]);
    }
    next = 0;
    for (int32_t i = 0; i < audioOutputs_.Count() && next < numOuts; ++i) {
      yvst3::Bus* bus = audioOutputs_.At(i);
      if (bus->isTypeOf("Vst::AudioBus")) static_cast<yvst3::AudioBus*>(bus)->SetArrangement(outputs[next++]);
    }
    answer = vst3::kResultOk;
  });
  return answer;
}

vst3::tresult YAudioPluginVST3Adapter::getBusArrangement(vst3::BusDirection dir, int32_t index,
                                                         vst3::SpeakerArrangement& arrangement) {
  const yvst3::Bus* bus = (dir == vst3::kInput ? audioInputs_ : audioOutputs_).At(index);
  if (bus == nullptr || !bus->isTypeOf("Vst::AudioBus")) return vst3::kResultFalse;
  arrangement = static_cast<const yvst3::AudioBus*>(bus)->GetArrangement();
  return vst3::kResultOk;
}
