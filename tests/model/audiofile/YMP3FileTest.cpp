#include "model/audiofile/YMP3File.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/YCoreTestSupport.h"
#include "core/streams/YMemoryStream.h"
#include "model/audiofile/YAudioFileTestSupport.h"
#include "model/audiofile/YSampleBuffer.h"

namespace {

using audiofile_test::Bytes;
using audiofile_test::FillSentinel;
using audiofile_test::IsSoundBuffer;
using audiofile_test::YBufferSnapshot;
using audiofile_test::YByteMutator;
using core_test::ExpectThrows;

// The fixtures of tools/make_mp3_fixtures.sh, in tests/data (the build names the folder: the
// compiler may see this source by a relative path).
Bytes Fixture(const std::string& name) {
  const std::filesystem::path path = std::filesystem::path(CORVANE_TEST_DATA_DIR) / "mp3" / name;
  std::ifstream file(path, std::ios::binary);
  EXPECT_TRUE(file.good()) << path;
  return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void LoadMP3Bytes(YSampleBuffer& buffer, const Bytes& bytes) {
  YMemoryStream stream;
  core_test::Load(stream, bytes);
  LoadMP3(buffer, stream);
}

double Rms(const float* samples, int32_t from, int32_t to) {
  double sum = 0.0;
  for (int32_t k = from; k < to; ++k) sum += static_cast<double>(samples[k]) * samples[k];
  return std::sqrt(sum / (to - from));
}

class YMP3FileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!MP3DecodingAvailable()) GTEST_SKIP() << "built without CORVANE_WITH_MP3";
  }
};

// Each fixture decodes to whole MPEG frames, the last one included (it needs the guard bytes
// behind it): 1152 samples a frame for MPEG-1, 576 for MPEG-2.5. The tones are 440 Hz at half
// scale on the left (root mean square 0.354) and 1000 Hz at an eighth on the right (0.088).
struct YFixtureCase {
  const char* name;
  int32_t frames;
  int32_t samplesPerFrame;
  double rate;
  int32_t channels;
};

class YMP3FileFixtureTest : public ::testing::TestWithParam<YFixtureCase> {
 protected:
  void SetUp() override {
    if (!MP3DecodingAvailable()) GTEST_SKIP() << "built without CORVANE_WITH_MP3";
  }
};

TEST_P(YMP3FileFixtureTest, DecodesEveryFrame) {
  const YFixtureCase p = GetParam();
  YSampleBuffer buffer;
  FillSentinel(buffer);
  LoadMP3Bytes(buffer, Fixture(p.name));
  ASSERT_EQ(buffer.ChannelCount(), p.channels);
  ASSERT_EQ(buffer.Length(), p.frames * p.samplesPerFrame);
  EXPECT_EQ(buffer.SampleRate(), p.rate);
  EXPECT_EQ(buffer.WaveChunks(), nullptr);
  ASSERT_TRUE(IsSoundBuffer(buffer, 2));
  // The middle of the stream, away from the encoder's delay and the square wave's half.
  const int32_t from = buffer.Length() / 8;
  const int32_t to = buffer.Length() * 3 / 8;
  EXPECT_NEAR(Rms(buffer.Channel(0), from, to), 0.354, 0.02);
  if (p.channels == 2 && std::string(p.name) != "mono-then-stereo.mp3") {
    EXPECT_NEAR(Rms(buffer.Channel(1), from, to), 0.088, 0.01);
  }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, YMP3FileFixtureTest,
                         ::testing::Values(YFixtureCase{"mono-44100.mp3", 21, 1152, 44100.0, 1},
                                           YFixtureCase{"stereo-44100.mp3", 17, 1152, 44100.0, 2},
                                           YFixtureCase{"stereo-48000.mp3", 14, 1152, 48000.0, 2},
                                           YFixtureCase{"mono-8000.mp3", 16, 576, 8000.0, 1},
                                           YFixtureCase{"mono-then-stereo.mp3", 26, 1152, 44100.0, 2}),
                         [](const auto& info) {
                           std::string name = info.param.name;
                           std::erase_if(name, [](char c) { return c == '-' || c == '.'; });
                           return name;
                         });

