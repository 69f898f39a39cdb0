/*
 * Conditions the signal of a dynamics detector, one channel per call, through a series of optional
 * stages: prefilter bank, K-weighting, low pass, high pass, equalizer, three-phase rectification
 * and gain. The coefficients belong to the filter and serve every channel, while the recursive
 * memories live in the caller's YSideChainChannelState. Initialize builds the equalizer,
 * SetSampleRate designs the filters, and UpdateFilters redesigns just the low and high pass after
 * their settings change. Process then runs the enabled stages and clears a channel whose memories
 * have become infinite or NaN.
 */
#include "model/equalizer/YSideChainFilter.h"

#include <algorithm>
#include <cmath>

#include "core/settings/YXMLItem.h"
#include "dsp/filters/YAllPassChainPair.h"
#include "dsp/memory/YTempBufferPool.h"
#include "dsp/runtime/YVectorKernelTable.h"
#include "dsp/kit/YSignalKit.h"
#include "model/parameters/YSetting.h"
#include "model/parameters/YValueStore.h"

namespace {

constexpr double kTolerance = YSideChainFilter::kUnityTolerance;
constexpr int32_t kStackBlock = 1024;

// The psycho-acoustic prefilter bank: type, log10 of the frequency, gain (dB), Q.
struct PrefilterRow {
  int32_t type;
  double logFrequency;
  double gain;
  double q;
};
constexpr PrefilterRow kPrefilterRows[YSideChainFilter::kPrefilterSections] = {
    {5, 1.973123, 0.0, 0.273167},
    {2, 1.347759, -17.494531, 0.457839},
    {0, 3.137128, -3.0, 2.248291},
    {3, 3.805944, 13.152, 0.41},
};
constexpr double kLn10 = 2.302585092994046;
// The K-weighting's second section carries +0.0432 dB in its feed-forward coefficients.
constexpr double kKWeightingTrim = 1.0049859725991726;

// The three-phase combination, as single-precision constants: 1/sqrt(2) and 1/(2 sqrt(2)).
constexpr float kHalfRoot = 0.70710677f;
constexpr float kQuarterRoot = 0.35355338f;

// Output equals input with these coefficients, so a section without a usable frequency can keep
// its place in the cascade.
void PassThrough(YFilterSection& section) {
  section.B0 = 1.0;
  section.B1 = section.B2 = section.C1 = section.C2 = 0.0;
  section.Changed = 1;
}

// Three scratch blocks of n floats: 32-byte aligned on the stack up to 1024 samples, pool blocks
// above, which go back to the pool on every way out of the stage.
class ThreePhaseScratch {
 public:
  explicit ThreePhaseScratch(int32_t n) {
    for (int32_t i = 0; i < 3; ++i) {
      if (n <= kStackBlock) {
        data_[i] = stack_[i];
      } else {
        blocks_[i] = AllocateTempBuffer(n * static_cast<int32_t>(sizeof(float)));
        data_[i] = blocks_[i]->As<float>();
      }
    }
  }
  ~ThreePhaseScratch() {
    for (YTempBuffer*& block : blocks_) ReleaseTempBuffer(&block);
  }
  // data_ may point into the object's own stack_, so a copy would refer to the blocks of another
  // object.
  ThreePhaseScratch(const ThreePhaseScratch&) = delete;
  ThreePhaseScratch& operator=(const ThreePhaseScratch&) = delete;
  float* operator[](int32_t i) const noexcept { return data_[i]; }

