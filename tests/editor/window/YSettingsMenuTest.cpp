// The settings menu of the plug-in window: its rows from the description and the plug-in's state,
// and what each command changes (the window's size, the oversampling, switches, the clipboard, a
// screenshot file, the global GUI options), with bad clipboard text refused whole.
#include <gtest/gtest.h>

#include <png.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/files/YFile.h"
#include "core/settings/YGlobalOptions.h"
#include "core/settings/YVariant.h"
#include "core/system/YClipboard.h"
#include "core/system/YInputEvent.h"
#include "editor/builder/YPluginGUIBuilderTestSupport.h"
#include "editor/window/YPluginWindow.h"
#include "editor/window/YSettingsMenu.h"
#include "gui/controls/captions/YCaptionControl.h"
#include "gui/controls/menus/YMenuItem.h"
#include "gui/controls/menus/YPopupMenu.h"
#include "gui/dialogs/YFileSelectionWindow.h"
#include "gui/dialogs/YFileSelector.h"
#include "gui/kit/YModalScript.h"
#include "gui/system/YWindowMessages.h"
#include "gui/system/YWindows.h"
#include "gui/text/YFormattedTextTestSupport.h"
#include "model/multiparameters/YMultiParameter.h"
#include "platform/YPlatformProcess.h"
#include "plugin/core/YProductIdentity.h"
#include "plugin/core/YSettingsBlock.h"

namespace settings_menu_test {

// The third field is the version that comes back in the "Version: 1.9" row and in the
// version-check address, and the fifth is the base to which the web rows append "/", the plug-in's
// name and "/". The fixture passes this by address, so it has static storage that outlasts each
// test's plug-in.
constexpr YProductIdentity kIdentity{"Road", "Road", "1.9", "Road Audio", "https://www.example.com/corvane",
                                     "support@example.com"};

// The row's picture as the formatted-text dump: its runs' texts in quotes, its icon as
// "Img<kind>:<number>", a separator as "H".
std::string Dump(YMenuItem& row) { return formatted_test::DumpChildren(*row.GetOwnCaption().Get().GetRichText()); }
// The row's title (its runs' texts); "-" for a separator.
std::string Title(YMenuItem& row) {
  const std::string dump = Dump(row);
  if (dump == "H") return "-";
  std::string plain;
  bool quoted = false;
  for (char c : dump) {
    // The quote marks only switch the state and are dropped. What stands outside them, such as an
    // icon's "Img<kind>:<number>", never reaches the title, so a checked and an unchecked row give
    // the same text.
    if (c == '\'') quoted = !quoted;
    else if (quoted) plain += c;
  }
  // An icon can leave a leading space in the first run, which is cut here. For a text that is
  // empty or all spaces the search gives npos; the min turns that into the text's size, so substr
  // returns an empty string instead of throwing.
  return plain.substr(std::min(plain.find_first_not_of(' '), plain.size()));
}
bool HasIcon(YMenuItem& row, int32_t icon) {
  const std::string dump = Dump(row);
  const std::string mark = ":" + std::to_string(icon);
  for (size_t at = dump.find(mark); at != std::string::npos; at = dump.find(mark, at + 1)) {
    const size_t end = at + mark.size();
    // The number has to end where the mark ends: looking for icon 12, ":12" inside ":123" is
    // passed over because a digit follows, and the search resumes one character further on.
    if (end >= dump.size() || dump[end] < '0' || dump[end] > '9') return true;
  }
  return false;
}

// Each test describes the menu, reads it with Rows() and issues commands with Run(). Rows() also
// leaves the list of switches in switches_, and Run() hands that list on, so a switch command
// needs a Rows() call after the last change to the description.
class YSettingsMenuTest : public builder_test_support::YPluginGUIBuilderTestBase {
 protected:
  YSettingsMenuTest() : YPluginGUIBuilderTestBase({400, 300}) {}
  void SetUp() override {
    YPluginGUIBuilderTestBase::SetUp();
    // The GUI options are global to the process and several tests flip them, so they are reset
    // here and again in TearDown; otherwise one test's GPU or tablet setting would reach the next.
    ResetGUIOptions();
    // The number agrees with the three multiparameters added below. ReadPluginOptions() runs after
    // both, so the options are read from the finished description.
    Block().SetAttribute(YHashedName(YString("publicmulti")), YVariant(3));
    plugin_->SetProductIdentity(&kIdentity);
    for (int32_t i = 0; i < 3; ++i) {
      YMultiParameter* each = plugin_->AddMultiParameter();
      each->name = YString::FromUTF8("Switch " + std::to_string(i + 1));
      each->Refresh();
    }
    plugin_->ReadPluginOptions();
    // Zoom rows are computed from this size: 150% gives 1600 * 1.5 / 2 = 1200 by 900 * 1.5 / 2 =
    // 675 at scale 1.
    builder_test_support::AddStripImage(*plugin_, "plugin", 1600, 900, 1, 0xFF0000FFu, 0xFF0000FFu);
  }
  void TearDown() override {
    YPluginGUIBuilderTestBase::TearDown();
    ResetGUIOptions();
  }

