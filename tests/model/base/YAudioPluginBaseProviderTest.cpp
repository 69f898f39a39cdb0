// The plug-in's parameter providers (asked in list order to add their rows when the host list is
// collected) and the product's automation-target options the plug-in carries.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/base/YAudioPluginBase.h"
#include "model/parameters/YParameter.h"

namespace {

// Adds one row per parameter it holds, under its own prefix, and counts the requests.
class RowProvider : public YParameterProvider {
 public:
  RowProvider(const char* prefix, int32_t count)
      : prefix_(prefix), count_(count), parameters_(std::make_unique<YParameter[]>(static_cast<size_t>(count))) {
    for (int32_t i = 0; i < count; ++i) {
      parameters_[i].Register(nullptr, YString(std::to_string(i + 1).c_str()), YString("~"), YTinyString());
    }
  }
  void RegisterParameters(YAudioPluginBase& plugin) override {
    ++requests;
    for (int32_t i = 0; i < count_; ++i) {
      YString prefix(prefix_);
      plugin.AddParameter(&parameters_[i], prefix);
    }
  }
  int32_t requests = 0;

 private:
  const char* prefix_;
  int32_t count_;
  std::unique_ptr<YParameter[]> parameters_;
};

std::vector<std::string> RowNames(const YAudioPluginBase& plugin) {
  std::vector<std::string> names;
  for (int32_t i = 0; i < plugin.GetRowCount(); ++i) names.emplace_back(plugin.GetRow(i).GetKey());
  return names;
}

}  // namespace

TEST(YAudioPluginBaseTest, ProvidersAddTheirRowsInListOrderOnEachCollection) {
  YAudioPluginBase plugin;
  RowProvider shape("LFO 1", 2);
  RowProvider points("Curve", 1);
  plugin.AddParameterProvider(&shape);
  plugin.AddParameterProvider(nullptr);  // nothing to ask
  plugin.AddParameterProvider(&points);
  ASSERT_EQ(plugin.GetParameterProviderCount(), 2);
  EXPECT_EQ(plugin.GetParameterProvider(0), &shape);
  EXPECT_EQ(plugin.GetParameterProvider(1), &points);
  EXPECT_EQ(plugin.GetParameterProvider(2), nullptr);
  EXPECT_EQ(plugin.GetParameterProvider(-1), nullptr);

  plugin.RegisterProviderParameters();
  EXPECT_EQ(RowNames(plugin), (std::vector<std::string>{"LFO 1 - 1", "LFO 1 - 2", "Curve - 1"}));
  plugin.RebuildParameterTable();
  EXPECT_EQ(plugin.GetHostParameterCount(), 3);

  // The next collection asks again, from an empty list.
  plugin.ClearParameters();
  plugin.RegisterProviderParameters();
  EXPECT_EQ(plugin.GetRowCount(), 3);
  EXPECT_EQ(shape.requests, 2);
  EXPECT_EQ(points.requests, 2);
}

TEST(YAudioPluginBaseTest, RemovedProvidersAreNotAskedAgain) {
  RowProvider first("A", 1);
  RowProvider second("B", 1);
  YAudioPluginBase plugin;
  plugin.AddParameterProvider(&first);
  plugin.AddParameterProvider(&second);
  plugin.AddParameterProvider(&first);  // listed twice: asked twice, removed at once
  EXPECT_TRUE(plugin.RemoveParameterProvider(&first));
  EXPECT_FALSE(plugin.RemoveParameterProvider(&first));
  EXPECT_EQ(plugin.GetParameterProviderCount(), 1);
  plugin.RegisterProviderParameters();
  EXPECT_EQ(first.requests, 0);
  EXPECT_EQ(second.requests, 1);
  // A provider that outlives the list it is on is left alone when the plug-in goes (no delete).
}

TEST(YAudioPluginBaseTest, AutomationTargetOptionsAreTheInjectedRow) {
  YAudioPluginBase plugin;
  for (uint8_t option : plugin.GetAutomationTargetOptions()) EXPECT_EQ(option, 0);
  plugin.SetAutomationTargetOptions({1, 0, 1, 1, 0, 1});
  struct Case {
    YAutomationTarget target;
    uint8_t expected;
  };
  const Case cases[] = {
      {YAutomationTarget::StepSequencer, 1}, {YAutomationTarget::CustomShape, 0},
      {YAutomationTarget::Transform, 1},     {YAutomationTarget::ShapeHarmonics, 1},
      {YAutomationTarget::Harmonics, 0},     {YAutomationTarget::ModulatorShape, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(plugin.GetAutomationTargetOption(c.target), c.expected) << static_cast<int>(c.target);
  }
  // Each plug-in carries its own copy.
  YAudioPluginBase other;
  EXPECT_EQ(other.GetAutomationTargetOption(YAutomationTarget::ModulatorShape), 0);
}
