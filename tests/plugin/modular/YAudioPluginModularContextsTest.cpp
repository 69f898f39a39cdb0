// The modular layer's modulation contexts over a routed chain of tag modules: the context's layout,
// stale contexts, the per-block preparation, the blocks on the modular's or the context's own
// buffers, and two contexts processed at once on two threads.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "core/threads/YLock.h"
#include "plugin/modular/YModularTestSupport.h"
#include "support/YAllocationCounter.h"
#include "support/YProgressWatchdog.h"

namespace {

using modular_test::TagContext;
using modular_test::TagModule;
using modular_test::TagSpec;
using modular_test::TestModular;
using Slot = YAudioPluginModular::Slot;

// Drives a modular's modulation contexts the way a caller would: ask for the size, build the
// context in owned memory, start it for a note, then run blocks on it. A tag module's output
// depends on its input, its two constants and its context's block count, so one output sample
// shows which modules ran and how often. Contexts are built after Setup because they record the
// routing generation of that moment. The fixture supplies the modular and the two-module chain,
// one helper owns a context's memory, and another keeps a module busy from a second thread.
class RecordingModular : public TestModular {
 public:
  // Logs into the list the tag modules use, so one comparison covers the order across the modular
  // and its modules.
  void UpdateProcessing() override { modular_test::gCalls.push_back("modular UpdateProcessing"); }
};

// A context in memory of its own, 32-byte aligned; destroyed with it.
class OwnedContext {
 public:
  // CreateModulationContext is called twice: with null it only answers the size, with memory it
  // builds the context there. The size is rounded up because aligned_alloc expects a multiple of
  // the alignment.
  explicit OwnedContext(YAudioPluginModular& modular) {
    const size_t size = static_cast<size_t>(modular.CreateModulationContext(nullptr));
    memory_ = static_cast<unsigned char*>(std::aligned_alloc(32, YModulationContext::RoundUp(size)));
    modular.CreateModulationContext(memory_);
    // The object was constructed in raw bytes, so launder yields a pointer that may be used for
    // the context now living there.
    context_ = std::launder(reinterpret_cast<YModularModulationContext*>(memory_));
  }
  // An object built in raw storage needs its destructor called by hand, and that must come before
  // the memory goes.
  ~OwnedContext() {
    context_->~YModularModulationContext();
    std::free(memory_);
  }
  // A copy would destroy the context and free the memory a second time.
  OwnedContext(const OwnedContext&) = delete;
  OwnedContext& operator=(const OwnedContext&) = delete;
  YModularModulationContext& operator*() const noexcept { return *context_; }
  YModularModulationContext* operator->() const noexcept { return context_; }
  // The cast is unchecked: i must name a module with context support, since other modules get a
  // plain YModulationContext without a block count.
  int32_t Blocks(int32_t i) const { return static_cast<TagContext*>(context_->GetSubContext(i))->blocks; }

 private:
  unsigned char* memory_ = nullptr;
  YModularModulationContext* context_ = nullptr;
};

// Holds a lock on a thread of its own until destroyed; its watchdog fails a test whose calls wait for
// the held lock (or a holder that never gets it) instead of letting it hang.
class LockHolder {
 public:
  explicit LockHolder(YLockable& lock)
      : thread_([this, &lock] {
          lock.Lock();
          // Set only once Lock has returned, so the constructor's wait ends with the lock really
          // held by the other thread.
          held_ = true;
          while (!release_) std::this_thread::yield();
          lock.Unlock();
        }) {
    while (!held_) std::this_thread::yield();
  }
  // The release must precede the join, as the thread spins until it sees the flag.
  ~LockHolder() {
    release_ = true;
    thread_.join();
  }

