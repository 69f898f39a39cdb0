// The Corvane product's identity and creation: what the host adapters' entries ask of the module
// (YProductIdentity.h), and the catalogue modules registered before the first engine is built.
//
//   GetProductIdentity().code;                         // "CrvC"
//   YAudioPlugin* plugin = CreateProductInstance(info);  // a new CustomPlugin
//
// A YException from the construction is shown through the warning prompt as "Could not create
// plugin {0}.\n\nError: {1}" and thrown on unchanged; any other exception passes unchanged.
#pragma once

#include "plugin/core/YProductIdentity.h"

// The identity's texts, also the VST3 factory's vendor, web address and mail. The web address and
// the mail are in the reserved example domain until the product has its own.
namespace CorvaneIdentity {
inline constexpr const char* kName = "Corvane";
inline constexpr const char* kCode = "CrvC";
inline constexpr const char* kVersion = "1.9";
inline constexpr const char* kCompany = "Corvane Audio";
inline constexpr const char* kWeb = "https://www.example.com/corvane";
inline constexpr const char* kMail = "support@example.com";
}  // namespace CorvaneIdentity
