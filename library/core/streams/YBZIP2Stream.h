// YBZIP2Stream: a stream that compresses what is written into it into an inner stream with bzip2, or
// decompresses what is read out of it from an inner stream.
//
// Compression: Open(inner, true, level) -> Write ... -> Finish -> Close (or destruction).
// Decompression: Open(inner, false, level) -> Read until it returns less than asked -> Close.
// The inner stream is borrowed. Closing an unfinished compressing stream is refused; destroying
// one drops the unfinished compressor quietly.
#pragma once

#include <cstdint>

#include "core/streams/YStream.h"

class YBZIP2Stream : public YStream {
 public:
  static constexpr int32_t kInputSize = 4096;
  static constexpr int32_t kOutputSize = 16384;

  YBZIP2Stream() noexcept = default;
  ~YBZIP2Stream() override;

  // Closes first, then opens in one direction. level is a quality from 1 to 100. A null inner
  // stream leaves the stream closed.
  void Open(YStream* inner, bool compress, int32_t level);
  // Refuses ("BZIP2 stream has not been terminated.") a compressing stream that was not finished.
  virtual void Close();
  // Writes the last compressed bytes and ends the compressor (compressing streams, once).
  virtual void Finish();

  // bzip2's block size (in 100 000 bytes) for a quality from 1 to 100: 1 for 1..20, 9 for 100.
  static int32_t BlockSizeFor(int32_t quality) noexcept;

  bool IsCompressing() const noexcept { return compressing_; }

  YStream* ReturnSubstream() override { return inner_; }
  void Write(const void* data, int64_t count) override;
  int64_t Read(void* destination, int64_t count) override;
  int64_t Position() override { return total_; }
  void Flush() override;
  bool IsEnd() override { return endReached_; }

 private:
  struct State;
  void EndState() noexcept;

  bool compressing_ = false;
  YStream* inner_ = nullptr;
  State* state_ = nullptr;
  uint8_t input_[kInputSize];
  uint8_t output_[kOutputSize];
  int64_t total_ = 0;
  bool endReached_ = false;
};
