// The modular layer's routing pass over tag modules: the plan a grid becomes (processor order,
// pointers, maps, routes, latency) and the block that plan produces.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "plugin/modular/YModularTestSupport.h"

namespace {

using modular_test::TagModule;
using modular_test::TagSpec;
using modular_test::TestModular;
using Slot = YAudioPluginModular::Slot;

class YAudioPluginModularRoutingPassTest : public modular_test::ModularTest {
 protected:
  static constexpr int32_t n = 16;
  YAudioPluginModularRoutingPassTest() { modular.HandBuiltPlan = false; }

  // A tag out = g main + h side + k at {bus, row}, with entry input count inputs.
  Slot& At(int32_t bus, int32_t row, int32_t inputs, float g, float h, float k, std::vector<int32_t> index = {},
           std::vector<uint8_t> steal = {}) {
    TagSpec spec;
    spec.name = std::to_string(bus) + "," + std::to_string(row);
    spec.g = g;
    spec.h = h;
    spec.k = k;
    modular_test::gNextTag = spec;
    entries.push_back(std::make_unique<YModuleCatalogueEntry>(modular_test::TagEntry(inputs)));
    Slot& slot = modular.CreateModuleAt(bus, row, *entries.back(), false);
    for (size_t i = 0; i < index.size(); ++i) slot.InputIndex[static_cast<int32_t>(i)] = index[i];
    for (size_t i = 0; i < steal.size(); ++i) slot.InputSteal[static_cast<int32_t>(i)] = steal[i];
    return slot;
  }
  void Route(int32_t inputBuses) {
    modular.SetInputBusCount(inputBuses);
    modular.UpdateRouting();
  }
  // One block of constant main input m and side chain sc; output bus 0's two channels.
  std::vector<float> Run(float m, float sc) {
    std::vector<std::vector<float>> in{std::vector<float>(n, m), std::vector<float>(n, m + 0.5f),
                                       std::vector<float>(n, sc), std::vector<float>(n, sc + 0.5f)};
    std::vector<std::vector<float>> out(2, std::vector<float>(n, 9.0f));
    std::vector<float*> inputs{in[0].data(), in[1].data(), in[2].data(), in[3].data()};
    std::vector<float*> outputs{out[0].data(), out[1].data()};
    modular.ProcessBasicPlugin(inputs.data(), outputs.data(), n);
    return {out[0][n - 1], out[1][n - 1]};
  }

  TestModular modular;
  std::vector<std::unique_ptr<YModuleCatalogueEntry>> entries;
};

TEST_F(YAudioPluginModularRoutingPassTest, TheProductGridBecomesItsPlan) {
  modular.Initialize();
  modular.processedChannelsPerBus = 2;
  At(2, 0, 2, 1, 0, 1, {0, -1});
  Slot& nested = At(3, 2, 2, 2, 1, 0, {2, -1}, {1, 1});
  for (int32_t row = 6; row <= 8; ++row) At(3, row, 1, 1, 0, 1);
  for (int32_t bus = 0; bus <= 2; ++bus) At(bus, 9, 1, 1, 0, 10.0f * static_cast<float>(bus + 1), {3});
  for (int32_t row = 10; row <= 11; ++row) {
    for (int32_t bus = 0; bus <= 2; ++bus) At(bus, row, 1, 1, 0, 1);
  }
  Slot& variable = At(2, 12, -1, 1, 1, 0);
  variable.MaskIn = 7;
  variable.MaskInSteal = 7;
  At(2, 13, 2, 1, 1, 0, {3, 2}, {1, 0});
  Slot& last = At(2, 15, 1, 1, 0, 5);
  ASSERT_TRUE(modular.Setup());
  modular.processedChannelsPerBus = 2;
  const std::vector<std::pair<int32_t, int32_t>> order{{2, 0},  {3, 2},  {3, 6},  {3, 7},  {3, 8},  {0, 9},
                                                       {1, 9},  {2, 9},  {0, 10}, {1, 10}, {2, 10}, {0, 11},
                                                       {1, 11}, {2, 11}, {2, 12}, {2, 13}, {2, 15}};
  for (const int32_t inputBuses : {2, 1}) {
    SCOPED_TRACE("inputs " + std::to_string(inputBuses));
    Route(inputBuses);
    ASSERT_EQ(modular.Processors.size(), order.size());
    for (size_t i = 0; i < order.size(); ++i) {
      const auto [bus, row] = order[i];
      EXPECT_EQ(modular.Processors[i]->ModuleSlot, modular.Grid[static_cast<size_t>(bus)][static_cast<size_t>(row)])
          << "processor " << i;
    }
    // Both inputs of the nested slot read bus 2 through the same buffers, and steal it.
    const YAudioPluginModular::Processor& second = *modular.Processors[1];
    EXPECT_EQ(nested.MaskInSteal, uint64_t{1} << 2);
    EXPECT_NE(second.InputPointers[0], nullptr);
    EXPECT_EQ(second.InputPointers[0], second.InputPointers[2]);
    // Rows 6 to 8 work bus 3 through its two halves.
    for (size_t i = 2; i < 4; ++i) {
      EXPECT_EQ(modular.Processors[i]->OutputPointers[0], modular.Processors[i + 1]->InputPointers[0]);
      EXPECT_NE(modular.Processors[i]->InputPointers[0], modular.Processors[i]->OutputPointers[0]);
    }
    EXPECT_EQ(variable.InputCount, 3);
    EXPECT_EQ(variable.MaskIn, 7u);
    EXPECT_EQ(variable.MaskInSteal, 7u);
    EXPECT_EQ(std::vector<int32_t>(modular.Processors.back()->OutputMap.begin(),
                                   modular.Processors.back()->OutputMap.begin() + 2),
              (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(modular.Processors.back()->ModuleSlot, &last);
    EXPECT_TRUE(modular.Routes.empty());
    EXPECT_FALSE(modular.ClearOutputBeforeRoutes);
    EXPECT_EQ(modular.Latency, 0);
    const std::vector<float> out = Run(0.25f, 4.0f);
    for (int32_t c = 0; c < 2; ++c) {
      SCOPED_TRACE(c);
      const float m = 0.25f + 0.5f * static_cast<float>(c);
      float b3 = 3.0f * (m + 1.0f) + 3.0f;
      const float b0 = b3 + 10.0f + 2.0f, b1 = b3 + 20.0f + 2.0f;
      const float b2 = b3 + (b0 + b1) + 5.0f;
      EXPECT_NEAR(out[static_cast<size_t>(c)], b2, 1e-4f);
    }
  }
}

}  // namespace
