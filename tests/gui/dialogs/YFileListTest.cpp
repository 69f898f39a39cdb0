// YFileList on temporary folders: filling, order and display names, the delete and rename
// commands answered through the modal script, the icon row height and the "filelistbox" element.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/files/YFile.h"
#include "core/files/YFileFilter.h"
#include "core/settings/YXMLItem.h"
#include "core/settings/YVariant.h"
#include "gui/controls/buttons/YButton.h"
#include "gui/controls/captions/YCaption.h"
#include "gui/controls/captions/YCaptionControl.h"
#include "gui/controls/lists/YCaptionListItem.h"
#include "gui/dialogs/YFileList.h"
#include "gui/drawers/base/YMeasuringDrawer.h"
#include "gui/kit/YControlTestWindow.h"
#include "gui/kit/YModalScript.h"
#include "gui/system/YControlTypeRegistry.h"
#include "gui/text/YFormattedText.h"

namespace {

namespace fs = std::filesystem;
using gui_kit::YControlTestWindow;
using gui_kit::YModalScript;

// The paragraphs' texts of a document, '|' between them.
std::string FileListDocumentText(const YFormattedTextItem& item) {
  // A paragraph is the leaf of the recursion. Anything that is neither paragraph nor block yields
  // the empty string and so vanishes from the result.
  if (const auto* paragraph = dynamic_cast<const YFormattedTextParagraph*>(&item)) return paragraph->GetText().ToUTF8();
  std::string text;
  if (const auto* block = dynamic_cast<const YFormattedTextBlock*>(&item)) {
    for (int32_t i = 0; i < block->GetChildCount(); ++i) {
      const std::string part = FileListDocumentText(block->GetChild(i));
      // Parts that are empty or hold just blanks are dropped, so spacer paragraphs add no stray
      // '|'. A nested block arrives already joined, which flattens the tree into one line such as
      // "question|name".
      if (part.find_first_not_of(' ') != std::string::npos) text += (text.empty() ? "" : "|") + part;
    }
  }
  return text;
}

// The body of a shown box: its document's text, else its text.
std::string FileListBoxBody(YControl& box) {
  // Both a missing "Info" control and one that is no caption control end as "?", so a wrong box
  // shows up as a mismatch and not as a null access.
  const auto* info = dynamic_cast<const YCaptionControl*>(YModalScript::FindControl(box, "Info"));
  if (info == nullptr) return "?";
  const YCaptionRef& caption = info->GetCaptionRef();
  if (caption.Get().GetRichText() != nullptr) return FileListDocumentText(*caption.Get().GetRichText());
  return caption.GetText().ToUTF8();
}

// Fixture for one list on a real folder. The list is a child of the test window's root and is
// owned by the fixture through a raw pointer, so it has to go before the window does.
class YFileListTest : public ::testing::Test {
 protected:
  YFileListTest() {
    // The listed folder sits one level down in a folder of the test's own, so what a name that
    // leaves the folder would make ("../x") is the test's to look for and to remove.
    char pattern[] = "/tmp/corvane-filelist-XXXXXX";
    // mkdtemp writes the generated name over the X's, which is why the pattern is a writable array
    // and not a pointer to a literal.
    if (mkdtemp(pattern) == nullptr) std::abort();
    root_ = pattern;
    dir_ = root_ + "/list";
    fs::create_directory(dir_);
  }
  ~YFileListTest() override {
    // The destructor body runs before the members are destroyed, so the list is deleted while its
    // parent in window_ still exists. Deleting null is fine for a test that opened no list.
    delete list_;
    // With an error code remove_all reports a failure without throwing a filesystem error, which
    // must not leave a destructor.
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  // Makes files and folders on disk without touching the list, so a test has to Open or Refill
  // afterwards. A name must not be empty, because back() is read first. Each file contains its own
  // name.
  void Touch(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
      if (name.back() == '/')
        fs::create_directories(dir_ + "/" + name);
      else
        std::ofstream(dir_ + "/" + name) << name;
    }
  }
  // A list of the folder (with directory rows when asked) and its buttons.
  YFileList& Open(const YFileFilterList* filter, bool directories = false) {
    // Replaces any earlier list, so a reference or entry pointer taken from the previous Open is
    // dangling after this call.
    delete list_;
    list_ = new YFileList(&window_.Root(), YString("Files"), directories, true);
    list_->SetSize({300, 200});
    list_->AddCommandButtons(nullptr, false);
    window_.Layout();
    // Filling comes last, once the list has its size, its buttons and a layout.
    Refill(filter);
    return *list_;
  }
  // Fills the same list object again, as when the folder or the filter has changed. Row pointers
  // should be fetched anew after it.
  void Refill(const YFileFilterList* filter) { list_->Fill(YString::FromUTF8(dir_), filter); }
  // The rows' display texts, a directory's with a trailing '/'.
  std::string Rows() const {
    // Joins the display texts and not the file names: with a filter of one extension "Take 1.wav"
    // appears here as "Take 1". Use Selected() to see the full name.
    std::string rows;
    for (int32_t i = 0; i < list_->GetCount(); ++i) {
      const YFileListEntry* entry = list_->GetEntry(i);
      rows += (rows.empty() ? "" : ",") + entry->GetDisplayText().ToUTF8() + (entry->IsDirectory() ? "/" : "");
    }
    return rows;
  }
  std::string Selected() const { return list_->GetSelectedFileName().ToUTF8(); }
  // Looks a row up by its full file name, extension included. An unknown name leaves the selection
  // as it was and is caught by the assertion below, which ends this helper but not the calling
  // test.
  void Select(const std::string& name) {
    for (int32_t i = 0; i < list_->GetCount(); ++i)
      if (list_->GetEntry(i)->GetName().ToUTF8() == name) list_->SetSelected(i, false);
    ASSERT_EQ(Selected(), name);
  }
  bool Exists(const std::string& name) const { return fs::exists(dir_ + "/" + name); }
  // Renames the selected entry to typed; with box, the body of the box that follows.
  std::string Rename(const std::string& typed, const char* box = nullptr) {
    // The answers are queued before the command starts, because OnRename runs its dialog modally
    // and the script has to answer from inside that call.
    script_.When("EditDialog").Type("Editor", typed).Click("Ok");
    // The string is shared with the callback by value, so a step that is still queued when this
    // function returns does not point at a dead local.
    auto body = std::make_shared<std::string>();
    if (box != nullptr) script_.When(box).Expect([body](YControl& b) { *body = FileListBoxBody(b); }).Click("Button0");
    list_->OnRename({nullptr, nullptr, 0, 0, 0, 0});
    // A step left over means that an expected box did not appear. Without this check a missing
    // error box would pass as an empty body.
    EXPECT_EQ(script_.GetPendingStepCount(), 0u);
    return *body;
  }

