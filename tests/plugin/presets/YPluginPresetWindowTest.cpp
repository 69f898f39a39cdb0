// The plug-in's preset window and the presets button: opening, closing and replacing the window,
// the folders and presets it lists and selects, its folder and preset actions, and the boxes its
// failures show (answered by the kit's scripted prompts).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/files/YFile.h"
#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YPrompts.h"
#include "gui/controls/lists/YListBox.h"
#include "gui/controls/lists/YListItem.h"
#include "gui/kit/YControlTestWindow.h"
#include "plugin/core/YAudioPlugin.h"
#include "plugin/presets/YPluginPresetWindow.h"
#include "plugin/presets/YPresetButton.h"
#include "plugin/presets/YPresetTestSupport.h"

namespace plugin_preset_window_test {

namespace fs = std::filesystem;
using gui_kit::YControlTestWindow;
using gui_kit::YScriptedPrompts;
using preset_test::PresetPlugin;

// Captions come back in list order, so the tests compare contents and sorting in one go. The cast
// is unchecked: each row must be a YPlainListItem.
std::vector<std::string> Rows(const YListBox& list) {
  std::vector<std::string> rows;
  for (int32_t i = 0; i < list.GetCount(); ++i)
    rows.push_back(static_cast<YPlainListItem*>(list.GetItem(i))->GetOwnCaption().GetText().ToUTF8());
  return rows;
}

// The firm "Some Firm", product "Example" and the named group "Bus" (MultiParameter 2), their
// preset folders under the kit's Documents.
struct YPluginPresetWindowTest : ::testing::Test {
  // The order matters: the attributes and the "presetid" item go into the block first, and
  // ReadPresetGroups then builds the groups from them. The whole plug-in is group 0 and "Bus"
  // becomes group 1, the index that SetCurrent, Folder and Name take.
  YPluginPresetWindowTest() {
    plugin.SetPublic(3);
    plugin.Block().SetAttribute(YHashedName(YString("company")), YVariant("Some Firm"));
    plugin.Block().SetAttribute(YHashedName(YString("name")), YVariant("Example"));
    plugin.AddGroup("Bus", "2");
    plugin.ReadPresetGroups();
  }
  // The space of "Some Firm" is absent from the folder name, so the path ends in
  // "SomeFirm/Example".
  std::string Whole() const { return YFile::GetSpecialFolder(YFile::kFolderDocuments).ToUTF8() + "/SomeFirm/Example"; }
  // The stream does not create directories, so the parents are made first. The attribute is the
  // MultiParameter number, counted from 1, while plugin.Value takes a position counted from 0: a
  // file written with "0.75" shows up as Value(1) == 0.75.
  void WritePreset(const std::string& path, const std::string& value) const {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<preset 2=\"" << value << "\"/>\n";
  }
  // Writes the current folder and name straight into the block's current slot. Nothing is loaded
  // and the preset need not exist on disk.
  void SetCurrent(const std::string& folder, const std::string& name, int32_t group = 0) {
    const int32_t slot = plugin.Block().CurrentSlot();
    plugin.Block().CurrentFolders[slot].Items()[group] = YString::FromUTF8(folder.c_str());
    plugin.Block().CurrentNames[slot].Items()[group] = YString::FromUTF8(name.c_str());
  }
  std::string Folder(int32_t group = 0) { return plugin.Block().CurrentFolders[plugin.Block().CurrentSlot()][group].ToUTF8(); }
  std::string Name(int32_t group = 0) { return plugin.Block().CurrentNames[plugin.Block().CurrentSlot()][group].ToUTF8(); }
  // This toggles, so it is meant for when the group's window is not already showing; otherwise the
  // call would close it and there would be nothing to return. The reference holds only until
  // another group's window takes its place.
  YPluginPresetWindow& Open(const char* group = "") {
    plugin.TogglePresetWindow(&window.Root(), YString(group));
    EXPECT_NE(plugin.GetPresetWindow(), nullptr);
    return *plugin.GetPresetWindow();
  }

