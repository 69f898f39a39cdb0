// AAXInterface: the AAX layer as this library sees it. No AAX host runs on Linux and no AAX library is
// available here, so the layer below the adapter is our own: small interfaces named after the calls
// the adapter, the description and the view make, implemented on the plug-in side where the AAX
// library would implement them (AAX_CEffectParameters, AAX_CEffectGUI, the parameter manager and the
// packet dispatcher) and left abstract where the host implements them (the effect collection and its
// descriptors, the controller, the transport, the automation delegate, the view container and the
// MIDI nodes). The component-framework exports that register a module with a real host belong to the
// AAX library and are not built.
//
//   aax::EffectCollection& collection = host.Collection();        // host side
//   DescribeAAXEffects(&collection);                              // the module's description
//   auto* effect = static_cast<aax::AAX_CEffectParameters*>(createProcedure());
//   effect->AttachHost(aax::HostLink{&controller, &automation, &transport});
//   effect->EffectInit();
//
// Result codes are the host's: 0 success, negative errors. Four-character codes are 32-bit values
// with the first character in the most significant byte. Records a host reads or writes in place
// (context record, MIDI packet, chunk record) have their layout pinned by static_asserts below.
//
// Threads: descriptions and creation on the host's loading thread; parameter calls and notifications
// on host threads; the process procedure on the audio thread. The parameter list is built by
// EffectInit and only read afterwards, so the plug-in-side classes keep no lock of their own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace aax {

using Result = int32_t;
inline constexpr Result kSuccess = 0;
inline constexpr Result kErrorNullObject = -20004;
inline constexpr Result kErrorInvalidChunkIndex = -20006;
inline constexpr Result kErrorIncorrectChunkSize = -20008;

constexpr uint32_t FourCharCode(const char (&code)[5]) noexcept {
  return (static_cast<uint32_t>(static_cast<uint8_t>(code[0])) << 24) |
         (static_cast<uint32_t>(static_cast<uint8_t>(code[1])) << 16) |
         (static_cast<uint32_t>(static_cast<uint8_t>(code[2])) << 8) | static_cast<uint32_t>(static_cast<uint8_t>(code[3]));
}

// ---- Stem formats ----
// Format number in the upper 16 bits, channel count in the lower 16.
using StemFormat = uint32_t;
inline constexpr StemFormat kStemFormatNone = 0xFF9C0000u;  // format -100, no channels
inline constexpr StemFormat kStemFormatStereo = 0x00010002u;
constexpr int32_t StemChannelCount(StemFormat format) noexcept { return static_cast<int32_t>(format & 0xFFFFu); }

// ---- Context record ----
// The host builds one record per instance; field i is an 8-byte entry, most of them pointers.
enum ContextField : int32_t {
  kFieldAudioInputs = 0,   // float* const*: the host's input channels
  kFieldSideChain = 1,     // int32_t*: side-chain index into the inputs (two input buses only)
  kFieldAudioOutputs = 2,  // float* const*: the host's output channels
  kFieldBufferLength = 3,  // int32_t*: samples in the block
  kFieldBypass = 4,        // data-in port of the master bypass
  kFieldMIDIInput = 5,     // MIDINode*
  kFieldMIDIOutput = 6,    // MIDINode*
  kFieldPrivateData = 7,   // void*: a block whose first 8 bytes hold the instance's adapter
  // Ours: real hosts fix the input array's length by their own contract; our harness says it.
  kFieldInputCount = 8,    // int32_t*: entries in the host's input array
  kContextFieldCount = 9,
};

struct ContextRecord {
  void* fields[kContextFieldCount];

  template <typename T>
  T* Field(int32_t index) const noexcept {
    return index >= 0 && index < kContextFieldCount ? static_cast<T*>(fields[index]) : nullptr;
  }
};
static_assert(sizeof(void*) == 8, "the context record's fields are 8-byte entries");
static_assert(offsetof(ContextRecord, fields) == 0 && sizeof(ContextRecord) == 8 * kContextFieldCount);

