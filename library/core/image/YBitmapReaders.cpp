// The YIMG reader of YBitmap and the file form of the PNG reader.
#include <cstring>

#include "core/streams/YFileStream.h"
#include "core/streams/YMemoryStream.h"
#include "core/streams/YZLIBStream.h"
#include "core/system/YException.h"
#include "core/image/YBitmap.h"
#include "core/image/YFreeOnFailure.h"

namespace {

constexpr int32_t kYIMGHeaderSize = 36;
constexpr int32_t kYIMGMaxSide = 262144;
constexpr int32_t kYIMGTypeZlibPixels = 0;

int32_t ReadInt32LE(const uint8_t* bytes) noexcept {
  return static_cast<int32_t>(static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                              static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24);
}

[[noreturn]] void ThrowYIMGCorrupt() { throw YException(YString("YIMG file is corrupt."), kErrorGeneral); }

}  // namespace

void YBitmap::LoadYIMG(YStream& stream) {
  uint8_t header[kYIMGHeaderSize];
  if (stream.Read(header, kYIMGHeaderSize) != kYIMGHeaderSize) ThrowStreamReadError();
  const int32_t width = ReadInt32LE(header + 4);
  const int32_t height = ReadInt32LE(header + 8);
  const int32_t type = ReadInt32LE(header + 16);
  if (std::memcmp(header, "YIMG", 4) != 0 || width < 0 || width > kYIMGMaxSide || height < 0 || height > kYIMGMaxSide) {
    ThrowYIMGCorrupt();
  }
  // JPEG-based types (1 and 2) have no decoder in this build: to this reader they are unknown.
  if (type != kYIMGTypeZlibPixels) {
    throw YException(YString("Unknown YIMG file type. Please update the software."), kErrorGeneral);
  }
  // The side check lets 262144 x 262144 through: 256 GiB of pixels, far past any block the
  // pixel code can address with 32-bit byte counts.
  const uint64_t bytes = uint64_t{static_cast<uint32_t>(width)} * static_cast<uint32_t>(height) * 4;
  if (bytes > kMaxPixelBytes) ThrowYIMGCorrupt();

  YFreeOnFailure guard(*this);
  SetSize(width, height);
  YZLIBStream pixels;
  pixels.Open(&stream, false, 100);
  if (bytes > 0 && pixels.Read(pixels_, static_cast<int64_t>(bytes)) != static_cast<int64_t>(bytes)) {
    ThrowStreamReadError();
  }
  pixels.Close();
  guard.Done();
}

void YBitmap::LoadYIMGFromMemory(const void* data, int64_t size) {
  YMemoryStream stream;
  // Borrowed: the stream neither copies nor frees the block, and only reads it.
  stream.AttachMemory(const_cast<void*>(data), size);
  LoadYIMG(stream);
}

void YBitmap::LoadPNGFile(const YString& path) {
  YFileStream file(path, YFileStream::kOpenRead);
  // The stream's destructor closes the file, also when decoding throws.
  LoadPNG(file);
}
