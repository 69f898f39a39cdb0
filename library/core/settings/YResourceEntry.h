// YResourceEntry: one resource of a resource library: its bytes (a memory stream that normally
// borrows them inside the library's data block), whether they are a zlib stream, and the inflater
// that reads them when they are. The library itself builds the entries; this part only opens one.
#pragma once

#include <cstdint>

#include "core/streams/YMemoryStream.h"
#include "core/streams/YZLIBStream.h"
#include "core/text/YString.h"

class YXMLItem;

class YResourceEntry {
 public:
  YResourceEntry() noexcept = default;
  YResourceEntry(const YResourceEntry&) = delete;
  YResourceEntry& operator=(const YResourceEntry&) = delete;

  // The bytes of the resource.
  YMemoryStream& GetData() noexcept { return data_; }
  bool IsCompressed() const noexcept { return compressed_ != 0; }
  void SetCompressed(bool compressed) noexcept { compressed_ = compressed ? 1 : 0; }
  // The resource's name and the "resource" item of the definition that describes it (not owned).
  const YString& GetId() const noexcept { return id_; }
  void SetId(const YString& id) { id_ = id; }
  YXMLItem* GetDefinition() const noexcept { return definition_; }
  void SetDefinition(YXMLItem* definition) noexcept { definition_ = definition; }

  // The stream to read the resource from its start: the inflater reopened over the rewound data
  // for a compressed resource, else the rewound data stream. It belongs to the entry, so one
  // reader at a time; opening again restarts the read.
  YStream* OpenStream();
  // The bytes in place, rewound, for consumers that read them directly (font files). A compressed
  // resource throws "Attempt to attach compressed resource using memory-stream." (code 0).
  YMemoryStream* GetMemoryStream();

 private:
  YString id_;
  YMemoryStream data_;
  YZLIBStream inflater_;
  int64_t compressed_ = 0;
  YXMLItem* definition_ = nullptr;
};
