// YEnumTypeSetting: an enumerated setting over a fixed list of names, the value being the position
// of one name. Definitions, presets and states read and write the name; an empty text and a name
// the list does not hold both give the list's fallback (its built-in default) and still mark the
// setting changed, unlike a plain YEnumSetting, which keeps its value on an unknown name.
//
//   YPitchDetectionModeSetting mode;               // "Robust", "Spectrum", "Loudest frequency"
//   mode.Bind(&settings.PitchDetectionMode);       // the owner's int32
//   mode.SetValueText(YString("LOUDEST FREQUENCY"));   // 2
//   mode.SetNormalized(0.5);                       // rint(3 x 0.5 - 0.5) = 1 "Spectrum"
//
// A list is a YEnumTypeList over one process-wide keyword set (core/text/YKeywordSets.h), so a name
// means one position everywhere it is read; the set builds its table on its first look-up, from any
// thread. The GUI description's value types are lists of this kind (gui/describe/YEnumTypes.h),
// which also makes the settings' captions from GetIndexText. The instances here are the settings
// whose owners sit below the GUI: the pitch detection mode of the tuner and the detection mode of
// the harmonics generator. Setting objects are used on one thread at a time; the bound value is a
// relaxed cell as in every YSetting.
#pragma once

#include <cstdint>
#include <type_traits>

#include "core/text/YCharacterFilter.h"
#include "core/text/YKeywordSets.h"
#include "core/text/YString.h"
#include "model/parameters/YSetting.h"

class YXMLItem;

// One list of an enumerated value type.
struct YEnumTypeList {
  const YEnumSetting::NameTable* names;          // the variable holding the count names, index = position
  int32_t count;                                  // N: the positions are 0 ... N - 1
  int32_t fallback;                               // the built-in default, also given for empty and unknown names
  int32_t (*find)(const YString& name) noexcept;  // the list's shared name set: a position or -1
};

namespace yenumtype_detail {

template <auto& Set>
int32_t FindIn(const YString& name) noexcept {
  return Set.Find(name);
}

// The list over a shared name set: its keys are the names, one per position.
template <auto& Set>
constexpr YEnumTypeList ListOver(int32_t fallback) noexcept {
  return {&Set.KeyTable(), std::remove_cvref_t<decltype(Set)>::kCount, fallback, &FindIn<Set>};
}

// The text of the definition's attribute key (YVariant::ToString); false when there is none.
bool DefinitionText(const YXMLItem& item, const char* key, YString& text);

}  // namespace yenumtype_detail

// An enumerated setting over List. Created on its own storage with the id "value", the value 0
// (also where the fallback is not 0) and the fallback as its default, marked changed; Bind puts it
// on an owner's variable.
template <const YEnumTypeList& List>
class YEnumTypeSetting final : public YEnumSetting {
 public:
  YEnumTypeSetting() : YEnumSetting(nullptr, List.names, List.count) {
    SetDefault(List.fallback);
    MarkChanged();
  }

  // "id"; "default" (becomes the default and the value); "value" (becomes the value, and the
  // default too when "default" is absent); then Clamp. An unknown name gives the fallback, never
  // the element's "default".
  void LoadDefinition(const YXMLItem& item) override {
    LoadID(item);
    YString text;
    const bool hasDefault = yenumtype_detail::DefinitionText(item, "default", text);
    if (hasDefault) {
      const int32_t position = PositionOfName(text);
      SetDefault(position);
      SetIndex(position);
    }
    if (yenumtype_detail::DefinitionText(item, "value", text)) {
      const int32_t position = PositionOfName(text);
      SetIndex(position);
      if (!hasDefault) SetDefault(position);
    }
    Clamp();
  }
  // Names are typed as ASCII letters and digits.
  const YCharacterFilter& GetInputFilter() const override { return YAlphanumericFilter::Instance(); }
  // The position of the text; marked changed, no Clamp; true when the position changed.
  bool ParseText(const YString& text) override { return SetIndex(PositionOfName(text)); }
  // The position of the text over N - 1 (0 for a list of one name); the value is not changed.
  double ParseNormalized(const YString& text) const override {
    return List.count < 2 ? 0.0 : static_cast<double>(PositionOfName(text)) / (List.count - 1);
  }
  // The position of the text as a number, as a value entry reads it; the value is not changed.
  double ParseToValue(const YString& text) const { return static_cast<double>(PositionOfName(text)); }

  // The position a text names: the fallback for an empty text (the name set is not asked) and for
  // a name the list does not hold.
  static int32_t PositionOfName(const YString& text) noexcept {
    if (text.IsEmpty()) return List.fallback;
    const int32_t found = List.find(text);
    return found < 0 ? List.fallback : found;
  }
};

// The lists of the settings below the GUI. An unknown name gives the tuner's first mode, and the
// harmonics generator's usual "Accurate by pitch" (what its store loads for a name it does not know).
inline constexpr YEnumTypeList kPitchDetectionModeList = yenumtype_detail::ListOver<gPitchDetectionModeKeywords>(0);
inline constexpr YEnumTypeList kDetectionModeList = yenumtype_detail::ListOver<gDetectionModeKeywords>(2);

// "PitchDetectionMode" of the tuner settings ("Pitch detection mode"): "Robust", "Spectrum",
// "Loudest frequency".
using YPitchDetectionModeSetting = YEnumTypeSetting<kPitchDetectionModeList>;
// "DetectionMode" of the harmonics generator ("Detection mode"): "Quick", "Accurate by detection",
// "Accurate by pitch"; 2 by default.
using YDetectionModeSetting = YEnumTypeSetting<kDetectionModeList>;

extern template class YEnumTypeSetting<kPitchDetectionModeList>;
extern template class YEnumTypeSetting<kDetectionModeList>;
