// The AAX entry: the description a host reads when it registers the module, the create procedures it
// names, and the four dispatch entries every plug-in module exports (YAAXDispatchCreateInstance,
// YAAXDispatchCreateGUI, YAAXDispatchGetPluginInformation, YAAXProcessCallback). The texts and codes
// of the description come from the product identity, so tests can describe any product.
//
//   aax::Result result = DescribeAAXEffects(&collection);   // the module's own product
//   YAudioPluginAAXAdapter* adapter = CreateAAXInstance("Corvane", "");   // null: not created
//
// The description builds, initialises, reads, shuts down and deletes one temporary plug-in and
// catches nothing: when the product cannot be made, the exception leaves DescribeAAXEffects to the
// registration that called it.
#pragma once

#include <cstdint>

#include "aax/AAXInterface.h"
#include "plugin/core/YProductIdentity.h"

class YAudioPluginAAXAdapter;
class YAAXGUI;

// What the description learns from a temporary plug-in.
struct AAXPluginInformation {
  int32_t inputBuses = 0;
  int32_t outputBuses = 0;
  int32_t minimumChannels = 0;
  int32_t maximumChannels = 0;
  bool midiInput = false;   // feature flags 1, bit 1
  bool midiOutput = false;  // feature flags 1, bit 2
};

// The manufacturer id "Wexo" of every component (plug-in ids are it plus the variant).
inline constexpr uint32_t kAAXManufacturerId = aax::FourCharCode("Wexo");
inline constexpr uint32_t kAAXSecondPlugInIdBase = 0x2E4A1B07u;

// The stem format for a channel count (ambisonic: the ambisonic table), kStemFormatNone for a count
// the table does not list.
aax::StemFormat AAXStemFormat(int32_t channels, bool ambisonic) noexcept;
// "1.9" gives 0x00010900: major in the upper 16 bits, then minor and revision a byte each (each
// saturated to its field).
uint32_t AAXPackageVersion(const char* version) noexcept;

// ---- Description ----
// New descriptor (-20004 without one), its component, the effect under the product name, the company
// name, the package name and version; 0.
aax::Result DescribeAAXEffects(aax::EffectCollection* collection);
aax::Result DescribeAAXEffects(const YProductIdentity& identity, aax::EffectCollection* collection);
// The information of a temporary plug-in, the effect's name, the two create procedures and the
// components for the information's channel range.
void DescribeAAXComponent(const YProductIdentity& identity, aax::EffectDescriptor& effect);
// The components for a channel range, in the order and with the variants the host expects.
void DescribeAAXComponents(const YProductIdentity& identity, const AAXPluginInformation& information,
                           aax::EffectDescriptor& effect);
// One component: context fields, auxiliary output stems, properties, process procedure. Nothing
// when the effect gives no component descriptor.
void DescribeAAXStemFormats(const YProductIdentity& identity, const AAXPluginInformation& information,
                            aax::EffectDescriptor& effect, int32_t inputChannels, int32_t outputChannels,
                            int32_t variant, bool ambisonic);

// ---- Creation ----
// Opens the product's module, creates, initialises and reads a plug-in, then shuts it down and
// deletes it. Catches nothing.
void GetAAXPluginInformation(const char* name, const char* secondText, AAXPluginInformation* information);
// Opens the product's module (a failure there leaves the call), creates the product's plug-in and
// wraps it in a new adapter. A YException gives null (the product has shown its message); anything
// else is reported as "SYSTEM EXCEPTION! AAX Plugin main" and gives null.
YAudioPluginAAXAdapter* CreateAAXInstance(const char* name, const char* secondText);
// The description's create procedures: the module's own product.
void* CreateAAXEffectParameters();
void* CreateAAXEffectGUI();

// ---- Exports ----
extern "C" {
__attribute__((visibility("default"))) aax::AAX_CEffectParameters* YAAXDispatchCreateInstance(const char* name,
                                                                                               const char* secondText);
__attribute__((visibility("default"))) aax::AAX_CEffectGUI* YAAXDispatchCreateGUI(const char* name);
__attribute__((visibility("default"))) void YAAXDispatchGetPluginInformation(const char* name, const char* secondText,
                                                                             AAXPluginInformation* information);
// The native process procedure of every component: one block for each instance of the batch.
__attribute__((visibility("default"))) void YAAXProcessCallback(aax::ContextRecord* const* first,
                                                                aax::ContextRecord* const* end);
}
