/*
 * Checks that modules share one reference-counted window manager, which appears with the first
 * module and is deleted with the last. Modules are locals or smart pointers in the test bodies, so
 * they are destroyed before TearDown looks for leftovers. Start-up failure, creation through the
 * registered factory, and the root control's link to its module are tested against the same
 * process-wide state.
 */
#include "gui/system/YWindowsModule.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "core/system/YStartupHooks.h"
#include "core/font/YFontEngine.h"
#include "gui/controls/base/YControl.h"
#include "gui/style/YStyle.h"
#include "gui/system/YGUITimer.h"
#include "gui/system/YWindows.h"

namespace {

class YWindowsModuleTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(YWindows::Get(), nullptr) << "no module may be alive in these tests"; }
  void TearDown() override {
    // Cleared here as well, so that a test that ends early cannot leave a throwing hook to break
    // the next one.
    YWindows::SetCreateHook(nullptr);
    EXPECT_EQ(YWindows::Get(), nullptr);
    EXPECT_EQ(YFontEngineUseCount(), 0);
  }
};

TEST_F(YWindowsModuleTest, ModulesShareOneWindowSystem) {
  // The running count is process-wide, so later checks compare with this baseline instead of
  // assuming zero.
  const int32_t timersBefore = YGUITimer::GetRunningCount();
  auto first = std::make_unique<YWindowsModule>();
  YWindows* windows = YWindows::Get();
  ASSERT_NE(windows, nullptr);
  EXPECT_EQ(YWindows::GetReferenceCount(), 1);
  EXPECT_EQ(YFontEngineUseCount(), 1);  // the module start-up started the font engine
  auto second = std::make_unique<YWindowsModule>();
  EXPECT_EQ(YWindows::Get(), windows);
  EXPECT_EQ(YWindows::GetReferenceCount(), 2);
  EXPECT_EQ(windows->GetMainModule(), first.get());  // the first one holds "GPU.xml"
  EXPECT_EQ(YGUITimer::GetRunningCount(), timersBefore + 1);  // one timer for both
  EXPECT_TRUE(windows->GetTimer().IsRunning());
  first.reset();
  EXPECT_EQ(YWindows::Get(), windows);
  EXPECT_TRUE(windows->GetTimer().IsRunning());
  EXPECT_EQ(YWindows::GetReferenceCount(), 1);
  // The role does not pass to the second module, although that one is still alive.
  EXPECT_EQ(windows->GetMainModule(), nullptr);
  second.reset();
  EXPECT_EQ(YWindows::Get(), nullptr);  // the last module deleted it
  EXPECT_EQ(YWindows::GetReferenceCount(), 0);
  EXPECT_EQ(YGUITimer::GetRunningCount(), timersBefore);
}

TEST_F(YWindowsModuleTest, AFailedConstructionUndoesTheModuleStartUp) {
  YWindows::SetCreateHook([] { throw std::runtime_error("no display"); });
  // C++ runs no destructor for the object whose constructor threw, only for its completed bases,
  // so the window manager reference has to be given back on the failure path itself.
  EXPECT_THROW(YWindowsModule module, std::runtime_error);
  EXPECT_EQ(YWindows::Get(), nullptr);
  // The font engine was started by YModule's start-up; only YModule's destructor releases it.
  EXPECT_EQ(YFontEngineUseCount(), 0);
  YWindows::SetCreateHook(nullptr);
  YWindowsModule module;  // and the next attempt succeeds
  EXPECT_EQ(YWindows::GetReferenceCount(), 1);
}

TEST_F(YWindowsModuleTest, TheRegistryBuildsWindowsModules) {
  RegisterGUIStartupSteps();  // a second registration changes nothing
  const YModuleFactory factory = GetModuleFactory();
  ASSERT_NE(factory, nullptr);
  std::unique_ptr<YModule> module(factory());
  EXPECT_NE(dynamic_cast<YWindowsModule*>(module.get()), nullptr);
  EXPECT_EQ(YFontEngineUseCount(), 1);  // registered once, started once
}

TEST_F(YWindowsModuleTest, TheRootControlMakesWindowsWithTheModulesStyleAndSystem) {
  YWindowsModule module;
  YControl& root = module.GetRootControl();
  EXPECT_TRUE(root.HasFlag(YControlFlag::ModuleRoot));
  EXPECT_EQ(root.GetModule(), &module);
  EXPECT_EQ(&module.GetWindowSystem(), &YWindows::Get()->GetWindowSystem());
  YControl window(&root, YString("Window"));
  EXPECT_EQ(window.GetStyle(), &module.GetGlobalStyle());
  YStyle other;
  module.SetGlobalStyle(&other);
  // The window was made before the override, so its style must follow the module's current one
  // instead of staying as it was at construction.
  EXPECT_EQ(window.GetStyle(), &other);
  module.SetGlobalStyle(nullptr);  // back to the module's own
  EXPECT_NE(&module.GetGlobalStyle(), &other);
  YWindowSystem system;
  module.SetWindowSystem(&system);
  EXPECT_EQ(window.GetWindowSystem(), &system);
}

}  // namespace
