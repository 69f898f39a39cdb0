// The preset bar's click handlers against a recording owner: which store operation each button runs,
// what the owner is asked and which event follows; the extended tools' "Save" and "Create", and a bar
// whose window or whose buttons go before the store.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YClipboard.h"
#include "core/system/YModule.h"
#include "core/system/YPrompts.h"
#include "gui/controls/captions/YBarButton.h"
#include "gui/kit/YControlTestWindow.h"
#include "gui/presets/YPresetBarButton.h"
#include "gui/presets/YPresetButtons.h"
#include "model/presets/YPresetManager.h"
#include "model/presets/YPresetableObject.h"

namespace preset_buttons_test {

using gui_kit::YControlTestWindow;
using gui_kit::YScriptedPrompts;

std::string NameOf(const YXMLItem& element) {
  return element.GetAttributeText(YHashedName(YString("name")), YString()).ToUTF8();
}

// Logs "load <name>" and "save"; refuses to load the presets named in refused.
class YRecordingOwner : public YPresetableObject {
 public:
  bool SavePreset(YXMLItem& element, int32_t, void*, bool, const YString&) override {
    log.push_back("save");
    element.SetAttribute(YHashedName(YString("v")), YVariant(value));
    return true;
  }
  bool LoadPreset(YXMLItem& element, void*) override {
    const std::string name = NameOf(element);
    log.push_back("load " + name);
    return name != refused;
  }
  std::vector<std::string> log;
  std::string refused;
  int32_t value = 7;
};

// Counts the store's two events.
struct YEventLog : YEventReceiver {
  ~YEventLog() override { DisconnectAll(); }
  void OnChanged(const YPresetChangedArgs&) { events.push_back("changed"); }
  void OnRandom(const YPresetStoreArgs&) { events.push_back("random"); }
  std::vector<std::string> events;
};

// Holds Ctrl while it lives.
class YCtrlHeld {
 public:
  YCtrlHeld() {
    hooks_.getKeyModifiers = [] { return static_cast<uint32_t>(kKeyModifierControl); };
    previous_ = SetPromptHooks(&hooks_);
  }
  ~YCtrlHeld() { SetPromptHooks(previous_); }

