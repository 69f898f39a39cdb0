/*
 * Builds small and very large XML item trees and checks how look-ups, value conversion, copying,
 * removal and pooled memory behave. Most tests fill a tree through FillSample or AppendSubitem,
 * change it, and then use Consistent to check the links and Compare to check the content. Look-ups
 * have a shared state: a successful Has call stores its target in the item, and the next
 * GetAttribute or GetCachedSubitem reads it, so the order of those calls matters. Items,
 * attributes and buffers come from process-wide pools, which some tests make fail on purpose
 * through FailureInjection and others measure by chunk count. Later tests cover attribute lists on
 * their own and string maps that own trees.
 */
#include <gtest/gtest.h>

#include <barrier>
#include <cstdint>
#include <cstring>
#include <new>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/YCoreTestSupport.h"
#include "core/containers/YBuffer.h"
#include "core/system/YException.h"
#include "core/streams/YMemoryStream.h"
#include "core/containers/YStringMap.h"
#include "core/settings/YVariant.h"
#include "core/settings/YXMLAttribute.h"
#include "core/settings/YXMLItem.h"
#include "core/settings/YXMLItemTestSupport.h"
#include "support/YProgressWatchdog.h"

namespace {

using core_test::ThrownMessage;
using xml_test::Consistent;
using xml_test::N;
using xml_test::S;
using xml_test::Text;
using xml_test::U;

// Follows the sibling chain from the first subitem, so it lists direct children only, in their
// stored order. An item without subitems gives an empty vector.
std::vector<std::string> SubitemNames(const YXMLItem& item) {
  std::vector<std::string> names;
  for (const YXMLItem* s = item.GetFirstSubitem(); s != nullptr; s = s->GetNext()) names.push_back(Text(s->GetName()));
  return names;
}

// A small tree with every kind of content: attributes of several types, a compressed buffer value,
// nested subitems.
void FillSample(YXMLItem& root, int32_t groups) {
  // Replaces whatever name the caller gave the root. Tests that construct "root" or "dest"
  // therefore hold a tree named "state" afterwards, unless they rename it.
  root.SetName(S("state"));
  root.GetValue().SetInt32(7);
  root.SetAttribute(N("version"), YVariant(int32_t{3}));
  root.SetAttribute(N("title"), YVariant(U("Présèt ✓")));
  for (int32_t g = 0; g < groups; ++g) {
    YXMLItem& group = root.AppendSubitem(S("group"));
    group.SetAttribute(N("index"), YVariant(g));
    // Even groups store a compressed buffer and odd ones a plain buffer, so three groups give two
    // compressed values (0 and 2) and one plain value (1). Copies and comparisons meet both forms
    // in one tree.
    group.SetBinaryValue("0123456789abcdef", 16, g % 2 == 0);
    YXMLItem& leaf = group.AppendSubitem(S("leaf"));
    leaf.SetAttribute(N("gain"), YVariant(0.25 * g));
    leaf.GetValue().SetString(S("leaf text"));
  }
}

// Restores a pool's normal behaviour however a test ends.
struct FailureInjection {
  // The constructor only remembers the pool. The test must arm the failure itself with
  // FailAllocationAfter, and the destructor disarms it, so the object's scope marks how long the
  // pool may fail.
  explicit FailureInjection(YRecordPool& pool) : pool(pool) {}
  ~FailureInjection() { pool.FailAllocationAfter(-1); }
  YRecordPool& pool;
};

}  // namespace

// ---- look-ups ----

TEST(YXMLItemTest, SubitemNamesMatchFoldedAndGetSubitemCreatesOnlyWhenMissing) {
  YXMLItem root(S("root"));
  YXMLItem& lower = root.AppendSubitem(S("preset"));
  YXMLItem& accented = root.AppendSubitem(U("Présèt"));
  root.AppendSubitem(S("other"));

  // Both "preset" and "Présèt" match the folded name, and the first in subitem order is returned.
  // Only after that one is removed does the accented one answer to the same name.
  EXPECT_EQ(&root.GetSubitem(S("Preset")), &lower);
  EXPECT_EQ(root.GetSubitemCount(), 3);
  root.RemoveSubitem(&lower, YSubitemRemoval::Destroy);
  EXPECT_EQ(&root.GetSubitem(S("Preset")), &accented);  // accents fold too
  EXPECT_EQ(root.FindSubitem(S("Preset ")), nullptr);  // the whole length must match
  EXPECT_EQ(root.FindSubitem(S("Pres")), nullptr);

  // Two subitems are left at this point. The look-up misses, so GetSubitem appends a new one at
  // the end and the count goes back to 3.
  YXMLItem& created = root.GetSubitem(S("missing"));
  EXPECT_EQ(root.GetSubitemCount(), 3);
  EXPECT_EQ(root.GetLastSubitem(), &created);
  EXPECT_EQ(created.GetParent(), &root);
  EXPECT_TRUE(created.GetValue().IsString());
  EXPECT_TRUE(created.GetValue().IsEmpty());
  EXPECT_EQ(created.GetAttributeCount(), 0);

  // GetRequiredSubitem folds names like the other look-ups but never creates: a miss throws with
  // the requested name in the message, and the count checked below stays at 3.
  EXPECT_EQ(&root.GetRequiredSubitem(S("OTHER")), root.FindSubitem(S("other")));
  EXPECT_EQ(ThrownMessage([&] { root.GetRequiredSubitem(S("x")); }), "Could not find required subitem (x).");
  EXPECT_EQ(root.GetSubitemCount(), 3);
  EXPECT_TRUE(Consistent(root));
}