  YSettingsBlock& Block() { return *plugin_->GetSettingsBlock(); }
  // "maxoversampling" (none for a negative value) and the "menu" items' targets.
  void Describe(int32_t maxOversampling, const std::vector<const char*>& targets) {
    // A negative value leaves the attribute as it is and does not remove one set earlier. The
    // "menu" items below are likewise appended to those already there, so a test that describes
    // twice has to clear both first.
    if (maxOversampling >= 0) Block().SetAttribute(YHashedName(YString("maxoversampling")), YVariant(maxOversampling));
    for (const char* target : targets) {
      YXMLItem& item = Block().AppendSubitem(YString("menu"));
      item.SetAttribute(YHashedName(YString("target")), YVariant(YString(target)));
    }
    plugin_->ReadPluginOptions();
  }
  // The rows as "id:title", and the check marks by id.
  std::vector<std::string> Rows() {
    YPopupMenu menu(Window(), YString("menu"));
    // The list is emptied before each fill, so it matches the menu just built and not an earlier
    // description.
    switches_.clear();
    FillSettingsMenu(Window(), menu, switches_);
    std::vector<std::string> rows;
    for (int32_t i = 0; i < menu.GetItemCount(); ++i) {
      YMenuItem& row = menu.GetMenuItem(i);
      const std::string title = Title(row);
      rows.push_back(title == "-" ? title : std::to_string(row.GetValue()) + ":" + title);
    }
    return rows;
  }
  // Builds a menu of its own with a local list of switches, so asking for a check mark leaves the
  // switches_ that Run() uses untouched.
  bool Checked(int32_t id) {
    YPopupMenu menu(Window(), YString("menu"));
    std::vector<YMultiParameter*> switches;
    FillSettingsMenu(Window(), menu, switches);
    for (int32_t i = 0; i < menu.GetItemCount(); ++i) {
      YMenuItem& row = menu.GetMenuItem(i);
      if (row.GetValue() == id && Title(row) != "-") {
        // Exactly one of the two icons has to be present: a row with neither, or with both, fails
        // here even if the caller's expectation would have held.
        EXPECT_NE(HasIcon(row, kSettingsMenuCheckedIcon), HasIcon(row, kSettingsMenuUncheckedIcon)) << id;
        return HasIcon(row, kSettingsMenuCheckedIcon);
      }
    }
    // The failure is recorded explicitly because the false returned below would otherwise satisfy
    // an EXPECT_FALSE for a row that does not exist.
    ADD_FAILURE() << "no row " << id;
    return false;
  }
  void Run(int32_t id) { RunSettingsMenuCommand(Window(), id, switches_); }
  // Numbers count from 1 as in the "target" texts, while GetMultiParameter counts from 0: Value(2)
  // reads the parameter written through GetMultiParameter(1).
  double Value(int32_t number) { return plugin_->GetMultiParameter(number - 1)->GetValueParameter().GetSetting()->GetValue(); }
  void PutOnClipboard(const std::string& text) {
    std::u16string units(text.begin(), text.end());
    // The size is in bytes and includes the terminating zero: the 14 characters of "hello
    // settings" give (14 + 1) * 2 = 30, and an empty text still gives 2. Each char is widened by
    // itself, so the text must be ASCII.
    kit_.Clipboard().PutFromAnotherProgram(kClipboardUnicodeText, units.c_str(), (units.size() + 1) * 2);
  }

