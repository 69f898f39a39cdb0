/*
 * Ties an envelope's settings to parameters: the stored value of a defined parameter lives in the
 * envelope's EditSettings and its current value in ActiveSettings. DefineParameters makes these
 * bindings and fills envelopeTable_, through which the envelope reaches the defined members.
 * RegisterParameters then lists host rows from the Name and Options that DefineParameters left
 * behind, so it has to run afterwards. A field whose member stays undefined is served by
 * CommitADSRSettings instead.
 */
#include "model/modulators/YADSRParameterSet.h"

#include <algorithm>
#include <cmath>

#include "model/base/YAudioPluginBase.h"
#include "model/parameters/YParameterModulation.h"

namespace {

using F = YADSRParameter;

// One number serves as the slot in Values, Events, members_ and envelopeTable_, so these four must
// stay in field order.
constexpr int32_t Index(YADSRParameter field) noexcept { return static_cast<int32_t>(field); }

// The tremolo range in log10 of hertz: 0.01 to 100 Hz.
constexpr double kTremoloRateLow = -2.0;
constexpr double kTremoloRateHigh = 2.0;

// What a modulator's analog drift starts at on the envelope's times, levels and shapes.
constexpr double kEnvelopeDrift = 0.1;

// The numbers keep the host positions of the parameters the other variant of the set defines.
constexpr const char* kTremoloPlaceholders[YADSRParameterSet::kPlaceholderCount] = {
    "Reserved 6", "Reserved 11", "Reserved 12", "Reserved 16", "Reserved 17", "Reserved 19", "Reserved 20"};

// The binding steps after the range: registration, order, the two value pointers and the callbacks.
template <class P>
void FinishBinding(P& parameter, YADSRParameterSet& set, const YString& name, const YString& id, double* editValue,
                   double* processingValue, YEvent<YADSREventArgs>* refresh) {
  DefineRangeParameter(parameter, nullptr, name, id, YTinyString());
  parameter.SetVersion(set.ListOrder);
  auto* setting = parameter.GetSetting();
  setting->MarkChanged();
  if (!setting->IsBoundTo(editValue)) setting->BindValue(editValue);
  if (parameter.GetCurrentValuePointer() != processingValue) parameter.RebindProcessingValue(processingValue);
  // Explicit receiver type: the callbacks are members of the bound-parameter base.
  if (refresh != nullptr) refresh->template AddCallback<P>(&parameter, &P::RefreshFromADSR);
  // This event belongs to the parameter and needs no null test, unlike refresh, which a caller may
  // leave out.
  parameter.EditedEvent().template AddCallback<P>(&parameter, &P::ForwardToADSREvent);
}

}  // namespace

template <class P>
void BindADSRRangeParameter(P& parameter, YADSRParameterSet& set, const YString& name, const YString& id, double low,
                            double high, double* editValue, double* processingValue,
                            YEvent<YADSREventArgs>* refresh) {
  parameter.ADSR = set.ADSR;
  const double low2 = std::min(low, high);
  const double high2 = std::max(low, high);
  // A damaged edit record must not become a default: the range's low end stands in for it.
  double current = *editValue;
  // NaN in Delay (0 to 10) becomes 0, and in AttackShape (-1 to 1) it becomes -1. A finite value
  // outside the range is passed on as it is.
  if (!std::isfinite(current)) current = low2;
  auto* setting = parameter.GetSetting();
  setting->SetRange(low2, high2);
  setting->SetDefault(current);
  setting->MarkChanged();
  setting->SetValue(current);
  FinishBinding(parameter, set, name, id, editValue, processingValue, refresh);
}

// Range and default are left alone, so whatever the set's constructor gave the member stays in
// force.
template <class P>
void BindADSRParameter(P& parameter, YADSRParameterSet& set, const YString& name, const YString& id,
                       double* editValue, double* processingValue, YEvent<YADSREventArgs>* refresh) {
  parameter.ADSR = set.ADSR;
  FinishBinding(parameter, set, name, id, editValue, processingValue, refresh);
}

