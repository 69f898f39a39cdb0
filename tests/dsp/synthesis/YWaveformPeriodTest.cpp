/*
 * Compares RenderWaveformPeriod with direct calls of the vector kernels on the same wavetable,
 * phases and amounts. The fixture builds one table and its holder; the comparison tests render
 * once through the function and once by hand, and expect identical results rather than close ones.
 * Mode 0 is checked against the plain ramp reads, the other modes against a slot list kept in this
 * test. One test also empties the temporary buffer pool and counts what a render leaves there, so
 * nothing else may use the pool between those steps.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "dsp/memory/YTempBufferPool.h"
#include "dsp/runtime/YVectorKernelTable.h"
#include "dsp/synthesis/YWavetable.h"
#include "dsp/synthesis/YWaveformPeriod.h"

namespace {

using ModeKernel = YKernel_MidpointShiftMode;

// The list starts at slot 5 and mode m sits at slot m + 4, so mode 3 asks for slot 7, index 2,
// SqueezeMode. The order of the entries is the mapping itself. There is no range check: the slot
// must lie in 5 to 33.
ModeKernel* DirectModeKernel(int32_t slot) {
  static ModeKernel* const kSlots[] = {
      &YVectorKernelTable::MidpointShiftMode,      &YVectorKernelTable::PowerBendMode,
      &YVectorKernelTable::SqueezeMode,            &YVectorKernelTable::HardSyncMode,
      &YVectorKernelTable::HardSyncFadeMode,       &YVectorKernelTable::HardSyncHannMode,
      &YVectorKernelTable::RingMode,               &YVectorKernelTable::ChirpMode,
      &YVectorKernelTable::ChirpFadeMode,          &YVectorKernelTable::ChirpHannMode,
      &YVectorKernelTable::SCurveMode,             &YVectorKernelTable::PhaseOffsetMode,
      &YVectorKernelTable::SplitCycleMode,         &YVectorKernelTable::FoldedMidpointShiftMode,
      &YVectorKernelTable::FoldedPowerBendMode,    &YVectorKernelTable::MirrorSplitMode,
      &YVectorKernelTable::MirrorCrossfadeMode,    &YVectorKernelTable::PolaritySplitMode,
      &YVectorKernelTable::TopMirrorMode,          &YVectorKernelTable::FloorClipMode,
      &YVectorKernelTable::GateMode,               &YVectorKernelTable::PowerMode,
      &YVectorKernelTable::PhaseStepsMode,         &YVectorKernelTable::PhaseOffsetProductMode,
      &YVectorKernelTable::MirrorProductMode,      &YVectorKernelTable::SelfIndexCrossfadeMode,
      &YVectorKernelTable::DoubleSelfIndexCrossfadeMode, &YVectorKernelTable::SelfIndexDriveMode,
      &YVectorKernelTable::DoubleSelfIndexDriveMode};
  return kSlots[slot - 5];
}

class YWaveformPeriodTest : public ::testing::Test {
 protected:
  YWaveformPeriodTest() : points_(kWavetableSize) {
    for (int32_t i = 0; i < kWavetableSize; ++i) {
      // The third-harmonic cosine breaks the sine's mirror symmetry: read backwards, the table
      // gives neither the same curve nor its negative, so a wrong read direction changes the
      // output.
      points_[static_cast<size_t>(i)] =
          static_cast<float>(std::sin(2.0 * std::numbers::pi * i / kWavetableSize) + 0.25 * std::cos(6.0 * std::numbers::pi * i / kWavetableSize));
    }
    // The holder keeps a raw pointer into points_, so the vector must not be resized after this.
    holder_ = {points_.data(), nullptr};
  }

  // The phases and per-sample amounts the renderer is expected to hand the mode kernels.
  void Ramp(std::vector<float>& phases, double start, double increment, int32_t count) const {
    // The vector gets its full size first, because FillPhaseRamp writes through a plain pointer.
    phases.assign(static_cast<size_t>(count), 0.0f);
    YVectorKernelTable::FillPhaseRamp(phases.data(), start, increment, count);
  }

  std::vector<float> points_;
  YWavetableHolder holder_{};
};

TEST_F(YWaveformPeriodTest, ModeZeroIsTheRampRead) {
  constexpr int32_t kCount = 333;
  for (const bool cubic : {false, true}) {
    std::vector<float> got(kCount), want(kCount);
    // The amount 0.7 has no counterpart in the direct calls below, so equality also shows that
    // mode 0 ignores it. The returned end phase must match exactly too.
    const double end = RenderWaveformPeriod(&holder_, 0, got.data(), 0.125, 1.0 / kCount, 0.7, 0.0, kCount, cubic);
    const double wantEnd = cubic ? YVectorKernelTable::WavetableRampCubic(&holder_, want.data(), 0.125, 1.0 / kCount, kCount)
                                 : YVectorKernelTable::WavetableRampLinear(&holder_, want.data(), 0.125, 1.0 / kCount, kCount);
    EXPECT_EQ(end, wantEnd);
    EXPECT_EQ(got, want) << "cubic " << cubic;
  }
}

TEST_F(YWaveformPeriodTest, EveryModeRunsItsSlotWithPerSampleAmounts) {
  constexpr int32_t kCount = 257;
  constexpr double kStart = -0.2;  // the first amounts clamp to 0, the last ones to 1
  constexpr double kSlope = 1.5 / kCount;
  std::vector<float> phases, amounts(kCount);
  Ramp(phases, 0.3, 1.0 / kCount, kCount);
  for (int32_t i = 0; i < kCount; ++i) {
    // The cast to float comes before the clamp, and the bit comparison depends on such details.
    // With these constants the amounts are 0 up to sample 34 and 1 from sample 206 on.
    amounts[static_cast<size_t>(i)] = std::clamp(static_cast<float>(kStart + kSlope * i), 0.0f, 1.0f);
  }
  for (int32_t mode = 1; mode < kWaveformModeCount; ++mode) {
    for (const bool cubic : {false, true}) {
      std::vector<float> got(kCount), want(kCount);
      RenderWaveformPeriod(&holder_, mode, got.data(), 0.3, 1.0 / kCount, kStart, kSlope, kCount, cubic);
      DirectModeKernel(mode + 4)(&holder_, want.data(), phases.data(), amounts.data(), 0, kCount, cubic ? 1 : 0);
      for (int32_t i = 0; i < kCount; ++i) {
        // Comparing bits tells 0 from -0 and accepts identical NaNs, neither of which a float
        // comparison does.
        ASSERT_EQ(std::bit_cast<uint32_t>(got[static_cast<size_t>(i)]), std::bit_cast<uint32_t>(want[static_cast<size_t>(i)]))
            << "mode " << mode << " cubic " << cubic << " sample " << i;
      }
    }
  }
}

TEST_F(YWaveformPeriodTest, ZeroSlopeGivesOneUnclampedAmountWithShift30) {
  constexpr int32_t kCount = 100;
  // Only one amount exists for 100 samples, so the kernel must get kWaveformSingleAmountShift; the
  // shift of 0 used with per-sample amounts would not fit this array.
  const float single[1] = {1.5f};  // beyond the clamp range: passed as it is
  std::vector<float> phases;
  Ramp(phases, 0.0, 1.0 / kCount, kCount);
  for (const int32_t mode : {1, 2, 16, 29}) {
    std::vector<float> got(kCount), want(kCount);
    // A slope of exactly 0 selects the single amount. Had 1.5 gone through the per-sample clamp it
    // would arrive as 1, and modes that respond to the difference would fail.
    RenderWaveformPeriod(&holder_, mode, got.data(), 0.0, 1.0 / kCount, 1.5, 0.0, kCount, false);
    DirectModeKernel(mode + 4)(&holder_, want.data(), phases.data(), single, kWaveformSingleAmountShift, kCount, 0);
    for (int32_t i = 0; i < kCount; ++i) {
      ASSERT_EQ(std::bit_cast<uint32_t>(got[static_cast<size_t>(i)]), std::bit_cast<uint32_t>(want[static_cast<size_t>(i)]))
          << "mode " << mode << " sample " << i;
    }
  }
}

TEST_F(YWaveformPeriodTest, LongBlocksBorrowPoolBuffersAndReturnThem) {
  constexpr int32_t kLong = 2000;  // 8000 bytes each: the 16384-byte class
  const int32_t longClass = TempBufferClassOf(kLong * static_cast<int32_t>(sizeof(float)));
  const int32_t shortClass = TempBufferClassOf(1024 * static_cast<int32_t>(sizeof(float)));
  std::vector<float> got(kLong), want(kLong), phases, amounts(kLong);

  // An empty pool shows what a render took: 1024 values stay on the stack, 2000 take two blocks
  // (phases and amounts) and give both back.
  FreeAllTempBuffers();
  RenderWaveformPeriod(&holder_, 3, got.data(), 0.0, 1.0 / 1024, 0.0, 1.0 / 1024, 1024, true);
  EXPECT_EQ(GetFreeTempBufferCount(shortClass), 0);
  EXPECT_EQ(GetFreeTempBufferCount(longClass), 0);
  // The slope is not zero, so per-sample amounts are needed as well as phases. A count of 1
  // afterwards would mean that one buffer was not taken or not given back.
  RenderWaveformPeriod(&holder_, 3, got.data(), 0.0, 1.0 / kLong, 0.0, 1.0 / kLong, kLong, true);
  EXPECT_EQ(GetFreeTempBufferCount(longClass), 2);

  Ramp(phases, 0.0, 1.0 / kLong, kLong);
  for (int32_t i = 0; i < kLong; ++i) amounts[static_cast<size_t>(i)] = std::clamp(static_cast<float>(i * (1.0 / kLong)), 0.0f, 1.0f);
  // This is mode 3 called directly, with shift 0 for per-sample amounts and 1 for cubic reads,
  // matching the long render above.
  YVectorKernelTable::SqueezeMode(&holder_, want.data(), phases.data(), amounts.data(), 0, kLong, 1);
  EXPECT_EQ(got, want);
}

TEST_F(YWaveformPeriodTest, UnknownModesAndEmptyBlocksWriteNothing) {
  // The table stays within 1.25 in magnitude, so the filler 7 stands out from ordinary wavetable
  // samples.
  std::vector<float> out(16, 7.0f), phases(16, 0.25f), amounts(16, 0.5f);
  // -1 and 30 lie just outside the mode range, whose last kernel is mode 29.
  for (const int32_t mode : {-1, 30, 99}) {
    RunWaveformModeKernel(&holder_, mode, out.data(), phases.data(), amounts.data(), 0, 16, false);
    EXPECT_EQ(out, std::vector<float>(16, 7.0f)) << mode;
  }
  // With count 0 the phase does not advance, so the start value 0.5 comes back unchanged.
  EXPECT_EQ(RenderWaveformPeriod(&holder_, 2, out.data(), 0.5, 0.1, 0.0, 0.0, 0, false), 0.5);
  EXPECT_EQ(out, std::vector<float>(16, 7.0f));
}

}  // namespace
