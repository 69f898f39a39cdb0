#include "plugin/core/YAudioPlugin.h"

#include <gtest/gtest.h>

#include "model/multiparameters/YMultiParameter.h"

// The plug-in is a model-layer plug-in: its MultiParameters are the base's.
TEST(YAudioPluginTest, GrowsTheModelLayerPlugin) {
  YAudioPlugin plugin;
  YAudioPluginBase& base = plugin;
  YMultiParameter* multi = base.AddMultiParameter();
  ASSERT_NE(multi, nullptr);
  EXPECT_EQ(plugin.GetMultiParameterCount(), 1);
  EXPECT_EQ(plugin.GetMultiParameter(0), multi);
}
