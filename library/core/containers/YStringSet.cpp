#include "core/containers/YStringSet.h"

#include <memory>
#include <utility>

#include "core/containers/YPointerArray.h"
#include "core/system/YException.h"
#include "core/text/YAccentFolding.h"
#include "core/text/YString.h"

namespace {

// The byte YString::CopyToAnsiBuffer writes for a unit: Latin-1 units stay as they are (unfolded),
// wider units give the low byte of their base unit.
inline char AnsiByte(char16_t unit) noexcept {
  return static_cast<char>(static_cast<uint8_t>(unit < 256 ? unit : FoldAccent(unit)));
}

}  // namespace

YStringSet::~YStringSet() { Clear(); }

void YStringSet::Clear() noexcept {
  for (int32_t i = 0; i < blockCount_; ++i) delete[] blocks_[i];
  delete[] blocks_;
  blocks_ = nullptr;
  blockCapacity_ = 0;
  blockCount_ = 0;
  used_ = kBlockSize;
}

void YStringSet::Swap(YStringSet& other) noexcept {
  std::swap(blocks_, other.blocks_);
  std::swap(blockCapacity_, other.blockCapacity_);
  std::swap(blockCount_, other.blockCount_);
  std::swap(used_, other.used_);
}

const char* YStringSet::StoreText(const YString& text) {
  if (text.Is8Bit()) return text.Data8();
  const int32_t length = text.Length();
  if (length >= kBlockSize) throw YException(YString("YStringSet failure"), kErrorGeneral);

  if (used_ + length + 1 > kBlockSize) {
    // Both allocations happen before anything is changed, so a failure leaves the set as it was.
    std::unique_ptr<char[]> block(new char[kBlockSize]);
    if (blockCount_ == blockCapacity_) {
      // The next power of two above the block count.
      const int32_t capacity = yarray_detail::GrownCapacity(blockCount_, blockCapacity_);
      std::unique_ptr<char*[]> grown(new char*[static_cast<size_t>(capacity)]);
      for (int32_t i = 0; i < blockCount_; ++i) grown[i] = blocks_[i];
      delete[] blocks_;
      blocks_ = grown.release();
      blockCapacity_ = capacity;
    }
    blocks_[blockCount_++] = block.release();
    used_ = 0;
  }

  char* copy = blocks_[blockCount_ - 1] + used_;
  const char16_t* units = text.Data16();
  for (int32_t i = 0; i < length; ++i) copy[i] = AnsiByte(units[i]);
  copy[length] = 0;
  used_ += length + 1;
  return copy;
}
