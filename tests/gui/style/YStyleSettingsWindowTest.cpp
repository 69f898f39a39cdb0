// The style settings window on the kit's window: the size choice for a size factor, the window's
// controls, live changes of style, colours, size and switches, a colour scheme loaded through the
// preset bar, Cancel and Ok through the modal loop, and the styles it cannot change.
#include "gui/style/YStyleSettingsWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/settings/YResourceLibrary.h"
#include "core/settings/YVariant.h"
#include "core/settings/YXMLAttribute.h"
#include "core/streams/YMemoryStream.h"
#include "core/system/YException.h"
#include "gui/controls/base/YControlEvents.h"
#include "gui/controls/buttons/YButton.h"
#include "gui/controls/captions/YLabel.h"
#include "gui/controls/panels/YPanel.h"
#include "gui/controls/values/YSelector.h"
#include "gui/editors/YColorSelectButton.h"
#include "gui/kit/YControlTestWindow.h"
#include "gui/kit/YModalScript.h"
#include "gui/style/YStyleSettingsPresets.h"
#include "gui/style/YStyleTestDefinition.h"
#include "gui/style/YTexturedStyle.h"
#include "gui/system/YWindows.h"
#include "gui/system/YWindowsModule.h"
#include "model/presets/YPresetManager.h"
#include "model/presets/YPresetsWindow.h"
#include "model/presets/YPresetableObject.h"

