#include <benchmark/benchmark.h>

#include "core/threads/YLock.h"

// Uncontended holds: the cost every guarded list operation pays.
static void BM_YLockLockUnlock(benchmark::State& state) {
  YLock lock;
  for (auto _ : state) {
    lock.Lock();
    lock.Unlock();
  }
}
BENCHMARK(BM_YLockLockUnlock);

static void BM_YLockScopedLock(benchmark::State& state) {
  YLock lock;
  for (auto _ : state) {
    YScopedLock hold(lock);
    benchmark::DoNotOptimize(&hold);
  }
}
BENCHMARK(BM_YLockScopedLock);

static void BM_YRecursiveLockExclusive(benchmark::State& state) {
  YRecursiveLock lock;
  for (auto _ : state) {
    lock.Lock(true, 1);
    lock.Unlock(1);
  }
}
BENCHMARK(BM_YRecursiveLockExclusive);

static void BM_YRecursiveLockShared(benchmark::State& state) {
  YRecursiveLock lock;
  for (auto _ : state) {
    lock.Lock(true, 0);
    lock.Unlock(0);
  }
}
BENCHMARK(BM_YRecursiveLockShared);

// Readers on several threads at once, each with its own entry.
static void BM_YRecursiveLockSharedThreads(benchmark::State& state) {
  static YRecursiveLock lock;
  for (auto _ : state) {
    lock.Lock(true, 0);
    lock.Unlock(0);
  }
}
BENCHMARK(BM_YRecursiveLockSharedThreads)->Threads(4);

// The host table's shared hold, as every host read and the block's tried hold take it.
static void BM_YReadMostlyLockShared(benchmark::State& state) {
  YReadMostlyLock lock;
  for (auto _ : state) {
    lock.Lock(true, 0);
    lock.Unlock(0);
  }
}
BENCHMARK(BM_YReadMostlyLockShared);

// The same hold asked again inside itself, as a look-up that looks up more does.
static void BM_YReadMostlyLockSharedNested(benchmark::State& state) {
  YReadMostlyLock lock;
  for (auto _ : state) {
    lock.Lock(true, 0);
    lock.Lock(true, 0);
    lock.Unlock(0);
    lock.Unlock(0);
  }
}
BENCHMARK(BM_YReadMostlyLockSharedNested);
