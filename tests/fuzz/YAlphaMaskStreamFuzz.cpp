// YAlphaMask::LoadFromMemory on any bytes, with both compressed flags: it either loads a mask whose
// size is the header's and whose coverage is the bytes behind the header (of the plain block, or of
// what zlib inflates from it), or throws a YException; never a crash, a hang or a stray access. The
// plain read's outcome is checked against the block itself.
//
// Input: the first byte picks the compressed flag (its low bit), the rest is the block. The reader
// allocates only as coverage arrives, so no header needs skipping.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/image/YAlphaMask.h"
#include "core/system/YException.h"
#include "YFuzzSupport.h"

namespace {

using yfuzz::Check;

int32_t Int32At(const uint8_t* bytes) {
  return static_cast<int32_t>(static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                              static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24);
}

bool PlainLoads(const uint8_t* data, size_t size, int64_t& width, int64_t& height) {
  if (size < 20 || std::memcmp(data, "MASK", 4) != 0) return false;
  width = Int32At(data + 4);
  height = Int32At(data + 8);
  if (width < 0 || height < 0 || width * height > INT32_MAX) return false;
  return static_cast<int64_t>(size) - 20 >= width * height;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  yfuzz::Input input(data, size);
  const bool compressed = (input.Byte() & 1) != 0;
  const uint8_t* block = input.Rest();
  const size_t blockSize = input.RestSize();
  if (blockSize > INT32_MAX) return 0;

  YAlphaMask mask;
  bool loaded = true;
  try {
    mask.LoadFromMemory(block, static_cast<int32_t>(blockSize), compressed);
  } catch (const YException&) {
    loaded = false;
  }
  if (!loaded) {
    Check(mask.Width() == 0 && mask.Height() == 0 && mask.Mask() == nullptr);
    int64_t width = 0, height = 0;
    Check(!PlainLoads(block, blockSize, width, height));
    return 0;
  }
  const int64_t count = int64_t{mask.Width()} * mask.Height();
  Check(mask.Width() >= 0 && mask.Height() >= 0 && count <= INT32_MAX);
  Check((count == 0) == (mask.Mask() == nullptr));
  Check(mask.GetClipRect() == (YRect{0, 0, mask.Width() - 1, mask.Height() - 1}) || count == 0);
  int64_t width = 0, height = 0;
  if (!compressed) {
    Check(PlainLoads(block, blockSize, width, height));
    // A stream without coverage (one side 0) loads as the empty mask.
    Check(width * height == 0 ? count == 0 : width == mask.Width() && height == mask.Height());
    Check(count == 0 || std::memcmp(mask.Mask(), block + 20, static_cast<size_t>(count)) == 0);
  }
  // Touch every coverage byte, so a short block shows under the sanitizers.
  uint32_t sum = 0;
  for (int64_t i = 0; i < count; ++i) sum += mask.Mask()[i];
  Check(sum <= 255u * static_cast<uint64_t>(count));
  return 0;
}
