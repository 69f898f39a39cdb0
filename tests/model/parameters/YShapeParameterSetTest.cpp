/*
 * Checks the parameters that expose an envelope's points to a host, four per point in the order x,
 * y, curvature and smoothness, so parameter index = point * 4 + field. Stored values go to the
 * live points, while current values go to the envelope's snapshot and change its stamp. Attach
 * makes the parameters from the limits set beforehand, and UpdatePointParameters adds or drops
 * them when the envelope's Assignable or the ACM switch changes. Edits also post deferred events,
 * which the tests deliver by flushing the queue.
 */
#include "model/parameters/YShapeParameterSet.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "core/threads/YLock.h"
#include "model/base/YAudioPluginBase.h"
#include "model/YModelTestSupport.h"
#include "support/YProgressWatchdog.h"

namespace {

using model_test::ACMScope;
using model_test::U;

// Counts the ChangeEvent calls of the parameters it listens to.
class ChangeCounter : public YEventReceiver {
 public:
  // Disconnects while the counter still exists, so a parameter that outlives it cannot call a
  // destroyed receiver.
  ~ChangeCounter() override { DisconnectAll(); }
  void OnChange(const YParameterEventArgs&) { ++count; }
  int count = 0;
};

// x 0..10, y -1..1, points at x 0 (fixed), 4 and 10 (fixed); 32 exposed points, 5 automatable.
class YShapeParameterSetTest : public model_test::YSystemTest {
 protected:
  void SetUp() override {
    YSystemTest::SetUp();
    envelope.SetXRange(0.0, 10.0);
    envelope.SetYRange(-1.0, 1.0);
    // Leaves two points, the ends at x 0 and x 10. The point added next falls between them and
    // becomes point 1, the one with neighbours on both sides.
    envelope.ClearToPoint(0.0, 0.0);
    envelope.AddPoint(4.0, 0.5);
    envelope.Changed();
    envelope.OwnerLock = &lock;
    // These are in place before any Attach, because the parameters made there carry the version
    // and the automatable flag. 32 points give 128 parameters, and 5 automatable points give 20.
    set.Version = 90000;
    set.Automatable = 1;
    set.SetMaxPoints(32);
    set.AutomatablePoints = 5;
  }

