// The name lists of the enumerated description value types that only those types read: the cursor
// kinds, the languages and the countries. Every position is a value stored in descriptions and
// window states, so no name ever moves: the language list ends with "Nynorsk" after "Zulu", and a
// few countries stand after the one they were first listed with ("IvoryCoast" after "CostaRica").
// The names are English words in CamelCase; nothing here knows ISO codes or locales.
//
//   const int32_t german = gLanguageKeywords.Find(YString("german"));   // 42
//   const char* name = kCountryNames[82];                                // "Germany"
//
// The lists of the other enumerated types are shared with the control properties, captions and
// formatted text (core/text/YKeywordSets.h, gui/controls/captions/YStandardIcons.h).
#pragma once

#include <cstdint>

#include "core/text/YKeywordSet.h"

inline constexpr int32_t kStandardCursorCount = 16;
inline constexpr int32_t kLanguageCount = 142;
inline constexpr int32_t kCountryCount = 241;

// The 16 cursor kinds of the window system by number; 14 and 15 have no name (empty texts).
extern const char* const* const kStandardCursorNames;
// The 14 named cursor kinds, 0 "arrow" to 13 "hollow".
extern YKeywordSet<14> gStandardCursorKeywords;
// 0 "Default", 1 "C", 2 "Abkhazian" ... 140 "Zulu", 141 "Nynorsk".
extern const char* const kLanguageNames[kLanguageCount];
extern YKeywordSet<kLanguageCount> gLanguageKeywords;
// 0 "Default", 1 "Afghanistan" ... 240 "Zimbabwe".
extern const char* const kCountryNames[kCountryCount];
extern YKeywordSet<kCountryCount> gCountryKeywords;
