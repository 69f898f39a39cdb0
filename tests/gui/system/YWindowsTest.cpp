#include "gui/system/YWindows.h"

#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/files/YFile.h"
#include "core/image/YBitmap.h"
#include "core/image/YGDIHandle.h"
#include "core/settings/YGlobalOptions.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YException.h"
#include "core/system/YModule.h"
#include "core/threads/YDeferredCallQueue.h"
#include "gui/controls/base/YControl.h"
#include "gui/controls/YControlTestSupport.h"
#include "gui/drawers/base/YPaintDispatcher.h"
#include "gui/style/YStyleTestDefinition.h"
#include "gui/style/YTexturedStyle.h"
#include "gui/system/YGUITimer.h"
#include "gui/system/YMessageQueue.h"
#include "gui/system/YSharedMessageThread.h"
#include "gui/system/YSteppedClock.h"
#include "gui/system/YWin32WindowData.h"
#include "gui/system/YWindowSystemModel.h"
#include "gui/system/YWindowSystemNativeTestSupport.h"
#include "gui/system/YWindowsModule.h"
#include "support/YTempDataFolders.h"

namespace {

constexpr unsigned kFlushToZero = 1u << 15;
constexpr unsigned kDenormalsAreZero = 1u << 6;

std::vector<std::string>* gLog = nullptr;
void Log(const std::string& line) {
  if (gLog != nullptr) gLog->push_back(line);
}

class CountingSource final : public YEventSource {
 public:
  void ExecutePendingEvent() override {
    ++calls;
    Log("deferred");
  }
  void Detach() override { GetDeferredCallQueue().Remove(this); }
  void RemoveReceiver(YEventReceiver*) override {}
  int calls = 0;
};

// Hears the tick event and notes the thread's floating-point mode inside it.
class TickListener final : public YEventReceiver {
 public:
  ~TickListener() override { DisconnectAll(); }
  void OnTick(const YWindowsTickArgs&) {
    csr = _mm_getcsr();
    Log("listener");
  }
  unsigned csr = 0;
};

// A control whose repaint request is logged (or fails).
class LoggedControl final : public YControl {
 public:
  explicit LoggedControl(std::string name) : name_(std::move(name)) {}
  void InvalidateSelf() override {
    if (throws) throw std::runtime_error("broken");
    Log("repaint " + name_);
  }
  bool throws = false;

 private:
  std::string name_;
};

// Logs the dirty areas handed to it.
class FlushLoggingSystem final : public YWindowSystem {
 public:
  void InvalidateRect(YControl& control, const YRect&) override { Log("flush " + control.GetName().ToUTF8()); }
};

// Holds one reference on the window manager for the test, on a stepped clock (so the shared
// message thread never ticks by itself).
class YWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gui_test::gNow = 1000;
    previousClock_ = SetMillisecondTimerOverride(&gui_test::TestClock);
    windows_ = &YWindows::AddReference();
    gLog = &log_;
  }
  void TearDown() override {
    gLog = nullptr;
    GetDeferredCallQueue().Remove(&source_);
    YWindows::ReleaseReference();
    SetMillisecondTimerOverride(previousClock_);
  }
  YWindows* windows_ = nullptr;
  CountingSource source_;
  std::vector<std::string> log_;
  YMillisecondTimer previousClock_ = nullptr;
};

TEST_F(YWindowsTest, TimerTickRunsDeferredCallsWithFlushToZero) {
  GetDeferredCallQueue().Add(&source_);
  GetDeferredCallQueue().Add(&source_);
  TickListener listener;
  windows_->Tick.AddCallback(&listener, &TickListener::OnTick);
  // On a thread of its own, so the floating-point mode of the test thread stays as it was.
  unsigned before = 0;
  unsigned after = 0;
  std::thread([&] {
    _mm_setcsr(_mm_getcsr() & ~(kFlushToZero | kDenormalsAreZero));
    before = _mm_getcsr();
    windows_->OnTimer();
    after = _mm_getcsr();
  }).join();
  EXPECT_EQ(source_.calls, 2);
  EXPECT_EQ(listener.csr & (kFlushToZero | kDenormalsAreZero), kFlushToZero | kDenormalsAreZero);
  EXPECT_EQ(after, before);
  windows_->OnTimer();  // nothing left
  EXPECT_EQ(source_.calls, 2);
}

