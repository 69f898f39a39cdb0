// YResourceLibrary: a named collection of resources (style descriptions, images, font files) kept in
// one data block and described by a settings tree: the library item itself, whose subitem
// "resources" holds one item per resource ("id", "compressed", "size", "offset"), named "resource"
// or anything beginning with it ("resourceknobimage").
//
// The stored form: three 32-bit little-endian values (reserved 0, definition size D, data size N),
// D bytes of the definition tree as YXMLItem::SaveToStream writes it, then the N data bytes.
//
//   YResourceLibrary library;
//   library.LoadFromFile(path);                       // or LoadFromMemory over a borrowed block
//   YStream* style = library.GetResource(YString("ystyle"))->OpenStream();
//   library.SaveToStream(target);                     // the same form back
//
// Every size and offset is checked against the bytes that are really there: a negative size, or an
// offset or size beyond the data, gives "Could not read the required data from stream." (code 256),
// so no entry ever views memory outside the block. Not locked: one thread fills a library, then it
// is read (one reader per entry at a time).
#pragma once

#include <cstdint>
#include <vector>

#include "core/containers/YBuffer.h"
#include "core/settings/YResourceEntry.h"
#include "core/settings/YXMLItem.h"

class YMemoryStream;
class YStream;

// The owned entries of a library, in definition order.
class YResourceList {
 public:
  YResourceList() noexcept = default;
  YResourceList(const YResourceList&) = delete;
  YResourceList& operator=(const YResourceList&) = delete;
  ~YResourceList() { Clear(false, true); }

  // Unless onlyForget, every entry is destroyed (its borrowed view forgotten, its inflater
  // closed); the slots are cleared either way. With freeStorage the array is freed. Count 0.
  void Clear(bool onlyForget, bool freeStorage) noexcept;
  void Append(YResourceEntry* entry);
  int32_t Count() const noexcept { return count_; }
  YResourceEntry* operator[](int32_t index) const noexcept { return items_[index]; }

 private:
  YResourceEntry** items_ = nullptr;
  int32_t capacity_ = 0;
  int32_t count_ = 0;
};

class YResourceLibrary : public YXMLItem {
 public:
  static constexpr int64_t kHeaderSize = 12;

  YResourceLibrary() noexcept = default;
  YResourceLibrary(const YResourceLibrary&) = delete;
  YResourceLibrary& operator=(const YResourceLibrary&) = delete;
  ~YResourceLibrary();

  // Drops the entries, the definition tree and the data block (a borrowed one is only forgotten).
  void Clear() noexcept;
  // Replaces the content by the library read from the stream's position; the definition and the
  // data are copied into the library. On any failure the library is left cleared.
  void LoadFromStream(YStream& stream);
  // The same in place: the definition and the data stay in the stream's memory, which must outlive
  // the library (the compiled-in block does).
  void LoadFromMemory(YMemoryStream& stream);
  void LoadFromFile(const YString& path);
  // Writes the stored form: 0, D, N, the definition as YXMLItem::SaveToStream writes it compressed
  // (zlib YBX, or zlib text XML while "DisableYBX" is on), then the data block unchanged. Entries
  // describe their bytes by offset, so the block goes out as it was loaded. A failing stream's
  // exception passes; what was written so far stays in the stream.
  void SaveToStream(YStream& stream) const;
  // Rebuilds the entries from the definition and the data block. A missing "id", "size" or
  // "offset" throws "Could not find required attribute ({0})."; the entries built so far stay.
  void BuildResourceList();

  // The first entry whose id equals the name (accent-folded, case-insensitive), rewound; throws
  // "Cannot find requested resource ({0})." when there is none. The entries are searched through
  // an index sorted by folded id (stable, so equal ids keep definition order): a binary search
  // rather than a walk of the whole list.
  YResourceEntry* GetResource(const YString& name);
  bool HasResource(const YString& name) const noexcept;
  YResourceEntry* FindResource(const YString& name) const noexcept;

  const YResourceList& GetResources() const noexcept { return resources_; }
  int64_t GetDataSize() const noexcept { return data_.Size(); }
  bool IsDataBorrowed() const noexcept { return data_.IsBorrowed(); }
  const uint8_t* GetDataBlock() const noexcept { return data_.Data(); }
  // True when neither resources nor attributes were loaded (YModule then looks for a file).
  bool IsEmpty() const noexcept { return GetSubitemCount() == 0 && GetAttributeCount() == 0; }

 private:
  // Reads the header and checks both sizes against what the stream still holds (when it knows).
  void ReadHeader(YStream& stream, int32_t& definitionSize, int32_t& dataSize);

  // The entries of the definition, appended to resources_ (BuildResourceList's work).
  void BuildEntries();
  // Sets up index_ for the entries in resources_.
  void BuildIndex();

  YResourceList resources_;
  // resources_ sorted by id under the folded comparison; the entries belong to resources_.
  std::vector<YResourceEntry*> index_;
  YBuffer data_;
};
