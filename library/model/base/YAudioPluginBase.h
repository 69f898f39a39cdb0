// YAudioPluginBase: the plug-in's host parameter table. Each parameter shown to the host gets a row
// (YAudioPluginBase::Parameter) named by its prefixed short name; rebuilding the table puts the
// Automatable rows first, numbers them and makes each row listen to its parameter.
//
//   YString prefix("Band 1");
//   plugin.AddParameter(&gain, prefix);    // row "Band 1 - Gain"; prefix becomes that name
//   plugin.RebuildParameterTable();        // rows numbered, parameters marked InHostTable
//   plugin.GetParameterKey(0);             // "Band 1 - Gain" (empty outside the table)
//
// What a row does when its parameter speaks: a value change goes to ParameterChanged (the host and
// the undo history), a gesture to TouchAutomation, a send request to the host directly and a routed
// change through SetParameterFromMIDI; the plug-in core may override each hook. The plug-in itself
// (library/plugin) derives from this class. Objects with parameters of their own join the list of
// parameter providers (YParameterProvider.h), which the plug-in's collection of host parameters
// asks in turn; the product injects its row of automation-target options.
// Ownership: the plug-in owns its rows and the 8-bit names (kept in its YStringSet for its life);
// rows do not own their parameters. A parameter may die before the plug-in: its events then drop the
// row's callbacks; ClearParameters must not be called after that.
// Threads: the table is built and cleared under an exclusive hold of its own read-mostly lock
// (GetParameterTableLock, core/threads/YLock.h) by a non-audio thread, after the ProcessingLock and
// the PluginLock (the order is in YPluginComponentHost.h); host sets, host reads and look-ups hold
// it shared, so they never keep each other out, and a look-up inside another never waits (a host set while blocks run takes no lock at all: it queues the
// value for the next block start, see HostSetParameter). The hooks run on whichever thread changed the parameter (the audio
// thread for MIDI) and allocate nothing.
#pragma once

#include <array>
#include <bit>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/containers/YPointerArray.h"
#include "core/containers/YStringSet.h"
#include "core/system/YImageRegistry.h"
#include "core/text/YString.h"
#include "core/threads/YLock.h"
#include "dsp/kit/YSignalKit.h"
#include "model/parameters/YParameter.h"
#include "model/parameters/YParameterIndex.h"
#include "model/parameters/YPendingStoreValues.h"
#include "model/parameters/YParameterProvider.h"
#include "model/base/YPlaybackInfo.h"
#include "model/base/YParameterProviderList.h"
#include "model/base/YPluginComponentHost.h"
#include "model/base/YScheduledAutomation.h"
#include "model/base/YPluginUndoHistory.h"
#include "model/base/YUndoBuffer.h"
#include "model/modulators/YADSRParameterSetList.h"
#include "model/parameters/YProcessContext.h"

class YMultiParameter;
template <class Base, bool Squared>
class YGainForm;
class YMIDIProcessor;
class YADSRParameterSet;
class YPluginComponent;
class YControl;
struct YInputEvent;

// The product's automation-target options, by position in its row: which generator settings the
// modulators show the host.
enum class YAutomationTarget : uint8_t {
  StepSequencer,   // step values and step shapes
  CustomShape,     // points of the custom shape
  Transform,       // points of the two shape transformations
  ShapeHarmonics,  // the seven shape harmonics
  Harmonics,       // the 64 generator harmonics
  ModulatorShape,  // a modulator's custom-shape point sets
};

// Whether SetParameterAutomatable sets, clears or keeps Automatable.
enum class YAutomatable : int8_t { Keep = -1, No = 0, Yes = 1 };
// Whether SetParameterAutomatable keeps a larger version already stamped on the parameter.
enum class YVersionRule : uint8_t { Replace, KeepLarger };
// Whether a flush of the replacement log (LogParameterReplacement) asks for it to be shown (Report,
// as preset loads do) or shows it only while the process-wide display switch is on (Collect).
enum class YLogReport : uint8_t { Collect, Report };
// GetParameterName's two forms: the host's ("Gain (Band 1)") or the plain key ("Band 1 - Gain").
enum class YParameterNameForm : uint8_t { Host, Plain };
// Whether UpdateParameterNameSignature tells the host only of a change or in any case.
enum class YSignatureUpdate : uint8_t { IfChanged, Force };
// Whether SettleHostSets leaves queued host values to a block that is due (WhenIdle), waits a
// little for that block and applies them itself when none comes (BeforeSave), or applies them at
// once (Now).
enum class YHostSetSettle : uint8_t { WhenIdle, BeforeSave, Now };
// Whether a channel helper overwrites its destination (Replace) or adds into it (Add).
enum class YChannelWrite : uint8_t { Replace, Add };
// Whether a width or dry/wet helper keeps the summed level (Linear) or the power (ConstantPower).
enum class YPowerLaw : uint8_t { Linear, ConstantPower };

class YAudioPluginBase : public YPluginComponentHost {
 public:
  // A row of the host table: it listens to its parameter on the plug-in's behalf.
  class Parameter final : public YEventReceiver {
   public:
    Parameter(YParameterInterface* parameter, YAudioPluginBase* plugin) noexcept
        : parameter_(parameter), plugin_(plugin) {}
    ~Parameter() override { DisconnectAll(); }

    YParameterInterface* GetParameter() const noexcept { return parameter_; }
    YAudioPluginBase* GetPlugin() const noexcept { return plugin_; }
    // The 8-bit name the host addresses the row by.
    const char* GetKey() const noexcept { return key_; }
    // The last value sent to the host.
    double GetLastValue() const noexcept { return lastValue_; }
    void SetLastValue(double value) noexcept { lastValue_ = value; }
    // The row's place in the table; -1 until the table is rebuilt.
    int32_t GetIndex() const noexcept { return index_; }
    // A borrowed row (a parameter shown on behalf of another plug-in) does not listen to
    // ApplyRequestEvent: its own plug-in applies the value.
    bool IsBorrowed() const noexcept { return borrowed_ != 0; }
    void SetBorrowed(bool borrowed) noexcept { borrowed_ = borrowed ? 1 : 0; }
    // The row's gesture handling (the plug-in's TouchEvent listener), with the row's plug-in: the
    // host interface hears the gesture first (TouchAutomation, which may consume it); then a left
    // press runs FireParameterChanged with the row's value (0.0 outside the table), a left release
    // closes the open undo step, and a right release without Shift, Control or Alt opens the
    // parameter menu beside the event's control, marking the event kConsumed when the menu answered
    // true. Other kinds do nothing. Guarded: a YException ends it quietly, anything else is
    // reported as "SYSTEM EXCEPTION! YAudioPluginBase::Parameter::TouchAutomation".
    void TouchAutomation(int32_t index, YInputEvent& event);

   private:
    friend class YAudioPluginBase;

    // The rows are held by pointer and never move, so the sources a row registered with stay valid
    // for as long as the row is connected.
    // A row set aside by ClearParametersKeepingRows still listens, but hears nothing until a
    // rebuild takes it back.
    void OnChange(const YParameterEventArgs&) {
      if (!IsRetired()) plugin_->ParameterChanged(index_, parameter_->GetNormalized());
    }
    void OnTouch(const YParameterGestureArgs& args);
    void OnAutomation(const YParameterEventArgs&) {
      if (!IsRetired()) plugin_->ParameterAutomated(*this);
    }
    void OnApplyRequest(const YParameterEventArgs&);
    // The PluginLock the request's value goes in under, polled while the row stays in the table:
    // a writer of the table holds that lock and, freeing the row, waits for this call to end. False
    // once the row is retired (the writer retires every row before it frees any).
    bool HoldPluginLockWhileListed();
    bool IsRetired() const noexcept { return retired_.load(std::memory_order_relaxed); }

    // What the table connected the row to (listens_), 0 while it is not connected.
    static constexpr uint8_t kListensBase = 1;        // ChangeEvent and TouchEvent
    static constexpr uint8_t kListensAutomation = 2;  // AutomationEvent
    static constexpr uint8_t kListensApply = 4;       // ApplyRequestEvent
    static constexpr uint8_t kTakenBack = 0x80;       // a rebuild took the row back; connected already
    static constexpr uint8_t WantedListens(bool withHost, bool borrowed) noexcept {
      return static_cast<uint8_t>(kListensBase | (withHost ? kListensAutomation : 0) | (borrowed ? 0 : kListensApply));
    }
    // One event source per event.
    static constexpr int32_t ListenedSources(uint8_t listens) noexcept {
      return ((listens & kListensBase) != 0 ? 2 : 0) + ((listens & kListensAutomation) != 0 ? 1 : 0) +
             ((listens & kListensApply) != 0 ? 1 : 0);
    }

    YParameterInterface* parameter_;
    YAudioPluginBase* plugin_;
    const char* key_ = "";
    double lastValue_ = 0.0;
    int32_t index_ = -1;
    uint8_t borrowed_ = 0;
    uint8_t listens_ = 0;
    std::atomic<bool> retired_{false};
  };

  explicit YAudioPluginBase(const YPluginCreateInfo& info);
  // As with an empty creation info.
  YAudioPluginBase();
  ~YAudioPluginBase() override;

  // Appends a row named JoinWithDash(prefix, display name in the given form, short unless asked);
  // prefix becomes that name. A parameter without an owner gets this plug-in as owner.
  Parameter& AddParameter(YParameterInterface* parameter, YString& prefix, YNameForm form = YNameForm::Short);
  // Stamps the version (keeping a larger one when asked), sets or clears Automatable as asked, then
  // AddParameter.
  Parameter& SetParameterAutomatable(YParameterInterface* parameter, YString& prefix, int32_t version,
                                     YAutomatable automatable, YVersionRule rule);
  // Builds the table, unless the host-table switch is off or the table is already built (a rebuild
  // follows ClearParameters; a built table that rows were appended to by hand is built again with
  // them). Rows appended by hand since the last clear stand as the collection;
  // without any, CollectParameters and UpdateAutomatableFlags fill it. Then, under the table lock:
  // Automatable rows are swapped to the front (a nested plug-in keeps the collected order), the
  // schedule is emptied, rows are numbered, this plug-in's own parameters get their host index and
  // every parameter InHostTable; each row listens to ChangeEvent and TouchEvent, to AutomationEvent
  // only with a host interface and to ApplyRequestEvent unless borrowed; last values are the
  // parameters' values; with resolveTargets the links find their targets; every row is committed.
  // The first build of a plug-in's life checks FindDefaultMismatches: a row found there fails an
  // assertion in builds with assertions, and in any build is written to the standard error with
  // the row names. It does not throw: a wrong default must not cost a user the whole plug-in.
  void RebuildParameterTable(bool resolveTargets = false);
  // The rows of the table (borrowed ones left to their own plug-in) whose parameter keeps its value
  // in a variable of its owner (a bound YBoolParameter) and reports a default to the host that is
  // not that value, as "name, name" in row order; empty when all agree. The other kinds take their
  // first value from their default when they are defined; a bound variable gets its first value
  // where it is declared, apart from the default, and hosts then show a fresh instance away from its
  // default and "reset to default" changes it.
  YString FindDefaultMismatches() const;
  // Empties the table under the table lock: automatable count 0, the schedule emptied, the look-ups
  // dropped, every row disconnected and freed (its parameter leaves the table), the name pool
  // freed. Guarded: a YException ends it quietly, anything else is reported as
  // "SYSTEM EXCEPTION! YAudioPluginBase::ClearParameters".
  void ClearParameters();
  // ClearParameters for a rebuild that most often collects the same table again (a state load):
  // the rows leave the table but stay aside, connected and silent, with their names. The next
  // RebuildParameterTable takes back each one whose place, parameter, name and connections come
  // again (a parameter that died meanwhile took its connections along, so its row never comes
  // back), instead of disconnecting it and connecting a new row; the others are freed by that
  // rebuild, and rows set aside with no rebuild following by the next clear or the plug-in's end.
  void ClearParametersKeepingRows();

