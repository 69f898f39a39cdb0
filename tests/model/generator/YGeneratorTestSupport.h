// Shared by the signal generator tests.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/threads/YEventReceiver.h"
#include "core/threads/YLock.h"
#include "model/generator/YSignalGenerator.h"

namespace generator_test {

constexpr int32_t kSize = YSignalGenerator::kTableSize;
constexpr double kPi = 3.14159265358979323846;

inline std::unique_ptr<YSignalGenerator> MakeGenerator() {
  auto generator = std::make_unique<YSignalGenerator>();
  generator->Normalize = 0;  // most cases check the render before normalization
  return generator;
}

// Renders a copy of settings in Normal mode.
inline std::vector<float> Render(YSignalGenerator& generator, YSignalGeneratorSettings settings) {
  std::vector<float> table(kSize);
  generator.RenderShape(settings, table.data(), true);
  return table;
}

// The generator's wavetable, guards left out.
inline std::vector<float> TableOf(const YSignalGenerator& generator) {
  return std::vector<float>(generator.Wavetable, generator.Wavetable + kSize);
}

inline std::vector<float> Shape(int32_t index) {
  const float* t = ShapeTable(index).Values;
  return std::vector<float>(t, t + kSize);
}

// The largest difference between two tables, and where.
inline ::testing::AssertionResult TablesNear(const std::vector<float>& actual, const std::vector<float>& expected,
                                             double tolerance) {
  for (size_t i = 0; i < expected.size(); ++i) {
    if (!(std::fabs(static_cast<double>(actual[i]) - expected[i]) <= tolerance)) {
      return ::testing::AssertionFailure() << "point " << i << ": " << actual[i] << " vs " << expected[i]
                                           << " (tolerance " << tolerance << ")";
    }
  }
  return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult AllFinite(const float* table, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    if (!std::isfinite(table[i])) return ::testing::AssertionFailure() << "point " << i << " is " << table[i];
  }
  return ::testing::AssertionSuccess();
}

// A lock that counts its acquisitions, to see which operations take GeneratorLock.
class CountingLock final : public YLockable {
 public:
  bool Lock(bool wait = true, int32_t mode = 1, bool spin = false) override {
    ++locks;
    return inner.Lock(wait, mode, spin);
  }
  void Unlock(int32_t mode = 1) override { inner.Unlock(mode); }

  YRecursiveLock inner;
  int32_t locks = 0;
};

// Counts the generator's notices.
class Listener final : public YEventReceiver {
 public:
  ~Listener() override { DisconnectAll(); }
  void OnNotice(const YSignalGeneratorEventArgs& args) {
    ++count;
    last = args.generator;
  }

  int32_t count = 0;
  YSignalGenerator* last = nullptr;
};

}  // namespace generator_test
