// Internal to the codecs: the line rules that every codec shares, and the UTF-8 decoding step.
#pragma once

#include <cstdint>

#include "core/system/YException.h"
#include "core/text/YString.h"
#include "core/codecs/YTextCodec.h"

namespace ycodec_detail {

// A decoded text must fit a YString; bigger inputs are refused instead of overrunning the length.
inline int32_t CheckedLength(int64_t units) {
  if (units > ystring_detail::kMaxLength) throw YException(YString("The text is too long."), kErrorInvalidArgument);
  return static_cast<int32_t>(units);
}

// Gathers the units of one line: 0 and LF end it (not stored), CR is skipped, the rest is appended
// in chunks of 64 units.
class LineGatherer {
 public:
  static constexpr int32_t kChunk = 64;

  explicit LineGatherer(YString& line) : line_(line) { line_ = YString(); }

  // True when the unit ended the line.
  bool Take(char16_t unit) {
    if (unit == 0 || unit == 10) {
      Flush();
      return true;
    }
    if (unit == 13) return false;
    chunk_[count_++] = unit;
    if (count_ == kChunk) Flush();
    return false;
  }
  // The source ended: the line is whatever was gathered; false when that is nothing.
  bool EndOfSource() {
    Flush();
    return line_.Length() > 0;
  }

 private:
  void Flush() {
    if (count_ > 0) line_.Append(chunk_, count_);
    count_ = 0;
  }

  YString& line_;
  char16_t chunk_[kChunk];
  int32_t count_ = 0;
};

// One line from a byte-oriented decoder: decoder.Feed(byte, units) stores 0 to 2 units and returns
// their number. The end of the source, or any stream failure, ends the line.
template <class Decoder>
bool ReadByteLine(YTextInput& input, YString& line, Decoder& decoder) {
  LineGatherer gather(line);
  char16_t units[2];
  try {
    for (;;) {
      if (input.position >= input.fill) input.Refill();
      const uint8_t* bytes = input.buffer;
      int32_t position = input.position;
      const int32_t fill = input.fill;
      while (position < fill) {
        const int32_t n = decoder.Feed(bytes[position++], units);
        for (int32_t i = 0; i < n; ++i) {
          if (gather.Take(units[i])) {
            input.position = position;
            return true;
          }
        }
      }
      input.position = position;
    }
  } catch (const YException&) {
    return gather.EndOfSource();
  }
}

// The UTF-8 decoding step, one byte at a time. A sequence that is cut off, overlong, encodes a
// surrogate or lies above U+10FFFF becomes U+0001; stray bytes are dropped; the byte-order mark
// U+FEFF is dropped.
class UTF8Decoder {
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
    if (value < 0x10000) {
      out[0] = static_cast<char16_t>(value);
      return 1;
    }
    out[0] = static_cast<char16_t>(0xD800 + ((value - 0x10000) >> 10));
    out[1] = static_cast<char16_t>(0xDC00 + (value & 0x3FF));
    return 2;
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

}  // namespace ycodec_detail
