// The whole strip as a user first hears it: the default preset on the render tool's built-in test
// signal, the audio thread after its first block, and the tuning record's commands run again.
#include <dlfcn.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/threads/YLock.h"
#include "modules/catalogue/ModuleRegistration.h"
#include "plugin/modular/YAudioPluginModular.h"
#include "product/CustomPlugin.h"
#include "product/sound/CorvaneSoundSupport.h"
#include "render/YRenderJob.h"
#include "render/YRenderReport.h"
#include "render/YTestSignal.h"
#include "support/YAllocationCounter.h"
#include "support/YLockHolder.h"

// Exceptions thrown on this thread, counted where every throw expression begins: the allocation of
// its exception object, passed on to the runtime's own.
namespace {
thread_local int64_t gThrown = 0;
}  // namespace

extern "C" void* __cxa_allocate_exception(size_t size) noexcept {
  using Allocate = void* (*)(size_t);
  static const auto next = reinterpret_cast<Allocate>(::dlsym(RTLD_NEXT, "__cxa_allocate_exception"));
  ++gThrown;
  return next(size);
}

namespace {

// The default preset (drift on) on the built-in signal, measured as the render report does.
TEST_P(CorvaneSoundTierTest, TheDefaultPresetOnTheTestSignal) {
  const YTestSignal signal = MakeTestSignal(kSoundRate);
  CorvaneSound strip(YConsoleStyle::British, {.drift = true});
  strip.Render(signal.samples);
  const std::vector<const float*> in = {signal.samples.data(), signal.samples.data()};
  const std::vector<const float*> out = {strip.Left().data(), strip.Right().data()};
  for (const std::vector<float>* channel : {&strip.Left(), &strip.Right()}) {
    int64_t bad = 0;
    for (const float x : *channel) bad += std::isfinite(x) ? 0 : 1;
    EXPECT_EQ(bad, 0);
  }
  const YRenderReport report = MeasureRender(&signal, in, out, signal.Length(), kSoundRate, /*withPlots=*/true);

  EXPECT_NEAR(report.calibrationGain, 0.0, 0.5);
  ASSERT_FALSE(report.responseSteps.empty());
  for (const auto& [frequency, gain] : report.responseSteps) {
    if (frequency >= 40.0 && frequency <= 16000.0) {
      EXPECT_NEAR(gain, 0.0, 0.5) << frequency << " Hz";
    }
  }
  // No reduction below -20 dBFS: each step there keeps the gain of the lowest one.
  ASSERT_FALSE(report.transfer.points.empty());
  const YTransferPoint& lowest = report.transfer.points.front();
  for (const YTransferPoint& p : report.transfer.points) {
    if (p.input < -20.0) {
      EXPECT_NEAR(p.output - p.input, lowest.output - lowest.input, 0.5) << p.input << " dBFS";
    }
  }
  // The compressor's make-up ("Output", 32) is 0 dB by default.
  EXPECT_TRUE(std::isfinite(report.peakOut));
  EXPECT_LE(report.peakOut, report.peakIn + 0.0 + 1.0);
  for (const double v : {report.calibrationGain, report.loudnessOut, report.crestOut, report.calibration.thdRatio}) {
    EXPECT_TRUE(std::isfinite(v));
  }
}

// After one warm-up block the audio thread allocates nothing and throws nothing, and it waits for
// no lock the other threads take: every editor lock and the global lock are held elsewhere while
// it renders (a block that waited for one would never return), and the output is the one the
// same strip renders with nothing held, so no block was passed over either.
TEST(CorvaneSoundTest, TheAudioThreadNeitherAllocatesNorThrowsNorWaitsThreads) {
  // The strip as the cost comparison engages it: every section working, the drift on.
  const auto engaged = [](CorvaneSound& strip) {
    for (const char* s : {"EQ switcher=American", "American EQ/Low shelf gain=+6 dB", "American EQ/Peak 1 gain=-6 dB",
                          "American EQ/Peak 2 gain=+6 dB", "American EQ/High shelf gain=-6 dB"}) {
      strip.Set(s);
    }
  };
  const YTestSignal signal = MakeTestSignal(kSoundRate);
  const std::vector<float> warm(signal.samples.begin(), signal.samples.begin() + kSoundBlock);
  const std::vector<float> rest(signal.samples.begin() + kSoundBlock, signal.samples.end());

  CorvaneSound reference(YConsoleStyle::British, {.drift = true});
  engaged(reference);
  reference.Render(warm);
  const std::vector<float> expected = reference.Render(rest);

  CorvaneSound strip(YConsoleStyle::British, {.drift = true});
  engaged(strip);
  strip.Render(warm);
  // The whole render is one call under the holds: seconds under the thread sanitizer.
  constexpr std::chrono::seconds kRenderLimit{60};
  std::vector<std::unique_ptr<YLockHolder>> held;
  held.push_back(std::make_unique<YLockHolder>(GetGlobalLock(), kRenderLimit));
  held.push_back(std::make_unique<YLockHolder>(strip.Plugin().GetEditorLock(), kRenderLimit));
  for (int32_t i = 0; i < strip.Plugin().GetSlotCount(); ++i) {
    auto* slot = static_cast<YAudioPluginModular::Slot*>(strip.Plugin().GetSlot(i));
    held.push_back(std::make_unique<YLockHolder>(slot->Module->GetEditorLock(), kRenderLimit));
  }
  // The output array is made before the count starts; Render writes into it whole.
  std::vector<float> left(rest.size()), right(rest.size());
  const float* inputs[1] = {rest.data()};
  float* outputs[2] = {left.data(), right.data()};
  const int64_t thrownBefore = gThrown;
  const int64_t allocations = test_support::CountAllocations(
      [&] { strip.Host().Render(inputs, 1, static_cast<int64_t>(rest.size()), outputs, nullptr); });
  EXPECT_EQ(allocations, 0);
  EXPECT_EQ(gThrown - thrownBefore, 0);
  held.clear();
  EXPECT_EQ(left, expected);
}

// One command of the tuning record and the lines it promises: the block under a line
// "./build.sh render ..." up to its closing fence.
struct RecordedCommand {
  std::vector<std::string> arguments;  // after "render"
  std::vector<std::string> lines;
};

// The words of a command line as a shell reads double-quoted words.
std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::string word;
  bool quoted = false, any = false;
  for (const char c : line) {
    if (c == '"') {
      quoted = !quoted;
      any = true;
    } else if (c == ' ' && !quoted) {
      if (any) words.push_back(word);
      word.clear();
      any = false;
    } else {
      word += c;
      any = true;
    }
  }
  if (any) words.push_back(word);
  return words;
}

