// YZLIBStream: a stream that deflates what is written into it into an inner stream, or inflates what
// is read out of it from an inner stream (zlib format: header and Adler-32 check).
//
// Compression: Open(inner, true, level) -> Write ... -> Finish -> Close (or destruction).
// Decompression: Open(inner, false, level) -> Read until it returns less than asked -> Close.
// The inner stream is borrowed. Finishing is never implicit: closing an unfinished compressing
// stream is refused; destroying one drops the unfinished compressor quietly.
#pragma once

#include <cstdint>

#include "core/containers/YBuffer.h"
#include "core/streams/YScramble.h"
#include "core/streams/YStream.h"

class YZLIBStream : public YStream {
 public:
  // Compressed bytes go to the inner stream in pieces of up to kBufferSize.
  static constexpr int32_t kBufferSize = 4096;
  // Decompressing, compressed bytes are read from the inner stream in pieces of up to kInputSize,
  // and reads smaller than kStagingSize are served from a staging block that inflate fills in one
  // go (allocated on the first such read). Every inflate call costs a fixed amount on top of its
  // output (zlib brings its window up to date, takes matches that reach back before the output
  // area from that window, and decodes the last bytes of the area slowly), so inflating straight
  // into 4 KiB reads, the size the readers use, ran about a fifth slower than one direct call, and
  // 32 KiB areas still a sixth; with 256 KiB areas 4 KiB reads stay within a tenth of it. Larger
  // reads go straight to the destination.
  static constexpr int32_t kInputSize = 32768;
  static constexpr int32_t kStagingSize = 262144;

  YZLIBStream() noexcept = default;
  ~YZLIBStream() override;

  // Closes first, then opens in one direction. level is a quality from 1 to 100. A null inner
  // stream leaves the stream closed.
  void Open(YStream* inner, bool compress, int32_t level);
  // Writes the last compressed bytes and ends the compressor (compressing streams, once).
  virtual void Finish();
  // Refuses ("ZLIB stream has not been terminated.") a compressing stream that was not finished.
  void Close();

  // zlib's level for a quality from 1 to 100: 1..10 give 0 (stored), 100 gives 9.
  static int32_t LevelFor(int32_t quality) noexcept;
  // The zlib stream of size bytes at the quality's level, byte for byte what Open, one Write and
  // Finish make of them. Up to kSmallDeflate bytes at level 9 it needs a fraction of the
  // compressor's usual 256 KiB: a small state is saved again and again, and on a heap that gives
  // freed blocks back to the system the big compressor costs fresh pages every time.
  static YBuffer Deflate(const void* data, int64_t size, int32_t quality);
  static constexpr int64_t kSmallDeflate = 1024;
  // True when the two bytes open a zlib stream that this stream can inflate: deflate with a window
  // of at most 32 KiB, a valid check, no preset dictionary. Loaders pick the form by it.
  static bool IsHeader(uint8_t first, uint8_t second) noexcept;

  // The compressed bytes pass through the keyed scrambler; set right after Open.
  void SetScramble(bool scramble) noexcept { scramble_ = scramble; }
  bool GetScramble() const noexcept { return scramble_; }
  bool IsCompressing() const noexcept { return compressing_; }

  YStream* ReturnSubstream() override { return inner_; }
  void Write(const void* data, int64_t count) override;
  int64_t Read(void* destination, int64_t count) override;
  int64_t Position() override { return total_; }
  void Flush() override;
  bool IsEnd() override { return endReached_; }

 private:
  struct State;
  void WriteOut(int32_t count);
  // Inflates into destination until it is full or the data ends; returns the bytes produced. A
  // failure throws; filling ahead of the reader (untilFull clear), a failure after some bytes is
  // kept for the read that needs more, so that the bytes before a corrupt spot can still be read.
  int64_t Inflate(uint8_t* destination, int64_t capacity, bool untilFull);
  void FreeState() noexcept;

  bool compressing_ = false;
  YStream* inner_ = nullptr;
  State* state_ = nullptr;  // the zlib record and, decompressing, the input and staging blocks
  int64_t total_ = 0;
  bool endReached_ = false;
  YScrambleKey key_;
  uint8_t output_[kBufferSize];
  bool scramble_ = false;
};
