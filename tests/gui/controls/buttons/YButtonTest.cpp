// Buttons: the click and the second click, switches and radio rings, the captions they pick, input
// through the kit's window, the flat look by pixel probes, standard buttons, properties and state.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "core/image/YBitmap.h"
#include "core/settings/YXMLItem.h"
#include "core/streams/YMemoryStream.h"
#include "core/system/YPrompts.h"
#include "core/threads/YDeferredCallQueue.h"
#include "gui/controls/buttons/YButton.h"
#include "gui/controls/YControlTestSupport.h"
#include "gui/controls/captions/YLabel.h"
#include "gui/controls/panels/YPanel.h"
#include "gui/controls/captions/YStatic.h"
#include "gui/drawers/software/YDrawerToYBitmap.h"
#include "gui/drawers/base/YMeasuringDrawer.h"
#include "gui/kit/YControlTestWindow.h"
#include "gui/style/YStyle.h"

namespace {

using gui_test::YControlWorld;

// Keeps the control out of each event it is hooked to, so that a test can count the calls and see
// which control sent them. Click and caption callbacks share one vector, so a test that hooks up
// both could not tell them apart.
class YClickProbe : public YEventReceiver {
 public:
  // A probe declared after its window is destroyed before it, while the button's events still
  // exist. Disconnecting here keeps those events from holding a pointer to a dead receiver, and it
  // runs before the vectors the callbacks write to are destroyed.
  ~YClickProbe() override { DisconnectAll(); }
  void OnClick(const YControlClickArgs& args) { clicks.push_back(args.control); }
  void OnSecond(const YControlArgs& args) { seconds.push_back(args.control); }
  void OnCaption(const YControlArgs& args) { clicks.push_back(args.control); }
  std::vector<YControl*> clicks;
  std::vector<YControl*> seconds;
};

TEST(YButtonTest, ClickRunsTheClickOrWithModifiersTheSecondEvent) {
  YControlWorld world;
  // Declared after the world whose root is its parent, so it is destroyed first. The button made
  // below is not deleted by the test: it goes with its window.
  std::unique_ptr<YPanel> window(new YPanel(&world.Root(), YString("W"), false));
  auto* button = new YButton(window.get(), YString("Close"), YCaptionRef::FromIcon(26, 0));
  EXPECT_EQ(button->GetModalValue(), 0);
  EXPECT_EQ(button->GetCaptionRef().Get().GetPictureNumber(), 26);
  YClickProbe probe;
  button->ButtonClicked.AddCallback(&probe, &YClickProbe::OnClick);
  button->ClickWithModifiers(0);
  button->ClickWithModifiers(kKeyModifierControl);  // no second callback: the plain click runs
  // A button with modal value 0 posts its clicks instead of running them, so the counts mean
  // something only after a flush. This one delivers both clicks above.
  GetDeferredCallQueue().Flush();
  EXPECT_EQ(probe.clicks.size(), 2u);
  button->SecondClicked.AddCallback(&probe, &YClickProbe::OnSecond);
  // SecondClicked now has a listener, so a modifier diverts the click there: the plain count stays
  // at 2 and the second list gets its one entry.
  button->ClickWithModifiers(kKeyModifierShift);
  GetDeferredCallQueue().Flush();
  EXPECT_EQ(probe.clicks.size(), 2u);
  EXPECT_EQ(probe.seconds, std::vector<YControl*>{button});
}

TEST(YButtonTest, ReleaseClicksOnlyOverTheButton) {
  YControlWorld world;
  std::unique_ptr<YPanel> window(new YPanel(&world.Root(), YString("W"), false));
  // The third argument is the caption the button shows, the second its name; they are set apart
  // although both read "B" here.
  auto* button = new YButton(window.get(), YString("B"), YCaptionRef(YString("B"), 0));
  button->ApplySizePolicy({10, 10, 29, 19});
  YClickProbe probe;
  button->ButtonClicked.AddCallback(&probe, &YClickProbe::OnClick);
  YInputEvent press;
  press.kind = YInputEvent::kLeftPress;
  press.x = 12;
  press.y = 12;
  // Copied from the press, so that the two differ in kind and x alone: x 12 lies on the button, x
  // 50 to the right of it, both at the same y.
  YInputEvent release = press;
  release.kind = YInputEvent::kLeftRelease;
  release.x = 50;
  // Pressed, then released off the button: swallowed, no click.
  EXPECT_EQ(button->HandleEvent(press), 1);
  // The result 1 says that the button took the event, not that it clicked. Whether it clicked
  // shows in the probe after the flush.
  EXPECT_EQ(button->HandleEvent(release), 1);
  release.x = 12;
  // A release without a press on the button clicks nothing either.
  EXPECT_EQ(button->HandleEvent(release), 1);
  // Without this flush the empty list would prove nothing, since a click posted by mistake would
  // still be waiting in the queue.
  GetDeferredCallQueue().Flush();
  EXPECT_TRUE(probe.clicks.empty());
  EXPECT_EQ(button->HandleEvent(press), 1);
  // The release still carries x 12 from above, so press and release now both fall on the button
  // and make the one click.
  EXPECT_EQ(button->HandleEvent(release), 1);
  GetDeferredCallQueue().Flush();
  EXPECT_EQ(probe.clicks.size(), 1u);
}

TEST(YButtonTest, SwitchShowsItsSwitchedCaption) {
  YControlWorld world;
  std::unique_ptr<YPanel> window(new YPanel(&world.Root(), YString("W"), false));
  auto* button = new YButton(window.get(), YString("Maximize"), YCaptionRef::FromIcon(33, 0));
  const YCaptionRef restore = YCaptionRef::FromIcon(34, 0);
  button->SetSwitchedCaption(restore);
  EXPECT_EQ(button->GetShownCaption().Get().GetPictureNumber(), 33);
  // The state is set directly, without making the button switchable: which caption is shown
  // follows the state, not the ability to toggle by click.
  button->SetSwitched(true);
  EXPECT_TRUE(button->IsSwitched());
  EXPECT_EQ(button->GetShownCaption().Get().GetPictureNumber(), 34);
}

TEST(YButtonTest, SetCaptionSharesTheHandleAndNotifies) {
  YControlWorld world;
  std::unique_ptr<YPanel> window(new YPanel(&world.Root(), YString("W"), false));
  auto* button = new YButton(window.get(), YString("B"), YCaptionRef());
  YClickProbe probe;
  button->CaptionChanged.AddCallback(&probe, &YClickProbe::OnCaption);
  // A button centres its captions: one centred already is shown as it is, shared.
  YCaptionRef shared(YString("Shared"), 0);
  // The centring has to come before SetCaption. A caption that is not centred could not be shown
  // unchanged, and the button would then not hold this same handle.
  shared.Edit().SetBoxAlignment(kCaptionBoxCenter);
  button->SetCaption(shared);
  // Two users: the local handle and the button's.
  EXPECT_EQ(shared.UseCount(), 2);
  // No flush comes before this, so the caption event reaches its callback within SetCaption,
  // unlike a plain click.
  EXPECT_EQ(probe.clicks.size(), 1u);
  // Detaches the button's caption from the shared one before the text is changed. The count falls
  // from 2 to 1 and the local handle keeps its old text.
  button->MakeCaptionPrivate().SetText(YString("Own"));
  EXPECT_EQ(shared.UseCount(), 1);
  EXPECT_EQ(shared.GetText(), YString("Shared"));
  EXPECT_EQ(button->GetCaptionRef().GetText(), YString("Own"));
}

TEST(YButtonTest, DefaultSizeIsTheNaturalSize) {
  YControlWorld world;
  std::unique_ptr<YPanel> window(new YPanel(&world.Root(), YString("W"), false));
  EXPECT_FALSE(window->IsFramed());
  auto* button = new YButton(window.get(), YString("B"), YCaptionRef());
  button->SetFlag(YControlFlag::AutoMinimumWidth, true);
  button->SetFlag(YControlFlag::AutoMinimumHeight, true);
  // The caption is empty, so nothing but this size can decide the minimum. With both automatic
  // minimum flags set, the layout pass below turns it into 18 by 14.
  button->SetDefaultSize({18, 14});
  button->UpdateLayoutTreePass();
  EXPECT_EQ(button->GetMinimumSize(), (YSize{18, 14}));
}

}  // namespace

