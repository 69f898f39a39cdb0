/*
 * Stores parameters in registration order and finds them by id through a position table for low
 * ids and a hash map for the rest. Only the ordered list owns the objects; both look-ups hold
 * plain pointers into it.
 */
#include "vst3/base/ParameterContainer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace yvst3 {

Parameter::Parameter(const vst3::ParameterInfo& info) noexcept
    : info_(info), value_(std::clamp(info.defaultNormalizedValue, 0.0, 1.0)) {}

void Parameter::ToString(vst3::ParamValue normalized, vst3::String128 text) const noexcept {
  char bytes[128];
  const int n = std::snprintf(bytes, sizeof(bytes), "%.*f", static_cast<int>(precision_), ToPlain(normalized));
  // snprintf returns the length the full text would need, or a negative number on failure; the
  // clamp keeps the copy and its terminator within 128 units. 0.5 with precision 4 gives "0.5000",
  // count 6.
  const int count = std::clamp(n, 0, 127);
  for (int i = 0; i < count; ++i) text[i] = static_cast<vst3::char16>(static_cast<unsigned char>(bytes[i]));
  text[count] = 0;
}

bool Parameter::FromString(const vst3::char16* text, vst3::ParamValue& normalized) const noexcept {
  if (text == nullptr) return false;
  char bytes[128];
  int n = 0;
  // Units from 128 up become '?', which ends the number for strtod: "0.5" followed by a degree
  // sign still reads as 0.5.
  for (; n < 127 && text[n] != 0; ++n) bytes[n] = text[n] < 128 ? static_cast<char>(text[n]) : '?';
  bytes[n] = 0;
  char* end = nullptr;
  const double plain = std::strtod(bytes, &end);
  if (end == bytes) return false;
  normalized = ToNormalized(plain);
  return true;
}

Parameter* ParameterContainer::AddParameter(const vst3::ParameterInfo& info) {
  return AddParameter(std::make_unique<Parameter>(info));
}

Parameter* ParameterContainer::AddParameter(std::unique_ptr<Parameter> parameter) {
  if (parameter == nullptr) return nullptr;
  Parameter* raw = parameter.get();
  const vst3::ParamID id = raw->GetInfo().id;
  parameters_.push_back(std::move(parameter));
  try {
    if (id < kDenseIds) {
      // In an empty table id 7 makes 8 slots, 0 to 6 null; id 4096 goes to the map instead.
      if (id >= dense_.size()) dense_.resize(static_cast<size_t>(id) + 1, nullptr);
      dense_[id] = raw;
    } else {
      byId_[id] = raw;
    }
  } catch (...) {
    // Growing a look-up can throw; the new parameter is then taken off again, so the list holds
    // none that was never entered.
    parameters_.pop_back();
    throw;
  }
  return raw;
}

Parameter* ParameterContainer::GetSparseParameter(vst3::ParamID id) const noexcept {
  const auto found = byId_.find(id);
  return found != byId_.end() ? found->second : nullptr;
}

Parameter* ParameterContainer::GetParameterByIndex(int32_t index) const noexcept {
  return index >= 0 && index < GetParameterCount() ? parameters_[static_cast<size_t>(index)].get() : nullptr;
}

void ParameterContainer::RemoveAll() noexcept {
  byId_.clear();
  dense_.clear();
  parameters_.clear();
}

}  // namespace yvst3
