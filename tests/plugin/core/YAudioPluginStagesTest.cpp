// The stages of one sub-block (YAudioPlugin::ProcessAudio), driven directly as the processing road
// drives them, the hand-over to the editor's analyzers, and the GUI-side update.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "analysis/spectrum/YSpectrumAnalyzer.h"
#include "core/system/YException.h"
#include "core/threads/YDeferredCallQueue.h"
#include "core/threads/YEventReceiver.h"
#include "core/threads/YLock.h"
#include "model/base/YAnalyzerCapture.h"
#include "model/YModelTestSupport.h"
#include "model/multiparameters/YMultiParameter.h"
#include "model/multiparameters/YParameterLink.h"
#include "plugin/core/YAudioPlugin.h"
#include "plugin/YModulatorTestSupport.h"
#include "plugin/YPluginTestSupport.h"
#include "plugin/modulators/YLFO.h"
#include "support/YAllocationCounter.h"
#include "support/YProgressWatchdog.h"

namespace {

// The length of a usual block and of every channel in the collection record that MakeRecord
// builds.
constexpr int32_t kSubBlock = 64;
// The size of the fixture's host buffers and so the longest block that Block may run. At 48 kHz it
// lasts 10 ms.
constexpr int32_t kLongestBlock = 480;

// Events of the stages in the order they happened, kept without allocating.
struct Trace {
  // A fixed array, so that the stages can be traced inside a counted section without adding
  // allocations of their own.
  std::array<char, 32> events{};
  int32_t count = 0;
  void Add(char event) {
    // Events beyond the 32nd are dropped, not written past the end. The longest run here, the
    // allocation test, makes 2 + 4 * 3 = 14.
    if (count < static_cast<int32_t>(events.size())) events[static_cast<size_t>(count++)] = event;
  }
  // Taking the text empties the trace, so each check sees just what came after the previous one.
  // It builds a string, so keep it out of counted sections.
  std::string Take() {
    std::string text(events.data(), static_cast<size_t>(count));
    count = 0;
    return text;
  }
};

// Records the stages it takes part in: 'U' UpdateProcessing, 'B' ProcessBasicPlugin, 'A'
// AfterAnalyzerFeed. Its processing fills collection slot 0 with the block, as a tapping module
// would.
class StagesPlugin : public YAudioPlugin {
 public:
  // Quiet throws a YException, which ends the block without a report. Foreign throws a standard
  // exception, which goes to the system exception hook.
  enum class Failure { None, Quiet, Foreign };

  // The flag alone does not bring the hook into the trace. A plug-in that is not nested leaves no
  // 'A', and a nested one leaves it just with capture on.
  explicit StagesPlugin(Trace& trace) : trace_(trace) { RunsAfterAnalyzerFeed = true; }
  void UpdateProcessing() override { trace_.Add('U'); }
  void ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t n) override {
    trace_.Add('B');
    // Read while the processing runs, which proves that the capture buffers were prepared before
    // this stage and not after it.
    capturedAtBasic = GetCapturePointerCount();
    lastInputs = inputs;
    lastOutputs = outputs;
    // Both failures come after 'B' is traced and before anything is collected, so a failed block
    // shows as a 'B' with nothing behind it.
    if (failure == Failure::Quiet) throw YException(YString("refused"), 5);
    if (failure == Failure::Foreign) throw std::runtime_error("broken");
    if (YAnalyzerCaptureRecord* record = GetAnalyzerCaptureRecord(); record != nullptr && collect) {
      YAnalyzerCaptureSlot& slot = record->slots[0];
      for (auto& channel : slot.channels) channel[0] = 0.25f;
      // The count is what marks the slot as filled. The feed reads this many samples and sets the
      // count back to 0.
      slot.sampleCount = n;
    }
    // Asked for after the update stage of this block has passed, so the request has to wait for
    // the next one.
    if (requestUpdate) SetProcessingUpdatePending(true);
  }
  void AfterAnalyzerFeed(int32_t channels, int32_t n) override {
    trace_.Add('A');
    afterFeedChannels = channels;
    afterFeedLength = n;
    // Whether the caller holds the editor's lock can be asked just now. The block gives the lock
    // back before it returns.
    editorLockHeld = GetEditorLock().IsHeldByCaller();
  }

  Failure failure = Failure::None;
  bool collect = false;
  bool requestUpdate = false;
  int32_t capturedAtBasic = -1;
  float* const* lastInputs = nullptr;
  float* const* lastOutputs = nullptr;
  int32_t afterFeedChannels = -1;
  int32_t afterFeedLength = -1;
  bool editorLockHeld = false;

 private:
  Trace& trace_;
};

