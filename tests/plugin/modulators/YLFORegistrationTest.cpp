// The modulator's host rows: names, order values (kept larger or replaced), the rows that need an
// audio input, and the plug-in's collection calling every modulator.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "model/YModelTestSupport.h"
#include "plugin/core/YAudioPlugin.h"
#include "plugin/modulators/YLFO.h"

namespace {

using LFO = YAudioPlugin::YLFO;

// Checks the rows a modulator adds to the plug-in's host table by finding each row through the
// address of its parameter and comparing its key, order value and flags. Make prepares the
// fixture's plug-in, RegisterParameters or RebuildParameterTable then fills the table, and RowOf,
// KeyOf and Keys read it back. Order matters: what a test writes to a parameter before
// registration is the old value that registration keeps or replaces.
class YLFORegistrationTest : public model_test::YSystemTest {
 protected:
  // A plug-in with three modulators (the legacy count decides their OrderBase), made after the
  // input buses are known so the audio-analysing parameters are defined.
  void Make(int32_t inputBuses, int32_t legacyCount) {
    plugin.SetInputBusCount(inputBuses);
    // Must come before CreateModulators, because a modulator gets its OrderBase while it is made.
    // With a count of 8 all three modulators lie below it and get OrderBase 0.
    plugin.SetLegacyModulatorCount(legacyCount);
    plugin.CreateModulators(3);
  }

  // The row of parameter, or -1.
  int32_t RowOf(const YParameterInterface* parameter) const {
    // Compares addresses, not names, so a row is found whatever key it was given.
    for (int32_t i = 0; i < plugin.GetRowCount(); ++i) {
      if (plugin.GetRow(i).GetParameter() == parameter) return i;
    }
    return -1;
  }
  std::string KeyOf(const YParameterInterface* parameter) const {
    const int32_t row = RowOf(parameter);
    // A missing parameter gives a readable text instead of indexing the table with -1.
    return row < 0 ? std::string("<none>") : std::string(plugin.GetRow(row).GetKey());
  }
  std::vector<std::string> Keys() const {
    std::vector<std::string> keys;
    for (int32_t i = 0; i < plugin.GetRowCount(); ++i) keys.emplace_back(plugin.GetRow(i).GetKey());
    return keys;
  }

