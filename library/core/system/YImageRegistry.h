// YImageRegistry: images found by name. The process-wide registry (the system object's first member)
// holds the images compiled into the program; every plug-in keeps one more for its editor, holding
// images loaded from an image folder and colour-adjusted copies. Registering reads only an image's
// 36-byte YIMG header, so every image's size is known while decoding waits for its first use.
//
//   registry.RegisterEmbeddedImage(kLogoBytes, YString("Logo"), sizeof(kLogoBytes));
//   YImageEntry* logo = registry.Find(YString("logo"));
//   int32_t width = logo->bitmap.Width();          // from the header; nothing decoded
//
// 32 buckets chosen by a one-at-a-time hash of the name that folds only A-Z, each a small array
// sorted by the framework's text order (ASCII case and accents ignored) that keeps four pairs inside
// itself. The table never grows and never removes; equal names are both kept. Two names equal but
// for accented letters may hash apart and then do not find each other. The registry owns its
// entries. No lock: registration and look-ups happen on the GUI thread (or at load, before any); only
// the process's list of registries, which ReleaseAllPictures walks, has one.
#pragma once

#include <cstdint>

#include "core/containers/YStringMap.h"
#include "core/image/YImageEntry.h"
#include "core/text/YString.h"

class YImageRegistry {
 public:
  using Bucket = YStringItemArray<YImageEntry*>;
  static constexpr int32_t kBucketCount = 32;

  // Joins the process's list of registries (ReleaseAllPictures).
  YImageRegistry() noexcept;
  YImageRegistry(const YImageRegistry&) = delete;
  YImageRegistry& operator=(const YImageRegistry&) = delete;
  // Every entry released, the bucket table freed, the process's list left.
  ~YImageRegistry();

  // Adds the pair beside any entry of the same name; the registry owns the entry from here on, also
  // when Add throws (std::bad_alloc: the entry is then deleted and the registry unchanged).
  void Add(const YString& name, YImageEntry* entry);
  // The entry registered under name (any ASCII case), or null.
  [[nodiscard]] YImageEntry* Find(const YString& name) const noexcept;
  // Makes an entry over the size bytes at bytes (not copied; they must outlive the registry), reads
  // its YIMG header for the size, and adds it under name. Throws "Invalid image data." for null
  // bytes or a size below 1, the stream's short-read failure for fewer than 36 bytes, "YIMG file is
  // corrupt." for a bad header; nothing is added then.
  void RegisterEmbeddedImage(const uint8_t* bytes, const YString& name, int32_t size);
  int32_t Count() const noexcept { return entryCount_; }
  // Releases every entry and frees the bucket table.
  void Clear() noexcept;
  // Gives back every entry's decoded pixels (YImageEntry::Release): the entries, their names and
  // sizes stay, and each decodes again at its next use. For when no window shows them any more.
  void ReleasePictures() noexcept;
  // ReleasePictures on every registry of the process (the process-wide one and each plug-in's),
  // when the last editor has closed. Registries made or destroyed on other threads meanwhile wait.
  static void ReleaseAllPictures() noexcept;

  // The bucket of a name: bits of the one-at-a-time hash over its units, 'A'-'Z' read as 'a'-'z'
  // (8-bit names as code points 0-255, so both forms of one name meet).
  static uint32_t HashName(const YString& name) noexcept;
  int32_t BucketCount() const noexcept { return bucketCount_; }
  const Bucket& GetBucket(int32_t i) const noexcept { return buckets_[i]; }

  // Empties one bucket: unless keep, releases each entry (its bitmap, its name, the record); the
  // names are always released. With freeStorage the bucket's heap block is freed too. The bucket's
  // count becomes 0.
  static void ReleaseBucket(Bucket& bucket, bool keep, bool freeStorage) noexcept;

 private:
  Bucket* buckets_ = nullptr;
  int32_t bucketCapacity_ = 0;
  int32_t bucketCount_ = 0;
  int32_t mask_ = 0;
  int32_t entryCount_ = 0;
  // The process's list of registries, under a lock of its own.
  YImageRegistry* previous_ = nullptr;
  YImageRegistry* next_ = nullptr;
};
