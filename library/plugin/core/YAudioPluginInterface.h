// YAudioPluginInterface: the host-facing half of one plug-in instance and the base of the host
// adapters. It owns the top-level plug-in, which points back to it; what the core tells the host
// goes through its virtual operations, what the host tells the core arrives through its plain ones.
//
//   class YMyAdapter : public YAudioPluginInterface { ... BeginEdit, PerformEdit, EndEdit ... };
//   YMyAdapter adapter;
//   adapter.SetPlugin(new YProductPlugin(info), YString("VST3"));  // owned from here on
//   adapter.SetHostName(YString("Bitwig Studio"));
//   adapter.DetectBitwig();
//   if (adapter.SetSampleRate(48000.0) | adapter.SetChannelCounts(2, 2)) adapter.UpdateChannelsAndLatency(false);
//
// Edit gestures: every value the core sends opens (or refreshes) a touch of its parameter; the
// interface's own 100 ms GUI timer (ExpireTouches) ends a gesture 1000 ms after its last value, and
// reports a changed latency to the host from the GUI thread.
//
// Threads: the plain operations run on the host's main thread; BeginTouch on whatever thread sends
// automation; ExpireTouches on the GUI thread. The touch lock guards the touched parameters, and the
// adapter's BeginEdit and EndEdit run while it is held.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>

#include "core/containers/YBuffer.h"
#include "core/containers/YInlineArray.h"
#include "core/text/YString.h"
#include "core/threads/YEventReceiver.h"
#include "core/threads/YLock.h"
#include "dsp/memory/YAlignedArray.h"
#include "gui/system/YGUITimer.h"
#include "model/base/YPlaybackInfo.h"

class YAudioPlugin;
class YAudioPluginBase;
class YControl;
class YStream;
struct YInputEvent;

class YAudioPluginInterface : public YEventReceiver, public YGUITimer {
 public:
  static constexpr uint32_t kTimerPeriodMs = 100;
  // A gesture without a new value for longer than this is ended by the timer.
  static constexpr int64_t kTouchExpiryMs = 1000;

  // Fields at their initial values, the timer started.
  YAudioPluginInterface();
  // Stops the timer, then Shutdown, deleting the plug-in and releasing the module reference, each in
  // its own guard ("YAudioPluginInterface::~YAudioPluginInterface"), so one failing step cannot keep
  // the others from running.
  ~YAudioPluginInterface() override;

  // ---- What the core tells the host (the adapters implement these) ----
  // A left press opens a touch of the parameter, a left release ends it; other events do nothing.
  virtual void TouchAutomation(int32_t index, YInputEvent& event);
  // The gesture and the value of a parameter at the host: every adapter overrides these three and
  // GenerateMIDIEvent; here they send nothing.
  virtual void BeginEdit(int32_t index) { (void)index; }
  virtual void PerformEdit(int32_t index, double value) {
    (void)index;
    (void)value;
  }
  // A value sent outside an edit gesture.
  virtual void PerformEditDirect(int32_t index, double value) { PerformEdit(index, value); }
  virtual void EndEdit(int32_t index) { (void)index; }
  virtual void SendBypassAutomation() {}
  virtual void GenerateMIDIEvent(int32_t offset, const uint8_t* bytes, int32_t length) {
    (void)offset;
    (void)bytes;
    (void)length;
  }
  // Stores the value as the host latency; every adapter's override calls it before telling the host.
  virtual void ReportLatency(int32_t latency) { SetLatency(latency); }
  virtual void UpdateParameterNames() {}
  virtual void NotifyPresetChanged() {}
  struct EditorSize {
    int32_t width = 0;
    int32_t height = 0;
  };
  // Whether the host took the new size.
  virtual bool ChangeEditorSize(EditorSize size) {
    (void)size;
    return false;
  }

