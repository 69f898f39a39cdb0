// YKeywordSet: maps a text to its position in a fixed list of N keywords, ignoring the case of ASCII
// letters.
//
// Enumerated settings and GUI description values are stored as their display texts ("ChannelMode"
// holding "Mono + Stereo"); their readers turn the text back into the value's index through one
// process-wide set per kind of value (core/text/YKeywordSets.h). A text that matches no key gives
// -1, and the reader keeps its own default.
//
//   static constexpr const char* kShapeKeys[3] = {"Linear", "Squared", "Logarithmic"};
//   constinit YKeywordSet<3> gShapeKeywords(kShapeKeys);
//   int32_t shape = gShapeKeywords.Find(text);      // "SQUARED" gives 1, "Cubic" gives -1
//
// The look-up goes through a small chained hash table of exactly N slots over the first
// PrefixLength() characters of the text. The table is built on the first Find, once, even when
// several threads arrive together (the others wait for it); afterwards a look-up only reads, takes
// no lock and allocates nothing, so Find may be called from any thread. The hash and the table
// layout are stored nowhere: they only decide how fast a look-up is. The keys are compared with the
// accent-folded comparison, but the hash folds only ASCII letters, so a spelling with accents is
// found only where it happens to hash like its key: readers must not rely on it.
//
// The key array must outlive the set (a static table of literals) and hold N distinct keys.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>

#include "core/text/YString.h"

// The hash of the first p characters of a text: h = 1, then for each character u at position i,
// with 'A' to 'Z' lowered and the low byte of u read as a signed byte c, h ^= c * (i + 5) in 32-bit
// two's complement. Only ASCII letters are folded; any other unit enters through its low byte.
// 8-bit text is read as bytes 0 ... 255.
uint32_t KeywordHash(const char* text, int32_t length, int32_t p) noexcept;
uint32_t KeywordHash(const char16_t* text, int32_t length, int32_t p) noexcept;
uint32_t KeywordHash(const YString& text, int32_t p) noexcept;

namespace ykeyword_detail {

// Fills slotKeys and nextSlots (n entries each) for the keys and returns the prefix length the hash
// reads. lengths holds each key's length; scratch has room for 2n values. Touches nothing else, so
// the caller can keep the live tables apart until the build is done.
int32_t BuildTable(const char* const* keys, const int32_t* lengths, int32_t n, int32_t* slotKeys,
                   int32_t* nextSlots, int32_t* scratch) noexcept;

// Whether the text equals the key (length keyLength) under the folded, ASCII case-insensitive
// comparison, over the whole of both.
bool MatchesKey(const YString& text, const char* key, int32_t keyLength) noexcept;

}  // namespace ykeyword_detail

template <int32_t N>
class YKeywordSet {
  static_assert(N >= 1, "a keyword set holds at least one key");

 public:
  static constexpr int32_t kCount = N;

  // Keeps the key array (not copied); nothing is built yet.
  constexpr explicit YKeywordSet(const char* const (&keys)[N]) noexcept : keys_(keys) {}
  YKeywordSet(const YKeywordSet&) = delete;
  YKeywordSet& operator=(const YKeywordSet&) = delete;

  // The index of the key that equals text (accents and ASCII case ignored), or -1. Any storage kind
  // and any length of text; builds the table on the first call.
  [[nodiscard]] int32_t Find(const YString& text) const noexcept {
    if (!built_.load(std::memory_order_acquire)) BuildOnce();
    uint32_t slot = KeywordHash(text, prefixLength_) % static_cast<uint32_t>(N);
    for (;;) {
      const int32_t key = slotKeys_[slot];
      if (ykeyword_detail::MatchesKey(text, keys_[key], keyLengths_[key])) return key;
      slot = static_cast<uint32_t>(nextSlots_[slot]);
      if (slot == static_cast<uint32_t>(N)) return -1;
    }
  }

  int32_t Count() const noexcept { return N; }
  // Key i, for writing a value back as its text.
  const char* Key(int32_t index) const noexcept { return keys_[index]; }
  // The variable that holds the key array, for settings that name their values by the keys and keep
  // the address of their name table (YEnumSetting).
  constexpr const char* const* const& KeyTable() const noexcept { return keys_; }

  // Inspection of the table (each builds it first).
  int32_t PrefixLength() const noexcept { return Built().prefixLength_; }
  const int32_t* SlotKeys() const noexcept { return Built().slotKeys_; }
  const int32_t* NextSlots() const noexcept { return Built().nextSlots_; }
  bool IsBuilt() const noexcept { return built_.load(std::memory_order_acquire); }
  // How many times the table was built: 0 before the first look-up, 1 for ever after.
  int32_t BuildCount() const noexcept { return builds_.load(std::memory_order_acquire); }

 private:
  const YKeywordSet& Built() const noexcept {
    if (!built_.load(std::memory_order_acquire)) BuildOnce();
    return *this;
  }

  // The tables are worked out in locals and copied in whole; readers see them only through the
  // release of built_ (or the once flag, for the threads that waited).
  void BuildOnce() const noexcept {
    std::call_once(once_, [this] {
      int32_t lengths[N];
      int32_t slotKeys[N];
      int32_t nextSlots[N];
      int32_t scratch[2 * N];
      for (int32_t i = 0; i < N; ++i) lengths[i] = static_cast<int32_t>(std::strlen(keys_[i]));
      const int32_t prefixLength = ykeyword_detail::BuildTable(keys_, lengths, N, slotKeys, nextSlots, scratch);
      std::memcpy(keyLengths_, lengths, sizeof lengths);
      std::memcpy(slotKeys_, slotKeys, sizeof slotKeys);
      std::memcpy(nextSlots_, nextSlots, sizeof nextSlots);
      prefixLength_ = prefixLength;
      builds_.fetch_add(1, std::memory_order_relaxed);
      built_.store(true, std::memory_order_release);
    });
  }

  const char* const* keys_;
  mutable int32_t slotKeys_[N] = {};
  mutable int32_t nextSlots_[N] = {};
  mutable int32_t keyLengths_[N] = {};
  mutable int32_t prefixLength_ = 1;
  mutable std::atomic<bool> built_{false};
  mutable std::atomic<int32_t> builds_{0};
  mutable std::once_flag once_;
};
