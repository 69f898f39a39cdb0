// The preset bar of an editor window: which buttons are made, their captions, order keys, help and
// gap flags, the store's view of them, and what their clicks do.
#include <gtest/gtest.h>

#include <algorithm>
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
#include "core/system/YModule.h"
#include "core/system/YPrompts.h"
#include "gui/controls/captions/YCaption.h"
#include "gui/graph/YEnvelopeGraph.h"
#include "gui/kit/YControlTestWindow.h"
#include "gui/presets/YPresetBarButton.h"
#include "gui/presets/YPresetButtons.h"
#include "model/presets/YPresetManager.h"
#include "model/presets/YPresetableObject.h"

namespace preset_bar_button_test {

using gui_kit::YControlTestWindow;

// Builds preset buttons on a kit window or directly on a YPresetManager, fires their Clicked
// events by hand and compares the store's state with that of the buttons. Entries flattens a bar
// into YBarEntry rows, so one table of options can be checked by name. A click runs into the
// store, and its effect comes back through events, CurrentPreset and the captions. The store is
// declared before its buttons in each test, so the buttons are destroyed first, while the store
// can still drop them from PresetsButton and AttachedControls. Tests that replace the prompt hooks
// or the name prompt put the previous ones back.
struct YBarEntry {
  std::string name;
  int32_t icon;
  int32_t order;
  bool endsGroup;
};

// The rows keep the order of GetButtons, so row i can be matched with button i again. The icon is
// read from the resolved caption, not from the button itself.
std::vector<YBarEntry> Entries(const YPresetButtons& bar) {
  std::vector<YBarEntry> out;
  for (const auto& b : bar.GetButtons()) {
    const YCaption& c = b->GetCaption().Get();
    out.push_back({b->GetName().ToUTF8(), c.GetPictureNumber(), b->GetOrder(), b->EndsGroup()});
  }
  return out;
}

TEST(YPresetBarButtonTest, BarButtonsFollowTheirOptions) {
  YControlTestWindow window{{200, 100}};
  const struct {
    bool random, arrows, clipboard;
    std::vector<std::string> names;
    std::string gapAfter;  // the preset buttons' last one; "Paste" too with the clipboard
  } cases[] = {
      {false, false, false, {"Presets"}, "Presets"},
      {true, false, false, {"Presets", "Random"}, "Random"},
      {false, true, false, {"Presets", "Previous", "Next"}, "Next"},
      {true, true, true, {"Presets", "Previous", "Next", "Random", "Copy", "Paste"}, "Random"},
  };
  // Both lists run parallel to the names in the last row of cases, so that row has to contain each
  // name the other rows use. "Copy" and "Paste" share the order key 165.
  const std::vector<int32_t> icons = {111, 9, 8, 112, 63, 64};
  const std::vector<int32_t> orders = {156, 157, 158, 159, 165, 165};
  for (const auto& c : cases) {
    // A new store and bar for each row, so the attached controls counted below belong to this row
    // alone.
    YPresetManager store;
    YPresetButtons bar;
    bar.Add(store, window.Root(), 0, false, c.random, c.arrows);
    if (c.clipboard) bar.AddClipboardButtons(store, window.Root());
    const auto entries = Entries(bar);
    ASSERT_EQ(entries.size(), c.names.size());
    for (size_t i = 0; i < entries.size(); ++i) {
      const std::string& name = entries[i].name;
      EXPECT_EQ(name, c.names[i]);
      // The position in the full list selects the expected icon and order: "Next" is entry 1 of a
      // bar with arrows only but entry 2 here, which gives icon 8 and order 158.
      const size_t kind = std::find(std::begin(cases[3].names), std::end(cases[3].names), name) - cases[3].names.begin();
      EXPECT_EQ(entries[i].icon, icons[kind]) << name;
      EXPECT_EQ(entries[i].order, orders[kind]) << name;
      // In the last row two buttons pass this test, "Random" and "Paste"; "Copy" must leave the
      // flag off.
      EXPECT_EQ(entries[i].endsGroup, name == c.gapAfter || name == "Paste") << name;
      EXPECT_FALSE(bar.GetButtons()[i]->GetHelpText().IsEmpty()) << name;
    }
    // The store knows its Presets button and every button of the bar as a preset control.
    EXPECT_EQ(store.PresetsButton, static_cast<YPresetBarButton*>(bar.GetButtons()[0].get()));
    EXPECT_EQ(store.AttachedControls.size(), c.names.size());
  }
}

// The third argument of Add decides the look: 0 gives the icon alone with layout ratio 0, 1 adds
// the text with ratio 100 and a maximum width of 320.
TEST(YPresetBarButtonTest, PresetsButtonShowsTheNameOrTheIconAlone) {
  YControlTestWindow window{{200, 100}};
  YPresetManager store;
  store.SetTarget(nullptr, YString("yenvelope"), nullptr, YString());
  {
    YPresetButtons bar;
    YBarButton* presets = bar.Add(store, window.Root(), 0, false, false, false);
    EXPECT_FALSE(store.ShowPresetName);
    EXPECT_TRUE(presets->GetCaption().GetText().IsEmpty());
    EXPECT_EQ(presets->GetCaption().Get().GetPictureNumber(), 111);
    EXPECT_EQ(presets->GetLayoutRatio(), 0);
  }
  // The bar gone first: the store forgets its buttons.
  EXPECT_EQ(store.PresetsButton, nullptr);
  EXPECT_TRUE(store.AttachedControls.empty());

  // A second bar on the same store, which must have kept nothing of the first one.
  YPresetButtons bar;
  YBarButton* presets = bar.Add(store, window.Root(), 1, false, true, true);
  EXPECT_TRUE(store.ShowPresetName);
  EXPECT_EQ(presets->GetCaption().GetText().ToUTF8(), "Presets");
  EXPECT_EQ(presets->GetCaption().Get().GetPictureNumber(), 111);
  EXPECT_EQ(presets->GetLayoutRatio(), 100);
  EXPECT_EQ(presets->GetMaximumWidth(), 320);
  // The name is written straight into the store and no preset is loaded; UpdateControls then
  // brings it into the caption, which said "Presets" until now.
  store.CurrentPreset.Name = YString("Warm");
  store.UpdateControls();
  EXPECT_EQ(presets->GetCaption().GetText().ToUTF8(), "Warm");
}

TEST(YPresetBarButtonTest, PresetBarButtonTellsWhenItGoes) {
  YPresetManager store;
  int32_t destroyed = 0;
  // A local struct cannot use the function's automatic variables, hence the pointer to the
  // counter.
  struct YCounter : YEventReceiver {
    int32_t* count;
    void On(const YPresetBarButtonArgs&) { ++*count; }
  } counter;
  counter.count = &destroyed;
  // Lives past the block below, so its entry in the store is not removed by its own destructor.
  auto other = std::make_unique<YPresetBarButton>(store, YString("Next"), YCaptionRef::FromIcon(8, 1));
  {
    YPresetBarButton presets(store, YString("Presets"), YCaptionRef::FromIcon(111, 1));
    presets.Destroyed.AddCallback(&counter, &YCounter::On);
    store.PresetsButton = &presets;
    // Filled by hand, as no bar is involved. When the Presets button goes, the whole list is
    // emptied: two entries become none, although the other button still exists.
    store.AttachedControls = {&presets, other.get()};
  }
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(store.PresetsButton, nullptr);
  EXPECT_TRUE(store.AttachedControls.empty());
}

TEST(YPresetBarButtonTest, RandomButtonStandsAlone) {
  YControlTestWindow window{{200, 100}};
  const std::string path = ::testing::TempDir() + "random-button.presets";
  // The root element is the store's name followed by "presets". It holds no preset, and the
  // randomize event is still expected.
  std::ofstream(path) << "<randomtestpresets/>";
  YPresetManager store;
  store.SetTarget(nullptr, YString("randomtest"), nullptr, YString::FromUTF8(path));
  int32_t randomized = 0;
  struct YCounter : YEventReceiver {
    int32_t* count;
    void On(const YPresetStoreArgs&) { ++*count; }
  } counter;
  counter.count = &randomized;
  store.RandomizeDoneEvent.AddCallback(&counter, &YCounter::On);

  const struct {
    bool text, connect;
  } cases[] = {{false, true}, {true, true}, {false, false}};
  for (const auto& c : cases) {
    // The store and its callback serve all three rows, so the count starts again for each button.
    randomized = 0;
    auto random = CreateRandomButton(store, window.Root(), c.text, c.connect);
    EXPECT_EQ(random->GetName().ToUTF8(), "Random");
    if (c.text) {
      EXPECT_EQ(random->GetCaption().GetText().ToUTF8(), "Random");
    } else {
      EXPECT_EQ(random->GetCaption().Get().GetPictureNumber(), 112);
    }
    // The standalone button has an order key of its own; in a bar "Random" has 159.
    EXPECT_EQ(random->GetOrder(), 166);
    EXPECT_FALSE(random->IsToggle());
    EXPECT_TRUE(random->EndsGroup());
    EXPECT_EQ(random->GetHelpText().ToUTF8(),
              "<name><img icon=randomize> Random</name> button generates random settings using the existing presets.");
    // One of the store's preset controls while it lives.
    ASSERT_EQ(store.AttachedControls.size(), 1u);
    // AttachedControls holds the control view side of a button, so the cast finds that part of the
    // same object before the pointers are compared.
    EXPECT_EQ(store.AttachedControls[0], dynamic_cast<YPresetControlView*>(random.get()));
    random->Clicked.ExecuteImmediately({nullptr, random.get()}, "test");
    EXPECT_EQ(randomized, c.connect ? 1 : 0);
    // The caller owns the button; deleting it here, with the store still alive, shows that it
    // detaches itself.
    random.reset();
    EXPECT_TRUE(store.AttachedControls.empty());
  }
  std::remove(path.c_str());
}

TEST(YPresetBarButtonTest, CtrlClickOnPresetsLoadsARandomPreset) {
  YControlTestWindow window{{200, 100}};
  YPromptHooks hooks;
  // Reports Ctrl as held without a keyboard. The table is a local object, so the previous one has
  // to be back in place before this function ends.
  hooks.getKeyModifiers = [] { return static_cast<uint32_t>(kKeyModifierControl); };
  const YPromptHooks* previous = SetPromptHooks(&hooks);
  const std::string path = ::testing::TempDir() + "envelope-bar.presets";
  // With a single preset in the file the random choice can only be "Ramp", which makes the result
  // predictable.
  std::ofstream(path) << "<yenvelopepresets><preset name=\"Ramp\"/></yenvelopepresets>";

  YEnvelopeGraph graph;
  int32_t changes = 0;
  struct YCounter : YEventReceiver {
    int32_t* count;
    void On(const YEnvelopePointsChangedArgs&) { ++*count; }
  } counter;
  counter.count = &changes;
  graph.GetEnvelope()->PointsChanged.AddCallback(&counter, &YCounter::On);
  YPresetManager store;
  store.SetTarget(&graph, YString("yenvelope"), nullptr, YString::FromUTF8(path));
  YPresetButtons bar;
  YBarButton* presets = bar.Add(store, window.Root(), 1, false, true, true);
  const YBarButtonArgs args{nullptr, presets};
  presets->Clicked.ExecuteImmediately(args, "test");
  SetPromptHooks(previous);
  std::remove(path.c_str());
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(store.CurrentPreset.Name.ToUTF8(), "Ramp");
  // The Ctrl click loads a preset instead of opening the presets window.
  EXPECT_EQ(store.GetPresetsWindow(), nullptr);
  EXPECT_EQ(presets->GetCaption().GetText().ToUTF8(), "Ramp");
}

}  // namespace preset_bar_button_test

