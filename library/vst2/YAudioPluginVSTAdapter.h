// YAudioPluginVSTAdapter: one plug-in instance as a VST2 host sees it. The effect base carries the
// record and the dispatcher; the YAudioPluginInterface base is how the plug-in core talks back.
// Made by YVST2DispatchCreateInstance (YVST2Entry.h), deleted by the host's close opcode.
//
//   YAudioPluginVSTAdapter* adapter = new YAudioPluginVSTAdapter(host, plugin, uniqueId);  // owns plugin
//   return adapter->GetEffect();
//
// Construction decides the channel layout once: C channels per bus (2 unless the plug-in may keep
// more and the configuration allows surround), C x buses declared inputs and outputs, one pin name
// per channel ("In 1", "In 2"; "Out 3 ch 1" for a bus whose name ends in a digit), and the editor
// flag when the plug-in has an editor (YAudioPlugin::HasEditor). A YException on the way is shown
// to the user and leaves a usable instance with the effect base's defaults, no pins, no latency and
// no editor.
//
// Threads: construction and destruction on the host thread that opens or closes the effect; the
// destructor first stops the interface tick, which would otherwise run on the shared message thread
// into a half-destroyed object.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "core/containers/YStringArray.h"
#include "core/streams/YMemoryStream.h"
#include "core/text/YString.h"
#include "core/threads/YLock.h"
#include "plugin/core/YAudioPluginInterface.h"
#include "vst2/VST2Interface.h"
#include "vst2/YVST2EffectBase.h"
#include "vst2/YVSTMIDIQueue.h"

class YAudioPlugin;

class YAudioPluginVSTAdapter final : public YVST2EffectBase, public YAudioPluginInterface {
 public:
  // The editor object the host reaches through opcodes 13 to 19: the plug-in's editor window,
  // embedded into the host's X11 window at open and pumped by the host's idle calls while open.
  //
  //   effect->dispatcher(effect, 13, 0, 0, &rect, 0);      // the size, 0, 0, height, width
  //   effect->dispatcher(effect, 14, 0, 0, parentXid, 0);  // embedded and shown, ticks move here
  //   effect->dispatcher(effect, 19, 0, 0, nullptr, 0);    // X events, due ticks, posted messages
  //   effect->dispatcher(effect, 15, 0, 0, nullptr, 0);    // hidden, ticks back on the shared thread
  //
  //   effect->dispatcher(effect, 59, 'a', 0, nullptr, 0);  // 'a', then key 65: 1 when one was used
  //
  // Every editor keeps its own rectangle, so a host reading one editor's size after another
  // instance's call reads its own. Keys go to the editor window through ProcessVSTKeyDown
  // (plugin/core/YAudioPluginInterface.h); one the editor does not use answers 0, so the host's
  // shortcuts keep working. Host GUI thread only; every operation catches its exceptions (a
  // YException quietly, anything else reported as "SYSTEM EXCEPTION!" with the operation's name)
  // and then answers false.
  class YEditor : public YVST2EditorBase {
   public:
    explicit YEditor(YAudioPluginVSTAdapter* adapter) noexcept : adapter_(adapter) {}
    YAudioPluginVSTAdapter* GetAdapter() const noexcept { return adapter_; }
    // True once open has stored a host window (close leaves it stored).
    bool isOpen() const noexcept { return systemWindow_ != nullptr; }
    // True between an open that embedded the editor and the next close.
    bool IsShownInHost() const noexcept { return shown_; }

    // The editor window's size (the larger of width and collapsed width and the collapsed height
    // while collapsed); a side of 4 or less is 0. False when the plug-in has no editor.
    bool getRect(vst2::Rect** rect) override;
    // parent: the host's X11 window. Makes (once) and embeds the editor, sized before it is shown
    // with the resize guard held, so the host is not asked to resize meanwhile.
    bool open(void* parent) override;
    void close() override;
    // One bounded pump of this thread's messages (10 ms), then the plug-in's GUI-side update.
    void idle() override;
    // The host's key record (character, virtual key; its modifier byte is not read: the window
    // system's own state is) to the editor window; false without one.
    bool onKeyDown(int32_t character, intptr_t virtualKey, float modifiers) override;
    bool onKeyUp(int32_t character, intptr_t virtualKey, float modifiers) override;

   private:
    bool SendKey(int32_t character, intptr_t virtualKey, bool down, const char* context);