// The full-scale square wave of the mono fixture overshoots when decoded; those samples read 1.0
// and -1.0 exactly, and nothing lies beyond.
TEST_F(YMP3FileTest, OvershootIsClampedToFullScale) {
  YSampleBuffer buffer;
  LoadMP3Bytes(buffer, Fixture("mono-44100.mp3"));
  const float* s = buffer.Channel(0);
  const auto [low, high] = std::minmax_element(s, s + buffer.Length());
  EXPECT_EQ(*high, 1.0f);
  EXPECT_EQ(*low, -1.0f);
}

// The channel count of the last frame decides; every frame reaches every channel, a mono frame
// on both sides of a stream that turns stereo.
TEST_F(YMP3FileTest, ChangingChannelCountsFillEveryChannel) {
  YSampleBuffer buffer;
  LoadMP3Bytes(buffer, Fixture("mono-then-stereo.mp3"));
  ASSERT_EQ(buffer.ChannelCount(), 2);
  const int32_t monoPart = 13 * 1152;
  for (int32_t k = 0; k < monoPart; ++k) ASSERT_EQ(buffer.Channel(1)[k], buffer.Channel(0)[k]) << k;
  // The stereo part's tones, between its encoder delay and its closing silence.
  EXPECT_NEAR(Rms(buffer.Channel(0), monoPart + 2304, monoPart + 9216), 0.354, 0.02);
  EXPECT_NEAR(Rms(buffer.Channel(1), monoPart + 2304, monoPart + 9216), 0.088, 0.01);

  Bytes stereoThenMono = Fixture("stereo-44100.mp3");
  const Bytes mono = Fixture("mono-44100.mp3");
  stereoThenMono.insert(stereoThenMono.end(), mono.begin(), mono.end());
  LoadMP3Bytes(buffer, stereoThenMono);
  EXPECT_EQ(buffer.ChannelCount(), 1);
  EXPECT_EQ(buffer.Length(), (17 + 21) * 1152);
  EXPECT_NEAR(Rms(buffer.Channel(0), 2 * 1152, 15 * 1152), 0.354, 0.02);
}

TEST_F(YMP3FileTest, NoDecodableFrameIsAnEmptyFileAndKeepsTheBuffer) {
  const Bytes stereo = Fixture("stereo-44100.mp3");
  const Bytes cases[] = {{}, core_test::ToBytes("ID3 this is no MPEG audio at all"), Bytes(stereo.begin(), stereo.begin() + 100),
                         Bytes(3000, 0xFF)};
  for (const Bytes& bytes : cases) {
    YSampleBuffer buffer;
    FillSentinel(buffer);
    const YBufferSnapshot before(buffer);
    ExpectThrows([&] { LoadMP3Bytes(buffer, bytes); }, "Empty audio file.", 0);
    EXPECT_TRUE(before.Matches(buffer)) << bytes.size() << " bytes";
  }
}

// The sample limit is checked as frames arrive; both collected channels count.
TEST_F(YMP3FileTest, TheSampleLimitRefusesAStreamAndKeepsTheBuffer) {
  EXPECT_EQ(YMP3DecodeLimits{}.maxSamples, int64_t{1} << 26);
  const Bytes bytes = Fixture("stereo-44100.mp3");
  YSampleBuffer whole;
  LoadMP3Bytes(whole, bytes);
  const int64_t held = int64_t{whole.Length()} * 2;
  for (const int64_t limit : {int64_t{1000}, held - 1}) {
    SCOPED_TRACE(limit);
    YSampleBuffer buffer;
    FillSentinel(buffer);
    const YBufferSnapshot before(buffer);
    YMemoryStream stream;
    core_test::Load(stream, bytes);
    ExpectThrows([&] { LoadMP3(buffer, stream, YMP3DecodeLimits{limit}); },
                 "Invalid file contents. The MP3 stream decodes to more than " + std::to_string(limit) + " samples.", 256);
    EXPECT_TRUE(before.Matches(buffer));
  }
  YMemoryStream stream;
  core_test::Load(stream, bytes);
  YSampleBuffer buffer;
  LoadMP3(buffer, stream, YMP3DecodeLimits{held});
  EXPECT_EQ(buffer.Length(), whole.Length());
}

