// The advanced settings window of the signal generator: the option boxes it offers, values held in
// the controls' ranges when it opens and when a preset loads, the sample controls, the
// transformation editors and their switches, the harmonic events, the presets, the window's change
// event for every control, and the oscillator editor's "Advanced" toggle.
#include "gui/editors/YOscillatorAdvancedSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/settings/YStoreContext.h"
#include "core/system/YException.h"
#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/threads/YEventReceiver.h"
#include "gui/controls/base/YControlEvents.h"
#include "gui/controls/buttons/YButton.h"
#include "gui/controls/buttons/YCheckBox.h"
#include "gui/controls/panels/YPanel.h"
#include "gui/controls/values/YDragControl.h"
#include "gui/editors/EnvelopeEditorGraph.h"
#include "gui/editors/YEnableBarButton.h"
#include "gui/editors/YOscillatorEditor.h"
#include "gui/graph/YGraphEditor.h"
#include "gui/kit/YControlTestWindow.h"
#include "model/audiofile/YSampleBuffer.h"
#include "model/generator/YGeneratorTestSupport.h"
#include "model/parameters/YSetting.h"
#include "model/parameters/YValueStore.h"
#include "model/presets/YPresetableObject.h"

namespace {

using gui_kit::YChangeProbe;
using gui_kit::YControlTestWindow;

// Searches depth first and tests a child before its descendants, so when a name occurs twice the
// first one in tree order wins. The root's own name is never compared. Null means that nothing
// below the root has the name.
YControl* AdvancedFindNamed(YControl& root, const std::string& name) {
  for (YControl* child : root.GetChildren()) {
    if (child->GetName().ToUTF8() == name) return child;
    if (YControl* found = AdvancedFindNamed(*child, name)) return found;
  }
  return nullptr;
}

// Appends to the list without clearing it. The order is tree order, parent before child, and the
// test of the option boxes relies on that when it compares whole lists of names.
template <class T>
void AdvancedCollectAll(YControl& root, std::vector<T*>& out) {
  for (YControl* child : root.GetChildren()) {
    // The cast also accepts classes derived from T. A match does not end the descent, so matches
    // nested inside a match are collected too.
    if (auto* match = dynamic_cast<T*>(child)) out.push_back(match);
    AdvancedCollectAll(*child, out);
  }
}

// The generator's events the window runs, as (event, index) in the order they came.
struct YAdvancedEventLog : YEventReceiver {
  // Only these four events are recorded. An empty log therefore proves that none of the four ran
  // and says nothing about the generator's other settings.
  explicit YAdvancedEventLog(YSignalGenerator& generator) {
    generator.ListChanged[static_cast<int32_t>(YGeneratorList::ShapeHarmonicLevels)].AddCallback(
        this, &YAdvancedEventLog::OnLevel);
    generator.ListChanged[static_cast<int32_t>(YGeneratorList::ShapeHarmonicPhases)].AddCallback(
        this, &YAdvancedEventLog::OnPhase);
    generator.SettingChanged[static_cast<int32_t>(YGeneratorSetting::Invert)].AddCallback(
        this, &YAdvancedEventLog::OnInvert);
    generator.SettingChanged[static_cast<int32_t>(YGeneratorSetting::Scale)].AddCallback(
        this, &YAdvancedEventLog::OnScale);
  }
  // Leaves the generator's events while the log is still whole. In the harmonic button test a log
  // dies on every pass while the generator lives on, and a remaining callback would write into a
  // destroyed vector.
  ~YAdvancedEventLog() override { DisconnectAll(); }
  // The index is the position in the generator's harmonic array, which starts at 0, not the
  // harmonic number on the control: the control "5" logs "level 3".
  void OnLevel(const YGeneratorListEventArgs& a) { events.push_back("level " + std::to_string(a.index)); }
  void OnPhase(const YGeneratorListEventArgs& a) { events.push_back("phase " + std::to_string(a.index)); }
  void OnInvert(const YSignalGeneratorEventArgs&) { events.push_back("invert"); }
  void OnScale(const YSignalGeneratorEventArgs&) { events.push_back("scale"); }
  std::vector<std::string> events;
};

// Answers the name prompt without a dialog. The result true lets the save go on, and the preset is
// then expected to carry the name "Mine".
bool AdvancedNamePrompt(const YString&, YString& name, const YString&, YString&) {
  name = YString("Mine");
  return true;
}
// Returns false, which counts as a cancelled prompt, and leaves the name as it was passed in.
bool AdvancedCancelPrompt(const YString&, YString&, const YString&, YString&) { return false; }

// Gives the operations as text so that two saves can be compared as a whole. A missing item gives
// an empty string, so a caller must first rule out the empty result, or two failed saves would
// compare as equal.
std::string AdvancedOperationsText(const YXMLItem& item) {
  const YXMLItem* operations = item.FindSubitem(YString("Operations"));
  return operations != nullptr ? operations->SaveToEncodedText().ToUTF8() : std::string();
}

// Holds a host window and a generator for each test. A test first writes the generator's fields
// and then calls Open(), since much of what is checked depends on the values found at opening. The
// settings window is a local of the test, so it is destroyed before both fixture members.
class YOscillatorAdvancedSettingsTest : public ::testing::Test {
 protected:
  // The prompt is shared by all presetable objects, not held by one window. Clearing it here keeps
  // a test's prompt from answering in the next test, even when an assertion ended the test early.
  ~YOscillatorAdvancedSettingsTest() override { YPresetableObject::SetNamePrompt(nullptr); }