    YAudioPluginVSTAdapter* adapter_;
    void* systemWindow_ = nullptr;
    vst2::Rect rect_{0, 0, 0, 0};
    bool shown_ = false;
  };

  // Program count of the record: one program, whose state is the chunk.
  static constexpr int32_t kProgramCount = 1;
  // Hosts up to this version get two channels per bus whenever the plug-in has an input bus.
  static constexpr int32_t kLastStereoOnlyHostVersion = 2299;
  // Hosts up to this version get at least two declared inputs.
  static constexpr int32_t kLastTwoInputHostVersion = 99;

  // Attaches plugin (owned from here on, through SetPlugin) and builds the record for it.
  YAudioPluginVSTAdapter(vst2::HostCallback host, YAudioPlugin* plugin, int32_t uniqueId);
  ~YAudioPluginVSTAdapter() override;

  // ---- What construction decided ----
  // The audio channels the host passes, all buses together.
  int32_t GetHostInputTotal() const noexcept { return hostInputTotal_; }
  int32_t GetHostOutputTotal() const noexcept { return hostOutputTotal_; }
  bool IsArrangementExact() const noexcept { return arrangementExact_; }
  // False for a host whose product string is "Dream II": its process level is not trusted.
  bool UsesProcessLevel() const noexcept { return useProcessLevel_; }
  const YStringArray& GetInputPinNames() const noexcept { return inputPinNames_; }
  const YStringArray& GetOutputPinNames() const noexcept { return outputPinNames_; }
  YEditor* GetEditorObject() const noexcept { return editor_; }

  // ---- YAudioPluginInterface ----
  // The latency as the interface keeps it, in the record's initial delay, and host opcode 13 when
  // it differs from the one the host last heard of.
  void ReportLatency(int32_t latency) override;
  // The editor's new size for the host: false unless the editor window is open, and at once while
  // the resize guard is taken (a size change under way, an editor being opened). Host opcode 15
  // (index width, value height); a host that answers 0 gets its container, the editor's parent
  // window, resized to the size here: true then, false without a native window. Host GUI thread;
  // the guard is released on every path.
  bool ChangeEditorSize(EditorSize size) override;

  // ---- Effect base ----
  int32_t getVendorVersion() override { return kEffectVersion; }
  // The rate is stored; above 100 Hz the plug-in takes it and is set up again. Offline mode follows
  // the host's process level (4) unless the host's process level is not trusted. This, resume and
  // setSpeakerArrangement change what blocks read, under the plug-in's ProcessingLock: a host that
  // calls them while audio runs waits for the block under way.
  void setSampleRate(float rate) override;
  // Tells a MIDI-taking plug-in's host that it wants events, then sets the plug-in up again.
  void resume() override;
  // No block comes until the next resume: host values queued for one go in now, and later ones
  // apply at once (YAudioPluginBase::CloseHostSetQueue).
  void suspend() override;
  // One block under the audio-thread marker: transport, the queued MIDI, the audio, then the MIDI
  // the block generated. The host's arrays go to the plug-in core as they are while the host's
  // layout is the one declared and as wide as the core's arrays; otherwise the host's channels are
  // mapped bus by bus into arrays on the stack. The host's arrays and input buffers are only read
  // (the core completes and guards its own copies). Null outputs or no frames: nothing.
  // The block holds the ProcessingLock shared throughout; while a set-up or a state load holds it,
  // the block waits for nothing and passes the host's audio through (PassThroughWhileBusy), and the
  // host's events stay queued for the next block.
  void processReplacing(float** inputs, float** outputs, int32_t frames) override;

 private:
  // Steps 3 to 12 of construction; a YException leaves the record to the caller to reset.
  void BuildRecord(int32_t uniqueId);
  // The host's product string as the host name; decides the process-level trust.
  void ReadHostName();
  bool IsHostOffline();
  // IsHostOffline, kept as the last answer (IsHostOfflineForBlock counts from it). The block's
  // thread, or another one under the exclusive ProcessingLock.
  bool AskProcessLevel();
  // One name per channel of every bus: the bus name, then " ch " when it ends in a digit, else " ",
  // then the channel number from 1.
  static void BuildPinNames(YStringArray& names, int32_t buses, int32_t channels, bool input, const YAudioPlugin& plugin);

