// The preset-manager operations on settings trees: SortSubitems, the two counts and MergeRandomly.
#include <gtest/gtest.h>
#include <pthread.h>

#include <cctype>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/YCoreTestSupport.h"
#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/settings/YXMLItemTestSupport.h"
#include "core/system/YRandom.h"
#include "core/text/YSearchQuery.h"
#include "core/text/YShortString.h"
#include "core/text/YString.h"

namespace {

using core_test::ExpectThrows;
using xml_test::N;
using xml_test::S;
using xml_test::Text;
using xml_test::U;

// Every link and count of the subtree agrees.
::testing::AssertionResult Linked(const YXMLItem& top) { return xml_test::Consistent(top); }

// Keeps the shared random state of the process as a test found it.
class RandomStateGuard {
 public:
  RandomStateGuard() : saved_(YRandom::State()) {}
  ~RandomStateGuard() { YRandom::Seed(saved_); }
  RandomStateGuard(const RandomStateGuard&) = delete;
  RandomStateGuard& operator=(const RandomStateGuard&) = delete;

 private:
  uint64_t saved_;
};

// ---- a plain model of a tree and of the random merge, written from the draw rules ----

struct Node {
  std::string name;
  std::string value;
  std::vector<std::pair<std::string, std::string>> attributes;
  std::vector<Node> subitems;
  bool operator==(const Node&) const = default;
};

// The test trees use ASCII names, where the folded comparison is ASCII case-insensitive.
bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

Node ToNode(const YXMLItem& item) {
  Node node{Text(item.GetName()), Text(item.GetValue().ToString()), {}, {}};
  for (const YXMLAttribute* r = item.GetAttributes().GetFirst(); r != nullptr; r = r->GetNext()) {
    node.attributes.emplace_back(Text(YString(r->GetName().GetName())), Text(r->GetValue().ToString()));
  }
  for (const YXMLItem* s = item.GetFirstSubitem(); s != nullptr; s = s->GetNext()) node.subitems.push_back(ToNode(*s));
  return node;
}

// The 48-bit generator read the way the randomizer reads it: every draw steps the state first.
struct ModelRandom {
  uint64_t state;
  uint64_t Step() {
    state = (state * 25214903917ULL + 11) % (uint64_t{1} << 48);
    return state;
  }
  bool Coin() { return ((Step() >> 16) & 1) != 0; }                         // bit 16
  uint32_t Eighth() { return static_cast<uint32_t>((Step() >> 16) & 7); }   // bits 16-18
  bool OneInThree() { return static_cast<uint32_t>(Step() >> 16) % 3 == 0; }  // bits 16-47
};

void ModelMerge(Node& target, Node& source, bool recursive, ModelRandom& random) {
  if (random.Coin()) target.value = source.value;
  size_t i = 0;
  while (i < target.subitems.size()) {
    const bool twin = i + 1 < target.subitems.size() && SameName(target.subitems[i + 1].name, target.subitems[i].name);
    size_t j = 0;
    while (j < source.subitems.size() && !SameName(source.subitems[j].name, target.subitems[i].name)) ++j;
    if (j == source.subitems.size()) {
      ++i;
      continue;
    }
    bool removed = false;
    const uint32_t d = random.Eighth();
    if (d == 1) {
      target.subitems[i] = source.subitems[j];
    } else if (d == 2 && twin) {
      if (random.Coin()) {
        target.subitems.erase(target.subitems.begin() + static_cast<ptrdiff_t>(i));
        removed = true;
      } else {
        target.subitems.push_back(source.subitems[j]);
      }
    } else if (d != 0 && recursive) {
      ModelMerge(target.subitems[i], source.subitems[j], true, random);
    }
    source.subitems.erase(source.subitems.begin() + static_cast<ptrdiff_t>(j));
    if (!removed) ++i;
  }
  for (const Node& s : source.subitems) {
    if (random.Coin()) target.subitems.push_back(Node{s.name, s.value, s.attributes, {}});
  }
  for (const auto& [name, value] : source.attributes) {
    if (!random.OneInThree()) continue;
    bool found = false;
    for (auto& attribute : target.attributes) {
      if (SameName(attribute.first, name)) {
        attribute.second = value;
        found = true;
        break;
      }
    }
    if (!found) target.attributes.emplace_back(name, value);
  }
}

// Few names, so that partners and same-named neighbours are common; case differs to test folding.
void FillRandom(YXMLItem& item, std::mt19937& rng, int32_t depth) {
  static const char* const kNames[] = {"a", "b", "A", "c", "B"};
  static const char* const kAttributes[] = {"x", "y", "X", "z"};
  item.GetValue().SetString(YString(std::to_string(rng() % 100).c_str()));
  const uint32_t attributes = rng() % 3;
  for (uint32_t k = 0; k < attributes; ++k) {
    item.SetAttribute(N(kAttributes[rng() % 4]), YVariant(YString(std::to_string(rng() % 1000).c_str())));
  }
  if (depth == 0) return;
  const uint32_t count = rng() % 5;
  for (uint32_t k = 0; k < count; ++k) FillRandom(item.AppendSubitem(S(kNames[rng() % 5])), rng, depth - 1);
}

YXMLItem& AppendPreset(YXMLItem& parent, const char* name, const char* info) {
  YXMLItem& preset = parent.AppendSubitem(S("preset"));
  if (name != nullptr) preset.SetAttribute(N("name"), YVariant(U(name)));
  if (info != nullptr) preset.SetAttribute(N("info"), YVariant(U(info)));
  return preset;
}

// A chain of depth items below root, each named name; returns the deepest.
YXMLItem* AppendChain(YXMLItem& root, const char* name, int32_t depth) {
  YXMLItem* item = &root;
  for (int32_t i = 0; i < depth; ++i) item = &item->AppendSubitem(S(name));
  return item;
}

constexpr int32_t kDeep = 200000;

// Runs work on a thread with a 256 KiB stack and waits for it.
void RunOnSmallStack(const std::function<void()>& work) {
  pthread_attr_t attributes;
  ASSERT_EQ(pthread_attr_init(&attributes), 0);
  ASSERT_EQ(pthread_attr_setstacksize(&attributes, 256 * 1024), 0);
  pthread_t thread;
  auto run = [](void* argument) -> void* {
    (*static_cast<const std::function<void()>*>(argument))();
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attributes, run, const_cast<std::function<void()>*>(&work)), 0);
  ASSERT_EQ(pthread_join(thread, nullptr), 0);
  pthread_attr_destroy(&attributes);
}

}  // namespace

