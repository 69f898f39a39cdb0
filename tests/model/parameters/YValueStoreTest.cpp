// Keyed values and numbered lists: defaults skipped on saving and given on loading, the older child
// form of list entries, and numbers that are not finite.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>

#include "core/YCoreTestSupport.h"
#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "model/YModelTestSupport.h"
#include "model/parameters/YSetting.h"
#include "model/parameters/YValueStore.h"

namespace {

using core_test::ExpectThrows;
using model_test::CompactText;
using model_test::Parse;

// Attribute names are the prefix plus the array index, so the skipped zeros leave gaps: only
// Types1 and Types3 are written.
TEST(YValueStoreTest, IntArraySkipsTheDefaultAndReadsChildValuesFirst) {
  int32_t values[4] = {0, 7, 0, -2};
  YXMLItem item(YString("L"));
  StoreIntArray(YStoreContext{YStoreContext::kSaving, &item}, values, 4, "Types", 0, 0);
  EXPECT_EQ(CompactText(item, "L"), R"(<L Types1="7" Types3="-2"/>)");

  std::unique_ptr<YXMLItem> stored = Parse(R"(<L Types1="4" Types2="5"><Types1 value="8"/><Types3/></L>)");
  ASSERT_NE(stored, nullptr);
  // One element more than the count passed in, and a fill value that is neither stored nor the
  // default, make untouched and defaulted entries distinguishable.
  int32_t loaded[5] = {9, 9, 9, 9, 9};
  StoreIntArray(YStoreContext{0, stored.get()}, loaded, 4, "Types", 0, 3);
  EXPECT_EQ(loaded[0], 3);  // missing: the default
  EXPECT_EQ(loaded[1], 8);  // the child's "value" before the attribute
  EXPECT_EQ(loaded[2], 5);
  EXPECT_EQ(loaded[3], 3);  // a child without "value" and no attribute
  EXPECT_EQ(loaded[4], 9);  // beyond n: untouched
}

// The first index shifts the names: position 2 becomes Item6. The value 1.0 + 1e-11 counts as the
// default 1.0, so it is not written and loads back as exactly 1.0.
TEST(YValueStoreTest, DoubleListNumbersFromTheFirstIndex) {
  double values[3] = {1.0, 1.0 + 1e-11, 0.5};
  YXMLItem item(YString("L"));
  StoreDoubleList(YStoreContext{YStoreContext::kSaving, &item}, values, 3, "Item", 4, 1.0);
  EXPECT_EQ(CompactText(item, "L"), R"(<L Item6="0.5"/>)");
  // Infinity is present but not finite and gives the default, just like the absent Item5.
  item.SetAttribute(YHashedName(YString("Item4")), YVariant(std::numeric_limits<double>::infinity()));
  double loaded[3] = {0.0, 0.0, 0.0};
  StoreDoubleList(YStoreContext{0, &item}, loaded, 3, "Item", 4, 1.0);
  EXPECT_EQ(loaded[0], 1.0);
  EXPECT_EQ(loaded[1], 1.0);
  EXPECT_EQ(loaded[2], 0.5);
}

// Each scalar helper is saved and loaded once. StoreMeasuredDouble takes no default, so a missing
// key leaves the variable as it was, while the others fall back to the default passed in.
TEST(YValueStoreTest, ScalarKeys) {
  // The shape differs from its default 5.0 by only 1e-11 and is therefore left out of the saved
  // text.
  double shape = 5.0 + 1e-11, depth = 0.25, seed = 3.0;
  uint8_t normalize = 0;
  bool immediate = true;
  int32_t count = 9;
  YXMLItem item(YString("K"));
  const YStoreContext save{YStoreContext::kSaving, &item};
  StoreDouble(save, "value", shape, 5.0);
  StoreDouble(save, "Depth", depth, 0.0);
  StoreMeasuredDouble(save, "Seed", seed);
  // The flag is compared with its own default: 0 against 1 is written, whereas ImmediateRelease
  // equals its default and is skipped.
  StoreFlag(save, "Normalize", normalize, 1);
  StoreFlag(save, "ImmediateRelease", immediate, true);
  StoreInt(save, "Count", count, 8);
  EXPECT_EQ(CompactText(item, "K"), R"(<K Depth="0.25" Seed="3" Normalize="0" Count="9"/>)");

  // Normalize="7" must load as 1 and not as 7. Count="x" is present without being a number and
  // gives 0, not the default 8.
  std::unique_ptr<YXMLItem> stored = Parse(R"(<K Normalize="7" Count="x"/>)");
  ASSERT_NE(stored, nullptr);
  // NaN is set directly as a value; on loading it is replaced by the default 0.125.
  stored->SetAttribute(YHashedName(YString("Depth")), YVariant(std::numeric_limits<double>::quiet_NaN()));
  const YStoreContext load{0, stored.get()};
  StoreDouble(load, "Depth", depth, 0.125);
  StoreMeasuredDouble(load, "Seed", seed);
  StoreFlag(load, "Normalize", normalize, 0);
  // The key is absent and the variable still holds true, so false proves that the default was
  // assigned.
  StoreFlag(load, "ImmediateRelease", immediate, false);
  StoreInt(load, "Count", count, 8);
  EXPECT_EQ(depth, 0.125);
  EXPECT_EQ(seed, 3.0);  // missing: kept
  EXPECT_EQ(normalize, 1);
  EXPECT_FALSE(immediate);
  EXPECT_EQ(count, 0);
}

// This reader takes no default: a value it can't use leaves the entry alone, but a child without
// "value" throws.
TEST(YValueStoreTest, IndexedValuesNeedTheChildsValue) {
  std::unique_ptr<YXMLItem> stored = Parse(R"(<H X0="0.25" X2="1e999"><X1 value="0.5"/><X3 other="1"/></H>)");
  ASSERT_NE(stored, nullptr);
  float values[4] = {9.0f, 9.0f, 9.0f, 9.0f};
  // A count of 3 stops before X3, so its incomplete child goes unnoticed until the call with 4.
  ReadIndexedValues(YStoreContext{0, stored.get()}, values, 3, "X", 0);
  EXPECT_EQ(values[0], 0.25f);
  EXPECT_EQ(values[1], 0.5f);
  EXPECT_EQ(values[2], 9.0f);  // beyond the float range: kept
  ExpectThrows([&] { ReadIndexedValues(YStoreContext{0, stored.get()}, values, 4, "X", 0); },
               "Could not find required attribute (value).", 0);
}

// A child element without "value" is an error here, unlike in StoreIntArray, where it gives the
// default.
TEST(YValueStoreTest, DoubleArrayReadsTheOlderChildFormAndNeedsItsValue) {
  double values[3] = {1.0 + 1e-11, 1.0 / 3.0, 1.0};
  YXMLItem item(YString("V"));
  StoreDoubleArray(YStoreContext{YStoreContext::kSaving, &item}, values, 3, "Channel", 0, 1.0);
  // Only Channel1 is written, since 1.0 + 1e-11 and 1.0 both count as the default.
  ASSERT_EQ(item.GetAttributeCount(), 1);
  double loaded[3] = {7.0, 7.0, 7.0};
  StoreDoubleArray(YStoreContext{0, &item}, loaded, 3, "Channel", 0, 1.0);
  EXPECT_EQ(loaded[1], 1.0 / 3.0) << "every bit of a stored double";
  EXPECT_EQ(loaded[0], 1.0);

  // Channel0 exists in both forms, 1e999 overflows a double, and Channel3 is reached only by the
  // later call with a count of 4.
  std::unique_ptr<YXMLItem> stored =
      Parse(R"(<V Channel1="0.5" Channel2="1e999" Channel0="9"><Channel0 value="0.25"/><Channel3 gain="2"/></V>)");
  ASSERT_NE(stored, nullptr);
  double older[4] = {7.0, 7.0, 7.0, 7.0};
  StoreDoubleArray(YStoreContext{0, stored.get()}, older, 3, "Channel", 0, 1.0);
  EXPECT_EQ(older[0], 0.25) << "the child before the attribute";
  EXPECT_EQ(older[1], 0.5);
  EXPECT_EQ(older[2], 1.0) << "not finite: the default";
  ExpectThrows([&] { StoreDoubleArray(YStoreContext{0, stored.get()}, older, 4, "Channel", 0, 1.0); },
               "Could not find required attribute (value).", 0);
}

// This form has no default: all 32 entries are written, and whatever can't be read becomes 0.
TEST(YValueStoreTest, DoubleArray32WritesAllAndReadsAMissingValueAsZero) {
  double values[32] = {};
  // Step 5 is zero so that the attribute count shows whether zeros are skipped.
  for (int32_t i = 0; i < 32; ++i) values[i] = i == 5 ? 0.0 : 1.0 / (i + 1);
  YXMLItem item(YString("S"));
  StoreDoubleArray32(YStoreContext{YStoreContext::kSaving, &item}, values, "Item", 0);
  EXPECT_EQ(item.GetAttributeCount(), 32) << "zeros too";
  // The extra element stands guard behind the 32 that may be written.
  double loaded[33];
  std::fill(loaded, loaded + 33, 7.0);
  StoreDoubleArray32(YStoreContext{0, &item}, loaded, "Item", 0);
  for (int32_t i = 0; i < 32; ++i) EXPECT_EQ(loaded[i], values[i]) << "every bit, step " << i;
  EXPECT_EQ(loaded[32], 7.0) << "nothing past the 32";

  std::unique_ptr<YXMLItem> stored = Parse(R"(<S Item0="0.5" Item3="0.25" Item4="x"><Item3 value="-0.75"/><Item6/></S>)");
  ASSERT_NE(stored, nullptr);
  std::fill(loaded, loaded + 32, 7.0);
  StoreDoubleArray32(YStoreContext{0, stored.get()}, loaded, "Item", 0);
  EXPECT_EQ(loaded[0], 0.5);
  EXPECT_EQ(loaded[1], 0.0) << "missing";
  EXPECT_EQ(loaded[3], -0.75) << "the child's value before the attribute";
  EXPECT_EQ(loaded[4], 0.0) << "no number";
  EXPECT_EQ(loaded[6], 0.0) << "a child without value";
  EXPECT_EQ(loaded[31], 0.0);
}

}  // namespace
