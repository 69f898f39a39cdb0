// Automation from the host: host values, the schedule's ramps walked sub-block by sub-block, MIDI
// driven changes and the MIDI message queue of YAudioPluginBase.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <future>
#include <thread>
#include <utility>
#include <vector>

#include "core/system/YModule.h"
#include "core/threads/YLock.h"
#include "model/base/YAudioPluginBase.h"
#include "model/parameters/YParameter.h"
#include "model/base/YPluginEngineSettings.h"
#include "model/midi/YMIDIProcessor.h"
#include "model/YModelTestSupport.h"
#include "support/YProgressWatchdog.h"

namespace {

constexpr int32_t kEnd = YAudioPluginBase::kEndOfBlock;

class HostPlugin : public YAudioPluginBase {
 public:
  bool host = true;
  bool HasHostInterface() const override { return host; }
};

class RecordingOutput : public YMIDIOutput {
 public:
  std::vector<std::pair<int32_t, YMIDIBytes>> sent;
  void SendMIDIEvent(int32_t offset, const YMIDIBytes& bytes) override { sent.emplace_back(offset, bytes); }
};

using model_test::gNow;
using model_test::TestClock;

struct SubBlock {
  int32_t length;
  double value;  // the first parameter's current value for the sub-block
  bool operator==(const SubBlock& other) const { return length == other.length && std::fabs(value - other.value) < 1e-9; }
};

// Two automatable rows, "A" (row 0) and "B" (row 1), in a plug-in that has processed a block.
class YAudioPluginBaseScheduleTest : public model_test::YSystemTest {
 protected:
  void SetUp() override {
    YSystemTest::SetUp();
    previousClock_ = SetMillisecondTimerOverride(&TestClock);
    gNow = 1000;
    Build(plugin, a, b);
    plugin.MarkBlockProcessed();
  }
  void TearDown() override {
    SetMillisecondTimerOverride(previousClock_);
    YSystemTest::TearDown();
  }

  static void Build(YAudioPluginBase& p, YRangeParameterOf<YValueSetting>& first, YRangeParameterOf<YValueSetting>& second) {
    for (auto* parameter : {&first, &second}) {
      parameter->GetSetting()->SetRange(0.0, 1.0);
      parameter->WriteLoaded(0.2);
      parameter->SetFlag(YParameterFlag::Automatable, true);
    }
    DefineRangeParameter(first, &p, YString("A"), YString("a"), YTinyString());
    DefineRangeParameter(second, &p, YString("B"), YString("b"), YTinyString());
    YString prefix;
    p.AddParameter(&first, prefix);
    YString other;
    p.AddParameter(&second, other);
    p.RebuildParameterTable();
  }

  // One block as the processing road runs it: prepare, a process step before every sub-block,
  // finish. Records each sub-block's length and the value of "A" it is processed with.
  std::vector<SubBlock> RunBlock(int32_t length, int32_t maxLength = 512, int32_t fineLength = 32) {
    std::vector<SubBlock> blocks;
    Walk(length, maxLength, fineLength, &blocks);
    return blocks;
  }
  void Walk(int32_t length, int32_t maxLength, int32_t fineLength, std::vector<SubBlock>* blocks) {
    YScopedLock hold(plugin.GetPluginLock());
    int32_t next = std::max(plugin.InterpolationPrepare(length, maxLength, fineLength), 1);
    for (int32_t done = 0; done < length;) {
      const int32_t sub = std::min(next, length - done);
      next = plugin.InterpolationProcess(sub, maxLength);
      if (blocks != nullptr) blocks->push_back(SubBlock{sub, a.GetCurrentNormalized()});
      done += sub;
    }
    plugin.InterpolationFinish();
  }

