// YVST2EffectBase: the plug-in side of one VST2 effect. It owns the effect record the host holds,
// the host callback, the editor object, the sample rate, the block size and the program count, and
// turns the host's dispatcher opcodes and process and parameter calls into ordinary virtual calls
// whose defaults are the neutral VST2 answers. An adapter derives from it and overrides what it
// supports.
//
//   class YMyEffect : public YVST2EffectBase {
//    public:
//     explicit YMyEffect(vst2::HostCallback host) : YVST2EffectBase(host, 1, 0) { SetUniqueID(...); }
//     bool getEffectName(char* text) override { ... }
//   };
//   vst2::Effect* effect = (new YMyEffect(host))->GetEffect();  // handed to the host
//   // the host's close opcode (1) deletes the object
//
// Arguments from the host are checked here before any virtual sees them: a null pointer where a
// record or buffer is expected, a negative index, channel or size answers neutrally (0, nothing
// written), so overrides may rely on valid arguments. Nothing thrown by an override reaches the
// host: a YException ends the call with 0, anything else is reported ("SYSTEM EXCEPTION!
// YVST2EffectBase::dispatcher" and the like) and ends it the same way.
//
// Threads: dispatcher opcodes come from the host's main or GUI thread, processReplacing from its
// audio thread; the base holds no lock of its own.
#pragma once

#include <cstdint>

#include "vst2/VST2Interface.h"

// The editor seen from the effect base: opcodes 13, 14, 15, 19, 59 and 60 go here. Owned by the
// effect base once set.
class YVST2EditorBase {
 public:
  virtual ~YVST2EditorBase() = default;
  // The editor's rectangle; false without one (rect is left alone).
  virtual bool getRect(vst2::Rect** rect) {
    (void)rect;
    return false;
  }
  // parent: the host's X11 window.
  virtual bool open(void* parent) {
    (void)parent;
    return false;
  }
  virtual void close() {}
  virtual void idle() {}
  virtual bool onKeyDown(int32_t character, intptr_t virtualKey, float modifiers) {
    (void)character;
    (void)virtualKey;
    (void)modifiers;
    return false;
  }
  virtual bool onKeyUp(int32_t character, intptr_t virtualKey, float modifiers) {
    (void)character;
    (void)virtualKey;
    (void)modifiers;
    return false;
  }
};

class YVST2EffectBase {
 public:
  // What the record says before an adapter sets its own values: a stereo effect without id.
  static constexpr int32_t kDefaultChannels = 2;
  static constexpr int32_t kDefaultUniqueID = 0;
  // The record's version field: the product version as hosts show it.
  static constexpr int32_t kEffectVersion = 67840;
  // What the host-version query answers for a host that gives none.
  static constexpr int32_t kMinimumHostVersion = 1;

  // The record with programs programs and parameters parameters; its object is this base.
  YVST2EffectBase(vst2::HostCallback host, int32_t programs, int32_t parameters) noexcept;
  YVST2EffectBase(const YVST2EffectBase&) = delete;
  YVST2EffectBase& operator=(const YVST2EffectBase&) = delete;
  // Deletes the editor.
  virtual ~YVST2EffectBase();

  vst2::Effect* GetEffect() noexcept { return &effect_; }
  const vst2::Effect* GetEffect() const noexcept { return &effect_; }
  // The base behind a record this class made; null for a null record.
  static YVST2EffectBase* FromEffect(vst2::Effect* effect) noexcept {
    return effect != nullptr ? static_cast<YVST2EffectBase*>(effect->object) : nullptr;
  }
  vst2::HostCallback GetHostCallback() const noexcept { return host_; }

  // ---- The host ----
  // The callback with this effect; 0 without a callback.
  intptr_t CallHost(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr, float opt = 0.0f);
  // Host opcode 1; no callback, or an answer of 0 or 1 (or below), counts as kMinimumHostVersion.
  int32_t GetHostVersion();
  // The automated set: setParameter, then host opcode 0 with the index and the value.
  void setParameterAutomated(int32_t index, float value);

  // ---- The record ----
  void SetUniqueID(int32_t id) noexcept { effect_.uniqueID = id; }
  void SetNumInputs(int32_t inputs) noexcept { effect_.numInputs = inputs; }
  void SetNumOutputs(int32_t outputs) noexcept { effect_.numOutputs = outputs; }
  void SetNumParams(int32_t parameters) noexcept { effect_.numParams = parameters; }
  void SetInitialDelay(int32_t delay) noexcept { effect_.initialDelay = delay; }
  void SetFlag(vst2::EffectFlag flag, bool on) noexcept;
  bool HasFlag(vst2::EffectFlag flag) const noexcept { return (effect_.flags & flag) != 0; }
  // Channels, unique id, flags and initial delay back to what the constructor wrote.
  void RestoreRecordDefaults() noexcept;

