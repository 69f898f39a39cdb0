// YAudioPluginVST3Adapter: one plug-in instance as a VST3 host sees it: processor component and edit
// controller in one object (a single-component plug-in), and the host-facing YAudioPluginInterface
// of one product plug-in object. The edit-controller base brings the reference count, IPluginBase,
// IEditController(2), IUnitInfo and the registered parameters; the adapter adds IComponent,
// IAudioProcessor, IMidiMapping and IInfoListener. Every interface view shares the one count.
//
//   auto* adapter = new YAudioPluginVST3Adapter(plugin);          // count 1, owns plugin
//   vst3::FUnknown* unknown = static_cast<vst3::IAudioProcessor*>(adapter);
//   unknown->queryInterface(vst3::IComponent::iid.data, &component);   // count 2
//   component->initialize(hostContext);    // buses, parameters, channel set-up
//   ...
//   component->terminate();
//   component->release(); unknown->release();   // the last release deletes adapter and plug-in
//
// Threads: set-up, buses, state and channel context on the host's main thread; process on its audio
// thread; parameter queries from either. setActive, setProcessing and ReportLatency share a busy
// flag taken by compare-and-exchange, so a host that calls back from inside restartComponent only
// records its state and a latency found during set-up is read through getLatencySamples instead.
// Every host-facing operation keeps exceptions inside: a YException ends it quietly, anything else
// is reported as "SYSTEM EXCEPTION! YAudioPluginVST3Adapter::<operation>".
#pragma once

#include <atomic>
#include <bitset>
#include <cstdint>
#include <memory>

#include "core/containers/YInlineArray.h"
#include "core/threads/YLock.h"
#include "model/base/YAudioPluginBase.h"
#include "platform/YBlockPath.h"
#include "plugin/core/YAudioPluginInterface.h"
#include "vst3/VST3Interface.h"
#include "vst3/base/BusList.h"
#include "vst3/base/EditControllerEx1.h"

class YAudioPlugin;
struct YInputEvent;
struct YMenuEntry;
class YMenuEntryArray;

