// The band cascades over audio: fixed, or with their gain sections re-designed at every sample, and
// with the analog feedback saturation.
#include <emmintrin.h>

#include <algorithm>
#include <cmath>

#include "dsp/kit/YSignalKit.h"
#include "core/system/YDecibels.h"
#include "dsp/runtime/YVectorKernelTable.h"
#include "model/equalizer/YBandChannelState.h"
#include "model/equalizer/YBandResponse.h"

namespace band_process {

// Coefficient sets are computed this many samples at a time, on the stack.
constexpr int32_t kDesignChunk = 128;

// The memories follow the section count: grown (zeroed) when too few, all zeroed when the count they
// were prepared for changed.
void PrepareStates(YSectionStateArray& states, int32_t n) {
  if (states.Count < n) states.Resize(n);
  if (states.PreparedSections != n) {
    for (int32_t i = 0; i < states.Count; ++i) states.States[i] = YFilterState{};
    states.PreparedSections = n;
  }
}

// One check for the whole cascade: v * 0 is 0 for every finite v and NaN otherwise.
void ZeroIfNotFinite(YSectionStateArray& states, int32_t n) {
  double probe = 0.0;
  for (int32_t i = 0; i < n; ++i) {
    const YFilterState& s = states.States[i];
    probe += s.Y1 * 0.0 + s.X1 * 0.0 + s.Y2 * 0.0 + s.X2 * 0.0;
  }
  if (probe == 0.0) return;
  for (int32_t i = 0; i < n; ++i) states.States[i] = YFilterState{};
}

// The fed-back value's curve, close to tanh below 2.65 and a rising line above.
inline double Saturate(double y) {
  const double u = y < 0.0 ? -y : y;
  double g;
  if (u < 2.65) {
    const double u2 = u * u;
    g = ((0.3059115174837643 - 0.07531478194505326 * u + 0.006991251452063807 * u2) * u2 + 0.04239076087833382 -
         0.5168815521901706 * u) *
            u2 +
        0.9987566805102688 * u;
  } else {
    g = 0.016643047382363805 * u + 0.9461024711289657;
  }
  return y < 0.0 ? -g : g;
}

struct Coefficients {
  double b0, c1, b1, c2, b2;
};

// One sample through one section: the recurrence limited to the output range; a saturating
// section feeds back y + c (S(y) - y). Both paths of ProcessModulated step through this.
template <bool kSaturating>
inline float Step(const Coefficients& k, YFilterState& m, float input, double c) {
  const double x = static_cast<double>(input);
  double y = k.b0 * x + k.b1 * m.X1 + k.b2 * m.X2 + k.c1 * m.Y1 + k.c2 * m.Y2;
  y = std::min(std::max(y, -kFilterOutputLimit), kFilterOutputLimit);
  m.X2 = m.X1;
  m.X1 = x;
  m.Y2 = m.Y1;
  if constexpr (kSaturating) {
    m.Y1 = y + c * (Saturate(y) - y);
  } else {
    m.Y1 = y;
  }
  return static_cast<float>(y);
}

// Two channels' samples through one section with one coefficient set, a channel in each lane: the
// same operations per lane as Step, so each channel's result is Step's bit for bit. The memories
// live in registers across the run.
struct PairMemory {
  __m128d x1, x2, y1, y2;
};

inline PairMemory LoadPair(const YFilterState& a, const YFilterState& b) {
  return PairMemory{_mm_set_pd(b.X1, a.X1), _mm_set_pd(b.X2, a.X2), _mm_set_pd(b.Y1, a.Y1), _mm_set_pd(b.Y2, a.Y2)};
}

inline void StorePair(const PairMemory& p, YFilterState& a, YFilterState& b) {
  _mm_storel_pd(&a.X1, p.x1);
  _mm_storeh_pd(&b.X1, p.x1);
  _mm_storel_pd(&a.X2, p.x2);
  _mm_storeh_pd(&b.X2, p.x2);
  _mm_storel_pd(&a.Y1, p.y1);
  _mm_storeh_pd(&b.Y1, p.y1);
  _mm_storel_pd(&a.Y2, p.y2);
  _mm_storeh_pd(&b.Y2, p.y2);
}

// Saturate in both lanes: both branches computed, the one Saturate takes picked per lane (a NaN
// takes the line, as there).
inline __m128d SaturatePair(__m128d y) {
  const __m128d sign = _mm_set1_pd(-0.0);
  const __m128d u = _mm_andnot_pd(sign, y);
  const __m128d u2 = _mm_mul_pd(u, u);
  __m128d p = _mm_sub_pd(_mm_set1_pd(0.3059115174837643), _mm_mul_pd(_mm_set1_pd(0.07531478194505326), u));
  p = _mm_add_pd(p, _mm_mul_pd(_mm_set1_pd(0.006991251452063807), u2));
  p = _mm_mul_pd(p, u2);
  p = _mm_add_pd(p, _mm_set1_pd(0.04239076087833382));
  p = _mm_sub_pd(p, _mm_mul_pd(_mm_set1_pd(0.5168815521901706), u));
  p = _mm_mul_pd(p, u2);
  p = _mm_add_pd(p, _mm_mul_pd(_mm_set1_pd(0.9987566805102688), u));
  const __m128d line = _mm_add_pd(_mm_mul_pd(_mm_set1_pd(0.016643047382363805), u), _mm_set1_pd(0.9461024711289657));
  const __m128d below = _mm_cmplt_pd(u, _mm_set1_pd(2.65));
  const __m128d g = _mm_or_pd(_mm_and_pd(below, p), _mm_andnot_pd(below, line));
  const __m128d negative = _mm_cmplt_pd(y, _mm_setzero_pd());
  return _mm_or_pd(_mm_andnot_pd(negative, g), _mm_and_pd(negative, _mm_xor_pd(g, sign)));
}

// One sample of both lanes with coefficients broadcast to both.
template <bool kSaturating>
inline void StepPair(PairMemory& p, __m128d b0, __m128d c1, __m128d b1, __m128d c2, __m128d b2, float* x0, float* x1,
                     __m128d mix) {
  const __m128d x = _mm_cvtps_pd(_mm_unpacklo_ps(_mm_load_ss(x0), _mm_load_ss(x1)));
  __m128d y = _mm_mul_pd(b0, x);
  y = _mm_add_pd(y, _mm_mul_pd(b1, p.x1));
  y = _mm_add_pd(y, _mm_mul_pd(b2, p.x2));
  y = _mm_add_pd(y, _mm_mul_pd(c1, p.y1));
  y = _mm_add_pd(y, _mm_mul_pd(c2, p.y2));
  // std::min(std::max(y, -L), L), NaN passing through as there.
  y = _mm_min_pd(_mm_set1_pd(kFilterOutputLimit), _mm_max_pd(_mm_set1_pd(-kFilterOutputLimit), y));
  p.x2 = p.x1;
  p.x1 = x;
  p.y2 = p.y1;
  if constexpr (kSaturating) {
    p.y1 = _mm_add_pd(y, _mm_mul_pd(mix, _mm_sub_pd(SaturatePair(y), y)));
  } else {
    p.y1 = y;
  }
  const __m128 f = _mm_cvtpd_ps(y);
  _mm_store_ss(x0, f);
  _mm_store_ss(x1, _mm_shuffle_ps(f, f, 1));
}

template <bool kSaturating>
void StepPairs(const Coefficients* sets, YFilterState& m0, YFilterState& m1, float* x0, float* x1, int32_t n,
               double c) {
  PairMemory p = LoadPair(m0, m1);
  const __m128d mix = _mm_set1_pd(c);
  for (int32_t j = 0; j < n; ++j) {
    const Coefficients& k = sets[j];
    StepPair<kSaturating>(p, _mm_set1_pd(k.b0), _mm_set1_pd(k.c1), _mm_set1_pd(k.b1), _mm_set1_pd(k.c2),
                          _mm_set1_pd(k.b2), x0 + j, x1 + j, mix);
  }
  StorePair(p, m0, m1);
}

// Two doubles in one register, with the operators the design formulas use, so that the lane form
// below is written exactly as YFilterSection::DesignBiquad orders its operations.
struct Lane {
  __m128d v;
  Lane(__m128d x) : v(x) {}  // NOLINT: implicit by design, as for double
  Lane(double x) : v(_mm_set1_pd(x)) {}  // NOLINT
};
inline Lane operator+(Lane a, Lane b) { return _mm_add_pd(a.v, b.v); }
inline Lane operator-(Lane a, Lane b) { return _mm_sub_pd(a.v, b.v); }
inline Lane operator*(Lane a, Lane b) { return _mm_mul_pd(a.v, b.v); }
inline Lane operator/(Lane a, Lane b) { return _mm_div_pd(a.v, b.v); }
inline Lane operator-(Lane a) { return _mm_xor_pd(a.v, _mm_set1_pd(-0.0)); }
inline Lane SquareRoot(Lane a) { return _mm_sqrt_pd(a.v); }
inline double SquareRoot(double a) { return std::sqrt(a); }

// The gain types of DesignBiquad (Peak, LowShelf, HighShelf) at amplitude a, with cosine c and
// alpha, in DesignBiquad's order of operations. T is double or Lane.
template <typename T>
[[gnu::always_inline]] inline void DesignGainSection(int32_t type, T a, T c, T alpha, T* out) {
  T b0 = 0.0, b1 = 0.0, b2 = 0.0, a0 = 1.0, a1 = 0.0, a2 = 0.0;
  if (type == static_cast<int32_t>(YFilterType::Peak)) {
    b0 = T(1.0) + alpha * a;
    b1 = T(-2.0) * c;
    b2 = T(1.0) - alpha * a;
    a0 = T(1.0) + alpha / a;
    a1 = T(-2.0) * c;
    a2 = T(1.0) - alpha / a;
  } else if (type == static_cast<int32_t>(YFilterType::LowShelf)) {
    const T s = T(2.0) * SquareRoot(a) * alpha;
    b0 = a * (((a + T(1.0)) - (a - T(1.0)) * c) + s);
    b1 = T(2.0) * a * ((a - T(1.0)) - (a + T(1.0)) * c);
    b2 = a * (((a + T(1.0)) - (a - T(1.0)) * c) - s);
    a0 = ((a + T(1.0)) + (a - T(1.0)) * c) + s;
    a1 = T(-2.0) * ((a - T(1.0)) + (a + T(1.0)) * c);
    a2 = ((a + T(1.0)) + (a - T(1.0)) * c) - s;
  } else {
    const T s = T(2.0) * SquareRoot(a) * alpha;
    b0 = a * (((a + T(1.0)) + (a - T(1.0)) * c) + s);
    b1 = T(-2.0) * a * ((a - T(1.0)) + (a + T(1.0)) * c);
    b2 = a * (((a + T(1.0)) + (a - T(1.0)) * c) - s);
    a0 = ((a + T(1.0)) - (a - T(1.0)) * c) + s;
    a1 = T(2.0) * ((a - T(1.0)) - (a + T(1.0)) * c);
    a2 = ((a + T(1.0)) - (a - T(1.0)) * c) - s;
  }
  const T r = T(1.0) / a0;
  out[0] = b0 * r;
  out[1] = -a1 * r;
  out[2] = b1 * r;
  out[3] = -a2 * r;
  out[4] = b2 * r;
}

// n coefficient sets for amplitudes[0 .. n - 1]: two samples per lane step for the plain gain
// types, DesignBiquad itself (on a scratch copy) for the matched peak.
void DesignChunk(const YFilterSection& section, const float* amplitudes, int32_t n, Coefficients* out) {
  const int32_t type = section.Type;
  if (type == static_cast<int32_t>(YFilterType::PeakMatched)) {
    YFilterSection scratch;
    scratch.CopyDesignOf(section);
    for (int32_t j = 0; j < n; ++j) {
      scratch.DesignBiquad(static_cast<double>(amplitudes[j]));
      out[j] = Coefficients{scratch.B0, scratch.C1, scratch.B1, scratch.C2, scratch.B2};
    }
    return;
  }
  int32_t j = 0;
  const Lane c(section.CosW);
  const Lane alpha(section.Alpha);
  for (; j + 2 <= n; j += 2) {
    const Lane a = _mm_cvtps_pd(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(amplitudes + j))));
    Lane k[5] = {0.0, 0.0, 0.0, 0.0, 0.0};
    DesignGainSection<Lane>(type, a, c, alpha, k);
    double low[5];
    double high[5];
    for (int32_t e = 0; e < 5; ++e) {
      _mm_storel_pd(low + e, k[e].v);
      _mm_storeh_pd(high + e, k[e].v);
    }
    out[j] = Coefficients{low[0], low[1], low[2], low[3], low[4]};
    out[j + 1] = Coefficients{high[0], high[1], high[2], high[3], high[4]};
  }
  for (; j < n; ++j) {
    double k[5];
    DesignGainSection<double>(type, static_cast<double>(amplitudes[j]), section.CosW, section.Alpha, k);
    out[j] = Coefficients{k[0], k[1], k[2], k[3], k[4]};
  }
}

