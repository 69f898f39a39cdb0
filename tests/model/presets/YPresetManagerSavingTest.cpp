// Saving presets, the name dialog of the preset-able base, and the clipboard.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/YCoreTestSupport.h"
#include "core/system/YClipboard.h"
#include "model/presets/YPresetTestSupport.h"

namespace preset_test {
namespace {

using core_test::ExpectThrows;

std::string ClipboardText() {
  return ReadClipboardText().ToUTF8();
}

TEST_F(YPresetManagerTest, TheNameDialogProposesANumberAndAsksAgainForAnEmptyName) {
  YPresetableObject base;
  YXMLItem element(Text("preset"));
  // Pairs of name and info, used up in order. The first has no name, so the dialog opens again
  // with the name still empty but the typed info kept.
  script.answers = {{"", "typed info"}, {"Named", ""}};
  // The second argument is the number of presets so far; with no name given, 4 leads to the
  // proposal "Preset 5".
  ASSERT_TRUE(base.SavePreset(element, 4, nullptr, false, YString()));
  EXPECT_EQ(script.shownNames, (std::vector<std::string>{"Preset 5", ""}));
  EXPECT_EQ(script.shownInfos, (std::vector<std::string>{"", "typed info"}));
  EXPECT_EQ(AttributeOf(element, "name"), "Named");
  EXPECT_EQ(AttributeOf(element, "info"), "");  // written, empty
  EXPECT_EQ(TypeOf(element, "info"), kVariantString);

  // Asking off writes nothing; cancelling answers false and leaves the element alone.
  YXMLItem untouched(Text("preset"));
  EXPECT_TRUE(base.SavePreset(untouched, 4, nullptr, true, YString()));
  EXPECT_EQ(untouched.GetAttributeCount(), 0);
  // The scripted answers are used up, so this dialog is cancelled. "Given" was shown as the
  // proposal but is not written.
  EXPECT_FALSE(base.SavePreset(untouched, 0, nullptr, false, Text("Given")));
  EXPECT_EQ(script.shownNames.back(), "Given");
  EXPECT_EQ(untouched.GetAttributeCount(), 0);

  // Captions.
  YString caption(Text("before"));
  // Without a name attribute the answer is false and the caption keeps its text. An attribute that
  // exists but is empty, as set next, counts as a name and is shown as "Unnamed preset".
  EXPECT_FALSE(base.GetPresetName(untouched, caption, nullptr));
  EXPECT_EQ(caption.ToUTF8(), "before");
  untouched.SetAttribute(YHashedName(Text("name")), YVariant(YString()));
  EXPECT_TRUE(base.GetPresetName(untouched, caption, nullptr));
  EXPECT_EQ(caption.ToUTF8(), "Unnamed preset");
}

TEST_F(YPresetManagerTest, HeadlessTheNameDialogIsCancelled) {
  // The hooks are global. The call returns those in place before, and they go back at the end so
  // that later tests have their script again.
  const YPromptHooks* ours = SetPromptHooks(nullptr);
  YPresetableObject base;
  YXMLItem element(Text("preset"));
  EXPECT_FALSE(base.SavePreset(element, 0, nullptr, false, YString()));
  SetPromptHooks(ours);
}

TEST_F(YPresetManagerTest, SaveWithoutACurrentPresetThrowsAndLeavesTheFile) {
  auto store = MakeStore();
  store->CreatePreset(nullptr, Text("A"));
  const std::string before = Content("user/TunerSettings.presets");
  // A second store on the same file with nothing selected. An empty ID and one that matches no
  // preset end in the same error.
  auto fresh = MakeStore();
  ExpectThrows([&] { fresh->SaveCurrentPreset(nullptr); }, "No preset is selected.", kErrorGeneral);
  fresh->CurrentPreset.ID = Text("Missing");
  ExpectThrows([&] { fresh->SaveCurrentPreset(nullptr); }, "No preset is selected.", kErrorGeneral);
  EXPECT_EQ(Content("user/TunerSettings.presets"), before);
  // The one save is that of CreatePreset: both failing calls threw before the owner was asked to
  // write anything.
  EXPECT_EQ(owner.saves, 1);
}

TEST_F(YPresetManagerTest, SaveOverwritesAPackedPresetKeepingNameInfoAndFavourite) {
  // The old preset has an attribute and a child to be replaced, and a Favourite without a value,
  // which comes back as "1" after the save.
  WriteFile("user/TunerSettings.presets",
            "<TunerSettingspresets><preset name=\"Keep\" info=\"About\" Favourite=\"\" value=\"old\">"
            "<state>old</state></preset><Directory Name=\"Randomizer\"><preset name=\"R1\" value=\"r\"/></Directory>"
            "</TunerSettingspresets>");
  auto store = MakeStore();
  store->ReloadPresets();
  // The file was written as plain text, so the packing happened on reading. Without it the test
  // would not cover overwriting a packed preset.
  ASSERT_EQ(AttributeOf(*store->Tree.GetFirstSubitem(), "compressed"), "1");
  store->CurrentPreset.ID = Text("Keep");
  owner.Value = "new";
  ASSERT_TRUE(store->SaveCurrentPreset(nullptr));
  EXPECT_EQ(owner.lastCount, 2);  // every listed preset, the randomizer's too

  auto file = ReadFile("user/TunerSettings.presets");
  const YXMLItem& saved = *file->GetFirstSubitem();
  EXPECT_EQ(AttributeOf(saved, "name"), "Keep");
  EXPECT_EQ(AttributeOf(saved, "info"), "About");
  EXPECT_EQ(AttributeOf(saved, "Favourite"), "1");
  EXPECT_EQ(AttributeOf(saved, "compressed"), "1");
  // The new state child is inside the packed body, so the element itself shows none until it is
  // unpacked below.
  EXPECT_EQ(saved.GetSubitemCount(), 0);
  YXMLItem content;
  YPresetManager::LoadPresetContent(saved, content);
  EXPECT_EQ(AttributeOf(content, "value"), "new");
  EXPECT_EQ(content.GetSubitemCount(), 1);  // the old state is gone, the new one written
  EXPECT_EQ(content.GetSubitem(Text("state")).GetValue().ToString().ToUTF8(), "new");
  EXPECT_EQ(store->CurrentPreset.ID.ToUTF8(), "Keep");

  // The randomizer's presets can be saved too.
  store->CurrentPreset.ID = Text("Randomizer~R1");
  // The ID goes through the folder: "Randomizer", then "~", then the preset's name.
  EXPECT_TRUE(store->SaveCurrentPreset(nullptr));
}

TEST_F(YPresetManagerTest, AddProposesPresetOneAndAppendsAtTheTopLevel) {
  WriteFile("user/TunerSettings.presets",
            "<TunerSettingspresets><preset name=\"A\"/><Directory Name=\"F\"><preset name=\"B\"/></Directory>"
            "</TunerSettingspresets>");
  auto store = MakeStore();
  script.answers = {{"Mine", "notes"}};
  store->CreatePresetWithDialog(nullptr, YString());
  // Two presets are already listed, yet the proposal is "Preset 1": adding does not number by the
  // count.
  EXPECT_EQ(script.shownNames, std::vector<std::string>{"Preset 1"});
  auto file = ReadFile("user/TunerSettings.presets");
  const YXMLItem& added = *file->GetLastSubitem();
  EXPECT_EQ(AttributeOf(added, "name"), "Mine");
  EXPECT_EQ(AttributeOf(added, "info"), "notes");
  // Adding a preset does not select it.
  EXPECT_TRUE(store->CurrentPreset.ID.IsEmpty());

  // Cancelled: the file stays, and the empty element is dropped by the next packing.
  const std::string before = Content("user/TunerSettings.presets");
  store->CreatePresetWithDialog(nullptr, YString());
  EXPECT_EQ(Content("user/TunerSettings.presets"), before);
  store->CreatePreset(nullptr, Text("Named"));
  auto after = ReadFile("user/TunerSettings.presets");
  // The four are A, the folder F, Mine and Named. An element left over from the cancelled dialog
  // would make five.
  EXPECT_EQ(after->GetSubitemCount(), 4);
  EXPECT_EQ(AttributeOf(*after->GetLastSubitem(), "name"), "Named");
}

TEST_F(YPresetManagerTest, CopyAndPasteCarryTheOwnersSettingsInBothForms) {
  auto store = MakeStore();
  EventCounter events;
  store->PresetChangedEvent.AddCallback(&events, &EventCounter::OnChanged);
  store->CurrentPreset.ID = Text("Current");
  // Only its address matters: it is handed in as the context and has to arrive unchanged at the
  // owner.
  int control = 0;

  struct Form {
    uint32_t modifiers;
    bool encoded;
  };
  for (const Form form : {Form{0, true}, Form{kKeyModifierAlt, false}}) {
    // The modifier keys held while copying choose the form: with Alt it is readable XML, otherwise
    // a single line that begins with "$". Pasting tells the two apart by itself.
    script.modifiers = form.modifiers;
    owner.Value = form.encoded ? "encoded" : "text";
    ASSERT_TRUE(store->ClipboardCopy(&control));
    const std::string text = ClipboardText();
    if (form.encoded) {
      EXPECT_EQ(text.front(), '$');
      EXPECT_EQ(text.find('\n'), std::string::npos);
    } else {
      EXPECT_NE(text.find("<TunerSettings"), std::string::npos) << text;
      EXPECT_NE(text.find("text"), std::string::npos);
    }
    owner.seenFlags.clear();
    ASSERT_TRUE(store->ClipboardPaste(&control));
    EXPECT_EQ(owner.loaded.back(), owner.Value);
    EXPECT_EQ(owner.lastContext, &control);
    ASSERT_EQ(owner.seenFlags.size(), 1u);
    // Pasted settings reach the owner without the preset mark, so they are loaded as the owner's
    // full settings and not as a preset.
    EXPECT_EQ(owner.seenFlags[0] & YPresetManager::PresetFlag, 0);
  }
  // One change and one repaint for each of the two pastes; copying announces nothing.
  EXPECT_EQ(events.changed, 2);
  EXPECT_EQ(ownerControl.invalidates, 2);
  EXPECT_EQ(store->CurrentPreset.ID.ToUTF8(), "Current");
  EXPECT_FALSE(Has("user/TunerSettings.presets"));
}

TEST_F(YPresetManagerTest, PasteRefusesWhatIsNoWholeTree) {
  auto store = MakeStore();
  // Plain words, a tree with a child left open, a "$" form that yields no tree, and an empty text.
  // All four are refused before the owner is asked.
  const char* texts[] = {"just some words", "<TunerSettings value=\"1\"><cut>", "$AAAA", ""};
  for (const char* text : texts) {
    // The terminating zero is added by hand so that the size passed on includes it.
    const std::string bytes = std::string(text) + '\0';
    clipboard_.PutFromAnotherProgram(yplatform::kClipboardFormatText, bytes.data(), bytes.size());
    EXPECT_FALSE(store->ClipboardPaste(nullptr)) << text;
  }
  EXPECT_TRUE(owner.loaded.empty());
  EXPECT_EQ(ownerControl.invalidates, 0);

  // An owner that refuses, and an untargeted store, answer false as well.
  script.modifiers = 0;
  // Puts valid settings on the clipboard, so the failed paste that follows is due to the owner's
  // refusal and not to the text.
  ASSERT_TRUE(store->ClipboardCopy(nullptr));
  owner.acceptLoad = false;
  EXPECT_FALSE(store->ClipboardPaste(nullptr));
  YPresetManager untargeted;
  // An Owner alone is not enough: SetTarget was not called, so copying and pasting both answer
  // false.
  untargeted.Owner = &owner;
  EXPECT_FALSE(untargeted.ClipboardCopy(nullptr));
  EXPECT_FALSE(untargeted.ClipboardPaste(nullptr));
}

}  // namespace
}  // namespace preset_test
