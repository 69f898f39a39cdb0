/*
 * Describes a module's classes to a VST3 host and makes instances of them. RegisterClass appends
 * to an ordered list; the info calls pick a record by index through Entry, while createInstance
 * searches the same list by class id and hands the new object over by a query. The list is read
 * without a lock, so registration belongs before the factory is shared. The global pointer and its
 * mutex cover the object's life: the last release deletes it and clears the pointer in one hold.
 */
#include "vst3/base/CPluginFactory.h"

#include <cstring>

namespace yvst3 {

CPluginFactory* gPluginFactory = nullptr;
std::mutex gPluginFactoryMutex;

namespace {

// One N for both arrays: a source and target of different lengths do not compile, so no length
// check is needed.
template <size_t N>
void Widen(vst3::char16 (&target)[N], const char (&source)[N]) noexcept {
  // The step through unsigned char stops sign extension where char is signed: byte 0xE9 becomes
  // 0x00E9, not 0xFFE9.
  for (size_t i = 0; i < N; ++i) target[i] = static_cast<vst3::char16>(static_cast<unsigned char>(source[i]));
}

}  // namespace

CPluginFactory::CPluginFactory(const vst3::PFactoryInfo& info) noexcept : info_(info) {}

CPluginFactory::~CPluginFactory() {
  if (hostContext_ != nullptr) hostContext_->release();
  // Runs with gPluginFactoryMutex already held when reached from release, so it must not lock it
  // again. The comparison leaves the pointer alone when it names another factory.
  if (gPluginFactory == this) gPluginFactory = nullptr;
}

uint32_t CPluginFactory::release() {
  // The count reaches 0 and the destructor clears the global pointer within one hold.
  std::lock_guard<std::mutex> hold(gPluginFactoryMutex);
  // The mutex is a global, not a member, so the guard can still unlock it after this call has
  // deleted the object.
  return FObject::release();
}

vst3::tresult CPluginFactory::queryInterface(const vst3::TUID interfaceId, void** object) {
  if (object == nullptr) return vst3::kInvalidArgument;
  if (vst3::IPluginFactory::iid.Matches(interfaceId) || vst3::IPluginFactory2::iid.Matches(interfaceId) ||
      vst3::IPluginFactory3::iid.Matches(interfaceId)) {
    // One view serves all three versions. The cast matters because a void pointer keeps the exact
    // address, and the interface base lies elsewhere in the object than FObject.
    return Answer(static_cast<vst3::IPluginFactory3*>(this), object);
  }
  return FObject::queryInterface(interfaceId, object);
}

void CPluginFactory::RegisterClass(const vst3::PClassInfo2& info, CreateFunction create, void* context) {
  // The context pointer is stored as it is and passed to create on every createInstance, so it
  // must stay valid as long as the factory.
  classes_.push_back(ClassEntry{info, create, context});
}

const CPluginFactory::ClassEntry* CPluginFactory::Entry(int32_t index) const noexcept {
  // The pointer leads into the vector's storage, so a later RegisterClass may invalidate it: use
  // it at once, do not keep it.
  return index >= 0 && index < static_cast<int32_t>(classes_.size()) ? &classes_[static_cast<size_t>(index)] : nullptr;
}

vst3::tresult CPluginFactory::getFactoryInfo(vst3::PFactoryInfo* info) {
  if (info == nullptr) return vst3::kInvalidArgument;
  *info = info_;
  return vst3::kResultOk;
}

int32_t CPluginFactory::countClasses() { return static_cast<int32_t>(classes_.size()); }

vst3::tresult CPluginFactory::getClassInfo(int32_t index, vst3::PClassInfo* info) {
  const ClassEntry* entry = Entry(index);
  if (entry == nullptr || info == nullptr) return vst3::kInvalidArgument;
  std::memcpy(info->cid, entry->info.cid, sizeof(info->cid));
  info->cardinality = entry->info.cardinality;
  std::memcpy(info->category, entry->info.category, sizeof(info->category));
  std::memcpy(info->name, entry->info.name, sizeof(info->name));
  return vst3::kResultOk;
}

vst3::tresult CPluginFactory::getClassInfo2(int32_t index, vst3::PClassInfo2* info) {
  const ClassEntry* entry = Entry(index);
  if (entry == nullptr || info == nullptr) return vst3::kInvalidArgument;
  *info = entry->info;
  return vst3::kResultOk;
}

vst3::tresult CPluginFactory::getClassInfoUnicode(int32_t index, vst3::PClassInfoW* info) {
  const ClassEntry* entry = Entry(index);
  if (entry == nullptr || info == nullptr) return vst3::kInvalidArgument;
  const vst3::PClassInfo2& source = entry->info;
  std::memcpy(info->cid, source.cid, sizeof(info->cid));
  info->cardinality = source.cardinality;
  std::memcpy(info->category, source.category, sizeof(info->category));
  Widen(info->name, source.name);
  info->classFlags = source.classFlags;
  std::memcpy(info->subCategories, source.subCategories, sizeof(info->subCategories));
  Widen(info->vendor, source.vendor);
  Widen(info->version, source.version);
  Widen(info->sdkVersion, source.sdkVersion);
  return vst3::kResultOk;
}

vst3::tresult CPluginFactory::createInstance(vst3::FIDString cid, vst3::FIDString interfaceId, void** object) {
  if (object == nullptr) return vst3::kInvalidArgument;
  *object = nullptr;
  if (cid == nullptr || interfaceId == nullptr) return vst3::kInvalidArgument;
  for (const ClassEntry& entry : classes_) {
    // Compares the raw bytes of the id. A string comparison would stop at the first zero byte,
    // which an id may contain.
    if (std::memcmp(entry.info.cid, cid, sizeof(entry.info.cid)) != 0) continue;
    vst3::FUnknown* instance = entry.create != nullptr ? entry.create(entry.context) : nullptr;
    if (instance == nullptr) return vst3::kNoInterface;
    const vst3::tresult result = instance->queryInterface(interfaceId, object);
    // The creator's reference goes whether or not the query succeeded. For an FObject the count
    // runs 1, 2 after the query, then 1 for the host; after a failed query it runs 1, 0 and the
    // object is deleted.
    instance->release();
    if (result != vst3::kResultOk) {
      *object = nullptr;
      return vst3::kNoInterface;
    }
    return vst3::kResultOk;
  }
  return vst3::kInvalidArgument;
}

vst3::tresult CPluginFactory::setHostContext(vst3::FUnknown* context) {
  if (context == hostContext_) return vst3::kResultOk;
  // The new reference is taken before the old one is dropped, in case the old context was what
  // kept the new one alive.
  if (context != nullptr) context->addRef();
  if (hostContext_ != nullptr) hostContext_->release();
  hostContext_ = context;
  return vst3::kResultOk;
}

bool CPluginFactory::isTypeOf(const char* name, bool askBaseClass) const noexcept {
  return SameName(name, "CPluginFactory") || (askBaseClass && FObject::isTypeOf(name, true));
}

}  // namespace yvst3
