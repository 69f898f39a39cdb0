/*
 * Checks loading WAV files into a sample buffer, from the header walk to the converted samples, on
 * files assembled in memory. Most cases call LoadWAV, which does the whole job; the last one
 * drives YWaveReader directly, where the header has to be read before the samples. Failures are
 * checked for their message, their code and the state the buffer is left in. The other cases cover
 * sample formats, chunk padding, and files that end before any data, which are not errors.
 */
#include "model/audiofile/YWaveReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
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

// The code that goes with messages about file contents. The depth test further down expects 0
// instead, because its error comes from the sample conversion.
constexpr int32_t kInvalidData = 256;

void LoadWAVBytes(YSampleBuffer& buffer, const Bytes& bytes) {
  YMemoryStream stream;
  core_test::Load(stream, bytes);
  LoadWAV(buffer, stream);
}

struct MessageCase {
  const char* name;
  Bytes file;
  const char* sentence;
};

TEST(YWaveReaderTest, EachBrokenFileGivesItsMessageAndReleasesTheBuffer) {
  const Bytes fmt = WavFormat(1, 2, 44100, 16);
  const Bytes data = RiffChunk("data", PcmLE({1, 2}, 2));
  Bytes shortHeader = RiffFile({});
  // One byte less than the 12 of the RIFF header.
  shortHeader.resize(11);
  Bytes cutFormat = RiffFile({fmt});
  cutFormat.resize(12 + 4 + 19);  // the id and 19 of the 20 bytes the format needs
  // Where the format is the broken part, a valid data chunk mostly follows it, so the error can
  // only come from the format. Data without a format before it gives the same message as a bad
  // format tag.
  const std::vector<MessageCase> cases = {
      {"11 bytes", shortHeader, "No WAVe header found."},
      {"RIFX", [] { Bytes b = RiffFile({}); b[3] = 'X'; return b; }(), "The stream is not a RIFF standard file."},
      {"WAVX", RiffFile({}, "WAVX"), "Note a WAVe file."},
      {"format cut short", cutFormat, "No format chunk found."},
      {"format of 14 bytes", RiffFile({RiffChunk("fmt ", YByteBuilder().U16LE(1).U16LE(1).U32LE(8000).Zeros(6).bytes), data}),
       "No format chunk found."},
      {"format tag 2", RiffFile({WavFormat(2, 2, 44100, 16), data}), "Invalid WAVe file format tag contents."},
      {"data without length", [&] { YByteBuilder b; return b.Append(RiffFile({fmt})).Id("data").U16LE(1).bytes; }(),
       "No data chunk length found."},
      {"data length 0", RiffFile({fmt, RiffChunk("data", {}, 0)}), "Invalid data chunk length."},
      {"data length -6", RiffFile({fmt, RiffChunk("data", Bytes(6), -6)}), "Invalid data chunk length."},
      {"unknown chunk without length", [&] { YByteBuilder b; return b.Append(RiffFile({fmt})).Id("LIST").U8(3).bytes; }(),
       "No unknown chunk length found."},
      {"unknown chunk length -3", RiffFile({RiffChunk("junk", {}, -3), fmt, data}), "Invalid unknown chunk length."},
      {"two stray bytes", [&] { YByteBuilder b; return b.Append(RiffFile({fmt})).U16LE(7).bytes; }(),
       "No chunk identifier found."},
      {"data before any format", RiffFile({data}), "Invalid WAVe file format tag contents."},
      {"format of 0 channels", RiffFile({WavFormat(1, 0, 44100, 16), data}), "Invalid WAVe file format tag contents."},
      {"format of 4 bits", RiffFile({WavFormat(1, 1, 44100, 4), data}), "Invalid WAVe file format tag contents."},
      {"extensible, unknown sub-format", RiffFile({WavFormatExtensible(2, 44100, 16, 2), data}),
       "Invalid WAVe file format tag contents."},
      {"data beyond the file", RiffFile({fmt, RiffChunk("data", PcmLE({1, 2, 3, 4}, 2), 0x7FFFFFF0)}),
       "Could not load WAV samples."},
      {"sample rate 0", RiffFile({WavFormat(1, 2, 0, 16), data}), "Invalid WAV sample rate."},
      {"sample rate -44100", RiffFile({WavFormat(1, 2, static_cast<uint32_t>(-44100), 16), data}), "Invalid WAV sample rate."},
  };
  for (const MessageCase& c : cases) {
    SCOPED_TRACE(c.name);
    YSampleBuffer buffer;
    // The buffer starts out filled, so finding no channels afterwards proves that the failed load
    // released them, not merely that it never allocated.
    FillSentinel(buffer);
    ExpectThrows([&] { LoadWAVBytes(buffer, c.file); }, std::string("Invalid file contents. ") + c.sentence,
                 kInvalidData);
    // Nothing was allocated for the failing file, the declared 2 GB of "data beyond the file" included.
    EXPECT_EQ(buffer.AllocatedChannelCount(), 0);
    EXPECT_EQ(buffer.Length(), 0);
  }
}

