// The value entry dialog's panels: note to frequency, tempo sync, note number.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "core/settings/YXMLItem.h"
#include "core/system/YModule.h"
#include "core/threads/YDeferredCallQueue.h"
#include "gui/controls/buttons/YButton.h"
#include "gui/controls/values/YDragControl.h"
#include "gui/controls/text/YEdit.h"
#include "gui/dialogs/YEditDialog.h"
#include "gui/controls/captions/YLabel.h"
#include "gui/controls/entry/YNoteToFrequencyControl.h"
#include "gui/controls/panels/YPanel.h"
#include "gui/controls/values/YPiano.h"
#include "gui/controls/values/YSelector.h"
#include "gui/controls/values/YZoomer.h"
#include "gui/kit/YControlTestWindow.h"
#include "gui/layout/YLayout.h"
#include "gui/system/YCurrentTempo.h"
#include "model/parameters/YModulatorParameter.h"
#include "model/parameters/YSettingKinds.h"

namespace {

// The dialog a panel serves, its edit field holding text.
struct YEntryPanelFixture : ::testing::Test {
  // Replaces the fixture's dialog and destroys the previous one, so a test that calls this in a
  // loop must take fresh references to the panel and its parts each time.
  void Open(const char* text) {
    dialog = std::make_unique<YEditDialog>(nullptr, YString("ValueByText"), YString("Enter new value"),
                                           YString::FromUTF8(text));
  }
  YControl& Area() const { return dialog->GetPanel(); }
  std::string Field() const { return dialog->GetEditor().GetText().ToUTF8(); }
  void SetField(const char* text) const { dialog->GetEditor().SetText(YString::FromUTF8(text)); }
  // The button of the panel area (or of owner) with that caption.
  YButton& Button(const char* caption, YControl* owner = nullptr) const {
    // Looks at direct children and not deeper: the octave buttons sit in the panel area itself,
    // while Tap is a child of the tempo panel, which is why that test passes the panel as owner.
    for (YControl* c : (owner != nullptr ? owner : &Area())->GetChildren())
      if (auto* b = dynamic_cast<YButton*>(c); b != nullptr && b->GetCaptionRef().GetText().ToUTF8() == caption) return *b;
    ADD_FAILURE() << "no button " << caption;
    return *static_cast<YButton*>(nullptr);
  }

