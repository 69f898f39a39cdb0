#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/text/YAccentFolding.h"
#include "core/system/YException.h"
#include "core/containers/YStringMap.h"

namespace {

struct Counted {
  explicit Counted(int v) : value(v) { ++alive; }
  virtual ~Counted() { --alive; }
  int value;
  static int alive;
};
int Counted::alive = 0;

YString Key(const std::string& utf8) { return YString::FromUTF8(utf8); }

// Keys "k0", "k1" ... until n of them land in one bucket.
std::vector<YString> KeysOfOneBucket(const YStringMap<Counted*>& map, int n) {
  std::vector<std::vector<YString>> byBucket(32);
  for (int i = 0;; ++i) {
    // Appended rather than "k" + temporary: g++ 12 at -O3 raises a false -Wrestrict on the latter.
    YString key = Key(std::string("k").append(std::to_string(i)));
    auto& list = byBucket[static_cast<size_t>(map.BucketIndexOf(key))];
    list.push_back(key);
    if (static_cast<int>(list.size()) == n) return list;
  }
}

}  // namespace

TEST(YStringMapTest, FreshMapFindsNothingAndAllocatesNothing) {
  YStringMap<Counted*> map;
  EXPECT_EQ(map.Find(Key("anything")), nullptr);
  EXPECT_EQ(map.BucketCount(), 0);
  EXPECT_EQ(map.BucketCapacity(), 0);
  map.Remove(YString("anything"), false);  // creates the 32 empty buckets, removes nothing
  EXPECT_EQ(map.BucketCount(), 32);
  EXPECT_EQ(map.Mask(), 31);
  EXPECT_EQ(map.EntryCount(), 0);
}

TEST(YStringMapTest, KeysIgnoreCaseAndAccentsInEveryStorageKind) {
  YStringMap<Counted*> map;
  Counted grid(1), cafe(2), long_(3), latin(4);
  map.Insert(YString("grid"), &grid);
  map.Insert(Key("Café"), &cafe);
  map.Insert(Key("Ärger über Öfen und Ñandús, " + std::string(60, 'x')), &long_);  // a heap key
  map.Insert(YString("Gr\xFC\xDF"), &latin);                                         // 8-bit Latin-1
  struct Case {
    YString key;
    Counted* expected;
  };
  const Case cases[] = {
      {YString("GRID"), &grid},
      {Key("Grid"), &grid},
      {YString("CAFE"), &cafe},
      {Key("cafë"), &cafe},
      {Key("ARGER UBER OFEN UND NANDUS, " + std::string(60, 'X')), &long_},
      {Key("grüß"), &latin},
      {Key("GRUß"), &latin},
      {YString("grids"), nullptr},
      {YString(""), nullptr},
  };
  for (const Case& c : cases) EXPECT_EQ(map.Find(c.key), c.expected) << c.key.ToUTF8();
  // Keys the comparison calls equal always share a bucket.
  EXPECT_EQ(map.BucketIndexOf(Key("Ǻngström")), map.BucketIndexOf(YString("ANGSTROM")));
  EXPECT_EQ(HashStringMapKey(YString("")), 0u);
}

TEST(YStringMapTest, EqualKeysAreKeptSideBySide) {
  YStringMap<Counted*> map;
  map.Insert(YString("dup"), new Counted(1));
  map.Insert(YString("DUP"), new Counted(2));
  EXPECT_EQ(map.EntryCount(), 2);
  EXPECT_EQ(Counted::alive, 2);
  map.Remove(YString("Dup"), false);
  EXPECT_EQ(map.EntryCount(), 1);
  EXPECT_EQ(Counted::alive, 1);
  ASSERT_NE(map.Find(YString("dup")), nullptr);
  Counted* kept = map.Find(YString("dup"));
  map.Remove(YString("dup"), true);  // keep: the object is the caller's now
  EXPECT_EQ(Counted::alive, 1);
  delete kept;
  EXPECT_EQ(map.Find(YString("dup")), nullptr);
  map.Remove(YString("dup"), false);
  EXPECT_EQ(map.EntryCount(), 0);
}

