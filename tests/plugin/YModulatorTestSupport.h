// Shared by the modulator tests: range parameters set as a finished load leaves them, host rows
// for modulators to drive, and links that make a modulator's value readable on a row.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/multiparameters/YParameterLink.h"
#include "plugin/core/YAudioPlugin.h"
#include "plugin/modulators/YLFO.h"

namespace plugin_test {

// The sample rate the modulators run at.
inline constexpr double kRate = 48000.0;

// The stored and the current value at once.
inline void Set(YRangeParameter& parameter, double value) {
  parameter.GetSetting()->SetValue(value);
  *parameter.GetCurrentValuePointer() = value;
}

// Automatable rows "T0", "T1", ... (range 0 to 1) added to the plug-in's table, which is rebuilt.
class YTargetRows {
 public:
  void AddTo(YAudioPlugin& plugin, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
      auto target = std::make_unique<YRangeParameterOf<>>();
      target->GetSetting()->SetRange(0.0, 1.0);
      const YString name(("T" + std::to_string(i)).c_str());
      DefineRangeParameter(*target, nullptr, name, name, YTinyString());
      target->SetFlag(YParameterFlag::Automatable, true);
      YString prefix;
      plugin.AddParameter(target.get(), prefix);
      targets_.push_back(std::move(target));
    }
    plugin.RebuildParameterTable();
  }
  YRangeParameterOf<>& operator[](int32_t row) { return *targets_[static_cast<size_t>(row)]; }
  double Normalized(int32_t row) const { return targets_[static_cast<size_t>(row)]->GetNormalized(); }
  int32_t Count() const { return static_cast<int32_t>(targets_.size()); }
  void Clear() { targets_.clear(); }

 private:
  std::vector<std::unique_ptr<YRangeParameterOf<>>> targets_;
};

// A link of range mode 4 from 0 to 1 on the row named key: the row then shows w = v / 2 + 1 / 2 of
// the modulator's value v.
inline YParameterLink& LinkToRow(YAudioPlugin& plugin, YAudioPlugin::YLFO& lfo, const YString& key) {
  auto* link = new YParameterLink(&plugin);
  link->SetParameterName(key);
  link->ResolveTarget();
  link->SetRangeMode(4);
  link->SetBaseValue(0.0);
  link->SetMaxValue(1.0);
  lfo.GetLinks().Append(link);
  return *link;
}

}  // namespace plugin_test
