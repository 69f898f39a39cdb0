// The Corvane module as the hosts load it: the VST2 entry gives an effect with the unique id
// "CrvC", the VST3 bundle's factory one class whose id ends in the code twice; a refused state is
// reported once; and both entries render one input to the bits the render host gives. An instance
// reads and creates the user's data folder: the password database this program answers with puts
// the home into a temporary folder, so no test touches the real one.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "hosts/Vst2TestHost.h"
#include "hosts/Vst3TestHost.h"
#include "core/streams/YMemoryStream.h"
#include "model/base/YPluginCreateInfo.h"
#include "plugin/core/YAudioPlugin.h"
#include "product/CorvaneProduct.h"
#include "render/YRenderHost.h"
#include "render/YTestSignal.h"
#include "vst2/VST2Interface.h"
#include "vst3/VST3Interface.h"

namespace {

std::string& FakeHome() {
  static std::string home;
  return home;
}

}  // namespace

// The module resolves the user's home through this program's definition (exported for it).
extern "C" __attribute__((visibility("default"))) int getpwuid_r(uid_t uid, struct passwd* record, char* buffer,
                                                                  size_t size, struct passwd** found) {
  using Real = int (*)(uid_t, struct passwd*, char*, size_t, struct passwd**);
  static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "getpwuid_r"));
  const int status = real(uid, record, buffer, size, found);
  const std::string& home = FakeHome();
  if (status != 0 || *found == nullptr || home.empty()) return status;
  if (home.size() + 1 > size) return ERANGE;
  std::memcpy(buffer, home.c_str(), home.size() + 1);
  record->pw_dir = buffer;
  return 0;
}

namespace {

class CorvaneModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/corvane-product-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    FakeHome() = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(FakeHome(), ignored);
    FakeHome().clear();
  }
};

std::vector<std::string> DefinedDynamicSymbols(const std::string& path) {
  std::vector<std::string> names;
  const std::string command = "nm -D --defined-only '" + path + "'";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return names;
  char line[512];
  while (fgets(line, sizeof(line), pipe) != nullptr) {
    std::string text(line);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    const size_t space = text.find_last_of(' ');
    names.push_back(space == std::string::npos ? text : text.substr(space + 1));
  }
  pclose(pipe);
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(CorvaneModuleTest, ExportsExactlyTheHostsEntries) {
  std::vector<std::string> expected = {"MAIN", "VSTPluginMain", "YVST2DispatchCreateInstance", "main",
                                       "YAAXDispatchCreateGUI", "YAAXDispatchCreateInstance",
                                       "YAAXDispatchGetPluginInformation", "YAAXProcessCallback",
                                       "ExitDll", "GetPluginFactory", "InitDll", "ModuleEntry", "ModuleExit",
                                       "YVST3DispatchCreateInstance"};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(DefinedDynamicSymbols(CORVANE_PRODUCT_VST2_MODULE), expected);
}

TEST_F(CorvaneModuleTest, TheVST2EntryGivesAnEffectWithTheProductsUniqueId) {
  Vst2TestHost host;
  ASSERT_TRUE(host.Load(CORVANE_PRODUCT_VST2_MODULE, Vst2TestHost::DefaultLoadMode())) << host.LastError();
  vst2::Effect* effect = host.Create();
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(effect->uniqueID, static_cast<int32_t>(('C' << 24) | ('r' << 16) | ('v' << 8) | 'C'));
  host.Close();
  host.Unload();
  // The instance's data went to the temporary home.
  EXPECT_FALSE(std::filesystem::is_empty(FakeHome()));
}

TEST_F(CorvaneModuleTest, TheVST3FactoryOffersOneClassWithTheProductsId) {
  Vst3TestHost host;
  ASSERT_TRUE(host.Load(std::string(CORVANE_PRODUCT_VST3_BUNDLE) + "/Contents/x86_64-linux/Corvane.so",
                        Vst3TestHost::DefaultLoadMode()))
      << host.LastError();
  vst3::IPluginFactory* factory = host.Factory();
  ASSERT_NE(factory, nullptr);
  vst3::PFactoryInfo factoryInfo{};
  ASSERT_EQ(factory->getFactoryInfo(&factoryInfo), vst3::kResultOk);
  EXPECT_STREQ(factoryInfo.vendor, "Corvane Audio");
  ASSERT_EQ(factory->countClasses(), 1);
  vst3::PClassInfo info{};
  ASSERT_EQ(factory->getClassInfo(0, &info), vst3::kResultOk);
  EXPECT_EQ(std::string(info.cid, 16), "oxeWpaorCrvCCrvC");
  EXPECT_STREQ(info.name, "Corvane");
  host.Unload();
}

// A state the product refuses, handed over by each host: the warning names the product, on one
// line of standard error (no prompt answers in a host process here), its kind said once.
TEST_F(CorvaneModuleTest, ARefusedStateIsReportedOnceUnderTheProductsName) {
  const std::string expected = "Warning: Error loading plugin settings for Corvane.\n\nInvalid file contents.\n";
  std::vector<uint8_t> garbage(256);
  for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<uint8_t>(i * 37 + 11);
  {
    SCOPED_TRACE("VST2");
    Vst2TestHost host;
    ASSERT_TRUE(host.Load(CORVANE_PRODUCT_VST2_MODULE, Vst2TestHost::DefaultLoadMode())) << host.LastError();
    ASSERT_NE(host.Create(), nullptr);
    host.Dispatch(vst2::kEffectOpen);
    std::vector<uint8_t> bytes = garbage;
    ::testing::internal::CaptureStderr();
    host.Dispatch(vst2::kEffectSetChunk, 0, static_cast<intptr_t>(bytes.size()), bytes.data());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), expected);
    host.Close();
    host.Unload();
  }
  {
    SCOPED_TRACE("VST3");
    Vst3TestHost host;
    ASSERT_TRUE(host.Load(std::string(CORVANE_PRODUCT_VST3_BUNDLE) + "/Contents/x86_64-linux/Corvane.so",
                          Vst3TestHost::DefaultLoadMode()) && host.Create())
        << host.LastError();
    Vst3TestHost::MemoryStream stream;
    stream.bytes = garbage;
    ::testing::internal::CaptureStderr();
    EXPECT_NE(host.component->setState(&stream), vst3::kResultOk);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), expected);
    host.Unload();
  }
}

