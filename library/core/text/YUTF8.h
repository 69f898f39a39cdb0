// YUTF8: the one UTF-8 conversion of the framework, shared by the UTF-8 codec, the stream writers,
// file names and YString's std::string conversions, so that every path follows the same rules:
//  - encoding: a surrogate pair becomes one code point; a low surrogate without a high one is dropped,
//    a high one followed by anything but a low one is dropped together with that unit; 8-bit text is
//    Latin-1; only in system names (YUTF8Form::kSystemName) U+10FE80 to U+10FEFF stand for a byte of a
//    name read from the system that did not decode, and go out as that byte again. Everywhere else
//    they are characters like any other, so stored text keeps them;
//  - decoding: a sequence that is cut off, overlong, encodes a surrogate or lies above U+10FFFF becomes
//    U+0001; stray bytes are dropped; the byte-order mark U+FEFF is dropped.
// The functions write to caller memory and never allocate, so the audio and stream paths can use them.
#pragma once

#include <cstdint>

#include "core/text/YString.h"

// Marks a broken UTF-8 sequence in decoded text.
inline constexpr char16_t kBrokenSequenceUnit = 0x0001;

// What the bytes are for. A name that the file system handed us may hold bytes that are not UTF-8;
// decoding maps each such byte b to U+10FE00 + b so that the name finds the same file again. Only
// bytes from 0x80 up can fail to decode, so U+10FE01 to U+10FE7F are never raw bytes.
enum class YUTF8Form : uint8_t {
  kText,        // every code point as UTF-8
  kSystemName,  // U+10FE80 to U+10FEFF as the raw byte they stand for
};

struct YUTF8 {
  static constexpr uint32_t kRawByteFirst = 0x10FE80;
  static constexpr uint32_t kRawByteLast = 0x10FEFF;

  // The two halves of a surrogate pair.
  static constexpr bool IsHighSurrogate(char16_t unit) noexcept { return unit >= 0xD800 && unit <= 0xDBFF; }
  static constexpr bool IsLowSurrogate(char16_t unit) noexcept { return unit >= 0xDC00 && unit <= 0xDFFF; }

  // The most bytes that n units (or n Latin-1 bytes) can take.
  static constexpr int64_t MaxBytes(int64_t n) noexcept { return 3 * n; }

  // One code point (at most U+10FFFF, no surrogate) as one unit or a surrogate pair at out; returns
  // how many units it wrote.
  static int32_t PutUnits(uint32_t v, char16_t* out) noexcept {
    if (v < 0x10000) {
      out[0] = static_cast<char16_t>(v);
      return 1;
    }
    out[0] = static_cast<char16_t>(0xD800 + ((v - 0x10000) >> 10));
    out[1] = static_cast<char16_t>(0xDC00 + (v & 0x3FF));
    return 2;
  }
  // The bytes of one code point at out; returns the end.
  static uint8_t* PutCodePoint(uint32_t v, uint8_t* out, YUTF8Form form = YUTF8Form::kText) noexcept;
  // n units at out (room for MaxBytes(n)); returns the end. held carries a high surrogate from one
  // call to the next; the caller drops one still held at the end of the text.
  static uint8_t* EncodeUnits(const char16_t* units, int32_t n, char16_t& held, uint8_t* out,
                              YUTF8Form form = YUTF8Form::kText) noexcept;
  // n Latin-1 bytes at out (room for MaxBytes(n)); returns the end.
  static uint8_t* EncodeLatin1(const uint8_t* bytes, int32_t n, uint8_t* out) noexcept;
  // The whole text (8-bit text as Latin-1) in pieces through a buffer on the stack, each handed to
  // sink(const uint8_t* bytes, int64_t count); never allocates.
  template <class Sink>
  static void EncodeInPieces(const YString& text, Sink&& sink);
};

// The decoding step, one byte at a time.
class YUTF8Decoder {
 public:
  // Stores 0 to 2 units and returns their number.
  int32_t Feed(uint8_t byte, char16_t* out) noexcept {
    if (expected_ == 0) {
      if (byte < 0x80) {
        out[0] = byte;
        return 1;
      }
      if (byte >= 0xC0 && byte <= 0xDF) {
        Start(1, byte & 0x1F);
      } else if (byte >= 0xE0 && byte <= 0xEF) {
        Start(2, byte & 0x0F);
      } else if (byte >= 0xF0 && byte <= 0xF7) {
        Start(3, byte & 0x07);
      }
      return 0;  // a continuation byte without a lead, or 0xF8-0xFF: dropped
    }
    if ((byte & 0xC0) != 0x80) {
      // The sequence is broken; the byte that broke it is dropped with it.
      expected_ = 0;
      out[0] = kBrokenSequenceUnit;
      return 1;
    }
    value_ = (value_ << 6) | (byte & 0x3Fu);
    if (--expected_ > 0) return 0;
    return Complete(value_, length_, out);
  }

  bool InSequence() const noexcept { return expected_ != 0; }

  // A whole code point of a sequence of length bytes, as units.
  static int32_t Complete(uint32_t value, int32_t length, char16_t* out) noexcept {
    static constexpr uint32_t kSmallest[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < kSmallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
      out[0] = kBrokenSequenceUnit;
      return 1;
    }
    if (value == 0xFEFF) return 0;
    return YUTF8::PutUnits(value, out);
  }

 private:
  void Start(int32_t continuation, uint32_t bits) noexcept {
    expected_ = continuation;
    length_ = continuation + 1;
    value_ = bits;
  }

  int32_t expected_ = 0;
  int32_t length_ = 0;
  uint32_t value_ = 0;
};

template <class Sink>
void YUTF8::EncodeInPieces(const YString& text, Sink&& sink) {
  constexpr int32_t kPiece = 256;
  uint8_t bytes[MaxBytes(kPiece)];
  const int32_t n = text.Length();
  char16_t held = 0;
  for (int32_t at = 0; at < n; at += kPiece) {
    const int32_t count = n - at < kPiece ? n - at : kPiece;
    const uint8_t* end = text.Is8Bit() ? EncodeLatin1(reinterpret_cast<const uint8_t*>(text.Data8()) + at, count, bytes)
                                       : EncodeUnits(text.Data16() + at, count, held, bytes);
    if (end > bytes) sink(bytes, static_cast<int64_t>(end - bytes));
  }
}
