/*
 * Implements the string storage shared by the inline sizes 60, 24 and 4, and the YString
 * operations built on it. A text is borrowed 8-bit, inline 16-bit, or in a reference-counted heap
 * block whose header lies just in front of the units. Copies share blocks, so code that writes
 * first calls MakeUnique or Reserve to get a private 16-bit buffer, and then uses WritableData.
 * Lengths pass through GrownLength or BlockSizeFor before memory is allocated, which keeps size
 * arithmetic in range.
 */
#include "core/text/YString.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "core/system/YException.h"
#include "core/text/YUTF8.h"

namespace ystring_detail {

const char kEmptyText[1] = {0};

namespace {

[[noreturn]] void ThrowTooLong() { throw YException(YString("The text is too long."), kErrorInvalidArgument); }

}  // namespace

int32_t GrownLength(int32_t length, int64_t added) {
  // Compared before adding: no added value, however large, can wrap the sum.
  const int64_t base = length;
  // The second test refuses a negative added that would take the length below zero.
  if (added > kMaxLength - base || added < -base) ThrowTooLong();
  return static_cast<int32_t>(base + added);
}

// Returns a size in bytes: two per unit, plus ten for the header and the terminating zero, rounded
// up to a power of two. 3 units need exactly 16 bytes; 4 units need 18 and get 32.
int32_t BlockSizeFor(int32_t units) {
  // 2 * kMaxLength + 10 is exactly 2^30, the largest power of two the capacity field holds.
  if (units < 0 || units > kMaxLength) ThrowTooLong();
  const int64_t need = static_cast<int64_t>(units) * 2 + 10;
  int64_t size = 16;
  while (size < need) size <<= 1;
  return static_cast<int32_t>(size);
}

// The block starts with one reference, which belongs to the caller, and its units are not yet set
// or terminated. The returned pointer is to the text, not to the start of the allocation, so it
// must be freed through FreeBlock.
char16_t* AllocateBlock(int32_t units) {
  const int32_t size = BlockSizeFor(units);
  void* raw = std::malloc(static_cast<size_t>(size));
  if (raw == nullptr) throw std::bad_alloc();
  auto* header = static_cast<BlockHeader*>(raw);
  header->capacity = size;
  // malloc creates no atomic object, so one is constructed in place before the first store.
  new (&header->references) std::atomic<int32_t>(0);
  header->references.store(1, std::memory_order_seq_cst);
  return reinterpret_cast<char16_t*>(static_cast<char*>(raw) + sizeof(BlockHeader));
}

// The block may move, so the caller must replace its pointer with the result. A block that is
// already large enough is returned as it is and never shrinks.
char16_t* GrowBlock(char16_t* text, int32_t units) {
  BlockHeader* header = HeaderOf(text);
  const int32_t size = BlockSizeFor(units);
  if (header->capacity >= size) return text;
  // Only a block held once is grown, so nobody else can observe the move.
  void* raw = std::realloc(header, static_cast<size_t>(size));
  // A failed realloc leaves the old block intact, so the calling string still holds its text.
  if (raw == nullptr) throw std::bad_alloc();
  header = static_cast<BlockHeader*>(raw);
  header->capacity = size;
  return reinterpret_cast<char16_t*>(static_cast<char*>(raw) + sizeof(BlockHeader));
}

void FreeBlock(char16_t* text) { std::free(HeaderOf(text)); }

void ReleaseReference(char16_t* text) noexcept {
  // fetch_sub returns the count before the decrement, so 1 means this was the last holder. The
  // acquire-release order makes the other holders' use of the block happen before it is freed.
  if (HeaderOf(text)->references.fetch_sub(1, std::memory_order_acq_rel) == 1) FreeBlock(text);
}

}  // namespace ystring_detail

