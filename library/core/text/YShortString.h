// The string twins YShortString (23 inline units) and YTinyString (3 inline units), and
// YHashedName, a short name with its case-insensitive hash.
//
// The twins share the storage kinds and the heap block format of YString, so a block made for one
// type can be held by the others; converting keeps a borrowed literal borrowed, puts texts that fit
// inline, shares heap blocks and gives an inline source too long for the target a private block.
#pragma once

#include <cstdint>

#include "core/text/YString.h"

class YShortString : public YStringStorage<24> {
 public:
  using YStringStorage<24>::YStringStorage;
  // Restated, not inherited, for the same g++ 12 reason as in YString.
  template <class C, size_t N>
    requires ystring_detail::LiteralChar<C>
  Y_LITERAL_CONSTRUCTOR YShortString(C (&literal)[N]) noexcept : YStringStorage<24>(literal) {}
  YShortString() noexcept = default;
  YShortString(const YShortString&) noexcept = default;
  YShortString(YShortString&&) noexcept = default;
  YShortString& operator=(const YShortString&) noexcept = default;
  YShortString& operator=(YShortString&&) noexcept = default;
  template <int M>
  explicit YShortString(const YStringStorage<M>& other) noexcept : YStringStorage<24>(other) {}

  static YShortString FromString(const YString& text) noexcept { return YShortString(text); }
  static YShortString Copy(const YShortString& text) noexcept { return YShortString(text); }
  YString ToString() const noexcept { return YString(*this); }
};

class YTinyString : public YStringStorage<4> {
 public:
  using YStringStorage<4>::YStringStorage;
  // Restated, not inherited, for the same g++ 12 reason as in YString.
  template <class C, size_t N>
    requires ystring_detail::LiteralChar<C>
  Y_LITERAL_CONSTRUCTOR YTinyString(C (&literal)[N]) noexcept : YStringStorage<4>(literal) {}
  YTinyString() noexcept = default;
  YTinyString(const YTinyString&) noexcept = default;
  YTinyString(YTinyString&&) noexcept = default;
  YTinyString& operator=(const YTinyString&) noexcept = default;
  YTinyString& operator=(YTinyString&&) noexcept = default;
  template <int M>
  explicit YTinyString(const YStringStorage<M>& other) noexcept : YStringStorage<4>(other) {}

  static YTinyString FromString(const YString& text) noexcept { return YTinyString(text); }
  // A text of a static table (help texts written in the source): referred to, never copied.
  static YTinyString FromStaticText(const char* text) noexcept { return YTinyString(YString::FromStaticText(text)); }
  static YTinyString Copy(const YTinyString& text) noexcept { return YTinyString(text); }
  YString ToString() const noexcept { return YString(*this); }
};

// The one-at-a-time hash over a name's units with 'A'-'Z' taken as 'a'-'z' (8-bit text read as
// Latin-1, so both forms of a name hash alike). Accents are not folded; the empty name gives 0.
int32_t HashNameUnits(const char* bytes, int32_t count) noexcept;
int32_t HashNameUnits(const char16_t* units, int32_t count) noexcept;
template <int N>
int32_t HashName(const YStringStorage<N>& name) noexcept {
  return name.Is8Bit() ? HashNameUnits(name.Data8(), name.Length()) : HashNameUnits(name.Data16(), name.Length());
}

class YHashedName {
 public:
  YHashedName() noexcept = default;
  explicit YHashedName(const YString& name) noexcept { Assign(name); }

  // Both set the name and its hash together; Assign returns the hash.
  int32_t Assign(const YString& name) noexcept;
  void AssignShort(const YShortString& name) noexcept;

  int32_t GetHash() const noexcept { return hash_; }
  const YShortString& GetName() const noexcept { return name_; }

  // 0 when the names match: the hash difference when the hashes differ, else the accent-folded,
  // ASCII case-insensitive comparison of the two names.
  static int32_t Compare(const YHashedName& a, const YHashedName& b) noexcept;

 private:
  int32_t hash_ = 0;
  YShortString name_;
};
