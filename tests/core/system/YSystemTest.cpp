/*
 * Exercises the life of the one system object that GetSystem returns: registering tables and
 * blocks, Start, use, Shutdown and Start again. Since that object and the registrations outlive a
 * single test, the fixture resets them on both sides of each test. The shutdown order is observed
 * through a trace hook that writes to gTrace, the list that a test-owned registry's destructor
 * also writes to. The last two tests look at the steps run at program load and their reversal at
 * exit.
 */
#include "core/system/YSystem.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/YCoreTestSupport.h"
#include "core/YResourceLibraryTestSupport.h"
#include "core/image/YBitmapTestSupport.h"
#include "core/codecs/YTextCodec.h"
#include "core/codecs/YTextCodecRegistry.h"
#include "core/system/YLibraryStatics.h"
#include "core/system/YModule.h"
#include "core/threads/YLock.h"
#include "support/YProgressWatchdog.h"

namespace {

using core_test::ExpectThrows;

std::vector<std::string> gTrace;
void Record(const char* step) { gTrace.emplace_back(step); }

// Every test starts and ends with a system that is shut down and has nothing registered.
class YSystemTest : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }
  // The trace hook is removed before Shutdown, so the clean-up adds nothing to gTrace. The
  // embedded block and macro table are withdrawn too, so a later Start cannot pick up those of an
  // earlier test. Embedded images are not withdrawn here.
  static void Reset() {
    YModuleReleaseAll();
    GetSystem().SetTraceHook(nullptr);
    RegisterEmbeddedResources(nullptr, 0);
    RegisterTextMacroTable(nullptr);
    GetSystem().Shutdown();
  }
  static std::string Expand(const char* name) {
    // Starts with a text in the result, so an expansion to nothing must really empty it.
    YString result(YString("stale"));
    GetSystem().ExpandTextMacros(result, YString(name));
    return result.ToUTF8();
  }
};

TEST_F(YSystemTest, MacrosExpandRecursivelyAndCyclesEndEmpty) {
  // The pair of nulls ends the table. C is used but not defined, Open lacks its closing braces,
  // Self refers to itself in another case, and P and Q refer to each other.
  static const char* const kMacros[][2] = {
      {"A", "x{{{B}}}y"}, {"B", "1{{{C}}}2"}, {"Open", "a{{{b"},      {"Self", "<{{{self}}}>"},
      {"P", "p{{{Q}}}"},  {"Q", "q{{{P}}}"},  {"Twice", "{{{B}}}{{{B}}}"}, {nullptr, nullptr},
  };
  RegisterTextMacroTable(kMacros);
  GetSystem().Start();
  const struct {
    const char* name;
    const char* expanded;
  } cases[] = {
      {"A", "x12y"}, {"a", "x12y"},   {"C", ""},       {"Open", "a{{{b"},
      {"Self", "<>"}, {"P", "pq"},    {"Twice", "1212"},
  };
  // A gives x, then B gives 1, the unknown C gives nothing, then 2 and y: "x12y". P gives p, then
  // Q gives q, and the second P is cut off as a cycle: "pq".
  for (const auto& c : cases) EXPECT_EQ(Expand(c.name), c.expanded) << c.name;
}

TEST_F(YSystemTest, MacroDepthStopsAt32) {
  // M0 -> M1 -> ... -> M39, each adding its digit: the expansion stops after 32 levels.
  std::vector<std::string> storage;
  // Each body is one dot followed by a reference to the next macro; M39 has the dot alone. Without
  // a limit M0 would give 40 dots, so the 32 expected can only come from the depth limit.
  for (int i = 0; i < 40; ++i) {
    storage.push_back("M" + std::to_string(i));
    storage.push_back("." + std::string(i + 1 < 40 ? "{{{M" + std::to_string(i + 1) + "}}}" : ""));
  }
  for (size_t i = 0; i < storage.size(); i += 2) {
    GetSystem().GetTextMacros().Set(YString::FromUTF8(storage[i]), YString::FromUTF8(storage[i + 1]));
  }
  EXPECT_EQ(Expand("M0"), std::string(YSystem::kMaxMacroDepth, '.'));
  GetSystem().GetTextMacros().Clear(false, true);
}

