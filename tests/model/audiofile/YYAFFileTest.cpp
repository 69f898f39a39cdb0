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

// A stream over bytes that hands out at most piece bytes per call; with a size, it tells size as
// its own (a file that shrank after it was measured tells more than it holds), without one it
// cannot tell its size or position, as a pipe.
class PieceStream : public YStream {
 public:
  PieceStream(Bytes bytes, size_t piece, int64_t size = -1) : bytes_(std::move(bytes)), piece_(piece), size_(size) {}
  int64_t Read(void* destination, int64_t count) override {
    const size_t n = std::min({static_cast<size_t>(count), piece_, bytes_.size() - at_});
    std::memcpy(destination, bytes_.data() + at_, n);
    at_ += n;
    return static_cast<int64_t>(n);
  }
  int64_t Size() override { return size_ >= 0 ? size_ : YStream::Size(); }
  int64_t Position() override { return size_ >= 0 ? static_cast<int64_t>(at_) : YStream::Position(); }

 private:
  Bytes bytes_;
  size_t piece_;
  int64_t size_;
  size_t at_ = 0;
};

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
  PieceStream stream(YafFile(44100, 3, length, 1.0f, samples), 1000);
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
  // Channel 0 complete, channel 1 has 2 whole samples and 3 bytes of a third; the stream tells the
  // whole file's size, as a file cut while it is read.
  Bytes file = YafFile(44100, 2, 4, 1.0f, {1, 2, 3, 4, 2147483647, -2147483647, 7, 8});
  const auto size = static_cast<int64_t>(file.size());
  file.resize(60 + 6 * 4 + 3);
  PieceStream stream(file, 1000, size);
  YSampleBuffer buffer;
  ExpectThrows([&] { LoadYAF(buffer, stream); }, "Invalid file contents. Could not load samples.", 256);
  ASSERT_EQ(buffer.AllocatedChannelCount(), 2);
  ASSERT_EQ(buffer.Length(), 4);
  EXPECT_EQ(buffer.Channel(0)[3], static_cast<float>(4 * (1.0 / 2147483647.0)));
  EXPECT_EQ(buffer.Channel(1)[0], 1.0f);
  EXPECT_EQ(buffer.Channel(1)[1], -1.0f);
}

// A header declaring more samples than the file holds is refused before anything is allocated,
// whether the file is short by a byte or the declaration is beyond any memory (the byte count of
// the largest one passes 2^63). A stream that cannot tell its size gets no buffer either: its
// samples are read in bounded steps and the buffer allocated only once they have all come.
TEST(YYAFFileTest, SamplesTheFileCannotHoldAreRefusedBeforeAllocating) {
  constexpr int32_t kMax = 2147483647;
  Bytes shortByOne = YafFile(44100, 2, 4, 1.0f, {1, 2, 3, 4, 5, 6, 7, 8});
  shortByOne.pop_back();
  const struct {
    const char* name;
    Bytes file;
  } cases[] = {{"short by one byte", shortByOne},
               {"2^31 - 1 samples of one channel", YafFile(44100, 1, kMax, 1.0f, {1, 2, 3})},
               {"2^31 - 1 channels of one sample", YafFile(44100, kMax, 1, 1.0f, {1, 2, 3})},
               {"2^31 - 1 channels of 2^31 - 1 samples", YafFile(44100, kMax, kMax, 1.0f, {1, 2, 3})}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    YSampleBuffer sized;
    FillSentinel(sized);
    ExpectThrows([&] { LoadYAFBytes(sized, c.file); },
                 "Invalid file contents. The YAF header declares more samples than the file holds.", 256);
    EXPECT_EQ(sized.AllocatedChannelCount(), 0);
    EXPECT_EQ(sized.Length(), 0);

    PieceStream unsized(c.file, 4096);
    YSampleBuffer buffer;
    FillSentinel(buffer);
    ExpectThrows([&] { LoadYAF(buffer, unsized); }, "Invalid file contents. Could not load samples.", 256);
    EXPECT_EQ(buffer.AllocatedChannelCount(), 0);
    EXPECT_EQ(buffer.Length(), 0);
  }
}

}  // namespace
