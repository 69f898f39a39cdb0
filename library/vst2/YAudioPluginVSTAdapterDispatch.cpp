/*
 * Answers a VST2 host's questions about names, abilities, pins and channel layout, reading the
 * plugin afresh through GetPlugin on each call that needs it. Text for the host goes through
 * WriteHostText, which bounds and terminates it. The queries that can fail start from a false or
 * empty answer and replace it only once the guarded body has a real one. setSpeakerArrangement is
 * the one call here that changes adapter state, and it does so under the processing lock because
 * audio blocks read the same fields.
 */
#include <algorithm>
#include <cstring>

#include "core/containers/YBuffer.h"
#include "core/system/YException.h"
#include "core/threads/YLock.h"
#include "plugin/core/YAudioPlugin.h"
#include "plugin/core/YProductIdentity.h"
#include "vst2/YAudioPluginVSTAdapter.h"

// Copies at most cap bytes and then a terminator, so target must have room for cap + 1 bytes. The
// limit counts converted bytes, not characters. A null target is ignored, and a cap of 0 or less
// just empties the text.
void YAudioPluginVSTAdapter::WriteHostText(char* target, const YString& text, int32_t cap) noexcept {
  if (target == nullptr) return;
  target[0] = 0;
  try {
    YBuffer bytes;
    text.ToAnsiBuffer(bytes, false);
    const int64_t n = std::min<int64_t>(bytes.Size(), std::max(cap, 0));
    if (n > 0) std::memcpy(target, bytes.Data(), static_cast<size_t>(n));
    target[n] = 0;
  } catch (...) {
    // Out of memory on the way: the host gets the empty text already written.
    target[0] = 0;
  }
}

void YAudioPluginVSTAdapter::setProgram(int32_t program) {
  // One program only: its state is the chunk.
  (void)program;
}

// The name is emptied before the guarded part, so a missing plugin leaves an empty string rather
// than whatever the host had in its buffer.
void YAudioPluginVSTAdapter::getProgramName(char* name) {
  WriteHostText(name, YString(), vst2::kMaxProgramNameLength);
  YGuarded("YAudioPluginVSTAdapter::getProgramName", [&] {
    YAudioPlugin* plugin = GetPlugin();
    if (plugin == nullptr) return;
    YString text = plugin->GetProgramName();
    const int32_t tilde = text.ReverseFindNoCase(YString("~"));
    // Only the part after the last tilde is shown: in "Bank~Lead" the tilde is at 4, so 9 - 4 - 1
    // = 4 characters are taken from 5, giving "Lead". A name without a tilde is kept whole.
    if (tilde >= 0) text = text.Substring(tilde + 1, text.Length() - tilde - 1);
    WriteHostText(name, text, vst2::kMaxProgramNameLength);
  });
}

namespace {

bool IsOneOf(const char* text, std::initializer_list<const char*> list) {
  for (const char* entry : list) {
    if (std::strcmp(text, entry) == 0) return true;
  }
  return false;
}

}  // namespace

// Answers follow the VST2 convention: 1 is yes, -1 is no and 0 is don't know. Matching is exact
// and case-sensitive, so an unfamiliar string falls through to 0.
int32_t YAudioPluginVSTAdapter::canDo(const char* text) {
  if (text == nullptr) return 0;
  const YAudioPlugin* plugin = GetPlugin();
  if (IsOneOf(text, {"receiveVstEvents", "receiveVstEvent", "receiveVstMidiEvents", "receiveVstMidiEvent"})) {
    return plugin != nullptr && plugin->Features.componentsCreated ? 1 : -1;
  }
  if (IsOneOf(text, {"sendVstEvents", "sendVstEvent", "sendVstMidiEvents", "sendVstMidiEvent"})) {
    return plugin != nullptr && plugin->Features.arpeggiatorCreated ? 1 : -1;
  }
  if (IsOneOf(text, {"midiProgramNames", "plugAsChannelInsert", "canMono", "plugAsSend", "receiveVstTimeInfo"})) {
    return 1;
  }
  if (std::strcmp(text, "bypass") == 0) return -1;
  return 0;
}

// The index runs through the channels of all buses in turn: with 2 channels and 2 buses, 0 to 3
// are valid and 4 is refused. Flags and arrangement follow the plugin's channel count, so every
// pin of one plugin gets the same ones.
bool YAudioPluginVSTAdapter::GetPinProperties(int32_t index, vst2::PinProperties* properties, bool input) {
  const YAudioPlugin* plugin = GetPlugin();
  if (plugin == nullptr || properties == nullptr || index < 0) return false;
  const int32_t channels = plugin->channelCount;
  const int32_t buses = input ? plugin->GetInputBusCount() : plugin->GetOutputBusCount();
  if (static_cast<int64_t>(index) >= static_cast<int64_t>(channels) * buses) return false;
  const YStringArray& names = input ? inputPinNames_ : outputPinNames_;
  // A pin beyond the stored names is still valid and gets an empty label.
  WriteHostText(properties->label, index < names.Count() ? names[index] : YString(), vst2::kMaxLabelLength);
  switch (channels) {
    case 1:
      properties->flags = vst2::kPinIsActive;
      properties->arrangementType = vst2::kSpeakerArrMono;
      break;
    case 2:
      properties->flags = vst2::kPinIsActive | vst2::kPinIsStereo;
      properties->arrangementType = vst2::kSpeakerArrStereo;
      break;
    case 8:
      properties->flags = vst2::kPinIsActive | vst2::kPinUseSpeaker;
      properties->arrangementType = kEightChannelMusicArrangement;
      break;
    default:
      properties->flags = vst2::kPinIsActive | vst2::kPinUseSpeaker;
      properties->arrangementType = vst2::kSpeakerArrUserDefined;
      break;
  }
  return true;
}

