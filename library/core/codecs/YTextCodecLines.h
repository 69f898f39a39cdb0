// Internal to the codecs: the line rules that every codec shares.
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
// their number. Only the end of the source ends the input; the source's exceptions pass.
template <class Decoder>
bool ReadByteLine(YTextInput& input, YString& line, Decoder& decoder) {
  LineGatherer gather(line);
  char16_t units[2];
  for (;;) {
    if (input.position >= input.fill && !input.Refill()) return gather.EndOfSource();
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
}

}  // namespace ycodec_detail
