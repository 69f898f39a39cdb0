// The UTF-8 codec.
#include <cstring>

#include "core/streams/YStream.h"
#include "core/codecs/YTextCodec.h"
#include "core/codecs/YTextCodecLines.h"

namespace {

// The bytes of one code point at out; returns the end. The values U+10FE01 to U+10FEFF stand for raw
// bytes that a system name held and that did not decode: they go out as that byte again.
inline uint8_t* PutCodePoint(uint32_t v, uint8_t* out) {
  if (v < 0x80) {
    *out++ = static_cast<uint8_t>(v);
  } else if (v < 0x800) {
    *out++ = static_cast<uint8_t>(0xC0 | (v >> 6));
    *out++ = static_cast<uint8_t>(0x80 | (v & 0x3F));
  } else if (v < 0x10000) {
    *out++ = static_cast<uint8_t>(0xE0 | (v >> 12));
    *out++ = static_cast<uint8_t>(0x80 | ((v >> 6) & 0x3F));
    *out++ = static_cast<uint8_t>(0x80 | (v & 0x3F));
  } else if (v >= 0x10FE01 && v <= 0x10FEFF) {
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
uint8_t* EncodeUnits(const char16_t* units, int32_t n, char16_t& held, uint8_t* out) {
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
        out = PutCodePoint((static_cast<uint32_t>(pending - 0xD800) << 10) + (u - 0xDC00u) + 0x10000u, out);
      }
      pending = 0;
    } else if (u < 0x80) {
      *out++ = static_cast<uint8_t>(u);
    } else if (u >= 0xD800 && u <= 0xDBFF) {
      pending = u;
    } else if (u < 0xDC00 || u > 0xDFFF) {
      out = PutCodePoint(u, out);
    }
  }
  held = pending;
  return out;
}

// 8-bit text is Latin-1: one or two bytes per unit.
uint8_t* EncodeBytes(const uint8_t* bytes, int32_t n, uint8_t* out) {
  for (int32_t i = 0; i < n; ++i) out = PutCodePoint(bytes[i], out);
  return out;
}

}  // namespace

YString YUTF8Codec::DecodeBytes(const uint8_t* data, int64_t size) {
  YString text;
  if (data == nullptr || size <= 0) return text;
  // Every byte gives at most one unit (four bytes give two).
  text.Reserve(ycodec_detail::CheckedLength(size));
  char16_t* out = text.WritableData();
  int32_t n = 0;
  ycodec_detail::UTF8Decoder decoder;
  int64_t i = 0;
  while (i < size) {
    if (!decoder.InSequence()) {
      // Runs of ASCII without a zero byte, eight at a time.
      while (i + 8 <= size) {
        uint64_t word;
        std::memcpy(&word, data + i, 8);
        const bool hasZero = ((word - 0x0101010101010101ull) & ~word & 0x8080808080808080ull) != 0;
        if ((word & 0x8080808080808080ull) != 0 || hasZero) break;
        for (int32_t k = 0; k < 8; ++k) out[n + k] = static_cast<char16_t>((word >> (8 * k)) & 0xFF);
        n += 8;
        i += 8;
      }
      if (i >= size) break;
      const uint8_t byte = data[i];
      if (byte == 0) break;
      if (byte < 0x80) {
        out[n++] = byte;
        ++i;
        continue;
      }
    }
    n += decoder.Feed(data[i++], out + n);
  }
  text.SetLength(n);
  return text;
}

YString YUTF8Codec::Decode(const YByteBuffer& bytes) const { return DecodeBytes(bytes.Data(), bytes.Size()); }

YByteBuffer YUTF8Codec::EncodeText(const YString& text, bool terminate) {
  const int32_t n = text.Length();
  YByteBuffer out;
  out.Resize(3 * static_cast<int64_t>(n) + 1);
  uint8_t* end;
  if (text.Is8Bit()) {
    end = EncodeBytes(reinterpret_cast<const uint8_t*>(text.Data8()), n, out.Data());
  } else {
    char16_t held = 0;
    end = EncodeUnits(text.Data16(), n, held, out.Data());
  }
  if (terminate) *end++ = 0;
  out.Resize(end - out.Data());
  return out;
}

YByteBuffer YUTF8Codec::Encode(const YString& text, bool terminate) const { return EncodeText(text, terminate); }

bool YUTF8Codec::ReadLine(YTextInput& input, YString& line) const {
  ycodec_detail::UTF8Decoder decoder;
  return ycodec_detail::ReadByteLine(input, line, decoder);
}

void YUTF8Codec::Write(YTextWriter& writer, const YString& text) const {
  // In pieces through a small buffer; the writer takes the bytes one by one.
  constexpr int32_t kPiece = 256;
  uint8_t bytes[3 * kPiece];
  const int32_t n = text.Length();
  char16_t held = 0;
  for (int32_t at = 0; at < n; at += kPiece) {
    const int32_t count = n - at < kPiece ? n - at : kPiece;
    const uint8_t* end = text.Is8Bit()
                             ? EncodeBytes(reinterpret_cast<const uint8_t*>(text.Data8()) + at, count, bytes)
                             : EncodeUnits(text.Data16() + at, count, held, bytes);
    for (const uint8_t* p = bytes; p < end; ++p) writer.PutByte(*p);
  }
}
