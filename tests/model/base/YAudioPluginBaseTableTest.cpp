// The host table's build, collection, row names, changes to the host and name signature, and the
// base set-up, bus names, GUI reset and schedule of YAudioPluginBase.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/containers/YPointerArray.h"
#include "core/system/YException.h"
#include "core/threads/YDeferredCallQueue.h"
#include "core/threads/YEventReceiver.h"
#include "model/base/YAnalyzerCapture.h"
#include "model/base/YAudioPluginBase.h"
#include "model/parameters/YParameterKinds.h"
#include "core/YCoreTestSupport.h"
#include "model/YModelTestSupport.h"

namespace {

// A parameter whose value the test sets and whose ramp and control calls it counts.
class ProbeParameter : public YParameter {
 public:
  // Setting this raises no event, so a test that wants the plug-in to hear of a move must call
  // ParameterChanged or execute one of the parameter's events itself.
  double value = 0.0;
  int commits = 0;
  int remembers = 0;
  int refreshes = 0;
  double GetNormalized() const override { return value; }
  void CommitValue() override { ++commits; }
  void RememberValue() override { ++remembers; }
  void RefreshControl() override { ++refreshes; }
};

// A plug-in with a counting host interface and a recording undo history.
class RecordingHostPlugin : public YAudioPluginBase {
 public:
  // Read through HasHostInterface at the moment of each call. Set before the build it decides
  // which row listeners are connected; set after the build it only closes the sending path.
  bool host = true;
  // Row index and new value of each change passed on to the host, oldest first.
  std::vector<std::pair<int32_t, double>> sent;
  // Row index and the value before the change, not the new one, oldest first.
  std::vector<std::pair<int32_t, double>> undo;
  int nameUpdates = 0;
  int guiHooks = 0;
  int undoButtons = 0;
  int lookupClears = 0;
  // Makes ClearParameterLookups throw a standard library exception in the middle of
  // ClearParameters, to see what state the table and its lock are left in.
  bool throwForeign = false;

  bool HasHostInterface() const override { return host; }
  void UpdateHostParameterNames() override { ++nameUpdates; }
  void UpdateGUIHook() override { ++guiHooks; }
  void UpdateUndoButtons() override { ++undoButtons; }
  // Names the parent as both owners, so whatever the base class keeps per engine settings is
  // looked up in the parent from then on.
  void ShareSettingsOf(YAudioPluginBase& parent) { SetEngineSettingsOwners(&parent, &parent); }

 protected:
  void SendParameterToHost(int32_t index, double value) override { sent.emplace_back(index, value); }
  void RecordParameterUndo(int32_t index, double previous) override { undo.emplace_back(index, previous); }
  void ClearParameterLookups() override {
    // Counted before the throw, so a failed call is counted too.
    ++lookupClears;
    if (throwForeign) throw std::runtime_error("lookup broke");
  }
};

// Registers a probe with the plug-in (so the build collects it).
void Define(ProbeParameter& p, YPluginComponentHost* owner, const char* name, bool automatable) {
  // With a null owner the parameter belongs to no plug-in's own collection, and it reaches a table
  // only if the test or a provider hands it to AddParameter.
  p.Register(owner, YString(name), YString(), YTinyString());
  p.SetFlag(YParameterFlag::Automatable, automatable);
}

std::vector<std::string> Keys(const YAudioPluginBase& plugin) {
  std::vector<std::string> keys;
  // Walks the host table as it stands, so the result is empty after a clear until the next build.
  for (int32_t i = 0; i < plugin.GetHostParameterCount(); ++i) keys.push_back(plugin.GetParameterKey(i).ToUTF8());
  return keys;
}

// Adds its parameters under a fixed name each time it is asked.
class Provider final : public YParameterProvider {
 public:
  explicit Provider(std::vector<YParameter*> parameters) : parameters_(std::move(parameters)) {}
  void RegisterParameters(YAudioPluginBase& plugin) override {
    for (YParameter* p : parameters_) {
      // Each parameter starts from a fresh empty prefix, so nothing left in the string by one call
      // can reach the key of the next row.
      YString prefix;
      // The group name given to CollectProviderParameters is not visible here. The plug-in has to
      // put it in front of the new rows itself once the provider has added them.
      plugin.AddParameter(p, prefix);
    }
  }

 private:
  std::vector<YParameter*> parameters_;
};

// A provider list that does not own its providers.
struct ProviderList {
  YPointerArray<YParameterProvider> list;
  // The providers live on the test's stack. Emptying the list with Keep before its own destructor
  // runs stops it from deleting objects it never allocated.
  ~ProviderList() { list.Clear(YKeep::Keep, YFreeStorage::Yes); }
};

}  // namespace

class YAudioPluginBaseTableTest : public model_test::YSystemTest {};

