/*
 * Exercises the temporary buffer pool through its allocate, release, count and purge calls, then
 * through the two scope holders built on it. Requests up to 65536 bytes are rounded up to one of
 * five size classes with a free list each; larger ones keep their exact size and share one list,
 * addressed as class -1. The lists are shared by the whole process and outlive a test, so the
 * fixture purges them at both ends and the counts asserted below rely on that empty start. The
 * last test runs without the fixture and compares against a count it reads first.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <latch>
#include <map>
#include <random>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include "dsp/YDspTestSupport.h"
#include "dsp/memory/YTempBufferPool.h"
#include "support/YProgressWatchdog.h"

namespace {

using dsp_test::Aligned32;

// Every test starts from empty lists.
class YTempBufferPoolTest : public testing::Test {
 protected:
  // A purge reaches only free blocks, so a test has to release whatever it holds before TearDown,
  // or the block outlives it.
  void SetUp() override { FreeAllTempBuffers(); }
  void TearDown() override { FreeAllTempBuffers(); }
};

// The death test's child runs the test afresh rather than forking a process that has threads.
class YTempBufferPoolDeathTest : public YTempBufferPoolTest {
 protected:
  void SetUp() override {
    // GoogleTest restores its flags after each test, so the style set here does not carry over to
    // the others.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The override replaces the base SetUp, so the purge has to be called by hand; the count of 1
    // in the test depends on it.
    YTempBufferPoolTest::SetUp();
  }
};

TEST_F(YTempBufferPoolTest, RequestSizesMapToClasses) {
  struct Case {
    int32_t request;
    int32_t sizeClass;
    int32_t capacity;
  };
  // The rows sit on both sides of each class limit: 256 still fits class 0, while 257 moves to
  // class 1 and gets 1024 bytes. Zero and negative requests get the smallest block. From 65537 on
  // the capacity equals the request.
  const Case cases[] = {
      {-5, 0, 256},        {0, 0, 256},         {1, 0, 256},         {2, 0, 256},         {3, 0, 256},
      {256, 0, 256},       {257, 1, 1024},      {1024, 1, 1024},     {1025, 2, 4096},     {4096, 2, 4096},
      {4097, 3, 16384},    {16384, 3, 16384},   {16385, 4, 65536},   {65536, 4, 65536},   {65537, -1, 65537},
      {1000000, -1, 1000000},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TempBufferClassOf(c.request), c.sizeClass) << c.request;
    YTempBuffer* block = AllocateTempBuffer(c.request);
    ASSERT_NE(block, nullptr);
    ASSERT_NE(block->data, nullptr);
    EXPECT_EQ(block->sizeClass, c.sizeClass) << c.request;
    EXPECT_EQ(block->capacity, c.capacity) << c.request;
    EXPECT_TRUE(Aligned32(block->data)) << c.request;
    // Both links must be null on a recycled block too. Each block is released before the next
    // request, so the request for 0 gets the block that served -5, and 1000000 finds the free
    // 65537 block too small and grows it.
    EXPECT_EQ(block->previous, nullptr);
    EXPECT_EQ(block->next, nullptr);
    std::memset(block->data, 0xAB, static_cast<size_t>(block->capacity));  // the whole capacity is usable
    ReleaseTempBuffer(&block);
    EXPECT_NE(block, nullptr) << "the caller's pointer is left as it was";
  }
}

TEST_F(YTempBufferPoolTest, FreeListsAreLastInFirstOut) {
  // 300 and 1000 both round up to 1024 bytes, so the two blocks share the class 1 list and are
  // interchangeable for any request from 257 to 1024.
  YTempBuffer* a = AllocateTempBuffer(300);
  YTempBuffer* b = AllocateTempBuffer(1000);
  EXPECT_NE(a, b);
  ReleaseTempBuffer(&a);
  EXPECT_EQ(AllocateTempBuffer(500), a) << "release then allocate returns the same block";
  // The allocation inside the check above took the block out of the list again, so it has to be
  // given back before the counts are tested.
  ReleaseTempBuffer(&a);
  ReleaseTempBuffer(&b);
  EXPECT_EQ(GetFreeTempBufferCount(1), 2);
  // The block released last comes out first, whatever size within the class is asked for: b for
  // 1024, then a for 257.
  EXPECT_EQ(AllocateTempBuffer(1024), b);
  EXPECT_EQ(AllocateTempBuffer(257), a);
  EXPECT_EQ(GetFreeTempBufferCount(1), 0);
  ReleaseTempBuffer(&a);
  ReleaseTempBuffer(&b);

  YTempBuffer* none = nullptr;
  // A pointer to null and a null argument are both accepted and add nothing, which the unchanged
  // counts of 2 and 0 confirm.
  ReleaseTempBuffer(&none);
  ReleaseTempBuffer(nullptr);
  EXPECT_EQ(GetFreeTempBufferCount(1), 2);
  EXPECT_EQ(GetFreeTempBufferCount(0), 0);
  // Valid list numbers run from -1 to 4; 5 is the first one past the end.
  EXPECT_ANY_THROW(GetFreeTempBufferCount(5));
}

TEST_F(YTempBufferPoolTest, LargeListFirstFitElseGrowTheLargest) {
  YTempBuffer* big = AllocateTempBuffer(100000);
  YTempBuffer* small = AllocateTempBuffer(70000);
  ASSERT_EQ(big->capacity, 100000);
  ASSERT_EQ(small->capacity, 70000);
  // This order leaves the 70000 block in front, so the request for 80000 has to search past a head
  // that is too small instead of growing it.
  ReleaseTempBuffer(&big);
  ReleaseTempBuffer(&small);  // released last: the head of the list

  // 80000: the 70000 block does not fit, the 100000 block comes back unchanged.
  YTempBuffer* got = AllocateTempBuffer(80000);
  EXPECT_EQ(got, big);
  EXPECT_EQ(got->capacity, 100000);
  ReleaseTempBuffer(&got);

  // 200000 with both free: none fits, so the largest grows to exactly 200000, keeping its contents.
  std::memset(big->data, 0x5A, 100000);
  got = AllocateTempBuffer(200000);
  EXPECT_EQ(got, big);
  EXPECT_EQ(got->capacity, 200000);
  // Growth has to preserve the alignment as well as the bytes, so both are checked; 0 and 99999
  // are the two ends of the old capacity.
  EXPECT_TRUE(Aligned32(got->data));
  EXPECT_EQ(got->data[0], 0x5A);
  EXPECT_EQ(got->data[99999], 0x5A);
  std::memset(got->data, 1, 200000);
  // Only the grown block left the list. The next request, the smallest that counts as large, then
  // fits the 70000 block without growing it.
  EXPECT_EQ(GetFreeTempBufferCount(-1), 1);
  EXPECT_EQ(AllocateTempBuffer(65537), small) << "the 70000-byte block stayed in the list";
  ReleaseTempBuffer(&got);
  ReleaseTempBuffer(&small);
}

TEST_F(YTempBufferPoolTest, PurgeFreesOnlyFreeBlocks) {
  // 5000 bytes falls in class 3, so a held and a free block of the same class exist when the purge
  // runs.
  YTempBuffer* held = AllocateTempBuffer(5000);
  YTempBuffer* freeBlock = AllocateTempBuffer(5000);
  YTempBuffer* large = AllocateTempBuffer(90000);
  ReleaseTempBuffer(&freeBlock);
  ReleaseTempBuffer(&large);
  EXPECT_EQ(GetFreeTempBufferCount(3), 1);
  EXPECT_EQ(GetFreeTempBufferCount(-1), 1);

  FreeAllTempBuffers();
  // Starting at -1 takes in the list of large blocks along with the five classes.
  for (int32_t c = -1; c < kTempBufferClassCount; ++c) EXPECT_EQ(GetFreeTempBufferCount(c), 0) << c;

  // The held block is untouched and joins its list when released.
  std::memset(held->data, 7, static_cast<size_t>(held->capacity));
  ReleaseTempBuffer(&held);
  EXPECT_EQ(GetFreeTempBufferCount(3), 1);
  EXPECT_EQ(AllocateTempBuffer(4097), held);
  ReleaseTempBuffer(&held);
}

TEST_F(YTempBufferPoolTest, ScopedHolderReleasesOnException) {
  YTempBuffer* seen = nullptr;
  try {
    YScopedTempBuffer scratch(2000);
    seen = scratch.Get();
    // A request for 2000 gets the 4096-byte class, which is 1024 floats; index 1023 is the last
    // one that fits.
    EXPECT_EQ(scratch.GetCapacity(), 4096);
    scratch.As<float>()[1023] = 1.0f;
    throw std::runtime_error("leave the scope");
  } catch (const std::runtime_error&) {
  }
  // The count is 1 only if the holder's destructor ran while the exception unwound the scope.
  EXPECT_EQ(GetFreeTempBufferCount(2), 1);
  YTempBuffer* again = AllocateTempBuffer(4096);
  EXPECT_EQ(again, seen);
  ReleaseTempBuffer(&again);
}

TEST_F(YTempBufferPoolTest, ThreadsNeitherLoseNorShareBlocks) {
  constexpr int kThreads = 8;
  constexpr int kIterations = 3000;
  // The sizes reach all five classes and the large list, so every free list is contended. The two
  // large sizes also make the large list grow blocks under load.
  const int32_t sizes[] = {16, 256, 700, 3000, 9000, 40000, 65536, 70000, 120000};
  // Each thread writes only its own map and its own failure flag, and both vectors have their full
  // length before the threads start, so no lock is needed.
  std::vector<std::map<YTempBuffer*, int32_t>> seen(kThreads);  // block -> class, per thread
  std::vector<int> failures(kThreads, 0);
  YProgressWatchdog watchdog("blocks taken and given back", kThreads, "thread");
  std::latch start(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      // A fixed seed per thread repeats the same requests on every run; only the interleaving
      // differs.
      std::mt19937 rng(static_cast<uint32_t>(t) * 7919u + 1u);
      start.arrive_and_wait();
      for (int it = 0; it < kIterations; ++it) {
        watchdog.Advance(static_cast<size_t>(t));
        YTempBuffer* held[3];
        const int count = 1 + static_cast<int>(rng() % 3);
        for (int k = 0; k < count; ++k) {
          held[k] = AllocateTempBuffer(sizes[rng() % std::size(sizes)]);
          // The pointer identifies a block for good: a large block that grows keeps its address
          // and is still counted once.
          seen[t][held[k]] = held[k]->sizeClass;
          if (!Aligned32(held[k]->data)) failures[t] = 1;
          // Stamp the block as ours; a block handed to two threads at once loses the stamp.
          const uint32_t stamp = static_cast<uint32_t>(t) << 24 | static_cast<uint32_t>(it) << 2 | static_cast<uint32_t>(k);
          std::memcpy(held[k]->data, &stamp, 4);
          // The smallest capacity is 256, so the stamp at the end never overlaps the one at the
          // start. It also catches blocks whose memory overlaps only in part.
          std::memcpy(held[k]->data + held[k]->capacity - 4, &stamp, 4);
        }
        // Yielding while the blocks are held gives other threads time to be handed the same ones
        // if the pool lets that happen.
        std::this_thread::yield();
        for (int k = count - 1; k >= 0; --k) {
          // The fields do not overlap: k is at most 2 and fits in two bits, and the iteration
          // shifted by 2 stays below 2^24. Thread 3, iteration 5, block 2 gives 0x03000016.
          const uint32_t stamp = static_cast<uint32_t>(t) << 24 | static_cast<uint32_t>(it) << 2 | static_cast<uint32_t>(k);
          uint32_t head = 0;
          uint32_t tail = 0;
          std::memcpy(&head, held[k]->data, 4);
          std::memcpy(&tail, held[k]->data + held[k]->capacity - 4, 4);
          // The stamps have to be read before the release, because afterwards another thread may
          // take the block and stamp it.
          if (head != stamp || tail != stamp) failures[t] = 1;
          ReleaseTempBuffer(&held[k]);
        }
      }
      watchdog.Done(static_cast<size_t>(t));
    });
  }
  // Joining makes the threads' writes to the maps and flags visible here, so nothing below may be
  // read earlier.
  for (std::thread& th : threads) th.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(failures[t], 0) << t;

  // Every block ever handed out is back in exactly one list: the free counts equal the number of
  // distinct blocks of each class.
  std::map<int32_t, std::set<YTempBuffer*>> distinct;
  for (const auto& m : seen) {
    // A block that passed through several threads is in several maps; the set counts it once.
    for (const auto& [block, sizeClass] : m) distinct[sizeClass].insert(block);
  }
  for (int32_t c = -1; c < kTempBufferClassCount; ++c) {
    // Too small a count means a block was lost, too large a count that one was linked twice. A
    // class nobody used gets an empty set from the map and must count 0.
    EXPECT_EQ(GetFreeTempBufferCount(c), static_cast<int32_t>(distinct[c].size())) << "class " << c;
  }
}

TEST_F(YTempBufferPoolTest, SecondReleaseOfAFreeBlockIsRefused) {
  // One size per list kind: a class list, and the large list where a lone block is head and tail.
  for (int32_t size : {300, 70000}) {
    const int32_t sizeClass = TempBufferClassOf(size);
    YTempBuffer* block = AllocateTempBuffer(size);
    // Both blocks are taken before either is released, so they are two different blocks.
    YTempBuffer* other = AllocateTempBuffer(size);
    EXPECT_TRUE(TryReleaseTempBuffer(block)) << size;
    EXPECT_FALSE(TryReleaseTempBuffer(block)) << size << ": alone in its list";
    EXPECT_TRUE(TryReleaseTempBuffer(other)) << size;
    EXPECT_FALSE(TryReleaseTempBuffer(block)) << size << ": behind another free block";
    EXPECT_FALSE(TryReleaseTempBuffer(other)) << size << ": at the head";
    // Five releases were tried and two accepted, so the list holds exactly two blocks.
    EXPECT_EQ(GetFreeTempBufferCount(sizeClass), 2) << size;

    // Each free block is handed out once, then the list is empty.
    YTempBuffer* first = AllocateTempBuffer(size);
    YTempBuffer* second = AllocateTempBuffer(size);
    YTempBuffer* third = AllocateTempBuffer(size);
    EXPECT_NE(first, second) << size;
    EXPECT_NE(third, first) << size;
    EXPECT_NE(third, second) << size;
    EXPECT_EQ(GetFreeTempBufferCount(sizeClass), 0) << size;
    // Handing a block out clears its free state: blocks refused a moment ago are accepted again.
    for (YTempBuffer* b : {first, second, third}) EXPECT_TRUE(TryReleaseTempBuffer(b)) << size;
  }
  EXPECT_FALSE(TryReleaseTempBuffer(nullptr));
}

TEST_F(YTempBufferPoolDeathTest, SecondReleaseAssertsInCheckedBuildsAndIsIgnoredOtherwise) {
  YTempBuffer* block = AllocateTempBuffer(300);
  YTempBuffer* stale = block;
  ReleaseTempBuffer(&block);
  // With assertions the second release stops the (child) process; without, it does nothing.
  EXPECT_DEBUG_DEATH(ReleaseTempBuffer(&stale), "released twice");
  // The count is 1 in both builds: with assertions only the child process ran the second release,
  // without them it ran here and was ignored.
  EXPECT_EQ(GetFreeTempBufferCount(1), 1);
  YTempBuffer* first = AllocateTempBuffer(300);
  YTempBuffer* second = AllocateTempBuffer(300);
  EXPECT_EQ(first, block);
  // A block linked twice would have been handed out for both requests.
  EXPECT_NE(second, first);
  ReleaseTempBuffer(&first);
  ReleaseTempBuffer(&second);
}

TEST(YBlockScratchTest, TheStackShareHoldsUpToItsSizeAndThePoolTheRest) {
  struct Case {
    int32_t count;
    bool pooled;
  };
  // Counts are in floats. 1024 is the last that fits the stack share, 1025 the first to need the
  // pool, and zero or negative counts stay on the stack.
  const Case cases[] = {{0, false}, {-5, false}, {1024, false}, {1025, true}, {8192, true}};
  for (const Case& c : cases) {
    YBlockScratch<1024> scratch(c.count);
    EXPECT_EQ(scratch.IsPooled(), c.pooled) << c.count;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(scratch.Get()) % 32, 0u) << c.count;
    // The whole block is the caller's.
    for (int32_t k = 0; k < c.count; ++k) scratch.Get()[k] = static_cast<float>(k);
    if (c.count > 0) {
      EXPECT_EQ(scratch.Get()[c.count - 1], static_cast<float>(c.count - 1));
    }
  }
  // The loop gave its pool block back, so one is free here.
  const int32_t sizeClass = TempBufferClassOf(8192 * 4);
  // 8192 floats are 32768 bytes, which is class 4. The list may hold blocks from elsewhere, so the
  // checks use the difference from this count.
  const int32_t before = GetFreeTempBufferCount(sizeClass);
  ASSERT_GE(before, 1);
  {
    YBlockScratch<1024> scratch(8192);
    EXPECT_EQ(GetFreeTempBufferCount(sizeClass), before - 1) << "taken from the pool";
  }
  EXPECT_EQ(GetFreeTempBufferCount(sizeClass), before) << "given back at the end of its scope";
}

}  // namespace
