// Decompressing through YBZIP2Stream against libbz2's BZ2_bzBuffToBuffDecompress on the whole input:
// the same bytes when libbz2 succeeds, and a YException from our reader exactly when libbz2 reports
// an error (bad magic, corrupt data, a CRC mismatch, or data that ends before the stream does).
// Bytes after the end of the first bzip2 stream are ignored by both. The reads come in sizes the
// input chooses, from single bytes to one read for everything.
//
// Input: one byte choosing the read sizes, then the compressed bytes.
#define BZ_NO_STDIO
#include <bzlib.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/streams/YBZIP2Stream.h"
#include "core/streams/YMemoryStream.h"
#include "core/system/YException.h"
#include "YFuzzSupport.h"

namespace {

using yfuzz::Check;

// Output is compared up to this many bytes plus one (one 900 kB block can come from a few dozen
// bytes); past it neither side is asked for more, so neither can meet an error that lies further on.
constexpr int64_t kCap = int64_t{1} << 20;

using yfuzz::Outcome;
using Result = yfuzz::Decoded;

// The bytes live in one block per side, made once and never cleared: filling a megabyte twice per
// input would cost more than the decompression it checks.
uint8_t* Block(int side) {
  static uint8_t* const blocks[2] = {new uint8_t[kCap + 1], new uint8_t[kCap + 1]};
  return blocks[side];
}

Result Reference(const uint8_t* data, size_t size) {
  Result r{Outcome::kError, Block(0), 0};
  unsigned int length = static_cast<unsigned int>(kCap + 1);
  const int code = BZ2_bzBuffToBuffDecompress(reinterpret_cast<char*>(r.bytes), &length,
                                              const_cast<char*>(reinterpret_cast<const char*>(data)),
                                              static_cast<unsigned int>(size), 0, 0);
  if (code == BZ_OK) {
    r.outcome = Outcome::kEnded;
    r.size = length;
  } else if (code == BZ_OUTBUFF_FULL) {
    r.outcome = Outcome::kFull;  // every byte of the output block was written
    r.size = static_cast<size_t>(kCap + 1);
  } else {
    // The length is not reported with an error, so nothing is compared then.
  }
  return r;
}

// The size of read number i for a pattern.
int64_t ReadSize(uint8_t pattern, int64_t i) {
  static constexpr int64_t kMixed[] = {1, 7, 4096, 65535, 3, 16384, 100000, 16385};
  switch (pattern & 7) {
    case 0: return 4096;
    case 1: return 1 + (i * 7919 + pattern) % 5000;
    case 2: return kMixed[i % 8];
    case 3: return YBZIP2Stream::kOutputSize;
    case 4: return i < 4096 ? 1 : 4096;  // byte by byte for a while, then on in pages
    case 5: return i % 2 == 0 ? 333333 : 17;
    case 6: return 900000;
    default: return kCap + 1;
  }
}

Result Ours(const uint8_t* data, size_t size, uint8_t pattern) {
  return yfuzz::DecompressThrough<YBZIP2Stream>(data, size, kCap, Block(1),
                                          [pattern](int64_t i) { return ReadSize(pattern, i); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  yfuzz::Input input(data, size);
  const uint8_t pattern = input.Byte();
  yfuzz::ExactCopy packed(input.Rest(), input.RestSize());

  const Result expected = Reference(packed.Data(), packed.Size());
  const Result got = Ours(packed.Data(), packed.Size(), pattern);

  if (expected.outcome == Outcome::kError) {
    // libbz2 may find an error in the same call that fills the output (a block's CRC is checked as
    // soon as its last byte is out). Our reader, asked for exactly the compared length, may stop
    // there without looking further, so a full read is accepted; a clean end is not.
    Check(got.outcome == Outcome::kError || (got.outcome == Outcome::kFull && got.size == static_cast<size_t>(kCap + 1)));
    return 0;
  }
  Check(got.outcome != Outcome::kError);
  Check(got.Same(expected));
  // A stream that ends exactly at the compared length is a full read for us.
  Check(got.outcome == expected.outcome ||
        (expected.size == static_cast<size_t>(kCap + 1) && got.outcome == Outcome::kFull));

  // What decompressed small compresses back through our writer to a stream libbz2 reads the same.
  if (expected.outcome == Outcome::kEnded && expected.size <= 65536) {
    YMemoryStream repacked;
    YBZIP2Stream writer;
    writer.Open(&repacked, true, 1 + (pattern >> 3) * 3);
    writer.Write(expected.bytes, static_cast<int64_t>(expected.size));
    writer.Finish();
    writer.Close();
    std::vector<uint8_t> back(expected.size + 1);
    unsigned int length = static_cast<unsigned int>(back.size());
    Check(BZ2_bzBuffToBuffDecompress(reinterpret_cast<char*>(back.data()), &length,
                                     reinterpret_cast<char*>(repacked.GetData()),
                                     static_cast<unsigned int>(repacked.Size()), 0, 0) == BZ_OK);
    back.resize(length);
    Check(back.size() == expected.size && std::memcmp(back.data(), expected.bytes, expected.size) == 0);
  }
  return 0;
}
