// The block's MultiParameter check and the change counter that lets it skip the MultiParameters
// while they are at rest: every way a value or a mode is written must reach the next block's check.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

#include "core/settings/YStoreContext.h"
#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "model/YModelTestSupport.h"
#include "model/base/YAudioPluginBase.h"
#include "model/base/YUndoBuffer.h"
#include "model/multiparameters/YMultiParameter.h"
#include "model/multiparameters/YMultiParameterStore.h"
#include "model/multiparameters/YParameterLink.h"
#include "support/YProgressWatchdog.h"

namespace {

// The system started around a test, as model_test::YSystemTest has it (the suite's other tests
// have no fixture).
struct CountedSystem {
  CountedSystem() {
    GetSystem().Start();
    GetDeferredCallQueue().Flush();
  }
  ~CountedSystem() {
    GetDeferredCallQueue().Flush();
    GetSystem().Shutdown();
  }
};

// A plug-in at 48 kHz with one MultiParameter in its host table: a Switch at 0 with a switch time
// (so it animates, and a crossing of one half starts a transition the check reports as moving), or
// a Normal one at rest. Two checks have run: the second found it at rest and unchanged.
struct CountedStrip {
  explicit CountedStrip(YMultiParameterMode mode = YMultiParameterMode::Switch) {
    plugin.SetSampleRate(48000.0);
    target.Register(nullptr, YString("Target"), YString(), YTinyString());
    YString prefix;
    plugin.AddParameter(&target, prefix);
    mp = plugin.AddMultiParameter();
    mp->mode = mode;
    mp->GetValueParameter().WriteLoaded(0.0);
    mp->GetSwitchTimeParameter().WriteLoaded(0.5);
    mp->GetSpeedParameter().WriteLoaded(2.0);
    mp->Refresh();
    mp->RegisterParameters();
    plugin.RebuildParameterTable();
    // Only a MultiParameter that drives something animates.
    auto* link = new YParameterLink(&plugin);
    link->SetParameterName(YString("Target"));
    link->ResolveTarget();
    mp->GetLinks().Append(link);
    mp->AttachLinks();
    plugin.UpdateMultiParametersAnimate();
    for (int32_t i = 0; i < plugin.GetRowCount(); ++i) {
      if (plugin.GetHostParameter(i) == &mp->GetValueParameter()) row = i;
    }
    Check();
    Check();
  }
  // The block's check, under the plug-in lock as the block takes it.
  void Check() {
    YScopedLock hold(plugin.GetPluginLock());
    plugin.UpdateMultiParameterFlags();
  }
  // Loads what another strip's MultiParameter saves with the given value and mode.
  void LoadSaved(double value, YMultiParameterMode saved) {
    CountedStrip source(saved);
    source.mp->GetValueParameter().WriteLoaded(value);
    YXMLItem item(YString("MultiParameter"));
    StoreMultiParameter(*source.mp, YStoreContext{YStoreContext::kSaving, &item});
    StoreMultiParameter(*mp, YStoreContext{0, &item});
  }

  YRangeParameterOf<> target;  // before the plug-in, whose links point at it
  YAudioPluginBase plugin;
  YMultiParameter* mp = nullptr;
  int32_t row = -1;
};

void EditToOne(YMultiParameter& mp) {
  mp.GetValueParameter().SetNormalized(1.0);
  mp.GetValueParameter().SetCurrentNormalized(1.0);
}

}  // namespace