  // The table as the host sees it (the rows of the last rebuild).
  int32_t GetHostParameterCount() const noexcept { return tableCount_; }
  // Null outside 0 ... count - 1.
  YParameterInterface* GetHostParameter(int32_t index) const noexcept;
  // The row's name; empty outside the table.
  YString GetParameterKey(int32_t index) const;
  // The row an automation target names (a link's, a controller's stored name). A name that is no
  // key is brought up to date by the naming rules of older versions and, failing that, matched
  // with the key containing it (ignoring case) or the first key sharing the most words with it;
  // such a find writes the found key into key (when given) and a line "name   >>>>   key" (marked
  // "   (similarity!)" for a word match) into the replacement log. -1 for an empty name, an empty
  // table and a name that shares no word with any key.
  int32_t FindParameterByTarget(YString name, YString* key = nullptr);
  // The row of a parameter object, or -1 (also for null and an empty table), through a pointer
  // index built on first use.
  int32_t FindParameterIndexFast(const YParameterInterface* parameter) const;

  // ---- components ----

  // A new MultiParameter at the end of the list, owned; its Index is its position.
  YMultiParameter* AddMultiParameter();
  int32_t GetMultiParameterCount() const noexcept { return static_cast<int32_t>(multiParameters_.size()); }
  // Null outside the list.
  YMultiParameter* GetMultiParameter(int32_t position) const noexcept;
  // A component driving links besides the MultiParameters (modulators, the parameter lock); not
  // owned, it stays registered until the plug-in dies.
  void RegisterComponent(YPluginComponent* component);
  // Every link of every component resolves its target again (after the host table changed), each
  // component under its lock. The plug-in adds its own targets (controllers).
  virtual void ResolveParameterTargets();
  // On: a MultiParameter that allows it shows the host a continuous value despite its steps.
  bool GetMultiParametersContinuous() const noexcept { return multiParametersContinuous_; }
  void SetMultiParametersContinuous(bool on) noexcept { multiParametersContinuous_ = on; }

  // Nesting: a plug-in hosted inside another one links to it; the root is the outermost.
  YAudioPluginBase* GetParentPlugin() const noexcept { return parent_; }
  void SetParentPlugin(YAudioPluginBase* parent) noexcept { parent_ = parent; }
  YAudioPluginBase* GetRootPlugin() noexcept;

  // MultiParameters at positions below the lead count register their Value with a version of their
  // own; products raise it to INT32_MAX so every MultiParameter does.
  int32_t GetMultiParameterLeadCount() const noexcept { return multiParameterLeadCount_; }
  void SetMultiParameterLeadCount(int32_t count) noexcept { multiParameterLeadCount_ = count; }
  bool GetMultiParameterDetailsListed() const noexcept { return multiParameterDetailsListed_; }
  void SetMultiParameterDetailsListed(bool on) noexcept { multiParameterDetailsListed_ = on; }

  // Per-block MultiParameter work switches: Animate says some MultiParameter may move at all; the
  // block step derives Moving and Metering from what each one answers. Written on the audio thread,
  // read by the editor, hence atomic.
  bool GetMultiParametersAnimate() const noexcept { return multiParametersAnimate_.load(std::memory_order_relaxed); }
  void SetMultiParametersAnimate(bool on) noexcept { multiParametersAnimate_.store(on, std::memory_order_relaxed); }
  bool GetMultiParametersMoving() const noexcept { return multiParametersMoving_.load(std::memory_order_relaxed); }
  void SetMultiParametersMoving(bool on) noexcept { multiParametersMoving_.store(on, std::memory_order_relaxed); }
  bool GetMultiParametersMetering() const noexcept { return multiParametersMetering_.load(std::memory_order_relaxed); }
  void SetMultiParametersMetering(bool on) noexcept { multiParametersMetering_.store(on, std::memory_order_relaxed); }
  // Counts the writes that can change what a MultiParameter's block check answers: its value (the
  // value parameter bumps it itself), its glide and transition state, its mode, and the list of
  // MultiParameters. Any thread bumps it after the write; UpdateMultiParameterFlags skips the
  // checks while nothing moves and the count is the one its last check saw.
  void NoteMultiParameterChange() noexcept { multiParameterChanges_.fetch_add(1, std::memory_order_release); }
  std::atomic<uint32_t>& GetMultiParameterChangeCounter() noexcept { return multiParameterChanges_; }

  // Processing sample rate in hertz, set by the set-up under the locks.
  double GetSampleRate() const noexcept { return sampleRate_; }
  void SetSampleRate(double rate) noexcept { sampleRate_ = rate; }
  // 2 when a side-chain input is present, else 1 (0: no audio input at all).
  int32_t GetInputBusCount() const noexcept { return inputBusCount_; }
  void SetInputBusCount(int32_t count) noexcept { inputBusCount_ = count; }

  // Per-parameter modulation. The plug-in core embeds the shared settings and hands them over here;
  // a plug-in without its own reads its parent's, and the root without any the default (no
  // sources, drift off).
  void SetSharedProcessSettings(const YSharedProcessSettings* settings) noexcept { sharedProcessSettings_ = settings; }
  // This plug-in's own shared settings; null: it reads its parent's or the default.
  const YSharedProcessSettings* GetOwnSharedProcessSettings() const noexcept { return sharedProcessSettings_; }
  const YSharedProcessSettings& GetSharedProcessSettings() const noexcept {
    for (const YAudioPluginBase* plugin = this; plugin != nullptr; plugin = plugin->parent_) {
      if (plugin->sharedProcessSettings_ != nullptr) return *plugin->sharedProcessSettings_;
    }
    return YSharedProcessSettings::Default();
  }
  // On: analog drift stops for this plug-in (an offline pass that must repeat exactly). Written by
  // the host thread, read per block by the audio thread.
  bool GetDriftSuppressed() const noexcept { return driftSuppressed_.load(std::memory_order_relaxed); }
  void SetDriftSuppressed(bool on) noexcept { driftSuppressed_.store(on, std::memory_order_relaxed); }
  // Bit 7 of the option byte: the plug-in's range parameters may own a modulation.
  bool GetModulationSupported() const noexcept { return modulationSupported_; }
  void SetModulationSupported(bool on) noexcept { modulationSupported_ = on; }

  // True when something of this plug-in (a MultiParameter link; modulators and controllers add
  // theirs) drives the parameter.
  virtual bool IsParameterModulated(const YParameterInterface* parameter) const;

  // Process-wide count of running parameter restorations (applying stored values). Randomizer
  // triggers stay quiet while it is above 0.
  static void BeginParameterRestoration() noexcept;
  static void EndParameterRestoration() noexcept;
  static int32_t GetParameterRestorationCount() noexcept;

  // Process-wide "ACM" configuration switch (off unless the plug-in configuration turns it on): link
  // parameters and shape-point parameters exist for every component.
  static bool GetACMEnabled() noexcept;
  static void SetACMEnabled(bool on) noexcept;
  // ---- MultiParameter processing ----
  // MultiParametersAnimate := some MultiParameter with a link can move by itself (Normal or Banks
  // with a Speed, Switch with a Switch time, Trigger, Meter). Each MultiParameter calls it when its
  // Enabled, Speed or Switch time changes; the set-up calls it too.
  void UpdateMultiParametersAnimate();
  // After a load: every dependant list emptied, then each link with ExpressionEnabled enters its
  // MultiParameter as a reader of what its expression reads. The load calls it under the plug-in
  // lock; a propagation holds a dependant lock only to copy the list, never while it waits.
  void RebuildMultiParameterDependants();
  // The MultiParameters' share of one processed block, under the plug-in lock (audio thread): when
  // animating, asks each one whether it moves (Moving, Metering; Meter ones always meter), then
  // ProcessMeter on all while metering and ProcessBlock on all while moving. Allocates nothing.
  void ProcessMultiParameters(int32_t sampleCount);
  // Its two halves, for a caller that already holds the plug-in lock: Moving and Metering from the
  // MultiParameters (kept as they are, after one load, while the last check found nothing moving
  // and no change has been counted since), and the meter and ramp steps the two flags ask for.
  void UpdateMultiParameterFlags();
  void ProcessMultiParameterSteps(int32_t sampleCount);

  // ---- parameter providers ----
  // The second provider list (YParameterProviderList.h), which every provider joins. Appends a
  // provider (not owned; null is ignored; the same one twice is asked twice). A provider that dies
  // before the plug-in removes itself first.
  void AddParameterProvider(YParameterProvider* provider) { providers_.Add(provider); }
  // Takes every entry of the provider off the list; false when it was not there.
  bool RemoveParameterProvider(YParameterProvider* provider) noexcept { return providers_.Remove(provider); }
  int32_t GetParameterProviderCount() const noexcept { return providers_.Count(); }
  // Null outside the list.
  YParameterProvider* GetParameterProvider(int32_t index) const noexcept { return providers_.Get(index); }
  // The providers' share of collecting the host parameters: each one, in list order, adds its rows.
  void RegisterProviderParameters() { providers_.RegisterParameters(*this); }

  // ---- automation-target options ----
  // The product's row of option bytes (all 0 until the product injects its own); read when an
  // object is attached to the plug-in.
  static constexpr int32_t kAutomationTargetOptionCount = 6;
  using AutomationTargetOptions = std::array<uint8_t, kAutomationTargetOptionCount>;
  const AutomationTargetOptions& GetAutomationTargetOptions() const noexcept { return automationTargetOptions_; }
  void SetAutomationTargetOptions(const AutomationTargetOptions& options) noexcept { automationTargetOptions_ = options; }
  uint8_t GetAutomationTargetOption(YAutomationTarget target) const noexcept {
    return automationTargetOptions_[static_cast<size_t>(target)];
  }

  // ---- changes that come from MIDI ----
  // A value moved by a MIDI controller or note controller (index: a host-table row). While blocks
  // are being processed (the last one less than 1025 ms ago by the millisecond clock) the change is
  // ramped over the MIDI smoothing length; otherwise the row's pending ramp is cancelled and the
  // value is applied at once. Audio thread; allocates nothing once the schedule is warm.
  void SetParameterFromMIDI(int32_t index, double value);
  // The block processing's stamp, read by SetParameterFromMIDI; before the first block every MIDI
  // change applies at once. It also ends the "no block since the set-up" state.
  void MarkBlockProcessed() noexcept;
  // The same for a block of frames, reading the clock only once the blocks since the last read hold
  // kBlockClockInterval ms of audio at the host rate (and always for the first block after a
  // set-up). Blocks of a running host come at the pace of their audio, so the stamp is then at most
  // the interval plus one block behind: the 20 ms "a block is due" test of a save still holds for
  // blocks shorter than the interval, and longer ones read the clock every time. After the host
  // paused its calls the stamp stays old until the interval has passed again.
  // Inline: nearly every block only counts its frames, and a call would cost more than that.
  void MarkBlockProcessed(int32_t frames) noexcept {
    if (framesSinceClock_ < clockFrames_ && !noBlockSinceSetup.load(std::memory_order_relaxed)) {
      framesSinceClock_ += frames;
      return;
    }
    MarkBlockProcessedByClock(frames);
  }
  static constexpr int32_t kBlockClockInterval = 8;
  // The smoothing length of MIDI-driven changes: 20 ms in samples at the processing rate.
  int32_t GetMIDISmoothingLength() const noexcept;