// Without callbacks or bound values, a placeholder can be moved by the host without touching the
// envelope.
void DefineADSRPlaceholder(YADSRBoundPercentParameter& parameter, YADSRParameterSet& set, const YString& name,
                           const YString& id) {
  parameter.ADSR = set.ADSR;
  DefineRangeParameter(parameter, nullptr, name, id, YTinyString());
  parameter.SetVersion(set.ListOrder);
}

#define Y_ADSR_BINDINGS(P)                                                                                         \
  template void BindADSRRangeParameter<P>(P&, YADSRParameterSet&, const YString&, const YString&, double, double, \
                                          double*, double*, YEvent<YADSREventArgs>*);                            \
  template void BindADSRParameter<P>(P&, YADSRParameterSet&, const YString&, const YString&, double*, double*,     \
                                     YEvent<YADSREventArgs>*);
// The template bodies are in this source file, so other files can link only against the kinds
// instantiated here. A member of a new parameter kind needs its own line.
Y_ADSR_BINDINGS(YADSRBoundTimeParameter)
Y_ADSR_BINDINGS(YADSRBoundGainParameter)
Y_ADSR_BINDINGS(YADSRBoundPercentParameter)
Y_ADSR_BINDINGS(YADSRBoundLogFrequencyParameter)
#undef Y_ADSR_BINDINGS

// ---- YADSRParameterSet ----

YADSRParameterSet::YADSRParameterSet()
    : members_{&Delay,     &Attack,    &Hold,        &Decay,      &Release,     &TremoloFadeIn, &Sustain,
               &Smoothing, &HoldLevel, &Tremolo,     &AttackShape, &DecayShape, &ReleaseShape,  &TremoloRate},
      envelopeTable_{} {
  // DefineParameters binds these two with Kept, so the default of 1.0 set here survives it.
  for (YADSRBoundGainParameter* level : {&Sustain, &HoldLevel}) {
    level->GetSetting()->SetValue(1.0);
    level->GetSetting()->SetDefault(1.0);
  }
  // The setting holds an exponent, about 1.30 to 4.30 with 2.64 for 440 Hz. DefineParameters
  // replaces this range by -2 to 2 when the tremolo is on; otherwise it stays.
  YValueSetting* rate = TremoloRate.GetSetting();
  rate->SetRange(std::log10(20.0), std::log10(20000.0));
  rate->SetValue(std::log10(440.0));
  rate->SetDefault(std::log10(440.0));
}

YADSRParameterSet::~YADSRParameterSet() {
  // CommitADSRSettings reads ADSR: no call may run while the set goes.
  DisconnectAll();
  // Null when the set was never listed, or after ForgetOwner because the owner's list died first.
  if (registeredIn_ != nullptr) registeredIn_->RemoveADSRParameterSet(this);
  // The envelope may have been given another set's table since; that link must survive, hence the
  // comparison. The test reads the envelope, which therefore has to be alive still.
  if (ADSR != nullptr && ADSR->ParameterSet == envelopeTable_) ADSR->ParameterSet = nullptr;
}

// Without the tremolo just index 0 has a name. An index outside 0 to 6 yields an empty text rather
// than null, so the result can be used as a string without a test.
const char* YADSRParameterSet::PlaceholderName(int32_t index, bool tremolo) noexcept {
  if (index < 0 || index >= kPlaceholderCount) return "";
  if (tremolo) return kTremoloPlaceholders[index];
  return index == 0 ? "Reserved" : "";
}

void YADSRParameterSet::CommitADSRSettings(const YADSREventArgs& args) {
  (void)args;
  if (ADSR == nullptr) return;
  // The whole record is copied, not just the field that changed, so an edit waiting in another
  // field becomes active with it.
  ADSR->ActiveSettings = ADSR->EditSettings;
  ADSR->SettingsChanged.store(true, std::memory_order_relaxed);
}

