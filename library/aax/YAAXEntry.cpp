/*
 * Describes the product to an AAX host and creates its instances. DescribeAAXEffects fills one
 * effect descriptor: GetAAXPluginInformation first runs a temporary plug-in to learn buses,
 * channel range and MIDI use, and these results decide which components are registered. The
 * descriptor also carries two create procedures, which lead to CreateAAXInstance and
 * YAAXGUI::Create. The exported dispatch functions reach the same code with a product name given
 * by the caller. On each path the product's module is opened by name before anything is built from
 * it.
 */
#include "aax/YAAXEntry.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "aax/YAAXGUI.h"
#include "aax/YAudioPluginAAXAdapter.h"
#include "core/system/YException.h"
#include "core/system/YModule.h"
#include "plugin/core/YAudioPlugin.h"

namespace {

constexpr const char* kEntryContext = "AAX Plugin main";

// Values of the hosts' context-field calls that the description passes as they are.
constexpr uint32_t kBypassPacketSize = 4;
constexpr int32_t kPrivateDataOptions = 0;
constexpr int32_t kAuxOutputFieldArgument = 0;

// Both callers run YModuleOpen on the same name first, so that YModuleFind has an opened module to
// look up. A null second text is passed on as an empty string.
YPluginCreateInfo MakeCreateInfo(const YString& name, const char* secondText) {
  YString second;
  second.AssignASCII(secondText != nullptr ? secondText : "");
  return YPluginCreateInfo{YModuleFind(name), name, second};
}

YString Widen(const char* text) {
  YString wide;
  wide.AssignASCII(text != nullptr ? text : "");
  return wide;
}

}  // namespace

// A table and not a formula, because the upper half follows no simple rule: 6 channels give 0x0006
// there, 7 give 0x000B. The lower 16 bits of each listed code equal the channel count, as in
// 0x00130010 for 16. The flag matters even for equal counts: 4 channels are 0x00040004, or
// 0x000E0004 as ambisonic.
aax::StemFormat AAXStemFormat(int32_t channels, bool ambisonic) noexcept {
  if (ambisonic) {
    switch (channels) {
      case 4: return 0x000E0004u;
      case 9: return 0x00120009u;
      case 16: return 0x00130010u;
      default: return aax::kStemFormatNone;
    }
  }
  switch (channels) {
    case 1: return 0x00000001u;
    case 2: return 0x00010002u;
    case 3: return 0x00020003u;
    case 4: return 0x00040004u;
    case 5: return 0x00050005u;
    case 6: return 0x00060006u;
    case 7: return 0x000B0007u;
    case 8: return 0x000C0008u;
    default: return aax::kStemFormatNone;
  }
}

uint32_t AAXPackageVersion(const char* version) noexcept {
  if (version == nullptr) return 0;
  // Up to three dot-separated decimal numbers; a missing one counts as 0.
  uint32_t parts[3] = {0, 0, 0};
  const char* p = version;
  for (int32_t i = 0; i < 3 && *p != 0; ++i) {
    uint64_t value = 0;
    while (*p >= '0' && *p <= '9') {
      // Capping after each digit keeps a long run of digits from overflowing the 64-bit value; the
      // largest intermediate is 0xFFFFFFFF times 10 plus 9.
      value = std::min<uint64_t>(value * 10 + static_cast<uint64_t>(*p - '0'), 0xFFFFFFFFu);
      ++p;
    }
    parts[i] = static_cast<uint32_t>(value);
    // Reading ends at the first character that is neither a digit nor a dot, and the parts after
    // it stay 0: "2.5b3" is read as 2, 5, 0 and gives 0x00020500.
    if (*p != '.') break;
    ++p;
  }
  // Each part is limited to its own field so that it cannot spill into the one above: "1.300.2"
  // gives 0x0001FF02, with the major number still 1.
  return (std::min(parts[0], 0xFFFFu) << 16) | (std::min(parts[1], 0xFFu) << 8) | std::min(parts[2], 0xFFu);
}

aax::Result DescribeAAXEffects(aax::EffectCollection* collection) {
  return DescribeAAXEffects(GetProductIdentity(), collection);
}

aax::Result DescribeAAXEffects(const YProductIdentity& identity, aax::EffectCollection* collection) {
  aax::EffectDescriptor* effect = collection != nullptr ? collection->NewDescriptor() : nullptr;
  if (effect == nullptr) return aax::kErrorNullObject;
  // Runs the temporary plug-in, which may throw. It comes before AddEffect, so after an exception
  // the collection has no effect added by this call.
  DescribeAAXComponent(identity, *effect);
  collection->AddEffect(identity.name, effect);
  collection->SetManufacturerName(identity.company);
  collection->AddPackageName(identity.name);
  collection->SetPackageVersion(AAXPackageVersion(identity.version));
  return aax::kSuccess;
}

