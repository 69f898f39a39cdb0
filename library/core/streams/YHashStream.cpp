/*
 * Computes an MD5 digest over bytes that arrive in pieces of whatever size. Write collects a
 * partial block in block_ and hands full 64-byte blocks to Transform, which folds them into
 * state_; bitCount_ alone tells how full block_ is. Finish sends its padding and length through
 * the same Write, so GetDigest and WriteDigest afterwards only lay out state_. Calls go Write,
 * Finish, digest, with Reset before the next message.
 */
#include "core/streams/YHashStream.h"

#include <cstdlib>
#include <cstring>

YHashStream::~YHashStream() {
  std::free(blockBuffer_);
  blockBuffer_ = nullptr;
}

void YHashStream::ProcessBlock(const uint8_t* /*block*/) {}

namespace {

constexpr uint32_t kInitialState[4] = {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u};

// T[i] = floor(2^32 * |sin(i + 1)|), and the per-round shifts.
constexpr uint32_t kSine[64] = {
    0xD76AA478, 0xE8C7B756, 0x242070DB, 0xC1BDCEEE, 0xF57C0FAF, 0x4787C62A, 0xA8304613, 0xFD469501,
    0x698098D8, 0x8B44F7AF, 0xFFFF5BB1, 0x895CD7BE, 0x6B901122, 0xFD987193, 0xA679438E, 0x49B40821,
    0xF61E2562, 0xC040B340, 0x265E5A51, 0xE9B6C7AA, 0xD62F105D, 0x02441453, 0xD8A1E681, 0xE7D3FBC8,
    0x21E1CDE6, 0xC33707D6, 0xF4D50D87, 0x455A14ED, 0xA9E3E905, 0xFCEFA3F8, 0x676F02D9, 0x8D2A4C8A,
    0xFFFA3942, 0x8771F681, 0x6D9D6122, 0xFDE5380C, 0xA4BEEA44, 0x4BDECFA9, 0xF6BB4B60, 0xBEBFBC70,
    0x289B7EC6, 0xEAA127FA, 0xD4EF3085, 0x04881D05, 0xD9D4D039, 0xE6DB99E5, 0x1FA27CF8, 0xC4AC5665,
    0xF4292244, 0x432AFF97, 0xAB9423A7, 0xFC93A039, 0x655B59C3, 0x8F0CCC92, 0xFFEFF47D, 0x85845DD1,
    0x6FA87E4F, 0xFE2CE6E0, 0xA3014314, 0x4E0811A1, 0xF7537E82, 0xBD3AF235, 0x2AD7D2BB, 0xEB86D391,
};
constexpr int kShift[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

inline uint32_t RotateLeft(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

// Assembling the word from single bytes gives the same value on every host byte order and needs no
// alignment, so Transform can read straight from the caller's data.
inline uint32_t LoadLittle32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

}  // namespace

YMD5Stream::YMD5Stream() noexcept { std::memcpy(state_, kInitialState, sizeof(state_)); }

void YMD5Stream::Reset() {
  bitCount_ = 0;
  std::memcpy(state_, kInitialState, sizeof(state_));
}

void YMD5Stream::Transform(const uint8_t* block) noexcept {
  uint32_t x[16];
  for (int i = 0; i < 16; ++i) x[i] = LoadLittle32(block + 4 * i);
  uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];
  for (int i = 0; i < 64; ++i) {
    uint32_t f;
    int k;
    const int round = i >> 4;
    switch (round) {
      case 0:
        f = (b & c) | (~b & d);
        k = i;
        break;
      case 1:
        f = (b & d) | (c & ~d);
        // Each round visits all 16 words in its own order: i = 16 and 17 pick words 1 and 6 here,
        // 32 picks word 5 in the next round, and 49 picks word 7 in the last.
        k = (5 * i + 1) & 15;
        break;
      case 2:
        f = b ^ c ^ d;
        k = (3 * i + 5) & 15;
        break;
      default:
        f = c ^ (b | ~d);
        k = (7 * i) & 15;
        break;
    }
    const uint32_t rotated = RotateLeft(a + f + x[k] + kSine[i], kShift[round][i & 3]);
    a = d;
    d = c;
    c = b;
    b = b + rotated;
  }
  // The block's result is added to the old state, not stored over it, which chains each block to
  // those before it.
  state_[0] += a;
  state_[1] += b;
  state_[2] += c;
  state_[3] += d;
}

void YMD5Stream::Write(const void* data, int64_t count) {
  if (count <= 0) return;
  const auto* bytes = static_cast<const uint8_t*>(data);
  // Must be taken before bitCount_ grows, since it is the fill left by earlier calls. With 70
  // bytes written so far it is 6.
  int64_t used = static_cast<int64_t>((bitCount_ >> 3) & 63);
  bitCount_ += static_cast<uint64_t>(count) << 3;
  if (used > 0) {
    const int64_t take = count < 64 - used ? count : 64 - used;
    std::memcpy(block_ + used, bytes, static_cast<size_t>(take));
    bytes += take;
    count -= take;
    used += take;
    // Still short of a block: the bytes wait in block_ for the next call.
    if (used < 64) return;
    Transform(block_);
  }
  while (count >= 64) {
    Transform(bytes);
    bytes += 64;
    count -= 64;
  }
  if (count > 0) std::memcpy(block_, bytes, static_cast<size_t>(count));
}

void YMD5Stream::Finish() {
  // Saved first because the padding passes through Write, which advances bitCount_, while the
  // length field must count message bits only.
  const uint64_t bits = bitCount_;
  const int64_t used = static_cast<int64_t>((bits >> 3) & 63);
  static constexpr uint8_t kPadding[64] = {0x80};
  // Up to byte 56 of a block; one extra block when fewer than 9 bytes were left.
  const int64_t padding = used < 56 ? 56 - used : 120 - used;
  // With 3 bytes pending this adds 53, and with 60 pending it adds 60; the 8 length bytes then end
  // exactly on a block boundary and trigger the last Transform.
  Write(kPadding, padding);
  uint8_t length[8];
  for (int i = 0; i < 8; ++i) length[i] = static_cast<uint8_t>(bits >> (8 * i));
  Write(length, 8);
  bitCount_ = bits;
}

void YMD5Stream::GetDigest(uint8_t digest[kDigestSize]) const noexcept {
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) digest[4 * i + j] = static_cast<uint8_t>(state_[i] >> (8 * j));
  }
}

void YMD5Stream::WriteDigest(YStream& target) {
  uint8_t digest[kDigestSize];
  GetDigest(digest);
  target.Write(digest, kDigestSize);
}
