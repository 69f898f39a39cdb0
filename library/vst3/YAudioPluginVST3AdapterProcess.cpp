// One VST3 block: the parameter queues become row values, MIDI controller messages, bypass and
// program changes at their offsets; the host's transport and note events go to the plug-in core;
// the audio runs through YAudioPluginInterface::ProcessAudio; the MIDI the plug-in made goes back.
// Runs on the host's audio thread and allocates nothing once initialize has reserved the queues.
#include <algorithm>
#include <bitset>
#include <cmath>
#include <optional>
#include <type_traits>

#include "core/system/YException.h"
#include "core/threads/YLock.h"
#include "platform/YBlockPath.h"
#include "plugin/core/YAudioPlugin.h"
#include "vst3/YAudioPluginVST3Adapter.h"

namespace {

// A loop shorter than this (in quarter notes) is no loop.
constexpr double kLoopEpsilon = 1e-10;
// The channel-pointer arrays live on the stack; a wider layout than this is not processed.
constexpr int32_t kMaxChannelPointers = 256;
// The block's hold of the ProcessingLock shares it with the plug-in's own hold inside the block.
constexpr int32_t kShared = 0;

// std::nearbyint in the default rounding mode (halves to even) without the math library's call,
// which a block would otherwise reach cold each time: adding and taking away 2^52 leaves the
// nearest whole number; at or above 2^52 every double is one already, and infinities and NaN pass.
double NearestWhole(double x) noexcept {
  const double whole = YBlockConstant(0x1p52);
  if (!(YBlockAbs(x) < whole)) return x;
  const double shift = YBlockCopySign(whole, x);
  return YBlockCopySign((x + shift) - shift, x);
}

}  // namespace

Y_BLOCK_PATH
vst3::tresult YAudioPluginVST3Adapter::process(vst3::ProcessData& data) {
  if (data.numSamples < 1) return vst3::kResultOk;
  // Whatever this block reaches (a bypass, a program change, the latency check) must not call the
  // host from its audio thread: under the marker a latency waits for the interface's tick.
  const YAudioPluginBase::AudioThreadScope marker;
  YGuarded("YAudioPluginVST3Adapter::process", [&] {
    YAudioPlugin* plugin = GetPlugin();
    if (plugin == nullptr) return;
    // A state load or a set-up changes what the block reads before the plug-in's own locks (the
    // scheduled MIDI, channel counts, the sleep state) under the ProcessingLock. The block holds it
    // shared from the start and never waits for it: while it is busy the audio passes through and
    // the block's changes are dropped, since the load sets every value anyway.
    const YPluginLockHold processing(plugin->GetProcessingLock(), false, kShared);
    if (!processing.IsHeld()) {
      PassThroughWhileBusy(data);
      return;
    }
    ApplyParameterChanges(data.inputParameterChanges, data.numSamples);
    ForgetPendingValues();
    ReadTransport(data.processContext);
    ScheduleIncomingEvents(data.inputEvents);
    if (data.numInputs < 1 && data.numOutputs < 1) return;
    ProcessBuses(data);
    if (data.outputEvents != nullptr) DeliverOutgoingEvents(data.outputEvents);
  });
  return vst3::kResultOk;
}

