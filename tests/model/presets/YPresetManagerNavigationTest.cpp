// The preset list, IDs, applying presets, navigation, the target and the Presets button.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/YCoreTestSupport.h"
#include "core/containers/YStringArray.h"
#include "model/presets/YPresetTestSupport.h"

namespace preset_test {
namespace {

using core_test::ExpectThrows;

// P1, P2, folder "b" (B1), folder "A" (A1, sub-folder "z" with Z1), and a randomizer folder.
constexpr char kNested[] =
    "<TunerSettingspresets>"
    "<preset name=\"P1\" value=\"p1\"/>"
    "<Directory Name=\"b\"><preset name=\"B1\" value=\"b1\"/></Directory>"
    "<Directory Name=\"Randomizer\"><preset name=\"R1\" value=\"r1\"/></Directory>"
    "<Directory Name=\"A\"><Directory Name=\"z\"><preset name=\"Z1\" value=\"z1\"/></Directory>"
    "<preset name=\"A1\" value=\"a1\"/></Directory>"
    "<preset name=\"P2\" value=\"p2\"/>"
    "</TunerSettingspresets>";


TEST_F(YPresetManagerTest, TheListHoldsTopLevelPresetsThenFoldersByNameDepthFirst) {
  WriteFile("user/TunerSettings.presets", kNested);
  auto store = MakeStore();
  store->ReloadPresets();
  YPresetManager::PresetList navigation;
  YPresetManager::CollectPresets(store->Tree, navigation, true);
  // P2 comes second although it is last in the file, because top-level presets precede all
  // folders. Folder A comes before b, and A1 before the sub-folder's Z1, both against the file's
  // order. The Randomizer folder is left out, which is what the last argument asks for.
  EXPECT_EQ(Names(navigation), (std::vector<std::string>{"P1", "P2", "A1", "Z1", "B1"}));
  YPresetManager::PresetList all;
  YPresetManager::CollectPresets(store->Tree, all, false);
  EXPECT_EQ(Names(all), (std::vector<std::string>{"P1", "P2", "A1", "Z1", "B1", "R1"}));
  // With this switch on, the navigation list takes in the Randomizer folder too, so it grows from
  // 5 to 6 entries.
  ExtendedPresetTools.store(true);
  YPresetManager::PresetList extended;
  YPresetManager::CollectPresets(store->Tree, extended, true);
  EXPECT_EQ(extended.size(), 6u);

  // IDs: folder path and name; found again through the tree.
  EXPECT_EQ(YPresetManager::GetPresetID(*all[3], all).ToUTF8(), "A~z~Z1");
  // The result is a position in the list that was passed, not in the tree, so it is only valid
  // together with that list.
  EXPECT_EQ(YPresetManager::FindPresetIndexByID(store->Tree, all, Text("A~z~Z1")), 3);
  EXPECT_EQ(YPresetManager::FindPresetIndexByID(store->Tree, all, Text("Randomizer~R1")), 5);
  // The preset exists in the tree, but a list that leaves it out has no position for it.
  EXPECT_EQ(YPresetManager::FindPresetIndexByID(store->Tree, navigation, Text("Randomizer~R1")), -1);
  EXPECT_EQ(YPresetManager::FindPresetIndexByID(store->Tree, all, Text("a~z~Z1")), -1);  // case respected
  // An empty ID stands for no preset and must not match an unnamed one.
  EXPECT_EQ(YPresetManager::FindPresetIndexByID(store->Tree, all, YString()), -1);
}

TEST_F(YPresetManagerTest, UnnamedPresetsAreFoundByIndexAndLongNumbersSelectNothing) {
  auto tree = ParseXML("<r><preset/><preset/><preset/><preset name=\"a~b\"/></r>");
  YPresetManager::PresetList list;
  YPresetManager::CollectPresets(*tree, list, true);
  // A preset without a name gets '~' and its list position as its ID.
  EXPECT_EQ(YPresetManager::GetPresetID(*list[2], list).ToUTF8(), "~2");
  struct Case {
    const char* id;
    int32_t index;
  };
  // The list has positions 0 to 3. "~3" is found although that preset has a name, and "~4" is just
  // past the end. A missing number reads as 0, and reading stops at the first character that is
  // not a digit. 4294967298 is 2^32 + 2 and 18446744073709551617 is 2^64 + 1: cut to 32 or 64 bits
  // they would wrongly select 2 and 1.
  const Case cases[] = {
      {"~2", 2}, {"~3", 3}, {"~4", -1}, {"~-1", -1}, {"~", 0}, {"~1x", 1},
      {"~4294967298", -1}, {"~18446744073709551617", -1},
      {"~1000000000000000000000000000000000000002", -1},
      {"a~b", 3},  // a top-level name holding '~' is found when no folder "a" matches
  };
  for (const Case& c : cases) {
    EXPECT_EQ(YPresetManager::FindPresetIndexByID(*tree, list, Text(c.id)), c.index) << c.id;
  }
}

// IDs that read like another form still find their own preset: a folder without a name makes a path
// that starts with '~', a folder's name may hold '~'; a top-level preset with an empty name has no
// path, and is known by its index.
TEST_F(YPresetManagerTest, EveryListedPresetIsFoundByItsOwnID) {
  // By list position, the first preset has no name and gets "~0", and the one with an empty name
  // gets "~2". "Deep" sits in a folder without a name, so its path is empty and its ID is "~Deep",
  // which looks like an index but is not one.
  auto tree = ParseXML(
      "<r><preset/><preset name=\"Top\"/><preset name=\"\"/><Directory><preset name=\"Deep\"/></Directory>"
      "<Directory Name=\"a~b\"><preset name=\"c\"/></Directory><Directory Name=\"a\"><preset name=\"x\"/></Directory></r>");
  YPresetManager::PresetList list;
  YPresetManager::CollectPresets(*tree, list, false);
  ASSERT_EQ(list.size(), 6u);
  std::vector<std::string> ids;
  for (size_t i = 0; i < list.size(); ++i) {
    const YString id = YPresetManager::GetPresetID(*list[i], list);
    ids.push_back(id.ToUTF8());
    // The round trip is the rule being tested: the ID made for position i must lead back to i,
    // whichever of the forms it takes.
    EXPECT_EQ(YPresetManager::FindPresetIndexByID(*tree, list, id), static_cast<int32_t>(i)) << id.ToUTF8();
  }
  // Sorting frees the comparison from the folder order, which is not the subject here. In ASCII
  // '~' comes after the letters, so those IDs end up last.
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(ids, (std::vector<std::string>{"Top", "a~b~c", "a~x", "~0", "~2", "~Deep"}));
}

TEST_F(YPresetManagerTest, NextAndPreviousWrapAndMakeTheElementCurrent) {
  WriteFile("user/TunerSettings.presets", kNested);
  auto store = MakeStore();
  FakeControl button;
  store->PresetsButton = &button;
  EventCounter events;
  store->PresetChangedEvent.AddCallback(&events, &EventCounter::OnChanged);
  int control = 0;

  // No current preset: "Previous" loads the second-to-last.
  ASSERT_TRUE(store->LoadAdjacentPreset(&control, -1));
  // The list is P1, P2, A1, Z1, B1. No current preset works like position -1, so one step back
  // gives -2, which wraps to 3 and therefore Z1.
  EXPECT_EQ(store->CurrentPreset.ID.ToUTF8(), "A~z~Z1");
  EXPECT_EQ(store->CurrentPreset.Name.ToUTF8(), "Z1");
  // The button shows the bare name, not the ID with its folder path.
  EXPECT_EQ(button.caption, "Z1");
  EXPECT_TRUE(button.captionSingleLine);
  EXPECT_EQ(button.captionIcon, 111);
  EXPECT_TRUE(button.enabled);
  // From Z1 at position 3 to B1 at 4, the last one.
  ASSERT_TRUE(store->LoadAdjacentPreset(&control, 1));
  ASSERT_TRUE(store->LoadAdjacentPreset(&control, 1));  // B1 -> wraps to P1
  EXPECT_EQ(store->CurrentPreset.ID.ToUTF8(), "P1");
  ASSERT_TRUE(store->LoadAdjacentPreset(&control, -1));
  // Z1, B1, P1 after wrapping forward, and B1 again after wrapping backward from the first
  // position.
  EXPECT_EQ(owner.loaded, (std::vector<std::string>{"z1", "b1", "p1", "b1"}));
  // The context pointer reaches the owner just as the caller passed it.
  EXPECT_EQ(owner.lastContext, &control);
  EXPECT_EQ(events.changed, 4);
  // The event names the owner's control, not the context pointer given to the step.
  EXPECT_EQ(events.lastControl, static_cast<void*>(&ownerControl));
  // One layout and one invalidate for each of the four applied presets.
  EXPECT_EQ(ownerControl.layouts, 4);
  EXPECT_EQ(ownerControl.invalidates, 4);
  // The preset flag (and the preset-tree mark) while the owner loads, and not after.
  for (uint8_t flags : owner.seenFlags) {
    // The flags were recorded by the owner during each load, so this checks the moment of loading;
    // the test after this one checks that they are cleared.
    EXPECT_EQ(flags & YPresetManager::PresetFlag, YPresetManager::PresetFlag);
    EXPECT_EQ(flags & YXMLItem::kFlagPresetTree, YXMLItem::kFlagPresetTree);
  }

  // A current preset that is gone counts as none: "Next" starts at the first.
  store->CurrentPreset.ID = Text("gone");
  // With position -1 for "none", one step forward gives 0, the first preset.
  ASSERT_TRUE(store->LoadAdjacentPreset(nullptr, 1));
  EXPECT_EQ(store->CurrentPreset.ID.ToUTF8(), "P1");
}

TEST_F(YPresetManagerTest, AnOwnerThatRefusesOrThrowsCountsAsNotApplied) {
  WriteFile("user/TunerSettings.presets", kNested);
  auto store = MakeStore();
  EventCounter events;
  store->PresetChangedEvent.AddCallback(&events, &EventCounter::OnChanged);
  // Needed because the calls below take an element from the loaded tree.
  store->ReloadPresets();
  owner.throwOnLoad = true;
  // The owner's exception is caught inside the store, so the caller sees the same false as for a
  // refusal.
  EXPECT_FALSE(store->LoadPresetElement(*store->Tree.GetFirstSubitem(), nullptr));
  owner.throwOnLoad = false;
  owner.acceptLoad = false;
  EXPECT_FALSE(store->LoadPresetElement(*store->Tree.GetFirstSubitem(), nullptr));
  // A failed load must not announce a change or lay out the control again.
  EXPECT_EQ(events.changed, 0);
  EXPECT_EQ(ownerControl.layouts, 0);
  // The flags the owner saw are gone again.
  EXPECT_EQ(store->Tree.GetFirstSubitem()->GetRoot().GetFlags() & YXMLItem::kFlagPresetTree, 0);
}

// A preset the owner did not apply never becomes current: the step answers false and the current
// preset, the button, the events and the open window stay as they were; the next good step moves on.
TEST_F(YPresetManagerTest, NextPreviousAndRandomReportAFailedPresetAndKeepTheCurrentOne) {
  WriteFile("user/TunerSettings.presets", kNested);
  struct Case {
    const char* step;
    std::function<bool(YPresetManager&)> call;
  };
  const Case steps[] = {
      {"next", [](YPresetManager& store) { return store.LoadAdjacentPreset(nullptr, 1); }},
      {"previous", [](YPresetManager& store) { return store.LoadAdjacentPreset(nullptr, -1); }},
      {"random", [](YPresetManager& store) { return store.LoadRandomPreset(nullptr); }},
  };
  for (const Case& c : steps) {
    for (const bool throws : {false, true}) {
      SCOPED_TRACE(std::string(c.step) + (throws ? ", the owner throws" : ", the owner refuses"));
      // Each round gets its own store, button and counters, while the owner is shared. That is why
      // the owner's two switches are set back before the good step.
      auto store = MakeStore();
      FakeControl button;
      store->PresetsButton = &button;
      EventCounter events;
      store->PresetChangedEvent.AddCallback(&events, &EventCounter::OnChanged);
      store->RandomPresetLoadedEvent.AddCallback(&events, &EventCounter::OnRandom);
      store->ReloadPresets();
      YPresetManager::PresetList list;
      YPresetManager::CollectPresets(store->Tree, list, true);
      // B1 is at position 4. This call sets the current preset without raising the change event,
      // which is why the count is still 0 after the failed step.
      store->MakeCurrentPreset(*list[4]);  // B1
      ASSERT_EQ(store->CurrentPreset.ID.ToUTF8(), "b~B1");
      // The window is open so that the failed step has something it could wrongly close.
      store->OpenPresetsWindow(nullptr);
      // The counter is shared by all rounds, and earlier ones have closed windows, so it is
      // compared with its value at this point and not with 0.
      const int destroyed = Windows().destroyed;

      owner.throwOnLoad = throws;
      // Loading is refused in both variants; throwOnLoad decides whether the owner throws.
      owner.acceptLoad = false;
      EXPECT_FALSE(c.call(*store));
      EXPECT_EQ(store->CurrentPreset.ID.ToUTF8(), "b~B1");
      EXPECT_EQ(store->CurrentPreset.Name.ToUTF8(), "B1");
      EXPECT_EQ(button.caption, "B1");
      EXPECT_NE(store->GetPresetsWindow(), nullptr);
      EXPECT_EQ(Windows().destroyed, destroyed);
      EXPECT_EQ(events.changed, 0);
      EXPECT_EQ(events.random, 0);

      owner.throwOnLoad = false;
      owner.acceptLoad = true;
      // The same store must move on after the failure. From B1, "next" wraps to P1 and "previous"
      // goes to Z1.
      EXPECT_TRUE(c.call(*store));
      EXPECT_NE(store->CurrentPreset.ID.ToUTF8(), "b~B1");
      EXPECT_EQ(button.caption, store->CurrentPreset.Name.ToUTF8());
      EXPECT_EQ(events.changed, 1);
    }
  }
}

TEST_F(YPresetManagerTest, RandomPresetDrawsUpToTenTimesForADifferentOne) {
  WriteFile("user/TunerSettings.presets", "<TunerSettingspresets><preset name=\"Only\" value=\"o\"/></TunerSettingspresets>");
  auto store = MakeStore();
  EventCounter events;
  store->RandomPresetLoadedEvent.AddCallback(&events, &EventCounter::OnRandom);
  store->CurrentPreset.ID = Text("ONLY");  // the same ID without regard to case
  // A private copy of the generator's state is moved on ten times. If the store ends in the same
  // state, it drew exactly ten numbers.
  uint64_t expected = YRandom::State();
  for (int i = 0; i < 10; ++i) expected = YRandom::Next(expected);
  ASSERT_TRUE(store->LoadRandomPreset(nullptr));
  EXPECT_EQ(YRandom::State(), expected);
  // After ten draws without a different preset the store gives up looking and loads the one it
  // has; it does not report a failure.
  EXPECT_EQ(owner.loaded, std::vector<std::string>{"o"});
  EXPECT_EQ(events.random, 1);
  EXPECT_EQ(events.lastStore, store.get());

  // With another current preset one draw settles it.
  store->CurrentPreset.ID = Text("Other");
  // The load above made "Only" current, so the ID was changed again. The first draw now differs
  // from it and must be the only one.
  const uint64_t before = YRandom::State();
  ASSERT_TRUE(store->LoadRandomPreset(nullptr));
  EXPECT_EQ(YRandom::State(), YRandom::Next(before));
}

TEST_F(YPresetManagerTest, EmptyOrUntargetedStoresChangeNothing) {
  // This store has an owner but never got a target through SetTarget, and the owner alone is not
  // enough.
  YPresetManager untargeted;
  untargeted.Owner = &owner;
  EXPECT_FALSE(untargeted.LoadAdjacentPreset(nullptr, 1));
  EXPECT_FALSE(untargeted.LoadRandomPreset(nullptr));
  untargeted.OnPresetsButtonClick(nullptr);
  // Without a target a click must not even create the window.
  EXPECT_EQ(Windows().made, 0);

  // This store has a target but no file, so its list is empty and there is nothing to step to or
  // draw from.
  auto empty = MakeStore();
  EXPECT_FALSE(empty->LoadAdjacentPreset(nullptr, 1));
  EXPECT_FALSE(empty->LoadRandomPreset(nullptr));
  EXPECT_TRUE(empty->CurrentPreset.ID.IsEmpty());
  EXPECT_TRUE(owner.loaded.empty());
}

TEST_F(YPresetManagerTest, CaptionsListTheFirstHundredTopLevelPresets) {
  std::string xml = "<TunerSettingspresets><Directory Name=\"f\"><preset name=\"inner\"/></Directory><preset value=\"x\"/>"
                    "<preset name=\"\"/>";
  // Starts at 2 because the preset without a name is number 0 and the one with an empty name is
  // number 1. Name, value and position then agree: N99 is at position 99. The folder's "inner" is
  // not counted.
  for (int i = 2; i < 150; ++i) xml += "<preset name=\"N" + std::to_string(i) + "\" value=\"" + std::to_string(i) + "\"/>";
  WriteFile("user/TunerSettings.presets", xml + "</TunerSettingspresets>");
  auto store = MakeStore();
  YStringArray captions;
  // There are 150 top-level presets, and the last argument caps the captions at 100.
  store->CollectPresetCaptions(nullptr, captions, 100);
  ASSERT_EQ(captions.Count(), 100);
  // A missing name and an empty name are different cases: the first gives an empty caption, the
  // second a default text.
  EXPECT_EQ(captions[0].ToUTF8(), "");                // no "name"
  EXPECT_EQ(captions[1].ToUTF8(), "Unnamed preset");  // an empty one
  EXPECT_EQ(captions[99].ToUTF8(), "N99");
  EXPECT_EQ(AttributeOf(store->GetTopLevelPreset(99), "name"), "N99");

  YXMLItem content;
  store->GetTopLevelPresetContent(5, content);
  EXPECT_EQ(AttributeOf(content, "value"), "5");
  // Valid positions run from 0 to 149, so 150 is the first one outside.
  ExpectThrows([&] { store->GetTopLevelPreset(150); }, "Preset hasn't been found.", kErrorGeneral);

  auto three = MakeStore("Three");
  WriteFile("user/Three.presets", "<Threepresets><preset name=\"a\"/><preset name=\"b\"/><preset name=\"c\"/></Threepresets>");
  three->ReloadPresets();
  // With three presets, 5 is well past the end; the next check uses 3, which is just one past it.
  // Both must throw the same error.
  ExpectThrows([&] { three->GetTopLevelPreset(5); }, "Preset hasn't been found.", kErrorGeneral);
  ExpectThrows([&] { three->GetTopLevelPresetContent(3, content); }, "Preset hasn't been found.", kErrorGeneral);
}

TEST_F(YPresetManagerTest, SetTargetKeepsTheTreeForTheSameNameAndDropsItAndTheWindowOtherwise) {
  WriteFile("user/TunerSettings.presets", kNested);
  auto store = MakeStore();
  store->ReloadPresets();
  store->OpenPresetsWindow(nullptr);
  ASSERT_NE(store->GetPresetsWindow(), nullptr);
  // Noted so that an unneeded reload or clearing of the tree shows up as a changed number.
  const uint64_t generation = store->GetTreeGeneration();

  FakeControl other;
  // The name differs only in case, so it counts as the same store: the tree and the open window
  // stay, and StoreName keeps its old spelling. The owner's control is still exchanged.
  store->SetTarget(&owner, Text("tunersettings"), &other, YString());
  EXPECT_EQ(store->GetTreeGeneration(), generation);
  EXPECT_GT(store->Tree.GetSubitemCount(), 0);
  EXPECT_EQ(store->OwnerControl, &other);
  EXPECT_EQ(store->StoreName.ToUTF8(), "TunerSettings");
  EXPECT_NE(store->GetPresetsWindow(), nullptr);
  EXPECT_FALSE(store->GetPresetsWindow()->TreeChanged());

  // A different name means other presets, so the old tree is cleared, and the window that shows it
  // must go as well.
  store->SetTarget(&owner, Text("Other"), nullptr, YString());
  EXPECT_EQ(store->Tree.GetSubitemCount(), 0);
  EXPECT_EQ(store->GetPresetsWindow(), nullptr);
  EXPECT_EQ(Windows().destroyed, 1);
  EXPECT_EQ(store->StoreName.ToUTF8(), "Other");
}

TEST_F(YPresetManagerTest, ThePresetsButtonOpensTheWindowOrWithCtrlLoadsARandomPreset) {
  WriteFile("user/TunerSettings.presets", kNested);
  auto store = MakeStore();
  store->OnPresetsButtonClick(nullptr);
  EXPECT_EQ(Windows().made, 1);
  // The cast relies on the test setup, where the window the store opens is a ProbeWindow that
  // counts its activations.
  ProbeWindow* window = static_cast<ProbeWindow*>(store->GetPresetsWindow());
  // The second click brings the existing window forward and does not make another.
  store->OnPresetsButtonClick(nullptr);
  EXPECT_EQ(Windows().made, 1);
  EXPECT_EQ(window->activations, 1);
  EXPECT_TRUE(owner.loaded.empty());

  // The window sees that a reload replaced the tree it shows.
  EXPECT_FALSE(window->TreeChanged());
  WriteFile("user/TunerSettings.presets", "<TunerSettingspresets><preset name=\"New\"/></TunerSettingspresets>");
  // The changed file gives a new tree, so elements the window may still show are outdated.
  // TreeChanged is how the window finds out.
  store->ReloadPresets();
  EXPECT_TRUE(window->TreeChanged());

  // With Ctrl held, the same click loads a random preset. The file now holds only "New", so the
  // result does not depend on the draw.
  script.modifiers = kKeyModifierControl;
  store->OnPresetsButtonClick(nullptr);
  EXPECT_EQ(owner.loadedNames, std::vector<std::string>{"New"});
  EXPECT_EQ(store->GetPresetsWindow(), nullptr);  // navigation closes it
  EXPECT_EQ(Windows().destroyed, 1);
}

TEST_F(YPresetManagerTest, ControlsShowTheDefaultCaptionWithoutACurrentPreset) {
  auto store = MakeStore();
  FakeControl button;
  FakeControl attached;
  // Marks the button as an existing control; its refreshes are counted below.
  button.created = true;
  store->PresetsButton = &button;
  store->AttachedControls.push_back(&attached);
  store->UpdateControls();
  EXPECT_EQ(button.caption, "Presets");
  // The default caption may break into several lines, whereas a preset's name is shown on a single
  // line.
  EXPECT_FALSE(button.captionSingleLine);
  EXPECT_TRUE(attached.enabled);
  EXPECT_EQ(button.refreshes, 1);

  // An empty store name leaves the store without a target, so the button and the attached controls
  // are disabled.
  store->SetTarget(&owner, YString(), nullptr, YString());
  store->UpdateControls();
  EXPECT_FALSE(button.enabled);
  EXPECT_FALSE(attached.enabled);

  // With the name display off, the store must leave the caption alone, so a text set from
  // elsewhere survives the update.
  store->ShowPresetName = false;
  button.caption = "untouched";
  store->UpdateControls();
  EXPECT_EQ(button.caption, "untouched");
}

}  // namespace
}  // namespace preset_test