// ---- one render through every entry ----

constexpr double kRenderRate = 48000.0;
constexpr int32_t kRenderBlock = 512;

struct StereoTake {
  std::vector<float> left;
  std::vector<float> right;
};

// Four seconds of the render tool's test signal, where the preamp saturator works and the drift
// takes eight steps; the right channel at half the level, so that a swap of the channels shows.
StereoTake RenderInput() {
  const YTestSignal signal = MakeTestSignal(kRenderRate);
  StereoTake take;
  take.left.assign(signal.samples.begin(), signal.samples.begin() + static_cast<std::ptrdiff_t>(4 * kRenderRate));
  take.right = take.left;
  for (float& x : take.right) x *= 0.5f;
  return take;
}

bool SameBits(const StereoTake& a, const StereoTake& b) {
  return a.left.size() == b.left.size() && a.right.size() == b.right.size() &&
         std::memcmp(a.left.data(), b.left.data(), a.left.size() * sizeof(float)) == 0 &&
         std::memcmp(a.right.data(), b.right.data(), a.right.size() * sizeof(float)) == 0;
}

// Where the two takes first differ, for the failure message.
std::string FirstDifference(const StereoTake& a, const StereoTake& b) {
  for (size_t i = 0; i < std::min(a.left.size(), b.left.size()); ++i) {
    if (std::memcmp(&a.left[i], &b.left[i], sizeof(float)) != 0 || std::memcmp(&a.right[i], &b.right[i], sizeof(float)) != 0) {
      char text[128];
      std::snprintf(text, sizeof text, "frame %zu: %.9g %.9g / %.9g %.9g", i, a.left[i], a.right[i], b.left[i], b.right[i]);
      return text;
    }
  }
  return "lengths " + std::to_string(a.left.size()) + " / " + std::to_string(b.left.size());
}

// The render host's transport, which the entries get too: 120 bpm, 4/4, the bar at 0 and the
// positions of the block's first frame; offline. The render host plays, and the VST2 adapter takes
// an offline block for a playing one; the VST3 entry plays only when told, and standing it counts
// the drift's positions itself from the first frame, which must give the same bits.
struct HostTransport {
  bool ticks = false;    // the song position on Ardour's grid of 1920 ticks a quarter note
  bool playing = false;  // the VST3 entry's transport runs
  // Blocks of silence run in real time with the transport stopped at the song's start before
  // the take, as a host runs its plug-ins while it prepares an export; the take then plays in real
  // time, or offline when the host switches to it (which sets the plug-in up again).
  int32_t stoppedBlocks = 0;
  bool offlineAfterStop = false;
};

