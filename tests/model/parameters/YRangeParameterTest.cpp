#include <gtest/gtest.h>

#include <atomic>
#include <bit>
#include <cstdint>

#include "model/base/YAudioPluginBase.h"
#include "model/parameters/YParameter.h"
#include "model/YModelTestSupport.h"

namespace {

using model_test::kInf;
using model_test::kNaN;

// What a reader of a meter sees: both values to the bit, both changed marks, the write count.
struct MeterState {
  uint64_t stored;
  uint64_t current;
  bool storedChanged;
  bool currentChanged;
  uint32_t writes;
  bool operator==(const MeterState&) const = default;
};

// A meter with the given range holding start, its marks cleared and a write counter attached.
struct Meter {
  YRangeParameterOf<YValueSetting> parameter;
  std::atomic<uint32_t> writes{0};
  Meter(double minimum, double maximum, double start) {
    parameter.GetSetting()->SetRange(minimum, maximum);
    parameter.WriteLoaded(start);
    parameter.GetSetting()->ClearChanged();
    parameter.ClearCurrentChanged();
    parameter.SetWriteCounter(&writes);
  }
  MeterState State() const {
    return {std::bit_cast<uint64_t>(parameter.GetSetting()->GetValue()),
            std::bit_cast<uint64_t>(parameter.GetCurrentValue()), parameter.GetSetting()->WasChanged(),
            parameter.WasCurrentChanged(), writes.load()};
  }
};

// The meter stores against the general road they stand for: the setting's SetValue (its finite test
// and its Clamp) and the current value's store and mark, or WriteLoadedUncounted.
TEST(YRangeParameterTest, AMeterReadingLeavesWhatTheGeneralStoresLeave) {
  struct Case {
    const char* what;
    double minimum, maximum, start, value;
    bool finiteInput;  // WriteLoadedUncounted takes the default for a non-finite one
  };
  const Case cases[] = {
      {"inside", 0.0, 1.0, 0.5, 0.25, true},
      {"at the low end", 0.0, 1.0, 0.5, 0.0, true},
      {"at the high end", 0.0, 1.0, 0.5, 1.0, true},
      {"negative zero at the low end", 0.0, 1.0, 0.5, -0.0, true},
      {"equal to the stored value", 0.0, 1.0, 0.5, 0.5, true},
      {"below", -60.0, 6.0, -20.0, -200.0, true},
      {"above", -60.0, 6.0, -20.0, 12.0, true},
      {"+inf", 0.0, 1.0, 0.5, kInf, false},
      {"-inf", -60.0, 6.0, -20.0, -kInf, false},
      {"reversed range, inside", 1.0, -1.0, 0.0, 0.5, true},
      {"reversed range, above", 1.0, -1.0, 0.0, 3.0, true},
      {"reversed range, below", 1.0, -1.0, 0.0, -3.0, true},
      {"empty range", 0.25, 0.25, 0.25, 0.75, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Meter reference(c.minimum, c.maximum, c.start);
    Meter lean(c.minimum, c.maximum, c.start);
    const double limited = lean.parameter.GetSetting()->LimitToRange(c.value);
    reference.parameter.GetSetting()->SetValue(limited);
    *reference.parameter.GetCurrentValuePointer() = limited;
    reference.parameter.MarkCurrentChanged();
    lean.parameter.WriteMeterReading(limited);
    EXPECT_EQ(lean.State(), reference.State());
    EXPECT_EQ(lean.State().writes, 1u);

    if (!c.finiteInput) continue;
    Meter referenceUncounted(c.minimum, c.maximum, c.start);
    Meter leanUncounted(c.minimum, c.maximum, c.start);
    referenceUncounted.parameter.WriteLoadedUncounted(c.value);
    leanUncounted.parameter.WriteMeterReadingUncounted(leanUncounted.parameter.GetSetting()->LimitToRange(c.value));
    EXPECT_EQ(leanUncounted.State(), referenceUncounted.State());
    EXPECT_EQ(leanUncounted.State().writes, 0u);
  }
}

// A NaN reading never reaches the store: the falling meters keep the fallen value, which they then
// store and count like any other reading.
TEST(YRangeParameterTest, ANaNReadingLeavesTheFallenValue) {
  struct Case {
    const char* what;
    double root, decibels;
    double linearValue, decibelValue;
  };
  // Stored 0.8 and -3 dB, a fall of 0.5 and a drop of 1.5 dB: fallen values 0.4 and -4.5 dB.
  const Case cases[] = {{"NaN root", kNaN, -1.0, 0.4, -1.0},
                        {"NaN decibels", 0.5, kNaN, 0.5, -4.5},
                        {"both NaN", kNaN, kNaN, 0.4, -4.5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Meter linear(0.0, 1.0, 0.8);
    Meter decibel(-60.0, 6.0, -3.0);
    YAudioPluginBase::SetPeakMetersFrom(linear.parameter, decibel.parameter, c.root, c.decibels, 0.5, 1.5);
    const double linearValue = c.linearValue;
    const double decibelValue = c.decibelValue;
    EXPECT_EQ(linear.State(), (MeterState{std::bit_cast<uint64_t>(linearValue), std::bit_cast<uint64_t>(linearValue),
                                          true, true, 1u}));
    EXPECT_EQ(decibel.State(), (MeterState{std::bit_cast<uint64_t>(decibelValue),
                                           std::bit_cast<uint64_t>(decibelValue), true, true, 1u}));
  }
}

}  // namespace
