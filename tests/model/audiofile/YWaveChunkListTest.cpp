/*
 * Builds small RIFF files in memory, lets YWaveChunkList walk them, and compares the raw records,
 * the decoded sampler, loop and instrument fields, and the position the stream is left at. Most
 * cases go through a helper that loads the bytes into a stream and reads them. The remaining cases
 * cover sizes at the limit, files cut short, malformed files with their messages, and what a
 * second read into the same list replaces.
 */
#include "model/audiofile/YWaveChunkList.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/YCoreTestSupport.h"
#include "core/streams/YMemoryStream.h"
#include "model/audiofile/YAudioFileBuilder.h"

namespace {

using namespace audiofile_test;
using core_test::ExpectThrows;

// Copies the whole record, its 8-byte id and size prefix included, so that tests can compare it
// with a literal.
Bytes Record(const YWaveChunkList& list, int32_t i) {
  const YBuffer& b = list[i];
  return Bytes(b.Data(), b.Data() + b.Size());
}

// The 36-byte sampler header with the given unity note and loop count, then the loops' bytes.
Bytes Sampler(uint32_t unityNote, uint32_t loops, const Bytes& after = {}) {
  // Nine 32-bit fields make the 36 bytes. The unity note sits at offset 12 and the loop count at
  // offset 28, which the short chunk test depends on.
  YByteBuilder b;
  b.U32LE(0x01000047).U32LE(2).U32LE(22675).U32LE(unityNote).U32LE(0x80000000).U32LE(0).U32LE(0).U32LE(loops).U32LE(0);
  return b.Append(after).bytes;
}

// The stream is gone when this returns, so whatever a test inspects afterwards must be held by the
// list itself.
void ReadInto(YWaveChunkList& list, const Bytes& file) {
  YMemoryStream stream;
  core_test::Load(stream, file);
  list.Read(stream);
}

TEST(YWaveChunkListTest, RecordsHoldIdRoundedSizeAndDataOfEveryOtherChunk) {
  // The three bytes of LIST are recorded as size 4 with a zero behind them. The format and data
  // chunks get no record, but the walk does go on past the data, since the cue chunk is recorded.
  const Bytes file = RiffFile({RiffChunk("LIST", {'a', 'b', 'c'}), WavFormat(1, 1, 44100, 16),
                               RiffChunk("data", Bytes(6, 7)), RiffChunk("cue ", {1, 2, 3, 4})});
  YMemoryStream stream;
  core_test::Load(stream, file);
  YWaveChunkList list;
  list.Read(stream);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(Record(list, 0), (Bytes{'L', 'I', 'S', 'T', 4, 0, 0, 0, 'a', 'b', 'c', 0}));
  EXPECT_EQ(Record(list, 1), (Bytes{'c', 'u', 'e', ' ', 4, 0, 0, 0, 1, 2, 3, 4}));
  // The stream is left just after the "data" id, where the sample reader expects its size.
  EXPECT_EQ(stream.Position(), 12 + 12 + 24 + 4);
  EXPECT_FALSE(list.IsSamplerPresent() || list.IsInstrumentPresent() || list.IsLoopPresent());
}

TEST(YWaveChunkListTest, SamplerAndInstrumentChunksAreDecoded) {
  // Six 32-bit fields form one loop. The test checks the cue point id (5), start (100), end (900)
  // and play count (3).
  const Bytes loop = YByteBuilder().U32LE(5).U32LE(1).U32LE(100).U32LE(900).U32LE(0).U32LE(3).bytes;
  {
    YWaveChunkList list;
    ReadInto(list, RiffFile({RiffChunk("smpl", Sampler(60, 0))}));
    EXPECT_TRUE(list.IsSamplerPresent());
    EXPECT_FALSE(list.IsLoopPresent());
    EXPECT_EQ(list.Sampler().midiUnityNote, 60u);
    EXPECT_EQ(list.Sampler().samplePeriod, 22675u);
    EXPECT_EQ(list.Sampler().midiPitchFraction, 0x80000000u);
  }
  {
    YWaveChunkList list;
    ReadInto(list, RiffFile({RiffChunk("smpl", Sampler(64, 1, loop))}));
    EXPECT_TRUE(list.IsSamplerPresent());
    ASSERT_TRUE(list.IsLoopPresent());
    EXPECT_EQ(list.Sampler().sampleLoopCount, 1u);
    EXPECT_EQ(list.FirstLoop().cuePointId, 5u);
    EXPECT_EQ(list.FirstLoop().start, 100u);
    EXPECT_EQ(list.FirstLoop().end, 900u);
    EXPECT_EQ(list.FirstLoop().playCount, 3u);
  }
  {
    // 7 bytes and a pad byte: the record keeps 8, the instrument takes 7.
    YWaveChunkList list;
    // The record is the 8-byte prefix plus 8 padded bytes, 16 in all. Fine tune and gain are
    // signed bytes, so 0xFE reads as -2 and 0xFA as -6.
    ReadInto(list, RiffFile({RiffChunk("inst", {61, 0xFE, 0xFA, 10, 100, 1, 127})}));
    ASSERT_TRUE(list.IsInstrumentPresent());
    EXPECT_EQ(Record(list, 0).size(), 16u);
    const YWaveInstrument& i = list.Instrument();
    EXPECT_EQ(i.unshiftedNote, 61);
    EXPECT_EQ(i.fineTune, -2);
    EXPECT_EQ(i.gain, -6);
    EXPECT_EQ(i.lowNote, 10);
    EXPECT_EQ(i.highNote, 100);
    EXPECT_EQ(i.lowVelocity, 1);
    EXPECT_EQ(i.highVelocity, 127);
  }
}

TEST(YWaveChunkListTest, ShortSamplerChunkDecodesOnlyItsOwnBytes) {
  YWaveChunkList list;
  // 28 bytes: the loop count and data size fields are missing and read as zero.
  Bytes partial = Sampler(60, 7);
  // Cuts just before the loop count at offset 28. The 7 written there is lost, so a count of 0
  // shows that nothing past the chunk's own bytes was decoded.
  partial.resize(28);
  ReadInto(list, RiffFile({RiffChunk("smpl", partial)}));
  EXPECT_TRUE(list.IsSamplerPresent());
  EXPECT_EQ(list.Sampler().sampleLoopCount, 0u);
  EXPECT_FALSE(list.IsLoopPresent());
}

TEST(YWaveChunkListTest, AChunkAboveTheLimitEndsTheWalkKeepingEarlierChunks) {
  const Bytes big(YWaveChunkList::kMaxChunkSize + 1, 0);
  YWaveChunkList list;
  // The oversized chunk raises no error, but the cue chunk behind it is not reached, so only LIST
  // is kept.
  ReadInto(list, RiffFile({RiffChunk("LIST", {1, 2}), RiffChunk("junk", big), RiffChunk("cue ", {3, 4})}));
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(Record(list, 0)[0], 'L');
  // The limit itself (rounded up to even, 1048578) is already too large; one even size below passes.
  const Bytes fits(YWaveChunkList::kMaxChunkSize - 1, 0);
  ReadInto(list, RiffFile({RiffChunk("junk", fits)}));
  EXPECT_EQ(list.Count(), 1);
}

TEST(YWaveChunkListTest, DataEndingEarlyAreZeroedAndEndTheWalk) {
  Bytes file = RiffFile({RiffChunk("LIST", {9, 9, 9, 9, 9, 9, 9, 9})});
  // Three of the eight data bytes remain. The record keeps its declared size of 8 with five zeros
  // at the end, and the read does not throw.
  file.resize(file.size() - 5);
  YWaveChunkList list;
  ReadInto(list, file);
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(Record(list, 0), (Bytes{'L', 'I', 'S', 'T', 8, 0, 0, 0, 9, 9, 9, 0, 0, 0, 0, 0}));
}

TEST(YWaveChunkListTest, BrokenFilesGiveTheirMessagesAndKeepWhatWasRead) {
  const Bytes list1 = RiffChunk("LIST", {1, 2});
  struct Case {
    const char* name;
    Bytes file;
    const char* sentence;
    int32_t kept;
  };
  const std::vector<Case> cases = {
      {"short header", Bytes{'R', 'I', 'F', 'F'}, "No WAVe header found.", 0},
      {"not RIFF", [] { Bytes b = RiffFile({}); b[0] = 'r'; return b; }(), "The stream is not a RIFF standard file.", 0},
      {"not WAVE", RiffFile({}, "AVI "), "Note a WAVe file.", 0},
      {"negative size", RiffFile({list1, RiffChunk("junk", {}, -4)}), "The file format seems to be broken.", 1},
      {"no length", [&] { YByteBuilder b; return b.Append(RiffFile({list1})).Id("junk").U8(1).bytes; }(),
       "No unknown chunk length found.", 1},
      {"stray bytes", [&] { YByteBuilder b; return b.Append(RiffFile({list1})).U8(1).bytes; }(),
       "No chunk identifier found.", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    YWaveChunkList list;
    // The list lives outside the failing call, so the records read before the error can still be
    // counted.
    ExpectThrows([&] { ReadInto(list, c.file); }, std::string("Invalid file contents. ") + c.sentence, 256);
    EXPECT_EQ(list.Count(), c.kept);
  }
}

TEST(YWaveChunkListTest, ReadingAgainReplacesTheRecordsButNotTheDecodedFlags) {
  YWaveChunkList list;
  ReadInto(list, RiffFile({RiffChunk("smpl", Sampler(60, 0)), RiffChunk("LIST", {1, 2})}));
  ASSERT_EQ(list.Count(), 2);
  ReadInto(list, RiffFile({RiffChunk("cue ", {5, 6})}));
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(Record(list, 0)[0], 'c');
  // The flag comes from the first file, as the second has no sampler chunk. After a list is
  // reused, the decoded flags therefore do not describe the latest file alone.
  EXPECT_TRUE(list.IsSamplerPresent());
}

}  // namespace