void YADSRParameterSet::DefineParameters(YAudioPluginBase* owner, YADSR& envelope, const YString& name,
                                         bool registerInOwner, YModulationSourceList* modulationOwner) {
  ADSR = &envelope;
  // The table may be handed over before it is filled, because the constructor set its slots to
  // null, which reads as "not defined".
  envelope.ParameterSet = envelopeTable_;
  Name = name;
  // Kept as a plain number for identification; nothing here turns it back into a pointer.
  Tag = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(modulationOwner));
  // Testing registeredIn_ prevents a second entry in the owner's list, and remembering the owner
  // lets the destructor remove the first.
  if (registerInOwner && owner != nullptr && registeredIn_ == nullptr) {
    owner->AddADSRParameterSet(this);
    registeredIn_ = owner;
  }

  // Cleared in the field itself, not in a local copy, so that RegisterParameters later skips the
  // placeholders too: Options 0x03 becomes 0x01.
  if (!Automatable) Options = static_cast<uint8_t>(Options & ~kPlaceholders);
  for (YADSRBoundPercentParameter& placeholder : Placeholders) placeholder.SetFlag(YParameterFlag::Automatable, Automatable);
  const bool tremolo = (Options & kTremolo) != 0;

  enum class Binding : uint8_t { Range, Kept };
  // Generic because the members have different parameter types. For one field it either binds the
  // member and enters it in the table, or leaves the slot null and listens to the field's event.
  auto define = [&](auto& member, YADSRParameter field, const char* displayName, const char* id, Binding binding,
                    double low, double high, bool tremoloOnly) {
    const int32_t i = Index(field);
    if (tremoloOnly && !tremolo) {
      envelopeTable_[i] = nullptr;
      // The receiver is the set itself, which is why the destructor disconnects before anything
      // else.
      envelope.Events[i].AddCallback(this, &YADSRParameterSet::CommitADSRSettings);
      return;
    }
    member.SetFlag(YParameterFlag::Automatable, Automatable);
    const YString shown = YString::FromStaticText(displayName);
    const YString key = YString::FromStaticText(id);
    double* edit = &envelope.EditSettings.Values[i];
    double* active = &envelope.ActiveSettings.Values[i];
    if (binding == Binding::Range) {
      BindADSRRangeParameter(member, *this, shown, key, low, high, edit, active, &envelope.Events[i]);
    } else {
      BindADSRParameter(member, *this, shown, key, edit, active, &envelope.Events[i]);
    }
    envelopeTable_[i] = &member;
  };
  const Binding R = Binding::Range;
  const Binding K = Binding::Kept;
  define(Delay, F::Delay, "Delay", "", R, 0.0, 10.0, false);
  define(Attack, F::Attack, "Attack", "", R, 0.0, 10.0, false);
  define(Hold, F::Hold, "Hold", "", R, 0.0, 10.0, false);
  define(Decay, F::Decay, "Decay", "", R, 0.0, 10.0, false);
  define(Release, F::Release, "Release", "", R, 0.0, 10.0, false);
  define(TremoloFadeIn, F::TremoloFadeIn, "Tremolo fade-in", "TremoloFadeIn", R, 0.0, 10.0, true);
  // Kept ignores the two bounds, so the zeros here and in the next three lines are no range.
  define(Sustain, F::Sustain, "Sustain", "", K, 0.0, 0.0, false);
  define(Smoothing, F::Smoothing, "Smoothing", "", K, 0.0, 0.0, false);
  define(HoldLevel, F::HoldLevel, "Hold level", "HoldLevel", K, 0.0, 0.0, true);
  define(Tremolo, F::Tremolo, "Tremolo", "", K, 0.0, 0.0, true);
  define(AttackShape, F::AttackShape, "Attack shape", "AttackShape", R, -1.0, 1.0, false);
  define(DecayShape, F::DecayShape, "Decay shape", "DecayShape", R, -1.0, 1.0, false);
  define(ReleaseShape, F::ReleaseShape, "Release shape", "ReleaseShape", R, -1.0, 1.0, false);
  define(TremoloRate, F::TremoloRate, "Tremolo rate", "TremoloRate", R, kTremoloRateLow, kTremoloRateHigh, true);

  if ((Options & kPlaceholders) != 0) {
    // The variant without tremolo uses the first placeholder alone; the other six remain undefined
    // and must not be registered.
    const int32_t count = tremolo ? kPlaceholderCount : 1;
    for (int32_t k = 0; k < count; ++k) {
      // All placeholders share one id and differ by name.
      DefineADSRPlaceholder(Placeholders[k], *this, YString::FromStaticText(PlaceholderName(k, tremolo)),
                            YString("~"));
    }
  }

  if (modulationOwner == nullptr) return;
  // Members left undefined above get their modulation as well, which lets the loops below use
  // GetModulation without a null test.
  for (YRangeParameter* member : members_) member->CreateModulation(*modulationOwner);
  for (YADSRParameter field : {F::Attack, F::Hold, F::Decay, F::Release, F::Sustain, F::AttackShape, F::DecayShape,
                               F::ReleaseShape}) {
    YParameterModulation* modulation = GetMember(field).GetModulation();
    // The release members also carry the modulation's second option flag (Circular), set before
    // the drift so that the drift's first value is taken with it.
    if (field == F::Release || field == F::ReleaseShape) modulation->SetCircular(true);
    // Delay, Smoothing, HoldLevel and the three tremolo settings are not in the list and get no
    // drift default here.
    modulation->SetDriftDefault(kEnvelopeDrift);
  }
  for (YRangeParameter* member : members_) {
    // These three keep the enabled state that CreateModulation gave them.
    if (member == &TremoloFadeIn || member == &Tremolo || member == &TremoloRate) continue;
    member->GetModulation()->SetEnabled(true);
  }
}

