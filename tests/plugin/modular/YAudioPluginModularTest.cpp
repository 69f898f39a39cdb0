// The modular layer over tag modules: the block (pass-through, processors, routes), the processor
// step (bypass with DWB, mute, mono blocks, failures), feedback sends, delay compensation, set-up,
// placement on the grid, look-up by full name, latency and routing updates, the periodic update and
// shutdown. The processing plan is built by hand (modular_test::AddProcessor) until the routing
// pass exists.
#include <gtest/gtest.h>

#include <pthread.h>

#include <atomic>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "core/threads/YLock.h"
#include "plugin/modular/YModularTestSupport.h"
#include "support/YAllocationCounter.h"
#include "support/YLockHolder.h"
#include "support/YProgressWatchdog.h"

namespace {

using modular_test::AddProcessor;
using modular_test::TagModule;
using modular_test::TagSpec;
using modular_test::TestModular;
using Slot = YAudioPluginModular::Slot;

// The value is well above anything Channels writes with base 0, whose largest here is 0.31. A
// sample still equal to 9 was therefore not written by the block, and 9.25 means that something
// was added to the old content.
constexpr float kSentinel = 9.0f;

// Bus-major channel buffers: buses x S pointers of frames samples; channel c of bus b holds
// base + 0.1 (b + 1) + 0.01 c, or fill when given.
struct Channels {
  // Channel c of bus b sits at index b * s + c, the layout the block's pointer arrays use. With
  // two buses of two channels and base 0, bus 1 channel 1 is entry 3 and holds 0.2 + 0.01 = 0.21.
  // Distinct values per channel make a swapped bus or channel show up.
  Channels(int32_t buses, int32_t s, int32_t frames, float base, bool sentinel = false) : stride(s) {
    data.resize(static_cast<size_t>(buses * s));
    for (int32_t b = 0; b < buses; ++b) {
      for (int32_t c = 0; c < s; ++c) {
        const float value = sentinel ? kSentinel : base + 0.1f * static_cast<float>(b + 1) + 0.01f * static_cast<float>(c);
        data[static_cast<size_t>(b * s + c)].assign(static_cast<size_t>(frames), value);
      }
    }
    // Pointers are gathered once every channel has its final size. Growing a channel later, or
    // copying the struct, would leave them aimed at other storage than data.
    for (auto& channel : data) pointers.push_back(channel.data());
  }
  float At(int32_t bus, int32_t c, int32_t i = 0) const { return data[static_cast<size_t>(bus * stride + c)][static_cast<size_t>(i)]; }
  int32_t stride;
  std::vector<std::vector<float>> data;
  std::vector<float*> pointers;
};

class YAudioPluginModularTest : public modular_test::ModularTest {
 protected:
  // The spec has no parameter in CreateSlot, so it travels through the global gNextTag and must be
  // stored there before the call. Each call appends a new catalogue entry, and the name given here
  // goes into the spec, not into the slot's full name.
  Slot& Place(YAudioPluginModular& modular, TagSpec spec, const std::string& name = "t") {
    spec.name = name;
    modular_test::gNextTag = spec;
    entries.push_back(std::make_unique<YModuleCatalogueEntry>(modular_test::TagEntry(1)));
    return modular.CreateSlot(*entries.back(), modular.MakeUniqueFullName(entries.back()->DisplayName));
  }
  // The cast is unchecked, so it holds only for slots whose module came from a tag entry.
  static TagModule& TagOf(Slot& slot) { return static_cast<TagModule&>(*slot.Module); }
  // Entries are held by pointer so that their addresses stay put when the vector grows. As a
  // fixture member the vector also outlives the modular under test, whether that is a local of the
  // test or a member of the derived fixture.
  std::vector<std::unique_ptr<YModuleCatalogueEntry>> entries;
};

// ---- the block ----

TEST_F(YAudioPluginModularTest, TheBlockPassesCopiesClearsAndAddsRoutes) {
  constexpr int32_t n = 16;
  {
    SCOPED_TRACE("no slot, one bus each");
    TestModular modular;
    modular.processedChannelsPerBus = 2;  // C: what a stereo set-up leaves
    Channels in(1, 2, n, 0.0f), out(1, 2, n, 0.0f, true);
    modular.ProcessBasicPlugin(in.pointers.data(), out.pointers.data(), n);
    EXPECT_EQ(out.At(0, 1, 5), in.At(0, 1, 5));
  }
  {
    SCOPED_TRACE("no slot, two inputs, three outputs");
    TestModular modular;
    modular.processedChannelsPerBus = 2;
    modular.SetInputBusCount(2);
    modular.outputBusCount = 3;
    Channels in(2, 2, n, 0.0f), out(3, 2, n, 0.0f, true);
    modular.ProcessBasicPlugin(in.pointers.data(), out.pointers.data(), n);
    EXPECT_EQ(out.At(0, 0), in.At(0, 0));
    EXPECT_EQ(out.At(1, 1), in.At(1, 1));
    // Buses that have an input of the same index are copied. Bus 2 has none, so it is cleared over
    // its whole length instead of keeping the sentinel.
    EXPECT_EQ(out.At(2, 0), 0.0f);
    EXPECT_EQ(out.At(2, 1, n - 1), 0.0f);
  }
  TestModular modular;
  modular.Initialize();
  Place(modular, TagSpec{});
  ASSERT_TRUE(modular.Setup());
  modular.SetInputBusCount(1);
  modular.outputBusCount = 2;
  {
    // A slot exists here but Processors is empty and no pass-through flag is set. That is a
    // different case from having no slot at all, where the input is copied: both output buses must
    // be overwritten with zeros.
    SCOPED_TRACE("slots, no processor taking part, pass-through clear: silence");
    Channels in(1, 2, n, 0.0f), out(2, 2, n, 0.0f, true);
    modular.ProcessBasicPlugin(in.pointers.data(), out.pointers.data(), n);
    EXPECT_EQ(out.At(0, 0), 0.0f);
    EXPECT_EQ(out.At(1, 1), 0.0f);
  }
  {
    SCOPED_TRACE("pass-through of bus 0, then a route into output bus 3 mod 2");
    modular.InputPassThrough.assign(6, 0);
    modular.InputPassThrough[0] = 1;
    // Route buffers are addressed by bus * Stride + channel, then by buffer index. This is bus 2,
    // channel 1, buffer 1, matching the first two fields of the route added below. Channel 0 of
    // that bus is left alone.
    float* routed = modular.RouteBuffers.GetBuffer(2 * modular.RouteBuffers.Stride + 1, 1);
    ASSERT_NE(routed, nullptr);
    std::fill_n(routed, n, 0.25f);
    modular.Routes.push_back(YModularRoute{2, 1, 3});
    Channels in(1, 2, n, 0.0f), out(2, 2, n, 0.0f, true);
    modular.ProcessBasicPlugin(in.pointers.data(), out.pointers.data(), n);
    EXPECT_EQ(out.At(0, 0), in.At(0, 0));
    EXPECT_EQ(out.At(0, 1), in.At(0, 1));
    // The route's target 3 wraps to 3 mod 2 = 1. With pass-through active the block does not clear
    // bus 1 beforehand, so channel 0 keeps 9 and channel 1 becomes 9 + 0.25, which shows that a
    // route adds and does not overwrite.
    EXPECT_EQ(out.At(1, 0), kSentinel);
    EXPECT_EQ(out.At(1, 1), kSentinel + 0.25f);
  }
  {
    SCOPED_TRACE("ClearOutputBeforeRoutes clears output bus 0 only");
    modular.Routes.clear();
    // InputPassThrough[0] is still set from the scope above, so the input alone would give 0.11 on
    // channel 1. The expected zero shows that the clear wins over the pass-through.
    modular.ClearOutputBeforeRoutes = true;
    Channels in(1, 2, n, 0.0f), out(2, 2, n, 0.0f, true);
    modular.ProcessBasicPlugin(in.pointers.data(), out.pointers.data(), n);
    EXPECT_EQ(out.At(0, 1), 0.0f);
    EXPECT_EQ(out.At(1, 0), kSentinel);
  }
}

// ---- the processor step ----

class YAudioPluginModularStepTest : public YAudioPluginModularTest {
 protected:
  static constexpr int32_t n = 32;
  // Builds a one-processor plan on the fixture's modular. An ASSERT in here leaves only this
  // helper, not the calling test. A test that places further slots afterwards has to call Setup
  // again before it adds their processors.
  void Build(TagSpec spec, int32_t channels = 2) {
    modular.Initialize();
    // Several tests read MeterIn and MeterOut, so slot metering is switched on before any block
    // runs.
    modular.FXFlags |= YAudioPluginWithFX::kFXSlotMeters;
    slot = &Place(modular, spec);
    ASSERT_TRUE(modular.Setup());
    // Set after Setup, because Setup chooses this count itself and would overwrite it. A value of
    // 1 turns the blocks that follow into mono blocks.
    modular.processedChannelsPerBus = channels;
    AddProcessor(modular, *slot, {0, 1}, {0, 1});
  }
  void Run(Channels& in, Channels& out) { modular.ProcessBasicPlugin(in.pointers.data(), out.pointers.data(), n); }
  TestModular modular;
  Slot* slot = nullptr;
};

TEST_F(YAudioPluginModularStepTest, AModuleRunsOnTheMappedChannels) {
  TagSpec spec;
  spec.g = 2.0f;
  spec.k = 0.5f;
  Build(spec);
  Channels in(1, 2, n, 0.0f), out(1, 2, n, 0.0f, true);
  Run(in, out);
  EXPECT_FLOAT_EQ(out.At(0, 0, 7), 2.0f * in.At(0, 0) + 0.5f);
  EXPECT_FLOAT_EQ(out.At(0, 1, 7), 2.0f * in.At(0, 1) + 0.5f);
  EXPECT_EQ(TagOf(*slot).blocks, 1);
  EXPECT_GT(slot->MeterOut.GetCurrentValue(), 0.0);
}

// The second step of an in-place chain meters the buffers the first one measured.
TEST_F(YAudioPluginModularStepTest, AChainInPlaceMetersWhatTheStepBeforeWrote) {
  TagSpec spec;
  spec.g = 0.5f;
  Build(spec);
  Slot& second = Place(modular, TagSpec{}, "u");
  // Set-up runs a second time so that the newly placed module is ready too. The processor that
  // Build added stays in the plan and still runs first.
  ASSERT_TRUE(modular.Setup());
  Channels in(1, 2, n, 0.0f), out(1, 2, n, 0.0f, true);
  auto& p = AddProcessor(modular, second, {-1, -1}, {0, 1});
  // A map entry of -1 leaves the pointer to be supplied by hand. Pointing the inputs at the
  // block's own output channels makes the second step read what the first has just written there.
  p.InputPointers = {out.pointers[0], out.pointers[1], out.pointers[0], out.pointers[1]};
  Run(in, out);
  EXPECT_DOUBLE_EQ(second.MeterIn.GetCurrentValue(), slot->MeterOut.GetCurrentValue());
  // The meter shows the square root of the louder channel's peak. Channel 1 leads with 0.5 * 0.11
  // = 0.055, giving about 0.235. The second module has default settings and passes its input on
  // unchanged, so its two meters agree.
  EXPECT_DOUBLE_EQ(second.MeterIn.GetCurrentValue(), std::sqrt(static_cast<double>(0.5f * in.At(0, 1))));
  EXPECT_DOUBLE_EQ(second.MeterOut.GetCurrentValue(), second.MeterIn.GetCurrentValue());
}

TEST_F(YAudioPluginModularStepTest, BypassWithDWBWritesNothingAndMuteSilencesOutputsMeterAndSend) {
  Build(TagSpec{});
  TagModule& tag = TagOf(*slot);
  tag.GetBypassParameter().SetValue(true);
  // Bypass and DWB are set together here: the module does not run and no dry signal is copied, so
  // the output still holds the sentinel and the block count stays at 0.
  slot->DWB = 1;
  Channels in(1, 2, n, 0.0f), out(1, 2, n, 0.0f, true);
  Run(in, out);
  EXPECT_EQ(out.At(0, 0, 3), kSentinel);  // the buffers keep what they held
  EXPECT_EQ(tag.blocks, 0);

  tag.GetBypassParameter().SetValue(false);
  slot->DWB = 0;
  slot->Mute = 1;
  // The send is taken after muting. It still delivers a full block of n frames, but one of zeros,
  // so muting a slot also silences whatever reads its feedback channel.
  slot->FeedbackChannel = 2;
  Run(in, out);
  EXPECT_EQ(tag.blocks, 1);  // a muted module still runs
  EXPECT_EQ(out.At(0, 0, 3), 0.0f);
  EXPECT_EQ(out.At(0, 1, n - 1), 0.0f);
  EXPECT_EQ(slot->MeterOut.GetCurrentValue(), 0.0);
  YFeedbackChannel& send = *modular.GetFeedbackChannel(2);
  ASSERT_EQ(send.Frames, n);
  EXPECT_EQ(send.GetChannel(0)[5], 0.0f);
}

// The module needs two channels while the block carries one, so input channel 0 stands in for both
// inputs and the second output has no destination. Channel 0 gives 3 * 0.1 = 0.3, and the host's
// second output channel keeps its sentinel.
TEST_F(YAudioPluginModularStepTest, AMonoBlockFeedsBothInputsAndDropsTheSecondOutput) {
  TagSpec spec;
  spec.minimumChannels = 2;
  spec.g = 3.0f;
  Build(spec, 1);
  Channels in(1, 2, n, 0.0f), out(1, 2, n, 0.0f, true);
  // The new content has the same length, so the vector keeps its storage and in.pointers[1] stays
  // valid.
  in.data[1].assign(n, 7.0f);  // the second input channel must not be read
  Run(in, out);
  EXPECT_FLOAT_EQ(out.At(0, 0, 4), 3.0f * in.At(0, 0));
  EXPECT_EQ(out.At(0, 1, 4), kSentinel);
}

// Runs the same plan with two kinds of exception. A framework exception leaves no report, any
// other produces one that names the processor step. In both cases the work after the module, and
// the next processor, must still happen.
TEST_F(YAudioPluginModularStepTest, AFailingModuleIsSilentOrReportedAndTheStepGoesOn) {
  struct Case {
    TagSpec::Throw kind;
    std::vector<std::string> reports;
  };
  const Case cases[] = {
      {TagSpec::Throw::Framework, {}},
      {TagSpec::Throw::Foreign, {"SYSTEM EXCEPTION! YAudioPluginModular::Processor::Process plugin"}},
  };
  for (const Case& c : cases) {
    TestModular modular;
    modular.Initialize();
    TagSpec failing;
    failing.throwInBlock = c.kind;
    Slot& first = Place(modular, failing, "bad");
    TagSpec later;
    later.k = 0.75f;
    Slot& second = Place(modular, later, "good");
    ASSERT_TRUE(modular.Setup());
    first.FeedbackChannel = 1;
    auto& p = AddProcessor(modular, first, {0, 1}, {0, 1});
    p.DelayCompensation = std::make_unique<YModularDelayCompensation>();
    p.DelayCompensation->ResizeDelayLines(1, 2);
    // The delay line works on this buffer, since no source bus is set. Filled with ones and
    // delayed by 4, it must come back with zeros in samples 0 to 3 and the first 1 at sample 4.
    // The plug-in input of 0.1 plays no part.
    std::vector<float> delayed(n, 1.0f);
    p.DelayCompensation->Buses[0].Delay = 4;
    p.DelayCompensation->Buses[0].Buffers = {delayed.data(), nullptr};
    p.DelayCompensation->Prepare();
    // With every map entry at -1 the second processor has no plug-in channels. Its output pointer
    // is set by hand below, and with no input signal its constant k = 0.75 is all that should
    // appear there.
    AddProcessor(modular, second, {-1, -1}, {-1, -1});
    std::vector<float> secondOut(n, 0.0f);
    modular.Processors[1]->OutputPointers = {secondOut.data(), nullptr};

    Channels in(1, 2, n, 0.0f), out(1, 2, n, 0.0f, true);
    plugin_test::gReports.clear();
    // The hook is global, so the recorder is installed for this one block and the earlier hook is
    // put back before the checks. Otherwise later failures elsewhere would also land in gReports.
    const YSystemExceptionHook previous = SetSystemExceptionHook(&plugin_test::RecordReport);
    modular.ProcessBasicPlugin(in.pointers.data(), out.pointers.data(), n);
    SetSystemExceptionHook(previous);
    EXPECT_EQ(plugin_test::gReports, c.reports);
    EXPECT_EQ(modular.GetFeedbackChannel(1)->Frames, n);  // the send still ran
    EXPECT_EQ(delayed[0], 0.0f);                           // and the delay line
    EXPECT_EQ(delayed[4], 1.0f);
    EXPECT_EQ(TagOf(second).blocks, 1);  // and the later processor
    EXPECT_FLOAT_EQ(secondOut[3], 0.75f);
  }
}

TEST_F(YAudioPluginModularStepTest, AOneBusModuleReadingASideChainStaysInsideTheBlock) {
  TagSpec spec;
  spec.readsSideChain = true;
  Build(spec);
  Channels in(1, 2, n, 0.0f), out(1, 2, n, 0.0f, true);
  Run(in, out);
  // The module has one input bus, so its side-chain reads have to be answered from that same bus:
  // 0.1 + 0.11 = 0.21. Any other sum would mean the pointers led somewhere else.
  EXPECT_FLOAT_EQ(static_cast<float>(TagOf(*slot).sideChainSum), in.At(0, 0) + in.At(0, 1));
}

TEST_F(YAudioPluginModularStepTest, ABlockAllocatesNothingAfterTheFirst) {
  Build(TagSpec{});
  slot->FeedbackChannel = 0;
  auto& p = *modular.Processors[0];
  p.DelayCompensation = std::make_unique<YModularDelayCompensation>();
  p.DelayCompensation->ResizeDelayLines(2, 2);
  std::vector<float> a(n), b(n);
  // A delay of 100 is longer than three blocks of 32, so the line must carry samples across
  // several blocks. Together with the source copy and the feedback send, this puts the steps with
  // their own storage into the measured block.
  p.DelayCompensation->Buses[1].Delay = 100;
  p.DelayCompensation->Buses[1].SourceBus = 0;
  p.DelayCompensation->Buses[1].Buffers = {a.data(), b.data()};
  p.DelayCompensation->Prepare();
  Channels in(1, 2, n, 0.0f), out(1, 2, n, 0.0f, true);
  // The first block may still size buffers such as the feedback channel. The second has the same
  // length and must find everything ready.
  Run(in, out);
  EXPECT_EQ(test_support::CountAllocations([&] { Run(in, out); }), 0);
}

// ---- feedback ----

TEST_F(YAudioPluginModularStepTest, FeedbackSendsReplaceAddScaleAndStayInsideTheTable) {
  // With g = 0 the modules ignore their input and emit their constant k, here 1 and below 2, which
  // keeps the sums in the feedback channel easy to follow.
  TagSpec spec;
  spec.k = 1.0f;
  spec.g = 0.0f;
  Build(spec);
  TagSpec other;
  other.k = 2.0f;
  other.g = 0.0f;
  Slot& second = Place(modular, other, "u");
  ASSERT_TRUE(modular.Setup());
  for (int i = 0; i < YAudioPlugin::kFeedbackChannelCount; ++i) {
    EXPECT_EQ(modular.GetFeedbackChannel(i)->Frames, 0);
    EXPECT_EQ(modular.GetFeedbackChannel(i)->Channels, 0);
  }
  AddProcessor(modular, second, {0, 1}, {0, 1});
  slot->FeedbackChannel = 3;
  second.FeedbackChannel = 3;
  second.FeedbackGain = 0.5;
  YFeedbackChannel& send = *modular.GetFeedbackChannel(3);
  Channels in(1, 2, n, 0.0f), out(1, 2, n, 0.0f, true);
  // The second slot sends 2 * 0.5 = 1 over the first slot's 1. A reading of 1 means replacement,
  // since adding would have given 2.
  Run(in, out);  // equal blocks: the second send replaces the first
  EXPECT_FLOAT_EQ(send.GetChannel(0)[0], 1.0f);
  EXPECT_FLOAT_EQ(send.GetChannel(1)[n - 1], 1.0f);

  second.FeedbackChannel = -1;
  // Only the first slot sends now, with 16 frames into a channel that holds 32. Its 1 is added to
  // the first 16 samples, making 2, and sample 16 onwards keeps 1. A send of equal length
  // replaces, a shorter one adds.
  modular.ProcessBasicPlugin(in.pointers.data(), out.pointers.data(), n / 2);  // shorter: added
  EXPECT_FLOAT_EQ(send.GetChannel(0)[0], 2.0f);
  EXPECT_FLOAT_EQ(send.GetChannel(0)[n / 2], 1.0f);

  for (int32_t outside : {16, 99, -2}) {
    // Consume brings Frames back to 0 before each try, so any send, even one that wrapped round to
    // a valid channel, would show as a non-zero count in the loop below.
    send.Consume();
    slot->FeedbackChannel = outside;
    Run(in, out);
    EXPECT_EQ(slot->FeedbackChannel, outside);  // kept as stored
    for (int i = 0; i < YAudioPlugin::kFeedbackChannelCount; ++i) EXPECT_EQ(modular.GetFeedbackChannel(i)->Frames, 0);
  }
}

TEST_F(YAudioPluginModularStepTest, OnlyTheFirstOutputBusIsSentAndASendOntoItselfScalesInPlace) {
  Build(TagSpec{});
  auto& p = *modular.Processors[0];
  slot->FeedbackChannel = 5;
  slot->FeedbackGain = 0.5;
  YFeedbackChannel& send = *modular.GetFeedbackChannel(5);
  // Prepare gives the channel its buffers, and the pointers used further down are valid only after
  // it. Consume then marks the content as used up without taking the buffers away, so the next
  // send starts afresh.
  ASSERT_TRUE(send.Prepare(n, 2));
  std::fill_n(send.GetChannel(0), n, 4.0f);
  std::fill_n(send.GetChannel(1), n, 4.0f);
  send.Consume();
  // The module's outputs are the channel's own buffers: the send scales them in place.
  p.OutputMap = {-1, -1, -1, -1};
  std::vector<float> secondBus(n, 8.0f);
  p.OutputPointers = {send.GetChannel(0), send.GetChannel(1), secondBus.data(), secondBus.data()};
  // Two output buses are in play, but the send takes only the first: the channel must end with 2
  // channels, not 4. The module writes 4 straight into the channel's own buffers and the gain of
  // 0.5 turns it into 2, applied once.
  slot->RoutedOutputCount = 2;
  TagOf(*slot).spec.g = 0.0f;
  TagOf(*slot).spec.k = 4.0f;
  Channels in(1, 2, n, 0.0f), out(1, 2, n, 0.0f, true);
  Run(in, out);
  EXPECT_FLOAT_EQ(send.GetChannel(0)[3], 2.0f);
  EXPECT_FLOAT_EQ(send.GetChannel(1)[3], 2.0f);
  EXPECT_EQ(send.Channels, 2);
}

// ---- delay compensation ----

TEST(YModularDelayCompensationTest, ASourceInputIsCopiedAndDelayedExactlyAcrossBlocks) {
  // Nine samples is longer than the first two blocks together (1 + 7 = 8), so both come out
  // silent. The first delayed value then appears at the second sample of the 512 block, which
  // tests the line across block borders as well as inside a long block.
  constexpr int32_t d = 9;
  YModularDelayCompensation compensation;
  compensation.ResizeDelayLines(3, 2);
  std::vector<float> left(512), right(512);
  auto& bus = compensation.Buses[2];
  bus.Delay = d;
  bus.SourceBus = 1;
  bus.Buffers = {left.data(), right.data()};
  compensation.Prepare();
  // Plug-in inputs: two buses of S = 2; bus 1 carries a ramp.
  std::vector<float> zero(512, 0.0f), rampL(512), rampR(512);
  std::vector<float> delayedL, delayedR;
  int64_t t = 0;
  for (int32_t frames : {1, 7, 512, 7, 1}) {
    for (int32_t i = 0; i < frames; ++i) {
      rampL[static_cast<size_t>(i)] = static_cast<float>(t + i + 1);
      // The right channel carries the negated ramp, so exchanged channels or a shared delay line
      // would fail on the sign.
      rampR[static_cast<size_t>(i)] = -static_cast<float>(t + i + 1);
    }
    // Bus 1 starts at pointer 1 * 2 = 2. The ramp buffers are refilled for every block, so the
    // delay has to come from the samples the line stored, not from rereading the input.
    float* inputs[4] = {zero.data(), zero.data(), rampL.data(), rampR.data()};
    const YModularProcessContext context{nullptr, inputs, nullptr, frames, 2, 2};
    compensation.Apply(context);
    delayedL.insert(delayedL.end(), left.begin(), left.begin() + frames);
    delayedR.insert(delayedR.end(), right.begin(), right.begin() + frames);
    t += frames;
  }
  for (size_t i = 0; i < delayedL.size(); ++i) {
    // The ramp begins at 1, so output sample 9 is 1, sample 10 is 2, and so on. The values stay at
    // or below 528, which a float holds exactly, hence the comparison without tolerance.
    const float expected = i < static_cast<size_t>(d) ? 0.0f : static_cast<float>(i - d + 1);
    ASSERT_EQ(delayedL[i], expected) << i;
    ASSERT_EQ(delayedR[i], -expected) << i;
  }
  // A changed delay starts over from silence.
  bus.Delay = 3;
  // Prepare has to follow a change of Delay. The last one-frame block left 528 in rampL[0]. With a
  // delay of 3 it must appear at sample 3, preceded by zeros. Had the old history survived, sample
  // 0 would have been 526.
  compensation.Prepare();
  float* inputs[4] = {zero.data(), zero.data(), rampL.data(), rampR.data()};
  const YModularProcessContext context{nullptr, inputs, nullptr, 4, 2, 2};
  compensation.Apply(context);
  EXPECT_EQ(left[0], 0.0f);
  EXPECT_EQ(left[2], 0.0f);
  EXPECT_EQ(left[3], rampL[0]);
}

// ---- set-up ----

TEST_F(YAudioPluginModularTest, SetupSizesTheRouteBuffers) {
  struct Case {
    int32_t channels;
    int32_t block;
    int32_t sized;
    int32_t frames;
  };
  const Case cases[] = {{1, 256, 2, 1024}, {2, 4096, 2, 4096}, {3, 512, 3, 1024}};
  for (const Case& c : cases) {
    YRouteBufferTable table;
    // The caller does the clamping: at least 2 channels and at least 1024 frames. For 3 channels
    // and a block of 512 this asks for 6 * 3 = 18 entries with a stride of 3 and 1024 frames each.
    YAudioPluginModular::SetupRouteBuffers(table, 6, c.channels >= 3 ? c.channels : 2, 2, std::max(c.block, 1024));
    EXPECT_EQ(table.Entries.size(), static_cast<size_t>(6 * std::max(c.sized, 2)));
    EXPECT_EQ(table.Stride, std::max(c.sized, 2));
    EXPECT_GE(table.Entries[0].Buffers[1].GetCapacity(), c.frames);
    // The length is exact, while the capacity may be larger.
    EXPECT_EQ(table.Entries[0].Buffers[1].GetLength(), c.frames);
  }
  TestModular modular;
  modular.Initialize();
  ASSERT_TRUE(modular.Setup());
  EXPECT_EQ(modular.RouteBuffers.Entries.size(), 12u);
  EXPECT_GE(modular.RouteBuffers.Entries[11].Buffers[0].GetCapacity(), 1024);
}

// ---- placement ----

struct ChangeCounter : YEventReceiver {
  // Disconnects on destruction so that an event source living longer does not call into a dead
  // receiver.
  ~ChangeCounter() override { DisconnectAll(); }
  void OnChanging(const YPluginChangeArgs&) {
    ++changing;
    // Lock ownership is a matter of the calling thread, so it has to be sampled inside the
    // callback, while the change is under way. Each event overwrites the result, and root must be
    // set before the first one.
    locksHeld = root->GetProcessingLock().IsHeldByCaller() && root->GetPluginLock().IsHeldByCaller();
  }
  void OnChanged(const YPluginChangeArgs&) { ++changed; }
  YAudioPlugin* root = nullptr;
  int changing = 0;
  int changed = 0;
  bool locksHeld = false;
};

TEST_F(YAudioPluginModularTest, InteractivePlacementFiresOnceRoutesAndRestoresTheCounts) {
  TestModular modular;
  modular.Initialize();
  ChangeCounter counter;
  counter.root = &modular;
  modular.ModulesChangingEvent().AddCallback(&counter, &ChangeCounter::OnChanging);
  modular.ModulesChangedEvent().AddCallback(&counter, &ChangeCounter::OnChanged);
  auto entry = std::make_unique<YModuleCatalogueEntry>(modular_test::TagEntry(2));
  const int32_t steps = modular.GetUndoBuffer().GetCount();
  Slot& first = modular.CreateModuleAt(2, 5, *entry, true);
  EXPECT_EQ(modular.GetUndoBuffer().GetCount(), steps + 1);  // one undo step of the whole settings
  EXPECT_EQ(counter.changing, 1);
  EXPECT_EQ(counter.changed, 1);
  EXPECT_TRUE(counter.locksHeld);
  EXPECT_EQ(modular.GetRoutingUpdateCount(), 1);
  // The rebuild counter and the undo group depth are raised and lowered in pairs. Back at 0, with
  // the lock released, the placement has closed everything it opened, and the failing placement
  // below must do the same.
  EXPECT_EQ(modular.GetRebuildCounter(), 0);
  EXPECT_EQ(modular.GetUndoGroupDepth(), 0);
  EXPECT_FALSE(modular.GetProcessingLock().IsHeldByCaller());
  EXPECT_EQ(modular.Grid[2][5], &first);

  // The slot behind first is removed by this call, so that reference must not be used from here
  // on.
  Slot& second = modular.CreateModuleAt(2, 5, *entry, false);  // the occupied cell's slot goes first
  EXPECT_EQ(modular.GetSlotCount(), 1);
  EXPECT_EQ(modular.Grid[2][5], &second);
  EXPECT_EQ(second.FullName.ToUTF8(), "Tag 1");  // the name is free again
  EXPECT_EQ(counter.changing, 1);                 // loading fires, records and routes nothing
  EXPECT_EQ(modular.GetUndoBuffer().GetCount(), steps + 1);
  EXPECT_EQ(modular.GetRoutingUpdateCount(), 1);

  YModuleCatalogueEntry broken(YString("Broken"), YString(), YString(), YString("Utility"),
                               &modular_test::MakeBrokenTag, 1, 1, false);
  EXPECT_THROW(modular.CreateModuleAt(0, 0, broken, true), YException);
  EXPECT_EQ(modular.Grid[0][0], nullptr);
  EXPECT_EQ(modular.GetRebuildCounter(), 0);
  EXPECT_EQ(modular.GetUndoGroupDepth(), 0);
  EXPECT_FALSE(modular.GetPluginLock().IsHeldByCaller());

  // The grid has 6 buses and 16 rows, so bus 6 and row 16 are the first indices past the end, and
  // -1 lies just before the start. They are refused before the changing event fires.
  for (auto [bus, row] : {std::pair{6, 0}, std::pair{0, 16}, std::pair{-1, 0}}) {
    try {
      modular.CreateModuleAt(bus, row, *entry, true);
      ADD_FAILURE() << bus << ", " << row;
    } catch (const YException& e) {
      EXPECT_EQ(e.GetMessage().ToUTF8(), "Index out of range.");
      EXPECT_EQ(e.GetCode(), 0);
    }
  }
  EXPECT_EQ(counter.changing, 2);  // the broken factory's placement fired; the refused ones did not
  EXPECT_EQ(modular.GetSlotCount(), 1);
}

// A top-level plug-in that counts its set-ups.
struct CountingRoot : YAudioPlugin {
  // Counts the call and then passes it on, so the root still sets itself up normally.
  void Setup_Locked() override {
    ++setups;
    YAudioPlugin::Setup_Locked();
  }
  int setups = 0;
};

TEST_F(YAudioPluginModularTest, ANestedModularSharingItsParentsLocksSetsTheRootUp) {
  // The root is set up again only when the locks are shared and the placement is interactive. The
  // expected zeros also show that initialising the root and attaching the child do not count as
  // set-ups.
  const struct {
    bool shares, interactive;
    int setups;
  } cases[] = {{true, true, 1}, {true, false, 0}, {false, true, 0}};
  auto entry = std::make_unique<YModuleCatalogueEntry>(modular_test::TagEntry(2));
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.shares << " " << c.interactive);
    CountingRoot root;
    modular_test::PrepareHost(root);
    root.Initialize();
    TestModular modular;
    modular.SharesParentLocks = c.shares;
    root.AttachSubPlugin(modular, false);
    EXPECT_EQ(&modular.GetProcessingLock() == &root.GetProcessingLock(), c.shares);
    ChangeCounter counter;
    counter.root = &root;
    modular.ModulesChangingEvent().AddCallback(&counter, &ChangeCounter::OnChanging);
    modular.CreateModuleAt(1, 3, *entry, c.interactive);
    EXPECT_EQ(root.setups, c.setups);
    // A non-interactive placement fires no event, so locksHeld keeps its initial false. For an
    // interactive one the root's locks are held even when the child has locks of its own.
    EXPECT_EQ(counter.locksHeld, c.interactive);  // the root's locks, shared or not
    EXPECT_FALSE(root.GetPluginLock().IsHeldByCaller());
  }
}

