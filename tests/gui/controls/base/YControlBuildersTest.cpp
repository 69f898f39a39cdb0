// The quick builders of the control base: button rows and default buttons (Enter ending a dialog
// run by the headless source's script), knobs in a two-column grid, the margin layout, the knob and
// value-button constructors and the title setter.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/settings/YXMLItem.h"
#include "core/system/YException.h"
#include "core/threads/YDeferredCallQueue.h"
#include "gui/controls/buttons/YButton.h"
#include "gui/controls/YControlTestSupport.h"
#include "gui/controls/values/YDragControl.h"
#include "gui/layout/YBorderLayout.h"
#include "gui/layout/YGridLayout.h"
#include "gui/layout/YSideLayout.h"
#include "gui/system/YWindowSystemNativeTestSupport.h"
#include "model/parameters/YFloatParameter.h"
#include "model/parameters/YParameterKinds.h"
#include "model/parameters/YSetting.h"
#include "platform/gui/YPlatformEventSource.h"

namespace {

constexpr int32_t kKeyEnter = 13;

std::string TextOf(const YCaptionControl& control) { return control.GetCaptionRef().GetText().ToUTF8(); }

class YControlBuildersTest : public gui_test::YGuiKitTest {
 protected:
  void SetUp() override {
    YGuiKitTest::SetUp();
    // The style is a member of the fixture, so it outlives the controls a test creates on its
    // stack.
    module_->SetGlobalStyle(&style_);
    queue_.SetEventSource(source_);
  }
  void TearDown() override {
    // Calls still waiting are run before the base fixture is taken down. The event source is
    // detached last, because the queue belongs to the thread and not to this fixture.
    GetDeferredCallQueue().Flush();
    YGuiKitTest::TearDown();
    queue_.SetEventSource(nullptr);
  }
  // The caller owns the dialog, although it is created with the root control as its parent. It
  // gets a window of its own, which the native handle and the modal loop of the tests need.
  std::unique_ptr<YControl> MakeDialog() {
    auto dialog = std::make_unique<YControl>(&Root(), YString("Dialog"));
    dialog->InitWindow(nullptr, YString("Dialog"), false, {100, 100}, {200, 100}, false);
    return dialog;
  }

  YMessageQueue& queue_ = YMessageQueue::ForCurrentThread();
  std::shared_ptr<YPlatformHeadlessEventSource> source_ = std::make_shared<YPlatformHeadlessEventSource>();
  YStyle style_;
};

TEST_F(YControlBuildersTest, OkCancelRowsMakeTheChosenButtonTheEnterButton) {
  struct Case {
    int32_t defaultIndex;
    int32_t result;  // what Enter ends the dialog with; 0: Enter ends nothing
  };
  // Index 0 makes Ok the default and 1 makes Cancel the default, so Enter ends with 1 or 2. The
  // indexes 2 and -1 choose no button, and the row is built without a default.
  for (const Case c : {Case{0, 1}, Case{1, 2}, Case{2, 0}, Case{-1, 0}}) {
    auto dialog = MakeDialog();
    YButton* ok = nullptr;
    // The builder returns the Cancel button and hands out Ok through the pointer. The null
    // captions ask for the standard texts.
    YButton* cancel = dialog->AddOkCancelButtons(c.defaultIndex, &ok, YCaptionRef(), YCaptionRef());
    ASSERT_NE(ok, nullptr);
    ASSERT_EQ(dialog->GetLayouts().size(), 1u);
    const auto* row = dynamic_cast<const YSideLayout*>(dialog->GetLayouts()[0]);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->GetDirection(), YSideLayout::kBottom);
    EXPECT_EQ(row->GetDefaultBorder(), (YSize{-1, -1}));
    EXPECT_EQ(row->GetControls(), (std::vector<YControl*>{ok, cancel}));
    EXPECT_EQ(dialog->GetChildren(), (std::vector<YControl*>{ok, cancel}));
    EXPECT_EQ(TextOf(*ok), "Ok");
    EXPECT_EQ(TextOf(*cancel), "Cancel");
    EXPECT_EQ(ok->GetCaptionRef().Get().GetAlignment(), 24);
    EXPECT_EQ(ok->GetModalValue(), 1);
    EXPECT_EQ(cancel->GetModalValue(), 2);
    for (YButton* button : {ok, cancel}) {
      const bool isDefault = (button == ok && c.defaultIndex == 0) || (button == cancel && c.defaultIndex == 1);
      EXPECT_EQ(button->GetMinimumClientSize().height, 24);
      EXPECT_EQ(button->HasDefaultLook(), isDefault) << c.defaultIndex;
      // The default button is marked by its font as well: number 1 in place of 0.
      EXPECT_EQ(button->GetFontNumber(), isDefault ? 1 : 0) << c.defaultIndex;
    }
    // The default button hears Enter as a hook control of the dialog, so the list holds one entry
    // with a default and none without.
    EXPECT_EQ(dialog->GetHookControls().size(), c.result != 0 ? 1u : 0u);

    // No button holds the focus, so Enter is left to the window's default button (a focused button
    // takes Enter itself).
    for (YButton* button : {ok, cancel}) button->SetFlag(YControlFlag::TabStop, false);
    const YWindowHandle handle = system_.GetNativeHandle(*dialog);
    // The value -1 tells a step that never ran from a modal result of 0.
    int32_t resultAfterEnter = -1;
    // The steps run inside ShowModal below. Both halves of the key are injected, because the press
    // alone does not click the button.
    source_->AddStep([&] {
      backEnd_.InjectKey(handle, kKeyEnter, true);
      backEnd_.InjectKey(handle, kKeyEnter, false);
    });
    // Without a default button Enter leaves the loop running. This step notes that the result is
    // still 0 and then ends the dialog with 7, a value that neither button carries.
    if (c.result == 0) {
      source_->AddStep([&] {
        resultAfterEnter = dialog->GetModalResult();
        dialog->EndWindow(7);
      });
    }
    const int32_t shown = dialog->ShowModal();
    EXPECT_EQ(shown, c.result != 0 ? c.result : 7) << c.defaultIndex;
    if (c.result == 0) {
      EXPECT_EQ(resultAfterEnter, 0);
    }
    // An empty script shows that the loop did not end before all the steps had run.
    EXPECT_EQ(source_->GetPendingStepCount(), 0u);
    Pump();
  }
}

