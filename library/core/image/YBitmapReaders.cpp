// The YIMG reader of YBitmap and the file form of the PNG reader.
#include <algorithm>
#include <cstring>

#include "core/streams/YFileStream.h"
#include "core/streams/YMemoryStream.h"
#include "core/streams/YZLIBStream.h"
#include "core/system/YException.h"
#include "core/image/YBitmap.h"
#include "core/image/YFreeOnFailure.h"
#include "core/image/YGrowingPixels.h"

namespace {

constexpr int32_t kYIMGHeaderSize = 36;
constexpr int32_t kYIMGMaxSide = 262144;
constexpr int32_t kYIMGTypeZlibPixels = 0;
constexpr int32_t kYIMGTypeJPEG = 1;
constexpr int32_t kYIMGTypeJPEGWithAlpha = 2;
// Alpha planes go through a buffer of this size rather than one read of the whole plane.
constexpr int64_t kAlphaPieceSize = 4096;
// Zlib pixels are inflated this many at a time.
constexpr int64_t kPixelPiece = int64_t{64} << 10;

int32_t ReadInt32LE(const uint8_t* bytes) noexcept {
  return static_cast<int32_t>(static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                              static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24);
}

[[noreturn]] void ThrowYIMGCorrupt() { throw YException(YString("YIMG file is corrupt."), kErrorGeneral); }

struct YIMGHeader {
  int32_t width;
  int32_t height;
  int32_t frameHeight;
  int32_t type;
  int32_t firstDataSize;
  int32_t secondDataSize;
};

// The header, checked. The side check alone lets 262144 x 262144 through: 256 GiB of pixels, far
// past any block the pixel code can address with 32-bit byte counts, so the size is held to what the
// readers can load; an image registered by its header thus never promises a size it cannot keep.
YIMGHeader ReadCheckedHeader(YStream& stream) {
  uint8_t bytes[kYIMGHeaderSize];
  if (stream.Read(bytes, kYIMGHeaderSize) != kYIMGHeaderSize) ThrowStreamReadError();
  const YIMGHeader header{ReadInt32LE(bytes + 4),  ReadInt32LE(bytes + 8),  ReadInt32LE(bytes + 12),
                          ReadInt32LE(bytes + 16), ReadInt32LE(bytes + 20), ReadInt32LE(bytes + 24)};
  if (std::memcmp(bytes, "YIMG", 4) != 0 || header.width < 0 || header.width > kYIMGMaxSide || header.height < 0 ||
      header.height > kYIMGMaxSide) {
    ThrowYIMGCorrupt();
  }
  if (!YBitmap::FitsReaderLimit(static_cast<uint64_t>(header.width), static_cast<uint64_t>(header.height), false)) {
    ThrowYIMGCorrupt();
  }
  return header;
}

// Reads count bytes from the stream into the alpha bytes of pixels, piece by piece; every piece must
// arrive whole.
void ReadAlphaPlane(YStream& stream, uint32_t* pixels, int64_t count) {
  uint8_t piece[kAlphaPieceSize];
  for (int64_t done = 0; done < count;) {
    const int64_t n = count - done < kAlphaPieceSize ? count - done : kAlphaPieceSize;
    if (stream.Read(piece, n) != n) ThrowStreamReadError();
    for (int64_t i = 0; i < n; ++i) {
      uint32_t& pixel = pixels[done + i];
      pixel = (pixel & 0x00FFFFFFu) | uint32_t{piece[i]} << 24;
    }
    done += n;
  }
}

// Adds alpha[i mod frame] - 128 to every alpha byte past the first frame (count pixels in all).
void DecodeAlphaAgainstFirstFrame(uint32_t* pixels, int64_t frame, int64_t count) noexcept {
  for (int64_t start = frame; start < count; start += frame) {
    const int64_t n = count - start < frame ? count - start : frame;
    uint32_t* target = pixels + start;
    for (int64_t k = 0; k < n; ++k) {
      const uint32_t alpha = ((target[k] >> 24) + (pixels[k] >> 24) + 128u) & 0xFFu;
      target[k] = (target[k] & 0x00FFFFFFu) | alpha << 24;
    }
  }
}

}  // namespace

