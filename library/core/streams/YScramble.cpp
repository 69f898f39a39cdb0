/*
 * XORs a buffer in place, working on a copy of the key and storing it back once after the last
 * byte.
 */
#include "core/streams/YScramble.h"

void ScrambleBytes(uint8_t* buffer, int32_t length, YScrambleKey* key) {
  if (length <= 0 || buffer == nullptr) return;
  YScrambleKey local;
  YScrambleKey& state = key != nullptr ? *key : local;
  uint8_t k = state.value;
  for (int32_t i = 0; i < length; ++i) {
    buffer[i] = static_cast<uint8_t>(buffer[i] ^ ScrambleKeystreamByte(k));
    k = static_cast<uint8_t>(k + kScrambleKeyStep);
  }
  state.value = k;
}
