/*
 * Checks the parameter classes through their public calls: first the state of a fresh row, then
 * keys and registration, then the setters, and last the notices and threads. A row holds a stored
 * value in its setting and a separate current value, and many tests set one and assert that the
 * other stayed. Value receivers are called inside the setter, while edited receivers wait until
 * the deferred call queue is flushed, so tests on edits look at the pending count before they
 * flush. Counters hooked to the events and recording subclasses of plug-in and control supply the
 * evidence.
 */
#include "model/parameters/YParameter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/system/YSystem.h"
#include "core/threads/YDeferredCallQueue.h"
#include "core/threads/YLock.h"
#include "model/base/YAudioPluginBase.h"
#include "model/YModelTestSupport.h"
#include "model/parameters/YParameterControlBase.h"
#include "model/base/YPluginComponentHost.h"
#include "support/YProgressWatchdog.h"

namespace {

using model_test::kInf;
using model_test::kNaN;
using model_test::U;

// Counts the calls of each listener list it is hooked to.
class Counter : public YEventReceiver {
 public:
  // Disconnecting here, while calls and last still exist, keeps a call from another thread from
  // writing to members that are already gone.
  ~Counter() override { DisconnectAll(); }
  void OnEvent(const YParameterEventArgs& args) {
    // Relaxed order is enough because the count publishes no other data; the tests compare final
    // counts after a join or on the calling thread.
    calls.fetch_add(1, std::memory_order_relaxed);
    last = args.parameter;
  }
  std::atomic<int> calls{0};
  // A plain pointer, unlike calls. The tests read it only where the event was delivered on their
  // own thread.
  YParameterInterface* last = nullptr;
};

// The global lock live (as in the running product) and the queue empty around each test.
class YParameterTest : public model_test::YSystemTest {
};

// A plug-in that records which of its row hooks ran.
class RecordingPlugin : public YAudioPluginBase {
 public:
  // Goes up when a notice hands the change to the plug-in and leaves the row's current value as it
  // was.
  int applyRequests = 0;
  // Goes up for rows in the plug-in's host table, whether or not the value was applied at once.
  int changes = 0;