Y_BLOCK_PATH
void YAudioPluginVST3Adapter::ApplyParameterChanges(vst3::IParameterChanges* changes, int32_t sampleCount) {
  static_assert(std::remove_reference_t<decltype(continuingRows_[0])>().size() == kFirstControllerId,
                "one flag per row id");
  // A row without a queue this block is flat through it: its next point starts from the flat.
  const uint8_t last = continuingLast_;
  const uint8_t next = last ^ 1;
  if (continuingCount_[next] > 0) {
    continuingRows_[next].reset();
    continuingCount_[next] = 0;
  }
  continuingLast_ = next;
  if (changes == nullptr) return;
  const bool anyContinuing = continuingCount_[last] > 0;
  YAudioPlugin* plugin = GetPlugin();
  if (plugin == nullptr) return;
  YAudioPluginBase::HostPointRun run(*plugin);
  const int32_t queues = changes->getParameterCount();
  for (int32_t q = 0; q < queues; ++q) {
    vst3::IParamValueQueue* queue = changes->getParameterData(q);
    if (queue == nullptr) continue;
    const vst3::ParamID id = queue->getParameterId();
    const int32_t points = queue->getPointCount();
    const bool row = id < kFirstControllerId;
    // A queue is a stretch of the host's curve: straight between its points, flat before the first
    // unless the curve ran on from the last block (whose last point then sat on its last sample).
    bool ramp = row && anyContinuing && continuingRows_[last].test(id);
    bool endsOnLastSample = false;
    for (int32_t p = 0; p < points; ++p) {
      int32_t offset = 0;
      vst3::ParamValue value = 0.0;
      if (queue->getPoint(p, offset, value) != vst3::kResultOk) continue;
      endsOnLastSample = offset == sampleCount - 1;
      // A controller's final value on the last sample belongs to the block's end.
      if (!row && offset == sampleCount - 1) offset = sampleCount;
      // A point on the first sample holds from there whatever came before.
      ApplyParameterPoint(id, offset, value, !ramp || offset <= 0, &run);
      ramp = true;
    }
    if (row && endsOnLastSample && !continuingRows_[next].test(id)) {
      continuingRows_[next].set(id);
      ++continuingCount_[next];
    }
  }
}

void YAudioPluginVST3Adapter::ApplyParameterPoint(vst3::ParamID id, int32_t offset, double value, bool step,
                                                  YAudioPluginBase::HostPointRun* run) {
  YGuarded("YAudioPluginVST3Adapter::ApplyParameterPoint", [&] {
    YAudioPlugin* plugin = GetPlugin();
    if (plugin == nullptr) return;
    // What follows for the other ids may rebuild the table or take the locks its own way.
    if (run != nullptr && id >= kFirstControllerId) run->Release();
    if (id == kProgramChangeId) {
      const double scaled = value >= 0.0 ? std::floor(std::min(value, 2.0) * kPresetCount) : 0.0;
      const int32_t program = std::clamp(static_cast<int32_t>(scaled), 0, kPresetCount - 1);
      // The program applies at the block's start, at the position of the block before.
      plugin->ProcessProgramChange(0, playbackInfo.SongPosition, 0, static_cast<uint8_t>(program));
      return;
    }
    if (id == kBypassId) {
      plugin->SetBypass(value > 0.5);
      return;
    }
    if (id >= kFirstControllerId) {
      const uint32_t r = id - kFirstControllerId;
      const uint32_t channel = r / kControllersPerBlock;
      const int32_t controller = static_cast<int32_t>(r % kControllersPerBlock);
      // A channel above 15 would spill into the status byte's kind.
      if (channel > 15) return;
      uint8_t message[4] = {0, 0, 0, 1};
      if (controller == kChannelPressureController) {
        message[0] = static_cast<uint8_t>(0xD0 | channel);
        message[1] = static_cast<uint8_t>(ScaleUnit(value, 127.0));
      } else if (controller == kPitchBendController) {
        const int32_t e = ScaleUnit(value, 16383.0);
        message[0] = static_cast<uint8_t>(0xE0 | channel);
        message[1] = static_cast<uint8_t>(e & 0x7F);
        message[2] = static_cast<uint8_t>((e >> 7) & 0x7F);
      } else {
        message[0] = static_cast<uint8_t>(0xB0 | channel);
        message[1] = static_cast<uint8_t>(controller);
        message[2] = static_cast<uint8_t>(std::min(ScaleUnit(value, 127.0), 127) & 0x7F);
      }
      plugin->ScheduleMIDIEvent(offset, message);
      return;
    }
    // The host's echo of a value the plug-in is sending from this thread, or a value arriving from
    // inside a rebuild: not applied. A raise on another thread (a save, an edit sent from the
    // editor) must not cost the host's own values; a rebuild there is HostSetParameter's to refuse.
    if (plugin->IsRebuildRaisedOnThisThread()) return;
    const double v = value >= 0.0 ? std::min(value, 1.0) : 0.0;
    if (run != nullptr) {
      run->Add(offset, static_cast<int32_t>(id), v, step);
    } else {
      plugin->HostSetParameter(offset, static_cast<int32_t>(id), v, step);
    }
  });
}

