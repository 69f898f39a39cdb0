// YProductIdentity: who a plug-in module is, and the three things every host adapter needs from the
// product linked into the module. The adapters and entry points are shared; each product module
// defines GetProductIdentity, CreateProductInstance and ProductCompanyName once.
//
//   // in the product's own source:
//   const YProductIdentity& GetProductIdentity() noexcept {
//     static constexpr YProductIdentity kIdentity{"Corvane", "CrvC", "1.0", "Corvane Audio", ...};
//     return kIdentity;
//   }
//   YAudioPlugin* CreateProductInstance(const YPluginCreateInfo& info) {
//     return CreateProductWith(info, [&] { return new YCorvanePlugin(info); });
//   }
//
// Internal builders take the identity as an argument, so tests can build any product's record.
#pragma once

#include <cstdint>

#include "core/system/YException.h"
#include "model/base/YPluginCreateInfo.h"

class YAudioPlugin;

struct YProductIdentity {
  const char* name;     // the product name, also the module registry's key
  const char* code;     // four characters: the host-visible unique id
  const char* version;  // version text ("1.0")
  const char* company;
  const char* web;
  const char* mail;

  // The code as a 32-bit value, first character in the most significant byte ("CrvC" = 1131574851);
  // 0 when the code is not four characters long.
  int32_t UniqueId() const noexcept;
};

// ---- Defined by each product module ----
const YProductIdentity& GetProductIdentity() noexcept;
// Creates the product plug-in object. On a YException it shows "Could not create plugin {0}.\n\nError:
// {1}" (CreateProductWith does it) and throws the exception on.
YAudioPlugin* CreateProductInstance(const YPluginCreateInfo& info);
// The product's built-in company name (the VST2 vendor string).
extern const char ProductCompanyName[];

// Shows "Could not create plugin {0}.\n\nError: {1}" (the creation info's name, the exception's text)
// through the warning prompt (ShowWarningMessage: the installed hook, else standard error), never
// a box the host's thread waits on.
void ShowProductCreationFailure(const YPluginCreateInfo& info, const YException& error);

// The plug-in's productIdentity becomes identity (the editor's built-in support address).
void RecordProductIdentity(YAudioPlugin& plugin, const YProductIdentity& identity) noexcept;

// Runs make (which returns the new plug-in) and records the module's identity on it; a YException
// is shown with ShowProductCreationFailure and thrown on.
template <typename Make>
YAudioPlugin* CreateProductWith(const YPluginCreateInfo& info, Make&& make) {
  try {
    YAudioPlugin* plugin = make();
    if (plugin != nullptr) RecordProductIdentity(*plugin, GetProductIdentity());
    return plugin;
  } catch (const YException& e) {
    ShowProductCreationFailure(info, e);
    throw;
  }
}