// Exactly two channels of a plain gain type: each pair of samples is designed in the two lanes and
// stepped at once, so the divisions of the design overlap the recurrence's latency. Returns the last
// sample's set.
template <bool kSaturating>
Coefficients DesignAndStepPair(const YFilterSection& section, const float* amplitudes, YFilterState& m0,
                               YFilterState& m1, float* x0, float* x1, int32_t n, double c) {
  const int32_t type = section.Type;
  PairMemory p = LoadPair(m0, m1);
  const __m128d mix = _mm_set1_pd(c);
  const Lane cosine(section.CosW);
  const Lane alpha(section.Alpha);
  Lane k[5] = {0.0, 0.0, 0.0, 0.0, 0.0};
  int32_t j = 0;
  for (; j + 2 <= n; j += 2) {
    const Lane a = _mm_cvtps_pd(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(amplitudes + j))));
    DesignGainSection<Lane>(type, a, cosine, alpha, k);
    StepPair<kSaturating>(p, _mm_unpacklo_pd(k[0].v, k[0].v), _mm_unpacklo_pd(k[1].v, k[1].v),
                          _mm_unpacklo_pd(k[2].v, k[2].v), _mm_unpacklo_pd(k[3].v, k[3].v),
                          _mm_unpacklo_pd(k[4].v, k[4].v), x0 + j, x1 + j, mix);
    StepPair<kSaturating>(p, _mm_unpackhi_pd(k[0].v, k[0].v), _mm_unpackhi_pd(k[1].v, k[1].v),
                          _mm_unpackhi_pd(k[2].v, k[2].v), _mm_unpackhi_pd(k[3].v, k[3].v),
                          _mm_unpackhi_pd(k[4].v, k[4].v), x0 + j + 1, x1 + j + 1, mix);
  }
  double last[5];
  if (j < n) {
    DesignGainSection<double>(type, static_cast<double>(amplitudes[j]), section.CosW, section.Alpha, last);
    StepPair<kSaturating>(p, _mm_set1_pd(last[0]), _mm_set1_pd(last[1]), _mm_set1_pd(last[2]), _mm_set1_pd(last[3]),
                          _mm_set1_pd(last[4]), x0 + j, x1 + j, mix);
  } else {
    for (int32_t e = 0; e < 5; ++e) _mm_storeh_pd(last + e, k[e].v);
  }
  StorePair(p, m0, m1);
  return Coefficients{last[0], last[1], last[2], last[3], last[4]};
}

