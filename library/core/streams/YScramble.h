// The framework's byte scrambler: an in-place XOR with a keystream derived from a one-byte running
// key. The key advances by a fixed step per byte whatever the data, so
//  - scrambling twice with the same starting key restores the bytes (it is its own inverse), and
//  - the result depends only on the starting key and the byte sequence, never on how the sequence
//    is split into calls.
// Every writer and reader of scrambled data starts from kScrambleStartKey.
//
// This scalar form is the reference: the vector kernel of the same operation (the kernel table's
// ScrambleBytes slot) produces byte-identical output.
#pragma once

#include <cstdint>

// The starting value of every scramble key.
inline constexpr uint8_t kScrambleStartKey = 0x5C;
// Added to the key after each byte (odd, so the key walks through all 256 values).
inline constexpr uint8_t kScrambleKeyStep = 0x3B;
// Mixed into every keystream byte.
inline constexpr uint8_t kScrambleMask = 0xA5;

// The running key state that a stream or job keeps between calls.
struct YScrambleKey {
  uint8_t value = kScrambleStartKey;
};

// Keystream byte for key k: rotl(k, 3) ^ (k >> 2) ^ kScrambleMask.
constexpr uint8_t ScrambleKeystreamByte(uint8_t k) {
  return static_cast<uint8_t>(((k << 3) | (k >> 5)) ^ (k >> 2) ^ kScrambleMask);
}

// Scrambles (or unscrambles) length bytes in place and advances the key. length <= 0 does nothing;
// a null key uses (and cannot keep) a fresh start key.
void ScrambleBytes(uint8_t* buffer, int32_t length, YScrambleKey* key);
