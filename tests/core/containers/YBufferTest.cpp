/*
 * Checks a byte buffer that either owns its bytes or borrows foreign ones, a pool that carves
 * fixed-size records out of chunks, and a heap of 32-byte aligned blocks. The buffer tests follow
 * ownership through attaching, resizing, copying and moving, mostly by comparing data pointers and
 * the foreign bytes. YBufferPool and YXMLAttributePool are used through static calls and so shared
 * by the tests that call them; those tests give back what they take, while the chunk geometry test
 * builds pools of its own.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "core/YCoreTestSupport.h"
#include "core/containers/YBuffer.h"
#include "core/containers/YAlignedArrayRecord.h"
#include "core/containers/YRecordPool.h"
#include "core/settings/YXMLAttribute.h"
#include "core/system/YException.h"
#include "platform/YAlignedHeap.h"
#include "support/YProgressWatchdog.h"

namespace {

using core_test::MessageOf;

// The buffer gets its own block from Resize before the bytes are copied in, so the source must
// hold at least n bytes. With "xyz" and 3 the terminator is left out.
YBuffer OwnedBuffer(const char* bytes, int64_t n) {
  YBuffer b;
  b.Resize(n);
  std::memcpy(b.Data(), bytes, static_cast<size_t>(n));
  return b;
}

}  // namespace

TEST(YBufferTest, GetStringLengthStaysInsideTheBuffer) {
  const char bytes[] = {'a', 'b', 0, 'c'};
  YBuffer b;
  b.AttachExternal(const_cast<char*>(bytes), 4);
  struct Case {
    int64_t offset;
    int64_t length;  // -1: throws "Not a terminated...", -2: throws "Invalid..."
  };
  // Offset 0 counts 'a' and 'b' up to the zero, giving 2, and offset 2 stands on the zero itself,
  // giving 0. Offset 3 is valid but only 'c' remains before the end, so no terminator is found.
  // Offset 4 equals the size and is already invalid. The two INT64 extremes would expose offset
  // arithmetic that wraps around.
  const Case cases[] = {{0, 2}, {1, 1}, {2, 0}, {3, -1}, {4, -2}, {-1, -2}, {INT64_MIN, -2}, {INT64_MAX, -2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offset);
    if (c.length >= 0) {
      EXPECT_EQ(b.GetStringLength(c.offset), c.length);
      continue;
    }
    try {
      b.GetStringLength(c.offset);
      // Reached only when the call returned normally; without it a missing exception would pass
      // unnoticed.
      ADD_FAILURE() << "no exception";
    } catch (const YException& e) {
      EXPECT_EQ(MessageOf(e), c.length == -1 ? "Not a terminated string for GetStringLength."
                                             : "Invalid buffer GetStringLength call.");
      EXPECT_EQ(e.GetCode(), 0);
    }
  }
  // In an empty buffer even offset 0 is at the end, so it throws instead of returning length 0.
  EXPECT_THROW(YBuffer().GetStringLength(0), YException);
}

TEST(YBufferTest, OwningAndBorrowing) {
  char foreign[8] = "abcdefg";
  {
    YBuffer b = OwnedBuffer("xyz", 3);
    EXPECT_FALSE(b.IsBorrowed());
    b.AttachExternal(foreign, 8);  // frees the owned block first (the leak checker would see it)
    EXPECT_TRUE(b.IsBorrowed());
    EXPECT_EQ(b.Data(), reinterpret_cast<uint8_t*>(foreign));
    b.AttachExternal(foreign + 1, 4);  // only forgets the old pointer
    EXPECT_EQ(b.Size(), 4);
  }  // a borrowing buffer leaves the memory alone
  EXPECT_STREQ(foreign, "abcdefg");

  YBuffer c;
  c.AttachExternal(foreign, 8);
  // The borrowed memory is a stack array, so Clear may only drop the pointer, never free it. The
  // borrowed mark must go too, or later calls would treat the empty buffer as foreign memory.
  c.Clear();
  EXPECT_EQ(c.Data(), nullptr);
  EXPECT_EQ(c.Size(), 0);
  EXPECT_FALSE(c.IsBorrowed());
}

TEST(YBufferTest, ResizeNeverReallocatesBorrowedMemory) {
  char foreign[8] = "abcdefg";
  YBuffer b;
  b.AttachExternal(foreign, 7);
  b.Resize(12);  // grows into an owned copy
  EXPECT_FALSE(b.IsBorrowed());
  EXPECT_NE(b.Data(), reinterpret_cast<uint8_t*>(foreign));
  EXPECT_EQ(std::memcmp(b.Data(), "abcdefg", 7), 0);
  // Writing through the buffer and finding the foreign array unchanged proves that the two no
  // longer share memory.
  b.Data()[0] = 'Z';
  EXPECT_STREQ(foreign, "abcdefg");

  b.AttachExternal(foreign, 7);
  b.Resize(3);  // shrinks into an owned copy too
  EXPECT_FALSE(b.IsBorrowed());
  EXPECT_EQ(std::memcmp(b.Data(), "abc", 3), 0);
  b.Resize(5000);  // owned: reallocated, content kept
  // Only the first 3 bytes are compared, because the growth from 3 to 5000 promises nothing here
  // about the new tail.
  EXPECT_EQ(std::memcmp(b.Data(), "abc", 3), 0);
  EXPECT_EQ(b.Size(), 5000);
  b.Resize(0);
  EXPECT_EQ(b.Data(), nullptr);
  EXPECT_THROW(b.Resize(-1), YException);
}

TEST(YBufferTest, CopiesAreDeepAndOwned) {
  char foreign[4] = "abc";
  YBuffer borrowed;
  borrowed.AttachExternal(foreign, 4);
  YBuffer copy = YBuffer::Copy(borrowed);
  EXPECT_FALSE(copy.IsBorrowed());
  EXPECT_NE(copy.Data(), borrowed.Data());
  EXPECT_EQ(copy.Size(), 4);
  EXPECT_STREQ(reinterpret_cast<char*>(copy.Data()), "abc");
  YBuffer moved(std::move(copy));
  // A move hands over the block and leaves the source null, so the assignment below starts from an
  // empty buffer and must make a second block.
  EXPECT_EQ(copy.Data(), nullptr);
  EXPECT_EQ(moved.Size(), 4);
  copy = moved;
  EXPECT_NE(copy.Data(), moved.Data());
  EXPECT_EQ(YBuffer::Copy(YBuffer()).Data(), nullptr);
}

TEST(YRecordPoolTest, ReleasedRecordsComeBackLastInFirstOut) {
  YBuffer* a = YBufferPool::Allocate();
  YBuffer* b = YBufferPool::Allocate();
  ASSERT_NE(a, b);
  // The release order is a then b, so b has to come back first. This holds only while no other
  // thread uses the shared pool between these calls.
  YBufferPool::Release(a);
  YBufferPool::Release(b);
  EXPECT_EQ(YBufferPool::Allocate(), b);
  EXPECT_EQ(YBufferPool::Allocate(), a);
  YBufferPool::Release(a);
  YBufferPool::Release(b);

  YBuffer* fresh = YBufferPool::New();
  EXPECT_EQ(fresh->Data(), nullptr);
  fresh->Resize(100);
  YBufferPool::Delete(fresh);  // data freed with the record (the leak checker would see it)

  void* x = YXMLAttributePool::Allocate();
  YXMLAttributePool::Release(x);
  EXPECT_EQ(YXMLAttributePool::Allocate(), x);
  YXMLAttributePool::Release(x);
}

TEST(YRecordPoolTest, NoRecordCrossesTheEndOfItsChunk) {
  struct Geometry {
    size_t record;
    size_t chunk;
  };
  for (const Geometry g : {Geometry{YBufferPool::kRecordSize, YBufferPool::kChunkSize},
                           Geometry{YXMLAttributePool::kRecordSize, YXMLAttributePool::kChunkSize}}) {
    SCOPED_TRACE(g.record);
    YRecordPool pool(g.record, g.chunk);
    // Two full chunks and one more record are taken, so the loop crosses two chunk boundaries. The
    // expected chunk count is i / perChunk + 1: it is 1 up to i = perChunk - 1 and becomes 2 at i
    // = perChunk.
    const size_t perChunk = (g.chunk - sizeof(void*)) / g.record;  // after the chunk's link word
    std::set<const char*> seen;
    for (size_t i = 0; i < perChunk * 2 + 1; ++i) {
      const char* r = static_cast<const char*>(pool.Allocate());
      const char* chunk = static_cast<const char*>(pool.ChunkOf(r));
      ASSERT_NE(chunk, nullptr);
      ASSERT_GE(r, chunk + sizeof(void*));
      ASSERT_LE(r + g.record, chunk + g.chunk);
      ASSERT_EQ(reinterpret_cast<uintptr_t>(r) % 8, 0u);
      ASSERT_TRUE(seen.insert(r).second);
      // A new chunk opens exactly when the previous one is used up.
      ASSERT_EQ(pool.ChunkCount(), static_cast<int32_t>(i / perChunk + 1)) << i;
    }
  }
}

// Eight threads take and return records of one shared pool. The held set catches a record given to
// two threads at once, and the byte pattern catches records that overlap in memory.
TEST(YRecordPoolTest, ThreadsNeverShareARecord) {
  constexpr int kThreads = 8;
  constexpr int kRounds = 2000;
  std::mutex guard;
  std::set<void*> held;
  // Workers collect faults under the guard instead of asserting; the main thread reads the list
  // without the lock only after every join.
  std::vector<std::string> faults;
  YProgressWatchdog watchdog("records taken and given back", kThreads, "thread");
  auto worker = [&](int id) {
    std::vector<YBuffer*> mine;
    for (int round = 0; round < kRounds; ++round) {
      watchdog.Advance(static_cast<size_t>(id));
      // Takes 1 to 9 records, varying by round and thread: round 1 of thread 3 gives 1 + 10 % 9 =
      // 2. The uneven batches keep the threads from moving in step.
      const int take = 1 + (round * 7 + id) % 9;
      for (int k = 0; k < take; ++k) {
        YBuffer* r = YBufferPool::Allocate();
        {
          std::lock_guard<std::mutex> lock(guard);
          if (!held.insert(r).second) faults.push_back("record handed out twice");
        }
        // Write the whole record: an overlap with another thread's record would show below.
        std::memset(static_cast<void*>(r), id + 1, sizeof(YBuffer));
        mine.push_back(r);
      }
      for (YBuffer* r : mine) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(r);
        // Each thread's pattern is id + 1, from 1 to 8, so it differs from every other thread's
        // and from zeroed memory.
        for (size_t i = 0; i < sizeof(YBuffer); ++i)
          if (bytes[i] != id + 1) {
            std::lock_guard<std::mutex> lock(guard);
            faults.push_back("record overwritten");
            break;
          }
        {
          // The record must leave the set before it is released. In the other order another thread
          // could receive it and insert it while it is still listed, which would report a false
          // duplicate.
          std::lock_guard<std::mutex> lock(guard);
          held.erase(r);
        }
        YBufferPool::Release(r);
      }
      mine.clear();
    }
    watchdog.Done(static_cast<size_t>(id));
  };
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) threads.emplace_back(worker, i);
  for (std::thread& t : threads) t.join();
  EXPECT_TRUE(faults.empty()) << faults.size() << " faults, first: " << faults.front();
}

TEST(YAlignedHeapTest, BlocksAreAlignedAndKeepContentOnReallocation) {
  // The sizes include zero and both neighbours of the 32-byte alignment; the reported block size
  // must be the requested one, not a rounded one.
  for (size_t bytes : {size_t{0}, size_t{1}, size_t{31}, size_t{32}, size_t{33}, size_t{4096}, size_t{100000}}) {
    void* p = AlignedAllocate(bytes);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 32, 0u) << bytes;
    EXPECT_EQ(AlignedBlockSize(p), bytes);
    AlignedFree(p);
  }
  // Reallocating null acts as a plain allocation. The block then grows from 40 to 5000 bytes and
  // shrinks to 10, and the bytes that fit both sizes must survive each step.
  auto* p = static_cast<uint8_t*>(AlignedReallocate(nullptr, 40));
  for (int i = 0; i < 40; ++i) p[i] = static_cast<uint8_t>(i);
  p = static_cast<uint8_t*>(AlignedReallocate(p, 5000));
  EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 32, 0u);
  for (int i = 0; i < 40; ++i) ASSERT_EQ(p[i], i);
  p = static_cast<uint8_t*>(AlignedReallocate(p, 10));
  for (int i = 0; i < 10; ++i) ASSERT_EQ(p[i], i);
  AlignedFree(p);
  AlignedFree(nullptr);
}

TEST(YAlignedHeapTest, FreeAlignedArrayEmptiesTheRecord) {
  YAlignedArrayRecord array;
  array.data = AlignedAllocate(64);
  array.capacity = 16;
  array.count = 9;
  FreeAlignedArray(array);
  EXPECT_EQ(array.data, nullptr);
  EXPECT_EQ(array.capacity, 0);
  EXPECT_EQ(array.count, 0);
  array.count = 3;  // no block: only the count is reset
  array.capacity = 5;
  FreeAlignedArray(array);
  EXPECT_EQ(array.count, 0);
  // Capacity is left at 5 because only freeing an actual block resets it.
  EXPECT_EQ(array.capacity, 5);
}
