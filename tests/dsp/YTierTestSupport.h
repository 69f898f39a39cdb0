// Running a test once per processor tier: the level is forced through the test hook, so every call
// through YVectorKernelTable resolves to that tier's kernels. Tiers the machine lacks are skipped.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <type_traits>
#include <vector>

#include "dsp/runtime/YProcessorLevel.h"
#include "dsp/runtime/YVectorKernelTable.h"

struct YTierLevel {
  int32_t level;  // forced level: 7 SSE, 8 AVX2, 9 AVX-512
  const char* name;
  bool Fused() const { return level >= kLevelAvx2; }  // the wide tiers fuse multiply-adds
};

// Test names then read ".../AVX2  # GetParam() = AVX2" rather than a dump of the record's bytes.
inline void PrintTo(const YTierLevel& tier, std::ostream* os) { *os << tier.name; }

inline const YTierLevel kTierLevels[] = {{7, "SSE"}, {8, "AVX2"}, {9, "AVX512"}};

inline std::string TierName(const testing::TestParamInfo<YTierLevel>& info) { return info.param.name; }

// Forces the tier for the test and puts detection back afterwards.
class YTierTest : public testing::TestWithParam<YTierLevel> {
 protected:
  void SetUp() override {
    ForceInstructionSetLevelForTesting(-1);
    if (GetParam().level > GetInstructionSetLevel()) {
      GTEST_SKIP() << "this processor lacks the " << GetParam().name << " tier";
    }
    ForceInstructionSetLevelForTesting(GetParam().level);
  }
  void TearDown() override { ForceInstructionSetLevelForTesting(-1); }
  bool Fused() const { return GetParam().Fused(); }
};

inline uint32_t BitsOf(float x) {
  uint32_t u;
  std::memcpy(&u, &x, sizeof u);
  return u;
}
inline float FloatFromBits(uint32_t u) {
  float x;
  std::memcpy(&x, &u, sizeof x);
  return x;
}
inline uint64_t BitsOf(double x) {
  uint64_t u;
  std::memcpy(&u, &x, sizeof u);
  return u;
}
inline double DoubleFromBits(uint64_t u) {
  double x;
  std::memcpy(&x, &u, sizeof x);
  return x;
}

// Kernel harness limits: counts 0 to 70 meet every vector body and remainder length of every tier,
// and the offsets put each array at an aligned and at an unaligned start.
constexpr int32_t kMaxCount = 70;
constexpr int32_t kGuardWords = 16;
const int32_t kOffsets[] = {0, 1};  // in elements from a 16-byte-aligned start

// An array between guard words: a kernel that writes one element too many, or before the start,
// leaves a changed guard. The guard is a NaN no kernel produces.
template <typename T>
class YGuardedArray {
  static_assert(std::is_same_v<T, float> || std::is_same_v<T, double>);

 public:
  YGuardedArray(const std::vector<T>& values, int32_t offset)
      : offset_(offset), count_(static_cast<int32_t>(values.size())), storage_(values.size() + 2 * kGuardWords + 4) {
    for (T& f : storage_) f = Guard();
    for (int32_t i = 0; i < count_; ++i) data()[i] = values[i];
  }
  T* data() { return storage_.data() + kGuardWords + offset_; }
  std::vector<T> Values() { return std::vector<T>(data(), data() + count_); }
  bool GuardsIntact() const {
    for (size_t i = 0; i < storage_.size(); ++i) {
      const int64_t k = static_cast<int64_t>(i) - kGuardWords - offset_;
      if ((k < 0 || k >= count_) && BitsOf(storage_[i]) != BitsOf(Guard())) return false;
    }
    return true;
  }

 private:
  static T Guard() {
    if constexpr (std::is_same_v<T, float>) {
      return FloatFromBits(0x7FA5A5A5u);
    } else {
      return DoubleFromBits(0x7FF4A5A5A5A5A5A5ull);
    }
  }

  int32_t offset_;
  int32_t count_;
  std::vector<T> storage_;
};
using GuardedArray = YGuardedArray<float>;
using GuardedDoubleArray = YGuardedArray<double>;

// The curve kernels' signatures, float and double twins: a ramp from a start position by a step,
// and the curve at each of an array of positions.
using RampF = void (*)(const void*, float*, double, double, int32_t);
using RampD = void (*)(const void*, double*, double, double, int32_t);
using MappedF = void (*)(const void*, float*, const float*, int32_t);
using MappedD = void (*)(const void*, double*, const double*, int32_t);

// A kernel function as the table stores it.
template <typename F>
YKernelAddress Address(F* f) {
  return reinterpret_cast<YKernelAddress>(f);
}

// Lazy resolution of the slots first to last on one tier: once the level is forced every slot is
// built and stands at its resolver; the first calls through the table (callAll) give what the tier's
// own kernels gave (direct) and leave slot i at kernels[i - first]; calls after that agree again.
inline void CheckFirstCallsResolve(int32_t level, int32_t first, int32_t last, const YKernelAddress* kernels,
                                   const std::function<std::vector<float>()>& callAll,
                                   const std::vector<float>& direct) {
  ForceInstructionSetLevelForTesting(level);  // every slot back to its resolver
  for (int32_t slot = first; slot <= last; ++slot) {
    EXPECT_TRUE(YVectorKernelTable::IsSlotBuilt(slot)) << slot;
    EXPECT_EQ(YVectorKernelTable::GetSlotAddress(slot), YVectorKernelTable::GetResolverAddress(slot)) << slot;
  }
  EXPECT_EQ(callAll(), direct);
  for (int32_t slot = first; slot <= last; ++slot) {
    EXPECT_EQ(YVectorKernelTable::GetSlotAddress(slot), kernels[slot - first]) << slot;
  }
  EXPECT_EQ(callAll(), direct);
}