TEST_F(YAudioPluginModularTest, ModulesAreFoundByFullNameIgnoringCaseAndAccents) {
  TestModular modular;
  auto entry = std::make_unique<YModuleCatalogueEntry>(modular_test::TagEntry(1));
  Slot& plain = modular.CreateSlot(*entry, YString("D 1"));
  // The accented capital is found by a plain small e, so case and accent are dropped together. The
  // two names start with different letters and so stay distinct after that folding.
  Slot& accented = modular.CreateSlot(*entry, YString::FromUTF8("Ë 1"));
  EXPECT_EQ(modular.GetModuleById(YString("d 1")), plain.Module.get());
  EXPECT_EQ(modular.GetModuleById(YString("e 1")), accented.Module.get());
  // An unknown name throws and does not return null, so callers have to be ready to catch it.
  try {
    modular.GetModuleById(YString("Nothing 7"));
    ADD_FAILURE();
  } catch (const YException& e) {
    EXPECT_EQ(e.GetMessage().ToUTF8(), "Module with id Nothing 7 has not been found.");
    EXPECT_EQ(e.GetCode(), 0);
    EXPECT_TRUE(e.GetContext().IsEmpty());
  }
}

// ---- routing, latency, update, shutdown ----

struct LatencyCounter : YEventReceiver {
  ~LatencyCounter() override { DisconnectAll(); }
  void OnLatency(const YLatencyChangeArgs&) { ++fired; }
  int fired = 0;
};