YWindows* gTicking = nullptr;
int gCallsDuringBox = -1;
CountingSource* gSource = nullptr;

TEST_F(YWindowsTest, TimerTickIsIdleWhileAWarningBoxIsOpen) {
  GetDeferredCallQueue().Add(&source_);
  LoggedControl queued("queued");
  windows_->QueueRepaint(&queued);
  gTicking = windows_;
  gSource = &source_;
  // The hook is the box: ticks that arrive while it is open must do nothing.
  const YWarningBoxHook previous = SetSystemWarningBoxHook([](const YString&) {
    gTicking->OnTimer();
    gCallsDuringBox = gSource->calls;
  });
  ShowSystemWarningBox(YString("Disk full."));
  SetSystemWarningBoxHook(previous);
  EXPECT_EQ(gCallsDuringBox, 0);
  EXPECT_EQ(windows_->GetQueuedRepaintCount(), 1);
  windows_->OnTimer();  // the box is closed again
  EXPECT_EQ(source_.calls, 1);
  EXPECT_EQ(windows_->GetQueuedRepaintCount(), 0);
}

TEST_F(YWindowsTest, ATickRunsListenersDeferredCallsRepaintsAndFlushesInOrder) {
  YWindowsModule module;
  FlushLoggingSystem system;
  module.SetWindowSystem(&system);
  // Two windows with something to flush: native and shown, a dispatcher, an invalidated area.
  std::unique_ptr<YControl> windows[2];
  for (int i = 0; i < 2; ++i) {
    windows[i] = std::make_unique<YControl>(&module.GetRootControl(), YString::FromUTF8(i == 0 ? "A" : "B"));
    YControl& w = *windows[i];
    w.SetSize({20, 10});
    w.SetPaintDispatcher(new YPaintDispatcher);
    w.SetFlag(YControlFlag::NativeWindow, true);
    w.SetFlag(YControlFlag::WindowShown, true);
    w.UpdateAppearanceTree();
    w.InvalidateVisibleRect();
    ASSERT_TRUE(w.IsDirtyPending());
  }
  windows_->RegisterWindow(windows[1].get());
  windows_->RegisterWindow(windows[0].get());
  windows_->RegisterWindow(windows[1].get());  // once only
  TickListener listener;
  windows_->Tick.AddCallback(&listener, &TickListener::OnTick);
  GetDeferredCallQueue().Add(&source_);
  LoggedControl first("first");
  LoggedControl second("second");
  auto gone = std::make_unique<LoggedControl>("gone");
  windows_->QueueRepaint(&first);
  windows_->QueueRepaint(gone.get());
  windows_->QueueRepaint(&second);
  windows_->QueueRepaint(&first);  // already queued
  gone.reset();                    // leaves the queue as it goes
  windows_->OnTimer();
  EXPECT_EQ(log_, (std::vector<std::string>{"listener", "deferred", "repaint first", "repaint second", "flush B",
                                             "flush A"}));
  windows[1].reset();  // a closed window is never flushed again
  EXPECT_EQ(windows_->GetRegisteredWindows(), (std::vector<YControl*>{windows[0].get()}));
}

TEST_F(YWindowsTest, AFailingTickIsReportedAndTheNextOneRuns) {
  std::vector<std::string> reports;
  static std::vector<std::string>* sReports = nullptr;
  sReports = &reports;
  const YSystemExceptionHook previous =
      SetSystemExceptionHook([](const YString& text) { sReports->push_back(text.ToUTF8()); });
  LoggedControl broken("broken");
  broken.throws = true;
  LoggedControl fine("fine");
  windows_->QueueRepaint(&broken);
  windows_->QueueRepaint(&fine);
  windows_->OnTimer();
  EXPECT_EQ(reports, (std::vector<std::string>{"SYSTEM EXCEPTION! YWindows::OnTimer"}));
  windows_->QueueRepaint(&fine);
  windows_->OnTimer();
  SetSystemExceptionHook(previous);
  EXPECT_EQ(log_, (std::vector<std::string>{"repaint fine"}));
  EXPECT_EQ(reports.size(), 1u);
}