// Attribute names follow a narrower rule than subitem names: "ID" equals "id", but "É" and "é"
// stay different, whereas a subitem look-up folds accents as well.
TEST(YXMLItemTest, AttributeNamesIgnoreAsciiCaseButNotAccents) {
  YXMLItem item(S("item"));
  // AppendAttribute does not look for an existing name, which is how the list gets "ID" and "id"
  // side by side. SetAttribute searches first and appends only on a miss.
  item.AppendAttribute(N("ID"), YVariant(int32_t{1}));
  item.AppendAttribute(N("id"), YVariant(int32_t{2}));  // a duplicate, as a reader keeps it
  item.AppendAttribute(YHashedName(U("idé")), YVariant(S("accented")));

  EXPECT_TRUE(item.HasAttribute(N("id")));
  // GetAttribute takes no name: it returns the attribute that the HasAttribute call just before it
  // found. With duplicates that is the first one, so the value is 1 and not 2.
  EXPECT_EQ(item.GetAttribute().ToInt32(), 1);
  EXPECT_FALSE(item.HasAttribute(N("ide")));
  EXPECT_FALSE(item.HasAttribute(YHashedName(U("ïd"))));
  EXPECT_EQ(Text(item.GetAttributeText(YHashedName(U("IDÉ")), S("none"))), "none");  // only ASCII case folds
  EXPECT_EQ(Text(item.GetAttributeText(YHashedName(U("idé")), S("none"))), "accented");

  // SetAttribute changes the first of the two and creates nothing.
  item.SetAttribute(N("Id"), YVariant(int32_t{10}));
  ASSERT_EQ(item.GetAttributeCount(), 3);
  const YXMLAttribute* first = item.GetAttributes().GetFirst();
  EXPECT_EQ(first->GetValue().ToInt32(), 10);
  EXPECT_EQ(first->GetNext()->GetValue().ToInt32(), 2);
  EXPECT_EQ(Text(YString(first->GetName().GetName())), "ID");  // the stored spelling stays

  item.SetAttribute(N("new"), YVariant(S("appended")));
  EXPECT_EQ(item.GetAttributeCount(), 4);
  EXPECT_EQ(Text(item.GetAttributes().GetLast()->GetValue().ToString()), "appended");

  EXPECT_EQ(item.GetRequiredAttribute(N("NEW")).ToString().ToUTF8(), "appended");
  EXPECT_EQ(ThrownMessage([&] { item.GetRequiredAttribute(N("missing")); }),
            "Could not find required attribute (missing).");
  // An item with no attributes at all must fail in the same way as one whose attributes merely
  // have other names.
  EXPECT_EQ(ThrownMessage([&] {
              YXMLItem empty(S("e"));
              empty.GetRequiredAttribute(N("id"));
            }),
            "Could not find required attribute (id).");

  item.RemoveAttribute(N("id"));  // the first of the duplicates
  EXPECT_EQ(item.GetAttributeCount(), 3);
  // With "ID" gone, the same name now reaches the former duplicate, whose value is 2. Removing a
  // name that does not exist is a silent no-op, as the next step shows.
  EXPECT_EQ(item.GetRequiredAttribute(N("id")).ToInt32(), 2);
  item.RemoveAttribute(N("nothing"));
  EXPECT_EQ(item.GetAttributeCount(), 3);
  EXPECT_TRUE(Consistent(item));
}

// The caches hold pointers to records that can be released at any time, so each way of removing a
// target has to clear every cache that points to it. Otherwise the next read would go through a
// dangling pointer.
TEST(YXMLItemTest, CachesThrowAfterAMissAndAreClearedWhenTheirTargetGoes) {
  const char* kNoAttribute = "There is no attribute in the cache. Previous call to HasAttribute probably did not succeed.";
  const char* kNoSubitem = "There is no subitem in the cache. Previous call to HasSubItem probably did not succeed.";
  YXMLItem root(S("root"));
  YXMLItem& a = root.AppendSubitem(S("a"));
  YXMLItem& b = root.AppendSubitem(S("b"));
  a.SetAttribute(N("x"), YVariant(int32_t{1}));
  b.SetAttribute(N("x"), YVariant(int32_t{2}));

  // A fresh item, a miss, and a hit on another item all leave GetAttribute without a target.
  EXPECT_EQ(ThrownMessage([&] { a.GetAttribute(); }), kNoAttribute);
  EXPECT_FALSE(a.HasAttribute(N("y")));
  EXPECT_TRUE(b.HasAttribute(N("x")));
  EXPECT_EQ(ThrownMessage([&] { a.GetAttribute(); }), kNoAttribute);
  // The cache belongs to one item: the failed reads on a do not disturb what b found.
  EXPECT_EQ(b.GetAttribute().ToInt32(), 2);
  b.GetAttribute().SetInt32(5);  // a reference into the record
  EXPECT_EQ(b.GetRequiredAttribute(N("x")).ToInt32(), 5);

  // Removing the cached attribute, or clearing the item, empties the cache.
  b.RemoveAttribute(N("x"));
  EXPECT_EQ(ThrownMessage([&] { b.GetAttribute(); }), kNoAttribute);
  ASSERT_TRUE(a.HasAttribute(N("x")));
  a.Clear();
  EXPECT_EQ(ThrownMessage([&] { a.GetAttribute(); }), kNoAttribute);
  a.SetAttribute(N("x"), YVariant(int32_t{1}));
  ASSERT_TRUE(a.HasAttribute(N("x")));
  // Taking the record out by pointer instead of by name has to empty the cache too.
  a.UnlinkAttribute(a.GetAttributes().GetFirst(), false);
  EXPECT_EQ(ThrownMessage([&] { a.GetAttribute(); }), kNoAttribute);

  // Subitems.
  EXPECT_EQ(ThrownMessage([&] { root.GetCachedSubitem(); }), kNoSubitem);
  EXPECT_FALSE(root.HasSubitem(S("c")));
  EXPECT_EQ(ThrownMessage([&] { root.GetCachedSubitem(); }), kNoSubitem);
  ASSERT_TRUE(root.HasSubitem(S("B")));
  EXPECT_EQ(&root.GetCachedSubitem(), &b);
  // The removal is called on the subitem itself, yet it is the parent's cache that has to forget
  // it.
  b.Remove();
  EXPECT_EQ(ThrownMessage([&] { root.GetCachedSubitem(); }), kNoSubitem);

  // Recursive finds: the first in pre-order; every holder up the tree forgets a target that goes.
  YXMLItem& a1 = a.AppendSubitem(S("a1"));
  YXMLItem& deep = a1.AppendSubitem(S("target"));
  root.AppendSubitem(S("target"));  // later in pre-order
  ASSERT_TRUE(root.HasSubitemRecursive(S("TARGET")));
  EXPECT_EQ(&root.GetCachedSubitem(), &deep);
  // Now two holders at different levels, root and a1, cache the same target. Removing a1 releases
  // the target and one of its holders together, and root must still be cleared.
  ASSERT_TRUE(a1.HasSubitem(S("target")));
  a.RemoveSubitems(S("a1"));  // the target's parent goes
  EXPECT_EQ(ThrownMessage([&] { root.GetCachedSubitem(); }), kNoSubitem);
  EXPECT_EQ(ThrownMessage([&] { a.GetCachedSubitem(); }), kNoSubitem);

  // AppendSubitem returns the new item, so the chained call yields the inner "target". It lies
  // below a and therefore comes before root's own "target" in pre-order, which is why the
  // recursive search finds this one.
  YXMLItem& again = a.AppendSubitem(S("a1")).AppendSubitem(S("target"));
  ASSERT_TRUE(root.HasSubitemRecursive(S("target")));
  EXPECT_EQ(&root.GetCachedSubitem(), &again);
  a.RemoveAllSubitems();
  EXPECT_EQ(ThrownMessage([&] { root.GetCachedSubitem(); }), kNoSubitem);

  YXMLItem& kept = a.AppendSubitem(S("a1")).AppendSubitem(S("target"));
  ASSERT_TRUE(root.HasSubitemRecursive(S("target")));
  EXPECT_EQ(&root.GetCachedSubitem(), &kept);
  YXMLItem source(S("source"));
  a.Assign(source);  // replaces a's subtree
  EXPECT_EQ(ThrownMessage([&] { root.GetCachedSubitem(); }), kNoSubitem);

  // A target moved out with keep is forgotten too.
  YXMLItem& moved = root.AppendSubitem(S("moved"));
  ASSERT_TRUE(root.HasSubitem(S("moved")));
  root.RemoveSubitem(&moved, YSubitemRemoval::Keep);
  EXPECT_EQ(ThrownMessage([&] { root.GetCachedSubitem(); }), kNoSubitem);
  // Keep only unlinks the subitem. Ownership passes to the caller, who has to destroy the tree or
  // it would never go back to the pool.
  YXMLItem::DestroyTree(&moved);

  // The last miss wins over an earlier hit; Clear resets.
  ASSERT_TRUE(root.HasSubitem(S("target")));
  // root still has its direct "target" child, so the hit before this line is real. The failed
  // recursive search overwrites it with nothing, since both kinds of search share one cache.
  EXPECT_FALSE(root.HasSubitemRecursive(S("nowhere")));
  EXPECT_EQ(ThrownMessage([&] { root.GetCachedSubitem(); }), kNoSubitem);
  ASSERT_TRUE(root.HasSubitem(S("target")));
  root.Clear();
  EXPECT_EQ(ThrownMessage([&] { root.GetCachedSubitem(); }), kNoSubitem);
  EXPECT_TRUE(Consistent(root));
}

