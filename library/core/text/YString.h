// YString: the framework's UTF-16 string with three storage kinds.
//
//  kind 0  borrowed zero-terminated 8-bit text (Latin-1), never written: a program literal, or the
//          shared empty text
//  kind 1  inline units inside the object, followed by a zero unit
//  kind 2  a shared heap block [capacity int32][reference count int32][units...][0], copy on write
//
// The twins YShortString and YTinyString are the same template with a smaller inline room; a heap
// block can be shared among all three types.
//
// Borrowing contract. A string borrows 8-bit text only when the compiler can prove the text lives
// as long as the program: a string literal, or a constexpr char array with static storage. The
// literal constructor is consteval, so anything else that looks like one fails to compile instead of
// borrowing. Every run-time `const char*` (and every non-const char array) is copied and widened
// into the string's own storage, so the caller may free or overwrite its buffer at once. The one
// unchecked exception is YString::FromStaticText, for static tables of literal pointers.
//
//   YString title("Gain");                // kind 0, points at the literal, no copy
//   static constexpr char kName[] = "EQ";
//   YString name(kName);                  // kind 0, points at kName
//   char line[64];  ReadLine(line);
//   YString text(line);                   // kind 1 or 2, a copy; line may be reused
//   const char local[] = "x";
//   YString bad(local);                   // does not compile: not a constant (use FromBytes)
//   YString pick(on ? YString("yes") : YString("no!"));  // choosing between literals: one string
//                                         // per branch (`on ? "yes" : "no!"` is a non-constant array)
//
// Copies of a kind-0 string borrow the same literal, which is safe by the same contract.
#pragma once

#include <atomic>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// clang 14 (the fuzzing builds) crashes generating code for consteval constructors of derived
// classes; there the literal constructors are constexpr, and the g++ builds keep the rule enforced.
#if defined(__clang__) && __clang_major__ < 15
#define Y_LITERAL_CONSTRUCTOR constexpr
#else
#define Y_LITERAL_CONSTRUCTOR consteval
#endif

namespace ystring_detail {

// Header in front of the first unit of a heap block.
struct BlockHeader {
  int32_t capacity;                 // size of the whole block in bytes, header included
  std::atomic<int32_t> references;  // number of strings pointing here
};
static_assert(sizeof(BlockHeader) == 8, "heap block header is two 32-bit fields");

// The largest length whose rule size still fits the signed 32-bit capacity field.
inline constexpr int32_t kMaxLength = 536870907;

// Every growth goes through these two checks before any memory is touched, so a length past
// kMaxLength is refused with "The text is too long." (YException, kErrorInvalidArgument) instead of
// wrapping the 32-bit block size and writing past a block.
// length + added, computed in 64 bits; throws when it is negative or above kMaxLength.
int32_t GrownLength(int32_t length, int64_t added);
// Size in bytes of a block for n units: the next power of two not below 2n + 10. Throws for n
// outside 0 ... kMaxLength.
int32_t BlockSizeFor(int32_t units);

// A new block for n units with reference count 1; returns the pointer to its first unit.
char16_t* AllocateBlock(int32_t units);
// Grows a block held once to the rule size for n units (never shrinks); returns the new text pointer.
char16_t* GrowBlock(char16_t* text, int32_t units);
void FreeBlock(char16_t* text);

inline BlockHeader* HeaderOf(const char16_t* text) {
  return reinterpret_cast<BlockHeader*>(const_cast<char*>(reinterpret_cast<const char*>(text)) - sizeof(BlockHeader));
}
inline void AddReference(const char16_t* text) { HeaderOf(text)->references.fetch_add(1, std::memory_order_relaxed); }
// Drops one reference; frees the block when this was the last one (one atomic step, so one holder frees).
void ReleaseReference(char16_t* text) noexcept;

// The shared empty 8-bit text that every empty string points at.
extern const char kEmptyText[1];

// Length up to the first zero; evaluated at compile time for literals.
constexpr int32_t LiteralLength(const char* text) noexcept {
  int32_t n = 0;
  while (text[n] != 0) ++n;
  return n;
}

// The char arrays that may be borrowed: const ones only. A non-const array can change after the
// string is made, so it goes to the copying constructor.
template <class C>
concept LiteralChar = std::same_as<C, const char>;
// The run-time 8-bit pointers the copying constructor accepts.
template <class P>
concept TextPointer = std::same_as<P, const char*> || std::same_as<P, char*>;

// A literal's address and length, taken at compile time; the parameter type of the functions that
// keep a literal by reference (a run-time pointer does not convert).
struct LiteralText {
  template <class C, size_t N>
    requires LiteralChar<C>
  Y_LITERAL_CONSTRUCTOR LiteralText(C (&literal)[N]) noexcept : text(literal), length(LiteralLength(literal)) {}