// An analyzer or a tuner that records what it is handed: 'F' into the trace per feed.
class FakeSlot : public YAnalyzerSlot {
 public:
  // The trace is optional: without one the slot just counts its feeds.
  explicit FakeSlot(Trace* trace = nullptr) : trace_(trace) {}
  void Setup(YLockable&, double) override {}
  void Feed(const float* const*, int32_t, int32_t, int32_t) override {}
  void RefreshViews() override { ++refreshes; }
  void FeedBlock(const float* const* source0, const float* const* source1, const float* const* source2,
                 int32_t length, int32_t count) override {
    if (trace_ != nullptr) trace_->Add('F');
    ++feeds;
    lastLength = length;
    lastCount = count;
    // The addresses are compared, not the samples: with a single collected block, all three
    // sources must be that very block.
    sameSources = source0 == source1 && source1 == source2;
    firstSample = source0[0][0];
  }
  // The single-channel form, which is how a tuner is fed. It leaves no 'F', so a traced block
  // shows the spectrum feed alone.
  void FeedBlock(const float* channel, int32_t length) override {
    ++feeds;
    lastLength = length;
    firstSample = channel[0];
  }

  int32_t feeds = 0;
  int32_t refreshes = 0;
  int32_t lastLength = -1;
  int32_t lastCount = -1;
  bool sameSources = false;
  float firstSample = -1.0f;

 private:
  Trace* trace_;
};

class FakeAnalyzerBlock : public YAnalyzerBlock {
 public:
  YLockable& GetLock() override { return lock; }
  bool IsActive() const override { return active; }
  YAnalyzerSlot* GetAnalyzer(int32_t index, YAnalyzerKind kind) override {
    return kind == YAnalyzerKind::Spectrum ? spectra[static_cast<size_t>(index)] : tuners[static_cast<size_t>(index)];
  }

  YLock lock;
  bool active = true;
  // Plain pointers that the block does not own. They start as null, which stands for a slot
  // without an analyzer, so a test fills in just the slots it needs.
  std::array<YAnalyzerSlot*, kSlotCount> spectra{};
  std::array<YAnalyzerSlot*, kSlotCount> tuners{};
};

using plugin_test::FakeWindow;
using plugin_test::gReports;
using plugin_test::MakeLight;
using plugin_test::RecordingWindowOperations;
using plugin_test::RecordReport;

class ShapeEditor : public YEventReceiver {
 public:
  // Disconnects while the events it listens to still exist. For that, an editor must be declared
  // after the plug-in it watches.
  ~ShapeEditor() override { DisconnectAll(); }
  void OnUpdated(const YSignalGeneratorEventArgs&) {}
};

// A stereo plug-in at 48 kHz with two blocks of host buffers.
class YAudioPluginStagesTest : public model_test::YSystemTest {
 protected:
  void SetUp() override {
    YSystemTest::SetUp();
    plugin = std::make_unique<StagesPlugin>(trace);
    // No set-up runs in this fixture. The rate and the channel counts are written by hand, so the
    // tests see the stages alone.
    plugin->SetSampleRate(48000.0);
    plugin->processedChannels = 2;
    plugin->processedChannelsPerBus = 2;
  }
  void TearDown() override {
    // The plug-in goes before the flush, so calls queued by its destruction are run as well, all
    // while the test system is still up.
    plugin.reset();
    GetDeferredCallQueue().Flush();
    YSystemTest::TearDown();
  }

  // As the processing road runs a sub-block: under ProcessingLock and PluginLock.
  void Block(int32_t n = kSubBlock) {
    // ProcessingLock first and PluginLock second. Keep this order here too: two threads taking
    // them the other way round could wait for each other.
    YScopedLock processing(plugin->GetProcessingLock());
    YScopedLock locked(plugin->GetPluginLock());
    plugin->ProcessAudio(inputs.data(), outputs.data(), n);
  }

  // The collection record with two channels of kSubBlock samples in every slot.
  YAnalyzerCaptureRecord& MakeRecord() {
    // The slots come without channels, and their storage is made here, outside any block. A
    // collecting plug-in writes to sample 0 of each channel without a check of its own.
    plugin->CreateAnalyzerBuffers();
    YAnalyzerCaptureRecord& record = *plugin->GetAnalyzerCaptureRecord();
    for (YAnalyzerCaptureSlot& slot : record.slots) {
      slot.channels.resize(2);
      for (auto& channel : slot.channels) channel.Resize(kSubBlock);
    }
    return record;
  }
  FakeAnalyzerBlock& InstallBlock() {
    auto block = std::make_unique<FakeAnalyzerBlock>();
    FakeAnalyzerBlock& result = *block;
    plugin->SetAnalyzerBlock(std::move(block));
    return result;
  }

  Trace trace;
  std::unique_ptr<StagesPlugin> plugin;
  std::array<std::array<float, kLongestBlock>, 2> inputBuffers{};
  std::array<std::array<float, kLongestBlock>, 2> outputBuffers{};
  // These tables point into the buffers declared above them, which must therefore stay the earlier
  // members. Every block of the fixture hands over the same two addresses.
  std::array<float*, 2> inputs{inputBuffers[0].data(), inputBuffers[1].data()};
  std::array<float*, 2> outputs{outputBuffers[0].data(), outputBuffers[1].data()};
};