TEST_F(YAudioPluginModularTest, RoutingUpdatesReportOnlyAChangedLatency) {
  TestModular modular;
  LatencyCounter counter;
  modular.LatencyChangeEvent().AddCallback(&counter, &LatencyCounter::OnLatency);
  // The latency is still 0 here, so the update stays quiet. Moving to 64 fires once, and repeating
  // the update with the same 64 fires nothing more.
  modular.UpdateRouting();
  EXPECT_EQ(counter.fired, 0);
  modular.routedLatency = 64;
  modular.UpdateRouting();
  EXPECT_EQ(counter.fired, 1);
  EXPECT_EQ(modular.GetPluginLatency(), 64);
  modular.UpdateRouting();
  EXPECT_EQ(counter.fired, 1);
  EXPECT_TRUE(modular.IsLatencyCheckAllowed());
}

TEST_F(YAudioPluginModularTest, TheLatencyCheckDeclinesWhileAnotherThreadHoldsTheProcessingLock) {
  TestModular modular;
  {
    // The holder lets go only at the end of this scope, so the check has to answer no at once. If
    // it waited for the lock instead, the test would hang.
    YLockHolder holder(modular.GetProcessingLock());
    EXPECT_FALSE(modular.IsLatencyCheckAllowed());
  }
  EXPECT_TRUE(modular.IsLatencyCheckAllowed());
}

