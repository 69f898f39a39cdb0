// YFilterSection: one recursive filter section of second (or first) order with its design
// parameters, its normalised coefficients and the data the filter kernels derive from them.
//
// The kernels that run sections over samples live in dsp/tier/YIIRKernels.cpp and are reached through
// the vector kernel table (YVectorKernelTable::ProcessFilterSection and its neighbours, slots 148-157). Per-channel history is never kept in the section:
// callers own one YFilterState per section and channel.
//
// Threads: set-up and audio
//   Set-up (may allocate; never on the audio thread while the pair does not exist yet):
//     Design, DesignBiquad, copy and move, the destructor, FreePair, AttachPair, GetFusedPair,
//     PrepareCascade, and slots 153-155 (the coefficient and block-matrix builders).
//   Audio thread (never allocate, never lock, never write a section or pair):
//     slots 148-152 and the cascades 156-157.
//   After designing (or redesigning, copying or moving) the sections of a cascade, its owner calls
//   PrepareCascade once: it creates the fused pairs (the only allocation) and builds every block
//   matrix and pair, so the kernels only read. Once the pairs exist, PrepareCascade recomputes in
//   place without allocating, so a redesign on the audio thread (automation) may be followed by it
//   between two blocks. Kernels that meet stale or missing derived data (a Changed mark, a copy not
//   prepared yet) compute it on their own stack for that call: the same filter and state layout,
//   only slower (and in the wide tiers a fused cascade may then differ from the prepared one by
//   rounding, as it takes the wavefront path).
//   Nothing here locks; the owner must not redesign or prepare while another thread processes the
//   same sections.
#pragma once

#include <cstdint>

// The sixteen section types. The value is stored in YFilterSection::Type.
enum class YFilterType : int32_t {
  Peak = 0,
  PeakMatched = 1,
  LowShelf = 2,
  HighShelf = 3,
  LowPass = 4,
  HighPass = 5,
  OnePoleLowPass = 6,
  OnePoleHighPass = 7,
  BandPass = 8,
  Notch = 9,
  AllPass = 10,
  OnePoleAllPass = 11,
  OnePoleZeroLowPass = 12,
  OnePoleZeroHighPass = 13,
  FirstOrderLowPass = 14,
  FirstOrderHighPass = 15,
};

// Direct-form-I history of one section for one channel: y[n-1], x[n-1], y[n-2], x[n-2].
// All zero is silence. When two sections run fused, the first section's state holds
// (y[n-1], x[n-1], y[n-2], x[n-2]) of the pair and the second's (y[n-3], x[n-3], y[n-4], x[n-4]).
class YFilterState {
 public:
  double Y1 = 0.0;
  double X1 = 0.0;
  double Y2 = 0.0;
  double X2 = 0.0;
};

// Every section, pair and soft-saturated section output is held within +-kFilterOutputLimit before
// it is written and before it is fed back.
inline constexpr double kFilterOutputLimit = 100000.0;

// The fused fourth-order form of two adjacent sections of a cascade:
//   y[n] = sum(k=0..4) Nk x[n-k] + sum(k=1..4) Dk y[n-k].
// Owned by the pair's first section and kept until that section is destroyed; redesigning either
// section and preparing again recombines it in place (the history survives). A plain record: the
// kernels read it without any lock, because only set-up code writes it.
class YFilterSectionPair {
 public:
  static constexpr int32_t kBlockMatrixSize = 48;  // twelve columns of four
  static constexpr int32_t kBlockMatrixRoom = kBlockMatrixSize + 4;

  double N0 = 0.0, N1 = 0.0, N2 = 0.0, N3 = 0.0, N4 = 0.0;
  double D1 = 0.0, D2 = 0.0, D3 = 0.0, D4 = 0.0;
  // Set when the coefficients are recombined; cleared when the block matrix is rebuilt.
  uint8_t Changed = 0;
  // Whether BlockMatrixArea holds a block matrix (at the 32-byte boundary that BlockMatrix()
  // derives; the record never stores a pointer into itself).
  uint8_t HasBlockMatrix = 0;
  double BlockMatrixArea[kBlockMatrixRoom] = {};

  YFilterSectionPair() = default;
  YFilterSectionPair(const YFilterSectionPair&) = delete;
  YFilterSectionPair& operator=(const YFilterSectionPair&) = delete;

  // The block matrix, or null when none has been built since the last recombination.
  const double* BlockMatrix() const noexcept;
  // The 32-byte-aligned start of the block-matrix area.
  double* BlockMatrixStorage() noexcept;
};

class YFilterSection {
 public:
  static constexpr int32_t kBlockMatrixSize = 24;  // six columns of four
  static constexpr int32_t kBlockMatrixRoom = kBlockMatrixSize + 4;

