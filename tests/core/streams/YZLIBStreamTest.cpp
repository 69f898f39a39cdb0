#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/YCoreTestSupport.h"
#include "core/containers/YBuffer.h"
#include "core/system/YException.h"
#include "core/streams/YMemoryStream.h"
#include "core/streams/YScramble.h"
#include "core/streams/YZLIBStream.h"

namespace {

using namespace core_test;

// Text-like data that compresses, with some noise.
Bytes SampleData(size_t n, uint32_t seed = 7) {
  return WordSample(n, seed, {"gain ", "ratio ", "threshold ", "attack ", "release ", "knee "}, 4);
}

// Compresses through the stream, writing in pieces of the given size.
Bytes Compress(const Bytes& data, int32_t level, size_t piece = SIZE_MAX, bool scramble = false) {
  return CompressThrough<YZLIBStream>(data, level, piece, [scramble](YZLIBStream& z) { z.SetScramble(scramble); });
}

Bytes Decompress(const Bytes& compressed, bool scramble = false, int64_t piece = 4096) {
  return DecompressThrough<YZLIBStream>(compressed, piece, [scramble](YZLIBStream& z) { z.SetScramble(scramble); });
}

}  // namespace

TEST(YZLIBStreamTest, CompressingNothingWritesACompleteEmptyStream) {
  const Bytes empty = Compress({}, 100);
  EXPECT_EQ(empty, DirectDeflate({}, 9));
  EXPECT_EQ(empty.size(), 8u);  // header and Adler-32
  EXPECT_TRUE(Decompress(empty).empty());
}

TEST(YZLIBStreamTest, OutputMatchesZlibAtTheMappedLevel) {
  const Bytes data = SampleData(50000);
  struct Case {
    int32_t quality;
    int zlibLevel;
  };
  const Case cases[] = {{1, 0}, {10, 0}, {11, 1}, {50, 4}, {91, 9}, {100, 9}, {0, 0}, {1000, 9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.quality);
    EXPECT_EQ(YZLIBStream::LevelFor(c.quality), c.zlibLevel);
    const Bytes compressed = Compress(data, c.quality, 3000);
    if (c.zlibLevel > 0) {
      EXPECT_EQ(compressed, DirectDeflate(data, c.zlibLevel));
    } else {
      // Stored blocks (their sizes follow the buffers, so only the form is compared): header
      // 78 01, first block of type 0, and more bytes than the input.
      ASSERT_GT(compressed.size(), data.size());
      EXPECT_EQ(compressed[0], 0x78);
      EXPECT_EQ(compressed[1], 0x01);
      EXPECT_EQ(compressed[2] & 6, 0);
    }
    EXPECT_EQ(Decompress(compressed), data);
  }
  EXPECT_LT(Compress(data, 100).size(), data.size() / 2);
}

// The one-call form gives the stream's bytes at every size: small inputs at level 9 (its own smaller
// compressor) of any make, from runs of one byte to noise, and the sizes and levels around them.
TEST(YZLIBStreamTest, OneCallDeflateIsTheStreamsOutput) {
  uint32_t noise = 12345;
  const auto make = [&](size_t n, int kind) {
    Bytes data;
    if (kind == 0) return SampleData(n, static_cast<uint32_t>(n) + 1);
    for (size_t i = 0; i < n; ++i) {
      noise = noise * 1664525u + 1013904223u;
      data.push_back(kind == 1 ? static_cast<uint8_t>(noise >> 24)            // noise
                     : kind == 2 ? static_cast<uint8_t>('a' + (noise >> 30))  // four letters
                                 : static_cast<uint8_t>(i % 7 == 0 ? 'x' : 'y'));
    }
    return data;
  };
  const auto check = [&](const Bytes& data, int32_t quality) {
    const YBuffer whole = YZLIBStream::Deflate(data.data(), static_cast<int64_t>(data.size()), quality);
    EXPECT_EQ(Bytes(whole.Data(), whole.Data() + whole.Size()), Compress(data, quality, 100)) << data.size();
  };
  for (size_t n = 0; n <= static_cast<size_t>(YZLIBStream::kSmallDeflate) + 2; n += (n < 300 ? 1 : 7)) {
    for (int kind = 0; kind < 4; ++kind) check(make(n, kind), 100);
  }
  check(make(static_cast<size_t>(YZLIBStream::kSmallDeflate), 0), 100);
  for (int32_t quality : {1, 50}) check(make(500, 0), quality);
  check(make(60000, 0), 100);
}

