// Sub-blocks of the processing road: where MIDI events and automation points split a block, when
// the MIDI is decoded, what advances per part, the MIDI output sink and the modulator block sizes.
#include <gtest/gtest.h>

#include <vector>

#include "gui/system/YCurrentTempo.h"
#include "model/parameters/YParameterKinds.h"
#include "plugin/core/YAudioPlugin.h"
#include "plugin/modulators/YLFO.h"
#include "plugin/YAudioPluginRoadTestSupport.h"

namespace {

using road_test::RoadFixture;

class YAudioPluginSubBlocksTest : public RoadFixture {
 protected:
  // The row starts at 0.2, so the later edit to 0.6 is a real change. The parameter table is
  // rebuilt last, once the range, flag and definition are in place and the row has been added.
  void AddAutomatableRow() {
    target_.GetSetting()->SetRange(0.0, 1.0);
    target_.WriteLoaded(0.2);
    target_.SetFlag(YParameterFlag::Automatable, true);
    DefineRangeParameter(target_, plugin_, YString("Target"), YString("t"), YTinyString());
    YString prefix;
    plugin_->AddParameter(&target_, prefix);
    plugin_->RebuildParameterTable();
  }
  // 0xC0 is a MIDI program change on the first channel. It has one data byte, so the program
  // number identifies the event in the decoded list and the remaining bytes stay 0.
  static void Program(uint8_t (&bytes)[4], uint8_t program) {
    bytes[0] = 0xC0;
    bytes[1] = program;
    bytes[2] = 0;
    bytes[3] = 0;
  }

  YRangeParameterOf<YValueSetting> target_;  // outlives the plug-in, whose table shows it
};

TEST_F(YAudioPluginSubBlocksTest, EventsAndPointsSplitTheBlockAndEventsDecodeJustBeforeTheirPart) {
  AddAutomatableRow();
  Run(64);  // the first block after a set-up applies values at once
  struct Case {
    const char* name;
    std::vector<std::pair<int32_t, uint8_t>> events;  // position, program
    int32_t point;                                    // -1: none
    std::vector<int32_t> lengths;
    std::vector<std::pair<int32_t, int32_t>> decoded;  // program, parts processed before it
  };
  // A block of 512 with an event at 100 gives parts of 100 and 412. Two events at 100 cause one
  // split and are decoded in the order they were scheduled, both after one part. A point at 100
  // and an event at 300 give 100, 200 and 212, with the event decoded after two parts.
  const Case cases[] = {
      {"one event", {{100, 1}}, -1, {100, 412}, {{1, 1}}},
      {"two events at one position", {{100, 1}, {100, 2}}, -1, {100, 412}, {{1, 1}, {2, 1}}},
      {"point then event", {{300, 3}}, 100, {100, 200, 212}, {{3, 2}}},
  };
  for (const Case& c : cases) {
    // One plug-in serves all cases, so its recordings are cleared here. The count of 0 checked at
    // the end shows that no event is left over for the next case.
    plugin_->parts.clear();
    plugin_->decoded.clear();
    for (const auto& [position, program] : c.events) {
      uint8_t bytes[4];
      Program(bytes, program);
      plugin_->ScheduleMIDIEvent(position, bytes);
    }
    if (c.point >= 0) plugin_->SetParameterEdited(c.point, 0, 0.6);
    Run(512);
    EXPECT_EQ(PartLengths(), c.lengths) << c.name;
    std::vector<std::pair<int32_t, int32_t>> decoded;
    for (const auto& d : plugin_->decoded) decoded.emplace_back(d.program, d.partsBefore);
    EXPECT_EQ(decoded, c.decoded) << c.name;
    EXPECT_EQ(plugin_->GetScheduledMIDIEventCount(), 0) << c.name;
  }
}

TEST_F(YAudioPluginSubBlocksTest, EachPartAdvancesTheTransportAndTheSubBlockStart) {
  uint8_t bytes[4];
  Program(bytes, 7);
  plugin_->ScheduleMIDIEvent(100, bytes);
  // Set by hand so that the check after the run shows the block clears it.
  plugin_->setUpOnce = true;
  Run(512);
  ASSERT_EQ(plugin_->parts.size(), 2u);
  const auto& first = plugin_->parts[0];
  const auto& second = plugin_->parts[1];
  EXPECT_EQ(first.start, 0);
  EXPECT_EQ(second.start, 100);
  EXPECT_EQ(second.samplePosition, first.samplePosition + 100);
  const double tempo = plugin_->playbackInfo.Tempo;
  // The song position advances in beats: samples times tempo / 60 / sample rate. At a tempo of
  // 120, for example, 100 samples at 48000 Hz are about 0.00417 beats.
  EXPECT_NEAR(second.songPosition - first.songPosition, 100.0 * tempo / 60.0 / 48000.0, 1e-12);
  EXPECT_DOUBLE_EQ(CurrentTempo.load(), tempo);
  EXPECT_FALSE(plugin_->setUpOnce);
  EXPECT_FALSE(plugin_->noBlockSinceSetup.load());
}

TEST_F(YAudioPluginSubBlocksTest, TheMIDIOutputSinkAddsTheSubBlockStart) {
  uint8_t bytes[4];
  Program(bytes, 1);
  plugin_->ScheduleMIDIEvent(100, bytes);
  // The plug-in emits at offset 5 within each part. The parts start at 0 and 100, so the adapter
  // must receive 5 and 105, which are positions in the whole block.
  plugin_->emitOffset = 5;
  Run(512);
  EXPECT_EQ(adapter_->offsets, (std::vector<int32_t>{5, 105}));
}

TEST_F(YAudioPluginSubBlocksTest, ModulatorBlockSizesFollowTheSettingsTheBlockAndTheActivity) {
  plugin_->CreateModulators(1);
  plugin_->SetModulatorsEnabled(true);
  struct Case {
    int32_t most;
    int32_t mostOffline;
    int32_t block;
    bool offline;
    bool active;
    int32_t granularity;
    int32_t limit;
  };
  // Offline, the smaller of the two settings gives the granularity: 256 with 64 and 64 with 256
  // both yield 64. The limit is the whole block while the modulator is inactive, and otherwise the
  // smaller of granularity and block, so 2048 over a block of 512 gives 512.
  const Case cases[] = {
      {32, 2048, 1024, false, false, 32, 1024},
      {32, 2048, 1024, false, true, 32, 32},
      // The cells keep their size over a smaller host block, which only limits the parts.
      {2048, 4096, 512, false, true, 2048, 512},
      {256, 64, 1024, true, false, 64, 1024},
      {256, 64, 1024, true, true, 64, 64},
      {64, 256, 1024, true, true, 64, 64},
  };
  for (const Case& c : cases) {
    plugin_->GetEngineSettings().MaxLFOBlockSize = c.most;
    plugin_->GetEngineSettings().MaxLFOBlockSizeOffline = c.mostOffline;
    // The block size is taken from this entry, which is why the argument passed below can be
    // arbitrary.
    plugin_->blockSizes[1] = c.block;
    plugin_->offline = c.offline;
    plugin_->GetModulator(0)->Enabled.SetNormalized(c.active ? 1.0 : 0.0);
    plugin_->UpdateModulatorBlockSize(12345);  // the length is not read
    EXPECT_EQ(plugin_->modulatorsRunning, c.active);
    EXPECT_EQ(plugin_->modulatorGranularity, c.granularity);
    EXPECT_EQ(plugin_->modulatorSubBlockLimit, c.limit);
  }
}

}  // namespace
