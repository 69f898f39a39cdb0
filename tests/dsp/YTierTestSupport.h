// Running a test once per processor tier: the level is forced through the test hook, so every call
// through YVectorKernelTable resolves to that tier's kernels. Tiers the machine lacks are skipped.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "dsp/YProcessorLevel.h"

struct YTierLevel {
  int32_t level;  // forced level: 7 SSE, 8 AVX2, 9 AVX-512
  const char* name;
  bool Fused() const { return level >= kLevelAvx2; }  // the wide tiers fuse multiply-adds
};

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
