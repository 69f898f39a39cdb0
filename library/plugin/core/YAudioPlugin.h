// YAudioPlugin: the plug-in itself, above the model and GUI layers. It grows the model layer's
// YAudioPluginBase (host parameter table, components, MultiParameters) by what needs the layers
// above the model: stores of the plug-in's state, presets, the editor and the host adapters'
// interface.
//
//   YAudioPlugin plugin;
//   plugin.AddMultiParameter();
//
// Threads: as YAudioPluginBase; what each later member adds is said where it is declared.
#pragma once

#include <algorithm>
#include <array>
#include <climits>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "core/settings/YGlobalOptions.h"
#include "core/system/YException.h"
#include "core/text/YString.h"
#include "core/threads/YEvent.h"
#include "core/threads/YRelaxedCell.h"
#include "dsp/memory/YAlignedArray.h"
#include "dsp/filters/YDelayLine.h"
#include "dsp/dynamics/YLoudnessMatcher.h"
#include "dsp/filters/YOversampler.h"
#include "gui/controls/captions/YCaption.h"
#include "model/parameters/YParameterKinds.h"
#include "model/base/YPluginCreateInfo.h"
#include "core/threads/YEventReceiver.h"
#include "model/base/YAudioPluginBase.h"
#include "model/parameters/YParameter.h"
#include "model/midi/YMIDIProcessor.h"
#include "platform/YBlockPath.h"
#include "model/base/YAnalyzerBlock.h"
#include "plugin/core/YAuditionDifference.h"
#include "plugin/core/YDisposable.h"
#include "plugin/core/YFeedbackChannel.h"
#include "plugin/core/YFeedbackChannelTable.h"
#include "plugin/core/YLatencyCountdown.h"
#include "plugin/core/YModulationContext.h"
#include "plugin/core/YOutputLimiter.h"
#include "plugin/core/YParameterMenu.h"
#include "plugin/core/YPluginControllers.h"
#include "plugin/core/YPluginEditorHolder.h"
#include "plugin/core/YPluginHostLink.h"
#include "plugin/core/YPluginParameterLock.h"
#include "plugin/core/YSettingsBlock.h"
#include "plugin/core/YStateLoads.h"
#include "plugin/core/YStoredEditorSize.h"
#include "plugin/modulators/YLFOsItem.h"
#include "plugin/modulators/YModulatorActivity.h"
#include "plugin/presets/YCompareSlots.h"
#include "plugin/presets/YFactoryBank.h"
#include "plugin/presets/YPresetFiles.h"
#include "plugin/presets/YPresetGroups.h"
#include "plugin/presets/YPresetWindowHolder.h"

// The argument of YAudioPlugin::LatencyChangeEvent (change event 3). A receiver that arms a latency
// check reads only the second word: non-zero asks for the check a quarter of a second later, 0 for
// the check at the end of the next block.
using YLatencyChangeArgs = YPluginChangeArgs;

class YArp;
class YAudioPluginInterface;
class YControl;
class YMenuEntryArray;
class YPluginPresetWindow;
class YPluginWindowBase;
class YScopedTempBuffer;
class YMIDIController;
class YNoteController;
class YParameterLock;
class YXMLItem;

struct YStoreContext;
struct YControlArgs;
struct YProductIdentity;
class YControl;

// Channel buffers a host knows to hold, in the block at hand, nothing beyond the output limit
// (a module's limited outputs, or copies of them): a bypassed module that passes such a buffer on
// needs no limit of its own (YAudioPlugin::PassBypassedBlock). Addresses in a direct-mapped table:
// two buffers that meet in one entry leave the older one unknown, which only costs a limit pass.
// Audio thread, one block at a time.
class YLimitedBuffers {
 public:
  void Clear() noexcept { entries_.fill(nullptr); }
  bool Contains(const float* buffer) const noexcept { return buffer != nullptr && entries_[EntryOf(buffer)] == buffer; }
  void Add(const float* buffer) noexcept { entries_[EntryOf(buffer)] = buffer; }
  void Remove(const float* buffer) noexcept {
    if (entries_[EntryOf(buffer)] == buffer) entries_[EntryOf(buffer)] = nullptr;
  }

 private:
  static constexpr size_t kEntries = 32;
  // Channel buffers are at least a few hundred bytes apart: the address bits above the first 32
  // bytes, folded, spread them over the table.
  static size_t EntryOf(const float* buffer) noexcept {
    const uintptr_t a = reinterpret_cast<uintptr_t>(buffer);
    return ((a >> 5) ^ (a >> 10) ^ (a >> 15)) & (kEntries - 1);
  }
  std::array<const float*, kEntries> entries_{};
};

// The plug-in is also a MIDI processor: the host's events reach its controllers, note controllers and
// arpeggiator through the processor's operations, and its children (modulators, nested plug-ins)
// through the forwarding defaults.
// Page-aligned: the fields every block reads (the locks and the engine settings at the start, the
// base's group and the plug-in's group) then lie on three pages of the object, wherever it is made,
// instead of on whichever four or five its start makes them cross; a paced host's block pays a
// translation walk for each page it reaches.
class alignas(4096) YAudioPlugin : public YAudioPluginBase, public YMIDIProcessor {
 public:
  // As with an empty creation info.
  YAudioPlugin();
  ~YAudioPlugin() override;

  // True also for a parameter that an enabled link of the parameter lock drives or that a MIDI
  // controller or note controller targets (enabled or not).
  bool IsParameterModulated(const YParameterInterface* parameter) const override;

  // ---- MIDI controllers and note controllers (YPluginControllers.h) ----
  // Two fixed lists made at set-up: N MIDI controllers, then N note controllers (N = the configured
  // count; 0 for a plug-in nested in another one). MIDI processing reads them on the audio thread;
  // loads and saves change them under the plug-in's store. The operations below hand on to the
  // component, with the plug-in as the table, queue and store they reach.
  static constexpr int32_t kMainAssignmentCount = YPluginControllers::kMainAssignmentCount;

  YPluginControllers& Controllers() noexcept { return controllers_; }
  const YPluginControllers& Controllers() const noexcept { return controllers_; }

  void SetControllerCount(int32_t count) noexcept { controllers_.SetControllerCount(count); }
  int32_t GetControllerCount() const noexcept { return controllers_.GetControllerCount(); }
  // The set-up's share: both lists, made once.
  void CreateControllers() { controllers_.CreateControllers(*this); }
  int32_t GetMIDIControllerCount() const noexcept { return controllers_.GetMIDIControllerCount(); }
  YMIDIController* GetMIDIController(int32_t index) const noexcept { return controllers_.GetMIDIController(index); }
  int32_t GetNoteControllerCount() const noexcept { return controllers_.GetNoteControllerCount(); }
  YNoteController* GetNoteController(int32_t index) const noexcept { return controllers_.GetNoteController(index); }

  // "ControllersEnabled": off until a load turns it on.
  bool GetControllersEnabled() const noexcept { return controllers_.GetControllersEnabled(); }
  void SetControllersEnabled(bool on) noexcept { controllers_.SetControllersEnabled(on); }
  bool GetNoteControllersEnabled() const noexcept { return controllers_.GetNoteControllersEnabled(); }
  void SetNoteControllersEnabled(bool on) noexcept { controllers_.SetNoteControllersEnabled(on); }
  // On: loading a preset keeps the MIDI controllers.
  bool GetDoNotLoadControllersFromPresets() const noexcept { return controllers_.GetDoNotLoadControllersFromPresets(); }
  void SetDoNotLoadControllersFromPresets(bool on) noexcept { controllers_.SetDoNotLoadControllersFromPresets(on); }
  // On: controllers on any channel follow the channel of the last note-on.
  bool GetSingleChannel() const noexcept { return controllers_.GetSingleChannel(); }
  void SetSingleChannel(bool on) noexcept { controllers_.SetSingleChannel(on); }

  // What the sources "Main 1" ... "Main 16" stand for (kept with the plug-in-wide settings as
  // "MC1" ... "MC16"): 1, 2, 11, then 135 (no source).
  int32_t GetMainControllerAssignment(int32_t k) const noexcept { return controllers_.GetMainControllerAssignment(k); }
  void SetMainControllerAssignment(int32_t k, int32_t source) noexcept {
    controllers_.SetMainControllerAssignment(k, source);
  }
  // The incoming source a controller's source number matches: the assignment for 135 ... 150, the
  // number itself otherwise.
  int32_t ResolveControllerSource(int32_t source) const noexcept {
    return controllers_.ResolveControllerSource(source);
  }

  // Before a load of the tree whose root is root: every MIDI controller is reset unless the tree is
  // a preset and presets keep the controllers; every note controller is reset.
  void ResetControllersBeforeLoad(const YXMLItem& root) { controllers_.ResetControllersBeforeLoad(root); }
  // The components' links, then every controller's and note controller's target (-1 without a name).
  void ResolveParameterTargets() override;
  // Loads or saves both lists and the four switches in the plug-in's settings item.
  void StoreControllers(const YStoreContext& context) { controllers_.StoreControllers(*this, context); }
  // The controllers' share of the host table (not automatable).
  void RegisterControllerParameters() { controllers_.RegisterControllerParameters(*this); }

  // One value of a controller's source: x in 0 ... 1, the event's channel 0 ... 15 and the source
  // number as delivered. Moves the target continuously, as a trigger or as a toggle. Audio thread;
  // allocates nothing.
  void ApplyControllerValue(YMIDIController& controller, double x, int32_t channel, int32_t source) {
    controllers_.ApplyControllerValue(*this, controller, x, channel, source);
  }
  // One performed note (velocity 0 ... 1, the current pitch bend -1 ... 1) for a note controller:
  // the target moves when the mode asks. A note-on reaching a pitch-following mode becomes the last
  // note. Audio thread; allocates nothing.
  void ApplyNoteController(YNoteController& controller, int32_t key, bool on, double velocity, double pitchBend) {
    controllers_.ApplyNoteController(*this, controller, key, on, velocity, pitchBend);
  }
  int32_t GetLastNote() const noexcept { return controllers_.GetLastNote(); }

 private:
  YPluginControllers controllers_;

 public:
  // ---- Deferred latency check (YLatencyCountdown.h) ----
  // A parameter that changes the latency (a look-ahead, a compander attack) arms a countdown of
  // samples; the end of every block counts it down and, once it runs out, the plug-in looks at its
  // latency again. A run of changes, each restarting the countdown, leads to one check.
  // The countdown is written by the audio thread (the block step, the check, CancelLatencyCheck) and
  // by the thread that changed the parameter (through LatencyChangeEvent's receivers): relaxed
  // atomic loads and stores, each replacing the whole value.

  // Samples left before the check; -1 when none is pending (after construction).
  int32_t GetLatencyCheckCountdown() const noexcept { return latencyCountdown_.Get(); }
  void SetLatencyCheckCountdown(int32_t samples) noexcept { latencyCountdown_.Set(samples); }
  // Fired when the latency may have changed; the modular host's processor slot listens to it.
  YEvent<YLatencyChangeArgs>& LatencyChangeEvent() noexcept { return ChangeEvent(kLatencyChanged); }
  // Drops a pending check: the countdown becomes -1. Hosts of other plug-ins also cancel theirs.
  virtual void CancelLatencyCheck() noexcept;
  // CheckLatencyChange(withLocks, force) is declared with the block road below: it may decline
  // (false), and the block step then tries again after the next block.
  // The end-of-block step of the block processing: a countdown of 0 or more loses sampleCount;
  // once it falls below 0 the check runs with the locks; a declined check leaves 0, an accepted one
  // leaves a latency report pending at the host interface. A countdown re-armed by another thread
  // meanwhile is kept.
  void CountDownLatencyCheck(int32_t sampleCount);
  // The callback for a latency parameter's ValueEvent: fires LatencyChangeEvent at once with
  // CheckLater 1. The argument is not read.
  void OnLatencyParameterChanged(const YParameterEventArgs& args);
  // Makes every value change of the parameter call OnLatencyParameterChanged (takes the global lock).
  void ConnectLatencyParameter(YParameterInterface& parameter);

 private:
  // The plug-in's own receiver of its latency parameters' ValueEvents.
  class LatencyParameterReceiver final : public YEventReceiver {
   public:
    explicit LatencyParameterReceiver(YAudioPlugin& plugin) noexcept : plugin_(plugin) {}
    ~LatencyParameterReceiver() override { DisconnectAll(); }
    void OnValue(const YParameterEventArgs& args) { plugin_.OnLatencyParameterChanged(args); }

   private:
    YAudioPlugin& plugin_;
  };

  LatencyParameterReceiver latencyParameterReceiver_{*this};

 public:
  // ---- MultiParameter store ----
  // The MultiParameters' share of the plug-in's element (the context's item), both directions by
  // the context. Nothing without MultiParameters. The child "MultiParameters" holds one item
  // "MultiParameter"+k per MultiParameter at position k, filled in two passes:
  //   settings: StoreMultiParameter; saved only when IsUsed; on a load a missing item resets the
  //             MultiParameter (ResetComponent);
  //   parameters: YMultiParameter::StoreLinks, by the same rule.
  // Each pass has its own guard: a YException ends that pass quietly, anything else is reported as
  // "SYSTEM EXCEPTION! YAudioPlugin::StoreMultiParameters settings" (or "... parameters"); the next
  // pass runs either way. A "MultiParameters" child left without attributes and items is removed.
  // Then the dependant lists are rebuilt (RebuildMultiParameterDependants), so call it without
  // holding the plug-in lock. Runs on the thread that loads or saves the state, under the store
  // lock. No component: the passes keep no state of their own (the MultiParameters are the base's).
  void StoreMultiParameters(const YStoreContext& context);

  // ---- parameter replacement log ----
  // The notes written while a load maps stored parameters onto others, kept in the engine settings
  // in use (YAudioPluginBase::GetParameterReplacementLog), so a nested plug-in writes into its
  // parent's. Touched by the thread that loads (under the store or the plug-in lock).
  void ClearParameterReplacementLog() override;
  // Appends text as it is (when given). A non-empty log is then shown, titled "Parameter replacement
  // log", in the read-only text dialog over the editor window (ShowEditDialogMultiLine,
  // core/system/YPrompts.h) when all of these hold: Report, or the display switch is on; the plug-in
  // has an editor window; the editor is shown (EditorShown of the engine settings in use); bit 1 of
  // the sleep and set-up flags is set. Either way the log is emptied: notes that cannot be shown now
  // would only be shown later beside another load's.
  void LogParameterReplacement(YLogReport report, const YString* text) override;
  // The preset system's process-wide display switch: every flush may show the log, not only a
  // reported one.
  static void SetReplacementLogEcho(bool on) noexcept;