// ---- SortSubitems ----

TEST(YXMLItemTest, SortSubitemsIsStableFoldedAndPutsAMissingAttributeFirst) {
  struct Case {
    std::vector<const char*> texts;  // nullptr: no attribute
    std::vector<int32_t> order;      // input positions in the expected order
  };
  const Case cases[] = {
      {{"b", "a", "B", nullptr}, {3, 1, 0, 2}},                   // b and B are equal and keep their order
      {{"é", "E", "d", "f"}, {2, 0, 1, 3}},                        // accents fold
      {{"ab", "a", "", "a"}, {2, 1, 3, 0}},                        // a shorter text first; empty = missing
      {{"z", "y", "x", "w", "v"}, {4, 3, 2, 1, 0}},               // reversed
      {{"a", "b", "c"}, {0, 1, 2}},                                // already sorted
      {{"only"}, {0}},
  };
  for (const Case& c : cases) {
    YXMLItem bank(S("bank"));
    std::vector<const YXMLItem*> items;
    for (const char* text : c.texts) items.push_back(&AppendPreset(bank, text, "info"));
    bank.SortSubitems(S("NAME"));  // attribute names ignore ASCII case
    std::vector<const YXMLItem*> sorted;
    for (const YXMLItem* s = bank.GetFirstSubitem(); s != nullptr; s = s->GetNext()) sorted.push_back(s);
    std::vector<const YXMLItem*> expected;
    for (int32_t k : c.order) expected.push_back(items[static_cast<size_t>(k)]);
    EXPECT_EQ(sorted, expected) << "first text " << (c.texts[0] != nullptr ? c.texts[0] : "(none)");
    EXPECT_TRUE(Linked(bank));
  }
}

