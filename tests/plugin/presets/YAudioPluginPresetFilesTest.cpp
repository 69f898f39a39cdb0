// The preset groups' ".preset" files and folders: the folder and its first-use copy, loading,
// saving, stepping, and outside folder and name texts that try to leave the group folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/YCoreTestSupport.h"
#include "core/YWatchdogThread.h"
#include "core/containers/YStringArray.h"
#include "core/files/YFile.h"
#include "core/files/YFileOperationsTestSupport.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YException.h"
#include "core/system/YPrompts.h"
#include "plugin/core/YAudioPlugin.h"
#include "plugin/presets/YPresetPathCompare.h"
#include "plugin/presets/YPresetTestSupport.h"

namespace fs = std::filesystem;
using preset_test::PresetPlugin;

namespace {

std::vector<std::string>& ErrorBoxes() {
  static std::vector<std::string> shown;
  return shown;
}
void RecordError(void*, const YString& body, const YString&) { ErrorBoxes().push_back(body.ToUTF8()); }

std::string Utf8(const YString& text) { return text.ToUTF8(); }

std::vector<std::string> Texts(const YStringArray& array) {
  std::vector<std::string> texts;
  for (int32_t i = 0; i < array.Count(); ++i) texts.push_back(array[i].ToUTF8());
  return texts;
}

// The message of what call throws ("" when it does not throw a YException).
template <typename Call>
std::string ThrownMessage(Call call) {
  try {
    call();
  } catch (const YException& e) {
    return e.GetMessage().ToUTF8();
  }
  return std::string();
}

// A preset file whose MultiParameter 2 (in the group "Bus" and in the whole plug-in) is value.
std::string PresetXML(const std::string& value, const std::string& inner = std::string()) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<preset 2=\"" + value + "\">" + inner + "</preset>\n";
}

}  // namespace

// The description of the firm "Some Firm" and product "Example" with the named group "Bus"
// (MultiParameter 2 and the module EqMod), Documents and Public Documents in a temporary root.
class YAudioPluginPresetFilesTest : public core_test::YTemporaryFolderTest {
 protected:
  static constexpr const char* kBus = "docs/SomeFirm/Example/@Bus";
  static constexpr const char* kWhole = "docs/SomeFirm/Example";

  void SetUp() override {
    YTemporaryFolderTest::SetUp();
    ErrorBoxes().clear();
    hooks_.showErrorMessage = &RecordError;
    previousHooks_ = SetPromptHooks(&hooks_);
    MakeFolder("docs");
    UseFolders("public");
    plugin.SetPublic(3);
    plugin.Block().SetAttribute(YHashedName(YString("company")), YVariant("Some Firm"));
    plugin.Block().SetAttribute(YHashedName(YString("name")), YVariant("Example"));
    plugin.Block().PluginModules = {{YString("Eq"), &plugin.eq, true}, {YString("Dyn"), &plugin.dyn, false}};
    plugin.AddGroup("Bus", "2", "EqMod");
    plugin.ReadPresetGroups();
  }
  void TearDown() override {
    SetPromptHooks(previousHooks_);
    YFile::OverrideSpecialFolders(nullptr);
    YTemporaryFolderTest::TearDown();
  }

  // Documents is docs/ unless named; Public Documents the given folder of the root, or none ("").
  void UseFolders(const std::string& publicLeaf, const std::string& docsLeaf = "docs") {
    YFile::SpecialFolderTable table;
    table.entries[YFile::kFolderDocuments] = Name(docsLeaf);
    if (!publicLeaf.empty()) table.entries[YFile::kFolderCommonDocuments] = Name(publicLeaf);
    YFile::OverrideSpecialFolders(&table);
  }
  void MakeFolders(const std::string& leaf) const { fs::create_directories(Path(leaf)); }
  void WritePreset(const std::string& leaf, const std::string& value) {
    MakeFolders(fs::path(leaf).parent_path().string());
    MakeFile(leaf, PresetXML(value));
  }
  void SetCurrent(const std::string& folder, const std::string& name, int32_t group = 1) {
    const int32_t slot = plugin.Block().CurrentSlot();
    plugin.Block().CurrentFolders[slot].Items()[group] = YString::FromUTF8(folder);
    plugin.Block().CurrentNames[slot].Items()[group] = YString::FromUTF8(name);
  }
  std::string Folder(int32_t group = 1) { return Utf8(plugin.Block().CurrentFolders[plugin.Block().CurrentSlot()][group]); }
  std::string Current(int32_t group = 1) { return Utf8(plugin.Block().CurrentNames[plugin.Block().CurrentSlot()][group]); }

