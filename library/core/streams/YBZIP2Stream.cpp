#include "core/streams/YBZIP2Stream.h"

#define BZ_NO_STDIO
#include <bzlib.h>

#include <algorithm>

#include "core/streams/YCompressedStreamDetail.h"
#include "core/system/YException.h"

// bzip2 counts in unsigned 32-bit; larger requests are fed in pieces of this size.
static constexpr int64_t kBZIP2Piece = int64_t{1} << 30;

struct YBZIP2Stream::State {
  bz_stream bz{};
};

using ycompressed_stream_detail::ThrowInvalidContent;

namespace {

[[noreturn]] void ThrowNotCompressed(int32_t code) { throw YException(YString("Data could not be compressed."), code); }

}  // namespace

YBZIP2Stream::~YBZIP2Stream() {
  try {
    Close();
  } catch (...) {
    // An unfinished compressor cannot be closed; it is dropped without its last bytes.
  }
  EndState();
}

int32_t YBZIP2Stream::BlockSizeFor(int32_t quality) noexcept { return std::clamp((quality - 1) / 10, 1, 9); }

void YBZIP2Stream::EndState() noexcept {
  if (state_ == nullptr) return;
  if (compressing_) {
    BZ2_bzCompressEnd(&state_->bz);
  } else {
    BZ2_bzDecompressEnd(&state_->bz);
  }
  delete state_;
  state_ = nullptr;
}

void YBZIP2Stream::Open(YStream* inner, bool compress, int32_t level) {
  Close();
  compressing_ = compress;
  inner_ = inner;
  total_ = 0;
  endReached_ = false;
  if (inner == nullptr) return;
  state_ = new State();
  const int result = compress ? BZ2_bzCompressInit(&state_->bz, BlockSizeFor(level), 0, 30)
                              : BZ2_bzDecompressInit(&state_->bz, 0, 0);
  if (result != BZ_OK) {
    delete state_;
    state_ = nullptr;
    inner_ = nullptr;
    throw YException(compress ? YString("Could not initialize deflating.") : YString("Could not initialize inflating."),
                     kErrorOpenFailed);
  }
}

void YBZIP2Stream::Write(const void* data, int64_t count) {
  if (count <= 0) return;
  // A stream that is not compressing has no compressor to feed.
  if (!compressing_ || state_ == nullptr) YStream::Write(data, count);
  bz_stream& bz = state_->bz;
  const char* bytes = static_cast<const char*>(data);
  int64_t left = count;
  while (left > 0) {
    const int64_t piece = std::min(left, kBZIP2Piece);
    bz.next_in = const_cast<char*>(bytes);
    bz.avail_in = static_cast<unsigned int>(piece);
    do {
      bz.next_out = reinterpret_cast<char*>(output_);
      bz.avail_out = kOutputSize;
      if (BZ2_bzCompress(&bz, BZ_RUN) < 0) ThrowNotCompressed(kErrorInvalidData);
      const int32_t produced = kOutputSize - static_cast<int32_t>(bz.avail_out);
      if (produced > 0) inner_->Write(output_, produced);
    } while (bz.avail_in > 0);
    bytes += piece;
    left -= piece;
  }
  total_ += count;
}

void YBZIP2Stream::Finish() {
  if (!compressing_ || state_ == nullptr) return;
  bz_stream& bz = state_->bz;
  bz.next_in = nullptr;
  bz.avail_in = 0;
  for (;;) {
    bz.next_out = reinterpret_cast<char*>(output_);
    bz.avail_out = kOutputSize;
    const int result = BZ2_bzCompress(&bz, BZ_FINISH);
    if (result < 0) ThrowNotCompressed(kErrorGeneral);
    const int32_t produced = kOutputSize - static_cast<int32_t>(bz.avail_out);
    if (produced > 0) inner_->Write(output_, produced);
    if (result == BZ_STREAM_END) break;
  }
  EndState();
}

int64_t YBZIP2Stream::Read(void* destination, int64_t count) {
  if (count <= 0 || endReached_) return 0;
  // A stream that is not decompressing has nothing to decompress from.
  if (compressing_ || state_ == nullptr) return YStream::Read(destination, count);
  bz_stream& bz = state_->bz;
  int64_t left = count;  // bytes of the destination not yet handed to bzip2
  bz.next_out = static_cast<char*>(destination);
  bz.avail_out = 0;
  bool sourceDry = false;
  for (;;) {
    if (bz.avail_out == 0) {
      const int64_t piece = std::min(left, kBZIP2Piece);
      bz.avail_out = static_cast<unsigned int>(piece);
      left -= piece;
    }
    if (bz.avail_in == 0 && !sourceDry) {
      const int64_t n = inner_->Read(input_, kInputSize);
      if (n <= 0) {
        // libbz2 may still hold decoded bytes of the input it has had: ask for them before
        // reporting that the source ended before the compressed data did.
        sourceDry = true;
      } else {
        bz.next_in = reinterpret_cast<char*>(input_);
        bz.avail_in = static_cast<unsigned int>(n);
      }
    }
    const unsigned int roomBefore = bz.avail_out;
    const int result = BZ2_bzDecompress(&bz);
    if (result == BZ_STREAM_END) {
      const int64_t produced = count - left - bz.avail_out;
      total_ += produced;
      endReached_ = true;
      return produced;
    }
    if (result < 0) ThrowInvalidContent(kErrorInvalidData);
    if (bz.avail_out == 0 && left == 0) {
      total_ += count;
      return count;
    }
    // Nothing more to come: the cut is reported by the read that needs bytes beyond it (a short
    // read would mean the end of the data), so smaller reads get every byte before it.
    if (sourceDry && bz.avail_out == roomBefore) ThrowInvalidContent(kErrorGeneral);
  }
}

void YBZIP2Stream::Flush() {
  if (inner_ != nullptr) inner_->Flush();
}

void YBZIP2Stream::Close() {
  if (inner_ == nullptr) return;
  if (compressing_) {
    if (state_ != nullptr) throw YException(YString("BZIP2 stream has not been terminated."), kErrorInvalidData);
  } else {
    EndState();
  }
  inner_ = nullptr;
}
