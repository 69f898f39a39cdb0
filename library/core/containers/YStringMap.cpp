/*
 * Hashes and compares string keys for the bucket containers, and supplies their heap blocks. The
 * hash picks the bucket and the comparison searches only there. Both must therefore fold alike, or
 * equal keys could land in different buckets and be missed.
 */
#include "core/containers/YStringMap.h"

#include "core/text/YAccentFolding.h"
#include "core/system/YException.h"

namespace {

template <class T>
uint32_t HashFoldedUnits(const T* text, int32_t count) noexcept {
  uint32_t h = 0;
  for (int32_t i = 0; i < count; ++i) {
    // The unsigned step keeps Latin-1 byte 0xE9 at 0x00E9; a signed char would widen to 0xFFE9.
    h += FoldAccentLower(static_cast<char16_t>(static_cast<std::make_unsigned_t<T>>(text[i])));
    h += h << 10;
    h ^= h >> 6;
  }
  h += h << 3;
  h ^= h >> 11;
  h += h << 15;
  return h;
}

}  // namespace

uint32_t HashStringMapKey(const YString& key) noexcept {
  return key.Is8Bit() ? HashFoldedUnits(key.Data8(), key.Length()) : HashFoldedUnits(key.Data16(), key.Length());
}

int32_t CompareStringMapKeys(const YString& a, const YString& b) noexcept {
  constexpr int32_t kWhole = 2147483647;
  if (a.Is8Bit()) {
    return b.Is8Bit() ? CompareTextFoldedAA(a.Data8(), b.Data8(), kWhole) : CompareTextFoldedAW(a.Data8(), b.Data16(), kWhole);
  }
  return b.Is8Bit() ? CompareTextFoldedWA(a.Data16(), b.Data8(), kWhole) : CompareTextFoldedWW(a.Data16(), b.Data16(), kWhole);
}

namespace ystringmap_detail {

void ThrowIndexOutOfRange() { throw YException("Index out of range.", kErrorGeneral); }

void* AllocateEntries(size_t bytes) {
  void* block = std::malloc(bytes);
  // SetCapacity allocates before relocating entries, so a throw while growing leaves the bucket
  // intact.
  if (block == nullptr) throw std::bad_alloc();
  return block;
}

void FreeEntries(void* block) noexcept { std::free(block); }

}  // namespace ystringmap_detail
