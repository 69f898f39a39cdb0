/*
 * Tests an array of strings by its texts, its capacity and the reference counts of long texts.
 * Texts of 80 or 100 characters live in a shared block, so BlockReferences shows whether an entry
 * shares it and whether a removal gave up its reference exactly once. Storage rules come first,
 * then sorting, sorted insertion and search, joining and splitting, and copying. The last tests
 * compare sorted insertion with a plain reference version of its rules, in this array and in
 * YStringItemArray, since both have to choose the same index.
 */
#include "core/containers/YStringArray.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdio>
#include <string>
#include <vector>

#include "core/YCoreTestSupport.h"
#include "core/containers/YStringMap.h"
#include "core/text/YAccentFolding.h"

namespace {

using core_test::Text;

// Compares by exact UTF-8 text, so differences of case and accent that the folded ordering ignores
// still show up in the expectations.
std::vector<std::string> Entries(const YStringArray& array) {
  std::vector<std::string> out;
  for (int32_t i = 0; i < array.Count(); ++i) out.push_back(array[i].ToUTF8());
  return out;
}

// Fills by Add, so the capacity follows the append rule: three texts leave a capacity of 4.
YStringArray Of(const std::vector<std::string>& texts) {
  YStringArray array;
  for (const std::string& t : texts) array.Add(Text(t));
  return array;
}

TEST(YStringArrayTest, AppendsGrowCapacityOneTwoFourEight) {
  YStringArray array;
  const int32_t expected[] = {1, 2, 4, 4, 8, 8, 8, 8, 16};
  for (int32_t capacity : expected) {
    array.Add(YString("x"));
    EXPECT_EQ(array.Capacity(), capacity) << "after append " << array.Count();
  }
}

TEST(YStringArrayTest, AddingAnEntryOfTheSameArrayCopiesItBeforeGrowing) {
  YStringArray array = Of({std::string(100, 'a')});  // a heap string
  // The argument refers to a record inside the storage that is about to be replaced, so it must be
  // copied before the old block goes.
  array.Add(array[0]);                                // grows: the record moves
  array.Add(array[1]);
  EXPECT_EQ(Entries(array), (std::vector<std::string>(3, std::string(100, 'a'))));
  // The three entries share one text block, hence three references.
  EXPECT_EQ(array[0].BlockReferences(), 3);
}

TEST(YStringArrayTest, RemoveAtOutOfRangeThrowsAndChangesNothing) {
  YStringArray array = Of({"a", "b"});
  YString* items = array.Items();
  // With two entries, index 2 is the first one out of range.
  for (int32_t index : {-1, 2}) {
    core_test::ExpectThrows([&] { array.RemoveAt(index, YKeep::Destroy, YShrink::Yes); }, "Index out of range.", 0);
  }
  EXPECT_EQ(array.Items(), items);
  EXPECT_EQ(array.Capacity(), 2);
  EXPECT_EQ(Entries(array), (std::vector<std::string>{"a", "b"}));
}

TEST(YStringArrayTest, RemoveAtReleasesShiftsAndShrinks) {
  const YString shared = Text(std::string(80, 'h'));
  YStringArray array = Of({"a", "b", "c"});
  array.Add(shared);
  array.Add(Text("e"));
  // One reference is the local variable, the other the entry at index 3.
  EXPECT_EQ(shared.BlockReferences(), 2);

  // Five entries in 8 slots become four, which fit a capacity of 4.
  array.RemoveAt(3, YKeep::Destroy, YShrink::Yes);
  EXPECT_EQ(shared.BlockReferences(), 1);
  EXPECT_EQ(Entries(array), (std::vector<std::string>{"a", "b", "c", "e"}));
  EXPECT_EQ(array.Capacity(), 4);

  // The text is handed to the caller rather than dropped. Three entries still need 4 slots, so
  // shrinking changes nothing here.
  const YString taken = array.TakeAt(0, YShrink::Yes);
  EXPECT_EQ(taken.ToUTF8(), "a");
  EXPECT_EQ(array.Capacity(), 4);
  EXPECT_EQ(Entries(array), (std::vector<std::string>{"b", "c", "e"}));
}

TEST(YStringArrayTest, RemovingTheOnlyEntryWithShrinkFreesTheStorage) {
  YStringArray array = Of({"only"});
  array.RemoveAt(0, YKeep::Destroy, YShrink::Yes);
  EXPECT_EQ(array.Items(), nullptr);
  EXPECT_EQ(array.Capacity(), 0);
  EXPECT_EQ(array.Count(), 0);
}

TEST(YStringArrayTest, ClearReleasesEverything) {
  const YString shared = Text(std::string(80, 'h'));
  YStringArray array;
  array.Add(shared);
  array.Add(shared);
  array.Clear();
  // The two entries raised the count to 3; once they are released only the local variable holds
  // the block.
  EXPECT_EQ(shared.BlockReferences(), 1);
  EXPECT_EQ(array.Items(), nullptr);
  EXPECT_EQ(array.Capacity(), 0);
  EXPECT_EQ(array.Count(), 0);
}

TEST(YStringArrayTest, SortIsFoldedCaseInsensitiveAndStable) {
  // Folding makes Ä equal to a and B equal to b, so those pairs keep their input order: a before
  // Ä, b before B. The longer ab follows both forms of a.
  YStringArray array = Of({"b", "B", "a", "Ä", "ab"});
  array.Sort();
  EXPECT_EQ(Entries(array), (std::vector<std::string>{"a", "Ä", "ab", "b", "B"}));
}

TEST(YStringArrayTest, SortWithNaturalOrderPutsNumbersByValueAndKeepsEqualsInOrder) {
  YStringArray array = Of({"take 10", "Take 2", "take 1", "b", "B", "a"});
  // Digits compare as a number, so 2 comes before 10 although the character 1 is below 2.
  array.SortWith(CompareStringsNatural);
  EXPECT_EQ(Entries(array), (std::vector<std::string>{"a", "b", "B", "take 1", "Take 2", "take 10"}));
}

TEST(YStringArrayTest, SortWithTakesTheRightStringOnlyWhenTheComparisonIsPositive) {
  // Many more strings than the stack scratch holds; the comparison sees only the first letter, so
  // each group must keep the order in which its strings were added.
  YStringArray array;
  std::vector<std::string> expected[3];
  for (int i = 0; i < 5000; ++i) {
    // 7 leaves remainder 1 on division by 3, so the letters simply repeat c, a, b as i rises.
    const char letter = "cab"[(i * 7) % 3];
    std::string text = std::string(1, letter) + std::to_string(i);
    expected[letter - 'a'].push_back(text);
    array.Add(Text(text));
  }
  // The number after the letter is invisible to this comparison, so strings of one group are equal
  // and any swap among them would show in the final order.
  array.SortWith([](const YString& a, const YString& b) { return static_cast<int32_t>(a.At(0)) - static_cast<int32_t>(b.At(0)); });
  std::vector<std::string> all;
  for (const auto& group : expected) all.insert(all.end(), group.begin(), group.end());
  EXPECT_EQ(Entries(array), all);

  YStringArray one = Of({"x"});
  one.SortWith(CompareStringsNatural);
  EXPECT_EQ(Entries(one), (std::vector<std::string>{"x"}));
}

// Up to 7 entries the new text goes before its equals.
TEST(YStringArrayTest, InsertSortedPutsTheTextBeforeItsEqualsInShortArrays) {
  YStringArray array;
  // Traced: mp3; aiff mp3; aiff mp3 wav; FLAC goes between aiff and mp3 at 1; flac equals FLAC and
  // takes its index 1; the empty text sorts first; zz finds six entries and goes to the end, 6.
  const struct {
    const char* text;
    int32_t index;
  } inserts[] = {{"mp3", 0}, {"aiff", 0}, {"wav", 2}, {"FLAC", 1}, {"flac", 1}, {"", 0}, {"zz", 6}};
  for (const auto& insert : inserts) EXPECT_EQ(array.InsertSorted(Text(insert.text)), insert.index) << insert.text;
  EXPECT_EQ(Entries(array), (std::vector<std::string>{"", "aiff", "flac", "FLAC", "mp3", "wav", "zz"}));
}

TEST(YStringArrayTest, FindSortedSearchesTheRangeFoldedAndCaseBlind) {
  YStringArray array = Of({"", "aiff", "flac", "mp3", "wav"});
  // Both bounds are inclusive, so the whole array is 0 to Count() - 1.
  for (int32_t i = 0; i < array.Count(); ++i) EXPECT_EQ(array.FindSorted(0, array.Count() - 1, array[i]), i);
  EXPECT_EQ(array.FindSorted(0, 4, Text("FLAC")), 2);
  // The accent is folded away, so this text equals wav at index 4.
  EXPECT_EQ(array.FindSorted(0, 4, Text("wäv")), 4);
  EXPECT_EQ(array.FindSorted(0, 4, Text("fla")), -1);   // a prefix is not the whole text
  EXPECT_EQ(array.FindSorted(0, 4, Text("ogg")), -1);   // between two entries
  EXPECT_EQ(array.FindSorted(0, 4, Text("zzz")), -1);   // after the last
  EXPECT_EQ(array.FindSorted(2, 4, Text("aiff")), -1);  // outside the range
  EXPECT_EQ(array.FindSorted(3, 2, Text("mp3")), -1);   // an empty range

  YStringArray one = Of({"wav"});
  EXPECT_EQ(one.FindSorted(0, 0, Text("WAV")), 0);
  EXPECT_EQ(one.FindSorted(0, 0, Text("aif")), -1);
  YStringArray none;
  // For an empty array the last index is -1, which makes an empty range and must give -1 without
  // reading an entry.
  EXPECT_EQ(none.FindSorted(0, -1, Text("wav")), -1);
}

TEST(YStringArrayTest, ConcatenateJoinsWithoutSeparator) {
  struct Case {
    std::vector<std::string> entries;
    std::string joined;
  };
  // In the last row 254 letters are followed by two, so b is unit 255 and c is unit 256, on either
  // side of the slice boundary. The 300 single letters cross it as well.
  const Case cases[] = {
      {{}, ""},
      {{"Gain", "", "Left"}, "GainLeft"},
      {std::vector<std::string>(300, "k"), std::string(300, 'k')},
      {{std::string(254, 'a'), "bc", "é"}, std::string(254, 'a') + "bcé"},  // across the 255-unit slices
  };
  for (const Case& c : cases) EXPECT_EQ(Of(c.entries).Concatenate().ToUTF8(), c.joined);
}

TEST(YStringArrayTest, SplitWordsAndSplitAppendPiecesAndFillers) {
  struct Case {
    std::string text;
    char16_t separator;  // 0: words
    std::vector<std::string> pieces;
  };
  // A separator closes the piece before it, and text after the last separator is added only if
  // there is some: "a||b|" gives a, empty, b with nothing after the final bar, and "||" gives two
  // empty pieces. Words follow the same rule with blanks, tabs and line breaks as separators.
  const Case cases[] = {
      {"Gain  Left ", 0, {"Gain", "", "Left"}},
      {" x", 0, {"", "x"}},
      {"", 0, {}},
      {"\tA\nB", 0, {"", "A", "B"}},
      {"a||b|", u'|', {"a", "", "b"}},
      {"|a", u'|', {"", "a"}},
      {"", u'|', {}},
      {"||", u'|', {"", ""}},
      {"a,b", u',', {"a", "b"}},
      {"a,,", u',', {"a", ""}},
      {",a", u',', {"", "a"}},
      {",", u',', {""}},
      {"", u',', {}},
  };
  for (const Case& c : cases) {
    // The entry already present shows that splitting appends to the target and does not clear it.
    YStringArray target = Of({"kept"});
    if (c.separator == 0) {
      Text(c.text).SplitWords(target, YString());
    } else {
      Text(c.text).Split(c.separator, target, YString());
    }
    std::vector<std::string> expected{"kept"};
    expected.insert(expected.end(), c.pieces.begin(), c.pieces.end());
    EXPECT_EQ(Entries(target), expected) << "'" << c.text << "'";
  }
}

TEST(YStringArrayTest, SplitAddsTheFillerForEveryExtraSeparator) {
  YStringArray target;
  // Two leading blanks close two empty pieces, and both receive the filler text.
  YString("  a").SplitWords(target, YString("_"));
  EXPECT_EQ(Entries(target), (std::vector<std::string>{"_", "_", "a"}));
}

TEST(YStringArrayTest, ClearNamedStringListsReleasesOrLetsGo) {
  const YString shared = Text(std::string(80, 'n'));
  YPointerArray<YNamedStringList> lists;
  auto* first = new YNamedStringList{shared, {}};
  first->items.Add(shared);
  lists.Add(first);
  lists.Add(nullptr);
  // Held by the local variable, the name of the first list and that list's one item; the null
  // entry adds nothing.
  EXPECT_EQ(shared.BlockReferences(), 3);

  auto* kept = new YNamedStringList{shared, {}};
  lists.Add(kept);
  // The list leaves the array undestroyed, so the clearing below cannot reach it and the test
  // deletes it itself.
  lists.DeleteAt(2, YKeep::Keep, YShrink::No);
  ClearNamedStringLists(lists, YKeep::Destroy, YFreeStorage::Yes);
  EXPECT_EQ(shared.BlockReferences(), 2);  // only the kept list's name is left
  EXPECT_EQ(lists.Items(), nullptr);
  EXPECT_EQ(lists.Capacity(), 0);
  delete kept;
}

}  // namespace

