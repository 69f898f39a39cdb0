// The layout's command buttons at work: A/B, copy and the settings files by modifier, undo and
// redo, the help and mail addresses, randomizing, preset steps, panic, oversampling, section
// switches and the bypass sent to the host.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/files/YFile.h"
#include "editor/window/YEditorCommandsTestSupport.h"
#include "editor/window/YPluginWindow.h"
#include "gui/kit/YModalScript.h"
#include "gui/skinned/YSkinnedKnob.h"
#include "model/multiparameters/YMultiParameter.h"
#include "platform/YPlatformProcess.h"
#include "plugin/YAudioPluginRoadTestSupport.h"
#include "plugin/core/YAudioPluginInterface.h"

namespace editor_commands_test {

// Presses the plug-in window's command buttons and checks what changed in the settings block, the
// parameter values, the undo history or the addresses handed to the desktop. A typical test builds
// a small layout, clicks a button by its keyword and lets the kit's ticks run what the click
// posted before it reads results. Addresses land in this list through an opener the fixture swaps
// in, so no browser or mail program starts. The bypass test at the end needs no window and counts
// calls on a host interface instead.
std::vector<std::string> gOpened;

// Installed by address, with no object to carry state, so it records into the namespace's list.
int32_t RecordOpening(const char* target, const char*, bool) {
  gOpened.emplace_back(target);
  return 0;
}

class YPluginWindowCommandsTest : public YEditorCommandsTestBase {
 protected:
  void SetUp() override {
    YEditorCommandsTestBase::SetUp();
    gOpened.clear();
    // The opener is process-wide, so the one replaced here is kept for TearDown to put back;
    // otherwise later tests would go on recording here.
    previousOpener_ = yplatform::SetDesktopOpenerForTest(&RecordOpening);
  }
  void TearDown() override {
    yplatform::SetDesktopOpenerForTest(previousOpener_);
    YEditorCommandsTestBase::TearDown();
  }
  // Returns a copy, so a slot's values can be compared without holding on to the block's own
  // storage.
  std::vector<double> Slot(int32_t slot) { return Block().SlotValues[static_cast<size_t>(slot)]; }

