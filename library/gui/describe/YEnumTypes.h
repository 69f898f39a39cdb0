// The enumerated value types of GUI descriptions: the value is a position in a fixed list of names.
// The element names the entry ("default", "value"), the setting keeps the position, shows and
// stores the name, and offers the positions as a list and as evenly spaced points from 0 to 1.
//
//   YXMLItem element(YString("value"));
//   element.SetAttribute(YHashedName(YString("type")), YVariant(YString("language")));
//   element.SetAttribute(YHashedName(YString("default")), YVariant(YString("german")));
//   std::unique_ptr<YSetting> value = CreateLanguageSetting(element);   // 42 "German", also the default
//
// A name is looked up in the list's process-wide name set, the same object the control properties,
// captions, formatted text and buttons read ("font", "controltype", "modalvalue", ...), so a name
// means one position everywhere. An empty text and a name the list does not hold both give the
// list's fallback, which is also its built-in default (YEnumTypeSetting,
// model/parameters/YEnumTypeSetting.h), so a description that names nothing known still gets the
// type's usual entry.
//
// The control type registry's value table calls the create operations
// (gui/system/YDescriptionCreators.h). GUI thread; the name sets may be read from any thread.
#pragma once

#include <memory>

#include "core/text/YKeywordSets.h"
#include "gui/controls/captions/YStandardIcons.h"
#include "gui/describe/YEnumTypeNames.h"
#include "model/parameters/YEnumTypeSetting.h"

class YXMLItem;

// The lists and their fallbacks.
inline constexpr YEnumTypeList kStdIconList = yenumtype_detail::ListOver<gStandardIconKeywords>(0);
inline constexpr YEnumTypeList kStdBitmapList = yenumtype_detail::ListOver<gCaptionBitmapKeywords>(0);
// 16 kinds over a set of the 14 named ones.
inline constexpr YEnumTypeList kStdCursorList{&kStandardCursorNames, kStandardCursorCount, 0,
                                              &yenumtype_detail::FindIn<gStandardCursorKeywords>};
inline constexpr YEnumTypeList kStdFontList = yenumtype_detail::ListOver<gFontKeywords>(0);
inline constexpr YEnumTypeList kStdColorList = yenumtype_detail::ListOver<gStdColorKeywords>(1);
inline constexpr YEnumTypeList kHorizontalObjectLayoutList =
    yenumtype_detail::ListOver<gHorizontalObjectLayoutKeywords>(1);
inline constexpr YEnumTypeList kVerticalObjectLayoutList = yenumtype_detail::ListOver<gVerticalObjectLayoutKeywords>(1);
inline constexpr YEnumTypeList kLanguageList = yenumtype_detail::ListOver<gLanguageKeywords>(31);
inline constexpr YEnumTypeList kCountryList = yenumtype_detail::ListOver<gCountryKeywords>(0);
inline constexpr YEnumTypeList kThreadPriorityList = yenumtype_detail::ListOver<gThreadPriorityKeywords>(3);
inline constexpr YEnumTypeList kControlTypeList = yenumtype_detail::ListOver<gControlTypeKeywords>(2);
inline constexpr YEnumTypeList kCaptionTypeList = yenumtype_detail::ListOver<gCaptionTypeKeywords>(0);
inline constexpr YEnumTypeList kModalValueList = yenumtype_detail::ListOver<gModalValueKeywords>(0);
inline constexpr YEnumTypeList kCheckBoxStateList = yenumtype_detail::ListOver<gCheckBoxStateKeywords>(0);

