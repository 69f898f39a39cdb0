// Text forms of byte blocks: "$" + Base64 (our alphabet ends in '+' '-') and hexadecimal pairs.
// Any text decodes to exactly the bytes a plain reading of the documented rules gives (Base64 skips
// LF, ends at '=', stops at any other foreign unit dropping an incomplete group; hexadecimal throws
// at a bad digit after writing the pairs before it). Any bytes encode, in one piece or from a stream
// that delivers short pieces, to one text that decodes back to them.
//
// Input: one flag byte, then the payload (the text, or the bytes to encode).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "core/settings/YVariant.h"
#include "core/streams/YMemoryStream.h"
#include "core/streams/YStream.h"
#include "core/system/YException.h"
#include "YFuzzSupport.h"

namespace {

using yfuzz::Check;

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+-";

int Base64Value(char16_t u) {
  for (int i = 0; i < 64; ++i) {
    if (u == static_cast<unsigned char>(kAlphabet[i])) return i;
  }
  return -1;
}

int HexValue(char16_t u) {
  if (u >= u'0' && u <= u'9') return u - u'0';
  if (u >= u'a' && u <= u'f') return u - u'a' + 10;
  if (u >= u'A' && u <= u'F') return u - u'A' + 10;
  return -1;
}

// The rules read literally, one unit at a time: the reference for the decoder.
struct Expected {
  std::string bytes;
  bool throws = false;
};

Expected Reference(const std::u16string& text, bool detectForm) {
  Expected e;
  if (text.empty()) return e;
  if (detectForm && text[0] != u'$') {
    for (size_t i = 0; i + 1 < text.size(); i += 2) {
      const int high = HexValue(text[i]);
      const int low = HexValue(text[i + 1]);
      if (high < 0 || low < 0) {
        e.throws = true;
        return e;
      }
      e.bytes.push_back(static_cast<char>(high * 16 + low));
    }
    return e;
  }
  std::string sextets;
  bool foreign = false;
  for (size_t i = detectForm ? 1 : 0; i < text.size(); ++i) {
    const char16_t u = text[i];
    if (u == u'\n') continue;
    if (u == u'=') break;
    const int v = Base64Value(u);
    if (v < 0) {
      foreign = true;
      break;
    }
    sextets.push_back(static_cast<char>(v));
  }
  const size_t whole = sextets.size() / 4 * 4;
  for (size_t i = 0; i < whole; i += 4) {
    const uint32_t g = (uint32_t(sextets[i]) << 18) | (uint32_t(sextets[i + 1]) << 12) |
                       (uint32_t(sextets[i + 2]) << 6) | uint32_t(sextets[i + 3]);
    e.bytes.push_back(static_cast<char>(g >> 16));
    e.bytes.push_back(static_cast<char>(g >> 8));
    e.bytes.push_back(static_cast<char>(g));
  }
  const size_t left = sextets.size() - whole;
  if (!foreign && left >= 2) {
    const uint32_t g = (uint32_t(sextets[whole]) << 18) | (uint32_t(sextets[whole + 1]) << 12) |
                       (left == 3 ? uint32_t(sextets[whole + 2]) << 6 : 0u);
    e.bytes.push_back(static_cast<char>(g >> 16));
    if (left == 3) e.bytes.push_back(static_cast<char>(g >> 8));
  }
  return e;
}

std::string Contents(YMemoryStream& stream) {
  return stream.Size() == 0 ? std::string()
                            : std::string(reinterpret_cast<const char*>(stream.GetData()), static_cast<size_t>(stream.Size()));
}

void CheckDecode(const YString& text, bool detectForm) {
  const Expected expected = Reference(yfuzz::Units(text), detectForm);
  YMemoryStream target;
  int32_t count = -1;
  bool threw = false;
  try {
    count = DecodeBinaryText(target, text, detectForm);
  } catch (const YException&) {
    threw = true;
  }
  Check(threw == expected.throws);
  Check(Contents(target) == expected.bytes);
  if (!threw) Check(count == static_cast<int32_t>(expected.bytes.size()));
}

// A source that hands out at most `piece` bytes per read, as a network or pipe would.
class ChoppyStream : public YStream {
 public:
  ChoppyStream(const uint8_t* data, int64_t size, int64_t piece) : data_(data), size_(size), piece_(piece) {}
  int64_t Read(void* destination, int64_t count) override {
    int64_t n = count < piece_ ? count : piece_;
    if (n > size_ - at_) n = size_ - at_;
    if (n <= 0) return 0;
    std::memcpy(destination, data_ + at_, static_cast<size_t>(n));
    at_ += n;
    return n;
  }
  int64_t Seek(int64_t offset, int32_t origin) override {
    if (origin == kSeekStart) at_ = offset < 0 ? 0 : (offset > size_ ? size_ : offset);
    return at_;
  }
  int64_t Position() override { return at_; }

 private:
  const uint8_t* data_;
  int64_t size_;
  int64_t piece_;
  int64_t at_ = 0;
};

void CheckRoundTrip(const uint8_t* bytes, size_t n, bool withDollar, int64_t piece, bool wrapLines) {
  const YString text = EncodeBinaryText(bytes, static_cast<int64_t>(n), withDollar);
  // "$" alone for an empty block with the dollar, the empty text without it.
  const size_t expectedLength = (withDollar ? 1 : 0) + (n + 2) / 3 * 4;
  Check(static_cast<size_t>(text.Length()) == expectedLength);

  ChoppyStream source(bytes, static_cast<int64_t>(n), piece);
  YString streamed;
  EncodeBinaryText(source, streamed, true, withDollar);
  Check(yfuzz::Units(streamed) == yfuzz::Units(text));

  // Line breaks inside the Base64 are skipped by the reader.
  std::u16string units = yfuzz::Units(streamed);
  if (wrapLines) {
    std::u16string wrapped;
    for (size_t i = 0; i < units.size(); ++i) {
      wrapped.push_back(units[i]);
      if (i % 60 == 59) wrapped.push_back(u'\n');
    }
    units = wrapped;
  }
  YMemoryStream decoded;
  const int32_t count = DecodeBinaryText(decoded, YString::FromUnits(units.data(), static_cast<int32_t>(units.size())), withDollar);
  Check(count == static_cast<int32_t>(n));
  Check(Contents(decoded) == std::string(reinterpret_cast<const char*>(bytes), n));

  // The hexadecimal form that ReadStreamAsHex writes reads back too.
  YMemoryStream block;
  if (n > 0) block.Write(bytes, static_cast<int64_t>(n));
  const YString hex = ReadStreamAsHex(block, true);
  Check(static_cast<size_t>(hex.Length()) == 2 * n);
  YMemoryStream fromHex;
  DecodeBinaryText(fromHex, hex, true);
  Check(Contents(fromHex) == std::string(reinterpret_cast<const char*>(bytes), n));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  yfuzz::Input input(data, size);
  const uint8_t flags = input.Byte();
  const bool detectForm = (flags & 1) != 0;
  const bool wide = (flags & 2) != 0;
  const int64_t piece = 1 + (flags >> 3);  // 1 to 32 bytes per read
  const YString text = yfuzz::MakeText(input.Rest(), input.RestSize(), wide);
  CheckDecode(text, detectForm);
  CheckRoundTrip(input.Rest(), input.RestSize(), (flags & 4) != 0, piece, detectForm);
  return 0;
}
