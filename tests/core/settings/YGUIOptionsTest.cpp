#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/files/YFile.h"
#include "core/files/YFileOperationsTestSupport.h"
#include "core/settings/YGlobalOptions.h"
#include "core/settings/YSettingsFile.h"
#include "core/settings/YXMLItem.h"

namespace {

// The options live in process-wide variables: every test starts and ends at the initial values, with
// the data and documents folders inside its own temporary folder.
class YGUIOptionsTest : public core_test::YTemporaryFolderTest {
 protected:
  void SetUp() override {
    YTemporaryFolderTest::SetUp();
    MakeFolder("home");
    YFile::SpecialFolderTable table;
    table.entries[YFile::kFolderCommonData] = Name("common");
    table.entries[YFile::kFolderUserData] = Name("user");
    table.entries[YFile::kFolderHome] = Name("home");
    table.entries[YFile::kFolderDocuments] = Name("home/Documents");
    YFile::OverrideSpecialFolders(&table);
    ResetGUIOptions();
  }
  void TearDown() override {
    ResetGUIOptions();
    YFile::OverrideSpecialFolders(nullptr);
    YTemporaryFolderTest::TearDown();
  }

  // The attributes of the file's root as "name=text" in their order.
  static std::vector<std::string> Attributes(const YXMLItem& root) {
    std::vector<std::string> out;
    for (const YXMLAttribute* a = root.GetAttributes().GetFirst(); a != nullptr; a = a->GetNext()) {
      out.push_back(a->GetName().GetName().ToString().ToUTF8() + "=" + a->GetValue().GetText().ToString().ToUTF8());
    }
    return out;
  }
  std::vector<std::string> FileAttributes(const std::string& leaf) const {
    YXMLItem tree;
    EXPECT_TRUE(tree.LoadFromFile(Name(leaf)));
    return Attributes(tree);
  }
  bool LoadText(const std::string& text) const {
    MakeFile("text.xml", text);
    return LoadGUIOptionsFile(Name("text.xml"));
  }
  std::string DefaultRoot() const { return Path("home/Samples"); }
};

TEST_F(YGUIOptionsTest, WithoutAFileTheInitialValuesStay) {
  EXPECT_FALSE(LoadGUIOptionsFile(Name("user/GPU.xml")));
  EXPECT_EQ(GUIOptions::Enable.load(), 1);
  EXPECT_FALSE(GUIOptions::EnablePluginKeyboardInput.load());
  EXPECT_EQ(GUIOptions::SampleMaxMemory.load(), 10000);
  EXPECT_EQ(GetGUITimerPeriod(), 25u);
  // A file that is no settings tree, or a folder in its place, is not reported either.
  MakeFile("garbage.xml", std::string("\x01\x02\x03 not a tree"));
  MakeFolder("folder.xml");
  EXPECT_FALSE(LoadGUIOptionsFile(Name("garbage.xml")));
  EXPECT_FALSE(LoadGUIOptionsFile(Name("folder.xml")));
  EXPECT_EQ(GUIOptions::Enable.load(), 1);
}

TEST_F(YGUIOptionsTest, AnEmptyRootGivesTheDefaultsAndDefaultsSaveNoAttribute) {
  MakeFile("GPU.xml", "<Anything/>");
  ASSERT_TRUE(LoadGUIOptionsFile(Name("GPU.xml")));
  EXPECT_EQ(GUIOptions::Enable.load(), 1);
  EXPECT_TRUE(GUIOptions::EnablePluginKeyboardInput.load());
  EXPECT_EQ(GUIOptions::SampleMaxMemory.load(), 4000);
  EXPECT_EQ(GetSampleRoot().ToUTF8(), DefaultRoot());
  // Every option now at its default: a fresh file gets the root "GPU" and no attribute.
  SaveGUIOptionsFile(Name("fresh.xml"));
  YXMLItem back;
  ASSERT_TRUE(back.LoadFromFile(Name("fresh.xml")));
  EXPECT_EQ(back.GetName().ToUTF8(), "GPU");
  EXPECT_TRUE(Attributes(back).empty());
  EXPECT_EQ(Content("fresh.xml").substr(0, 1), "<");  // text XML, whatever "DisableYBX" says
}

TEST_F(YGUIOptionsTest, EveryOptionLoadsAndSavesInTheTablesOrder) {
  MakeFolder("samples");
  const std::string samples = Path("samples");
  // Written in reverse order, every value away from its default.
  ASSERT_TRUE(LoadText("<GPU TabletMode=\"1\" SampleRoot=\"" + samples +
                       "\" ParallelLoadingThreads=\"8\" DisableYBX=\"1\" SampleMinimizeSize=\"0\""
                       " SampleMaxMemory=\"123\" SamplePreloadingLength=\"3\" SaturationAntialiasing=\"0\""
                       " CheckForUpdates=\"0\" PluginSleepOnSilence=\"0\" ForwardPluginKeyboardInput=\"0\""
                       " EnablePluginKeyboardInput=\"0\" FPS=\"60\" HDPI=\"0\" Enable=\"0\"/>"));
  EXPECT_EQ(GUIOptions::Enable.load(), 0);
  EXPECT_FALSE(GUIOptions::HDPI.load());
  EXPECT_EQ(GUIOptions::FPS.load(), 60);
  EXPECT_FALSE(GUIOptions::EnablePluginKeyboardInput.load());
  EXPECT_FALSE(GUIOptions::ForwardPluginKeyboardInput.load());
  EXPECT_FALSE(IsPluginSleepOnSilenceOn());
  EXPECT_FALSE(GUIOptions::CheckForUpdates.load());
  EXPECT_FALSE(IsSaturationAntialiasingOn());
  EXPECT_EQ(GUIOptions::SamplePreloadingLength.load(), 3);
  EXPECT_EQ(GUIOptions::SampleMaxMemory.load(), 123);
  EXPECT_FALSE(GUIOptions::SampleMinimizeSize.load());
  EXPECT_TRUE(YSettingsFile::IsYBXDisabled());
  EXPECT_EQ(GUIOptions::ParallelLoadingThreads.load(), 8);
  EXPECT_EQ(GetSampleRoot().ToUTF8(), samples);
  EXPECT_TRUE(GUIOptions::TabletMode.load());

  SaveGUIOptionsFile(Name("GPU.xml"));
  const std::vector<std::string> expected = {
      "Enable=0", "HDPI=0", "FPS=60", "EnablePluginKeyboardInput=0", "ForwardPluginKeyboardInput=0",
      "PluginSleepOnSilence=0", "CheckForUpdates=0", "SaturationAntialiasing=0", "SamplePreloadingLength=3",
      "SampleMaxMemory=123", "SampleMinimizeSize=0", "DisableYBX=1", "ParallelLoadingThreads=8",
      "SampleRoot=" + samples, "TabletMode=1"};
  EXPECT_EQ(FileAttributes("GPU.xml"), expected);

  // Read in the binary form too: the same options come back.
  YXMLItem tree;
  ASSERT_TRUE(tree.LoadFromFile(Name("GPU.xml")));
  YSettingsFile::SetYBXDisabled(false);
  tree.SaveToFile(Name("binary.xml"), true);
  ASSERT_NE(Content("binary.xml").substr(0, 1), "<");
  ResetGUIOptions();
  ASSERT_TRUE(LoadGUIOptionsFile(Name("binary.xml")));
  EXPECT_EQ(GUIOptions::SampleMaxMemory.load(), 123);
  EXPECT_TRUE(GUIOptions::TabletMode.load());
  EXPECT_TRUE(YSettingsFile::IsYBXDisabled());
}

TEST_F(YGUIOptionsTest, SwitchingGPUDrawingOffAndOnIsSavedBothTimes) {
  ASSERT_TRUE(LoadText("<GPU/>"));
  GUIOptions::Enable.store(0);
  SaveGUIOptionsFile(Name("GPU.xml"));
  EXPECT_EQ(FileAttributes("GPU.xml"), std::vector<std::string>{"Enable=0"});
  GUIOptions::Enable.store(2);  // 2 differs from the default 1
  SaveGUIOptionsFile(Name("GPU.xml"));
  EXPECT_EQ(FileAttributes("GPU.xml"), std::vector<std::string>{"Enable=2"});
}

TEST_F(YGUIOptionsTest, SampleRootIsAbsoluteAndFallsBackOnlyWhenLoading) {
  const std::string missing = Path("gone/Samples");
  ASSERT_TRUE(LoadText("<GPU SampleRoot=\"" + missing + "\"/>"));
  EXPECT_EQ(GetSampleRoot().ToUTF8(), DefaultRoot());
  // Saving keeps a folder that does not exist; the default itself, in any case, is not stored.
  SetSampleRoot(YString::FromUTF8(missing));
  SaveGUIOptionsFile(Name("GPU.xml"));
  EXPECT_EQ(FileAttributes("GPU.xml"), std::vector<std::string>{"SampleRoot=" + missing});
  std::string shouted = DefaultRoot();
  shouted.replace(shouted.size() - 7, 7, "SAMPLES");
  SetSampleRoot(YString::FromUTF8(shouted));
  SaveGUIOptionsFile(Name("GPU.xml"));
  EXPECT_TRUE(FileAttributes("GPU.xml").empty());
  // A relative folder is made absolute before it is written.
  SetSampleRoot(YString("relative/Samples"));
  SaveGUIOptionsFile(Name("GPU.xml"));
  const std::vector<std::string> saved = FileAttributes("GPU.xml");
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0].substr(0, 12), "SampleRoot=/");
  EXPECT_EQ(saved[0].substr(saved[0].size() - 17), "/relative/Samples");
  EXPECT_EQ(GetSampleRoot().ToUTF8(), saved[0].substr(11));
}

