// The caption control: the background fill, sharing and replacing its caption, auto-size axes,
// plastic measures, rotated labels, and the right-click rule every value control shares.
#include "gui/controls/captions/YCaptionControl.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "core/font/YFont.h"
#include "core/image/YAlphaMask.h"
#include "core/settings/YGlobalOptions.h"
#include "core/system/YInputEvent.h"
#include "core/system/YPrompts.h"
#include "gui/controls/YControlTestSupport.h"
#include "gui/controls/buttons/YCheckBox.h"
#include "gui/controls/menus/YPopupMenu.h"
#include "gui/controls/values/YDragControl.h"
#include "gui/controls/values/YXYPad.h"
#include "gui/kit/YControlTestWindow.h"
#include "model/parameters/YSetting.h"

namespace {

using gui_kit::YControlTestWindow;
using gui_kit::YKitStyle;

TEST(YCaptionControlTest, TheBackgroundFillBringsStyleColourOneToFullStrength) {
  const struct {
    YColor style, fill;
  } cases[] = {
      {0x80204060u, 0x8055AAFFu},  // largest 96: each channel x 255 / 96
      {0x80900000u, 0x80000000u},  // largest 144: black
      {0xC07F7F7Fu, 0xC0FFFFFFu},  // largest 127, all equal
      {0xFF000000u, 0xFFFFFFFFu},  // black: white
  };
  for (const auto& c : cases) EXPECT_EQ(YCaptionControl::BackgroundFill(c.style), c.fill) << std::hex << c.style;

  YControlTestWindow window({60, 40});
  auto* filled = new YCaptionControl(&window.Root(), YString("Filled"), YCaptionRef());
  filled->SetControlType(0);
  filled->SetFlag(YControlFlag::Background, true);
  filled->SetPosition({10, 10});
  filled->SetSize({20, 10});
  auto* plain = new YCaptionControl(&window.Root(), YString("Plain"), YCaptionRef());
  plain->SetControlType(0);
  plain->SetPosition({35, 10});
  plain->SetSize({20, 10});
  window.Layout();
  window.Tick();
  EXPECT_EQ(window.Pixel(15, 15), 0xFFFFFFFFu);  // the kit's colour 1 is black
  EXPECT_EQ(window.Pixel(40, 15), YKitStyle::kColorFace);
}

TEST(YCaptionControlTest, SetCaptionWithTheShownCaptionKeepsItAliveAndTellsOnce) {
  YControlTestWindow window({40, 40});
  struct Counting : YCaptionControl {
    using YCaptionControl::YCaptionControl;
    void OnCaptionChanged() override { ++changes; }
    int changes = 0;
  };
  const int32_t live = YCaptionRef::LiveCaptions();
  auto* control = new Counting(&window.Root(), YString("Label"), YCaptionRef());
  control->SetCaption(YCaptionRef(YString("Gain"), 0));
  EXPECT_EQ(control->GetCaptionRef().UseCount(), 1);
  control->SetCaption(control->GetCaptionRef());
  ASSERT_FALSE(control->GetCaptionRef().IsNull());
  EXPECT_EQ(control->GetCaptionRef().UseCount(), 1);
  EXPECT_EQ(control->GetCaptionRef().GetText().ToUTF8(), "Gain");
  EXPECT_EQ(control->changes, 2);
  EXPECT_EQ(YCaptionRef::LiveCaptions(), live + 1);
  const YCaptionRef copy = control->GetCaption();  // a share, not a copy
  EXPECT_EQ(control->GetCaptionRef().UseCount(), 2);
}

TEST(YCaptionControlTest, AutoSizeWritesOnlyItsAxesAndThePlasticPassGivesTheMinimumWidth) {
  YControlTestWindow window({200, 100});
  auto* control = new YCaptionControl(&window.Root(), YString("Label"), YCaptionRef(YString("wide words here"), 0));
  YSize natural{-1, -1}, preferred;
  control->GetMinimumContentSize(natural, preferred);
  EXPECT_GT(natural.width, 0);
  EXPECT_GT(natural.height, 0);

  control->SetAutoSize(YCaptionControl::kAutoSizeHeight);
  YSize minimum{77, -1};
  preferred = {77, -1};
  control->GetMinimumContentSize(minimum, preferred);
  EXPECT_EQ(minimum, (YSize{77, natural.height}));
  control->SetAutoSize(0);
  minimum = {5, 6};
  control->GetMinimumContentSize(minimum, preferred);
  EXPECT_EQ(minimum, (YSize{5, 6}));

  control->SetAutoSize(YCaptionControl::kAutoSizeWidth | YCaptionControl::kAutoSizeHeight);
  control->SetFlag(YControlFlag::Plastic, true);
  control->GetMinimumContentSize(minimum, preferred);
  EXPECT_LT(minimum.width, natural.width);  // the widest word, not the whole line
  EXPECT_EQ(minimum.height, natural.height);
  EXPECT_EQ(control->ComputePlasticSize(natural.width, YPlasticAxis::X), natural.height);
  EXPECT_LE(control->ComputePlasticSize(natural.height, YPlasticAxis::Y), natural.width);
}

TEST(YCaptionControlTest, ARotatedLabelMeasuresAndPaintsAsTheTurnedMask) {
  YControlTestWindow window({80, 80});
  auto* label = new YCaptionControl(&window.Root(), YString("Label"), YCaptionRef(YString("x"), 0));
  const YCaptionRef before = label->GetCaption();
  label->SetRotatedText(YString(), 1);
  label->RenderRotatedText();  // an empty text never renders
  EXPECT_EQ(label->GetRotatedMask(), nullptr);
  EXPECT_EQ(label->GetCaptionRef().UseCount(), 2);  // still the caption it had

  label->SetRotatedText(YString("Gain"), 1);
  YAlphaMask expected;
  window.Style().GetFont(0, label)->RenderRotatedText(YString("Gain"), expected, YTextRotation::kCounterclockwise);
  ASSERT_GT(expected.Width(), 0);
  YSize minimum, preferred;
  label->GetMinimumContentSize(minimum, preferred);
  EXPECT_EQ(minimum, (YSize{expected.Width(), expected.Height()}));
  ASSERT_NE(label->GetRotatedMask(), nullptr);
  EXPECT_FALSE(label->GetRotatedMask()->IsChanged());

  // The kit paints pictures in its colour 0 (the face): on the white background fill they show.
  label->SetControlType(0);
  label->SetFlag(YControlFlag::Background, true);
  label->SetPosition({10, 10});
  label->SetSize({expected.Width(), expected.Height()});
  window.Layout();
  window.Tick();
  int32_t full = 0, inked = 0, empty = 0, blank = 0;
  for (int32_t y = 0; y < expected.Height(); ++y) {
    for (int32_t x = 0; x < expected.Width(); ++x) {
      const uint8_t coverage = expected.Mask()[y * expected.Width() + x];
      const uint32_t pixel = window.Pixel(10 + x, 10 + y);
      if (coverage == 255) full += 1, inked += pixel == YKitStyle::kColorFace;
      if (coverage == 0) empty += 1, blank += pixel == 0xFFFFFFFFu;
    }
  }
  EXPECT_GT(full, 0);
  EXPECT_EQ(inked, full);
  EXPECT_EQ(blank, empty);
  // A copy taken from another thread keeps the mask it shows alive after the control let it go.
  const YCaptionRef shown = label->GetCaption();
  label->PerformLayout();
  EXPECT_EQ(label->GetRotatedMask(), nullptr);
  EXPECT_NE(shown.Get().GetOwnedObject(), nullptr);
}

TEST(YCaptionControlTest, CenterLabelTakesFreeWidthAndCentresItsCaption) {
  YControlTestWindow window({40, 40});
  auto* label = new YCaptionControl(&window.Root(), YString("Label"), YCaptionRef());
  label->CenterLabel();
  EXPECT_EQ(label->GetLayoutRatio().width, 100);
  EXPECT_EQ(label->GetLayoutPlacement(), 0);
  ASSERT_FALSE(label->GetCaptionRef().IsNull());
  EXPECT_EQ(label->GetCaptionRef().Get().GetAlignment(), 25);
}

// Puts the right-click option back however the test ends.
struct YRightClickOptionGuard {
  ~YRightClickOptionGuard() { GUIOptions::RightClickResetsValue.store(false); }
};

// One option and one rule for the right click of every value control, the XY pad's included: the
// option exchanges what a plain and a Ctrl click do; Ctrl with Shift counts as plain. Where a
// control does not reset it opens its menu, and the pad, which has none, does nothing.
TEST(YCaptionControlTest, EveryValueControlsRightClickFollowsTheOneOption) {
  const YRightClickOptionGuard restore;
  constexpr uint8_t kCtrl = kKeyModifierControl, kCtrlShift = kKeyModifierControl | kKeyModifierShift;
  const struct Click {
    bool option;
    uint8_t mods;
    bool resets;
  } clicks[] = {
      {false, 0, false}, {false, kCtrl, true}, {false, kCtrlShift, false},
      {true, 0, true},   {true, kCtrl, false}, {true, kCtrlShift, true},
  };
  // A control in a window of its own, moved off its default; atDefault says whether it is back.
  struct Made {
    YControl* control;
    std::function<bool()> atDefault;
  };
  struct Kind {
    const char* name;
    bool hasMenu;
    std::function<Made(YControl& window)> make;
  };
  double knobValue = 3.0, padX = 0.5, padY = 0.5;
  YValueSetting knobSetting(&knobValue, 0.0, 10.0);  // default 3
  YValueSetting padXSetting(&padX, 0.0, 1.0), padYSetting(&padY, 0.0, 1.0);  // defaults 0.5
  const auto makeBox = [](YControl& window) {
    auto* box = new YCheckBox(&window, YString("Box"), YCaptionRef(YString("Box"), 24));
    box->SetState(1);  // default 0
    return Made{box, [box] { return box->GetState() == 0; }};
  };
  const auto makeKnob = [&](YControl& window) {
    knobSetting.SetValue(8.0);
    return Made{new YKnob(&window, YString("Knob"), &knobSetting, false), [&] { return knobValue == 3.0; }};
  };
  const auto makePad = [&](YControl& window) {
    padXSetting.SetValue(0.9);
    padYSetting.SetValue(0.9);
    auto* pad = new YXYPad(&window, YString("Pad"), YString("X"), &padXSetting, YString("Y"), &padYSetting, false,
                           false, 4);
    return Made{pad, [&] { return padX == 0.5 && padY == 0.5; }};
  };
  const Kind kinds[] = {{"check box", true, makeBox}, {"knob", true, makeKnob}, {"XY pad", false, makePad}};
  for (const Kind& kind : kinds) {
    for (const Click& c : clicks) {
      SCOPED_TRACE(::testing::Message() << kind.name << " option " << c.option << " modifiers " << int(c.mods));
      GUIOptions::RightClickResetsValue.store(c.option);
      gui_test::YControlWorld world;
      world.system.onModalLoop = [](YControl& shown) {
        if (auto* menu = dynamic_cast<YPopupMenu*>(&shown)) menu->Cancel();
      };
      auto window = std::make_unique<YControl>(&world.Root(), YString("Editor"));
      window->InitWindow(nullptr, YString("Editor"), false, {}, {}, false);
      const Made made = kind.make(*window);
      made.control->SetSize({60, 60});
      ASSERT_FALSE(made.atDefault());
      YInputEvent event;
      event.kind = YInputEvent::kRightRelease;
      event.x = event.y = 30;
      event.modifiers = c.mods;
      EXPECT_EQ(made.control->HandleEvent(event), 1);
      EXPECT_EQ(made.atDefault(), c.resets);
      EXPECT_EQ(world.system.modalLoops, !c.resets && kind.hasMenu ? 1 : 0);
    }
  }
}

}  // namespace
