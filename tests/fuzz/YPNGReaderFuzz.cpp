// YBitmap::LoadPNG on any bytes: it either loads a picture of the size in the file's header chunk
// (paletted for palette and greyscale images, 32-bit otherwise) or throws one of the reader's
// messages and leaves the bitmap empty; never a crash, a hang or a stray access.
//
// Input: the PNG file. The readers' pixel limit is lowered so the target explores parsing rather
// than allocation; pictures above it are refused like any other unreadable file.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/streams/YMemoryStream.h"
#include "core/system/YException.h"
#include "core/image/YBitmap.h"
#include "YFuzzSupport.h"

namespace {

using yfuzz::Check;

uint32_t BigEndianAt(const uint8_t* bytes) {
  return static_cast<uint32_t>(bytes[0]) << 24 | static_cast<uint32_t>(bytes[1]) << 16 |
         static_cast<uint32_t>(bytes[2]) << 8 | static_cast<uint32_t>(bytes[3]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  YBitmap::SetReaderPixelLimit(uint64_t{1} << 24);
  // The header chunk is the first one of every PNG file: width and height at bytes 16 and 20.
  const bool hasHeader = size >= 24 && std::memcmp(data + 12, "IHDR", 4) == 0;
  const uint32_t width = hasHeader ? BigEndianAt(data + 16) : 0;
  const uint32_t height = hasHeader ? BigEndianAt(data + 20) : 0;
  yfuzz::ExactCopy copy(data, size);
  YMemoryStream stream;
  stream.AttachMemory(copy.Data(), static_cast<int64_t>(size));
  YBitmap bitmap;
  try {
    bitmap.LoadPNG(stream);
  } catch (const YException& e) {
    Check(e.GetMessage() == YString("Error loading a PNG file.") || e.GetMessage() == YString("Error loading PNG palette."));
    Check(bitmap.Width() == 0 && bitmap.Height() == 0 && bitmap.Pixels() == nullptr && !bitmap.IsPaletted());
    return 0;
  }
  // libpng skips unknown ancillary chunks even before the header chunk, so only a file that starts
  // with it names the size up front.
  Check(bitmap.Width() > 0 && bitmap.Height() > 0);
  if (hasHeader) Check(bitmap.Width() == static_cast<int32_t>(width) && bitmap.Height() == static_cast<int32_t>(height));
  // Every pixel is readable (the sanitizers watch the reads).
  uint32_t sum = 0;
  for (int32_t y = 0; y < bitmap.Height(); ++y)
    for (int32_t x = 0; x < bitmap.Width(); ++x) sum += bitmap.Pixel(x, y);
  volatile uint32_t sink = sum;
  (void)sink;
  return 0;
}
