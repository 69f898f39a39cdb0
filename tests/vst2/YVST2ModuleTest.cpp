// The CorvaneTest module as a file: what it exports and that it really leaves the process.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "YVST2ModuleFixture.h"
#include "vst2/VST2Interface.h"
#include "support/YProgressWatchdog.h"

namespace {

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

}  // namespace

TEST(YVST2ModuleTest, ExportsExactlyItsEntryPoints) {
  const std::vector<std::string> expected = {"CorvaneTestHooks", "MAIN", "VSTPluginMain", "YVST2DispatchCreateInstance",
                                             "main",
                                             // the module's AAX entries
                                             "YAAXDispatchCreateGUI", "YAAXDispatchCreateInstance",
                                             "YAAXDispatchGetPluginInformation", "YAAXProcessCallback",
                                             // the VST3 entries of the same module
                                             "ExitDll", "GetPluginFactory", "InitDll", "ModuleEntry", "ModuleExit",
                                             "YVST3DispatchCreateInstance"};
  std::vector<std::string> sorted = expected;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(DefinedDynamicSymbols(Vst2TestHost::ModulePath()), sorted);
}

// Scanners and hosts open, use and close a module again and again: each round must leave no thread
// of the module behind and unload the file for real.
TEST(YVST2ModuleTest, TwentyRoundsUnloadAndLeaveNoThread) {
  std::vector<Vst2TestHost::LoadMode> modes = {Vst2TestHost::LoadMode::Now};
  if (Vst2TestHost::DefaultLoadMode() == Vst2TestHost::LoadMode::Lazy) modes.push_back(Vst2TestHost::LoadMode::Lazy);
  vst2_test::TemporaryFolder folder("corvane-vst2-");
  ASSERT_FALSE(folder.Path().empty());
  const std::string path = Vst2TestHost::ModulePath();
  ASSERT_FALSE(module_test::IsModuleLoaded(path));
  // Made before the count is taken, so that its own thread is in the count.
  YProgressWatchdog watchdog("module rounds that end their threads", {"test thread"});
  const int32_t threadsBefore = module_test::BaselineThreadCount();
  for (Vst2TestHost::LoadMode mode : modes) {
    for (int32_t round = 0; round < 20; ++round) {
      watchdog.Advance(0);
      SCOPED_TRACE(round);
      Vst2TestHost host;
      ASSERT_TRUE(host.Load(path, mode)) << host.LastError();
      const CorvaneTestHookTable* hooks = nullptr;
      ASSERT_EQ(corvane_test::PrepareHooks(host, folder.Path(), hooks), "");
      ASSERT_NE(host.Create(), nullptr);
      host.Dispatch(vst2::kEffectSetSampleRate, 0, 0, nullptr, 44100.0f);
      host.Dispatch(vst2::kEffectMainsChanged, 0, 1);
      host.Process(128, Vst2TestHost::Buffers::Separate);
      host.Close();
      // The last instance took the shared message thread and the framework's workers with it.
      EXPECT_EQ(module_test::ThreadCount(threadsBefore), threadsBefore);
      host.Unload();
      EXPECT_FALSE(module_test::IsModuleLoaded(path));
      EXPECT_EQ(module_test::ThreadCount(threadsBefore), threadsBefore);
    }
  }
}
