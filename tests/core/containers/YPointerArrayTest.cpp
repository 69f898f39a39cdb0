/*
 * Checks an array of owned pointers by its count, its capacity, the values left in it and the
 * number of elements still alive. Elements count themselves, and the fixture expects none alive
 * after a test, so whatever an array lets go must be deleted by the test. Add and InsertAt grow
 * the capacity to powers of two, whereas Resize adds one slot per constructed element. DeleteAt
 * and RemoveAt fit the storage to the remaining count when asked to shrink, and Truncate does so
 * whenever it cuts. A separate test covers arrays that free raw blocks or leave their targets
 * alone.
 */
#include "core/containers/YPointerArray.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "core/YCoreTestSupport.h"
#include "core/system/YException.h"

namespace {

// An element that counts its live instances, reached through a virtual destructor as the arrays'
// real elements are.
struct CountedBase {
  // The arrays hold CountedBase pointers, so deleting an element reaches ~CountedElement, and
  // lowers the counter, only because this destructor is virtual.
  virtual ~CountedBase() = default;
};
struct CountedElement : CountedBase {
  explicit CountedElement(int v) : value(v) { ++live; }
  ~CountedElement() override { --live; }
  int value;
  static inline int live = 0;
};

class YPointerArrayTest : public ::testing::Test {
 protected:
  void SetUp() override { CountedElement::live = 0; }
  void TearDown() override { EXPECT_EQ(CountedElement::live, 0) << "an element leaked or was destroyed twice"; }

