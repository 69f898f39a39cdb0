// YBitmap::LoadTGA on any bytes: it either loads a picture of the header's size (paletted exactly
// when the header names a colour map) or throws one of the reader's failures and leaves the bitmap
// empty; never a crash, a hang or a stray access.
//
// Input: the TGA file. The readers' pixel limit is lowered so the target explores parsing rather
// than allocation; larger headers are refused as invalid.
#include <cstddef>
#include <cstdint>

#include "core/streams/YMemoryStream.h"
#include "core/system/YException.h"
#include "core/image/YBitmap.h"
#include "YFuzzSupport.h"

using yfuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  YBitmap::SetReaderPixelLimit(uint64_t{1} << 24);
  yfuzz::ExactCopy copy(data, size);
  YMemoryStream stream;
  stream.AttachMemory(copy.Data(), static_cast<int64_t>(size));
  YBitmap bitmap;
  try {
    bitmap.LoadTGA(stream);
  } catch (const YException& e) {
    const YString& m = e.GetMessage();
    Check(m == YString("Invalid file contents. No TGA header present.") ||
          m == YString("Invalid file contents. Invalid TGA header.") || m == YString("TGA image file is corrupt.") ||
          m == YString("Could not read the required data from stream."));
    Check(bitmap.Width() == 0 && bitmap.Height() == 0 && bitmap.Pixels() == nullptr && !bitmap.IsPaletted());
    return 0;
  }
  const int32_t width = data[12] | data[13] << 8;
  const int32_t height = data[14] | data[15] << 8;
  if (width == 0 || height == 0) {
    Check(bitmap.Width() == 0 && bitmap.Height() == 0);
    return 0;
  }
  Check(bitmap.Width() == width && bitmap.Height() == height && bitmap.IsPaletted() == (data[1] != 0));
  uint32_t sum = 0;
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) sum += bitmap.Pixel(x, y);
  volatile uint32_t sink = sum;
  (void)sink;
  return 0;
}