  // ---- MIDI events for the controllers ----
  // The plug-in's share of each event, after the processor's own handling (children, pedals,
  // volume): controllers whose source matches, then note controllers. Each runs in the error guard
  // of its operation; an exception ends that event with no lock held. Audio thread; allocates
  // nothing.
  bool ProcessMIDIController(int32_t offset, double time, int32_t channel, uint8_t controller, double value) override;
  void ProcessAftertouch(YMIDINoteEvent& event) override;
  void ProcessPitchBend(int32_t offset, double time, int32_t channel, double value) override;
  void ProcessNote(YMIDINoteEvent& event) override;
  // Played notes and the pedal go through the arpeggiator while it is on.
  void ProcessNoteEvent(YMIDINoteEvent& event, bool perform) override;
  void ProcessSustain(int32_t offset, double time, int32_t channel, bool on, double value) override;

  // The whole set-up (YAudioPluginSetup.cpp), under ProcessingLock and PluginLock: factor and
  // processing rate, transport defaults, channel layout, oversampler, MultiParameters, arpeggiator
  // and modulators (no note-on seen, no note held), limiter, latency lines, sleep hold, analyzers,
  // block limits, then the base set-up.
  void Setup_Locked() override;
  // The start of a block: the messages ScheduleMIDIEvent queued whose offset falls inside the block
  // go through the decoder; later ones stay queued, moved one block closer.
  void ReplayScheduledMIDIEvents(int32_t blockLength);

  // The arpeggiator, owned; null without one.
  YArp* GetArpeggiator() const noexcept { return arpeggiator_.get(); }
  void SetArpeggiator(std::unique_ptr<YArp> arpeggiator) noexcept;
  // The channel (0 ... 15) of the last note-on since set-up, -1 before any.
  int32_t GetLastNoteOnChannel() const noexcept { return controllers_.GetLastNoteOnChannel(); }
  // +1 per note-on, -1 per note-off while note controllers are enabled (it can go negative).
  int32_t GetHeldNotes() const noexcept { return controllers_.GetHeldNotes(); }

 private:
  int32_t modulatorCount_ = 0;
  int32_t legacyModulatorCount_ = INT32_MAX;
  // From here to the feature flags' first, what every block reads, on one cache line: a paced host's
  // block finds the plug-in's lines cold, and each line more costs a miss.
  alignas(64) std::unique_ptr<YArp> arpeggiator_;

 public:
  // ---- parameter lock (YPluginParameterLock.h) ----
  // The plug-in has at most one (YParameterLock.h). The set-up makes it when the plug-in asks for
  // one; a new one replaces the earlier one, links and switch included (a pair of BeginHold and
  // EndHold under way on the old one ends unrestored). Loads, saves and the editor reach it on
  // the thread that loads the state.
  YParameterLock& CreateParameterLock() { return parameterLock_.Create(*this); }
  // Null until CreateParameterLock.
  YParameterLock* GetParameterLock() const noexcept { return parameterLock_.Get(); }
  // The lock's share of the plug-in's element (the context's item), nothing without a lock. Saving,
  // and loading a tree that is not a preset: YParameterLock::Store on the child "ParamLock", which
  // is removed again when it holds nothing. Loading a preset tree (root flag kFlagPresetTree): the
  // lock keeps its switch and links, which only look their targets up again. A YException ends
  // it quietly; anything else is reported as "SYSTEM EXCEPTION! YAudioPlugin::StoreParamLock".
  void StoreParameterLock(const YStoreContext& context) { parameterLock_.Store(*this, context); }
  // Around every load or save of the plug-in's state: BeginHold on this plug-in's lock and, when
  // nested, on the root plug-in's; ReleaseParameterLockHolds runs EndHold in the same order and
  // must follow also when the load failed (ParameterLockHold does both).
  void BeginParameterLockHolds() { YPluginParameterLock::BeginHolds(*this); }
  void ReleaseParameterLockHolds() { YPluginParameterLock::ReleaseHolds(*this); }

  // BeginParameterLockHolds at construction, ReleaseParameterLockHolds at destruction, so a
  // throwing load still restores.
  class ParameterLockHold {
   public:
    explicit ParameterLockHold(YAudioPlugin& plugin) : plugin_(plugin) { plugin_.BeginParameterLockHolds(); }
    ~ParameterLockHold() { plugin_.ReleaseParameterLockHolds(); }
    ParameterLockHold(const ParameterLockHold&) = delete;
    ParameterLockHold& operator=(const ParameterLockHold&) = delete;

   private:
    YAudioPlugin& plugin_;
  };

 private:
  // In the place of the pointer it wraps: anything larger would push the fields after it, which
  // every block reads, off this cache line.
  YPluginParameterLock parameterLock_;

 public:
  // ---- Modulators ----
  // The plug-in's fixed set of modulators (plugin/modulators/YLFO.h), made by the set-up's
  // CreateModulators and owned until destruction. Each is also one of the plug-in's MIDI children.
  // The list and the any-active answer stay fields of the plug-in, on the cache line every block
  // reads; the recount that keeps the answer true is the component YModulatorActivity.
  class YLFO;

  // How many the set-up makes (the product's choice; 0 by default).
  int32_t GetModulatorCount() const noexcept { return modulatorCount_; }
  void SetModulatorCount(int32_t count) noexcept { modulatorCount_ = count < 0 ? 0 : count; }
  // Modulators at or beyond this index number their own parameters from 90000 (largest int: none).
  int32_t GetLegacyModulatorCount() const noexcept { return legacyModulatorCount_; }
  void SetLegacyModulatorCount(int32_t count) noexcept { legacyModulatorCount_ = count; }
  // Makes count modulators in index order, each with its parameters defined.
  virtual void CreateModulators(int32_t count);
  int32_t GetModulatorListCount() const noexcept { return static_cast<int32_t>(modulators_.size()); }
  YLFO* GetModulator(int32_t index) const noexcept;
  // True while some modulator is enabled, not suspended and has a link; UpdateModulatorsActive
  // recomputes it (the GUI and host threads, after a change of any of the three).
  bool IsAnyModulatorActive() const noexcept { return anyModulatorActive_.load(std::memory_order_relaxed); }
  void UpdateModulatorsActive();
  // The set-up's share of the modulators: each one's Setup, in index order (under the set-up's
  // locks; allocates), then a block of 0 samples of each one that is on, not suspended and not busy.
  void SetupModulators();
  // Audio thread: every parameter the modulators that run this block move (their enabled links'
  // targets in the host table) is given to visit; false as soon as visit answers false, and at once
  // for a running modulator that analyses audio (what it reads depends on where a block is cut).
  bool VisitModulatorTargets(bool (*visit)(void* context, const YParameterInterface* target), void* context) const;
  // A modulator's value for one of its targets (YLFO::WriteTargets): the stored value, and the
  // current one with it when the stored one moved. While a later cell of the block is stepped
  // ahead (modulatorStepOffset above 0), a target of modulatorStepTargets takes the current value
  // as a held step at the cell's first frame instead (YAudioPluginBase::AddHeldStep); at once
  // where it cannot. Audio thread.
  void WriteModulatorTarget(YParameterInterface& target, double value) {
    if (modulatorStepOffset > 0) {
      WriteModulatorStep(target, value);
      return;
    }
    if (target.SetNormalized(value)) target.SetCurrentNormalized(value);
  }
  // The cell's share of ProcessAudio_Prepare, for a cell of the block stepped ahead of its audio:
  // the phase-sync round and the modulators' step (no MultiParameter step, no arpeggiator: a block
  // cut at none of its cells runs those once, at its start). The caller sets modulatorStepOffset.
  // Audio thread.
  void StepModulatorCell(const float* const* inputs, int32_t n);
  // While above 0: the frame of the block the cell being stepped ahead starts at.
  int32_t modulatorStepOffset = 0;
  // The targets that take held steps while a cell is stepped ahead, each with the plug-in that owns
  // it (the stepping's caller found them); any other target moves at once.
  struct ModulatorStepTarget {
    const YParameterInterface* parameter = nullptr;
    YAudioPluginBase* owner = nullptr;
  };
  const ModulatorStepTarget* modulatorStepTargets = nullptr;
  int32_t modulatorStepTargetCount = 0;

 public:
  // ---- Plug-in object: configuration block, built-in parameters, life cycle, nesting ----
  // Construction makes "Oversampling (normal)" and "Oversampling (offline)" (list parameters over
  // the 15 factors, "1x"), "HQ oversampling" (on) and "Bypass" (off), none of them automatable once
  // Initialize has run, and gives every field its initial value: undo-suspend counter 1, sleeping,
  // host rate 0, channels 2, channel mode 0. Derived classes fill the configuration block and the
  // names in their constructors; the host interface then calls Initialize once.
  explicit YAudioPlugin(const YPluginCreateInfo& info);

  // The feature flags of the configuration block, by the byte and bit of the original record:
  //   | byte | bit | member                           | byte | bit | member                          |
  //   |------|-----|----------------------------------|------|-----|---------------------------------|
  //   | 1    | 0   | noComponents                     | 6    | 1   | vst2KeepsMoreChannels           |
  //   | 1    | 1   | componentsCreated                | 6    | 2   | nestedParametersJoinTable       |
  //   | 1    | 2   | arpeggiatorCreated               | 6    | 3   | nestedBecomeMIDIChildren        |
  //   | 1    | 5   | captureInput                     | 6    | 4   | nestedKeepSideChain             |
  //   | 1    | 7   | inheritedFlag1Bit7               | 7    | 4   | storeParallelization            |
  //   | 2    | 0   | initialised                      | 7    | 5   | parameterLockAllowed            |
  //   | 2    | 1   | storeUnderWay                    | 8    | 1   | multiParametersCreated          |
  //   | 3    | 0   | thirtyTwoMultiParameters         | 8    | 5   | nestedOffersOnlyMultiParameters |
  //   | 3    | 1   | sixteenMultiParameters           | 8    | 6   | presetsOnlyMultiParameters      |
  //   | 3    | 3   | nestedParametersMarked           | 9    | 4   | offerBypass                     |
  //   | 5    | 0   | storeMPEControllers              | 9    | 5   | hasAGC                          |
  //   | 5    | 1   | loadsSkipEditorClosing           | 9    | 6   | storeLimiter                    |
  //   | 5    | 3   | noSynchronizePhaseStore          | 9    | 7   | storeAuditionDifference         |
  //   | 5    | 4   | inheritedFlag5Bit4               | 10   | 3   | flag10Bit3                      |
  //   | 5    | 5   | inheritedFlag5Bit5               | 10   | 5   | createArpeggiator               |
  //   | 5    | 7   | hasComponents                    | 10   | 7   | createParameterLock             |
  //   | 11   | 0   | offerOversampling                | 12   | 1   | moreThanTwoChannels             |
  //   | 11   | 3   | keepOfferedSettings              | 12   | 2   | nestedMonoGainsSideChain        |
  //   | 11   | 6   | synchronizePhase                 | 12   | 3   | onlyMultiParametersAutomatable  |
  //   | 11   | 7   | storeSinc                        |      |     |                                 |
  // Bits the original sets without giving them behaviour are left out.
  struct FeatureFlags {
    // First: every block reads it, with the fields just before the flags.
    bool synchronizePhase = false;
    bool noComponents = false;
    bool componentsCreated = false;
    bool arpeggiatorCreated = false;
    bool captureInput = false;
    bool inheritedFlag1Bit7 = false;
    bool initialised = false;
    bool storeUnderWay = false;
    bool thirtyTwoMultiParameters = false;
    bool sixteenMultiParameters = false;
    bool nestedParametersMarked = false;
    bool storeMPEControllers = false;
    bool loadsSkipEditorClosing = false;
    bool noSynchronizePhaseStore = false;
    bool inheritedFlag5Bit4 = true;
    bool inheritedFlag5Bit5 = false;
    bool hasComponents = false;
    bool vst2KeepsMoreChannels = true;
    bool nestedParametersJoinTable = true;
    bool nestedBecomeMIDIChildren = true;
    bool nestedKeepSideChain = true;
    bool storeParallelization = false;
    bool parameterLockAllowed = true;
    bool multiParametersCreated = false;
    bool nestedOffersOnlyMultiParameters = false;
    bool presetsOnlyMultiParameters = false;
    bool offerBypass = true;
    bool hasAGC = true;
    bool storeLimiter = true;
    bool storeAuditionDifference = false;
    bool flag10Bit3 = true;
    bool createArpeggiator = false;
    bool createParameterLock = true;
    bool offerOversampling = true;
    bool keepOfferedSettings = true;
    bool storeSinc = false;
    bool moreThanTwoChannels = true;
    bool nestedMonoGainsSideChain = true;
    bool onlyMultiParametersAutomatable = false;
    // Two bits a nested plug-in takes from its owner when attached, before its parameters exist:
    // gain rows span +-48 dB instead of +-24 dB, and rows carry their current ids instead of the
    // legacy ones. The product sets both.
    bool wideGainRange = false;
    bool currentParameterIds = false;
  };
  FeatureFlags Features;
  int32_t minimumChannels = 1;
  int32_t channelCount = 8;                  // per bus, as the host asked (64 under "Ambisonics")
  int32_t multiParameterCount = 4;           // what CreateMultiParameters makes
  int32_t multiParameterCountOverride = 0;   // when positive, CreateParameters takes it instead
  int32_t captureChannelCount = 8;           // channels CaptureInputBlock feeds
  // Set by the module catalogue's factories: the channel set-up makes no MultiParameters and no
  // modulators, and multiParameterCountOverride is not taken.
  bool IsCatalogueModule = false;
  // Set by a module whose block (its ProcessAudio and its modulated block) gives the same outputs
  // when each output channel is the very buffer of its input channel, side chain included: every
  // sample is read before its place is written and nothing reads the input after. A modular's
  // routing may then give the module one buffer for both, which leaves the copy between them out,
  // and the plain road runs such a block without its working copy of the input. A module whose
  // late readers of the input hang on its settings keeps a copy for them (KeepInPlaceInput).
  bool MayProcessInPlace = false;
  // For a module that may process in place: inputs, or where read and the block is written in place
  // (its first output is its first input), a copy of the first channels made before anything is
  // written, so that the block's readers of its input after its output is written (an analyzer, a
  // detector on the side chain) read what came in. The copy goes into room 0 or 1 of the room the
  // set-up made (a block within the largest block), else (room -1: a modulation context, which may
  // run beside others) into kept from the scratch pool.
  float* const* KeepInPlaceInput(float* const* inputs, float* const* outputs, int32_t frames, int32_t channels,
                                 bool read, int32_t room, std::optional<YScopedTempBuffer>& kept);
  // The module's phase-synchronisation index, stored with its slot in a modular network; -1: none.
  int32_t SynchronizePhaseIndex = -1;
  // Set on the band modules of a multiband form.
  bool IsNestedComponent = false;
  // The bands whose signal this plug-in processes, one bit per band of the multiband layer that runs
  // it (-1: every band).
  int32_t BandMask = -1;
  // The plug-in's place among its parent's sub-plug-ins: a band's index, -1 for a master.
  int64_t SubPluginIndex = 0;
  // The host table keeps the band panoramas beside the band limits whatever "ACM" says: set by
  // CreateParameters for a plug-in that is not a catalogue module, copied to nested plug-ins.
  bool KeepsParameterOrder = false;
  // The plug-in hears MIDI from whatever runs it (a modular layer turns it on: its slots play MIDI to
  // their modules). Off in a new plug-in; the core itself reads it nowhere yet.
  bool ReceivesMIDI = false;
  // A plug-in without modulators whose stores leave inactive parts out; starts as the creation
  // record says.
  bool ReducedState = false;

