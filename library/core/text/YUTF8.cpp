#include "core/text/YUTF8.h"

#include <cstring>

uint8_t* YUTF8::PutCodePoint(uint32_t v, uint8_t* out, YUTF8Form form) noexcept {
  if (v < 0x80) {
    *out++ = static_cast<uint8_t>(v);
  } else if (v < 0x800) {
    *out++ = static_cast<uint8_t>(0xC0 | (v >> 6));
    *out++ = static_cast<uint8_t>(0x80 | (v & 0x3F));
  } else if (v < 0x10000) {
    *out++ = static_cast<uint8_t>(0xE0 | (v >> 12));
    *out++ = static_cast<uint8_t>(0x80 | ((v >> 6) & 0x3F));
    *out++ = static_cast<uint8_t>(0x80 | (v & 0x3F));
  } else if (form == YUTF8Form::kSystemName && v >= kRawByteFirst && v <= kRawByteLast) {
    *out++ = static_cast<uint8_t>(v & 0xFF);
  } else {
    *out++ = static_cast<uint8_t>(0xF0 | (v >> 18));
    *out++ = static_cast<uint8_t>(0x80 | ((v >> 12) & 0x3F));
    *out++ = static_cast<uint8_t>(0x80 | ((v >> 6) & 0x3F));
    *out++ = static_cast<uint8_t>(0x80 | (v & 0x3F));
  }
  return out;
}

// n units as UTF-8 at out (room for 3 bytes per unit); returns the end. A surrogate pair becomes one
// code point; a low surrogate without a high one is dropped, a high one followed by anything but a
// low one is dropped together with that unit. held carries a high surrogate from one call to the
// next; the caller drops one still held at the end of the text.
uint8_t* YUTF8::EncodeUnits(const char16_t* units, int32_t n, char16_t& held, uint8_t* out, YUTF8Form form) noexcept {
  char16_t pending = held;
  int32_t i = 0;
  while (i < n) {
    if (pending == 0) {
      // Runs of ASCII, four units at a time.
      while (i + 4 <= n) {
        uint64_t word;
        std::memcpy(&word, units + i, 8);
        if ((word & 0xFF80FF80FF80FF80ull) != 0) break;
        out[0] = static_cast<uint8_t>(word);
        out[1] = static_cast<uint8_t>(word >> 16);
        out[2] = static_cast<uint8_t>(word >> 32);
        out[3] = static_cast<uint8_t>(word >> 48);
        out += 4;
        i += 4;
      }
      if (i >= n) break;
    }
    const char16_t u = units[i++];
    if (pending != 0) {
      if (u >= 0xDC00 && u <= 0xDFFF) {
        out = YUTF8::PutCodePoint((static_cast<uint32_t>(pending - 0xD800) << 10) + (u - 0xDC00u) + 0x10000u, out, form);
      }
      pending = 0;
    } else if (u < 0x80) {
      *out++ = static_cast<uint8_t>(u);
    } else if (u >= 0xD800 && u <= 0xDBFF) {
      pending = u;
    } else if (u < 0xDC00 || u > 0xDFFF) {
      out = YUTF8::PutCodePoint(u, out, form);
    }
  }
  held = pending;
  return out;
}

// 8-bit text is Latin-1: one or two bytes per unit.
uint8_t* YUTF8::EncodeLatin1(const uint8_t* bytes, int32_t n, uint8_t* out) noexcept {
  for (int32_t i = 0; i < n; ++i) out = YUTF8::PutCodePoint(bytes[i], out);
  return out;
}