// ---- stages ----

TEST_F(YAudioPluginStagesTest, RunsPrepareUpdateBasicAndFinishInOrder) {
  MakeRecord();
  FakeSlot analyzer(&trace);
  InstallBlock().spectra[0] = &analyzer;
  plugin->blockConfiguration = YAudioPlugin::kBlockCaptureBits;
  plugin->collect = true;

  // The request is pending before the block starts, so 'U' has to come ahead of 'B': the plug-in
  // must not process with values that are out of date.
  plugin->SetProcessingUpdatePending(true);
  Block();
  // The capture buffers were ready for the plug-in; its block reached the analyzer afterwards.
  EXPECT_EQ(trace.Take(), "UBF");
  EXPECT_EQ(plugin->capturedAtBasic, 2);
  EXPECT_EQ(plugin->lastInputs, inputs.data());
  EXPECT_EQ(plugin->lastOutputs, outputs.data());
  EXPECT_FALSE(plugin->IsProcessingUpdatePending());

  Block();
  EXPECT_EQ(trace.Take(), "BF") << "the update ran once";

  // A request made while a block runs is honoured before the next block's own processing.
  plugin->requestUpdate = true;
  // Gives "BF" and leaves a request behind from within its 'B'. The next block adds "UBF", which
  // makes up the expected text.
  Block();
  plugin->requestUpdate = false;
  Block();
  EXPECT_EQ(trace.Take(), "BFUBF");
}

TEST_F(YAudioPluginStagesTest, APluginWithoutComponentsOnlyChecksItsFlags) {
  // There is no warm-up block here: with nothing attached and capture off, even the very first
  // block must not allocate.
  int64_t allocations = test_support::CountAllocations([&] { Block(); });
  EXPECT_EQ(allocations, 0);
  EXPECT_EQ(trace.Take(), "B");
  EXPECT_EQ(plugin->GetCaptureBufferCount(), 0) << "capture is off in the block configuration";
}

TEST_F(YAudioPluginStagesTest, CaptureBuffersHoldOneUnityBufferPerCapturedChannel) {
  struct Case {
    int32_t perBus;
    int32_t captureChannels;
    int32_t n;
    int32_t buffers;
    int32_t capacity;
  };
  // The count is the smaller of the bus width and the capture limit: 12 channels with a limit of 8
  // give 8, and a limit of 0 gives none. The capacity is the length rounded up to a power of two:
  // 100 gives 128, 3 gives 4 and 2 stays 2.
  const Case cases[] = {
      {2, 8, 64, 2, 64}, {12, 8, 100, 8, 128}, {1, 8, 2, 1, 2}, {2, 0, 64, 0, 0}, {3, 8, 3, 3, 4},
  };
  for (const Case& c : cases) {
    StagesPlugin local(trace);
    local.processedChannelsPerBus = c.perBus;
    local.captureChannelCount = c.captureChannels;
    // One of the capture bits is enough to switch capture on. The block further down uses 0x2000
    // for the same purpose.
    local.blockConfiguration = 0x1000;
    std::vector<float> in(static_cast<size_t>(c.n)), out(static_cast<size_t>(c.n));
    float* channels[] = {in.data(), in.data()};
    float* outs[] = {out.data(), out.data()};
    local.ProcessAudio(channels, outs, c.n);
    ASSERT_EQ(local.GetCaptureBufferCount(), c.buffers) << c.perBus << " " << c.captureChannels;
    ASSERT_EQ(local.GetCapturePointerCount(), c.buffers);
    for (int32_t i = 0; i < c.buffers; ++i) {
      const YAlignedArray<float>& buffer = local.GetCaptureBuffer(i);
      EXPECT_EQ(buffer.GetLength(), c.n);
      EXPECT_EQ(buffer.GetCapacity(), c.capacity);
      EXPECT_EQ(local.GetCapturePointers()[i], buffer.GetData());
      for (int32_t s = 0; s < c.n; ++s) ASSERT_EQ(buffer[s], 1.0f) << s;
    }
  }
  trace.Take();

  // A longer block keeps what the buffer holds; only the new samples read as unity gain.
  plugin->blockConfiguration = 0x2000;
  Block(16);
  // A mark on the last sample of the short block. After the longer one, sample 15 must still read
  // 0.5 and samples 16 to 63 must be 1.
  plugin->GetCaptureBuffer(1)[15] = 0.5f;
  Block(kSubBlock);
  const YAlignedArray<float>& buffer = plugin->GetCaptureBuffer(1);
  EXPECT_EQ(buffer.GetLength(), kSubBlock);
  EXPECT_EQ(buffer[15], 0.5f);
  for (int32_t s = 16; s < kSubBlock; ++s) ASSERT_EQ(buffer[s], 1.0f) << s;
}