  YEditor* editor_ = nullptr;  // owned by the effect base
  YMemoryStream chunkStream_;
  YLock outgoingMIDILock_;
  YVSTMIDIQueue outgoingMIDI_;
  YLock incomingMIDILock_;
  YVSTMIDIQueue incomingMIDI_;
  // Written under the ProcessingLock; atomic because a block that finds the lock busy still reads them.
  std::atomic<int32_t> hostInputTotal_{0};
  std::atomic<int32_t> hostOutputTotal_{0};
  bool arrangementExact_ = true;
  bool useProcessLevel_ = true;
  // Whether the queue holds events, set with each append and cleared with the swap under the
  // queue's lock: a block without MIDI either way takes neither lock.
  std::atomic<bool> incomingMIDIWaiting_{false};
  std::atomic<bool> outgoingMIDIWaiting_{false};
  // The host's last process-level answer and the blocks since it (IsHostOfflineForBlock). Every
  // block reads these and the fields above: kept on one line.
  bool lastLevelOffline_ = false;
  int32_t blocksSinceLevel_ = 0;
  YStringArray inputPinNames_;
  YStringArray outputPinNames_;

 public:
  // ---- Dispatcher answers (YAudioPluginVSTAdapterDispatch.cpp) ----
  // Arrangement type of eight-channel pins (8.0 music layout).
  static constexpr int32_t kEightChannelMusicArrangement = 25;
  // The host passes no buffer sizes, so every text goes through here with its cap from
  // VST2Interface.h: 8-bit characters (above 255 reduced to the base letter), at most cap of them,
  // then a zero byte.
  static void WriteHostText(char* target, const YString& text, int32_t cap) noexcept;

  // Only program 0 exists; others are ignored.
  void setProgram(int32_t program) override;
  // The plug-in's program name after its last "~"; hosts see an empty name today.
  void getProgramName(char* name) override;
  // 1, 0 or -1; the text is compared byte for byte.
  int32_t canDo(const char* text) override;
  // Pin i of C x buses: label, flags and arrangement type by C; false outside.
  bool getInputProperties(int32_t index, vst2::PinProperties* properties) override;
  bool getOutputProperties(int32_t index, vst2::PinProperties* properties) override;
  // Stores the host's channel totals when they fit the declared buses; they take effect at the next
  // resume or rate change. Nothing changes on false.
  bool setSpeakerArrangement(vst2::SpeakerArrangement* input, vst2::SpeakerArrangement* output) override;
  bool getEffectName(char* text) override;
  bool getVendorString(char* text) override;
  bool getProductString(char* text) override;
  bool getMidiKeyName(int32_t channel, vst2::MidiKeyName* name) override;

  // ---- Parameters (YAudioPluginVSTAdapterParameters.cpp) ----
  // The host's value, clamped to 0..1, for the end of the coming block (HostSetParameter: while
  // blocks run it waits in the row's cell for the next block start, without a lock; otherwise it is
  // stored at once; never lost to a reader or a block on another thread). getParameter and the
  // display text answer a value still waiting. Ignored only while the table is rebuilt and when it
  // is the host's echo of our own edit, sent back from inside PerformEdit on the same thread
  // (YAudioPluginBase::IsRebuildRaisedOnThisThread).
  void setParameter(int32_t index, float value) override;
  // The record's setParameter entry: the base's entry without its virtual step, so the host's call
  // reaches the queue in one indirect call.
  static void SetParameterFromHost(vst2::Effect* effect, int32_t index, float value);
  // The record's processReplacing entry, the same way: the block without the base's virtual step
  // (a table read on a page of its own) and without its guard (processReplacing has its own).
  static void ProcessFromHost(vst2::Effect* effect, float** inputs, float** outputs, int32_t frames);
  // The value and the texts hold the table shared and read the parameter's atomic cells: they wait
  // only for a rebuild (YAudioPluginBase::HoldParameterTableForReading), never for a block or a
  // host set, and never answer a made-up 0.0 or "".
  float getParameter(int32_t index) override;
  void getParameterName(int32_t index, char* text) override;
  void getParameterDisplay(int32_t index, char* text) override;
  void getParameterLabel(int32_t index, char* text) override;
  // 4 (read and write) with automatable parameters, else 0; the host is not asked.
  int32_t getAutomationState();
  // Whether the record declares a parameter of this index (0 ... numParams - 1). BeginEdit,
  // PerformEdit and EndEdit send nothing for any other index: the host has no such parameter.
  bool IsHostIndex(int32_t index) const noexcept;
  void BeginEdit(int32_t index) override;
  // Raises the rebuild counter on this thread around the automated set, so the host's echo is
  // ignored (and neither sent back nor recorded); the counter is restored also when an exception
  // passes.
  void PerformEdit(int32_t index, double value) override;
  void EndEdit(int32_t index) override;
  // The plug-in's bypass changed (its editor's switch): VST2 has no bypass parameter to automate,
  // so no gesture or value is sent; host opcode 42 (update the display) instead.
  void SendBypassAutomation() override;
  void UpdateParameterNames() override;
  void NotifyPresetChanged() override;

