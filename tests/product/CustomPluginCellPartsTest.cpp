// Where the drift's cells cut the strip's block: only the slot the drift moves runs in the cells'
// parts, every other slot once over the whole block, and the sound is the one of blocks that are
// each one cell. A drift that analyses audio leaves every slot in the parts; without the drift no
// block is cut.
#include "product/CustomPlugin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/base/YPluginCreateInfo.h"
#include "modules/catalogue/ModuleRegistration.h"
#include "plugin/modular/YAudioPluginModular.h"
#include "plugin/modulators/YLFO.h"
#include "render/YRenderHost.h"

namespace {

constexpr double kRate = 48000.0;
constexpr int32_t kBlock = 512;
constexpr int32_t kCell = 256;

enum class DriftCase { Running, Analysing, Off };

struct CellCase {
  const char* name;
  YConsoleStyle style;
  DriftCase drift;
  // The slot lengths after a block: the moved slot's and every other slot's.
  int32_t movedLength;
  int32_t otherLength;
};

std::unique_ptr<YRenderHost> Strip(const CellCase& c, int32_t block) {
  RegisterCatalogueModules();
  auto host = std::make_unique<YRenderHost>();
  host->Attach(new CustomPlugin(YPluginCreateInfo{nullptr, YString("Corvane"), YString()}));
  YAudioPlugin& plugin = *host->GetPlugin();
  SetConsoleStyle(plugin, c.style);
  YAudioPlugin::YLFO& drift = *plugin.GetModulator(0);
  if (c.drift == DriftCase::Off) drift.Enabled.SetValue(false);
  if (c.drift == DriftCase::Analysing) drift.Mode = YLFOMode::Follower;
  host->Prepare({kRate, block, 1});
  return host;
}

// Decaying noise bursts of a fixed seed, on both channels.
std::vector<float> Hits(int32_t frames) {
  std::vector<float> signal(static_cast<size_t>(frames));
  uint32_t seed = 777u;
  for (int32_t i = 0; i < frames; ++i) {
    seed = seed * 1664525u + 1013904223u;
    const double noise = static_cast<double>(seed >> 8) / 8388608.0 - 1.0;
    signal[static_cast<size_t>(i)] = static_cast<float>(0.6 * noise * std::exp(-(i % 2400) / 400.0));
  }
  return signal;
}

// Blocks of `block` frames, each one Render call continuing the one before.
std::vector<float> Render(YRenderHost& host, const std::vector<float>& input, int32_t block) {
  const auto frames = static_cast<int64_t>(input.size());
  std::vector<float> out(2 * input.size(), 0.0f);
  for (int64_t done = 0; done < frames; done += block) {
    const int64_t n = std::min<int64_t>(block, frames - done);
    const float* inputs[1] = {input.data() + done};
    float* outputs[2] = {out.data() + done, out.data() + frames + done};
    host.Render(inputs, 1, n, outputs, nullptr, done);
  }
  return out;
}

class CustomPluginCellPartsTest : public ::testing::TestWithParam<CellCase> {};

TEST_P(CustomPluginCellPartsTest, OnlyTheMovedSlotRunsInTheCellsParts) {
  const CellCase& c = GetParam();
  const std::vector<float> input = Hits(40 * kBlock);
  auto whole = Strip(c, kBlock);
  const std::vector<float> played = Render(*whole, input, kBlock);

  auto& strip = dynamic_cast<YAudioPluginModular&>(*whole->GetPlugin());
  int32_t moved = 0;
  int32_t others = 0;
  for (const auto& processor : strip.Processors) {
    YAudioPlugin& module = *processor->ModuleSlot->Module;
    // A bypassed slot (an unselected lane) passes its block without a dispatch of its own.
    if (module.GetBypassParameter().GetValue()) continue;
    const bool isMoved = processor->ModuleSlot->FullName == YString("Preamp");
    (isMoved ? moved : others)++;
    EXPECT_EQ(module.lastBlockLength, isMoved ? c.movedLength : c.otherLength)
        << processor->ModuleSlot->FullName.ToUTF8();
  }
  EXPECT_EQ(moved, 1);
  EXPECT_GT(others, 5);

  // Blocks of one cell each are never cut: the cut blocks must give their bits.
  auto cells = Strip(c, kCell);
  const std::vector<float> reference = Render(*cells, input, kCell);
  double energy = 0.0;
  for (float x : reference) energy += static_cast<double>(x) * x;
  ASSERT_GT(energy, 1.0);
  const auto differing = std::mismatch(played.begin(), played.end(), reference.begin());
  EXPECT_TRUE(differing.first == played.end())
      << "first difference at sample " << (differing.first - played.begin()) << " of the left-then-right output";
}

const CellCase kCases[] = {
    {"BritishDrift", YConsoleStyle::British, DriftCase::Running, kCell, kBlock},
    {"AmericanDrift", YConsoleStyle::American, DriftCase::Running, kCell, kBlock},
    {"GermanDrift", YConsoleStyle::German, DriftCase::Running, kCell, kBlock},
    {"AnalysingDrift", YConsoleStyle::British, DriftCase::Analysing, kCell, kCell},
    {"NoDrift", YConsoleStyle::British, DriftCase::Off, kBlock, kBlock},
};
std::string CaseName(const ::testing::TestParamInfo<CellCase>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Drifts, CustomPluginCellPartsTest, ::testing::ValuesIn(kCases), CaseName);

}  // namespace