// A block skips the preparation of buffers it prepared before; every road that shortens or moves
// a buffer meanwhile must make the next block prepare again. Each step below is followed by a check
// against what a preparation run on every block leaves: the count, each buffer's samples (unwritten
// ones unity) and the pointer table.
TEST_F(YAudioPluginStagesTest, CaptureBuffersAfterEachBlockAreWhatAFullPreparationLeaves) {
  enum class Op { Block, Feed, Write, Shorten, PerBus, Remake, Read };
  struct Step {
    Op op;
    int32_t a;    // Block / Feed: frames; Write / Shorten: channel; PerBus: channels; Remake: capacity;
                  // Read: whether something reads the buffers (an unread feed leaves them alone)
    int32_t b;    // Write: sample; Shorten: length
    float value;  // Feed / Write
  };
  const Step steps[] = {
      {Op::Block, 64, 0, 0},       {Op::Block, 64, 0, 0},        {Op::Feed, 16, 0, 0.5f},
      {Op::Block, 64, 0, 0},       {Op::Block, 32, 0, 0},        {Op::Write, 1, 40, 0.25f},
      {Op::Block, 64, 0, 0},       {Op::Write, 0, 20, 0.75f},    {Op::Shorten, 0, 10, 0},
      {Op::Block, 64, 0, 0},       {Op::Block, 128, 0, 0},       {Op::PerBus, 1, 0, 0},
      {Op::Block, 128, 0, 0},      {Op::PerBus, 2, 0, 0},        {Op::Block, 128, 0, 0},
      {Op::Feed, 128, 0, 0.5f},    {Op::Block, 128, 0, 0},       {Op::Feed, 8, 0, 0.125f},
      {Op::Block, 128, 0, 0},      {Op::Block, 128, 0, 0},       {Op::Remake, 256, 0, 0},
      {Op::Block, 64, 0, 0},       {Op::Feed, 64, 0, 0.5f},      {Op::Block, 64, 0, 0},
      {Op::Read, 0, 0, 0},         {Op::Feed, 16, 0, 0.25f},     {Op::Block, 64, 0, 0},
      {Op::Feed, 64, 0, 0.125f},   {Op::Block, 64, 0, 0},        {Op::Read, 1, 0, 0},
      {Op::Feed, 16, 0, 0.25f},    {Op::Block, 64, 0, 0},
  };
  StagesPlugin local(trace);
  local.processedChannelsPerBus = 2;
  local.captureChannelCount = 8;
  local.blockConfiguration = YAudioPlugin::kBlockCaptureBits;
  // While this is off, a feed leaves the buffers as they are. The Read steps switch it to try both
  // ways.
  local.CaptureBuffersRead = true;
  std::vector<float> in(256), out(256), fed(256);
  float* channels[] = {in.data(), in.data()};
  float* outs[] = {out.data(), out.data()};
  // The expected state, kept by rules simple enough to check by eye: each step changes the plug-in
  // and the model together, and both are compared after each block.
  std::vector<std::vector<float>> model;  // each buffer's samples up to its length
  int32_t index = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(index++);
    switch (step.op) {
      case Op::Block: {
        local.ProcessAudio(channels, outs, step.a);
        // 8 repeats the capture limit set above. Narrowing to one channel drops the second buffer,
        // so widening again brings back an empty one that the next lines fill with 1, not its old
        // samples.
        model.resize(static_cast<size_t>(std::min(8, local.processedChannelsPerBus)));
        for (std::vector<float>& buffer : model) {
          // A block lengthens a buffer but does not shorten it. After blocks of 64 and 32 the
          // length is still 64, which is why the Write step that follows may use sample 40.
          if (static_cast<int32_t>(buffer.size()) < step.a) buffer.resize(static_cast<size_t>(step.a), 1.0f);
        }
        break;
      }
      case Op::Feed: {
        std::fill(fed.begin(), fed.end(), step.value);
        const float* gains[] = {fed.data(), fed.data()};
        local.CaptureInputBlock(gains, step.a);
        if (!local.CaptureBuffersRead) break;
        // A feed replaces the whole buffer and so can shorten it: 16 samples of 0.5 followed by a
        // block of 64 leave 16 times 0.5 and 48 times 1.
        for (std::vector<float>& buffer : model) buffer.assign(static_cast<size_t>(step.a), step.value);
        break;
      }
      case Op::Write:
        // The write goes straight into the buffer, past the plug-in's block stages. The next block
        // must keep the sample and still notice a buffer that was cut, as after Shorten.
        local.GetCaptureBuffer(step.a)[step.b] = step.value;
        model[static_cast<size_t>(step.a)][static_cast<size_t>(step.b)] = step.value;
        break;
      case Op::Shorten:
        local.GetCaptureBuffer(step.a).SetLength(step.b);
        model[static_cast<size_t>(step.a)].resize(static_cast<size_t>(step.b));
        break;
      case Op::PerBus:
        local.processedChannelsPerBus = step.a;
        break;
      case Op::Read:
        local.CaptureBuffersRead = step.a != 0;
        break;
      case Op::Remake:
        local.PrepareCaptureBuffers(static_cast<int32_t>(model.size()), step.a);
        // Remaking the buffers loses their samples, and the length drops to 0 whatever the
        // capacity. The block of 64 that follows leaves 64 times 1.
        for (std::vector<float>& buffer : model) buffer.clear();
        break;
    }
    if (step.op != Op::Block) continue;
    ASSERT_EQ(local.GetCaptureBufferCount(), static_cast<int32_t>(model.size()));
    ASSERT_EQ(local.GetCapturePointerCount(), static_cast<int32_t>(model.size()));
    // Reads through the const access, not the one that the Write and Shorten steps change buffers
    // with, so the check itself does not disturb what the next block finds.
    const YAudioPlugin& reader = local;
    for (int32_t i = 0; i < reader.GetCaptureBufferCount(); ++i) {
      const YAlignedArray<float>& buffer = reader.GetCaptureBuffer(i);
      const std::vector<float>& expected = model[static_cast<size_t>(i)];
      ASSERT_EQ(buffer.GetLength(), static_cast<int32_t>(expected.size())) << i;
      EXPECT_EQ(local.GetCapturePointers()[i], buffer.GetData()) << i;
      for (int32_t s = 0; s < buffer.GetLength(); ++s) ASSERT_EQ(buffer[s], expected[static_cast<size_t>(s)]) << i << " " << s;
    }
  }
  trace.Take();
}

