// YStringSet: a pool of 8-bit, zero-terminated copies of names that live as long as the pool.
//
// The plug-in base keeps the 8-bit names of its host parameter table here, so every entry of the
// table can point at a stable name without one allocation per name. Copies are packed into blocks
// of kBlockSize bytes; a block is never moved or freed before the set, so every pointer StoreText
// returns stays valid (and unchanged) until the set is destroyed.
//
//   YStringSet names;
//   const char* gain = names.StoreText(parameter.GetName());   // valid as long as names
//
// Threads: only the owner changes the set, while it builds its table; reading the returned texts
// from other threads afterwards is safe.
#pragma once

#include <cstdint>

class YString;

class YStringSet {
 public:
  static constexpr int32_t kBlockSize = 8192;

  YStringSet() noexcept = default;
  YStringSet(const YStringSet&) = delete;
  YStringSet& operator=(const YStringSet&) = delete;
  // Frees every block: the texts handed out die with the set.
  ~YStringSet();

  // The text as zero-terminated 8-bit (Latin-1) text. An 8-bit string is answered with its own
  // text, which lives as long as the program; other strings are copied into the newest block, or
  // into a new one when the copy and its zero do not fit, with units from 256 up written as the low
  // byte of their base unit (as YString::CopyToAnsiBuffer does). A text of kBlockSize units or
  // more throws "YStringSet failure" (code 0); the set is then unchanged, as it is when memory for
  // a new block cannot be had (std::bad_alloc).
  [[nodiscard]] const char* StoreText(const YString& text);

  // Frees every block (every text handed out dies); the next copy opens a new block.
  void Clear() noexcept;
  // Exchanges the blocks of the two sets: every text handed out stays valid, now owned by the other.
  void Swap(YStringSet& other) noexcept;

  int32_t BlockCount() const noexcept { return blockCount_; }
  int32_t BlockCapacity() const noexcept { return blockCapacity_; }
  // Bytes used in the newest block (kBlockSize before the first block, so the first copy opens one).
  int32_t UsedBytes() const noexcept { return used_; }

 private:
  char** blocks_ = nullptr;
  int32_t blockCapacity_ = 0;
  int32_t blockCount_ = 0;
  int32_t used_ = kBlockSize;
};
