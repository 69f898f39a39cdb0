/*
 * Runs sample data through YBZIP2Stream in both directions, with libbz2 called directly as the
 * independent second side. What the stream writes is unpacked by the library, and one test lets
 * the stream read data the library packed. Writing follows the order Open, Write, Finish, Close,
 * and the tests check what happens when Finish is left out or fails. Faults in the source must
 * arrive as a YException whose message and code are both compared.
 */
#include <gtest/gtest.h>

#define BZ_NO_STDIO
#include <bzlib.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core/YCoreTestSupport.h"
#include "core/streams/YBZIP2Stream.h"
#include "core/system/YException.h"
#include "core/streams/YMemoryStream.h"

namespace {

using namespace core_test;

Bytes BZIP2SampleData(size_t n, uint32_t seed = 11) {
  return WordSample(n, seed, {"band ", "crossover ", "drive ", "mix ", "output ", "side chain "}, 3);
}

Bytes CompressBZIP2(const Bytes& data, int32_t level, size_t piece = SIZE_MAX) {
  return CompressThrough<YBZIP2Stream>(data, level, piece);
}

Bytes DecompressBZIP2(const Bytes& compressed, int64_t piece = 4096) {
  return DecompressThrough<YBZIP2Stream>(compressed, piece);
}

// Decompression by the library alone, for what the stream wrote.
Bytes DirectDecompress(const Bytes& compressed, size_t expected) {
  // One byte more than expected, so output that is one byte too long comes back with a wrong size
  // and fails the caller's comparison. It also keeps the buffer from being empty when nothing is
  // expected.
  Bytes out(expected + 1);
  // Goes in as the room in the buffer and comes back as the number of decoded bytes.
  unsigned int size = static_cast<unsigned int>(out.size());
  // The library takes its source through a pointer to non-const char, so it gets a copy.
  Bytes in = compressed;
  EXPECT_EQ(BZ2_bzBuffToBuffDecompress(reinterpret_cast<char*>(out.data()), &size, reinterpret_cast<char*>(in.data()),
                                       static_cast<unsigned int>(in.size()), 0, 0),
            BZ_OK);
  out.resize(size);
  return out;
}

}  // namespace

TEST(YBZIP2StreamTest, CompressingNothingWritesAValidEmptyStream) {
  const Bytes empty = CompressBZIP2({}, 100);
  // Must stop the test when it fails, since the next line reads four bytes.
  ASSERT_GE(empty.size(), 4u);
  // A bzip2 stream opens with "BZh" and a digit for the block size in units of 100 000 bytes.
  // Level 100 gives the largest, 9.
  EXPECT_EQ(std::string(empty.begin(), empty.begin() + 4), "BZh9");
  EXPECT_TRUE(DirectDecompress(empty, 0).empty());
  EXPECT_TRUE(DecompressBZIP2(empty).empty());
}

TEST(YBZIP2StreamTest, LevelSelectsTheBlockSize) {
  // Several blocks at the smallest size: the data spans blocks of 100 000 bytes.
  const Bytes data = BZIP2SampleData(250000);
  struct Case {
    int32_t quality;
    char blockDigit;
  };
  // 20 and 21 lie on either side of a step between two block sizes. 0 and 1000 lie outside the
  // range 1 to 100 and give the same digits as its ends.
  const Case cases[] = {{1, '1'}, {20, '1'}, {21, '2'}, {55, '5'}, {100, '9'}, {0, '1'}, {1000, '9'}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.quality);
    EXPECT_EQ(YBZIP2Stream::BlockSizeFor(c.quality), c.blockDigit - '0');
    const Bytes compressed = CompressBZIP2(data, c.quality, 10000);
    EXPECT_EQ(std::string(compressed.begin(), compressed.begin() + 4), std::string("BZh") + c.blockDigit);
    EXPECT_EQ(DirectDecompress(compressed, data.size()), data);
  }
  EXPECT_EQ(DecompressBZIP2(CompressBZIP2(data, 1, 333)), data);
}

TEST(YBZIP2StreamTest, ReadsComeBackInFullPiecesUntilTheLast) {
  const Bytes data = BZIP2SampleData(10000);
  CheckReadsInFullPieces<YBZIP2Stream>(CompressBZIP2(data, 100), data);
  // 999 does not divide 10000, so ten full pieces leave a last one of 10 bytes. The largest piece
  // exceeds the whole data.
  for (int64_t piece : {int64_t{1}, int64_t{999}, int64_t{1} << 20}) {
    EXPECT_EQ(DecompressBZIP2(CompressBZIP2(data, 100), piece), data);
  }
}

TEST(YBZIP2StreamTest, BadSourcesGiveTheInvalidContentError) {
  // Half of the stream is gone, so its one block is incomplete.
  Bytes truncated = CompressBZIP2(BZIP2SampleData(10000), 100);
  truncated.resize(truncated.size() / 2);
  // The three bytes cut off belong to the closing checksum, so the compressed data itself is still
  // whole.
  Bytes endCut = CompressBZIP2(BZIP2SampleData(100), 100);
  endCut.resize(endCut.size() - 3);
  const std::string garbage = "this is not bzip2 data";
  struct Case {
    const char* name;
    Bytes bytes;
    int32_t code;
  };
  // A source that ends too early, the empty one included, reports code 0. Bytes that do not start
  // like bzip2 data report 256.
  const Case cases[] = {
      {"truncated", truncated, 0},
      {"end marker cut short", endCut, 0},
      {"empty source", {}, 0},
      {"garbage", Bytes(garbage.begin(), garbage.end()), 256},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectInvalidContent<YBZIP2Stream>(c.bytes, c.code);
  }
}

