#include "gui/system/YWindows.h"

#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "core/files/YFile.h"
#include "core/settings/YGlobalOptions.h"
#include "core/system/YModule.h"
#include "core/threads/YDeferredCallQueue.h"

namespace {

constexpr unsigned kFlushToZero = 1u << 15;
constexpr unsigned kDenormalsAreZero = 1u << 6;

class CountingSource final : public YEventSource {
 public:
  void ExecutePendingEvent() override { ++calls; }
  void Detach() override { GetDeferredCallQueue().Remove(this); }
  void RemoveReceiver(YEventReceiver*) override {}
  int calls = 0;
};

// Holds one reference on the window system for the test.
class YWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override { windows_ = &YWindows::AddReference(); }
  void TearDown() override {
    GetDeferredCallQueue().Remove(&source_);
    YWindows::ReleaseReference();
  }
  YWindows* windows_ = nullptr;
  CountingSource source_;
};

TEST_F(YWindowsTest, TimerTickRunsDeferredCallsWithFlushToZero) {
  GetDeferredCallQueue().Add(&source_);
  GetDeferredCallQueue().Add(&source_);
  // On a thread of its own, so the floating-point mode of the test thread stays as it was.
  unsigned csr = 0;
  std::thread([&] {
    _mm_setcsr(_mm_getcsr() & ~(kFlushToZero | kDenormalsAreZero));
    windows_->OnTimer();
    csr = _mm_getcsr();
  }).join();
  EXPECT_EQ(source_.calls, 2);
  EXPECT_EQ(csr & (kFlushToZero | kDenormalsAreZero), kFlushToZero | kDenormalsAreZero);
  windows_->OnTimer();  // nothing left
  EXPECT_EQ(source_.calls, 2);
}

YWindows* gTicking = nullptr;
int gCallsDuringBox = -1;
CountingSource* gSource = nullptr;

TEST_F(YWindowsTest, TimerTickIsIdleWhileAWarningBoxIsOpen) {
  GetDeferredCallQueue().Add(&source_);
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
  windows_->OnTimer();  // the box is closed again
  EXPECT_EQ(source_.calls, 1);
}

}  // namespace

namespace {

TEST_F(YWindowsTest, GUIOptionsLiveInTheMainModulesUserFolder) {
  char pattern[] = "/tmp/corvane-gpu-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string dir = pattern;
  YFile::SpecialFolderTable table;
  table.entries[YFile::kFolderCommonData] = YString::FromUTF8(dir + "/common");
  table.entries[YFile::kFolderUserData] = YString::FromUTF8(dir + "/user");
  table.entries[YFile::kFolderDocuments] = YString::FromUTF8(dir + "/Documents");
  YFile::OverrideSpecialFolders(&table);
  ResetGUIOptions();
  {
    YModule module;
    module.SetModuleName(YString("Corvane"));
    windows_->SetMainModule(&module);
    EXPECT_EQ(windows_->GetGUIOptionsPath().ToUTF8(), dir + "/user/Corvane/GPU.xml");
    EXPECT_FALSE(windows_->LoadGUIOptions());  // no file yet: nothing changes
    EXPECT_EQ(GUIOptions::Enable.load(), 2);
    GUIOptions::FPS.store(20);
    windows_->SaveGUIOptions();
    ResetGUIOptions();
    EXPECT_TRUE(windows_->LoadGUIOptions());
    EXPECT_EQ(GUIOptions::FPS.load(), 20);
    EXPECT_EQ(GetGUITimerPeriod(), 50u);
    windows_->SetMainModule(nullptr);
  }
  EXPECT_EQ(windows_->GetGUIOptionsPath().ToUTF8(), dir + "/user/GPU.xml");
  ResetGUIOptions();
  YFile::OverrideSpecialFolders(nullptr);
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
}

}  // namespace