TEST(YStringArrayTest, MatchScoreComparesTheTwoWordLists) {
  YStringArray old;
  YStringArray now;
  // The words agree in number and order and differ from the first list only in case.
  for (const char* word : {"Band", "1", "Gain"}) old.Add(YString::FromUTF8(word));
  for (const char* word : {"band", "1", "gain"}) now.Add(YString::FromUTF8(word));
  EXPECT_EQ(old.GetMatchScore(now), 229376);
  YStringArray empty;
  EXPECT_EQ(empty.GetMatchScore(now), 2147483647 - 3);
}


TEST(YStringArrayTest, AssignCopiesTheStringsAndFitsTheStorage) {
  struct Case {
    std::vector<std::string> before;
    std::vector<std::string> source;
    int32_t capacity;
  };
  const std::string heap(100, 'h');  // shared, not copied, by the assignment
  // The resulting capacity depends on the source count alone, not on what the destination held: 2
  // strings give 2, 3 give 4, 5 give 8, and none frees the block even when six entries were there
  // before.
  const Case cases[] = {
      {{}, {}, 0},
      {{"a", "b", "c", "d", "e", "f"}, {}, 0},
      {{}, {"x"}, 1},
      {{"a", "b", "c"}, {"x", heap}, 2},
      {{"a"}, {"x", "y", heap}, 4},
      {{"a", "b", "c", "d", "e", "f"}, {"1", "2", "3", "4", "5"}, 8},
  };
  for (const Case& c : cases) {
    YStringArray source = Of(c.source);
    YStringArray destination = Of(c.before);
    destination.Assign(source);
    EXPECT_EQ(Entries(destination), c.source);
    EXPECT_EQ(destination.Capacity(), c.capacity) << c.source.size();
    if (c.capacity == 0) {
      EXPECT_EQ(destination.Items(), nullptr) << "freed at 0";
    }
    EXPECT_EQ(Entries(source), c.source) << "the source stays";
  }
  YStringArray same = Of({"a", "b", "c"});
  // Source and destination are the same object, so releasing the old entries before copying would
  // lose the texts.
  same.Assign(same);
  EXPECT_EQ(Entries(same), (std::vector<std::string>{"a", "b", "c"}));
}

