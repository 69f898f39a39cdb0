// The built Corvane module where hosts meet its own threads, through each format's host: state
// loads on a host thread while the audio thread plays and the instance's 100 ms tick reports the
// latency; instances created at once on two host threads, each naming the one module they share;
// the editor opened and closed on the host's thread while the shared message thread ticks. What
// each case checks itself is small (loads taken, instances made, editors up); the races are what
// ThreadSanitizer reports when ./build.sh tsan runs these tests.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "hosts/Vst3TestHost.h"
#include "hosts/stress/CorvaneStressHost.h"
#include "support/YProgressWatchdog.h"

// The format by its name in failure messages and the test list (CorvaneModuleStressTest.cpp).
void PrintTo(CorvaneStressHost::Format format, std::ostream* out);

namespace {

using Format = CorvaneStressHost::Format;

constexpr double kRate = 48000.0;
constexpr int32_t kMaxBlock = 4096;
constexpr int32_t kBlock = 256;
// A host window id; the headless window system only records it.
constexpr uint64_t kHostWindow = 0x3a00007;

// Under ThreadSanitizer every call is many times slower, so fewer rounds still span many ticks.
constexpr int32_t Rounds(int32_t plain, int32_t tsan) {
#if defined(__SANITIZE_THREAD__)
  (void)plain;
  return tsan;
#else
  (void)tsan;
  return plain;
#endif
}

// One block of a quiet tone through the instance; false when an output sample is not finite.
bool PlayBlock(CorvaneStressHost& host) {
  std::array<std::array<float, kBlock>, 2> in{};
  std::array<std::array<float, kBlock>, 2> out{};
  for (int32_t i = 0; i < kBlock; ++i) in[0][static_cast<size_t>(i)] = in[1][static_cast<size_t>(i)] = 0.1f * std::sin(0.05f * i);
  float* inputs[2] = {in[0].data(), in[1].data()};
  float* outputs[2] = {out[0].data(), out[1].data()};
  host.Process(inputs, outputs, kBlock);
  for (const auto& channel : out) {
    for (const float x : channel) {
      if (!std::isfinite(x)) return false;
    }
  }
  return true;
}

// Every automatable row set to a value of the seed's sequence and applied by a block, then the
// state: the states of two seeds differ in everything a load sets up again (oversampling, the
// styles and with them the latency).
std::vector<uint8_t> RandomState(CorvaneStressHost& host, uint32_t seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> value(0.0, 1.0);
  for (int32_t row = 0; row < host.ParameterCount(); ++row) host.Automate(row, value(random));
  PlayBlock(host);
  return host.SaveState();
}

std::string RaceFormatName(const ::testing::TestParamInfo<Format>& info) { return CorvaneStressHost::FormatName(info.param); }

class CorvaneModuleRaceTest : public ::testing::TestWithParam<Format> {};

// A host thread loads two states in turn while the audio thread plays: each load sets the plug-in
// up again (its oversampling factor, its routing and the latency they make) while the instance's
// tick, on the shared message thread, reads the latency to report it and the block road checks it.
TEST_P(CorvaneModuleRaceTest, StateLoadsBesideTheLatencyTickAndBlocksThreads) {
  CorvaneStressHost host(GetParam());
  ASSERT_TRUE(host.Load()) << host.LastError();
  ASSERT_TRUE(host.Create());
  host.Start(kRate, kMaxBlock);
  const std::array<std::vector<uint8_t>, 2> states = {RandomState(host, 4), RandomState(host, 5)};
  ASSERT_FALSE(states[0].empty());
  ASSERT_NE(states[0], states[1]);

  std::atomic<bool> stop{false};
  std::atomic<bool> finite{true};
  YProgressWatchdog watchdog("state loads beside the tick and blocks", {"host thread", "audio thread"});
  std::thread audio([&] {
    while (!stop.load()) {
      if (!PlayBlock(host)) finite = false;
      watchdog.Advance(1);
      std::this_thread::yield();  // a block, then a pause, as a host plays
    }
    watchdog.Done(1);
  });
  int32_t refused = 0;
  const int32_t loads = Rounds(60, 24);
  for (int32_t i = 0; i < loads; ++i) {
    if (!host.LoadState(states[static_cast<size_t>(i % 2)])) ++refused;
    watchdog.Advance(0);
  }
  watchdog.Done(0);
  stop = true;
  audio.join();
  EXPECT_EQ(refused, 0);
  EXPECT_TRUE(finite.load());
  host.Unload();
}

// Two host threads create an instance each at the same moment, play a block and destroy it, round
// after round: each creation initialises its plug-in, which names the module the two share.
TEST_P(CorvaneModuleRaceTest, InstancesCreatedAtOnceOnTwoThreadsThreads) {
  std::array<CorvaneStressHost, 2> hosts = {CorvaneStressHost(GetParam()), CorvaneStressHost(GetParam())};
  for (CorvaneStressHost& host : hosts) ASSERT_TRUE(host.Load()) << host.LastError();
  const int32_t rounds = Rounds(6, 3);
  std::array<int32_t, 2> failures{};
  std::mutex mutex;
  std::condition_variable turn;
  int32_t ready = 0;
  YProgressWatchdog watchdog("instances created at once", 2, "host thread");
  auto run = [&](size_t which) {
    CorvaneStressHost& host = hosts[which];
    for (int32_t round = 0; round < rounds; ++round) {
      {
        // Both threads leave together, so both creations run at once.
        std::unique_lock<std::mutex> hold(mutex);
        ++ready;
        turn.notify_all();
        turn.wait(hold, [&] { return ready >= 2 * (round + 1); });
      }
      if (host.Create()) {
        host.Start(kRate, kMaxBlock);
        if (!PlayBlock(host)) ++failures[which];
        host.Destroy();
      } else {
        ++failures[which];
      }
      watchdog.Advance(which);
    }
    watchdog.Done(which);
  };
  std::thread first(run, 0);
  std::thread second(run, 1);
  first.join();
  second.join();
  EXPECT_EQ(failures[0], 0);
  EXPECT_EQ(failures[1], 0);
  for (CorvaneStressHost& host : hosts) host.Unload();
}

// The host's thread opens the editor, lets it idle, plays blocks and closes it, again and again,
// while the shared message thread runs the ticks that update the open editor: the VST2 host as
// hosts drive it (idle calls), the VST3 host without a run loop, so the ticks stay on the shared
// thread for as long as the editor is up.
TEST_P(CorvaneModuleRaceTest, EditorOpenedAndClosedBesideTheSharedMessageThreadThreads) {
  const int32_t cycles = Rounds(8, 30);
  int32_t opened = 0;
  if (GetParam() == Format::kVST2) {
    CorvaneStressHost host(GetParam());
    ASSERT_TRUE(host.Load()) << host.LastError();
    ASSERT_TRUE(host.Create());
    host.Start(kRate, kMaxBlock);
    ASSERT_TRUE(host.HasEditor());
    for (int32_t k = 0; k < cycles; ++k) {
      if (host.OpenEditor(kHostWindow)) ++opened;
      for (int32_t i = 0; i < 3; ++i) {
        host.IdleEditor();
        EXPECT_TRUE(PlayBlock(host));
      }
      host.CloseEditor();
    }
    host.Unload();
  } else {
    Vst3TestHost host;
    ASSERT_TRUE(host.Load(CORVANE_PRODUCT_VST3_BUNDLE "/Contents/x86_64-linux/Corvane.so", Vst3TestHost::DefaultLoadMode())) << host.LastError();
    ASSERT_TRUE(host.Create());
    vst3::ProcessSetup setup = Vst3TestHost::Setup(kRate, vst3::kRealtime, vst3::kSample32, kMaxBlock);
    host.processor->setupProcessing(setup);
    host.component->setActive(1);
    Vst3TestHost::PlugFrame frame;
    frame.withRunLoop = false;
    for (int32_t k = 0; k < cycles; ++k) {
      vst3::IPlugView* view = host.controller->createView("editor");
      ASSERT_NE(view, nullptr);
      view->setFrame(&frame);
      if (view->attached(reinterpret_cast<void*>(kHostWindow), "X11EmbedWindowID") == vst3::kResultOk) ++opened;
      view->removed();
      view->setFrame(nullptr);
      view->release();
    }
    host.component->setActive(0);
    host.Unload();
  }
  EXPECT_EQ(opened, cycles);
}

INSTANTIATE_TEST_SUITE_P(Formats, CorvaneModuleRaceTest, ::testing::Values(Format::kVST2, Format::kVST3), RaceFormatName);

}  // namespace
