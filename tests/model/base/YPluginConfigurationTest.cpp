/*
 * Checks two kinds of stored configuration against real files in a temporary data folder. Six
 * process-wide switches come from user/YPluginConfiguration.xml: EnsureLoaded reads the file while
 * the ACM byte still counts as unread, and later calls leave the values alone. Because that state
 * outlives a test, the fixture resets it on both sides, and the tests compare read counts as
 * differences. The second part saves a settings tree for a module as GlobalConfiguration.xml and
 * reads it back, by module and by folder name.
 */
#include "model/base/YPluginConfiguration.h"

#include <gtest/gtest.h>

#include <array>
#include <latch>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/files/YFile.h"
#include "core/files/YFileOperationsTestSupport.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YException.h"
#include "core/system/YModule.h"
#include "model/base/YAudioPluginBase.h"
#include "model/YModelTestSupport.h"
#include "support/YProgressWatchdog.h"

namespace {

using Switch = YPluginConfiguration::YSwitch;
using Bytes = std::array<int, YPluginConfiguration::kSwitchCount>;

// In the order of YSwitch: ACM, Surround, Ambisonics, ConfirmationEnabled, DefaultColorsByType,
// AllowStyleChangeToFit. The expected arrays below use the same order.
constexpr Bytes kDefaults{0, 0, 0, 1, 1, 1};

// Collects the raw signed bytes instead of the bool getters, which could not tell 7 from 1 or an
// unread -1 from 0.
Bytes SwitchBytes() {
  Bytes bytes{};
  for (int32_t i = 0; i < YPluginConfiguration::kSwitchCount; ++i) {
    bytes[static_cast<size_t>(i)] = YPluginConfiguration::GetSwitchByte(static_cast<Switch>(i));
  }
  return bytes;
}

// The data folders lie in the test's own folder (user/ and common/), and every test starts with the
// switches unread and ends leaving them so for the next suite.
class YPluginConfigurationTest : public core_test::YTemporaryFolderTest {
 protected:
  void SetUp() override {
    YTemporaryFolderTest::SetUp();
    UseAsDataRoot();
    MakeFolder("user");
    // The module name is also the folder under user/ where GlobalConfiguration.xml is saved and
    // looked for.
    module_.SetModuleName(YString("Corvane"));
    YPluginConfiguration::ResetForTesting();
  }
  // Undoes SetUp in reverse order, so the folder override is gone before the base class tears down
  // the folder it points to.
  void TearDown() override {
    YPluginConfiguration::ResetForTesting();
    YFile::OverrideSpecialFolders(nullptr);
    YTemporaryFolderTest::TearDown();
  }

  void WriteSwitchFile(const std::string& content) const { MakeFile("user/YPluginConfiguration.xml", content); }

  YModule module_;
};

TEST_F(YPluginConfigurationTest, NoFileGivesTheDefaults) {
  const int32_t reads = YPluginConfiguration::GetReadCountForTesting();
  YPluginConfiguration::EnsureLoaded();
  // Looking for a file that isn't there counts as a read too.
  EXPECT_EQ(YPluginConfiguration::GetReadCountForTesting(), reads + 1);
  EXPECT_EQ(SwitchBytes(), kDefaults);
  EXPECT_FALSE(YPluginConfiguration::GetACM());
  EXPECT_FALSE(YPluginConfiguration::GetSurround());
  EXPECT_FALSE(YPluginConfiguration::GetAmbisonics());
  EXPECT_TRUE(YPluginConfiguration::GetConfirmationEnabled());
  EXPECT_TRUE(YPluginConfiguration::GetDefaultColorsByType());
  EXPECT_TRUE(YPluginConfiguration::GetAllowStyleChangeToFit());
  EXPECT_FALSE(YAudioPluginBase::GetACMEnabled());

  // The tree starts with a foreign name and an attribute, to show that a read without a file
  // replaces the content instead of merging into it.
  YXMLItem tree(YString("Old"));
  tree.SetAttribute(YHashedName(YString("ACM")), YVariant(int32_t{1}));
  YPluginConfiguration::ReadPluginConfiguration(tree);
  EXPECT_EQ(tree.GetName().ToUTF8(), "Configuration");
  EXPECT_EQ(tree.GetAttributeCount(), 0);
  EXPECT_EQ(tree.GetSubitemCount(), 0);
}

TEST_F(YPluginConfigurationTest, EachPresentKeyIsReadAsItsLowByte) {
  struct Case {
    const char* content;
    Bytes bytes;
  };
  // The byte is signed: 130 is 0x82 and comes back as -126, while 256 is 0x100 and leaves 0. Keys
  // that are absent keep their defaults.
  const Case cases[] = {
      {R"(<Configuration Ambisonics="1"/>)", {0, 0, 1, 1, 1, 1}},
      {R"(<Configuration ACM="1" Surround="1" Ambisonics="1" ConfirmationEnabled="0" DefaultColorsByType="0")"
       R"( AllowStyleChangeToFit="0"/>)",
       {1, 1, 1, 0, 0, 0}},
      // Keys match without ASCII case; only the low byte is kept (256 is off, 7 and 130 are on).
      {R"(<Configuration surround="256" AMBISONICS="7" allowstylechangetofit="130"/>)", {0, 0, 7, 1, 1, -126}},
      // Keys on a child item are not switches; the root's name does not matter.
      {R"(<Settings ConfirmationEnabled="0"><Inner ACM="1"/></Settings>)", {0, 0, 0, 0, 1, 1}},
      // Malformed or foreign files give the defaults.
      {"garbage", kDefaults},
      {"\x78\x9c\x01\x02", kDefaults},
      {"", kDefaults},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content);
    // Without this the first case's values would stay loaded and the later files would not be
    // read.
    YPluginConfiguration::ResetForTesting();
    WriteSwitchFile(c.content);
    YPluginConfiguration::EnsureLoaded();
    EXPECT_EQ(SwitchBytes(), c.bytes);
  }
}

