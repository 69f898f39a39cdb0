// YAudioPluginAAXAdapter: one AAX effect instance. To the host it is the instance's effect parameters
// (aax::AAX_CEffectParameters); to the plug-in core it is the host interface (YAudioPluginInterface)
// and it owns the product's plug-in. Made by CreateAAXInstance (YAAXEntry.h), deleted by the host.
//
//   auto* adapter = new YAudioPluginAAXAdapter(plugin);   // owns plugin; host name "ProTools", 44100 Hz
//   adapter->AttachHost(link);
//   adapter->EffectInit();                                // registers the parameters, prepares
//
// Parameter ids: "MasterBypassID" for the master bypass, the decimal row index of the host parameter
// table ("0", "1", ...) for the rest. An id is compared with "MasterBypassID" first; otherwise its
// leading decimal number is the row (white space and a sign allowed), so "abc" is row 0 and a number
// beyond the 32-bit range saturates to a row that does not exist.
//
// Failures: every host query and change answers -20004 for a YException and reports anything else as
// "SYSTEM EXCEPTION! YAudioPluginAAXAdapter::<operation>" (the default query with
// "YAudioPluginAAXAdapter::YAudioPluginAAXAdapter") before answering -20004. Nothing leaves towards
// the host as an exception except from NotificationReceived, which has no guard.
//
// Threads: host queries, changes and notifications on host threads; they only try the plug-in's
// ParameterLock, so a busy table reads as 0.0 and empty texts and the host never waits. EffectInit and
// TouchAutomation wait for it. GenerateMIDIEvent runs on the audio thread under the MIDI output lock.
// The destructor stops the interface tick first: it would otherwise run on the shared message
// thread into a half-destroyed object.
#pragma once

#include <atomic>
#include <cstdint>

#include "aax/AAXInterface.h"
#include "core/streams/YMemoryStream.h"
#include "core/text/YString.h"
#include "core/threads/YLock.h"
#include "plugin/core/YAudioPluginInterface.h"

class YAudioPlugin;
class YAAXGUI;
class YParameterInterface;

class YAudioPluginAAXAdapter : public aax::AAX_CEffectParameters, public YAudioPluginInterface {
 public:
  // The master bypass's id, name and its texts for short name fields.
  static constexpr const char* kBypassId = "MasterBypassID";
  static constexpr const char* kBypassName = "Master Bypass";
  // Parameter names are cut to this many units for the host.
  static constexpr int32_t kMaxParameterName = 32;
  // Steps of a continuous parameter.
  static constexpr int32_t kContinuousSteps = 128;
  static constexpr double kDefaultSampleRate = 44100.0;

  // Attaches plugin (owned from here on) with the format name "AAX"; host name "ProTools", 44100 Hz,
  // set up for it, then ready. A YException on the way ends construction quietly and leaves the
  // instance not ready (no latency reaches the host); anything else is reported.
  explicit YAudioPluginAAXAdapter(YAudioPlugin* plugin);
  ~YAudioPluginAAXAdapter() override;

  // ---- What construction and set-up decided ----
  bool IsReady() const noexcept { return ready_; }
  int32_t GetBaseChunkCount() const noexcept { return baseChunkCount_; }
  int32_t GetHostInputChannels() const noexcept { return inputChannels_; }
  int32_t GetHostOutputChannels() const noexcept { return outputChannels_; }
  YAAXGUI* GetView() const noexcept { return view_; }
  // The view attached to this instance (not owned; null: none). The view sets it and clears it.
  void SetView(YAAXGUI* view) noexcept { view_ = view; }

  // ---- Ids ----
  static bool IsBypassId(const char* id) noexcept;
  // The row an id addresses: its leading decimal number (after white space and a sign), 0 when it
  // does not begin with one, saturated to the int32 range.
  static int32_t ParseRow(const char* id) noexcept;
  // The decimal id of a row ("12").
  static void FormatRowId(int32_t index, char (&id)[16]) noexcept;