void DescribeAAXComponent(const YProductIdentity& identity, aax::EffectDescriptor& effect) {
  AAXPluginInformation information;
  GetAAXPluginInformation(identity.name, "", &information);
  effect.AddName(identity.name);
  effect.AddCreateProcedure(aax::kCreateEffectParameters, &CreateAAXEffectParameters);
  effect.AddCreateProcedure(aax::kCreateEffectGUI, &CreateAAXEffectGUI);
  DescribeAAXComponents(identity, information, effect);
}

void DescribeAAXComponents(const YProductIdentity& identity, const AAXPluginInformation& information,
                           aax::EffectDescriptor& effect) {
  const int32_t low = information.minimumChannels;
  const int32_t high = information.maximumChannels;
  // Steps 1 to 8 of the channel walk: the component of each step (2 has two) and its variants.
  struct Step {
    int32_t channels;
    int32_t variant;
  };
  // Step n has the variant n(n+1)/2 - 1, so step 4 has 9. Number 1 goes to the mono-to-stereo
  // component below. The plug-in ids are computed from these numbers, so renumbering a step
  // changes the ids a host sees for it.
  static constexpr Step kSteps[] = {{1, 0}, {2, 2}, {3, 5}, {4, 9}, {5, 14}, {6, 20}, {7, 27}, {8, 35}};
  // A minimum of 0 or less starts at mono. A range of 2 to 6 walks five steps and registers six
  // components, because step 2 adds mono-to-stereo as well. A minimum above 8 skips the loop,
  // which keeps the index inside the table.
  const int32_t first = low <= 1 ? 1 : low;
  for (int32_t step = first; step <= 8 && high >= step; ++step) {
    const Step& s = kSteps[step - 1];
    if (step == 2) DescribeAAXStemFormats(identity, information, effect, 1, 2, 1, false);
    DescribeAAXStemFormats(identity, information, effect, s.channels, s.channels, s.variant, false);
  }
  if (high > 8) {
    constexpr int32_t kAmbisonicVariant = 36;
    // All three ambisonic layouts are added once the maximum exceeds 8, whatever its exact value,
    // and in addition to the plain layouts registered above.
    for (const int32_t channels : {4, 9, 16}) {
      DescribeAAXStemFormats(identity, information, effect, channels, channels, kAmbisonicVariant, true);
    }
  }
}

void DescribeAAXStemFormats(const YProductIdentity& identity, const AAXPluginInformation& information,
                            aax::EffectDescriptor& effect, int32_t inputChannels, int32_t outputChannels,
                            int32_t variant, bool ambisonic) {
  aax::ComponentDescriptor* component = effect.NewComponentDescriptor();
  if (component == nullptr) return;
  component->AddAudioIn(aax::kFieldAudioInputs);
  if (information.inputBuses >= 2) component->AddSideChainIn(aax::kFieldSideChain);
  component->AddAudioOut(aax::kFieldAudioOutputs);
  // Bus 1 is the component's own output, so auxiliary stems start at 2: three output buses give
  // "Output 2" and "Output 3", both stereo whatever the main layout is.
  for (int32_t bus = 2; bus <= information.outputBuses; ++bus) {
    const std::string name = "Output " + std::to_string(bus);
    component->AddAuxOutputStem(kAuxOutputFieldArgument, aax::kStemFormatStereo, name.c_str());
  }
  component->AddAudioBufferLength(aax::kFieldBufferLength);
  // YAudioPluginAAXAdapter::EffectInit registers the bypass parameter's packet for this same
  // field. Both places must name the same one, or the bypass value has no port to arrive at.
  component->AddDataInPort(aax::kFieldBypass, kBypassPacketSize, aax::kDataInPortBypass);
  if (information.midiInput) {
    component->AddMIDINode(aax::kFieldMIDIInput, aax::MIDINodeKind::Input, identity.name, aax::kAllMIDIChannels);
  }
  if (information.midiOutput) {
    const std::string name = std::string(identity.name) + " Out";
    component->AddMIDINode(aax::kFieldMIDIOutput, aax::MIDINodeKind::Output, name.c_str(), aax::kAllMIDIChannels);
  }
  // This block receives the adapter's address in YAudioPluginAAXAdapter::ResetFieldData, so its
  // size must be at least that of a pointer.
  component->AddPrivateData(aax::kFieldPrivateData, aax::kPrivateDataSize, kPrivateDataOptions);

  aax::PropertyMap* properties = component->NewPropertyMap();
  if (properties != nullptr) {
    const auto productId = static_cast<uint32_t>(identity.UniqueId());
    properties->AddProperty(aax::kPropertyManufacturerId, kAAXManufacturerId);
    properties->AddProperty(aax::kPropertyProductId, productId);
    properties->AddProperty(aax::kPropertyNativeProcessing, 1);
    properties->AddProperty(aax::kPropertyInputStemFormat, AAXStemFormat(inputChannels, ambisonic));
    properties->AddProperty(aax::kPropertyOutputStemFormat, AAXStemFormat(outputChannels, ambisonic));
    // Both ids move together with the variant, which makes them differ between the plain layouts.
    // Variant 35 gives the second id 0x2E4A1B07 + 0x23 = 0x2E4A1B2A.
    properties->AddProperty(aax::kPropertyPlugInId, kAAXManufacturerId + static_cast<uint32_t>(variant));
    properties->AddProperty(aax::kPropertySecondPlugInId, kAAXSecondPlugInIdBase + static_cast<uint32_t>(variant));
    properties->AddProperty(aax::kPropertyUsesClientGUI, 1);
    properties->AddProperty(aax::kPropertyConstraintFlags, 1);
  }
  // The map is filled before it is handed over with the procedure. When the component gave no map,
  // the procedure is still registered, with null properties.
  component->AddProcessProcedure(&YAAXProcessCallback, properties);
  effect.AddComponent(component);
}

