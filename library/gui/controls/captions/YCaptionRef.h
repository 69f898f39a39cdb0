// YCaptionRef: a shared, reference-counted YCaption. Controls, menus and lists pass captions around by
// these handles; copying one costs an atomic increment, and the caption is copied only when a holder
// of a shared caption changes it (copy on write).
//
//   YCaptionRef gain(YString("Gain"), kTextAlignCenter);
//   YCaptionRef same = gain;                        // one caption, two holders
//   same.Edit().SetText(YString("Gain (dB)"));      // 'same' now has a copy of its own
//
// Handles may be copied and released on any thread; the caption itself is changed only by the
// holder of a block with count 1 (Edit makes sure of that), so a caption read through a shared handle
// never changes underneath the reader.
#pragma once

#include <atomic>
#include <cstdint>

#include "gui/controls/captions/YCaption.h"

class YFormat;

class YCaptionRef {
 public:
  // A null handle: no caption.
  YCaptionRef() noexcept = default;
  // A new caption with the text and the text-alignment flags. Throws std::bad_alloc.
  YCaptionRef(const YString& text, uint8_t alignment);
  // The same with the formatter's result text.
  static YCaptionRef FromFormat(const YFormat& text, uint8_t alignment);
  // A new caption showing standard icon number with the picture-alignment flags. Throws std::bad_alloc.
  static YCaptionRef FromIcon(int32_t number, uint8_t pictureAlignment);
  // A new caption showing mask (not owned: the caller keeps it alive, or makes it the caption's
  // owned object) in the style's colour colorIndex with the picture-alignment flags.
  static YCaptionRef FromMask(const YAlphaMask* mask, int32_t colorIndex, uint8_t pictureAlignment);
  // The same picture beside text (the caption's picture position, left unless changed), the text in
  // the caption's default text alignment. Throws std::bad_alloc.
  static YCaptionRef FromTextAndMask(const YString& text, const YAlphaMask* mask, int32_t colorIndex,
                                     uint8_t pictureAlignment);

  YCaptionRef(const YCaptionRef& other) noexcept;
  YCaptionRef(YCaptionRef&& other) noexcept : block_(other.block_) { other.block_ = nullptr; }
  YCaptionRef& operator=(const YCaptionRef& other) noexcept;
  YCaptionRef& operator=(YCaptionRef&& other) noexcept;
  // Releases the block; the last handle destroys the caption.
  virtual ~YCaptionRef();

  bool IsNull() const noexcept { return block_ == nullptr; }
  // The caption; only for a handle that is not null.
  const YCaption& Get() const noexcept { return block_->caption; }
  // The caption to change: a shared block is left to its other holders and this handle gets a copy
  // of its own first; a null handle gets a new empty caption. Throws std::bad_alloc (handle unchanged).
  YCaption& Edit();
  // The text to show: the caption's text provider's answer when it has one, else its text (empty
  // for a null handle).
  YString GetText() const;
  // Makes the caption this handle's own (a new empty one for a null handle) and reads the caption
  // attributes of a description element into it (YCaption::ReadProperties, whose exceptions pass).
  void ReadProperties(YXMLItem& element) { Edit().ReadProperties(element); }
  // Replaces the text of this handle's own caption (Edit first); a text provider stays in place.
  void SetText(const YString& text);
  // Holders of this handle's block (0 for a null handle); for diagnostics and tests.
  int32_t UseCount() const noexcept;

  // Captions alive in the process; for leak checks in tests.
  static int32_t LiveCaptions() noexcept;

 private:
  struct Block {
    std::atomic<int32_t> count{1};
    YCaption caption;
  };
  static Block* NewBlock(const YCaption& caption);
  void Release() noexcept;

  Block* block_ = nullptr;
};

// The factory of shared captions from 8-bit text, which scales and menus label their entries with.
struct YSharedCaption {
  // A new caption (count 1) with the zero-terminated Latin-1 text copied and the text-alignment
  // flags. Throws std::bad_alloc.
  static YCaptionRef FromText(const char* text, uint8_t alignment);
  // A new caption whose picture is style picture number (the message pictures: 0 "yes", 1 "no",
  // 2 "notice", 3 "question", 4 "exclamation"), or the bitmap (not owned: the caller keeps it
  // alive), with the picture-alignment flags. Throws std::bad_alloc.
  static YCaptionRef WithStyleBitmap(int32_t number, uint8_t pictureAlignment);
  static YCaptionRef WithBitmap(const YBitmap* bitmap, uint8_t pictureAlignment);
};

// A caption of text with standard icon number as its picture at placement (0 text then picture, 1
// picture then text, 2 text above picture, 3 picture above text): the menu buttons' captions.
// Throws std::bad_alloc.
YCaptionRef MakeIconCaption(const YString& text, int32_t icon, int32_t placement);