// These searches go through the subitems of one name in order and compare either an attribute or
// the item's own value. The names "preset" and "Preset" count as the same, and so do "id" and
// "ID".
TEST(YXMLItemTest, SubitemsWithAttributeOrValue) {
  YXMLItem root(S("presets"));
  YXMLItem& one = root.AppendSubitem(S("preset"));
  one.SetAttribute(N("id"), YVariant(int32_t{1}));
  YXMLItem& noId = root.AppendSubitem(S("preset"));
  YXMLItem& two = root.AppendSubitem(S("Preset"));
  two.SetAttribute(N("ID"), YVariant(S("2")));
  YXMLItem& other = root.AppendSubitem(S("other"));
  other.SetAttribute(N("id"), YVariant(int32_t{2}));

  EXPECT_EQ(root.FindSubitemWithAttribute(S("preset"), S("id"), YVariant(int32_t{2})), &two);  // 2 equals '2'
  // Every subitem of the name was searched and keeps its attribute cache (null without one).
  EXPECT_EQ(one.GetAttribute().ToInt32(), 1);
  // noId was visited and has no "id", so the search left its attribute cache empty, just as a
  // failed HasAttribute would.
  EXPECT_THROW(noId.GetAttribute(), YException);
  EXPECT_EQ(two.GetAttribute().ToString().ToUTF8(), "2");
  EXPECT_THROW(other.GetAttribute(), YException);  // other names are not looked at

  EXPECT_EQ(root.FindSubitemWithAttribute(S("preset"), S("id"), YVariant(int32_t{3})), nullptr);
  EXPECT_EQ(&root.GetSubitemWithAttribute(S("preset"), S("id"), YVariant(int32_t{1})), &one);
  EXPECT_EQ(root.GetSubitemCount(), 4);
  // No preset has id 3, so a subitem is appended that would satisfy the same search next time: it
  // has the requested name and an "id" attribute that keeps the int32 type of the argument.
  YXMLItem& created = root.GetSubitemWithAttribute(S("preset"), S("id"), YVariant(int32_t{3}));
  EXPECT_EQ(root.GetSubitemCount(), 5);
  EXPECT_EQ(root.GetLastSubitem(), &created);
  EXPECT_EQ(Text(created.GetName()), "preset");
  EXPECT_EQ(created.GetRequiredAttribute(N("id")).GetType(), kVariantInt32);
  EXPECT_EQ(created.GetRequiredAttribute(N("id")).ToInt32(), 3);

  noId.GetValue().SetInt32(5);
  two.GetValue().SetString(S("five"));
  // The stored value is the integer 5 and the search text is "5", so the match goes through the
  // value's text form.
  EXPECT_EQ(root.FindSubitemWithValue(S("PRESET"), S("5")), &noId);
  EXPECT_EQ(root.FindSubitemWithValue(S("preset"), S("five")), &two);
  EXPECT_EQ(root.FindSubitemWithValue(S("preset"), S("Five")), nullptr);  // values keep case
  EXPECT_EQ(root.FindSubitemWithValue(S("other"), S("5")), nullptr);
  EXPECT_TRUE(Consistent(root));
}

// ---- values ----

