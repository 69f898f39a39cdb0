/*
 * Keeps fixed tables of callbacks for module start, module shutdown and library load, which higher
 * libraries fill while they load. Registration goes through one insert that keeps a table sorted,
 * so the run functions just walk it and call the entries whose order lies in the requested range.
 * The tables have no lock, so registration must not overlap a run on another thread.
 */
#include "core/system/YStartupHooks.h"

#include <atomic>

#include "core/system/YException.h"

namespace {

struct Hook {
  int order;
  // Only the pointer is kept, so the string must outlive the table, as a literal does.
  const char* name;
  YHookFunction function;
  YHookFunction destroy;
};

// Plain arrays with constant initialisation: registrations from other libraries' static
// initialisers may run before any dynamic initialiser of core.
struct HookTable {
  Hook hooks[32];
  int count;
};

constinit HookTable gStartHooks{};
constinit HookTable gShutdownHooks{};
constinit HookTable gLoadSteps{};
constinit std::atomic<YModuleFactory> gFactory{nullptr};

// The function pointer alone identifies a hook: registering it again under another order returns
// true and leaves the first entry as it was, even when the table is full.
bool Add(HookTable& table, int order, const char* name, YHookFunction function, YHookFunction destroy) noexcept {
  if (function == nullptr) return false;
  for (int i = 0; i < table.count; ++i) {
    if (table.hooks[i].function == function) return true;
  }
  if (table.count == 32) return false;
  // Kept sorted by order; equal orders keep registration order.
  int at = table.count;
  // With 700 and 800 stored, a new 700 moves 800 to index 2 and lands at index 1.
  while (at > 0 && table.hooks[at - 1].order > order) {
    table.hooks[at] = table.hooks[at - 1];
    --at;
  }
  table.hooks[at] = Hook{order, name, function, destroy};
  ++table.count;
  return true;
}

}  // namespace

bool RegisterModuleStartHook(int order, const char* name, YHookFunction function) noexcept {
  return Add(gStartHooks, order, name, function, nullptr);
}

bool RegisterModuleShutdownHook(int order, const char* name, YHookFunction function) noexcept {
  return Add(gShutdownHooks, order, name, function, nullptr);
}

bool RegisterLoadStep(int order, const char* name, YHookFunction construct, YHookFunction destroy) noexcept {
  return Add(gLoadSteps, order, name, construct, destroy);
}

void SetModuleFactory(YModuleFactory factory) noexcept { gFactory.store(factory, std::memory_order_release); }
YModuleFactory GetModuleFactory() noexcept { return gFactory.load(std::memory_order_acquire); }

// Both bounds are inclusive. An exception from a hook leaves the loop, so the later hooks do not
// run.
void RunModuleStartHooks(int fromOrder, int toOrder) {
  for (int i = 0; i < gStartHooks.count; ++i) {
    const Hook& hook = gStartHooks.hooks[i];
    if (hook.order >= fromOrder && hook.order <= toOrder) hook.function();
  }
}

void RunModuleShutdownHooks(int fromOrder, int toOrder) {
  for (int i = 0; i < gShutdownHooks.count; ++i) {
    const Hook& hook = gShutdownHooks.hooks[i];
    if (hook.order >= fromOrder && hook.order <= toOrder) hook.function();
  }
}

// Used by the load-time constructor (YLoadTime.cpp).
void RunLoadSteps(int fromOrder, int toOrder) {
  for (int i = 0; i < gLoadSteps.count; ++i) {
    const Hook& hook = gLoadSteps.hooks[i];
    if (hook.order >= fromOrder && hook.order <= toOrder) hook.function();
  }
}

// Walks backwards, so a step is destroyed before the steps that were constructed ahead of it.
void RunLoadStepDestructors(int fromOrder, int toOrder) noexcept {
  for (int i = gLoadSteps.count - 1; i >= 0; --i) {
    const Hook& hook = gLoadSteps.hooks[i];
    if (hook.destroy != nullptr && hook.order >= fromOrder && hook.order <= toOrder) {
      YGuarded("YLibraryStatics", [&] { hook.destroy(); });
    }
  }
}

int GetLoadStepCount() noexcept { return gLoadSteps.count; }
const char* GetLoadStepName(int index) noexcept {
  return index >= 0 && index < gLoadSteps.count ? gLoadSteps.hooks[index].name : nullptr;
}
