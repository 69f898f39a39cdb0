// A feedback channel: when a block overwrites and when it adds, and the reader's consumption.
#include "plugin/core/YFeedbackChannel.h"

#include <gtest/gtest.h>

#include "plugin/core/YAudioPlugin.h"

TEST(YFeedbackChannelTest, PrepareTellsTheWriterWhetherToOverwriteOrAdd) {
  YFeedbackChannel channel;
  struct Step {
    int32_t frames, channels;
    bool overwrite;
    int32_t heldFrames;
  };
  const Step steps[] = {
      {64, 2, true, 64},   // empty: overwrite
      {32, 2, false, 64},  // holds more of the same layout: add
      {64, 2, true, 64},   // not more: overwrite
      {16, 1, true, 16},   // another channel count: overwrite
      {-5, -1, true, 0},
  };
  for (const Step& s : steps) {
    EXPECT_EQ(channel.Prepare(s.frames, s.channels), s.overwrite) << s.frames << " " << s.channels;
    EXPECT_EQ(channel.Frames, s.heldFrames);
  }
  ASSERT_TRUE(channel.Prepare(100, 2));
  EXPECT_NE(channel.GetChannel(1), nullptr);
  EXPECT_EQ(channel.GetChannel(2), nullptr);
  EXPECT_EQ(channel.GetChannel(-1), nullptr);
  channel.Position = 7;
  channel.Consume();
  EXPECT_EQ(channel.Frames, 0);
  EXPECT_EQ(channel.Position, 0);
  EXPECT_EQ(channel.Channels, 2);
}

TEST(YFeedbackChannelTest, ThePluginsTableExistsOnRequest) {
  YAudioPlugin plugin;
  EXPECT_EQ(plugin.GetFeedbackChannelCount(), 0);
  EXPECT_EQ(plugin.GetFeedbackChannel(0), nullptr);
  plugin.EnsureFeedbackChannels();
  YFeedbackChannel* first = plugin.GetFeedbackChannel(0);
  plugin.EnsureFeedbackChannels();
  EXPECT_EQ(plugin.GetFeedbackChannel(0), first) << "made once";
  EXPECT_EQ(plugin.GetFeedbackChannelCount(), YAudioPlugin::kFeedbackChannelCount);
  EXPECT_NE(plugin.GetFeedbackChannel(15), nullptr);
  EXPECT_EQ(plugin.GetFeedbackChannel(16), nullptr);
}
