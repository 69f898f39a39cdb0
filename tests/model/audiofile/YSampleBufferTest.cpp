#include "model/audiofile/YSampleBuffer.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/YCoreTestSupport.h"
#include "core/system/YVirtualMemory.h"
#include "platform/YPlatformMemory.h"

namespace {

using core_test::ExpectThrows;

// The mapping of /proc/self/maps that contains address: its bounds and permissions ("rw-p").
struct YMapping {
  uintptr_t start = 0;
  uintptr_t end = 0;
  char permissions[5] = {};
};

YMapping MappingOf(const void* address) {
  YMapping found;
  FILE* maps = std::fopen("/proc/self/maps", "r");
  if (maps == nullptr) return found;
  const auto a = reinterpret_cast<uintptr_t>(address);
  char line[512];
  while (std::fgets(line, sizeof line, maps) != nullptr) {
    YMapping m;
    if (std::sscanf(line, "%" SCNxPTR "-%" SCNxPTR " %4s", &m.start, &m.end, m.permissions) == 3 && m.start <= a &&
        a < m.end) {
      found = m;
      break;
    }
  }
  std::fclose(maps);
  return found;
}

// The four guard samples of channel i of a float buffer.
void ExpectZeroGuards(const YSampleBuffer& b, int32_t i) {
  const float* s = b.Channel(i);
  const int32_t n = b.Length();
  EXPECT_EQ(s[-1], 0.0f);
  EXPECT_EQ(s[n], 0.0f);
  EXPECT_EQ(s[n + 1], 0.0f);
  EXPECT_EQ(s[n + 2], 0.0f);
}

void FillRamp(YSampleBuffer& b, float base) {
  for (int32_t c = 0; c < b.AllocatedChannelCount(); ++c) {
    for (int32_t k = 0; k < b.Length(); ++k) b.Channel(c)[k] = base + 100.0f * c + k;
  }
}

}  // namespace

TEST(YSampleBufferTest, ANewBufferIsEmptyAtFortyEightKilohertzFromAFloatSource) {
  YSampleBuffer b;
  EXPECT_EQ(b.StateWord().load(), 1);
  EXPECT_EQ(b.Length(), 0);
  EXPECT_EQ(b.ChannelCount(), 0);
  EXPECT_EQ(b.AllocatedChannelCount(), 0);
  EXPECT_EQ(b.SampleRate(), 48000.0);
  EXPECT_EQ(b.BitsPerSample(), 32);
  EXPECT_EQ(b.Flags(), YSampleBuffer::kFloatingSource);
  EXPECT_EQ(b.ReservedLength(), 0);
  EXPECT_EQ(b.WaveChunks(), nullptr);
  EXPECT_TRUE(b.Name().IsEmpty());
  b.FreeSampleBuffers();  // nothing to free
}

TEST(YSampleBufferTest, SetupKeepsTheSamplesOnlyForTheSameShapeAndARateWithinTheTolerance) {
  YSampleBuffer b;
  b.Setup(2, 44100.0, 8, YClearSamples::No);
  FillRamp(b, 1.0f);
  float* const left = b.Channel(0);

  b.Setup(2, 44100.0 + 0.5e-10, 8, YClearSamples::No);
  EXPECT_EQ(b.Channel(0), left);
  EXPECT_EQ(b.Channel(1)[7], 108.0f);
  EXPECT_EQ(b.SampleRate(), 44100.0);  // the rate within 1e-10 is not even stored

  b.Setup(2, 44100.0, 8, YClearSamples::Yes);  // same shape, cleared on request
  EXPECT_EQ(b.Channel(0), left);
  for (int32_t k = 0; k < 8; ++k) EXPECT_EQ(b.Channel(1)[k], 0.0f);
  ExpectZeroGuards(b, 1);

  b.Setup(2, 44100.0 + 2e-10, 8, YClearSamples::No);  // beyond the tolerance: reallocated, rate stored
  EXPECT_EQ(b.SampleRate(), 44100.0 + 2e-10);
  EXPECT_EQ(b.Length(), 8);
  EXPECT_EQ(b.LoadedLength(), 8);
  b.Setup(1, 96000.0, 5, YClearSamples::Yes);
  EXPECT_EQ(b.ChannelCount(), 1);
  EXPECT_EQ(b.Length(), 5);
  EXPECT_EQ(b.SampleRate(), 96000.0);
}

