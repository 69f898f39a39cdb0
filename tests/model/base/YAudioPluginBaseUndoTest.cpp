// The plug-in's undo history: how changes group into steps, undo and redo, settings snapshots, and
// the audio thread's ring.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <utility>
#include <vector>

#include "core/settings/YStoreContext.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YModule.h"
#include "model/base/YAudioPluginBase.h"
#include "model/YModelTestSupport.h"
#include "support/YProgressWatchdog.h"

namespace {

using model_test::gNow;
using model_test::TestClock;

// Keeps the normalized and the current value apart, so a test can see that an undo writes both.
class ValueParameter : public YParameter {
 public:
  double value = 0.0;
  double current = 0.0;
  double GetNormalized() const override { return value; }
  bool SetNormalized(double v) override {
    // The result reports a real change, so setting the value it already has returns false.
    const bool changed = v != value;
    value = v;
    return changed;
  }
  bool SetCurrentNormalized(double v) override {
    current = v;
    return true;
  }
};

class UndoPlugin : public YAudioPluginBase {
 public:
  std::vector<std::pair<int32_t, double>> sent;
  int buttonUpdates = 0;
  // The settings store: one attribute-like subitem "Gain" holding gain.
  double gain = 0.0;
  int loads = 0;
  bool loadSawRestoreMark = false;
  bool loadSawLocks = false;
  int32_t loadRestoreCount = 0;

  bool HasHostInterface() const override { return true; }
  void UpdateUndoButtons() override { ++buttonUpdates; }
  // Serves both directions through the same subitem: saving writes gain into it, loading reads it
  // back. The load branch also notes the restore mark, the locks and the restore count, since
  // these can only be observed while the restore is running.
  void Store(const YStoreContext& context) override {
    YXMLItem& item = context.item->GetSubitem(YString("Gain"));
    if (context.IsSaving()) {
      item.SetValue(YVariant(gain));
      return;
    }
    ++loads;
    loadSawRestoreMark = (context.item->GetFlags() & YXMLItem::kFlagUndoRestore) != 0;
    loadSawLocks = GetProcessingLock().IsHeldByCaller() && GetPluginLock().IsHeldByCaller();
    loadRestoreCount = GetUndoRestoreCount();
    gain = item.GetValue().ToDouble();
  }

 protected:
  void SendParameterToHost(int32_t index, double value) override { sent.emplace_back(index, value); }
};

class YAudioPluginBaseUndoTest : public model_test::YSystemTest {
 protected:
  void SetUp() override {
    YSystemTest::SetUp();
    // Time in these tests stands still unless gNow is moved, which makes the grouping of changes
    // into steps repeatable. The former clock is kept so that TearDown can put it back for other
    // tests.
    previousClock_ = SetMillisecondTimerOverride(&TestClock);
    gNow = 100000;
    for (int32_t i = 0; i < kRows; ++i) {
      // Registering with the plug-in as owner is enough to get a row here, without a call to
      // AddParameter. As the rows are all automatable, the rebuild has nothing to exchange and row
      // i stays parameter i.
      parameters_[i].Register(&plugin_, YString(kNames[i]), YString(), YTinyString());
      parameters_[i].SetFlag(YParameterFlag::Automatable, true);
    }
    plugin_.RebuildParameterTable();
    ASSERT_EQ(plugin_.GetRowCount(), kRows);
  }
  void TearDown() override {
    SetMillisecondTimerOverride(previousClock_);
    YSystemTest::TearDown();
  }

  // The cast holds because every row in this fixture belongs to a ValueParameter.
  ValueParameter& Row(int32_t index) { return static_cast<ValueParameter&>(*plugin_.GetRow(index).GetParameter()); }
  // The user moves a row to value at the present time.
  void Change(int32_t index, double value) {
    // UndoStore wants the value from before the change, so it has to be read before the row is
    // overwritten.
    const double previous = Row(index).value;
    Row(index).value = value;
    plugin_.UndoStore(index, previous);
  }
  void Advance(uint32_t ms) { gNow += ms; }
  const YUndoBuffer& History() const { return plugin_.GetUndoBuffer(); }

