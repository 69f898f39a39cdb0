// The ADSR parameter set: its state before definition, the bindings and their callbacks, the
// definitions for every Options variant, the per-parameter modulation and the owner's list.
#include "model/modulators/YADSRParameterSet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/base/YAudioPluginBase.h"
#include "model/YDestructionProbe.h"
#include "model/YModelTestSupport.h"
#include "model/parameters/YModulationSource.h"
#include "model/parameters/YParameterModulation.h"

namespace {

using F = YADSRParameter;
using S = YADSRParameterSet;

// Both overloads turn the library's strings into std::string, so expectations can compare with
// literals and print readable text on failure.
std::string Text(const YString& text) { return text.ToUTF8(); }
std::string Text(const YTinyString& text) { return YString::FromTinyString(text).ToUTF8(); }

// Counts the calls of the events it listens to.
class Counter : public YEventReceiver {
 public:
  // Disconnects while the object is still a complete Counter, so no event can call into it during
  // the rest of its destruction.
  ~Counter() override { DisconnectAll(); }
  void OnParameter(const YParameterEventArgs&) { ++calls; }
  void OnADSR(const YADSREventArgs& args) {
    ++calls;
    lastADSR = args.adsr;
  }
  int32_t calls = 0;
  YADSR* lastADSR = nullptr;
};

// The envelope and the plug-in are fixture members, so they outlive the sets that a test body
// creates. Sets unregister themselves and clear the envelope's table when destroyed, and both
// targets must still exist then, unless a test ends the plug-in early on purpose.
class YADSRParameterSetTest : public model_test::YSystemTest {
 protected:
  // A set defined over adsr with these switches; the owner's list holds it.
  std::unique_ptr<S> Defined(uint8_t options, bool automatable, YModulationSourceList* sources = nullptr) {
    auto set = std::make_unique<S>();
    // The switches have to be in place before DefineParameters, which reads them. The 42 is an
    // arbitrary mark that comes back as the version of each defined parameter.
    set->Options = options;
    set->Automatable = automatable;
    set->ListOrder = 42;
    // The true enters the set in the plug-in's list. A null source list leaves the parameters
    // without modulation.
    set->DefineParameters(&plugin, adsr, YString("Envelope"), true, sources);
    return set;
  }