TEST_F(YAudioPluginStagesTest, PhaseSyncGroupsStartANewRoundWhereTheyShould) {
  struct Case {
    bool nested;
    bool synchronizePhase;
    bool reset;
  };
  // A plug-in that is not nested starts the new round even with synchronizePhase off. A nested one
  // does so just when the switch is on, since otherwise it would restart groups that its parent is
  // still using.
  const Case cases[] = {{false, false, true}, {true, false, false}, {true, true, true}};
  for (const Case& c : cases) {
    Trace childTrace;
    StagesPlugin parent(trace);
    StagesPlugin child(childTrace);
    MakeLight(parent);
    MakeLight(child);
    StagesPlugin& target = c.nested ? child : parent;
    if (c.nested) parent.AttachSubPlugin(child, false);
    target.Features.synchronizePhase = c.synchronizePhase;
    // The group is the parent's in every case: a nested plug-in works on the engine settings of
    // its parent.
    YPhaseSyncGroup& group = parent.GetEngineSettings().PhaseSyncGroups[2];
    group.CycleCounter = 3;
    group.Phase = 0.1;
    group.EndPhase = 0.4;
    group.Rate = 1e-4;
    target.ProcessAudio(inputs.data(), outputs.data(), kSubBlock);
    EXPECT_EQ(group.CycleCounter, c.reset ? 0 : 3) << c.nested << c.synchronizePhase;
    // A new round goes on from where the last one ended: Phase takes over the EndPhase of 0.4,
    // while the counter and the rate start at 0.
    EXPECT_EQ(group.Phase, c.reset ? 0.4 : 0.1);
    EXPECT_EQ(group.Rate, c.reset ? 0.0 : 1e-4);
  }
}

TEST_F(YAudioPluginStagesTest, MultiParameterStepsRunWhileTheirFlagsAsk) {
  plugin_test::YTargetRows targets;
  targets.AddTo(*plugin, 1);
  YMultiParameter* mp = plugin->AddMultiParameter();
  mp->GetValueParameter().WriteLoaded(0.0);
  mp->Refresh();
  auto* link = new YParameterLink(plugin.get());
  // The name comes before ResolveTarget, as the link has nothing else here to find its row by, and
  // the link is complete before the parameter takes it up and attaches it.
  link->SetParameterName(plugin->GetParameterKey(0));
  link->ResolveTarget();
  mp->GetLinks().Append(link);
  mp->AttachLinks();
  mp->GetSpeedParameter().WriteLoaded(2.0);  // a full sweep in 2 s: 0.005 per 480 samples
  plugin->UpdateMultiParametersAnimate();
  mp->GetValueParameter().SetNormalized(1.0);
  mp->GetValueParameter().SetCurrentNormalized(1.0);
  ASSERT_EQ(targets.Normalized(0), 0.0);

  // The target lags behind the value, but the block goes by the flag and not by the distance, so
  // without the flag nothing moves.
  Block(kLongestBlock);
  EXPECT_EQ(targets.Normalized(0), 0.0) << "no ramp flag yet";

  plugin->UpdateMultiParameterFlags();  // the block's activity check
  ASSERT_TRUE(plugin->GetMultiParametersMoving());
  Block(kLongestBlock);
  // The block lasts 480 / 48000 = 0.01 s of a sweep that takes 2 s, so the target moves by 0.01 /
  // 2 = 0.005.
  EXPECT_NEAR(targets.Normalized(0), 0.005, 1e-9);
  plugin.reset();  // before the rows it links to
}

