/*
 * Cuts a stream of blocks into overlapping frames of n samples and joins the processed frames
 * again. Configure checks the settings, sizes the buffers and builds the pointer tables; Process
 * then collects input until a frame is full, windows and transforms it, calls ProcessSpectra, and
 * adds the inverse transforms into queues that move on by one hop per frame. Two positions carry
 * the state from block to block: inputFill_ counts the samples in the frames and outputRead_ is
 * the read offset in the queues. Between blocks outputRead_ equals inputFill_ minus the overlap.
 */
#include "dsp/spectral/YOverlapAddEngine.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "core/system/YException.h"
#include "dsp/runtime/YVectorKernelTable.h"
#include "dsp/kit/YSignalKit.h"

namespace {

void Fit(YAlignedArray<float>& array, int64_t length) {
  if (length > (int64_t{1} << 30)) throw std::bad_alloc();
  FitArrayLength(array, static_cast<int32_t>(length));
}

}  // namespace

// ---- YOverlapAddEngine ------------------------------------------------------------------------------

YOverlapAddEngine::YOverlapAddEngine() { window_.SetKaiserAttenuation(YSignalWindow::kDefaultKaiserAttenuation); }

bool YOverlapAddEngine::ApplyGeometry() {
  const int32_t n = geometry_.frameSize;
  // n & (n - 1) clears the lowest set bit, so only 0 and powers of two give 0: 2048 & 2047 is 0,
  // but 1536 & 1535 is 1024.
  if (n < 0 || (n & (n - 1)) != 0) {
    throw YException("The frame size must be 0 or a power of two.", kErrorInvalidArgument);
  }
  // Read before Apply, which may change it; the comparison at the end reports a new overlap when
  // the window length stays the same.
  const int32_t oldOverlap = geometry_.overlapSamples;
  geometry_.Apply();
  // A window of fewer than two points has no shape (Hann divides by N - 1); such engines do nothing.
  const int32_t windowLength = n >= 2 ? n : 0;
  if (windowLength != window_.GetLength()) {
    window_.Update(windowLength, kWindowHann, true);
    // Sized here, so that the first block on the audio thread does not allocate the transform.
    fft_.SetSize(windowLength);
    return true;
  }
  return geometry_.overlapSamples != oldOverlap;
}

void YOverlapAddEngine::Configure() {
  if (ApplyGeometry()) Reset();
}

void YOverlapAddEngine::Reset() {
  geometry_.Apply();
  // The overlap counts as already received; YMultiOverlapAddEngine::Reset zeroes the frames so
  // that this part is silence.
  inputFill_ = geometry_.overlapSamples;
  outputRead_ = 0;
}

// ---- YMultiOverlapAddEngine -------------------------------------------------------------------------

void YMultiOverlapAddEngine::SetLayout(int32_t channels, int32_t stride, int32_t inputs, int32_t outputs) noexcept {
  channels_ = channels;
  stride_ = stride;
  inputs_ = inputs;
  outputs_ = outputs;
}