// Overwrites the members without releasing anything, so the target must not own a heap reference
// when this is called.
template <int N>
template <int M>
void YStringStorage<N>::CopyFrom(const YStringStorage<M>& source) noexcept {
  length_ = source.length_;
  if (source.kind_ == kNarrow) {
    // Borrowed text is tested first, whatever its length, so that the inline branch below only
    // ever meets 16-bit sources.
    kind_ = kNarrow;
    narrow_ = source.narrow_;
  } else if (source.length_ <= kInlineLimit) {
    kind_ = kInline;
    // The extra unit copied is the terminating zero. A short text in a heap block is also copied
    // here instead of sharing the block.
    CopyUnits(inline_, source.Data16(), source.length_ + 1);
  } else if (source.kind_ == kHeap) {
    kind_ = kHeap;
    heap_ = source.heap_;
    ystring_detail::AddReference(heap_);
  } else {  // an inline source longer than this type's inline room
    // For example, 40 units held inline by YStringStorage<60> do not fit the 23 of
    // YStringStorage<24>.
    char16_t* block = ystring_detail::AllocateBlock(source.length_);
    kind_ = kHeap;
    heap_ = block;
    CopyUnits(heap_, source.inline_, source.length_ + 1);
  }
}

// The old storage is not released here; a caller that held a block must do that itself. fill
// writes exactly n units and the zero is added after it. Allocation comes before any member
// changes, so a throw leaves the string as it was.
template <int N>
template <typename Fill>
void YStringStorage<N>::SetOwned(int32_t n, Fill fill) {
  if (n <= kInlineLimit) {
    length_ = n;
    kind_ = kInline;
    fill(inline_);
    inline_[n] = 0;
  } else {
    char16_t* block = ystring_detail::AllocateBlock(n);
    length_ = n;
    kind_ = kHeap;
    heap_ = block;
    fill(heap_);
    heap_[n] = 0;
  }
}

template <int N>
void YStringStorage<N>::SetOwnedUnits(const char16_t* units, int32_t n) {
  SetOwned(n, [units, n](char16_t* to) { CopyUnits(to, units, n); });
}

template <int N>
void YStringStorage<N>::SetOwnedBytes(const char* bytes, int32_t n) {
  SetOwned(n, [bytes, n](char16_t* to) { WidenBytes(to, bytes, n); });
}

template <int N>
void YStringStorage<N>::CopyZeroTerminated(const char* text) {
  const size_t n = std::strlen(text);
  // Tested as size_t, before the cast to 32 bits could turn a huge length negative. An empty text
  // changes nothing.
  if (n > static_cast<size_t>(ystring_detail::kMaxLength)) ystring_detail::ThrowTooLong();
  if (n > 0) SetOwnedBytes(text, static_cast<int32_t>(n));
}

template <int N>
void YStringStorage<N>::MakeUnique() {
  if (kind_ == kInline) return;
  if (kind_ == kHeap) {
    // A count below 2 means this string is the only holder and may write in place.
    if (ystring_detail::HeaderOf(heap_)->references.load(std::memory_order_acquire) < 2) return;
    // Copy first, release after: another holder may drop its own reference meanwhile.
    char16_t* old = heap_;
    SetOwnedUnits(old, length_);
    ystring_detail::ReleaseReference(old);
    return;
  }
  const char* bytes = narrow_;
  SetOwnedBytes(bytes, length_);
}

