// The VST2 editor on the headless window system: the rectangle each editor reports, embedding into
// the host's window, the host's idle calls pumping the editor's thread (a menu opened in one lets
// the call return, and the instance's close ends it first), the GUI timer moving to the
// host's thread while an editor is open and back when the last one closes, the host's keys as the
// editor's input events, and the editor's size changes towards the host.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "gui/system/YGuiPump.h"
#include "gui/system/YSharedMessageThread.h"
#include "platform/YPlatformThread.h"
#include "gui/controls/values/YParameterAttachment.h"
#include "gui/controls/windows/YPluginWindowBase.h"
#include "gui/system/YWindowSystemNativeTestSupport.h"
#include "model/parameters/YParameter.h"
#include "plugin/YAudioPluginRoadTestSupport.h"
#include "vst2/VST2Interface.h"
#include "vst2/YAudioPluginVSTAdapter.h"
#include "support/YMenuOpener.h"

namespace {

using gui_test::gNow;

intptr_t QuietHost(vst2::Effect*, int32_t opcode, int32_t, intptr_t, void*, float) {
  return opcode == vst2::kHostVersion ? 2400 : 0;
}

// The size requests the host got (index width, value height), and what it answers them.
std::vector<YSize> gSizeRequests;
intptr_t gSizeAnswer = 0;

intptr_t SizingHost(vst2::Effect*, int32_t opcode, int32_t index, intptr_t value, void*, float) {
  if (opcode == vst2::kHostSizeWindow) {
    gSizeRequests.push_back(YSize{index, static_cast<int32_t>(value)});
    return gSizeAnswer;
  }
  return opcode == vst2::kHostVersion ? 2400 : 0;
}

// The events a focused control of the editor gets; it takes them when consumes is set.
class KeyProbe : public YControl {
 public:
  explicit KeyProbe(YControl* parent) : YControl(parent, YString("Keys")) {
    SetPosition({10, 10});
    SetSize({50, 20});
  }
  int32_t HandleEvent(YInputEvent& event) override {
    if (event.kind == YInputEvent::kKeyDown || event.kind == YInputEvent::kKeyUp ||
        event.kind == YInputEvent::kCharacter) {
      events.push_back(event);
      return consumes ? 1 : 0;
    }
    return YControl::HandleEvent(event);
  }
  bool consumes = true;
  std::vector<YInputEvent> events;
};

// "c 64" for a character event, "down 65" and "up 65" for key events.
std::vector<std::string> Describe(const std::vector<YInputEvent>& events) {
  std::vector<std::string> lines;
  for (const YInputEvent& event : events) {
    if (event.kind == YInputEvent::kCharacter) {
      lines.push_back("c " + std::to_string(static_cast<int32_t>(event.character)));
    } else {
      lines.push_back((event.kind == YInputEvent::kKeyDown ? "down " : "up ") + std::to_string(event.keyCode));
    }
  }
  return lines;
}

// Operations whose Show first grows the window, as an editor that lays itself out when shown does.
class GrowingShowOperations : public YHeadlessOperations {
 public:
  void Show(YControl& control) override {
    control.SetSize(YSize{control.GetSize().width + 100, control.GetSize().height + 50});
    YHeadlessOperations::Show(control);
  }
};
GrowingShowOperations gGrowingShow;

// The threads the host was told of a latency change on: each is one interface tick that reported.
std::mutex gReportsMutex;
std::vector<uint64_t> gReportThreads;

intptr_t ReportRecordingHost(vst2::Effect*, int32_t opcode, int32_t, intptr_t, void*, float) {
  if (opcode == vst2::kHostIOChanged) {
    std::lock_guard<std::mutex> hold(gReportsMutex);
    gReportThreads.push_back(YPlatformGetThreadId());
  }
  return opcode == vst2::kHostVersion ? 2400 : 0;
}

// A plug-in whose editor is a plain window of a fixed size under the test module's root.
class EditorPlugin : public road_test::RoadPlugin {
 public:
  EditorPlugin(YModule* module, YControl* root, YSize size)
      : RoadPlugin(YPluginCreateInfo{module, YString("Road"), YString()}), root_(root), size_(size) {}
  bool HasEditor() const override { return true; }
  YPluginWindowBase* CreatePluginWindow(YControl*, const YString& name, YPluginWindowOperations*& operations) override {
    YPluginWindowBase* window = nullptr;
    if (growsWhenShown) {
      operations = &GetPlainWindowOperations();
      window = new YPluginWindowBase(root_, name, this, gGrowingShow);
    } else {
      window = YAudioPlugin::CreatePluginWindow(root_, name, operations);
    }
    window->SetSize(size_);
    ++windowsMade;
    return window;
  }
  bool growsWhenShown = false;
  // The latency the next report tells the host: a new one per step makes each tick visible.
  int32_t GetLatency() override { return latencyNow.load(); }
  int32_t windowsMade = 0;
  std::atomic<int32_t> latencyNow{0};