  // ---- The instance ----
  // Takes the plug-in (owned from here on, also when its Initialize fails): one reference on its
  // owner module, the links both ways, the format name (the plug-in points at this copy), then
  // YAudioPlugin::Initialize; a YException from it is shown to the user (ShowSystemWarningBox) and
  // attaching goes on. Last, the plug-in's channel count becomes the input, output and host channels.
  void SetPlugin(YAudioPlugin* plugin, const YString& formatName);
  YAudioPlugin* GetPlugin() const noexcept { return plugin_; }
  const YString& GetFormatName() const noexcept { return formatName_; }
  const YString& GetHostName() const noexcept { return hostName_; }
  void SetHostName(const YString& name) { hostName_ = name; }
  // Sets the process-wide BitwigHostFlag when the host name begins with "Bitwig", case ignored. The
  // flag is never cleared.
  void DetectBitwig();

  // ---- What the host tells the core ----
  // Takes the rate when it differs from the plug-in's host rate by 1e-10 or more: true.
  bool SetSampleRate(double rate);
  // True when either count changed.
  bool SetChannelCounts(int32_t inputs, int32_t outputs);
  int32_t GetInputChannels() const noexcept { return inputChannels_; }
  int32_t GetOutputChannels() const noexcept { return outputChannels_; }
  // The plug-in's offline flag; true when it changed. The caller then runs UpdateChannelsAndLatency.
  bool SetOfflineMode(bool offline);
  // The same flag; a change runs UpdateChannelsAndLatency(false) itself.
  void SetOfflineRendering(bool offline);
  // Host channels = the larger count, raised to the plug-in's minimum; unless onlyIfChanged finds
  // them unchanged, the plug-in is set up again and its latency reported (0 while
  // "EnableLatencyReporting" is off), its latency check cancelled and a report left pending.
  void UpdateChannelsAndLatency(bool onlyIfChanged);

  // ---- Latency ----
  int32_t GetHostLatency() const noexcept { return hostLatency_; }
  void SetLatency(int32_t latency) noexcept { hostLatency_ = latency; }
  int32_t GetTimerLatency() const noexcept { return timerLatency_; }
  // The latency the host last heard of or read itself (0 before either). The adapters tell the
  // host only of a latency that differs from it, so a set-up that keeps the latency sends nothing.
  int32_t GetToldLatency() const noexcept { return toldLatency_.load(std::memory_order_relaxed); }
  void SetToldLatency(int32_t latency) noexcept { toldLatency_.store(latency, std::memory_order_relaxed); }
  // 0: nothing to do; 1: the timer reports the latency when it differs from the one it reported
  // last; 2 or more: it reports it even when unchanged. Written by the audio thread and the
  // set-up, read and cleared by the timer: a lost write only delays a report.
  void SetLatencyReportPending(uint8_t value) noexcept { latencyReportPending_.store(value, std::memory_order_relaxed); }
  uint8_t GetLatencyReportPending() const noexcept { return latencyReportPending_.load(std::memory_order_relaxed); }

  // ---- Edit gestures ----
  // Whether the host has a row of this index: the automatable rows of the attached plug-in, which
  // come first in its table. Only these are ever named in a gesture or a value sent to the host.
  bool IsHostRow(int32_t index) const noexcept;
  // Opens a touch (BeginEdit) or, when one is open, only refreshes its time. Its callers pass host
  // rows only (SendAutomation, and YAudioPlugin::TouchAutomation for the controls' gestures).
  void BeginTouch(int32_t index);
  // Ends the first open touch of the parameter (EndEdit); nothing without one.
  void EndTouch(int32_t index);
  // The timer's tick: ends every touch whose last value is more than kTouchExpiryMs away from now,
  // then, with a report pending, tells the host its latency (see GetLatencyReportPending).
  void ExpireTouches();
  int32_t GetTouchCount() const;