 private:
  // Declared first and so destroyed last: it still watches while the destructor joins the thread.
  YProgressWatchdog watchdog_{"a lock held by another thread", {"test thread while the lock is held"}};
  std::atomic<bool> held_{false};
  std::atomic<bool> release_{false};
  // Declared last because the thread starts in the initializer list and uses both flags at once.
  std::thread thread_;
};

class YAudioPluginModularContextsTest : public modular_test::ModularTest {
 protected:
  static constexpr int32_t n = 16;
  YAudioPluginModularContextsTest() {
    modular.HandBuiltPlan = false;
    modular.Initialize();
    modular.processedChannelsPerBus = 2;
  }
  // A tag out = g main + k (+ the context's block count) at {bus, row}.
  TagModule& At(int32_t bus, int32_t row, float g, float k, TagSpec spec = TagSpec{}) {
    // Row 0 is named a, row 1 b and so on; the bus plays no part in the name.
    spec.name = std::string(1, static_cast<char>('a' + row));
    spec.g = g;
    spec.k = k;
    // A spec that asks for contexts keeps them even while supported is false.
    spec.contexts = spec.contexts || supported;
    // The spec reaches the new module through this global, so it has to be set before
    // CreateModuleAt.
    modular_test::gNextTag = spec;
    // Held by pointer, so an entry keeps its address when the vector grows.
    entries.push_back(std::make_unique<YModuleCatalogueEntry>(modular_test::TagEntry(1)));
    return static_cast<TagModule&>(*modular.CreateModuleAt(bus, row, *entries.back(), false).Module);
  }
  // The chain a (2 x + 1) into b (3 x), routed.
  void Chain() {
    a = &At(0, 0, 2, 1);
    b = &At(0, 1, 3, 0);
    // A failed ASSERT leaves only this helper; the calling test would go on.
    ASSERT_TRUE(modular.Setup());
    // Set again after Setup, so blocks run with two channels per bus whatever Setup left here.
    modular.processedChannelsPerBus = 2;
  }
  // One context block of constant input m; output channel 0's samples (all equal, else NaN).
  float Run(YModularModulationContext& context, float m, bool own, int32_t* result = nullptr) {
    // Outputs start at 9, so an expected silence proves that the block wrote zeros.
    std::vector<float> in0(n, m), in1(n, m), out0(n, 9.0f), out1(n, 9.0f);
    // Four pointers cover two buses of two channels, the second bus repeating the first.
    float* inputs[4] = {in0.data(), in1.data(), in0.data(), in1.data()};
    float* outputs[2] = {out0.data(), out1.data()};
    const int32_t r = modular.ProcessModulatedBlock(note, context, inputs, outputs, n, own);
    if (result != nullptr) *result = r;
    for (int32_t i = 1; i < n; ++i) {
      // NaN equals nothing, so uneven samples fail whatever value the caller expects.
      if (out0[static_cast<size_t>(i)] != out0[0]) return std::nanf("");
    }
    return out0[0];
  }

  RecordingModular modular;
  std::vector<std::unique_ptr<YModuleCatalogueEntry>> entries;
  TagModule* a = nullptr;
  TagModule* b = nullptr;
  bool supported = true;
  YModulationNote note{60, 0, 0.8};
};

TEST_F(YAudioPluginModularContextsTest, SubContextsFollowTheTableAlignedTo32Bytes) {
  At(0, 0, 1, 0);
  // Only the middle module goes without support, which puts a plain sub-context between two larger
  // ones.
  supported = false;
  At(0, 1, 1, 0);
  supported = true;
  At(0, 2, 1, 0);
  ASSERT_TRUE(modular.Setup());
  ASSERT_EQ(modular.GetModuleCount(), 3);
  const size_t plain = sizeof(YModulationContext);
  // A module's own context takes its rounded size, but never less than a plain one.
  const size_t own = std::max(plain, YModulationContext::RoundUp(sizeof(TagContext)));
  // The header, a 4-byte table entry for each of the three modules, then the three sub-contexts.
  // It is a lower bound, since alignment may add padding.
  const size_t lowest = sizeof(YModularModulationContext) + 4 * 3 + own + plain + own;
  EXPECT_GE(static_cast<size_t>(modular.CreateModulationContext(nullptr)), lowest);
  OwnedContext context(modular);
  EXPECT_EQ(context->Module, &modular);
  EXPECT_EQ(context->Count, 3);
  EXPECT_EQ(context->Generation, modular.RoutingGeneration.load());
  for (int32_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    YModulationContext* sub = context->GetSubContext(i);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(sub) % 32, 0u);
    EXPECT_EQ(sub->Module, modular.GetModule(i)->Module.get());
    EXPECT_EQ(dynamic_cast<TagContext*>(sub) != nullptr, i != 1);
  }
  // Memory off the 32-byte grid is refused before anything is written.
  alignas(32) unsigned char bytes[64];
  EXPECT_THROW(modular.CreateModulationContext(bytes + 8), YException);
}

