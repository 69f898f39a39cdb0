/*
 * Ties start-up and teardown to the constructor and destructor of one static object,
 * gLibraryStatics. The constructor calls the builders in dependency order and notes the step names
 * in a fixed array, which GetLoadTimeStep reads back. The destructor works backwards and hands
 * step names to the trace hook, when one is set, ahead of the teardown work.
 */
#include "core/system/YLibraryStatics.h"

#include <atomic>
#include <climits>

#include "core/codecs/YCodePage.h"
#include "core/codecs/YTextCodec.h"
#include "core/files/YFileTypeFilters.h"
#include "core/system/YException.h"
#include "core/system/YModule.h"
#include "core/system/YStartupHooks.h"
#include "core/system/YSystem.h"
#include "core/threads/YDeferredCallQueue.h"

// In YStartupHooks.cpp.
void RunLoadSteps(int fromOrder, int toOrder);
void RunLoadStepDestructors(int fromOrder, int toOrder) noexcept;
const char* GetLoadStepName(int index) noexcept;
int GetLoadStepCount() noexcept;

namespace {

constexpr int32_t kTraceCapacity = 48;
// Constant initialisation gives these their values before any constructor runs, so recording works
// whatever order static objects are built in.
constinit const char* gSteps[kTraceCapacity] = {};
constinit int32_t gStepCount = 0;
constinit std::atomic<bool> gConstructed{false};
constinit std::atomic<YLoadTimeTraceHook> gTraceHook{nullptr};

void Record(const char* step) noexcept {
  // Names past the 48th are dropped; the constructor records four of its own, which leaves room
  // for 44 registered steps.
  if (gStepCount < kTraceCapacity) gSteps[gStepCount++] = step;
}

void TraceExit(const char* step) noexcept {
  if (YLoadTimeTraceHook hook = gTraceHook.load(std::memory_order_acquire)) hook(step);
}

class YLibraryStatics {
 public:
  YLibraryStatics() {
    // Must come first: YModuleCount below takes the module lock out of the system object.
    GetSystem();
    Record("system");
    YModuleCount();  // builds the module map
    GetDeferredCallQueue();
    Record("module map and deferred calls");
    for (int32_t i = 0; i < kCodePageCount; ++i) {
      GetCodePage(i);
      GetCodePageCodec(i);
    }
    Record("code pages");
    InitializeFileTypeFilters();
    Record("file-type filters");
    for (int i = 0; i < GetLoadStepCount(); ++i) Record(GetLoadStepName(i));
    RunLoadSteps(INT_MIN, INT_MAX);
    gConstructed.store(true, std::memory_order_release);
  }

  ~YLibraryStatics() {
    // The names go out in reverse as one batch, before the single call that runs the destructors.
    for (int i = GetLoadStepCount() - 1; i >= 0; --i) TraceExit(GetLoadStepName(i));
    RunLoadStepDestructors(INT_MIN, INT_MAX);
    TraceExit("file-type filters");
    ReleaseFileTypeFilters();
    // The codecs and their records are built once and stay to the very end: other static
    // destructors may still decode text.
    TraceExit("code pages");
    TraceExit("module map and deferred calls");
    // The module map is a function-local static completed during the constructor above, so it is
    // destroyed after this object and can still be used here.
    YModuleReleaseAll();
    TraceExit("system");
    gConstructed.store(false, std::memory_order_release);
  }
};

YLibraryStatics gLibraryStatics;

}  // namespace

int32_t GetLoadTimeStepCount() noexcept { return gStepCount; }
const char* GetLoadTimeStep(int32_t index) noexcept {
  return index >= 0 && index < gStepCount ? gSteps[index] : nullptr;
}
bool LibraryStaticsConstructed() noexcept { return gConstructed.load(std::memory_order_acquire); }
void SetLoadTimeTraceHook(YLoadTimeTraceHook hook) noexcept { gTraceHook.store(hook, std::memory_order_release); }
