// The CorvaneTest bundle's module loaded the way Linux hosts load it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "CorvaneTestHookSupport.h"
#include "hosts/Vst3TestHost.h"
#include "hosts/YModuleTestSupport.h"
#include "vst3/VST3Interface.h"
#include "support/YProgressWatchdog.h"

namespace {

using module_test::TemporaryFolder;

// A module's shared message thread goes with its last instance and with the unload: the watchdog
// turns a test whose waits for it hang into a failure (its thread is there before any count).
class YVST3ModuleTest : public ::testing::Test {
 protected:
  // A fatal failure inside Load makes GoogleTest skip the test body, while TearDown still runs.
  void SetUp() override { Load(Vst3TestHost::DefaultLoadMode()); }
  // Some tests have already unloaded the module themselves by this point, so Unload must accept
  // having nothing loaded.
  void TearDown() override { host_.Unload(); }

  // The hooks come from the module just loaded and write into the folder, so both have to exist
  // first. A test that reloads goes through here, which fetches the hook table again instead of
  // keeping the one from the previous load.
  void Load(Vst3TestHost::LoadMode mode) {
    ASSERT_FALSE(folder_.Path().empty());
    ASSERT_TRUE(host_.Load(Vst3TestHost::ModulePath(), mode)) << host_.LastError();
    ASSERT_EQ(corvane_test::PrepareHooks(host_, folder_.Path(), hooks_), "");
  }
  std::vector<std::string> Records() const { return corvane_test::ReadRecords(*hooks_); }
  // Needs a component, so Create must have succeeded before this is called.
  CorvaneTestInstanceInfo Inspect() const {
    CorvaneTestInstanceInfo info;
    EXPECT_TRUE(hooks_->inspectVst3(host_.component, &info));
    return info;
  }

  // Members are destroyed in reverse order: the host goes before the folder its module may write
  // to, and the watchdog goes last, still covering both.
  YProgressWatchdog watchdog_{"module loads, instances and unloads", {"test thread"}};
  TemporaryFolder folder_{"corvane-vst3-"};
  Vst3TestHost host_;
  const CorvaneTestHookTable* hooks_ = nullptr;
};

TEST_F(YVST3ModuleTest, ExportsEveryEntryAndTheBundleLayout) {
  for (const char* name : {"GetPluginFactory", "ModuleEntry", "ModuleExit", "InitDll", "ExitDll",
                           "YVST3DispatchCreateInstance", "VSTPluginMain"}) {
    EXPECT_NE(host_.Symbol(name), nullptr) << name;
  }
  EXPECT_TRUE(std::filesystem::is_regular_file(Vst3TestHost::ModulePath()));
  using BoolProc = bool (*)();
  auto initDll = reinterpret_cast<BoolProc>(host_.Symbol("InitDll"));
  auto exitDll = reinterpret_cast<BoolProc>(host_.Symbol("ExitDll"));
  vst3::IPluginFactory* factory = host_.Factory();
  ASSERT_NE(factory, nullptr);
  // Both entries are called while the host holds the factory. They must answer true and leave it
  // alone, which the pointer and the count below confirm.
  EXPECT_TRUE(initDll());
  EXPECT_TRUE(exitDll());
  EXPECT_EQ(host_.Factory(), factory);
  EXPECT_EQ(factory->addRef(), 2u);  // untouched: the host's reference and this one
  factory->release();
}

TEST_F(YVST3ModuleTest, TheFactoryIsSharedUntilItsLastRelease) {
  auto get = reinterpret_cast<vst3::GetFactoryProc>(host_.Symbol("GetPluginFactory"));
  vst3::IPluginFactory* first = get();
  vst3::IPluginFactory* second = get();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, second);
  // Two calls of the entry and this addRef make 3. The test never asks host_ for its factory,
  // because the host's own reference would keep the last release below from reaching 0.
  EXPECT_EQ(first->addRef(), 3u);
  first->release();

  // The factory keeps a host context with one reference and lets it go when it is destroyed.
  vst3::IPluginFactory3* factory3 = nullptr;
  ASSERT_EQ(first->queryInterface(vst3::IPluginFactory3::iid.data, reinterpret_cast<void**>(&factory3)), 0);
  EXPECT_EQ(factory3->setHostContext(&host_.application), vst3::kResultOk);
  EXPECT_EQ(host_.application.references.load(), 1);
  factory3->release();
  second->release();
  // All three pointers are one object: two entry calls and one query gave 3 references, and the
  // releases take it to 2, 1 and 0, where it is destroyed.
  EXPECT_EQ(first->release(), 0u);
  EXPECT_EQ(host_.application.references.load(), 0);

