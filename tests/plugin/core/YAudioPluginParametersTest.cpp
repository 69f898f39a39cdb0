// The plug-in's host-table collection: which rows it adds and in which order, the automatable
// rules, the arpeggiator's numbering base, what a changed row does, what counts as driven, the rows
// taken over from a nested plug-in and the rebuild under the topmost plug-in's locks.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "model/YModelTestSupport.h"
#include "core/threads/YDeferredCallQueue.h"
#include "core/threads/YEventReceiver.h"
#include "model/multiparameters/YMultiParameter.h"
#include "model/parameters/YParameterKinds.h"
#include "model/multiparameters/YParameterLink.h"
#include "model/parameters/YParameterLock.h"
#include "model/controllers/YMIDIController.h"
#include "model/controllers/YNoteController.h"
#include "plugin/core/YAudioPlugin.h"
#include "plugin/modulators/YLFO.h"
#include "support/YProgressWatchdog.h"

namespace {

// One automatable parameter "Gain" shown through the second provider list.
class GainProvider : public YParameterProvider {
 public:
  GainProvider() {
    gain.GetSetting()->SetRange(0.0, 1.0);
    DefineRangeParameter(gain, nullptr, YString("Gain"), YString("Gain"), YTinyString());
    gain.SetFlag(YParameterFlag::Automatable, true);
  }
  void RegisterParameters(YAudioPluginBase& plugin) override {
    YString prefix;
    plugin.AddParameter(&gain, prefix);
  }
  YRangeParameterOf<YValueSetting> gain;
};

// A plug-in with a host link that records what reaches the host, the undo history, its own
// parameter-changed event and the log flushes.
class HostLinkPlugin : public YAudioPlugin {
 public:
  HostLinkPlugin() { ParameterChangedEvent().AddCallback(&fired_, &Fired::On); }
  bool HasHostInterface() const override { return hostLink; }
  void LogParameterReplacement(YLogReport report, const YString* text) override {
    flushes.push_back(report);
    YAudioPlugin::LogParameterReplacement(report, text);
  }

  bool hostLink = true;
  std::vector<std::pair<int32_t, double>> sent;
  std::vector<std::pair<int32_t, double>> undo;
  std::vector<YLogReport> flushes;
  std::vector<std::pair<int32_t, double>>& fired() { return fired_.calls; }

 protected:
  void SendParameterToHost(int32_t index, double value) override { sent.emplace_back(index, value); }
  void RecordParameterUndo(int32_t index, double previous) override { undo.emplace_back(index, previous); }

 private:
  struct Fired final : YEventReceiver {
    ~Fired() override { DisconnectAll(); }
    void On(const ParameterChangedArgs& args) { calls.emplace_back(args.index, args.value); }
    std::vector<std::pair<int32_t, double>> calls;
  };
  Fired fired_;
};

std::vector<std::string> Keys(const YAudioPluginBase& plugin, int32_t from = 0) {
  std::vector<std::string> keys;
  for (int32_t i = from; i < plugin.GetRowCount(); ++i) keys.emplace_back(plugin.GetRow(i).GetKey());
  return keys;
}

}  // namespace

class YAudioPluginParametersTest : public model_test::YSystemTest {
 protected:
  void TearDown() override { GetDeferredCallQueue().Flush(); }
};

TEST_F(YAudioPluginParametersTest, CollectionAddsTheBuiltInRowsAfterTheProvidersNeverAutomatable) {
  struct Case {
    bool bypass, oversampling, hideOversampling;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {true, true, false, {"Gain", "Bypass", "Oversampling (normal)", "Oversampling (offline)", "HQ oversampling"}},
      {true, true, true, {"Gain", "Bypass"}},
      {false, true, false, {"Gain", "Oversampling (normal)", "Oversampling (offline)", "HQ oversampling"}},
      {true, false, false, {"Gain", "Bypass"}},
  };
  for (const Case& c : cases) {
    GainProvider provider;
    YAudioPlugin plugin;
    plugin.Features.offerBypass = c.bypass;
    plugin.Features.offerOversampling = c.oversampling;
    plugin.Features.inheritedFlag1Bit7 = c.hideOversampling;
    plugin.GetBypassParameter().SetFlag(YParameterFlag::Automatable, true);
    plugin.GetHQOversampling().SetFlag(YParameterFlag::Automatable, true);
    plugin.AddParameterProvider(&provider);
    plugin.RebuildParameterTable();
    EXPECT_EQ(Keys(plugin), c.expected);
    EXPECT_EQ(plugin.GetAutomatableParameterCount(), 1);
    for (int32_t i = 1; i < plugin.GetRowCount(); ++i) {
      EXPECT_FALSE(plugin.GetHostParameter(i)->HasFlag(YParameterFlag::Automatable)) << plugin.GetRow(i).GetKey();
    }
  }
}

