// YADSRParameterSet: the settings of one YADSR shown as fourteen parameters (plus up to seven
// placeholders that only keep host positions), each editing its field of the envelope's EditSettings
// and driving the same field of its ActiveSettings.
//
//   YADSR adsr;
//   YADSRParameterSet set;                           // every member unbound, 0 ... 1
//   set.Automatable = true;
//   set.Options |= YADSRParameterSet::kPlaceholders;
//   set.DefineParameters(&plugin, adsr, YString("Envelope"), true, &sources);
//   set.Attack.SetCurrentNormalized(0.5);            // adsr.ActiveSettings[Attack], SettingsChanged
//   set.Attack.SetNormalized(0.5);                   // adsr.EditSettings[Attack]; the envelope's
//                                                    // shared change event follows on the queue
//
// The bindings (BindADSRRangeParameter, BindADSRParameter, DefineADSRPlaceholder) install three
// callbacks: RefreshFromADSR (a setting's change event of the envelope -> the parameter's
// ChangeEvent), ForwardToADSREvent (the parameter's EditedEvent -> the envelope's shared change
// event, queued when the edit came queued) and, for a member the set leaves undefined,
// CommitADSRSettings (that setting's change event -> ActiveSettings := EditSettings), so that an edit
// made elsewhere still takes effect.
//
// Ownership: the set owns its parameters and their modulation objects; the envelope, the owner
// plug-in and the source list are borrowed. The envelope must outlive the set (the parameters keep
// pointing at its records); a set that dies first takes itself off its owner's list and off the
// envelope. Threads: DefineParameters runs once, at set-up, before any block; afterwards the
// parameters follow YParameter.h. Failure: a binding's exception passes on and leaves the members
// bound before it defined.
#pragma once

#include <cstdint>

#include "core/text/YString.h"
#include "core/threads/YEventReceiver.h"
#include "model/envelope/YADSR.h"
#include "model/parameters/YADSRBoundParameter.h"

class YAudioPluginBase;
class YModulationSourceList;

class YADSRParameterSet : public YEventReceiver {
 public:
  // Options bits.
  static constexpr uint8_t kTremolo = 0x01;       // TremoloFadeIn, HoldLevel, Tremolo, TremoloRate defined
  static constexpr uint8_t kPlaceholders = 0x02;  // the placeholders defined (only while Automatable)
  static constexpr int32_t kMembers = YADSRSettings::kCount;
  static constexpr int32_t kPlaceholderCount = 7;

  // Every member on its own storage, range 0 ... 1 at 0, except Sustain and HoldLevel (at 1) and
  // TremoloRate (log10 20 ... log10 20000 at log10 440); steps a 4000th of the range and ten times
  // that; no envelope.
  YADSRParameterSet();
  // Takes the set off its owner's list and off its envelope, then releases the placeholders (last
  // first) and the members in reverse order.
  ~YADSRParameterSet() override;

  // Binds the set to envelope and defines its parameters: the member table of the envelope
  // definitions (names, ids, ranges), the placeholders Options asks for, the set's automatable flag
  // on each, and with modulationOwner a per-parameter modulation for every member (analog drift 0.1
  // on the envelope's times, levels and shapes). registerInOwner appends the set to owner's list of
  // ADSR parameter sets (owner may be null without it). Once per set.
  void DefineParameters(YAudioPluginBase* owner, YADSR& envelope, const YString& name, bool registerInOwner,
                        YModulationSourceList* modulationOwner);

  // Appends the set's rows to plugin's host list, named after Name: each defined member with its
  // per-parameter modulation's rows, the placeholders Options asks for as plain rows, interleaved so
  // that either variant of the set keeps the host positions of the other. Runs while the host list
  // is rebuilt.
  void RegisterParameters(YAudioPluginBase& plugin);

  // The receiver of a setting's change event when its member is not defined: the envelope's edit
  // record becomes its active record, and SettingsChanged asks for a rebuild.
  void CommitADSRSettings(const YADSREventArgs& args);

  // The member that edits field.
  YRangeParameter& GetMember(YADSRParameter field) noexcept { return *members_[static_cast<int32_t>(field)]; }
  // The members in field order, as the envelope reads them for its voices: null for a member the set
  // did not define.
  YRangeParameter* const* GetEnvelopeTable() const noexcept { return envelopeTable_; }
  // For the owner plug-in that dies first: the set no longer takes itself off its list.
  void ForgetOwner() noexcept { registeredIn_ = nullptr; }
  // The placeholder names DefineParameters used ("Reserved 6" ...), in placeholder order; empty for
  // an unused one.
  static const char* PlaceholderName(int32_t index, bool tremolo) noexcept;

  // ---- fields ----
  int32_t ListOrder = 0;       // the host-list order each bound parameter receives (its version)
  bool Automatable = false;    // copied into every parameter's Automatable flag; off drops the placeholders
  YADSR* ADSR = nullptr;       // not owned
  uint64_t Tag = 0;            // the modulation owner given to DefineParameters
  YString Name;                // the prefix of the host names
  uint8_t Options = kTremolo;

  // ---- members, in the order they are built ----
  YADSRBoundTimeParameter Delay;
  YADSRBoundTimeParameter Attack;
  YADSRBoundTimeParameter Hold;
  YADSRBoundTimeParameter Decay;
  YADSRBoundTimeParameter Release;
  YADSRBoundTimeParameter TremoloFadeIn;
  YADSRBoundGainParameter Sustain;
  YADSRBoundGainParameter HoldLevel;
  YADSRBoundPercentParameter Smoothing;
  YADSRBoundPercentParameter Tremolo;
  YADSRBoundPercentParameter AttackShape;
  YADSRBoundPercentParameter DecayShape;
  YADSRBoundPercentParameter ReleaseShape;
  YADSRBoundLogFrequencyParameter TremoloRate;
  YADSRBoundPercentParameter Placeholders[kPlaceholderCount];

 private:
  YRangeParameter* members_[kMembers];        // every member, in field order
  YRangeParameter* envelopeTable_[kMembers];  // what ADSR->ParameterSet points at
  YAudioPluginBase* registeredIn_ = nullptr;
};

// ---- bindings (one per member kind) ----

// The full binding: the range low ... high (either order), the current edit value *editValue as
// default and value, registered under name and id without help, the set's ListOrder, the stored
// value at *editValue and the current one at *processingValue, RefreshFromADSR on refresh (when
// given) and ForwardToADSREvent on the parameter's EditedEvent.
template <class P>
void BindADSRRangeParameter(P& parameter, YADSRParameterSet& set, const YString& name, const YString& id, double low,
                            double high, double* editValue, double* processingValue,
                            YEvent<YADSREventArgs>* refresh);
// The same keeping the parameter's range and default.
template <class P>
void BindADSRParameter(P& parameter, YADSRParameterSet& set, const YString& name, const YString& id,
                       double* editValue, double* processingValue, YEvent<YADSREventArgs>* refresh);
// A placeholder: the set's envelope, registered under name and id, the set's ListOrder; nothing
// bound, no callbacks.
void DefineADSRPlaceholder(YADSRBoundPercentParameter& parameter, YADSRParameterSet& set, const YString& name,
                           const YString& id);
