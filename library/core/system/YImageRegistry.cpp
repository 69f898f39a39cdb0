#include "core/system/YImageRegistry.h"

#include <memory>
#include <mutex>
#include <new>

#include "core/streams/YMemoryStream.h"
#include "core/system/YException.h"
#include "core/text/YShortString.h"

namespace {

struct RegistryList {
  std::mutex lock;
  YImageRegistry* first = nullptr;
};

// Never destroyed, as registries of static plug-ins may go after every other static; and not on the
// heap, so a module unloaded while the process goes on leaves nothing allocated behind.
RegistryList& Registries() noexcept {
  alignas(RegistryList) static unsigned char storage[sizeof(RegistryList)];
  static RegistryList* list = new (storage) RegistryList;
  return *list;
}

}  // namespace

YImageRegistry::YImageRegistry() noexcept {
  RegistryList& list = Registries();
  std::lock_guard<std::mutex> hold(list.lock);
  next_ = list.first;
  if (next_ != nullptr) next_->previous_ = this;
  list.first = this;
}

YImageRegistry::~YImageRegistry() {
  {
    RegistryList& list = Registries();
    std::lock_guard<std::mutex> hold(list.lock);
    if (previous_ != nullptr) {
      previous_->next_ = next_;
    } else {
      list.first = next_;
    }
    if (next_ != nullptr) next_->previous_ = previous_;
  }
  Clear();
}

void YImageRegistry::ReleaseAllPictures() noexcept {
  RegistryList& list = Registries();
  std::lock_guard<std::mutex> hold(list.lock);
  for (YImageRegistry* registry = list.first; registry != nullptr; registry = registry->next_) registry->ReleasePictures();
}

// The names' own one-at-a-time hash (A-Z folded, 8-bit text as Latin-1).
uint32_t YImageRegistry::HashName(const YString& name) noexcept { return static_cast<uint32_t>(::HashName(name)); }

void YImageRegistry::Add(const YString& name, YImageEntry* entry) {
  std::unique_ptr<YImageEntry> owned(entry);
  if (bucketCount_ == 0) {
    // 32 buckets for good: the table is sized once, at the first image.
    if (bucketCapacity_ < kBucketCount) {
      buckets_ = new Bucket[kBucketCount];
      bucketCapacity_ = kBucketCount;
    }
    bucketCount_ = kBucketCount;
    mask_ = kBucketCount - 1;
  }
  // Up to seven pairs the bucket scans from the front; beyond that it appends a name not below the
  // last one and bisects otherwise.
  buckets_[HashName(name) & static_cast<uint32_t>(mask_)].InsertSorted(name, entry);
  owned.release();
  ++entryCount_;
}

YImageEntry* YImageRegistry::Find(const YString& name) const noexcept {
  if (bucketCount_ == 0) return nullptr;
  const Bucket& bucket = buckets_[HashName(name) & static_cast<uint32_t>(mask_)];
  const int32_t index = FindStringItem(0, bucket.Count() - 1, bucket, name);
  return index < 0 ? nullptr : bucket[index].value;
}

void YImageRegistry::RegisterEmbeddedImage(const uint8_t* bytes, const YString& name, int32_t size) {
  if (bytes == nullptr || size < 1) throw YException(YString("Invalid image data."), kErrorGeneral);
  auto entry = std::make_unique<YImageEntry>();
  entry->data = bytes;
  entry->size = size;
  YMemoryStream stream;
  // Borrowed and only read: the bytes are the program's own.
  stream.AttachMemory(const_cast<uint8_t*>(bytes), size);
  entry->bitmap.ReadYIMGSize(stream);
  Add(name, entry.release());
}

void YImageRegistry::Clear() noexcept {
  if (buckets_ != nullptr) {
    for (int32_t i = 0; i < bucketCapacity_; ++i) ReleaseBucket(buckets_[i], false, true);
    delete[] buckets_;
    buckets_ = nullptr;
  }
  bucketCapacity_ = 0;
  bucketCount_ = 0;
  mask_ = 0;
  entryCount_ = 0;
}

void YImageRegistry::ReleasePictures() noexcept {
  for (int32_t b = 0; b < bucketCount_; ++b) {
    const Bucket& bucket = buckets_[b];
    for (int32_t i = 0; i < bucket.Count(); ++i) {
      if (YImageEntry* entry = bucket[i].value) entry->Release();
    }
  }
}

void YImageRegistry::ReleaseBucket(Bucket& bucket, bool keep, bool freeStorage) noexcept {
  // From the end, so no entry moves; the storage shrinks only when asked to be freed.
  while (bucket.Count() > 0) bucket.RemoveAt(bucket.Count() - 1, keep, false);
  if (freeStorage) bucket.SetCapacity(0);
}
