// The YIMG and PNG readers of YBitmap.
#include <png.h>

#include <cstring>
#include <vector>

#include "core/streams/YFileStream.h"
#include "core/streams/YMemoryStream.h"
#include "core/streams/YZLIBStream.h"
#include "core/system/YException.h"
#include "core/image/YBitmap.h"

namespace {

constexpr int32_t kYIMGHeaderSize = 36;
constexpr int32_t kYIMGMaxSide = 262144;
constexpr int32_t kYIMGTypeZlibPixels = 0;

int32_t ReadInt32LE(const uint8_t* bytes) noexcept {
  return static_cast<int32_t>(static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                              static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24);
}

[[noreturn]] void ThrowYIMGCorrupt() { throw YException(YString("YIMG file is corrupt."), kErrorGeneral); }
[[noreturn]] void ThrowPNGError() { throw YException(YString("Error loading a PNG file."), kErrorGeneral); }

// Frees the bitmap unless the load got to the end: a failed reader leaves no half picture behind.
class YFreeOnFailure {
 public:
  explicit YFreeOnFailure(YBitmap& bitmap) noexcept : bitmap_(bitmap) {}
  ~YFreeOnFailure() {
    if (!done_) bitmap_.Free();
  }
  void Done() noexcept { done_ = true; }

 private:
  YBitmap& bitmap_;
  bool done_ = false;
};

// The library's state for one simplified read, released on every path.
class YPNGImage {
 public:
  YPNGImage() noexcept {
    std::memset(&image_, 0, sizeof(image_));
    image_.version = PNG_IMAGE_VERSION;
  }
  ~YPNGImage() { png_image_free(&image_); }
  YPNGImage(const YPNGImage&) = delete;
  YPNGImage& operator=(const YPNGImage&) = delete;
  png_image* operator->() noexcept { return &image_; }
  png_image* Get() noexcept { return &image_; }

 private:
  png_image image_;
};

// The rest of the stream as one block (PNG decoding wants the whole file).
std::vector<uint8_t> ReadRest(YStream& stream) {
  constexpr int64_t kPiece = 65536;
  std::vector<uint8_t> bytes;
  for (;;) {
    const size_t at = bytes.size();
    bytes.resize(at + kPiece);
    const int64_t got = stream.Read(bytes.data() + at, kPiece);
    bytes.resize(at + static_cast<size_t>(got > 0 ? got : 0));
    if (got < kPiece) return bytes;
  }
}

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

void YBitmap::LoadPNG(YStream& stream) {
  Free();
  const std::vector<uint8_t> file = ReadRest(stream);
  YPNGImage image;
  if (png_image_begin_read_from_memory(image.Get(), file.data(), file.size()) == 0) ThrowPNGError();
  const uint64_t bytes = uint64_t{image->width} * image->height * 4;
  if (image->width > static_cast<uint32_t>(INT32_MAX) || image->height > static_cast<uint32_t>(INT32_MAX) ||
      bytes > kMaxPixelBytes) {
    ThrowPNGError();
  }
  // The library converts every colour type, bit depth and transparency chunk to 8-bit blue, green,
  // red, alpha: the bitmap's own layout.
  image->format = PNG_FORMAT_BGRA;
  YFreeOnFailure guard(*this);
  SetSize(static_cast<int32_t>(image->width), static_cast<int32_t>(image->height));
  if (bytes > 0 &&
      png_image_finish_read(image.Get(), nullptr, pixels_, static_cast<png_int_32>(image->width * 4), nullptr) == 0) {
    ThrowPNGError();
  }
  guard.Done();
}

void YBitmap::LoadPNGFile(const YString& path) {
  YFileStream file(path, YFileStream::kOpenRead);
  // The stream's destructor closes the file, also when decoding throws.
  LoadPNG(file);
}
