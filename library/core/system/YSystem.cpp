#include "core/system/YSystem.h"

#include "core/threads/YLock.h"

YSystem& GetSystem() noexcept {
  static YSystem system;
  return system;
}

void YSystem::Start() {
  started_.store(true, std::memory_order_release);
  SetGlobalLockActive(true);
}

void YSystem::Shutdown() {
  SetGlobalLockActive(false);
  started_.store(false, std::memory_order_release);
}
