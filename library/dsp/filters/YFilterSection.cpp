/*
 * Turns filter parameters into normalised coefficients and keeps the data derived from them in
 * step. Design computes the first-order types itself and hands the rest to DesignBiquad; both set
 * Changed, and the block matrices and fused pairs stay stale until PrepareCascade or GetFusedPair
 * rebuilds them. Copies and moves carry the coefficients but not the block matrix. A section owns
 * its Pair, so code that replaces the pointer must first free the old pair or hand it over.
 */
#include "dsp/filters/YFilterSection.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "core/system/YException.h"
#include "dsp/runtime/YVectorKernelTable.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kLn10Over40 = 0.05756462732485114;  // exp(dB * this) = 10^(dB / 40)
constexpr double kPiSquared = 9.869604401089358;
constexpr double kOnePoleZeroK = 0.8848307453347383;
constexpr double kOnePoleZeroRatio = 0.13015964383300485;       // k * this = 1 - k
constexpr double kOnePoleZeroComplement = 0.11516925466526173;  // 1 - k

// Rounds up to a multiple of 32 bytes. An array of doubles starts on a multiple of 8, so at most
// 24 bytes are skipped, which the four spare doubles of the area cover. Address 40 becomes (40 +
// 31) & ~31 = 64.
double* AlignedIn(double* area) {
  const uintptr_t address = reinterpret_cast<uintptr_t>(area);
  return reinterpret_cast<double*>((address + 31u) & ~static_cast<uintptr_t>(31u));
}

[[noreturn]] void ThrowInvalidType() { throw YException(YString("Invalid filter type."), kErrorInvalidArgument); }

// Square root that treats anything not above zero as zero.
double SafeSqrt(double x) { return x > 0.0 ? std::sqrt(x) : 0.0; }

}  // namespace

// ---- Fused pair -------------------------------------------------------------------------------

const double* YFilterSectionPair::BlockMatrix() const noexcept {
  return HasBlockMatrix ? AlignedIn(const_cast<double*>(BlockMatrixArea)) : nullptr;
}

double* YFilterSectionPair::BlockMatrixStorage() noexcept { return AlignedIn(BlockMatrixArea); }

// ---- Section: ownership -----------------------------------------------------------------------

namespace {

// Everything but the block matrix and the pair.
void CopyDesign(YFilterSection& to, const YFilterSection& from) {
  to.Gain = from.Gain;
  to.Frequency = from.Frequency;
  to.SampleRate = from.SampleRate;
  to.Q = from.Q;
  to.B0 = from.B0;
  to.C1 = from.C1;
  to.B1 = from.B1;
  to.C2 = from.C2;
  to.B2 = from.B2;
  to.Fusable = from.Fusable;
  to.Type = from.Type;
  to.CosW = from.CosW;
  to.Alpha = from.Alpha;
  to.Omega = from.Omega;
  // The block matrix sits at a boundary that depends on the address, and a pair may have been
  // combined with another neighbour: both are rebuilt on the next use.
  to.Changed = 1;
  to.HasBlockMatrix = 0;
}

void CopyPairCoefficients(YFilterSectionPair& to, const YFilterSectionPair& from) {
  to.N0 = from.N0;
  to.N1 = from.N1;
  to.N2 = from.N2;
  to.N3 = from.N3;
  to.N4 = from.N4;
  to.D1 = from.D1;
  to.D2 = from.D2;
  to.D3 = from.D3;
  to.D4 = from.D4;
  to.Changed = 1;
  to.HasBlockMatrix = 0;
}

}  // namespace

YFilterSection::YFilterSection(const YFilterSection& other) {
  CopyDesign(*this, other);
  if (other.Pair != nullptr) {
    Pair = new YFilterSectionPair();
    CopyPairCoefficients(*Pair, *other.Pair);
  }
}

// The source keeps its design but gives up the pair; without the null its destructor would free
// the pair a second time.
YFilterSection::YFilterSection(YFilterSection&& other) noexcept {
  CopyDesign(*this, other);
  Pair = other.Pair;
  other.Pair = nullptr;
}