void YMultiOverlapAddEngine::Configure() {
  if (channels_ < 1 || inputs_ < 1 || outputs_ < 1) throw YException("Invalid overlap-add layout.", kErrorInvalidArgument);
  if (inputs_ == 1 && outputs_ == 1) stride_ = channels_;
  stride_ = std::max(stride_, channels_);
  const int64_t n = geometry_.frameSize >= 0 ? geometry_.frameSize : 0;
  const int64_t inputFloats = int64_t{channels_} * inputs_ * n;
  const int64_t outputFloats = int64_t{channels_} * outputs_ * n;
  const int64_t inputEntries = int64_t{inputs_} * stride_;
  const int64_t outputEntries = int64_t{outputs_} * stride_;
  if (2 * outputFloats > (int64_t{1} << 30) || inputFloats > (int64_t{1} << 30) || inputEntries > (int64_t{1} << 24) ||
      outputEntries > (int64_t{1} << 24)) {
    throw YException("Invalid overlap-add layout.", kErrorInvalidArgument);
  }

  bool restart = ApplyGeometry();
  // Compared before the buffers are refitted, while their sizes still describe the previous
  // layout. The last test catches tables that do not point at this engine's own storage.
  const bool layoutChanged = inputFrames_.size() != static_cast<size_t>(inputEntries) ||
                             outputQueues_.size() != static_cast<size_t>(outputEntries) ||
                             inputData_.GetLength() != inputFloats || queueData_.GetLength() != 2 * outputFloats ||
                             (!inputFrames_.empty() && inputFrames_[0] != inputData_.GetData());
  Fit(inputData_, inputFloats);
  Fit(inputSpectraData_, inputFloats);
  Fit(queueData_, 2 * outputFloats);
  Fit(outputSpectraData_, outputFloats);
  inputFrames_.assign(static_cast<size_t>(inputEntries), nullptr);
  inputSpectra_.assign(static_cast<size_t>(inputEntries), nullptr);
  outputQueues_.assign(static_cast<size_t>(outputEntries), nullptr);
  outputSpectra_.assign(static_cast<size_t>(outputEntries), nullptr);
  for (int32_t i = 0; i < inputs_; ++i) {
    for (int32_t j = 0; j < channels_; ++j) {
      // Samples are packed by channels, tables by stride: with 2 channels, stride 4 and n = 8,
      // signal 1 channel 0 has table entry 4 and float offset 16. Entries from channels up to
      // stride stay null.
      const int64_t offset = (int64_t{i} * channels_ + j) * n;
      inputFrames_[static_cast<size_t>(i * stride_ + j)] = inputData_.GetData() + offset;
      inputSpectra_[static_cast<size_t>(i * stride_ + j)] = inputSpectraData_.GetData() + offset;
    }
  }
  for (int32_t i = 0; i < outputs_; ++i) {
    for (int32_t j = 0; j < channels_; ++j) {
      const int64_t offset = (int64_t{i} * channels_ + j) * n;
      outputQueues_[static_cast<size_t>(i * stride_ + j)] = queueData_.GetData() + 2 * offset;
      outputSpectra_[static_cast<size_t>(i * stride_ + j)] = outputSpectraData_.GetData() + offset;
    }
  }
  // Samples left in reused storage would otherwise surface in another channel.
  restart = restart || layoutChanged;
  // Configuring again with nothing changed keeps the positions and the queued samples.
  if (restart) Reset();
}

void YMultiOverlapAddEngine::Reset() {
  if (geometry_.frameSize == 0) return;
  YOverlapAddEngine::Reset();
  YSignalKit::Zero(inputData_.GetData(), inputData_.GetLength());
  YSignalKit::Zero(queueData_.GetData(), queueData_.GetLength());
}

void YMultiOverlapAddEngine::ProcessSpectra(float* const*, float* const*, int32_t) {}