 protected:
  void ApplyParameterRequest(Parameter&) override { ++applyRequests; }
  void ParameterChanged(int32_t, double) override { ++changes; }
};

// Writes each call into one string, so a single comparison checks which calls came, in what order,
// and that no other of these calls came.
class RecordingControl : public YParameterControlBase {
 public:
  void SetEnabled(bool enabled) override { log += enabled ? "enabled;" : "disabled;"; }
  bool SetVisible(bool visible) override {
    log += visible ? "visible;" : "hidden;";
    return true;
  }
  void SetChecked(bool checked) override { log += checked ? "checked;" : "unchecked;"; }
  // The help text is left out of the log; the control test expects exact strings, so a help call
  // there would show up as a difference.
  void SetHelp(const YString&) override { log += "help;"; }
  std::string log;
};

// Bytes A, B, C and E are compared whole, so a change to the default of any flag in them fails
// here. A new flag with another default needs these numbers changed along with it.
TEST_F(YParameterTest, NewParameterState) {
  YRangeParameterOf<> p;
  EXPECT_EQ(p.GetFlagByte(YFlagByte::A), 0xD8);
  EXPECT_EQ(p.GetFlagByte(YFlagByte::B), 0x85);
  EXPECT_EQ(p.GetFlagByte(YFlagByte::C), 0x4F);
  // Only the lowest bit of D is pinned, and below only the low three bits of F; the remaining bits
  // of both are masked out.
  EXPECT_EQ(p.GetFlagByte(YFlagByte::D) & 1, 0);
  EXPECT_EQ(p.GetFlagByte(YFlagByte::E), 0x5E);
  EXPECT_EQ(p.GetFlagByte(YFlagByte::F) & 7, 0);
  EXPECT_TRUE(p.HasFlag(YParameterFlag::Storable));
  EXPECT_TRUE(p.HasFlag(YParameterFlag::MarksOwner));
  EXPECT_FALSE(p.HasFlag(YParameterFlag::Discrete));
  EXPECT_FALSE(p.HasFlag(YParameterFlag::InHostTable));
  EXPECT_EQ(p.GetVersion(), 0);
  EXPECT_EQ(p.GetOwner(), nullptr);
  EXPECT_EQ(p.GetControl(), nullptr);
  EXPECT_TRUE(p.GetID().IsEmpty());
  EXPECT_EQ(p.GetModulation(), nullptr);
  // The row's own maximum is a separate number from the maximum of its setting, which is 1.0
  // further down.
  EXPECT_EQ(p.GetMaximum(), 1.7e308);

  YValueSetting* s = p.GetSetting();
  EXPECT_EQ(U(s->GetID()), u"value");
  EXPECT_EQ(s->GetMinimum(), 0.0);
  EXPECT_EQ(s->GetMaximum(), 1.0);
  EXPECT_EQ(s->GetDefault(), 0.0);
  // On the range 0 to 1 this makes 4000 small steps, or 400 of the ten times larger big steps.
  EXPECT_DOUBLE_EQ(s->GetStep(), 0.00025);
  EXPECT_DOUBLE_EQ(s->GetBigStep(), 0.0025);
  EXPECT_EQ(p.GetCurrentValue(), 0.0);
}

// The base class has no setting, yet its calls still have to answer. These are the answers a
// subclass inherits for what it does not override.
TEST_F(YParameterTest, BaseAnswersOfAParameterWithoutValue) {
  YParameter p;
  EXPECT_EQ(p.GetType(), YParameterInterface::kContinuous);
  EXPECT_EQ(p.GetSetting(), nullptr);
  EXPECT_EQ(p.GetNormalized(), 0.0);
  // The default position is the middle although the position itself reads 0.0, so the two answers
  // must not be taken for each other.
  EXPECT_EQ(p.GetNormalizedDefault(), 0.5);
  EXPECT_EQ(p.GetValueCount(), 0);
  EXPECT_FALSE(p.ApplyFactor(2.0));
  EXPECT_TRUE(p.ValueToText(0.5).IsEmpty());
  // The number at the front is read and the unit after it is ignored.
  EXPECT_DOUBLE_EQ(p.TextToValue(YString("2.5 dB")), 2.5);
  // A finite position is accepted even though there is no setting to put it in; NaN is refused by
  // both setters.
  EXPECT_TRUE(p.SetNormalized(0.3));
  EXPECT_FALSE(p.SetNormalized(kNaN));
  EXPECT_FALSE(p.SetCurrentNormalized(kNaN));
  // Both start at 1.0 so that the zeros expected below prove that the call wrote to them although
  // it returned false.
  double start = 1.0, step = 1.0;
  YModulatableParameter m;
  EXPECT_FALSE(m.GetBlockRamp(64, start, step, 1.0));
  EXPECT_EQ(start, 0.0);
  EXPECT_EQ(step, 0.0);
}

// A key is a prefix, "#" or "parameter", followed by the id. The id is shortened only when the
// caller asks for Trim and the row has TrimKey. "Band 12" then becomes "Band"; KeepLastChar adds
// back the last character, giving "Band2", and KeepLastTwoChars adds back the one before it, so
// "Gain 2" gives "Gain " with its space. Both flags together restore "Gain 2". Saved states are
// looked up by such keys, so these strings must stay as they are.
TEST_F(YParameterTest, StorageKeys) {
  struct Case {
    const char* id;
    bool trimKey, keepLast, keepLastTwo;
    YKeyForm form;
    YKeyTrim trim;
    std::u16string expected;
  };
  const Case cases[] = {
      {"Band 3", true, false, false, YKeyForm::Current, YKeyTrim::Keep, u"#Band 3"},
      {"Band 3", true, false, false, YKeyForm::Older, YKeyTrim::Keep, u"parameterBand 3"},
      {"Band 3", false, true, true, YKeyForm::Current, YKeyTrim::Trim, u"#Band 3"},  // TrimKey clear
      {"Band 3", true, false, false, YKeyForm::Current, YKeyTrim::Trim, u"#Band"},
      {"Band 12", true, false, false, YKeyForm::Current, YKeyTrim::Trim, u"#Band"},
      {"Band 3", true, false, false, YKeyForm::Older, YKeyTrim::Trim, u"parameterBand"},
      {"Band 3", true, true, false, YKeyForm::Current, YKeyTrim::Trim, u"#Band3"},
      {"Band 12", true, true, false, YKeyForm::Current, YKeyTrim::Trim, u"#Band2"},
      {"Gain 2", true, false, true, YKeyForm::Current, YKeyTrim::Trim, u"#Gain "},
      {"Gain 2", true, true, true, YKeyForm::Current, YKeyTrim::Trim, u"#Gain 2"},
      {"Gain", true, false, false, YKeyForm::Current, YKeyTrim::Trim, u"#Gain"},
  };
  for (const Case& c : cases) {
    YParameter p;
    p.Register(nullptr, YString("Display"), YString(c.id), YTinyString());
    // Each flag is set to true or false explicitly, so no case depends on the defaults of a new
    // row.
    p.SetFlag(YParameterFlag::TrimKey, c.trimKey);
    p.SetFlag(YParameterFlag::KeepLastChar, c.keepLast);
    p.SetFlag(YParameterFlag::KeepLastTwoChars, c.keepLastTwo);
    EXPECT_EQ(U(p.GetStorageKey(c.form, c.trim)), c.expected) << c.id;
  }
}

// Register with a null owner still sets names, id, help and the Storable flag, which lets the
// naming rules be tested without a component.
TEST_F(YParameterTest, Registration) {
  struct Case {
    const char* displayName;
    const char* id;
    std::u16string expectedName, expectedID;
    bool storable;
  };
  const Case cases[] = {
      {"Gain", "gain", u"Gain", u"gain", true},
      {"Gain", "", u"Gain", u"Gain", true},   // the display name serves as id
      {"Shape", "~", u"Shape", u"", false},   // a view of a value stored elsewhere
      {"", "gain", u"", u"", true},           // nothing to name it by: neither changes
  };
  for (const Case& c : cases) {
    YParameter p;
    p.Register(nullptr, YString(c.displayName), YString(c.id), YTinyString("Sets the <name>level</name>."));
    EXPECT_EQ(U(p.GetDisplayName(YNameForm::Full)), c.expectedName) << c.displayName << "/" << c.id;
    EXPECT_EQ(U(p.GetID()), c.expectedID) << c.displayName << "/" << c.id;
    EXPECT_EQ(p.HasFlag(YParameterFlag::Storable), c.storable) << c.displayName << "/" << c.id;
    // The markup in the help text is kept as given; Register does not strip or interpret it.
    EXPECT_EQ(U(p.GetHelp()), u"Sets the <name>level</name>.");
    EXPECT_EQ(p.GetOwner(), nullptr);
  }

  // "~" leaves an id given before as it was.
  YParameter named;
  // The first call supplies an id for the second to leave alone; the display name, by contrast, is
  // replaced.
  named.Register(nullptr, YString("First"), YString("first"), YTinyString());
  named.Register(nullptr, YString("View"), YString("~"), YTinyString());
  EXPECT_EQ(U(named.GetID()), u"first");
  EXPECT_EQ(U(named.GetDisplayName(YNameForm::Full)), u"View");
}

// Register does not look for a row that is already in the owner's list, so the list ends as a, b,
// a. Code that walks the list can meet the same row twice.
TEST_F(YParameterTest, RegisteringTwiceAppendsTwice) {
  YPluginComponentHost owner;
  YParameter a;
  YParameter b;
  a.Register(&owner, YString("A"), YString(), YTinyString());
  b.Register(&owner, YString("B"), YString(), YTinyString());
  a.Register(&owner, YString("A"), YString(), YTinyString());
  ASSERT_EQ(owner.GetParameterCount(), 3);
  EXPECT_EQ(owner.GetParameter(0), &a);
  EXPECT_EQ(owner.GetParameter(1), &b);
  EXPECT_EQ(owner.GetParameter(2), &a);
  // Room for four with three entries: the list grows ahead of its count.
  EXPECT_EQ(owner.GetParameterCapacity(), 4);
  EXPECT_EQ(a.GetOwner(), &owner);
}

// SetShortName raises HasShortName itself, as the short form changes without a separate SetFlag.
// Clearing the flag makes the short form fall back to the full name.
TEST_F(YParameterTest, ShortDisplayNameNeedsItsFlag) {
  YParameter p;
  p.Register(nullptr, YString("Output Gain"), YString("gain"), YTinyString());
  EXPECT_EQ(U(p.GetDisplayName(YNameForm::Short)), u"Output Gain");
  p.SetShortName(YString("Gain"));
  EXPECT_EQ(U(p.GetDisplayName(YNameForm::Short)), u"Gain");
  EXPECT_EQ(U(p.GetDisplayName(YNameForm::Full)), u"Output Gain");
  p.SetFlag(YParameterFlag::HasShortName, false);
  EXPECT_EQ(U(p.GetDisplayName(YNameForm::Short)), u"Output Gain");
}

// Every non-finite position through both setters, on a linear and a logarithmic setting.
TEST_F(YParameterTest, SettersIgnoreNaNAndTakeInfinitiesAsEnds) {
  // The rows are declared outside the loop and so outlive each Counter hooked to them inside it.
  YRangeParameterOf<> gain;
  gain.GetSetting()->SetRange(-24.0, 24.0);
  YRangeParameterOf<YFrequencySetting> cutoff;
  cutoff.GetSetting()->SetRange(20.0, 20000.0);
  YRangeParameter* parameters[] = {&gain, &cutoff};
  for (YRangeParameter* p : parameters) {
    const double minimum = p->GetSetting()->GetMinimum();
    const double maximum = p->GetSetting()->GetMaximum();
    // Starting from the middle leaves room to move both ways, so each infinity causes a real
    // change.
    p->SetNormalized(0.5);
    p->SetCurrentNormalized(0.5);
    // Hooked after the starting position is set, so that setup does not count.
    Counter values;
    p->ValueEvent().AddCallback(&values, &Counter::OnEvent);
    const double stored = p->GetSetting()->GetValue();
    const double current = p->GetCurrentValue();
    // Setting the start raised the changed marks. They are cleared here so that the checks after
    // NaN can tell whether NaN raised them again.
    p->ClearCurrentChanged();
    p->GetSetting()->ClearChanged();

    // A refused NaN must leave no trace: a false answer, the same two values, no changed mark and
    // no call to a receiver.
    EXPECT_FALSE(p->SetNormalized(kNaN));
    EXPECT_FALSE(p->SetCurrentNormalized(kNaN));
    EXPECT_EQ(p->GetSetting()->GetValue(), stored);
    EXPECT_EQ(p->GetCurrentValue(), current);
    EXPECT_FALSE(p->WasCurrentChanged());
    EXPECT_FALSE(p->GetSetting()->WasChanged());
    EXPECT_EQ(values.calls.load(), 0);

    EXPECT_TRUE(p->SetNormalized(kInf));
    EXPECT_TRUE(p->SetCurrentNormalized(kInf));
    EXPECT_DOUBLE_EQ(p->GetSetting()->GetValue(), maximum);
    EXPECT_DOUBLE_EQ(p->GetCurrentValue(), maximum);
    EXPECT_TRUE(p->SetNormalized(-kInf));
    EXPECT_TRUE(p->SetCurrentNormalized(-kInf));
    EXPECT_DOUBLE_EQ(p->GetSetting()->GetValue(), minimum);
    EXPECT_DOUBLE_EQ(p->GetCurrentValue(), minimum);
    // The two calls come from the current setter, one for each infinity; the stored setter does
    // not call value receivers.
    EXPECT_EQ(values.calls.load(), 2);
  }
}

// The host's automation points set a plain range row through SetNormalizedDirect: every answer,
// stored value and change mark is SetNormalized's, step by step, edge positions included.
TEST_F(YParameterTest, DirectSetMatchesSetNormalized) {
  // Two equal rows go through the same sequence, one by each setter. State carries over from step
  // to step, so a difference at one position would also show in the answers after it.
  YRangeParameterOf<> viaTable;
  YRangeParameterOf<> direct;
  viaTable.GetSetting()->SetRange(-24.0, 12.0);
  direct.GetSetting()->SetRange(-24.0, 12.0);
  // The order matters. The repeated 0.25 asks for the answer when nothing changes, -0.5 followed
  // by 0.0 lands twice on the low end, and 1.5 followed by 1.0 lands twice on the high end. A
  // quarter of the range from -24 to 12 is -15.
  const double positions[] = {0.25, 0.25, 0.75, -0.5, 0.0, 1.5, 1.0, kNaN, kInf, -kInf, -0.0, 0.1};
  for (const double position : positions) {
    SCOPED_TRACE(position);
    // Cleared on both rows before each step, so that WasChanged speaks for this position alone.
    viaTable.GetSetting()->ClearChanged();
    direct.GetSetting()->ClearChanged();
    EXPECT_EQ(direct.SetNormalizedDirect(position), viaTable.SetNormalized(position));
    EXPECT_EQ(direct.GetSetting()->GetValue(), viaTable.GetSetting()->GetValue());
    // Equality treats -0.0 and 0.0 as the same number, so the sign is compared separately.
    EXPECT_EQ(std::signbit(direct.GetSetting()->GetValue()), std::signbit(viaTable.GetSetting()->GetValue()));
    EXPECT_EQ(direct.GetSetting()->WasChanged(), viaTable.GetSetting()->WasChanged());
  }
}

// Follows one value from the setting to the current value: SetNormalized writes the stored value,
// and SetCurrentNormalized or CommitValue brings the current one along.
TEST_F(YParameterTest, StoredAndCurrentValuesFollowTheSetting) {
  YRangeParameterOf<YFrequencySetting> cutoff;
  cutoff.GetSetting()->SetRange(20.0, 20000.0);
  const double before = cutoff.GetCurrentValue();
  EXPECT_TRUE(cutoff.SetNormalized(0.5));
  // The middle of a logarithmic range is the geometric mean of its ends, here about 632.46, and
  // not the arithmetic mean of 10010.
  EXPECT_NEAR(cutoff.GetSetting()->GetValue(), std::sqrt(20.0 * 20000.0), 1e-9);
  EXPECT_FALSE(cutoff.SetNormalized(0.5));  // no change the second time
  EXPECT_NEAR(cutoff.GetNormalized(), 0.5, 1e-12);
  // The current value is untouched by the stored one until it is applied.
  EXPECT_EQ(cutoff.GetCurrentValue(), before);
  cutoff.SetCurrentNormalized(cutoff.GetNormalized());
  EXPECT_NEAR(cutoff.GetCurrentValue(), std::sqrt(20.0 * 20000.0), 1e-9);
  EXPECT_NEAR(cutoff.GetCurrentNormalized(), 0.5, 1e-12);
  // Positions past the ends stop at the range.
  cutoff.SetCurrentNormalized(1.5);
  EXPECT_DOUBLE_EQ(cutoff.GetCurrentValue(), 20000.0);

  // An owner's own variable as the current value.
  double owned = 0.0;
  // Declared after owned, so the row is destroyed before the variable it points to.
  YRangeParameterOf<> level;
  level.GetSetting()->SetRange(-1.0, 1.0);
  // From here on the current value lives in owned; the variable has to stay alive as long as the
  // row can write to it.
  level.SetCurrentValuePointer(&owned);
  level.SetCurrentNormalized(0.75);
  // Three quarters of the way from -1 to 1 is -1 + 0.75 * 2 = 0.5.
  EXPECT_DOUBLE_EQ(owned, 0.5);
  EXPECT_TRUE(level.WasCurrentChanged());

  // CommitValue brings the current and ramp values to the stored one.
  level.SetNormalized(0.25);
  // The stored value is now -1 + 0.25 * 2 = -0.5, while owned still holds 0.5 until this call.
  level.CommitValue();
  EXPECT_DOUBLE_EQ(owned, -0.5);
  EXPECT_DOUBLE_EQ(level.GetRampValue(), -0.5);

  // A range without width has no position to compute, since value and width would give 0 / 0. The
  // answer is 0.0 and not NaN.
  YRangeParameterOf<> flat;
  flat.GetSetting()->SetRange(3.0, 3.0);
  EXPECT_EQ(flat.GetNormalized(), 0.0);
}

// Range and default are set before the call because DefineRangeParameter starts the current and
// ramp values from the default. It also registers the row and returns the address of the current
// value, which the owner can then read directly.
TEST_F(YParameterTest, DefineRangeParameter) {
  YPluginComponentHost owner;
  YRangeParameterOf<> p;
  p.GetSetting()->SetRange(-24.0, 24.0);
  p.GetSetting()->SetDefault(6.0);
  // Discrete and all option bits are switched on first, so that the checks below can see what the
  // call clears: the flag and the low three option bits, 0xFF becoming 0xF8.
  p.SetFlag(YParameterFlag::Discrete, true);
  p.SetRangeOptions(0xFF);
  double* current = DefineRangeParameter(p, &owner, YString("Gain"), YString("gain"), YTinyString());
  EXPECT_EQ(current, p.GetCurrentValuePointer());
  EXPECT_EQ(*current, 6.0);
  EXPECT_EQ(p.GetRampValue(), 6.0);
  EXPECT_TRUE(p.WasCurrentChanged());
  EXPECT_FALSE(p.HasFlag(YParameterFlag::Discrete));
  EXPECT_EQ(p.GetRangeOptions(), 0xF8);
  EXPECT_EQ(owner.GetParameterCount(), 1);
  EXPECT_EQ(U(p.GetID()), u"gain");
}

// RefreshControl and UpdateControl both send the enabled state first and the visible state second,
// taken from the row's flags.
TEST_F(YParameterTest, ControlGetsEnabledAndVisible) {
  YParameter p;
  p.UpdateControl();  // no control: nothing to do
  RecordingControl control;
  p.SetControl(&control);
  p.RefreshControl();
  EXPECT_EQ(control.log, "enabled;visible;");
  // Emptied so that the next comparison covers only what follows the flag changes.
  control.log.clear();
  p.SetFlag(YParameterFlag::Enabled, false);
  p.SetFlag(YParameterFlag::Visible, false);
  p.UpdateControl();
  EXPECT_EQ(control.log, "disabled;hidden;");
  // The control is declared after the row and dies first, so the link is cut while both still
  // exist.
  p.DetachControl();
  EXPECT_EQ(p.GetControl(), nullptr);
}

// The owner is marked only when the current value changes and the row has MarksOwner. An edit of
// the stored value alone leaves the owner unmarked, because processing does not see it yet.
TEST_F(YParameterTest, CurrentValueChangeMarksTheOwnerAndRequestsItsUpdate) {
  struct Case {
    bool marksOwner;
    bool current;  // the current value changes, else only the stored one
    bool expected;
  };
  const Case cases[] = {{true, true, true}, {false, true, false}, {true, false, false}};
  for (const Case& c : cases) {
    // A new owner for each case, since a mark left by one case would hide a missing mark in the
    // next.
    YPluginComponentHost owner;
    YRangeParameterOf<> p;
    p.Register(&owner, YString("Gain"), YString(), YTinyString());
    p.SetFlag(YParameterFlag::MarksOwner, c.marksOwner);
    if (c.current) {
      p.SetCurrentNormalized(0.5);
    } else {
      p.SetNormalized(0.5);
    }
    EXPECT_EQ(owner.GetModifiedByte(), c.expected ? YPluginComponentHost::kModified : 0);
    EXPECT_EQ(owner.IsModified(), c.expected);
    // The owner's UpdateProcessing runs before its next block only when asked.
    EXPECT_EQ(owner.IsProcessingUpdatePending(), c.expected);
  }
}

// An edit posts a record only if someone listens and none is waiting. The receiver is given the
// row and not a value, so one call stands for both edits.
TEST_F(YParameterTest, EditsBeforeTheQueueRunsLeaveOneRecord) {
  YRangeParameterOf<> p;
  EXPECT_TRUE(p.SetNormalized(0.5));
  EXPECT_EQ(p.EditedEvent().GetPendingCount(), 0);  // nobody listens: nothing posted

  Counter editor;
  p.EditedEvent().AddCallback(&editor, &Counter::OnEvent);
  p.SetNormalized(0.25);
  p.SetNormalized(0.75);
  EXPECT_EQ(p.EditedEvent().GetPendingCount(), 1);
  EXPECT_EQ(editor.calls.load(), 0);  // posted, not called
  // Flush calls the receivers on this thread, so the count can be read straight afterwards.
  GetDeferredCallQueue().Flush();
  EXPECT_EQ(editor.calls.load(), 1);
  EXPECT_EQ(editor.last, &p);
  EXPECT_EQ(p.EditedEvent().GetPendingCount(), 0);
  // Delivery has to clear the pending state. If it did not, this edit would find a record still
  // waiting and be lost to the editor.
  p.SetNormalized(0.5);
  EXPECT_EQ(p.EditedEvent().GetPendingCount(), 1);
}

// No flush appears here: both receivers have run by the time SetCurrentNormalized returns, on the
// thread that called it.
TEST_F(YParameterTest, ValueReceiversRunAtOnce) {
  YRangeParameterOf<> p;
  Counter first;
  Counter second;
  p.ValueEvent().AddCallback(&first, &Counter::OnEvent);
  p.ValueEvent().AddCallback(&second, &Counter::OnEvent);
  p.SetCurrentNormalized(0.5);
  EXPECT_EQ(first.calls.load(), 1);
  EXPECT_EQ(second.calls.load(), 1);
  EXPECT_EQ(first.last, &p);
  p.SetNormalized(0.7);  // the stored value alone tells no value receiver
  EXPECT_EQ(first.calls.load(), 1);
}

// NotifyValueChanged(ChangeEvent | PostEdited), as every caller passes it, and with Force.
TEST_F(YParameterTest, ValueChangedAppliesOrHandsToThePlugin) {
  struct Case {
    const char* name;
    bool inHostTable, discrete, force;
    // True when NotifyValueChanged sets the current value itself. Otherwise the current value
    // stays and the plug-in gets an ApplyParameterRequest; exactly one of the two happens in each
    // case.
    bool appliedHere;
  };
  const Case cases[] = {
      {"continuous in a host table", true, false, false, false},
      {"discrete in a host table", true, true, false, true},
      {"forced", true, false, true, true},
      {"outside a host table", false, false, false, true},
  };
  for (const Case& c : cases) {
    RecordingPlugin plugin;
    YRangeParameterOf<> p;
    // The row starts at 0.0, so a current value of 10.0 below can only come from the notice.
    p.GetSetting()->SetRange(0.0, 10.0);
    p.SetFlag(YParameterFlag::Discrete, c.discrete);
    Counter editor;
    p.EditedEvent().AddCallback(&editor, &Counter::OnEvent);
    YString prefix;
    plugin.AddParameter(&p, prefix);
    // Only a rebuild puts the added row into the host table; without it the row belongs to the
    // plug-in but is treated as outside the table.
    if (c.inHostTable) plugin.RebuildParameterTable();
    Counter values;
    p.ValueEvent().AddCallback(&values, &Counter::OnEvent);

    p.GetSetting()->SetValue(10.0);  // as a store writes it: no notification
    YValueNotice notices = YValueNotice::ChangeEvent | YValueNotice::PostEdited;
    // Force makes even a continuous row in the host table apply its value at once.
    if (c.force) notices = notices | YValueNotice::Force;
    p.NotifyValueChanged(notices);

    EXPECT_EQ(p.GetCurrentValue(), c.appliedHere ? 10.0 : 0.0) << c.name;
    EXPECT_EQ(values.calls.load(), c.appliedHere ? 1 : 0) << c.name;
    EXPECT_EQ(plugin.applyRequests, c.appliedHere ? 0 : 1) << c.name;
    // Being in the table decides this call, not who applies the value: the discrete and forced
    // rows are applied here and still reported.
    EXPECT_EQ(plugin.changes, c.inHostTable ? 1 : 0) << c.name;
    EXPECT_EQ(p.EditedEvent().GetPendingCount(), 1) << c.name;
    GetDeferredCallQueue().Flush();
    EXPECT_EQ(editor.calls.load(), 1) << c.name;
  }
}

// None silences the messages, not the work: the current value still takes the stored 0.5. Both
// lists have a listener, so a count of zero means that nothing was sent.
TEST_F(YParameterTest, ValueChangedWithoutNotices) {
  YRangeParameterOf<> p;
  Counter changes;
  Counter editor;
  p.ChangeEvent().AddCallback(&changes, &Counter::OnEvent);
  p.EditedEvent().AddCallback(&editor, &Counter::OnEvent);
  p.GetSetting()->SetValue(0.5);
  p.NotifyValueChanged(YValueNotice::None);
  EXPECT_EQ(p.GetCurrentValue(), 0.5);
  EXPECT_EQ(changes.calls.load(), 0);
  EXPECT_EQ(p.EditedEvent().GetPendingCount(), 0);
}

// Host, editor and audio threads editing at once while the GUI thread flushes: never more than
// one record pending, and the last edit is always delivered.
TEST_F(YParameterTest, ConcurrentEditsPostOneRecordThreads) {
  YRangeParameterOf<> p;
  Counter editor;
  p.EditedEvent().AddCallback(&editor, &Counter::OnEvent);
  std::atomic<bool> stop{false};
  std::atomic<int> overfull{0};
  // The names are in slot order: editors advance slots 0 to 2, and the flushing thread advances
  // slot 3.
  YProgressWatchdog watchdog("edit posts against flushes", {"editor 1", "editor 2", "editor 3", "GUI thread"});
  std::vector<std::thread> editors;
  for (size_t t = 0; t < 3; ++t) {
    // The index is copied because the loop variable changes while the threads run. Everything else
    // is captured by reference, which holds because all threads are joined before those variables
    // go out of scope.
    editors.emplace_back([&, t] {
      for (int i = 0; i < 2000; ++i) {
        p.NotifyEdited();
        // Violations are only counted here and judged after the join.
        if (p.EditedEvent().GetPendingCount() > 1) overfull.fetch_add(1);
        watchdog.Advance(t);
      }
      watchdog.Done(t);
    });
  }
  std::thread gui([&] {
    while (!stop.load()) {
      GetDeferredCallQueue().Flush();
      watchdog.Advance(3);
    }
    watchdog.Done(3);
  });
  for (std::thread& t : editors) t.join();
  // Stopped only after the editors are joined, so flushing goes on for as long as there are edits
  // to race with.
  stop.store(true);
  gui.join();
  EXPECT_EQ(overfull.load(), 0);
  // An edit can arrive after the last flush of the GUI thread, so one record may still be waiting
  // here; the flush below delivers it.
  EXPECT_LE(p.EditedEvent().GetPendingCount(), 1);
  GetDeferredCallQueue().Flush();
  EXPECT_GE(editor.calls.load(), 1);
  // Three editors make 2000 edits each. Each edit posts at most one record, so 6000 calls is the
  // upper bound, and merged edits make it fewer.
  EXPECT_LE(editor.calls.load(), 6000);
}

// The audio thread sets current values while the editor hooks and unhooks value receivers.
TEST_F(YParameterTest, ValueReceiversChangeDuringCallsThreads) {
  YRangeParameterOf<> p;
  Counter steady;
  p.ValueEvent().AddCallback(&steady, &Counter::OnEvent);
  std::atomic<bool> stop{false};
  YProgressWatchdog watchdog("receivers changed during calls", {"audio thread", "test thread"});
  std::thread audio([&] {
    double x = 0.0;
    while (!stop.load()) {
      // Climbs in steps of 0.01 and starts again from 0.0 at the top, so the position keeps moving
      // from call to call.
      x = x < 1.0 ? x + 0.01 : 0.0;
      p.SetCurrentNormalized(x);
      watchdog.Advance(0);
    }
    watchdog.Done(0);
  });
  while (steady.calls.load() == 0) std::this_thread::yield();
  // By now the audio thread has called steady at least once, so hooking and unhooking overlap with
  // live calls and do not finish before the thread starts.
  for (int i = 0; i < 200; ++i) {
    // Each receiver has its own heap memory, released within the same pass. A call arriving after
    // the disconnect would touch freed memory.
    auto passing = std::make_unique<Counter>();
    p.ValueEvent().AddCallback(passing.get(), &Counter::OnEvent);
    passing.reset();  // disconnects, waiting for a call in flight
    watchdog.Advance(1);
  }
  stop.store(true);
  audio.join();
  watchdog.Done(1);
  // Only steady is left; the 200 passing receivers must all have been removed from the list.
  EXPECT_EQ(p.ValueEvent().GetCallbackCount(), 1);
  EXPECT_GT(steady.calls.load(), 0);
}

// The host and audio paths: neither setter allocates, with the editor listening and value receivers.
TEST_F(YParameterTest, SettersAllocateNothing) {
  // The probe sees an allocation made through the library.
  ASSERT_GT(model_test::CountAllocations([] {
              YAudioPluginBase plugin;
              YParameter row;
              YString prefix;
              plugin.AddParameter(&row, prefix);
            }),
            0);
  for (int receivers : {0, 1, 4}) {
    // With an owner registered, the counted calls also cover marking it and requesting its update.
    YPluginComponentHost owner;
    YRangeParameterOf<YFrequencySetting> p;
    p.GetSetting()->SetRange(20.0, 20000.0);
    p.Register(&owner, YString("Cutoff"), YString(), YTinyString());
    Counter editor;
    p.EditedEvent().AddCallback(&editor, &Counter::OnEvent);
    // Held by pointer because the event keeps each receiver's address, which must not change when
    // the vector grows; the atomic member also makes a Counter impossible to move.
    std::vector<std::unique_ptr<Counter>> counters;
    for (int i = 0; i < receivers; ++i) {
      counters.push_back(std::make_unique<Counter>());
      p.ValueEvent().AddCallback(counters.back().get(), &Counter::OnEvent);
    }
    int64_t allocations = 0;
    for (int i = 0; i < 100; ++i) {
      const double x = i * 0.01;
      // Only the two setters are inside the counted call, so what the test and the queue allocate
      // is left out.
      allocations += model_test::CountAllocations([&] {
        p.SetNormalized(x);
        p.SetCurrentNormalized(x);
      });
      // Flushing after every tenth pass makes the next edit post a new record, so posting is
      // measured as well as finding one already waiting.
      if (i % 10 == 9) GetDeferredCallQueue().Flush();  // the editor's queue runs now and then
    }
    EXPECT_EQ(allocations, 0) << receivers << " receivers";
    // Each of the 100 positions, from 0.00 to 0.99, reaches each value receiver once.
    for (auto& c : counters) EXPECT_EQ(c->calls.load(), 100);
  }
}

}  // namespace