  const char* text;
  int32_t length;
};

}  // namespace ystring_detail

class YBuffer;
using YByteBuffer = YBuffer;
class YTinyString;
class YCharacterFilter;
class YStringArray;
class YVariant;

template <int InlineUnits>
class YStringStorage {
 public:
  static constexpr int32_t kInlineUnits = InlineUnits;
  static constexpr int32_t kInlineLimit = InlineUnits - 1;  // longest inline text
  enum Kind : int32_t { kNarrow = 0, kInline = 1, kHeap = 2 };

  YStringStorage() noexcept : length_(0), kind_(kNarrow) { narrow_ = ystring_detail::kEmptyText; }

  // A literal is referenced in place, never copied (see the borrowing contract at the top).
  //
  // Overload resolution: for a const char array this template and the pointer template below are
  // equally good conversions (array-to-pointer does not count against the pointer), so partial
  // ordering decides, and a reference to an array is more specialised than a by-value parameter.
  // A plain `const char*` constructor would win instead (at equal rank a non-template beats a
  // template) and silently copy every literal, which is why the pointer constructor is a template.
  template <class C, size_t N>
    requires ystring_detail::LiteralChar<C>
  Y_LITERAL_CONSTRUCTOR YStringStorage(C (&literal)[N]) noexcept
      : length_(ystring_detail::LiteralLength(literal)), kind_(kNarrow), narrow_(literal) {}

  // Run-time 8-bit text (Latin-1, zero-terminated, not null) is copied; the caller keeps its buffer.
  // Throws "The text is too long." past kMaxLength units.
  template <class P>
    requires ystring_detail::TextPointer<P>
  YStringStorage(P text) : length_(0), kind_(kNarrow) {
    narrow_ = ystring_detail::kEmptyText;
    CopyZeroTerminated(text);
  }
  // Copies length bytes of 8-bit text (Latin-1); the bytes need no zero after them.
  YStringStorage(const char* text, int32_t length) : length_(0), kind_(kNarrow) {
    narrow_ = ystring_detail::kEmptyText;
    if (length > 0) SetOwnedBytes(text, length);
  }

  YStringStorage(const YStringStorage& other) noexcept { CopyFrom(other); }
  template <int M>
  explicit YStringStorage(const YStringStorage<M>& other) noexcept { CopyFrom(other); }

  YStringStorage(YStringStorage&& other) noexcept { TakeFrom(other); }

  ~YStringStorage() { Release(); }

  YStringStorage& operator=(const YStringStorage& other) noexcept { return Assign(other); }
  YStringStorage& operator=(YStringStorage&& other) noexcept {
    if (this != &other) {
      Release();
      TakeFrom(other);
    }
    return *this;
  }

  template <int M>
  YStringStorage& Assign(const YStringStorage<M>& other) noexcept {
    if (static_cast<const void*>(this) == static_cast<const void*>(&other)) return *this;
    Release();
    CopyFrom(other);
    return *this;
  }
  // Borrows a literal; only a literal converts (a run-time pointer does not compile).
  YStringStorage& AssignLiteral(ystring_detail::LiteralText literal) noexcept {
    Release();
    SetNarrow(literal.text, literal.length);
    return *this;
  }

