// ParameterContainer: the parameters an edit controller registers, each a Parameter holding its
// ParameterInfo and its normalized value. Plain values equal normalized ones; the text of a value
// is the plain value with the parameter's precision.
//
//   yvst3::ParameterContainer parameters;
//   vst3::ParameterInfo info{};
//   info.id = 7;
//   yvst3::Parameter* p = parameters.AddParameter(info);   // owned by the container
//   p->SetNormalized(0.5);
//   parameters.GetParameter(7);                             // p
//   parameters.RemoveAll();
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/threads/YRelaxedCell.h"
#include "vst3/VST3Interface.h"

namespace yvst3 {

class Parameter {
 public:
  explicit Parameter(const vst3::ParameterInfo& info) noexcept;
  virtual ~Parameter() = default;

  const vst3::ParameterInfo& GetInfo() const noexcept { return info_; }
  vst3::ParameterInfo& GetInfo() noexcept { return info_; }
  vst3::ParamValue GetNormalized() const noexcept { return LoadRelaxed(value_); }
  // Clamped to 0..1; true when the value changed.
  virtual bool SetNormalized(vst3::ParamValue value) noexcept {
    const vst3::ParamValue clamped = value < 0.0 ? 0.0 : (value > 1.0 ? 1.0 : value);
    // A host sets values that move (automation): the store is the straight path.
    if (clamped == LoadRelaxed(value_)) [[unlikely]] {
      return false;
    }
    StoreRelaxed(value_, clamped);
    return true;
  }
  virtual vst3::ParamValue ToPlain(vst3::ParamValue normalized) const noexcept { return normalized; }
  virtual vst3::ParamValue ToNormalized(vst3::ParamValue plain) const noexcept { return plain; }
  // The plain value with precision decimals, zero-terminated in 128 units.
  virtual void ToString(vst3::ParamValue normalized, vst3::String128 text) const noexcept;
  // False when the text holds no number.
  virtual bool FromString(const vst3::char16* text, vst3::ParamValue& normalized) const noexcept;
  void SetPrecision(int32_t decimals) noexcept { precision_ = decimals; }

 private:
  vst3::ParameterInfo info_;
  vst3::ParamValue value_;  // a value cell: the host sets and reads it from any thread
  int32_t precision_ = 4;
};

class ParameterContainer {
 public:
  // A new parameter for info, owned here; a second one with the same id replaces the look-up.
  Parameter* AddParameter(const vst3::ParameterInfo& info);
  // Takes ownership.
  Parameter* AddParameter(std::unique_ptr<Parameter> parameter);
  Parameter* GetParameter(vst3::ParamID id) const noexcept {
    if (id < dense_.size()) return dense_[id];
    return id < kDenseIds ? nullptr : GetSparseParameter(id);
  }
  // GetParameter for the ids found by position; null for any other (a sparse id may still exist).
  Parameter* GetDenseParameter(vst3::ParamID id) const noexcept { return id < dense_.size() ? dense_[id] : nullptr; }
  // Null for an index outside the list.
  Parameter* GetParameterByIndex(int32_t index) const noexcept;
  int32_t GetParameterCount() const noexcept { return static_cast<int32_t>(parameters_.size()); }
  void RemoveAll() noexcept;

 private:
  Parameter* GetSparseParameter(vst3::ParamID id) const noexcept;

  std::vector<std::unique_ptr<Parameter>> parameters_;
  std::unordered_map<vst3::ParamID, Parameter*> byId_;
  // Ids below kDenseIds (a plug-in's rows are numbered from 0) are found by position: a host sets
  // values at the rate of its automation, a hash look-up would be most of the cost.
  static constexpr vst3::ParamID kDenseIds = 4096;
  std::vector<Parameter*> dense_;
};

}  // namespace yvst3
