// The VST3 editor view on the headless window system: the platform type it takes, embedding at
// attached, the host run loop's timer and descriptor pumping the editor, removed taking it all back,
// and a frame without a run loop.
#include <gtest/gtest.h>

#include <thread>

#include "gui/controls/windows/YPluginWindowBase.h"
#include "gui/system/YSharedMessageThread.h"
#include "gui/system/YWindowSystemNativeTestSupport.h"
#include "hosts/Vst3TestHost.h"
#include "plugin/YAudioPluginRoadTestSupport.h"
#include "vst3/YAudioPluginVST3Adapter.h"
#include "vst3/YAudioPluginVST3AdapterEditor.h"

namespace {

using gui_test::gNow;

class EditorPlugin : public road_test::RoadPlugin {
 public:
  EditorPlugin(YModule* module, YControl* root)
      : RoadPlugin(YPluginCreateInfo{module, YString("Road"), YString()}), root_(root) {}
  bool HasEditor() const override { return true; }
  YPluginWindowBase* CreatePluginWindow(YControl*, const YString& name, YPluginWindowOperations*& operations) override {
    YPluginWindowBase* window = YAudioPlugin::CreatePluginWindow(root_, name, operations);
    window->SetSize({400, 300});
    probe = new gui_test::YPaintProbe(window, 0x00FF0000, {10, 10}, {100, 30});
    return window;
  }
  gui_test::YPaintProbe* probe = nullptr;

 private:
  YControl* root_;
};

class YAudioPluginVST3AdapterEditorTest : public gui_test::YGuiKitTest {
 protected:
  void SetUp() override {
    YGuiKitTest::SetUp();
    YMessageQueue::MoveTimer(YGUITimer::GetTimerWindow(), windows_->GetTimer().GetTimerId(),
                             YSharedMessageThread::GetQueue());
    module_->SetGlobalStyle(&style_);
    plugin_ = new EditorPlugin(module_.get(), &Root());
    adapter_ = new YAudioPluginVST3Adapter(plugin_);
    adapter_->StopInterfaceTick();
  }
  void TearDown() override {
    adapter_->release();
    YGuiKitTest::TearDown();
  }
  vst3::IPlugView* MakeView() { return adapter_->createView("editor"); }
  YWindowHandle EditorHandle() { return system_.GetNativeHandle(*plugin_->GetPluginWindow()); }

  gui_test::YRecordingStyle style_;
  EditorPlugin* plugin_ = nullptr;          // owned by the adapter
  YAudioPluginVST3Adapter* adapter_ = nullptr;
  Vst3TestHost::PlugFrame frame_;
  static constexpr uintptr_t kHostWindow = 0x4400001;
};

TEST_F(YAudioPluginVST3AdapterEditorTest, OnlyTheX11EmbeddingTypeIsTaken) {
  vst3::IPlugView* view = MakeView();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(adapter_->createView("other"), nullptr);
  EXPECT_EQ(view->isPlatformTypeSupported("X11EmbedWindowID"), vst3::kResultOk);
  EXPECT_EQ(view->isPlatformTypeSupported("HWND"), vst3::kResultFalse);
  EXPECT_EQ(view->isPlatformTypeSupported("x11embedwindowid"), vst3::kResultFalse);
  EXPECT_EQ(view->isPlatformTypeSupported(nullptr), vst3::kResultFalse);
  vst3::ViewRect rect{};
  EXPECT_EQ(view->getSize(&rect), vst3::kResultOk);
  EXPECT_EQ((std::vector<int32_t>{rect.left, rect.top, rect.right, rect.bottom}), (std::vector<int32_t>{0, 0, 400, 300}));
  EXPECT_EQ(view->canResize(), vst3::kResultOk);
  view->release();
  EXPECT_EQ(adapter_->GetEditorView(), nullptr);
}

TEST_F(YAudioPluginVST3AdapterEditorTest, AttachedEmbedsAndTheRunLoopPumpsTheEditor) {
  vst3::IPlugView* view = MakeView();
  view->setFrame(&frame_);
  ASSERT_EQ(view->attached(reinterpret_cast<void*>(kHostWindow), "X11EmbedWindowID"), vst3::kResultOk);
  const YWindowHandle handle = EditorHandle();
  ASSERT_NE(handle, 0u);
  EXPECT_EQ(backEnd_.FindWindow(handle)->parent, kHostWindow);
  ASSERT_EQ(frame_.timers.size(), 1u);
  EXPECT_EQ(frame_.timers[0].milliseconds, 10u);
  // The headless back end has no connection of its own: only the queue's wake is watched.
  const int wake = YMessageQueue::ForCurrentThread().GetWakeDescriptor();
  ASSERT_EQ(frame_.handlers.size(), 1u);
  EXPECT_EQ(frame_.handlers[0].fd, wake);

  // The timer's pump paints an invalidated probe.
  Pump();
  plugin_->probe->clips.clear();
  plugin_->probe->InvalidateSelf();
  gNow += GetGUITimerPeriod();
  frame_.FireTimers();
  EXPECT_FALSE(plugin_->probe->clips.empty());

  // A worker's show reaches the window through the wake descriptor's handler.
  YMessageQueue::SetWindowVisible(handle, false);
  std::thread worker([&] { system_.ShowFromAnyThread(*plugin_->GetPluginWindow()); });
  worker.join();
  EXPECT_FALSE(YMessageQueue::IsWindowVisible(handle));
  frame_.FireDescriptor(wake);
  EXPECT_TRUE(YMessageQueue::IsWindowVisible(handle));

  EXPECT_EQ(view->removed(), vst3::kResultFalse);
  EXPECT_TRUE(frame_.timers.empty());
  EXPECT_TRUE(frame_.handlers.empty());
  EXPECT_FALSE(YMessageQueue::IsWindow(handle));
  EXPECT_EQ(plugin_->GetEngineSettings().EditorShown, 0);
  EXPECT_EQ(YAudioPluginInterface::GetBoundEditorCount(), 0);
  view->release();
  EXPECT_EQ(frame_.references.load(), 0);
}

TEST_F(YAudioPluginVST3AdapterEditorTest, ReleasingAnAttachedViewUnregistersEverything) {
  vst3::IPlugView* view = MakeView();
  view->setFrame(&frame_);
  ASSERT_EQ(view->attached(reinterpret_cast<void*>(kHostWindow), "X11EmbedWindowID"), vst3::kResultOk);
  view->release();
  EXPECT_TRUE(frame_.timers.empty());
  EXPECT_TRUE(frame_.handlers.empty());
  EXPECT_EQ(YAudioPluginInterface::GetBoundEditorCount(), 0);
}

TEST_F(YAudioPluginVST3AdapterEditorTest, AFrameWithoutRunLoopIsReportedOnce) {
  frame_.withRunLoop = false;
  YAudioPluginVST3Adapter::YEditor::ForgetNoRunLoopReport();
  testing::internal::CaptureStderr();
  vst3::IPlugView* first = MakeView();
  first->setFrame(&frame_);
  vst3::IPlugView* second = MakeView();
  second->setFrame(&frame_);
  const std::string written = testing::internal::GetCapturedStderr();
  EXPECT_EQ(written, "no run loop\n");
  // The ticks stay on the shared thread; the view still embeds.
  ASSERT_EQ(second->attached(reinterpret_cast<void*>(kHostWindow), "X11EmbedWindowID"), vst3::kResultOk);
  EXPECT_EQ(YAudioPluginInterface::GetBoundEditorCount(), 0);
  second->removed();
  first->release();
  second->release();
}

}  // namespace
