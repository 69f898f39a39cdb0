#include "model/audiofile/YYAFFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/YCoreTestSupport.h"
#include "core/streams/YMemoryStream.h"
#include "model/audiofile/YAudioFileBuilder.h"
#include "model/audiofile/YAudioFileTestSupport.h"
#include "model/audiofile/YSampleBuffer.h"

namespace {

using namespace audiofile_test;
using core_test::ExpectThrows;

void LoadYAFBytes(YSampleBuffer& buffer, const Bytes& bytes) {
  YMemoryStream stream;
  core_test::Load(stream, bytes);
  LoadYAF(buffer, stream);
}

TEST(YYAFFileTest, HeaderAndScaledSamplesLoad) {
  YSampleBuffer buffer;
  LoadYAFBytes(buffer, YafFile(32000, 2, 2, 0.5f, {2147483647, -2147483647, 0, 1073741824}));
  EXPECT_EQ(buffer.ChannelCount(), 2);
  EXPECT_EQ(buffer.Length(), 2);
  EXPECT_EQ(buffer.SampleRate(), 32000.0);
  EXPECT_EQ(buffer.BitsPerSample(), 32);
  EXPECT_EQ(buffer.AmplitudeScale(), 0.5f);
  EXPECT_EQ(buffer.Channel(0)[0], 0.5f);
  EXPECT_EQ(buffer.Channel(0)[1], -0.5f);
  EXPECT_EQ(buffer.Channel(1)[0], 0.0f);
  EXPECT_EQ(buffer.Channel(1)[1], static_cast<float>(1073741824 * (0.5 / 2147483647.0)));
}

// Far more samples than one 64 KiB block, the channel boundary inside a block, read from a stream
// that hands out at most 1000 bytes per call.
TEST(YYAFFileTest, SamplesAcrossBlocksAndChannelsLandInPlace) {
  const int32_t length = 23456;
  std::vector<int32_t> samples(3 * length);
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<int32_t>(static_cast<uint32_t>(i * 40009u + 12345u));
  class PieceStream : public YStream {
   public:
    explicit PieceStream(Bytes b) : bytes_(std::move(b)) {}
    int64_t Read(void* destination, int64_t count) override {
      const size_t n = std::min({static_cast<size_t>(count), size_t{1000}, bytes_.size() - at_});
      std::memcpy(destination, bytes_.data() + at_, n);
      at_ += n;
      return static_cast<int64_t>(n);
    }

   private:
    Bytes bytes_;
    size_t at_ = 0;
  };
  PieceStream stream(YafFile(44100, 3, length, 1.0f, samples));
  YSampleBuffer buffer;
  LoadYAF(buffer, stream);
  ASSERT_EQ(buffer.ChannelCount(), 3);
  ASSERT_EQ(buffer.Length(), length);
  for (int32_t c = 0; c < 3; ++c) {
    for (int32_t k = 0; k < length; ++k) {
      const double expected = samples[static_cast<size_t>(c) * length + k] * (1.0 / 2147483647.0);
      ASSERT_EQ(buffer.Channel(c)[k], static_cast<float>(expected)) << c << " " << k;
    }
  }
}

TEST(YYAFFileTest, BrokenHeadersFailBeforeAllocating) {
  Bytes short59 = YafFile(44100, 1, 1, 1.0f);
  short59.resize(59);
  const std::vector<std::pair<Bytes, const char*>> cases = {
      {short59, "Invalid file contents. No YAF header found."},
      {YafFile(44100, 0, 10, 1.0f), "Invalid file contents. Invalid YAF header."},
      {YafFile(44100, 1, 0, 1.0f), "Invalid file contents. Invalid YAF header."},
      {YafFile(0, 1, 10, 1.0f), "Invalid file contents. Invalid YAF header."},
      {YafFile(44100, -2, 10, 1.0f), "Invalid file contents. Invalid YAF header."},
      {YafFile(44100, 1, 10, 1.0f, {}, "YAF2"), "Invalid file contents. Invalid YAF header."},
  };
  for (const auto& [file, message] : cases) {
    SCOPED_TRACE(message);
    YSampleBuffer buffer;
    FillSentinel(buffer);
    ExpectThrows([&] { LoadYAFBytes(buffer, file); }, message, 256);
    EXPECT_EQ(buffer.AllocatedChannelCount(), 0);
  }
}

TEST(YYAFFileTest, TruncatedSamplesFailAfterAllocationKeepingWholeSamplesRead) {
  // Channel 0 complete, channel 1 has 2 whole samples and 3 bytes of a third.
  Bytes file = YafFile(44100, 2, 4, 1.0f, {1, 2, 3, 4, 2147483647, -2147483647, 7, 8});
  file.resize(60 + 6 * 4 + 3);
  YSampleBuffer buffer;
  ExpectThrows([&] { LoadYAFBytes(buffer, file); }, "Invalid file contents. Could not load samples.", 256);
  ASSERT_EQ(buffer.AllocatedChannelCount(), 2);
  ASSERT_EQ(buffer.Length(), 4);
  EXPECT_EQ(buffer.Channel(0)[3], static_cast<float>(4 * (1.0 / 2147483647.0)));
  EXPECT_EQ(buffer.Channel(1)[0], 1.0f);
  EXPECT_EQ(buffer.Channel(1)[1], -1.0f);
}

}  // namespace
