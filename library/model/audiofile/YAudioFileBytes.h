// Byte-order helpers shared by the audio file readers: fixed-size fields taken from unaligned file
// bytes in either order, whatever the machine's own order, and in-place swaps of sample blocks.
#pragma once

#include <cstdint>
#include <cstring>

#include "core/streams/YStream.h"
#include "core/system/YException.h"

namespace audiofile_bytes {

// Reads until count bytes are in or the stream gives nothing more, so a stream that hands out its
// data in small pieces reads like any other; returns the bytes read.
inline int64_t ReadFully(YStream& stream, void* destination, int64_t count) {
  auto* out = static_cast<uint8_t*>(destination);
  int64_t total = 0;
  while (total < count) {
    const int64_t got = stream.Read(out + total, count - total);
    if (got <= 0) break;
    total += got;
  }
  return total;
}

// The bytes from the stream's position to its end, or -1 when the stream cannot tell (it has no
// size or no position). Readers check a declared data size against it before they allocate, so a
// small file cannot make them reserve gigabytes for data it does not hold.
inline int64_t KnownRemainingBytes(YStream& stream) {
  try {
    const int64_t size = stream.Size();
    const int64_t position = stream.Position();
    if (position < 0 || size < 0) return -1;
    return size > position ? size - position : 0;
  } catch (const YException& e) {
    if (e.GetCode() == kErrorNotImplemented) return -1;
    throw;
  }
}

inline uint16_t ReadU16LE(const uint8_t* p) noexcept { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t ReadU32LE(const uint8_t* p) noexcept {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
inline int32_t ReadI32LE(const uint8_t* p) noexcept { return static_cast<int32_t>(ReadU32LE(p)); }
inline uint16_t ReadU16BE(const uint8_t* p) noexcept { return static_cast<uint16_t>((p[0] << 8) | p[1]); }
inline uint32_t ReadU32BE(const uint8_t* p) noexcept {
  return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) | (static_cast<uint32_t>(p[2]) << 8) |
         static_cast<uint32_t>(p[3]);
}
inline int32_t ReadI32BE(const uint8_t* p) noexcept { return static_cast<int32_t>(ReadU32BE(p)); }
inline void WriteU32LE(uint8_t* p, uint32_t v) noexcept {
  for (int b = 0; b < 4; ++b) p[b] = static_cast<uint8_t>(v >> (8 * b));
}
inline bool HasId(const uint8_t* p, const char (&id)[5]) noexcept { return std::memcmp(p, id, 4) == 0; }

// Reverses the byte order of every whole sample of sampleBytes (2, 3, 4 or 8) bytes in the block;
// other sizes are left as they are.
inline void SwapSampleBytes(uint8_t* data, int64_t byteCount, int32_t sampleBytes) noexcept {
  const int64_t samples = byteCount / (sampleBytes > 0 ? sampleBytes : 1);
  switch (sampleBytes) {
    case 2:
      for (int64_t k = 0; k < samples; ++k, data += 2) {
        uint16_t v;
        std::memcpy(&v, data, 2);
        v = __builtin_bswap16(v);
        std::memcpy(data, &v, 2);
      }
      break;
    case 3:
      for (int64_t k = 0; k < samples; ++k, data += 3) {
        const uint8_t t = data[0];
        data[0] = data[2];
        data[2] = t;
      }
      break;
    case 4:
      for (int64_t k = 0; k < samples; ++k, data += 4) {
        uint32_t v;
        std::memcpy(&v, data, 4);
        v = __builtin_bswap32(v);
        std::memcpy(data, &v, 4);
      }
      break;
    case 8:
      for (int64_t k = 0; k < samples; ++k, data += 8) {
        uint64_t v;
        std::memcpy(&v, data, 8);
        v = __builtin_bswap64(v);
        std::memcpy(data, &v, 8);
      }
      break;
    default:
      break;
  }
}

}  // namespace audiofile_bytes