// The procedure the description registers for every component: first and past-the-end entry of the
// host's array of context-record pointers.
using ProcessProcedure = void (*)(ContextRecord* const* first, ContextRecord* const* end);

// The private data block (field 7) the host allocates per instance.
inline constexpr int32_t kPrivateDataSize = 8;

// ---- MIDI ----
// The host's MIDI packet layout.
struct AAXMidiPacket {
  uint32_t offset;  // sample offset in the block
  uint32_t length;  // byte count: 4 for every event the adapter queues
  uint8_t bytes[4];
  int32_t immediate;
};
static_assert(sizeof(AAXMidiPacket) == 16 && offsetof(AAXMidiPacket, length) == 4 &&
              offsetof(AAXMidiPacket, bytes) == 8 && offsetof(AAXMidiPacket, immediate) == 12);

// What a MIDI input node yields for one block.
struct MIDIBuffer {
  uint32_t packetCount;
  AAXMidiPacket* packets;
};
static_assert(offsetof(MIDIBuffer, packets) == 8);

enum class MIDINodeKind : int32_t { Input = 0, Output = 1 };
inline constexpr uint32_t kAllMIDIChannels = 0xFFFF;

class MIDINode {
 public:
  virtual ~MIDINode() = default;
  // The block's incoming packets (input nodes).
  virtual MIDIBuffer* GetNodeBuffer() = 0;
  // One outgoing packet (output nodes).
  virtual Result PostMIDIPacket(const AAXMidiPacket& packet) = 0;
};

// ---- Host services ----
class Controller {
 public:
  virtual ~Controller() = default;
  virtual Result GetSampleRate(float* rate) = 0;
  virtual Result GetInputStemFormat(StemFormat* format) = 0;
  virtual Result GetOutputStemFormat(StemFormat* format) = 0;
  // The instance's signal latency in samples.
  virtual Result SetSignalLatency(int32_t samples) = 0;
};

// The host transport. Positions are ticks of 1/kTicksPerQuarterNote quarter note.
inline constexpr int64_t kTicksPerQuarterNote = 960000;
class Transport {
 public:
  virtual ~Transport() = default;
  virtual Result GetSampleLocation(int64_t* samples) = 0;
  virtual Result GetTempo(double* beatsPerMinute) = 0;
  virtual Result GetTickPosition(int64_t* ticks) = 0;
  virtual Result GetTimeSignature(int32_t* numerator, int32_t* denominator) = 0;
  virtual Result GetLoop(bool* looping, int64_t* startTicks, int64_t* endTicks) = 0;
  virtual Result IsPlaying(bool* playing) = 0;
};

// Gestures and values the plug-in sends; a value set is echoed back through the effect's
// UpdateParameterNormalizedValue by the host.
class AutomationDelegate {
 public:
  virtual ~AutomationDelegate() = default;
  virtual Result TouchParameter(const char* id) = 0;
  virtual Result SetParameterValue(const char* id, double value) = 0;
  virtual Result ReleaseParameter(const char* id) = 0;
};

struct Point {
  float vertical;
  float horizontal;
};

// The host's container of a view.
inline constexpr int32_t kViewContainerNativeWindow = 3;
inline constexpr uint32_t kModifierSecondaryButton = 0x10;
class ViewContainer {
 public:
  virtual ~ViewContainer() = default;
  virtual int32_t GetType() = 0;
  virtual void* GetNativePointer() = 0;
  virtual Result GetModifiers(uint32_t* modifiers) = 0;
  virtual Result HandleParameterMouseDown(const char* id, uint32_t modifiers) = 0;
  virtual Result HandleParameterMouseUp(const char* id, uint32_t modifiers) = 0;
  virtual Result SetViewSize(const Point& size) = 0;
};

// The host services one instance reaches; any may be null.
struct HostLink {
  Controller* controller = nullptr;
  AutomationDelegate* automation = nullptr;
  Transport* transport = nullptr;
};