TEST_F(YSystemTest, WithoutATableEveryMacroIsEmpty) {
  GetSystem().Start();
  EXPECT_EQ(Expand("A"), "");
  EXPECT_EQ(Expand(""), "");
}

TEST_F(YSystemTest, StartWorksOnceAndARestartReloadsTheEmbeddedLibraryInPlace) {
  // Static because the library borrows these bytes instead of copying them, so they must outlive
  // the started system, which TearDown shuts down after the body has returned.
  static std::vector<uint8_t> block = core_test::MakeLibrary({{"ystyle", "<style/>"}});
  RegisterEmbeddedResources(block.data(), static_cast<int64_t>(block.size()));
  YSystem& system = GetSystem();
  system.Start();
  ASSERT_TRUE(system.IsStarted());
  YResourceEntry* first = system.GetResourceLibrary().GetResource(YString("ystyle"));
  system.Start();  // no second load: the entry handed out stays valid
  // Comparing addresses and not contents is what detects a reload, since a reloaded entry would
  // hold the same text.
  EXPECT_EQ(system.GetResourceLibrary().GetResource(YString("ystyle")), first);
  system.Shutdown();
  EXPECT_FALSE(system.IsStarted());
  EXPECT_TRUE(system.GetResourceLibrary().IsEmpty());
  system.Start();
  EXPECT_TRUE(system.GetResourceLibrary().HasResource(YString("ystyle")));
  EXPECT_TRUE(system.GetResourceLibrary().IsDataBorrowed());
  const uint8_t* data = system.GetResourceLibrary().GetDataBlock();
  // The data block points into the registered bytes themselves, which confirms the borrowing.
  EXPECT_TRUE(data >= block.data() && data <= block.data() + block.size());
}

TEST_F(YSystemTest, AShortEmbeddedBlockLeavesTheSystemStopped) {
  static const uint8_t shortBlock[11] = {};
  RegisterEmbeddedResources(shortBlock, sizeof(shortBlock));
  ExpectThrows([] { GetSystem().Start(); }, "Could not read the required data from stream.", 256);
  // The exception leaves Start before the system counts as started, so a failed Start does not
  // look like a running one.
  EXPECT_FALSE(GetSystem().IsStarted());
}

TEST_F(YSystemTest, RegistrationsAreCounted) {
  // The counter runs on across tests and resets, so only the difference is checked.
  const int32_t before = GetStartupData().resourceRegistrations;
  static const uint8_t block[31571] = {};
  RegisterEmbeddedResources(block, sizeof(block));
  EXPECT_EQ(GetStartupData().resourceRegistrations, before + 1);
  EXPECT_EQ(GetStartupData().resourceBlock, block);
  EXPECT_EQ(GetStartupData().resourceBlockSize, 31571);
}

// Embedded images stay registered across a restart: they are registered once, at load.
TEST_F(YSystemTest, EmbeddedImagesAreFoundByNameAcrossRestarts) {
  // Static because the registry keeps this address, as the check on entry->data shows, and the
  // registration stays after the test ends.
  static const image_test::Bytes bytes = image_test::MakeYIMG(2, 2, image_test::TestPixels(2, 2));
  GetSystem().RegisterEmbeddedImage(bytes.data(), YString("Embedded Test Image"), static_cast<int32_t>(bytes.size()));
  GetSystem().Start();
  GetSystem().Shutdown();
  // The different letter case shows that names are matched without regard to case.
  const YImageEntry* entry = GetSystem().GetImageRegistry().Find(YString("embedded test IMAGE"));
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->data, bytes.data());
  EXPECT_EQ(entry->bitmap.Width(), 2);
  ExpectThrows([] { GetSystem().RegisterEmbeddedImage(nullptr, YString("x"), 4); }, "Invalid image data.", 0);
}

// Records its own deletion, which places the destructor call among the traced shutdown steps.
class CountedRegistry : public YSystemOwnedObject {
 public:
  ~CountedRegistry() override { Record("registry deleted"); }
};