TEST(YWaveReaderTest, SamplesEndingEarlyOnAStreamWithoutSizeFailAfterAllocation) {
  Bytes file = SimpleWav({100, 200, 300, 400, 500, 600});
  // Six 16-bit samples take 12 bytes, of which 9 remain, so the last frame is incomplete.
  file.resize(file.size() - 3);
  YForwardOnlyStream stream(file);
  YSampleBuffer buffer;
  // This stream cannot tell its size, so the shortage shows only while the samples are being read.
  // By then the buffer has its 2 channels of 3 frames, and it keeps them, unlike in the cases
  // above.
  ExpectThrows([&] { LoadWAV(buffer, stream); }, "Invalid file contents. Could not load WAV samples.", kInvalidData);
  EXPECT_EQ(buffer.ChannelCount(), 2);
  EXPECT_EQ(buffer.Length(), 3);
}

TEST(YWaveReaderTest, SixteenBitStereoReadsWithItsFormat) {
  YSampleBuffer buffer;
  // Samples are interleaved: the frames are (16384, -32767) and (0, 32767). The divisor is 32767,
  // so both extremes used here map to exactly -1 and 1.
  LoadWAVBytes(buffer, SimpleWav({16384, -32767, 0, 32767}, 2, 22050));
  EXPECT_EQ(buffer.ChannelCount(), 2);
  EXPECT_EQ(buffer.Length(), 2);
  EXPECT_EQ(buffer.SampleRate(), 22050.0);
  EXPECT_EQ(buffer.BitsPerSample(), 16);
  EXPECT_FALSE(buffer.IsFloatingSource());
  EXPECT_EQ(ChannelOf(buffer, 0), (std::vector<float>{16384.0f / 32767.0f, 0.0f}));
  EXPECT_EQ(ChannelOf(buffer, 1), (std::vector<float>{-1.0f, 1.0f}));
}

TEST(YWaveReaderTest, ChunkSizesAreRoundedUpToEvenAndSmallNegativeSizesSkipNothing) {
  const Bytes fmt = WavFormat(1, 1, 8000, 16);
  const Bytes data = RiffChunk("data", PcmLE({3276, -3276}, 2));
  // Sizes of -1 and -2 are accepted and skip nothing, while -3 is refused in the broken file test.
  // A format chunk longer than 16 bytes is read for its known fields and the rest is passed over,
  // pad byte included.
  const std::vector<std::pair<const char*, Bytes>> cases = {
      // Skipped as 6 bytes: a walk that skipped 5 would find "\0fmt" where the id should be.
      {"odd size 5 with its pad byte", RiffFile({RiffChunk("junk", Bytes(5, 0xEE)), fmt, data})},
      {"size -1", RiffFile({RiffChunk("junk", {}, -1), fmt, data})},
      {"size -2", RiffFile({RiffChunk("junk", {}, -2), fmt, data})},
      {"format of 18 bytes", RiffFile({WavFormat(1, 1, 8000, 16, 2), data})},
      {"format of 17 bytes and its pad", RiffFile({WavFormat(1, 1, 8000, 16, 1), data})},
  };
  for (const auto& [name, file] : cases) {
    SCOPED_TRACE(name);
    YSampleBuffer buffer;
    LoadWAVBytes(buffer, file);
    EXPECT_EQ(ChannelOf(buffer, 0), (std::vector<float>{3276.0f / 32767.0f, -3276.0f / 32767.0f}));
  }
}

