// YResourceEntry: one resource of a resource library: its bytes (a memory stream that normally
// borrows them inside the library's data block), whether they are a zlib stream, and the inflater
// that reads them when they are. The library itself builds the entries; this part only opens one.
#pragma once

#include <cstdint>

#include "core/streams/YMemoryStream.h"
#include "core/streams/YZLIBStream.h"

class YResourceEntry {
 public:
  YResourceEntry() noexcept = default;
  YResourceEntry(const YResourceEntry&) = delete;
  YResourceEntry& operator=(const YResourceEntry&) = delete;

  // The bytes of the resource.
  YMemoryStream& GetData() noexcept { return data_; }
  bool IsCompressed() const noexcept { return compressed_ != 0; }
  void SetCompressed(bool compressed) noexcept { compressed_ = compressed ? 1 : 0; }

  // The stream to read the resource from its start: the inflater reopened over the rewound data
  // for a compressed resource, else the rewound data stream. It belongs to the entry, so one
  // reader at a time; opening again restarts the read.
  YStream* OpenStream();

 private:
  YMemoryStream data_;
  YZLIBStream inflater_;
  int64_t compressed_ = 0;
};