TEST_F(YAudioPluginBaseTableTest, BuildCollectsOrdersAndOnlyAfterAClear) {
  for (bool nested : {false, true}) {
    RecordingHostPlugin plugin;
    plugin.nested = nested;
    ProbeParameter n1, n2, a1, late;
    Define(n1, &plugin, "N1", false);
    Define(n2, &plugin, "N2", false);
    Define(a1, &plugin, "A1", true);
    plugin.RebuildParameterTable();
    // A nested plug-in keeps the order of registration. Otherwise the automatable row goes to the
    // front by trading places: from N1, N2, A1 the first and last swap, which gives A1, N2, N1, so
    // the remaining rows do not keep their relative order.
    const std::vector<std::string> ordered = nested ? std::vector<std::string>{"N1", "N2", "A1"}
                                                    : std::vector<std::string>{"A1", "N2", "N1"};
    EXPECT_EQ(Keys(plugin), ordered) << nested;
    EXPECT_EQ(plugin.GetAutomatableParameterCount(), 1) << nested;
    for (int32_t i = 0; i < 3; ++i) {
      // The row and its parameter must both carry the final place, which for A1 and N1 differs
      // from the place they were collected at when the plug-in is not nested.
      EXPECT_EQ(plugin.GetRow(i).GetIndex(), i);
      EXPECT_EQ(plugin.GetHostParameter(i)->GetHostIndex(), i);
    }

    // A built table is left alone; a cleared one is collected again.
    Define(late, &plugin, "Late", false);
    plugin.RebuildParameterTable();
    EXPECT_EQ(Keys(plugin), ordered) << nested;
    plugin.ClearParameters();
    EXPECT_EQ(plugin.GetAutomatableParameterCount(), 0);
    plugin.RebuildParameterTable();
    // Three rows plus Late, which was registered while the table was already built and is picked
    // up only by this second collection.
    EXPECT_EQ(plugin.GetHostParameterCount(), 4) << nested;
    EXPECT_EQ(plugin.GetAutomatableParameterCount(), 1);
  }
}

// A parameter whose value lives in a variable of its owner reports that variable's start value as
// its default; the first build asserts against a product where the two differ, and names the rows
// on the standard error in any build.
TEST_F(YAudioPluginBaseTableTest, BoundValuesMustStartAtTheirReportedDefault) {
  // The threadsafe style starts the test program anew for the death check instead of only forking
  // it, so threads already running in this process cannot upset the child.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Row {
    const char* what;
    bool start;         // the bound variable's start value
    bool reported;      // the default the parameter reports
    const char* found;  // FindDefaultMismatches
  };
  const Row rows[] = {
      {"on, default on", true, true, ""},
      {"off, default off", false, false, ""},
      {"on, default off", true, false, "Bound"},
      {"off, default on", false, true, "Bound"},
  };
  // Used in two ways: as the exact text of the captured error output where NDEBUG is set, and as
  // the pattern for EXPECT_DEATH otherwise. It holds no pattern characters, so both read it the
  // same.
  const char* const report = "Parameters start away from the default they report to the host: Bound\n";
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    RecordingHostPlugin plugin;
    bool variable = row.start;
    YBoolParameter bound(&variable);
    // Registered without an owner because the loop below adds both parameters by hand; their rows
    // then stand in for the plug-in's own collection.
    bound.Register(nullptr, YString("Bound"), YString(), YTinyString());
    bound.SetDefault(row.reported);
    // Its own storage, written before the build (as a test or a load may): not checked.
    YBoolParameter own;
    own.Register(nullptr, YString("Own"), YString(), YTinyString());
    own.SetValue(true);
    for (YParameter* parameter : {static_cast<YParameter*>(&bound), static_cast<YParameter*>(&own)}) {
      YString prefix;
      plugin.AddParameter(parameter, prefix);
    }
    // Asked before the build, so the check works on rows that have been added but not yet put in
    // their final order.
    EXPECT_EQ(plugin.FindDefaultMismatches().ToUTF8(), row.found);
    if (row.found[0] == 0) {
      plugin.RebuildParameterTable();
      EXPECT_EQ(plugin.GetHostParameterCount(), 2);
    } else {
#ifdef NDEBUG
      ::testing::internal::CaptureStderr();
      // With NDEBUG set the assertion is compiled out and the build carries on, so the report on
      // the error stream is the only trace of the mismatch.
      plugin.RebuildParameterTable();
      EXPECT_EQ(::testing::internal::GetCapturedStderr(), report);
#else
      // The build runs and dies in a child process, so the plug-in in this process still has its
      // table unbuilt when it goes out of scope.
      EXPECT_DEATH(plugin.RebuildParameterTable(), report);
#endif
    }
  }
  // Only the first build checks: a value changed later is no fault of the product.
  RecordingHostPlugin plugin;
  bool variable = false;
  YBoolParameter bound(&variable);
  bound.Register(&plugin, YString("Bound"), YString(), YTinyString());
  plugin.RebuildParameterTable();
  variable = true;
  plugin.ClearParameters();
  // The variable is now true against a reported default of false, yet this build must pass without
  // report or assertion because an earlier build has already made the check.
  plugin.RebuildParameterTable();
  EXPECT_EQ(plugin.GetHostParameterCount(), 1);
  // Only the build skips the check. Asked directly, the search still finds the mismatch.
  EXPECT_EQ(plugin.FindDefaultMismatches().ToUTF8(), "Bound");
}

