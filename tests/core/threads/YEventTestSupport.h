// Shared by the event, queue and receiver tests: a fixture with the global lock live, a recording
// receiver, a capture of the system-exception reports and an allocation counter.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/system/YException.h"
#include "core/system/YSystem.h"
#include "core/threads/YDeferredCallQueue.h"
#include "support/YAllocationCounter.h"
#include "core/threads/YEvent.h"
#include "platform/YPlatformThread.h"

namespace event_test {

// The most used record size: reserved slot, then the payload.
struct Args {
  void* queue;
  int64_t value;
  int64_t tag;
};
static_assert(sizeof(Args) == 24);

inline Args MakeArgs(int64_t value) { return Args{nullptr, value, 0}; }

// For threaded tests: yields until another thread sets the flag (a watchdog guards the wait).
inline void WaitUntil(const std::atomic<bool>& flag) {
  while (!flag.load()) YPlatformYield();
}

// One delivered call: who, which value, and the reserved slot as the receiver saw it.
struct Call {
  std::string who;
  int64_t value;
  void* queue;
  bool operator==(const Call&) const = default;
};

// Calls made on this thread while body runs with operator new.
using test_support::CountAllocations;

// What a recorder does when called, besides recording.
enum class YReaction : uint8_t { Record, ThrowYException, ThrowForeign };

class Recorder : public YEventReceiver {
 public:
  Recorder(std::string name, std::vector<Call>& log, YReaction reaction = YReaction::Record)
      : name_(std::move(name)), log_(&log), reaction_(reaction) {}
  ~Recorder() override { DisconnectAll(); }

  void OnEvent(const Args& args) {
    log_->push_back(Call{name_, args.value, args.queue});
    if (reaction_ == YReaction::ThrowYException) throw YException(YString("refused"));
    if (reaction_ == YReaction::ThrowForeign) throw std::runtime_error("foreign");
    if (then) then(args);
  }

  std::function<void(const Args&)> then;  // runs after the call was recorded

 private:
  std::string name_;
  std::vector<Call>* log_;
  YReaction reaction_;
};

// Starts the system (the global lock is live) and captures the exception reports.
class EventFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    GetSystem().Start();
    { YGlobalLockGuard createdOnFirstUse; }  // so that the allocation probes do not count it
    {
      std::lock_guard<std::mutex> hold(ReportMutex());
      Reports().clear();
    }
    previousHook_ = SetSystemExceptionHook(&CaptureReport);
  }
  void TearDown() override {
    SetSystemExceptionHook(previousHook_);
    GetSystem().Shutdown();
  }

  static std::vector<std::string> TakeReports() {
    std::lock_guard<std::mutex> hold(ReportMutex());
    std::vector<std::string> taken;
    taken.swap(Reports());
    return taken;
  }

 private:
  static std::mutex& ReportMutex() {
    static std::mutex mutex;
    return mutex;
  }
  static std::vector<std::string>& Reports() {
    static std::vector<std::string> reports;
    return reports;
  }
  static void CaptureReport(const YString& text) {
    std::lock_guard<std::mutex> hold(ReportMutex());
    Reports().push_back(text.ToUTF8());
  }

  YSystemExceptionHook previousHook_ = nullptr;
};

}  // namespace event_test