  // Every entry of the root outside excluded (names, sizes, contents; links by their target).
  std::map<std::string, std::string> Snapshot(const std::string& excluded) const {
    std::map<std::string, std::string> entries;
    const fs::path root(dir_);
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
      const std::string relative = fs::relative(it->path(), root).string();
      if (relative == excluded || relative.rfind(excluded + "/", 0) == 0) {
        if (it->is_directory() && !it->is_symlink()) it.disable_recursion_pending();
        continue;
      }
      if (it->is_symlink()) {
        entries[relative] = "link " + fs::read_symlink(it->path()).string();
      } else if (it->is_regular_file()) {
        entries[relative] = std::to_string(it->file_size()) + ":" + Content(relative);
      } else {
        entries[relative] = "folder";
      }
    }
    return entries;
  }

  PresetPlugin plugin;

 private:
  YPromptHooks hooks_;
  const YPromptHooks* previousHooks_ = nullptr;
};

// ---- folders ----

TEST_F(YAudioPluginPresetFilesTest, GroupFolderIsFirmProductAndGroupAndTakesTheSharedPresetsOnce) {
  WritePreset("public/SomeFirm/Example/@Bus/a.preset", "0.1");
  WritePreset("public/SomeFirm/Example/@Bus/Sub/b.preset", "0.2");

  EXPECT_EQ(Utf8(plugin.GetPresetFolder(YString("Bus"), YPresetScope::User)), Path(kBus));
  EXPECT_EQ(Content("docs/SomeFirm/Example/@Bus/a.preset"), PresetXML("0.1"));
  EXPECT_EQ(Content("docs/SomeFirm/Example/@Bus/Sub/b.preset"), PresetXML("0.2"));
  EXPECT_EQ(Utf8(plugin.GetPresetFolder(YString(), YPresetScope::User)), Path(kWhole));

  // From now on the user's folder is the user's own.
  fs::remove(Path("docs/SomeFirm/Example/@Bus/a.preset"));
  WritePreset("public/SomeFirm/Example/@Bus/c.preset", "0.3");
  plugin.GetPresetFolder(YString("Bus"), YPresetScope::User);
  EXPECT_FALSE(Has("docs/SomeFirm/Example/@Bus/a.preset"));
  EXPECT_FALSE(Has("docs/SomeFirm/Example/@Bus/c.preset"));
  EXPECT_TRUE(ErrorBoxes().empty());
}

TEST_F(YAudioPluginPresetFilesTest, FirstUseCopyIsSkippedWhereTheFoldersCoincideOrNest) {
  struct Case {
    const char* publicLeaf;
    const char* docsLeaf;
  };
  // No common Documents (Linux) falls back to Documents; then the same folder named twice, the
  // shared folder inside the user's, and the user's inside the shared one.
  const Case cases[] = {{"", "docs"},
                        {"docs", "docs"},
                        {"docs/SomeFirm/Example/@Bus", "docs"},
                        {"pub", "pub/SomeFirm/Example/@Bus/docs"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.publicLeaf);
    fs::remove_all(Path("docs/SomeFirm"));
    fs::remove_all(Path("pub"));
    MakeFolders(c.docsLeaf);
    UseFolders(c.publicLeaf, c.docsLeaf);
    const std::string user = std::string(c.docsLeaf) + "/SomeFirm/Example/@Bus";
    EXPECT_EQ(Utf8(plugin.GetPresetFolder(YString("Bus"), YPresetScope::User)), Path(user));
    EXPECT_TRUE(ErrorBoxes().empty());
    // Nothing was copied into itself.
    EXPECT_FALSE(Has(user + "/SomeFirm/Example/@Bus/SomeFirm"));
    EXPECT_FALSE(Has(user + "/docs"));
  }
}

TEST_F(YAudioPluginPresetFilesTest, CopyFailureIsShownAndCreateFailureThrows) {
  MakeFolder("public");
  MakeFile("public/SomeFirm", "in the way");
  EXPECT_EQ(Utf8(plugin.GetPresetFolder(YString("Bus"), YPresetScope::User)), Path(kBus));
  ASSERT_EQ(ErrorBoxes().size(), 1u);
  EXPECT_EQ(ErrorBoxes()[0].rfind("Could not create path \"", 0), 0u) << ErrorBoxes()[0];
  EXPECT_TRUE(fs::is_directory(Path(kBus)));

  fs::remove_all(Path("docs/SomeFirm"));
  MakeFile("docs/SomeFirm", "in the way");
  const std::string message = ThrownMessage([&] { plugin.GetPresetFolder(YString("Bus"), YPresetScope::User); });
  EXPECT_EQ(message.rfind("Could not create path \"", 0), 0u) << message;
  EXPECT_EQ(ThrownMessage([&] { plugin.GetPresetFolder(YString("Nope"), YPresetScope::User); }), "Unknown preset ID.");
}