double SongPosition(int64_t frame, const HostTransport& transport) {
  const double exact = static_cast<double>(frame) * 2.0 / kRenderRate;
  return transport.ticks ? std::nearbyint(exact * 1920.0) / 1920.0 : exact;
}

// With a factory preset's name, the preset is loaded first, as the preset box loads it, and state
// receives the host state block the render host then saves (what a session keeps).
StereoTake RenderThroughTheRenderHost(const StereoTake& input, const char* preset = nullptr,
                                      std::vector<uint8_t>* state = nullptr) {
  YRenderHost host;
  host.Attach(CreateProductInstance(YPluginCreateInfo{nullptr, YString("Corvane"), YString()}));
  if (preset != nullptr) host.GetPlugin()->LoadFactoryPreset(YString(preset));
  if (state != nullptr) {
    YMemoryStream block;
    host.SaveStateForHost(block);
    state->assign(block.GetData(), block.GetData() + block.Size());
  }
  host.Prepare({kRenderRate, kRenderBlock, 1});
  // Nothing to compensate, so the entries' frame i is the render host's too.
  EXPECT_EQ(host.GetRenderLatency(), 0);
  StereoTake out{std::vector<float>(input.left.size()), std::vector<float>(input.left.size())};
  const float* in[2] = {input.left.data(), input.right.data()};
  float* to[2] = {out.left.data(), out.right.data()};
  host.Render(in, 2, static_cast<int64_t>(input.left.size()), to, nullptr);
  return out;
}

// The entries' blocks: sizes in turn (repeated), the host prepared for the largest of them.
const std::vector<int32_t> kRenderBlocks = {kRenderBlock};

StereoTake RenderThroughVST2(const StereoTake& input, const HostTransport& transport,
                             const std::vector<int32_t>& sizes = kRenderBlocks,
                             const std::vector<uint8_t>* state = nullptr) {
  Vst2TestHost host;
  StereoTake out;
  if (!host.Load(CORVANE_PRODUCT_VST2_MODULE, Vst2TestHost::DefaultLoadMode())) {
    ADD_FAILURE() << host.LastError();
    return out;
  }
  vst2::Effect* effect = host.Create();
  if (effect == nullptr || effect->numInputs != 2 || effect->numOutputs != 2) {
    ADD_FAILURE() << "no stereo effect";
    return out;
  }
  host.processLevel = vst2::kProcessLevelOffline;
  host.giveTimeInfo = true;
  host.timeInfo.sampleRate = kRenderRate;
  host.timeInfo.tempo = 120.0;
  host.timeInfo.timeSigNumerator = 4;
  host.timeInfo.timeSigDenominator = 4;
  host.timeInfo.flags = vst2::kTimeTempoValid | vst2::kTimeSigValid | vst2::kTimePpqPosValid | vst2::kTimeBarsValid;
  host.Dispatch(vst2::kEffectOpen);
  if (state != nullptr) {
    std::vector<uint8_t> chunk = *state;
    EXPECT_EQ(host.Dispatch(vst2::kEffectSetChunk, 0, static_cast<intptr_t>(chunk.size()), chunk.data()), 1);
  }
  host.Dispatch(vst2::kEffectSetSampleRate, 0, 0, nullptr, static_cast<float>(kRenderRate));
  host.Dispatch(vst2::kEffectSetBlockSize, 0, *std::max_element(sizes.begin(), sizes.end()));
  host.Dispatch(vst2::kEffectMainsChanged, 0, 1);
  const size_t frames = input.left.size();
  out.left.assign(frames, 0.0f);
  out.right.assign(frames, 0.0f);
  StereoTake in = input;
  if (transport.stoppedBlocks > 0) {
    const int32_t n = sizes[0];
    std::vector<float> silence(static_cast<size_t>(n), 0.0f);
    std::vector<float> ignored(static_cast<size_t>(n));
    host.processLevel = vst2::kProcessLevelRealtime;
    host.timeInfo.samplePos = 0.0;
    host.timeInfo.ppqPos = 0.0;
    for (int32_t b = 0; b < transport.stoppedBlocks; ++b) {
      float* inputs[2] = {silence.data(), silence.data()};
      float* outputs[2] = {ignored.data(), ignored.data()};
      effect->processReplacing(effect, inputs, outputs, n);
    }
    if (transport.offlineAfterStop) {
      host.processLevel = vst2::kProcessLevelOffline;
    } else {
      host.timeInfo.flags |= vst2::kTimeTransportPlaying;
    }
  }
  for (size_t at = 0, k = 0; at < frames; at += static_cast<size_t>(sizes[k++ % sizes.size()])) {
    const auto n = static_cast<int32_t>(std::min<size_t>(static_cast<size_t>(sizes[k % sizes.size()]), frames - at));
    host.timeInfo.samplePos = static_cast<double>(at);
    host.timeInfo.ppqPos = SongPosition(static_cast<int64_t>(at), transport);
    float* inputs[2] = {in.left.data() + at, in.right.data() + at};
    float* outputs[2] = {out.left.data() + at, out.right.data() + at};
    effect->processReplacing(effect, inputs, outputs, n);
  }
  host.Close();
  host.Unload();
  return out;
}

