// Resource library files and blocks come from disk and from styles: any bytes either load or throw
// a YException, never read outside the bytes given, and nothing leaks. A library that loads has
// entries that view memory inside its data block only, each entry's name finds the earliest entry
// of that name, and every entry reads to its end (a damaged compressed one may throw while
// inflating). What loaded saves and loads back with the same entries, ids and bytes.
//
// Input: one flag byte (bit 0: load in place from memory, else copied through a stream), then the
// library bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "YFuzzSupport.h"
#include "core/containers/YStringMap.h"
#include "core/settings/YResourceLibrary.h"
#include "core/streams/YMemoryStream.h"
#include "core/system/YException.h"

namespace {

using yfuzz::Check;

void ReadToEnd(YStream* stream) {
  uint8_t buffer[4096];
  for (int rounds = 0; rounds < 4096 && stream->Read(buffer, sizeof(buffer)) > 0; ++rounds) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  yfuzz::Input input(data, size);
  const bool inPlace = (input.Byte() & 1) != 0;
  // An exact-size copy, so that AddressSanitizer sees any read past the block.
  std::vector<uint8_t> block(input.Rest(), input.Rest() + input.RestSize());
  YMemoryStream stream;
  stream.AttachMemory(block.empty() ? nullptr : block.data(), static_cast<int64_t>(block.size()));
  YResourceLibrary library;
  try {
    if (inPlace) {
      library.LoadFromMemory(stream);
    } else {
      library.LoadFromStream(stream);
    }
  } catch (const YException&) {
    Check(library.GetResources().Count() == 0 && library.GetDataSize() == 0);
    return 0;
  }
  const uint8_t* begin = library.GetDataBlock();
  const int64_t dataSize = library.GetDataSize();
  if (inPlace && dataSize > 0) {
    Check(begin >= block.data() && begin + dataSize <= block.data() + block.size());
  }
  for (int32_t i = 0; i < library.GetResources().Count(); ++i) {
    YResourceEntry* entry = library.GetResources()[i];
    const int64_t n = entry->GetData().Size();
    Check(n >= 0 && n <= dataSize);
    if (n > 0) Check(entry->GetData().GetData() >= begin && entry->GetData().GetData() + n <= begin + dataSize);
    YResourceEntry* found = library.GetResource(entry->GetId());
    Check(found != nullptr && library.HasResource(entry->GetId()));
    // The earliest entry with an equal id answers.
    int32_t first = 0;
    while (CompareStringMapKeys(library.GetResources()[first]->GetId(), entry->GetId()) != 0) ++first;
    Check(found == library.GetResources()[first]);
    try {
      ReadToEnd(entry->OpenStream());
    } catch (const YException&) {
    }
  }
  YMemoryStream saved;
  library.SaveToStream(saved);
  saved.Seek(0, kSeekStart);
  YResourceLibrary again;
  again.LoadFromStream(saved);
  Check(again.GetResources().Count() == library.GetResources().Count() && again.GetDataSize() == dataSize);
  for (int32_t i = 0; i < library.GetResources().Count(); ++i) {
    YResourceEntry* a = library.GetResources()[i];
    YResourceEntry* b = again.GetResources()[i];
    const int64_t n = a->GetData().Size();
    Check(a->GetId() == b->GetId() && a->IsCompressed() == b->IsCompressed() && b->GetData().Size() == n);
    Check(n == 0 || std::memcmp(a->GetData().GetData(), b->GetData().GetData(), static_cast<size_t>(n)) == 0);
  }
  return 0;
}
