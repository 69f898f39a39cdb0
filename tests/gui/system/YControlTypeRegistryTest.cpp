/*
 * Checks a registry that maps names, without regard to case, to the objects that create controls
 * and values. The tests go from the name hash to bucket placement, lookup, value creation, sorted
 * insertion and finally teardown. Most of them build a registry or a bare bucket of their own,
 * while one swaps the instance held by the system object and leaves none behind. Test creators
 * write to a shared trace when they are destroyed, which is how deletion and its order become
 * visible.
 */
#include "gui/system/YControlTypeRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include "core/settings/YXMLItem.h"
#include "core/system/YException.h"
#include "core/text/YShortString.h"
#include "gui/controls/base/YControl.h"
#include "gui/describe/YEnumTypes.h"
#include "gui/dialogs/YFileSelector.h"
#include "model/parameters/YSetting.h"

namespace {

// The layouts and controls of the GUI description, and its value types.
constexpr const char* kElementNames[] = {
    "grid", "top", "left", "right", "bottom", "corner", "vertical", "horizontal", "overlay", "occupyborder",
    "control", "panel", "display", "editor", "container", "static", "label", "multilinestatic", "button",
    "repeaterbutton", "checkbox", "comboedit", "edit", "multilineedit", "tabset", "listbox", "treecontrol",
    "menubar", "progressbar", "scrollbar", "tracker", "vtracker", "rotator", "knob", "valuebutton", "zoomer",
    "splitter", "switcher", "selector", "directorytree", "coloreditor", "colorselectbutton", "filelistbox",
    "fileselector", "grapheditor", "signalgeneratoreditor", "vector2deditor"};
// Order is free here, since each name is looked up on its own. The literal counts in the tests
// depend on this list: a new value type changes 30, and also 29 if it brings its own class.
constexpr const char* kValueNames[] = {
    "int", "int32", "int64", "int16", "float", "double", "stepdouble", "percents", "signalgeneratorshape",
    "frequency", "frequencylog", "frequencylinear", "volume", "panorama", "pitch", "timems", "stdicon",
    "stdbitmap", "stdcursor", "stdfont", "stdcolor", "horizontalobjectlayout", "verticalobjectlayout",
    "language", "country", "threadpriority", "controltype", "captiontype", "modalvalue", "checkboxstate"};

// Filled by the destructors of the test creators. Entries from earlier work can still be present,
// so a test that compares the trace clears it directly before the deletion it watches.
std::vector<std::string> gTrace;

// Keeps the case of the name, so comparing the result with a lower-case literal also checks the
// spelling that is stored.
std::string Text(const YString& s) { return s.ToUTF8(); }

// A 16-bit copy of an ASCII name (a run-time pointer is copied and widened).
YString Wide(const char* ascii) {
  YString s(ascii);
  // Without this check, a string that stayed 8-bit would let the width tests pass while comparing
  // two strings of the same kind.
  EXPECT_FALSE(s.Is8Bit());
  return s;
}

// Stands in for a real control creator: it makes nothing and reports only its own destruction.
class TestControlCreator final : public YControlTypeCreator {
 public:
  using YControlTypeCreator::YControlTypeCreator;
  // The base class is destroyed after this body, so the name can still be read here.
  ~TestControlCreator() override { gTrace.push_back("element " + Text(GetName())); }
  void Create(YControl&, YXMLItem&, bool) override {}
};

// Carries a text saying which creator made it and from which element, so a test can tell that the
// right creator ran.
class TestValue final : public YSetting {
 public:
  explicit TestValue(std::string made) : made_(std::move(made)) {}
  bool ResetToDefault() override { return false; }
  const std::string& Made() const { return made_; }

