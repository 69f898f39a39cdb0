// The source list (names, look-up with the "Note " retry, block sharing and growth) and the
// processing context (its generator and drift records).
#include "model/parameters/YModulationSource.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "model/parameters/YModulationTestSupport.h"
#include "model/parameters/YProcessContext.h"

namespace {

using modulation_test::ConstantSource;
using modulation_test::ModulationFixture;
using modulation_test::StepGenerator;
using modulation_test::TriangleSource;

// The whole name is tried first, ignoring case. If that fails and the name begins with "Note ",
// the rest is looked up, so "Note velocity" finds Velocity. "Note" without the space gets no
// second try.
TEST(YModulationSourceListTest, FindSourceIgnoresCaseAndRetriesNoteNames) {
  ConstantSource a(0.0), b(0.0), c(0.0);
  YModulationSourceList list(nullptr);
  EXPECT_EQ(list.Add(&a, YString("Env 1")), 0);
  EXPECT_EQ(list.Add(&b, YString("Velocity")), 1);
  // The source with an empty name makes two cases meaningful: "" finds it at index 2, but "Note "
  // must not, although nothing is left once the prefix is removed.
  EXPECT_EQ(list.Add(&c, YString("")), 2);
  struct Case {
    const char* name;
    int32_t index;
  };
  const Case cases[] = {
      {"Env 1", 0},         {"ENV 1", 0},          {"Note velocity", 1}, {"NOTE velocity", 1},
      {"Note Velocity", 1}, {"Note ", -1},         {"Note x", -1},       {"Env 2", -1},
      {"Note", -1},         {"", 2},
  };
  for (const Case& k : cases) EXPECT_EQ(list.FindSource(YString(k.name)), k.index) << '"' << k.name << '"';
  EXPECT_EQ(list.GetName(1).ToUTF8(), "Velocity");
  // Indices outside the list are answered with an empty name or a null source, so callers can
  // probe without checking the count first.
  EXPECT_TRUE(list.GetName(3).IsEmpty());
  EXPECT_TRUE(list.GetName(-1).IsEmpty());
  EXPECT_EQ(list.GetSource(3), nullptr);
  EXPECT_EQ(list.GetSampleRate(), 44100.0) << "without a plug-in";
  EXPECT_FALSE(list.GetSharedSettings().AnalogDriftEnabled);
}

// Sources are numbered in the order they are added: 0 is shared, 1 renders per target and 2 is
// inactive.
TEST(YModulationSourceListTest, RenderSourceSharesOneBlockUnlessTheSourceRendersPerTarget) {
  ModulationFixture f;
  ConstantSource& shared = f.AddSource<ConstantSource>("Shared", 0.25, false);
  f.AddSource<TriangleSource>("PerTarget", 8, 0, true);
  f.AddSource<ConstantSource>("Inactive", 0.5, false);
  // AddSource has just activated every source, so this one has to be switched off after it was
  // added.
  f.context.SourceCache.SetActive(2, false);
  f.context.SourceCache.BeginBlock();

  float* first = f.sources.RenderSource(f.context, &f.gain, 0, 100);
  float* again = f.sources.RenderSource(f.context, &f.gain, 0, 100);
  EXPECT_EQ(first, again);
  EXPECT_EQ(shared.renderCalls, 1);
  EXPECT_FLOAT_EQ(first[99], 0.25f);
  // The fixture prepares room for 64 samples. A request for 100 does not fit, so the buffer grows
  // to 128 while the recorded length stays at what was asked for.
  YModulationSourceBuffer* record = f.context.SourceCache.GetBuffer(0);
  EXPECT_EQ(record->RenderedLength, 100);
  EXPECT_EQ(record->Buffer.GetCapacity(), 128) << "grown to the next power of two";

  // The triangle has a period of 8 and moves on by 4 samples per call, so the first call starts at
  // 0.0 and the second at the peak, 1.0. Equal values would mean that the block had been shared.
  const float t0 = f.sources.RenderSource(f.context, &f.gain, 1, 4)[0];
  const float t1 = f.sources.RenderSource(f.context, &f.gain, 1, 4)[0];
  EXPECT_NE(t0, t1) << "rendered again for every target";

  // An inactive source still delivers a full block, filled with zeros. The length is above 65535;
  // kept in 16 bits it would read 70000 - 65536 = 4464.
  float* zeros = f.sources.RenderSource(f.context, &f.gain, 2, 70000);
  EXPECT_EQ(zeros[69999], 0.0f);
  EXPECT_EQ(f.context.SourceCache.GetBuffer(2)->RenderedLength, 70000) << "no 16-bit wrap for host-sized blocks";
  // There is no source at index 3, and unlike the inactive one it gives no block at all, so the
  // result has to be checked for null.
  EXPECT_EQ(f.sources.RenderSource(f.context, &f.gain, 3, 10), nullptr);

  // A rendered block is valid only until the next BeginBlock. Without this call the next request
  // would return the old block and the count would stay at 1.
  f.context.SourceCache.BeginBlock();
  f.sources.RenderSource(f.context, &f.gain, 0, 100);
  EXPECT_EQ(shared.renderCalls, 2);
}

TEST(YModulationSourceListTest, SourcesGetTheirRecordsVoiceData) {
  struct VoiceSource : ConstantSource {
    VoiceSource() : ConstantSource(0.0, false) {}
    void Render(YProcessContext&, void* voice, YParameter*, float* buffer, int32_t n) override {
      seen = voice;
      for (int32_t i = 0; i < n; ++i) buffer[i] = 0.0f;
    }
    // Starts as a non-null marker, so that finding null later proves that Render ran and was
    // handed null.
    void* seen = reinterpret_cast<void*>(1);
  };
  ModulationFixture f;
  VoiceSource& source = f.AddSource<VoiceSource>("Voice");
  int voice = 0;
  YModulationSourceBuffer* record = f.context.SourceCache.GetBuffer(0);
  record->VoiceData = &voice;
  f.context.SourceCache.BeginBlock();
  f.sources.RenderSource(f.context, &f.gain, 0, 8);
  EXPECT_EQ(source.seen, nullptr) << "voice data only when the record says it has some";
  record->HasVoiceData = true;
  // The new block is needed for the flag to show: this source shares its block, so a second
  // request within the same block would not call Render and seen would stay null.
  f.context.SourceCache.BeginBlock();
  f.sources.RenderSource(f.context, &f.gain, 0, 8);
  EXPECT_EQ(source.seen, &voice);
}

// A draw is the upper 32 bits of the new 48-bit state divided by 2^32 - 1. With all 32 bits set
// the quotient would be exactly 1, so that one case gives 0 and the result stays below 1.
TEST(YProcessContextTest, TheGeneratorIsThe48BitLinearCongruence) {
  YProcessContext context;
  context.RandomState = 42;
  const double u = context.NextRandom();
  EXPECT_EQ(context.RandomState, StepGenerator(42, 1));
  EXPECT_DOUBLE_EQ(u, static_cast<double>(StepGenerator(42, 1) >> 16) / 4294967295.0);
  for (int32_t i = 0; i < 1000; ++i) {
    const double v = context.NextRandom();
    ASSERT_GE(v, 0.0);
    ASSERT_LT(v, 1.0);
  }
  // The state whose next high 32 bits are all ones draws 0: (s x a + 11) mod 2^48 = 0xFFFFFFFF0000.
  // a is odd, so it has an inverse modulo 2^48.
  const uint64_t mask = (uint64_t{1} << 48) - 1;
  uint64_t inverse = 1;
  // Newton's step for an inverse modulo a power of two doubles the number of correct low bits each
  // time. One correct bit at the start becomes 64 after six rounds, more than the 48 needed. The
  // unsigned overflow does no harm, because 2^48 divides 2^64.
  for (int32_t i = 0; i < 6; ++i) inverse = (inverse * (2 - 25214903917ULL * inverse)) & mask;
  // Runs the congruence backwards to find the state whose successor is the wanted one.
  context.RandomState = ((0xFFFFFFFF0000ULL - 11) * inverse) & mask;
  EXPECT_EQ(context.NextRandom(), 0.0);
  // Only the returned number is replaced by 0. The state itself keeps its bits, so the sequence
  // goes on undisturbed.
  EXPECT_EQ(context.RandomState >> 16, 4294967295ULL);
}

TEST(YProcessContextTest, DriftRecordsAreHandedOutInOrderEachBlock) {
  YProcessContext context;
  context.RandomState = 7;
  YModulationSourceCache& cache = context.SourceCache;
  YDriftState& first = cache.NextDriftState(context);
  EXPECT_EQ(context.RandomState, StepGenerator(7, 4)) << "four points for a new record";
  EXPECT_EQ(first.Phase, 0.0);
  // Marks the first record, so that it can be recognised when it is handed out again.
  first.Phase = 0.5;
  cache.NextDriftState(context);
  EXPECT_EQ(cache.GetDriftStateCount(), 2);
  // Starts again at the first record without discarding any. Two new records took 2 x 4 = 8 draws,
  // and the reused one takes none, so the generator is still at step 8 at the end.
  cache.BeginBlock();
  EXPECT_EQ(cache.NextDriftState(context).Phase, 0.5) << "the same record as last block";
  EXPECT_EQ(context.RandomState, StepGenerator(7, 8));
}

TEST(YProcessContextTest, ActiveBitsGrowAndOutOfRangeIndicesAreInactive) {
  YModulationSourceCache cache;
  cache.Prepare(3, 16, 0);
  EXPECT_FALSE(cache.IsActive(1));
  cache.SetActive(1, true);
  // Activating an index beyond the prepared count enlarges the set of active bits only. No buffer
  // is added, which is why GetBuffer(3) below is still null.
  cache.SetActive(100, true);
  EXPECT_TRUE(cache.IsActive(1));
  EXPECT_TRUE(cache.IsActive(100));
  EXPECT_FALSE(cache.IsActive(-1));
  EXPECT_FALSE(cache.IsActive(1000));
  cache.SetActive(1, false);
  EXPECT_FALSE(cache.IsActive(1));
  EXPECT_EQ(cache.GetBuffer(3), nullptr);
  EXPECT_EQ(cache.GetBuffer(2)->Buffer.GetCapacity(), 16);
}

}  // namespace