TEST_F(YControlBuildersTest, AClickOnAButtonWithAModalValueEndsItsWindowAfterTheCallbacks) {
  auto dialog = MakeDialog();
  // AddButton files the button in the control's last layout, so the dialog needs one first.
  new gui_test::YTestLayout(*dialog);
  YButton* apply = dialog->AddButton(YCaptionRef(YString("Apply"), 24), 5, false);
  YButton* plain = dialog->AddButton(YCaptionRef(YString("Test"), 24), 0, false);
  EXPECT_EQ(dialog->GetLayouts()[0]->GetControls(), (std::vector<YControl*>{apply, plain}));
  struct Listener : YEventReceiver {
    void OnClick(const YControlClickArgs& args) {
      // The modal result is noted together with the button, which shows whether the callback ran
      // before the window was ended.
      heard.emplace_back(args.control, args.control->GetWindow()->GetModalResult());
    }
    std::vector<std::pair<YControl*, int32_t>> heard;
  } listener;
  apply->ButtonClicked.AddCallback(&listener, &Listener::OnClick);
  plain->ButtonClicked.AddCallback(&listener, &Listener::OnClick);
  source_->AddStep([&] {
    // A modal value of 0 ends nothing, so the dialog is still running when the second button is
    // clicked.
    plain->ClickWithModifiers(0);
    EXPECT_EQ(dialog->GetModalResult(), 0);
    apply->ClickWithModifiers(0);
  });
  EXPECT_EQ(dialog->ShowModal(), 5);
  Pump();
  GetDeferredCallQueue().Flush();
  // The modal button's callbacks ran at once, before the end; the plain one's click was posted.
  ASSERT_FALSE(listener.heard.empty());
  // The pair with result 0 must occur exactly once: the callback of the modal button ran before
  // its value 5 was stored.
  EXPECT_EQ(std::count(listener.heard.begin(), listener.heard.end(), std::make_pair<YControl*, int32_t>(apply, 0)), 1);
  // Only the button is compared here. Its click was posted, so the callback may run after the
  // dialog has ended, when the result is no longer 0.
  EXPECT_EQ(std::count_if(listener.heard.begin(), listener.heard.end(), [&](const auto& h) { return h.first == plain; }), 1);
}