class ThrowingWindow : public plugin_test::RecordingWindowOperations {
 public:
  // A std::runtime_error is not a framework exception, so it takes the reporting path.
  void Invalidate(YPluginWindowBase&) override { throw std::runtime_error("window gone"); }
};

TEST_F(YAudioPluginModularTest, ProcessUpdateSkipsTheModulesAndReportsAForeignFailure) {
  TestModular modular;
  Place(modular, TagSpec{});
  // Placing a module may already record calls, so the log is emptied to see only what the update
  // causes.
  modular_test::gCalls.clear();
  EXPECT_EQ(modular.ProcessUpdate(), 1);
  EXPECT_TRUE(modular_test::gCalls.empty());  // the modules' own updates are not called

  int storage = 0;
  ThrowingWindow window;
  modular.SetPluginWindow(plugin_test::FakeWindow(storage), &window);
  // The repaint request is what leads the next update to the window, and so to the exception. The
  // update then returns 0, where an undisturbed one returns 1.
  modular.RequestEditorRepaint(YAudioPlugin::kRepaintEditor);
  plugin_test::gReports.clear();
  const YSystemExceptionHook previous = SetSystemExceptionHook(&plugin_test::RecordReport);
  EXPECT_EQ(modular.ProcessUpdate(), 0);
  SetSystemExceptionHook(previous);
  EXPECT_EQ(plugin_test::gReports, std::vector<std::string>{"SYSTEM EXCEPTION! YAudioPluginModular::ProcessUpdate"});
  // The window object is destroyed before the modular, so it is detached here. Otherwise the
  // modular would keep a pointer to a dead object.
  modular.SetPluginWindow(nullptr, nullptr);
}

