// YBitmap::LoadYIMG on any bytes: it either loads a picture or throws a YException and leaves the
// bitmap empty; never a crash, a hang or a stray access. A type 0 picture holds the first width x
// height x 4 bytes that zlib itself inflates from the data; type 1 is opaque; type 2 has the header's
// size and the alpha plane that zlib inflates from its window, decoded against the first frame. The
// film-strip decoders run on every loaded picture with the header's frame height (any value) and
// must match plain reference decoders.
//
// Input: the YIMG file. The readers' pixel limit is lowered so the target explores parsing rather
// than allocation (the unit tests cover the header limits).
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

// The first-frame alpha decoding, written plainly: byte i past the first frame gets + alpha[i mod P]
// - 128.
void ReferenceAlphaDeltas(std::vector<uint8_t>& alpha, int64_t frameHeight, int64_t width, int64_t height) {
  const int64_t frame = frameHeight * width;
  if (frameHeight <= 0 || frameHeight >= height || frame <= 0) return;
  for (size_t i = static_cast<size_t>(frame); i < alpha.size(); ++i) {
    alpha[i] = static_cast<uint8_t>(alpha[i] + alpha[i % static_cast<size_t>(frame)] - 128);
  }
}

std::vector<uint32_t> PixelsOf(const YBitmap& bitmap) {
  const uint32_t* p = bitmap.Pixels();
  return std::vector<uint32_t>(p, p + int64_t{bitmap.Width()} * bitmap.Height());
}

// DecodeFrameDeltas against a byte-by-byte reference; ReadAlphaFrameDeltas over bytes against the
// plain alpha decoding (or its short-read failure).
void CheckFrameDecoders(const YBitmap& picture, int32_t frameHeight, const uint8_t* bytes, size_t size) {
  const int64_t width = picture.Width();
  const int64_t height = picture.Height();
  std::vector<uint32_t> expected = PixelsOf(picture);
  const int64_t frame = int64_t{frameHeight} * width;
  if (frameHeight > 0 && frame < width * height) {
    for (size_t k = static_cast<size_t>(frame); k < expected.size(); ++k) {
      uint32_t out = 0;
      for (int b = 0; b < 4; ++b) {
        const uint8_t sum = static_cast<uint8_t>((expected[k - static_cast<size_t>(frame)] >> (8 * b)) + (expected[k] >> (8 * b)));
        out |= uint32_t{static_cast<uint8_t>(sum ^ 0x80)} << (8 * b);
      }
      expected[k] = out;
    }
  }
  YBitmap strip(picture);
  strip.DecodeFrameDeltas(frameHeight);
  Check(PixelsOf(strip) == expected);

  YBitmap alphaStrip(picture);
  YMemoryStream stream;
  stream.AttachMemory(const_cast<uint8_t*>(bytes), static_cast<int64_t>(size));
  const size_t count = static_cast<size_t>(width * height);
  try {
    alphaStrip.ReadAlphaFrameDeltas(frameHeight, stream);
  } catch (const YException& e) {
    Check(e.GetCode() == 256 && size < count);
    return;
  }
  Check(size >= count);
  std::vector<uint8_t> alpha(bytes, bytes + count);
  ReferenceAlphaDeltas(alpha, frameHeight, width, height);
  const std::vector<uint32_t> pixels = PixelsOf(alphaStrip);
  const std::vector<uint32_t> before = PixelsOf(picture);
  for (size_t i = 0; i < count; ++i) {
    Check(pixels[i] >> 24 == alpha[i]);
    Check((pixels[i] & 0x00FFFFFFu) == (before[i] & 0x00FFFFFFu));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  YBitmap::SetReaderPixelLimit(uint64_t{1} << 20);
  yfuzz::ExactCopy copy(data, size);
  YMemoryStream stream;
  stream.AttachMemory(copy.Data(), static_cast<int64_t>(size));
  YBitmap bitmap;
  try {
    bitmap.LoadYIMG(stream);
  } catch (const YException&) {
    Check(bitmap.Width() == 0 && bitmap.Height() == 0 && bitmap.Pixels() == nullptr);
    return 0;
  }
  Check(size >= 36 && std::memcmp(data, "YIMG", 4) == 0);
  const int64_t width = Int32At(data + 4);
  const int64_t height = Int32At(data + 8);
  const int32_t frameHeight = Int32At(data + 12);
  const int32_t type = Int32At(data + 16);
  Check(type >= 0 && type <= 2);
  if (type == 0) {
    if (width == 0 || height == 0) {
      Check(bitmap.Width() == 0 && bitmap.Height() == 0);
      return 0;
    }
    Check(bitmap.Width() == width && bitmap.Height() == height);
    const size_t bytes = static_cast<size_t>(width * height * 4);
    const std::vector<uint8_t> reference = Inflate(data + 36, size - 36, bytes);
    Check(reference.size() == bytes && std::memcmp(reference.data(), bitmap.Pixels(), bytes) == 0);
  } else if (type == 1) {
    Check(bitmap.Width() > 0 && bitmap.Height() > 0);
    for (uint32_t pixel : PixelsOf(bitmap)) Check(pixel >> 24 == 255);
  } else {
    Check(bitmap.Width() == width && bitmap.Height() == height);
    const int64_t first = Int32At(data + 20);
    const int64_t second = Int32At(data + 24);
    Check(first >= 0 && second >= 0 && static_cast<size_t>(36 + first) <= size);
    const size_t available = size - static_cast<size_t>(36 + first);
    const size_t window = static_cast<size_t>(second) < available ? static_cast<size_t>(second) : available;
    const size_t count = static_cast<size_t>(width * height);
    std::vector<uint8_t> alpha = Inflate(data + 36 + first, window, count);
    Check(alpha.size() == count);
    ReferenceAlphaDeltas(alpha, frameHeight, width, height);
    const std::vector<uint32_t> pixels = PixelsOf(bitmap);
    for (size_t i = 0; i < count; ++i) Check(pixels[i] >> 24 == alpha[i]);
  }
  CheckFrameDecoders(bitmap, frameHeight, data + 36, size - 36);
  return 0;
}
