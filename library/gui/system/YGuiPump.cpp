#include "gui/system/YGuiPump.h"

#include <atomic>
#include <exception>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "core/system/YModule.h"
#include "gui/system/YMessageQueue.h"
#include "gui/system/YWindowSystem.h"
#include "platform/YPlatformFiber.h"

namespace {

// The result of a modal loop ended as Esc ends it.
constexpr int32_t kPumpCancelled = 2;
// Turns FinishModalLoops gives the handlers to return; each one ends every loop it finds.
constexpr int32_t kMaxFinishTurns = 64;

struct PumpModalEntry {
  YWindowSystem* system;
  YControl* window;
};

// The calling thread's pump fiber and what a turn on it hands over.
struct PumpFiberState {
  std::unique_ptr<YPlatformFiber> fiber;
  YWindowSystem* system = nullptr;  // the turn's system and budget, read when the fiber starts
  uint32_t budgetMs = 0;
  int32_t dispatched = 0;           // this turn's messages, wherever on the fiber they ran
  std::exception_ptr error;
  std::vector<PumpModalEntry> modals;  // innermost last
  bool finishing = false;
};

// The fiber a turn of this thread runs on, from the turn's start until it is over (a modal loop
// waiting in it keeps it). No destructor at thread exit: that would tie the library to the thread's
// exit list. Between turns the fiber waits in the process's spare slot for the next turn of any
// thread, so a turn costs no new stack.
thread_local constinit PumpFiberState* tPumpFiber = nullptr;
std::atomic<PumpFiberState*> gSparePumpFiber{nullptr};

struct SparePumpFiberReaper {
  ~SparePumpFiberReaper() { delete gSparePumpFiber.exchange(nullptr); }
};
SparePumpFiberReaper gSparePumpFiberReaper;

// The thread's fiber for a new turn: the spare one, or a new one (null when no stack can be had).
PumpFiberState* TakePumpFiber() {
  if (tPumpFiber != nullptr) return tPumpFiber;
  PumpFiberState* state = gSparePumpFiber.exchange(nullptr);
  if (state == nullptr) {
    try {
      auto made = std::make_unique<PumpFiberState>();
      made->fiber = std::make_unique<YPlatformFiber>();
      state = made.release();
    } catch (const std::bad_alloc&) {
      return nullptr;
    }
  }
  tPumpFiber = state;
  return state;
}

// A turn that is over (no modal loop waits in it) gives the fiber back.
void ReleasePumpFiber() {
  PumpFiberState* state = tPumpFiber;
  if (state == nullptr || state->fiber->IsSuspended()) return;
  tPumpFiber = nullptr;
  state->modals.clear();
  PumpFiberState* empty = nullptr;
  if (!gSparePumpFiber.compare_exchange_strong(empty, state)) delete state;
}

void RunPumpRounds(YWindowSystem& system, uint32_t budgetMs, int32_t& total) {
  const uint32_t start = GetMillisecondTimer();
  // A round per millisecond of budget at most: on a stepped test clock the budget never runs out, and
  // a window that invalidates itself in every paint would keep the pump busy for ever.
  for (uint32_t round = 0; round < (budgetMs > 0 ? budgetMs : 1); ++round) {
    const int32_t dispatched = system.ProcessPendingMessages();
    total += dispatched;
    if (dispatched == 0) break;
    if (GetMillisecondTimer() - start >= budgetMs) break;
  }
}

// The fiber's first frame: no exception goes past it.
void PumpFiberEntry(void* context) {
  auto& pump = *static_cast<PumpFiberState*>(context);
  try {
    RunPumpRounds(*pump.system, pump.budgetMs, pump.dispatched);
  } catch (...) {
    pump.error = std::current_exception();
  }
}

// Starts or carries on the fiber; back on the host's stack, the turn's error is rethrown here.
int32_t RunPumpTurn(PumpFiberState& pump, bool start) {
  pump.dispatched = 0;
  pump.error = nullptr;
  if (start) {
    pump.fiber->Start(&PumpFiberEntry, &pump);
  } else {
    pump.fiber->Resume();
  }
  if (std::exception_ptr error = std::exchange(pump.error, nullptr)) std::rethrow_exception(error);
  return pump.dispatched;
}

void EndPumpModalLoops(PumpFiberState& pump) {
  // A copy, innermost first: an end may run code that starts or ends loops.
  const std::vector<PumpModalEntry> modals(pump.modals.rbegin(), pump.modals.rend());
  for (const PumpModalEntry& entry : modals) entry.system->EndModalLoop(*entry.window, kPumpCancelled);
}

}  // namespace

