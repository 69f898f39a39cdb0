// CPluginFactory: the VST3 class factory of a module (IPluginFactory versions 1 to 3). It holds the
// factory information, the registered classes with their creation functions, and the context a
// host gives through setHostContext (one reference kept).
//
//   auto* factory = new yvst3::CPluginFactory(factoryInfo);   // count 1
//   yvst3::gPluginFactory = factory;                           // under gPluginFactoryMutex;
//                                                              // cleared again by the last release
//   factory->RegisterClass(classInfo, &CreateInstance, nullptr);
//   return factory;                                            // the host releases it
//
// createInstance asks the new object for the host's interface and drops the creator's reference:
// a creation function that gives null, or an object without that interface, answers -1 with null.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "vst3/base/FObject.h"

namespace yvst3 {

class CPluginFactory : public FObject, public vst3::IPluginFactory3 {
 public:
  // A new object with one reference, owned by the caller; null when it cannot be made.
  using CreateFunction = vst3::FUnknown* (*)(void* context);

  explicit CPluginFactory(const vst3::PFactoryInfo& info) noexcept;
  ~CPluginFactory() override;

  vst3::tresult queryInterface(const vst3::TUID interfaceId, void** object) override;
  uint32_t addRef() override { return FObject::addRef(); }
  // The last release clears gPluginFactory under gPluginFactoryMutex, so a host thread that asks for
  // the factory meanwhile never takes a reference to one being deleted.
  uint32_t release() override;

  void RegisterClass(const vst3::PClassInfo2& info, CreateFunction create, void* context);

  vst3::tresult getFactoryInfo(vst3::PFactoryInfo* info) override;
  int32_t countClasses() override;
  // 2 (invalid argument) for a null record or an index outside the list.
  vst3::tresult getClassInfo(int32_t index, vst3::PClassInfo* info) override;
  vst3::tresult createInstance(vst3::FIDString cid, vst3::FIDString interfaceId, void** object) override;
  vst3::tresult getClassInfo2(int32_t index, vst3::PClassInfo2* info) override;
  // The 8-bit texts widened unit by unit (bytes zero-extended).
  vst3::tresult getClassInfoUnicode(int32_t index, vst3::PClassInfoW* info) override;
  vst3::tresult setHostContext(vst3::FUnknown* context) override;

  vst3::FUnknown* GetHostContext() const noexcept { return hostContext_; }

  const char* isA() const noexcept override { return "CPluginFactory"; }
  bool isTypeOf(const char* name, bool askBaseClass = true) const noexcept override;

 private:
  struct ClassEntry {
    vst3::PClassInfo2 info;
    CreateFunction create;
    void* context;
  };
  const ClassEntry* Entry(int32_t index) const noexcept;

  vst3::PFactoryInfo info_;
  std::vector<ClassEntry> classes_;
  vst3::FUnknown* hostContext_ = nullptr;
};

// The module's one factory while a host holds it; null before the first and after the last release.
// Hosts ask for it on several threads at once: read and written under gPluginFactoryMutex.
extern CPluginFactory* gPluginFactory;
extern std::mutex gPluginFactoryMutex;

}  // namespace yvst3