  int32_t Length() const noexcept { return length_; }
  bool IsEmpty() const noexcept { return length_ == 0; }
  int32_t GetKind() const noexcept { return kind_; }
  bool Is8Bit() const noexcept { return kind_ == kNarrow; }

  // 8-bit text of a kind-0 string; null for the other kinds.
  const char* Data8() const noexcept { return kind_ == kNarrow ? narrow_ : nullptr; }
  // 16-bit text of a kind-1 or kind-2 string; null for kind 0.
  const char16_t* Data16() const noexcept {
    return kind_ == kInline ? inline_ : (kind_ == kHeap ? heap_ : nullptr);
  }
  // Unit i read as UTF-16 (8-bit bytes as Latin-1); i must lie in [0, length].
  char16_t At(int32_t i) const noexcept {
    return kind_ == kNarrow ? static_cast<char16_t>(static_cast<unsigned char>(narrow_[i]))
                            : (kind_ == kInline ? inline_[i] : heap_[i]);
  }
  char16_t operator[](int32_t i) const noexcept { return At(i); }

  // Gives this a 16-bit buffer of its own, text unchanged.
  void MakeUnique();
  // Ensures this owns a 16-bit buffer with room for n units and a zero. Throws "The text is too
  // long." above kMaxLength, leaving the string unchanged.
  void Reserve(int32_t n);
  // Removes count units at start, clipped to the text.
  void Remove(int32_t start, int32_t count);

  // The owned 16-bit buffer after MakeUnique or Reserve.
  char16_t* WritableData() noexcept { return kind_ == kInline ? inline_ : heap_; }
  // Sets the length of an owned buffer and writes the zero after it (room must have been reserved).
  void SetLength(int32_t n) noexcept {
    WritableData()[n] = 0;
    length_ = n;
  }

  // Inspection of the heap block (0 for the other kinds).
  int32_t BlockReferences() const noexcept {
    return kind_ == kHeap ? ystring_detail::HeaderOf(heap_)->references.load(std::memory_order_relaxed) : 0;
  }
  int32_t BlockCapacity() const noexcept { return kind_ == kHeap ? ystring_detail::HeaderOf(heap_)->capacity : 0; }
  const void* StoragePointer() const noexcept {
    return kind_ == kNarrow ? static_cast<const void*>(narrow_)
                            : (kind_ == kHeap ? static_cast<const void*>(heap_) : static_cast<const void*>(inline_));
  }

 protected:
  template <int M>
  friend class YStringStorage;

  void SetNarrow(const char* text, int32_t length) noexcept {
    length_ = length;
    kind_ = kNarrow;
    narrow_ = text;
  }

  void Release() noexcept {
    if (kind_ == kHeap) ystring_detail::ReleaseReference(heap_);
    length_ = 0;
    kind_ = kNarrow;
    narrow_ = ystring_detail::kEmptyText;
  }

  // The copy rules: 8-bit stays borrowed, short texts go inline, long heap texts share the block.
  template <int M>
  void CopyFrom(const YStringStorage<M>& source) noexcept;

  void TakeFrom(YStringStorage& other) noexcept {
    length_ = other.length_;
    kind_ = other.kind_;
    if (kind_ == kInline) {
      CopyUnits(inline_, other.inline_, length_ + 1);
    } else if (kind_ == kHeap) {
      heap_ = other.heap_;
      other.kind_ = kNarrow;
    } else {
      narrow_ = other.narrow_;
    }
    other.length_ = 0;
    other.narrow_ = ystring_detail::kEmptyText;
  }

  // Builds a fresh owned buffer for n units from units (16-bit) or bytes (8-bit); zero appended.
  // The block is allocated before anything changes, so a refused length leaves the string as it was.
  void SetOwnedUnits(const char16_t* units, int32_t n);
  void SetOwnedBytes(const char* bytes, int32_t n);
  // Both of them: fill(destination) writes the n units.
  template <typename Fill>
  void SetOwned(int32_t n, Fill fill);
  // An owned copy of zero-terminated 8-bit text; an empty text stays the shared empty text.
  void CopyZeroTerminated(const char* text);