int32_t YGuiPump::PumpOnce(uint32_t budgetMs) {
  if (YMessageQueue::GetDispatchDepth() > 0 || YPlatformFiber::Current() != nullptr)
    return system_->ProcessPendingMessages();
  const bool waiting = HasWaitingModalLoop();
  if (!waiting) {
    // Nothing to dispatch: no switch of stacks (each costs the system's signal-mask calls).
    YMessage next;
    if (!YMessageQueue::ForCurrentThread().Peek(next, YPeekMode::Leave)) return 0;
  }
  PumpFiberState* pump = TakePumpFiber();
  if (pump == nullptr) {
    // No stack for a fiber: the turn runs here, and a modal loop in it waits as in a loop of ours.
    int32_t total = 0;
    RunPumpRounds(*system_, budgetMs, total);
    return total;
  }
  struct Release {
    ~Release() { ReleasePumpFiber(); }
  } release;
  if (waiting) return RunPumpTurn(*pump, false);
  pump->system = system_;
  pump->budgetMs = budgetMs;
  return RunPumpTurn(*pump, true);
}

bool YGuiPump::IsOnPumpFiber() noexcept {
  const PumpFiberState* pump = tPumpFiber;
  return pump != nullptr && pump->fiber != nullptr && YPlatformFiber::Current() == pump->fiber.get();
}

bool YGuiPump::HasWaitingModalLoop() noexcept {
  const PumpFiberState* pump = tPumpFiber;
  return pump != nullptr && pump->fiber != nullptr && pump->fiber->IsSuspended();
}

bool YGuiPump::FinishModalLoops() {
  PumpFiberState* pump = tPumpFiber;
  if (pump == nullptr) return true;
  if (IsOnPumpFiber()) {
    EndPumpModalLoops(*pump);
    return false;
  }
  std::exception_ptr firstError;
  if (pump->fiber != nullptr && pump->fiber->IsSuspended()) {
    pump->finishing = true;
    for (int32_t turn = 0; turn < kMaxFinishTurns && pump->fiber->IsSuspended(); ++turn) {
      EndPumpModalLoops(*pump);
      try {
        RunPumpTurn(*pump, false);
      } catch (...) {
        if (firstError == nullptr) firstError = std::current_exception();
      }
    }
    pump->finishing = false;
    if (pump->fiber->IsSuspended()) {
      // Its frames hold what the host is taking down: the fiber is left as it is, never carried
      // on (its memory is given up), and the next turn starts on a new one.
      tPumpFiber = nullptr;
      return false;
    }
  }
  ReleasePumpFiber();
  if (firstError != nullptr) std::rethrow_exception(firstError);
  return true;
}

YGuiPump::ModalLoopScope::ModalLoopScope(YWindowSystem& system, YControl& window) : window_(&window) {
  // Made only on the fiber, whose turn holds the state.
  PumpFiberState* pump = tPumpFiber;
  if (pump == nullptr) return;
  pump->modals.push_back({&system, &window});
  // A loop started while the host closes: it ends at once.
  if (pump->finishing) system.EndModalLoop(window, kPumpCancelled);
}

YGuiPump::ModalLoopScope::~ModalLoopScope() {
  PumpFiberState* pump = tPumpFiber;
  if (pump == nullptr) return;
  for (auto it = pump->modals.rbegin(); it != pump->modals.rend(); ++it) {
    if (it->window == window_) {
      pump->modals.erase(std::next(it).base());
      return;
    }
  }
}

bool YGuiPump::YieldToHost() {
  if (!IsOnPumpFiber()) return false;
  // The host's stack is outside every handler; the fiber's depth comes back with it.
  const int32_t depth = YMessageQueue::ExchangeDispatchDepth(0);
  YPlatformFiber::Yield();
  YMessageQueue::ExchangeDispatchDepth(depth);
  return true;
}

void YGuiPump::CountDispatched() noexcept {
  if (tPumpFiber != nullptr) ++tPumpFiber->dispatched;
}