TEST_F(YPluginConfigurationTest, ACompressedBinaryFileIsReadToo) {
  YXMLItem file(YString("Configuration"));
  file.SetAttribute(YHashedName(YString("Surround")), YVariant(int32_t{1}));
  file.SetAttribute(YHashedName(YString("ACM")), YVariant(int32_t{1}));
  // Saved under the same .xml name, so the reader has to tell the form from the content and not
  // from the extension.
  file.SaveToFile(Name("user/YPluginConfiguration.xml"), true);
  YPluginConfiguration::EnsureLoaded();
  EXPECT_EQ(SwitchBytes(), (Bytes{1, 1, 0, 1, 1, 1}));
  EXPECT_TRUE(YAudioPluginBase::GetACMEnabled());
}

TEST_F(YPluginConfigurationTest, TheFileIsReadOnceUnlessACMReadsAsUnread) {
  const int32_t reads = YPluginConfiguration::GetReadCountForTesting();
  // -1 and 511 both end in the byte 255: the file counts as unread and is read at every construction.
  WriteSwitchFile(R"(<Configuration ACM="-1" Surround="1"/>)");
  YPluginConfiguration::EnsureLoaded();
  EXPECT_EQ(SwitchBytes(), (Bytes{-1, 1, 0, 1, 1, 1}));
  // The byte 255 is -1 when signed, which is the unread mark, so ACM reads as off although the
  // byte isn't 0. Surround from the same file still takes effect.
  EXPECT_FALSE(YPluginConfiguration::GetACM());
  EXPECT_TRUE(YPluginConfiguration::GetSurround());
  WriteSwitchFile(R"(<Configuration ACM="511" Surround="0"/>)");
  YPluginConfiguration::EnsureLoaded();
  // The second read replaces what the first one left: Surround goes from 1 back to 0.
  EXPECT_EQ(SwitchBytes(), (Bytes{-1, 0, 0, 1, 1, 1}));
  EXPECT_EQ(YPluginConfiguration::GetReadCountForTesting(), reads + 2);

  WriteSwitchFile(R"(<Configuration ACM="1"/>)");
  YPluginConfiguration::EnsureLoaded();
  EXPECT_TRUE(YPluginConfiguration::GetACM());
  // From now on the file is not read again, whatever it says.
  WriteSwitchFile(R"(<Configuration ACM="0" Ambisonics="1"/>)");
  YPluginConfiguration::EnsureLoaded();
  YPluginConfiguration::EnsureLoaded();
  // Three reads in all: for ACM -1, 511 and 1. The value 1 ends the rereading, so Ambisonics from
  // the last file never arrives.
  EXPECT_EQ(YPluginConfiguration::GetReadCountForTesting(), reads + 3);
  EXPECT_EQ(SwitchBytes(), (Bytes{1, 0, 0, 1, 1, 1}));
}

TEST_F(YPluginConfigurationTest, ThePluginBaseSwitchIsTheACMSwitch) {
  WriteSwitchFile(R"(<Configuration ACM="0" Surround="1"/>)");
  // Set by hand before any plug-in: the file counts as read, the other switches keep their defaults.
  YAudioPluginBase::SetACMEnabled(true);
  EXPECT_EQ(YPluginConfiguration::GetSwitchByte(Switch::ACM), 1);
  // Taken after the switch is set by hand, so the next check shows that EnsureLoaded itself reads
  // nothing.
  const int32_t reads = YPluginConfiguration::GetReadCountForTesting();
  YPluginConfiguration::EnsureLoaded();
  EXPECT_EQ(YPluginConfiguration::GetReadCountForTesting(), reads);
  EXPECT_TRUE(YAudioPluginBase::GetACMEnabled());
  EXPECT_FALSE(YPluginConfiguration::GetSurround());
  EXPECT_TRUE(YPluginConfiguration::GetConfirmationEnabled());

  // After a reset the same file does count: ACM goes back to 0 and Surround turns on, so only the
  // value set by hand had kept the file out.
  YPluginConfiguration::ResetForTesting();
  YPluginConfiguration::EnsureLoaded();
  EXPECT_FALSE(YAudioPluginBase::GetACMEnabled());
  EXPECT_TRUE(YPluginConfiguration::GetSurround());
}

