/*
 * Tests a link bound that answers text and block-value requests through the host parameter whose
 * table index it watches. Watch takes the plug-in and the address of an index, so the tests change
 * the target just by writing to that integer. When the index lies outside the table or leads to
 * the bound itself, GetTarget gives null and the bound falls back to its own percentages and
 * range. A lock given with SetLock is tried around the call to the target, and a failed try also
 * leads to the bound's own text. Two bounds that watch each other must end the chain instead of
 * recursing.
 */
#include "model/multiparameters/YLinkValueParameter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

#include "core/system/YSystem.h"
#include "core/threads/YDeferredCallQueue.h"
#include "core/threads/YLock.h"
#include "model/base/YAudioPluginBase.h"
#include "model/parameters/YParameterKinds.h"
#include "model/YModelTestSupport.h"
#include "support/YAllocationCounter.h"
#include "support/YProgressWatchdog.h"

namespace {

using model_test::U;

class YLinkValueParameterTest : public model_test::YSystemTest {
};

// A plug-in whose only host row is a "Cutoff" frequency (20 Hz ... 20 kHz), built inside the test so
// that the system is already running.
struct CutoffPlugin {
  // The range is set before the parameter is defined and the table rebuilt. Cutoff is the sole
  // row, so watchers use index 0.
  CutoffPlugin() {
    cutoff.GetSetting()->SetRange(20.0, 20000.0);
    DefineRangeParameter(cutoff, &plugin, YString("Cutoff"), YString("cutoff"), YTinyString());
    YString prefix;
    plugin.AddParameter(&cutoff, prefix);
    plugin.RebuildParameterTable();
  }
  YAudioPluginBase plugin;
  YRangeParameterOf<YFrequencySetting> cutoff;
};

// A target that, while asked for a text, lets a second thread try the given lock.
class ProbingTarget : public YRangeParameterOf<> {
 public:
  explicit ProbingTarget(YLockable& lock) : lock_(lock) {}
  YString ValueToText(double) const override {
    // The try comes from a second thread, so the answer does not depend on whether the holder
    // could take the lock again. Lock(false) must not wait: the caller may hold the lock while it
    // sits in join, and a waiting thread would never end.
    std::thread other([this] {
      const bool taken = lock_.Lock(false);
      if (taken) lock_.Unlock();
      secondThreadTook = taken;
    });
    other.join();
    return YString("probed");
  }
  // Mutable because ValueToText is const. It starts as true, so a false can only come from a try
  // that failed.
  mutable std::atomic<bool> secondThreadTook{true};

