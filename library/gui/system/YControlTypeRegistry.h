// YControlTypeRegistry: the GUI description's creators by name, held by the YSystem object. It is
// built on the first GUI use (GetControlTypeRegistry) and deleted by YSystem::Shutdown; a later use
// builds it again.
//
//   YControlTypeRegistry& types = GetControlTypeRegistry();
//   if (YControlTypeCreator* creator = types.Find(element)) creator->Create(parent, element, true);
//   std::unique_ptr<YSetting> value = types.CreateValue(valueElement);  // null: unknown type
//
// Two hash tables of owning creator arrays: 32 buckets of element creators (layouts and controls,
// looked up by an element's name) and 8 buckets of value-type creators (looked up by an element's
// "type" attribute). Each table also has a count and an optionally owned extra object. A bucket is
// kept sorted by name under YString::CompareRangeNoCase, so case never matters and a look-up is one
// pass over the name plus a binary search in a short bucket. The registry owns every creator; its
// teardown empties the value table before the element table (see ~YControlTypeRegistry).
//
// GUI thread only, while descriptions are read: the registry has no lock of its own.
#pragma once

#include <cstdint>
#include <memory>

#include "core/containers/YPointerArray.h"
#include "core/containers/YTaggedEntries.h"
#include "core/system/YSystem.h"
#include "core/text/YString.h"

class YControl;
class YSetting;
class YXMLItem;

// Anything the registry's tables hold, deleted through this destructor. A creator's only data is the
// name it was registered under (a copy of the text it was given).
class YControlTypeObject {
 public:
  explicit YControlTypeObject(const YString& name) noexcept : name_(name) {}
  YControlTypeObject(const YControlTypeObject&) = delete;
  YControlTypeObject& operator=(const YControlTypeObject&) = delete;
  virtual ~YControlTypeObject() = default;

  const YString& GetName() const noexcept { return name_; }

 private:
  YString name_;
};

// Builds the layout or control a description element names, for parent. addToLayout: the new control
// goes into the parent's last layout (false while a control reads its own child elements).
// Exceptions of the creator pass to the caller of Create unchanged.
class YControlTypeCreator : public YControlTypeObject {
 public:
  using YControlTypeObject::YControlTypeObject;
  virtual void Create(YControl& parent, YXMLItem& element, bool addToLayout) = 0;
};

// Makes the value object a "value" or "maxvalue" element describes; the caller owns it.
class YValueTypeCreator : public YControlTypeObject {
 public:
  using YControlTypeObject::YControlTypeObject;
  [[nodiscard]] virtual std::unique_ptr<YSetting> Create(YXMLItem& element) = 0;
};

template <int32_t N, class Creator>
struct YControlTypeTable {
  static constexpr int32_t kArrayCount = N;

  YPointerArray<Creator> arrays[N];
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
  static constexpr int32_t kElementBuckets = 32;
  static constexpr int32_t kValueBuckets = 8;

  using ElementTable = YControlTypeTable<kElementBuckets, YControlTypeCreator>;
  using ValueTable = YControlTypeTable<kValueBuckets, YValueTypeCreator>;

  // The description language's 77 names: the 10 layouts and 37 controls into the element table,
  // then the 30 value types (gui/system/YDescriptionCreators.h). A failing registration destroys
  // what was registered before it and passes on.
  YControlTypeRegistry();
  YControlTypeRegistry(const YControlTypeRegistry&) = delete;
  YControlTypeRegistry& operator=(const YControlTypeRegistry&) = delete;
  // The value table first (buckets 0 to 7, then its extra object), then the element table (buckets
  // 0 to 31, then its extra object).
  ~YControlTypeRegistry() override;

  // ---- look-up ----

  // The element creator registered under the element's name, or null (callers skip such elements).
  YControlTypeCreator* Find(const YXMLItem& element) const noexcept;
  YControlTypeCreator* Find(const YString& name) const noexcept;
  // The value-type creator registered under name, or null.
  YValueTypeCreator* FindValueType(const YString& name) const noexcept;
  // What the creator of the element's "type" attribute (read as text) makes from the element; null
  // for an unknown type. Without a "type" attribute throws "Could not find required attribute
  // (type)."; a creator's exceptions pass unchanged.
  [[nodiscard]] std::unique_ptr<YSetting> CreateValue(YXMLItem& element) const;

  // The name's hash before it is reduced to a bucket. Each UTF-16 unit (an 8-bit name's bytes
  // widened as signed, so 0x80 ... 0xFF give 0xFF80 ... 0xFFFF) has "A" to "Z" folded to lower case,
  // then h = (h + u) * 1025 and h ^= h >> 6; finally h *= 9 and the result is h ^ (h >> 11).
  // Only ASCII letters are folded: the buckets of names that differ in accents or in case beyond
  // ASCII may differ, and such names are then not found as one.
  static uint32_t HashName(const YString& name) noexcept;
  static int32_t ElementBucketOf(const YString& name) noexcept { return static_cast<int32_t>(HashName(name) & 31u); }
  static int32_t ValueBucketOf(const YString& name) noexcept { return static_cast<int32_t>(HashName(name) & 7u); }

  // ---- registration ----

  // Adds the creator, under its own name, to its table's bucket at the sorted place and counts it.
  // On std::bad_alloc nothing is added and the creator is destroyed.
  void RegisterControlType(std::unique_ptr<YControlTypeCreator> creator);
  void RegisterValueType(std::unique_ptr<YValueTypeCreator> creator);

  // Adds creator to bucket at its place under the name order and returns that index; the bucket owns
  // it from then on. Up to seven entries a linear scan puts it before the first entry not below it;
  // from eight on, it is appended when the last entry is not above it, otherwise placed by binary
  // search. A name equal to one held goes before it, except after an equal last entry of a bucket
  // of eight or more. On std::bad_alloc the bucket is unchanged and the creator destroyed.
  template <class Creator>
  static int32_t InsertSorted(YPointerArray<Creator>& bucket, std::unique_ptr<Creator> creator);

  // The order inside a bucket: the accent-folded, ASCII case-insensitive comparison of two whole
  // names (below 0: a before b).
  static int32_t CompareNames(const YString& a, const YString& b) noexcept;

  ElementTable& Elements() noexcept { return elements_; }
  const ElementTable& Elements() const noexcept { return elements_; }
  ValueTable& Values() noexcept { return values_; }
  const ValueTable& Values() const noexcept { return values_; }

 private:
  // Members are destroyed in reverse order, so a constructor that throws also empties the value
  // table before the element table.
  ElementTable elements_;
  ValueTable values_;

  template <class Creator>
  void AddElement(const char* name);
  template <class Creator>
  void AddValue(const char* name);
};

// The registry of the YSystem object, built on the first call; any thread. Throws std::bad_alloc (and
// what a registration throws), leaving the system without a registry so the next call tries again.
YControlTypeRegistry& GetControlTypeRegistry();
