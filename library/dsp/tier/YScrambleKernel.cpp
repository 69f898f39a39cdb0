// The byte scrambler of kernel slot 146, byte-identical to the scalar ScrambleBytes of the core
// library: byte i is XORed with keystream(k + i * step) for the starting key k, and the key then
// advances by length * step (all modulo 256). The AVX-512 tier uses the SSE kernel, so that build
// has no kernel of its own.
#include "dsp/tier/YTierKernels.h"
#include "dsp/tier/YTierVector.h"

namespace Y_TIER_NS {

#if !defined(Y_TIER_avx512)

namespace {

// The keystream formula of core/YScramble.h: rotl(k, 3) ^ (k >> 2) ^ mask, written out here because
// a tier object must not carry a copy of a shared inline function.
Y_TIER_INLINE uint8_t KeystreamByte(uint8_t k) {
  return static_cast<uint8_t>(((k << 3) | (k >> 5)) ^ (k >> 2) ^ kScrambleMask);
}

#if defined(Y_TIER_avx2)
using VB = __m256i;
constexpr int32_t kByteLanes = 32;
Y_TIER_INLINE VB LoadB(const uint8_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
Y_TIER_INLINE void StoreB(uint8_t* p, VB v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }
Y_TIER_INLINE VB Set1B(uint8_t x) { return _mm256_set1_epi8(static_cast<char>(x)); }
Y_TIER_INLINE VB AddB(VB a, VB b) { return _mm256_add_epi8(a, b); }
Y_TIER_INLINE VB AndB(VB a, VB b) { return _mm256_and_si256(a, b); }
Y_TIER_INLINE VB OrB(VB a, VB b) { return _mm256_or_si256(a, b); }
Y_TIER_INLINE VB XorB(VB a, VB b) { return _mm256_xor_si256(a, b); }
template <int kBits>
Y_TIER_INLINE VB ShiftLeft16(VB a) {
  return _mm256_slli_epi16(a, kBits);
}
template <int kBits>
Y_TIER_INLINE VB ShiftRight16(VB a) {
  return _mm256_srli_epi16(a, kBits);
}
#else
using VB = __m128i;
constexpr int32_t kByteLanes = 16;
Y_TIER_INLINE VB LoadB(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
Y_TIER_INLINE void StoreB(uint8_t* p, VB v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
Y_TIER_INLINE VB Set1B(uint8_t x) { return _mm_set1_epi8(static_cast<char>(x)); }
Y_TIER_INLINE VB AddB(VB a, VB b) { return _mm_add_epi8(a, b); }
Y_TIER_INLINE VB AndB(VB a, VB b) { return _mm_and_si128(a, b); }
Y_TIER_INLINE VB OrB(VB a, VB b) { return _mm_or_si128(a, b); }
Y_TIER_INLINE VB XorB(VB a, VB b) { return _mm_xor_si128(a, b); }
template <int kBits>
Y_TIER_INLINE VB ShiftLeft16(VB a) {
  return _mm_slli_epi16(a, kBits);
}
template <int kBits>
Y_TIER_INLINE VB ShiftRight16(VB a) {
  return _mm_srli_epi16(a, kBits);
}
#endif

// The keystream of every byte lane. There are no byte shifts, so shift 16-bit lanes and mask off
// the bits that crossed from the neighbouring byte.
Y_TIER_INLINE VB KeystreamBytes(VB k) {
  const VB rotated = OrB(AndB(ShiftLeft16<3>(k), Set1B(0xF8)), AndB(ShiftRight16<5>(k), Set1B(0x07)));
  const VB shifted = AndB(ShiftRight16<2>(k), Set1B(0x3F));
  return XorB(XorB(rotated, shifted), Set1B(kScrambleMask));
}

}  // namespace

void ScrambleBytes(uint8_t* buffer, int32_t length, YScrambleKey* key) {
  if (length <= 0 || buffer == nullptr) return;
  const uint8_t start = key != nullptr ? key->value : kScrambleStartKey;

  int64_t i = 0;
  if (length >= kByteLanes) {
    // Lane j of the first block holds start + j * step.
    alignas(32) uint8_t laneKeys[kByteLanes];
    for (int32_t j = 0; j < kByteLanes; ++j) laneKeys[j] = static_cast<uint8_t>(start + j * kScrambleKeyStep);
    VB keys = LoadB(laneKeys);
    const VB advance = Set1B(static_cast<uint8_t>(kByteLanes * kScrambleKeyStep));
    for (; length - i >= kByteLanes; i += kByteLanes) {
      StoreB(buffer + i, XorB(LoadB(buffer + i), KeystreamBytes(keys)));
      keys = AddB(keys, advance);
    }
  }
  uint8_t k = static_cast<uint8_t>(start + static_cast<uint8_t>(i) * kScrambleKeyStep);
  for (; i < length; ++i) {
    buffer[i] = static_cast<uint8_t>(buffer[i] ^ KeystreamByte(k));
    k = static_cast<uint8_t>(k + kScrambleKeyStep);
  }
  if (key != nullptr) key->value = k;
}

#endif  // !Y_TIER_avx512

}  // namespace Y_TIER_NS
