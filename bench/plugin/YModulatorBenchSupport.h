// Shared by the modulator benchmarks: the rate they run at and the looped tones they analyse.
#pragma once

#include <cstdint>
#include <vector>

#include "model/YModelBenchSupport.h"

namespace bench_plugin {

constexpr double kRate = 48000.0;
// A whole number of blocks of every size up to 512, and of periods of both tones the benchmarks use
// (375 Hz: 128 samples; 93.75 Hz: 512 samples), so the looped input has no seam.
constexpr int32_t kLoop = 32768;

// kLoop samples of a tone with its second harmonic at kRate.
inline std::vector<float> Tone(double hertz) { return bench_model::Tone(hertz, kRate, kLoop); }

}  // namespace bench_plugin
