// The product the host adapter targets link: the CorvaneTest plug-in under its own identity, as the
// adapters find it inside a module (GetProductIdentity, CreateProductInstance, ProductCompanyName).
// The Corvane targets make the real product's class beside it, under this same identity.
#include "CorvaneTestPlugin.h"
#include "YFuzzAdapterSupport.h"
#include "core/system/YException.h"
#include "core/system/YModule.h"
#include "core/system/YPrompts.h"
#include "core/system/YSystem.h"
#include "model/base/YPluginCreateInfo.h"
#include "plugin/core/YProductIdentity.h"

const char ProductCompanyName[] = "Corvane Audio";

const YProductIdentity& GetProductIdentity() noexcept {
  static constexpr YProductIdentity kIdentity{"CorvaneTest",          "CrvT", "1.0", ProductCompanyName,
                                              "https://corvane.audio", "support@corvane.audio"};
  return kIdentity;
}

YAudioPlugin* CreateProductInstance(const YPluginCreateInfo& info) {
  return CreateProductWith(info, [&] { return new CorvaneTestPlugin(info, CorvaneTestShape{}); });
}

namespace {

void QuietMessage(void*, const YString&, const YString&) {}
void QuietText(const YString&) {}
// The guards report anything but a YException: a reader that lets one out has a fault.
void ForeignException(const YString&) { yfuzz::Fail(); }

}  // namespace

namespace yfuzz {

YModule& FuzzModule() {
  static YModule* module = [] {
    GetSystem().Start();
    static YPromptHooks hooks;
    hooks.showWarningMessage = &QuietMessage;
    hooks.showErrorMessage = &QuietMessage;
    SetPromptHooks(&hooks);
    SetSystemWarningBoxHook(&QuietText);
    SetSystemExceptionHook(&ForeignException);
    auto* made = new YModule;
    YModuleIncRef(made);
    return made;
  }();
  return *module;
}

YAudioPlugin* NewTestPlugin(bool midi) {
  CorvaneTestShape shape;
  shape.midiInput = midi;
  return new CorvaneTestPlugin(YPluginCreateInfo{&FuzzModule(), YString("CorvaneTest"), YString()}, shape);
}

}  // namespace yfuzz
