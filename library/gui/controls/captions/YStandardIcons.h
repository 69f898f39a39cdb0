// The standard icons: 138 pictures every style draws, addressed by number in captions, menus and
// GUI descriptions. The numbers are stored in descriptions, so they never change.
//
//   const int32_t help = FindStandardIcon(YString("Help"));   // 30
//   const char* name = GetStandardIconName(help);             // "help"
#pragma once

#include <cstdint>

#include "core/text/YKeywordSet.h"

class YString;

inline constexpr int32_t kStandardIconCount = 138;

// The name set behind FindStandardIcon, shared with the "stdicon" value type so that a name means
// one icon wherever it is read.
extern YKeywordSet<kStandardIconCount> gStandardIconKeywords;

// The icon's number (ASCII case ignored), or -1 for a name that is none of them (also empty names).
int32_t FindStandardIcon(const YString& name) noexcept;
// The name of icon number 0 to 137; an empty text for any other number, which then shows no icon.
const char* GetStandardIconName(int32_t number) noexcept;
