// The editor hooks of a MultiParameter: help texts, enabling and showing its controls, the choice
// selection, the button press (toggles, transitions, the randomizer under both locks as one undo
// step, also when a target throws), choice changes, order controls filled from Info, and letting
// go of the editor's objects. Controls and the plug-in's editor hooks are recording fakes.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "model/YModelTestSupport.h"
#include "core/YCoreTestSupport.h"
#include "core/containers/YStringMap.h"
#include "core/system/YColorConversion.h"
#include "core/system/YSystem.h"
#include "core/threads/YDeferredCallQueue.h"
#include "model/base/YAudioPluginBase.h"
#include "model/parameters/YCaptionListSetting.h"
#include "model/multiparameters/YMultiParameter.h"
#include "model/multiparameters/YOrderControlBase.h"
#include "model/parameters/YParameterControlBase.h"
#include "model/multiparameters/YParameterLink.h"

namespace {

using Log = std::vector<std::string>;

// The plug-in core's editor and undo hooks, recorded with what held at the time.
class RecordingPlugin : public YAudioPluginBase {
 public:
  // Records the undo group's depth at the moment of the store.
  // RandomizerPressIsOneUndoStepUnderBothLocks expects 0 here but 1 in the target, so the store
  // lies outside the group and the propagation inside it.
  void UndoStoreSettings() override {
    log.push_back("undo");
    undoDepthAtStore = GetUndoGroupDepth();
  }
  void InvalidateEditor() override { log.push_back("invalidate"); }
  void RelayoutEditor() override { log.push_back("relayout"); }

  Log log;
  // Starts at -1 because 0 is a real depth: a store that never ran cannot pass for one made
  // outside a group.
  int32_t undoDepthAtStore = -1;
};

class FakeControl : public YParameterControlBase {
 public:
  // Counts calls, not changes, so a test can tell that a pass reached this control even when its
  // state stayed the same.
  void SetEnabled(bool on) override {
    enabled = on;
    ++updates;
  }
  // The result says whether the state really changed. The relayout test rests on it: hiding a
  // visible control returns true, hiding it again returns false, and the second pass then asks for
  // no relayout.
  bool SetVisible(bool on) override {
    const bool changed = on != visible;
    visible = on;
    return changed;
  }
  void SetChecked(bool) override {}
  void SetHelp(const YString& text) override { help = text; }

  bool enabled = true;
  bool visible = true;
  int updates = 0;
  YString help;
};

class FakeOrderControl : public YOrderControlBase {
 public:
  struct Cell {
    std::string caption;
    uint32_t color;
    uint8_t alignment;
  };
  // Copies the text, colour and alignment out of the caption, so the checks do not depend on how
  // long the caption lives. Cells are appended and never cleared, so a control that is to be
  // filled twice needs a fresh fake.
  void AddCell(const YListCaptionRef& caption, uint32_t color) override {
    cells.push_back(Cell{caption->GetText().ToUTF8(), color, caption->GetAlignment()});
  }
  void SyncFromParameter() override { ++syncs; }
  void Repaint() override { ++repaints; }
  void SetEnabled(bool) override {}
  bool SetVisible(bool) override { return false; }
  void SetChecked(bool) override {}
  void SetHelp(const YString& text) override { help = text.ToUTF8(); }

  std::vector<Cell> cells;
  std::string help;
  int syncs = 0;
  int repaints = 0;
};

// A target row that records every stored value it is given and what held meanwhile; it may refuse.
class WatchedTarget : public YRangeParameterOf<> {
 public:
  explicit WatchedTarget(RecordingPlugin& plugin) : plugin_(plugin) {}
  // Notes the position, locks and undo depth before it may throw, so a refused call is still
  // visible in the records. The throw comes before the base call, which leaves the stored value as
  // it was.
  bool SetNormalized(double position) override {
    values.push_back(position);
    // True only if the calling thread holds both locks at once; one of them alone is not enough.
    locksHeld = plugin_.GetProcessingLock().IsHeldByCaller() && plugin_.GetPluginLock().IsHeldByCaller();
    undoDepth = plugin_.GetUndoGroupDepth();
    if (refuse) throw YException(YString("refused"));
    return YRangeParameterOf<>::SetNormalized(position);
  }
  std::vector<double> values;
  bool locksHeld = false;
  int32_t undoDepth = -1;
  bool refuse = false;

 private:
  RecordingPlugin& plugin_;
};

struct ChangeCounter : YEventReceiver {
  explicit ChangeCounter(Log& log) : log_(log) {}
  // Disconnects while this object is still whole, so that no event can call OnChange on a receiver
  // that is partly destroyed.
  ~ChangeCounter() override { DisconnectAll(); }
  void OnChange(const YParameterEventArgs&) { log_.push_back("change"); }
  Log& log_;
};

// Counts the deletions of rich caption contents.
class CountedContent : public YCaptionContent {
 public:
  // Keeps a reference to the caller's counter, which must therefore outlive the content and
  // whatever shares it.
  explicit CountedContent(int& deaths) : deaths_(deaths) {}
  ~CountedContent() override { ++deaths_; }
  YString GetText() const override { return YString("rich"); }

