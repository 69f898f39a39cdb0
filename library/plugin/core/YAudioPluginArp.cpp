// The plug-in's side of the arpeggiator: the modulators' restart, the host rows, the block call and
// the "Arp" item of the plug-in's state.
#include "core/settings/YEmptySubitemDrop.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YException.h"
#include "model/midi/YArp.h"
#include "plugin/core/YAudioPlugin.h"
#include "plugin/modulators/YLFO.h"

void YAudioPlugin::ResetModulatorsForArp() {
  for (const auto& modulator : modulators_) {
    if (modulator->ArpReset) modulator->Phase = modulator->YMIDITrigger::Phase;
  }
}

int32_t YAudioPlugin::GetArpOrderBase() const {
  static const YString kLegacyName("YQRS");
  const YString& name = GetPluginText(YPluginText::PluginName);
  const bool legacy = name.Length() == kLegacyName.Length() &&
                      name.CompareRangeNoCase(0, kLegacyName, 0, kLegacyName.Length()) == 0;
  return legacy ? 91100 : 0;
}

void YAudioPlugin::RegisterArpParameters() {
  if (YArp* arp = GetArpeggiator()) arp->RegisterParameters(GetArpOrderBase());
}

void YAudioPlugin::ProcessArp(int32_t sampleCount) {
  if (YArp* arp = GetArpeggiator()) arp->Process(sampleCount);
}

void YAudioPlugin::StoreArp(const YStoreContext& context) {
  YArp* arp = GetArpeggiator();
  if (arp == nullptr || context.item == nullptr) return;
  StoreGuarded("YAudioPlugin::StoreArp", [&] {
    YXMLItem& item = context.item->GetSubitem(YString("Arp"));
    // A load creates the child while looking it up; a tree without one must not gain it.
    const YEmptySubitemDrop dropEmpty(*context.item, item);
    StoreArpSettings(*arp, context.NestedFor(&item), true);
  });
}
