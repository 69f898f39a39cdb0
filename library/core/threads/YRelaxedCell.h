// Relaxed atomic access to a plain value cell that one thread writes while others read it: a
// parameter's stored and current values, a setting's bound variable, a meter's last reading.
//
//   double gain = 1.0;                 // bound elsewhere as a plain double
//   StoreRelaxed(gain, 0.5);           // host thread
//   const double now = LoadRelaxed(gain);  // audio or editor thread
//
// The cells stay plain variables (settings bind to variables their owners declare), and every
// access that may meet another thread goes through std::atomic_ref, so no access races and a
// reader sees either the old or the new value, never a torn one. Relaxed: a cell orders nothing
// else; code that publishes more than one value says how it pairs them. The types used here
// (bool, int32_t, uint32_t, float, double) are lock-free on every target, so neither call ever
// waits or allocates.
#pragma once

#include <atomic>
#include <type_traits>

template <class T>
[[nodiscard]] inline T LoadRelaxed(const T& cell) noexcept {
  static_assert(std::atomic_ref<T>::is_always_lock_free);
  return std::atomic_ref<T>(const_cast<T&>(cell)).load(std::memory_order_relaxed);
}

template <class T>
inline void StoreRelaxed(T& cell, std::type_identity_t<T> value) noexcept {
  static_assert(std::atomic_ref<T>::is_always_lock_free);
  std::atomic_ref<T>(cell).store(value, std::memory_order_relaxed);
}