void YBitmap::LoadYIMG(YStream& stream) {
  const YIMGHeader header = ReadCheckedHeader(stream);
  YFreeOnFailure guard(*this);
  switch (header.type) {
    case kYIMGTypeZlibPixels: {
      const int64_t count = int64_t{header.width} * header.height;
      // Inflated a piece at a time into a block that grows with them (a few compressed bytes may
      // announce the largest picture the limit allows), or into the bitmap's own block of this size.
      YGrowingPixels rows;
      rows.BeginInto(*this, YSize{header.width, header.height}, nullptr);
      YZLIBStream pixels;
      pixels.Open(&stream, false, 100);
      for (int64_t at = 0; at < count; at += kPixelPiece) {
        const int64_t n = std::min(kPixelPiece, count - at);
        if (pixels.Read(rows.PixelsUpTo(at + n) + at, n * 4) != n * 4) ThrowStreamReadError();
      }
      pixels.Close();
      if (count > 0) rows.HandTo(*this);
      break;
    }
    case kYIMGTypeJPEG:
      LoadJPEG(stream);
      break;
    case kYIMGTypeJPEGWithAlpha: {
      if (header.firstDataSize < 0 || header.secondDataSize < 0) ThrowYIMGCorrupt();
      {
        YSizeStream picture(&stream, header.firstDataSize, false, false);
        LoadJPEG(picture);
        // The decoder may stop at its end marker before the window's end: the alpha plane starts
        // only after the whole window.
        uint8_t rest[256];
        while (picture.Read(rest, sizeof(rest)) > 0) {
        }
      }
      // The frame deltas are laid out for the header's size: applied to a picture of another size
      // they would mix unrelated pixels, so such a container is refused.
      if (Width() != header.width || Height() != header.height) ThrowYIMGCorrupt();
      YSizeStream alphaWindow(&stream, header.secondDataSize, false, false);
      YZLIBStream alpha;
      alpha.Open(&alphaWindow, false, 100);
      const int64_t count = int64_t{Width()} * Height();
      ReadAlphaPlane(alpha, Pixels(), count);
      const int64_t frame = int64_t{header.frameHeight} * header.width;
      if (header.frameHeight > 0 && frame < count) DecodeAlphaAgainstFirstFrame(Pixels(), frame, count);
      alpha.Close();
      break;
    }
    default:
      throw YException(YString("Unknown YIMG file type. Please update the software."), kErrorGeneral);
  }
  guard.Done();
}

void YBitmap::ReadYIMGSize(YStream& stream) {
  const YIMGHeader header = ReadCheckedHeader(stream);
  SetSizeWithoutPixels(YSize{header.width, header.height});
}

void YBitmap::SetSizeWithoutPixels(YSize size) noexcept {
  Free();
  SetDimensions(size.width, size.height);
}

void YBitmap::ReadAlphaFrameDeltas(int32_t frameHeight, YStream& stream) {
  ExpandPalette();
  const int64_t count = int64_t{Width()} * Height();
  if (count <= 0) return;
  ReadAlphaPlane(stream, Pixels(), count);
  SetChanged(true);
  const int64_t frame = int64_t{frameHeight} * Width();
  if (frameHeight <= 0 || frameHeight >= Height() || frame <= 0) return;
  DecodeAlphaAgainstFirstFrame(Pixels(), frame, count);
}

void YBitmap::DecodeFrameDeltas(int32_t frameHeight) {
  ExpandPalette();
  const int64_t count = int64_t{Width()} * Height();
  const int64_t frame = int64_t{frameHeight} * Width();
  if (frameHeight <= 0 || frame >= count) return;
  uint32_t* pixels = Pixels();
  // Forward, so every frame adds to the frame above it as already decoded. The four bytes are added
  // without carries between them: the low seven bits of each add, the top bits are XORed in.
  for (int64_t k = 0; k + frame < count; ++k) {
    const uint32_t above = pixels[k];
    const uint32_t stored = pixels[k + frame];
    const uint32_t sum = ((above & 0x7F7F7F7Fu) + (stored & 0x7F7F7F7Fu)) ^ ((above ^ stored) & 0x80808080u);
    pixels[k + frame] = sum ^ 0x80808080u;
  }
  SetChanged(true);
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
