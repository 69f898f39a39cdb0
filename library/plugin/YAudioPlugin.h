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

#include <array>
#include <climits>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/text/YString.h"
#include "core/threads/YEvent.h"
#include "core/threads/YEventReceiver.h"
#include "model/YAudioPluginBase.h"
#include "model/YParameter.h"
#include "model/midi/YMIDIProcessor.h"

// The argument of YAudioPlugin::LatencyChangeEvent: three words, the first the queue's (see YEvent).
// A receiver that arms a latency check reads only CheckLater: non-zero asks for the check a quarter
// of a second later, 0 for the check at the end of the next block.
struct YLatencyChangeArgs {
  void* queue;
  intptr_t reserved;
  intptr_t CheckLater;
};

class YArp;
class YMIDIController;
class YNoteController;
class YParameterLock;
class YXMLItem;

struct YStoreContext;

// The plug-in is also a MIDI processor: the host's events reach its controllers, note controllers and
// arpeggiator through the processor's operations, and its children (modulators, nested plug-ins)
// through the forwarding defaults.
class YAudioPlugin : public YAudioPluginBase, public YMIDIProcessor {
 public:
  YAudioPlugin() noexcept;
  ~YAudioPlugin() override;

  // True also for a parameter that a MIDI controller or note controller targets.
  bool IsParameterModulated(const YParameterInterface* parameter) const override;

  // ---- MIDI controllers and note controllers ----
  // Two fixed lists made at set-up: N MIDI controllers, then N note controllers (N = the configured
  // count; 0 for a plug-in nested in another one). MIDI processing reads them on the audio thread;
  // loads and saves change them under the plug-in's store.
  static constexpr int32_t kDefaultControllerCount = 32;
  // Only the first 32 of each list show their parameters to the host.
  static constexpr int32_t kHostControllerCount = 32;
  static constexpr int32_t kMainAssignmentCount = 16;

  void SetControllerCount(int32_t count) noexcept { controllerCount_ = count < 0 ? 0 : count; }
  int32_t GetControllerCount() const noexcept { return controllerCount_; }
  // The set-up's share: both lists, made once.
  void CreateControllers();
  int32_t GetMIDIControllerCount() const noexcept { return static_cast<int32_t>(midiControllers_.size()); }
  YMIDIController* GetMIDIController(int32_t index) const noexcept;
  int32_t GetNoteControllerCount() const noexcept { return static_cast<int32_t>(noteControllers_.size()); }
  YNoteController* GetNoteController(int32_t index) const noexcept;

  // "ControllersEnabled": off until a load turns it on.
  bool GetControllersEnabled() const noexcept { return controllersEnabled_; }
  void SetControllersEnabled(bool on) noexcept { controllersEnabled_ = on; }
  bool GetNoteControllersEnabled() const noexcept { return noteControllersEnabled_; }
  void SetNoteControllersEnabled(bool on) noexcept { noteControllersEnabled_ = on; }
  // On: loading a preset keeps the MIDI controllers.
  bool GetDoNotLoadControllersFromPresets() const noexcept { return doNotLoadFromPresets_; }
  void SetDoNotLoadControllersFromPresets(bool on) noexcept { doNotLoadFromPresets_ = on; }
  // On: controllers on any channel follow the channel of the last note-on.
  bool GetSingleChannel() const noexcept { return singleChannel_; }
  void SetSingleChannel(bool on) noexcept { singleChannel_ = on; }

  // What the sources "Main 1" ... "Main 16" stand for (kept with the plug-in-wide settings as
  // "MC1" ... "MC16"): 1, 2, 11, then 135 (no source).
  int32_t GetMainControllerAssignment(int32_t k) const noexcept;
  void SetMainControllerAssignment(int32_t k, int32_t source) noexcept;
  // The incoming source a controller's source number matches: the assignment for 135 ... 150, the
  // number itself otherwise.
  int32_t ResolveControllerSource(int32_t source) const noexcept;

  // Before a load of the tree whose root is root: every MIDI controller is reset unless the tree is
  // a preset and presets keep the controllers; every note controller is reset.
  void ResetControllersBeforeLoad(const YXMLItem& root);
  // The components' links, then every controller's and note controller's target (-1 without a name).
  void ResolveParameterTargets() override;
  // Loads or saves both lists and the four switches in the plug-in's settings item.
  void StoreControllers(const YStoreContext& context);
  // The controllers' share of the host table (not automatable).
  void RegisterControllerParameters();

  // One value of a controller's source: x in 0 ... 1, the event's channel 0 ... 15 and the source
  // number as delivered. Moves the target continuously, as a trigger or as a toggle. Audio thread;
  // allocates nothing.
  void ApplyControllerValue(YMIDIController& controller, double x, int32_t channel, int32_t source);
  // One performed note (velocity 0 ... 1, the current pitch bend -1 ... 1) for a note controller:
  // the target moves when the mode asks. A note-on reaching a pitch-following mode becomes the last
  // note. Audio thread; allocates nothing.
  void ApplyNoteController(YNoteController& controller, int32_t key, bool on, double velocity, double pitchBend);
  int32_t GetLastNote() const noexcept { return lastNote_; }