  YADSR adsr;
  YAudioPluginBase plugin;
};

// ---- construction ----

TEST_F(YADSRParameterSetTest, ConstructionState) {
  // Nothing is defined here, so the checks cover what the constructor alone sets up.
  S set;
  EXPECT_EQ(set.ListOrder, 0);
  EXPECT_FALSE(set.Automatable);
  EXPECT_EQ(set.ADSR, nullptr);
  EXPECT_EQ(set.Tag, 0u);
  EXPECT_TRUE(set.Name.IsEmpty());
  EXPECT_EQ(set.Options, S::kTremolo);

  struct Member {
    F field;
    YRangeParameter* parameter;
    const char* kind;
    double minimum, maximum, value;
  };
  // The tremolo rate starts out on a logarithmic frequency scale, so its limits are exponents:
  // about 1.301 for 20 Hz, 4.301 for 20000 Hz and 2.643 for 440 Hz. The definitions later replace
  // this range by -2 to 2.
  const double rateLow = std::log10(20.0), rateHigh = std::log10(20000.0), rate = std::log10(440.0);
  const Member members[] = {
      {F::Delay, &set.Delay, "time", 0, 1, 0},           {F::Attack, &set.Attack, "time", 0, 1, 0},
      {F::Hold, &set.Hold, "time", 0, 1, 0},             {F::Decay, &set.Decay, "time", 0, 1, 0},
      {F::Release, &set.Release, "time", 0, 1, 0},       {F::TremoloFadeIn, &set.TremoloFadeIn, "time", 0, 1, 0},
      {F::Sustain, &set.Sustain, "gain", 0, 1, 1},       {F::HoldLevel, &set.HoldLevel, "gain", 0, 1, 1},
      {F::Smoothing, &set.Smoothing, "percent", 0, 1, 0}, {F::Tremolo, &set.Tremolo, "percent", 0, 1, 0},
      {F::AttackShape, &set.AttackShape, "percent", 0, 1, 0},
      {F::DecayShape, &set.DecayShape, "percent", 0, 1, 0},
      {F::ReleaseShape, &set.ReleaseShape, "percent", 0, 1, 0},
      {F::TremoloRate, &set.TremoloRate, "log frequency", rateLow, rateHigh, rate},
  };
  for (const Member& m : members) {
    SCOPED_TRACE(static_cast<int>(m.field));
    // Compares addresses, so it shows that the field index leads to the named member itself.
    EXPECT_EQ(&set.GetMember(m.field), m.parameter);
    YValueSetting* setting = m.parameter->GetSetting();
    // The kind is read from the dynamic type of the setting. A type outside the list gives "?",
    // which fails the comparison with a readable message.
    const std::string kind = dynamic_cast<YTimeSetting*>(setting) != nullptr          ? "time"
                             : dynamic_cast<YLinearGainSetting*>(setting) != nullptr   ? "gain"
                             : dynamic_cast<YPercentSetting*>(setting) != nullptr      ? "percent"
                             : dynamic_cast<YLogFrequencySetting*>(setting) != nullptr ? "log frequency"
                                                                                       : "?";
    EXPECT_EQ(kind, m.kind);
    EXPECT_DOUBLE_EQ(setting->GetMinimum(), m.minimum);
    EXPECT_DOUBLE_EQ(setting->GetMaximum(), m.maximum);
    EXPECT_DOUBLE_EQ(setting->GetValue(), m.value);
    EXPECT_DOUBLE_EQ(setting->GetDefault(), m.value);
    // The steps scale with the range. A range of 1 gives 0.00025, and the rate's span of 3 decades
    // gives 0.00075. The big step is ten times as large.
    EXPECT_DOUBLE_EQ(setting->GetStep(), (m.maximum - m.minimum) * 0.00025);
    EXPECT_DOUBLE_EQ(setting->GetBigStep(), (m.maximum - m.minimum) * 0.0025);
    EXPECT_EQ(m.parameter->GetModulation(), nullptr);
  }
  EXPECT_NEAR(set.TremoloRate.GetSetting()->GetValue(), 2.643453, 1e-6);
  // No envelope: automation moves the parameter's own storage only.
  EXPECT_EQ(set.Attack.ADSR, nullptr);
  set.Attack.SetCurrentNormalized(1.0);
  EXPECT_EQ(set.Attack.GetCurrentValue(), 1.0);
  for (const auto& placeholder : set.Placeholders) {
    EXPECT_EQ(placeholder.GetSetting()->GetMinimum(), 0.0);
    EXPECT_EQ(placeholder.GetSetting()->GetMaximum(), 1.0);
    EXPECT_EQ(placeholder.GetSetting()->GetValue(), 0.0);
    EXPECT_EQ(placeholder.ADSR, nullptr);
  }
}

// ---- bindings ----

TEST_F(YADSRParameterSetTest, RangeBindingTakesTheEditValueAndSwapsAReversedRange) {
  // A bare set with only the two fields the binding needs, so the helper is tested without
  // DefineParameters.
  S set;
  set.ADSR = &adsr;
  set.ListOrder = 77;
  // The two records get different values on purpose. The 3.0 and 2.0 below then tell which record
  // each side of the parameter was read from.
  adsr.EditSettings[F::Attack] = 3.0;
  adsr.ActiveSettings[F::Attack] = 2.0;
  YADSRBoundTimeParameter attack;

  // The limits are given as 10 and 0 and have to end up in rising order. Index 1 is the slot of
  // Attack, and the value pointers and the event must use the same index, or edits would land in
  // another setting.
  BindADSRRangeParameter(attack, set, YString("Attack"), YString("AttackId"), 10.0, 0.0,
                         &adsr.EditSettings.Values[1], &adsr.ActiveSettings.Values[1], &adsr.Events[1]);
  YValueSetting* setting = attack.GetSetting();
  EXPECT_EQ(attack.ADSR, &adsr);
  EXPECT_EQ(setting->GetMinimum(), 0.0);
  EXPECT_EQ(setting->GetMaximum(), 10.0);
  EXPECT_DOUBLE_EQ(setting->GetStep(), 10.0 * 0.00025);
  // The default comes from the edit record at the time of binding, not from either end of the
  // range.
  EXPECT_EQ(setting->GetDefault(), 3.0);
  EXPECT_EQ(setting->GetValue(), 3.0);
  EXPECT_TRUE(setting->WasChanged());
  EXPECT_EQ(Text(attack.GetDisplayName(YNameForm::Full)), "Attack");
  EXPECT_EQ(Text(attack.GetID()), "AttackId");
  EXPECT_TRUE(attack.GetHelpText().IsEmpty());
  // The version is taken from the set's ListOrder at the time of binding.
  EXPECT_EQ(attack.GetVersion(), 77);
  // The processing value is the envelope's active one, marked for the owner.
  EXPECT_EQ(attack.GetCurrentValuePointer(), &adsr.ActiveSettings.Values[1]);
  EXPECT_EQ(attack.GetCurrentValue(), 2.0);
  EXPECT_TRUE(attack.WasCurrentChanged());

  // The stored value is the edit record.
  attack.SetNormalized(1.0);
  EXPECT_EQ(adsr.EditSettings[F::Attack], 10.0);
  attack.SetCurrentNormalized(0.0);
  EXPECT_EQ(adsr.ActiveSettings[F::Attack], 0.0);
  EXPECT_TRUE(adsr.SettingsChanged.load());
}

TEST_F(YADSRParameterSetTest, KeptBindingLeavesRangeAndDefault) {
  S set;
  set.ADSR = &adsr;
  YADSRBoundGainParameter sustain;
  // The range and default are set before binding, to values the binding would not choose itself,
  // so any overwrite shows.
  sustain.GetSetting()->SetRange(0.0, 2.0);
  sustain.GetSetting()->SetDefault(1.5);
  adsr.EditSettings[F::Sustain] = 0.25;
  // This variant takes no range, and the event may be null. The value still comes from the edit
  // record, as the 0.25 below shows.
  BindADSRParameter(sustain, set, YString("Sustain"), YString(), &adsr.EditSettings.Values[6],
                    &adsr.ActiveSettings.Values[6], nullptr);
  EXPECT_EQ(sustain.GetSetting()->GetMaximum(), 2.0);
  EXPECT_EQ(sustain.GetSetting()->GetDefault(), 1.5);
  EXPECT_EQ(sustain.GetSetting()->GetValue(), 0.25);
  EXPECT_EQ(sustain.GetCurrentValuePointer(), &adsr.ActiveSettings.Values[6]);
  EXPECT_EQ(Text(sustain.GetID()), "Sustain");  // an empty id registers under the display name
}

TEST_F(YADSRParameterSetTest, RefreshAndForwardCallbacks) {
  S set;
  set.ADSR = &adsr;
  YADSRBoundPercentParameter tremolo;
  BindADSRRangeParameter(tremolo, set, YString("Tremolo"), YString(), 0.0, 1.0, &adsr.EditSettings.Values[9],
                         &adsr.ActiveSettings.Values[9], &adsr.Events[9]);
  // Two listeners on two different events: one hears the parameter's own change, the other the
  // envelope's shared event that tells of edits.
  Counter changes, shared;
  tremolo.ChangeEvent().AddCallback(&changes, &Counter::OnParameter);
  adsr.Events[kADSRSharedChangeEvent].AddCallback(&shared, &Counter::OnADSR);

  // A change of the setting elsewhere: the parameter re-applies its stored value and tells its
  // ChangeEvent listeners, without an edit of its own.
  adsr.EditSettings[F::Tremolo] = 0.6;
  // The null first argument means that there is no queue, so listeners are called before this line
  // returns.
  adsr.Events[9].ExecuteImmediately(YADSREventArgs{nullptr, &adsr});
  EXPECT_EQ(changes.calls, 1);
  EXPECT_EQ(adsr.ActiveSettings[F::Tremolo], 0.6);
  // A refresh is not an edit. If it were forwarded to the shared event, or queued as an edit,
  // every outside change would come back as a new edit.
  EXPECT_EQ(shared.calls, 0);
  EXPECT_EQ(tremolo.EditedEvent().GetPendingCount(), 0);

  // The parameter's edit notification: at once without a queue, queued with one.
  tremolo.EditedEvent().ExecuteImmediately(YParameterEventArgs{nullptr, &tremolo, 0});
  EXPECT_EQ(shared.calls, 1);
  EXPECT_EQ(shared.lastADSR, &adsr);
  tremolo.EditedEvent().ExecuteImmediately(YParameterEventArgs{&GetDeferredCallQueue(), &tremolo, 0});
  EXPECT_EQ(shared.calls, 1);
  // The count at the listener has not moved yet. The call sits in the queue and arrives with the
  // Flush below.
  EXPECT_EQ(adsr.Events[kADSRSharedChangeEvent].GetPendingCount(), 1);
  GetDeferredCallQueue().Flush();
  EXPECT_EQ(shared.calls, 2);

  // An edit through the stored value arrives queued, and reaches the shared event on the queue.
  tremolo.SetNormalized(0.25);
  // Two steps are on the queue: first the parameter's edit notification, then the shared event
  // that its callback posts. The second Flush delivers the latter if it was queued while the first
  // was running.
  GetDeferredCallQueue().Flush();
  GetDeferredCallQueue().Flush();
  EXPECT_EQ(shared.calls, 3);
}

TEST_F(YADSRParameterSetTest, CommitCopiesTheEditRecord) {
  S set;
  // The set works with its own ADSR pointer and not with the envelope in the arguments, so the
  // call has to return quietly while that pointer is null.
  set.CommitADSRSettings(YADSREventArgs{nullptr, &adsr});  // no envelope yet: nothing
  set.ADSR = &adsr;
  // Each slot gets a different value, so a copy that mixed up two settings would fail. The
  // expected values repeat the same expression, which makes the exact comparison valid.
  for (int32_t i = 0; i < YADSRSettings::kCount; ++i) adsr.EditSettings.Values[i] = 0.1 * i;
  set.CommitADSRSettings(YADSREventArgs{nullptr, &adsr});
  for (int32_t i = 0; i < YADSRSettings::kCount; ++i) EXPECT_EQ(adsr.ActiveSettings.Values[i], 0.1 * i) << i;
  EXPECT_TRUE(adsr.SettingsChanged.load());
}

// ---- definitions ----

TEST_F(YADSRParameterSetTest, DefinitionTable) {
  auto set = Defined(S::kTremolo | S::kPlaceholders, true);
  EXPECT_EQ(set->ADSR, &adsr);
  // The envelope reads its parameters through this table of pointers, which belongs to the set.
  // That is why the set has to clear the pointer when it goes.
  EXPECT_EQ(adsr.ParameterSet, set->GetEnvelopeTable());
  EXPECT_EQ(Text(set->Name), "Envelope");
  EXPECT_EQ(set->Tag, 0u);

  // Expected outcome for one member. Range and names are fixed here, while the values are compared
  // with a default settings record, so a new default needs no edit in this table.
  struct Row {
    F field;
    const char* name;
    const char* id;  // the identifier the definitions give; empty registers under the name
    double minimum, maximum;
  };
  const Row rows[] = {
      {F::Delay, "Delay", "", 0, 10},
      {F::Attack, "Attack", "", 0, 10},
      {F::Hold, "Hold", "", 0, 10},
      {F::Decay, "Decay", "", 0, 10},
      {F::Release, "Release", "", 0, 10},
      {F::TremoloFadeIn, "Tremolo fade-in", "TremoloFadeIn", 0, 10},
      {F::Sustain, "Sustain", "", 0, 1},
      {F::Smoothing, "Smoothing", "", 0, 1},
      {F::HoldLevel, "Hold level", "HoldLevel", 0, 1},
      {F::Tremolo, "Tremolo", "", 0, 1},
      {F::AttackShape, "Attack shape", "AttackShape", -1, 1},
      {F::DecayShape, "Decay shape", "DecayShape", -1, 1},
      {F::ReleaseShape, "Release shape", "ReleaseShape", -1, 1},
      {F::TremoloRate, "Tremolo rate", "TremoloRate", -2, 2},
  };
  // The fixture's envelope has not been edited, so its edit record holds the same values as this
  // fresh one.
  const YADSRSettings defaults;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const int32_t i = static_cast<int32_t>(row.field);
    YRangeParameter& p = set->GetMember(row.field);
    EXPECT_EQ(Text(p.GetDisplayName(YNameForm::Full)), row.name);
    // The test on the first character finds an empty id, for which the display name is expected.
    EXPECT_EQ(Text(p.GetID()), *row.id != 0 ? row.id : row.name);
    EXPECT_EQ(p.GetSetting()->GetMinimum(), row.minimum);
    EXPECT_EQ(p.GetSetting()->GetMaximum(), row.maximum);
    EXPECT_EQ(p.GetSetting()->GetValue(), defaults.Values[i]);
    // The parameter has no processing value of its own once defined. It writes directly into the
    // slot of the active record.
    EXPECT_EQ(p.GetCurrentValuePointer(), &adsr.ActiveSettings.Values[i]);
    EXPECT_TRUE(p.HasFlag(YParameterFlag::Automatable));
    EXPECT_EQ(p.GetVersion(), 42);
    EXPECT_EQ(set->GetEnvelopeTable()[i], &p);
    // Ranged members take the edit value as default; kept ones keep their construction default.
    const bool kept = row.field == F::Sustain || row.field == F::Smoothing || row.field == F::HoldLevel ||
                      row.field == F::Tremolo;
    // Sustain and Hold level are built as gains with default 1, Smoothing and Tremolo as
    // percentages with default 0. Their binding leaves the default alone, so these numbers stay
    // even if the envelope's own value differs.
    const double keptDefault = row.field == F::Sustain || row.field == F::HoldLevel ? 1.0 : 0.0;
    EXPECT_EQ(p.GetSetting()->GetDefault(), kept ? keptDefault : defaults.Values[i]);
  }

