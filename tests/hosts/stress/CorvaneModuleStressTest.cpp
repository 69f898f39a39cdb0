// The built Corvane module as a plug-in validator drives it, once through each format's host: every
// rate with suspend and resume, blocks from one frame to one above the declared maximum, every
// automatable row at the edges of its range and beyond, state round trips and damaged states, a
// reading thread beside the blocks and the host's sets, instance cycles with flat memory, and the
// editor. Renders are compared bit for bit: once set up again, the strip renders the same input the
// same way every time.
#include <gtest/gtest.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "hosts/X11TestHost.h"
#include "hosts/stress/CorvaneStressHost.h"
#include "support/YProgressWatchdog.h"

namespace {

using Format = CorvaneStressHost::Format;

constexpr double kRate = 48000.0;
// What the host declares as its largest block.
constexpr int32_t kMaxBlock = 4096;
// A render long enough for the compressors to act and the slowest block size to stay cheap.
constexpr int32_t kRenderFrames = 4096;
// The plug-in core limits every output sample to this.
constexpr float kOutputLimit = 100000.0f;

// The sanitizers slow every block down many times; the threaded run takes a share of its length.
constexpr int32_t RunScale() {
#if defined(__SANITIZE_THREAD__)
  return 10;
#elif defined(__SANITIZE_ADDRESS__)
  return 4;
#else
  return 1;
#endif
}

// Both channels of a render one after the other.
using Render = std::vector<float>;

// The host's test signal: noise and a tone at about -20 dBFS, different on each channel, the same
// for a seed every time.
Render Signal(int32_t frames, uint32_t seed) { return StressSignal(frames, seed, 0.1f, kRate); }

bool SameBits(const Render& a, const Render& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

double Energy(const Render& render) {
  double sum = 0.0;
  for (const float x : render) sum += static_cast<double>(x) * x;
  return sum;
}

// The first sample no host could play (not finite, or past the core's output limit), or "".
std::string FirstFault(const Render& render) {
  for (size_t i = 0; i < render.size(); ++i) {
    if (!std::isfinite(render[i]) || std::fabs(render[i]) > kOutputLimit) {
      std::ostringstream fault;
      fault << "sample " << i << " is " << render[i];
      return fault.str();
    }
  }
  return {};
}

// A subnormal of the format's value type: VST2 sends floats, VST3 doubles.
double Subnormal(Format format) {
  return format == Format::kVST2 ? static_cast<double>(std::numeric_limits<float>::denorm_min()) * 1000.0
                                 : std::numeric_limits<double>::denorm_min() * 1000.0;
}

// A value as a host reads it back after sending sent: both adapters count values below 0 and NaN as
// 0 and values above 1 as 1. A subnormal may come back as 0: the module runs the host's threads with
// flush-to-zero.
struct EdgeValue {
  const char* name;
  double sent;
  double kept;
  bool mayFlush;
};

std::vector<EdgeValue> EdgeValues(Format format) {
  const double inf = std::numeric_limits<double>::infinity();
  const double subnormal = Subnormal(format);
  return {{"0", 0.0, 0.0, false},
          {"1", 1.0, 1.0, false},
          {"NaN", std::numeric_limits<double>::quiet_NaN(), 0.0, false},
          {"+inf", inf, 1.0, false},
          {"-inf", -inf, 0.0, false},
          {"-1", -1.0, 0.0, false},
          {"2", 2.0, 1.0, false},
          {"subnormal", subnormal, subnormal, true}};
}

// Values compared by their bits: the module leaves denormals-are-zero on the thread that creates an
// instance, where == would take any subnormal for 0.
bool SameValue(double a, double b) { return std::memcmp(&a, &b, sizeof(double)) == 0; }

bool SameValues(const std::vector<double>& a, const std::vector<double>& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), SameValue);
}

::testing::AssertionResult Kept(double read, const EdgeValue& edge) {
  if (SameValue(read, edge.kept) || (edge.mayFlush && SameValue(read, 0.0))) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "sent " << edge.name << ", read back " << read << " instead of " << edge.kept;
}

// Resident memory and the allocator's bytes in use (every arena, mapped blocks included).
struct MemoryFigure {
  int64_t residentBytes = 0;
  int64_t heapBytes = 0;
};

MemoryFigure MeasureMemory() {
  MemoryFigure figure;
  if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
    long pages = 0;
    long resident = 0;
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) == 2) figure.residentBytes = int64_t{resident} * sysconf(_SC_PAGESIZE);
    std::fclose(statm);
  }
  const struct mallinfo2 info = mallinfo2();
  figure.heapBytes = static_cast<int64_t>(info.uordblks + info.hblkhd);
  return figure;
}