  // ---- Life cycle ----
  // Sample rate from the controller, the parameters (bypass first, then every automatable row), the
  // bypass packet on field 4, then PreparePlugin. -20004 when a step fails; the parameters
  // registered so far stay.
  aax::Result EffectInit() override;
  // Channel counts from the controller's stem formats, set-up, then the reported latency to the
  // controller; the controller's answer, 0 after a failure.
  virtual aax::Result PreparePlugin();

  // ---- Host queries and changes ----
  aax::Result NotificationReceived(uint32_t type, const void* data, uint32_t size) override;
  aax::Result GetParameterName(const char* id, aax::String* name) override;
  aax::Result GetParameterNameOfLength(const char* id, aax::String* name, int32_t length) override;
  // The row's normalized default (the bypass: 0.0).
  aax::Result GetParameterDefaultNormalizedValue(const char* id, double* value) override;
  aax::Result GetParameterStringFromValue(const char* id, double value, aax::String* text,
                                          int32_t maxLength) override;
  aax::Result GetParameterNormalizedValue(const char* id, double* value) override;
  aax::Result SetParameterNormalizedValue(const char* id, double value) override;
  aax::Result SetParameterNormalizedRelative(const char* id, double delta) override;
  aax::Result UpdateParameterNormalizedValue(const char* id, double value, aax::UpdateSource source) override;
  // Field 7: the block zeroed and the adapter's address in its first 8 bytes.
  aax::Result ResetFieldData(int32_t field, void* data, uint32_t size) override;

  // ---- What the core tells the host ----
  void TouchAutomation(int32_t index, YInputEvent& event) override;
  void BeginEdit(int32_t index) override;
  void PerformEdit(int32_t index, double value) override;
  void EndEdit(int32_t index) override;
  // The plug-in's current bypass state.
  void SendBypassAutomation() override;
  // "MasterBypassID" set at the host to 1.0 or 0.0 under a raised rebuild counter.
  void SendBypassAutomation(bool on);
  void GenerateMIDIEvent(int32_t offset, const uint8_t* bytes, int32_t length) override;
  // Stored; the controller hears of it only once the instance is ready.
  void ReportLatency(int32_t latency) override;
  // Asks the view's container for the size; always false (the host answers through the view).
  bool ChangeEditorSize(EditorSize size) override;
  void UpdateParameterNames() override {}
  void NotifyPresetChanged() override {}

  // ---- Outgoing MIDI ----
  // The events a block generated, posted at its end (the processing does it). Growth: the capacity
  // becomes the smallest power of two above the count, storage 32-byte aligned.
  struct MIDIQueue {
    aax::AAXMidiPacket* data = nullptr;
    int32_t capacity = 0;
    int32_t count = 0;
  };
  const MIDIQueue& GetOutgoingMIDI() const noexcept { return outgoingMIDI_; }
  YLock& GetMIDIOutputLock() noexcept { return midiOutputLock_; }

 private:
  // The row's parameter when index is an automatable row of the table, else null. Under the caller's
  // try of the ParameterLock.
  YParameterInterface* AutomatableRow(int32_t index) const noexcept;
  // The row's host name shortened to length, or empty (busy lock, no such row).
  YString RowName(int32_t index, int32_t length);
  // The row's normalized value or default; 0.0 for a busy lock or no such row.
  double RowValue(int32_t index, bool defaultValue);
  void RegisterBypassParameter();
  void RegisterRowParameter(int32_t index);
  void FreeOutgoingMIDI() noexcept;

  int32_t baseChunkCount_ = 0;
  YMemoryStream stateStream_;
  int32_t inputChannels_ = 0;
  int32_t outputChannels_ = 0;
  bool ready_ = false;
  YLock midiOutputLock_;
  MIDIQueue outgoingMIDI_;
  YAAXGUI* view_ = nullptr;