  // ---- Host context ----
  // The transport of the block being processed; the adapter writes it before each block, on one
  // cache line.
  alignas(64) YPlaybackInfo playbackInfo;
  // Back to "nothing known": no tempo, position, bar start, sample position or loop (-1), 4/4,
  // the transport flags (bits 0 to 2) clear.
  void ResetPlaybackInfo() noexcept;
  // Host texts the adapters fill from host notifications; the core does not read them. The first
  // names the host's track that holds the instance.
  YString hostTexts[3];
  int32_t trackColour = 0;
  // Set by ChangeEditorSize on entry (only from 0) and cleared on leaving; compare-exchange only.
  std::atomic<int32_t> resizeGuard{0};
  // Takes resizeGuard for one size change and gives it back on leaving; not Held() when a size
  // change (or an editor opening) has it already.
  class ResizeHold {
   public:
    explicit ResizeHold(std::atomic<int32_t>& guard) noexcept : guard_(guard) {
      int32_t expected = 0;
      held_ = guard_.compare_exchange_strong(expected, 1);
    }
    ~ResizeHold() {
      int32_t taken = 1;
      if (held_) guard_.compare_exchange_strong(taken, 0);
    }
    ResizeHold(const ResizeHold&) = delete;
    ResizeHold& operator=(const ResizeHold&) = delete;
    bool Held() const noexcept { return held_; }

   private:
    std::atomic<int32_t>& guard_;
    bool held_ = false;
  };

  // Stand-ins for missing host channels of count samples (capacity count below 3, else the next
  // power of two): the input one is zeroed, the output one's content is discarded. Made on the set-up
  // thread; the audio thread only reads them at the sizes made.
  float* GetInputScratchChannel(int32_t count);
  float* GetOutputScratchChannel(int32_t count);

 protected:
  void OnTimerTick() override { ExpireTouches(); }

 private:
  struct TouchRecord {
    int32_t index;
    int64_t time;  // the millisecond clock as an unsigned 32-bit reading
  };
  static int64_t Now() noexcept;
  // Removes record i, giving heap storage back down to the power of two that fits (inline at 16 or
  // fewer).
  void RemoveTouch(int32_t i);
  // Total latency, and what the host is told (0 while "EnableLatencyReporting" is off), read under
  // the plug-in lock (waited for); TellLatency stores and reports what a caller read so.
  void ReportCurrentLatency();
  void TellLatency(int32_t latency, int32_t reported);

  YInlineArray<TouchRecord, 16, false> touches_;
  mutable YLock touchLock_;
  YAlignedArray<float> inputScratch_;
  YAlignedArray<float> outputScratch_;
  int32_t inputChannels_ = 1;
  int32_t outputChannels_ = 1;
  std::atomic<int32_t> hostLatency_{0};  // stored by the interface's tick while the audio thread reads it
  // The smaller of the two scratch capacities, beside the counts every block tests: FitScratch, the
  // only place they grow, keeps it.
  int32_t scratchFrames_ = std::min(inputScratch_.GetCapacity(), outputScratch_.GetCapacity());
  YAudioPlugin* plugin_ = nullptr;
  std::atomic<int32_t> toldLatency_{0};  // the host's thread and the interface's tick
  int32_t timerLatency_ = 0;
  std::atomic<uint8_t> latencyReportPending_{0};
  YString formatName_;
  YString hostName_;

 public:
  // ---- automation to the host (YAudioPluginAutomation.cpp) ----
  // A changed value of an automatable row (index below the plug-in's automatable count; others send
  // nothing): the touch of the row opens or is refreshed (BeginTouch), then PerformEdit. The
  // plug-in's rebuild counter is raised meanwhile, so the host's echo of the value is neither sent
  // back nor recorded for undo; it returns to its old value also after a failure (a YException ends
  // the call quietly, anything else is reported as "SYSTEM EXCEPTION!
  // YAudioPluginInterface::SendAutomation"). The gesture stays open for the timer to end. Any
  // thread; allocates nothing while 16 or fewer touches are open.
  void SendAutomation(int32_t index, double value);
  // After a state or preset load, under a raised rebuild counter of plugin. With a host interface:
  // each automatable row whose parameter has HostUpdate and whose value moved 1e-8 or more from the
  // row's last value is sent without a gesture (PerformEditDirect) and that value becomes the last
  // value; then every open gesture ends (EndAllTouches). A nested plug-in (no host interface) fires
  // each automatable row's AutomationEvent at once, so the outer plug-in's rows that show the
  // parameter send it through their own interface. Guarded like SendAutomation
  // ("YAudioPluginInterface::SendAllAutomation").
  void SendAllAutomation(YAudioPluginBase& plugin);
  // EndEdit for every open touch in order, under the touch lock; the list is emptied and its heap
  // storage freed.
  void EndAllTouches();