// ---- loading and saving ----

TEST_F(YAudioPluginPresetFilesTest, UnreadableFilesThrowBeforeAnythingChanges) {
  struct Case {
    const char* name;
    const char* content;  // null: no file
    const char* message;  // the start of the message
  };
  const Case cases[] = {
      {"missing", nullptr, "File \""},
      {"garbage", "\x01\x02not a tree at all", "Invalid file contents."},
      {"cut", "<?xml version=\"1.0\"?>\n<preset 2=\"0.9\"><EqMod v=\"5\">", "Invalid file contents."},
  };
  plugin.GetPresetFolder(YString("Bus"), YPresetScope::User);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.content != nullptr) MakeFile(std::string(kBus) + "/" + c.name + ".preset", c.content);
    SetCurrent("", c.name);
    const std::string message = ThrownMessage([&] { plugin.LoadGroupPresetFile(YString("Bus")); });
    EXPECT_EQ(message.rfind(c.message, 0), 0u) << message;
    EXPECT_EQ(plugin.Value(1), 0.5);
    EXPECT_EQ(plugin.eq.state, 0.0);
    EXPECT_TRUE(plugin.journal.empty());
  }
}

TEST_F(YAudioPluginPresetFilesTest, LoadedFileIsAppliedAsAPreset) {
  MakeFolders(std::string(kBus) + "/Warm");
  MakeFile(std::string(kBus) + "/Warm/Deep.preset", PresetXML("0.75", "<EqMod v=\"4\"/>"));
  SetCurrent("Warm", "Deep");
  plugin.LoadGroupPresetFile(YString("Bus"));
  EXPECT_DOUBLE_EQ(plugin.Value(1), 0.75);
  EXPECT_EQ(plugin.eq.state, 4.0);

  // Marked as a preset: the module kept out of presets ignores its child.
  MakeFolders(kWhole);
  MakeFile(std::string(kWhole) + "/Both.preset", PresetXML("0.5", "<Eq v=\"7\"/><Dyn v=\"9\"/>"));
  SetCurrent("", "Both", 0);
  plugin.LoadGroupPresetFile(YString());
  EXPECT_EQ(plugin.eq.state, 7.0);
  EXPECT_EQ(plugin.dyn.state, 0.0);
}

TEST_F(YAudioPluginPresetFilesTest, WholePluginFileSetsTheGroupTable) {
  const std::string bus = "<Presets><Bus name=\"Deep\">Warm/Sub</Bus></Presets>";
  MakeFolders(kWhole);
  MakeFile(std::string(kWhole) + "/WithBus.preset", PresetXML("0.25", bus));
  MakeFile(std::string(kWhole) + "/WithoutBus.preset", PresetXML("0.3"));

  SetCurrent("", "WithBus", 0);
  plugin.LoadGroupPresetFile(YString());
  EXPECT_DOUBLE_EQ(plugin.Value(1), 0.25);
  EXPECT_EQ(Folder(), "Warm/Sub");
  EXPECT_EQ(Current(), "Deep");

  SetCurrent("", "WithoutBus", 0);
  plugin.LoadGroupPresetFile(YString());
  EXPECT_EQ(Folder(), "");
  EXPECT_EQ(Current(), "INIT");
}

TEST_F(YAudioPluginPresetFilesTest, SaveWritesTextXMLAndMakesItCurrent) {
  plugin.SetValue(1, 0.625);
  MakeFolders(std::string(kBus) + "/Sub");
  plugin.SaveGroupPresetFile(YString("Sub"), YString("Mine"), YString("Bus"));
  EXPECT_EQ(Folder(), "Sub");
  EXPECT_EQ(Current(), "Mine");
  const std::string text = Content(std::string(kBus) + "/Sub/Mine.preset");
  EXPECT_EQ(text.rfind("<", 0), 0u);
  YXMLItem saved;
  ASSERT_TRUE(saved.LoadFromFile(Name(std::string(kBus) + "/Sub/Mine.preset")).IsComplete());
  EXPECT_EQ(Utf8(saved.GetName()), "preset");
  EXPECT_EQ(preset_test::Attribute(saved, "2"), "0.6250000000");

  // A folder that does not exist is not made: the save fails and nothing is current.
  const std::string message =
      ThrownMessage([&] { plugin.SaveGroupPresetFile(YString("Missing"), YString("Other"), YString("Bus")); });
  EXPECT_FALSE(message.empty());
  EXPECT_EQ(Folder(), "Sub");
  EXPECT_EQ(Current(), "Mine");
  EXPECT_FALSE(Has(std::string(kBus) + "/Missing"));
}