  // ---- chunks and processing ----
 public:
  // The adapter's own chunk, after the library's: the plug-in's whole host state.
  static constexpr uint32_t kStateChunkId = aax::FourCharCode("Vorn");
  // Channel pointers the stack array of one block holds (two buses); a wider plug-in gets no block.
  static constexpr int32_t kMaxBlockChannelPointers = 256;

  // The library's chunks plus "Vorn" at the index of the library's count. Other ids and indexes
  // reach the library unchanged. Main thread, one size query and one read at a time.
  aax::Result GetNumberOfChunks(int32_t* count) override;
  aax::Result GetChunkIDFromIndex(int32_t index, uint32_t* id) override;
  // "Vorn": serialises the state into the state stream and answers its size. -20004 after a
  // failure (a YException quietly, anything else reported with "...::GetChunkSize").
  aax::Result GetChunkSize(uint32_t id, int32_t* size) override;
  // "Vorn": the state of the last size query (serialised now without one) into the record's data
  // and size field; the host's header bytes stay untouched and the stream is empty afterwards.
  // -20008, nothing written, when the data does not fit the record's capacity; -20004 after a
  // failure (reported with "...::YAudioPluginAAXAdapter" unless a YException).
  aax::Result GetChunk(uint32_t id, aax::ChunkRecord* chunk) override;
  // "Vorn": the record's data loaded in place, no copy. -20008, the plug-in untouched, for data
  // that is not a whole state or a record whose size does not fit its capacity.
  aax::Result SetChunk(uint32_t id, const aax::ChunkRecord* chunk) override;
  // Bytes the state stream holds (between a size query and the chunk read only).
  int64_t GetPendingStateSize() noexcept { return stateStream_.Size(); }

  // One block of this instance from the host's context record: transport, incoming MIDI (feature
  // flags 1 bit 1), the audio through ProcessAudio, then the block's MIDI to the output node
  // (bit 2). A failure ends the block (a YException quietly, anything else reported with
  // "...::Process"); the MIDI output lock is never left held. Audio thread; allocates nothing once
  // the outgoing queue has grown to a block's events.
  void Process(const aax::ContextRecord& context);
  // The host transport into the interface's playbackInfo; unknown values stay -1 (meter 4/4).
  // A failure keeps the reset values of the fields not yet read.
  void GetPlaybackInfo();
  // The adapter that a context record's private data block (field 7) holds; YException when the
  // record, the block or the adapter is missing.
  static YAudioPluginAAXAdapter& FromContext(const aax::ContextRecord* context);

 protected:
  // The state a "Vorn" chunk carries: SaveStateForHost. Derived adapters may carry more.
  virtual void WriteChunkState(YStream& output);

 private:
  void ScheduleIncomingMIDI(const aax::ContextRecord& context);
  // The block's queued events to the MIDI output node when post, else dropped; the queue is empty
  // afterwards and keeps its storage.
  void PostOutgoingMIDI(const aax::ContextRecord& context, bool post);
  // The host's inputs (field 0, and the side chain of field 1) into the block's array of b buses
  // of c entries, bounded by the host array's length (field 8).
  void MapInputs(const aax::ContextRecord& context, float** channels, int32_t b, int32_t c) const noexcept;
  // Channels of each auxiliary output stem: the description declares them stereo.
  static constexpr int32_t kAuxOutputChannels = 2;
  // The host's output entries into c slots per bus; entries the host has no channel for stay null
  // (ProcessAudio completes them with scratch).
  void MapOutputs(const aax::ContextRecord& context, float** channels, int32_t buses, int32_t c) const noexcept;
  // A block while a state load or a set-up holds the plug-in: the host's inputs go to its outputs
  // channel by channel, outputs without an input are cleared.
  void PassThroughWhileBusy(const aax::ContextRecord& context, int32_t frames) const noexcept;
};