bool YAudioPluginVSTAdapter::getInputProperties(int32_t index, vst2::PinProperties* properties) {
  bool answer = false;
  YGuarded("YAudioPluginVSTAdapter::getInputProperties",
           [&] { answer = GetPinProperties(index, properties, true); });
  return answer;
}

bool YAudioPluginVSTAdapter::getOutputProperties(int32_t index, vst2::PinProperties* properties) {
  bool answer = false;
  YGuarded("YAudioPluginVSTAdapter::getOutputProperties",
           [&] { answer = GetPinProperties(index, properties, false); });
  return answer;
}

// Accepts any layout up to the plugin's full channel total and refuses larger or negative counts.
// All checks come before the first write, so a refusal leaves the previous arrangement in force. A
// null input is accepted only when the plugin has no input buses.
bool YAudioPluginVSTAdapter::setSpeakerArrangement(vst2::SpeakerArrangement* input,
                                                   vst2::SpeakerArrangement* output) {
  bool answer = false;
  YGuarded("YAudioPluginVSTAdapter::setSpeakerArrangement", [&] {
    YAudioPlugin* plugin = GetPlugin();
    if (plugin == nullptr || output == nullptr) return;
    const int64_t channels = plugin->channelCount;
    const int32_t inputBuses = plugin->GetInputBusCount();
    const int32_t outputBuses = plugin->GetOutputBusCount();
    if (input == nullptr && inputBuses != 0) return;
    if (input != nullptr && (input->numChannels < 0 || input->numChannels > channels * inputBuses)) return;
    if (output->numChannels < 0 || output->numChannels > channels * outputBuses) return;

    const int32_t hostInputs = inputBuses == 0 || input == nullptr ? 0 : input->numChannels;
    const int32_t hostOutputs = output->numChannels;
    // Blocks read all of these; a host that arranges while audio runs waits for the block under way.
    YScopedLock processing(plugin->GetProcessingLock());
    // Totals keep what the host offered, while the interface counts are capped at one bus. With 2
    // channels, 2 input buses and 1 output bus, a host offering 3 in and 2 out stores totals 3 and
    // 2, is not exact because 3 differs from 4, and sets the interface to 2 in and 2 out.
    hostInputTotal_ = hostInputs;
    hostOutputTotal_ = hostOutputs;
    arrangementExact_ = hostInputs == channels * inputBuses && hostOutputs == channels * outputBuses;
    const int32_t interfaceInputs = inputBuses == 0 ? 0 : static_cast<int32_t>(std::min<int64_t>(hostInputs, channels));
    // The interface keeps at least one output even when the host arranges none; hostOutputTotal_
    // still records 0.
    const int32_t interfaceOutputs =
        std::max<int32_t>(1, static_cast<int32_t>(std::min<int64_t>(hostOutputs, channels)));
    SetChannelCounts(interfaceInputs, interfaceOutputs);
    answer = true;
  });
  return answer;
}

bool YAudioPluginVSTAdapter::getEffectName(char* text) {
  bool answer = false;
  WriteHostText(text, YString(), 0);
  YGuarded("YAudioPluginVSTAdapter::getEffectName", [&] {
    const YAudioPlugin* plugin = GetPlugin();
    if (plugin == nullptr) return;
    WriteHostText(text, plugin->GetTitle(), vst2::kMaxEffectNameLength);
    answer = true;
  });
  return answer;
}

// Needs no plugin, since the vendor is a product constant.
bool YAudioPluginVSTAdapter::getVendorString(char* text) {
  bool answer = false;
  WriteHostText(text, YString(), 0);
  YGuarded("YAudioPluginVSTAdapter::getVendorString", [&] {
    YString vendor;
    vendor.AssignASCII(ProductCompanyName);
    WriteHostText(text, vendor, vst2::kMaxVendorLength);
    answer = true;
  });
  return answer;
}

bool YAudioPluginVSTAdapter::getProductString(char* text) {
  bool answer = false;
  WriteHostText(text, YString(), 0);
  YGuarded("YAudioPluginVSTAdapter::getProductString", [&] {
    const YAudioPlugin* plugin = GetPlugin();
    if (plugin == nullptr) return;
    WriteHostText(text, plugin->GetTitle(), vst2::kMaxProductLength);
    answer = true;
  });
  return answer;
}

// The host fills in thisKeyNumber before the call and reads keyName after it. When the plugin has
// no name for that key, the answer is false and keyName is left untouched.
bool YAudioPluginVSTAdapter::getMidiKeyName(int32_t channel, vst2::MidiKeyName* name) {
  bool answer = false;
  YGuarded("YAudioPluginVSTAdapter::getMidiKeyName", [&] {
    const YAudioPlugin* plugin = GetPlugin();
    if (plugin == nullptr || name == nullptr) return;
    YString text;
    if (!plugin->GetMidiKeyName(channel, name->thisKeyNumber, text)) return;
    WriteHostText(name->keyName, text.Shorten(vst2::kMaxLabelLength), vst2::kMaxLabelLength);
    answer = true;
  });
  return answer;
}
