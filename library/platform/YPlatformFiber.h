// YPlatformFiber: a second stack on the calling thread that a function runs on and that can switch
// back to the thread's own stack in the middle, to carry on later where it stopped (a coroutine).
// A pump a host calls runs its dispatching on one, so a modal loop inside a handler can hand the
// thread back to the host instead of waiting in its own loop.
//
//   YPlatformFiber fiber;
//   fiber.Start(&Work, &context);   // runs Work until it calls YPlatformFiber::Yield() or returns
//   while (fiber.IsSuspended()) fiber.Resume();
//
// One thread only: the thread that starts a fiber resumes it and is the thread it yields to. A
// fiber never switches to another fiber (Start and Resume are refused on a fiber). The entry must
// not let an exception out: one that escapes ends the process, as it would at a thread's top. The
// stack has a guard page below it, so an overflow stops at once instead of writing over memory.
// The sanitizers are told of every switch when the build uses them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

class YPlatformFiber {
 public:
  using Entry = void (*)(void* context);

  // A fiber with a stack of stackBytes (rounded up to whole pages); throws std::bad_alloc when the
  // stack cannot be reserved.
  explicit YPlatformFiber(size_t stackBytes = kDefaultStackBytes);
  // A fiber that is still suspended keeps the objects of its stack alive for ever: its memory is
  // freed, but none of their destructors runs. Owners finish it first.
  ~YPlatformFiber();
  YPlatformFiber(const YPlatformFiber&) = delete;
  YPlatformFiber& operator=(const YPlatformFiber&) = delete;

  static constexpr size_t kDefaultStackBytes = size_t{4} << 20;

  // Runs entry(context) on the fiber's stack from its start; returns when the entry yields or
  // returns. Refused (false) on a fiber, and while this fiber is suspended.
  bool Start(Entry entry, void* context);
  // Carries a suspended fiber on from its yield; returns when it yields again or its entry returns.
  // Refused (false) when the fiber is not suspended, and on a fiber.
  bool Resume();
  // On a fiber: back to the thread's stack, into the Start or Resume that ran it. False (nothing
  // done) off a fiber.
  static bool Yield();
  // The fiber the calling thread runs on now, null on the thread's own stack.
  static YPlatformFiber* Current() noexcept;

  bool IsSuspended() const noexcept { return state_ == State::Suspended; }
  bool IsRunning() const noexcept { return state_ == State::Running; }

 private:
  enum class State : uint8_t { Idle, Running, Suspended };
  struct Native;
  void SwitchIn();
  void SwitchOut(bool finished);
  static void Trampoline();

  std::unique_ptr<Native> native_;
  Entry entry_ = nullptr;
  void* context_ = nullptr;
  State state_ = State::Idle;
};