TEST_F(YAudioPluginParametersTest, OnlyMultiParametersStayAutomatableWhenTheProductAsks) {
  for (const bool only : {false, true}) {
    GainProvider provider;
    YAudioPlugin plugin;
    plugin.SetMultiParameterDetailsListed(false);
    plugin.AddParameterProvider(&provider);
    YMultiParameter* first = plugin.AddMultiParameter();
    YMultiParameter* second = plugin.AddMultiParameter();
    first->GetValueParameter().SetFlag(YParameterFlag::Automatable, false);
    plugin.Features.onlyMultiParametersAutomatable = only;
    plugin.RebuildParameterTable();
    EXPECT_EQ(provider.gain.HasFlag(YParameterFlag::Automatable), !only);
    EXPECT_EQ(first->GetValueParameter().HasFlag(YParameterFlag::Automatable), only);
    EXPECT_TRUE(second->GetValueParameter().HasFlag(YParameterFlag::Automatable));
    EXPECT_FALSE(first->GetEnabledParameter().HasFlag(YParameterFlag::Automatable));
    // Gain and the second Value without the rule, both Values with it.
    EXPECT_EQ(plugin.GetAutomatableParameterCount(), 2);
  }
}

TEST_F(YAudioPluginParametersTest, ArpeggiatorBaseFollowsThePluginName) {
  const std::pair<const char*, int32_t> cases[] = {
      {"YQRS", 91100}, {"yqrs", 91100}, {"YqRs", 91100}, {"YQR", 0}, {"YQRSX", 0}, {"Corvane", 0}, {"", 0}};
  for (const auto& [name, base] : cases) {
    YAudioPlugin plugin(YPluginCreateInfo{nullptr, YString(name), YString()});
    EXPECT_EQ(plugin.GetArpOrderBase(), base) << name;
  }
}

TEST_F(YAudioPluginParametersTest, ParameterChangedSendsOnlyRealMovesButAlwaysFires) {
  struct Case {
    bool hostLink;
    bool rebuilding;
    double value;
    bool sent;
  };
  const Case cases[] = {
      {true, false, 0.5, true},
      {true, false, 0.25 + 0.9e-8, false},  // below 1e-8 from the last value
      {true, false, 0.25 + 1.1e-8, true},
      {true, true, 0.5, false},   // a rebuild is under way
      {false, false, 0.5, false}, // no host
  };
  for (const Case& c : cases) {
    GainProvider provider;
    HostLinkPlugin plugin;
    plugin.AddParameterProvider(&provider);
    plugin.RebuildParameterTable();
    plugin.GetRow(0).SetLastValue(0.25);
    plugin.hostLink = c.hostLink;
    if (c.rebuilding) plugin.BeginRebuild();
    plugin.ParameterChanged(0, c.value);
    EXPECT_EQ(plugin.sent.size(), c.sent ? 1u : 0u) << c.value;
    EXPECT_EQ(plugin.undo.size(), c.sent ? 1u : 0u) << c.value;
    if (c.sent) {
      EXPECT_EQ(plugin.undo[0].second, 0.25);
    }
    EXPECT_EQ(plugin.GetRow(0).GetLastValue(), c.sent ? c.value : 0.25);
    ASSERT_EQ(plugin.fired().size(), 1u);
    EXPECT_EQ(plugin.fired()[0], std::make_pair(0, c.value));
  }
}

TEST_F(YAudioPluginParametersTest, ATargetIndexMakesAParameterModulatedEvenForADisabledController) {
  GainProvider provider;
  YRangeParameterOf<YValueSetting> mix;
  DefineRangeParameter(mix, nullptr, YString("Mix"), YString("Mix"), YTinyString());
  YAudioPlugin plugin;
  plugin.CreateControllers();
  plugin.AddParameterProvider(&provider);
  plugin.RebuildParameterTable();
  plugin.SetControllersEnabled(false);
  YMIDIController& controller = *plugin.GetMIDIController(3);
  controller.GetEnabledParameter().SetNormalized(0.0);
  controller.targetName = YString("Gain");
  EXPECT_FALSE(plugin.IsParameterModulated(&provider.gain));
  plugin.ResolveParameterTargets();
  EXPECT_TRUE(plugin.IsParameterModulated(&provider.gain));
  EXPECT_FALSE(plugin.IsParameterModulated(&mix));
  EXPECT_FALSE(plugin.IsParameterModulated(nullptr));
}

