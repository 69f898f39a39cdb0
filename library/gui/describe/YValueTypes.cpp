#include "gui/describe/YValueTypes.h"

#include <cmath>

#include "core/settings/YXMLItem.h"
#include "model/generator/YShapeMixSetting.h"
#include "model/generator/YSteppedValueSetting.h"
#include "model/parameters/YFloatParameter.h"
#include "model/parameters/YModulatorParameter.h"
#include "model/parameters/YPanSetting.h"
#include "model/parameters/YSetting.h"
#include "model/parameters/YSettingKinds.h"
#include "model/parameters/YSignedValueSetting.h"

namespace {

constexpr double kMiddle = 0.5;

// The type's initial value and default, then the element applied.
template <class S>
std::unique_ptr<YSetting> Define(std::unique_ptr<S> setting, YXMLItem& element) {
  setting->SetID(YString("value"));
  setting->MarkChanged();
  setting->LoadDefinition(element);
  return setting;
}

template <class S>
std::unique_ptr<S> Make(double minimum, double maximum, double value) {
  auto setting = std::make_unique<S>(nullptr, minimum, maximum);
  setting->SetValue(value);
  setting->SetDefault(value);
  return setting;
}

}  // namespace

std::unique_ptr<YSetting> CreateIntSetting(YXMLItem& element) {
  return Define(std::make_unique<YIntSetting>(nullptr, 0, 1), element);
}

std::unique_ptr<YSetting> CreateInt64Setting(YXMLItem& element) {
  return Define(std::make_unique<YInt64Setting>(nullptr, 0, 1), element);
}

std::unique_ptr<YSetting> CreateInt16Setting(YXMLItem& element) {
  return Define(std::make_unique<YInt16Setting>(nullptr, int16_t{0}, int16_t{1}), element);
}

std::unique_ptr<YSetting> CreateFloatSetting(YXMLItem& element) {
  return Define(std::make_unique<YFloatSetting>(nullptr), element);
}

std::unique_ptr<YSetting> CreateDoubleSetting(YXMLItem& element) {
  return Define(Make<YValueSetting>(0.0, 1.0, 0.0), element);
}

std::unique_ptr<YSetting> CreateStepDoubleSetting(YXMLItem& element) {
  return Define(Make<YSteppedValueSetting>(0.0, 1.0, 0.0), element);
}

std::unique_ptr<YSetting> CreatePercentsSetting(YXMLItem& element) {
  return Define(Make<YPercentSetting>(0.0, 1.0, 0.0), element);
}

std::unique_ptr<YSetting> CreateSignalGeneratorShapeSetting(YXMLItem& element) {
  auto setting = std::make_unique<YShapeMixSetting>(nullptr);
  setting->SetValue(5.0);
  setting->SetDefault(5.0);
  return Define(std::move(setting), element);
}

std::unique_ptr<YSetting> CreateFrequencySetting(YXMLItem& element) {
  // Built on its own storage at 0: the default stays 0, the value is limited to 20 Hz.
  return Define(std::make_unique<YFrequencySetting>(nullptr, 20.0, 20000.0), element);
}

std::unique_ptr<YSetting> CreateFrequencyLogSetting(YXMLItem& element) {
  return Define(Make<YLogFrequencySetting>(std::log10(20.0), std::log10(20000.0), std::log10(440.0)), element);
}

std::unique_ptr<YSetting> CreateFrequencyLinearSetting(YXMLItem& element) {
  return Define(Make<YLinearFrequencySetting>(20.0, 20000.0, 1000.0), element);
}

std::unique_ptr<YSetting> CreateVolumeSetting(YXMLItem& element) {
  return Define(Make<YLinearGainSetting>(0.0, 1.0, 1.0), element);
}

std::unique_ptr<YSetting> CreatePanoramaSetting(YXMLItem& element) {
  auto setting = Make<YPanSetting>(-1.0, 1.0, 0.0);
  setting->SetReferenceFraction(kMiddle);
  return Define(std::move(setting), element);
}

std::unique_ptr<YSetting> CreatePitchSetting(YXMLItem& element) {
  // The signed setting brings its own "{0;+.02}" and the middle as its origin.
  return Define(std::make_unique<YSignedValueSetting>(nullptr, -12.0, 12.0), element);
}

std::unique_ptr<YSetting> CreateTimeMsSetting(YXMLItem& element) {
  return Define(Make<YTimeSetting>(0.0, 1.0, 1.0), element);
}
