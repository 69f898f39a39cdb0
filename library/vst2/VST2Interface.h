// VST2Interface: the binary records, opcodes and function types through which a VST2 host and a
// plug-in module talk, declared from the published binary layout for x86-64 Linux (natural
// alignment, System V calls). Nothing here has behaviour; every size and every offset a host reads
// is pinned by a static_assert below, because a wrong offset would not fail to compile, it would
// make the host read garbage.
//
//   vst2::Effect* effect = entry(&HostCallback);               // the module's exported entry
//   effect->dispatcher(effect, vst2::kEffectOpen, 0, 0, nullptr, 0.0f);
//   effect->processReplacing(effect, inputs, outputs, 512);
#pragma once

#include <cstddef>
#include <cstdint>

namespace vst2 {

struct Effect;

// Host callback and effect dispatcher share one shape: (effect, opcode, index, value, ptr, opt).
using HostCallback = intptr_t (*)(Effect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr,
                                  float opt);
using DispatcherProc = intptr_t (*)(Effect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr,
                                    float opt);
using ProcessProc = void (*)(Effect* effect, float** inputs, float** outputs, int32_t frames);
using ProcessDoubleProc = void (*)(Effect* effect, double** inputs, double** outputs, int32_t frames);
using SetParameterProc = void (*)(Effect* effect, int32_t index, float value);
using GetParameterProc = float (*)(Effect* effect, int32_t index);

// "VstP", the first word of every effect record.
inline constexpr int32_t kEffectMagic = 0x56737450;

// Four-character code with the first character in the most significant byte ("CrvC" = 1131574851).
constexpr int32_t FourCharCode(const char (&code)[5]) noexcept {
  return static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint8_t>(code[0])) << 24) |
                              (static_cast<uint32_t>(static_cast<uint8_t>(code[1])) << 16) |
                              (static_cast<uint32_t>(static_cast<uint8_t>(code[2])) << 8) |
                              static_cast<uint32_t>(static_cast<uint8_t>(code[3])));
}

// The record the host receives and keeps for the instance's whole life.
struct Effect {
  int32_t magic;
  DispatcherProc dispatcher;
  ProcessProc process;  // the old accumulating form
  SetParameterProc setParameter;
  GetParameterProc getParameter;
  int32_t numPrograms;
  int32_t numParams;
  int32_t numInputs;
  int32_t numOutputs;
  int32_t flags;
  intptr_t reserved1;
  intptr_t reserved2;
  int32_t initialDelay;
  int32_t realQualities;
  int32_t offQualities;
  float ioRatio;
  void* object;  // the plug-in side's own object
  void* user;    // the host's
  int32_t uniqueID;
  int32_t version;
  ProcessProc processReplacing;
  ProcessDoubleProc processDoubleReplacing;
  uint8_t future[56];
};

// Bits of Effect::flags.
enum EffectFlag : int32_t {
  kFlagHasEditor = 1 << 0,
  kFlagCanReplacing = 1 << 4,
  kFlagProgramChunks = 1 << 5,
  kFlagIsSynth = 1 << 8,
  kFlagNoSoundInStop = 1 << 9,
  kFlagCanDoubleReplacing = 1 << 12,
};

// Opcodes of the effect's dispatcher (the host asks the plug-in).
enum EffectOpcode : int32_t {
  kEffectOpen = 0,
  kEffectClose = 1,
  kEffectSetProgram = 2,
  kEffectGetProgram = 3,
  kEffectSetProgramName = 4,
  kEffectGetProgramName = 5,
  kEffectGetParamLabel = 6,
  kEffectGetParamDisplay = 7,
  kEffectGetParamName = 8,
  kEffectSetSampleRate = 10,
  kEffectSetBlockSize = 11,
  kEffectMainsChanged = 12,
  kEffectEditGetRect = 13,
  kEffectEditOpen = 14,
  kEffectEditClose = 15,
  kEffectEditIdle = 19,
  kEffectGetChunk = 23,
  kEffectSetChunk = 24,
  kEffectProcessEvents = 25,
  kEffectCanBeAutomated = 26,
  kEffectGetInputProperties = 33,
  kEffectGetOutputProperties = 34,
  kEffectGetCategory = 35,
  kEffectSetSpeakerArrangement = 42,
  kEffectSetBypass = 44,
  kEffectGetEffectName = 45,
  kEffectGetVendorString = 47,
  kEffectGetProductString = 48,
  kEffectGetVendorVersion = 49,
  kEffectCanDo = 51,
  kEffectGetTailSize = 52,
  kEffectGetVstVersion = 58,
  kEffectEditKeyDown = 59,
  kEffectEditKeyUp = 60,
  kEffectGetMidiKeyName = 66,
  kEffectGetSpeakerArrangement = 69,
  kEffectStartProcess = 71,
  kEffectStopProcess = 72,
  kEffectSetProcessPrecision = 77,
};