TEST(YXMLItemTest, BinaryValueModes) {
  const uint8_t ten[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  // Produces the text form of a compressed buffer: the ten bytes are packed first, and the packed
  // bytes are then encoded as text. The kTextPacked case stores this string as an ordinary string
  // value.
  const YString packedText = [&] {
    YVariant packed;
    packed.SetBuffer(ten, 10, true);
    return EncodeBinaryText(packed.GetBuffer()->Data(), packed.GetBuffer()->Size(), true);
  }();
  enum Setup { kEmpty, kPlain, kPacked, kTextPacked, kTextPlain, kBadHex, kNumber };
  // One row describes a stored value, one GetBinaryValue call and the state of the block
  // afterwards. For "short, mode 2" the value has 10 bytes and the request is for 16, so 10 are
  // copied, 6 are zeroed and the result is 10.
  struct Case {
    const char* what;
    Setup setup;
    int32_t length;
    bool compressed;
    int32_t mode;
    const char* message;   // null: no throw
    int32_t result;
    int32_t copied;        // leading bytes equal to the ten
    int32_t zeroed;        // bytes after them that are zero; the rest keep their fill
  };
  // The rows show how the modes differ when data is missing. Mode 0 throws on a short, malformed
  // or non-binary value, but returns 0 and leaves the block alone for an empty one. Mode 1 zeroes
  // the block only if nothing could be read, so a short read leaves the tail as it was. Mode 2
  // zeroes the tail as well.
  const Case cases[] = {
      {"empty, mode 0", kEmpty, 16, false, 0, nullptr, 0, 0, 0},
      {"empty, mode 1", kEmpty, 16, false, 1, nullptr, 0, 0, 16},
      {"empty, mode 2", kEmpty, 16, false, 2, nullptr, 0, 0, 16},
      {"short, mode 0", kPlain, 16, false, 0, "Value doesn't have correct format.", 0, 0, 0},
      {"short, mode 1", kPlain, 16, false, 1, nullptr, 10, 10, 0},
      {"short, mode 2", kPlain, 16, false, 2, nullptr, 10, 10, 6},
      {"exact", kPlain, 10, false, 0, nullptr, 10, 10, 0},
      {"cut to the block", kPlain, 4, false, 0, nullptr, 4, 4, 0},
      {"compressed buffer", kPacked, 10, false, 0, nullptr, 10, 10, 0},
      {"compressed buffer, short, mode 2", kPacked, 12, false, 2, nullptr, 10, 10, 2},
      {"'$' text of zlib data", kTextPacked, 10, true, 0, nullptr, 10, 10, 0},
      {"hexadecimal text", kTextPlain, 10, false, 0, nullptr, 10, 10, 0},
      {"bad hexadecimal, mode 0", kBadHex, 10, false, 0, "Invalid character to be converted to a number.", 0, 0, 0},
      {"bad hexadecimal, mode 1", kBadHex, 10, false, 1, nullptr, 0, 0, 10},
      {"number, mode 0", kNumber, 10, false, 0, "Not a buffer variant.", 0, 0, 0},
      {"number, mode 2", kNumber, 10, false, 2, nullptr, 0, 0, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    YXMLItem item(S("blob"));
    switch (c.setup) {
      case kEmpty: item.SetBinaryValue(ten, 0, false); break;
      case kPlain: item.SetBinaryValue(ten, 10, false); break;
      // A compressed buffer value carries its own flag, so its rows pass false for compressed and
      // still get the expanded bytes. Text has no such flag, which is why the row for the packed
      // text passes true.
      case kPacked: item.SetBinaryValue(ten, 10, true); break;
      case kTextPacked: item.GetValue().SetString(packedText); break;
      case kTextPlain: item.GetValue().SetString(S("0102030405060708090A")); break;
      case kBadHex: item.GetValue().SetString(S("01020g")); break;
      case kNumber: item.GetValue().SetInt32(5); break;
    }
    uint8_t block[24];
    // The block is longer than the largest request, 16 bytes, and has a fill that differs from
    // both the data and zero. A write past the requested length therefore shows up in the byte
    // loop.
    std::memset(block, 0xAA, sizeof block);
    // For a row that throws, only the message is checked; the block's content is left open.
    if (c.message != nullptr) {
      EXPECT_EQ(ThrownMessage([&] { item.GetBinaryValue(block, c.length, c.compressed, c.mode); }), c.message);
      continue;
    }
    EXPECT_EQ(item.GetBinaryValue(block, c.length, c.compressed, c.mode), c.result);
    for (int32_t i = 0; i < 24; ++i) {
      // Three zones follow each other: copied data, zeroes, untouched fill. For "compressed
      // buffer, short, mode 2" bytes 0 to 9 are the data, 10 and 11 are zero, and 12 to 23 are
      // still 0xAA.
      const uint8_t expected = i < c.copied ? ten[i] : (i < c.copied + c.zeroed ? 0 : 0xAA);
      EXPECT_EQ(block[i], expected) << "byte " << i;
    }
  }

  YXMLItem item(S("blob"));
  item.SetBinaryValue(ten, 10, true);
  EXPECT_TRUE(item.GetValue().IsCompressed());
  YMemoryStream stream;
  item.WriteBinaryValue(stream, false);
  // The stream is back at its start after the write, so a reader can use it without seeking. Its
  // size is that of the expanded data, although the item stores the value compressed.
  EXPECT_EQ(stream.Position(), 0);
  ASSERT_EQ(stream.Size(), 10);
  EXPECT_EQ(std::memcmp(stream.GetData(), ten, 10), 0);
  // A negative length counts as no data: the former buffer is dropped and the value becomes an
  // empty string, which then writes zero bytes.
  item.SetBinaryValue(ten, -1, false);
  EXPECT_TRUE(item.GetValue().IsString());
  EXPECT_TRUE(item.GetValue().IsEmpty());
  YMemoryStream none;
  item.WriteBinaryValue(none, false);
  EXPECT_EQ(none.Size(), 0);
}

// ---- iteration ----

TEST(YXMLItemTest, WalkerVisitsInPreOrder) {
  YXMLItem root(S("root"));
  YXMLItem& a = root.AppendSubitem(S("a"));
  a.AppendSubitem(S("a1"));
  a.AppendSubitem(S("a2")).AppendSubitem(S("a21"));
  root.AppendSubitem(S("b"));
  root.AppendSubitem(S("c")).AppendSubitem(S("c1"));

  // Begin only sets the starting point; the first Next delivers the top item itself. The lambda
  // also checks that an exhausted walker has no current item and that a further Next still returns
  // false.
  const auto walk = [](YXMLItem& top) {
    std::vector<std::string> names;
    YXMLTreeWalker walker;
    walker.Begin(top);
    while (walker.Next()) names.push_back(Text(walker.GetCurrent()->GetName()));
    EXPECT_EQ(walker.GetCurrent(), nullptr);
    EXPECT_FALSE(walker.Next());
    walker.Clear();
    return names;
  };
  EXPECT_EQ(walk(root), (std::vector<std::string>{"root", "a", "a1", "a2", "a21", "b", "c", "c1"}));
  EXPECT_EQ(walk(a), (std::vector<std::string>{"a", "a1", "a2", "a21"}));  // a subtree ends at its own end
  YXMLItem lonely(S("lonely"));
  // An item without subitems is still visited once, as the top of its own walk.
  EXPECT_EQ(walk(lonely), std::vector<std::string>{"lonely"});
}

TEST(YXMLItemTest, SubitemIteratorNextAndNextWithPrefix) {
  YXMLItem root(S("library"));
  // The names are chosen around the length of "resource": one shorter, one equal, some longer,
  // plus variants in case and accent.
  for (const char* name : {"resource", "res", "resources", "Resource2", "other", "RESOURCE", "Résource"}) {
    root.AppendSubitem(U(name));
  }
  const auto visit = [&](const char* name, bool prefix) {
    std::vector<std::string> names;
    YXMLSubitemIterator it;
    // The name given to Begin serves both kinds of step: Next compares the whole folded name,
    // NextWithPrefix only its beginning. "res" is left out in both cases because it is shorter
    // than the name searched for.
    it.Begin(root, S(name));
    while (prefix ? it.NextWithPrefix() : it.Next()) names.push_back(Text(it.GetCurrent()->GetName()));
    EXPECT_EQ(it.GetCurrent(), nullptr);
    return names;
  };
  EXPECT_EQ(visit("resource", false), (std::vector<std::string>{"resource", "RESOURCE", "Résource"}));
  EXPECT_EQ(visit("resource", true),
            (std::vector<std::string>{"resource", "resources", "Resource2", "RESOURCE", "Résource"}));
  EXPECT_EQ(visit("none", false), std::vector<std::string>{});
  YXMLItem empty(S("empty"));
  // The constructor takes the same two arguments as Begin, so no separate Begin call is needed
  // before the first Next.
  YXMLSubitemIterator it(empty, S("x"));
  EXPECT_FALSE(it.Next());
}

// ---- life cycle ----

TEST(YXMLItemTest, RemoveUnlinksASubitemAndOnlyEmptiesARoot) {
  YXMLItem root(S("root"));
  FillSample(root, 3);
  // Sets a flag on the root so that the GetFlags check after Remove has something to clear.
  root.SetSaving(true);
  // The second of three subitems has a neighbour on each side, so removing it has to join the two;
  // the check on GetNext below confirms that.
  YXMLItem* middle = root.GetFirstSubitem()->GetNext();
  middle->Remove();
  EXPECT_EQ(root.GetSubitemCount(), 2);
  EXPECT_EQ(root.GetFirstSubitem()->GetNext(), root.GetLastSubitem());
  EXPECT_TRUE(Consistent(root));

  // A root is emptied, keeps its name and stays alive with its owner (the sanitizers would report a
  // delete of this stack object).
  root.Remove();
  EXPECT_EQ(root.GetSubitemCount(), 0);
  EXPECT_EQ(root.GetAttributeCount(), 0);
  EXPECT_TRUE(root.GetValue().IsEmpty());
  EXPECT_EQ(root.GetFlags(), 0);
  // The surviving name is the one FillSample gave, not the "root" from the constructor.
  EXPECT_EQ(Text(root.GetName()), "state");
  root.AppendSubitem(S("usable"));
  EXPECT_EQ(root.GetSubitemCount(), 1);

  YXMLItem* pooled = YXMLItem::CreateRoot(S("pooled"));
  EXPECT_TRUE(pooled->IsFromPool());
  FillSample(*pooled, 2);
  // Remove treats a pooled root like one on the stack: it empties the item but does not release
  // it. The pointer stays valid until DestroyTree.
  pooled->Remove();
  EXPECT_EQ(pooled->GetSubitemCount(), 0);
  YXMLItem::DestroyTree(pooled);  // the owner's release
  // Null is accepted and does nothing.
  YXMLItem::DestroyTree(nullptr);
}

TEST(YXMLItemTest, ClearKeepsNameAndPlaceAndCopiesNeverTakeFlags) {
  YXMLItem root(S("root"));
  FillSample(root, 2);
  YXMLItem& group = *root.GetFirstSubitem();
  group.SetFlags(3);
  group.Clear();
  EXPECT_EQ(Text(group.GetName()), "group");
  EXPECT_EQ(group.GetParent(), &root);
  EXPECT_EQ(root.GetFirstSubitem(), &group);
  EXPECT_EQ(group.GetFlags(), 0);
  EXPECT_EQ(group.GetSubitemCount(), 0);
  EXPECT_EQ(group.GetAttributeCount(), 0);
  EXPECT_TRUE(group.GetValue().IsString() && group.GetValue().IsEmpty());

  root.SetFlags(3);
  YXMLItem copy(root);
  EXPECT_EQ(copy.GetFlags(), 0);
  // root has flags 3 and the copy has 0, yet they compare equal, so flags are not part of a
  // comparison.
  EXPECT_EQ(copy.Compare(root), 0);
  YXMLItem target(S("target"));
  target.SetFlags(1);
  // The target had flags of its own. Assign neither keeps them nor takes over the source's 3, but
  // resets them to 0.
  target.Assign(root);
  EXPECT_EQ(target.GetFlags(), 0);
}

TEST(YXMLItemTest, AssignAndMergeCopyDeepAndAcceptOverlappingSources) {
  YXMLItem root(S("root"));
  FillSample(root, 4);
  YXMLItem copy(root);
  ASSERT_EQ(copy.Compare(root), 0);
  EXPECT_TRUE(Consistent(copy));
  // Deep: buffers and subitems are the copy's own.
  const YXMLItem* g = root.GetFirstSubitem();
  const YXMLItem* cg = copy.GetFirstSubitem();
  // Three levels of sharing are ruled out here: the item, the buffer object, and the bytes inside
  // it. Sharing at any of them would let a change to one tree reach the other.
  EXPECT_NE(g, cg);
  EXPECT_NE(g->GetValue().GetBuffer(), cg->GetValue().GetBuffer());
  EXPECT_NE(g->GetValue().GetBuffer()->Data(), cg->GetValue().GetBuffer()->Data());
  EXPECT_EQ(cg->GetParent(), &copy);

  // From one of its own descendants: the subtree is copied before anything is replaced.
  YXMLItem expected(*copy.GetFirstSubitem());
  // The source is part of what the assignment replaces, so it does not exist afterwards. That is
  // why the expected content was copied out beforehand.
  copy.Assign(*copy.GetFirstSubitem());
  EXPECT_EQ(copy.Compare(expected), 0);
  EXPECT_EQ(Text(copy.GetName()), "group");
  EXPECT_TRUE(Consistent(copy));

  // From an ancestor: the item becomes a copy of the tree that holds it.
  YXMLItem tree(root);
  YXMLItem& leaf = *tree.GetFirstSubitem()->GetFirstSubitem();
  leaf.Assign(tree);
  // The comparison is with root, since tree itself has changed: it now holds a copy of its former
  // self at the leaf. The leaf keeps its parent, because Assign replaces the content and not the
  // position.
  EXPECT_EQ(leaf.Compare(root), 0);
  EXPECT_EQ(leaf.GetParent(), tree.GetFirstSubitem());
  EXPECT_TRUE(Consistent(tree));
  copy.Assign(copy);
  EXPECT_EQ(copy.Compare(expected), 0);

  // Merge: SetAttribute per attribute, then copies of all subitems after the item's own.
  YXMLItem into(S("into"));
  into.SetAttribute(N("version"), YVariant(int32_t{1}));
  into.SetAttribute(N("own"), YVariant(int32_t{1}));
  into.AppendSubitem(S("mine"));
  into.Merge(root);
  EXPECT_EQ(Text(into.GetName()), "into");
  EXPECT_EQ(into.GetRequiredAttribute(N("version")).ToInt32(), 3);
  // "version" already existed and goes from 1 to 3, "own" stays and "title" is new, which makes
  // three attributes and no duplicate.
  EXPECT_EQ(into.GetAttributeCount(), 3);
  EXPECT_EQ(SubitemNames(into), (std::vector<std::string>{"mine", "group", "group", "group", "group"}));
  EXPECT_EQ(into.GetLastSubitem()->Compare(*root.GetLastSubitem()), 0);
  EXPECT_TRUE(Consistent(into));
  const int32_t before = into.GetSubitemCount();
  // The item is source and destination at once, so the merge must stop after the subitems that
  // were there at the start. Five become ten; following the growing list would never end.
  into.Merge(into);  // its own subitems once more
  EXPECT_EQ(into.GetSubitemCount(), 2 * before);
  EXPECT_TRUE(Consistent(into));
}

TEST(YXMLItemTest, CompareIgnoresAttributeOrderButNotSubitemOrder) {
  // Variant 0 is the reference tree, and each other number changes exactly one aspect of it. The
  // numbers are the ones used in the table of cases below.
  const auto build = [](YXMLItem& root, int variant) {
    root.SetName(S(variant == 1 ? "STATE" : "state"));
    if (variant == 9) {
      // The difference to 1.0 is 5e-11, half of the 1e-10 tolerance named in the table.
      root.GetValue().SetDouble(1.00000000005);
    } else {
      root.GetValue().SetDouble(1.0);
    }
    if (variant == 2) {
      root.SetAttribute(N("b"), YVariant(S("x")));
      root.SetAttribute(N("a"), YVariant(int32_t{1}));
    } else {
      root.SetAttribute(N("a"), variant == 3 ? YVariant(S("1")) : YVariant(int32_t{1}));
      root.SetAttribute(N(variant == 5 ? "c" : "b"), YVariant(S(variant == 4 ? "y" : "x")));
    }
    if (variant == 6) root.SetAttribute(N("extra"), YVariant(int32_t{0}));
    const char* order[2] = {"p1", "p2"};
    if (variant == 7) std::swap(order[0], order[1]);
    for (const char* name : order) {
      YXMLItem& p = root.AppendSubitem(S(name));
      p.SetAttribute(N("n"), YVariant(int32_t{1}));
      // The second character of the name tells "p1" from "p2", so variant 8 changes only the text
      // below p2. The comparison has to get past an equal first subtree to notice it.
      p.AppendSubitem(S("deep")).GetValue().SetString(S(variant == 8 && name[1] == '2' ? "other" : "v"));
    }
  };
  struct Case {
    const char* what;
    int variant;
    bool equal;
  };
  const Case cases[] = {
      {"identical", 0, true},
      {"name differs in case", 1, true},
      {"attributes in another order", 2, true},
      {"int 1 against the text '1'", 3, true},
      {"one attribute value differs", 4, false},
      {"an attribute of another name", 5, false},
      {"one attribute more", 6, false},
      {"subitems in another order", 7, false},
      {"a deep value differs", 8, false},
      {"values within 1e-10", 9, true},
  };
  YXMLItem base(S("x"));
  build(base, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    YXMLItem other(S("x"));
    build(other, c.variant);
    EXPECT_EQ(base.Compare(other) == 0, c.equal);
    // Compared in both directions, because an extra or renamed attribute could go unnoticed if
    // only one side's list were searched.
    EXPECT_EQ(other.Compare(base) == 0, c.equal);
  }
  // Repeated attribute names compare each with its own counterpart.
  YXMLItem d1(S("d")), d2(S("d"));
  d1.AppendAttribute(N("k"), YVariant(int32_t{1}));
  d1.AppendAttribute(N("k"), YVariant(int32_t{2}));
  d2.AppendAttribute(N("k"), YVariant(int32_t{1}));
  d2.AppendAttribute(N("k"), YVariant(int32_t{3}));
  // The counts and the first pair agree, and only the second pair differs, 2 against 3. Looking up
  // both sides by name would compare the first "k" twice and miss it.
  EXPECT_NE(d1.Compare(d2), 0);
}

// Teardown, copy, comparison and searches hold no stack per level: a chain as deep as a hostile
// chunk could make must not overflow the stack.
TEST(YXMLItemTest, MillionDeepChainNeedsNoRecursion) {
  constexpr int32_t kDepth = 1000000;
  YXMLItem root(S("root"));
  YXMLItem* bottom = &root;
  // Each new item becomes the parent of the next, so every level has a single subitem and the
  // depth equals the number of items below the root.
  for (int32_t i = 0; i < kDepth; ++i) bottom = &bottom->AppendSubitem(S("level"));
  bottom->SetName(S("bottom"));
  bottom->SetAttribute(N("depth"), YVariant(kDepth));

  {
    YXMLItem copy(root);
    EXPECT_EQ(root.Compare(copy), 0);
    ASSERT_TRUE(copy.HasSubitemRecursive(S("bottom")));
    YXMLItem& copiedBottom = copy.GetCachedSubitem();
    EXPECT_EQ(copiedBottom.GetRequiredAttribute(N("depth")).ToInt32(), kDepth);
    // Changes the very last item, so the comparison has to go through all the levels before it
    // finds a difference.
    copiedBottom.GetValue().SetInt32(1);
    EXPECT_NE(root.Compare(copy), 0);

    int32_t visited = 0;
    YXMLTreeWalker walker;
    walker.Begin(copy);
    while (walker.Next()) ++visited;
    // The walk counts the top item as well as the million levels below it, hence 1,000,001.
    EXPECT_EQ(visited, kDepth + 1);

    copiedBottom.Remove();  // a removal at the very bottom climbs all holders
    EXPECT_FALSE(copy.HasSubitemRecursive(S("bottom")));
    copy.GetFirstSubitem()->Remove();  // the whole chain below the root at once
    EXPECT_EQ(copy.GetSubitemCount(), 0);
  }
  {
    YXMLItem target(S("target"));
    // Copies a chain that belongs to another tree. The target takes over the name "level" from its
    // source and is torn down at the end of this block, while root stays whole.
    target.Assign(*root.GetFirstSubitem());
    EXPECT_EQ(Text(target.GetName()), "level");
  }
  // The root's destructor tears down the million levels.
}

TEST(YXMLItemTest, AFailedCreationLeavesTheTreeConsistent) {
  YXMLItem source(S("source"));
  FillSample(source, 20);
  YXMLItem original(S("dest"));
  FillSample(original, 3);
  // FillSample named both trees "state". Renaming this one gives source and destination different
  // names again.
  original.SetName(S("dest"));

  struct PoolCase {
    const char* what;
    YRecordPool& pool;
  };
  const PoolCase pools[] = {{"items", YXMLItemPool::Pool()},
                            {"attributes", YXMLAttributePool::Pool()},
                            {"buffers", YBufferPool::Pool()}};
  for (const PoolCase& p : pools) {
    SCOPED_TRACE(p.what);
    int32_t failures = 0;
    // Moves the point of failure one allocation further on each pass until Assign gets through
    // without an error. Every allocation it makes from this pool thus fails once.
    for (int32_t after = 0;; ++after) {
      YXMLItem dest(original);
      bool failed = false;
      {
        // The inner block ends the injection before the checks run, so they and the next copy work
        // with a pool that no longer fails. dest is built before the failure is armed for the same
        // reason.
        FailureInjection injection(p.pool);
        p.pool.FailAllocationAfter(after);
        try {
          dest.Assign(source);
        } catch (const std::bad_alloc&) {
          failed = true;
        }
      }
      ASSERT_TRUE(Consistent(dest));
      if (!failed) {
        EXPECT_EQ(dest.Compare(source), 0);
        break;
      }
      ++failures;
      EXPECT_EQ(dest.Compare(original), 0) << "after " << after;  // Assign is all or nothing
      // Ends the loop if Assign never succeeds. The bound is far above what the source holds: 40
      // subitems, 42 attributes and 20 buffers.
      ASSERT_LT(after, 1000);
    }
    // If no pass failed, Assign never allocated from this pool and the loop above would have
    // tested nothing.
    EXPECT_GT(failures, 0);

    // Merge and single creations: whatever was linked is complete.
    for (int32_t after = 0; after < 60; ++after) {
      // Merge may stop half-way with some subitems already added, so the result is checked only
      // for consistency and not against the starting tree. The three calls share one countdown,
      // which lets the failure fall into any of them.
      YXMLItem dest(original);
      {
        FailureInjection injection(p.pool);
        p.pool.FailAllocationAfter(after);
        try {
          dest.Merge(source);
          dest.GetSubitem(S("fresh"));
          dest.GetSubitemWithAttribute(S("keyed"), S("key"), YVariant(int32_t{1}));
        } catch (const std::bad_alloc&) {
        }
      }
      ASSERT_TRUE(Consistent(dest));
    }
  }

  // A creation that fails adds nothing.
  YXMLItem dest(original);
  {
    FailureInjection injection(YXMLItemPool::Pool());
    // With 0 the very next allocation fails, which is the one for the new subitem.
    YXMLItemPool::Pool().FailAllocationAfter(0);
    EXPECT_THROW(dest.GetSubitem(S("fresh")), std::bad_alloc);
  }
  EXPECT_EQ(dest.Compare(original), 0);
  {
    FailureInjection injection(YXMLAttributePool::Pool());
    // The item pool still works here and only the attribute cannot be created. A "keyed" subitem
    // without its key must not stay in the tree, or later searches by attribute would pass over it
    // and add another.
    YXMLAttributePool::Pool().FailAllocationAfter(0);
    EXPECT_THROW(dest.GetSubitemWithAttribute(S("keyed"), S("key"), YVariant(int32_t{1})), std::bad_alloc);
  }
  EXPECT_EQ(dest.Compare(original), 0);
  EXPECT_TRUE(Consistent(dest));
}

// Eight threads hold 100 000-item trees at the same time and tear them down, twice: the pools'
// locks keep the shared free lists intact (the sanitizer build checks every record), and the
// second round takes every record from what the first one gave back (no new chunk).
TEST(YXMLItemTest, EightThreadsBuildAndDestroyLargeTreesConcurrently) {
  constexpr int32_t kThreads = 8;
  constexpr int32_t kGroups = 1000;
  constexpr int32_t kLeaves = 99;  // 1000 groups + 99 000 leaves = 100 000 items below each root
  // Each thread waits here twice per round, once with its tree complete and once before destroying
  // it. All eight must arrive each time, or the others stay blocked.
  std::barrier sync(kThreads);
  // Starting at -1 makes a thread that never stored a result visible. Each thread writes only its
  // own element, so the vectors need no lock.
  std::vector<int64_t> sums(kThreads, -1);
  std::vector<int32_t> counts(kThreads, -1);
  int32_t itemChunks[2] = {0, 0};
  int32_t attributeChunks[2] = {0, 0};

  for (int32_t round = 0; round < 2; ++round) {
    YProgressWatchdog watchdog("trees built, walked and destroyed", kThreads, "thread");
    std::vector<std::thread> threads;
    for (int32_t t = 0; t < kThreads; ++t) {
      threads.emplace_back([&, t] {
        // The thread's index doubles as its identity at the watchdog, which is told of progress
        // once per group and at the later stages.
        const size_t party = static_cast<size_t>(t);
        YXMLItem* root = YXMLItem::CreateRoot(S("bank"));
        for (int32_t g = 0; g < kGroups; ++g) {
          watchdog.Advance(party);
          YXMLItem& group = root->AppendSubitem(S("preset"));
          group.SetAttribute(N("id"), YVariant(g));
          // One group in a hundred gets a four-byte buffer, ten per tree, so the buffer pool is
          // used by all threads as well.
          if (g % 100 == 0) group.SetBinaryValue(&g, sizeof g, false);
          for (int32_t l = 0; l < kLeaves; ++l) {
            YXMLItem& leaf = group.AppendSubitem(S("parameter"));
            // Adding the thread number gives every tree its own sum, so a record that ended up in
            // another thread's tree would change the total.
            leaf.SetAttribute(N("value"), YVariant(l + t));
          }
        }
        sync.arrive_and_wait();  // every tree complete: the peak is the same in both rounds
        int64_t sum = 0;
        int32_t count = 0;
        YXMLTreeWalker walker;
        walker.Begin(*root);
        while (walker.Next()) {
          ++count;
          YXMLItem* item = walker.GetCurrent();
          // The root and the groups have no "value", so only leaves add to the sum. HasAttribute
          // must come first, since GetAttribute reads what it found.
          if (item->HasAttribute(N("value"))) sum += item->GetAttribute().ToInt32();
        }
        sums[static_cast<size_t>(t)] = sum;
        counts[static_cast<size_t>(t)] = count;
        EXPECT_TRUE(Consistent(*root));
        watchdog.Advance(party);
        // No tree is released until all have been walked and checked, and the teardowns then start
        // together, which makes the threads compete for the pools.
        sync.arrive_and_wait();
        YXMLItem::DestroyTree(root);
        watchdog.Done(party);
      });
    }
    // Joining comes before the results and chunk counts are read: the threads have finished by
    // then, and their writes are visible here.
    for (std::thread& th : threads) th.join();
    itemChunks[round] = YXMLItemPool::Pool().ChunkCount();
    attributeChunks[round] = YXMLAttributePool::Pool().ChunkCount();
    for (int32_t t = 0; t < kThreads; ++t) {
      EXPECT_EQ(counts[static_cast<size_t>(t)], 1 + kGroups * (1 + kLeaves));
      // The leaves of a group hold 0 to 98, each raised by t. That is 99 * 98 / 2 = 4851 plus 99 *
      // t: thread 0 expects 4,851,000 over 1000 groups, and thread 7 expects 5,544,000.
      const int64_t perGroup = int64_t{kLeaves} * (kLeaves - 1) / 2 + int64_t{kLeaves} * t;
      EXPECT_EQ(sums[static_cast<size_t>(t)], perGroup * kGroups);
    }
  }
  EXPECT_EQ(itemChunks[1], itemChunks[0]);
  EXPECT_EQ(attributeChunks[1], attributeChunks[0]);
}

// ---- attribute records and lists ----

TEST(YXMLAttributeTest, DestroyReleasesValueAndName) {
  const uint8_t bytes[4] = {1, 2, 3, 4};
  YVariant buffer;
  buffer.SetBuffer(bytes, 4, false);
  YXMLAttribute* record = YXMLAttribute::Create(N("a name longer than the inline room"), buffer);
  // The record makes its own copy of the buffer, so the variant passed in can change or go away
  // independently.
  EXPECT_NE(record->GetValue().GetBuffer(), buffer.GetBuffer());
  // Destroy empties the record but does not give it back: value and name can still be read, as an
  // empty string and a name of length 0. Delete is the separate step that releases the record.
  record->Destroy();
  EXPECT_TRUE(record->GetValue().IsString());
  EXPECT_TRUE(record->GetValue().IsEmpty());
  EXPECT_EQ(record->GetName().GetName().Length(), 0);
  YXMLAttribute::Delete(record);
  YXMLAttribute::Delete(nullptr);
}

TEST(YXMLAttributeListTest, CopiesAssignAndClear) {
  YXMLAttributeList source;
  const uint8_t bytes[3] = {'a', 'b', 'c'};
  YVariant buffer;
  buffer.SetBuffer(bytes, 3, true);
  source.Add(N("First"), YVariant(int32_t{1}));
  source.Add(N("blob"), buffer);
  // Add does not search for the name, so "First" and "first" are both kept, in order. Copies have
  // to preserve that.
  source.Add(N("first"), YVariant(S("duplicate")));

  // Stricter than Compare alone, which would accept the integer 1 for the text "1": type and
  // compression must match too. Records and buffer bytes must also be distinct objects. Equal
  // counts are checked first, so y cannot run out before x.
  const auto same = [](const YXMLAttributeList& a, const YXMLAttributeList& b) {
    if (a.Count() != b.Count()) return false;
    for (const YXMLAttribute *x = a.GetFirst(), *y = b.GetFirst(); x != nullptr; x = x->GetNext(), y = y->GetNext()) {
      if (x == y || x->GetName().GetHash() != y->GetName().GetHash() ||
          !(YString(x->GetName().GetName()) == YString(y->GetName().GetName())) || x->GetValue().Compare(y->GetValue()) != 0 ||
          x->GetValue().GetType() != y->GetValue().GetType() || x->GetValue().IsCompressed() != y->GetValue().IsCompressed()) {
        return false;
      }
      if (x->GetValue().IsBuffer() && x->GetValue().GetBuffer()->Data() == y->GetValue().GetBuffer()->Data()) return false;
    }
    return true;
  };

  YXMLAttributeList copy(source);
  EXPECT_TRUE(same(copy, source));
  YXMLAttributeList assigned;
  assigned.Add(N("old"), YVariant(int32_t{0}));
  assigned.Assign(source);
  EXPECT_TRUE(same(assigned, source));
  // Assigning a list to itself must leave it complete, not clear it before reading from it.
  assigned.Assign(assigned);
  EXPECT_TRUE(same(assigned, source));

  // A copy that fails half-way leaves the destination as it was.
  YXMLAttributeList kept;
  kept.Add(N("kept"), YVariant(int32_t{9}));
  // The source has three attributes, so failing after 0, 1 and 2 allocations covers each record of
  // the copy, and every pass must throw.
  for (int32_t after = 0; after < 3; ++after) {
    FailureInjection injection(YXMLAttributePool::Pool());
    YXMLAttributePool::Pool().FailAllocationAfter(after);
    EXPECT_THROW(kept.Assign(source), std::bad_alloc);
    ASSERT_EQ(kept.Count(), 1);
    EXPECT_EQ(kept.GetFirst()->GetValue().ToInt32(), 9);
  }
  {
    FailureInjection injection(YXMLAttributePool::Pool());
    YXMLAttributePool::Pool().FailAllocationAfter(1);
    // One record already exists when the second allocation fails. No destructor runs for an object
    // whose constructor throws, so a partly built copy has to be released on the way out.
    EXPECT_THROW(YXMLAttributeList partial(source), std::bad_alloc);
  }

  YXMLAttributeList moved;
  // TakeAll moves the whole content over and leaves the giver empty. It is compared with source
  // because copy has nothing left to compare.
  moved.TakeAll(copy);
  EXPECT_TRUE(copy.IsEmpty());
  EXPECT_TRUE(same(moved, source));
  YXMLAttribute* middle = moved.GetFirst()->GetNext();
  // Unlink joins the neighbours but leaves the record alive, so the test has to delete it
  // afterwards.
  moved.Unlink(middle);
  EXPECT_EQ(moved.Count(), 2);
  EXPECT_EQ(moved.GetFirst()->GetNext(), moved.GetLast());
  YXMLAttribute::Delete(middle);
  moved.Clear();
  EXPECT_TRUE(moved.IsEmpty());
  EXPECT_EQ(moved.GetFirst(), nullptr);
  EXPECT_EQ(moved.GetLast(), nullptr);
}

// ---- maps of trees ----

TEST(YStringMapTest, DeleteXMLTreesReturnsEveryTreeToThePool) {
  // Holds bare addresses for a later comparison. They are never dereferenced once the trees are
  // gone.
  std::set<const void*> records;
  YStringMap<YXMLItem*> map;
  // "alpha" and "Alpha" are separate keys here, giving four entries; unlike subitem names, the
  // map's keys keep their case.
  for (const char* key : {"alpha", "beta", "gamma", "Alpha"}) {
    YXMLItem* tree = YXMLItem::CreateRoot(S(key));
    FillSample(*tree, 2);
    // Passing the tree's root to NextInTree ends the walk with that tree. Each tree adds five
    // records: the root, two groups and two leaves.
    for (YXMLItem* item = tree; item != nullptr; item = YXMLItem::NextInTree(item, tree)) records.insert(item);
    map.Insert(S(key), tree);
  }
  ASSERT_EQ(map.EntryCount(), 4);

  YStringMap<YXMLItem*> kept;
  YXMLItem* survivor = YXMLItem::CreateRoot(S("survivor"));
  kept.Insert(S("s"), survivor);
  kept.DeleteXMLTrees(true, false);  // keep: the tree stays the caller's
  EXPECT_EQ(kept.EntryCount(), 0);
  EXPECT_EQ(Text(survivor->GetName()), "survivor");
  // With keep the map forgets its entries without touching the trees, so releasing this one is
  // still up to the test.
  YXMLItem::DestroyTree(survivor);

  map.DeleteXMLTrees(false, true);
  EXPECT_EQ(map.EntryCount(), 0);
  // After this call the map has dropped its bucket table along with the entries, and a look-up on
  // it must still work and find nothing.
  EXPECT_EQ(map.BucketCount(), 0);
  EXPECT_EQ(map.Find(S("alpha")), nullptr);
  // The item released last is handed out first: it is one of the trees' records.
  YXMLItem* reused = YXMLItem::CreateRoot(S("reused"));
  // A hit shows that the records really went back to the pool; had the trees only been dropped
  // from the map, the new root would have a different address.
  EXPECT_EQ(records.count(reused), 1u);
  YXMLItem::DestroyTree(reused);
}
