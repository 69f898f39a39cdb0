// YBitmap::LoadTGA: uncompressed and run-length encoded TGA pictures, colour-mapped ones in the
// paletted form, all others as 32-bit pixels.
#include <algorithm>
#include <cstring>

#include "core/settings/YResourceEntry.h"
#include "core/system/YException.h"
#include "core/image/YBitmap.h"
#include "core/image/YFreeOnFailure.h"
#include "core/image/YGrowingPixels.h"

namespace {

constexpr int64_t kTGAHeaderSize = 18;

[[noreturn]] void ThrowInvalidHeader() {
  throw YException(YString("Invalid file contents. Invalid TGA header."), kErrorInvalidData);
}

[[noreturn]] void ThrowCorrupt() { throw YException(YString("TGA image file is corrupt."), kErrorGeneral); }

void ReadExactly(YStream& stream, void* to, int64_t count) {
  if (stream.Read(to, count) != count) ThrowStreamReadError();
}

uint8_t ReadByte(YStream& stream) {
  uint8_t byte = 0;
  ReadExactly(stream, &byte, 1);
  return byte;
}

// One stored pixel of the given depth (32, 24, 16 or 8 bits) as blue, green, red, alpha.
uint32_t ConvertPixel(const uint8_t* b, int32_t depth) noexcept {
  switch (depth) {
    case 32:
      return uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24;
    case 24:
      return uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | 0xFF000000u;
    case 16: {
      const uint32_t v = uint32_t{b[0]} | uint32_t{b[1]} << 8;
      // The 5-bit channels are not widened and the attribute bit means half transparency.
      const uint32_t blue = (v & 31) * 8, green = ((v >> 5) & 31) * 8, red = ((v >> 10) & 31) * 8;
      return blue | green << 8 | red << 16 | ((v & 0x8000) != 0 ? 0x80000000u : 0u);
    }
    default: {
      const uint32_t g = b[0];
      return g | g << 8 | g << 16 | 0xFF000000u;
    }
  }
}

uint32_t ReadPixel(YStream& stream, int32_t depth) {
  uint8_t b[4] = {0, 0, 0, 0};
  ReadExactly(stream, b, depth / 8);
  return ConvertPixel(b, depth);
}

// n stored pixels of the given depth into to, read a packet's worth (128 pixels) at a time rather
// than one stream read per pixel.
void ReadPixels(YStream& stream, int32_t depth, uint32_t* to, int64_t n) {
  constexpr int64_t kPiece = 128;
  const int32_t size = depth / 8;
  uint8_t bytes[kPiece * 4];
  while (n > 0) {
    const int64_t k = std::min(n, kPiece);
    ReadExactly(stream, bytes, k * size);
    for (int64_t i = 0; i < k; ++i) to[i] = ConvertPixel(bytes + i * size, depth);
    to += k;
    n -= k;
  }
}

// Run-length packets over count units, which run on across rows. The excess of a last packet that
// reaches past the picture is read and dropped. readUnit reads one stored unit, put(at, unit, n)
// writes it n times; readRaw(at, n) reads n units as stored straight into place.
template <typename Unit, typename ReadUnit, typename Put, typename ReadRaw>
void DecodeRuns(YStream& stream, int64_t count, ReadUnit readUnit, Put put, ReadRaw readRaw) {
  int64_t at = 0;
  while (at < count) {
    const uint8_t header = ReadByte(stream);
    const int64_t n = (header & 0x7F) + 1;
    const int64_t fits = std::min(n, count - at);
    if ((header & 0x80) != 0) {
      put(at, readUnit(), fits);
    } else {
      readRaw(at, fits);
      for (int64_t k = fits; k < n; ++k) readUnit();
    }
    at += fits;
  }
}

}  // namespace