 private:
  YPromptHooks hooks_;
  const YPromptHooks* previous_ = nullptr;
};

struct YPresetButtonsTest : ::testing::Test {
  YPresetButtonsTest() {
    std::ofstream(path) << "<bartestpresets><preset name=\"A\"/><preset name=\"B\"/><preset name=\"C\"/></bartestpresets>";
    store.SetTarget(&owner, YString("bartest"), nullptr, YString::FromUTF8(path));
    store.PresetChangedEvent.AddCallback(&events, &YEventLog::OnChanged);
    store.RandomPresetLoadedEvent.AddCallback(&events, &YEventLog::OnRandom);
  }
  ~YPresetButtonsTest() override {
    ExtendedPresetTools.store(false);
    std::remove(path.c_str());
  }
  void Click(YPresetButtons& bar, const char* name) {
    YBarButton* button = bar.Find(name);
    ASSERT_NE(button, nullptr) << name;
    button->Clicked.ExecuteImmediately({nullptr, button}, "test");
  }
  void MakeCurrent(int32_t index) {
    store.ReloadPresets();
    store.MakeCurrentPreset(store.GetTopLevelPreset(index));
  }
  std::string File() const {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  YControlTestWindow window{{300, 100}};
  // One file per test: ctest runs the tests of a suite side by side.
  std::string path = ::testing::TempDir() + "preset-buttons-test-" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".presets";
  YRecordingOwner owner;
  YPresetManager store;
  YEventLog events;
};

TEST_F(YPresetButtonsTest, EachButtonRunsItsStoreOperation) {
  const struct {
    const char* button;
    bool ctrl;
    std::vector<std::string> log;
    std::vector<std::string> events;
    const char* current;  // the current preset afterwards ("" when it may be any other one)
  } cases[] = {
      {"Next", false, {"load B"}, {"changed"}, "B"},
      {"Previous", false, {"load C"}, {"changed"}, "C"},  // from the first to the last
      {"Random", false, {}, {"changed", "random"}, ""},
      {"Presets", true, {}, {"changed", "random"}, ""},
      {"Copy", false, {"save"}, {}, "A"},
  };
  for (const auto& c : cases) {
    YPresetButtons bar;
    bar.Add(store, window.Root(), 1, true, true, true);
    bar.AddClipboardButtons(store, window.Root());
    MakeCurrent(0);
    owner.log.clear();
    events.events.clear();
    {
      std::unique_ptr<YCtrlHeld> ctrl = c.ctrl ? std::make_unique<YCtrlHeld>() : nullptr;
      Click(bar, c.button);
    }
    EXPECT_EQ(events.events, c.events) << c.button;
    if (*c.current != '\0') {
      EXPECT_EQ(owner.log, c.log) << c.button;
      EXPECT_EQ(store.CurrentPreset.Name.ToUTF8(), c.current) << c.button;
    } else {
      // A random preset other than the current one, loaded once and made current.
      ASSERT_EQ(owner.log.size(), 1u) << c.button;
      EXPECT_NE(owner.log[0], "load A") << c.button;
      EXPECT_EQ("load " + store.CurrentPreset.Name.ToUTF8(), owner.log[0]) << c.button;
    }
  }
  // Paste hands the tree on the clipboard to the owner.
  YPresetButtons bar;
  bar.AddClipboardButtons(store, window.Root());
  YXMLItem copied(YString("bartest"));
  copied.SetAttribute(YHashedName(YString("name")), YVariant("Pasted"));
  CopyXMLToClipboard(copied, YClipboardTreeForm::kTextXML);
  owner.log.clear();
  events.events.clear();
  Click(bar, "Paste");
  EXPECT_EQ(owner.log, std::vector<std::string>{"load Pasted"});
  EXPECT_EQ(events.events, std::vector<std::string>{"changed"});
}

TEST_F(YPresetButtonsTest, NextOntoAPresetThatDoesNotApplyKeepsTheCurrentPresetAndCaption) {
  YPresetButtons bar;
  YBarButton* presets = bar.Add(store, window.Root(), 1, true, true, true);
  MakeCurrent(0);
  owner.refused = "B";
  Click(bar, "Next");
  EXPECT_EQ(owner.log, std::vector<std::string>{"load B"});
  EXPECT_TRUE(events.events.empty());
  EXPECT_EQ(store.CurrentPreset.Name.ToUTF8(), "A");
  EXPECT_EQ(presets->GetCaption().GetText().ToUTF8(), "A");
}

TEST_F(YPresetButtonsTest, SaveAndCreateComeWithTheExtendedToolsAndAShownName) {
  {
    YPresetButtons bar;
    bar.Add(store, window.Root(), 1, true, true, true);
    EXPECT_EQ(bar.Find("Save"), nullptr);  // the switch is off
  }
  ExtendedPresetTools.store(true);
  {
    YPresetButtons bar;
    bar.Add(store, window.Root(), 0, true, true, true);
    EXPECT_EQ(bar.Find("Save"), nullptr);  // the name is not shown
  }
  YPresetButtons bar;
  bar.Add(store, window.Root(), 1, true, true, true);
  ASSERT_NE(bar.Find("Save"), nullptr);
  ASSERT_NE(bar.Find("Create"), nullptr);
  EXPECT_EQ(bar.Find("Save")->GetOrder(), 160);
  EXPECT_EQ(bar.Find("Create")->GetOrder(), 161);
  EXPECT_TRUE(bar.Find("Create")->EndsGroup());

  // No current preset: the error box, and the file stays as it was.
  store.ReloadPresets();
  const std::string before = File();
  YScriptedPrompts prompts;
  Click(bar, "Save");
  EXPECT_EQ(prompts.Log(), std::vector<std::string>{"message: No preset is selected."});
  EXPECT_EQ(File(), before);
  EXPECT_TRUE(owner.log.empty());

  // A missing word list: the error box, nothing created.
  Click(bar, "Create");
  ASSERT_EQ(prompts.Log().size(), 2u);
  EXPECT_NE(prompts.Log()[1].find("WORDLIST"), std::string::npos) << prompts.Log()[1];
  EXPECT_EQ(File(), before);

  // With the word lists "Create" appends a randomly named preset and writes the file.
  for (const auto& [list, word] : {std::pair{1, "deep"}, std::pair{2, "ocean"}}) {
    const std::string file =
        YModule::GetDataPath_File_User(YString::FromUTF8(("WORDLIST" + std::to_string(list) + ".txt").c_str()), false)
            .ToUTF8();
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    std::ofstream(file) << word << "\n";
  }
  Click(bar, "Create");
  EXPECT_EQ(owner.log, std::vector<std::string>{"save"});
  EXPECT_EQ(NameOf(store.GetTopLevelPreset(3)), "Deep ocean");
  EXPECT_NE(File().find("Deep ocean"), std::string::npos);
  EXPECT_EQ(prompts.Log().size(), 2u);
}

TEST_F(YPresetButtonsTest, CreateOnAStoreWithoutTargetDoesNothing) {
  YPresetManager untargeted;
  YPresetButtons bar;
  bar.AddStoreButtons(untargeted, window.Root());
  YScriptedPrompts prompts;
  Click(bar, "Create");
  EXPECT_TRUE(prompts.Log().empty());
  EXPECT_TRUE(untargeted.Tree.GetFirstSubitem() == nullptr);
}

TEST_F(YPresetButtonsTest, TheStoreForgetsABarWhoseWindowOrButtonsAreGone) {
  // The bar's window goes first: its buttons forget their controls and the store keeps working.
  {
    auto panel = std::make_unique<YControl>(&window.Root(), YString("Panel"));
    panel->SetSize({200, 40});
    YPresetButtons bar;
    bar.Add(store, *panel, 1, true, true, true);
    window.Layout();
    window.Tick();
    panel.reset();
    MakeCurrent(2);  // UpdateControls on buttons without controls
    EXPECT_EQ(store.PresetsButton, static_cast<YPresetBarButton*>(bar.GetButtons()[0].get()));
    EXPECT_EQ(bar.GetButtons()[0]->GetCaption().GetText().ToUTF8(), "C");
  }
  // The bar went with it: nothing of it is left in the store.
  EXPECT_EQ(store.PresetsButton, nullptr);
  EXPECT_TRUE(store.AttachedControls.empty());
  EXPECT_EQ(store.AttachedControls.capacity(), 0u);
  MakeCurrent(1);
  EXPECT_EQ(store.CurrentPreset.Name.ToUTF8(), "B");
}

}  // namespace preset_buttons_test