TEST_F(YAudioPluginModularContextsTest, AContextMadeBeforeARoutingPassIsRefused) {
  Chain();
  OwnedContext context(modular);
  // Started once while fresh, so the refusal below can only come from the routing pass in between.
  ASSERT_TRUE(modular.InitModulationContext(note, *context));
  At(0, 2, 1, 0);
  modular.UpdateRouting();
  EXPECT_FALSE(modular.InitModulationContext(note, *context));
  int32_t r = 0;
  Run(*context, 1, false, &r);
  EXPECT_EQ(r, 3);
  // The stale context's own generation is the answer here, unlike the 0 a current context gets
  // from call 0 when a module is busy.
  for (int32_t call = 0; call < 4; ++call) EXPECT_EQ(modular.CallModulationContext(call, note, *context), context->Generation);
  // A module busy while a context is built leaves it stale.
  LockHolder busy(b->GetProcessingLock());
  OwnedContext built(modular);
  // One behind the current generation, so the context can never match and its start is refused.
  EXPECT_EQ(built->Generation, modular.RoutingGeneration.load() - 1);
  EXPECT_FALSE(modular.InitModulationContext(note, *built));
}

TEST_F(YAudioPluginModularContextsTest, PreparationRunsThePendingUpdateThenEachModule) {
  Chain();
  // All three flags are raised, because the expected list needs an update from the modular and
  // from both modules.
  modular.SetProcessingUpdatePending(true);
  a->SetProcessingUpdatePending(true);
  b->SetProcessingUpdatePending(true);
  // Drops what Setup logged, leaving just the calls of the preparation.
  modular_test::gCalls.clear();
  modular.PrepareBlockModulation(n);
  EXPECT_EQ(modular_test::gCalls, (std::vector<std::string>{"modular UpdateProcessing", "a PrepareBlockModulation",
                                                             "a UpdateProcessing", "b PrepareBlockModulation",
                                                             "b UpdateProcessing"}));
  EXPECT_FALSE(modular.IsProcessingUpdatePending());
}

TEST_F(YAudioPluginModularContextsTest, WithoutProcessorsInputsPassAndTheOtherOutputsClear) {
  RecordingModular empty;
  // Two output buses against one input bus: the first output has an input to pass on, the second
  // has none.
  empty.outputBusCount = 2;
  empty.Initialize();
  ASSERT_TRUE(empty.Setup());
  empty.processedChannelsPerBus = 2;
  ASSERT_EQ(empty.GetInputBusCount(), 1);
  OwnedContext context(empty);
  ASSERT_TRUE(empty.InitModulationContext(note, *context));
  std::vector<std::vector<float>> in(2, std::vector<float>(n, 0.5f)), out(4, std::vector<float>(n, 9.0f));
  float* inputs[2] = {in[0].data(), in[1].data()};
  float* outputs[4] = {out[0].data(), out[1].data(), out[2].data(), out[3].data()};
  EXPECT_EQ(empty.ProcessModulatedBlock(note, *context, inputs, outputs, n, true), 0);
  EXPECT_EQ(out[0], in[0]);
  EXPECT_EQ(out[1], in[1]);
  EXPECT_EQ(out[2], std::vector<float>(n, 0.0f));
  EXPECT_EQ(out[3], std::vector<float>(n, 0.0f));
}

