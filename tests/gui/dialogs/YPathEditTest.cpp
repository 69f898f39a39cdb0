// The path edit: its select button runs the file selection window on the field's file, the window
// answered through the modal script; a chosen file comes back relative to the base path when it lies
// below it, else absolute, and Cancel changes nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/threads/YEventReceiver.h"
#include "gui/controls/base/YControlEvents.h"
#include "gui/controls/text/YEdit.h"
#include "gui/dialogs/YFileList.h"
#include "gui/dialogs/YFileSelectionWindow.h"
#include "gui/dialogs/YFileSelector.h"
#include "gui/dialogs/YPathEdit.h"
#include "gui/kit/YControlTestWindow.h"
#include "gui/kit/YModalScript.h"

namespace path_edit_test {

namespace fs = std::filesystem;
using gui_kit::YControlTestWindow;
using gui_kit::YModalScript;

struct YChangeLog : YEventReceiver {
  ~YChangeLog() override { DisconnectAll(); }
  void On(const YControlArgs&) { ++changes; }
  int32_t changes = 0;
};

class YPathEditTest : public ::testing::Test {
 protected:
  YPathEditTest() {
    window.BackEnd().SetScreens({{{0, 0, 1279, 799}, {0, 0, 1279, 799}, 96}});
    char pattern[] = "/tmp/corvane-pathedit-XXXXXX";
    if (mkdtemp(pattern) == nullptr) std::abort();
    dir = pattern;
    fs::create_directories(dir + "/base/Kits");
    fs::create_directories(dir + "/other");
    for (const char* f : {"base/Kits/kick.wav", "base/Kits/snare.wav", "other/loop.wav"}) std::ofstream(dir + "/" + f) << f;
  }
  ~YPathEditTest() override {
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }
  YString Path(const std::string& relative) const { return YString::FromUTF8(dir + "/" + relative); }

  // Presses select; the window notes the file it opened on, goes to directory (absolute) and chooses
  // file with answer ("Ok" or "Cancel").
  std::string Choose(YPathEdit& edit, const std::string& directory, const std::string& file, bool ok,
                     std::string* openedOn = nullptr) {
    YModalScript script(window.BackEnd());
    script.When("Select file").Expect([&](YControl& shown) {
      auto& files = static_cast<YFileSelectionWindow&>(shown);
      if (openedOn != nullptr) *openedOn = files.GetFilePath().ToUTF8();
      files.GetSelector().GoToAbsolutePath(Path(directory));
      files.SetFileName(YString::FromUTF8(file), true);
      if (ok)
        files.OnOk({nullptr, &files, 0, 0, 0, 0});
      else
        files.CloseWithResult(2);
    });
    edit.OnSelect({nullptr, &edit.GetSelectButton(), 0, 0, 0, 0});
    window.Tick();
    return edit.GetField().GetText().ToUTF8();
  }

  YControlTestWindow window{{500, 300}};
  std::string dir;
};

TEST_F(YPathEditTest, AChosenFileComesBackRelativeBelowTheBaseAndAbsoluteElsewhere) {
  auto* edit = new YPathEdit(&window.Root(), YString("Sample"), Path("base"));
  EXPECT_EQ(edit->GetField().GetName().ToUTF8(), "path");
  EXPECT_EQ(edit->GetSelectButton().GetName().ToUTF8(), "select");
  edit->GetField().SetText(YString("Kits/kick.wav"));
  window.Tick();
  YChangeLog log;
  edit->Changed.AddCallback(&log, &YChangeLog::On);

  std::string openedOn;
  EXPECT_EQ(Choose(*edit, "base/Kits", "snare.wav", true, &openedOn), "Kits/snare.wav");
  EXPECT_EQ(openedOn, dir + "/base/Kits/kick.wav");
  EXPECT_EQ(log.changes, 1);
  EXPECT_EQ(edit->GetAbsolutePath().ToUTF8(), dir + "/base/Kits/snare.wav");

  EXPECT_EQ(Choose(*edit, "base/Kits", "kick.wav", false), "Kits/snare.wav");  // Cancel
  EXPECT_EQ(log.changes, 1);
}

TEST_F(YPathEditTest, WithoutABasePathTheWholeMachineIsShownAndPathsStayAbsolute) {
  auto* edit = new YPathEdit(&window.Root(), YString("Sample"), YString());
  EXPECT_EQ(Choose(*edit, "other", "loop.wav", true), dir + "/other/loop.wav");
  EXPECT_EQ(edit->GetAbsolutePath().ToUTF8(), dir + "/other/loop.wav");
}

}  // namespace path_edit_test