  // Declared before the plug-in and therefore destroyed after it, so the root that preset windows
  // are opened under outlives the plug-in.
  YControlTestWindow window{{300, 200}};
  PresetPlugin plugin;
};

TEST_F(YPluginPresetWindowTest, ClicksOpenCloseAndReplaceTheWindow) {
  YPluginPresetWindow& whole = Open();
  EXPECT_TRUE(whole.IsShown());
  EXPECT_EQ(whole.GetName().ToUTF8(), "Presets");
  EXPECT_EQ(whole.GetWindowTitle().ToUTF8(), "Presets");
  EXPECT_EQ(whole.GetSize(), YPluginPresetWindow::kDefaultSize);
  plugin.TogglePresetWindow(&window.Root(), YString());  // the second click closes it
  EXPECT_EQ(plugin.GetPresetWindow(), nullptr);

  // The id is matched without regard to case, since the group was added as "Bus", and the title
  // shows it in capitals.
  YPluginPresetWindow& bus = Open("bus");
  EXPECT_EQ(bus.GetWindowTitle().ToUTF8(), "Presets for BUS");
  bus.OnClose();  // its own "Close" only hides it
  ASSERT_EQ(plugin.GetPresetWindow(), &bus);
  // Replacement happens even though the old window is hidden. From here on the reference "bus"
  // must not be used.
  YPluginPresetWindow& replaced = Open();  // another group's button replaces it
  EXPECT_EQ(replaced.GetGroupId().ToUTF8(), "");
  EXPECT_TRUE(replaced.IsShown());
  window.Tick();
}

// Case is ignored twice here: in sorting, where "bright" lands between "Air" and "Warm" instead of
// after both, and in matching, where the current folder "drums" selects the row "Drums". "@x" is
// left out of the folders and notes.txt out of the presets.
TEST_F(YPluginPresetWindowTest, ListsFoldersWithoutGroupFoldersAndSelectsTheCurrentOnes) {
  for (const char* folder : {"Drums", "bass", "@x"}) fs::create_directories(Whole() + "/" + folder);
  for (const char* name : {"Warm", "bright", "Air"}) WritePreset(Whole() + "/Drums/" + name + ".preset", "0.5");
  std::ofstream(Whole() + "/Drums/notes.txt") << "not a preset";
  SetCurrent("drums", "bright");
  YPluginPresetWindow& w = Open();
  ASSERT_NE(w.GetFoldersList(), nullptr);
  EXPECT_EQ(Rows(*w.GetFoldersList()), (std::vector<std::string>{"Root", "bass", "Drums"}));
  EXPECT_EQ(w.GetFoldersList()->GetSelectedIndex(), 2);
  EXPECT_EQ(Rows(w.GetPresetsList()), (std::vector<std::string>{"Air", "bright", "Warm"}));
  EXPECT_EQ(w.GetPresetsList().GetSelectedIndex(), 1);
  // Selected without notification: nothing is queued that lists the folder again.
  w.GetPresetsList().Select(0, false);
  // If a refill were waiting, this tick would run it and select the current preset "bright" again,
  // giving index 1 instead of 0.
  window.Tick();
  EXPECT_EQ(w.GetPresetsList().GetSelectedIndex(), 0);

  // "Root" lists the group folder's own presets.
  WritePreset(Whole() + "/Top.preset", "0.5");
  // Selecting with false sends no notification, so the handler is called by hand on the next line
  // to refill the presets.
  w.GetFoldersList()->Select(0, false);
  w.OnFolderSelected();
  EXPECT_EQ(Rows(w.GetPresetsList()), std::vector<std::string>{"Top"});
}

// With "presetfolders" at 0 there is no folders list, so tests must not dereference it here.
// "Deep" sits in a subfolder and stays out of the presets list.
TEST_F(YPluginPresetWindowTest, WithoutFoldersThePresetsListIsAllThereIs) {
  plugin.Block().SetAttribute(YHashedName(YString("presetfolders")), YVariant(0));
  fs::create_directories(Whole() + "/Sub");
  WritePreset(Whole() + "/Sub/Deep.preset", "0.5");
  WritePreset(Whole() + "/Top.preset", "0.5");
  YPluginPresetWindow& w = Open();
  EXPECT_EQ(w.GetFoldersList(), nullptr);
  EXPECT_EQ(Rows(w.GetPresetsList()), std::vector<std::string>{"Top"});
}

TEST_F(YPluginPresetWindowTest, NewFoldersStayBeneathTheGroupFolder) {
  YPluginPresetWindow& w = Open("Bus");
  const std::string bus = Whole() + "/@Bus";
  // An absolute path next to the "Example" folder, to show that a full path is refused just like
  // one that climbs with "..".
  const std::string outside = fs::path(Whole()).parent_path().string() + "/x";
  YScriptedPrompts prompts;
  // Each OnNewFolder call takes one answer, in this order, so four answers serve the four calls
  // below.
  prompts.Answer({"a/b", "../x", outside, "<cancel>"});
  for (int32_t i = 0; i < 4; ++i) w.OnNewFolder();
  EXPECT_TRUE(fs::is_directory(bus + "/a/b"));
  // Seen from the "@Bus" folder, "../x" would land exactly here.
  EXPECT_FALSE(fs::exists(Whole() + "/x"));
  EXPECT_FALSE(fs::exists(outside));
  EXPECT_EQ(prompts.Log(), (std::vector<std::string>{"edit: Create new preset folder",
                                                     "edit: Create new preset folder",
                                                     "message: Invalid path \"../x\".",
                                                     "edit: Create new preset folder",
                                                     "message: Invalid path \"" + outside + "\".",
                                                     "edit: Create new preset folder"}));
  // One level is listed: "a/b" was created, but its "b" does not appear. The list was refilled
  // without reopening the window.
  EXPECT_EQ(Rows(*w.GetFoldersList()), (std::vector<std::string>{"Root", "a"}));
}

TEST_F(YPluginPresetWindowTest, LoadMakesTheSelectionCurrentAndAMissingFileIsReported) {
  WritePreset(Whole() + "/@Bus/Warm/Deep.preset", "0.75");
  WritePreset(Whole() + "/@Bus/Warm/Gone.preset", "0.25");
  YPluginPresetWindow& w = Open("Bus");
  // Row 0 is "Root", so "Warm" is row 1.
  w.GetFoldersList()->Select(1, false);
  w.OnFolderSelected();
  ASSERT_EQ(Rows(w.GetPresetsList()), (std::vector<std::string>{"Deep", "Gone"}));
  w.GetPresetsList().Select(0, false);
  w.OnLoad();
  EXPECT_EQ(Folder(1), "Warm");
  EXPECT_EQ(Name(1), "Deep");
  EXPECT_DOUBLE_EQ(plugin.Value(1), 0.75);

  // The file goes after the list was filled, so the row "Gone" is still there to be selected and
  // loaded.
  fs::remove(Whole() + "/@Bus/Warm/Gone.preset");
  w.GetPresetsList().Select(1, false);
  // Created after the successful load, so the log holds what the failing one shows and nothing
  // else.
  YScriptedPrompts prompts;
  w.OnLoad();
  ASSERT_EQ(prompts.Log().size(), 1u);
  EXPECT_EQ(prompts.Log()[0].rfind("message: ", 0), 0u);
  EXPECT_EQ(Name(1), "Deep");  // what did not load never became current
  EXPECT_DOUBLE_EQ(plugin.Value(1), 0.75);
  // The failed load also refilled the list, which drops the stale row.
  EXPECT_EQ(Rows(w.GetPresetsList()), std::vector<std::string>{"Deep"});
}

TEST_F(YPluginPresetWindowTest, NewReplaceAndDeleteAskFirst) {
  YPluginPresetWindow& w = Open();
  YScriptedPrompts prompts;
  // The first answer names the new preset; the other four go to two replace and two delete
  // questions, each refused once and then accepted.
  prompts.Answer({"Bright", "no", "yes", "no", "yes"});
  w.OnNewPreset();
  EXPECT_TRUE(fs::exists(Whole() + "/Bright.preset"));
  EXPECT_EQ(Name(), "Bright");
  // Replace and delete work on the selected row, so the new preset has to be selected for the
  // steps below.
  EXPECT_EQ(w.GetPresetsList().GetSelectedIndex(), 0);
  // Changed after the file was written, so "0.125" can appear in it only once a replace has really
  // saved. The value is exact in binary and prints without rounding.
  plugin.SetValue(1, 0.125);
  w.OnReplace();  // "no"
  std::ifstream before(Whole() + "/Bright.preset");
  const std::string kept(std::istreambuf_iterator<char>(before), {});
  EXPECT_EQ(kept.find("0.125"), std::string::npos);
  w.OnReplace();  // "yes"
  // A fresh stream is needed, because the first one has already been read to its end.
  std::ifstream after(Whole() + "/Bright.preset");
  EXPECT_NE(std::string(std::istreambuf_iterator<char>(after), {}).find("0.125"), std::string::npos);
  w.OnDelete();  // "no"
  EXPECT_TRUE(fs::exists(Whole() + "/Bright.preset"));
  w.OnDelete();  // "yes"
  EXPECT_FALSE(fs::exists(Whole() + "/Bright.preset"));
  EXPECT_EQ(prompts.Log(), (std::vector<std::string>{"edit: Create new preset",
                                                     "question: Are you sure you want to replace preset 'Bright'?",
                                                     "question: Are you sure you want to replace preset 'Bright'?",
                                                     "question: Are you sure you want to delete preset 'Bright'?",
                                                     "question: Are you sure you want to delete preset 'Bright'?"}));
  EXPECT_TRUE(Rows(w.GetPresetsList()).empty());
}

// A directory cannot be created beneath a regular file, so pointing Documents at one makes the
// group folder fail. Open is not used, as it expects a window and dereferences it.
TEST_F(YPluginPresetWindowTest, AGroupFolderThatCannotBeMadeLeavesNoWindow) {
  const std::string blocker = YFile::GetSpecialFolder(YFile::kFolderDocuments).ToUTF8();
  fs::create_directories(fs::path(blocker).parent_path());
  std::ofstream(blocker + ".file") << "a file where the folder should be";
  YFile::SpecialFolderTable table;
  table.entries[YFile::kFolderDocuments] = YString::FromUTF8((blocker + ".file").c_str());
  YFile::OverrideSpecialFolders(&table);
  YScriptedPrompts prompts;
  plugin.TogglePresetWindow(&window.Root(), YString());
  EXPECT_EQ(plugin.GetPresetWindow(), nullptr);
  ASSERT_FALSE(prompts.Log().empty());
  // The check looks for part of the last prompt, because the full text also depends on the path.
  EXPECT_NE(prompts.Log().back().find("Could not create path"), std::string::npos) << prompts.Log().back();
}

// The unknown id has to be rejected before the existing window is given up. That window is hidden
// at this point, and the same object must still be there afterwards.
TEST_F(YPluginPresetWindowTest, AWindowThatCannotBeMadeLeavesTheOldOneWhole) {
  YPluginPresetWindow& bus = Open("Bus");
  bus.OnClose();
  YScriptedPrompts prompts;
  plugin.TogglePresetWindow(&window.Root(), YString("Nope"));
  EXPECT_EQ(prompts.Log(), std::vector<std::string>{"message: Unknown preset ID."});
  ASSERT_EQ(plugin.GetPresetWindow(), &bus);
  EXPECT_EQ(bus.GetGroupId().ToUTF8(), "Bus");
  bus.RefreshPresets();  // still a whole window
  window.Tick();
}

TEST_F(YPluginPresetWindowTest, ThePresetsButtonShowsItsGroupsPresetAndOpensItsWindow) {
  plugin.Block().SetAttribute(YHashedName(YString("presetfoldersshow")), YVariant(1));
  // Both buttons read the same element, the first before "presetid" is added to it. That is why
  // this one stands for the whole plug-in and the other for "Bus".
  auto* whole = new YPresetButton(&window.Root(), YString("presets"), plugin);
  auto* bus = new YPresetButton(&window.Root(), YString("presets"), plugin);
  YXMLItem element(YString("control"));
  element.SetAttribute(YHashedName(YString("size")), YVariant("100,20"));
  whole->ReadLook(element, nullptr);
  element.SetAttribute(YHashedName(YString("presetid")), YVariant("Bus"));
  bus->ReadLook(element, nullptr);
  EXPECT_EQ(bus->GetGroupId().ToUTF8(), "Bus");
  SetCurrent("Warm", "Deep");
  // Group 1 has the folder "Warm" too, yet its button shows "Sub" alone: the folder appears in the
  // whole plug-in's label and not in the named group's.
  SetCurrent("Warm", "Sub", 1);
  EXPECT_EQ(whole->GetLabel().ToUTF8(), "Warm / Deep");
  EXPECT_EQ(bus->GetLabel().ToUTF8(), "Sub");
  // With an empty folder the separator goes as well, leaving the bare name.
  SetCurrent("", "Deep");
  EXPECT_EQ(whole->GetLabel().ToUTF8(), "Deep");

  bus->OnClick({1, 1}, 0);
  ASSERT_NE(plugin.GetPresetWindow(), nullptr);
  EXPECT_EQ(plugin.GetPresetWindow()->GetGroupId().ToUTF8(), "Bus");
  bus->OnClick({1, 1}, 0);
  EXPECT_EQ(plugin.GetPresetWindow(), nullptr);

  // Alt: a named group's button randomizes the group, the whole plug-in's opens its window still.
  bus->OnClick({1, 1}, kKeyModifierAlt);
  // The previous click had closed the window, so a null pointer here means that the Alt click did
  // not open it again.
  EXPECT_EQ(plugin.GetPresetWindow(), nullptr);
  whole->OnClick({1, 1}, kKeyModifierAlt);
  EXPECT_NE(plugin.GetPresetWindow(), nullptr);
  window.Layout();
  window.Tick();
}

}  // namespace plugin_preset_window_test