TEST(YAudioPluginBaseTest, EveryWriteOfAMultiParameterReachesTheNextBlocksCheck) {
  CountedSystem system;
  struct Case {
    const char* path;
    YMultiParameterMode mode;
    std::function<void(CountedStrip&)> write;
    bool moving, metering;  // what the next check must find
  };
  const Case cases[] = {
      {"the host's set", YMultiParameterMode::Switch,
       [](CountedStrip& s) { s.plugin.HostSetParameter(YAudioPluginBase::kEndOfBlock, s.row, 1.0); }, true, true},
      {"the host's point in the block", YMultiParameterMode::Switch,
       [](CountedStrip& s) { s.plugin.SetParameterEdited(0, s.row, 1.0); }, true, true},
      {"the editor", YMultiParameterMode::Switch, [](CountedStrip& s) { EditToOne(*s.mp); }, true, true},
      {"a MIDI controller", YMultiParameterMode::Switch, [](CountedStrip& s) { s.plugin.SetParameterFromMIDI(s.row, 1.0); }, true,
       true},
      {"a modulator or link (the current value alone)", YMultiParameterMode::Switch,
       [](CountedStrip& s) { s.mp->GetValueParameter().SetCurrentNormalized(1.0); }, true, true},
      {"a commit of the stored value", YMultiParameterMode::Switch,
       [](CountedStrip& s) {
         s.mp->GetValueParameter().GetSetting()->SetValue(1.0);
         s.mp->GetValueParameter().CommitValue();
       },
       true, true},
      {"a state load", YMultiParameterMode::Switch,
       [](CountedStrip& s) { s.LoadSaved(1.0, YMultiParameterMode::Switch); },
       true, true},
      {"a preset", YMultiParameterMode::Switch,
       [](CountedStrip& s) {
         YXMLItem item(YString("Preset"));
         item.SetAttribute(YHashedName(YString("1")), YVariant(YString("1.0")));
         s.mp->ApplyPresetValue(item, nullptr, YMultiParameter::ValueScope::Preset);
       },
       true, true},
      {"undo", YMultiParameterMode::Switch,
       [](CountedStrip& s) {
         YUndoStep step(YUndoStep::kParameters);
         step.Append(s.row, 1.0);
         s.plugin.ApplyUndoStep(step);
       },
       true, true},
      {"the editor's button", YMultiParameterMode::Switch, [](CountedStrip& s) { s.mp->PressButton(); }, true, true},
      {"a load that makes it a meter", YMultiParameterMode::Normal,
       [](CountedStrip& s) { s.LoadSaved(0.0, YMultiParameterMode::Meter); },
       false, true},
      {"a MultiParameter added as a meter", YMultiParameterMode::Normal,
       [](CountedStrip& s) {
         YMultiParameter* added = s.plugin.AddMultiParameter();
         added->mode = YMultiParameterMode::Meter;
         added->NoteBlockStateChanged();
       },
       false, true},
  };
  for (const Case& c : cases) {
    CountedStrip strip(c.mode);
    ASSERT_GE(strip.row, 0) << c.path;
    ASSERT_TRUE(strip.plugin.GetMultiParametersAnimate()) << c.path;
    ASSERT_FALSE(strip.plugin.GetMultiParametersMoving()) << c.path;
    ASSERT_FALSE(strip.plugin.GetMultiParametersMetering()) << c.path;
    c.write(strip);
    strip.Check();
    EXPECT_EQ(strip.plugin.GetMultiParametersMoving(), c.moving) << c.path;
    EXPECT_EQ(strip.plugin.GetMultiParametersMetering(), c.metering) << c.path;
    EXPECT_EQ(strip.mp->transitioning, c.moving) << c.path;
  }
}

TEST(YAudioPluginBaseTest, AtRestTheCheckKeepsItsAnswerUntilAChangeIsCounted) {
  CountedSystem system;
  CountedStrip strip;
  // Unchanged blocks keep the answer (and start nothing).
  for (int block = 0; block < 3; ++block) {
    strip.Check();
    EXPECT_FALSE(strip.plugin.GetMultiParametersMoving()) << block;
    EXPECT_FALSE(strip.mp->transitioning) << block;
  }
  // A change the counter saw: the transition runs to its end over 50 blocks of 480 (0.5 s), and
  // the strip is at rest again.
  EditToOne(*strip.mp);
  for (int block = 0; block < 50; ++block) {
    YScopedLock hold(strip.plugin.GetPluginLock());
    strip.plugin.UpdateMultiParameterFlags();
    ASSERT_TRUE(strip.plugin.GetMultiParametersMoving()) << block;
    strip.plugin.ProcessMultiParameterSteps(480);
  }
  EXPECT_EQ(strip.mp->rampPosition, 1.0);
  strip.Check();
  EXPECT_FALSE(strip.plugin.GetMultiParametersMoving());
  // Animate switched off and on again: the first check after it asks the MultiParameters again.
  strip.mp->GetSwitchTimeParameter().WriteLoaded(0.0);
  strip.plugin.UpdateMultiParametersAnimate();
  strip.Check();
  EXPECT_FALSE(strip.plugin.GetMultiParametersMetering());
  strip.mp->GetSwitchTimeParameter().WriteLoaded(0.5);
  strip.plugin.UpdateMultiParametersAnimate();
  strip.mp->mode = YMultiParameterMode::Meter;  // a write the counter did not see
  strip.Check();
  EXPECT_TRUE(strip.plugin.GetMultiParametersMetering());
}

