// The VST3 entry: what the module's exported GetPluginFactory, ModuleEntry and ModuleExit do, kept
// apart from the exports themselves so tests and other modules can build the factory for any product
// identity.
//
//   vst3::IPluginFactory* factory = YVST3GetPluginFactory(GetProductIdentity());  // count +1
//   factory->createInstance(cid, vst3::IComponent::iid.data, &object);
//   factory->release();
//
// Errors never leave these functions: a failing product creation gives null (the product creation
// has shown its own message); anything else is reported as "SYSTEM EXCEPTION! VST3 Plugin main".
#pragma once

#include <cstdint>

#include "plugin/core/YProductIdentity.h"
#include "vst3/VST3Interface.h"

// The firm code the class id starts with ("Wexo" as a little-endian word: "oxeW"), then "paor".
inline constexpr char kVST3ClassIdPrefix[9] = "oxeWpaor";
inline constexpr char kVST3SdkVersion[] = "VST 3.6.5";
inline constexpr char kVST3Category[] = "Audio Module Class";
inline constexpr char kVST3SubCategories[] = "Fx";

// Vendor, web and mail address from the identity, flags 16 (16-bit class texts).
vst3::PFactoryInfo YVST3FactoryInfo(const YProductIdentity& identity) noexcept;
// The one class: id "oxeWpaor" and the product code twice (raw bytes), many instances, the category,
// the product name, no class flags, "Fx", no class vendor, the product version and "VST 3.6.5".
vst3::PClassInfo2 YVST3ClassInfo(const YProductIdentity& identity) noexcept;

// The module's factory: made on the first call (and again after the host released the last
// reference), else the same one with one more reference.
vst3::IPluginFactory* YVST3GetPluginFactory(const YProductIdentity& identity);

// ModuleEntry and ModuleExit: nested calls are counted, the answer is always true.
bool YVST3ModuleEntered() noexcept;
bool YVST3ModuleExited() noexcept;
int32_t YVST3ModuleEntryDepth() noexcept;

// Opens (or finds) the product's module by name, creates the product plug-in and wraps it in a new
// adapter; the adapter's IAudioProcessor view with one reference, or null. context is not used.
extern "C" __attribute__((visibility("default"))) vst3::FUnknown* YVST3DispatchCreateInstance(
    void* context, const char* productName, const char* secondText);