YFilterSection& YFilterSection::operator=(const YFilterSection& other) {
  if (this == &other) return *this;
  if (other.Pair == nullptr) {
    FreePair();
  } else {
    // An existing pair is reused. A missing one is allocated before anything in this section is
    // written, so std::bad_alloc leaves the section unchanged.
    if (Pair == nullptr) Pair = new YFilterSectionPair();
    CopyPairCoefficients(*Pair, *other.Pair);
  }
  CopyDesign(*this, other);
  return *this;
}

YFilterSection& YFilterSection::operator=(YFilterSection&& other) noexcept {
  if (this == &other) return *this;
  // Taking over the other pointer without this would leak the pair held so far.
  FreePair();
  CopyDesign(*this, other);
  Pair = other.Pair;
  other.Pair = nullptr;
  return *this;
}

YFilterSection::~YFilterSection() { FreePair(); }

void YFilterSection::CopyDesignOf(const YFilterSection& other) noexcept {
  FreePair();
  if (this != &other) {
    CopyDesign(*this, other);
  } else {
    // Copying onto itself still drops the pair, which leaves only the stale marks to set.
    Changed = 1;
    HasBlockMatrix = 0;
  }
}

void YFilterSection::FreePair() noexcept {
  delete Pair;
  Pair = nullptr;
}

const double* YFilterSection::BlockMatrix() const noexcept {
  return HasBlockMatrix ? AlignedIn(const_cast<double*>(BlockMatrixArea)) : nullptr;
}

double* YFilterSection::BlockMatrixStorage() noexcept { return AlignedIn(BlockMatrixArea); }

YFilterSectionPair* YFilterSection::AttachPair(YFilterState* firstState, YFilterState* secondState) {
  if (Pair == nullptr) {
    Pair = new YFilterSectionPair();
    // Fused sections spread one fourth-order history over both states, so values left by unfused
    // running would be read as the wrong samples.
    if (firstState != nullptr) *firstState = YFilterState();
    if (secondState != nullptr) *secondState = YFilterState();
  }
  return Pair;
}

YFilterSectionPair* YFilterSection::GetFusedPair(YFilterSection& first, YFilterSection& second,
                                                 YFilterState* firstState, YFilterState* secondState) {
  // Changed is what tells that an existing pair is out of date, and building a section's matrix
  // clears it. A redesign must therefore reach this test before its matrix is rebuilt elsewhere,
  // or the old pair would be returned as current.
  if (!first.Changed && !second.Changed && first.Pair != nullptr) return first.Pair;
  YFilterSectionPair* pair = first.AttachPair(firstState, secondState);
  if (!first.HasBlockMatrix || first.Changed) YVectorKernelTable::BuildSectionBlockMatrix(&first);
  if (!second.HasBlockMatrix || second.Changed) YVectorKernelTable::BuildSectionBlockMatrix(&second);
  // Combining marks the pair changed, and PrepareSections takes that mark as the order to build
  // the pair's own matrix.
  YVectorKernelTable::CombineFusedPair(pair, &first, &second);
  return pair;
}

namespace {

// The accessor lets one body serve an array of sections and an array of pointers. Only the first
// section's Fusable mark is read. Five sections with the mark give the pairs (0,1) and (2,3) and
// leave section 4 to the last loop; without it that loop takes all five.
template <typename At>
void PrepareSections(At at, int32_t count) {
  if (count <= 0) return;
  int32_t i = 0;
  if (at(0).Fusable != 0) {
    for (; count - i >= 2; i += 2) {
      YFilterSectionPair* const pair = YFilterSection::GetFusedPair(at(i), at(i + 1), nullptr, nullptr);
      if (pair->Changed || !pair->HasBlockMatrix) YVectorKernelTable::BuildFusedPairBlockMatrix(pair);
    }
  }
  for (; i < count; ++i) {
    YFilterSection& s = at(i);
    if (!s.HasBlockMatrix || s.Changed) YVectorKernelTable::BuildSectionBlockMatrix(&s);
  }
}

}  // namespace

void YFilterSection::PrepareCascade(YFilterSection* sections, int32_t sectionCount) {
  PrepareSections([sections](int32_t i) -> YFilterSection& { return sections[i]; }, sectionCount);
}

