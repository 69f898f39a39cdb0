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
#include <cstdint>

#include "core/containers/YInlineArray.h"
#include "core/threads/YLock.h"
#include "plugin/YAudioPluginInterface.h"
#include "vst3/VST3Interface.h"
#include "vst3/base/BusList.h"
#include "vst3/base/EditControllerEx1.h"

class YAudioPlugin;

// A value the host set through setParamNormalized that no block has applied yet.
struct YPendingHostValue {
  int32_t id;
  double value;
};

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
  // with the plug-in untouched when the block cannot be loaded; getState passes on the host
  // stream's answer to its one write.
  vst3::tresult setState(vst3::IBStream* state) override;
  vst3::tresult getState(vst3::IBStream* state) override;

  // ---- IEditController ----
  vst3::tresult setComponentState(vst3::IBStream* state) override;
  // The edit controller keeps the handler counted; the adapter's own uncounted copy is what it
  // calls the host through.
  vst3::tresult setComponentHandler(vst3::IComponentHandler* handler) override;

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
  vst3::tresult process(vst3::ProcessData& data) override;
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
  // Stores the latency, then restartComponent(8) unless no handler is set or the busy flag is taken.
  void ReportLatency(int32_t latency) override;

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
  vst3::IComponentHandler* componentHandler_ = nullptr;  // not counted; the base holds the reference
  YLock outgoingEventLock_;
  // MIDI for the host, in 32-byte aligned storage (freed with the aligned operator delete[]).
  vst3::Event* outgoingEvents_ = nullptr;
  int32_t outgoingEventCount_ = 0;
  int32_t outgoingEventCapacity_ = 0;
  YInlineArray<YPendingHostValue, 16, false> pendingValues_;
  YLock pendingValuesLock_;
  uint8_t processingFlag_ = 0;
  uint8_t activeFlag_ = 0;
  uint8_t editorFlag_ = 1;
  std::atomic<int32_t> busy_{0};
  double viewScaleFactor_ = 1.0;
  YEditor* editorView_ = nullptr;
  yvst3::BusList audioInputs_{vst3::kAudio, vst3::kInput};
  yvst3::BusList audioOutputs_{vst3::kAudio, vst3::kOutput};
  yvst3::BusList eventInputs_{vst3::kEvent, vst3::kInput};
  yvst3::BusList eventOutputs_{vst3::kEvent, vst3::kOutput};

 private:
  // The part of setActive and setProcessing after the busy flag is taken.
  void SwitchOn(bool setUpInAnyCase, const char* context);
};
