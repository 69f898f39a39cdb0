/*
 * Fills in the record of C function pointers that the host calls, and routes every call that does
 * work to a virtual of the object stored in that record. The static entries find the object with
 * FromEffect and drop the arguments they refuse. A dispatcher opcode then goes through Dispatch,
 * which handles close by itself, to the switch in DispatchChecked. Calls the other way leave
 * through CallHost, which hands the host the same record.
 */
#include "vst2/YVST2EffectBase.h"

#include <cstring>

#include "core/system/YException.h"
#include "platform/YBlockPath.h"

YVST2EffectBase::YVST2EffectBase(vst2::HostCallback host, int32_t programs, int32_t parameters) noexcept
    : host_(host), programs_(programs) {
  // Zeroing has to come before the assignments: fields not set below then read as 0 or null.
  std::memset(static_cast<void*>(&effect_), 0, sizeof(effect_));
  effect_.magic = vst2::kEffectMagic;
  effect_.dispatcher = &DispatcherEntry;
  effect_.process = &AccumulateEntry;
  effect_.setParameter = &SetParameterEntry;
  effect_.getParameter = &GetParameterEntry;
  effect_.numPrograms = programs;
  effect_.numParams = parameters;
  effect_.ioRatio = 1.0f;
  // Stored as a pointer to this base, because FromEffect casts the untyped pointer back to exactly
  // that type. The address of a derived object could differ if it had several bases.
  effect_.object = this;
  effect_.version = kEffectVersion;
  effect_.processReplacing = &ProcessEntry;
  effect_.processDoubleReplacing = &ProcessDoubleEntry;
  RestoreRecordDefaults();
}

// Derived destructors have finished by now, so an editor that calls the effect while being deleted
// reaches only the base's virtuals.
YVST2EffectBase::~YVST2EffectBase() {
  delete editor_;
  editor_ = nullptr;
}

Y_BLOCK_PATH
intptr_t YVST2EffectBase::CallHost(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) {
  return host_ != nullptr ? host_(&effect_, opcode, index, value, ptr, opt) : 0;
}

int32_t YVST2EffectBase::GetHostVersion() {
  const intptr_t version = CallHost(vst2::kHostVersion);
  // The range is tested before the narrowing: 2400 passes unchanged, while 4294967296 would be cut
  // to 0 by the cast and answers 1 instead.
  return version <= kMinimumHostVersion || version > INT32_MAX ? kMinimumHostVersion : static_cast<int32_t>(version);
}

// The virtual runs before the host is told, so a host that reads the value from inside the
// automate call comes after the set. Called directly, it has neither the guard nor the index check
// of SetParameterEntry. When YAudioPluginVSTAdapter::PerformEdit calls it, the raised counter
// makes the set do nothing and only the host call takes effect.
void YVST2EffectBase::setParameterAutomated(int32_t index, float value) {
  setParameter(index, value);
  CallHost(vst2::kHostAutomate, index, 0, nullptr, value);
}

void YVST2EffectBase::SetFlag(vst2::EffectFlag flag, bool on) noexcept {
  effect_.flags = on ? (effect_.flags | flag) : (effect_.flags & ~flag);
}

// Program count, parameter count and function pointers keep their values. The host is not told of
// the change.
void YVST2EffectBase::RestoreRecordDefaults() noexcept {
  effect_.numInputs = kDefaultChannels;
  effect_.numOutputs = kDefaultChannels;
  effect_.uniqueID = kDefaultUniqueID;
  effect_.flags = 0;
  effect_.initialDelay = 0;
}

void YVST2EffectBase::SetEditor(YVST2EditorBase* editor) noexcept {
  // Setting the same editor again must do nothing: the delete below would otherwise leave editor_
  // pointing at a destroyed object.
  if (editor == editor_) return;
  delete editor_;
  editor_ = editor;
}

