/*
 * Answers a host's edit controller calls from a parameter container and its unit calls from two
 * plain lists. Calls that take a parameter id look the Parameter up and delegate to its virtual
 * methods, so a Parameter subclass can change text and scaling without touching the controller.
 * Interface queries climb from EditControllerEx1 through EditController and ComponentBase to
 * FObject, which alone answers for an unknown id. terminate undoes the controller's own part first
 * and then calls the base.
 */
#include "vst3/base/EditControllerEx1.h"

namespace yvst3 {

// Static, so it outlives each controller and is not reset by terminate. It is a lone value that
// publishes no other data, which is why relaxed order is enough.
std::atomic<int32_t> EditController::hostKnobMode_{0};

EditController::~EditController() {
  // Needed for a controller deleted without terminate: the base destructor calls only
  // ComponentBase::terminate, which does not know this handler. After an explicit terminate the
  // pointer is null and nothing is released twice.
  if (componentHandler_ != nullptr) componentHandler_->release();
}

vst3::tresult EditController::queryInterface(const vst3::TUID interfaceId, void** object) {
  if (object == nullptr) return vst3::kInvalidArgument;
  if (vst3::IEditController::iid.Matches(interfaceId)) {
    return Answer(static_cast<vst3::IEditController*>(this), object);
  }
  if (vst3::IEditController2::iid.Matches(interfaceId)) {
    return Answer(static_cast<vst3::IEditController2*>(this), object);
  }
  return ComponentBase::queryInterface(interfaceId, object);
}

vst3::tresult EditController::terminate() {
  // Destroys the Parameter objects, so pointers obtained from AddParameter or GetParameter are
  // dead from here on. Units, program lists and the selected unit of the Ex1 class are not
  // cleared.
  parameters_.RemoveAll();
  if (componentHandler_ != nullptr) componentHandler_->release();
  componentHandler_ = nullptr;
  return ComponentBase::terminate();
}

vst3::tresult EditController::setComponentState(vst3::IBStream*) { return vst3::kNotImplemented; }
vst3::tresult EditController::setState(vst3::IBStream*) { return vst3::kNotImplemented; }
vst3::tresult EditController::getState(vst3::IBStream*) { return vst3::kNotImplemented; }

int32_t EditController::getParameterCount() { return parameters_.GetParameterCount(); }

vst3::tresult EditController::getParameterInfo(int32_t paramIndex, vst3::ParameterInfo& info) {
  const Parameter* parameter = parameters_.GetParameterByIndex(paramIndex);
  if (parameter == nullptr) return vst3::kResultFalse;
  // Copies the whole record, so later changes through the parameter's GetInfo reach the host only
  // when it asks again.
  info = parameter->GetInfo();
  return vst3::kResultOk;
}

vst3::tresult EditController::getParamStringByValue(vst3::ParamID id, vst3::ParamValue valueNormalized,
                                                    vst3::String128 string) {
  const Parameter* parameter = parameters_.GetParameter(id);
  if (parameter == nullptr || string == nullptr) return vst3::kResultFalse;
  // Formats the value passed in, not the stored one: the host can ask for the text of a value
  // without setting it.
  parameter->ToString(valueNormalized, string);
  return vst3::kResultOk;
}

vst3::tresult EditController::getParamValueByString(vst3::ParamID id, vst3::char16* string,
                                                    vst3::ParamValue& valueNormalized) {
  const Parameter* parameter = parameters_.GetParameter(id);
  if (parameter == nullptr) return vst3::kResultFalse;
  // A null or non-numeric text gives kResultFalse and, with the base Parameter, leaves
  // valueNormalized untouched.
  return parameter->FromString(string, valueNormalized) ? vst3::kResultOk : vst3::kResultFalse;
}

vst3::ParamValue EditController::normalizedParamToPlain(vst3::ParamID id, vst3::ParamValue valueNormalized) {
  const Parameter* parameter = parameters_.GetParameter(id);
  // An unknown id hands the input back unchanged, since the return type has no room for an error.
  return parameter != nullptr ? parameter->ToPlain(valueNormalized) : valueNormalized;
}

vst3::ParamValue EditController::plainParamToNormalized(vst3::ParamID id, vst3::ParamValue plainValue) {
  const Parameter* parameter = parameters_.GetParameter(id);
  return parameter != nullptr ? parameter->ToNormalized(plainValue) : plainValue;
}

vst3::ParamValue EditController::getParamNormalized(vst3::ParamID id) {
  const Parameter* parameter = parameters_.GetParameter(id);
  return parameter != nullptr ? parameter->GetNormalized() : 0.0;
}

vst3::tresult EditController::setParamNormalized(vst3::ParamID id, vst3::ParamValue value) {
  Parameter* parameter = parameters_.GetParameter(id);
  if (parameter == nullptr) return vst3::kResultFalse;
  // The result, which tells whether the value changed, is dropped: setting the same value again
  // still answers kResultOk. The component handler is not called, so a value set by the host is
  // not echoed back to it.
  parameter->SetNormalized(value);
  return vst3::kResultOk;
}

vst3::tresult EditController::setComponentHandler(vst3::IComponentHandler* handler) {
  // The same handler again changes no count. Otherwise the new one gains its reference before the
  // old one loses its own; a null handler just releases the old one.
  if (handler == componentHandler_) return vst3::kResultOk;
  if (handler != nullptr) handler->addRef();
  if (componentHandler_ != nullptr) componentHandler_->release();
  componentHandler_ = handler;
  return vst3::kResultOk;
}

vst3::IPlugView* EditController::createView(vst3::FIDString) { return nullptr; }

vst3::tresult EditController::setKnobMode(int32_t mode) {
  hostKnobMode_.store(mode, std::memory_order_relaxed);
  return vst3::kResultOk;
}

vst3::tresult EditController::openHelp(vst3::TBool) { return vst3::kResultFalse; }
vst3::tresult EditController::openAboutBox(vst3::TBool) { return vst3::kResultFalse; }

bool EditController::isTypeOf(const char* name, bool askBaseClass) const noexcept {
  return SameName(name, "EditController") || (askBaseClass && ComponentBase::isTypeOf(name, true));
}

vst3::tresult EditControllerEx1::queryInterface(const vst3::TUID interfaceId, void** object) {
  if (object == nullptr) return vst3::kInvalidArgument;
  if (vst3::IUnitInfo::iid.Matches(interfaceId)) return Answer(static_cast<vst3::IUnitInfo*>(this), object);
  // The null check above comes first in each class because Matches may lead straight to Answer,
  // which writes through object.
  return EditController::queryInterface(interfaceId, object);
}

int32_t EditControllerEx1::getUnitCount() { return static_cast<int32_t>(units_.size()); }

vst3::tresult EditControllerEx1::getUnitInfo(int32_t unitIndex, vst3::UnitInfo& info) {
  // With two units, indexes 0 and 1 pass, while 2 and -1 give kResultFalse and leave info as it
  // was. Testing for negatives first keeps the cast to size_t from turning -1 into a huge index.
  if (unitIndex < 0 || unitIndex >= getUnitCount()) return vst3::kResultFalse;
  info = units_[static_cast<size_t>(unitIndex)].info;
  return vst3::kResultOk;
}

int32_t EditControllerEx1::getProgramListCount() { return static_cast<int32_t>(programLists_.size()); }

vst3::tresult EditControllerEx1::getProgramListInfo(int32_t listIndex, vst3::ProgramListInfo& info) {
  if (listIndex < 0 || listIndex >= getProgramListCount()) return vst3::kResultFalse;
  info = programLists_[static_cast<size_t>(listIndex)].info;
  return vst3::kResultOk;
}

vst3::tresult EditControllerEx1::getProgramName(vst3::ProgramListID, int32_t, vst3::String128) {
  return vst3::kResultFalse;
}

vst3::tresult EditControllerEx1::getProgramInfo(vst3::ProgramListID, int32_t, vst3::CString, vst3::String128) {
  return vst3::kResultFalse;
}

vst3::tresult EditControllerEx1::hasProgramPitchNames(vst3::ProgramListID, int32_t) { return vst3::kResultFalse; }

vst3::tresult EditControllerEx1::getProgramPitchName(vst3::ProgramListID, int32_t, int16_t, vst3::String128) {
  return vst3::kResultFalse;
}

vst3::tresult EditControllerEx1::selectUnit(vst3::UnitID unitId) {
  // Not checked against units_: getSelectedUnit returns the id even when no unit carries it.
  selectedUnit_ = unitId;
  return vst3::kResultOk;
}

vst3::tresult EditControllerEx1::getUnitByBus(vst3::MediaType, vst3::BusDirection, int32_t, int32_t, vst3::UnitID&) {
  // The output id is left unwritten, so a caller must look at the result before using it.
  return vst3::kResultFalse;
}

vst3::tresult EditControllerEx1::setUnitProgramData(int32_t, int32_t, vst3::IBStream*) { return vst3::kResultFalse; }

bool EditControllerEx1::isTypeOf(const char* name, bool askBaseClass) const noexcept {
  // Each level compares its own name and passes on upward: "FObject" is found at the fourth
  // comparison, or not at all when askBaseClass is false.
  return SameName(name, "EditControllerEx1") || (askBaseClass && EditController::isTypeOf(name, true));
}

}  // namespace yvst3