void GetAAXPluginInformation(const char* name, const char* secondText, AAXPluginInformation* information) {
  const YString productName = Widen(name);
  YModuleOpen(productName);
  const YPluginCreateInfo info = MakeCreateInfo(productName, secondText);
  // The unique_ptr deletes the plug-in on each way out, including an exception from Initialize.
  std::unique_ptr<YAudioPlugin> plugin(CreateProductInstance(info));
  if (plugin == nullptr) throw YException(YString("The product gave no plug-in."));
  plugin->Initialize();
  // The values are collected in a local while the plug-in is initialised and copied out only after
  // Shutdown, so an exception on the way leaves the caller's structure unchanged.
  AAXPluginInformation read;
  read.inputBuses = plugin->GetInputBusCount();
  read.outputBuses = plugin->GetOutputBusCount();
  read.minimumChannels = plugin->minimumChannels;
  read.maximumChannels = plugin->channelCount;
  // These two flags decide whether DescribeAAXStemFormats gives the components a MIDI input node
  // and a MIDI output node.
  read.midiInput = plugin->Features.componentsCreated;
  read.midiOutput = plugin->Features.arpeggiatorCreated;
  plugin->Shutdown();
  if (information != nullptr) *information = read;
}

YAudioPluginAAXAdapter* CreateAAXInstance(const char* name, const char* secondText) {
  const YString productName = Widen(name);
  YModuleOpen(productName);
  YAudioPluginAAXAdapter* adapter = nullptr;
  YGuarded(kEntryContext, [&] {
    const YPluginCreateInfo info = MakeCreateInfo(productName, secondText);
    std::unique_ptr<YAudioPlugin> plugin(CreateProductInstance(info));
    // A product that gives no plug-in ends in a null adapter here, without an exception;
    // GetAAXPluginInformation throws in the same case.
    if (plugin == nullptr) return;
    // release() ends the unique_ptr's ownership, so the plug-in outlives this lambda and stays
    // with the adapter.
    adapter = new YAudioPluginAAXAdapter(plugin.release());
  });
  return adapter;
}

void* CreateAAXEffectParameters() {
  // The cast to the library's class must come before the conversion to void*. A base can lie at
  // another address than the whole object, and a void* may only be cast back to the type it was
  // made from. A null adapter stays null.
  return static_cast<aax::AAX_CEffectParameters*>(CreateAAXInstance(GetProductIdentity().name, ""));
}

void* CreateAAXEffectGUI() { return static_cast<aax::AAX_CEffectGUI*>(YAAXGUI::Create(GetProductIdentity().name)); }

aax::AAX_CEffectParameters* YAAXDispatchCreateInstance(const char* name, const char* secondText) {
  return CreateAAXInstance(name, secondText);
}

aax::AAX_CEffectGUI* YAAXDispatchCreateGUI(const char* name) { return YAAXGUI::Create(name); }

// Nothing is caught on this path, so the exception for a product without a plug-in reaches the
// caller. With a null information pointer the temporary plug-in still runs and its values are
// dropped.
void YAAXDispatchGetPluginInformation(const char* name, const char* secondText, AAXPluginInformation* information) {
  GetAAXPluginInformation(name, secondText, information);
}