TEST_F(YAudioPluginParametersTest, AddSubPluginParametersBorrowsTheNestedRows) {
  struct Case {
    bool join, onlyMultiParameters, hide;
  };
  const Case cases[] = {{false, false, false}, {true, false, false}, {true, false, true},
                        {true, true, false},   {true, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.join << c.onlyMultiParameters << c.hide);
    GainProvider provider;
    YAudioPlugin nested;
    nested.SetMultiParameterDetailsListed(false);
    nested.AddParameterProvider(&provider);
    YMultiParameter* mp0 = nested.AddMultiParameter();
    YMultiParameter* mp1 = nested.AddMultiParameter();
    nested.Features.nestedOffersOnlyMultiParameters = c.onlyMultiParameters;
    nested.GetBypassParameter().SetFlag(YParameterFlag::Automatable, true);
    if (c.onlyMultiParameters) {
      // Built beforehand, so that the flag set now is what hide meets (the collection clears it).
      nested.RebuildParameterTable(true);
      nested.GetBypassParameter().SetFlag(YParameterFlag::Automatable, true);
    }
    YAudioPlugin owner;
    owner.Features.nestedParametersJoinTable = c.join;
    owner.AddSubPluginParameters(nested, YString("Child"), c.hide);
    if (!c.join) {
      EXPECT_EQ(owner.GetRowCount(), 0);
      EXPECT_EQ(nested.GetHostParameterCount(), 0);
      continue;
    }
    ASSERT_GT(nested.GetHostParameterCount(), 0);
    std::vector<YParameterInterface*> expected;
    if (c.onlyMultiParameters) {
      expected = {&mp0->GetValueParameter(), &mp1->GetValueParameter(), &nested.GetBypassParameter()};
    } else {
      for (int32_t i = 0; i < nested.GetHostParameterCount(); ++i) expected.push_back(nested.GetHostParameter(i));
    }
    ASSERT_EQ(owner.GetRowCount(), static_cast<int32_t>(expected.size()));
    for (int32_t i = 0; i < owner.GetRowCount(); ++i) {
      const YAudioPluginBase::Parameter& row = owner.GetRow(i);
      EXPECT_EQ(row.GetParameter(), expected[static_cast<size_t>(i)]);
      EXPECT_TRUE(row.IsBorrowed());
      EXPECT_EQ(std::string(row.GetKey()).rfind("Child - ", 0), 0u) << row.GetKey();
      if (!c.onlyMultiParameters) {
        EXPECT_EQ(std::string(row.GetKey()), "Child - " + std::string(nested.GetRow(i).GetKey()));
      }
    }
    if (c.onlyMultiParameters) {
      EXPECT_EQ(mp0->GetValueParameter().HasFlag(YParameterFlag::Automatable), !c.hide);
      EXPECT_EQ(mp1->GetValueParameter().HasFlag(YParameterFlag::Automatable), !c.hide);
      EXPECT_TRUE(nested.GetBypassParameter().HasFlag(YParameterFlag::Automatable));
    } else if (c.hide) {
      for (YParameterInterface* parameter : expected) EXPECT_FALSE(parameter->HasFlag(YParameterFlag::Automatable));
    } else {
      EXPECT_TRUE(provider.gain.HasFlag(YParameterFlag::Automatable));
    }
  }
}

namespace {

// Records, inside change events 0 and 1, what a rebuild must guarantee while it runs.
struct RebuildProbe final : YEventReceiver {
  RebuildProbe(YAudioPlugin& top, HostLinkPlugin& changing) : top_(top), changing_(changing) {}
  ~RebuildProbe() override { DisconnectAll(); }
  void Check(const YPluginChangeArgs& args) {
    firsts.push_back(args.first);
    counters.push_back(top_.GetRebuildCounter());
    locksHeld.push_back(top_.GetParameterTableLock().IsHeldExclusivelyByCaller() && top_.GetProcessingLock().IsHeldByCaller() &&
                        top_.GetPluginLock().IsHeldByCaller());
  }
  void OnChanging(const YPluginChangeArgs& args) {
    order.push_back(0);
    Check(args);
  }
  void OnChanged(const YPluginChangeArgs& args) {
    order.push_back(1);
    Check(args);
    // A change meanwhile reaches neither the host nor the undo history.
    changing_.ParameterChanged(0, 0.875);
    top_.AppendParameterReplacementLog(YString("Gain   >>>>   Gain\n"));
  }
  YAudioPlugin& top_;
  HostLinkPlugin& changing_;
  std::vector<int32_t> order;
  std::vector<intptr_t> firsts;
  std::vector<int32_t> counters;
  std::vector<bool> locksHeld;
};

}  // namespace

