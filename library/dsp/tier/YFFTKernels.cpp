// The real FFT's passes, compiled once per processor tier (YFFTKernels.h describes the scheme).
//
// Each pass is written once as a template over a lane type: an SSE, AVX or AVX-512 register. The SSE
// tier runs 4-lane passes; the AVX2 tier 8-lane passes with fused multiply-adds; the AVX-512 tier
// runs the passes whose stride reaches 16 lanes on 512-bit registers and the narrow ones (and the
// separation pass) on 256-bit registers, so that its twiddle layout is the AVX2 one. The 8-lane
// passes need M >= 32; at M = 16 the wide tiers run the 4-lane passes of the SSE tier (plan lane
// width 4), which beat anything scalar. N = 4, 8 and 16 are written out as straight-line code.
//
// Everything except the two entry points sits in an unnamed namespace: nothing compiled here may
// reach the linker under a name that another tier (or baseline code) also defines.
#include "dsp/tier/YFFTKernels.h"

#include <immintrin.h>

namespace Y_TIER_NS {
namespace {

// ---- Lane types -----------------------------------------------------------------------------------

struct LaneSSE {
  using T = __m128;
  static constexpr int W = 4;
  static T Load(const float* p) { return _mm_loadu_ps(p); }
  static void Store(float* p, T v) { _mm_storeu_ps(p, v); }
  static T Set(float x) { return _mm_set1_ps(x); }
  static T Add(T a, T b) { return _mm_add_ps(a, b); }
  static T Sub(T a, T b) { return _mm_sub_ps(a, b); }
  static T Mul(T a, T b) { return _mm_mul_ps(a, b); }
  static T MulAdd(T a, T b, T c) { return _mm_add_ps(_mm_mul_ps(a, b), c); }
  static T MulSub(T a, T b, T c) { return _mm_sub_ps(_mm_mul_ps(a, b), c); }
  static T Neg(T a) { return _mm_xor_ps(a, _mm_set1_ps(-0.0f)); }
  static T Reverse(T a) { return _mm_shuffle_ps(a, a, _MM_SHUFFLE(0, 1, 2, 3)); }
  // (r0 i0 r1 i1) (r2 i2 r3 i3) <-> (r0 r1 r2 r3) (i0 i1 i2 i3)
  static void LoadPair(const float* p, T& re, T& im) {
    const T v0 = _mm_loadu_ps(p), v1 = _mm_loadu_ps(p + 4);
    re = _mm_shuffle_ps(v0, v1, _MM_SHUFFLE(2, 0, 2, 0));
    im = _mm_shuffle_ps(v0, v1, _MM_SHUFFLE(3, 1, 3, 1));
  }
  static void StorePair(float* p, T re, T im) {
    _mm_storeu_ps(p, _mm_unpacklo_ps(re, im));
    _mm_storeu_ps(p + 4, _mm_unpackhi_ps(re, im));
  }
  // Narrow passes of this width only have stride 1: a plain 4 x 4 transpose.
  static void Transpose(int, T& a0, T& a1, T& a2, T& a3) { _MM_TRANSPOSE4_PS(a0, a1, a2, a3); }
  static void Untranspose(int, T& a0, T& a1, T& a2, T& a3) { _MM_TRANSPOSE4_PS(a0, a1, a2, a3); }
  // (a0 a3 a2 a1): lane 0 stays, the others reversed (see the mirrored vectors of the separation).
  static T MirrorPerm(T a) { return _mm_shuffle_ps(a, a, _MM_SHUFFLE(1, 2, 3, 0)); }
  // Lane 0 from b, the others from a.
  static T Blend0(T a, T b) { return _mm_move_ss(a, b); }
};

#if defined(Y_TIER_avx2) || defined(Y_TIER_avx512)
// The 256-bit lanes hold the work arrays in a permuted order: within every aligned group of eight
// floats, register lane j holds element kAvxLaneOrder[j] = (0 1 4 5 2 3 6 7)[j] (bits 1 and 2 of the
// index exchanged). A 256-bit register is two 128-bit halves, and in this order splitting
// interleaved (re, im) pairs, interleaving them back and the narrow passes' transposes all stay
// inside the halves but one 128-bit permute per two vectors, where the natural order needs a
// lane-crossing permute on every vector. The butterflies do not care about the order of their lanes;
// the wide passes move aligned groups of eight as a whole (their stride is a multiple of 16) and
// broadcast their twiddles; the per-lane twiddle tables (narrow passes, separation) are stored in
// the same order (YRealFFT::Prepare). The order is invisible outside the kernels: the caller's
// arrays are read and written in natural order.
struct LaneAVX {
  using T = __m256;
  static constexpr int W = 8;
  static T Load(const float* p) { return _mm256_loadu_ps(p); }
  static void Store(float* p, T v) { _mm256_storeu_ps(p, v); }
  static T Set(float x) { return _mm256_set1_ps(x); }
  static T Add(T a, T b) { return _mm256_add_ps(a, b); }
  static T Sub(T a, T b) { return _mm256_sub_ps(a, b); }
  static T Mul(T a, T b) { return _mm256_mul_ps(a, b); }
  static T MulAdd(T a, T b, T c) { return _mm256_fmadd_ps(a, b, c); }
  static T MulSub(T a, T b, T c) { return _mm256_fmsub_ps(a, b, c); }
  static T Neg(T a) { return _mm256_xor_ps(a, _mm256_set1_ps(-0.0f)); }
  // Lane order reversed (used only on the paths that sizes of this tier never take).
  static T Reverse(T a) {
    const T r = _mm256_permute_ps(a, _MM_SHUFFLE(0, 1, 2, 3));
    return _mm256_permute2f128_ps(r, r, 0x01);
  }
  // (r0 i0 r1 i1 | r2 i2 r3 i3) (r4 i4 r5 i5 | r6 i6 r7 i7) -> (r0 r1 r4 r5 | r2 r3 r6 r7), the lane
  // order above, and the same for the imaginary parts.
  static void LoadPair(const float* p, T& re, T& im) {
    const T v0 = _mm256_loadu_ps(p), v1 = _mm256_loadu_ps(p + 8);
    re = _mm256_shuffle_ps(v0, v1, _MM_SHUFFLE(2, 0, 2, 0));
    im = _mm256_shuffle_ps(v0, v1, _MM_SHUFFLE(3, 1, 3, 1));
  }
  static void StorePair(float* p, T re, T im) {
    _mm256_storeu_ps(p, _mm256_unpacklo_ps(re, im));
    _mm256_storeu_ps(p + 8, _mm256_unpackhi_ps(re, im));
  }
  // Narrow passes of this width have stride 1 or 4. Input a_r holds, per group of `stride` lanes,
  // the outputs r of consecutive p; the region they are stored to wants them in the order (p, r),
  // every stored vector in the lane order above.
  static void Transpose(int stride, T& a0, T& a1, T& a2, T& a3) {
    if (stride == 1) {
      const T u = _mm256_unpacklo_ps(a0, a1), v = _mm256_unpacklo_ps(a2, a3);   // p0 p1 | p2 p3
      const T u2 = _mm256_unpackhi_ps(a0, a1), v2 = _mm256_unpackhi_ps(a2, a3);  // p4 p5 | p6 p7
      a0 = _mm256_permute2f128_ps(u, v, 0x20);
      a1 = _mm256_permute2f128_ps(u, v, 0x31);
      a2 = _mm256_permute2f128_ps(u2, v2, 0x20);
      a3 = _mm256_permute2f128_ps(u2, v2, 0x31);
    } else {
      const T o0 = _mm256_shuffle_ps(a0, a1, _MM_SHUFFLE(1, 0, 1, 0)), o1 = _mm256_shuffle_ps(a2, a3, _MM_SHUFFLE(1, 0, 1, 0));
      const T o2 = _mm256_shuffle_ps(a0, a1, _MM_SHUFFLE(3, 2, 3, 2)), o3 = _mm256_shuffle_ps(a2, a3, _MM_SHUFFLE(3, 2, 3, 2));
      a0 = o0;
      a1 = o1;
      a2 = o2;
      a3 = o3;
    }
  }
  // The inverse of Transpose: four contiguous vectors in (p, r) order back to one vector per r.
  static void Untranspose(int stride, T& a0, T& a1, T& a2, T& a3) {
    if (stride == 1) {
      const T u = _mm256_permute2f128_ps(a0, a1, 0x20), v = _mm256_permute2f128_ps(a0, a1, 0x31);
      const T u2 = _mm256_permute2f128_ps(a2, a3, 0x20), v2 = _mm256_permute2f128_ps(a2, a3, 0x31);
      a0 = _mm256_shuffle_ps(u, u2, _MM_SHUFFLE(2, 0, 2, 0));
      a1 = _mm256_shuffle_ps(u, u2, _MM_SHUFFLE(3, 1, 3, 1));
      a2 = _mm256_shuffle_ps(v, v2, _MM_SHUFFLE(2, 0, 2, 0));
      a3 = _mm256_shuffle_ps(v, v2, _MM_SHUFFLE(3, 1, 3, 1));
    } else {
      const T o0 = _mm256_shuffle_ps(a0, a2, _MM_SHUFFLE(1, 0, 1, 0)), o1 = _mm256_shuffle_ps(a0, a2, _MM_SHUFFLE(3, 2, 3, 2));
      const T o2 = _mm256_shuffle_ps(a1, a3, _MM_SHUFFLE(1, 0, 1, 0)), o3 = _mm256_shuffle_ps(a1, a3, _MM_SHUFFLE(3, 2, 3, 2));
      a0 = o0;
      a1 = o1;
      a2 = o2;
      a3 = o3;
    }
  }
  // For a vector v of the group at b - 8 (in the lane order above): the element at b - i in lane of
  // element i, for i = 1 .. 7; lane 0 keeps element 0 of v (the caller blends the one at b in).
  static T MirrorPerm(T a) { return _mm256_permutevar8x32_ps(a, _mm256_setr_epi32(0, 7, 2, 5, 6, 3, 4, 1)); }
  // Lane 0 (element 0 in either order) from b, the others from a.
  static T Blend0(T a, T b) { return _mm256_blend_ps(a, b, 1); }
};
#endif

#if defined(Y_TIER_avx512)
// Used only by the wide passes (stride of 16 or more) and the last inverse pass.
struct LaneAVX512 {
  using T = __m512;
  static constexpr int W = 16;
  static T Load(const float* p) { return _mm512_loadu_ps(p); }
  static void Store(float* p, T v) { _mm512_storeu_ps(p, v); }
  static T Set(float x) { return _mm512_set1_ps(x); }
  static T Add(T a, T b) { return _mm512_add_ps(a, b); }
  static T Sub(T a, T b) { return _mm512_sub_ps(a, b); }
  static T Mul(T a, T b) { return _mm512_mul_ps(a, b); }
  static T MulAdd(T a, T b, T c) { return _mm512_fmadd_ps(a, b, c); }
  static T MulSub(T a, T b, T c) { return _mm512_fmsub_ps(a, b, c); }
  static T Neg(T a) { return _mm512_castsi512_ps(_mm512_xor_si512(_mm512_castps_si512(a), _mm512_set1_epi32(INT32_MIN))); }
  static T Reverse(T a) {
    return _mm512_permutexvar_ps(_mm512_setr_epi32(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0), a);
  }
  static void LoadPair(const float* p, T& re, T& im) {
    const T v0 = _mm512_loadu_ps(p), v1 = _mm512_loadu_ps(p + 16);
    re = _mm512_permutex2var_ps(v0, _mm512_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30), v1);
    im = _mm512_permutex2var_ps(v0, _mm512_setr_epi32(1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29, 31), v1);
  }
  static void StorePair(float* p, T re, T im) {
    _mm512_storeu_ps(p, _mm512_permutex2var_ps(re, _mm512_setr_epi32(0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23), im));
    _mm512_storeu_ps(p + 16, _mm512_permutex2var_ps(re, _mm512_setr_epi32(8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15, 31), im));
  }
  static void Transpose(int, T&, T&, T&, T&) {}
  static void Untranspose(int, T&, T&, T&, T&) {}
};
#endif

#if defined(Y_TIER_avx512)
using LaneNarrow = LaneAVX;
using LaneWide = LaneAVX512;
#elif defined(Y_TIER_avx2)
using LaneNarrow = LaneAVX;
using LaneWide = LaneAVX;
#else
using LaneNarrow = LaneSSE;
using LaneWide = LaneSSE;
#endif

// ---- Complex values and buffer views --------------------------------------------------------------

template <class V>
struct Cx {
  typename V::T re, im;
};

// Split complex data: real parts and imaginary parts in two arrays.
struct Split {
  float* re;
  float* im;
};
// Interleaved (re, im) pairs: the real input seen as M complex values.
struct Packed {
  float* data;
};
// Interleaved output with real and imaginary parts exchanged (the inverse runs the forward passes
// on exchanged data: swap(DFT(swap(z))) is the unscaled inverse DFT of z).
struct PackedSwapped {
  float* data;
};

template <class V>
inline Cx<V> Load(Split b, long i) {
  return {V::Load(b.re + i), V::Load(b.im + i)};
}
template <class V>
inline Cx<V> Load(Packed b, long i) {
  Cx<V> c;
  V::LoadPair(b.data + 2 * i, c.re, c.im);
  return c;
}
template <class V>
inline void Store(Split b, long i, const Cx<V>& c) {
  V::Store(b.re + i, c.re);
  V::Store(b.im + i, c.im);
}
template <class V>
inline void Store(PackedSwapped b, long i, const Cx<V>& c) {
  V::StorePair(b.data + 2 * i, c.im, c.re);
}

template <class V>
inline Cx<V> Twiddle(const Cx<V>& x, typename V::T wr, typename V::T wi) {
  return {V::MulSub(x.re, wr, V::Mul(x.im, wi)), V::MulAdd(x.re, wi, V::Mul(x.im, wr))};
}

// The radix-4 butterfly of the forward transform (kernel exp(-j ...)), before the twiddles:
// y0 = a + b + c + d, y1 = a - jb - c + jd, y2 = a - b + c - d, y3 = a + jb - c - jd.
template <class V>
inline void Butterfly4(const Cx<V>& a, const Cx<V>& b, const Cx<V>& c, const Cx<V>& d, Cx<V>& y0, Cx<V>& y1,
                       Cx<V>& y2, Cx<V>& y3) {
  const typename V::T t0r = V::Add(a.re, c.re), t0i = V::Add(a.im, c.im);
  const typename V::T t1r = V::Sub(a.re, c.re), t1i = V::Sub(a.im, c.im);
  const typename V::T t2r = V::Add(b.re, d.re), t2i = V::Add(b.im, d.im);
  const typename V::T t3r = V::Sub(b.re, d.re), t3i = V::Sub(b.im, d.im);
  y0 = {V::Add(t0r, t2r), V::Add(t0i, t2i)};
  y2 = {V::Sub(t0r, t2r), V::Sub(t0i, t2i)};
  y1 = {V::Add(t1r, t3i), V::Sub(t1i, t3r)};
  y3 = {V::Sub(t1r, t3i), V::Add(t1i, t3r)};
}

// ---- Passes -----------------------------------------------------------------------------------------

// Radix-4 pass with the stride a multiple of the lane width: each vector holds consecutive q of one
// p, so one set of twiddles is broadcast per p.
template <class V, class In, class Out>
void PassRadix4Wide(const YFFTPass& pass, const In x, const Out y) {
  using T = typename V::T;
  const long s = pass.stride, m = pass.length / 4;
  const float* const twiddles = pass.twiddles;
  for (long p = 0; p < m; ++p) {
    const long i0 = s * p, i1 = s * (p + m), i2 = s * (p + 2 * m), i3 = s * (p + 3 * m), o = 4 * s * p;
    if (p == 0) {
      for (long q = 0; q < s; q += V::W) {
        Cx<V> y0, y1, y2, y3;
        Butterfly4<V>(Load<V>(x, i0 + q), Load<V>(x, i1 + q), Load<V>(x, i2 + q), Load<V>(x, i3 + q), y0, y1, y2, y3);
        Store<V>(y, o + q, y0);
        Store<V>(y, o + s + q, y1);
        Store<V>(y, o + 2 * s + q, y2);
        Store<V>(y, o + 3 * s + q, y3);
      }
      continue;
    }
    const float* w = twiddles + 6 * p;
    const T w1r = V::Set(w[0]), w1i = V::Set(w[1]), w2r = V::Set(w[2]), w2i = V::Set(w[3]);
    const T w3r = V::Set(w[4]), w3i = V::Set(w[5]);
    for (long q = 0; q < s; q += V::W) {
      Cx<V> y0, y1, y2, y3;
      Butterfly4<V>(Load<V>(x, i0 + q), Load<V>(x, i1 + q), Load<V>(x, i2 + q), Load<V>(x, i3 + q), y0, y1, y2, y3);
      Store<V>(y, o + q, y0);
      Store<V>(y, o + s + q, Twiddle<V>(y1, w1r, w1i));
      Store<V>(y, o + 2 * s + q, Twiddle<V>(y2, w2r, w2i));
      Store<V>(y, o + 3 * s + q, Twiddle<V>(y3, w3r, w3i));
    }
  }
}

// Radix-4 pass with a stride below the lane width: each vector holds W / stride consecutive p of
// `stride` lanes each (the inputs are contiguous), the twiddles come per lane, and the four outputs
// are transposed so that the stores stay contiguous.
template <class V, class In>
void PassRadix4Narrow(const YFFTPass& pass, const In x, const Split y) {
  const long s = pass.stride, m = pass.length / 4, sm = s * m;
  const long blocks = sm / V::W;
  const float* w = pass.twiddles;
  for (long b = 0; b < blocks; ++b, w += 6 * V::W) {
    const long i = b * V::W, o = 4 * b * V::W;
    Cx<V> y0, y1, y2, y3;
    Butterfly4<V>(Load<V>(x, i), Load<V>(x, i + sm), Load<V>(x, i + 2 * sm), Load<V>(x, i + 3 * sm), y0, y1, y2, y3);
    y1 = Twiddle<V>(y1, V::Load(w), V::Load(w + V::W));
    y2 = Twiddle<V>(y2, V::Load(w + 2 * V::W), V::Load(w + 3 * V::W));
    y3 = Twiddle<V>(y3, V::Load(w + 4 * V::W), V::Load(w + 5 * V::W));
    V::Transpose(static_cast<int>(s), y0.re, y1.re, y2.re, y3.re);
    V::Transpose(static_cast<int>(s), y0.im, y1.im, y2.im, y3.im);
    V::Store(y.re + o, y0.re);
    V::Store(y.re + o + V::W, y1.re);
    V::Store(y.re + o + 2 * V::W, y2.re);
    V::Store(y.re + o + 3 * V::W, y3.re);
    V::Store(y.im + o, y0.im);
    V::Store(y.im + o + V::W, y1.im);
    V::Store(y.im + o + 2 * V::W, y2.im);
    V::Store(y.im + o + 3 * V::W, y3.im);
  }
}

// The radix-2 pass: always the last one (length 2), so it needs no twiddles.
template <class V, class In, class Out>
void PassRadix2(const YFFTPass& pass, const In x, const Out y) {
  const long s = pass.stride;
  for (long q = 0; q < s; q += V::W) {
    const Cx<V> a = Load<V>(x, q), b = Load<V>(x, q + s);
    Store<V>(y, q, Cx<V>{V::Add(a.re, b.re), V::Add(a.im, b.im)});
    Store<V>(y, q + s, Cx<V>{V::Sub(a.re, b.re), V::Sub(a.im, b.im)});
  }
}

template <class VN, class VW, class In>
void RunPass(const YFFTPass& pass, const In x, const Split y) {
  if (pass.radix == 2) {
    if (pass.stride >= VW::W) {
      PassRadix2<VW>(pass, x, y);
    } else {
      PassRadix2<VN>(pass, x, y);
    }
  } else if (pass.stride >= VW::W) {
    PassRadix4Wide<VW>(pass, x, y);
  } else if (pass.stride >= VN::W) {
    PassRadix4Wide<VN>(pass, x, y);
  } else {
    PassRadix4Narrow<VN>(pass, x, y);
  }
}

// The last inverse pass: its stride is at least the narrow lane width (the plan guarantees it).
template <class VN, class VW, class In>
void RunPass(const YFFTPass& pass, const In x, const PackedSwapped y) {
  if (pass.radix == 2) {
    if (pass.stride >= VW::W) {
      PassRadix2<VW>(pass, x, y);
    } else {
      PassRadix2<VN>(pass, x, y);
    }
  } else if (pass.stride >= VW::W) {
    PassRadix4Wide<VW>(pass, x, y);
  } else {
    PassRadix4Wide<VN>(pass, x, y);
  }
}

// ---- Separation of the even and odd spectra ----------------------------------------------------------
//
// With Z = DFT_M(z), E[k] = (Z[k] + conj Z[M-k]) / 2 and O[k] = -j (Z[k] - conj Z[M-k]) / 2 are the
// spectra of the even and odd samples, X[k] = E[k] + W^k O[k] and X[M-k] = conj(E[k] - W^k O[k])
// with W = exp(-2 pi j / N). One step handles k and M - k, for k = 1 .. M/2 in vectors of W lanes
// (lane l of the mirrored vector holds M - k - l; at k = M/2 both halves write the same value).

template <class V>
void SeparateForward(const YFFTPlan& plan, const Split z, float* out) {
  using T = typename V::T;
  const long M = plan.complexSize, half = M / 2;
  const float* const halfCos = plan.halfCos;
  const float* const halfSin = plan.halfSin;
  const float r0 = z.re[0], i0 = z.im[0];
  out[0] = r0 + i0;  // DC
  out[1] = r0 - i0;  // Nyquist
  const T h = V::Set(0.5f);
  for (long k = 1; k <= half; k += V::W) {
    const long j = M - k - (V::W - 1);
    const T ar = V::Load(z.re + k), ai = V::Load(z.im + k);
    const T br = V::Reverse(V::Load(z.re + j)), bi = V::Reverse(V::Load(z.im + j));
    const T hc = V::Load(halfCos + k), hs = V::Load(halfSin + k);
    const T sr = V::Add(ar, br), si = V::Sub(ai, bi);  // 2 E
    const T dr = V::Sub(ar, br), di = V::Add(ai, bi);  // Z[k] - conj Z[M-k] = 2 j O
    const T er = V::Mul(h, sr), ei = V::Mul(h, si);
    const T wr = V::MulSub(di, hc, V::Mul(dr, hs));  // Re(W^k O)
    const T wn = V::MulAdd(dr, hc, V::Mul(di, hs));  // -Im(W^k O)
    V::StorePair(out + 2 * k, V::Add(er, wr), V::Sub(ei, wn));
    V::StorePair(out + 2 * j, V::Reverse(V::Sub(er, wr)), V::Reverse(V::Neg(V::Add(ei, wn))));
  }
}

// The inverse: rebuilds scale * 2 Z[k] (so that the unscaled inverse of M points gives scale * N x)
// and stores it with real and imaginary parts exchanged for the forward passes.
template <class V>
void SeparateInverse(const YFFTPlan& plan, const float* in, const Split z, float scale) {
  using T = typename V::T;
  const long M = plan.complexSize, half = M / 2;
  const float* const halfCos = plan.halfCos;
  const float* const halfSin = plan.halfSin;
  const float x0 = in[0], xm = in[1];
  z.re[0] = scale * (x0 - xm);
  z.im[0] = scale * (x0 + xm);
  const T g = V::Set(scale), f = V::Set(2.0f * scale);
  for (long k = 1; k <= half; k += V::W) {
    const long j = M - k - (V::W - 1);
    T ar, ai, br, bi;
    V::LoadPair(in + 2 * k, ar, ai);
    V::LoadPair(in + 2 * j, br, bi);
    br = V::Reverse(br);
    bi = V::Reverse(bi);
    const T fc = V::Mul(f, V::Load(halfCos + k)), fs = V::Mul(f, V::Load(halfSin + k));
    const T er = V::Mul(g, V::Add(ar, br)), ei = V::Mul(g, V::Sub(ai, bi));
    const T dr = V::Sub(ar, br), di = V::Add(ai, bi);
    const T orr = V::MulSub(dr, fc, V::Mul(di, fs));  // scale * 2 O[k], real part
    const T oi = V::MulAdd(dr, fs, V::Mul(di, fc));   // imaginary part
    // Z[k] = E + jO, Z[M-k] = conj(E - jO)
    V::Store(z.re + k, V::Add(ei, orr));
    V::Store(z.im + k, V::Sub(er, oi));
    V::Store(z.re + j, V::Reverse(V::Sub(orr, ei)));
    V::Store(z.im + j, V::Reverse(V::Add(er, oi)));
  }
}

// ---- The transposed passes of the inverse -------------------------------------------------------------
//
// The DFT matrix is symmetric, so with F = P_last ... P_1 P_0 (the forward passes) also F = P_0^T P_1^T
// ... P_last^T. A transposed pass reads where its forward pass writes and writes where it reads, and
// applies the twiddles before the butterfly (decimation in time). The inverse runs the transposed
// passes: its first one, P_last^T = P_last (no twiddles), merges into the separation like the
// forward's last pass does, and its last one, P_0^T, writes the result straight into the caller's
// array.

template <class V, class Out>
void PassRadix4WideTransposed(const YFFTPass& pass, const Split x, const Out y) {
  using T = typename V::T;
  const long s = pass.stride, m = pass.length / 4;
  const float* const twiddles = pass.twiddles;
  for (long p = 0; p < m; ++p) {
    const long o0 = s * p, o1 = s * (p + m), o2 = s * (p + 2 * m), o3 = s * (p + 3 * m), i = 4 * s * p;
    if (p == 0) {
      for (long q = 0; q < s; q += V::W) {
        Cx<V> y0, y1, y2, y3;
        Butterfly4<V>(Load<V>(x, i + q), Load<V>(x, i + s + q), Load<V>(x, i + 2 * s + q), Load<V>(x, i + 3 * s + q), y0,
                      y1, y2, y3);
        Store<V>(y, o0 + q, y0);
        Store<V>(y, o1 + q, y1);
        Store<V>(y, o2 + q, y2);
        Store<V>(y, o3 + q, y3);
      }
      continue;
    }
    const float* w = twiddles + 6 * p;
    const T w1r = V::Set(w[0]), w1i = V::Set(w[1]), w2r = V::Set(w[2]), w2i = V::Set(w[3]);
    const T w3r = V::Set(w[4]), w3i = V::Set(w[5]);
    for (long q = 0; q < s; q += V::W) {
      Cx<V> y0, y1, y2, y3;
      Butterfly4<V>(Load<V>(x, i + q), Twiddle<V>(Load<V>(x, i + s + q), w1r, w1i),
                    Twiddle<V>(Load<V>(x, i + 2 * s + q), w2r, w2i), Twiddle<V>(Load<V>(x, i + 3 * s + q), w3r, w3i), y0,
                    y1, y2, y3);
      Store<V>(y, o0 + q, y0);
      Store<V>(y, o1 + q, y1);
      Store<V>(y, o2 + q, y2);
      Store<V>(y, o3 + q, y3);
    }
  }
}

template <class V, class Out>
void PassRadix4NarrowTransposed(const YFFTPass& pass, const Split x, const Out y) {
  using T = typename V::T;
  const long s = pass.stride, m = pass.length / 4, sm = s * m;
  const long blocks = sm / V::W;
  const float* w = pass.twiddles;
  for (long b = 0; b < blocks; ++b, w += 6 * V::W) {
    const long o = b * V::W, i = 4 * b * V::W;
    T r0 = V::Load(x.re + i), r1 = V::Load(x.re + i + V::W), r2 = V::Load(x.re + i + 2 * V::W);
    T r3 = V::Load(x.re + i + 3 * V::W);
    T i0 = V::Load(x.im + i), i1 = V::Load(x.im + i + V::W), i2 = V::Load(x.im + i + 2 * V::W);
    T i3 = V::Load(x.im + i + 3 * V::W);
    V::Untranspose(static_cast<int>(s), r0, r1, r2, r3);
    V::Untranspose(static_cast<int>(s), i0, i1, i2, i3);
    Cx<V> y0, y1, y2, y3;
    Butterfly4<V>(Cx<V>{r0, i0}, Twiddle<V>(Cx<V>{r1, i1}, V::Load(w), V::Load(w + V::W)),
                  Twiddle<V>(Cx<V>{r2, i2}, V::Load(w + 2 * V::W), V::Load(w + 3 * V::W)),
                  Twiddle<V>(Cx<V>{r3, i3}, V::Load(w + 4 * V::W), V::Load(w + 5 * V::W)), y0, y1, y2, y3);
    Store<V>(y, o, y0);
    Store<V>(y, o + sm, y1);
    Store<V>(y, o + 2 * sm, y2);
    Store<V>(y, o + 3 * sm, y3);
  }
}

template <class VN, class VW, class Out>
void RunPassTransposed(const YFFTPass& pass, const Split x, const Out y) {
  if (pass.stride >= VW::W) {
    PassRadix4WideTransposed<VW>(pass, x, y);
  } else if (pass.stride >= VN::W) {
    PassRadix4WideTransposed<VN>(pass, x, y);
  } else {
    PassRadix4NarrowTransposed<VN>(pass, x, y);
  }
}

// ---- The last pass merged with the separation -----------------------------------------------------------
//
// The last forward pass (radix R = 4 or 2, length R, stride s = M / R, no twiddles) gives Z[q + r s]
// from x[q + i s], i = 0 .. R-1. Bin k = q + r s pairs with M - k = (s - q) + (R - 1 - r) s, so one step
// takes an aligned block of q (lanes q0 + l) and its mirror s - q0 - l: the butterfly does not care
// about the order of its lanes, and the mirror is read and written through aligned vectors, lanes
// 1 .. W-1 from the block below s - q0 reversed (MirrorPerm) and lane 0 from position s - q0. On the
// output side the mirrored lane 0 belongs to the block the previous step wrote, so each step's mirrored
// vectors wait one step and take their lane 0 from the next. The steps run q0 = 0 .. s/2; the last one
// only writes its direct block (its mirror lies in blocks already written), and at q0 = 0 the mirrored
// lane 0 (bin (r + 1) s) is taken from the direct lanes. Needs s >= 2 W.

template <class V, int R>
inline void ButterflyR(const Cx<V> (&a)[R], Cx<V> (&y)[R]) {
  if constexpr (R == 4) {
    Butterfly4<V>(a[0], a[1], a[2], a[3], y[0], y[1], y[2], y[3]);
  } else {
    y[0] = {V::Add(a[0].re, a[1].re), V::Add(a[0].im, a[1].im)};
    y[1] = {V::Sub(a[0].re, a[1].re), V::Sub(a[0].im, a[1].im)};
  }
}

template <class V>
inline Cx<V> MirrorLoad(const Split x, long below, long lane0) {
  return {V::Blend0(V::MirrorPerm(V::Load(x.re + below)), V::Set(x.re[lane0])),
          V::Blend0(V::MirrorPerm(V::Load(x.im + below)), V::Set(x.im[lane0]))};
}

template <class V, int R>
void LastPassSeparateForward(const YFFTPlan& plan, const Split x, float* out) {
  using T = typename V::T;
  const long M = plan.complexSize, s = M / R, half = s / 2;
  const float* const halfCos = plan.halfCos;
  const float* const halfSin = plan.halfSin;
  const T h = V::Set(0.5f);
  T pendingRe[R], pendingIm[R];
  for (int r = 0; r < R; ++r) pendingRe[r] = pendingIm[r] = V::Set(0.0f);  // first written by the first step
  for (long q0 = 0; q0 <= half; q0 += V::W) {
    const bool first = q0 == 0, last = q0 == half;
    Cx<V> a[R], d[R], mr[R];
    for (int i = 0; i < R; ++i) a[i] = Load<V>(x, q0 + i * s);
    ButterflyR<V, R>(a, d);  // lanes: Z[q0 + l + r s]
    for (int i = 0; i < R; ++i) a[i] = MirrorLoad<V>(x, s - q0 - V::W + i * s, first ? 0 : s - q0 + i * s);
    ButterflyR<V, R>(a, mr);  // lanes: Z[s - q0 - l + r s]
    if (first) {
      for (int r = 0; r < R; ++r) {
        const Cx<V>& src = d[(r + 1) % R];
        mr[r] = {V::Blend0(mr[r].re, src.re), V::Blend0(mr[r].im, src.im)};
      }
    }
    for (int r = 0; r < R; ++r) {
      const long k = q0 + r * s;
      const T ar = d[r].re, ai = d[r].im, br = mr[R - 1 - r].re, bi = mr[R - 1 - r].im;
      const T hc = V::Load(halfCos + k), hs = V::Load(halfSin + k);
      const T sr = V::Add(ar, br), si = V::Sub(ai, bi);  // 2 E
      const T dr = V::Sub(ar, br), di = V::Add(ai, bi);  // Z[k] - conj Z[M-k] = 2 j O
      const T er = V::Mul(h, sr), ei = V::Mul(h, si);
      const T wr = V::MulSub(di, hc, V::Mul(dr, hs));  // Re(W^k O)
      const T wn = V::MulAdd(dr, hc, V::Mul(di, hs));  // -Im(W^k O)
      V::StorePair(out + 2 * k, V::Add(er, wr), V::Sub(ei, wn));
      // X[M - k] = conj(E - W^k O), lanes at M - k - l
      const T mre = V::MirrorPerm(V::Sub(er, wr)), mim = V::MirrorPerm(V::Neg(V::Add(ei, wn)));
      if (!first && !last) {
        V::StorePair(out + 2 * (s - q0 + (R - 1 - r) * s), V::Blend0(pendingRe[r], mre), V::Blend0(pendingIm[r], mim));
      }
      pendingRe[r] = mre;
      pendingIm[r] = mim;
    }
  }
  // The direct lane 0 of the first step wrote DC and a zero imaginary part; element 1 is the Nyquist value.
  float zr, zi;
  if constexpr (R == 4) {
    zr = (x.re[0] + x.re[2 * s]) + (x.re[s] + x.re[3 * s]);
    zi = (x.im[0] + x.im[2 * s]) + (x.im[s] + x.im[3 * s]);
  } else {
    zr = x.re[0] + x.re[s];
    zi = x.im[0] + x.im[s];
  }
  out[1] = zr - zi;
}

// The inverse: rebuilds scale * 2 Z[k] with real and imaginary parts exchanged (as SeparateInverse)
// and runs the first transposed pass on it, with the same pairing of blocks as the forward.
template <class V, int R>
void SeparateFirstPassInverse(const YFFTPlan& plan, const float* in, const Split y, float scale) {
  using T = typename V::T;
  const long M = plan.complexSize, s = M / R, half = s / 2;
  const float* const halfCos = plan.halfCos;
  const float* const halfSin = plan.halfSin;
  const T g = V::Set(scale), f = V::Set(2.0f * scale);
  T pendingRe[R], pendingIm[R];
  for (int r = 0; r < R; ++r) pendingRe[r] = pendingIm[r] = V::Set(0.0f);  // first written by the first step
  for (long q0 = 0; q0 <= half; q0 += V::W) {
    const bool first = q0 == 0, last = q0 == half;
    Cx<V> zd[R], zm[R], yv[R];
    for (int r = 0; r < R; ++r) {
      const long k = q0 + r * s, j = s - q0 + (R - 1 - r) * s;  // j: mirrored lane 0
      T ar, ai, br, bi;
      V::LoadPair(in + 2 * k, ar, ai);
      V::LoadPair(in + 2 * (j - V::W), br, bi);
      const long j0 = j < M ? j : 0;
      br = V::Blend0(V::MirrorPerm(br), V::Set(in[2 * j0]));
      bi = V::Blend0(V::MirrorPerm(bi), V::Set(in[2 * j0 + 1]));
      const T fc = V::Mul(f, V::Load(halfCos + k)), fs = V::Mul(f, V::Load(halfSin + k));
      const T er = V::Mul(g, V::Add(ar, br)), ei = V::Mul(g, V::Sub(ai, bi));
      const T dr = V::Sub(ar, br), di = V::Add(ai, bi);
      const T orr = V::MulSub(dr, fc, V::Mul(di, fs));  // scale * 2 O[k], real part
      const T oi = V::MulAdd(dr, fs, V::Mul(di, fc));   // imaginary part
      // Z[k] = E + jO, Z[M-k] = conj(E - jO), exchanged
      zd[r] = {V::Add(ei, orr), V::Sub(er, oi)};
      zm[R - 1 - r] = {V::Sub(orr, ei), V::Add(er, oi)};
    }
    if (first) {
      // Bin 0 from DC and Nyquist; the mirrored lane 0 of r = R-1 is bin M, that is bin 0 again.
      const float x0 = in[0], xm = in[1];
      zd[0] = {V::Blend0(zd[0].re, V::Set(scale * (x0 - xm))), V::Blend0(zd[0].im, V::Set(scale * (x0 + xm)))};
      zm[R - 1] = {V::Blend0(zm[R - 1].re, zd[0].re), V::Blend0(zm[R - 1].im, zd[0].im)};
    }
    ButterflyR<V, R>(zd, yv);
    for (int i = 0; i < R; ++i) Store<V>(y, q0 + i * s, yv[i]);
    if (last) break;
    ButterflyR<V, R>(zm, yv);  // lanes: y[s - q0 - l + i s]
    for (int i = 0; i < R; ++i) {
      const T mre = V::MirrorPerm(yv[i].re), mim = V::MirrorPerm(yv[i].im);
      if (!first) {
        V::Store(y.re + s - q0 + i * s, V::Blend0(pendingRe[i], mre));
        V::Store(y.im + s - q0 + i * s, V::Blend0(pendingIm[i], mim));
      }
      pendingRe[i] = mre;
      pendingIm[i] = mim;
    }
  }
}

// ---- N = 4, 8 and 16, written out ---------------------------------------------------------------------
//
// At these sizes the passes' loops, buffers and tables cost more than the arithmetic, so the transforms
// run as straight-line code on scalars (the same in every tier). Each size splits the signal into its
// even and odd samples (decimation in time): two real transforms of the size below, then one combining
// step. With E and O the half-size spectra (M = N / 2 points each, as in Perm packing) and
// W = exp(-2 pi j / N):
//   X[0] = E[0] + O[0],  X[M] = E[0] - O[0],  X[M/2] = E[M/2] - j O[M/2]       (W^(M/2) = -j)
//   X[k] = E[k] + W^k O[k],  X[M-k] = conj(E[k] - W^k O[k])                    for 0 < k < M/2.
// The inverse runs the step backwards: A[k] = X[k] + conj X[M-k] and B[k] = W^-k (X[k] - conj X[M-k])
// (twice E and O) have as unscaled inverses the even and odd samples of the unscaled inverse of X.
// A spectrum is handled as Perm-packed floats (s[0] = DC, s[1] = the value at M / 2 of the half size,
// then re, im of bins 1 ..). Every size reads all of its input before it writes, so all run in place.

constexpr float kSqrtHalf = 0.70710678118654752440f;  // cos(pi / 4) = sin(pi / 4)
constexpr float kCos1_16 = 0.92387953251128675613f;   // cos(pi / 8)
constexpr float kSin1_16 = 0.38268343236508977173f;   // sin(pi / 8)

// The spectrum of x[0], x[step], x[2 step], x[3 step].
[[gnu::always_inline]] inline void SpectrumOf4(const float* x, long step, float* X) {
  const float x0 = x[0], x1 = x[step], x2 = x[2 * step], x3 = x[3 * step];
  const float a = x0 + x2, b = x1 + x3;
  X[0] = a + b;
  X[1] = a - b;
  X[2] = x0 - x2;
  X[3] = x3 - x1;
}

// X[k] and X[M - k] from E[k], O[k] and W^k = (wr, wi): the slots of bins k and m = M - k.
[[gnu::always_inline]] inline void CombineBin(const float* e, const float* o, int k, int m, float wr, float wi,
                                              float* X) {
  const float tr = wr * o[2 * k] - wi * o[2 * k + 1], ti = wr * o[2 * k + 1] + wi * o[2 * k];
  X[2 * k] = e[2 * k] + tr;
  X[2 * k + 1] = e[2 * k + 1] + ti;
  X[2 * m] = e[2 * k] - tr;
  X[2 * m + 1] = ti - e[2 * k + 1];
}

// The bins every size has: 0, M and M / 2 (E[M/2] and O[M/2] are the half spectra's element 1).
[[gnu::always_inline]] inline void CombineEdges(const float* e, const float* o, int half, float* X) {
  X[0] = e[0] + o[0];
  X[1] = e[0] - o[0];
  X[2 * half] = e[1];
  X[2 * half + 1] = -o[1];
}

[[gnu::always_inline]] inline void SpectrumOf8(const float* x, long step, float* X) {
  float e[4], o[4];
  SpectrumOf4(x, 2 * step, e);
  SpectrumOf4(x + step, 2 * step, o);
  const float e0 = e[0], o0 = o[0];
  // W = sqrt(1/2) (1 - j): the product needs two multiplications instead of four.
  const float tr = kSqrtHalf * (o[2] + o[3]), ti = kSqrtHalf * (o[3] - o[2]);
  X[0] = e0 + o0;
  X[1] = e0 - o0;
  X[2] = e[2] + tr;
  X[3] = e[3] + ti;
  X[4] = e[1];
  X[5] = -o[1];
  X[6] = e[2] - tr;
  X[7] = ti - e[3];
}

// Each written-out size is one function of its own, compiled without the straight-line vectorizer:
// it packs these scalars into vectors through the stack and loads the caller's floats as one vector
// right after they were stored one by one (a failed store forwarding), which measured up to 40%
// slower than the scalar code.
#define Y_WRITTEN_OUT [[gnu::noinline]] __attribute__((optimize("no-tree-slp-vectorize", "no-tree-loop-vectorize")))

Y_WRITTEN_OUT void WrittenOutForward16(float* data) {
  float e[8], o[8];
  SpectrumOf8(data, 2, e);
  SpectrumOf8(data + 1, 2, o);
  CombineEdges(e, o, 4, data);
  CombineBin(e, o, 1, 7, kCos1_16, -kSin1_16, data);
  {  // k = 2: W = sqrt(1/2) (1 - j)
    const float tr = kSqrtHalf * (o[4] + o[5]), ti = kSqrtHalf * (o[5] - o[4]);
    data[4] = e[4] + tr;
    data[5] = e[5] + ti;
    data[12] = e[4] - tr;
    data[13] = ti - e[5];
  }
  CombineBin(e, o, 3, 5, kSin1_16, -kCos1_16, data);
}

// The unscaled inverse of the spectrum S into x[0], x[step], x[2 step], x[3 step].
[[gnu::always_inline]] inline void SignalOf4(const float* S, float* x, long step) {
  const float a = S[0] + S[1], b = S[0] - S[1], r = S[2] + S[2], i = S[3] + S[3];
  x[0] = a + r;
  x[step] = b - i;
  x[2 * step] = a - r;
  x[3 * step] = b + i;
}

// A[k] and B[k] (and through the symmetry A[M - k], B[M - k]) from X[k] and X[m], m = M - k, with
// conj W^k = (wr, wi).
[[gnu::always_inline]] inline void SplitBin(const float* X, int k, int m, float wr, float wi, float* A, float* B) {
  const float xr = X[2 * k], xi = X[2 * k + 1], yr = X[2 * m], yi = X[2 * m + 1];
  const float dr = xr - yr, di = xi + yi;
  A[2 * k] = xr + yr;
  A[2 * k + 1] = xi - yi;
  B[2 * k] = wr * dr - wi * di;
  B[2 * k + 1] = wr * di + wi * dr;
}

[[gnu::always_inline]] inline void SplitEdges(const float* X, int half, float* A, float* B) {
  A[0] = X[0] + X[1];
  B[0] = X[0] - X[1];
  A[1] = X[2 * half] + X[2 * half];
  B[1] = -(X[2 * half + 1] + X[2 * half + 1]);
}

[[gnu::always_inline]] inline void SignalOf8(const float* S, float* x, long step) {
  float a[4], b[4];
  SplitEdges(S, 2, a, b);
  const float yr = S[2], yi = S[3], zr = S[6], zi = S[7];
  const float dr = yr - zr, di = yi + zi;
  a[2] = yr + zr;
  a[3] = yi - zi;
  b[2] = kSqrtHalf * (dr - di);  // conj W = sqrt(1/2) (1 + j)
  b[3] = kSqrtHalf * (dr + di);
  SignalOf4(a, x, 2 * step);
  SignalOf4(b, x + step, 2 * step);
}

Y_WRITTEN_OUT void WrittenOutInverse16(float* data, float scale) {
  // The scale is 1 or 1 / N, a power of two: exact here as anywhere else.
  float S[16], a[8], b[8];
  for (int i = 0; i < 16; ++i) S[i] = scale * data[i];
  SplitEdges(S, 4, a, b);
  SplitBin(S, 1, 7, kCos1_16, kSin1_16, a, b);
  {  // k = 2: conj W^2 = sqrt(1/2) (1 + j)
    const float dr = S[4] - S[12], di = S[5] + S[13];
    a[4] = S[4] + S[12];
    a[5] = S[5] - S[13];
    b[4] = kSqrtHalf * (dr - di);
    b[5] = kSqrtHalf * (dr + di);
  }
  SplitBin(S, 3, 5, kSin1_16, kCos1_16, a, b);
  SignalOf8(a, data, 2);
  SignalOf8(b, data + 1, 2);
}

Y_WRITTEN_OUT void WrittenOutForward4(float* data) { SpectrumOf4(data, 1, data); }
Y_WRITTEN_OUT void WrittenOutForward8(float* data) { SpectrumOf8(data, 1, data); }

Y_WRITTEN_OUT void WrittenOutInverse4(float* data, float scale) {
  const float S[4] = {scale * data[0], scale * data[1], scale * data[2], scale * data[3]};
  SignalOf4(S, data, 1);
}

Y_WRITTEN_OUT void WrittenOutInverse8(float* data, float scale) {
  float S[8];
  for (int i = 0; i < 8; ++i) S[i] = scale * data[i];
  SignalOf8(S, data, 1);
}

#undef Y_WRITTEN_OUT

// The passes (kept out of line so that the entry points below stay plain dispatchers, with no stack
// frame for the written-out sizes to pay for).
template <class VN, class VW>
[[gnu::noinline]] void Forward(const YFFTPlan& plan, float* data) {
  const Split buffer[2] = {{plan.workRe[0], plan.workIm[0]}, {plan.workRe[1], plan.workIm[1]}};
  const int last = plan.passCount - 1;
  const YFFTPass& lastPass = plan.passes[last];
  if (last >= 1 && lastPass.stride >= 2 * VN::W) {
    RunPass<VN, VW>(plan.passes[0], Packed{data}, buffer[0]);
    for (int i = 1; i < last; ++i) RunPass<VN, VW>(plan.passes[i], buffer[(i - 1) & 1], buffer[i & 1]);
    if (lastPass.radix == 4) {
      LastPassSeparateForward<VN, 4>(plan, buffer[(last - 1) & 1], data);
    } else {
      LastPassSeparateForward<VN, 2>(plan, buffer[(last - 1) & 1], data);
    }
    return;
  }
  // M = 16 only (4 lanes): with 8 lanes the plan's sizes (M >= 32) always take the merged path
  // above, and these passes assume the natural lane order.
  RunPass<VN, VW>(plan.passes[0], Packed{data}, buffer[0]);
  for (int i = 1; i < plan.passCount; ++i) RunPass<VN, VW>(plan.passes[i], buffer[(i - 1) & 1], buffer[i & 1]);
  SeparateForward<VN>(plan, buffer[(plan.passCount - 1) & 1], data);
}

template <class VN, class VW>
[[gnu::noinline]] void Inverse(const YFFTPlan& plan, float* data, float scale) {
  const Split buffer[2] = {{plan.workRe[0], plan.workIm[0]}, {plan.workRe[1], plan.workIm[1]}};
  const int last = plan.passCount - 1;
  const YFFTPass& lastPass = plan.passes[last];
  if (last >= 1 && lastPass.stride >= 2 * VN::W) {
    if (lastPass.radix == 4) {
      SeparateFirstPassInverse<VN, 4>(plan, data, buffer[0], scale);
    } else {
      SeparateFirstPassInverse<VN, 2>(plan, data, buffer[0], scale);
    }
    for (int i = last - 1, t = 0; i >= 1; --i, ++t) {
      RunPassTransposed<VN, VW>(plan.passes[i], buffer[t & 1], buffer[(t + 1) & 1]);
    }
    RunPassTransposed<VN, VW>(plan.passes[0], buffer[(last - 1) & 1], PackedSwapped{data});
    return;
  }
  // M = 16 only (see Forward).
  SeparateInverse<VN>(plan, data, buffer[0], scale);
  for (int i = 0; i < last; ++i) RunPass<VN, VW>(plan.passes[i], buffer[i & 1], buffer[(i + 1) & 1]);
  RunPass<VN, VW>(plan.passes[last], buffer[last & 1], PackedSwapped{data});
}

}  // namespace

void RealFFTForward(const YFFTPlan& plan, float* data) {
  if (plan.complexSize == 2) {
    WrittenOutForward4(data);
  } else if (plan.complexSize == 4) {
    WrittenOutForward8(data);
  } else if (plan.complexSize == 8) {
    WrittenOutForward16(data);
  } else if (plan.laneWidth == LaneSSE::W) {
    Forward<LaneSSE, LaneSSE>(plan, data);
  } else {
    Forward<LaneNarrow, LaneWide>(plan, data);
  }
}

void RealFFTInverse(const YFFTPlan& plan, float* data, float scale) {
  if (plan.complexSize == 2) {
    WrittenOutInverse4(data, scale);
  } else if (plan.complexSize == 4) {
    WrittenOutInverse8(data, scale);
  } else if (plan.complexSize == 8) {
    WrittenOutInverse16(data, scale);
  } else if (plan.laneWidth == LaneSSE::W) {
    Inverse<LaneSSE, LaneSSE>(plan, data, scale);
  } else {
    Inverse<LaneNarrow, LaneWide>(plan, data, scale);
  }
}

}  // namespace Y_TIER_NS