  // A row's value changed (index: a host-table row, value: its normalized value): SendParameterChange.
  // The plug-in adds its own notification.
  virtual void ParameterChanged(int32_t index, double value);
  // Nothing without a host interface, while the rebuild counter is above 0, for a row outside the
  // table or for a move below 1e-8 from the row's last value. Otherwise an automatable row (one
  // below the automatable count) is sent to the host, the undo history records the last value and
  // the value becomes the last value. Any thread; allocates nothing of its own.
  void SendParameterChange(int32_t index, double value);

  // A short MIDI message for the coming block, queued at its processing position (the host offset
  // times the oversampling factor plus the oversampler delay); the block processing replays the
  // queue through the MIDI decoder. With "MIDIThru" on, the message first goes to the MIDI output.
  // A message arriving with kMIDIQueueLimit queued empties the queue first. Audio thread; allocates nothing
  // (the queue is reserved at construction).
  struct ScheduledMIDIEvent {
    int32_t offset;  // processing position in the coming block
    uint8_t bytes[4];
  };
  void ScheduleMIDIEvent(int32_t offset, const uint8_t (&bytes)[4]) noexcept;
  static constexpr int32_t kMIDIQueueLimit = 1025;
  int32_t GetScheduledMIDIEventCount() const noexcept { return static_cast<int32_t>(scheduledMIDI_.size()); }
  const ScheduledMIDIEvent& GetScheduledMIDIEvent(int32_t i) const noexcept {
    return scheduledMIDI_[static_cast<size_t>(i)];
  }
  // Takes every queued message off the queue (the block processing after replaying them).
  void ClearScheduledMIDIEvents() noexcept { scheduledMIDI_.clear(); }
  // The block processing's step: the messages before blockLength move to due (in queue order, at
  // most capacity of them; the rest are dropped), the others stay queued, blockLength earlier.
  int32_t TakeDueMIDIEvents(int32_t blockLength, ScheduledMIDIEvent* due, int32_t capacity) noexcept;

  // Every row, rebuilt or not, in table order after a rebuild.
  int32_t GetRowCount() const noexcept { return rows_.Count(); }
  Parameter& GetRow(int32_t index) const noexcept { return *rows_[index]; }

  // ---- ADSR parameter sets ----
  // The sets whose parameters the plug-in shows (model/modulators/YADSRParameterSet.h), in the
  // plug-in's YADSRParameterSetList; not owned. Appending grows the list to the next power of two
  // above its count. A set that dies first takes itself off; a plug-in that dies first tells its sets.
  void AddADSRParameterSet(YADSRParameterSet* set) { adsrParameterSets_.Add(set); }
  // False when the set was not listed.
  bool RemoveADSRParameterSet(YADSRParameterSet* set) noexcept { return adsrParameterSets_.Remove(set); }
  int32_t GetADSRParameterSetCount() const noexcept { return adsrParameterSets_.Count(); }
  int32_t GetADSRParameterSetCapacity() const noexcept { return adsrParameterSets_.Capacity(); }
  // Null outside the list.
  YADSRParameterSet* GetADSRParameterSet(int32_t index) const noexcept { return adsrParameterSets_.Get(index); }
  // ---- MultiParameter editor layout ----
  // On: MultiParameters sit in the same row unless their settings say otherwise (the default of
  // "GUISameRow"). The product sets it when it is constructed.
  bool GetMultiParametersSameRow() const noexcept { return multiParametersSameRow_; }
  void SetMultiParametersSameRow(bool on) noexcept { multiParametersSameRow_ = on; }
  // ---- editor state, undo grouping and the processing lock ----
  // Whether controls marked advanced are shown (off in a new plug-in).
  bool GetAdvancedControlsShown() const noexcept { return advancedControlsShown_ != 0; }
  void SetAdvancedControlsShown(bool on) noexcept { advancedControlsShown_ = on ? 1 : 0; }
  // The plug-in's bypass value (controls marked to hide while bypassed follow it).
  bool IsBypassed() const noexcept { return bypassed_.load(std::memory_order_relaxed); }
  void SetBypassed(bool on) noexcept { bypassed_.store(on, std::memory_order_relaxed); }
  // Above 0 while a compound change runs: nested changes push no undo step of their own.
  int32_t GetUndoGroupDepth() const noexcept { return undoGroupDepth_.load(std::memory_order_acquire); }
  void EnterUndoGroup() noexcept { undoGroupDepth_.fetch_add(1, std::memory_order_acq_rel); }
  void LeaveUndoGroup() noexcept { undoGroupDepth_.fetch_sub(1, std::memory_order_acq_rel); }
  // The undo-suspend counter's exchange (nesting sets it to 1, a top-level Initialize to 0); the old
  // value.
  int32_t ExchangeUndoGroupDepth(int32_t depth) noexcept { return undoGroupDepth_.exchange(depth, std::memory_order_acq_rel); }
  // The plug-in core's hooks, on the editor thread. UndoStoreSettings pushes the whole settings
  // tree as one undo step (a snapshot equal to the newest is dropped); InvalidateEditor repaints an
  // open editor; RelayoutEditor lays it out again and repaints it.
  virtual void UndoStoreSettings() { UndoStoreSettings(false); }
  virtual void InvalidateEditor() {}
  virtual void RelayoutEditor() {}
  // What the editor's root window asks of its plug-in: the GUI-side update of every timer tick,
  // the host told of a new editor size (true when the host took it) and the name of the host that
  // runs the top-level plug-in (empty when none is known). Nothing here.
  virtual void ProcessEditorUpdate() {}
  virtual bool ReportEditorSize(int32_t width, int32_t height) {
    (void)width;
    (void)height;
    return false;
  }
  virtual YString GetEditorHostName() const { return YString(); }
  // ---- parameter replacement log (kept by the plug-in core) ----
  // Components reach the log through these while they load presets; here they do nothing.
  // Empties the log before a load.
  virtual void ClearParameterReplacementLog() {}
  // Adds text as it is (lines carry their own line feed) to the log of the engine settings in use,
  // which nested plug-ins share with their parent; nothing is shown.
  void AppendParameterReplacementLog(const YString& text) { GetEngineSettings().Texts[kReplacementLogText] += text; }
  const YString& GetParameterReplacementLog() noexcept { return GetEngineSettings().Texts[kReplacementLogText]; }
  static constexpr int32_t kReplacementLogText = 2;
  // Appends text when given, may show a non-empty log (see YLogReport), then empties it.
  virtual void LogParameterReplacement(YLogReport report, const YString* text) {
    (void)report;
    (void)text;
  }

 protected:
  // The hooks of a row; the plug-in core fills them.
  // ParameterChanged's two outward steps: the host learns the value (automatable rows only), and
  // the undo history records the value before the change.
  virtual void SendParameterToHost(int32_t index, double value) {
    (void)index;
    (void)value;
  }
  virtual void RecordParameterUndo(int32_t index, double previousValue) { UndoStore(index, previousValue); }
  // A row's gesture, for the host interface before the row acts on it; nothing without one.
  virtual void TouchAutomation(int32_t index, YInputEvent& event) {
    (void)index;
    (void)event;
  }
  // AutomationEvent (the host is to hear the value): SendParameterChange with the row's value.
  virtual void ParameterAutomated(Parameter& row) { SendParameterChange(row.GetIndex(), row.GetParameter()->GetNormalized()); }
  // ApplyRequestEvent (a routed change): SetParameterFromMIDI with the row's value.
  virtual void ApplyParameterRequest(Parameter& row) { SetParameterFromMIDI(row.GetIndex(), row.GetParameter()->GetNormalized()); }

  // ---- MultiParameter creation ----
  // The object AddMultiParameter appends; products and tests may make a derived MultiParameter.
  virtual std::unique_ptr<YMultiParameter> CreateMultiParameter();

 private:
  YPointerArray<Parameter> rows_;
  int32_t tableCount_ = 0;
  YStringSet names_;
  // The rows ClearParametersKeepingRows set aside, freed with their names (under the table lock).
  void DropRetiredRows() noexcept;
  // Rows and names ClearParametersKeepingRows set aside for the next rebuild.
  std::vector<std::unique_ptr<Parameter>> retiredRows_;
  YStringSet retiredNames_;
  std::vector<std::unique_ptr<YMultiParameter>> multiParameters_;
  std::vector<YPluginComponent*> components_;
  bool multiParametersContinuous_ = false;
  YAudioPluginBase* parent_ = nullptr;
  int32_t multiParameterLeadCount_ = 0;
  bool multiParameterDetailsListed_ = true;
  bool defaultsChecked_ = false;  // the first build has compared bound values and defaults
  std::atomic<bool> multiParametersAnimate_{false};
  std::atomic<bool> multiParametersMoving_{false};
  std::atomic<bool> multiParametersMetering_{false};
  std::atomic<uint32_t> multiParameterChanges_{0};
  // The audio thread's: the count its last check saw, and whether that check found all at rest.
  uint32_t multiParameterChangesChecked_ = 0;
  bool multiParametersSettled_ = false;
  // The positions of the Meter MultiParameters as the last check found them, in list order: the
  // set its Metering answer came from, so the meter step walks them instead of testing every mode.
  // Not kept (the step tests every mode) before a check, without Animate, or past the capacity.
  static constexpr int32_t kKeptMeterCapacity = 16;
  int32_t keptMeters_[kKeptMeterCapacity] = {};
  int32_t keptMeterCount_ = -1;
  double sampleRate_ = 44100.0;
  int32_t inputBusCount_ = 1;
  // MIDI messages for the coming block (reserved for kMIDIQueueLimit + 1 at construction).
  std::vector<ScheduledMIDIEvent> scheduledMIDI_;
  std::atomic<uint32_t> lastBlockTime_{0};
  std::atomic<bool> blockProcessed_{false};
  // Frames of the blocks since the clock was last read, and how many make kBlockClockInterval ms
  // at the host rate (worked out at each read). Audio thread only.
  int32_t framesSinceClock_ = 0;
  int32_t clockFrames_ = 0;
  // MarkBlockProcessed(frames) when the clock is due: the stamp, and the frames until the next read.
  void MarkBlockProcessedByClock(int32_t frames) noexcept;
  // InterpolationPrepare with host values, ramps or a jump request to apply.
  int32_t PrepareQueuedInterpolation(int32_t blockLength, int32_t& maxLength, int32_t fineLength) noexcept;

 public:
  // ---- plug-in base: change events, core flags, life cycle ----
  // The eight change events. The core's callbacks: 0 (parameters about to change) clears the host
  // table and resets the arpeggiator under ProcessingLock and PluginLock; 1 (parameters changed)
  // rebuilds the table with target resolution under both locks unless rebuilds are suspended; 4 runs
  // SetupGUI, 5 UpdateGUIHook, 6 ResetProcessing. YAudioPlugin adds 2 (UpdateMaxBlockSize) and 3 (the
  // latency check countdown). 7 has none. Derived classes, components and the editor add theirs.
  enum YPluginChange : int32_t {
    kParametersChanging = 0,
    kParametersChanged = 1,
    kBlockSizeChanged = 2,
    kLatencyChanged = 3,
    kSetupGUI = 4,
    kUpdateGUI = 5,
    kResetProcessing = 6,
    kEditorChanged = 7,
  };
  static constexpr int32_t kChangeEventCount = 8;
  // index 0..7; anything else throws "Index out of range.".
  YEvent<YPluginChangeArgs>& ChangeEvent(int32_t index);
  // The edit event: its callback runs HandleEditEvent(code & 0xFF, code >> 8).
  struct EditArgs {
    void* queue;
    intptr_t first;
    intptr_t second;
    int32_t code;
  };
  YEvent<EditArgs>& EditEvent() noexcept { return editEvent_; }
  // No callbacks of the core's.
  YEvent<YPluginChangeArgs>& SpareEvent() noexcept { return spareEvent_; }