// The 8-bit text object of the host's string arguments and of the two text notifications.
class String {
 public:
  String() = default;
  explicit String(std::string_view text) : text_(text) {}
  void Set(std::string_view text) { text_.assign(text.data(), text.size()); }
  const char* Get() const noexcept { return text_.c_str(); }
  int32_t Length() const noexcept { return static_cast<int32_t>(text_.size()); }

 private:
  std::string text_;
};

// ---- Notifications (type codes) ----
inline constexpr uint32_t kNotificationOfflineOn = FourCharCode("AXof");
inline constexpr uint32_t kNotificationOfflineOff = FourCharCode("AXox");
inline constexpr uint32_t kNotificationTrackName = FourCharCode("AXtn");  // data: const String*
inline constexpr uint32_t kNotificationSessionPath = FourCharCode("AXsp");  // data: const String*

// ---- Parameters ----
enum class ValueType : int32_t { Bool, Float };
enum class Taper : int32_t { Linear, TwoState };
enum class StepKind : int32_t { Discrete = 0, Continuous = 1 };

// What a parameter is registered with. Display texts: the two-state display's (first, second);
// empty for a display whose texts come from the effect.
struct ParameterInfo {
  std::string id;
  std::string name;
  ValueType type = ValueType::Float;
  double defaultValue = 0.0;
  Taper taper = Taper::Linear;
  std::vector<std::string> displayTexts;
  int32_t steps = 128;
  StepKind kind = StepKind::Continuous;
  bool automatable = true;
};

class Parameter {
 public:
  explicit Parameter(ParameterInfo info) : info_(std::move(info)), value_(info_.defaultValue) {}
  const ParameterInfo& Info() const noexcept { return info_; }
  const std::string& Id() const noexcept { return info_.id; }
  double GetNormalizedValue() const noexcept { return value_; }
  // Clamped to 0..1 (NaN to 0); a two-state parameter keeps 0 or 1.
  void SetNormalizedValue(double value) noexcept;
  // The floating-point setter: the value as given, unclamped.
  void SetValueWithFloat(float value) noexcept { value_ = static_cast<double>(value); }

 private:
  ParameterInfo info_;
  double value_;
};

class ParameterManager {
 public:
  // A second parameter with an id already known throws std::invalid_argument.
  Parameter& Add(ParameterInfo info);
  Parameter* Find(std::string_view id) const noexcept;
  int32_t Count() const noexcept { return static_cast<int32_t>(parameters_.size()); }
  Parameter& Get(int32_t index) const { return *parameters_.at(static_cast<size_t>(index)); }
  void Reserve(int32_t count);

 private:
  std::vector<std::unique_ptr<Parameter>> parameters_;
  std::unordered_map<std::string, Parameter*> byId_;
};

// Which context field a parameter's host value is delivered to.
class PacketDispatcher {
 public:
  void RegisterPacket(std::string_view id, int32_t field);
  // -1 for an id not registered.
  int32_t GetField(std::string_view id) const noexcept;
  int32_t Count() const noexcept { return static_cast<int32_t>(entries_.size()); }

 private:
  std::vector<std::pair<std::string, int32_t>> entries_;
};

enum class UpdateSource : int32_t { Unspecified = 0, Host = 1, Delegate = 2 };

// ---- Chunks ----
// The host's chunk record: size at 0, host header bytes 4 to 55 (the first four of them ours: the
// data bytes the host made room for, which real hosts fix by their own contract), data from 56.
struct ChunkRecord {
  int32_t size;
  int32_t capacity;
  uint8_t hostFields[48];

  uint8_t* Data() noexcept { return reinterpret_cast<uint8_t*>(this) + kDataOffset; }
  const uint8_t* Data() const noexcept { return reinterpret_cast<const uint8_t*>(this) + kDataOffset; }
  static constexpr int32_t kDataOffset = 56;
};
static_assert(offsetof(ChunkRecord, size) == 0 && offsetof(ChunkRecord, capacity) == 4 &&
              sizeof(ChunkRecord) == ChunkRecord::kDataOffset);

