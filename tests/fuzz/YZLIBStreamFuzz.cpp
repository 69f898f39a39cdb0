// Inflating through YZLIBStream against zlib's own inflate on the whole input at once: the same bytes
// when zlib succeeds, and a YException from our reader exactly when zlib reports an error (corrupt
// data, a preset dictionary, or data that ends before the stream does), with the bytes before it
// being zlib's. Bytes after the end of the zlib stream are ignored by both. The reads come in sizes
// the input chooses, small ones (served from the staging block) and large ones (inflated straight
// into the destination), so both paths and the hand-over between them are covered.
//
// Input: one byte choosing the read sizes, then the compressed bytes.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/streams/YMemoryStream.h"
#include "core/streams/YZLIBStream.h"
#include "core/system/YException.h"
#include "YFuzzSupport.h"

namespace {

using yfuzz::Check;

// Our reader is asked for up to this many bytes plus one (a tiny input can inflate a thousandfold);
// zlib inflates further, to tell what lies just past that point (a failing read of ours may have
// asked for that much).
constexpr int64_t kCap = int64_t{1} << 20;
constexpr int64_t kReferenceSize = 2 * (kCap + 1);

using yfuzz::Outcome;
using Result = yfuzz::Decoded;

// The bytes live in one block per side, made once and never cleared: filling a megabyte twice per
// input would cost more than the decompression it checks.
uint8_t* Block(int side) {
  static uint8_t* const blocks[2] = {new uint8_t[kReferenceSize], new uint8_t[kCap + 1]};
  return blocks[side];
}

Result Reference(const uint8_t* data, size_t size) {
  Result r{Outcome::kError, Block(0), 0};
  z_stream z{};
  if (inflateInit(&z) != Z_OK) yfuzz::Fail();
  z.next_in = const_cast<Bytef*>(data);
  z.avail_in = static_cast<uInt>(size);
  z.next_out = r.bytes;
  z.avail_out = static_cast<uInt>(kReferenceSize);
  for (;;) {
    const int code = inflate(&z, Z_NO_FLUSH);
    if (code == Z_STREAM_END) {
      r.outcome = Outcome::kEnded;
      break;
    }
    if (code != Z_OK && code != Z_BUF_ERROR) break;  // data, dictionary, memory errors
    if (z.avail_out == 0) {
      r.outcome = Outcome::kFull;
      break;
    }
    if (z.avail_in == 0 || code == Z_BUF_ERROR) break;  // the data ended before the stream did
  }
  r.size = static_cast<size_t>(kReferenceSize) - z.avail_out;
  inflateEnd(&z);
  return r;
}

// The size of read number i for a pattern; patterns 0 to 3 stay below the staging size, 4 and 5
// alternate with reads at or above it, 6 and 7 read in large pieces only.
int64_t ReadSize(uint8_t pattern, int64_t i) {
  static constexpr int64_t kSmall[] = {1, 7, 4096, 65535, 3, 4095, 100000, 262143};
  switch (pattern & 7) {
    case 0: return 4096;
    case 1: return 1 + (i * 7919 + pattern) % 5000;
    case 2: return kSmall[i % 8];
    case 3: return 262143;
    case 4: return i % 2 == 0 ? 1000 : YZLIBStream::kStagingSize;
    case 5: return i % 2 == 0 ? YZLIBStream::kStagingSize + 1 : 17;
    case 6: return YZLIBStream::kStagingSize;
    default: return kCap + 1;
  }
}

Result Ours(const uint8_t* data, size_t size, uint8_t pattern) {
  return yfuzz::DecompressThrough<YZLIBStream>(data, size, kCap, Block(1),
                                          [pattern](int64_t i) { return ReadSize(pattern, i); });
}

// Reads the first `count` bytes in 4096-byte reads (served from the staging block, which keeps a
// failure for the read that needs more) and returns how many arrived before a throw.
int64_t ReadPrefix(const uint8_t* data, size_t size, int64_t count, uint8_t* out) {
  YMemoryStream packed;
  packed.AttachMemory(const_cast<uint8_t*>(data), static_cast<int64_t>(size));
  YZLIBStream zlib;
  zlib.Open(&packed, false, 100);
  int64_t total = 0;
  try {
    while (total < count) {
      const int64_t asked = count - total < 4096 ? count - total : 4096;
      const int64_t got = zlib.Read(out + total, asked);
      total += got;
      if (got < asked) break;
    }
  } catch (const YException&) {
  }
  return total;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  yfuzz::Input input(data, size);
  const uint8_t pattern = input.Byte();
  yfuzz::ExactCopy packed(input.Rest(), input.RestSize());

  const Result expected = Reference(packed.Data(), packed.Size());
  const Result got = Ours(packed.Data(), packed.Size(), pattern);

  const size_t cap = static_cast<size_t>(kCap + 1);
  switch (got.outcome) {
    case Outcome::kEnded:
      Check(expected.outcome == Outcome::kEnded && got.Same(expected));
      break;
    case Outcome::kFull:
      // zlib gives at least as much without an error (it may find the end or an error just after).
      Check(expected.size >= cap && std::memcmp(got.bytes, expected.bytes, cap) == 0);
      break;
    case Outcome::kError:
      // zlib finds an error too, and what we delivered before ours is what zlib produced.
      Check(expected.outcome == Outcome::kError);
      Check(got.size <= expected.size && std::memcmp(got.bytes, expected.bytes, got.size) == 0);
      // The read that meets the error throws, and the bytes it had already copied are not
      // counted; reads that stop short of the error get every byte zlib produced before it.
      {
        const size_t wanted = expected.size < cap ? expected.size : cap;
        const int64_t before = ReadPrefix(packed.Data(), packed.Size(), static_cast<int64_t>(wanted), got.bytes);
        Check(static_cast<size_t>(before) == wanted);
        Check(std::memcmp(got.bytes, expected.bytes, static_cast<size_t>(before)) == 0);
      }
      break;
  }

  // What inflated small deflates back through our writer to a stream zlib reads to the same bytes.
  if (got.outcome == Outcome::kEnded && expected.size <= 65536) {
    YMemoryStream repacked;
    YZLIBStream writer;
    writer.Open(&repacked, true, 1 + (pattern >> 3) * 3);
    writer.Write(expected.bytes, static_cast<int64_t>(expected.size));
    writer.Finish();
    writer.Close();
    std::vector<uint8_t> back(expected.size + 1);
    uLongf length = static_cast<uLongf>(back.size());
    Check(uncompress(back.data(), &length, repacked.GetData(), static_cast<uLong>(repacked.Size())) == Z_OK);
    back.resize(length);
    Check(back.size() == expected.size && std::memcmp(back.data(), expected.bytes, expected.size) == 0);
  }
  return 0;
}
