// The routing pass against a naive bus simulator: seeded random grids run through the modular and
// through a model that copies every bus per row, gives each row the values from the row's start,
// honours steal, delays every bus of a latent row by the row's latency and applies the output rule.
// The simulator decides which slots take part by the same rules, written over plain per-bus flags;
// what it checks is the binding: buffer halves, plug-in input maps, direct writes, routes, delay
// records and pass-through.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "plugin/modular/YModularTestSupport.h"

namespace {

using modular_test::TagSpec;
using modular_test::TestModular;
using Slot = YAudioPluginModular::Slot;

// Draws a random grid, computes its expected outputs with plain per-bus signals, builds the same
// grid from tag modules on a real modular and compares latency, clear flag and output samples. The
// simulator first settles which slots are routed and which buses are needed, walking up from the
// outputs, then lets the values flow down row by row and sums them into the outputs. Its passes
// share the helpers for a slot's reads and writes, so they cannot disagree about its buses. One
// random engine runs through all grids, so a grid depends on the draws before it.
constexpr int32_t kRows = 16;
constexpr int32_t kChannels = 2;
constexpr int32_t kBlock = 64;
constexpr int32_t kBlocks = 4;
// 64 * 4 = 256 samples, enough for delays of 32 and 64 to cross block borders.
constexpr int32_t kLength = kBlock * kBlocks;

// One signal per channel.
using Signal = std::vector<std::vector<float>>;

Signal Silence() { return Signal(kChannels, std::vector<float>(kLength, 0.0f)); }

// Works on the whole run at once, so a delay needs no history between blocks. With 32 samples,
// out[32] is signal[0] and the first 32 stay zero; a delay of kLength or more gives silence.
Signal Delayed(const Signal& signal, int32_t samples) {
  Signal out = Silence();
  for (int32_t c = 0; c < kChannels; ++c) {
    for (int32_t i = samples; i < kLength; ++i) {
      out[static_cast<size_t>(c)][static_cast<size_t>(i)] = signal[static_cast<size_t>(c)][static_cast<size_t>(i - samples)];
    }
  }
  return out;
}

// One grid position. Entries with a fixed input count use index and steal, one element per input;
// variable entries use the two masks, one bit per bus.
struct SimCell {
  bool present = false;
  bool enabled = true;
  int32_t entryInputs = 1;  // 2, 1, 0 or -1 (variable)
  std::vector<int32_t> index;
  std::vector<uint8_t> steal;
  uint64_t maskIn = 0;  // variable entries
  uint64_t maskInSteal = 0;
  // Written to neighbouring buses, starting with the cell's own column.
  int32_t outputs = 1;
  int32_t latency = 0;
  // The slot computes g * first input + h * second input + k.
  float g = 1.0f, h = 0.0f, k = 0.0f;
};

struct SimGrid {
  int32_t buses = 6;
  int32_t inputBuses = 1;
  int32_t outputBuses = 1;
  std::vector<std::vector<SimCell>> cells;  // [bus][row]
  const SimCell& At(int32_t bus, int32_t row) const { return cells[static_cast<size_t>(bus)][static_cast<size_t>(row)]; }
};

struct SimResult {
  std::vector<Signal> outputs;  // per plug-in output bus
  int32_t latency = 0;
  // Expected ClearOutputBeforeRoutes; stays false for a grid without enabled slots.
  bool clear = false;
};

// The buses one cell's slot reads, in input order, and writes.
std::vector<int32_t> ReadBuses(const SimGrid& grid, const SimCell& cell, int32_t column) {
  std::vector<int32_t> reads;
  if (cell.entryInputs < 0) {
    // Ascending order makes the lowest chosen bus the main input: mask 0b1010 reads bus 1, then
    // bus 3.
    for (int32_t b = 0; b < grid.buses; ++b) {
      if ((cell.maskIn >> b) & 1u) reads.push_back(b);
    }
    return reads;
  }
  // A missing, negative or too large index counts as no choice.
  const auto stored = [&](size_t i) {
    const int32_t bus = i < cell.index.size() ? cell.index[i] : -1;
    return bus >= 0 && bus < grid.buses ? bus : -1;
  };
  for (int32_t i = 0; i < cell.entryInputs; ++i) {
    int32_t bus = stored(static_cast<size_t>(i));
    // An unset second input follows the first one's choice before falling back to the column: in
    // column 4, {2, -1} reads 2 and 2, {-1, -1} reads 4 and 4.
    if (bus < 0 && i == 1 && cell.entryInputs == 2) bus = stored(0);
    reads.push_back(bus >= 0 ? bus : column);
  }
  return reads;
}

// The steal flag belongs to the input for fixed entries, but to the bus for variable ones, so both
// arguments are needed.
bool ReadStolen(const SimCell& cell, size_t input, int32_t bus) {
  if (cell.entryInputs < 0) return ((cell.maskInSteal >> bus) & 1u) != 0;
  return input < cell.steal.size() && cell.steal[input] != 0;
}

std::vector<int32_t> WriteBuses(const SimGrid& grid, const SimCell& cell, int32_t column) {
  std::vector<int32_t> writes;
  // Outputs wrap at the right edge: with 6 buses, column 5 and two outputs write buses 5 and 0.
  for (int32_t o = 0; o < cell.outputs; ++o) writes.push_back((column + o) % grid.buses);
  return writes;
}

// Where plug-in input k lands and which input a bus carries before any slot writes it.
int32_t SimInputOfBus(int32_t bus, int32_t inputBuses, int32_t buses) {
  int32_t carried = 0;
  for (int32_t k = 1; k < inputBuses; ++k) {
    int32_t landing = 0;
    if (inputBuses >= 3) landing = k < buses ? k : 0;
    // With exactly two inputs the second lands on bus 3, or on the last bus if there are fewer.
    if (inputBuses == 2) landing = std::min(3, buses - 1);
    // An input spreads from its landing to the right until a later one takes over. On 6 buses,
    // three inputs give 0, 1, 2, 2, 2, 2 and two give 0, 0, 0, 1, 1, 1. A landing of 0 claims
    // nothing.
    if (landing > 0 && landing <= bus) carried = std::max(carried, k);
  }
  return carried;
}

SimResult Simulate(const SimGrid& grid, const std::vector<Signal>& inputs) {
  const int32_t B = grid.buses;
  using Flags = std::vector<std::vector<uint8_t>>;  // [row][bus]
  // Indexed [column][row], the other way round from the Flags tables.
  std::vector<std::vector<uint8_t>> routed(static_cast<size_t>(B), std::vector<uint8_t>(kRows, 0));
  for (int32_t c = 0; c < B; ++c) {
    // A disabled cell counts as an empty position from here on.
    for (int32_t r = 0; r < kRows; ++r) routed[c][r] = grid.At(c, r).present && grid.At(c, r).enabled;
  }
  bool anyEnabled = false;
  for (const auto& column : routed) anyEnabled = anyEnabled || std::find(column.begin(), column.end(), 1) != column.end();
  if (!anyEnabled) {
    // Every input bus passes to the output bus of its number.
    SimResult result;
    for (int32_t o = 0; o < grid.outputBuses; ++o) {
      result.outputs.push_back(o < grid.inputBuses ? inputs[static_cast<size_t>(o)] : Silence());
    }
    return result;
  }
  // Which buses each row's entry still needs, from the outputs up.
  Flags need(kRows + 1, std::vector<uint8_t>(static_cast<size_t>(B), 1));
  // Derives need[r] from need[r + 1]. An empty position hands its bus's need up unchanged; a
  // routed cell asks for the buses it reads instead. The last row of need is the starting point
  // and is not written here.
  const auto backward = [&] {
    for (int32_t r = kRows - 1; r >= 0; --r) {
      std::vector<uint8_t> here(static_cast<size_t>(B), 0);
      for (int32_t c = 0; c < B; ++c) {
        const SimCell& cell = grid.At(c, r);
        if (!routed[c][r]) {
          here[c] = here[c] || need[r + 1][c];
          continue;
        }
        bool useful = false;
        for (const int32_t b : WriteBuses(grid, cell, c)) useful = useful || need[r + 1][b];
        // A slot none of whose outputs is needed asks for nothing, so slots above that feed only
        // it become useless too.
        if (!useful) continue;
        for (const int32_t b : ReadBuses(grid, cell, c)) here[b] = 1;
      }
      need[r] = here;
    }
  };
  backward();
  if (grid.inputBuses == 0) {
    // Without plug-in input a slot that reads a bus nothing above wrote is off and silences its
    // outputs for the rows below.
    std::vector<uint8_t> available(static_cast<size_t>(B), 0);
    for (int32_t r = 0; r < kRows; ++r) {
      // Reads are judged by the state at the row's start, so a slot does not see what a neighbour
      // writes in the same row.
      const std::vector<uint8_t> atStart = available;
      for (int32_t c = 0; c < B; ++c) {
        if (!routed[c][r]) continue;
        const SimCell& cell = grid.At(c, r);
        const std::vector<int32_t> reads = ReadBuses(grid, cell, c);
        // A variable entry with no bus chosen is off as well; an entry with 0 inputs generates its
        // signal and stays on.
        bool off = reads.empty() && cell.entryInputs != 0;
        for (const int32_t b : reads) off = off || !atStart[b];
        // Columns run left to right, so where two slots write the same bus the right one decides.
        for (const int32_t b : WriteBuses(grid, cell, c)) available[b] = off ? 0 : 1;
        if (off) routed[c][r] = 0;
      }
    }
    // A bus nothing filled cannot feed an output. Both this and the slots switched off change the
    // needs, hence the second pass upwards.
    for (int32_t b = 0; b < B; ++b) need[kRows][b] = need[kRows][b] && available[b];
    backward();
  }

  // The buses as they flow down: value, whether it still carries plug-in input, who wrote it.
  std::vector<Signal> value(static_cast<size_t>(B), Silence());
  std::vector<uint8_t> fromInput(static_cast<size_t>(B), grid.inputBuses > 0 ? 1 : 0);
  // Stays set once any slot has written the bus, unlike fromInput, which also falls when a row's
  // latency delays the bus.
  std::vector<uint8_t> written(static_cast<size_t>(B), 0);
  std::vector<uint8_t> readAfterWrite(static_cast<size_t>(B), 0);
  for (int32_t b = 0; b < B; ++b) {
    if (grid.inputBuses > 0) value[b] = inputs[static_cast<size_t>(SimInputOfBus(b, grid.inputBuses, B))];
  }
  // A bus is alive while it carries something a slot may still use; at the top, those are the
  // needed ones.
  std::vector<uint8_t> alive = need[0];
  int32_t latency = 0;
  for (int32_t r = 0; r < kRows; ++r) {
    // All slots of a row read this copy, so the order of columns does not change what they hear.
    const std::vector<Signal> start = value;
    std::vector<uint8_t> stolen(static_cast<size_t>(B), 0), wrote(static_cast<size_t>(B), 0);
    int32_t rowLatency = 0;
    for (int32_t c = 0; c < B; ++c) {
      if (!routed[c][r]) continue;
      const SimCell& cell = grid.At(c, r);
      const std::vector<int32_t> reads = ReadBuses(grid, cell, c);
      const std::vector<int32_t> writes = WriteBuses(grid, cell, c);
      bool useful = false, fed = cell.entryInputs == 0;
      for (const int32_t b : writes) useful = useful || need[r + 1][b];
      for (const int32_t b : reads) fed = fed || alive[b];
      // A slot takes part if an output is needed and at least one input is alive, or it has no
      // inputs. Others neither steal nor add latency.
      if (!useful || !fed) continue;
      for (size_t i = 0; i < reads.size(); ++i) {
        if (ReadStolen(cell, i, reads[i])) stolen[reads[i]] = 1;
        // Reading untouched plug-in input does not count, because no slot's buffer is involved.
        if (!fromInput[reads[i]]) readAfterWrite[reads[i]] = 1;
      }
      rowLatency = std::max(rowLatency, cell.latency);
      Signal out = Silence();
      for (int32_t ch = 0; ch < kChannels; ++ch) {
        for (int32_t i = 0; i < kLength; ++i) {
          // Inputs beyond the second are read, and can be stolen, but add nothing to the sum.
          const float main = reads.size() > 0 ? start[reads[0]][ch][i] : 0.0f;
          const float side = reads.size() > 1 ? start[reads[1]][ch][i] : 0.0f;
          out[ch][i] = cell.g * main + cell.h * side + cell.k;
        }
      }
      for (size_t o = 0; o < writes.size(); ++o) {
        Signal bus = out;
        for (auto& channel : bus) {
          // The first output gets the full signal, the second half of it, so swapped outputs show
          // up.
          for (float& x : channel) x /= static_cast<float>(o + 1);
        }
        value[writes[o]] = bus;
        wrote[writes[o]] = 1;
        written[writes[o]] = 1;
        // A new write starts the bus afresh: earlier reads concerned the old content.
        readAfterWrite[writes[o]] = 0;
      }
    }
    // Done after the whole row, as its slots were all still reading the values from the row's
    // start.
    for (int32_t b = 0; b < B; ++b) {
      if (wrote[b]) fromInput[b] = 0;
    }
    if (rowLatency > 0) {
      for (int32_t b = 0; b < B; ++b) {
        // Each bus moves by the row's largest latency, written or not, so the buses stay aligned.
        // With latencies of 32 and 64 in one row, all are 64 later.
        value[b] = Delayed(value[b], rowLatency);
        // Delayed plug-in input no longer counts as the input itself, so later reads of it set
        // readAfterWrite.
        fromInput[b] = 0;
      }
      latency += rowLatency;
    }
    // A stolen bus ends below this row unless a slot of the same row wrote it again.
    for (int32_t b = 0; b < B; ++b) alive[b] = (alive[b] && !stolen[b]) || wrote[b];
  }

  SimResult result;
  result.latency = latency;
  result.outputs.assign(static_cast<size_t>(grid.outputBuses), Silence());
  // Output bus 0 is written straight (and not cleared) when nothing is latent and an eligible bus
  // whose buffer nobody read after its last write goes there: with one output bus the first such
  // bus (or the input passing through), with several bus 0 itself.
  bool direct = false;
  for (int32_t b = 0; b < B; ++b) {
    if (!alive[b]) continue;
    // A bus no slot wrote reaches the output in one case only: bus 0, with a single output bus and
    // plug-in input present.
    if (!written[b] && (grid.outputBuses > 1 || b != 0 || grid.inputBuses == 0)) continue;
    if (latency == 0 && !readAfterWrite[b] && (grid.outputBuses == 1 || b == 0)) direct = true;
    // With two output buses, even buses add to output 0 and odd ones to output 1.
    Signal& target = result.outputs[static_cast<size_t>(b % grid.outputBuses)];
    for (int32_t ch = 0; ch < kChannels; ++ch) {
      for (int32_t i = 0; i < kLength; ++i) target[ch][i] += value[b][ch][i];
    }
  }
  result.clear = !direct;
  return result;
}

SimGrid RandomGrid(std::mt19937& random, int32_t buses) {
  SimGrid grid;
  grid.buses = buses;
  // Plain remainders of mt19937 values give the same grids everywhere, while the standard
  // distributions may differ between libraries. An added or moved draw changes all grids after it.
  grid.inputBuses = static_cast<int32_t>(random() % 4);
  grid.outputBuses = 1 + static_cast<int32_t>(random() % 2);
  const auto chance = [&](int32_t percent) { return static_cast<int32_t>(random() % 100) < percent; };
  const auto value = [&](float low, float high) {
    return low + (high - low) * static_cast<float>(random() % 1000) / 1000.0f;
  };
  const auto bus = [&] { return static_cast<int32_t>(random() % static_cast<uint32_t>(buses)); };
  grid.cells.assign(static_cast<size_t>(buses), std::vector<SimCell>(kRows));
  // Keeps the number of cells similar: about 34 of 96 positions with 6 buses and 38 of 256 with
  // 16.
  const int32_t fill = buses == 6 ? 35 : 15;
  for (int32_t c = 0; c < buses; ++c) {
    for (int32_t r = 0; r < kRows; ++r) {
      if (!chance(fill)) continue;
      SimCell& cell = grid.cells[static_cast<size_t>(c)][static_cast<size_t>(r)];
      cell.present = true;
      cell.enabled = chance(85);
      const int32_t kind = static_cast<int32_t>(random() % 10);
      // Three in ten have two inputs, four have one, one has none and two are variable.
      cell.entryInputs = kind < 3 ? 2 : kind < 7 ? 1 : kind < 8 ? 0 : -1;
      if (cell.entryInputs > 0) {
        for (int32_t i = 0; i < cell.entryInputs; ++i) {
          // Half the inputs make no choice, a quarter take the left neighbour and a quarter any
          // bus.
          cell.index.push_back(chance(50) ? -1 : chance(50) ? std::max(c - 1, 0) : bus());
          cell.steal.push_back(chance(20) ? 1 : 0);
        }
      } else if (cell.entryInputs < 0) {
        const int32_t count = 1 + static_cast<int32_t>(random() % 3);
        // Draws may hit the same bus again, so the mask can hold fewer than count bits. Steal bits
        // are always a subset of it.
        for (int32_t i = 0; i < count; ++i) {
          const uint64_t bit = uint64_t{1} << bus();
          cell.maskIn |= bit;
          if (chance(30)) cell.maskInSteal |= bit;
        }
      }
      cell.outputs = chance(20) ? 2 : 1;
      // About 4 in 100 cells are latent, half by 32 samples and half by a whole block of 64.
      cell.latency = chance(96) ? 0 : chance(50) ? 32 : 64;
      cell.g = value(0.5f, 1.25f);
      cell.h = value(-0.5f, 0.5f);
      cell.k = value(-0.25f, 0.25f);
    }
  }
  return grid;
}

class YAudioPluginModularRoutingDifferentialTest : public modular_test::ModularTest {
 protected:
  // Places the grid on modular, routes it and runs kBlocks blocks of inputs; the outputs start
  // full of a value no route may add onto.
  std::vector<Signal> Run(TestModular& modular, const SimGrid& grid, const std::vector<Signal>& inputs) {
    GetDeferredCallQueue().Flush();
    modular.RemoveAllModules();
    // Cleared after the modules made from these entries have been removed.
    entries.clear();
    for (int32_t c = 0; c < grid.buses; ++c) {
      for (int32_t r = 0; r < kRows; ++r) {
        const SimCell& cell = grid.At(c, r);
        if (!cell.present) continue;
        TagSpec spec;
        spec.name = std::to_string(c) + "," + std::to_string(r);
        spec.g = cell.g;
        spec.h = cell.h;
        spec.k = cell.k;
        spec.latency = cell.latency;
        // The simulator delays signals and expects the second output at half level, so the module
        // must really do both.
        spec.delaysAndFillsOutputs = true;
        modular_test::gNextTag = spec;
        entries.push_back(std::make_unique<YModuleCatalogueEntry>(YString("Tag"), YString(), YString(), YString("Utility"),
                                                                  &modular_test::MakeTag, cell.entryInputs,
                                                                  cell.outputs, false));
        Slot& slot = modular.CreateModuleAt(c, r, *entries.back(), false);
        // Written after creation, so the grid's choices replace what CreateModuleAt put there.
        for (size_t i = 0; i < cell.index.size(); ++i) slot.InputIndex[static_cast<int32_t>(i)] = cell.index[i];
        for (size_t i = 0; i < cell.steal.size(); ++i) slot.InputSteal[static_cast<int32_t>(i)] = cell.steal[i];
        slot.MaskIn = cell.maskIn;
        slot.MaskInSteal = cell.maskInSteal;
        slot.OutputCount = cell.outputs;
        if (!cell.enabled) slot.Enabled.SetValue(false);
      }
    }
    // Calls deferred while placing the grid run now, ahead of the routing pass.
    GetDeferredCallQueue().Flush();
    // Both bus counts must be in place before UpdateRouting, which binds buffers and routes for
    // them.
    modular.SetInputBusCount(grid.inputBuses);
    modular.outputBusCount = grid.outputBuses;
    modular.UpdateRouting();
    std::vector<Signal> outputs(static_cast<size_t>(grid.outputBuses), Silence());
    std::vector<std::vector<float>> out(static_cast<size_t>(grid.outputBuses * kChannels), std::vector<float>(kBlock));
    std::vector<float*> outputPointers, inputPointers;
    for (auto& channel : out) outputPointers.push_back(channel.data());
    for (int32_t block = 0; block < kBlocks; ++block) {
      inputPointers.clear();
      for (const Signal& bus : inputs) {
        // Each block gets a window 64 samples further into the full signals.
        for (const auto& channel : bus) inputPointers.push_back(const_cast<float*>(channel.data()) + block * kBlock);
      }
      for (auto& channel : out) std::fill(channel.begin(), channel.end(), 9.0f);
      // Without plug-in inputs the modular gets null, although inputs still holds one signal.
      modular.ProcessBasicPlugin(grid.inputBuses > 0 ? inputPointers.data() : nullptr, outputPointers.data(), kBlock);
      for (int32_t o = 0; o < grid.outputBuses; ++o) {
        for (int32_t ch = 0; ch < kChannels; ++ch) {
          std::copy(out[static_cast<size_t>(o * kChannels + ch)].begin(), out[static_cast<size_t>(o * kChannels + ch)].end(),
                    outputs[o][ch].begin() + block * kBlock);
        }
      }
    }
    return outputs;
  }

