/*
 * Keeps one atomic count for an object however many interfaces it shows, and ends the chain of
 * interface and type queries that derived classes forward here.
 */
#include "vst3/base/FObject.h"

#include <cstring>

namespace yvst3 {

vst3::tresult FObject::queryInterface(const vst3::TUID interfaceId, void** object) {
  if (object == nullptr) return vst3::kInvalidArgument;
  if (vst3::FUnknown::iid.Matches(interfaceId) || FObject::iid.Matches(interfaceId)) {
    return Answer(static_cast<FObject*>(this), object);
  }
  *object = nullptr;
  return vst3::kNoInterface;
}

uint32_t FObject::addRef() { return static_cast<uint32_t>(references_.fetch_add(1, std::memory_order_relaxed) + 1); }

uint32_t FObject::release() {
  // The count is kept in a local because the member is gone after delete. Acquire-release order
  // lets the deleting thread see what other threads wrote before their own release.
  const int32_t left = references_.fetch_sub(1, std::memory_order_acq_rel) - 1;
  if (left == 0) delete this;
  return static_cast<uint32_t>(left);
}

bool FObject::isTypeOf(const char* name, bool) const noexcept { return SameName(name, "FObject"); }

bool FObject::SameName(const char* a, const char* b) noexcept {
  return a != nullptr && std::strcmp(a, b) == 0;
}

}  // namespace yvst3
