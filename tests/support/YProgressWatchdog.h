// YProgressWatchdog: the guard of a threaded test whose threads wait on each other. Each party (a
// thread of the test) advances its own count as it goes; when a party that has not said it is done
// stops moving for the limit, the threads are stuck in each other's waits and can neither finish
// nor be joined. The watchdog then reports the test, the party and its count as a failure and ends
// the process, so a run shows what hung within seconds instead of waiting for the test runner's
// timeout. A test that ends normally stops the watchdog when it goes.
//
//   YProgressWatchdog watchdog("look-ups against rebuilds", {"writer", "reader 1"});
//   std::thread reader([&] { while (...) { LookUp(); watchdog.Advance(1); } watchdog.Done(1); });
//   for (...) { Rebuild(); watchdog.Advance(0); }
//   watchdog.Done(0);
//   reader.join();
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class YProgressWatchdog {
 public:
  // Far beyond any pause of a thread that still runs, on a loaded machine and under the thread
  // sanitizer.
  static constexpr std::chrono::seconds kStallLimit{10};

  YProgressWatchdog(std::string what, std::initializer_list<const char*> parties,
                    std::chrono::milliseconds limit = kStallLimit)
      : what_(std::move(what)), limit_(limit) {
    for (const char* name : parties) parties_.push_back(std::make_unique<Party>(name));
    Begin();
  }
  // Alike parties, named "<party> 1" to "<party> <count>": the worker threads of a test.
  YProgressWatchdog(std::string what, size_t count, const char* party, std::chrono::milliseconds limit = kStallLimit)
      : what_(std::move(what)), limit_(limit) {
    for (size_t i = 1; i <= count; ++i)
      parties_.push_back(std::make_unique<Party>(std::string(party) + " " + std::to_string(i)));
    Begin();
  }
  ~YProgressWatchdog() {
    {
      std::lock_guard<std::mutex> hold(mutex_);
      stop_ = true;
    }
    stopped_.notify_all();
    thread_.join();
  }
  YProgressWatchdog(const YProgressWatchdog&) = delete;
  YProgressWatchdog& operator=(const YProgressWatchdog&) = delete;

  // A step of the party (its index in the list given at construction); any thread.
  void Advance(size_t party) noexcept { parties_[party]->count.fetch_add(1, std::memory_order_relaxed); }
  // The party has finished its share: it is no longer watched.
  void Done(size_t party) noexcept { parties_[party]->done.store(true, std::memory_order_release); }
  int64_t GetCount(size_t party) const noexcept { return parties_[party]->count.load(std::memory_order_relaxed); }

 private:
  struct Party {
    explicit Party(std::string n) : name(std::move(n)) {}
    std::string name;
    std::atomic<int64_t> count{0};
    std::atomic<bool> done{false};
  };

  void Begin() {
    if (const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info())
      test_ = std::string(test->test_suite_name()) + "." + test->name();
    thread_ = std::thread([this] { Watch(); });
  }

  void Watch() {
    using Clock = std::chrono::steady_clock;
    std::vector<int64_t> seen(parties_.size(), -1);
    std::vector<Clock::time_point> since(parties_.size(), Clock::now());
    const auto poll = std::min<std::chrono::milliseconds>(std::chrono::milliseconds(100), limit_);
    std::unique_lock<std::mutex> hold(mutex_);
    while (!stopped_.wait_for(hold, poll, [this] { return stop_; })) {
      const Clock::time_point now = Clock::now();
      for (size_t i = 0; i < parties_.size(); ++i) {
        const Party& party = *parties_[i];
        if (party.done.load(std::memory_order_acquire)) continue;
        const int64_t count = party.count.load(std::memory_order_relaxed);
        if (count != seen[i]) {
          seen[i] = count;
          since[i] = now;
        } else if (now - since[i] >= limit_) {
          Fail(party, count);
        }
      }
    }
  }

  [[noreturn]] void Fail(const Party& party, int64_t count) {
    const long long milliseconds = static_cast<long long>(limit_.count());
    ADD_FAILURE() << what_ << ": " << party.name << " made no progress for " << milliseconds << " ms after "
                  << count << " steps; the test's threads wait on each other";
    std::fprintf(stderr, "YProgressWatchdog: %s hung (%s: %s stalled at %lld steps for %lld ms)\n", test_.c_str(),
                 what_.c_str(), party.name.c_str(), static_cast<long long>(count), milliseconds);
    std::fflush(stdout);
    std::fflush(stderr);
    // The stuck threads cannot be joined, and destructors would wait on them.
    std::_Exit(3);
  }

  std::string what_;
  std::string test_ = "(no test)";
  std::chrono::milliseconds limit_;
  std::vector<std::unique_ptr<Party>> parties_;
  std::mutex mutex_;
  std::condition_variable stopped_;
  bool stop_ = false;
  std::thread thread_;
};