// A "cancel" button read from a description and the standard "Close" both run their callbacks at
// once and then end the running modal loop with 2.
TEST_F(YControlBuildersTest, CancelAndCloseButtonsEndAModalLoopWithTwoAfterTheirCallbacks) {
  // Round 0 gets its modal value from the attribute of a description, round 1 from the standard
  // button kind. Both must end with 2.
  for (int round = 0; round < 2; ++round) {
    auto dialog = MakeDialog();
    YButton* button = nullptr;
    if (round == 0) {
      button = new YButton(dialog.get(), YString("Cancel"), YCaptionRef(YString("Cancel"), 24));
      YXMLItem element(YString("button"));
      element.SetAttribute(YHashedName(YString("modalvalue")), YVariant(YString("cancel")));
      button->ReadProperties(element);
    } else {
      button = new YButton(dialog.get(), YString("Close"), YStandardButton::Close);
    }
    struct Listener : YEventReceiver {
      // The open flag is read during the callback. The comparison with a list of one true value
      // also checks that the callback ran exactly once.
      void OnClick(const YControlClickArgs& args) { running.push_back(args.control->GetWindow()->HasFlag(YControlFlag::WindowOpen)); }
      std::vector<bool> running;
    } listener;
    button->ButtonClicked.AddCallback(&listener, &Listener::OnClick);
    source_->AddStep([&] { button->ClickWithModifiers(0); });
    EXPECT_EQ(dialog->ShowModal(), 2) << round;
    EXPECT_EQ(listener.running, std::vector<bool>{true}) << round;  // while the loop still ran
    Pump();
  }
}

// Enter on a default button: the key-down presses it, the key-up clicks it (a key-up alone too: the
// press may have gone to another window), and a disabled button takes no key.
TEST_F(YControlBuildersTest, ADefaultButtonTakesEnterPressedThenReleased) {
  YControl panel(&Root(), YString("Panel"));
  new gui_test::YTestLayout(panel);
  YButton* button = panel.AddButton(YCaptionRef(YString("Go"), 24), 0, true);
  EXPECT_EQ(panel.GetHookControls(), std::vector<YControl*>{button});
  int clicks = 0;
  struct Listener : YEventReceiver {
    void OnClick(const YControlClickArgs&) { ++*clicks; }
    // A local class cannot use the variables of the function around it, so the counter is reached
    // through a pointer.
    int* clicks = nullptr;
  } listener;
  listener.clicks = &clicks;
  button->ButtonClicked.AddCallback(&listener, &Listener::OnClick);
  // The event goes straight to the button, without a window or a focus. The result is 1 when the
  // button took the key and 0 when it left it to others.
  const auto key = [&](int32_t kind, int32_t code) {
    YInputEvent event;
    event.kind = kind;
    event.keyCode = code;
    return button->HandleWindowEvent(event);
  };
  EXPECT_EQ(key(YInputEvent::kKeyUp, kKeyEnter), 1);
  GetDeferredCallQueue().Flush();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(key(YInputEvent::kKeyDown, kKeyEnter), 1);
  EXPECT_TRUE(button->IsKeyPressed());
  // Flushing after the press shows that nothing was posted by it: the count stays at 1 and reaches
  // 2 only after the release.
  GetDeferredCallQueue().Flush();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(key(YInputEvent::kKeyUp, kKeyEnter), 1);
  EXPECT_FALSE(button->IsKeyPressed());
  GetDeferredCallQueue().Flush();
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(key(YInputEvent::kKeyDown, 32), 0);
  button->SetEnabled(false);
  // A disabled button refuses both halves of the key, so even the lone release that clicked at the
  // start has no effect now.
  EXPECT_EQ(key(YInputEvent::kKeyDown, kKeyEnter), 0);
  EXPECT_EQ(key(YInputEvent::kKeyUp, kKeyEnter), 0);
  GetDeferredCallQueue().Flush();
  EXPECT_EQ(clicks, 2);
  // A default button that goes leaves the hook controls: no key reaches it afterwards.
  YButton* second = panel.AddButton(YCaptionRef(YString("Also"), 24), 0, true);
  EXPECT_EQ(panel.GetHookControls(), (std::vector<YControl*>{button, second}));
  // The button must take itself out of the panel's hook controls when it is destroyed, or the list
  // would keep a dangling pointer.
  delete button;
  EXPECT_EQ(panel.GetHookControls(), std::vector<YControl*>{second});
}