// Notes the threads the tick event ran on.
class ThreadListener final : public YEventReceiver {
 public:
  ~ThreadListener() override { DisconnectAll(); }
  void OnTick(const YWindowsTickArgs&) {
    std::lock_guard<std::mutex> hold(lock);
    threads.push_back(std::this_thread::get_id());
  }
  std::vector<std::thread::id> Threads() {
    std::lock_guard<std::mutex> hold(lock);
    return threads;
  }
  std::mutex lock;
  std::vector<std::thread::id> threads;
};

// On the shared message thread, ticks every due timer of the timers' window, whoever owns it now.
class RelayTimer final : public YGUITimer {
 public:
  ~RelayTimer() override { Stop(); }

 protected:
  void OnTimerTick() override { YMessageQueue::TickDueTimers(GetTimerWindow()); }
};

// An editor opening on the host's thread takes the timer there while the shared message thread may
// already be inside a tick, waiting for the GUI lock the opening holds. That tick must leave the
// windows, now the host thread's, alone: the relay timer runs the moved timer's due tick on the
// shared thread as that late tick would. The next tick is the new owner's.
TEST_F(YWindowsTest, ATickTheSharedThreadRunsAfterTheTimerMovedAwayLeavesTheWindowsAlone) {
  YWindowsModule module;
  YControl window(&module.GetRootControl(), YString("editor"));
  windows_->RegisterWindow(&window);
  ThreadListener listener;
  windows_->Tick.AddCallback(&listener, &ThreadListener::OnTick);
  const YWindowHandle timers = YGUITimer::GetTimerWindow();
  const uint64_t id = windows_->GetTimer().GetTimerId();
  ASSERT_EQ(YMessageQueue::GetTimerQueue(timers, id), YSharedMessageThread::GetQueue());
  ASSERT_TRUE(YMessageQueue::MoveTimer(timers, id, YMessageQueue::SharedForCurrentThread()));
  EXPECT_EQ(YMessageQueue::GetTimerQueue(timers, id), YMessageQueue::SharedForCurrentThread());

  RelayTimer relay;
  relay.Start(1000);
  YSharedMessageThread::Sync();
  gui_test::gNow += 1000;  // the relay and the moved timer both due
  YSharedMessageThread::Sync();
  EXPECT_TRUE(listener.Threads().empty()) << "the late tick on the shared thread ran the window manager's tick";
  relay.Stop();

  gui_test::gNow += windows_->GetTimer().GetPeriod();
  EXPECT_EQ(YMessageQueue::TickDueTimers(timers), 1);
  EXPECT_EQ(listener.Threads(), (std::vector<std::thread::id>{std::this_thread::get_id()}));

  YMessageQueue::MoveTimer(timers, id, YSharedMessageThread::GetQueue());
  windows_->UnregisterWindow(&window);
}

}  // namespace

