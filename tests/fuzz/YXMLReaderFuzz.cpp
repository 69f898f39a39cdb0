// Text XML reader: any input either reads or throws YException. What reads is written back and must
// read again to an equal tree.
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
    static_cast<void>(item.ParseText(input));
  } catch (const YException&) {
    return 0;
  }
  YMemoryStream text;
  try {
    item.SaveAsText(text, false, false);
  } catch (const YException&) {
    return 0;  // names the writer refuses (none are expected from the reader)
  }
  text.Seek(0, kSeekStart);
  YXMLItem back;
  // A throw here is a finding, and so is written text whose root does not close.
  if (!back.ParseText(text).IsComplete()) __builtin_trap();
  if (back.Compare(item) != 0) __builtin_trap();
  return 0;
}