  // Core flags: bit 0 the host-table switch (the table is built only while it is on), bit 2 apply
  // pending scheduled automation at once in the next block, bit 3 table rebuilds are suspended
  // (during Initialize).
  bool hostTableEnabled = true;
  std::atomic<bool> applyPendingAutomation{false};
  std::atomic<bool> rebuildsSuspended{false};

  // Base fields of the plug-in record (what reads each is said beside it).
  std::atomic<bool> sleeping{false};   // sleeps on silence (1 in every YAudioPlugin)
  bool sampleAccurateEvents = true;
  int32_t channelPointerCount = 2;     // channels the host channel-pointer arrays are completed to
  int32_t secondBusCount = 1;          // set to 1 with the input bus count when a side chain is lost
  int32_t outputBusCount = 1;
  int32_t processedChannelsPerBus = 1; // what the block routines loop over
  int32_t appliedOversamplingFactor = 1;
  int32_t oversamplerDelay = 0;        // factor x oversampler latency / 2, processing samples
  // The transport of the coming block; the set-up empties it (-1 where the block will fill it in).
  YPlaybackInfo playbackInfo;
  // Base flags bit 1: set by every set-up, cleared by MarkBlockProcessed.
  std::atomic<bool> noBlockSinceSetup{true};

 private:
  // Beside the base fields above, as every block reads them: a paced host's block finds them cold,
  // and each line more costs a miss.
  mutable YReadMostlyLock parameterTableLock_;
  YScheduledAutomationList scheduledAutomation_;
  int32_t nextAutomationDistance_ = 0;
  uint8_t endOfBlockAutomation_ = 0;
  // Its own 8 bytes: the block tests the two fields above together, and the optimiser may read them
  // as one 8-byte word, which must not take in this flag that host threads write.
  alignas(8) std::atomic<bool> anyHostSetPending_{false};
  // Fields no block reads, kept out of the run of lines above.
  // ADSR parameter sets: the list tells its sets when the plug-in goes.
  YADSRParameterSetList adsrParameterSets_;
  const YSharedProcessSettings* sharedProcessSettings_ = nullptr;
  std::atomic<bool> driftSuppressed_{false};
  bool modulationSupported_ = false;
  YParameterProviderList providers_;
  AutomationTargetOptions automationTargetOptions_{};
  // MultiParameter editor layout
  bool multiParametersSameRow_ = false;
  // Editor state, undo grouping and the processing lock.
  uint8_t advancedControlsShown_ = 0;
  std::atomic<bool> bypassed_{false};
  std::atomic<int32_t> undoGroupDepth_{0};

 public:
  // Above 0 while the host table is rebuilt or a value passes between plug-in and host: changes are
  // then neither sent to the host nor recorded for undo. A decrement below 0 leaves 0.
  void BeginRebuild() noexcept;
  void EndRebuild() noexcept;
  int32_t GetRebuildCounter() const noexcept { return rebuildCounter_.load(std::memory_order_acquire); }
  // Whether the calling thread raised the counter and has not lowered it yet. A host value that
  // arrives on that thread meanwhile is the host's echo of one the plug-in is sending (or comes from
  // inside the rebuild) and is not applied; one arriving on another thread is the host's own and
  // must not be lost to the raise. A thread that raises more than 8 plug-ins at once is not told
  // apart: for it the answer is whether the counter is above 0.
  bool IsRebuildRaisedOnThisThread() const noexcept {
    // Nearly always 0: then no thread-local look-up is needed (each is a call in a loaded module).
    return GetRebuildCounter() != 0 && IsRebuildRaisedOnThisThreadSlow();
  }

  // RebuildParameterTable with target resolution, then the name signature is stored without
  // telling the host.
  virtual void Initialize();
  // Frees the registered-parameter list's storage (the parameters stay), then ClearParameters.
  virtual void Shutdown();
  // RebuildParameterTable with target resolution.
  virtual void RebuildParameterTableNow();
  // Hooks of the change events. SetupGUI (event 4, GUI thread) refreshes the controls of every
  // registered parameter, runs UpdateGUIHook and UpdateUndoButtons, then checks the name signature;
  // ResetProcessing sets applyPendingAutomation.
  virtual void ResetArpeggiator() {}
  virtual void SetupGUI();
  virtual void UpdateGUIHook() {}
  virtual void ResetProcessing();
  virtual void HandleEditEvent(int32_t code, int32_t argument) {
    (void)code;
    (void)argument;
  }

  // ---- the arpeggiator's reach into the plug-in ----
  // The processor the arpeggiator plays to (note tables, children, host output, transport); null
  // here, so an arpeggiator without a plug-in core plays nothing.
  virtual YMIDIProcessor* GetArpMIDIProcessor() noexcept { return nullptr; }
  // A sequence starts: every modulator with ArpReset restarts its phase. Audio thread.
  virtual void ResetModulatorsForArp() {}

 private:
  class CoreEvents final : public YEventReceiver {
   public:
    explicit CoreEvents(YAudioPluginBase& plugin) noexcept : plugin_(plugin) {}
    ~CoreEvents() override { DisconnectAll(); }
    void OnParametersChanging(const YPluginChangeArgs& args);
    void OnParametersChanged(const YPluginChangeArgs& args);
    void OnSetupGUI(const YPluginChangeArgs&) { plugin_.SetupGUI(); }
    void OnUpdateGUI(const YPluginChangeArgs&) { plugin_.UpdateGUIHook(); }
    void OnResetProcessing(const YPluginChangeArgs&) { plugin_.ResetProcessing(); }
    void OnEdit(const EditArgs& args) { plugin_.HandleEditEvent(args.code & 0xFF, args.code >> 8); }

   private:
    YAudioPluginBase& plugin_;
  };
  void InstallCoreCallbacks();

  bool IsRebuildRaisedOnThisThreadSlow() const noexcept;

  std::array<YEvent<YPluginChangeArgs>, kChangeEventCount> changeEvents_;
  YEvent<EditArgs> editEvent_;
  YEvent<YPluginChangeArgs> spareEvent_;
  std::atomic<int32_t> rebuildCounter_{0};
  CoreEvents coreEvents_{*this};  // after the events: it leaves them before they go

 public:
  // ---- host table: collection, names, signature; base set-up, bus names and GUI reset ----
  // Adds the registered-parameter list with an empty base prefix, then the first and the second
  // provider lists with empty prefixes. Derived plug-ins extend it.
  virtual void CollectParameters();
  // Adds the host-visible parameters of list (flag byte A: bit 3 set, bit 2 clear) under group
  // prefixes that switches open: a switch (kind 7) without the no-group option (bit 3) that is
  // top-level (layout bit 3) starts a new group named after it, one that is not nests its name under
  // the current top group; a no-group top-level switch ends the groups; the switch itself is added
  // under its own group.
  void CollectParameterList(const YPointerArray<YParameter>& list, const YString& base);
  // Each provider in order adds its rows; with a prefix, their keys get it in front.
  void CollectProviderParameters(const YPointerArray<YParameterProvider>& list, const YString& prefix);
  // After collecting: derived plug-ins adjust the Automatable flags; nothing here.
  virtual void UpdateAutomatableFlags() {}
  // The number of automatable rows (they come first in a built table).
  int32_t GetAutomatableParameterCount() const noexcept { return automatableCount_; }
  // The row's name as the host shows it: the key's last " - " turns "A - B - C" into "C (A - B)";
  // Plain gives the key. Empty outside the table.
  YString GetParameterName(int32_t index, YParameterNameForm form) const;
  // MD5 of the automatable rows' plain names, 8-bit and concatenated, as 32 upper-case hex digits;
  // empty for a nested plug-in or without a host interface.
  YString ComputeParameterNameSignature() const;
  // Without a host interface nothing. Otherwise, when forced or when the signature differs (ignoring
  // case) from the stored one, the host is told (UpdateHostParameterNames) and the new one stored.
  void UpdateParameterNameSignature(YSignatureUpdate update);
  const YString& GetParameterNameSignature() const noexcept { return parameterNameSignature_; }
  // The signature the host was last told of (a restored state brings its own).
  void SetParameterNameSignature(const YString& signature) { parameterNameSignature_ = signature; }
  // A table writer's holds, in the plug-in's lock order: the ProcessingLock, the PluginLock, then
  // the table exclusively. Each is recursive, so a caller that holds any of them already may write.
  class TableWriteHold {
   public:
    explicit TableWriteHold(YAudioPluginBase& plugin)
        : processing_(plugin.GetProcessingLock()), plugin_(plugin.GetPluginLock()), table_(plugin.parameterTableLock_) {}

   private:
    YScopedLock processing_;
    YScopedLock plugin_;
    YScopedLock table_;
  };
  // Held exclusively while the table is built or cleared (and by a whole-state load that locks the
  // top level), always after the ProcessingLock and the PluginLock; host sets, host reads and the
  // look-ups hold it shared.
  YReadMostlyLock& GetParameterTableLock() const noexcept { return parameterTableLock_; }
  // The lock mode of a shared hold (YLockable::Lock).
  static constexpr int32_t kSharedHold = 0;
  // A host adapter's shared hold while it reads a row (a value, a text, a name). Off the audio
  // thread it waits for an exclusive holder (a rebuild is short and never waits for a reader), so a
  // read never answers a made-up 0.0 or an empty text; under the audio thread's marker it only
  // tries, and is empty while the table is being rebuilt.
  [[nodiscard]] std::optional<YScopedLock> HoldParameterTableForReading() const;

  // The host link. Until the plug-in interface exists these are the seams: whether a host interface
  // is attached, telling it that the automatable names changed, and the editor's undo buttons.
  virtual bool HasHostInterface() const { return false; }
  virtual void UpdateHostParameterNames() {}
  virtual void UpdateUndoButtons() {}

  // Bus names for the host adapters: with two input buses bus 1 is "Sidechain" and any other "In";
  // one bus is "In"; otherwise "In " and bus + 1. Outputs: "Out" up to one bus, else "Out " and
  // bus + 1. Any index is accepted. Virtual so that a test product can name its buses its own way.
  virtual YString GetInputName(int32_t bus) const;
  virtual YString GetOutputName(int32_t bus) const;

  // The base set-up (the caller holds ProcessingLock and PluginLock): the transport record is
  // emptied, the meter fall factors follow the sample rate, every row is committed and every
  // registered parameter remembers its value, the schedule is emptied, a processing update is
  // flagged and change event 4 (then the root event) is posted unless one is pending.
  virtual void Setup_Locked();
  // Every record of the schedule goes, in order, to the end of the free list; the distance to the
  // next point becomes 0 and the end-of-block flag clears. Takes PluginLock.
  void ClearScheduledAutomation();
  const YScheduledAutomationList& GetScheduledAutomation() const noexcept { return scheduledAutomation_; }
  YScheduledAutomationList& GetScheduledAutomation() noexcept { return scheduledAutomation_; }
  // Whether any record is scheduled: the block's walks over an empty schedule are skipped on it.
  bool HasScheduledAutomation() const noexcept { return scheduledAutomation_.GetHead() != nullptr; }
  const YScheduledAutomationList& GetFreeAutomation() const noexcept { return freeAutomation_; }
  int32_t GetNextAutomationDistance() const noexcept { return nextAutomationDistance_; }
  void SetNextAutomationDistance(int32_t samples) noexcept { nextAutomationDistance_ = samples; }
  bool HasEndOfBlockAutomation() const noexcept { return endOfBlockAutomation_ != 0; }
  void SetEndOfBlockAutomation(bool on) noexcept { endOfBlockAutomation_ = on ? 1 : 0; }
  // The engine settings in use get their analyzer capture record (16 empty slots) unless they have
  // one (YPluginComponentHost::GetAnalyzerCaptureRecord).
  void CreateAnalyzerBuffers();

