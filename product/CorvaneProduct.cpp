/*
 * Gives host adapters a constant identity and new plug-in instances, registering the module
 * catalogue on each creation before an engine is constructed.
 */
#include "product/CorvaneProduct.h"

#include "modules/catalogue/ModuleRegistration.h"
#include "product/CustomPlugin.h"

const char ProductCompanyName[] = "Corvane Audio";

const YProductIdentity& GetProductIdentity() noexcept {
  // Static storage keeps the returned reference valid after the call.
  static constexpr YProductIdentity kIdentity{CorvaneIdentity::kName,    CorvaneIdentity::kCode,
                                              CorvaneIdentity::kVersion, CorvaneIdentity::kCompany,
                                              CorvaneIdentity::kWeb,     CorvaneIdentity::kMail};
  return kIdentity;
}

YAudioPlugin* CreateProductInstance(const YPluginCreateInfo& info) {
  // Every engine reads the factory registry when it is built.
  RegisterCatalogueModules();
  // The lambda borrows info by reference, so it must not outlive this call.
  return CreateProductWith(info, [&] { return new CustomPlugin(info); });
}