TEST_F(YControlBuildersTest, ButtonRowsGoToTheFrontOfTheLayouts) {
  YControl panel(&Root(), YString("Panel"));
  YLayout* own = new gui_test::YTestLayout(panel);
  // Index 2 chooses no default button, so the Close button added below is the only hook control at
  // the end.
  panel.AddOkCancelButtons(2, nullptr, YCaptionRef(), YCaptionRef());
  // The row is remembered by its address, since its index moves from 0 to 1 when the next row is
  // put in front. The test's own layout ends up last, at 2.
  YLayout* first = panel.GetLayouts()[0];
  YButton* close = panel.AddCloseButton(YCaptionRef());
  ASSERT_EQ(panel.GetLayouts().size(), 3u);
  EXPECT_EQ(panel.GetLayouts()[1], first);
  EXPECT_EQ(panel.GetLayouts()[2], own);
  EXPECT_EQ(panel.GetLayouts()[0]->GetControls(), std::vector<YControl*>{close});
  EXPECT_NE(dynamic_cast<YSideLayout*>(first), nullptr);
  EXPECT_EQ(TextOf(*close), "Close");
  // The Close button of this builder ends with 1, unlike the standard Close button kind, which
  // ends with 2.
  EXPECT_EQ(close->GetModalValue(), 1);
  EXPECT_TRUE(close->HasDefaultLook());
  EXPECT_EQ(panel.GetHookControls(), std::vector<YControl*>{close});
}

// A caption handed to a row builder replaces the standard one only when it shows something.
TEST_F(YControlBuildersTest, AGivenCaptionReplacesTheStandardOneWhenItShowsAnything) {
  // This caption is not null but was emptied after its creation, so the standard text must still
  // win over it.
  YCaptionRef cleared(YString("x"), 24);
  cleared.Edit().Clear();
  YCaptionRef provided(YString(), 24);
  // The stored text is empty and the provider supplies the one shown. What counts is the text the
  // caption yields, not the one it stores.
  provided.Edit().SetTextProvider([](YString& text, const YCaptionRef&) { text = YString("Apply"); });
  YCaptionRef emptyProvider(YString("set"), 24);
  // Here it is the other way round: the stored text is overruled by a provider that yields
  // nothing, so the caption counts as empty.
  emptyProvider.Edit().SetTextProvider([](YString& text, const YCaptionRef&) { text = YString(); });
  struct Case {
    const char* name;
    YCaptionRef caption;
    bool replaces;
    std::string text;
  };
  // A caption replaces the standard one when it yields a text or has a picture. The last case has
  // no text at all and still replaces it.
  Case cases[] = {
      {"none", YCaptionRef(), false, "Ok"},
      {"empty text", YCaptionRef(YString(), 24), false, "Ok"},
      {"cleared", cleared, false, "Ok"},
      {"empty provider", emptyProvider, false, "Ok"},
      {"text", YCaptionRef(YString("Yes"), 24), true, "Yes"},
      {"provider", provided, true, "Apply"},
      {"picture only", YCaptionRef::FromIcon(45, 0), true, ""},
  };
  for (Case& c : cases) {
    // A button shows its captions centred: a caption centred already stays shared.
    if (!c.caption.IsNull()) c.caption.Edit().SetBoxAlignment(kCaptionBoxCenter);
    YControl panel(&Root(), YString("Panel"));
    YButton* ok = nullptr;
    // Both buttons get the same caption, so a replaced row shows one text twice, while the
    // standard row keeps "Ok" and "Cancel" apart.
    YButton* cancel = panel.AddOkCancelButtons(0, &ok, c.caption, c.caption);
    for (YButton* button : {ok, cancel}) {
      if (c.replaces) {
        // The addresses are compared because a copy with equal text would pass a comparison of the
        // texts.
        EXPECT_EQ(&button->GetCaptionRef().Get(), &c.caption.Get()) << c.name;  // shared, not copied
        EXPECT_EQ(TextOf(*button), c.text) << c.name;
      }
    }
    if (!c.replaces) {
      EXPECT_EQ(TextOf(*ok), "Ok") << c.name;
      EXPECT_EQ(TextOf(*cancel), "Cancel") << c.name;
    }
  }
}