TEST(YXMLItemTest, SortSubitemsOrdersLargeBanksByTextAndKeepsSubtreesAndCaches) {
  YXMLItem bank(S("bank"));
  // Numbers sort as their texts ("10" before "9"); each item carries its subtree along.
  constexpr int32_t kCount = 3000;
  for (int32_t i = kCount - 1; i >= 0; --i) {
    YXMLItem& preset = bank.AppendSubitem(S("preset"));
    preset.SetAttribute(N("name"), YVariant(i % 1000));
    preset.AppendSubitem(S("state")).GetValue().SetInt32(i);
  }
  ASSERT_TRUE(bank.HasSubitem(S("preset")));
  YXMLItem* cached = &bank.GetCachedSubitem();
  bank.SortSubitems(S("name"));
  EXPECT_TRUE(Linked(bank));
  EXPECT_EQ(&bank.GetCachedSubitem(), cached);  // the same object, wherever it went
  const YXMLItem* previous = nullptr;
  for (const YXMLItem* s = bank.GetFirstSubitem(); s != nullptr; s = s->GetNext()) {
    const int32_t state = s->GetFirstSubitem()->GetValue().ToInt32();
    EXPECT_EQ(s->GetAttributeText(N("name"), S("")).ToUTF8(), std::to_string(state % 1000));
    if (previous != nullptr) {
      const int32_t order = CompareXMLItemsByAttribute(S("name"), *previous, *s);
      ASSERT_LE(order, 0);
      // Equal names keep their input order, which ran from high states to low.
      if (order == 0) {
        ASSERT_GT(previous->GetFirstSubitem()->GetValue().ToInt32(), state);
      }
    }
    previous = s;
  }
}

// ---- SortSubitemsByName and SortItemsByNameAttribute ----

TEST(YXMLItemTest, SortSubitemsByNameIsStableFoldedAndRelinksInPlace) {
  struct Case {
    std::vector<const char*> names;
    std::vector<int32_t> order;  // input positions in the expected order
  };
  const Case cases[] = {
      {{"b", "A", "c"}, {1, 0, 2}},
      {{"b", "B", "a", "b"}, {2, 0, 1, 3}},           // equal names keep their order
      {{"e", "d", "c", "b", "a"}, {4, 3, 2, 1, 0}},  // reversed: the first and last links move
      {{"x", "Ä", "a"}, {1, 2, 0}},                  // accents fold
      {{"ab", "a", "b", "a"}, {1, 3, 0, 2}},
      {{"only"}, {0}},
      {{}, {}},
  };
  for (const Case& c : cases) {
    YXMLItem parent(S("parent"));
    std::vector<const YXMLItem*> items;
    for (const char* name : c.names) items.push_back(&parent.AppendSubitem(U(name)));
    parent.SortSubitemsByName();
    std::vector<const YXMLItem*> sorted;
    for (const YXMLItem* s = parent.GetFirstSubitem(); s != nullptr; s = s->GetNext()) sorted.push_back(s);
    std::vector<const YXMLItem*> expected;
    for (int32_t k : c.order) expected.push_back(items[static_cast<size_t>(k)]);
    EXPECT_EQ(sorted, expected) << c.names.size() << " children";
    EXPECT_TRUE(Linked(parent));
  }
}

TEST(YXMLItemTest, SortItemsByNameAttributeSortsPointersWithAMissingNameFirst) {
  YXMLItem bank(S("bank"));
  YXMLItem& b = bank.AppendSubitem(S("item"));
  b.SetAttribute(N("Name"), YVariant(U("b")));
  YXMLItem& missing = bank.AppendSubitem(S("item"));
  YXMLItem& a = bank.AppendSubitem(S("item"));
  a.SetAttribute(N("name"), YVariant(U("A")));
  YXMLItem& empty = bank.AppendSubitem(S("item"));
  empty.SetAttribute(N("Name"), YVariant(U("")));
  EXPECT_LT(CompareNameAttributes(missing, a), 0);
  EXPECT_EQ(CompareNameAttributes(missing, empty), 0);
  std::vector<YXMLItem*> items = {&b, &missing, &a, &empty};
  SortItemsByNameAttribute(items.data(), 4);
  EXPECT_EQ(items, (std::vector<YXMLItem*>{&missing, &empty, &a, &b}));
  EXPECT_EQ(bank.GetFirstSubitem(), &b) << "the tree itself is not reordered";
  SortItemsByNameAttribute(items.data(), 1);
  SortItemsByNameAttribute(nullptr, 0);
  EXPECT_EQ(items.front(), &missing);
}

// ---- MoveSubitem ----