 private:
  int& deaths_;
};

class YMultiParameterEditorTest : public model_test::YSystemTest {
 protected:
  // Gives the target the name T0, by which LinkToTarget finds it. The table is rebuilt after the
  // parameter is added, so that it takes the target in.
  void SetUp() override {
    YSystemTest::SetUp();
    target.Register(nullptr, YString("T0"), YString(), YTinyString());
    YString prefix;
    plugin.AddParameter(&target, prefix);
    plugin.RebuildParameterTable();
  }

  // The plug-in keeps the returned object; no test deletes it. The order of the calls matters in
  // the order control tests, where "*1" names the first MultiParameter added and "*2" the second.
  YMultiParameter* Add(YMultiParameterMode mode, double value = 0.0) {
    YMultiParameter* mp = plugin.AddMultiParameter();
    mp->mode = mode;
    mp->GetValueParameter().WriteLoaded(value);
    mp->Refresh();
    return mp;
  }
  // The name must be set before ResolveTarget, which has nothing else to find the target by, and
  // the link must be in the list before AttachLinks runs. The list is handed a bare pointer that
  // nothing here deletes.
  void LinkToTarget(YMultiParameter& mp) {
    auto* link = new YParameterLink(&plugin);
    link->SetParameterName(YString("T0"));
    link->ResolveTarget();
    mp.GetLinks().Append(link);
    mp.AttachLinks();
  }
  // Puts the fake straight into the controls list instead of going through AttachControl, so tests
  // using this helper call UpdateControls or PressButton themselves rather than wait for a
  // deferred call.
  FakeControl& Attach(YMultiParameter& mp) {
    fakes.push_back(std::make_unique<FakeControl>());
    mp.controls.push_back(fakes.back().get());
    return *fakes.back();
  }
  // Reads the value in the setting. The parameter's current value is a separate reading, which the
  // trigger and randomizer tests check beside this one.
  static double StoredValue(YMultiParameter& mp) { return mp.GetValueParameter().GetSetting()->GetValue(); }