TEST_F(YAudioPluginBaseTableTest, BuildConnectsRowsByOwnershipAndHost) {
  for (bool host : {false, true}) {
    RecordingHostPlugin plugin;
    // Must come before the build, since that is when the row decides whether to listen to the
    // automation event.
    plugin.host = host;
    RecordingHostPlugin other;
    ProbeParameter own, foreign;
    Define(own, &plugin, "Own", true);
    Define(foreign, &other, "Foreign", true);
    // Stands for the row number the parameter holds in its own plug-in's table, which a borrowing
    // table must not overwrite.
    foreign.SetHostIndex(7);
    own.value = 0.25;
    foreign.value = 0.75;
    YString prefix;
    plugin.AddParameter(&foreign, prefix).SetBorrowed(true);  // stands as the collection
    // The same string served the previous call, so it is emptied before it is used again.
    prefix = YString();
    plugin.AddParameter(&own, prefix);
    plugin.RebuildParameterTable();

    ASSERT_EQ(plugin.GetHostParameterCount(), 2);
    EXPECT_EQ(foreign.GetHostIndex(), 7);  // its owner's row number
    EXPECT_EQ(own.GetHostIndex(), 1);
    // The build takes each row's last value from its parameter, borrowed or not; later changes are
    // measured against it.
    EXPECT_EQ(plugin.GetRow(0).GetLastValue(), 0.75);
    EXPECT_EQ(plugin.GetRow(1).GetLastValue(), 0.25);
    EXPECT_EQ(foreign.ApplyRequestEvent().GetCallbackCount(), 0);  // borrowed: no routed change
    EXPECT_EQ(own.ApplyRequestEvent().GetCallbackCount(), 1);
    // Of the four events this is the one that depends on the host; the change, touch and
    // apply-request listeners are connected either way.
    EXPECT_EQ(own.AutomationEvent().GetCallbackCount(), host ? 1 : 0);
    EXPECT_EQ(own.ChangeEvent().GetCallbackCount(), 1);
    EXPECT_EQ(own.TouchEvent().GetCallbackCount(), 1);
    EXPECT_EQ(own.commits, 1);
    // The build commits the value of a borrowed parameter as well, although it leaves that
    // parameter's row number and apply-request event alone.
    EXPECT_EQ(foreign.commits, 1);
  }
}

TEST_F(YAudioPluginBaseTableTest, SwitchesOpenGroupsAndHiddenParametersGetNoRow) {
  RecordingHostPlugin plugin;
  YSwitchParameter band, dynamic, output;
  ProbeParameter gain, threshold, level, hiddenByBit2, hiddenByBit3;
  // Layout bit 0x08 puts a switch at the top level, which closes the groups open before it. Switch
  // flag 0x08 keeps the switch from opening a group of its own.
  const auto defineSwitch = [&plugin](YSwitchParameter& s, const char* name, bool topLevel, bool noGroup) {
    DefineSwitchParameterOff(s, &plugin, YString(name), YString(name), YTinyString(), 0);
    s.SetFlagByte(YFlagByte::A, YParameterInterface::kDefaultFlags[0]);
    s.SetLayout(topLevel ? 0x08 : 0x00);
    s.SetSwitchFlags(static_cast<uint8_t>(noGroup ? 0x08 : 0x00));
    s.SetFlag(YParameterFlag::Automatable, false);  // keeps the collected order in view
  };
  // The order of registration is what forms the groups: a parameter falls into the groups that are
  // open when its turn comes.
  defineSwitch(band, "Band 1", true, false);
  Define(gain, &plugin, "Gain", false);
  defineSwitch(dynamic, "Dynamic", false, false);
  Define(threshold, &plugin, "Threshold", false);
  Define(hiddenByBit2, &plugin, "Hidden A", false);
  // Hidden by setting a bit, 0x04, that is otherwise left as the default has it. Hidden B below
  // goes the other way and clears bit 0x08.
  hiddenByBit2.SetFlagByte(YFlagByte::A, static_cast<uint8_t>(YParameterInterface::kDefaultFlags[0] | 0x04));
  defineSwitch(output, "Output", true, true);
  Define(level, &plugin, "Level", false);
  Define(hiddenByBit3, &plugin, "Hidden B", false);
  hiddenByBit3.SetFlagByte(YFlagByte::A, static_cast<uint8_t>(YParameterInterface::kDefaultFlags[0] & ~0x08));
  plugin.RebuildParameterTable();
  // Eight parameters give six rows. Band 1 opens a group and is itself listed in it; Dynamic opens
  // a second one inside, so Threshold carries both names. Output is top level and opens no group,
  // so it ends both, and Level after it has no prefix.
  EXPECT_EQ(Keys(plugin), (std::vector<std::string>{"Band 1 - Band 1", "Band 1 - Gain", "Band 1 - Dynamic - Dynamic",
                                                    "Band 1 - Dynamic - Threshold", "Output", "Level"}));
}

TEST_F(YAudioPluginBaseTableTest, ProviderRowsTakeThePrefixOnce) {
  const struct {
    const char* prefix;
    const char* expected;
  } cases[] = {{"", "Rate"}, {"LFO 1", "LFO 1 - Rate"}, {"LFO 1 - ", "LFO 1 - Rate"}};
  // The separator is added only where the prefix does not end in it already: both "LFO 1" and "LFO
  // 1 - " lead to "LFO 1 - Rate", and an empty prefix adds nothing at all.
  for (const auto& c : cases) {
    RecordingHostPlugin plugin;
    ProbeParameter before, rate;
    Define(before, nullptr, "Before", false);
    Define(rate, nullptr, "Rate", false);
    YString prefix;
    // This row is in the table before the provider is asked, so it shows whether the prefix is
    // limited to the rows the provider adds.
    plugin.AddParameter(&before, prefix);
    Provider provider({&rate});
    ProviderList providers;
    providers.list.Add(&provider);
    plugin.CollectProviderParameters(providers.list, YString(c.prefix));
    ASSERT_EQ(plugin.GetRowCount(), 2);
    EXPECT_STREQ(plugin.GetRow(0).GetKey(), "Before");  // rows of earlier sources keep their keys
    EXPECT_STREQ(plugin.GetRow(1).GetKey(), c.expected) << c.prefix;
  }
}

