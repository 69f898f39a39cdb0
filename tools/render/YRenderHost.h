// YRenderHost: the offline host of the render tool. It holds one plug-in instance as a host
// adapter would, in offline mode with offline rendering on, a transport playing from frame 0 at
// 120 bpm and two input and two output channels, and renders whole files through it block by block.
//
//   YRenderHost host;
//   host.Attach(CreateProductInstance(info));          // owned from here on; Initialize runs
//   ... presets and parameters ...
//   host.Prepare({48000.0, 512, 2});                   // rate, block, oversampling factor
//   host.Render(inputs, 2, frames, outputs, nullptr);  // outputs: 2 arrays of frames samples
//
// Latency: the plug-in's whole latency L (its own and the oversampler's, whether or not it reports
// it to hosts) is compensated: L frames of silence follow the input and the first L output frames
// are dropped, so output frame i lines up with input frame i and the length is the input's.
//
// Render allocates nothing per block once the first block has run (the block buffers and the
// interface's scratch channels are made in Prepare); what the plug-in does is its own affair.
// Threads: one thread drives the host; the interface's tick runs on the shared message thread.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "plugin/core/YAudioPluginInterface.h"

class YRenderHost final : public YAudioPluginInterface {
 public:
  struct Setup {
    double rate = 48000.0;
    int32_t blockFrames = 512;
    int32_t oversampling = 1;  // 1, 2, 4, 8 or 16
  };
  // Frames done so far and the total, after each block (not called with a null function).
  using Progress = std::function<void(int64_t done, int64_t total)>;

  YRenderHost() = default;
  ~YRenderHost() override;

  // Takes the plug-in (owned from here on) and initialises it. An Initialize that fails throws its
  // YException here (an adapter would only show it and go on with a half-made instance).
  void Attach(YAudioPlugin* plugin);
  // Rate, channels, offline mode, oversampling and the set-up with its latency. Throws for a block
  // outside 1 ... 65536 frames, a rate outside 1 kHz ... 1.536 MHz or a factor that is no power of
  // two from 1 to 16.
  void Prepare(const Setup& setup);
  // The latency the last Prepare found, in frames at the host rate.
  int32_t GetRenderLatency() const noexcept { return latency_; }
  const Setup& GetSetup() const noexcept { return setup_; }

  // inputs: inputChannels (1 or 2) arrays of frames samples; a mono input feeds both channels.
  // outputs: 2 arrays of frames samples, written whole. Throws a YException before the first block
  // for another channel count or a host that was not prepared.
  // firstFrame: the transport position of the first input frame, for a render that continues the
  // one before it (each call is then one host block of a longer stream).
  void Render(const float* const* inputs, int32_t inputChannels, int64_t frames, float* const* outputs,
              const Progress& progress, int64_t firstFrame = 0);

  // The transport of every block: playing, 120 bpm, 4/4, at the block's sample position.
  void SetTransport(int64_t samplePosition) noexcept;

 private:
  // One block of n frames from the two input channels into the two output channels.
  void ProcessBlock(const float* left, const float* right, float* outLeft, float* outRight, int32_t n, int64_t position);

  Setup setup_;
  int32_t latency_ = 0;
  std::vector<float> in_[2];
  std::vector<float> out_[2];
  std::vector<float*> inputPointers_;
  std::vector<float*> outputPointers_;
};