intptr_t YVST2EffectBase::Dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) {
  // Close stays outside the guarded path and returns a constant, since no member may be read once
  // the object is gone.
  if (opcode == vst2::kEffectClose) {
    delete this;
    return 0;
  }
  // Stays 0 when the virtual throws, as the assignment inside the guard is then never reached.
  intptr_t answer = 0;
  YGuarded("YVST2EffectBase::dispatcher", [&] { answer = DispatchChecked(opcode, index, value, ptr, opt); });
  return answer;
}

intptr_t YVST2EffectBase::DispatchChecked(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) {
  using namespace vst2;
  auto* text = static_cast<char*>(ptr);
  switch (opcode) {
    case kEffectOpen:
      return open();
    case kEffectSetProgram:
      // Compared at full width before the cast. With one program, only value 0 gets through.
      if (value < 0 || value >= programs_) return 0;
      setProgram(static_cast<int32_t>(value));
      return 0;
    case kEffectGetProgram:
      return getProgram();
    case kEffectSetProgramName:
      if (text != nullptr) setProgramName(text);
      return 0;
    case kEffectGetProgramName:
      if (text != nullptr) getProgramName(text);
      return 0;
    case kEffectGetParamLabel:
      // Only a negative index stops here and in the next two cases. One past the last parameter
      // still reaches the override, which has to check the upper bound.
      if (text != nullptr && index >= 0) getParameterLabel(index, text);
      return 0;
    case kEffectGetParamDisplay:
      if (text != nullptr && index >= 0) getParameterDisplay(index, text);
      return 0;
    case kEffectGetParamName:
      if (text != nullptr && index >= 0) getParameterName(index, text);
      return 0;
    case kEffectSetSampleRate:
      setSampleRate(opt);
      return 0;
    case kEffectSetBlockSize:
      // A size outside 1 to INT32_MAX is ignored and the previous block size stays.
      if (value > 0 && value <= INT32_MAX) setBlockSize(static_cast<int32_t>(value));
      return 0;
    case kEffectMainsChanged:
      if (value != 0) {
        resume();
      } else {
        suspend();
      }
      return 0;
    case kEffectEditGetRect:
      return editor_ != nullptr && ptr != nullptr && editor_->getRect(static_cast<Rect**>(ptr)) ? 1 : 0;
    case kEffectEditOpen:
      return editor_ != nullptr && editor_->open(ptr) ? 1 : 0;
    case kEffectEditClose:
      if (editor_ != nullptr) editor_->close();
      return 0;
    case kEffectEditIdle:
      if (editor_ != nullptr) editor_->idle();
      return 0;
    case kEffectGetChunk:
      // The host's pointer is cleared before the override runs, so an override that stores nothing
      // leaves null there and not an old address.
      if (ptr == nullptr) return 0;
      *static_cast<void**>(ptr) = nullptr;
      return getChunk(static_cast<void**>(ptr), index != 0);
    case kEffectSetChunk:
      if (ptr == nullptr || value <= 0 || value > INT32_MAX) return 0;
      return setChunk(ptr, static_cast<int32_t>(value), index != 0);
    case kEffectProcessEvents: {
      auto* events = static_cast<Events*>(ptr);
      // An empty block (numEvents 0) is passed on; the adapter's processEvents answers 1 for it.
      if (events == nullptr || events->numEvents < 0) return 0;
      return processEvents(events);
    }
    case kEffectCanBeAutomated:
      return index >= 0 && canParameterBeAutomated(index) ? 1 : 0;
    case kEffectGetInputProperties:
      return ptr != nullptr && index >= 0 && getInputProperties(index, static_cast<PinProperties*>(ptr)) ? 1 : 0;
    case kEffectGetOutputProperties:
      return ptr != nullptr && index >= 0 && getOutputProperties(index, static_cast<PinProperties*>(ptr)) ? 1 : 0;
    case kEffectGetCategory:
      return getPlugCategory();
    case kEffectSetSpeakerArrangement: {
      // The input arrangement comes as the value: an address in an integer.
      auto* input = reinterpret_cast<SpeakerArrangement*>(value);
      auto* output = static_cast<SpeakerArrangement*>(ptr);
      // Zero channels is accepted on either side; only a negative count is refused.
      if (input == nullptr || output == nullptr || input->numChannels < 0 || output->numChannels < 0) return 0;
      return setSpeakerArrangement(input, output) ? 1 : 0;
    }
    case kEffectSetBypass:
      return setBypass(value != 0) ? 1 : 0;
    case kEffectGetEffectName:
      return text != nullptr && getEffectName(text) ? 1 : 0;
    case kEffectGetVendorString:
      return text != nullptr && getVendorString(text) ? 1 : 0;
    case kEffectGetProductString:
      return text != nullptr && getProductString(text) ? 1 : 0;
    case kEffectGetVendorVersion:
      return getVendorVersion();
    case kEffectCanDo:
      return text != nullptr ? canDo(text) : 0;
    case kEffectGetTailSize:
      return getGetTailSize();
    case kEffectGetVstVersion:
      return getVstVersion();
    case kEffectEditKeyDown:
      // The character travels in index, the virtual key in value and the modifiers in opt.
      return editor_ != nullptr && editor_->onKeyDown(index, value, opt) ? 1 : 0;
    case kEffectEditKeyUp:
      return editor_ != nullptr && editor_->onKeyUp(index, value, opt) ? 1 : 0;
    case kEffectGetMidiKeyName:
      return ptr != nullptr && index >= 0 && getMidiKeyName(index, static_cast<MidiKeyName*>(ptr)) ? 1 : 0;
    case kEffectGetSpeakerArrangement: {
      auto** input = reinterpret_cast<SpeakerArrangement**>(value);
      auto** output = static_cast<SpeakerArrangement**>(ptr);
      // Both arguments are addresses of pointers for the override to fill. Unlike the chunk
      // pointer, they are not cleared first.
      if (input == nullptr || output == nullptr) return 0;
      return getSpeakerArrangement(input, output) ? 1 : 0;
    }
    case kEffectStartProcess:
      return startProcess();
    case kEffectStopProcess:
      return stopProcess();
    case kEffectSetProcessPrecision:
      return setProcessPrecision(value) ? 1 : 0;
    default:
      return 0;
  }
}

