// YBX reader: any input either reads or throws YException, never reading outside the block. What
// reads is written back, read again and written again to the same bytes (bytes rather than
// YXMLItem::Compare, which never finds a NaN value equal to itself).
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/system/YException.h"
#include "core/streams/YMemoryStream.h"
#include "core/settings/YSettingsFile.h"
#include "core/settings/YXMLItem.h"

namespace {

void Write(const YXMLItem& item, YMemoryStream& out) {
  YSettingsFile::SetYBXDisabled(false);
  item.SaveToStream(out, YXMLCompression::None);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // An exact copy, so that a read past the end is caught by the address checker.
  uint8_t* copy = new uint8_t[size == 0 ? 1 : size];
  if (size > 0) std::memcpy(copy, data, size);
  YMemoryStream input;
  input.AttachMemory(copy, static_cast<int64_t>(size));
  YXMLItem item;
  bool read = true;
  try {
    item.ReadYBXStream(input);
  } catch (const YException&) {
    read = false;
  }
  delete[] copy;
  if (!read) return 0;

  YMemoryStream first;
  Write(item, first);
  first.Seek(0, kSeekStart);
  YXMLItem back;
  back.ReadYBXStream(first);  // a throw here is a finding
  YMemoryStream second;
  Write(back, second);
  if (second.Size() != first.Size() || std::memcmp(second.GetData(), first.GetData(), static_cast<size_t>(first.Size())) != 0) {
    __builtin_trap();
  }
  return 0;
}