// ---- host registration ----

void YADSRParameterSet::RegisterParameters(YAudioPluginBase& plugin) {
  // The order of the calls below fixes the host positions, so moving or inserting a row shifts all
  // rows behind it. Counting one row per member from 0, the full tremolo variant puts
  // TremoloFadeIn at 5, placeholder 0 at 6, Sustain at 7, placeholders 1 and 2 at 11 and 12, the
  // shapes at 13 to 15, placeholders 3 and 4 at 16 and 17, TremoloRate at 18 and the last two at
  // 19 and 20. The "Reserved" names carry these same numbers.
  const bool tremolo = (Options & kTremolo) != 0;
  const bool placeholders = (Options & kPlaceholders) != 0;
  const auto member = [&](YRangeParameter& parameter) { parameter.AddToHost(plugin, Name); };
  // Placeholder k is the k-th of PlaceholderName's list for this variant.
  const auto placeholder = [&](int32_t k) {
    // AddParameter receives a copy, so Name is unchanged for the next row whatever the call does
    // with its argument.
    YString prefix = Name;
    plugin.AddParameter(&Placeholders[k], prefix);
  };
  member(Delay);
  member(Attack);
  member(Hold);
  member(Decay);
  member(Release);
  if (tremolo) {
    member(TremoloFadeIn);
    if (placeholders) placeholder(0);
  }
  member(Sustain);
  member(Smoothing);
  if (tremolo) {
    member(HoldLevel);
    member(Tremolo);
    if (placeholders) {
      placeholder(1);
      placeholder(2);
    }
  }
  member(AttackShape);
  member(DecayShape);
  member(ReleaseShape);
  if (tremolo) {
    if (placeholders) {
      placeholder(3);
      placeholder(4);
    }
    member(TremoloRate);
    if (placeholders) {
      placeholder(5);
      placeholder(6);
    }
  } else if (placeholders) {
    // Ten members come first here, so the single placeholder closes the list at position 10.
    placeholder(0);
  }
}