TEST_F(YAudioPluginModularContextsTest, ClearOutputBeforeRoutesClearsEveryOutputBus) {
  // Set before Chain, whose Setup routes for this number of outputs.
  modular.outputBusCount = 2;
  Chain();
  // The plan is edited after Chain because a routing pass sets this flag anew. With no routes
  // left, nothing is added after the clear, so the zeros below are the clear's own.
  modular.ClearOutputBeforeRoutes = true;
  modular.ClearOutputs.clear();
  modular.Routes.clear();
  OwnedContext context(modular);
  ASSERT_TRUE(modular.InitModulationContext(note, *context));
  std::vector<std::vector<float>> in(4, std::vector<float>(n, 1.0f)), out(4, std::vector<float>(n, 9.0f));
  float* inputs[4] = {in[0].data(), in[1].data(), in[2].data(), in[3].data()};
  float* outputs[4] = {out[0].data(), out[1].data(), out[2].data(), out[3].data()};
  EXPECT_EQ(modular.ProcessModulatedBlock(note, *context, inputs, outputs, n, false), 0);
  for (const std::vector<float>& channel : out) EXPECT_EQ(channel, std::vector<float>(n, 0.0f));
  // The normal block clears bus 0 only.
  for (std::vector<float>& channel : out) channel.assign(n, 9.0f);
  modular.ProcessBasicPlugin(inputs, outputs, n);
  // Channels 0 and 2 are the first channels of bus 0 and bus 1.
  EXPECT_EQ(out[0], std::vector<float>(n, 0.0f));
  EXPECT_EQ(out[2], std::vector<float>(n, 9.0f));
}

TEST_F(YAudioPluginModularContextsTest, OwnBuffersComeFromTheContextsTable) {
  Chain();
  const YAudioPluginModular::Processor& reader = *modular.Processors[1];
  ASSERT_LT(reader.InputMap[0], 0) << "b reads a's output through an internal buffer";
  const int32_t entry = reader.InputBufferEntry[0];
  const int32_t half = reader.InputBufferHalf[0];
  // Fills the modular's own table with a value the chain never produces here, so any write into it
  // shows.
  for (YRouteBufferTable::Entry& e : modular.RouteBuffers.Entries) {
    for (YAlignedArray<float>& buffer : e.Buffers) std::fill_n(buffer.GetData(), buffer.GetCapacity(), 7.0f);
  }
  OwnedContext own(modular);
  ASSERT_TRUE(modular.InitModulationContext(note, *own));
  // Block j of one context: a gives 2 + 1 + j, b 3 (3 + j) + j.
  EXPECT_EQ(Run(*own, 1, true), 9.0f);
  EXPECT_EQ(Run(*own, 1, true), 13.0f);
  // What a left for b in the second block, 2 * 1 + 1 + 1 = 4, sits in the context's table, while
  // the modular's table below still holds 7.
  EXPECT_EQ(own->Buffers->GetBuffer(entry, half)[n - 1], 4.0f);
  EXPECT_EQ(modular.RouteBuffers.GetBuffer(entry, half)[0], 7.0f);
  OwnedContext shared(modular);
  ASSERT_TRUE(modular.InitModulationContext(note, *shared));
  // Block counts belong to the context, so this one starts at 0 again and gives 9, not 17.
  EXPECT_EQ(Run(*shared, 1, false), 9.0f);
  // Now a's first output, 2 * 1 + 1 + 0 = 3, has replaced the 7 in the modular's table.
  EXPECT_EQ(modular.RouteBuffers.GetBuffer(entry, half)[0], 3.0f);
  // Own buffers of a context never started are refused.
  OwnedContext unstarted(modular);
  int32_t r = 0;
  Run(*unstarted, 1, true, &r);
  EXPECT_EQ(r, 3);
}