  std::string root_;
  std::string dir_;
  // Declared before script_, which is built on this window's back end; members are initialised in
  // the order of declaration and destroyed in reverse.
  YControlTestWindow window_{{400, 300}};
  YModalScript script_{window_.BackEnd()};
  YFileList* list_ = nullptr;
};

// The way a typed name is read depends on the filter. One extension is hidden in the rows and
// appended on rename; with two patterns the rows show full names and the typed text is the whole
// name.
TEST_F(YFileListTest, SingleExtensionHidesItAndRenamePutsItBack) {
  Touch({"Take 1.wav", "notes.txt"});
  YFileFilterList wav;
  wav.Add(YString("Audio"), YString("wav"));
  Open(&wav);
  EXPECT_EQ(Rows(), "Take 1");
  // Nothing is selected by hand here: the rename relies on the fill having selected the sole row.
  Rename("Take 2");
  EXPECT_TRUE(Exists("Take 2.wav"));
  EXPECT_EQ(Rows(), "Take 2");
  EXPECT_EQ(Selected(), "Take 2.wav");
  // The outer blanks are trimmed, and the hidden extension is appended even to a name that already
  // ends in it: "  Take 2.wav " becomes "Take 2.wav.wav" on disk and "Take 2.wav" in the row.
  Rename("  Take 2.wav ");
  EXPECT_TRUE(Exists("Take 2.wav.wav"));
  EXPECT_EQ(Rows(), "Take 2.wav");

  YFileFilterList two;
  two.Add(YString("Audio"), YString("wav;aif"));
  Refill(&two);
  EXPECT_EQ(Rows(), "Take 2.wav.wav");
  // With two patterns nothing is appended, so the rename can also change the extension, here from
  // wav to aif.
  Rename("Take 3.aif");
  EXPECT_TRUE(Exists("Take 3.aif"));
  EXPECT_EQ(list_->GetSelectedFilePath().ToUTF8(), dir_ + "/Take 3.aif");
}

// The pattern "wav" accepts "A.WAV", and the extension is hidden in whatever case the file has it.
TEST_F(YFileListTest, FilterItemsAndExtensionCase) {
  Touch({"A.WAV", "b.txt", "c"});
  YFileFilterList wav;
  wav.Add(YString("Audio"), YString("wav"));
  Open(&wav);
  EXPECT_EQ(Rows(), "A");
  YFileFilterList all;
  all.Add(YString("Audio"), YString("wav"));
  // A second item without a pattern lets every file through, even "c" with no extension. As the
  // filter is no longer a single extension, the names are shown in full, just as with no filter at
  // all.
  all.Add(YString("All"), YString());
  Refill(&all);
  EXPECT_EQ(Rows(), "A.WAV,b.txt,c");
  Refill(nullptr);
  EXPECT_EQ(Rows(), "A.WAV,b.txt,c");
}

TEST_F(YFileListTest, NaturalOrderFilesBeforeDirectories) {
  // Numbers compare by value where both names have one after a blank (the natural order of every
  // file list): "file 10" after "file 9".
  Touch({"file 10", "file 9", "File2", "file2", "zeta.txt", "alpha/"});
  // Directory rows are asked for, so "alpha/" takes part. It comes last although its name sorts
  // first, because files precede directories.
  Open(nullptr, true);
  const std::string rows = Rows();
  // "File2" and "file2" differ in case alone, which the order ignores, so either may come first
  // and both results are accepted.
  EXPECT_TRUE(rows == "file 9,file 10,File2,file2,zeta.txt,alpha/" ||
              rows == "file 9,file 10,file2,File2,zeta.txt,alpha/")
      << rows;
  // The last row is the directory. Selecting it gives an empty file name and path, so callers
  // can't mistake a folder for a chosen file.
  list_->SetSelected(list_->GetCount() - 1, false);
  EXPECT_EQ(list_->GetSelectedFileName().ToUTF8(), "");
  EXPECT_EQ(list_->GetSelectedFilePath().ToUTF8(), "");
  Open(nullptr, false);
  // Six names were made; without directory rows "alpha" drops out and five files remain.
  EXPECT_EQ(list_->GetCount(), 5);
}

TEST_F(YFileListTest, DeleteAsksAndKeepsTheSelectionInRange) {
  Open(nullptr);
  // No entry: no box (an unanswered one would fail the test).
  list_->OnDeleteKey();
  list_->OnDelete({nullptr, nullptr, 0, 0, 0, 0});
  Touch({"a.wav", "b.wav", "c.wav"});
  Refill(nullptr);
  // The last row is chosen on purpose: after the delete its index 2 is past the end of the two
  // remaining rows, so the selection has to move back to index 1, "b.wav".
  Select("c.wav");
  // Answering No must leave the file and the rows alone; the same command is then repeated with
  // Yes on the entry that is still selected.
  script_.When("Question").Click("No");
  list_->OnDeleteKey();
  EXPECT_TRUE(Exists("c.wav"));
  EXPECT_EQ(Rows(), "a.wav,b.wav,c.wav");
  std::string body;
  script_.When("Question").Expect([&](YControl& box) { body = FileListBoxBody(box); }).Click("Yes");
  list_->OnDeleteKey();
  // Question and name are separate paragraphs of the box's document, hence the '|' between them.
  EXPECT_EQ(body, "Are you sure you want to delete the file?|c.wav");
  EXPECT_FALSE(Exists("c.wav"));
  EXPECT_EQ(Rows(), "a.wav,b.wav");
  EXPECT_EQ(Selected(), "b.wav");
  EXPECT_EQ(script_.GetPendingStepCount(), 0u);
}

TEST_F(YFileListTest, FailingDeleteShowsTheMessageAndKeepsTheEntry) {
  Touch({"a.wav", "b.wav"});
  Open(nullptr);
  Select("b.wav");
  // The file is removed behind the list's back, so its row is still there but deleting it must
  // fail.
  fs::remove(dir_ + "/b.wav");
  std::string error;
  script_.When("Question").Click("Yes");
  script_.When("Error").Expect([&](YControl& box) { error = FileListBoxBody(box); }).Click("Button0");
  list_->DeleteSelectedFile();
  // rfind with position 0 tests for a prefix. The text after the first sentence is left open and
  // printed if the check fails.
  EXPECT_EQ(error.rfind("Could not delete file \"" + dir_ + "/b.wav\".", 0), 0u) << error;
  // After a failure the list is not read again from the folder: the row stays, although the file
  // is gone.
  EXPECT_EQ(Rows(), "a.wav,b.wav");
  EXPECT_EQ(Selected(), "b.wav");
}

TEST_F(YFileListTest, DeleteQuestionShowsTheNameLiterally) {
  // The name holds characters that mean something in markup. The body is read from the parsed
  // document, so an unescaped "<b>" would be taken as a tag and be missing from the text.
  Touch({"<b>x&y.wav"});
  Open(nullptr);
  std::string body;
  script_.When("Question").Expect([&](YControl& box) { body = FileListBoxBody(box); }).Click("No");
  list_->DeleteSelectedFile();
  EXPECT_EQ(body, "Are you sure you want to delete the file?|<b>x&y.wav");
}

TEST_F(YFileListTest, DeleteRemovesTheDeletedFilesEntryAfterARefill) {
  Touch({"a.wav", "c.wav"});
  Open(nullptr);
  Select("c.wav");
  // While the question is open the folder changes and the list is filled again: row 1 is now b.
  script_.When("Question")
      .Expect([&](YControl&) {
        Touch({"b.wav"});
        Refill(nullptr);
      })
      .Click("Yes");
  // The file to delete is settled before the box opens. Going by the old row index 1 afterwards
  // would remove the row of b.wav and leave "a.wav,c.wav".
  list_->DeleteSelectedFile();
  EXPECT_FALSE(Exists("c.wav"));
  EXPECT_TRUE(Exists("b.wav"));
  EXPECT_EQ(Rows(), "a.wav,b.wav");
}

TEST_F(YFileListTest, RenameToTheSameOrAnExistingName) {
  Touch({"a.txt", "b.txt"});
  Open(nullptr);
  Select("b.txt");
  // Renaming to the current name counts as success: no error box is scripted, and file, rows and
  // selection stay as they are.
  Rename("b.txt");
  EXPECT_TRUE(Exists("b.txt"));
  EXPECT_EQ(Rows(), "a.txt,b.txt");
  EXPECT_EQ(Selected(), "b.txt");
  // A name that is already taken gives an error box; both files remain and the entry keeps its old
  // name and its selection.
  const std::string error = Rename("a.txt", "Error");
  EXPECT_EQ(error.rfind("Could not rename file \"" + dir_ + "/b.txt\" to \"" + dir_ + "/a.txt\".", 0), 0u) << error;
  EXPECT_EQ(fs::file_size(dir_ + "/a.txt"), 5u);
  EXPECT_EQ(Rows(), "a.txt,b.txt");
  EXPECT_EQ(Selected(), "b.txt");
}

TEST_F(YFileListTest, RenameRefusesNamesThatLeaveTheFolder) {
  Touch({"a.txt", "sub/"});
  Open(nullptr);
  // Any separator is refused, not just a path upwards: "sub/a.txt" stays below the folder and
  // "sub" exists, yet it is turned down like "../x".
  for (const char* typed : {"../x", "a/b", "..", "sub/a.txt"}) {
    // Chosen again in each round, so that every typed name starts from the same selected entry.
    Select("a.txt");
    EXPECT_EQ(Rename(typed, "Error"), std::string("Invalid path \"") + typed + "\".");
    EXPECT_TRUE(Exists("a.txt")) << typed;
    EXPECT_EQ(Rows(), "a.txt") << typed;
  }
  EXPECT_FALSE(fs::exists(dir_ + "/../x"));
}

TEST_F(YFileListTest, CommandButtonsAndIconCaptions) {
  Touch({"a.wav", "d/"});
  Open(nullptr, true);
  // The buttons are looked up by their object names below the list, so these names are part of
  // what the test fixes, besides the visible captions.
  auto* rename = dynamic_cast<YButton*>(YModalScript::FindControl(*list_, "rename"));
  auto* remove = dynamic_cast<YButton*>(YModalScript::FindControl(*list_, "delete"));
  ASSERT_NE(rename, nullptr);
  ASSERT_NE(remove, nullptr);
  EXPECT_EQ(rename->GetCaptionRef().GetText().ToUTF8(), "Rename");
  EXPECT_EQ(remove->GetCaptionRef().GetText().ToUTF8(), "Delete");
  EXPECT_FALSE(rename->HasFlag(YControlFlag::TabStop));
  EXPECT_EQ(rename->GetControlType(), YButton::kControlType);
  YMeasuringDrawer measuring(*list_);
  // Tells whether a row's caption has a picture, and checks on the way that the caption is kept on
  // a single line.
  auto picture = [&](YFileList& list, int32_t row) {
    const YCaptionRef caption = list.GetEntry(row)->GetCaption(list, 0);
    EXPECT_NE(caption.Get().GetAlignment() & kTextAlignSingleLine, 0);
    return caption.Get().GetPicture(caption, measuring.Get()).image != nullptr;
  };
  EXPECT_TRUE(picture(*list_, 0));
  EXPECT_TRUE(picture(*list_, 1));
  // Without icons a file has no picture; a directory keeps its icon.
  YFileList plain(&window_.Root(), YString("Plain"), true, false);
  // This list is a local of the test body, so it is destroyed before the fixture's window, its
  // parent.
  plain.Fill(YString::FromUTF8(dir_), nullptr);
  ASSERT_EQ(plain.GetCount(), 2);
  EXPECT_FALSE(picture(plain, 0));
  EXPECT_NE(plain.GetEntry(1)->GetIcon(), nullptr);
  // Text comparison ignores case, so "a.wav" equals "A.WAV"; the next check needs the sign, as
  // "a.wav" sorts before "b".
  EXPECT_EQ(plain.GetEntry(0)->CompareText(YString("A.WAV")), 0);
  EXPECT_LT(plain.GetEntry(0)->CompareText(YString("b")), 0);
}

TEST_F(YFileListTest, FileListBoxElementRaisesSmallItemHeights) {
  // Pairs of requested and resulting height. 18 is the lower bound: 12 is raised to it, 20 stays,
  // and 0 stands for an element without the attribute, which also ends at 18.
  for (const auto& [requested, expected] : {std::pair{12, 18}, std::pair{20, 20}, std::pair{0, 18}}) {
    YXMLItem element(YString("filelistbox"));
    if (requested > 0) element.SetAttribute(YHashedName(YString("itemheight")), YVariant(requested));
    const size_t before = window_.Root().GetChildren().size();
    // The registry picks the control type from the element, and Create adds the new control to the
    // given parent, where it is then found as the last child.
    GetControlTypeRegistry().Find(element)->Create(window_.Root(), element, false);
    ASSERT_EQ(window_.Root().GetChildren().size(), before + 1);
    auto* list = dynamic_cast<YFileList*>(window_.Root().GetChildren().back());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetRequestedItemHeight(), expected) << requested;
    EXPECT_FALSE(list->ListsDirectories());
    EXPECT_TRUE(list->ShowsIcons());
    EXPECT_NE(list->GetBoxFlags() & YListBox::kComputeColumnCount, 0);
    // The created list is removed within its own round, so that no lists pile up under the root.
    delete list;
  }
}