  // The falling meters' factors: exp(-1 / rate) per sample (0 for a rate below 1e-10) and 40 / rate.
  double meterFallFactor = 0.0;
  double meterFallStep = 0.0;

 protected:
  // Empties further look-up structures a derived plug-in keeps beside the table; the base's own
  // (name and parameter indices, word cache) are emptied with the table in any case.
  // ClearParameters runs it under the table lock.
  virtual void ClearParameterLookups() {}

 private:
  int32_t automatableCount_ = 0;
  YString parameterNameSignature_;
  // The last signature computed and the keys it covers, each followed by a zero: the digest and its
  // text are made again only when a key changed (most loads rebuild the same table).
  mutable YLock signatureCacheLock_;
  mutable std::string signatureKeys_;
  mutable YString signatureOfKeys_;
  YParameterProviderList firstProviders_;  // collected before providers_; no writer yet
  YScheduledAutomationList freeAutomation_;

 public:
  // ---- the audio thread's marker ----
  // The host interface's process entry and the adapters' process calls hold one for the block, so
  // code shared with other threads can tell it runs where it must neither wait nor allocate.
  class AudioThreadScope {
   public:
    AudioThreadScope() noexcept;
    ~AudioThreadScope();
    AudioThreadScope(const AudioThreadScope&) = delete;
    AudioThreadScope& operator=(const AudioThreadScope&) = delete;

   private:
    static constexpr int8_t kNested = -1;   // an outer scope of the thread marks it
    static constexpr int8_t kFlagged = -2;  // no slot was free: the thread-local flag marks it
    int8_t slot_ = kNested;
    bool previous_ = false;
  };
  static bool IsOnAudioThread() noexcept;

  // ---- undo and redo (the plug-in's YPluginUndoHistory) ----
  // A row's value changed from previousValue: recorded into the open undo step.
  void UndoStore(int32_t index, double previousValue) { undoHistory_.Record(index, previousValue); }
  // The whole settings as one step; a snapshot equal to the newest is not pushed unless allowed.
  void UndoStoreSettings(bool allowDuplicate) { undoHistory_.RecordSettings(allowDuplicate); }
  void Undo() { undoHistory_.Undo(); }
  void Redo() { undoHistory_.Redo(); }
  // The next change starts a new step (an edit gesture ended).
  void CloseUndoStep() noexcept { undoHistory_.CloseStep(); }

 public:
  // ---- automation from the host (YAudioPluginBaseSchedule.cpp) ----
  // The offset the adapters pass when the host gives no position: the end of the coming block.
  static constexpr int32_t kEndOfBlock = 2147483647;
  // A host offset as a processing position: offset x factor + delay in 64 bits, saturated below
  // kEndOfBlock (which passes through unchanged), so a huge offset lands at the far end.
  static int32_t ProcessingPosition(int32_t offset, int32_t factor, int32_t delay) noexcept {
    if (offset == kEndOfBlock) return kEndOfBlock;
    const int64_t position = static_cast<int64_t>(offset) * factor + delay;
    return static_cast<int32_t>(position < INT32_MIN ? INT32_MIN : (position > kEndOfBlock - 1 ? kEndOfBlock - 1 : position));
  }
  // A host value (offset: sample offset in the coming block or kEndOfBlock; index: a row below the
  // automatable count; value: normalized). Never waits and never loses the value: the table is
  // held shared, so only a rebuild, a clear or a whole-state load (an exclusive hold, while row
  // numbers mean nothing) refuses it. A nested plug-in's parameter goes to that plug-in under its
  // own row. When another thread holds the ProcessingLock (a block running elsewhere, a set-up or a
  // load) the value waits in the row's cell instead (a newer set replaces it) and the next block's
  // InterpolationPrepare applies it, so nothing the block reads changes under it. Otherwise the
  // stored value moves; the current value moves at once before the first block after a set-up,
  // else along the schedule: straight from the previous point (or the block's start), or with step
  // held until offset and jumping there. A direct-apply (discrete) parameter moves at once without
  // an offset inside the block, else its stored value switches when the block reaches offset.
  // Any thread; allocates nothing once warm.
  //
  // While blocks run (the plug-in core opens the queue at every block, a set-up and a suspend close
  // it) a value without a position for a row of this plug-in takes none of those steps on the
  // calling thread: it is stored in the row's cell and a notice queued, no lock taken, nothing
  // allocated, and the next block start (or the next host read, state save or interface tick that
  // finds the ProcessingLock free: SettleHostSets) applies it as the set would have. The notice
  // carries the table's writer epoch: one that a rebuild, a clear or a whole-state load outlived is
  // dropped, as a set during them is.
  void HostSetParameter(int32_t offset, int32_t index, double value, bool step = false) noexcept {
    if (offset == kEndOfBlock && !step && TryQueueHostSet(index, value)) return;
    HostSetParameterLocked(offset, index, value, step);
  }
  // HostSetParameter's queue step alone, for a value without a position: true when the queue took
  // it, false when it must take the long way (HostSetParameter with kEndOfBlock). No call, no lock:
  // an adapter's entry runs it inline before anything else.
  bool TryQueueHostSet(int32_t index, double value) noexcept { return QueueHostSetWhenOpen(kHostSetGateShut, index, value); }
  // TryQueueHostSet for a caller that also needs no rebuild raised on any thread (an entry whose
  // echo test it spares: IsRebuildRaisedOnThisThread cannot be true then).
  bool TryQueueUnraisedHostSet(int32_t index, double value) noexcept {
    return QueueHostSetWhenOpen(kHostSetGateShut | kRebuildRaiseField, index, value);
  }

 private:
  struct HostPointRow;

 public:
  // A run of host values with positions (the points of one VST3 process call): what
  // HostSetParameter takes per value, the table shared, the ProcessingLock and PluginLock, it takes
  // once for the run, with the first value, and lets go in Release or its destructor. A point
  // inside the coming block for a row of this plug-in then costs the stored value and the point in
  // the row's ramp (found through the row, not by walking the schedule); any other value goes
  // HostSetParameter's way. The results are those of one HostSetParameter per value. Release
  // before anything that may rebuild the table (a program change); the next value takes the locks
  // again. One thread, the one that calls the block (or no block runs).
  //
  //   YAudioPluginBase::HostPointRun run(plugin);
  //   for (each point) run.Add(offset, row, value, step);
  class HostPointRun {
   public:
    explicit HostPointRun(YAudioPluginBase& plugin) noexcept : plugin_(plugin) {}
    HostPointRun(const HostPointRun&) = delete;
    HostPointRun& operator=(const HostPointRun&) = delete;
    ~HostPointRun() { Release(); }
    // Inline for the common point: inside the block, no step, for a row this run already holds.
    void Add(int32_t offset, int32_t index, double value, bool step) noexcept {
      if (static_cast<uint32_t>(index) < rowLimit_ && !step &&
          static_cast<uint32_t>(offset) - 1u < static_cast<uint32_t>(kEndOfBlock - 1) && AddHeld(offset, index, value)) {
        return;
      }
      AddFirst(offset, index, value, step);
    }
    void Release() noexcept;

   private:
    // False when the table or the ProcessingLock is busy: the values then take the long way
    // (refused or queued for the next block, as HostSetParameter does).
    bool Acquire() noexcept;
    // What every point of the run would otherwise read again: taken once the locks are held, and
    // again after anything that may run code of the plug-in's (a listener, a nested plug-in).
    void Snapshot() noexcept;
    // A point (offset inside the block, no step) for a row below rowLimit_. False when the row's
    // first point in this run has not come yet or its parameter wants the general way; then nothing
    // has changed.
    bool AddHeld(int32_t offset, int32_t index, double value) noexcept;
    // The point appended to the row's record when it comes after the record's last point.
    bool AppendInOrder(YScheduledAutomation* record, int32_t position, int32_t index, double value) noexcept;
    // Every other value: the row's first point (which holds the row), a step, a value outside the
    // block, another kind of parameter; or any value while the snapshot says no point ramps.
    void AddFirst(int32_t offset, int32_t index, double value, bool step) noexcept;
    // AddAutomationPoint under its guard: a row's first point in the block, or one out of order.
    void AddPoint(int32_t position, int32_t index, YParameterInterface& parameter, double value) noexcept;

    YAudioPluginBase& plugin_;
    // The snapshot (Snapshot): the plug-in's rows, and how many of them a point may take AddHeld's
    // way (0 while the run is not held or the plug-in takes no point in its schedule); the position
    // of a host offset.
    HostPointRow* rows_ = nullptr;
    uint32_t rowLimit_ = 0;
    int32_t factor_ = 1;
    int32_t delay_ = 0;
    uint8_t plainPositions_ = 1;  // factor 1 and delay 0: the position is the offset
    uint8_t state_ = 0;  // 0 not tried, 1 held, 2 busy
    uint8_t tableHeld_ = 0;
    uint8_t processingHeld_ = 0;
  };