TEST(YXMLItemTest, MoveSubitemPlacesTheChildAtTheIndexClippedToTheList) {
  struct Case {
    int32_t count;
    int32_t from;
    int32_t to;
    std::string order;  // the children's names afterwards
  };
  const Case cases[] = {
      {4, 0, 2, "bcad"}, {4, 3, 1, "adbc"}, {4, 1, 1, "abcd"},    // equal indices: nothing
      {4, 2, 0, "cabd"}, {4, 2, -5, "cabd"},                       // 0 or less: to the front
      {4, 1, 3, "acdb"}, {4, 0, 99, "bcda"},                       // beyond the last index: to the end
      {1, 0, 5, "a"}, {0, 0, 1, ""},                               // fewer than two children
      {3, -1, 0, "abc"}, {3, 3, 0, "abc"},                         // from outside the list
  };
  for (const Case& c : cases) {
    YXMLItem folder(S("folder"));
    for (int32_t i = 0; i < c.count; ++i) folder.AppendSubitem(YString::FromUTF8(std::string(1, static_cast<char>('a' + i))));
    folder.MoveSubitem(c.from, c.to);
    std::string order;
    for (const YXMLItem* s = folder.GetFirstSubitem(); s != nullptr; s = s->GetNext()) order += Text(s->GetName());
    EXPECT_EQ(order, c.order) << c.count << ": " << c.from << " -> " << c.to;
    EXPECT_EQ(folder.GetSubitemCount(), c.count);
    EXPECT_TRUE(Linked(folder));
  }
}

TEST(YXMLItemTest, CompareXMLItemsByAttributeReadsMissingAsEmpty) {
  YXMLItem bank(S("bank"));
  const YXMLItem& missing = AppendPreset(bank, nullptr, "x");
  const YXMLItem& lower = AppendPreset(bank, "kick", nullptr);
  const YXMLItem& upper = AppendPreset(bank, "KÏCK", nullptr);
  const YXMLItem& empty = AppendPreset(bank, "", nullptr);
  EXPECT_EQ(CompareXMLItemsByAttribute(S("name"), lower, upper), 0);
  EXPECT_EQ(CompareXMLItemsByAttribute(S("name"), missing, empty), 0);
  EXPECT_LT(CompareXMLItemsByAttribute(S("name"), missing, lower), 0);
  EXPECT_GT(CompareXMLItemsByAttribute(S("name"), upper, missing), 0);
  EXPECT_EQ(CompareXMLItemsByAttribute(S("info"), lower, upper), 0);  // neither has one
}

// ---- counts ----

TEST(YXMLItemTest, CountSubitemsRecursiveCountsEveryDepthAndBelowMatches) {
  YXMLItem root(S("preset"));  // the item itself is not counted
  YXMLItem& folder = root.AppendSubitem(S("folder"));
  folder.AppendSubitem(S("Preset")).AppendSubitem(S("PRESET")).AppendSubitem(S("preset"));
  folder.AppendSubitem(S("presets"));  // the whole name must match
  root.AppendSubitem(U("présèt"));      // accents fold
  root.AppendSubitem(S("other")).AppendSubitem(S("preset"));
  EXPECT_EQ(root.CountSubitemsRecursive(S("preset")), 5);
  EXPECT_EQ(root.CountSubitemsRecursive(S("folder")), 1);
  EXPECT_EQ(root.CountSubitemsRecursive(S("none")), 0);
  EXPECT_EQ(folder.CountSubitemsRecursive(S("preset")), 3);
  EXPECT_EQ(YXMLItem(S("empty")).CountSubitemsRecursive(S("empty")), 0);
}

TEST(YXMLItemTest, CountMatchingSubitemsSearchesNameSpaceInfo) {
  YXMLItem bank(S("bank"));
  AppendPreset(bank, "Warm Pad", "slow attack");
  AppendPreset(bank, "Kick", "Drum");
  AppendPreset(bank, nullptr, "drum loop");  // text " drum loop"
  AppendPreset(bank, "Snäre", nullptr);       // text "Snäre "
  YXMLItem& folder = bank.AppendSubitem(S("folder"));
  AppendPreset(folder, "Deep Kick", "drum").AppendSubitem(S("preset")).SetAttribute(N("NAME"), YVariant(S("kick 2")));
  folder.AppendSubitem(S("other")).SetAttribute(N("name"), YVariant(S("kick")));  // not a preset

  struct Case {
    const char* query;
    int32_t expected;
  };
  const Case cases[] = {
      {"", 6},              // no groups: every preset at every depth, with or without attributes
      {"kick", 3},          // nested presets and the attribute name's case
      {"DRUM", 3},          // the info half, case-insensitive
      {"kick&drum", 2},     // all terms of a group
      {"snare|pad", 2},     // alternatives; accents fold
      {"k d", 2},           // "Kick Drum", "Deep Kick drum": name, one space, info
      {"e ", 1},            // "Snäre " ends in the separator
      {" drum l", 1},       // a missing name leaves the leading space
      {"zzz", 0},
  };
  for (const Case& c : cases) {
    YSearchQuery query;
    query.Compile(S(c.query));
    EXPECT_EQ(bank.CountMatchingSubitems(S("preset"), S("name"), S("info"), query), c.expected) << "'" << c.query << "'";
  }
  YSearchQuery none;
  EXPECT_EQ(bank.CountMatchingSubitems(S("folder"), S("name"), S("info"), none), 1);
}