namespace {

using gui_kit::YChangeProbe;
using gui_kit::YControlTestWindow;
using gui_kit::YKitStyle;

// Counts the button's own repaint requests.
class YCountingButton : public YButton {
 public:
  using YButton::YButton;
  // Counts, then hands the request on, so that painting works as for any other button. Requests
  // made while the base constructor runs are not counted, because the override is not in force
  // until that constructor is done.
  void InvalidateSelf() override {
    ++repaints;
    YButton::InvalidateSelf();
  }
  int repaints = 0;
};

// Click events with their points, the flush of the deferred queue being the test's.
class YButtonClicks : public YEventReceiver {
 public:
  // Hooks itself up on construction, so it has to be made after the setup whose clicks should not
  // be counted.
  explicit YButtonClicks(YButton& button) { button.ButtonClicked.AddCallback(this, &YButtonClicks::OnClick); }
  ~YButtonClicks() override { DisconnectAll(); }
  void OnClick(const YControlClickArgs& args) {
    points.push_back({args.x, args.y});
    // Keeps whether the arguments carried a queue, not the pointer, which may not be used after
    // the call.
    queued.push_back(args.queue != nullptr);
  }
  std::vector<YPoint> points;
  std::vector<bool> queued;
};

// One element of a GUI description (its XML text) read into parent: the controls it names are built
// there by their creators.
void DescribeButtons(YControl& parent, const char* xml, YXMLItem& element) {
  YMemoryStream stream;
  // The length leaves out the terminating zero, so the parser sees the XML text alone.
  stream.Write(xml, static_cast<int64_t>(std::strlen(xml)));
  // Writing leaves the position behind the text; without going back to the start the parser would
  // find nothing to read.
  stream.Seek(0, kSeekStart);
  // A failed ASSERT in a helper returns from the helper alone, and the calling test goes on. That
  // is why the caller checks the number of children before it uses them.
  ASSERT_TRUE(element.ParseText(stream).IsComplete());
  parent.ReadProperties(element);
}

// A cast to a reference throws std::bad_cast when the child is not a button, so a description that
// built another kind of control fails the test at once instead of giving a null pointer.
YButton& ButtonAt(YControl& parent, size_t index) { return dynamic_cast<YButton&>(*parent.GetChildren().at(index)); }

TEST(YButtonTest, TheDefaultsAreThoseOfAPlainCentredPushButton) {
  YControlTestWindow window({60, 40});
  auto* button = new YButton(&window.Root(), YString("B"), YCaptionRef(YString("Go"), 24));
  EXPECT_EQ(button->GetButtonFlags(), YButton::kSwitchOnClick);
  EXPECT_EQ(button->GetButtonFlags2(), 0);
  EXPECT_TRUE(button->HasFlag(YControlFlag::ShowsHover));
  EXPECT_FALSE(button->IsSwitched());
  EXPECT_FALSE(button->IsAlternate());
  EXPECT_EQ(button->GetSharedValue(), nullptr);
  EXPECT_EQ(button->GetSwitchedValue(), 0);
  // The unswitched value is what an unswitchable radio button writes when it is clicked off. With
  // -1 as the default, it matches no button of a ring numbered from 0.
  EXPECT_EQ(button->GetUnswitchedValue(), -1);
  EXPECT_EQ(button->GetOnLevel(), 255);
  EXPECT_EQ(button->GetHighlightOpacity(), 255);
  EXPECT_EQ(button->GetForcedState(), -1);
  EXPECT_EQ(button->GetHighlightColorIndex(), -1);
  // The top byte is the alpha. At zero the button has no highlight colour of its own and takes one
  // from the style, as the flat button test shows after SetHighlightColor(0).
  EXPECT_EQ(button->GetHighlightColor() >> 24, 0u);
  EXPECT_EQ(button->GetModalValue(), 0);
  EXPECT_EQ(button->GetControlType(), YButton::kControlType);
  EXPECT_EQ(button->GetCaptionRef().Get().GetBoxAlignment(), kCaptionBoxCenter);
  YStyleCursor* cursor = nullptr;
  EXPECT_EQ(button->GetCursorKind({0, 0}, cursor), 4);
}

TEST(YButtonTest, ThreeRadioButtonsShareOneIntegerAroundTheirRing) {
  YControlTestWindow window({120, 40});
  int32_t mode = 0;
  YCountingButton* ring[3];
  for (int32_t i = 0; i < 3; ++i) {
    ring[i] = new YCountingButton(&window.Root(), YString("R"), YCaptionRef(YString("R"), 24));
    ring[i]->SetSwitchable(true);
    // The buttons stand for 0, 1 and 2, and mode starts at 0, so ring[0] is the one that is on
    // before the first click.
    ring[i]->SetSwitchedValue(i);
    ring[i]->BindSharedValue(&mode);
  }
  // A loop of its own, because each button needs a pointer to the next one, which must exist
  // already. The remainder closes the ring: 0 to 1, 1 to 2, 2 back to 0.
  for (int32_t i = 0; i < 3; ++i) ring[i]->SetNextInRing(ring[(i + 1) % 3]);
  // Binding and linking may have asked for repaints as well; from here the counts belong to the
  // click.
  for (YCountingButton* b : ring) b->repaints = 0;
  // Writes 2 into mode. Through the ring the button that showed 0 learns that it went off, while
  // ring[1], off before and after, is left alone. The checks ask for at least one repaint, since a
  // second request does no harm.
  ring[2]->Click({});
  EXPECT_EQ(mode, 2);
  EXPECT_GE(ring[0]->repaints, 1);  // the one that was on
  EXPECT_EQ(ring[1]->repaints, 0);
  EXPECT_GE(ring[2]->repaints, 1);
  EXPECT_TRUE(ring[2]->IsOn());
  EXPECT_EQ(ring[2]->GetPaintState() & 8, 8);  // on paints down
  EXPECT_FALSE(ring[2]->IsSwitched());         // the own state stays off

  for (YCountingButton* b : ring) b->repaints = 0;
  ring[2]->Click({});  // on already: nothing, not even a repaint
  EXPECT_EQ(mode, 2);
  EXPECT_EQ(ring[2]->repaints, 0);
  ring[2]->SetUnswitchable(true);
  // The button is on and may now be switched off, so the click writes its unswitched value, the
  // default -1. No button stands for it, and the whole ring is off.
  ring[2]->Click({});
  EXPECT_EQ(mode, -1);
  EXPECT_FALSE(ring[0]->IsOn() || ring[1]->IsOn() || ring[2]->IsOn());
}

TEST(YButtonTest, ASwitchWithoutASharedValueTogglesAndItsStateRoundTrips) {
  YControlTestWindow window({60, 40});
  auto* button = new YButton(&window.Root(), YString("S"), YCaptionRef(YString("S"), 24));
  YXMLItem plain(YString("state"));
  EXPECT_FALSE(button->SaveState(plain));  // a push button has no state of its own
  EXPECT_FALSE(plain.HasAttribute(YHashedName(YString("switched"))));
  button->SetSwitchable(true);
  button->Click({});
  EXPECT_TRUE(button->IsSwitched());
  button->Click({});
  EXPECT_FALSE(button->IsSwitched());
  // The third click: off, on, off, on. The state saved below is therefore 1 and differs from that
  // of a fresh button.
  button->Click({});
  YXMLItem state(YString("state"));
  EXPECT_TRUE(button->SaveState(state));
  ASSERT_TRUE(state.HasAttribute(YHashedName(YString("switched"))));
  // GetAttribute takes no name, so it is read right after HasAttribute has found the attribute;
  // keep the two together.
  EXPECT_EQ(state.GetAttribute().ToInt32(), 1);

  auto* restored = new YButton(&window.Root(), YString("T"), YCaptionRef(YString("T"), 24));
  restored->SetSwitchable(true);
  restored->LoadState(state);
  EXPECT_TRUE(restored->IsSwitched());
  YXMLItem empty(YString("state"));
  restored->LoadState(empty);  // absent: the state stays
  EXPECT_TRUE(restored->IsSwitched());

  // A radio button saves whether it is on and switches on from a nonzero one.
  int32_t shared = 5;
  auto* radio = new YButton(&window.Root(), YString("Radio"), YCaptionRef(YString("R"), 24));
  // The radio button is on while the shared variable equals 3. It starts at 5, so the first save
  // gives 0; setting the variable to 3 makes the second save give 1 without any call to the
  // button.
  radio->SetSwitchedValue(3);
  radio->BindSharedValue(&shared);
  YXMLItem off(YString("state"));
  EXPECT_TRUE(radio->SaveState(off));
  ASSERT_TRUE(off.HasAttribute(YHashedName(YString("switched"))));
  EXPECT_EQ(off.GetAttribute().ToInt32(), 0);
  shared = 3;
  YXMLItem on(YString("state"));
  radio->SaveState(on);
  // Back to a value that is not the button's, so that both loads start from off and a write by
  // either one would show.
  shared = 5;
  // Loading a 0 writes nothing: the variable stays 5 and does not become the unswitched value -1.
  // Otherwise restoring one radio button that was off could undo the choice of another.
  radio->LoadState(off);
  EXPECT_EQ(shared, 5);
  radio->LoadState(on);
  EXPECT_EQ(shared, 3);
}

TEST(YButtonTest, APlainClickPostsChangedAndTheClickWithItsPoint) {
  YControlTestWindow window({100, 60});
  auto* button = new YButton(&window.Root(), YString("B"), YCaptionRef(YString("B"), 24));
  button->SetPosition({20, 10});
  button->SetSize({40, 20});
  window.Layout();
  // Layout and a first tick put the button in place and run whatever the setup posted before the
  // probes below start to listen.
  window.Tick();
  YChangeProbe changes(*button);
  YButtonClicks clicks(*button);
  // Window point (30, 15) less the button's position (20, 10) gives the (10, 5) expected below.
  window.Click(30, 15);
  EXPECT_TRUE(clicks.points.empty());  // posted, not run
  EXPECT_EQ(changes.Deferred(), 0);
  window.Tick();
  EXPECT_EQ(changes.Immediate(), 0);
  EXPECT_EQ(changes.Deferred(), 1);
  ASSERT_EQ(clicks.points.size(), 1u);
  EXPECT_EQ(clicks.points[0], (YPoint{10, 5}));  // the button's coordinates
  EXPECT_TRUE(clicks.queued[0]);
}

TEST(YButtonTest, APressShowsDownOnlyWhileHeldAndAReleaseOutsideClicksNothing) {
  YControlTestWindow window({100, 60});
  auto* button = new YButton(&window.Root(), YString("B"), YCaptionRef(YString("B"), 24));
  button->SetPosition({20, 10});
  button->SetSize({40, 20});
  window.Layout();
  window.Tick();
  YButtonClicks clicks(*button);
  window.Press(30, 15);
  EXPECT_TRUE(button->IsMousePressed());
  EXPECT_EQ(button->GetPaintState() & 8, 8);
  // The point (90, 50) is off the button, yet the release still ends its pressed state. If it did
  // not, the button would go on being painted down.
  window.Release(90, 50);
  EXPECT_FALSE(button->IsMousePressed());
  EXPECT_EQ(button->GetPaintState() & 8, 0);
  window.Tick();
  EXPECT_TRUE(clicks.points.empty());
  // The far edge is still the button's.
  window.Press(59, 29);
  // The last pixel inside: 20 + 40 - 1 = 59 across and 10 + 20 - 1 = 29 down.
  window.Release(59, 29);
  window.Tick();
  EXPECT_EQ(clicks.points.size(), 1u);
}

TEST(YButtonTest, CtrlAltPressesAreSwallowedUnlessShiftIsHeldToo) {
  YControlTestWindow window({100, 60});
  auto* button = new YButton(&window.Root(), YString("B"), YCaptionRef(YString("B"), 24));
  button->SetPosition({20, 10});
  button->SetSize({40, 20});
  window.Layout();
  window.Tick();
  YButtonClicks clicks(*button);
  constexpr uint8_t kCtrlAlt = kKeyModifierControl | kKeyModifierAlt;
  const struct {
    uint8_t mods;
    // The clicks expected for these modifiers. Nothing listens to SecondClicked here, so a click
    // with modifiers that gets through ends up in the plain event and is counted there.
    size_t clicks;
  } cases[] = {{kCtrlAlt, 0}, {kCtrlAlt | kKeyModifierShift, 1}, {kKeyModifierControl, 1}};
  for (const auto& c : cases) {
    // One probe serves all the cases, so each has to start from an empty list.
    clicks.points.clear();
    window.Click(30, 15, YMouseButton::Left, c.mods);
    window.Tick();
    // The cast makes a failure print the modifiers as a number; a uint8_t would be streamed as a
    // character.
    EXPECT_EQ(clicks.points.size(), c.clicks) << int(c.mods);
  }
}

TEST(YButtonTest, EnterOnAFocusedButtonClicksOnItsReleaseEvenWithoutAPress) {
  YControlTestWindow window({100, 60});
  auto* button = new YButton(&window.Root(), YString("B"), YCaptionRef(YString("B"), 24));
  button->SetPosition({20, 10});
  button->SetSize({40, 20});
  window.Layout();
  window.Tick();
  button->SetFocus();
  ASSERT_TRUE(button->HasFocus());
  YButtonClicks clicks(*button);
  // No press came first, and the release alone clicks. A change that demanded a remembered press
  // would break this.
  window.KeyUp(13);
  window.Tick();
  EXPECT_EQ(clicks.points.size(), 1u);
  window.Key(13);
  EXPECT_TRUE(button->IsKeyPressed());
  EXPECT_EQ(button->GetPaintState() & 8, 8);
  window.KeyUp(13);
  EXPECT_FALSE(button->IsKeyPressed());
  window.Tick();
  // The list was not cleared, so 2 is the lone release above plus the full press and release.
  EXPECT_EQ(clicks.points.size(), 2u);
}

TEST(YButtonTest, TheDefaultButtonTakesTheEnterNobodyConsumed) {
  YControlTestWindow window({100, 60});
  auto* button = new YButton(&window.Root(), YString("Default"), YCaptionRef(YString("Go"), 24));
  button->SetPosition({20, 10});
  button->SetSize({40, 20});
  // Out of the tab order, so that the Enter below reaches the button by its role as default button
  // and not because it has the focus.
  button->SetFlag(YControlFlag::TabStop, false);
  button->MakeDefaultButton();
  window.Layout();
  window.Tick();
  EXPECT_TRUE(button->HasDefaultLook());
  EXPECT_EQ(button->GetFontNumber(), 1);
  YButtonClicks clicks(*button);
  window.Key(13);
  EXPECT_TRUE(button->IsKeyPressed());
  window.KeyUp(13);
  window.Tick();
  EXPECT_EQ(clicks.points.size(), 1u);
}

TEST(YButtonTest, AModalClickRunsItsCallbacksAtOnceThenEndsTheWindowWithTheResult) {
  for (const YStandardButton kind : {YStandardButton::Cancel, YStandardButton::Close}) {
    // A fresh window for each kind, because the click ends its window and leaves it hidden.
    YControlTestWindow window({100, 60});
    auto* button = new YButton(&window.Root(), YString("B"), kind);
    EXPECT_EQ(button->GetModalValue(), 2);
    struct Seen : YEventReceiver {
      ~Seen() override { DisconnectAll(); }
      // Records whether the window is still visible while the callback runs. True here and hidden
      // after the click proves the order: callbacks first, then the end of the window.
      void OnClick(const YControlClickArgs& args) { visible.push_back(args.control->GetWindow()->IsVisible()); }
      std::vector<bool> visible;
    } seen;
    button->ButtonClicked.AddCallback(&seen, &Seen::OnClick);
    // No flush or tick follows: a button with a nonzero modal value runs its callbacks inside
    // Click.
    button->Click({3, 4});
    EXPECT_EQ(seen.visible, std::vector<bool>{true});  // run at once, before the end
    EXPECT_EQ(window.Root().GetModalResult(), 2);
    EXPECT_FALSE(window.Root().IsVisible());
  }
}

// The "close this window" button: the click's callback deletes the window, and the button and its
// event with it. The dispatch ends there: the callbacks after it are not called, and a modal click
// does not go on to end a window that is gone.
TEST(YButtonTest, AClickMayDeleteTheButtonsWindow) {
  // The two ways differ in when the window dies: the modal click deletes it inside Click, the
  // plain one in the flush that follows.
  for (const bool modal : {false, true}) {
    SCOPED_TRACE(modal ? "modal" : "plain");
    YControlWorld world;
    // A plain pointer, because the callback deletes the window; a unique_ptr would delete it a
    // second time.
    auto* window = new YPanel(&world.Root(), YString("W"), false);
    auto* button = modal ? new YButton(window, YString("Close"), YStandardButton::Close)
                         : new YButton(window, YString("Close"), YCaptionRef(YString("Close"), 0));
    ASSERT_EQ(button->GetModalValue(), modal ? 2 : 0);
    struct Closer : YEventReceiver {
      ~Closer() override { DisconnectAll(); }
      void OnClick(const YControlClickArgs& args) {
        // The control is noted before the delete, which takes the button and its event away.
        clicked.push_back(args.control);
        delete window;
      }
      YControl* window = nullptr;
      std::vector<YControl*> clicked;
    } closer;
    closer.window = window;
    YClickProbe after;
    button->ButtonClicked.AddCallback(&closer, &Closer::OnClick);
    // Added after the closer and therefore behind it in the order of calls, so an empty list shows
    // that the dispatch stopped when the event was gone.
    button->ButtonClicked.AddCallback(&after, &YClickProbe::OnClick);
    button->Click({3, 4});
    GetDeferredCallQueue().Flush();
    // The button no longer exists; its address is compared and must not be followed.
    EXPECT_EQ(closer.clicked, std::vector<YControl*>{button});
    EXPECT_TRUE(after.clicks.empty());
    // The closer has to have lost its link to the dead event, or the DisconnectAll in its
    // destructor would reach into freed memory.
    EXPECT_EQ(closer.GetSourceCount(), 0);
  }
}

TEST(YButtonTest, StandardButtonsTakeTheirCaptionAndResultByKind) {
  YControlTestWindow window({100, 60});
  const struct {
    // A plain integer, so that the table can hold 6 and -1, which lie outside the kinds 0 to 5.
    // They give an empty caption and result 0, but the same alignment and minimum height as the
    // others.
    int32_t kind;
    const char* text;
    int32_t result;
  } cases[] = {{0, "Ok", 1}, {1, "Cancel", 2}, {2, "Close", 2}, {3, "Yes", 3},
               {4, "No", 4},  {5, "Process", 0}, {6, "", 0},     {-1, "", 0}};
  for (const auto& c : cases) {
    auto* button = new YButton(&window.Root(), YString(), static_cast<YStandardButton>(c.kind));
    const YCaption& caption = button->GetCaptionRef().Get();
    EXPECT_EQ(button->GetCaptionRef().GetText().ToUTF8(), c.text) << c.kind;
    EXPECT_EQ(caption.GetAlignment(), 24) << c.kind;
    EXPECT_EQ(caption.GetBoxAlignment(), kCaptionBoxCenter) << c.kind;
    EXPECT_EQ(button->GetModalValue(), c.result) << c.kind;
    EXPECT_EQ(button->GetMinimumClientSize().height, 24) << c.kind;
    EXPECT_EQ((caption.GetFlags() & kCaptionHasPicture) != 0, c.kind == 5) << c.kind;
    if (c.kind == 5) {
      EXPECT_EQ(caption.GetPictureNumber(), 113);
      EXPECT_EQ(caption.GetPictureAlignment(), 1);
    }
  }
}

TEST(YButtonTest, PropertiesAreReadFromTheDescription) {
  YControlTestWindow window({100, 60});
  YXMLItem element;
  DescribeButtons(window.Root(), R"(<window>
      <button id="Switch" switchable="1" unswitchable="1" buttoncolored="1" switched="1" modalvalue="cancel"/>
      <button id="Radio" switchedvalue="4" unswitchedvalue="9" modalvalue="bogus" showbackground="0"/>
      <button id="Empty" modalvalue=""/><button id="Yes" modalvalue="YES"/>
    </window>)", element);
  // Must stop the test here, since the helper cannot, and the lines below take the children by
  // index.
  ASSERT_EQ(window.Root().GetChildren().size(), 4u);
  YButton& toggle = ButtonAt(window.Root(), 0);
  EXPECT_TRUE(toggle.IsSwitchable());
  EXPECT_TRUE(toggle.IsUnswitchable());
  EXPECT_TRUE(toggle.IsColoredByState());
  EXPECT_TRUE(toggle.IsSwitched());
  // Modal values are read as names: "cancel" gives 2 and "YES" gives 3 whatever its case, while an
  // unknown or empty name gives 0, a button that ends no window.
  EXPECT_EQ(toggle.GetModalValue(), 2);
  EXPECT_EQ(toggle.GetControlType(), YButton::kControlType);
  EXPECT_EQ(toggle.GetCaptionRef().Get().GetBoxAlignment(), kCaptionBoxCenter);
  YButton& radio = ButtonAt(window.Root(), 1);
  EXPECT_EQ(radio.GetSwitchedValue(), 4);
  EXPECT_EQ(radio.GetUnswitchedValue(), 9);
  EXPECT_EQ(radio.GetModalValue(), 0);
  // Without its background the button is of the flat type, which paints its highlight itself.
  EXPECT_EQ(radio.GetControlType(), YButton::kFlatControlType);
  EXPECT_EQ(ButtonAt(window.Root(), 2).GetModalValue(), 0);
  EXPECT_EQ(ButtonAt(window.Root(), 3).GetModalValue(), 3);

  // "switched" "0" on a radio button leaves the shared value; "1" switches it on.
  int32_t shared = 7;
  // Starts from 7, which is neither the button's switched value 4 nor its unswitched value 9, so a
  // write of either would show.
  radio.BindSharedValue(&shared);
  YXMLItem off(YString("button"));
  off.SetAttribute(YHashedName(YString("switched")), YVariant(YString("0")));
  radio.ReadProperties(off);
  EXPECT_EQ(shared, 7);
  YXMLItem on(YString("button"));
  on.SetAttribute(YHashedName(YString("switched")), YVariant(YString("1")));
  radio.ReadProperties(on);
  EXPECT_EQ(shared, 4);
}

TEST(YButtonTest, CaptionsArePickedWideAlternateSwitchedThenMain) {
  YControlTestWindow window({100, 60});
  auto* button = new YButton(&window.Root(), YString("B"), YCaptionRef(YString("Main"), 24));
  button->SetWideCaption(YCaptionRef(YString("A wide caption"), 24));
  button->SetAlternateCaption(YCaptionRef(YString("Alt"), 24));
  button->SetSwitchedCaption(YCaptionRef(YString("On"), 24));
  // Asks for the caption that would be shown in a given space, measured with the button's own
  // drawer; each call measures anew, after whatever was changed before it.
  const auto shown = [&](YSize available) {
    YMeasuringDrawer measuring(*button);
    return button->GetCaption(&measuring.Get(), available).GetText().ToUTF8();
  };
  EXPECT_EQ(shown({1000, 100}), "Main");  // the wide one only when preferred
  // Added to the flags already there; setting the new one alone would drop the default
  // kSwitchOnClick.
  button->SetButtonFlags(button->GetButtonFlags() | YButton::kPreferWideCaption);
  EXPECT_EQ(shown({1000, 100}), "A wide caption");
  EXPECT_EQ(shown({5, 100}), "Main");  // too narrow
  button->SetSwitchValue(YBoolRef::Assign(true));
  EXPECT_EQ(shown({5, 100}), "On");
  button->SetAlternateValue(YBoolRef::Assign(true));
  // Switched and alternate are both on now and the alternate caption wins, while the next line
  // shows that a wide caption with room enough beats both.
  EXPECT_EQ(shown({5, 100}), "Alt");
  EXPECT_EQ(shown({1000, 100}), "A wide caption");
  button->SetAlternateValue(YBoolRef::Assign(false));
  button->ClearSwitchedCaption();
  EXPECT_EQ(shown({5, 100}), "Main");
  // Goes over the other three captions as well, the cleared one included: each is centred like the
  // main one.
  for (const YCaptionRef* c : {&button->GetWideCaption(), &button->GetAlternateCaption(), &button->GetSwitchedCaption()})
    EXPECT_EQ(c->Get().GetBoxAlignment(), kCaptionBoxCenter);
}

// The face of the kit's window with colour filled over it at alpha, as a drawer blends it.
uint32_t FlatHighlightOverFace(YColor colour, uint32_t alpha) {
  YBitmap bitmap(YSize{1, 1});
  bitmap.Fill(YKitStyle::kColorFace);
  YDrawerToYBitmap drawer(bitmap);
  // The colour's own alpha is dropped and the given one put in its place: 0xFFFF0000 with 15
  // becomes 0x0FFF0000. Alpha has to stay within 0 to 255 to fit the top byte. The rectangle names
  // its last pixel too, so four zeros cover the one pixel.
  drawer.FillRectangle({0, 0, 0, 0}, (colour & 0x00FFFFFFu) | alpha << 24, kDrawAlphaBlend);
  return bitmap.Pixel(0, 0);
}

TEST(YButtonTest, AFlatButtonPaintsItsHighlightFromItsState) {
  YControlTestWindow window({100, 60});
  // An empty caption, so that no text can cover the pixel that is probed.
  auto* button = new YButton(&window.Root(), YString("Flat"), YCaptionRef());
  button->SetFramed(false);
  button->SetPosition({20, 10});
  button->SetSize({40, 20});
  window.Layout();
  window.Tick();
  EXPECT_EQ(window.Pixel(30, 15), YKitStyle::kColorFace);  // idle: nothing
  // A flat button does not have its frame painted by the style, so what is probed below is the
  // highlight alone.
  EXPECT_EQ(window.Style().GetFramePaintCount(YButton::kFlatControlType), 0);

  // Hovered, alpha 128 at full opacity: ((129 x 30) >> 8 = 15, then (16 x 255) >> 8 = 15.
  button->SetHighlightColor(0x80FF0000);
  window.Move(30, 15);
  window.Tick();
  EXPECT_EQ(window.Pixel(30, 15), FlatHighlightOverFace(0xFFFF0000, 15));
  // The point (10, 5) is off the button, whose top left corner is (20, 10): the highlight stays
  // within its bounds.
  EXPECT_EQ(window.Pixel(10, 5), YKitStyle::kColorFace);

  // Down with the style's colour 1 (the kit's black): the contrast tint makes it white, alpha
  // (255 x 230 + 230) >> 8 = 230, then (231 x 255) >> 8 = 230.
  button->SetHighlightColor(0);
  window.Press(30, 15);
  window.Tick();
  EXPECT_EQ(window.Pixel(30, 15), FlatHighlightOverFace(0xFFFFFFFF, 230));
  EXPECT_TRUE(button->HasFlag(YControlFlag::Background));  // on level 255: follows down
  window.Release(30, 15);

  // Opacity 0 paints nothing, hovered or not.
  button->SetHighlightOpacity(0);
  // Another point on the same button, so it is still hovered and any opacity above 0 could show.
  window.Move(31, 15);
  window.Layout();
  window.Tick();
  EXPECT_EQ(window.Pixel(30, 15), YKitStyle::kColorFace);
}

TEST(YButtonTest, AColouredSwitchTintsItsFrameGreenWhenOnAndRedWhenOff) {
  YControlTestWindow window({100, 60});
  auto* button = new YButton(&window.Root(), YString("Power"), YCaptionRef(YString("P"), 24));
  button->SetSwitchable(true);
  button->SetColoredByState(true);
  button->SetPosition({20, 10});
  button->SetSize({40, 20});
  window.Layout();
  window.Tick();
  // A switch starts off, which is opaque red; the click below turns it to opaque green.
  EXPECT_EQ(button->GetBackgroundColor(), 0xFFFF0000u);
  button->Click({});
  window.Tick();
  EXPECT_EQ(button->GetBackgroundColor(), 0xFF00FF00u);

  // The base style fills a "button" with the tint.
  YStyle base;
  YBitmap bitmap(YSize{40, 20});
  // Black to begin with, so the green probed below can come from nothing but the frame.
  bitmap.Fill(0xFF000000);
  YDrawerToYBitmap drawer(bitmap);
  base.PaintFrame(*button, drawer);
  EXPECT_EQ(bitmap.Pixel(5, 5), 0xFF00FF00u);
}

// Text placement is the caption's business, so one picture shows it: a label, a static, a framed
// button (focused, to show its face) and a hovered flat button, in a row.
TEST(YButtonTest, ARowOfALabelAStaticAndTwoButtonsMatchesItsReference) {
  YControlTestWindow window({260, 30});
  const struct {
    YCaptionControl* control;
    // With a gap of 4 between them, the four controls take up x 4 to 245 of the window's 260.
    int32_t x, width;
  } row[] = {
      {new YLabel(&window.Root(), YString("Label"), YCaptionRef(YString("Gain"), 24)), 4, 40},
      {new YStatic(&window.Root(), YString("Static"), YCaptionRef(YString("-6 dB"), 24), false), 48, 50},
      {new YButton(&window.Root(), YString("Framed"), YStandardButton::Ok), 102, 70},
      {new YButton(&window.Root(), YString("Flat"), YCaptionRef(YString("Reset"), 24)), 176, 70},
  };
  for (const auto& r : row) {
    r.control->SetPosition({r.x, 4});
    r.control->SetSize({r.width, 22});
    // Made private first, so that the colour goes to this control's caption and to no other that
    // may share it.
    r.control->MakeCaptionPrivate().SetColorIndex(1);  // the kit's text colour (its colour 0 is the face)
  }
  auto& flat = static_cast<YButton&>(*row[3].control);
  flat.SetFramed(false);
  flat.SetHighlightColor(0xFF2060C0);
  window.Layout();
  // Focus and hover are set after the layout, when the controls have their places: x 200 falls on
  // the flat button, which covers 176 to 245. The tick then paints what is compared.
  row[2].control->SetFocus();
  window.Move(200, 15);
  window.Tick();
  window.ExpectMatchesReference("controls-row");
}

TEST(YButtonTest, TheClickableControlRunsItsResetAndNotificationEvents) {
  YControlTestWindow window({60, 40});
  auto* button = new YButton(&window.Root(), YString("B"), YCaptionRef(YString("B"), 24));
  struct Heard : YEventReceiver {
    ~Heard() override { DisconnectAll(); }
    void OnReset(const YControlArgs& args) { resets.push_back(args.control); }
    void OnNotified(const YControlClickArgs& args) { details.push_back(args.detail); }
    std::vector<YControl*> resets;
    std::vector<void*> details;
  } heard;
  int value = 0;
  // Notify returns whether anyone was there to hear it: false here, true once a callback is added.
  // The address of value is passed through as it is, and its content plays no part.
  EXPECT_FALSE(button->Notify(&value));  // nobody listens
  button->StateReset.AddCallback(&heard, &Heard::OnReset);
  button->Notified.AddCallback(&heard, &Heard::OnNotified);
  button->ResetState();
  EXPECT_EQ(heard.resets, std::vector<YControl*>{button});
  // The detail is checked without a flush, so the notification runs within the call.
  EXPECT_TRUE(button->Notify(&value));
  EXPECT_EQ(heard.details, std::vector<void*>{&value});
}

TEST(YButtonTest, AToggleShowsAndFlipsAnExternalStateOrKeepsItsOwn) {
  YControlTestWindow window({60, 40});
  bool shown = true;
  YButton* bound = YButton::YButtonToggle(&window.Root(), YString("Show"), YCaptionRef(YString("Show"), 24), &shown);
  EXPECT_TRUE(bound->IsSwitchable());
  EXPECT_EQ(bound->GetName().ToUTF8(), "Show");
  EXPECT_TRUE(bound->IsOn());  // from the first paint
  // Kept to compare with the state after the click, so the test need not say which bits mark a
  // toggle that is on.
  const uint8_t on = bound->GetPaintState();
  bound->Click({});
  EXPECT_FALSE(shown);
  EXPECT_NE(bound->GetPaintState(), on);
  // The button is not told of this change. IsOn still follows it, because the state is read from
  // the bound variable and not from a copy; the variable therefore has to outlive the button's use
  // of it.
  shown = true;  // the owner's change is what the button shows
  EXPECT_TRUE(bound->IsOn());

  // Without a variable to bind to, the toggle starts off and keeps its state in itself.
  YButton* own = YButton::YButtonToggle(&window.Root(), YString("Own"), YCaptionRef(YString("Own"), 24), nullptr);
  EXPECT_FALSE(own->IsOn());
  EXPECT_EQ(own->GetSwitchValue().GetBinding(), nullptr);
  own->Click({});
  EXPECT_TRUE(own->IsSwitched());
  // The click on the second toggle left the first one's variable alone.
  EXPECT_TRUE(shown);
}

}  // namespace
