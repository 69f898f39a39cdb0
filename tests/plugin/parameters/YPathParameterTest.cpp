/*
 * Checks a parameter that holds a file path and, for kind 2, also a position from 0 to 1: the
 * current file's index among the accepted files of its folder, divided by the last index. Reading
 * or setting a position uses a file list that is built on demand and kept until the path changes.
 * Setting a position writes a new path and posts a notification that runs when the deferred queue
 * is flushed. Store both saves and loads, as its context says. The tests work on real files in a
 * temporary folder, and the last one sets positions and paths from two threads.
 */
#include "plugin/parameters/YPathParameter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "core/settings/YStoreContext.h"
#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/threads/YDeferredCallQueue.h"
#include "model/YModelTestSupport.h"
#include "model/parameters/YPendingStoreValues.h"
#include "model/presets/YPresetManager.h"
#include "support/YProgressWatchdog.h"

namespace {

namespace fs = std::filesystem;

YString Text(const std::string& utf8) { return YString::FromUTF8(utf8); }

// The count is atomic because in the threaded test the GUI thread raises it while the test's own
// thread reads it at the end.
class EditedCounter : public YEventReceiver {
 public:
  ~EditedCounter() override { DisconnectAll(); }
  void OnEdited(const YParameterEventArgs&) { calls.fetch_add(1, std::memory_order_relaxed); }
  std::atomic<int> calls{0};
};

class YPathParameterTest : public model_test::YSystemTest {
 protected:
  void SetUp() override {
    YSystemTest::SetUp();
    std::string pattern = (fs::temp_directory_path() / "pathparam-XXXXXX").string();
    // mkdtemp replaces the X characters in the string itself. A failed assertion in SetUp keeps
    // the test body from running.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    wav_.Add(Text("Audio files"), Text("wav"));
  }
  void TearDown() override {
    std::error_code ignored;
    // A failed removal is ignored, so it can't fail a test that has already passed.
    fs::remove_all(root_, ignored);
    YSystemTest::TearDown();
  }

  // Creates the folder if needed and adds the files, each holding its own name. A second call on
  // the same folder adds to it, which the list tests use to change a folder behind the parameter's
  // back.
  void MakeFiles(const std::string& folder, const std::vector<std::string>& names) {
    fs::create_directories(root_ / folder);
    for (const std::string& name : names) std::ofstream(root_ / folder / name) << name;
  }
  YString Root() const { return Text(root_.string()); }
  std::string Absolute(const std::string& relative) const { return (root_ / relative).string(); }

  // A kind-2 parameter on path, relative to the test root.
  void DefineSelector(YPathParameter& p, const std::string& path, int32_t kind = 2) {
    // The parameter keeps the address of wav_ itself, as GetFileFilters shows, so the fixture's
    // list must outlive every parameter defined here.
    p.Define(nullptr, Text("Impulse"), Text("ir"), YTinyString(), Text(path), kind, &wav_);
    p.SetBaseFolder(Root());
  }