// Every shortened form of state (the empty one included) and the state with one bit flipped in each
// byte, a different bit from byte to byte, each with what was done to it.
std::vector<std::pair<std::string, std::vector<uint8_t>>> DamagedStates(const std::vector<uint8_t>& state) {
  std::vector<std::pair<std::string, std::vector<uint8_t>>> damaged;
  for (size_t length = 0; length < state.size(); ++length) {
    damaged.emplace_back("cut to " + std::to_string(length) + " bytes",
                         std::vector<uint8_t>(state.begin(), state.begin() + static_cast<ptrdiff_t>(length)));
  }
  for (size_t at = 0; at < state.size(); ++at) {
    std::vector<uint8_t> flipped = state;
    flipped[at] ^= static_cast<uint8_t>(1u << (at % 8));
    damaged.emplace_back("bit " + std::to_string(at % 8) + " of byte " + std::to_string(at) + " flipped", std::move(flipped));
  }
  return damaged;
}

class CorvaneModuleStressTest : public ::testing::TestWithParam<Format> {
 protected:
  void SetUp() override {
    host_ = std::make_unique<CorvaneStressHost>(GetParam());
    ASSERT_TRUE(host_->Load()) << host_->LastError();
    ASSERT_TRUE(host_->Create());
    host_->Start(kRate, kMaxBlock);
    // One block played before any test's own: the renders compared here never come from an instance
    // that has processed nothing (AFreshInstanceRendersAsAfterAResume covers that one).
    RenderSignal(64, 64);
  }
  void TearDown() override { host_.reset(); }

  // Suspend, then resume with rate and maximum: the strip starts again from silence.
  void Restart(double rate = kRate, int32_t maxBlock = kMaxBlock) {
    host_->Suspend();
    host_->Start(rate, maxBlock);
  }

  // frames of the signal through the instance in blocks of block frames (the last may be shorter).
  // The outputs are poisoned with NaN first, so a block that leaves one unwritten shows.
  Render RenderSignal(int32_t frames, int32_t block, uint32_t seed = 1) {
    return host_->Play(Signal(frames, seed), frames, block);
  }

  // One short block, which applies the values set before it; its fault, or "".
  std::string ApplyValues() { return FirstFault(RenderSignal(64, 64)); }

  // Every row to a random value, applied by one block.
  void SetRandomValues(std::mt19937& random) {
    std::uniform_real_distribution<double> value(0.0, 1.0);
    for (int32_t row = 0; row < host_->ParameterCount(); ++row) host_->Automate(row, value(random));
    ASSERT_EQ(ApplyValues(), "");
  }

  std::unique_ptr<CorvaneStressHost> host_;
};

std::string FormatTestName(const ::testing::TestParamInfo<Format>& info) { return CorvaneStressHost::FormatName(info.param); }

}  // namespace

// The format by its name in failure messages and the test list.
void PrintTo(CorvaneStressHost::Format format, std::ostream* out) { *out << CorvaneStressHost::FormatName(format); }