TEST(YSampleBufferTest, AllocateWithTheCurrentShapeDoesNothingAndFreeKeepsCountAndRate) {
  YSampleBuffer b;
  b.SetSampleRate(22050.0);
  b.Allocate(2, 16);
  FillRamp(b, 3.0f);
  float* const right = b.Channel(1);
  b.Allocate(2, 16);
  EXPECT_EQ(b.Channel(1), right);
  EXPECT_EQ(b.Channel(1)[15], 118.0f);
  EXPECT_EQ(b.SampleRate(), 22050.0);  // Allocate never touches the rate

  b.FreeSampleBuffers();
  EXPECT_EQ(b.Length(), 0);
  EXPECT_EQ(b.LoadedLength(), 0);
  EXPECT_EQ(b.AllocatedChannelCount(), 0);
  EXPECT_EQ(b.ChannelCount(), 2);
  EXPECT_EQ(b.SampleRate(), 22050.0);

  // The same shape after a release still gets channels.
  b.Allocate(2, 0);
  EXPECT_EQ(b.AllocatedChannelCount(), 2);
  ExpectZeroGuards(b, 0);
}

TEST(YSampleBufferTest, GuardSamplesAreZeroEvenInReusedHeapMemory) {
  YSampleBuffer b;
  for (int32_t round = 0; round < 3; ++round) {
    b.Allocate(1, 37 + round);  // a changed length reallocates, often into the block just freed
    for (int32_t k = -1; k < b.Length() + 3; ++k) b.Channel(0)[k] = 7.0f;
    b.FreeSampleBuffers();
    b.Allocate(1, 37 + round);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(b.ChannelBlock(0)) % 32, 0u);
    EXPECT_EQ(reinterpret_cast<char*>(b.Channel(0)) - static_cast<char*>(b.ChannelBlock(0)), 4);
    ExpectZeroGuards(b, 0);
    b.FreeSampleBuffers();
  }

  YSampleBuffer narrow;  // 16-bit storage: the guards are 2-byte units
  narrow.Set16BitStorage(true);
  narrow.Allocate(1, 9);
  const int16_t* s = narrow.Channel16(0);
  EXPECT_EQ(s[-1], 0);
  EXPECT_EQ(s[9], 0);
  EXPECT_EQ(s[10], 0);
  EXPECT_EQ(s[11], 0);
}

TEST(YSampleBufferTest, ThreeChannelsMoveThePointerArraysToTheHeap) {
  YSampleBuffer b;
  b.Allocate(2, 4);
  EXPECT_EQ(b.PointerArrayCapacity(), 2);
  b.Allocate(3, 4);
  EXPECT_EQ(b.PointerArrayCapacity(), 4);
  EXPECT_EQ(b.AllocatedChannelCount(), 3);
  FillRamp(b, 0.0f);
  EXPECT_EQ(b.Channel(2)[3], 203.0f);
  ExpectZeroGuards(b, 2);
  b.Allocate(1, 4);
  EXPECT_EQ(b.PointerArrayCapacity(), 1);
}

TEST(YSampleBufferTest, AViewIsClampedToItsSourceAndItsReleaseLeavesTheSourceAlone) {
  YSampleBuffer source;
  source.Setup(2, 32000.0, 10, YClearSamples::No);
  source.SetName(YString("Kick"));
  FillRamp(source, 0.0f);

  YSampleBuffer view;
  view.AttachView(source, 1000, 0);
  EXPECT_EQ(view.Length(), 10);
  EXPECT_TRUE(view.IsBorrowed());
  EXPECT_EQ(view.ChannelCount(), 2);
  EXPECT_EQ(view.SampleRate(), 32000.0);
  EXPECT_EQ(view.LoadedLength(), 10);
  EXPECT_EQ(view.Name(), YString("Kick"));
  EXPECT_EQ(view.Channel(1), source.Channel(1));

  view.AttachView(source, 4, 3);
  EXPECT_EQ(view.Length(), 4);
  EXPECT_EQ(view.Channel(0), source.Channel(0) + 3);
  EXPECT_EQ(view.Channel(1)[0], 103.0f);
  view.AttachView(source, 1000, 7);  // only three samples lie past the offset
  EXPECT_EQ(view.Length(), 3);

  view.FreeSampleBuffers();  // a double free here would stop the sanitizer build
  EXPECT_FALSE(view.IsBorrowed());
  EXPECT_EQ(source.Channel(1)[9], 109.0f);
  ExpectZeroGuards(source, 1);
  view.AttachView(source, 2, 0);
  view.Allocate(2, 2);  // same shape, but the view owns nothing yet: it gets channels of its own
  EXPECT_FALSE(view.IsBorrowed());
  EXPECT_NE(view.Channel(0), source.Channel(0));
}

