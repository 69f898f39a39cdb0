// Shared by the model benchmarks.
#pragma once

#include "core/system/YSystem.h"
#include "core/threads/YDeferredCallQueue.h"

namespace bench_model {

// Starts the system (global lock live, as in the running product) for one benchmark.
class SystemRunning {
 public:
  SystemRunning() { GetSystem().Start(); }
  ~SystemRunning() {
    GetDeferredCallQueue().Flush();
    GetSystem().Shutdown();
  }
};

}  // namespace bench_model