TEST(YBZIP2StreamTest, CloseBeforeFinishIsRefusedAndDestructionIsQuiet) {
  const Bytes data = BZIP2SampleData(3000);
  YMemoryStream target;
  YBZIP2Stream b;
  b.Open(&target, true, 100);
  b.Write(data.data(), 1000);
  try {
    b.Close();
    ADD_FAILURE() << "no exception";
  } catch (const YException& e) {
    EXPECT_EQ(MessageOf(e), "BZIP2 stream has not been terminated.");
    EXPECT_EQ(e.GetCode(), 256);
  }
  // The refused Close leaves the stream open and its state intact: writing goes on where it
  // stopped, and the position counts the 3000 uncompressed bytes.
  b.Write(data.data() + 1000, 2000);
  EXPECT_EQ(b.Position(), 3000);
  b.Finish();
  EXPECT_NO_THROW(b.Close());
  EXPECT_EQ(b.ReturnSubstream(), nullptr);
  EXPECT_EQ(DecompressBZIP2(Contents(target)), data);

  // Declared outside the block so that it outlives the stream writing to it. The destructor meets
  // the same unfinished state that makes Close throw, but an exception leaving a destructor would
  // end the program.
  YMemoryStream other;
  EXPECT_NO_THROW({
    YBZIP2Stream unfinished;
    unfinished.Open(&other, true, 100);
    unfinished.Write(data.data(), static_cast<int64_t>(data.size()));
  });
  // So is one whose target failed in the middle of Finish.
  EXPECT_NO_THROW({
    YMemoryStream room;
    YSizeStream small(&room, 20, false, false);
    YBZIP2Stream failing;
    failing.Open(&small, true, 100);
    failing.Write(data.data(), static_cast<int64_t>(data.size()));
    EXPECT_THROW(failing.Finish(), YException);
    EXPECT_THROW(failing.Close(), YException);
  });
  // A half-read stream is closed quietly too.
  YMemoryStream source;
  // The finished output from above decodes to 3000 bytes, so reading a single one leaves the
  // decoder in the middle.
  Load(source, Contents(target));
  EXPECT_NO_THROW({
    YBZIP2Stream reader;
    reader.Open(&source, false, 100);
    uint8_t byte;
    reader.Read(&byte, 1);
  });
}

TEST(YBZIP2StreamTest, ServicesItDoesNotHave) {
  YMemoryStream target;
  YBZIP2Stream b;
  b.Open(&target, true, 100);
  try {
    b.Size();
    ADD_FAILURE() << "no exception";
  } catch (const YException& e) {
    EXPECT_EQ(MessageOf(e), "Service \"stream size detection\" is not implemented.");
    EXPECT_EQ(e.GetCode(), 1);
  }
  uint8_t byte = 0;
  // The stream is open for writing, so reading is refused. The refusal does not harm the output:
  // Finish still works after it.
  EXPECT_THROW(b.Read(&byte, 1), YException);
  b.Finish();
  // Never opened, so both directions are refused.
  YBZIP2Stream closed;
  EXPECT_THROW(closed.Write(&byte, 1), YException);
  EXPECT_THROW(closed.Read(&byte, 1), YException);
}

TEST(YBZIP2StreamTest, CutDataHandsOutEveryDecodedByteBeforeTheFault) {
  // The end marker and checksum are missing: libbz2 has decoded the whole block, and reads must get
  // all of it before the cut is reported (the read that meets the cut may lose only its own bytes).
  Bytes data;
  // The eight characters repeat up to 4097 bytes, one more than the 4096-byte piece below, so that
  // size gets one full read and then meets the cut with a single byte left.
  const std::string word = "Corvane ";
  while (data.size() < 4097) data.push_back(static_cast<uint8_t>(word[data.size() % word.size()]));
  // libbz2 asks for room of the input plus 1 percent plus 600 bytes, here about 4738. This gives
  // 5121.
  Bytes packed(data.size() + 1024);
  unsigned int packedSize = static_cast<unsigned int>(packed.size());
  Bytes in = data;
  ASSERT_EQ(BZ2_bzBuffToBuffCompress(reinterpret_cast<char*>(packed.data()), &packedSize, reinterpret_cast<char*>(in.data()),
                                     static_cast<unsigned int>(in.size()), 1, 0, 0),
            BZ_OK);
  // The stream ends with a 6-byte end mark and a 4-byte checksum, which apart from bit padding are
  // the 10 bytes removed.
  packed.resize(packedSize - 10);
  for (const int64_t piece : {int64_t{1}, int64_t{4096}, int64_t{65536}}) {
    SCOPED_TRACE(piece);
    YMemoryStream source;
    Load(source, packed);
    YBZIP2Stream stream;
    stream.Open(&source, false, 100);
    Bytes out(static_cast<size_t>(piece));
    Bytes all;
    try {
      for (;;) {
        // Each read must fill the whole piece or throw, so the loop is left through the exception,
        // and a short count fails the test.
        ASSERT_EQ(stream.Read(out.data(), piece), piece);
        all.insert(all.end(), out.begin(), out.end());
      }
    } catch (const YException& e) {
      EXPECT_EQ(MessageOf(e), "Source compressed stream has invalid content.");
      EXPECT_EQ(e.GetCode(), 0);
    }
    ASSERT_LE(all.size(), data.size());
    EXPECT_TRUE(std::equal(all.begin(), all.end(), data.begin()));
    // No more than the one failing read may be lost. With pieces of 4096, getting nothing would
    // fail, as 4096 is not above 4097, while one full read passes with 8192.
    EXPECT_GT(all.size() + static_cast<size_t>(piece), data.size());
    if (piece == 1) {
      EXPECT_EQ(all.size(), data.size());
    }
  }
}

