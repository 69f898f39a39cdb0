// YAudioPluginInterface: the host-facing half of one plug-in instance and the base of the host
// adapters. It owns the top-level plug-in, which points back to it; what the core tells the host
// goes through its virtual operations, what the host tells the core arrives through its plain ones.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/threads/YEventReceiver.h"

class YAudioPlugin;

class YAudioPluginInterface : public YEventReceiver {
 public:
  YAudioPluginInterface() = default;
  ~YAudioPluginInterface() override = default;

  // Stores the value as the host latency; every adapter's override calls it before telling the host.
  virtual void ReportLatency(int32_t latency) { hostLatency_ = latency; }
  int32_t GetHostLatency() const noexcept { return hostLatency_; }

  // 0: nothing to do; 1: the timer reports the latency when it differs from the one it reported
  // last; 2 or more: it reports it even when unchanged. Written by the audio thread and the
  // set-up, read and cleared by the timer: a lost write only delays a report.
  void SetLatencyReportPending(uint8_t value) noexcept { latencyReportPending_.store(value, std::memory_order_relaxed); }
  uint8_t GetLatencyReportPending() const noexcept { return latencyReportPending_.load(std::memory_order_relaxed); }

 private:
  int32_t hostLatency_ = 0;
  std::atomic<uint8_t> latencyReportPending_{0};
};