  // The numbers in the names are positions in the host's row order, which is why they are not
  // consecutive. The array is indexed with the placeholder's number, so it needs kPlaceholderCount
  // entries in the same order.
  const char* placeholders[] = {"Reserved 6",  "Reserved 11", "Reserved 12", "Reserved 16",
                                "Reserved 17", "Reserved 19", "Reserved 20"};
  for (int32_t k = 0; k < S::kPlaceholderCount; ++k) {
    const YADSRBoundPercentParameter& p = set->Placeholders[k];
    EXPECT_EQ(Text(p.GetDisplayName(YNameForm::Full)), placeholders[k]);
    EXPECT_FALSE(p.HasFlag(YParameterFlag::Storable));  // "~": a position, not a value
    EXPECT_TRUE(p.HasFlag(YParameterFlag::Automatable));
    EXPECT_EQ(p.ADSR, &adsr);
    EXPECT_EQ(p.GetVersion(), 42);
  }
  ASSERT_EQ(plugin.GetADSRParameterSetCount(), 1);
  EXPECT_EQ(plugin.GetADSRParameterSet(0), set.get());

  // Automation through a defined member reaches the envelope.
  set->Release.SetCurrentNormalized(1.0);
  EXPECT_EQ(adsr.ActiveSettings[F::Release], 10.0);
  set->TremoloRate.SetNormalized(1.0);
  EXPECT_EQ(adsr.EditSettings[F::TremoloRate], 2.0);
}