  static void CopyUnits(char16_t* to, const char16_t* from, int32_t n) noexcept {
    __builtin_memcpy(to, from, static_cast<size_t>(n) * sizeof(char16_t));
  }
  static void WidenBytes(char16_t* to, const char* from, int32_t n) noexcept {
    for (int32_t i = 0; i < n; ++i) to[i] = static_cast<char16_t>(static_cast<unsigned char>(from[i]));
  }

  int32_t length_;
  int32_t kind_;
  union {
    const char* narrow_;
    char16_t* heap_;
    char16_t inline_[InlineUnits];
  };
};

class YString : public YStringStorage<60> {
 public:
  using YStringStorage<60>::YStringStorage;
  // Restated rather than inherited: g++ 12 turns an inherited consteval constructor into a constexpr
  // one that passes 'this' to it, which is not a constant expression.
  template <class C, size_t N>
    requires ystring_detail::LiteralChar<C>
  Y_LITERAL_CONSTRUCTOR YString(C (&literal)[N]) noexcept : YStringStorage<60>(literal) {}
  YString() noexcept = default;
  YString(const YString&) noexcept = default;
  YString(YString&&) noexcept = default;
  YString& operator=(const YString&) noexcept = default;
  YString& operator=(YString&&) noexcept = default;
  template <int M>
  explicit YString(const YStringStorage<M>& other) noexcept : YStringStorage<60>(other) {}

  // Borrows zero-terminated 8-bit text that stays alive and unchanged for the rest of the program:
  // a literal reached through a table of pointers, say. Nothing checks that promise, so prefer the
  // literal constructor, which the compiler checks; use this only for static tables.
  static YString FromStaticText(const char* text) noexcept {
    YString s;
    s.SetNarrow(text, ystring_detail::LiteralLength(text));
    return s;
  }
  // Owned copies of 16-bit or 8-bit text (never borrowed).
  static YString FromUnits(const char16_t* units, int32_t n);
  static YString FromUnits(std::u16string_view text) { return FromUnits(text.data(), static_cast<int32_t>(text.size())); }
  static YString FromBytes(const char* bytes, int32_t n);  // Latin-1 widening
  // UTF-8 in and out by the one rule set of YUTF8.h (the codecs follow it too): broken sequences
  // become U+0001, stray bytes and the byte-order mark are dropped; unpaired surrogates are dropped.
  static YString FromUTF8(std::string_view text);

  YString& Assign(const YString& other) noexcept {
    YStringStorage<60>::Assign(other);
    return *this;
  }

  // Appending, in place; the block grows by powers of two, so n appends cost O(n) copies in all.
  // A result longer than kMaxLength throws "The text is too long." and leaves the string unchanged.
  YString& Append(const YString& other);
  YString& Append(const char16_t* units, int32_t n);
  YString& AppendChar(char16_t unit);
  YString& operator+=(const YString& other) { return Append(other); }
  YString& operator+=(char16_t unit) { return AppendChar(unit); }

  // Exact unit-by-unit equality, whatever the kinds.
  bool Equals(const YString& other) const noexcept;
  friend bool operator==(const YString& a, const YString& b) noexcept { return a.Equals(b); }

  // Replaces every unit 'from' with 'to' and returns how many were replaced. A non-empty text is
  // always left with a 16-bit buffer of its own (a borrowed or shared one is copied first), even
  // when nothing matches; an empty text is left as it was.
  int32_t ReplaceChar(char16_t from, char16_t to);

  // a, " - ", b: the display form of a prefixed name. A prefix ending in "- " gets no second
  // separator; an empty a gives b and an empty b gives a.
  static YString JoinWithDash(const YString& a, const YString& b);

  // Accent folding (defined with the folded comparisons): makes the buffer this string's own
  // 16-bit buffer and replaces every accented unit by its base unit.
  void FoldAccents();
  // An owned 8-bit copy; units from 256 up give the low byte of their base unit.
  YByteBuffer CopyToAnsiBuffer(bool terminate) const;
  // The text as 8-bit bytes in out (an 8-bit string is attached, not copied); returns out.
  YBuffer& ToAnsiBuffer(YBuffer& out, bool terminate) const;