// The library's own chunk: the registered parameters' values.
inline constexpr uint32_t kParameterChunkId = FourCharCode("elck");

// ---- Effect parameters ----
// The plug-in side's data model of one instance, created by the description's create procedure 0.
class AAX_CEffectParameters {
 public:
  AAX_CEffectParameters() = default;
  AAX_CEffectParameters(const AAX_CEffectParameters&) = delete;
  AAX_CEffectParameters& operator=(const AAX_CEffectParameters&) = delete;
  virtual ~AAX_CEffectParameters() = default;

  // The host services of this instance, before EffectInit.
  void AttachHost(const HostLink& link) noexcept { host_ = link; }
  Controller* GetController() const noexcept { return host_.controller; }
  Transport* GetTransport() const noexcept { return host_.transport; }
  AutomationDelegate* GetAutomationDelegate() const noexcept { return host_.automation; }
  ParameterManager& Parameters() noexcept { return parameters_; }
  const ParameterManager& Parameters() const noexcept { return parameters_; }
  PacketDispatcher& Packets() noexcept { return packets_; }
  const PacketDispatcher& Packets() const noexcept { return packets_; }

  // ---- Virtual operations, in slot order ----
  // Counts the notification; 0.
  virtual Result NotificationReceived(uint32_t type, const void* data, uint32_t size);
  // The registered parameter's name (-20004 for an unknown id).
  virtual Result GetParameterName(const char* id, String* name);
  // The registered name cut to length units.
  virtual Result GetParameterNameOfLength(const char* id, String* name, int32_t length);
  virtual Result GetParameterDefaultNormalizedValue(const char* id, double* value);
  // The value as a decimal text, or a two-state parameter's display text.
  virtual Result GetParameterStringFromValue(const char* id, double value, String* text, int32_t maxLength);
  virtual Result GetParameterNormalizedValue(const char* id, double* value);
  virtual Result SetParameterNormalizedValue(const char* id, double value);
  virtual Result SetParameterNormalizedRelative(const char* id, double delta);
  // The registered parameter takes the host's value.
  virtual Result UpdateParameterNormalizedValue(const char* id, double value, UpdateSource source);
  virtual Result ResetFieldData(int32_t field, void* data, uint32_t size);
  // One chunk, "elck": per registered parameter, in registration order, the id's byte count (int32),
  // the id, the value (double), all little-endian, after the parameter count (int32).
  virtual Result GetNumberOfChunks(int32_t* count);
  virtual Result GetChunkIDFromIndex(int32_t index, uint32_t* id);
  virtual Result GetChunkSize(uint32_t id, int32_t* size);
  // -20008 when the data does not fit the record's capacity.
  virtual Result GetChunk(uint32_t id, ChunkRecord* chunk);
  // -20008, and nothing changed, for a record that cannot be read whole.
  virtual Result SetChunk(uint32_t id, const ChunkRecord* chunk);
  virtual Result EffectInit() = 0;

  // ---- Gestures and values to the host ----
  // Through the automation delegate; -20004 without one.
  Result TouchParameter(const char* id);
  Result SetParameterValue(const char* id, double value);
  Result ReleaseParameter(const char* id);

  int32_t GetHandledNotificationCount() const noexcept { return handledNotifications_; }

 private:
  std::vector<uint8_t> SerializeParameters() const;

  HostLink host_;
  ParameterManager parameters_;
  PacketDispatcher packets_;
  int32_t handledNotifications_ = 0;
};

// ---- Effect GUI ----
// The plug-in side's view of one instance, created by the description's create procedure 1.
class AAX_CEffectGUI {
 public:
  AAX_CEffectGUI() = default;
  AAX_CEffectGUI(const AAX_CEffectGUI&) = delete;
  AAX_CEffectGUI& operator=(const AAX_CEffectGUI&) = delete;
  virtual ~AAX_CEffectGUI() = default;

