/*
 * Hashes names without regard to ASCII case and compares hashed names. Both HashNameUnits
 * overloads run one template, so 8-bit and 16-bit forms of a name give the same hash. YHashedName
 * stores a short copy with its hash, and Compare reads the texts only when the hashes agree.
 */
#include "core/text/YShortString.h"

#include <type_traits>

#include "core/text/YAccentFolding.h"

YString YString::FromTinyString(const YTinyString& tiny) noexcept { return YString(tiny); }

namespace {

template <class T>
int32_t OneAtATime(const T* text, int32_t count) noexcept {
  uint32_t h = 0;
  for (int32_t i = 0; i < count; ++i) {
    // Going through the unsigned type avoids sign extension: the byte 0xE9 must enter as 233, as
    // the 16-bit unit does, or the two forms would hash apart.
    uint32_t u = static_cast<uint32_t>(static_cast<std::make_unsigned_t<T>>(text[i]));
    if (u >= 65 && u <= 90) u += 32;
    h += u;
    h += h << 10;
    h ^= h >> 6;
  }
  h += h << 3;
  h ^= h >> 11;
  h += h << 15;
  return static_cast<int32_t>(h);
}

}  // namespace

int32_t HashNameUnits(const char* bytes, int32_t count) noexcept { return OneAtATime(bytes, count); }
int32_t HashNameUnits(const char16_t* units, int32_t count) noexcept { return OneAtATime(units, count); }

int32_t YHashedName::Assign(const YString& name) noexcept {
  name_ = YShortString::FromString(name);
  hash_ = HashName(name_);
  return hash_;
}

void YHashedName::AssignShort(const YShortString& name) noexcept {
  name_ = YShortString::Copy(name);
  hash_ = HashName(name_);
}

int32_t YHashedName::Compare(const YHashedName& a, const YHashedName& b) noexcept {
  if (a.hash_ != b.hash_) {
    // Wrapping difference: never zero for different hashes, and free of signed overflow.
    return static_cast<int32_t>(static_cast<uint32_t>(a.hash_) - static_cast<uint32_t>(b.hash_));
  }
  // Equal hashes do not prove equal names, so the texts decide.
  constexpr int32_t kWhole = 2147483647;
  const YShortString& x = a.name_;
  const YShortString& y = b.name_;
  if (x.Is8Bit()) {
    return y.Is8Bit() ? CompareTextFoldedAA(x.Data8(), y.Data8(), kWhole) : CompareTextFoldedAW(x.Data8(), y.Data16(), kWhole);
  }
  return y.Is8Bit() ? CompareTextFoldedWA(x.Data16(), y.Data8(), kWhole) : CompareTextFoldedWW(x.Data16(), y.Data16(), kWhole);
}