// A builder that needs a layout refuses on a control without one and leaves no child behind.
TEST_F(YControlBuildersTest, AddingToTheLastLayoutOfABareControlIsRefused) {
  YControl panel(&Root(), YString("Panel"));
  // The count is taken before the refused calls, so a caption kept by a half-built button or knob
  // would show up at the end.
  const int32_t captions = YCaptionRef::LiveCaptions();
  for (int which = 0; which < 3; ++which) {
    try {
      // This button was to become the default one, so the refusal must not leave it among the hook
      // controls either.
      if (which == 0) panel.AddButton(YCaptionRef(YString("Go"), 24), 1, true);
      if (which == 1) panel.AddKnobToLastLayout(YString("Gain"), YString("gain"), nullptr, 0);
      if (which == 2) panel.AddButton(YCaptionRef(), 0, false);
      ADD_FAILURE() << which;
    } catch (const YException& e) {
      EXPECT_EQ(e.GetMessage().ToUTF8(), "Index out of range.") << which;
    }
  }
  EXPECT_TRUE(panel.GetChildren().empty());
  EXPECT_TRUE(panel.GetHookControls().empty());
  EXPECT_TRUE(panel.GetLayouts().empty());
  EXPECT_EQ(YCaptionRef::LiveCaptions(), captions);
}

TEST_F(YControlBuildersTest, KnobsFillTheRowsOfATwoColumnGrid) {
  YControl panel(&Root(), YString("Panel"));
  YCaptionRef shared(YString("Gain"), 0);
  // The first knob creates the grid and the second finds it there, which is why the panel has only
  // one layout afterwards.
  YKnob* gain = panel.AddKnob(shared, YString("gain"), nullptr, 0);
  YKnob* mix = panel.AddKnob(YCaptionRef(YString("Mix"), 0), YString("mix"), nullptr, 0);
  ASSERT_EQ(panel.GetLayouts().size(), 1u);
  const auto* grid = dynamic_cast<const YGridLayout*>(panel.GetLayouts()[0]);
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->GetColumnCount(), 2);
  EXPECT_EQ(grid->GetRowCount(), 2);
  // The position is given as row and then column. Each knob spans both columns, so the second one
  // starts in row 1, column 0.
  EXPECT_EQ(grid->FindControl(*gain), (YPoint{0, 0}));
  EXPECT_EQ(grid->FindControl(*mix), (YPoint{1, 0}));
  EXPECT_EQ(grid->GetCell(0, 0).columnSpan, 2);
  EXPECT_EQ(grid->GetCell(1, 0).columnSpan, 2);
  // The cursor already stands on row 2 although the grid has only rows 0 and 1; the next control
  // goes there.
  EXPECT_EQ(grid->GetCursorRow(), 2);
  EXPECT_EQ(grid->GetCursorColumn(), 0);
  // The knob keeps a copy of a shared caption, centred on one line; the caller's stays as it was.
  EXPECT_EQ(TextOf(*gain), "Gain");
  EXPECT_EQ(gain->GetCaptionRef().Get().GetAlignment(), 25);
  EXPECT_EQ(shared.Get().GetAlignment(), 0);
  // A count of 1 shows that the knob holds no reference to the caller's caption. Centring a shared
  // one would have changed the caller's alignment of 0.
  EXPECT_EQ(shared.UseCount(), 1);
  // The name is the second argument, while the label takes its text from the caption.
  EXPECT_EQ(gain->GetName().ToUTF8(), "gain");
  EXPECT_EQ(gain->GetLabelRef().GetText().ToUTF8(), "Gain");
  EXPECT_EQ(gain->GetLabelRef().Get().GetAlignment(), 25);

  // Into a layout that is there: no span for a knob of AddKnobToLastLayout.
  YKnob* width = panel.AddKnobToLastLayout(YString("Width"), YString("width"), nullptr, 0);
  // This knob goes to the cursor left by the two before it, row 2 and column 0, and takes a single
  // cell.
  EXPECT_EQ(grid->FindControl(*width), (YPoint{2, 0}));
  EXPECT_EQ(grid->GetCell(2, 0).columnSpan, 1);
  EXPECT_EQ(TextOf(*width), "Width");
  EXPECT_EQ(width->GetCaptionRef().Get().GetAlignment(), 25);
  EXPECT_EQ(width->GetLabelRef().GetText().ToUTF8(), "Width");
  // CreateKnob only makes the knob a child of the panel; placing it in a layout is left to the
  // caller.
  YKnob* loose = YControl::CreateKnob(panel, YString("Loose"), YString("loose"), nullptr, 0);
  EXPECT_EQ(loose->GetParent(), &panel);
  EXPECT_EQ(loose->GetLayout(), nullptr);
}