  std::unique_ptr<YEditDialog> dialog;
};

struct YNoteToFrequencyControlTest : YEntryPanelFixture {
  YNoteToFrequencyControl& Make(const char* text) {
    Open(text);
    // The panel reads the field while it is being built, so the text must be in the dialog first;
    // tests check the marked key right after this call.
    return *new YNoteToFrequencyControl(*dialog, 20.0, 20000.0);
  }
};

TEST_F(YNoteToFrequencyControlTest, IsBuiltIntoThePanelAreaWithItsCompanions) {
  YNoteToFrequencyControl& panel = Make("440");
  EXPECT_EQ(panel.GetName().ToUTF8(), "NoteToFrequency");
  EXPECT_EQ(panel.GetParent(), &Area());
  EXPECT_FALSE(panel.HasFlag(YControlFlag::TabStop));
  EXPECT_EQ(panel.GetFlagByte(5) & 0x04, 0x04);
  EXPECT_EQ(panel.GetFlagByte(6) & 0x90, 0x90);
  EXPECT_EQ(panel.GetControlType(), 0);
  EXPECT_EQ(&panel.GetDialog(), dialog.get());

  YPiano& piano = panel.GetPiano();
  EXPECT_EQ(piano.GetName().ToUTF8(), "Piano");
  EXPECT_EQ(panel.GetClientControl(), &piano);
  ASSERT_NE(piano.GetZoomBar(), nullptr);
  EXPECT_EQ(piano.GetZoomBar()->GetName().ToUTF8(), "Zoomer");
  // The piano saves no state of its own: after a load the marked key is taken from the dialog's
  // field.
  EXPECT_FALSE(piano.HasFlag(YControlFlag::EnableSaveState));
  EXPECT_NE(piano.GetPianoFlags() & YPiano::kKeepSelectedKeyInView, 0);
  EXPECT_EQ(piano.GetSelectedKey(), 69);

  // The panel's strip, then the tuning row: label, value button, the octave buttons.
  ASSERT_EQ(Area().GetLayouts().size(), 2u);
  EXPECT_EQ(Area().GetLayouts()[0]->GetControls(), std::vector<YControl*>{&panel});
  const auto& row = Area().GetLayouts()[1]->GetControls();
  ASSERT_EQ(row.size(), 4u);
  EXPECT_EQ(row[0]->GetName().ToUTF8(), "TuningLabel");
  auto* tuning = dynamic_cast<YValueButton*>(row[1]);
  ASSERT_NE(tuning, nullptr);
  EXPECT_EQ(tuning->GetName().ToUTF8(), "Tuning");
  // Compares addresses: the button must edit the panel's own tuning parameter, the one the
  // frequencies are computed from, and not a copy.
  EXPECT_EQ(tuning->GetValue(), &panel.GetTuning());
  EXPECT_EQ(row[2], &Button("Octave down"));
  EXPECT_EQ(row[3], &Button("Octave up"));
  EXPECT_DOUBLE_EQ(panel.GetTuning().GetSetting()->GetValue(), 440.0);
  EXPECT_DOUBLE_EQ(panel.GetTuning().GetSetting()->GetMinimum(), 400.0);
  EXPECT_DOUBLE_EQ(panel.GetTuning().GetSetting()->GetMaximum(), 480.0);
}

TEST_F(YNoteToFrequencyControlTest, AKeyWritesItsFrequencyAtTheTuning) {
  YNoteToFrequencyControl& panel = Make("");
  // The frequency is the tuning times 2 to the power (key - 69) / 12, written with four decimals.
  // Key 60 at 440 gives 440 * 2^(-9/12) = 261.6256; key 69 gives the tuning itself.
  const struct {
    double tuning;
    int32_t key;
    const char* text;
  } cases[] = {{440, 69, "440.0000"}, {440, 81, "880.0000"}, {440, 57, "220.0000"}, {432, 69, "432.0000"},
               {440, 60, "261.6256"}};
  for (const auto& c : cases) {
    panel.GetTuning().GetSetting()->SetValue(c.tuning);
    panel.GetPiano().SelectKey(c.key);
    // Calls the handler directly, so nothing waits in the queue; the next test takes the way
    // through a click.
    panel.OnPianoKey({nullptr, &panel.GetPiano(), 0});
    EXPECT_EQ(Field(), c.text) << c.key << " at " << c.tuning;
  }
}

TEST_F(YNoteToFrequencyControlTest, AClickOnTheKeyboardReachesThePanel) {
  YNoteToFrequencyControl& panel = Make("440");
  panel.GetPiano().ClickKey(81);
  // Delivers what the click posted; the field is read only after that.
  GetDeferredCallQueue().Flush();
  EXPECT_EQ(Field(), "880.0000");
}

TEST_F(YNoteToFrequencyControlTest, TheEditFrequencyReadsKilohertzAndIsLimited) {
  YNoteToFrequencyControl& panel = Make("");
  // The unit is read in any case and a comma counts as a decimal point. Text without a positive
  // number gives the floor of 0.00001, which keeps a logarithm of the result finite; 1e999 is
  // beyond a double and ends at the upper limit of 20000.
  const struct {
    const char* text;
    double hertz;
  } cases[] = {{"1 kHz", 1000},     {"1 KHZ", 1000}, {"1khz", 1000},       {"1,5 kHz", 1500},
               {"25000", 20000},    {"", 0.00001},   {"abc", 0.00001},     {"-3", 0.00001},
               {"1e999", 20000},    {"440 Hz", 440}};
  for (const auto& c : cases) {
    SetField(c.text);
    EXPECT_DOUBLE_EQ(panel.GetEditFrequency(), c.hertz) << c.text;
  }
}

TEST_F(YNoteToFrequencyControlTest, OctaveButtonsDoubleOrHalveTheFieldUnlimited) {
  // Reading is limited but the result is not: 25000 is read as 20000 and halved to 10000, while
  // 15000 doubles to 30000. The empty field doubles its floor to 0.00002, which prints as 0.0000.
  // The marked key belongs to the text before the click: 1000 Hz is key 83.2, so 83, and 20000 Hz
  // lies above the last key, 127.
  const struct {
    const char* text;
    const char* button;
    const char* written;
    int32_t markedKey;
  } cases[] = {{"1 kHz", "Octave up", "2000.0000", 83},  {"25000", "Octave down", "10000.0000", 127},
               {"", "Octave up", "0.0000", 0},          {"15000", "Octave up", "30000.0000", 127},
               {"880", "Octave down", "440.0000", 81}};
  for (const auto& c : cases) {
    YNoteToFrequencyControl& panel = Make(c.text);
    EXPECT_EQ(panel.GetPiano().GetSelectedKey(), c.markedKey) << c.text;
    Button(c.button).ClickWithModifiers(0);
    GetDeferredCallQueue().Flush();  // a click reaches its callbacks at the next tick
    EXPECT_EQ(Field(), c.written) << c.text;
  }
}

TEST_F(YNoteToFrequencyControlTest, LoadingTheStateMarksTheFieldsKey) {
  YNoteToFrequencyControl& panel = Make("440");
  SetField("880");
  YXMLItem state(YString("NoteToFrequency"));
  // The state item is empty, so the key can come from nowhere but the field's text.
  panel.LoadState(state);
  EXPECT_EQ(panel.GetPiano().GetSelectedKey(), 81);
  SetField("453");  // key 69.51: the nearest is 70
  panel.LoadState(state);
  EXPECT_EQ(panel.GetPiano().GetSelectedKey(), 70);
}

TEST_F(YNoteToFrequencyControlTest, OnlyRangesReachingIntoTheAudibleBandGetAPanel) {
  Open("1000");
  // A range must overlap the band from 20 to 20000 by more than an end point: 5 to 20 touches it
  // and gets no panel, 5 to 21 does. Likewise 20000 is too high as a minimum and 19999 is not.
  const struct {
    double minimum;
    double maximum;
    bool panel;
  } cases[] = {{20000, 30000, false}, {5, 20, false}, {20, 20000, true}, {19999, 40000, true}, {5, 21, true}};
  for (const auto& c : cases) {
    YControl* made = MakeNoteToFrequencyPanel(*dialog, c.minimum, c.maximum);
    EXPECT_EQ(made != nullptr, c.panel) << c.minimum << " ... " << c.maximum;
    // Deleting null does nothing, so the cases without a panel may pass through here too.
    delete made;
  }
}

// The value types ask for their panel through the dialog.
TEST_F(YNoteToFrequencyControlTest, ValueTypesChooseTheirPanel) {
  double hertz = 1000;
  // The logarithmic settings hold log10 of the frequency, so 3 is 1000 Hz. Their limits have to be
  // turned back into hertz before they are compared with the audible band.
  double logHertz = 3;
  double seconds = 0.5;
  YFrequencySetting audible(&hertz, 20, 20000);
  YFrequencySetting ultrasonic(&hertz, 20000, 30000);
  YLogFrequencySetting logAudible(&logHertz, std::log10(20.0), std::log10(20000.0));
  YLogFrequencySetting logSubsonic(&logHertz, std::log10(5.0), std::log10(19.0));
  YTimeSetting time(&seconds, 0, 10);
  YValueSetting plain(&seconds, 0, 1);
  const struct {
    const YValueSettingBase* value;
    const char* panel;
  } cases[] = {{&audible, "YNoteToFrequencyControl"}, {&ultrasonic, ""},       {&logAudible, "YNoteToFrequencyControl"},
               {&logSubsonic, ""},                    {&time, "YTempoSyncControl"}, {&plain, ""}};
  for (const auto& c : cases) {
    // A new dialog for each case, so that the panel area holds the children of this case alone.
    Open("1000");
    dialog->AddEntryPanelFor(*c.value);
    std::string made;
    for (YControl* child : Area().GetChildren()) {
      if (dynamic_cast<YNoteToFrequencyControl*>(child) != nullptr) made = "YNoteToFrequencyControl";
      if (dynamic_cast<YTempoSyncControl*>(child) != nullptr) made = "YTempoSyncControl";
    }
    EXPECT_EQ(made, c.panel) << (&c - cases);
  }
  // A parameter asks its setting.
  YRangeParameterOf<YFrequencySetting> cutoff;
  // The range comes first, because it decides whether a frequency setting gets a panel at all.
  cutoff.GetSetting()->SetRange(20, 20000);
  Open("1000");
  cutoff.CreateEntryPanel(*dialog);
  ASSERT_EQ(Area().GetChildren().size(), 5u);  // the panel, the tuning label and button, two octave buttons
  EXPECT_NE(dynamic_cast<YNoteToFrequencyControl*>(Area().GetChildren()[0]), nullptr);
}

// ---- tempo sync ----

uint32_t gNow = 0;
// Time moves when a test sets gNow and not otherwise, which makes the intervals between taps
// exact.
uint32_t SteppedClock() noexcept { return gNow; }

struct YTempoSyncControlTest : YEntryPanelFixture {
  YTempoSyncControlTest() {
    previousClock = SetMillisecondTimerOverride(&SteppedClock);
    Open("100");
    panel = new YTempoSyncControl(*dialog);
  }
  // The tempo and the timer are shared by the whole process, so values left here would reach later
  // tests.
  ~YTempoSyncControlTest() override {
    CurrentTempo.store(120.0);
    SetMillisecondTimerOverride(previousClock);
  }
  // Relies on the row's order of label, selector and Tap button, which the next test checks.
  YSelector& Selector() const { return *dynamic_cast<YSelector*>(panel->GetLayouts()[0]->GetControls()[1]); }
  // The clock is set before the click and stays there through the flush, so the panel sees the
  // same time whether it reads it at the click or in the callback.
  void Tap(uint32_t at) {
    gNow = at;
    Button("Tap", panel).ClickWithModifiers(0);
    GetDeferredCallQueue().Flush();
  }