void YFilterSection::PrepareCascade(YFilterSection* const* sections, int32_t sectionCount) {
  PrepareSections([sections](int32_t i) -> YFilterSection& { return *sections[i]; }, sectionCount);
}

// ---- Design -----------------------------------------------------------------------------------

void YFilterSection::Design(int32_t type, double gainDb, double frequency, double sampleRate, double q) {
  Type = type;
  Frequency = frequency;
  SampleRate = sampleRate;
  Q = q;
  // Radians per sample: 12000 Hz at a rate of 48000 Hz gives pi / 2.
  Omega = frequency * kTwoPi / sampleRate;

  const double w = Omega;
  switch (type) {
    case static_cast<int32_t>(YFilterType::OnePoleLowPass):
    case static_cast<int32_t>(YFilterType::OnePoleHighPass):
    case static_cast<int32_t>(YFilterType::OnePoleAllPass):
    case static_cast<int32_t>(YFilterType::OnePoleZeroLowPass):
    case static_cast<int32_t>(YFilterType::OnePoleZeroHighPass):
    case static_cast<int32_t>(YFilterType::FirstOrderLowPass):
    case static_cast<int32_t>(YFilterType::FirstOrderHighPass): {
      Changed = 1;
      // The pole of the exponential types: the share of the last output that is fed back. B2 and
      // C2 end as zero, so the second-order recursion also serves these types.
      const double e = std::exp(-w);
      double b0 = 0.0;
      double b1 = 0.0;
      double c1 = e;
      switch (static_cast<YFilterType>(type)) {
        case YFilterType::OnePoleLowPass:
          // The gain at 0 Hz is b0 / (1 - e) = 1.
          b0 = 1.0 - e;
          break;
        case YFilterType::OnePoleHighPass:
          // Equal and opposite weights cancel a constant input; at half the sample rate the gain
          // is (1 + e) / (1 + e) = 1.
          b0 = 0.5 * e + 0.5;
          b1 = -(0.5 * e + 0.5);
          break;
        case YFilterType::OnePoleAllPass:
          // Numerator and denominator mirror each other, so the gain is 1 at every frequency. At 0
          // Hz the sign is reversed, (e - 1) / (1 - e) = -1, and the polarity handling in
          // YIIRCrossover::ProcessBand depends on that.
          b0 = e;
          b1 = -1.0;
          break;
        case YFilterType::OnePoleZeroLowPass: {
          const double p = kOnePoleZeroK - kOnePoleZeroK * e;
          b0 = p;
          b1 = p * kOnePoleZeroRatio;
          break;
        }
        case YFilterType::OnePoleZeroHighPass: {
          const double p = kOnePoleZeroK - kOnePoleZeroK * e;
          // This b0 equals 1 - p. Added to the low pass of the same frequency it gives the
          // numerator 1 - e z^-1, which is also the denominator, so the two outputs sum to the
          // input apart from rounding. Changing one of the two cases alone would break that sum.
          b0 = kOnePoleZeroK * e + kOnePoleZeroComplement;
          b1 = -(p * kOnePoleZeroRatio + e);
          break;
        }
        default: {  // the bilinear pair, K = tan(w / 2) = s / (1 + c)
          // For w = pi / 2, s = 1 and c = 0 give d = 0.5, lowPass = 0.5 and c1 = 0. The high pass
          // then has the weights 0.5 and -0.5, and here too low and high sum to the input.
          const double s = std::sin(w);
          const double c = std::cos(w);
          const double d = 1.0 / ((s + 1.0) + c);
          const double lowPass = s * d;
          c1 = ((1.0 - s) + c) * d;
          if (type == static_cast<int32_t>(YFilterType::FirstOrderLowPass)) {
            b0 = lowPass;
            b1 = lowPass;
          } else {
            b0 = 1.0 - lowPass;
            b1 = -(c1 + lowPass);
          }
          break;
        }
      }
      B0 = b0;
      C1 = c1;
      B1 = b1;
      C2 = 0.0;
      B2 = 0.0;
      return;
    }
    default:
      CosW = std::cos(w);
      Alpha = std::sin(w) / (q + q);
      Gain = gainDb;
      // The factor A is the square root of the peak gain: 20 dB gives exp(1.151) = 3.162, and a
      // peak section then reaches A * A = 10.
      DesignBiquad(std::exp(gainDb * kLn10Over40));
      return;
  }
}