  HostPlugin plugin;
  YRangeParameterOf<YValueSetting> a;
  YRangeParameterOf<YValueSetting> b;
  YMillisecondTimer previousClock_ = nullptr;
};

TEST_F(YAudioPluginBaseScheduleTest, RampsLandOnTheirSamples) {
  struct Case {
    const char* name;
    std::vector<std::pair<int32_t, double>> points;  // (offset, value) for "A", in order
    int32_t maxLength;
    std::vector<SubBlock> expected;
  };
  const std::vector<Case> cases = {
      {"one change", {{100, 0.8}}, 512, {{100, 0.8}, {412, 0.8}}},
      {"no position ramps over the block", {{kEnd, 1.0}}, 128, {{128, 0.4}, {128, 0.6}, {128, 0.8}, {128, 1.0}}},
      {"two changes", {{100, 0.6}, {300, 1.0}}, 512, {{100, 0.6}, {200, 1.0}, {212, 1.0}}},
      {"same position replaces", {{100, 0.6}, {100, 0.9}}, 512, {{100, 0.9}, {412, 0.9}}},
      // A jump: the sub-block up to it ends on the first value, the next starts on the second.
      {"same position with a later point", {{100, 0.6}, {300, 1.0}, {100, 0.9}}, 512, {{100, 0.6}, {412, 0.9}}},
  };
  for (const Case& c : cases) {
    a.WriteLoaded(0.2);
    a.CommitValue();
    for (const auto& [offset, value] : c.points) plugin.HostSetParameter(offset, 0, value);
    EXPECT_EQ(RunBlock(512, c.maxLength), c.expected) << c.name;
    EXPECT_EQ(plugin.GetScheduledAutomation().Count(), 0) << c.name;
  }
}

TEST_F(YAudioPluginBaseScheduleTest, StepsHoldUntilTheirSampleAndJumpThere) {
  struct Case {
    const char* name;
    std::vector<std::pair<int32_t, double>> points;  // (offset, value) for "A" as steps, in order
    std::vector<SubBlock> expected;
  };
  const std::vector<Case> cases = {
      {"one step", {{100, 0.8}}, {{100, 0.2}, {412, 0.8}}},
      {"on the second sample", {{1, 0.8}}, {{1, 0.2}, {511, 0.8}}},
      {"on the last sample", {{511, 0.8}}, {{511, 0.2}, {1, 0.8}}},
      {"two steps", {{100, 0.6}, {300, 1.0}}, {{100, 0.2}, {200, 0.6}, {212, 1.0}}},
      {"an earlier step drops the later", {{300, 1.0}, {100, 0.6}}, {{100, 0.2}, {412, 0.6}}},
  };
  for (const Case& c : cases) {
    a.WriteLoaded(0.2);
    a.CommitValue();
    for (const auto& [offset, value] : c.points) plugin.HostSetParameter(offset, 0, value, true);
    EXPECT_NEAR(a.GetNormalized(), c.points.back().second, 1e-12) << c.name;
    EXPECT_EQ(RunBlock(512), c.expected) << c.name;
    EXPECT_EQ(plugin.GetScheduledAutomation().Count(), 0) << c.name;
  }

  // A step behind a ramp holds the ramp's value there; the ramp of the sub-block after a jump
  // starts on the new value.
  a.WriteLoaded(0.2);
  a.CommitValue();
  plugin.HostSetParameter(200, 0, 0.6);
  plugin.HostSetParameter(100, 0, 1.0, true);
  YScopedLock hold(plugin.GetPluginLock());
  int32_t maxLength = 512;
  EXPECT_EQ(plugin.InterpolationPrepare(512, maxLength, 32), 100);
  EXPECT_EQ(plugin.InterpolationProcess(100, 512), 512);  // nothing ahead after the jump
  EXPECT_NEAR(a.GetCurrentNormalized(), 0.4, 1e-12);
  a.StartRamp();
  plugin.InterpolationProcess(412, 512);
  EXPECT_NEAR(a.GetCurrentNormalized(), 1.0, 1e-12);
  EXPECT_NEAR(a.GetRampValue(), 1.0, 1e-12);
  plugin.InterpolationFinish();
}

TEST_F(YAudioPluginBaseScheduleTest, HeldStepsWriteTheirValuesAtTheirFramesAndLeaveTheRampAlone) {
  struct Case {
    const char* name;
    int32_t length;
    std::vector<std::pair<int32_t, double>> steps;  // (position, value) for "A", in order
    std::vector<SubBlock> expected;
  };
  const std::vector<Case> cases = {
      {"one cell", 512, {{256, 0.7}}, {{256, 0.2}, {256, 0.7}}},
      {"three cells", 1024, {{256, 0.3}, {512, 0.9}, {768, 0.5}}, {{256, 0.2}, {256, 0.3}, {256, 0.9}, {256, 0.5}}},
      {"a second value at one frame replaces the first", 512, {{256, 0.3}, {256, 0.6}}, {{256, 0.2}, {256, 0.6}}},
      {"on the last frame", 512, {{511, 0.7}}, {{511, 0.2}, {1, 0.7}}},
  };
  for (const Case& c : cases) {
    a.WriteLoaded(0.2);
    a.CommitValue();
    for (const auto& [position, value] : c.steps) EXPECT_TRUE(plugin.AddHeldStep(position, a, value)) << c.name;
    EXPECT_EQ(RunBlock(c.length), c.expected) << c.name;
    // The last step's own value, to the bit, and the ramp where the block found it: a module's
    // block ramp goes on from there, as after a cell's write at a block's start.
    EXPECT_EQ(a.GetCurrentValue(), a.GetSetting()->ValueAt(c.steps.back().second)) << c.name;
    EXPECT_EQ(a.GetRampValue(), 0.2) << c.name;
    EXPECT_EQ(plugin.GetScheduledAutomation().Count(), 0) << c.name;
  }

  // Refused, with nothing scheduled: no frame inside the block, a frame before the row's last
  // step, a row with a host ramp pending.
  a.WriteLoaded(0.2);
  a.CommitValue();
  EXPECT_FALSE(plugin.AddHeldStep(0, a, 0.7));
  EXPECT_FALSE(plugin.AddHeldStep(kEnd, a, 0.7));
  EXPECT_EQ(plugin.GetScheduledAutomation().Count(), 0);
  ASSERT_TRUE(plugin.AddHeldStep(300, a, 0.7));
  EXPECT_FALSE(plugin.AddHeldStep(200, a, 0.9));
  plugin.HostSetParameter(100, 1, 0.9);
  EXPECT_FALSE(plugin.AddHeldStep(200, b, 0.5));
  EXPECT_EQ(plugin.GetScheduledAutomation().Count(), 2);
  RunBlock(512);
  EXPECT_EQ(a.GetCurrentValue(), a.GetSetting()->ValueAt(0.7));
  EXPECT_NEAR(b.GetCurrentNormalized(), 0.9, 1e-12);

  // Steps no block reached: the row takes the last one's value, the records go back.
  const int32_t spare = plugin.GetFreeAutomation().Count();
  ASSERT_TRUE(plugin.AddHeldStep(100, a, 0.4));
  ASSERT_TRUE(plugin.AddHeldStep(356, a, 0.8));
  EXPECT_EQ(a.GetCurrentValue(), a.GetSetting()->ValueAt(0.7));
  plugin.SettleHeldSteps();
  EXPECT_EQ(a.GetCurrentValue(), a.GetSetting()->ValueAt(0.8));
  EXPECT_EQ(plugin.GetScheduledAutomation().Count(), 0);
  EXPECT_EQ(plugin.GetFreeAutomation().Count(), spare);

  // A host point on the row makes its path an ordinary one, which SettleHeldSteps leaves alone.
  ASSERT_TRUE(plugin.AddHeldStep(100, a, 0.4));
  plugin.HostSetParameter(300, 0, 0.6);
  plugin.SettleHeldSteps();
  ASSERT_EQ(plugin.GetScheduledAutomation().Count(), 1);
  EXPECT_EQ(plugin.GetScheduledAutomation().GetHead()->held, 0);
  RunBlock(512);
  EXPECT_NEAR(a.GetCurrentNormalized(), 0.6, 1e-12);
}

TEST_F(YAudioPluginBaseScheduleTest, DiscreteValuesSwitchAtTheirSample) {
  b.SetFlag(YParameterFlag::Discrete, true);
  plugin.HostSetParameter(100, 1, 0.9);
  plugin.HostSetParameter(300, 1, 0.5);
  // Nothing moves before the block reaches the points, then the stored value itself.
  EXPECT_NEAR(b.GetNormalized(), 0.2, 1e-12);
  std::vector<SubBlock> seen;
  {
    YScopedLock hold(plugin.GetPluginLock());
    int32_t maxLength = 512;
    int32_t next = plugin.InterpolationPrepare(512, maxLength, 32);
    for (int32_t done = 0; done < 512;) {
      const int32_t sub = std::min(next, 512 - done);
      next = plugin.InterpolationProcess(sub, maxLength);
      seen.push_back(SubBlock{sub, b.GetNormalized()});
      done += sub;
    }
    plugin.InterpolationFinish();
  }
  EXPECT_EQ(seen, (std::vector<SubBlock>{{100, 0.2}, {200, 0.9}, {212, 0.5}}));
  EXPECT_EQ(plugin.GetScheduledAutomation().Count(), 0);

  // Without sample-accurate events the value switches at once.
  plugin.sampleAccurateEvents = false;
  plugin.HostSetParameter(100, 1, 0.7);
  EXPECT_NEAR(b.GetNormalized(), 0.7, 1e-12);
  EXPECT_EQ(plugin.GetScheduledAutomation().Count(), 0);
}

TEST_F(YAudioPluginBaseScheduleTest, SecondValueAtAHeldPointLandsBehindIt) {
  plugin.HostSetParameter(100, 0, 0.6);
  plugin.HostSetParameter(300, 0, 1.0);
  plugin.HostSetParameter(100, 0, 0.9);
  const YScheduledAutomation& ramp = *plugin.GetScheduledAutomation().GetHead();
  ASSERT_EQ(ramp.count, 3);
  EXPECT_EQ(ramp.points[1].position, 100);
  EXPECT_EQ(ramp.points[1].value, 0.6);
  EXPECT_EQ(ramp.points[2].position, 100);
  EXPECT_EQ(ramp.points[2].value, 0.9);
}

TEST_F(YAudioPluginBaseScheduleTest, RampsCrossBlockEnds) {
  plugin.HostSetParameter(1024, 0, 0.6);
  EXPECT_EQ(RunBlock(512), (std::vector<SubBlock>{{512, 0.4}}));
  EXPECT_EQ(plugin.GetScheduledAutomation().Count(), 1);
  EXPECT_EQ(RunBlock(512), (std::vector<SubBlock>{{512, 0.6}}));
  EXPECT_EQ(plugin.GetScheduledAutomation().Count(), 0);
}

TEST_F(YAudioPluginBaseScheduleTest, PendingRampsJumpToTheirLastPointAfterASetup) {
  plugin.HostSetParameter(100, 0, 0.6);
  plugin.HostSetParameter(300, 0, 0.9);
  plugin.HostSetParameter(200, 1, 0.7);
  plugin.applyPendingAutomation.store(true);
  EXPECT_EQ(RunBlock(512), (std::vector<SubBlock>{{512, 0.9}}));
  EXPECT_NEAR(b.GetCurrentNormalized(), 0.7, 1e-12);
  EXPECT_FALSE(plugin.applyPendingAutomation.load());
  EXPECT_EQ(plugin.GetScheduledAutomation().Count(), 0);
}

TEST_F(YAudioPluginBaseScheduleTest, FineStepsShortenEverySubBlock) {
  b.SetFlag(YParameterFlag::FineSteps, true);
  plugin.HostSetParameter(320, 1, 0.9);
  const std::vector<SubBlock> blocks = RunBlock(512, 512, 32);
  ASSERT_EQ(blocks.size(), 16u);
  for (const SubBlock& block : blocks) EXPECT_EQ(block.length, 32);
  EXPECT_NEAR(b.GetCurrentNormalized(), 0.9, 1e-12);
}

TEST_F(YAudioPluginBaseScheduleTest, EditedValuesApplyAtOnceWithoutPosition) {
  struct Case {
    const char* name;
    int32_t offset;
    bool sampleAccurate;
    bool sleeping;
  };
  for (const Case& c : {Case{"offset 0", 0, true, false}, Case{"events not sample-accurate", 100, false, false},
                        Case{"sleeping", 100, true, true}}) {
    plugin.sampleAccurateEvents = c.sampleAccurate;
    plugin.sleeping.store(c.sleeping);
    a.CommitValue();
    plugin.SetParameterEdited(c.offset, 0, 0.75);
    EXPECT_NEAR(a.GetCurrentNormalized(), 0.75, 1e-12) << c.name;
    EXPECT_EQ(plugin.GetScheduledAutomation().Count(), 0) << c.name;
    a.WriteLoaded(0.2);
    a.CommitValue();
  }
}

TEST_F(YAudioPluginBaseScheduleTest, EditedPointsKeepTheirOrder) {
  const YScheduledAutomationList& pending = plugin.GetScheduledAutomation();
  // A 65th point replaces the 64th.
  for (int32_t i = 1; i <= 65; ++i) plugin.SetParameterEdited(i, 0, i / 100.0);
  ASSERT_EQ(pending.Count(), 1);
  EXPECT_EQ(pending.GetHead()->count, 64);
  EXPECT_EQ(pending.GetHead()->points[63].position, 65);
  plugin.CancelScheduledAutomation(0);

  // An earlier position drops the later points.
  for (int32_t offset : {100, 200, 300, 150}) plugin.SetParameterEdited(offset, 0, offset / 1000.0);
  ASSERT_EQ(pending.GetHead()->count, 3);
  EXPECT_EQ(pending.GetHead()->points[2].position, 150);
  plugin.CancelScheduledAutomation(0);
  EXPECT_EQ(pending.Count(), 0);

  // No position on a record with points replaces point 1 and ramps to the block end.
  plugin.SetParameterEdited(100, 0, 0.5);
  plugin.SetParameterEdited(kEnd, 0, 0.8);
  EXPECT_EQ(pending.GetHead()->count, 2);
  EXPECT_EQ(pending.GetHead()->points[1].position, kEnd);
  EXPECT_EQ(pending.GetHead()->points[1].value, 0.8);
  EXPECT_TRUE(plugin.HasEndOfBlockAutomation());
}

TEST_F(YAudioPluginBaseScheduleTest, HostValuesMoveStoredAndCurrentValues) {
  // Outside the automatable rows nothing happens.
  plugin.HostSetParameter(0, 2, 0.9);
  plugin.HostSetParameter(0, -1, 0.9);
  EXPECT_NEAR(a.GetNormalized(), 0.2, 1e-12);
  EXPECT_NEAR(b.GetNormalized(), 0.2, 1e-12);

  // A scheduled change moves the stored value now and the current value along the ramp.
  plugin.HostSetParameter(100, 0, 0.9);
  EXPECT_NEAR(a.GetNormalized(), 0.9, 1e-12);
  EXPECT_NEAR(a.GetCurrentNormalized(), 0.2, 1e-12);
  EXPECT_EQ(plugin.GetScheduledAutomation().Count(), 1);

  // A direct-apply parameter at once without a position, and any parameter before the first
  // block after a set-up.
  b.SetFlag(YParameterFlag::Discrete, true);
  plugin.HostSetParameter(kEnd, 1, 0.4);
  EXPECT_NEAR(b.GetCurrentNormalized(), 0.4, 1e-12);
  EXPECT_EQ(plugin.GetScheduledAutomation().Count(), 1);
  b.SetFlag(YParameterFlag::Discrete, false);
  plugin.noBlockSinceSetup.store(true);
  plugin.HostSetParameter(100, 1, 0.6);
  EXPECT_NEAR(b.GetCurrentNormalized(), 0.6, 1e-12);
  EXPECT_EQ(plugin.GetScheduledAutomation().Count(), 1);
}

TEST_F(YAudioPluginBaseScheduleTest, NestedParametersLandInTheirOwnRows) {
  HostPlugin inner;
  inner.host = false;
  YRangeParameterOf<YValueSetting> innerFirst;
  YRangeParameterOf<YValueSetting> innerSecond;
  Build(inner, innerFirst, innerSecond);
  inner.MarkBlockProcessed();
  HostPlugin outer;
  YString prefix;
  outer.AddParameter(&innerSecond, prefix);  // outer row 0 borrows the inner plug-in's row 1
  outer.RebuildParameterTable();
  ASSERT_EQ(outer.GetAutomatableParameterCount(), 1);
  outer.HostSetParameter(100, 0, 0.8);
  EXPECT_NEAR(innerSecond.GetNormalized(), 0.8, 1e-12);
  EXPECT_EQ(outer.GetScheduledAutomation().Count(), 0);
  ASSERT_EQ(inner.GetScheduledAutomation().Count(), 1);
  EXPECT_EQ(inner.GetScheduledAutomation().GetHead()->index, 1);
}

// A host set never waits. A table held exclusively (a rebuild, whose row numbers mean nothing yet)
// refuses it; a ProcessingLock held by another thread (a block, a set-up) does not: the set waits
// for the next block, which applies it as the audio thread would have.
TEST_F(YAudioPluginBaseScheduleTest, HostValuesNeverWaitForBusyLocksThreads) {
  struct Case {
    YLockable* lock;
    bool kept;
  };
  YProgressWatchdog watchdog("host values against held locks", {"test thread"});
  for (const Case& c : {Case{&plugin.GetParameterTableLock(), false}, Case{&plugin.GetProcessingLock(), true}}) {
    std::promise<void> held;
    std::promise<void> release;
    std::thread owner([&] {
      c.lock->Lock();
      held.set_value();
      release.get_future().wait();
      c.lock->Unlock();
    });
    held.get_future().wait();
    plugin.HostSetParameter(100, 0, 0.9);
    release.set_value();
    owner.join();
    watchdog.Advance(0);
    EXPECT_NEAR(a.GetNormalized(), 0.2, 1e-12);  // nothing changes under a running block
    EXPECT_NEAR(a.GetCurrentNormalized(), 0.2, 1e-12);
    EXPECT_EQ(plugin.GetScheduledAutomation().Count(), 0);
    EXPECT_EQ(plugin.GetPendingHostSetCount(), c.kept ? 1 : 0);
  }
  watchdog.Done(0);
  // The next block ramps to the kept value over the block, as a host set at the block's end does.
  const std::vector<SubBlock> blocks = RunBlock(64);
  EXPECT_EQ(plugin.GetPendingHostSetCount(), 0);
  ASSERT_FALSE(blocks.empty());
  EXPECT_NEAR(a.GetNormalized(), 0.9, 1e-12);
  EXPECT_NEAR(a.GetCurrentNormalized(), 0.9, 1e-12);
}

// While blocks run (the queue is open) a host value without a position waits in its row's cell and
// the next block start applies it as a set between blocks would have: the same ramp to the value.
// A read answers the waiting value; a writer at the table outlived by the value drops it, as a
// set during the hold is refused; 10,000 values allocate nothing.
TEST_F(YAudioPluginBaseScheduleTest, QueuedHostValuesReachTheNextBlockStart) {
  plugin.OpenHostSetQueue();
  plugin.HostSetParameter(kEnd, 0, 0.6);
  EXPECT_NEAR(a.GetNormalized(), 0.2, 1e-12);
  EXPECT_EQ(plugin.GetScheduledAutomation().Count(), 0);
  double queued = 0.0;
  ASSERT_TRUE(plugin.PeekHostSet(0, queued));
  EXPECT_EQ(queued, 0.6);
  EXPECT_FALSE(plugin.PeekHostSet(1, queued));
  EXPECT_EQ(RunBlock(128, 64), (std::vector<SubBlock>{{64, 0.4}, {64, 0.6}}));  // as "no position ramps"
  EXPECT_NEAR(a.GetNormalized(), 0.6, 1e-12);
  EXPECT_EQ(plugin.GetPendingHostSetCount(), 0);

  // Outside the automatable rows nothing is queued.
  plugin.HostSetParameter(kEnd, 2, 0.9);
  plugin.HostSetParameter(kEnd, -1, 0.9);
  EXPECT_EQ(plugin.GetPendingHostSetCount(), 0);

  // A writer came and went: the value belonged to the table before it.
  plugin.HostSetParameter(kEnd, 1, 0.9);
  plugin.GetParameterTableLock().Lock();
  plugin.GetParameterTableLock().Unlock();
  EXPECT_FALSE(plugin.PeekHostSet(1, queued));
  RunBlock(64);
  EXPECT_NEAR(b.GetNormalized(), 0.2, 1e-12);
  EXPECT_EQ(plugin.GetPendingHostSetCount(), 0);

  // A set-up closes the queue: what waits goes in first, later values apply at once.
  plugin.HostSetParameter(kEnd, 1, 0.7);
  {
    YScopedLock processing(plugin.GetProcessingLock());
    YScopedLock locked(plugin.GetPluginLock());
    plugin.Setup_Locked();
  }
  EXPECT_FALSE(plugin.IsHostSetQueueOpen());
  EXPECT_NEAR(b.GetCurrentNormalized(), 0.7, 1e-12);
  plugin.HostSetParameter(kEnd, 1, 0.3);
  EXPECT_NEAR(b.GetCurrentNormalized(), 0.3, 1e-12);

  plugin.MarkBlockProcessed();
  plugin.OpenHostSetQueue();
  auto sets = [&] {
    for (int32_t i = 0; i < 10000; ++i) plugin.HostSetParameter(kEnd, i % 2, (i % 100) / 100.0);
  };
  EXPECT_EQ(model_test::CountAllocations(sets), 0);
  EXPECT_EQ(plugin.GetPendingHostSetCount(), 2);
  EXPECT_EQ(model_test::CountAllocations([&] { Walk(64, 512, 32, nullptr); }), 0);
  EXPECT_NEAR(a.GetNormalized(), 0.98, 1e-12);
  EXPECT_NEAR(b.GetNormalized(), 0.99, 1e-12);
}

// A rebuild raised on any thread shuts the queue to a caller that asks for none (an entry sparing
// its echo test) and only to it; an unpaired end leaves the gate as it was.
TEST_F(YAudioPluginBaseScheduleTest, RaisedRebuildsShutTheUnraisedQueue) {
  plugin.OpenHostSetQueue();
  double queued = 0.0;
  std::thread([&] { plugin.BeginRebuild(); }).join();
  EXPECT_FALSE(plugin.TryQueueUnraisedHostSet(0, 0.6));
  EXPECT_FALSE(plugin.PeekHostSet(0, queued));
  EXPECT_TRUE(plugin.TryQueueHostSet(1, 0.7));
  plugin.EndRebuild();
  plugin.EndRebuild();
  EXPECT_EQ(plugin.GetRebuildCounter(), 0);
  EXPECT_TRUE(plugin.TryQueueUnraisedHostSet(0, 0.6));
  ASSERT_TRUE(plugin.PeekHostSet(0, queued));
  EXPECT_EQ(queued, 0.6);
  // Rows beyond the automatable ones and negative indices are the long way's.
  EXPECT_FALSE(plugin.TryQueueUnraisedHostSet(2, 0.5));
  EXPECT_FALSE(plugin.TryQueueUnraisedHostSet(-1, 0.5));
  RunBlock(64);
  EXPECT_NEAR(a.GetNormalized(), 0.6, 1e-12);
  EXPECT_NEAR(b.GetNormalized(), 0.7, 1e-12);
  // A closed queue takes nothing either way.
  plugin.CloseHostSetQueue();
  EXPECT_FALSE(plugin.TryQueueUnraisedHostSet(0, 0.1));
  EXPECT_FALSE(plugin.TryQueueHostSet(0, 0.1));
}

// A host thread sets a direct-apply row nonstop while this thread runs blocks under the
// ProcessingLock: each block starts on a value the host sent, never an older one than the block
// before, and the block after the last set plays the last value.
TEST_F(YAudioPluginBaseScheduleTest, QueuedHostValuesFromAnotherThreadReachTheBlocksThreads) {
  b.SetFlag(YParameterFlag::Discrete, true);
  plugin.OpenHostSetQueue();
  constexpr int32_t kSets = 4000;
  std::atomic<bool> done{false};
  YProgressWatchdog watchdog("queued host values against blocks", {"host thread", "audio thread"});
  std::thread host([&] {
    for (int32_t k = 1; k <= kSets; ++k) {
      plugin.HostSetParameter(kEnd, 1, k / 4096.0);
      if (k % 64 == 0) std::this_thread::yield();
      watchdog.Advance(0);
    }
    watchdog.Done(0);
    done.store(true, std::memory_order_release);
  });
  auto block = [&] {
    YScopedLock processing(plugin.GetProcessingLock());
    Walk(32, 512, 32, nullptr);
    return b.GetCurrentNormalized();
  };
  double last = 0.2;
  int32_t wrong = 0;
  while (!done.load(std::memory_order_acquire)) {
    const double value = block();
    const double k = value * 4096.0;
    const bool sent = k >= 1.0 && k <= kSets && k == std::floor(k);
    // Before the first value arrives the block plays the row's own value.
    if (last == 0.2 ? value != 0.2 && !sent : !sent || value < last) ++wrong;
    last = value;
    watchdog.Advance(1);
  }
  host.join();
  watchdog.Done(1);
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(block(), kSets / 4096.0);
  EXPECT_EQ(plugin.GetPendingHostSetCount(), 0);
}

// The points of one host block given as a run land where one HostSetParameter each puts them.
TEST_F(YAudioPluginBaseScheduleTest, APointRunSchedulesAsSingleSets) {
  const std::vector<std::pair<int32_t, double>> points = {{100, 0.6}, {100, 0.6}, {300, 1.0}, {0, 0.4}, {200, 0.9}};
  std::vector<std::vector<SubBlock>> seen;
  for (bool run : {false, true}) {
    a.WriteLoaded(0.2);
    a.CommitValue();
    {
      YAudioPluginBase::HostPointRun pointRun(plugin);
      for (const auto& [offset, value] : points) {
        if (run) {
          pointRun.Add(offset, 0, value, offset == 300);
        } else {
          plugin.HostSetParameter(offset, 0, value, offset == 300);
        }
      }
    }
    EXPECT_NEAR(a.GetNormalized(), 0.9, 1e-12);
    seen.push_back(RunBlock(512));
  }
  EXPECT_EQ(seen[0], seen[1]);
  auto run = [&] {
    YAudioPluginBase::HostPointRun pointRun(plugin);
    for (int32_t i = 1; i <= 16; ++i) pointRun.Add(i * 30, i % 2, (i % 4) * 0.25, false);
  };
  run();
  RunBlock(512);
  EXPECT_EQ(model_test::CountAllocations([&] {
              run();
              Walk(512, 512, 32, nullptr);
            }),
            0);
}

// Oversampled, the run's points take the positions single sets give them (offset x factor + delay),
// on both rows, in order, at a repeated position and out of order.
TEST_F(YAudioPluginBaseScheduleTest, APointRunPlacesOversampledPointsAsSingleSets) {
  struct Point {
    int32_t offset;
    int32_t row;
    double value;
  };
  const std::vector<Point> points = {{10, 0, 0.5}, {10, 1, 0.7}, {20, 0, 0.6}, {20, 0, 0.65}, {40, 1, 0.3},
                                     {50, 0, 0.1}, {30, 0, 0.9}, {60, 1, 0.4}, {kEnd - 1, 0, 0.8}};
  using Schedule = std::vector<std::vector<std::pair<int32_t, double>>>;
  const auto schedule = [&] {
    Schedule rows(2);
    for (const YScheduledAutomation* r = plugin.GetScheduledAutomation().GetHead(); r != nullptr; r = r->next) {
      for (int32_t i = 0; i < r->count; ++i) rows[static_cast<size_t>(r->index)].emplace_back(r->points[i].position, r->points[i].value);
    }
    return rows;
  };
  for (const auto& [factor, delay] : {std::pair{2, 5}, std::pair{4, 0}, std::pair{1, 3}}) {
    plugin.appliedOversamplingFactor = factor;
    plugin.oversamplerDelay = delay;
    Schedule seen[2];
    for (bool run : {false, true}) {
      for (auto* parameter : {&a, &b}) {
        parameter->WriteLoaded(0.2);
        parameter->CommitValue();
      }
      {
        YAudioPluginBase::HostPointRun pointRun(plugin);
        for (const Point& p : points) {
          if (run) {
            pointRun.Add(p.offset, p.row, p.value, false);
          } else {
            plugin.HostSetParameter(p.offset, p.row, p.value);
          }
        }
      }
      seen[run ? 1 : 0] = schedule();
      EXPECT_NEAR(a.GetNormalized(), 0.8, 1e-12);
      EXPECT_NEAR(b.GetNormalized(), 0.4, 1e-12);
      RunBlock(512);
      plugin.CancelScheduledAutomation(0);
      plugin.CancelScheduledAutomation(1);
    }
    EXPECT_EQ(seen[0], seen[1]) << factor << " " << delay;
    ASSERT_EQ(seen[1][0].size(), 5u);
    EXPECT_EQ(seen[1][0][1].first, 10 * factor + delay);
    EXPECT_EQ(seen[1][0].back().first, kEnd - 1);
  }
}

TEST_F(YAudioPluginBaseScheduleTest, MIDIChangesRampWhileBlocksRun) {
  plugin.SetSampleRate(48000.0);
  gNow = 1000 + 1024;
  plugin.SetParameterFromMIDI(0, 0.8);
  ASSERT_EQ(plugin.GetScheduledAutomation().Count(), 1);
  EXPECT_EQ(plugin.GetScheduledAutomation().GetHead()->points[1].position, 960);
  EXPECT_NEAR(a.GetCurrentNormalized(), 0.2, 1e-12);

  gNow = 1000 + 1025;
  plugin.SetParameterFromMIDI(0, 0.5);
  EXPECT_EQ(plugin.GetScheduledAutomation().Count(), 0);
  EXPECT_NEAR(a.GetCurrentNormalized(), 0.5, 1e-12);
}

// A block reads the clock once the frames since the last read make 8 ms at the host rate (384 at
// 48 kHz), and always after a set-up; MIDI changes see the stamp of that read, except from inside a
// block, where blocks run whatever the stamp says.
TEST_F(YAudioPluginBaseScheduleTest, BlocksReadTheClockOnceTheirFramesMakeTheInterval) {
  plugin.SetSampleRate(48000.0);
  const auto ramps = [&](uint32_t now, double value) {
    gNow = now;
    plugin.SetParameterFromMIDI(0, value);
    const bool ramped = plugin.GetScheduledAutomation().Count() == 1;
    plugin.CancelScheduledAutomation(0);
    return ramped;
  };
  const auto block = [&](uint32_t now) {
    gNow = now;
    plugin.MarkBlockProcessed(256);
  };
  block(2000);  // read
  block(3000);  // 256 frames since: kept
  EXPECT_FALSE(ramps(2000 + 1025, 0.5));
  EXPECT_TRUE(ramps(2000 + 1024, 0.6));
  block(3100);  // 512 frames since: read
  EXPECT_TRUE(ramps(3100 + 1024, 0.7));
  EXPECT_FALSE(ramps(3100 + 1025, 0.8));
  {
    const YAudioPluginBase::AudioThreadScope inBlock;
    EXPECT_TRUE(ramps(3100 + 5000, 0.3));
  }
  block(9000);  // 256 frames since: kept
  EXPECT_FALSE(ramps(9000, 0.4));
  {
    YScopedLock processing(plugin.GetProcessingLock());
    YScopedLock locked(plugin.GetPluginLock());
    plugin.Setup_Locked();
  }
  block(9100);  // the first block after the set-up: read
  EXPECT_TRUE(ramps(9100, 0.9));
}

TEST_F(YAudioPluginBaseScheduleTest, ProcessingPositionsSaturate) {
  struct Case {
    int32_t offset, factor, delay, expected;
  };
  for (const Case& c : {Case{10, 4, 3, 43}, Case{1 << 30, 4, 0, kEnd - 1}, Case{kEnd - 1, 1, 5, kEnd - 1},
                        Case{kEnd, 4, 7, kEnd}}) {
    EXPECT_EQ(YAudioPluginBase::ProcessingPosition(c.offset, c.factor, c.delay), c.expected) << c.offset;
  }
}

TEST_F(YAudioPluginBaseScheduleTest, MIDIEventsQueueAtTheirProcessingPositions) {
  RecordingOutput output;
  plugin.GetEngineSettings().HostContextLink = &output;
  plugin.appliedOversamplingFactor = 4;
  plugin.oversamplerDelay = 6;
  const uint8_t note[4] = {0x90, 60, 100, 0};
  plugin.ScheduleMIDIEvent(10, note);
  EXPECT_TRUE(output.sent.empty());
  ASSERT_EQ(plugin.GetScheduledMIDIEventCount(), 1);
  EXPECT_EQ(plugin.GetScheduledMIDIEvent(0).offset, 46);
  EXPECT_EQ(plugin.GetScheduledMIDIEvent(0).bytes[1], 60);

  plugin.midiThru = true;
  plugin.ScheduleMIDIEvent(1 << 30, note);
  ASSERT_EQ(output.sent.size(), 1u);
  EXPECT_EQ(output.sent[0].first, 1 << 30);
  EXPECT_EQ(output.sent[0].second[0], 0x90);
  EXPECT_EQ(plugin.GetScheduledMIDIEvent(1).offset, kEnd - 1);
  plugin.GetEngineSettings().HostContextLink = nullptr;

  // A flood loses the older messages: the 1026th empties the queue.
  plugin.ClearScheduledMIDIEvents();
  for (int32_t i = 0; i < YAudioPluginBase::kMIDIQueueLimit; ++i) plugin.ScheduleMIDIEvent(0, note);
  EXPECT_EQ(plugin.GetScheduledMIDIEventCount(), YAudioPluginBase::kMIDIQueueLimit);
  const uint8_t last[4] = {0x80, 61, 0, 0};
  plugin.ScheduleMIDIEvent(1, last);
  ASSERT_EQ(plugin.GetScheduledMIDIEventCount(), 1);
  EXPECT_EQ(plugin.GetScheduledMIDIEvent(0).bytes[1], 61);
}

TEST_F(YAudioPluginBaseScheduleTest, AudioThreadPathsAllocateNothing) {
  const uint8_t note[4] = {0x90, 60, 100, 0};
  auto block = [&] {
    for (int32_t i = 1; i <= 16; ++i) {
      plugin.HostSetParameter(i * 30, 0, (i % 2) * 0.5 + 0.25);
      plugin.HostSetParameter(i * 30, 1, (i % 3) * 0.25);
      plugin.ScheduleMIDIEvent(i * 30, note);
    }
    plugin.SetParameterEdited(kEnd, 1, 0.3);
    Walk(512, 512, 32, nullptr);
    plugin.ClearScheduledMIDIEvents();
  };
  block();  // warm-up
  EXPECT_EQ(model_test::CountAllocations(block), 0);
}

}  // namespace