namespace preset_bar_store_test {

using gui_kit::YControlTestWindow;

// A preset target holding one number, named through the prompt table's dialog.
class YNumberTarget : public YPresetableObject {
 public:
  bool SavePreset(YXMLItem& element, int32_t count, void* parent, bool skipAsking, const YString& proposed) override {
    // The base class goes first and may refuse; the number is written only after it has accepted.
    if (!YPresetableObject::SavePreset(element, count, parent, skipAsking, proposed)) return false;
    element.SetAttribute(YHashedName(YString("number")), YVariant(number));
    return true;
  }
  int32_t number = 0;
};

TEST(YPresetBarButtonTest, TheFullBarAddsSaveAndCreateWhichStoreTheTargetsSettings) {
  YControlTestWindow window{{200, 100}};
  // Static because the prompt below is a lambda without captures. The separate assignment resets
  // it when the test is run again in the same process, where the initializer would not run a
  // second time.
  static int32_t asked = 0;
  asked = 0;
  const YPresetNamePrompt previous = YPresetableObject::SetNamePrompt([](const YString&, YString& name, const YString&,
                                                                          YString&) {
    ++asked;
    // Differs from the expected "Night sky", so a name taken from the prompt would show up in the
    // preset as well as in the count.
    name = YString("Night");
    return true;
  });
  YNumberTarget target;
  YPresetManager store;
  store.SetTarget(&target, YString("numbers"), nullptr, YString());
  YPresetButtons bar;
  YBarButton* presets = AddPresetButtons(bar, store, window.Root());
  ASSERT_EQ(presets, bar.Find("Presets"));
  std::vector<std::string> names;
  for (const auto& b : bar.GetButtons()) names.push_back(b->GetName().ToUTF8());
  EXPECT_EQ(names, (std::vector<std::string>{"Presets", "Previous", "Next", "Random", "Save", "Create"}));
  YBarButton* save = bar.Find("Save");
  YBarButton* create = bar.Find("Create");
  EXPECT_EQ(save->GetCaption().Get().GetPictureNumber(), YPresetButtons::kSaveIcon);
  EXPECT_EQ(create->GetCaption().Get().GetPictureNumber(), YPresetButtons::kCreateIcon);
  EXPECT_TRUE(bar.Find("Random")->EndsGroup());
  EXPECT_FALSE(save->EndsGroup());
  EXPECT_TRUE(create->EndsGroup());
  EXPECT_FALSE(save->GetHelpText().IsEmpty());
  EXPECT_FALSE(create->GetHelpText().IsEmpty());

  // "Create" names the preset from the word lists, without asking.
  for (const auto& [list, word] : {std::pair{1, "night"}, std::pair{2, "sky"}}) {
    const std::string file =
        YModule::GetDataPath_File_User(YString::FromUTF8(("WORDLIST" + std::to_string(list) + ".txt").c_str()), false)
            .ToUTF8();
    // An ofstream creates the file but not its folder. The temporary stream in the next statement
    // is closed at its end, so the word is on disk before the click.
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    std::ofstream(file) << word << "\n";
  }
  target.number = 7;
  // One word per list leaves a single possible name: "night" and "sky" joined, with the first
  // letter raised to a capital.
  create->Clicked.ExecuteImmediately({nullptr, create});
  YXMLItem& made = store.GetTopLevelPreset(0);
  EXPECT_EQ(made.GetAttributeText(YHashedName(YString("name")), YString()).ToUTF8(), "Night sky");
  // "Save" writes to the current preset, so the new one is made current first. The number then
  // changes from 7 to 9, and reading 9 back proves that the preset was overwritten.
  store.MakeCurrentPreset(made);
  target.number = 9;
  save->Clicked.ExecuteImmediately({nullptr, save});  // the current preset overwritten
  YXMLItem content;
  store.GetTopLevelPresetContent(0, content);
  EXPECT_EQ(content.GetAttributeText(YHashedName(YString("number")), YString()).ToUTF8(), "9");
  EXPECT_EQ(asked, 0);  // neither asks
  YPresetableObject::SetNamePrompt(previous);
}

}  // namespace preset_bar_store_test