// Without the tremolo bit four members drop out (Tremolo fade-in, Hold level, Tremolo and Tremolo
// rate), so 14 becomes 10. The placeholders then shrink from seven to a single one, and a set that
// is not automatable has none.
TEST_F(YADSRParameterSetTest, OptionsDecideMembersAndPlaceholders) {
  struct Case {
    const char* what;
    uint8_t options;
    bool automatable;
    int32_t members;
    std::vector<std::string> placeholders;
  };
  const Case cases[] = {
      {"both bits", S::kTremolo | S::kPlaceholders, true, 14,
       {"Reserved 6", "Reserved 11", "Reserved 12", "Reserved 16", "Reserved 17", "Reserved 19", "Reserved 20"}},
      {"tremolo only", S::kTremolo, true, 14, {}},
      {"placeholders only", S::kPlaceholders, true, 10, {"Reserved"}},
      {"neither", 0, true, 10, {}},
      {"not automatable", S::kTremolo | S::kPlaceholders, false, 14, {}},
      {"not automatable, no tremolo", S::kPlaceholders, false, 10, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case binds a new set to the same envelope. The set dies at the end of the iteration,
    // so its callbacks are gone before the next one is defined.
    auto set = Defined(c.options, c.automatable);
    int32_t members = 0;
    for (int32_t i = 0; i < S::kMembers; ++i) {
      YRangeParameter& p = set->GetMember(static_cast<F>(i));
      // Only the definitions give a member its name, so an empty name marks an undefined one. Its
      // table entry must be null, so that the envelope does not look for a parameter there.
      const bool defined = !p.GetDisplayName(YNameForm::Full).IsEmpty();
      members += defined ? 1 : 0;
      EXPECT_EQ(set->GetEnvelopeTable()[i], defined ? &p : nullptr) << i;
      if (defined) {
        EXPECT_EQ(p.HasFlag(YParameterFlag::Automatable), c.automatable) << i;
      }
    }
    EXPECT_EQ(members, c.members);
    std::vector<std::string> placeholders;
    for (const auto& p : set->Placeholders) {
      if (!p.GetDisplayName(YNameForm::Full).IsEmpty()) placeholders.push_back(Text(p.GetDisplayName(YNameForm::Full)));
      // Whether defined or not, every placeholder carries the set's flag.
      EXPECT_EQ(p.HasFlag(YParameterFlag::Automatable), c.automatable);
    }
    EXPECT_EQ(placeholders, c.placeholders);
    if (!c.automatable) {
      // Definition changes Options itself: the placeholder bit is removed when the set is not
      // automatable. Code that reads Options afterwards sees the reduced value.
      EXPECT_EQ(set->Options & S::kPlaceholders, 0);
    }
  }
}

// The tremolo bit is missing, so the four members in the loop are not bound to the active record.
// A change of their edit values must still get there, through the set's commit callback on each
// event.
TEST_F(YADSRParameterSetTest, UndefinedMemberEditsStillReachTheActiveRecord) {
  auto set = Defined(S::kPlaceholders, true);
  for (F field : {F::TremoloFadeIn, F::HoldLevel, F::Tremolo, F::TremoloRate}) {
    SCOPED_TRACE(static_cast<int>(field));
    const int32_t i = static_cast<int32_t>(field);
    EXPECT_EQ(set->GetMember(field).GetCurrentValuePointer() == &adsr.ActiveSettings.Values[i], false);
    // Cleared in each pass, so the flag has to be raised by every one of the four events and not
    // only by the first.
    adsr.SettingsChanged.store(false);
    // The value depends on the index, for example 0.59 for Tremolo at index 9, so a write to the
    // wrong slot is noticed.
    adsr.EditSettings.Values[i] = 0.5 + 0.01 * i;
    adsr.Events[i].ExecuteImmediately(YADSREventArgs{nullptr, &adsr});
    EXPECT_EQ(adsr.ActiveSettings.Values[i], 0.5 + 0.01 * i);
    EXPECT_TRUE(adsr.SettingsChanged.load());
  }
}

TEST_F(YADSRParameterSetTest, BadEditValueNeverBecomesADefault) {
  // Has to be written before the definition, because that is when a ranged member takes its
  // default from the edit record.
  adsr.EditSettings[F::Decay] = std::nan("");
  auto set = Defined(S::kTremolo, true);
  EXPECT_EQ(set->Decay.GetSetting()->GetDefault(), 0.0);
  // The value used for processing must be a finite number too, not only the default.
  EXPECT_TRUE(std::isfinite(set->Decay.GetRampValue()));
}

// ---- modulation ----

TEST_F(YADSRParameterSetTest, NoModulationOwnerNoModulation) {
  auto set = Defined(S::kTremolo | S::kPlaceholders, true);
  for (int32_t i = 0; i < S::kMembers; ++i) {
    EXPECT_EQ(set->GetMember(static_cast<F>(i)).GetModulation(), nullptr) << i;
    EXPECT_FALSE(set->GetMember(static_cast<F>(i)).HasFlag(YParameterFlag::Modulatable)) << i;
  }
}

TEST_F(YADSRParameterSetTest, ModulationOnEveryMemberWithDriftOnTimesLevelsAndShapes) {
  YModulationSourceList sources(&plugin);
  auto set = Defined(S::kTremolo | S::kPlaceholders, true, &sources);
  // The tag holds the address of the source list as a number. Without a list it is 0, as
  // DefinitionTable checks.
  EXPECT_EQ(set->Tag, reinterpret_cast<uintptr_t>(&sources));
  struct Expect {
    F field;
    double drift;
    bool circular;  // the second option flag
    bool enabled;   // the first option flag
  };
  const Expect expected[] = {
      {F::Delay, 0.0, false, true},        {F::Attack, 0.1, false, true},       {F::Hold, 0.1, false, true},
      {F::Decay, 0.1, false, true},        {F::Release, 0.1, true, true},       {F::TremoloFadeIn, 0.0, false, true},
      {F::Sustain, 0.1, false, true},      {F::Smoothing, 0.0, false, true},    {F::HoldLevel, 0.0, false, true},
      {F::Tremolo, 0.0, false, true},      {F::AttackShape, 0.1, false, true},  {F::DecayShape, 0.1, false, true},
      {F::ReleaseShape, 0.1, true, true},  {F::TremoloRate, 0.0, false, true},
  };
  for (const Expect& e : expected) {
    SCOPED_TRACE(static_cast<int>(e.field));
    YRangeParameter& p = set->GetMember(e.field);
    YParameterModulation* m = p.GetModulation();
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(p.HasFlag(YParameterFlag::Modulatable));
    EXPECT_EQ(&m->GetSourceList(), &sources);
    // The modulation refers back to the parameter it belongs to, so this catches one attached to
    // the wrong member.
    EXPECT_EQ(&m->GetTarget(), &p);
    const YValueSetting* drift = m->GetMatrix().AnalogDrift.GetSetting();
    // The drift amount has to agree in three places: the stored value, the default and the value
    // used in processing. If the default differed, an untouched setting would look edited. If the
    // current value differed, the sound would not match the setting.
    EXPECT_DOUBLE_EQ(drift->GetValue(), e.drift);
    EXPECT_DOUBLE_EQ(drift->GetDefault(), e.drift);
    EXPECT_DOUBLE_EQ(m->GetMatrix().AnalogDrift.GetCurrentValue(), e.drift);
    EXPECT_EQ(m->IsCircular(), e.circular);
    EXPECT_EQ(m->IsEnabled(), e.enabled);
  }
}

TEST_F(YADSRParameterSetTest, ModulationAlsoOnUndefinedMembers) {
  YModulationSourceList sources(&plugin);
  // Options 0 leaves the tremolo members undefined. They receive a modulation all the same, so a
  // modulation does not prove that a member is defined; the envelope's null table entry does.
  auto set = Defined(0, true, &sources);
  EXPECT_NE(set->TremoloRate.GetModulation(), nullptr);
  EXPECT_NE(set->HoldLevel.GetModulation(), nullptr);
  EXPECT_EQ(adsr.ParameterSet[static_cast<int32_t>(F::TremoloRate)], nullptr);
}

// ---- the owner's list ----

TEST_F(YADSRParameterSetTest, OwnerListGrowsByPowersOfTwoAndForgetsDeadSets) {
  std::vector<std::unique_ptr<S>> sets;
  // Expected capacity after each added set. It is the smallest power of two above the count: 1 set
  // gives 2, 2 sets already give 4, and 4 sets give 8.
  const int32_t capacities[] = {2, 4, 4, 8, 8};
  for (int32_t capacity : capacities) {
    sets.push_back(Defined(S::kTremolo, false));
    EXPECT_EQ(plugin.GetADSRParameterSetCapacity(), capacity) << sets.size();
  }
  EXPECT_EQ(plugin.GetADSRParameterSetCount(), 5);
  // An index outside the list gives null at both ends, with 5 being the first one past five sets.
  EXPECT_EQ(plugin.GetADSRParameterSet(5), nullptr);
  EXPECT_EQ(plugin.GetADSRParameterSet(-1), nullptr);
  // Destroying a set removes it from the list, and the later ones move down without a gap. The
  // former third set is therefore found at index 1.
  sets[1].reset();
  ASSERT_EQ(plugin.GetADSRParameterSetCount(), 4);
  EXPECT_EQ(plugin.GetADSRParameterSet(1), sets[2].get());
  EXPECT_FALSE(plugin.RemoveADSRParameterSet(nullptr));

  // Not registered: the list stays as it is.
  S alone;
  // The false keeps the set out of the list, although the plug-in is still passed in for the
  // definitions.
  alone.DefineParameters(&plugin, adsr, YString(), false, nullptr);
  EXPECT_EQ(plugin.GetADSRParameterSetCount(), 4);
}

TEST_F(YADSRParameterSetTest, PluginThatDiesFirstLeavesTheSetsSafe) {
  // Both objects are on the heap so that the test can end the plug-in first, the reverse of the
  // usual order.
  auto owner = std::make_unique<YAudioPluginBase>();
  auto set = std::make_unique<S>();
  set->DefineParameters(owner.get(), adsr, YString("Envelope"), true, nullptr);
  owner.reset();
  set.reset();  // must not reach the dead plug-in (the sanitizer build checks it)
  // The envelope is still alive, so the set must detach from it even though its plug-in is gone.
  EXPECT_EQ(adsr.ParameterSet, nullptr);
}

TEST_F(YADSRParameterSetTest, VoicesReadTheDefinedMembers) {
  YModulationSourceList sources(&plugin);
  auto set = Defined(S::kTremolo, true, &sources);
  // Rate and attack time are set before Update, and the voice is prepared and triggered only after
  // it, so that the voice starts from the new values.
  adsr.SampleRate = 48000.0;
  // The time scale follows the fourth power of the normalized value: the argument is about 0.562,
  // its fourth power is 0.1, and 0.1 of the 10 s range is 1 s.
  set->Attack.SetCurrentNormalized(std::pow(0.1, 0.25));  // 1 s
  adsr.Update();
  YADSRState voice;
  adsr.PrepareState(voice);
  YProcessContext context;
  adsr.Trigger(voice, 0.0, &context);
  // Here the voice has its own settings record, which is where the attack time is read on the next
  // line.
  EXPECT_TRUE(voice.OwnSettings);
  EXPECT_NEAR(voice.Settings[F::Attack], 1.0, 1e-12);  // drift is off in the plug-in: no wander
}

}  // namespace