TEST_F(YAudioPluginStagesTest, FeedAnalyzersHandsEachSlotItsCollectedBlock) {
  YAnalyzerCaptureRecord& record = MakeRecord();
  FakeSlot spectrum0, tuner0, tuner3, spectrum5;
  FakeAnalyzerBlock& block = InstallBlock();
  block.spectra[0] = &spectrum0;
  block.tuners[0] = &tuner0;
  block.tuners[3] = &tuner3;
  block.spectra[5] = &spectrum5;
  for (auto& channel : record.slots[0].channels) channel[0] = 0.75f;
  // Just the first channel gets the value, because a tuner is fed one channel.
  record.slots[3].channels[0][0] = -0.5f;
  record.slots[0].sampleCount = 48;
  record.slots[3].sampleCount = 16;
  record.slots[5].sampleCount = 0;
  record.slots[7].sampleCount = 20;  // no analyzer here: left for whoever reads it

  block.active = false;
  Block();
  EXPECT_EQ(spectrum0.feeds + tuner0.feeds + tuner3.feeds + spectrum5.feeds, 0);
  EXPECT_EQ(record.slots[0].sampleCount, 48) << "an inactive block empties nothing";

  block.active = true;
  {
    // The editor holds the block (its views refresh under the block's lock and take the plug-in
    // lock the audio thread holds): the audio thread goes on without waiting and feeds nothing.
    std::thread editor;
    std::atomic<bool> held{false}, release{false};
    editor = std::thread([&] {
      YScopedLock hold(block.lock);
      // Set after the lock is taken, so once the test thread sees it the block is certain to be
      // busy.
      held = true;
      while (!release) std::this_thread::yield();
    });
    while (!held) std::this_thread::yield();
    // If this call waited for the block's lock, the test would hang here, since the other thread
    // lets go just after the next line.
    Block();
    release = true;
    editor.join();
    EXPECT_EQ(spectrum0.feeds + tuner0.feeds + tuner3.feeds + spectrum5.feeds, 0);
    EXPECT_EQ(record.slots[0].sampleCount, 48) << "a busy block empties nothing";
  }
  Block();
  // One feed and not three: the two blocks that could not feed left the 48 samples in place and
  // queued nothing.
  EXPECT_EQ(spectrum0.feeds, 1);
  EXPECT_EQ(spectrum0.lastLength, 48);
  EXPECT_EQ(spectrum0.lastCount, 2);
  EXPECT_TRUE(spectrum0.sameSources);
  EXPECT_EQ(spectrum0.firstSample, 0.75f);
  EXPECT_EQ(tuner0.feeds, 1);
  EXPECT_EQ(tuner0.lastLength, 48);
  EXPECT_EQ(tuner0.firstSample, 0.75f);
  EXPECT_EQ(tuner3.feeds, 1);
  EXPECT_EQ(tuner3.lastLength, 16);
  EXPECT_EQ(tuner3.firstSample, -0.5f);
  EXPECT_EQ(spectrum5.feeds, 0) << "0 samples: not fed";
  EXPECT_EQ(record.slots[0].sampleCount, 0);
  EXPECT_EQ(record.slots[3].sampleCount, 0);
  EXPECT_EQ(record.slots[5].sampleCount, 0);
  // The count goes back to 0 just where an analyzer took the samples, so a slot without one keeps
  // its 20.
  EXPECT_EQ(record.slots[7].sampleCount, 20);
  EXPECT_FALSE(block.lock.IsHeldByCaller());
}

TEST_F(YAudioPluginStagesTest, SpectrumAnalyzerInASlotIsSetUpAndFedThroughTheSlotInterface) {
  YAnalyzerCaptureRecord& record = MakeRecord();
  YSpectrumAnalyzer analyzer;
  analyzer.settings.enableWhenHidden = true;  // no view attached in this test
  FakeAnalyzerBlock& block = InstallBlock();
  block.spectra[2] = &analyzer;
  // Needed before the first feed: it hands the analyzer its lock and the processing rate, and
  // forcing it makes this independent of whether the block is active.
  plugin->SetupAnalyzers(true);
  EXPECT_EQ(analyzer.GetLock(), &plugin->GetPluginLock());
  EXPECT_DOUBLE_EQ(analyzer.SampleRate(), 48000.0);

  record.slots[2].channels[0][0] = 0.5f;
  record.slots[2].channels[1][0] = 1.0f;
  record.slots[2].sampleCount = 48;
  Block();
  // No source offered: the output (the collected block) on source A, both channels mixed.
  const YAnalyzerSource::Level& level = analyzer.Source(0).GetLevel(0);
  EXPECT_EQ(level.fill, 48);
  // The mean of the two channels' first samples: (0.5 + 1.0) / 2 = 0.75.
  EXPECT_FLOAT_EQ(level.samples.GetData()[0], 0.75f);
  EXPECT_EQ(record.slots[2].sampleCount, 0);
}