 public:
  // ---- audio entry (YAudioPluginInterfaceProcess.cpp) ----
  // The widest channel-pointer arrays a block takes, each way (buses x channelPointerCount); a wider
  // layout is not processed.
  static constexpr int32_t kMaxBlockChannelPointers = 256;
  // One host block of n samples, after the adapter has filled playbackInfo and queued the block's
  // events. The arrays hold the plug-in's channelPointerCount entries per bus; they and the input
  // buffers are only read, the outputs' buffers only written. Missing channels are completed, and a
  // runaway input channel (a sample NaN, infinite or beyond +-100000 anywhere in the block) reads
  // silence for the block, in the instance's own copy of the arrays. Holds flush-to-zero and the
  // audio-thread marker for the whole block; nothing leaves it as an exception ("SYSTEM
  // EXCEPTION! YAudioPluginInterface::ProcessAudio" for a foreign one). A null first output skips
  // the block entirely.
  void ProcessAudio(float* const* inputs, float* const* outputs, int32_t n);
  // ProcessAudio for the block that needs none of its preparation (one input and one output bus of
  // the plug-in's channels, none missing, no runaway input, no host latency, scratch grown to the
  // block) and whose plug-in stages are idle (YAudioPlugin::ProcessPlainBlock): the same results on a
  // shorter road. False, having done nothing, for any other block: the caller runs ProcessAudio.
  bool ProcessPlainAudio(float* const* inputs, float* const* outputs, int32_t n);
  // Fills the null entries of a channel array in place: hostChannels given by the host, for buses
  // buses. Channels the host does not give read the zeroed input scratch or write the output
  // scratch; a mono input feeds both channels of a stereo plug-in. ProcessAudio runs it on its own
  // copies, never on a host's array.
  void CompleteChannelPointers(float** channels, int32_t hostChannels, int32_t buses, bool input, int32_t n);
  // A latency from the plug-in core: on the audio thread it is stored and left pending for the
  // timer, which tells the host from the GUI thread; elsewhere ReportLatency at once.
  void DeliverLatency(int32_t latency);

 private:
  // The block's own channel-pointer arrays (ProcessAudio): part of the instance, so a block neither
  // allocates nor takes 4 KiB of the audio thread's stack for them.
  alignas(64) float* blockInputs_[kMaxBlockChannelPointers] = {};
  alignas(64) float* blockOutputs_[kMaxBlockChannelPointers] = {};

 public:
  // ---- host state block (YAudioPluginInterfaceState.cpp) ----
  // The block the host keeps for the instance (VST2 chunk, VST3 state, AAX chunk): the plug-in's
  // settings tree under GetStateRootName, saved by YXMLItem::SaveToStream as one zlib stream (YBX
  // inside, text XML while "DisableYBX" is on), with no header of its own. Host's main or state
  // thread.

  // Saves the whole plug-in into output (normally an empty memory stream). A failure is shown as
  // "Error saving plugin settings for {0}.\n\n{1}" (folder name, message); the host then gets what
  // output holds.
  void SaveStateForHost(YStream& output);
  // Reads the block in place and loads the whole plug-in from it. A block that cannot be read, that
  // is of no known form, cut short, or holds an empty tree shows "Error loading plugin settings for
  // {0}.\n\n{1}" and answers false with the plug-in untouched: loading nothing would reset every
  // setting and lose the user's work. So does a tree the plug-in's CheckStateTree refuses, and a
  // load whose store fails half way, which the plug-in undoes (StoreUnderLock): a load is all or
  // nothing, and the host keeps its old state on false. Each distinct message is shown once per
  // instance, and at most kShownLoadFailures of them: a host that probes thousands of damaged
  // states must not get a warning for each.
  bool LoadStateFromHost(const YByteBuffer& block);
  static constexpr int32_t kShownLoadFailures = 8;
  // The folder name reduced to ASCII letters and digits, then "settings" ("My EQ 2": "MyEQ2settings").
  YString GetStateRootName() const;

