#include <benchmark/benchmark.h>

#include "core/threads/YLock.h"
#include "core/threads/YWaiterFirstLock.h"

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

// The block's hold of a lock it only tries: the plain lock against the waiter-first one, whose try
// reads the waiter count first (run them in one invocation and compare).
static void BM_YLockTryUnlock(benchmark::State& state) {
  YLock lock;
  for (auto _ : state) {
    benchmark::DoNotOptimize(lock.Lock(false));
    lock.Unlock();
  }
}
BENCHMARK(BM_YLockTryUnlock);

static void BM_YWaiterFirstLockTryUnlock(benchmark::State& state) {
  YWaiterFirstLock lock;
  for (auto _ : state) {
    benchmark::DoNotOptimize(lock.Lock(false));
    lock.Unlock();
  }
}
BENCHMARK(BM_YWaiterFirstLockTryUnlock);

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