TEST(YXMLItemTest, CountsAndMergeHandleVeryDeepTreesOnASmallStack) {
  YXMLItem root(S("root"));
  YXMLItem* deepest = AppendChain(root, "preset", kDeep);
  deepest->SetAttribute(N("name"), YVariant(S("bottom")));
  YXMLItem other(S("root"));
  AppendChain(other, "preset", kDeep);

  // A host thread's stack: one stack frame per level would need megabytes.
  struct Results {
    int32_t presets = -1;
    int32_t everyText = -1;
    int32_t bottom = -1;
    int32_t otherLeft = -1;
    int32_t merged = -1;
  } results;
  RandomStateGuard guard;
  RunOnSmallStack([&] {
    results.presets = root.CountSubitemsRecursive(S("preset"));
    YSearchQuery query;
    results.everyText = root.CountMatchingSubitems(S("preset"), S("name"), S("info"), query);
    query.Compile(S("bottom"));
    results.bottom = root.CountMatchingSubitems(S("preset"), S("name"), S("info"), query);
    // Equal chains merge level by level; whatever the draws, the other chain is consumed at the top.
    results.otherLeft = 0;
    for (uint64_t seed = 0; seed < 4; ++seed) {
      YRandom::Seed(seed);
      YXMLItem copy(other);
      root.MergeRandomly(copy, YXMLItem::MergeDepth::Recursive);
      results.otherLeft += copy.GetSubitemCount();
    }
    results.merged = root.CountSubitemsRecursive(S("preset"));
  });
  EXPECT_EQ(results.presets, kDeep);
  EXPECT_EQ(results.everyText, kDeep);
  EXPECT_EQ(results.bottom, 1);
  EXPECT_EQ(results.otherLeft, 0);
  EXPECT_EQ(results.merged, kDeep);
  EXPECT_TRUE(Linked(root));
}

// ---- MergeRandomly ----

TEST(YXMLItemTest, MergeRandomlyFollowsTheDrawRulesOnRandomTrees) {
  RandomStateGuard guard;
  std::mt19937 rng(2145);
  for (int32_t round = 0; round < 400; ++round) {
    const bool recursive = round % 2 == 0;
    YXMLItem target(S("root"));
    YXMLItem source(S("root"));
    FillRandom(target, rng, 3);
    FillRandom(source, rng, 3);
    Node expectedTarget = ToNode(target);
    Node expectedSource = ToNode(source);
    ModelRandom model{rng() * uint64_t{0x100000001}};
    YRandom::Seed(model.state);
    ModelMerge(expectedTarget, expectedSource, recursive, model);

    target.MergeRandomly(source, recursive ? YXMLItem::MergeDepth::Recursive : YXMLItem::MergeDepth::TopLevel);
    ASSERT_EQ(ToNode(target), expectedTarget) << "round " << round;
    ASSERT_EQ(ToNode(source), expectedSource) << "round " << round;
    ASSERT_EQ(YRandom::State(), model.state) << "round " << round;  // no draw more, none fewer
    ASSERT_TRUE(Linked(target));
    ASSERT_TRUE(Linked(source));
  }
}

