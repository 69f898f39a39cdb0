// The one load-time constructor of the library. While the library is loaded, before any entry point
// runs, it builds the process-wide statics that need code, in this order: the system object, the
// module registry and the deferred-call queue, the code-page codecs, the file-type filter lists,
// then the steps the libraries above core register (the scratch-buffer pool headers, the list of
// large scratch blocks; YStartupHooks.h). At exit it takes them down in the reverse order, emptying
// the module registry (deleting every module still registered) before the system object goes.
#pragma once

#include <cstdint>

// The names of the steps the load-time constructor ran, in order (for diagnostics and tests).
int32_t GetLoadTimeStepCount() noexcept;
const char* GetLoadTimeStep(int32_t index) noexcept;
bool LibraryStaticsConstructed() noexcept;

// Reports every teardown step at exit (null: none). Must not throw.
using YLoadTimeTraceHook = void (*)(const char* step);
void SetLoadTimeTraceHook(YLoadTimeTraceHook hook) noexcept;
