/*
 * Reads a set of automation flags and counts from the attributes of an XML item, driven by one
 * constant table. Each table entry ties an attribute name to a member of the record and to the
 * value used when the attribute is absent. Reading and building the defaults both loop over that
 * table and write through the same helper, so a new field needs one entry there and no change to
 * the loops.
 */
#include "model/base/YAutomationSwitches.h"

#include <array>

#include "core/settings/YXMLItem.h"

namespace {

// One field of the record: a flag or a count, never both.
struct YAutomationSwitchField {
  // The attribute name is independent of the member's name:
  // "CompressorFollowerTransformAutomation", for one, fills ExposeFollowerTransformations.
  const char* name;
  uint8_t YAutomationSwitches::*flag;
  int32_t YAutomationSwitches::*count;
  int32_t missingDefault;
};

// A flag has no default of its own to choose: when its attribute is absent it is 0.
constexpr YAutomationSwitchField Flag(const char* name, uint8_t YAutomationSwitches::*field) {
  return {name, field, nullptr, 0};
}
constexpr YAutomationSwitchField Count(const char* name, int32_t YAutomationSwitches::*field, int32_t missing) {
  return {name, nullptr, field, missing};
}

using S = YAutomationSwitches;
// The position here is the index GetAutomationSwitchName takes. Keep kFieldCount equal to the
// number of entries: one too many doesn't compile, while one too few leaves an entry whose name
// and member pointers are null.
constexpr std::array<YAutomationSwitchField, S::kFieldCount> kAutomationSwitchFields = {{
    Flag("OscillatorStepSequencerAutomation", &S::OscillatorStepSequencerAutomation),
    Flag("OscillatorCustomShapeAutomation", &S::OscillatorCustomShapeAutomation),
    Flag("OscillatorTransformAutomation", &S::OscillatorTransformAutomation),
    Flag("OscillatorShapeHarmonicsAutomation", &S::OscillatorShapeHarmonicsAutomation),
    Flag("OscillatorHarmonicsAutomation", &S::OscillatorHarmonicsAutomation),
    Flag("ModulatorShapeAutomation", &S::ModulatorShapeAutomation),
    Count("ModularExtendedModulatorCount", &S::ExtendedModulatorCount, 1),
    Count("ModularExtendedMultiParameterCount", &S::ExtendedMultiParameterCount, 0),
    Flag("EqualizerShapeAutomation", &S::EqualizerShapeAutomation),
    Flag("DynamicsCustomShapeAutomation", &S::DynamicsCustomShapeAutomation),
    Flag("DynamicsEqualizerAutomation", &S::DynamicsEqualizerAutomation),
    Flag("ReverbTapsAutomation", &S::ReverbTapsAutomation),
    Flag("ReverbMultiParameterRangeAutomation", &S::ReverbMultiParameterRangeAutomation),
    Flag("CompressorMultiParameterRangeAutomation", &S::CompressorMultiParameterRangeAutomation),
    Flag("CompressorFollowerEqualizerAutomation", &S::ExposeFollowerSideChainEqualizers),
    Flag("CompressorFollowerTransformAutomation", &S::ExposeFollowerTransformations),
    Count("CompressorModulatorCount", &S::CompressorModulatorCount, 0),
    Count("ReverbModulatorCount", &S::ReverbModulatorCount, 0),
    Flag("SpectralDynamicsShapesAutomation", &S::SpectralDynamicsShapesAutomation),
    Flag("TransientShaperShapesAutomation", &S::TransientShaperShapesAutomation),
    Flag("TransformerShapesAutomation", &S::TransformerShapesAutomation),
}};

void StoreSwitch(YAutomationSwitches& switches, const YAutomationSwitchField& field, int32_t value) noexcept {
  // The non-null pointer decides the member's type, which is why an entry must set exactly one of
  // the two.
  if (field.flag != nullptr) {
    switches.*field.flag = static_cast<uint8_t>(value);
  } else {
    switches.*field.count = value;
  }
}

}  // namespace

// Gives the same values as reading an item with none of the attributes: ExtendedModulatorCount is
// 1 and the other table fields are 0.
YAutomationSwitches YAutomationSwitches::MissingDefaults() noexcept {
  YAutomationSwitches switches;
  for (const YAutomationSwitchField& field : kAutomationSwitchFields) StoreSwitch(switches, field, field.missingDefault);
  return switches;
}

const char* GetAutomationSwitchName(int32_t field) noexcept {
  // Null for an index out of range lets a caller count up from zero until the names end.
  if (field < 0 || field >= YAutomationSwitches::kFieldCount) return nullptr;
  return kAutomationSwitchFields[static_cast<size_t>(field)].name;
}

void ReadAutomationSwitches(YAutomationSwitches& switches, const YXMLItem& description) {
  for (const YAutomationSwitchField& field : kAutomationSwitchFields) {
    const YXMLAttribute* attribute = description.FindAttribute(YHashedName(YString(field.name)));
    // Every table field is written, so values already in the record don't survive a read, even
    // where the attribute is absent.
    StoreSwitch(switches, field, attribute != nullptr ? attribute->GetValue().ToInt32() : field.missingDefault);
  }
}