// The first plug-ins of a process may be constructed on several host threads at once.
TEST_F(YPluginConfigurationTest, ThreadsConstructingAtOnceReadTheFileOnce) {
  WriteSwitchFile(R"(<Configuration Ambisonics="1" DefaultColorsByType="0"/>)");
  const int32_t reads = YPluginConfiguration::GetReadCountForTesting();
  constexpr int kThreads = 4;
  // Holds each thread until all four have arrived, so that their EnsureLoaded calls overlap as far
  // as possible.
  std::latch start(kThreads);
  std::array<Bytes, kThreads> seen{};
  YProgressWatchdog watchdog("constructions waiting for one read", kThreads, "thread");
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      start.arrive_and_wait();
      YPluginConfiguration::EnsureLoaded();
      // Each thread writes only its own element and the main thread reads them after the joins, so
      // seen needs no lock.
      seen[static_cast<size_t>(t)] = SwitchBytes();
      watchdog.Done(static_cast<size_t>(t));
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(YPluginConfiguration::GetReadCountForTesting(), reads + 1);
  // A thread that waited for another's read must also see the finished values, not the defaults.
  for (const Bytes& bytes : seen) EXPECT_EQ(bytes, (Bytes{0, 0, 1, 1, 0, 1}));
}

// ---- "GlobalConfiguration.xml" ----

TEST_F(YPluginConfigurationTest, SavingDropsTheObsoleteChildrenAndBothReadersFindTheFile) {
  // The obsolete child occurs twice, in different case and on both sides of Window: both must go,
  // while Window and the GUI attribute stay. The root is renamed from Editor to Configuration.
  std::unique_ptr<YXMLItem> tree = model_test::Parse(
      R"(<Editor GUI="5"><BandPluginDefaultSettings Gain="1"><Band/></BandPluginDefaultSettings>)"
      R"(<Window Width="800"/><BANDPLUGINDEFAULTSETTINGS/></Editor>)");
  ASSERT_NE(tree, nullptr);
  // SetUp made only user/, so the save has to create the Corvane folder itself.
  YPluginConfiguration::SaveGlobalConfiguration(*tree, module_);

  const std::string saved = Content("user/Corvane/GlobalConfiguration.xml");
  ASSERT_GE(saved.size(), 2u);
  EXPECT_EQ(static_cast<uint8_t>(saved[0]), 0x78);  // a zlib stream: the compressed form
  const std::string expected = R"(<Configuration GUI="5"><Window Width="800"/></Configuration>)";

  YXMLItem byModule;
  YPluginConfiguration::ReadGlobalConfiguration(byModule, module_);
  EXPECT_EQ(model_test::CompactText(byModule, "Configuration"), expected);
  YXMLItem byFolder;
  YPluginConfiguration::ReadGlobalConfiguration(byFolder, YString("Corvane"));
  EXPECT_EQ(model_test::CompactText(byFolder, "Configuration"), expected);
}

TEST_F(YPluginConfigurationTest, AnUnreadableGlobalFileReadsAsAnEmptyConfiguration) {
  // A null entry stands for no file at all; the cast gives the braced list its const char* type.
  for (const char* content : {static_cast<const char*>(nullptr), "not a settings file", "\x78\x9c"}) {
    SCOPED_TRACE(content == nullptr ? "missing" : content);
    MakeFolder("user/Corvane");
    if (content != nullptr) MakeFile("user/Corvane/GlobalConfiguration.xml", content);
    // One tree starts with stale content and the other empty; both readers must leave the same
    // bare Configuration item.
    YXMLItem byModule(YString("Stale"));
    byModule.SetAttribute(YHashedName(YString("GUI")), YVariant(int32_t{3}));
    byModule.AppendSubitem(YString("Window"));
    YPluginConfiguration::ReadGlobalConfiguration(byModule, module_);
    YXMLItem byFolder;
    YPluginConfiguration::ReadGlobalConfiguration(byFolder, YString("Corvane"));
    for (const YXMLItem* tree : {&byModule, &byFolder}) {
      EXPECT_EQ(tree->GetName().ToUTF8(), "Configuration");
      EXPECT_EQ(tree->GetAttributeCount(), 0);
      EXPECT_EQ(tree->GetSubitemCount(), 0);
    }
  }
}

TEST_F(YPluginConfigurationTest, AFailingSaveThrows) {
  // A plain file takes the folder's name, so the folder can't be created. The save must report
  // this by throwing and leave that file as it was.
  MakeFile("user/Corvane", "a file where the product folder belongs");
  YXMLItem tree(YString("Configuration"));
  tree.SetAttribute(YHashedName(YString("GUI")), YVariant(int32_t{1}));
  EXPECT_THROW(YPluginConfiguration::SaveGlobalConfiguration(tree, module_), YException);
  EXPECT_EQ(Content("user/Corvane"), "a file where the product folder belongs");
}

}  // namespace