TEST_F(YAudioPluginParametersTest, RebuildParametersRunsBothEventsUnderTheTopmostLocks) {
  for (const bool nestedCase : {false, true}) {
    SCOPED_TRACE(nestedCase ? "nested" : "top-level");
    GainProvider provider;
    HostLinkPlugin top;
    HostLinkPlugin child;
    child.hostLink = true;
    if (nestedCase) top.AttachSubPlugin(child, false);
    HostLinkPlugin& rebuilt = nestedCase ? child : top;
    top.AddParameterProvider(&provider);
    top.RebuildParameterTable();
    RebuildProbe probe(top, top);
    // The rebuilt plug-in's events; a nested plug-in forwards both to its parent as well.
    rebuilt.ChangeEvent(0).AddCallback(&probe, &RebuildProbe::OnChanging);
    rebuilt.ChangeEvent(1).AddCallback(&probe, &RebuildProbe::OnChanged);
    top.flushes.clear();

    EXPECT_EQ(rebuilt.RebuildParameters(true), 0);
    EXPECT_EQ(probe.order, (std::vector<int32_t>{0, 1}));
    for (const intptr_t first : probe.firsts) EXPECT_EQ(first, reinterpret_cast<intptr_t>(&rebuilt));
    EXPECT_EQ(probe.counters, (std::vector<int32_t>{1, 1}));
    EXPECT_EQ(probe.locksHeld, (std::vector<bool>{true, true}));
    EXPECT_TRUE(top.sent.empty());
    EXPECT_TRUE(top.undo.empty());
    EXPECT_EQ(top.GetRebuildCounter(), 0);
    EXPECT_EQ(top.flushes, std::vector<YLogReport>{YLogReport::Report});
    EXPECT_TRUE(top.GetParameterReplacementLog().IsEmpty());
    // The table is back, and changes reach the host again.
    ASSERT_EQ(top.GetParameterKey(0), YString("Gain"));
    top.ParameterChanged(0, 0.125);
    EXPECT_EQ(top.sent.size(), 1u);

    top.flushes.clear();
    EXPECT_EQ(rebuilt.RebuildParameters(false), 0);
    EXPECT_TRUE(top.flushes.empty());
  }
}

TEST_F(YAudioPluginParametersTest, RebuildParametersLetsControllersFindTheirTargetsAgain) {
  GainProvider provider;
  YAudioPlugin plugin;
  plugin.CreateControllers();
  plugin.AddParameterProvider(&provider);
  plugin.RebuildParameterTable();
  const char* const names[] = {"Gain", "", "No such parameter"};
  for (int32_t i = 0; i < 3; ++i) {
    plugin.GetMIDIController(i)->targetName = YString(names[i]);
    plugin.GetMIDIController(i)->targetIndex = 0;
    plugin.GetNoteController(i)->targetName = YString(names[i]);
    plugin.GetNoteController(i)->targetIndex = 0;
  }
  plugin.RebuildParameters(false);
  for (int32_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(names[i]);
    for (const int32_t index : {plugin.GetMIDIController(i)->targetIndex, plugin.GetNoteController(i)->targetIndex}) {
      if (i == 0) {
        EXPECT_EQ(plugin.GetHostParameter(index), &provider.gain);
      } else {
        EXPECT_EQ(index, -1);
      }
    }
  }
}

