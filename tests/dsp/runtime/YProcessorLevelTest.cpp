/*
 * Checks how a processor's CPUID and XGETBV answers become one instruction-set level from 0 to 9,
 * and how an environment variable can pin that level to a lower tier. The ladder tests hand
 * ComputeInstructionSetLevel a fake processor that describes full AVX-512 and spoil its answers
 * case by case, so the expected level is the last rung still reached. The other tests work on the
 * level cached for the whole process, where forcing -1 makes the next GetInstructionSetLevel
 * detect again. Whatever a test changes in the cache or the variable it has to undo, because later
 * tests read both.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "dsp/runtime/YProcessorLevel.h"

namespace {

// Leaf 1
constexpr uint32_t kEdxLevel1 = 0x3808001;
// Kept apart from kEdxLevel1 so that a case can clear SSE2 alone and land on level 1 instead of 0.
constexpr uint32_t kEdxSse2 = 1u << 26;
constexpr uint32_t kEcxSse3 = 1u << 0;
constexpr uint32_t kEcxSsse3 = 1u << 9;
constexpr uint32_t kEcxFma = 1u << 12;
constexpr uint32_t kEcxSse41 = 1u << 19;
constexpr uint32_t kEcxSse42 = 1u << 20;
constexpr uint32_t kEcxPopcnt = 1u << 23;
// Set when the operating system has enabled XSAVE, which is what makes XGETBV executable at all.
constexpr uint32_t kEcxOsxsave = 1u << 27;
constexpr uint32_t kEcxAvx = 1u << 28;
// Leaf 7 EBX
constexpr uint32_t kBmi1 = 1u << 3;
constexpr uint32_t kAvx2 = 1u << 5;
constexpr uint32_t kBmi2 = 1u << 8;
// Level 9 needs all four of these AVX-512 bits; with any one cleared the ladder stops at 8.
constexpr uint32_t kAvx512F = 1u << 16;
constexpr uint32_t kAvx512DQ = 1u << 17;
constexpr uint32_t kAvx512BW = 1u << 30;
constexpr uint32_t kAvx512VL = 1u << 31;

// A processor described by its answers; records what the ladder asked.
struct FakeProcessor final : YProcessorQuery {
  // 0x16 is 22, above leaf 13, so by default every leaf the ladder needs may be asked.
  uint32_t highestLeaf = 0x16;
  // The fields are in the order EAX, EBX, ECX, EDX.
  YCpuidResult leaf1{0, 0,
                     kEcxSse3 | kEcxSsse3 | kEcxFma | kEcxSse41 | kEcxSse42 | kEcxPopcnt | kEcxOsxsave | kEcxAvx,
                     kEdxLevel1 | kEdxSse2};
  YCpuidResult leaf7{0, kBmi1 | kAvx2 | kBmi2 | kAvx512F | kAvx512DQ | kAvx512BW | kAvx512VL, 0, 0};
  // Leaf 13 gives the register states the processor supports and XCR0 those the operating system
  // has enabled. 0xE7 sets bits 0 to 2 (x87, SSE, AVX) and 5 to 7 (the three AVX-512 states), and
  // level 9 needs both sides.
  YCpuidResult leaf13{0xE7, 0, 0, 0};
  uint64_t xcr0 = 0xE7;

  // Kept in the order asked, repeats included, so a test can compare the whole sequence.
  std::vector<uint32_t> leavesAsked;
  int xgetbvCalls = 0;

  YCpuidResult Cpuid(uint32_t leaf, uint32_t subleaf) override {
    // Leaves 7 and 13 have subleaves, and the answers modelled here are those of subleaf 0.
    EXPECT_EQ(subleaf, 0u);
    leavesAsked.push_back(leaf);
    switch (leaf) {
      // The first field is the highest leaf the processor answers; the ladder must not ask beyond
      // it.
      case 0: return {highestLeaf, 0x68747541, 0x444d4163, 0x69746e65};
      case 1: return leaf1;
      case 7: return leaf7;
      case 13: return leaf13;
      default: return {};
    }
  }
  uint64_t Xgetbv(uint32_t index) override {
    // Index 0 selects XCR0, the only register modelled here.
    EXPECT_EQ(index, 0u);
    ++xgetbvCalls;
    return xcr0;
  }
  bool Asked(uint32_t leaf) const {
    for (uint32_t l : leavesAsked) {
      if (l == leaf) return true;
    }
    return false;
  }
};

struct LadderCase {
  const char* name;
  // Edits a fresh fake in place before the level is computed.
  std::function<void(FakeProcessor&)> change;
  int32_t level;
};

}  // namespace

TEST(YProcessorLevelTest, LadderFromInjectedAnswers) {
  // Each case removes what one rung needs, and everything above that rung becomes unreachable even
  // though its bits are still set. Without SSE3, for example, the answer is 2 although AVX-512 is
  // still reported. The rows follow the ladder upwards after the first.
  const std::vector<LadderCase> cases = {
      {"full AVX-512", [](FakeProcessor&) {}, 9},
      {"highest leaf 0", [](FakeProcessor& p) { p.highestLeaf = 0; }, 0},
      {"no MMX", [](FakeProcessor& p) { p.leaf1.edx &= ~(1u << 23); }, 0},
      {"no SSE2", [](FakeProcessor& p) { p.leaf1.edx &= ~kEdxSse2; }, 1},
      {"no SSE3", [](FakeProcessor& p) { p.leaf1.ecx &= ~kEcxSse3; }, 2},
      {"no SSSE3", [](FakeProcessor& p) { p.leaf1.ecx &= ~kEcxSsse3; }, 3},
      {"no SSE4.1", [](FakeProcessor& p) { p.leaf1.ecx &= ~kEcxSse41; }, 4},
      {"SSE4.2 without POPCNT", [](FakeProcessor& p) { p.leaf1.ecx &= ~kEcxPopcnt; }, 5},
      {"AVX without OSXSAVE", [](FakeProcessor& p) { p.leaf1.ecx &= ~kEcxOsxsave; }, 6},
      {"XCR0 without SSE state", [](FakeProcessor& p) { p.xcr0 &= ~uint64_t{2}; }, 6},
      {"XCR0 without AVX state", [](FakeProcessor& p) { p.xcr0 &= ~uint64_t{4}; }, 6},
      {"no AVX bit", [](FakeProcessor& p) { p.leaf1.ecx &= ~kEcxAvx; }, 6},
      {"highest leaf 6", [](FakeProcessor& p) { p.highestLeaf = 6; }, 7},
      {"AVX without AVX2", [](FakeProcessor& p) { p.leaf7.ebx &= ~kAvx2; }, 7},
      {"AVX2 without FMA", [](FakeProcessor& p) { p.leaf1.ecx &= ~kEcxFma; }, 7},
      {"AVX2 without BMI1", [](FakeProcessor& p) { p.leaf7.ebx &= ~kBmi1; }, 7},
      {"AVX2 without BMI2", [](FakeProcessor& p) { p.leaf7.ebx &= ~kBmi2; }, 7},
      {"AVX2 and no AVX-512 at all",
       [](FakeProcessor& p) {
         // Features, supported states and enabled states are lowered together to describe a
         // consistent AVX2 machine; 0x7 leaves the x87, SSE and AVX states.
         p.leaf7.ebx &= ~(kAvx512F | kAvx512DQ | kAvx512BW | kAvx512VL);
         p.leaf13.eax = 0x7;
         p.xcr0 = 0x7;
       },
       8},
      {"highest leaf 12", [](FakeProcessor& p) { p.highestLeaf = 12; }, 8},
      {"leaf 13 opmask state only", [](FakeProcessor& p) { p.leaf13.eax = 0x27; }, 8},
      {"XCR0 without ZMM16-31", [](FakeProcessor& p) { p.xcr0 &= ~uint64_t{0x80}; }, 8},
      {"XCR0 without opmask", [](FakeProcessor& p) { p.xcr0 &= ~uint64_t{0x20}; }, 8},
      {"AVX-512 state without AVX512F", [](FakeProcessor& p) { p.leaf7.ebx &= ~kAvx512F; }, 8},
      {"AVX-512 state without AVX512BW", [](FakeProcessor& p) { p.leaf7.ebx &= ~kAvx512BW; }, 8},
      {"AVX-512 state without AVX512DQ", [](FakeProcessor& p) { p.leaf7.ebx &= ~kAvx512DQ; }, 8},
      {"AVX-512 state without AVX512VL", [](FakeProcessor& p) { p.leaf7.ebx &= ~kAvx512VL; }, 8},
  };
  for (const LadderCase& c : cases) {
    // A new fake per case keeps one case's change from leaking into the next.
    FakeProcessor cpu;
    c.change(cpu);
    EXPECT_EQ(ComputeInstructionSetLevel(cpu), c.level) << c.name;
  }
}

TEST(YProcessorLevelTest, AsksOnlyWhatTheAnswersAllow) {
  {
    FakeProcessor cpu;
    cpu.highestLeaf = 0;
    EXPECT_EQ(ComputeInstructionSetLevel(cpu), 0);
    // Leaf 0 has to be asked to learn the limit, and with a limit of 0 it must be the only
    // question.
    EXPECT_EQ(cpu.leavesAsked, std::vector<uint32_t>{0});
    EXPECT_EQ(cpu.xgetbvCalls, 0);
  }
  {
    // XGETBV faults when the operating system has not enabled XSAVE: never asked without OSXSAVE.
    FakeProcessor cpu;
    cpu.leaf1.ecx &= ~kEcxOsxsave;
    EXPECT_EQ(ComputeInstructionSetLevel(cpu), 6);
    EXPECT_EQ(cpu.xgetbvCalls, 0);
    // The AVX rung has already failed, so there is no reason to go on to leaf 7.
    EXPECT_FALSE(cpu.Asked(7));
  }
  {
    FakeProcessor cpu;
    // AVX is settled by leaf 1 and XCR0, so level 7 is still reached; AVX2 needs leaf 7, which is
    // above the limit.
    cpu.highestLeaf = 6;
    EXPECT_EQ(ComputeInstructionSetLevel(cpu), 7);
    EXPECT_FALSE(cpu.Asked(7));
    EXPECT_FALSE(cpu.Asked(13));
  }
  {
    FakeProcessor cpu;
    // Leaf 7 is within the limit and grants AVX2, but leaf 13, needed for AVX-512, is one above
    // it.
    cpu.highestLeaf = 12;
    EXPECT_EQ(ComputeInstructionSetLevel(cpu), 8);
    EXPECT_TRUE(cpu.Asked(7));
    EXPECT_FALSE(cpu.Asked(13));
  }
}

namespace {

// The level this processor should get, computed by the compiler's own feature detection (which
// reads CPUID and XGETBV itself and knows nothing of our ladder).
int32_t IndependentLevel() {
  __builtin_cpu_init();
  // As in the ladder, AVX2 counts only together with FMA, BMI1 and BMI2.
  const bool avx2Set = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma") &&
                       __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2");
  const bool avx512Set = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                         __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512vl");
  // Tested from the top down, so the first match is the highest level. AVX-512 without the
  // complete AVX2 set does not count and falls through to 7 or below.
  if (avx2Set && __builtin_cpu_supports("avx")) return avx512Set ? 9 : 8;
  if (__builtin_cpu_supports("avx")) return 7;
  if (__builtin_cpu_supports("sse4.2") && __builtin_cpu_supports("popcnt")) return 6;
  if (__builtin_cpu_supports("sse4.1")) return 5;
  if (__builtin_cpu_supports("ssse3")) return 4;
  if (__builtin_cpu_supports("sse3")) return 3;
  return __builtin_cpu_supports("sse2") ? 2 : 1;
}

}  // namespace

TEST(YProcessorLevelTest, RealProcessorAgreesAndIsDetectedOnce) {
  // Drops a level cached by an earlier test; otherwise the call below would execute no CPUID and
  // the count could not rise.
  ForceInstructionSetLevelForTesting(-1);
  const uint64_t before = GetCpuidExecutionCountForTesting();
  const int32_t level = GetInstructionSetLevel();
  const uint64_t afterFirst = GetCpuidExecutionCountForTesting();
  EXPECT_GT(afterFirst, before);
  // A run pinned by YDSP_TIER detects the pinned level.
  EXPECT_EQ(level, PinInstructionSetLevel(IndependentLevel(), std::getenv(kTierPinVariable)).level);
  EXPECT_GE(level, 2);  // every 64-bit processor has SSE2

  EXPECT_EQ(GetInstructionSetLevel(), level);
  EXPECT_EQ(GetCpuidExecutionCountForTesting(), afterFirst) << "a second call executes no CPUID";
}

TEST(YProcessorLevelTest, TestHookForcesAndRestoresDetection) {
  const int32_t detected = GetInstructionSetLevel();
  // 5 is accepted whatever the processor supports, so the hook bypasses detection.
  ForceInstructionSetLevelForTesting(5);
  EXPECT_EQ(GetInstructionSetLevel(), 5);
  ForceInstructionSetLevelForTesting(-1);
  EXPECT_EQ(GetInstructionSetLevel(), detected);
  // 10 and -2 lie just outside the accepted range of -1 to 9. The last check shows that a rejected
  // call leaves the level as it was.
  EXPECT_ANY_THROW(ForceInstructionSetLevelForTesting(10));
  EXPECT_ANY_THROW(ForceInstructionSetLevelForTesting(-2));
  EXPECT_EQ(GetInstructionSetLevel(), detected);
}

TEST(YProcessorLevelTest, APinCapsTheDetectedLevelOrIsRefused) {
  struct PinCase {
    int32_t detected;
    const char* tier;
    int32_t level;        // -1: refused
    const char* reason;   // part of the refusal
  };
  // A pin only lowers: SSE on level 9 gives 7, the top of the SSE range, while on level 6 it
  // leaves 6. Null and empty mean no pin. Case and the hyphen in AVX-512 do not matter, but a
  // leading space does. A tier above the detected one is refused, not lowered.
  const PinCase cases[] = {
      {9, nullptr, 9, ""},
      {8, "", 8, ""},
      {9, "SSE", 7, ""},
      {8, "sse", 7, ""},
      {6, "SSE", 6, ""},  // a processor below AVX keeps its own rung
      {9, "avx2", 8, ""},
      {8, "AVX2", 8, ""},
      {9, "AVX-512", 9, ""},
      {9, "avx512", 9, ""},
      {8, "AVX-512", -1, "no AVX-512 tier (its best is AVX2)"},
      {7, "AVX2", -1, "no AVX2 tier (its best is SSE)"},
      {9, "AVX3", -1, "names no processor tier"},
      {9, " AVX2", -1, "names no processor tier"},
      {9, "SSE2", -1, "names no processor tier"},
  };
  for (const PinCase& c : cases) {
    const YTierPin pin = PinInstructionSetLevel(c.detected, c.tier);
    // A std::string cannot be built from a null pointer, hence the substitute text for the unset
    // case.
    const std::string label = std::string(c.tier != nullptr ? c.tier : "(unset)") + " on level " + std::to_string(c.detected);
    EXPECT_EQ(pin.level, c.level) << label;
    // An empty reason is found in any string, so for accepted pins the real check is the next one,
    // that the refusal is empty.
    EXPECT_NE(pin.refusal.find(c.reason), std::string::npos) << label << ": " << pin.refusal;
    EXPECT_EQ(pin.refusal.empty(), c.level >= 0) << label;
  }
}

// YDSP_TIER as the test found it, put back (and detection run again) when the test ends.
class TierPinVariableGuard {
 public:
  TierPinVariableGuard() {
    const char* kept = std::getenv(kTierPinVariable);
    // Tells a variable that was unset from one set to the empty string, so that each is restored
    // as it was.
    had_ = kept != nullptr;
    // The text is copied because a later setenv may invalidate the pointer from getenv.
    if (had_) kept_ = kept;
  }
  ~TierPinVariableGuard() {
    if (had_) {
      setenv(kTierPinVariable, kept_.c_str(), 1);
    } else {
      unsetenv(kTierPinVariable);
    }
    // Without this the level detected under the test's own pin would stay cached after the
    // variable is back.
    ForceInstructionSetLevelForTesting(-1);
  }
  // A copy would restore the variable a second time from its own destructor.
  TierPinVariableGuard(const TierPinVariableGuard&) = delete;
  TierPinVariableGuard& operator=(const TierPinVariableGuard&) = delete;

 private:
  bool had_ = false;
  std::string kept_;
};

TEST(YProcessorLevelTest, SsePinsDetectionAtLoadAndOnEveryFreshDetection) {
  const TierPinVariableGuard guard;
  // The null pin keeps a YDSP_TIER already set for the whole run out of the expected value.
  const int32_t best = PinInstructionSetLevel(IndependentLevel(), nullptr).level;
  setenv(kTierPinVariable, "SSE", 1);
  // Changing the variable does not touch a level already cached; detection has to be forced to
  // read it.
  ForceInstructionSetLevelForTesting(-1);
  // kLevelAvx2 - 1 is 7, so a level 9 processor gives 7 and one below AVX keeps its own level.
  EXPECT_EQ(GetInstructionSetLevel(), std::min(best, kLevelAvx2 - 1));
  EXPECT_STREQ(GetTierName(GetInstructionSetLevel()), "SSE");
  // The load-time check stores the pinned level as the cached one.
  ForceInstructionSetLevelForTesting(kLevelAvx512);
  PinInstructionSetLevelAtLoad();
  // The cache was forced to the AVX-512 level just before, so a result of 7 or less shows that the
  // load-time check replaced it.
  EXPECT_EQ(GetInstructionSetLevel(), std::min(best, kLevelAvx2 - 1));
  unsetenv(kTierPinVariable);
  ForceInstructionSetLevelForTesting(-1);
  EXPECT_EQ(GetInstructionSetLevel(), best);
}

// A refused pin is said on standard error with its reason and pins nothing: the process (a host's,
// when the plug-in loads) goes on at the detected tier.
TEST(YProcessorLevelTest, ARefusedPinIsSaidAtLoadAndLeavesTheDetectedTier) {
  const TierPinVariableGuard guard;
  // Taken from the compiler's detection, so the variable cannot influence it.
  const int32_t best = IndependentLevel();
  struct Case {
    const char* tier;
    const char* said;
  };
  std::vector<Case> cases = {{"AVX3", "YDSP_TIER=AVX3: names no processor tier (SSE, AVX2 or AVX-512); the kernels run the "}};
  // On a processor with AVX-512 this pin would be accepted, so the case is added only where it
  // must be refused.
  if (best < kLevelAvx512) cases.push_back({"AVX-512", "YDSP_TIER=AVX-512: this processor has no AVX-512 tier"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tier);
    setenv(kTierPinVariable, c.tier, 1);
    ForceInstructionSetLevelForTesting(best);
    // The capture starts right before the call and ends right after it, so the text holds only
    // what the load-time check writes.
    testing::internal::CaptureStderr();
    PinInstructionSetLevelAtLoad();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(c.said), std::string::npos) << said;
    EXPECT_NE(said.find(std::string("the kernels run the ") + GetTierName(best) + " tier"), std::string::npos) << said;
    EXPECT_EQ(GetInstructionSetLevel(), best);
  }
  // The guard restores the variable only after the last check, so the pin has to be removed here
  // for that check to see plain detection.
  unsetenv(kTierPinVariable);
  ForceInstructionSetLevelForTesting(-1);
  EXPECT_EQ(GetInstructionSetLevel(), best);
}

TEST(YProcessorLevelTest, TierNamesFollowTheLevelsThatChooseThem) {
  // 7, 8 and 9 are the levels on either side of the two tier changes.
  const std::pair<int32_t, const char*> cases[] = {{0, "SSE"}, {2, "SSE"}, {7, "SSE"}, {8, "AVX2"}, {9, "AVX-512"}};
  for (const auto& [level, name] : cases) EXPECT_STREQ(GetTierName(level), name) << level;
}