TEST(YWaveReaderTest, TwentyFourBitStereoIgnoresATrailingPartialFrame) {
  Bytes samples = PcmLE({0x400000, -0x400000, 0x7FFFFF, 1}, 3);
  // The data now has 16 bytes, and a stereo frame of 24-bit samples takes 6. Two frames use 12
  // bytes, and the 4 left over must not become a third.
  samples.insert(samples.end(), {9, 9, 9, 9});  // 4 bytes of a third frame
  YSampleBuffer buffer;
  LoadWAVBytes(buffer, RiffFile({WavFormat(1, 2, 48000, 24), RiffChunk("data", samples)}));
  ASSERT_EQ(buffer.Length(), 2);  // 16 / 6
  EXPECT_EQ(buffer.BitsPerSample(), 24);
  EXPECT_EQ(ChannelOf(buffer, 0), (std::vector<float>{4194304.0f / 8388607.0f, 1.0f}));
  EXPECT_EQ(ChannelOf(buffer, 1), (std::vector<float>{-4194304.0f / 8388607.0f, 1.0f / 8388607.0f}));
}

TEST(YWaveReaderTest, ExtensibleFormatFollowsItsSubFormat) {
  // Divided by 2147483647 these are not exactly 0.5 and -0.5, but the difference vanishes when
  // rounded to float, so exact comparison works.
  const Bytes ints = PcmLE({0x40000000, -0x40000000}, 4);
  Bytes floats = FloatsLE({0.25f, -0.75f});
  struct Case {
    const char* name;
    Bytes format;
    Bytes data;
    bool floating;
    std::vector<float> expected;
  };
  // The second row names sub-format 3 but declares an extension size of 0, so the sub-format is
  // ignored and the samples are read as integers. Only sub-format 3 with a full extension, or
  // format tag 3, selects floats.
  const std::vector<Case> cases = {
      {"no sub-format: integers", WavFormat(0xFFFE, 1, 44100, 32), ints, false, {0.5f, -0.5f}},
      {"cbSize below 22: integers", WavFormatExtensible(1, 44100, 32, 3, 0), ints, false, {0.5f, -0.5f}},
      {"PCM sub-format", WavFormatExtensible(1, 44100, 32, 1), ints, false, {0.5f, -0.5f}},
      {"IEEE float sub-format", WavFormatExtensible(1, 44100, 32, 3), floats, true, {0.25f, -0.75f}},
      {"format tag 3", WavFormat(3, 1, 44100, 32), floats, true, {0.25f, -0.75f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    YSampleBuffer buffer;
    LoadWAVBytes(buffer, RiffFile({c.format, RiffChunk("data", c.data)}));
    EXPECT_EQ(buffer.IsFloatingSource(), c.floating);
    EXPECT_EQ(ChannelOf(buffer, 0), c.expected);
  }
}

// The direct float paths must give exactly what the general conversion gives for the same bytes.
TEST(YWaveReaderTest, FloatMonoAndStereoPathsEqualTheGeneralConversion) {
  for (uint16_t channels : {1, 2}) {
    SCOPED_TRACE(channels);
    // 1037 frames are two blocks of 512 and 13 left over, so the block loop and the remainder are
    // both compared.
    std::vector<float> values(1037 * channels);  // more than two 512-frame blocks, and a remainder
    // The factor 1.5 takes some samples beyond -1 and 1, so both paths must also treat
    // out-of-range values alike.
    for (size_t i = 0; i < values.size(); ++i) values[i] = std::sin(0.37f * static_cast<float>(i)) * 1.5f;
    const Bytes bytes = FloatsLE(values);
    YSampleBuffer loaded;
    LoadWAVBytes(loaded, RiffFile({WavFormat(3, channels, 96000, 32), RiffChunk("data", bytes)}));
    YSampleBuffer general;
    ConvertInterleavedSamples(general, bytes.data(), static_cast<int64_t>(bytes.size()), 32, channels,
                              YSampleEncoding::FloatingPoint, 0, 0);
    ASSERT_EQ(loaded.ChannelCount(), channels);
    ASSERT_EQ(loaded.Length(), 1037);
    // Exact equality, with no tolerance: a faster path may not round differently from the general
    // one.
    for (int32_t c = 0; c < channels; ++c) EXPECT_EQ(ChannelOf(loaded, c), ChannelOf(general, c));
  }
}

TEST(YWaveReaderTest, StreamEndingBeforeDataGivesAnEmptyBuffer) {
  const std::vector<std::pair<const char*, Bytes>> cases = {
      {"header only", RiffFile({})},
      {"format only", RiffFile({WavFormat(1, 2, 44100, 16)})},
      {"no format, a skipped chunk", RiffFile({RiffChunk("LIST", Bytes(10, 1))})},
      {"a chunk reaching past the end", RiffFile({RiffChunk("LIST", Bytes(4, 1), 1000)})},
  };
  for (const auto& [name, file] : cases) {
    SCOPED_TRACE(name);
    YSampleBuffer buffer;
    // Even a load that succeeds without finding data must drop the old contents; the filled buffer
    // makes that visible.
    FillSentinel(buffer);
    LoadWAVBytes(buffer, file);
    EXPECT_EQ(buffer.AllocatedChannelCount(), 0);
    EXPECT_EQ(buffer.Length(), 0);
  }
}

TEST(YWaveReaderTest, DepthsTheConversionDoesNotKnowFailWithItsMessage) {
  YSampleBuffer buffer;
  // A depth of 12 passes the header checks, unlike the depth of 4 above, and fails only in the
  // conversion. That is why the message lacks the usual prefix and the code is 0.
  ExpectThrows([&] { LoadWAVBytes(buffer, RiffFile({WavFormat(1, 1, 44100, 12), RiffChunk("data", Bytes(8))})); },
               "Invalid source bitrate.", 0);
}

TEST(YWaveReaderTest, HeaderLeavesTheStreamAtTheFirstSample) {
  YMemoryStream stream;
  // The first sample lies at 12 for the RIFF header, 12 for the junk chunk with its pad byte, 24
  // for the format and 8 for the data chunk's id and size, 56 in all.
  core_test::Load(stream, RiffFile({RiffChunk("junk", Bytes(3)), WavFormat(1, 2, 44100, 8), RiffChunk("data", Bytes(7, 0x80))}));
  YWaveReader reader;
  reader.ReadHeader(stream);
  EXPECT_TRUE(reader.HasData());
  // The data size stays 7, as declared, and is not rounded up to even the way skipped chunks are.
  EXPECT_EQ(reader.DataSize(), 7);
  EXPECT_EQ(reader.BytesLeft(), 7);
  EXPECT_EQ(reader.FrameBytes(), 2);
  EXPECT_EQ(stream.Position(), 12 + 12 + 24 + 8);
  // Reading into a buffer of two frames takes 4 of the 7 bytes.
  YSampleBuffer buffer;
  // The buffer's length decides how much is read: 2 frames of 2 bytes take 4, which leaves 3. It
  // must be allocated before the call.
  buffer.Allocate(2, 2);
  // No stream is passed here; the reader carries on with the one given to ReadHeader, which must
  // still exist.
  reader.ReadSamples(buffer);
  EXPECT_EQ(reader.BytesLeft(), 3);
  // The byte 0x80 is 128, one step above the centre of 127, so it becomes 1/127 and not zero.
  EXPECT_EQ(buffer.Channel(0)[0], 1.0f / 127.0f);  // unsigned 8-bit around 127
}

}  // namespace
