// Numbered screenshots: the file's name and folder from the product's name, the first free number
// up to 99, an unwritable folder reported once with the marker cleared before the box, and the
// caption panel's Ctrl+Shift click (with Alt: the structure export instead).
#include "editor/manual/YManualScreenshots.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/image/YBitmap.h"
#include "core/system/YModule.h"
#include "core/system/YPrompts.h"
#include "editor/manual/YManualWriter.h"
#include "editor/window/YWindowCapture.h"
#include "gui/controls/base/YControlStructure.h"
#include "gui/kit/YControlTestWindow.h"
#include "gui/system/YWindowMessages.h"
#include "gui/system/YWindows.h"
#include "gui/system/YWindowsModule.h"

namespace {

namespace fs = std::filesystem;

// The error boxes shown, each with the modal marker as it stood when the box came.
struct YErrorBoxLog {
  // Static, because the prompt hook is a plain function without an object to keep them in. They
  // outlive a test, so the fixture's constructor clears them.
  static inline std::vector<std::string> messages;
  static inline std::vector<int32_t> markers;
  static void Show(void*, const YString& body, const YString&) {
    messages.push_back(body.ToUTF8());
    // Read while the box is being shown, the only moment that tells a marker cleared before the
    // box from one cleared after it.
    markers.push_back(YWindows::Get()->GetModalMarker());
  }
};

class YManualScreenshotsTest : public ::testing::Test {
 protected:
  // The prompt hooks are passed as a pointer to a member, and the writer hooks are emptied before
  // the real ones are installed. Both earlier values are kept for the destructor.
  YManualScreenshotsTest() {
    YErrorBoxLog::messages.clear();
    YErrorBoxLog::markers.clear();
    hooks_.showErrorMessage = &YErrorBoxLog::Show;
    previousPrompts_ = SetPromptHooks(&hooks_);
    previousWriter_ = SetManualWriterHooks(nullptr);
    InstallManualWriterHooks();
  }
  // Runs before the members are destroyed, so the prompt system no longer points at hooks_ when
  // that goes away.
  ~YManualScreenshotsTest() override {
    SetManualWriterHooks(previousWriter_);
    SetPromptHooks(previousPrompts_);
  }
  fs::path Screenshots() {
    return fs::path(YModule::GetDataPath_File_User(*window_.Root().GetModule(), YString("SCREENSHOTS"), false).ToUTF8());
  }
  void SetProduct(const char* name) { window_.Root().GetModule()->SetName(YString::FromUTF8(name)); }
  // The three bytes of "old" mark an untouched file: later checks take size 3 as left alone and
  // anything larger as overwritten by a PNG.
  static void Touch(const fs::path& file) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "old";
  }

  gui_kit::YControlTestWindow window_{{64, 48}};
  YPromptHooks hooks_;
  const YPromptHooks* previousPrompts_ = nullptr;
  const YManualWriterHooks* previousWriter_ = nullptr;
};

TEST_F(YManualScreenshotsTest, NamesFolderAndFileAfterTheProduct) {
  struct Case {
    const char* product;
    const char* folder;
  };
  // One word is dropped whatever its case and wherever it stands, even twice in a row as in the
  // last case. The rest keeps its case, and no double space is left.
  const Case cases[] = {{"Vornhalt Demo", "Demo"}, {"vornhalt demo", "demo"}, {"VORNHALT Demo", "Demo"},
                        {"Demo Vornhalt Vornhalt X", "Demo X"}};
  for (const Case& c : cases) EXPECT_EQ(ScreenshotProductName(YString::FromUTF8(c.product)).ToUTF8(), c.folder) << c.product;

  SetProduct("Vornhalt Demo");
  SaveNumberedScreenshot(window_.Root());
  const fs::path first = Screenshots() / "Demo" / "Demo00.png";
  ASSERT_TRUE(fs::exists(first));
  YBitmap saved;
  saved.LoadPNGFile(YString::FromUTF8(first.string()));
  YBitmap captured;
  // Nothing changes the window after the screenshot, so a fresh capture is the reference for its
  // 64 * 48 * 4 = 12288 bytes.
  CaptureWindowToBitmap(window_.Root(), captured);
  ASSERT_EQ(saved.Width(), 64);
  ASSERT_EQ(saved.Height(), 48);
  EXPECT_EQ(0, std::memcmp(saved.Pixels(), captured.Pixels(), 64 * 48 * 4));
  SaveNumberedScreenshot(window_.Root());
  // 00 is taken by the first call, so the second one moves on to 01.
  EXPECT_TRUE(fs::exists(Screenshots() / "Demo" / "Demo01.png"));
  EXPECT_TRUE(YErrorBoxLog::messages.empty());
  // -1 is the marker's value when nothing modal is going on, so saving leaves nothing set.
  EXPECT_EQ(YWindows::Get()->GetModalMarker(), -1);
}

