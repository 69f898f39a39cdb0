/*
 * Checks reserving, resizing and freeing of virtual memory in whole pages. Each test gets a
 * reservation of eight pages, commits part of it by resizing from 0, and names the old and the new
 * size in each resize. A counter of system calls shows when nothing was asked of the system, and a
 * test switch makes the next change fail.
 */
#include "core/system/YVirtualMemory.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "core/YCoreTestSupport.h"
#include "platform/YPlatformError.h"
#include "platform/YPlatformMemory.h"

namespace {

using core_test::ExpectThrows;

// A reservation of a few pages, released at the end of the test.
class YVirtualMemoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    page_ = GetVirtualMemoryPageSize();
    base_ = static_cast<char*>(ReserveVirtualMemory(8 * page_));
    ASSERT_NE(base_, nullptr);
  }
  // Also runs when the reservation failed; base_ is then null, which is accepted.
  void TearDown() override { FreeVirtualMemory(base_); }

  int64_t page_ = 0;
  char* base_ = nullptr;
};

TEST_F(YVirtualMemoryTest, PageSizeIsTheSystems) { EXPECT_EQ(page_, sysconf(_SC_PAGESIZE)); }

TEST_F(YVirtualMemoryTest, NothingIsReservedForSizesBelowOne) {
  const uint64_t calls = yplatform::MemorySystemCallCount();
  EXPECT_EQ(ReserveVirtualMemory(0), nullptr);
  EXPECT_EQ(ReserveVirtualMemory(-5), nullptr);
  FreeVirtualMemory(nullptr);
  EXPECT_EQ(yplatform::MemorySystemCallCount(), calls);
}

TEST_F(YVirtualMemoryTest, SizesWithinTheSamePageChangeNothing) {
  ResizeVirtualMemory(base_, 0, 1);
  const uint64_t calls = yplatform::MemorySystemCallCount();
  // Both sizes round up to one page, as do those in the next call, so there is nothing to commit
  // or release.
  ResizeVirtualMemory(base_, 100, page_ - 96);  // 100 and 4000 with 4096-byte pages
  ResizeVirtualMemory(base_, page_, 1);
  EXPECT_EQ(yplatform::MemorySystemCallCount(), calls);
}

TEST_F(YVirtualMemoryTest, GrowingKeepsTheDataInPlaceAndShrinkingDropsTheTail) {
  // One byte more than a page commits two whole pages, which is why the fill below may cover both.
  ResizeVirtualMemory(base_, 0, page_ + 1);
  std::memset(base_, 0x5A, static_cast<size_t>(2 * page_));
  ResizeVirtualMemory(base_, page_ + 1, 8 * page_);
  EXPECT_EQ(base_[0], 0x5A);
  EXPECT_EQ(base_[2 * page_ - 1], 0x5A);
  EXPECT_EQ(base_[8 * page_ - 1], 0);
  // Dirties the last page, so the zero read after shrinking and growing proves that it was
  // dropped.
  base_[8 * page_ - 1] = 1;

  ResizeVirtualMemory(base_, 8 * page_, page_);
  ResizeVirtualMemory(base_, page_, 8 * page_);
  EXPECT_EQ(base_[page_ - 1], 0x5A);  // the committed page stayed
  EXPECT_EQ(base_[page_], 0);         // decommitted pages come back empty
  EXPECT_EQ(base_[8 * page_ - 1], 0);
}

TEST_F(YVirtualMemoryTest, ARefusalThrowsTheCapturedSystemTextAndKeepsTheCommittedPart) {
  ResizeVirtualMemory(base_, 0, page_);
  base_[0] = 7;
  const std::string expected = std::string("Error reallocating virtual memory: ") + yplatform::DescribeError(ENOMEM);
  yplatform::RefuseNextMemoryChangeForTest(ENOMEM);
  ExpectThrows([&] { ResizeVirtualMemory(base_, page_, 4 * page_); }, expected, 0);
  // A refusal covers one change only, so it is set again for the shrink.
  yplatform::RefuseNextMemoryChangeForTest(ENOMEM);
  ExpectThrows([&] { ResizeVirtualMemory(base_, page_, 0); }, expected, 0);
  EXPECT_EQ(base_[0], 7);

  // The text is the one captured at the refusal: neither errno nor the allocations made while
  // the message is built can change it.
  yplatform::RefuseNextMemoryChangeForTest(ENOMEM);
  // A message built from errno at this point would describe EBADF instead.
  errno = EBADF;
  const YException e = core_test::CatchYException([&] { ResizeVirtualMemory(base_, page_, 2 * page_); });
  EXPECT_EQ(core_test::MessageOf(e), expected);
}

}  // namespace
