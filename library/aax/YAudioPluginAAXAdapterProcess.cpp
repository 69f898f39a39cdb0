// The host's native process procedure and one instance's block: transport, incoming MIDI, the audio
// through the plug-in core, then the MIDI the block produced. Everything here runs on the host's
// audio thread and, once the outgoing queue has grown to a block's events, allocates nothing.
#include <algorithm>
#include <climits>
#include <cstring>
#include <optional>

#include "aax/YAAXEntry.h"
#include "aax/YAudioPluginAAXAdapter.h"
#include "core/system/YException.h"
#include "core/threads/YLock.h"
#include "plugin/core/YAudioPlugin.h"

namespace {

// The block's hold of the ProcessingLock shares it with the plug-in's own hold inside the block.
constexpr int32_t kShared = 0;

}  // namespace

void YAAXProcessCallback(aax::ContextRecord* const* first, aax::ContextRecord* const* end) {
  // A failure that leaves an instance's own guard ends the batch: the rest of this call's instances
  // get no block rather than one from a host whose records cannot be trusted.
  YGuarded("YAudioPluginAAXAdapter::YAAXProcessCallback", [&] {
    if (first == nullptr || end == nullptr) return;
    for (aax::ContextRecord* const* entry = first; entry < end; ++entry) {
      YAudioPluginAAXAdapter& adapter = YAudioPluginAAXAdapter::FromContext(*entry);
      // Under the marker a latency found by the block waits for the interface's tick: hosts take
      // latency reports on their main thread only.
      const YAudioPluginBase::AudioThreadScope marker;
      adapter.Process(**entry);
    }
  });
}

YAudioPluginAAXAdapter& YAudioPluginAAXAdapter::FromContext(const aax::ContextRecord* context) {
  if (context == nullptr) throw YException(YString("The host gave no context record."));
  const void* block = context->Field<void>(aax::kFieldPrivateData);
  if (block == nullptr) throw YException(YString("The context record has no private data."));
  YAudioPluginAAXAdapter* adapter = nullptr;
  std::memcpy(&adapter, block, sizeof(adapter));
  if (adapter == nullptr) throw YException(YString("The context record holds no instance."));
  return *adapter;
}

void YAudioPluginAAXAdapter::Process(const aax::ContextRecord& context) {
  YGuarded("YAudioPluginAAXAdapter::Process", [&] {
    YAudioPlugin* plugin = GetPlugin();
    if (plugin == nullptr) return;
    const int32_t* length = context.Field<int32_t>(aax::kFieldBufferLength);
    const int32_t n = length != nullptr ? *length : 0;
    // A state load or a set-up changes what the block reads before the plug-in's own locks (the
    // scheduled MIDI, channel counts, the sleep state) under the ProcessingLock. The block holds it
    // shared from the start and never waits for it: while it is busy the audio passes through.
    std::optional<YScopedLock> processing = YScopedLock::TryAcquireOptional(&plugin->GetProcessingLock(), kShared);
    if (!processing) {
      PassThroughWhileBusy(context, n);
      return;
    }
    GetPlaybackInfo();
    // Incoming MIDI is queued before the audio, so the block plays it at its offsets.
    if (plugin->Features.componentsCreated) ScheduleIncomingMIDI(context);

    const int32_t b = std::min(plugin->GetInputBusCount(), 2);
    const int32_t c = plugin->channelPointerCount;
    const int32_t outputBuses = plugin->GetOutputBusCount();
    if (b < 0 || c < 0 || outputBuses < 0 || b * c > kMaxBlockChannelPointers ||
        outputBuses * c > kMaxBlockChannelPointers) {
      throw YException(YString("The plug-in has more channels than a block can carry."));
    }
    float* channels[kMaxBlockChannelPointers];
    std::fill(channels, channels + b * c, nullptr);
    MapInputs(context, channels, b, c);
    float* outputs[kMaxBlockChannelPointers];
    std::fill(outputs, outputs + outputBuses * c, nullptr);
    MapOutputs(context, outputs, outputBuses, c);
    ProcessAudio(b > 0 ? channels : nullptr, outputs, n);

    PostOutgoingMIDI(context, plugin->Features.arpeggiatorCreated);
  });
}

void YAudioPluginAAXAdapter::PassThroughWhileBusy(const aax::ContextRecord& context, int32_t frames) const noexcept {
  float* const* outputs = context.Field<float*>(aax::kFieldAudioOutputs);
  if (outputs == nullptr || frames <= 0) return;
  float* const* inputs = context.Field<float*>(aax::kFieldAudioInputs);
  const int32_t* count = context.Field<int32_t>(aax::kFieldInputCount);
  // As in MapInputs: without the array's length it holds the main input alone.
  const int64_t available = inputs == nullptr ? 0 : count != nullptr ? std::max(*count, 0) : inputChannels_;
  for (int32_t k = 0; k < outputChannels_; ++k) {
    PassChannelThrough(outputs[k], k < inputChannels_ && k < available ? inputs[k] : nullptr, frames);
  }
}