TEST_F(YAudioPluginParametersTest, ModulatorAndParameterLockLinksFollowTheTable) {
  GainProvider provider;
  YAudioPlugin plugin;
  plugin.CreateModulators(1);
  YParameterLock& lock = plugin.CreateParameterLock();
  plugin.AddParameterProvider(&provider);
  plugin.RebuildParameterTable();
  const auto link = [&plugin](YPluginComponent& component) -> YParameterLink& {
    auto* made = new YParameterLink(&plugin);
    made->SetParameterName(YString("Gain"));
    made->SetEnabled(true);
    component.GetLinks().Append(made);
    return *made;
  };
  YParameterLink& modulatorLink = link(*plugin.GetModulator(0));
  YParameterLink& lockLink = link(lock);
  EXPECT_EQ(modulatorLink.GetTargetIndex(), -1);
  EXPECT_EQ(lockLink.GetTargetIndex(), -1);
  EXPECT_FALSE(plugin.IsParameterModulated(&provider.gain));
  plugin.RebuildParameters(false);
  const int32_t gainRow = plugin.FindParameterIndexFast(&provider.gain);
  ASSERT_GE(gainRow, 0);
  EXPECT_EQ(modulatorLink.GetTargetIndex(), gainRow);
  EXPECT_EQ(lockLink.GetTargetIndex(), gainRow);
  // The lock alone drives it once the modulator's link is gone.
  plugin.GetModulator(0)->GetLinks().Clear();
  EXPECT_TRUE(plugin.IsParameterModulated(&provider.gain));
}

namespace {
// What a module's insertion or a load does to the table: its two change events, which clear and
// rebuild it under the ProcessingLock and the PluginLock.
void ChangeStructure(YAudioPlugin& plugin) {
  const YPluginChangeArgs args{nullptr, 0, 0};
  plugin.ChangeEvent(YAudioPluginBase::kParametersChanging).ExecuteImmediately(args);
  plugin.ChangeEvent(YAudioPluginBase::kParametersChanged).ExecuteImmediately(args);
}
}  // namespace

// The table's writers on two threads: the plug-in's rebuild of its link parameters, and the
// structural change a module or a load makes. Both take the locks in the same order, so neither
// waits for the other for good.
TEST_F(YAudioPluginParametersTest, TwoThreadsWritingTheTableNeverWaitForEachOther) {
  GainProvider provider;
  YAudioPlugin plugin;
  plugin.AddParameterProvider(&provider);
  plugin.RebuildParameterTable();
  constexpr int32_t kRounds = 2000;
  YProgressWatchdog watchdog("two writers of the host table", {"rebuilding thread", "changing thread"});
  std::thread changing([&] {
    for (int32_t i = 0; i < kRounds; ++i) {
      ChangeStructure(plugin);
      watchdog.Advance(1);
    }
    watchdog.Done(1);
  });
  for (int32_t i = 0; i < kRounds; ++i) {
    plugin.RebuildParameters(false);
    watchdog.Advance(0);
  }
  watchdog.Done(0);
  changing.join();
  EXPECT_EQ(plugin.GetParameterKey(plugin.FindParameterIndexFast(&provider.gain)), YString("Gain"));
}

// An edit on the editor's thread asks the plug-in to apply the value (its row's apply request,
// which goes in under the PluginLock) while another thread clears the table under that lock and
// frees the row: the request gives up once its row is gone instead of holding the clear up, and
// the clear never waits for it for good.
TEST_F(YAudioPluginParametersTest, AnEditOnAnotherThreadNeverHoldsUpTheClearThatFreesItsRow) {
  GainProvider provider;
  YAudioPlugin plugin;
  plugin.AddParameterProvider(&provider);
  plugin.RebuildParameterTable();
  constexpr int32_t kRounds = 2000;
  YProgressWatchdog watchdog("edits against table clears", {"editing thread", "clearing thread"});
  std::atomic<bool> clearing{true};
  std::thread editing([&] {
    for (int32_t i = 0; clearing.load(std::memory_order_acquire); ++i) {
      // As the editor's controls bring an edited value into effect.
      provider.gain.SetNormalized((i % 2) != 0 ? 0.75 : 0.25);
      provider.gain.NotifyValueChanged(YValueNotice::ChangeEvent);
      watchdog.Advance(0);
    }
    watchdog.Done(0);
  });
  for (int32_t i = 0; i < kRounds; ++i) {
    ChangeStructure(plugin);
    watchdog.Advance(1);
  }
  watchdog.Done(1);
  clearing.store(false, std::memory_order_release);
  editing.join();
  // The last edit went in whole: the table's row and the parameter agree.
  const int32_t row = plugin.FindParameterIndexFast(&provider.gain);
  ASSERT_GE(row, 0);
  EXPECT_EQ(plugin.GetHostParameter(row), &provider.gain);
}