TEST_F(YMP3FileTest, SourceFailurePassesThroughAndKeepsTheBuffer) {
  const Bytes bytes = Fixture("stereo-44100.mp3");
  // Failing at once: the stream is copied in 64 KiB pieces, and a short piece ends the copy.
  core_test::FailingStream failing(bytes, 0);
  YSampleBuffer buffer;
  FillSentinel(buffer);
  const YBufferSnapshot before(buffer);
  ExpectThrows([&] { LoadMP3(buffer, failing); }, core_test::FailingStream::kReadMessage, core_test::FailingStream::kCode);
  EXPECT_TRUE(before.Matches(buffer));
}

// Damaged streams decode what survives or fail as empty, never anything worse (run under
// AddressSanitizer too); whatever decodes is whole frames in a sound buffer.
TEST_F(YMP3FileTest, DamagedStreamsLoadSoundlyOrFail) {
  Bytes golden = Fixture("mono-then-stereo.mp3");
  const Bytes low = Fixture("mono-8000.mp3");
  golden.insert(golden.end(), low.begin(), low.end());
  YByteMutator mutator(49);
  for (int32_t round = 0; round < 600; ++round) {
    const Bytes damaged = mutator.Mutate(golden, round);
    YSampleBuffer buffer;
    try {
      LoadMP3Bytes(buffer, damaged);
    } catch (const YException& e) {
      ASSERT_EQ(e.GetMessage().ToUTF8(), "Empty audio file.") << "round " << round;
      continue;
    }
    ASSERT_TRUE(IsSoundBuffer(buffer, 2)) << "round " << round;
    ASSERT_EQ(buffer.Length() % 576, 0) << "round " << round;
  }
}

// libmad's samples carry 28 fraction bits; 2^28 and above are full scale.
TEST(YMP3SampleTest, FixedPointConvertsAndClamps) {
  const struct {
    int32_t fixed;
    float value;
  } cases[] = {
      {0, 0.0f},
      {1, std::ldexp(1.0f, -28)},
      {1 << 27, 0.5f},
      {-(1 << 27), -0.5f},
      {(1 << 28) - 1, static_cast<float>(1.0 - std::ldexp(1.0, -28))},
      {1 << 28, 1.0f},
      {(1 << 28) + 1, 1.0f},
      {INT32_MAX, 1.0f},
      {-(1 << 28), -1.0f},
      {-(1 << 28) - 1, -1.0f},
      {INT32_MIN, -1.0f},
  };
  for (const auto& c : cases) EXPECT_EQ(ConvertMP3Sample(c.fixed), c.value) << c.fixed;
}

TEST(YMP3FileBuildTest, WithoutTheOptionLoadingIsNotImplemented) {
  if (MP3DecodingAvailable()) GTEST_SKIP() << "built with CORVANE_WITH_MP3";
  YSampleBuffer buffer;
  FillSentinel(buffer);
  const YBufferSnapshot before(buffer);
  YMemoryStream stream;
  core_test::Load(stream, Fixture("mono-44100.mp3"));
  ExpectThrows([&] { LoadMP3(buffer, stream); }, "Service \"MP3 decoding\" is not implemented.", 1);
  EXPECT_TRUE(before.Matches(buffer));
}

}  // namespace