  // Rows a host set marked for the next block (for tests and diagnostics).
  int32_t GetPendingHostSetCount() const noexcept;
  // The plug-in core's block opens the queue (one store); CloseHostSetQueue (a suspend) closes it
  // and settles what waits, so values set while no block runs apply at once again.
  void OpenHostSetQueue() noexcept {
    // One load while it is open already, which is every block but the first after a set-up.
    if (!IsHostSetQueueOpen()) parameterTableLock_.ClearUserBits(kHostSetQueueClosed);
  }
  void CloseHostSetQueue() noexcept;
  bool IsHostSetQueueOpen() const noexcept { return (parameterTableLock_.GetState() & kHostSetQueueClosed) == 0; }
  // Applies the queued host values now when the table and the ProcessingLock can be had without
  // waiting: what a host read, a state save or the interface tick calls before it looks. While
  // blocks come (the last began less than kHostSetSettleDelay ms ago) it leaves them to the next
  // block, whose start it must not make find the ProcessingLock busy. Nothing but one load when
  // nothing waits. Takes PluginLock.
  // BeforeSave: a save must hold every value set before it. The caller waits while blocks come
  // (one began less than kHostSetBlockDue ms ago) for the next to apply them, at most
  // kHostSetSaveWait ms; when no block is due it applies them itself as soon as the locks are free.
  // What a block still keeps from it past the wait the save writes as it waits
  // (CollectWaitingHostSets). The audio thread never waits: there it is WhenIdle.
  // Now: the caller holds the ProcessingLock (a set-up, a load, a suspend) and no block can be
  // kept out; the values go in whenever the table is free of a writer.
  void SettleHostSets(YHostSetSettle when = YHostSetSettle::WhenIdle) noexcept;
  static constexpr int32_t kHostSetSettleDelay = 100;
  static constexpr int32_t kHostSetBlockDue = 20;
  static constexpr int32_t kHostSetSaveWait = 100;
  // The row's queued value, when one waits: a host read answers it while a block keeps the set
  // from being applied. For a nested plug-in's row, the value waiting in that plug-in's queue (its
  // table tried shared for the look). The caller holds the table (shared is enough).
  [[nodiscard]] bool PeekHostSet(int32_t index, double& value) const noexcept;
  // Appends every host value that still waits for a block, with its row's parameter: also those of
  // the plug-ins nested in this one whose rows are this one's. What a save writes in their place
  // (YPendingStoreValues) once SettleHostSets(BeforeSave) could not have them applied (a block kept
  // the ProcessingLock past the wait), as a host read answers them. Holds the tables shared for the
  // look; a table a writer holds has no valid values. Not on the audio thread (it allocates).
  void CollectWaitingHostSets(std::vector<YPendingStoreValues::Value>& values);
  // The road every save of values takes (the host's state, the editor's preset files, group and
  // panel presets, settings files, the clipboard): the host's values set before the save are
  // settled (SettleHostSets(BeforeSave)) in the plug-in the host's rows belong to (the root of the
  // nesting), and what a running block still keeps from them is returned, for the save to open a
  // YPendingStoreValues with:
  //   const YPendingStoreValues written(plugin.SettleHostSetsForSave());
  // Not on the audio thread (it waits and allocates).
  [[nodiscard]] std::vector<YPendingStoreValues::Value> SettleHostSetsForSave();
  // Applies now (offset 0 or less, sample-accurate events off, sleeping) or adds a point to the
  // row's ramp in the coming block (with step a jump at the point). Takes PluginLock.
  void SetParameterEdited(int32_t offset, int32_t index, double value, bool step = false) noexcept;
  // The row's pending ramp, if any, goes to the free list. Takes PluginLock.
  void CancelScheduledAutomation(int32_t index) noexcept;
  // A modulator's value for a later cell of the coming block, handed over before the block: the
  // parameter (one of this plug-in's own rows) takes value as its current value when the block
  // reaches position (its first frame counted from the block's start, at least 1), a step as a
  // host point's, and holds the value before that as it is. The steps of one row come in position
  // order; a second at one position replaces the first's value. False, with nothing changed, when
  // the PluginLock is busy, the row has a pending ramp of another kind, the record is full or no
  // spare record is left (the audio thread allocates none). Audio thread, before the block.
  bool AddHeldStep(int32_t position, YParameterInterface& parameter, double value) noexcept;
  // Whether the coming block would walk held steps at the host's frames: awake, sample-accurate
  // events, no oversampling, a block since the set-up and no pending jump of every ramp, a spare
  // record. False when the PluginLock is busy. Audio thread, before the block. passedBy: a plug-in
  // round this one passes the coming block without running it (a settled bypass), so asleep, no
  // block since the set-up and a pending jump do not count: the settle after the block gives the
  // values.
  bool TakesHeldSteps(bool passedBy = false) noexcept;
  // Whether the coming block has no scheduled point and no host value waiting, which could switch
  // a value inside it (the bypass, say). False when the PluginLock is busy. Audio thread.
  bool HoldsNoSchedule() noexcept;
  // The held steps a block did not reach (the module did not run it: asleep, bypassed, its locks
  // busy): each row takes its last value now, as the cells' own writes would have left it, and the
  // records go to the free list. Nothing when the PluginLock is busy. Audio thread, after the block.
  void SettleHeldSteps() noexcept;
  // The block processing's three steps, on the audio thread under PluginLock. Prepare (before the
  // first sub-block) returns the first sub-block's length and may shorten maxLength to fineLength
  // for the block; Process (before each sub-block of length samples) moves every ramp to the
  // sub-block's end and returns bound limited to the next point; Finish (after the block) leaves
  // every ramp at the block end.
  // Nothing queued, scheduled or asked to jump (nearly every block, and every block of a module in
  // a strip): what the full step gives, by plain loads inline, without its exchange of the jump
  // request. A request stored meanwhile is the next block's, as it would be had it come after the
  // exchange.
  int32_t InterpolationPrepare(int32_t blockLength, int32_t& maxLength, int32_t fineLength) noexcept {
    if (!anyHostSetPending_.load(std::memory_order_relaxed) &&
        !applyPendingAutomation.load(std::memory_order_acquire) && scheduledAutomation_.Count() == 0 &&
        nextAutomationDistance_ == 0 && endOfBlockAutomation_ == 0) {
      return maxLength < blockLength ? maxLength : blockLength;
    }
    return PrepareQueuedInterpolation(blockLength, maxLength, fineLength);
  }
  int32_t InterpolationProcess(int32_t length, int32_t bound) noexcept;
  void InterpolationFinish() noexcept;
  // Spare records made at construction, so the first ramps need no allocation.
  static constexpr int32_t kInitialFreeAutomation = 8;
  // "MIDIThru": scheduled MIDI messages also go to the MIDI output (the engine settings' link).
  bool midiThru = false;