namespace {

TEST_F(YADSRParameterSetTest, DestroysPlaceholdersLastFirstThenMembersInReverse) {
  // Declared before the set, so it is still there to note each destruction when the set is
  // released.
  model_test::YDestructionProbe probe;
  auto set = Defined(S::kTremolo | S::kPlaceholders, true);
  // The members in the order they are built.
  std::vector<const YEventReceiver*> built = {&set->Delay,        &set->Attack,      &set->Hold,
                                              &set->Decay,        &set->Release,     &set->TremoloFadeIn,
                                              &set->Sustain,      &set->HoldLevel,   &set->Smoothing,
                                              &set->Tremolo,      &set->AttackShape, &set->DecayShape,
                                              &set->ReleaseShape, &set->TremoloRate};
  // The placeholders are built after all members, so they come at the end of this list and must be
  // the first to go.
  for (auto& placeholder : set->Placeholders) built.push_back(&placeholder);
  // The list holds const pointers and Watch needs a mutable object. The cast is valid because the
  // receivers themselves are not const.
  for (const YEventReceiver* receiver : built) probe.Watch(*const_cast<YEventReceiver*>(receiver));

  set.reset();
  // C++ destroys members in the reverse order of their construction, so the expectation is the
  // list read backwards. Moving a member in the class changes the result. The pointers now refer
  // to dead objects and are only compared, never followed.
  const std::vector<const YEventReceiver*> expected(built.rbegin(), built.rend());
  EXPECT_EQ(probe.Order(), expected);
  EXPECT_EQ(adsr.ParameterSet, nullptr);
  EXPECT_EQ(plugin.GetADSRParameterSetCount(), 0);
  // The set's callbacks left the envelope with it.
  for (const auto& event : adsr.Events) EXPECT_EQ(event.GetCallbackCount(), 0);
}

}  // namespace
