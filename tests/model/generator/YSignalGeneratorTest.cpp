/*
 * Checks a wavetable generator of 8192 samples through the path its data takes: edits go into edit
 * records, a commit copies them into active records, and Update renders the active records into
 * the table. Marking an edit is a separate step that raises flags and posts a notice, and a
 * preview renders from the edit records into the caller's buffer instead. Notices wait in a
 * deferred call queue, so the tests flush it before they look at what a listener received. The
 * last test runs this path from two threads at once and relies on the generator's lock for whole
 * tables.
 */
#include "model/generator/YSignalGenerator.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "core/system/YRandom.h"
#include "model/YModelTestSupport.h"
#include "model/generator/YGeneratorTestSupport.h"
#include "support/YProgressWatchdog.h"

namespace {

using generator_test::CountingLock;
using generator_test::kSize;
using generator_test::Listener;
using generator_test::MakeGenerator;
using generator_test::Render;
using generator_test::Shape;
using generator_test::TableOf;
using generator_test::TablesNear;

// Adds nothing to the base fixture; it gives these tests a suite name of their own.
class YSignalGeneratorTest : public model_test::YSystemTest {};

TEST_F(YSignalGeneratorTest, ANewGeneratorHoldsTheSineWithPeriodicGuards) {
  YSignalGenerator generator;
  EXPECT_EQ(generator.Mode, YGeneratorMode::Normal);
  EXPECT_TRUE(TablesNear(TableOf(generator), Shape(kShapeSine), 1e-7));
  // The table can be read from index -1 to 8193: one guard sample before the cycle and two after
  // it. For a periodic cycle each guard equals the sample one whole cycle away, so code reading
  // neighbours near either end needs no index wrapping.
  EXPECT_EQ(generator.Wavetable[-1], generator.Wavetable[8191]);
  EXPECT_EQ(generator.Wavetable[8192], generator.Wavetable[0]);
  EXPECT_EQ(generator.Wavetable[8193], generator.Wavetable[1]);
  EXPECT_EQ(generator.TableScales[0], 1.0);
  EXPECT_EQ(generator.TableScales[1], 8192.0);
  EXPECT_EQ(generator.ShapeFraction, 0.0);
  // The 64-byte alignment applies to sample 0, not to the guard in front of it.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(generator.Wavetable) % 64, 0u);

  EXPECT_EQ(generator.GetPresetManager().StoreName.ToUTF8(), "YSignalGenerator");
  EXPECT_EQ(generator.GetPresetManager().Owner, &generator);
  EXPECT_EQ(generator.HarmonicCount, 32);
  EXPECT_EQ(generator.EditHarmonics.Magnitudes[0], 1.0f);
  EXPECT_EQ(generator.EditHarmonics.Slope, -0.5);
  EXPECT_EQ(generator.EditSettings.StepValues[3], -1.0);
  // An assertion that ends the test, because the point lookups below need these indices to exist.
  ASSERT_EQ(generator.CustomShape.GetPointCount(), 4);
  EXPECT_EQ(generator.CustomShape.GetPoint(1).X, 0.25);
  EXPECT_EQ(generator.CustomShape.GetPoint(1).Y, 1.0);
  EXPECT_NE(generator.CustomShape.GetPoint(0).Flags & YEnvelopePoint::kFlagProtected, 0u);
}

TEST_F(YSignalGeneratorTest, WithoutInterpolate10AFallingSawHoldsItsEnds) {
  auto generator = MakeGenerator();
  generator->Interpolate10 = 0;
  generator->EditSettings.Shape = kShapeSaw;
  generator->CommitSettings();
  generator->Update();
  const float last = generator->Wavetable[8191];
  // The saw falls from 1 by 2/8192 = 1/4096 per sample, so sample 8191 is 1 - 8191/4096 = -1 +
  // 1/4096, one step short of -1.
  EXPECT_NEAR(last, -1.0 + 1.0 / 4096, 1e-6);
  // With the flag at 0 the guards repeat the nearest end sample instead of wrapping: both upper
  // guards hold the last value and the lower one holds the first, 1.
  EXPECT_EQ(generator->Wavetable[8192], last);
  EXPECT_EQ(generator->Wavetable[8193], last);
  EXPECT_EQ(generator->Wavetable[-1], 1.0f);

  generator->Interpolate10 = 1;
  generator->Update();
  EXPECT_EQ(generator->Wavetable[8192], 1.0f);  // the cycle jumps back
}

TEST_F(YSignalGeneratorTest, ResetDrawsTheSeedFromTheSharedState) {
  auto generator = MakeGenerator();
  YRandom::Seed(0x1234567890ull);
  const uint64_t next = YRandom::Next(0x1234567890ull);
  generator->Reset(false);
  // The generator's seed is the top 32 bits of the 48-bit state; the low 16 bits are dropped.
  EXPECT_EQ(generator->Seed, next >> 16);
  // The one value that would read as "no seed" becomes 0: seed the state one step before it (the
  // multiplier is odd, so it has an inverse modulo 2^48).
  uint64_t inverse = YRandom::kMultiplier;
  // Newton's iteration for an inverse modulo a power of two. An odd number is its own inverse
  // modulo 8, so the start has 3 correct low bits and each pass doubles them: 6, 12, 24, 48, 96.
  // Six passes therefore cover all 64 bits, and with them the 48 that matter.
  for (int32_t i = 0; i < 6; ++i) inverse *= 2 - YRandom::kMultiplier * inverse;
  // Solves state * multiplier + increment = 0xFFFFFFFF0000 for the state. The next step then lands
  // on that value, whose top 32 bits are 0xFFFFFFFF, the one result that is replaced. Unsigned
  // wraparound in the subtraction does no harm, as the mask keeps the result modulo 2^48.
  YRandom::Seed(((0xFFFFFFFF0000ull - YRandom::kIncrement) * inverse) & YRandom::kMask);
  generator->Reset(false);
  EXPECT_EQ(generator->Seed, 0u);
}

TEST_F(YSignalGeneratorTest, MarkingAnEditPostsOneNoticeAndOnlyToReceivers) {
  auto generator = MakeGenerator();
  generator->MarkEdited(YGeneratorEdit::Settings);
  EXPECT_TRUE(generator->EditPending.load());
  EXPECT_EQ(generator->EditedEvent.GetPendingCount(), 0);  // nobody listens

  Listener listener;
  {
    YGlobalLockGuard hold;
    generator->EditedEvent.AddCallback(&listener, &Listener::OnNotice);
  }
  // Set by hand so that the next mark has something to clear: a Settings edit drops the dirty
  // flag, while a PresetLoaded edit raises it.
  generator->HarmonicsDirty = true;
  generator->MarkEdited(YGeneratorEdit::Settings);
  EXPECT_FALSE(generator->HarmonicsDirty.load());
  generator->MarkEdited(YGeneratorEdit::PresetLoaded);
  EXPECT_TRUE(generator->HarmonicsDirty.load());
  // Two marks were made, but the second found a notice still waiting and added none. Once the
  // queue is flushed, a further mark posts a new one.
  EXPECT_EQ(generator->EditedEvent.GetPendingCount(), 1);
  GetDeferredCallQueue().Flush();
  EXPECT_EQ(listener.count, 1);
  EXPECT_EQ(listener.last, generator.get());
  generator->MarkEdited(YGeneratorEdit::Settings);
  GetDeferredCallQueue().Flush();
  EXPECT_EQ(listener.count, 2);
}

TEST_F(YSignalGeneratorTest, ALoadedPresetMarksAnEditWithDirtyHarmonics) {
  auto generator = MakeGenerator();
  // Fires the event directly, without loading a preset, to show that the generator itself reacts
  // to its preset manager.
  generator->GetPresetManager().PresetChangedEvent.ExecuteImmediately(YPresetChangedArgs{nullptr, nullptr, 0});
  EXPECT_TRUE(generator->EditPending.load());
  EXPECT_TRUE(generator->HarmonicsDirty.load());
}

TEST_F(YSignalGeneratorTest, CommitCopiesBothEditRecordsUnderTheGeneratorLock) {
  auto generator = MakeGenerator();
  CountingLock lock;
  generator->GeneratorLock = &lock;
  generator->EditSettings.Phase = 0.3;
  // The high indices here and below would expose a copy that stops short of the later array
  // entries.
  generator->EditSettings.StepValues[31] = 0.125;
  generator->EditHarmonics.Magnitudes[255] = 0.5f;
  generator->EditHarmonics.Harmonize = 0.25;
  generator->CommitSettings();
  // A single acquisition serves the whole commit, rather than one for each record.
  EXPECT_EQ(lock.locks, 1);
  EXPECT_EQ(generator->ActiveSettings.Phase, 0.3);
  EXPECT_EQ(generator->ActiveSettings.StepValues[31], 0.125);
  EXPECT_EQ(generator->ActiveHarmonics.Magnitudes[255], 0.5f);
  EXPECT_EQ(generator->ActiveHarmonics.Harmonize, 0.25);
}

TEST_F(YSignalGeneratorTest, PreviewRendersTheEditCopyWithoutLockTableOrEvent) {
  auto generator = MakeGenerator();
  Listener listener;
  {
    YGlobalLockGuard hold;
    generator->UpdatedEvent.AddCallback(&listener, &Listener::OnNotice);
  }
  CountingLock lock;
  generator->GeneratorLock = &lock;
  // Taken before the edit, so that the later comparisons show the preview wrote only to the buffer
  // it was given.
  const std::vector<float> before = TableOf(*generator);
  generator->EditSettings.Shape = kShapeSaw;
  std::vector<float> preview(kSize);
  generator->RenderPreview(preview.data());
  EXPECT_EQ(lock.locks, 0);
  EXPECT_EQ(generator->UpdatedEvent.GetPendingCount(), 0);
  EXPECT_EQ(TableOf(*generator), before);
  EXPECT_TRUE(TablesNear(preview, Shape(kShapeSaw), 0.0));

  // Harmonics mode transforms the edit harmonics first when they are dirty.
  generator->EditHarmonics.Fullness = 1.0;  // every harmonic gets a random level
  generator->Mode = YGeneratorMode::Harmonics;
  generator->HarmonicsDirty = true;
  generator->RenderPreview(preview.data());
  EXPECT_FALSE(generator->HarmonicsDirty.load());
  // This magnitude starts at 0, so a nonzero value proves that the transform ran. It ran on the
  // edit record alone: the active one still holds 0.
  EXPECT_NE(generator->EditHarmonics.Magnitudes[1], 0.0f);
  EXPECT_EQ(generator->ActiveHarmonics.Magnitudes[1], 0.0f);
  EXPECT_EQ(TableOf(*generator), before);

  // A mode the generator does not know leaves the buffer alone.
  generator->Mode = static_cast<YGeneratorMode>(7);
  // The fill value 3 lies outside the -1 to 1 range of the basic shapes, so a rendered sample
  // would stand out.
  std::vector<float> untouched(kSize, 3.0f);
  generator->RenderPreview(untouched.data());
  EXPECT_EQ(untouched, std::vector<float>(kSize, 3.0f));
}

TEST_F(YSignalGeneratorTest, UpdateTransformsOnlyDirtyHarmonicsAndPostsOneNotice) {
  auto generator = MakeGenerator();
  Listener listener;
  {
    YGlobalLockGuard hold;
    generator->UpdatedEvent.AddCallback(&listener, &Listener::OnNotice);
  }
  generator->Mode = YGeneratorMode::Harmonics;
  generator->Update();
  EXPECT_EQ(generator->ActiveHarmonics.Magnitudes[1], 0.0f);  // untouched: nothing was dirty
  generator->Update();
  EXPECT_EQ(generator->UpdatedEvent.GetPendingCount(), 1);
  GetDeferredCallQueue().Flush();
  EXPECT_EQ(listener.count, 1);
  EXPECT_EQ(listener.last, generator.get());

  generator->EditHarmonics.Fullness = 1.0;  // every harmonic gets a random level
  // The commit has to come before the update, because Update transforms the active harmonics and
  // Fullness has so far been set only in the edit record. The PresetLoaded mark then supplies the
  // dirty flag that makes the transform run.
  generator->CommitSettings();
  generator->MarkEdited(YGeneratorEdit::PresetLoaded);
  generator->Update();
  EXPECT_FALSE(generator->HarmonicsDirty.load());
  EXPECT_NE(generator->ActiveHarmonics.Magnitudes[1], 0.0f);

  // Normal mode clears a dirty mark without transforming.
  generator->Mode = YGeneratorMode::Normal;
  generator->HarmonicsDirty = true;
  generator->Update();
  EXPECT_FALSE(generator->HarmonicsDirty.load());
}

TEST_F(YSignalGeneratorTest, RandomizeChangesNothingInNormalMode) {
  auto generator = MakeGenerator();
  // A known state makes a stray draw visible: if either call took a random number, the state would
  // no longer be 77.
  YRandom::Seed(77);
  const uint64_t seed = generator->Seed;
  const YHarmonicSettings edit = generator->EditHarmonics;
  generator->Randomize();
  generator->PostProcessRandomPreset();
  EXPECT_EQ(YRandom::State(), 77u);
  EXPECT_EQ(generator->Seed, seed);
  EXPECT_EQ(std::memcmp(&edit, &generator->EditHarmonics, sizeof edit), 0);

  generator->Mode = YGeneratorMode::Harmonics;
  generator->Randomize();
  EXPECT_NE(generator->Seed, seed);
  // In Harmonics mode the randomized edit record also reaches the active record, with no separate
  // commit by the caller.
  EXPECT_EQ(std::memcmp(&generator->ActiveHarmonics, &generator->EditHarmonics, sizeof edit), 0);
  EXPECT_NE(std::memcmp(&edit, &generator->EditHarmonics, sizeof edit), 0);
}

TEST_F(YSignalGeneratorTest, UpdateAllocatesNothingAfterAWarmUpRender) {
  auto generator = MakeGenerator();
  Listener listener;
  {
    YGlobalLockGuard hold;
    generator->UpdatedEvent.AddCallback(&listener, &Listener::OnNotice);
  }
  // Every stage of Normal mode at once.
  YSignalGeneratorSettings& s = generator->EditSettings;
  s.Shape = 4.5;
  s.EnvelopeDepth = 0.5;
  s.StepDepth = 0.5;
  s.Smoothness = 1.0;
  s.Phase = 0.1;
  s.Skew = 0.3;
  s.FullSkew = -0.2;
  s.Halve = 0.25;
  for (double& a : s.HarmonicAmount) a = 0.2;
  s.HarmonicPhase[2] = 0.3;
  s.PostEnable = 1;
  s.PostScale = 0.8;
  // These switches sit on the generator itself, not in the edit record that the commit copies.
  generator->StepTypes[1] = 5;
  generator->TransformEnable = 1;
  generator->AmplitudeTransformEnable = 1;
  generator->CustomSampleLoaded = 1;
  s.CustomSampleDepth = 0.5;
  generator->CommitSettings();
  // The warm-up also leaves a notice pending, since nothing flushes the queue, so the measured
  // update runs with one already waiting.
  generator->Update();
  EXPECT_EQ(model_test::CountAllocations([&] { generator->Update(); }), 0);

  generator->Mode = YGeneratorMode::Harmonics;
  generator->HarmonicCount = 256;
  generator->HarmonicsDirty = true;
  generator->Update();
  // The warm-up update cleared the flag; without setting it again the measured update would skip
  // the transform.
  generator->HarmonicsDirty = true;
  EXPECT_EQ(model_test::CountAllocations([&] { generator->Update(); }), 0);
}

// One thread edits, marks and commits while another renders and reads the table, both as the
// generator's users do: every table read under GeneratorLock is one whole render.
TEST_F(YSignalGeneratorTest, UpdatesWhileCommittingOnOtherThreads) {
  auto generator = MakeGenerator();
  const std::vector<float> sine = Shape(kShapeSine);
  const std::vector<float> saw = Shape(kShapeSaw);
  std::atomic<bool> stop{false};
  std::atomic<int32_t> torn{0};
  // The names follow the slot numbers used below: 0 for the editor, 1 for the audio thread.
  YProgressWatchdog watchdog("commits against updates", {"editor thread", "audio thread"});
  std::thread editor([&] {
    for (int32_t i = 0; i < 300; ++i) {
      // Even passes choose the sine and odd ones the saw, so each commit changes the shape and a
      // table mixing two renders matches neither reference.
      generator->EditSettings.Shape = (i & 1) != 0 ? kShapeSaw : kShapeSine;
      generator->MarkEdited(YGeneratorEdit::Settings);
      generator->CommitSettings();
      watchdog.Advance(0);
    }
    watchdog.Done(0);
    stop = true;
  });
  std::thread audio([&] {
    std::vector<float> copy(kSize);
    while (!stop.load()) {
      generator->Update();
      {
        // Held only for the copy; the slower comparison runs on the private buffer after the lock
        // is released.
        YScopedLock hold(*generator->GeneratorLock);
        std::memcpy(copy.data(), generator->Wavetable, kSize * sizeof(float));
      }
      if (copy != sine && copy != saw) ++torn;
      watchdog.Advance(1);
    }
    watchdog.Done(1);
  });
  // The editor finishes after its 300 passes and sets the stop flag, which is what lets the audio
  // loop end.
  editor.join();
  audio.join();
  EXPECT_EQ(torn.load(), 0);
}

}  // namespace