 private:
  std::string made_;
};

class TestValueCreator final : public YValueTypeCreator {
 public:
  using YValueTypeCreator::YValueTypeCreator;
  ~TestValueCreator() override { gTrace.push_back("value " + Text(GetName())); }
  std::unique_ptr<YSetting> Create(YXMLItem& element) override {
    // Uses the creator's registered name, not the spelling in the element: "testvalue" called for
    // a "value" element gives "testvalue from value".
    return std::make_unique<TestValue>(Text(GetName()) + " from " + Text(element.GetName()));
  }
};

// The registry with the description language's own 77 names.
std::unique_ptr<YControlTypeRegistry> FullRegistry() { return std::make_unique<YControlTypeRegistry>(); }

// Compares neighbours with the registry's own ordering, so the case of names plays no part. Equal
// neighbours pass, and a bucket of no or one entry is sorted because the loop starts at 1.
template <class Creator>
::testing::AssertionResult IsSorted(const YPointerArray<Creator>& bucket) {
  for (int32_t i = 1; i < bucket.Count(); ++i) {
    if (YControlTypeRegistry::CompareNames(bucket[i - 1]->GetName(), bucket[i]->GetName()) > 0) {
      return ::testing::AssertionFailure() << Text(bucket[i - 1]->GetName()) << " before " << Text(bucket[i]->GetName());
    }
  }
  return ::testing::AssertionSuccess();
}

TEST(YControlTypeRegistryTest, HashFoldsAsciiCaseAndWidensBytesAsSigned) {
  struct Case {
    YString eightBit;
    YString other;
    bool same;
  };
  // As a signed byte 0xE9 is -23, which widens to 0xFFE9, not 0x00E9. The accented pair 0xC9 and
  // 0xE9 differs by 0x20, just like "A" and "a", so folding beyond ASCII would wrongly make that
  // row equal.
  const Case cases[] = {
      {YString("knob"), Wide("knob"), true},
      {YString("knob"), YString("KNOB"), true},
      {YString("Knob"), Wide("kNoB"), true},
      {YString(""), YString::FromUnits(u""), true},
      {YString("caf\xE9"), YString::FromUnits(u"caf\xFFE9"), true},  // byte 0xE9 is the unit 0xFFE9
      {YString("caf\xE9"), YString::FromUnits(u"caf\u00E9"), false},
      {YString("\xC9t\xE9"), YString("\xE9t\xE9"), false},  // only "A" to "Z" fold
      {YString("knob"), YString("knop"), false},
  };
  for (const Case& c : cases) {
    const bool same = YControlTypeRegistry::HashName(c.eightBit) == YControlTypeRegistry::HashName(c.other);
    EXPECT_EQ(same, c.same) << Text(c.eightBit) << " / " << Text(c.other);
  }
}

TEST(YControlTypeRegistryTest, NamesFallIntoTheirBuckets) {
  struct Case {
    const char* name;
    int32_t element;
  };
  // The numbers pin down the hash itself, so changing the hash or the number of buckets breaks
  // them even if lookup still works. An empty name is valid input and shares bucket 0 with "left"
  // and "listbox".
  const Case elements[] = {{"label", 29}, {"Label", 29}, {"LABEL", 29}, {"", 0}, {"left", 0}, {"listbox", 0},
                           {"grid", 17}, {"menubar", 17}, {"occupyborder", 17}, {"repeaterbutton", 17}};
  for (const Case& c : elements) EXPECT_EQ(YControlTypeRegistry::ElementBucketOf(YString(c.name)), c.element) << c.name;
  for (const char* name : {"captiontype", "frequencylinear", "int", "language", "percents", "stdcursor", "volume"})
    EXPECT_EQ(YControlTypeRegistry::ValueBucketOf(YString(name)), 2) << name;

  // The 47 element names use 27 buckets, four names at most in one; seven in the fullest value bucket.
  const auto registry = FullRegistry();
  // Collects the indexes of unused buckets: the five expected ones and the 27 in use make 32.
  std::set<int32_t> empty;
  int32_t fullest = 0;
  for (int32_t b = 0; b < YControlTypeRegistry::kElementBuckets; ++b) {
    const auto& bucket = registry->Elements().arrays[b];
    if (bucket.Count() == 0) empty.insert(b);
    fullest = std::max(fullest, bucket.Count());
    EXPECT_TRUE(IsSorted(bucket));
  }
  EXPECT_EQ(empty, (std::set<int32_t>{13, 19, 20, 24, 31}));
  EXPECT_EQ(fullest, 4);
  // Seven is also how many names were checked against bucket 2 above, so those names are its whole
  // content.
  EXPECT_EQ(registry->Values().arrays[2].Count(), 7);
  EXPECT_EQ(registry->Elements().count, 47);
  EXPECT_EQ(registry->Values().count, 30);
}

// Lookup has to compare whole names after choosing a bucket: "kno" and "knobs" must not match
// "knob", and the empty name must find nothing although its bucket is occupied.
TEST(YControlTypeRegistryTest, FindIgnoresCaseAndTextWidth) {
  const auto registry = FullRegistry();
  YControlTypeCreator* knob = registry->Find(YString("knob"));
  ASSERT_NE(knob, nullptr);
  EXPECT_EQ(Text(knob->GetName()), "knob");
  // Comparing pointers shows that every spelling reaches the same creator object, not merely one
  // with an equal name.
  for (const YString& name : {YString("KNOB"), YString("Knob"), Wide("kNOB")}) EXPECT_EQ(registry->Find(name), knob);
  YXMLItem element(YString("Knob"));
  EXPECT_EQ(registry->Find(element), knob);

  // Every registered name is found under its own name, in 16-bit form too.
  for (const char* name : kElementNames) {
    YControlTypeCreator* found = registry->Find(Wide(name));
    ASSERT_NE(found, nullptr) << name;
    EXPECT_EQ(Text(found->GetName()), name);
  }
  // Value types live only in the value table; no element creator for these.
  for (const char* name : {"value", "int", "", "knobs", "kno", "layout"})
    EXPECT_EQ(registry->Find(YXMLItem(YString(name))), nullptr) << name;
  EXPECT_EQ(registry->FindValueType(YString("knob")), nullptr);
}

TEST(YControlTypeRegistryTest, CreateValueUsesTheTypeAttribute) {
  const auto registry = FullRegistry();
  // The registry takes over the creator. It is registered in lower case and requested in upper
  // case below, so this also covers case folding on the way through the attribute.
  registry->RegisterValueType(std::make_unique<TestValueCreator>(YString("testvalue")));
  const YHashedName type(YString("type"));

  YXMLItem value(YString("value"));
  value.SetAttribute(type, YVariant(YString("TESTVALUE")));
  std::unique_ptr<YSetting> made = registry->CreateValue(value);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(static_cast<TestValue&>(*made).Made(), "testvalue from value");

  // A built value type makes its setting whatever the case of its name ("INT32" is "int").
  YXMLItem typed(YString("value"));
  typed.SetAttribute(type, YVariant(YString("INT32")));
  // The temporary owner lives until the end of the full expression, so the cast still looks at a
  // living object.
  EXPECT_NE(dynamic_cast<YIntSetting*>(registry->CreateValue(typed).get()), nullptr);
  // The enumerated types make theirs too; an element name is no value type and makes nothing.
  YXMLItem icon(YString("maxvalue"));
  icon.SetAttribute(type, YVariant(YString("StdIcon")));
  EXPECT_NE(dynamic_cast<YStdIconSetting*>(registry->CreateValue(icon).get()), nullptr);
  YXMLItem language(YString("maxvalue"));
  language.SetAttribute(type, YVariant(YString("language")));
  EXPECT_NE(dynamic_cast<YLanguageSetting*>(registry->CreateValue(language).get()), nullptr);
  YXMLItem knob(YString("maxvalue"));
  knob.SetAttribute(type, YVariant(YString("knob")));
  // An unknown type gives null, whereas a missing type attribute throws, as the last part of this
  // test shows.
  EXPECT_EQ(registry->CreateValue(knob), nullptr);

  YXMLItem untyped(YString("value"));
  // The attribute holds a valid type name under the wrong key, so the exception proves that only
  // the key "type" is consulted.
  untyped.SetAttribute(YHashedName(YString("id")), YVariant(YString("int")));
  try {
    (void)registry->CreateValue(untyped);
    ADD_FAILURE() << "no exception";
  } catch (const YException& e) {
    EXPECT_EQ(Text(e.GetMessage()), "Could not find required attribute (type).");
  }
  gTrace.clear();
}

// One creator class per name, except "int" and "int32"; the creators of names whose classes are not
// there yet leave the parent alone.
TEST(YControlTypeRegistryTest, EveryNameHasACreatorClassOfItsOwn) {
  const auto registry = FullRegistry();
  // The set drops duplicates, so its size equals the number of names only if no two creators share
  // a class. Dereferencing inside typeid yields the dynamic class, not the base.
  std::set<std::string> elementClasses;
  for (const char* name : kElementNames) elementClasses.insert(typeid(*registry->Find(YString(name))).name());
  EXPECT_EQ(elementClasses.size(), 47u);
  std::set<std::string> valueClasses;
  for (const char* name : kValueNames) {
    YValueTypeCreator* creator = registry->FindValueType(YString(name));
    ASSERT_NE(creator, nullptr) << name;
    EXPECT_EQ(Text(creator->GetName()), name);
    valueClasses.insert(typeid(*creator).name());
  }
  // Thirty names less one, because "int" and "int32" share a class.
  EXPECT_EQ(valueClasses.size(), 29u);
  YValueTypeCreator* int32 = registry->FindValueType(YString("INT32"));
  YValueTypeCreator* int64 = registry->FindValueType(YString("int64"));
  YValueTypeCreator* plain = registry->FindValueType(YString("int"));
  // Two separate objects of one class: each name keeps its own creator and thus its own stored
  // name.
  EXPECT_NE(int32, plain);
  EXPECT_EQ(typeid(*int32), typeid(*plain));
  EXPECT_NE(typeid(*int64), typeid(*plain));

  // "fileselector": an unnamed selector over the whole machine with the description's flags.
  YControl parent;
  YXMLItem element(YString("fileselector"));
  registry->Find(element)->Create(parent, element, false);
  // Stops the test here if no child was added, since the next line reads the first one.
  ASSERT_EQ(parent.GetChildren().size(), 1u);
  const auto* selector = dynamic_cast<const YFileSelector*>(parent.GetChildren()[0]);
  ASSERT_NE(selector, nullptr);
  EXPECT_TRUE(selector->GetName().IsEmpty());
  EXPECT_EQ(selector->GetFlags(), YFileSelector::kDescriptionFlags);
  EXPECT_TRUE(selector->WasRootPathEmpty());
  EXPECT_EQ(selector->GetFilter(), nullptr);
}

// Names inserted straight into one bucket, and the places they get.
TEST(YControlTypeRegistryTest, InsertSortedKeepsALargeBucketSorted) {
  // Mixed case and no two names equal after folding, so each has exactly one right place. The
  // first four land at 0, 0, 2 and 1.
  const char* names[] = {"mike", "alpha", "Zulu", "echo", "kilo", "BRAVO", "golf", "delta", "yankee",
                         "charlie", "xray", "hotel", "india", "aaa", "zzzz", "lima", "foxtrot"};
  YPointerArray<YControlTypeCreator> bucket;
  std::vector<std::string> expected;
  for (const char* name : names) {
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) { return static_cast<char>(std::tolower(c)); });
    // The lower-cased vector is the reference model. The iterator must be used for the expected
    // place before the insertion below, which may invalidate it.
    const auto at = std::lower_bound(expected.begin(), expected.end(), lower);
    const int32_t place =
        YControlTypeRegistry::InsertSorted(bucket, std::unique_ptr<YControlTypeCreator>(new TestControlCreator(YString(name))));
    EXPECT_EQ(place, at - expected.begin()) << name;
    expected.insert(at, lower);
    const int32_t capacity = bucket.Capacity();
    // True only for a power of two once the bucket has room: 16 & 15 is 0, but 12 & 11 is 8.
    // Seventeen names push the growth past 16.
    EXPECT_EQ(capacity & (capacity - 1), 0) << "capacity " << capacity;
  }
  ASSERT_EQ(bucket.Count(), static_cast<int32_t>(expected.size()));
  EXPECT_TRUE(IsSorted(bucket));
  EXPECT_EQ(Text(bucket[0]->GetName()), "aaa");
  EXPECT_EQ(Text(bucket[bucket.Count() - 1]->GetName()), "zzzz");
  gTrace.clear();
}

