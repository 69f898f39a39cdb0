// The plug-in's MultiParameter store (its two guarded passes).
// The passes are watched through MultiParameters whose reset and link store record themselves and
// fail on request; what a MultiParameter's item holds is the model's store and is tested there.
#include "plugin/core/YAudioPlugin.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/settings/YXMLItem.h"
#include "core/system/YException.h"
#include "model/multiparameters/YMultiParameter.h"
#include "model/multiparameters/YParameterLink.h"
#include "model/parameters/YSetting.h"
#include "plugin/YPluginTestSupport.h"

namespace {

// Quiet stands for a YException, which ends a pass without a report. Foreign stands for an
// exception of another type, which ends the pass too but also leaves an entry in gReports.
enum class Fault { None, Quiet, Foreign };

void Raise(Fault fault) {
  if (fault == Fault::Quiet) throw YException(YString("probe"));
  if (fault == Fault::Foreign) throw std::runtime_error("probe");
}

// Journal entries: "reset 2", "load links 1", "save links 0".
class ProbeMultiParameter final : public YMultiParameter {
 public:
  ProbeMultiParameter(YAudioPluginBase* owner, std::vector<std::string>& journal)
      : YMultiParameter(owner), journal_(journal) {}

  // The entry is written before the fault is raised, so a failing call still shows in the journal.
  // std::exchange disarms the fault before the throw, so when the second pass resets the same
  // MultiParameter the call goes through. The base reset comes last and is skipped when the fault
  // fires.
  void ResetComponent() override {
    journal_.push_back("reset " + std::to_string(GetIndex()));
    Raise(std::exchange(resetFault, Fault::None));
    YMultiParameter::ResetComponent();
  }
  // Works like ResetComponent, with its own fault, so a test can let one pass fail and leave the
  // other alone. IsSaving picks the word in the entry.
  void StoreLinks(const YStoreContext& context) override {
    journal_.push_back(std::string(context.IsSaving() ? "save" : "load") + " links " + std::to_string(GetIndex()));
    Raise(std::exchange(linksFault, Fault::None));
    YMultiParameter::StoreLinks(context);
  }

  Fault resetFault = Fault::None;  // once
  Fault linksFault = Fault::None;  // once

 private:
  // Refers to the journal of the JournalingPlugin that made the probe, so all probes of one
  // plug-in write into one sequence and their order can be compared.
  std::vector<std::string>& journal_;
};

class JournalingPlugin final : public YAudioPlugin {
 public:
  // The cast holds because CreateMultiParameter below makes nothing but probes. The position must
  // be a valid one, as the pointer is dereferenced unchecked.
  ProbeMultiParameter& Probe(int32_t position) { return static_cast<ProbeMultiParameter&>(*GetMultiParameter(position)); }
  // A member of the derived class is destroyed before the base part, so a probe must not write
  // here while the plug-in is being destroyed.
  std::vector<std::string> journal;

 protected:
  // AddMultiParameter gets its objects through this override, which is how probes end up in the
  // plug-in's own list.
  std::unique_ptr<YMultiParameter> CreateMultiParameter() override {
    return std::make_unique<ProbeMultiParameter>(this, journal);
  }
};

using plugin_test::gReports;
using plugin_test::ItemNames;
using plugin_test::RecordReport;

// Three probe MultiParameters; the element under "settings" holds the plug-in's state.
class YAudioPluginStoreTest : public ::testing::Test {
 protected:
  // gReports is shared between tests, so it is emptied first. The hook is process-wide as well,
  // hence the previous one is kept for TearDown to put back.
  void SetUp() override {
    gReports.clear();
    previousHook = SetSystemExceptionHook(&RecordReport);
    for (int i = 0; i < 3; ++i) plugin.AddMultiParameter();
  }
  void TearDown() override { SetSystemExceptionHook(previousHook); }

  void Save() { plugin.StoreMultiParameters(YStoreContext{YStoreContext::kSaving, &element}); }
  // Flags of 0 lack kSaving, so the same call reads from the element instead of writing to it.
  void Load() { plugin.StoreMultiParameters(YStoreContext{0, &element}); }
  // FindSubitem only looks and gives null when there is no container, whereas the GetSubitem calls
  // in the tests create what they name.
  YXMLItem* Container() const { return element.FindSubitem(YString("MultiParameters")); }

