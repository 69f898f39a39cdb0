/*
 * Loads the plug-in module through a simulated host and checks what a host gets back when it
 * creates an instance: null, a bare effect or a complete one. A test first sets the product's
 * shape through the module hooks and the host's version and product string, then creates the
 * effect, because construction reads them. Results are checked from three sides: the effect record
 * the host sees, the adapter's own view from Inspect, and the messages collected in Records.
 * Closing the effect ends the instance before the next one is made. The last test takes the shape
 * from an environment variable instead of the hooks.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "YVST2ModuleFixture.h"
#include "plugin/core/YProductIdentity.h"
#include "vst2/VST2Interface.h"
#include "support/YProgressWatchdog.h"

using vst2_test::ReadInt32;

// Each instance's interface tick runs on the module's shared message thread, which goes with the
// last instance: the watchdog turns a test whose waits for it hang into a failure.
class YAudioPluginVSTAdapterTest : public vst2_test::ModuleFixture {
 protected:
  // As a fixture member it is built before SetUp and destroyed after TearDown, so a hang while the
  // fixture closes the last instance is covered too. The test framework makes a new fixture for
  // each test, so no test inherits another's watchdog.
  YProgressWatchdog watchdog_{"instances with the shared message thread", {"test thread"}};
};

TEST_F(YAudioPluginVSTAdapterTest, HostThatIsNotVST2GetsNothing) {
  host_.version = 0;
  EXPECT_EQ(host_.Create(), nullptr);
  const std::vector<Vst2TestHost::Call> calls = host_.Calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].opcode, vst2::kHostVersion);
  // The version is asked before an effect exists, so the callback has to cope with a null effect
  // on this call.
  EXPECT_FALSE(calls[0].withEffect);
  const YProductIdentity corvane{"Corvane", "CrvC", "1.0", "Corvane Audio", "", ""};
  EXPECT_EQ(hooks_->createWithIdentity(&corvane, nullptr), nullptr);  // no callback at all
  // Neither refusal may leave a reference on the module behind.
  EXPECT_EQ(hooks_->moduleCount(), 0);
  EXPECT_TRUE(Records().empty());
}

// A throw this early gives the host null, unlike a throw from the bus names or from
// initialization, which still yields an effect. The whole list is compared, so a second message
// would fail the test as well.
TEST_F(YAudioPluginVSTAdapterTest, FailingProductCreationShowsOnlyTheProductsMessage) {
  CorvaneTestShape shape;
  shape.throwAt = CorvaneTestThrow::Creation;
  hooks_->setShape(&shape);
  EXPECT_EQ(host_.Create(), nullptr);
  EXPECT_EQ(Records(), std::vector<std::string>{"warning: Could not create plugin CorvaneTest.\n\nError: The test "
                                                "product refuses to be created."});
}

// Hosts are built against the binary layout, so the fields are read as raw bytes at their 64-bit
// offsets. Reading them by name would still pass if the struct in the header shifted.
TEST_F(YAudioPluginVSTAdapterTest, RecordAtFixedOffsets) {
  CorvaneTestShape shape;
  shape.latency = 64;
  hooks_->setShape(&shape);
  for (const char* entry : {"VSTPluginMain", "main", "MAIN"}) {
    vst2::Effect* effect = host_.Create(entry);
    ASSERT_NE(effect, nullptr) << entry;
    const CorvaneTestInstanceInfo info = Inspect();
    EXPECT_EQ(ReadInt32(effect, 0), 0x56737450);
    const int32_t flags = ReadInt32(effect, 56);
    // The mask is 1 + 16 + 32 = 49; flags outside it may have either value, except the synth bit
    // checked next.
    EXPECT_EQ(flags & (1 | 1 << 4 | 1 << 5), 1 | 1 << 4 | 1 << 5);  // editor, replacing, program chunks
    EXPECT_EQ(flags & (1 << 8), 0);                                  // no synth
    EXPECT_EQ(ReadInt32(effect, 112), 1131574868);
    EXPECT_EQ(ReadInt32(effect, 40), 1);
    EXPECT_EQ(ReadInt32(effect, 44), 2);  // "Gain" and "On"
    EXPECT_EQ(ReadInt32(effect, 44), info.automatableCount);
    EXPECT_EQ(ReadInt32(effect, 80), info.reportedLatency);
    EXPECT_GT(host_.CountCalls(vst2::kHostIOChanged), 0);
    host_.Close();
  }
  EXPECT_TRUE(Records().empty());
}

namespace {

// The entry for another product's identity, through the module's hook, with this host's callback.
intptr_t gVersion = 2400;
// Answers 0 to all other requests, so creation also has to succeed with a host that offers nothing
// but its version.
intptr_t AnswerVersionOnly(vst2::Effect*, int32_t opcode, int32_t, intptr_t, void*, float) {
  return opcode == vst2::kHostVersion ? gVersion : 0;
}

}  // namespace

TEST_F(YAudioPluginVSTAdapterTest, UniqueIdComesFromTheIdentity) {
  const YProductIdentity corvane{"Corvane", "CrvC", "1.0", "Corvane Audio", "", ""};
  // The four characters of the code are packed with the first in the highest byte: C, r, v, C are
  // 67, 114, 118, 67, and ((67 * 256 + 114) * 256 + 118) * 256 + 67 = 1131574851.
  EXPECT_EQ(corvane.UniqueId(), 1131574851);
  vst2::Effect* effect = hooks_->createWithIdentity(&corvane, &AnswerVersionOnly);
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(ReadInt32(effect, 112), 1131574851);
  // This effect was made through the hook and not by host_, so the test has to close it itself.
  effect->dispatcher(effect, vst2::kEffectClose, 0, 0, nullptr, 0.0f);
}

TEST_F(YAudioPluginVSTAdapterTest, LayoutEdgeCases) {
  struct Case {
    const char* name;
    intptr_t version;
    const char* product;
    bool surround;
    // Edits a default shape, so a case states only what differs from it.
    std::function<void(CorvaneTestShape&)> shape;
    std::function<void(const vst2::Effect&, const CorvaneTestInstanceInfo&)> check;
  };
  const auto none = [](CorvaneTestShape&) {};
  const std::vector<Case> cases = {
      {"Dream II", 2400, "Dream II", false, none,
       [](const vst2::Effect&, const CorvaneTestInstanceInfo& info) {
         // The host name is matched whole and without regard to case: the next case differs only
         // in case and still matches, while the longer name after it does not.
         EXPECT_FALSE(info.useProcessLevel);
         EXPECT_STREQ(info.hostName, "Dream II");
       }},
      {"dream ii in another case", 2400, "dREAM ii", false, none,
       [](const vst2::Effect&, const CorvaneTestInstanceInfo& info) { EXPECT_FALSE(info.useProcessLevel); }},
      {"a longer name", 2400, "Dream II Pro", false, none,
       [](const vst2::Effect&, const CorvaneTestInstanceInfo& info) { EXPECT_TRUE(info.useProcessLevel); }},
      {"no product string", 2400, "", false, none,
       [](const vst2::Effect&, const CorvaneTestInstanceInfo& info) {
         EXPECT_STREQ(info.hostName, "");
         EXPECT_TRUE(info.useProcessLevel);
       }},
      {"In and Out", 2400, "Host", false, none,
       [](const vst2::Effect& effect, const CorvaneTestInstanceInfo& info) {
         // An ASSERT in a check returns from the lambda only. It guards the pin indexing below,
         // and the loop still closes the effect afterwards.
         ASSERT_EQ(info.inputPinCount, 2);
         ASSERT_EQ(info.outputPinCount, 2);
         EXPECT_STREQ(info.inputPins[0], "In 1");
         EXPECT_STREQ(info.inputPins[1], "In 2");
         EXPECT_STREQ(info.outputPins[0], "Out 1");
         EXPECT_STREQ(info.outputPins[1], "Out 2");
         EXPECT_EQ(effect.numInputs, 2);
         EXPECT_EQ(effect.numOutputs, 2);
         EXPECT_EQ(info.hostInputTotal, 2);
         EXPECT_EQ(info.interfaceInputs, 2);
         EXPECT_TRUE(info.arrangementExact);
       }},
      {"bus name ending in a digit", 2400, "Host", false,
       [](CorvaneTestShape& s) { std::strcpy(s.outputBusName, "Out 3"); },
       [](const vst2::Effect&, const CorvaneTestInstanceInfo& info) {
         // With a bus name that ends in a digit, a bare channel number would read as part of the
         // name, so " ch " goes between them.
         ASSERT_EQ(info.outputPinCount, 2);
         EXPECT_STREQ(info.outputPins[0], "Out 3 ch 1");
         EXPECT_STREQ(info.outputPins[1], "Out 3 ch 2");
       }},
      {"three output buses", 2400, "Host", false, [](CorvaneTestShape& s) { s.outputBuses = 3; },
       [](const vst2::Effect& effect, const CorvaneTestInstanceInfo& info) {
         // Three buses of two channels make six pins; index 5 is the second channel of the third
         // bus.
         ASSERT_EQ(info.outputPinCount, 6);
         EXPECT_STREQ(info.outputPins[5], "Out 3 ch 2");
         EXPECT_EQ(effect.numOutputs, 6);
       }},
      {"surround keeps six channels", 2400, "Host", true, [](CorvaneTestShape& s) { s.channels = 6; },
       [](const vst2::Effect& effect, const CorvaneTestInstanceInfo& info) {
         EXPECT_EQ(info.channelCount, 6);
         EXPECT_EQ(effect.numInputs, 6);
         EXPECT_STREQ(info.inputPins[5], "In 6");
       }},
      {"version 2200 forces stereo despite surround", 2200, "Host", true,
       [](CorvaneTestShape& s) { s.channels = 6; },
       [](const vst2::Effect& effect, const CorvaneTestInstanceInfo& info) {
         // Six channels need both the surround setting and a recent enough host version; lacking
         // either, as here and in the next case, the layout falls back to stereo.
         EXPECT_EQ(info.channelCount, 2);
         EXPECT_EQ(effect.numInputs, 2);
       }},
      {"no surround: stereo", 2400, "Host", false, [](CorvaneTestShape& s) { s.channels = 6; },
       [](const vst2::Effect&, const CorvaneTestInstanceInfo& info) { EXPECT_EQ(info.channelCount, 2); }},
      {"version 99 without input bus", 99, "Host", false, [](CorvaneTestShape& s) { s.inputBuses = 0; },
       [](const vst2::Effect& effect, const CorvaneTestInstanceInfo& info) {
         // The host is told of two inputs although no bus stands behind them, so the adapter's own
         // total and pin count stay at 0. Code that handles inputs must not take numInputs for the
         // number of real channels.
         EXPECT_EQ(effect.numInputs, 2);
         EXPECT_EQ(info.hostInputTotal, 0);
         EXPECT_EQ(info.inputPinCount, 0);
       }},
      {"MIDI without input bus is a synth", 2400, "Host", false,
       [](CorvaneTestShape& s) {
         s.inputBuses = 0;
         s.midiInput = true;
       },
       [](const vst2::Effect& effect, const CorvaneTestInstanceInfo&) {
         // The synth flag needs both conditions, MIDI input and no input bus; the next case adds
         // the bus and loses the flag.
         EXPECT_NE(effect.flags & vst2::kFlagIsSynth, 0);
         EXPECT_EQ(effect.numInputs, 0);
       }},
      {"MIDI with an input bus is no synth", 2400, "Host", false, [](CorvaneTestShape& s) { s.midiInput = true; },
       [](const vst2::Effect& effect, const CorvaneTestInstanceInfo&) {
         EXPECT_EQ(effect.flags & vst2::kFlagIsSynth, 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CorvaneTestShape shape;
    c.shape(shape);
    hooks_->setShape(&shape);
    hooks_->setSurround(c.surround);
    host_.version = c.version;
    host_.productString = c.product;
    vst2::Effect* effect = host_.Create();
    ASSERT_NE(effect, nullptr);
    c.check(*effect, Inspect());
    host_.Close();
  }
  EXPECT_TRUE(Records().empty());
}

// The throw comes while the layout is being built, so the host gets a usable object whose record
// was never filled in: id, flags and latency are 0, with two inputs and two outputs.
TEST_F(YAudioPluginVSTAdapterTest, ExceptionInConstructionLeavesTheEffectBaseDefaults) {
  CorvaneTestShape shape;
  shape.throwAt = CorvaneTestThrow::BusName;
  hooks_->setShape(&shape);
  host_.productString = "Bitwig Studio";
  vst2::Effect* effect = host_.Create();
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(Records(), std::vector<std::string>{"warning: The test product has no bus names."});
  EXPECT_EQ(ReadInt32(effect, 112), 0);
  EXPECT_EQ(ReadInt32(effect, 48), 2);
  EXPECT_EQ(ReadInt32(effect, 52), 2);
  EXPECT_EQ(ReadInt32(effect, 56), 0);
  EXPECT_EQ(ReadInt32(effect, 80), 0);
  const CorvaneTestInstanceInfo info = Inspect();
  EXPECT_TRUE(info.attached);
  EXPECT_EQ(info.inputPinCount, 0);
  EXPECT_EQ(info.outputPinCount, 0);
  EXPECT_FALSE(info.hasEditorObject);
  // Detection of the host does not depend on the bus names, so it holds despite the throw.
  EXPECT_TRUE(info.bitwigDetected);
  EXPECT_EQ(host_.Dispatch(vst2::kEffectGetVstVersion), 2400);
}

// By the time initialization throws the record is complete, so the id is the real one and audio
// must still run after the warning.
TEST_F(YAudioPluginVSTAdapterTest, ExceptionInInitializeIsShownAndTheInstanceWorks) {
  CorvaneTestShape shape;
  shape.throwAt = CorvaneTestThrow::Initialize;
  hooks_->setShape(&shape);
  vst2::Effect* effect = host_.Create();
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(Records(), std::vector<std::string>{"warning: The test product failed to initialize."});
  EXPECT_TRUE(Inspect().attached);
  EXPECT_EQ(ReadInt32(effect, 112), 1131574868);
  host_.Dispatch(vst2::kEffectSetSampleRate, 0, 0, nullptr, 48000.0f);
  host_.Dispatch(vst2::kEffectMainsChanged, 0, 1);
  host_.Process(256, Vst2TestHost::Buffers::Separate);
  ASSERT_NE(host_.Output(1), nullptr);
  // Frame 255 is the last of the 256, so a block cut short would show here. The channels carry
  // different values, 1 and 2, so swapped channels would show too.
  EXPECT_EQ(host_.Output(0)[255], 1.0f);
  EXPECT_EQ(host_.Output(1)[255], 2.0f);
}

TEST_F(YAudioPluginVSTAdapterTest, ProcessesSeparateAndInPlaceBuffers) {
  ASSERT_NE(host_.Create(), nullptr);
  host_.Dispatch(vst2::kEffectSetSampleRate, 0, 0, nullptr, 48000.0f);
  host_.Dispatch(vst2::kEffectMainsChanged, 0, 1);
  // Both modes run on the same instance without a restart, so a host may switch between them from
  // block to block.
  for (Vst2TestHost::Buffers buffers : {Vst2TestHost::Buffers::Separate, Vst2TestHost::Buffers::InPlace}) {
    host_.Process(512, buffers);
    for (int32_t c = 0; c < 2; ++c) {
      for (int32_t i : {0, 511}) EXPECT_EQ(host_.Output(c)[i], static_cast<float>(c + 1)) << c << " " << i;
    }
  }
  EXPECT_TRUE(Records().empty());
}

// Scanners run the module in a process of their own, where no test can call the hooks.
TEST_F(YAudioPluginVSTAdapterTest, ShapeFromTheEnvironmentWhenNoneIsSet) {
  // The unknown key must not disturb the others. The final 1 replaces a value already in the
  // environment.
  setenv(kCorvaneTestShapeVariable, "channels=2,inputs=0,outputs=2,midi-in=1,unknown=7", 1);
  vst2::Effect* effect = host_.Create();
  // Removed before the first ASSERT, which could return early and leave the variable to later
  // tests in this process.
  unsetenv(kCorvaneTestShapeVariable);
  ASSERT_NE(effect, nullptr);
  EXPECT_NE(effect->flags & vst2::kFlagIsSynth, 0);
  EXPECT_EQ(effect->numInputs, 0);
  // The outputs key counts buses, not channels: 2 buses of 2 channels give 4.
  EXPECT_EQ(effect->numOutputs, 4);
}
