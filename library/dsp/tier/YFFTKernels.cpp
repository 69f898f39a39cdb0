// The real FFT's passes, compiled once per processor tier (YFFTKernels.h describes the scheme).
//
// Each pass is written once as a template over a lane type: a float (the scalar path for sizes
// below the tier's vectors), an SSE, AVX or AVX-512 register. The SSE tier runs 4-lane passes; the
// AVX2 tier 8-lane passes with fused multiply-adds; the AVX-512 tier runs the passes whose stride
// reaches 16 lanes on 512-bit registers and the narrow ones (and the separation pass) on 256-bit
// registers, so that its twiddle layout is the AVX2 one.
//
// Everything except the two entry points sits in an unnamed namespace: nothing compiled here may
// reach the linker under a name that another tier (or baseline code) also defines.
#include "dsp/tier/YFFTKernels.h"

#include <immintrin.h>

namespace Y_TIER_NS {
namespace {

// ---- Lane types -----------------------------------------------------------------------------------

struct LaneScalar {
  using T = float;
  static constexpr int W = 1;
  static T Load(const float* p) { return *p; }
  static void Store(float* p, T v) { *p = v; }
  static T Set(float x) { return x; }
  static T Add(T a, T b) { return a + b; }
  static T Sub(T a, T b) { return a - b; }
  static T Mul(T a, T b) { return a * b; }
  static T MulAdd(T a, T b, T c) { return a * b + c; }
  static T MulSub(T a, T b, T c) { return a * b - c; }
  static T Neg(T a) { return -a; }
  static T Reverse(T a) { return a; }
  static void LoadPair(const float* p, T& re, T& im) {
    re = p[0];
    im = p[1];
  }
  static void StorePair(float* p, T re, T im) {
    p[0] = re;
    p[1] = im;
  }
  static void Transpose(int, T&, T&, T&, T&) {}
};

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
};

#if defined(Y_TIER_avx2) || defined(Y_TIER_avx512)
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
  static T Reverse(T a) {
    const T r = _mm256_permute_ps(a, _MM_SHUFFLE(0, 1, 2, 3));  // reversed within each half
    return _mm256_permute2f128_ps(r, r, 0x01);
  }
  // (r0 i0 r1 i1 | r2 i2 r3 i3) (r4 i4 r5 i5 | r6 i6 r7 i7): regroup the 128-bit halves first, so
  // that the one lane-crossing step is the cheap 128-bit permute.
  static void LoadPair(const float* p, T& re, T& im) {
    const T v0 = _mm256_loadu_ps(p), v1 = _mm256_loadu_ps(p + 8);
    const T a = _mm256_permute2f128_ps(v0, v1, 0x20);  // r0 i0 r1 i1 | r4 i4 r5 i5
    const T b = _mm256_permute2f128_ps(v0, v1, 0x31);  // r2 i2 r3 i3 | r6 i6 r7 i7
    re = _mm256_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0));
    im = _mm256_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1));
  }
  static void StorePair(float* p, T re, T im) {
    const T lo = _mm256_unpacklo_ps(re, im);  // r0 i0 r1 i1 | r4 i4 r5 i5
    const T hi = _mm256_unpackhi_ps(re, im);  // r2 i2 r3 i3 | r6 i6 r7 i7
    _mm256_storeu_ps(p, _mm256_permute2f128_ps(lo, hi, 0x20));
    _mm256_storeu_ps(p + 8, _mm256_permute2f128_ps(lo, hi, 0x31));
  }
  // Narrow passes of this width have stride 1 or 4. Input a_r holds, per group of `stride` lanes,
  // the outputs r of consecutive p; the region they are stored to wants the groups in the order
  // (p, r), so this is a transpose of 4 x (8 / stride) blocks of `stride` floats.
  static void Transpose(int stride, T& a0, T& a1, T& a2, T& a3) {
    if (stride == 1) {
      const T t0 = _mm256_unpacklo_ps(a0, a1), t1 = _mm256_unpackhi_ps(a0, a1);
      const T t2 = _mm256_unpacklo_ps(a2, a3), t3 = _mm256_unpackhi_ps(a2, a3);
      const T u0 = _mm256_shuffle_ps(t0, t2, _MM_SHUFFLE(1, 0, 1, 0));  // p0 | p4
      const T u1 = _mm256_shuffle_ps(t0, t2, _MM_SHUFFLE(3, 2, 3, 2));  // p1 | p5
      const T u2 = _mm256_shuffle_ps(t1, t3, _MM_SHUFFLE(1, 0, 1, 0));  // p2 | p6
      const T u3 = _mm256_shuffle_ps(t1, t3, _MM_SHUFFLE(3, 2, 3, 2));  // p3 | p7
      a0 = _mm256_permute2f128_ps(u0, u1, 0x20);
      a1 = _mm256_permute2f128_ps(u2, u3, 0x20);
      a2 = _mm256_permute2f128_ps(u0, u1, 0x31);
      a3 = _mm256_permute2f128_ps(u2, u3, 0x31);
    } else {
      const T o0 = _mm256_permute2f128_ps(a0, a1, 0x20), o1 = _mm256_permute2f128_ps(a2, a3, 0x20);
      const T o2 = _mm256_permute2f128_ps(a0, a1, 0x31), o3 = _mm256_permute2f128_ps(a2, a3, 0x31);
      a0 = o0;
      a1 = o1;
      a2 = o2;
      a3 = o3;
    }
  }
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

template <class VN, class VW>
void Forward(const YFFTPlan& plan, float* data) {
  const Split buffer[2] = {{plan.workRe[0], plan.workIm[0]}, {plan.workRe[1], plan.workIm[1]}};
  RunPass<VN, VW>(plan.passes[0], Packed{data}, buffer[0]);
  for (int i = 1; i < plan.passCount; ++i) RunPass<VN, VW>(plan.passes[i], buffer[(i - 1) & 1], buffer[i & 1]);
  SeparateForward<VN>(plan, buffer[(plan.passCount - 1) & 1], data);
}

template <class VN, class VW>
void Inverse(const YFFTPlan& plan, float* data, float scale) {
  const Split buffer[2] = {{plan.workRe[0], plan.workIm[0]}, {plan.workRe[1], plan.workIm[1]}};
  SeparateInverse<VN>(plan, data, buffer[0], scale);
  const int last = plan.passCount - 1;
  for (int i = 0; i < last; ++i) RunPass<VN, VW>(plan.passes[i], buffer[i & 1], buffer[(i + 1) & 1]);
  RunPass<VN, VW>(plan.passes[last], buffer[last & 1], PackedSwapped{data});
}

}  // namespace

void RealFFTForward(const YFFTPlan& plan, float* data) {
  if (plan.laneWidth == 1) {
    Forward<LaneScalar, LaneScalar>(plan, data);
  } else {
    Forward<LaneNarrow, LaneWide>(plan, data);
  }
}

void RealFFTInverse(const YFFTPlan& plan, float* data, float scale) {
  if (plan.laneWidth == 1) {
    Inverse<LaneScalar, LaneScalar>(plan, data, scale);
  } else {
    Inverse<LaneNarrow, LaneWide>(plan, data, scale);
  }
}

}  // namespace Y_TIER_NS