TEST_F(YAudioPluginBaseTableTest, HostNamesPutTheGroupLast) {
  RecordingHostPlugin plugin;
  ProbeParameter a, b, c;
  for (ProbeParameter* p : {&a, &b, &c}) Define(*p, nullptr, "x", true);
  const char* prefixes[] = {"Band 1", "A - B", ""};
  const char* names[] = {"Gain", "C", "Gain"};
  ProbeParameter* parameters[] = {&a, &b, &c};
  for (int i = 0; i < 3; ++i) {
    // Replaces the placeholder name before the row is added, because the row's key is formed from
    // the display name at that point.
    parameters[i]->SetDisplayName(YString(names[i]));
    YString prefix(prefixes[i]);
    plugin.AddParameter(parameters[i], prefix);
  }
  plugin.RebuildParameterTable();
  const struct {
    int32_t index;
    const char* host;
    const char* plain;
  } cases[] = {{0, "Gain (Band 1)", "Band 1 - Gain"}, {1, "C (A - B)", "A - B - C"}, {2, "Gain", "Gain"},
               {-1, "", ""}, {3, "", ""}};
  // The host form moves the last part of the key to the front and puts all that comes before it in
  // brackets, so "A - B - C" becomes "C (A - B)". Without a group there are no brackets, and an
  // index outside the table, -1 or 3 here, gives an empty name.
  for (const auto& k : cases) {
    EXPECT_EQ(plugin.GetParameterName(k.index, YParameterNameForm::Host).ToUTF8(), k.host) << k.index;
    EXPECT_EQ(plugin.GetParameterName(k.index, YParameterNameForm::Plain).ToUTF8(), k.plain) << k.index;
  }
}

TEST_F(YAudioPluginBaseTableTest, ParameterChangedSendsAutomatableRowsAndRecordsUndo) {
  enum class Gate { None, NoHost, Rebuilding };
  const struct {
    Gate gate;
    int32_t index;
    double value;
    bool sent, recorded;
  } cases[] = {
      {Gate::None, 0, 0.6, true, true},          // automatable row: sent and recorded
      {Gate::None, 1, 0.6, false, true},         // not automatable: recorded only
      {Gate::None, 0, 0.5 + 5e-9, false, false}, // below 1e-8: nothing
      {Gate::NoHost, 0, 0.6, false, false},
      {Gate::Rebuilding, 0, 0.6, false, false},
  };
  for (const auto& c : cases) {
    RecordingHostPlugin plugin;
    ProbeParameter automatable, plain;
    Define(automatable, &plugin, "Auto", true);
    Define(plain, &plugin, "Plain", false);
    // Set before the build so that both rows start with a last value of 0.5, the figure the cases
    // are measured from.
    automatable.value = plain.value = 0.5;
    plugin.RebuildParameterTable();
    // Changed only after the build, so the rows are connected alike in each case and the gate
    // alone makes the difference.
    plugin.host = c.gate != Gate::NoHost;
    if (c.gate == Gate::Rebuilding) plugin.BeginRebuild();
    plugin.ParameterChanged(c.index, c.value);
    // A change that is dropped must leave the last value alone too. Were 0.5 + 5e-9 stored, a slow
    // drift in such tiny steps would never add up to a change worth sending.
    const double expectedLast = c.recorded ? c.value : 0.5;
    EXPECT_EQ(plugin.sent.size(), c.sent ? 1u : 0u) << c.index << " " << c.value;
    if (c.sent) {
      EXPECT_EQ(plugin.sent[0], std::make_pair(c.index, c.value));
    }
    ASSERT_EQ(plugin.undo.size(), c.recorded ? 1u : 0u) << c.index << " " << c.value;
    if (c.recorded) {
      EXPECT_EQ(plugin.undo[0], std::make_pair(c.index, 0.5));  // the value before
    }
    EXPECT_EQ(plugin.GetRow(c.index).GetLastValue(), expectedLast);
  }
}

TEST_F(YAudioPluginBaseTableTest, RowListenersReachTheHostPaths) {
  RecordingHostPlugin plugin;
  ProbeParameter p;
  Define(p, &plugin, "Gain", true);
  plugin.RebuildParameterTable();
  p.value = 0.3;
  // The listener reads the new value from the parameter, so the value is set first and the event
  // raised after it.
  p.ChangeEvent().ExecuteImmediately(YParameterEventArgs{nullptr, &p, 0});
  p.value = 0.4;
  p.AutomationEvent().ExecuteImmediately(YParameterEventArgs{nullptr, &p, 0});
  EXPECT_EQ(plugin.sent, (std::vector<std::pair<int32_t, double>>{{0, 0.3}, {0, 0.4}}));
  // The last value started at 0.0 in the build, so the first change records 0.0. That change moved
  // it to 0.3, which the second one, arriving by the other event, then records.
  EXPECT_EQ(plugin.undo, (std::vector<std::pair<int32_t, double>>{{0, 0.0}, {0, 0.3}}));
}

