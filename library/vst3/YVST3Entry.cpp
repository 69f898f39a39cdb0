#include "vst3/YVST3Entry.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>

#include "core/system/YException.h"
#include "core/system/YModule.h"
#include "plugin/core/YAudioPlugin.h"
#include "vst3/YAudioPluginVST3Adapter.h"
#include "vst3/base/CPluginFactory.h"

namespace {

constexpr const char* kEntryContext = "VST3 Plugin main";
std::atomic<int32_t> gEntryDepth{0};

// Zero-padded; a text as long as its field keeps no terminator.
template <size_t N>
void CopyField(char (&field)[N], const char* text) noexcept {
  std::memset(field, 0, N);
  if (text == nullptr) return;
  std::memcpy(field, text, std::min(std::strlen(text), N));
}

vst3::FUnknown* CreateForIdentity(void* context) {
  const auto* identity = static_cast<const YProductIdentity*>(context);
  return identity != nullptr ? YVST3DispatchCreateInstance(nullptr, identity->name, "") : nullptr;
}

}  // namespace

vst3::PFactoryInfo YVST3FactoryInfo(const YProductIdentity& identity) noexcept {
  vst3::PFactoryInfo info{};
  CopyField(info.vendor, identity.company);
  CopyField(info.url, identity.web);
  CopyField(info.email, identity.mail);
  info.flags = vst3::kUnicodeFactory;
  return info;
}

vst3::PClassInfo2 YVST3ClassInfo(const YProductIdentity& identity) noexcept {
  vst3::PClassInfo2 info{};
  std::memcpy(info.cid, kVST3ClassIdPrefix, 8);
  const char* code = identity.code != nullptr ? identity.code : "";
  const size_t codeLength = std::min<size_t>(std::strlen(code), 4);
  std::memcpy(info.cid + 8, code, codeLength);
  std::memcpy(info.cid + 12, code, codeLength);
  info.cardinality = vst3::kManyInstances;
  CopyField(info.category, kVST3Category);
  CopyField(info.name, identity.name);
  info.classFlags = 0;
  CopyField(info.subCategories, kVST3SubCategories);
  CopyField(info.version, identity.version);
  CopyField(info.sdkVersion, kVST3SdkVersion);
  return info;
}

vst3::IPluginFactory* YVST3GetPluginFactory(const YProductIdentity& identity) {
  // Hosts scan and create on several threads: one factory, made by the first of them.
  std::lock_guard<std::mutex> hold(yvst3::gPluginFactoryMutex);
  if (yvst3::gPluginFactory != nullptr) {
    yvst3::gPluginFactory->addRef();
    return yvst3::gPluginFactory;
  }
  auto* factory = new yvst3::CPluginFactory(YVST3FactoryInfo(identity));
  try {
    factory->RegisterClass(YVST3ClassInfo(identity), &CreateForIdentity, const_cast<YProductIdentity*>(&identity));
  } catch (...) {
    // Not yet published, so its last release needs no hold (the one held here is not recursive).
    delete factory;
    return nullptr;
  }
  yvst3::gPluginFactory = factory;
  return factory;
}

bool YVST3ModuleEntered() noexcept {
  gEntryDepth.fetch_add(1, std::memory_order_relaxed);
  return true;
}

bool YVST3ModuleExited() noexcept {
  int32_t depth = gEntryDepth.load(std::memory_order_relaxed);
  while (depth > 0 && !gEntryDepth.compare_exchange_weak(depth, depth - 1, std::memory_order_relaxed)) {
  }
  return true;
}

int32_t YVST3ModuleEntryDepth() noexcept { return gEntryDepth.load(std::memory_order_relaxed); }

vst3::FUnknown* YVST3DispatchCreateInstance(void* context, const char* productName, const char* secondText) {
  (void)context;
  if (productName == nullptr) return nullptr;
  vst3::FUnknown* instance = nullptr;
  YGuarded(kEntryContext, [&] {
    YString name;
    name.AssignASCII(productName);
    YModuleOpen(name);
    YString second;
    second.AssignASCII(secondText != nullptr ? secondText : "");
    const YPluginCreateInfo info{YModuleFind(name), name, second};
    std::unique_ptr<YAudioPlugin> plugin(CreateProductInstance(info));
    if (plugin == nullptr) return;
    auto* adapter = new YAudioPluginVST3Adapter(plugin.release());
    instance = static_cast<vst3::IAudioProcessor*>(adapter);
  });
  return instance;
}
