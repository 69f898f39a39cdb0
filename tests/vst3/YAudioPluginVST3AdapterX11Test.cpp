// The VST3 editor view on a real X server (label "x11", run under Xvfb): attached to the host's
// window, it is a child of that window on the server, the X connection's descriptor is registered
// with the host's run loop, and a press the host's connection sends reaches the editor's probe when
// the loop reports that descriptor.
#include <gtest/gtest.h>

#include <algorithm>

#include "hosts/Vst3TestHost.h"
#include "plugin/YX11EditorTestSupport.h"
#include "vst3/YAudioPluginVST3Adapter.h"

namespace {

class YAudioPluginVST3AdapterX11Test : public x11_editor_test::YX11EditorTest {};

TEST_F(YAudioPluginVST3AdapterX11Test, TheViewIsAChildOfTheHostWindowAndTheRunLoopDeliversAPress) {
  auto* plugin = new x11_editor_test::EditorPlugin(module_.get(), &module_->GetRootControl());
  auto* adapter = new YAudioPluginVST3Adapter(plugin);
  adapter->StopInterfaceTick();
  Vst3TestHost::PlugFrame frame;
  vst3::IPlugView* view = adapter->createView("editor");
  ASSERT_NE(view, nullptr);
  view->setFrame(&frame);
  ASSERT_EQ(view->attached(reinterpret_cast<void*>(hostWindow_), "X11EmbedWindowID"), vst3::kResultOk);

  const uint64_t ours = EditorXWindow(*plugin);
  ASSERT_NE(ours, 0u);
  const std::vector<uint64_t> children = host_.Children(hostWindow_);
  EXPECT_NE(std::find(children.begin(), children.end(), ours), children.end());
  const int connection = windows_->GetWindowSystem().GetEventDescriptor();
  ASSERT_GE(connection, 0);
  EXPECT_EQ(std::count_if(frame.handlers.begin(), frame.handlers.end(),
                          [&](const Vst3TestHost::PlugFrame::Handler& entry) { return entry.fd == connection; }),
            1);

  host_.PressLeft(ours, 20, 20);
  EXPECT_TRUE(PumpUntilPressed(*plugin, [&] { frame.FireDescriptor(connection); }));

  view->removed();
  EXPECT_TRUE(frame.handlers.empty());
  view->release();
  adapter->release();
}

TEST_F(YAudioPluginVST3AdapterX11Test, AHostKeyReachesTheEditor) {
  auto* plugin = new x11_editor_test::EditorPlugin(module_.get(), &module_->GetRootControl());
  auto* adapter = new YAudioPluginVST3Adapter(plugin);
  adapter->StopInterfaceTick();
  Vst3TestHost::PlugFrame frame;
  vst3::IPlugView* view = adapter->createView("editor");
  ASSERT_NE(view, nullptr);
  view->setFrame(&frame);
  ASSERT_EQ(view->attached(reinterpret_cast<void*>(hostWindow_), "X11EmbedWindowID"), vst3::kResultOk);
  plugin->probe->SetFocus();
  EXPECT_EQ(view->onKeyDown(u'a', 0, 0), vst3::kResultOk);
  EXPECT_EQ(plugin->probe->keys, (std::vector<int32_t>{'A'}));
  view->removed();
  view->release();
  adapter->release();
}

}  // namespace