void YFilterSection::DesignBiquad(double a) {
  Changed = 1;
  // Read as unsigned, a negative type becomes a large number and fails the same upper test. Types
  // 6 and 7 lie inside the range but are one-pole types, which Design computes.
  const uint32_t type = static_cast<uint32_t>(Type);
  if (type > 10u || type == 6u || type == 7u) ThrowInvalidType();

  const double c = CosW;
  const double alpha = Alpha;
  double b0;
  double b1;
  double b2;
  double a0;
  double a1;
  double a2;

  YFilterType kind = static_cast<YFilterType>(type);
  // At A = 1 the matched formulas meet 0 / 0 in (gb - aFourth) / (1 - gb). The plain peak has
  // equal numerator and denominator there and passes the signal through.
  if (kind == YFilterType::PeakMatched && std::fabs(a - 1.0) <= 1e-5) kind = YFilterType::Peak;

  switch (kind) {
    case YFilterType::Peak:
      // At the centre frequency the gain is (alpha * a) / (alpha / a) = A^2. Replacing A by 1 / A
      // swaps numerator and denominator, so a cut undoes the boost of the same size.
      b0 = 1.0 + alpha * a;
      b1 = -2.0 * c;
      b2 = 1.0 - alpha * a;
      a0 = 1.0 + alpha / a;
      a1 = -2.0 * c;
      a2 = 1.0 - alpha / a;
      break;
    case YFilterType::LowShelf: {
      // The gain runs from A^2 at 0 Hz to 1 at half the sample rate; HighShelf has the two ends
      // exchanged.
      const double s = 2.0 * std::sqrt(a) * alpha;
      b0 = a * (((a + 1.0) - (a - 1.0) * c) + s);
      b1 = 2.0 * a * ((a - 1.0) - (a + 1.0) * c);
      b2 = a * (((a + 1.0) - (a - 1.0) * c) - s);
      a0 = ((a + 1.0) + (a - 1.0) * c) + s;
      a1 = -2.0 * ((a - 1.0) + (a + 1.0) * c);
      a2 = ((a + 1.0) + (a - 1.0) * c) - s;
      break;
    }
    case YFilterType::HighShelf: {
      const double s = 2.0 * std::sqrt(a) * alpha;
      b0 = a * (((a + 1.0) + (a - 1.0) * c) + s);
      b1 = -2.0 * a * ((a - 1.0) + (a + 1.0) * c);
      b2 = a * (((a + 1.0) + (a - 1.0) * c) - s);
      a0 = ((a + 1.0) - (a - 1.0) * c) + s;
      a1 = 2.0 * ((a - 1.0) - (a + 1.0) * c);
      a2 = ((a + 1.0) - (a - 1.0) * c) - s;
      break;
    }
    case YFilterType::LowPass:
      // Both b0 + b1 + b2 and a0 + a1 + a2 come to 2 (1 - c), so the gain at 0 Hz is 1. HighPass
      // shares the denominator and has gain 1 at half the sample rate.
      b0 = (1.0 - c) / 2.0;
      b1 = 1.0 - c;
      b2 = (1.0 - c) / 2.0;
      a0 = 1.0 + alpha;
      a1 = -2.0 * c;
      a2 = 1.0 - alpha;
      break;
    case YFilterType::HighPass:
      b0 = (1.0 + c) / 2.0;
      b1 = -(1.0 + c);
      b2 = (1.0 + c) / 2.0;
      a0 = 1.0 + alpha;
      a1 = -2.0 * c;
      a2 = 1.0 - alpha;
      break;
    case YFilterType::BandPass:
      // The gain at the centre frequency is alpha / alpha = 1, whatever Q is.
      b0 = alpha;
      b1 = 0.0;
      b2 = -alpha;
      a0 = 1.0 + alpha;
      a1 = -2.0 * c;
      a2 = 1.0 - alpha;
      break;
    case YFilterType::Notch:
      b0 = 1.0;
      b1 = -2.0 * c;
      b2 = 1.0;
      a0 = 1.0 + alpha;
      a1 = -2.0 * c;
      a2 = 1.0 - alpha;
      break;
    case YFilterType::AllPass:
      // These are the feedback terms in reverse order, which holds the gain at 1 and changes only
      // the phase.
      b0 = 1.0 - alpha;
      b1 = -2.0 * c;
      b2 = 1.0 + alpha;
      a0 = 1.0 + alpha;
      a1 = -2.0 * c;
      a2 = 1.0 - alpha;
      break;
    default: {
      // The matched peak: a peaking section whose Nyquist gain is the analog prototype's, from the
      // design of a parametric section with prescribed Nyquist-frequency gain (reference gain 1,
      // peak gain G = A^2, bandwidth taken at the level whose square is G * G1).
      constexpr double kEpsilon = 1e-8;
      const double w = Omega;
      const double q = Q;
      const double aSquared = a * a;
      const double aFourth = aSquared * aSquared;
      const double w2 = w * w;
      const double p = (w2 - kPiSquared) * (w2 - kPiSquared);
      // Squared gain of the analog peak at half the sample rate. For low w it is near 1; as w
      // nears pi, p goes to 0 and the ratio to A^4, which is the full peak gain A^2.
      const double g1Squared = (p + w2 * kPiSquared * aSquared / (q * q)) / (p + w2 * kPiSquared / (q * q * aSquared));
      const double g1 = SafeSqrt(g1Squared);
      const double g1s = g1Squared > 0.0 ? g1Squared : 0.0;
      const double gbRaw = g1 * aSquared;
      const double gb = gbRaw > 0.0 ? gbRaw : 0.0;
      // Some of these differences are divisors below. The added kEpsilon keeps g00, f11 and f
      // above zero where two gains meet.
      const double g00 = std::fabs(aFourth - 1.0) + kEpsilon;
      const double g11 = std::fabs(aFourth - g1s) + kEpsilon;
      const double f00 = std::fabs(gb - 1.0) + kEpsilon;
      const double f11 = std::fabs(gb - g1s) + kEpsilon;
      const double f01 = std::fabs(gb - g1) + kEpsilon;
      const double g01 = std::fabs(aFourth - g1) + kEpsilon;
      const double f = std::fabs(aFourth - gb) + kEpsilon;
      const double halfTan = std::tan(w / 2.0);
      const double w2d = SafeSqrt(g11 / g00) * (halfTan * halfTan);
      // For A = 2 and a low w, g1 is near 1 and gb near 4, so the root is sqrt((4 - 16) / (1 - 4))
      // = 2, and dividing by q * 2 leaves the bandwidth term 1 / q.
      const double t = std::tan((w / 2.0) * SafeSqrt((gb - aFourth) / (1.0 - gb)) / (q * a));
      const double dww = (1.0 + SafeSqrt(f00 / f11) * w2d) * t;
      const double cc = f11 * (dww * dww) + 2.0 * w2d * (SafeSqrt(f11 * f00) - f01);
      const double dd = 2.0 * w2d * (g01 - SafeSqrt(g00 * g11));
      const double inverseF = 1.0 / f;
      const double aa = SafeSqrt((cc + dd) * inverseF);
      const double bb = SafeSqrt((aFourth * cc + gb * dd) * inverseF);
      // The terms aa and bb cancel at both ends of the spectrum: the gain is 4 w2d / (4 w2d) = 1
      // at 0 Hz and 4 g1 / 4 = g1 at half the sample rate.
      b0 = (w2d + g1) + bb;
      b1 = -2.0 * (g1 - w2d);
      b2 = (w2d + g1) - bb;
      a0 = (w2d + 1.0) + aa;
      a1 = 2.0 * w2d - 2.0;
      a2 = (w2d + 1.0) - aa;
      break;
    }
  }

  // Dividing by a0 makes the weight of y[n] one, and the feedback signs flip because the recursion
  // adds C1 and C2. A low pass with w = pi / 2 and Q = 0.5 has b = (0.5, 1, 0.5) and a0 = 2,
  // giving B0 = 0.25, B1 = 0.5, B2 = 0.25.
  const double r = 1.0 / a0;
  B0 = b0 * r;
  C1 = -a1 * r;
  B1 = b1 * r;
  C2 = -a2 * r;
  B2 = b2 * r;
}