void YBitmap::LoadTGA(YStream& stream) {
  // Every way out but the picture's end leaves the bitmap empty (an empty picture included).
  YFreeOnFailure guard(*this);
  uint8_t header[kTGAHeaderSize];
  if (stream.Read(header, kTGAHeaderSize) != kTGAHeaderSize) {
    throw YException(YString("Invalid file contents. No TGA header present."), kErrorInvalidData);
  }
  const int32_t idLength = header[0];
  const bool mapped = header[1] != 0;
  const bool runLength = (header[2] & 8) != 0;
  const int32_t mapLength = static_cast<int16_t>(header[5] | header[6] << 8);
  const int32_t entrySize = static_cast<int8_t>(header[7]);
  const int32_t width = header[12] | header[13] << 8;
  const int32_t height = header[14] | header[15] << 8;
  const int32_t depth = header[16];
  const bool topDown = (header[17] & 0x20) != 0;

  if (mapped) {
    if (mapLength > kPaletteSize || entrySize < 24) ThrowInvalidHeader();
    // Only one index byte per pixel and 24- or 32-bit entries are read; other layouts would be
    // decoded as garbage.
    if (depth != 8 || (entrySize != 24 && entrySize != 32)) ThrowInvalidHeader();
  } else if (depth != 32 && depth != 24 && depth != 16 && depth != 8) {
    // No pixel of another depth can be read: such a file is no picture we know, not a blank one.
    ThrowInvalidHeader();
  }
  if (width > 0 && height > 0 && !FitsReaderLimit(static_cast<uint64_t>(width), static_cast<uint64_t>(height), mapped)) {
    ThrowInvalidHeader();
  }
  if (idLength > 0) stream.Seek(idLength, kSeekCurrent);
  if (width == 0 || height == 0) return;

  const int64_t count = int64_t{width} * height;
  // Raw data is read a piece at a time, so the block grows with what the file holds.
  constexpr int64_t kRawPiece = int64_t{64} << 10;
  YGrowingPixels rows;
  if (mapped) {
    uint32_t palette[kPaletteSize];
    std::memset(palette, 0xFF, sizeof(palette));
    for (int32_t k = 0; k < mapLength; ++k) palette[k] = ReadPixel(stream, entrySize);
    rows.BeginInto(*this, YSize{width, height}, palette);
    if (!runLength) {
      for (int64_t at = 0; at < count; at += kRawPiece) {
        const int64_t n = std::min(kRawPiece, count - at);
        ReadExactly(stream, rows.IndicesUpTo(at + n) + at, n);
      }
    } else {
      DecodeRuns<uint8_t>(
          stream, count, [&] { return ReadByte(stream); },
          [&](int64_t at, uint8_t index, int64_t n) {
            std::memset(rows.IndicesUpTo(at + n) + at, index, static_cast<size_t>(n));
          },
          [&](int64_t at, int64_t n) {
            if (stream.Read(rows.IndicesUpTo(at + n) + at, n) != n) ThrowCorrupt();
          });
    }
  } else {
    rows.BeginInto(*this, YSize{width, height}, nullptr);
    if (!runLength) {
      for (int64_t at = 0; at < count; at += kRawPiece) {
        const int64_t n = std::min(kRawPiece, count - at);
        uint32_t* pixels = rows.PixelsUpTo(at + n) + at;
        if (depth != 32) {
          ReadPixels(stream, depth, pixels, n);
        } else if (stream.Read(pixels, n * 4) != n * 4) {
          ThrowCorrupt();
        }
      }
    } else {
      DecodeRuns<uint32_t>(
          stream, count, [&] { return ReadPixel(stream, depth); },
          [&](int64_t at, uint32_t pixel, int64_t n) { std::fill_n(rows.PixelsUpTo(at + n) + at, n, pixel); },
          [&](int64_t at, int64_t n) { ReadPixels(stream, depth, rows.PixelsUpTo(at + n) + at, n); });
    }
  }
  rows.HandTo(*this);
  if (!topDown) FlipVertical();
  SetSizeAndFullClip(width, height);
  guard.Done();
}

void YBitmap::LoadTGAResource(YResourceEntry& entry) { LoadTGA(*entry.OpenStream()); }