// Where a name lands among equals depends on the size of the bucket, so the cases cover a short
// one and one of eight entries.
TEST(YControlTypeRegistryTest, InsertSortedPlacesEqualNames) {
  struct Case {
    std::vector<const char*> held;
    const char* added;
    int32_t place;
  };
  const Case cases[] = {
      {{"a", "b", "b", "c"}, "B", 1},                                  // short bucket: before the first equal
      {{"a", "b", "c", "d", "e", "f", "g", "h"}, "H", 8},              // eight: after an equal last entry
      {{"a", "b", "c", "d", "e", "f", "g", "h"}, "A", 0},              // eight: before an equal first entry
      {{"a", "b", "c", "d", "e", "f", "g", "h"}, "d", 3},              // eight: at the equal entry met
      {{"a", "b", "c", "d", "e", "f", "g", "h"}, "ca", 3},             // eight: between two entries
  };
  for (const Case& c : cases) {
    YPointerArray<YValueTypeCreator> bucket;
    // Entries are added directly, without sorted insertion, so the held lists must already be
    // written in order.
    for (const char* name : c.held) bucket.Add(new TestValueCreator(YString(name)));
    const int32_t place =
        YControlTypeRegistry::InsertSorted(bucket, std::unique_ptr<YValueTypeCreator>(new TestValueCreator(YString(c.added))));
    EXPECT_EQ(place, c.place) << c.added;
    // Where the added name differs in case from its equal, this tells the two apart, such as "B"
    // at 1 in front of the held "b".
    EXPECT_EQ(Text(bucket[place]->GetName()), c.added);
    EXPECT_TRUE(IsSorted(bucket));
  }
  gTrace.clear();
}

