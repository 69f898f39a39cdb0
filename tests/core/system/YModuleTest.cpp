/*
 * Checks the module object, the data folders it hands out and the process-wide registry that
 * starts and stops the framework. The first request for a name starts the system, loads the
 * resources and then builds the module through a factory; later requests return the same module.
 * The last release of the last module shuts everything down, and a new request must bring it all
 * up again. The tests watch this through global counters, start-up hooks and scripted failures.
 * Since that state is shared by the process, the registry fixture resets it before and after each
 * test. Two short tests cover the warning box and the millisecond timer.
 */
#include "core/system/YModule.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <time.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "core/YCoreTestSupport.h"
#include "core/YResourceLibraryTestSupport.h"
#include "core/codecs/YTextCodec.h"
#include "core/files/YFileOperationsTestSupport.h"
#include "core/files/YFile.h"
#include "core/system/YStartupHooks.h"
#include "core/system/YSystem.h"
#include "platform/YPlatformModule.h"
#include "support/YProgressWatchdog.h"

namespace {

using core_test::Text;

// The data folders live in the test's own folder: common/ and user/ stand for the two data folders.
class YModuleTest : public core_test::YTemporaryFolderTest {
 protected:
  void SetUp() override {
    // The temporary folder must exist before it can be made the root of the data folders.
    YTemporaryFolderTest::SetUp();
    UseAsDataRoot();
    module_.SetModuleName(Text("Corvane"));
  }
  void TearDown() override {
    // The folder override holds for the whole process, so it is lifted before the temporary folder
    // goes away.
    YFile::OverrideSpecialFolders(nullptr);
    YTemporaryFolderTest::TearDown();
  }
  YModule module_;
};

TEST_F(YModuleTest, NamesAreKeptAsGiven) {
  YModule module;
  EXPECT_TRUE(module.GetName().IsEmpty());
  EXPECT_TRUE(module.GetModuleName().IsEmpty());
  module.SetName(Text("Corvane Strip"));
  EXPECT_EQ(module.GetName().ToUTF8(), "Corvane Strip");
  EXPECT_EQ(module_.GetModuleName().ToUTF8(), "Corvane");
}

TEST_F(YModuleTest, UserPathWithFallbackReturnsAndCreatesOnlyTheCommonFolder) {
  EXPECT_EQ(YModule::GetDataPath_User(Text("X"), true).ToUTF8(), Path("common/X"));
  EXPECT_TRUE(std::filesystem::is_directory(Path("common/X")));
  // The answer was the common folder, so asking with the fallback must not leave an empty user
  // folder behind. Such a folder would change the next answer, as the last check of this test
  // shows.
  EXPECT_FALSE(Has("user"));

  EXPECT_EQ(YModule::GetDataPath_User(Text("X"), false).ToUTF8(), Path("user/X"));
  EXPECT_TRUE(std::filesystem::is_directory(Path("user/X")));
  // Once the user's folder exists it is the answer, fallback or not.
  EXPECT_EQ(YModule::GetDataPath_User(Text("X"), true).ToUTF8(), Path("user/X"));
}

TEST_F(YModuleTest, GlobalPathsAreCreatedAndFilesPlacedInThem) {
  EXPECT_EQ(YModule::GetDataPath_Global(Text("Styles/Dark")).ToUTF8(), Path("common/Styles/Dark"));
  EXPECT_TRUE(std::filesystem::is_directory(Path("common/Styles/Dark")));
  // With a module given, its module name becomes a folder level: common/Corvane/Factory.xml. The
  // form without a module, below, puts the file directly in the common folder.
  EXPECT_EQ(YModule::GetDataPath_File_Global(module_, Text("Factory.xml")).ToUTF8(), Path("common/Corvane/Factory.xml"));
  EXPECT_TRUE(std::filesystem::is_directory(Path("common/Corvane")));
  EXPECT_EQ(YModule::GetDataPath_File_Global(Text("Vendor.xml")).ToUTF8(), Path("common/Vendor.xml"));
}

TEST_F(YModuleTest, UserFileIsCopiedFromTheCommonFolderOnce) {
  MakeFolder("common");
  MakeFolder("common/Corvane");
  MakeFile("common/Corvane/Settings.xml", "<factory/>");
  const YString path = YModule::GetDataPath_File_User(module_, Text("Settings.xml"), true);
  EXPECT_EQ(path.ToUTF8(), Path("user/Corvane/Settings.xml"));
  EXPECT_EQ(Content("user/Corvane/Settings.xml"), "<factory/>");

  // Both files now differ from the first copy, so a second copy would show up as "<factory 2/>" in
  // the user's file. The user's own version has to win.
  MakeFile("user/Corvane/Settings.xml", "<mine/>");
  MakeFile("common/Corvane/Settings.xml", "<factory 2/>");
  EXPECT_EQ(YModule::GetDataPath_File_User(module_, Text("Settings.xml"), true).ToUTF8(), path.ToUTF8());
  EXPECT_EQ(Content("user/Corvane/Settings.xml"), "<mine/>");
}

TEST_F(YModuleTest, MissingCommonFilesAndUncreatableFoldersDoNotThrow) {
  // With nothing to copy, the call still creates the folder and returns the path where the caller
  // may write the file.
  EXPECT_EQ(YModule::GetDataPath_File_User(module_, Text("Nothing.xml"), true).ToUTF8(), Path("user/Corvane/Nothing.xml"));
  EXPECT_TRUE(std::filesystem::is_directory(Path("user/Corvane")));
  EXPECT_FALSE(Has("user/Corvane/Nothing.xml"));
  EXPECT_EQ(YModule::GetDataPath_File_User(Text("Top.xml"), true).ToUTF8(), Path("user/Top.xml"));

  // A file where a data folder should be: the path comes back and the caller's own open fails.
  MakeFile("user/Blocked");
  EXPECT_EQ(YModule::GetDataPath_User(Text("Blocked/Deeper"), false).ToUTF8(), Path("user/Blocked/Deeper"));
  MakeFile("common/Jam");
  EXPECT_EQ(YModule::GetDataPath_Global(Text("Jam/x")).ToUTF8(), Path("common/Jam/x"));
}

// ---- the registry and the framework start-up ----

struct ModuleCounts {
  int constructed = 0;
  int initialized = 0;
  int destroyed = 0;
};
// Global because the modules are built by the factory, out of reach of the fixture, and because
// the destroyed count must outlive the module it counts.
ModuleCounts gCounts;
YString gPresetModuleName;

class CountingModule : public YModule {
 public:
  CountingModule() {
    ++gCounts.constructed;
    // Set in the constructor, before Initialize runs, so that a test can check whether Initialize
    // respects a name that is already there.
    if (!gPresetModuleName.IsEmpty()) SetModuleName(gPresetModuleName);
  }
  ~CountingModule() override { ++gCounts.destroyed; }
  void Initialize() override {
    ++gCounts.initialized;
    // The base version does the real work, such as finding the library path; without this call the
    // naming tests would see an empty path.
    YModule::Initialize();
  }
};

class YModuleRegistryTest : public core_test::YTemporaryFolderTest {
 protected:
  void SetUp() override {
    YTemporaryFolderTest::SetUp();
    // Clears whatever an earlier test left in the registry before this fixture's factory goes in.
    Reset();
    SetModuleFactory([]() -> YModule* { return new CountingModule; });
  }
  void TearDown() override {
    // Reset comes before dlclose because it releases the modules and drops the instance address,
    // which points into the library that dlclose may unmap.
    Reset();
    SetModuleFactory(nullptr);
    if (handle_ != nullptr) dlclose(handle_);
    YTemporaryFolderTest::TearDown();
  }
  static void Reset() {
    // Modules are released first, as their destructors raise the destroyed count that is set back
    // to zero further down.
    YModuleReleaseAll();
    yplatform::SetNetworkStartFailureForTest(false);
    RegisterEmbeddedResources(nullptr, 0);
    YModuleSetInstance(nullptr);
    gCounts = ModuleCounts();
    gPresetModuleName = YString();
  }
  // Copies the stand-in Corvane.so into the test folder, loads it and makes it the module's file.
  void UseLibraryFile() {
    std::filesystem::copy_file(CORVANE_TEST_MODULE, Path("Corvane.so"));
    // RTLD_LOCAL keeps the library's symbols out of the global scope; dlsym with the handle still
    // finds them.
    handle_ = dlopen(Path("Corvane.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle_, nullptr) << dlerror();
    void* marker = dlsym(handle_, "CorvaneTestModuleMarker");
    ASSERT_NE(marker, nullptr);
    // Any address inside the loaded library identifies its file. The marker is a symbol of the
    // copy in the test folder, so the library path becomes that copy's path.
    YModuleSetInstance(marker);
  }
  void WriteFile(const std::string& leaf, const std::vector<uint8_t>& bytes) const {
    std::ofstream(Path(leaf), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  void* handle_ = nullptr;
};

TEST_F(YModuleRegistryTest, RequestsDifferingInCaseShareOneModuleBuiltOnce) {
  YModule* module = YModuleGetOrCreate(Text("Corvane"));
  EXPECT_EQ(YModuleGetOrCreate(Text("CORVANE")), module);
  YModuleOpen(Text("corvane"));
  EXPECT_EQ(YModuleFind(Text("CorVane")), module);
  EXPECT_EQ(YModuleFind(Text("Other")), nullptr);
  // The name keeps the spelling of the first request; the later spellings only look it up.
  EXPECT_EQ(module->GetName().ToUTF8(), "Corvane");
  // Creating, opening and finding take no reference. Callers count themselves in with
  // YModuleIncRef.
  EXPECT_EQ(module->GetReferenceCount(), 0);
  EXPECT_EQ(YModuleCount(), 1);
  EXPECT_EQ(gCounts.constructed, 1);
  EXPECT_EQ(gCounts.initialized, 1);
  EXPECT_TRUE(GetSystem().IsStarted());
}

// Instances created at once on several host threads each name the module they share, while the
// registry reads the name: the name stays whole and the module stays registered under it.
TEST_F(YModuleRegistryTest, NamesSetByInstancesOnTwoThreadsAtOnceThreads) {
  YModule* module = YModuleGetOrCreate(Text("Corvane"));
  // Both threads count mismatches in one atomic, which is checked after the joins, so the threads
  // make no test assertions themselves.
  std::atomic<int32_t> wrongNames{0};
  YProgressWatchdog watchdog("module names set at once", 2, "instance thread");
  auto instance = [&](size_t which) {
    for (int32_t i = 0; i < 200; ++i) {
      // Writing the same value again still replaces the stored string, so an unguarded reader on
      // the other thread could see it half changed.
      module->SetName(Text("Corvane"));
      if (module->GetName().ToUTF8() != "Corvane") ++wrongNames;
      if (YModuleFind(Text("Corvane")) != module) ++wrongNames;
      watchdog.Advance(which);
    }
    watchdog.Done(which);
  };
  std::thread first(instance, 0);
  std::thread second(instance, 1);
  first.join();
  second.join();
  EXPECT_EQ(wrongNames.load(), 0);
  EXPECT_EQ(YModuleCount(), 1);
}

TEST_F(YModuleRegistryTest, TheLastReleaseDeletesTheModuleAndShutsTheSystemDown) {
  YModule* module = YModuleGetOrCreate(Text("Corvane"));
  YModule* other = YModuleGetOrCreate(Text("Other"));
  // Three references on the first module and one on the other: the releases below take the first
  // from 3 to 2, 1 and 0, and only the last of them deletes it.
  for (int i = 0; i < 3; ++i) YModuleIncRef(module);
  YModuleIncRef(other);
  YModuleDecRef(module);
  EXPECT_EQ(module->GetReferenceCount(), 2);
  EXPECT_EQ(gCounts.destroyed, 0);
  YModuleDecRef(module);
  YModuleDecRef(module);
  EXPECT_EQ(gCounts.destroyed, 1);
  EXPECT_EQ(YModuleFind(Text("Corvane")), nullptr);
  EXPECT_TRUE(GetSystem().IsStarted());  // "Other" still holds the framework
  YModuleDecRef(other);
  EXPECT_EQ(gCounts.destroyed, 2);
  EXPECT_EQ(YModuleCount(), 0);
  EXPECT_FALSE(GetSystem().IsStarted());
}

TEST_F(YModuleRegistryTest, ANewRequestRerunsTheWholeStartUp) {
  // Static because the registration takes a pointer to the bytes. TearDown, which withdraws it,
  // runs after the locals of this test are gone.
  static std::vector<uint8_t> block = core_test::MakeLibrary({{"ystyle", "<style/>"}});
  RegisterEmbeddedResources(block.data(), static_cast<int64_t>(block.size()));
  YModule* module = YModuleGetOrCreate(Text("Corvane"));
  EXPECT_EQ(YTextCodec::FindByName(Text("latin2")).GetName().ToUTF8(), "ISO-8859-2");
  YModuleIncRef(module);
  // The count goes from 1 to 0 and this is the only module, so the release also stops the system
  // and empties the resource library.
  YModuleDecRef(module);
  EXPECT_FALSE(GetSystem().IsStarted());
  EXPECT_TRUE(GetSystem().GetResourceLibrary().IsEmpty());
  YModule* again = YModuleGetOrCreate(Text("Corvane"));
  EXPECT_EQ(gCounts.constructed, 2);
  EXPECT_TRUE(GetSystem().IsStarted());
  EXPECT_TRUE(GetSystem().GetResourceLibrary().HasResource(Text("ystyle")));
  // The codec list must be filled again by the second start; the alias lookup would fail if that
  // step ran once per process.
  EXPECT_EQ(YTextCodec::FindByName(Text("latin2")).GetName().ToUTF8(), "ISO-8859-2");
  EXPECT_EQ(again->GetReferenceCount(), 0);
}

TEST_F(YModuleRegistryTest, FailedStartUpsRegisterNothingAndTheNextRequestRetries) {
  yplatform::SetNetworkStartFailureForTest(true);
  core_test::ExpectThrows([] { YModuleGetOrCreate(Text("Corvane")); }, "WinSock could not be initialized.", 512);
  core_test::ExpectThrows([] { YModuleOpen(Text("Corvane")); }, "WinSock could not be initialized.", 512);
  EXPECT_EQ(YModuleCount(), 0);
  // The framework starts before the factory is called, so a failed start never gets as far as
  // building a module.
  EXPECT_EQ(gCounts.constructed, 0);
  EXPECT_FALSE(GetSystem().IsStarted());
  yplatform::SetNetworkStartFailureForTest(false);

  // Eight bytes are too few for the start of a resource library, so the read fails: a second way
  // to fail, after the network start has succeeded.
  static const uint8_t shortBlock[8] = {};
  RegisterEmbeddedResources(shortBlock, sizeof(shortBlock));
  core_test::ExpectThrows([] { YModuleGetOrCreate(Text("Corvane")); }, "Could not read the required data from stream.",
                          256);
  EXPECT_EQ(YModuleCount(), 0);
  RegisterEmbeddedResources(nullptr, 0);

  // The same request now succeeds, which shows that neither failure left a half-started state
  // behind.
  EXPECT_NE(YModuleGetOrCreate(Text("Corvane")), nullptr);
  EXPECT_EQ(gCounts.constructed, 1);
  EXPECT_EQ(YModuleCount(), 1);
}

TEST_F(YModuleRegistryTest, InitializeNamesTheModuleAfterItsLibraryFile) {
  UseLibraryFile();
  YModule* module = YModuleGetOrCreate(Text("Corvane Strip"));
  EXPECT_EQ(module->GetLibraryPath().ToUTF8(), Path("Corvane.so"));
  // The module name is the library's file name without its extension, Corvane.so giving "Corvane",
  // while GetName keeps the requested "Corvane Strip".
  EXPECT_EQ(module->GetModuleName().ToUTF8(), "Corvane");
  EXPECT_EQ(module->GetName().ToUTF8(), "Corvane Strip");
  EXPECT_TRUE(GetSystem().GetResourceLibrary().IsEmpty());  // no Corvane.yrf
}

TEST_F(YModuleRegistryTest, TheResourceFileBesideTheLibraryLoadsOnlyWhenNothingIsEmbedded) {
  UseLibraryFile();
  // The resource file has the library's name with the extension yrf and sits in the same folder.
  WriteFile("Corvane.yrf", core_test::MakeLibrary({{"fromfile", "1"}}));
  YModule* module = YModuleGetOrCreate(Text("Corvane"));
  EXPECT_TRUE(GetSystem().GetResourceLibrary().HasResource(Text("fromfile")));
  YModuleIncRef(module);
  // Shuts the system down, so the next request loads resources afresh instead of finding the
  // module already there.
  YModuleDecRef(module);

  static std::vector<uint8_t> block = core_test::MakeLibrary({{"embedded", "2"}});
  RegisterEmbeddedResources(block.data(), static_cast<int64_t>(block.size()));
  YModuleGetOrCreate(Text("Corvane"));
  EXPECT_TRUE(GetSystem().GetResourceLibrary().HasResource(Text("embedded")));
  // The file is still on disk at this point, so its absence from the library shows that an
  // embedded block replaces it and isn't merged with it.
  EXPECT_FALSE(GetSystem().GetResourceLibrary().HasResource(Text("fromfile")));
}

TEST_F(YModuleRegistryTest, ADamagedResourceFileIsDroppedSilentlyAndAPresetNameKept) {
  UseLibraryFile();
  std::vector<uint8_t> damaged = core_test::MakeLibrary({{"fromfile", "1"}});
  damaged[8] = 0x7F;  // a data size far beyond the file
  WriteFile("Corvane.yrf", damaged);
  gPresetModuleName = Text("Custom");
  YModule* module = YModuleGetOrCreate(Text("Corvane"));
  // The constructor had set "Custom" already, so Initialize leaves it and doesn't take "Corvane"
  // from the file, though it still records the library path.
  EXPECT_EQ(module->GetModuleName().ToUTF8(), "Custom");
  EXPECT_EQ(module->GetLibraryPath().ToUTF8(), Path("Corvane.so"));
  EXPECT_TRUE(GetSystem().GetResourceLibrary().IsEmpty());
  EXPECT_EQ(YModuleCount(), 1);
}

// Hooks stay registered for the whole run: these only count, and fail only while asked to.
int gStartCalls = 0;
int gShutdownCalls = 0;
bool gFailSubSystem = false;

TEST_F(YModuleRegistryTest, HooksRunInTheirPlacesAndSubSystemFailuresAreDropped) {
  // A static initialiser runs once per process. Registered hooks stay, so if the test is repeated,
  // a second registration would count each call twice.
  static bool registered = [] {
    RegisterModuleStartHook(kModuleStartSubSystems, "test sub-system", [] {
      // Counted before the throw, so a failing call is seen as well.
      ++gStartCalls;
      if (gFailSubSystem) throw YException(Text("no fonts"));
    });
    RegisterModuleShutdownHook(kModuleStopFontEngine, "test release", [] { ++gShutdownCalls; });
    return true;
  }();
  ASSERT_TRUE(registered);
  gStartCalls = gShutdownCalls = 0;
  gFailSubSystem = true;
  YModule* module = YModuleGetOrCreate(Text("Corvane"));
  // Cleared as soon as the start is over, because the hook also runs in the start-ups of later
  // tests.
  gFailSubSystem = false;
  EXPECT_EQ(gStartCalls, 1);
  // The module is registered although the sub-system hook threw, unlike the network and resource
  // failures, which stop the start.
  EXPECT_EQ(YModuleCount(), 1);
  YModuleIncRef(module);
  YModuleDecRef(module);
  EXPECT_EQ(gShutdownCalls, 1);
}

// Global because a lambda used as a plain hook function can't capture locals.
YString gWarned;
bool gOpenWhileWarning = false;

TEST(YModuleWarningTest, TheHookSeesTheTextWhileTheBoxCountsAsOpen) {
  YWarningBoxHook previous = SetSystemWarningBoxHook([](const YString& text) {
    gWarned = text;
    // Sampled inside the hook, since the flag is true only while the box is showing and false
    // again once the call returns.
    gOpenWhileWarning = IsSystemWarningBoxOpen();
  });
  EXPECT_FALSE(IsSystemWarningBoxOpen());
  ::testing::internal::CaptureStderr();
  ShowSystemWarningBox(Text("Disk full"));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Warning: Disk full\n");  // the standard error's copy
  EXPECT_EQ(gWarned.ToUTF8(), "Disk full");
  EXPECT_TRUE(gOpenWhileWarning);
  EXPECT_FALSE(IsSystemWarningBoxOpen());
  SetSystemWarningBoxHook(previous);
}

// The low 32 bits of the monotonic clock in milliseconds: between two readings of that clock.
TEST(YModuleWarningTest, TheTimerIsTheMonotonicClockInMilliseconds) {
  auto clockMs = [] {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // The division cuts to whole milliseconds: 5 s and 7,900,000 ns give 5007.
    return static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
  };
  const uint64_t before = clockMs();
  const uint32_t timer = GetMillisecondTimer();
  const uint64_t after = clockMs();
  EXPECT_GE(static_cast<uint32_t>(timer - static_cast<uint32_t>(before)), 0u);
  // Subtracting in 32 bits stays right when the timer wraps: from 0xFFFFFFFF to 1 the difference
  // is 2. The timer may be ahead of the first reading by no more than the second reading is.
  EXPECT_LE(static_cast<uint32_t>(timer - static_cast<uint32_t>(before)), static_cast<uint32_t>(after - before));
}

}  // namespace
