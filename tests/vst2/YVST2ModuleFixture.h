// A fixture that loads the CorvaneTest module into a fake VST2 host for each test, points the
// module's data folders at a fresh temporary folder, records what the module shows the user, and
// unloads the module afterwards, so every test starts with the module's state new.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "CorvaneTestHookSupport.h"
#include "hosts/Vst2TestHost.h"
#include "hosts/YModuleTestSupport.h"

namespace vst2_test {

inline int32_t ReadInt32(const void* record, size_t offset) {
  int32_t value = 0;
  std::memcpy(&value, static_cast<const uint8_t*>(record) + offset, sizeof(value));
  return value;
}

using module_test::TemporaryFolder;

class ModuleFixture : public ::testing::Test {
 protected:
  void SetUp() override { LoadModule(Vst2TestHost::DefaultLoadMode()); }
  void TearDown() override { host_.Unload(); }

  void LoadModule(Vst2TestHost::LoadMode mode) {
    ASSERT_FALSE(folder_.Path().empty());
    ASSERT_TRUE(host_.Load(Vst2TestHost::ModulePath(), mode)) << host_.LastError();
    ASSERT_EQ(corvane_test::PrepareHooks(host_, folder_.Path(), hooks_), "");
  }

  std::vector<std::string> Records() const { return corvane_test::ReadRecords(*hooks_); }

  CorvaneTestInstanceInfo Inspect() const {
    CorvaneTestInstanceInfo info;
    EXPECT_TRUE(hooks_->inspect(host_.effect(), &info));
    return info;
  }

  TemporaryFolder folder_{"corvane-vst2-"};
  Vst2TestHost host_;
  const CorvaneTestHookTable* hooks_ = nullptr;
};

}  // namespace vst2_test