TEST_F(YGUIOptionsTest, WhatTheSystemDoesNotKnowSurvivesASave) {
  MakeFile("GPU.xml", "<Mine Foo=\"bar\" Enable=\"1\" FPS=\"40\"><Child a=\"1\"/></Mine>");
  ASSERT_TRUE(LoadGUIOptionsFile(Name("GPU.xml")));
  GUIOptions::TabletMode.store(true);
  SaveGUIOptionsFile(Name("GPU.xml"));
  YXMLItem back;
  ASSERT_TRUE(back.LoadFromFile(Name("GPU.xml")));
  EXPECT_EQ(back.GetName().ToUTF8(), "Mine");
  EXPECT_EQ(Attributes(back), (std::vector<std::string>{"Foo=bar", "TabletMode=1"}));
  EXPECT_NE(back.FindSubitem(YString("Child")), nullptr);
  // A file that cannot be read is replaced by a fresh tree.
  MakeFile("GPU.xml", std::string("\x01\x02\x03 not a tree"));
  SaveGUIOptionsFile(Name("GPU.xml"));
  YXMLItem fresh;
  ASSERT_TRUE(fresh.LoadFromFile(Name("GPU.xml")));
  EXPECT_EQ(fresh.GetName().ToUTF8(), "GPU");
}