  // A catalogue module's names: the id into the title, the folder name and the three further name
  // texts, the category ("Tools", "Dynamics") into its own text. The plug-in name and the second
  // text stay as created.
  void SetModuleName(const YString& moduleId, const YString& category) {
    for (YPluginText which :
         {YPluginText::Title, YPluginText::FolderName, YPluginText::Name2, YPluginText::Name3, YPluginText::Spare}) {
      SetPluginText(which, moduleId);
    }
    category_ = category;
  }
  const YString& GetCategory() const noexcept { return category_; }

 private:
  YString category_;

 public:

  // The process-wide "Ambisonics" configuration switch: a plug-in with more than two channels gets 64.
  static bool GetAmbisonicsEnabled() noexcept;
  static void SetAmbisonicsEnabled(bool on) noexcept;

  // The plug-in-wide switches (the two controller switches are ControllersEnabled and
  // NoteControllersEnabled above).
  struct Switches {
    bool AGC = false;
    bool Limiter = false;
    bool AuditionDifference = false;
    bool SmartBypass = true;
    bool RandomizerCompensation = true;
    bool EnableLatencyReporting = true;
    bool Parallelization = true;
    bool SleepOnSilence = true;
  };
  // The first of the block's fields below, at the start of a cache line.
  alignas(64) Switches PluginSwitches;

  // The built-in parameters; list index i stands for kOversamplingFactors[i].
  static constexpr int32_t kOversamplingEntryCount = 15;
  static constexpr std::array<int32_t, kOversamplingEntryCount> kOversamplingFactors{1,  2,  3,   4,   5,   6,   7,   8,
                                                                                       16, 32, 64, 128, 256, 512, 1024};
  YListParameter& GetOversamplingNormal() noexcept { return oversamplingNormal_; }
  YListParameter& GetOversamplingOffline() noexcept { return oversamplingOffline_; }
  YBoolParameter& GetHQOversampling() noexcept { return hqOversampling_; }
  YBoolParameter& GetBypassParameter() noexcept { return bypass_; }

  // Host-side fields. What every block reads lies together, from the switches above to the limiter's
  // flags: a paced host's block finds the plug-in's lines cold, and each line more costs a miss.
  double hostSampleRate = 0.0;
  int32_t hostChannels = 2;        // per bus, as the host delivers
  int32_t processedChannels = 2;   // per bus, as the plug-in processes
  int32_t channelMode = 0;         // 0-10 stereo modes, 11 surround, 12 ambisonics
  bool offline = false;            // host flags bit 0
  bool sleepStateReset = false;    // host flags bit 1
  // The host's maximum block size, the effective maximum UpdateMaxBlockSize derives from it, and
  // two limits of the processing road.
  std::array<int32_t, 4> blockSizes{1024, 1024, 1024, 256};
  int32_t GetEffectiveMaxBlockSize() const noexcept { return blockSizes[1]; }
  int32_t subBlockStart = 0;
  // Samples to go before the tail phase starts, then before sleep; kAsleepHold while asleep.
  static constexpr int32_t kAsleepHold = -100000000;
  int32_t sleepHold = 0;
  // The processed layout the last set-up chose.
  int32_t effectiveChannelMode = 0;   // the channel mode, 0 for modes 11 and 12 at two channels or fewer
  // Base flags bit 1: set by every set-up, cleared by the first block processed after it.
  bool setUpOnce = false;
  // The factor of the processing road, from the oversampling lists (UpdateOversamplingFactor).
  int32_t oversamplingFactor = 1;
  // The bypass value the crossfade moves towards, and how far it has come (1: settled, which
  // kCrossfadeSettled and above count as).
  bool bypassApplied = false;
  // Set by a plug-in whose meters must follow the blocks its processing does not make
  // (MeterPassedBlock); in the padding after bypassApplied, so every other plug-in pays one test
  // of it per such block.
  bool meterPassedBlocks = false;
  double bypassCrossfade = 1.0;
  static constexpr double kCrossfadeSettled = 0.9999999999;
  // The block's outputs are the dry input (the bypass applied, its crossfade settled) and
  // MeterPassedBlock meters them: a processing that still runs meanwhile (the smart bypass with
  // bypass-path delay) leaves its own meters alone.
  bool IsBypassMetered() const noexcept {
    return meterPassedBlocks && bypassApplied && bypassCrossfade >= kCrossfadeSettled;
  }
  // Pointer entries (buses x channel pointers) the road keeps on the stack; a wider layout runs the
  // caller's arrays directly, as one sub-block.
  static constexpr int32_t kMaxStackChannels = 256;
  // Host samples of the last block and its transport position, for what the host leaves out.
  int32_t lastBlockLength = 0;
  double previousPosition = 0.0;
  // The transport a parent hands on to its nested plug-ins (UpdatePlaybackInfo): the results this
  // plug-in's transport has had (a set-up counts as one), whether playbackInfo still is the last of
  // them, known in every field, and the parent's count whose result continues the one this plug-in
  // took last (0: none does). Audio thread, and the set-up under the locks.
  uint64_t transportResults = 1;
  uint64_t parentResultNext = 0;
  bool transportHandedOn = false;
  // Set by every dispatched block, the plain road's too: whether its outputs went through the
  // output limit (or were cleared); false after a busy block's pass-through, which copies the input
  // as it came.
  bool lastBlockLimited = false;
  // The largest magnitude of the first lastOutputPeakChannels channels of output bus 0 after the
  // limit, which measures them in the same read: what a host's peak meter of the block's outputs
  // reads, without a pass of its own. -1 channels: not measured in the last block.
  float lastOutputPeak = 0.0f;
  int32_t lastOutputPeakChannels = -1;
  // Written by UpdateModulatorBlockSize.
  bool modulatorsRunning = false;
  int32_t modulatorSubBlockLimit = 1024;
  int32_t modulatorGranularity = 32;
  // Whether the sub-blocks keep to the modulators' cells: while modulators or MultiParameter
  // ramps run, parts end where a cell does and the modulators move their targets once per cell.
  bool modulatorCells = false;
  // Frames the sub-block stage has run (at its own rate, asleep too) since the last play-state
  // reset. The cells are the stretches of modulatorGranularity frames counted from it, so the
  // targets move at the same frames whatever blocks the host sends.
  int64_t modulatorClock = 0;
  // The capture bits, the sleep switches, the parent test, the bypass lines' count and whether an
  // analyzer block is fed.
  uint16_t blockConfiguration = 0;  // bits: kBlockCaptureBits
  // The sleep and set-up flags (bit 5 is outputClipLevelValid).
  struct SleepSetupFlags {
    bool showReplacementLog = true;    // bit 1: a flush may show the replacement log
    bool keepSleepState = true;        // bit 2: ResetSleepState only copies this into sleepStateKept
    bool sleepStateKept = true;        // bit 3
    bool resetSleepEverySetup = false; // bit 4: a nested plug-in runs ResetSleepState in its set-up
    bool chooseOversampling = false;   // bit 6: pick the factor from the rate once
    bool oversamplingChosen = false;   // bit 7: that pick was made, or a state was loaded
  };
  SleepSetupFlags SleepSetup;
  // The processing flags. The tail phase (bit 0) is read and written by the audio thread.
  std::atomic<bool> tailPhase{false};       // bit 0: the hold ran out, the tail is counting
  std::atomic<bool> settingUp{false};       // bit 3: Setup is running Setup_Locked
  // Counts the set-ups of this plug-in (its own, a parent's of it, its latency delays sized again):
  // what decides whether a settled bypass passes a block untouched changes only there, besides the
  // bypass value, the latency check and the sleep switches, which a caller reads for itself. A
  // modular host that saw such a pass compares this count instead of passing every block again.
  // Bumped by the set-up's thread under the ProcessingLock; any thread loads it.
  uint32_t GetSetupGeneration() const noexcept { return setupGeneration_.load(std::memory_order_acquire); }
  // Before and after each such change, so a reader that loads the count first and finds it again
  // afterwards read no half-made set-up.
  void NoteSetup() noexcept { setupGeneration_.fetch_add(1, std::memory_order_acq_rel); }

 private:
  YAudioPlugin* parentPlugin_ = nullptr;
  std::atomic<uint32_t> setupGeneration_{0};
  // analyzerBlock_.get(), beside the block's other fields (the owner lies with the editor's members).
  YAnalyzerBlock* analyzerFeed_ = nullptr;
  // The rest of the fields every block reads follow in the order that keeps them in as few cache
  // lines as their sizes allow (a block that a paced host runs finds them cold, and each line costs
  // a miss): the modulators' switch and list fill the line above, the list's end, the modulators'
  // activity and the latency check's countdown share the next line with the limiter's switches,
  // and 32 bytes of fields no block reads put the bypass value (the last bytes of its parameter) in
  // the line of the bypass delays' count.
  YLFOsItem lfosItem_;
  std::vector<std::unique_ptr<YLFO>> modulators_;
  std::atomic<bool> anyModulatorActive_{false};
  YLatencyCountdown latencyCountdown_;

 public:
  // The gain stages' switches and the output limiter; the set-up reinitialises it.
  YOutputLimiter& OutputLimiter() noexcept { return limiter_; }
  const YOutputLimiter& OutputLimiter() const noexcept { return limiter_; }

 private:
  YOutputLimiter limiter_;

 public:
  // What no block reads.
  double outputClipLevel = -1.0;   // valid while outputClipLevelValid
  bool outputClipLevelValid = false;
  int32_t pluginLatencyCopy = 0;
  double tail = -1.0;
  int32_t latency = 0;

 private:
  // One of the built-in parameters (with the oversampling lists below); its value is read by every
  // block, and so is the count of the delays that follow.
  YBoolParameter bypass_;
  YDelayLineArray bypassDelays_;

 public:
  bool sideChainAdded = false;     // a nested mono plug-in was given a side-chain input
  int32_t processedGroups = 2;

  // Per-channel settings of surround processing. Every per-channel array of the plug-in keeps n
  // entries in storage of n up to 8 and the next power of two above (YAlignedArray::SetLengthAndFit).
  struct SurroundSettings {
    YAlignedArray<uint8_t> enabled;       // the user's per-channel enable flags
    YAlignedArray<uint8_t> enabledInUse;  // the copy the last set-up used
    YAlignedArray<double> gains;
    int32_t ambisonicsOrder = 0;
    int32_t customChannels = 10;
    int32_t enabledCount = 0;
  };
  SurroundSettings Surround;

  // Runs once after construction (or from AttachSubPlugin): CreateParameters, SetupChannels, then
  // (unless noComponents) the host table with rebuilds suspended, AfterParameterTableBuilt and one
  // rebuild; UpdateMaxBlockSize; a top-level plug-in sets the undo-suspend counter to 0. A failing
  // component propagates, with the rebuild suspension put back.
  void Initialize() override;
  virtual void CreateParameters();
  virtual void SetupChannels();
  virtual void AfterParameterTableBuilt() {}
  // Each makes count components (nothing for count <= 0) and appends them to its list.
  virtual void CreateMultiParameters(int32_t count);
  virtual void CreateMIDIControllers(int32_t count);
  virtual void CreateNoteControllers(int32_t count);
  // Drops the arpeggiator's running state, the registered-parameter list storage, the host table
  // and the editor; a nested plug-in leaves its parent's MIDI children.
  void Shutdown() override;

  // Nesting. AttachSubPlugin links child to this plug-in for good: shared lock kind (or, with the
  // child's SharesParentLocks, this plug-in's locks themselves), engine settings and shared
  // configuration, undo suspended, channel mode 11, change events 0, 1 and 2 (and 3 with
  // forwardLatencyEvent) forwarded here, MIDI children; then it initialises the child.
  void AttachSubPlugin(YAudioPlugin& child, bool forwardLatencyEvent);
  // Set before the plug-in is attached: it then takes its parent's PluginLock and ProcessingLock
  // (the root's, along a chain of plug-ins that all share), so a block the parent runs holds them
  // already and a change made under the root's locks excludes its blocks too.
  bool SharesParentLocks = false;
  YAudioPlugin* GetParent() const noexcept { return parentPlugin_; }
  // Makes PluginLock and ProcessingLock recursive reader/writer locks.
  void UseSRWLocks();
  // Gives child this plug-in's processing format; with setUp returns child.Setup().
  bool SetupSubPlugin(YAudioPlugin& child, bool setUp);

  // Item interface: the title as a caption of its own (the name, single-line and vertically
  // centred, option kCaptionOptionTitle; GetTitleColorIndex gives its colour: 2, the highlight,
  // while "Bypass" is on), the bypass toggle (always true) and the marker query, which writes '$'
  // through its argument and returns it.
  YCaption GetTitleCaption() const;
  int32_t GetTitleColorIndex() const noexcept;
  bool ToggleBypass();
  static constexpr uint8_t kTitleCaptionAlignment = kTextAlignVCenter | kTextAlignSingleLine;
  char16_t GetItemMarker(char16_t& marker) const noexcept {
    marker = u'$';
    return marker;
  }

  // Gain factors a host may show (the multiband layer answers its own); 1.0 here. The reference
  // level answers -1.0 (none). Nothing in this system asks them.
  virtual float GetInputGainFactor() const { return 1.0f; }
  virtual float GetOutputGainFactor() const { return 1.0f; }
  virtual double GetReferenceLevel() const { return -1.0; }

  // ---- modulation contexts (YModulationContext.h) ----
  // The size of this plug-in's context (a multiple of 32 bytes); with memory (32-byte aligned, that
  // many bytes) the context is also built there. 0: no context of its own (a caller builds a plain
  // YModulationContext instead).
  virtual int32_t CreateModulationContext(void* memory);
  // Starts a context for a note; false: the plug-in does not take part. True here.
  virtual bool InitModulationContext(const YModulationNote& note, YModulationContext& context);
  // The protocol's four further per-note calls (call 0 ... 3, their order in the protocol's table),
  // whose meaning belongs to the caller; 0 here.
  virtual int32_t CallModulationContext(int32_t call, const YModulationNote& note, YModulationContext& context);
  // Once per block before the contexts' blocks: the pending processing update (ApplyPendingUpdate)
  // here; a host also sizes its modulators and prepares its modules.
  virtual void PrepareBlockModulation(int32_t frames);
  // One block on a context: 0 done, 3 not possible (here: contexts are not supported). ownBuffers:
  // the context's own internal buffers instead of the plug-in's.
  virtual int32_t ProcessModulatedBlock(const YModulationNote& note, YModulationContext& context, float* const* inputs,
                                        float* const* outputs, int32_t frames, bool ownBuffers);
  // ProcessModulatedBlock under this plug-in's locks: the ProcessingLock only tried (busy: the
  // processed outputs are cleared and 0 returned, never waiting), then the PluginLock; a host's
  // transport (info, when given) is taken over under them, so contexts on several threads do not
  // write it at once. Exceptions pass to the caller with both locks released.
  int32_t ProcessModulatedBlockLocked(const YModulationNote& note, YModulationContext& context, float* const* inputs,
                                      float* const* outputs, int32_t frames, bool ownBuffers,
                                      const YPlaybackInfo* info = nullptr);