TEST(YXMLItemTest, MergeRandomlyRemovesEveryMatchedSubitemFromTheOtherTree) {
  RandomStateGuard guard;
  for (uint64_t seed = 0; seed < 64; ++seed) {
    YRandom::Seed(seed * 7919);
    // No two neighbours of this item share a name, so every draw leaves the matching the same.
    YXMLItem target(S("root"));
    target.AppendSubitem(S("a")).AppendSubitem(S("deep"));
    target.AppendSubitem(S("B"));
    target.AppendSubitem(S("a"));
    target.AppendSubitem(S("d"));
    YXMLItem source(S("root"));
    for (const char* name : {"a", "b", "c", "A", "a", "b"}) source.AppendSubitem(S(name)).AppendSubitem(S("deep"));
    target.MergeRandomly(source, seed % 2 == 0 ? YXMLItem::MergeDepth::Recursive : YXMLItem::MergeDepth::TopLevel);
    std::vector<std::string> left;
    for (const YXMLItem* s = source.GetFirstSubitem(); s != nullptr; s = s->GetNext()) left.push_back(Text(s->GetName()));
    EXPECT_EQ(left, (std::vector<std::string>{"c", "a", "b"})) << "seed " << seed;
    EXPECT_TRUE(Linked(target));
  }
}

TEST(YXMLItemTest, MergeRandomlyAtTheTopLevelChangesGrandchildrenOnlyByWholeCopiesAndRemovals) {
  RandomStateGuard guard;
  std::mt19937 rng(77);
  for (int32_t round = 0; round < 300; ++round) {
    YXMLItem target(S("root"));
    YXMLItem source(S("root"));
    FillRandom(target, rng, 3);
    FillRandom(source, rng, 3);
    const YXMLItem sourceBefore(source);
    std::vector<std::pair<const YXMLItem*, Node>> before;
    for (const YXMLItem* s = target.GetFirstSubitem(); s != nullptr; s = s->GetNext()) before.emplace_back(s, ToNode(*s));
    std::vector<Node> partners;
    for (const YXMLItem* s = sourceBefore.GetFirstSubitem(); s != nullptr; s = s->GetNext()) partners.push_back(ToNode(*s));

    YRandom::Seed(rng());
    target.MergeRandomly(source, YXMLItem::MergeDepth::TopLevel);

    for (const YXMLItem* s = target.GetFirstSubitem(); s != nullptr; s = s->GetNext()) {
      const Node now = ToNode(*s);
      bool explained = false;
      for (const auto& [item, node] : before) explained = explained || (item == s && node == now);  // untouched
      for (const Node& p : partners) {
        Node shallow{p.name, p.value, p.attributes, {}};
        explained = explained || now == p || now == shallow;  // a whole copy, or a new item without subitems
      }
      ASSERT_TRUE(explained) << "round " << round << ", subitem " << now.name;
    }
  }
}

TEST(YXMLItemTest, MergeRandomlyCopiesValueAndAttributesByTheirDraws) {
  RandomStateGuard guard;
  // Draws here: the value's coin, then one draw per attribute of the other item.
  for (uint64_t seed = 0; seed < 32; ++seed) {
    YXMLItem target(S("root"));
    target.GetValue().SetString(S("mine"));
    target.SetAttribute(N("x"), YVariant(S("1")));
    YXMLItem source(S("root"));
    source.GetValue().SetString(S("theirs"));
    source.SetAttribute(N("X"), YVariant(S("2")));
    source.SetAttribute(N("y"), YVariant(S("3")));
    ModelRandom model{seed};
    const bool takeValue = model.Coin();
    const bool takeX = model.OneInThree();
    const bool takeY = model.OneInThree();
    YRandom::Seed(seed);
    target.MergeRandomly(source, YXMLItem::MergeDepth::TopLevel);
    EXPECT_EQ(Text(target.GetValue().ToString()), takeValue ? "theirs" : "mine");
    EXPECT_EQ(Text(target.GetAttributeText(N("x"), S(""))), takeX ? "2" : "1");
    EXPECT_EQ(target.GetAttributeCount(), takeY ? 2 : 1);
    EXPECT_EQ(Text(YString(target.GetAttributes().GetFirst()->GetName().GetName())), "x");  // the stored spelling stays
  }
}

TEST(YXMLItemTest, MergeRandomlyRefusesOverlappingTrees) {
  YXMLItem root(S("root"));
  YXMLItem& child = root.AppendSubitem(S("a"));
  YXMLItem& grandchild = child.AppendSubitem(S("a"));
  const YXMLItem before(root);
  const std::vector<std::pair<YXMLItem*, YXMLItem*>> overlapping = {
      {&root, &root}, {&root, &grandchild}, {&grandchild, &root}, {&child, &grandchild}};
  for (const auto& [target, other] : overlapping) {
    ExpectThrows([&] { target->MergeRandomly(*other, YXMLItem::MergeDepth::Recursive); }, "Invalid settings tree operation.", 2);
  }
  EXPECT_EQ(root.Compare(before), 0);
}
