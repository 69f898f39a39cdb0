// Shared by the model tests.
#pragma once

#include <gtest/gtest.h>

#include "core/system/YSystem.h"
#include "core/threads/YDeferredCallQueue.h"
#include "core/threads/YLock.h"
#include "support/YAllocationCounter.h"

namespace model_test {

using test_support::CountAllocations;

// The system started (global lock live, as in the running product) and the deferred-call queue
// empty around each test.
class YSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GetSystem().Start();
    { YGlobalLockGuard createdOnFirstUse; }  // so that an allocation probe does not count it
    GetDeferredCallQueue().Flush();
  }
  void TearDown() override {
    GetDeferredCallQueue().Flush();
    GetSystem().Shutdown();
  }
};

}  // namespace model_test