TEST_F(YAudioPluginModularContextsTest, MutedInactiveAndBusyModulesShapeTheBlock) {
  Chain();
  Slot& first = static_cast<Slot&>(*modular.GetModule(0));
  Slot& second = static_cast<Slot&>(*modular.GetModule(1));
  {
    SCOPED_TRACE("b muted: silence, a still runs");
    second.Mute = 1;
    OwnedContext context(modular);
    ASSERT_TRUE(modular.InitModulationContext(note, *context));
    EXPECT_EQ(Run(*context, 1, true), 0.0f);
    EXPECT_EQ(context.Blocks(0), 1);
    // Each scope puts its slot settings back, as the next one starts from the same two slots.
    second.Mute = 0;
  }
  {
    SCOPED_TRACE("a refuses the note: its input passes to b");
    // The fixture's note is 60, so a lower bound of 100 shuts it out of a.
    first.NoteMin = 100;
    OwnedContext context(modular);
    ASSERT_TRUE(modular.InitModulationContext(note, *context));
    EXPECT_EQ(context->GetSubContext(0)->Active, 0);
    // b gets the plug-in input 1 in place of a's output: 3 * 1 + 0 = 3.
    EXPECT_EQ(Run(*context, 1, true), 3.0f);
    first.NoteMin = 0;
  }
  {
    SCOPED_TRACE("a muted and refusing: b hears silence");
    first.NoteMin = 100;
    first.Mute = 1;
    OwnedContext context(modular);
    ASSERT_TRUE(modular.InitModulationContext(note, *context));
    // Mute wins over passing the input on: b still runs, but on silence, and gives 3 * 0 + 0.
    EXPECT_EQ(Run(*context, 1, true), 0.0f);
    first.NoteMin = 0;
    first.Mute = 0;
  }
  {
    SCOPED_TRACE("b busy: silent for that call, and skipped by the calls");
    // Built and started before the lock is taken, since a start is refused while a module is busy.
    OwnedContext context(modular);
    ASSERT_TRUE(modular.InitModulationContext(note, *context));
    {
      LockHolder busy(b->GetProcessingLock());
      // Starts at -1, so the 0 below is really the block's answer: a busy module is not a failure.
      int32_t r = -1;
      EXPECT_EQ(Run(*context, 1, true, &r), 0.0f);
      EXPECT_EQ(r, 0);
      EXPECT_EQ(modular.CallModulationContext(0, note, *context), 0);
      EXPECT_FALSE(modular.InitModulationContext(note, *context));
    }
    // The start tried while b was busy restarted a before it met b.
    EXPECT_EQ(context.Blocks(0), 0);
    EXPECT_EQ(context.Blocks(1), 0);
    // a had already counted one block. Without the restart it would give 4 and b 12; starting from
    // 0 again gives 3 and 9.
    EXPECT_EQ(Run(*context, 1, true), 9.0f);
  }
}

TEST_F(YAudioPluginModularContextsTest, ModulesThatCannotOrFailMakeTheNetworkAnswer3) {
  struct Case {
    const char* what;
    bool contexts;
    TagSpec::Throw throws;
  };
  const Case cases[] = {
      {"no context support", false, TagSpec::Throw::Nothing},
      {"a framework exception", true, TagSpec::Throw::Framework},
      {"a foreign exception", true, TagSpec::Throw::Foreign},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new host for each case, so a module that failed cannot influence the next case.
    RecordingModular host;
    host.HandBuiltPlan = false;
    host.Initialize();
    TagSpec spec;
    spec.name = "x";
    spec.contexts = c.contexts;
    spec.throwInContext = c.throws;
    modular_test::gNextTag = spec;
    entries.push_back(std::make_unique<YModuleCatalogueEntry>(modular_test::TagEntry(1)));
    host.CreateModuleAt(0, 0, *entries.back(), false);
    ASSERT_TRUE(host.Setup());
    host.processedChannelsPerBus = 2;
    OwnedContext context(host);
    // The start succeeds in all three cases; the failure belongs to the block.
    ASSERT_TRUE(host.InitModulationContext(note, *context));
    std::vector<float> in(n, 1.0f), out0(n, 9.0f), out1(n, 9.0f);
    float* inputs[4] = {in.data(), in.data(), in.data(), in.data()};
    float* outputs[2] = {out0.data(), out1.data()};
    EXPECT_EQ(host.ProcessModulatedBlock(note, *context, inputs, outputs, n, true), 3);
  }
}

TEST_F(YAudioPluginModularContextsTest, ContextBlocksAllocateNothing) {
  TagSpec quiet;
  // Logging appends strings to a list, which would itself allocate.
  quiet.logsContextCalls = false;
  a = &At(0, 0, 2, 1, quiet);
  b = &At(0, 1, 3, 0, quiet);
  ASSERT_TRUE(modular.Setup());
  modular.processedChannelsPerBus = 2;
  OwnedContext own(modular);
  OwnedContext shared(modular);
  ASSERT_TRUE(modular.InitModulationContext(note, *own));
  ASSERT_TRUE(modular.InitModulationContext(note, *shared));
  std::vector<float> in(n, 1.0f), out0(n, 0.0f), out1(n, 0.0f);
  float* inputs[4] = {in.data(), in.data(), in.data(), in.data()};
  float* outputs[2] = {out0.data(), out1.data()};
  // One block runs outside the count, so what the first block on own buffers may allocate is not
  // measured.
  modular.ProcessModulatedBlock(note, *own, inputs, outputs, n, true);
  const int64_t allocations = test_support::CountAllocations([&] {
    for (int32_t i = 0; i < 10; ++i) {
      modular.PrepareBlockModulation(n);
      modular.ProcessModulatedBlock(note, *own, inputs, outputs, n, true);
      modular.ProcessModulatedBlock(note, *shared, inputs, outputs, n, false);
    }
  });
  EXPECT_EQ(allocations, 0);
}

