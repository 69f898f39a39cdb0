// Accent folding and the folded / natural text comparisons.
//
// Names are matched throughout the framework without regard to accents (and, for the plain folded
// family, ASCII case). 8-bit text is Latin-1: each byte is the unit of the same value.
//
// Naming of the comparison families: the two letters after the family name tell the width of the
// first and the second text (A = 8-bit, W = 16-bit). Every walk stops at count units or at the end
// of both texts (a text that ends earlier compares lower).
#pragma once

#include <cstdint>

// Number of (accented unit, base unit) pairs in the accent table.
inline constexpr int32_t kAccentTableSize = 988;

// The table itself, strictly ascending by the accented unit: pairs [2i] = accented, [2i + 1] = base.
extern const char16_t kAccentTable[kAccentTableSize * 2];

// The table search behind FoldAccent, for units from 192 up.
char16_t FoldAccentLookup(char16_t unit) noexcept;

// The unaccented base unit of a unit, or the unit itself. Units below 192 never touch the table.
inline char16_t FoldAccent(char16_t unit) noexcept { return unit < 192 ? unit : FoldAccentLookup(unit); }

// Folded, ASCII case-insensitive: negative, zero or positive.
int32_t CompareTextFoldedAA(const char* a, const char* b, int32_t count) noexcept;
int32_t CompareTextFoldedAW(const char* a, const char16_t* b, int32_t count) noexcept;
int32_t CompareTextFoldedWA(const char16_t* a, const char* b, int32_t count) noexcept;
int32_t CompareTextFoldedWW(const char16_t* a, const char16_t* b, int32_t count) noexcept;

// Folded, case kept ('A' and 'a' differ, 'É' and 'E' are equal).
int32_t CompareTextFoldedCaseAA(const char* a, const char* b, int32_t count) noexcept;
int32_t CompareTextFoldedCaseAW(const char* a, const char16_t* b, int32_t count) noexcept;
int32_t CompareTextFoldedCaseWA(const char16_t* a, const char* b, int32_t count) noexcept;
int32_t CompareTextFoldedCaseWW(const char16_t* a, const char16_t* b, int32_t count) noexcept;

// Natural order: numbers at the same spot compare by value ('Take 9' before 'Take 10').
int32_t CompareTextNaturalAA(const char* a, const char* b, int32_t count) noexcept;
int32_t CompareTextNaturalAW(const char* a, const char16_t* b, int32_t count) noexcept;
int32_t CompareTextNaturalWA(const char16_t* a, const char* b, int32_t count) noexcept;
int32_t CompareTextNaturalWW(const char16_t* a, const char16_t* b, int32_t count) noexcept;

// ASCII lower case of a folded unit: the key step of every case-insensitive name match.
inline char16_t FoldAccentLower(char16_t unit) noexcept {
  char16_t u = FoldAccent(unit);
  return (u >= u'A' && u <= u'Z') ? static_cast<char16_t>(u + 32) : u;
}

class YString;

// Natural comparison of two strings, whatever their storage kinds; the sort callback of name lists.
int32_t CompareStringsNatural(const YString& a, const YString& b) noexcept;
