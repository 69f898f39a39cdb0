// YSystem: the one process-wide object of shared services. It exists from the first use to process
// exit; its services run between Start and Shutdown.
#pragma once

#include <atomic>

class YSystem {
 public:
  YSystem() noexcept = default;
  YSystem(const YSystem&) = delete;
  YSystem& operator=(const YSystem&) = delete;

  // Starts the services; switching the global lock on is the last step.
  void Start();
  // Shuts the services down; switching the global lock off is the first step.
  void Shutdown();
  bool IsStarted() const noexcept { return started_.load(std::memory_order_acquire); }

 private:
  std::atomic<bool> started_{false};
};

YSystem& GetSystem() noexcept;