  double Gain = 0.0;        // dB; written by Design for the second-order types only
  double Frequency = 0.0;   // Hz
  double SampleRate = 0.0;  // Hz
  double Q = 0.0;
  // y[n] = B0 x[n] + B1 x[n-1] + B2 x[n-2] + C1 y[n-1] + C2 y[n-2]; the order below lets the
  // kernels load (B0, C1) and (B1, C2) together.
  double B0 = 0.0;
  double C1 = 0.0;
  double B1 = 0.0;
  double C2 = 0.0;
  double B2 = 0.0;
  uint8_t Changed = 0;   // set by every design; cleared when a block matrix is built
  uint8_t Fusable = 0;   // first section of a cascade: adjacent pairs run as fourth-order sections
  // Whether BlockMatrixArea holds a block matrix for the current coefficients (at the 32-byte
  // boundary that BlockMatrix() derives).
  uint8_t HasBlockMatrix = 0;
  int32_t Type = 0;
  double CosW = 0.0;
  double Alpha = 0.0;
  double Omega = 0.0;  // 2 pi Frequency / SampleRate
  double BlockMatrixArea[kBlockMatrixRoom] = {};
  // Built with the block matrix: the weights of y[n-1] (first four) and y[n-2] (last four) in
  // y[n+4..n+7], which let the wide kernels advance eight samples per recursive step.
  double BlockLookAhead[8] = {};
  // Owned; created by PrepareCascade (or GetFusedPair) for the first section of each fused pair,
  // freed with the section.
  YFilterSectionPair* Pair = nullptr;

  YFilterSection() = default;
  // A copy owns a pair of its own (never shares one) and is marked changed, so that its block
  // matrix is rebuilt at its own address and its pair is recombined on first use. A move takes the
  // pair over and is marked changed the same way.
  YFilterSection(const YFilterSection& other);
  YFilterSection(YFilterSection&& other) noexcept;
  YFilterSection& operator=(const YFilterSection& other);
  YFilterSection& operator=(YFilterSection&& other) noexcept;
  ~YFilterSection();

  // Designs the section: stores type, frequency, rate and Q and computes the coefficients.
  // Throws YException("Invalid filter type.", 2) for a type outside 0..15, after the design fields
  // have been stored and Changed set; the coefficients then keep their previous values.
  void Design(int32_t type, double gainDb, double frequency, double sampleRate, double q);
  void Design(YFilterType type, double gainDb, double frequency, double sampleRate, double q) {
    Design(static_cast<int32_t>(type), gainDb, frequency, sampleRate, q);
  }

  // Recomputes the coefficients of a second-order type from the amplitude factor A = 10^(dB/40),
  // with CosW, Alpha, Omega and Q as the last Design left them (Gain is not written). Throws for a
  // type it does not compute (first-order or out of range), with Changed set.
  void DesignBiquad(double a);

  // The block matrix, or null when none has been built (or the section was copied or moved since);
  // with Changed set it belongs to the previous coefficients.
  const double* BlockMatrix() const noexcept;
  // The 32-byte-aligned start of the block-matrix area.
  double* BlockMatrixStorage() noexcept;

  // Set-up: brings the derived data of a cascade up to date for the kernels. For a cascade whose
  // first section is Fusable, every adjacent pair (0,1), (2,3) ... gets its fused pair (created when
  // missing, recombined when either section changed) and the pair's block matrix; every section gets
  // its block matrix. States are not touched: a cascade switched from unfused to fused processing
  // should have its states cleared by the caller (fresh states are zero). Allocates only to create
  // a missing pair; throws std::bad_alloc when that fails, leaving the cascade usable (unprepared).
  static void PrepareCascade(YFilterSection* sections, int32_t sectionCount);
  static void PrepareCascade(YFilterSection* const* sections, int32_t sectionCount);

  // Set-up: the first section's fused pair, up to date with both sections. Creates the pair when
  // there is none (then zeroing both states, where given: the fused history starts from silence); a
  // pair that already exists is recombined without touching the states.
  static YFilterSectionPair* GetFusedPair(YFilterSection& first, YFilterSection& second, YFilterState* firstState,
                                          YFilterState* secondState);

  // Set-up: the pair of this section, created empty when there is none yet (both states, where
  // given, are then zeroed).
  YFilterSectionPair* AttachPair(YFilterState* firstState, YFilterState* secondState);
  // Frees the owned pair, if any.
  void FreePair() noexcept;

  // Becomes a copy of other's design (parameters, coefficients, type, cached design values and the
  // Fusable mark) without any derived data: the owned pair is freed and the section is marked
  // changed. Allocates nothing, unlike the copy assignment, which copies a pair as well.
  void CopyDesignOf(const YFilterSection& other) noexcept;
};
