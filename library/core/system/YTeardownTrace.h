// YTeardownTrace: a hook that the destructors of the editor's panel controls and of the members they
// own report to, each with its class or member name, so that a test can check what a teardown
// released, in which order and how often. No hook is set outside tests: a report is then one
// relaxed load.
//
//   std::vector<std::string> log;                          // a test's record
//   const auto previous = SetTeardownTraceHook(&Record);   // Record(const char*) appends to it
//   delete button;                                         // "YSkinnedSwitch", "YSkinnedKnob", ...
//   SetTeardownTraceHook(previous);
//
// The hook runs on the destroying thread, inside the destructor: it must not throw and must not
// touch the object being destroyed.
#pragma once

#include <atomic>

using YTeardownTraceHook = void (*)(const char* step);

namespace yteardown_detail {
inline constinit std::atomic<YTeardownTraceHook> hook{nullptr};
}  // namespace yteardown_detail

// Installs hook (null: none) and returns the previous one.
inline YTeardownTraceHook SetTeardownTraceHook(YTeardownTraceHook hook) noexcept {
  return yteardown_detail::hook.exchange(hook, std::memory_order_acq_rel);
}

// Reports step to the hook, if one is set.
inline void TraceTeardown(const char* step) noexcept {
  if (YTeardownTraceHook hook = yteardown_detail::hook.load(std::memory_order_relaxed)) hook(step);
}