// "stdicon": the standard icon numbers (gui/controls/captions/YStandardIcons.h), 0 "left" by default.
using YStdIconSetting = YEnumTypeSetting<kStdIconList>;
// "stdbitmap": "yes", "no", "notice", "question", "exclamation"; 0.
using YStdBitmapSetting = YEnumTypeSetting<kStdBitmapList>;
// "stdcursor": the window system's cursor kinds, 14 and 15 unnamed; 0 "arrow".
using YStdCursorSetting = YEnumTypeSetting<kStdCursorList>;
// "stdfont": the font kinds of the control property "font", "normal" to "large4"; 0.
using YStdFontSetting = YEnumTypeSetting<kStdFontList>;
// "stdcolor": "text", "shape", "red", "green", "blue"; 1 "shape".
using YStdColorSetting = YEnumTypeSetting<kStdColorList>;
// "horizontalobjectlayout": "Left", "Center", "Right"; 1.
using YHorizontalObjectLayoutSetting = YEnumTypeSetting<kHorizontalObjectLayoutList>;
// "verticalobjectlayout": "Top", "Center", "Bottom"; 1.
using YVerticalObjectLayoutSetting = YEnumTypeSetting<kVerticalObjectLayoutList>;
// "language": the 142 languages; 31 "English".
using YLanguageSetting = YEnumTypeSetting<kLanguageList>;
// "country": the 241 countries; 0 "Default".
using YCountrySetting = YEnumTypeSetting<kCountryList>;
// "threadpriority": the YThread::SetPriority levels "Idle" to "Critical"; 3 "Normal".
using YThreadPrioritySetting = YEnumTypeSetting<kThreadPriorityList>;
// "controltype": the 25 control types "empty" to "menubar"; 2 "window".
using YControlTypeSetting = YEnumTypeSetting<kControlTypeList>;
// "captiontype": "none", "small", "normal", "large"; 0.
using YCaptionTypeSetting = YEnumTypeSetting<kCaptionTypeList>;
// "modalvalue": the modal window results "none", "ok", "cancel", "yes", "no"; 0.
using YModalValueSetting = YEnumTypeSetting<kModalValueList>;
// "checkboxstate": "off", "on", "grayed"; 0.
using YCheckBoxStateSetting = YEnumTypeSetting<kCheckBoxStateList>;

extern template class YEnumTypeSetting<kStdIconList>;
extern template class YEnumTypeSetting<kStdBitmapList>;
extern template class YEnumTypeSetting<kStdCursorList>;
extern template class YEnumTypeSetting<kStdFontList>;
extern template class YEnumTypeSetting<kStdColorList>;
extern template class YEnumTypeSetting<kHorizontalObjectLayoutList>;
extern template class YEnumTypeSetting<kVerticalObjectLayoutList>;
extern template class YEnumTypeSetting<kLanguageList>;
extern template class YEnumTypeSetting<kCountryList>;
extern template class YEnumTypeSetting<kThreadPriorityList>;
extern template class YEnumTypeSetting<kControlTypeList>;
extern template class YEnumTypeSetting<kCaptionTypeList>;
extern template class YEnumTypeSetting<kModalValueList>;
extern template class YEnumTypeSetting<kCheckBoxStateList>;

// The create operations: each makes its setting and applies the element.
std::unique_ptr<YSetting> CreateStdIconSetting(YXMLItem& element);
std::unique_ptr<YSetting> CreateStdBitmapSetting(YXMLItem& element);
std::unique_ptr<YSetting> CreateStdCursorSetting(YXMLItem& element);
std::unique_ptr<YSetting> CreateStdFontSetting(YXMLItem& element);
std::unique_ptr<YSetting> CreateStdColorSetting(YXMLItem& element);
std::unique_ptr<YSetting> CreateHorizontalObjectLayoutSetting(YXMLItem& element);
std::unique_ptr<YSetting> CreateVerticalObjectLayoutSetting(YXMLItem& element);
std::unique_ptr<YSetting> CreateLanguageSetting(YXMLItem& element);
std::unique_ptr<YSetting> CreateCountrySetting(YXMLItem& element);
std::unique_ptr<YSetting> CreateThreadPrioritySetting(YXMLItem& element);
std::unique_ptr<YSetting> CreateControlTypeSetting(YXMLItem& element);
std::unique_ptr<YSetting> CreateCaptionTypeSetting(YXMLItem& element);
std::unique_ptr<YSetting> CreateModalValueSetting(YXMLItem& element);
std::unique_ptr<YSetting> CreateCheckBoxStateSetting(YXMLItem& element);
