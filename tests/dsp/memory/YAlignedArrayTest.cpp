#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <new>
#include <utility>

#include "core/system/YException.h"
#include "dsp/YDspTestSupport.h"
#include "dsp/memory/YAlignedArray.h"

namespace {

using dsp_test::Aligned32;

struct Record24 {
  double a;
  int32_t b;
  int32_t c;
  float d;
  float e;
};
static_assert(sizeof(Record24) == 24);

struct Record120 {
  double values[15];
};
static_assert(sizeof(Record120) == 120);

template <typename T>
T Make(int32_t i);
template <>
float Make<float>(int32_t i) {
  return 1.5f * static_cast<float>(i) + 0.25f;
}
template <>
Record24 Make<Record24>(int32_t i) {
  return Record24{i * 0.5, i, -i, static_cast<float>(i), 2.0f};
}
template <>
Record120 Make<Record120>(int32_t i) {
  Record120 r{};
  for (int k = 0; k < 15; ++k) r.values[k] = i * 100 + k;
  return r;
}
bool Same(float x, float y) { return x == y; }
bool Same(const Record24& x, const Record24& y) {
  return x.a == y.a && x.b == y.b && x.c == y.c && x.d == y.d;
}
bool Same(const Record120& x, const Record120& y) {
  for (int k = 0; k < 15; ++k) {
    if (x.values[k] != y.values[k]) return false;
  }
  return true;
}

template <typename T>
void Fill(YAlignedArray<T>& array, int32_t n) {
  for (int32_t i = 0; i < n; ++i) array[i] = Make<T>(i);
}
template <typename T>
void ExpectElements(const YAlignedArray<T>& array, int32_t n) {
  for (int32_t i = 0; i < n; ++i) EXPECT_TRUE(Same(array[i], Make<T>(i))) << i;
}

template <typename T>
class YAlignedArrayTest : public testing::Test {};
using ElementTypes = testing::Types<float, Record24, Record120>;
TYPED_TEST_SUITE(YAlignedArrayTest, ElementTypes);

TYPED_TEST(YAlignedArrayTest, ResizeKeepsElementsAndAlignment) {
  YAlignedArray<TypeParam> array;
  EXPECT_EQ(array.GetData(), nullptr);
  EXPECT_EQ(array.GetCapacity(), 0);

  array.Resize(12);
  Fill(array, 12);
  EXPECT_FALSE(array.UsesInlineStorage());
  EXPECT_TRUE(Aligned32(array.GetData()));
  array.SetLength(12);

  // 12 -> 5: the first five move into the inline storage and the heap block goes.
  array.Resize(5);
  EXPECT_EQ(array.GetCapacity(), 5);
  EXPECT_TRUE(array.UsesInlineStorage());
  ExpectElements(array, 5);
  EXPECT_EQ(array.GetLength(), 12) << "Resize leaves the length to the owner";
  array.SetLength(5);

  // 5 -> 12: the five inline elements go to a new aligned heap block.
  array.Resize(12);
  EXPECT_EQ(array.GetCapacity(), 12);
  EXPECT_FALSE(array.UsesInlineStorage());
  EXPECT_TRUE(Aligned32(array.GetData()));
  ExpectElements(array, 5);

  // Heap to a larger heap block.
  Fill(array, 12);
  array.Resize(100);
  EXPECT_TRUE(Aligned32(array.GetData()));
  ExpectElements(array, 12);

  array.Resize(0);
  EXPECT_EQ(array.GetData(), nullptr);
  EXPECT_EQ(array.GetCapacity(), 0);

  array.Resize(3);
  EXPECT_TRUE(array.UsesInlineStorage());
  EXPECT_TRUE(Aligned32(array.GetData()));
  EXPECT_THROW(array.Resize(-1), YException);
}

TYPED_TEST(YAlignedArrayTest, CopiesAndMovesOwnTheirStorage) {
  for (int32_t capacity : {0, 3, 8, 9, 40}) {
    auto original = std::make_unique<YAlignedArray<TypeParam>>(capacity);
    Fill(*original, capacity);
    original->SetLength(capacity);

    YAlignedArray<TypeParam> copy(*original);
    YAlignedArray<TypeParam> assigned;
    assigned = *original;
    YAlignedArray<TypeParam> moveSource(*original);
    const TypeParam* sourceData = moveSource.GetData();
    YAlignedArray<TypeParam> moved(std::move(moveSource));
    YAlignedArray<TypeParam> moveAssigned(2);
    YAlignedArray<TypeParam> moveSource2(*original);
    moveAssigned = std::move(moveSource2);

    for (YAlignedArray<TypeParam>* a : {&copy, &assigned, &moved, &moveAssigned}) {
      EXPECT_EQ(a->GetCapacity(), capacity);
      EXPECT_EQ(a->GetLength(), capacity);
      if (capacity > 0) {
        EXPECT_NE(a->GetData(), original->GetData()) << capacity;
        EXPECT_TRUE(Aligned32(a->GetData()));
      }
      // Inline contents live in the array's own inline storage, never in the source's.
      EXPECT_EQ(a->UsesInlineStorage(), capacity >= 1 && capacity <= 8) << capacity;
    }
    if (capacity > 8) {
      EXPECT_EQ(moved.GetData(), sourceData) << "a move takes the heap block itself";
    }
    EXPECT_EQ(moveSource.GetCapacity(), 0);
    EXPECT_EQ(moveSource.GetData(), nullptr);

    // Destroy the original (and the moved-from arrays): the copies still hold every element.
    original.reset();
    for (YAlignedArray<TypeParam>* a : {&copy, &assigned, &moved, &moveAssigned}) ExpectElements(*a, capacity);

    // Self-assignment keeps everything.
    YAlignedArray<TypeParam>& self = copy;
    copy = self;
    ExpectElements(copy, capacity);
  }
}

TYPED_TEST(YAlignedArrayTest, OwnersLengthPolicy) {
  YAlignedArray<TypeParam> array;
  array.SetLengthAndFit(5);
  EXPECT_EQ(array.GetCapacity(), 5);
  EXPECT_EQ(array.GetLength(), 5);
  Fill(array, 5);
  array.SetLengthAndFit(9);  // beyond 8: the next power of two, new elements cleared
  EXPECT_EQ(array.GetCapacity(), 16);
  ExpectElements(array, 5);
  for (int32_t i = 5; i < 9; ++i) EXPECT_TRUE(Same(array[i], TypeParam{})) << i;
  array.SetLengthAndFit(16);
  EXPECT_EQ(array.GetCapacity(), 16);  // growing within the capacity does not resize
  array.SetLengthAndFit(3);            // shrinking follows the length
  EXPECT_EQ(array.GetCapacity(), 3);
  EXPECT_TRUE(array.UsesInlineStorage());
  ExpectElements(array, 3);
  array.SetLengthAndFit(0);
  EXPECT_EQ(array.GetData(), nullptr);
  EXPECT_THROW(array.SetLengthAndFit(-2), YException);
  EXPECT_THROW(array.SetLength(1), YException) << "a length beyond the capacity";
}

TEST(YAlignedArrayTest, FittedCapacityUpToTheLargestPowerOfTwo) {
  struct Case {
    int32_t length, exactUpTo, capacity;
  };
  const Case cases[] = {{0, 8, 0},         {8, 8, 8},         {9, 8, 16},         {2, 2, 2},
                        {3, 2, 4},         {4097, 8, 8192},   {(1 << 29) + 1, 8, 1 << 30},
                        {1 << 30, 8, 1 << 30}};
  for (const Case& c : cases) EXPECT_EQ(FittedArrayCapacity(c.length, c.exactUpTo), c.capacity) << c.length;
  for (int32_t length : {(1 << 30) + 1, INT32_MAX}) {
    EXPECT_THROW((void)FittedArrayCapacity(length, 8), std::bad_alloc) << length;
  }
}

TYPED_TEST(YAlignedArrayTest, LengthBeyondTheLargestCapacityThrowsAndKeepsTheArray) {
  // Above 2^30 elements the power-of-two capacity would be 2^31, past the 32-bit capacity.
  const int32_t lengths[] = {(1 << 30) + 1, (1 << 30) + 4097, INT32_MAX - 1, INT32_MAX};
  for (int32_t start : {0, 5, 100}) {  // empty, inline, heap
    YAlignedArray<TypeParam> array;
    array.SetLengthAndFit(start);
    Fill(array, start);
    const TypeParam* const data = array.GetData();
    const int32_t capacity = array.GetCapacity();
    for (int32_t length : lengths) {
      EXPECT_THROW(array.SetLengthAndFit(length), std::bad_alloc) << start << " -> " << length;
      EXPECT_EQ(array.GetLength(), start);
      EXPECT_EQ(array.GetCapacity(), capacity);
      EXPECT_EQ(array.GetData(), data);
      ExpectElements(array, start);
    }
  }
}

}  // namespace
