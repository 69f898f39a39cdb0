/*
 * Turns a description element into a setting that holds a position in one fixed name list. The
 * create functions differ only in the setting type they pass to DefineEnum, which builds the
 * object, lets it read the element and hands it over as a YSetting. The class code for the
 * fourteen lists is also generated here, so other sources only link to it.
 */
#include "gui/describe/YEnumTypes.h"

#include "core/settings/YXMLItem.h"

namespace {

template <class S>
std::unique_ptr<YSetting> DefineEnum(YXMLItem& element) {
  auto setting = std::make_unique<S>();
  // The element is applied before the setting is handed out, so callers receive it already defined
  // and own it alone.
  setting->LoadDefinition(element);
  return setting;
}

}  // namespace

// These lines pair with the extern template declarations in the header; a list declared there
// without its line here fails at link time.
template class YEnumTypeSetting<kStdIconList>;
template class YEnumTypeSetting<kStdBitmapList>;
template class YEnumTypeSetting<kStdCursorList>;
template class YEnumTypeSetting<kStdFontList>;
template class YEnumTypeSetting<kStdColorList>;
template class YEnumTypeSetting<kHorizontalObjectLayoutList>;
template class YEnumTypeSetting<kVerticalObjectLayoutList>;
template class YEnumTypeSetting<kLanguageList>;
template class YEnumTypeSetting<kCountryList>;
template class YEnumTypeSetting<kThreadPriorityList>;
template class YEnumTypeSetting<kControlTypeList>;
template class YEnumTypeSetting<kCaptionTypeList>;
template class YEnumTypeSetting<kModalValueList>;
template class YEnumTypeSetting<kCheckBoxStateList>;

std::unique_ptr<YSetting> CreateStdIconSetting(YXMLItem& element) { return DefineEnum<YStdIconSetting>(element); }
std::unique_ptr<YSetting> CreateStdBitmapSetting(YXMLItem& element) { return DefineEnum<YStdBitmapSetting>(element); }
// Names reach only positions 0 to 13, since 14 and 15 have none to look up.
std::unique_ptr<YSetting> CreateStdCursorSetting(YXMLItem& element) { return DefineEnum<YStdCursorSetting>(element); }
std::unique_ptr<YSetting> CreateStdFontSetting(YXMLItem& element) { return DefineEnum<YStdFontSetting>(element); }
std::unique_ptr<YSetting> CreateStdColorSetting(YXMLItem& element) { return DefineEnum<YStdColorSetting>(element); }
std::unique_ptr<YSetting> CreateHorizontalObjectLayoutSetting(YXMLItem& element) {
  return DefineEnum<YHorizontalObjectLayoutSetting>(element);
}
// "Left" is not in this list, so it gives 1, "Center".
std::unique_ptr<YSetting> CreateVerticalObjectLayoutSetting(YXMLItem& element) {
  return DefineEnum<YVerticalObjectLayoutSetting>(element);
}
std::unique_ptr<YSetting> CreateLanguageSetting(YXMLItem& element) { return DefineEnum<YLanguageSetting>(element); }
std::unique_ptr<YSetting> CreateCountrySetting(YXMLItem& element) { return DefineEnum<YCountrySetting>(element); }
std::unique_ptr<YSetting> CreateThreadPrioritySetting(YXMLItem& element) {
  return DefineEnum<YThreadPrioritySetting>(element);
}
std::unique_ptr<YSetting> CreateControlTypeSetting(YXMLItem& element) {
  return DefineEnum<YControlTypeSetting>(element);
}
std::unique_ptr<YSetting> CreateCaptionTypeSetting(YXMLItem& element) {
  return DefineEnum<YCaptionTypeSetting>(element);
}
// An unknown text such as "abort" gives 0, the same position as "none".
std::unique_ptr<YSetting> CreateModalValueSetting(YXMLItem& element) { return DefineEnum<YModalValueSetting>(element); }
std::unique_ptr<YSetting> CreateCheckBoxStateSetting(YXMLItem& element) {
  return DefineEnum<YCheckBoxStateSetting>(element);
}
