// Shared by the modulation tests: sources with known output, and a plug-in with a "Gain" parameter
// that owns a modulation over a list of sources.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "model/base/YAudioPluginBase.h"
#include "model/parameters/YParameter.h"
#include "model/parameters/YParameterKinds.h"
#include "model/parameters/YModulationSource.h"
#include "model/parameters/YParameterModulation.h"
#include "model/parameters/YProcessContext.h"

namespace modulation_test {

// A constant output, steady or not (a rendered source renders the same value into every sample).
class ConstantSource : public YModulationSource {
 public:
  explicit ConstantSource(double value, bool steady = true) : value_(value), steady_(steady) {}

  bool IsSteady(YProcessContext&, void*, int32_t) override { return steady_; }
  double GetValue(YProcessContext&, void*, YParameter*, int32_t, bool) override {
    ++valueCalls;
    return value_;
  }
  void Render(YProcessContext&, void*, YParameter*, float* buffer, int32_t n) override {
    ++renderCalls;
    lastRenderLength = n;
    for (int32_t i = 0; i < n; ++i) buffer[i] = static_cast<float>(value_);
  }

  void SetValue(double value) { value_ = value; }
  void SetSteady(bool steady) { steady_ = steady; }

  int32_t valueCalls = 0;
  int32_t renderCalls = 0;
  int32_t lastRenderLength = 0;

 private:
  double value_;
  bool steady_;
};

// A triangle between 0 and 1 with a period of `period` samples, continued from block to block.
class TriangleSource : public YModulationSource {
 public:
  explicit TriangleSource(int32_t period, int32_t phase = 0, bool perTarget = false)
      : period_(period), position_(phase), perTarget_(perTarget) {}

  bool IsSteady(YProcessContext&, void*, int32_t) override { return false; }
  bool RendersPerTarget() const override { return perTarget_; }
  double GetValue(YProcessContext&, void*, YParameter*, int32_t, bool) override { return At(position_); }
  void Render(YProcessContext&, void*, YParameter*, float* buffer, int32_t n) override {
    for (int32_t i = 0; i < n; ++i) buffer[i] = static_cast<float>(At(position_ + i));
    position_ += n;
  }
  double At(int64_t sample) const {
    const double t = static_cast<double>(sample % period_) / period_;
    return t < 0.5 ? 2.0 * t : 2.0 - 2.0 * t;
  }

 private:
  int32_t period_;
  int64_t position_;
  bool perTarget_;
};

// A plug-in with a "Gain" parameter (0 ... 100, at 50) whose modulation reads `sources`; drift off,
// 48 kHz, depth 1 unless a test changes it.
struct ModulationFixture {
  ModulationFixture() {
    plugin.SetSharedProcessSettings(&settings);
    plugin.SetSampleRate(48000.0);
    YValueSetting* setting = gain.GetSetting();
    setting->SetRange(0.0, 100.0);
    setting->SetDefault(50.0);
    setting->SetValue(50.0);
    DefineRangeParameter(gain, &plugin, YString("Gain"), YString("Gain"), YTinyString());
  }

  // Adds a source named name; active in the context.
  template <class Source, class... Args>
  Source& AddSource(const char* name, Args&&... args) {
    auto source = std::make_unique<Source>(std::forward<Args>(args)...);
    Source& added = *source;
    const int32_t index = sources.Add(source.get(), YString(name));
    owned.push_back(std::move(source));
    context.SourceCache.Prepare(sources.GetCount(), 64, 64);
    context.SourceCache.SetActive(index, true);
    return added;
  }

  YParameterModulation& Modulation() { return *gain.CreateModulation(sources); }

  // A modulation with depth 1 (the default depth 0 would silence every row).
  YParameterModulation& AudibleModulation() {
    YParameterModulation& m = Modulation();
    m.GetMatrix().Depth.WriteLoaded(1.0);
    return m;
  }

  // Puts a source into a slot, widening the row and slot counts to reach it.
  void UseSlot(int32_t row, int32_t slot, int32_t source, double amount = 1.0,
               YModulationOperator op = YModulationOperator::Mul) {
    YParameterModulation& m = Modulation();
    if (m.GetRowCount() <= row) m.SetRowCount(row + 1);
    if (m.GetSourceCount(row) <= slot) m.SetSourceCount(row, slot + 1);
    YModulationSourceSlot& s = m.GetSlot(row, slot);
    s.SetSource(source);
    s.Amount.WriteLoaded(amount);
    s.SetOperator(op);
  }

  std::vector<float> Render(int32_t n) {
    std::vector<float> out(static_cast<size_t>(n), -99.0f);
    context.SourceCache.BeginBlock();
    Modulation().RenderBlock(context, out.data(), n);
    return out;
  }

  double Value(int32_t n) {
    context.SourceCache.BeginBlock();
    return Modulation().GetValue(context, n);
  }

  YAudioPluginBase plugin;
  YSharedProcessSettings settings;
  YModulationSourceList sources{&plugin};
  YRangeParameterOf<YValueSetting> gain;
  YProcessContext context;
  std::vector<std::unique_ptr<YModulationSource>> owned;
};

// The generator of the context, stepped k times from state.
inline uint64_t StepGenerator(uint64_t state, int32_t k) {
  for (int32_t i = 0; i < k; ++i) state = (state * 25214903917ULL + 11ULL) & ((uint64_t{1} << 48) - 1);
  return state;
}

}  // namespace modulation_test
