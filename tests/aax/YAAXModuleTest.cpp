// The CorvaneTest module as a host loads it: the four AAX dispatch entries are exported and work
// across the module boundary.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "aax/AAXInterface.h"
#include "aax/YAAXEntry.h"
#include "support/YProgressWatchdog.h"

namespace {

// The module's instances run their interface tick on its shared message thread, which goes with
// them and with the module: the watchdog turns a test whose waits for it hang into a failure.
class YAAXModuleTest : public ::testing::Test {
 protected:
  YProgressWatchdog watchdog_{"module instances and unloads", {"test thread"}};
  void SetUp() override {
    handle_ = dlopen(CORVANE_TEST_AAX_MODULE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle_, nullptr) << dlerror();
  }
  void TearDown() override {
    if (handle_ != nullptr) dlclose(handle_);
  }
  template <typename Function>
  Function* Entry(const char* name) {
    return reinterpret_cast<Function*>(dlsym(handle_, name));
  }
  void* handle_ = nullptr;
};

TEST_F(YAAXModuleTest, ExportsTheFourDispatchEntries) {
  for (const char* name : {"YAAXDispatchCreateInstance", "YAAXDispatchCreateGUI", "YAAXDispatchGetPluginInformation",
                           "YAAXProcessCallback"}) {
    EXPECT_NE(dlsym(handle_, name), nullptr) << name;
  }
  EXPECT_EQ(dlsym(handle_, "DescribeAAXEffects"), nullptr) << "only the dispatch entries leave the module";
}

TEST_F(YAAXModuleTest, EntriesCreateAndDescribeThroughTheModule) {
  auto* information = Entry<decltype(YAAXDispatchGetPluginInformation)>("YAAXDispatchGetPluginInformation");
  auto* createInstance = Entry<decltype(YAAXDispatchCreateInstance)>("YAAXDispatchCreateInstance");
  auto* createView = Entry<decltype(YAAXDispatchCreateGUI)>("YAAXDispatchCreateGUI");
  ASSERT_NE(information, nullptr);
  ASSERT_NE(createInstance, nullptr);
  ASSERT_NE(createView, nullptr);

  AAXPluginInformation info;
  information("CorvaneTest", "", &info);
  EXPECT_EQ(info.inputBuses, 1);
  EXPECT_EQ(info.outputBuses, 1);
  EXPECT_EQ(info.maximumChannels, 2);

  aax::AAX_CEffectParameters* effect = createInstance("CorvaneTest", "");
  ASSERT_NE(effect, nullptr);
  aax::String name;
  EXPECT_EQ(effect->GetParameterName("MasterBypassID", &name), aax::kSuccess);
  EXPECT_STREQ(name.Get(), "Master Bypass");
  EXPECT_EQ(effect->EffectInit(), aax::kSuccess);
  EXPECT_EQ(effect->Parameters().Count(), 3);
  delete effect;

  aax::AAX_CEffectGUI* view = createView("CorvaneTest");
  ASSERT_NE(view, nullptr);
  aax::Point size{};
  EXPECT_EQ(view->GetViewSize(&size), aax::kErrorNullObject);
  delete view;
}

}  // namespace
