// Hash streams: write-only streams that compute a digest of every byte written into them.
//
// Write the data, call Finish once, then WriteDigest into another stream (typically a memory stream
// that ReadStreamAsHex turns into text). Reading, seeking and the other services keep the base's
// "not implemented" defaults.
#pragma once

#include <cstdint>

#include "core/streams/YStream.h"

class YHashStream : public YStream {
 public:
  YHashStream() = default;
  ~YHashStream() override;

  // Starts a new digest.
  virtual void Reset() = 0;
  // Completes the digest after the last write.
  virtual void Finish() = 0;
  // Writes the digest bytes into target.
  virtual void WriteDigest(YStream& target) = 0;
  virtual int32_t GetDigestSize() = 0;
  // Block step for digests that leave the blocking to this base; does nothing by default.
  virtual void ProcessBlock(const uint8_t* block);

 protected:
  // Block buffer of digests that leave the blocking to the base (freed here); none for MD5.
  uint8_t* blockBuffer_ = nullptr;
  int64_t blockFill_ = 0;
  int64_t byteCount_ = 0;
};

// MD5 as RFC 1321 defines it.
class YMD5Stream : public YHashStream {
 public:
  static constexpr int32_t kDigestSize = 16;

  YMD5Stream() noexcept;

  void Write(const void* data, int64_t count) override;
  void Reset() override;
  // Pads with 0x80, zeros and the bit count; after this the state is the digest.
  void Finish() override;
  // The 16 digest bytes: A to D, each little-endian.
  void WriteDigest(YStream& target) override;
  int32_t GetDigestSize() override { return kDigestSize; }

  // The digest bytes without a stream (valid after Finish).
  void GetDigest(uint8_t digest[kDigestSize]) const noexcept;

 private:
  void Transform(const uint8_t* block) noexcept;

  uint64_t bitCount_ = 0;
  uint8_t block_[64] = {};
  uint32_t state_[4] = {};
};