  std::unique_ptr<YOscillatorAdvancedSettings> Open() {
    return std::make_unique<YOscillatorAdvancedSettings>(*generator, window.Root());
  }
  // Reports a missing control as a failure and then returns the root, so that the caller never
  // gets a null reference. A caller that casts the result to a control class may still end in
  // std::bad_cast.
  static YControl& Named(YControl& root, const std::string& name) {
    YControl* found = AdvancedFindNamed(root, name);
    EXPECT_NE(found, nullptr) << name;
    return found != nullptr ? *found : root;
  }
  // Returns NaN when the control has no value setting. NaN equals nothing, so the caller's
  // comparison fails as well and cannot pass by accident on a default of 0.
  static double SettingOf(YControl& control) {
    auto* value = dynamic_cast<YDragControl*>(&control);
    auto* setting = value != nullptr ? dynamic_cast<YValueSetting*>(value->GetValueObject()) : nullptr;
    EXPECT_NE(setting, nullptr) << control.GetName().ToUTF8();
    return setting != nullptr ? setting->GetValue() : std::nan("");
  }
  // The control must be a YDragControl, otherwise the reference cast throws. The assertion leaves
  // only this helper, so the calling test continues after a failure. The caller announces the new
  // value itself with ExecuteOnChange.
  static void SetSetting(YControl& control, double value) {
    auto* setting = dynamic_cast<YValueSetting*>(dynamic_cast<YDragControl&>(control).GetValueObject());
    ASSERT_NE(setting, nullptr);
    setting->SetValue(value);
  }