// A save that fails half way (a full disk, a read-only folder) leaves the previous preset whole,
// no temporary file beside it, and the current preset as it was; with the disk back it replaces.
TEST_F(YAudioPluginPresetFilesTest, FailedSavesLeaveThePreviousPresetWhole) {
  const std::string folder = std::string(kBus) + "/Sub";
  const std::string leaf = folder + "/Mine.preset";
  WritePreset(leaf, "0.25");
  const std::string before = Content(leaf);
  SetCurrent("", "INIT");
  plugin.SetValue(1, 0.625);
  const auto save = [&] {
    return ThrownMessage([&] { plugin.SaveGroupPresetFile(YString("Sub"), YString("Mine"), YString("Bus")); });
  };
  for (const bool fullDisk : {true, false}) {
    SCOPED_TRACE(fullDisk ? "full disk" : "read-only folder");
    std::string message;
    if (fullDisk) {
      // Smaller than the new preset's text: the write stops inside it.
      const core_test::YFileSizeLimit limit(16);
      message = save();
    } else {
      const core_test::YReadOnlyFolder readOnly(Path(folder));
      message = save();
    }
    EXPECT_FALSE(message.empty());
    EXPECT_EQ(Content(leaf), before);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(Path(folder))) names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"Mine.preset"});
    EXPECT_EQ(Current(), "INIT");
  }
  EXPECT_EQ(save(), "");
  EXPECT_NE(Content(leaf), before);
  EXPECT_EQ(Current(), "Mine");
}

// ---- stepping ----

TEST(YPresetPathCompareTest, TopLevelFirstThenNaturalOrder) {
  struct Case {
    const char* first;
    const char* second;
    int sign;
  };
  const Case cases[] = {
      {"a2.preset", "a10.preset", -1}, {"a10.preset", "x/a1.preset", -1}, {"x/a1.preset", "a2.preset", 1},
      {"x/B.preset", "x/a.preset", 1},  {"A.preset", "a.preset", 0},       {"x/a2.preset", "y/a1.preset", -1},
      {"a007.preset", "a7.preset", 0},  {"a99999999999999999999.preset", "a100000000000000000000.preset", -1},
      {"\u00c9t\u00e9.preset", "ete.preset", 0},
  };
  for (const Case& c : cases) {
    const YString first = YString::FromUTF8(c.first);
    const YString second = YString::FromUTF8(c.second);
    const int32_t result = ComparePresetPaths(first, second);
    EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.first << " vs " << c.second;
    EXPECT_EQ(ComparePresetPathsCallback(&first, &second), result);
  }
}

TEST_F(YAudioPluginPresetFilesTest, StepWrapsAndStartsAtTheFirstFileFromINIT) {
  WritePreset(std::string(kBus) + "/a10.preset", "0.2");
  WritePreset(std::string(kBus) + "/a2.preset", "0.1");
  WritePreset(std::string(kBus) + "/x/a1.preset", "0.3");
  MakeFile(std::string(kBus) + "/notes.txt", "not a preset");
  YStringArray files;
  plugin.ListGroupPresetFiles(YString("Bus"), files);
  EXPECT_EQ(Texts(files), (std::vector<std::string>{"a2.preset", "a10.preset", "x/a1.preset"}));

  struct Case {
    const char* folder;
    const char* name;
    int32_t step;
    const char* folderAfter;
    const char* nameAfter;
    double value;
  };
  const Case cases[] = {
      {"", "INIT", 1, "", "a2", 0.1},   {"", "INIT", -1, "", "a2", 0.1},   {"", "a2", 1, "", "a10", 0.2},
      {"x", "a1", 1, "", "a2", 0.1},    {"", "a2", -1, "x", "a1", 0.3},    {"", "A10", 1, "x", "a1", 0.3},
      {"", "a2", 3, "", "a2", 0.1},     {"", "a2", -4, "x", "a1", 0.3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.folder) + "/" + c.name + " " + std::to_string(c.step));
    SetCurrent(c.folder, c.name);
    plugin.StepPreset(c.step, YString("Bus"));
    EXPECT_EQ(Folder(), c.folderAfter);
    EXPECT_EQ(Current(), c.nameAfter);
    EXPECT_DOUBLE_EQ(plugin.Value(1), c.value);
  }

  // The buttons step the group tagged on them.
  SetCurrent("", "a2");
  plugin.OnPresetStepButton(1, 1);
  EXPECT_EQ(Current(), "a10");
  EXPECT_EQ(ThrownMessage([&] { plugin.OnPresetStepButton(1, 2); }), "Unknown preset ID.");
}