 private:
  YLockable& lock_;
};

TEST_F(YLinkValueParameterTest, TextsGoThroughTheWatchedTarget) {
  CutoffPlugin host;
  YAudioPluginBase& plugin = host.plugin;
  YRangeParameterOf<YFrequencySetting>& cutoff = host.cutoff;

  int32_t targetIndex = 0;
  // Both bounds watch the same integer, so one write to targetIndex changes the target of both.
  YLinkValueParameter value;
  YLinkValueParameter maxValue;
  value.GetSetting()->SetValue(0.5);
  value.Watch(&plugin, &targetIndex);
  maxValue.Watch(&plugin, &targetIndex);

  EXPECT_EQ(value.GetTarget(), &cutoff);
  EXPECT_EQ(U(value.GetValueText()), U(cutoff.ValueToText(0.5)));
  EXPECT_EQ(U(value.ValueToText(1.0)), U("20.0 kHz"));

  EXPECT_TRUE(maxValue.GetSetting()->ParseText(YString("2 kHz")));
  // The bound stores the normalised position, not the frequency: 2 kHz on the logarithmic range
  // from 20 Hz to 20 kHz is log(100) / log(1000), about 0.667.
  EXPECT_NEAR(maxValue.GetSetting()->GetValue(), cutoff.TextToValue(YString("2 kHz")), 1e-12);
  EXPECT_NEAR(maxValue.TextToValue(YString("2 kHz")), std::log(2000.0 / 20.0) / std::log(1000.0), 1e-12);

  // No target: the own percentages.
  for (int32_t index : {-1, 1, 1000}) {
    targetIndex = index;
    EXPECT_EQ(value.GetTarget(), nullptr) << index;
    EXPECT_EQ(U(value.GetValueText()), U("50.0%")) << index;
    EXPECT_NEAR(value.TextToValue(YString("25")), 0.25, 1e-12) << index;
  }
  YLinkValueParameter unwatched;
  EXPECT_EQ(unwatched.GetTarget(), nullptr);
  EXPECT_EQ(U(unwatched.GetValueText()), U("0.00%"));
}

TEST_F(YLinkValueParameterTest, ItselfAsTargetAndTwoBoundsWatchingEachOtherDoNotRecurse) {
  YAudioPluginBase plugin;
  YLinkValueParameter first;
  YLinkValueParameter second;
  YString prefix;
  first.Register(&plugin, YString("First"), YString("first"), YTinyString());
  second.Register(&plugin, YString("Second"), YString("second"), YTinyString());
  plugin.AddParameter(&first, prefix);
  plugin.AddParameter(&second, prefix);
  plugin.RebuildParameterTable();

  // Row 0 is first itself; asking it for a text would lead straight back here, so it does not
  // count as a target.
  int32_t self = 0;
  first.Watch(&plugin, &self);
  first.GetSetting()->SetValue(0.5);
  EXPECT_EQ(first.GetTarget(), nullptr);
  EXPECT_EQ(U(first.GetValueText()), U("50.0%"));

  int32_t toSecond = 1;
  int32_t toFirst = 0;
  first.Watch(&plugin, &toSecond);
  second.Watch(&plugin, &toFirst);
  EXPECT_EQ(U(first.GetValueText()), U(""));   // first -> second -> first: refused
  // The refused request gives 0.0, not the 0.3 that first's own percentages would make of "30".
  EXPECT_EQ(first.TextToValue(YString("30")), 0.0);
  // Two outcomes pass: a parse that fails, or one that succeeds and leaves 0. A parse that stores
  // anything else does not.
  EXPECT_FALSE(first.GetSetting()->ParseText(YString("30")) && first.GetSetting()->GetValue() != 0.0);
  // The flags are free again afterwards.
  toFirst = -1;
  // With its index at -1, second has no target and answers with its own percentage, so first gets
  // a text again. A flag left set by the refused chain would keep this text empty.
  EXPECT_EQ(U(first.GetValueText()), U("0.00%"));
}

TEST_F(YLinkValueParameterTest, TheGivenLockIsHeldWhileTheTargetIsAskedThreads) {
  YLock lock;
  YAudioPluginBase plugin;
  ProbingTarget target(lock);
  DefineRangeParameter(target, &plugin, YString("Target"), YString("target"), YTinyString());
  YString prefix;
  plugin.AddParameter(&target, prefix);
  plugin.RebuildParameterTable();

  int32_t index = 0;
  YLinkValueParameter value;
  value.Watch(&plugin, &index);
  EXPECT_EQ(U(value.ValueToText(0.5)), U("probed"));
  EXPECT_TRUE(target.secondThreadTook.load());  // no lock given: nothing held

  // The text stays the same with a lock; what changes is that the second thread now fails to take
  // it.
  value.SetLock(&lock);
  EXPECT_EQ(U(value.ValueToText(0.5)), U("probed"));
  EXPECT_FALSE(target.secondThreadTook.load());
  EXPECT_TRUE(lock.Lock(false));  // released afterwards
  lock.Unlock();
}

// The audio thread may hold the bound's lock while it waits for a lock the text request holds: a
// text never waits for the lock, it shows the bound's own percentage instead.
TEST_F(YLinkValueParameterTest, ALockHeldElsewhereGivesTheOwnTextThreads) {
  CutoffPlugin host;
  YAudioPluginBase& plugin = host.plugin;
  YRangeParameterOf<YFrequencySetting>& cutoff = host.cutoff;

  YLock lock;
  int32_t targetIndex = 0;
  YLinkValueParameter value;
  value.Watch(&plugin, &targetIndex);
  value.SetLock(&lock);
  value.GetSetting()->SetValue(0.5);
  ASSERT_EQ(U(value.GetValueText()), U(cutoff.ValueToText(0.5)));

  std::atomic<bool> held{false};
  std::atomic<bool> release{false};
  // The holder lets go only after the texts have been read, so a text that waited for the lock
  // would hang here for good; the watchdog covers that case.
  YProgressWatchdog watchdog("texts against a held lock", {"test thread"});
  std::thread holder([&] {
    // Taken and given back on the same thread. The test goes on only once held is set, otherwise a
    // text could be read before the lock is taken and show the target's form.
    lock.Lock();
    held = true;
    while (!release) std::this_thread::yield();
    lock.Unlock();
  });
  while (!held) std::this_thread::yield();
  EXPECT_EQ(U(value.GetValueText()), U("50.0%"));
  // The target would say "20.0 kHz" for 1.0, so this text shows that it was not asked.
  EXPECT_EQ(U(value.ValueToText(1.0)), U("100.0%"));
  EXPECT_NEAR(value.TextToValue(YString("25")), 0.25, 1e-12);
  release = true;
  holder.join();
  watchdog.Done(0);

  // Free again: the target's texts.
  EXPECT_EQ(U(value.GetValueText()), U(cutoff.ValueToText(0.5)));
  EXPECT_NEAR(value.TextToValue(YString("2 kHz")), cutoff.TextToValue(YString("2 kHz")), 1e-12);
}

TEST_F(YLinkValueParameterTest, BlockValuesAreTheTargetsDoubleAndFloat) {
  CutoffPlugin host;
  int32_t targetIndex = 0;
  YLinkValueParameter value;
  value.Watch(&host.plugin, &targetIndex);
  const double positions[] = {0.0, 0.125, 0.5, 0.75, 1.0};
  constexpr int32_t n = 5;
  double linked[n];
  double expected[n];
  float linkedFloat[n];
  float expectedFloat[n];
  for (int32_t i = 0; i < n; ++i) {
    // ValuesAt works in place and replaces positions by values, so each of the four calls needs
    // its own copy of the positions.
    linked[i] = expected[i] = positions[i];
    linkedFloat[i] = expectedFloat[i] = static_cast<float>(positions[i]);
  }
  value.GetSetting()->ValuesAt(linked, n);
  host.cutoff.GetSetting()->ValuesAt(expected, n);
  value.GetSetting()->ValuesAtFloat(linkedFloat, n);
  host.cutoff.GetSetting()->ValuesAtFloat(expectedFloat, n);
  for (int32_t i = 0; i < n; ++i) {
    // Compared exactly, without a tolerance: the bound has to hand on the target's results, not
    // compute something close to them.
    EXPECT_EQ(linked[i], expected[i]) << i;
    EXPECT_EQ(linkedFloat[i], expectedFloat[i]) << i;
  }
  EXPECT_NEAR(linked[n - 1], 20000.0, 1e-6);

  // The pass-through runs on the audio thread: nothing allocated, with or without a lock to try.
  YLock lock;
  value.SetLock(&lock);
  double again[] = {0.25, 0.5};
  float againFloat[] = {0.25f, 0.5f};
  EXPECT_EQ(test_support::CountAllocations([&] {
              value.GetSetting()->ValuesAt(again, 2);
              value.GetSetting()->ValuesAtFloat(againFloat, 2);
            }),
            0);
  // again[1] went in as 0.5, the same position as positions[2], so the counted calls still gave
  // the target's value.
  EXPECT_EQ(again[1], expected[2]);

  // No target: the bound's own mapping of its range.
  targetIndex = -1;
  // The bound's own range here runs from 0 to 1, so positions come back unchanged; Cutoff would
  // have turned 0.5 into about 632 Hz.
  double own[] = {0.0, 0.5, 1.0};
  value.GetSetting()->ValuesAt(own, 3);
  EXPECT_EQ(own[1], 0.5);
}

TEST_F(YLinkValueParameterTest, ADelegateAskingBackForBlockValuesGetsTheOwnMapping) {
  YAudioPluginBase plugin;
  YLinkValueParameter first;
  YLinkValueParameter second;
  // A range of 0 to 2 tells the two mappings apart: first turns 0.25 into 0.5 and 1.0 into 2.0,
  // while second, left at its own range, returns both unchanged.
  first.GetSetting()->SetRange(0.0, 2.0);
  YString prefix;
  first.Register(&plugin, YString("First"), YString("first"), YTinyString());
  second.Register(&plugin, YString("Second"), YString("second"), YTinyString());
  plugin.AddParameter(&first, prefix);
  plugin.AddParameter(&second, prefix);
  plugin.RebuildParameterTable();
  int32_t toSecond = 1;
  int32_t toFirst = 0;
  first.Watch(&plugin, &toSecond);
  second.Watch(&plugin, &toFirst);
  double values[] = {0.25, 1.0};
  first.GetSetting()->ValuesAt(values, 2);  // first -> second -> first: refused, first's own
  EXPECT_EQ(values[0], 0.5);
  EXPECT_EQ(values[1], 2.0);
  float floats[] = {0.25f, 1.0f};
  second.GetSetting()->ValuesAtFloat(floats, 2);  // second -> first -> second: refused, second's own
  EXPECT_EQ(floats[0], 0.25f);
  EXPECT_EQ(floats[1], 1.0f);
}

}  // namespace