  // Members are destroyed in reverse order, so the generator goes before the window. A control
  // owned by the window that uses the generator must therefore be deleted inside the test, as the
  // last test does with its editor.
  YControlTestWindow window{{200, 100}};
  std::unique_ptr<YSignalGenerator> generator = generator_test::MakeGenerator();
};

TEST_F(YOscillatorAdvancedSettingsTest, IsATopLevelWindowOfTheEditorsWindowWithItsPanels) {
  const auto settings = Open();
  EXPECT_EQ(settings->GetName().ToUTF8(), "SignalGenerator_AdvancedSettings");
  EXPECT_EQ(settings->GetWindowTitle().ToUTF8(), "Advanced settings");
  EXPECT_EQ(settings->GetOwnerWindow(), &window.Root());
  EXPECT_EQ(settings->GetCaptionType(), 2);
  EXPECT_NE(settings->GetPresetBar().Find("Presets"), nullptr);
  EXPECT_NE(settings->GetPresetBar().Find("Copy"), nullptr);
  // Each panel is paired with the column that must be its direct parent, so a panel that moves to
  // the other column or gains a wrapper around it fails here.
  const std::pair<const char*, const char*> columns[] = {{"Settings", "Left"}, {"CustomSample", "Left"},
                                                         {"Shape", "Left"},    {"Harmonics", "Right"},
                                                         {"PostProcessing", "Right"}};
  for (const auto& [panel, column] : columns) {
    YControl& found = Named(*settings, panel);
    ASSERT_NE(found.GetParent(), nullptr) << panel;
    EXPECT_EQ(found.GetParent()->GetName().ToUTF8(), column) << panel;
    EXPECT_NE(dynamic_cast<YPanel*>(&found), nullptr) << panel;
  }
  EXPECT_EQ(settings->GetClientControl(), settings->GetTransformationsPanel());
  // Addresses are compared: the editors must work on the generator's own envelopes, not on copies.
  EXPECT_EQ(settings->GetShapeTransformEditor()->GetEnvelope(), &generator->Transform);
  EXPECT_EQ(settings->GetAmplitudeTransformEditor()->GetEnvelope(), &generator->AmplitudeTransform);
  EXPECT_EQ(settings->GetShapeTransformEditor()->GetGraphEditor()->GetMinimumClientSize(), (YSize{220, 220}));
}

TEST_F(YOscillatorAdvancedSettingsTest, ThePositionBoxIsOfferedOnlyWithAPlaybackPosition) {
  // A negative position means that there is no playback position, while 0.0 already counts as one.
  // The lists are compared whole, so the place of "Position" before "Interpolate10" matters as
  // much as its presence.
  const struct {
    double position;
    std::vector<std::string> boxes;
  } cases[] = {{-1.0, {"Normalize", "Invert", "Crossfading", "Interpolate10"}},
               {0.0, {"Normalize", "Invert", "Crossfading", "Position", "Interpolate10"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.position);
    // Set before opening, and each case opens a window of its own, because the set of boxes
    // depends on the position found at that time.
    generator->HighlightPosition = c.position;
    const auto settings = Open();
    std::vector<YCheckBox*> boxes;
    AdvancedCollectAll(Named(*settings, "Settings"), boxes);
    std::vector<std::string> names;
    for (YCheckBox* box : boxes) names.push_back(box->GetName().ToUTF8());
    EXPECT_EQ(names, c.boxes);
  }
}

TEST_F(YOscillatorAdvancedSettingsTest, ThePositionBoxWritesTheSharedOptionBack) {
  generator->HighlightPosition = 0.25;
  // The option is static and shared by all generators. Storing true first makes the start
  // independent of earlier tests, and the two toggles below bring it back to true.
  YSignalGenerator::ShowHighlightPosition.store(true);
  const auto settings = Open();
  auto& box = dynamic_cast<YCheckBox&>(Named(*settings, "Position"));
  EXPECT_TRUE(box.IsChecked());
  box.Toggle();
  EXPECT_FALSE(YSignalGenerator::ShowHighlightPosition.load());
  box.Toggle();
  EXPECT_TRUE(YSignalGenerator::ShowHighlightPosition.load());
}

TEST_F(YOscillatorAdvancedSettingsTest, BoundValuesAreHeldInTheControlsRangesWhenTheWindowOpens) {
  // Each value lies outside its control's range: 12 is above the 10 of "Scale", -3 is below the -1
  // of "Phase", and 1.5 is above the 1 of a harmonic's phase.
  generator->EditSettings.PostScale = 12.0;
  generator->EditSettings.Phase = -3.0;
  // Index 3 belongs to the control "5phase". The added harmonics start with the second one at
  // index 0, so the control's number is the index plus 2.
  generator->EditSettings.HarmonicPhase[3] = 1.5;
  // NaN compares false with both ends of a range, so it needs handling of its own. The test asks
  // only that a finite number takes its place.
  generator->Fundamental = std::nan("");
  const auto settings = Open();
  const std::pair<const char*, double> shown[] = {{"Scale", 10.0}, {"Phase", -1.0}, {"5phase", 1.0}};
  for (const auto& [name, value] : shown) EXPECT_DOUBLE_EQ(SettingOf(Named(*settings, name)), value) << name;
  // The limits must also reach the generator. If only the controls were limited, the window would
  // show 10 while the generator kept 12.
  EXPECT_DOUBLE_EQ(generator->EditSettings.PostScale, 10.0);
  EXPECT_DOUBLE_EQ(generator->EditSettings.Phase, -1.0);
  EXPECT_DOUBLE_EQ(generator->EditSettings.HarmonicPhase[3], 1.0);
  EXPECT_TRUE(std::isfinite(generator->Fundamental));
}

TEST_F(YOscillatorAdvancedSettingsTest, TheSettingsHaveTheirRangesDefaultsOriginsAndSteps) {
  const auto settings = Open();
  // The origin is a fraction of the range, not a value: 0.5 puts it at 0 in the range -1 to 1, and
  // 0 puts it at the lower end of ranges that start at 0.
  const struct {
    const char* name;
    double minimum, maximum, defaultValue, origin;
  } cases[] = {{"Depth", 0, 1, 0, 0},  {"Phase", -1, 1, 0, 0.5}, {"Halve", -1, 1, 0, 0.5},
               {"1", -1, 1, 1, 0.5},   {"8", -1, 1, 0, 0.5},     {"8phase", 0, 1, 0, 0},
               {"Offset", -1, 1, 0, 0.5}, {"Scale", 0, 10, 1, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto* setting = dynamic_cast<YValueSetting*>(dynamic_cast<YDragControl&>(Named(*settings, c.name)).GetValueObject());
    ASSERT_NE(setting, nullptr);
    EXPECT_EQ(setting->GetMinimum(), c.minimum);
    EXPECT_EQ(setting->GetMaximum(), c.maximum);
    EXPECT_EQ(setting->GetDefault(), c.defaultValue);
    EXPECT_DOUBLE_EQ(setting->GetReferencePosition(), c.origin);
    // A step is 1/4000 of the range and a big step is ten of them. For "Scale" that gives 10 /
    // 4000 = 0.0025 and 0.025, for "Phase" 2 / 4000 = 0.0005 and 0.005.
    EXPECT_DOUBLE_EQ(setting->GetStep(), (c.maximum - c.minimum) / 4000.0);
    EXPECT_DOUBLE_EQ(setting->GetBigStep(), 10.0 * setting->GetStep());
  }
}

TEST_F(YOscillatorAdvancedSettingsTest, TheSampleControlsFollowTheCustomSample) {
  const auto settings = Open();
  YControl& depth = Named(*settings, "Depth");
  auto& clear = dynamic_cast<YButton&>(Named(*settings, "Clear"));
  EXPECT_FALSE(depth.IsEnabled());
  EXPECT_FALSE(clear.IsEnabled());
  EXPECT_TRUE(Named(*settings, "Load").IsEnabled());

  YSampleBuffer sample;
  // The buffer is set up without clearing, so its contents are undefined until the loop below has
  // written all 512 samples.
  sample.Setup(1, 48000.0, 512, YClearSamples::No);
  for (int32_t i = 0; i < 512; ++i) sample.Channel(0)[i] = static_cast<float>(std::sin(i * 0.05));
  generator->SetCustomSample(sample);
  // The sample went straight to the generator, past the window's own "Load" button, so the window
  // has to be told to look again.
  settings->UpdateSampleControls();
  EXPECT_TRUE(depth.IsEnabled());
  EXPECT_TRUE(clear.IsEnabled());

  // Created only after the sample is in place, so the single deferred change counted below belongs
  // to "Clear".
  YChangeProbe probe(*settings);
  clear.Click({1, 1});
  // The click runs at one tick, the change it posts at the next.
  window.Tick(2);
  EXPECT_EQ(generator->CustomSampleLoaded, 0);
  EXPECT_FALSE(depth.IsEnabled());
  EXPECT_FALSE(clear.IsEnabled());
  EXPECT_EQ(probe.Deferred(), 1);
}

TEST_F(YOscillatorAdvancedSettingsTest, TheTransformationsOpenCollapsedOnlyWhenBothAreOff) {
  // One stage that is on is enough to open the panel expanded. Each graph still follows its own
  // flag: with shape 1 and amplitude 0 the panel is open and only the shape graph is enabled.
  const struct {
    uint8_t shape, amplitude;
    bool collapsed;
  } cases[] = {{0, 0, true}, {1, 0, false}, {0, 1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.shape) << int(c.amplitude));
    generator->TransformEnable = c.shape;
    generator->AmplitudeTransformEnable = c.amplitude;
    const auto settings = Open();
    EXPECT_EQ(settings->GetTransformationsPanel()->IsCollapsed(), c.collapsed);
    EXPECT_EQ(settings->GetShapeTransformEditor()->GetGraphEditor()->IsEnabled(), c.shape != 0);
    EXPECT_EQ(settings->GetAmplitudeTransformEditor()->GetGraphEditor()->IsEnabled(), c.amplitude != 0);
  }
}

TEST_F(YOscillatorAdvancedSettingsTest, TheEnableSwitchesEnableTheirEditorsAndSetTheGeneratorsFlags) {
  const auto settings = Open();
  EnvelopeEditorGraph& shape = *settings->GetShapeTransformEditor();
  EnvelopeEditorGraph& amplitude = *settings->GetAmplitudeTransformEditor();
  // The switch handler is called on the frame directly, with the button and its new state, so the
  // test needs no mouse position on the caption strip.
  shape.OnBarCheckButton(settings->GetTransformEnableButton(), true);
  EXPECT_EQ(generator->TransformEnable, 1);
  EXPECT_TRUE(shape.GetGraphEditor()->IsEnabled());
  // The two switches must stay independent, so the amplitude graph is still off after the shape
  // switch.
  EXPECT_FALSE(amplitude.GetGraphEditor()->IsEnabled());
  amplitude.OnBarCheckButton(settings->GetAmplitudeTransformEnableButton(), true);
  EXPECT_EQ(generator->AmplitudeTransformEnable, 1);
  EXPECT_TRUE(amplitude.GetGraphEditor()->IsEnabled());
  shape.OnBarCheckButton(settings->GetTransformEnableButton(), false);
  EXPECT_EQ(generator->TransformEnable, 0);
  EXPECT_FALSE(shape.GetGraphEditor()->IsEnabled());

  YControl& post = Named(*settings, "PostProcessing");
  post.OnBarCheckButton(settings->GetWrapButton(), true);
  post.OnBarCheckButton(settings->GetPostEnableButton(), true);
  EXPECT_EQ(generator->EditSettings.PostWrap, 1);
  EXPECT_EQ(generator->EditSettings.PostEnable, 1);
  // EditSettings is the copy the window writes and ActiveSettings is the one the generator renders
  // from. The switch has to commit, or the stage would look enabled without being heard in the
  // output.
  EXPECT_EQ(generator->ActiveSettings.PostEnable, 1) << "committed";
  EXPECT_TRUE(Named(*settings, "Scale").IsEnabled());
  post.OnBarCheckButton(settings->GetPostEnableButton(), false);
  EXPECT_FALSE(Named(*settings, "Scale").IsEnabled());

  // What hangs on the panel or editor itself, as their caption strips with the switches do, stays
  // usable while the stage is off.
  for (YControl* framed : {&post, static_cast<YControl*>(&shape)}) {
    // At this point both stages have been switched off again. If the frame itself had been
    // disabled, its switch would be disabled with it and the stage could not be turned back on.
    auto* strip = new YControl(framed, YString("StripStandIn"));
    EXPECT_TRUE(strip->IsEnabled()) << framed->GetName().ToUTF8();
    delete strip;
  }
}

TEST_F(YOscillatorAdvancedSettingsTest, HarmonicButtonsRunTheirGeneratorEventAtOnce) {
  const auto settings = Open();
  // The number on a control is two above the index in its event: "2" gives level 0, "5" gives
  // level 3 and "8phase" gives phase 6.
  const std::pair<const char*, const char*> cases[] = {{"5phase", "phase 3"}, {"5", "level 3"},
                                                       {"2", "level 0"},      {"8phase", "phase 6"}};
  for (const auto& [name, event] : cases) {
    SCOPED_TRACE(name);
    YAdvancedEventLog log(*generator);
    // No tick follows, so the event has to run inside this call. With a new log on each pass, a
    // second event or one for another harmonic also fails the comparison.
    ExecuteOnChange(Named(*settings, name));
    EXPECT_EQ(log.events, std::vector<std::string>{event});
  }
}

TEST_F(YOscillatorAdvancedSettingsTest, TheFundamentalCommitsAndUpdatesWithoutAHarmonicEvent) {
  // The fundamental weighs the shape only beside an added harmonic; the second is 0 at the quarter
  // cycle, where the sine peaks.
  generator->EditSettings.HarmonicAmount[0] = 0.25;
  const auto settings = Open();
  YAdvancedEventLog log(*generator);
  YControl& fundamental = Named(*settings, "1");
  SetSetting(fundamental, 0.5);
  ExecuteOnChange(fundamental);
  // The fundamental is not part of the harmonic lists, so a level event here would carry an index
  // that belongs to another harmonic.
  EXPECT_TRUE(log.events.empty());
  const std::vector<float> after = generator_test::TableOf(*generator);
  // Entry 2048 is the quarter cycle: 0.5 * sin(90°) + 0.25 * sin(180°) = 0.5.
  EXPECT_NEAR(after[2048], 0.5, 1e-3) << "the sine's peak, halved";
}

TEST_F(YOscillatorAdvancedSettingsTest, EveryControlReachesTheWindowsChangeEventOnce) {
  const auto settings = Open();
  YChangeProbe probe(*settings);
  int32_t expected = 0;
  // Compares the running total after every change. A control that stays silent or reports twice is
  // thus named at once, though the failures after it then repeat the same offset.
  auto expectOneMore = [&](const std::string& what, const std::function<void()>& change) {
    change();
    ++expected;
    EXPECT_EQ(probe.Immediate(), expected) << what;
  };
  std::vector<YDragControl*> values;
  AdvancedCollectAll(*settings, values);
  // Without this guard an empty list would let the loop below pass without testing anything.
  ASSERT_FALSE(values.empty());
  for (YDragControl* value : values)
    expectOneMore(value->GetName().ToUTF8(), [&] { ExecuteOnChange(*value); });
  for (EnvelopeEditorGraph* editor : {settings->GetShapeTransformEditor(), settings->GetAmplitudeTransformEditor()})
    expectOneMore(editor->GetName().ToUTF8(),
                  [&] { editor->GetEnvelope()->PointsChanged.ExecuteImmediately({nullptr, nullptr, -1, 0}); });
  YControl& post = Named(*settings, "PostProcessing");
  // The four switches are bar buttons and not drag controls, so the collected list does not hold
  // them and they are driven one by one.
  expectOneMore("Wrap", [&] { post.OnBarCheckButton(settings->GetWrapButton(), true); });
  expectOneMore("PostEnable", [&] { post.OnBarCheckButton(settings->GetPostEnableButton(), true); });
  expectOneMore("TransformEnable", [&] {
    settings->GetShapeTransformEditor()->OnBarCheckButton(settings->GetTransformEnableButton(), true);
  });
  expectOneMore("AmplitudeTransformEnable", [&] {
    settings->GetAmplitudeTransformEditor()->OnBarCheckButton(settings->GetAmplitudeTransformEnableButton(), true);
  });
  // A change could also be posted for later in addition to the immediate event. The tick would
  // deliver it, and listeners would then hear the same edit twice.
  window.Tick();
  EXPECT_EQ(probe.Deferred(), 0);
}

TEST_F(YOscillatorAdvancedSettingsTest, CheckBoxesCommitAndInvertRunsItsGeneratorEvent) {
  const auto settings = Open();
  YChangeProbe probe(*settings);
  YAdvancedEventLog log(*generator);
  auto& invert = dynamic_cast<YCheckBox&>(Named(*settings, "Invert"));
  invert.Toggle();
  EXPECT_EQ(generator->Invert, 1);
  EXPECT_EQ(log.events, std::vector<std::string>{"invert"});
  const std::vector<float> inverted = generator_test::TableOf(*generator);
  // The uninverted sine peaks at +1 at entry 2048. The table is read without a tick, so the toggle
  // itself must have rendered the new one.
  EXPECT_NEAR(inverted[2048], -1.0, 1e-4) << "rendered at once";
  auto& crossfading = dynamic_cast<YCheckBox&>(Named(*settings, "Crossfading"));
  const uint8_t before = generator->InterpolateShapeChanges;
  crossfading.Toggle();
  // Compared with the value read before and not with a fixed one, so the check does not depend on
  // the option's default.
  EXPECT_NE(generator->InterpolateShapeChanges, before);
  EXPECT_EQ(probe.Immediate(), 0) << "the options are not edits of the window";
}

TEST_F(YOscillatorAdvancedSettingsTest, KnobsRunTheGeneratorEventOfTheirValue) {
  const auto settings = Open();
  YAdvancedEventLog log(*generator);
  // "Scale" has an event of its own in the generator. The log must hold exactly that one, so an
  // additional harmonic or invert event fails too.
  ExecuteOnChange(Named(*settings, "Scale"));
  EXPECT_EQ(log.events, std::vector<std::string>{"scale"});
}

TEST_F(YOscillatorAdvancedSettingsTest, APresetRoundTripGivesTheSameOperationsAndLeavesTheOptions) {
  YPresetableObject::SetNamePrompt(&AdvancedNamePrompt);
  // These values are exact in binary, so the equality checks and the comparison of the saved text
  // are not disturbed by rounding.
  generator->EditSettings.Skew = 0.25;
  generator->EditSettings.PostScale = 2.5;
  generator->EditSettings.HarmonicPhase[1] = 0.125;
  generator->TransformEnable = 1;
  const auto settings = Open();
  YXMLItem saved;
  ASSERT_TRUE(settings->SavePreset(saved, 0, nullptr, false, YString()));
  EXPECT_EQ(FindStoredValue(saved, "name")->ToString().ToUTF8(), "Mine");
  const std::string stored = AdvancedOperationsText(saved);
  ASSERT_FALSE(stored.empty());

  // Moves the stored operations away from the saved values, so the load must really bring them
  // back and cannot pass on values that never changed.
  generator->EditSettings.Skew = -0.5;
  generator->EditSettings.PostScale = 1.0;
  generator->TransformEnable = 0;
  // These four are options and not operations. They are set before the load so that a preset that
  // overwrote them would be noticed.
  generator->Normalize = 1;
  generator->Invert = 1;
  generator->InterpolateShapeChanges = 0;
  generator->Interpolate10 = 0;
  YChangeProbe probe(*settings);
  ASSERT_TRUE(settings->LoadPreset(saved, nullptr));
  // A load reports itself differently from an edit: nothing runs during the call, and a single
  // deferred change arrives with the next tick, however many values were loaded.
  EXPECT_EQ(probe.Immediate(), 0);
  window.Tick();
  EXPECT_EQ(probe.Deferred(), 1);
  EXPECT_DOUBLE_EQ(generator->ActiveSettings.Skew, 0.25) << "committed";
  EXPECT_EQ(generator->TransformEnable, 1);
  EXPECT_TRUE(settings->GetShapeTransformEditor()->GetGraphEditor()->IsEnabled()) << "the switch follows";
  EXPECT_EQ(generator->Normalize, 1);
  EXPECT_EQ(generator->Invert, 1);
  EXPECT_EQ(generator->InterpolateShapeChanges, 0);
  EXPECT_EQ(generator->Interpolate10, 0);

  YXMLItem again;
  ASSERT_TRUE(settings->SavePreset(again, 0, nullptr, false, YString()));
  // Saving again after the load must give the same text, so no operation is lost or altered on the
  // way through the window.
  EXPECT_EQ(AdvancedOperationsText(again), stored);
}

TEST_F(YOscillatorAdvancedSettingsTest, ACancelledNameWritesNothing) {
  YPresetableObject::SetNamePrompt(&AdvancedCancelPrompt);
  const auto settings = Open();
  YXMLItem item;
  EXPECT_FALSE(settings->SavePreset(item, 0, nullptr, false, YString()));
  // The lookup returns null for a missing item and does not create one, so it shows that the save
  // stopped before it wrote any operation.
  EXPECT_EQ(item.FindSubitem(YString("Operations")), nullptr);
}

TEST_F(YOscillatorAdvancedSettingsTest, APresetsValuesOutsideTheRangesLoadHeldInThem) {
  const auto settings = Open();
  YXMLItem preset;
  // GetSubitem returns a reference and creates the item in the empty preset. All operations
  // without an attribute here are missing from the preset, and the load must still succeed.
  YXMLItem& operations = preset.GetSubitem(YString("Operations"));
  operations.SetAttribute(YHashedName(YString("PostScale")), YVariant(12.0));
  operations.SetAttribute(YHashedName(YString("Phase")), YVariant(5.0));
  // The attribute carries the harmonic's number and the array its index, so HarmonicPhase4 lands
  // at index 2. The range of a phase is 0 to 1, so -2 becomes 0.
  operations.SetAttribute(YHashedName(YString("HarmonicPhase4")), YVariant(-2.0));
  ASSERT_TRUE(settings->LoadPreset(preset, nullptr));
  EXPECT_DOUBLE_EQ(generator->EditSettings.PostScale, 10.0);
  EXPECT_DOUBLE_EQ(generator->EditSettings.Phase, 1.0);
  EXPECT_DOUBLE_EQ(generator->EditSettings.HarmonicPhase[2], 0.0);
  // The limits must hold before the commit. Otherwise the edit copy would show 10 while the
  // generator rendered with 12.
  EXPECT_DOUBLE_EQ(generator->ActiveSettings.PostScale, 10.0) << "what the generator renders";
  EXPECT_DOUBLE_EQ(generator->ActiveSettings.Phase, 1.0);
  EXPECT_DOUBLE_EQ(SettingOf(Named(*settings, "Scale")), 10.0);
}

TEST_F(YOscillatorAdvancedSettingsTest, ADamagedPresetThrowsWithNothingPublished) {
  const auto settings = Open();
  // Remembered before the load as the value that must still be active after the exception.
  const double rendered = generator->ActiveSettings.PostScale;
  YXMLItem preset;
  // This part of the preset is readable and only the sample below is damaged. The operations
  // therefore reach the edit copy, limited to 10, before the exception stops the load.
  preset.GetSubitem(YString("Operations")).SetAttribute(YHashedName(YString("PostScale")), YVariant(12.0));
  YXMLItem& sample = preset.GetSubitem(YString("CustomSample"));
  const char garbage[] = "not a sample at all";
  sample.SetBinaryValue(garbage, sizeof(garbage), false);
  sample.SetAttribute(YHashedName(YString("flac")), YVariant(int8_t{1}));
  EXPECT_THROW(settings->LoadPreset(preset, nullptr), YException);
  EXPECT_DOUBLE_EQ(generator->EditSettings.PostScale, 10.0) << "held in range";
  // The commit comes after the sample has been read, so the failed load leaves the rendered
  // settings as they were.
  EXPECT_DOUBLE_EQ(generator->ActiveSettings.PostScale, rendered) << "not published";
}

TEST_F(YOscillatorAdvancedSettingsTest, TheEditorsAdvancedButtonTogglesOneWindow) {
  // The host window is the editor's parent while the generator belongs to the fixture, which
  // destroys the generator first. This is why the test ends by deleting the editor.
  auto* editor = new YOscillatorEditor(&window.Root(), YString("Oscillator"), generator.get());
  editor->ToggleAdvancedSettingsWindow();
  YControl* opened = editor->GetAdvancedSettingsWindow();
  ASSERT_NE(dynamic_cast<YOscillatorAdvancedSettings*>(opened), nullptr);
  opened->SetSize({400, 400});
  EXPECT_TRUE(opened->IsShown());
  editor->ToggleAdvancedSettingsWindow();
  EXPECT_FALSE(opened->IsShown());
  editor->ToggleAdvancedSettingsWindow();
  // Toggling only hides this window and does not delete it, so the pointer from the first opening
  // stays valid and must come back.
  EXPECT_EQ(editor->GetAdvancedSettingsWindow(), opened) << "the same window again";
  EXPECT_TRUE(opened->IsShown());

  YChangeProbe probe(*editor);
  // Writes the edit copy alone. The active value can become 0.5 only when the change from the
  // window passes through the editor.
  generator->EditSettings.PostScale = 0.5;
  ExecuteOnChange(Named(*opened, "Scale"));
  EXPECT_EQ(probe.Immediate(), 1);
  EXPECT_DOUBLE_EQ(generator->ActiveSettings.PostScale, 0.5) << "the editor commits the window's edits";
  // The editor and its window go before the generator they edit.
  delete editor;
}

}  // namespace