StereoTake RenderThroughVST3(const StereoTake& input, const HostTransport& transport,
                             const std::vector<int32_t>& sizes = kRenderBlocks,
                             const std::vector<uint8_t>* state = nullptr) {
  Vst3TestHost host;
  StereoTake out;
  if (!host.Load(std::string(CORVANE_PRODUCT_VST3_BUNDLE) + "/Contents/x86_64-linux/Corvane.so", Vst3TestHost::DefaultLoadMode()) ||
      !host.Create()) {
    ADD_FAILURE() << host.LastError();
    return out;
  }
  if (state != nullptr) {
    Vst3TestHost::MemoryStream stream;
    stream.bytes = *state;
    EXPECT_EQ(host.component->setState(&stream), vst3::kResultOk);
  }
  vst3::ProcessSetup setup =
      Vst3TestHost::Setup(kRenderRate, vst3::kOffline, vst3::kSample32, *std::max_element(sizes.begin(), sizes.end()));
  host.processor->setupProcessing(setup);
  host.component->setActive(1);
  host.processor->setProcessing(1);
  const size_t frames = input.left.size();
  out.left.assign(frames, 0.0f);
  out.right.assign(frames, 0.0f);
  StereoTake in = input;
  vst3::ProcessContext context{};
  context.state = vst3::kTempoValid | vst3::kTimeSigValid | vst3::kProjectTimeMusicValid | vst3::kBarPositionValid |
                  (transport.playing ? vst3::kPlaying : 0u);
  context.sampleRate = kRenderRate;
  context.tempo = 120.0;
  context.timeSigNumerator = 4;
  context.timeSigDenominator = 4;
  Vst3StereoBlock block;
  for (size_t at = 0, k = 0; at < frames; at += static_cast<size_t>(sizes[k++ % sizes.size()])) {
    const auto n = static_cast<int32_t>(std::min<size_t>(static_cast<size_t>(sizes[k % sizes.size()]), frames - at));
    context.projectTimeSamples = static_cast<vst3::TSamples>(at);
    context.projectTimeMusic = SongPosition(static_cast<int64_t>(at), transport);
    float* inputs[2] = {in.left.data() + at, in.right.data() + at};
    float* outputs[2] = {out.left.data() + at, out.right.data() + at};
    vst3::ProcessData& data = block.Reset(inputs, outputs, n);
    data.processMode = vst3::kOffline;
    data.processContext = &context;
    host.processor->process(data);
  }
  host.processor->setProcessing(0);
  host.component->setActive(0);
  host.Unload();
  return out;
}

TEST_F(CorvaneModuleTest, TheEntriesAndTheRenderHostRenderOneInputBitForBit) {
  const StereoTake input = RenderInput();
  const StereoTake rendered = RenderThroughTheRenderHost(input);
  const StereoTake vst2 = RenderThroughVST2(input, HostTransport{});
  const StereoTake vst3 = RenderThroughVST3(input, HostTransport{});
  EXPECT_TRUE(SameBits(vst2, vst3)) << FirstDifference(vst2, vst3);
  EXPECT_TRUE(SameBits(rendered, vst2)) << FirstDifference(rendered, vst2);
  EXPECT_TRUE(SameBits(rendered, vst3)) << FirstDifference(rendered, vst3);
}