TEST_F(YAudioPluginModularTest, ShutdownLeavesNoSlotProcessorOrGridEntry) {
  TestModular modular;
  modular.Initialize();
  auto entry = std::make_unique<YModuleCatalogueEntry>(modular_test::TagEntry(1));
  Slot& slot = modular.CreateModuleAt(1, 1, *entry, false);
  // The processor is tied to the slot, so the plan has to be emptied along with the slots. Nothing
  // may still lead to the module after shutdown.
  AddProcessor(modular, slot, {0, 1}, {0, 1});
  modular.Shutdown();
  EXPECT_EQ(modular.GetSlotCount(), 0);
  EXPECT_TRUE(modular.Processors.empty());
  EXPECT_EQ(modular.Grid[1][1], nullptr);
}

// A GUI thread places, enables and disables slots while the audio thread runs blocks: every change
// holds the root's locks, so a block either runs the whole plan or passes through.
TEST_F(YAudioPluginModularTest, PlacementsAndSwitchesRaceBlocksOnAnotherThread) {
  TestModular modular;
  modular.Initialize();
  auto entry = std::make_unique<YModuleCatalogueEntry>(modular_test::TagEntry(1));
  Slot& running = modular.CreateModuleAt(0, 0, *entry, false);
  ASSERT_TRUE(modular.Setup());
  AddProcessor(modular, running, {0, 1}, {0, 1});
  std::atomic<bool> done{false};
  YProgressWatchdog watchdog("placements and switches against blocks", {"GUI thread", "audio thread"});
  std::thread gui([&] {
    for (int i = 0; i < 100; ++i) {
      // The rows cycle through 0 to 2, so from the fourth round on each placement replaces an
      // earlier slot. The end result is 3 slots on bus 1 plus the running one, 4 in all. Odd
      // rounds are interactive and also route and record undo steps.
      modular.CreateModuleAt(1, i % 3, *entry, (i & 1) != 0);
      // Two rounds off, then two rounds on. The last round is 99, where 99 & 2 is non-zero, so the
      // slot ends enabled and the closing blocks can run it.
      running.Enabled.SetNormalized((i & 2) != 0 ? 1.0 : 0.0);
      watchdog.Advance(0);
    }
    watchdog.Done(0);
    done.store(true);
  });
  constexpr int32_t kBlock = 64;
  Channels in(1, 2, kBlock, 0.0f), out(1, 2, kBlock, 0.0f, true);
  const auto block = [&] {
    YAudioPluginBase::AudioThreadScope audio;
    modular.ProcessDispatch(in.pointers.data(), out.pointers.data(), kBlock, YPlaybackInfo{});
  };
  while (!done.load()) {
    block();
    watchdog.Advance(1);
  }
  gui.join();
  watchdog.Done(1);
  // During the race every block may have found the locks taken and passed through, so the module's
  // count could still be 0. These blocks run after the join and make at least one run certain.
  for (int i = 0; i < 4; ++i) block();  // uncontended: these run the plan
  EXPECT_EQ(modular.GetSlotCount(), 4);
  EXPECT_GE(TagOf(running).blocks, 1);
}