  static constexpr int32_t kRows = 3;
  static constexpr const char* kNames[kRows] = {"A", "B", "C"};
  UndoPlugin plugin_;
  // Declared after the plug-in and so destroyed before it; the rows must cope with parameters that
  // are already gone.
  ValueParameter parameters_[kRows];
  YMillisecondTimer previousClock_ = nullptr;
};

// Changes to the same row 1250 ms apart keep extending one step, even though the drag lasts far
// longer than any single gap. The step keeps the value from before the first change, so undo goes
// from 0.6 straight back to 0.2.
TEST_F(YAudioPluginBaseUndoTest, AContinuousDragIsOneStep) {
  Row(0).value = 0.2;
  for (int32_t i = 1; i <= 8; ++i) {  // ten seconds, a change every 1.25 s
    Change(0, 0.2 + i * 0.05);
    Advance(1250);
  }
  ASSERT_EQ(History().GetCount(), 1);
  plugin_.Undo();
  EXPECT_DOUBLE_EQ(Row(0).value, 0.2);
  EXPECT_DOUBLE_EQ(Row(0).current, 0.2);
}

TEST_F(YAudioPluginBaseUndoTest, ChangesCloseInTimeShareAStep) {
  struct Case {
    uint32_t gap;
    bool closeBetween;
    int32_t steps;
  };
  // The second change is to another row. It joins the step after 100 ms but not after 300 ms, and
  // an explicit close separates the two even at 100 ms. At 1999 ms a different row still starts
  // its own step, although a drag of one row survives gaps of 1250 ms.
  const Case cases[] = {{100, false, 1}, {300, false, 2}, {100, true, 2}, {1999, false, 2}};
  for (const Case& c : cases) {
    plugin_.ClearUndoHistory();
    Change(0, 0.5);
    if (c.closeBetween) plugin_.CloseUndoStep();  // the left button was released
    Advance(c.gap);
    Change(1, 0.5);
    EXPECT_EQ(History().GetCount(), c.steps) << c.gap << " ms";
    Advance(5000);
    // Resets the rows directly, without UndoStore, so that the reset is not itself recorded.
    Row(0).value = Row(1).value = 0.0;
  }
}

// The two changes store 0.0 and 0.3, and the first undo appends the present 0.7 as a third step.
// The history then reads 0.0, 0.3, 0.7, and undo and redo only move along it.
TEST_F(YAudioPluginBaseUndoTest, UndoRecordsThePresentSoRedoRestoresIt) {
  Change(0, 0.3);
  Advance(3000);
  Change(0, 0.7);
  // From here on the list holds just what undo and redo send to the host.
  plugin_.sent.clear();
  plugin_.Undo();  // the present (0.7) is recorded first
  EXPECT_DOUBLE_EQ(Row(0).value, 0.3);
  EXPECT_EQ(History().GetCount(), 3);
  plugin_.Undo();
  EXPECT_DOUBLE_EQ(Row(0).value, 0.0);
  EXPECT_FALSE(plugin_.CanUndo());
  plugin_.Redo();
  plugin_.Redo();
  EXPECT_DOUBLE_EQ(Row(0).value, 0.7);
  EXPECT_FALSE(plugin_.CanRedo());
  const std::vector<std::pair<int32_t, double>> expected = {{0, 0.3}, {0, 0.0}, {0, 0.3}, {0, 0.7}};
  EXPECT_EQ(plugin_.sent, expected);
  EXPECT_GT(plugin_.buttonUpdates, 0);
}

// Only B changes in the second step, yet A is stored there too, with its present 0.4. B is stored
// with its value from before the change, 0.0.
TEST_F(YAudioPluginBaseUndoTest, ANewStepCarriesThePreviousStepsParameters) {
  Change(0, 0.4);
  Advance(3000);
  Change(1, 0.6);
  ASSERT_EQ(History().GetCount(), 2);
  const YUndoStep& newest = History().GetStep(1);
  ASSERT_EQ(newest.GetEntryCount(), 2);
  EXPECT_EQ(newest.GetEntry(0).index, 0);
  EXPECT_DOUBLE_EQ(newest.GetEntry(0).value, 0.4);
  EXPECT_EQ(newest.GetEntry(1).index, 1);
  EXPECT_DOUBLE_EQ(newest.GetEntry(1).value, 0.0);
}

TEST_F(YAudioPluginBaseUndoTest, SuspendedPluginsRecordNothing) {
  plugin_.ExchangeUndoGroupDepth(1);  // nested, or still initialising
  Change(0, 0.5);
  // Even the forcing argument does not get past a group depth other than zero.
  plugin_.UndoStoreSettings(true);
  EXPECT_EQ(History().GetCount(), 0);
  plugin_.ExchangeUndoGroupDepth(0);
  Change(0, 0.6);
  EXPECT_EQ(History().GetCount(), 1);
}

TEST_F(YAudioPluginBaseUndoTest, ChangesSentToTheHostAreRecorded) {
  // The parameter already holds the new value when the change is sent, so the old one cannot be
  // read from it.
  Row(2).value = 0.25;
  plugin_.SendParameterChange(2, 0.25);
  ASSERT_EQ(History().GetCount(), 1);
  EXPECT_DOUBLE_EQ(History().GetStep(0).GetEntry(0).value, 0.0);  // the row's last value
}

TEST_F(YAudioPluginBaseUndoTest, SettingsStepsAreSnapshotsRestoredUnderBothLocks) {
  plugin_.gain = 1.0;
  plugin_.UndoStoreSettings(false);
  plugin_.UndoStoreSettings(false);  // equal: not pushed again
  EXPECT_EQ(History().GetCount(), 1);
  // With true the snapshot is pushed even though it equals the last one, which makes two steps
  // holding 1.0.
  plugin_.UndoStoreSettings(true);
  EXPECT_EQ(History().GetCount(), 2);
  plugin_.gain = 2.0;
  plugin_.Undo();  // records the present (2.0), restores the snapshot before it
  EXPECT_DOUBLE_EQ(plugin_.gain, 1.0);
  EXPECT_TRUE(plugin_.loadSawRestoreMark);
  EXPECT_TRUE(plugin_.loadSawLocks);
  EXPECT_EQ(plugin_.loadRestoreCount, 1);
  // The restore count is 1 only while the settings load. It has to return to zero along with the
  // group depth, or later changes would still be taken for part of the restore.
  EXPECT_EQ(YAudioPluginBase::GetUndoRestoreCount(), 0);
  EXPECT_EQ(plugin_.GetUndoGroupDepth(), 0);
  plugin_.Redo();
  EXPECT_DOUBLE_EQ(plugin_.gain, 2.0);
}

TEST_F(YAudioPluginBaseUndoTest, TheAudioThreadRecordsThroughTheRing) {
  int64_t allocations = 0;
  {
    YAudioPluginBase::AudioThreadScope audio;
    // Inside the scope the change goes into the ring instead of the history. It must not allocate,
    // since that could block the audio thread.
    allocations = model_test::CountAllocations([&] { Change(0, 0.5); });
  }
  EXPECT_EQ(allocations, 0);
  EXPECT_EQ(History().GetCount(), 0);
  EXPECT_EQ(plugin_.GetPendingUndoRecords(), 1);
  Advance(50);
  // The scope has ended, so this call takes the direct path and must empty the ring before storing
  // its own change, or the steps would be out of order.
  Change(1, 0.5);  // drains first: both join the step the ring's record opened
  ASSERT_EQ(History().GetCount(), 1);
  EXPECT_EQ(History().GetStep(0).GetEntryCount(), 2);
  EXPECT_EQ(plugin_.GetPendingUndoRecords(), 0);
}

TEST_F(YAudioPluginBaseUndoTest, AFullRingDropsTheNewestAndCountsIt) {
  {
    YAudioPluginBase::AudioThreadScope audio;
    // Nothing drains during the loop, so the last two of capacity + 2 records find the ring full
    // and are counted as dropped.
    for (int32_t i = 0; i < YAudioPluginBase::kUndoRingCapacity + 2; ++i) {
      Advance(3000);
      plugin_.UndoStore(i % kRows, i);
    }
  }
  EXPECT_EQ(plugin_.GetDroppedUndoRecords(), 2u);
  // The clock does not move during the drain, yet the records still become separate steps, so it
  // is the time of recording that counts. More records arrive than the history holds, and its
  // count stops at the maximum.
  plugin_.DrainUndoRing();
  EXPECT_EQ(History().GetCount(), YUndoBuffer::kMaximumSteps);
  // The newest step kept is the last record that fitted.
  const YUndoStep& newest = History().GetStep(YUndoBuffer::kMaximumSteps - 1);
  EXPECT_TRUE(newest.Contains((YAudioPluginBase::kUndoRingCapacity - 1) % kRows));
}

// An audio thread records controller changes while the GUI thread's tick drains them: the steps are
// those of the same changes recorded on one thread.
TEST_F(YAudioPluginBaseUndoTest, AudioThreadRecordsWhileTheGUIThreadDrains) {
  constexpr int32_t kChanges = 200;
  const auto script = [&](int32_t i) {
    // Derives the time from i alone, so both runs see identical times. Changes 0, 1 and 2 fall at
    // 200000, 200050 and 200100, and change 3 at 202500.
    gNow = 200000u + static_cast<uint32_t>(i / 3) * 2500u + static_cast<uint32_t>(i % 3) * 50u;
    plugin_.UndoStore(i % kRows, 0.001 * i);
  };
  for (int32_t i = 0; i < kChanges; ++i) script(i);
  // Copies the entries out, because the history is cleared before the threaded run starts.
  std::vector<std::vector<std::pair<int32_t, double>>> expected;
  for (int32_t s = 0; s < History().GetCount(); ++s) {
    expected.emplace_back();
    for (int32_t e = 0; e < History().GetStep(s).GetEntryCount(); ++e)
      expected.back().emplace_back(History().GetStep(s).GetEntry(e).index, History().GetStep(s).GetEntry(e).value);
  }
  plugin_.ClearUndoHistory();

  std::atomic<bool> done{false};
  YProgressWatchdog watchdog("undo records against drains", {"audio thread", "GUI thread"});
  std::thread audio([&] {
    YAudioPluginBase::AudioThreadScope scope;
    // Waits while the ring is full, so that no record is dropped; a single loss would make the
    // comparison with the first run meaningless.
    for (int32_t i = 0; i < kChanges; ++i) {
      while (plugin_.GetPendingUndoRecords() >= YAudioPluginBase::kUndoRingCapacity) std::this_thread::yield();
      script(i);
      watchdog.Advance(0);
    }
    watchdog.Done(0);
    done = true;
  });
  while (!done) {
    // This drain is what lets a waiting audio thread go on. Without it the loop would never see
    // done.
    plugin_.DrainUndoRing();  // the interface's tick
    (void)plugin_.CanUndo();
    watchdog.Advance(1);
  }
  audio.join();
  watchdog.Done(1);
  // Records may have arrived after the last pass of the loop, so the rest is collected once the
  // audio thread has ended.
  plugin_.DrainUndoRing();
  ASSERT_EQ(History().GetCount(), static_cast<int32_t>(expected.size()));
  for (int32_t s = 0; s < History().GetCount(); ++s) {
    std::vector<std::pair<int32_t, double>> entries;
    for (int32_t e = 0; e < History().GetStep(s).GetEntryCount(); ++e)
      entries.emplace_back(History().GetStep(s).GetEntry(e).index, History().GetStep(s).GetEntry(e).value);
    EXPECT_EQ(entries, expected[static_cast<size_t>(s)]) << "step " << s;
  }
  plugin_.Undo();
  EXPECT_EQ(plugin_.GetDroppedUndoRecords(), 0u);
  EXPECT_TRUE(plugin_.CanRedo());
}

// Undo and redo on the GUI thread while the audio thread records: the history stays whole.
TEST_F(YAudioPluginBaseUndoTest, AudioThreadRecordsWhileTheGUIThreadUndoes) {
  std::atomic<bool> done{false};
  YProgressWatchdog watchdog("undo records against undo and redo", {"audio thread", "GUI thread"});
  // Unlike the test before, this thread does not wait for room in the ring, so records may be
  // dropped and the steps depend on timing. Hence only bounds and counters are checked at the end,
  // not the contents.
  std::thread audio([&] {
    YAudioPluginBase::AudioThreadScope scope;
    for (int32_t i = 0; i < 2000; ++i) {
      gNow += 300;
      plugin_.UndoStore(i % kRows, 0.5);
      if (i % 64 == 0) std::this_thread::yield();
      watchdog.Advance(0);
    }
    watchdog.Done(0);
    done = true;
  });
  while (!done) {
    // May run before anything has been recorded, so both calls have to cope with an empty history.
    plugin_.Undo();
    plugin_.Redo();
    watchdog.Advance(1);
  }
  audio.join();
  watchdog.Done(1);
  plugin_.DrainUndoRing();
  EXPECT_LE(History().GetCount(), YUndoBuffer::kMaximumSteps);
  EXPECT_LE(History().GetPosition(), History().GetCount());
  EXPECT_EQ(plugin_.GetPendingUndoRecords(), 0);
  // Each restore must have left the shared count balanced, however undo and redo fell between the
  // records.
  EXPECT_EQ(YAudioPluginBase::GetUndoRestoreCount(), 0);
}

}  // namespace