  YAudioPlugin plugin;
};

// In this table the late value is the larger of the legacy value and 90000: Follower.Attack goes
// from 5 to 90000, while Follower.Delay stays at 100300 under both bases.
TEST_F(YLFORegistrationTest, NamesAndOrderValuesForEitherBase) {
  struct Row {
    // A lambda without captures converts to this plain function pointer, so one table can pick the
    // member from the modulator of either owner.
    YParameterInterface* (*pick)(LFO&);
    // Null leaves the name unchecked and compares the order value alone.
    const char* key;  // after "Modulators - Mod 3 - "
    int32_t legacyOrder;
    int32_t lateOrder;  // OrderBase 90000
  };
  const Row rows[] = {
      {[](LFO& m) -> YParameterInterface* { return &m.Enabled; }, "Enabled", 0, 90000},
      {[](LFO& m) -> YParameterInterface* { return &m.Frequency; }, "Frequency", 0, 90000},
      {[](LFO& m) -> YParameterInterface* { return &m.Sync.Enabled; }, nullptr, 110000, 110000},
      {[](LFO& m) -> YParameterInterface* { return &m.Sync.Length; }, nullptr, 75, 90000},
      {[](LFO& m) -> YParameterInterface* { return &m.Sync.Count; }, nullptr, 100200, 100200},
      {[](LFO& m) -> YParameterInterface* { return &m.MIDIResetParameter; }, "MIDI reset parameter", 120000, 120000},
      {[](LFO& m) -> YParameterInterface* { return &m.SideChain; }, "Side-chain", 120000, 120000},
      {[](LFO& m) -> YParameterInterface* { return &m.Follower.Attack; }, "Follower - Attack", 5, 90000},
      {[](LFO& m) -> YParameterInterface* { return &m.Follower.Hold; }, "Follower - Hold", 62, 90000},
      {[](LFO& m) -> YParameterInterface* { return &m.Follower.Delay; }, "Follower - Delay", 100300, 100300},
      {[](LFO& m) -> YParameterInterface* { return &m.Follower.BandPassQ; }, nullptr, 6, 90000},
      {[](LFO& m) -> YParameterInterface* { return &m.PitchModulation; }, "Pitch modulation", 90000, 90000},
      {[](LFO& m) -> YParameterInterface* { return &m.Envelope.Trigger; }, "Envelope - Trigger", 140000, 140000},
      {[](LFO& m) -> YParameterInterface* { return &m.Envelope.Attack; }, nullptr, 90000, 90000},
      {[](LFO& m) -> YParameterInterface* { return &m.Envelope.RMSLength; }, nullptr, 5, 90000},
      {[](LFO& m) -> YParameterInterface* { return &m.Randomizer.Speed; }, "Randomizer - Speed", 10, 90000},
      {[](LFO& m) -> YParameterInterface* { return &m.Pitch.PitchDetectionMode; }, "Pitch - Pitch detection mode",
       160500, 160500},
      {[](LFO& m) -> YParameterInterface* { return &m.Pitch.Speed; }, "Pitch - Speed", 74, 90000},
      {[](LFO& m) -> YParameterInterface* { return &m.Pitch.FFTSize; }, nullptr, 150000, 150000},
  };
  for (const bool late : {false, true}) {
    SCOPED_TRACE(late ? "OrderBase 90000" : "OrderBase 0");
    // A new plug-in for each pass keeps the rows and order values of one base out of the other's
    // checks.
    YAudioPlugin owner;
    owner.SetInputBusCount(2);
    owner.SetLegacyModulatorCount(late ? 0 : 8);
    owner.CreateModulators(3);
    // Index 2 is the third modulator, which the keys call Mod 3 because the names count from 1.
    LFO& lfo = *owner.GetModulator(2);
    ASSERT_EQ(lfo.OrderBase, late ? LFO::kLateOrderBase : 0);
    lfo.RegisterParameters();
    for (const Row& row : rows) {
      YParameterInterface* parameter = row.pick(lfo);
      int32_t index = -1;
      // RowOf can't serve here, as it searches the fixture's plug-in and not this owner.
      for (int32_t i = 0; i < owner.GetRowCount(); ++i) {
        if (owner.GetRow(i).GetParameter() == parameter) index = i;
      }
      ASSERT_GE(index, 0) << (row.key != nullptr ? row.key : "unnamed row");
      const std::string key = owner.GetRow(index).GetKey();
      if (row.key != nullptr) {
        EXPECT_EQ(key, std::string("Modulators - Mod 3 - ") + row.key);
      }
      EXPECT_EQ(parameter->GetVersion(), late ? row.lateOrder : row.legacyOrder) << key;
    }
  }
}

// The old values are planted before RegisterParameters, with OrderBase 0. Follower.Attack keeps
// its 200000 because that is larger than its own 5, while Enabled, Sync.Count and the link proxies
// lose even larger old values to fixed ones: 500000 on Enabled becomes 0.
TEST_F(YLFORegistrationTest, LargerOldValuesStayWhileFixedRowsAreReplaced) {
  Make(2, 8);
  LFO& lfo = *plugin.GetModulator(0);
  lfo.SetParameterRangesEnabled(true);
  ASSERT_TRUE(lfo.UpdateLinkParameters());
  lfo.Follower.Attack.SetVersion(200000);
  lfo.Pitch.PitchDetectionMode.SetVersion(170000);
  lfo.Enabled.SetVersion(500000);
  lfo.Sync.Count.SetVersion(999999);
  lfo.Sync.Count.SetFlag(YParameterFlag::Automatable, false);
  // Release and Sync.Count both lose the flag; registration gives it back to Count and leaves
  // Release without it.
  lfo.Follower.Release.SetFlag(YParameterFlag::Automatable, false);
  for (int32_t i = 0; i < YPluginComponent::kLinkProxyCount; ++i) lfo.GetLinkProxy(i).SetVersion(400000);
  lfo.RegisterParameters();

  EXPECT_EQ(lfo.Follower.Attack.GetVersion(), 200000);
  EXPECT_EQ(lfo.Pitch.PitchDetectionMode.GetVersion(), 170000);
  EXPECT_FALSE(lfo.Follower.Release.HasFlag(YParameterFlag::Automatable));  // left as defined
  EXPECT_EQ(lfo.Enabled.GetVersion(), 0);
  EXPECT_FALSE(lfo.Enabled.HasFlag(YParameterFlag::MarksOwner));
  EXPECT_EQ(lfo.Sync.Count.GetVersion(), 100200);
  EXPECT_TRUE(lfo.Sync.Count.HasFlag(YParameterFlag::Automatable));

  // The link rows follow Enabled, each group as Range, Value, MaxValue.
  const int32_t enabled = RowOf(&lfo.Enabled);
  ASSERT_GE(enabled, 0);
  // The order of the rows within a group. It is written out because a proxy's index uses the enum
  // value of its kind, while its row uses the position in this array.
  const int32_t kinds[] = {static_cast<int32_t>(YLinkProxyKind::Range), static_cast<int32_t>(YLinkProxyKind::Value),
                           static_cast<int32_t>(YLinkProxyKind::MaxValue)};
  for (int32_t group = 0; group < YPluginComponent::kLinkProxyGroups; ++group) {
    for (int32_t k = 0; k < 3; ++k) {
      SCOPED_TRACE(testing::Message() << "group " << group << " kind " << kinds[k]);
      const YLinkParameterProxy& proxy = lfo.GetLinkProxy(3 * group + kinds[k]);
      // Three rows per group, right after Enabled: Value (k = 1) of group 1 is expected at enabled
      // + 1 + 3 + 1 = enabled + 5.
      EXPECT_EQ(RowOf(&proxy), enabled + 1 + 3 * group + k);
      // Group 0 has 3 for Value and 0 for Range and MaxValue; later groups have 71 for all three
      // kinds. None may still show the planted 400000.
      const int32_t expected = group == 0 ? (kinds[k] == static_cast<int32_t>(YLinkProxyKind::Value) ? 3 : 0) : 71;
      EXPECT_EQ(proxy.GetVersion(), expected);
      EXPECT_FALSE(proxy.HasFlag(YParameterFlag::MarksOwner));
    }
  }
}

TEST_F(YLFORegistrationTest, WithoutAudioInputNoAnalysingRows) {
  Make(0, 8);
  LFO& lfo = *plugin.GetModulator(0);
  lfo.RegisterParameters();
  for (const std::string& key : Keys()) {
    EXPECT_EQ(key.find("Side-chain"), std::string::npos) << key;
    EXPECT_EQ(key.find("Follower"), std::string::npos) << key;
    // The leading separator makes this match both the Pitch group and Pitch modulation, as either
    // name directly follows the modulator's number.
    EXPECT_EQ(key.find(" - Pitch"), std::string::npos) << key;
  }
  // Looking up by address also catches a row registered under an unexpected key, which the text
  // search would miss. The casts give the list a single element type.
  for (const YParameterInterface* absent :
       {static_cast<const YParameterInterface*>(&lfo.SideChain), static_cast<const YParameterInterface*>(&lfo.PitchModulation),
        static_cast<const YParameterInterface*>(&lfo.Envelope.ThresholdOn),
        static_cast<const YParameterInterface*>(&lfo.Envelope.Attack),
        static_cast<const YParameterInterface*>(&lfo.Envelope.BandPassQ),
        static_cast<const YParameterInterface*>(&lfo.Pitch.PitchDetectionMode)}) {
    EXPECT_EQ(RowOf(absent), -1) << KeyOf(absent);
  }
  // The envelope keeps its MIDI rows and its ADSR set under the group prefix.
  EXPECT_EQ(KeyOf(&lfo.Envelope.Trigger), "Modulators - Mod 1 - Envelope - Trigger");
  EXPECT_GE(RowOf(&lfo.Envelope.PhaseShift), 0);
  // Envelope.Attack and ADSRParameters.Attack are different parameters: without an input the
  // second has a row with this key and the first has none.
  EXPECT_EQ(KeyOf(&lfo.Envelope.ADSRParameters.Attack), "Modulators - Mod 1 - Envelope - Attack");
  EXPECT_GE(RowOf(&lfo.Randomizer.Smoothness), 0);
}

TEST_F(YLFORegistrationTest, CollectionAddsEveryModulatorInIndexOrder) {
  Make(2, 8);
  plugin.RebuildParameterTable();
  // Starting at -1 accepts row 0 for the first modulator; after that each row must lie beyond the
  // one before it.
  int32_t previous = -1;
  for (int32_t i = 0; i < plugin.GetModulatorListCount(); ++i) {
    LFO& lfo = *plugin.GetModulator(i);
    const int32_t row = RowOf(&lfo.Follower.Attack);
    ASSERT_GE(row, 0) << "modulator " << i;
    EXPECT_GT(row, previous);
    previous = row;
    EXPECT_EQ(std::string(plugin.GetRow(row).GetKey()),
              "Modulators - Mod " + std::to_string(i + 1) + " - Follower - Attack");
  }
}

}  // namespace