  // A YString from a tiny twin (defined with the twins).
  static YString FromTinyString(const YTinyString& tiny) noexcept;

  // Removes, in place, every unit from 1 to 8 and from 11 to 31 (TAB and LF stay); defined with
  // the stream utilities that turn stream bytes into text.
  void RemoveControlCharacters();
  // Puts the text on the system clipboard as zero-terminated UTF-16 (format 13); an empty text puts
  // the zero unit alone. Defined with the clipboard functions (core/system/YClipboard.h), which
  // say what it throws.
  void CopyToClipboard() const;

  // Mark-up of the rich-text captions and questions (both defined with the XML entity table).
  // Turns mark-up into plain text in place: "<br />", "<br/>" and "<br>" (any case) become a line
  // feed, every other tag from '<' to the next '>' goes, a stray '>' goes, then the character
  // entities are decoded. A '<' that no '>' closes is kept with the text after it: it is not a tag.
  void StripMarkup();
  // The text with '&', '<' and '>' written as entities, so that a name inserted into mark-up shows
  // literally. StripMarkup gives such a text back.
  static YString EscapeMarkup(const YString& text);

  // Text operations. Case mapping is ASCII only ('A'-'Z'); whitespace is every unit of 32 or below.
  // Index of the first case-insensitive match at or after start (a negative start counts as 0), or
  // -1; an empty needle is found at start, and a start beyond the end finds nothing.
  int32_t FindNoCase(const YString& needle, int32_t start = 0) const noexcept;
  // Index of the last case-insensitive match at or before start, or -1.
  int32_t ReverseFindNoCase(const YString& needle, int32_t start = INT32_MAX) const noexcept;
  // Accent-folded, case-insensitive comparison of count units from index with other from otherIndex:
  // 0 when equal, else the difference of the first differing folded units. Units outside either
  // text read as 0 (negative indices count as 0), so the walk stays within both texts.
  int32_t CompareRangeNoCase(int32_t index, const YString& other, int32_t otherIndex, int32_t count) const noexcept;
  // Accent-folded comparison with case kept ("A" and "a" differ, an accented letter equals its base
  // letter of the same case) of count units of text from position with other from otherPosition:
  // 0 when they match (and for a count of 0 or less), else the difference of the first differing
  // folded units. The walk ends at the end of both texts; a text that ends first compares lower.
  // Positions are brought into 0 ... length. Ids are compared whole: positions 0, count the length.
  static int32_t CompareIgnoringAccentsAt(const YString& text, int32_t position, const YString& other,
                                          int32_t otherPosition, int32_t count) noexcept;
  void MakeLower();
  // Every unit from 'a' to 'z' becomes its capital; every other unit (accented letters too) stays.
  void ToUpperASCII();
  // count units from start, clipped to the text.
  YString Substring(int32_t start, int32_t count) const;
  void TrimLeft();
  void TrimRight();
  void RemoveWhitespace();
  // Removes every unit that is not an ASCII letter or digit (a name fit for a file or a key).
  void KeepAlphanumeric();
  // Removes count units at start and puts text in their place. start is clipped to 0 ... length and
  // count to what follows start (a negative count removes nothing), so any range is safe. A result
  // longer than kMaxLength throws "The text is too long." and leaves the string unchanged.
  void ReplaceRange(int32_t start, int32_t count, const YString& text);
  // Replaces every occurrence of unit (ASCII case ignored: 'a' also replaces 'A') by text and
  // returns how many were replaced. The search goes on after each inserted text, so a text that
  // holds the unit is not replaced again ("a&b" with '&' and "&&" gives "a&&b"). All or nothing: a
  // result longer than kMaxLength throws "The text is too long." and leaves the string unchanged.
  int32_t ReplaceCharByText(char16_t unit, const YString& text);
  // ReplaceCharByText for each unit of units in turn (a later unit also meets the texts an earlier
  // one put in); returns the total count. All or nothing as ReplaceCharByText; units may be this
  // string itself.
  int32_t ReplaceCharsByText(const YString& units, const YString& text);
  // The string becomes the variant's text (YVariant::ToString: integers in decimal, floats with six
  // decimals, doubles with up to twelve significant digits, buffers as "$" + Base64); defined with
  // YVariant. Returns this string.
  YString& AssignVariantText(const YVariant& value);
  // Keeps only the units the filter accepts.
  void Filter(const YCharacterFilter& filter);
  // Splitting (defined with YStringArray). Each piece up to a separator is appended to target as a
  // substring; a separator where a piece would begin appends a copy of filler instead. So one
  // separator between pieces adds nothing, each further one adds a filler, a leading one adds a
  // filler and a single trailing one adds nothing; an empty text appends nothing.
  void Split(char16_t separator, YStringArray& target, const YString& filler) const;
  // The same with every unit of 32 or below as separator: the words of the text.
  void SplitWords(YStringArray& target, const YString& filler) const;
  // The number at the start of the text; ',' is read as '.'; 0 when there is none.
  double ToDouble() const noexcept;