// A host thread writes while the audio thread runs checks: the first check that starts after the
// write has ended sees it.
TEST(YAudioPluginBaseTest, AWriteFromAnotherThreadReachesTheNextCheckThreads) {
  CountedSystem system;
  YProgressWatchdog watchdog("checks against a host thread's write", {"audio thread", "host thread"});
  for (int round = 0; round < 20; ++round) {
    CountedStrip strip;
    std::atomic<bool> written{false};
    std::atomic<bool> started{false};
    std::thread host([&] {
      while (!started.load(std::memory_order_acquire)) std::this_thread::yield();
      EditToOne(*strip.mp);
      written.store(true, std::memory_order_release);
      watchdog.Advance(1);
    });
    bool seen = false;
    for (int64_t block = 0; !seen; ++block) {
      if (block == 8) started.store(true, std::memory_order_release);
      const bool afterWrite = written.load(std::memory_order_acquire);
      strip.Check();
      if (afterWrite) {
        EXPECT_TRUE(strip.plugin.GetMultiParametersMoving()) << round;
        seen = true;
      }
      watchdog.Advance(0);
    }
    host.join();
  }
  watchdog.Done(0);
  watchdog.Done(1);
}

// The meter step walks the meters the last check found: every way the set of meters changes
// reaches the next block's step, and a meter that stopped being one is left out at once.
TEST(YAudioPluginBaseTest, TheMeterStepFollowsEveryChangeOfTheMeters) {
  CountedSystem system;
  const auto addLinkedMeter = [](CountedStrip& s) {
    YMultiParameter* added = s.plugin.AddMultiParameter();
    added->mode = YMultiParameterMode::Meter;
    auto* link = new YParameterLink(&s.plugin);
    link->SetParameterName(YString("Target"));
    link->ResolveTarget();
    added->GetLinks().Append(link);
    added->AttachLinks();
    added->NoteBlockStateChanged();
    return added;
  };
  struct Case {
    const char* path;
    YMultiParameterMode mode;
    std::function<void(CountedStrip&)> write;
    bool metered;  // whether the next block's step meters the strip's MultiParameter
  };
  const Case cases[] = {
      {"a meter left alone", YMultiParameterMode::Meter, [](CountedStrip&) {}, true},
      {"a load that makes it a meter", YMultiParameterMode::Normal,
       [](CountedStrip& s) { s.LoadSaved(0.0, YMultiParameterMode::Meter); }, true},
      {"a load that makes a meter a Switch", YMultiParameterMode::Meter,
       [](CountedStrip& s) { s.LoadSaved(0.0, YMultiParameterMode::Switch); }, false},
      {"a meter made Normal without the count", YMultiParameterMode::Meter,
       [](CountedStrip& s) { s.mp->mode = YMultiParameterMode::Normal; }, false},
      {"a meter added beside it", YMultiParameterMode::Meter, [&](CountedStrip& s) { addLinkedMeter(s); }, true},
      {"more meters than the step keeps", YMultiParameterMode::Meter,
       [&](CountedStrip& s) {
         for (int32_t i = 0; i < 20; ++i) addLinkedMeter(s);
       },
       true},
  };
  for (const Case& c : cases) {
    CountedStrip strip(c.mode);
    strip.target.SetNormalized(1.0);
    const double reading = strip.mp->GetLinks()[0]->MeterValue(1.0);
    ASSERT_NE(reading, 0.0) << c.path;
    // Blocks of the strip as it was, so the step has walked what the check kept.
    for (int32_t block = 0; block < 2; ++block) {
      YScopedLock hold(strip.plugin.GetPluginLock());
      strip.plugin.UpdateMultiParameterFlags();
      strip.plugin.ProcessMultiParameterSteps(480);
    }
    // Uncounted, as the meter's own reading is: only the case's write reaches the counter.
    strip.mp->GetValueParameter().WriteLoadedUncounted(0.0);
    c.write(strip);
    {
      YScopedLock hold(strip.plugin.GetPluginLock());
      strip.plugin.UpdateMultiParameterFlags();
      strip.plugin.ProcessMultiParameterSteps(480);
    }
    EXPECT_EQ(strip.mp->GetValueParameter().GetCurrentValue(), c.metered ? reading : 0.0) << c.path;
    // Every other meter of the strip read the target too.
    for (int32_t i = 1; i < strip.plugin.GetMultiParameterCount(); ++i) {
      YMultiParameter* other = strip.plugin.GetMultiParameter(i);
      EXPECT_EQ(other->GetValueParameter().GetCurrentValue(), other->GetLinks()[0]->MeterValue(1.0)) << c.path << " " << i;
    }
  }
}
