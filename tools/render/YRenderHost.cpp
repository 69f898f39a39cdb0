#include "render/YRenderHost.h"

#include <algorithm>
#include <cstring>

#include "core/system/YException.h"
#include "core/system/YModule.h"
#include "plugin/core/YAudioPlugin.h"
#include "plugin/core/YSettingsBlock.h"

namespace {

// The warning an Initialize failure shows, caught on its way to the user, so Attach can throw it.
thread_local YString* gCapturedWarning = nullptr;
void CaptureWarning(const YString& text) {
  if (gCapturedWarning != nullptr && gCapturedWarning->IsEmpty()) *gCapturedWarning = text;
}

}  // namespace

YRenderHost::~YRenderHost() { StopInterfaceTick(); }

void YRenderHost::Attach(YAudioPlugin* plugin) {
  if (plugin == nullptr) throw YException(YString("No plug-in to render through."), kErrorGeneral);
  YString warning;
  gCapturedWarning = &warning;
  const YWarningBoxHook previous = SetSystemWarningBoxHook(&CaptureWarning);
  SetPlugin(plugin, YString("Render"));
  SetSystemWarningBoxHook(previous);
  gCapturedWarning = nullptr;
  if (!warning.IsEmpty()) throw YException(warning, kErrorGeneral);
}

void YRenderHost::Prepare(const Setup& setup) {
  YAudioPlugin* plugin = GetPlugin();
  if (plugin == nullptr) throw YException(YString("No plug-in to render through."), kErrorGeneral);
  if (setup.blockFrames < 1 || setup.blockFrames > 65536) {
    throw YException(YString("The block must hold 1 ... 65536 frames."), kErrorInvalidData);
  }
  if (!(setup.rate >= 1000.0 && setup.rate <= 1536000.0)) {
    throw YException(YString("The sample rate must lie within 1000 ... 1536000 Hz."), kErrorInvalidData);
  }
  int32_t shift = 0;
  while (shift < 5 && (1 << shift) != setup.oversampling) ++shift;
  if (shift == 5) throw YException(YString("The oversampling factor must be 1, 2, 4, 8 or 16."), kErrorInvalidData);
  setup_ = setup;

  SetOfflineMode(true);
  SetSampleRate(setup.rate);
  SetChannelCounts(2, 2);
  plugin->GetSettingsBlock()->Oversampling.SetValue(shift);
  plugin->ApplyOversampling(false);
  UpdateChannelsAndLatency(false);
  SetOfflineRendering(true);
  latency_ = std::max(plugin->GetLatency(), 0);

  // Every buffer a block touches, made now: the host's own, the pointer arrays of all buses and the
  // interface's stand-ins for the channels of the other buses.
  const auto n = static_cast<size_t>(setup.blockFrames);
  for (int32_t c = 0; c < 2; ++c) {
    in_[c].assign(n, 0.0f);
    out_[c].assign(n, 0.0f);
  }
  const int32_t stride = std::max(plugin->channelPointerCount, 2);
  inputPointers_.assign(static_cast<size_t>(std::max(plugin->GetInputBusCount(), 1) * stride), nullptr);
  outputPointers_.assign(static_cast<size_t>(std::max(plugin->GetOutputBusCount(), 1) * stride), nullptr);
  GetInputScratchChannel(setup.blockFrames);
  GetOutputScratchChannel(setup.blockFrames);
}

void YRenderHost::SetTransport(int64_t samplePosition) noexcept {
  playbackInfo.ResetToUnknown();
  // A render is a bounce: the transport runs from the first frame, as in a host's export and as the
  // VST2 entry takes every offline block, so whatever follows the transport (tempo-synced phases,
  // the song position's random values) moves as it would there.
  playbackInfo.Flags |= YPlaybackInfo::kPlaying;
  playbackInfo.Tempo = 120.0;
  playbackInfo.TimeSignatureNumerator = 4;
  playbackInfo.TimeSignatureDenominator = 4;
  playbackInfo.SamplePosition = samplePosition;
  playbackInfo.SongPosition = static_cast<double>(samplePosition) * 2.0 / setup_.rate;  // 120 bpm: 2 beats a second
  playbackInfo.BarStart = 0.0;
}

void YRenderHost::ProcessBlock(const float* left, const float* right, float* outLeft, float* outRight, int32_t n,
                               int64_t position) {
  // The interface completes missing channels in the arrays themselves: they are laid out afresh.
  // It never writes the input channels, so the caller's samples are handed over as they are.
  std::fill(inputPointers_.begin(), inputPointers_.end(), nullptr);
  std::fill(outputPointers_.begin(), outputPointers_.end(), nullptr);
  inputPointers_[0] = const_cast<float*>(left);
  inputPointers_[1] = const_cast<float*>(right);
  outputPointers_[0] = outLeft;
  outputPointers_[1] = outRight;
  SetTransport(position);
  ProcessAudio(GetPlugin()->GetInputBusCount() > 0 ? inputPointers_.data() : nullptr, outputPointers_.data(), n);
}

void YRenderHost::Render(const float* const* inputs, int32_t inputChannels, int64_t frames, float* const* outputs,
                         const Progress& progress, int64_t firstFrame) {
  if (GetPlugin() == nullptr || in_[0].empty()) throw YException(YString("The render host is not prepared."), kErrorGeneral);
  if (inputChannels < 1 || inputChannels > 2) {
    throw YException(YString::FromUTF8(std::to_string(inputChannels) + " channels; only mono and stereo are supported"),
                     kErrorInvalidData);
  }
  const int64_t total = frames + latency_;  // the input, then L frames of silence
  const int32_t block = setup_.blockFrames;
  int64_t fed = 0;
  int64_t written = -static_cast<int64_t>(latency_);  // output frames still to drop are negative
  while (fed < total) {
    const auto n = static_cast<int32_t>(std::min<int64_t>(block, total - fed));
    const float* source[2] = {inputs[0], inputs[inputChannels == 1 ? 0 : 1]};
    // Inside the file both ends of a block are the caller's own arrays; only the blocks that reach
    // past the input's end or into the latency's dropped frames go through the host's buffers.
    const bool inputInside = fed + n <= frames;
    const bool outputInside = written >= 0 && written + n <= frames;
    const float* in[2];
    float* out[2];
    for (int32_t c = 0; c < 2; ++c) {
      if (inputInside) {
        in[c] = source[c] + fed;
      } else {
        const int64_t have = std::clamp<int64_t>(frames - fed, 0, n);
        if (have > 0) std::memcpy(in_[c].data(), source[c] + fed, static_cast<size_t>(have) * sizeof(float));
        std::fill(in_[c].begin() + have, in_[c].begin() + n, 0.0f);
        in[c] = in_[c].data();
      }
      out[c] = outputInside ? outputs[c] + written : out_[c].data();
    }
    ProcessBlock(in[0], in[1], out[0], out[1], n, firstFrame + fed);
    // The block's output frames k land at written + k; those before 0 are the latency's.
    if (!outputInside) {
      const int64_t skip = std::clamp<int64_t>(-written, 0, n);
      const int64_t keep = std::min<int64_t>(n - skip, frames - std::max<int64_t>(written, 0));
      if (keep > 0) {
        for (int32_t c = 0; c < 2; ++c) {
          std::memcpy(outputs[c] + written + skip, out_[c].data() + skip, static_cast<size_t>(keep) * sizeof(float));
        }
      }
    }
    written += n;
    fed += n;
    if (progress) progress(std::min(fed, frames), frames);
  }
}
