// EditController and EditControllerEx1: the VST3 edit controller with the answers every controller
// gives before a plug-in adds its own: registered parameters in a ParameterContainer (plain values
// equal normalized ones), the host's component handler kept with a reference, the host's knob mode
// kept process-wide, and (Ex1) units, program lists and the selected unit.
//
//   class MyController : public yvst3::EditControllerEx1 { ... };
//   controller->initialize(hostContext);     // 0; a second call 1
//   controller->setComponentHandler(handler);
//   controller->terminate();                 // parameters removed, handler and context released
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "vst3/base/ComponentBase.h"
#include "vst3/base/ParameterContainer.h"

namespace yvst3 {

class EditController : public ComponentBase, public vst3::IEditController, public vst3::IEditController2 {
 public:
  EditController() noexcept = default;
  ~EditController() override;

  vst3::tresult queryInterface(const vst3::TUID interfaceId, void** object) override;
  uint32_t addRef() override { return FObject::addRef(); }
  uint32_t release() override { return FObject::release(); }

  vst3::tresult initialize(vst3::FUnknown* context) override { return ComponentBase::initialize(context); }
  // Registered parameters removed, the component handler released, then the host context.
  vst3::tresult terminate() override;

  // ---- IEditController ----
  // State is the plug-in's business: 3 (not implemented) here.
  vst3::tresult setComponentState(vst3::IBStream* state) override;
  vst3::tresult setState(vst3::IBStream* state) override;
  vst3::tresult getState(vst3::IBStream* state) override;
  int32_t getParameterCount() override;
  // 1 for an index without a parameter.
  vst3::tresult getParameterInfo(int32_t paramIndex, vst3::ParameterInfo& info) override;
  vst3::tresult getParamStringByValue(vst3::ParamID id, vst3::ParamValue valueNormalized,
                                      vst3::String128 string) override;
  vst3::tresult getParamValueByString(vst3::ParamID id, vst3::char16* string,
                                      vst3::ParamValue& valueNormalized) override;
  // Plain equals normalized, also for an unknown id.
  vst3::ParamValue normalizedParamToPlain(vst3::ParamID id, vst3::ParamValue valueNormalized) override;
  vst3::ParamValue plainParamToNormalized(vst3::ParamID id, vst3::ParamValue plainValue) override;
  // 0.0 for an unknown id.
  vst3::ParamValue getParamNormalized(vst3::ParamID id) override;
  // 1 for an unknown id.
  vst3::tresult setParamNormalized(vst3::ParamID id, vst3::ParamValue value) override;
  // The new handler kept with a reference, the old one released.
  vst3::tresult setComponentHandler(vst3::IComponentHandler* handler) override;
  // No view: null.
  vst3::IPlugView* createView(vst3::FIDString name) override;

  // ---- IEditController2 ----
  vst3::tresult setKnobMode(int32_t mode) override;
  vst3::tresult openHelp(vst3::TBool onlyCheck) override;
  vst3::tresult openAboutBox(vst3::TBool onlyCheck) override;

  // The knob mode the last host asked for (0 until one did), shared by all controllers.
  static int32_t GetHostKnobMode() noexcept { return hostKnobMode_.load(std::memory_order_relaxed); }
  vst3::IComponentHandler* GetComponentHandler() const noexcept { return componentHandler_; }
  ParameterContainer& GetParameters() noexcept { return parameters_; }

  const char* isA() const noexcept override { return "EditController"; }
  bool isTypeOf(const char* name, bool askBaseClass = true) const noexcept override;

 protected:
  ParameterContainer parameters_;

 private:
  static std::atomic<int32_t> hostKnobMode_;
  vst3::IComponentHandler* componentHandler_ = nullptr;
};

class EditControllerEx1 : public EditController, public vst3::IUnitInfo {
 public:
  struct Unit {
    vst3::UnitInfo info;
  };
  struct ProgramList {
    vst3::ProgramListInfo info;
  };

  EditControllerEx1() noexcept = default;

  vst3::tresult queryInterface(const vst3::TUID interfaceId, void** object) override;
  uint32_t addRef() override { return FObject::addRef(); }
  uint32_t release() override { return FObject::release(); }

  // ---- IUnitInfo ----
  int32_t getUnitCount() override;
  vst3::tresult getUnitInfo(int32_t unitIndex, vst3::UnitInfo& info) override;
  int32_t getProgramListCount() override;
  vst3::tresult getProgramListInfo(int32_t listIndex, vst3::ProgramListInfo& info) override;
  // Programs carry no names, attributes or pitch names here: 1.
  vst3::tresult getProgramName(vst3::ProgramListID listId, int32_t programIndex, vst3::String128 name) override;
  vst3::tresult getProgramInfo(vst3::ProgramListID listId, int32_t programIndex, vst3::CString attributeId,
                               vst3::String128 attributeValue) override;
  vst3::tresult hasProgramPitchNames(vst3::ProgramListID listId, int32_t programIndex) override;
  vst3::tresult getProgramPitchName(vst3::ProgramListID listId, int32_t programIndex, int16_t midiPitch,
                                    vst3::String128 name) override;
  vst3::UnitID getSelectedUnit() override { return selectedUnit_; }
  // Kept as given: 0.
  vst3::tresult selectUnit(vst3::UnitID unitId) override;
  vst3::tresult getUnitByBus(vst3::MediaType type, vst3::BusDirection dir, int32_t busIndex, int32_t channel,
                             vst3::UnitID& unitId) override;
  vst3::tresult setUnitProgramData(int32_t listOrUnitId, int32_t programIndex, vst3::IBStream* data) override;

  void AddUnit(const vst3::UnitInfo& info) { units_.push_back(Unit{info}); }
  void AddProgramList(const vst3::ProgramListInfo& info) { programLists_.push_back(ProgramList{info}); }

  const char* isA() const noexcept override { return "EditControllerEx1"; }
  bool isTypeOf(const char* name, bool askBaseClass = true) const noexcept override;

 private:
  std::vector<Unit> units_;
  std::vector<ProgramList> programLists_;
  vst3::UnitID selectedUnit_ = vst3::kRootUnitId;
};

}  // namespace yvst3