Coefficients Current(const YFilterSection& s) { return Coefficients{s.B0, s.C1, s.B1, s.C2, s.B2}; }

void Store(YFilterSection& s, const Coefficients& k) {
  s.B0 = k.b0;
  s.C1 = k.c1;
  s.B1 = k.b1;
  s.C2 = k.c2;
  s.B2 = k.b2;
  s.Changed = 1;
}

// The amplitudes of section i's gain group: 10^(gainDB w / 40) for a non-zero weight, the previous
// group's otherwise (unity before the first).
void GroupAmplitudes(const YBandResponse& r, int32_t i, const float* gainDB, float* amplitudes, int32_t count,
                     bool& have) {
  const double w = r.Weights() != nullptr && i < r.WeightCount() ? r.Weights()[i] : 0.0;
  if (w != 0.0) {
    const float f = static_cast<float>(static_cast<double>(static_cast<float>(w * 0.5)) * YDecibels::kToNepers);
    YSignalKit::MultiplyByConstant(amplitudes, gainDB, f, count);
    YSignalKit::Exp(amplitudes, amplitudes, count);
    have = true;
  } else if (!have) {
    YSignalKit::Set(amplitudes, 1.0f, count);
    have = true;
  }
}

template <bool kPrecomputed>
void Modulate(YBandResponse& r, YSectionStateArray* const* states, float** outputs, float* const* inputs,
              int32_t count, int32_t channels, const float* gainDB, float* amplitudes, double amount) {
  const int32_t n = r.SectionCount();
  for (int32_t c = 0; c < channels; ++c) PrepareStates(*states[c], n);
  for (int32_t c = 0; c < channels; ++c) outputs[c] = inputs[c];
  if (count <= 0 || n <= 0) return;
  const bool saturating = amount >= YBandResponse::kAnalogThreshold;
  const double mix = static_cast<double>(static_cast<float>(amount));
  bool have = false;
  for (int32_t i = 0; i < n; ++i) {
    YFilterSection& section = r.Sections()[i];
    if (!CarriesGain(section.Type)) {
      for (int32_t c = 0; c < channels; ++c) {
        YVectorKernelTable::ProcessFilterSection(&section, &states[c]->States[i], inputs[c], inputs[c], count);
      }
      continue;
    }
    GroupAmplitudes(r, i, gainDB, amplitudes, count, have);
    if constexpr (kPrecomputed) {
      if (channels == 2 && section.Type != static_cast<int32_t>(YFilterType::PeakMatched)) {
        YFilterState& m0 = states[0]->States[i];
        YFilterState& m1 = states[1]->States[i];
        Store(section, saturating ? DesignAndStepPair<true>(section, amplitudes, m0, m1, inputs[0], inputs[1], count, mix)
                                  : DesignAndStepPair<false>(section, amplitudes, m0, m1, inputs[0], inputs[1], count,
                                                             mix));
        continue;
      }
      Coefficients sets[kDesignChunk];
      for (int32_t start = 0; start < count; start += kDesignChunk) {
        const int32_t m = std::min(kDesignChunk, count - start);
        DesignChunk(section, amplitudes + start, m, sets);
        // Two channels per pass, one in each lane: their recurrences are independent.
        int32_t c = 0;
        for (; c + 2 <= channels; c += 2) {
          YFilterState& m0 = states[c]->States[i];
          YFilterState& m1 = states[c + 1]->States[i];
          float* x0 = inputs[c] + start;
          float* x1 = inputs[c + 1] + start;
          if (saturating) {
            StepPairs<true>(sets, m0, m1, x0, x1, m, mix);
          } else {
            StepPairs<false>(sets, m0, m1, x0, x1, m, mix);
          }
        }
        for (; c < channels; ++c) {
          YFilterState& memory = states[c]->States[i];
          float* x = inputs[c] + start;
          if (saturating) {
            for (int32_t j = 0; j < m; ++j) x[j] = Step<true>(sets[j], memory, x[j], mix);
          } else {
            for (int32_t j = 0; j < m; ++j) x[j] = Step<false>(sets[j], memory, x[j], mix);
          }
        }
        if (start + m == count) Store(section, sets[m - 1]);
      }
    } else {
      for (int32_t j = 0; j < count; ++j) {
        section.DesignBiquad(static_cast<double>(amplitudes[j]));
        const Coefficients k = Current(section);
        for (int32_t c = 0; c < channels; ++c) {
          YFilterState& memory = states[c]->States[i];
          inputs[c][j] = saturating ? Step<true>(k, memory, inputs[c][j], mix)
                                    : Step<false>(k, memory, inputs[c][j], mix);
        }
      }
    }
  }
  for (int32_t c = 0; c < channels; ++c) ZeroIfNotFinite(*states[c], n);
}

}  // namespace band_process

