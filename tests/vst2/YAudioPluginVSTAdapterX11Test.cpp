// The VST2 editor on a real X server (label "x11", run under Xvfb): opened into the host's window,
// it is a child of that window on the server, and a press the host's connection sends reaches the
// editor's probe through the host's idle calls on its GUI thread, as does a key the host passes on; a
// size the host does not take resizes the host's window on the server.
#include <gtest/gtest.h>

#include <algorithm>

#include "plugin/YX11EditorTestSupport.h"
#include "vst2/VST2Interface.h"
#include "vst2/YAudioPluginVSTAdapter.h"

namespace {

intptr_t QuietHost(vst2::Effect*, int32_t opcode, int32_t, intptr_t, void*, float) {
  return opcode == vst2::kHostVersion ? 2400 : 0;
}

class YAudioPluginVSTAdapterX11Test : public x11_editor_test::YX11EditorTest {};

TEST_F(YAudioPluginVSTAdapterX11Test, TheEditorIsAChildOfTheHostWindowAndIdleDeliversAPress) {
  auto* plugin = new x11_editor_test::EditorPlugin(module_.get(), &module_->GetRootControl());
  auto* adapter = new YAudioPluginVSTAdapter(&QuietHost, plugin, 0x526f6164);
  vst2::Effect* effect = adapter->GetEffect();
  ASSERT_EQ(effect->dispatcher(effect, vst2::kEffectEditOpen, 0, 0, reinterpret_cast<void*>(hostWindow_), 0.0f), 1);

  const uint64_t ours = EditorXWindow(*plugin);
  ASSERT_NE(ours, 0u);
  const std::vector<uint64_t> children = host_.Children(hostWindow_);
  EXPECT_NE(std::find(children.begin(), children.end(), ours), children.end());

  // The window system was made on the loader thread, gone now: only the opening thread's queue,
  // pumped by idle, can read the press.
  host_.PressLeft(ours, 20, 20);
  EXPECT_TRUE(PumpUntilPressed(*plugin, [&] { effect->dispatcher(effect, vst2::kEffectEditIdle, 0, 0, nullptr, 0.0f); }));

  effect->dispatcher(effect, vst2::kEffectEditClose, 0, 0, nullptr, 0.0f);
  EXPECT_EQ(EditorXWindow(*plugin), 0u);
  effect->dispatcher(effect, vst2::kEffectClose, 0, 0, nullptr, 0.0f);
}

TEST_F(YAudioPluginVSTAdapterX11Test, AHostKeyReachesTheEditorAndARefusedSizeResizesTheHostWindow) {
  auto* plugin = new x11_editor_test::EditorPlugin(module_.get(), &module_->GetRootControl());
  auto* adapter = new YAudioPluginVSTAdapter(&QuietHost, plugin, 0x526f6164);
  vst2::Effect* effect = adapter->GetEffect();
  ASSERT_EQ(effect->dispatcher(effect, vst2::kEffectEditOpen, 0, 0, reinterpret_cast<void*>(hostWindow_), 0.0f), 1);
  plugin->probe->SetFocus();
  EXPECT_EQ(effect->dispatcher(effect, vst2::kEffectEditKeyDown, 0, 11, nullptr, 0.0f), 1);
  EXPECT_EQ(plugin->probe->keys, (std::vector<int32_t>{37}));

  // The quiet host answers 0 to the size request.
  plugin->GetPluginWindow()->SetSize({520, 360});
  int width = 0, height = 0;
  ASSERT_TRUE(host_.GetSize(hostWindow_, width, height));
  EXPECT_EQ(width, 520);
  EXPECT_EQ(height, 360);

  effect->dispatcher(effect, vst2::kEffectEditClose, 0, 0, nullptr, 0.0f);
  effect->dispatcher(effect, vst2::kEffectClose, 0, 0, nullptr, 0.0f);
}

}  // namespace
