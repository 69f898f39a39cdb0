// The Corvane module as the hosts load it: the VST2 entry gives an effect with the unique id
// "CrvC", the VST3 bundle's factory one class whose id ends in the code twice. An instance reads
// and creates the user's data folder: the password database this program answers with puts the
// home into a temporary folder, so no test touches the real one.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "hosts/Vst2TestHost.h"
#include "hosts/Vst3TestHost.h"

namespace {

std::string& FakeHome() {
  static std::string home;
  return home;
}

}  // namespace

// The module resolves the user's home through this program's definition (exported for it).
extern "C" __attribute__((visibility("default"))) int getpwuid_r(uid_t uid, struct passwd* record, char* buffer,
                                                                  size_t size, struct passwd** found) {
  using Real = int (*)(uid_t, struct passwd*, char*, size_t, struct passwd**);
  static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "getpwuid_r"));
  const int status = real(uid, record, buffer, size, found);
  const std::string& home = FakeHome();
  if (status != 0 || *found == nullptr || home.empty()) return status;
  if (home.size() + 1 > size) return ERANGE;
  std::memcpy(buffer, home.c_str(), home.size() + 1);
  record->pw_dir = buffer;
  return 0;
}

namespace {

class CorvaneModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/corvane-product-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    FakeHome() = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(FakeHome(), ignored);
    FakeHome().clear();
  }
};

std::vector<std::string> DefinedDynamicSymbols(const std::string& path) {
  std::vector<std::string> names;
  const std::string command = "nm -D --defined-only '" + path + "'";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return names;
  char line[512];
  while (fgets(line, sizeof(line), pipe) != nullptr) {
    std::string text(line);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    const size_t space = text.find_last_of(' ');
    names.push_back(space == std::string::npos ? text : text.substr(space + 1));
  }
  pclose(pipe);
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(CorvaneModuleTest, ExportsExactlyTheHostsEntries) {
  std::vector<std::string> expected = {"MAIN", "VSTPluginMain", "YVST2DispatchCreateInstance", "main",
                                       "YAAXDispatchCreateGUI", "YAAXDispatchCreateInstance",
                                       "YAAXDispatchGetPluginInformation", "YAAXProcessCallback",
                                       "ExitDll", "GetPluginFactory", "InitDll", "ModuleEntry", "ModuleExit",
                                       "YVST3DispatchCreateInstance"};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(DefinedDynamicSymbols(CORVANE_PRODUCT_VST2_MODULE), expected);
}

TEST_F(CorvaneModuleTest, TheVST2EntryGivesAnEffectWithTheProductsUniqueId) {
  Vst2TestHost host;
  ASSERT_TRUE(host.Load(CORVANE_PRODUCT_VST2_MODULE, Vst2TestHost::DefaultLoadMode())) << host.LastError();
  vst2::Effect* effect = host.Create();
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(effect->uniqueID, static_cast<int32_t>(('C' << 24) | ('r' << 16) | ('v' << 8) | 'C'));
  host.Close();
  host.Unload();
  // The instance's data went to the temporary home.
  EXPECT_FALSE(std::filesystem::is_empty(FakeHome()));
}

TEST_F(CorvaneModuleTest, TheVST3FactoryOffersOneClassWithTheProductsId) {
  Vst3TestHost host;
  ASSERT_TRUE(host.Load(std::string(CORVANE_PRODUCT_VST3_BUNDLE) + "/Contents/x86_64-linux/Corvane.so",
                        Vst3TestHost::DefaultLoadMode()))
      << host.LastError();
  vst3::IPluginFactory* factory = host.Factory();
  ASSERT_NE(factory, nullptr);
  vst3::PFactoryInfo factoryInfo{};
  ASSERT_EQ(factory->getFactoryInfo(&factoryInfo), vst3::kResultOk);
  EXPECT_STREQ(factoryInfo.vendor, "Corvane Audio");
  ASSERT_EQ(factory->countClasses(), 1);
  vst3::PClassInfo info{};
  ASSERT_EQ(factory->getClassInfo(0, &info), vst3::kResultOk);
  EXPECT_EQ(std::string(info.cid, 16), "oxeWpaorCrvCCrvC");
  EXPECT_STREQ(info.name, "Corvane");
  host.Unload();
}

}  // namespace
