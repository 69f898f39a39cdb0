// Shared by the thread and task pool tests: a fixture that starts the system (the global lock is
// live), captures the system-exception reports and the thread log, and puts every platform test
// hook back afterwards. Its watchdog turns a test whose joins and waits hang (threads and tasks
// stuck in each other's locks) into a failure; every test here is done in a moment.
#pragma once

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "core/system/YException.h"
#include "core/system/YSystem.h"
#include "core/threads/YThread.h"
#include "platform/YPlatformThread.h"
#include "support/YProgressWatchdog.h"

namespace thread_test {

class Captured {
 public:
  static void Add(std::vector<std::string>& list, const YString& text) {
    std::lock_guard<std::mutex> hold(Mutex());
    list.push_back(text.ToUTF8());
  }
  static std::vector<std::string> Take(std::vector<std::string>& list) {
    std::lock_guard<std::mutex> hold(Mutex());
    std::vector<std::string> taken;
    taken.swap(list);
    return taken;
  }
  static std::vector<std::string>& Reports() {
    static std::vector<std::string> reports;
    return reports;
  }
  static std::vector<std::string>& Log() {
    static std::vector<std::string> log;
    return log;
  }

 private:
  static std::mutex& Mutex() {
    static std::mutex mutex;
    return mutex;
  }
};

class ThreadFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    GetSystem().Start();
    Captured::Take(Captured::Reports());
    Captured::Take(Captured::Log());
    previousReportHook_ = SetSystemExceptionHook([](const YString& text) { Captured::Add(Captured::Reports(), text); });
    previousLogHook_ = SetThreadLogHook([](const YString& text) { Captured::Add(Captured::Log(), text); });
  }
  void TearDown() override {
    YPlatformSetHardwareConcurrencyForTest(0);
    YPlatformFailThreadCreationForTest(false);
    YPlatformFailThreadPriorityForTest(YPlatformPriorityFailure::None);
    SetThreadLogHook(previousLogHook_);
    SetSystemExceptionHook(previousReportHook_);
    GetSystem().Shutdown();
  }

  static std::vector<std::string> Reports() { return Captured::Take(Captured::Reports()); }
  static std::vector<std::string> Log() { return Captured::Take(Captured::Log()); }

 private:
  YSystemExceptionHook previousReportHook_ = nullptr;
  YThreadLogHook previousLogHook_ = nullptr;
  YProgressWatchdog watchdog_{"waits for threads and tasks", {"test thread"}};
};

}  // namespace thread_test
