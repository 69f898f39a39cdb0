/*
 * Holds two counted references, the host context from initialize and the peer from connect, and
 * gives both back in terminate. A second initialize is refused until terminate, a second connect
 * until disconnect or terminate. The destructor runs terminate as well, which does nothing more
 * after an explicit call because the pointers are null by then.
 */
#include "vst3/base/ComponentBase.h"

namespace yvst3 {

// Inside a destructor the call reaches this class's terminate, not an override, so a derived class
// must free its own resources itself.
ComponentBase::~ComponentBase() { terminate(); }

vst3::tresult ComponentBase::queryInterface(const vst3::TUID interfaceId, void** object) {
  if (object == nullptr) return vst3::kInvalidArgument;
  if (vst3::IPluginBase::iid.Matches(interfaceId)) return Answer(static_cast<vst3::IPluginBase*>(this), object);
  if (vst3::IConnectionPoint::iid.Matches(interfaceId)) {
    return Answer(static_cast<vst3::IConnectionPoint*>(this), object);
  }
  return FObject::queryInterface(interfaceId, object);
}

vst3::tresult ComponentBase::initialize(vst3::FUnknown* context) {
  if (initialized_) return vst3::kResultFalse;
  initialized_ = true;
  hostContext_ = context;
  if (hostContext_ != nullptr) hostContext_->addRef();
  return vst3::kResultOk;
}

vst3::tresult ComponentBase::terminate() {
  if (hostContext_ != nullptr) hostContext_->release();
  hostContext_ = nullptr;
  if (peer_ != nullptr) peer_->release();
  peer_ = nullptr;
  initialized_ = false;
  return vst3::kResultOk;
}

vst3::tresult ComponentBase::connect(vst3::IConnectionPoint* other) {
  if (other == nullptr) return vst3::kInvalidArgument;
  if (peer_ != nullptr) return vst3::kResultFalse;
  peer_ = other;
  peer_->addRef();
  return vst3::kResultOk;
}

vst3::tresult ComponentBase::disconnect(vst3::IConnectionPoint* other) {
  // The null test is needed besides the comparison: without a peer, a null argument would equal
  // peer_ and the release would go through null.
  if (other == nullptr || other != peer_) return vst3::kResultFalse;
  peer_->release();
  peer_ = nullptr;
  return vst3::kResultOk;
}

vst3::tresult ComponentBase::notify(vst3::IMessage*) { return vst3::kResultFalse; }

bool ComponentBase::isTypeOf(const char* name, bool askBaseClass) const noexcept {
  return SameName(name, "ComponentBase") || (askBaseClass && FObject::isTypeOf(name, true));
}

}  // namespace yvst3
