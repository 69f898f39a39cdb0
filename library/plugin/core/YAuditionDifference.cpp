/*
 * Subtracts each channel's input, first run through its delay line where one exists, from the
 * output in place.
 */
#include "plugin/core/YAuditionDifference.h"

#include "dsp/filters/YDelayLine.h"

void YAuditionDifference::Apply(const float* const* inputs, float* const* outputs, int32_t stride, int32_t channels,
                                int32_t buses, YDelayLineArray& lines, int32_t n) {
  if (lines.Count() > 0 && scratch_.GetCapacity() < n) scratch_.Resize(FittedArrayCapacity(n, 2));
  for (int32_t bus = 0; bus < buses; ++bus) {
    for (int32_t c = 0; c < channels; ++c) {
      const float* input = inputs[bus * stride + c];
      float* output = outputs[bus * stride + c];
      if (input == nullptr || output == nullptr) continue;
      const int32_t line = bus * channels + c;
      if (line < lines.Count()) {
        float* delayed = scratch_.GetData();
        lines[line].Process(input, delayed, n);
        input = delayed;
      }
      for (int32_t i = 0; i < n; ++i) output[i] -= input[i];
    }
  }
}