TEST(YStringMapTest, FifthEntryOfABucketMovesToTheHeapAndBackInlineAtFour) {
  YStringMap<Counted*> map;
  const std::vector<YString> keys = KeysOfOneBucket(map, 5);
  const int32_t b = map.BucketIndexOf(keys[0]);
  for (int i = 0; i < 4; ++i) map.Insert(keys[static_cast<size_t>(i)], new Counted(i));
  EXPECT_EQ(map.GetBucket(b).Capacity(), 4);
  EXPECT_TRUE(map.GetBucket(b).UsesInlineStorage());
  map.Insert(keys[4], new Counted(4));
  EXPECT_EQ(map.GetBucket(b).Capacity(), 8);
  EXPECT_FALSE(map.GetBucket(b).UsesInlineStorage());
  for (int i = 0; i < 5; ++i) EXPECT_EQ(map.Find(keys[static_cast<size_t>(i)])->value, i);
  map.Remove(keys[2], false);
  EXPECT_EQ(map.GetBucket(b).Count(), 4);
  EXPECT_EQ(map.GetBucket(b).Capacity(), 4);
  EXPECT_TRUE(map.GetBucket(b).UsesInlineStorage());
  for (int i : {0, 1, 3, 4}) EXPECT_EQ(map.Find(keys[static_cast<size_t>(i)])->value, i);
  map.DeleteAll(false, true);
  EXPECT_EQ(Counted::alive, 0);
  EXPECT_EQ(map.BucketCount(), 0);
  EXPECT_EQ(map.BucketCapacity(), 0);
}

TEST(YStringMapTest, LargeBucketsStaySortedAndSearchable) {
  YStringMap<Counted*> map;
  std::vector<YString> keys;
  for (int i = 0; i < 1000; ++i) keys.push_back(Key((i % 3 == 0 ? "Ñame " : "name ") + std::to_string((i * 7919) % 1000)));
  for (int i = 0; i < 1000; ++i) map.Insert(keys[static_cast<size_t>(i)], new Counted(i));
  EXPECT_EQ(map.EntryCount(), 1000);
  for (int32_t b = 0; b < 32; ++b) {
    const auto& bucket = map.GetBucket(b);
    EXPECT_GE(bucket.Capacity(), bucket.Count());
    for (int32_t i = 1; i < bucket.Count(); ++i)
      ASSERT_LE(CompareStringMapKeys(bucket[i - 1].key, bucket[i].key), 0) << b << " " << i;
  }
  for (int i = 0; i < 1000; ++i) {
    Counted* found = map.Find(keys[static_cast<size_t>(i)]);
    ASSERT_NE(found, nullptr);
    // "Ñame n" and "name n" are equal keys; either entry may answer.
    ASSERT_EQ(CompareStringMapKeys(keys[static_cast<size_t>(found->value)], keys[static_cast<size_t>(i)]), 0);
  }
  for (int i = 0; i < 1000; ++i) map.Remove(keys[static_cast<size_t>(i)], false);
  EXPECT_EQ(map.EntryCount(), 0);
  EXPECT_EQ(Counted::alive, 0);
  for (int32_t b = 0; b < 32; ++b) EXPECT_EQ(map.GetBucket(b).Capacity(), 0);
}

TEST(YStringMapTest, ClearKeepsOrDeletesTheObjects) {
  YStringMap<Counted*> map;
  Counted a(1), b(2);
  map.Insert(YString("a"), &a);
  map.Insert(YString("b"), &b);
  map.Clear(true, false);  // objects kept, table kept
  EXPECT_EQ(Counted::alive, 2);
  EXPECT_EQ(map.BucketCount(), 0);
  EXPECT_EQ(map.BucketCapacity(), 32);
  EXPECT_EQ(map.EntryCount(), 0);
  EXPECT_EQ(map.Find(YString("a")), nullptr);
  map.Insert(YString("c"), new Counted(3));
  EXPECT_EQ(map.BucketCount(), 32);
  EXPECT_EQ(map.Find(YString("A")), nullptr);
  map.Clear(false, true);
  EXPECT_EQ(Counted::alive, 2);
  EXPECT_EQ(map.BucketCapacity(), 0);
}

