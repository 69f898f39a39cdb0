// The offline host: latency compensation, mono inputs, any block split, no allocation per block.
#include "render/YRenderHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/system/YException.h"
#include "core/system/YModule.h"
#include "model/base/YPluginCreateInfo.h"
#include "plugin/core/YAudioPlugin.h"
#include "support/YAllocationCounter.h"

namespace {

// Delays every channel by a fixed latency and reports it, as a look-ahead would.
class DelayPlugin final : public YAudioPlugin {
 public:
  // A ring of latency + 1 slots: each step writes one slot and reads the next, which was written
  // latency steps before. With latency 64 there are 65 slots, so frame 164 reads what frame 100
  // wrote. With latency 0 the single slot is read straight after it is written.
  DelayPlugin(const YPluginCreateInfo& info, int32_t latency) : YAudioPlugin(info), latency_(latency) {
    multiParameterCount = 0;
    SetControllerCount(0);
    channelCount = 2;
    hostSampleRate = 48000.0;
    // Most of the test input is zeros. The ring must run over them too, since a skipped block
    // would leave cursor_ behind and shift the impulse.
    PluginSwitches.SleepOnSilence = false;
    for (auto& line : lines_) line.assign(static_cast<size_t>(latency + 1), 0.0f);
  }
  void ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t n) override {
    const auto size = static_cast<int32_t>(lines_[0].size());
    for (int32_t c = 0; c < processedChannelsPerBus && c < 2; ++c) {
      std::vector<float>& line = lines_[c];
      // Each channel walks the ring from the same start, so cursor_ must not move until the last
      // channel is done.
      int32_t at = cursor_;
      for (int32_t i = 0; i < n; ++i) {
        line[static_cast<size_t>(at)] = inputs != nullptr && inputs[c] != nullptr ? inputs[c][i] : 0.0f;
        const int32_t from = (at + 1) % size;  // written latency samples ago
        if (outputs[c] != nullptr) outputs[c][i] = line[static_cast<size_t>(from)];
        at = from;
      }
      // The last channel handled stores the new position: channel 0 when one is processed, channel
      // 1 otherwise. Storing it after channel 0 of two would start channel 1 at the wrong slot.
      if (c + 1 == processedChannelsPerBus || c == 1) cursor_ = at;
    }
  }
  int32_t GetPluginLatency() const override { return latency_; }

 private:
  int32_t latency_;
  std::vector<float> lines_[2];
  int32_t cursor_ = 0;
};

// Writes down the transport each block brings.
class TransportProbe final : public YAudioPlugin {
 public:
  explicit TransportProbe(const YPluginCreateInfo& info) : YAudioPlugin(info) {
    multiParameterCount = 0;
    SetControllerCount(0);
    channelCount = 2;
    hostSampleRate = 48000.0;
    PluginSwitches.SleepOnSilence = false;
  }
  void ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t n) override {
    (void)inputs;
    // Stores a copy, so each entry keeps the values of its own block.
    seen.push_back(playbackInfo);
    for (int32_t c = 0; c < processedChannelsPerBus && c < 2; ++c) {
      if (outputs[c] != nullptr) std::fill(outputs[c], outputs[c] + n, 0.0f);
    }
  }
  std::vector<YPlaybackInfo> seen;
};

class YRenderHostTest : public ::testing::Test {
 protected:
  // The reference is taken before the test body and released after it, so it outlasts the hosts
  // and plugins, which are local to the bodies.
  void SetUp() override { YModuleIncRef(&module_); }
  void TearDown() override { YModuleDecRef(&module_); }
  // The tests hand the result straight to Attach and never delete it themselves.
  DelayPlugin* MakePlugin(int32_t latency) {
    return new DelayPlugin(YPluginCreateInfo{&module_, YString("Delay"), YString()}, latency);
  }
  YModule module_;
};

TEST_F(YRenderHostTest, CompensatesTheLatencyAtAnyBlockSize) {
  struct Case {
    int32_t latency;
    int32_t block;
    int64_t frames;
  };
  // The cases cover blocks of one frame, blocks that do not divide the latency (7), a block longer
  // than the render (4096), no latency, and a latency longer than a block (600). In the last case
  // frame 100 is the final input frame, so the plugin gives it back only after the input has run
  // out.
  const Case cases[] = {{64, 512, 1000}, {64, 1, 300}, {64, 7, 1000}, {64, 4096, 1000}, {0, 512, 1000}, {600, 512, 1000}, {64, 32, 101}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "latency " << c.latency << ", block " << c.block << ", frames " << c.frames);
    YRenderHost host;
    host.Attach(MakePlugin(c.latency));
    host.Prepare({48000.0, c.block, 1});
    EXPECT_EQ(host.GetRenderLatency(), c.latency);
    std::vector<float> left(static_cast<size_t>(c.frames), 0.0f);
    std::vector<float> right(static_cast<size_t>(c.frames), 0.0f);
    // Every case has at least 101 frames, so index 100 exists. The channels differ in sign and
    // size, so swapped or duplicated channels fail.
    left[100] = 1.0f;
    right[100] = -0.5f;
    // A fill of 9 that no correct output contains, so a frame left unwritten is caught.
    std::vector<float> outLeft(static_cast<size_t>(c.frames), 9.0f);
    std::vector<float> outRight(static_cast<size_t>(c.frames), 9.0f);
    const float* inputs[2] = {left.data(), right.data()};
    float* outputs[2] = {outLeft.data(), outRight.data()};
    host.Render(inputs, 2, c.frames, outputs, nullptr);
    // The whole length is written, the impulse lands where it came in and nothing else is heard.
    for (int64_t i = 0; i < c.frames; ++i) {
      // Exact comparison is right here because the plugin only copies samples and does no
      // arithmetic on them.
      ASSERT_EQ(outLeft[static_cast<size_t>(i)], i == 100 ? 1.0f : 0.0f) << "frame " << i;
      ASSERT_EQ(outRight[static_cast<size_t>(i)], i == 100 ? -0.5f : 0.0f) << "frame " << i;
    }
  }
}

