// What the file selection window stores in its window state file and reads back, and the two
// callers that run it for others: the audio-file loading dialog and the desktop-style file dialog.
// Run through the modal script over temporary folders, the state files in the test window's
// temporary per-user folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/files/YFileFilter.h"
#include "core/settings/YVariant.h"
#include "core/settings/YXMLAttribute.h"
#include "core/settings/YXMLItem.h"
#include "core/streams/YStream.h"
#include "gui/controls/captions/YCaption.h"
#include "gui/controls/captions/YCaptionControl.h"
#include "gui/controls/text/YEdit.h"
#include "gui/dialogs/YAudioFileDialog.h"
#include "gui/dialogs/YDirectoryTree.h"
#include "gui/dialogs/YFileList.h"
#include "gui/dialogs/YFileSelectionWindow.h"
#include "gui/dialogs/YFileSelector.h"
#include "gui/dialogs/YSystemFileDialog.h"
#include "gui/kit/YControlTestWindow.h"
#include "gui/kit/YModalScript.h"
#include "model/audiofile/YAudioFileBuilder.h"
#include "model/audiofile/YSampleBuffer.h"

namespace {

namespace fs = std::filesystem;
using gui_kit::YControlTestWindow;
using gui_kit::YModalScript;

// The fallback text tells a missing attribute from one that is stored empty, which a plain empty
// string could not.
std::string Attribute(const YXMLItem& item, const char* name) {
  return item.GetAttributeText(YHashedName(YString(name)), YString("<none>")).ToUTF8();
}

// Fixture for windows that are run by the script and store their state on disk. The filter lists
// are members, so they outlive the windows that receive pointers to them.
class YFileSelectionStateTest : public ::testing::Test {
 protected:
  YFileSelectionStateTest() {
    window_.BackEnd().SetScreens({{{0, 0, 1279, 799}, {0, 0, 1279, 799}, 96}});
    char pattern[] = "/tmp/corvane-selectionstate-XXXXXX";
    if (mkdtemp(pattern) == nullptr) std::abort();
    dir_ = pattern;
    // The folders come first, because an ofstream does not create missing parents and would fail
    // silently.
    for (const char* d : {"files/Sub", "files/Empty", "other", "audio"}) fs::create_directories(dir_ + "/" + d);
    // "files" directly holds three files: one csv, one txt and one without extension. The counts
    // of 2 and 3 rows further down rest on this set.
    for (const char* f : {"files/data.csv", "files/notes.txt", "files/bare", "files/Sub/inner.csv"})
      std::ofstream(dir_ + "/" + f) << f;
    // Four interleaved samples for two channels: the first channel gets 1000 and 2000, the second
    // -1000 and -2000.
    const audiofile_test::Bytes wav = audiofile_test::SimpleWav({1000, -1000, 2000, -2000});
    std::ofstream(dir_ + "/audio/take.wav", std::ios::binary)
        .write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
    std::ofstream(dir_ + "/audio/damaged.wav") << "RIFF and nothing a reader could use";
    csv_.Add(YString("CSV files"), YString("csv"));
    // Index 0 takes csv and txt, index 1 takes everything. The tests select "All files" by that
    // index.
    twoFilters_.Add(YString("CSV files"), YString("csv;txt"));
    twoFilters_.Add(YString("All files"), YString());
  }
  ~YFileSelectionStateTest() override {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  YString Path(const std::string& relative) const { return YString::FromUTF8(dir_ + "/" + relative); }
  // The cast is to a reference, so a window of another type throws std::bad_cast at once and is
  // not used by mistake.
  static YFileSelectionWindow& Selection(YControl& window) { return dynamic_cast<YFileSelectionWindow&>(window); }
  // Calls the OK handler directly, with the window as the sender. The signature fits Expect, so
  // tests can also queue it as a step of its own.
  static void PressOk(YControl& window) { Selection(window).OnOk({nullptr, &window, 0, 0, 0, 0}); }
  // Selects by full file name and then calls the window's handler directly, so that the window
  // takes over the selection. A name that is not listed leaves the selection alone, and the
  // handler runs all the same.
  static void SelectInList(YFileSelectionWindow& window, const char* name) {
    YFileList& list = window.GetSelector().GetList();
    for (int32_t i = 0; i < list.GetCount(); ++i)
      if (list.GetEntry(i)->GetName().ToUTF8() == name) list.SetSelected(i, false);
    window.OnFileSelected({nullptr, &list, 0, 0, 0, 0});
  }
  // The state a window of that settings name wrote.
  void LoadStoredState(const char* settingsName, YXMLItem& item) {
    // This window is never shown. It is built with the same settings name just to ask for the path
    // of the state file, which is derived from that name.
    YFileSelectionWindow probe(&window_.Root(), YString(settingsName), false, YString("Probe"), nullptr, YString(), 62);
    EXPECT_TRUE(item.LoadFromFile(probe.GetWindowStateFilePath()).IsComplete()) << settingsName;
  }
  static void FillState(YXMLItem& item, std::initializer_list<std::pair<const char*, YString>> attributes) {
    // The same element name that a stored state carries, so a hand-made state looks like one read
    // from disk.
    item.SetName(YString("ControlState"));
    for (const auto& [name, value] : attributes) item.SetAttribute(YHashedName(YString(name)), YVariant(value));
  }

  std::string dir_;
  YFileFilterList csv_;
  YFileFilterList twoFilters_;
  // Has to stand before script_, whose initialiser uses this window's back end.
  YControlTestWindow window_{{400, 300}};
  YModalScript script_{window_.BackEnd()};
};

TEST_F(YFileSelectionStateTest, OkStoresWhereTheUserWasAndCancelLeavesIt) {
  {
    // The window lives in a block of its own, so it is gone before its state file is examined.
    YFileSelectionWindow window(&window_.Root(), YString("ImportCSV"), true, YString("Export"), &twoFilters_,
                                Path("files"), 62);
    script_.When("Export").Expect([&](YControl&) {
      // Setting the index and applying the filter are two calls; the listing is brought in line by
      // the second.
      window.SetFilterIndex(1);
      window.ApplyFilter();
      window.GoToDirectory(YString("Sub"), false);
      window.GetFileNameField()->SetText(YString("points.csv"));
      // Pressing OK inside the callback ends the modal run, so all changes must come before it.
      // ShowModal then returns 1, where Cancel returns 2.
      PressOk(window);
    });
    ASSERT_EQ(window.ShowModal(), 1);
    // The file name is built around the settings name: "ImportCSV" gives
    // "Window_File_ImportCSV.winstate".
    EXPECT_TRUE(window.GetWindowStateFilePath().ToUTF8().ends_with("/Window_File_ImportCSV.winstate"));
  }
  YXMLItem stored;
  LoadStoredState("ImportCSV", stored);
  EXPECT_EQ(stored.GetName().ToUTF8(), "ControlState");
  EXPECT_EQ(Attribute(stored, "filterindex"), "1");
  // The root came from the caller, so it is not stored, and the folder is kept relative to it:
  // "Sub" and not a full path.
  EXPECT_EQ(Attribute(stored, "RootPath"), "<none>");
  EXPECT_EQ(Attribute(stored, "Path"), "Sub");
  EXPECT_EQ(Attribute(stored, "FileName"), "points.csv");
  EXPECT_NE(stored.FindSubitem(YString("Selector")), nullptr);
  EXPECT_NE(stored.FindSubitem(YString("Custom")), nullptr);
  // The name field has no subitem of its own; its content is stored as the "FileName" attribute of
  // the window.
  EXPECT_EQ(stored.FindSubitem(YString("filename")), nullptr);
  // The keys in their order: the base's geometry first, the file name last.
  std::string order;
  for (const YXMLAttribute* a = stored.GetAttributes().GetFirst(); a != nullptr; a = a->GetNext())
    order += a->GetName().GetName().ToString().ToUTF8() + " ";
  EXPECT_EQ(order, "WindowPos WindowSize filterindex Path FileName ");

  // Reopened: directory, file name and filter as they were; this time cancelled somewhere else,
  // which leaves the file as the OK wrote it.
  const auto fileBytes = [&] {
    YFileSelectionWindow probe(&window_.Root(), YString("ImportCSV"), false, YString("Probe"), nullptr, YString(), 62);
    std::ifstream file(probe.GetWindowStateFilePath().ToUTF8(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  };
  const std::string written = fileBytes();
  // An unreadable file would give an empty string each time, and the comparisons below would then
  // hold without proving anything.
  ASSERT_FALSE(written.empty());
  // The second run shows that the first cancel left no trace: it must again find "Sub",
  // "points.csv" and index 1.
  for (int run = 0; run < 2; ++run) {
    YFileSelectionWindow window(&window_.Root(), YString("ImportCSV"), true, YString("Export"), &twoFilters_,
                                Path("files"), 62);
    std::string path, field;
    // Starts at a value that no filter has, so a callback that did not run can't pass as a match.
    int32_t filterIndex = -1;
    script_.When("Export")
        .Expect([&](YControl&) {
          // The restored values are read before the window is moved elsewhere; the changes after
          // them are what Cancel must not store.
          path = window.GetPathField().GetText().ToUTF8();
          field = window.GetFileNameField()->GetText().ToUTF8();
          filterIndex = window.GetFilterIndex();
          window.GoToDirectory(YString("Empty"), false);
          window.GetFileNameField()->SetText(YString("other.txt"));
        })
        .Click("Cancel");
    EXPECT_EQ(window.ShowModal(), 2);
    EXPECT_EQ(path, "Sub") << run;
    EXPECT_EQ(field, "points.csv") << run;
    EXPECT_EQ(filterIndex, 1) << run;
    EXPECT_EQ(fileBytes(), written) << run;
  }
}

TEST_F(YFileSelectionStateTest, OneFilterAndAGivenRootStoreNeitherFilterNorRoot) {
  {
    YFileSelectionWindow window(&window_.Root(), YString("ImportCSV"), true, YString("Export"), &csv_, Path("files"),
                                62);
    // Two steps for one window: the name is typed without extension first, then OK is pressed.
    script_.When("Export").Type("filename", "points");
    script_.When("Export").Expect(PressOk);
    ASSERT_EQ(window.ShowModal(), 1);
  }
  YXMLItem stored;
  LoadStoredState("ImportCSV", stored);
  // With a single filter there is no choice to remember, so no index is written.
  EXPECT_EQ(Attribute(stored, "filterindex"), "<none>");
  EXPECT_EQ(Attribute(stored, "RootPath"), "<none>");
  // The single filter's extension was added to the typed "points", and the state holds the
  // complete name.
  EXPECT_EQ(Attribute(stored, "FileName"), "points.csv");

  // On loading the field hides the extension again; a root and a filter index in the state are
  // not this window's to read.
  YFileSelectionWindow window(&window_.Root(), YString("Other"), true, YString("Export"), &csv_, Path("files"), 62);
  YXMLItem state;
  // The state offers a foreign root and a filter index next to a valid folder and name, to show
  // which of them are taken over.
  FillState(state, {{"filterindex", YString("1")},
                              {"RootPath", Path("other")},
                              {"Path", YString("Sub")},
                              {"FileName", YString("points.csv")}});
  window.LoadState(state);
  EXPECT_EQ(window.GetFilterIndex(), 0);
  // The root given to the constructor wins over "other" from the state, and "Sub" is then looked
  // up below it.
  EXPECT_EQ(window.GetSelector().GetTree().GetFullPath(nullptr).ToUTF8(), dir_ + "/files");
  EXPECT_EQ(window.GetDirectoryPath().ToUTF8(), dir_ + "/files/Sub");
  EXPECT_EQ(window.GetFileNameField()->GetText().ToUTF8(), "points");
  EXPECT_FALSE(window.GetSelector().HasFlag(YControlFlag::EnableSaveState));
}

TEST_F(YFileSelectionStateTest, TheStoredFilterIndexIsReadAsLeadingDigitsInsideTheList) {
  const struct {
    const char* text;
    // "1st" gives 1 because reading stops at the first character that is no digit. "-1" has no
    // leading digit, 7 lies outside the two filters, and 99999999999 exceeds 32 bits; all of these
    // end at 0.
    int32_t index;
  } kCases[] = {{"1", 1}, {"1st", 1}, {"0", 0}, {"x", 0}, {"", 0}, {"7", 0}, {"-1", 0}, {"99999999999", 0}};
  for (const auto& c : kCases) {
    YFileSelectionWindow window(&window_.Root(), YString("Index"), false, YString("Open"), &twoFilters_,
                                Path("files"), 62);
    YXMLItem state;
  FillState(state, {{"filterindex", YString(c.text)}});
    window.LoadState(state);
    EXPECT_EQ(window.GetFilterIndex(), c.index) << c.text;
    // The listing follows the filter read: "All files" lists the file without extension too.
    EXPECT_EQ(window.GetSelector().GetList().GetCount(), c.index == 1 ? 3 : 2) << c.text;
  }
}

TEST_F(YFileSelectionStateTest, AStoredRootOrFolderThatIsGoneIsPassedOver) {
  const struct {
    const char* root;  // relative to the test folder; null: no "RootPath"
    const char* path;
    const char* expectedRoot;
    const char* expectedDirectory;
  } kCases[] = {
      {"files", "Sub", "files", "files/Sub"},
      {"files", "Gone", "files", "files"},
      {"gone", "Sub", "", ""},
  };
  for (const auto& c : kCases) {
    // No root is given here, unlike in the tests above, so the window does take "RootPath" from
    // the state.
    YFileSelectionWindow window(&window_.Root(), YString("Whole"), false, YString("Open"), nullptr, YString(), 62);
    YXMLItem state;
  FillState(state, {{"RootPath", Path(c.root)}, {"Path", YString(c.path)}});
    window.LoadState(state);
    const YDirectoryTree& tree = window.GetSelector().GetTree();
    // An empty expectation stands for no particular root. It must not be joined to the test
    // folder, which would give a path with a trailing '/'.
    const std::string root = c.expectedRoot[0] != 0 ? dir_ + "/" + c.expectedRoot : "";
    EXPECT_EQ(tree.GetFullPath(nullptr).ToUTF8(), root) << c.root << " " << c.path;
    // If the stored root is gone, the relative folder means nothing, and the test leaves open
    // which directory is shown.
    if (c.expectedDirectory[0] != 0) {
      EXPECT_EQ(window.GetDirectoryPath().ToUTF8(), dir_ + "/" + c.expectedDirectory) << c.root << " " << c.path;
    }
    // Whatever was passed over, the file list must stay usable.
    EXPECT_TRUE(window.GetSelector().GetList().IsEnabled()) << c.root << " " << c.path;
  }

  // A folder deleted since the last OK is not entered when the window opens again.
  {
    YFileSelectionWindow window(&window_.Root(), YString("Deleted"), false, YString("Open"), nullptr, Path("files"),
                                62);
    script_.When("Open").Expect([&](YControl& w) {
      window.GoToDirectory(YString("Sub"), false);
      SelectInList(window, "inner.csv");
      PressOk(w);
    });
    ASSERT_EQ(window.ShowModal(), 1);
  }
  // Removed between the two windows, so the stored "Sub" no longer exists when the second one
  // loads its state and falls back to the root.
  fs::remove_all(dir_ + "/files/Sub");
  YFileSelectionWindow window(&window_.Root(), YString("Deleted"), false, YString("Open"), nullptr, Path("files"), 62);
  std::string directory;
  script_.When("Open").Expect([&](YControl&) { directory = window.GetDirectoryPath().ToUTF8(); }).Click("Cancel");
  EXPECT_EQ(window.ShowModal(), 2);
  EXPECT_EQ(directory, dir_ + "/files");
}

// ---- loading an audio file ----

class LoadAudioFileWithDialogTest : public YFileSelectionStateTest {
 protected:
  // Gives the buffer recognisable contents: one channel, three samples, 0.5 in the middle and a
  // name. A load that fails or is cancelled must leave all of it.
  LoadAudioFileWithDialogTest() {
    kept_.Setup(1, 22050.0, 3, YClearSamples::Yes);
    kept_.Channel(0)[1] = 0.5f;
    kept_.SetName(YString("kept"));
  }
  void ExpectKept() const {
    EXPECT_EQ(kept_.ChannelCount(), 1);
    // The length is asserted before a sample is read, so a shortened buffer is not read past its
    // end.
    ASSERT_EQ(kept_.Length(), 3);
    EXPECT_EQ(kept_.Channel(0)[1], 0.5f);
    EXPECT_EQ(kept_.SampleRate(), 22050.0);
    EXPECT_EQ(kept_.Name().ToUTF8(), "kept");
  }
  // The next window picks name from the list and presses OK; its title and object name noted.
  void Choose(const char* name) {
    // This just queues the step; it runs when the loading function opens its window. The name is
    // captured as a pointer, so it must still be valid then, as a string literal is.
    script_.When("File_LoadAudio").Expect([this, name](YControl& window) {
      title_ = window.GetTitle().ToUTF8();
      SelectInList(Selection(window), name);
      PressOk(window);
    });
  }

  YSampleBuffer kept_;
  std::string title_;
};

TEST_F(LoadAudioFileWithDialogTest, AChosenFileIsLoadedAndNamedAfterItsPath) {
  Choose("take.wav");
  YString outPath;
  // The empty title and settings name select the defaults, which the checks on title_ and on the
  // stored state then pin down.
  EXPECT_TRUE(LoadAudioFileWithDialog(&window_.Root(), kept_, YString(), YString(), &outPath, Path("audio")));
  EXPECT_EQ(title_, "Load audio file");
  EXPECT_EQ(outPath.ToUTF8(), dir_ + "/audio/take.wav");
  EXPECT_EQ(kept_.Name().ToUTF8(), dir_ + "/audio/take.wav");
  // The buffer is replaced as a whole: one channel of three samples becomes two channels of two.
  EXPECT_EQ(kept_.ChannelCount(), 2);
  ASSERT_EQ(kept_.Length(), 2);
  // 16-bit values are divided by 32767, so 1000 becomes about 0.0305. The tolerance allows for
  // float rounding.
  EXPECT_NEAR(kept_.Channel(0)[0], 1000.0f / 32767.0f, 1e-6f);
  EXPECT_NEAR(kept_.Channel(1)[1], -2000.0f / 32767.0f, 1e-6f);
  // Stored under the default settings name.
  YXMLItem stored;
  LoadStoredState("LoadAudio", stored);
  EXPECT_EQ(Attribute(stored, "FileName"), "take.wav");

  // The next window opens on the same file; without an out-path nothing else is written.
  std::string field;
  // This window is found by its title. The settings name is again left empty, so it shares the
  // state that the first call stored.
  script_.When("Sample").Expect([&](YControl& window) {
    field = Selection(window).GetFileName().ToUTF8();
    // OK works without choosing a file, because the restored name already fills the field.
    PressOk(window);
  });
  EXPECT_TRUE(LoadAudioFileWithDialog(&window_.Root(), kept_, YString("Sample"), YString(), nullptr, Path("audio")));
  EXPECT_EQ(field, "take.wav");
}

TEST_F(LoadAudioFileWithDialogTest, ADamagedFileShowsOneErrorAndKeepsTheBuffer) {
  // The steps are queued in the order of appearance: first the selection window, then the error
  // box.
  Choose("damaged.wav");
  std::string body;
  script_.When("Error")
      .Expect([&](YControl& box) {
        const auto* info = dynamic_cast<const YCaptionControl*>(YModalScript::FindControl(box, "Info"));
        body = info != nullptr ? info->GetCaptionRef().GetText().ToUTF8() : "?";
      })
      .Click("Button0");
  YString outPath;
  EXPECT_FALSE(LoadAudioFileWithDialog(&window_.Root(), kept_, YString(), YString(), &outPath, Path("audio")));
  EXPECT_EQ(body, "Error loading file \"" + dir_ + "/audio/damaged.wav\".");
  // The path is handed out even though loading failed. A caller has to go by the return value and
  // not by a filled path.
  EXPECT_EQ(outPath.ToUTF8(), dir_ + "/audio/damaged.wav");
  ExpectKept();
  // The script holds no further box: a second one would have failed the run.
  EXPECT_EQ(script_.GetPendingStepCount(), 0u);
}

TEST_F(LoadAudioFileWithDialogTest, CancelLoadsNothingAndShowsNothing) {
  script_.When("Samples").Click("Cancel");
  YString outPath("untouched");
  EXPECT_FALSE(
      LoadAudioFileWithDialog(&window_.Root(), kept_, YString("Samples"), YString("Samples"), &outPath, Path("audio")));
  // On Cancel the out-path is left alone, in contrast to a failed load, which does set it.
  EXPECT_EQ(outPath.ToUTF8(), "untouched");
  ExpectKept();
}

// ---- the desktop-style file dialog ----

class ShowSystemFileDialogTest : public YFileSelectionStateTest {};

TEST_F(ShowSystemFileDialogTest, CancelGivesAnEmptyPathInBothModes) {
  for (bool save : {false, true}) {
    script_.When("Pick").Click("Cancel");
    // The empty string is the sign for Cancel, both when opening and when saving.
    EXPECT_EQ(ShowSystemFileDialog(&window_.Root(), save, YString("Pick"), nullptr).ToUTF8(), "") << save;
  }
}

TEST_F(ShowSystemFileDialogTest, NoListOffersAllFilesAndANameComesBackAsTyped) {
  std::string caption;
  int32_t listed = -1;
  script_.When("File_SystemFileDialog")
      .Expect([&](YControl& window) {
        YFileSelectionWindow& selection = Selection(window);
        caption = selection.GetFilterCaption(0).ToUTF8();
        // The function takes no start folder, so the callback has to go to the test folder itself.
        selection.GetSelector().GoToAbsolutePath(Path("files"));
        listed = selection.GetSelector().GetList().GetCount();
      })
      .Type("filename", "take");
  // The same window as in the step before, now addressed by its title and no longer by its object
  // name.
  script_.When("Save").Expect(PressOk);
  // No extension is added under "All files". The file does not exist yet, so no question is
  // scripted.
  EXPECT_EQ(ShowSystemFileDialog(&window_.Root(), true, YString("Save"), nullptr).ToUTF8(), dir_ + "/files/take");
  EXPECT_EQ(caption, "All files");
  EXPECT_EQ(listed, 3);

  // The next call opens where this one ended; an existing file is replaced only after asking.
  std::string directory;
  // The directory is noted before a name is typed, so it shows where the window opened and nothing
  // that the step did.
  script_.When("Save")
      .Expect([&](YControl& window) { directory = Selection(window).GetDirectoryPath().ToUTF8(); })
      .Type("filename", "notes.txt");
  script_.When("Save").Expect(PressOk);
  // Button0 of the question confirms the replacement, after which the call returns the path of the
  // existing file.
  script_.When("Question").Click("Button0");
  EXPECT_EQ(ShowSystemFileDialog(&window_.Root(), true, YString("Save"), nullptr).ToUTF8(), dir_ + "/files/notes.txt");
  EXPECT_EQ(directory, dir_ + "/files");
}

TEST_F(ShowSystemFileDialogTest, OneFilterOfThreePatternsIsOneEntryAndOpenTakesListedFiles) {
  YFileFilterList data;
  data.Add(YString("Data files"), YString("txt;csv;xml"));
  std::string caption;
  // Starts as true, so the expected false can come only from the callback having run.
  bool filterButton = true;
  script_.When("Open").Expect([&](YControl& window) {
    YFileSelectionWindow& selection = Selection(window);
    caption = selection.GetFilterCaption(0).ToUTF8();
    filterButton = selection.GetFilterButton() != nullptr;
    selection.GetSelector().GoToAbsolutePath(Path("files"));
    SelectInList(selection, "notes.txt");
    PressOk(window);
  });
  EXPECT_EQ(ShowSystemFileDialog(&window_.Root(), false, YString("Open"), &data).ToUTF8(), dir_ + "/files/notes.txt");
  // One entry stands for all three patterns. The caption lists them in alphabetical order,
  // although they were given as "txt;csv;xml".
  EXPECT_EQ(caption, "Data files (csv;txt;xml)");
  // With one filter there is nothing to choose from, so the window has no filter button.
  EXPECT_FALSE(filterButton);
}

}  // namespace