TEST(YZLIBStreamTest, ReadsComeBackInFullPiecesUntilTheLast) {
  const Bytes data = SampleData(10000);
  CheckReadsInFullPieces<YZLIBStream>(Compress(data, 100), data);
}

TEST(YZLIBStreamTest, RoundTripsAnySizeAndReadPiece) {
  for (size_t size : {size_t{1}, size_t{4095}, size_t{4096}, size_t{4097}, size_t{100000}}) {
    const Bytes data = SampleData(size, static_cast<uint32_t>(size));
    const Bytes compressed = Compress(data, 100, 777);
    for (int64_t piece : {int64_t{1}, int64_t{1000}, int64_t{4096}, int64_t{1} << 20}) {
      EXPECT_EQ(Decompress(compressed, false, piece), data) << size << " " << piece;
    }
  }
  // A source that trickles one byte per read still gives the whole data.
  const Bytes data = SampleData(5000);
  TrickleStream trickle(Compress(data, 100));
  YZLIBStream z;
  z.Open(&trickle, false, 100);
  Bytes out(6000);
  EXPECT_EQ(z.Read(out.data(), 6000), 5000);
  out.resize(5000);
  EXPECT_EQ(out, data);
}

TEST(YZLIBStreamTest, BadSourcesGiveTheInvalidContentError) {
  Bytes truncated = Compress(SampleData(10000), 100);
  truncated.resize(truncated.size() / 2);
  Bytes noCheck = Compress(SampleData(100), 100);
  noCheck.resize(noCheck.size() - 2);  // the Adler-32 check is cut short
  Bytes badCheck = Compress(SampleData(100), 100);
  badCheck.back() ^= 1;
  const std::string garbage = "this is not zlib data";
  struct Case {
    const char* name;
    Bytes bytes;
    int32_t code;
  };
  const Case cases[] = {
      {"truncated", truncated, 0},
      {"check cut short", noCheck, 0},
      {"empty source", {}, 0},
      {"one byte", {0x78}, 0},
      {"garbage", Bytes(garbage.begin(), garbage.end()), 256},
      {"two garbage bytes", {0x12, 0x34}, 256},
      {"wrong check value", badCheck, 256},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectInvalidContent<YZLIBStream>(c.bytes, c.code);
  }
}

TEST(YZLIBStreamTest, SmallReadsGetEveryByteBeforeAFault) {
  // Small reads are served from a block inflated ahead of them: a corrupt spot, or the end of a
  // truncated source, found while filling it must fail only the read that needs bytes beyond it.
  const Bytes data = SampleData(100000);
  Bytes corrupt = Compress(data, 100);
  ASSERT_GT(corrupt.size(), 3100u);
  Bytes truncated(corrupt.begin(), corrupt.begin() + 3100);
  std::fill(corrupt.begin() + 3000, corrupt.begin() + 3100, uint8_t{0xFF});
  struct Case {
    const Bytes* bytes;
    int32_t code;
  };
  for (const Case& c : {Case{&corrupt, 256}, Case{&truncated, 0}}) {
    for (int64_t piece : {int64_t{1}, int64_t{1024}, int64_t{4096}}) {
      SCOPED_TRACE(piece);
      SCOPED_TRACE(c.code);
      YMemoryStream source;
      Load(source, *c.bytes);
      YZLIBStream z;
      z.Open(&source, false, 100);
      Bytes out(static_cast<size_t>(piece));
      Bytes all;
      try {
        for (;;) {
          ASSERT_EQ(z.Read(out.data(), piece), piece);
          all.insert(all.end(), out.begin(), out.end());
        }
      } catch (const YException& e) {
        EXPECT_EQ(MessageOf(e), "Source compressed stream has invalid content.");
        EXPECT_EQ(e.GetCode(), c.code);
      }
      // The fault lies about 16 KB into the data: everything before it arrives intact.
      const auto firstWrong = std::mismatch(all.begin(), all.end(), data.begin()).first - all.begin();
      EXPECT_GE(firstWrong, 16384);
      EXPECT_EQ(z.Position(), static_cast<int64_t>(all.size()));
      EXPECT_FALSE(z.IsEnd());
      // The failure stays: a further read fails the same way.
      EXPECT_THROW(z.Read(out.data(), piece), YException);
    }
  }
}

