#include "model/audiofile/YFLACFile.h"

#include <FLAC/stream_encoder.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "core/YCoreTestSupport.h"
#include "core/streams/YMemoryStream.h"
#include "model/audiofile/YAudioFileTestSupport.h"
#include "model/audiofile/YSampleBuffer.h"
#include "support/YHeapPeak.h"

namespace {

using audiofile_test::Bytes;
using audiofile_test::FillSentinel;
using audiofile_test::IsSoundBuffer;
using audiofile_test::YBufferSnapshot;
using audiofile_test::YByteMutator;
using core_test::ExpectThrows;

using Channels = std::vector<std::vector<int32_t>>;

// A FLAC stream made by libFLAC's own encoder (not SaveFLAC), so that any depth, channel count,
// rate and block size can be had. The stream information is rewritten at the end, MD5 included.
struct YEncodedStream {
  Bytes bytes;
  size_t at = 0;
};

FLAC__StreamEncoderWriteStatus WriteEncoded(const FLAC__StreamEncoder*, const FLAC__byte buffer[], size_t n, uint32_t,
                                            uint32_t, void* data) {
  auto& s = *static_cast<YEncodedStream*>(data);
  if (s.bytes.size() < s.at + n) s.bytes.resize(s.at + n);
  std::copy_n(buffer, n, s.bytes.begin() + static_cast<std::ptrdiff_t>(s.at));
  s.at += n;
  return FLAC__STREAM_ENCODER_WRITE_STATUS_OK;
}
FLAC__StreamEncoderSeekStatus SeekEncoded(const FLAC__StreamEncoder*, FLAC__uint64 offset, void* data) {
  static_cast<YEncodedStream*>(data)->at = static_cast<size_t>(offset);
  return FLAC__STREAM_ENCODER_SEEK_STATUS_OK;
}
FLAC__StreamEncoderTellStatus TellEncoded(const FLAC__StreamEncoder*, FLAC__uint64* offset, void* data) {
  *offset = static_cast<FLAC__uint64>(static_cast<YEncodedStream*>(data)->at);
  return FLAC__STREAM_ENCODER_TELL_STATUS_OK;
}

Bytes EncodeFLAC(const Channels& channels, uint32_t bits, uint32_t rate, uint32_t blocksize = 4096) {
  FLAC__StreamEncoder* e = FLAC__stream_encoder_new();
  EXPECT_TRUE(FLAC__stream_encoder_set_compression_level(e, 5));
  EXPECT_TRUE(FLAC__stream_encoder_set_streamable_subset(e, false));
  EXPECT_TRUE(FLAC__stream_encoder_set_blocksize(e, blocksize));
  EXPECT_TRUE(FLAC__stream_encoder_set_channels(e, static_cast<uint32_t>(channels.size())));
  EXPECT_TRUE(FLAC__stream_encoder_set_bits_per_sample(e, bits));
  EXPECT_TRUE(FLAC__stream_encoder_set_sample_rate(e, rate));
  YEncodedStream out;
  EXPECT_EQ(FLAC__stream_encoder_init_stream(e, WriteEncoded, SeekEncoded, TellEncoded, nullptr, &out),
            FLAC__STREAM_ENCODER_INIT_STATUS_OK);
  std::vector<const FLAC__int32*> pointers;
  for (const auto& channel : channels) pointers.push_back(channel.data());
  EXPECT_TRUE(FLAC__stream_encoder_process(e, pointers.data(), static_cast<uint32_t>(channels[0].size())));
  EXPECT_TRUE(FLAC__stream_encoder_finish(e));
  FLAC__stream_encoder_delete(e);
  return out.bytes;
}

void LoadFLACBytes(YSampleBuffer& buffer, const Bytes& bytes, int32_t frameLimit = INT32_MAX,
                   const YFLACDecodeLimits& limits = {}) {
  YMemoryStream stream;
  core_test::Load(stream, bytes);
  LoadFLAC(buffer, stream, frameLimit, limits);
}

Bytes SaveBytes(const YSampleBuffer& buffer) {
  YMemoryStream stream;
  SaveFLAC(buffer, stream);
  return core_test::Contents(stream);
}

// What a sample of the given depth reads as: lifted to the 32-bit range, divided by 2^31 - 1.
double Expected(int64_t sample, uint32_t bits) {
  return static_cast<double>(sample) * std::ldexp(1.0, 32 - static_cast<int>(bits)) / 2147483647.0;
}

// Channel c of a stream of n frames: the depth's extremes and small values first, then a ramp
// that differs per channel, so a swapped or repeated channel shows.
Channels TestSignal(int32_t channelCount, int32_t n, uint32_t bits) {
  const int64_t top = (int64_t{1} << (bits - 1)) - 1;
  const int64_t bottom = -(int64_t{1} << (bits - 1));
  Channels channels(static_cast<size_t>(channelCount), std::vector<int32_t>(static_cast<size_t>(n)));
  for (int32_t c = 0; c < channelCount; ++c) {
    auto& s = channels[static_cast<size_t>(c)];
    const int64_t head[] = {top, bottom, 1, 0, -1, top / 3};
    for (int32_t k = 0; k < n; ++k) {
      s[static_cast<size_t>(k)] =
          static_cast<int32_t>(k < 6 ? head[k] : ((k * 37 + c * 1001) % 2001 - 1000) * top / 1000);
    }
  }
  return channels;
}

// Every depth reads at full scale: 2^(32 - bits) lifts each one, so 12- and 20-bit streams are as
// loud as 16- and 24-bit ones; the channel counts 1 to 8 keep their order.
struct YDepthCase {
  uint32_t bits;
  int32_t channels;
};

class YFLACFileDepthTest : public ::testing::TestWithParam<YDepthCase> {};

TEST_P(YFLACFileDepthTest, ReadsEveryDepthAtFullScale) {
  const YDepthCase p = GetParam();
  const int32_t n = 5000;
  const Channels source = TestSignal(p.channels, n, p.bits);
  YSampleBuffer buffer;
  LoadFLACBytes(buffer, EncodeFLAC(source, p.bits, 44100));
  ASSERT_EQ(buffer.ChannelCount(), p.channels);
  ASSERT_EQ(buffer.Length(), n);
  EXPECT_EQ(buffer.SampleRate(), 44100.0);
  EXPECT_EQ(buffer.BitsPerSample(), static_cast<int32_t>(p.bits));
  for (int32_t c = 0; c < p.channels; ++c) {
    for (int32_t k = 0; k < n; ++k) {
      ASSERT_FLOAT_EQ(buffer.Channel(c)[k], static_cast<float>(Expected(source[c][k], p.bits)))
          << "channel " << c << " sample " << k;
    }
  }
  EXPECT_TRUE(IsSoundBuffer(buffer, 8));
}

INSTANTIATE_TEST_SUITE_P(Depths, YFLACFileDepthTest,
                         ::testing::Values(YDepthCase{8, 1}, YDepthCase{12, 2}, YDepthCase{16, 2}, YDepthCase{16, 3},
                                           YDepthCase{20, 5}, YDepthCase{24, 8}, YDepthCase{32, 4}),
                         [](const auto& info) {
                           return std::to_string(info.param.bits) + "Bit" + std::to_string(info.param.channels) + "Ch";
                         });

TEST(YFLACFileTest, SixteenBitFullScaleReadsAsLiftedSample) {
  YSampleBuffer buffer;
  LoadFLACBytes(buffer, EncodeFLAC({{32767, -32768}}, 16, 48000));
  EXPECT_EQ(buffer.Channel(0)[0], static_cast<float>(32767.0 * 65536.0 / 2147483647.0));
  EXPECT_EQ(buffer.Channel(0)[1], -1.0f);
}

// The rate bounds are 11000 .. 9999999 Hz; a refused stream leaves the buffer as it was.
TEST(YFLACFileTest, RatesOutsideTheBoundsFailAndKeepTheBuffer) {
  const Channels signal = TestSignal(1, 100, 16);
  for (const uint32_t rate : {8000u, 10999u}) {
    YSampleBuffer buffer;
    FillSentinel(buffer);
    const YBufferSnapshot before(buffer);
    ExpectThrows([&] { LoadFLACBytes(buffer, EncodeFLAC(signal, 16, rate)); }, "Could not load FLAC file.", 0);
    EXPECT_TRUE(before.Matches(buffer)) << rate;
  }
  YSampleBuffer buffer;
  LoadFLACBytes(buffer, EncodeFLAC(signal, 16, 11000));
  EXPECT_EQ(buffer.SampleRate(), 11000.0);
}

TEST(YFLACFileTest, InputThatIsNoFLACFailsAndKeepsTheBuffer) {
  const Bytes valid = EncodeFLAC(TestSignal(2, 100, 16), 16, 44100);
  Bytes noInfo = valid;
  noInfo[4] = static_cast<uint8_t>((noInfo[4] & 0x80) | 1);  // STREAMINFO relabelled as padding
  const Bytes cases[] = {{}, core_test::ToBytes("RIFF....WAVEfmt "), Bytes(valid.begin(), valid.begin() + 20), noInfo};
  for (const Bytes& bytes : cases) {
    YSampleBuffer buffer;
    FillSentinel(buffer);
    const YBufferSnapshot before(buffer);
    ExpectThrows([&] { LoadFLACBytes(buffer, bytes); }, "Could not load FLAC file.", 0);
    EXPECT_TRUE(before.Matches(buffer)) << bytes.size() << " bytes";
  }
}

// Decoding stops after the block in which channel 0 reaches the limit.
TEST(YFLACFileTest, FrameLimitEndsAfterTheBlockThatReachesIt) {
  const Channels source = TestSignal(2, 3 * 4096 + 100, 16);
  const Bytes bytes = EncodeFLAC(source, 16, 44100, 4096);
  const struct {
    int32_t limit;
    int32_t frames;
  } cases[] = {{0, 4096}, {1, 4096}, {1000, 4096}, {4096, 4096}, {4097, 8192}, {12289, 12388}, {INT32_MAX, 12388}};
  for (const auto& c : cases) {
    YSampleBuffer buffer;
    LoadFLACBytes(buffer, bytes, c.limit);
    ASSERT_EQ(buffer.Length(), c.frames) << "limit " << c.limit;
    ASSERT_EQ(buffer.ChannelCount(), 2);
    EXPECT_FLOAT_EQ(buffer.Channel(1)[c.frames - 1], static_cast<float>(Expected(source[1][c.frames - 1], 16)));
  }
}

// A read error of the source reaches the caller as the stream threw it.
TEST(YFLACFileTest, SourceFailurePassesThroughAndKeepsTheBuffer) {
  const Bytes bytes = EncodeFLAC(TestSignal(2, 20000, 16), 16, 44100);
  core_test::FailingStream failing(bytes, bytes.size() / 2);
  YSampleBuffer buffer;
  FillSentinel(buffer);
  const YBufferSnapshot before(buffer);
  ExpectThrows([&] { LoadFLAC(buffer, failing); }, core_test::FailingStream::kReadMessage,
               core_test::FailingStream::kCode);
  EXPECT_TRUE(before.Matches(buffer));
}

// Silence encodes as constant subframes of a few bytes per block, so a small stream can claim any
// decoded size. The ceilings stop it before the memory is taken, and the buffer stays.
TEST(YFLACFileTest, DecodedSizeCeilingsRefuseBombs) {
  const int32_t frames = 65535 * 16;
  const Bytes bomb = EncodeFLAC(Channels(2, std::vector<int32_t>(frames, 0)), 16, 44100, 65535);
  ASSERT_LT(bomb.size(), 2000u);
  const int64_t needed = int64_t{frames} * 2 * 4;
  const struct {
    YFLACDecodeLimits limits;
    const char* message;
  } cases[] = {
      {{INT32_MAX, needed - 1}, "Out of memory."},
      {{INT32_MAX, 1 << 20}, "Out of memory."},
      {{frames - 1, needed}, "Could not load FLAC file."},
      {{65535, needed}, "Could not load FLAC file."},
  };
  for (const auto& c : cases) {
    YSampleBuffer buffer;
    FillSentinel(buffer);
    const YBufferSnapshot before(buffer);
    ExpectThrows([&] { LoadFLACBytes(buffer, bomb, INT32_MAX, c.limits); }, c.message, 0);
    EXPECT_TRUE(before.Matches(buffer)) << c.limits.maxFrames << " " << c.limits.maxCollectedBytes;
  }
  YSampleBuffer buffer;
  LoadFLACBytes(buffer, bomb, INT32_MAX, {frames, needed});
  EXPECT_EQ(buffer.Length(), frames);
}

// What a hostile stream costs is bounded as its frames arrive: silence of 4 M frames in 2 KB stops
// at the sample limit with little more than the limit's worth of memory taken, and a stream
// information that declares 2^36 - 1 samples but is followed by no frame is no sound.
TEST(YFLACFileTest, HostileStreamsAreRefusedAsTheirFramesArrive) {
  EXPECT_EQ(YFLACDecodeLimits{}.maxSamples, int64_t{1} << 26);
  const int32_t frames = 65535 * 64;
  const Bytes bomb = EncodeFLAC(Channels(2, std::vector<int32_t>(frames, 0)), 16, 44100, 65535);
  ASSERT_LT(bomb.size(), 4000u);
  // The stream information alone, marked as the last metadata block, its count all ones.
  Bytes noFrames(bomb.begin(), bomb.begin() + 42);
  noFrames[4] |= 0x80;
  noFrames[21] |= 0x0F;
  std::fill(noFrames.begin() + 22, noFrames.begin() + 26, 0xFF);
  YFLACDecodeLimits small;
  small.maxSamples = int64_t{1} << 20;
  const struct {
    const char* what;
    Bytes bytes;
    YFLACDecodeLimits limits;
    std::string message;
    int32_t code;
    int64_t peakCeiling;
  } cases[] = {
      {"silence past the limit", bomb, small, "Invalid file contents. The FLAC stream decodes to more than 1048576 samples.",
       256, 2 * 4 * small.maxSamples + (int64_t{1} << 20)},
      {"stream information without frames", noFrames, {}, "Could not load FLAC file.", 0, int64_t{1} << 20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    YSampleBuffer buffer;
    FillSentinel(buffer);
    const YBufferSnapshot before(buffer);
    const int64_t peak = test_support::PeakHeapBytes(
        [&] { ExpectThrows([&] { LoadFLACBytes(buffer, c.bytes, INT32_MAX, c.limits); }, c.message, c.code); });
    EXPECT_LT(peak, c.peakCeiling);
    EXPECT_TRUE(before.Matches(buffer));
  }
  // Raised, the same stream loads: 4 M frames in both channels.
  YFLACDecodeLimits raised;
  raised.maxSamples = int64_t{frames} * 2;
  YSampleBuffer buffer;
  LoadFLACBytes(buffer, bomb, INT32_MAX, raised);
  EXPECT_EQ(buffer.Length(), frames);
}

// Byte offsets of the stream information's channel field: "fLaC", the block header, then 12 bytes
// of block and frame sizes and 20 bits of rate; 3 bits of channels - 1 follow.
void SetStreamInfoChannels(Bytes& bytes, uint32_t channels) {
  bytes[20] = static_cast<uint8_t>((bytes[20] & 0xF1) | ((channels - 1) << 1));
  std::fill(bytes.begin() + 26, bytes.begin() + 42, 0);  // no MD5 to check against
}

// The frames' own channel count decides nothing about memory: the collections are the stream
// information's, every one as long as channel 0, and a channel the frames lack repeats their last.
TEST(YFLACFileTest, FramesDisagreeingWithTheStreamInformationStayInBounds) {
  const int32_t n = 9000;
  struct Case {
    int32_t frameChannels;
    uint32_t infoChannels;
  };
  for (const Case c : {Case{2, 1}, Case{1, 2}, Case{2, 8}, Case{8, 3}}) {
    const Channels source = TestSignal(c.frameChannels, n, 16);
    Bytes bytes = EncodeFLAC(source, 16, 44100);
    SetStreamInfoChannels(bytes, c.infoChannels);
    YSampleBuffer buffer;
    LoadFLACBytes(buffer, bytes);  // libFLAC decodes the frames as they are
    ASSERT_EQ(buffer.ChannelCount(), static_cast<int32_t>(c.infoChannels));
    ASSERT_EQ(buffer.Length(), n);
    ASSERT_TRUE(IsSoundBuffer(buffer, 8));
    for (int32_t ch = 0; ch < buffer.ChannelCount(); ++ch) {
      const auto& from = source[static_cast<size_t>(std::min(ch, c.frameChannels - 1))];
      for (int32_t k = 0; k < buffer.Length(); ++k) {
        ASSERT_FLOAT_EQ(buffer.Channel(ch)[k], static_cast<float>(Expected(from[k], 16))) << ch << " " << k;
      }
    }
  }
}

// Damaged streams load or throw "Could not load FLAC file.", never anything worse (run under
// AddressSanitizer too); what loads is a sound buffer.
TEST(YFLACFileTest, DamagedStreamsLoadSoundlyOrFail) {
  const Bytes golden = EncodeFLAC(TestSignal(2, 6000, 16), 16, 44100, 1152);
  YByteMutator mutator(49);
  int32_t loaded = 0;
  for (int32_t round = 0; round < 1500; ++round) {
    const Bytes damaged = mutator.Mutate(golden, round);
    YSampleBuffer buffer;
    try {
      LoadFLACBytes(buffer, damaged, round % 5 == 0 ? 2000 : INT32_MAX);
    } catch (const YException& e) {
      ASSERT_EQ(e.GetMessage().ToUTF8(), "Could not load FLAC file.") << "round " << round;
      continue;
    }
    ++loaded;
    ASSERT_TRUE(IsSoundBuffer(buffer, 8)) << "round " << round;
  }
  EXPECT_GT(loaded, 100);  // the damage must not all be fatal, or the loop tests only the refusal
}

// SaveFLAC: 16-bit FLAC below 24 bits per sample, 24-bit from 24 on; the factors are 32765 (in
// float) and 8388605 (in double), truncated. Channel counts that do not divide the 4096-integer
// block (3 channels: blocks of 1365 frames) interleave correctly across block ends.
struct YSaveCase {
  int32_t bufferBits;
  int32_t channels;
  int32_t length;
  int32_t flacBits;
};

class YFLACFileSaveTest : public ::testing::TestWithParam<YSaveCase> {};

float Quantised(float x, int32_t flacBits) {
  if (std::isnan(x)) x = 0.0f;
  x = std::clamp(x, -1.0f, 1.0f);
  if (flacBits == 16) return static_cast<float>(Expected(static_cast<int16_t>(static_cast<int32_t>(x * 32765.0f)), 16));
  return static_cast<float>(Expected(static_cast<int32_t>(static_cast<double>(x) * 8388605.0), 24));
}

TEST_P(YFLACFileSaveTest, RoundTripEqualsTheQuantisation) {
  const YSaveCase p = GetParam();
  YSampleBuffer source;
  source.Setup(p.channels, 44100.0, p.length, YClearSamples::No);
  source.SetBitsPerSample(p.bufferBits);
  const float specials[] = {1.0f, -1.0f, 0.0f, 1.5f, -7.0f, std::numeric_limits<float>::quiet_NaN(),
                            std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                            0.99999f, -0.5f, 1.0f / 32765.0f, 0.9999999f};
  for (int32_t c = 0; c < p.channels; ++c) {
    for (int32_t k = 0; k < p.length; ++k) {
      source.Channel(c)[k] = k < 12 ? specials[k] : std::sin(0.001f * static_cast<float>(k * (c + 1))) * 0.9f;
    }
  }
  YSampleBuffer loaded;
  LoadFLACBytes(loaded, SaveBytes(source));
  ASSERT_EQ(loaded.ChannelCount(), p.channels);
  ASSERT_EQ(loaded.Length(), p.length);
  EXPECT_EQ(loaded.BitsPerSample(), p.flacBits);
  EXPECT_EQ(loaded.SampleRate(), 44100.0);
  for (int32_t c = 0; c < p.channels; ++c) {
    for (int32_t k = 0; k < p.length; ++k) {
      ASSERT_EQ(loaded.Channel(c)[k], Quantised(source.Channel(c)[k], p.flacBits)) << "channel " << c << " sample " << k;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Depths, YFLACFileSaveTest,
                         ::testing::Values(YSaveCase{8, 1, 8192, 16}, YSaveCase{16, 2, 8192, 16},
                                           YSaveCase{23, 2, 5000, 16}, YSaveCase{24, 1, 5000, 24},
                                           YSaveCase{32, 2, 8192, 24}, YSaveCase{16, 3, 5000, 16},
                                           YSaveCase{32, 3, 4096, 24}, YSaveCase{24, 8, 3000, 24},
                                           YSaveCase{16, 2, 12, 16}),
                         [](const auto& info) {
                           return std::to_string(info.param.bufferBits) + "BitBuffer" +
                                  std::to_string(info.param.channels) + "Ch" + std::to_string(info.param.length);
                         });

TEST(YFLACFileTest, SaveKeepsTheRateRoundedAndAnEmptyBuffer) {
  YSampleBuffer source;
  source.Setup(1, 22050.4, 0, YClearSamples::No);
  YSampleBuffer loaded;
  LoadFLACBytes(loaded, SaveBytes(source));
  EXPECT_EQ(loaded.SampleRate(), 22050.0);
  EXPECT_EQ(loaded.Length(), 0);
  EXPECT_EQ(loaded.ChannelCount(), 1);
}

TEST(YFLACFileTest, SaveRefusesWhatLibFLACCannotEncode) {
  const struct {
    int32_t channels;
    double rate;
    const char* status;
  } cases[] = {
      {9, 44100.0, "FLAC__STREAM_ENCODER_INIT_STATUS_INVALID_NUMBER_OF_CHANNELS"},
      {0, 44100.0, "FLAC__STREAM_ENCODER_INIT_STATUS_INVALID_NUMBER_OF_CHANNELS"},
      {2, 0.0, "FLAC__STREAM_ENCODER_INIT_STATUS_INVALID_SAMPLE_RATE"},
      {2, std::numeric_limits<double>::quiet_NaN(), "FLAC__STREAM_ENCODER_INIT_STATUS_INVALID_SAMPLE_RATE"},
      {2, 1e12, "FLAC__STREAM_ENCODER_INIT_STATUS_INVALID_SAMPLE_RATE"},
  };
  for (const auto& c : cases) {
    YSampleBuffer source;
    source.Setup(c.channels, c.rate, 100, YClearSamples::Yes);
    YMemoryStream stream;
    ExpectThrows([&] { SaveFLAC(source, stream); }, std::string("Error initializing FLAC encoder.") + c.status, 0);
  }
}

// A medium that takes a number of writes and then fails every further one.
class YRefusingStream : public YMemoryStream {
 public:
  explicit YRefusingStream(int32_t accepted) : accepted_(accepted) {}
  void Write(const void* data, int64_t count) override {
    if (accepted_-- <= 0) throw YException(YString("The medium is full."), kErrorInvalidData);
    YMemoryStream::Write(data, count);
  }

 private:
  int32_t accepted_;
};

TEST(YFLACFileTest, WriteFailuresNameTheEncoderState) {
  YSampleBuffer source;
  source.Setup(2, 44100.0, 8192, YClearSamples::Yes);
  {
    YRefusingStream refusing(0);
    ExpectThrows([&] { SaveFLAC(source, refusing); },
                 "Error initializing FLAC encoder.FLAC__STREAM_ENCODER_INIT_STATUS_ENCODER_ERROR", 0);
  }
  {
    // The header (marker, stream information, comment block) goes out; the first audio frame fails.
    YRefusingStream refusing(3);
    ExpectThrows([&] { SaveFLAC(source, refusing); }, "Error encoding FLAC stream.FLAC__STREAM_ENCODER_CLIENT_ERROR", 0);
  }
}

// A target with neither a position nor seeking (a pipe, say) still receives a loadable stream.
class YAppendOnlyStream : public YStream {
 public:
  void Write(const void* data, int64_t count) override {
    const auto* p = static_cast<const uint8_t*>(data);
    bytes.insert(bytes.end(), p, p + count);
  }
  Bytes bytes;
};

TEST(YFLACFileTest, SaveToAStreamThatCannotSeek) {
  YSampleBuffer source;
  source.Setup(2, 48000.0, 10000, YClearSamples::No);
  source.SetBitsPerSample(16);
  for (int32_t k = 0; k < 10000; ++k) {
    source.Channel(0)[k] = 0.5f;
    source.Channel(1)[k] = -0.25f;
  }
  YAppendOnlyStream target;
  SaveFLAC(source, target);
  YSampleBuffer loaded;
  LoadFLACBytes(loaded, target.bytes);
  ASSERT_EQ(loaded.Length(), 10000);
  EXPECT_EQ(loaded.Channel(0)[9999], Quantised(0.5f, 16));
  EXPECT_EQ(loaded.Channel(1)[0], Quantised(-0.25f, 16));
}

}  // namespace