// Ardour reports the song position rounded to its ticks while the transport runs (at frame 1024
// 0.0427083 for 0.0426667 quarter notes); the entries still render the render host's bits.
TEST_F(CorvaneModuleTest, AHostThatRoundsItsSongPositionToTicksRendersTheRenderHostsBits) {
  const StereoTake input = RenderInput();
  const StereoTake rendered = RenderThroughTheRenderHost(input);
  const HostTransport ardour{true, true};
  const StereoTake vst2 = RenderThroughVST2(input, ardour);
  const StereoTake vst3 = RenderThroughVST3(input, ardour);
  EXPECT_TRUE(SameBits(rendered, vst2)) << FirstDifference(rendered, vst2);
  EXPECT_TRUE(SameBits(rendered, vst3)) << FirstDifference(rendered, vst3);
}

// A host that runs its plug-ins on silence with the transport stopped before it exports (Ardour
// does, for about two seconds) still exports the render host's bits, whether the take then plays in
// real time or offline: silence leaves a fresh instance as it is.
TEST_F(CorvaneModuleTest, BlocksRunStoppedBeforeTheTakeLeaveTheRenderHostsBits) {
  const StereoTake input = RenderInput();
  const StereoTake rendered = RenderThroughTheRenderHost(input);
  for (const HostTransport& preRolled : {HostTransport{true, true, 96, false}, HostTransport{true, true, 1, false},
                                         HostTransport{true, true, 47, true}}) {
    SCOPED_TRACE(testing::Message() << preRolled.stoppedBlocks << " stopped blocks, then "
                                    << (preRolled.offlineAfterStop ? "offline" : "in real time"));
    const StereoTake vst2 = RenderThroughVST2(input, preRolled, {1024});
    EXPECT_TRUE(SameBits(rendered, vst2)) << FirstDifference(rendered, vst2);
  }
}

// A host's block size is its own: odd sizes, single frames and sizes that change from block to
// block give through both entries the bits the render host gives at 512 frames.
TEST_F(CorvaneModuleTest, TheEntriesRenderTheRenderHostsBitsAtEveryBlockSize) {
  StereoTake input = RenderInput();
  input.left.resize(static_cast<size_t>(kRenderRate));  // one second keeps blocks of one frame quick
  input.right.resize(input.left.size());
  const StereoTake rendered = RenderThroughTheRenderHost(input);
  for (const std::vector<int32_t>& sizes : std::vector<std::vector<int32_t>>{{1}, {7}, {511}, {1, 300, 17, 4096, 64, 511, 2, 1000}}) {
    SCOPED_TRACE(testing::Message() << "blocks from " << sizes[0] << ", " << sizes.size() << " sizes");
    const StereoTake vst2 = RenderThroughVST2(input, HostTransport{}, sizes);
    const StereoTake vst3 = RenderThroughVST3(input, HostTransport{}, sizes);
    EXPECT_TRUE(SameBits(rendered, vst2)) << FirstDifference(rendered, vst2);
    EXPECT_TRUE(SameBits(rendered, vst3)) << FirstDifference(rendered, vst3);
  }
}

// A factory preset, picked in a session and kept in its state, plays through both entries as the
// render tool plays it: the same bits, and not the defaults' bits.
TEST_F(CorvaneModuleTest, AFactoryPresetKeptInTheStatePlaysThroughEveryEntry) {
  const StereoTake input = RenderInput();
  std::vector<uint8_t> state;
  const StereoTake rendered = RenderThroughTheRenderHost(input, "Drum Bus Punch", &state);
  ASSERT_FALSE(state.empty());
  EXPECT_FALSE(SameBits(rendered, RenderThroughTheRenderHost(input)));
  const StereoTake vst2 = RenderThroughVST2(input, HostTransport{}, kRenderBlocks, &state);
  const StereoTake vst3 = RenderThroughVST3(input, HostTransport{}, kRenderBlocks, &state);
  EXPECT_TRUE(SameBits(rendered, vst2)) << FirstDifference(rendered, vst2);
  EXPECT_TRUE(SameBits(rendered, vst3)) << FirstDifference(rendered, vst3);
}

}  // namespace
