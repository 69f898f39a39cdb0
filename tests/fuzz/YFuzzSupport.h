// Helpers shared by the fuzz targets: taking an input apart, building texts of either storage kind
// from raw bytes, comparing texts unit by unit, and reading our decompressing streams.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "core/settings/YXMLItem.h"
#include "core/streams/YMemoryStream.h"
#include "core/system/YException.h"
#include "core/text/YString.h"

namespace yfuzz {

// A finding: libFuzzer saves the input that got here.
[[noreturn]] inline void Fail() { __builtin_trap(); }

inline void Check(bool condition) {
  if (!condition) Fail();
}

// Reads an input from the front: control bytes first, the rest as the payload. Past the end every
// byte reads as 0, so a short input is still a valid one.
class Input {
 public:
  Input(const uint8_t* data, size_t size) noexcept : data_(data), size_(size) {}

  uint8_t Byte() noexcept { return at_ < size_ ? data_[at_++] : 0; }
  // Up to n bytes, fewer at the end.
  size_t Take(size_t n, const uint8_t** bytes) noexcept {
    const size_t k = n < size_ - at_ ? n : size_ - at_;
    *bytes = data_ + at_;
    at_ += k;
    return k;
  }
  const uint8_t* Rest() const noexcept { return data_ + at_; }
  size_t RestSize() const noexcept { return size_ - at_; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

// The bytes as a text: each byte one unit (8-bit storage), or with wide set little-endian pairs as
// 16-bit units (a last odd byte dropped), so that every unit value, surrogates included, occurs.
inline YString MakeText(const uint8_t* bytes, size_t n, bool wide) {
  if (!wide) return YString::FromBytes(reinterpret_cast<const char*>(bytes), static_cast<int32_t>(n));
  std::u16string units(n / 2, u'\0');
  for (size_t i = 0; i < units.size(); ++i) {
    units[i] = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
  }
  return YString::FromUnits(units.data(), static_cast<int32_t>(units.size()));
}

inline std::u16string Units(const YString& text) {
  std::u16string units(static_cast<size_t>(text.Length()), u'\0');
  for (int32_t i = 0; i < text.Length(); ++i) units[static_cast<size_t>(i)] = text.At(i);
  return units;
}

// An exact heap copy of the input, so that a read one byte past the end is caught by the address
// checker (libFuzzer's own buffer may have room behind it).
class ExactCopy {
 public:
  ExactCopy(const uint8_t* data, size_t size) : bytes_(new uint8_t[size == 0 ? 1 : size]), size_(size) {
    if (size > 0) std::memcpy(bytes_, data, size);
  }
  ~ExactCopy() { delete[] bytes_; }
  ExactCopy(const ExactCopy&) = delete;
  ExactCopy& operator=(const ExactCopy&) = delete;

  uint8_t* Data() noexcept { return bytes_; }
  size_t Size() const noexcept { return size_; }

 private:
  uint8_t* bytes_;
  size_t size_;
};

// What a decompressor made of one input: how it stopped, and the bytes (in a block the caller owns).
enum class Outcome { kEnded, kFull, kError };

struct Decoded {
  Outcome outcome;
  uint8_t* bytes;
  size_t size;

  bool Same(const Decoded& other) const {
    return size == other.size && std::memcmp(bytes, other.bytes, size) == 0;
  }
};

// Decompresses data through one of our streams into out (room for cap + 1 bytes), in the read sizes
// readSize(i) chooses, and checks the read contract on the way: no read gives more than asked, the
// position follows, and only the end of the data makes a read short, after which a read gives nothing.
template <class Stream, class ReadSize>
Decoded DecompressThrough(const uint8_t* data, size_t size, int64_t cap, uint8_t* out, ReadSize readSize) {
  Decoded r{Outcome::kError, out, 0};
  YMemoryStream packed;
  packed.AttachMemory(const_cast<uint8_t*>(data), static_cast<int64_t>(size));
  Stream stream;
  stream.Open(&packed, false, 100);
  int64_t total = 0;
  try {
    for (int64_t i = 0;; ++i) {
      const int64_t room = cap + 1 - total;
      if (room == 0) {
        r.outcome = Outcome::kFull;
        break;
      }
      const int64_t asked = readSize(i) < room ? readSize(i) : room;
      const int64_t got = stream.Read(out + total, asked);
      Check(got >= 0 && got <= asked);
      total += got;
      Check(stream.Position() == total);
      if (got < asked) {
        Check(stream.IsEnd());
        Check(stream.Read(out, 1) == 0);
        r.outcome = Outcome::kEnded;
        break;
      }
    }
  } catch (const YException&) {
    r.outcome = Outcome::kError;
  }
  r.size = static_cast<size_t>(total);
  stream.Close();
  return r;
}

// Loads the input as a settings tree of any form; false when it is none (or loading threw).
inline bool LoadSettingsTree(const uint8_t* data, size_t size, YXMLItem& item) {
  YMemoryStream input;
  input.AttachMemory(const_cast<uint8_t*>(data), static_cast<int64_t>(size));
  try {
    return static_cast<bool>(item.LoadFromStream(input));
  } catch (const YException&) {
    return false;
  }
}

}  // namespace yfuzz