void YBandResponse::PrepareStates(YSectionStateArray& states) const {
  band_process::PrepareStates(states, sectionCount_);
}

void YBandResponse::FinishStates(YSectionStateArray& states) const {
  band_process::ZeroIfNotFinite(states, sectionCount_);
}

void YBandResponse::ProcessBlock(YSectionStateArray& states, const float* in, float* out, int32_t count,
                                 double amount) {
  using namespace band_process;
  const int32_t n = sectionCount_;
  band_process::PrepareStates(states, n);
  if (n <= 0 || count <= 0) return;
  if (amount >= kAnalogThreshold) {
    const double mix = static_cast<double>(static_cast<float>(amount));
    for (int32_t i = 0; i < n; ++i) {
      YVectorKernelTable::ProcessFilterSectionSoftSaturated(&sections_[i], &states.States[i], i == 0 ? in : out, out,
                                                            count, mix);
    }
  } else {
    // The cascade kernel unfused: the linear section kernel's recurrence and memories, section after
    // section, with the sections of a sample kept in registers.
    YVectorKernelTable::ProcessFilterCascade(sections_, states.States, n, in, out, count, 0);
  }
  ZeroIfNotFinite(states, n);
}

void YBandResponse::ProcessModulated(YSectionStateArray* const* states, float** outputs, float* const* inputs,
                                     int32_t count, int32_t channels, const float* gainDB, float* amplitudes,
                                     double amount) {
  band_process::Modulate<true>(*this, states, outputs, inputs, count, channels, gainDB, amplitudes, amount);
}

void YBandResponse::ProcessModulatedPerSample(YSectionStateArray* const* states, float** outputs,
                                              float* const* inputs, int32_t count, int32_t channels,
                                              const float* gainDB, float* amplitudes, double amount) {
  band_process::Modulate<false>(*this, states, outputs, inputs, count, channels, gainDB, amplitudes, amount);
}
