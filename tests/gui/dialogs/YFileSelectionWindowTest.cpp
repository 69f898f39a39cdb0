// YFileSelectionWindow on temporary folders, run through the modal script: the parts it builds,
// filters and their captions, the extension rule, OK's checks, the overwrite question (its path
// shown as text), the list's activation, Cancel, the typed path and Locate.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/files/YFileFilter.h"
#include "core/threads/YDeferredCallQueue.h"
#include "gui/controls/buttons/YButton.h"
#include "gui/controls/captions/YCaption.h"
#include "gui/controls/captions/YCaptionControl.h"
#include "gui/controls/menus/YPopupMenu.h"
#include "gui/controls/panels/YPanel.h"
#include "gui/controls/text/YEdit.h"
#include "gui/dialogs/YDirectoryTree.h"
#include "gui/dialogs/YFileList.h"
#include "gui/dialogs/YFileSelectionWindow.h"
#include "gui/dialogs/YFileSelector.h"
#include "gui/kit/YControlTestWindow.h"
#include "gui/kit/YModalScript.h"
#include "gui/system/YWindowMessages.h"
#include "gui/text/YFormattedText.h"
#include "platform/YPlatformProcess.h"

namespace {

namespace fs = std::filesystem;
using gui_kit::YControlTestWindow;
using gui_kit::YModalScript;

// The paragraphs' texts of a document, '|' between them.
std::string SelectionDocumentText(const YFormattedTextItem& item) {
  // A paragraph ends the recursion with its text unchanged, so characters such as '<' or '&' that
  // the document holds as text show up in the result.
  if (const auto* paragraph = dynamic_cast<const YFormattedTextParagraph*>(&item)) return paragraph->GetText().ToUTF8();
  std::string text;
  if (const auto* block = dynamic_cast<const YFormattedTextBlock*>(&item)) {
    for (int32_t i = 0; i < block->GetChildCount(); ++i) {
      const std::string part = SelectionDocumentText(block->GetChild(i));
      // A part that is empty or holds just spaces is dropped together with its separator:
      // paragraphs "A", " " and "B" give "A|B". An item that is neither paragraph nor block yields
      // an empty string and is dropped here too.
      if (part.find_first_not_of(' ') != std::string::npos) text += (text.empty() ? "" : "|") + part;
    }
  }
  return text;
}

// The body of a shown box.
std::string SelectionBoxBody(YControl& box) {
  // A box without a caption control under this name yields "?", which matches none of the expected
  // bodies, so the caller's comparison fails instead of a null pointer being read.
  const auto* info = dynamic_cast<const YCaptionControl*>(YModalScript::FindControl(box, "Info"));
  if (info == nullptr) return "?";
  const YCaptionRef& caption = info->GetCaptionRef();
  // The rich document is preferred when the caption has one; a plain caption has no paragraphs to
  // join and gives its text directly.
  if (caption.Get().GetRichText() != nullptr) return SelectionDocumentText(*caption.Get().GetRichText());
  return caption.GetText().ToUTF8();
}

// Global because the opener is installed as a plain function pointer, which can carry no state of
// its own. A test that uses it has to clear it first.
std::vector<std::string> gOpened;
// Takes the place of the desktop opener: it notes the target, starts nothing and returns 0.
int32_t RecordOpened(const char* target, const char*, bool) {
  gOpened.emplace_back(target);
  return 0;
}

// The test framework builds a new fixture for each test, so every test starts with its own
// temporary folder and may remove or rewrite files in it.
class YFileSelectionWindowTest : public ::testing::Test {
 protected:
  YFileSelectionWindowTest() {
    // Members are constructed before this body runs, so the window's back end is already there
    // although it is declared further down.
    window_.BackEnd().SetScreens({{{0, 0, 1279, 799}, {0, 0, 1279, 799}, 96}});
    char pattern[] = "/tmp/corvane-fileselection-XXXXXX";
    // mkdtemp replaces the X's in place, which is why the pattern is a writable array and not a
    // pointer to a literal. A constructor cannot use the fatal ASSERT macros, so a failure aborts.
    if (mkdtemp(pattern) == nullptr) std::abort();
    dir_ = pattern;
    // Folders come before the files, since an output stream creates no missing folder.
    // create_directories also makes the parents, so "files" itself needs no entry.
    for (const char* d : {"files/Sub", "files/Empty", "other"}) fs::create_directories(dir_ + "/" + d);
    // Four files lie directly in "files": one csv in upper case, one txt and two without an
    // extension. The counts expected from the filters (1, 2 and 4) rest on this set, so a new file
    // here changes them.
    for (const char* f : {"files/data.CSV", "files/notes.txt", "files/Sub/inner.csv", "files/<cred>x", "files/a&b"})
      std::ofstream(dir_ + "/" + f) << f;
    csv_.Add(YString("CSV files"), YString("csv"));
    twoFilters_.Add(YString("CSV files"), YString("csv;txt"));
    // The empty pattern lets every file through, unlike the two patterns above.
    twoFilters_.Add(YString("All files"), YString());
  }
  ~YFileSelectionWindowTest() override {
    // The overload with an error code does not throw for file system errors; an exception leaving
    // a destructor would end the whole test run.
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  YString Path(const std::string& relative) const { return YString::FromUTF8(dir_ + "/" + relative); }
  // What a click on "Ok" runs at the next tick, run inside a step: the window may end in it.
  static void PressOk(YFileSelectionWindow& window) { window.OnOk({nullptr, &window, 0, 0, 0, 0}); }
  // A double click on the list's current entry, and the tick that delivers its activation.
  static void Activate(YFileSelectionWindow& window) {
    YFileSelector& selector = window.GetSelector();
    selector.OnFileDoubleClicked({nullptr, &selector.GetList(), 0, 0, 0, 0});
    // Flushing the queue here delivers the activation before the step returns, so the window's
    // answer to it belongs to this step.
    GetDeferredCallQueue().Flush();
  }
  // Names are compared exactly, case included. Without a match the selection stays as it was, but
  // the window's handler still runs. The handler is called by hand, so the window has taken up the
  // selection when this returns.
  static void SelectInList(YFileSelectionWindow& window, const char* name) {
    YFileList& list = window.GetSelector().GetList();
    for (int32_t i = 0; i < list.GetCount(); ++i)
      if (list.GetEntry(i)->GetName().ToUTF8() == name) list.SetSelected(i, false);
    window.OnFileSelected({nullptr, &list, 0, 0, 0, 0});
  }

  std::string dir_;
  // Windows get the address of these lists. As fixture members they outlive the windows, which are
  // locals of the tests.
  YFileFilterList csv_;
  YFileFilterList twoFilters_;
  // Must stay above the script, which is built from this window's back end; destruction runs in
  // reverse, so the script goes first.
  YControlTestWindow window_{{400, 300}};
  YModalScript script_{window_.BackEnd()};
};

// Builds four windows without showing them and reads their parts directly: save mode with one
// filter, open mode with two, one with a loose owner, and one without filters.
TEST_F(YFileSelectionWindowTest, TheWindowIsBuiltForTheModeAndTheFilters) {
  YFileSelectionWindow save(&window_.Root(), YString("Export"), true, YString("Export"), &csv_, Path("files"), 62);
  // The control's name is the given name with "File_" in front; the title is passed separately.
  EXPECT_EQ(save.GetName().ToUTF8(), "File_Export");
  EXPECT_TRUE(save.IsWindow());
  EXPECT_EQ(save.GetOwnerWindow(), &window_.Root());
  EXPECT_EQ(save.GetTitle().ToUTF8(), "Export");
  EXPECT_EQ(save.GetSelector().GetName().ToUTF8(), "fileselector");
  EXPECT_EQ(save.GetSelector().GetTree().GetMinimumVisibleRows(), 16);
  EXPECT_EQ(save.GetSelector().GetList().GetMinimumVisibleRows(), 16);
  EXPECT_EQ(save.GetClientControl(), &save.GetSelector());
  ASSERT_NE(save.GetFileNameField(), nullptr);
  EXPECT_EQ(save.GetFileNameField()->GetName().ToUTF8(), "filename");
  EXPECT_NE(YModalScript::FindControl(save, "filenamelabel"), nullptr);
  EXPECT_EQ(save.GetCustomPanel().GetName().ToUTF8(), "custom");
  EXPECT_EQ(save.GetPathField().GetName().ToUTF8(), "path");
  EXPECT_TRUE(save.AsksBeforeOverwriting());
  EXPECT_TRUE(save.HasFlag(YControlFlag::SaveStateOnlyOnOk));
  EXPECT_FALSE(save.HasFlag(YControlFlag::SaveSubControlState));
  // One filter: no button, the selector lists by the caller's list.
  EXPECT_EQ(save.GetFilterButton(), nullptr);
  // Of the four files just data.CSV passes the pattern "csv", so extensions are compared without
  // regard to case.
  EXPECT_EQ(save.GetSelector().GetList().GetCount(), 1);

  YFileSelectionWindow open(&window_.Root(), YString("Import"), false, YString("Import"), &twoFilters_, Path("files"),
                            0x40);
  // Open mode has no name field at all, so the getter returns null and callers have to check it.
  // The path field does exist here but is hidden.
  EXPECT_EQ(open.GetFileNameField(), nullptr);
  EXPECT_FALSE(open.GetPathField().IsVisible());
  ASSERT_NE(open.GetFilterButton(), nullptr);
  EXPECT_EQ(open.GetFilterIndex(), 0);
  EXPECT_EQ(open.GetFilterButton()->GetCaptionRef().GetText().ToUTF8(), "CSV files (csv;txt)");
  // Patterns are added in brackets when there are some: "csv;txt" gives "CSV files (csv;txt)",
  // while the empty pattern leaves the bare title.
  EXPECT_EQ(open.GetFilterCaption(1).ToUTF8(), "All files");
  EXPECT_EQ(open.GetSelector().GetList().GetCount(), 2);
  // The menu offers every filter under its caption; a choice makes it current.
  open.ShowFilterMenu({nullptr, open.GetFilterButton(), 0, 0, 0, 0});
  YPopupMenu* menu = open.GetFilterMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->GetName().ToUTF8(), "FilterMenu");
  ASSERT_EQ(menu->GetCount(), 2);
  EXPECT_EQ(menu->GetMenuItem(0).GetCaption(*menu, 0).GetText().ToUTF8(), "CSV files (csv;txt)");
  menu->Select(1);
  menu->ChooseCurrent();
  // The ticks let the menu's choice reach the window before the index, the button's caption and
  // the list are read.
  window_.Tick(3);
  EXPECT_EQ(open.GetFilterIndex(), 1);
  EXPECT_EQ(open.GetFilterButton()->GetCaptionRef().GetText().ToUTF8(), "All files");
  // The empty pattern lists all four files; the folders Sub and Empty are not counted.
  EXPECT_EQ(open.GetSelector().GetList().GetCount(), 4);