 private:
  // The tree of the last save in its YBX bytes, and the block made of them: hosts ask again and
  // again for a state that has not changed (saves of the session, undo points), and the same bytes
  // deflate to the same block; a load of that very block reads the bytes instead of inflating it.
  YLock stateBlockLock_;
  YBuffer lastStateTree_;
  YBuffer lastStateBlock_;
  // The messages of refused loads shown so far (ShowLoadFailure), under their own lock: hosts load
  // states on more than one thread.
  void ShowLoadFailure(const YString& message);
  YLock shownLoadFailuresLock_;
  YString shownLoadFailures_[kShownLoadFailures];
  int32_t shownLoadFailureCount_ = 0;

 public:
  // ---- adapter teardown ----
  // Stops the 100 ms tick, waiting for one that runs on another thread. Every class derived from the
  // interface calls it first in its own destructor, a class derived from an adapter too: the tick
  // calls the overrides (EndEdit, ReportLatency), whose members go and whose virtual table is taken
  // back before this base's destructor could stop it.
  void StopInterfaceTick() noexcept { Stop(); }

  // ---- the editor's thread (YAudioPluginInterfaceEditor.cpp) ----
  // While an editor is open on a host's GUI thread, this instance's tick and the YWindows timer run
  // on that thread's queue, pumped by the host (VST2 idle, a VST3 run loop): BindEditorThread on
  // the opening thread moves them there. AdoptEditorThread, called before the editor's native window
  // is made, makes the opening thread the window system's GUI thread (its queue reads the native
  // events) when no editor is bound elsewhere.
  // UnbindEditorThread gives the tick back to the shared message thread, and the YWindows timer
  // too once the process's last bound editor goes. Both do nothing when already in that state.
  // GUI thread (the host's); the moves never wait, and a tick is never run twice or missed.
  void BindEditorThread();
  static void AdoptEditorThread();
  void UnbindEditorThread() noexcept;
  bool IsEditorThreadBound() const noexcept { return editorThreadBound_; }
  // Editors bound in the process (tests).
  static int32_t GetBoundEditorCount() noexcept;

 private:
  bool editorThreadBound_ = false;

 public:
  // ---- pass-through while busy (YAudioPluginInterfaceProcess.cpp) ----
  // One channel of a block the plug-in cannot process (its lock is held elsewhere): the input goes
  // out as it came, a missing input leaves silence, and an in-place channel is already right.
  // Audio thread; every adapter's pass-through walks its own channel layout and calls this.
  static void PassChannelThrough(float* output, const float* input, int32_t frames) noexcept;
};

// A key the host captured, as the VST2 effect's and the VST3 view's key calls give it (character,
// virtual key of the shared VST numbering), sent to window as the framework's input events with the
// window system's current modifiers and pointer position:
//   character 13 or 8: a key event with that code;
//   character 0: the virtual key through the table (1 back space 8, 2 tab 9, 4 return 13, 6 escape
//     27, 8 next 34, 9 end 35, 10 home 36, 11 left 37, 12 up 38, 13 right 39, 14 down 40, 15 page up
//     33, 16 page down 34, 18 print 42, 19 enter 13, 21 insert 45, 22 delete 46, 23 help 47) as a
//     key event; 7 (space) goes the character way as 32; a key not listed sends nothing;
//   any other character: with Shift a-z upper case and the digits their US symbols, without it A-Z
//     lower case; when down a character event; then a letter's upper-case form, or a digit, as the
//     key event's code; nothing more for anything else (spaces, punctuation, shifted digits).
// A key event is kKeyDown when down, else kKeyUp. Characters above 127 reach the character event
// as the host's code unit (a negative one of a host with signed 8-bit characters as its byte) and
// send no key event. True when an event sent was handled; an exception ends the call with that
// answer so far (a YException quietly, anything else reported as "SYSTEM EXCEPTION!
// ProcessVSTKeyDown"). The host's GUI thread.
bool ProcessVSTKeyDown(int32_t character, int32_t virtualKey, YControl& window, bool down);