  vst3::IPluginFactory* fresh = get();
  ASSERT_NE(fresh, nullptr);
  // A count of 2 after one addRef means the entry built a new factory with a single reference
  // instead of handing out the destroyed one.
  EXPECT_EQ(fresh->addRef(), 2u);
  fresh->release();
  fresh->release();
}

TEST_F(YVST3ModuleTest, DescribesOneClassThreeTimesAlike) {
  vst3::IPluginFactory* factory = host_.Factory();
  ASSERT_NE(factory, nullptr);
  vst3::PFactoryInfo factoryInfo{};
  ASSERT_EQ(factory->getFactoryInfo(&factoryInfo), vst3::kResultOk);
  EXPECT_STREQ(factoryInfo.vendor, "Corvane Audio");
  EXPECT_STREQ(factoryInfo.url, "https://corvane.audio");
  EXPECT_STREQ(factoryInfo.email, "support@corvane.audio");
  EXPECT_EQ(factoryInfo.flags, 16);
  EXPECT_EQ(factory->countClasses(), 1);

  vst3::IPluginFactory3* factory3 = nullptr;
  ASSERT_EQ(factory->queryInterface(vst3::IPluginFactory3::iid.data, reinterpret_cast<void**>(&factory3)), 0);
  vst3::PClassInfo info{};
  vst3::PClassInfo2 info2{};
  vst3::PClassInfoW infoW{};
  ASSERT_EQ(factory->getClassInfo(0, &info), vst3::kResultOk);
  ASSERT_EQ(factory3->getClassInfo2(0, &info2), vst3::kResultOk);
  ASSERT_EQ(factory3->getClassInfoUnicode(0, &infoW), vst3::kResultOk);
  // One class is registered, so index 1 is the first one past the end.
  EXPECT_EQ(factory->getClassInfo(1, &info), vst3::kInvalidArgument);
  factory3->release();

  // The id has no terminator, so the string is built with an explicit length.
  EXPECT_EQ(std::string(info.cid, 16), "oxeWpaorCrvTCrvT");
  EXPECT_EQ(info.cardinality, 0x7FFFFFFF);
  EXPECT_STREQ(info.category, "Audio Module Class");
  EXPECT_STREQ(info.name, "CorvaneTest");
  // The second struct begins with the same fields as the first, so one compare covers that whole
  // part, including the bytes behind each string's end.
  EXPECT_EQ(std::memcmp(&info2, &info, sizeof(info)), 0);
  EXPECT_EQ(info2.classFlags, 0u);
  EXPECT_STREQ(info2.subCategories, "Fx");
  EXPECT_STREQ(info2.vendor, "");
  EXPECT_STREQ(info2.version, "1.0");
  EXPECT_STREQ(info2.sdkVersion, "VST 3.6.5");
  // The wide struct stores its name in UTF-16 and so has another layout; its fields are compared
  // one by one.
  EXPECT_EQ(std::memcmp(infoW.cid, info.cid, 16), 0);
  EXPECT_EQ(infoW.cardinality, info.cardinality);
  EXPECT_STREQ(infoW.category, info.category);
  EXPECT_EQ(std::u16string(infoW.name), u"CorvaneTest");
  EXPECT_STREQ(infoW.subCategories, "Fx");
  EXPECT_EQ(std::u16string(infoW.vendor), u"");
  EXPECT_EQ(std::u16string(infoW.version), u"1.0");
  EXPECT_EQ(std::u16string(infoW.sdkVersion), u"VST 3.6.5");
}

