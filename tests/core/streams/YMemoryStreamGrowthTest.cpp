// A write whose end would lie beyond the largest block is refused before the sum is formed or any
// memory is touched (the sum would wrap otherwise), and leaves the stream as it was.
#include <gtest/gtest.h>

#include <cstdint>

#include "core/YCoreTestSupport.h"
#include "core/containers/YBuffer.h"
#include "core/streams/YMemoryStream.h"

using namespace core_test;

TEST(YMemoryStreamTest, AWriteEndingBeyondTheLargestBlockIsRefused) {
  const uint8_t byte = 7;
  struct Case {
    int64_t position;
    int64_t count;
  };
  const Case cases[] = {{1, YBuffer::kMaxSize}, {5, YBuffer::kMaxSize - 4}, {10, INT64_MAX}, {10, INT64_MAX - 9}};
  for (const Case& c : cases) {
    // Plain names rather than a structured binding, which clang 14 cannot capture in the lambda.
    const int64_t position = c.position;
    const int64_t count = c.count;
    SCOPED_TRACE(position);
    YMemoryStream stream;
    Load(stream, Bytes(10, 1));
    stream.Seek(position, kSeekStart);
    ExpectThrows([&] { stream.Write(&byte, count); }, "The memory stream cannot grow beyond the largest block size.",
                 kErrorInvalidData);
    EXPECT_EQ(Contents(stream), Bytes(10, 1));
    EXPECT_EQ(stream.Position(), position);
  }
}