TEST_F(YAudioPluginBaseTableTest, NameSignatureFollowsTheAutomatableNames) {
  RecordingHostPlugin plugin;
  ProbeParameter gain, level, plain;
  Define(gain, &plugin, "Gain", true);
  Define(level, &plugin, "Level", true);
  Define(plain, &plugin, "Plain", false);
  YString band("Band 1");
  // The parameters are registered with the plug-in as well, but rows added by hand take the place
  // of its own collection, so none of them appears twice.
  plugin.AddParameter(&gain, band);
  YString none;
  plugin.AddParameter(&level, none);
  none = YString();
  plugin.AddParameter(&plain, none);
  // Builds the table from the rows added above and stores the signature without a call to
  // UpdateHostParameterNames.
  plugin.Initialize();
  const std::string expected = "C1032FB7C672AD8DC162381076C49852";
  EXPECT_EQ(plugin.ComputeParameterNameSignature().ToUTF8(), expected);
  EXPECT_EQ(plugin.GetParameterNameSignature().ToUTF8(), expected);  // stored without telling
  EXPECT_EQ(plugin.nameUpdates, 0);

  plugin.nested = true;
  // A nested plug-in, or one without a host, has no names to announce, so its signature is empty
  // even though the table is still full.
  EXPECT_TRUE(plugin.ComputeParameterNameSignature().IsEmpty());
  plugin.nested = false;
  plugin.host = false;
  EXPECT_TRUE(plugin.ComputeParameterNameSignature().IsEmpty());
  plugin.host = true;

  // A renamed non-automatable row changes nothing; the same names in another order do.
  plugin.ClearParameters();
  // Done between the clear and the new rows, since a row keeps the key it was given when it was
  // added.
  plain.SetDisplayName(YString("Renamed"));
  for (ProbeParameter* p : {&gain, &level, &plain}) {
    YString prefix(p == &gain ? "Band 1" : "");
    plugin.AddParameter(p, prefix);
  }
  plugin.RebuildParameterTable();
  EXPECT_EQ(plugin.ComputeParameterNameSignature().ToUTF8(), expected);
  plugin.ClearParameters();
  // Plain is left out as well, but a row that is not automatable does not count, so the order of
  // Level and Gain is what makes the difference.
  for (ProbeParameter* p : {&level, &gain}) {
    YString prefix(p == &gain ? "Band 1" : "");
    plugin.AddParameter(p, prefix);
  }
  plugin.RebuildParameterTable();
  EXPECT_NE(plugin.ComputeParameterNameSignature().ToUTF8(), expected);
  // Back to the first names, back to the first signature: a kept one follows the keys both ways.
  plugin.ClearParameters();
  for (ProbeParameter* p : {&gain, &level}) {
    YString prefix(p == &gain ? "Band 1" : "");
    plugin.AddParameter(p, prefix);
  }
  plugin.RebuildParameterTable();
  EXPECT_EQ(plugin.ComputeParameterNameSignature().ToUTF8(), expected);
  // Asked twice with nothing changed in between, so a signature that is kept must equal one that
  // is worked out.
  EXPECT_EQ(plugin.ComputeParameterNameSignature().ToUTF8(), expected);
}

TEST_F(YAudioPluginBaseTableTest, GuiResetTellsTheHostOncePerRealChange) {
  RecordingHostPlugin plugin;
  ProbeParameter gain, level;
  Define(gain, &plugin, "Gain", true);
  Define(level, &plugin, "Level", true);
  plugin.Initialize();
  plugin.SetupGUI();
  EXPECT_EQ(plugin.nameUpdates, 0);

  plugin.ClearParameters();
  gain.SetDisplayName(YString("Drive"));
  plugin.RebuildParameterTable();
  // The first reset finds the new name, tells the host and stores the new signature. The second
  // compares against that stored one and stays silent, hence a count of one.
  plugin.SetupGUI();
  plugin.SetupGUI();
  EXPECT_EQ(plugin.nameUpdates, 1);

  // A stored signature that differs only in letter case is the same signature.
  YString lower = plugin.GetParameterNameSignature();
  lower.MakeLower();
  plugin.SetParameterNameSignature(lower);
  plugin.SetupGUI();
  EXPECT_EQ(plugin.nameUpdates, 1);
  // Force tells the host even though the signature is the same as the stored one.
  plugin.UpdateParameterNameSignature(YSignatureUpdate::Force);
  EXPECT_EQ(plugin.nameUpdates, 2);
}

TEST_F(YAudioPluginBaseTableTest, SetupGuiRefreshesControlsAndRunsTheHooks) {
  for (bool host : {false, true}) {
    RecordingHostPlugin plugin;
    plugin.host = host;
    ProbeParameter a, b;
    Define(a, &plugin, "A", true);
    Define(b, &plugin, "B", false);
    plugin.Initialize();
    plugin.SetupGUI();
    EXPECT_EQ(a.refreshes, 1);
    EXPECT_EQ(b.refreshes, 1);
    EXPECT_EQ(plugin.guiHooks, 1);
    EXPECT_EQ(plugin.undoButtons, 1);
    // Initialize has already stored the signature of these names, so a first GUI reset has nothing
    // to announce, with or without a host.
    EXPECT_EQ(plugin.nameUpdates, 0);
  }
}

