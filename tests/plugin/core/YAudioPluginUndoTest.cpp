// The editor's undo and redo buttons follow the plug-in's history.
#include <gtest/gtest.h>

#include "gui/controls/base/YControl.h"
#include "plugin/core/YAudioPlugin.h"

TEST(YAudioPluginUndoTest, ButtonsFollowAvailability) {
  YControl undo;
  YControl redo;
  YAudioPlugin plugin;
  plugin.ExchangeUndoGroupDepth(0);  // as a top-level Initialize leaves it
  plugin.SetUndoButtons(&undo, &redo);
  undo.SetEnabled(false);
  redo.SetEnabled(true);

  plugin.UndoStore(0, 0.5);  // position 1 with one step
  EXPECT_TRUE(undo.IsEnabled());
  EXPECT_FALSE(redo.IsEnabled());

  plugin.Undo();  // the present is recorded, then the step before it restored
  EXPECT_FALSE(undo.IsEnabled());
  EXPECT_TRUE(redo.IsEnabled());

  plugin.Redo();
  EXPECT_TRUE(undo.IsEnabled());
  EXPECT_FALSE(redo.IsEnabled());
}

TEST(YAudioPluginUndoTest, WithoutAnEditorUndoAndRedoStillWork) {
  YAudioPlugin plugin;
  plugin.ExchangeUndoGroupDepth(0);
  plugin.UndoStore(0, 0.5);
  plugin.Undo();
  EXPECT_TRUE(plugin.CanRedo());
  plugin.Redo();
  EXPECT_FALSE(plugin.CanRedo());
}

TEST(YAudioPluginUndoTest, ANewPluginRecordsNothingUntilInitialised) {
  YAudioPlugin plugin;
  plugin.UndoStore(0, 0.5);
  EXPECT_EQ(plugin.GetUndoBuffer().GetCount(), 0);
}