class YAudioPluginVST3Adapter : public yvst3::EditControllerEx1,
                                public vst3::IComponent,
                                public vst3::IAudioProcessor,
                                public vst3::IMidiMapping,
                                public vst3::IInfoListener,
                                public YAudioPluginInterface {
 public:
  // The editor view the host gets from createView("editor").
  class YEditor;

  // Event buses carry all 16 MIDI channels.
  static constexpr int32_t kEventBusChannels = 16;
  // Rates up to this are not real rates (hosts send placeholders before they know): ignored.
  static constexpr double kMinimumSampleRate = 100.0;
  // Pieces in which setState reads the host's stream.
  static constexpr int32_t kStateReadPiece = 4096;

  // Attaches plugin (owned from here on) with the format name "VST3"; buses come with initialize.
  explicit YAudioPluginVST3Adapter(YAudioPlugin* plugin);
  ~YAudioPluginVST3Adapter() override;

  // ---- Identity ----
  // IConnectionPoint is refused (this is a single-component plug-in); IComponent, IAudioProcessor,
  // IMidiMapping and IInfoListener are the adapter's own; the rest the edit controller answers.
  vst3::tresult queryInterface(const vst3::TUID interfaceId, void** object) override;
  uint32_t addRef() override { return FObject::addRef(); }
  uint32_t release() override { return FObject::release(); }
  const char* isA() const noexcept override { return "YAudioPluginVST3Adapter"; }
  bool isTypeOf(const char* name, bool askBaseClass = true) const noexcept override;

  // ---- IPluginBase (also through IComponent and IEditController) ----
  // A second call answers 0 and changes nothing. Reads the host name, builds buses at stereo, the
  // MIDI buses the plug-in's features ask for, registers parameters and sets the plug-in up.
  vst3::tresult initialize(vst3::FUnknown* context) override;
  // Registered parameters removed, handler and host context released; the plug-in stays.
  vst3::tresult terminate() override;

  // ---- IComponent ----
  vst3::tresult getControllerClassId(vst3::TUID classId) override;
  vst3::tresult setIoMode(vst3::IoMode mode) override;
  // Media type 0 the audio lists, 1 the event lists (direction 0 inputs, else outputs); 0 otherwise.
  int32_t getBusCount(vst3::MediaType type, vst3::BusDirection dir) override;
  // 1 for another media type or an index outside the list (negative included).
  vst3::tresult getBusInfo(vst3::MediaType type, vst3::BusDirection dir, int32_t index, vst3::BusInfo& bus) override;
  vst3::tresult getRoutingInfo(vst3::RoutingInfo& inInfo, vst3::RoutingInfo& outInfo) override;
  vst3::tresult activateBus(vst3::MediaType type, vst3::BusDirection dir, int32_t index, vst3::TBool state) override;
  // Switching on sets the plug-in up when the channel count changed; always 0.
  vst3::tresult setActive(vst3::TBool state) override;
  // The whole plug-in state, the same block for component and controller. setState answers 0, or 4
  // with the plug-in untouched when the block cannot be loaded. A load sends the host no edits (no
  // performEdit, bypass included) and, once loaded, one restartComponent(kParamValuesChanged).
  // getState passes on the host stream's answer to its one write.
  vst3::tresult setState(vst3::IBStream* state) override;
  vst3::tresult getState(vst3::IBStream* state) override;

  // ---- IEditController ----
  vst3::tresult setComponentState(vst3::IBStream* state) override;
  // The edit controller keeps the handler counted; the adapter's own uncounted copy is what it
  // calls the host through.
  vst3::tresult setComponentHandler(vst3::IComponentHandler* handler) override;
  // "editor": a new editor view (YAudioPluginVST3AdapterEditor.h), remembered as the editor view,
  // when the plug-in has an editor; anything else, or no editor: null.
  vst3::IPlugView* createView(vst3::FIDString name) override;

  // ---- IAudioProcessor ----
  // Refused (1, nothing changed) when a count is negative, an arrangement array is missing for a
  // positive count, or the channel counts do not fit the plug-in (see the source).
  vst3::tresult setBusArrangements(vst3::SpeakerArrangement* inputs, int32_t numIns,
                                   vst3::SpeakerArrangement* outputs, int32_t numOuts) override;
  vst3::tresult getBusArrangement(vst3::BusDirection dir, int32_t index, vst3::SpeakerArrangement& arrangement) override;
  // 0 for 32-bit samples only.
  vst3::tresult canProcessSampleSize(int32_t symbolicSampleSize) override;
  uint32_t getLatencySamples() override;
  // 64-bit samples: 1. Otherwise the offline flag follows the mode, and a rate above 100 Hz is taken
  // with the plug-in set up again. The block size stays the core's own.
  vst3::tresult setupProcessing(vst3::ProcessSetup& setup) override;
  // Switching on sets the plug-in up in any case; always 0.
  vst3::tresult setProcessing(vst3::TBool state) override;
  // Marked on the declaration too, so the thunk hosts call through IAudioProcessor joins the block's
  // code (platform/YBlockPath.h).
  [[gnu::noinline]] Y_BLOCK_PATH vst3::tresult process(vst3::ProcessData& data) override;
  // A negative tail length (the plug-in rings forever) is 0xFFFFFFFF.
  uint32_t getTailSamples() override;

  // ---- IMidiMapping ----
  vst3::tresult getMidiControllerAssignment(int32_t busIndex, int16_t channel, int16_t midiControllerNumber,
                                            vst3::ParamID& id) override;

  // ---- IInfoListener ----
  // Null: 1. A new "channel name" (case and accents ignored) or "channel color" is stored and the
  // plug-in's HostInfoChanged runs once.
  vst3::tresult setChannelContextInfos(vst3::IAttributeList* list) override;

  // ---- YAudioPluginInterface ----
  // Stores the latency, then restartComponent(8) when it differs from the one the host last heard
  // of or read (getLatencySamples), unless no handler is set or the busy flag is taken.
  void ReportLatency(int32_t latency) override;
  // The editor's new size for the host (YAudioPluginVST3AdapterEditor.cpp): true at once while a
  // resize towards the host is under way (the editor resize flag); false without an editor window,
  // while the resize guard is taken or without a host frame; else the frame's resizeView to the
  // size times the view scale, unless the size is the host's own (onSize clears the editor flag
  // while it applies it), and true. Host GUI thread; the guard is released on every path.
  bool ChangeEditorSize(EditorSize size) override;

  // ---- Buses and parameters ----
  // Both audio lists again from the plug-in's buses: input bus i named by GetInputName (auxiliary
  // when i is 1), output bus j by GetOutputName, all active by default, with the current input or
  // output arrangement. The event lists stay.
  void RebuildAudioBuses();
  // Registers every host parameter with the edit controller; run by initialize.
  void RegisterParameters();

  // ---- State for the host and for tests ----
  vst3::SpeakerArrangement GetInputArrangement() const noexcept { return inputArrangement_; }
  vst3::SpeakerArrangement GetOutputArrangement() const noexcept { return outputArrangement_; }
  bool GetActiveFlag() const noexcept { return activeFlag_ != 0; }
  bool GetProcessingFlag() const noexcept { return processingFlag_ != 0; }
  int32_t GetBusyFlag() const noexcept { return busy_.load(std::memory_order_acquire); }
  vst3::IComponentHandler* GetHostHandler() const noexcept { return componentHandler_; }
  const yvst3::BusList& GetBusList(vst3::MediaType type, vst3::BusDirection dir) const noexcept;
  double GetViewScaleFactor() const noexcept { return viewScaleFactor_; }
  YEditor* GetEditorView() const noexcept { return editorView_; }

 protected:
  // The busy flag from 0 to 1; false when another guarded operation holds it.
  bool TryTakeBusy() noexcept;
  void GiveBackBusy() noexcept { busy_.store(0, std::memory_order_release); }
  yvst3::BusList* SelectList(vst3::MediaType type, vst3::BusDirection dir) noexcept;

  // ---- Own fields, in the order the adapter's record keeps them ----
  vst3::SpeakerArrangement inputArrangement_ = vst3::kStereo;
  vst3::SpeakerArrangement outputArrangement_ = vst3::kStereo;
  uint8_t editorResizeFlag_ = 0;
  vst3::IPlugFrame* hostFrame_ = nullptr;               // set by the editor view, not counted
  // Not counted; the base holds the reference. Atomic because the interface's tick reads it on the
  // shared message thread while the host may set it on its own.
  std::atomic<vst3::IComponentHandler*> componentHandler_{nullptr};
  YLock outgoingEventLock_;
  // MIDI for the host, in 32-byte aligned storage (freed with the aligned operator delete[]).
  vst3::Event* outgoingEvents_ = nullptr;
  int32_t outgoingEventCount_ = 0;
  int32_t outgoingEventCapacity_ = 0;
  // Whether the queue holds records: set with each one queued, cleared with the delivery under the
  // lock, so a block without MIDI for the host takes no lock.
  std::atomic<bool> outgoingEventsWaiting_{false};
  // The values the host set through setParamNormalized that no block has applied yet, one cell per
  // registered row (sized by RegisterParameters, off the audio thread). A cell is pending while its
  // stamp equals the block count, so a block forgets every one of them with a single increment
  // (ForgetPendingValues), and neither side ever waits for the other.
  // Each cell also holds its row's registered parameter (a plain yvst3::Parameter: RegisterParameters
  // makes it, terminate forgets it), so a set finds both in one place.
  struct PendingValue {
    std::atomic<double> value{0.0};
    std::atomic<uint64_t> stamp{0};
    yvst3::Parameter* parameter = nullptr;
  };
  std::unique_ptr<PendingValue[]> pendingValues_;
  int32_t pendingValueCapacity_ = 0;
  std::atomic<uint64_t> pendingEpoch_{1};
  // The bypass's cell: its id lies beyond the rows, and its value is the core's until a block.
  PendingValue pendingBypass_;
  // Rows whose queue ended on its block's last sample: the next block's first point ramps from
  // there. The last block's flags are read while this block's are written, so two sets alternate;
  // each counts its flags, so a block without such rows neither copies nor clears one. Audio thread only.
  std::bitset<10000> continuingRows_[2];
  int32_t continuingCount_[2] = {0, 0};
  uint8_t continuingLast_ = 0;
  uint8_t processingFlag_ = 0;
  uint8_t activeFlag_ = 0;
  uint8_t editorFlag_ = 1;
  std::atomic<int32_t> busy_{0};
  // setState calls under way: the values they load reach the host as one re-read, not as edits.
  std::atomic<int32_t> stateLoads_{0};
  double viewScaleFactor_ = 1.0;
  YEditor* editorView_ = nullptr;
  yvst3::BusList audioInputs_{vst3::kAudio, vst3::kInput};
  yvst3::BusList audioOutputs_{vst3::kAudio, vst3::kOutput};
  yvst3::BusList eventInputs_{vst3::kEvent, vst3::kInput};
  yvst3::BusList eventOutputs_{vst3::kEvent, vst3::kOutput};

 private:
  // setActive and setProcessing: the host's switch goes to flag; switching on sets the plug-in up
  // first (a full set-up when setUpInAnyCase, else only what changed). Called back from inside
  // another guarded operation (a host answering restartComponent) the switch is only recorded.
  vst3::tresult SwitchHostFlag(uint8_t& flag, vst3::TBool state, bool setUpInAnyCase, const char* context);

 public:
  // ---- parameters, processing and edits ----
  // Parameter ids: host-table rows 0 ... n-1, then these. MIDI controller c (0-127, 128 channel
  // pressure, 129 pitch bend) of channel block b is kFirstControllerId + b x 130 + c; a plug-in
  // with audio inputs has one block for all channels, one without has a block per channel.
  static constexpr vst3::ParamID kProgramChangeId = 32766;  // program list "Presets", never registered
  static constexpr vst3::ParamID kBypassId = 32767;
  static constexpr vst3::ParamID kFirstControllerId = 10000;
  static constexpr int32_t kControllersPerBlock = 130;
  static constexpr int32_t kChannelPressureController = 128;
  static constexpr int32_t kPitchBendController = 129;
  static constexpr int32_t kPresetCount = 128;
  // The outgoing queue is reserved for this many events at initialize, so steady blocks allocate
  // nothing; a host that never gives an output list gets at most kMaxQueuedOutgoingEvents, the
  // newest.
  static constexpr int32_t kReservedOutgoingEvents = 256;
  static constexpr int32_t kMaxQueuedOutgoingEvents = 1024;

  // ---- IEditController values and texts (YAudioPluginVST3AdapterParameters.cpp) ----
  // getParamNormalized: a value the host set and no block applied yet, else the plug-in's. Values
  // and texts hold the table shared (YAudioPluginBase::HoldParameterTableForReading), so they wait
  // only for a rebuild and never answer a made-up 0.0 or an empty text; under the audio thread's
  // marker a rebuilding table gives 0.0, an empty text, or 1 with 0.0 for getParamValueByString.
  // setParamNormalized keeps the value, within 0 ... 1 (NaN as 0, as a block's points), for a
  // registered row only; neither call waits or allocates.
  vst3::ParamValue getParamNormalized(vst3::ParamID id) override;
  vst3::tresult setParamNormalized(vst3::ParamID id, vst3::ParamValue value) override;
  // setParamNormalized for an id the row look-up by position does not find (the base's ids, a row
  // beyond the dense ids, a row without a parameter): out of line, so the common call stays a leaf.
  vst3::tresult SetUnlistedParamNormalized(vst3::ParamID id, vst3::ParamValue value);
  vst3::tresult getParamStringByValue(vst3::ParamID id, vst3::ParamValue valueNormalized,
                                      vst3::String128 string) override;
  vst3::tresult getParamValueByString(vst3::ParamID id, vst3::char16* string,
                                      vst3::ParamValue& valueNormalized) override;

  // IUnitInfo: one root unit with the program list "Presets" of 128 programs named by number.
  int32_t getUnitCount() override { return 1; }
  vst3::tresult getUnitInfo(int32_t unitIndex, vst3::UnitInfo& info) override;
  int32_t getProgramListCount() override { return 1; }
  vst3::tresult getProgramListInfo(int32_t listIndex, vst3::ProgramListInfo& info) override;
  vst3::tresult getProgramName(vst3::ProgramListID listId, int32_t programIndex, vst3::String128 name) override;
  vst3::tresult hasProgramPitchNames(vst3::ProgramListID listId, int32_t programIndex) override;
  vst3::tresult getProgramPitchName(vst3::ProgramListID listId, int32_t programIndex, int16_t midiPitch,
                                    vst3::String128 name) override;

  // The registration record of host-table row index: title, steps and default read under one
  // shared hold of the table (see getParamNormalized).
  vst3::ParameterInfo DescribeRow(int32_t index) const;
  // Up to 127 units of text and a zero, as hosts expect their 128-unit texts.
  static void CopyHostText(const YString& text, vst3::String128 out) noexcept;
  // The controller id of a MIDI channel and controller, as getMidiControllerAssignment answers it.
  vst3::ParamID ControllerId(int32_t channel, int32_t controller) const;

  // One point of a host parameter queue (YAudioPluginVST3AdapterProcess.cpp): a program change,
  // the bypass, a MIDI controller message at the offset, or a row value for HostSetParameter at
  // its sample, held there from the previous value with step, else ramped from the previous point
  // (dropped while the rebuild counter is above 0). Ids that would give a MIDI channel above 15
  // are ignored. Audio thread; a YException ends it quietly. A row value goes through run when
  // given (ApplyParameterChanges keeps one for the whole block: the locks are taken once).
  void ApplyParameterPoint(vst3::ParamID id, int32_t offset, double value, bool step = true,
                           YAudioPluginBase::HostPointRun* run = nullptr);

  // ---- YAudioPluginInterface: what the core tells the host ----
  // The handler's beginEdit, performEdit and endEdit with the row index as id; nothing without one.
  void BeginEdit(int32_t index) override;
  void PerformEdit(int32_t index, double value) override;
  void EndEdit(int32_t index) override;
  // beginEdit, performEdit (1.0 or 0.0) and endEdit of kBypassId, the host's bypass parameter, under
  // a raised rebuild counter so the host's echo is not applied back; nothing during a state load.
  // The overload without a state sends the current one. The bypass row of the host table is no
  // host parameter: its control's gestures never reach the handler (YAudioPluginInterface::IsHostRow).
  void SendBypassAutomation() override;
  void SendBypassAutomation(bool on);
  // The host's own parameter menu for a context click on row index's control: a middle press, or a
  // right press without Shift, Control or Alt (the core's own menu test), while the editor is open,
  // for an automatable row, in a host that answers IComponentHandler3 with a menu (Bitwig, found
  // anywhere in the host name, case ignored, is left to the core's menu). The menu gets the core's
  // entries (MakeHostMenuItem) with a YPluginContextMenuTarget and pops up at the event's point;
  // the event's kind becomes kConsumed, and so does the right release that follows for the row.
  // Any other event, or a host without the interface or a menu, leaves the event as it was. Every
  // reference taken is released on every path. A left press and a left release first open and close
  // the row's touch (YAudioPluginInterface::TouchAutomation: beginEdit, endEdit), as every adapter's
  // gestures do.
  void TouchAutomation(int32_t index, YInputEvent& event) override;
  // The host's item for one core entry: a separator (flags 1, empty name) for a negative command,
  // else the text's first 127 units with a terminator, the command as tag, flags 0; the rest zero.
  static vst3::ContextMenuItem MakeHostMenuItem(const YMenuEntry& entry) noexcept;
  // Every entry as a host item of menu with target, in order.
  static void AddHostMenuItems(vst3::IContextMenu& menu, const YMenuEntryArray& entries,
                               vst3::IContextMenuTarget* target);
  // Titles and step counts of the registered rows again, then restartComponent(20).
  void UpdateParameterNames() override;
  // A MIDI message of the plug-in for the host, queued for the next block with an output list
  // (YAudioPluginVST3AdapterMIDI.cpp). Audio thread.
  void GenerateMIDIEvent(int32_t offset, const uint8_t* bytes, int32_t length) override;

  // For tests: events waiting for an output list, and the pending host values.
  int32_t GetQueuedOutgoingEventCount();
  int32_t GetPendingValueCount() const noexcept;
  // The block's step: every pending host value is forgotten (the block's queues carry them).
  void ForgetPendingValues() noexcept { pendingEpoch_.fetch_add(1, std::memory_order_release); }

 private:
  // 32-byte aligned storage of VST3 events, freed with the adapter.
  struct EventBlock {
    vst3::Event* events = nullptr;
    int32_t capacity = 0;
    EventBlock() noexcept = default;
    EventBlock(const EventBlock&) = delete;
    EventBlock& operator=(const EventBlock&) = delete;
    ~EventBlock();
  };
  static vst3::Event* AllocateEvents(int32_t capacity);
  static void FreeEvents(vst3::Event* events) noexcept;
  // value (0..1; below 0 and NaN count as 0, above 1 as 1) times scale, to the nearest integer with
  // ties to even: the data bytes of MIDI messages.
  static int32_t ScaleUnit(double value, double scale) noexcept;
  // The queue's storage for capacity events, kept records moved to its front. Outgoing lock held.
  void ResizeOutgoingQueue(int32_t capacity);
  void ReserveEventStorage();
  // process, step by step.
  void ApplyParameterChanges(vst3::IParameterChanges* changes, int32_t sampleCount);
  void ReadTransport(const vst3::ProcessContext* context);
  void ScheduleIncomingEvents(vst3::IEventList* events);
  void ProcessBuses(vst3::ProcessData& data);
  // A block while a state load or a set-up holds the plug-in: each output bus gets the same bus's
  // input channel by channel; outputs without an input are cleared.
  static void PassThroughWhileBusy(const vst3::ProcessData& data) noexcept;
  void DeliverOutgoingEvents(vst3::IEventList* output);

  // The queue holds outgoingEventCount_ records from outgoingEventHead_ on (older ones dropped
  // from the front when the cap is reached).
  // The row whose right press opened the host's menu: its right release is consumed too, so the
  // core does not open its own menu after the host's. -1: none. GUI thread.
  int32_t hostMenuRow_ = -1;
  int32_t outgoingEventHead_ = 0;
  // The records of the last delivery: the host may read a data event's bytes through its pointer
  // until the next delivery replaces them.
  EventBlock delivered_;
  int32_t deliveredHead_ = 0;
  int32_t deliveredCount_ = 0;
};
