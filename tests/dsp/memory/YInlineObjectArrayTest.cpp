// The inline object array: the two-record rule for growing and shrinking, objects moved with their
// move constructors (self-pointers stay right) and every dropped object destroyed.
#include "dsp/memory/YInlineObjectArray.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "dsp/filters/YDelayLine.h"

namespace {

// An object that points at itself and counts the live instances.
struct Tracked {
  static inline int32_t live = 0;
  Tracked* self;
  int32_t value = -1;

  Tracked() noexcept : self(this) { ++live; }
  Tracked(Tracked&& other) noexcept : self(this), value(other.value) { ++live; }
  ~Tracked() { --live; }
};

TEST(YInlineObjectArrayTest, ResizesByTheTwoRecordRuleAndKeepsTheObjects) {
  struct Step {
    int32_t count;
    int32_t capacity;
  };
  const Step steps[] = {{1, 1}, {2, 2}, {3, 4}, {4, 4}, {5, 8}, {16, 16}, {9, 16}, {3, 4},
                        {2, 2}, {1, 1}, {0, 0}, {-3, 0}, {2, 2}};
  {
    YInlineObjectArray<Tracked> array;
    EXPECT_EQ(array.Capacity(), 0);
    EXPECT_FALSE(array.IsInline());
    int32_t count = 0;
    for (const Step& step : steps) {
      SCOPED_TRACE("to " + std::to_string(step.count));
      array.Resize(step.count);
      const int32_t expected = step.count > 0 ? step.count : 0;
      for (int32_t i = count; i < expected; ++i) array[i].value = 100 + i;  // new ones
      count = expected;
      EXPECT_EQ(array.Count(), expected);
      EXPECT_EQ(array.Capacity(), step.capacity);
      EXPECT_EQ(array.IsInline(), step.capacity >= 1 && step.capacity <= 2);
      EXPECT_EQ(Tracked::live, expected);
      for (int32_t i = 0; i < expected; ++i) {
        EXPECT_EQ(array[i].self, &array[i]) << i;
        EXPECT_EQ(array[i].value, 100 + i) << i;
      }
    }
  }
  EXPECT_EQ(Tracked::live, 0);
}

TEST(YInlineObjectArrayTest, NewObjectsStartDefaultAndDroppedOnesFreeTheirStorage) {
  YInlineObjectArray<YDelayLine> lines;
  lines.Resize(3);
  for (YDelayLine& line : lines) {
    EXPECT_EQ(line.GetLength(), 0);
    line.SetLength(4096);  // a ring of its own: the sanitized build reports it if a drop loses it
  }
  const float* kept = lines[0].GetData();
  lines.Resize(1);  // heap block back inside: the kept line moves and takes its ring along
  EXPECT_TRUE(lines.IsInline());
  EXPECT_EQ(lines[0].GetLength(), 4096);
  EXPECT_EQ(lines[0].GetData(), kept);
  lines.Resize(2);
  EXPECT_EQ(lines[1].GetLength(), 0);
  EXPECT_EQ(lines[1].GetData(), nullptr);
}

}  // namespace
