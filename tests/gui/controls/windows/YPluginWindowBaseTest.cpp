/*
 * Checks that a plug-in's editor window can be used and deleted through its base classes. Calls on
 * a YControl reference must reach the derived window's override or the operations object it was
 * built with, and deleting through YPluginWindowBase must run the derived destructor and free the
 * owned tagged entries. The recording window reports its end through a counter outside itself,
 * since it is gone by then. A window built without operations gets the shared headless ones.
 */
#include "gui/controls/windows/YPluginWindowBase.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gui/controls/YControlTestSupport.h"

namespace {

using gui_test::YCountedObject;
using gui_test::YRecordingOperations;

// A product's editor window as the plug-in core sees it: through the base, owned by a pointer.
class YRecordingWindow : public YPluginWindowBase {
 public:
  YRecordingWindow(YAudioPluginBase* plugin, YControlOperations& operations, int* destroyed)
      : YPluginWindowBase(plugin, operations), destroyed_(destroyed) {}
  ~YRecordingWindow() override { ++*destroyed_; }
  void InvalidateSelf() override { ++repaints; }

  int repaints = 0;

 private:
  int* destroyed_;
};

TEST(YPluginWindowBaseTest, ThePluginReachesTheWindowThroughTheControlBase) {
  YRecordingOperations operations;
  int destroyed = 0;
  int owned = 0;
  auto* plugin = reinterpret_cast<YAudioPluginBase*>(&operations);  // only compared, never used
  auto* window = new YRecordingWindow(plugin, operations, &destroyed);
  // From here editor owns the window; the raw pointer only reads repaints and dangles after the
  // reset below.
  std::unique_ptr<YPluginWindowBase> editor(window);
  EXPECT_EQ(editor->GetPlugin(), plugin);
  EXPECT_TRUE(editor->IsEnabled());
  EXPECT_FALSE(editor->IsVisible());

  YControl& control = *editor;
  control.InvalidateSelf();
  EXPECT_EQ(window->repaints, 1);
  // Gives the control the name under which the recorder lists its calls.
  operations.Name(control, "editor");
  control.Invalidate();
  EXPECT_EQ(operations.Take(), std::vector<std::string>{"Invalidate editor"});

  // Deleting through the base runs the whole chain, the control's owned entries included.
  editor->GetTaggedEntries().Set(0, YTag("test"), new YCountedObject(&owned), YObjectKind::Owned);
  editor.reset();
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(owned, 1);
}

TEST(YPluginWindowBaseTest, APlainWindowUsesTheHeadlessOperations) {
  YPluginWindowBase window(nullptr);
  EXPECT_EQ(window.GetPlugin(), nullptr);
  EXPECT_EQ(&window.GetOperations(), &YHeadlessOperations::Shared());
  window.InvalidateSelf();
  window.Invalidate();
  window.Show();
  EXPECT_TRUE(window.IsVisible());
}

}  // namespace