// A step that reaches a file that does not load passes the failure on and leaves the current preset
// where it was, for the named group and the whole plug-in alike; the plug-in's values stay untouched.
TEST_F(YAudioPluginPresetFilesTest, AStepToABrokenFileThrowsAndKeepsTheCurrentPreset) {
  struct Case {
    const char* id;
    const char* folder;
    int32_t group;
  };
  const Case groups[] = {{"Bus", kBus, 1}, {"", kWhole, 0}};
  for (const Case& g : groups) {
    SCOPED_TRACE(g.folder);
    WritePreset(std::string(g.folder) + "/a.preset", "0.1");
    MakeFile(std::string(g.folder) + "/b.preset", "\x01\x02not a tree at all");
    MakeFile(std::string(g.folder) + "/c.preset", "<?xml version=\"1.0\"?>\n<preset 2=\"0.9\"><EqMod v=\"5\">");
    WritePreset(std::string(g.folder) + "/z/d.preset", "0.4");
    struct Step {
      const char* folder;
      const char* name;
      int32_t step;
    };
    // The list is a, b, c, z/d.
    for (const Step& s : {Step{"", "a", 1}, Step{"", "a", 2}, Step{"z", "d", -1}, Step{"z", "d", -2}}) {
      SCOPED_TRACE(std::string(s.folder) + "/" + s.name + " " + std::to_string(s.step));
      SetCurrent(s.folder, s.name, g.group);
      const std::string message = ThrownMessage([&] { plugin.StepPreset(s.step, YString(g.id)); });
      EXPECT_EQ(message.rfind("Invalid file contents.", 0), 0u) << message;
      EXPECT_EQ(Folder(g.group), s.folder);
      EXPECT_EQ(Current(g.group), s.name);
      EXPECT_EQ(plugin.Value(1), 0.5);
      EXPECT_EQ(plugin.eq.state, 0.0);
      EXPECT_TRUE(plugin.journal.empty());
    }
    // A good file still loads and becomes current.
    SetCurrent("z", "d", g.group);
    plugin.StepPreset(1, YString(g.id));
    EXPECT_EQ(Folder(g.group), "");
    EXPECT_EQ(Current(g.group), "a");
    EXPECT_DOUBLE_EQ(plugin.Value(1), 0.1);
    plugin.SetValue(1, 0.5);
    plugin.journal.clear();
  }
}

// A FIFO named as a preset (nothing ever writes to it): loading it is refused at once, and the list
// leaves it out, so stepping passes over it. Watched, so a reader that waits fails instead of hanging.
TEST_F(YAudioPluginPresetFilesTest, AFifoPresetIsRefusedAtOnceAndNeverListed) {
  WritePreset(std::string(kBus) + "/a.preset", "0.1");
  MakeFifo(std::string(kBus) + "/b.preset");
  WritePreset(std::string(kBus) + "/c.preset", "0.3");
  const std::string fifo = std::string(kBus) + "/b.preset";
  std::string message;
  YStringArray files;
  const bool finished = core_test::RunWatched(
      [&] {
        plugin.ListGroupPresetFiles(YString("Bus"), files);
        SetCurrent("", "b");
        message = ThrownMessage([&] { plugin.LoadGroupPresetFile(YString("Bus")); });
        SetCurrent("", "a");
        plugin.StepPreset(1, YString("Bus"));
      },
      256 * 1024, [&] { ReleaseFifo(fifo); });
  EXPECT_TRUE(finished) << "a reader waited on the FIFO";
  EXPECT_EQ(Texts(files), (std::vector<std::string>{"a.preset", "c.preset"}));
  EXPECT_EQ(message.rfind("File \"" + Path(fifo) + "\" could not be opened: it is not a regular file", 0), 0u)
      << message;
  EXPECT_EQ(Current(), "c");
  EXPECT_DOUBLE_EQ(plugin.Value(1), 0.3);
}

