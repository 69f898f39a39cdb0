// A trace's configuration: the samples kept between frames, the levels in use with their frame
// rates, and accumulators created, kept and deleted by the curve switches.
#include "analysis/spectrum/YSpectrumTrace.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Shared base record: frames of 4096 samples at 48000 Hz with three quarters overlap, and only
// curve kinds 0 and 2 switched on.
YSpectrumTraceSettings TraceRecord(bool multiResolution) {
  YSpectrumTraceSettings record;
  record.averageTime = 1.0;
  record.overlap = 0.75;
  record.multiResolution = multiResolution;
  record.curves = {true, false, true, false};
  record.fftSize = 4096;
  record.analysisRate = 48000.0;
  return record;
}

}  // namespace

TEST(YSpectrumTraceTest, MultiResolutionSetsUpFiveLevelsAtHalvingFrameRates) {
  YSpectrumTrace trace;
  trace.Configure(TraceRecord(true));
  // 4096 * 0.75 = 3072 samples stay between frames, so 1024 new ones complete the next frame,
  // which gives 46.875 frames a second.
  EXPECT_EQ(trace.KeepCount(), 3072);
  double fps = 48000.0 / 1024.0;
  for (int32_t k = 0; k < YSpectrumTrace::kLevelCount; ++k) {
    EXPECT_DOUBLE_EQ(trace.FramesPerSecond(k), fps) << k;
    // One second of averaging is cut down to whole frames: 46, 23, 11, 5 and 2 for the five
    // levels. The lower bound of 1 keeps the ring from being empty.
    EXPECT_EQ(trace.Frames(k), std::max(1, static_cast<int32_t>(fps))) << k;
    EXPECT_EQ(trace.GetLevel(k).samples.GetLength(), 4096) << k;
    ASSERT_NE(trace.Accumulator(k, 0), nullptr) << k;
    EXPECT_EQ(trace.Accumulator(k, 1), nullptr) << k;
    ASSERT_NE(trace.Accumulator(k, 2), nullptr) << k;
    EXPECT_FLOAT_EQ(static_cast<YSpectrumPeakDecay*>(trace.Accumulator(k, 2))->Decay(), static_cast<float>(-1.0 / fps));
    fps *= 0.5;
  }
  EXPECT_EQ(static_cast<YSpectrumAverage*>(trace.Accumulator(0, 0))->RingSize(), 46);

  trace.Configure(TraceRecord(false));  // single resolution releases levels 1-4
  EXPECT_NE(trace.Accumulator(0, 0), nullptr);
  for (int32_t k = 1; k < YSpectrumTrace::kLevelCount; ++k) {
    EXPECT_EQ(trace.GetLevel(k).samples.GetLength(), 0) << k;
    for (int32_t kind = 0; kind < kSpectrumAccumulatorKinds; ++kind) EXPECT_EQ(trace.Accumulator(k, kind), nullptr);
  }
}

TEST(YSpectrumTraceTest, ReconfiguringKeepsAccumulatorsWhoseSizesStayAndDropsSwitchedOffOnes) {
  YSpectrumTrace trace;
  YSpectrumTraceSettings record = TraceRecord(false);
  trace.Configure(record);
  // The address is kept to show that the same object survives. The ASSERT_EQ after reconfiguring
  // ends the test before a replaced object could be read through it.
  YSpectrumAccumulator* hold = trace.Accumulator(0, 2);
  std::vector<float> frame(2048, -7.0f);
  hold->Add(frame.data());
  record.curves = {false, false, true, true};
  trace.Configure(record);
  EXPECT_EQ(trace.Accumulator(0, 0), nullptr);
  ASSERT_EQ(trace.Accumulator(0, 2), hold);
  std::vector<float> out(2048);
  hold->Get(out.data());
  EXPECT_FLOAT_EQ(out[5], -7.0f);
  // Resetting clears the contents to the floor but leaves the object in place, so the pointer
  // stays usable.
  trace.ResetAccumulators();
  hold->Get(out.data());
  EXPECT_FLOAT_EQ(out[5], -400.0f);
  ASSERT_NE(trace.Accumulator(0, 3), nullptr);
}

TEST(YSpectrumTraceTest, CorruptAveragingAndOverlapStayBounded) {
  YSpectrumTrace trace;
  YSpectrumTraceSettings record = TraceRecord(false);
  // NaN seconds must not reach the conversion to a frame count, so the count falls back to 1. An
  // overlap of 1 keeps the entire frame of 4096 samples and no more.
  record.averageTime = std::nan("");
  record.overlap = 1.0;
  trace.Configure(record);
  EXPECT_EQ(trace.Frames(0), 1);
  EXPECT_EQ(trace.KeepCount(), 4096);
}
