// The filter kernels on the audio thread: after set-up (design, PrepareCascade) and one warm-up
// block, processing allocates nothing and takes no lock, in every processor tier; a redesign followed
// by PrepareCascade between blocks (automation) does neither once the pairs exist. Processing never
// writes a section or pair, prepared or not.
//
// The probes: this file replaces the global operator new/delete and the pthread lock entry points
// for the whole test program; they count only while a probe is armed on the calling thread and
// otherwise forward unchanged.
#include <dlfcn.h>
#include <pthread.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

#include "dsp/YAllocationProbe.h"
#include "dsp/YDspTestSupport.h"
#include "dsp/YTierTestSupport.h"
#include "dsp/spectral/YFFTConvolver.h"
#include "dsp/filters/YFilterSection.h"
#include "dsp/synthesis/YHarmonicsGenerator.h"
#include "dsp/dynamics/YLoudnessMatcher.h"
#include "dsp/filters/YOversampler.h"
#include "dsp/spectral/YPitchFrameAnalyzer.h"
#include "dsp/spectral/YSpectralBandSplitter.h"
#include "dsp/runtime/YVectorKernelTable.h"
#include "dsp/synthesis/YWaveshaper.h"

// ---- Probes ---------------------------------------------------------------------------------------

namespace {

thread_local bool tArmed = false;
std::atomic<int64_t> gAllocations{0};
std::atomic<int64_t> gReleases{0};
std::atomic<int64_t> gLocks{0};

void* Allocate(std::size_t size, std::size_t alignment) {
  if (tArmed) gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (size == 0) size = 1;
  void* p = nullptr;
  if (alignment <= alignof(std::max_align_t)) {
    p = std::malloc(size);
  } else if (posix_memalign(&p, alignment, size) != 0) {
    p = nullptr;
  }
  return p;
}

void Release(void* p) {
  if (p == nullptr) return;
  if (tArmed) gReleases.fetch_add(1, std::memory_order_relaxed);
  std::free(p);
}

void* AllocateOrThrow(std::size_t size, std::size_t alignment) {
  void* p = Allocate(size, alignment);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

template <typename Function>
Function Next(std::atomic<Function>& slot, const char* name) {
  Function f = slot.load(std::memory_order_acquire);
  if (f == nullptr) {
    f = reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
    slot.store(f, std::memory_order_release);
  }
  return f;
}

// Counts the calls made while armed, then forwards to the C library.
class AudioThreadProbe {
 public:
  AudioThreadProbe() {
    allocations_ = gAllocations.load();
    releases_ = gReleases.load();
    locks_ = gLocks.load();
    tArmed = true;
  }
  ~AudioThreadProbe() { tArmed = false; }
  AudioThreadProbe(const AudioThreadProbe&) = delete;
  AudioThreadProbe& operator=(const AudioThreadProbe&) = delete;

  int64_t Allocations() const { return gAllocations.load() - allocations_; }
  int64_t Releases() const { return gReleases.load() - releases_; }
  int64_t Locks() const { return gLocks.load() - locks_; }

 private:
  int64_t allocations_, releases_, locks_;
};

}  // namespace

YAllocationProbe::YAllocationProbe() : allocations_(gAllocations.load()), releases_(gReleases.load()) { tArmed = true; }
YAllocationProbe::~YAllocationProbe() { tArmed = false; }
int64_t YAllocationProbe::Allocations() const { return gAllocations.load() - allocations_; }
int64_t YAllocationProbe::Releases() const { return gReleases.load() - releases_; }

void* operator new(std::size_t size) { return AllocateOrThrow(size, 0); }
void* operator new[](std::size_t size) { return AllocateOrThrow(size, 0); }
void* operator new(std::size_t size, std::align_val_t a) { return AllocateOrThrow(size, static_cast<std::size_t>(a)); }
void* operator new[](std::size_t size, std::align_val_t a) { return AllocateOrThrow(size, static_cast<std::size_t>(a)); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size, 0); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size, 0); }
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
  return Allocate(size, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
  return Allocate(size, static_cast<std::size_t>(a));
}
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }
void operator delete(void* p, std::align_val_t) noexcept { Release(p); }
void operator delete[](void* p, std::align_val_t) noexcept { Release(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { Release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { Release(p); }

namespace {
using MutexCall = int (*)(pthread_mutex_t*);
using RwLockCall = int (*)(pthread_rwlock_t*);
std::atomic<MutexCall> gMutexLock{nullptr};
std::atomic<MutexCall> gMutexTryLock{nullptr};
std::atomic<RwLockCall> gReadLock{nullptr};
std::atomic<RwLockCall> gWriteLock{nullptr};

void CountLock() {
  if (tArmed) gLocks.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace

// std::mutex, std::shared_mutex and the condition variables all come down to these.
extern "C" int pthread_mutex_lock(pthread_mutex_t* m) {
  CountLock();
  return Next(gMutexLock, "pthread_mutex_lock")(m);
}
extern "C" int pthread_mutex_trylock(pthread_mutex_t* m) {
  CountLock();
  return Next(gMutexTryLock, "pthread_mutex_trylock")(m);
}
extern "C" int pthread_rwlock_rdlock(pthread_rwlock_t* l) {
  CountLock();
  return Next(gReadLock, "pthread_rwlock_rdlock")(l);
}
extern "C" int pthread_rwlock_wrlock(pthread_rwlock_t* l) {
  CountLock();
  return Next(gWriteLock, "pthread_rwlock_wrlock")(l);
}

// ---- Cascades as an owner holds them ------------------------------------------------------------

namespace {

using dsp_test::kRate;
using dsp_test::Noise;

constexpr int32_t kBlock = 512;

// A cascade of low passes with its states for two channels, designed and prepared at set-up.
struct Chain {
  std::vector<YFilterSection> sections;
  std::vector<YFilterState> states[2];
  std::vector<YFilterSection*> sectionPointers;
  std::vector<YFilterState*> statePointers;

  Chain(int32_t count, bool fusable) : sections(static_cast<size_t>(count)) {
    for (int32_t i = 0; i < count; ++i) {
      sections[static_cast<size_t>(i)].Design(YFilterType::LowPass, 0.0, 5000.0 + 700.0 * i, kRate, 0.55 + 0.1 * i);
    }
    sections[0].Fusable = fusable ? 1 : 0;
    for (auto& s : states) s.resize(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
      sectionPointers.push_back(&sections[static_cast<size_t>(i)]);
      statePointers.push_back(&states[1][static_cast<size_t>(i)]);
    }
    YFilterSection::PrepareCascade(sections.data(), count);
  }
  int32_t Count() const { return static_cast<int32_t>(sections.size()); }
  // One block per channel: channel 0 direct, channel 1 through pointers.
  void Process(const float* in, float* out, int32_t count) {
    YVectorKernelTable::ProcessFilterCascade(sections.data(), states[0].data(), Count(), in, out, count, 1);
    YVectorKernelTable::ProcessFilterCascadeIndirect(sectionPointers.data(), statePointers.data(), Count(), in,
                                                     out + count, count, 1);
  }
};

// The shapes with a path of their own: one section, a lone pair, a wave of sections, a wave of pairs
// with an odd last section, and cascades longer than one wave.
struct ChainCase {
  int32_t sections;
  bool fusable;
};
const ChainCase kChains[] = {{1, false}, {2, true}, {5, false}, {5, true}, {19, false}, {33, true}};

// Everything the processing kernels could write in a section or pair, as bytes.
std::vector<unsigned char> Snapshot(const std::vector<YFilterSection>& sections) {
  std::vector<unsigned char> bytes;
  for (const YFilterSection& s : sections) {
    const auto* p = reinterpret_cast<const unsigned char*>(&s);
    bytes.insert(bytes.end(), p, p + sizeof s);
    if (s.Pair != nullptr) {
      const auto* q = reinterpret_cast<const unsigned char*>(s.Pair);
      bytes.insert(bytes.end(), q, q + sizeof *s.Pair);
    }
  }
  return bytes;
}

}  // namespace

class YFilterSectionAudioThreadTest : public YTierTest {};

INSTANTIATE_TEST_SUITE_P(Tiers, YFilterSectionAudioThreadTest, testing::ValuesIn(kTierLevels), TierName);

TEST_P(YFilterSectionAudioThreadTest, ProbesSeeAllocationsAndLocks) {
  // Without this, zero counts below would prove nothing.
  std::mutex mutex;
  AudioThreadProbe probe;
  int* volatile p = new int(1);
  delete p;
  mutex.lock();
  mutex.unlock();
  EXPECT_EQ(probe.Allocations(), 1);
  EXPECT_EQ(probe.Releases(), 1);
  EXPECT_GE(probe.Locks(), 1);
}

TEST_P(YFilterSectionAudioThreadTest, CascadesAfterWarmUpNeitherAllocateNorLock) {
  const std::vector<float> in = Noise(kBlock, 3, 0.5f);
  std::vector<float> out(2 * kBlock);
  for (const ChainCase& c : kChains) {
    SCOPED_TRACE(testing::Message() << c.sections << (c.fusable ? " fused" : " plain"));
    Chain chain(c.sections, c.fusable);
    chain.Process(in.data(), out.data(), kBlock);  // warm-up: resolves the kernel slots
    AudioThreadProbe probe;
    for (int32_t block = 0; block < 300; ++block) {
      // Full blocks, and odd sizes that end in the per-sample path.
      const int32_t count = block % 3 == 2 ? 61 + block % 7 : kBlock;
      chain.Process(in.data(), out.data(), count);
      if (block == 150) {
        // Automation: a redesign and the owner's prepare between two blocks.
        chain.sections[chain.Count() > 1 ? 1 : 0].Design(YFilterType::Peak, 3.0, 2500.0, kRate, 0.9);
        YFilterSection::PrepareCascade(chain.sections.data(), chain.Count());
      }
    }
    EXPECT_EQ(probe.Allocations(), 0);
    EXPECT_EQ(probe.Releases(), 0);
    EXPECT_EQ(probe.Locks(), 0);
  }
}

TEST_P(YFilterSectionAudioThreadTest, SingleSectionAndPairKernelsNeitherAllocateNorLock) {
  YFilterSection a, b;
  a.Design(YFilterType::Peak, 6.0, 1000.0, kRate, 1.0);
  b.Design(YFilterType::HighShelf, -3.0, 6000.0, kRate, 0.7);
  a.Fusable = 1;
  YFilterSection pair[2] = {a, b};
  YFilterSection::PrepareCascade(pair, 2);
  YFilterState state, saturated;
  double fused[8] = {};
  const std::vector<float> in = Noise(kBlock, 5, 0.5f);
  std::vector<double> wide(in.begin(), in.end());
  std::vector<float> out(kBlock);
  std::vector<double> wideOut(kBlock);
  auto block = [&] {
    YVectorKernelTable::ProcessFilterSection(&a, &state, in.data(), out.data(), kBlock);
    YVectorKernelTable::ProcessFilterSectionDouble(&a, &state, wide.data(), wideOut.data(), kBlock);
    YVectorKernelTable::ProcessFilterSectionSoftSaturated(&a, &saturated, in.data(), out.data(), kBlock, 0.5);
    YVectorKernelTable::ProcessOnePole(out.data(), in.data(), kBlock, 0.1, 0.9, 0.0);
    YVectorKernelTable::ProcessFusedPair(pair[0].Pair, fused, wideOut.data(), kBlock);
  };
  block();
  AudioThreadProbe probe;
  for (int i = 0; i < 300; ++i) block();
  EXPECT_EQ(probe.Allocations(), 0);
  EXPECT_EQ(probe.Locks(), 0);
}

TEST_P(YFilterSectionAudioThreadTest, ProcessingNeverWritesSectionsOrPairs) {
  // Prepared, and stale (redesigned or copied without preparing): the kernels read only, so sections
  // shared by several channels never race.
  const std::vector<float> in = Noise(600, 9, 0.5f);
  std::vector<float> out(1200);
  for (const ChainCase& c : kChains) {
    for (const bool stale : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.sections << (c.fusable ? " fused" : " plain") << (stale ? " stale" : ""));
      Chain chain(c.sections, c.fusable);
      if (stale) chain.sections.back().Design(YFilterType::HighPass, 0.0, 80.0, kRate, 0.7);
      const std::vector<unsigned char> before = Snapshot(chain.sections);
      chain.Process(in.data(), out.data(), 600);
      chain.Process(in.data(), out.data(), 7);
      EXPECT_TRUE(Snapshot(chain.sections) == before);
    }
  }
}

// The oversampler: once a channel's buffers and FIFOs have met the block size, a thousand stereo
// round trips neither allocate nor take a lock, in both qualities and at every factor the benchmark
// measures (the FFT scratch comes back to the pool's list every block).
class YOversamplerAudioThreadTest : public YTierTest {};

INSTANTIATE_TEST_SUITE_P(Tiers, YOversamplerAudioThreadTest, testing::ValuesIn(kTierLevels), TierName);

TEST_P(YOversamplerAudioThreadTest, RoundTripsAfterTheFirstBlockNeitherAllocateNorLock) {
  const std::vector<float> in = Noise(kBlock, 11, 0.5f);
  std::vector<float> out(kBlock);
  for (const YOversamplingQuality quality : {YOversamplingQuality::Normal, YOversamplingQuality::High}) {
    for (const int32_t factor : {2, 4, 8, 16}) {
      SCOPED_TRACE(testing::Message() << factor << (quality == YOversamplingQuality::High ? " high" : " normal"));
      YOversampler oversampler;
      oversampler.SetParameters(kRate, factor, quality);
      YOversampler::ChannelState channels[2];
      for (auto& channel : channels) oversampler.ResetChannel(channel);
      const auto block = [&] {
        for (auto& channel : channels) {
          oversampler.Upsample(channel, in.data(), kBlock);
          std::copy(channel.upsampled.GetData(), channel.upsampled.GetData() + kBlock * factor,
                    channel.output.GetData());
          oversampler.Downsample(channel, out.data(), kBlock, YDownsampleMode::Replace);
        }
      };
      block();
      AudioThreadProbe probe;
      for (int32_t i = 0; i < 1000; ++i) block();
      EXPECT_EQ(probe.Allocations(), 0);
      EXPECT_EQ(probe.Releases(), 0);
      EXPECT_EQ(probe.Locks(), 0);
    }
  }
}

// ---- Waveshapers and the harmonics generator ----------------------------------------------------

class YWaveshaperAudioThreadTest : public YTierTest {};

INSTANTIATE_TEST_SUITE_P(Tiers, YWaveshaperAudioThreadTest, testing::ValuesIn(kTierLevels), TierName);

TEST_P(YWaveshaperAudioThreadTest, BlocksAfterWarmUpNeitherAllocateNorLock) {
  // Set-up every block as the owners do, through every variant, ramped and flat, stereo 512.
  const std::vector<float> left = Noise(kBlock, 11, 0.5f), right = Noise(kBlock, 12, 0.5f);
  std::vector<float> outLeft(kBlock), outRight(kBlock);
  const float* ins[2] = {left.data(), right.data()};
  float* outs[2] = {outLeft.data(), outRight.data()};
  YWaveshaper shaper;
  YWaveshaper::ChannelState states[2] = {};
  YHarmonicsGenerator harmonics{2.0, 1.0, 0.3, 0.2, 0.1, 0.05};
  std::vector<float> harmonicBlock(kBlock);
  auto block = [&](int32_t i) {
    shaper.Setup(i % 10, (i / 10) % 2 == 0 ? 0.0 : 0.4, true, true);
    shaper.Process(states, ins, outs, kBlock, 2, i % 3 == 0, 1.0, -1e-4, 0.8, 1e-4, 0.2, 1e-4);
    shaper.ProcessRamped(states[0], left.data(), outLeft.data(), kBlock, 0.5, i % 2 == 0 ? 0.0 : 1e-3);
    harmonicBlock.assign(left.begin(), left.end());
    harmonics.Process(harmonicBlock.data(), kBlock);
  };
  block(0);
  AudioThreadProbe probe;
  for (int32_t i = 0; i < 200; ++i) block(i);
  EXPECT_EQ(probe.Allocations(), 0);
  EXPECT_EQ(probe.Releases(), 0);
  EXPECT_EQ(probe.Locks(), 0);
}

TEST_P(YWaveshaperAudioThreadTest, LargeHarmonicsBlocksAllocateOnlyOnce) {
  // Beyond the stack scratch the pool serves the scratch: the first block fills it, later ones reuse.
  std::vector<float> data = Noise(20000, 13, 0.5f);
  const YHarmonicsGenerator harmonics{1.0, 1.0, 0.3, 0.2, 0.1, 0.05};
  harmonics.Process(data.data(), 20000);
  AudioThreadProbe probe;
  for (int32_t i = 0; i < 20; ++i) harmonics.Process(data.data(), 20000 - i);
  EXPECT_EQ(probe.Allocations(), 0);
}

// ---- The loudness matcher -------------------------------------------------------------------------

class YLoudnessMatcherAudioThreadTest : public YTierTest {};

INSTANTIATE_TEST_SUITE_P(Tiers, YLoudnessMatcherAudioThreadTest, testing::ValuesIn(kTierLevels), TierName);

TEST_P(YLoudnessMatcherAudioThreadTest, BlocksAfterWarmUpNeitherAllocateNorLock) {
  // Three channels (heap filter histories and delay lines), K-weighted and plain, with a delay.
  const std::vector<float> a = Noise(kBlock, 21, 0.5f), b = Noise(kBlock, 22, 0.5f), c = Noise(kBlock, 23, 0.5f);
  const float* ins[3] = {a.data(), b.data(), c.data()};
  std::vector<float> outs[3];
  float* outPointers[3];
  for (const YKWeighting weighting : {YKWeighting::On, YKWeighting::Off}) {
    YLoudnessMatcher matcher;
    matcher.SetKWeighting(weighting);
    matcher.SetDelay(700);
    matcher.Setup(3, kRate);
    const auto block = [&](int32_t n) {
      for (int32_t ch = 0; ch < 3; ++ch) {
        outs[ch].assign(ins[ch], ins[ch] + n);
        outPointers[ch] = outs[ch].data();
      }
      matcher.AnalyzeInput(ins, n, 3);
      matcher.ProcessOutput(outPointers, n, 3);
    };
    for (auto& o : outs) o.reserve(kBlock);
    block(kBlock);
    AudioThreadProbe probe;
    for (int32_t i = 0; i < 1000; ++i) block(i % 2 == 0 ? kBlock : 1 + i % kBlock);
    matcher.AnalyzeNoInput();
    EXPECT_EQ(probe.Allocations(), 0);
    EXPECT_EQ(probe.Releases(), 0);
    EXPECT_EQ(probe.Locks(), 0);
  }
}

TEST_P(YLoudnessMatcherAudioThreadTest, LongBlocksAllocateOnlyOnce) {
  // Beyond 1024 samples the pool serves the scratch: the first block fills it, later ones reuse.
  constexpr int32_t kLong = 4096;
  const std::vector<float> a = Noise(kLong, 24, 0.5f), b = Noise(kLong, 25, 0.5f);
  const float* ins[2] = {a.data(), b.data()};
  std::vector<float> left(kLong), right(kLong);
  float* outs[2] = {left.data(), right.data()};
  YLoudnessMatcher matcher;
  matcher.SetDelay(3000);
  matcher.Setup(2, kRate);
  matcher.AnalyzeInput(ins, kLong, 2);
  matcher.ProcessOutput(outs, kLong, 2);
  AudioThreadProbe probe;
  for (int32_t i = 0; i < 50; ++i) {
    matcher.AnalyzeInput(ins, kLong - i, 2);
    matcher.ProcessOutput(outs, kLong - i, 2);
  }
  EXPECT_EQ(probe.Allocations(), 0);
  EXPECT_EQ(probe.Releases(), 0);
}

// ---- Spectral processing: the band splitter, the convolver and the pitch analysis ---------------

class YSpectralAudioThreadTest : public YTierTest {};

INSTANTIATE_TEST_SUITE_P(Tiers, YSpectralAudioThreadTest, testing::ValuesIn(kTierLevels), TierName);

TEST_P(YSpectralAudioThreadTest, BlocksAfterWarmUpDoNotAllocate) {
  // Scratch comes from the temporary buffer pool, which the first block fills; block sizes up to
  // the first one reuse the band pool.
  YSpectralSplitSettings settings;
  settings.channels = 2;
  settings.frameSize = 2048;
  settings.bands = 2;
  settings.overlap = 0.75;
  settings.crossoverValues = {-30.0};
  settings.smoothingWidth = 8;
  YSpectralBandSplitter splitter;
  splitter.Setup(settings);
  const std::vector<float> left = Noise(kBlock, 21, 0.5f), right = Noise(kBlock, 22, 0.5f);
  std::vector<float> out[4];
  for (auto& o : out) o.resize(kBlock);
  const float* inputs[] = {left.data(), right.data()};
  float* band0[] = {out[0].data(), out[1].data()};
  float* band1[] = {out[2].data(), out[3].data()};

  YFFTConvolver convolver(1);
  convolver.SetGaussian(64.0, 0.0);
  std::vector<float> table = Noise(8192, 23, 0.5f);

  YPitchFrameAnalyzer pitch;
  pitch.settings.minFrequency = 50.0;
  pitch.settings.maxFrequency = 2000.0;
  pitch.settings.harmonicCount = 40;  // more candidates than fit on the stack
  pitch.Setup(kRate, 4096);

  const auto block = [&](int32_t count) {
    splitter.ProcessBand(0, inputs, band0, count);
    splitter.ProcessBand(1, inputs, band1, count);
    convolver.Process(table.data(), table.data(), 8192, true);
    convolver.Process(table.data(), table.data(), 8192, false);
    pitch.Process(left.data(), count);
  };
  // Warm-up past the analyser's first 4096-sample frame.
  for (int32_t i = 0; i < 10; ++i) block(kBlock);
  AudioThreadProbe probe;
  for (int32_t i = 0; i < 40; ++i) block(kBlock - (i % 3) * 100);
  EXPECT_EQ(probe.Allocations(), 0);
  EXPECT_EQ(probe.Releases(), 0);
}

TEST_P(YSpectralAudioThreadTest, TransientSplitBlocksAfterWarmUpDoNotAllocate) {
  // The detectors' histories are sized by Setup; pushing a frame into them never allocates.
  YSpectralSplitSettings settings;
  settings.mode = 1;
  settings.channels = 2;
  settings.frameSize = 2048;
  settings.bands = 2;
  settings.overlap = 0.75;
  settings.crossoverValues = {-20.0};
  settings.smoothingWidth = 8;
  settings.timeConstant = 0.05;  // several frames of history per bin
  YSpectralBandSplitter splitter;
  splitter.Setup(settings);
  splitter.Clear();
  const std::vector<float> left = Noise(kBlock, 24, 0.5f), right = Noise(kBlock, 25, 0.5f);
  std::vector<float> out[4];
  for (auto& o : out) o.resize(kBlock);
  const float* inputs[] = {left.data(), right.data()};
  float* band0[] = {out[0].data(), out[1].data()};
  float* band1[] = {out[2].data(), out[3].data()};
  const auto block = [&](int32_t count) {
    splitter.ProcessBand(0, inputs, band0, count);
    splitter.ProcessBand(1, inputs, band1, count);
  };
  block(kBlock);
  AudioThreadProbe probe;
  for (int32_t i = 0; i < 40; ++i) block(kBlock - (i % 3) * 100);
  splitter.Clear();
  block(kBlock);
  EXPECT_EQ(probe.Allocations(), 0);
  EXPECT_EQ(probe.Releases(), 0);
}