Y_BLOCK_PATH
void YAudioPluginVST3Adapter::ReadTransport(const vst3::ProcessContext* context) {
  ResetPlaybackInfo();
  if (context == nullptr) return;
  YPlaybackInfo& info = playbackInfo;
  const uint32_t state = context->state;
  info.SamplePosition = context->projectTimeSamples;
  if ((state & vst3::kTempoValid) != 0 && context->tempo > YBlockConstant(1.0)) info.Tempo = context->tempo;
  if ((state & vst3::kProjectTimeMusicValid) != 0) info.SongPosition = context->projectTimeMusic;
  int32_t denominator = YBlockConstant(int32_t{4});
  if ((state & vst3::kTimeSigValid) != 0) {
    info.TimeSignatureNumerator = std::max(context->timeSigNumerator, 1);
    info.TimeSignatureDenominator = std::max(context->timeSigDenominator, 1);
    denominator = info.TimeSignatureDenominator;
  }
  if ((state & vst3::kBarPositionValid) != 0) {
    // Bars start on the grid of the signature's note value: eighths in 6/8, quarters in 4/4.
    const double q = std::max(denominator / 4, YBlockConstant(int32_t{1}));
    info.BarStart = NearestWhole(context->barPositionMusic * q) / q;
  }
  if ((state & vst3::kCycleActive) != 0 &&
      context->cycleStartMusic < context->cycleEndMusic - YBlockConstant(kLoopEpsilon)) {
    info.CycleStart = context->cycleStartMusic;
    info.CycleEnd = context->cycleEndMusic;
  }
  if ((state & vst3::kPlaying) != 0) info.Flags |= YPlaybackInfo::kPlaying;
}

Y_BLOCK_PATH
void YAudioPluginVST3Adapter::ProcessBuses(vst3::ProcessData& data) {
  YAudioPlugin* plugin = GetPlugin();
  if (plugin == nullptr) return;
  const int32_t k = plugin->channelPointerCount;
  const int32_t inputBuses = plugin->GetInputBusCount();
  const int32_t outputBuses = plugin->GetOutputBusCount();
  if (k < 1 || inputBuses * k > kMaxChannelPointers || outputBuses * k > kMaxChannelPointers) return;
  float* inputs[kMaxChannelPointers];
  float* outputs[kMaxChannelPointers];
  std::fill(inputs, inputs + inputBuses * k, nullptr);
  std::fill(outputs, outputs + outputBuses * k, nullptr);
  auto take = [k](float** slots, int32_t buses, const vst3::AudioBusBuffers* host, int32_t hostBuses) {
    if (host == nullptr) return;
    for (int32_t b = 0; b < std::min(buses, hostBuses); ++b) {
      const vst3::AudioBusBuffers& bus = host[b];
      if (bus.channelBuffers32 == nullptr || bus.numChannels < 1) continue;
      std::copy_n(bus.channelBuffers32, std::min(bus.numChannels, k), slots + b * k);
    }
  };
  take(inputs, inputBuses, data.inputs, data.numInputs);
  take(outputs, outputBuses, data.outputs, data.numOutputs);
  float** processed = inputBuses > 0 ? inputs : nullptr;
  if (!ProcessPlainAudio(processed, outputs, data.numSamples)) ProcessAudio(processed, outputs, data.numSamples);
}

void YAudioPluginVST3Adapter::PassThroughWhileBusy(const vst3::ProcessData& data) noexcept {
  if (data.outputs == nullptr || data.symbolicSampleSize != vst3::kSample32) return;
  for (int32_t b = 0; b < data.numOutputs; ++b) {
    const vst3::AudioBusBuffers& out = data.outputs[b];
    if (out.channelBuffers32 == nullptr) continue;
    const vst3::AudioBusBuffers* in = data.inputs != nullptr && b < data.numInputs ? &data.inputs[b] : nullptr;
    for (int32_t c = 0; c < out.numChannels; ++c) {
      const float* input =
          in != nullptr && in->channelBuffers32 != nullptr && c < in->numChannels ? in->channelBuffers32[c] : nullptr;
      PassChannelThrough(out.channelBuffers32[c], input, data.numSamples);
    }
  }
}
