// The VST3 editor view on the headless window system: the platform type it takes, embedding at
// attached, the host run loop's timer and descriptor pumping the editor, a popup menu the editor
// opens inside that pump (the host's loop keeps running, removed closes the menu first), removed
// taking it all back, a frame without a run loop, and the sizes, keys, parameters and scale the
// view trades with the host.
#include <gtest/gtest.h>

#include <thread>

#include "gui/controls/base/YAttachedParameter.h"
#include "gui/controls/values/YParameterAttachment.h"
#include "gui/controls/windows/YPluginWindowBase.h"
#include "model/parameters/YParameter.h"
#include "gui/system/YGuiPump.h"
#include "gui/system/YSharedMessageThread.h"
#include "gui/system/YWindowSystemNativeTestSupport.h"
#include "hosts/Vst3TestHost.h"
#include "plugin/YAudioPluginRoadTestSupport.h"
#include "vst3/YAudioPluginVST3Adapter.h"
#include "vst3/YAudioPluginVST3AdapterEditor.h"
#include "support/YMenuOpener.h"

namespace {

using gui_test::gNow;
using Call = Vst3TestHost::ComponentHandler::Call;

// An editor window that keeps the 4:3 shape of its layout, as the plug-in window does, and
// records what the host's adapter answers each size change of the window.
class ShapedWindow : public YPluginWindowBase {
 public:
  ShapedWindow(YControl* owner, const YString& name, YAudioPluginBase* plugin) : YPluginWindowBase(owner, name, plugin) {}
  YSize AdjustWindowSize(YSize proposed) override {
    const int32_t height = proposed.width * 3 / 4;
    if (height >= proposed.height) return {proposed.width, height};
    return {(proposed.height * 4 + 2) / 3, proposed.height};
  }
  // Each new size once, as the base reports it.
  void OnSizeChanged(YSize oldSize, YSize newSize) override {
    (void)oldSize;
    if (newSize == last_) return;
    last_ = newSize;
    if (GetPlugin() != nullptr && GetPlugin()->HasHostInterface()) {
      answers.push_back(GetPlugin()->ReportEditorSize(newSize.width, newSize.height));
    }
  }
  std::vector<bool> answers;