  // The library links the view to its instance and container before calling the operations below.
  void AttachEffect(AAX_CEffectParameters* effect) noexcept { effect_ = effect; }
  void AttachContainer(ViewContainer* container) noexcept { container_ = container; }
  AAX_CEffectParameters* GetEffectParameters() const noexcept { return effect_; }
  ViewContainer* GetViewContainer() const noexcept { return container_; }

  virtual Result GetViewSize(Point* size) const = 0;
  virtual Result Draw() { return kSuccess; }
  virtual Result TimerWakeup() { return kSuccess; }
  virtual void CreateViewContents() {}
  virtual void CreateViewContainer() {}
  virtual void DeleteViewContainer() {}

 private:
  AAX_CEffectParameters* effect_ = nullptr;
  ViewContainer* container_ = nullptr;
};

// ---- Description ----
class PropertyMap {
 public:
  virtual ~PropertyMap() = default;
  virtual Result AddProperty(int32_t id, uint32_t value) = 0;
};

enum Property : int32_t {
  kPropertyManufacturerId = 11,
  kPropertyProductId = 12,
  kPropertyPlugInId = 13,
  kPropertySecondPlugInId = 14,
  kPropertyInputStemFormat = 51,
  kPropertyOutputStemFormat = 52,
  kPropertyNativeProcessing = 60,
  kPropertyUsesClientGUI = 304,
  kPropertyConstraintFlags = 308,
};

// Port kind of the master bypass's data-in port.
inline constexpr int32_t kDataInPortBypass = 1;

class ComponentDescriptor {
 public:
  virtual ~ComponentDescriptor() = default;
  virtual Result AddAudioIn(int32_t field) = 0;
  virtual Result AddSideChainIn(int32_t field) = 0;
  virtual Result AddAudioOut(int32_t field) = 0;
  virtual Result AddAuxOutputStem(int32_t fieldArgument, StemFormat format, const char* name) = 0;
  virtual Result AddAudioBufferLength(int32_t field) = 0;
  virtual Result AddDataInPort(int32_t field, uint32_t packetSize, int32_t kind) = 0;
  virtual Result AddMIDINode(int32_t field, MIDINodeKind kind, const char* name, uint32_t channelMask) = 0;
  virtual Result AddPrivateData(int32_t field, int32_t size, int32_t options) = 0;
  // A new map owned by the descriptor (null: none).
  virtual PropertyMap* NewPropertyMap() = 0;
  virtual Result AddProcessProcedure(ProcessProcedure procedure, PropertyMap* properties) = 0;
};

// What a create procedure returns: slot 0 an AAX_CEffectParameters*, slot 1 an AAX_CEffectGUI*.
using CreateProcedure = void* (*)();
enum CreateProcedureSlot : int32_t { kCreateEffectParameters = 0, kCreateEffectGUI = 1 };

class EffectDescriptor {
 public:
  virtual ~EffectDescriptor() = default;
  // A new component owned by the effect (null: none).
  virtual ComponentDescriptor* NewComponentDescriptor() = 0;
  virtual Result AddComponent(ComponentDescriptor* component) = 0;
  virtual Result AddName(const char* name) = 0;
  virtual Result AddCreateProcedure(int32_t slot, CreateProcedure procedure) = 0;
};

class EffectCollection {
 public:
  virtual ~EffectCollection() = default;
  // A new descriptor owned by the collection (null: none).
  virtual EffectDescriptor* NewDescriptor() = 0;
  virtual Result AddEffect(const char* name, EffectDescriptor* effect) = 0;
  virtual Result SetManufacturerName(const char* name) = 0;
  virtual Result AddPackageName(const char* name) = 0;
  virtual Result SetPackageVersion(uint32_t version) = 0;
};

}  // namespace aax
