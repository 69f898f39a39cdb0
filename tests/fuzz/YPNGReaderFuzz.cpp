// YBitmap::LoadPNG on any bytes: it either loads a picture of the size in the file's header chunk or
// throws "Error loading a PNG file." and leaves the bitmap empty; never a crash, a hang or a stray
// access.
//
// Input: the PNG file. Header chunks asking for more than kMaxPixels pixels are skipped: the reader
// may rightly allocate up to 4 GiB for them (the unit test covers the 32-bit limit).
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/streams/YMemoryStream.h"
#include "core/system/YException.h"
#include "core/image/YBitmap.h"
#include "YFuzzSupport.h"

namespace {

using yfuzz::Check;

constexpr uint64_t kMaxPixels = uint64_t{1} << 20;

uint32_t BigEndianAt(const uint8_t* bytes) {
  return static_cast<uint32_t>(bytes[0]) << 24 | static_cast<uint32_t>(bytes[1]) << 16 |
         static_cast<uint32_t>(bytes[2]) << 8 | static_cast<uint32_t>(bytes[3]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The header chunk is the first one of every PNG file: width and height at bytes 16 and 20.
  const bool hasHeader = size >= 24 && std::memcmp(data + 12, "IHDR", 4) == 0;
  const uint32_t width = hasHeader ? BigEndianAt(data + 16) : 0;
  const uint32_t height = hasHeader ? BigEndianAt(data + 20) : 0;
  if (uint64_t{width} * height > kMaxPixels) return 0;
  YMemoryStream stream;
  stream.AttachMemory(const_cast<uint8_t*>(data), static_cast<int64_t>(size));
  YBitmap bitmap;
  try {
    bitmap.LoadPNG(stream);
  } catch (const YException& e) {
    Check(e.GetMessage() == YString("Error loading a PNG file."));
    Check(bitmap.Width() == 0 && bitmap.Height() == 0 && bitmap.Pixels() == nullptr);
    return 0;
  }
  Check(hasHeader && bitmap.Width() == static_cast<int32_t>(width) && bitmap.Height() == static_cast<int32_t>(height));
  // Every pixel is readable (the sanitizers watch the reads).
  uint32_t sum = 0;
  for (int64_t i = 0; i < int64_t{bitmap.Width()} * bitmap.Height(); ++i) sum += bitmap.Pixels()[i];
  volatile uint32_t sink = sum;
  (void)sink;
  return 0;
}