// ---- the audio thread's stack ----

// A mono block longer than the set-up expected, on a thread with a small stack: the scratch comes
// from the modular or the pool, never from the stack.
TEST_F(YAudioPluginModularStepTest, ALongMonoBlockRunsOnASmallStack) {
  TagSpec spec;
  spec.minimumChannels = 2;
  Build(spec, 1);
  constexpr int32_t kLong = 8192;
  // A thread start routine must be a plain function pointer, so the lambda cannot capture. The
  // statics carry the arguments and are assigned below on each run, because their initialisers run
  // only once.
  static Channels* in = nullptr;
  static Channels* out = nullptr;
  static TestModular* target = nullptr;
  Channels input(1, 2, kLong, 0.0f), output(1, 2, kLong, 0.0f, true);
  in = &input;
  out = &output;
  target = &modular;
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  // One channel of 8192 floats takes 32 KiB, so scratch for the two channels the module needs
  // would fill this 64 KiB stack on its own.
  pthread_attr_setstacksize(&attributes, 64 * 1024);
  pthread_t thread;
  ASSERT_EQ(pthread_create(&thread, &attributes,
                           [](void*) -> void* {
                             target->ProcessBasicPlugin(in->pointers.data(), out->pointers.data(), kLong);
                             return nullptr;
                           },
                           nullptr),
            0);
  // The join must come before the checks and before input and output leave scope, since the thread
  // works on both.
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attributes);
  // Checking the last sample shows that the whole long block was processed, not just the part that
  // fits the expected block size.
  EXPECT_FLOAT_EQ(output.At(0, 0, kLong - 1), input.At(0, 0));
  EXPECT_EQ(output.At(0, 1, kLong - 1), kSentinel);
}

}  // namespace