TEST(YControlTypeRegistryTest, BuiltOnFirstUseOnceAndDeletedByTheSystem) {
  YSystem& system = GetSystem();
  // Drops any instance left by an earlier test, so that the next use has to build one.
  system.SetControlTypeRegistry(nullptr);
  ASSERT_EQ(system.GetControlTypeRegistry(), nullptr);
  YControlTypeRegistry& first = GetControlTypeRegistry();
  EXPECT_EQ(system.GetControlTypeRegistry(), &first);
  EXPECT_EQ(&GetControlTypeRegistry(), &first);
  EXPECT_EQ(first.Elements().count, 47);
  EXPECT_EQ(first.Values().count, 30);

  first.RegisterControlType(std::make_unique<TestControlCreator>(YString("testknob")));
  gTrace.clear();
  // Deletes the registry, so the reference to the first one must not be used from here on.
  system.SetControlTypeRegistry(nullptr);  // what Shutdown does
  // Only the test creator writes to the trace; the 77 built-in ones are deleted without an entry.
  EXPECT_EQ(gTrace, std::vector<std::string>{"element testknob"});
  // A later use builds a new one with the same 77 names.
  EXPECT_EQ(system.GetControlTypeRegistry(), nullptr);
  YControlTypeRegistry& second = GetControlTypeRegistry();
  // Names registered by hand belong to one instance and do not carry over to the next.
  EXPECT_EQ(second.Find(YString("testknob")), nullptr);
  EXPECT_EQ(second.Elements().count, 47);
  EXPECT_EQ(second.Values().count, 30);
  for (const char* name : kElementNames) EXPECT_NE(second.Find(YString(name)), nullptr) << name;
  for (const char* name : kValueNames) EXPECT_NE(second.FindValueType(YString(name)), nullptr) << name;
  system.SetControlTypeRegistry(nullptr);
}