TEST_F(YAudioPluginBaseTableTest, FailuresLeaveTheTableWhole) {
  RecordingHostPlugin plugin;
  ProbeParameter p;
  Define(p, nullptr, "Gain", true);
  const std::string longName(8192, 'x');
  // The prefix is 8185 bytes long; with the separator of three and the four letters of "Gain" the
  // key would come to 8192 bytes, which the string refuses.
  YString prefix = YString::FromBytes(longName.data(), static_cast<int32_t>(longName.size() - 7));
  core_test::ExpectThrows([&] { plugin.AddParameter(&p, prefix); }, "YStringSet failure", 0);
  // The exception must leave no half-made row behind.
  EXPECT_EQ(plugin.GetRowCount(), 0);

  // The hook below captures nothing, so it can reach the list only because the list is static.
  // That also makes it outlive a run, hence the clear before use.
  static std::vector<std::string> reports;
  reports.clear();
  const YSystemExceptionHook previous =
      SetSystemExceptionHook([](const YString& text) { reports.push_back(text.ToUTF8()); });
  YString shortPrefix;
  plugin.AddParameter(&p, shortPrefix);
  plugin.RebuildParameterTable();
  plugin.throwForeign = true;
  // ClearParameters has to catch the foreign exception and report it to the hook. If it got out,
  // the line that puts the previous hook back would be skipped.
  plugin.ClearParameters();
  SetSystemExceptionHook(previous);
  EXPECT_EQ(reports, (std::vector<std::string>{"SYSTEM EXCEPTION! YAudioPluginBase::ClearParameters"}));
  EXPECT_TRUE(plugin.GetParameterTableLock().Lock(false));  // released on the way out
  plugin.GetParameterTableLock().Unlock();
  plugin.throwForeign = false;
  // With the cause gone the same call must finish the job, so the failure may not leave the table
  // in a state that cannot be cleared.
  plugin.ClearParameters();
  EXPECT_EQ(plugin.GetRowCount(), 0);
}

TEST_F(YAudioPluginBaseTableTest, BusNames) {
  const struct {
    int32_t buses, bus;
    const char* expected;
  } inputs[] = {{1, 0, "In"}, {1, 4, "In"}, {2, 0, "In"}, {2, 1, "Sidechain"}, {2, 5, "In"},
                {3, 0, "In 1"}, {3, 1, "In 2"}, {3, 2, "In 3"}, {0, 0, "In 1"}, {0, 6, "In 7"}};
  // One bus is "In" whatever index is asked for. With two, index 1 is the side chain and any other
  // is "In". Other counts, zero included, number from one, so bus 6 of none is "In 7".
  for (const auto& c : inputs) {
    YAudioPluginBase plugin;
    plugin.SetInputBusCount(c.buses);
    EXPECT_EQ(plugin.GetInputName(c.bus).ToUTF8(), c.expected) << c.buses << " " << c.bus;
  }
  const struct {
    int32_t buses, bus;
    const char* expected;
  } outputs[] = {{1, 0, "Out"}, {1, 3, "Out"}, {0, 2, "Out"}, {2, 0, "Out 1"}, {2, 1, "Out 2"}};
  // Outputs have no side chain: below two buses the name is plain "Out", from two on it is
  // numbered from one.
  for (const auto& c : outputs) {
    YAudioPluginBase plugin;
    plugin.outputBusCount = c.buses;
    EXPECT_EQ(plugin.GetOutputName(c.bus).ToUTF8(), c.expected) << c.buses << " " << c.bus;
  }
}

namespace {

// Records which deferred events ran, in order.
class QueueProbe final : public YEventReceiver {
 public:
  std::vector<std::string> log;
  // Disconnects while the log still exists; members are destroyed after this body, and a callback
  // arriving later would write into a dead vector.
  ~QueueProbe() override { DisconnectAll(); }
  void OnSetupGUI(const YPluginChangeArgs& args) {
    log.push_back("setup " + std::to_string(args.first != 0));
  }
  void OnRoot(const YPluginChangeArgs&) { log.push_back("root"); }
};

}  // namespace