// Makes room for n units and leaves the text writable in all three storage kinds. The Append
// methods pass a total no smaller than the current length, so nothing is cut off for them.
template <int N>
void YStringStorage<N>::Reserve(int32_t n) {
  if (n < 0) n = 0;
  if (kind_ == kInline) {
    if (n <= kInlineLimit) return;
    char16_t* block = ystring_detail::AllocateBlock(n);
    CopyUnits(block, inline_, length_);
    block[length_] = 0;
    heap_ = block;
    kind_ = kHeap;
    return;
  }
  if (kind_ == kHeap && ystring_detail::HeaderOf(heap_)->references.load(std::memory_order_acquire) < 2) {
    heap_ = ystring_detail::GrowBlock(heap_, n);
    return;
  }
  // Shared block or borrowed 8-bit text: a fresh buffer holding the first min(n, length) units.
  const int32_t keep = n < length_ ? n : length_;
  const int32_t oldKind = kind_;
  // Inline text has already returned, so a null oldHeap below means borrowed bytes.
  char16_t* oldHeap = oldKind == kHeap ? heap_ : nullptr;
  const char* oldBytes = oldKind == kNarrow ? narrow_ : nullptr;
  char16_t* target;
  if (n <= kInlineLimit) {
    kind_ = kInline;
    target = inline_;
  } else {
    target = ystring_detail::AllocateBlock(n);
  }
  if (oldHeap != nullptr) {
    CopyUnits(target, oldHeap, keep);
  } else {
    WidenBytes(target, oldBytes, keep);
  }
  target[keep] = 0;
  if (target != inline_) {
    kind_ = kHeap;
    heap_ = target;
  }
  length_ = keep;
  // Released last, because this reference keeps the old units alive while they are copied.
  if (oldHeap != nullptr) ystring_detail::ReleaseReference(oldHeap);
}

template <int N>
void YStringStorage<N>::Remove(int32_t start, int32_t count) {
  if (start < 0) return;
  // With length 5, start 3 and count 10, the count becomes 2. A start past the end makes available
  // zero or negative, so the call returns before MakeUnique could copy anything.
  const int64_t available = static_cast<int64_t>(length_) - start;
  if (static_cast<int64_t>(count) > available) count = static_cast<int32_t>(available);
  if (count < 1) return;
  MakeUnique();
  char16_t* text = WritableData();
  // The extra unit moves the terminating zero along: removing 2 units at 1 from "abcde" moves 3
  // units, 'd', 'e' and the zero.
  std::memmove(text + start, text + start + count, static_cast<size_t>(length_ - start - count + 1) * sizeof(char16_t));
  length_ -= count;
}

// The member templates are defined in this file, so other files can link only against the sizes
// and copy pairs instantiated here. A new size needs its own line and a pair with each size it is
// copied to or from.
template class YStringStorage<60>;
template class YStringStorage<24>;
template class YStringStorage<4>;
#define Y_STRING_COPY(N, M) template void YStringStorage<N>::CopyFrom<M>(const YStringStorage<M>&) noexcept;
Y_STRING_COPY(60, 60)
Y_STRING_COPY(60, 24)
Y_STRING_COPY(60, 4)
Y_STRING_COPY(24, 60)
Y_STRING_COPY(24, 24)
Y_STRING_COPY(24, 4)
Y_STRING_COPY(4, 60)
Y_STRING_COPY(4, 24)
Y_STRING_COPY(4, 4)
#undef Y_STRING_COPY

// ---- YString conveniences ----

YString YString::FromUnits(const char16_t* units, int32_t n) {
  YString s;
  if (n > 0) s.SetOwnedUnits(units, n);
  return s;
}

YString YString::FromBytes(const char* bytes, int32_t n) {
  YString s;
  if (n > 0) s.SetOwnedBytes(bytes, n);
  return s;
}

YString YString::FromUTF8(std::string_view text) {
  // Every byte gives at most one unit (four bytes give two).
  std::u16string out(text.size(), u'\0');
  size_t n = 0;
  YUTF8Decoder decoder;
  // The decoder carries its state from byte to byte, and n advances by the units each byte
  // completes.
  for (const char c : text) n += static_cast<size_t>(decoder.Feed(static_cast<uint8_t>(c), out.data() + n));
  if (n > static_cast<size_t>(ystring_detail::kMaxLength)) ystring_detail::ThrowTooLong();
  return FromUnits(out.data(), static_cast<int32_t>(n));
}

