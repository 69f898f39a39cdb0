#include "core/system/YImageRegistry.h"

#include "core/system/YException.h"

YImageEntry::YImageEntry(const uint8_t* bytes_, const YString& name_, int32_t size_)
    : name(name_), bytes(bytes_), size(size_), bitmap(std::make_unique<YImageBitmap>()) {}

void YImageRegistry::RegisterEmbeddedImage(const uint8_t* bytes, const YString& name, int32_t size) {
  if (bytes == nullptr || size < 1) throw YException(YString("Invalid image data."), kErrorGeneral);
  auto entry = std::make_unique<YImageEntry>(bytes, name, size);
  map_.Insert(name, entry.get());
  entry.release();  // the map owns it now
}

void YImageRegistry::Clear() noexcept { map_.Clear(false, true); }

void YImageRegistry::ReleaseBucket(Bucket& bucket, bool keep, bool freeStorage) noexcept {
  // From the end, so no entry moves; the storage shrinks only when asked to be freed.
  while (bucket.Count() > 0) bucket.RemoveAt(bucket.Count() - 1, keep, false);
  if (freeStorage) bucket.SetCapacity(0);
}