void YAudioPluginAAXAdapter::MapInputs(const aax::ContextRecord& context, float** channels, int32_t b,
                                       int32_t c) const noexcept {
  float* const* host = context.Field<float*>(aax::kFieldAudioInputs);
  if (b < 1 || host == nullptr || inputChannels_ <= 0) return;
  // Only entries the host's array holds are read; without its length (field 8) the array is taken
  // to hold the main input alone. Entries left null are completed by ProcessAudio.
  const int32_t* count = context.Field<int32_t>(aax::kFieldInputCount);
  const int64_t available = count != nullptr ? std::max(*count, 0) : inputChannels_;
  // A bus has c entries: more host channels would run into the next bus or past the array.
  const int32_t taken = std::min(inputChannels_, c);
  for (int32_t k = 0; k < taken && k < available; ++k) channels[k] = host[k];

  const int32_t* sideChain = context.Field<int32_t>(aax::kFieldSideChain);
  if (b < 2 || sideChain == nullptr || *sideChain < 0) return;
  const int64_t s = *sideChain;
  for (int32_t k = 0; k < taken && s + k < available; ++k) channels[c + k] = host[s + k];
}

void YAudioPluginAAXAdapter::MapOutputs(const aax::ContextRecord& context, float** channels, int32_t buses,
                                        int32_t c) const noexcept {
  float* const* host = context.Field<float*>(aax::kFieldAudioOutputs);
  if (buses < 1 || host == nullptr || c < 1) return;
  // The host's array holds the main stem's channels, then two for each auxiliary stereo stem; the
  // plug-in's buses are c entries apart. Handing the host's array over as it is would let a bus, or
  // the completion of a narrower stem, run past its end.
  const int32_t main = std::max(outputChannels_, 0);
  for (int32_t k = 0; k < std::min(main, c); ++k) channels[k] = host[k];
  for (int32_t bus = 1; bus < buses; ++bus) {
    const int64_t first = main + static_cast<int64_t>(bus - 1) * kAuxOutputChannels;
    for (int32_t k = 0; k < std::min(kAuxOutputChannels, c); ++k) channels[bus * c + k] = host[first + k];
  }
}

void YAudioPluginAAXAdapter::ScheduleIncomingMIDI(const aax::ContextRecord& context) {
  aax::MIDINode* node = context.Field<aax::MIDINode>(aax::kFieldMIDIInput);
  if (node == nullptr) return;
  const aax::MIDIBuffer* buffer = node->GetNodeBuffer();
  if (buffer == nullptr || buffer->packets == nullptr) return;
  YAudioPlugin* plugin = GetPlugin();
  for (uint32_t i = 0; i < buffer->packetCount; ++i) {
    const aax::AAXMidiPacket& packet = buffer->packets[i];
    uint8_t bytes[4];
    std::memcpy(bytes, packet.bytes, sizeof(bytes));
    plugin->ScheduleMIDIEvent(static_cast<int32_t>(std::min<uint32_t>(packet.offset, INT32_MAX)), bytes);
  }
}

void YAudioPluginAAXAdapter::PostOutgoingMIDI(const aax::ContextRecord& context, bool post) {
  aax::MIDINode* node = post ? context.Field<aax::MIDINode>(aax::kFieldMIDIOutput) : nullptr;
  // A plug-in without MIDI output that queues events anyway gets them dropped at the block's end:
  // kept, they would pile up block after block.
  if (!post && outgoingMIDI_.count == 0) return;
  YScopedLock hold(midiOutputLock_);
  MIDIQueue& queue = outgoingMIDI_;
  // Emptied before posting: a node that fails half-way must not have the same events sent again
  // with the next block. The storage stays, so steady blocks allocate nothing.
  const int32_t count = queue.count;
  queue.count = 0;
  if (node == nullptr) return;
  for (int32_t i = 0; i < count; ++i) node->PostMIDIPacket(queue.data[i]);
}

void YAudioPluginAAXAdapter::GetPlaybackInfo() {
  YPlaybackInfo& info = playbackInfo;
  info.ResetToUnknown();
  YGuarded("YAudioPluginAAXAdapter::GetPlaybackInfo", [&] {
    aax::Transport* transport = GetTransport();
    if (transport == nullptr) return;
    int64_t samples = 0;
    if (transport->GetSampleLocation(&samples) == aax::kSuccess) info.SamplePosition = samples;
    double tempo = -1.0;
    transport->GetTempo(&tempo);
    info.Tempo = tempo;
    int64_t ticks = 0;
    transport->GetTickPosition(&ticks);
    info.SongPosition = static_cast<double>(ticks) / static_cast<double>(aax::kTicksPerQuarterNote);
    int32_t numerator = 4;
    int32_t denominator = 4;
    transport->GetTimeSignature(&numerator, &denominator);
    if (numerator < 1 || denominator < 1) {
      numerator = 4;
      denominator = 4;
    }
    info.TimeSignatureNumerator = numerator;
    info.TimeSignatureDenominator = denominator;
    // The bar start counts whole quarter notes in 32 bits; a position outside that range has none
    // (the conversion would be undefined), so it stays unknown.
    const double position = info.SongPosition;
    if (position > static_cast<double>(INT32_MIN) - 1.0 && position < static_cast<double>(INT32_MAX) + 1.0) {
      const int32_t whole = static_cast<int32_t>(position);
      info.BarStart = static_cast<double>(whole - whole % numerator);
    }
    bool looping = false;
    int64_t loopStart = 0;
    int64_t loopEnd = 0;
    transport->GetLoop(&looping, &loopStart, &loopEnd);
    if (looping) {
      info.CycleStart = static_cast<double>(loopStart) / static_cast<double>(aax::kTicksPerQuarterNote);
      info.CycleEnd = static_cast<double>(loopEnd) / static_cast<double>(aax::kTicksPerQuarterNote);
    }
    bool playing = false;
    transport->IsPlaying(&playing);
    if (playing) info.Flags |= YPlaybackInfo::kPlaying;
  });
}