// Opcodes of the host callback (the plug-in asks the host). A host answers 0 to one it does not know.
enum HostOpcode : int32_t {
  kHostAutomate = 0,
  kHostVersion = 1,
  kHostWantMidi = 6,
  kHostGetTime = 7,
  kHostProcessEvents = 8,
  kHostIOChanged = 13,
  kHostSizeWindow = 15,
  kHostGetSampleRate = 16,
  kHostGetBlockSize = 17,
  kHostGetCurrentProcessLevel = 23,
  kHostGetProductString = 33,
  kHostUpdateDisplay = 42,
  kHostBeginEdit = 43,
  kHostEndEdit = 44,
};

// Answers of kHostGetCurrentProcessLevel.
inline constexpr intptr_t kProcessLevelRealtime = 2;
inline constexpr intptr_t kProcessLevelOffline = 4;

// The host's transport of one block.
struct TimeInfo {
  double samplePos;
  double sampleRate;
  double nanoSeconds;
  double ppqPos;
  double tempo;
  double barStartPos;
  double cycleStartPos;
  double cycleEndPos;
  int32_t timeSigNumerator;
  int32_t timeSigDenominator;
  int32_t smpteOffset;
  int32_t smpteFrameRate;
  int32_t samplesToNextClock;
  int32_t flags;
};

enum TimeInfoFlag : int32_t {
  kTimeTransportChanged = 1,
  kTimeTransportPlaying = 1 << 1,
  kTimeCycleActive = 1 << 2,
  kTimeRecording = 1 << 3,
  kTimeAutomationWriting = 1 << 6,
  kTimeAutomationReading = 1 << 7,
  kTimeNanosValid = 1 << 8,
  kTimePpqPosValid = 1 << 9,
  kTimeTempoValid = 1 << 10,
  kTimeBarsValid = 1 << 11,
  kTimeCyclePosValid = 1 << 12,
  kTimeSigValid = 1 << 13,
  kTimeSmpteValid = 1 << 14,
  kTimeClockValid = 1 << 15,
};

// Header common to every event of an event block.
struct Event {
  int32_t type;
  int32_t byteSize;
  int32_t deltaFrames;
  int32_t flags;
  uint8_t data[16];
};

enum EventType : int32_t {
  kEventMidi = 1,
  kEventSysEx = 6,
};

struct MidiEvent {
  int32_t type;  // kEventMidi
  int32_t byteSize;
  int32_t deltaFrames;
  int32_t flags;
  int32_t noteLength;
  int32_t noteOffset;
  uint8_t midiData[4];  // status, data 1, data 2, reserved
  int8_t detune;
  uint8_t noteOffVelocity;
  uint8_t reserved1;
  uint8_t reserved2;
};

// A host's or a plug-in's list of events; the pointer array really holds numEvents entries, so
// readers go through the address of the first entry, never index the declared two.
struct Events {
  int32_t numEvents;
  intptr_t reserved;
  Event* events[2];
};

struct Rect {
  int16_t top;
  int16_t left;
  int16_t bottom;
  int16_t right;
};

struct PinProperties {
  char label[64];
  int32_t flags;
  int32_t arrangementType;
  char shortLabel[8];
  uint8_t future[48];
};

enum PinFlag : int32_t {
  kPinIsActive = 1,
  kPinIsStereo = 2,
  kPinUseSpeaker = 4,
};

// Speaker arrangement types: consecutive from user-defined -2 to 8.0 music 25.
enum SpeakerArrangementType : int32_t {
  kSpeakerArrUserDefined = -2,
  kSpeakerArrEmpty = -1,
  kSpeakerArrMono = 0,
  kSpeakerArrStereo = 1,
};

// Only type and channel count are read; the speaker records that follow are not.
struct SpeakerArrangement {
  int32_t type;
  int32_t numChannels;
};

struct MidiKeyName {
  int32_t thisProgramIndex;
  int32_t thisKeyNumber;
  char keyName[64];
  int32_t reserved;
  int32_t flags;
};

// Longest texts written into host buffers whose size the interface does not pass (the zero byte
// comes after them).
inline constexpr int32_t kMaxProgramNameLength = 23;
inline constexpr int32_t kMaxParameterNameLength = 24;
inline constexpr int32_t kMaxLabelLength = 63;
inline constexpr int32_t kMaxEffectNameLength = 31;
inline constexpr int32_t kMaxVendorLength = 63;
inline constexpr int32_t kMaxProductLength = 63;
// The buffer a host fills with its product string.
inline constexpr int32_t kHostProductStringSize = 256;