 private:
  // A controller's target row, when it names one inside the table.
  YParameterInterface* TargetOf(int32_t index) const noexcept { return GetHostParameter(index); }
  // Sets the target's stored value and, when that moved, its current value.
  static void SetTargetDirectly(YParameterInterface& target, double value);

  int32_t controllerCount_ = kDefaultControllerCount;
  std::vector<std::unique_ptr<YMIDIController>> midiControllers_;
  std::vector<std::unique_ptr<YNoteController>> noteControllers_;
  bool controllersEnabled_ = false;
  bool noteControllersEnabled_ = false;
  bool doNotLoadFromPresets_ = false;
  bool singleChannel_ = true;
  std::array<int32_t, kMainAssignmentCount> mainAssignments_{1, 2, 11, 135, 135, 135, 135, 135,
                                                             135, 135, 135, 135, 135, 135, 135, 135};
  int32_t lastNote_ = -1;

 public:
  // ---- Deferred latency check ----
  // A parameter that changes the latency (a look-ahead, a compander attack) arms a countdown of
  // samples; the end of every block counts it down and, once it runs out, the plug-in looks at its
  // latency again. A run of changes, each restarting the countdown, leads to one check.
  // The countdown is written by the audio thread (the block step, the check, CancelLatencyCheck) and
  // by the thread that changed the parameter (through LatencyChangeEvent's receivers): relaxed
  // atomic loads and stores, each replacing the whole value.

  // Samples left before the check; -1 when none is pending (after construction).
  int32_t GetLatencyCheckCountdown() const noexcept { return latencyCheckCountdown_.load(std::memory_order_relaxed); }
  void SetLatencyCheckCountdown(int32_t samples) noexcept {
    latencyCheckCountdown_.store(samples, std::memory_order_relaxed);
  }
  // Fired when the latency may have changed; the modular host's processor slot listens to it.
  YEvent<YLatencyChangeArgs>& LatencyChangeEvent() noexcept { return latencyChangeEvent_; }
  // Drops a pending check: the countdown becomes -1. Hosts of other plug-ins also cancel theirs.
  virtual void CancelLatencyCheck() noexcept;
  // Brings the latency up to date and ends with CancelLatencyCheck. Returns false to decline (for
  // instance while the processing lock is taken); the block step then tries again after the next
  // block. Runs on the audio thread, at the end of a block.
  virtual bool CheckLatencyChange();
  // The end-of-block step of the block processing: a countdown of 0 or more loses sampleCount;
  // once it falls below 0 the check runs, and a declined check leaves 0. A countdown re-armed by
  // another thread meanwhile is kept.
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

  std::atomic<int32_t> latencyCheckCountdown_{-1};
  YEvent<YLatencyChangeArgs> latencyChangeEvent_;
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
  // lock.
  void StoreMultiParameters(const YStoreContext& context);

  // ---- parameter replacement log ----
  // The text collected while a load maps stored parameters onto others; lines end with '\n'.
  // Touched by the thread that loads (under the store or the plug-in lock).
  const YString& GetParameterReplacementLog() const noexcept { return replacementLog_; }
  void ClearParameterReplacementLog() override;
  // Appends line (when given) and a line end. With Report, or while the process-wide echo is on,
  // a non-empty log goes to the viewer (when one is installed) titled "Parameter replacement log",
  // and the log is emptied.
  void LogParameterReplacement(YLogReport report, const YString* line) override;

  // The window that shows the log; the editor installs it while it is open and its option allows
  // (tests install a recorder). Null: the log is dropped unseen. Returns the previous viewer.
  using ReplacementLogViewer = void (*)(YAudioPlugin& plugin, const YString& title, const YString& text);
  static ReplacementLogViewer SetReplacementLogViewer(ReplacementLogViewer viewer) noexcept;
  // Process-wide: every appended line is shown (and the log emptied) at once, not only on Report.
  static void SetReplacementLogEcho(bool on) noexcept;

 private:
  YString replacementLog_;

 public:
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

  // The set-up's share: no note-on seen, no note held.
  virtual void Setup_Locked();
  // The start of a block: the messages ScheduleMIDIEvent queued whose offset falls inside the block
  // go through the decoder; later ones stay queued, moved one block closer.
  void ReplayScheduledMIDIEvents(int32_t blockLength);

  // The arpeggiator, owned; null without one.
  YArp* GetArpeggiator() const noexcept { return arpeggiator_.get(); }
  void SetArpeggiator(std::unique_ptr<YArp> arpeggiator) noexcept;
  // The channel (0 ... 15) of the last note-on since set-up, -1 before any.
  int32_t GetLastNoteOnChannel() const noexcept { return lastNoteOnChannel_; }
  // +1 per note-on, -1 per note-off while note controllers are enabled (it can go negative).
  int32_t GetHeldNotes() const noexcept { return heldNotes_; }

