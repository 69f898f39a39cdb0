// ReleaseOwnedObjects16: exactly the objects present are deleted, last entry first, each entry
// cleared before its object goes.
#include "core/containers/ReleaseOwnedObjects16.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

struct Owned;
using Group = std::array<Owned*, 16>;

struct Owned {
  Owned(int id, Group& group, std::vector<int>& log) : id(id), group(group), log(log) {}
  virtual ~Owned() {
    // The entry that held this object is already clear when it goes.
    EXPECT_EQ(group[static_cast<size_t>(id)], nullptr);
    log.push_back(id);
  }
  int id;
  Group& group;
  std::vector<int>& log;
};

TEST(ReleaseOwnedObjects16Test, OnlyTheEntriesSetAreDeletedLastFirst) {
  struct Case {
    std::vector<int> set;
    std::vector<int> deleted;
  };
  const Case cases[] = {
      {{}, {}},
      {{6}, {6}},  // only entry 7
      {{0, 6, 15}, {15, 6, 0}},
  };
  for (const Case& c : cases) {
    Group group{};
    std::vector<int> log;
    for (int id : c.set) group[static_cast<size_t>(id)] = new Owned(id, group, log);
    ReleaseOwnedObjects16(group);
    EXPECT_EQ(log, c.deleted);
    for (Owned* entry : group) EXPECT_EQ(entry, nullptr);
  }
}

}  // namespace