  YMillisecondTimer previousClock = nullptr;
  YTempoSyncControl* panel = nullptr;
};

TEST_F(YTempoSyncControlTest, IsBuiltWithItsSelectorAndTapButton) {
  EXPECT_EQ(panel->GetName().ToUTF8(), "NoteToFrequency");
  EXPECT_EQ(panel->GetParent(), &Area());
  EXPECT_FALSE(panel->HasFlag(YControlFlag::TabStop));
  EXPECT_EQ(panel->GetControlType(), 0);
  YEnumSetting& sync = panel->GetSyncValue();
  // Thirteen lengths from 1/128 to 32, each as triplet, plain and dotted, make 39. The length 1/4
  // is the sixth, so its plain form has index 5 * 3 + 1 = 16, and the last dotted one has 12 * 3 +
  // 2 = 38.
  EXPECT_EQ(sync.GetIndexCount(), 39);
  EXPECT_EQ(sync.GetValue(), 16);
  EXPECT_EQ(sync.GetDefault(), 16);
  EXPECT_EQ(sync.NameAt(0).ToUTF8(), "1/128 T");
  EXPECT_EQ(sync.NameAt(16).ToUTF8(), "1/4");
  EXPECT_EQ(sync.NameAt(38).ToUTF8(), "32 D");
  EXPECT_EQ(sync.GetID().ToString().ToUTF8(), "value");

  const auto& row = panel->GetLayouts()[0]->GetControls();
  ASSERT_EQ(row.size(), 3u);
  EXPECT_EQ(row[0]->GetName().ToUTF8(), "SyncLabel");
  EXPECT_EQ(Selector().GetValueObject(), &sync);
  EXPECT_EQ(Selector().GetColumns(), 3);
  EXPECT_TRUE(Selector().IsVerticalMode());  // three per row: a grid, not one long row
  EXPECT_EQ(Selector().GetSelected(), 16);
  YButton& tap = Button("Tap", panel);
  EXPECT_EQ(row[2], &tap);
  EXPECT_EQ(tap.GetLayoutRatio().width, 0);
  EXPECT_EQ(tap.GetMinimumClientSize().width, 150);
  EXPECT_EQ(tap.GetFontNumber(), 4);
}

TEST_F(YTempoSyncControlTest, ASyncValueWritesItsDurationAtTheHostTempo) {
  CurrentTempo.store(120.0);
  // A quarter lasts 60000 / 120 = 500 ms; a triplet takes two thirds of its length and a dotted
  // value one and a half. So 32 D is 32 * 2000 * 1.5 = 96000, and 1/128 T is 2000 / 128 * 2 / 3 =
  // 10.4167.
  const struct {
    const char* name;
    const char* text;
  } cases[] = {{"1/4", "500.0000"},    {"1/4 T", "333.3333"},  {"1/4 D", "750.0000"}, {"1", "2000.0000"},
               {"32 D", "96000.0000"}, {"1/128 T", "10.4167"}, {"2 T", "2666.6667"}};
  for (const auto& c : cases) {
    const int32_t index = panel->GetSyncValue().FindName(YString::FromUTF8(c.name));
    // Moves to another entry first, so that the next line is a real change even for 1/4, which is
    // selected from the start.
    Selector().SetSelected(index == 0 ? 1 : 0, false);
    Selector().SetSelected(index, true);
    GetDeferredCallQueue().Flush();
    EXPECT_EQ(Field(), c.text) << c.name;
  }
}

TEST_F(YTempoSyncControlTest, ATempoNotAboveZeroOrNoSelectionLeavesTheField) {
  // NaN fails every ordered comparison, so the check must ask whether the tempo is above zero;
  // asking whether it is at or below zero would let NaN through.
  const double tempos[] = {0.0, -5.0, std::numeric_limits<double>::quiet_NaN()};
  for (double tempo : tempos) {
    CurrentTempo.store(tempo);
    SetField("100");
    panel->OnSyncChanged({nullptr, panel, 0});
    EXPECT_EQ(Field(), "100") << tempo;
  }
  // With a valid tempo again, the missing selection is the one reason left for the field to stay
  // as it is.
  CurrentTempo.store(120.0);
  panel->GetSyncValue().SetIndex(-1);
  panel->OnSyncChanged({nullptr, panel, 0});
  EXPECT_EQ(Field(), "100");
}

TEST_F(YTempoSyncControlTest, TapsWriteTheirAverageIntervalWithinASeries) {
  Tap(10000);  // the first tap starts a series
  EXPECT_EQ(Field(), "100");
  // From the second tap on, the field gets the time since the first tap divided by the number of
  // intervals: 500 / 1 here, 1000 / 2 at 11000.
  Tap(10500);
  EXPECT_EQ(Field(), "500 ms");
  // A text that no tap writes, so that the next check shows whether the field was written again
  // with the same value.
  SetField("x");
  Tap(11000);
  EXPECT_EQ(Field(), "500 ms");
  SetField("x");
  Tap(13500);  // 2500 ms later: a new series
  EXPECT_EQ(Field(), "x");
  EXPECT_EQ(panel->GetTapCount(), 0);
  Tap(14000);
  Tap(14005);  // bounces: no new tap, the series' last time moves
  EXPECT_EQ(panel->GetTapCount(), 1);
  // The bounce adds no interval but counts as the latest time: (14005 - 13500) / 1 = 505.
  EXPECT_EQ(Field(), "505 ms");
  // Now two intervals since 13500: 1000 / 2 = 500, so the bounce leaves no lasting error in the
  // average.
  Tap(14500);
  EXPECT_EQ(Field(), "500 ms");
}

// ---- note number ----

struct YNoteNumberControlTest : YEntryPanelFixture {
  YNoteNumberControl& Make(const char* text) {
    Open(text);
    return *new YNoteNumberControl(*dialog);
  }
};

TEST_F(YNoteNumberControlTest, TheFieldMarksItsKey) {
  // The number at the start counts and the name behind it is ignored. The result is kept within 0
  // to 127, also for a number too large for an integer, and text without a number marks key 0.
  const struct {
    const char* text;
    int32_t key;
  } cases[] = {{"-5", 0}, {"200", 127}, {"abc", 0}, {"64 (E4)", 64}, {"", 0}, {"99999999999999999999", 127}};
  for (const auto& c : cases) {
    YNoteNumberControl& panel = Make(c.text);
    EXPECT_EQ(panel.GetPiano().GetSelectedKey(), c.key) << c.text;
    EXPECT_FALSE(panel.GetPiano().HasFlag(YControlFlag::EnableSaveState));
    EXPECT_EQ(panel.GetName().ToUTF8(), "NoteToFrequency");
  }
}

TEST_F(YNoteNumberControlTest, AKeyWritesItsNumberAndName) {
  YNoteNumberControl& panel = Make("");
  // The octave in the name is key / 12 - 1, rounded down: 60 gives C4, 0 gives C-1, and 127 is G,
  // seven keys above the C of octave 9.
  const struct {
    int32_t key;
    const char* text;
  } cases[] = {{60, "60 (C4)"}, {0, "0 (C-1)"}, {127, "127 (G9)"}};
  for (const auto& c : cases) {
    panel.GetPiano().ClickKey(c.key);
    GetDeferredCallQueue().Flush();
    EXPECT_EQ(Field(), c.text);
  }
  // The text a key writes must also be readable by the panel, name included.
  SetField("72 (C5)");
  YXMLItem state(YString("NoteToFrequency"));
  panel.LoadState(state);
  EXPECT_EQ(panel.GetPiano().GetSelectedKey(), 72);
}

// The panel in a shown dialog of the kit's window: the piano laid out, so a loaded or typed key is
// scrolled into view, and a press on a key writes the field.
TEST_F(YNoteNumberControlTest, InAShownDialogTheFieldAndThePianoFollowEachOther) {
  gui_kit::YControlTestWindow window({400, 200});
  window.Style().SetReadableLook(true);
  // Declared after the window, so it is destroyed first, while the root it was given still exists.
  YEditDialog shown(&window.Root(), YString("ValueByText"), YString("Enter new value"), YString("0 (C-1)"));
  auto* panel = new YNoteNumberControl(shown);
  YPiano& piano = panel->GetPiano();
  // Made in code, the dialog's parts measure themselves only when asked; the piano asks for its width.
  for (YControl* part : {static_cast<YControl*>(&shown), static_cast<YControl*>(&shown.GetEditor()),
                         static_cast<YControl*>(&shown.GetPanel()), static_cast<YControl*>(panel),
                         static_cast<YControl*>(&piano)}) {
    part->SetFlag(YControlFlag::AutoMinimumWidth, true);
    part->SetFlag(YControlFlag::AutoMinimumHeight, true);
  }
  piano.SetMinimumClientSize({340, 70});
  shown.SetSize({360, 150});
  shown.Open();
  shown.SetFlag(YControlFlag::SizesDetected, false);
  shown.RecalculateWindowLayout();
  window.Tick(2);
  const YRect client = piano.GetChildArea();
  const int32_t w = client.right - client.left + 1;
  // The scroll checks below would mean little if the layout had left the piano without a real
  // width.
  ASSERT_GT(w, 100);
  EXPECT_EQ(piano.GetScrollPosition(), 0);
  const auto inView = [&piano, &client](int32_t key) {
    // Uses the upper rectangle where a key has no lower one. Of the keys tested, 72 and 74 are
    // naturals and 30 is an F sharp.
    const YRect r = piano.GetLowerRect(key).IsEmpty() ? piano.GetUpperRect(key) : piano.GetLowerRect(key);
    return r.left >= client.left && r.right <= client.right;
  };

  // The state's field text selects 72 and scrolls it into view.
  shown.GetEditor().SetText(YString("72 (C5)"));
  YXMLItem state(YString("NoteToFrequency"));
  panel->LoadState(state);
  window.Tick(2);
  EXPECT_EQ(piano.GetSelectedKey(), 72);
  // Twelve keys take 112 pixels, so key 72 starts at 672; taking off half the view's width puts
  // that place in the middle. A view 340 wide would scroll to 502.
  EXPECT_EQ(piano.GetScrollPosition(), (112 * 72 / 12 - w / 2));
  EXPECT_TRUE(inView(72));

  // A press on a key writes the field; typing a number selects its key.
  const YRect key = piano.GetLowerRect(74);
  const YPoint o = piano.GetWindowOrigin();
  YInputEvent press;
  press.kind = YInputEvent::kLeftPress;
  press.control = &shown;
  // The key's rectangle is relative to the piano and the event uses window coordinates, hence the
  // added origin. The rectangle is fetched after the scroll, so it shows where the key is now.
  press.x = o.x + (key.left + key.right) / 2;
  press.y = o.y + (key.top + key.bottom) / 2;
  shown.DispatchInputEvent(press);
  press.kind = YInputEvent::kLeftRelease;
  shown.DispatchInputEvent(press);
  window.Tick(2);
  EXPECT_EQ(piano.GetSelectedKey(), 74);
  EXPECT_EQ(shown.GetEditor().GetText().ToUTF8(), "74 (D5)");
  YBitmap picture;
  ASSERT_TRUE(window.System().GetScreenShot(shown, picture));
  gui_kit::YControlTestWindow::ExpectBitmapMatchesReference(picture, "note-number-field");

  // Cleared first, so that the two characters typed next are the whole text.
  shown.GetEditor().SetText(YString());
  shown.GetEditor().InsertChar(u'3');
  shown.GetEditor().InsertChar(u'0');
  window.Tick(2);
  EXPECT_EQ(piano.GetSelectedKey(), 30);
  EXPECT_EQ(shown.GetEditor().GetText().ToUTF8(), "30");  // the user's text stays as typed
  EXPECT_TRUE(inView(30));
}

}  // namespace