intptr_t YVST2EffectBase::DispatcherEntry(vst2::Effect* effect, int32_t opcode, int32_t index, intptr_t value,
                                          void* ptr, float opt) {
  YVST2EffectBase* base = FromEffect(effect);
  // After Dispatch returns, base may already be deleted by the close opcode, so nothing here
  // touches it again.
  return base != nullptr ? base->Dispatch(opcode, index, value, ptr, opt) : 0;
}

Y_BLOCK_PATH
void YVST2EffectBase::ProcessEntry(vst2::Effect* effect, float** inputs, float** outputs, int32_t frames) {
  YVST2EffectBase* base = FromEffect(effect);
  // Null inputs are let through, so an override has to test them itself.
  if (base == nullptr || outputs == nullptr || frames <= 0) return;
  YGuarded("YVST2EffectBase::processReplacing", [&] { base->processReplacing(inputs, outputs, frames); });
}

// Gives the record a callable function that leaves the output buffers as they were.
void YVST2EffectBase::AccumulateEntry(vst2::Effect*, float**, float**, int32_t) {}

void YVST2EffectBase::ProcessDoubleEntry(vst2::Effect*, double**, double**, int32_t) {}

void YVST2EffectBase::SetParameterEntry(vst2::Effect* effect, int32_t index, float value) {
  YVST2EffectBase* base = FromEffect(effect);
  if (base == nullptr || index < 0) return;
  YGuarded("YVST2EffectBase::setParameter", [&] { base->setParameter(index, value); });
}

float YVST2EffectBase::GetParameterEntry(vst2::Effect* effect, int32_t index) {
  YVST2EffectBase* base = FromEffect(effect);
  float value = 0.0f;
  if (base == nullptr || index < 0) return value;
  YGuarded("YVST2EffectBase::getParameter", [&] { value = base->getParameter(index); });
  // Still 0 if getParameter threw.
  return value;
}
