#include "core/streams/YZLIBStream.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "core/streams/YCompressedStreamDetail.h"
#include "core/streams/YMemoryStream.h"
#include "core/system/YException.h"

// zlib counts in unsigned 32-bit; larger requests are fed in pieces of this size.
static constexpr int64_t kZLIBPiece = int64_t{1} << 30;

struct YZLIBStream::State {
  z_stream z{};
  // Decompressing only: compressed bytes read from the inner stream (kInputSize), and inflated bytes
  // not yet handed to the reader (kStagingSize, from the first small read on): stagedAt ... stagedEnd.
  std::unique_ptr<uint8_t[]> input;
  std::unique_ptr<uint8_t[]> staged;
  int32_t stagedAt = 0;
  int32_t stagedEnd = 0;
  bool dataEnded = false;     // inflate reached the end of the compressed data
  int32_t pendingError = -1;  // code of a corrupt spot found while filling the staging block
};

using ycompressed_stream_detail::ThrowInvalidContent;

YZLIBStream::~YZLIBStream() {
  try {
    Close();
  } catch (...) {
    // An unfinished compressor cannot be closed; it is dropped without its last bytes.
  }
  if (state_ != nullptr) {
    if (compressing_) {
      deflateEnd(&state_->z);
    } else {
      inflateEnd(&state_->z);
    }
    FreeState();
  }
}

int32_t YZLIBStream::LevelFor(int32_t quality) noexcept { return std::clamp((quality - 1) / 10, 0, 9); }

YBuffer YZLIBStream::Deflate(const void* data, int64_t size, int32_t quality) {
  const int level = LevelFor(quality);
  if (level != 9 || size < 0 || size > kSmallDeflate) {
    YMemoryStream packed;
    YZLIBStream zlib;
    zlib.Open(&packed, true, quality);
    zlib.Write(data, size);
    zlib.Finish();
    zlib.Close();
    return packed.Detach();
  }
  // Why the output cannot differ from the usual memory level 8: the level's chains are followed
  // for at least 1024 entries, more than the input has positions, so a smaller hash (more strings
  // sharing a chain, every real match still on it and still met in the same order) finds the same
  // matches; and the symbol buffer, a block's end when full, holds more symbols than the input
  // has bytes. The hash keeps its 8 bits at least, which the match search relies on.
  int memoryLevel = 1;
  while ((int64_t{1} << (memoryLevel + 6)) - 2 < size) ++memoryLevel;
  z_stream z{};
  if (deflateInit2(&z, level, Z_DEFLATED, MAX_WBITS, memoryLevel, Z_DEFAULT_STRATEGY) != Z_OK) {
    throw YException(YString("Could not initialize deflating."), kErrorOpenFailed);
  }
  struct End {
    z_stream& z;
    ~End() { deflateEnd(&z); }
  } end{z};
  YBuffer packed;
  packed.Resize(static_cast<int64_t>(deflateBound(&z, static_cast<uLong>(size))));
  z.next_in = const_cast<Bytef*>(static_cast<const Bytef*>(data));
  z.avail_in = static_cast<uInt>(size);
  z.next_out = packed.Data();
  z.avail_out = static_cast<uInt>(packed.Size());
  if (deflate(&z, Z_FINISH) != Z_STREAM_END) throw YException(YString("Deflating failed."), kErrorGeneral);
  packed.Resize(static_cast<int64_t>(z.total_out));
  return packed;
}

bool YZLIBStream::IsHeader(uint8_t first, uint8_t second) noexcept {
  const bool deflate = (first & 0x0F) == 8 && (first >> 4) <= 7;
  const bool checked = ((first << 8) | second) % 31 == 0;
  const bool dictionary = (second & 0x20) != 0;
  return deflate && checked && !dictionary;
}

void YZLIBStream::FreeState() noexcept {
  delete state_;
  state_ = nullptr;
}

void YZLIBStream::Open(YStream* inner, bool compress, int32_t level) {
  Close();
  compressing_ = compress;
  inner_ = inner;
  total_ = 0;
  endReached_ = false;
  key_ = YScrambleKey{};
  if (inner == nullptr) return;
  state_ = new State;
  if (compress) {
    if (deflateInit(&state_->z, LevelFor(level)) != Z_OK) {
      FreeState();
      inner_ = nullptr;
      throw YException(YString("Could not initialize deflating."), kErrorOpenFailed);
    }
  } else {
    state_->input.reset(new uint8_t[kInputSize]);
    if (inflateInit(&state_->z) != Z_OK) {
      FreeState();
      inner_ = nullptr;
      throw YException(YString("Could not initialize inflating."), kErrorOpenFailed);
    }
  }
}

void YZLIBStream::WriteOut(int32_t count) {
  if (count <= 0) return;
  if (scramble_) ScrambleBytes(output_, count, &key_);
  inner_->Write(output_, count);
}