 private:
  // Under PluginLock; the ramp's record is made from a free one (or allocated). The record the point
  // went into, or null when the value needs none (no record and no change).
  YScheduledAutomation* AddAutomationPoint(int32_t position, int32_t index, YParameterInterface& parameter, double value, bool step);
  // A discrete row's value at offset: a jump of its stored value (at once when events are not
  // sample-accurate or the plug-in sleeps). Takes PluginLock.
  void ScheduleSwitch(int32_t offset, int32_t index, double value) noexcept;
  void ApplyAutomationValue(const YScheduledAutomation& record);
  // The current value, or for a discrete row the stored value.
  static void ApplyScheduledValue(YParameterInterface& parameter, const YScheduledAutomation& record, double value);
  // Before a sub-block: a jump at its start is taken and a range parameter's ramp starts there.
  void TakeAutomationJump(YScheduledAutomation& record);
  // A host value's last step, under the table and processing holds: the stored value moves, then the
  // current one at once (a direct-apply row, or no block since the set-up) or along the schedule.
  void ApplyHostValue(YParameterInterface& parameter, int32_t offset, int32_t index, double value, bool step) noexcept;
  // The audio thread's half of a waiting host set: what HostSetParameter would have done with the
  // value. Under PluginLock, at the start of InterpolationPrepare (the ProcessingLock is the
  // block's); it tries the table shared and leaves the values for later while a writer holds it.
  void ApplyPendingHostSets() noexcept;
  // The waiting host sets: one cell per row (value first, then the stamp: the table's writer epoch,
  // HostSetStamp, 0 for none), a flag per 64 rows and one for all, so an idle block costs one flag test and a
  // busy one visits only the marked groups. A host set only stores (never a read-modify-write): the
  // block exchanges the flags away top-down, and a store it missed leaves its flag for the next.
  // Cell tables are sized by the rebuild under the exclusive table hold and only replaced by a
  // larger one; a replaced table stays alive with the plug-in, since a set may still be writing it.
  struct HostSetCell {
    std::atomic<double> value{0.0};
    std::atomic<uint32_t> stamp{0};
    std::atomic<uint8_t> queued{0};  // 1: an automatable row of this plug-in, the queue may take it
    // 1: a queued row whose parameter is a YRangeParameterOf<> itself, so a point stores its value
    // without a virtual call (YRangeParameter::SetNormalizedDirect)
    std::atomic<uint8_t> direct{0};
    // In the first cell of every 64: the flag of the group (GroupOf), in the line a set writes anyway.
    std::atomic<uint8_t> group{0};
  };
  struct HostSetTable {
    explicit HostSetTable(int32_t rows);
    int32_t capacity;
    std::unique_ptr<HostSetCell[]> cells;
  };
  static constexpr int32_t kHostSetGroupShift = 6;
  static std::atomic<uint8_t>& GroupOf(HostSetCell* cells, int32_t index) noexcept {
    return cells[static_cast<size_t>(index) & ~static_cast<size_t>((1 << kHostSetGroupShift) - 1)].group;
  }
  // The gate of the queue, in user bits of the table lock's state beside its writer flag and epoch,
  // so that a set reads them all in one load: the queue is closed (no block runs), and the count of
  // raised rebuilds (BeginRebuild); a count of 16383 raises at once is far beyond any nesting.
  static constexpr uint32_t kHostSetQueueClosed = 2;
  static constexpr uint32_t kRebuildRaiseUnit = 4;
  static constexpr uint32_t kRebuildRaiseField = 0xFFFC;
  static constexpr uint32_t kHostSetGateShut = YReadMostlyLock::kWriterFlag | kHostSetQueueClosed;
  // A set's stamp from the lock's state: the epoch with every bit below it set, so never 0.
  static constexpr uint32_t HostSetStamp(uint32_t state) noexcept { return state | ~YReadMostlyLock::kEpochBits; }
  // Value, stamp, group and the any flag, each a plain store.
  void QueueHostSet(HostSetCell* cells, int32_t index, double value, uint32_t stamp) noexcept {
    HostSetCell& cell = cells[static_cast<size_t>(index)];
    cell.value.store(value, std::memory_order_relaxed);
    cell.stamp.store(stamp, std::memory_order_release);
    GroupOf(cells, index).store(1, std::memory_order_release);
    anyHostSetPending_.store(true, std::memory_order_release);
  }
  // The queue step of TryQueueHostSet: one load for every condition in shut (the writer flag and the
  // gate's bits), one for the rows the queue takes, one for their cells, then the stores. A writer
  // that comes in after the load advances the epoch when it leaves, and the block drops the stamp.
  bool QueueHostSetWhenOpen(uint32_t shut, int32_t index, double value) noexcept {
    const uint32_t state = parameterTableLock_.GetState();
    if ((state & shut) != 0) [[unlikely]] {
      return false;
    }
    // The count first: a table's rows are published before its count, and a table is only ever
    // replaced by a larger one.
    if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(hostSetRows_.load(std::memory_order_acquire))) [[unlikely]] {
      return false;
    }
    QueueHostSet(hostSetCells_.load(std::memory_order_acquire), index, value, HostSetStamp(state));
    return true;
  }
  // HostSetParameter's long way: under the table hold, through the ProcessingLock.
  void HostSetParameterLocked(int32_t offset, int32_t index, double value, bool step) noexcept;
  // The rebuild's step under the exclusive hold: cells for count rows, every stamp cleared, the rows
  // the queue takes marked.
  void ResetHostSetCells(int32_t count);
  // Applies the queued values; the caller holds the table, the ProcessingLock and PluginLock. With
  // a writer at the table (the caller's own rebuild or load) nothing: the values are of the table
  // before it, and the writer's release makes their stamps stale.
  void ApplyQueuedHostSets() noexcept;
  // SettleHostSets(BeforeSave) off the audio thread.
  void SettleHostSetsBeforeSave() noexcept;
  // Per row, what a host point needs, on one line: the row's ramp record as AddAutomationPoint last
  // saw it (PluginLock; checked before use: the record must still be in the schedule and the row's;
  // every record in the schedule is its row's entry here, as AddAutomationPoint alone links records
  // in); for a queued row whose parameter is a YRangeParameterOf<> itself, that parameter and its
  // own setting (written by the rebuild under the exclusive table hold, ResetHostSetCells); and
  // whether a HostPointRun holds the row's edited notice (the run's, under the table and PluginLock).
  struct alignas(32) HostPointRow {
    YScheduledAutomation* record = nullptr;
    YParameterInterface* direct = nullptr;
    YValueSetting* setting = nullptr;
    uint8_t held = 0;
  };
  // Sized by the rebuild under PluginLock and the exclusive table hold.
  std::vector<HostPointRow> pointRows_;
  // The rows a HostPointRun holds the editor's notice of (PluginLock).
  std::vector<int32_t> runRows_;
  int32_t runRowCount_ = 0;
  std::vector<std::unique_ptr<HostSetTable>> hostSetTables_;  // the newest last
  std::atomic<HostSetTable*> hostSets_{nullptr};
  // The newest table's cells, and how many rows from the first the queue takes in a row (every
  // one an automatable row of this plug-in): a set below it needs no look at its cell first.
  std::atomic<HostSetCell*> hostSetCells_{nullptr};
  std::atomic<int32_t> hostSetRows_{0};

 public:
  // ---- automation to the host: the row's gesture hooks (YAudioPluginBaseGesture.cpp) ----
  // A left press on a parameter's control: the plug-in core tells the editor's listeners (index: a
  // host-table row). Nothing here.
  virtual void FireParameterChanged(int32_t index, double value) {
    (void)index;
    (void)value;
  }
  // A right release on a parameter's control: the plug-in core shows the row's menu beside control
  // and answers whether it did. Nothing here: false.
  virtual bool ShowParameterMenu(int32_t index, YControl* control) {
    (void)index;
    (void)control;
    return false;
  }

  // ---- undo history: availability, restore, the audio thread's ring ----
  // The history itself (recording rules, threads and locks: YPluginUndoHistory.h); the plug-in's
  // operations below forward to it.
  YPluginUndoHistory& UndoHistory() noexcept { return undoHistory_; }
  const YPluginUndoHistory& UndoHistory() const noexcept { return undoHistory_; }
  bool CanUndo() const { return undoHistory_.CanUndo(); }
  bool CanRedo() const { return undoHistory_.CanRedo(); }
  // Unlocked: for a thread that knows no other one records meanwhile (tests, the state loader).
  const YUndoBuffer& GetUndoBuffer() const noexcept { return undoHistory_.GetBuffer(); }
  // Restores a step; nothing while the undo-suspend or the restore counter is above 0.
  void ApplyUndoStep(YUndoStep& step) { undoHistory_.Apply(step); }
  // The whole-state load empties the history and the open step.
  void ClearUndoHistory() { undoHistory_.Clear(); }
  // Above 0 while any plug-in applies an undo step.
  static int32_t GetUndoRestoreCount() noexcept { return YPluginUndoHistory::GetRestoreCount(); }
  // Moves the audio thread's records into the history; not while a step is being applied.
  void DrainUndoRing() { undoHistory_.DrainRing(); }
  static constexpr int32_t kUndoRingCapacity = YPluginUndoHistory::kRingCapacity;
  int32_t GetPendingUndoRecords() const noexcept { return undoHistory_.GetPendingRecords(); }
  // Records the audio thread could not append because the ring was full (the newest are dropped).
  uint32_t GetDroppedUndoRecords() const noexcept { return undoHistory_.GetDroppedRecords(); }
  // The plug-in's settings store (saving into or loading from context.item); nothing here.
  virtual void Store(const YStoreContext& context) { (void)context; }
  // The preset form of the settings store; the plug-in core may choose a compact one.
  virtual void StorePreset(const YStoreContext& context) { Store(context); }

 private:
  // It sends restored values to the host (SendParameterToHost).
  friend class YPluginUndoHistory;
  YPluginUndoHistory undoHistory_{*this};

 public:
  // ---- borrowed rows and the provider lists (YAudioPluginBaseBorrowed.cpp) ----
  // Appends a borrowed row for a row of a nested plug-in's table: the source row's parameter, this
  // plug-in as its plug-in, the key JoinWithDash(prefix, source key) kept in this plug-in's pool,
  // last value 0, index -1. The nested plug-in keeps applying the value.
  Parameter& AddSettingsParameter(const Parameter& source, const YString& prefix);

 protected:
  // The two provider lists, for plug-ins that collect them in another order than CollectParameters.
  const YPointerArray<YParameterProvider>& GetFirstProviderList() const noexcept { return firstProviders_.Items(); }
  const YPointerArray<YParameterProvider>& GetSecondProviderList() const noexcept { return providers_.Items(); }

 public:
  // ---- block road: the MIDI queue (YAudioPluginBaseRoad.cpp) ----
  // Orders the queue by position; equal positions keep their queue order. Audio thread.
  void SortScheduledMIDIEvents() noexcept;
  // Takes the leading events whose position is 0 or less off the queue into due, in queue order
  // (at most capacity; further reached ones are dropped). The walk stops at the first event ahead.
  int32_t TakeReachedMIDIEvents(ScheduledMIDIEvent* due, int32_t capacity) noexcept;
  // Every queued event moves samples closer.
  void ShiftScheduledMIDIEvents(int32_t samples) noexcept;

 public:
  // ---- look-up by name and automation target (YAudioPluginBaseLookup.cpp) ----
  // The look-ups build their structures on first use after the table was emptied, and build and
  // read them holding the table lock shared and their own lock, so a GUI thread's look-up never
  // meets a table that another thread is clearing, nor keeps a host set or read out. The audio
  // thread never looks anything up.
  //
  // The row of a key: 0 for an empty name (nothing is built or shown), else the row with exactly
  // that key, else TranslateParameterName's name. A key that does not exist is shown to the user
  // ("Parameter doesn't exist! Module '{0}', parameter '{1}'", never waiting) and then tried with
  // "Band 1 " in front; -1 when that fails too.
  int32_t GetParameterIndex(const YString& name);
  // The row of exactly this key (letter case counts) once the name index is built, else none.
  // Shows nothing.
  [[nodiscard]] std::optional<int32_t> LookUpParameterKey(const YString& name) const;
  // LookUpParameterKey for a caller that may neither wait nor show anything (a change spread from
  // host automation on the audio thread): none while the table or the look-ups are busy elsewhere.
  // The name index is built on the first such look-up after a rebuild; later ones allocate nothing.
  [[nodiscard]] std::optional<int32_t> TryLookUpParameterKey(const char* key) const;
  // The row's 8-bit key; null outside the table. Valid until the table is next cleared.
  const char* GetParameterKeyText(int32_t index) const noexcept;
  // The names of the outer plug-ins and this one's, outermost first, joined with " - ".
  YString GetModulePath() const;
  // A plug-in class's own translation of an older parameter name into translated; true when it
  // translated. None here.
  virtual bool TranslateParameterName(const YString& name, YString& translated) const {
    (void)name;
    (void)translated;
    return false;
  }
  // Inspection for tests and diagnostics (the caller keeps the table from changing meanwhile).
  const YParameterLookups& GetParameterLookups() const noexcept { return lookups_; }

 private:
  // The caller holds the table lock.
  void BuildNameIndex() const;
  // The steps of FindParameterByTarget after the old name's spelling was brought up to date.
  int32_t FindRenamedParameter(YString& name, bool& similar);
  int32_t FindSimilarParameter(const YString& name);

  mutable YParameterLookups lookups_;
  // The look-ups build their structures on first use: they hold the table shared and this lock
  // while they build or read them.
  mutable YLock lookupsLock_;

 public:
  // ---- the editor's image registry ----
  // The pictures this plug-in's editor loaded from an image folder and their colour-adjusted copies
  // (the embedded ones live in the process-wide registry); skinned controls resolve their names
  // through it (LoadSkinImage). Its entries are deleted with the plug-in. GUI thread only.
  YImageRegistry& GetImageRegistry() noexcept { return imageRegistry_; }

 private:
  YImageRegistry imageRegistry_;

 public:
  // ---- channel-buffer and parameter-ramp helpers (YAudioPluginBaseHelpers.cpp,
  // YAudioPluginBaseModulatedHelpers.cpp, YAudioPluginBaseMeters.cpp) ----
  // The modules' gain, pan, width and mix stages. Each reads how its parameter moved since the last
  // block and applies it without clicks: a linear ramp over the block when it moved, a constant when
  // it did not, nothing when the value is neutral (unity gain, centre pan, width offset 0, fully
  // processed mix) beyond a copy where the buffers differ. The Apply...Parameter forms read the
  // modulated value instead, and go per sample through the rendered block when the parameter has a
  // modulation (context is what that modulation reads; call PrepareModulationBlock first).
  //
  //   float* pair[2] = {left, right};
  //   plugin.ApplyGainRampTo(outputGain, pair, pair, n, 1.0, YChannelWrite::Replace);   // in place
  //   plugin.ApplyPanoramaMix(outputGain, pan, pair, pair, n, 1.0, 0.0, YChannelWrite::Replace);
  //
  // Channel sets hold one buffer per channel; the helpers loop over processedChannelsPerBus of them,
  // and the stereo helpers act only when that is exactly 2, falling back to gain only or a copy. A
  // destination may be its source buffer (in place). Ramps move a parameter's ramp start to its
  // current value. n <= 0 does nothing.
  // Audio thread: no lock, nothing thrown; per-sample scratch stays on the stack up to 1024 samples
  // and comes from the temporary buffer pool beyond, so nothing is allocated once the pool holds a
  // block of the host's size.
  void CopyChannels(const float* const* source, float* const* destination, int32_t n);
  void ClearChannels(float* const* channels, int32_t n);
  // The gain's block ramp (GetBlockRamp with factor) over every channel, in place.
  void ApplyGainRamp(YRangeParameter& gain, float* const* channels, int32_t n, double factor);
  // As ApplyGainRamp with the ramp's end points raised to exponent.
  void ApplyGainRampPower(YRangeParameter& gain, float* const* channels, int32_t n, double factor, double exponent);
  void ApplyGainRampTo(YRangeParameter& gain, const float* const* source, float* const* destination, int32_t n,
                       double factor, YChannelWrite write);
  void ApplyGainRampToChannel(YRangeParameter& gain, const float* source, float* destination, int32_t n,
                              double factor, YChannelWrite write);
  // The same four for a gain held by its kind: a gain at rest whose constant the gain keeps
  // (YGainForm::RestingBlockGain) is applied here, inline, as the forms above apply it (nothing or a
  // copy at unity, else one multiplication per channel); a moving gain, a changed value and adding
  // go to the forms above. Always inlined: left to itself the compiler called them, and a module's
  // resting stages then paid a call each for a test of a few instructions.
  template <class Base, bool Squared>
  void ApplyGainRamp(YGainForm<Base, Squared>& gain, float* const* channels, int32_t n, double factor);
  template <class Base, bool Squared>
  void ApplyGainRampPower(YGainForm<Base, Squared>& gain, float* const* channels, int32_t n, double factor,
                          double exponent);
  template <class Base, bool Squared>
  void ApplyGainRampTo(YGainForm<Base, Squared>& gain, const float* const* source, float* const* destination,
                       int32_t n, double factor, YChannelWrite write);
  template <class Base, bool Squared>
  void ApplyGainRampToChannel(YGainForm<Base, Squared>& gain, const float* source, float* destination, int32_t n,
                              double factor, YChannelWrite write);
  // The gain ramp and a pan (-1 ... 1, plus offset, held within -1 ... 1) over a pair.
  void ApplyPanoramaMix(YRangeParameter& gain, YRangeParameter& pan, const float* const* source,
                        float* const* destination, int32_t n, double factor, double panOffset, YChannelWrite write);
  // A pan with a pan law in decibels: 6 dB keeps the plain pan, less lowers the hard positions by
  // (6 - law) dB and leaves the centre.
  // A centred pan at rest over a pair in place leaves it as it is, settled here without a call.
  void ApplyPanorama(YRangeParameter& pan, YRangeParameter& panLaw, const float* leftIn, const float* rightIn,
                     float* leftOut, float* rightOut, int32_t n, YChannelWrite write) {
    if (write == YChannelWrite::Replace && leftOut == leftIn && rightOut == rightIn && processedChannelsPerBus == 2) {
      const double q = pan.GetCurrentValue();
      if (std::fabs(q - pan.GetRampValue()) < 1e-10 && std::fabs(q) < 1e-10) return;
    }
    ApplyPanoramaBlock(pan, panLaw, leftIn, rightIn, leftOut, rightOut, n, write);
  }
  // The left input placed at leftPosition's value and the right input at rightPosition's, each as a
  // mono source at half gain; (-1, 1) is the untouched pair.
  // Both positions at rest at the edges over a pair is the copy (or nothing in place), settled here
  // without the placing's set-up; the thresholds are the block form's.
  void ApplyBalance(YRangeParameter& leftPosition, YRangeParameter& rightPosition, const float* const* source,
                    float* const* destination, int32_t n, YChannelWrite write) {
    if (write == YChannelWrite::Replace && processedChannelsPerBus == 2 && n > 0) {
      const double a = leftPosition.GetCurrentValue();
      const double b = rightPosition.GetCurrentValue();
      if (std::fabs(a + 1.0) < 1e-10 && std::fabs(b - 1.0) < 1e-10 &&
          std::fabs(a - leftPosition.GetRampValue()) < 1e-10 && std::fabs(b - rightPosition.GetRampValue()) < 1e-10) {
        CopyChannels(source, destination, n);
        return;
      }
    }
    ApplyBalanceBlock(leftPosition, rightPosition, source, destination, n, write);
  }
  // Stereo width 1 + value in place: value 0 leaves the pair, -1 makes both sides the mid signal.
  // A width at rest at 0 (100 %) leaves the pair without a call.
  void ApplyWidening(YRangeParameter& width, float* const* pair, int32_t n, YPowerLaw law) {
    const double v = width.GetCurrentValue();
    if (std::fabs(v) < 1e-10 && std::fabs(v - width.GetRampValue()) < 1e-10) return;
    ApplyWideningBlock(width, pair, n, law);
  }
  void ApplyWideningParameter(YProcessContext& context, YRangeParameter& width, float* const* pair, int32_t n);
  // A gain in decibels times factor over the first min(channelLimit, processed) channels.
  void ApplyGainParameter(YProcessContext& context, YRangeParameter& gain, const float* const* source,
                          float* const* destination, int32_t n, float factor, int32_t channelLimit);
  // A linear gain applied squared.
  void ApplySquaredGainParameter(YProcessContext& context, YRangeParameter& gain, const float* const* source,
                                 float* const* destination, int32_t n, YChannelWrite write);
  void ApplyPanoramaParameter(YProcessContext& context, YRangeParameter& pan, YRangeParameter& panLaw,
                              const float* const* source, float* const* destination, int32_t n, YChannelWrite write);
  void ApplyPanoramaGainParameter(YProcessContext& context, YRangeParameter& gain, YRangeParameter& pan,
                                  const float* const* source, float* const* destination, int32_t n,
                                  YChannelWrite write);
  // processed := mix x processed + (1 - mix) x dry (sine and cosine gains with ConstantPower).
  void ApplyDryWetMix(YProcessContext& context, YRangeParameter& mix, const float* const* dry,
                      float* const* processed, int32_t n, YPowerLaw law);
  // Meters: the parameter takes value when it is above the fallen one, else falls from its stored
  // value by meterFallFactor per sample (Linear: by meterFallStep per sample, 40 units a second;
  // Decibel: value is a linear level, the parameter shows its reduction in decibels and holds the
  // deepest one as it decays towards 0 dB). Limited to the range; current and stored value are
  // written and the edited message posted.
  void SetParameterFalling(YRangeParameter& parameter, double value, int32_t n);
  void SetParameterFallingLinear(YRangeParameter& parameter, double value, int32_t n);
  void SetParameterFallingDecibel(YRangeParameter& parameter, double level, int32_t n);
  // One peak into a pair of plain meters, as SetParameterFalling(linear, sqrt(peak), n) and
  // SetParameterFallingLinear(decibel, peak in decibels, n) leave them: their settings are plain
  // YValueSettings, so the stores skip the setting's table (a slot's meters, every block).
  void SetPeakMeters(YRangeParameterOf<YValueSetting>& linear, YRangeParameterOf<YValueSetting>& decibel, double peak,
                     int32_t n);
  // SetPeakMeters from its parts, for an owner that meters many pairs from a few peaks and keeps
  // the parts (a chain's slots, every block): root = sqrt(peak), decibels = PeakDecibels(peak),
  // fall = meterFallFactor to the power n, drop = n x meterFallStep. The same stores and marks.
  static void SetPeakMetersFrom(YRangeParameterOf<YValueSetting>& linear, YRangeParameterOf<YValueSetting>& decibel,
                                double root, double decibels, double fall, double drop) noexcept;
  // The reading of a peak on a decibel meter: 20 log10 with the floor 1e-10 (a NaN stays NaN).
  static double PeakDecibels(double peak) noexcept;
  // SetParameterFalling and SetParameterFallingDecibel of a meter whose setting is a plain
  // YValueSetting, with the block's fall at hand (meterFallFactor to the power n): the same stores
  // and marks.
  static void SetFallingFrom(YRangeParameterOf<YValueSetting>& meter, double value, double fall) noexcept;
  static void SetFallingDecibelFrom(YRangeParameterOf<YValueSetting>& meter, double level, double fall) noexcept;

  // Stack scratch per buffer of the per-sample helpers; longer blocks use the pool.
  static constexpr int32_t kHelperStackSamples = 1024;

 private:
  // ApplyPanorama's law factor of the law value last asked for, matched by its bits: a law at rest
  // costs each block a compare instead of an exponential. The block's thread alone touches them.
  bool panLawKept_ = false;
  uint64_t panLawValueBits_ = 0;
  float panLawFactor_ = 1.0f;
  [[gnu::noinline]] float RefreshPanLawFactor(double lawValue) noexcept;
  void ApplyPanoramaBlock(YRangeParameter& pan, YRangeParameter& panLaw, const float* leftIn, const float* rightIn,
                          float* leftOut, float* rightOut, int32_t n, YChannelWrite write);
  void ApplyBalanceBlock(YRangeParameter& leftPosition, YRangeParameter& rightPosition, const float* const* source,
                         float* const* destination, int32_t n, YChannelWrite write);
  void ApplyWideningBlock(YRangeParameter& width, float* const* pair, int32_t n, YPowerLaw law);
  float PanLawFactorOf(double lawValue) noexcept {
    return panLawKept_ && std::bit_cast<uint64_t>(lawValue) == panLawValueBits_ ? panLawFactor_
                                                                                 : RefreshPanLawFactor(lawValue);
  }
  // A constant gain (a ramp at rest, as float) over the channels, as the block-ramp forms apply it:
  // the multiplication in place whatever the gain, and from source a multiplication or, at unity, a
  // copy where the buffers differ. Out of line, so that the inline test before them saves nothing.
  [[gnu::noinline]] void MultiplyChannelsInPlace(float* const* channels, int32_t n, float gain);
  [[gnu::noinline]] void ApplyRestingGainTo(const float* const* source, float* const* destination, int32_t n,
                                            float gain);
  static void ApplyRestingGainToChannel(const float* source, float* destination, int32_t n, float gain) {
    if (gain != 1.0f) {
      YSignalKit::MultiplyByConstant(destination, source, gain, n);
    } else if (destination != source) {
      YSignalKit::Copy(destination, source, n);
    }
  }
};