  // ---- State chunks (YAudioPluginVSTAdapterChunks.cpp) ----
  // The saved state; data stays valid until the next getChunk or the adapter's end.
  int32_t getChunk(void** data, bool isPreset) override;
  // Loads the host's bytes in place; 0 (plug-in untouched) for anything unreadable.
  int32_t setChunk(void* data, int32_t size, bool isPreset) override;

 private:
  bool GetPinProperties(int32_t index, vst2::PinProperties* properties, bool input);

 public:
  // ---- blocks, MIDI and latency (YAudioPluginVSTAdapterProcess/MIDI/Latency.cpp) ----
  // The fields one block asks the host for, only those ReadTransport reads: quarter-note position,
  // tempo, bar start, cycle and time signature (the flags of the record come whatever is asked).
  static constexpr intptr_t kTimeRequestMask = vst2::kTimePpqPosValid | vst2::kTimeTempoValid |
                                               vst2::kTimeBarsValid | vst2::kTimeCyclePosValid | vst2::kTimeSigValid;
  // While the transport plays on from past its start and the host last answered "not offline", the
  // block asks for the process level only once in this many blocks (see IsHostOfflineForBlock).
  static constexpr int32_t kSteadyProcessLevelInterval = 16;
  // Events each queue and the outgoing event block hold before growing; steady blocks stay below.
  static constexpr int32_t kReservedEvents = 256;
  // The widest pointer arrays a remapped block builds on the stack (buses x channel pointers).
  static constexpr int32_t kMaxRemappedPointers = 256;

  // Queues the MIDI events of the host's block (other types are skipped) for the next block, in
  // the host's order. Answers 1.
  int32_t processEvents(vst2::Events* events) override;
  // An event of the plug-in core, sent to the host after the block.
  void GenerateMIDIEvent(int32_t offset, const uint8_t* bytes, int32_t length) override;
  // The incoming queue into YAudioPluginBase::ScheduleMIDIEvent, in order; the audio thread.
  void ScheduleIncomingMIDI();
  // The outgoing queue to the host in one event block (host opcode 8); after each block.
  void SendOutgoingMIDI();
  // The host's transport for the coming block (time: its answer to the time request, or null) into
  // playbackInfo.
  void ReadTransport(const vst2::TimeInfo* time, bool offlineRendering);
  // Whether the block renders offline. Offline changes what a block reads only at the transport's
  // edges (an offline block counts as playing and skips positions at zero) besides the plug-in's
  // offline mode, so the host is asked in every block except while the transport plays on from past
  // its start after an answer of "not offline": there only every kSteadyProcessLevelInterval-th
  // block asks, and a host that turns offline in mid-play is heard within that many blocks.
  bool IsHostOfflineForBlock(const vst2::TimeInfo* time);

 private:
  // Set up at construction, so neither queue nor the block grows on steady blocks.
  void ReserveMIDIStorage();
  void EnsureEventBlock(int32_t count);
  // A block whose host arrays differ in shape from the core's: the entries mapped into the block's
  // own arrays. Neither writes an entry of the host's arrays.
  void ProcessRemapped(float** inputs, float** outputs, int32_t frames);
  // The exact arrangement of a bus narrower than the core's arrays (a one-channel plug-in).
  void ProcessNarrowBus(float** inputs, float** outputs, int32_t frames);
  // A block while a set-up or a state load holds the plug-in: the host's inputs go to its outputs
  // channel by channel, outputs without an input are cleared.
  void PassThroughWhileBusy(float** inputs, float** outputs, int32_t frames);

  YVSTMIDIQueue incomingDrain_;  // the block's events, swapped out of incomingMIDI_
  YVSTMIDIQueue outgoingDrain_;  // the events being sent, swapped out of outgoingMIDI_
  std::unique_ptr<uintptr_t[]> eventBlock_;  // header words, then one pointer per event
  int32_t eventBlockCapacity_ = 0;   // events it has room for
};