// A render is a bounce: the transport plays from the first frame, and every block is where its
// first frame lies, in frames and in quarter notes at 120 bpm.
TEST_F(YRenderHostTest, EveryBlockPlaysAtItsPositionAt120Bpm) {
  YRenderHost host;
  auto* probe = new TransportProbe(YPluginCreateInfo{&module_, YString("Probe"), YString()});
  host.Attach(probe);
  host.Prepare({48000.0, 300, 1});
  // Drops whatever was recorded during Attach and Prepare, so that only the blocks of Render are
  // counted.
  probe->seen.clear();
  std::vector<float> input(1000, 0.0f), left(1000), right(1000);
  const float* inputs[1] = {input.data()};
  float* outputs[2] = {left.data(), right.data()};
  host.Render(inputs, 1, 1000, outputs, nullptr);
  // 1000 frames in blocks of 300 make 300 + 300 + 300 + 100, so the last block is a short one.
  ASSERT_EQ(probe->seen.size(), 4u);
  for (size_t k = 0; k < probe->seen.size(); ++k) {
    const YPlaybackInfo& info = probe->seen[k];
    SCOPED_TRACE(k);
    EXPECT_TRUE(info.IsPlaying());
    EXPECT_EQ(info.Tempo, 120.0);
    EXPECT_EQ(info.SamplePosition, static_cast<int64_t>(300 * k));
    // At 120 bpm a quarter note lasts half a second, 24000 frames at 48 kHz. Block 1 starts at 300
    // / 24000 = 0.0125 quarter notes, block 3 at 0.0375.
    EXPECT_EQ(info.SongPosition, static_cast<double>(300 * k) / 24000.0);
  }
}

TEST_F(YRenderHostTest, MonoFeedsBothChannels) {
  YRenderHost host;
  host.Attach(MakePlugin(64));
  host.Prepare({44100.0, 512, 1});
  std::vector<float> mono(2000);
  // A ramp that repeats every 17 frames. 64 is not a multiple of 17, so output left late by the
  // latency would not match the input by chance.
  for (size_t i = 0; i < mono.size(); ++i) mono[i] = static_cast<float>(i % 17) / 17.0f;
  std::vector<float> left(mono.size()), right(mono.size());
  const float* inputs[1] = {mono.data()};
  float* outputs[2] = {left.data(), right.data()};
  int64_t lastDone = 0;
  host.Render(inputs, 1, static_cast<int64_t>(mono.size()), outputs, [&](int64_t done, int64_t total) {
    EXPECT_EQ(total, 2000);
    lastDone = done;
  });
  // The last progress call must report the full length, without the latency frames on top.
  EXPECT_EQ(lastDone, 2000);
  EXPECT_EQ(left, mono);
  EXPECT_EQ(right, mono);
}

TEST_F(YRenderHostTest, AllocatesNothingPerBlockAfterTheFirst) {
  YRenderHost host;
  host.Attach(MakePlugin(64));
  host.Prepare({48000.0, 512, 1});
  std::vector<float> input(512 * 200, 0.25f);
  std::vector<float> left(input.size()), right(input.size());
  const float* inputs[1] = {input.data()};
  float* outputs[2] = {left.data(), right.data()};
  // Lets anything set up on first use be allocated before the counting starts.
  host.Render(inputs, 1, 512, outputs, nullptr);  // the first block
  const YRenderHost::Progress none;
  // The buffers and the empty callback exist already, so the count covers the Render call alone,
  // over 200 blocks' worth of input.
  EXPECT_EQ(test_support::CountAllocations([&] { host.Render(inputs, 1, static_cast<int64_t>(input.size()), outputs, none); }), 0);
}

TEST_F(YRenderHostTest, RefusesWhatItCannotRender) {
  YRenderHost host;
  EXPECT_THROW(host.Attach(nullptr), YException);
  host.Attach(MakePlugin(0));
  // Each refused setup changes one value of the accepted one below: the block length, the third
  // field, then the rate. The host must still take a good setup afterwards.
  EXPECT_THROW(host.Prepare({48000.0, 0, 1}), YException);
  EXPECT_THROW(host.Prepare({48000.0, 512, 3}), YException);
  EXPECT_THROW(host.Prepare({10.0, 512, 1}), YException);
  host.Prepare({48000.0, 512, 1});
  std::vector<float> a(10), b(10), c(10);
  const float* inputs[3] = {a.data(), b.data(), c.data()};
  float* outputs[2] = {a.data(), b.data()};
  // EXPECT_THROW would not compare the message, hence the try block; FAIL reports the case where
  // nothing is thrown.
  try {
    host.Render(inputs, 3, 10, outputs, nullptr);
    FAIL() << "3 channels rendered";
  } catch (const YException& e) {
    EXPECT_EQ(e.GetMessage().ToUTF8(), "3 channels; only mono and stereo are supported");
  }
}

}  // namespace