TEST(YZLIBStreamTest, CloseBeforeFinishIsRefusedAndTheStreamStaysUsable) {
  const Bytes data = SampleData(3000);
  YMemoryStream target;
  YZLIBStream z;
  z.Open(&target, true, 100);
  z.Write(data.data(), 1000);
  try {
    z.Close();
    ADD_FAILURE() << "no exception";
  } catch (const YException& e) {
    EXPECT_EQ(MessageOf(e), "ZLIB stream has not been terminated.");
    EXPECT_EQ(e.GetCode(), 256);
  }
  EXPECT_EQ(z.ReturnSubstream(), &target);
  z.Write(data.data() + 1000, 2000);
  EXPECT_EQ(z.Position(), 3000);
  z.Finish();
  EXPECT_NO_THROW(z.Close());
  EXPECT_NO_THROW(z.Close());
  EXPECT_EQ(z.ReturnSubstream(), nullptr);
  EXPECT_EQ(Decompress(Contents(target)), data);
}

TEST(YZLIBStreamTest, DestroyingAnUnfinishedStreamNeverThrows) {
  YMemoryStream target;
  const Bytes data = SampleData(100000);
  EXPECT_NO_THROW({
    YZLIBStream z;
    z.Open(&target, true, 100);
    z.Write(data.data(), static_cast<int64_t>(data.size()));
  });
  // A target that fails in the middle of Finish leaves a compressor behind: still quiet.
  EXPECT_NO_THROW({
    YMemoryStream room;
    YSizeStream small(&room, 100, false, false);
    YZLIBStream z;
    z.Open(&small, true, 1);
    z.Write(data.data(), 1000);
    EXPECT_THROW(z.Finish(), YException);
    EXPECT_THROW(z.Close(), YException);
  });
  // Reopening a finished stream works; a half-read one is closed quietly.
  YZLIBStream z;
  z.Open(&target, true, 100);
  z.Finish();
  YMemoryStream source;
  Load(source, Compress(data, 100));
  z.Open(&source, false, 100);
  Bytes out(10);
  EXPECT_EQ(z.Read(out.data(), 10), 10);
}

TEST(YZLIBStreamTest, ScramblingRoundTripsAndIgnoresHowWritesAreSplit) {
  const Bytes data = SampleData(20000);
  const Bytes plain = Compress(data, 100);
  // The scrambled stream is the plain one passed through one running key from the start value.
  Bytes expected = plain;
  YScrambleKey key;
  ScrambleBytes(expected.data(), static_cast<int32_t>(expected.size()), &key);
  ASSERT_NE(expected, plain);
  for (size_t piece : {size_t{1}, size_t{13}, size_t{4096}, size_t{5000}, SIZE_MAX}) {
    EXPECT_EQ(Compress(data, 100, piece, true), expected) << piece;
  }
  EXPECT_EQ(Decompress(expected, true), data);
  EXPECT_EQ(Decompress(expected, true, 1), data);
  // The key restarts at every Open of the same object.
  YMemoryStream first, second;
  YZLIBStream z;
  for (YMemoryStream* target : {&first, &second}) {
    z.Open(target, true, 100);
    z.SetScramble(true);
    z.Write(data.data(), static_cast<int64_t>(data.size()));
    z.Finish();
  }
  EXPECT_EQ(Contents(first), expected);
  EXPECT_EQ(Contents(second), expected);
  // Read without the flag, the scrambled bytes are not zlib data.
  YMemoryStream source;
  Load(source, expected);
  YZLIBStream reader;
  reader.Open(&source, false, 100);
  Bytes out(100);
  EXPECT_THROW(reader.Read(out.data(), 100), YException);
}