TEST(YSampleBufferTest, AttachedChannelsAreBorrowedUntilDetached) {
  std::vector<float> left(12, 0.5f), right(12, -0.5f);
  float* channels[] = {left.data(), right.data()};
  YSampleBuffer b;
  b.Allocate(1, 3);  // released by the attachment
  b.AttachChannels(channels, 2, 10, 2);
  EXPECT_TRUE(b.IsBorrowed());
  EXPECT_EQ(b.Length(), 10);
  EXPECT_EQ(b.LoadedLength(), 10);
  EXPECT_EQ(b.Channel(1), right.data() + 2);
  EXPECT_EQ(b.ChannelBlock(1), right.data());

  b.DetachChannels();
  EXPECT_FALSE(b.IsBorrowed());
  EXPECT_EQ(b.Length(), 0);
  EXPECT_EQ(b.AllocatedChannelCount(), 0);
  EXPECT_EQ(left[11], 0.5f);

  b.AttachChannels(channels, 2, 10, 0);
  b.FreeSampleBuffers();  // the vectors stay theirs
  EXPECT_EQ(right[0], -0.5f);
}

TEST(YSampleBufferTest, ReservedChannelsCommitOnlyThePagesTheLengthNeeds) {
  const int64_t page = GetVirtualMemoryPageSize();
  YSampleBuffer b;
  // 600,000,000 × 4 + 16 bytes does not fit 32 bits: computed there, the reservation would fail.
  b.SetReservedLength(600000000);
  b.Allocate(2, 16);
  for (int32_t c = 0; c < 2; ++c) {
    SCOPED_TRACE(c);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(b.ChannelBlock(c)) % static_cast<uintptr_t>(page), 0u);
    const YMapping committed = MappingOf(b.ChannelBlock(c));
    // The committed page may merge with a neighbouring mapping below it, never with the rest.
    const auto block = reinterpret_cast<uintptr_t>(b.ChannelBlock(c));
    EXPECT_EQ(committed.end, block + static_cast<uintptr_t>(page));
    EXPECT_STREQ(committed.permissions, "rw-p");
    const YMapping reserved = MappingOf(static_cast<char*>(b.ChannelBlock(c)) + page);
    EXPECT_STREQ(reserved.permissions, "---p");
    EXPECT_GE(reserved.end - block, static_cast<uintptr_t>(600000000) * 4 + 16);
    ExpectZeroGuards(b, c);
    for (int32_t k = 0; k < 16; ++k) EXPECT_EQ(b.Channel(c)[k], 0.0f);  // committed pages read as zero
  }
  b.FreeSampleBuffers();

  b.Allocate(1, -5);  // a negative length is an empty channel
  EXPECT_EQ(b.Length(), 0);
  ExpectZeroGuards(b, 0);
}

TEST(YSampleBufferTest, AFailedChannelLeavesTheChannelsBeforeItCountedAndReleasable) {
  YSampleBuffer b;
  b.SetReservedLength(1024);
  b.Allocate(2, 100);
  float* const kept = b.Channel(0);
  yplatform::RefuseNextMemoryChangeForTest(12);  // ENOMEM for the first channel's commit
  EXPECT_THROW(b.Allocate(3, 100), YException);
  EXPECT_EQ(b.ChannelCount(), 3);
  EXPECT_EQ(b.AllocatedChannelCount(), 3);
  EXPECT_EQ(b.ChannelBlock(0), nullptr);
  (void)kept;
  b.FreeSampleBuffers();  // frees nothing twice, leaks nothing
  b.Allocate(3, 100);
  ExpectZeroGuards(b, 2);
}