  // The operation table with the plug-in's defaults.
  virtual void UpdateProcessing() {}
  virtual YString GetProgramName() const { return YString(); }
  virtual YString GetTitle() const { return GetPluginText(YPluginText::Title); }
  // RepaintEditorWindow: the shown editor window repaints its own rectangle.
  void InvalidateEditor() override;
  void RepaintEditorWindow() { InvalidateEditor(); }
  // The shown editor window repaints with its subtree.
  virtual void RepaintEditor();
  // The shown editor window is laid out again and repainted.
  void RelayoutEditor() override;
  // Hidden, as BeforeSubBlocks: the block's road compares a table entry with these two, and a
  // symbol that could be taken from another module is compared through the module's address table,
  // one more cold line for every block.
  [[gnu::visibility("hidden")]] virtual int32_t GetOutputBusCount() const { return outputBusCount; }
  virtual void HostInfoChanged() {}
  virtual void ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t sampleCount);
  // A block the modulators' cells alone split (no MIDI event, automation point or MultiParameter
  // ramp inside it): a plug-in that knows which of its stages the modulators reach may run the
  // others over the whole block and only those in the parts, which keep RunSplitSubBlocks' rule
  // (first frames, then at most limit, never across a cell) and its clock, transport and pointer
  // advances. False leaves the block to RunSplitSubBlocks, untouched.
  virtual bool ProcessCellParts(float* const* inputs, float* const* outputs, int32_t n, int32_t first, int32_t limit) {
    (void)inputs, (void)outputs, (void)n, (void)first, (void)limit;
    return false;
  }
  virtual int32_t GetPluginLatency() const { return 0; }
  // In processing samples; -1: no tail.
  virtual int32_t GetPluginTail() const { return -1; }
  // A dynamics module's detector records back to silence for blocks of blockSize samples; the core
  // has no detector.
  virtual void ResetDetector(int32_t blockSize) { (void)blockSize; }
  virtual bool GetMidiKeyName(int32_t channel, int32_t key, YString& name) const;
  void ResetArpeggiator() override;
  bool TranslateParameterName(const YString& name, YString& translated) const override;
  // Runs the parameter-changed event at once with (table index, value).
  void FireParameterChanged(int32_t index, double value) override;
  struct ParameterChangedArgs {
    void* queue;
    int32_t index;
    double value;
  };
  YEvent<ParameterChangedArgs>& ParameterChangedEvent() noexcept { return parameterChangedEvent_; }
  virtual void CollectPlugins(std::vector<YAudioPlugin*>& plugins) { plugins.push_back(this); }
  // Sets "Bypass"; true when it changed.
  virtual bool SetBypass(bool on);
  // Raises count to the minimum channels; the new count.
  virtual int32_t GetMinimumChannels(int32_t& count);
  // Effective maximum block = max(1, host maximum), limited to 512, 256 and 128 samples at 8, 16
  // and 32 processed channels per bus and more.
  virtual void UpdateMaxBlockSize();
  // The arpeggiator, and the modulators' cells start again from the next processed frame.
  virtual void ResetPlayState() {
    ResetArpeggiator();
    modulatorClock = 0;
  }
  // Without a host rate (below 1) nothing happens: false. Otherwise Setup_Locked runs under
  // ProcessingLock, then PluginLock, in the guard "YAudioPlugin::Setup": true.
  virtual bool Setup();
  // Hands the call to the parent's ForwardToParent; a top-level plug-in does nothing.
  virtual void ForwardToParent(int32_t message, intptr_t argument);
  virtual bool IsLatencyCheckAllowed() { return true; }
  virtual double GetOutputClipLevel() const { return outputClipLevelValid ? outputClipLevel : -1.0; }
  virtual void ProcessBypassed(float* const* inputs, float* const* outputs, int32_t sampleCount);
  [[gnu::visibility("hidden")]] Y_BLOCK_PATH virtual void BeforeSubBlocks() {}
  virtual int32_t GetSleepTailLength() const { return 0; }
  virtual bool CanSleep() const { return true; }
  // With a processing update pending: clears it and runs UpdateProcessing.
  virtual void ApplyPendingUpdate();
  virtual int32_t ProcessNested() { return 3; }
  virtual void RefreshStructure() {}
  virtual bool HasEditor() const { return false; }
  // What must be ready before an editor window can be made (resources, the GUI module), run by
  // CreateEditor after HasEditor: false leaves the host without an editor. The core needs nothing.
  virtual bool PrepareEditor() { return true; }
  // Under the EditorLock, in the guard "YAudioPlugin::DestroyEditorContents": EditorClosing; the
  // analyzer block switched off, every slot's analyzer taken out and deleted (after the block's lock
  // is let go, so the feed never waits for a teardown) and every tuner reference dropped (the
  // tuners belong to the editor's displays, which go with the window); the second editor window
  // forgotten; the editor object deleted; every MultiParameter's ReleaseGUI (a YException ends that
  // loop quietly, any other failure is reported and ends it). The audio thread only ever tries the
  // EditorLock, so none of this stalls a block.
  virtual void DestroyEditorContents();
  virtual void EditorClosing() {}
  // After a nested plug-in's block, under its EditorLock: the captured channel count and the
  // block length.
  virtual void AfterAnalyzerFeed(int32_t channels, int32_t n) {
    (void)channels;
    (void)n;
  }
  // Set by a class whose AfterAnalyzerFeed does something: only then does a nested plug-in's block
  // try the EditorLock for it. The hook above does nothing, so skipping it and its lock is exact.
  bool RunsAfterAnalyzerFeed = false;
  // Set by a class whose ForwardToParentLocked drops what its modules forward: a module under it
  // then leaves the EditorLock alone, as the call it would guard does nothing.
  bool IgnoresForwardedReports = false;

  // Feeds a block of per-channel signals (the input, or a module's gain signal) to the capture
  // buffers (audio thread; allocates nothing, never waits): channels below min(captureChannelCount,
  // processed channels per bus) that have a buffer are copied; an absent channel, or no array at
  // all, reads as unity gain (1.0). A buffer shorter than length stops the whole feed; otherwise a
  // nested plug-in hands the same block to its parent with itself as the reporter, so a host can
  // tell which of its modules reported. reporter is the plug-in whose block it is (this one for its
  // own feed). Without CaptureBuffersRead the buffers are not written, but a buffer too short for
  // the block still stops the feed.
  virtual void CaptureInputBlock(YAudioPlugin* reporter, const float* const* channels, int32_t length);
  void CaptureInputBlock(const float* const* channels, int32_t length) { CaptureInputBlock(this, channels, length); }
  // A block the processing did not make, while meterPassedBlocks is set (audio thread, under the
  // block's locks; allocates nothing, never waits), so the meters show what passes: the dry input
  // of a settled bypass once the outputs hold it, and, as the plug-in falls asleep, silence for
  // long enough (kMeterRestFrames, both arrays null) that every meter comes to rest before the
  // sleeping blocks stop feeding them. Here the MultiParameters in Meter mode follow their targets,
  // as a processed block's preparation has them do; a plug-in with meters of its own feeds those
  // first.
  virtual void MeterPassedBlock(const float* const* inputs, const float* const* outputs, int32_t n);
  static constexpr int32_t kMeterRestFrames = 1 << 22;
  // Set, before the blocks it reads, by whatever reads this plug-in's capture buffers after its
  // blocks (the multiband layer reads its own at its finish; a test may): only then does a feed
  // copy into them. Nothing else reads a module's copy of its gain signal (the host's meters take
  // the signal from the feed itself), so an unread copy is left out. From the first block that
  // feeds after the switch, the buffers hold what they would hold had it always been on.
  bool CaptureBuffersRead = false;
  // The capture buffers, made on the set-up thread: count buffers of capacity samples (0: none).
  void PrepareCaptureBuffers(int32_t count, int32_t capacity);
  int32_t GetCaptureBufferCount() const noexcept { return static_cast<int32_t>(captureBuffers_.size()); }
  const YAlignedArray<float>& GetCaptureBuffer(int32_t i) const noexcept { return captureBuffers_[static_cast<size_t>(i)]; }
  // A writer may change a buffer's length or storage: the next block prepares the buffers again.
  YAlignedArray<float>& GetCaptureBuffer(int32_t i) noexcept {
    capturePreparedLength_ = -1;
    return captureBuffers_[static_cast<size_t>(i)];
  }
  // A nested plug-in tries its EditorLock (never waits) and, holding it, runs the parent's
  // ForwardToParentLocked with itself as source and the three words; a busy lock skips it. A module
  // reporting its detector level passes the level buffers (const float* const*), the frames and
  // the channel count as the three words.
  virtual void ForwardToParentLocked(YAudioPlugin* source, intptr_t a, intptr_t b, intptr_t c);

  // What a module tells the host that runs it: that it reports a gain-reduction signal
  // (CaptureInputBlock) and a detector level (ForwardToParentLocked), so the host's slot shows a
  // meter for each.
  bool ReportsGainReduction = false;
  bool ReportsDetectorLevel = false;
  // The module's position in its host's list of modules, set by every set-up of the host; 0 for a
  // plug-in that no host runs.
  int32_t GetIndexInParent() const noexcept { return indexInParent_; }
  void SetIndexInParent(int32_t index) noexcept { indexInParent_ = index; }

  // The latency countdown armed as LatencyChangeEvent asks: a quarter of a second of host samples
  // when args.second is non-zero, else 0 (checked at the end of the next block). A host connects
  // its modules' LatencyChangeEvent here, so a module's change makes the host look again.
  void ArmLatencyCheck(const YLatencyChangeArgs& args) noexcept;

  // The editor window. The plug-in owns it; what it asks of it goes through the window's operations
  // (YPluginEditorHolder.h).
  using YPluginWindowOperations = ::YPluginWindowOperations;
  // The operations of a plain window the plug-in made itself: the control's own calls, delete to
  // destroy. What CreatePluginWindow's default hands out; one object for the whole process.
  static YPluginWindowOperations& GetPlainWindowOperations() noexcept { return YPluginEditorHolder::GetPlainOperations(); }
  // Takes the window (a previous one is destroyed first).
  void SetPluginWindow(YPluginWindowBase* window, YPluginWindowOperations* operations) {
    editor_.SetWindow(window, operations);
  }
  YPluginWindowBase* GetPluginWindow() const noexcept { return editor_.GetWindow(); }
  // ---- editor life (GUI thread: the thread on which the host opens the editor) ----
  // True when an editor window exists afterwards: one already made, or (with HasEditor and a
  // successful PrepareEditor) a new one from CreatePluginWindow, stored and sized (ApplyEditorSize(true)). A YException from the
  // window's making answers false quietly; anything else is reported as "SYSTEM EXCEPTION!
  // YAudioPlugin::CreateEditor" and answers false.
  bool CreateEditor();
  // The editor window made on demand: by default a plain YPluginWindowBase under the root of the
  // module named after the plug-in's folder name (no owner outside a windows module). The plug-in
  // owns it; operations (not owned, outliving the window) are how it is shown and destroyed.
  virtual YPluginWindowBase* CreatePluginWindow(YControl* owner, const YString& name,
                                                YPluginWindowOperations*& operations);
  // The fresh editor made ready, under the EditorLock: its state reset and the focus given; for a
  // top-level plug-in of a windows module the module's fit state 1 and, with
  // "AllowStyleChangeToFit", the style fitted to the screen with a margin of 0 x 50; the tab order
  // built; the window repainted. CreateEditor runs it between storing and sizing the window.
  virtual void FinishEditorSetup();
  // Gives the editor window its native window, made for embedding into a host's window (the
  // adapters pass false: no taskbar entry).
  void CreateEditorWindow(bool showInTaskbar);
  // The core's GUI set-up (YAudioPluginBase::SetupGUI) with the editor window's painting off, then
  // a repaint of the window when the editor is shown. The host's idle call and the shared message
  // thread's ticks both run it: the first of overlapping set-ups switches painting off, the last one
  // to end puts it back as the first found it.
  void SetupGUI() override;
  // The editor window's questions: the host told of a new size (the host interface's
  // ChangeEditorSize; false without one) and the host name of the top-level plug-in's host interface.
  bool ReportEditorSize(int32_t width, int32_t height) override;
  YString GetEditorHostName() const override;
  // An object the editor's builder hands over with the analyzer block (owned; null: none), deleted
  // when the editor's contents go.
  void SetEditorObject(std::unique_ptr<YDisposable> object) noexcept { editor_.SetObject(std::move(object)); }
  YDisposable* GetEditorObject() const noexcept { return editor_.GetObject(); }
  // The editor-shown byte; closing also closes the window, takes it out of the host window and
  // unregisters it (the window object stays, for the next open). When the process's last open
  // editor closes, every image registry gives its decoded pictures back (they decode again at the
  // next open), so a module whose editors are all closed holds none.
  void SetEditorOpen(bool open);
  // How many plug-ins of the process have their editor open.
  static int32_t GetOpenEditorCount() noexcept { return YPluginEditorHolder::GetOpenCount(); }
  // The undo and redo buttons of the editor (not owned).
  void SetUndoButtons(YControl* undo, YControl* redo) noexcept { editor_.SetUndoButtons(undo, redo); }
  YControl* GetUndoButton() const noexcept { return editor_.GetUndoButton(); }
  YControl* GetRedoButton() const noexcept { return editor_.GetRedoButton(); }
  // Clears the button pointers, then under EditorLock DestroyEditorContents (raising the settings
  // block's EditorGeneration) and the window, in the guard "YAudioPlugin::DestroyPluginWindow".
  void DestroyPluginWindow();

 private:
  // Forwards one of a nested plug-in's change events to its parent's.
  class ChangeForwarder final : public YEventReceiver {
   public:
    ~ChangeForwarder() override { DisconnectAll(); }
    void Forward(const YPluginChangeArgs& args);
    YEvent<YPluginChangeArgs>* target = nullptr;
    const std::atomic<bool>* skipWhile = nullptr;
  };
  class CoreReceiver final : public YEventReceiver {
   public:
    explicit CoreReceiver(YAudioPlugin& plugin) noexcept : plugin_(plugin) {}
    ~CoreReceiver() override { DisconnectAll(); }
    void OnBlockSizeChanged(const YPluginChangeArgs&) { plugin_.UpdateMaxBlockSize(); }
    void OnLatencyChanged(const YPluginChangeArgs& args);
    void OnBypass(const YParameterEventArgs&);

   private:
    YAudioPlugin& plugin_;
  };
  static const YEnumSetting::NameTable kOversamplingNames;

  YListParameter oversamplingNormal_{&kOversamplingNames, kOversamplingEntryCount};
  YListParameter oversamplingOffline_{&kOversamplingNames, kOversamplingEntryCount};
  YBoolParameter hqOversampling_;
  int32_t indexInParent_ = 0;
  std::vector<YAlignedArray<float>> captureBuffers_;
  YEvent<ParameterChangedArgs> parameterChangedEvent_;
  // The editor window and what lives with it, between an open and a close.
  YPluginEditorHolder editor_;
  std::array<ChangeForwarder, 4> forwarders_;
  CoreReceiver coreReceiver_{*this};

  // ---- Modulators: activity and targets ----
 public:
  // Whether an enabled link of some modulator drives the parameter (IsParameterModulated asks after
  // the MultiParameters and components). Takes each modulator's component lock in turn.
  bool IsParameterModulatedByModulators(const YParameterInterface* parameter) const;

 private:
  // The recount's request counter and flag, and the receiver of every modulator's Enabled value
  // event. After modulators_: it leaves their events before they go.
  YModulatorActivity modulatorActivity_{*this};

  // ---- Arpeggiator: processing, host rows and store ----
 public:
  // No component: the arpeggiator (YArp) is one already, owned through a field on the cache line
  // every block reads; these are the plug-in's hand-overs to it.
  // The arpeggiator plays to the plug-in's own processor (note tables, MIDI children, host output).
  YMIDIProcessor* GetArpMIDIProcessor() noexcept override { return this; }
  // A sequence starts: every modulator with ArpReset sets its phase to its trigger's Phase.
  void ResetModulatorsForArp() override;
  // The host-ordering base of the arpeggiator's rows: 91100 for a plug-in named "YQRS" (letter case
  // and accents ignored), else 0.
  int32_t GetArpOrderBase() const;
  // The arpeggiator's share of collecting the host parameters (after the plug-in's own and the
  // modulators'); nothing without one.
  void RegisterArpParameters();
  // The arpeggiator's share of a (sub-)block, also on the sleep path: YArp::Process. Audio thread.
  void ProcessArp(int32_t sampleCount);
  // The "Arp" step of the plug-in's store, guarded as "YAudioPlugin::StoreArp": with an
  // arpeggiator, StoreArpSettings on the child "Arp" of the context's item, Enabled included; a
  // child left empty is removed again.
  void StoreArp(const YStoreContext& context);

  // ---- Host interface ----
  // What runs the plug-in (YPluginHostLink.h). The host-facing half of the instance
  // (plugin/core/YAudioPluginInterface.h), which owns a top-level plug-in; null for a nested plug-in
  // and in tests without an adapter. Set by YAudioPluginInterface::SetPlugin.
  YAudioPluginInterface* GetHostInterface() const noexcept { return hostLink_.GetInterface(); }
  void SetHostInterface(YAudioPluginInterface* host) noexcept { hostLink_.SetInterface(host); }
  bool HasHostInterface() const override { return hostLink_.GetInterface() != nullptr; }
  // The adapter's format name ("VST", "VST3", "AAX"), owned by the host interface; null without one.
  const YString* GetFormatName() const noexcept { return hostLink_.GetFormatName(); }
  // The product module's identity (CreateProductWith records it); null for a plug-in made otherwise.
  const YProductIdentity* GetProductIdentity() const noexcept { return hostLink_.GetProductIdentity(); }
  void SetProductIdentity(const YProductIdentity* identity) noexcept { hostLink_.SetProductIdentity(identity); }
  // The bypass state to the host (the host interface's SendBypassAutomation, which the formats with
  // a host bypass implement); nothing without a host interface. The second form is the "bypass"
  // button's value-change callback.
  void SendBypassToHost();
  void SendBypassToHost(const YControlArgs& args);

  // ---- Latency of the whole plug-in (YAudioPluginSetup.cpp) ----
  // L = GetPluginLatency / oversampling factor (truncating), plus the oversampler's latency at a
  // factor of 2 or more. What it is made of (the factor, the plug-in's own latency, the oversampler)
  // is written by set-ups, state loads and routing passes under the PluginLock: a thread that may
  // meet one (a timer, a host query, the block road) reads it through ReadLatency.
  virtual int32_t GetLatency();
  // 0 while "EnableLatencyReporting" is off, else GetLatency.
  int32_t GetReportedLatency();
  // GetLatency (into latency) and, when reported is given, GetReportedLatency's answer, both read
  // under the PluginLock. wait false (the timer, the audio thread): false, with nothing read, while
  // another thread holds the lock; the caller tries again later rather than wait.
  bool ReadLatency(int32_t& latency, int32_t* reported, bool wait);
  // Makes sure the oversampler exists; with setUp, sets it up and sizes its states.
  void RebuildOversampler(bool setUp);
  // Setup, then the latency report: the host interface is told its latency changed.
  void UpdateLatency();

 private:
  YPluginHostLink hostLink_;

 public:
  // ---- Set-up, oversampling and latency (YAudioPluginSetup.cpp) ----
  // A set-up derives from the host rate, the channels, the offline mode, the oversampling choice and
  // the channel mode everything the processing road reads: factor and oversampler, processing rate,
  // processed channel layout, latency delay lines, limiter and AGC state, block-size limits. It runs
  // on a host or GUI thread holding ProcessingLock, then PluginLock, so a block arriving meanwhile is
  // passed through; everything here allocates only on that path.

  // Set-up entry points. UpdateLatency (declared above) is the callback of the three oversampling
  // parameters: "Oversampling (normal)" and "HQ oversampling" only online, "Oversampling (offline)"
  // only offline.
  // Under ProcessingLock, then PluginLock: Setup, latency computed, stored and reported to the host
  // interface (0 while "EnableLatencyReporting" is off), the pending check cancelled; then the next
  // block applies pending scheduled automation at once.
  void ResetProcessing() override;
  // factor := kOversamplingFactors[normal index, or the larger of both indices offline].
  void UpdateOversamplingFactor();
  // Picks the "Oversampling (normal)" entry for factor f (2 ... 8 exactly, above up to the next
  // listed power of two, below 2 or above 1024 "1x"); listeners hear of it only when it moved.
  void SetOversamplingFactor(int32_t factor);
  // In host samples; -1 when the plug-in has no tail.
  int32_t GetTailLength();
  // Sizes the alignment delay lines and sets the AGC up for the latency.
  void UpdateLatencyDelays();
  // Restarts the two-second hold before sleeping, unless keepSleepState asks to keep the state.
  // Hosts of nested plug-ins extend it to their children.
  virtual void ResetSleepState();
  // Every analyzer of the block at the processing rate, when the block is active or force asks.
  void SetupAnalyzers(bool force);
  // count oversampler states (new ones reset for the design in force); surplus ones are freed only
  // with shrink.
  void ResizeOversamplerStates(int32_t count, bool shrink);
  // count lines; new ones are empty, surplus ones are freed only with shrink.
  static void ResizeDelayLines(YDelayLineArray& lines, int32_t count, bool shrink);

  YOversampler* GetOversampler() const noexcept { return oversampler_.get(); }
  int32_t GetOversamplerStateCount() const noexcept { return static_cast<int32_t>(oversamplerStates_.size()); }
  YOversampler::ChannelState& GetOversamplerState(int32_t i) noexcept { return *oversamplerStates_[static_cast<size_t>(i)]; }
  // The latency lines: channels outside the processed set and the bypass path at the host rate,
  // unprocessed channels of the channel mode and the audition difference at the processing rate.
  YDelayLineArray& GetOutsideDelays() noexcept { return outsideDelays_; }
  YDelayLineArray& GetBypassDelays() noexcept { return bypassDelays_; }
  YDelayLineArray& GetChannelModeDelays() noexcept { return channelModeDelays_; }
  YDelayLineArray& GetAuditionDelays() noexcept { return auditionDelays_; }
  YLoudnessMatcher& GetAutomaticGain() noexcept { return automaticGain_; }

  // The editor's analyzer block, owned from here on (null: none).
  void SetAnalyzerBlock(std::unique_ptr<YAnalyzerBlock> block) noexcept {
    analyzerBlock_ = std::move(block);
    analyzerFeed_ = analyzerBlock_.get();
  }
  YAnalyzerBlock* GetAnalyzerBlock() const noexcept { return analyzerBlock_.get(); }
  // The block the blocks feed (null: none).
  YAnalyzerBlock* GetAnalyzerFeed() const noexcept { return analyzerFeed_; }

 private:
  // The ambisonics groups of the order index (the custom count for index 7).
  int32_t AmbisonicsGroups() const noexcept;
  // The channel-layout step of Setup_Locked.
  void SetupChannelLayout();
  // The limiter step of Setup_Locked.
  void SetupLimiter();
  // The oversampling parameters' ValueEvents.
  class OversamplingReceiver final : public YEventReceiver {
   public:
    explicit OversamplingReceiver(YAudioPlugin& plugin) noexcept : plugin_(plugin) {}
    ~OversamplingReceiver() override { DisconnectAll(); }
    void OnOnline(const YParameterEventArgs&) { plugin_.OnOversamplingChanged(false); }
    void OnOffline(const YParameterEventArgs&) { plugin_.OnOversamplingChanged(true); }

   private:
    YAudioPlugin& plugin_;
  };
  void OnOversamplingChanged(bool offlineList);
  void ConnectOversamplingParameters();

  // Made with the plug-in, so the latency queries of the timer and the host threads never race to
  // create it; it designs no filter until a set-up asks for a factor of 2 or more.
  std::unique_ptr<YOversampler> oversampler_ = std::make_unique<YOversampler>();
  std::vector<std::unique_ptr<YOversampler::ChannelState>> oversamplerStates_;
  YDelayLineArray outsideDelays_;
  YDelayLineArray channelModeDelays_;
  YDelayLineArray auditionDelays_;
  YLoudnessMatcher automaticGain_;
  std::unique_ptr<YAnalyzerBlock> analyzerBlock_;
  OversamplingReceiver oversamplingReceiver_{*this};

 public:
  // ---- Modulator block processing (YAudioPluginModulatorProcessing.cpp) ----
  // The common preparation of a sub-block of n samples, in the guard
  // "YAudioPlugin::ProcessAudio_Prepare": the capture buffers (PrepareCaptureBlock); a top-level
  // plug-in (or one with engine settings of its own) starts a new round of the four phase-sync
  // groups; while some modulator is active, every modulator that is on, not suspended and not busy
  // processes the block with the inputs and the processed channels per bus; the MultiParameters'
  // meter and ramp steps while their flags ask; the arpeggiator. Audio thread; allocates nothing
  // once a block of that length has run. Inline: a module with none of these to do (a strip's,
  // in its parent's phase round) costs a few loads instead of a call.
  void ProcessAudio_Prepare(const float* const* inputs, int32_t n) {
    if ((kInputCaptureEnabled && (blockConfiguration & kBlockCaptureBits) != 0 && !IsCapturePrepared(n)) ||
        parentPlugin_ == nullptr ||
        &GetEngineSettings() != &parentPlugin_->GetEngineSettings() || IsAnyModulatorActive() ||
        GetMultiParametersMetering() || GetMultiParametersMoving() || GetArpeggiator() != nullptr) {
      PrepareAudioBlock(inputs, n);
    }
  }
  // The modulators' phase-sync registry: SyncModulatorPhase on the engine settings in use (the
  // parent's for a nested plug-in that shares them). group is 0 ... 3; any other changes nothing.
  bool SyncPhaseGroup(int32_t group, double& phase, double& rate, int32_t blockLength) noexcept;
  // Where the side-chain channels start in the input pointer array: after the main input's.
  int32_t GetFirstSideChainChannel() const noexcept { return processedChannels; }

  // ---- Feedback channels ----
  // A product option: modulators may analyse a feedback channel instead of their input, and store
  // their choice ("FeedbackChannel"). The table and the option are YFeedbackChannelTable's.
  static constexpr int32_t kFeedbackChannelCount = YFeedbackChannelTable::kCount;
  bool GetFeedbackChannelsEnabled() const noexcept { return feedbackChannels_.IsEnabled(); }
  void SetFeedbackChannelsEnabled(bool on) noexcept { feedbackChannels_.SetEnabled(on); }
  // Makes the table of kFeedbackChannelCount channels unless it exists (set-up thread; allocates).
  void EnsureFeedbackChannels() { feedbackChannels_.Ensure(); }
  // 0 until EnsureFeedbackChannels.
  int32_t GetFeedbackChannelCount() const noexcept { return feedbackChannels_.GetCount(); }
  // Null outside the table (or without one).
  YFeedbackChannel* GetFeedbackChannel(int32_t index) const noexcept { return feedbackChannels_.Get(index); }

 private:
  YFeedbackChannelTable feedbackChannels_;

  // ---- Parameter context menu (YParameterMenu.h) ----
 public:
  static constexpr int32_t kMenuCommandDefaultValue = YParameterMenu::kCommandDefaultValue;
  static constexpr int32_t kMenuCommandHelp = YParameterMenu::kCommandHelp;
  static YString GetHelpPrelude() { return YParameterMenu::GetHelpPrelude(); }
  // The row's entries ("Default value", then "Help" unless its parameter has no help text).
  void FillParameterMenu(int32_t index, YMenuEntryArray& entries) const { YParameterMenu::Fill(*this, index, entries); }
  // The row's entries through the show-menu hook, then the command it answers. Always true. GUI
  // thread.
  bool ShowParameterMenu(int32_t index, YControl* control) override {
    YParameterMenu::Show(*this, index, control);
    return true;
  }
  // Runs a command of the row's menu; the third word is not read.
  void ExecuteParameterMenuCommand(int32_t index, int32_t command, intptr_t unused) {
    (void)unused;
    YParameterMenu::Execute(*this, index, command);
  }
  using ParameterMenuHook = YParameterMenu::Hook;
  static ParameterMenuHook SetParameterMenuHook(ParameterMenuHook hook) noexcept { return YParameterMenu::SetHook(hook); }

  // ---- Modulators: the "LFOs" item of the plug-in's state (plugin/modulators/YLFOsItem.h) ----
 public:
  // Loads or saves the modulators in the child "LFOs" of the context's item, nothing without
  // modulators: the item's settings pass, then its links pass, each in a guard of its own, so a
  // failed settings pass does not also cost the targets. Runs on the thread that loads or saves the
  // state; the caller holds the store lock.
  void StoreLFOs(const YStoreContext& context) {
    StoreLFOSettings(context);
    StoreLFOLinks(context);
  }
  // The switch of all modulators together ("Enabled" of "LFOs"); on unless a state turns it off.
  bool GetModulatorsEnabled() const noexcept { return lfosItem_.IsEnabled(); }
  void SetModulatorsEnabled(bool on) noexcept { lfosItem_.SetEnabled(on); }

  // ---- automation to the host (YAudioPluginAutomation.cpp) ----
 protected:
  // A changed automatable value: the host interface's SendAutomation. A nested plug-in fires the
  // row's AutomationEvent, so the outer plug-in's row for the parameter sends it.
  void SendParameterToHost(int32_t index, double value) override;
  // A row's gesture goes to the host interface first (which opens or ends its touch); nothing
  // without one, and nothing for a row the host has no entry for (YAudioPluginInterface::IsHostRow).
  void TouchAutomation(int32_t index, YInputEvent& event) override;

 public:
  // ---- undo buttons (YAudioPluginUndo.cpp) ----
  // The editor's undo and redo buttons follow the history's availability; absent buttons are
  // skipped.
  void UpdateUndoButtons() override;

 public:
  // ---- Block stages (YAudioPluginStages.cpp) ----
  // One sub-block of n processing samples, as the processing road runs it: ProcessAudio_Prepare, a
  // pending processing update, ProcessBasicPlugin, ProcessAudio_Finish. inputs may be null (no
  // input bus). In the guard "YAudioPlugin::ProcessAudio": a YException ends the sub-block quietly,
  // anything else is reported; the next sub-block runs as usual. Audio thread, under
  // ProcessingLock and PluginLock.
  void ProcessAudio(float* const* inputs, float* const* outputs, int32_t n);

  // The product captures the input for the editor's analyzers: the block stages, the capture feed
  // and the modules consult this one constant.
  static constexpr bool kInputCaptureEnabled = true;
  // Bits 12-13 of the block configuration: the capture buffers and the nested plug-in's
  // AfterAnalyzerFeed run per block.
  static constexpr uint16_t kBlockCaptureBits = 0x3000;

  // The common closing step: the phase-sync groups start a new round when the plug-in synchronises
  // its phases (Features.synchronizePhase); a nested plug-in with capture runs AfterAnalyzerFeed
  // when its EditorLock is free (never waiting, guard "YAudioPlugin::ProcessAudio_Finish"); then
  // FeedAnalyzers (guard "YAudioPlugin::FeedAnalyzers"). Audio thread. Inline, as the preparation.
  void ProcessAudio_Finish(int32_t n) {
    if (Features.synchronizePhase || analyzerFeed_ != nullptr ||
        (kInputCaptureEnabled && nested && RunsAfterAnalyzerFeed && (blockConfiguration & kBlockCaptureBits) != 0)) {
      FinishAudioBlock(n);
    }
  }
  // Hands what the modules collected for each analyzer slot to the slot's analyzer and tuner, when
  // the analyzer block is active: a slot with k > 0 samples is fed k samples of its channels (one
  // per processed channel); every slot that has an analyzer or a tuner is emptied (count 0), fed or
  // not. Waits for the block's lock, which the GUI holds only for a view refresh. Audio thread;
  // allocates nothing once the processed channels have been fed.
  void FeedAnalyzers();
  // With capture on (kBlockCaptureBits): min(captureChannelCount, processedChannelsPerBus) capture
  // buffers of at least n samples, new samples zeroed, and one pointer per buffer
  // (GetCapturePointers). Grows storage only for a longer block or more channels.
  void PrepareCaptureBlock(int32_t n);
  // Whether PrepareCaptureBlock(n) would change nothing: it ran for the same buffer count and a block
  // at least n long, and nothing has shortened or moved a buffer since (every such road, a feed of
  // a shorter block, a writer through GetCaptureBuffer and PrepareCaptureBuffers, forgets the
  // preparation), so every buffer still holds at least n samples and the pointers still point at
  // them.
  bool IsCapturePrepared(int32_t n) const noexcept {
    return n <= capturePreparedLength_ &&
           capturePreparedCount_ == std::max(0, std::min(captureChannelCount, processedChannelsPerBus));
  }
  float* const* GetCapturePointers() noexcept { return capturePointers_.GetData(); }
  int32_t GetCapturePointerCount() const noexcept { return capturePointers_.GetLength(); }

  // The GUI side. ProcessUpdate (GUI thread, every tick of the editor's timer): while an editor
  // window exists, the editor is shown (EditorShown of the primary engine settings) and the
  // processing rate is at least 1, the modulators' displays (YLFO::ProcessUpdate) and
  // UpdateEditorDisplays; then the repaints asked through the editor flags. Answers 1; hosts of
  // nested plug-ins extend it and answer 0 when the update failed.
  virtual int32_t ProcessUpdate();
  // Under the analyzer block's lock, while the block is active: every analyzer and tuner of the
  // sixteen slots refreshes its views. GUI thread.
  void UpdateEditorDisplays();
  // ProcessUpdate while an editor window exists and the editor is shown; else nothing. The editor
  // window runs it on every YWindows tick.
  void ProcessEditorUpdate() override;

  // The editor flags: bit 0 asks for RepaintEditorWindow, bit 1 for RepaintEditor (which then
  // covers bit 0 too). Modules ask from the audio thread; ProcessUpdate clears them on the GUI
  // thread without a lock: a request lost in between is repeated by the next one.
  static constexpr uint8_t kRepaintEditorWindow = 0x01;
  static constexpr uint8_t kRepaintEditor = 0x02;
  void RequestEditorRepaint(uint8_t bits) noexcept { editorFlags_.fetch_or(bits, std::memory_order_relaxed); }
  uint8_t GetEditorFlags() const noexcept { return editorFlags_.load(std::memory_order_relaxed); }

  // Whether some editor window exists and the primary engine settings say it is shown.
  bool IsEditorShown() noexcept;

  // The second editor window (a detached view of the same editor); not owned.
  void SetSecondPluginWindow(YPluginWindowBase* window) noexcept { secondEditor_ = window; }
  YPluginWindowBase* GetSecondPluginWindow() const noexcept { return secondEditor_; }

 private:

  YAlignedArray<float*> capturePointers_;
  // What the last PrepareCaptureBlock made (IsCapturePrepared); a length of -1: nothing to rely on.
  int32_t capturePreparedCount_ = 0;
  int32_t capturePreparedLength_ = -1;
  YAlignedArray<const float*> feedPointers_;
  std::atomic<uint8_t> editorFlags_{0};
  YPluginWindowBase* secondEditor_ = nullptr;

 public:
  // ---- parameter collection (YAudioPluginParameters.cpp) ----
  // Which of the plug-in's parameters enter the host table and in what order, the link parameters
  // kept in step with the table, the targets found again after every rebuild, and what a changed
  // row does. Rebuilds run on a host or GUI thread; nothing here runs on the audio thread, which
  // only tries the locks a rebuild holds.
  // No component: these keep no state of their own, they fill and rebuild the base's host table.

  // CollectListedParameters, then CollectPluginParameters. A derived plug-in (modular host,
  // multiband layer) adds its nested plug-ins' rows between or after them (AddSubPluginParameters).
  void CollectParameters() override;
  // The registered-parameter list without the built-in rows, the second provider list, then the
  // first (each unprefixed).
  void CollectListedParameters();
  // "Bypass" (offerBypass), "Oversampling (normal)", "Oversampling (offline)" and "HQ oversampling"
  // (offerOversampling unless inheritedFlag1Bit7) and every modulator's rows, none of them
  // automatable; then the MultiParameters' and the controllers' rows and the arpeggiator's.
  void CollectPluginParameters();
  // With onlyMultiParametersAutomatable, every row loses Automatable and each MultiParameter's Value
  // gets it back.
  void UpdateAutomatableFlags() override;
  // Empties the table (its rows wait aside for the rebuild, ClearParametersKeepingRows) and brings
  // the link parameters of every MultiParameter, then every modulator, up to date; true when any of
  // them changed.
  virtual bool RebuildLinkParameters();
  // The rebuild under the topmost plug-in's ParameterLock, ProcessingLock and PluginLock (taken in
  // that order, each waiting): change event 0 at once, RebuildLinkParameters, change event 1 at
  // once, each event with this plug-in in its first word. The topmost plug-in's rebuild counter is
  // raised meanwhile, so no change reaches the host and none is recorded for undo. withLog empties
  // the topmost plug-in's replacement log first and flushes it (Report) at the end: answers 0;
  // without, the counter after the rebuild. Its locks wait: never on the audio thread.
  int32_t RebuildParameters(bool withLog);
  // RebuildParameters without the log (after a change of the link parameters).
  void RequestParameterRebuild() { RebuildParameters(false); }
  // Every link of the component looks its target up again, under the component's lock.
  void UpdateLinkTargets(YPluginComponent& component);
  // Without a host interface or during a rebuild nothing goes out; otherwise a move of 1e-8 or more
  // from the row's last value reaches the host (automatable rows) and the undo history, and becomes
  // the last value. FireParameterChanged runs in every case.
  void ParameterChanged(int32_t index, double value) override;
  // Whether a row's parameter takes part in the plug-in's present set-up (a layer answers false for
  // the rows of a band it does not run); every row is in use here.
  virtual bool IsParameterActive(int32_t index) const {
    (void)index;
    return true;
  }
  // Takes a nested plug-in's rows into this table, only while nestedParametersJoinTable is set:
  // builds the nested table (targets resolved); then, when the nested plug-in offers only its
  // MultiParameters, their Values followed by its "Bypass" (AddParameter under prefix), else every
  // row of the nested table (AddSettingsParameter under prefix). All rows are borrowed; hide takes
  // Automatable from every one of them but "Bypass".
  void AddSubPluginParameters(YAudioPlugin& nested, const YString& prefix, bool hide);

 public:
  // ---- Plug-in-wide settings store (YAudioPluginStoreGlobal.cpp) ----
  // The switches of the plug-in as a whole, as attributes of the plug-in's element (the context's
  // item), both directions by the context. A key is written only when its value differs from what a
  // load assumes for a missing key, so a plug-in at its defaults writes almost none. Runs on the
  // thread that loads or saves the state; a load holds the plug-in's locks, a save none (it only
  // reads). It stays an operation of the plug-in: StoreGlobal is virtual for derived plug-ins'
  // keys, and the values it stores belong to the channel modes, the switches, the oversampling and
  // the controllers.

  // Channel mode (by its name in ChannelModeNames) with the surround layout, bypass, smart bypass,
  // the offline modulator block size, randomizer compensation, AGC, limiter, audition difference,
  // latency reporting, sleep on silence, both oversampling lists (by factor), HQ oversampling and
  // the modulators' controller table. Presets never run it. A loaded older "EnableSurroundProcessing"
  // overrides "ChannelMode"; a top-level plug-in of at most two minimum channels cannot keep a
  // surround mode; the offline block size loads clamped as StoreEngineSettings says; a load ends by
  // recomputing the oversampling factor. In a guard of its own: a YException ends it quietly (later
  // keys keep their values), anything else is reported as "SYSTEM EXCEPTION!
  // YAudioPlugin::StoreGlobal". Derived classes extend it with their own keys.
  virtual void StoreGlobal(const YStoreContext& context);
  // The layout of surround and ambisonics processing: "SurroundChannelsEnable" (one "1" or "0" per
  // channel, only while some channel is off), "AmbisonicsOrder", "AmbisonicsCustomChannels" and the
  // per-channel gains as the child "SurroundVolume" ("Channel0" ...), which is left out while every
  // gain is 1.0. Throws what StoreDoubleArray throws.
  static void StoreSurroundSettings(SurroundSettings& surround, const YStoreContext& context);
  // "MC1" ... "MC16": the numbers the sources "Main 1" ... "Main 16" stand for, each written when it
  // differs from its default; "MCmpe1" ... "MCmpe16" beside them when the plug-in stores them
  // (Features.storeMPEControllers).
  void StoreModulatorControllerTable(const YStoreContext& context);
  // The engine switches, for presets too: "MaxLFOBlockSize", "Parallelization" (both written into
  // presets but skipped when a preset loads), "SampleAccurateEvents", "MIDIThru", "Sinc" and
  // "SynchronizePhase", each where the plug-in has it. Both modulator block sizes load clamped to
  // 1 ... kMaxLFOBlockSizeLimit: a size of 0 or less would make the processing road take sub-blocks of
  // no samples.
  void StoreEngineSettings(const YStoreContext& context);
  static constexpr int32_t kMaxLFOBlockSizeLimit = 65536;

  // The switches beside the main controller assignments ("MCmpe" + k + 1), whose meaning lies with
  // the modulators; only stored here. Off until a load turns them on.
  bool GetMainControllerMPE(int32_t k) const noexcept;
  void SetMainControllerMPE(int32_t k, bool on) noexcept;

  // The "Oversampling (normal)" entry of a factor: 2 ... 8 exactly, above 8 up to the next listed
  // power of two, below 2 or above 1024 "1x" (index 0).
  static int32_t OversamplingIndexOf(int32_t factor) noexcept;

 private:
  std::array<bool, kMainAssignmentCount> mainControllerMPE_{};

 public:
  // ---- Block road (YAudioPluginProcess.cpp, YAudioPluginPassThrough.cpp) ----
  // Channel arrays hold bus after bus, channelPointerCount entries each; entries may be null.
  // Everything here runs on the audio thread and allocates nothing after the first block of a size.

  // One host block of n samples: sleeps on silence, processes under the locks (the ProcessingLock
  // only tried, the PluginLock waited for), or passes the input through when another thread holds
  // the ProcessingLock. Outputs are limited to +-100000 afterwards, and the latency countdown runs
  // at the end. Also the entry of nested plug-ins, with their parent's transport. A YException of
  // the processing ends the block with the locks released; the countdown still runs.
  void ProcessDispatch(float* const* inputs, float* const* outputs, int32_t n, const YPlaybackInfo& info);
  // The same block where every stage between the locks and the sub-blocks has nothing to do (awake,
  // no bypass or crossfade, no channel mode, oversampling, automatic gain, limiter, audition, queued
  // MIDI or channels outside the processed set): one road without the stages' tests and calls, with
  // the same results (the output peak the limit measures included); a block written in place runs on a copy of its input, as ProcessOversampled's. False, having done nothing, when the block
  // is not of that kind or the ProcessingLock is busy: ProcessDispatch then runs it. The host
  // interface and the modular layer's processors try it first. The steps it lays into itself are
  // declared hidden: a function that another module could replace is always called, never laid in.
  bool ProcessPlainBlock(float* const* inputs, float* const* outputs, int32_t n, const YPlaybackInfo& info);
  // The latency check proper: the latency is stored and reported when it moved (or force asks); with
  // withLocks (the block road) it first asks IsLatencyCheckAllowed, which may decline (false), and
  // sizes the delay lines under ProcessingLock and PluginLock, waited for. Ends with
  // CancelLatencyCheck. On the audio thread the host is told by the interface's timer instead.
  virtual bool CheckLatencyChange(bool withLocks, bool force);
  // The bypass and busy path: input to output once the bypass crossfade has settled, else the
  // crossfade between what the outputs hold and the dry input (50 ms over the host rate). delayed:
  // the dry signal passes the bypass-path delay lines when they exist.
  void PassThrough(float* const* inputs, float* const* outputs, int32_t n, bool delayed);
  // A block of a settled bypass, for a host that runs this plug-in as a module and knows which of
  // its buffers already lie within the output limit (limited): what ProcessDispatch would do with
  // it (the inputs copied to the outputs, the gain report of unity, the output limit on every output
  // whose input limited does not hold, and MeterPassedBlock where meterPassedBlocks asks for it),
  // without the dispatch's stages. The block qualifies when the bypass is applied and its crossfade
  // settled, with no bypass-path delay, no channels outside the processed set, no sleep and no
  // latency check due; the transport is left as the last processed block had it (the next one
  // takes the host's). False, with nothing done, for any other block or while the ProcessingLock is
  // busy. Audio thread.
  bool PassBypassedBlock(float* const* inputs, float* const* outputs, int32_t n, const YLimitedBuffers& limited);
  // The host's transport into the plug-in's own (playbackInfo and the MIDI processor's fields):
  // what the host leaves out (-1) is carried on from the last block. A nested plug-in given its
  // parent's playbackInfo, as its parent worked it out for this block, takes it whole with its flags
  // when it took the parent's result of the block before too: its own checks would answer the same.
  [[gnu::visibility("hidden")]] void UpdatePlaybackInfo(const YPlaybackInfo& info);
  // After a processed block while sleep is allowed: a loud output or input wakes the plug-in
  // (false); silence counts the hold, then the tail, down. True when asleep after the block.
  [[gnu::visibility("hidden")]] bool FinishSleepState(const float* const* inputs, const float* const* outputs,
                                                      int32_t n);
  // FinishSleepState with the loudness of the block already known: a module routed in place has
  // its input written over by its output, so its look at the input is taken before the block.
  [[gnu::visibility("hidden")]] bool SettleSleepState(bool loud, int32_t n);
  // The two halves of FinishSleepState for such a block, out of the plain road's line (a block in
  // place is the routing's choice, not every block's): the input's loudness before the block, and
  // the rest after it.
  [[gnu::noinline]] bool IsInputLoudBeforeInPlace(const float* const* inputs, int32_t n) const noexcept;
  [[gnu::noinline]] void FinishSleepStateInPlace(const float* const* outputs, int32_t n, bool inputLoud);
  // Whether the block's input will be gone when FinishSleepState would read it (a module that may
  // run in place, given one buffer per channel).
  [[gnu::visibility("hidden")]] bool IsInputOverwritten(const float* const* inputs,
                                                        const float* const* outputs) const noexcept {
    return MayProcessInPlace && inputs != nullptr && outputs != nullptr && inputs[0] != nullptr && inputs[0] == outputs[0];
  }
  // The modular host's entry for this nested plug-in: ProcessNested under this plug-in's locks (the
  // ProcessingLock only tried; busy: the processed outputs are cleared and 0 returned). A
  // YException of ProcessNested gives 0 with the locks released. priority only counts for
  // reader/writer locks with a priority count, which no plug-in of this system uses.
  int32_t ProcessLocked(float* const* inputs, float* const* outputs, int32_t n, const YPlaybackInfo& info,
                        bool priority);
  // What a nested plug-in does for its host's slot; the plain dispatch by default (result 3, as
  // the argument-less form).
  virtual int32_t ProcessNested(float* const* inputs, float* const* outputs, int32_t n, const YPlaybackInfo& info);

  // The block inside the locks: transport, bypass edge, channels outside the processed set, modulator
  // sizes, automatic gain, the working copy of the inputs, the oversampler around the sub-blocks with
  // the output clip level, the limiter, and the bypass crossfade or the filling of the bypass lines.
  void ProcessOversampled(float* const* inputs, float* const* outputs, int32_t n, const YPlaybackInfo& info);
  // n processing samples, split where a queued MIDI event or an automation point lies ahead (one
  // ProcessAudio per part), inside the channel mode and followed by "AuditionDifference"; inputs
  // may be null.
  void ProcessSubBlocks(float* const* inputs, float* const* outputs, int32_t n);
  // Decodes the queued MIDI events that are due and returns the length of the next sub-block: at
  // most maxLength, up to the next event ahead and, with limitToPoints, the next automation point.
  // The remaining events move that length closer.
  int32_t ProcessDueMIDIEvents(int32_t maxLength, bool limitToPoints);
  // The activity flags (modulators, MultiParameter ramps and meters), the two modulator sizes and
  // whether parts keep to the cells. The length is not read.
  virtual void UpdateModulatorBlockSize(int32_t length = 0);
  // Frames from the clock to the end of its modulator cell while parts keep to the cells, else a
  // length no block reaches.
  [[gnu::visibility("hidden")]] int32_t ModulatorCellRoom() const noexcept;
  // True when the part starting now opens a modulator cell (or parts do not keep to the cells).
  bool IsModulatorCellStart() const noexcept;
  // The transport moved on by a part just processed: the next part starts where it ended.
  void AdvancePartTransport(int32_t part) noexcept;

  // Whether the plug-in may sleep in this block: the process-wide option, "SleepOnSilence", the
  // kept sleep state and, for a nested plug-in, its own reset. Inline: a host asks it of every
  // settled module in every block, and a module mostly answers from its own switches.
  bool IsSleepAllowed() const noexcept {
    // The plug-in's own switches first: a plug-in that never sleeps does not read the process-wide one.
    return PluginSwitches.SleepOnSilence && LoadRelaxed(SleepSetup.sleepStateKept) &&
           (SleepSetup.resetSleepEverySetup || GetParent() == nullptr) && IsPluginSleepOnSilenceOn();
  }
  // The awake state with a full hold of two seconds of host samples; marks the change.
  void WakeFromSleep() noexcept;

 private:
  // playbackInfo into the MIDI processor's copy of the transport (UpdatePlaybackInfo's, laid into it).
  void TakeOwnTransportIntoMIDI() noexcept;
  // The out-of-line parts of ProcessAudio_Prepare and ProcessAudio_Finish, for a block with some of
  // their work to do.
  void PrepareAudioBlock(const float* const* inputs, int32_t n);
  void FinishAudioBlock(int32_t n);
  // The phase-sync round PrepareAudioBlock starts, and the modulators' step of a cell start.
  void StartPhaseSyncRound();
  void StepModulators(const float* const* inputs, int32_t n);
  void WriteModulatorStep(YParameterInterface& target, double value);
  // Clears the first count non-null channels of each bus.
  void ClearBusChannels(float* const* channels, int32_t buses, int32_t count, int32_t n) const noexcept;
  // Limits the first count non-null channels of each bus to -level ... level.
  void LimitBusChannels(float* const* channels, int32_t buses, int32_t count, int32_t n, float level) const noexcept;
  // The same, and the largest magnitude of bus 0's limited channels.
  [[gnu::visibility("hidden")]] float LimitAndMeasureBusChannels(float* const* channels, int32_t buses,
                                                                  int32_t count, int32_t n, float level) const noexcept;
  // One dry channel: input to output through line when there is one, else copied where they differ.
  static void PassDryChannel(const float* input, float* output, int32_t n, YDelayLine* line) noexcept;
  // Whether every stage ProcessPlainBlock leaves out would do nothing for this block (under the locks).
  [[gnu::visibility("hidden")]] bool IsPlainBlock(float* const* inputs, float* const* outputs) noexcept;
  // Steps 2 to 4 of the dispatch; false when step 5 must be skipped.
  bool DispatchLocked(float* const* inputs, float* const* outputs, int32_t n, const YPlaybackInfo& info,
                      bool sleepAllowed);
  // True when a channel (first count of each bus) has a sample of magnitude 1e-8 or more.
  [[gnu::visibility("hidden")]] bool AnyChannelLoud(const float* const* channels, int32_t buses, int32_t count,
                                                    int32_t n) const noexcept;
  // The crossfade of PassThrough for one channel; returns the final gain.
  double CrossfadeChannel(const float* input, float* output, int32_t n, double start, double step,
                          YDelayLine* line) const noexcept;

 public:
  // ---- settings store (YAudioPluginStore.cpp) ----
  // Operations of the plug-in itself rather than of a component: derived plug-ins override Store
  // and call it for the common part, and what it stores belongs to the other sections.
  // The "Version" a state written by this build carries: 1.9.0, one byte each.
  static constexpr int32_t kSettingsVersion = 0x10900;
  // Everything of the plug-in in the context's item, both directions by the context: "#" and the
  // registered parameters, "Version", the plug-in-wide keys (not in presets), the MultiParameters,
  // the modulators, the controllers, the arpeggiator, the parameter lock and the engine switches.
  // Each component section has its own guard; a YException outside them reaches the caller with
  // the rest of the store undone (the state loader ends it). A load starts from clean components
  // and ends with applyPendingAutomation and Setup. Derived plug-ins override it and call it for the
  // common part. Runs under the store's locks on a load, without any on a save.
  void Store(const YStoreContext& context) override;
  // The compact form when presetsOnlyMultiParameters is set, else Store.
  void StorePreset(const YStoreContext& context) override;
  // "#", the plug-in-wide keys (not in presets), the engine switches and one child "MP" holding the
  // MultiParameters' values as little-endian doubles. A load of a tree without "MP" is a full-form
  // tree and runs Store. A load writes every value, then pushes each, disabled ones too. A value
  // shorter than the MultiParameter count throws "Value doesn't have correct format." before any
  // MultiParameter changes. The flag carries no meaning.
  void StoreMultiParameterPreset(const YStoreContext& context, bool flag);
  // The first step of a load (nothing on a save): every MultiParameter and modulator drops its
  // links, the controllers and note controllers return to their initial state (MIDI controllers
  // stay for presets that keep them).
  void PrepareComponentsForLoad(const YStoreContext& context);
  // The two passes of StoreMultiParameters and StoreLFOs on their own, for a store that refreshes
  // the host table between settings and links (the links look their targets up in it). The links
  // pass of the MultiParameters ends by rebuilding which MultiParameters drive which.
  void StoreMultiParameterSettings(const YStoreContext& context);
  void StoreMultiParameterLinks(const YStoreContext& context);
  void StoreLFOSettings(const YStoreContext& context) { lfosItem_.StoreSettings(*this, context); }
  void StoreLFOLinks(const YStoreContext& context) { lfosItem_.StoreLinks(*this, context); }

 public:
  // ---- Oversampled road: outside channels, channel modes, audition, gain control and limiter ----
  // (YAudioPluginOversampledProcess.cpp, YAudioPluginChannelModes.cpp, YAudioPluginOutputStages.cpp)

  // The MIDI output sink: an event the plug-in emits at a sample offset of the current sub-block
  // reaches the host interface at that offset plus the sub-block start; without a host interface
  // it is dropped.
  void SendMIDIEvent(int32_t offset, const YMIDIBytes& bytes) override;

  // The output limiter's threshold (YOutputLimiter holds the limiter).
  static constexpr double kLimiterThreshold = YOutputLimiter::kThreshold;

 private:
  // Channels the host delivers beyond the processed ones: input to output (through the outside
  // lines when they exist), cleared on output buses no input bus feeds.
  void PassOutsideChannels(const float* const* inputs, float* const* outputs, int32_t n) noexcept;
  // ProcessOversampled on a working copy of the inputs; then the stages after the copy, which
  // ProcessAtHostRate runs. Apart, so that the pointer array it needs is no part of every block's
  // stack: a block's each distinct stack page is a miss when a host calls once per audio cycle.
  void ProcessFromInputCopy(float* const* inputs, float* const* outputs, int32_t n, int32_t p);
  // The plain road's sub-blocks on that working copy, for a block written in place.
  void ProcessPlainFromInputCopy(float* const* inputs, float* const* outputs, int32_t n);
  // The working copy itself: then runs with the pointer array whose first p channels of each input
  // bus point into the copy (YAudioPluginOversampledProcess.cpp only).
  template <typename Then>
  void WithInputCopy(float* const* inputs, int32_t n, int32_t p, Then&& then);
  // Set-up, for a module that may process in place: room for two buses of the processed channels
  // of the largest block and their pointers, where a block written in place makes its copy of the
  // input (the working copy, or the late readers' copy), so that it takes no new block from the
  // scratch pool on the audio thread. Allocates.
  void PrepareInPlaceRoom();
  YAlignedArray<float> inPlaceRoom_;
  std::vector<float*> inPlacePointers_;
  int32_t inPlaceRoomFrames_ = 0;
  int32_t inPlaceRoomChannels_ = 0;
  // ProcessSubBlocks of the plain road: every stage idle, no queued MIDI.
  [[gnu::visibility("hidden")]] void ProcessPlainSubBlocks(float* const* inputs, float* const* outputs, int32_t n);
  // The oversampler or the sub-blocks, the automatic gain, the limiter and the bypass paths; p is
  // the processed channel count the block started with.
  void ProcessAtHostRate(float* const* inputs, float* const* outputs, int32_t n, int32_t p);
  // The oversampler around ProcessSubBlocks, then the output clip level.
  void ProcessThroughOversampler(float* const* inputs, float* const* outputs, int32_t n);
  void ApplyOutputClipLevel(float* const* outputs, int32_t n) noexcept;
  void ApplyOutputLimiter(float* const* outputs, int32_t n) noexcept;
  // Keeps the bypass-path lines filled with the dry input while the processed signal is heard.
  void FillBypassLines(const float* const* inputs, int32_t n) noexcept;

  // The channel mode around the sub-blocks. The arrays are the block's own copies of the caller's
  // pointer arrays (bus after bus, channelPointerCount entries each); the modes swap and compact
  // entries of them, and transform only samples the road owns.
  bool IsStereoChannelMode() const noexcept;
  bool IsSurroundChannelEnabled(int32_t channel) const noexcept;
  void ApplyChannelMode(float** inputs, float** outputs, int32_t inputBuses, int32_t outputBuses, int32_t n);
  void UndoChannelMode(float** inputs, float** outputs, int32_t inputBuses, int32_t outputBuses, int32_t n);
  // Output channel 1 of a bus from input channel 1, delayed like the processed path.
  void SetDryChannel(float** inputs, float** outputs, int32_t bus, int32_t inputBuses, int32_t n);
  // Output channel 1 of a bus cleared, then handed to ProcessBypassed.
  void ClearToBypassed(float** inputs, float** outputs, int32_t bus, int32_t inputBuses, int32_t n);
  void PassDisabledSurroundChannels(float** inputs, float** outputs, int32_t inputBuses, int32_t outputBuses,
                                    int32_t n);
  void CompactSurroundChannels(float** channels, int32_t buses) const noexcept;
  void ApplySurroundGains(float* const* outputs, int32_t outputBuses, int32_t n) const noexcept;
  // "AuditionDifference": output minus the (delayed) input this block's sub-blocks were given; the
  // switch and the block's layout are read here, the stage itself is audition_.
  void ApplyAuditionDifference(const float* const* inputs, float* const* outputs, int32_t inputBuses, int32_t n);
  // The split at MIDI events and automation points with ProcessAudio per part; without fitsStack
  // the block runs as one part.
  void RunSubBlocks(float* const* inputs, float* const* outputs, int32_t n, bool fitsStack);
  // ProcessSubBlocks inside a stereo or surround channel mode, on the block's own pointer arrays.
  void ProcessSubBlocksInChannelMode(float* const* inputs, float* const* outputs, int32_t n);
  // RunSubBlocks' parts: first samples until the first limit, eventAhead to the first event ahead.
  void RunSplitSubBlocks(float* const* inputs, float* const* outputs, int32_t n, int32_t first, int32_t eventAhead,
                         int32_t limit);
  // Whether only the modulators' cells split this block, so ProcessCellParts may take it.
  bool OnlyCellsSplit(int32_t eventAhead) const noexcept;

  // Holds the scratch the delayed input is read into.
  YAuditionDifference audition_;

 public:
  // ---- Whole-state loads and saves (YAudioPluginState.cpp) ----
  // Every load of a whole state (the host block, a nested plug-in's part of its parent's tree) and
  // every save of one runs through StoreUnderLock, on the host's main or state thread, never on the
  // audio thread. A load waits for ProcessingLock, PluginLock and then (only with
  // lockTopLevelOnLoad, on the top-level plug-in) the host table, so a block arriving meanwhile is
  // passed through and never sees half-loaded settings; a save takes no lock and reads values
  // while audio runs. The record the loads of a plug-in tree share (depth, missing resources,
  // failed sections) is the top-level plug-in's YStateLoads, the editor size a state brought its
  // YStoredEditorSize; the locks and the order of the steps stay here.

  // Loads (or saves) the whole plug-in through Store: the replacement log emptied, the automatic
  // oversampling choice counted as made, host-table rebuilds suspended and changes kept from the
  // host meanwhile, the parameter lock's holds around the store. A load hands the store a context
  // whose key form is already the tree's ("#"), so overrides that store values of their own after
  // the base's Store read them under the keys the save wrote. After a load that did not fail,
  // the MIDI processor starts afresh (held notes released), the undo history is emptied and, once
  // the outermost store of the plug-in's parents is done, AfterSettingsLoaded and
  // ApplyPendingEditorSize run. A load is all or nothing: the outermost one first saves the state
  // as it is (a failing save refuses the load untouched), and when the store fails (a YException,
  // or anything else, reported as "SYSTEM EXCEPTION! StoreLock"), or one of its guarded sections
  // or a nested plug-in's load does (StoreGuarded), it loads that saved state back under the same
  // locks and skips those three steps. Either way the table is rebuilt (at most once), the locks
  // released and missing resources reported. True when the store ran whole (for a nested load:
  // its own part); never throws.
  bool StoreUnderLock(const YStoreContext& context) noexcept;
  // The checks a state tree passes before a load applies any of it, for what the store could only
  // refuse half way: a compact MultiParameter value ("MP") of the wrong size, or a MultiParameter
  // or modulator item with more links than a link list holds. Throws YException naming the fault.
  // Derived plug-ins with stores of their own add their checks and call this one.
  virtual void CheckStateTree(const YXMLItem& root);
  // The guard of one section of a store: the body runs; a YException ends the section quietly,
  // anything else is reported under context. Either way the failure counts against the load under
  // way in the top-level plug-in, which StoreUnderLock then undoes.
  template <typename Body>
  void StoreGuarded(const char* context, Body&& body) noexcept {
    try {
      body();
    } catch (const YException& e) {
      NoteStoreFailure(e.GetMessage());
    } catch (...) {
      ReportForeignException(context);
      NoteStoreFailure(YString());
    }
  }
  // Counts a failed store section against the load under way (the first message is kept for the
  // host's warning). Never throws.
  void NoteStoreFailure(const YString& message) noexcept;
  // The first failure's message of the last store through StoreUnderLock (empty when none, or
  // when it was no YException).
  const YString& GetStoreFailureText() const noexcept { return stateLoads_.GetFailureText(); }
  // A whole-state load from a part of a larger tree (the modular host's and the multiband layer's
  // nested plug-ins): the tree counts as a full state even when its root is marked as a preset, so
  // the plug-in-wide keys load and the parameter lock is replaced; a tree the preset randomizer
  // hands over (kFlagRandomizing) keeps its mark. The root's flags are put back afterwards.
  void LoadStateFromTree(const YStoreContext& context);
  // Once the top-level plug-in is initialised: Setup, the pending set-up of the GUI, a latency
  // report the host gets even when unchanged, every automatable value that moved since it was last
  // sent, and every row's last value brought up to date.
  void AfterSettingsLoaded() override;
  // With an editor window shown and a stored size pending: ApplyEditorSize(false); else the size
  // stays pending for a later call.
  void ApplyPendingEditorSize() override;
  // Gives the editor window the stored size times its style's display scale (rounded), with
  // growOnly never smaller than the window is now, cut to the primary work area; the size is no
  // longer pending. Nothing without an editor window or with a stored width or height of 0 or less.
  void ApplyEditorSize(bool growOnly);
  // The editor size a state brought (unscaled), and whether it still waits for an open editor
  // (YStoredEditorSize).
  void SetStoredEditorSize(int32_t width, int32_t height) noexcept { storedEditorSize_.Set(width, height); }
  int32_t GetStoredEditorWidth() const noexcept { return storedEditorSize_.GetWidth(); }
  int32_t GetStoredEditorHeight() const noexcept { return storedEditorSize_.GetHeight(); }
  bool IsEditorSizePending() const noexcept { return storedEditorSize_.IsPending(); }
  void SetEditorSizePending(bool pending) noexcept { storedEditorSize_.SetPending(pending); }

  // Missing resources. Loaders of files a tree names add what they cannot find to the top-level
  // plug-in's list while a load runs in it or in one of its nested plug-ins; the outermost load
  // empties the list when it starts and shows one "Errors" dialog with every name when it ends.
  void AddMissingResource(const YString& name) { GetTopLevelPlugin().stateLoads_.AddMissingResource(name); }
  int32_t GetMissingResourceCount() const noexcept { return stateLoads_.GetMissingResourceCount(); }
  // Loads under way in this plug-in and its nested plug-ins (kept on the top-level plug-in).
  int32_t GetLoadDepth() const noexcept { return stateLoads_.GetDepth(); }
  // Shows and empties the top-level plug-in's list, unless a load still runs there or it is empty.
  void ReportMissingResources();

 private:
  YAudioPlugin& GetTopLevelPlugin() noexcept;
  // After a load: the top-level plug-in is initialised and no plug-in above this one is storing.
  bool ShouldNotifyAfterLoad() noexcept;

  YStoredEditorSize storedEditorSize_;
  // The loads under way, their missing resources and failed store sections; only the top-level
  // plug-in's counts, and a load compares its failures before and after.
  YStateLoads stateLoads_;

 public:
  // ---- Preset groups and comparison slots (plugin/presets/) ----
  // The presets of a plug-in built from a description, kept per preset group in the settings block:
  // group 0 is the whole plug-in (the empty id), named groups ("presetid" items) each a set of
  // MultiParameters and modules. The work is done by the plug-in's preset components, each in its
  // own header of plugin/presets: the groups (YPresetGroups), the comparison slots (YCompareSlots),
  // the preset files (YPresetFiles), the factory bank (YFactoryBank) and the preset window
  // (YPresetWindowHolder); the operations below forward to them for the hosts, the editor and the
  // product. Everything here runs on the GUI thread or on the host thread that restores state,
  // never on the audio thread; what it changes takes its own locks (MultiParameters, modules), and
  // ApplyPreset adds the ProcessingLock for plug-ins that reset on presets.

  // The settings block, owned; made with the plug-in. A product replaces it with a fresh one before
  // it loads its description. Never null. It stays with the plug-in rather than with a preset
  // component: it is the description itself, which the editor, the GUI builder, the product and the
  // render tool read, and a replacement renews the preset data it carries in the same step.
  YSettingsBlock* GetSettingsBlock() const noexcept { return settingsBlock_.get(); }
  void ReplaceSettingsBlock(std::unique_ptr<YSettingsBlock> block);

  // Three flags the description sets and others read as plain fields (the product, the GUI builder,
  // the editor window); the last two serve the editor rather than the presets.
  // "resetonpreset": ApplyPreset holds the ProcessingLock and resets the processing.
  bool resetOnPreset = false;
  // "resizable": the GUI builder lets the user resize the editor.
  bool resizableEditor = true;
  // The editor's build guard: 0 idle, 1 while the GUI builder runs; the builder takes it by
  // compare-and-exchange from 0 to 1, so that a build started again from inside a build returns.
  std::atomic<int32_t> buildFlag{0};

  // The module of the processor slot whose id is exactly id. Here: none, it throws "Module with id
  // {0} has not been found."; the modular host has slots.
  virtual YAudioPlugin* GetModuleById(const YString& id);

  // The preset components, for callers that work with one of them at length.
  YPresetGroups& PresetGroups() noexcept { return presetGroups_; }
  const YPresetGroups& PresetGroups() const noexcept { return presetGroups_; }
  YCompareSlots& CompareSlots() noexcept { return compareSlots_; }
  const YCompareSlots& CompareSlots() const noexcept { return compareSlots_; }
  YPresetFiles& PresetFiles() noexcept { return presetFiles_; }
  const YPresetFiles& PresetFiles() const noexcept { return presetFiles_; }
  YFactoryBank& FactoryBank() noexcept { return factoryBank_; }
  const YFactoryBank& FactoryBank() const noexcept { return factoryBank_; }

  // The groups (YPresetGroups says what each does).
  void ReadPluginOptions() { presetGroups_.ReadPluginOptions(); }
  void ReadPresetGroups() { presetGroups_.ReadPresetGroups(); }
  int32_t GetPresetGroupIndex(const YString& id) const { return presetGroups_.GetIndex(id); }
  YString& GetCurrentPresetName(const YString& id) { return presetGroups_.GetCurrentName(id); }
  void ApplyPreset(YXMLItem& item, const YString& id) { presetGroups_.Apply(item, id); }
  void CapturePreset(YXMLItem& item, const YString& id) { presetGroups_.Capture(item, id); }
  void StoreModules(const YStoreContext& context, std::vector<YStoreModuleEntry>& entries) {
    YPresetGroups::StoreModules(context, entries);
  }
  void RandomizePresetGroup(const YString& id, bool small) { presetGroups_.Randomize(id, small); }
  // The oversampling factor becomes 2 to the Oversampling exponent (taken modulo 32); with
  // updateLatency, UpdateLatency follows.
  void ApplyOversampling(bool updateLatency);

  // The comparison slots (YCompareSlots says what each does).
  void StoreCompareSlot() { compareSlots_.Store(); }
  void RecallCompareSlot(bool notifyAgain) { compareSlots_.Recall(notifyAgain); }
  // A new instance runs it once its chain is made.
  void RecallCurrentValues() { compareSlots_.RecallCurrentValues(); }
  void UpdateCompareSwitches() { compareSlots_.UpdateSwitches(); }
  void ToggleCompareSlot() { compareSlots_.Toggle(); }
  void CopyCompareSlot() { compareSlots_.Copy(); }

  // ---- Preset files and preset folders (plugin/presets/YPresetFiles.h) ----
  // What each does, and the checks on the folders and names that come from outside: YPresetFiles.
  YString GetPresetFolder(const YString& id, YPresetScope scope) { return presetFiles_.GetPresetFolder(id, scope); }
  YString GetPresetFolderPath(const YString& id, bool shared) { return presetFiles_.GetPresetFolderPath(id, shared); }
  YString GetPresetFilePath(const YString& folder, const YString& name, const YString& id) {
    return presetFiles_.GetPresetFilePath(folder, name, id);
  }
  void LoadGroupPresetFile(const YString& id) { presetFiles_.LoadGroupPresetFile(id); }
  void SaveGroupPresetFile(const YString& folder, const YString& name, const YString& id) {
    presetFiles_.SaveGroupPresetFile(folder, name, id);
  }
  void ListGroupPresetFiles(const YString& id, YStringArray& out) { presetFiles_.ListGroupPresetFiles(id, out); }
  void StepPreset(int32_t step, const YString& id) { presetFiles_.StepPreset(step, id); }
  void OnPresetStepButton(int32_t step, int32_t groupIndex) { presetFiles_.OnPresetStepButton(step, groupIndex); }
  void ChooseGroupPreset(const YString& folder, const YString& name, const YString& id) {
    presetFiles_.ChooseGroupPreset(folder, name, id);
  }

  // ---- The factory bank (plugin/presets/YFactoryBank.h) ----
  // Presets the product carries inside its module for the whole plug-in (group 0), listed before
  // the user's files as "Factory/<name>.preset" and never written.
  void LoadFactoryBank(const void* data, int64_t size) { factoryBank_.Load(data, size); }
  static const YString& FactoryFolderName() { return YFactoryBank::FolderName(); }
  static bool IsFactoryFolder(const YString& folder) noexcept { return YFactoryBank::IsFolder(folder); }
  int32_t GetFactoryPresetCount() const noexcept { return factoryBank_.GetCount(); }
  YString GetFactoryPresetName(int32_t index) const { return factoryBank_.GetName(index); }
  YString GetFactoryPresetInfo(int32_t index) const { return factoryBank_.GetInfo(index); }
  int32_t FindFactoryPreset(const YString& name) const { return factoryBank_.Find(name); }
  const YString& GetFactoryBankError() const noexcept { return factoryBank_.GetError(); }
  void LoadFactoryPreset(const YString& name) { presetFiles_.LoadFactoryPreset(name); }
  int32_t GetCurrentFactoryPreset() const { return presetFiles_.GetCurrentFactoryPreset(); }

  // ---- The preset window (plugin/presets/YPresetWindowHolder.h) ----
  // The group's preset window for the editor's presets buttons: closed when shown, else made for
  // the group at asker and shown; a failure goes to an error box at asker. GUI thread.
  void TogglePresetWindow(YControl* asker, const YString& groupId) { presetWindow_.Toggle(asker, groupId); }
  // The one preset window, or null.
  YPluginPresetWindow* GetPresetWindow() const noexcept { return presetWindow_.Get(); }
  YPresetWindowHolder& PresetWindowHolder() noexcept { return presetWindow_; }

 private:
  std::unique_ptr<YSettingsBlock> settingsBlock_ = std::make_unique<YSettingsBlock>();
  YPresetGroups presetGroups_{*this};
  YCompareSlots compareSlots_{*this};
  YPresetFiles presetFiles_{*this};
  YFactoryBank factoryBank_;
  // Last, so it goes first: the window it may still hold refers to the plug-in's presets.
  YPresetWindowHolder presetWindow_{*this};
};

// What the module catalogue's factories hand out: the module made with its creation info (and any
// further constructor arguments) and flagged as a catalogue module before anyone sets it up.
//
//   return MakeCatalogueModule<YFXUtility>(info);
template <class Module, class... Arguments>
std::unique_ptr<Module> MakeCatalogueModule(const YPluginCreateInfo& info, Arguments&&... arguments) {
  auto module = std::make_unique<Module>(info, std::forward<Arguments>(arguments)...);
  module->IsCatalogueModule = true;
  return module;
}
