// YImageRegistry: the images the product carries inside its binary (and those loaded later), found
// by case-insensitive name. Each YImageEntry keeps a view of its source bytes and owns the bitmap
// made from them; the bitmap stays an empty record until the bitmap library decodes the bytes.
//
//   registry.RegisterEmbeddedImage(kLogoBytes, YString("Logo"), sizeof(kLogoBytes));
//   const YImageEntry* logo = registry.Find(YString("logo"));
//
// The registry is not locked: it is filled by the load-time registrations (one thread) and only read
// afterwards.
#pragma once

#include <cstdint>
#include <memory>

#include "core/containers/YStringMap.h"
#include "core/text/YString.h"

// What the bitmap library decodes an image into; an empty record here.
struct YImageBitmap {
  int32_t width = 0;
  int32_t height = 0;
};

struct YImageEntry {
  YImageEntry(const uint8_t* bytes, const YString& name, int32_t size);

  uint32_t flags = 0;
  YString name;
  const uint8_t* bytes = nullptr;  // not owned: embedded bytes live as long as the program image
  int32_t size = 0;
  float scale = 1.0f;
  std::unique_ptr<YImageBitmap> bitmap;  // owned, released with the entry
};

class YImageRegistry {
 public:
  using Bucket = YStringItemArray<YImageEntry*>;

  YImageRegistry() noexcept = default;
  YImageRegistry(const YImageRegistry&) = delete;
  YImageRegistry& operator=(const YImageRegistry&) = delete;
  // Every entry released, the bucket table freed.
  ~YImageRegistry() { Clear(); }

  // Adds an entry for the size bytes at bytes (not copied; they must outlive the registry) under
  // name, beside any entry of the same name. Throws "Invalid image data." (kErrorGeneral) for null
  // bytes or a size below 1; std::bad_alloc leaves the registry unchanged.
  void RegisterEmbeddedImage(const uint8_t* bytes, const YString& name, int32_t size);
  // The entry of name (case- and accent-blind), or null.
  const YImageEntry* Find(const YString& name) const noexcept { return map_.Find(name); }
  int32_t Count() const noexcept { return map_.EntryCount(); }
  // Releases every entry and frees the bucket table.
  void Clear() noexcept;

  // Empties one bucket: unless keep, releases each entry (its bitmap, its name, the record); the
  // names are always released. With freeStorage the bucket's heap block is freed too. The bucket's
  // count becomes 0.
  static void ReleaseBucket(Bucket& bucket, bool keep, bool freeStorage) noexcept;

 private:
  YStringMap<YImageEntry*> map_;
};