namespace style_settings_window_test {

using gui_kit::YControlTestWindow;
using gui_kit::YModalScript;
YHashedName Key(const char* name) { return YHashedName(YString(name)); }

std::string Text(const YXMLItem& item, const char* key) {
  const YXMLAttribute* a = item.FindAttribute(Key(key));
  return a != nullptr ? a->GetValue().ToString().ToUTF8() : std::string("<none>");
}

using Colors = std::vector<YColor>;

// Alpha comes first in these values. The three sets differ at each of the five positions, so one
// colour left over from another set makes a comparison fail.
const Colors kNeonColors = {0xFF203040, 0xFFE0E0E0, 0xFF101010, 0xFF30A0F0, 0x80000000};
const Colors kOtherColors = {0xFF602010, 0xFFF0D0A0, 0xFF202020, 0xFFF0A030, 0x40101010};
const Colors kSchemeColors = {0xFF104010, 0xFF80FF80, 0xFF000000, 0xFF40C040, 0x20000000};

// The build's test style under another name, its five main colours replaced.
void WriteStyleFile(const std::string& path, const Colors& colours) {
  // Each call gets a library of its own to change, so writing "Other" does not start from Neon's
  // colours.
  std::shared_ptr<YResourceLibrary> library = gui_test::TestStyleLibrary();
  // A writable copy of the key whose last character, at index 9, is replaced by the digit of the
  // colour. This works for single-digit numbers, and the loop stays within 0 to 4.
  char name[] = "MainColor0";
  for (int32_t i = 0; i < 5; ++i) {
    name[9] = static_cast<char>('0' + i);
    library->SetAttribute(Key(name), YVariant(FormatColorHex(colours[static_cast<size_t>(i)])));
  }
  YMemoryStream stream;
  library->SaveToStream(stream);
  // The temporary stream is flushed and closed at the end of this statement, so the file is
  // complete when the function returns.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(stream.GetData()), static_cast<std::streamsize>(stream.Size()));
}

// Writes the colour schemes of a style as the preset bar's "Create" stores them.
class SchemeWriter : public YPresetableObject {
 public:
  // Called back by the store while it creates the preset. The inversion switch is written as "1"
  // so that loading the scheme changes a switch as well as the colours.
  bool SavePreset(YXMLItem& element, int32_t, void*, bool, const YString&) override {
    char name[] = "MainColor0";
    for (int32_t i = 0; i < 5; ++i) {
      name[9] = static_cast<char>('0' + i);
      element.SetAttribute(Key(name), YVariant(FormatColorHex(colours[static_cast<size_t>(i)])));
    }
    element.SetAttribute(Key("InvertColors"), YVariant(YString("1")));
    return true;
  }
  // Must hold five colours before the store creates a preset, because SavePreset indexes 0 to 4
  // without checking.
  Colors colours;
};

// What the style uses, as opposed to ButtonColors, which reads what the window displays. The two
// can differ between setting a button and applying it, so tests compare them separately.
Colors StyleColors(const YStyle& style) {
  Colors colours;
  for (int32_t i = 0; i < 5; ++i) colours.push_back(style.GetConfiguredMainColor(i));
  return colours;
}

Colors ButtonColors(const YStyleSettingsWindow& window) {
  Colors colours;
  for (int32_t i = 0; i < 5; ++i) colours.push_back(window.GetColorButton(i)->GetColor());
  return colours;
}

// Every file below folder (relative paths).
std::set<std::string> FilesBelow(const std::string& folder) {
  // A sorted set makes two snapshots comparable whatever order the directory is walked in. It
  // shows files added or removed, not changed contents.
  std::set<std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    if (entry.is_regular_file()) files.insert(std::filesystem::relative(entry.path(), folder).string());
  return files;
}

// The kit's window with the styles folder of its data folders holding "Neon" and "Other", the
// colour schemes of "Neon", and a textured style loaded from "Neon" at a size factor.
class StyleWindowFixture {
 public:
  explicit StyleWindowFixture(const char* resize = "1", bool withFiles = true) {
    // Asks a throwaway style for its default folder, so the files are written where the styles
    // under test will look. The kit is constructed before this body and has its data folders in
    // place by then.
    folder = YTexturedStyle().GetStylesFolder().ToUTF8();
    // Two steps up from the styles folder: "<root>/a/b" gives "<root>". Snapshots taken from here
    // therefore cover more than the style files.
    dataRoot = std::filesystem::path(folder).parent_path().parent_path().string();
    std::filesystem::create_directories(folder);
    if (withFiles) {
      WriteStyleFile(folder + "/Neon.ystyle", kNeonColors);
      WriteStyleFile(folder + "/Other.ystyle", kOtherColors);
      SchemeWriter writer;
      writer.colours = kSchemeColors;
      YPresetManager store;
      // The store name is the one the window derives for the style "Neon"; under another name its
      // preset bar would not find "Forest".
      store.SetTarget(&writer, YString("StyleSettings_Neon"), nullptr, YString());
      store.CreatePreset(nullptr, YString("Forest"));
    }
    if (withFiles) {
      // Naming the style is enough for the textured style to fetch its definition from the styles
      // folder, so this branch adopts no resources itself.
      YXMLItem settings(YString("StyleConfiguration"));
      settings.SetAttribute(Key("Style"), YVariant(YString("Neon")));
      settings.SetAttribute(Key("Resize"), YVariant(YString(resize)));
      style.ApplySettings(settings);
    } else {
      // Without files there is nothing to name, so the definition is handed over directly. The
      // size argument has no effect in this branch.
      style.AdoptResources(gui_test::TestStyleLibrary());
    }
    style.Load(nullptr);
  }
  YStyleSettingsWindow& Open() {
    // The panel returned is owned by the caller and kept in `panel`. The cast to a reference
    // throws if the style made some other kind of control, so a test cannot carry on with a wrong
    // window.
    panel.reset(style.CreateSettingsPanel(&kit.Root()));
    return dynamic_cast<YStyleSettingsWindow&>(*panel);
  }
  YStyleSettingsWindow& Window() { return dynamic_cast<YStyleSettingsWindow&>(*panel); }