// Files a hand or a crash made: a cut one is refused with the options kept, and the save after it
// writes a fresh tree instead of throwing; an option given twice is read from its first copy, and a
// save leaves at most one copy, so the other cannot come back into force.
TEST_F(YGUIOptionsTest, CutFilesAreRefusedAndRepeatedOptionsSaveOnce) {
  struct Row {
    const char* what;
    std::string text;
    bool loads;
    int32_t fpsRead;   // FPS after the load (30: kept from before)
    int32_t fpsSaved;  // FPS when saving
    std::vector<std::string> saved;
  };
  const Row rows[] = {
      {"cut at the declaration", "<?xml FPS=\"5\"/>", false, 30, 60, {"FPS=60"}},
      {"cut inside the root", "<GPU FPS=\"5\"><Child>", false, 30, 40, {}},
      {"repeated, saved at the default", "<GPU FPS=\"5\" FPS=\"5\"/>", true, 5, 40, {}},
      {"repeated, saved changed", "<GPU FPS=\"5\" Foo=\"x\" FPS=\"7\"/>", true, 5, 60, {"FPS=60", "Foo=x"}},
      {"repeated, saved unchanged", "<GPU FPS=\"7\" FPS=\"5\" FPS=\"6\"/>", true, 7, 7, {"FPS=7"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Every other option at its default, so that only FPS is saved.
    ASSERT_TRUE(LoadText("<GPU/>"));
    GUIOptions::FPS.store(30);
    MakeFile("GPU.xml", row.text);
    EXPECT_EQ(LoadGUIOptionsFile(Name("GPU.xml")), row.loads);
    EXPECT_EQ(GUIOptions::FPS.load(), row.fpsRead);
    GUIOptions::FPS.store(row.fpsSaved);
    ASSERT_NO_THROW(SaveGUIOptionsFile(Name("GPU.xml")));
    YXMLItem back;
    ASSERT_TRUE(back.LoadFromFile(Name("GPU.xml")).IsComplete());
    EXPECT_EQ(back.GetName().ToUTF8(), "GPU");
    EXPECT_EQ(Attributes(back), row.saved);
    // What was saved is what the next start reads.
    ASSERT_TRUE(LoadGUIOptionsFile(Name("GPU.xml")));
    EXPECT_EQ(GUIOptions::FPS.load(), row.fpsSaved);
    ASSERT_NO_THROW(SaveGUIOptionsFile(Name("GPU.xml")));
  }
}

TEST_F(YGUIOptionsTest, TimerPeriodFollowsTheRateWithinSafeBounds) {
  const struct {
    int32_t fps;
    uint32_t period;
  } cases[] = {{20, 50}, {40, 25}, {3, 333}, {1000, 1}, {0, 25}, {-5, 25}, {5000, 1}};
  for (const auto& c : cases) {
    GUIOptions::FPS.store(c.fps);
    EXPECT_EQ(GetGUITimerPeriod(), c.period) << c.fps;
    EXPECT_EQ(GUIOptions::FPS.load(), c.fps);  // the stored value is kept
  }
  // A file with the rate 20.
  ResetGUIOptions();
  MakeFile("GPU.xml", "<GPU FPS=\"20\"/>");
  ASSERT_TRUE(LoadGUIOptionsFile(Name("GPU.xml")));
  EXPECT_EQ(GetGUITimerPeriod(), 50u);
}

}  // namespace
