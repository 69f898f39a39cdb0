// The colour select button: the swatch painted opaque whatever the colour's alpha, opaque white
// without a colour, the copy rule of its link, properties and state, and the modal editor of the
// described form: live edits, "Cancel" and "Ok".
#include "gui/editors/YColorSelectButton.h"

#include <gtest/gtest.h>

#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/text/YShortString.h"
#include "gui/controls/buttons/YColorSwatch.h"
#include "gui/editors/YColorEditor.h"
#include "gui/kit/YControlTestWindow.h"
#include "gui/kit/YModalScript.h"

namespace {

using gui_kit::YControlTestWindow;
using gui_kit::YKitStyle;
using gui_kit::YModalScript;

// Covers the button that shows a colour and can open the colour editor on it. The painting test
// reads pixels from the test window, the link test follows a colour through properties and state,
// and the last two run the modal editor from a script. A script has to be in place before Click,
// because Click returns only when the editor has closed. This receiver counts the button's changes
// and keeps the colour the button had at the latest one.
class YButtonChanges : public YEventReceiver {
 public:
  ~YButtonChanges() override { DisconnectAll(); }
  void OnChange(const YControlArgs& args) {
    ++count;
    // The colour is read from the sender while the event runs, so seen holds what a listener would
    // find then, not the final colour.
    seen = static_cast<YColorSelectButton*>(args.control)->GetColor();
  }
  int32_t count = 0;
  YColor seen = 0;
};

// Lays out and ticks before returning, so pixels can be read at once. It returns its argument,
// which lets a caller wrap a new expression.
YColorSelectButton* PlaceButton(YControlTestWindow& window, YColorSelectButton* button) {
  button->SetPosition({0, 0});
  button->SetSize({40, 24});
  window.Layout();
  window.Tick();
  return button;
}

TEST(YColorSelectButtonTest, TheSwatchIsOpaqueOverAnOpaqueStyleColourAndWhiteWithoutAColour) {
  // The alpha of a set colour never reaches the swatch: 0x003080C0 and 0x803080C0 both paint as
  // 0xFF3080C0. A link without a set value paints white, even when it was given a number.
  const struct {
    const char* name;
    YColorSelectButton::Link link;
    uint32_t swatch;
  } cases[] = {
      {"alpha 0", YColorSelectButton::Link::Assign(0x003080C0), 0xFF3080C0},
      {"half alpha", YColorSelectButton::Link::Assign(0x803080C0), 0xFF3080C0},
      {"no colour", YColorSelectButton::Link(), 0xFFFFFFFF},
      {"unset value", YColorSelectButton::Link(0xFF102030), 0xFFFFFFFF},  // the value counts only when set
  };
  for (const auto& c : cases) {
    YControlTestWindow window({60, 40});
    auto* button = PlaceButton(window, new YColorSelectButton(&window.Root(), YString("Swatch"), c.link));
    // The button covers 40 by 24, so (20, 12) is its centre. On the same row, x = 4 meets the
    // outline and x = 2 the face outside it.
    EXPECT_EQ(window.Pixel(20, 12), c.swatch) << c.name;
    EXPECT_EQ(window.Pixel(4, 12), 0xFF000000u) << c.name;  // the outline in colour 1
    EXPECT_EQ(window.Pixel(2, 12), YKitStyle::kColorFace) << c.name;
    EXPECT_EQ(button->GetCaptionRef().Get().GetAlignment(), 24);
  }
}

TEST(YColorSelectButtonTest, ABoundButtonWritesTheOutsideColourAndPropertiesAndStateUseHexText) {
  YControlTestWindow window({60, 40});
  YColor outside = 0xFF000000;
  auto* button = new YColorSelectButton(&window.Root(), YString("Accent"), YColorSelectButton::Link::Bind(outside));
  YXMLItem element(YString("colorselectbutton"));
  element.SetAttribute(YHashedName(YString("color")), YVariant(YString("FF000080")));
  // Reading properties writes through the link, so the caller's variable changes, not just the
  // button.
  button->ReadProperties(element);
  EXPECT_EQ(outside, 0x80FF0000u);
  EXPECT_TRUE(button->IsColorChanged());
  YXMLItem state(YString("Accent"));
  EXPECT_TRUE(button->SaveState(state));
  EXPECT_EQ(state.GetAttributeText(YHashedName(YString("color")), YString()).ToUTF8(), "FF000080");
  YXMLItem other(YString("Accent"));
  // Six digits carry no alpha and are read as opaque.
  other.SetAttribute(YHashedName(YString("color")), YVariant(YString("00FF00")));
  button->LoadState(other);
  EXPECT_EQ(button->GetColor(), 0xFF00FF00u);
  YXMLItem empty(YString("Accent"));
  button->LoadState(empty);  // no "color": the colour stays
  EXPECT_EQ(button->GetColor(), 0xFF00FF00u);
  YSize minimum, preferred;
  button->GetMinimumContentSize(minimum, preferred);
  EXPECT_EQ(minimum, (YSize{32, 16}));
}

TEST(YColorSelectButtonTest, TheDescribedButtonOpensTheEditorFollowsItLiveAndCancelRestores) {
  YControlTestWindow window({120, 60});
  auto* button = dynamic_cast<YColorSelectButton*>(window.CreateDescribed("<colorselectbutton color=\"3080C0FF\"/>"));
  ASSERT_NE(button, nullptr);
  EXPECT_TRUE(button->OpensEditor());
  PlaceButton(window, button);
  YButtonChanges changes;
  button->Changed.AddCallback(&changes, &YButtonChanges::OnChange);
  YModalScript script(window.BackEnd());
  // Filled in while the editor is open and checked after it has closed, when the editor can no
  // longer be asked.
  YColor opened = 0, previous = 0;
  script.When("Select a color").Expect([&](YControl& shown) {
    auto& editor = dynamic_cast<YColorEditor&>(shown);
    opened = editor.GetChannelColor();
    previous = editor.GetPreviousColorBox()->GetColor();
    // SetColor called this way does not report a change. The slider handler on the next line does,
    // and that is what the button follows.
    editor.SetColor(YColorEditor::Link::Assign(0xFF00FF00), true, false);
    editor.OnRGBASlider({nullptr, &editor, 0});  // a user's edit: the change is posted
  });
  script.When("ColorEditor")
      .Expect([&](YControl&) { EXPECT_EQ(button->GetColor(), 0xFF00FF00u); })  // followed live
      .Click("Cancel");
  button->Click({});
  // Delivers the change still waiting after the editor has closed; without it the last count and
  // the last colour seen would be those of the live edit.
  window.Tick();
  EXPECT_EQ(opened, 0xFF3080C0u);
  EXPECT_EQ(previous, 0xFF3080C0u);
  EXPECT_EQ(button->GetColor(), 0xFF3080C0u);
  // The final change must already carry the restored colour, not the green of the live edit.
  EXPECT_EQ(changes.seen, 0xFF3080C0u);
  // The click's own change, the live edit's, and the one after the window closed.
  EXPECT_EQ(changes.count, 3);
}

TEST(YColorSelectButtonTest, OkStoresTheColourOfTheChannelSliders) {
  YControlTestWindow window({120, 60});
  auto* button = PlaceButton(window, new YColorSelectButton(&window.Root(), YString("Accent")));
  button->SetOpensEditor(true);
  YModalScript script(window.BackEnd());
  script.When("ColorEditor")
      .Expect([](YControl& shown) {
        // Sliders moved without a change being reported yet: Ok still takes them.
        dynamic_cast<YColorEditor&>(shown).SetColor(YColorEditor::Link::Assign(0x40102030), true, false);
      })
      .Click("Ok");
  // No tick follows: Ok has stored the colour, its alpha of 40 included, by the time Click
  // returns.
  button->Click({});
  EXPECT_EQ(button->GetColor(), 0x40102030u);
}

}  // namespace
