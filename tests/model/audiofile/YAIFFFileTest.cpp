/*
 * Feeds AIFF and AIFC files, put together in memory by the byte builders, to LoadAIFF and compares
 * the resulting sample buffer with values worked out by hand. Most cases go through a memory
 * stream by way of LoadAIFFBytes; others use YForwardOnlyStream, so that loading is also covered
 * where the stream has no size and cannot step back. Channel data is compared with exact float
 * equality. The failure cases check the message, the exception code and that the buffer ends up
 * without channels. ConvertExtendedFloat is also tested directly, apart from the rounding that
 * loading applies to the rate.
 */
#include "model/audiofile/YAIFFFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "core/YCoreTestSupport.h"
#include "core/streams/YMemoryStream.h"
#include "model/audiofile/YAudioFileBuilder.h"
#include "model/audiofile/YAudioFileTestSupport.h"
#include "model/audiofile/YSampleBuffer.h"

namespace {

using namespace audiofile_test;
using core_test::ExpectThrows;

// Expected where the chunk structure gives out: a header or common chunk is cut, a size is
// negative, or a required chunk never comes.
constexpr const char* kReadError = "Could not read the required data from stream.";
// Expected where the chunks are found but the sound data cannot supply the declared frames, or no
// frames are declared.
constexpr const char* kNoSamples = "Invalid file contents. Could not load AIFF samples.";

void LoadAIFFBytes(YSampleBuffer& buffer, const Bytes& bytes) {
  YMemoryStream stream;
  core_test::Load(stream, bytes);
  LoadAIFF(buffer, stream);
}

TEST(YAIFFFileTest, PlainAIFFWithCommonChunkRightBeforeTheSoundDataLoads) {
  YSampleBuffer buffer;
  // Samples are interleaved, so frame 0 is (16384, -32767) and frame 1 is (0, 32767). Channel 0
  // therefore gets the first and third values. The divisor is 32767, which makes -32767 exactly
  // -1.0f.
  LoadAIFFBytes(buffer, AiffFile({AiffCommon(2, 2, 16, 44100.0), AiffSound(PcmBE({16384, -32767, 0, 32767}, 2))}));
  EXPECT_EQ(buffer.ChannelCount(), 2);
  EXPECT_EQ(buffer.SampleRate(), 44100.0);
  EXPECT_EQ(buffer.BitsPerSample(), 16);
  EXPECT_FALSE(buffer.IsFloatingSource());
  EXPECT_EQ(ChannelOf(buffer, 0), (std::vector<float>{16384.0f / 32767.0f, 0.0f}));
  EXPECT_EQ(ChannelOf(buffer, 1), (std::vector<float>{-1.0f, 1.0f}));
  // Read only forwards: the same file from a stream that cannot step back or tell its size.
  YForwardOnlyStream forward(AiffFile({AiffCommon(1, 1, 16, 8000.0), AiffSound(PcmBE({-16384}, 2))}));
  // The buffer still holds the stereo file from above, so this also shows that a second load
  // replaces earlier contents.
  LoadAIFF(buffer, forward);
  EXPECT_EQ(ChannelOf(buffer, 0), (std::vector<float>{-16384.0f / 32767.0f}));
}

// The two chunks may come in either order, with other chunks around them: every order loads as the
// usual one does, from streams with and without a size.
TEST(YAIFFFileTest, SoundDataBeforeTheCommonChunkLoadsAsTheUsualOrder) {
  const Bytes common = AiffCommon(2, 3, 24, 48000.0);
  // Three stereo frames of 3 bytes per sample, 18 bytes in all, behind 2 filler bytes that the
  // chunk's offset field tells the loader to skip.
  const Bytes sound = AiffSound(PcmBE({1, -2, 0x400000, -0x400000, 0x7FFFFF, -0x800000}, 3), 2);
  // The 8 bytes of offset and block size fields plus 21 of samples give an odd chunk size, so
  // IffChunk adds a pad byte. The seventh sample lies past the three declared frames and must not
  // show up in the result.
  const Bytes oddSound = AiffSound(PcmBE({1, -2, 0x400000, -0x400000, 0x7FFFFF, -0x800000, 5}, 3));  // 2 + 4 + 21 bytes
  // Three data bytes, so this chunk carries a pad byte too; skipping only the stated size would
  // leave the next header one byte off.
  const Bytes note = IffChunk("ANNO", {'o', 'd', 'd'});
  YSampleBuffer usual;
  LoadAIFFBytes(usual, AiffFile({common, sound}));
  // Without this check, two buffers that both came out empty would compare as equal below.
  ASSERT_EQ(usual.Length(), 3);
  const struct {
    const char* name;
    Bytes file;
  } cases[] = {
      {"sound, common", AiffFile({sound, common})},
      {"sound, other, common", AiffFile({sound, note, common})},
      {"other, sound, other, common", AiffFile({note, sound, note, common})},
      {"odd sound with its pad byte, then common", AiffFile({oddSound, note, common})},
      {"AIFC: sound, common", AiffFile({sound, AiffCommon(2, 3, 24, 48000.0, "NONE")}, "AIFC")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // When the sound data comes first on a forward-only stream, the loader cannot return to it
    // after learning the format, so the samples have to be kept from the first pass.
    for (bool forwardOnly : {false, true}) {
      YSampleBuffer buffer;
      if (forwardOnly) {
        YForwardOnlyStream forward(c.file);
        LoadAIFF(buffer, forward);
      } else {
        LoadAIFFBytes(buffer, c.file);
      }
      EXPECT_EQ(buffer.ChannelCount(), usual.ChannelCount());
      EXPECT_EQ(buffer.SampleRate(), usual.SampleRate());
      EXPECT_EQ(buffer.BitsPerSample(), usual.BitsPerSample());
      EXPECT_EQ(ChannelOf(buffer, 0), ChannelOf(usual, 0));
      EXPECT_EQ(ChannelOf(buffer, 1), ChannelOf(usual, 1));
    }
  }
}

TEST(YAIFFFileTest, EveryDepthAndCompressionDecodes) {
  struct Case {
    const char* name;
    const char* compression;  // null: a plain AIFF file
    int16_t bits;
    Bytes data;
    std::vector<float> expected;
    bool floating;
  };
  // Integer samples of 8, 16 and 24 bits are divided by the largest positive value, so 8-bit 0x80
  // gives -128/127, slightly below -1, and is not clamped. The floating cases give the bit pattern
  // as an integer: 0x3E800000 is 0.25f. The negative 64-bit pattern is written as
  // -0x4018000000000000, which is 0xBFE8000000000000 or -0.75, because PcmBE takes signed 64-bit
  // values and a braced list does not allow narrowing.
  const std::vector<Case> cases = {
      {"8-bit signed", nullptr, 8, {0x7F, 0x80, 0x00, 0xFF}, {1.0f, -128.0f / 127.0f, 0.0f, -1.0f / 127.0f}, false},
      {"24-bit", nullptr, 24, PcmBE({0x400000, -1}, 3), {4194304.0f / 8388607.0f, -1.0f / 8388607.0f}, false},
      {"32-bit", nullptr, 32, PcmBE({0x40000000, -0x40000000}, 4), {0.5f, -0.5f}, false},
      {"64-bit", nullptr, 64, PcmBE({0x4000000000000000, -0x4000000000000000}, 8), {0.5f, -0.5f}, false},
      {"AIFC NONE", "NONE", 16, PcmBE({16384}, 2), {16384.0f / 32767.0f}, false},
      {"AIFC twos", "twos", 16, PcmBE({-16384}, 2), {-16384.0f / 32767.0f}, false},
      {"AIFC sowt, not swapped", "sowt", 16, PcmLE({16384, -2}, 2), {16384.0f / 32767.0f, -2.0f / 32767.0f}, false},
      {"AIFC sowt 24-bit", "sowt", 24, PcmLE({0x400000}, 3), {4194304.0f / 8388607.0f}, false},
      {"AIFC fl32", "fl32", 32, PcmBE({0x3E800000, 0xBF400000}, 4), {0.25f, -0.75f}, true},
      {"AIFC FL32", "FL32", 32, PcmBE({0x3E800000}, 4), {0.25f}, true},
      {"AIFC fl64", "fl64", 64, PcmBE({0x3FD0000000000000}, 8), {0.25f}, true},
      {"AIFC FL64", "FL64", 64, PcmBE({-0x4018000000000000}, 8), {-0.75f}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    YSampleBuffer buffer;
    // One channel, so the number of expected values is also the frame count. A null compression
    // makes the plain 18-byte common chunk.
    const Bytes common = AiffCommon(1, static_cast<uint32_t>(c.expected.size()), c.bits, 48000.0, c.compression);
    // The form type has to match the form of the common chunk. Both literals have four characters,
    // so the conditional remains an array of five, as AiffFile's parameter requires.
    LoadAIFFBytes(buffer, AiffFile({common, AiffSound(c.data)}, c.compression != nullptr ? "AIFC" : "AIFF"));
    EXPECT_EQ(ChannelOf(buffer, 0), c.expected);
    EXPECT_EQ(buffer.BitsPerSample(), c.bits);
    EXPECT_EQ(buffer.IsFloatingSource(), c.floating);
  }
}

TEST(YAIFFFileTest, SoundDataOffsetAndOddChunksAreSkipped) {
  YSampleBuffer buffer;
  // An annotation of 5 bytes and its pad byte, then sound data whose first 4 bytes are skipped.
  LoadAIFFBytes(buffer, AiffFile({IffChunk("ANNO", {'h', 'e', 'l', 'l', 'o'}), AiffCommon(1, 2, 16, 22050.0),
                                  AiffSound(PcmBE({1000, -1000}, 2), 4)}));
  // If the offset were ignored, the 4 filler bytes would be read as two zero samples.
  EXPECT_EQ(ChannelOf(buffer, 0), (std::vector<float>{1000.0f / 32767.0f, -1000.0f / 32767.0f}));
  // A compression name of odd length with its pad byte (size 25) is skipped as well.
  YByteBuilder comm;
  // The fields up to the compression type take 22 bytes; the name's length byte and its two
  // characters make 25.
  comm.U16BE(1).U32BE(1).U16BE(16).Append(Extended80(8000.0)).Id("NONE").U8(2).U8('n').U8('o');
  ASSERT_EQ(comm.bytes.size(), 25u);
  LoadAIFFBytes(buffer, AiffFile({IffChunk("COMM", comm.bytes), AiffSound(PcmBE({2000}, 2))}, "AIFC"));
  EXPECT_EQ(ChannelOf(buffer, 0), (std::vector<float>{2000.0f / 32767.0f}));
}

TEST(YAIFFFileTest, SampleRatesComeFromTheExtendedFormRoundedHalfToEven) {
  // Pairs of stored rate and loaded rate. The ties show the rule: 22050.5 goes down to the even
  // 22050, while 22051.5 goes up to the even 22052.
  const std::vector<std::pair<double, double>> cases = {
      {44100.0, 44100.0}, {22050.5, 22050.0}, {22051.5, 22052.0}, {8000.25, 8000.0}, {1.0, 1.0}, {192000.75, 192001.0}};
  for (const auto& [stored, expected] : cases) {
    SCOPED_TRACE(stored);
    // The conversion itself is exact and keeps the fraction; rounding happens only when a file is
    // loaded.
    EXPECT_EQ(ConvertExtendedFloat(Extended80(stored).data()), stored);
    YSampleBuffer buffer;
    LoadAIFFBytes(buffer, AiffFile({AiffCommon(1, 1, 16, stored), AiffSound(PcmBE({1}, 2))}));
    EXPECT_EQ(buffer.SampleRate(), expected);
  }
  EXPECT_EQ(ConvertExtendedFloat(Extended80(-3.5).data()), -3.5);
  EXPECT_EQ(ConvertExtendedFloat(Bytes(10, 0).data()), 0.0);
  // Exponent field 0x7FFF with only the top mantissa bit set is the extended format's infinity,
  // yet it converts to NaN, like other values that cannot be a rate.
  const Bytes infinite = {0x7F, 0xFF, 0x80, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_TRUE(std::isnan(ConvertExtendedFloat(infinite.data())));
}

TEST(YAIFFFileTest, BrokenFilesFailWithTheirMessagesAndAnEmptyBuffer) {
  const Bytes common = AiffCommon(1, 2, 16, 44100.0);
  const Bytes sound = AiffSound(PcmBE({1, 2}, 2));
  Bytes truncated = AiffFile({common, sound});
  // The sound chunk is last and has an even size, so the byte removed is half of the second sample
  // and not padding.
  truncated.resize(truncated.size() - 1);
  YByteBuilder shortCommon;
  // Drops the last 2 of the common chunk's 18 bytes. IffChunk then states a size of 16, so the
  // chunk itself is well formed but too short for its fields.
  shortCommon.U16BE(1).U32BE(1).U16BE(16).Append(Extended80(44100.0)).bytes.resize(16);
  struct Case {
    const char* name;
    Bytes file;
    std::string message;
    int32_t code;
  };
  // Each entry departs from a loadable file in one respect, so the message can be tied to it. Code
  // 256 goes with errors in the file's contents, and the unsupported bit depth is the one case
  // with code 0.
  const std::vector<Case> cases = {
      {"not FORM", [&] { Bytes b = AiffFile({common, sound}); b[0] = 'X'; return b; }(),
       "Invalid file contents. The stream is not an AIFF standard file.", 256},
      {"form type WAVE", AiffFile({common, sound}, "WAVE"), "Invalid file contents. The stream is not an AIFF standard file.",
       256},
      {"no sound data", AiffFile({common}), kReadError, 256},
      {"structure cut inside a chunk header", [&] { Bytes b = AiffFile({common}); b.push_back('S'); return b; }(),
       kReadError, 256},
      {"common chunk of 16 bytes", AiffFile({IffChunk("COMM", shortCommon.bytes), sound}), kReadError, 256},
      {"negative chunk size", AiffFile({IffChunk("ANNO", {}, -8), common, sound}), kReadError, 256},
      {"samples cut short", truncated, kNoSamples, 256},
      {"offset beyond the chunk", AiffFile({common, IffChunk("SSND", YByteBuilder().U32BE(100).U32BE(0).U32BE(7).bytes)}),
       kNoSamples, 256},
      {"sound chunk smaller than its offset fields", AiffFile({common, AiffSound(PcmBE({1, 2}, 2), 0, 4)}), kNoSamples,
       256},
      {"data declared beyond the file", AiffFile({common, AiffSound(PcmBE({1, 2}, 2), 0, 0x7FFFFFF0)}), kNoSamples, 256},
      {"sound data short of the declared frames", AiffFile({AiffCommon(1, 3, 16, 44100.0), sound}), kNoSamples, 256},
      {"sound chunk without data", AiffFile({common, AiffSound({})}), kNoSamples, 256},
      {"no frames declared", AiffFile({AiffCommon(1, 0, 16, 44100.0), sound}), kNoSamples, 256},
      {"sound data before the common chunk, short", AiffFile({AiffSound(PcmBE({1}, 2)), common}), kNoSamples, 256},
      {"sound data and no common chunk", AiffFile({sound, IffChunk("ANNO", {'x'})}), kReadError, 256},
      {"exponent 32767", AiffFile({[] {
                                     Bytes c = AiffCommon(1, 1, 16, 44100.0);
                                     // The chunk header takes 8 bytes, then channels 2, frames 4
                                     // and bits 2, so the rate's sign and exponent field sits at
                                     // bytes 16 and 17.
                                     c[16] = 0x7F;
                                     c[17] = 0xFF;
                                     return c;
                                   }(),
                                   sound}),
       "Invalid file contents. Invalid AIFF sample rate.", 256},
      {"rate 0", AiffFile({AiffCommon(1, 1, 16, 0.0), sound}), "Invalid file contents. Invalid AIFF sample rate.", 256},
      {"rate -44100", AiffFile({AiffCommon(1, 1, 16, -44100.0), sound}), "Invalid file contents. Invalid AIFF sample rate.",
       256},
      {"rate 0.25, rounded to 0", AiffFile({AiffCommon(1, 1, 16, 0.25), sound}),
       "Invalid file contents. Invalid AIFF sample rate.", 256},
      {"compression ulaw", AiffFile({AiffCommon(1, 1, 16, 44100.0, "ulaw"), sound}, "AIFC"),
       "Invalid file contents. Unsupported AIFC compression type.", 256},
      {"12-bit", AiffFile({AiffCommon(1, 2, 12, 44100.0), sound}), "Invalid source bitrate.", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    YSampleBuffer buffer;
    // Run before loading so that the zero counts below are the work of the failed load and not
    // merely the state of a new buffer.
    FillSentinel(buffer);
    ExpectThrows([&] { LoadAIFFBytes(buffer, c.file); }, c.message, c.code);
    EXPECT_EQ(buffer.AllocatedChannelCount(), 0);
    EXPECT_EQ(buffer.Length(), 0);
  }
  // Without a size to check against, cut samples are found by the read itself.
  YForwardOnlyStream forward(truncated);
  YSampleBuffer buffer;
  // Three of the four declared sample bytes remain, and the message is the same as for the stream
  // of known size.
  ExpectThrows([&] { LoadAIFF(buffer, forward); }, kNoSamples, 256);
  EXPECT_EQ(buffer.AllocatedChannelCount(), 0);
}

}  // namespace