TEST_F(YVST3ModuleTest, AFailingProductGivesNoInstance) {
  CorvaneTestShape shape;
  shape.throwAt = CorvaneTestThrow::Creation;
  // The shape has to be in place before createInstance, which is where the product is built and
  // throws.
  hooks_->setShape(&shape);
  vst3::IPluginFactory* factory = host_.Factory();
  vst3::PClassInfo info{};
  ASSERT_EQ(factory->getClassInfo(0, &info), vst3::kResultOk);
  // Starts out non-null, so the check below proves that the failed call cleared it.
  void* object = &object;
  EXPECT_EQ(factory->createInstance(info.cid, vst3::IComponent::iid.data, &object), vst3::kNoInterface);
  EXPECT_EQ(object, nullptr);
  const std::vector<std::string> records = Records();
  // Exactly one record: the failure is reported once, not again at each level it passes through.
  ASSERT_EQ(records.size(), 1u);
  EXPECT_NE(records[0].find("Could not create plugin CorvaneTest."), std::string::npos) << records[0];

  const char unknownClass[16] = {};
  // An id the factory does not know gives kInvalidArgument, while a known class whose product
  // fails gives kNoInterface, so a caller can tell the two apart.
  EXPECT_EQ(factory->createInstance(unknownClass, vst3::IComponent::iid.data, &object), vst3::kInvalidArgument);
}

TEST_F(YVST3ModuleTest, AnInstanceReadsTheHostAndGoesWithItsLastRelease) {
  // Set before Create, since the instance reads the name from the host while it is being set up.
  // The lower-case spelling must still be recognised.
  host_.application.name = u"bitwig studio";
  ASSERT_TRUE(host_.Create());
  CorvaneTestInstanceInfo info = Inspect();
  EXPECT_TRUE(info.attached);
  EXPECT_STREQ(info.hostName, "bitwig studio");
  EXPECT_TRUE(info.bitwigDetected);
  EXPECT_EQ(host_.component->getBusCount(vst3::kAudio, vst3::kInput), 1);
  // Read before Close as a baseline, so the check counts just the plug-in destroyed by closing.
  const int32_t destroyed = hooks_->destroyedPlugins();
  host_.Close();
  EXPECT_EQ(hooks_->destroyedPlugins(), destroyed + 1);
  EXPECT_EQ(host_.application.references.load(), 0);
  EXPECT_EQ(host_.handler.references.load(), 0);
}

TEST_F(YVST3ModuleTest, WithoutHostApplicationTheNameStaysEmpty) {
  // Must come before Create, which is when the host offers its application to the instance.
  host_.offerApplication = false;
  ASSERT_TRUE(host_.Create());
  CorvaneTestInstanceInfo info = Inspect();
  EXPECT_STREQ(info.hostName, "");
  EXPECT_FALSE(info.bitwigDetected);  // a fresh module, and no host said otherwise
}

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
// Left out under the sanitizers, whose runtimes rely on their own versions of library functions
// winning the symbol lookup; deep binding makes the module prefer its own.
TEST_F(YVST3ModuleTest, LoadsWithDeepBinding) {
  // SetUp has already loaded the module in the default mode. Without this unload the dynamic
  // loader would hand back the library it already has, bound the old way.
  host_.Unload();
  Load(Vst3TestHost::LoadMode::LazyDeepBind);
  // Lazy binding resolves a function at its first call, so the test goes on through creation,
  // setup and activation to have those symbols looked up too.
  ASSERT_TRUE(host_.Create());
  vst3::ProcessSetup setup = Vst3TestHost::Setup(48000.0);
  EXPECT_EQ(host_.processor->setupProcessing(setup), vst3::kResultOk);
  EXPECT_EQ(host_.component->setActive(1), vst3::kResultOk);
}
#endif

// Scanners and hosts open, use and close a module again and again: each round must leave no thread
// of the module behind and unload the file for real.
TEST_F(YVST3ModuleTest, TwentyRoundsLeaveNoThreadAndNoModule) {
  host_.Unload();
  const std::string path = Vst3TestHost::ModulePath();
  // The baseline below is valid only if the module is really gone; otherwise its threads would be
  // counted as the test's own.
  ASSERT_FALSE(module_test::IsModuleLoaded(path));
  const int32_t threads = module_test::BaselineThreadCount();
  for (int32_t round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    Load(Vst3TestHost::DefaultLoadMode());
    ASSERT_TRUE(host_.Create());
    vst3::ProcessSetup setup = Vst3TestHost::Setup(44100.0);
    host_.processor->setupProcessing(setup);
    host_.component->setActive(1);
    // The instance is still active and was not closed first, so Unload alone has to take it down
    // before the file can go.
    host_.Unload();
    EXPECT_FALSE(module_test::IsModuleLoaded(path));
    EXPECT_EQ(module_test::ThreadCount(threads), threads);
  }
}

}  // namespace