std::vector<RecordedCommand> RecordedCommands(const std::string& path) {
  std::ifstream file(path);
  std::vector<RecordedCommand> commands;
  std::string line;
  bool inBlock = false;
  while (std::getline(file, line)) {
    if (line.rfind("```", 0) == 0) {
      inBlock = !inBlock;
      continue;
    }
    if (!inBlock) continue;
    if (line.rfind("./build.sh render", 0) == 0) {
      std::vector<std::string> words = Words(line);
      commands.push_back({std::vector<std::string>(words.begin() + 2, words.end()), {}});
    } else if (!commands.empty() && !line.empty()) {
      commands.back().lines.push_back(line);
    }
  }
  return commands;
}

// The numbers of a report line, in order.
std::vector<double> Numbers(const std::string& line) {
  std::vector<double> numbers;
  const char* p = line.c_str();
  while (*p != '\0') {
    char* end = nullptr;
    const double v = std::strtod(p, &end);
    if (end != p && (std::isdigit(static_cast<unsigned char>(*p)) || *p == '+' || *p == '-' || *p == '.')) {
      numbers.push_back(v);
      p = end;
    } else {
      ++p;
    }
  }
  return numbers;
}

// The label of a report line: its first word.
std::string Label(const std::string& line) { return line.substr(0, line.find(' ')); }

TEST(CorvaneSoundTest, TheTuningRecordsCommandsGiveItsNumbers) {
  const std::vector<RecordedCommand> commands = RecordedCommands(CORVANE_TUNING_RECORD);
  ASSERT_GE(commands.size(), 2u) << CORVANE_TUNING_RECORD;
  // The render writes beside the working folder: a scratch one for the run.
  char folder[] = "/tmp/corvane-tuning-XXXXXX";
  ASSERT_NE(::mkdtemp(folder), nullptr);
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(folder);
  for (const RecordedCommand& command : commands) {
    std::string shown;
    for (const std::string& a : command.arguments) shown += " " + a;
    SCOPED_TRACE(shown);
    ASSERT_FALSE(command.lines.empty());
    std::vector<std::string> arguments = command.arguments;
    arguments.push_back("--quiet");
    FILE* out = std::tmpfile();
    FILE* err = std::tmpfile();
    const int code = RunRender(arguments, out, err, [](const YPluginCreateInfo& info) -> YAudioPlugin* {
      RegisterCatalogueModules();
      return new CustomPlugin(info);
    });
    ASSERT_EQ(code, 0);
    std::rewind(out);
    std::string report;
    char chunk[1024];
    while (std::fgets(chunk, sizeof chunk, out) != nullptr) report += chunk;
    std::fclose(out);
    std::fclose(err);
    for (const std::string& promised : command.lines) {
      SCOPED_TRACE(promised);
      std::istringstream lines(report);
      std::string rendered;
      bool found = false;
      while (std::getline(lines, rendered)) {
        if (Label(rendered) != Label(promised)) continue;
        found = true;
        const std::vector<double> want = Numbers(promised);
        const std::vector<double> got = Numbers(rendered);
        ASSERT_EQ(got.size(), want.size()) << rendered;
        // The report prints a tenth or a hundredth of a dB: one step of the last digit either way.
        for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 0.11) << rendered;
      }
      EXPECT_TRUE(found) << report;
    }
  }
  std::filesystem::current_path(previous);
  std::filesystem::remove_all(folder);
}

}  // namespace
