// A session renders the same every time: instances that take one host state, and an instance
// beside the one that saved it, play one input to the same bits, the drift modulator running.
#include "product/CustomPlugin.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "core/containers/YBuffer.h"
#include "core/streams/YMemoryStream.h"
#include "model/base/YPluginCreateInfo.h"
#include "modules/catalogue/ModuleRegistration.h"
#include "plugin/modulators/YLFO.h"
#include "render/YRenderHost.h"
#include "render/YRenderParameters.h"
#include "render/YTestSignal.h"

namespace {

constexpr double kRepeatRate = 48000.0;

// The render host's instance of the product, set up as a host would before its first block.
std::unique_ptr<YRenderHost> ProductInstance() {
  RegisterCatalogueModules();
  auto host = std::make_unique<YRenderHost>();
  host->Attach(new CustomPlugin(YPluginCreateInfo{nullptr, YString("Corvane"), YString()}));
  return host;
}

// Settings away from the defaults that the saturator and the drift answer to: the American
// strip, the saturator driven hard, and a few knobs moved.
void ConfigureAwayFromDefaults(YRenderHost& host) {
  YAudioPlugin& plugin = *host.GetPlugin();
  SetConsoleStyle(plugin, YConsoleStyle::American);
  for (const char* assignment : {"Mojo=100 %", "American EQ/Low shelf gain=+4 dB", "Volume OUT=-3 dB"}) {
    SetRenderParameter(plugin, assignment);
  }
}

std::vector<uint8_t> HostState(YRenderHost& host) {
  YMemoryStream stream;
  host.SaveStateForHost(stream);
  const YBuffer block = stream.Detach();
  return std::vector<uint8_t>(block.Data(), block.Data() + block.Size());
}

void LoadHostState(YRenderHost& host, const std::vector<uint8_t>& bytes) {
  YBuffer block;
  block.AttachExternal(const_cast<uint8_t*>(bytes.data()), static_cast<int64_t>(bytes.size()));
  ASSERT_TRUE(host.LoadStateFromHost(block));
}

// Four seconds of the render tool's test signal (the calibration tone drives the saturator, the
// drift takes eight steps), in blocks of 512, both channels of the output one after the other.
std::vector<float> RenderFourSeconds(YRenderHost& host) {
  static const YTestSignal signal = MakeTestSignal(kRepeatRate);
  const auto frames = static_cast<int64_t>(4 * kRepeatRate);
  host.Prepare({kRepeatRate, 512, 1});
  std::vector<float> out(static_cast<size_t>(2 * frames));
  const float* in[1] = {signal.samples.data()};
  float* to[2] = {out.data(), out.data() + frames};
  host.Render(in, 1, frames, to, nullptr);
  return out;
}

bool SameFloats(const std::vector<float>& a, const std::vector<float>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

TEST(CustomPluginRepeatTest, TwoInstancesWithOneStateRenderAlike) {
  auto source = ProductInstance();
  ConfigureAwayFromDefaults(*source);
  const std::vector<uint8_t> state = HostState(*source);
  auto first = ProductInstance();
  auto second = ProductInstance();
  LoadHostState(*first, state);
  LoadHostState(*second, state);
  ASSERT_TRUE(first->GetPlugin()->GetModulator(0)->Enabled.GetValue());  // the drift runs
  const std::vector<float> a = RenderFourSeconds(*first);
  const std::vector<float> b = RenderFourSeconds(*second);
  EXPECT_TRUE(SameFloats(a, b));
  // Not the defaults' sound: the state reached both.
  auto plain = ProductInstance();
  EXPECT_FALSE(SameFloats(a, RenderFourSeconds(*plain)));
}

TEST(CustomPluginRepeatTest, AStateLoadedIntoAFreshInstanceRendersAsTheOriginal) {
  auto original = ProductInstance();
  ConfigureAwayFromDefaults(*original);
  const std::vector<uint8_t> state = HostState(*original);
  auto fresh = ProductInstance();
  LoadHostState(*fresh, state);
  EXPECT_TRUE(SameFloats(RenderFourSeconds(*original), RenderFourSeconds(*fresh)));
}

// A set-up starts every block from silence, so a new instance's first render is the one after any
// later set-up: nothing a first block moves (the console equalizer's saturation ramp) survives one.
TEST(CustomPluginRepeatTest, AFreshInstanceRendersAsAfterASecondSetUp) {
  auto host = ProductInstance();
  const std::vector<float> first = RenderFourSeconds(*host);
  EXPECT_TRUE(SameFloats(RenderFourSeconds(*host), first));
}

}  // namespace