namespace {

// Copies of 0, 2, 3 and 5 strings: the storage fits the count as Assign gives it, and a long text is
// shared with the original rather than copied.
TEST(YStringArrayTest, CopyConstructorFitsTheStorageAndSharesLongTexts) {
  const std::string heap(100, 'h');
  const struct {
    std::vector<std::string> texts;
    int32_t capacity;
  } cases[] = {{{}, 0}, {{"a", heap}, 2}, {{"a", "b", heap}, 4}, {{"1", "2", "3", "4", heap}, 8}};
  for (const auto& c : cases) {
    const YStringArray original = Of(c.texts);
    const YStringArray copy(original);
    EXPECT_EQ(Entries(copy), c.texts);
    EXPECT_EQ(copy.Capacity(), c.capacity) << c.texts.size();
    if (c.texts.empty()) {
      EXPECT_EQ(copy.Items(), nullptr);
    } else {
      // In the non-empty cases the last text is the long one. Its block is held once by the
      // original and once by the copy, at the same address.
      EXPECT_EQ(copy[copy.Count() - 1].BlockReferences(), 2);
      EXPECT_EQ(copy[copy.Count() - 1].StoragePointer(), original[original.Count() - 1].StoragePointer());
    }
  }
}

// Five appends, then shrinking removals from the front: 4 in 4, 3 in 4, 2 in 2, 1 in 1, no block.
// The long text's reference count tells that each removed string was released once.
TEST(YStringArrayTest, AddsAndShrinkingRemovalsFollowTheCapacityRules) {
  const YString shared = Text(std::string(80, 's'));
  YStringArray array;
  const int32_t grown[] = {1, 2, 4, 4, 8};
  for (int32_t capacity : grown) {
    array.Add(shared);
    EXPECT_EQ(array.Capacity(), capacity) << array.Count();
  }
  const int32_t shrunk[] = {4, 4, 2, 1, 0};
  for (int32_t capacity : shrunk) {
    array.RemoveAt(0, YKeep::Destroy, YShrink::Yes);
    EXPECT_EQ(array.Capacity(), capacity) << array.Count();
    // One reference belongs to the local variable and one to each entry left: after the first
    // removal four entries remain and the count is 5.
    EXPECT_EQ(shared.BlockReferences(), 1 + array.Count());
  }
  EXPECT_EQ(array.Items(), nullptr);
}

TEST(YStringArrayTest, InsertAtClampsTheIndexAndReturnsIt) {
  YStringArray array;
  // Builds c; a c; a b c; a b c d; and then 99 is clamped to 4, the end. The third and fifth
  // inserts find the array full and grow it, to 4 and to 8.
  const struct {
    int32_t index;
    const char* text;
    int32_t used;
    int32_t capacity;
  } steps[] = {{5, "c", 0, 1}, {-3, "a", 0, 2}, {1, "b", 1, 4}, {3, "d", 3, 4}, {99, "e", 4, 8}};
  for (const auto& step : steps) {
    EXPECT_EQ(array.InsertAt(step.index, Text(step.text)), step.used) << step.text;
    EXPECT_EQ(array.Capacity(), step.capacity) << step.text;
  }
  EXPECT_EQ(Entries(array), (std::vector<std::string>{"a", "b", "c", "d", "e"}));
  // Entries of the array itself, inserted while it grows past 8.
  for (int32_t i = 0; i < 4; ++i) array.InsertAt(0, array[4 + i]);
  // An insertion at the front moves the last entry e up by one, so index 4 + i names it in every
  // round. The fourth insertion brings the count to 9 and the capacity from 8 to 16, while its
  // argument lies in the old block.
  EXPECT_EQ(array.Capacity(), 16);
  EXPECT_EQ(Entries(array), (std::vector<std::string>{"e", "e", "e", "e", "a", "b", "c", "d", "e"}));
}

// The insertion index spelled out from the rules, over sorted integer keys: up to 7 entries the
// first one not below the key; from 8 the end when the last is not above it, the front when the
// first is not below it, else halving [a, b] (entry a below, entry b above) until b = a + 1, an equal
// midpoint returned as it is met.
int32_t ReferenceInsertIndex(const std::vector<int>& keys, int key) {
  const int32_t n = static_cast<int32_t>(keys.size());
  if (n <= 7) {
    for (int32_t i = 0; i < n; ++i) {
      if (keys[static_cast<size_t>(i)] >= key) return i;
    }
    return n;
  }
  // These two checks leave a key strictly between the first and the last, which the halving below
  // relies on.
  if (keys.back() <= key) return n;
  if (keys.front() >= key) return 0;
  int32_t a = 0;
  int32_t b = n - 1;
  // keys[a] stays below the key and keys[b] above it. While b is beyond a + 1 the midpoint lies
  // strictly between them, so the range shrinks in each round and the loop ends.
  while (b != a + 1) {
    const int32_t m = a + (b - a) / 2;
    const int k = keys[static_cast<size_t>(m)];
    // The match need not be the first of its run. For the nine keys 0 0 0 1 1 2 2 2 3 and key 1
    // the first midpoint is 4, which is returned although index 3 is equal too.
    if (k == key) return m;
    if (k < key) {
      a = m;
    } else {
      b = m;
    }
  }
  return b;
}

// "k07" and "K07" are equal keys in both orders, so the new entry is told from its equals by case.
YString KeyText(int key, bool upper) {
  char text[16];
  // Adding 1 turns the lowest key, -1, into 00, so no minus sign appears. Two digits with a
  // leading zero make the text order agree with the number order.
  std::snprintf(text, sizeof text, "%c%02d", upper ? 'K' : 'k', key + 1);
  return YString(text);
}

// Arrays of 0 to 20 entries with runs of 2 and 3 equal keys; every key from below the first to above
// the last goes into a fresh copy, in both containers that keep sorted text.
TEST(YStringArrayTest, InsertSortedFindsTheIndexOfTheRulesOnBothSearchPaths) {
  for (int32_t n = 0; n <= 20; ++n) {
    std::vector<int> keys;
    // Integer division gives 0 0 0 1 1 2 2 2 3 3 and so on, already ascending, so plain Add builds
    // sorted arrays below.
    for (int32_t i = 0; i < n; ++i) keys.push_back(i * 2 / 5);
    const int top = n == 0 ? 0 : keys.back() + 1;
    for (int key = -1; key <= top; ++key) {
      const int32_t expected = ReferenceInsertIndex(keys, key);
      // Built anew for each key, since an insertion changes the array that the expected index was
      // worked out for.
      YStringArray array;
      YStringItemArray<YString> bucket;
      for (int k : keys) {
        array.Add(KeyText(k, false));
        bucket.Add(KeyText(k, false), YString());
      }
      ASSERT_EQ(array.InsertSorted(KeyText(key, true)), expected) << n << " entries, key " << key;
      // The index alone could agree by chance; the upper-case text proves that the new entry, and
      // not an equal old one, stands there.
      EXPECT_EQ(array[expected].ToUTF8(), KeyText(key, true).ToUTF8());
      ASSERT_EQ(bucket.InsertSorted(KeyText(key, true), YString()), expected) << n << " entries, key " << key;
      EXPECT_EQ(bucket[expected].key.ToUTF8(), KeyText(key, true).ToUTF8());
      // Runs to n inclusive because the array holds n + 1 entries after the insertion.
      for (int32_t i = 1; i <= n; ++i) EXPECT_LE(CompareStringsFolded(array[i - 1], array[i]), 0);
    }
  }
}

TEST(YStringArrayTest, InsertSortedGoesBeforeAnEqualEntryAndAppendsAfterAnEqualLast) {
  YStringArray abc = Of({"A", "B", "C"});
  // Three entries take the short path, so b goes in front of its equal B.
  EXPECT_EQ(abc.InsertSorted(Text("b")), 1);
  EXPECT_EQ(Entries(abc), (std::vector<std::string>{"A", "b", "B", "C"}));

  // Nine entries take the long path: the last one, C, is not above c, so c is appended at 9,
  // behind its equal. The short path would have put it at 8.
  YStringArray nine = Of({"1", "2", "3", "4", "5", "6", "7", "8", "C"});
  EXPECT_EQ(nine.InsertSorted(Text("c")), 9);
  EXPECT_EQ(nine[9].ToUTF8(), "c");
}

}  // namespace