namespace {

// ---- rates and blocks ----

// Each rate after a suspend: the output is finite and not silent, the same after another suspend
// and resume, and differs from the last rate's (the rate reached the strip).
TEST_P(CorvaneModuleStressTest, EveryRateAfterSuspendAndResume) {
  Render last;
  for (const double rate : {22050.0, 44100.0, 48000.0, 96000.0, 192000.0}) {
    SCOPED_TRACE(testing::Message() << "rate " << rate);
    Restart(rate);
    const Render first = RenderSignal(kRenderFrames, 512);
    EXPECT_EQ(FirstFault(first), "");
    EXPECT_GT(Energy(first), 0.0);
    Restart(rate);
    EXPECT_TRUE(SameBits(RenderSignal(kRenderFrames, 512), first)) << "a resume at the same rate renders differently";
    if (!last.empty()) {
      EXPECT_FALSE(SameBits(first, last)) << "renders as at the rate before";
    }
    last = first;
  }
}

// Blocks of every size a host sends, one above the declared maximum included, play the strip (not
// silence, not the input). The declared maximum binds nothing: a longer block is processed whole,
// in the core's own sub-blocks, and renders as under a larger maximum.
TEST_P(CorvaneModuleStressTest, BlocksOfEverySizeUpToAndAboveTheDeclaredMaximum) {
  constexpr int32_t kFrames = 2 * kMaxBlock + 2;
  const Render input = Signal(kFrames, 1);
  for (const int32_t block : {1, 2, 3, 64, 511, 512, kMaxBlock, kMaxBlock + 1}) {
    SCOPED_TRACE(testing::Message() << "blocks of " << block);
    Restart();
    const Render render = RenderSignal(kFrames, block);
    EXPECT_EQ(FirstFault(render), "");
    EXPECT_GT(Energy(render), 0.0);
    EXPECT_FALSE(SameBits(render, input)) << "the input passed through";
  }
  Restart(kRate, kMaxBlock);
  const Render above = RenderSignal(kFrames, kMaxBlock + 1);
  Restart(kRate, 2 * kMaxBlock);
  EXPECT_TRUE(SameBits(RenderSignal(kFrames, kMaxBlock + 1), above)) << "the declared maximum changed the render";
}

// A new instance renders as it does after any later set-up.
TEST_P(CorvaneModuleStressTest, AFreshInstanceRendersAsAfterAResume) {
  host_->Destroy();
  ASSERT_TRUE(host_->Create());
  host_->Start(kRate, kMaxBlock);
  const Render first = RenderSignal(kRenderFrames, 512);
  Restart();
  EXPECT_TRUE(SameBits(RenderSignal(kRenderFrames, 512), first));
}

// ---- the host's buffers ----

// What a broken host or a plug-in before this one in the chain can deliver in one sample.
struct HostileSample {
  const char* name;
  float value;
};

const HostileSample kHostileSamples[] = {{"1e10", 1e10f},
                                         {"NaN", std::numeric_limits<float>::quiet_NaN()},
                                         {"+inf", std::numeric_limits<float>::infinity()},
                                         {"-inf", -std::numeric_limits<float>::infinity()},
                                         {"subnormal", std::numeric_limits<float>::denorm_min() * 8.0f}};

// Where in its block the sample lies, on which channels, and whether the host processes in place.
struct HostilePlace {
  const char* name;
  bool last;
  bool left;
  bool right;
  bool inPlace;
};

const HostilePlace kHostilePlaces[] = {{"first sample, left", false, true, false, false},
                                       {"first sample, right", false, false, true, false},
                                       {"first sample, both", false, true, true, false},
                                       {"last sample, left", true, true, false, false},
                                       {"last sample, both", true, true, true, false},
                                       {"first sample, both, in place", false, true, true, true}};

constexpr int32_t kToneBlock = 512;
// Blocks of tone before the hostile one, and after it.
constexpr int32_t kToneBlocksBefore = 20;
constexpr int32_t kToneBlocksAfter = 3;

// A tone on both channels as a host keeps it: two channel buffers and the two pointer arrays it
// hands every block, which it never refreshes. After each block the arrays must hold what the host
// put there, byte for byte, and the input buffers the samples it wrote (unless in place); the
// output of each block is kept for the caller.
class ToneHost {
 public:
  explicit ToneHost(bool inPlace) : inPlace_(inPlace) {
    for (size_t c = 0; c < 2; ++c) {
      in_[c].resize(kToneBlock);
      out_[c].resize(kToneBlock);
      inputs_[c] = in_[c].data();
      outputs_[c] = inPlace ? in_[c].data() : out_[c].data();
    }
    std::memcpy(keptInputs_, inputs_, sizeof(inputs_));
    std::memcpy(keptOutputs_, outputs_, sizeof(outputs_));
  }

  // Block k of the tone, with the hostile sample where place says when hostile is given; the
  // block's first fault ("" for none) and its output in blocks_.
  std::string Play(CorvaneStressHost& host, int32_t k, const HostileSample* hostile, const HostilePlace& place) {
    for (size_t c = 0; c < 2; ++c) {
      for (int32_t i = 0; i < kToneBlock; ++i) {
        const double t = static_cast<double>(k * kToneBlock + i) / kRate;
        in_[c][static_cast<size_t>(i)] = 0.3f * static_cast<float>(std::sin(2.0 * 3.141592653589793 * 440.0 * t));
      }
      if (!inPlace_) std::fill(out_[c].begin(), out_[c].end(), std::numeric_limits<float>::quiet_NaN());
    }
    if (hostile != nullptr) {
      const size_t at = place.last ? kToneBlock - 1 : 0;
      if (place.left) in_[0][at] = hostile->value;
      if (place.right) in_[1][at] = hostile->value;
    }
    const std::array<std::vector<float>, 2> sent = in_;
    host.Process(inputs_, outputs_, kToneBlock);
    std::ostringstream fault;
    if (std::memcmp(inputs_, keptInputs_, sizeof(inputs_)) != 0) fault << "the input pointer array changed; ";
    if (std::memcmp(outputs_, keptOutputs_, sizeof(outputs_)) != 0) fault << "the output pointer array changed; ";
    if (!inPlace_ && (std::memcmp(in_[0].data(), sent[0].data(), kToneBlock * sizeof(float)) != 0 ||
                      std::memcmp(in_[1].data(), sent[1].data(), kToneBlock * sizeof(float)) != 0)) {
      fault << "an input buffer was written; ";
    }
    Render block(outputs_[0], outputs_[0] + kToneBlock);
    block.insert(block.end(), outputs_[1], outputs_[1] + kToneBlock);
    fault << FirstFault(block);
    blocks_.push_back(std::move(block));
    return fault.str();
  }