TEST_F(YAudioPluginBaseTableTest, BaseSetupResetsTransportMetersRampsAndSchedule) {
  RecordingHostPlugin plugin;
  ProbeParameter row, registeredOnly;
  Define(row, &plugin, "Row", true);
  plugin.RebuildParameterTable();
  Define(registeredOnly, &plugin, "Registered", false);  // not in the built table
  // The build has already committed the row once, so the set-ups are counted from here.
  const int commitsBefore = row.commits;
  plugin.SetSampleRate(48000.0);
  plugin.playbackInfo.Tempo = 120.0;
  plugin.playbackInfo.Flags = 7;
  plugin.playbackInfo.TimeSignatureNumerator = 7;
  // The test does not delete these two; the set-up is expected to move them to the plug-in's free
  // list.
  YScheduledAutomation* first = new YScheduledAutomation(0);
  YScheduledAutomation* second = new YScheduledAutomation(1);
  plugin.GetScheduledAutomation().Append(first);
  plugin.GetScheduledAutomation().Append(second);
  plugin.SetNextAutomationDistance(12);
  plugin.SetEndOfBlockAutomation(true);
  QueueProbe probe;
  plugin.ChangeEvent(YAudioPluginBase::kSetupGUI).AddCallback(&probe, &QueueProbe::OnSetupGUI);
  plugin.RootEvent().AddCallback(&probe, &QueueProbe::OnRoot);

  {
    // The processing lock is taken first and the plug-in lock inside it, and both are released
    // before the deferred queue runs further down.
    YScopedLock processing(plugin.GetProcessingLock());
    YScopedLock locked(plugin.GetPluginLock());
    plugin.Setup_Locked();
    plugin.Setup_Locked();
  }
  const YPlaybackInfo& info = plugin.playbackInfo;
  EXPECT_EQ(info.Tempo, -1.0);
  EXPECT_EQ(info.SongPosition, -1.0);
  EXPECT_EQ(info.BarStart, -1.0);
  EXPECT_EQ(info.SamplePosition, -1);
  EXPECT_EQ(info.CycleStart, -1.0);
  EXPECT_EQ(info.CycleEnd, -1.0);
  EXPECT_EQ(info.TimeSignatureNumerator, 4);
  EXPECT_EQ(info.TimeSignatureDenominator, 4);
  EXPECT_EQ(info.Flags, 0);
  // Both figures are per sample. Over one second, 48000 samples, the factor multiplies up to
  // exp(-1) and the step adds up to 40.
  EXPECT_DOUBLE_EQ(plugin.meterFallFactor, std::exp(-1.0 / 48000.0));
  EXPECT_DOUBLE_EQ(plugin.meterFallStep, 40.0 / 48000.0);
  EXPECT_EQ(row.commits, commitsBefore + 2);
  EXPECT_EQ(row.remembers, 2);
  // Each set-up remembers the value of a registered parameter even if the built table has no row
  // for it, whereas only rows of the table are committed.
  EXPECT_EQ(registeredOnly.remembers, 2);
  EXPECT_EQ(registeredOnly.commits, 0);
  EXPECT_TRUE(plugin.IsProcessingUpdatePending());
  EXPECT_EQ(plugin.GetScheduledAutomation().Count(), 0);
  // The two scheduled entries are reused rather than deleted. They join the end of the free list
  // in their old order, so second is the tail with first before it; the other set-up finds nothing
  // left to move.
  EXPECT_EQ(plugin.GetFreeAutomation().Count(), YAudioPluginBase::kInitialFreeAutomation + 2);
  EXPECT_EQ(plugin.GetFreeAutomation().GetTail(), second);
  EXPECT_EQ(second->previous, first);
  EXPECT_EQ(plugin.GetNextAutomationDistance(), 0);
  EXPECT_FALSE(plugin.HasEndOfBlockAutomation());

  // Two set-ups before the queue runs: one GUI reset (the core's and the probe's callback), then
  // the root's event.
  EXPECT_TRUE(probe.log.empty());
  const int hooksBefore = plugin.guiHooks;
  GetDeferredCallQueue().Flush();
  EXPECT_EQ(probe.log, (std::vector<std::string>{"setup 1", "root"}));
  EXPECT_EQ(plugin.guiHooks, hooksBefore + 1);

  plugin.SetSampleRate(0.0);
  plugin.Setup_Locked();
  // At a rate of zero the factor is 0, the value exp(-1 / rate) falls towards as the rate nears
  // zero.
  EXPECT_EQ(plugin.meterFallFactor, 0.0);
  // Runs what the last set-up queued while the plug-in and the probe are still alive.
  GetDeferredCallQueue().Flush();
}

TEST_F(YAudioPluginBaseTableTest, ResetProcessingAppliesPendingAutomation) {
  YAudioPluginBase plugin;
  EXPECT_FALSE(plugin.applyPendingAutomation.load());
  plugin.ResetProcessing();
  EXPECT_TRUE(plugin.applyPendingAutomation.load());
}

TEST_F(YAudioPluginBaseTableTest, AnalyzerRecordIsOnePerEngineSettings) {
  RecordingHostPlugin parent;
  RecordingHostPlugin child;
  child.ShareSettingsOf(parent);
  EXPECT_EQ(parent.GetAnalyzerCaptureRecord(), nullptr);
  child.CreateAnalyzerBuffers();
  YAnalyzerCaptureRecord* record = parent.GetAnalyzerCaptureRecord();
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(child.GetAnalyzerCaptureRecord(), record);
  // The record now exists in the shared settings, so this call must leave it in place; a new one
  // would strand the pointer already handed out.
  parent.CreateAnalyzerBuffers();
  EXPECT_EQ(parent.GetAnalyzerCaptureRecord(), record);  // not made twice
  for (const YAnalyzerCaptureSlot& slot : record->slots) {
    EXPECT_EQ(slot.sampleCount, 0);
    EXPECT_TRUE(slot.channels.empty());
  }
  EXPECT_EQ(record->slots.size(), 16u);
}

TEST_F(YAudioPluginBaseTableTest, ScheduleListsKeepOrderThroughRemoveAndTakeAll) {
  YScheduledAutomationList pending;
  YScheduledAutomationList spare;
  YScheduledAutomation* nodes[4];
  for (int32_t i = 0; i < 4; ++i) pending.Append(nodes[i] = new YScheduledAutomation(i));
  // Removing the head, a middle and the tail keeps the links consistent.
  const struct {
    int32_t removed;
    std::vector<int32_t> left;
  } steps[] = {{1, {0, 2, 3}}, {0, {2, 3}}, {3, {2}}};
  // The steps take a middle entry first, then the head, then the tail: 0 1 2 3 becomes 0 2 3, then
  // 2 3, then 2.
  for (const auto& step : steps) {
    // Remove hands the entry back to the caller, and the smart pointer deletes it at the end of
    // the step, so its place in nodes must not be used again.
    std::unique_ptr<YScheduledAutomation> taken(pending.Remove(nodes[step.removed]));
    EXPECT_EQ(taken->previous, nullptr);
    EXPECT_EQ(taken->next, nullptr);
    std::vector<int32_t> forward;
    for (YScheduledAutomation* n = pending.GetHead(); n != nullptr; n = n->next) forward.push_back(n->index);
    std::vector<int32_t> backward;
    // Follows the backward links but inserts at the front, so a sound list gives the same order as
    // the forward walk.
    for (YScheduledAutomation* n = pending.GetTail(); n != nullptr; n = n->previous) backward.insert(backward.begin(), n->index);
    EXPECT_EQ(forward, step.left);
    EXPECT_EQ(backward, step.left);
    EXPECT_EQ(pending.Count(), static_cast<int32_t>(step.left.size()));
  }
  spare.Append(new YScheduledAutomation(9));
  pending.Append(new YScheduledAutomation(5));
  // The entries go behind those already there: 9 followed by the remaining 2 and 5. The source
  // must end with count, head and tail all reset, or it would still point at entries it no longer
  // holds.
  spare.TakeAll(pending);
  std::vector<int32_t> order;
  for (YScheduledAutomation* n = spare.GetHead(); n != nullptr; n = n->next) order.push_back(n->index);
  EXPECT_EQ(order, (std::vector<int32_t>{9, 2, 5}));
  EXPECT_EQ(spare.GetTail()->index, 5);
  EXPECT_EQ(spare.Count(), 3);
  EXPECT_EQ(pending.Count(), 0);
  EXPECT_EQ(pending.GetHead(), nullptr);
  EXPECT_EQ(pending.GetTail(), nullptr);
}