  // Values start at 0 on each call, so filling twice gives 0, 1, 0, 1 rather than a running
  // number. The array takes over the new elements.
  static void Fill(YPointerArray<CountedBase>& array, int n) {
    for (int i = 0; i < n; ++i) array.Add(new CountedElement(i));
  }
  static std::vector<int> Values(const YPointerArray<CountedBase>& array) {
    std::vector<int> out;
    for (int32_t i = 0; i < array.Count(); ++i) {
      // A null slot reads as -1, which no element made by Fill has as its value. The cast holds
      // because the non-null entries are CountedElements.
      out.push_back(array[i] ? static_cast<CountedElement*>(array[i])->value : -1);
    }
    return out;
  }
};

TEST_F(YPointerArrayTest, AppendsGrowCapacityByDoubling) {
  YPointerArray<CountedBase> array;
  const int32_t expected[] = {1, 2, 4, 4, 8, 8, 8, 8, 16};
  for (int32_t capacity : expected) {
    array.Add(new CountedElement(array.Count()));
    EXPECT_EQ(array.Capacity(), capacity) << "after append " << array.Count();
  }
}

// The capacity before an insert is the smallest power of two above the count (0 gives 1, 2 gives
// 4, 5 gives 8); the index is clamped to 0 .. count.
TEST_F(YPointerArrayTest, InsertAtGrowsLikeAddAndClampsTheIndex) {
  YPointerArray<CountedBase> array;
  // Steps build on one another: 0; then 1 0; then 1 2 0; then 1 2 0 3; then 1 2 4 0 3; and index
  // 99 is clamped to 5, the end. The fifth insert finds 4 of 4 slots used and doubles to 8.
  const struct {
    int32_t index;
    int value;
    int32_t used;
    int32_t capacity;
  } steps[] = {{5, 0, 0, 1}, {-3, 1, 0, 2}, {1, 2, 1, 4}, {3, 3, 3, 4}, {2, 4, 2, 8}, {99, 5, 5, 8}};
  for (const auto& step : steps) {
    EXPECT_EQ(array.InsertAt(step.index, new CountedElement(step.value)), step.used) << step.value;
    EXPECT_EQ(array.Capacity(), step.capacity) << step.value;
  }
  EXPECT_EQ(Values(array), (std::vector<int>{1, 2, 4, 0, 3, 5}));
}

TEST_F(YPointerArrayTest, DeleteAtOutOfRangeThrowsAndChangesNothing) {
  YPointerArray<CountedBase> array;
  Fill(array, 3);
  // Remembered to show that a refused removal does not reallocate, even though it asked for
  // shrinking.
  CountedBase** items = array.Items();
  // Index 3 equals the count, the first one past the last entry.
  for (int32_t index : {-1, 3, INT32_MIN}) {
    core_test::ExpectThrows([&] { array.DeleteAt(index, YKeep::Destroy, YShrink::Yes); }, "Index out of range.", 0);
  }
  EXPECT_EQ(array.Items(), items);
  EXPECT_EQ(array.Capacity(), 4);
  EXPECT_EQ(Values(array), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(CountedElement::live, 3);
}

TEST_F(YPointerArrayTest, DeleteAtDestroysKeepsOrSkipsNullAndShifts) {
  YPointerArray<CountedBase> array;
  Fill(array, 2);
  array.Add(nullptr);
  Fill(array, 2);  // values 0, 1, null, 0, 1

  array.DeleteAt(2, YKeep::Destroy, YShrink::No);  // a null slot: only the shift
  EXPECT_EQ(Values(array), (std::vector<int>{0, 1, 0, 1}));
  EXPECT_EQ(CountedElement::live, 4);

  CountedElement* kept = static_cast<CountedElement*>(array[1]);
  // The element leaves the array but stays in the live count, so the test has to delete it below.
  array.DeleteAt(1, YKeep::Keep, YShrink::No);
  EXPECT_EQ(CountedElement::live, 4);
  EXPECT_EQ(kept->value, 1);
  delete kept;

  // Three entries sit in a block of 8 here. Removing one with shrink leaves two, and the capacity
  // drops straight from 8 to 2.
  array.DeleteAt(0, YKeep::Destroy, YShrink::Yes);
  EXPECT_EQ(Values(array), (std::vector<int>{0, 1}));
  EXPECT_EQ(array.Capacity(), 2);
  EXPECT_EQ(CountedElement::live, 2);
}

TEST_F(YPointerArrayTest, RemovingTheOnlyEntryWithShrinkFreesTheStorage) {
  YPointerArray<CountedBase> array;
  Fill(array, 1);
  array.DeleteAt(0, YKeep::Destroy, YShrink::Yes);
  EXPECT_EQ(array.Items(), nullptr);
  EXPECT_EQ(array.Capacity(), 0);
  EXPECT_EQ(array.Count(), 0);
}

TEST_F(YPointerArrayTest, ShrinkingRemovalKeepsThePowerOfTwoAboveCount) {
  struct Case {
    int fill;
    int32_t capacityAfter;
  };
  // What remains is the smallest power of two not below the new count: from 5 entries to 4 gives
  // exactly 4, while from 6 to 5 still needs 8.
  for (Case c : {Case{2, 1}, Case{3, 2}, Case{5, 4}, Case{6, 8}, Case{9, 8}, Case{17, 16}}) {
    YPointerArray<CountedBase> array;
    Fill(array, c.fill);
    array.DeleteAt(0, YKeep::Destroy, YShrink::Yes);
    EXPECT_EQ(array.Capacity(), c.capacityAfter) << "from " << c.fill;
    EXPECT_EQ(array.Count(), c.fill - 1);
  }
}

TEST_F(YPointerArrayTest, ClearDestroysOrLetsGoAndFreesOnRequest) {
  YPointerArray<CountedBase> array;
  Fill(array, 3);
  array.Add(nullptr);
  // Destroying has to pass over the null slot. The block of 4 stays for later appends.
  array.Clear(YKeep::Destroy, YFreeStorage::No);
  EXPECT_EQ(CountedElement::live, 0);
  EXPECT_EQ(array.Count(), 0);
  EXPECT_EQ(array.Capacity(), 4);
  EXPECT_NE(array.Items(), nullptr);

  // This element lives on the stack, so it must be let go before the array is destroyed; deleting
  // it would be undefined behaviour.
  CountedElement outside(7);
  array.Add(&outside);
  array.Clear(YKeep::Keep, YFreeStorage::Yes);
  EXPECT_EQ(CountedElement::live, 1);  // still alive: it was only let go
  EXPECT_EQ(array.Items(), nullptr);
  EXPECT_EQ(array.Capacity(), 0);
  EXPECT_EQ(array.Count(), 0);
}

TEST_F(YPointerArrayTest, TruncateDropsTheTailAndShrinks) {
  YPointerArray<CountedBase> array;
  Fill(array, 6);
  array.Truncate(7, YKeep::Destroy);  // above count: nothing at all
  EXPECT_EQ(array.Count(), 6);
  EXPECT_EQ(array.Capacity(), 8);

  array.Truncate(3, YKeep::Destroy);
  EXPECT_EQ(Values(array), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(array.Capacity(), 4);
  EXPECT_EQ(CountedElement::live, 3);

  // Fetched before the cut, since the slot it sits in is gone once Truncate has shrunk the block.
  CountedElement* kept = static_cast<CountedElement*>(array[2]);
  array.Truncate(2, YKeep::Keep);
  EXPECT_EQ(CountedElement::live, 3);
  EXPECT_EQ(array.Capacity(), 2);
  delete kept;

  // A negative size counts as 0: the two elements left are destroyed and the storage is freed.
  array.Truncate(-5, YKeep::Destroy);
  EXPECT_EQ(CountedElement::live, 0);
  EXPECT_EQ(array.Count(), 0);
  EXPECT_EQ(array.Capacity(), 0);
  EXPECT_EQ(array.Items(), nullptr);
}

TEST_F(YPointerArrayTest, DestructionDestroysTheElements) {
  {
    YPointerArray<CountedBase> array;
    Fill(array, 5);
    EXPECT_EQ(CountedElement::live, 5);
  }
  EXPECT_EQ(CountedElement::live, 0);
}

}  // namespace

namespace {

// The removal and truncation rules on owned elements, one case a row: what is left, the capacity,
// and how many elements are still alive (forgotten ones included).
TEST_F(YPointerArrayTest, RemoveAtAndTruncateFollowTheShrinkRule) {
  struct Case {
    const char* name;
    int filled;
    void (*operation)(YPointerArray<CountedBase>&);
    int32_t count;
    int32_t capacity;
    int alive;
  };
  // Static so that the lambdas in the table can use it without a capture; only captureless lambdas
  // convert to the plain function pointer in Case.
  static std::vector<CountedBase*> forgotten;
  const Case cases[] = {
      {"RemoveAt(3) of 10", 10, [](YPointerArray<CountedBase>& a) {
         // RemoveAt does not delete the element, so its pointer is saved first; that is why 10 are
         // alive with 9 in the array.
         forgotten.push_back(a[3]);
         a.RemoveAt(3, YShrink::Yes);
       }, 9, 16, 10},
      {"RemoveAt(0) of 1", 1, [](YPointerArray<CountedBase>& a) {
         forgotten.push_back(a[0]);
         a.RemoveAt(0, YShrink::Yes);
       }, 0, 0, 1},
      {"Truncate(-5)", 6, [](YPointerArray<CountedBase>& a) { a.Truncate(-5, YKeep::Destroy); }, 0, 0, 0},
      {"Truncate(5) forgetting 8", 8, [](YPointerArray<CountedBase>& a) {
         for (int32_t i = 5; i < 8; ++i) forgotten.push_back(a[i]);
         a.Truncate(5, YKeep::Keep);
       }, 5, 8, 8},
      {"Truncate(12) of 8", 8, [](YPointerArray<CountedBase>& a) { a.Truncate(12, YKeep::Destroy); }, 8, 8, 8},
  };
  for (const Case& c : cases) {
    // The vector outlives a row, and its pointers from the previous row are already deleted.
    forgotten.clear();
    {
      YPointerArray<CountedBase> array;
      Fill(array, c.filled);
      c.operation(array);
      EXPECT_EQ(array.Count(), c.count) << c.name;
      EXPECT_EQ(array.Capacity(), c.capacity) << c.name;
      EXPECT_EQ(array.Items() == nullptr, c.capacity == 0) << c.name;
      EXPECT_EQ(CountedElement::live, c.alive) << c.name;
      // Only the first row starts with 10 elements. With 3 removed, value 4 has moved down into
      // slot 3.
      if (c.filled == 10) {
        EXPECT_EQ(Values(array)[3], 4) << "the entries after the removed one move down";
      }
    }
    // Runs after the array is gone. The array no longer held these, so this is their only
    // deletion.
    for (CountedBase* element : forgotten) delete element;
  }
  YPointerArray<CountedBase> ten;
  Fill(ten, 10);
  // The inner handler checks the message and throws again, so that EXPECT_THROW still sees the
  // exception and its type.
  EXPECT_THROW(
      {
        try {
          ten.RemoveAt(10, YShrink::No);
        } catch (const YException& e) {
          EXPECT_EQ(e.GetMessage(), YString("Index out of range."));
          throw;
        }
      },
      YException);
  EXPECT_EQ(ten.Count(), 10);
  EXPECT_EQ(ten.Capacity(), 16);
}

TEST_F(YPointerArrayTest, ResizeConstructsOneAtATimeAndShrinksOnlyWhenAllowed) {
  YPointerArray<CountedBase> array;
  int made = 0;
  // Hands out the values 0, 1, 2 and on; made therefore also tells how often Resize asked for an
  // element.
  auto make = [&made] { return new CountedElement(made++); };
  std::vector<int32_t> capacities;
  for (int32_t n = 1; n <= 4; ++n) {
    // One element per round: the third call gives capacity 3, where Add would have gone to 4.
    array.Resize(n, false, make);
    capacities.push_back(array.Capacity());
  }
  EXPECT_EQ(capacities, (std::vector<int32_t>{1, 2, 3, 4})) << "appends by construction grow by one slot";
  EXPECT_EQ(Values(array), (std::vector<int>{0, 1, 2, 3}));
  array.Resize(2, false, make);
  EXPECT_EQ(array.Count(), 4) << "no shrinking without allowShrink";
  array.Resize(4, true, make);
  EXPECT_EQ(made, 4) << "resizing to the current count makes nothing";
  // Shrinking is allowed now, so the three elements past the first are destroyed and only one
  // stays alive.
  array.Resize(1, true, make);
  EXPECT_EQ(array.Count(), 1);
  EXPECT_EQ(CountedElement::live, 1);
}

TEST(YPointerArrayBlocksTest, BlockArraysFreeTheirBlocksAndForgettingArraysNothing) {
  YPointerArray<float, YFreeBlock> rows;
  // The blocks come from calloc, so they have to be returned with free; a delete would not match.
  rows.Resize(3, false, [] { return static_cast<float*>(std::calloc(1024, sizeof(float))); });
  rows.Add(nullptr);
  // Four entries are cut to two: the dropped ones are the third block and the null, which needs no
  // release.
  rows.Truncate(2, YKeep::Destroy);  // one block freed (ASan/LSan see the others through the end)
  EXPECT_EQ(rows.Count(), 2);
  DeleteAllBlocks(rows);
  EXPECT_EQ(rows.Count(), 0);
  EXPECT_EQ(rows.Capacity(), 0);
  EXPECT_EQ(rows.Items(), nullptr);

  int target = 7;
  {
    YPointerArray<int, YForgetObject> references;
    // The same pointer goes in twice; IndexOf reports the first place, 0.
    references.AddGrowingByOne(&target);
    references.AddGrowingByOne(&target);
    EXPECT_EQ(references.Capacity(), 2);
    EXPECT_EQ(references.IndexOf(&target), 0);
  }  // a stack object in a forgetting array: destroying the array must not delete it
  EXPECT_EQ(target, 7);
}

}  // namespace

namespace {

// Five appends, then shrinking removals down to nothing: 4 in 4, 3 in 4 (that element kept by the
// caller, not deleted), 2 in 2, 1 in 1, and the last removal frees the block.
TEST_F(YPointerArrayTest, AddsAndShrinkingRemovalsFollowTheCapacityRules) {
  YPointerArray<CountedBase> array;
  const int32_t grown[] = {1, 2, 4, 4, 8};
  for (int32_t capacity : grown) {
    array.Add(new CountedElement(array.Count()));
    EXPECT_EQ(array.Capacity(), capacity) << array.Count();
  }
  // The third element, value 2. After the first removal it stands at index 1, where the second
  // step lets it go.
  CountedElement* kept = static_cast<CountedElement*>(array[2]);
  // From the second step on, live is one above the number of entries, because the kept element
  // still counts: 3 entries with 4 alive, and at the end none with 1 alive.
  const struct {
    int32_t index;
    YKeep keep;
    int32_t capacity;
    int live;
    std::vector<int> values;
  } steps[] = {{0, YKeep::Destroy, 4, 4, {1, 2, 3, 4}}, {1, YKeep::Keep, 4, 4, {1, 3, 4}},
               {0, YKeep::Destroy, 2, 3, {3, 4}},       {1, YKeep::Destroy, 1, 2, {3}},
               {0, YKeep::Destroy, 0, 1, {}}};
  for (const auto& step : steps) {
    array.DeleteAt(step.index, step.keep, YShrink::Yes);
    EXPECT_EQ(array.Capacity(), step.capacity);
    EXPECT_EQ(CountedElement::live, step.live);
    EXPECT_EQ(Values(array), step.values);
  }
  EXPECT_EQ(array.Items(), nullptr);
  delete kept;
}

}  // namespace