TEST_F(YAudioPluginPresetFilesTest, StepWithoutPresetFilesChangesNothing) {
  // An empty group folder (an empty sub-folder and other files add nothing), then a whole-plug-in
  // folder whose only preset belongs to a named group.
  MakeFolders(std::string(kBus) + "/Empty");
  MakeFile(std::string(kBus) + "/readme.txt", "no presets");
  plugin.StepPreset(1, YString("Bus"));
  EXPECT_EQ(Current(), "INIT");
  WritePreset(std::string(kBus) + "/b.preset", "0.9");
  plugin.StepPreset(-1, YString());
  EXPECT_EQ(Current(0), "INIT");
  EXPECT_TRUE(plugin.journal.empty());
}

TEST_F(YAudioPluginPresetFilesTest, WholePluginListLeavesOutEverythingWithAnAt) {
  WritePreset(std::string(kWhole) + "/p.preset", "0.1");
  WritePreset(std::string(kWhole) + "/mail@home.preset", "0.2");
  WritePreset(std::string(kWhole) + "/@Bus/q.preset", "0.3");
  WritePreset(std::string(kWhole) + "/team@x/r.preset", "0.4");
  WritePreset(std::string(kWhole) + "/Sub/s.preset", "0.5");
  YStringArray files;
  plugin.ListGroupPresetFiles(YString(), files);
  EXPECT_EQ(Texts(files), (std::vector<std::string>{"p.preset", "Sub/s.preset"}));
}

// ---- folder and name texts from outside ----

// Current folders and names that lead out of the group folder, set as a host state sets them and
// through a whole-plug-in preset. Canary presets wait where they would lead.
class YAudioPluginPresetFilesSafetyTest : public YAudioPluginPresetFilesTest {
 protected:
  void SetUp() override {
    YAudioPluginPresetFilesTest::SetUp();
    WritePreset(std::string(kBus) + "/first.preset", "0.1");
    for (const char* canary : {"docs/SomeFirm/x/n.preset", "docs/SomeFirm/Example/y.preset", "outside/n.preset",
                               "docs/b/n.preset", "etc/n.preset"}) {
      MakeFolders(fs::path(canary).parent_path().string());
      MakeFile(canary, PresetXML("0.99", "<EqMod v=\"99\"/>"));
    }
    fs::create_directory_symlink(Path("outside"), Path(std::string(kBus) + "/link"));
    MakeFolders(kWhole);
  }

  struct Case {
    std::string folder;
    std::string name;
    bool linkCase;  // refused by the beneath-open, not by the name check
  };
  static std::vector<Case> Cases() {
    return {{"../../x", "n", false}, {"/etc", "n", false},   {"a/../../b", "n", false},
            {"C:/x", "n", false},    {"a\\b", "n", false},   {std::string("a\0b", 3), "n", false},
            {"", "../y", false},     {"link", "n", true}};
  }
  // A whole-plug-in preset whose "Presets" child gives the group "Bus" folder and name, saved in
  // the binary form, loaded for the whole plug-in.
  void LoadThroughWholePreset(const Case& c) {
    YXMLItem tree(YString("preset"));
    YXMLItem& bus = tree.GetSubitem(YString("Presets")).GetSubitem(YString("Bus"));
    bus.SetValue(YVariant(YString::FromUTF8(c.folder)));
    bus.SetAttribute(YHashedName(YString("name")),
                     YVariant(YString::FromUTF8(c.name)));
    tree.SaveToFile(Name(std::string(kWhole) + "/whole.preset"), false);
    SetCurrent("", "whole", 0);
    plugin.LoadGroupPresetFile(YString());
    plugin.journal.clear();
  }
  void ExpectRefused(const Case& c) {
    const std::string refusal = c.linkCase ? "File \"" : "Invalid preset name \"";
    const std::string load = ThrownMessage([&] { plugin.LoadGroupPresetFile(YString("Bus")); });
    EXPECT_EQ(load.rfind(refusal, 0), 0u) << load;
    EXPECT_NE(plugin.Value(1), 0.99);
    EXPECT_EQ(plugin.eq.state, 0.0);
    EXPECT_TRUE(plugin.journal.empty());

    const std::string folder = Folder();
    const std::string name = Current();
    const std::string save = ThrownMessage([&] {
      plugin.SaveGroupPresetFile(plugin.Block().CurrentFolders[0][1], plugin.Block().CurrentNames[0][1], YString("Bus"));
    });
    EXPECT_EQ(save.rfind(c.linkCase ? "" : "Invalid preset name \"", 0), 0u) << save;
    EXPECT_FALSE(save.empty());
    EXPECT_EQ(Folder(), folder);
    EXPECT_EQ(Current(), name);

    plugin.StepPreset(1, YString("Bus"));
    EXPECT_EQ(Current(), "first");
    EXPECT_DOUBLE_EQ(plugin.Value(1), 0.1);
    EXPECT_EQ(plugin.eq.state, 0.0);
  }
};