TEST(YZLIBStreamTest, ServicesItDoesNotHave) {
  YMemoryStream target;
  YZLIBStream z;
  z.Open(&target, true, 100);
  struct Case {
    const char* message;
    void (*call)(YZLIBStream&);
  };
  const Case cases[] = {
      {"Service \"stream size detection\" is not implemented.", [](YZLIBStream& s) { s.Size(); }},
      {"Service \"truncate stream\" is not implemented.", [](YZLIBStream& s) { s.Truncate(); }},
      {"Service \"read from stream\" is not implemented.",
       [](YZLIBStream& s) {
         uint8_t b;
         s.Read(&b, 1);
       }},
  };
  for (const Case& c : cases) {
    try {
      c.call(z);
      ADD_FAILURE() << c.message;
    } catch (const YException& e) {
      EXPECT_EQ(MessageOf(e), c.message);
      EXPECT_EQ(e.GetCode(), 1);
    }
  }
  z.Finish();
  // A closed stream neither reads nor writes.
  YZLIBStream closed;
  uint8_t b = 0;
  EXPECT_THROW(closed.Write(&b, 1), YException);
  EXPECT_THROW(closed.Read(&b, 1), YException);
  EXPECT_NO_THROW(closed.Finish());
  EXPECT_NO_THROW(closed.Flush());
}

TEST(YZLIBStreamTest, ForwardSeekSkipsDecompressedBytes) {
  const Bytes data = SampleData(10000);
  YMemoryStream source;
  Load(source, Compress(data, 100));
  YZLIBStream z;
  z.Open(&source, false, 100);
  z.Seek(5000, kSeekCurrent);
  EXPECT_EQ(z.Position(), 5000);
  uint8_t b = 0;
  ASSERT_EQ(z.Read(&b, 1), 1);
  EXPECT_EQ(b, data[5000]);
  z.Seek(7000, kSeekStart);
  ASSERT_EQ(z.Read(&b, 1), 1);
  EXPECT_EQ(b, data[7000]);
}

TEST(YZLIBStreamTest, CutDataHandsOutEveryDecodedByteBeforeTheFault) {
  // The input runs out just as zlib has decoded more than one staging block: what zlib holds must
  // reach the reader before the cut is reported, whatever the read size.
  const Bytes zeros(400000, 0);
  Bytes packed(compressBound(zeros.size()));
  uLongf packedSize = static_cast<uLongf>(packed.size());
  ASSERT_EQ(compress2(packed.data(), &packedSize, zeros.data(), zeros.size(), 9), Z_OK);
  packed.resize(272);
  // What zlib itself makes of the cut data.
  Bytes direct(zeros.size());
  z_stream z{};
  ASSERT_EQ(inflateInit(&z), Z_OK);
  z.next_in = packed.data();
  z.avail_in = static_cast<uInt>(packed.size());
  z.next_out = direct.data();
  z.avail_out = static_cast<uInt>(direct.size());
  EXPECT_EQ(inflate(&z, Z_SYNC_FLUSH), Z_OK);
  const size_t decodable = direct.size() - z.avail_out;
  inflateEnd(&z);
  ASSERT_GT(decodable, static_cast<size_t>(YZLIBStream::kStagingSize));
  for (const int64_t piece : {int64_t{1}, int64_t{4096}, int64_t{YZLIBStream::kStagingSize}}) {
    SCOPED_TRACE(piece);
    YMemoryStream source;
    Load(source, packed);
    YZLIBStream stream;
    stream.Open(&source, false, 100);
    Bytes out(static_cast<size_t>(piece));
    size_t total = 0;
    bool allZero = true;
    try {
      for (;;) {
        const int64_t n = stream.Read(out.data(), piece);
        ASSERT_GT(n, 0);
        for (int64_t i = 0; i < n; ++i) allZero = allZero && out[static_cast<size_t>(i)] == 0;
        total += static_cast<size_t>(n);
      }
    } catch (const YException& e) {
      EXPECT_EQ(e.GetCode(), 0);
    }
    EXPECT_TRUE(allZero);
    // Reads smaller than the rest get every byte; a read that meets the cut may lose only its own.
    EXPECT_GE(total + static_cast<size_t>(piece), decodable);
    if (piece == 1) {
      EXPECT_EQ(total, decodable);
    }
  }
}