  JournalingPlugin plugin;
  YXMLItem element{YString("settings")};
  YSystemExceptionHook previousHook = nullptr;
};

// A name alone makes MultiParameter 1 count as used, and a link alone does so for 2. Position 0
// has neither and gets no item and no links entry.
TEST_F(YAudioPluginStoreTest, OnlyUsedMultiParametersAreSaved) {
  Save();
  EXPECT_EQ(Container(), nullptr) << "nothing used, no container";
  EXPECT_TRUE(plugin.journal.empty());

  plugin.GetMultiParameter(1)->name = YString("Drive");
  plugin.GetMultiParameter(2)->GetLinks().Append(new YParameterLink(&plugin));
  Save();
  EXPECT_EQ(ItemNames(Container()), (std::vector<std::string>{"MultiParameter1", "MultiParameter2"}));
  EXPECT_EQ(plugin.journal, (std::vector<std::string>{"save links 1", "save links 2"}));
  EXPECT_TRUE(gReports.empty());
}

TEST_F(YAudioPluginStoreTest, LoadingResetsEveryMultiParameterWithoutItemInBothPasses) {
  // Only position 1 has an item, and an empty one. Positions 0 and 2 carry state that the load has
  // to clear.
  element.GetSubitem(YString("MultiParameters")).GetSubitem(YString("MultiParameter1"));
  plugin.GetMultiParameter(0)->GetLinks().Append(new YParameterLink(&plugin));
  plugin.GetMultiParameter(2)->name = YString("stale");
  Load();
  // The settings pass gives the first two entries, since 1 is read from its item and not reset.
  // The links pass gives the other three, in order of position.
  EXPECT_EQ(plugin.journal, (std::vector<std::string>{"reset 0", "reset 2", "reset 0", "load links 1", "reset 2"}));
  EXPECT_EQ(plugin.GetMultiParameter(0)->GetLinks().Count(), 0);
  EXPECT_TRUE(gReports.empty());
}

// With no container each pass resets all three positions. The load must not create the container
// while searching for it.
TEST_F(YAudioPluginStoreTest, ATreeWithoutMultiParametersResetsAllAndGainsNoContainer) {
  plugin.GetMultiParameter(1)->GetLinks().Append(new YParameterLink(&plugin));
  Load();
  EXPECT_EQ(plugin.journal, (std::vector<std::string>{"reset 0", "reset 1", "reset 2", "reset 0", "reset 1", "reset 2"}));
  EXPECT_EQ(plugin.GetMultiParameter(1)->GetLinks().Count(), 0);
  EXPECT_EQ(Container(), nullptr);
}

// A failure ends its own pass only; the other pass and the dependant rebuild still run.
TEST_F(YAudioPluginStoreTest, EachPassHasItsOwnGuard) {
  struct Case {
    const char* what;
    int32_t position;
    bool inLinks;  // else in the settings pass's reset
    Fault fault;
    std::vector<std::string> journal;
    std::vector<std::string> reports;
  };
  // A fault at position 0 in the settings pass cuts it after its first "reset 0", so "reset 2" is
  // missing there, but the links pass is complete. A fault at 1 in the links pass leaves the
  // settings pass whole and drops the final "reset 2".
  const Case cases[] = {
      {"settings, YException", 0, false, Fault::Quiet, {"reset 0", "reset 0", "load links 1", "reset 2"}, {}},
      {"settings, foreign",
       0,
       false,
       Fault::Foreign,
       {"reset 0", "reset 0", "load links 1", "reset 2"},
       {"SYSTEM EXCEPTION! YAudioPlugin::StoreMultiParameters settings"}},
      {"parameters, YException", 1, true, Fault::Quiet, {"reset 0", "reset 2", "reset 0", "load links 1"}, {}},
      {"parameters, foreign",
       1,
       true,
       Fault::Foreign,
       {"reset 0", "reset 2", "reset 0", "load links 1"},
       {"SYSTEM EXCEPTION! YAudioPlugin::StoreMultiParameters parameters"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a plug-in and tree of its own, so neither journal entries nor loaded state
    // carry over.
    JournalingPlugin probe;
    for (int i = 0; i < 3; ++i) probe.AddMultiParameter();
    YXMLItem tree(YString("settings"));
    tree.GetSubitem(YString("MultiParameters")).GetSubitem(YString("MultiParameter1"));
    (c.inLinks ? probe.Probe(c.position).linksFault : probe.Probe(c.position).resetFault) = c.fault;
    // Nothing in the tree calls for this dependant. If the rebuild were skipped after a failed
    // pass, it would still be listed at the end.
    probe.GetMultiParameter(1)->AddDependant(2);
    gReports.clear();

    probe.StoreMultiParameters(YStoreContext{0, &tree});
    EXPECT_EQ(probe.journal, c.journal);
    EXPECT_EQ(gReports, c.reports);
    EXPECT_TRUE(probe.GetMultiParameter(1)->GetDependants().empty()) << "dependants rebuilt";
  }
}

// The settings pass has already written items 0 and 2 when the links pass throws at 0. That throw
// also keeps "save links 2" out of the journal.
TEST_F(YAudioPluginStoreTest, ASaveFailingInTheLinksPassIsReportedAndKeepsTheSettingsItems) {
  plugin.GetMultiParameter(0)->name = YString("A");
  plugin.GetMultiParameter(2)->name = YString("C");
  plugin.Probe(0).linksFault = Fault::Foreign;
  Save();
  EXPECT_EQ(plugin.journal, (std::vector<std::string>{"save links 0"}));
  EXPECT_EQ(gReports, (std::vector<std::string>{"SYSTEM EXCEPTION! YAudioPlugin::StoreMultiParameters parameters"}));
  EXPECT_EQ(ItemNames(Container()), (std::vector<std::string>{"MultiParameter0", "MultiParameter2"}));
}

TEST(YAudioPluginStoreEmptyTest, APluginWithoutMultiParametersTouchesNothing) {
  YAudioPlugin plugin;
  YXMLItem element(YString("settings"));
  plugin.StoreMultiParameters(YStoreContext{0, &element});
  plugin.StoreMultiParameters(YStoreContext{YStoreContext::kSaving, &element});
  EXPECT_EQ(element.GetSubitemCount(), 0);
}

}  // namespace