  // ---- Stored host values ----
  float GetSampleRate() const noexcept { return sampleRate_; }
  int32_t GetBlockSize() const noexcept { return blockSize_; }
  int32_t GetProgramCount() const noexcept { return programs_; }
  // Takes ownership of editor (the old one is deleted); null removes it.
  void SetEditor(YVST2EditorBase* editor) noexcept;
  YVST2EditorBase* GetEditor() const noexcept { return editor_; }

  // ---- Dispatcher opcodes as virtuals, with the neutral defaults ----
  virtual intptr_t open() { return 0; }
  virtual void setProgram(int32_t program) { program_ = program; }
  virtual int32_t getProgram() { return 0; }
  virtual void setProgramName(char* name) { (void)name; }
  virtual void getProgramName(char* name) { (void)name; }
  virtual void getParameterLabel(int32_t index, char* text) {
    (void)index;
    (void)text;
  }
  virtual void getParameterDisplay(int32_t index, char* text) {
    (void)index;
    (void)text;
  }
  virtual void getParameterName(int32_t index, char* text) {
    (void)index;
    (void)text;
  }
  virtual void setSampleRate(float rate) { sampleRate_ = rate; }
  virtual void setBlockSize(int32_t size) { blockSize_ = size; }
  virtual void suspend() {}
  virtual void resume() {}
  // data receives the chunk's address; the answer is its size.
  virtual int32_t getChunk(void** data, bool isPreset) {
    (void)data;
    (void)isPreset;
    return 0;
  }
  virtual int32_t setChunk(void* data, int32_t size, bool isPreset) {
    (void)data;
    (void)size;
    (void)isPreset;
    return 0;
  }
  virtual int32_t processEvents(vst2::Events* events) {
    (void)events;
    return 0;
  }
  virtual bool canParameterBeAutomated(int32_t index) { return index < effect_.numParams; }
  virtual bool getInputProperties(int32_t index, vst2::PinProperties* properties) {
    (void)index;
    (void)properties;
    return false;
  }
  virtual bool getOutputProperties(int32_t index, vst2::PinProperties* properties) {
    (void)index;
    (void)properties;
    return false;
  }
  // 2 (synth) with the synth flag, else 1 (effect).
  virtual int32_t getPlugCategory() { return HasFlag(vst2::kFlagIsSynth) ? 2 : 1; }
  virtual bool setSpeakerArrangement(vst2::SpeakerArrangement* input, vst2::SpeakerArrangement* output) {
    (void)input;
    (void)output;
    return false;
  }
  virtual bool getSpeakerArrangement(vst2::SpeakerArrangement** input, vst2::SpeakerArrangement** output) {
    (void)input;
    (void)output;
    return false;
  }
  virtual bool setBypass(bool on) {
    (void)on;
    return false;
  }
  virtual bool getEffectName(char* text) {
    (void)text;
    return false;
  }
  virtual bool getVendorString(char* text) {
    (void)text;
    return false;
  }
  virtual bool getProductString(char* text) {
    (void)text;
    return false;
  }
  virtual int32_t getVendorVersion() { return 0; }
  // 1 yes, -1 no, 0 not known.
  virtual int32_t canDo(const char* text) {
    (void)text;
    return 0;
  }
  virtual int32_t getGetTailSize() { return 0; }
  virtual int32_t getVstVersion() { return 2400; }
  virtual bool getMidiKeyName(int32_t channel, vst2::MidiKeyName* name) {
    (void)channel;
    (void)name;
    return false;
  }
  virtual int32_t startProcess() { return 0; }
  virtual int32_t stopProcess() { return 0; }
  // 32-bit processing (0) is the only precision.
  virtual bool setProcessPrecision(intptr_t precision) { return precision == 0; }

  // ---- Process and parameter functions of the record ----
  virtual void processReplacing(float** inputs, float** outputs, int32_t frames) {
    (void)inputs;
    (void)outputs;
    (void)frames;
  }
  virtual void setParameter(int32_t index, float value) {
    (void)index;
    (void)value;
  }
  virtual float getParameter(int32_t index) {
    (void)index;
    return 0.0f;
  }

  // One dispatcher call: the argument checks above, then the opcode's virtual. Close (opcode 1)
  // deletes this object after answering 0; nothing of it may be used afterwards.
  intptr_t Dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt);

 protected:
  int32_t program_ = 0;

 private:
  static intptr_t DispatcherEntry(vst2::Effect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr,
                                  float opt);
  static void ProcessEntry(vst2::Effect* effect, float** inputs, float** outputs, int32_t frames);
  static void AccumulateEntry(vst2::Effect* effect, float** inputs, float** outputs, int32_t frames);
  static void ProcessDoubleEntry(vst2::Effect* effect, double** inputs, double** outputs, int32_t frames);
  static void SetParameterEntry(vst2::Effect* effect, int32_t index, float value);
  static float GetParameterEntry(vst2::Effect* effect, int32_t index);
  intptr_t DispatchChecked(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt);

  vst2::Effect effect_;
  vst2::HostCallback host_;
  YVST2EditorBase* editor_ = nullptr;
  float sampleRate_ = 44100.0f;
  int32_t blockSize_ = 1024;
  int32_t programs_;
};
