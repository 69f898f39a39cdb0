// A fixture that loads the CorvaneTest module into a fake VST2 host for each test, points the
// module's data folders at a fresh temporary folder, records what the module shows the user, and
// unloads the module afterwards, so every test starts with the module's state new.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "CorvaneTestHooks.h"
#include "hosts/Vst2TestHost.h"

namespace vst2_test {

inline int32_t ReadInt32(const void* record, size_t offset) {
  int32_t value = 0;
  std::memcpy(&value, static_cast<const uint8_t*>(record) + offset, sizeof(value));
  return value;
}

// A fresh folder below the system's temporary folder, removed with the object.
class TemporaryFolder {
 public:
  TemporaryFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "corvane-vst2-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~TemporaryFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  const std::string& Path() const noexcept { return path_; }

 private:
  std::string path_;
};

class ModuleFixture : public ::testing::Test {
 protected:
  void SetUp() override { LoadModule(Vst2TestHost::DefaultLoadMode()); }
  void TearDown() override { host_.Unload(); }

  void LoadModule(Vst2TestHost::LoadMode mode) {
    ASSERT_FALSE(folder_.Path().empty());
    ASSERT_TRUE(host_.Load(Vst2TestHost::ModulePath(), mode)) << host_.LastError();
    hooks_ = static_cast<const CorvaneTestHookTable*>(host_.Symbol("CorvaneTestHooks"));
    ASSERT_NE(hooks_, nullptr);
    ASSERT_EQ(hooks_->size, static_cast<int32_t>(sizeof(CorvaneTestHookTable)));
    hooks_->setDataFolder(folder_.Path().c_str());
    hooks_->installRecorders();
    hooks_->setShape(nullptr);
  }

  std::vector<std::string> Records() const {
    std::vector<std::string> records;
    for (int32_t i = 0; i < hooks_->recordCount(); ++i) {
      std::string text(static_cast<size_t>(hooks_->recordText(i, nullptr, 0)) + 1, '\0');
      hooks_->recordText(i, text.data(), static_cast<int32_t>(text.size()));
      text.pop_back();
      records.push_back(text);
    }
    return records;
  }

  CorvaneTestInstanceInfo Inspect() const {
    CorvaneTestInstanceInfo info;
    EXPECT_TRUE(hooks_->inspect(host_.effect(), &info));
    return info;
  }

  TemporaryFolder folder_;
  Vst2TestHost host_;
  const CorvaneTestHookTable* hooks_ = nullptr;
};

}  // namespace vst2_test