 private:
  // Part of the object: 3 x 1024 floats, 12 KiB, are on the stack even when the pool supplies the
  // blocks.
  alignas(32) float stack_[3][kStackBlock];
  YTempBuffer* blocks_[3] = {};
  float* data_[3] = {};
};

// One test covers four values, because an infinity or NaN in any of them survives the addition
// (opposite infinities give NaN). A sum that overflows counts as not finite too.
bool IsFinite(const YFilterState& s) { return std::isfinite(s.Y1 + s.X1 + s.Y2 + s.X2); }

bool IsFinite(const YAlignedSectionState& s) {
  float open = 0.0f;
  for (int32_t i = 0; i < s.OpenCount; ++i) open += s.Open[i];
  return IsFinite(s.History) && std::isfinite(open);
}

// The stages a block ran, for ForgetNonFinite.
enum StageBit : uint32_t {
  kRanPrefilters = 1u << 0,
  kRanKWeighting = 1u << 1,
  kRanLowPass = 1u << 2,
  kRanHighPass = 1u << 3,
  kRanEqualizer = 1u << 4,
  kRanThreePhase = 1u << 5,
};

// One infinite or NaN sample would stay in the recursive memories for good and silence the
// detector: a channel whose memories are no longer finite starts again from silence. Only the
// stages the block ran can have changed their memories; the others were finite when they last ran
// (or were cleared since), so checking them again would find nothing.
void ForgetNonFinite(const YSideChainFilter& filter, YSideChainChannelState& state, uint32_t ran) {
  bool finite = true;
  if ((ran & kRanLowPass) != 0) finite = IsFinite(state.LowPassState);
  if ((ran & kRanHighPass) != 0) finite = finite && IsFinite(state.HighPassState);
  if ((ran & kRanPrefilters) != 0) {
    for (const YFilterState& s : state.PrefilterStates) finite = finite && IsFinite(s);
  }
  if ((ran & kRanKWeighting) != 0) {
    for (const YFilterState& s : state.KWeightingStates) finite = finite && IsFinite(s);
  }
  if ((ran & kRanThreePhase) != 0) {
    for (const YAlignedSectionState& s : state.PhaseSplitStates) finite = finite && IsFinite(s);
  }
  if (YEqualizerChannelState* eq = state.EqualizerState; eq != nullptr && (ran & kRanEqualizer) != 0) {
    for (int32_t i = 0; i < eq->Sections.Count(); ++i) finite = finite && IsFinite(eq->Sections[i]);
    if (filter.Equalizer.highPassActive) {
      for (const YFilterState& s : eq->HighPassStates) finite = finite && IsFinite(s);
    }
    if (filter.Equalizer.lowPassActive) {
      for (const YFilterState& s : eq->LowPassStates) finite = finite && IsFinite(s);
    }
  }
  // One bad value clears the memories of every stage of this channel, not just those of the stage
  // it was found in.
  if (!finite) filter.ClearState(state);
}

}  // namespace

// Sets switches and limits only; the band parameters are built in Initialize.
YSideChainFilter::YSideChainFilter() { SetDefaults(); }

YSideChainFilter::YSideChainFilter(YPluginComponentHost* owner) {
  SetDefaults();
  Initialize(owner);
}

YSideChainFilter::~YSideChainFilter() = default;

void YSideChainFilter::SetDefaults() {
  EnabledSideChain = false;
  SideChainMinF = 20.0;
  SideChainMaxF = 20000.0;
  SideChainResonance = 0.7071067811865476;
  SideChainMaxQ = 0.5;
  SideChainGain = 1.0;
  DynamicsPsychoAcousticPrefiltering = false;
  DynamicsPsychoAcousticPrefilteringITU1770 = false;
  ThreePhaseFiltering = false;
  SideChainEqEnabled = false;
}

// The order matters: Build makes one parameter group per band of bandCount, and ResetBands binds
// those groups to the bands. As Build may run only once, so may this. The rate of 0 stands until
// SetSampleRate is called.
void YSideChainFilter::Initialize(YPluginComponentHost* owner) {
  SetDefaults();
  Equalizer.bandParameters.Owner = owner;
  Equalizer.bandCount = 6;
  Equalizer.parallel = false;
  Equalizer.bandParameters.Build(Equalizer, YString());
  Equalizer.ResetBands(false);
  SampleRate = 0.0;
}

// Saves or loads, depending on the context. A load changes values only: the low and high pass
// follow them at the next UpdateFilters or SetSampleRate. Without withFrequencies the three filter
// settings pairs' values, limits, qualities and gain, are left as they are.
void YSideChainFilter::Store(const YStoreContext& context, bool withFrequencies) {
  if (context.item == nullptr) return;
  StoreFlag(context, "EnabledSideChain", EnabledSideChain, false);
  if (withFrequencies) {
    StoreDouble(context, "SideChainMinF", SideChainMinF, 20.0);
    StoreDouble(context, "SideChainMaxF", SideChainMaxF, 20000.0);
    StoreDouble(context, "SideChainResonance", SideChainResonance, 0.7071067811865476);
    StoreDouble(context, "SideChainMaxQ", SideChainMaxQ, 0.5);
    StoreDouble(context, "SideChainGain", SideChainGain, 1.0);
  }
  StoreFlag(context, "DynamicsPsychoAcousticPrefiltering", DynamicsPsychoAcousticPrefiltering, false);
  StoreFlag(context, "DynamicsPsychoAcousticPrefilteringITU1770", DynamicsPsychoAcousticPrefilteringITU1770, false);
  StoreFlag(context, "ThreePhaseFiltering", ThreePhaseFiltering, false);
  StoreFlag(context, "SideChainEqEnabled", SideChainEqEnabled, false);
  // Tested after the flag itself was stored, so a load goes by the value just read. When it is
  // off, the bands are neither written nor read and keep their present state.
  if (SideChainEqEnabled) {
    Equalizer.StoreGraph(context.NestedFor(&context.item->GetSubitem(YString::FromStaticText("SideChainEq"))));
  }
}