TEST_F(YManualScreenshotsTest, AllNumbersTakenOverwritesNinetyNine) {
  SetProduct("Vornhalt Demo");
  const fs::path folder = Screenshots() / "Demo";
  // Takes 00 to 99, so the search for a free number finds none.
  for (int32_t i = 0; i < 100; ++i) Touch(folder / ScreenshotFileName(YString("Demo"), i).ToUTF8());
  SaveNumberedScreenshot(window_.Root());
  EXPECT_GT(fs::file_size(folder / "Demo99.png"), 3u);
  // Only the last number is given up; its neighbour still has the three old bytes.
  EXPECT_EQ(fs::file_size(folder / "Demo98.png"), 3u);
  EXPECT_FALSE(fs::exists(folder / "Demo100.png"));
}

TEST_F(YManualScreenshotsTest, UnwritableFolderShowsOneBoxAndSavesNothing) {
  SetProduct("Vornhalt Demo");
  Touch(Screenshots() / "Demo");  // a file where the folder should be
  SaveNumberedScreenshot(window_.Root());
  ASSERT_EQ(YErrorBoxLog::messages.size(), 1u);
  EXPECT_NE(YErrorBoxLog::messages[0].find("Demo"), std::string::npos) << YErrorBoxLog::messages[0];
  EXPECT_EQ(YErrorBoxLog::markers[0], -1);  // cleared before the box
  EXPECT_EQ(YWindows::Get()->GetModalMarker(), -1);
  // The file in the way is neither deleted nor turned into a folder.
  EXPECT_TRUE(fs::is_regular_file(Screenshots() / "Demo"));
}

TEST_F(YManualScreenshotsTest, LinkAtTheFileIsReplacedNotFollowed) {
  SetProduct("Demo");
  const fs::path folder = Screenshots() / "Demo";
  // The target lies beside the screenshots folder, so writing through the link would change a file
  // outside it.
  const fs::path outside = fs::path(Screenshots()).parent_path() / "outside.png";
  Touch(outside);
  // Takes 00 to 98, so 99, where the link stands, is the number that gets used.
  for (int32_t i = 0; i < 99; ++i) Touch(folder / ScreenshotFileName(YString("Demo"), i).ToUTF8());
  fs::create_symlink(outside, folder / "Demo99.png");
  SaveNumberedScreenshot(window_.Root());
  EXPECT_EQ(fs::file_size(outside), 3u);
  EXPECT_FALSE(fs::is_symlink(folder / "Demo99.png"));
  EXPECT_GT(fs::file_size(folder / "Demo99.png"), 3u);
}

TEST_F(YManualScreenshotsTest, CtrlShiftOnTheCaptionSavesAndWithAltExportsTheStructure) {
  SetProduct("Vornhalt Demo");
  YControl& root = window_.Root();
  auto hold = [&](int32_t key, bool down) {
    // The key goes in through the window's back end and the tick lets the window system take it
    // up, so the click handler finds the modifier down.
    window_.BackEnd().InjectKey(window_.Handle(), key, down);
    window_.Tick();
  };
  hold(kVkControl, true);
  hold(kVkShift, true);
  root.OnCaptionClick({nullptr, &root, 0, 0, 0, 0});
  EXPECT_TRUE(fs::exists(Screenshots() / "Demo" / "Demo00.png"));
  hold(kVkMenu, true);
  // Ctrl and Shift are still held, so only Alt differs from the first click. Demo00.png exists, so
  // a second screenshot would have shown up as Demo01.png.
  root.OnCaptionClick({nullptr, &root, 0, 0, 0, 0});
  EXPECT_FALSE(fs::exists(Screenshots() / "Demo" / "Demo01.png"));
  EXPECT_TRUE(fs::exists(GetControlStructurePath(YString("ControlStructure_TestWindow.xml")).ToUTF8()));
  // Lets the keys go so that none is still held when the window is torn down.
  for (int32_t key : {kVkMenu, kVkShift, kVkControl}) hold(key, false);
}

}  // namespace