TEST(YControlTypeRegistryTest, TeardownEmptiesTheValueTableBeforeTheElementTable) {
  // Held by a raw pointer so that the deletion happens at a chosen point, between clearing the
  // trace and comparing it.
  auto* registry = new YControlTypeRegistry;
  auto& elements = registry->Elements();
  auto& values = registry->Values();
  elements.arrays[0].Add(new TestControlCreator(YString("0a")));
  elements.arrays[0].Add(new TestControlCreator(YString("0b")));
  elements.arrays[31].Add(new TestControlCreator(YString("31")));
  elements.extra = new TestControlCreator(YString("extra"));
  elements.extraKind = YObjectKind::Owned;
  // Bucket 7 is filled before bucket 0 on purpose: the expected trace has 0 first, so deletion
  // follows the bucket index and not the order of adding.
  values.arrays[7].Add(new TestValueCreator(YString("7")));
  values.arrays[0].Add(new TestValueCreator(YString("0")));
  // Lives on the stack, so deleting it would be an error. Its own destructor runs when the test
  // returns, after the comparison, which is why the expected trace lacks it.
  TestValueCreator borrowed(YString("borrowed"));  // never deleted by the registry
  values.extra = &borrowed;
  values.extraKind = YObjectKind::Borrowed;
  gTrace.clear();
  delete registry;
  // Within a table the buckets go first, each from its first entry to its last, and the owned
  // extra creator follows after bucket 31.
  EXPECT_EQ(gTrace, (std::vector<std::string>{"value 0", "value 7", "element 0a", "element 0b", "element 31",
                                              "element extra"}));
  gTrace.clear();
}

}  // namespace
