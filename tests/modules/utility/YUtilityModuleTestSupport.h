// What the utility modules' processing tests share: modules set up at 48 kHz, parameters moved as
// the editor moves them, seeded signals and block runs in place, as the slots run them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "model/parameters/YParameterKinds.h"
#include "modules/YModuleTestSupport.h"
#include "plugin/core/YAudioPlugin.h"
#include "support/YAllocationCounter.h"

namespace utility_test {

constexpr double kRate = 48000.0;
constexpr int32_t kBlock = 512;
// Relative to max(1, |expected|).
constexpr double kTolerance = 1e-6;

using Signal = std::vector<std::vector<float>>;

template <class Module>
std::unique_ptr<Module> Make(int32_t channels = 2) {
  std::unique_ptr<Module> module = Module::CreateModule(module_test::Info());
  module->Initialize();
  module->hostSampleRate = kRate;
  module->hostChannels = channels;
  EXPECT_TRUE(module->Setup());
  return module;
}

// A change as the editor makes it: the stored value, then the current one (listeners run).
inline void Set(YRangeParameter& parameter, double value) {
  const double position = parameter.GetSetting()->PositionOf(value);
  parameter.SetNormalized(position);
  parameter.SetCurrentNormalized(position);
  ASSERT_NEAR(parameter.GetCurrentValue(), value, 1e-9 * std::max(1.0, std::fabs(value)));
}
inline void Set(YParameterInterface& parameter, double position) {
  parameter.SetNormalized(position);
  parameter.SetCurrentNormalized(position);
}
inline void SetOn(YParameterInterface& parameter, bool on = true) { Set(parameter, on ? 1.0 : 0.0); }
// A list entry or an integer value.
inline void SetIndex(YParameterInterface& parameter, int32_t index, int32_t count) {
  Set(parameter, static_cast<double>(index) / (count - 1));
}

// Seeded noise in -amplitude ... amplitude, one row per channel.
inline Signal Noise(int32_t channels, int32_t n, double amplitude = 0.8, uint32_t seed = 12345u) {
  Signal signal(static_cast<size_t>(channels), std::vector<float>(static_cast<size_t>(n)));
  uint32_t state = seed;
  for (int32_t i = 0; i < n; ++i) {
    for (int32_t c = 0; c < channels; ++c) {
      state = state * 1664525u + 1013904223u;
      const double u = static_cast<double>(state >> 8) / 16777216.0 * 2.0 - 1.0;
      signal[static_cast<size_t>(c)][static_cast<size_t>(i)] = static_cast<float>(u * amplitude);
    }
  }
  return signal;
}

// Blocks of the given lengths in turn (the last repeated) through the core's update step and the
// module's block, in place.
template <class Module>
Signal RunBlocks(Module& module, Signal signal, std::vector<int32_t> lengths = {kBlock}) {
  const int32_t channels = static_cast<int32_t>(signal.size());
  const int32_t n = static_cast<int32_t>(signal[0].size());
  size_t k = 0;
  for (int32_t start = 0; start < n;) {
    const int32_t length = std::min(lengths[std::min(k, lengths.size() - 1)], n - start);
    ++k;
    std::vector<float*> pointers(static_cast<size_t>(channels));
    for (int32_t c = 0; c < channels; ++c) pointers[static_cast<size_t>(c)] = signal[static_cast<size_t>(c)].data() + start;
    module.ApplyPendingUpdate();
    module.ProcessBasicPlugin(pointers.data(), pointers.data(), length);
    start += length;
  }
  return signal;
}

// Allocations made by the module's blocks alone (update step and block), the signal in place.
template <class Module>
int64_t CountBlockAllocations(Module& module, Signal& signal) {
  const int32_t channels = static_cast<int32_t>(signal.size());
  const int32_t n = static_cast<int32_t>(signal[0].size());
  std::vector<float*> pointers(static_cast<size_t>(channels));
  for (int32_t c = 0; c < channels; ++c) pointers[static_cast<size_t>(c)] = signal[static_cast<size_t>(c)].data();
  return test_support::CountAllocations([&] {
    for (int32_t start = 0; start < n; start += kBlock) {
      module.ApplyPendingUpdate();
      module.ProcessBasicPlugin(pointers.data(), pointers.data(), std::min(kBlock, n - start));
      for (float*& p : pointers) p += kBlock;
    }
  });
}

// |a - b| <= tolerance x max(1, |b|) sample for sample.
inline void ExpectNear(const std::vector<float>& actual, const std::vector<double>& expected, double tolerance,
                       const char* what) {
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < actual.size(); ++i) {
    ASSERT_NEAR(actual[i], expected[i], tolerance * std::max(1.0, std::fabs(expected[i]))) << what << " at " << i;
  }
}


// One of a module's rows as the editor and the host see it: its names, the group text kept beside
// them, the numeric tag, a switch's style value, whether host ramps of it are followed in short
// steps, and whether a change asks for the module's processing update.
struct PresentedRow {
  const char* name;
  const char* id;
  const char* group;
  int32_t tag;
  int32_t style;
  bool fineSteps;
  bool requestsUpdate;
};

// The module's own rows, from first on, in their order; each is in the host's table under its own
// name, not its group text.
inline void ExpectPresentedRows(YAudioPlugin& module, const YParameter* first, const std::vector<PresentedRow>& rows) {
  const YPointerArray<YParameter>& list = module.GetParameterList();
  int32_t start = 0;
  while (start < list.Count() && list[start] != first) ++start;
  ASSERT_EQ(list.Count() - start, static_cast<int32_t>(rows.size()));
  for (size_t k = 0; k < rows.size(); ++k) {
    YParameter& p = *list[start + static_cast<int32_t>(k)];
    const PresentedRow& row = rows[k];
    SCOPED_TRACE(row.name);
    EXPECT_EQ(p.GetDisplayName(YNameForm::Full).ToUTF8(), row.name);
    EXPECT_EQ(p.GetDisplayName(YNameForm::Short).ToUTF8(), row.name);
    EXPECT_EQ(YString::FromTinyString(p.GetID()).ToUTF8(), row.id);
    EXPECT_EQ(p.GetShortName().ToUTF8(), row.group);
    EXPECT_EQ(p.GetVersion(), row.tag);
    if (auto* on = dynamic_cast<YBoolParameter*>(&p)) {
      EXPECT_EQ(on->GetExtra(), row.style);
    }
    EXPECT_EQ(p.HasFlag(YParameterFlag::FineSteps), row.fineSteps);
    int32_t found = -1;
    for (int32_t i = 0; i < module.GetHostParameterCount(); ++i) {
      if (module.GetHostParameter(i) == &p) found = i;
    }
    ASSERT_GE(found, 0) << "in the host's table";
    EXPECT_EQ(module.GetParameterName(found, YParameterNameForm::Plain).ToUTF8(), row.name);
    module.ApplyPendingUpdate();
    ASSERT_FALSE(module.IsProcessingUpdatePending());
    Set(p, p.GetNormalized() > 0.5 ? 0.25 : 0.75);
    EXPECT_EQ(module.IsProcessingUpdatePending(), row.requestsUpdate);
    module.ApplyPendingUpdate();
  }
}

}  // namespace utility_test