TEST_F(YAudioPluginPresetFilesSafetyTest, OutsideTextsNeverReachFilesOutsideTheGroupFolder) {
  const std::map<std::string, std::string> before = Snapshot(kBus);
  YStringArray files;
  plugin.ListGroupPresetFiles(YString("Bus"), files);
  EXPECT_EQ(Texts(files), std::vector<std::string>{"first.preset"});  // never into the link

  for (const Case& c : Cases()) {
    for (const bool throughPreset : {false, true}) {
      // The stored forms end a text at a NUL, so a file cannot carry that case.
      if (throughPreset && c.folder.find('\0') != std::string::npos) continue;
      SCOPED_TRACE(c.folder + " | " + c.name + (throughPreset ? " (whole preset)" : " (state)"));
      plugin.journal.clear();
      if (throughPreset) {
        LoadThroughWholePreset(c);
      } else {
        SetCurrent(c.folder, c.name);
      }
      EXPECT_EQ(Folder(), c.folder);
      EXPECT_EQ(Current(), c.name);
      ExpectRefused(c);
      fs::remove(Path(std::string(kWhole) + "/whole.preset"));
      EXPECT_EQ(Snapshot(kBus), before);
    }
  }
}

// ---- the factory bank ----

namespace {

// A bank of the whole plug-in: Vocal and Bass set MultiParameter 2; Broken and Ghost are damaged.
const char kFactoryBank[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<FactoryPresets>"
    "<preset name=\"Vocal\" info=\"for a voice\" 2=\"0.25\"/><preset name=\"Bass\" 2=\"0.75\"/>"
    "<preset name=\"Broken\" 2=\"loud\"/><preset name=\"Ghost\" 2=\"0.5\" 9=\"0.5\"/></FactoryPresets>";

int CountOf(const std::vector<std::string>& journal, const std::string& entry) {
  int n = 0;
  for (const std::string& e : journal) n += e == entry ? 1 : 0;
  return n;
}

}  // namespace

// The bank comes first in its own order, then the user's files; the arrows step through both and
// wrap; each load is one undo step and the name becomes current; the bank is never written.
TEST_F(YAudioPluginPresetFilesTest, FactoryBankIsListedFirstSteppedThroughAndNeverWritten) {
  plugin.LoadFactoryBank(kFactoryBank, static_cast<int64_t>(sizeof(kFactoryBank) - 1));
  ASSERT_EQ(plugin.GetFactoryPresetCount(), 4);
  EXPECT_EQ(Utf8(plugin.GetFactoryBankError()), "");
  EXPECT_EQ(Utf8(plugin.GetFactoryPresetInfo(0)), "for a voice");
  EXPECT_EQ(plugin.FindFactoryPreset(YString("bass")), 1);
  WritePreset(std::string(kWhole) + "/Mine.preset", "0.5");
  // A user's own "Factory" folder: a file under a factory name is shadowed, another one is listed.
  WritePreset(std::string(kWhole) + "/Factory/Vocal.preset", "0.9");
  WritePreset(std::string(kWhole) + "/Factory/Own.preset", "0.6");
  YStringArray files;
  plugin.ListGroupPresetFiles(YString(), files);
  EXPECT_EQ(Texts(files), (std::vector<std::string>{"Factory/Vocal.preset", "Factory/Bass.preset", "Factory/Broken.preset",
                                                     "Factory/Ghost.preset", "Mine.preset", "Factory/Own.preset"}));
  fs::remove(Path(std::string(kWhole) + "/Factory/Vocal.preset"));
  fs::remove(Path(std::string(kWhole) + "/Factory/Own.preset"));

  struct Case {
    int32_t step;
    const char* folderAfter;
    const char* nameAfter;
    double value;
  };
  // From INIT in either direction the first row; then on and back; from the last row across the
  // wrap to the first and back.
  SetCurrent("", "INIT", 0);
  const Case steps[] = {{1, "Factory", "Vocal", 0.25}, {1, "Factory", "Bass", 0.75}, {-1, "Factory", "Vocal", 0.25}};
  for (const Case& c : steps) {
    plugin.StepPreset(c.step, YString());
    EXPECT_EQ(Folder(0), c.folderAfter);
    EXPECT_EQ(Current(0), c.nameAfter);
    EXPECT_DOUBLE_EQ(plugin.Value(1), c.value);
  }
  EXPECT_EQ(CountOf(plugin.journal, "undo"), 3);
  SetCurrent("", "Mine", 0);
  plugin.StepPreset(1, YString());
  EXPECT_EQ(Current(0), "Vocal");
  plugin.StepPreset(-1, YString());
  EXPECT_EQ(Current(0), "Mine");
  EXPECT_DOUBLE_EQ(plugin.Value(1), 0.5);

  plugin.LoadFactoryPreset(YString("BASS"));
  EXPECT_EQ(Folder(0), "Factory");
  EXPECT_EQ(Current(0), "Bass");
  EXPECT_EQ(plugin.GetCurrentFactoryPreset(), 1);
  EXPECT_EQ(ThrownMessage([&] { plugin.SaveGroupPresetFile(YString("factory"), YString("Bass"), YString()); }),
            "The factory presets cannot be changed. Save \"Bass\" under a folder of your own.");
  EXPECT_FALSE(fs::exists(Path(std::string(kWhole) + "/factory")));
  EXPECT_EQ(Current(0), "Bass");
  EXPECT_EQ(ThrownMessage([&] { plugin.LoadFactoryPreset(YString("Nope")); }), "There is no factory preset \"Nope\".");
  // Named groups have no factory bank.
  plugin.ListGroupPresetFiles(YString("Bus"), files);
  EXPECT_EQ(files.Count(), 0);
}

// A damaged preset of the bank, or a bank that does not read, is refused with a message that says
// so; the settings, the current preset and the user's files stay as they were.
TEST_F(YAudioPluginPresetFilesTest, DamagedFactoryPresetsAreRefusedAndChangeNothing) {
  plugin.LoadFactoryBank(kFactoryBank, static_cast<int64_t>(sizeof(kFactoryBank) - 1));
  plugin.LoadFactoryPreset(YString("Vocal"));
  plugin.journal.clear();
  struct Case {
    const char* name;
    const char* message;
  };
  const Case cases[] = {
      {"Broken", "The factory preset \"Broken\" is damaged: MultiParameter 2 has no position between 0 and 1. The settings stay as they were."},
      {"Ghost", "The factory preset \"Ghost\" is damaged: MultiParameter 9 does not exist. The settings stay as they were."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ThrownMessage([&] { plugin.LoadFactoryPreset(YString(c.name)); }), c.message);
    EXPECT_EQ(Current(0), "Vocal");
    EXPECT_DOUBLE_EQ(plugin.Value(1), 0.25);
    EXPECT_TRUE(plugin.journal.empty());
  }

  const char garbage[] = "\x01\x02 not a bank";
  plugin.LoadFactoryBank(garbage, static_cast<int64_t>(sizeof(garbage) - 1));
  EXPECT_EQ(plugin.GetFactoryPresetCount(), 0);
  EXPECT_EQ(Utf8(plugin.GetFactoryBankError()).rfind("The factory presets could not be read", 0), 0u);
  WritePreset(std::string(kWhole) + "/Mine.preset", "0.5");
  YStringArray files;
  plugin.ListGroupPresetFiles(YString(), files);
  EXPECT_EQ(Texts(files), (std::vector<std::string>{"Mine.preset"}));
}

// A user folder that cannot be made (something in the way, as a read-only home would refuse it)
// still lists and loads the bank; saving there fails with the system's message and writes nothing.
TEST_F(YAudioPluginPresetFilesTest, FactoryBankStaysUsableWithoutAUserFolder) {
  plugin.LoadFactoryBank(kFactoryBank, static_cast<int64_t>(sizeof(kFactoryBank) - 1));
  MakeFile("docs/SomeFirm", "in the way");
  YStringArray files;
  plugin.ListGroupPresetFiles(YString(), files);
  EXPECT_EQ(files.Count(), 4);
  plugin.StepPreset(1, YString());
  EXPECT_EQ(Current(0), "Vocal");
  EXPECT_DOUBLE_EQ(plugin.Value(1), 0.25);
  const std::string message = ThrownMessage([&] { plugin.SaveGroupPresetFile(YString(), YString("Mine"), YString()); });
  EXPECT_EQ(message.rfind("Could not create path \"", 0), 0u) << message;
  EXPECT_EQ(Current(0), "Vocal");
  EXPECT_EQ(Content("docs/SomeFirm"), "in the way");
}
