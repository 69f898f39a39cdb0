// ConvertInterleavedSamples against hand-computed values, on every processor tier (the stereo float
// path and the 64-bit float clamp run through vector kernels).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "core/YCoreTestSupport.h"
#include "dsp/YTierTestSupport.h"
#include "model/audiofile/YSampleBuffer.h"

namespace {

using core_test::ExpectThrows;
using Bytes = std::vector<uint8_t>;

template <typename T>
void Append(Bytes& bytes, T value) {
  uint8_t raw[sizeof(T)];
  std::memcpy(raw, &value, sizeof(T));  // the machine is little-endian, as the files are
  bytes.insert(bytes.end(), raw, raw + sizeof(T));
}

// T is named at each call: BytesOf<int16_t>({1}) gives two bytes, while deduction from the literal
// would pick int and give four.
template <typename T>
Bytes BytesOf(std::initializer_list<T> values) {
  Bytes bytes;
  for (T v : values) Append(bytes, v);
  return bytes;
}

struct ConvertCase {
  const char* name;
  Bytes data;
  int32_t bits;
  YSampleEncoding encoding;
  int32_t channels;
  // Samples to skip after each frame, not the frame's width: 1 with two 16-bit channels makes
  // frames of 3 samples, 6 bytes.
  int32_t stride;
  std::vector<std::vector<float>> expected;  // per channel
};

// 16- and 24-bit integers are scaled by their largest positive value, so -32768 reads just below
// -1 and is not clamped. For 8 bits 127 is zero, so 255 reads as 128 / 127, above 1. The expected
// 16- and 24-bit extremes multiply by the reciprocal instead of dividing, because the two can
// round differently and the test compares bits.
std::vector<ConvertCase> ConvertCases() {
  constexpr auto kInt = YSampleEncoding::Integer;
  constexpr auto kFloat = YSampleEncoding::FloatingPoint;
  return {
      {"8-bit around 127", {127, 0, 255, 128}, 8, kInt, 1, 0, {{0.0f, -1.0f, 128.0f / 127.0f, 1.0f / 127.0f}}},
      {"8-bit ignores the float flag", {127, 0}, 8, kFloat, 1, 0, {{0.0f, -1.0f}}},
      {"16-bit", BytesOf<int16_t>({32767, -32768, 1, 0}), 16, kInt, 1, 0,
       {{1.0f, -32768.0f * (1.0f / 32767.0f), 1.0f / 32767.0f, 0.0f}}},
      {"24-bit sign-extended", {0xFF, 0xFF, 0x7F, 0x00, 0x00, 0x80, 0xFF, 0xFF, 0xFF}, 24, kInt, 1, 0,
       {{1.0f, -8388608.0f * (1.0f / 8388607.0f), -1.0f / 8388607.0f}}},
      {"32-bit integers through double", BytesOf<int32_t>({INT32_MAX, INT32_MIN, 1}), 32, kInt, 1, 0,
       {{1.0f, static_cast<float>(-2147483648.0 / 2147483647.0), static_cast<float>(1.0 / 2147483647.0)}}},
      {"32-bit float copied, not clamped", BytesOf<float>({0.3f, -1e30f, 5e-40f}), 32, kFloat, 1, 0,
       {{0.3f, -1e30f, 5e-40f}}},
      {"64-bit integers times 2^-63", BytesOf<int64_t>({INT64_MIN, int64_t{1} << 62, INT64_MAX}), 64, kInt, 1, 0,
       {{-1.0f, 0.5f, 1.0f}}},
      {"64-bit float clamped to 100", BytesOf<double>({1e300, -250.0, 0.25, -100.0, 99.5}), 64, kFloat, 1, 0,
       {{100.0f, -100.0f, 0.25f, -100.0f, 99.5f}}},
      {"64-bit float stereo clamped in both channels", BytesOf<double>({150.0, -1e40, 0.5, -0.5}), 64, kFloat, 2, 0,
       {{100.0f, 0.5f}, {-100.0f, -0.5f}}},
      {"stereo 16-bit with one extra sample per frame skipped",
       BytesOf<int16_t>({32767, 0, 999, -32767, 32767, -999}), 16, kInt, 2, 1, {{1.0f, -1.0f}, {0.0f, 1.0f}}},
      {"a partial frame is ignored", BytesOf<int16_t>({32767, -32767, 0}), 16, kInt, 2, 0, {{1.0f}, {-1.0f}}},
      {"float stereo through the deinterleave kernel", BytesOf<float>({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), 32, kFloat,
       2, 0, {{1, 3, 5, 7, 9}, {2, 4, 6, 8, 10}}},
      {"three float channels", BytesOf<float>({1, 2, 3, 4, 5, 6}), 32, kFloat, 3, 0, {{1, 4}, {2, 5}, {3, 6}}},
  };
}

class YConvertInterleavedSamplesTest : public YTierTest {};

TEST_P(YConvertInterleavedSamplesTest, DecodesEveryDepthAsTheTableSays) {
  for (const ConvertCase& c : ConvertCases()) {
    SCOPED_TRACE(c.name);
    YSampleBuffer b;
    b.Allocate(1, 3);  // replaced: an offset of 0 sizes the buffer to the data
    ConvertInterleavedSamples(b, c.data.data(), static_cast<int64_t>(c.data.size()), c.bits, c.channels, c.encoding,
                              c.stride, 0);
    ASSERT_EQ(b.ChannelCount(), c.channels);
    ASSERT_EQ(b.Length(), static_cast<int32_t>(c.expected[0].size()));
    EXPECT_EQ(b.LoadedLength(), b.Length());
    for (int32_t ch = 0; ch < c.channels; ++ch) {
      for (int32_t k = 0; k < b.Length(); ++k) {
        // Bit patterns tell 0 from -0, and the subnormal 5e-40 from zero even where the
        // processor's float compare treats the two as equal.
        EXPECT_EQ(BitsOf(b.Channel(ch)[k]), BitsOf(c.expected[ch][k])) << "channel " << ch << " sample " << k;
      }
      EXPECT_EQ(b.Channel(ch)[b.Length()], 0.0f);  // the guard after the last sample
    }
  }
}

TEST_P(YConvertInterleavedSamplesTest, TheMonoAndStereoFloatPathsEqualTheGeneralLoopBitForBit) {
  // A source one byte off float alignment takes the general loop; an aligned one the fast paths.
  std::mt19937 random(43);
  for (int32_t channels : {1, 2}) {
    // Lengths below, at and past common vector widths; 33 leaves one frame over after groups of 4,
    // 8 or 16.
    for (int32_t frames : {1, 2, 7, 16, 33, 70}) {
      SCOPED_TRACE(std::to_string(channels) + " channels, " + std::to_string(frames) + " frames");
      std::vector<uint32_t> words(static_cast<size_t>(channels * frames));
      // Random words may form NaNs, which are unequal even to themselves, so the results are
      // compared as bits.
      for (uint32_t& w : words) w = random();
      words[0] = 0x7FC01234u;  // a NaN with a payload, which a float copy keeps
      const int64_t bytes = static_cast<int64_t>(words.size() * 4);
      // The vector's storage is aligned for the basic types, so data() + 1 is sure to be
      // misaligned for float.
      Bytes shifted(static_cast<size_t>(bytes) + 1);
      std::memcpy(shifted.data() + 1, words.data(), static_cast<size_t>(bytes));

      YSampleBuffer fast, general;
      ConvertInterleavedSamples(fast, words.data(), bytes, 32, channels, YSampleEncoding::FloatingPoint, 0, 0);
      ConvertInterleavedSamples(general, shifted.data() + 1, bytes, 32, channels, YSampleEncoding::FloatingPoint, 0, 0);
      ASSERT_EQ(fast.Length(), frames);
      ASSERT_EQ(general.Length(), frames);
      for (int32_t ch = 0; ch < channels; ++ch) {
        for (int32_t k = 0; k < frames; ++k) {
          ASSERT_EQ(BitsOf(fast.Channel(ch)[k]), BitsOf(general.Channel(ch)[k])) << ch << ", " << k;
          // Ties both paths to the source as well, since two equal results could be equally wrong.
          // In stereo, frame 3 of the right channel is word 3 * 2 + 1 = 7.
          ASSERT_EQ(BitsOf(fast.Channel(ch)[k]), words[static_cast<size_t>(k * channels + ch)]);
        }
      }
    }
  }
}

TEST_P(YConvertInterleavedSamplesTest, AnOffsetWritesIntoTheCallersSizingAndNeverBeyondIt) {
  YSampleBuffer b;
  b.Allocate(2, 10);
  for (int32_t c = 0; c < 2; ++c) {
    // No source below holds a 9, so a sample left alone can be told from a written one.
    for (int32_t k = 0; k < 10; ++k) b.Channel(c)[k] = 9.0f;
  }
  const Bytes three = BytesOf<float>({1, -1, 2, -2, 3, -3});
  // 24 bytes are three stereo float frames; at offset 4 they fill samples 4 to 6, and the nonzero
  // offset keeps the length at 10.
  ConvertInterleavedSamples(b, three.data(), 24, 32, 2, YSampleEncoding::FloatingPoint, 0, 4);
  EXPECT_EQ(b.Length(), 10);
  const float left[] = {9, 9, 9, 9, 1, 2, 3, 9, 9, 9};
  for (int32_t k = 0; k < 10; ++k) {
    EXPECT_EQ(b.Channel(0)[k], left[k]) << k;
    EXPECT_EQ(b.Channel(1)[k], k >= 4 && k < 7 ? -left[k] : 9.0f) << k;
  }

  // Five frames at offset 8 of a 10-sample buffer: two are written, the guards stay zero (the
  // sanitizer build also catches any write past the block).
  const Bytes five = BytesOf<int16_t>({32767, 32767, 32767, 32767, 32767, 32767, 32767, 32767, 32767, 32767});
  ConvertInterleavedSamples(b, five.data(), 20, 16, 2, YSampleEncoding::Integer, 0, 8);
  EXPECT_EQ(b.Channel(0)[7], 9.0f);
  EXPECT_EQ(b.Channel(0)[9], 1.0f);
  // Index 10 is the first guard after the last sample; a third frame would land there.
  EXPECT_EQ(b.Channel(1)[10], 0.0f);
  EXPECT_EQ(b.Channel(1)[12], 0.0f);
  ConvertInterleavedSamples(b, five.data(), 20, 16, 2, YSampleEncoding::Integer, 0, 10);  // nothing left to fill

  // More source channels than the buffer has: the extra ones have nowhere to go.
  YSampleBuffer mono;
  mono.Allocate(1, 4);
  mono.Channel(0)[0] = 9.0f;
  const Bytes quad = BytesOf<float>({0.5f, 1, 2, 3, 0.25f, 1, 2, 3});
  // 32 bytes at 4 channels of 4 bytes are two frames, so channel 0 gets 0.5 and 0.25 at samples 2
  // and 3. With a nonzero offset the buffer stays mono.
  ConvertInterleavedSamples(mono, quad.data(), 32, 32, 4, YSampleEncoding::FloatingPoint, 0, 2);
  EXPECT_EQ(mono.ChannelCount(), 1);
  EXPECT_EQ(mono.Channel(0)[0], 9.0f);
  EXPECT_EQ(mono.Channel(0)[2], 0.5f);
  EXPECT_EQ(mono.Channel(0)[3], 0.25f);
}

// The TEST_P bodies run only through this line, once for each entry of kTierLevels; the TEST below
// runs once.
INSTANTIATE_TEST_SUITE_P(Tiers, YConvertInterleavedSamplesTest, ::testing::ValuesIn(kTierLevels), TierName);

TEST(YConvertInterleavedSamplesErrorTest, BadDepthsAndLayoutsThrowBeforeAnythingChanges) {
  YSampleBuffer b;
  b.Allocate(2, 5);
  b.Channel(1)[4] = 0.75f;
  // The address is kept along with a marked sample, so a refused call that moved the samples to
  // new memory can be noticed.
  float* const kept = b.Channel(1);
  const Bytes data(64, 0x11);
  // 4, 12 and 20 bits do not fill whole bytes; 48 and 128 do, but are refused all the same.
  for (int32_t bits : {0, 4, 12, 20, 48, 128}) {
    SCOPED_TRACE(bits);
    ExpectThrows([&] { ConvertInterleavedSamples(b, data.data(), 64, bits, 2, YSampleEncoding::Integer, 0, 0); },
                 "Invalid source bitrate.", 0);
  }
  // Without channels a frame has no bytes, and a stride of -1 would shrink a stereo frame to one
  // sample.
  ExpectThrows([&] { ConvertInterleavedSamples(b, data.data(), 64, 16, 0, YSampleEncoding::Integer, 0, 0); },
               "Invalid channel layout.", 0);
  ExpectThrows([&] { ConvertInterleavedSamples(b, data.data(), 64, 16, 2, YSampleEncoding::Integer, -1, 0); },
               "Invalid channel layout.", 0);
  EXPECT_EQ(b.Length(), 5);
  EXPECT_EQ(b.Channel(1), kept);
  EXPECT_EQ(b.Channel(1)[4], 0.75f);

  // Too few bytes for a 4-byte frame is no error: with offset 0 the buffer is resized to no
  // samples. This call does change the buffer, so it has to follow the checks above.
  ConvertInterleavedSamples(b, data.data(), 3, 16, 2, YSampleEncoding::Integer, 0, 0);  // less than a frame
  EXPECT_EQ(b.Length(), 0);
  EXPECT_EQ(b.ChannelCount(), 2);
}

}  // namespace