void YZLIBStream::Write(const void* data, int64_t count) {
  if (count <= 0) return;
  // A stream that is not compressing has no deflater to feed.
  if (!compressing_ || state_ == nullptr) YStream::Write(data, count);
  z_stream& z = state_->z;
  const auto* bytes = static_cast<const uint8_t*>(data);
  int64_t left = count;
  while (left > 0) {
    const int64_t piece = std::min(left, kZLIBPiece);
    z.next_in = const_cast<Bytef*>(bytes);
    z.avail_in = static_cast<uInt>(piece);
    do {
      z.next_out = output_;
      z.avail_out = kBufferSize;
      deflate(&z, Z_NO_FLUSH);
      WriteOut(kBufferSize - static_cast<int32_t>(z.avail_out));
    } while (z.avail_out == 0);
    bytes += piece;
    left -= piece;
  }
  total_ += count;
}

void YZLIBStream::Finish() {
  if (!compressing_ || state_ == nullptr) return;
  z_stream& z = state_->z;
  z.next_in = nullptr;
  z.avail_in = 0;
  int result;
  do {
    z.next_out = output_;
    z.avail_out = kBufferSize;
    result = deflate(&z, Z_FINISH);
    WriteOut(kBufferSize - static_cast<int32_t>(z.avail_out));
  } while (result == Z_OK && z.avail_out == 0);
  deflateEnd(&z);
  FreeState();
}

int64_t YZLIBStream::Inflate(uint8_t* destination, int64_t capacity, bool untilFull) {
  State& s = *state_;
  z_stream& z = s.z;
  int64_t left = capacity;  // bytes of the destination not yet handed to zlib
  z.next_out = destination;
  z.avail_out = 0;
  // Throws, or when bytes were produced ahead of the reader keeps the failure for later.
  const auto fail = [&](int32_t code) {
    const int64_t produced = capacity - left - z.avail_out;
    if (untilFull || produced == 0) ThrowInvalidContent(code);
    s.pendingError = code;
    return produced;
  };
  bool sourceDry = false;
  for (;;) {
    if (z.avail_out == 0) {
      const int64_t piece = std::min(left, kZLIBPiece);
      z.avail_out = static_cast<uInt>(piece);
      left -= piece;
    }
    if (z.avail_in == 0 && !sourceDry) {
      const int64_t n = inner_->Read(s.input.get(), kInputSize);
      if (n <= 0) {
        // zlib may still hold decoded bytes of the input it has had: ask for them before
        // reporting that the source ended before the compressed data did.
        sourceDry = true;
      } else {
        if (scramble_) ScrambleBytes(s.input.get(), static_cast<int32_t>(n), &key_);
        z.next_in = s.input.get();
        z.avail_in = static_cast<uInt>(n);
      }
    }
    const uInt roomBefore = z.avail_out;
    const int result = inflate(&z, Z_SYNC_FLUSH);
    if (result == Z_STREAM_END) {
      s.dataEnded = true;
      return capacity - left - z.avail_out;
    }
    if (result == Z_NEED_DICT || result == Z_DATA_ERROR || result == Z_MEM_ERROR || result == Z_STREAM_ERROR) {
      return fail(kErrorInvalidData);
    }
    if (z.avail_out == 0 && left == 0) return capacity;
    if (sourceDry && z.avail_out == roomBefore) return fail(kErrorGeneral);
  }
}

int64_t YZLIBStream::Read(void* destination, int64_t count) {
  if (count <= 0 || endReached_) return 0;
  // A stream that is not decompressing has nothing to inflate from.
  if (compressing_ || state_ == nullptr) return YStream::Read(destination, count);
  State& s = *state_;
  auto* out = static_cast<uint8_t*>(destination);
  int64_t delivered = 0;
  for (;;) {
    const int64_t waiting = s.stagedEnd - s.stagedAt;
    if (waiting > 0) {
      const int64_t take = std::min(waiting, count - delivered);
      std::memcpy(out + delivered, s.staged.get() + s.stagedAt, static_cast<size_t>(take));
      s.stagedAt += static_cast<int32_t>(take);
      delivered += take;
    }
    // Only the last piece of the data is short.
    if (delivered == count || s.dataEnded) break;
    if (s.pendingError >= 0) ThrowInvalidContent(s.pendingError);
    const int64_t remaining = count - delivered;
    if (remaining >= kStagingSize) {
      delivered += Inflate(out + delivered, remaining, true);
    } else {
      if (s.staged == nullptr) s.staged.reset(new uint8_t[kStagingSize]);
      s.stagedAt = 0;
      s.stagedEnd = 0;
      s.stagedEnd = static_cast<int32_t>(Inflate(s.staged.get(), kStagingSize, false));
    }
  }
  total_ += delivered;
  // The end is reached once the reader has had every byte.
  if (s.dataEnded && s.stagedAt == s.stagedEnd) endReached_ = true;
  return delivered;
}

void YZLIBStream::Flush() {
  if (inner_ != nullptr) inner_->Flush();
}

void YZLIBStream::Close() {
  if (inner_ == nullptr) return;
  if (compressing_) {
    if (state_ != nullptr) throw YException(YString("ZLIB stream has not been terminated."), kErrorInvalidData);
  } else if (state_ != nullptr) {
    inflateEnd(&state_->z);
    FreeState();
  }
  inner_ = nullptr;
}