void YSideChainFilter::SetSampleRate(double r) {
  SampleRate = r;
  // Written as a negation so that NaN is turned away along with rates below 1. The rate is
  // recorded by then, but the designs stay as they were.
  if (!(r >= 1.0)) return;
  for (int32_t i = 0; i < PrefilterCount && i < kPrefilterSections; ++i) {
    const PrefilterRow& row = kPrefilterRows[i];
    const double f = std::exp(row.logFrequency * kLn10);
    // A row above half the rate cannot be designed and passes the signal on. The last row lies at
    // 10^3.805944, about 6397 Hz, so at a rate of 8000 it exceeds 4000 and becomes a pass-through.
    if (f > 0.5 * r) {
      PassThrough(Prefilters[i]);
    } else {
      Prefilters[i].Design(row.type, row.gain, f, r, row.q);
    }
  }
  Prefilters[0].Fusable = 1;
  YFilterSection::PrepareCascade(Prefilters, std::min(PrefilterCount, kPrefilterSections));

  KWeighting[0].Design(YFilterType::HighShelf, 4.0, 1501.5, r, 0.7072);
  KWeighting[1].Design(YFilterType::HighPass, 0.0, 38.05, r, 0.5);
  // An equal factor on all three feed-forward coefficients raises the level evenly and leaves the
  // poles alone. It has to follow Design, which sets the coefficients, and precede PrepareCascade,
  // which derives the block matrix from them.
  KWeighting[1].B0 *= kKWeightingTrim;
  KWeighting[1].B1 *= kKWeightingTrim;
  KWeighting[1].B2 *= kKWeightingTrim;
  KWeighting[0].Fusable = 1;
  YFilterSection::PrepareCascade(KWeighting, std::min(KWeightingCount, kKWeightingSections));

  DesignAllPassChainPair(PhaseSplit, 0);
  // Each phase-split section runs alone (never fused): its block matrix, built here, is what the
  // kernel would otherwise compute afresh for every group of every block.
  for (YFilterSection& section : PhaseSplit) YFilterSection::PrepareCascade(&section, 1);
  Equalizer.SetSampleRate(1, r);
  UpdateFilters(r);
}

void YSideChainFilter::UpdateFilters(double r) {
  SampleRate = r;
  // Governs the low and high pass only; the prefilters, K-weighting, equalizer, three-phase stage
  // and gain have conditions of their own in Process.
  if (!EnabledSideChain) {
    LowPassActive = false;
    HighPassActive = false;
    return;
  }
  // Within 1 Hz of 20000 the low pass counts as off, and above 0.499 of the rate it is dropped,
  // not moved: at 22050 Hz the limit is about 11003, so a setting of 12000 leaves it out.
  LowPassActive = std::fabs(SideChainMaxF - 20000.0) >= 1.0 && SideChainMaxF <= 0.499 * r;
  if (LowPassActive) {
    LowPass.Design(YFilterType::LowPass, 0.0, SideChainMaxF, r, SideChainResonance);
    // The same block matrix the kernel would compute from these coefficients for every group.
    YFilterSection::PrepareCascade(&LowPass, 1);
  }
  // The mirror case: a setting of 20.5 is off, 21 is on.
  HighPassActive = std::fabs(20.0 - SideChainMinF) >= 1.0 && SideChainMinF <= 0.499 * r;
  if (HighPassActive) {
    // The high pass takes its quality from SideChainMaxQ; SideChainResonance shapes the low pass.
    HighPass.Design(YFilterType::HighPass, 0.0, SideChainMinF, r, SideChainMaxQ);
    YFilterSection::PrepareCascade(&HighPass, 1);
  }
}

// Silences the memories and leaves the coefficients alone. The equalizer state object is kept and
// only its contents are cleared.
void YSideChainFilter::ClearState(YSideChainChannelState& state) const {
  state.LowPassState = YAlignedSectionState();
  state.HighPassState = YAlignedSectionState();
  for (YFilterState& s : state.PrefilterStates) s = YFilterState();
  for (YFilterState& s : state.KWeightingStates) s = YFilterState();
  for (YAlignedSectionState& s : state.PhaseSplitStates) s = YAlignedSectionState();
  if (state.EqualizerState != nullptr) Equalizer.ClearState(*state.EqualizerState);
}

void YSideChainFilter::ResetEqualizer() { Equalizer.Update(); }