  std::vector<std::unique_ptr<YModuleCatalogueEntry>> entries;
};

TEST_F(YAudioPluginModularRoutingDifferentialTest, FiveHundredSeededGridsMatchTheBusSimulator) {
  std::mt19937 random(20261219u);
  for (const int32_t buses : {6, 16}) {
    // One modular serves all 250 grids of a bus count, so remains of an earlier grid's plan would
    // show as a mismatch.
    TestModular modular;
    modular.HandBuiltPlan = false;
    modular.BusCount = buses;
    modular.Initialize();
    modular.processedChannelsPerBus = kChannels;
    ASSERT_TRUE(modular.Setup());
    modular.processedChannelsPerBus = kChannels;
    for (int32_t trial = 0; trial < 250; ++trial) {
      const SimGrid grid = RandomGrid(random, buses);
      SCOPED_TRACE("buses " + std::to_string(buses) + " grid " + std::to_string(trial) + " NI " +
                   std::to_string(grid.inputBuses) + " NO " + std::to_string(grid.outputBuses));
      std::vector<Signal> inputs(3, Silence());
      for (size_t k = 0; k < inputs.size(); ++k) {
        for (int32_t ch = 0; ch < kChannels; ++ch) {
          for (int32_t i = 0; i < kLength; ++i) {
            // Input 0's channel 1 and input 1's channel 0 share a frequency; the offset of 0.5 per
            // input tells them apart. Using i + 1 keeps the first sample away from zero, so a loss
            // there is noticed too.
            inputs[k][ch][i] = std::sin(0.05f * static_cast<float>(i + 1) * static_cast<float>(k + 1 + ch)) +
                               0.5f * static_cast<float>(k);
          }
        }
      }
      // At least one signal stays, even for a grid without inputs; the simulator does not use it
      // then.
      inputs.resize(static_cast<size_t>(std::max(grid.inputBuses, 1)));
      const SimResult want = Simulate(grid, inputs);
      const std::vector<Signal> got = Run(modular, grid, inputs);
      ASSERT_EQ(modular.Latency, want.latency);
      ASSERT_EQ(modular.ClearOutputBeforeRoutes, want.clear);
      for (int32_t o = 0; o < grid.outputBuses; ++o) {
        for (int32_t ch = 0; ch < kChannels; ++ch) {
          for (int32_t i = 0; i < kLength; ++i) {
            const float expected = want.outputs[o][ch][i];
            // The tolerance is absolute up to 1 and relative above, so an expected 5 may be off by
            // 0.0005. The modular may add floats in another order than the simulator.
            ASSERT_NEAR(got[o][ch][i], expected, 1e-4f * std::max(1.0f, std::fabs(expected)))
                << "output " << o << " channel " << ch << " sample " << i;
          }
        }
      }
    }
  }
}

}  // namespace