YString& YString::Append(const char16_t* units, int32_t n) {
  if (n <= 0) return *this;
  const int32_t old = length_;
  // Checked before the aliased copy below, which would otherwise read n units first.
  const int32_t total = ystring_detail::GrownLength(old, n);
  // Appending from our own buffer must survive the reallocation.
  const bool aliased = Data16() != nullptr && units >= Data16() && units < Data16() + old + 1;
  std::u16string copy;
  if (aliased) {
    copy.assign(units, static_cast<size_t>(n));
    units = copy.data();
  }
  // Reserve makes the text writable too (a borrowed or shared text gets its own copy); blocks grow
  // by powers of two so repeated appends reallocate logarithmically often.
  Reserve(total);
  CopyUnits(WritableData() + old, units, n);
  SetLength(total);
  return *this;
}

YString& YString::Append(const YString& other) {
  if (other.length_ == 0) return *this;
  if (other.kind_ == kNarrow) {
    const int32_t old = length_;
    const int32_t n = other.length_;
    const int32_t total = ystring_detail::GrownLength(old, n);
    // Pointer and count are read before Reserve, which turns borrowed text into 16-bit text; if
    // other is this same string, narrow_ no longer applies afterwards.
    const char* bytes = other.narrow_;
    Reserve(total);
    WidenBytes(WritableData() + old, bytes, n);
    SetLength(total);
    return *this;
  }
  if (&other == this) {
    // The copy has its own inline units or a second reference to the block, so its text outlives
    // the change to this string's storage.
    const YString copy(other);
    return Append(copy.Data16(), copy.length_);
  }
  return Append(other.Data16(), other.length_);
}

YString& YString::AppendChar(char16_t unit) { return Append(&unit, 1); }

bool YString::Equals(const YString& other) const noexcept {
  if (length_ != other.length_) return false;
  if (kind_ == kNarrow && other.kind_ == kNarrow) return std::memcmp(narrow_, other.narrow_, static_cast<size_t>(length_)) == 0;
  // The byte order of memcmp does not matter here, since only equality is asked for.
  if (kind_ != kNarrow && other.kind_ != kNarrow)
    return std::memcmp(Data16(), other.Data16(), static_cast<size_t>(length_) * sizeof(char16_t)) == 0;
  // One text is 8-bit and the other 16-bit, so they are compared unit by unit.
  for (int32_t i = 0; i < length_; ++i)
    if (At(i) != other.At(i)) return false;
  return true;
}

int32_t YString::ReplaceChar(char16_t from, char16_t to) {
  if (length_ <= 0) return 0;
  // Made writable even when nothing matches: callers rely on getting an own 16-bit buffer back.
  MakeUnique();
  char16_t* text = WritableData();
  int32_t count = 0;
  for (int32_t i = 0; i < length_; ++i) {
    if (text[i] == from) {
      text[i] = to;
      ++count;
    }
  }
  return count;
}

// "Osc" and "Gain" give "Osc - Gain", and so do "Osc - " and "Gain". An empty side returns the
// other text without a separator.
YString YString::JoinWithDash(const YString& a, const YString& b) {
  if (a.IsEmpty()) return b;
  if (b.IsEmpty()) return a;
  YString result(a);
  // A prefix that already ends in a dash and a blank is not given a second separator.
  const int32_t n = a.Length();
  if (!(n >= 2 && a.At(n - 2) == u'-' && a.At(n - 1) == u' ')) result.Append(YString(" - "));
  result.Append(b);
  return result;
}

std::u16string YString::ToU16() const {
  std::u16string out(static_cast<size_t>(length_), u'\0');
  for (int32_t i = 0; i < length_; ++i) out[static_cast<size_t>(i)] = At(i);
  return out;
}

std::string YString::ToUTF8() const {
  std::string out;
  YUTF8::EncodeInPieces(*this, [&out](const uint8_t* bytes, int64_t count) {
    out.append(reinterpret_cast<const char*>(bytes), static_cast<size_t>(count));
  });
  return out;
}

const YString& YString::Empty() {
  static const YString empty;
  return empty;
}

YString operator+(const YString& a, const YString& b) {
  // result may share a's block at first; Append gives it a private one before writing, so a stays
  // unchanged.
  YString result(a);
  result.Append(b);
  return result;
}