TEST_F(YAudioPluginStagesTest, AFailingBlockEndsQuietlyOrIsReportedAndTheNextOneRuns) {
  struct Case {
    StagesPlugin::Failure failure;
    std::vector<std::string> reports;
  };
  const Case cases[] = {
      {StagesPlugin::Failure::Quiet, {}},
      {StagesPlugin::Failure::Foreign, {"SYSTEM EXCEPTION! YAudioPlugin::ProcessAudio"}},
  };
  for (const Case& c : cases) {
    gReports.clear();
    const YSystemExceptionHook previous = SetSystemExceptionHook(&RecordReport);
    plugin->failure = c.failure;
    Block();
    plugin->failure = StagesPlugin::Failure::None;
    // A normal block straight after the failed one shows that the failure left nothing behind that
    // would stop it. Both appear in the trace as 'B'.
    Block();
    // Put back before the checks, so that a failed one does not leave the recorder in place.
    SetSystemExceptionHook(previous);
    EXPECT_EQ(gReports, c.reports);
    EXPECT_EQ(trace.Take(), "BB");
  }
}

TEST_F(YAudioPluginStagesTest, ANestedPluginRunsAfterAnalyzerFeedUnderAFreeEditorLockThreads) {
  Trace childTrace;
  StagesPlugin child(childTrace);
  MakeLight(*plugin);
  MakeLight(child);
  plugin->AttachSubPlugin(child, false);
  child.processedChannelsPerBus = 2;
  child.ProcessAudio(inputs.data(), outputs.data(), kSubBlock);
  EXPECT_EQ(childTrace.Take(), "B") << "capture off: no hook";

  child.blockConfiguration = YAudioPlugin::kBlockCaptureBits;
  // The same call as before with just the capture switched on, which is what brings in the hook,
  // after the plug-in's own processing.
  child.ProcessAudio(inputs.data(), outputs.data(), kSubBlock);
  EXPECT_EQ(childTrace.Take(), "BA");
  EXPECT_EQ(child.afterFeedChannels, 2);
  EXPECT_EQ(child.afterFeedLength, kSubBlock);
  EXPECT_TRUE(child.editorLockHeld);
  EXPECT_FALSE(child.GetEditorLock().IsHeldByCaller());

  // The GUI thread holds the EditorLock: the block goes on without the hook, never waiting.
  std::atomic<bool> held{false};
  std::atomic<bool> release{false};
  // The other thread gives the lock back only after the block has returned, so a block that waited
  // for it would never end. The watchdog turns such a hang into a failure with a name.
  YProgressWatchdog watchdog("a block against a held editor lock", {"test thread"});
  std::thread gui([&] {
    // The lock has to be taken by another thread: the child takes it on the calling thread, where
    // a lock already held might not stand in the way.
    child.GetEditorLock().Lock();
    held = true;
    while (!release) std::this_thread::yield();
    child.GetEditorLock().Unlock();
  });
  while (!held) std::this_thread::yield();
  child.ProcessAudio(inputs.data(), outputs.data(), kSubBlock);
  release = true;
  gui.join();
  watchdog.Done(0);
  EXPECT_EQ(childTrace.Take(), "B");
}

TEST_F(YAudioPluginStagesTest, StagesAllocateNothingAfterAWarmUpBlock) {
  MakeRecord();
  FakeSlot analyzer(&trace), tuner;
  FakeAnalyzerBlock& block = InstallBlock();
  block.spectra[4] = &analyzer;
  block.tuners[4] = &tuner;
  plugin->blockConfiguration = YAudioPlugin::kBlockCaptureBits;
  plugin->CreateModulators(1);
  // An enabled modulator brings the modulation into the counted blocks. Otherwise they would prove
  // less about the stages.
  plugin->GetModulator(0)->Enabled.SetNormalized(1.0);
  YAnalyzerCaptureRecord& record = *plugin->GetAnalyzerCaptureRecord();

  // The plug-in collects nothing in this test, so the count is set by hand before each block. The
  // feed empties the slot, and without a new count the next block would have nothing to feed.
  record.slots[4].sampleCount = kSubBlock;
  Block();  // warm-up
  EXPECT_EQ(analyzer.feeds, 1);
  const int64_t allocations = test_support::CountAllocations([&] {
    for (int32_t i = 0; i < 4; ++i) {
      record.slots[4].sampleCount = kSubBlock;
      plugin->SetProcessingUpdatePending(true);
      Block();
    }
  });
  EXPECT_EQ(allocations, 0);
  // One feed from the warm-up and four from the counted blocks, so the zero above was measured
  // with the analyzers really at work.
  EXPECT_EQ(analyzer.feeds, 5);
  EXPECT_EQ(tuner.feeds, 5);
}