void YSideChainFilter::Process(YSideChainChannelState& state, const float* input, float* output, int32_t count,
                               bool allowThreePhase) {
  if (count <= 0) return;
  // Points at the input until a stage has run and at the output from then on, so each stage reads
  // what the one before it wrote.
  const float* current = input;
  uint32_t ran = 0;
  if (DynamicsPsychoAcousticPrefiltering) {
    YVectorKernelTable::ProcessFilterCascade(Prefilters, state.PrefilterStates,
                                             std::min(PrefilterCount, kPrefilterSections), current, output, count, 1);
    current = output;
    ran |= kRanPrefilters;
  }
  if (DynamicsPsychoAcousticPrefilteringITU1770) {
    YVectorKernelTable::ProcessFilterCascade(KWeighting, state.KWeightingStates,
                                             std::min(KWeightingCount, kKWeightingSections), current, output, count, 1);
    current = output;
    ran |= kRanKWeighting;
  }
  if (LowPassActive) {
    state.LowPassState.Process(LowPass, current, output, count);
    current = output;
    ran |= kRanLowPass;
  }
  if (HighPassActive) {
    state.HighPassState.Process(HighPass, current, output, count);
    current = output;
    ran |= kRanHighPass;
  }
  if (SideChainEqEnabled) {
    // Null until the equalizer first runs for this channel, which is why ClearState and
    // ForgetNonFinite test for it.
    if (state.EqualizerState == nullptr) state.EqualizerState = new YEqualizerChannelState;
    // A plain load first: the exchange, a locked operation, only when an update is pending.
    if (Equalizer.updatePending.load(std::memory_order_relaxed) && Equalizer.updatePending.exchange(false)) {
      // The flag is lowered before the update, so a change that arrives during it raises the flag
      // again and is picked up by a later block. With several channels, only the call that lowered
      // the flag redesigns the shared sections.
      Equalizer.Update();
    }
    // The channel number is 0 for whichever channel is processed, so a section runs according to
    // its first channel switch; the state argument keeps the channels apart.
    Equalizer.ProcessChannel(0, *state.EqualizerState, current, output, count);
    current = output;
    ran |= kRanEqualizer;
  }
  if (allowThreePhase && ThreePhaseFiltering) {
    const ThreePhaseScratch scratch(count);
    float* a = scratch[0];
    float* b = scratch[1];
    float* c = scratch[2];
    // The odd sections form one phase in b, the even ones the other in a. Both chains start from
    // current, which may be the output buffer, so nothing is written to output until both are
    // complete.
    state.PhaseSplitStates[1].Process(PhaseSplit[1], current, b, count);
    for (int32_t i = 3; i < kPhaseSplitSections; i += 2) state.PhaseSplitStates[i].Process(PhaseSplit[i], b, b, count);
    state.PhaseSplitStates[0].Process(PhaseSplit[0], current, a, count);
    for (int32_t i = 2; i < kPhaseSplitSections; i += 2) state.PhaseSplitStates[i].Process(PhaseSplit[i], a, a, count);
    // The rectified sum, difference and both phases: their mean ripples far less than either phase.
    YVectorKernelTable::MixTwo(c, a, b, count, kHalfRoot, kHalfRoot);
    for (int32_t i = 0; i < count; ++i) output[i] = std::fabs(c[i]);
    YVectorKernelTable::MixTwo(c, a, b, count, kHalfRoot, -kHalfRoot);
    for (int32_t i = 0; i < count; ++i) output[i] += std::fabs(c[i]);
    for (int32_t i = 0; i < count; ++i) output[i] += std::fabs(a[i]);
    for (int32_t i = 0; i < count; ++i) output[i] += std::fabs(b[i]);
    // For a sine of amplitude 1 with the phases 90 degrees apart, the result moves only between
    // about 0.854 (a = 0, b = 1) and 0.924 (a = 0.383, b = 0.924), whereas one rectified phase
    // swings from 0 to 1.
    YSignalKit::MultiplyByConstantInPlace(output, kQuarterRoot, count);
    current = output;
    ran |= kRanThreePhase;
  }
  // Applies even with EnabledSideChain off. A gain near 1 skips the multiplication, and the copy
  // is then needed only if no stage has filled the output yet.
  if (std::fabs(SideChainGain - 1.0) >= kTolerance) {
    YSignalKit::MultiplyByConstant(output, current, static_cast<float>(SideChainGain), count);
  } else if (current != output) {
    YSignalKit::Copy(output, current, count);
  }
  // Runs after the output is finished: the block just written stays as it is, and the next one
  // starts from silent memories.
  ForgetNonFinite(*this, state, ran);
}
