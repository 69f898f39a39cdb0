// The numeric value types of GUI descriptions: the "value" (and "maxvalue") element of a parameter
// control names its type, and the type's create operation makes the setting the control edits. Each
// operation gives the new setting the id "value", marks it modified, sets the type's initial state
// and then applies the element (YValueSettingBase::LoadDefinition: "id", "min", "max", "default",
// "value", "format", then the steps; "step" for the stepped types).
//
//   YXMLItem element(YString("value"));
//   element.SetAttribute(YHashedName(YString("type")), YVariant(YString("frequency")));
//   std::unique_ptr<YSetting> value = CreateFrequencySetting(element);   // 20 ... 20000 Hz at 20
//
// The control type registry's value table calls these (gui/system/YDescriptionCreators.h).
// Any thread; each call builds an object of its own.
#pragma once

#include <memory>

class YSetting;
class YXMLItem;

// "int" and "int32": YIntSetting, 0 ... 1 at 0.
std::unique_ptr<YSetting> CreateIntSetting(YXMLItem& element);
// "int64": YInt64Setting, 0 ... 1 at 0.
std::unique_ptr<YSetting> CreateInt64Setting(YXMLItem& element);
// "int16": YInt16Setting, 0 ... 1 at 0.
std::unique_ptr<YSetting> CreateInt16Setting(YXMLItem& element);
// "float": YFloatSetting, 0 ... 1 at 0.
std::unique_ptr<YSetting> CreateFloatSetting(YXMLItem& element);
// "double": YValueSetting, 0 ... 1 at 0.
std::unique_ptr<YSetting> CreateDoubleSetting(YXMLItem& element);
// "stepdouble": YSteppedValueSetting, 0 ... 1 at 0, quantum 0.01 or "step".
std::unique_ptr<YSetting> CreateStepDoubleSetting(YXMLItem& element);
// "percents": YPercentSetting, 0 ... 1 at 0.
std::unique_ptr<YSetting> CreatePercentsSetting(YXMLItem& element);
// "signalgeneratorshape": YShapeMixSetting, 0 ... 15 at 5.
std::unique_ptr<YSetting> CreateSignalGeneratorShapeSetting(YXMLItem& element);
// "frequency": YFrequencySetting, 20 ... 20000 Hz at 20 (its default 0).
std::unique_ptr<YSetting> CreateFrequencySetting(YXMLItem& element);
// "frequencylog": YLogFrequencySetting, log10 20 ... log10 20000 at log10 440.
std::unique_ptr<YSetting> CreateFrequencyLogSetting(YXMLItem& element);
// "frequencylinear": YLinearFrequencySetting, 20 ... 20000 Hz at 1000.
std::unique_ptr<YSetting> CreateFrequencyLinearSetting(YXMLItem& element);
// "volume": YLinearGainSetting, 0 ... 1 at 1.
std::unique_ptr<YSetting> CreateVolumeSetting(YXMLItem& element);
// "panorama": YPanSetting, -1 ... 1 at 0, drawn from the middle.
std::unique_ptr<YSetting> CreatePanoramaSetting(YXMLItem& element);
// "pitch": YSignedValueSetting, -12 ... 12 at 0, drawn from the middle.
std::unique_ptr<YSetting> CreatePitchSetting(YXMLItem& element);
// "timems": YTimeSetting, 0 ... 1 s at 1.
std::unique_ptr<YSetting> CreateTimeMsSetting(YXMLItem& element);