// The set-up sizes the feed's channel pointers: the first block the audio thread feeds grows
// nothing, also for more channels than a stereo feed had.
TEST_F(YAudioPluginStagesTest, TheFirstFedBlockAfterTheSetUpAllocatesNothing) {
  YAnalyzerCaptureRecord& record = MakeRecord();
  for (YAnalyzerCaptureSlot& slot : record.slots) {
    slot.channels.resize(6);
    for (auto& channel : slot.channels) channel.Resize(kSubBlock);
  }
  FakeSlot analyzer, tuner;
  FakeAnalyzerBlock& block = InstallBlock();
  block.spectra[1] = &analyzer;
  block.tuners[1] = &tuner;
  // Must be set before SetupAnalyzers, which sizes the feed's pointers. Sized for two channels,
  // they would have to grow during the first feed of six.
  plugin->processedChannels = 6;
  plugin->SetupAnalyzers(true);

  record.slots[1].sampleCount = kSubBlock;
  const int64_t allocations = test_support::CountAllocations([&] {
    YScopedLock locked(plugin->GetPluginLock());
    // Called directly under the plug-in's lock alone, so the count covers the feed and no other
    // stage.
    plugin->FeedAnalyzers();
  });
  EXPECT_EQ(allocations, 0);
  EXPECT_EQ(analyzer.feeds, 1);
  EXPECT_EQ(analyzer.lastCount, 6);
  EXPECT_EQ(tuner.feeds, 1);
}

// ---- GUI side ----

TEST_F(YAudioPluginStagesTest, EditorUpdatesRunOnlyWhileTheEditorIsShown) {
  struct Case {
    bool window;
    bool second;
    bool shown;
    bool refreshed;
  };
  // An update takes both a window and the editor-shown setting. A window that is not shown does
  // nothing, nor does the setting without a window, while the second window serves as well as the
  // first.
  const Case cases[] = {
      {false, false, true, false}, {true, false, false, false}, {true, false, true, true}, {false, true, true, true},
  };
  for (const Case& c : cases) {
    RecordingWindowOperations operations;
    int storage = 0;
    Trace localTrace;
    StagesPlugin local(localTrace);
    local.SetSampleRate(48000.0);
    local.CreateModulators(1);
    ShapeEditor editor;
    // With a listener connected, the modulator's update leaves one pending call, which is how the
    // test sees that the refresh took place.
    local.GetModulator(0)->Signal.UpdatedEvent.AddCallback(&editor, &ShapeEditor::OnUpdated);
    FakeSlot analyzer, tuner;
    auto block = std::make_unique<FakeAnalyzerBlock>();
    block->spectra[9] = &analyzer;
    block->tuners[9] = &tuner;
    local.SetAnalyzerBlock(std::move(block));
    if (c.window) local.SetPluginWindow(FakeWindow(storage), &operations);
    if (c.second) local.SetSecondPluginWindow(FakeWindow(storage));
    local.GetPrimarySettings().EditorShown = c.shown ? 1 : 0;
    local.RequestEditorRepaint(YAudioPlugin::kRepaintEditorWindow);

    local.ProcessEditorUpdate();
    // Read before the flush below, which runs the pending calls and so empties the count.
    const int32_t pending = local.GetModulator(0)->Signal.UpdatedEvent.GetPendingCount();
    EXPECT_EQ(pending, c.refreshed ? 1 : 0) << c.window << c.second << c.shown;
    EXPECT_EQ(analyzer.refreshes, c.refreshed ? 1 : 0);
    EXPECT_EQ(tuner.refreshes, c.refreshed ? 1 : 0);
    EXPECT_EQ(local.GetEditorFlags(), c.refreshed ? 0 : YAudioPlugin::kRepaintEditorWindow)
        << "a closed editor leaves the request";
    // Runs the queued calls while the editor and the plug-in they go to still exist. Both end with
    // this round of the loop.
    GetDeferredCallQueue().Flush();
    local.SetPluginWindow(nullptr, nullptr);
  }
}

TEST_F(YAudioPluginStagesTest, EditorFlagsAskForTheirRepaints) {
  struct Case {
    uint8_t flags;
    std::vector<std::string> repaints;
  };
  // With both flags set there is one repaint and not two: the one for the editor takes the place
  // of the one for its window.
  const Case cases[] = {
      {0, {}},
      {YAudioPlugin::kRepaintEditorWindow, {"InvalidateSelf"}},
      {YAudioPlugin::kRepaintEditor, {"Invalidate"}},
      {YAudioPlugin::kRepaintEditor | YAudioPlugin::kRepaintEditorWindow, {"Invalidate"}},
  };
  RecordingWindowOperations operations;
  int storage = 0;
  plugin->SetPluginWindow(FakeWindow(storage), &operations);
  for (const Case& c : cases) {
    operations.log.clear();
    plugin->RequestEditorRepaint(c.flags);
    plugin->ProcessUpdate();  // the editor-shown byte is off: only the flags act
    EXPECT_EQ(operations.log, c.repaints) << int(c.flags);
    // The update uses the flags up, so each case starts from none and a repaint is not asked for
    // twice.
    EXPECT_EQ(plugin->GetEditorFlags(), 0);
  }
  // The plug-in belongs to the fixture and outlives this test's locals, so it has to let go of the
  // window and the operations before they are gone.
  plugin->SetPluginWindow(nullptr, nullptr);
}

}  // namespace