// A table cleared for a rebuild that gives it back keeps its rows: the same row objects return,
// silent while set aside, each heard once afterwards; a row whose parameter was renamed or died
// meanwhile (even with a new one in its place) is a new row.
TEST_F(YAudioPluginBaseTableTest, KeptRowsComeBackOnlyWhereTheTableDoes) {
  RecordingHostPlugin plugin;
  ProbeParameter gain, level;
  // Held in an optional so that the parameter can be destroyed and another one made at the same
  // address.
  std::optional<ProbeParameter> late(std::in_place);
  const auto define = [](ProbeParameter& p, const char* name) {
    p.Register(nullptr, YString(name), YString(), YTinyString());
    p.SetFlag(YParameterFlag::Automatable, true);
  };
  define(gain, "Gain");
  define(level, "Level");
  define(*late, "Late");
  const auto collect = [&] {
    for (ProbeParameter* p : {&gain, &level, &*late}) {
      YString prefix;
      plugin.AddParameter(p, prefix);
    }
    plugin.RebuildParameterTable();
  };
  // Every row's parameter moved once: each move reaches the host once, at the row's place.
  const auto moveAll = [&](double value) {
    // Emptied first, so the result holds only this round. The value passed must differ from the
    // rows' last value, or the change would be dropped as too small.
    plugin.sent.clear();
    for (ProbeParameter* p : {&gain, &level, &*late}) {
      p->value = value;
      p->ChangeEvent().ExecuteImmediately(YParameterEventArgs{nullptr, p, 0});
    }
    // Returned by value, so a later round cannot alter a result already taken.
    return plugin.sent;
  };
  const auto rows = [&] {
    std::vector<const YAudioPluginBase::Parameter*> out;
    for (int32_t i = 0; i < plugin.GetHostParameterCount(); ++i) out.push_back(&plugin.GetRow(i));
    return out;
  };
  collect();
  const std::vector<const YAudioPluginBase::Parameter*> first = rows();
  using Sent = std::vector<std::pair<int32_t, double>>;
  EXPECT_EQ(moveAll(0.25), (Sent{{0, 0.25}, {1, 0.25}, {2, 0.25}}));

  plugin.ClearParametersKeepingRows();
  EXPECT_EQ(plugin.GetHostParameterCount(), 0);
  EXPECT_FALSE(gain.HasFlag(YParameterFlag::InHostTable));
  // The parameters do move to 0.5 here, but rows set aside must not pass it on.
  EXPECT_TRUE(moveAll(0.5).empty());
  collect();
  EXPECT_EQ(rows(), first);
  EXPECT_EQ(Keys(plugin), (std::vector<std::string>{"Gain", "Level", "Late"}));
  EXPECT_TRUE(gain.HasFlag(YParameterFlag::InHostTable));
  // Exactly one entry per row shows that the returning rows were not connected a second time.
  EXPECT_EQ(moveAll(0.75), (Sent{{0, 0.75}, {1, 0.75}, {2, 0.75}}));

  plugin.ClearParametersKeepingRows();
  level.SetDisplayName(YString("Volume"));
  late.reset();
  // The new parameter has the same address and soon the same name as the old one, so neither is
  // enough for the table to take the old row back.
  late.emplace();
  define(*late, "Late");
  collect();
  const std::vector<const YAudioPluginBase::Parameter*> second = rows();
  ASSERT_EQ(second.size(), 3u);
  EXPECT_EQ(second[0], first[0]);
  EXPECT_NE(second[1], first[1]);
  EXPECT_NE(second[2], first[2]);
  EXPECT_EQ(Keys(plugin), (std::vector<std::string>{"Gain", "Volume", "Late"}));
  EXPECT_EQ(moveAll(0.5), (Sent{{0, 0.5}, {1, 0.5}, {2, 0.5}}));

  // A plain clear frees rows set aside; the next build connects new ones.
  plugin.ClearParametersKeepingRows();
  plugin.ClearParameters();
  collect();
  // One entry per parameter again: had the rows set aside survived the plain clear as listeners,
  // moves would be sent twice.
  EXPECT_EQ(moveAll(0.25), (Sent{{0, 0.25}, {1, 0.25}, {2, 0.25}}));
}