 private:
  YControl* root_;
  YSize size_;
};

// The thread each YWindows tick ran on.
class TickThreads : public YEventReceiver {
 public:
  ~TickThreads() override { DisconnectAll(); }
  void OnTick(const YWindowsTickArgs&) { threads.push_back(YPlatformGetThreadId()); }
  std::vector<uint64_t> threads;
};

class YAudioPluginVSTAdapterEditorTest : public gui_test::YGuiKitTest {
 protected:
  void SetUp() override {
    YGuiKitTest::SetUp();
    // The GUI timer starts on the shared thread, where a host without an editor leaves it.
    YMessageQueue::MoveTimer(YGUITimer::GetTimerWindow(), windows_->GetTimer().GetTimerId(),
                             YSharedMessageThread::GetQueue());
  }
  void TearDown() override {
    for (vst2::Effect* effect : effects_) effect->dispatcher(effect, vst2::kEffectClose, 0, 0, nullptr, 0.0f);
    effects_.clear();
    YGuiKitTest::TearDown();
  }
  vst2::Effect* MakeEffect(YSize size, vst2::HostCallback host = &QuietHost) {
    auto* plugin = new EditorPlugin(module_.get(), &Root(), size);
    auto* adapter = new YAudioPluginVSTAdapter(host, plugin, 0x526f6164);
    effects_.push_back(adapter->GetEffect());
    return adapter->GetEffect();
  }
  static intptr_t Dispatch(vst2::Effect* effect, int32_t opcode, void* ptr = nullptr) {
    return effect->dispatcher(effect, opcode, 0, 0, ptr, 0.0f);
  }
  static EditorPlugin& PluginOf(vst2::Effect* effect) {
    return static_cast<EditorPlugin&>(*static_cast<YAudioPluginVSTAdapter*>(effect->object)->GetPlugin());
  }
  std::vector<vst2::Effect*> effects_;
  // A fake host window: the headless back end records it as the parent.
  static constexpr uintptr_t kHostWindow = 0x4400001;
};

// A host offers an editor window for the flag; a plug-in without an editor neither sets it nor opens.
TEST_F(YAudioPluginVSTAdapterEditorTest, TheEditorFlagSaysWhetherThePluginHasAnEditor) {
  vst2::Effect* withEditor = MakeEffect({400, 300});
  EXPECT_NE(withEditor->flags & vst2::kFlagHasEditor, 0);
  auto* plugin = new road_test::RoadPlugin(YPluginCreateInfo{module_.get(), YString("Road"), YString()});
  vst2::Effect* without = (new YAudioPluginVSTAdapter(&QuietHost, plugin, 0x526f6164))->GetEffect();
  effects_.push_back(without);
  EXPECT_EQ(without->flags & vst2::kFlagHasEditor, 0);
  EXPECT_EQ(Dispatch(without, vst2::kEffectEditOpen, reinterpret_cast<void*>(kHostWindow)), 0);
}

TEST_F(YAudioPluginVSTAdapterEditorTest, EachEditorReportsItsOwnRectangleBeforeOpen) {
  vst2::Effect* first = MakeEffect({400, 300});
  vst2::Effect* second = MakeEffect({640, 3});
  vst2::Rect* a = nullptr;
  vst2::Rect* b = nullptr;
  ASSERT_EQ(Dispatch(first, vst2::kEffectEditGetRect, &a), 1);
  ASSERT_EQ(Dispatch(second, vst2::kEffectEditGetRect, &b), 1);
  ASSERT_NE(a, b);
  EXPECT_EQ((std::vector<int16_t>{a->top, a->left, a->bottom, a->right}), (std::vector<int16_t>{0, 0, 300, 400}));
  EXPECT_EQ((std::vector<int16_t>{b->top, b->left, b->bottom, b->right}), (std::vector<int16_t>{0, 0, 0, 640}));
  EXPECT_EQ(PluginOf(first).windowsMade, 1);
}

TEST_F(YAudioPluginVSTAdapterEditorTest, OpenEmbedsOneWindowAndCloseTakesItOutAgain) {
  vst2::Effect* effect = MakeEffect({400, 300});
  ASSERT_EQ(Dispatch(effect, vst2::kEffectEditOpen, reinterpret_cast<void*>(kHostWindow)), 1);
  ASSERT_EQ(Dispatch(effect, vst2::kEffectEditOpen, reinterpret_cast<void*>(kHostWindow)), 1);
  EditorPlugin& plugin = PluginOf(effect);
  YPluginWindowBase* editor = plugin.GetPluginWindow();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(plugin.windowsMade, 1);
  const YWindowHandle handle = system_.GetNativeHandle(*editor);
  ASSERT_NE(handle, 0u);
  EXPECT_EQ(backEnd_.FindWindow(handle)->parent, kHostWindow);
  EXPECT_TRUE(editor->IsVisible());
  EXPECT_EQ(plugin.GetEngineSettings().EditorShown, 1);
  EXPECT_EQ(YAudioPluginInterface::GetBoundEditorCount(), 1);

  Dispatch(effect, vst2::kEffectEditClose);
  EXPECT_FALSE(editor->HasFlag(YControlFlag::NativeWindow));
  EXPECT_FALSE(YMessageQueue::IsWindow(handle));
  EXPECT_EQ(plugin.GetEngineSettings().EditorShown, 0);
  EXPECT_EQ(YAudioPluginInterface::GetBoundEditorCount(), 0);

  // Reopened: the same editor object in a new native window.
  ASSERT_EQ(Dispatch(effect, vst2::kEffectEditOpen, reinterpret_cast<void*>(kHostWindow)), 1);
  EXPECT_EQ(plugin.GetPluginWindow(), editor);
  EXPECT_EQ(plugin.windowsMade, 1);
  EXPECT_EQ(backEnd_.FindWindow(system_.GetNativeHandle(*editor))->parent, kHostWindow);
}

TEST_F(YAudioPluginVSTAdapterEditorTest, IdleDispatchesPostedMessagesAndTicksOnTheHostThread) {
  vst2::Effect* effect = MakeEffect({400, 300});
  TickThreads ticks;
  windows_->Tick.AddCallback(&ticks, &TickThreads::OnTick);
  ASSERT_EQ(Dispatch(effect, vst2::kEffectEditOpen, reinterpret_cast<void*>(kHostWindow)), 1);
  Pump();
  ticks.threads.clear();

  YMessageQueue& hostQueue = YMessageQueue::ForCurrentThread();
  std::thread worker([&] { YMessage message;
    message.message = kMessageUser + 3;
    hostQueue.Post(message); });
  worker.join();
  gNow += GetGUITimerPeriod();
  Dispatch(effect, vst2::kEffectEditIdle);
  YMessage left;
  EXPECT_FALSE(hostQueue.Peek(left, YPeekMode::Leave));
  ASSERT_EQ(ticks.threads.size(), 1u);
  EXPECT_EQ(ticks.threads[0], YPlatformGetThreadId());

  // Closed: the next tick is the shared thread's again, and idle ticks nothing here. The shared
  // thread's tick reports only while some window is registered, so one is before the clock moves;
  // it may tick meanwhile, so only after its sync is the record complete.
  Dispatch(effect, vst2::kEffectEditClose);
  gui_test::YPaintedWindow other;
  Open(other, {50, 50});
  YSharedMessageThread::Sync();
  ticks.threads.clear();
  gNow += GetGUITimerPeriod();
  Dispatch(effect, vst2::kEffectEditIdle);
  YSharedMessageThread::Sync();
  ASSERT_EQ(ticks.threads.size(), 1u);
  EXPECT_NE(ticks.threads[0], YPlatformGetThreadId());
}

TEST_F(YAudioPluginVSTAdapterEditorTest, AMenuOpenedInAnIdleCallLetsItReturnAndClosingTheInstanceEndsIt) {
  vst2::Effect* effect = MakeEffect({400, 300});
  ASSERT_EQ(Dispatch(effect, vst2::kEffectEditOpen, reinterpret_cast<void*>(kHostWindow)), 1);
  YMenuOpener opener;
  opener.editor = PluginOf(effect).GetPluginWindow();
  const YWindowHandle handle = YMessageQueue::CreateWindow(&opener, YWindowKind::Unmapped);
  YMessageQueue::PostMessage(handle, kMessageUser + 1, 0, 0);
  Dispatch(effect, vst2::kEffectEditIdle);
  ASSERT_TRUE(YGuiPump::HasWaitingModalLoop());
  Dispatch(effect, vst2::kEffectEditIdle);
  EXPECT_TRUE(opener.results.empty());
  // The host destroys the instance with its editor and the menu open.
  Dispatch(effect, vst2::kEffectClose);
  effects_.clear();
  EXPECT_EQ(opener.results, (std::vector<int32_t>{2}));
  EXPECT_FALSE(YGuiPump::HasWaitingModalLoop());
  YMessageQueue::DestroyWindow(handle);
}

TEST_F(YAudioPluginVSTAdapterEditorTest, TheGuiTimerGoesBackOnlyWhenTheLastEditorCloses) {
  vst2::Effect* first = MakeEffect({400, 300});
  vst2::Effect* second = MakeEffect({200, 100});
  TickThreads ticks;
  windows_->Tick.AddCallback(&ticks, &TickThreads::OnTick);
  Dispatch(first, vst2::kEffectEditOpen, reinterpret_cast<void*>(kHostWindow));
  Dispatch(second, vst2::kEffectEditOpen, reinterpret_cast<void*>(kHostWindow + 1));
  Dispatch(first, vst2::kEffectEditClose);
  Pump();
  ticks.threads.clear();
  gNow += GetGUITimerPeriod();
  Dispatch(second, vst2::kEffectEditIdle);
  ASSERT_EQ(ticks.threads.size(), 1u);
  EXPECT_EQ(ticks.threads[0], YPlatformGetThreadId());

  Dispatch(second, vst2::kEffectEditClose);
  gui_test::YPaintedWindow other;
  Open(other, {50, 50});
  ticks.threads.clear();
  gNow += GetGUITimerPeriod();
  // The shared thread may tick meanwhile: only after its sync is the record complete.
  Dispatch(second, vst2::kEffectEditIdle);
  YSharedMessageThread::Sync();
  ASSERT_EQ(ticks.threads.size(), 1u);
  EXPECT_NE(ticks.threads[0], YPlatformGetThreadId());
}

// The stepped clock from 0 to 1000 ms: the editor opens at 250 ms and closes at 650 ms. Every 100 ms
// step the instance's tick reports a new latency exactly once, on the host's thread (through idle)
// while the editor is open and on the shared message thread otherwise.
TEST_F(YAudioPluginVSTAdapterEditorTest, TheInterfaceTickFollowsTheEditorStepByStep) {
  {
    std::lock_guard<std::mutex> hold(gReportsMutex);
    gReportThreads.clear();
  }
  const uint32_t start = gNow;
  vst2::Effect* effect = MakeEffect({400, 300}, &ReportRecordingHost);
  auto* adapter = static_cast<YAudioPluginVSTAdapter*>(effect->object);
  EditorPlugin& plugin = PluginOf(effect);
  const uint64_t host = YPlatformGetThreadId();
  bool open = false;
  for (int32_t step = 1; step <= 10; ++step) {
    const uint32_t at = static_cast<uint32_t>(step) * 100;
    if (at == 300) {
      gNow = start + 250;
      ASSERT_EQ(Dispatch(effect, vst2::kEffectEditOpen, reinterpret_cast<void*>(kHostWindow)), 1);
      open = true;
    }
    if (at == 700) {
      gNow = start + 650;
      Dispatch(effect, vst2::kEffectEditClose);
      open = false;
    }
    plugin.latencyNow = step;
    adapter->SetLatencyReportPending(2);
    gNow = start + at;
    if (open) {
      Dispatch(effect, vst2::kEffectEditIdle);
    } else {
      YSharedMessageThread::Sync();
    }
    std::lock_guard<std::mutex> hold(gReportsMutex);
    ASSERT_EQ(gReportThreads.size(), static_cast<size_t>(step)) << "at " << at << " ms";
    if (open) {
      EXPECT_EQ(gReportThreads.back(), host) << "at " << at << " ms";
    } else {
      EXPECT_NE(gReportThreads.back(), host) << "at " << at << " ms";
    }
  }
}

// Opcodes 59 and 60 (index the character, value the virtual key) as the editor's input events, with
// Shift held where the row says.
TEST_F(YAudioPluginVSTAdapterEditorTest, HostKeysBecomeCharacterAndKeyEvents) {
  struct Row {
    bool shift;
    int32_t character;
    int32_t virtualKey;
    bool down;
    std::vector<std::string> events;
  };
  const Row rows[] = {
      {true, '2', 0, true, {"c 64"}},            // the shifted digit: its symbol only
      {true, '2', 0, false, {}},                 // and nothing on release
      {false, 'a', 0, true, {"c 97", "down 65"}},
      {true, 'a', 0, true, {"c 65", "down 65"}},
      {false, 'A', 0, true, {"c 97", "down 65"}},
      {false, '7', 0, true, {"c 55", "down 55"}},
      {false, 'a', 0, false, {"up 65"}},
      {false, ',', 0, true, {"c 44"}},
      {false, 0, 11, true, {"down 37"}},         // left
      {false, 0, 11, false, {"up 37"}},
      {false, 0, 19, true, {"down 13"}},         // enter
      {false, 0, 7, true, {"c 32"}},             // space takes the character way
      {false, 0, 17, true, {}},                  // not in the table
      {false, 0, 40, true, {}},
      {false, 13, 0, true, {"down 13"}},         // return as a character: a key only
      {false, 8, 0, true, {"down 8"}},
      {false, 0xE9, 0, true, {"c 233"}},         // above 127: as it came, no key
      {false, -23, 0, true, {"c 233"}},          // a host's signed 8-bit character
  };
  vst2::Effect* effect = MakeEffect({400, 300});
  ASSERT_EQ(Dispatch(effect, vst2::kEffectEditOpen, reinterpret_cast<void*>(kHostWindow)), 1);
  YPluginWindowBase* editor = PluginOf(effect).GetPluginWindow();
  auto* probe = new KeyProbe(editor);
  probe->SetFocus();
  const YWindowHandle handle = system_.GetNativeHandle(*editor);
  for (const Row& row : rows) {
    backEnd_.InjectKey(handle, 16, row.shift);  // Shift
    Pump();
    probe->events.clear();
    const int32_t opcode = row.down ? vst2::kEffectEditKeyDown : vst2::kEffectEditKeyUp;
    const intptr_t answer = effect->dispatcher(effect, opcode, row.character, row.virtualKey, nullptr, 0.0f);
    const std::string label = std::to_string(row.character) + "/" + std::to_string(row.virtualKey) +
                              (row.shift ? " shift" : "") + (row.down ? " down" : " up");
    EXPECT_EQ(Describe(probe->events), row.events) << label;
    EXPECT_EQ(answer, row.events.empty() ? 0 : 1) << label;
    for (const YInputEvent& event : probe->events) {
      EXPECT_EQ(event.modifiers & 0x40, row.shift ? 0x40 : 0) << label;
      EXPECT_EQ(event.control, editor) << label;
    }
  }
  backEnd_.InjectKey(handle, 16, false);
  Pump();
}

// Keys the editor does not use answer 0, so the host's own shortcuts keep working; without an
// editor window nothing is sent.
TEST_F(YAudioPluginVSTAdapterEditorTest, KeysTheEditorLeavesGoBackToTheHost) {
  vst2::Effect* effect = MakeEffect({400, 300});
  EXPECT_EQ(effect->dispatcher(effect, vst2::kEffectEditKeyDown, 'a', 0, nullptr, 0.0f), 0);
  Dispatch(effect, vst2::kEffectEditOpen, reinterpret_cast<void*>(kHostWindow));
  auto* probe = new KeyProbe(PluginOf(effect).GetPluginWindow());
  probe->consumes = false;
  probe->SetFocus();
  EXPECT_EQ(effect->dispatcher(effect, vst2::kEffectEditKeyDown, 'a', 0, nullptr, 0.0f), 0);
  EXPECT_EQ(effect->dispatcher(effect, vst2::kEffectEditKeyUp, 'a', 0, nullptr, 0.0f), 0);
  EXPECT_EQ(Describe(probe->events), (std::vector<std::string>{"c 97", "down 65", "up 65"}));
}

TEST_F(YAudioPluginVSTAdapterEditorTest, TheHostIsAskedToResizeAndItsContainerFollowsWhenItRefuses) {
  gSizeRequests.clear();
  gSizeAnswer = 0;
  vst2::Effect* effect = MakeEffect({400, 300}, &SizingHost);
  auto* adapter = static_cast<YAudioPluginVSTAdapter*>(effect->object);
  // No editor open: the host hears nothing.
  EXPECT_FALSE(adapter->ChangeEditorSize({500, 400}));
  ASSERT_EQ(Dispatch(effect, vst2::kEffectEditOpen, reinterpret_cast<void*>(kHostWindow)), 1);
  YPluginWindowBase* editor = PluginOf(effect).GetPluginWindow();

  // The host answers 0: its container, the editor's parent, takes the size.
  editor->SetSize({600, 450});
  EXPECT_EQ(gSizeRequests, (std::vector<YSize>{{600, 450}}));
  EXPECT_EQ(backEnd_.GetHostWindowSize(kHostWindow), (YSize{600, 450}));
  EXPECT_TRUE(adapter->ChangeEditorSize({610, 460}));
  EXPECT_EQ(backEnd_.GetHostWindowSize(kHostWindow), (YSize{610, 460}));

  // A host that sizes its window itself is left to it.
  gSizeAnswer = 1;
  EXPECT_TRUE(adapter->ChangeEditorSize({700, 500}));
  EXPECT_EQ(backEnd_.GetHostWindowSize(kHostWindow), (YSize{610, 460}));

  // A size change under way: the guard answers false at once and is left as it is.
  adapter->resizeGuard.store(1);
  gSizeRequests.clear();
  EXPECT_FALSE(adapter->ChangeEditorSize({800, 600}));
  EXPECT_TRUE(gSizeRequests.empty());
  EXPECT_EQ(adapter->resizeGuard.load(), 1);
  adapter->resizeGuard.store(0);

  Dispatch(effect, vst2::kEffectEditClose);
  EXPECT_FALSE(adapter->ChangeEditorSize({500, 400}));
  EXPECT_EQ(adapter->resizeGuard.load(), 0);
}

// The editor grows while it is being shown: the host is not asked, and its window is left alone.
TEST_F(YAudioPluginVSTAdapterEditorTest, ASizeChangeWhileOpeningStaysWithThePlugin) {
  gSizeRequests.clear();
  gSizeAnswer = 0;
  auto* plugin = new EditorPlugin(module_.get(), &Root(), {400, 300});
  plugin->growsWhenShown = true;
  auto* adapter = new YAudioPluginVSTAdapter(&SizingHost, plugin, 0x526f6164);
  vst2::Effect* effect = adapter->GetEffect();
  effects_.push_back(effect);
  ASSERT_EQ(Dispatch(effect, vst2::kEffectEditOpen, reinterpret_cast<void*>(kHostWindow)), 1);
  EXPECT_EQ(plugin->GetPluginWindow()->GetSize(), (YSize{500, 350}));
  EXPECT_TRUE(gSizeRequests.empty());
  EXPECT_EQ(backEnd_.GetHostWindowSize(kHostWindow), (YSize{}));
  EXPECT_EQ(adapter->resizeGuard.load(), 0);
}

// The host calls of edits and display updates, each with the index it names.
struct EditCall {
  int32_t opcode;
  int32_t index;
  bool operator==(const EditCall&) const = default;
};
std::vector<EditCall> gEditCalls;

intptr_t EditRecordingHost(vst2::Effect*, int32_t opcode, int32_t index, intptr_t, void*, float) {
  if (opcode == vst2::kHostAutomate || opcode == vst2::kHostBeginEdit || opcode == vst2::kHostEndEdit ||
      opcode == vst2::kHostUpdateDisplay) {
    gEditCalls.push_back(EditCall{opcode, index});
  }
  return opcode == vst2::kHostVersion ? 2400 : 0;
}

// The editor plug-in with three automatable rows ahead of its bypass row, as a product's table is.
class RowsEditorPlugin : public EditorPlugin {
 public:
  RowsEditorPlugin(YModule* module, YControl* root) : EditorPlugin(module, root, {400, 300}) {
    for (int32_t i = 0; i < 3; ++i) {
      const std::string key = "row" + std::to_string(i);
      rows[i].Register(nullptr, YString::FromUTF8(key.c_str()), YString::FromUTF8(key.c_str()), YTinyString());
      rows[i].SetFlag(YParameterFlag::Automatable, true);
    }
  }
  void CollectParameters() override {
    EditorPlugin::CollectParameters();
    for (YRangeParameterOf<>& row : rows) {
      YString prefix;
      AddParameter(&row, prefix);
    }
  }
  YRangeParameterOf<> rows[3];
};

// A click on a control of the editor, as its parameter tie forwards it: press, then release.
void ClickOn(YParameterInterface& parameter, YControl& control) {
  for (const int32_t kind : {YInputEvent::kLeftPress, YInputEvent::kLeftRelease}) {
    YInputEvent event{kind};
    ForwardControlInputToParameter(parameter, YControlInputArgs{nullptr, &control, &event, 0});
  }
}

// The bypass is a row of the plug-in's table past the rows the host was given: its switch opens no
// gesture at the host (the host would be told of a parameter it does not have); the host is asked
// to read its display again. A knob's click is a gesture on its own row.
TEST_F(YAudioPluginVSTAdapterEditorTest, TheEditorsBypassNamesNoParameterTheHostDoesNotHave) {
  auto* plugin = new RowsEditorPlugin(module_.get(), &Root());
  auto* adapter = new YAudioPluginVSTAdapter(&EditRecordingHost, plugin, 0x526f6164);
  vst2::Effect* effect = adapter->GetEffect();
  effects_.push_back(effect);
  ASSERT_EQ(effect->numParams, 3);
  YBoolParameter& bypass = plugin->GetBypassParameter();
  ASSERT_GE(plugin->FindParameterIndexFast(&bypass), 3);
  ASSERT_EQ(Dispatch(effect, vst2::kEffectEditOpen, reinterpret_cast<void*>(kHostWindow)), 1);
  YPluginWindowBase& editor = *plugin->GetPluginWindow();
  auto* knob = new YControl(&editor, YString("Knob"));
  auto* button = new YControl(&editor, YString("Bypass"));
  gEditCalls.clear();

  ClickOn(plugin->rows[1], *knob);
  for (const bool on : {true, false}) {
    ClickOn(bypass, *button);
    plugin->SetBypass(on);  // the switch's value, then its change callback
    plugin->SendBypassToHost();
    EXPECT_EQ(bypass.GetValue(), on);
  }
  EXPECT_EQ(gEditCalls, (std::vector<EditCall>{{vst2::kHostBeginEdit, 1},
                                               {vst2::kHostEndEdit, 1},
                                               {vst2::kHostUpdateDisplay, 0},
                                               {vst2::kHostUpdateDisplay, 0}}));

  // Whoever asks: an index outside the record's rows reaches the host neither as a gesture nor as
  // a value.
  gEditCalls.clear();
  for (const int32_t index : {-1, 3, 222}) {
    adapter->BeginEdit(index);
    adapter->PerformEdit(index, 0.5);
    adapter->EndEdit(index);
    adapter->SendAutomation(index, 0.5);
  }
  EXPECT_TRUE(gEditCalls.empty());
  Dispatch(effect, vst2::kEffectEditClose);
}

}  // namespace
