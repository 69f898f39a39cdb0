// Where the drift's cells meet the strip's block: the drift's later cells reach its target as held
// steps, so every slot runs once over the whole block and only the moved module cuts its own block,
// at the cell; a target module that takes no sample-accurate points has the slot the drift moves
// run in the cells' parts, every other slot once over the whole block. Either way the sound, and
// the moved parameter after each block, are those of blocks that are each one cell. A drift that
// analyses audio leaves every slot in the parts; without the drift no block is cut. A bypassed
// preamp passes its block without running its modules, which have never run and sleep: the drift's
// steps wait for the settle after the block, which gives the value the cell walk's writes leave.
#include "product/CustomPlugin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/base/YPluginCreateInfo.h"
#include "model/multiparameters/YParameterLink.h"
#include "model/multiparameters/YParameterLinkList.h"
#include "model/parameters/YParameter.h"
#include "modules/catalogue/ModuleRegistration.h"
#include "plugin/modular/YAudioPluginModular.h"
#include "plugin/modulators/YLFO.h"
#include "render/YRenderHost.h"

namespace {

constexpr double kRate = 48000.0;
constexpr int32_t kBlock = 512;
constexpr int32_t kCell = 256;

// Running into a module that takes no sample-accurate points: the cells' parts instead of steps.
enum class DriftCase { Running, RunningWithoutPoints, Analysing, Off, IntoBypassedPreamp };

struct CellCase {
  const char* name;
  YConsoleStyle style;
  DriftCase drift;
  // The slot lengths after a block: the moved slot's and every other slot's. A bypassed slot
  // passes its blocks on its own pass, which runs no dispatch and leaves its length at 0.
  int32_t movedLength;
  int32_t otherLength;
};

YAudioPlugin& MovedModule(YAudioPlugin& plugin);

std::unique_ptr<YRenderHost> Strip(const CellCase& c, int32_t block) {
  RegisterCatalogueModules();
  auto host = std::make_unique<YRenderHost>();
  host->Attach(new CustomPlugin(YPluginCreateInfo{nullptr, YString("Corvane"), YString()}));
  YAudioPlugin& plugin = *host->GetPlugin();
  SetConsoleStyle(plugin, c.style);
  YAudioPlugin::YLFO& drift = *plugin.GetModulator(0);
  if (c.drift == DriftCase::Off) drift.Enabled.SetValue(false);
  if (c.drift == DriftCase::Analysing) drift.Mode = YLFOMode::Follower;
  if (c.drift == DriftCase::RunningWithoutPoints) MovedModule(plugin).sampleAccurateEvents = false;
  if (c.drift == DriftCase::IntoBypassedPreamp) {
    // Before the set-up, which applies the bypass settled.
    int32_t bypassed = 0;
    auto& strip = dynamic_cast<YAudioPluginModular&>(plugin);
    for (int32_t i = 0; i < strip.GetSlotCount(); ++i) {
      auto* slot = static_cast<YAudioPluginModular::Slot*>(strip.GetSlot(i));
      if (slot->FullName != YString("Preamp")) continue;
      slot->Module->GetBypassParameter().SetValue(true);
      ++bypassed;
    }
    if (bypassed != 1) throw std::runtime_error("the strip has no preamp slot");
  }
  host->Prepare({kRate, block, 1});
  return host;
}

// The drift's target ("Preamp/Pre Mojo/param:threshold"), and the module that owns it.
YParameterInterface& MovedParameter(YAudioPlugin& plugin) {
  YParameterLinkList& links = plugin.GetModulator(0)->GetLinks();
  YParameterInterface* target = links.Count() > 0 ? plugin.GetHostParameter(links[0]->GetTargetIndex()) : nullptr;
  if (target == nullptr) throw std::runtime_error("the drift's target is missing");
  return *target;
}
YAudioPlugin& MovedModule(YAudioPlugin& plugin) {
  auto* module = dynamic_cast<YAudioPlugin*>(MovedParameter(plugin).GetOwner());
  if (module == nullptr) throw std::runtime_error("the drift's target has no module");
  return *module;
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

// Blocks of `block` frames, each one Render call continuing the one before; the moved parameter's
// current value after every kBlock frames goes to moved.
std::vector<float> Render(YRenderHost& host, const std::vector<float>& input, int32_t block,
                          std::vector<double>& movedValues) {
  const auto frames = static_cast<int64_t>(input.size());
  std::vector<float> out(2 * input.size(), 0.0f);
  const auto& parameter = dynamic_cast<const YRangeParameter&>(MovedParameter(*host.GetPlugin()));
  for (int64_t done = 0; done < frames; done += block) {
    const int64_t n = std::min<int64_t>(block, frames - done);
    const float* inputs[1] = {input.data() + done};
    float* outputs[2] = {out.data() + done, out.data() + frames + done};
    host.Render(inputs, 1, n, outputs, nullptr, done);
    if ((done + n) % kBlock == 0) movedValues.push_back(parameter.GetCurrentValue());
  }
  return out;
}

// Every write of the moved parameter's current value: its module's frames so far (its own clock,
// which counts the frames its blocks and their parts have run) and the value.
class MoveRecorder : public YEventReceiver {
 public:
  explicit MoveRecorder(YAudioPlugin& plugin) : module_(MovedModule(plugin)), parameter_(MovedParameter(plugin)) {
    parameter_.ValueEvent().AddCallback(this, &MoveRecorder::OnValue);
  }
  ~MoveRecorder() override { DisconnectAll(); }
  void OnValue(const YParameterEventArgs& args) {
    (void)args;
    moves.emplace_back(module_.modulatorClock, dynamic_cast<const YRangeParameter&>(parameter_).GetCurrentValue());
  }
  std::vector<std::pair<int64_t, double>> moves;

 private:
  YAudioPlugin& module_;
  YParameterInterface& parameter_;
};

class CustomPluginCellPartsTest : public ::testing::TestWithParam<CellCase> {};

TEST_P(CustomPluginCellPartsTest, TheMovedSlotRunsAsItsTargetNeedsAndSoundsAsBlocksOfOneCell) {
  const CellCase& c = GetParam();
  const std::vector<float> input = Hits(40 * kBlock);
  auto whole = Strip(c, kBlock);
  auto cells = Strip(c, kCell);
  MoveRecorder wholeMoves(*whole->GetPlugin());
  MoveRecorder cellMoves(*cells->GetPlugin());
  std::vector<double> movedValues;
  const std::vector<float> played = Render(*whole, input, kBlock, movedValues);

  auto& strip = dynamic_cast<YAudioPluginModular&>(*whole->GetPlugin());
  int32_t moved = 0;
  int32_t others = 0;
  for (const auto& processor : strip.Processors) {
    YAudioPlugin& module = *processor->ModuleSlot->Module;
    const bool isMoved = processor->ModuleSlot->FullName == YString("Preamp");
    // A bypassed slot (an unselected lane) passes its block without a dispatch of its own; the
    // bypassed preamp is looked at all the same.
    if (module.GetBypassParameter().GetValue() && !(isMoved && c.drift == DriftCase::IntoBypassedPreamp)) continue;
    (isMoved ? moved : others)++;
    EXPECT_EQ(module.lastBlockLength, isMoved ? c.movedLength : c.otherLength)
        << processor->ModuleSlot->FullName.ToUTF8();
  }
  EXPECT_EQ(moved, 1);
  EXPECT_GT(others, 5);

  // Blocks of one cell each are never cut: the cut blocks must give their bits.
  std::vector<double> movedInCells;
  const std::vector<float> reference = Render(*cells, input, kCell, movedInCells);
  double energy = 0.0;
  for (float x : reference) energy += static_cast<double>(x) * x;
  ASSERT_GT(energy, 1.0);
  const auto differing = std::mismatch(played.begin(), played.end(), reference.begin());
  EXPECT_TRUE(differing.first == played.end())
      << "first difference at sample " << (differing.first - played.begin()) << " of the left-then-right output";
  // The moved parameter ends every block where the cells leave it, to the bit, and the drift moves.
  EXPECT_EQ(movedValues, movedInCells);
  if (c.drift != DriftCase::Off) {
    EXPECT_NE(*std::min_element(movedValues.begin(), movedValues.end()),
              *std::max_element(movedValues.begin(), movedValues.end()));
  }
  // Each new value reaches the module at a cell's first frame, inside the block or at its start,
  // as the blocks of one cell each give it.
  EXPECT_EQ(wholeMoves.moves, cellMoves.moves);
  for (const auto& [frames, value] : wholeMoves.moves) EXPECT_EQ(frames % kCell, 0) << "a move after " << frames << " frames";
  if (c.drift != DriftCase::Off) {
    EXPECT_GT(wholeMoves.moves.size(), input.size() / (2 * kCell));
  }
  // A module has no ramps of the drift's left after a block.
  EXPECT_FALSE(MovedModule(*whole->GetPlugin()).HasScheduledAutomation());
  // Behind the bypass the moved module never ran.
  if (c.drift == DriftCase::IntoBypassedPreamp) {
    EXPECT_EQ(MovedModule(*whole->GetPlugin()).lastBlockLength, 0);
    EXPECT_TRUE(MovedModule(*whole->GetPlugin()).sleeping.load());
  }
}

const CellCase kCases[] = {
    {"BritishDrift", YConsoleStyle::British, DriftCase::Running, kBlock, kBlock},
    {"AmericanDrift", YConsoleStyle::American, DriftCase::Running, kBlock, kBlock},
    {"GermanDrift", YConsoleStyle::German, DriftCase::Running, kBlock, kBlock},
    {"DriftIntoAModuleWithoutPoints", YConsoleStyle::British, DriftCase::RunningWithoutPoints, kCell, kBlock},
    {"AnalysingDrift", YConsoleStyle::British, DriftCase::Analysing, kCell, kCell},
    {"NoDrift", YConsoleStyle::British, DriftCase::Off, kBlock, kBlock},
    {"DriftIntoABypassedPreamp", YConsoleStyle::British, DriftCase::IntoBypassedPreamp, 0, kBlock},
};
std::string CaseName(const ::testing::TestParamInfo<CellCase>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Drifts, CustomPluginCellPartsTest, ::testing::ValuesIn(kCases), CaseName);

}  // namespace