// A float gain near unity is either exactly 1 or at least 6e-8 away from it, so "gain == 1.0f" is
// the helpers' unity test of a constant rounded to float; a NaN gain is never unity and multiplies.
template <class Base, bool Squared>
[[gnu::always_inline]] inline void YAudioPluginBase::ApplyGainRamp(YGainForm<Base, Squared>& gain, float* const* channels,
                                                                   int32_t n, double factor) {
  double constant;
  if (n > 0 && gain.RestingBlockGain(factor, constant)) {
    const float g = static_cast<float>(constant);
    if (g != 1.0f) MultiplyChannelsInPlace(channels, n, g);
  } else {
    ApplyGainRamp(static_cast<YRangeParameter&>(gain), channels, n, factor);
  }
}

template <class Base, bool Squared>
[[gnu::always_inline]] inline void YAudioPluginBase::ApplyGainRampPower(YGainForm<Base, Squared>& gain,
                                                                        float* const* channels, int32_t n, double factor,
                                                                        double exponent) {
  // Unity is judged before the power, as the out-of-line form does: a constant that rounds to a
  // unity power still multiplies, which flush-to-zero makes differ from nothing for a denormal.
  double constant;
  if (n > 0 && gain.RestingBlockGain(factor, constant)) {
    if (std::fabs(constant - 1.0) < 1e-10) return;
    MultiplyChannelsInPlace(channels, n, gain.RaisedBlockGainOf(constant, exponent));
  } else {
    ApplyGainRampPower(static_cast<YRangeParameter&>(gain), channels, n, factor, exponent);
  }
}

template <class Base, bool Squared>
[[gnu::always_inline]] inline void YAudioPluginBase::ApplyGainRampTo(YGainForm<Base, Squared>& gain,
                                                                     const float* const* source, float* const* destination,
                                                                     int32_t n, double factor, YChannelWrite write) {
  double constant;
  if (n > 0 && write == YChannelWrite::Replace && gain.RestingBlockGain(factor, constant)) {
    const float g = static_cast<float>(constant);
    // The same channel set in place at unity is already there.
    if (g == 1.0f && static_cast<const void*>(source) == static_cast<const void*>(destination)) return;
    ApplyRestingGainTo(source, destination, n, g);
  } else {
    ApplyGainRampTo(static_cast<YRangeParameter&>(gain), source, destination, n, factor, write);
  }
}

template <class Base, bool Squared>
[[gnu::always_inline]] inline void YAudioPluginBase::ApplyGainRampToChannel(YGainForm<Base, Squared>& gain,
                                                                            const float* source, float* destination,
                                                                            int32_t n, double factor, YChannelWrite write) {
  double constant;
  if (n > 0 && write == YChannelWrite::Replace && gain.RestingBlockGain(factor, constant)) {
    ApplyRestingGainToChannel(source, destination, n, static_cast<float>(constant));
  } else {
    ApplyGainRampToChannel(static_cast<YRangeParameter&>(gain), source, destination, n, factor, write);
  }
}

// Every check here is on the run's snapshot and the row's own line: the locks the run holds keep
// out every writer of what the snapshot took (Snapshot says who writes each and under which lock).
inline bool YAudioPluginBase::HostPointRun::AddHeld(int32_t offset, int32_t index, double value) noexcept {
  const HostPointRow& row = rows_[static_cast<size_t>(index)];
  YParameterInterface* parameter = row.direct;
  if (parameter == nullptr || row.held == 0 || parameter->HasFlag(YParameterFlag::Discrete)) return false;
  // YRangeParameter::SetNormalizedDirect, whose notice is nothing while the run holds the row's. As
  // ApplyHostValue: a value that leaves the stored one where it is adds no point.
  if (!row.setting->SetNormalizedDirect(value)) return true;
  const int32_t position = plainPositions_ != 0 ? offset : ProcessingPosition(offset, factor_, delay_);
  if (!AppendInOrder(row.record, position, index, value)) AddPoint(position, index, *parameter, value);
  return true;
}

// A host gives a row's points in order: the row's record from its last point, and this one past
// that point, is AddAutomationPoint's append without its call and its look for the slot. False
// when the point must take AddAutomationPoint's way.
inline bool YAudioPluginBase::HostPointRun::AppendInOrder(YScheduledAutomation* record, int32_t position, int32_t index,
                                                          double value) noexcept {
  if (record == nullptr || record->list != &plugin_.scheduledAutomation_ || record->index != index) return false;
  const int32_t count = record->count;
  if (count <= 0 || count >= YScheduledAutomation::kMaxPoints || record->points[count - 1].position >= position) {
    return false;
  }
  record->points[count] = YScheduledAutomation::Point{position, value};
  record->count = static_cast<int8_t>(count + 1);
  // As AddAutomationPoint: the host's points make the row's path an ordinary one.
  record->held = 0;
  return true;
}