static_assert(sizeof(Effect) == 192);
static_assert(offsetof(Effect, magic) == 0);
static_assert(offsetof(Effect, dispatcher) == 8);
static_assert(offsetof(Effect, process) == 16);
static_assert(offsetof(Effect, setParameter) == 24);
static_assert(offsetof(Effect, getParameter) == 32);
static_assert(offsetof(Effect, numPrograms) == 40);
static_assert(offsetof(Effect, numParams) == 44);
static_assert(offsetof(Effect, numInputs) == 48);
static_assert(offsetof(Effect, numOutputs) == 52);
static_assert(offsetof(Effect, flags) == 56);
static_assert(offsetof(Effect, reserved1) == 64);
static_assert(offsetof(Effect, reserved2) == 72);
static_assert(offsetof(Effect, initialDelay) == 80);
static_assert(offsetof(Effect, realQualities) == 84);
static_assert(offsetof(Effect, offQualities) == 88);
static_assert(offsetof(Effect, ioRatio) == 92);
static_assert(offsetof(Effect, object) == 96);
static_assert(offsetof(Effect, user) == 104);
static_assert(offsetof(Effect, uniqueID) == 112);
static_assert(offsetof(Effect, version) == 116);
static_assert(offsetof(Effect, processReplacing) == 120);
static_assert(offsetof(Effect, processDoubleReplacing) == 128);
static_assert(offsetof(Effect, future) == 136);

static_assert(sizeof(TimeInfo) == 88);
static_assert(offsetof(TimeInfo, samplePos) == 0);
static_assert(offsetof(TimeInfo, sampleRate) == 8);
static_assert(offsetof(TimeInfo, nanoSeconds) == 16);
static_assert(offsetof(TimeInfo, ppqPos) == 24);
static_assert(offsetof(TimeInfo, tempo) == 32);
static_assert(offsetof(TimeInfo, barStartPos) == 40);
static_assert(offsetof(TimeInfo, cycleStartPos) == 48);
static_assert(offsetof(TimeInfo, cycleEndPos) == 56);
static_assert(offsetof(TimeInfo, timeSigNumerator) == 64);
static_assert(offsetof(TimeInfo, timeSigDenominator) == 68);
static_assert(offsetof(TimeInfo, smpteOffset) == 72);
static_assert(offsetof(TimeInfo, smpteFrameRate) == 76);
static_assert(offsetof(TimeInfo, samplesToNextClock) == 80);
static_assert(offsetof(TimeInfo, flags) == 84);

static_assert(sizeof(Event) == 32);
static_assert(offsetof(Event, type) == 0);
static_assert(offsetof(Event, byteSize) == 4);
static_assert(offsetof(Event, deltaFrames) == 8);
static_assert(offsetof(Event, flags) == 12);
static_assert(sizeof(MidiEvent) == 32);
static_assert(offsetof(MidiEvent, noteLength) == 16);
static_assert(offsetof(MidiEvent, noteOffset) == 20);
static_assert(offsetof(MidiEvent, midiData) == 24);
static_assert(offsetof(MidiEvent, detune) == 28);
static_assert(offsetof(MidiEvent, noteOffVelocity) == 29);
static_assert(offsetof(MidiEvent, reserved1) == 30);
static_assert(offsetof(Events, numEvents) == 0);
static_assert(offsetof(Events, reserved) == 8);
static_assert(offsetof(Events, events) == 16);

static_assert(sizeof(Rect) == 8);
static_assert(offsetof(Rect, left) == 2);
static_assert(offsetof(Rect, bottom) == 4);
static_assert(offsetof(Rect, right) == 6);

static_assert(sizeof(PinProperties) == 128);
static_assert(offsetof(PinProperties, flags) == 64);
static_assert(offsetof(PinProperties, arrangementType) == 68);
static_assert(offsetof(PinProperties, shortLabel) == 72);
static_assert(offsetof(PinProperties, future) == 80);

static_assert(offsetof(SpeakerArrangement, type) == 0);
static_assert(offsetof(SpeakerArrangement, numChannels) == 4);

static_assert(sizeof(MidiKeyName) == 80);
static_assert(offsetof(MidiKeyName, thisKeyNumber) == 4);
static_assert(offsetof(MidiKeyName, keyName) == 8);
static_assert(offsetof(MidiKeyName, reserved) == 72);
static_assert(offsetof(MidiKeyName, flags) == 76);

}  // namespace vst2
