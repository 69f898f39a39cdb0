#include "gui/system/YControlTypeRegistry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> gTrace;

class TracedType final : public YControlTypeObject {
 public:
  explicit TracedType(std::string name) : name_(std::move(name)) {}
  ~TracedType() override { gTrace.push_back(name_); }

 private:
  std::string name_;
};

TEST(YControlTypeRegistryTest, BuiltOnFirstUseOnceAndDeletedByTheSystem) {
  YSystem& system = GetSystem();
  system.SetControlTypeRegistry(nullptr);
  ASSERT_EQ(system.GetControlTypeRegistry(), nullptr);
  YControlTypeRegistry& first = GetControlTypeRegistry();
  EXPECT_EQ(system.GetControlTypeRegistry(), &first);
  EXPECT_EQ(&GetControlTypeRegistry(), &first);
  EXPECT_EQ(first.Types().count, 0);
  EXPECT_EQ(first.Groups().count, 0);
  for (const auto& array : first.Types().arrays) EXPECT_EQ(array.Count(), 0);

  first.Types().arrays[3].Add(new TracedType("type"));
  gTrace.clear();
  system.SetControlTypeRegistry(nullptr);  // what Shutdown does
  EXPECT_EQ(gTrace, std::vector<std::string>{"type"});
  EXPECT_NE(&GetControlTypeRegistry(), nullptr);  // a later use builds a new one
  EXPECT_EQ(GetControlTypeRegistry().Types().arrays[3].Count(), 0);
  system.SetControlTypeRegistry(nullptr);
}

TEST(YControlTypeRegistryTest, TeardownEmptiesTheEightArraysBeforeTheThirtyTwo) {
  auto* registry = new YControlTypeRegistry;
  auto& types = registry->Types();
  auto& groups = registry->Groups();
  types.arrays[0].Add(new TracedType("type 0a"));
  types.arrays[0].Add(new TracedType("type 0b"));
  types.arrays[31].Add(new TracedType("type 31"));
  types.extra = new TracedType("type extra");
  types.extraKind = YObjectKind::Owned;
  groups.arrays[7].Add(new TracedType("group 7"));
  groups.arrays[0].Add(new TracedType("group 0"));
  TracedType borrowed("borrowed");  // never deleted by the registry
  groups.extra = &borrowed;
  groups.extraKind = YObjectKind::Borrowed;
  gTrace.clear();
  delete registry;
  EXPECT_EQ(gTrace, (std::vector<std::string>{"group 0", "group 7", "type 0a", "type 0b", "type 31", "type extra"}));
}

}  // namespace