  yplatform::DesktopOpener previousOpener_ = nullptr;
};

TEST_F(YPluginWindowCommandsTest, EitherCompareButtonFlipsTheSlot) {
  BuildButtons({"a", "b"});
  SetValue(0, 0.2);
  Click("a");  // the active slot's own button flips too
  EXPECT_EQ(Block().CompareSlot, 1);
  EXPECT_EQ(Slot(0), Slot(1)) << "the first switch copies the active slot";
  EXPECT_DOUBLE_EQ(Value(0), 0.2);
  // Written while slot 1 is active, so the slots now differ (0.2 and 0.8) and the next two clicks
  // show which one is in use.
  SetValue(0, 0.8);
  Click("a");
  EXPECT_EQ(Block().CompareSlot, 0);
  EXPECT_DOUBLE_EQ(Value(0), 0.2);
  Click("b");
  EXPECT_EQ(Block().CompareSlot, 1);
  EXPECT_DOUBLE_EQ(Value(0), 0.8);
  EXPECT_EQ(Block().CompareSwitchB.GetValue(), 1);
  EXPECT_EQ(Block().CompareSwitchA.GetValue(), 0);
}

TEST_F(YPluginWindowCommandsTest, CopyButtonCopiesOrSavesOrLoadsByModifier) {
  BuildButtons({"copyab"});
  // The file selection window is sent to this folder, so it has to exist before either script
  // runs.
  MakeFolder("files");
  SetValue(0, 0.3);
  Click("copyab");
  EXPECT_EQ(Slot(0), Slot(1));
  EXPECT_DOUBLE_EQ(Slot(1)[0], 0.3);

  {
    gui_kit::YModalScript script(kit_.BackEnd());
    Choose(script, "Save settings", "files", "both");
    // 0x30 is Ctrl (0x10) and Alt (0x20) together; the script expects the save window, which Ctrl
    // alone decides.
    Hold(0x30);  // Ctrl comes first
    Post("copyab");
    Hold(0);
    // A window that never opened would leave its steps waiting, so zero proves that both the
    // typing and the "Ok" took place.
    EXPECT_EQ(script.GetPendingStepCount(), 0u);
  }
  ASSERT_TRUE(Has("files/both.settings"));
  // Moves the value away from the saved 0.3, so that finding 0.3 again can only come from the
  // load.
  SetValue(0, 0.7);
  {
    gui_kit::YModalScript script(kit_.BackEnd());
    Choose(script, "Load settings", "files", "both.settings");
    Hold(0x20);
    Post("copyab");
    Hold(0);
    EXPECT_EQ(script.GetPendingStepCount(), 0u);
  }
  EXPECT_DOUBLE_EQ(Value(0), 0.3);
}

// The plug-in's history passes an empty step by without a word: the buttons say why.
TEST_F(YPluginWindowCommandsTest, UndoAndRedoWithoutHistoryShowTheirMessages) {
  BuildButtons({"undo", "redo"});
  gui_kit::YScriptedPrompts prompts;
  Click("undo");
  Click("redo");
  EXPECT_EQ(prompts.Log(), (std::vector<std::string>{"message: Undo is not available.", "message: Redo is not available."}));

  SetValue(0, 0.4);
  plugin_->UndoStoreSettings();
  // Stored at 0.4, changed to 0.6 without another store: undo must keep the 0.6 itself for redo to
  // bring it back.
  SetValue(0, 0.6);
  Click("undo");
  EXPECT_DOUBLE_EQ(Value(0), 0.4);
  Click("redo");
  EXPECT_DOUBLE_EQ(Value(0), 0.6);
  // Still the two messages from the start: an undo or redo that has a step shows none.
  EXPECT_EQ(prompts.Log().size(), 2u);
}

TEST_F(YPluginWindowCommandsTest, HelpAndProductPagesOpenOnlyWebAddresses) {
  const struct {
    const char* www;
    const char* help;  // null: no "wwwhelp"
    const char* product;
    const char* opened;
  } cases[] = {
      {"https://example.org", nullptr, "https://example.org", "https://example.org"},
      {"example.org/x", nullptr, "https://example.org/x", "https://example.org/x"},
      {"https://example.org", "http://help.example.org", "https://example.org", "http://help.example.org"},
      {"file:///etc/passwd", nullptr, "", ""},
      {"javascript:x", "javascript:x", "", ""},
      {"https://example.org", "/etc/passwd", "https://example.org", ""},
      {"help/page.html", nullptr, "", ""},
      {"www.example.org", "localhost:8080/x", "https://www.example.org", ""},
      {"", nullptr, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.www);
    // Removed for each row, or the help address of an earlier row would still answer for one that
    // has none.
    Block().RemoveAttribute(YHashedName(YString("wwwhelp")));
    SetRootText("www", c.www);
    if (c.help != nullptr) SetRootText("wwwhelp", c.help);
    gOpened.clear();
    Window().OpenWebPage();
    EXPECT_EQ(gOpened, c.product[0] != 0 ? std::vector<std::string>{c.product} : std::vector<std::string>{});
    gOpened.clear();
    YPluginWindow::OpenHelpPage(Window());
    EXPECT_EQ(gOpened, c.opened[0] != 0 ? std::vector<std::string>{c.opened} : std::vector<std::string>{});
  }
}

TEST_F(YPluginWindowCommandsTest, MailGoesToTheDescriptionsOrTheBuiltInAddress) {
  BuildButtons({"email", "help"});
  SetRootText("www", "https://example.org/road");
  // Without "wwwhelp" the help button opens the "www" address.
  Click("help");
  // No "email" in the description yet, so the product identity's address is used; the next click
  // finds the description's own.
  Click("email");
  SetRootText("email", "help@example.org");
  Click("email");
  EXPECT_EQ(gOpened, (std::vector<std::string>{"https://example.org/road", "mailto:support@example.com?subject=Road",
                                               "mailto:help@example.org?subject=Road"}));
}

TEST_F(YPluginWindowCommandsTest, RandomWithCtrlVariesAroundTheCurrentValue) {
  BuildButtons({"random"});
  Hold(0x10);
  for (int32_t i = 0; i < 8; ++i) {
    // Set afresh each round, since variations of up to 0.1 would add up: two steps down could
    // reach 0.75 and break the lower bound. From 0.95 the upper end is cut at 1.0.
    SetValue(1, 0.95);
    Click("random");
    EXPECT_GE(Value(1), 0.85);
    EXPECT_LE(Value(1), 1.0);
  }
  Hold(0);
  EXPECT_TRUE(plugin_->CanUndo());
  // Without Ctrl the old value sets no bounds, so just the full range can be checked.
  Click("random");
  EXPECT_GE(Value(1), 0.0);
  EXPECT_LT(Value(1), 1.0);
}

TEST_F(YPluginWindowCommandsTest, PresetButtonsStepTheirGroup) {
  // The presets live under Documents.
  YFile::SpecialFolderTable folders;
  folders.entries[YFile::kFolderCommonData] = Name("common");
  folders.entries[YFile::kFolderUserData] = Name("user");
  folders.entries[YFile::kFolderPrivateTemp] = Name("user/!temp");
  folders.entries[YFile::kFolderDocuments] = Name("Documents");
  YFile::OverrideSpecialFolders(&folders);
  MakeFolder("Documents");
  const std::string error = builder_test_support::ErrorOf([&] {
    plugin_->GetPresetFolder(YString(), YPresetScope::User);
    // The value is set before the save that captures it: "A" holds 0.1, "B" holds 0.9, and "B",
    // saved last, is the current preset.
    for (const auto& [name, value] : {std::pair{"A", 0.1}, std::pair{"B", 0.9}}) {
      SetValue(0, value);
      plugin_->SaveGroupPresetFile(YString(), YString(name), YString());
    }
  });
  ASSERT_EQ(error, "");
  BuildButtons({"presetprev", "presetnext"});
  Click("presetnext");  // from "B", wrapping
  EXPECT_DOUBLE_EQ(Value(0), 0.1);
  // Back from "A", the first preset, which wraps to "B" at the other end.
  Click("presetprev");
  EXPECT_DOUBLE_EQ(Value(0), 0.9);
}

TEST_F(YPluginWindowCommandsTest, OversamplingButtonSetsTheFactor) {
  // The product's exponents 0 to 4, one frame each.
  Block().SetAttribute(YHashedName(YString("maxoversampling")), YVariant(16));
  // SetUp has already read the options, so they are read again to take in the new maximum.
  plugin_->ReadPluginOptions();
  builder_test_support::AddStripImage(*plugin_, "fivefold", 20, 100, 5, 0xFF00FF00u, 0xFFFF0000u);
  BuildLayout(R"(<Layout><control type="switch" target="oversampling" image="fivefold" count="5" pos="10,10"/></Layout>)");
  kit_.Layout();
  kit_.Tick();
  Click("oversampling");
  EXPECT_EQ(Block().Oversampling.GetValue(), 1);
  // The switch holds an exponent: 1 gives the factor 2, and the next click's 2 gives 4.
  EXPECT_EQ(plugin_->oversamplingFactor, 2);
  Click("oversampling");
  EXPECT_EQ(plugin_->oversamplingFactor, 4);
}

// "panic" resets the processing as a host's reset does: the plug-in is set up again, and the next
// block applies the automation still pending.
TEST_F(YPluginWindowCommandsTest, PanicResetsTheProcessing) {
  BuildButtons({"panic"});
  // Cleared first, so that finding it set afterwards is the panic button's doing.
  plugin_->applyPendingAutomation.store(false);
  SetValue(0, 0.6);
  Click("panic");
  EXPECT_TRUE(plugin_->applyPendingAutomation.load());
  EXPECT_DOUBLE_EQ(Value(0), 0.6) << "values stay";
  EXPECT_FALSE(plugin_->CanUndo()) << "no undo step";
}

// A "Title enable button" MultiParameter enables the unnamed MultiParameters after it.
TEST_F(YPluginWindowCommandsTest, SectionSwitchGreysItsSection) {
  plugin_->GetMultiParameter(0)->editor.editorMode = 17;
  // Position 0 is the layout's target "1"; at 1.0 the section starts enabled.
  SetValue(0, 1.0);
  BuildLayout(R"(<Layout><control type="switch" target="1" image="button" pos="10,10"/>)"
              R"(<control target="2" image="button" pos="60,10"/></Layout>)");
  kit_.Layout();
  kit_.Tick();
  YSkinnedKnob* knob = nullptr;
  for (YControl* child : window_->GetChildren()) {
    // Switches are ruled out first, so that the section's own button can't be taken for the knob
    // it controls.
    if (dynamic_cast<YSkinnedSwitch*>(child) == nullptr && dynamic_cast<YSkinnedKnob*>(child) != nullptr)
      knob = dynamic_cast<YSkinnedKnob*>(child);
  }
  ASSERT_NE(knob, nullptr);
  EXPECT_TRUE(knob->IsEnabled());
  // Relies on the children keeping the layout's order, with the switch placed first.
  YControl* sectionSwitch = window_->GetChildren()[0];
  const YPoint origin = sectionSwitch->GetWindowOrigin();
  kit_.Click(origin.x + 2, origin.y + 2);
  kit_.Tick(2);
  EXPECT_DOUBLE_EQ(Value(0), 0.0);
  EXPECT_FALSE(knob->IsEnabled());
}

class BypassRecordingAdapter : public YAudioPluginInterface {
 public:
  // Stops the tick while the object is still whole; once this destructor is done, virtual calls no
  // longer reach the override below.
  ~BypassRecordingAdapter() override { StopInterfaceTick(); }
  void SendBypassAutomation() override { ++sent; }
  int32_t sent = 0;
};

TEST(YAudioPluginBypassTest, BypassGoesToTheHostInterfaceWhenThereIsOne) {
  YPluginCreateInfo info{nullptr, YString("Road"), YString()};
  road_test::RoadPlugin alone(info);
  alone.SendBypassToHost();  // no host: nothing
  BypassRecordingAdapter adapter;
  auto* plugin = new road_test::RoadPlugin(info);
  // Connects the plug-in to the adapter, which must come before the send for the call to be
  // counted.
  adapter.SetPlugin(plugin, YString("VST3"));
  plugin->SendBypassToHost();
  EXPECT_EQ(adapter.sent, 1);
}

}  // namespace editor_commands_test