  // An owner outside any module: a window of its own without owner.
  YControl loose;
  // The owner is declared before the window, so it is destroyed after it.
  YFileSelectionWindow alone(&loose, YString("SavePreset"), true, YString("Save"), nullptr, Path("files"), 62);
  EXPECT_EQ(alone.GetName().ToUTF8(), "File_SavePreset");
  EXPECT_TRUE(alone.IsWindow());
  EXPECT_EQ(alone.GetOwnerWindow(), nullptr);

  // No list: no button, no extension handling, no caption.
  YFileSelectionWindow plain(&window_.Root(), YString("Plain"), true, YString("Plain"), nullptr, Path("files"), 62);
  EXPECT_EQ(plain.GetFilterButton(), nullptr);
  // With no list at all, asking for a caption gives an empty text and does not index into
  // anything.
  EXPECT_EQ(plain.GetFilterCaption(0).ToUTF8(), "");
  plain.GetFileNameField()->SetText(YString("data.csv"));
  EXPECT_EQ(plain.GetFileName().ToUTF8(), "data.csv");
}

// With a single pattern the field shows names without their extension, and the pattern is appended
// when the name is read back.
TEST_F(YFileSelectionWindowTest, TheSinglePatternIsHiddenInTheFieldAndAppendedOnOk) {
  YFileSelectionWindow window(&window_.Root(), YString("Export"), true, YString("Export"), &csv_, Path("files"), 62);
  std::string shown;
  // Steps are queued before ShowModal, which returns when the window has ended; anything to be
  // checked while it is open has to be captured inside a step.
  script_.When("Export").Expect([&](YControl&) {
    SelectInList(window, "data.CSV");
    shown = window.GetFileNameField()->GetText().ToUTF8();
    PressOk(window);
  });
  EXPECT_EQ(window.ShowModal(), 1);
  EXPECT_EQ(shown, "data");
  // The field holds "data" and the pattern is "csv", so the name becomes "data.csv" and not the
  // listed "data.CSV". Where the file system tells case apart, that file does not exist, so no
  // overwrite question comes and the script has no step for one.
  EXPECT_EQ(window.GetFileName().ToUTF8(), "data.csv");
  EXPECT_EQ(window.GetFilePath().ToUTF8(), dir_ + "/files/data.csv");

  // The field still holds the name from the first run; it is cleared so that the typed text stands
  // alone.
  script_.When("Export")
      .Expect([&](YControl&) { window.GetFileNameField()->SetText(YString()); })
      .Type("filename", "data.csv");
  script_.When("Export").Expect([&](YControl&) { PressOk(window); });
  EXPECT_EQ(window.ShowModal(), 1);
  // The pattern is appended without looking for an extension in the typed text: "data.csv" becomes
  // "data.csv.csv".
  EXPECT_EQ(window.GetFileName().ToUTF8(), "data.csv.csv");

  // Two patterns leave names as they are.
  YFileSelectionWindow two(&window_.Root(), YString("Two"), true, YString("Two"), &twoFilters_, Path("files"), 62);
  // The current filter has the patterns "csv;txt", so there is no single extension to hide or
  // append, and the name comes back as it was given.
  two.SetFileName(YString("notes.txt"), true);
  EXPECT_EQ(two.GetFileNameField()->GetText().ToUTF8(), "notes.txt");
  EXPECT_EQ(two.GetFileName().ToUTF8(), "notes.txt");
  // Just the part from the last dot on is cut, so "take.one.wav" keeps its first dot; a name
  // without a dot is unchanged.
  EXPECT_EQ(RemoveFileExtension(YString("take.one.wav")).ToUTF8(), "take.one");
  EXPECT_EQ(RemoveFileExtension(YString("README")).ToUTF8(), "README");
}

// Without a name field the file name comes from the list's selection. With nothing selected the
// name is empty and the file path is the folder itself, without a slash at its end.
TEST_F(YFileSelectionWindowTest, OpenModeNamesOnlyAListedFile) {
  YFileSelectionWindow window(&window_.Root(), YString("Import"), false, YString("Import"), nullptr, Path("files"), 62);
  window.GoToDirectory(YString("Empty"), true);
  EXPECT_EQ(window.GetFileName().ToUTF8(), "");
  EXPECT_EQ(window.GetFilePath().ToUTF8(), dir_ + "/files/Empty");
  // Relative folders are read from the root and not from the current folder: the empty path leads
  // from Empty back to "files", where notes.txt is listed.
  window.GoToDirectory(YString(""), true);
  SelectInList(window, "notes.txt");
  script_.When("Import").Click("Ok");  // the click as a user makes it, delivered at the next tick
  EXPECT_EQ(window.ShowModal(), 1);
  EXPECT_EQ(window.GetFilePath().ToUTF8(), dir_ + "/files/notes.txt");
}

// Four ways to press Ok without a usable file: no selection, a selected file that is gone from the
// disk, an empty name, and the name of a folder.
TEST_F(YFileSelectionWindowTest, OkRefusesWhatIsNoFile) {
  const struct {
    bool save;
    const char* typed;  // save mode: the field's text; open mode: the list's selection is cleared
    bool removeSelected;
  } kCases[] = {{false, "", false}, {false, "", true}, {true, "", false}, {true, "Sub", false}};
  for (const auto& c : kCases) {
    YFileSelectionWindow window(&window_.Root(), YString("Pick"), c.save, YString("Pick"), nullptr, Path("files"), 62);
    if (c.save) {
      window.GetFileNameField()->SetText(YString(c.typed));
    } else {
      // A valid file is selected first, so the refusal comes from what happens to it afterwards.
      SelectInList(window, "notes.txt");
      // A missing file in open mode, or no entry at all.
      if (c.removeSelected)
        fs::remove(dir_ + "/files/notes.txt");
      else
        window.GoToDirectory(YString("Empty"), true);
    }
    std::string body;
    script_.When("Pick").Click("Ok");
    // The body is read before the click, because the click closes the box.
    script_.When("Information").Expect([&](YControl& box) { body = SelectionBoxBody(box); }).Click("Button0");
    // The refusal leaves the window open, so it needs its own Cancel to end. The result 2 shows
    // that Ok was not accepted, which would have given 1.
    script_.When("Pick").Click("Cancel");
    EXPECT_EQ(window.ShowModal(), 2) << c.save << c.typed;
    EXPECT_EQ(body, "You have to select a file.") << c.save << c.typed;
    // Puts back the file that one case removes, so the next case finds the same folder.
    std::ofstream(dir_ + "/files/notes.txt") << "again";
  }
}

// The question is a rich document, so a path read as markup would lose or change "<cred>" and "&".
// Comparing the whole body shows that the path arrives character for character.
TEST_F(YFileSelectionWindowTest, TheOverwriteQuestionShowsThePathAsText) {
  for (const char* name : {"<cred>x", "a&b"}) {
    YFileSelectionWindow window(&window_.Root(), YString("Save"), true, YString("Save"), nullptr, Path("files"), 62);
    std::string body;
    std::string keptName;
    script_.When("Save").Type("filename", name).Click("Ok");
    // Button1 declines: the question closes and the window stays open with the typed name, which
    // the next step checks before pressing Ok again.
    script_.When("Question").Expect([&](YControl& box) { body = SelectionBoxBody(box); }).Click("Button1");
    script_.When("Save").Expect([&](YControl&) {
      keptName = window.GetFileNameField()->GetText().ToUTF8();
      PressOk(window);
    });
    // The second Ok asks anew, since declining is not remembered; Button0 accepts and ends the
    // window with 1.
    script_.When("Question").Click("Button0");
    EXPECT_EQ(window.ShowModal(), 1) << name;
    // The '|' separates two paragraphs, the question and the path.
    EXPECT_EQ(body, "Are you sure you want to rewrite the file?|" + dir_ + "/files/" + name);
    EXPECT_EQ(keptName, name);
  }
}

// An activated file ends the window without Ok being pressed. The blocks end each window before
// the next one is built.
TEST_F(YFileSelectionWindowTest, TheListsActivationEndsWithOneAndTheTreeEntersFolders) {
  {
    YFileSelectionWindow window(&window_.Root(), YString("Open"), false, YString("Open"), nullptr, Path("files"), 62);
    // Entering the folder is a step of its own, so the list has been refilled from Sub when the
    // next step selects entry 0, its one file inner.csv.
    script_.When("Open").Expect([&](YControl&) { window.GetSelector().GetTree().SelectPath(Path("files/Sub"), true); });
    script_.When("Open").Expect([&](YControl&) {
      window.GetSelector().GetList().SetSelected(0, false);
      Activate(window);
    });
    EXPECT_EQ(window.ShowModal(), 1);
    // The path field shows the folder relative to the window's root.
    EXPECT_EQ(window.GetPathField().GetText().ToUTF8(), "Sub");
    EXPECT_EQ(window.GetFilePath().ToUTF8(), dir_ + "/files/Sub/inner.csv");
  }
  {
    // Save mode asks first; the name field takes the activated file.
    YFileSelectionWindow window(&window_.Root(), YString("Save"), true, YString("Save"), nullptr, Path("files"), 62);
    script_.When("Save").Expect([&](YControl&) {
      SelectInList(window, "notes.txt");
      // The field is emptied after the selection has filled it, so the name found at the end can
      // come just from the activation.
      window.GetFileNameField()->SetText(YString());
      Activate(window);
    });
    // notes.txt exists, so activating it in save mode goes through the same overwrite question as
    // Ok.
    script_.When("Question").Click("Button0");
    EXPECT_EQ(window.ShowModal(), 1);
    EXPECT_EQ(window.GetFileNameField()->GetText().ToUTF8(), "notes.txt");
  }
  YFileSelectionWindow window(&window_.Root(), YString("Cancel"), false, YString("Cancel"), nullptr, Path("files"), 62);
  script_.When("Cancel").Click("Cancel");
  EXPECT_EQ(window.ShowModal(), 2);
}

// Relative text is resolved from the root; an absolute path is accepted when it lies inside the
// root.
TEST_F(YFileSelectionWindowTest, ATypedPathIsReadAgainstTheRoot) {
  YFileSelectionWindow window(&window_.Root(), YString("Path"), false, YString("Path"), nullptr, Path("files"), 62);
  // Puts the text in the field, calls the handler directly and returns the folder the window is in
  // afterwards, so a refused path shows as the previous folder.
  const auto enter = [&](const std::string& text) {
    window.GetPathField().SetText(YString::FromUTF8(text));
    window.OnPathEntered({nullptr, &window.GetPathField(), 0});
    return window.GetDirectoryPath().ToUTF8();
  };
  EXPECT_EQ(enter("Sub"), dir_ + "/files/Sub");
  EXPECT_EQ(window.GetPathField().GetText().ToUTF8(), "Sub");
  EXPECT_EQ(enter(dir_ + "/files"), dir_ + "/files");
  // The slash at the end is dropped from the resulting folder.
  EXPECT_EQ(enter(dir_ + "/files/Sub/"), dir_ + "/files/Sub");
  // Missing, and outside a window made with a root: nothing happens.
  EXPECT_EQ(enter("Missing"), dir_ + "/files/Sub");
  EXPECT_EQ(enter(dir_ + "/other"), dir_ + "/files/Sub");
  // Refusing a path leaves the typed text in the field; it is not set back to the current folder.
  EXPECT_EQ(window.GetPathField().GetText().ToUTF8(), dir_ + "/other");

  // A window made over the whole machine widens to it again for a path outside its root.
  YFileSelectionWindow whole(&window_.Root(), YString("Whole"), false, YString("Whole"), nullptr, YString(), 62);
  // Narrows the selector alone. The window was made with an empty root, and this is what allows it
  // to widen again below.
  whole.GetSelector().SetRootPath(Path("files"), false);
  whole.GetPathField().SetText(Path("other"));
  whole.OnPathEntered({nullptr, &whole.GetPathField(), 0});
  // An empty root path stands for the whole machine; relative to it, the path field shows the
  // absolute path.
  EXPECT_EQ(whole.GetSelector().GetTree().GetFullPath(nullptr).ToUTF8(), "");
  EXPECT_EQ(whole.GetDirectoryPath().ToUTF8(), dir_ + "/other");
  EXPECT_EQ(whole.GetPathField().GetText().ToUTF8(), dir_ + "/other");
}

// Locate hands the current folder to the desktop opener, which is replaced here so that nothing
// opens.
TEST_F(YFileSelectionWindowTest, LocateOpensTheFolderShown) {
  gOpened.clear();
  const yplatform::DesktopOpener previous = yplatform::SetDesktopOpenerForTest(&RecordOpened);
  YFileSelectionWindow window(&window_.Root(), YString("Locate"), false, YString("Locate"), nullptr, Path("files"), 62);
  window.GoToDirectory(YString("Sub"), true);
  window.OnLocate({nullptr, nullptr, 0, 0, 0, 0});
  YFileSelectionWindow whole(&window_.Root(), YString("Whole"), false, YString("Whole"), nullptr, YString(), 62);
  whole.OnLocate({nullptr, nullptr, 0, 0, 0, 0});
  // The opener is set for the whole process, so the previous one is put back before the result is
  // compared.
  yplatform::SetDesktopOpenerForTest(previous);
  // One entry for two calls: the window at the top level of the whole machine has no folder to
  // open and records nothing.
  EXPECT_EQ(gOpened, std::vector<std::string>{dir_ + "/files/Sub"});
}

}  // namespace