namespace {

// Special folders in a fresh temporary tree while it lives; the GUI options reset around it.
class TempFolders {
 public:
  TempFolders() {
    char pattern[] = "/tmp/corvane-gpu-XXXXXX";
    if (mkdtemp(pattern) == nullptr) std::abort();
    dir = pattern;
    table_.entries[YFile::kFolderCommonData] = YString::FromUTF8(dir + "/common");
    table_.entries[YFile::kFolderUserData] = YString::FromUTF8(dir + "/user");
    table_.entries[YFile::kFolderDocuments] = YString::FromUTF8(dir + "/Documents");
    YFile::OverrideSpecialFolders(&table_);
    ResetGUIOptions();
  }
  ~TempFolders() {
    ResetGUIOptions();
    YFile::OverrideSpecialFolders(nullptr);
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
  std::string dir;

 private:
  YFile::SpecialFolderTable table_;
};

TEST_F(YWindowsTest, GUIOptionsLiveInTheMainModulesUserFolder) {
  TempFolders folders;
  const std::string& dir = folders.dir;
  YModule module;
  module.SetModuleName(YString("Corvane"));
  windows_->SetMainModule(&module);
  EXPECT_EQ(windows_->GetGUIOptionsPath().ToUTF8(), dir + "/user/Corvane/GPU.xml");
  EXPECT_FALSE(windows_->LoadGUIOptions());  // no file yet: nothing changes
  EXPECT_EQ(GUIOptions::Enable.load(), 1);
  GUIOptions::FPS.store(20);
  windows_->SaveGUIOptions();
  ResetGUIOptions();
  EXPECT_TRUE(windows_->LoadGUIOptions());
  EXPECT_EQ(GUIOptions::FPS.load(), 20);
  EXPECT_EQ(GetGUITimerPeriod(), 50u);
  windows_->SetMainModule(nullptr);
  EXPECT_EQ(windows_->GetGUIOptionsPath().ToUTF8(), dir + "/user/GPU.xml");
}

TEST_F(YWindowsTest, TheTimerTicksAtTheRateOfTheOptionsFile) {
  TempFolders folders;
  YWindows::ReleaseReference();  // made again below, with the temporary folders in force
  ASSERT_EQ(YWindows::Get(), nullptr);
  windows_ = &YWindows::AddReference();
  EXPECT_TRUE(windows_->GetTimer().IsRunning());
  EXPECT_EQ(windows_->GetTimer().GetPeriod(), 25u);  // no file: the initial 40 per second
  YWindows::ReleaseReference();

  std::filesystem::create_directories(folders.dir + "/user");
  std::ofstream(folders.dir + "/user/GPU.xml") << "<GPU FPS=\"20\"/>";
  windows_ = &YWindows::AddReference();
  EXPECT_EQ(windows_->GetTimer().GetPeriod(), 50u);

  GUIOptions::FPS.store(10);
  windows_->SaveGUIOptions();
  EXPECT_TRUE(windows_->GetTimer().IsRunning());
  EXPECT_EQ(windows_->GetTimer().GetPeriod(), 100u);
}

// ---- styles ----

// A style's settings: the "Neon" style at one resize factor.
struct StyleSettings {
  explicit StyleSettings(double resize) {
    item.SetAttribute(YHashedName(YString("Style")), YVariant(YString("Neon")));
    item.SetAttribute(YHashedName(YString("Resize")), YVariant(resize));
  }
  operator const YXMLItem&() const { return item; }
  YXMLItem item{YString("StyleConfiguration")};
};

// The common data's "YStyles" with a "Neon" style, where styles without a module's folder look.
struct NeonStylesFolder {
  NeonStylesFolder() { gui_test::WriteStyleFiles(folders.StylesFolder(), {"Neon.ystyle"}); }
  test_support::YTempDataFolders folders;
  const gui_test::YFontEngineHold engine;  // the style's fonts are faces of it
};

TEST_F(YWindowsTest, ModulesWithEqualSettingsShareOneStyle) {
  const NeonStylesFolder styles;
  const StyleSettings one(1.0);
  const StyleSettings larger(1.5);
  YStyle* first = windows_->GetSharedStyle(nullptr, one);
  YStyle* again = windows_->GetSharedStyle(nullptr, one);
  YStyle* other = windows_->GetSharedStyle(nullptr, larger);
  EXPECT_EQ(first, again);
  EXPECT_NE(first, other);
  EXPECT_EQ(first->GetReferenceCount(), 2);
  EXPECT_DOUBLE_EQ(other->GetResizeFactor(), 1.5);
  EXPECT_EQ(windows_->GetStyles(), (std::vector<YStyle*>{first, other}));
  windows_->ReleaseStyle(first);
  windows_->ReleaseStyle(first);
  windows_->ReleaseStyle(other);
  EXPECT_TRUE(windows_->GetStyles().empty());
}

TEST_F(YWindowsTest, AWritableStyleIsACopyOnlyWhileOthersShareIt) {
  const NeonStylesFolder styles;
  YWindowsModule module;
  YStyle* shared = windows_->GetSharedStyle(&module, StyleSettings(1.25));
  windows_->RegisterStyle(shared);  // a second module uses it
  YStyle* copy = windows_->GetWritableStyle(shared);
  ASSERT_NE(copy, shared);
  EXPECT_EQ(shared->GetReferenceCount(), 1);
  EXPECT_EQ(copy->GetReferenceCount(), 1);
  EXPECT_EQ(copy->GetModule(), &module);
  StyleSettings same(1.25);
  EXPECT_TRUE(copy->MatchesSettings(same.item));
  EXPECT_DOUBLE_EQ(copy->GetResizeFactor(), 1.25);
  EXPECT_EQ(windows_->GetStyles(), (std::vector<YStyle*>{shared, copy}));
  EXPECT_EQ(windows_->GetWritableStyle(copy), copy);  // its only user changes it in place
  windows_->ReleaseStyle(copy);
  windows_->ReleaseStyle(shared);
}

// A style whose layouts note the pump's state.
class PumpWatchingStyle final : public YStyle {
 public:
  void AttachCaptionPanel(YControl& control) override {
    prepared.push_back(control.GetName().ToUTF8());
    pumpEnabled.push_back(YWindowSystem::PendingMessagesEnabled().load());
  }
  std::vector<std::string> prepared;
  std::vector<int32_t> pumpEnabled;
};

TEST_F(YWindowsTest, UpdateStyleLaysOutTheWindowsOfTheStyleAndRepaintsTheOthers) {
  YWindowsModule module;
  gui_test::YRecordingOperations operations;
  PumpWatchingStyle changed;
  YStyle unchanged;
  YControl a(&module.GetRootControl(), YString("a"), operations);
  YControl b(&module.GetRootControl(), YString("b"), operations);
  YControl c(&module.GetRootControl(), YString("c"), operations);
  operations.Name(a, "a");
  operations.Name(b, "b");
  operations.Name(c, "c");
  a.SetStyle(&changed);
  b.SetStyle(&unchanged);
  c.SetStyle(&changed);
  for (YControl* w : {&a, &b, &c}) windows_->RegisterWindow(w);
  changed.prepared.clear();
  operations.Take();
  const int32_t pump = YWindowSystem::PendingMessagesEnabled().load();
  windows_->UpdateStyle(&changed);
  EXPECT_EQ(changed.prepared, (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(changed.pumpEnabled, (std::vector<int32_t>{pump - 1, pump - 1}));
  const std::vector<std::string> logged = operations.Take();
  EXPECT_NE(std::find(logged.begin(), logged.end(), "Invalidate b"), logged.end());
  EXPECT_EQ(std::find(logged.begin(), logged.end(), "Invalidate a"), logged.end());
  EXPECT_EQ(YWindowSystem::PendingMessagesEnabled().load(), pump);
}

// Window device contexts reach the windows of the own window system: a blit lands in a window's
// back buffer, and the way there goes with the window manager.
TEST_F(YWindowsTest, WindowContextsDrawIntoTheWindowsOfTheOwnWindowSystem) {
  auto* system = dynamic_cast<YWindowSystemModel*>(&windows_->GetWindowSystem());
  ASSERT_NE(system, nullptr);
  {
    gui_test::YPaintedWindow window;
    window.SetSize({64, 48});
    system->CreateNativeWindow(window, YString("Drawn"), false, {0, 0}, {64, 48}, false);
    system->PaintWindow(window, {0, 0, 64, 48});
    YBitmap picture(YSize{32, 32});
    picture.Fill(0xFF0A0B0Cu);
    picture.CreateGDIBitmap();
    {
      YGDIDeviceContext context(system->GetNativeHandle(window));
      YGDIDeviceContext memory;
      memory.CreateCompatible(context);
      memory.Select(*picture.GetGDIBitmap());
      context.BitBlt(4, 4, 32, 32, memory, 0, 0, kGDISourceCopy);
      memory.RestoreSelection(*picture.GetGDIBitmap());
    }
    const YBitmap& buffer = YWindowSystemModel::FindWindowData(window)->backBuffer;
    EXPECT_EQ(buffer.Pixel(4, 4), 0xFF0A0B0Cu);
    EXPECT_EQ(buffer.Pixel(35, 35), 0xFF0A0B0Cu);
    EXPECT_NE(buffer.Pixel(36, 36), 0xFF0A0B0Cu);
    system->DestroyNativeWindow(window);
  }
  YWindows::ReleaseReference();
  EXPECT_EQ(GetGDIBackEnd(), nullptr);
  windows_ = &YWindows::AddReference();
}

TEST_F(YWindowsTest, TheDragAndTheForcedCursorAreOnePerProcess) {
  YWindowsModule first;
  YWindowsModule second;
  YControl source;
  first.SetDragSource(&source);
  first.SetDragData(YString("preset"));
  first.SetForcedCursorKind(9);
  EXPECT_EQ(second.GetDragSource(), &source);
  EXPECT_EQ(second.GetDragData().ToUTF8(), "preset");
  EXPECT_EQ(windows_->GetForcedCursorKind(), 9);
  windows_->ResetForcedCursor();
  EXPECT_EQ(second.GetForcedCursorKind(), -1);
  first.SetDragSource(nullptr);
}

}  // namespace
