#include "core/system/YSystem.h"

YSystem& GetSystem() noexcept {
  static YSystem system;
  return system;
}

void YSystem::Start() { started_.store(true, std::memory_order_release); }

void YSystem::Shutdown() { started_.store(false, std::memory_order_release); }
