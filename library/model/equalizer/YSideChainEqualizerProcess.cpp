// The side-chain equalizer's audio path (the side-chain filter's equalizer stage).
#include <bit>
#include <cstring>

#include "dsp/memory/YTempBufferPool.h"
#include "dsp/runtime/YVectorKernelTable.h"
#include "dsp/kit/YSignalKit.h"
#include "model/equalizer/YSideChainEqualizer.h"

namespace {

constexpr int32_t kStageStackBlock = 1024;

// The section memories follow the section count: capacity the count below 5, else its next power
// of two; new memories start silent, dropped ones are cleared so that a later growth finds silence.
void FitSectionStates(YEqualizerChannelState& state, int32_t n) {
  YInlineArray<YAlignedSectionState, YEqualizerChannelState::kInlineSections>& states = state.Sections;
  const int32_t old = states.Count();
  if (n == old) return;
  const int32_t capacity = n < 5 ? n : static_cast<int32_t>(std::bit_ceil(static_cast<uint32_t>(n)));
  if (n > old) {
    if (states.Capacity() < capacity) states.SetCapacity(capacity);
    for (int32_t i = old; i < n; ++i) states[i] = YAlignedSectionState();
  } else {
    for (int32_t i = n; i < old; ++i) states[i] = YAlignedSectionState();
    if (states.Capacity() != capacity) states.SetCapacity(capacity);
  }
  states.SetCount(n);
}

// n floats: the caller's stack block up to 1024 samples, a pool block above (returned on the way out).
class StageScratch {
 public:
  StageScratch(float* stack, int32_t n) {
    if (n <= kStageStackBlock) {
      data_ = stack;
    } else {
      block_ = AllocateTempBuffer(n * static_cast<int32_t>(sizeof(float)));
      data_ = block_->As<float>();
    }
  }
  ~StageScratch() { ReleaseTempBuffer(&block_); }
  StageScratch(const StageScratch&) = delete;
  StageScratch& operator=(const StageScratch&) = delete;
  float* Get() const noexcept { return data_; }

 private:
  YTempBuffer* block_ = nullptr;
  float* data_ = nullptr;
};

}  // namespace

void YSideChainEqualizer::ProcessChannel(int32_t channel, YEqualizerChannelState& state, const float* in, float* out,
                                         int32_t count) {
  if (count <= 0) return;
  const int32_t n = sectionCount;
  FitSectionStates(state, n);
  const int32_t side = channel & 1;
  const float* current = in;
  if (n >= 1 && enabled) {
    if (parallel && parallelMode != 0) {
      alignas(32) float sumStack[kStageStackBlock];
      alignas(32) float partStack[kStageStackBlock];
      // In place the input must survive until the last section has read it.
      StageScratch sumScratch(sumStack, in == out ? count : 0);
      StageScratch part(partStack, count);
      float* sum = in == out ? sumScratch.Get() : out;
      for (int32_t i = 0; i < n; ++i) {
        YEqualizerSection& section = sections[i];
        float* target = i == 0 ? sum : part.Get();
        if (section.Channels[side]) {
          state.Sections[i].Process(section.Filter, in, target, count);
        } else {
          YSignalKit::Copy(target, in, count);
        }
        if (i > 0) YVectorKernelTable::AddArray(sum, target, count);
      }
      if (parallelMode != 2) YSignalKit::MultiplyByConstantInPlace(sum, 1.0f / static_cast<float>(n), count);
      if (sum != out) YSignalKit::Copy(out, sum, count);
    } else {
      YEqualizerSection& first = sections[0];
      if (first.Channels[side]) {
        state.Sections[0].Process(first.Filter, in, out, count);
      } else if (in != out) {
        YSignalKit::Copy(out, in, count);
      }
      for (int32_t i = 1; i < n; ++i) {
        YEqualizerSection& section = sections[i];
        if (section.Channels[side]) {
          state.Sections[i].Process(section.Filter, out, out, count);
        }
      }
    }
    current = out;
  }
  if (highPassActive) {
    YVectorKernelTable::ProcessFilterCascade(highPassSections, state.HighPassStates, highPassSectionCount, current,
                                             out, count, 0);
    current = out;
  }
  if (lowPassActive) {
    YVectorKernelTable::ProcessFilterCascade(lowPassSections, state.LowPassStates, lowPassSectionCount, current, out,
                                             count, 0);
  } else if (current != out) {
    YSignalKit::Copy(out, current, count);
  }
}
