// Runs a test's work on a thread of its own, with a stack of a chosen size (a host's thread may give
// a plug-in far less than a process's main thread has) and a watchdog on the join: work that blocks
// makes the test fail instead of stopping the whole run.
//
//   const bool finished = core_test::RunWatched([&] { LoadPreset(fifo); }, 512 * 1024, [&] { Unblock(fifo); });
//   EXPECT_TRUE(finished);
#pragma once

#include <pthread.h>

#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>

#include <gtest/gtest.h>

namespace core_test {

// How long a watched call may take before it counts as hung: far beyond any call that does not wait.
inline constexpr std::chrono::seconds kWatchdogLimit{20};

// Runs work on a new thread with stackBytes of stack and waits for it up to limit. When it
// has not finished by then, unblock is called until it has (it must end what the work waits on, so
// that the thread can be joined; without one the join waits). True when the work finished within the limit.
// An exception thrown by the work is rethrown here, after the join.
inline bool RunWatched(const std::function<void()>& work, size_t stackBytes, const std::function<void()>& unblock,
                       std::chrono::seconds limit = kWatchdogLimit) {
  struct Shared {
    const std::function<void()>* work;
    std::mutex lock;
    std::condition_variable done;
    bool finished = false;
    std::exception_ptr failure;
  } shared;
  shared.work = &work;
  pthread_attr_t attributes;
  EXPECT_EQ(pthread_attr_init(&attributes), 0);
  EXPECT_EQ(pthread_attr_setstacksize(&attributes, stackBytes), 0);
  auto run = [](void* argument) -> void* {
    auto* state = static_cast<Shared*>(argument);
    try {
      (*state->work)();
    } catch (...) {
      state->failure = std::current_exception();
    }
    std::lock_guard<std::mutex> hold(state->lock);
    state->finished = true;
    state->done.notify_all();
    return nullptr;
  };
  pthread_t thread;
  const int created = pthread_create(&thread, &attributes, run, &shared);
  pthread_attr_destroy(&attributes);
  EXPECT_EQ(created, 0);
  if (created != 0) return false;
  std::unique_lock<std::mutex> hold(shared.lock);
  const bool inTime = shared.done.wait_for(hold, limit, [&] { return shared.finished; });
  // The work may wait again after one release (a second open): it is released until it ends.
  while (!shared.finished && unblock) {
    hold.unlock();
    unblock();
    hold.lock();
    shared.done.wait_for(hold, std::chrono::milliseconds(100), [&] { return shared.finished; });
  }
  hold.unlock();
  pthread_join(thread, nullptr);
  if (shared.failure) std::rethrow_exception(shared.failure);
  return inTime;
}

}  // namespace core_test