  RecordingPlugin plugin;
  // Declared after the plug-in because it keeps a reference to it: members are built in this order
  // and destroyed in reverse, so the plug-in is there for the target's whole life.
  WatchedTarget target{plugin};
  // The MultiParameters hold bare pointers to these fakes. Each fake has its own allocation, so
  // the pointers stay valid when the vector grows.
  std::vector<std::unique_ptr<FakeControl>> fakes;
};

// ---- help texts ----

TEST_F(YMultiParameterEditorTest, HelpTextByModeMarkupAndMacro) {
  // Macros are stored without the "#" that an info text puts before their name. The macro's text
  // then goes through the same markup test as a literal one: the first gets its line break
  // replaced, the second keeps it.
  GetSystem().GetTextMacros().Set(YString("gainhelp"), YString("Gain.\nIn dB."));
  GetSystem().GetTextMacros().Set(YString("markup"), YString("<b>Gain</b>\nkept"));
  struct Case {
    const char* info;
    int32_t editorMode;
    const char* help;
  };
  // A text counts as markup when a ">" follows a "<", and its line breaks then stay. "a < b and c
  // > d" passes that test although it holds no tag, while "only < here" has no ">" and gets "<p>"
  // for the break.
  const Case cases[] = {
      {"One.\nTwo.", 0, "One.<p>Two."},
      {"a < b and c > d\nstays", 0, "a < b and c > d\nstays"},
      {"only < here\nline", 0, "only < here<p>line"},
      {"#gainhelp", 0, "Gain.<p>In dB."},
      {"#markup", 0, "<b>Gain</b>\nkept"},
      {"#unknown", 0, ""},
      {"", 0, ""},
      // The Order modes drop the cell list before the first "<"; without "<" there is no help.
      {"Comp;Gate<b>Order</b>\nof cells", 31, "<b>Order</b>\nof cells"},
      {"Comp;Gate<i>x\ny", 32, "<i>x\ny"},
      {"Comp;Gate\nno help", 31, ""},
      {"Comp;Gate\nno help", 30, "Comp;Gate<p>no help"},
  };
  YMultiParameter* mp = Add(YMultiParameterMode::Normal);
  for (const Case& c : cases) {
    mp->info = YString::FromUTF8(c.info);
    mp->editor.editorMode = c.editorMode;
    EXPECT_EQ(mp->GetHelpText().ToUTF8(), c.help) << c.info;
    // The Value's own help must agree with GetHelpText in each case, whichever of the two the
    // editor asks.
    EXPECT_EQ(mp->GetValueParameter().GetHelp().ToUTF8(), c.help) << c.info;
  }
}

// ---- UpdateControls ----

TEST_F(YMultiParameterEditorTest, UpdateControlsEnablesAndShowsByTheSwitches) {
  struct Case {
    bool enabled;
    bool visible;
    bool advanced;
    bool advancedShown;
    bool hideOnBypass;
    bool bypassed;
    bool expectEnabled;
    bool expectShown;
  };
  // The fourth row differs from the other hidden ones: an advanced control that is not shown is
  // also disabled, whereas the Visible switch and the bypass leave the enabling alone.
  const Case cases[] = {
      {true, true, false, false, false, false, true, true},
      {false, true, false, false, false, false, false, true},
      {true, false, false, false, false, false, true, false},
      {true, true, true, false, false, false, false, false},  // advanced, advanced controls hidden
      {true, true, true, true, false, false, true, true},
      {true, true, false, false, true, true, true, false},    // hides while bypassed
      {true, true, false, false, true, false, true, true},
      {true, true, false, false, false, true, true, true},    // bypass alone hides nothing
  };
  // One MultiParameter serves all the rows, so the loop has to set all six switches each time; one
  // left out would carry over from the row before.
  YMultiParameter* mp = Add(YMultiParameterMode::Normal);
  FakeControl& control = Attach(*mp);
  for (const Case& c : cases) {
    mp->GetEnabledParameter().SetValue(c.enabled);
    mp->GetVisibleParameter().SetValue(c.visible);
    mp->editor.advanced = c.advanced;
    plugin.SetAdvancedControlsShown(c.advancedShown);
    mp->hideOnBypass = c.hideOnBypass ? 1 : 0;
    plugin.SetBypassed(c.bypassed);
    mp->UpdateControls();
    // The loop variable refers into the array, so the address difference is the row number. Taking
    // the row by value would break this.
    const int index = static_cast<int>(&c - cases);
    EXPECT_EQ(control.enabled, c.expectEnabled) << index;
    EXPECT_EQ(control.visible, c.expectShown) << index;
  }
}

TEST_F(YMultiParameterEditorTest, UpdateControlsFollowsTheControllerQuantized) {
  YMultiParameter* controller = Add(YMultiParameterMode::Normal);
  YMultiParameter* mp = Add(YMultiParameterMode::Normal);
  FakeControl& control = Attach(*mp);
  mp->controllerMultiParameter = controller;
  struct Case {
    int32_t steps;
    double value;
    bool enabled;
  };
  // The controller enables from 0.5 upwards, 0.5 included. With three values the position is
  // rounded first: 0.3 * 2 = 0.6 rounds to 1, which is position 0.5 and enables; 0.2 * 2 = 0.4
  // rounds to 0 and disables.
  const Case cases[] = {
      {1, 0.4, false}, {1, 0.5, true}, {1, 0.3, false},
      // Three values: 0.3 lies nearest to the middle one (0.5); 0.2 to 0.
      {3, 0.3, true}, {3, 0.2, false},
      // Two steps give no value count: continuous.
      {2, 0.3, false},
  };
  for (const Case& c : cases) {
    // The step count is written directly into the setting, so AfterSetup has to follow before the
    // controller's new Value is judged by it.
    controller->GetStepCountParameter().GetSetting()->SetValue(c.steps);
    controller->AfterSetup();
    controller->GetValueParameter().WriteLoaded(c.value);
    mp->UpdateControls();
    EXPECT_EQ(control.enabled, c.enabled) << c.steps << " " << c.value;
  }
  // A disabled MultiParameter stays disabled whatever its controller says.
  mp->GetEnabledParameter().SetValue(false);
  controller->GetValueParameter().WriteLoaded(1.0);
  mp->UpdateControls();
  EXPECT_FALSE(control.enabled);
}

// Three controls report a change in the same pass, yet the log must hold a single relayout: the
// reports are gathered and answered once.
TEST_F(YMultiParameterEditorTest, UpdateControlsRelaysOutOnceForAnyVisibilityChange) {
  YMultiParameter* mp = Add(YMultiParameterMode::Normal);
  for (int i = 0; i < 3; ++i) Attach(*mp);
  mp->GetVisibleParameter().SetValue(false);
  mp->UpdateControls();
  EXPECT_EQ(plugin.log, (Log{"relayout"}));
  mp->UpdateControls();  // nothing changed
  EXPECT_EQ(plugin.log, (Log{"relayout"}));
  for (const auto& fake : fakes) EXPECT_FALSE(fake->visible);
}

TEST_F(YMultiParameterEditorTest, UpdateControlsSelectsTheChoiceEntry) {
  struct Case {
    YMultiParameterMode mode;
    bool cyclic;
    double value;
    int32_t entry;
  };
  // Four banks lie at thirds when not cyclic: 0.6 * 3 = 1.8 rounds to entry 2. Cyclic banks lie at
  // quarters: 0.75 * 4 = 3, and 1.0 * 4 = 4 wraps to 0. Three plain captions lie at halves: 0.3 *
  // 2 = 0.6 rounds to entry 1.
  const Case cases[] = {
      {YMultiParameterMode::Banks, false, 0.0, 0},     {YMultiParameterMode::Banks, false, 1.0 / 3, 1},
      {YMultiParameterMode::Banks, false, 0.6, 2},     {YMultiParameterMode::Banks, false, 1.0, 3},
      {YMultiParameterMode::Banks, true, 0.25, 1},     {YMultiParameterMode::Banks, true, 0.75, 3},
      {YMultiParameterMode::Banks, true, 1.0, 0},      // wraps to the first bank
      // Plain captions (three here): by the position.
      {YMultiParameterMode::Normal, false, 0.0, 0},    {YMultiParameterMode::Normal, false, 0.3, 1},
      {YMultiParameterMode::Normal, false, 0.8, 2},
  };
  for (const Case& c : cases) {
    YMultiParameter* mp = Add(c.mode, c.value);
    mp->cyclicMode = c.cyclic;
    Attach(*mp);
    const int32_t entries = c.mode == YMultiParameterMode::Banks ? 4 : 3;
    for (int32_t k = 0; k < entries; ++k) mp->choiceCaptions.push_back(YListCaption::MakeText(YString("c"), 24));
    // The setting is given the address of the caption list, not a copy, so the list must stay in
    // place as long as the setting is used.
    mp->choiceSetting = std::make_unique<YCaptionListSetting>(&mp->choiceCaptions, 0, 0);
    // Clears the mark so that WasChanged can only come from UpdateControls. The rows that expect
    // entry 0 start at entry 0 and still expect the mark, so it is set even when the selection
    // stays the same.
    mp->choiceSetting->ClearChanged();
    mp->UpdateControls();
    EXPECT_EQ(mp->choiceSetting->GetValue(), c.entry) << c.value;
    EXPECT_TRUE(mp->choiceSetting->WasChanged());
  }
}

// ---- attached controls follow their MultiParameter ----

// A stored change of Enabled, Visible or the Value (a host's, a link's, a recall's) reaches the
// attached controls when the deferred calls next run, on the thread that runs them, and not before.
// Without controls, never attached or released, the three stay unheard: an audio thread's change
// then posts nothing.
TEST_F(YMultiParameterEditorTest, AttachedControlsFollowEachChangeAtTheNextFlush) {
  YMultiParameter* mp = Add(YMultiParameterMode::Banks);
  // The order matters: the parameter field of the cases below indexes this array, 0 for Enabled, 1
  // for Visible and 2 for the Value.
  YParameterInterface* heard[] = {&mp->GetEnabledParameter(), &mp->GetVisibleParameter(), &mp->GetValueParameter()};
  for (YParameterInterface* parameter : heard) EXPECT_TRUE(parameter->EditedEvent().IsCertainlyUnheard());
  FakeControl control;
  mp->AttachControl(&control);
  // A null control is ignored and takes no place in the list.
  mp->AttachControl(nullptr);
  EXPECT_EQ(mp->controls.size(), 1u);
  for (int32_t k = 0; k < mp->GetBankCount(); ++k) mp->choiceCaptions.push_back(YListCaption::MakeText(YString("c"), 24));
  mp->choiceSetting = std::make_unique<YCaptionListSetting>(&mp->choiceCaptions, 0, 0);

  struct Case {
    int32_t parameter;  // into heard
    double value;
    bool enabled, visible;
    int32_t entry;
    const char* log;  // what the plug-in heard, "" for nothing
  };
  // The rows build on each other, so each one states the whole state after its step: the control
  // disabled in the second row is still disabled in the fourth. Only a change of visibility asks
  // for a relayout; enabling and selecting do not.
  const Case cases[] = {
      {1, 0.0, true, false, 0, "relayout"},
      {0, 0.0, false, false, 0, ""},
      {1, 1.0, false, true, 0, "relayout"},
      {2, 1.0, false, true, 3, ""},
      {0, 1.0, true, true, 3, ""},
  };
  for (const Case& c : cases) {
    const int index = static_cast<int>(&c - cases);
    // Keeps the state from before the change, since the control must still show it until the queue
    // is flushed.
    const bool wasEnabled = control.enabled, wasVisible = control.visible;
    plugin.log.clear();
    heard[c.parameter]->SetNormalized(c.value);
    EXPECT_EQ(control.enabled, wasEnabled) << index;
    EXPECT_EQ(control.visible, wasVisible) << index;
    GetDeferredCallQueue().Flush();
    EXPECT_EQ(control.enabled, c.enabled) << index;
    EXPECT_EQ(control.visible, c.visible) << index;
    EXPECT_EQ(mp->choiceSetting->GetValue(), c.entry) << index;
    EXPECT_EQ(plugin.log, c.log[0] != 0 ? Log{c.log} : Log{}) << index;
  }

  // The control is a local of this test and goes before the plug-in does, so the MultiParameter
  // has to let go of it first. Hiding after the release must then leave the control visible, even
  // after a flush.
  mp->ReleaseGUI();
  for (YParameterInterface* parameter : heard) EXPECT_TRUE(parameter->EditedEvent().IsCertainlyUnheard());
  mp->GetVisibleParameter().SetNormalized(0.0);
  GetDeferredCallQueue().Flush();
  EXPECT_TRUE(control.visible);
}

// ---- PressButton ----

TEST_F(YMultiParameterEditorTest, PressButtonTriggersSetAndOthersToggle) {
  YMultiParameter* trigger = Add(YMultiParameterMode::Trigger);
  YMultiParameter* normal = Add(YMultiParameterMode::Normal);
  // The trigger goes to 1 on the first press and stays there. The normal one flips between the
  // ends: 1, 0, 1 for presses 0, 1 and 2.
  for (int press = 0; press < 3; ++press) {
    trigger->PressButton();
    normal->PressButton();
    EXPECT_EQ(StoredValue(*trigger), 1.0) << press;
    EXPECT_EQ(trigger->GetValueParameter().GetCurrentValue(), 1.0) << press;
    EXPECT_EQ(StoredValue(*normal), press % 2 == 0 ? 1.0 : 0.0) << press;
  }
}

TEST_F(YMultiParameterEditorTest, PressButtonStartsTheTransitionPropagatesUpdatesAllThenNotifies) {
  YMultiParameter* other = Add(YMultiParameterMode::Normal);
  YMultiParameter* sw = Add(YMultiParameterMode::Switch);
  YMultiParameter* normal = Add(YMultiParameterMode::Normal);
  LinkToTarget(*normal);
  FakeControl& otherControl = Attach(*other);
  // Writes into the plug-in's own log, so that the order of the editor's invalidation and the
  // change event can be compared in one list.
  ChangeCounter changes(plugin.log);
  normal->GetValueParameter().ChangeEvent().AddCallback(&changes, &ChangeCounter::OnChange);
  sw->GetValueParameter().ChangeEvent().AddCallback(&changes, &ChangeCounter::OnChange);

  normal->PressButton();
  EXPECT_EQ(target.GetSetting()->GetValue(), 1.0);  // propagated
  EXPECT_FALSE(normal->transitioning);
  EXPECT_EQ(otherControl.updates, 1);               // every MultiParameter's controls follow
  EXPECT_EQ(plugin.log, (Log{"invalidate", "change"}));

  plugin.log.clear();
  sw->PressButton();
  EXPECT_TRUE(sw->transitioning);
  EXPECT_EQ(sw->rampStep, 1.0);
  // No audio is processed between the two presses, so this one meets a transition still under way
  // and turns its direction round.
  sw->PressButton();
  EXPECT_EQ(sw->rampStep, -1.0);
  EXPECT_EQ(plugin.log, (Log{"invalidate", "change", "invalidate", "change"}));
}

TEST_F(YMultiParameterEditorTest, RandomizerPressIsOneUndoStepUnderBothLocks) {
  YMultiParameter* mp = Add(YMultiParameterMode::Trigger);
  mp->randomizer = true;
  LinkToTarget(*mp);
  mp->PressButton();
  // The value itself is random, so only the number of propagations can be checked here.
  EXPECT_EQ(target.values.size(), 1u);  // one propagation, to a random value
  EXPECT_TRUE(target.locksHeld);
  EXPECT_EQ(target.undoDepth, 1);
  EXPECT_EQ(plugin.undoDepthAtStore, 0);
  EXPECT_EQ(plugin.log, (Log{"undo", "invalidate"}));
  // The press leaves no trace in the MultiParameter: stored value, current value, last trigger
  // value and ramp are all back at 0, ready for another press.
  EXPECT_EQ(StoredValue(*mp), 0.0);
  EXPECT_EQ(mp->GetValueParameter().GetCurrentValue(), 0.0);
  EXPECT_EQ(mp->lastTriggerValue, 0.0);
  EXPECT_EQ(mp->rampPosition, 0.0);
  EXPECT_EQ(plugin.GetUndoGroupDepth(), 0);
  EXPECT_FALSE(plugin.GetProcessingLock().IsHeldByCaller());
  EXPECT_FALSE(plugin.GetPluginLock().IsHeldByCaller());

  // With switch time the randomizer takes the ordinary road: a transition, no undo step of its own.
  plugin.log.clear();
  mp->GetSwitchTimeParameter().WriteLoaded(0.5);
  mp->PressButton();
  EXPECT_TRUE(mp->transitioning);
  EXPECT_EQ(plugin.log, (Log{"invalidate"}));
}

TEST_F(YMultiParameterEditorTest, ActLikeRandomizerPropagatesAtOneThenAtZero) {
  YMultiParameter* mp = Add(YMultiParameterMode::Normal);
  mp->actLikeRandomizer = true;
  LinkToTarget(*mp);
  mp->PressButton();
  // Unlike the trigger randomizer this propagates twice, at 1 and then at 0. The Value ends at 0,
  // but lastTriggerValue keeps the 1.
  EXPECT_EQ(target.values, (std::vector<double>{1.0, 0.0}));
  EXPECT_EQ(StoredValue(*mp), 0.0);
  EXPECT_EQ(mp->lastTriggerValue, 1.0);
  EXPECT_EQ(mp->rampPosition, 0.0);
  EXPECT_EQ(plugin.GetUndoGroupDepth(), 0);
}

TEST_F(YMultiParameterEditorTest, RandomizerPressReleasesEverythingWhenATargetThrows) {
  YMultiParameter* mp = Add(YMultiParameterMode::Normal);
  mp->actLikeRandomizer = true;
  LinkToTarget(*mp);
  target.refuse = true;
  // The exception must reach the caller of PressButton and not be swallowed. The undo group and
  // both locks therefore have to be let go while it passes through.
  core_test::ExpectThrows([&] { mp->PressButton(); }, "refused", 0);
  EXPECT_EQ(target.undoDepth, 1);
  EXPECT_EQ(plugin.GetUndoGroupDepth(), 0);
  EXPECT_FALSE(plugin.GetProcessingLock().IsHeldByCaller());
  EXPECT_FALSE(plugin.GetPluginLock().IsHeldByCaller());
  // Nothing stays half-done: the next press propagates again.
  target.refuse = false;
  // The refused call was recorded too, so the list is emptied before the second press is checked.
  target.values.clear();
  mp->PressButton();
  EXPECT_EQ(target.values, (std::vector<double>{1.0, 0.0}));
}

// The randomizer runs the deferred calls its propagation posted (the editor's notices) at once, but
// the queue is the whole process's: its calls run only after both plug-in locks are let go, still
// inside the randomizer's undo step.
TEST_F(YMultiParameterEditorTest, RandomizerRunsTheDeferredCallsAfterLettingTheLocksGo) {
  struct EditedWitness : YEventReceiver {
    explicit EditedWitness(RecordingPlugin& p) : plugin(p) {}
    ~EditedWitness() override { DisconnectAll(); }
    void OnEdited(const YParameterEventArgs&) {
      ++calls;
      // Counts instead of remembering the last state, so that one call made under a lock is not
      // hidden by a later one made without.
      if (plugin.GetProcessingLock().IsHeldByCaller() || plugin.GetPluginLock().IsHeldByCaller()) ++underLocks;
      undoDepth = plugin.GetUndoGroupDepth();
    }
    RecordingPlugin& plugin;
    int calls = 0;
    int underLocks = 0;
    int32_t undoDepth = -1;
  };
  for (const bool actLike : {false, true}) {
    SCOPED_TRACE(actLike ? "acts like a randomizer" : "trigger randomizer");
    YMultiParameter* mp = Add(actLike ? YMultiParameterMode::Normal : YMultiParameterMode::Trigger);
    mp->randomizer = !actLike;
    mp->actLikeRandomizer = actLike;
    LinkToTarget(*mp);
    // Runs whatever the setup has posted before the witness listens, so that the count below
    // belongs to the press alone.
    GetDeferredCallQueue().Flush();
    EditedWitness witness(plugin);
    mp->GetValueParameter().EditedEvent().AddCallback(&witness, &EditedWitness::OnEdited);
    mp->PressButton();
    // Nothing flushes the queue between the press and this check, so the call must have run inside
    // PressButton. One notice is expected on both roads, also on the one that propagates twice.
    EXPECT_EQ(witness.calls, 1);
    EXPECT_EQ(witness.underLocks, 0);
    EXPECT_EQ(witness.undoDepth, 1);
    EXPECT_EQ(plugin.GetUndoGroupDepth(), 0);
  }
}

// ---- OnChoiceChanged ----

TEST_F(YMultiParameterEditorTest, ChoiceChangeSetsThePositionAndNotifies) {
  struct Case {
    YMultiParameterMode mode;
    bool cyclic;
    int32_t captions;
    int32_t entry;
    double value;
  };
  // The position is entry / (captions - 1), so entry 1 of 4 gives 1/3; cyclic banks divide by the
  // count, so the same entry gives 1/4. A single caption would divide by zero and gives 1.0
  // instead.
  const Case cases[] = {
      {YMultiParameterMode::Banks, false, 4, 0, 0.0},       {YMultiParameterMode::Banks, false, 4, 1, 1.0 / 3},
      {YMultiParameterMode::Banks, false, 4, 2, 2.0 / 3},   {YMultiParameterMode::Banks, false, 4, 3, 1.0},
      {YMultiParameterMode::Banks, true, 4, 0, 0.0},        {YMultiParameterMode::Banks, true, 4, 1, 0.25},
      {YMultiParameterMode::Banks, true, 4, 2, 0.5},        {YMultiParameterMode::Banks, true, 4, 3, 0.75},
      {YMultiParameterMode::Normal, false, 3, 1, 0.5},      {YMultiParameterMode::Normal, false, 1, 0, 1.0},
  };
  Log log;
  ChangeCounter changes(log);
  for (const Case& c : cases) {
    // Starts at 0.2, a position that no row expects, so a Value left untouched fails in each of
    // them.
    YMultiParameter* mp = Add(c.mode, 0.2);
    mp->cyclicMode = c.cyclic;
    for (int32_t k = 0; k < c.captions; ++k) mp->choiceCaptions.push_back(YListCaption::MakeText(YString("c"), 24));
    mp->choiceSetting = std::make_unique<YCaptionListSetting>(&mp->choiceCaptions, 0, c.entry);
    mp->GetValueParameter().ChangeEvent().AddCallback(&changes, &ChangeCounter::OnChange);
    log.clear();
    mp->OnChoiceChanged();
    EXPECT_NEAR(StoredValue(*mp), c.value, 1e-12) << c.entry;
    EXPECT_EQ(log, (Log{"change"}));
  }
  // Without a choice setting only the notification remains.
  YMultiParameter* plain = Add(YMultiParameterMode::Normal, 0.2);
  plain->GetValueParameter().ChangeEvent().AddCallback(&changes, &ChangeCounter::OnChange);
  log.clear();
  plain->OnChoiceChanged();
  EXPECT_EQ(StoredValue(*plain), 0.2);
  EXPECT_EQ(log, (Log{"change"}));
}

TEST_F(YMultiParameterEditorTest, ChoiceChangePropagates) {
  YMultiParameter* mp = Add(YMultiParameterMode::Normal, 0.0);
  LinkToTarget(*mp);
  for (int32_t k = 0; k < 3; ++k) mp->choiceCaptions.push_back(YListCaption::MakeText(YString("c"), 24));
  // Entry 2 of three captions is position 2 / 2 = 1.0, which the link hands on to the target.
  mp->choiceSetting = std::make_unique<YCaptionListSetting>(&mp->choiceCaptions, 0, 2);
  mp->OnChoiceChanged();
  EXPECT_EQ(target.GetSetting()->GetValue(), 1.0);
}

// ---- SetupOrderControl ----

TEST_F(YMultiParameterEditorTest, OrderControlFromInfo) {
  YMultiParameter* mp = Add(YMultiParameterMode::Normal);
  YMultiParameter* second = Add(YMultiParameterMode::Normal);
  // Cells are split at ";". Within a cell "#" starts the colour and "*" the number of the
  // MultiParameter whose Value enables it, counted from 1. The first "<" ends the list and begins
  // the help text.
  mp->info = YString("Comp#Dynamics*2;Gate*0;Eq#FF0000<b>Order</b>");
  FakeOrderControl order;
  ASSERT_TRUE(mp->SetupOrderControl(order));
  EXPECT_EQ(order.GetPermutation().GetCount(), 3);
  ASSERT_EQ(order.cells.size(), 3u);
  EXPECT_EQ(order.cells[0].caption, "Comp");
  EXPECT_EQ(order.cells[0].color, 0xFF7F5D00u);
  EXPECT_EQ(order.cells[1].caption, "Gate");
  // A cell that gives no colour takes the one for its own position, counted from 0.
  EXPECT_EQ(order.cells[1].color, IndexColor(1));
  EXPECT_EQ(order.cells[2].caption, "Eq");
  EXPECT_EQ(order.cells[2].color, ParseColorHex(YString("FF0000")));
  for (const auto& cell : order.cells) EXPECT_EQ(cell.alignment, 24);
  // "*2" leads to the second MultiParameter's Value. "*0" and a missing "*" both give null, which
  // keeps the list in step with the cells.
  EXPECT_EQ(order.GetEnableParameters(),
            (std::vector<YParameterInterface*>{&second->GetValueParameter(), nullptr, nullptr}));
  EXPECT_EQ(order.help, "<b>Order</b>");
  EXPECT_EQ(order.syncs, 1);

  // The enabling Value repaints the control when it is edited, through one callback.
  YEvent<YParameterEventArgs>& edited = second->GetValueParameter().EditedEvent();
  EXPECT_EQ(edited.GetCallbackCount(), 1);
  // NotifyEdited only posts the notice, so the repaint cannot be seen until the queue has been
  // flushed.
  second->GetValueParameter().NotifyEdited();
  GetDeferredCallQueue().Flush();
  EXPECT_EQ(order.repaints, 1);
}

TEST_F(YMultiParameterEditorTest, OrderControlCellsAndEntries) {
  YMultiParameter* first = Add(YMultiParameterMode::Normal);
  YMultiParameter* second = Add(YMultiParameterMode::Normal);
  YParameterInterface* v1 = &first->GetValueParameter();
  YParameterInterface* v2 = &second->GetValueParameter();
  struct Case {
    const char* info;
    std::vector<std::string> captions;
    std::vector<YParameterInterface*> entries;
  };
  // Two MultiParameters exist, so 1 and 2 are the valid numbers and -1, 0 and 3 give null. An
  // empty cell keeps its place with an empty caption. Leading spaces go, as does the one after
  // "Trim", but the space before "*" stays in "Pad ".
  const Case cases[] = {
      {"A*1;;B*2", {"A", "", "B"}, {v1, nullptr, v2}},
      {"A;B*1;C*2", {"A", "B", "C"}, {}},                    // cell 0 without "*": no entries at all
      {"A*0;B;C*2", {"A", "B", "C"}, {nullptr, nullptr, v2}},
      {"A*-1;B*3", {"A", "B"}, {nullptr, nullptr}},          // out of range both ways
      {"A*99999999999999999999;B*2x", {"A", "B"}, {nullptr, v2}},  // saturated; digits end at "x"
      {"  Pad *1 ; Trim#00FF00 ", {"Pad ", "Trim"}, {v1, nullptr}},
      {"A*2;B*2", {"A", "B"}, {v2, v2}},
      {"<b>only help</b>", {}, {}},
  };
  for (const Case& c : cases) {
    first->info = YString::FromUTF8(c.info);
    // Made anew for each row, so its cells start empty and its repaint callbacks go with it at the
    // end of the pass; the count of 0 after the loop depends on that.
    FakeOrderControl order;
    ASSERT_TRUE(first->SetupOrderControl(order)) << c.info;
    std::vector<std::string> captions;
    for (const auto& cell : order.cells) captions.push_back(cell.caption);
    EXPECT_EQ(captions, c.captions) << c.info;
    EXPECT_EQ(order.GetPermutation().GetCount(), static_cast<int32_t>(c.captions.size())) << c.info;
    EXPECT_EQ(order.GetEnableParameters(), c.entries) << c.info;
  }
  // One repaint callback per control and Value, however often a control names it.
  EXPECT_EQ(v2->EditedEvent().GetCallbackCount(), 0);  // the controls above are gone
  FakeOrderControl order;
  first->info = YString("A*2;B*2");
  first->SetupOrderControl(order);
  EXPECT_EQ(v2->EditedEvent().GetCallbackCount(), 1);
}

// A cell colour that names no category is read as hex, cut before the "*".
TEST_F(YMultiParameterEditorTest, OrderControlHexColour) {
  YMultiParameter* mp = Add(YMultiParameterMode::Normal);
  mp->info = YString("Comp#Dynamics*2;Gate*0;Eq#FF0000<b>Order</b>");
  FakeOrderControl order;
  ASSERT_TRUE(mp->SetupOrderControl(order));
  ASSERT_EQ(order.cells.size(), 3u);
  // Six digits carry no alpha, so the colour is opaque: FF goes in front of FF0000.
  EXPECT_EQ(order.cells[2].color, 0xFFFF0000u);
  // A hex text cut by "*": alpha 0x80 from eight digits.
  mp->info = YString("Pad#00ff0080*1");
  FakeOrderControl second;
  ASSERT_TRUE(mp->SetupOrderControl(second));
  // With eight digits the last two are the alpha and move to the front: 00ff0080 becomes
  // 0x8000FF00.
  EXPECT_EQ(second.cells[0].color, 0x8000FF00u);
}

TEST_F(YMultiParameterEditorTest, OrderControlEdges) {
  YMultiParameter* mp = Add(YMultiParameterMode::Normal);
  FakeOrderControl order;
  mp->info = YString();
  // An empty info is refused and leaves the control untouched. An info with help but no cells is
  // accepted instead, as the "<b>only help</b>" row above shows.
  EXPECT_FALSE(mp->SetupOrderControl(order));
  EXPECT_EQ(order.syncs, 0);
  EXPECT_TRUE(order.cells.empty());

  // More cells than the permutation holds: the first twelve, with their index colours.
  mp->info = YString("a;b;c;d;e;f;g;h;i;j;k;l;m;n");
  ASSERT_TRUE(mp->SetupOrderControl(order));
  EXPECT_EQ(order.GetPermutation().GetCount(), YPermutation::kMaxCount);
  ASSERT_EQ(order.cells.size(), static_cast<size_t>(YPermutation::kMaxCount));
  EXPECT_EQ(order.cells[11].caption, "l");
  EXPECT_EQ(order.cells[11].color, IndexColor(11));
  EXPECT_EQ(order.help, "");
}

// ---- ReleaseGUI ----

TEST_F(YMultiParameterEditorTest, ReleaseGUIEmptiesTheBlockAndDeletesEachCaptionOnce) {
  // This local ends before the fixture's plug-in does, so the contents that count into it must
  // already be gone when the test returns.
  int deaths = 0;
  {
    YMultiParameter* controller = Add(YMultiParameterMode::Normal);
    YMultiParameter* mp = Add(YMultiParameterMode::Banks);
    Attach(*mp);
    Attach(*mp);
    mp->controllerMultiParameter = controller;
    mp->hideOnBypass = 1;
    mp->xyPadPartner = controller;
    for (int k = 0; k < 3; ++k) {
      mp->choiceCaptions.push_back(
          YListCaption::MakeRichText(YString("<b>x</b>"), std::make_shared<CountedContent>(deaths)));
    }
    mp->choiceSetting = std::make_unique<YCaptionListSetting>(&mp->choiceCaptions, 0, 1);
    mp->ReleaseGUI();
    // The contents must die in the release itself, not later with the plug-in. Three deaths for
    // three captions also shows that the setting, which points at the same list, deletes none a
    // second time.
    EXPECT_EQ(deaths, 3);
    EXPECT_TRUE(mp->controls.empty());
    // A capacity of 0 means that the list's memory is given back too, where clearing alone would
    // keep it.
    EXPECT_EQ(mp->controls.capacity(), 0u);
    EXPECT_TRUE(mp->choiceCaptions.empty());
    EXPECT_EQ(mp->choiceSetting, nullptr);
    EXPECT_EQ(mp->controllerMultiParameter, nullptr);
    EXPECT_EQ(mp->hideOnBypass, 0);
    EXPECT_EQ(mp->xyPadPartner, nullptr);
    // A second release finds everything empty and must do nothing; the count after the block is
    // still 3.
    mp->ReleaseGUI();
    mp->UpdateControls();  // nothing attached: nothing to do
  }
  EXPECT_EQ(deaths, 3);
}

}  // namespace
