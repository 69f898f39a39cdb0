// The path picker window and the path control on temporary folders, the picker answered through
// the modal script: relative and absolute choices, Cancel, the stored state of a direct use and of
// the control's use.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/settings/YXMLItem.h"
#include "core/threads/YEventReceiver.h"
#include "gui/controls/buttons/YButton.h"
#include "gui/controls/captions/YCaption.h"
#include "gui/controls/panels/YPanel.h"
#include "gui/controls/text/YEdit.h"
#include "gui/dialogs/YDirectoryTree.h"
#include "gui/dialogs/YPathControl.h"
#include "gui/dialogs/YPathPickerWindow.h"
#include "gui/kit/YControlTestWindow.h"
#include "gui/kit/YModalScript.h"

namespace {

namespace fs = std::filesystem;
using gui_kit::YControlTestWindow;
using gui_kit::YModalScript;

// Writes the events of one control into a string in the order they arrive, so a test can check
// both which events came and their order.
class YPathEventLog : public YEventReceiver {
 public:
  explicit YPathEventLog(YControl& control) {
    control.Changed.AddCallback(this, &YPathEventLog::OnChanged);
    control.Restored.AddCallback(this, &YPathEventLog::OnRestored);
  }
  // The log is a local of the test and dies before the fixture's window and the control in it, so
  // the control must not keep callbacks into it.
  ~YPathEventLog() override { DisconnectAll(); }
  void OnChanged(const YControlArgs&) { log += "change;"; }
  void OnRestored(const YControlArgs&) { log += "restored;"; }
  std::string log;
};

class YPathPickerTest : public ::testing::Test {
 protected:
  YPathPickerTest() {
    window_.BackEnd().SetScreens({{{0, 0, 1279, 799}, {0, 0, 1279, 799}, 96}});
    // A writable array and not a pointer to a literal, because mkdtemp() replaces the X characters
    // in place.
    char pattern[] = "/tmp/corvane-picker-XXXXXX";
    if (mkdtemp(pattern) == nullptr) std::abort();
    dir_ = pattern;
    // Parents are created on the way. "other" lies beside "data", so a control rooted at "data"
    // can reach it only by going up.
    for (const char* d : {"data/Sub/Deep", "data/Other/Inner", "data/Other/Side/Leaf", "other"}) fs::create_directories(dir_ + "/" + d);
  }
  ~YPathPickerTest() override {
    // With an error code remove_all() reports a failed removal without throwing a filesystem
    // error, which must not leave a destructor.
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  YString Path(const std::string& relative) const { return YString::FromUTF8(dir_ + "/" + relative); }
  // A path control under root; the picker the select button opens chooses (an absolute path,
  // reached from a root of rootForChoice when given) and is answered with answer.
  std::string Choose(YPathControl& control, const std::string& choice, const char* answer = "Ok",
                     const std::string& rootForChoice = std::string(), std::string* openedAt = nullptr) {
    // Queued before OnSelect(), which runs the picker modally. The strings are captured by value.
    script_.When("Select path")
        .Expect([=, this](YControl& window) {
          auto& picker = static_cast<YPathPickerWindow&>(window);
          // Read before the tree is touched, so it is the place where the picker opened and not
          // the choice made below.
          if (openedAt != nullptr) *openedAt = picker.GetChosenPath().ToUTF8();
          // The root moves first, so that a choice outside the control's own root can be selected
          // afterwards. "." stands for the temporary folder itself, which Path() would spell with
          // a trailing "/.".
          if (!rootForChoice.empty())
            picker.GetTree().SetRootPath(rootForChoice == "." ? YString::FromUTF8(dir_) : Path(rootForChoice), false, true);
          if (!choice.empty()) picker.GetTree().SelectPath(Path(choice), false);
        })
        .Click(answer);
    control.OnSelect({nullptr, nullptr, 0, 0, 0, 0});
    EXPECT_EQ(script_.GetPendingStepCount(), 0u);
    window_.Tick();
    return control.GetField().GetText().ToUTF8();
  }

  std::string dir_;
  YControlTestWindow window_{{400, 300}};
  // Uses the back end of window_, so it must stay declared after it.
  YModalScript script_{window_.BackEnd()};
};

using YPathControlTest = YPathPickerTest;
using YPathPickerWindowTest = YPathPickerTest;

TEST_F(YPathControlTest, TheFieldHoldsTheChoiceRelativeToTheRoot) {
  auto* control = new YPathControl(&window_.Root(), YString("Folder"), Path("data"));
  window_.Layout();
  YPathEventLog log(*control);
  EXPECT_EQ(Choose(*control, "data/Sub/Deep"), "Sub/Deep");
  EXPECT_EQ(log.log, "change;");
  // The choice is outside "data", and the field still holds a relative path that climbs out of the
  // root: from data to its parent, then into other.
  EXPECT_EQ(Choose(*control, "other", "Ok", "."), "../other");
  log.log.clear();
  // The log was cleared just before, so the empty log below belongs to Cancel alone: neither the
  // text nor an event changes.
  EXPECT_EQ(Choose(*control, "data/Sub", "Cancel"), "../other");
  EXPECT_EQ(log.log, "");

  auto* whole = new YPathControl(&window_.Root(), YString("Whole"), YString());
  window_.Layout();
  // Without a root there is nothing to be relative to, so the field gets the absolute path.
  EXPECT_EQ(Choose(*whole, "data/Sub"), dir_ + "/data/Sub");
}

TEST_F(YPathControlTest, ThePickerOpensAtTheFieldsDeepestExistingPart) {
  auto* control = new YPathControl(&window_.Root(), YString("Folder"), Path("data"));
  window_.Layout();
  std::string opened;
  EXPECT_EQ(Choose(*control, "data/Sub/Deep"), "Sub/Deep");
  // The stored "Path" of that run does not bring the picker back there.
  control->GetField().SetText(YString("Other/Missing/More"));
  // Of "Other/Missing/More" only the first part exists, so the picker opens at data/Other. Ok
  // without a new choice then shortens the field to "Other".
  EXPECT_EQ(Choose(*control, "", "Ok", "", &opened), "Other");
  EXPECT_EQ(opened, dir_ + "/data/Other");
  control->GetField().SetText(YString());
  // An empty field opens the picker at the control's root, and Cancel leaves the field empty.
  EXPECT_EQ(Choose(*control, "", "Cancel", "", &opened), "");
  EXPECT_EQ(opened, dir_ + "/data");
}

TEST_F(YPathControlTest, PartsAndLoadState) {
  auto* control = new YPathControl(&window_.Root(), YString("Folder"), Path("data"));
  window_.Layout();
  EXPECT_EQ(control->GetSelectButton().GetCaptionRef().Get().GetPictureNumber(), YPathControl::kSelectIcon);
  EXPECT_EQ(control->GetSelectButton().GetLayoutRatio().width, 0);
  EXPECT_EQ(control->GetClientControl(), &control->GetField());
  YPathEventLog log(*control);
  control->GetField().SetText(YString("Sub"));
  YXMLItem state(YString("state"));
  control->SaveState(state);
  // Changed after saving, so that the "Sub" found below can only come from the stored state.
  control->GetField().SetText(YString("Other"));
  control->LoadState(state);
  EXPECT_EQ(control->GetField().GetText().ToUTF8(), "Sub");
  // Position 0 means that the restore is the first event logged, although the log was connected
  // before both SetText() calls. Events after it are left open.
  EXPECT_EQ(log.log.find("restored;"), 0u) << log.log;
}

TEST_F(YPathPickerWindowTest, ADirectUseRestoresRootSelectionAndBranches) {
  {
    // Lives in its own scope, so it is gone before the second picker with the same name is made;
    // what that one shows must come from the stored state.
    YPathPickerWindow picker(&window_.Root(), YString("ImportAllFiles"), YString("Import"), Path("data"), true);
    EXPECT_EQ(picker.GetName().ToUTF8(), "Directory_ImportAllFiles");
    EXPECT_EQ(picker.GetTree().GetName().ToUTF8(), "tree");
    EXPECT_EQ(picker.GetCustomPanel().GetName().ToUTF8(), "custom");
    script_.When("Import")
        .Expect([&](YControl&) {
          YDirectoryTree& tree = picker.GetTree();
          tree.SetRootPath(Path("data/Other"), false, true);
          // Side is opened but the choice is its sibling Inner. When Side is open again later,
          // that comes from the stored branches and not from revealing the selection.
          tree.ToggleOpen(tree.FindNode(YString("Side"), false));
          tree.SelectPath(Path("data/Other/Inner"), false);
        })
        .Click("Ok");
    EXPECT_EQ(picker.ShowModal(), 1);
    EXPECT_EQ(picker.GetChosenPath().ToUTF8(), dir_ + "/data/Other/Inner");
  }
  YXMLItem stored(YString("state"));
  {
    // Built with "data" as its root again, yet the checks expect data/Other: the stored root takes
    // precedence over the argument.
    YPathPickerWindow picker(&window_.Root(), YString("ImportAllFiles"), YString("Import"), Path("data"), true);
    std::string root, chosen;
    bool open = false;
    script_.When("Import")
        .Expect([&](YControl&) {
          YDirectoryTree& tree = picker.GetTree();
          root = tree.GetRootPath().ToUTF8();
          chosen = picker.GetChosenPath().ToUTF8();
          const YDirectoryNode* side = tree.FindNode(YString("Side"), false);
          // FindNode() may return null; the branch then counts as closed and the check below fails
          // instead of crashing.
          open = side != nullptr && (side->flags & YDirectoryNode::kOpen) != 0;
        })
        .Click("Cancel");
    EXPECT_EQ(picker.ShowModal(), 2);
    EXPECT_EQ(root, dir_ + "/data/Other");
    EXPECT_EQ(chosen, dir_ + "/data/Other/Inner");
    EXPECT_TRUE(open);
    // Stored again on Cancel, with the tree's branches.
    picker.SaveState(stored);
  }
  EXPECT_EQ(stored.FindAttribute(YHashedName(YString("Root")))->GetValue().ToString().ToUTF8(), dir_ + "/data/Other");
  EXPECT_EQ(stored.FindAttribute(YHashedName(YString("Path")))->GetValue().ToString().ToUTF8(),
            dir_ + "/data/Other/Inner");
  // The branches are stored in a subitem under the tree control's own name, "tree", which is why
  // that name is checked above.
  EXPECT_NE(stored.FindSubitem(YString("tree")), nullptr);
}

}  // namespace
