// The modular layer's routing helpers over tag modules: a slot's bus masks from its bus indexes,
// stored indexes and counts the grid cannot hold, the grid's bus count limits, and where the
// plug-in's inputs land on the internal buses.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/system/YException.h"
#include "plugin/modular/YModularTestSupport.h"

namespace {

using modular_test::TestModular;
using Slot = YAudioPluginModular::Slot;

// Fixture for calling one routing helper at a time instead of a whole routing pass. The
// table-driven tests that need a modular build a new one per case, set slot fields by hand, call
// the helper and compare the fields it wrote, so no case sees state left by an earlier one.
class YAudioPluginModularRoutingTest : public modular_test::ModularTest {
 protected:
  // Creates a slot without giving it a grid position. The caller supplies that, either as the
  // column passed to ComputeRouteMasks or by storing the slot's address in Grid.
  Slot& Place(YAudioPluginModular& modular, int32_t inputs) {
    entries.push_back(std::make_unique<YModuleCatalogueEntry>(modular_test::TagEntry(inputs)));
    return modular.CreateSlot(*entries.back(), modular.MakeUniqueFullName(entries.back()->DisplayName));
  }
  // Held by pointer so that an entry's address stays put when the vector grows. As a fixture
  // member it also outlives the modulars, which are local to the loops that use its entries.
  std::vector<std::unique_ptr<YModuleCatalogueEntry>> entries;
};

// An index outside the six buses falls back: input 0 to the slot's column, a later input to input
// 0's bus. With indexes {1, 63} both inputs read bus 1, and the steal flag on input 1 therefore
// marks bus 1. Outputs ignore stored indexes and run from the column, wrapping at the grid's edge:
// two outputs from column 5 give buses 5 and 0, mask 0b100001.
TEST_F(YAudioPluginModularRoutingTest, RouteMasksFollowTheIndexesAndStayInsideTheGrid) {
  struct Case {
    const char* what;
    int32_t entryInputs;
    int32_t inputCount;
    std::vector<int32_t> inputIndex;
    std::vector<uint8_t> steal;
    // Fixed-input entries derive their masks from the indexes. Variable-input entries (-1) go the
    // other way: the mask is given and the index list is the result, so 11 (0b1011) lists buses 0,
    // 1 and 3.
    uint64_t maskIn;       // read for a variable-input entry
    uint64_t maskInSteal;  // read for a variable-input entry
    int32_t outputCount;
    int32_t column;
    uint64_t wantMaskIn;
    uint64_t wantMaskInSteal;
    uint64_t wantMaskOut;
    // A fixed entry keeps its stored count even when it is 1000 or -3; a variable one gets the
    // number of buses listed, at most six here.
    int32_t wantInputCount;
    std::vector<int32_t> wantInputs;  // variable-input entries: the listed buses
    std::vector<int32_t> wantOutputs;
  };
  const Case cases[] = {
      {"two inputs, defaults", 2, 2, {-1, -1}, {0, 0}, 0, 0, 1, 2, 1u << 2, 0, 1u << 2, 2, {}, {2}},
      {"main and side chain", 2, 2, {0, 3}, {1, 0}, 0, 0, 1, 2, 0b1001, 0b0001, 1u << 2, 2, {}, {2}},
      {"input 1 follows input 0", 2, 2, {5, -1}, {0, 0}, 0, 0, 1, 1, 1u << 5, 0, 1u << 1, 2, {}, {1}},
      {"one input keeps its default", 1, 1, {-1}, {1}, 0, 0, 1, 4, 1u << 4, 1u << 4, 1u << 4, 1, {}, {4}},
      {"no inputs", 0, 0, {}, {}, 0, 0, 1, 3, 0, 0, 1u << 3, 0, {}, {3}},
      {"variable inputs list the mask", -1, 0, {}, {}, 11, 2, 1, 2, 11, 2, 1u << 2, 3, {0, 1, 3}, {2}},
      {"variable mask bits beyond the grid", -1, 0, {}, {}, (uint64_t{1} << 63) | (1u << 6) | 1u, 1, 1, 0,
       (uint64_t{1} << 63) | (1u << 6) | 1u, 1, 1, 1, {0}, {0}},
      {"variable with 1000 inputs", -1, 1000, {}, {}, ~uint64_t{0}, 0, 1, 0, ~uint64_t{0}, 0, 1, 6,
       {0, 1, 2, 3, 4, 5}, {0}},
      {"1000 fixed inputs run to the grid", 2, 1000, {-1, 4}, {0, 0}, 0, 0, 1, 1, 0b10010, 0, 1u << 1, 1000, {}, {1}},
      {"a negative count reads nothing", 2, -3, {0, 1}, {1, 1}, 0, 0, 1, 1, 0, 0, 1u << 1, -3, {}, {1}},
      {"-7 reads the column", 2, 2, {-7, -1}, {0, 0}, 0, 0, 1, 2, 1u << 2, 0, 1u << 2, 2, {}, {2}},
      {"6 reads the column", 1, 1, {6}, {1}, 0, 0, 1, 3, 1u << 3, 1u << 3, 1u << 3, 1, {}, {3}},
      {"63 as input 1 reads input 0's bus", 2, 2, {1, 63}, {0, 1}, 0, 0, 1, 4, 1u << 1, 1u << 1, 1u << 4, 2, {}, {4}},
      {"64 reads the column", 2, 2, {64, 64}, {0, 0}, 0, 0, 1, 5, 1u << 5, 0, 1u << 5, 2, {}, {5}},
      {"1000 reads the column", 1, 1, {1000}, {0}, 0, 0, 1, 0, 1, 0, 1, 1, {}, {0}},
      {"two outputs wrap from the last column", 2, 2, {-1, -1}, {0, 0}, 0, 0, 2, 5, 1u << 5, 0, 0b100001, 2, {},
       {5, 0}},
      {"1000 outputs run to the grid", 2, 2, {-1, -1}, {0, 0}, 0, 0, 1000, 3, 1u << 3, 0, 0b111111, 2, {},
       {3, 4, 5, 0, 1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestModular modular;
    Slot& slot = Place(modular, c.entryInputs);
    slot.InputCount = c.inputCount;
    for (size_t i = 0; i < c.inputIndex.size(); ++i) slot.InputIndex[static_cast<int32_t>(i)] = c.inputIndex[i];
    for (size_t i = 0; i < c.steal.size(); ++i) slot.InputSteal[static_cast<int32_t>(i)] = c.steal[i];
    for (int32_t o = 0; o < slot.OutputIndex.Count(); ++o) slot.OutputIndex[o] = 4;  // stored, never kept
    slot.MaskIn = c.maskIn;
    slot.MaskInSteal = c.maskInSteal;
    // Stale bits that have to be replaced, not added to: for column 2 and one output the result
    // must be 4, where OR-ing would leave 0xF4.
    slot.MaskOut = 0xF0;
    // Both trigger states start non-zero so that the zeros expected below show that computing the
    // masks resets them.
    slot.SustainTriggerState = 1;
    slot.ControllerTriggerState = 1;
    slot.OutputCount = c.outputCount;
    modular.ComputeRouteMasks(slot, c.column);
    if (c.entryInputs >= 0) {
      EXPECT_EQ(slot.MaskIn, c.wantMaskIn);
      EXPECT_EQ(slot.MaskInSteal, c.wantMaskInSteal);
    }
    EXPECT_EQ(slot.MaskOut, c.wantMaskOut);
    EXPECT_EQ(slot.InputCount, c.wantInputCount);
    for (size_t i = 0; i < c.wantInputs.size(); ++i) {
      EXPECT_EQ(slot.InputIndex[static_cast<int32_t>(i)], c.wantInputs[i]) << "input " << i;
      // Steal flags are stored per input but the mask is per bus. With buses 0, 1, 3 and steal
      // mask 2, only input 1 steals, because it is the one reading bus 1.
      EXPECT_EQ(slot.InputSteal[static_cast<int32_t>(i)], (c.maskInSteal >> c.wantInputs[i]) & 1u) << "input " << i;
    }
    if (c.entryInputs < 0) {
      EXPECT_EQ(slot.Module->GetInputBusCount(), c.wantInputCount);
    }
    for (size_t o = 0; o < c.wantOutputs.size(); ++o) {
      EXPECT_EQ(slot.OutputIndex[static_cast<int32_t>(o)], c.wantOutputs[o]) << "output " << o;
    }
    // The module is told the number of buses really written, so a stored count of 1000 becomes 6.
    EXPECT_EQ(slot.Module->GetOutputBusCount(), static_cast<int32_t>(c.wantOutputs.size()));
    EXPECT_EQ(slot.SustainTriggerState, 0);
    EXPECT_EQ(slot.ControllerTriggerState, 0);
    // Stored indexes outside the grid are kept for saving.
    if (c.entryInputs >= 0) {
      // The fallback applies to the masks alone; it must not be written back into InputIndex.
      for (size_t i = 0; i < c.inputIndex.size(); ++i) {
        EXPECT_EQ(slot.InputIndex[static_cast<int32_t>(i)], c.inputIndex[i]);
      }
    }
  }
}

// Bus sets are 64-bit masks with one bit per bus, which is why 64 is the highest count that fits.
TEST_F(YAudioPluginModularRoutingTest, TheBusCountLiesBetweenOneAndSixtyFour) {
  struct Case {
    int32_t buses;
    bool throws;
  };
  for (const Case c : {Case{65, true}, Case{0, true}, Case{-1, true}, Case{64, false}, Case{1, false}}) {
    SCOPED_TRACE(c.buses);
    TestModular modular;
    modular.BusCount = c.buses;
    if (c.throws) {
      try {
        modular.CreateParameters();
        ADD_FAILURE() << "no exception";
      } catch (const YException& e) {
        EXPECT_EQ(e.GetCode(), 0);
        EXPECT_EQ(e.GetMessage().ToUTF8(), "Bus count " + std::to_string(c.buses) + " is out of range.");
      }
      // The count is checked before any column is made, so a rejected count leaves no partly built
      // grid.
      EXPECT_TRUE(modular.Grid.empty());
    } else {
      modular.CreateParameters();
      EXPECT_EQ(static_cast<int32_t>(modular.Grid.size()), c.buses);
    }
  }
}

// With two inputs the second lands halfway: bus 3 of 6, bus 1 of 2, bus 0 of 1. With three or
// more, input k lands on bus k, and one that finds no bus lands on 0.
TEST_F(YAudioPluginModularRoutingTest, PlugInInputsLandOnTheBusesAndEveryBusCarriesTheNearestOnItsLeft) {
  struct Case {
    int32_t inputBuses;
    int32_t buses;
    std::vector<int32_t> landing;  // per plug-in input bus
    std::vector<int32_t> carried;  // per internal bus
  };
  const Case cases[] = {
      {0, 6, {0}, {0, 0, 0, 0, 0, 0}},
      {1, 6, {0}, {0, 0, 0, 0, 0, 0}},
      {2, 6, {0, 3}, {0, 0, 0, 1, 1, 1}},
      {2, 2, {0, 1}, {0, 1}},
      {2, 1, {0, 0}, {0}},
      {3, 6, {0, 1, 2}, {0, 1, 2, 2, 2, 2}},
      {4, 3, {0, 1, 2, 0}, {0, 1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "NI " << c.inputBuses << ", " << c.buses << " buses");
    for (size_t k = 0; k < c.landing.size(); ++k) {
      EXPECT_EQ(YAudioPluginModular::LandingBus(static_cast<int32_t>(k), c.inputBuses, c.buses), c.landing[k])
          << "input " << k;
    }
    // The reverse lookup. For two inputs on six buses, buses 0 to 2 carry input 0 and 3 to 5 carry
    // input 1. Where several inputs land on one bus the lowest is reported, as with four inputs on
    // three buses, where bus 0 carries input 0 and not input 3.
    for (size_t b = 0; b < c.carried.size(); ++b) {
      EXPECT_EQ(YAudioPluginModular::LandingInputBus(static_cast<int32_t>(b), c.inputBuses, c.buses), c.carried[b])
          << "bus " << b;
    }
  }
}

// Channel 0 means all channels, 1 to 16 set bit channel - 1, and other values give an empty mask.
// The range test has to come before the shift, since shifting a 32-bit value by 39 for channel 40
// is undefined. Note limits are clamped to 0 ... 127, so -5 and 300 become 0 and 127. With MIDI
// input off, the stored channel and notes are ignored and the filter is left wide open.
TEST_F(YAudioPluginModularRoutingTest, TheSlotsMIDISettingsFilterItsModule) {
  struct Case {
    const char* what;
    uint8_t enable;
    int32_t channel;
    int32_t low;
    int32_t high;
    bool wantEnabled;
    uint32_t wantMask;
    int32_t wantLow;
    int32_t wantHigh;
  };
  const Case cases[] = {
      {"every channel", 1, 0, 36, 96, true, 0xFFFFFFFFu, 36, 96},
      {"channel 1", 1, 1, 0, 127, true, 1u, 0, 127},
      {"channel 16", 1, 16, 60, 60, true, 1u << 15, 60, 60},
      {"a channel beyond 16 hears no channel", 1, 17, -5, 300, true, 0u, 0, 127},
      {"a negative channel hears no channel", 1, -3, 0, 127, true, 0u, 0, 127},
      {"a channel past the mask's width hears no channel", 1, 40, 0, 127, true, 0u, 0, 127},
      {"without MIDI input", 0, 3, 10, 20, false, 0xFFFFFFFFu, 0, 127},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestModular modular;
    Slot& slot = Place(modular, 2);
    slot.EnableMIDIInput = c.enable;
    slot.MIDIChannel = c.channel;
    slot.NoteMin = c.low;
    slot.NoteMax = c.high;
    YAudioPluginModular::ApplySlotMIDI(slot);
    const YMIDIProcessorBase& midi = *slot.Module;
    EXPECT_EQ(midi.Enabled, c.wantEnabled);
    EXPECT_EQ(midi.ChannelMask, c.wantMask);
    EXPECT_EQ(midi.LowestNote, c.wantLow);
    EXPECT_EQ(midi.HighestNote, c.wantHigh);
  }
}

// Needs are worked out from the bottom row up: a row's need is the need below it, minus the buses
// the row writes, plus those it reads. In the steal case row 1 writes bus 2 and reads bus 0, so
// 0x3F becomes 0x3B; row 0 writes bus 1 and reads bus 0, giving 0x39.
TEST_F(YAudioPluginModularRoutingTest, TheNeedPassKeepsWhatIsReadBelowAndSwitchesOffSlotsWithoutSignal) {
  struct Placed {
    int32_t column;
    int32_t row;
    int32_t inputs;  // the entry's input count
    int32_t inputIndex;
    uint8_t steal;
    // False only for a slot without signal. A slot that is merely overwritten stays routed, but
    // its bus is missing from the row's write mask.
    bool wantRouted;
  };
  struct Case {
    const char* what;
    int32_t inputBuses;
    std::vector<Placed> slots;
    // One entry more than the four rows: the last is what the output needs. That is all six buses
    // with plug-in input, but only the written ones without it, hence 3 in the last case.
    std::vector<uint64_t> wantNeed;  // rows 0 ... 4
    std::vector<uint64_t> wantSteal;
    std::vector<uint64_t> wantWrite;
  };
  const Case cases[] = {
      {"a slot overwritten below without being read is not useful",
       1,
       {{0, 0, 1, -1, 0, true}, {0, 1, 0, -1, 0, true}},
       {0x3E, 0x3E, 0x3F, 0x3F, 0x3F},
       {0, 0, 0, 0, 0},
       {0, 1, 0, 0, 0}},
      {"a steal joins the row's steal mask",
       1,
       {{1, 0, 1, 0, 1, true}, {2, 1, 1, 0, 0, true}},
       {0x39, 0x3B, 0x3F, 0x3F, 0x3F},
       {1, 0, 0, 0, 0},
       {2, 4, 0, 0, 0}},
      {"without plug-in input only what a row above wrote carries a signal",
       0,
       {{0, 0, 0, -1, 0, true}, {3, 0, 1, 0, 0, false}, {1, 1, 1, 0, 0, true}, {2, 1, 1, -1, 0, false}},
       {0, 1, 3, 3, 3},
       {0, 0, 0, 0, 0},
       {1, 2, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestModular modular;
    modular.RowCount = 4;
    // Creates the grid's columns, so RowCount is set before it and slots are stored after it.
    modular.CreateParameters();
    std::vector<Slot*> placed;
    for (const Placed& p : c.slots) {
      Slot& slot = Place(modular, p.inputs);
      slot.InputIndex[0] = p.inputIndex;
      slot.InputSteal[0] = p.steal;
      // Starts routed, so a zero afterwards was put there by the pass. In the last case the slot
      // at column 3, row 0 is switched off although bus 0 is written in its own row, because a row
      // reads its buses as they were before it.
      slot.Routed = 1;
      modular.Grid[static_cast<size_t>(p.column)][static_cast<size_t>(p.row)] = &slot;
      placed.push_back(&slot);
    }
    modular.ComputeRowNeeds(c.inputBuses);
    EXPECT_EQ(modular.RowNeedMask, c.wantNeed);
    EXPECT_EQ(modular.RowStealMask, c.wantSteal);
    EXPECT_EQ(modular.RowWriteMask, c.wantWrite);
    for (size_t i = 0; i < placed.size(); ++i) EXPECT_EQ(placed[i]->Routed != 0, c.slots[i].wantRouted) << "slot " << i;
  }
}

}  // namespace
