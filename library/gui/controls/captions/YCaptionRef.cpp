/*
 * Shares captions through heap blocks that pair a caption with an atomic holder count. The
 * factories build a caption and wrap it in a block whose count of 1 belongs to the returned
 * handle; copies raise the count, and Release lowers it and deletes the block with its last
 * holder. Edit is the gate for changes: it gives the handle a block with no other holder before a
 * caption is handed out for writing. A separate process-wide counter follows the blocks created
 * and deleted.
 */
#include "gui/controls/captions/YCaptionRef.h"

#include "core/text/YFormat.h"
#include "gui/controls/captions/YCaption.h"

namespace {
// Relaxed order is enough for this counter, since no other data is published through it.
std::atomic<int32_t> gLiveCaptions{0};
}  // namespace

YCaptionRef::Block* YCaptionRef::NewBlock(const YCaption& caption) {
  // The count starts at 1 for the handle that will store the pointer, so callers must not raise it
  // again. If the allocation or the caption's copy throws, the live counter is still untouched.
  Block* block = new Block{{1}, caption};
  gLiveCaptions.fetch_add(1, std::memory_order_relaxed);
  return block;
}

YCaptionRef::YCaptionRef(const YString& text, uint8_t alignment) {
  YCaption caption;
  caption.SetText(text);
  caption.SetAlignment(alignment);
  block_ = NewBlock(caption);
}

YCaptionRef YSharedCaption::FromText(const char* text, uint8_t alignment) {
  return YCaptionRef(YString(text), alignment);
}

// Made first, then the alignment set through Edit: a handle that is already shared gets a copy of
// its own, as every change of a shared caption does.
YCaptionRef YSharedCaption::WithStyleBitmap(int32_t number, uint8_t pictureAlignment) {
  YCaptionRef handle;
  handle.Edit().SetStylePicture(number);
  // The first Edit gave the null handle its block with count 1, so this one returns the same
  // caption without copying.
  handle.Edit().SetPictureAlignment(pictureAlignment);
  return handle;
}

YCaptionRef YSharedCaption::WithBitmap(const YBitmap* bitmap, uint8_t pictureAlignment) {
  YCaptionRef handle;
  handle.Edit().SetBitmap(bitmap);
  handle.Edit().SetPictureAlignment(pictureAlignment);
  return handle;
}

YCaptionRef YCaptionRef::FromFormat(const YFormat& text, uint8_t alignment) {
  return YCaptionRef(text.GetResult(), alignment);
}

YCaptionRef YCaptionRef::FromIcon(int32_t number, uint8_t pictureAlignment) {
  YCaption caption;
  caption.SetIcon(number);
  caption.SetPictureAlignment(pictureAlignment);
  YCaptionRef handle;
  // The handle is still null here, so its pointer can be overwritten without a Release.
  handle.block_ = NewBlock(caption);
  return handle;
}

YCaptionRef YCaptionRef::FromMask(const YAlphaMask* mask, int32_t colorIndex, uint8_t pictureAlignment) {
  YCaption caption;
  caption.SetAlphaMask(mask, colorIndex);
  caption.SetPictureAlignment(pictureAlignment);
  YCaptionRef handle;
  handle.block_ = NewBlock(caption);
  return handle;
}

YCaptionRef YCaptionRef::FromTextAndMask(const YString& text, const YAlphaMask* mask, int32_t colorIndex,
                                         uint8_t pictureAlignment) {
  YCaption caption;
  caption.SetText(text);
  caption.SetAlphaMask(mask, colorIndex);
  caption.SetPictureAlignment(pictureAlignment);
  YCaptionRef handle;
  handle.block_ = NewBlock(caption);
  return handle;
}

YCaptionRef::YCaptionRef(const YCaptionRef& other) noexcept : block_(other.block_) {
  // Relaxed suffices because the other handle holds a reference during the copy, so the block
  // cannot go away meanwhile.
  if (block_ != nullptr) block_->count.fetch_add(1, std::memory_order_relaxed);
}

YCaptionRef& YCaptionRef::operator=(const YCaptionRef& other) noexcept {
  // Taken before the release: other may be this handle, whose pointer Release clears.
  Block* block = other.block_;
  if (block != nullptr) block->count.fetch_add(1, std::memory_order_relaxed);
  // Self-assignment with a count of 1 goes 1, 2, 1 and the block survives; releasing first would
  // go 1, 0 and delete it.
  Release();  // after the increment, so assigning a handle of the same block keeps it alive
  block_ = block;
  return *this;
}

YCaptionRef& YCaptionRef::operator=(YCaptionRef&& other) noexcept {
  // Without this test a handle moved onto itself would release its block and end up null.
  if (this != &other) {
    Release();
    block_ = other.block_;
    other.block_ = nullptr;
  }
  return *this;
}

YCaptionRef::~YCaptionRef() { Release(); }

void YCaptionRef::Release() noexcept {
  if (block_ == nullptr) return;
  // acq_rel: the holder that frees the block must see every write made through it before.
  if (block_->count.fetch_sub(1, std::memory_order_acq_rel) <= 1) {
    // The subtraction returns the count before it, so 1 means this was the last holder.
    delete block_;
    gLiveCaptions.fetch_sub(1, std::memory_order_relaxed);
  }
  block_ = nullptr;
}

// The returned reference belongs to the current block. Once the handle has been copied, call Edit
// again instead of writing through an older reference, or the copy would change too.
YCaption& YCaptionRef::Edit() {
  if (block_ == nullptr) {
    block_ = NewBlock(YCaption());
  } else if (block_->count.load(std::memory_order_acquire) > 1) {
    // The copy is made before the old block is let go, so a throw leaves the handle as it was.
    // With three holders, the new block starts at 1 and the old one drops to 2. If the others let
    // go in the meantime, Release deletes the old block.
    Block* own = NewBlock(block_->caption);
    Release();
    block_ = own;
  }
  return block_->caption;
}

int32_t YCaptionRef::UseCount() const noexcept {
  // The number may be outdated as soon as it is read when other threads hold handles.
  return block_ == nullptr ? 0 : block_->count.load(std::memory_order_relaxed);
}

int32_t YCaptionRef::LiveCaptions() noexcept { return gLiveCaptions.load(std::memory_order_relaxed); }

YString YCaptionRef::GetText() const { return block_ == nullptr ? YString() : block_->caption.ResolveText(*this); }

void YCaptionRef::SetText(const YString& text) { Edit().ReplaceText(text); }

YCaptionRef MakeIconCaption(const YString& text, int32_t icon, int32_t placement) {
  // Centred both ways, as a button's caption.
  YCaptionRef handle(text, 24);
  YCaption& caption = handle.Edit();
  caption.SetIcon(icon);
  caption.SetPicturePosition(placement);
  return handle;
}