// Clearing empties every bucket whatever its storage: one that outgrew its four inline entries
// gives its heap block back, one within them has none; the table itself stays unless asked.
TEST(YStringMapTest, ClearingBucketsOfSixAndThreeEntriesEmptiesBoth) {
  for (const bool keep : {false, true}) {
    SCOPED_TRACE(keep ? "onlyForget" : "destroy");
    YStringMap<Counted*> map;
    const std::vector<YString> six = KeysOfOneBucket(map, 6);
    // Three keys of one other bucket.
    std::vector<std::vector<YString>> byBucket(32);
    std::vector<YString> three;
    for (int i = 0; three.empty(); ++i) {
      YString key = Key(std::string("x").append(std::to_string(i)));
      const int32_t b = map.BucketIndexOf(key);
      if (b == map.BucketIndexOf(six[0])) continue;
      byBucket[static_cast<size_t>(b)].push_back(key);
      if (byBucket[static_cast<size_t>(b)].size() == 3) three = byBucket[static_cast<size_t>(b)];
    }
    std::vector<Counted*> objects;
    for (const YString& key : six) map.Insert(key, objects.emplace_back(new Counted(1)));
    for (const YString& key : three) map.Insert(key, objects.emplace_back(new Counted(2)));
    const int32_t big = map.BucketIndexOf(six[0]);
    const int32_t small = map.BucketIndexOf(three[0]);
    ASSERT_FALSE(map.GetBucket(big).UsesInlineStorage());
    ASSERT_TRUE(map.GetBucket(small).UsesInlineStorage());
    map.Clear(keep, false);
    EXPECT_EQ(map.EntryCount(), 0);
    EXPECT_EQ(map.BucketCapacity(), 32);
    for (const int32_t b : {big, small}) {
      EXPECT_EQ(map.GetBucket(b).Count(), 0);
      EXPECT_EQ(map.GetBucket(b).Capacity(), 0);
    }
    EXPECT_EQ(Counted::alive, keep ? 9 : 0);
    EXPECT_EQ(map.Find(six[5]), nullptr);
    // The emptied buckets take entries again, past their inline room too.
    for (size_t i = 0; i < six.size(); ++i) map.Insert(six[i], nullptr);
    EXPECT_EQ(map.GetBucket(big).Count(), 6);
    map.Clear(true, true);
    if (keep) {
      for (Counted* object : objects) delete object;
    }
    EXPECT_EQ(Counted::alive, 0);
  }
}

TEST(YStringMapTest, TextMapsSetWithoutReplacing) {
  YStringMap<YString> map;
  map.Set(YString("Vendor"), YString("Corvane Audio"));
  map.Set(Key("VENDOR"), Key("second"));
  EXPECT_EQ(map.EntryCount(), 2);
  const YString* text = map.FindText(YString("vendor"));
  ASSERT_NE(text, nullptr);
  EXPECT_TRUE(text->ToUTF8() == "Corvane Audio" || text->ToUTF8() == "second");
  EXPECT_EQ(map.FindText(YString("other")), nullptr);
  map.Set(Key(std::string(80, 'k')), Key(std::string(90, 'v')));
  EXPECT_EQ(map.FindText(Key(std::string(80, 'K')))->Length(), 90);
  map.Remove(YString("vendor"), false);
  map.Remove(YString("vendor"), false);
  EXPECT_EQ(map.FindText(YString("vendor")), nullptr);
  EXPECT_EQ(map.EntryCount(), 1);
}

TEST(YStringMapTest, KeysOfOtherCaseShareOneBucketSideBySide) {
  YStringMap<YString> map;
  map.Insert(YString("Gain"), YString("first"));
  map.Insert(YString("gain"), YString("second"));
  const int32_t b = map.BucketIndexOf(YString("Gain"));
  EXPECT_EQ(map.BucketIndexOf(YString("gain")), b);
  EXPECT_EQ(map.EntryCount(), 2);
  ASSERT_EQ(map.GetBucket(b).Count(), 2);
  EXPECT_EQ(CompareStringMapKeys(map.GetBucket(b)[0].key, map.GetBucket(b)[1].key), 0);
}

