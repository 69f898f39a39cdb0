// Form detection of settings trees: compressed YBX, raw YBX, compressed text, text and "$" lines.
// Any input loads, matches nothing, or throws YException.
#include <cstddef>
#include <cstdint>

#include "core/system/YException.h"
#include "core/streams/YMemoryStream.h"
#include "core/settings/YXMLItem.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  YMemoryStream input;
  input.AttachMemory(const_cast<uint8_t*>(data), static_cast<int64_t>(size));
  YXMLItem item;
  try {
    static_cast<void>(item.LoadFromStream(input));
  } catch (const YException&) {
  }
  return 0;
}