  // The order of these members is part of the setup. They are constructed from top to bottom and
  // destroyed in reverse, so the panel goes first, then the style, then the kit and last the font
  // engine's hold.
  const gui_test::YFontEngineHold engine;
  YControlTestWindow kit{{200, 100}};
  std::string folder;
  std::string dataRoot;
  YTexturedStyle style;
  std::unique_ptr<YControl> panel;  // before the style: it holds the style's presets
};

// ---- the size choice ----

TEST(YStyleSettingsWindowTest, TheSizeChoiceIsTheNearestPerCentBelowEachBoundAndNinetyBeyond) {
  // A factor between two steps takes the higher one: 0.95 gives 100%, and 0.605 is already past
  // 60% and gives 80%. The bounds have a small allowance, so 3.004 still counts as 300%, while
  // 3.006 is beyond the last one and falls back to 90%, as 3.5 does.
  const struct {
    double factor;
    const char* text;
  } cases[] = {
      {1.0, "100%"}, {0.95, "100%"}, {0.9, "90%"},  {3.5, "90%"},  {0.3, "60%"},  {0.605, "80%"},
      {1.2, "120%"}, {2.5, "250%"},  {3.0, "300%"}, {3.004, "300%"}, {3.006, "90%"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.factor);
    const int32_t index = YStyleSettingsWindow::SizeIndexOf(c.factor);
    EXPECT_EQ(std::to_string(YStyleSettingsWindow::SizePercentOf(index)) + "%", c.text);
  }
  // The window's selector shows the choice of the style's factor, by its step's caption.
  StyleWindowFixture fixture("0.95");
  YStyleSettingsWindow& window = fixture.Open();
  // The factor 0.95 has no step of its own, so the selector must show the choice made by the same
  // rule, "100%".
  const YSelector& size = *window.GetSizeSelector();
  ASSERT_EQ(size.GetItemCount(), YStyleSettingsWindow::kSizeCount);
  EXPECT_EQ(size.GetItem(size.GetSelected()).caption.GetText().ToUTF8(), "100%");
  EXPECT_EQ(size.GetItem(0).caption.GetText().ToUTF8(), "60%");
  EXPECT_EQ(size.GetItem(10).caption.GetText().ToUTF8(), "300%");
}

// ---- what the window is made of ----

TEST(YStyleSettingsWindowTest, TheWindowListsTheStylesAndHoldsTheSizeColourAndButtonRows) {
  StyleWindowFixture fixture;
  YStyleSettingsWindow& window = fixture.Open();
  EXPECT_EQ(window.GetName().ToUTF8(), "YBaseStyleConfiguration");
  EXPECT_EQ(window.GetTitle().ToUTF8(), "Style configuration");
  // Creating the panel does not open it; the closing tests do that through ShowModal.
  EXPECT_FALSE(window.HasFlag(YControlFlag::WindowOpen));
  EXPECT_FALSE(window.IsChanged());
  EXPECT_EQ(&window.GetConfiguredStyle(), &fixture.style);
  // Taken from the style when the window is made; these are the settings to return to when the
  // window is cancelled.
  EXPECT_EQ(Text(window.GetSavedSettings(), "Style"), "Neon");

  const YSelector& list = *window.GetStyleList();
  EXPECT_EQ(list.GetName().ToUTF8(), "Styles");
  EXPECT_EQ(list.GetControlType(), 20);
  ASSERT_EQ(list.GetItemCount(), 2);
  EXPECT_EQ(list.GetItem(0).caption.GetText().ToUTF8(), "Neon");
  EXPECT_EQ(list.GetItem(1).caption.GetText().ToUTF8(), "Other");
  EXPECT_EQ(list.GetSelected(), 0);
  EXPECT_EQ(list.GetColumns(), 1);  // floor(sqrt(2))
  EXPECT_EQ(list.GetMinimumClientSize(), (YSize{300, 200}));
  // The preset bar's store follows the selected style, so each style has its own colour schemes.
  EXPECT_EQ(window.GetPresets().StoreName.ToUTF8(), "StyleSettings_Neon");

  EXPECT_EQ(window.GetSizePanel()->GetName().ToUTF8(), "size");
  EXPECT_EQ(window.GetSizePanel()->GetTitle().ToUTF8(), "Size");
  EXPECT_EQ(window.GetColorPanel()->GetName().ToUTF8(), "colors");
  EXPECT_EQ(window.GetColorPanel()->GetTitle().ToUTF8(), "Color settings");
  const std::string help = window.GetColorPanel()->GetHelpText().ToUTF8();
  // A backward search that starts at position 0 can match at position 0 alone, so this checks that
  // the help begins with the text.
  EXPECT_EQ(help.rfind("<name>Color settings panel</name> contains additional visual settings", 0), 0u);
  EXPECT_NE(help.find("<p>"), std::string::npos);

  EXPECT_EQ(ButtonColors(window), kNeonColors);
  for (int32_t i = 0; i < 5; ++i) {
    const YColorSelectButton& button = *window.GetColorButton(i);
    EXPECT_EQ(button.GetName().ToUTF8(), "maincoloreditor" + std::to_string(i));
    EXPECT_TRUE(button.OpensEditor());
    EXPECT_EQ(button.GetMinimumClientSize().height, 32);
  }
  EXPECT_EQ(window.GetInvertButton().GetName().ToUTF8(), "InvertColors");
  EXPECT_TRUE(window.GetInvertButton().IsToggle());
  EXPECT_EQ(window.GetUpperCaseButton().GetName().ToUTF8(), "EnableUpperCase");
  for (const char* name : {"Presets", "Previous", "Next", "Random", "Save", "Create"}) {
    // Stops the test at a missing button, before the next line would dereference a null pointer.
    const YBarButton* button = window.GetPresetButtons().Find(name);
    ASSERT_NE(button, nullptr) << name;
    EXPECT_FALSE(button->GetHelpText().IsEmpty()) << name;
  }
  EXPECT_EQ(window.GetOkButton()->GetName().ToUTF8(), "ok");
  // This value and the 2 of the cancel button are what ShowModal returns when the window is closed
  // with them.
  EXPECT_EQ(window.GetOkButton()->GetModalValue(), 1);
  EXPECT_EQ(window.GetCancelButton()->GetName().ToUTF8(), "cancel");
  EXPECT_EQ(window.GetCancelButton()->GetModalValue(), 2);
}

// ---- live changes ----

TEST(YStyleSettingsWindowTest, EveryChangeIsLiveAndAnotherStyleBringsItsOwnColours) {
  StyleWindowFixture fixture;
  YStyleSettingsWindow& window = fixture.Open();
  YTexturedStyle& style = fixture.style;

  // The test posts the change event itself after setting the colour, and the kit's tick then
  // delivers it to the window.
  window.GetColorButton(1)->SetColor(0xFF00FF00);
  PostControlChangeEvent(*window.GetColorButton(1));
  fixture.kit.Tick();
  EXPECT_EQ(style.GetConfiguredMainColor(1), 0xFF00FF00u);
  EXPECT_TRUE(window.IsChanged());

  window.GetStyleList()->SetSelected(1, true);  // "Other", as a click posts it
  fixture.kit.Tick();
  EXPECT_EQ(style.GetName().ToUTF8(), "Other");
  // The green set on button 1 a moment ago is gone: choosing a style takes the colours from its
  // file and does not carry over those on the buttons.
  EXPECT_EQ(StyleColors(style), kOtherColors);
  EXPECT_EQ(ButtonColors(window), kOtherColors);
  EXPECT_EQ(window.GetPresets().StoreName.ToUTF8(), "StyleSettings_Other");

  // Index 5 stands for 140%, so the factor becomes 1.4. Unlike a change of style, a change of size
  // has to leave the colours as they are.
  window.GetSizeSelector()->SetSelected(5, true);  // "140%"
  fixture.kit.Tick();
  EXPECT_DOUBLE_EQ(style.GetResizeFactor(), 1.4);
  EXPECT_EQ(ButtonColors(window), kOtherColors);
  EXPECT_EQ(StyleColors(style), kOtherColors);

  // Called directly and checked without a tick, so the switches take effect before the call
  // returns. The last two checks make sure that neither the style nor the size was lost on the
  // way.
  window.OnBarCheckButton(window.GetInvertButton(), true);
  window.OnBarCheckButton(window.GetUpperCaseButton(), true);
  EXPECT_TRUE(style.GetInvertColors());
  EXPECT_TRUE(style.GetEnableUpperCase());
  EXPECT_EQ(style.GetName().ToUTF8(), "Other");
  EXPECT_DOUBLE_EQ(style.GetResizeFactor(), 1.4);
}

TEST(YStyleSettingsWindowTest, ASchemeFromThePresetBarIsAppliedKeepingTheStyleAndShownOnTheButtons) {
  // A size other than the default, so that a scheme which reset the factor to 1 would be noticed.
  StyleWindowFixture fixture("1.2");
  YStyleSettingsWindow& window = fixture.Open();
  // Set up after the window is open, so events from building it are not counted.
  gui_kit::YChangeProbe changes(window);
  YBarButton* next = window.GetPresetButtons().Find("Next");
  ASSERT_NE(next, nullptr);
  // Runs the button's handler at once. "Forest" is the one scheme stored for Neon, so stepping to
  // the next preset loads it.
  next->Clicked.ExecuteImmediately({nullptr, next});
  EXPECT_EQ(ButtonColors(window), kSchemeColors);
  EXPECT_EQ(StyleColors(fixture.style), kSchemeColors);
  EXPECT_TRUE(window.GetInvert());  // the scheme's switch, read back from the style
  EXPECT_TRUE(fixture.style.GetInvertColors());
  EXPECT_EQ(fixture.style.GetName().ToUTF8(), "Neon");
  EXPECT_DOUBLE_EQ(fixture.style.GetResizeFactor(), 1.2);
  // The scheme changes five buttons, a switch and the style, yet listeners get a single event for
  // it.
  EXPECT_EQ(changes.Immediate(), 1);  // the window's own change event
}

// ---- what cannot be changed ----

TEST(YStyleSettingsWindowTest, WithoutStyleFilesTheListIsEmptyAndASuppliedStyleStaysAsItIs) {
  StyleWindowFixture fixture("1", false);
  YStyleSettingsWindow& window = fixture.Open();
  EXPECT_EQ(window.GetStyleList()->GetItemCount(), 0);
  EXPECT_TRUE(window.GetSelectedStyleName().IsEmpty());
  YXMLItem settings(YString("StyleConfiguration"));
  window.BuildSettings(false, false, settings);
  EXPECT_EQ(Text(settings, "Style"), "");
  EXPECT_EQ(Text(settings, "Resize"), "1");
  // With no style selected the name part is empty, which leaves the prefix and its underscore.
  EXPECT_EQ(window.GetPresets().StoreName.ToUTF8(), "StyleSettings_");

  // Recorded before the colour and size controls are moved. Apply must then leave both values
  // alone, since no style file is selected for it to work from.
  const Colors before = StyleColors(fixture.style);
  const double factor = fixture.style.GetResizeFactor();
  window.GetColorButton(0)->SetColor(0xFF0000FF);
  window.GetSizeSelector()->SetSelected(10, false);
  window.Apply(false, false);
  EXPECT_EQ(StyleColors(fixture.style), before);
  EXPECT_DOUBLE_EQ(fixture.style.GetResizeFactor(), factor);
  EXPECT_TRUE(window.IsChanged());  // rebuilt all the same
}

TEST(YStyleSettingsWindowTest, AStyleFileThatCannotBeReadIsReportedAndTheStyleStaysAsItWas) {
  StyleWindowFixture fixture;
  YStyleSettingsWindow& window = fixture.Open();
  // A definition that reads but lacks a look the textured style requires, and no embedded style.
  const std::vector<uint8_t> bare = gui_test::BareStyleDefinitionBlock("");
  // Replaced after the window was opened, so "Other" is still in the list although its file can no
  // longer be used.
  std::ofstream(fixture.folder + "/Other.ystyle", std::ios::binary)
      .write(reinterpret_cast<const char*>(bare.data()), static_cast<std::streamsize>(bare.size()));
  // Selected without posting an event, so that the exception comes out of the direct Apply call,
  // where the test can catch it, and not out of a later tick.
  window.GetStyleList()->SetSelected(1, false);
  EXPECT_THROW(window.Apply(true, false), YException);
  EXPECT_EQ(fixture.style.GetName().ToUTF8(), "Neon");
  // The failed attempt must not have dropped the earlier definition: name, definition and colours
  // are still those of Neon.
  EXPECT_NE(fixture.style.GetDefinition(), nullptr);
  EXPECT_EQ(StyleColors(fixture.style), kNeonColors);
  // Back to the readable style, with size index 4, which is 120%. The next Apply shows that the
  // failure left nothing behind that blocks later changes.
  window.GetStyleList()->SetSelected(0, false);
  window.GetSizeSelector()->SetSelected(4, false);
  window.Apply(false, false);  // still usable
  EXPECT_DOUBLE_EQ(fixture.style.GetResizeFactor(), 1.2);
}

// An open presets window of the colour schemes: a control of its own that counts its activations.
class FakePresetsWindow : public YPresetsWindow, public YControl {
 public:
  // Both bases are needed: the store keeps the object as a presets window, while its size is set
  // and read through the control. It has no parent control.
  explicit FakePresetsWindow(const YPresetManager& store) : YPresetsWindow(store), YControl(nullptr, YString("Presets")) {}
  void Activate() override { ++activations; }
  // Static because the store creates the object through the factory and the test has no instance
  // to prepare. It keeps its value between tests, so a test has to zero it first.
  static int32_t activations;
};
int32_t FakePresetsWindow::activations = 0;

TEST(YStyleSettingsWindowTest, AnOpenPresetsWindowKeepsItsSizeAndComesToTheFrontAfterEachChange) {
  StyleWindowFixture fixture;
  YStyleSettingsWindow& window = fixture.Open();
  FakePresetsWindow::activations = 0;
  // The fake factory is in force just while the window is opened, and the former one returns right
  // after that, so later code gets the usual presets window.
  const YPresetsWindowFactory previous = SetPresetsWindowFactory(
      [](YPresetManager& store, void*) -> std::unique_ptr<YPresetsWindow> {
        return std::make_unique<FakePresetsWindow>(store);
      });
  window.GetPresets().OpenPresetsWindow(nullptr);
  SetPresetsWindowFactory(previous);
  auto* presets = dynamic_cast<FakePresetsWindow*>(window.GetPresets().GetPresetsWindow());
  ASSERT_NE(presets, nullptr);
  // An explicit size that can be recognised afterwards; had applying a change laid the window out
  // again, 420 by 310 would be lost.
  presets->SetSize({420, 310});
  window.GetSizeSelector()->SetSelected(4, false);
  window.Apply(false, false);
  // One Apply brings the window to the front exactly once.
  EXPECT_EQ(FakePresetsWindow::activations, 1);
  EXPECT_EQ(presets->GetSize(), (YSize{420, 310}));
  // Closed explicitly while the settings window that owns the store is still open.
  window.GetPresets().DestroyPresetsWindow();
}

// ---- a shared style ----

TEST(YStyleSettingsWindowTest, AStyleOtherModulesShareIsCopiedAndOnlyTheCopyChanges) {
  StyleWindowFixture fixture;
  YWindowsModule& module = *fixture.kit.Root().GetModule();
  // A bare pointer because the style is shared by reference count: InitGUI and RegisterStyle each
  // take a use, which makes 2, and the final ReleaseStyle ends the last one.
  auto* shared = new YTexturedStyle;
  shared->SetStylesFolder(YString::FromUTF8(fixture.folder));
  YXMLItem settings(YString("StyleConfiguration"));
  settings.SetAttribute(Key("Style"), YVariant(YString("Neon")));
  shared->ApplySettings(settings);
  module.InitGUI(nullptr, shared, nullptr);  // the module's style from now on
  YWindows::Get()->RegisterStyle(shared);     // and another module's
  ASSERT_EQ(module.GetStyle(), shared);
  ASSERT_EQ(shared->GetReferenceCount(), 2);
  {
    std::unique_ptr<YControl> panel(shared->CreateSettingsPanel(&fixture.kit.Root()));
    auto& window = dynamic_cast<YStyleSettingsWindow&>(*panel);
    YStyle& copy = window.GetConfiguredStyle();
    // With two users, opening the window must not change the style for both. The module is
    // switched to a copy and gives up its use of the original, so the count falls from 2 to 1.
    EXPECT_NE(&copy, shared);
    EXPECT_EQ(module.GetStyle(), &copy);
    EXPECT_EQ(shared->GetReferenceCount(), 1);
    window.GetSizeSelector()->SetSelected(5, false);
    window.Apply(false, false);
    EXPECT_DOUBLE_EQ(copy.GetResizeFactor(), 1.4);
    EXPECT_DOUBLE_EQ(shared->GetResizeFactor(), 1.0);
    // The preset bar has to work on the copy as well; otherwise loading a scheme would recolour
    // the other module's style.
    EXPECT_EQ(&window.GetPresets().GetTarget().GetStyle(), &copy);
  }
  YWindows::Get()->ReleaseStyle(shared);  // the other module's use ends: deleted
}

// ---- how it reads ----

// "Neon" fills windows with a light "Title & border" colour while its text colour is light: the
// colour and size panels, which paint no fill of their own, show the window through, so their
// labels ("Resize" among them) take the dark text form and stand out from the window around them.
TEST(YStyleSettingsWindowTest, LabelsOnALightWindowThroughASeeThroughPanelAreDrawnDark) {
  for (const bool sizePanel : {false, true}) {
    SCOPED_TRACE(sizePanel ? "size" : "colors");
    StyleWindowFixture fixture;
    YStyleSettingsWindow& window = fixture.Open();
    YControl* label = nullptr;
    // Takes the first label among the panel's direct children.
    for (YControl* child : (sizePanel ? window.GetSizePanel() : window.GetColorPanel())->GetChildren())
      if (label == nullptr && dynamic_cast<YLabel*>(child) != nullptr) label = child;
    ASSERT_NE(label, nullptr);
    YModalScript script(fixture.kit.BackEnd());
    // The step runs later, inside ShowModal, and captures locals by reference; they are all still
    // alive then. An ASSERT that fails in it leaves the lambda, not the test.
    script.When("Style configuration")
        .Expect([&](YControl& shown) {
          YBitmap shot;
          ASSERT_TRUE(fixture.kit.System().GetScreenShot(shown, shot));
          // Brightness from 0 to 255 with red, green and blue weighted 3, 6 and 1: 0xE0E0E0 gives
          // 224, and 0x203040 gives (96 + 288 + 64) / 10 = 44.
          const auto luma = [](uint32_t p) { return ((p >> 16 & 255) * 3 + (p >> 8 & 255) * 6 + (p & 255)) / 10; };
          const YPoint at = label->GetWindowOrigin();
          const YSize size = label->GetSize();
          ASSERT_GT(size.width, 0);
          // Sampled at the label's top right corner, where the window is expected to show and no
          // letter to reach.
          const uint32_t background = luma(shot.Pixel(at.x + size.width - 1, at.y));
          uint32_t darkest = 255;
          for (int32_t y = at.y; y < at.y + size.height; ++y)
            for (int32_t x = at.x; x < at.x + size.width; ++x) darkest = std::min(darkest, luma(shot.Pixel(x, y)));
          EXPECT_GE(background, 150u);
          // The darkest pixel has to be more than 100 below the background: on a background of 224
          // it must be under 124, which light text would not reach.
          EXPECT_LT(darkest + 100, background);
          EXPECT_TRUE(label->HasFlag(YControlFlag::BrightBackground));
        })
        .Click("cancel");
    EXPECT_EQ(window.ShowModal(), 2);
  }
}

// ---- closing ----

TEST(YStyleSettingsWindowTest, CancelRestoresTheOpeningSettingsAndEndsWithTwoOkKeepsThemWithOne) {
  for (const char* button : {"cancel", "ok"}) {
    SCOPED_TRACE(button);
    const bool cancel = std::string(button) == "cancel";
    StyleWindowFixture fixture;
    YStyleSettingsWindow& window = fixture.Open();
    // Taken after the window is open, so that what is compared later is the effect of the changes
    // and of closing.
    const std::set<std::string> filesBefore = FilesBelow(fixture.dataRoot);
    YModalScript script(fixture.kit.BackEnd());
    script.When("Style configuration")
        .Expect([&](YControl&) {
          // The style is changed and applied first because that step brings the new style's own
          // colours; a colour set on button 3 before it would be overwritten.
          window.GetStyleList()->SetSelected(1, false);
          window.Apply(true, false);
          // Index 8 is 200%, which the Ok case finds again as a factor of 2.0.
          window.GetSizeSelector()->SetSelected(8, false);
          window.GetColorButton(3)->SetColor(0xFF123456);
          window.Apply(false, false);
          window.OnBarCheckButton(window.GetInvertButton(), true);
          window.OnBarCheckButton(window.GetUpperCaseButton(), true);
          EXPECT_EQ(fixture.style.GetName().ToUTF8(), "Other");
        })
        .Click(button);
    EXPECT_EQ(window.ShowModal(), cancel ? 2 : 1);
    const YTexturedStyle& style = fixture.style;
    if (cancel) {
      // Each of the things changed in the script is checked, because Cancel has to take back the
      // style as well as its colours, size and both switches.
      EXPECT_EQ(style.GetName().ToUTF8(), "Neon");
      EXPECT_EQ(StyleColors(style), kNeonColors);
      EXPECT_DOUBLE_EQ(style.GetResizeFactor(), 1.0);
      EXPECT_FALSE(style.GetInvertColors());
      EXPECT_FALSE(style.GetEnableUpperCase());
    } else {
      EXPECT_EQ(style.GetName().ToUTF8(), "Other");
      EXPECT_EQ(style.GetConfiguredMainColor(3), 0xFF123456u);
      EXPECT_DOUBLE_EQ(style.GetResizeFactor(), 2.0);
      EXPECT_TRUE(style.GetInvertColors());
      EXPECT_TRUE(style.GetEnableUpperCase());
    }
    // Holds for both buttons: neither trying out styles nor confirming them adds or removes a file
    // below the data root.
    EXPECT_EQ(FilesBelow(fixture.dataRoot), filesBefore);
  }
}

}  // namespace style_settings_window_test