 private:
  // Whether a controller on channel (0: any, 1 ... 16) hears a controller-like event of the event's
  // channel, narrowed to the last note-on's channel under single channel.
  bool PassesChannelTestA(int32_t controllerChannel, int32_t eventChannel) const noexcept;
  static bool PassesChannelTestB(int32_t controllerChannel, int32_t eventChannel) noexcept {
    return controllerChannel == 0 || controllerChannel == eventChannel + 1;
  }
  // Every enabled controller of the effective source that passes channel test A gets x.
  void ApplyToControllers(int32_t source, double x, int32_t channel);

  std::unique_ptr<YArp> arpeggiator_;
  int32_t lastNoteOnChannel_ = -1;
  int32_t heldNotes_ = 0;

 public:
  // ---- parameter lock ----
  // The plug-in has at most one (YParameterLock.h). The set-up makes it when the plug-in asks for
  // one; a new one replaces the earlier one, links and switch included (a pair of BeginRestore and
  // EndRestore under way on the old one ends unrestored). Loads, saves and the editor reach it on
  // the thread that loads the state.
  YParameterLock& CreateParameterLock();
  // Null until CreateParameterLock.
  YParameterLock* GetParameterLock() const noexcept { return parameterLock_.get(); }
  // The lock's share of the plug-in's element (the context's item), nothing without a lock. Saving,
  // and loading a tree that is not a preset: YParameterLock::Store on the child "ParamLock", which
  // is removed again when it holds nothing. Loading a preset tree (root flag kFlagPresetTree): the
  // lock keeps its switch and links, which only look their targets up again. A YException ends
  // it quietly; anything else is reported as "SYSTEM EXCEPTION! YAudioPlugin::StoreParamLock".
  void StoreParameterLock(const YStoreContext& context);
  // Around every load or save of the plug-in's state: the snapshot step on this plug-in's lock and,
  // when nested, on the root plug-in's; EndRestore runs the restore steps in the same order and must
  // follow also when the load failed (ParameterLockHold does both).
  void BeginRestore();
  void EndRestore();

  // BeginRestore at construction, EndRestore at destruction, so a throwing load still restores.
  class ParameterLockHold {
   public:
    explicit ParameterLockHold(YAudioPlugin& plugin) : plugin_(plugin) { plugin_.BeginRestore(); }
    ~ParameterLockHold() { plugin_.EndRestore(); }
    ParameterLockHold(const ParameterLockHold&) = delete;
    ParameterLockHold& operator=(const ParameterLockHold&) = delete;

   private:
    YAudioPlugin& plugin_;
  };

 private:
  // The locks the pair acts on: this plug-in's, then the root's when that is another plug-in with a
  // lock. Either may be null.
  std::array<YParameterLock*, 2> RestoreLocks() noexcept;

  std::unique_ptr<YParameterLock> parameterLock_;

 public:
  // ---- Modulators ----
  // The plug-in's fixed set of modulators (plugin/modulators/YLFO.h), made by the set-up's
  // CreateModulators and owned until destruction. Each is also one of the plug-in's MIDI children.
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

 private:
  int32_t modulatorCount_ = 0;
  int32_t legacyModulatorCount_ = INT32_MAX;
  std::atomic<bool> anyModulatorActive_{false};
  std::vector<std::unique_ptr<YLFO>> modulators_;

  // ---- Modulators: activity and targets ----
 public:
  // Whether an enabled link of some modulator drives the parameter (IsParameterModulated asks after
  // the MultiParameters and components). Takes each modulator's component lock in turn.
  bool IsParameterModulatedByModulators(const YParameterInterface* parameter) const;

 private:
  // The plug-in's receiver of every modulator's Enabled value event: recounts the active ones.
  class ModulatorsActiveReceiver final : public YEventReceiver {
   public:
    explicit ModulatorsActiveReceiver(YAudioPlugin& plugin) noexcept : plugin_(plugin) {}
    ~ModulatorsActiveReceiver() override { DisconnectAll(); }
    void OnValue(const YParameterEventArgs& args) {
      (void)args;
      plugin_.UpdateModulatorsActive();
    }

   private:
    YAudioPlugin& plugin_;
  };

  // One thread recounts at a time; a request made meanwhile makes it count again, so the count
  // stored last always follows the latest change. No lock: a recount may start from inside a
  // callback that holds some component's lock.
  std::atomic<uint32_t> modulatorsActiveRequests_{0};
  std::atomic<bool> modulatorsActiveCounting_{false};
  // After modulators_: it leaves their events before they go.
  ModulatorsActiveReceiver modulatorsActiveReceiver_{*this};
};