void YMultiOverlapAddEngine::Process(const float* const* inputs, float* const* outputs, int32_t count) {
  if (count <= 0) return;
  const int32_t n = geometry_.frameSize;
  const bool ready = n >= 2 && window_.GetLength() == n && queueData_.GetLength() == 2 * int64_t{channels_} * outputs_ * n &&
                     inputData_.GetLength() == int64_t{channels_} * inputs_ * n;
  if (!ready) {
    // A new engine (N 0) or one not configured for its settings consumes nothing; say so in silence.
    if (outputs != nullptr) {
      for (int32_t i = 0; i < outputs_; ++i) {
        for (int32_t j = 0; j < channels_; ++j) {
          float* out = outputs[i * stride_ + j];
          if (out != nullptr) YSignalKit::Zero(out, count);
        }
      }
    }
    return;
  }
  const double windowSum = synthesisWindow_ ? window_.GetEnergy() : window_.GetSum();
  fft_.SetDivideInverse(false);
  // The transform pair is unscaled, so this gain removes both its factor n and the sum of the
  // overlapped windows. With n = 2048, a hop ratio of 0.25 and a window sum of 1024 it is 1/4096:
  // 2048 for the transforms times 2 for the windows. With a synthesis window the window is applied
  // twice, so the energy replaces the sum.
  fft_.SetGain(static_cast<float>(geometry_.hopRatio / windowSum));
  fft_.SetSize(n);
  const int32_t d = geometry_.overlapSamples;
  const int32_t hop = n - d;
  const float* window = window_.GetData();

  int32_t consumed = 0;
  int32_t written = 0;
  for (;;) {
    const int32_t take = std::min(count - consumed, n - inputFill_);
    for (int32_t i = 0; i < inputs_; ++i) {
      for (int32_t j = 0; j < channels_; ++j) {
        const int32_t e = i * stride_ + j;
        const float* in = inputs != nullptr ? inputs[e] : nullptr;
        if (in != nullptr) {
          YSignalKit::Copy(inputFrames_[e] + inputFill_, in + consumed, take);
        } else {
          YSignalKit::Zero(inputFrames_[e] + inputFill_, take);
        }
      }
    }
    consumed += take;
    inputFill_ += take;
    if (inputFill_ < n) break;

    for (int32_t i = 0; i < inputs_; ++i) {
      for (int32_t j = 0; j < channels_; ++j) {
        const int32_t e = i * stride_ + j;
        // The product goes to the spectrum buffer because the frame's last d samples are needed
        // again in the next frame.
        YSignalKit::Multiply(inputSpectra_[e], inputFrames_[e], window, n);
        fft_.Forward(inputSpectra_[e]);
      }
    }
    // The inverse below works in place, so by the next frame the output spectra hold old time
    // samples; an override must write them in full each time.
    ProcessSpectra(inputSpectra_.data(), outputSpectra_.data(), n);

    // The queues advance by one hop per frame even without outputs (analysis only), so that the
    // read offset stays inside them.
    const int32_t k = std::min(hop, count - written);
    for (int32_t i = 0; i < outputs_; ++i) {
      for (int32_t j = 0; j < channels_; ++j) {
        const int32_t e = i * stride_ + j;
        float* queue = outputQueues_[e];
        if (outputs != nullptr) {
          float* spectrum = outputSpectra_[e];
          fft_.Inverse(spectrum);
          if (fft_.HasGain()) YSignalKit::MultiplyByConstantInPlace(spectrum, fft_.GetGain(), n);
          if (synthesisWindow_) YSignalKit::Multiply(spectrum, spectrum, window, n);
          // The frame lands one hop in, and later frames cannot reach the first 2 * hop samples,
          // so those are final after this sum. The copy below stays within them: outputRead_ is
          // below hop here and k is at most hop.
          YVectorKernelTable::AddArray(queue + (n - d), spectrum, n);
          if (outputs[e] != nullptr) YSignalKit::Copy(outputs[e] + written, queue + outputRead_, k);
        }
        // With n = 8 and d = 6, fourteen samples move down by two and the last two are cleared.
        YSignalKit::Move(queue, queue + hop, n + d);
        YSignalKit::Zero(queue + n + d, hop);
      }
    }
    written += k;
    for (int32_t i = 0; i < inputs_; ++i) {
      for (int32_t j = 0; j < channels_; ++j) {
        float* frame = inputFrames_[i * stride_ + j];
        YSignalKit::Move(frame, frame + hop, d);
      }
    }
    // k samples were read and the queue moved down by hop. With hop 512 and blocks of 300 after a
    // reset, the second block completes a frame and leaves 300 + 300 - 512 = 88, matching the 88
    // input samples it has left for the next frame.
    outputRead_ += k - hop;
    inputFill_ = d;
    if (consumed >= count) break;
  }

  // Input that did not complete a frame is still owed output; it comes from queue samples that no
  // later frame will add to.
  if (written < count) {
    const int32_t owed = count - written;
    if (outputs != nullptr) {
      for (int32_t i = 0; i < outputs_; ++i) {
        for (int32_t j = 0; j < channels_; ++j) {
          const int32_t e = i * stride_ + j;
          if (outputs[e] != nullptr) YSignalKit::Copy(outputs[e] + written, outputQueues_[e] + outputRead_, owed);
        }
      }
    }
    outputRead_ += owed;
  }
}