 private:
  YSize last_;
};

// The events a focused control gets; it takes key downs.
class KeyProbe : public YControl {
 public:
  explicit KeyProbe(YControl* parent) : YControl(parent, YString("Keys")) {
    SetPosition({150, 10});
    SetSize({20, 20});
  }
  int32_t HandleEvent(YInputEvent& event) override {
    if (event.kind == YInputEvent::kKeyDown || event.kind == YInputEvent::kKeyUp) {
      keys.push_back(event.kind == YInputEvent::kKeyDown ? event.keyCode : -event.keyCode);
      return event.kind == YInputEvent::kKeyDown ? 1 : 0;
    }
    return YControl::HandleEvent(event);
  }
  std::vector<int32_t> keys;  // key downs, key ups negated
};

class EditorPlugin : public road_test::RoadPlugin {
 public:
  EditorPlugin(YModule* module, YControl* root)
      : RoadPlugin(YPluginCreateInfo{module, YString("Road"), YString()}), root_(root) {
    for (int32_t i = 0; i < 6; ++i) {
      const std::string name = "Row " + std::to_string(i);
      rows[i].Register(nullptr, YString::FromUTF8(name.c_str()), YString::FromUTF8(("row" + std::to_string(i)).c_str()),
                       YTinyString());
      rows[i].SetFlag(YParameterFlag::Automatable, true);
    }
    hidden.Register(nullptr, YString("Hidden"), YString("hidden"), YTinyString());
    hidden.SetFlag(YParameterFlag::Automatable, false);
  }
  bool HasEditor() const override { return true; }
  void CollectParameters() override {
    RoadPlugin::CollectParameters();
    for (YRangeParameterOf<>& row : rows) {
      YString prefix;
      AddParameter(&row, prefix);
    }
    YString prefix;
    AddParameter(&hidden, prefix);
  }
  YPluginWindowBase* CreatePluginWindow(YControl*, const YString& name, YPluginWindowOperations*& operations) override {
    if (refuseWindow) return nullptr;
    operations = &GetPlainWindowOperations();
    window = new ShapedWindow(root_, name, this);
    window->SetSize({400, 300});
    probe = new gui_test::YPaintProbe(window, 0x00FF0000, {10, 10}, {100, 30});
    keys = new KeyProbe(window);
    knob = new YControl(window, YString("Knob"));
    knob->SetPosition({200, 100});
    knob->SetSize({50, 50});
    YAttachedParameter::File(*knob, &rows[5]);
    hiddenKnob = new YControl(window, YString("Hidden"));
    hiddenKnob->SetPosition({260, 100});
    hiddenKnob->SetSize({50, 50});
    YAttachedParameter::File(*hiddenKnob, &hidden);
    bypassButton = new YControl(window, YString("Bypass"));
    bypassButton->SetPosition({320, 10});
    bypassButton->SetSize({60, 30});
    AttachParameterToControl(GetBypassParameter(), *bypassButton);
    return window;
  }
  bool refuseWindow = false;
  YRangeParameterOf<> rows[6];
  YRangeParameterOf<> hidden;
  ShapedWindow* window = nullptr;
  gui_test::YPaintProbe* probe = nullptr;
  KeyProbe* keys = nullptr;
  YControl* knob = nullptr;
  YControl* hiddenKnob = nullptr;
  YControl* bypassButton = nullptr;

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

TEST_F(YAudioPluginVST3AdapterEditorTest, AMenuOpenedInTheRunLoopsPumpLeavesTheLoopRunningAndRemovedClosesIt) {
  vst3::IPlugView* view = MakeView();
  view->setFrame(&frame_);
  ASSERT_EQ(view->attached(reinterpret_cast<void*>(kHostWindow), "X11EmbedWindowID"), vst3::kResultOk);
  YMenuOpener opener;
  opener.editor = plugin_->GetPluginWindow();
  const YWindowHandle handle = YMessageQueue::CreateWindow(&opener, YWindowKind::Unmapped);
  YMessageQueue::PostMessage(handle, kMessageUser + 1, 0, 0);
  frame_.FireTimers();
  // The timer's call came back with the menu open, and the next calls still paint the editor.
  ASSERT_TRUE(YGuiPump::HasWaitingModalLoop());
  EXPECT_TRUE(opener.results.empty());
  plugin_->probe->clips.clear();
  plugin_->probe->InvalidateSelf();
  gNow += GetGUITimerPeriod();
  frame_.FireTimers();
  EXPECT_FALSE(plugin_->probe->clips.empty());
  EXPECT_TRUE(YGuiPump::HasWaitingModalLoop());

  // The host closes the editor: the menu ends cancelled and its handler returns before the window goes.
  const YWindowHandle editor = EditorHandle();
  EXPECT_EQ(view->removed(), vst3::kResultFalse);
  EXPECT_EQ(opener.results, (std::vector<int32_t>{2}));
  EXPECT_FALSE(YGuiPump::HasWaitingModalLoop());
  EXPECT_FALSE(YMessageQueue::IsWindow(editor));
  YMessageQueue::DestroyWindow(handle);
  view->release();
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

TEST_F(YAudioPluginVST3AdapterEditorTest, TheViewAnswersTheParameterFinderAndTheScaleSupport) {
  vst3::IPlugView* view = MakeView();
  void* object = nullptr;
  ASSERT_EQ(view->queryInterface(vst3::IParameterFinder::iid.data, &object), vst3::kResultOk);
  EXPECT_EQ(object, static_cast<vst3::IParameterFinder*>(adapter_->GetEditorView()));
  static_cast<vst3::IParameterFinder*>(object)->release();
  ASSERT_EQ(view->queryInterface(vst3::IPlugViewContentScaleSupport::iid.data, &object), vst3::kResultOk);
  EXPECT_EQ(object, static_cast<vst3::IPlugViewContentScaleSupport*>(adapter_->GetEditorView()));
  static_cast<vst3::IPlugViewContentScaleSupport*>(object)->release();
  ASSERT_EQ(view->queryInterface(vst3::ITimerHandler::iid.data, &object), vst3::kResultOk);
  static_cast<vst3::ITimerHandler*>(object)->release();
  view->release();
}

TEST_F(YAudioPluginVST3AdapterEditorTest, WithoutAnEditorTheSizeQueriesChangeNothing) {
  plugin_->refuseWindow = true;
  vst3::IPlugView* view = MakeView();
  vst3::ViewRect rect{1, 2, 3, 4};
  EXPECT_EQ(view->getSize(&rect), vst3::kResultOk);
  EXPECT_EQ((std::vector<int32_t>{rect.left, rect.top, rect.right, rect.bottom}), (std::vector<int32_t>{1, 2, 3, 4}));
  EXPECT_EQ(view->checkSizeConstraint(&rect), vst3::kResultFalse);
  vst3::ParamID id = 99;
  EXPECT_EQ(static_cast<YAudioPluginVST3Adapter::YEditor*>(adapter_->GetEditorView())->findParameter(0, 0, id),
            vst3::kResultFalse);
  EXPECT_EQ(view->onKeyDown(u'a', 0, 0), vst3::kResultFalse);
  EXPECT_FALSE(adapter_->ChangeEditorSize({500, 400}));
  view->release();
}

TEST_F(YAudioPluginVST3AdapterEditorTest, CheckSizeConstraintRaisesToTheMinimumAndTheShape) {
  vst3::IPlugView* view = MakeView();
  view->setFrame(&frame_);
  ASSERT_EQ(view->attached(reinterpret_cast<void*>(kHostWindow), "X11EmbedWindowID"), vst3::kResultOk);
  plugin_->window->SetMinimumSize({300, 200});
  struct Row {
    vst3::ViewRect in;
    vst3::ViewRect out;
  };
  const Row rows[] = {
      {{10, 20, 110, 70}, {10, 20, 310, 245}},    // below the minimum: 300 x 200, then 4:3
      {{0, 0, 800, 300}, {0, 0, 800, 600}},       // wide: the height follows
      {{0, 0, 300, 900}, {0, 0, 1200, 900}},      // tall: the width follows
  };
  for (const Row& row : rows) {
    vst3::ViewRect rect = row.in;
    EXPECT_EQ(view->checkSizeConstraint(&rect), vst3::kResultOk);
    EXPECT_EQ((std::vector<int32_t>{rect.left, rect.top, rect.right, rect.bottom}),
              (std::vector<int32_t>{row.out.left, row.out.top, row.out.right, row.out.bottom}));
  }
  EXPECT_TRUE(frame_.resizes.empty());
  view->removed();
  view->release();
}

// The host's size is applied without a resizeView back, and the adapter answers the size change
// it causes with true; the plug-in's own size change asks the frame.
TEST_F(YAudioPluginVST3AdapterEditorTest, TheHostsSizeIsNotSentBackButThePluginsIs) {
  vst3::IPlugView* view = MakeView();
  EXPECT_FALSE(adapter_->ChangeEditorSize({500, 400}));  // no editor window yet
  ASSERT_EQ(view->attached(reinterpret_cast<void*>(kHostWindow), "X11EmbedWindowID"), vst3::kResultOk);
  EXPECT_FALSE(adapter_->ChangeEditorSize({500, 400}));  // no frame
  view->setFrame(&frame_);
  plugin_->window->answers.clear();
  vst3::ViewRect host{0, 0, 520, 390};
  EXPECT_EQ(view->onSize(&host), vst3::kResultFalse);
  EXPECT_EQ(plugin_->window->GetSize(), (YSize{520, 390}));
  EXPECT_EQ(plugin_->window->answers, (std::vector<bool>{true}));
  EXPECT_TRUE(frame_.resizes.empty());

  plugin_->window->SetSize({600, 450});
  ASSERT_EQ(frame_.resizes.size(), 1u);
  const vst3::ViewRect& asked = frame_.resizes[0];
  EXPECT_EQ((std::vector<int32_t>{asked.left, asked.top, asked.right, asked.bottom}), (std::vector<int32_t>{0, 0, 600, 450}));
  EXPECT_EQ(adapter_->resizeGuard.load(), 0);

  // A size change under way: false at once, the guard left to its holder.
  adapter_->resizeGuard.store(1);
  EXPECT_FALSE(adapter_->ChangeEditorSize({700, 500}));
  EXPECT_EQ(frame_.resizes.size(), 1u);
  adapter_->resizeGuard.store(0);
  view->removed();
  view->release();
}

TEST_F(YAudioPluginVST3AdapterEditorTest, TheContentScaleNeedsAFrameAndResizesTheViewWithoutAnEcho) {
  vst3::IPlugView* view = MakeView();
  auto* support = static_cast<vst3::IPlugViewContentScaleSupport*>(adapter_->GetEditorView());
  EXPECT_EQ(support->setContentScaleFactor(2.0f), vst3::kResultFalse);  // no editor window
  ASSERT_EQ(view->attached(reinterpret_cast<void*>(kHostWindow), "X11EmbedWindowID"), vst3::kResultOk);
  EXPECT_EQ(support->setContentScaleFactor(2.0f), vst3::kResultFalse);  // no frame
  EXPECT_TRUE(frame_.resizes.empty());
  view->setFrame(&frame_);
  plugin_->window->answers.clear();
  EXPECT_EQ(support->setContentScaleFactor(2.0f), vst3::kResultOk);
  ASSERT_EQ(frame_.resizes.size(), 1u);
  EXPECT_EQ((std::vector<int32_t>{frame_.resizes[0].right, frame_.resizes[0].bottom}), (std::vector<int32_t>{400, 300}));
  view->removed();
  view->release();
}

TEST_F(YAudioPluginVST3AdapterEditorTest, FindParameterAnswersTheAutomatableRowUnderThePoint) {
  plugin_->RebuildParameterTable();
  ASSERT_EQ(plugin_->FindParameterIndexFast(&plugin_->rows[5]), 5);
  ASSERT_GE(plugin_->FindParameterIndexFast(&plugin_->hidden), plugin_->GetAutomatableParameterCount());
  vst3::IPlugView* view = MakeView();
  ASSERT_EQ(view->attached(reinterpret_cast<void*>(kHostWindow), "X11EmbedWindowID"), vst3::kResultOk);
  Pump();
  auto* finder = static_cast<vst3::IParameterFinder*>(adapter_->GetEditorView());
  vst3::ParamID id = 99;
  EXPECT_EQ(finder->findParameter(220, 120, id), vst3::kResultOk);
  EXPECT_EQ(id, 5u);
  id = 99;
  EXPECT_EQ(finder->findParameter(280, 120, id), vst3::kResultFalse);  // not automatable
  EXPECT_EQ(finder->findParameter(350, 250, id), vst3::kResultFalse);  // the background
  EXPECT_EQ(finder->findParameter(-5, 5000, id), vst3::kResultFalse);  // outside
  EXPECT_EQ(id, 99u);
  view->removed();
  view->release();
}

TEST_F(YAudioPluginVST3AdapterEditorTest, KeysReachTheEditorAsVst2KeysDo) {
  vst3::IPlugView* view = MakeView();
  ASSERT_EQ(view->attached(reinterpret_cast<void*>(kHostWindow), "X11EmbedWindowID"), vst3::kResultOk);
  plugin_->keys->SetFocus();
  EXPECT_EQ(view->onKeyDown(0, 11, 0), vst3::kResultOk);   // left: key 37, taken
  EXPECT_EQ(view->onKeyUp(0, 11, 0), vst3::kResultFalse);  // the release is not taken
  EXPECT_EQ(view->onKeyDown(0, 17, 0), vst3::kResultFalse);  // not in the table: nothing sent
  EXPECT_EQ(view->onKeyDown(u'b', 0, 0), vst3::kResultOk);
  EXPECT_EQ(plugin_->keys->keys, (std::vector<int32_t>{37, -37, 'B'}));
  view->removed();
  view->release();
}

// A drag on a knob is one gesture on its row's id, as a host records automation and groups undo:
// the press opens it, every value of the drag is an edit inside it, the release closes it. A right
// or middle press (the host's menu, none here) opens no gesture.
TEST_F(YAudioPluginVST3AdapterEditorTest, AKnobDragIsOneGestureOnItsRowsId) {
  Vst3TestHost::ComponentHandler handler;
  adapter_->setComponentHandler(&handler);
  plugin_->RebuildParameterTable();
  YRangeParameterOf<>& row = plugin_->rows[5];
  ASSERT_EQ(plugin_->FindParameterIndexFast(&row), 5);
  vst3::IPlugView* view = MakeView();
  ASSERT_EQ(view->attached(reinterpret_cast<void*>(kHostWindow), "X11EmbedWindowID"), vst3::kResultOk);
  Pump();
  handler.Clear();
  const auto Forward = [&](int32_t kind) {
    YInputEvent event{kind};
    ForwardControlInputToParameter(row, YControlInputArgs{nullptr, plugin_->knob, &event, 0});
  };
  Forward(YInputEvent::kMiddlePress);
  Forward(YInputEvent::kMiddleRelease);
  Forward(YInputEvent::kLeftPress);
  // Each move of the drag: the control writes the value and tells its parameter.
  for (const double value : {0.25, 0.5, 0.75}) {
    row.GetSetting()->SetNormalized(value);
    row.NotifyValueChanged(YValueNotice::ChangeEvent | YValueNotice::PostEdited);
  }
  Forward(YInputEvent::kLeftRelease);
  const auto calls = handler.Calls();
  const Call expected[] = {{'b', 5, 0.0}, {'p', 5, 0.25}, {'p', 5, 0.5}, {'p', 5, 0.75}, {'e', 5, 0.0}};
  ASSERT_EQ(calls.size(), std::size(expected));
  for (size_t i = 0; i < calls.size(); ++i) {
    EXPECT_EQ(calls[i].kind, expected[i].kind) << i;
    EXPECT_EQ(calls[i].id, expected[i].id) << i;
    EXPECT_NEAR(calls[i].value, expected[i].value, 1e-9) << i;
  }
  EXPECT_EQ(adapter_->GetTouchCount(), 0);
  view->removed();
  view->release();
  adapter_->setComponentHandler(nullptr);
}

// The editor's bypass switch edits the host's bypass parameter: a click is one gesture on its id
// each way, and the host finds that parameter under the switch. The bypass row of the plug-in's
// table is no host parameter, so the switch's own press and release name nothing else.
TEST_F(YAudioPluginVST3AdapterEditorTest, TheEditorsBypassEditsTheHostsBypassParameter) {
  Vst3TestHost::ComponentHandler handler;
  adapter_->setComponentHandler(&handler);
  plugin_->RebuildParameterTable();
  YBoolParameter& bypass = plugin_->GetBypassParameter();
  ASSERT_GE(plugin_->FindParameterIndexFast(&bypass), plugin_->GetAutomatableParameterCount());
  vst3::IPlugView* view = MakeView();
  ASSERT_EQ(view->attached(reinterpret_cast<void*>(kHostWindow), "X11EmbedWindowID"), vst3::kResultOk);
  Pump();
  handler.Clear();
  for (const bool on : {true, false}) {
    for (const int32_t kind : {YInputEvent::kLeftPress, YInputEvent::kLeftRelease}) {
      YInputEvent event{kind};
      ForwardControlInputToParameter(bypass, YControlInputArgs{nullptr, plugin_->bypassButton, &event, 0});
    }
    plugin_->SetBypass(on);  // the switch's value, then its change callback
    plugin_->SendBypassToHost();
  }
  const auto calls = handler.Calls();
  ASSERT_EQ(calls.size(), 6u);
  const char kinds[] = {'b', 'p', 'e', 'b', 'p', 'e'};
  for (size_t i = 0; i < calls.size(); ++i) {
    EXPECT_EQ(calls[i].kind, kinds[i]) << i;
    EXPECT_EQ(calls[i].id, YAudioPluginVST3Adapter::kBypassId) << i;
  }
  EXPECT_EQ(calls[1].value, 1.0);
  EXPECT_EQ(calls[4].value, 0.0);

  vst3::ParamID id = 99;
  EXPECT_EQ(static_cast<vst3::IParameterFinder*>(adapter_->GetEditorView())->findParameter(340, 20, id),
            vst3::kResultOk);
  EXPECT_EQ(id, YAudioPluginVST3Adapter::kBypassId);
  view->removed();
  view->release();
  adapter_->setComponentHandler(nullptr);
}

}  // namespace
