// ComponentBase: the part every VST3 component and controller shares: IPluginBase with the host
// context given to initialize (one reference kept until terminate) and the IConnectionPoint a
// separate controller would be connected through.
#pragma once

#include "vst3/base/FObject.h"

namespace yvst3 {

class ComponentBase : public FObject, public vst3::IPluginBase, public vst3::IConnectionPoint {
 public:
  ComponentBase() noexcept = default;
  ~ComponentBase() override;

  vst3::tresult queryInterface(const vst3::TUID interfaceId, void** object) override;
  uint32_t addRef() override { return FObject::addRef(); }
  uint32_t release() override { return FObject::release(); }

  // Keeps the context with a reference; 1 (false) when already initialised.
  vst3::tresult initialize(vst3::FUnknown* context) override;
  // The host context and the peer released.
  vst3::tresult terminate() override;

  // One peer at a time, kept with a reference; a second connect answers 1.
  vst3::tresult connect(vst3::IConnectionPoint* other) override;
  vst3::tresult disconnect(vst3::IConnectionPoint* other) override;
  // Messages are not understood: 1.
  vst3::tresult notify(vst3::IMessage* message) override;

  vst3::FUnknown* GetHostContext() const noexcept { return hostContext_; }
  bool IsInitialized() const noexcept { return initialized_; }

  const char* isA() const noexcept override { return "ComponentBase"; }
  bool isTypeOf(const char* name, bool askBaseClass = true) const noexcept override;

 private:
  vst3::FUnknown* hostContext_ = nullptr;
  vst3::IConnectionPoint* peer_ = nullptr;
  // A host may initialise with a null context; that still counts as initialised.
  bool initialized_ = false;
};

}  // namespace yvst3
