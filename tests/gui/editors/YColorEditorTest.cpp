// The colour editor: its parts as built (palette, sliders, bar buttons, presets), the hex field
// read by one table and typed key by key, black and grey keeping hue and saturation, the state and
// preset texts, the preset swatch at two scales, the previous colour box and seeded random colours.
#include "gui/editors/YColorEditor.h"

#include <gtest/gtest.h>

#include <string>

#include "core/containers/YTaggedEntries.h"
#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YRandom.h"
#include "core/text/YShortString.h"
#include "gui/controls/buttons/YColorSwatch.h"
#include "gui/controls/captions/YCaption.h"
#include "gui/controls/text/YEdit.h"
#include "gui/controls/values/YColorPicker.h"
#include "gui/controls/values/YTracker.h"
#include "gui/editors/YColorSelectButton.h"
#include "gui/kit/YControlTestWindow.h"
#include "model/parameters/YSetting.h"

namespace {

using gui_kit::YControlTestWindow;

// Exercises the colour editor mostly by calling its handlers directly, with the control that would
// have sent the event as argument, and then reading the colour back through the link, the
// channels, the hex field and the picker. One editor is built in the fixture, laid out and ticked,
// and this counter is connected to its Changed event afterwards. Changes are posted, so tests that
// count them tick the window first. Colours are numbers with alpha in the top byte, while their
// text has red first and alpha last, and many of the expected values rest on that difference.
class YEditorChanges : public YEventReceiver {
 public:
  ~YEditorChanges() override { DisconnectAll(); }
  void OnChange(const YControlArgs&) { ++count; }
  int32_t count = 0;
};

class YColorEditorTest : public ::testing::Test {
 protected:
  // Connects the counter as the last step, after layout and a first tick, so that changes posted
  // while the editor is being built do not enter the counts.
  YColorEditorTest() {
    // The window measures its tree, as a real one made for the editor does.
    window_.Root().SetFlag(YControlFlag::AutoMinimumWidth, true);
    window_.Root().SetFlag(YControlFlag::AutoMinimumHeight, true);
    editor_ = new YColorEditor(&window_.Root(), YString("Colors"));
    editor_->SetPosition({0, 0});
    editor_->SetSize({760, 660});
    window_.Layout();
    window_.Tick();
    editor_->Changed.AddCallback(&changes_, &YEditorChanges::OnChange);
  }

  // The list holds pointers to a base type, hence the cast. The index is not checked and must lie
  // below 89.
  YColorSelectButton& Palette(size_t i) { return *static_cast<YColorSelectButton*>(editor_->GetPaletteButtons()[i]); }
  // Skips the mouse and hands the button to the handler as the sender, which is how the editor
  // learns the colour to take.
  void ClickPalette(size_t i) { editor_->OnPaletteButton({nullptr, &Palette(i), 0, 0, 0, 0}); }