  // ---- exact searches, insertion and word splitting ----
  // Index of the first exact (case-sensitive) match at or after start (a negative start counts as
  // 0), or -1; an empty needle is found at start, and a start beyond the end finds nothing. Either
  // text may be 8-bit or 16-bit.
  int32_t Find(const YString& needle, int32_t start = 0) const noexcept;
  // Index of the last exact match that starts at or before start, or -1.
  int32_t ReverseFind(const YString& needle, int32_t start = INT32_MAX) const noexcept;
  // Puts text in at index, which is clipped to 0 ... length. Throws as ReplaceRange.
  void Insert(int32_t index, const YString& text);
  // The words of the text (runs of ASCII letters and digits; defined with YStringArray). With
  // YWordNumbers::Join a word takes along the numbers that follow it: "Band 1 - Gain" gives
  // "Band 1" and "Gain", while "Band 1st Gain" gives "Band", "1st" and "Gain" (a number run into
  // letters is a word of its own). A text without any word character gives one empty word.
  enum class YWordNumbers : uint8_t { Separate, Join };
  void SplitWords(YStringArray& target, YWordNumbers numbers) const;

  std::u16string ToU16() const;
  std::string ToUTF8() const;  // see FromUTF8

  static const YString& Empty();

 public:
  // ---- 8-bit text from hosts ----
  // Sets the string to zero-terminated 8-bit text, each byte one unit of the same value (0xE9 is
  // U+00E9; no code page). Up to 59 bytes go inline, longer texts into a new shared block of the
  // rule size. The text is copied, so the caller may reuse its buffer at once. Returns *this.
  YString& AssignASCII(const char* text);

 public:
  // ---- short names for hosts ----
  // The text fitted into maximum units for hosts with small name fields: unchanged when it fits;
  // else split into words at every unit of 32 or below (each such unit ends a word, so runs give
  // empty words), each word's first letter a-z raised, the words joined without separators and,
  // when still too long, every word cut to the greatest common length that fits ("Master Bypass",
  // 8: "MastBypa"). When not even one unit per word fits, the initials are cut to maximum.
  YString Shorten(int32_t maximum) const;

 public:
  // ---- 16-bit text for hosts ----
  // The text as 16-bit units in out, with a zero unit after it when terminate asks (size = units x
  // 2 bytes). A string held as 16-bit text lends its own storage, no copy: out is then valid only
  // while this string stays unchanged. An 8-bit string is widened into a block out owns, each byte
  // zero-extended (0xE9 is U+00E9). Returns out.
  YByteBuffer& ToWideBuffer(YByteBuffer& out, bool terminate) const;
  // Sets the string to zero-terminated 16-bit text (null: empty). Up to 59 units go inline, longer
  // texts into a new shared block; the old shared block is released. Returns *this.
  YString& AssignWide(const char16_t* text);
};

YString operator+(const YString& a, const YString& b);