TEST_F(YAudioPluginModularContextsTest, TwoContextsOnTwoThreadsMatchTheirOneAfterTheOtherBlocks) {
  Chain();
  struct Block {
    // The counts around a block tell whether each module ran in it; a skipped module's count stays
    // put.
    int32_t aBefore, bBefore, aAfter, bAfter;
    float out;
  };
  constexpr int32_t kBlocks = 300;
  YProgressWatchdog watchdog("two contexts' blocks at once", 2, "thread");
  auto runner = [&](YModularModulationContext* context, OwnedContext* owned, float m, std::vector<Block>* blocks,
                    std::atomic<int32_t>* ready, size_t party) {
    std::vector<float> in(n, m), out0(n, 0.0f), out1(n, 0.0f);
    float* inputs[4] = {in.data(), in.data(), in.data(), in.data()};
    float* outputs[2] = {out0.data(), out1.data()};
    // Both threads report in and wait for each other, so their blocks overlap as far as possible.
    ready->fetch_add(1);
    while (ready->load() < 2) std::this_thread::yield();
    for (int32_t i = 0; i < kBlocks; ++i) {
      // Plain reads are enough here, since a context and its counts are touched by one thread
      // while the blocks run.
      Block block{owned->Blocks(0), owned->Blocks(1), 0, 0, 0.0f};
      modular.ProcessModulatedBlock(note, *context, inputs, outputs, n, true);
      block.aAfter = owned->Blocks(0);
      block.bAfter = owned->Blocks(1);
      block.out = out0[n - 1];
      blocks->push_back(block);
      watchdog.Advance(party);
    }
    watchdog.Done(party);
  };
  OwnedContext first(modular);
  OwnedContext second(modular);
  ASSERT_TRUE(modular.InitModulationContext(note, *first));
  ASSERT_TRUE(modular.InitModulationContext(note, *second));
  std::vector<Block> one, two;
  // Room for all blocks up front, so recording them never reallocates between two blocks.
  one.reserve(kBlocks);
  two.reserve(kBlocks);
  std::atomic<int32_t> ready{0};
  std::thread t1(runner, &*first, &first, 1.0f, &one, &ready, 0);
  std::thread t2(runner, &*second, &second, 2.0f, &two, &ready, 1);
  t1.join();
  t2.join();
  // What one context's blocks give one after the other, with the modules a block met busy silent.
  for (const auto& [blocks, m] : {std::pair{&one, 1.0f}, std::pair{&two, 2.0f}}) {
    for (size_t i = 0; i < blocks->size(); ++i) {
      const Block& block = (*blocks)[i];
      // The contexts share the modules and their locks, so either thread may find a module busy
      // and go on without it.
      const bool ranA = block.aAfter == block.aBefore + 1;
      const bool ranB = block.bAfter == block.bBefore + 1;
      ASSERT_TRUE(ranA || block.aAfter == block.aBefore) << i;
      ASSERT_TRUE(ranB || block.bAfter == block.bBefore) << i;
      // With m = 2, a's count 5 and b's count 4, a gives 2 * 2 + 1 + 5 = 10 and b 3 * 10 + 4 = 34.
      // Had a been skipped, b would give 4.
      const float fromA = ranA ? 2.0f * m + 1.0f + static_cast<float>(block.aBefore) : 0.0f;
      const float want = ranB ? 3.0f * fromA + static_cast<float>(block.bBefore) : 0.0f;
      // Exact comparison holds because all values are small whole numbers, which float represents
      // exactly.
      ASSERT_EQ(block.out, want) << i;
    }
  }
}

}  // namespace