  // Members are destroyed in reverse order: the set goes first, while the plugin and the envelope
  // it is attached to still exist, and the lock that the envelope points to goes last.
  YRecursiveLock lock;
  YEnvelope envelope;
  YAudioPluginBase plugin;
  YShapeParameterSet set;
};

TEST_F(YShapeParameterSetTest, StoredValuesMoveTheLivePointWithinItsNeighbours) {
  set.Attach(&plugin, &envelope, YString(), YProviderJoin::No);
  ASSERT_EQ(set.GetParameterCount(), 128);

  // Index 4 is x of point 1, and 0.9 of the range 0..10 is 9. At the ends the point stops 1e-10
  // short of its neighbours, so x stays strictly ascending.
  EXPECT_TRUE(set.GetParameter(4)->SetNormalized(0.9));
  EXPECT_DOUBLE_EQ(envelope.GetPoint(1).X, 9.0);
  EXPECT_TRUE(set.GetParameter(4)->SetNormalized(1.0));
  EXPECT_DOUBLE_EQ(envelope.GetPoint(1).X, 10.0 - 1e-10);
  EXPECT_TRUE(set.GetParameter(4)->SetNormalized(0.0));
  EXPECT_DOUBLE_EQ(envelope.GetPoint(1).X, 1e-10);

  // The fixed first point keeps its x, and the call still reports the point as written.
  EXPECT_TRUE(set.GetParameter(0)->SetNormalized(0.5));
  EXPECT_DOUBLE_EQ(envelope.GetPoint(0).X, 0.0);

  EXPECT_TRUE(set.GetParameter(5)->SetNormalized(0.75));  // y: -1 + 0.75 * 2
  EXPECT_DOUBLE_EQ(envelope.GetPoint(1).Y, 0.5);
  // Smoothness is one parameter but writes both smoothing fields of the point.
  EXPECT_TRUE(set.GetParameter(7)->SetNormalized(0.3));
  EXPECT_DOUBLE_EQ(envelope.GetPoint(1).SmoothX1, 0.3);
  EXPECT_DOUBLE_EQ(envelope.GetPoint(1).SmoothX2, 0.3);

  // A point the envelope does not have: false, nothing written.
  EXPECT_FALSE(set.GetParameter(12)->SetNormalized(0.5));
  // Index 12 is x of point 3, and the envelope has points 0 to 2. Reading it gives position 0 and
  // an empty text.
  EXPECT_DOUBLE_EQ(set.GetParameter(12)->GetNormalized(), 0.0);
  EXPECT_EQ(U(set.GetParameter(12)->GetValueText()), u"");
}

TEST_F(YShapeParameterSetTest, CurvatureTextsAndNames) {
  set.Attach(&plugin, &envelope, YString(), YProviderJoin::No);
  YShapePointParameter& curvature = *set.GetParameter(6);
  EXPECT_TRUE(curvature.SetNormalized(0.25));
  // Curvature runs from -1 to 1, so 0.25 is -1 + 0.25 * 2 = -0.5, shown as -50.0%.
  EXPECT_DOUBLE_EQ(envelope.GetPoint(1).Curvature, -0.5);
  EXPECT_DOUBLE_EQ(curvature.GetNormalized(), 0.25);
  EXPECT_EQ(U(curvature.GetValueText()), u"-50.0%");
  // The percent sign may be left out, and the signed percentage is mapped back: (-0.5 + 1) / 2 =
  // 0.25.
  EXPECT_DOUBLE_EQ(curvature.TextToValue(YString("-50")), 0.25);
  EXPECT_DOUBLE_EQ(curvature.TextToValue(YString("-100")), 0.0);
  EXPECT_DOUBLE_EQ(curvature.TextToValue(YString("100")), 1.0);
  EXPECT_EQ(U(curvature.ValueToText(0.25)), u"-50.0%");
  // The other fields show the plain position in percent, even y with its negative half: 12.5 is
  // position 0.125, and a decimal comma is accepted.
  EXPECT_DOUBLE_EQ(set.GetParameter(5)->TextToValue(YString("12,5")), 0.125);

  struct Case {
    int32_t index;
    std::u16string name;
  };
  // The names count from 1: index 13 is 3 * 4 + 1, y of the fourth point, and 127 is 31 * 4 + 3,
  // the last field of point 32.
  const Case names[] = {{0, u"Point 1 X"}, {13, u"Point 4 Y"}, {6, u"Point 2 curvature"},
                        {127, u"Point 32 smoothness"}};
  for (const Case& c : names) EXPECT_EQ(U(set.GetParameter(c.index)->GetDisplayName(YNameForm::Full)), c.name);
  EXPECT_EQ(U(set.GetDisplayName(-1)), u"");
  EXPECT_EQ(set.GetParameter(0)->GetType(), YParameterInterface::kContinuous);

  // x of point 1 at 4 in 0..10, y of point 1 at 0.5 in -1..1.
  EXPECT_EQ(U(set.GetParameter(4)->GetValueText()), u"40.0%");
  EXPECT_EQ(U(set.GetParameter(5)->GetValueText()), u"75.0%");
}

TEST_F(YShapeParameterSetTest, UpdateFollowsAssignableAndACM) {
  // ACM is a static switch shared by all plugins. With it off, the envelope's Assignable alone
  // decides whether there are parameters.
  ACMScope acm(false);
  set.Attach(&plugin, &envelope, YString(), YProviderJoin::No);
  EXPECT_EQ(set.GetParameterCount(), 128);
  EXPECT_TRUE(set.UpdatePointParameters());  // already there
  EXPECT_EQ(set.GetParameterCount(), 128);

  envelope.Assignable = 0;
  // The result is true when there were parameters before the call or are some after it: 128 to
  // 128, 128 to 0 and 0 to 128 give true, and 0 to 0 gives false.
  EXPECT_TRUE(set.UpdatePointParameters());
  EXPECT_EQ(set.GetParameterCount(), 0);
  EXPECT_FALSE(set.UpdatePointParameters());
  // Without parameters every operation gives its neutral answer.
  EXPECT_FALSE(set.SetNormalized(4, 0.5));
  EXPECT_DOUBLE_EQ(set.GetNormalized(4), 0.0);
  EXPECT_DOUBLE_EQ(set.GetCurrentNormalized(4), 0.0);
  EXPECT_EQ(U(set.GetValueText(4)), u"");
  // The refused call would have moved x to 5; the point is still at 4.
  EXPECT_DOUBLE_EQ(envelope.GetPoint(1).X, 4.0);

  // ACM alone is enough to bring the parameters back, with Assignable still 0.
  YAudioPluginBase::SetACMEnabled(true);
  EXPECT_TRUE(set.UpdatePointParameters());
  EXPECT_EQ(set.GetParameterCount(), 128);
}

TEST_F(YShapeParameterSetTest, OnlyTheFirstPointsAreAutomatable) {
  set.Attach(&plugin, &envelope, YString(), YProviderJoin::No);
  for (int32_t i = 0; i < set.GetParameterCount(); ++i) {
    EXPECT_EQ(set.GetParameter(i)->HasFlag(YParameterFlag::Automatable), i < 20) << i;
    EXPECT_EQ(set.GetParameter(i)->GetVersion(), 90000);
  }
  YShapeParameterSet off;
  // With Automatable off even the first points lose the flag, whatever AutomatablePoints says.
  off.Automatable = 0;
  off.Attach(&plugin, &envelope, YString(), YProviderJoin::No);
  EXPECT_FALSE(off.GetParameter(0)->HasFlag(YParameterFlag::Automatable));
}

TEST_F(YShapeParameterSetTest, MaxPointsIsHeldToTheSnapshot) {
  // The snapshot has 32 slots, so a larger limit would let parameters index past its end; a
  // negative limit becomes 0.
  set.SetMaxPoints(40);
  EXPECT_EQ(set.GetMaxPoints(), 32);
  set.Attach(&plugin, &envelope, YString(), YProviderJoin::No);
  EXPECT_EQ(set.GetParameterCount(), 128);
  // The last slot is reached by parameter 31 * 4 + 3 = 127. The current value comes from the
  // snapshot, so it is readable although the envelope has just three points.
  envelope.Snapshot[31].SmoothX1 = 0.625;
  EXPECT_DOUBLE_EQ(set.GetParameter(127)->GetCurrentNormalized(), 0.625);
  set.SetMaxPoints(-3);
  EXPECT_EQ(set.GetMaxPoints(), 0);
}

TEST_F(YShapeParameterSetTest, DegenerateRangeGivesPositionZero) {
  set.Attach(&plugin, &envelope, YString(), YProviderJoin::No);
  // Sets both widths to zero, where mapping x or y to a position would divide by zero.
  envelope.MaxX = envelope.MinX;
  envelope.MaxY = envelope.MinY;
  for (int32_t index : {4, 5}) {
    EXPECT_DOUBLE_EQ(set.GetParameter(index)->GetNormalized(), 0.0);
    EXPECT_DOUBLE_EQ(set.GetParameter(index)->GetCurrentNormalized(), 0.0);
    EXPECT_EQ(U(set.GetParameter(index)->GetValueText()), u"0.00%");
  }
}

TEST_F(YShapeParameterSetTest, CurrentValuesWriteTheSnapshotOnly) {
  set.Attach(&plugin, &envelope, YString(), YProviderJoin::No);
  // Copies the live points into the snapshot first, so that a later difference comes from the
  // current value alone.
  envelope.RefreshSnapshot();
  const int32_t stamp = envelope.Stamp;
  EXPECT_TRUE(set.GetParameter(4)->SetCurrentNormalized(0.9));
  EXPECT_DOUBLE_EQ(envelope.Snapshot[1].X, 9.0);
  EXPECT_DOUBLE_EQ(envelope.GetPoint(1).X, 4.0);
  EXPECT_DOUBLE_EQ(set.GetParameter(4)->GetCurrentNormalized(), 0.9);
  EXPECT_NE(envelope.Stamp, stamp);

  // Beyond the point count: nothing written, the stamp stays.
  const int32_t after = envelope.Stamp;
  // Index 20 is x of point 5, past the three points. An unchanged stamp tells readers of the
  // snapshot that nothing new is there.
  set.GetParameter(20)->SetCurrentNormalized(0.5);
  EXPECT_EQ(envelope.Stamp, after);

  // Committing one parameter refreshes the snapshot as a whole: this one belongs to point 0, yet x
  // of point 1 goes back from 9 to the live 4.
  set.GetParameter(0)->CommitValue();
  EXPECT_DOUBLE_EQ(envelope.Snapshot[1].X, 4.0);
}

TEST_F(YShapeParameterSetTest, QuietOptionLeavesTheSnapshotOnStoredEdits) {
  set.Attach(&plugin, &envelope, YString(), YProviderJoin::No);
  envelope.RefreshSnapshot();
  struct Case {
    bool quiet;
    double snapshotX;
  };
  for (const Case c : {Case{true, 4.0}, Case{false, 9.0}}) {
    // The previous case left the live point at 9, so each case puts it back and refreshes the
    // snapshot before the option is set.
    envelope.GetPoint(1).X = 4.0;
    envelope.RefreshSnapshot();
    envelope.Options = c.quiet ? (envelope.Options | YEnvelope::kOptionQuietPointEdits)
                               : (envelope.Options & ~YEnvelope::kOptionQuietPointEdits);
    const int32_t stamp = envelope.Stamp;
    EXPECT_TRUE(set.GetParameter(4)->SetNormalized(0.9));
    EXPECT_DOUBLE_EQ(envelope.Snapshot[1].X, c.snapshotX) << c.quiet;
    // The stamp has to follow the snapshot: untouched for a quiet edit, changed when the edit is
    // copied across.
    EXPECT_EQ(envelope.Stamp == stamp, c.quiet);
  }
}

TEST_F(YShapeParameterSetTest, StoredEditPostsThePointEditedEventOnce) {
  set.Attach(&plugin, &envelope, YString(), YProviderJoin::No);
  struct Listener : YEventReceiver {
    // The listener is a local and goes away before the fixture's envelope, so it must leave the
    // event first.
    ~Listener() override { DisconnectAll(); }
    void OnEdited(const YEnvelopePointEditedArgs& args) {
      ++count;
      seen = args.envelope;
    }
    int count = 0;
    YEnvelope* seen = nullptr;
  } listener;
  envelope.PointEdited.AddCallback(&listener, &Listener::OnEdited);
  set.GetParameter(4)->SetNormalized(0.2);
  set.GetParameter(5)->SetNormalized(0.2);
  // The two edits come from different parameters, but their posted events are merged into a single
  // call that names the envelope.
  GetDeferredCallQueue().Flush();
  EXPECT_EQ(listener.count, 1);
  EXPECT_EQ(listener.seen, &envelope);
}

TEST_F(YShapeParameterSetTest, EnvelopeEventsNotifyThePointsParameters) {
  // 40 points: only the first 32 have parameters.
  envelope.ClearToPoint(0.0, 0.0);
  // 38 added points and the two left by ClearToPoint make 40.
  for (int32_t i = 1; i < 39; ++i) envelope.AddPoint(i * 0.25, 0.0);
  envelope.Changed();
  ASSERT_EQ(envelope.GetPointCount(), 40);
  set.Attach(&plugin, &envelope, YString(), YProviderJoin::No);
  ChangeCounter counter;
  for (int32_t i = 0; i < set.GetParameterCount(); ++i) {
    set.GetParameter(i)->ChangeEvent().AddCallback(&counter, &ChangeCounter::OnChange);
  }
  // Index -1 stands for all points, so each of the 128 parameters is notified. Point 3 alone
  // reaches its four, and point 35 has no parameters to notify.
  envelope.PointsChanged.ExecuteImmediately(YEnvelopePointsChangedArgs{nullptr, nullptr, -1, 0});
  EXPECT_EQ(counter.count, 128);

  counter.count = 0;
  envelope.PointsChanged.ExecuteImmediately(YEnvelopePointsChangedArgs{nullptr, nullptr, 3, 0});
  EXPECT_EQ(counter.count, 4);
  counter.count = 0;
  envelope.PointsChanged.ExecuteImmediately(YEnvelopePointsChangedArgs{nullptr, nullptr, 35, 0});
  EXPECT_EQ(counter.count, 0);
}

TEST_F(YShapeParameterSetTest, EnvelopeEventWithoutParametersRefreshesTheSnapshot) {
  envelope.Assignable = 0;
  ACMScope acm(false);
  set.Attach(&plugin, &envelope, YString(), YProviderJoin::No);
  ASSERT_EQ(set.GetParameterCount(), 0);
  // Writes the live point directly, so the snapshot still holds 4. With no parameters to notify,
  // the set answers the event by refreshing the snapshot itself.
  envelope.GetPoint(1).X = 6.0;
  const int32_t stamp = envelope.Stamp;
  envelope.PointsChanged.ExecuteImmediately(YEnvelopePointsChangedArgs{nullptr, nullptr, -1, 0});
  EXPECT_DOUBLE_EQ(envelope.Snapshot[1].X, 6.0);
  EXPECT_NE(envelope.Stamp, stamp);
}

TEST_F(YShapeParameterSetTest, RegistrationNamesRowsAndBindsTheEnvelope) {
  set.Attach(&plugin, &envelope, YString("Curve"), YProviderJoin::No);
  // Clears the options so that the bound flag seen below can only come from the registration.
  envelope.Options = 0;
  set.RegisterParameters(plugin);
  EXPECT_NE(envelope.Options & YEnvelope::kOptionBoundToParameters, 0);
  ASSERT_EQ(plugin.GetRowCount(), 128);
  // The name given to Attach becomes the prefix of the row keys, and the rows follow the parameter
  // order.
  EXPECT_STREQ(plugin.GetRow(0).GetKey(), "Curve - Point 1 X");
  EXPECT_STREQ(plugin.GetRow(127).GetKey(), "Curve - Point 32 smoothness");
}

TEST_F(YShapeParameterSetTest, ProvidersAndModulationQuestions) {
  set.Attach(&plugin, &envelope, YString(), YProviderJoin::Yes);
  ASSERT_EQ(plugin.GetParameterProviderCount(), 1);
  EXPECT_EQ(plugin.GetParameterProvider(0), &set);
  // The plugin's provider list holds the address of the set, so the test takes it out again before
  // the fixture is destroyed.
  plugin.RemoveParameterProvider(&set);

  struct AskingPlugin : YAudioPluginBase {
    // With yes still null no parameter matches, so the answer is no for each and the counter shows
    // how many were asked.
    bool IsParameterModulated(const YParameterInterface* parameter) const override {
      ++questions;
      return parameter == yes;
    }
    const YParameterInterface* yes = nullptr;
    mutable int questions = 0;
  } asking;
  EXPECT_FALSE(set.IsAnyParameterModulated(asking));
  EXPECT_EQ(asking.questions, 128);
  asking.questions = 0;
  asking.yes = set.GetParameter(9);
  EXPECT_TRUE(set.IsAnyParameterModulated(asking));
  // Index 9 is the tenth question, and the search stops at the first yes.
  EXPECT_EQ(asking.questions, 10);
  envelope.Assignable = 0;
  // Parameter 9 would still be answered with yes, but an envelope that is not assignable gives
  // false, even though UpdatePointParameters has not yet dropped the parameters.
  EXPECT_FALSE(set.IsAnyParameterModulated(asking));
  YShapeParameterSet unattached;
  EXPECT_FALSE(unattached.IsAnyParameterModulated(asking));
}

// Threaded: the editor moves points while the audio thread sets current values; both hold the
// envelope's owner lock, so ThreadSanitizer sees no race.
TEST_F(YShapeParameterSetTest, ThreadsEditAndProcessPoints) {
  // With the quiet option off, stored edits write the snapshot too, so both threads really write
  // the same data.
  envelope.Options &= ~YEnvelope::kOptionQuietPointEdits;
  set.Attach(&plugin, &envelope, YString(), YProviderJoin::No);
  std::atomic<bool> start{false};
  YProgressWatchdog watchdog("point edits against current values", {"audio thread", "editor thread"});
  std::thread audio([&] {
    while (!start.load()) std::this_thread::yield();
    for (int32_t i = 0; i < 2000; ++i) {
      // i & 3 walks through the four fields of point 1, the same point the editor loop moves.
      set.GetParameter(4 + (i & 3))->SetCurrentNormalized((i % 100) * 0.01);
      watchdog.Advance(0);
    }
    watchdog.Done(0);
  });
  // Releases the waiting thread, so that the two loops overlap instead of one finishing while the
  // other starts up.
  start.store(true);
  for (int32_t i = 0; i < 2000; ++i) {
    set.GetParameter(4 + (i & 3))->SetNormalized((i % 50) * 0.02);
    (void)set.GetParameter(5)->GetNormalized();
    (void)set.GetParameter(6)->GetValueText();
    watchdog.Advance(1);
  }
  // The checks below read the point without the lock, which is sound only once the audio thread
  // has ended.
  audio.join();
  watchdog.Done(1);
  // Delivers the edit events posted by the loop while the envelope they refer to still exists.
  GetDeferredCallQueue().Flush();
  const double x = envelope.GetPoint(1).X;
  // The bounds are strict because position 0 is held at 1e-10. The last x written comes from i =
  // 1996: 46 * 0.02 = 0.92, so 9.2.
  EXPECT_GT(x, 0.0);
  EXPECT_LT(x, 10.0);
}

}  // namespace
