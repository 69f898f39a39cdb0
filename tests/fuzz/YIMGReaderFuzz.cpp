// YBitmap::LoadYIMG on any bytes: it either loads a picture of the header's size whose pixels are the
// first width x height x 4 bytes that zlib itself inflates from the data, or throws a YException and
// leaves the bitmap empty; never a crash, a hang or a stray access.
//
// Input: the YIMG file. Headers asking for more than kMaxPixels pixels are skipped: the reader may
// rightly allocate up to 4 GiB for them, which says nothing about its checks and exhausts the
// fuzzer's memory (the unit test covers the header limits).
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/streams/YMemoryStream.h"
#include "core/system/YException.h"
#include "core/image/YBitmap.h"
#include "YFuzzSupport.h"

namespace {

using yfuzz::Check;

constexpr int64_t kMaxPixels = int64_t{1} << 20;

int32_t Int32At(const uint8_t* bytes) {
  return static_cast<int32_t>(static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                              static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24);
}

// What zlib inflates from data, up to limit bytes (it stops at the end of the stream or an error).
std::vector<uint8_t> Inflate(const uint8_t* data, size_t size, size_t limit) {
  std::vector<uint8_t> out(limit);
  z_stream z{};
  if (inflateInit(&z) != Z_OK) yfuzz::Fail();
  z.next_in = const_cast<Bytef*>(data);
  z.avail_in = static_cast<uInt>(size);
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(limit);
  while (z.avail_out > 0) {
    const int code = inflate(&z, Z_NO_FLUSH);
    if (code != Z_OK) break;
  }
  out.resize(limit - z.avail_out);
  inflateEnd(&z);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int64_t width = -1;
  int64_t height = -1;
  if (size >= 36) {
    width = Int32At(data + 4);
    height = Int32At(data + 8);
    if (width > 0 && height > 0 && width * height > kMaxPixels) return 0;
  }
  YMemoryStream stream;
  stream.AttachMemory(const_cast<uint8_t*>(data), static_cast<int64_t>(size));
  YBitmap bitmap;
  try {
    bitmap.LoadYIMG(stream);
  } catch (const YException&) {
    Check(bitmap.Width() == 0 && bitmap.Height() == 0 && bitmap.Pixels() == nullptr);
    return 0;
  }
  Check(size >= 36 && std::memcmp(data, "YIMG", 4) == 0 && Int32At(data + 16) == 0);
  if (width == 0 || height == 0) {
    Check(bitmap.Width() == 0 && bitmap.Height() == 0);
    return 0;
  }
  Check(bitmap.Width() == width && bitmap.Height() == height);
  const size_t bytes = static_cast<size_t>(width * height * 4);
  const std::vector<uint8_t> reference = Inflate(data + 36, size - 36, bytes);
  Check(reference.size() == bytes && std::memcmp(reference.data(), bitmap.Pixels(), bytes) == 0);
  return 0;
}