TEST_F(YControlBuildersTest, AKnobShowsASettingOwnedOrNot) {
  YControl panel(&Root(), YString("Panel"));
  int32_t steps = 8;
  // The setting is declared after the panel and so is destroyed before it. The knob that points to
  // it must be gone by then, which destroying the children within the test ensures.
  YIntSetting kept(&steps, 2, 32);
  YKnob* count = panel.AddKnob(YCaptionRef(YString("Number of steps"), 0), YString("Count"), &kept, false);
  double level = 0.5;
  // The last argument hands the setting over to the knob, while the one above stays with the test.
  YKnob* owned = panel.AddKnob(YCaptionRef(YString("Level"), 0), YString("Level"), new YValueSetting(&level, 0.0, 1.0), true);
  const auto* grid = dynamic_cast<const YGridLayout*>(panel.GetLayouts()[0]);
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->FindControl(*count), (YPoint{0, 0}));
  EXPECT_EQ(grid->FindControl(*owned), (YPoint{1, 0}));
  EXPECT_EQ(grid->GetCell(1, 0).columnSpan, 2);
  EXPECT_EQ(count->GetValueObject(), &kept);
  EXPECT_EQ(count->GetName().ToUTF8(), "Count");
  EXPECT_EQ(count->GetLabelRef().GetText().ToUTF8(), "Number of steps");
  EXPECT_EQ(TextOf(*owned), "Level");
  // The owned setting goes with its knob (the sanitizers' leak check sees it), the other stays.
  panel.DestroyChildren(0);
  // The setting that was only lent still works after its knob is gone: 20 lies within 2 to 32 and
  // reaches the variable behind it.
  EXPECT_TRUE(kept.SetValue(20));
  EXPECT_EQ(steps, 20);
}

TEST_F(YControlBuildersTest, GridsAndMarginLayoutsStartAsTheBuildersNeedThem) {
  YControl panel(&Root(), YString("Panel"));
  auto* grid = new YGridLayout(panel, 3);
  // Only the low four bits of the options are compared; the others are left open.
  EXPECT_EQ(grid->GetOptions() & 0x0F, 8);
  EXPECT_EQ(grid->GetSecondOptions(), 1);
  EXPECT_EQ(grid->GetRowCount(), 1);
  YBorderLayout* margins = YControl::AddPlacementLayout(panel, 1, 2, 3, 4);
  // The margin layout is added behind the existing grid, whereas the button rows go to the front.
  EXPECT_EQ(panel.GetLayouts(), (std::vector<YLayout*>{grid, margins}));
  EXPECT_EQ((std::vector<int32_t>{margins->GetLeft(), margins->GetTop(), margins->GetRight(), margins->GetBottom()}),
            (std::vector<int32_t>{1, 2, 3, 4}));
  YRect area{0, 0, 99, 49};
  area = margins->Arrange(area, panel);
  // Each margin moves its own edge inwards: left 0 + 1 = 1, top 0 + 2 = 2, right 99 - 3 = 96,
  // bottom 49 - 4 = 45.
  EXPECT_EQ(area, (YRect{1, 2, 96, 45}));
}

// A window's new title reaches its native window; a title equal but for case and accents does not.
TEST_F(YControlBuildersTest, SetCaptionGivesANativeWindowItsNewTitle) {
  auto dialog = MakeDialog();
  const YWindowHandle handle = system_.GetNativeHandle(*dialog);
  dialog->SetCaption(YString::FromUTF8("Réglages"), dialog->GetCaptionType());
  EXPECT_EQ(backEnd_.FindWindow(handle)->title.ToUTF8(), "Réglages");
  // This title differs only in case and accents, so it counts as equal: the control keeps its old
  // title and the native window is not told.
  dialog->SetCaption(YString("REGLAGES"), dialog->GetCaptionType());
  EXPECT_EQ(dialog->GetTitle().ToUTF8(), "Réglages");
  EXPECT_EQ(backEnd_.FindWindow(handle)->title.ToUTF8(), "Réglages");
  // Without the final "s" the title really differs, so it is taken over, and the accent is lost
  // with it.
  dialog->SetCaption(YString("Reglage"), dialog->GetCaptionType());
  EXPECT_EQ(backEnd_.FindWindow(handle)->title.ToUTF8(), "Reglage");
}

}  // namespace