  fs::path root_;
  YFileFilterList wav_;
};

TEST_F(YPathParameterTest, ConstructionAndDefinition) {
  const YPathParameter fresh;
  EXPECT_EQ(fresh.GetType(), 6);
  EXPECT_EQ(fresh.GetKind(), 0);
  EXPECT_EQ(fresh.GetPresentationKind(), 0);
  EXPECT_EQ(fresh.GetFileFilters(), nullptr);
  EXPECT_TRUE(fresh.GetPathText().IsEmpty());
  EXPECT_TRUE(fresh.GetBaseFolder().IsEmpty());
  EXPECT_TRUE(fresh.GetListedPath().IsEmpty());
  // -1 means that no list has been built yet. Once a list exists, a file missing from it gives
  // index 0 instead.
  EXPECT_EQ(fresh.GetCurrentFileIndex(), -1);
  EXPECT_TRUE(fresh.GetValueText().IsEmpty());

  struct Case {
    int32_t kind;
    uint8_t presentation;
    bool editFlag;  // the first flag byte's bit 2
  };
  for (const Case& c : {Case{0, 0, true}, Case{1, YPathParameter::kBrowseEdit, true},
                        Case{2, YPathParameter::kFileSelector, false}}) {
    YPathParameter p;
    // Sets the custom mark and every bit of the third flag byte beforehand, so the checks below
    // show that Define clears the mark and bit 2 and does not merely leave them at their first
    // values.
    p.SetCustomPath(true);
    p.SetFlagByte(YFlagByte::C, 0xFF);
    p.Define(nullptr, Text("Expression"), Text("expr"), YTinyString(), Text("sets/Hall.Large.wav"), c.kind, &wav_);
    EXPECT_EQ(p.GetKind(), c.kind);
    EXPECT_EQ(p.GetPresentationKind(), c.presentation);
    EXPECT_TRUE(p.HasFlag(YParameterFlag::Discrete)) << c.kind;
    EXPECT_EQ((p.GetFlagByte(YFlagByte::A) & 0x04) != 0, c.editFlag) << c.kind;
    EXPECT_EQ(p.GetFlagByte(YFlagByte::C) & 0x04, 0) << c.kind;
    EXPECT_FALSE(p.IsCustomPath());
    EXPECT_EQ(p.GetFileFilters(), &wav_);
    EXPECT_EQ(p.GetListRows(), 8);
    EXPECT_EQ(p.GetCurrentFileIndex(), -1);
    EXPECT_EQ(p.GetPathText().ToUTF8(), "sets/Hall.Large.wav");
    // Only the last extension goes: the dot inside "Hall.Large" stays.
    EXPECT_EQ(p.GetValueText().ToUTF8(), "Hall.Large");  // the short text: name without extension
    EXPECT_EQ(YString::FromTinyString(p.GetID()).ToUTF8(), "expr");
  }
}

TEST_F(YPathParameterTest, AbsolutePathJoinsTheBaseFolderUnlessCustom) {
  YPathParameter p;
  DefineSelector(p, "kit/a1.wav");
  EXPECT_EQ(p.GetAbsolutePath().ToUTF8(), Absolute("kit/a1.wav"));
  p.SetPathText(Text("/elsewhere/b.wav"));
  // The base folder is still set; the mark alone makes the path stand by itself.
  p.SetCustomPath(true);
  EXPECT_EQ(p.GetAbsolutePath().ToUTF8(), "/elsewhere/b.wav");
}

// The folder's accepted files (no folders) in the file list's natural order. Numbers compare by
// value at the start of a name or after a blank; right after a letter their digits compare as
// characters, so "a10" lies between "a1" and "a2".
TEST_F(YPathParameterTest, PositionWalksTheFolderInNaturalOrder) {
  struct Case {
    const char* folder;
    std::vector<std::string> order;  // first, middle, last
  };
  for (const Case& c : {Case{"spaced", {"a 1", "a 2", "a 10"}}, Case{"joined", {"a1", "a10", "a2"}}}) {
    // Made in reverse order, so the expected order has to come from the list's sorting. The filter
    // has to keep notes.txt out.
    MakeFiles(c.folder, {c.order[2] + ".wav", c.order[1] + ".wav", c.order[0] + ".wav", "notes.txt"});
    // A folder whose name would pass the filter. If it were listed there would be four entries,
    // and the positions below would no longer fit.
    fs::create_directories(root_ / c.folder / "folder.wav");
    const std::string folder = std::string(c.folder) + "/";
    YPathParameter p;
    DefineSelector(p, folder + c.order[2] + ".wav");

    EXPECT_DOUBLE_EQ(p.GetNormalized(), 1.0) << c.folder;
    EXPECT_EQ(p.GetCurrentFileIndex(), 2) << c.folder;
    // With three files the last index is 2, so index i sits at i / 2: 0, 0.5 and 1.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(p.ValueToText(i / 2.0).ToUTF8(), c.order[i]) << c.folder;

    EXPECT_TRUE(p.SetNormalized(0.5)) << c.folder;
    EXPECT_EQ(p.GetPathText().ToUTF8(), folder + c.order[1] + ".wav");
    EXPECT_DOUBLE_EQ(p.GetNormalized(), 0.5) << c.folder;
    // 0.6 * 2 = 1.2 rounds to index 1, the file already current, so the call reports no change.
    EXPECT_FALSE(p.SetNormalized(0.6)) << c.folder;  // still the middle file
    EXPECT_TRUE(p.SetNormalized(0.0)) << c.folder;
    EXPECT_EQ(p.GetPathText().ToUTF8(), folder + c.order[0] + ".wav");
    EXPECT_EQ(p.GetValueText().ToUTF8(), c.order[0]);

    // Outside input: NaN changes nothing, infinities count as the ends.
    EXPECT_FALSE(p.SetNormalized(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_TRUE(p.SetNormalized(std::numeric_limits<double>::infinity()));
    EXPECT_EQ(p.GetPathText().ToUTF8(), folder + c.order[2] + ".wav");
    EXPECT_TRUE(p.SetNormalized(-std::numeric_limits<double>::infinity()));
    EXPECT_EQ(p.GetPathText().ToUTF8(), folder + c.order[0] + ".wav");
  }
}

TEST_F(YPathParameterTest, HalfwayRoundsToTheEvenIndex) {
  MakeFiles("two", {"a1.wav", "a2.wav"});
  MakeFiles("four", {"b1.wav", "b2.wav", "b3.wav", "b4.wav"});
  struct Case {
    const char* path;
    double position;
    const char* expected;
  };
  // Two files: 0.5 * 1 = 0.5 goes to index 0, so the path moves from a2 back to a1. Four files:
  // 0.5 * 3 = 1.5 goes to index 2, which is b3, and 1/6 * 3 = 0.5 goes to index 0. Rounding halves
  // up would pick a2 and b2 in the first and last case.
  for (const Case& c : {Case{"two/a2.wav", 0.5, "two/a1.wav"}, Case{"four/b1.wav", 0.5, "four/b3.wav"},
                        Case{"four/b1.wav", 1.0 / 6.0, "four/b1.wav"}}) {
    YPathParameter p;
    DefineSelector(p, c.path);
    p.SetNormalized(c.position);
    EXPECT_EQ(p.GetPathText().ToUTF8(), c.expected) << c.path << " " << c.position;
  }
}

// One file, no accepted file, a missing folder, a file that is not listed.
TEST_F(YPathParameterTest, SmallAndEmptyFolders) {
  MakeFiles("one", {"only.wav"});
  MakeFiles("none", {"readme.txt"});
  MakeFiles("other", {"c1.wav", "c2.wav"});
  struct Case {
    const char* path;
    const char* text;         // ValueToText at every position
    const char* afterSet;     // the path after SetNormalized(1)
    bool changes;
  };
  // A single file makes the last index 0, so each position means that file. Without accepted files
  // the text is "Undefined" and the path is kept. A current file that is not in its folder reads
  // as position 0, but a set still moves to a listed file.
  for (const Case& c : {Case{"one/only.wav", "only", "one/only.wav", false},
                        Case{"none/x.wav", "Undefined", "none/x.wav", false},
                        Case{"missing/x.wav", "Undefined", "missing/x.wav", false},
                        Case{"other/gone.wav", nullptr, "other/c2.wav", true}}) {
    YPathParameter p;
    DefineSelector(p, c.path);
    EXPECT_DOUBLE_EQ(p.GetNormalized(), 0.0) << c.path;
    // The case with two listed files is left out because its text depends on the position.
    if (c.text != nullptr) {
      for (double x : {0.0, 0.5, 1.0}) EXPECT_EQ(p.ValueToText(x).ToUTF8(), c.text) << c.path << " " << x;
      EXPECT_FALSE(p.SetNormalized(0.0)) << c.path;
    }
    EXPECT_EQ(p.SetNormalized(1.0), c.changes) << c.path;
    EXPECT_EQ(p.GetPathText().ToUTF8(), c.afterSet) << c.path;
  }
}

TEST_F(YPathParameterTest, EditKindsHaveNoPosition) {
  MakeFiles("kit", {"a1.wav", "a2.wav"});
  for (int32_t kind : {0, 1}) {
    YPathParameter p;
    DefineSelector(p, "kit/a2.wav", kind);
    EXPECT_DOUBLE_EQ(p.GetNormalized(), 0.0) << kind;
    EXPECT_FALSE(p.SetNormalized(0.0)) << kind;
    EXPECT_TRUE(p.ValueToText(0.0).IsEmpty()) << kind;
    // Even an explicit refresh builds no list for the edit kinds.
    p.RefreshFileList();
    EXPECT_EQ(p.GetCurrentFileIndex(), -1) << kind;  // never listed
    EXPECT_EQ(p.GetPathText().ToUTF8(), "kit/a2.wav") << kind;
  }
}

// Linux paths compare exactly: "Kit" and "kit" are two folders, and a new path lists again.
TEST_F(YPathParameterTest, ListIsRebuiltWhenThePathChangesEvenInCaseOnly) {
  MakeFiles("Kit", {"a1.wav", "a2.wav", "a3.wav"});
  MakeFiles("kit", {"b1.wav", "b2.wav"});
  YPathParameter p;
  DefineSelector(p, "Kit/a3.wav");
  EXPECT_DOUBLE_EQ(p.GetNormalized(), 1.0);
  // The list remembers the full path of the file, not just its folder, so moving to another file
  // of the same folder also makes it list again.
  EXPECT_EQ(p.GetListedPath().ToUTF8(), Absolute("Kit/a3.wav"));

  p.SetPathText(Text("kit/b2.wav"));
  EXPECT_DOUBLE_EQ(p.GetNormalized(), 1.0);
  EXPECT_EQ(p.ValueToText(0.0).ToUTF8(), "b1");
  EXPECT_EQ(p.GetListedPath().ToUTF8(), Absolute("kit/b2.wav"));

  // A file of the same name in another letter case is not the current file.
  p.SetPathText(Text("kit/B2.wav"));
  // GetCurrentFileIndex does not build the list itself, so the new path is listed here first.
  p.RefreshFileList();
  // B2.wav is not found, and index 0 stands in for it; b2.wav would be index 1.
  EXPECT_EQ(p.GetCurrentFileIndex(), 0);

  // The folder changes while the path stays: listed again only once the path changes.
  MakeFiles("kit", {"b0.wav"});
  // b0.wav now exists and would sort first, but the path is unchanged, so the text still comes
  // from the kept list.
  EXPECT_EQ(p.ValueToText(0.0).ToUTF8(), "b1");
  p.SetPathText(Text("kit/b1.wav"));
  EXPECT_EQ(p.ValueToText(0.0).ToUTF8(), "b0");
}

TEST_F(YPathParameterTest, StoreWritesThePathAndTheCustomMark) {
  struct Case {
    int32_t kind;
    const char* path;
    bool custom;
    bool markWritten;
  };
  // The mark is written only for kind 2 with a custom path: the second case lacks the custom path
  // and the third has the wrong kind, so neither writes it.
  for (const Case& c : {Case{2, "/samples/a.wav", true, true}, Case{2, "kit/a.wav", false, false},
                        Case{1, "/samples/a.wav", true, false}, Case{2, "", false, false}}) {
    YPathParameter p;
    DefineSelector(p, c.path, c.kind);
    p.SetCustomPath(c.custom);
    YXMLItem item;
    p.Store(YStoreContext{YStoreContext::kSaving, &item}, YStoreForm::Values);
    const YXMLAttribute* path = item.FindAttribute(YHashedName(Text("#ir")));
    ASSERT_NE(path, nullptr) << c.path;  // written even when empty
    EXPECT_EQ(path->GetValue().ToString().ToUTF8(), c.path);
    const YXMLAttribute* mark = item.FindAttribute(YHashedName(Text("#irCustomPath")));
    EXPECT_EQ(mark != nullptr, c.markWritten) << c.kind << " " << c.path;
    if (mark != nullptr) {
      EXPECT_EQ(mark->GetValue().ToInt32(), 1);
    }

    YPathParameter loaded;
    DefineSelector(loaded, "default.wav", c.kind);
    // Starts from the opposite of the saved mark, so the result shows whether loading touched it.
    loaded.SetCustomPath(!c.custom);
    // The same Store call loads here because the context lacks kSaving. kCurrentKeyForm selects
    // the keys beginning with "#", the ones saving writes.
    loaded.Store(YStoreContext{YStoreContext::kCurrentKeyForm, &item}, YStoreForm::Values);
    EXPECT_EQ(loaded.GetPathText().ToUTF8(), c.path);
    // Kind 2 takes the mark back (cleared when missing); the edit kinds keep theirs.
    EXPECT_EQ(loaded.IsCustomPath(), c.kind == 2 ? c.custom : !c.custom) << c.kind << " " << c.path;
  }
}

// A host position that still waits for the next block is saved as SetNormalized would leave the
// path, for every position and the edit kinds, which take none; the path itself stays.
TEST_F(YPathParameterTest, AWaitingHostPositionIsSavedAsSetNormalizedWouldLeaveThePath) {
  MakeFiles("kit", {"a.wav", "b.wav", "c.wav"});
  const double kNaN = std::numeric_limits<double>::quiet_NaN();
  const double kInf = std::numeric_limits<double>::infinity();
  // Saves into a fresh item and returns the stored path. The fallback "-" would show that no path
  // was written at all.
  const auto saved = [](YPathParameter& p) {
    YXMLItem item;
    p.Store(YStoreContext{YStoreContext::kSaving, &item}, YStoreForm::Values);
    return item.GetAttributeText(YHashedName(Text("#ir")), Text("-")).ToUTF8();
  };
  for (const int32_t kind : {2, 1}) {
    bool moved = false;  // some position saves another path than the parameter's own
    // From c.wav, the last of three files, 0.5 and 0.6 lead to b.wav, while 0 and 0.25 lead to
    // a.wav, since 0.25 * 2 = 0.5 rounds to the even index 0. Minus infinity counts as 0. Position
    // 1, NaN and plus infinity stay on c.wav.
    for (const double position : {0.0, 0.5, 0.6, 1.0, 0.25, kNaN, kInf, -kInf}) {
      SCOPED_TRACE("kind " + std::to_string(kind) + ", position " + std::to_string(position));
      // The reference: this one really takes the position, while the other below only has it
      // waiting.
      YPathParameter set;
      DefineSelector(set, "kit/c.wav", kind);
      set.SetNormalized(position);
      YPathParameter waiting;
      DefineSelector(waiting, "kit/c.wav", kind);
      {
        // The position counts as waiting only while this object lives. After the block the same
        // parameter saves its own path again.
        const YPendingStoreValues scope({{&waiting, position}});
        EXPECT_EQ(saved(waiting), saved(set));
      }
      moved = moved || saved(set) != "kit/c.wav";
      EXPECT_EQ(waiting.GetPathText().ToUTF8(), "kit/c.wav");
      EXPECT_EQ(saved(waiting), "kit/c.wav");
    }
    // Guards against an empty comparison: if no position moved the path, both sides would agree
    // without testing anything. Kind 1 takes no position, so there nothing may move.
    EXPECT_EQ(moved, kind == 2);
  }
}

TEST_F(YPathParameterTest, LoadReadsTheKeyFormAndMissingKeysClear) {
  YXMLItem item;
  item.SetAttribute(YHashedName(Text("parameterir")), YVariant(Text("old/form.wav")));
  item.SetAttribute(YHashedName(Text("#irCustomPath")), YVariant(static_cast<int8_t>(1)));
  YPathParameter p;
  DefineSelector(p, "default.wav");
  // A context without kCurrentKeyForm reads the path under "parameter" plus the ID instead of "#"
  // plus the ID.
  p.Store(YStoreContext{0, &item}, YStoreForm::Values);
  EXPECT_EQ(p.GetPathText().ToUTF8(), "old/form.wav");
  EXPECT_FALSE(p.IsCustomPath());  // the older form's mark would be "parameterirCustomPath"

  p.SetCustomPath(true);
  YXMLItem empty;
  // Loading from an item without the keys empties the path and clears the mark; it does not keep
  // the earlier values.
  p.Store(YStoreContext{YStoreContext::kCurrentKeyForm, &empty}, YStoreForm::Values);
  EXPECT_TRUE(p.GetPathText().IsEmpty());
  EXPECT_FALSE(p.IsCustomPath());
}

TEST_F(YPathParameterTest, PresetTreesAndUnstorableParametersAreLeftAlone) {
  struct Case {
    bool storable;
    bool inPresets;
    bool presetTree;
    bool takesPart;
  };
  // A parameter takes part when it is storable and either the tree is no preset or StoreAlways is
  // set. The last case shows that StoreAlways can't make up for a missing Storable flag.
  for (const Case& c : {Case{true, false, true, false}, Case{true, true, true, true}, Case{true, false, false, true},
                        Case{false, true, false, false}}) {
    YXMLItem root;
    // The flag sits on the root while the parameter is stored in a child, so Store has to look up
    // the tree to find it.
    if (c.presetTree) root.SetFlags(static_cast<uint8_t>(root.GetFlags() | YPresetManager::PresetFlag));
    YXMLItem& item = root.GetSubitem(Text("Module"));
    item.SetAttribute(YHashedName(Text("#ir")), YVariant(Text("from/tree.wav")));
    YPathParameter p;
    DefineSelector(p, "kept.wav");
    p.SetFlag(YParameterFlag::Storable, c.storable);
    p.SetFlag(YParameterFlag::StoreAlways, c.inPresets);
    p.Store(YStoreContext{YStoreContext::kCurrentKeyForm, &item}, YStoreForm::Values);
    EXPECT_EQ(p.GetPathText().ToUTF8(), c.takesPart ? "from/tree.wav" : "kept.wav")
        << c.storable << c.inPresets << c.presetTree;

    // The same rule holds for saving, which gets a child of its own so that the key put into
    // "Module" can't be mistaken for a written one.
    YXMLItem& saved = root.GetSubitem(Text("Saved"));
    p.Store(YStoreContext{YStoreContext::kSaving, &saved}, YStoreForm::Values);
    EXPECT_EQ(saved.FindAttribute(YHashedName(Text("#ir"))) != nullptr, c.takesPart);
  }
}

// Every kind-2 set posts one record for the editor, changed or not; sets before the editor's queue
// runs leave one record.
TEST_F(YPathParameterTest, EachSetPostsOneChangeNotification) {
  MakeFiles("kit", {"a1.wav", "a2.wav"});
  YPathParameter p;
  DefineSelector(p, "kit/a1.wav");
  EditedCounter editor;
  p.EditedEvent().AddCallback(&editor, &EditedCounter::OnEdited);

  struct Step {
    double position;
    bool changes;
  };
  // The second step sets the position already held: it reports no change but still posts its
  // record.
  for (const Step& s : {Step{1.0, true}, Step{1.0, false}, Step{0.0, true}}) {
    const int before = editor.calls.load();
    EXPECT_EQ(p.SetNormalized(s.position), s.changes);
    EXPECT_EQ(p.EditedEvent().GetPendingCount(), 1);
    EXPECT_EQ(editor.calls.load(), before);  // posted, not run
    // The flush runs the posted record, so each round starts with none pending.
    GetDeferredCallQueue().Flush();
    EXPECT_EQ(editor.calls.load(), before + 1);
  }
  p.SetNormalized(1.0);
  p.SetNormalized(0.0);
  // The second set finds a record still waiting and adds no other, so a host that automates
  // quickly can't fill the queue.
  EXPECT_EQ(p.EditedEvent().GetPendingCount(), 1);

  // The edit kinds have nothing to set and post nothing.
  YPathParameter edit;
  DefineSelector(edit, "kit/a1.wav", 0);
  edit.EditedEvent().AddCallback(&editor, &EditedCounter::OnEdited);
  edit.SetNormalized(1.0);
  EXPECT_EQ(edit.EditedEvent().GetPendingCount(), 0);
}

// The host automates and asks texts while the editor switches folders and flushes its queue.
TEST_F(YPathParameterTest, HostSetsWhileTheEditorChangesPathThreads) {
  // The folders have different numbers of files, so an index taken from one list can lie beyond
  // the end of the other.
  MakeFiles("x", {"x1.wav", "x2.wav", "x3.wav"});
  MakeFiles("y", {"y1.wav", "y2.wav"});
  YPathParameter p;
  DefineSelector(p, "x/x1.wav");
  EditedCounter editor;
  p.EditedEvent().AddCallback(&editor, &EditedCounter::OnEdited);
  std::atomic<bool> stop{false};
  std::atomic<int> bad{0};
  // Each thread reports its progress under its own index, 0 for the host and 1 for the GUI thread.
  YProgressWatchdog watchdog("host sets against path changes", {"host thread", "GUI thread"});

  std::thread host([&] {
    for (int i = 0; i < 400; ++i) {
      watchdog.Advance(0);
      // Runs through 0, 0.25, 0.5, 0.75 and 1.
      p.SetNormalized((i % 5) / 4.0);
      const double position = p.GetNormalized();
      // Written as a negated range check so that NaN counts as bad too. The threads count failures
      // in an atomic, and the test checks the total after joining them.
      if (!(position >= 0.0 && position <= 1.0)) bad.fetch_add(1);
      const std::string text = p.ValueToText(0.0).ToUTF8();
      // Position 0 is the first file of whichever folder is current, so any other text would mean
      // a path and a list that do not belong together.
      if (text != "x1" && text != "y1") bad.fetch_add(1);
      if (p.EditedEvent().GetPendingCount() > 1) bad.fetch_add(1);
    }
    watchdog.Done(0);
    // Ends the GUI thread's loop, so path changes go on for as long as the host is setting
    // positions.
    stop.store(true);
  });
  std::thread gui([&] {
    for (int i = 0; !stop.load(); ++i) {
      // Swaps folders each round and starts from the last file of each, which is a position the
      // next host set usually has to leave.
      p.SetPathText(Text(i % 2 == 0 ? "y/y2.wav" : "x/x3.wav"));
      (void)p.GetValueText();
      GetDeferredCallQueue().Flush();
      watchdog.Advance(1);
    }
    watchdog.Done(1);
  });
  host.join();
  gui.join();
  EXPECT_EQ(bad.load(), 0);
  // Delivers a record posted after the GUI thread's last flush, so at least one call is certain by
  // now.
  GetDeferredCallQueue().Flush();
  EXPECT_GE(editor.calls.load(), 1);
  const std::string last = p.GetPathText().ToUTF8();
  // Which file is current at the end depends on how the threads interleaved; only the folder can
  // be checked.
  EXPECT_TRUE(last.rfind("x/", 0) == 0 || last.rfind("y/", 0) == 0) << last;
}

}  // namespace