  const std::vector<Render>& Blocks() const noexcept { return blocks_; }

 private:
  bool inPlace_;
  std::array<std::vector<float>, 2> in_;
  std::array<std::vector<float>, 2> out_;
  float* inputs_[2] = {};
  float* outputs_[2] = {};
  float* keptInputs_[2] = {};
  float* keptOutputs_[2] = {};
  std::vector<Render> blocks_;
};

double Rms(const Render& render) { return std::sqrt(Energy(render) / static_cast<double>(render.size())); }

// A tone, one block with a hostile sample (beyond the core's runaway level, infinite, NaN, or a
// subnormal) at the first or last sample of one channel or both, then the tone again, in place
// or not: the host's pointer arrays are byte-identical before and after every block, its input
// buffers hold what it wrote, every block plays finite samples within the limit, and from the first
// block after the hostile one the strip sounds again, at least at half the level it has in the
// same block of an undisturbed render.
TEST_P(CorvaneModuleStressTest, HostileSamplesLeaveTheHostsArraysAndTheSoundReturnsWithinOneBlock) {
  const int32_t total = kToneBlocksBefore + 1 + kToneBlocksAfter;
  Restart();
  ToneHost reference(false);
  for (int32_t k = 0; k < total; ++k) ASSERT_EQ(reference.Play(*host_, k, nullptr, kHostilePlaces[0]), "") << "block " << k;
  const double expected = Rms(reference.Blocks()[kToneBlocksBefore + 1]);
  ASSERT_GT(expected, 0.01) << "the tone is not heard";
  for (const HostileSample& hostile : kHostileSamples) {
    for (const HostilePlace& place : kHostilePlaces) {
      SCOPED_TRACE(testing::Message() << hostile.name << ", " << place.name);
      Restart();
      ToneHost tone(place.inPlace);
      for (int32_t k = 0; k < total; ++k) {
        EXPECT_EQ(tone.Play(*host_, k, k == kToneBlocksBefore ? &hostile : nullptr, place), "") << "block " << k;
      }
      for (int32_t k = kToneBlocksBefore + 1; k < total; ++k) {
        EXPECT_GE(Rms(tone.Blocks()[static_cast<size_t>(k)]), 0.5 * expected)
            << "block " << k - kToneBlocksBefore << " after the hostile one is quiet";
      }
    }
  }
}

// ---- values ----

// Every automatable row takes every edge value as the audio thread's automation and as a set from
// the host's other thread: it reads back the clamped value (NaN as 0) before and after the block
// that applies it, shows a text, and the blocks stay finite.
TEST_P(CorvaneModuleStressTest, EveryRowKeepsTheClampedEdgeValues) {
  const int32_t rows = host_->ParameterCount();
  ASSERT_GT(rows, 0);
  for (int32_t row = 0; row < rows; ++row) {
    SCOPED_TRACE(testing::Message() << "row " << row << " (" << host_->Name(row) << ")");
    const double initial = host_->Value(row);
    for (const EdgeValue& edge : EdgeValues(GetParam())) {
      host_->Automate(row, edge.sent);
      EXPECT_EQ(ApplyValues(), "") << edge.name;
      EXPECT_TRUE(Kept(host_->Value(row), edge)) << "automated";
      EXPECT_NE(host_->Display(row), "") << edge.name;

      host_->Automate(row, 0.5);
      EXPECT_EQ(ApplyValues(), "");
      host_->SetFromHostThread(row, edge.sent);
      EXPECT_TRUE(Kept(host_->Value(row), edge)) << "set, before its block";
      EXPECT_EQ(ApplyValues(), "") << edge.name;
      EXPECT_TRUE(Kept(host_->Value(row), edge)) << "set, after its block";
      EXPECT_NE(host_->Display(row), "") << edge.name;
    }
    host_->Automate(row, initial);
    ASSERT_EQ(ApplyValues(), "");
  }
}

// ---- state ----

// Every row's value as the host reads it.
std::vector<double> ReadValues(CorvaneStressHost& host) {
  std::vector<double> values;
  for (int32_t row = 0; row < host.ParameterCount(); ++row) values.push_back(host.Value(row));
  return values;
}

// Two hundred rounds of random values: the state saved and loaded renders the same bit for bit
// after each load of it, saves the same bytes again, and a load over other values brings back every
// value and the same bytes.
TEST_P(CorvaneModuleStressTest, StateRoundTripsRenderBitIdentically) {
  constexpr int32_t kRounds = 200;
  constexpr int32_t kFrames = 2048;
  std::mt19937 random(20240611);
  for (int32_t round = 0; round < kRounds; ++round) {
    SCOPED_TRACE(testing::Message() << "round " << round);
    SetRandomValues(random);
    const std::vector<double> values = ReadValues(*host_);
    const std::vector<uint8_t> saved = host_->SaveState();
    ASSERT_FALSE(saved.empty());
    ASSERT_TRUE(host_->LoadState(saved));
    Restart();
    const Render before = RenderSignal(kFrames, 512);
    ASSERT_EQ(FirstFault(before), "");
    ASSERT_TRUE(host_->LoadState(saved));
    Restart();
    ASSERT_TRUE(SameBits(RenderSignal(kFrames, 512), before));
    ASSERT_TRUE(host_->SaveState() == saved) << "the state saves other bytes";
    SetRandomValues(random);
    ASSERT_TRUE(host_->LoadState(saved));
    ASSERT_TRUE(SameValues(ReadValues(*host_), values));
    ASSERT_TRUE(host_->SaveState() == saved) << "the state saves other bytes";
  }
}

// Every shortened state, the empty one and one bit flipped in each byte: a load is refused, and the
// instance keeps every value and saves the same bytes as before it, or taken whole, so that it
// leaves the same instance whatever state it met. Refused loads follow each other with nothing put
// back between.
TEST_P(CorvaneModuleStressTest, DamagedStatesAreRefusedOrLoadedWhole) {
  std::mt19937 random(77);
  SetRandomValues(random);
  const std::vector<uint8_t> other = host_->SaveState();
  SetRandomValues(random);
  const std::vector<uint8_t> current = host_->SaveState();
  const std::vector<double> values = ReadValues(*host_);
  ASSERT_FALSE(current.empty());
  ASSERT_TRUE(current != other);
  int32_t refused = 0;
  const auto damaged = DamagedStates(current);
  for (const auto& [what, bytes] : damaged) {
    SCOPED_TRACE(what);
    if (!host_->LoadState(bytes)) {
      ++refused;
      ASSERT_TRUE(SameValues(ReadValues(*host_), values)) << "a refused load changed a value";
      ASSERT_TRUE(host_->SaveState() == current) << "a refused load changed the state";
      continue;
    }
    const std::vector<uint8_t> taken = host_->SaveState();
    ASSERT_TRUE(host_->LoadState(other));
    ASSERT_TRUE(host_->LoadState(bytes)) << "taken once, refused the next time";
    ASSERT_TRUE(host_->SaveState() == taken) << "the load left part of the state before it";
    ASSERT_EQ(ApplyValues(), "");
    ASSERT_TRUE(host_->LoadState(current));
  }
  EXPECT_GT(refused, 0);
  RecordProperty("refused", std::to_string(refused) + " of " + std::to_string(damaged.size()));
}

// A host that probes every damaged form of a state: each refusal of the instance's is told on
// standard error once per distinct message, at most eight of them, in the product's own words
// ("Warning: Error loading plugin settings for Corvane."), not once per refused state.
TEST_P(CorvaneModuleStressTest, ProbedDamagedStatesWarnOncePerMessage) {
  const std::vector<uint8_t> current = host_->SaveState();
  ASSERT_FALSE(current.empty());
  ::testing::internal::CaptureStderr();
  int32_t refused = 0;
  for (const auto& [what, bytes] : DamagedStates(current)) {
    if (!host_->LoadState(bytes)) {
      ++refused;
    } else {
      host_->LoadState(current);
    }
  }
  const std::string told = ::testing::internal::GetCapturedStderr();
  const std::string warning = "Warning: Error loading plugin settings for Corvane.";
  std::vector<std::string> warnings;
  for (size_t at = told.find(warning); at != std::string::npos; at = told.find(warning, at + 1)) {
    // The message follows the warning's line and an empty one.
    const size_t message = told.find("\n\n", at);
    const size_t end = message == std::string::npos ? std::string::npos : told.find('\n', message + 2);
    warnings.push_back(told.substr(at, end == std::string::npos ? std::string::npos : end - at));
  }
  ASSERT_GT(refused, 100);
  EXPECT_GE(warnings.size(), 1u);
  EXPECT_LE(warnings.size(), 8u) << told;
  for (size_t i = 0; i < warnings.size(); ++i) {
    for (size_t j = 0; j < i; ++j) EXPECT_NE(warnings[i], warnings[j]) << "told twice";
  }
  RecordProperty("refused", std::to_string(refused));
  RecordProperty("warnings", std::to_string(warnings.size()));
}

// The sound after a load depends on the state loaded alone: a load over other values, and a refused
// load, leave the instance rendering as right after a load of the same state. Every damaged state
// renders once per refusal, so they run in the first rounds only: the later ones vary the values.
TEST_P(CorvaneModuleStressTest, TheSoundAfterALoadDependsOnTheStateAlone) {
  constexpr int32_t kFrames = 2048;
  constexpr int32_t kRounds = 12;
  constexpr int32_t kDamagedRounds = 2;
  std::mt19937 random(20240611);
  for (int32_t round = 0; round < kRounds; ++round) {
    SCOPED_TRACE(testing::Message() << "round " << round);
    SetRandomValues(random);
    const std::vector<uint8_t> saved = host_->SaveState();
    ASSERT_TRUE(host_->LoadState(saved));
    Restart();
    const Render before = RenderSignal(kFrames, 512);
    SetRandomValues(random);
    ASSERT_TRUE(host_->LoadState(saved));
    Restart();
    ASSERT_TRUE(SameBits(RenderSignal(kFrames, 512), before)) << "a load over other values";
    if (round >= kDamagedRounds) continue;
    for (const auto& [what, bytes] : DamagedStates(saved)) {
      if (host_->LoadState(bytes)) {
        ASSERT_TRUE(host_->LoadState(saved));
        continue;
      }
      Restart();
      ASSERT_TRUE(SameBits(RenderSignal(kFrames, 512), before)) << "a refused load: " << what;
    }
  }
}

// ---- threads ----

// The audio thread processes nonstop and a reading thread reads every row's value and text while
// the host's thread sets values: continuous rows k / 1024 in turn, switch and list rows their two
// ends. No read answers a value nobody set or an empty text, and after one more block every row
// holds the last value set to it.
TEST_P(CorvaneModuleStressTest, ReadsBesideBlocksAndHostSetsLoseNoValueThreads) {
  const int32_t rows = host_->ParameterCount();
  ASSERT_GT(rows, 0);
  // Rows that keep any value (the others keep steps): two values off every step come back as sent.
  std::vector<bool> continuous(static_cast<size_t>(rows));
  std::vector<double> initial(static_cast<size_t>(rows));
  for (int32_t row = 0; row < rows; ++row) {
    initial[static_cast<size_t>(row)] = host_->Value(row);
    bool keeps = true;
    for (const double probe : {301.0 / 1024.0, 707.0 / 1024.0}) {
      host_->Automate(row, probe);
      ASSERT_EQ(ApplyValues(), "");
      keeps = keeps && SameValue(host_->Value(row), probe);
    }
    continuous[static_cast<size_t>(row)] = keeps;
    host_->Automate(row, initial[static_cast<size_t>(row)]);
  }
  ASSERT_EQ(ApplyValues(), "");
  auto valueOf = [&](int32_t row, int32_t k) -> double {
    if (continuous[static_cast<size_t>(row)]) return static_cast<double>(k % 1000 + 1) / 1024.0;
    return (k / rows) % 2 == 0 ? 1.0 : 0.0;
  };
  auto couldBeSet = [&](int32_t row, double value) {
    if (SameValue(value, initial[static_cast<size_t>(row)])) return true;
    if (!continuous[static_cast<size_t>(row)]) return SameValue(value, 0.0) || SameValue(value, 1.0);
    const double k = value * 1024.0;
    return k >= 1.0 && k <= 1000.0 && k == std::floor(k);
  };

  const int64_t kBlocks = 3000 / RunScale();
  std::vector<double> last(initial);
  std::atomic<bool> hostDone{false};
  std::atomic<bool> stop{false};
  std::atomic<int64_t> blocks{0};
  std::atomic<int64_t> readRounds{0};
  std::string audioProblem;
  std::string readProblem;
  YProgressWatchdog watchdog("reads beside blocks and host sets", {"host thread", "audio thread", "reading thread"});
  std::thread audio([&] {
    const Render input = Signal(64, 3);
    std::array<std::array<float, 64>, 2> in{};
    std::array<std::array<float, 64>, 2> out{};
    for (size_t c = 0; c < 2; ++c) std::copy_n(input.begin() + static_cast<ptrdiff_t>(c) * 64, 64, in[c].begin());
    float* inputs[2] = {in[0].data(), in[1].data()};
    float* outputs[2] = {out[0].data(), out[1].data()};
    // The blocks after the host's last set apply it.
    for (int32_t after = 0; after < 2; after += hostDone.load(std::memory_order_acquire) ? 1 : 0) {
      host_->Process(inputs, outputs, 64);
      for (const auto& channel : out) {
        for (const float x : channel) {
          if (audioProblem.empty() && !(std::fabs(x) <= kOutputLimit)) {
            audioProblem = "block " + std::to_string(blocks.load()) + " played " + std::to_string(x);
          }
        }
      }
      blocks.fetch_add(1, std::memory_order_relaxed);
      watchdog.Advance(1);
    }
    watchdog.Done(1);
  });
  std::thread reader([&] {
    while (!stop.load(std::memory_order_acquire)) {
      for (int32_t row = 0; row < rows && readProblem.empty(); ++row) {
        const double value = host_->Value(row);
        if (!couldBeSet(row, value)) readProblem = host_->Name(row) + " read as " + std::to_string(value);
        if (host_->Display(row).empty()) readProblem = host_->Name(row) + " shown as an empty text";
      }
      readRounds.fetch_add(1, std::memory_order_release);
      watchdog.Advance(2);
    }
    watchdog.Done(2);
  });
  while (readRounds.load(std::memory_order_acquire) == 0 || blocks.load(std::memory_order_relaxed) == 0) {
    std::this_thread::yield();
  }
  int32_t sets = 0;
  for (; blocks.load(std::memory_order_relaxed) < kBlocks; ++sets) {
    const int32_t row = sets % rows;
    const double value = valueOf(row, sets);
    host_->SetFromHostThread(row, value);
    last[static_cast<size_t>(row)] = value;
    if (sets % 8 == 0) std::this_thread::yield();
    watchdog.Advance(0);
  }
  watchdog.Done(0);
  hostDone.store(true, std::memory_order_release);
  audio.join();
  stop.store(true, std::memory_order_release);
  reader.join();

  EXPECT_EQ(audioProblem, "");
  EXPECT_EQ(readProblem, "");
  for (int32_t row = 0; row < rows; ++row) {
    EXPECT_TRUE(SameValue(host_->Value(row), last[static_cast<size_t>(row)]))
        << "row " << row << " (" << host_->Name(row) << ") reads " << host_->Value(row) << ", set last to "
        << last[static_cast<size_t>(row)];
  }
  RecordProperty("sets", std::to_string(sets));
  RecordProperty("blocks", std::to_string(blocks.load()));
  RecordProperty("read rounds", std::to_string(readRounds.load()));
}

// ---- instances ----

// A hundred instances made, set up, played, saved and destroyed in turn leave the process's memory
// where ten such cycles left it: an instance that leaks shows as heap and resident growth. Under a
// sanitizer the allocator is the sanitizer's and resident memory holds its shadow, so there the
// cycles run and only the figure goes unchecked.
TEST_P(CorvaneModuleStressTest, CreateProcessDestroyCyclesKeepMemoryFlat) {
  std::mt19937 random(5);
  auto cycle = [&] {
    host_->Destroy();
    ASSERT_TRUE(host_->Create());
    host_->Start(kRate, kMaxBlock);
    SetRandomValues(random);
    ASSERT_EQ(FirstFault(RenderSignal(2048, 512)), "");
    ASSERT_FALSE(host_->SaveState().empty());
    host_->ForgetHostRecords();
  };
  for (int32_t i = 0; i < 10; ++i) ASSERT_NO_FATAL_FAILURE(cycle());
  const MemoryFigure before = MeasureMemory();
  for (int32_t i = 0; i < 100; ++i) ASSERT_NO_FATAL_FAILURE(cycle()) << "cycle " << i;
  const MemoryFigure after = MeasureMemory();
  const int64_t heapGrowth = after.heapBytes - before.heapBytes;
  const int64_t residentGrowth = after.residentBytes - before.residentBytes;
  RecordProperty("heap growth", std::to_string(heapGrowth));
  RecordProperty("resident growth", std::to_string(residentGrowth));
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  RecordProperty("memory", "not measured under a sanitizer");
#else
  // Far above the allocator's own ups and downs over such a run (a few ten KiB of heap, a few
  // pages resident), far below one instance left behind.
  EXPECT_LT(heapGrowth, 256 * 1024);
  EXPECT_LT(residentGrowth, 4 * 1024 * 1024);
#endif
}

// ---- the editor ----

// Opens the editor into parent, if the instance offers one, idles it between blocks, closes it,
// and does it all once more: an instance answers an open as it answered whether it has an editor,
// and plays on whatever the editor did.
void OpenIdleAndClose(CorvaneStressHost& host, uint64_t parent) {
  const bool offered = host.HasEditor();
  std::array<std::array<float, 256>, 2> in{};
  std::array<std::array<float, 256>, 2> out{};
  in[0].fill(0.1f);
  in[1].fill(-0.1f);
  float* inputs[2] = {in[0].data(), in[1].data()};
  float* outputs[2] = {out[0].data(), out[1].data()};
  for (int32_t round = 0; round < 2; ++round) {
    SCOPED_TRACE(testing::Message() << "open " << round + 1);
    EXPECT_EQ(host.OpenEditor(parent), offered);
    for (int32_t idle = 0; idle < 20; ++idle) {
      host.IdleEditor();
      host.Process(inputs, outputs, 256);
      ASSERT_TRUE(std::isfinite(out[0][255]) && std::isfinite(out[1][255]));
    }
    host.CloseEditor();
    host.IdleEditor();
  }
  EXPECT_FALSE(host.SaveState().empty());
}

TEST_P(CorvaneModuleStressTest, EditorOpensIdlesAndClosesHeadless) {
  // Any window id does on the headless window system.
  OpenIdleAndClose(*host_, 0x1234);
}

// The same on the X server DISPLAY names (label "x11", run under Xvfb), into a window of the host's
// own connection.
class CorvaneModuleStressX11Test : public ::testing::TestWithParam<Format> {};

TEST_P(CorvaneModuleStressX11Test, EditorOpensIdlesAndClosesInAHostWindow) {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0') GTEST_SKIP() << "no DISPLAY";
  X11TestHost x11;
  ASSERT_TRUE(x11.IsOpen());
  CorvaneStressHost host(GetParam());
  ASSERT_TRUE(host.Load()) << host.LastError();
  ASSERT_TRUE(host.Create());
  host.Start(kRate, kMaxBlock);
  OpenIdleAndClose(host, x11.MakeWindow(400, 300));
}

// A host that opens a VST2 editor and then a VST3 editor, each of a module it loads and unloads in
// turn, on its one connection (the test product's modules, which have an editor; label "x11"):
// each editor comes up inside the host's window on the server and is gone from it once closed.
TEST(CorvaneModuleEditorsX11Test, AVst2AndThenAVst3EditorComeUpInTheHostsWindowsInOneProcess) {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0') GTEST_SKIP() << "no DISPLAY";
  for (const Format format : {Format::kVST2, Format::kVST3, Format::kVST2}) {
    SCOPED_TRACE(CorvaneStressHost::FormatName(format));
    X11TestHost x11;
    ASSERT_TRUE(x11.IsOpen());
    const uint64_t parent = x11.MakeWindow(400, 300);
    CorvaneStressHost host(format, CorvaneStressHost::Module::kTestProduct);
    ASSERT_TRUE(host.Load()) << host.LastError();
    ASSERT_TRUE(host.Create());
    host.Start(kRate, kMaxBlock);
    ASSERT_TRUE(host.HasEditor());
    ASSERT_TRUE(host.OpenEditor(parent));
    host.IdleEditor();
    EXPECT_FALSE(x11.Children(parent).empty());
    host.CloseEditor();
    host.IdleEditor();
    EXPECT_TRUE(x11.Children(parent).empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, CorvaneModuleStressTest, ::testing::Values(Format::kVST2, Format::kVST3),
                         FormatTestName);
INSTANTIATE_TEST_SUITE_P(Formats, CorvaneModuleStressX11Test, ::testing::Values(Format::kVST2, Format::kVST3),
                         FormatTestName);

}  // namespace