TEST(YStringItemArrayTest, InsertAndRemoveByIndex) {
  YStringItemArray<YString> bucket;
  EXPECT_EQ(bucket.InsertAt(-5, YString("b"), YString("2")), 0);
  EXPECT_EQ(bucket.InsertAt(100, YString("d"), YString("4")), 1);
  EXPECT_EQ(bucket.InsertSorted(YString("C"), YString("3")), 1);
  EXPECT_EQ(bucket.InsertSorted(Key("Ä"), YString("1")), 0);
  EXPECT_EQ(bucket.Add(YString("e"), YString("5")), 4);
  EXPECT_EQ(bucket.Capacity(), 8);
  EXPECT_EQ(FindStringPairItem(0, bucket.Count() - 1, bucket, YString("c")), 2);
  EXPECT_EQ(FindStringPairItem(0, bucket.Count() - 1, bucket, YString("x")), -1);
  EXPECT_EQ(FindStringPairItem(-10, 100, bucket, YString("E")), 4);  // bounds are clipped
  EXPECT_EQ(FindStringItemInsertPosition(0, bucket.Count() - 1, bucket, YString("bb")), 2);
  EXPECT_EQ(FindStringItemInsertPosition(0, bucket.Count() - 1, bucket, YString("z")), 5);
  EXPECT_EQ(FindStringItemInsertPosition(0, bucket.Count() - 1, bucket, YString("D")), 3);

  for (int32_t bad : {-1, 5, 1000}) {
    try {
      bucket.RemoveAt(bad, false, true);
      ADD_FAILURE() << bad;
    } catch (const YException& e) {
      EXPECT_EQ(e.GetMessage().ToUTF8(), "Index out of range.");
      EXPECT_EQ(e.GetCode(), 0);
    }
  }
  EXPECT_EQ(bucket.Count(), 5);
  bucket.RemoveAt(0, false, false);  // no shrink: storage stays
  EXPECT_EQ(bucket.Capacity(), 8);
  EXPECT_EQ(bucket[0].key.ToUTF8(), "b");
  bucket.SetCapacity(4);
  EXPECT_TRUE(bucket.UsesInlineStorage());
  EXPECT_EQ(bucket[3].value.ToUTF8(), "5");
  bucket.SetCapacity(2);  // entries that no longer fit are released
  EXPECT_EQ(bucket.Count(), 2);
  bucket.SetCapacity(0);
  EXPECT_EQ(bucket.Count(), 0);
}

TEST(YStringItemArrayTest, BinaryInsertKeepsOrderBeyondSevenEntries) {
  YStringItemArray<YString> bucket;
  const char* keys[] = {"m", "c", "x", "a", "q", "e", "z", "b", "n", "M", "d", "y", "a"};
  for (const char* k : keys) bucket.InsertSorted(YString(k), YString(k));
  ASSERT_EQ(bucket.Count(), 13);
  EXPECT_EQ(bucket.Capacity(), 16);
  for (int32_t i = 1; i < bucket.Count(); ++i) EXPECT_LE(CompareStringMapKeys(bucket[i - 1].key, bucket[i].key), 0) << i;
}

// Appends grow 1, 2, 3, 4 inside the entry, then 8; shrinking removals keep 4 in 4, 3 in 4 (that
// value kept by the caller), 2 in 2, then 1 and nothing. Values are deleted unless kept.
TEST(YStringItemArrayTest, AddsAndShrinkingRemovalsFollowTheCapacityRules) {
  Counted::alive = 0;
  YStringItemArray<Counted*> bucket;
  const int32_t grown[] = {1, 2, 3, 4, 8};
  for (int32_t capacity : grown) {
    const int32_t n = bucket.Count();
    EXPECT_EQ(bucket.Add(YString(std::string(1, static_cast<char>('a' + n)).c_str()), new Counted(n)), n);
    EXPECT_EQ(bucket.Capacity(), capacity) << bucket.Count();
  }
  Counted* kept = bucket[2].value;
  const struct {
    int32_t index;
    bool keep;
    int32_t capacity;
    int alive;
    const char* keys;
  } steps[] = {{0, false, 4, 4, "bcde"}, {1, true, 4, 4, "bde"}, {0, false, 2, 3, "de"}, {1, false, 1, 2, "d"},
               {0, false, 0, 1, ""}};
  for (const auto& step : steps) {
    bucket.RemoveAt(step.index, step.keep, true);
    EXPECT_EQ(bucket.Capacity(), step.capacity);
    EXPECT_EQ(bucket.UsesInlineStorage(), step.capacity >= 1);
    EXPECT_EQ(Counted::alive, step.alive);
    std::string keys;
    for (int32_t i = 0; i < bucket.Count(); ++i) keys += bucket[i].key.ToUTF8();
    EXPECT_EQ(keys, step.keys);
  }
  delete kept;
  EXPECT_EQ(Counted::alive, 0);
}