TEST(SortFileListEntriesTest, FilesFirstNaturalAndStable) {
  // Owns the entries, while rows holds plain pointers to them. The sort rearranges just the
  // pointers, so ownership stays untouched.
  std::vector<std::unique_ptr<YFileListEntry>> owned;
  std::vector<YListItem*> rows;
  for (const auto& [text, directory] : std::vector<std::pair<const char*, bool>>{
           {"b", true}, {"x 10", false}, {"X 2", false}, {"a", true}, {"x 2", false}, {"x 9", false}}) {
    owned.push_back(std::make_unique<YFileListEntry>(YString(text), YString(text), directory, nullptr));
    rows.push_back(owned.back().get());
  }
  SortFileListEntries(rows.data(), static_cast<int32_t>(rows.size()));
  std::string order;
  for (YListItem* row : rows) order += static_cast<YFileListEntry*>(row)->GetName().ToUTF8() + "|";
  // Files come before directories, and 9 before 10 by value. "X 2" and "x 2" compare equal without
  // case and keep the order in which they were added, which shows that the sort is stable.
  EXPECT_EQ(order, "X 2|x 2|x 9|x 10|a|b|");
}

TEST(YCaptionListItemTest, SharesItsCaptionAndComparesItsText) {
  YControlTestWindow window({200, 100});
  YListBox list(&window.Root(), YString("List"));
  YCaptionRef caption(YString::FromUTF8("Élan"), 24);
  YCaptionListItem row(caption);
  const YCaptionRef shown = row.GetCaption(list, 0);
  // Equal addresses show that the row hands out the very caption it was given and no copy.
  EXPECT_EQ(&shown.Get(), &caption.Get());
  EXPECT_EQ(row.GetText().ToUTF8(), "Élan");
  EXPECT_TRUE(row.HasIds());
  EXPECT_EQ(row.GetId().ToUTF8(), "Élan");
  // Accents and case are both ignored, so "elan" equals "Élan", but a mere beginning such as "ela"
  // does not.
  EXPECT_EQ(row.CompareText(YString("elan")), 0);
  EXPECT_NE(row.CompareText(YString("ela")), 0);
  // By code point É (U+00C9) would come after F (U+0046); the comparison has to rank it as an E.
  EXPECT_LT(row.Compare(YCaptionListItem(YCaptionRef(YString("Fern"), 24))), 0);
  const int32_t width = MeasureItemCaption(caption, list, 0);
  EXPECT_GT(width, 0);
  EXPECT_GT(MeasureItemCaption(row, list, 200), 0);
  // The row's own Measure must agree with the free function on the caption it shares.
  EXPECT_EQ(row.Measure(list, 200, 0), MeasureItemCaption(caption, list, 200));
  // An empty caption reference has to be accepted and measures 0.
  EXPECT_EQ(MeasureItemCaption(YCaptionRef(), list, 0), 0);
}

}  // namespace
