// Helpers shared by the fuzz targets: taking an input apart, building texts of either storage kind
// from raw bytes, and comparing texts unit by unit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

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

}  // namespace yfuzz