  std::vector<YMultiParameter*> switches_;
};

TEST_F(YSettingsMenuTest, RowsFollowTheDescriptionAndTheOptions) {
  plugin_->sleeping.store(false);
  const std::vector<std::string> tail{"0:50%", "1:75%", "2:100%", "3:150%", "4:200%", "220:Copy settings",
                                      "221:Paste settings", "210:Save screenshot", "-", "200:WWW", "201:Documentation",
                                      "202:Contact support", "203:Open presets folder", "204:Version: 1.9", "-",
                                      "300:GPU acceleration", "301:Intelligent sleep on silence",
                                      "302:Current status: Active", "303:Tablet mode"};
  EXPECT_EQ(Rows(), tail);  // no "menu" items: no separator before the zoom rows
  const struct {
    int32_t maxOversampling;
    std::vector<std::string> head;
  } cases[] = {
      {16, {"2000:Oversampling OFF", "2001:Oversampling 2x", "2002:Oversampling 4x", "2003:Oversampling 8x",
            "2004:Oversampling 16x", "-"}},
      {-1, {"2000:Oversampling OFF", "2001:Oversampling 2x", "2002:Oversampling 4x", "2003:Oversampling 8x", "-"}},
      {1, {"2000:Oversampling OFF", "-"}},
  };
  // Each pass removes what the last one described, since Describe() only adds. The limit 16 gives
  // exponents 0 to 4, a limit of 1 leaves only OFF, and no limit at all stops at 8x. The target is
  // spelt "OverSampling" here and "oversampling" in a later test, and both are accepted.
  for (const auto& c : cases) {
    Block().RemoveSubitems(YString("menu"));
    Block().RemoveAttribute(YHashedName(YString("maxoversampling")));
    Describe(c.maxOversampling, {"OverSampling"});
    std::vector<std::string> expected = c.head;
    expected.insert(expected.end(), tail.begin(), tail.end());
    EXPECT_EQ(Rows(), expected) << c.maxOversampling;
  }
}

TEST_F(YSettingsMenuTest, ABadMenuItemFailsTheWholeMenu) {
  // An item without a "target" attribute. It is removed again before the second case, where it
  // would raise its own error instead of the one under test.
  Block().AppendSubitem(YString("menu"));
  EXPECT_EQ(builder_test_support::ErrorOf([&] { Rows(); }), "Could not find required attribute (target).");
  Block().RemoveSubitems(YString("menu"));
  // The plug-in has three multiparameters, so 4 is the first number out of range.
  Describe(-1, {"4"});
  EXPECT_EQ(builder_test_support::ErrorOf([&] { Rows(); }), "Invalid multiparameter number in menu item.");
}

TEST_F(YSettingsMenuTest, OversamplingRowsSetTheExponentAndTheFactor) {
  Describe(16, {"oversampling"});
  Rows();
  // The offset from the first row is the exponent, not the factor: offset 2 stores 2 and sets the
  // factor to 2^2 = 4, and offset 0 stores 0 and sets 1.
  Run(kSettingsMenuOversamplingFirst + 2);
  EXPECT_EQ(Block().Oversampling.GetValue(), 2);
  EXPECT_EQ(plugin_->oversamplingFactor, 4);
  EXPECT_TRUE(Checked(kSettingsMenuOversamplingFirst + 2));
  EXPECT_FALSE(Checked(kSettingsMenuOversamplingFirst));
  // The checked row again still sets the factor.
  plugin_->SetOversamplingFactor(1);
  Run(kSettingsMenuOversamplingFirst + 2);
  EXPECT_EQ(plugin_->oversamplingFactor, 4);
  Run(kSettingsMenuOversamplingFirst);
  EXPECT_EQ(Block().Oversampling.GetValue(), 0);
  EXPECT_EQ(plugin_->oversamplingFactor, 1);
}

TEST_F(YSettingsMenuTest, SwitchRowsToggleAtOneHalf) {
  // The target "3-x" still names multiparameter 3. Row ids follow the order of the items and not
  // the parameter numbers, so Switch 3 becomes 1001.
  Describe(-1, {"1", "3-x"});
  plugin_->GetMultiParameter(0)->GetValueParameter().WriteLoaded(0.4);
  // Exactly one half counts as on: 0.4 shows unchecked and goes to 1, while 0.5 shows checked and
  // goes to 0.
  plugin_->GetMultiParameter(2)->GetValueParameter().WriteLoaded(0.5);
  const std::vector<std::string> rows = Rows();
  ASSERT_GE(rows.size(), 3u);
  EXPECT_EQ(rows[0], "1000:Switch 1");
  EXPECT_EQ(rows[1], "1001:Switch 3");
  EXPECT_EQ(rows[2], "-");
  EXPECT_FALSE(Checked(1000));
  EXPECT_TRUE(Checked(1001));
  Run(1000);
  Run(1001);
  EXPECT_DOUBLE_EQ(Value(1), 1.0);
  EXPECT_DOUBLE_EQ(Value(3), 0.0);
}

TEST_F(YSettingsMenuTest, ZoomScalesTheFullBackgroundTiesToEven) {
  EXPECT_EQ(GetSettingsMenuZoomSize({1600, 900}, 150, 1.0), (YSize{1200, 675}));
  // 5 and 3 halve to 2.5 and 1.5, and both round to the even 2; rounding halves up would give 3 by
  // 2.
  EXPECT_EQ(GetSettingsMenuZoomSize({5, 3}, 100, 1.0), (YSize{2, 2}));  // 2.5 and 1.5
  EXPECT_EQ(GetSettingsMenuZoomSize({1600, 900}, 100, 2.0), (YSize{1600, 900}));
  EXPECT_EQ(GetSettingsMenuZoomSize({}, 200, 1.0), (YSize{0, 0}));
  BuildLayout("<Layout/>");
  Rows();
  // Id 3 is the "150%" row.
  Run(3);
  EXPECT_EQ(window_->GetSize(), (YSize{1200, 675}));
}

TEST_F(YSettingsMenuTest, GUIOptionsRowsFlipAndSave) {
  GUIOptions::Enable.store(1);
  EXPECT_TRUE(Checked(kSettingsMenuGPU));
  Run(kSettingsMenuGPU);
  EXPECT_EQ(GUIOptions::Enable.load(), 0);
  EXPECT_FALSE(Checked(kSettingsMenuGPU));
  Run(kSettingsMenuGPU);
  // Switching on again stores 2, not the 1 the test began with, so Enable cannot be treated as a
  // plain flag; the file read below must hold the same 2.
  EXPECT_EQ(GUIOptions::Enable.load(), 2);
  Run(kSettingsMenuTabletMode);
  EXPECT_TRUE(GUIOptions::TabletMode.load());

  Run(kSettingsMenuSleep);
  EXPECT_FALSE(IsPluginSleepOnSilenceOn());
  // With sleep on silence off there is no status row, so the option is switched back on before the
  // status text is checked.
  for (const std::string& row : Rows()) EXPECT_EQ(row.find("302:"), std::string::npos) << row;
  Run(kSettingsMenuSleep);
  plugin_->PluginSwitches.SleepOnSilence = true;
  plugin_->sleeping.store(true);
  bool found = false;
  for (const std::string& row : Rows()) found = found || row == "302:Current status: Disabled";
  EXPECT_TRUE(found) << testing::PrintToString(Rows());
  Run(kSettingsMenuSleepStatus);  // a line to read: nothing happens

  // Every change went to "GPU.xml".
  YXMLItem stored;
  // The options are read back from disk, which shows that the commands themselves wrote the file;
  // a flip in memory alone would fail here.
  ASSERT_TRUE(stored.LoadFromFile(YWindows::Get()->GetGUIOptionsPath()).IsComplete());
  EXPECT_EQ(stored.GetAttributeText(YHashedName(YString("Enable")), YString()).ToUTF8(), "2");
  EXPECT_EQ(stored.GetAttributeText(YHashedName(YString("TabletMode")), YString()).ToUTF8(), "1");
}

TEST_F(YSettingsMenuTest, CopiedSettingsPasteBack) {
  plugin_->GetMultiParameter(1)->GetValueParameter().WriteLoaded(0.25);
  Rows();
  Run(kSettingsMenuCopySettings);
  EXPECT_EQ(ReadClipboardText().ToUTF8().substr(0, 1), "$");
  // A different value is written between copy and paste, so that 0.25 can only return through the
  // clipboard.
  plugin_->GetMultiParameter(1)->GetValueParameter().WriteLoaded(0.75);
  Run(kSettingsMenuPasteSettings);
  EXPECT_DOUBLE_EQ(Value(2), 0.25);
}

// Text another program left on the clipboard is no settings tree: nothing is applied, no undo step
// is taken, and the menu shows why.
TEST_F(YSettingsMenuTest, PastingWhatIsNoSettingsTreeChangesNothing) {
  plugin_->GetMultiParameter(1)->GetValueParameter().WriteLoaded(0.25);
  Rows();
  Run(kSettingsMenuCopySettings);
  const std::string copied = ReadClipboardText().ToUTF8();
  plugin_->GetMultiParameter(1)->GetValueParameter().WriteLoaded(0.75);
  const bool undoBefore = plugin_->CanUndo();
  // Three kinds of bad text: plain words, nothing at all, and a real copy cut in half, which still
  // starts with "$" and so cannot be refused by its first character.
  for (const std::string& text : {std::string("hello settings"), std::string(), copied.substr(0, copied.size() / 2)}) {
    PutOnClipboard(text);
    EXPECT_EQ(builder_test_support::ErrorOf([&] { Run(kSettingsMenuPasteSettings); }), "Invalid file contents.") << text;
    EXPECT_DOUBLE_EQ(Value(2), 0.75) << text;
    EXPECT_EQ(plugin_->CanUndo(), undoBefore) << text;
  }
  // Through the menu the message goes to the error box.
  gui_kit::YModalScript script(kit_.BackEnd());
  // The steps are queued before ShowSettingsMenu() is called, because they have to act while the
  // menu and then the error box are open. The clipboard still holds the halved copy from the
  // loop's last pass. The paste row is found by its id, so its place in the menu does not matter.
  script.When("menu").Expect([](YControl& shown) {
    auto& menu = dynamic_cast<YPopupMenu&>(shown);
    for (int32_t i = 0; i < menu.GetItemCount(); ++i) {
      if (menu.GetMenuItem(i).GetValue() != kSettingsMenuPasteSettings) continue;
      menu.Select(i);
      YInputEvent release;
      release.kind = YInputEvent::kLeftRelease;
      menu.ActivateItem(release, i);
    }
  });
  std::string shownError;
  script.When("Error")
      .Expect([&](YControl& box) {
        // If the box has no "Info" control, shownError stays empty and the comparison with the
        // message fails below.
        if (YControl* info = gui_kit::YModalScript::FindControl(box, "Info")) {
          shownError = dynamic_cast<YCaptionControl&>(*info).GetCaptionRef().GetText().ToUTF8();
        }
      })
      .Click("Button0");
  YPluginWindow::ShowSettingsMenu(Window());
  EXPECT_EQ(script.GetPendingStepCount(), 0u);
  EXPECT_EQ(shownError, "Invalid file contents.");
  EXPECT_DOUBLE_EQ(Value(2), 0.75);
}

TEST_F(YSettingsMenuTest, ARightClickOnTheBackgroundOpensTheMenu) {
  BuildLayout("<Layout/>");
  window_->SetSize({400, 300});
  kit_.Layout();
  gui_kit::YModalScript script(kit_.BackEnd());
  int32_t rows = 0;
  // The rows are counted while the menu is open, then Escape closes it without choosing one. If no
  // menu opens, rows stays 0 and the step stays pending, so both checks fail.
  script.When("menu").Expect([&](YControl& shown) { rows = dynamic_cast<YPopupMenu&>(shown).GetItemCount(); }).Key(kVkEscape);
  kit_.Click(200, 150, YMouseButton::Right);
  kit_.Tick();
  EXPECT_EQ(script.GetPendingStepCount(), 0u);
  EXPECT_GT(rows, 0);
  // An embedded editor has no menu of its own.
  YPluginWindow embedded(&kit_.Root(), YString("Embedded"), plugin_, true);
  EXPECT_EQ(embedded.ContextMenuRequested.GetCallbackCount(), 0);
}

// What the desktop opener was asked to open, and whether it was to wait.
std::vector<std::string> gOpened;
// The function gets no context argument, so it records into a list at namespace scope, which the
// test has to clear first. A waiting call gets a suffix and thus fails the exact comparisons
// below.
int32_t RecordOpen(const char* target, const char*, bool wait) {
  gOpened.push_back(std::string(target) + (wait ? " (wait)" : ""));
  return 0;
}

TEST_F(YSettingsMenuTest, WebRowsOpenTheProductsAddresses) {
  // The presets folder lies under the documents, here inside the test's folder too.
  YFile::SpecialFolderTable table;
  table.entries[YFile::kFolderCommonData] = Name("common");
  table.entries[YFile::kFolderUserData] = Name("user");
  table.entries[YFile::kFolderDocuments] = Name("Documents");
  YFile::OverrideSpecialFolders(&table);
  MakeFolder("Documents");
  gOpened.clear();
  const yplatform::DesktopOpener previous = yplatform::SetDesktopOpenerForTest(&RecordOpen);
  Rows();
  Run(kSettingsMenuWWW);
  Run(kSettingsMenuVersion);
  Run(kSettingsMenuPresetsFolder);
  // The opener is put back before the first ASSERT, which leaves the test at once when it fails
  // and would otherwise keep the recorder installed for later tests.
  yplatform::SetDesktopOpenerForTest(previous);
  const std::string name = plugin_->GetPluginText(YPluginComponentHost::YPluginText::PluginName).ToUTF8();
  ASSERT_EQ(gOpened.size(), 3u);
  EXPECT_EQ(gOpened[0], "https://www.example.com/corvane/" + name + "/");
  EXPECT_EQ(gOpened[1], "https://www.example.com/corvane/" + name + "/version-check?v=1.9");
  const std::string folder = plugin_->GetPresetFolder(YString(), YPresetScope::User).ToUTF8();
  // The test created only "Documents", so the presets folder below it must have been made along
  // the way.
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  EXPECT_EQ(gOpened[2], folder);
}

bool IsPNGFile(const std::string& path) {
  // libpng's simplified API needs the structure zeroed and its version set before the first call.
  // Only the header is read, which is enough to tell PNG data from other formats whatever the
  // file's extension.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  const bool read = png_image_begin_read_from_file(&image, path.c_str()) != 0 && image.width > 0;
  png_image_free(&image);
  return read;
}

TEST_F(YSettingsMenuTest, ScreenshotsAreAlwaysPNG) {
  BuildLayout("<Layout/>");
  kit_.Layout();
  kit_.Tick();
  MakeFolder("shots");
  {
    gui_kit::YModalScript script(kit_.BackEnd());
    const YString folder = Name("shots");
    // Two steps answer the same dialog in turn: the first moves to the test's folder and types a
    // name without an extension, the second confirms it. The file is then expected as "shot.png".
    script.When("Save screenshot")
        .Expect([&](YControl& shown) { dynamic_cast<YFileSelectionWindow&>(shown).GetSelector().GoToAbsolutePath(folder); })
        .Type("filename", "shot");
    script.When("Save screenshot").Expect([](YControl& shown) {
      dynamic_cast<YFileSelectionWindow&>(shown).OnOk({nullptr, &shown, 0, 0, 0, 0});
    });
    Rows();
    Run(kSettingsMenuScreenshot);
  }
  EXPECT_TRUE(IsPNGFile(Path("shots/shot.png")));
  // A name the dialog hands back with another extension keeps it, and still holds PNG data.
  const YBitmap picture(YSize{4, 3});
  // The returned path is the one really written: a name with an extension comes back unchanged,
  // while "plain" comes back with ".png" added.
  EXPECT_EQ(SaveSettingsMenuScreenshot(picture, Name("shots/x.bmp")).ToUTF8(), Path("shots/x.bmp"));
  EXPECT_TRUE(IsPNGFile(Path("shots/x.bmp")));
  EXPECT_EQ(SaveSettingsMenuScreenshot(picture, Name("shots/plain")).ToUTF8(), Path("shots/plain.png"));
  EXPECT_TRUE(IsPNGFile(Path("shots/plain.png")));
}

}  // namespace settings_menu_test
