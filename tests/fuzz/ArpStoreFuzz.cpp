// The arpeggiator's store against any settings tree: the input loads as a tree (any form), the
// tree loads into an arpeggiator of a plug-in, then 50 blocks run with held notes drawn from the
// input (always 0 ... 127). Every integer the blocks read stays in its range, whatever was stored.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "YFuzzSupport.h"
#include "core/settings/YXMLItem.h"
#include "core/streams/YMemoryStream.h"
#include "core/system/YException.h"
#include "model/parameters/YSetting.h"
#include "model/midi/YArp.h"
#include "plugin/core/YAudioPlugin.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  YXMLItem item;
  if (!yfuzz::LoadSettingsTree(data, size, item)) return 0;
  static YAudioPlugin* plugin = [] {
    auto* made = new YAudioPlugin();
    made->SetSampleRate(48000.0);
    made->SetArpeggiator(std::make_unique<YArp>(made));
    return made;
  }();
  YArp& arp = *plugin->GetArpeggiator();
  arp.ResetState();
  try {
    StoreArpSettings(arp, YStoreContext{0, &item}, true);
  } catch (const YException&) {
    return 0;
  }
  yfuzz::Check(arp.GetRateIndex() >= 0 && arp.GetRateIndex() < YArp::kRateCount);
  yfuzz::Check(arp.GetOutputChannel() >= 0 && arp.GetOutputChannel() <= 16);
  arp.Enabled.SetValue(true);
  uint32_t seed = 1;
  for (size_t i = 0; i < size && i < 16; ++i) seed = seed * 31u + data[i];
  for (int32_t block = 0; block < 50; ++block) {
    seed = seed * 1664525u + 1013904223u;
    YMIDINoteEvent event;
    event.Note = static_cast<uint8_t>((seed >> 8) & 0x7F);
    event.Kind = (seed & 3u) != 0 ? YMIDINoteEvent::kNoteOn : YMIDINoteEvent::kNoteOff;
    event.Velocity = static_cast<double>((seed >> 16) & 0x7F) / 127.0;
    arp.Midi.ProcessNotePerformCore(event, true);
    plugin->Position = static_cast<double>(block) * 0.37 - 4.0;
    plugin->TransportFlags = (seed & 8u) != 0 ? YMIDIProcessor::kTransportPlaying : 0;
    arp.Process(static_cast<int32_t>(64 + (seed >> 24)));
    yfuzz::Check(arp.GetStepIndex() >= 0 && arp.GetStepIndex() < YArpMatrix::kStepCount);
  }
  YXMLItem saved;
  StoreArpSettings(arp, YStoreContext{YStoreContext::kSaving, &saved}, true);
  return 0;
}
