// YControlTypeRegistry: the GUI description's control factories by name, held by the YSystem object.
// It is built on the first GUI use (GetControlTypeRegistry) and deleted by YSystem::Shutdown; a
// later use builds it again.
//
//   YControlTypeRegistry& types = GetControlTypeRegistry();
//
// The registry is two tables of owning object arrays, 32 for the control types and 8 for the
// groups they are collected in, each with a count and an optionally owned extra object. Its
// teardown empties the 8-array table before the 32-array one (see ~YControlTypeRegistry).
#pragma once

#include <cstdint>

#include "core/containers/YPointerArray.h"
#include "core/system/YSystem.h"
#include "core/containers/YTaggedEntries.h"

// Anything the registry's tables hold; deleted through this destructor.
class YControlTypeObject {
 public:
  virtual ~YControlTypeObject() = default;
};

template <int32_t N>
struct YControlTypeTable {
  static constexpr int32_t kArrayCount = N;

  YPointerArray<YControlTypeObject> arrays[N];
  int32_t count = 0;
  YControlTypeObject* extra = nullptr;
  YObjectKind extraKind = YObjectKind::Borrowed;

  // Count 0; every array's objects deleted and its storage freed, arrays in order; then the extra
  // object deleted when owned.
  void Release() noexcept {
    count = 0;
    for (auto& array : arrays) array.Clear(YKeep::Destroy, YFreeStorage::Yes);
    if (extraKind == YObjectKind::Owned) delete extra;
    extra = nullptr;
    extraKind = YObjectKind::Borrowed;
  }
};

class YControlTypeRegistry final : public YSystemOwnedObject {
 public:
  static constexpr int32_t kTypeArrays = 32;
  static constexpr int32_t kGroupArrays = 8;

  YControlTypeRegistry() = default;
  YControlTypeRegistry(const YControlTypeRegistry&) = delete;
  YControlTypeRegistry& operator=(const YControlTypeRegistry&) = delete;
  // The 8-array table first (arrays 0 to 7, then its extra object), then the 32-array table (arrays
  // 0 to 31, then its extra object).
  ~YControlTypeRegistry() override;

  YControlTypeTable<kTypeArrays>& Types() noexcept { return types_; }
  YControlTypeTable<kGroupArrays>& Groups() noexcept { return groups_; }

 private:
  YControlTypeTable<kTypeArrays> types_;
  YControlTypeTable<kGroupArrays> groups_;
};

// The registry of the YSystem object, built (empty: the GUI description adds its registrations) on
// the first call; any thread. Throws std::bad_alloc.
YControlTypeRegistry& GetControlTypeRegistry();