  YControlTestWindow window_{{800, 700}};
  YColorEditor* editor_ = nullptr;
  // Declared after the window and therefore destroyed before it: the counter disconnects while the
  // window still stands.
  YEditorChanges changes_;
};

TEST_F(YColorEditorTest, IsBuiltWithItsPaletteSlidersAndBar) {
  // Nine greys, indices 0 to 8, come first, and 80 coloured buttons follow.
  ASSERT_EQ(editor_->GetPaletteButtons().size(), 89u);
  EXPECT_EQ(Palette(0).GetColor(), 0xFF000000u);
  EXPECT_EQ(Palette(1).GetColor(), 0xFF1F1F1Fu);  // 255 / 8 = 31
  EXPECT_EQ(Palette(8).GetColor(), 0xFFFFFFFFu);
  EXPECT_EQ(Palette(9).GetColor(), 0xFFFF0000u);  // V 255, S 255, H 0
  EXPECT_EQ(Palette(9).GetControlType(), YButton::kFlatControlType);
  EXPECT_EQ(Palette(9).GetMinimumClientSize().height, 32);
  YColor half = 0xFF000000u;
  ConvertHSVToRGB(half, 25, 127, 63);  // the last row's second half-saturated hue
  // The last index is 88, so 88 - 8 = 80 is the second button of a last row that runs from 79 to
  // 88.
  EXPECT_EQ(Palette(88 - 8).GetColor(), half);
  ASSERT_EQ(editor_->GetSliders().size(), 7u);
  // Every channel shares the range up to 255, hue included, so a hue here is not in degrees.
  for (YTracker* slider : editor_->GetSliders()) {
    auto* setting = static_cast<YIntSetting*>(slider->GetValueObject());
    EXPECT_EQ(setting->GetMaximum(), 255) << slider->GetName().ToUTF8();
    EXPECT_EQ(setting->GetStep(), 1);
    EXPECT_EQ(setting->GetBigStep(), 10);
  }
  EXPECT_EQ(editor_->GetSliders()[0]->GetName().ToUTF8(), "Red");
  EXPECT_EQ(editor_->GetModeBox(0)->GetName().ToUTF8(), "Huelabel");
  // Compares the box with the picker instead of a fixed mode, so the test holds whichever mode the
  // picker starts in.
  EXPECT_EQ(editor_->GetModeBox(0)->IsChecked(), editor_->GetPicker()->GetMode() == 0);
  EXPECT_EQ(editor_->GetPicker()->GetName().ToUTF8(), "field");
  EXPECT_EQ(editor_->GetHexEdit()->GetName().ToUTF8(), "hex");
  EXPECT_TRUE(editor_->GetPreviousColorBox()->GetSwatchFlags() & YColorSwatch::kClickable);
  EXPECT_EQ(editor_->GetRandomWithAlphaButton().GetName().ToUTF8(), "RandomizeWithAlpha");
  EXPECT_EQ(editor_->GetRandomButton().GetHelpText().ToUTF8(),
            "<name><img icon=randomize> Random</name> button generates a random color, it does not change the alpha "
            "channel.");
  EXPECT_TRUE(editor_->GetRandomButton().EndsGroup());
  EXPECT_EQ(editor_->GetPresetManager().StoreName.ToUTF8(), "ycolor");
  EXPECT_NE(editor_->GetPresetButtons().Find("Paste"), nullptr);
  EXPECT_FALSE(editor_->HasFlag(YControlFlag::TabStop));
  // With this flag off, LoadState leaves the colour alone. The state test further down has to
  // switch it on first.
  EXPECT_FALSE(editor_->HasFlag(YControlFlag::SaveSubControlState));
}

TEST_F(YColorEditorTest, TheHexFieldIsReadByTheHexRule) {
  // Reading stops at the first character that is not a hex digit. "FF000080" is red FF, green 00,
  // blue 00, alpha 80 and gives 0x80FF0000; six digits get alpha FF, so "00FF00X" still gives
  // opaque green. "#FF0000" stops at once and gives opaque black, as the empty text does. Case
  // does not matter.
  const struct {
    const char* text;
    YColor colour;
  } cases[] = {{"FF000080", 0x80FF0000}, {"00FF00", 0xFF00FF00}, {"00FF00X", 0xFF00FF00},
               {"", 0xFF000000},         {"#FF0000", 0xFF000000}, {"ff000080", 0x80FF0000}};
  for (const auto& c : cases) {
    editor_->GetHexEdit()->SetText(YString(c.text));
    editor_->OnHexEdit({nullptr, editor_->GetHexEdit(), 0});
    EXPECT_EQ(editor_->GetColor(), c.colour) << c.text;
    // The link and the sliders hold the colour separately, so both are checked.
    EXPECT_EQ(editor_->GetChannelColor(), c.colour) << c.text;
    EXPECT_EQ(editor_->GetHexEdit()->GetText().ToUTF8(), c.text);  // left as typed
  }
}

TEST_F(YColorEditorTest, TypingKeyByKeyKeepsTheTextAsTyped) {
  editor_->GetHexEdit()->SetText(YString());
  editor_->GetHexEdit()->SetFocus();
  std::string typed;
  for (const char key : std::string("FF000080")) {
    window_.Char(static_cast<char16_t>(key));
    // The tick lets deferred work run after every key. If the editor answered a change by writing
    // the complete colour back into the field, the text would differ from what was typed after the
    // first key.
    window_.Tick();
    typed += key;
    EXPECT_EQ(editor_->GetHexEdit()->GetText().ToUTF8(), typed);
  }
  EXPECT_EQ(editor_->GetColor(), 0x80FF0000u);
  EXPECT_EQ(editor_->GetChannel(YColorEditor::kAlpha), 128);
  EXPECT_GT(changes_.count, 0);
}

TEST_F(YColorEditorTest, BlackKeepsHueAndSaturationAndGreyKeepsHue) {
  // This call reports no change, which is why the count at the end covers the two clicks alone.
  editor_->SetColor(YColorEditor::Link::Assign(0xFF3080C0), true, false);
  const int32_t hue = editor_->GetChannel(YColorEditor::kHue);
  const int32_t saturation = editor_->GetChannel(YColorEditor::kSaturation);
  // With a saturation of 0, keeping it could not be told from resetting it.
  ASSERT_NE(saturation, 0);
  // Black fits any hue and any saturation, so neither can be computed from the colour; the former
  // values stay and only the value channel goes to 0. The picker has to keep the same hue.
  ClickPalette(0);  // black
  EXPECT_EQ(editor_->GetColor(), 0xFF000000u);
  EXPECT_EQ(editor_->GetChannel(YColorEditor::kHue), hue);
  EXPECT_EQ(editor_->GetChannel(YColorEditor::kSaturation), saturation);
  EXPECT_EQ(editor_->GetChannel(YColorEditor::kValue), 0);
  EXPECT_EQ(editor_->GetPicker()->GetHue(), hue);
  // 4 * 255 / 8 is 127 in whole numbers. A grey does determine its saturation, 0, so that is
  // replaced, while the hue remains undetermined and is kept.
  ClickPalette(4);  // grey 127
  EXPECT_EQ(editor_->GetChannel(YColorEditor::kHue), hue);
  EXPECT_EQ(editor_->GetChannel(YColorEditor::kSaturation), 0);
  EXPECT_EQ(editor_->GetChannel(YColorEditor::kValue), 127);
  window_.Tick();
  EXPECT_EQ(changes_.count, 2);
}

TEST_F(YColorEditorTest, StateAndPresetsHoldEightHexDigitsRedFirstAlphaLast) {
  editor_->SetColor(YColorEditor::Link::Assign(0x80FF2010), true, false);
  YXMLItem state(YString("Colors"));
  EXPECT_TRUE(editor_->SaveState(state));
  // 0x80FF2010 is alpha 80, red FF, green 20, blue 10; the text moves the alpha to the end.
  EXPECT_EQ(state.GetAttributeText(YHashedName(YString("color")), YString()).ToUTF8(), "FF201080");
  YXMLItem preset(YString("preset"));
  EXPECT_TRUE(editor_->SavePreset(preset, 0, nullptr, true, YString()));
  EXPECT_EQ(preset.GetAttributeText(YHashedName(YString("value")), YString()).ToUTF8(), "FF201080");
  // Moves the colour away first, so that loading the preset has something to bring back.
  editor_->SetColor(YColorEditor::Link::Assign(0xFF000000), true, false);
  EXPECT_TRUE(editor_->LoadPreset(preset, nullptr));
  EXPECT_EQ(editor_->GetColor(), 0x80FF2010u);
  // The state's colour is taken only with the sub-control state.
  YXMLItem other(YString("Colors"));
  other.SetAttribute(YHashedName(YString("color")), YVariant(YString("00FF00FF")));
  // The attribute is present and readable, yet the colour stays as long as the flag is off. Once
  // it is on, the same item sets both the colour and the previous colour box.
  editor_->LoadState(other);
  EXPECT_EQ(editor_->GetColor(), 0x80FF2010u);
  editor_->SetFlag(YControlFlag::SaveSubControlState, true);
  editor_->LoadState(other);
  EXPECT_EQ(editor_->GetColor(), 0xFF00FF00u);
  EXPECT_EQ(editor_->GetPreviousColorBox()->GetColor(), 0xFF00FF00u);
}

TEST_F(YColorEditorTest, ThePresetSwatchFollowsTheStyleScale) {
  YXMLItem preset(YString("preset"));
  preset.SetAttribute(YHashedName(YString("value")), YVariant(YString("3080C0FF")));
  const struct {
    double scale;
    YSize size;
  } cases[] = {{1.0, {48, 24}}, {1.5, {72, 36}}};
  for (const auto& c : cases) {
    window_.Style().SetResizeFactor(c.scale);
    // A fresh caption in every round keeps the bitmap of the first scale from standing in for the
    // second. The size is 48 by 24 times the factor: 1.5 gives 72 by 36.
    YCaptionRef caption;
    EXPECT_TRUE(editor_->GetPresetCaption(preset, caption));
    const auto* bitmap = static_cast<const YBitmap*>(caption.Get().GetOwnedObject().get());
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ((YSize{bitmap->Width(), bitmap->Height()}), c.size) << c.scale;
    EXPECT_EQ(bitmap->Pixel(1, 1), 0xFF3080C0u);
  }
  window_.Style().SetResizeFactor(1.0);
}

TEST_F(YColorEditorTest, ThePreviousBoxReturnsToTheColourLastReadFromProperties) {
  YXMLItem element(YString("coloreditor"));
  element.SetAttribute(YHashedName(YString("color")), YVariant(YString("3080C0FF")));
  // This colour is remembered as the previous one. The palette click and the hex edit below change
  // the current colour but must not replace the remembered one.
  editor_->ReadProperties(element);
  ClickPalette(20);
  editor_->GetHexEdit()->SetText(YString("123456"));
  editor_->OnHexEdit({nullptr, editor_->GetHexEdit(), 0});
  EXPECT_EQ(editor_->GetColor(), 0xFF123456u);
  editor_->OnPreviousColorClick({nullptr, editor_->GetPreviousColorBox(), 0, 0, 0, 0});
  EXPECT_EQ(editor_->GetColor(), 0xFF3080C0u);
  EXPECT_EQ(editor_->GetHexEdit()->GetText().ToUTF8(), "3080C0FF");
}

TEST_F(YColorEditorTest, RandomColoursReproduceFromASeed) {
  constexpr uint64_t kSeed = 0x1234ABCDEF;
  uint64_t state = kSeed;
  uint32_t bytes[4];
  // Works out the expected bytes with the generator itself: each draw advances the state once and
  // takes bits 16 to 23 of it.
  for (uint32_t& b : bytes) {
    state = YRandom::Next(state);
    b = static_cast<uint32_t>(state >> 16) & 0xFF;
  }
  YRandom::Seed(kSeed);
  editor_->OnRandomWithAlpha({nullptr, &editor_->GetRandomWithAlphaButton()});
  // The order of the draws is part of the result: the first is alpha, then blue, green and red.
  // Drawing in another order would give other colours from the same seed.
  EXPECT_EQ(editor_->GetColor(), bytes[0] << 24 | bytes[3] << 16 | bytes[2] << 8 | bytes[1]);
  const uint32_t alpha = editor_->GetColor() >> 24;
  YRandom::Seed(kSeed);
  editor_->OnRandom({nullptr, &editor_->GetRandomButton()});  // the first draw dropped, alpha kept
  EXPECT_EQ(editor_->GetColor(), alpha << 24 | bytes[3] << 16 | bytes[2] << 8 | bytes[1]);
  window_.Tick();
  EXPECT_EQ(changes_.count, 2);
}

TEST_F(YColorEditorTest, AnAppliedPresetAndThePickerPostTheChange) {
  // Raises the manager's event in place of a real preset choice. The editor's answer is a posted
  // change, seen only after the tick.
  editor_->GetPresetManager().PresetChangedEvent.ExecuteImmediately({nullptr, nullptr, 0}, "test");
  window_.Tick();
  EXPECT_EQ(changes_.count, 1);
  // Hue 0 with full saturation and value is pure red. The handler carries the picker's colour into
  // the editor; alpha is masked out of the comparison.
  editor_->GetPicker()->SetColor(0, 255, 255);
  editor_->OnPickerChange({nullptr, editor_->GetPicker(), 0});
  EXPECT_EQ(editor_->GetColor() & 0x00FFFFFFu, 0x00FF0000u);
  EXPECT_EQ(editor_->GetChannel(YColorEditor::kSaturation), 255);
  window_.Tick();
  EXPECT_EQ(changes_.count, 2);
}

TEST_F(YColorEditorTest, TheCheckedModeBoxSetsThePickerMode) {
  // Going down from 2 makes the second and third rounds start from a different mode, so an ignored
  // call would show.
  for (int32_t mode : {2, 1, 0}) {
    YCheckBox* box = editor_->GetModeBox(mode);
    const auto* number = dynamic_cast<const YTaggedNumber*>(box->GetTaggedEntries()[0].object);
    ASSERT_NE(number, nullptr);  // the mode number sits in the box's first entry
    EXPECT_EQ(number->GetValue(), mode);
    // The group comes first, so that the box is the checked one by the time the handler runs.
    box->GetRadioGroup()->Select(box);
    editor_->OnPickerModeButton({nullptr, box, 0});
    EXPECT_EQ(editor_->GetPicker()->GetMode(), mode);
  }
}

TEST_F(YColorEditorTest, ALinkThatRefersToItselfIsCopiedAnyOtherBinds) {
  YColor outside = 0xFF102030;
  // The editor refers to outside from here on. Both editors in this test are locals declared after
  // it, so they are destroyed before it.
  YColorEditor bound(&window_.Root(), YString("Bound"), YColorEditor::Link::Bind(outside));
  EXPECT_EQ(bound.GetColor(), 0xFF102030u);
  bound.SetColor(YColorEditor::Link::Assign(0x80FF0000), true, false);
  EXPECT_EQ(outside, 0x80FF0000u);
  // The link passed here is a temporary that holds its own value. Binding to it would leave the
  // editor with a reference to an object gone after this statement, so the value is copied.
  YColorEditor copied(&window_.Root(), YString("Copied"), YColorEditor::Link::Assign(0xFF00FF00));
  EXPECT_FALSE(copied.GetColorLink().IsBound());
  EXPECT_EQ(copied.GetColor(), 0xFF00FF00u);
  EXPECT_EQ(copied.GetChannelColor(), 0xFF00FF00u);  // the sliders start from it
  EXPECT_EQ(copied.GetHexEdit()->GetText().ToUTF8(), "00FF00FF");
  // Binding takes over the colour outside has at this moment, the one written through the first
  // editor.
  copied.SetColor(YColorEditor::Link::Bind(outside), true, false);  // now it follows the outside colour
  EXPECT_EQ(copied.GetChannelColor(), 0x80FF0000u);
  // Letting go copies the current colour into the editor's own value, which is why clearing
  // outside afterwards does not show.
  copied.SetColor(YColorEditor::Link::Unbind(), false, false);      // its own again, showing the same
  outside = 0;
  EXPECT_EQ(copied.GetColor(), 0x80FF0000u);
}

TEST_F(YColorEditorTest, TheDescriptionMakesAnEditorWithItsColourAsThePreviousOne) {
  auto* editor = dynamic_cast<YColorEditor*>(window_.CreateDescribed("<coloreditor color=\"FF000080\"/>"));
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->GetColor(), 0x80FF0000u);
  // The colour of the description must reach the previous box too, so that a click there can
  // return to it.
  EXPECT_EQ(editor->GetPreviousColorBox()->GetColor(), 0x80FF0000u);
  EXPECT_EQ(editor->GetHexEdit()->GetText().ToUTF8(), "FF000080");
}

}  // namespace