class SleepTask : public YTask {
 public:
  void Run(YTaskPool&, YWorkerThread*) override {}
};

// The workers stop while the system is still started, so their last tasks may still take the
// global lock; everything the system owns goes after that.
TEST_F(YSystemTest, ShutdownStopsThePoolsBeforeClearingTheStartedFlag) {
  YSystem& system = GetSystem();
  system.Start();
  system.GetTaskPool().Start(2);
  system.GetHighPriorityTaskPool().Start(2);
  // Ownership passes to the system: Shutdown deletes the registry, so the test must not.
  system.SetControlTypeRegistry(new CountedRegistry);
  // Static so that the lambda below can use it without a capture.
  static YSystem* observed = &system;
  gTrace.clear();
  system.SetTraceHook([](const char* step) {
    Record(step);
    // The hook is called before the named step takes effect, so at this point the flag is still
    // set while both pools must already be empty.
    if (std::string(step) == "clear started flag") {
      Record(observed->GetTaskPool().GetWorkerCount() == 0 && observed->GetHighPriorityTaskPool().GetWorkerCount() == 0
                 ? "no workers"
                 : "workers left");
      Record(observed->IsStarted() ? "still started" : "not started");
    }
  });
  YProgressWatchdog watchdog("the pools' workers stopped", {"test thread"});
  system.Shutdown();
  watchdog.Done(0);
  // "no workers", "still started" and "registry deleted" come from the hook and the destructor;
  // the other entries are the steps that Shutdown reports.
  const std::vector<std::string> expected = {
      "stop task pool", "stop high-priority task pool", "clear started flag", "no workers", "still started",
      "delete control-type registry", "registry deleted", "empty settings-tree cache", "clear resource library",
      "release attached data stream", "release code-page names", "empty text macros"};
  EXPECT_EQ(gTrace, expected);
  EXPECT_EQ(system.GetControlTypeRegistry(), nullptr);
}

TEST_F(YSystemTest, CodePagesResolveAgainAfterARestart) {
  YSystem& system = GetSystem();
  system.Start();
  EXPECT_EQ(YTextCodec::FindByName(YString("latin2")).GetName().ToUTF8(), "ISO-8859-2");
  EXPECT_TRUE(YTextCodecRegistry::Get().CodePagesRegistered());
  system.Shutdown();
  EXPECT_FALSE(YTextCodecRegistry::Get().CodePagesRegistered());
  EXPECT_EQ(YTextCodecRegistry::Get().CodePageNameCount(), 0);
  system.Start();
  // The lookup answers with the codec's own name, which can differ from the one asked for. That it
  // resolves at all shows that Start registered the names again after Shutdown had dropped them.
  EXPECT_EQ(YTextCodec::FindByName(YString("ISO-8859-1")).GetName().ToUTF8(), "windows-1252");
}

TEST(YLibraryStaticsTest, LoadTimeStepsRanInOrder) {
  ASSERT_TRUE(LibraryStaticsConstructed());
  std::vector<std::string> steps;
  for (int32_t i = 0; i < GetLoadTimeStepCount(); ++i) steps.emplace_back(GetLoadTimeStep(i));
  ASSERT_GE(steps.size(), 4u);
  // Only the first four steps are compared, so further load-time steps may follow them.
  const std::vector<std::string> core(steps.begin(), steps.begin() + 4);
  EXPECT_EQ(core, (std::vector<std::string>{"system", "module map and deferred calls", "code pages", "file-type filters"}));
}

// EXPECT_EXIT runs the block in a child process, so the exit does not end the test run. The hook
// prints to standard error because that is the output matched against the pattern.
TEST(YLibraryStaticsDeathTest, ExitTearsDownInReverse) {
  EXPECT_EXIT(
      {
        SetLoadTimeTraceHook([](const char* step) { std::fprintf(stderr, "[%s]", step); });
        std::exit(0);
      },
      ::testing::ExitedWithCode(0),
      "\\[file-type filters\\]\\[code pages\\]\\[module map and deferred calls\\]\\[system\\]");
}

}  // namespace
